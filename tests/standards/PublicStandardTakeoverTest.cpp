#include "standards/PublicStandardTakeover.h"

#include "foundation/ImageHelpers.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "standards/StandardRegistration.h"
#include "tests/standards/TakeoverFixture.h"

#include <gtest/gtest.h>

using namespace takeover;
using PublicStandardTakeover::Result;

namespace {

int Count(const ScriptedDialogs &dialogs, const QString &text)
{
    int n = 0;
    for (const auto &call : dialogs.Calls())
        n += call.text == text;
    return n;
}

class PublicStandardTakeoverTest : public TakeoverLibrary
{
protected:
    // A library chip at libraryAngle taken over onto the editor's chip at componentAngle.
    PublicStandardTakeover::Outcome TakeChip(const QString &item, int libraryAngle, int componentAngle)
    {
        UploadChip(item, 50, 100, 40, libraryAngle);
        FieldSource source = ChipSource(componentAngle);
        OpenEditorOnChip(model, view, source, componentAngle);
        TClientDataSet windows;
        return PublicStandardTakeover::TakeOver(model, ChoiceOf(item, windows), Context());
    }

    StandardRegModel model;
    TFramePanel view;
};

// A chip's standard taken over onto the same chip drawn at 90 degrees: the best turn is 90, every
// window lands on its part within one pixel, turned by 90, with its picture cut there; the linked
// window gets a copy of its record's image row; type, name and links come from the library.
TEST_F(PublicStandardTakeoverTest, ChipAtNinetyDegreesLandsOnTheChip)
{
    const auto outcome = TakeChip(QStringLiteral("P-1"), 0, 90);
    ASSERT_EQ(outcome.result, Result::Taken);
    EXPECT_EQ(outcome.angle, 90);
    EXPECT_LT(outcome.score, 10000u);
    EXPECT_EQ(outcome.compTypeId, QStringLiteral("ChipR"));
    EXPECT_EQ(outcome.compTypeName, QStringLiteral("Chip resistor"));
    EXPECT_EQ(outcome.compName, QStringLiteral("R-60x30")); // the body window's size
    EXPECT_EQ(model.StandardName, outcome.compName);
    EXPECT_EQ(Count(dialogs, Msg("S1498")), 1);
    EXPECT_EQ(model.StandardPicture().Width(), model.CapturedPicture().Width());
    ExpectWindowsOnChip(model, 90);

    // The window pictures are cut on their parts: the body's is dark, the pads' bright.
    const auto placed = PlacedWindows(model);
    for (const char *name : {"Body", "Pad1"}) {
        const Bitmap24 picture = model.WindowPicture(placed.at(QString::fromLatin1(name)).idd);
        ASSERT_FALSE(picture.IsEmpty()) << name;
        const uint8_t *centre = picture.Pixel(picture.Width() / 2, picture.Height() / 2);
        if (QString::fromLatin1(name) == QLatin1String("Body"))
            EXPECT_LT(centre[0], 100);
        else
            EXPECT_GT(centre[0], 150);
    }
    // One image row per window, the linked one a copy of its record's.
    TdsStandardImg &img = model.WorkImg();
    AllRows all(img);
    EXPECT_EQ(img.RecordCount(), 4);
    ASSERT_TRUE(img.Locate(QStringLiteral("StandardIdD"), placed.at(QStringLiteral("Pad2")).idd));
    EXPECT_EQ(img.GetFieldValue(QStringLiteral("ImgName")).toString(), QStringLiteral("Pad1"));
    EXPECT_TRUE(model.LinkChoices().contains(QStringLiteral("Link to:Dot")));
    EXPECT_EQ(model.LinkOf(QStringLiteral("Pad2")), QStringLiteral("Link to:Pad1"));
    EXPECT_EQ(model.FramesM().Count(), 4);
    EXPECT_TRUE(model.FrameOf(placed.at(QStringLiteral("Body")).idd)->IsBody);
    EXPECT_EQ(model.FrameOf(placed.at(QStringLiteral("Body")).idd)->Name,
              QStringLiteral("PanFrame%1").arg(placed.at(QStringLiteral("Body")).idd));

    // Registered, the standard's windows lie on the chip of its picture.
    TdsStandardM m;
    TdsStandardD d;
    TdsStandardImg images;
    TdsNcCompM comps;
    TdsNcCompD compWindows;
    m.SetTableName(QStringLiteral("StandardM"));
    images.SetTableName(QStringLiteral("StandardImg"));
    ASSERT_TRUE(m.CreateTable() && d.CreateTable() && images.CreateTable() && comps.CreateTable() &&
                compWindows.CreateTable());
    int maxYjidd = 0;
    IStandardHelperHost host;
    RegRequest request;
    request.compName = outcome.compName;
    request.item = QStringLiteral("C5");
    request.compTypeId = outcome.compTypeId;
    const RegOutcome registered = StandardRegistration::Register(
        model, {&m, &d, &images},
        {&comps, &compWindows, nullptr, [&] { return maxYjidd; }, [&](int v) { maxYjidd = v; }}, host, request);
    ASSERT_TRUE(registered.Registered()) << registered.refusal.toStdString() << registered.error.toStdString()
                                         << registered.warning.toStdString();
    // The standard picture is the box of the windows; each window keeps its place on the chip.
    Bitmap24 cropped, standardPicture;
    QPoint origin;
    QString refusal;
    ASSERT_TRUE(model.CropStandardPicture(cropped, origin, refusal));
    ASSERT_TRUE(m.GetImage(standardPicture));
    EXPECT_EQ(standardPicture.Width(), cropped.Width());
    EXPECT_EQ(standardPicture.Height(), cropped.Height());
    int registeredWindows = 0;
    for (d.First(); !d.Eof(); d.Next(), ++registeredWindows) {
        int imgId = 0, left = 0, top = 0, jd = 0;
        QString name, link;
        d.GetImgPlacement(imgId, left, top, jd);
        d.GetNameAndLink(name, link);
        SCOPED_TRACE(name.toStdString());
        const Placed &working = placed.at(name);
        double x = 0, y = 0;
        const auto part = std::find_if(ChipWindows().begin(), ChipWindows().end(),
                                       [&](const LibWindow &w) { return name == QLatin1String(w.name); });
        ASSERT_NE(part, ChipWindows().end());
        PartCentre(model.StandardPicture(), part->part, x, y);
        const TFrameModel *frame = model.FrameOf(working.idd);
        ASSERT_NE(frame, nullptr);
        EXPECT_NEAR(origin.x() + left + frame->Width / 2.0, x, 1.0);
        EXPECT_NEAR(origin.y() + top + frame->Height / 2.0, y, 1.0);
        EXPECT_EQ(jd, 90);
    }
    EXPECT_EQ(registeredWindows, 4);
}

// A library picture that matches best turned by 180 degrees turns every window by 180 degrees about
// its centre before the shift: the dot window drawn on the right lands on the component's dot on
// the left.
TEST_F(PublicStandardTakeoverTest, HalfTurnTurnsEveryWindowAboutThePictureCentre)
{
    const auto outcome = TakeChip(QStringLiteral("P-2"), 180, 0);
    ASSERT_EQ(outcome.result, Result::Taken);
    EXPECT_EQ(outcome.angle, 180);
    ExpectWindowsOnChip(model, 180);
    // Turned about the public picture's centre (50, 20), then shifted.
    const auto placed = PlacedWindows(model);
    const Placed &dot = placed.at(QStringLiteral("Dot"));
    EXPECT_NEAR(dot.cx, 100 - (50 + 0.3 * 50) + outcome.offsetX, 0.5);
    EXPECT_NEAR(dot.cy, 40 - 20 + outcome.offsetY, 0.5);
}

// Resolutions: a standard registered at 25 um taken into an editor at 20 um brings the component
// picture to 40 px/mm and checks Rb25; one at 10 um keeps the component picture and halves the
// library windows' positions and sizes. Both land on the chip.
TEST_F(PublicStandardTakeoverTest, ResolutionsMeet)
{
    const struct
    {
        double e;
        int width, height;
        int checked;
        double regPpm;
        int bodyWidth1;
    } cases[] = {{40, 80, 32, 25, 40, 48}, {100, 200, 80, 0, 50, 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.e);
        StandardRegModel editor;
        TFramePanel panel;
        const QString item = QStringLiteral("E%1").arg(c.e);
        UploadChip(item, c.e, c.width, c.height, 0);
        FieldSource source = ChipSource(0);
        OpenEditorOnChip(editor, panel, source, 0);
        Bitmap24 expected = editor.CapturedPicture();
        ImageHelpers::RescaleBitmap(expected, c.regPpm, 50);
        TClientDataSet windows;
        const auto outcome = PublicStandardTakeover::TakeOver(editor, ChoiceOf(item, windows), Context());
        ASSERT_EQ(outcome.result, Result::Taken);
        EXPECT_EQ(outcome.angle, 0);
        EXPECT_EQ(outcome.checkedMicrometres, c.checked);
        EXPECT_DOUBLE_EQ(editor.RegPixelsPerMm, c.regPpm);
        EXPECT_EQ(editor.StandardPicture().Width(), expected.Width());
        EXPECT_EQ(editor.StandardPicture().Height(), expected.Height());
        const auto placed = PlacedWindows(editor);
        EXPECT_EQ(placed.at(QStringLiteral("Body")).width1, c.bodyWidth1);
        // The library's pad pitch of 1.5 mm at the editor's resolution.
        EXPECT_NEAR(placed.at(QStringLiteral("Pad2")).cx - placed.at(QStringLiteral("Pad1")).cx, 1.5 * c.regPpm,
                    1.0);
        ExpectWindowsOnChip(editor, 0);
    }
}

// A public picture larger than the component's picture both ways gives S3341 and changes nothing;
// an item the library does not hold keeps the editor's windows and says so.
TEST_F(PublicStandardTakeoverTest, RefusalsKeepTheEditorsWindows)
{
    UploadChip(QStringLiteral("BIG"), 50, 130, 70, 0);
    FieldSource source = ChipSource(0);
    OpenEditorOnChip(model, view, source, 0);
    model.SetScrollHandlers({}, {});
    model.AttachScrollHandlers(true);
    const struct
    {
        const char *item;
        const char *message;
        Result result;
    } cases[] = {{"BIG", "S3341", Result::TooSmall}, {"MISSING", "S3011", Result::NotFound}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        const size_t asked = dialogs.Calls().size();
        TClientDataSet windows;
        PublicStandardTakeover::Choice choice = ChoiceOf(QStringLiteral("BIG"), windows);
        choice.item = QString::fromLatin1(c.item);
        if (c.result == Result::NotFound)
            choice.picture = Bitmap24(20, 10);
        const Bitmap24 before = model.StandardPicture();
        const auto outcome = PublicStandardTakeover::TakeOver(model, choice, Context());
        EXPECT_EQ(outcome.result, c.result);
        ASSERT_EQ(dialogs.Calls().size(), asked + 1);
        EXPECT_EQ(dialogs.Calls().back().text, Msg(c.message));
        EXPECT_EQ(model.WorkD().RecordCount(), 2);
        EXPECT_EQ(model.WorkImg().RecordCount(), 1); // the image rows of the current window
        EXPECT_EQ(model.FramesM().Count(), 2);
        EXPECT_NE(model.FrameOf(1), nullptr);
        EXPECT_EQ(model.CurrentWindowId(), 1);
        EXPECT_EQ(model.StandardPicture().Width(), before.Width());
        EXPECT_TRUE(model.WorkD().AfterScrollEnabled());
    }
}

// The best turn: the first of equal scores wins, a picture fitting only turned is tried turned.
TEST(PublicStandardTurn, FirstOfEqualScoresAndFitOnlyTurned)
{
    Bitmap24 square(40, 40);
    DrawChip(square, 20, 20, 20, 0);
    Bitmap24 part(30, 14);
    DrawChip(part, 15, 7, 20, 0);
    // The chip is symmetric but for its dot; a picture without the dot matches at 0 and 180 alike.
    Bitmap24 plain = Bitmap24(30, 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 30; ++x) {
            const double u = (x + 0.5 - 15) / 20.0, v = (y + 0.5 - 7) / 20.0;
            Part p = PartAt(u, v);
            Colour(p == Part::Dot ? Part::Body : p, plain.Pixel(x, y));
        }
    Bitmap24 plainBig(40, 40);
    DrawChip(plainBig, 20, 20, 20, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t dot[3];
            Colour(Part::Dot, dot);
            uint8_t *p = plainBig.Pixel(x, y);
            if (p[0] == dot[0] && p[1] == dot[1] && p[2] == dot[2])
                Colour(Part::Body, p);
        }
    const PublicStandardTakeover::Turn tie = PublicStandardTakeover::FindBestTurn(plainBig, plain);
    ASSERT_TRUE(tie.found);
    EXPECT_EQ(tie.angle, 0);

    Bitmap24 tall(16, 44);
    DrawChip(tall, 8, 22, 20, 270);
    const PublicStandardTakeover::Turn turned = PublicStandardTakeover::FindBestTurn(tall, part);
    ASSERT_TRUE(turned.found);
    EXPECT_EQ(turned.angle, 270);
    EXPECT_EQ(turned.turnedWidth, 14);
    EXPECT_EQ(turned.turnedHeight, 30);

    EXPECT_FALSE(PublicStandardTakeover::FindBestTurn(part, square).found);
}

// The size test of either orientation.
TEST(PublicStandardTurn, PictureFitsEitherWay)
{
    EXPECT_TRUE(PublicStandardTakeover::PictureFits(100, 40, 121, 61, 50, 50));
    EXPECT_TRUE(PublicStandardTakeover::PictureFits(100, 40, 61, 121, 50, 50));
    EXPECT_FALSE(PublicStandardTakeover::PictureFits(130, 70, 121, 61, 50, 50));
    EXPECT_FALSE(PublicStandardTakeover::PictureFits(121, 40, 121, 61, 50, 50)); // not smaller
    EXPECT_TRUE(PublicStandardTakeover::PictureFits(200, 80, 121, 61, 100, 50));
    EXPECT_FALSE(PublicStandardTakeover::PictureFits(20, 10, 121, 61, 0, 50));
}

} // namespace
