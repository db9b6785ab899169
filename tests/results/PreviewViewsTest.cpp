// The live preview dialogs of wave solder, bridges, chip joints, holes and red glue, opened through
// their openers on drawn pictures: the verdicts, the values handed back on OK only, and the verdicts
// as plain functions.
#include "results/FrmChipView.h"
#include "results/FrmHoleView.h"
#include "results/FrmParamViews.h"
#include "results/FrmRedGlueView.h"
#include "results/FrmShort2View.h"
#include "results/FrmWaveSolderView.h"
#include "results/PreviewChecks.h"

#include "editor/FormPublicFunc.h"
#include "foundation/PublicFunc.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsSnPara.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "vision/RedGlueCheck.h"
#include "vision/WaveSolderCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Runs act on the modal form of type Form as soon as it is shown, then presses OK or Cancel.
template <typename Form> void WhenShown(bool confirm, std::function<void(Form &)> act)
{
    // The zero timer is queued before the opener blocks in its modal loop and fires inside that
    // loop, so WhenShown must be called before the opener. The lambda copies confirm and act
    // because WhenShown has returned by then; whatever act itself captures by reference must live
    // until the dialog closes.
    QTimer::singleShot(0, [confirm, act] {
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        // The cast gives null when no modal window is active as well as when the active one is of
        // another type.
        ASSERT_NE(form, nullptr);
        if (act)
            act(*form);
        // The click ends the modal loop, which lets the opener return to the test with its result.
        QTest::mouseClick(confirm ? form->BtnConfirm : form->BtnCancel, Qt::LeftButton);
    });
}

// Saves a picture of the form only when AOI_SCREENSHOT_DIR names a folder; without the variable
// nothing is drawn or written, so an ordinary run leaves no files behind.
void Screenshot(QWidget &form, const char *name)
{
    if (const char *dir = std::getenv("AOI_SCREENSHOT_DIR"))
        form.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// Reads the verdict from the label the user sees, not from Verdict(), and checks on the way that
// the colour agrees with the text: green for "OK", red for anything else. The value label must
// carry the same style. Callers compare the returned flag with the verdict they expect.
bool ShowsOk(const TFrmPreviewView &form)
{
    const bool ok = form.LblResult->text() == QLatin1String("OK");
    EXPECT_TRUE(form.LblResult->styleSheet().contains(ok ? QLatin1String("green") : QLatin1String("red")));
    EXPECT_EQ(form.LblCy->styleSheet(), form.LblResult->styleSheet());
    return ok;
}

// A wave-solder joint: black ground with a solder disc of the given radius in a 60 x 60 window.
Bitmap24 Joint(int radius)
{
    Bitmap24 joint(60, 60);
    // Around the centre (30, 30) a radius of 20 spans 10 to 50 and a radius of 28 spans 2 to 58,
    // so both discs used by the wave-solder cases stay inside the window. The scalar is in blue,
    // green, red order.
    cv::circle(joint.View(), cv::Point(30, 30), radius, cv::Scalar(120, 60, 60), cv::FILLED);
    return joint;
}

// The CREST parameters the joint pictures are scored with.
WaveSolderValues JointValues(bool automatic)
{
    // directionFree and fill are not set here and keep their defaults, so two results of this
    // function with the same flag compare equal as a whole.
    WaveSolderValues v;
    v.automatic = automatic;
    v.OverflowLen = 55;
    v.RectArea = 255;
    v.GRfc = 8;
    v.GRjz = 5;
    v.BGfc = 80;
    v.BGjz = 160;
    v.TyFz = 90;
    v.ShortFz = 60;
    return v;
}

// Grey board left, dark red glue right: 714 counted pixels at threshold 100.
Bitmap24 Glue()
{
    Bitmap24 picture(60, 40);
    picture.View().setTo(cv::Scalar(200, 200, 200));
    cv::rectangle(picture.View(), cv::Rect(30, 0, 30, 40), cv::Scalar(20, 20, 90), cv::FILLED);
    return picture;
}

// Takes the expected count from the check itself, with threshold 100 and no shift. The red-glue
// cases are built around this number and so keep testing the edge of the limit if the drawn
// picture changes.
int GlueCount()
{
    Bitmap24 test = Glue();
    int shift = 0;
    return InspectRedGlue(Glue(), test, 100, shift, 0, 0);
}

// A copper ring around a dark hole with one bright speck: 19 ring pixels counted.
InspectionContext CopperContext()
{
    // The first three numbers are the red, green and blue of the ground that Hole() paints,
    // written there as (60, 120, 180) in blue, green, red order. Changing one without the other
    // would leave no copper to count.
    InspectionContext context;
    context.copperRef = {180, 120, 60, 20, 0};
    return context;
}

// The speck's centre lies about 14 pixels from the hole's centre, more than the radii 8 + 3, so
// the two discs do not touch and copper remains between them.
Bitmap24 Hole()
{
    Bitmap24 picture(40, 40);
    picture.View().setTo(cv::Scalar(60, 120, 180));
    cv::circle(picture.View(), {20, 20}, 8, cv::Scalar(20, 20, 20), cv::FILLED);
    cv::circle(picture.View(), {30, 10}, 3, cv::Scalar(200, 200, 200), cv::FILLED);
    return picture;
}

// Three pins, the first two joined by a solder bridge.
Short2Setup Bridged(int allowed)
{
    // The bright bar covers x 15 to 64 and y 15 to 24. It therefore reaches the first two pins, at
    // x 20 and 60, and ends above the third at y 35, which leaves exactly one bridge to find. The
    // background sample has the colour of the ground, so the bar is what stands out against it.
    Short2Setup s;
    s.picture = Bitmap24(80, 40);
    s.picture.View().setTo(cv::Scalar(30, 30, 30));
    cv::rectangle(s.picture.View(), cv::Rect(15, 15, 50, 10), cv::Scalar(100, 150, 240), cv::FILLED);
    Bitmap24 background(10, 10);
    background.View().setTo(cv::Scalar(30, 30, 30));
    s.backgrounds = {background};
    s.pins = {QRectF(20, 20, 8, 8), QRectF(60, 20, 8, 8), QRectF(40, 35, 6, 6)};
    s.allowed = allowed;
    return s;
}

// Registers the parameter views before each test and clears the factory afterwards, so that no
// registration outlives its test. Wave solder, bridges and chip joints are opened through the
// facade member, holes and red glue through the global gPublicFunc.
class PreviewViews : public ::testing::Test
{
protected:
    void SetUp() override { RegisterParamViews(); }
    void TearDown() override { SetParamViewFactory(nullptr); }
    TFormPublicFunc facade;
};

} // namespace

// With "Automatic" off the whole window is the pin picture; turning it on changes the value with no
// parameter touched; a score of exactly 10.0 is "OK".
TEST_F(PreviewViews, WaveSolder)
{
    // The expected score for "Automatic" off comes from a direct call with the same joint as
    // window and as pin picture, which is what the dialog has to do when it is given an empty pin
    // picture. The two bitmaps and p1, p2 only receive outputs that are not looked at.
    Bitmap24 aligned, four;
    int p1 = 0, p2 = 0;
    const WaveSolderValues v = JointValues(false);
    const double whole =
        gWSSolder.InspectJoint(Joint(20), Joint(20), aligned, four, v.ShortFz, v.TyFz, v.BGjz, v.RectArea,
                               v.OverflowLen, v.BGfc, v.GRjz, v.GRfc, false, false, false, false, 9, p1, p2);
    // The first case turns the flag on and goes from failing to passing, the third goes the other
    // way, and the second leaves the flag off with a larger disc that already scores 10.0.
    const struct
    {
        int radius;
        bool automaticBefore, automaticAfter;
        double before, after;
        bool okAfter;
    } cases[] = {
        {20, false, true, whole, 10.0, true},
        {28, false, false, 10.0, 10.0, true},
        {20, true, false, 10.0, whole, false},
    };
    // The table relies on this: with a score of 10.0 or less the small joint would pass in both
    // states, and switching the flag would show no change of verdict.
    ASSERT_GT(whole, 10.0);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " automatic " << c.automaticBefore);
        WaveSolderValues values = JointValues(c.automaticBefore);
        WhenShown<TFrmWaveSolderView>(true, [&](TFrmWaveSolderView &form) {
            // Read before anything is touched, so the dialog must have scored the joint while
            // opening.
            EXPECT_DOUBLE_EQ(form.Verdict().value, c.before);
            EXPECT_EQ(form.LblCy->text(), QString::number(c.before));
            EXPECT_EQ(form.LblWcfw->text(), "10");
            // The bar starts at the BGjz of JointValues, 160, and the edit beside it must show the
            // same number.
            EXPECT_EQ(form.ScbGrayC->value(), 160);
            EXPECT_EQ(form.findChild<QLineEdit *>("EdGrayC")->text(), "160");
            // The next line reads the verdict at once, so the toggle itself has to start the new
            // scoring. In the second case the box already has this state and Qt sends no toggle
            // signal.
            form.CBbfhAutoPickup->setChecked(c.automaticAfter);
            EXPECT_DOUBLE_EQ(form.Verdict().value, c.after);
            EXPECT_EQ(ShowsOk(form), c.okAfter);
            Screenshot(form, "wave_solder.png");
        });
        // The opener takes the three flags as separate references, so they travel in locals and
        // are copied back into values before the comparison.
        bool free = values.directionFree, fill = values.fill, automatic = values.automatic;
        ASSERT_TRUE(facade.EditWaveSolderParams(Joint(c.radius), Bitmap24(), free, fill, automatic, false,
                                                values.OverflowLen, values.RectArea, values.GRfc, values.GRjz,
                                                values.BGfc, values.BGjz, values.TyFz, values.ShortFz));
        WaveSolderValues expected = JointValues(c.automaticAfter);
        expected.automatic = c.automaticAfter;
        values.automatic = automatic;
        values.fill = fill;
        values.directionFree = free;
        // The comparison takes in the whole struct, so a bar that rounded or mixed up its
        // parameter on the way through the dialog would show up here.
        EXPECT_EQ(values, expected) << "only the flag changed";
    }
}

// The form defaults and ranges: a value beyond a bar's range comes back held at its end.
TEST_F(PreviewViews, WaveSolderBarsHoldTheirRanges)
{
    // The comments give each bar's range. BGfc and GRfc start outside it, one below and one above,
    // and OverflowLen starts inside as the control that must come back unchanged.
    WaveSolderValues values;
    values.BGfc = 20;       // 40..85
    values.GRfc = 500;      // 1..300
    values.OverflowLen = 7; // 0..150
    // The empty action means OK is pressed with no bar moved, so the held values come from filling
    // the bars and reading them back.
    WhenShown<TFrmWaveSolderView>(true, {});
    bool free = false, fill = false, automatic = false;
    ASSERT_TRUE(facade.EditWaveSolderParams(Joint(20), Bitmap24(), free, fill, automatic, true,
                                            values.OverflowLen, values.RectArea, values.GRfc, values.GRjz,
                                            values.BGfc, values.BGjz, values.TyFz, values.ShortFz));
    EXPECT_EQ(values.BGfc, 40);
    EXPECT_EQ(values.GRfc, 300);
    EXPECT_EQ(values.OverflowLen, 7);
    EXPECT_EQ(values.GRjz, 1); // 0 held at the bar's low end
}

// Bridges within the allowed count are "OK" with count 0; the opener returns the last count.
TEST_F(PreviewViews, Short2)
{
    // The picture holds one bridge. With 1 or 2 allowed it is tolerated and reported as 0; with 0
    // allowed it is reported as 1 and fails.
    const struct
    {
        int allowed;
        int count;
        bool ok;
    } cases[] = {{1, 0, true}, {2, 0, true}, {0, 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.allowed);
        WhenShown<TFrmShort2View>(true, [&](TFrmShort2View &form) {
            EXPECT_EQ(form.LblCy->text(), QString::number(c.count));
            EXPECT_EQ(ShowsOk(form), c.ok);
            // The limit label stays at "0" whatever number of bridges is allowed, because the
            // tolerated ones are already taken out of the shown count.
            EXPECT_EQ(form.LblWcfw->text(), "0");
            EXPECT_EQ(form.ScbFgfzAdd->value(), 40);
            // Moving the bar from 40 to 45 must update the edit and be handed back, while the
            // bridge stands out enough for the count to stay the same.
            form.ScbFgfzAdd->setValue(45);
            EXPECT_EQ(form.findChild<QLineEdit *>("EdFgfzAdd")->text(), "45");
            // The picture's container follows the form's size: at a form width of 600 it has to be
            // 290 wide.
            form.resize(600, 500);
            EXPECT_EQ(form.ScbRGB->parentWidget()->width(), 290);
        });
        int thresholdAdd = 40;
        // This opener returns the count and not an OK flag, so the result alone does not tell a
        // confirmed 0 from a cancelled dialog.
        EXPECT_EQ(facade.EditShort2Params(Bridged(c.allowed), thresholdAdd), c.count);
        EXPECT_EQ(thresholdAdd, 45);
    }
}

// ScChipDpxs at 25 is an area tolerance of 0.25 and an allowed value of 2.5; a ratio above 1 is 0.
TEST_F(PreviewViews, ChipJoint)
{
    // The value is the missing share in percent, (1 - ratio) x 100, held at 0 when the ratio
    // exceeds 1: 0.75 gives 25 and a ratio of 0 gives 100.
    EXPECT_EQ(ChipJointValue(1.2), 0);
    EXPECT_EQ(ChipJointValue(0.75), 25);
    EXPECT_EQ(ChipJointValue(0), 100);

    ChipSolderValues values{0.5, 70, 12, 80, 60};
    WhenShown<TFrmChipView>(true, [](TFrmChipView &form) {
        // One tolerance appears on three scales: 0.5 is 50 on the bar and an allowed value of 5.
        EXPECT_EQ(form.ScChipDpxs->value(), 50);
        EXPECT_EQ(form.Edt_dpxs->text(), "5");
        EXPECT_EQ(form.LblWcfw->text(), "5");
        form.ScChipDpxs->setValue(25);
        EXPECT_DOUBLE_EQ(form.Values.areaTolerance, 0.25);
        EXPECT_EQ(form.Edt_dpxs->text(), "2.5");
        EXPECT_DOUBLE_EQ(form.Verdict().allowed, 2.5);
        EXPECT_EQ(form.LblWcfw->text(), "2.5");
        // The joint's score is not fixed here; the line only demands that the label agrees with
        // the limit just set.
        EXPECT_EQ(ShowsOk(form), form.Verdict().value <= 2.5);
        form.SBChip->setValue(66);
    });
    Bitmap24 window = Joint(20);
    ASSERT_TRUE(facade.EditChipSolderParams(window, Joint(25), values.areaTolerance, values.splitLine,
                                            values.grayDifference, values.grayThreshold, values.threshold));
    // The two moved bars come back as 0.25 and 66, and the other three values pass through
    // untouched.
    EXPECT_EQ(values, (ChipSolderValues{0.25, 66, 12, 80, 60}));
}

// A count equal to the area threshold is "OK", one below it "NG".
TEST_F(PreviewViews, Hole)
{
    sidefixture::SideProgram prog;
    // The opener has no parameter for the copper reference, so it has to come from the open
    // program. It must equal the one used for the direct count below, or the dialog would count
    // other pixels.
    prog.doc().CopperRef = CopperContext().copperRef;
    const int count = static_cast<int>(RunHoleCheck(CopperContext(), Hole(), 0, 0).value);
    ASSERT_GT(count, 0);
    // Enough copper is good here, so the count has to reach the threshold. This is the reverse of
    // red glue, where the count must not exceed the allowed area.
    const struct
    {
        int threshold;
        bool ok;
    } cases[] = {{count, true}, {count + 1, false}, {count - 1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.threshold);
        WhenShown<TFrmHoleView>(true, [&](TFrmHoleView &form) {
            EXPECT_EQ(form.LblCy->text(), QString::number(count));
            EXPECT_EQ(ShowsOk(form), c.ok);
            EXPECT_EQ(form.findChild<QLineEdit *>("EdGrayFz")->text(), QString::number(c.threshold));
            // Moved after the count was checked, so that segmentation comes back as -3 while the
            // untouched area returns as it was given.
            form.ScbFgfz->setValue(-3);
        });
        int segmentation = 4, area = c.threshold;
        ASSERT_TRUE(gPublicFunc.ShowHoleView(Hole(), segmentation, area));
        EXPECT_EQ(segmentation, -3);
        EXPECT_EQ(area, c.threshold);
    }
}

// RGLUE: at 100 the allowed area is the side's RedArea, at 0 every positive value fails; the check
// keeps the position increment within -15..15.
TEST_F(PreviewViews, RedGlue)
{
    const int glue = GlueCount();
    ASSERT_GT(glue, 0);
    sidefixture::SideProgram prog;
    prog.AddSide(QStringLiteral("A"), 0, 0, 100, 100);
    // The allowed area is redArea x factor. With 714 counted pixels, 714 x 1 just passes, 713 x 1
    // fails by one pixel, 714 x 0 allows nothing and 357 x 2 passes again.
    const struct
    {
        double redArea;
        double factor;
        bool ok;
        QString allowed;
    } cases[] = {
        {double(glue), 1.0, true, QString::number(glue)},
        {glue - 1.0, 1.0, false, QString::number(glue - 1)},
        {double(glue), 0.0, false, "0"},
        {glue / 2.0, 2.0, true, QString::number(glue)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.redArea << " x " << c.factor);
        TdsProgSide &sides = *prog.doc().ProgSide;
        // The limit and the threshold are read from the side's record, so they must be posted
        // before the dialog opens.
        sides.Edit();
        sides.SetRedParams(100, 0, c.redArea);
        sides.Post();
        WhenShown<TFrmRedGlueView>(true, [&](TFrmRedGlueView &form) {
            EXPECT_EQ(form.windowTitle(), "红胶查看");
            // The label shows the side's threshold of 100, although the opener is handed 0 below.
            EXPECT_EQ(form.LblFz->text(), "Yz:100");
            EXPECT_DOUBLE_EQ(form.Verdict().allowed, c.redArea * c.factor);
            EXPECT_EQ(form.LblWcfw->text(), c.allowed);
            EXPECT_EQ(form.Verdict().value, glue);
            EXPECT_EQ(ShowsOk(form), c.ok);
            EXPECT_EQ(form.LblCy->text(), QString::number(glue));
        });
        double factor = c.factor;
        int threshold = 0, position = 0, mask = 0;
        ASSERT_TRUE(gPublicFunc.ShowRedGlueView(QStringLiteral("RGLUE"), 0, 0, factor, threshold, position,
                                                mask, Glue(), Glue()));
        EXPECT_DOUBLE_EQ(factor, c.factor);
    }

    // The check corrects the shift in place through its last argument: 20 becomes 15, -40 becomes
    // -15 and 7 stays.
    for (int given : {20, -40, 7}) {
        int shift = given;
        RunRedGlueCheck(Glue(), Glue(), 100, glue, 100, 0, 0, shift);
        EXPECT_EQ(shift, std::clamp(given, -15, 15));
    }
    // Through the opener the bar holds the increment within its own -5..5.
    WhenShown<TFrmRedGlueView>(true, {});
    double factor = 1;
    int threshold = 0, position = 20, mask = 0;
    ASSERT_TRUE(gPublicFunc.ShowRedGlueView(QStringLiteral("RGLUE"), 0, 0, factor, threshold, position, mask,
                                            Glue(), Glue()));
    EXPECT_EQ(position, 5);
}

// SOLDER2: the window's sample colours, or the first sample's when its id names none.
TEST_F(PreviewViews, Solder2UsesTheFirstSampleForAnUnknownId)
{
    sidefixture::SideProgram prog;
    prog.AddSide(QStringLiteral("A"), 0, 0, 100, 100);
    ASSERT_TRUE(gdsSnPara);
    // The order matters: 4 is appended first and is therefore the sample an unknown id falls back
    // to. Each range starts at its own id, so RMin tells which sample the dialog took.
    for (int id : {4, 9}) {
        gdsSnPara->Append();
        gdsSnPara->SetSnID(id);
        gdsSnPara->SetColorRange(id, id + 1, id + 2, id + 3, id + 4, id + 5);
        gdsSnPara->Post();
    }
    const struct
    {
        int snId;
        double rMin;
    } cases[] = {{9, 9}, {4, 4}, {77, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.snId);
        WhenShown<TFrmRedGlueView>(true, [&](TFrmRedGlueView &form) {
            EXPECT_EQ(form.windowTitle(), "电极锡膏查看");
            // The same form serves both checks; the kind passed to the opener chooses the mode,
            // and with it the title and the source of the limits.
            EXPECT_FALSE(form.RedGlueMode);
            EXPECT_EQ(form.Range.RMin, c.rMin);
            EXPECT_EQ(form.Range.BMax, c.rMin + 5);
            EXPECT_EQ(form.LblWcfw->text(), "10");
            EXPECT_EQ(ShowsOk(form), form.Verdict().value <= 10 + 1e-9);
            // The bar counts in hundredths, so 137 is a factor of 1.37. It is the one value
            // SOLDER2 hands back; the distinct 1, 2 and 3 given for the others would reveal an
            // overwrite or a swap.
            form.ScbAreaFzXs->setValue(137);
            EXPECT_DOUBLE_EQ(form.AreaFactor, 1.37);
        });
        double factor = 0.5;
        int threshold = 1, position = 2, mask = 3;
        ASSERT_TRUE(gPublicFunc.ShowRedGlueView(QStringLiteral("SOLDER2"), c.snId, 30, factor, threshold,
                                                position, mask, Joint(20), Joint(20)));
        EXPECT_DOUBLE_EQ(factor, 1.37);
        EXPECT_EQ(threshold, 1);
        EXPECT_EQ(position, 2);
        EXPECT_EQ(mask, 3);
    }
}

// Cancel in every dialog leaves every value as it was, after the bars were moved.
TEST_F(PreviewViews, CancelLeavesEveryValue)
{
    sidefixture::SideProgram prog;
    prog.AddSide(QStringLiteral("A"), 0, 0, 100, 100);
    // Written against the common base form, so one action serves all the dialogs. Each bar at its
    // minimum jumps to its maximum and any other goes to its minimum, which changes the value
    // wherever it starts. The orientation and name conditions keep the scroll bars of the picture
    // boxes out of it.
    auto moveAll = [](TFrmPreviewView &form) {
        for (QScrollBar *bar : form.findChildren<QScrollBar *>())
            if (bar->orientation() == Qt::Horizontal && !bar->objectName().isEmpty())
                bar->setValue(bar->minimum() == bar->value() ? bar->maximum() : bar->minimum());
        for (QCheckBox *box : form.findChildren<QCheckBox *>())
            box->toggle();
    };

    WaveSolderValues wave = JointValues(false);
    const WaveSolderValues waveBefore = wave;
    WhenShown<TFrmWaveSolderView>(false, moveAll);
    EXPECT_FALSE(facade.EditWaveSolderParams(
        Joint(20), Bitmap24(), wave.directionFree, wave.fill, wave.automatic, false, wave.OverflowLen,
        wave.RectArea, wave.GRfc, wave.GRjz, wave.BGfc, wave.BGjz, wave.TyFz, wave.ShortFz));
    EXPECT_EQ(wave, waveBefore);

    int thresholdAdd = 44;
    WhenShown<TFrmShort2View>(false, moveAll);
    // Cancel returns 0, although the same picture with none allowed counts one bridge when
    // confirmed.
    EXPECT_EQ(facade.EditShort2Params(Bridged(0), thresholdAdd), 0);
    EXPECT_EQ(thresholdAdd, 44);

    ChipSolderValues chip{0.3, 70, 12, 80, 60};
    const ChipSolderValues chipBefore = chip;
    WhenShown<TFrmChipView>(false, moveAll);
    EXPECT_FALSE(facade.EditChipSolderParams(Joint(20), Joint(25), chip.areaTolerance, chip.splitLine,
                                             chip.grayDifference, chip.grayThreshold, chip.threshold));
    EXPECT_EQ(chip, chipBefore);

    int segmentation = 4, area = 19;
    WhenShown<TFrmHoleView>(false, moveAll);
    EXPECT_FALSE(gPublicFunc.ShowHoleView(Hole(), segmentation, area));
    EXPECT_EQ(segmentation, 4);
    EXPECT_EQ(area, 19);

    // Both kinds are run because the form hands back different values in each mode, and Cancel has
    // to hold all of them back.
    for (const char *kind : {"RGLUE", "SOLDER2"}) {
        double factor = 0.8;
        int threshold = 1, position = 2, mask = 3;
        WhenShown<TFrmRedGlueView>(false, moveAll);
        EXPECT_FALSE(gPublicFunc.ShowRedGlueView(QString::fromLatin1(kind), 1, 30, factor, threshold,
                                                 position, mask, Glue(), Glue()));
        EXPECT_DOUBLE_EQ(factor, 0.8);
        EXPECT_EQ(threshold, 1);
        EXPECT_EQ(position, 2);
        EXPECT_EQ(mask, 3);
    }
}

// The two picture boxes show the same part of the window: each takes over the other's scrolling.
TEST_F(PreviewViews, PictureBoxesFollowEachOther)
{
    // Built directly and shown without a modal loop, so the test drives the form itself. The
    // picture is set before show() and is made larger than the boxes to give them something to
    // scroll.
    TFrmHoleView form;
    Bitmap24 large(900, 700);
    large.View().setTo(cv::Scalar(60, 120, 180));
    form.WindowPicture = large;
    form.show();
    // The scroll ranges are only known once the pending layout events have run.
    QApplication::processEvents();
    // Qt clamps setValue to the bar's range, so with a smaller range the 80 below would not be
    // reached.
    ASSERT_GT(form.ScbRGB->horizontalScrollBar()->maximum(), 100);
    form.ScbRGB->horizontalScrollBar()->setValue(80);
    form.ScbRGB->verticalScrollBar()->setValue(60);
    EXPECT_EQ(form.Scb4Color->horizontalScrollBar()->value(), 80);
    EXPECT_EQ(form.Scb4Color->verticalScrollBar()->value(), 60);
    // Now the other way round, to show that the link works from either box.
    form.Scb4Color->horizontalScrollBar()->setValue(30);
    EXPECT_EQ(form.ScbRGB->horizontalScrollBar()->value(), 30);
}
