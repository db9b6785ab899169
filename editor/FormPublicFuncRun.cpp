// The start and the end of a test from the user interface, the machine-fault exit and the hand-over
// of a board's results to the views.

#include "editor/FormPublicFunc.h"

#include "foundation/ProgramOpen.h"
#include "foundation/RunMode.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsJt.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsLearn.h"
#include "machine/DoVision.h"
#include "machine/RunMessages.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcFacade, "aoi.editor")

namespace {
constexpr int kStudyAfterTest = 5;
constexpr int kLearningWaitMs = 500;
// How often the machine-fault exit looks whether the machine has come to rest.
constexpr int kExitPollMs = 50;

// Reasons a start is refused after the user interface was switched to testing.
enum StartFailure : int { kStartOk = 0, kSideFlagFailed = 1, kNoCameraPositions = 2, kMarksNotFound = 3 };

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// Clears a byte flag when the scope ends, however it ends.
class FlagScope
{
public:
    explicit FlagScope(uint8_t &flag) : m_flag(flag) { m_flag = 1; }
    ~FlagScope() { Release(); }
    void Release() { m_flag = 0; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    uint8_t &m_flag;
};

bool LearnWindowsShowing(const FacadeLinks &links)
{
    return links.LearnWindowsShowing && links.LearnWindowsShowing();
}
} // namespace

// Steps before the user interface switches to testing; false ends the start without a test.
bool TFormPublicFunc::StartChecks()
{
    const int codeSource = m_links.BoardCodeSource ? m_links.BoardCodeSource() : 0;
    if ((codeSource == 1 || codeSource == 3) && m_links.StopTriggeredScan)
        m_links.StopTriggeredScan();

    const bool studyAfterTest = gStudyMode.load() == kStudyAfterTest;
    if (studyAfterTest && !gOfflineStation.load() && LearnWindowsShowing(m_links) &&
        gNgReviewMode.load() == 0) {
        // The previous board is still being learned.
        UiPump::Delay(kLearningWaitMs);
        return false;
    }
    if (studyAfterTest) {
        if (gdsLearn)
            gdsLearn->EmptyTable();
        QDir().mkpath(QDir(gAppPath).filePath(QStringLiteral("StudyData")));
    }
    if (gDebugSessionActive.load()) {
        if (gThreadManage)
            gThreadManage->JtNG().EmptyTable();
        // The field pictures of the learn rows go with each board's learn file, so a board never
        // carries those of the one before.
        if (gdsJt)
            gdsJt->EmptyTable();
        if (gdsLearn)
            gdsLearn->EmptyTable();
    }

    QObject *test = Child(FacadeForm::Main, "ActTest");
    const bool testEnabled = !test || test->property("enabled").toBool();
    return testEnabled && gActivity.load() == kActivityIdle;
}

// The side of the board and its marks; a StartFailure.
int TFormPublicFunc::PrepareSide()
{
    if (!CheckSideFlag())
        return kSideFlagFailed;
    ApplySideLightMode();
    TSideDataManage &doc = *gSideDataManage;
    if (!doc.MarkJT0 || !doc.MarkJT0->Active())
        return kNoCameraPositions;
    doc.MarkJT0->SetFilter(QStringLiteral("SideName='%1'").arg(doc.SideName));
    if (doc.MarkJT0->RecordCount() == 0)
        return kNoCameraPositions;
    const bool found = doc.FindSideMarks(gBoardMoved.load() != 0);
    gBoardMoved = found ? 0 : 1;
    return found ? kStartOk : kMarksNotFound;
}

void TFormPublicFunc::StartTest()
{
    // A program still opening is not open yet: the open's messages let a start arrive meanwhile.
    if (!ProgramOpen::Ready() || !gSideDataManage || m_exitPending)
        return;
    if (gInputCodeBeforeTest.load() && gBarcodeBeforeTest.isEmpty()) {
        TheDialogs().ShowTimedMessage(Msg("S3062"));
        return;
    }
    if (gSideDataManage->Saving()) {
        SetResultText(Msg("S3334"), Qt::black);
        return;
    }
    if (m_testStartBusy)
        return;

    // The flag stays set through a refused start, whose texts process pending messages: a second
    // press waiting there is dropped too.
    FlagScope busy(m_testStartBusy);
    if (!StartChecks())
        return;

    SetChecked(FacadeForm::TestResult, "MoveToCheck", false);
    SetChecked(FacadeForm::Main, "ActEditViewComp", false);
    TheStandardHelperHost().FreeFrames();
    SetEnabled(FacadeForm::Main, "ActTest", false);
    gActivity = kActivityTest;
    gTestRunning = true;
    EnableMainMenu(false);
    BindStandardTables(false);
    SetResultText(Msg("S1518"), Qt::red);

    const int failure = PrepareSide();
    if (failure == kStartOk) {
        busy.Release();
        if (gThreadManage) {
            gThreadManage->StartRun();
            return;
        }
        // Without an engine nothing would ever end the test: put the user interface back.
        qCWarning(lcFacade) << "test start without a run engine";
        FinishTest(0);
        return;
    }

    SetChecked(FacadeForm::FieldView, "CkbLoop", false);
    FinishTest(0);
    const char *reason = failure == kSideFlagFailed      ? "S2504"
                         : failure == kNoCameraPositions ? "S2519"
                                                         : "S2518";
    SetResultText(Msg(reason), Qt::red);
}

void TFormPublicFunc::FinishTest(uint32_t elapsedMs)
{
    if (!UiDispatcher::IsUiThread()) {
        UiDispatcher::Synchronize([this, elapsedMs] { FinishTest(elapsedMs); });
        return;
    }
    ShowSideCounts();

    const long double seconds = static_cast<long double>(elapsedMs) * 0.001L;
    gTotalTestSeconds += RoundHalfEven(static_cast<double>(seconds));
    const auto total = static_cast<int64_t>(RoundHalfEven(gTotalTestSeconds));
    const int64_t hours = total / 3600;
    const int64_t minutes = (total - hours * 3600) / 60;
    QString timeText = Msg("S2456");
    timeText.replace(QStringLiteral("%.2f"), QString::number(static_cast<double>(seconds), 'f', 2));
    if (hours > 0 || minutes > 0)
        timeText += QStringLiteral("  ") + Msg("S3337");
    if (hours > 0)
        timeText += QString::number(hours) + Msg("S3338");
    if (minutes > 0)
        timeText += QString::number(minutes) + Msg("S3339");
    SetStatusPanel(3, timeText, 300);

    int ngComponents = 0, ngWindows = 0;
    if (gThreadManage)
        gThreadManage->GetNgCounts(ngComponents, ngWindows);
    SetStatusPanel(4,
                   QStringLiteral("NG") + Msg("S1947") + QLatin1Char(':') + QString::number(ngWindows) +
                       QLatin1Char('/') + QString::number(ngComponents),
                   150);

    // A board that was refused or could not be saved keeps its message on the result panel.
    if (!(gThreadManage && gThreadManage->BoardFailed()))
        SetResultText(Msg("S1452"), Qt::black);
    SetEnabled(FacadeForm::Main, "ActTest", true);
    if (gNgReviewMode.load() == 0)
        TheStandardHelperHost().DrawMiniature();
    if (!(gStudyMode.load() == kStudyAfterTest && LearnWindowsShowing(m_links)))
        BindStandardTables(true);
    gActivity = kActivityIdle;
    gTestRunning = false;
    EnableMainMenu(true);
    ApplySideLightMode();

    // Loop test: the next board starts from the message loop. Not while the program is about to
    // close after a machine fault.
    if (IsChecked(FacadeForm::FieldView, "CkbLoop") && !m_exitPending) {
        UiPump::ProcessPendingMessages();
        if (m_links.PostStartTest)
            m_links.PostStartTest();
        else if (QObject *main = Form(FacadeForm::Main))
            QCoreApplication::postEvent(main, new QEvent(static_cast<QEvent::Type>(WM_START_TEST)));
    }
}

void TFormPublicFunc::ExitOnMachineFault()
{
    // A run ends at its next camera position without asking; set before a refused move can ask.
    if (gThreadManage && gThreadManage->IsRunning()) {
        gThreadManage->SetStopWanted(true);
        gThreadManage->EndVisit();
    }
    if (gMotion)
        gMotion->EmergencyStopXY();
    TheDialogs().ShowDialog(Msg("S1974"), kDialogHint, true);
    SetResultText(Msg("S1974"), Qt::black);
    if (m_exitPending)
        return;
    // The main window refuses to close and the program refuses to save while a test or another
    // machine activity runs. The ended run still drains its pictures and saves its board; the save
    // offer and the close wait for that, from the message loop, so neither the caller (the machine
    // poll, maybe inside a run's call) nor the run waits for the other.
    m_exitPending = true;
    SetChecked(FacadeForm::FieldView, "CkbLoop", false);
    QTimer::singleShot(0, m_context.get(), [this] { ExitWhenIdle(); });
}

void TFormPublicFunc::ExitWhenIdle()
{
    const bool busy = gActivity.load() != kActivityIdle || (gThreadManage && gThreadManage->IsRunning());
    if (busy) {
        QTimer::singleShot(kExitPollMs, m_context.get(), [this] { ExitWhenIdle(); });
        return;
    }
    if (TheDialogs().ShowDialog(Msg("S2261"), kDialogYesNo, true)) {
        if (QObject *save = Child(FacadeForm::Main, "ActFileSave"))
            QMetaObject::invokeMethod(save, "trigger");
    }
    if (QObject *main = Form(FacadeForm::Main))
        QMetaObject::invokeMethod(main, "close", Qt::QueuedConnection);
    // Should the window refuse to close, the program stays usable once the power is back.
    QTimer::singleShot(0, m_context.get(), [this] { m_exitPending = false; });
}

void TFormPublicFunc::RefreshResultViews()
{
    if (!UiDispatcher::IsUiThread()) {
        UiDispatcher::Synchronize([this] { RefreshResultViews(); });
        return;
    }
    if (gThreadManage)
        gThreadManage->BindResultViews();
    ShowResultImages(1);
    TheStandardHelperHost().DrawMiniature();
}

bool TFormPublicFunc::ShowsResultPage() const
{
    // Pages of the page control other than the current one are hidden.
    QObject *page = Child(FacadeForm::Main, "TsResult");
    return page && page->property("visible").toBool();
}

void TFormPublicFunc::ShowBoardNgReview(TdsMarkQuoteNG &board)
{
    if (!UiDispatcher::IsUiThread()) {
        UiDispatcher::Synchronize([this, &board] { ShowBoardNgReview(board); });
        return;
    }
    if (m_links.AddBoardToReview)
        m_links.AddBoardToReview(board);
    QObject *review = Form(FacadeForm::NgReview);
    if (review && !review->property("visible").toBool() && gStudyMode.load() != kStudyAfterTest)
        QMetaObject::invokeMethod(review, "show");
}
