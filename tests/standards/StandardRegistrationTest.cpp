/*
 * Drives StandardRegistration::Register over tables created for each test and checks refusals,
 * written rows, undoing after a failure, match models and the moving of components to the new
 * standard. The fixture seeds one standard and a component 7 that uses it. Build turns frames on a
 * panel into the working standard and captures its picture, SetLink changes how a working window
 * gets its image, and the Register helper passes model, tables and host to the code under test.
 * Build must run before the other two, which use what it leaves in the model.
 */
#include "standards/StandardRegistration.h"

#include "foundation/FieldFrames.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/MatchModels.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "standards/StandardRegModel.h"
#include "tests/support/RandomPicture.h"
#include "vision/LearnedImage.h"
#include "vision/dispatch/StandardLocate.h"
#include "vision/dispatch/StdImgData.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <stdexcept>

namespace {

// Hands back the picture a test puts in field, so the captured pixels are known. Its 50 pixels per
// mm match the mmvsp1 of 50 used for the seeded standard and the component.
class FixedSource : public IRegCaptureSource
{
public:
    Bitmap24 field;
    Bitmap24 GrabFieldPicture() override { return field; }
    Bitmap24 GrabRegion(double, double, int w, int h, double) override { return Bitmap24(w, h); }
    int CameraWidth() const override { return 640; }
    int CameraHeight() const override { return 480; }
    double PicturePixelsPerMmX() const override { return 50; }
    double PicturePixelsPerMmY() const override { return 50; }
};

struct FrameSpec
{
    // The centre and size are in pixels of the field picture; Build derives the frame's left and
    // top from them.
    int yjidd, cx, cy, w, h;
    bool body;
    const char *kind;
};

// The host of the linking: the component 7 is the selected one.
class Host : public IStandardHelperHost
{
public:
    std::vector<int> selected{7};
    // Counted separately so a test can require that each switch-off is matched by a switch-on,
    // even after a failure, or that a refusal never got as far as switching off.
    int linksOff = 0, linksOn = 0;
    std::vector<int> SelectedBodyCompIds() const override { return selected; }
    void SetStandardLinksActive(bool on) override { (on ? linksOn : linksOff)++; }
};

// A program with its standard tables (one existing standard "R0402-001", id 1) and components 7
// (the one registered, using standard 1) and 20 + k (further users of standard 1).
class StandardRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static, so the messages are read once for all tests of the process; a failed load leaves
        // it false and the next SetUp tries again.
        static bool loaded = false;
        if (!loaded)
            loaded = TheMessageTable().LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
        SetMatchModels(&models);
        m.SetTableName(QStringLiteral("StandardM"));
        img.SetTableName(QStringLiteral("StandardImg"));
        m.CreateTable();
        d.CreateTable();
        img.CreateTable();
        nc.CreateTable();
        ncd.CreateTable();
        // The counters must agree with the rows seeded by hand: the standard with id 1 is covered
        // here, so the next registration gets 2, while image numbering starts at 0 so that the
        // first appended image is 1.
        m.MaxStandardID = 1;
        img.MaxImgID = 0;
        m.AppendRow();
        m.SetStandardID(1);
        m.SetTypeNameItem(QStringLiteral("ChipR"), QStringLiteral("R0402-001"), QString());
        m.SetWidthHeight(50, 25);
        m.SetMmvsp1(50);
        m.Post();
        img.AppendNewImage();
        img.SetImgIdStandardId(1, 1);
        img.SetImgInfo(QStringLiteral("Item001"), QStringLiteral("Y"), QStringLiteral("BODY"),
                       QStringLiteral("N"), QStringLiteral("Y"));
        img.SetWidth1Height1(50, 25);
        img.Post();
        d.Append();
        d.SetStandardIdIdd(1, 1);
        d.SetImgPlacement(1, 0, 0, 0);
        d.SetNameAndLink(QStringLiteral("Item001"), QStringLiteral("Register"));
        d.Post();
        AddComp(7, 1);
    }
    // The models are a member of the fixture and die with it, so the global pointer to them has to
    // be cleared first.
    void TearDown() override { SetMatchModels(nullptr); }

    // Adds a component and its single body window, which points at image 1 of the seeded standard.
    // The window id comes from maxYjidd, the same counter that Register reads and writes through
    // its callbacks, so ids from both sides do not collide.
    void AddComp(int yjid, int standardId)
    {
        nc.Append();
        nc.SetYJID(yjid);
        nc.SetStandardID(standardId);
        nc.SetCompTypeID(QStringLiteral("ChipR"));
        nc.SetSizeAngleName(50, 25, 0, QStringLiteral("R%1").arg(yjid), QStringLiteral("R%1").arg(yjid));
        nc.SetXmmYmm(10, 10);
        nc.SetStudyPauseMask(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
        nc.Post();
        ncd.Append();
        ncd.SetYjidYjidd(yjid, ++maxYjidd);
        ncd.SetWindowInfo(QStringLiteral("N"), QStringLiteral("BODY"), QStringLiteral("Y"), QStringLiteral("Y"),
                          QStringLiteral("Item001"), 1);
        ncd.SetSizeAngle(50, 25, 0);
        ncd.SetXmmYmm(10, 10);
        ncd.Post();
    }

    // Builds the working standard of component 7 from frames and captures its picture.
    void Build(const std::vector<FrameSpec> &specs)
    {
        std::vector<RegWindow> windows;
        for (const FrameSpec &s : specs) {
            // Frames are added to whatever the panel already holds, so a test that builds more
            // than once clears the view first.
            TFrameModel &f = *TFrameModel::Create(view);
            f.CompId = 7;
            f.YJIDD = s.yjidd;
            f.IsBody = s.body;
            f.InspectKind = QString::fromLatin1(s.kind);
            f.WriteWidth1(s.w);
            f.WriteHeight1(s.h);
            f.WriteFx(0);
            // Bounds come before the position because Left and Top are computed from Width and
            // Height: a body 100 wide centred at 300 gets Left 250.
            FieldFrames::UpdateFrameBounds(f);
            f.Left = s.cx - f.Width / 2;
            f.Top = s.cy - f.Height / 2;
            f.WriteFocusMode(2);
            RegWindow w;
            w.yjidd = s.yjidd;
            // Pads the number to three digits, so window 1 becomes Item001, the name that the link
            // texts refer to.
            w.loc = QStringLiteral("Item%1").arg(s.yjidd, 3, 10, QLatin1Char('0'));
            w.inspectKind = QString::fromLatin1(s.kind);
            w.isBody = s.body ? QStringLiteral("Y") : QStringLiteral("N");
            w.width1 = s.w;
            w.height1 = s.h;
            windows.push_back(w);
        }
        RegComponent c;
        c.yjid = 7;
        c.standardId = 1;
        c.compTypeId = QStringLiteral("ChipR");
        c.preChar = QStringLiteral("R");
        c.compName = QStringLiteral("R7");
        c.loc = QStringLiteral("R7");
        c.mmvsp1 = 50;
        c.windows = windows;
        RegSettings settings;
        // Always the same free name, different from the seeded R0402-001; a second registration in
        // the same tables would meet it as taken.
        settings.newStandardName = [](const QString &, int, int, double) { return QStringLiteral("R0402-002"); };
        model.BuildStandardFromComponent(c, settings);
        // The constant seed repeats the same picture on each run.
        std::mt19937 rng(3);
        source.field = RandomPicture(rng, 640, 480);
        ASSERT_EQ(model.CaptureComponentPicture(view, source), CaptureResult::Captured);
    }

    void SetLink(int standardIdd, const QString &link)
    {
        TdsStandardD &wd = model.WorkD();
        AllRows all(wd);
        // Editing acts on the current row, so the window has to be located first.
        ASSERT_TRUE(wd.Locate(QStringLiteral("StandardIDD"), standardIdd));
        wd.Edit();
        wd.SetFieldValue(QStringLiteral("StandardOrLink"), link);
        wd.Post();
    }

    RegOutcome Register(RegRequest request = {})
    {
        // Only an empty name is filled in, which lets a test pass a clashing one; the component
        // type is always overwritten.
        if (request.compName.isEmpty())
            request.compName = model.StandardName;
        request.compTypeId = QStringLiteral("ChipR");
        return StandardRegistration::Register(model, {&m, &d, &img},
                                              {&nc, &ncd, nullptr, [this] { return maxYjidd; },
                                               [this](int v) { maxYjidd = v; }},
                                              host, request);
    }

    struct Counts
    {
        int m, d, img, maxM, maxImg;
        bool operator==(const Counts &) const = default;
    };
    // Compares row counts and highest ids, not row contents, so tests check the important fields
    // separately. RecordCount follows an active filter, so take the snapshot with none set.
    Counts Now() { return {m.RecordCount(), d.RecordCount(), img.RecordCount(), m.MaxStandardID, img.MaxImgID}; }

    ScriptedDialogs dialogs;
    FakeMatchModels models;
    TdsStandardM m;
    TdsStandardD d;
    TdsStandardImg img;
    TdsNcCompM nc;
    TdsNcCompD ncd;
    int maxYjidd = 0;
    Host host;
    // Members are destroyed in reverse order, so the panel and the picture source outlive the
    // model that works with them.
    TFramePanel view;
    FixedSource source;
    StandardRegModel model;
};

// The body spans x 230 + 20 to 350 and the side windows 230 to 250 and 350 to 370, so together
// they cover 140 x 50 pixels.
const std::vector<FrameSpec> kThree = {
    {1, 300, 200, 100, 50, true, "BODY"}, {2, 240, 200, 20, 40, false, "IC"}, {3, 360, 200, 20, 40, false, "IC"}};

// Every refusal writes nothing.
TEST_F(StandardRegistrationTest, RefusalsLeaveTheTablesAsTheyWere)
{
    Build(kThree);
    const Counts before = Now();
    {
        // A standard at 100 pixels per mm does not fit a camera at 50. Index 0 names the button
        // Rb20 to be checked.
        model.RegPixelsPerMm = 100;
        RegRequest r;
        r.cameraPixelsPerMm = 50;
        r.resolutionIndex = 0;
        const RegOutcome o = Register(r);
        EXPECT_EQ(o.refusal, QStringLiteral("S3363"));
        EXPECT_EQ(o.checkButton, QStringLiteral("Rb20"));
        // Put back so that the following cases reach their own refusal instead of this one.
        model.RegPixelsPerMm = 50;
    }
    {
        RegRequest r;
        // The surrounding spaces show that the name is compared without them.
        r.compName = QStringLiteral(" R0402-001 ");
        EXPECT_EQ(Register(r).refusal, QStringLiteral("S2414"));
    }
    {
        RegRequest r;
        r.shownKind = QStringLiteral("OCR");
        EXPECT_EQ(Register(r).refusal, QStringLiteral("S3332"));
    }
    EXPECT_EQ(Now(), before);
    // Links untouched means the refusal came before the host was involved.
    EXPECT_EQ(host.linksOff, 0);
}

TEST_F(StandardRegistrationTest, CameraButtonsByIndex)
{
    // The order is that of the index, not of the numbers: index 3 gives Rb25.
    const char *names[] = {"Rb20", "Rb15", "Rb10", "Rb25"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(StandardRegistration::CameraResolutionButton(i), QString::fromLatin1(names[i]));
}

TEST_F(StandardRegistrationTest, SmallWindowRefusedUnlessBackground)
{
    const struct
    {
        // The refused case runs first and leaves the tables unchanged, so the new standard's name
        // is still free for the accepted one.
        const char *kind;
        bool accepted;
    } cases[] = {{"OTHER", false}, {"BACKIMG", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        view.Clear();
        // The background window is even smaller, 10 against 17 pixels, so its acceptance can only
        // come from its kind.
        const int kind17 = QString::fromLatin1(c.kind) == QLatin1String("BACKIMG") ? 10 : 17;
        Build({{1, 300, 200, 100, 50, true, "BODY"}, {2, 300, 260, kind17, kind17, false, c.kind}});
        const Counts before = Now();
        const RegOutcome o = Register();
        EXPECT_EQ(o.Registered(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(o.refusal, QStringLiteral("S2413"));
            EXPECT_EQ(Now(), before);
        }
    }
}

// Two windows linked to Item001 share its image; windows numbered 1..n relative to the crop; the
// body stored as a learned picture with one sample.
TEST_F(StandardRegistrationTest, WritesStandardWindowsAndImages)
{
    Build(kThree);
    SetLink(2, QStringLiteral("Link to:Item001"));
    SetLink(3, QStringLiteral("Link to:Item001"));
    const int imgBefore = img.RecordCount();
    const RegOutcome o = Register();
    ASSERT_TRUE(o.Registered()) << o.error.toStdString() << o.refusal.toStdString();
    EXPECT_EQ(o.standardId, 2);
    EXPECT_EQ(m.MaxStandardID, 2);
    // Three windows but one new image row, since windows 2 and 3 link to the body's.
    EXPECT_EQ(img.RecordCount(), imgBefore + 1);
    ASSERT_TRUE(m.Locate(QStringLiteral("StandardId"), 2));
    int w = 0, h = 0;
    m.GetWidthHeight(w, h);
    EXPECT_EQ(w, 140); // 230 .. 370
    EXPECT_EQ(h, 50);
    EXPECT_EQ(m.GetFieldValue(QStringLiteral("CompName")).toString(), QStringLiteral("R0402-002"));

    d.SetFilter(QStringLiteral("StandardID=2"));
    ASSERT_EQ(d.RecordCount(), 3);
    int idd = 0, sid = 0, imgId = 0, left = 0, top = 0, jd = 0;
    std::vector<int> imgIds, lefts;
    for (d.First(); !d.Eof(); d.Next()) {
        d.GetStandardIdIdd(sid, idd);
        d.GetImgPlacement(imgId, left, top, jd);
        // Before each push the list size is the number of rows seen, so the ids must run 1, 2, 3
        // in row order.
        EXPECT_EQ(idd, static_cast<int>(imgIds.size()) + 1);
        imgIds.push_back(imgId);
        lefts.push_back(left);
    }
    // Lifted so that later lookups in this table see all standards again.
    d.SetFilter(QString());
    EXPECT_EQ(imgIds[1], imgIds[0]);
    EXPECT_EQ(imgIds[2], imgIds[0]);
    EXPECT_EQ(lefts[0], 20); // body 250 less the crop origin 230
    // Window 2 is 20 wide and centred at 240, so it starts at 230, exactly the crop origin.
    EXPECT_EQ(lefts[1], 0);

    ASSERT_TRUE(img.Locate(QStringLiteral("ImgID"), imgIds[0]));
    EXPECT_EQ(img.GetFieldValue(QStringLiteral("StudyQty")).toInt(), 1);
    Bitmap24 packed;
    img.GetCachedPackedImage(packed);
    // The packed form is four times as wide as the 100 pixel window; unpacking below returns a
    // picture of the window's own width.
    EXPECT_EQ(packed.Width(), 4 * 100);
    // The one sample is the window picture prepared as the inspection prepares a learned sample
    // (colour settings of the row, then smoothing), not the raw picture.
    tStdImgData colours;
    // Read from the stored row, so the expected sample is prepared with the very settings that
    // were saved with it.
    img.GetColorParams(colours.NA, colours.NB, colours.TBN, colours.XA, colours.XB, colours.R1, colours.R2,
                       colours.G1, colours.G2, colours.B1, colours.B2);
    img.GetPjhd(colours.pjhd);
    const Bitmap24 raw = model.WindowPicture(1);
    // Prepared in place on a copy, because raw is needed unchanged for the last comparison.
    Bitmap24 prepared = raw, mean;
    PrepareLearnSample(prepared, colours);
    UnpackMeanImage(packed, mean);
    ASSERT_EQ(mean.Width(), raw.Width());
    // NORM_INF is the largest single difference, so 0 means every pixel agrees. The second check
    // proves the preparation changed something; without it, storing the raw picture could pass
    // unnoticed.
    EXPECT_EQ(cv::norm(mean.View(), prepared.View(), cv::NORM_INF), 0);
    EXPECT_GT(cv::norm(mean.View(), raw.View(), cv::NORM_INF), 0);
    // The component is linked.
    ASSERT_TRUE(nc.Locate(QStringLiteral("YJID"), 7));
    EXPECT_EQ(nc.GetFieldValue(QStringLiteral("StandardID")).toInt(), 2);
    EXPECT_FALSE(o.asked);
    EXPECT_EQ(host.linksOff, host.linksOn);
}

// A failure at the third window removes what was written and says so.
TEST_F(StandardRegistrationTest, FailureAtThirdWindowLeavesTablesUnchanged)
{
    Build(kThree);
    const Counts before = Now();
    RegRequest r;
    // Called with the window's number after it is written, so throwing at 3 fails when earlier
    // rows already exist and must be undone.
    r.windowWritten = [](int idd) {
        if (idd == 3)
            throw std::runtime_error("disk full");
    };
    const RegOutcome o = Register(r);
    EXPECT_FALSE(o.Registered());
    EXPECT_EQ(o.error, QStringLiteral("disk full"));
    EXPECT_EQ(Now(), before);
    EXPECT_FALSE(m.Locate(QStringLiteral("StandardId"), 2));
    ASSERT_TRUE(nc.Locate(QStringLiteral("YJID"), 7));
    EXPECT_EQ(nc.GetFieldValue(QStringLiteral("StandardID")).toInt(), 1);
    // The working standard survives the failure, which is what lets the user register again
    // without rebuilding it.
    EXPECT_EQ(model.WorkD().RecordCount(), 3);
    EXPECT_EQ(host.linksOff, host.linksOn);
    // The next registration gets the ids again.
    const RegOutcome again = Register();
    ASSERT_TRUE(again.Registered());
    EXPECT_EQ(again.standardId, 2);
}

// A model-building message stops before anything is written; a failure while writing frees the
// models it built.
TEST_F(StandardRegistrationTest, ModelsOfOcvWindows)
{
    const std::vector<FrameSpec> withOcv = {{1, 300, 200, 100, 50, true, "BODY"},
                                            {2, 240, 200, 20, 40, false, "OCV"},
                                            {3, 360, 200, 20, 40, false, "IC"}};
    Build(withOcv);
    // Registered rather than linked, so window 2 has its own image and needs its own model.
    SetLink(2, QStringLiteral("Register"));
    const Counts before = Now();
    {
        SetMatchModels(nullptr); // the stand-in makes no OCV model and says why
        const RegOutcome o = Register();
        // Restored before the checks so the next cases build models again.
        SetMatchModels(&models);
        EXPECT_FALSE(o.Registered());
        EXPECT_FALSE(o.warning.isEmpty());
        EXPECT_EQ(Now(), before);
    }
    {
        RegRequest r;
        r.windowWritten = [](int idd) {
            if (idd == 3)
                throw std::runtime_error("disk full");
        };
        EXPECT_FALSE(Register(r).Registered());
        // One model was built and none is left alive: it was freed together with the rows.
        EXPECT_EQ(models.BuiltModels().size(), 1u);
        EXPECT_TRUE(models.LiveModels().empty());
        EXPECT_EQ(Now(), before);
    }
    const RegOutcome o = Register();
    ASSERT_TRUE(o.Registered());
    ASSERT_TRUE(d.Locate(QStringLiteral("StandardID;StandardIDD"), QVariantList{o.standardId, 2}));
    int imgId = 0, left = 0, top = 0, jd = 0;
    d.GetImgPlacement(imgId, left, top, jd);
    // Starting from kNoModel makes an output left unset fail the check below.
    int handle = kNoModel, aux = kNoModel, count = 0;
    ASSERT_TRUE(img.GetSearchModel(imgId, handle, aux, count));
    EXPECT_NE(handle, kNoModel);
    EXPECT_EQ(models.LiveModels().size(), 1u);
}

// S2415 is asked once when three more components use the former standard: Yes moves them all.
TEST_F(StandardRegistrationTest, FormerStandardUsersAskedOnce)
{
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        // Each pass needs fresh tables, since the first one registers the name that the second
        // uses too.
        SetUp();
        maxYjidd = 0;
        // SetUp has already added component 7, so both tables are emptied before it is added again
        // with the counter back at 0.
        ncd.EmptyTable();
        nc.EmptyTable();
        AddComp(7, 1);
        for (int k = 0; k < 3; ++k)
            AddComp(20 + k, 1);
        view.Clear();
        Build(kThree);
        int asked = 0;
        RegRequest r;
        r.askReplaceAll = [&] {
            ++asked;
            return yes;
        };
        const RegOutcome o = Register(r);
        ASSERT_TRUE(o.Registered());
        EXPECT_EQ(asked, 1);
        int moved = 0;
        for (nc.First(); !nc.Eof(); nc.Next())
            moved += nc.GetFieldValue(QStringLiteral("StandardID")).toInt() == o.standardId;
        // Yes moves component 7 and the three others, 4 in all; No moves only component 7.
        EXPECT_EQ(moved, yes ? 4 : 1);
    }
}

} // namespace
