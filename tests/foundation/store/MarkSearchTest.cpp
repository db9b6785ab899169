// Fiducial marks and side flags searched on the simulated machine: the table moves to the taught
// position, the camera grabs the board, the fiducial is found and the mark's transform fitted; stop
// requests go through the pause dialog; the lights are off after every search, found or not.
#include "foundation/store/MarkSearch.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsStdBitmap.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "vision/PictureCodecs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using sidefixture::SideProgram;

namespace {

constexpr double kPpm = 50;
// Machine position of the board's (0, 0); the sides use it as their origin, so positions of
// coordinate mode 2 are board mm.
constexpr double kOffsetX = 20;
constexpr double kOffsetY = -120;
// Bright discs on the board, board mm.
const std::pair<double, double> kDiscs[] = {{10, 10}, {70, 50}, {40, 30}};
constexpr int kDiscRadiusPx = 30;
constexpr int kTemplateSize = 100;

// A manual clock whose sleeps also give the frame thread a moment of real time.
class YieldingClock : public ManualClock
{
public:
    using ManualClock::ManualClock;
    void SleepMs(int ms) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Advance(ms);
    }
};

// The simulated card, recording its moves and lights, with a few faults on request.
class TestCard : public tSimMotion
{
public:
    bool MoveXY(uint8_t mode, int32_t speedDivisor, double x, double y, bool showLimitMessage) override
    {
        moves.emplace_back(x, y);
        if (refuseMove)
            return false;
        return tSimMotion::MoveXY(mode, speedDivisor, x, y, showLimitMessage);
    }
    bool AxisMoving(uint16_t axis, uint8_t &reason) override
    {
        if (movingForever) {
            reason = kStopNormal;
            return true;
        }
        if (movingRounds > 0) {
            --movingRounds;
            reason = kStopMoving;
            return true;
        }
        return tSimMotion::AxisMoving(axis, reason);
    }
    void LightsOn() override
    {
        ++lightsOn;
        lit = true;
        tSimMotion::LightsOn();
    }
    void LightsOff() override
    {
        ++lightsOff;
        lit = false;
        tSimMotion::LightsOff();
    }
    void StopXY() override
    {
        ++stops;
        tSimMotion::StopXY();
    }
    void RequestStop() { m_stopRequest = true; }

    std::vector<std::pair<double, double>> moves;
    bool refuseMove = false;
    bool movingForever = false;
    int movingRounds = 0;
    int lightsOn = 0;
    int lightsOff = 0;
    int stops = 0;
    bool lit = false;
};

BoardPicture DiscBoard()
{
    BoardPicture board;
    board.pixelsPerMm = kPpm;
    board.image = cv::Mat(60 * 50, 80 * 50, CV_8UC3, cv::Scalar(40, 40, 40));
    for (const auto &[x, y] : kDiscs) {
        double px = 0, py = 0;
        board.BoardToPixel(x, y, px, py);
        cv::circle(board.image, cv::Point(static_cast<int>(px), static_cast<int>(py)), kDiscRadiusPx,
                   cv::Scalar(230, 230, 230), cv::FILLED);
    }
    return board;
}

// The taught picture of a disc, or of a hollow square that matches no disc.
Bitmap24 Template(bool disc)
{
    cv::Mat picture(kTemplateSize, kTemplateSize, CV_8UC3, cv::Scalar(40, 40, 40));
    const int c = kTemplateSize / 2;
    if (disc)
        cv::circle(picture, cv::Point(c, c), kDiscRadiusPx, cv::Scalar(230, 230, 230), cv::FILLED);
    else
        cv::rectangle(picture, cv::Rect(c - 35, c - 35, 70, 70), cv::Scalar(230, 230, 230), 8);
    return Bitmap24(picture);
}

TMarkPoint Fiducial(double x, double y, bool disc = true)
{
    TMarkPoint point;
    point.Img = Template(disc);
    point.mx = x;
    point.my = y;
    point.MxaNew = 100;
    point.MarkSSFWmm = 2;
    point.Dmp = 10;
    point.mmvsp1 = kPpm;
    return point;
}

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

class MarkSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimMachine = SimMachineSettings();
        gSimMachine.instantMoves = true;
        gSimMachine.cameraWidth = 640;
        gSimMachine.cameraHeight = 480;
        gCameraWidth = 640;
        gCameraHeight = 480;
        TheSimWorld().Reset();
        gPixelsPerMm = kPpm;
        card = std::make_unique<TestCard>();
        card->SetupAxes(0, 1, 2);
        card->SetBoardOffset(kOffsetX, kOffsetY);
        gMotion = card.get();
        camera = std::make_unique<tSimCamera>();
        ASSERT_TRUE(camera->Open(false));
        gCamera = camera.get();
        TheSimWorld().SetBoardPicture(DiscBoard());
        TheSimWorld().SetBoardOffset(kOffsetX, kOffsetY);
        bindings.PauseDialog = [this] {
            ++pauses;
            return resume;
        };
        bindings.ShowMarkResult = [this](const MarkResultView &view) { results.push_back(view); };
        bindings.ShowInFieldView = [this](const Bitmap24 &) { ++shown; };
        SetMarkSearchBindings(bindings);
    }
    void TearDown() override
    {
        SetMarkSearchBindings({});
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gMotion = nullptr;
        gCamera = nullptr;
        camera.reset();
        card.reset();
        gSimMachine = SimMachineSettings();
    }
    // Moves the board in the machine, as a board that lies a little off its taught place.
    static void ShiftBoard(double dx, double dy)
    {
        TheSimWorld().SetBoardOffset(kOffsetX + dx, kOffsetY + dy);
    }
    void Bind() { SetMarkSearchBindings(bindings); }

    YieldingClock clock{5000};
    ScopedClock scopedClock{clock};
    ScriptedDialogs dialogs;
    std::unique_ptr<TestCard> card;
    std::unique_ptr<tSimCamera> camera;
    MarkSearchBindings bindings;
    std::vector<MarkResultView> results;
    int pauses = 0;
    bool resume = true;
    int shown = 0;
};

TMarkData Mark(double x0, double y0, double w, double h)
{
    TMarkData mark;
    mark.MarkID = 0;
    mark.zbx0 = x0;
    mark.zby0 = y0;
    mark.zbx1 = w;
    mark.zby1 = h;
    return mark;
}

} // namespace

// A fiducial off its taught place by (0.4, -0.3) mm is found there; the lights are off afterwards.
TEST_F(MarkSearchTest, FindsShiftedFiducial)
{
    ShiftBoard(0.4, -0.3);
    TMarkPoint point = Fiducial(10, 10);
    point.PictureSlot = 1;
    EXPECT_TRUE(SearchMarkPoint({}, point, false));
    EXPECT_NEAR(point.FoundX, 10.4, 0.03);
    EXPECT_NEAR(point.FoundY, 9.7, 0.03);
    EXPECT_LE(point.Difference, point.Dmp);
    EXPECT_EQ(point.WorkImg.Width(), kTemplateSize);
    EXPECT_EQ(card->moves.size(), 1u);
    EXPECT_FALSE(card->lit);
    EXPECT_GE(card->lightsOn, 1);
    EXPECT_TRUE(results.empty());
}

// A mark without templates is found at once with the identity; one fiducial gives a translation;
// two give the full transform, which maps every board point to where the shifted board has it.
TEST_F(MarkSearchTest, TransformByFiducialCount)
{
    ShiftBoard(0.5, 0.25);
    const struct
    {
        bool first, second;
        bool moves;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << c.second);
        card->moves.clear();
        TMarkData mark = Mark(0, 0, 80, 60);
        if (c.first)
            mark.Mark1 = Fiducial(10, 10);
        if (c.second)
            mark.Mark2 = Fiducial(70, 50);
        ASSERT_TRUE(LocateMark({}, mark));
        EXPECT_TRUE(mark.Found);
        const double dx = c.first ? 0.5 : 0, dy = c.first ? 0.25 : 0;
        for (const auto &[x, y] : {std::pair{0.0, 0.0}, std::pair{40.0, 30.0}, std::pair{80.0, 60.0}}) {
            double mx = 0, my = 0;
            mark.Transform.BoardToMachine(x, y, mx, my);
            EXPECT_NEAR(mx, x + dx, 0.05);
            EXPECT_NEAR(my, y + dy, 0.05);
        }
        if (!c.second && c.first) {
            // A translation: no rotation, no scale.
            EXPECT_DOUBLE_EQ(mark.Transform.Fwd[0], 1);
            EXPECT_DOUBLE_EQ(mark.Transform.Fwd[1], 0);
            EXPECT_DOUBLE_EQ(mark.Transform.Fwd[4], 1);
        }
        EXPECT_EQ(card->moves.empty(), !c.moves);
        if (c.second) {
            // Fiducial 2 first.
            ASSERT_EQ(card->moves.size(), 2u);
            EXPECT_EQ(card->moves[0], (std::pair<double, double>{70, 50}));
            EXPECT_EQ(mark.Mark2.PictureSlot, 1);
            EXPECT_EQ(mark.Mark1.PictureSlot, 2);
        }
        EXPECT_FALSE(card->lit);
        // A found mark is not searched again.
        card->moves.clear();
        EXPECT_TRUE(LocateMark({}, mark));
        EXPECT_TRUE(card->moves.empty());
    }
}

// A mark whose one fiducial is not found stays not found, and the result window is shown when
// failures are to be shown: difference in red, both values as "0.00".
TEST_F(MarkSearchTest, FailedFiducialKeepsMarkNotFound)
{
    TMarkData mark = Mark(0, 0, 80, 60);
    mark.Mark1 = Fiducial(10, 10);
    mark.Mark2 = Fiducial(70, 50, false);
    MarkShowFlags show;
    show.onFailure = true;
    EXPECT_FALSE(LocateMark(show, mark));
    EXPECT_FALSE(mark.Found);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].captionId, QStringLiteral("S2417"));
    EXPECT_EQ(results[0].allowedText, QStringLiteral("10.00"));
    EXPECT_TRUE(results[0].differenceRed);
    EXPECT_TRUE(results[0].differenceText.contains(QLatin1Char('.')));
    EXPECT_FALSE(card->lit);
}

// A difference exactly equal to the allowed one counts as found.
TEST(MarkMatch, DifferenceEqualToAllowedIsFound)
{
    const struct
    {
        double difference, dmp;
        bool found;
    } cases[] = {{12.5, 12.5, true}, {12.51, 12.5, false}, {0, 0, true}, {3, 20, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.difference);
        TMarkPoint point;
        point.Difference = c.difference;
        point.Dmp = c.dmp;
        EXPECT_EQ(IsMarkMatchAccepted(point), c.found);
        EXPECT_EQ(MarkResultOf(point, true).differenceRed, !c.found);
        EXPECT_EQ(MarkResultOf(point, true).captionId, QStringLiteral("S2416"));
    }
}

// The template found exactly at the window's centre gives difference 0, which an allowed difference
// of 0 accepts, and the found position is the picture's position; a window no larger than nothing
// around the template is searched at its one place, and a smaller one not at all.
TEST(MarkMatch, FindInImageAtCentre)
{
    gPixelsPerMm = kPpm;
    TMarkPoint point = Fiducial(0, 0);
    point.Dmp = 0;
    Bitmap24 templ;
    PrepareMarkImage(point, templ);
    cv::Mat window(200, 240, CV_8UC3, cv::Scalar(40, 40, 40));
    templ.View().copyTo(window(cv::Rect(70, 50, kTemplateSize, kTemplateSize)));
    point.WorkImg = Bitmap24(window.clone());
    EXPECT_TRUE(FindMarkInImage(point, templ, 12.5, -3));
    EXPECT_DOUBLE_EQ(point.Difference, 0);
    EXPECT_DOUBLE_EQ(point.FoundX, 12.5);
    EXPECT_DOUBLE_EQ(point.FoundY, -3);
    EXPECT_EQ(point.WorkImg, templ);

    // Shifted 10 pixels right and 5 up: 0.2 mm right, 0.1 mm up.
    cv::Mat moved(200, 240, CV_8UC3, cv::Scalar(40, 40, 40));
    templ.View().copyTo(moved(cv::Rect(80, 45, kTemplateSize, kTemplateSize)));
    point.WorkImg = Bitmap24(moved);
    EXPECT_TRUE(FindMarkInImage(point, templ, 0, 0));
    EXPECT_NEAR(point.FoundX, 0.2, 1e-9);
    EXPECT_NEAR(point.FoundY, 0.1, 1e-9);

    point.WorkImg = templ;
    EXPECT_TRUE(FindMarkInImage(point, templ, 1, 1));
    point.WorkImg = Bitmap24(kTemplateSize - 1, kTemplateSize);
    EXPECT_FALSE(FindMarkInImage(point, templ, 1, 1));
    EXPECT_DOUBLE_EQ(point.Difference, 100);
}

// A mark lying a fraction of a pixel off the grid is found there to within a tenth of a pixel, and
// the matched picture is cut there.
TEST(MarkMatch, FindInImageBetweenPixels)
{
    gPixelsPerMm = kPpm;
    TMarkPoint point = Fiducial(0, 0);
    Bitmap24 templ;
    PrepareMarkImage(point, templ);
    cv::Mat soft;
    cv::GaussianBlur(templ.View(), soft, cv::Size(0, 0), 1.0);
    templ = Bitmap24(soft);
    const struct
    {
        double sx, sy;
    } cases[] = {{0.25, 0}, {0.5, -0.5}, {-0.75, 0.25}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << ", " << c.sy);
        cv::Mat window(200, 240, CV_8UC3, cv::Scalar(40, 40, 40));
        templ.View().copyTo(window(cv::Rect(70, 50, kTemplateSize, kTemplateSize)));
        cv::Mat moved;
        cv::warpAffine(window, moved, cv::Matx23d(1, 0, c.sx, 0, 1, c.sy), window.size(), cv::INTER_LINEAR,
                       cv::BORDER_REPLICATE);
        point.WorkImg = Bitmap24(moved);
        EXPECT_TRUE(FindMarkInImage(point, templ, 0, 0));
        EXPECT_NEAR(point.FoundX, c.sx / kPpm, 0.1 / kPpm);
        EXPECT_NEAR(point.FoundY, -c.sy / kPpm, 0.1 / kPpm);
        // Closer to the template than the nearest whole-pixel cut.
        const cv::Rect nearest(70 + static_cast<int>(std::nearbyint(c.sx)),
                               50 + static_cast<int>(std::nearbyint(c.sy)), kTemplateSize, kTemplateSize);
        EXPECT_LT(cv::norm(point.WorkImg.View(), templ.View(), cv::NORM_L2),
                  0.7 * cv::norm(moved(nearest), templ.View(), cv::NORM_L2));
    }
}

// A template taught at a finer resolution is brought to the current one; a coarser one stays.
TEST(MarkMatch, PrepareRescalesFinerTemplates)
{
    gPixelsPerMm = 50;
    const struct
    {
        double mmvsp1;
        int width;
    } cases[] = {{100, 50}, {50, 100}, {40, 100}, {0, 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mmvsp1);
        TMarkPoint point = Fiducial(0, 0);
        point.mmvsp1 = c.mmvsp1;
        Bitmap24 templ;
        PrepareMarkImage(point, templ);
        EXPECT_EQ(templ.Width(), c.width);
    }
}

// A stop request during the wait offers the pause dialog: continue starts the move again and the
// search goes on; end fails the search with X and Y stopped and the lights off.
TEST_F(MarkSearchTest, StopRequestContinueAndEnd)
{
    for (const bool cont : {true, false}) {
        SCOPED_TRACE(cont);
        resume = cont;
        pauses = 0;
        card->moves.clear();
        card->stops = 0;
        card->movingRounds = 4;
        int polls = 0;
        bindings.PollMachineIO = [&] {
            if (++polls == 1)
                card->RequestStop();
        };
        Bind();
        TMarkPoint point = Fiducial(10, 10);
        EXPECT_EQ(SearchMarkPoint({}, point, false), cont);
        EXPECT_EQ(pauses, 1);
        EXPECT_GE(card->stops, 1);
        EXPECT_EQ(card->moves.size(), cont ? 2u : 1u);
        EXPECT_FALSE(card->StopRequested() && cont);
        EXPECT_FALSE(card->lit);
        card->ClearStop();
    }
}

// Axes that gave their stop reason but keep reporting a move end the wait after one second.
TEST_F(MarkSearchTest, SettleTimerEndsTheWait)
{
    card->movingForever = true;
    const int64_t before = clock.NowMs();
    EXPECT_TRUE(MoveAndWaitForMark(10, 10));
    EXPECT_GE(clock.NowMs() - before, 1000);
    EXPECT_LT(clock.NowMs() - before, 1100);
}

// Every way a search can fail leaves the lights off.
TEST_F(MarkSearchTest, LightsOffOnEveryFailingPath)
{
    enum Fault { RefusedMove, StopEnded, DroppedFrame, ClosedCamera, NoMatch };
    for (const Fault fault : {RefusedMove, StopEnded, DroppedFrame, ClosedCamera, NoMatch}) {
        SCOPED_TRACE(static_cast<int>(fault));
        card->refuseMove = fault == RefusedMove;
        card->movingRounds = fault == StopEnded ? 3 : 0;
        resume = false;
        bindings.PollMachineIO = [&] {
            if (fault == StopEnded)
                card->RequestStop();
        };
        Bind();
        if (fault == DroppedFrame)
            TheSimWorld().DropNextFrames(1);
        if (fault == ClosedCamera)
            camera->Close();
        card->LightsOn();
        TMarkPoint point = Fiducial(10, 10, fault != NoMatch);
        EXPECT_FALSE(SearchMarkPoint({}, point, false));
        EXPECT_FALSE(card->lit);
        card->refuseMove = false;
        card->ClearStop();
        if (fault == ClosedCamera) {
            ASSERT_TRUE(camera->Open(false));
        }
        TheSimWorld().SetBoardPicture(DiscBoard());
        TheSimWorld().SetBoardOffset(kOffsetX, kOffsetY);
    }
}

// A recorded debugging run keeps the field as "Mark0.bmp" with its position; the replay finds the
// fiducial from that picture without the machine.
TEST_F(MarkSearchTest, OfflineDebugRecordAndReplay)
{
    TempFolder shared;
    QString recordedName;
    double recordedX = 0, recordedY = 0;
    bool replay = false;
    bindings.DebugFolder = [&] { return shared.path(); };
    bindings.RecordingDebugRun = [&] { return !replay; };
    bindings.ReplayingDebugRun = [&] { return replay; };
    bindings.AddDebugFieldPicture = [&](const QString &name, double x, double y) {
        recordedName = name;
        recordedX = x;
        recordedY = y;
    };
    bindings.StoredDebugPosition = [&](const QString &name, double &x, double &y) {
        if (name != recordedName)
            return false;
        x = recordedX;
        y = recordedY;
        return true;
    };
    Bind();
    ShiftBoard(-0.3, 0.2);
    TMarkPoint point = Fiducial(10, 10);
    point.PictureSlot = 1;
    ASSERT_TRUE(SearchMarkPoint({}, point, false));
    EXPECT_EQ(recordedName, QStringLiteral("Mark0.bmp"));
    EXPECT_TRUE(QFile::exists(shared.file(QStringLiteral("Mark0.bmp"))));
    EXPECT_NEAR(recordedX, 10, 1e-6);

    replay = true;
    gMotion = nullptr;
    gCamera = nullptr;
    TMarkPoint again = Fiducial(10, 10);
    again.PictureSlot = 1;
    ASSERT_TRUE(SearchMarkPoint({}, again, false));
    EXPECT_NEAR(again.FoundX, point.FoundX, 1e-9);
    EXPECT_NEAR(again.FoundY, point.FoundY, 1e-9);

    // A recording that is not there fails the search.
    again.PictureSlot = 2;
    EXPECT_FALSE(SearchMarkPoint({}, again, false));
}

namespace {
// Sides A, B, C on the board origin with their side flags at the three discs; only the listed sides
// have a disc as flag picture. Used: A in January, B in March, C in February.
void AddFlagSides(const SideProgram &p, const QString &passing)
{
    const struct
    {
        const char *name;
        double x, y;
        int month;
    } sides[] = {{"A", 10, 10, 1}, {"B", 70, 50, 3}, {"C", 40, 30, 2}};
    for (const auto &s : sides) {
        p.AddSide(QString::fromLatin1(s.name), kOffsetX, kOffsetY, 80, 60);
        TdsProgSide &t = *p.doc().ProgSide;
        const TMarkPoint flag = Fiducial(s.x, s.y, passing.contains(QLatin1String(s.name)));
        t.Edit();
        t.SetMarkParams(flag.mx, flag.my, flag.MarkSSFWmm, flag.Dmp, flag.MxaNew, flag.MxbNew, flag.MnaNew,
                        flag.MnbNew, false);
        t.SetImg(flag.Img);
        t.SetMmvsp1(kPpm);
        t.SetUseDateTime(EncodeDate(2026, s.month, 1));
        t.Post();
    }
    p.doc().ProgSide->Locate(QStringLiteral("SideName"), QStringLiteral("A"));
}

TDateTime UseDateTime(TSideDataManage &doc, const char *side)
{
    doc.ProgSide->Locate(QStringLiteral("SideName"), QString::fromLatin1(side));
    return doc.ProgSide->GetFieldValue(QStringLiteral("UseDateTime")).toDouble();
}
} // namespace

// Automatic side change tries the most recently used side first and stamps the first side that
// passes; the side list is ordered by name again and the overview loads that side.
TEST_F(MarkSearchTest, AutomaticSideOrderAndStamp)
{
    SideProgram p;
    AddFlagSides(p, QStringLiteral("C"));
    bindings.SideChangeMode = [] { return 1; };
    Bind();
    QStringList loaded;
    SideDataBindings withView;
    withView.LoadSideView = [&](TClientDataSet &data) {
        loaded << data.FieldByName(QStringLiteral("SideName"))->AsString();
    };
    SetSideDataBindings(withView);
    TSideDataManage &doc = p.doc();
    const bool scrollHandler = doc.ProgSide->AfterScrollEnabled();
    card->moves.clear();
    const TDateTime before = DateTimeFromQt(QDateTime::currentDateTime());
    EXPECT_TRUE(doc.RecognizeSide(false));
    SetSideDataBindings(SideDataBindings{});
    ASSERT_EQ(card->moves.size(), 2u);
    EXPECT_EQ(card->moves[0], (std::pair<double, double>{70, 50}));
    EXPECT_EQ(card->moves[1], (std::pair<double, double>{40, 30}));
    EXPECT_EQ(loaded, QStringList{QStringLiteral("C")});
    QString current;
    doc.ProgSide->GetSideName(current);
    EXPECT_EQ(current, QStringLiteral("C"));
    EXPECT_EQ(doc.ProgSide->DataSet().IndexFieldNames(), QStringLiteral("SideName"));
    EXPECT_EQ(doc.ProgSide->AfterScrollEnabled(), scrollHandler);
    EXPECT_GE(UseDateTime(doc, "C"), before - 1.0 / 86400);
    EXPECT_DOUBLE_EQ(UseDateTime(doc, "B"), EncodeDate(2026, 3, 1));
    EXPECT_DOUBLE_EQ(UseDateTime(doc, "A"), EncodeDate(2026, 1, 1));
    EXPECT_FALSE(card->lit);
}

// When no side passes, every side was tried from the most recent back, nothing is stamped and the
// result panel shows S2504 in red.
TEST_F(MarkSearchTest, AutomaticSideChangeWithoutPass)
{
    SideProgram p;
    AddFlagSides(p, QString());
    bindings.SideChangeMode = [] { return 1; };
    Bind();
    QString resultText;
    QColor resultColour;
    SetResultTextHook([&](const QString &text, const QColor &colour) {
        resultText = text;
        resultColour = colour;
    });
    TSideDataManage &doc = p.doc();
    card->moves.clear();
    EXPECT_FALSE(doc.RecognizeSide(false));
    SetResultTextHook({});
    ASSERT_EQ(card->moves.size(), 3u);
    EXPECT_EQ(card->moves[2], (std::pair<double, double>{10, 10}));
    EXPECT_EQ(resultText, Msg("S2504"));
    EXPECT_EQ(resultColour, QColor(Qt::red));
    QString current;
    doc.ProgSide->GetSideName(current);
    EXPECT_EQ(current, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(UseDateTime(doc, "C"), EncodeDate(2026, 2, 1));
    double x = 0, y = 0;
    card->BoardOffset(x, y);
    EXPECT_DOUBLE_EQ(x, doc.zbx0);
    EXPECT_DOUBLE_EQ(y, doc.zby0);
}

// Without a side flag picture the check fails with S2374 when messages are asked and passes
// silently otherwise; one side needs no recognition; cyclic change goes from the last side back to
// the first.
TEST_F(MarkSearchTest, SideFlagWithoutPictureAndCyclicChange)
{
    SideProgram p;
    p.AddSide(QStringLiteral("A"), kOffsetX, kOffsetY, 80, 60);
    TSideDataManage &doc = p.doc();
    EXPECT_TRUE(doc.RecognizeSide(false));
    EXPECT_TRUE(doc.CheckSideFlag(false, false));
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_FALSE(doc.CheckSideFlag(true, false));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S2374"));
    EXPECT_EQ(dialogs.Calls()[0].kind, kDialogError);
    EXPECT_TRUE(card->moves.empty());

    p.AddSide(QStringLiteral("B"), kOffsetX, kOffsetY, 80, 60);
    bindings.SideChangeMode = [] { return 2; };
    Bind();
    doc.ProgSide->Locate(QStringLiteral("SideName"), QStringLiteral("B"));
    EXPECT_TRUE(doc.RecognizeSide(false));
    QString current;
    doc.ProgSide->GetSideName(current);
    EXPECT_EQ(current, QStringLiteral("A"));
    EXPECT_TRUE(doc.RecognizeSide(false));
    doc.ProgSide->GetSideName(current);
    EXPECT_EQ(current, QStringLiteral("B"));
}

// Locating the marks of a side walks them from the highest MarkID down and stops at the first that
// stays not found; the reset makes found marks searched again.
TEST_F(MarkSearchTest, FindSideMarksFromTheHighest)
{
    SideProgram p;
    p.AddSide(QStringLiteral("A"), kOffsetX, kOffsetY, 80, 60);
    p.AddMarkRow(0, 0, 0, 40, 60);
    p.AddMarkRow(1, 40, 0, 40, 60);
    TSideDataManage &doc = p.doc();
    doc.Marks[0].Mark1 = Fiducial(10, 10);
    doc.Marks[1].Mark1 = Fiducial(70, 50);
    card->moves.clear();
    EXPECT_TRUE(doc.FindSideMarks(true));
    ASSERT_EQ(card->moves.size(), 2u);
    EXPECT_EQ(card->moves[0], (std::pair<double, double>{70, 50}));
    EXPECT_TRUE(doc.Marks[0].Found && doc.Marks[1].Found);
    card->moves.clear();
    EXPECT_TRUE(doc.FindSideMarks(false));
    EXPECT_TRUE(card->moves.empty());

    doc.Marks[1].Mark1 = Fiducial(70, 50, false);
    EXPECT_FALSE(doc.FindSideMarks(true));
    EXPECT_EQ(card->moves.size(), 1u);
    EXPECT_FALSE(doc.Marks[1].Found);
    // The walk ended before mark 0: it is neither reset nor searched.
    EXPECT_TRUE(doc.Marks[0].Found);
}

// The side picture: stored with its scale after a scan that made it; after a failed scan the stored
// picture comes back; the run kind is 2 meanwhile and 0 afterwards.
TEST_F(MarkSearchTest, MiniatureStoredOrReloaded)
{
    SideProgram p;
    p.AddSide(QStringLiteral("A"), kOffsetX, kOffsetY, 80, 60);
    TSideDataManage &doc = p.doc();
    std::vector<int> kinds;
    bool scanOk = true;
    double shownScale = 0;
    bindings.SetRunKind = [&](int kind) { kinds.push_back(kind); };
    bindings.ScanSide = [&](double, double, double w, double h, double, Bitmap24 &picture) {
        picture = Bitmap24(static_cast<int>(w * 2), static_cast<int>(h * 2));
        return scanOk;
    };
    bindings.ShowMiniature = [&](const Bitmap24 &, double scale) { shownScale = scale; };
    Bind();
    ASSERT_TRUE(doc.CreateMiniature(0.25));
    EXPECT_EQ(kinds, (std::vector<int>{2, 0}));
    EXPECT_DOUBLE_EQ(shownScale, 0.25);
    Bitmap24 stored;
    ASSERT_TRUE(doc.ProgSide->GetSlt(stored));
    EXPECT_EQ(stored.Width(), 160);
    EXPECT_DOUBLE_EQ(doc.ProgSide->GetFieldValue(QStringLiteral("sltbl")).toDouble(), 0.25);

    scanOk = false;
    doc.SidePicture = Bitmap24(3, 3);
    kinds.clear();
    EXPECT_FALSE(doc.CreateMiniature(0.5));
    EXPECT_EQ(kinds, (std::vector<int>{2, 0}));
    EXPECT_EQ(doc.SidePicture.Width(), 160);
}

// A window grabbed at a disc holds the disc in its centre, at the size plus the margin on each side.
TEST_F(MarkSearchTest, GrabWindowAtPosition)
{
    SideProgram p;
    p.AddSide(QStringLiteral("A"), kOffsetX, kOffsetY, 80, 60);
    Bitmap24 window;
    ASSERT_TRUE(p.doc().GrabWindowAt(window, 60, 0.5, 40, 30));
    EXPECT_EQ(window.Width(), 110);
    EXPECT_EQ(window.Height(), 110);
    EXPECT_GT(window.Pixel(55, 55)[1], 200);
    EXPECT_LT(window.Pixel(2, 2)[1], 60);
    EXPECT_FALSE(card->lit);
    card->refuseMove = true;
    EXPECT_FALSE(p.doc().GrabWindowAt(window, 60, 0.5, 40, 30));
    EXPECT_FALSE(card->lit);
}

// Two fiducials taught apart that are both found on the same disc give no usable transform: the
// mark stays not found and the user is told with S2518.
TEST_F(MarkSearchTest, UnusablePairIsReported)
{
    TMarkData mark = Mark(0, 0, 80, 60);
    mark.Mark1 = Fiducial(10, 10);
    mark.Mark2 = Fiducial(10.8, 10);
    EXPECT_FALSE(LocateMark({}, mark));
    EXPECT_FALSE(mark.Found);
    EXPECT_NEAR(mark.Mark1.FoundX, mark.Mark2.FoundX, 0.03);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S2518"));
    EXPECT_EQ(dialogs.Calls()[0].kind, kDialogError);
}

// The side flag check sets the camera and lights of the side's application mode first.
TEST_F(MarkSearchTest, SideFlagCheckSetsLightMode)
{
    const struct
    {
        int appliModelId, lightGroup, pattern;
    } cases[] = {{0, 0, 15}, {2, 0, 8}, {1, 1, 7}, {3, 2, 15}};
    SideProgram p;
    p.AddSide(QStringLiteral("A"), kOffsetX, kOffsetY, 80, 60);
    TSideDataManage &doc = p.doc();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.appliModelId);
        bindings.LightGroup = [&] { return c.lightGroup; };
        Bind();
        doc.ProgSide->Edit();
        doc.ProgSide->SetAppliModelID(c.appliModelId);
        doc.ProgSide->Post();
        EXPECT_TRUE(doc.CheckSideFlag(false, false));
        EXPECT_EQ(camera->ExposureMode(), c.appliModelId);
        EXPECT_EQ(card->LightOnPattern(), c.pattern);
    }
}
