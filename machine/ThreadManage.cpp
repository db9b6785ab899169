/*
 * Runs board inspection on several threads and serves the machine's buttons and sensors. StartRun
 * resets the shared run state, launches one motion thread for the run and opens the gates of the
 * long-lived vision threads. Pictures then pass through m_stack to VisionThreadRun, which looks up
 * their entry in m_positions, and the run's end is posted back to the user-interface thread.
 * PollMachineIO turns inputs into stops, dialog clicks and test starts, while atomics such as
 * m_running and m_stopWanted carry decisions between threads. Hooks must be registered before the
 * engine is constructed, because the constructor asks for the pause dialog once.
 */
#include "machine/ThreadManage.h"

#include "foundation/AoiSys.h"
#include "foundation/RunMode.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsYJNG.h"
#include "machine/Avt.h"
#include "machine/DoImage.h"
#include "machine/DoMotion.h"
#include "machine/DoVision.h"
#include "machine/ReadCode.h"
#include "machine/RunState.h"
#include "machine/WaitingBoards.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"

#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cxxabi.h>
#include <sys/sysinfo.h>
#include <typeinfo>

Q_LOGGING_CATEGORY(lcEngine, "aoi.machine")

TUI gUI;

void SetRunKind(int runKind)
{
    // The record keeps eight bits, so run kinds must stay within 0 to 255 to agree with gActivity:
    // 256 would be stored here as 0.
    gUI.runKind = static_cast<uint8_t>(runKind);
    gActivity = runKind;
}
std::atomic<int> gMachineModel{0};
Bitmap24 gGrabBitmap;
Bitmap24 gStdPicture;
tThreadManage *gThreadManage = nullptr;

namespace {
RunHooks gRunHooks;

constexpr int kWaitSliceMs = 50;
constexpr int kStackRetryMs = 5;
// Floor of the time StopAndJoin reckons with once the common deadline is near or past: 25 ms for
// its first wait, 50 ms for its second.
constexpr int kLastThreadWaitMs = 50;
// Both limits must be exceeded before an automatic start: the eleventh counted poll at the
// earliest, and more than 1000 ms after the first.
constexpr int kAutoStartPolls = 10;
constexpr uint32_t kAutoStartMs = 1000;

void SleepReal(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QString Msg(const QString &id)
{
    return TheMessageTable().Text(id);
}

bool InputActive(int bit)
{
    // Without a motion card every input reads as inactive, so a caller that takes false for lost
    // power has to check gMotion first.
    return gMotion && gMotion->ReadInput(bit);
}
} // namespace

void SetRunHooks(RunHooks hooks)
{
    // The whole set is replaced: a hook left empty in the new set is gone, not kept from the old
    // one.
    gRunHooks = std::move(hooks);
}

RunHooks &TheRunHooks()
{
    return gRunHooks;
}

QString PauseDialogLabelId(int activity)
{
    switch (activity) {
    case kActivityTest:
        return "S2432";
    case kActivityMiniature:
        return "S2429";
    case kActivityOfflineData:
        return "S2430";
    case kActivityBarcodeImage:
        return "S2431";
    case kActivityCalibration:
        return "S2428";
    default:
        return "S2427";
    }
}

ProcessorInfo GetProcessorCount()
{
    ProcessorInfo info;
    // hardware_concurrency may return 0 when the count is unknown; the floor of 1 guarantees at
    // least one vision thread.
    info.processors = std::max(1u, std::thread::hardware_concurrency());
    struct sysinfo si
    {
    };
    if (sysinfo(&si) == 0) {
        // sysinfo counts memory in units of mem_unit bytes; a unit of 0 is taken as single bytes.
        const double unit = si.mem_unit ? si.mem_unit : 1;
        const double total = si.totalram * unit / (1024.0 * 1024.0);
        const double free = si.freeram * unit / (1024.0 * 1024.0);
        // Rounded to the nearest multiple of 64: 15900 MB / 64 is 248.4, which gives 248 * 64 =
        // 15872.
        info.totalMemoryMb = static_cast<int64_t>(RoundHalfEven(total / 64.0)) * 64;
        info.freeMemoryMb = static_cast<int64_t>(RoundHalfEven(free / 64.0)) * 64;
        // The load comes from the unrounded figures. freeram leaves out the page cache, so cached
        // memory counts as used.
        if (total > 0)
            info.memoryLoadPercent = static_cast<int>(RoundHalfEven(100.0 * (total - free) / total));
    }
    return info;
}

// A requested count above 4 is cut to 4, and 0 or less falls back to the processor count: 6 gives
// 4 threads, 0 on a two-processor machine gives 2.
tThreadManage::tThreadManage(int visionThreads)
    : m_gate(visionThreads > 0 ? std::min(visionThreads, 4) : std::min(GetProcessorCount().processors, 4)),
      m_alive(std::make_shared<std::atomic<tThreadManage *>>(this))
{
    m_components = std::make_unique<TdsNcCompM>();
    m_windows = std::make_unique<TdsNcCompD>();
    m_windowsCopy = std::make_unique<TdsNcCompD>();
    m_components->CreateTable();
    m_windows->CreateTable();
    m_windowsCopy->CreateTable();
    // The lists are still empty here, so they are marked out of date; BuildComponentList takes the
    // mark back once it has handed them out.
    gStandardsModified = true;

    m_emergencyReported = false;
    m_pauseRequest = false;
    // Without a dialog ShowPauseDialog answers true without asking, unless EndVisit was called.
    if (gRunHooks.CreatePauseDialog)
        m_pauseDialog = gRunHooks.CreatePauseDialog();

    m_positions.clear();
    ClearLearnQueue();
    m_autoStartArmed = true;
    m_autoStartTick = 0;
    m_autoStartPolls = 0;
    m_stack.Reset();

    // Every entry exists before the first thread starts, so no thread sees the list grow.
    for (int i = 0; i < m_gate.Count(); ++i) {
        m_vision.push_back(std::make_unique<VisionThread>());
        m_vision.back()->worker = std::make_unique<tDoVision>(i);
    }
    for (int i = 0; i < m_gate.Count(); ++i)
        m_vision[i]->thread = std::jthread([this, i](std::stop_token stop) { VisionThreadRun(i, stop); });

    m_readCode = std::make_unique<TReadCode>();
    CreateResultTables();
    // Boards that could not be saved before the last shut-down wait again.
    if (const int waiting = Waiting().Count(); waiting > 0)
        qCWarning(lcEngine) << waiting << "boards wait to be saved again in" << Waiting().Folder();

    // A std::jthread cannot be asked whether its function has returned, so this flag tells
    // StopThreads and ThreadsEnded. It is lowered before the thread starts, or it could overwrite
    // the thread's own true.
    m_imageEnded = false;
    m_imageWorker = std::make_unique<tDoImage>(*this);
    m_imageBeat = BeatMs();
    m_image = std::jthread([this](std::stop_token stop) {
        m_imageWorker->Execute(stop);
        m_imageEnded = true;
    });
}

uint32_t tThreadManage::BeatMs()
{
    return TheClock().TickMs();
}

tThreadManage::~tThreadManage()
{
    // Cleared before anything else: a posted run end that is served while StopThreads pumps
    // messages then finds null and leaves the engine alone.
    m_alive->store(nullptr);
    // A destructor is noexcept by default, so an exception that left it would end the process.
    try {
        StopThreads();
        m_stack.FreeSlots();
        m_positions.clear();
        gCodeList.clear();
        m_readCode.reset();
    } catch (...) {
        qCWarning(lcEngine) << "error while stopping the run threads";
    }
    // Another engine registered in the global keeps its place.
    if (gThreadManage == this)
        gThreadManage = nullptr;
}

namespace {
// The class of a device driver, named without calling into the driver.
template <typename T> QString DeviceName(const char *what, T *device)
{
    QString name = QString::fromLatin1(what);
    if (device) {
        int status = 0;
        // The returned name is allocated with malloc and must be released with free, which also
        // accepts the null of a failed call. On failure the raw type name is used.
        char *demangled = abi::__cxa_demangle(typeid(*device).name(), nullptr, nullptr, &status);
        name += QStringLiteral(" (%1)").arg(
            QString::fromLatin1(status == 0 && demangled ? demangled : typeid(*device).name()));
        std::free(demangled);
    }
    return name;
}
} // namespace

QStringList tThreadManage::StopThreads(int boundMs)
{
    // One deadline covers all threads, so time spent on the first is missing for the later ones. A
    // negative bound counts as 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(boundMs, 0));
    QStringList silent;
    // Read before the waits, because calls served while pumping may change m_running, and the
    // decision to keep the board depends on how things stood at the start.
    const bool running = m_running.load();
    if (!StopAndJoin(
            m_motion, [this] { return m_motionEnded.load(); }, deadline))
        silent << DeviceName("motion card", gMotion);
    if (!StopAndJoin(
            m_image, [this] { return m_imageEnded.load(); }, deadline))
        silent << DeviceName("camera", gCamera);
    for (size_t i = 0; i < m_vision.size(); ++i) {
        VisionThread *t = m_vision[i].get();
        // The stop is requested before the gates open, so this thread, once let through, handles
        // at most one more picture before it sees the request.
        if (t->thread.joinable())
            t->thread.request_stop();
        m_gate.OpenAll();
        if (!StopAndJoin(
                t->thread, [t] { return t->finished.load(); }, deadline))
            silent << QStringLiteral("vision thread %1").arg(i);
    }
    if (!silent.isEmpty()) {
        qCCritical(lcEngine).noquote()
            << "Shut-down goes on without waiting longer for:" << silent.join(QStringLiteral(", "))
            << "did not answer within" << boundMs << "ms";
        // The board of the run that was under way is kept with the boards that wait to be saved.
        if (running && m_mqng && m_mqng->Active() && m_mqng->RecordCount() > 0)
            Waiting().Add({m_mqng.get(), m_jtng.get(), m_yjng.get(), m_frameng.get()}, BoardTime(),
                          gProgName);
    }
    return silent;
}

bool tThreadManage::ThreadsEnded() const
{
    // m_motionEnded is true from construction until the first run, so an engine that never ran is
    // not held up by a missing motion thread.
    if (!m_motionEnded.load() || !m_imageEnded.load())
        return false;
    for (const auto &v : m_vision)
        if (!v->finished.load())
            return false;
    return true;
}

bool tThreadManage::StopAndJoin(std::jthread &thread, const std::function<bool()> &ended,
                                std::chrono::steady_clock::time_point deadline)
{
    // Covers the motion thread before its first run, and also threads already joined or detached,
    // so a second StopThreads does not name a detached one again.
    if (!thread.joinable())
        return true;
    thread.request_stop();
    // Every thread gets a short moment of its own, even when an earlier one used up the bound.
    auto remaining = [&] {
        // With 5000 ms left the first wait takes up to 2500 ms and leaves the rest for the second;
        // with 20 ms left, or a deadline already past, the floor of 50 applies.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return std::max<int>(static_cast<int>(left.count()), kLastThreadWaitMs);
    };
    // A worker may wait in a Synchronize call: serving the user-interface thread's queue runs it.
    PumpUntil(ended, remaining() / 2);
    // Left out when the dispatcher is already shutting down, since the Restart below would undo a
    // shut-down begun elsewhere.
    if (!ended() && !UiDispatcher::IsShuttingDown()) {
        // Still blocked: release every waiter of the dispatcher and serve calls again afterwards.
        UiDispatcher::BeginShutdown();
        PumpUntil(ended, remaining());
        UiDispatcher::Restart();
    }
    if (!ended()) {
        // Blocked in a call that does not return: joining would block the shut-down for good.
        thread.detach();
        return false;
    }
    // The flag is the last thing a thread sets, so this join has next to nothing to wait for.
    thread.join();
    return true;
}

bool tThreadManage::PumpUntil(const std::function<bool()> &done, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the clock, so one that is already met gives true even with a
    // timeout of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        UiPump::ProcessPendingMessages();
        SleepReal(1);
    }
    return true;
}

void tThreadManage::CreateResultTables()
{
    m_mqng = std::make_unique<TdsMarkQuoteNG>();
    m_jtng = std::make_unique<TdsJtImg>();
    m_yjng = std::make_unique<TdsYJNG>();
    m_frameng = std::make_unique<TdsFrameNG>();
    m_mqng->SetTableName("MQNG");
    m_jtng->SetTableName("JtNG");
    m_yjng->SetTableName("YJNG");
    m_frameng->SetTableName("FrameNG");
    m_mqng->CreateTable();
    m_jtng->CreateTable();
    m_yjng->CreateTable();
    m_frameng->CreateTable();
}

void tThreadManage::StartRun()
{
    // A start during a run is dropped, not queued.
    if (m_running.load())
        return;
    // The motion thread of the previous run has posted its end; it returns right after.
    if (m_motion.joinable())
        m_motion.join();

    // The vision threads read m_positions without a lock, so no picture of the previous run may
    // still be in work here.
    m_positions.clear();
    m_stack.Reset();
    m_positionsDone = 0;
    m_ngComponents = 0;
    m_ngWindows = 0;
    m_codeItems.Reset();

    gUnattendedRun = gStudyMode.load() == 1 && gPauseMode.load() == 1;
    // Stop and fault marks of the previous visit must not end this one. m_pauseRequest is not
    // reset here, so a pause asked for before the start still stands.
    m_stopWanted = false;
    m_endVisit = false;
    m_running = true;

    if (gdsStandardImg)
        gdsStandardImg->StopChangeLog();
    if (gMotion)
        gMotion->ClearStop();

    if (gSideDataManage && gSideDataManage->AppliModelID == 2)
        LoadColorRingValues();

    // A pause or continue message left from the last run would otherwise act on this one.
    m_motionQueue.Clear();
    m_imageQueue.Clear();
    m_frameFailed = -1;
    // The stitching of the last run may have been left in the middle of a group: start afresh.
    StitchOptics optics;
    optics.width = gCameraWidth.load();
    optics.height = gCameraHeight.load();
    optics.nominalPixelsPerMm = gPixelsPerMm.load();
    // The stitching gets a single scale for both axes, the mean of the two calibrated values.
    optics.calibratedPixelsPerMm = (gAoiSys.PixelsPerMmX + gAoiSys.PixelsPerMmY) / 2;
    m_imageWorker->PrepareRun(optics, gMotion ? gMotion->GetSettleTime() : 0);
    m_imageBeat = BeatMs();
    // A signal left over from the last run would let the first wait for a grab pass without a
    // picture.
    m_grabDone.Reset();
    // Lowered before the thread starts; afterwards it could overwrite the true of a thread that
    // ended quickly.
    m_motionEnded = false;
    m_startTick = TheClock().TickMs();
    m_motion = std::jthread([this](std::stop_token stop) {
        tDoMotion(*this).Execute(stop);
        // The end of the run runs on the user-interface thread after this thread has returned.
        auto alive = m_alive;
        // The call holds the shared cell, not this, because it may run after the engine is gone.
        // It is posted before m_motionEnded is set, so whoever sees that flag knows the run end is
        // already queued.
        UiDispatcher::Post([alive] {
            if (tThreadManage *engine = alive->load())
                tDoMotion::RunFinished(*engine);
        });
        m_motionEnded = true;
    });
    // The gates may open before any picture exists: a thread that finds the stack empty retries
    // every 5 ms.
    ResumeVisionThreads();
}

void tThreadManage::LoadColorRingValues()
{
    // Cleared first, so that without a standards table the list is empty instead of keeping the
    // colours of an earlier side.
    m_colorRingValues.clear();
    if (gdsStandardImg)
        m_colorRingValues = ::LoadColorRingValues(*gdsStandardImg);
}

void tThreadManage::ResumeVisionThreads()
{
    // One flag per thread, in the order of m_vision, whose index is also the gate's. If only one
    // thread may inspect, picking one that has ended would leave the run without a worker.
    std::vector<bool> eligible;
    for (const auto &v : m_vision)
        eligible.push_back(!v->finished.load());
    // Any pause mode but "no pausing" lets one thread inspect, so pause dialogs come one at a time.
    m_gate.OpenClosed(eligible, gPauseMode.load() != 1);
}

bool tThreadManage::AnyVisionBusy() const
{
    // False alone does not mean the work is drained, as pictures may still wait on the stack. Test
    // the stack first and the threads second, because a thread turns busy before it pops.
    return std::any_of(m_vision.begin(), m_vision.end(), [](const auto &v) { return v->busy.load(); });
}

void tThreadManage::PauseOrResume(bool pause)
{
    // The exchange sets the new state and returns the old one in one step. A first press posts
    // nothing, a second posts WM_RUN_PAUSE, and a release during a run posts WM_RUN_CONTINUE even
    // when no pause was requested.
    const bool wasRequested = m_pauseRequest.exchange(pause);
    // The press that asks for a pause only sets the request; a press while it stands lets the run
    // go one camera position further.
    if (m_running.load() && (!pause || wasRequested))
        m_motionQueue.Post(pause ? WM_RUN_PAUSE : WM_RUN_CONTINUE);
}

void tThreadManage::EndVisit()
{
    // Set before the click, so a question that follows the cancelled dialog already finds the
    // mark.
    m_endVisit = true;
    if (m_pauseDialog && PauseDialogUp())
        m_pauseDialog->ClickCancel();
}

bool tThreadManage::ShowPauseDialog()
{
    return ShowPauseDialog(QString());
}

bool tThreadManage::ShowPauseDialog(const QString &ownLabel)
{
    if (!UiDispatcher::IsUiThread()) {
        // Locals can be captured by reference because Synchronize blocks until the call has run.
        // If the dispatcher refuses the call, the worker gets false, the same answer as Cancel.
        bool result = false;
        if (!UiDispatcher::Synchronize([this, &result, &ownLabel] { result = ShowPauseDialog(ownLabel); }))
            return false;
        return result;
    }
    // A power failure not yet polled is reported first, so it ends the run instead of asking.
    if (gMotion && !InputActive(gMotion->PowerOkInput()))
        PollMachineIO();
    if (m_endVisit.load()) {
        // After a machine fault nobody is asked and the stage stays stopped: the run ends.
        m_stopWanted = false;
        if (gRunHooks.SwitchToManualTest)
            gRunHooks.SwitchToManualTest();
        gAutoTest = false;
        return false;
    }
    // The tag is both the dialog's lock and what PauseDialogUp reports. A call that arrives while
    // the dialog is up shows no second one and returns true at once.
    int expected = 0;
    if (!m_pauseTag.compare_exchange_strong(expected, 1))
        return true;
    bool goOn = false;
    try {
        const QString label = ownLabel.isEmpty() ? Msg(PauseDialogLabelId(gActivity.load())) : ownLabel;
        const QString caption = Msg(kPauseDialogCaptionId);
        goOn = m_pauseDialog ? m_pauseDialog->Execute(caption, label) : true;
        if (!goOn) {
            if (gRunHooks.SwitchToManualTest)
                gRunHooks.SwitchToManualTest();
            gAutoTest = false;
        }
        // The stop marks are cleared after OK and Cancel alike, so the stage can move again in
        // both cases.
        m_stopWanted = false;
        if (gMotion)
            gMotion->ClearStop();
    } catch (...) {
        qCWarning(lcEngine) << "error in the pause dialog";
    }
    // Released outside the try block: a tag left at 1 after an error would make every later call
    // return true without asking.
    m_pauseTag = 0;
    return goOn;
}

bool tThreadManage::StartTestOnce()
{
    // The hook may pump messages, and a poll served meanwhile could start a second test. The
    // result only says whether this call was let in; it is true even when no StartTest hook is
    // set.
    UiPump::ReentryGuard guard(m_testStartBusy);
    if (!guard.Entered())
        return false;
    if (gRunHooks.StartTest)
        gRunHooks.StartTest();
    return true;
}

void tThreadManage::PollMachineIO()
{
    if (!UiDispatcher::IsUiThread()) {
        UiDispatcher::Synchronize([this] { PollMachineIO(); });
        return;
    }
    // It pumps messages, so its own timer, a wait or a worker's call could enter it again.
    UiPump::ReentryGuard guard(m_pollBusy);
    if (!guard.Entered() || !gMotion)
        return;
    tMotion &card = *gMotion;

    // Checked at each poll while the input stays active. Resetting the count makes a board that
    // waits for the automatic start begin its waiting time again.
    if (InputActive(card.LightCurtainInput()) || InputActive(card.PauseInput())) {
        m_autoStartPolls = 0;
        m_stopWanted = true;
        card.StopXY();
    }

    // The input is active while power is good. The stop is sent at every poll without power, but
    // the latch lets the fault hook run only once.
    if (!InputActive(card.PowerOkInput())) {
        card.EmergencyStopXY();
        if (!m_emergencyReported) {
            m_emergencyReported = true;
            if (gRunHooks.ExitOnMachineFault)
                gRunHooks.ExitOnMachineFault();
            UiPump::ProcessPendingMessages();
        }
    }
    // The message shows once per loss of power: the latch opens whenever power OK is back.
    if (m_emergencyReported && InputActive(card.PowerOkInput()))
        m_emergencyReported = false;

    if (InputActive(card.TestButtonInput())) {
        if (m_pauseDialog && PauseDialogUp())
            m_pauseDialog->ClickOk();
        if (m_pauseRequest.load())
            PauseOrResume(false);
        // During a run the button only answers the dialog or ends a pause; the poll stops here and
        // does not reach the load-point input below.
        if (m_running.load())
            return;
        StartTestOnce();
    }

    UiPump::ProcessPendingMessages();

    if (gAutoTest.load() && !m_running.load()) {
        if (gAoiSys.LightCurtainSwitch != "Y") {
            // While disarmed, the start waits for a poll that finds no board, so a board left
            // lying in place is not tested again by itself.
            if (!m_autoStartArmed) {
                if (!card.BoardPresent()) {
                    m_autoStartArmed = true;
                    m_autoStartPolls = 0;
                }
            } else if (card.BoardPresent() && !InputActive(card.LightCurtainInput())) {
                const uint32_t now = TheClock().TickMs();
                if (m_autoStartPolls == 0)
                    m_autoStartTick = now;
                // The cap only stops the counter from growing without end; any value above
                // kAutoStartPolls serves.
                if (m_autoStartPolls < 100)
                    ++m_autoStartPolls;
                // The unsigned difference stays right when the tick wraps: from 4294967000 to 800
                // it gives 1096 ms. RetractY stands last so that it is called only once both
                // limits are met; if it fails, the next poll that still finds the board ready
                // tries again.
                if (m_autoStartPolls > kAutoStartPolls && now - m_autoStartTick > kAutoStartMs &&
                    card.RetractY()) {
                    // The summary takes the last result once, right before the next board starts.
                    if (gRunHooks.GrrChecked && gRunHooks.GrrChecked() && gRunHooks.AddResultToSummary)
                        gRunHooks.AddResultToSummary();
                    StartTestOnce();
                }
            }
        }
    }

    if (InputActive(card.LoadPointInput())) {
        if (m_pauseDialog && PauseDialogUp())
            m_pauseDialog->ClickCancel();
        // During a run the button only cancels an open dialog; the stage is not moved from here.
        if (!m_running.load()) {
            card.StopXY();
            AfterTestMove();
        }
    }
}

void tThreadManage::AfterTestMove()
{
    if (!gPcbNotMoveOut.load()) {
        if (gMotion)
            gMotion->GotoLoadPosition(true);
        gBoardMoved = 1;
    }
    if (gRunHooks.ClearFieldViewFrames)
        gRunHooks.ClearFieldViewFrames();
}

void tThreadManage::ClearResults()
{
    // The views are unbound and the scroll handler removed before the tables close, so no grid or
    // picture display reacts to tables in the middle of being rebuilt.
    if (gRunHooks.BindResultSources)
        gRunHooks.BindResultSources(nullptr, nullptr);
    m_frameng->EnableAfterScroll(false);
    m_frameng->SetAfterScroll({});
    m_mqng->Close();
    m_jtng->Close();
    m_yjng->Close();
    m_frameng->Close();
    // The tables are rebuilt in the same objects, so references handed out by YJNG() and its
    // siblings stay valid.
    m_mqng->CreateTable();
    m_jtng->CreateTable();
    m_yjng->CreateTable();
    m_frameng->CreateTable();
    m_frameng->SetFilter(QString());
    if (gRunHooks.ShowResultImages)
        gRunHooks.ShowResultImages(0);
}

void tThreadManage::BindResultViews()
{
    m_frameng->SetIndexFieldNames("Bzname");
    if (gRunHooks.FilterTestResults)
        gRunHooks.FilterTestResults();
    if (gRunHooks.BindResultSources)
        gRunHooks.BindResultSources(m_yjng.get(), m_frameng.get());
    m_frameng->SetAfterScroll([](TClientDataSet &) {
        if (gRunHooks.ShowResultImages)
            gRunHooks.ShowResultImages(1);
    });
    // Switched on last, when filter, data sources and handler are all in place; ClearResults had
    // switched it off.
    m_frameng->EnableAfterScroll(true);
}

void tThreadManage::GetNgCounts(int &components, int &windows) const
{
    components = m_ngComponents;
    windows = m_ngWindows;
}

void tThreadManage::BuildComponentList()
{
    ComponentListInput input;
    // The pointers are borrowed from the side data for this call only. Without side data the build
    // is skipped, but the lists as they stand are still handed to the workers.
    if (gSideDataManage) {
        input.components = gSideDataManage->NcCompM.get();
        input.windows = gSideDataManage->NcCompD.get();
        input.side = gSideDataManage->SideName;
    }
    input.shields = gdsShield;
    input.pixelsPerMm = gPixelsPerMm.load();
    input.shieldBarcodes = gRunHooks.IsBarcodeFrameShielded && gRunHooks.IsBarcodeFrameShielded();
    if (input.components)
        BuildComponentLists(input, *m_components, *m_windows, *m_yjng);
    // A separate copy, so later changes to m_windows do not show in it.
    m_windowsCopy->CopyDataFrom(*m_windows);
    for (auto &v : m_vision)
        v->worker->TakeComponentLists(*m_components, *m_windows);
    gStandardsModified = false;
}

void tThreadManage::BuildFieldList()
{
    // Cleared before the check, so a side without data leaves no positions of the previous one
    // behind.
    m_positions.clear();
    if (!gSideDataManage || !gSideDataManage->MarkJT0)
        return;
    m_positions =
        BuildFieldEntries(*gSideDataManage->MarkJT0, gSideDataManage->SideName, gSideDataManage->Marks, {});
}

void tThreadManage::ResetAfterProgramChange()
{
    if (m_readCode)
        m_readCode->SetCodeCount(0);
    ResetLineCameraCodeCount();
    if (gRunHooks.ResetCodeCounts)
        gRunHooks.ResetCodeCounts();
    if (gRunHooks.LoadSideView)
        gRunHooks.LoadSideView(0);
}

void tThreadManage::VisionThreadRun(int index, std::stop_token stop)
{
    VisionThread &self = *m_vision[index];
    Bitmap24 picture;
    while (!stop.stop_requested()) {
        // A wait that ends with the gate still closed goes back to the loop condition, which is
        // where a stop request is noticed.
        if (!m_gate.WaitOpen(index, stop, kWaitSliceMs))
            continue;
        // Raised before Pop, so a picture that has left the stack always has a busy thread to
        // account for it.
        self.busy = true;
        int field = -1;
        const bool got = m_stack.Pop(field, picture);
        if (got) {
            // The entry was completed before its picture was pushed; the stack's lock orders the two.
            const bool known = field >= 0 && field < static_cast<int>(m_positions.size());
            // A number outside the list is still inspected, with an empty entry: of 12 positions,
            // 11 uses m_positions[11], while 12 or -1 gets the default.
            self.worker->ProcessField(field, known ? m_positions[field] : tJtEntry{}, picture, stop);
            // The atomic increment gives each thread its own number: two that finish together
            // after 6 report 7 and 8.
            const int done = ++m_positionsDone;
            if (gShowFovImage.load()) {
                const int count = static_cast<int>(m_positions.size());
                // Blocks until the progress is shown, so the captured locals stay valid and the
                // thread counts as busy until then.
                UiDispatcher::Synchronize([&] { self.worker->ShowProgress(done, count, picture); });
            }
        }
        // Lowered before the sleep, so a thread that merely waits for pictures does not count as
        // busy.
        self.busy = false;
        if (!got)
            SleepReal(kStackRetryMs);
    }
    self.finished = true;
}
