// Whole boards inspected by the machine program on the simulated machine, as an operator runs it:
// the program started, the demonstration program opened, Test pressed, and the result files, CSV
// files and texts checked that the operator would look at. Every case runs with one vision thread
// and with four.

#include "tests/e2e/DemoCodes.h"
#include "tests/e2e/MachineSession.h"

#include "foundation/PublicFunc.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsProgSide.h"
#include "machine/BoardCodes.h"
#include "machine/DoMotion.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/devices/gep/GepLib.h"
#include "platform/devices/hv/HvDevice.h"
#include "platform/devices/jai/JaiFactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

namespace {

using e2e::BoardResultFile;
using e2e::DataMatrixIndex;
using e2e::MachineSession;
using e2e::Rows;

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// The NG name of a window record from its check's result text, as the board result names it.
QString ExpectedNgName(const QVariantMap &window)
{
    const QString type = window.value(QStringLiteral("NgType")).toString().toUpper();
    const double range = window.value(QStringLiteral("Wcfw")).toDouble();
    double v = window.value(QStringLiteral("Cy")).toDouble();
    if (type == QLatin1String("SILK NG") || type == QLatin1String("OCV NG"))
        return Msg(range >= v ? "S3026" : "S3022");
    if (type == QLatin1String("OFFSET NG"))
        return Msg("S3026");
    if (type == QLatin1String("BODY NG"))
        return Msg("S3022");
    if (type == QLatin1String("POLARITY NG"))
        return Msg("S3023");
    if (type == QLatin1String("SHORT NG") || type == QLatin1String("SHORT2 NG"))
        return Msg("S3024");
    if (type == QLatin1String("RGLUE NG"))
        return Msg("S3025");
    if (type == QLatin1String("IC NG"))
        return Msg("S3027");
    if (type == QLatin1String("OTHER NG"))
        return window.value(QStringLiteral("LOC")).toString() == QLatin1String("Item0Body") ? Msg("S3022")
                                                                                            : Msg("S3027");
    if (type == QLatin1String("HOLE NG"))
        return Msg("S3029");
    if (type == QLatin1String("CREST NG")) {
        if (v >= 18)
            return Msg("S3027");
        if (v >= 14)
            v -= 4;
        if (v >= 12)
            v -= 2;
        return Msg(v >= 11 ? "S3060" : "S3028");
    }
    if (type == QLatin1String("OK"))
        return QStringLiteral("OK");
    return Msg("S3028");
}

// Component records the board reports as NG.
Rows NgComponents(const BoardResultFile &file)
{
    Rows out;
    for (const QVariantMap &r : file.Components())
        if (r.value(QStringLiteral("FirstNgName")).toString() != QLatin1String("OK"))
            out.push_back(r);
    return out;
}

QSet<QString> Locations(const Rows &rows)
{
    QSet<QString> out;
    for (const QVariantMap &r : rows)
        out.insert(r.value(QStringLiteral("LOC")).toString());
    return out;
}

int CameraTriggers()
{
    int n = 0;
    for (const SimIoEvent &e : TheSimWorld().Io().Log())
        n += e.kind == SimIoEvent::CameraTrigger;
    return n;
}

// Runs action once on its own thread as soon as the camera has been triggered count times.
class AtTrigger
{
public:
    AtTrigger(int count, std::function<void()> action)
        : m_thread([count, action = std::move(action)](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  if (CameraTriggers() >= count) {
                      action();
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          })
    {
    }

private:
    std::jthread m_thread;
};

// Calls answer with the visible top-level form of that object name, looked for every 5 ms while the
// message loop runs.
class FormAnswers
{
public:
    FormAnswers(const QString &objectName, std::function<void(QWidget *form)> answer)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [objectName, answer = std::move(answer)] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != objectName || !w->isVisible())
                    continue;
                answer(w);
                return;
            }
        });
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }

private:
    QTimer m_timer;
};

// Answers the pause dialog whenever it is up: runs onShown, then presses OK or Cancel.
class PauseAnswers
{
public:
    explicit PauseAnswers(bool ok, std::function<void()> onShown = {})
        : m_onShown(std::move(onShown)), m_answers(QStringLiteral("MovePauseFm"), [this, ok](QWidget *w) {
              auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
              labels.push_back(label ? label->text() : QString());
              if (m_onShown)
                  m_onShown();
              if (auto *button =
                      w->findChild<QPushButton *>(ok ? QStringLiteral("OkBtn") : QStringLiteral("CancelBtn")))
                  button->click();
          })
    {
    }
    std::vector<QString> labels;

private:
    std::function<void()> m_onShown;
    FormAnswers m_answers;
};

// Every text the main window shows in its labels and status bar.
QStringList MainWindowTexts()
{
    QStringList out;
    if (!FrmMain)
        return out;
    for (QLabel *label : FrmMain->findChildren<QLabel *>())
        out << label->text();
    if (FrmMain->SbMain)
        out << FrmMain->SbMain->currentMessage();
    return out;
}

bool AnyContains(const QStringList &texts, const QString &part)
{
    for (const QString &t : texts)
        if (t.contains(part))
            return true;
    return false;
}

// The field view's loop-test box. This build's main window makes no field view for the form facade
// yet: a window of the main window holding a box of that name stands in for it, so the run's own
// loop-test road (the next start posted at the end of a board, the box cleared by Cancel) is the
// one under test.
QCheckBox *LoopTestBox()
{
    if (!gFormPublicFunc || !FrmMain)
        return nullptr;
    QObject *fieldView = gFormPublicFunc->Form(FacadeForm::FieldView);
    if (!fieldView) {
        auto *standIn = new QWidget(FrmMain, Qt::Window);
        standIn->setObjectName(QStringLiteral("FrmAoiFov"));
        gFormPublicFunc->SetForm(FacadeForm::FieldView, standIn);
        fieldView = standIn;
    }
    if (auto *box = fieldView->findChild<QCheckBox *>(QStringLiteral("CkbLoop")))
        return box;
    auto *box = new QCheckBox(qobject_cast<QWidget *>(fieldView));
    box->setObjectName(QStringLiteral("CkbLoop"));
    return box;
}

// The field (jt) of every part of the setup, and the number of fields.
std::map<std::string, int> FieldOfParts(const DemoSetup &setup, int &fieldCount)
{
    std::vector<int> partField;
    fieldCount = static_cast<int>(PlanDemoFields(setup, partField).size());
    std::map<std::string, int> out;
    for (size_t i = 0; i < setup.board.parts.size(); ++i)
        out[setup.board.parts[i].name] = partField[i];
    return out;
}

class BoardRun : public ::testing::TestWithParam<int>
{
protected:
    // Inspection with the local review (review on), no learning and no pausing.
    static void ReviewOn()
    {
        gNgReviewMode = 2;
        gStudyMode = 1;
        gPauseMode = 1;
    }
    // Starts the program on the setup's program with the camera looking at board, opens the program
    // and runs the scenario. Fails the test when the program did not get that far.
    void RunOn(const DemoSetup &setup, const VirtualBoard &board, const std::function<void()> &scenario,
               const QStringList &extraSet = {})
    {
        ASSERT_TRUE(session.Prepare(setup, board, extraSet)) << session.Error().toStdString();
        end = session.Run([&] {
            ASSERT_TRUE(session.OpenProgram());
            ReviewOn();
            scenario();
        });
        ASSERT_TRUE(session.Started()) << "the main block ended at " << static_cast<int>(end);
    }
    void ExpectGoodBoardWithoutNg(const DemoSetup &setup);
    // The only result file of the run.
    std::unique_ptr<BoardResultFile> OnlyResult()
    {
        const QStringList files = session.ResultFiles();
        EXPECT_EQ(files.size(), 1) << files.join(QStringLiteral(", ")).toStdString();
        if (files.isEmpty())
            return nullptr;
        return std::make_unique<BoardResultFile>(files.first());
    }
    // The only result holds code as the code of its one board, and the one CSV file is named by it.
    void ExpectBoardCode(const QString &code)
    {
        const auto file = OnlyResult();
        ASSERT_TRUE(file);
        ASSERT_EQ(file->mqng.size(), 1u);
        EXPECT_EQ(file->mqng[0].value(QStringLiteral("PcbBarcode")).toString(), code);
        const QStringList csv = session.CsvFiles();
        ASSERT_EQ(csv.size(), 1);
        EXPECT_EQ(QFileInfo(csv[0]).fileName(), code + QStringLiteral(".CSV"));
    }

    MachineSession session{GetParam()};
    StartupEnd end = StartupEnd::NoStartupData;
};

const QString kCsvHeader = QStringLiteral(
    "Product name,PCB ID,Date,Time,Part number,Location,Dot Location,Tolerance,Real Difference,Angle "
    "Difference,NG,X,Y,Dx,Dy,Angle,Angle Tolerance,Test NG,Offset Proportion");

// A good board with review on: a result file with its streams, no NG component in it, and the
// finish texts count 0 NG.
void BoardRun::ExpectGoodBoardWithoutNg(const DemoSetup &setup)
{
    RunOn(setup, setup.board, [&] {
        ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText();
        const QStringList texts = MainWindowTexts();
        EXPECT_TRUE(AnyContains(texts, Msg("S1452"))) << texts.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(AnyContains(texts, QStringLiteral("NG") + Msg("S1947") + QStringLiteral(":0/0")))
            << texts.join(QStringLiteral(" | ")).toStdString();
    });
    const auto file = OnlyResult();
    ASSERT_TRUE(file);
    // No field pictures are kept with review on (without "JtImgFromNgTable"): three tables.
    EXPECT_EQ(file->streams, (QStringList{QStringLiteral("MQNG"), QStringLiteral("YJNG"), QStringLiteral("FrameNG")}));
    EXPECT_FALSE(file->mqng.empty());
    EXPECT_TRUE(NgComponents(*file).empty());
    for (const QVariantMap &r : file->mqng) {
        EXPECT_EQ(r.value(QStringLiteral("NgCompQty")).toInt(), 0);
        EXPECT_EQ(r.value(QStringLiteral("CompQty")).toInt(), static_cast<int>(setup.board.parts.size()));
        EXPECT_EQ(r.value(QStringLiteral("ProgName")).toString(), QString::fromLatin1(kDemoProgramName));
    }
    // The name is <length>_<program>_<dd hhnnss000>.NG.
    EXPECT_TRUE(QFileInfo(file->fileName).fileName().startsWith(QStringLiteral("4_Demo_")))
        << file->fileName.toStdString();
}

TEST_P(BoardRun, GoodBoardHasNoNg)
{
    ExpectGoodBoardWithoutNg(DefaultDemoSetup());
}

// The same good board through the drivers of the two vendor cameras, on the stand-ins of their
// libraries: the program made for each camera's picture size.
TEST_P(BoardRun, GoodBoardHasNoNgWithTheGigECamera)
{
    TheJaiSim().Reset();
    gSimMachine.camera = SimCameraModel::Jai;
    DemoSetup setup = DefaultDemoSetup();
    setup.optics.width = 2456;
    setup.optics.height = 2058;
    ExpectGoodBoardWithoutNg(setup);
    EXPECT_GT(TheJaiSim().FramesDelivered(), 0u);
}

TEST_P(BoardRun, GoodBoardHasNoNgWithTheSv2000fcCamera)
{
    TheHvSim().Reset();
    gSimMachine.camera = SimCameraModel::Sv2000fc;
    ExpectGoodBoardWithoutNg(DefaultDemoSetup());
    EXPECT_FALSE(TheHvSim().Calls().empty());
}

// The same good board with the simulated machine presenting the DMC2210 card: the driver on the
// card library homes, moves and lights for the whole run.
TEST_P(BoardRun, GoodBoardOnTheDmc2210Card)
{
    gSimMachine.motionCard = SimMotionCard::Dmc2210;
    const DemoSetup setup = DefaultDemoSetup();
    RunOn(setup, setup.board, [&] {
        ASSERT_EQ(gMotion->CardName(), QString::fromLatin1(kDmc2210Name));
        ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText();
        const QStringList texts = MainWindowTexts();
        EXPECT_TRUE(AnyContains(texts, QStringLiteral("NG") + Msg("S1947") + QStringLiteral(":0/0")))
            << texts.join(QStringLiteral(" | ")).toStdString();
    });
    const auto file = OnlyResult();
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->mqng.empty());
    EXPECT_TRUE(NgComponents(*file).empty());
}

// The same good board on the GEP card: its driver homes with the capture moves, moves and lights
// through the card's outputs for the whole run.
TEST_P(BoardRun, GoodBoardOnTheGepCard)
{
    GepSim::Reset();
    gSimMachine.motionCard = SimMotionCard::Gep;
    const DemoSetup setup = DefaultDemoSetup();
    RunOn(setup, setup.board, [&] {
        ASSERT_EQ(gMotion->CardName(), QString::fromLatin1(kGep200Name));
        ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText();
    });
    const auto file = OnlyResult();
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->mqng.empty());
    EXPECT_TRUE(NgComponents(*file).empty());
    EXPECT_FALSE(GepSim::Library().CallsNamed("GT_CaptHome").empty());
    EXPECT_FALSE(GepSim::Library().CallsNamed("SP_ExOptBit").empty());
}

// The same good board on the DMC2000 card, which has no light outputs.
TEST_P(BoardRun, GoodBoardOnTheDmc2000Card)
{
    gSimMachine.motionCard = SimMotionCard::Dmc2000;
    const DemoSetup setup = DefaultDemoSetup();
    RunOn(setup, setup.board, [&] {
        ASSERT_EQ(gMotion->CardName(), QString::fromLatin1(kDmc2000Name));
        ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText();
    });
    const auto file = OnlyResult();
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->mqng.empty());
    EXPECT_TRUE(NgComponents(*file).empty());
}

// A missing and a shifted component: exactly those two are NG, each named by its windows' result
// texts, and the board's CSV file has one row per window of each.
TEST_P(BoardRun, MissingAndShiftedComponentsAreNg)
{
    const DemoSetup setup = DefaultDemoSetup();
    VirtualBoard board = setup.board;
    ASSERT_TRUE(WithDefects(board, {{"R2", BoardDefect::Missing}, {"C1", BoardDefect::Shifted}}));
    RunOn(setup, board, [&] { ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText(); });
    const auto file = OnlyResult();
    ASSERT_TRUE(file);
    const Rows ng = NgComponents(*file);
    EXPECT_EQ(Locations(ng), (QSet<QString>{QStringLiteral("R2"), QStringLiteral("C1")}));
    int windowRows = 0;
    for (const QVariantMap &component : ng) {
        const int yjid = component.value(QStringLiteral("YJID")).toInt();
        const Rows windows = file->WindowsOf(yjid);
        ASSERT_FALSE(windows.empty()) << yjid;
        windowRows += static_cast<int>(windows.size());
        QSet<QString> names;
        for (const QVariantMap &w : windows) {
            EXPECT_EQ(w.value(QStringLiteral("NGResult")).toString(), ExpectedNgName(w));
            if (w.value(QStringLiteral("NgType")).toString().toUpper() != QLatin1String("OK"))
                names.insert(w.value(QStringLiteral("NGResult")).toString());
        }
        EXPECT_TRUE(names.contains(component.value(QStringLiteral("FirstNgName")).toString()))
            << component.value(QStringLiteral("FirstNgName")).toString().toStdString();
    }
    ASSERT_EQ(file->mqng.size(), 1u);
    EXPECT_EQ(file->mqng[0].value(QStringLiteral("NgCompQty")).toInt(), 2);

    const QString code = file->mqng[0].value(QStringLiteral("PcbBarcode")).toString();
    const QStringList csv = session.CsvFiles();
    ASSERT_EQ(csv.size(), 1);
    EXPECT_EQ(QFileInfo(csv[0]).fileName(), code + QStringLiteral(".CSV"));
    const QStringList lines = e2e::ReadLines(csv[0]);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], kCsvHeader);
    EXPECT_EQ(lines.size() - 1, windowRows);
    QSet<QString> csvLocations;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(QLatin1Char(','));
        ASSERT_EQ(cols.size(), 19) << lines[i].toStdString();
        EXPECT_EQ(cols[0], QString::fromLatin1(kDemoProgramName));
        EXPECT_EQ(cols[1], code);
        csvLocations.insert(cols[5]);
        EXPECT_NE(cols[10], QStringLiteral("OK"));
    }
    EXPECT_EQ(csvLocations, Locations(ng));
}

// A panel of 4 blocks with NgRate 50: the block with 6 NG components out of 10 is a bad block; its
// rows leave the result and its record counts 6 in FrameQty; the other blocks stay good.
TEST_P(BoardRun, BadBlockRowsRemoved)
{
    const DemoSetup setup = DemoPanelSetup(50);
    VirtualBoard board = setup.board;
    // Block 2 holds parts 11..20.
    std::vector<std::pair<std::string, BoardDefect>> defects;
    for (int n = 11; n <= 16; ++n)
        defects.push_back({(n % 2 ? "R" : "C") + std::to_string(n), BoardDefect::Missing});
    ASSERT_TRUE(WithDefects(board, defects));
    RunOn(setup, board, [&] { ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText(); });
    const auto file = OnlyResult();
    ASSERT_TRUE(file);
    ASSERT_EQ(file->mqng.size(), 4u);
    for (const QVariantMap &r : file->mqng) {
        const int block = r.value(QStringLiteral("LineId")).toInt();
        SCOPED_TRACE(block);
        EXPECT_EQ(r.value(QStringLiteral("FrameQty")).toInt(), block == 2 ? 6 : 0);
        EXPECT_EQ(r.value(QStringLiteral("NgCompQty")).toInt(), 0);
        EXPECT_EQ(r.value(QStringLiteral("CompQty")).toInt(), 10);
    }
    for (const QVariantMap &c : file->Components())
        EXPECT_NE(c.value(QStringLiteral("BlockID")).toInt(), 2) << c.value("LOC").toString().toStdString();
    std::set<int> kept;
    for (const QVariantMap &c : file->Components())
        kept.insert(c.value(QStringLiteral("YJID")).toInt());
    for (const QVariantMap &w : file->frameng)
        EXPECT_TRUE(kept.count(w.value(QStringLiteral("YJID")).toInt())) << w.value("YJID").toInt();
}

// A panel block whose number cannot key a board record: the board is refused before the stage
// visits a camera position, and nothing is saved.
TEST_P(BoardRun, BlockNumberThatCannotKeyRefused)
{
    DemoSetup setup = DemoPanelSetup(50);
    setup.blocks.back().id = 100;
    int grabs = -1;
    std::string text;
    RunOn(setup, setup.board, [&] {
        // Test first takes one picture of each mark, then the camera positions.
        const int before = CameraTriggers() + static_cast<int>(setup.board.marks.size());
        ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText();
        grabs = CameraTriggers() - before;
        text = MachineSession::ResultText();
    });
    EXPECT_EQ(grabs, 0);
    EXPECT_NE(text.find("block 100"), std::string::npos) << text;
    EXPECT_TRUE(session.ResultFiles().isEmpty());
}

// The light curtain trips while the stage moves from field 2 to field 3, and the pause dialog is
// answered. The stage moves in real time here, so the trip lands inside that move. A missing part
// in field 3 shows whether that field was inspected after all.
struct CurtainOutcome
{
    std::vector<QString> labels;
    bool loopOffAfter = false;
    std::string partOfField3;
    int fields = 0;
    int grabs = 0; // pictures of the camera positions (the marks' pictures not counted)
};

CurtainOutcome TripLightCurtain(MachineSession &session, bool ok, StartupEnd &end)
{
    CurtainOutcome out;
    const DemoSetup setup = DefaultDemoSetup();
    for (const auto &[name, jt] : FieldOfParts(setup, out.fields))
        if (jt == 3)
            out.partOfField3 = name;
    EXPECT_GE(out.fields, 4);
    EXPECT_FALSE(out.partOfField3.empty());
    VirtualBoard board = setup.board;
    board.SetDefect(out.partOfField3, BoardDefect::Missing);
    EXPECT_TRUE(session.Prepare(setup, board)) << session.Error().toStdString();
    end = session.Run([&] {
        ASSERT_TRUE(session.OpenProgram());
        gNgReviewMode = 2;
        gStudyMode = 1;
        gPauseMode = 1;
        // Cancel is to switch the loop test off; with Continue one board is enough.
        if (!ok) {
            if (QCheckBox *loop = LoopTestBox())
                loop->setChecked(true);
            gAutoTest = true;
        }
        TheSimWorld().Stage().SetInstantMode(false);
        // Test first takes one picture of each mark, then the camera positions.
        const int before = CameraTriggers() + static_cast<int>(setup.board.marks.size());
        PauseAnswers answers(ok, [] { TheSimWorld().Io().SetInput(SimInput::LightCurtain, false); });
        {
            AtTrigger trip(before + 2, [] { TheSimWorld().Io().SetInput(SimInput::LightCurtain, true); });
            ASSERT_TRUE(session.PressTest()) << MachineSession::ResultText();
            ASSERT_TRUE(session.WaitRunEnd(30000));
        }
        out.grabs = CameraTriggers() - before;
        out.labels = answers.labels;
        QCheckBox *loop = LoopTestBox();
        out.loopOffAfter = !gAutoTest && (!loop || !loop->isChecked());
        if (loop)
            loop->setChecked(false);
        gAutoTest = false;
        session.WaitRunEnd(30000);
    });
    EXPECT_TRUE(session.Started());
    return out;
}

// Continue in the pause dialog repeats the move to field 3: every field is taken once and the
// board is inspected to its end.
TEST_P(BoardRun, LightCurtainContinueCompletesBoard)
{
    const CurtainOutcome out = TripLightCurtain(session, true, end);
    ASSERT_EQ(out.labels.size(), 1u);
    EXPECT_EQ(out.labels[0], Msg("S2432"));
    EXPECT_EQ(out.grabs, out.fields);
    const auto file = OnlyResult();
    ASSERT_TRUE(file);
    EXPECT_EQ(Locations(NgComponents(*file)), QSet<QString>{QString::fromStdString(out.partOfField3)});
}

// Cancel in the pause dialog ends the visit before field 3, saves the board as far as it got and
// switches the loop test off.
TEST_P(BoardRun, LightCurtainCancelSavesPartialBoard)
{
    const CurtainOutcome out = TripLightCurtain(session, false, end);
    ASSERT_EQ(out.labels.size(), 1u);
    EXPECT_EQ(out.labels[0], Msg("S2432"));
    EXPECT_EQ(out.grabs, 2);
    const auto file = OnlyResult();
    ASSERT_TRUE(file) << "the board is saved after a Cancel too";
    EXPECT_TRUE(NgComponents(*file).empty());
    EXPECT_TRUE(out.loopOffAfter);
}

// The camera never delivers the picture of the first field, taken again: the run pauses with a
// message, and on Continue the field is taken once more, so no old or empty picture is inspected
// (the good board stays without NG).
TEST_P(BoardRun, LostFramePausesRun)
{
    const DemoSetup setup = DefaultDemoSetup();
    std::vector<QString> labels;
    RunOn(setup, setup.board, [&] {
        PauseAnswers answers(true);
        ASSERT_TRUE(session.PressTest()) << MachineSession::ResultText();
        // No field is grabbed before the start returns: the motion thread's steps wait for this thread.
        TheSimWorld().DropNextFrames(2);
        ASSERT_TRUE(session.WaitRunEnd(30000));
        labels = answers.labels;
    });
    // Taken again once without a word; the second loss asks the operator, naming the position.
    EXPECT_EQ(labels, std::vector<QString>{tDoMotion::DroppedFrameText(1)});
    const auto file = OnlyResult();
    ASSERT_TRUE(file);
    EXPECT_TRUE(NgComponents(*file).empty()) << "a component was inspected on a picture of another place";
}

// Power OK drops during the run: emergency stop, S1974 once, the program stops in order with the
// board saved.
TEST_P(BoardRun, PowerLossStopsInOrder)
{
    const DemoSetup setup = DefaultDemoSetup();
    int s1974 = 0;
    RunOn(setup, setup.board, [&] {
        // S1974 confirmed; the program is not saved. The run ends without asking anyone: a pause
        // dialog, were it shown, would be told to go on.
        session.Dialogs().Answer(true).Answer(false);
        PauseAnswers answers(true);
        // Power goes while the stage moves from field 2 on (after the marks' pictures).
        TheSimWorld().Stage().SetInstantMode(false);
        const int before = CameraTriggers() + static_cast<int>(setup.board.marks.size());
        {
            AtTrigger drop(before + 2, [] { TheSimWorld().Io().SetInput(SimInput::PowerOk, false); });
            ASSERT_TRUE(session.PressTest()) << MachineSession::ResultText();
            ASSERT_TRUE(session.WaitRunEnd(30000));
        }
        session.WaitFor([&] { return session.MainWindowClosed(); }, 5000);
        EXPECT_TRUE(answers.labels.empty()) << "the pause dialog asked after the power failure: " << qPrintable(answers.labels.front());
    });
    for (const ScriptedDialogs::Call &c : session.Dialogs().Calls())
        s1974 += c.text == Msg("S1974");
    EXPECT_EQ(s1974, 1);
    EXPECT_TRUE(session.MainWindowClosed());
    EXPECT_EQ(end, StartupEnd::MessageLoopEnded);
    EXPECT_EQ(session.ResultFiles().size(), 1) << "the board inspected so far is saved";
}

// Boards in a loop test: Test pressed with the loop-test box on, the box cleared once the count-th
// board is under way (every run has its own start tick), then the run's end awaited. The result
// files, sorted.
QStringList LoopBoards(MachineSession &session, int count)
{
    QStringList files;
    QCheckBox *loop = LoopTestBox();
    EXPECT_TRUE(loop) << "no loop-test box";
    if (!loop)
        return files;
    loop->setChecked(true);
    EXPECT_TRUE(session.PressTest()) << MachineSession::ResultText();
    std::set<uint32_t> runs;
    const bool all = session.WaitFor(
        [&] {
            if (gThreadManage->IsRunning())
                runs.insert(gThreadManage->StartTick());
            return static_cast<int>(runs.size()) >= count;
        },
        20000 * count);
    loop->setChecked(false);
    EXPECT_TRUE(all);
    EXPECT_TRUE(session.WaitRunEnd(30000));
    files = session.ResultFiles();
    files.sort();
    return files;
}

// Loop test: boards follow each other until the box is unchecked; each has its own result file
// and board time.
TEST_P(BoardRun, LoopTestThreeBoards)
{
    const DemoSetup setup = DefaultDemoSetup();
    RunOn(setup, setup.board, [&] { LoopBoards(session, 3); });
    const QStringList files = session.ResultFiles();
    EXPECT_EQ(files.size(), 3) << files.join(QStringLiteral(", ")).toStdString();
    std::set<double> times;
    for (const QString &f : files) {
        const BoardResultFile file(f);
        ASSERT_FALSE(file.mqng.empty()) << f.toStdString();
        times.insert(file.mqng[0].value(QStringLiteral("PCBID")).toDouble());
    }
    EXPECT_EQ(times.size(), static_cast<size_t>(files.size()));
}

// With the camera's noise, a drifting light and the stage off the pixel grid (the simulated
// machine's defaults), ten good boards in a loop test give no false call.
TEST_P(BoardRun, TenGoodBoardsWithoutFalseCall)
{
    const DemoSetup setup = DefaultDemoSetup();
    QStringList files;
    RunOn(setup, setup.board, [&] {
        EXPECT_EQ(gSimMachine.cameraNoiseSigma, 2);
        EXPECT_EQ(gSimMachine.lightDriftPercent, 2);
        EXPECT_TRUE(gSimMachine.subPixelStage);
        files = LoopBoards(session, 10);
    });
    EXPECT_EQ(files.size(), 10) << files.join(QStringLiteral(", ")).toStdString();
    for (const QString &f : files) {
        const BoardResultFile file(f);
        ASSERT_FALSE(file.mqng.empty()) << f.toStdString();
        EXPECT_TRUE(NgComponents(file).empty())
            << f.toStdString() << ": "
            << QStringList(Locations(NgComponents(file)).values()).join(QStringLiteral(", ")).toStdString();
    }
}

// Every kind of defect on the board is found on every board of a loop test under the same camera,
// and nothing else is called.
TEST_P(BoardRun, EveryKindOfDefectFound)
{
    const DemoSetup setup = DefaultDemoSetup();
    VirtualBoard board = setup.board;
    ASSERT_TRUE(WithDefects(board, {{"R1", BoardDefect::Missing},
                                    {"R3", BoardDefect::Shifted},
                                    {"C2", BoardDefect::Turned},
                                    {"U1", BoardDefect::SolderBridge},
                                    {"D1", BoardDefect::ReversedPolarity}}));
    QStringList files;
    RunOn(setup, board, [&] { files = LoopBoards(session, 3); });
    EXPECT_EQ(files.size(), 3) << files.join(QStringLiteral(", ")).toStdString();
    const QSet<QString> defects = {QStringLiteral("R1"), QStringLiteral("R3"), QStringLiteral("C2"),
                                   QStringLiteral("U1"), QStringLiteral("D1")};
    for (const QString &f : files) {
        const BoardResultFile file(f);
        EXPECT_EQ(Locations(NgComponents(file)), defects) << f.toStdString();
    }
}

// A board code in the code window of the side's mark entry: read into the board record and the
// name of its CSV file.
TEST_P(BoardRun, BoardCodeFromCodeWindow)
{
    DemoSetup setup = DefaultDemoSetup();
    const size_t matrix = DataMatrixIndex(setup.board);
    ASSERT_TRUE(AddCodeWindow(setup, matrix));
    const QString code = QString::fromStdString(setup.board.codes[matrix].content);
    RunOn(setup, setup.board, [&] { ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText(); });
    ExpectBoardCode(code);
}

// A code window whose decoder does not read its symbol: the board keeps a time text as its code and
// its result holds the "Barcode" record at the window's centre, with the code picture.
TEST_P(BoardRun, UnreadableCodeWindowGivesBarcodeRecord)
{
    DemoSetup setup = DefaultDemoSetup();
    const size_t matrix = DataMatrixIndex(setup.board);
    ASSERT_TRUE(AddCodeWindow(setup, matrix));
    setup.codeWindow.decoderKind = 4; // Code 128 over a Data Matrix symbol
    const DemoCodeWindow window = setup.codeWindow;
    RunOn(setup, setup.board, [&] { ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText(); });
    const auto file = OnlyResult();
    ASSERT_TRUE(file);
    ASSERT_EQ(file->mqng.size(), 1u);
    const QString code = file->mqng[0].value(QStringLiteral("PcbBarcode")).toString();
    const QRegularExpression timeText(QStringLiteral("^\\d{8} \\d{6}$"));
    EXPECT_TRUE(timeText.match(code).hasMatch()) << code.toStdString();
    int failures = 0;
    for (const QVariantMap &r : file->yjng) {
        if (r.value(QStringLiteral("YJID")).toInt() != -1)
            continue;
        ++failures;
        EXPECT_EQ(r.value(QStringLiteral("LOC")).toString(), QStringLiteral("Barcode"));
        EXPECT_NEAR(r.value(QStringLiteral("YJXmm")).toDouble(), window.x0 + window.width / 2, 1e-6);
        EXPECT_NEAR(r.value(QStringLiteral("YJYmm")).toDouble(), window.y0 + window.height / 2, 1e-6);
        const int lineId = file->mqng[0].value(QStringLiteral("LineId")).toInt();
        EXPECT_EQ(r.value(QStringLiteral("MQJD")).toInt(), lineId);
        EXPECT_FALSE(r.value(QStringLiteral("BaseImg")).toByteArray().isEmpty());
    }
    EXPECT_EQ(failures, 1);
}

// With "ErrInputCode" an unreadable code window is asked at the end of the board: the single-code
// entry shows the required length and the code picture, and the code typed becomes the board code;
// no "Barcode" record is left.
TEST_P(BoardRun, UnreadableCodeTypedAtTheEnd)
{
    DemoSetup setup = DefaultDemoSetup();
    const size_t matrix = DataMatrixIndex(setup.board);
    ASSERT_TRUE(AddCodeWindow(setup, matrix));
    setup.codeWindow.decoderKind = 4; // Code 128 over a Data Matrix symbol
    const QString typed = QString(setup.codeWindow.length, QLatin1Char('7'));
    QStringList lengthsShown;
    bool pictureShown = false;
    FormAnswers answer(QStringLiteral("FrmInputCode"), [&](QWidget *w) {
        auto *length = w->findChild<QLineEdit *>(QStringLiteral("Edt_CodeLength"));
        auto *code = w->findChild<QLineEdit *>(QStringLiteral("Edt_Code"));
        auto *image = w->findChild<QLabel *>(QStringLiteral("Image1"));
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        if (!length || !code || !ok)
            return;
        lengthsShown << length->text();
        pictureShown = image && !image->pixmap().isNull();
        code->setText(typed);
        ok->click();
    });
    RunOn(setup, setup.board, [&] { ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText(); },
          {QStringLiteral("ErrInputCode=1")});
    answer.Stop();
    EXPECT_EQ(lengthsShown, QStringList{QString::number(setup.codeWindow.length)});
    EXPECT_TRUE(pictureShown);
    const auto file = OnlyResult();
    ASSERT_TRUE(file);
    ASSERT_EQ(file->mqng.size(), 1u);
    EXPECT_EQ(file->mqng[0].value(QStringLiteral("PcbBarcode")).toString(), typed);
    for (const QVariantMap &r : file->yjng)
        EXPECT_NE(r.value(QStringLiteral("YJID")).toInt(), -1);
}

// Codes typed in are read on the user-interface thread whatever the number of vision threads: one
// run with one vision thread is enough.
class TypedBoardCodes : public BoardRun
{
};

// A side whose codes are typed in: at the end of the board the manual entry form asks for the codes
// of its one record, and the code typed becomes the board code and the name of its CSV file.
TEST_P(TypedBoardCodes, FromTheManualEntryForm)
{
    DemoSetup setup = DefaultDemoSetup();
    const QString typed = QStringLiteral("HAND-0001");
    int formsShown = 0;
    FormAnswers answer(QStringLiteral("FrmInputCode2"), [&](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        auto *second = w->findChild<QLineEdit *>(QStringLiteral("Edit2"));
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("BOK"));
        if (!edit || !ok)
            return;
        ++formsShown;
        // One record: the first edit takes a code, the second of the pair is shown disabled.
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_TRUE(second && !second->isEnabled());
        edit->setText(QStringLiteral("  ") + typed + QStringLiteral(" "));
        ok->click();
    });
    RunOn(setup, setup.board, [&] {
        TdsProgSide &side = *gSideDataManage->ProgSide;
        side.Edit();
        side.SetCodeNaBmJd(kCodesByHand, 0);
        ASSERT_TRUE(side.Post());
        TheRunHooks().LoadSideView(0);
        ASSERT_TRUE(gManualCodeEntry.load());
        ASSERT_TRUE(session.InspectBoard()) << MachineSession::ResultText();
    });
    answer.Stop();
    gManualCodeEntry = false;
    gBarcodeMode = kCodesFromWindows;
    EXPECT_EQ(formsShown, 1);
    ExpectBoardCode(typed);
}

INSTANTIATE_TEST_SUITE_P(VisionThreads, BoardRun, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::to_string(info.param) + "Threads";
                         });
INSTANTIATE_TEST_SUITE_P(VisionThreads, TypedBoardCodes, ::testing::Values(1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::to_string(info.param) + "Threads";
                         });

} // namespace
