// The form facade's result views on the run engine's result tables and its openers of the solder,
// wave-solder, chip and bridge previews, with a stand-in test-result window and scripted forms.

#include "editor/FormPublicFunc.h"
#include "editor/ResultViews.h"
#include "tests/machine/devices/SimMachineFixture.h"
#include "tests/support/RandomPicture.h"

#include "foundation/ImageHelpers.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/ViewDialogs.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsNgYJ.h"
#include "foundation/store/dsSnPara.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsYJNG.h"
#include "machine/ThreadManage.h"
#include "vision/Bitmap24.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// A scroll box that, like a real one, never scrolls before its origin.
class FakeBox : public IScrollBox
{
public:
    QPoint ScrollPosition() const override { return m_position; }
    void SetScrollPosition(QPoint p) override { m_position = QPoint(std::max(0, p.x()), std::max(0, p.y())); }

private:
    QPoint m_position;
};

// The test-result window as the facade reaches it: the choice buttons, the NG kind list, the auto
// move box, the three pictures in their boxes and the NG-order table.
class ResultWindow : public QWidget, public ITestResultView
{
public:
    ResultWindow()
    {
        for (const char *name : {"AllData", "OKData", "NGData"})
            (new QRadioButton(this))->setObjectName(QString::fromLatin1(name));
        kinds = new QComboBox(this);
        kinds->setObjectName(QStringLiteral("ComboBox1"));
        kinds->addItems({"ALL NG", "SILK NG", "OTHER NG", "SHORT NG"});
        autoMove = new QCheckBox(this);
        autoMove->setObjectName(QStringLiteral("MoveToCheck"));
        order.CreateTable();
    }
    void Choose(const char *name) { findChild<QRadioButton *>(QString::fromLatin1(name))->setChecked(true); }

    void SetPicture(ResultPicture which, const Bitmap24 &picture) override { pictures[which] = picture; }
    IScrollBox &Box(ResultPicture which) override { return boxes[which]; }
    QSize BoxSize(ResultPicture) const override { return QSize(100, 80); }
    void RepaintPictures() override { ++repaints; }
    TdsNgYJ &NgOrderTable() override { return order; }

    QComboBox *kinds;
    QCheckBox *autoMove;
    std::map<ResultPicture, Bitmap24> pictures;
    std::map<ResultPicture, FakeBox> boxes;
    TdsNgYJ order;
    int repaints = 0;
};

// Records what the facade asks of the field view's frames.
class RecordingHost : public IStandardHelperHost
{
public:
    void ShowCompFramesInView(bool askForMark) override
    {
        calls.push_back(askForMark ? "frames(ask)" : "frames");
    }
    void FocusFramesOfComps(const std::vector<int> &ids) override
    {
        for (int id : ids)
            calls.push_back("focus " + std::to_string(id));
    }
    std::vector<std::string> calls;
};

Bitmap24 Uniform(int w, int h, uint8_t b, uint8_t g, uint8_t r)
{
    Bitmap24 p(w, h);
    p.View().setTo(cv::Scalar(b, g, r));
    return p;
}

bool IsRed(const Bitmap24 &p, QPoint at)
{
    const uint8_t *px = p.Pixel(at.x(), at.y());
    return px[0] == 0 && px[1] == 0 && px[2] == 255;
}

// The window a run reports, as its record code writes it.
struct WindowRow
{
    int yjid = 7, yjidd = 70;
    int width = 30, height = 20, angle = 0;
    double xmm = 51, ymm = 40.5, dx0 = 0, dy0 = 0;
    QString ngType = QStringLiteral("SHORT NG");
    Bitmap24 standard = Uniform(30, 20, 10, 20, 30);
    Bitmap24 test = Uniform(30, 20, 200, 200, 200);
};

void AddWindow(TdsFrameNG &table, const WindowRow &w)
{
    table.Append();
    table.SetIds(w.yjid, w.yjidd);
    table.SetWindow(QStringLiteral("R1"), QStringLiteral("R0603"), w.width, w.height, w.angle, w.xmm, w.ymm);
    table.SetDeviation(0, 0, 0, 0);
    table.SetNGResult(w.ngType);
    table.SetDeviation0(w.dx0, w.dy0, 0, 0, w.ngType);
    table.SetImages(w.standard, w.test);
    table.Post();
}

void AddComponent(TdsYJNG &table, int yjid, int txjd, double xmm, double ymm, double mmvsp1,
                  const Bitmap24 &base)
{
    table.Append();
    table.SetComponent(yjid, 1, txjd, QStringLiteral("R1"), QStringLiteral("R0603"), QString());
    table.SetPosition(1, xmm, ymm);
    table.SetImages(base, QByteArray());
    table.SetMmvsp1(mmvsp1);
    table.Post();
}

class ResultViewsTest : public SimMachineTest
{
protected:
    void SetUp() override
    {
        SimMachineTest::SetUp();
        engine = std::make_unique<tThreadManage>(0);
        gThreadManage = engine.get();
        facade.SetForm(FacadeForm::TestResult, &window);
        SetStandardHelperHost(&host);
    }
    void TearDown() override
    {
        SetStandardHelperHost(nullptr);
        gThreadManage = nullptr;
        engine.reset();
        SimMachineTest::TearDown();
    }
    TdsFrameNG &Frames() { return engine->FrameNG(); }
    TdsYJNG &Components() { return engine->YJNG(); }

    std::unique_ptr<tThreadManage> engine;
    ResultWindow window;
    RecordingHost host;
    TFormPublicFunc facade;
};

// Without result rows the three pictures are emptied and their boxes are back at the origin.
TEST_F(ResultViewsTest, NoRowsLeaveThePicturesEmpty)
{
    for (ResultPicture which : {ResultPicture::Standard, ResultPicture::Test, ResultPicture::Component}) {
        window.pictures[which] = Uniform(5, 5, 1, 2, 3);
        window.boxes[which].SetScrollPosition(QPoint(12, 34));
    }
    facade.ShowResultImages(1);
    for (ResultPicture which : {ResultPicture::Standard, ResultPicture::Test, ResultPicture::Component}) {
        EXPECT_TRUE(window.pictures[which].IsEmpty());
        EXPECT_EQ(window.boxes[which].ScrollPosition(), QPoint(0, 0));
    }
    EXPECT_EQ(window.repaints, 0);
}

// A window of NG type "RGLUE NG" gets a test picture twice as high whose lower half is the window
// cut out of the component picture; other NG types keep the test picture as it is.
TEST_F(ResultViewsTest, RedGlueWindowShowsTheCutBelow)
{
    std::mt19937 rng(5);
    AddComponent(Components(), 7, 0, 50, 40, 10, RandomPicture(rng, 200, 160));
    Bitmap24 base, unused;
    Components().GetImages(base, unused);
    for (const char *type : {"RGLUE NG", "SHORT NG"}) {
        SCOPED_TRACE(type);
        Frames().EmptyTable();
        WindowRow w;
        w.ngType = QString::fromLatin1(type);
        AddWindow(Frames(), w);
        Bitmap24 standard, test;
        Frames().GetImages(standard, test);
        facade.ShowResultImages(1);
        const Bitmap24 &shown = window.pictures[ResultPicture::Test];
        if (w.ngType != QLatin1String(kRedGlueNg)) {
            EXPECT_EQ(shown, test);
            continue;
        }
        ASSERT_EQ(shown.Width(), 30);
        ASSERT_EQ(shown.Height(), 40);
        // The window's centre is at (110, 75): offset (-1 mm, -0.5 mm) at 10 px/mm.
        Bitmap24 cut;
        ImageHelpers::CropBitmap(base, 95, 65, 30, 20, cut);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                ASSERT_EQ(std::memcmp(shown.Pixel(x, y), test.Pixel(x, y), 3), 0);
                ASSERT_EQ(std::memcmp(shown.Pixel(x, 20 + y), cut.Pixel(x, y), 3), 0) << x << "," << y;
            }
    }
}

// A component picture turned by TXJD 90 turns the window's outline with it (30 x 20 becomes 20 x
// 30 around the turned offset) and scrolls the box so that the outline's centre is in its middle.
TEST_F(ResultViewsTest, TurnedComponentTurnsTheOutlineAndScrollsToIt)
{
    AddComponent(Components(), 7, 90, 50, 40, 10, Uniform(200, 160, 128, 128, 128));
    AddWindow(Frames(), WindowRow{});
    facade.ShowResultImages(1);
    const Bitmap24 &picture = window.pictures[ResultPicture::Component];
    ASSERT_EQ(picture.Width(), 200);
    // Offset (-10, -5) px turned by -90 degrees is (-5, 10): centre (105, 90).
    for (QPoint corner : {QPoint(95, 75), QPoint(115, 75), QPoint(95, 105), QPoint(115, 105)})
        EXPECT_TRUE(IsRed(picture, corner)) << corner.x() << "," << corner.y();
    // The edges run along the turned rectangle, not the upright one.
    EXPECT_TRUE(IsRed(picture, QPoint(95, 90)));
    EXPECT_FALSE(IsRed(picture, QPoint(90, 80)));
    EXPECT_FALSE(IsRed(picture, QPoint(105, 90)));
    // Box 100 x 80 less 20 of scroll bars: (105 - 40, 90 - 30).
    EXPECT_EQ(window.boxes[ResultPicture::Component].ScrollPosition(), QPoint(65, 60));
    EXPECT_EQ(window.repaints, 1);
}

// FillNgComponentOrder copies at most count rows of the side, highest NG count first, and leaves
// the count table unfiltered on its YJID index.
TEST_F(ResultViewsTest, NgComponentOrderHighestFirst)
{
    TdsNgYJ counts;
    counts.CreateTable();
    const struct
    {
        const char *side;
        int yjid;
        int ngs;
    } rows[] = {{"T", 1, 2}, {"T", 2, 5}, {"B", 3, 9}, {"T", 4, 1}};
    for (const auto &r : rows)
        for (int i = 0; i < r.ngs; ++i)
            counts.CountNg(QString::fromLatin1(r.side), "L", "C", "I", r.yjid);
    TdsNgYJ *saved = gdsNgYJ;
    gdsNgYJ = &counts;
    const struct
    {
        const char *side;
        int count;
        std::vector<int> expected;
    } cases[] = {{"T", 5, {2, 1, 4}}, {"T", 2, {2, 1}}, {"T", 0, {}}, {"B", 5, {3}}, {"X", 5, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.side).arg(c.count).toStdString());
        facade.FillNgComponentOrder(QString::fromLatin1(c.side), c.count);
        std::vector<int> ids;
        for (window.order.First(); !window.order.Eof(); window.order.Next())
            ids.push_back(window.order.GetFieldValue(QStringLiteral("YJID")).toInt());
        EXPECT_EQ(ids, c.expected);
        EXPECT_EQ(counts.RecordCount(), 4);
        EXPECT_TRUE(counts.GetFilter().isEmpty());
    }
    gdsNgYJ = saved;
}

// The choice buttons filter the run's window results; NG Data also puts the kind list on "ALL NG".
TEST_F(ResultViewsTest, FilterChoices)
{
    for (const char *type : {"OK", "SHORT NG", "BODY NG"}) {
        WindowRow w;
        w.ngType = QString::fromLatin1(type);
        AddWindow(Frames(), w);
    }
    const struct
    {
        const char *button;
        const char *filter;
        int rows;
        int kindIndex;
    } cases[] = {{"AllData", "", 3, 2}, {"OKData", "NgType='OK'", 1, 2}, {"NGData", "NgType<>'OK'", 2, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        window.kinds->setCurrentIndex(2);
        window.Choose(c.button);
        facade.FilterTestResults();
        EXPECT_EQ(Frames().GetFilter(), QString::fromLatin1(c.filter));
        EXPECT_EQ(Frames().RecordCount(), c.rows);
        EXPECT_EQ(window.kinds->currentIndex(), c.kindIndex);
    }
}

// A drag scrolls the box of the picture it started on; moving over another picture (its Tag 0)
// scrolls nothing, and after the button is released the first picture no longer scrolls either.
TEST_F(ResultViewsTest, DragScrollOnlyFromThePictureItStartedOn)
{
    QLabel standardPicture, testPicture;
    FakeBox standardBox, testBox;
    standardBox.SetScrollPosition(QPoint(5, 5));
    testBox.SetScrollPosition(QPoint(5, 5));
    facade.BeginDragScroll(standardBox, standardPicture, 10, 20);
    EXPECT_EQ(standardPicture.property("Tag").toInt(), 1);
    facade.DragScroll(testPicture, 40, 50, testBox);
    EXPECT_EQ(testBox.ScrollPosition(), QPoint(5, 5));
    // x + 2 x position - start: 18 + 10 - 15 and 31 + 10 - 25.
    facade.DragScroll(standardPicture, 18, 31, standardBox);
    EXPECT_EQ(standardBox.ScrollPosition(), QPoint(13, 16));
    facade.SyncScrollBoxes(standardBox, testBox);
    EXPECT_EQ(testBox.ScrollPosition(), QPoint(13, 16));
    facade.EndDragScroll(standardPicture);
    facade.DragScroll(standardPicture, 60, 60, standardBox);
    EXPECT_EQ(standardBox.ScrollPosition(), QPoint(13, 16));
}

// Auto Move: the stage goes to the window, a second call while it moves is ignored, and then the
// field view's frames are rebuilt and the component's frames focused (only with CkbViewFrame).
TEST_F(ResultViewsTest, MoveToComponentIgnoresASecondCallWhileMoving)
{
    auto card = Card();
    gMotion = card.get();
    QWidget fieldView;
    auto *viewFrames = new QCheckBox(&fieldView);
    viewFrames->setObjectName(QStringLiteral("CkbViewFrame"));
    facade.SetForm(FacadeForm::FieldView, &fieldView);
    std::vector<QString> reached;
    card->SetOnPositionChanged([&](double x, double y) {
        reached.push_back(QString("%1,%2").arg(x).arg(y));
        EXPECT_TRUE(facade.MoveBusy());
        facade.MoveToComponent(99, 10, -10);
    });
    for (bool framesShown : {true, false}) {
        SCOPED_TRACE(framesShown);
        reached.clear();
        host.calls.clear();
        viewFrames->setChecked(framesShown);
        facade.MoveToComponent(7, 51, -40.5);
        EXPECT_EQ(reached, std::vector<QString>{"51,-40.5"});
        EXPECT_FALSE(facade.MoveBusy());
        const std::vector<std::string> expected =
            framesShown ? std::vector<std::string>{"frames", "focus 7"} : std::vector<std::string>{};
        EXPECT_EQ(host.calls, expected);
    }
    // From the result view with Auto Move checked.
    AddComponent(Components(), 7, 0, 50, 40, 10, Uniform(200, 160, 128, 128, 128));
    WindowRow w;
    w.xmm = 60;
    w.ymm = -45;
    AddWindow(Frames(), w);
    reached.clear();
    window.autoMove->setChecked(true);
    facade.ShowResultImages(1);
    EXPECT_EQ(reached, std::vector<QString>{"60,-45"});
    card->SetOnPositionChanged({});
    gMotion = nullptr;
}

// Scripted preview forms: each records what it was given and answers OK or Cancel with values.
class ScriptedForms : public IParamViewFactory
{
public:
    template <typename Values> class Form : public IParamView<Values>
    {
    public:
        Form(bool ok, Values values) : m_ok(ok), m_values(std::move(values)) {}
        bool ShowModal() override { return m_ok; }
        Values Result() const override { return m_values; }

    private:
        bool m_ok;
        Values m_values;
    };

    std::unique_ptr<IParamView<ShortViewValues>> CreateShortView(const ShortViewSetup &) override
    {
        return nullptr;
    }
    std::unique_ptr<IParamView<HoleViewValues>> CreateHoleView(const HoleViewSetup &) override
    {
        return nullptr;
    }
    std::unique_ptr<IParamView<RedGlueViewValues>> CreateRedGlueView(const RedGlueViewSetup &) override
    {
        return nullptr;
    }
    std::unique_ptr<IParamView<CuImpurityViewValues>>
    CreateCuImpurityView(const CuImpurityViewSetup &) override
    {
        return nullptr;
    }
    std::unique_ptr<IParamView<SolderSampleValues>>
    CreateSolderSampleView(const SolderSampleSetup &s) override
    {
        sample = s;
        return std::make_unique<Form<SolderSampleValues>>(ok, sampleAnswer);
    }
    std::unique_ptr<IParamView<SolderBinaryValues>>
    CreateSolderBinaryView(const SolderBinarySetup &s) override
    {
        binary = s;
        ++binaryShown;
        return std::make_unique<Form<SolderBinaryValues>>(ok, SolderBinaryValues{});
    }
    std::unique_ptr<IParamView<WaveSolderValues>> CreateWaveSolderView(const WaveSolderSetup &s) override
    {
        wave = s;
        return std::make_unique<Form<WaveSolderValues>>(ok, waveAnswer);
    }
    std::unique_ptr<IParamView<ChipSolderValues>> CreateChipSolderView(const ChipSolderSetup &s) override
    {
        chip = s;
        return std::make_unique<Form<ChipSolderValues>>(ok, chipAnswer);
    }
    std::unique_ptr<IParamView<Short2Values>> CreateShort2View(const Short2Setup &s) override
    {
        short2 = s;
        ++short2Shown;
        return std::make_unique<Form<Short2Values>>(ok, short2Answer);
    }

    bool ok = true;
    SolderSampleValues sampleAnswer;
    WaveSolderValues waveAnswer;
    ChipSolderValues chipAnswer;
    Short2Values short2Answer;
    SolderSampleSetup sample;
    SolderBinarySetup binary;
    WaveSolderSetup wave;
    ChipSolderSetup chip;
    Short2Setup short2;
    int binaryShown = 0;
    int short2Shown = 0;
};

class PreviewsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetParamViewFactory(&forms); }
    void TearDown() override { SetParamViewFactory(nullptr); }
    ScriptedForms forms;
    TFormPublicFunc facade;
};

// Every preview copies the form's values back on OK and leaves the caller's values on Cancel.
TEST_F(PreviewsTest, ValuesBackOnlyOnOk)
{
    const Bitmap24 picture = Uniform(8, 6, 1, 2, 3), second = Uniform(4, 4, 9, 9, 9);
    forms.sampleAnswer = {3, 1.25, Uniform(8, 6, 255, 255, 255)};
    forms.waveAnswer = {true, true, false, 81, 250, 3, 11, 60, 12, 71, 61};
    forms.chipAnswer = {0.3, 70, 11, 72, 62};
    forms.short2Answer = {44, 2.6};
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        forms.ok = ok;

        Bitmap24 sample = Uniform(2, 2, 0, 0, 0);
        double area = 9;
        int snId = 9;
        facade.ConfirmSolderSample(picture, sample, area, snId);
        EXPECT_EQ(forms.sample.picture, picture);
        EXPECT_EQ(snId, ok ? 3 : 0);
        EXPECT_EQ(area, ok ? 1.25 : 0);
        EXPECT_EQ(sample, ok ? forms.sampleAnswer.picture : Bitmap24());

        WaveSolderValues wave{false, false, true, 80, 255, 2, 10, 85, 10, 70, 60};
        const WaveSolderValues waveBefore = wave;
        EXPECT_EQ(facade.EditWaveSolderParams(picture, second, wave.directionFree, wave.fill, wave.automatic,
                                              true, wave.OverflowLen, wave.RectArea, wave.GRfc, wave.GRjz,
                                              wave.BGfc, wave.BGjz, wave.TyFz, wave.ShortFz),
                  ok);
        EXPECT_EQ(forms.wave.values, waveBefore);
        EXPECT_TRUE(forms.wave.polarity);
        EXPECT_EQ(forms.wave.pictures[1], second);
        EXPECT_EQ(wave, ok ? forms.waveAnswer : waveBefore);

        ChipSolderValues chip{0.25, 80, 10, 70, 60};
        const ChipSolderValues chipBefore = chip;
        EXPECT_EQ(facade.EditChipSolderParams(picture, second, chip.areaTolerance, chip.splitLine,
                                              chip.grayDifference, chip.grayThreshold, chip.threshold),
                  ok);
        EXPECT_EQ(forms.chip.values, chipBefore);
        EXPECT_EQ(chip, ok ? forms.chipAnswer : chipBefore);

        int thresholdAdd = 30;
        Short2Setup setup;
        setup.picture = picture;
        EXPECT_EQ(facade.EditShort2Params(setup, thresholdAdd), ok ? 3 : 0);
        EXPECT_EQ(forms.short2.thresholdAdd, 30);
        EXPECT_EQ(thresholdAdd, ok ? 44 : 30);
    }
}

// Without the preview forms nothing is shown and every value stays as it was.
TEST_F(PreviewsTest, NoFormsChangeNothing)
{
    SetParamViewFactory(nullptr);
    double tolerance = 0.25;
    int a = 1, b = 2, c = 3, d = 4;
    EXPECT_FALSE(facade.EditChipSolderParams(Bitmap24(), Bitmap24(), tolerance, a, b, c, d));
    EXPECT_EQ(tolerance, 0.25);
    EXPECT_EQ(a + b + c + d, 10);
    int thresholdAdd = 30;
    EXPECT_EQ(facade.EditShort2Params(Short2Setup{}, thresholdAdd), 0);
    EXPECT_EQ(thresholdAdd, 30);
}

// The binary view measures with the SnPara row of the id, and with the first row for an id no row
// has; the second value shown is the other area of the measurement.
TEST_F(PreviewsTest, SolderBinaryFallsBackToTheFirstSample)
{
    TdsSnPara samples;
    samples.CreateTable();
    const struct
    {
        int id;
        double lo, hi;
    } rows[] = {{4, 0, 255}, {6, 300, 400}};
    for (const auto &r : rows) {
        samples.Append();
        samples.SetSnID(r.id);
        samples.SetColorRange(r.lo, r.hi, r.lo, r.hi, r.lo, r.hi);
        samples.Post();
    }
    TdsSnPara *savedSamples = gdsSnPara;
    const double savedPpm = gPixelsPerMm;
    gdsSnPara = &samples;
    gPixelsPerMm = 10;
    std::mt19937 rng(3);
    const Bitmap24 picture = RandomPicture(rng, 40, 30);

    Bitmap24 first, second;
    double firstArea = 0, firstOther = 0, secondArea = 0, secondOther = 0;
    TFormPublicFunc::ComputeSolderBinary(picture, &samples, 4, first, firstArea, firstOther);
    TFormPublicFunc::ComputeSolderBinary(picture, &samples, 6, second, secondArea, secondOther);
    ASSERT_GT(firstArea, 0);
    EXPECT_EQ(secondArea, 0);
    EXPECT_GT(secondOther, firstOther);

    const struct
    {
        int id;
        const Bitmap24 &picture;
        double area, other;
    } cases[] = {{4, first, firstArea, firstOther},
                 {6, second, secondArea, secondOther},
                 {77, first, firstArea, firstOther}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        facade.ShowSolderBinary(picture, c.id);
        EXPECT_EQ(forms.binary.picture, c.picture);
        EXPECT_DOUBLE_EQ(forms.binary.area, c.area);
        EXPECT_DOUBLE_EQ(forms.binary.otherArea, c.other);
    }
    EXPECT_EQ(forms.binaryShown, 3);

    // Errors and missing samples give an empty picture and zero areas.
    Bitmap24 none = first;
    double area = 1, other = 1;
    TFormPublicFunc::ComputeSolderBinary(picture, nullptr, 4, none, area, other);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(area + other, 0);
    gdsSnPara = savedSamples;
    gPixelsPerMm = savedPpm;
}

// The bridge view of a component window: rectangles of the CAF and CREST windows around the
// reference window (W x H swapped at 90 degrees), BACKIMG pictures as backgrounds, and the window
// table back on its row and filter on every way out.
class Short2Test : public PreviewsTest
{
protected:
    void SetUp() override
    {
        PreviewsTest::SetUp();
        savedD = gdsStandardD;
        savedImg = gdsStandardImg;
        gdsStandardD = &standardD;
        gdsStandardImg = &standardImg;
        standardD.CreateTable();
        standardImg.CreateTable();
        windows.CreateTable();
        // Standard 5: reference window 1 at (100, 50); window 2 turned 90 at (130, 40); window 3 the
        // background; window 4 a kind that adds nothing.
        const struct
        {
            int idd, imgId, left, top, angle;
            const char *kind;
            int w, h;
        } rows[] = {{1, 11, 100, 50, 0, "CAF", 20, 10},
                    {2, 12, 130, 40, 90, "CREST", 20, 10},
                    {3, 13, 0, 0, 0, "BACKIMG", 8, 8},
                    {4, 14, 10, 10, 0, "OCV", 5, 5}};
        for (const auto &r : rows) {
            standardD.Append();
            standardD.SetStandardIdIdd(5, r.idd);
            standardD.SetImgPlacement(r.imgId, r.left, r.top, r.angle);
            standardD.Post();
            standardImg.Append();
            standardImg.SetImgIdStandardId(r.imgId, 5);
            standardImg.SetFieldValue(QStringLiteral("InspectKind"), QString::fromLatin1(r.kind));
            standardImg.SetWidth1Height1(r.w, r.h);
            if (QLatin1String(r.kind) == QLatin1String("BACKIMG"))
                standardImg.SetImgBlob(background);
            standardImg.Post();
            windows.Append();
            windows.SetYjidYjidd(7, 700 + r.idd);
            windows.SetStandardIDD(r.idd);
            windows.Post();
        }
        // Another component's window, to see the filter.
        windows.Append();
        windows.SetYjidYjidd(8, 801);
        windows.SetStandardIDD(1);
        windows.Post();
    }
    void TearDown() override
    {
        gdsStandardD = savedD;
        gdsStandardImg = savedImg;
        PreviewsTest::TearDown();
    }

    TdsStandardD standardD;
    TdsStandardImg standardImg;
    TdsNcCompD windows;
    TdsStandardD *savedD = nullptr;
    TdsStandardImg *savedImg = nullptr;
    const Bitmap24 background = Uniform(8, 8, 40, 50, 60);
};

TEST_F(Short2Test, RectanglesBackgroundsAndTheTableRestored)
{
    forms.short2Answer = {45, 1.4};
    const struct
    {
        int windowId;
        int standardId;
        bool shown;
    } cases[] = {{701, 5, true}, {799, 5, false}, {701, 6, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.windowId * 10 + c.standardId);
        forms.short2Shown = 0;
        windows.SetFilter(QStringLiteral("YJIDD<>702"));
        windows.Locate(QStringLiteral("YJIDD"), 801);
        int thresholdAdd = 30;
        const int result = facade.OpenShort2View(windows, Uniform(50, 40, 1, 1, 1), c.standardId, 2,
                                                 thresholdAdd, c.windowId, 7);
        EXPECT_EQ(windows.GetFilter(), QStringLiteral("YJIDD<>702"));
        EXPECT_EQ(windows.GetFieldValue(QStringLiteral("YJIDD")).toInt(), 801);
        EXPECT_EQ(windows.RecordCount(), 4);
        EXPECT_EQ(forms.short2Shown, c.shown ? 1 : 0);
        EXPECT_EQ(result, c.shown ? 1 : 0);
        EXPECT_EQ(thresholdAdd, c.shown ? 45 : 30);
    }
    ASSERT_EQ(forms.short2.pins.size(), 2u);
    // Centres relative to the reference window's position (100, 50).
    EXPECT_EQ(forms.short2.pins[0], QRectF(10, 5, 20, 10));
    EXPECT_EQ(forms.short2.pins[1], QRectF(35, 0, 10, 20));
    ASSERT_EQ(forms.short2.backgrounds.size(), 1u);
    EXPECT_EQ(forms.short2.backgrounds[0], background);
    EXPECT_EQ(forms.short2.resultPicture, background);
    EXPECT_EQ(forms.short2.allowed, 2);
    EXPECT_EQ(forms.short2.thresholdAdd, 30);
}

} // namespace
