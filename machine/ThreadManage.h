#pragma once
// The run engine, gThreadManage: one object made by the machine program's main block after the
// hardware is set up and freed at shut-down. It inspects one board side: it owns the motion thread
// of a run, the long-lived image thread and 1 to 4 vision threads (each a std::jthread joined by
// the engine, none frees itself), the image stack between them, the run's component, window and
// camera-position lists, the result tables of the current board, the pause dialog and the machine
// I/O poll. Worker threads reach tables, forms and the motion card only through
// UiDispatcher::Synchronize; the image stack, the waits and the run gate are theirs directly.
// The forms above the machine layer are reached through RunHooks, registered at start-up.
// User-interface thread unless a line says otherwise.
//
// Also the run-state record gUI, the machine model code and the two work pictures the start-up
// makes.

#include "machine/BoardCodes.h"
#include "machine/ColorRing.h"
#include "machine/ImageStack.h"
#include "machine/LearnRecord.h"
#include "machine/RunGate.h"
#include "machine/RunLists.h"
#include "machine/RunMessages.h"
#include "vision/Bitmap24.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QColor>

class TdsNcCompM;
class TdsNcCompD;
class TdsMarkQuoteNG;
class TdsJtImg;
class TdsYJNG;
class TdsFrameNG;
class tDoVision;
class tDoMotion;
class tDoImage;
class TReadCode;
class WaitingBoards;
class TClientDataSet;
struct tLearnOffer;

// The run-state record: what kind of run is active (0 none) and whether the logged-in user may edit.
struct TUI
{
    std::atomic<uint8_t> runKind{0};
    std::atomic<bool> editAllowed{false};
    std::atomic<bool> linkWindowOpen{false}; // the standard link window is shown
};
extern TUI gUI;

// Sets the run kind of the run-state record and gActivity, the run kind the pause dialog and the
// board scans read: both always name the same activity.
void SetRunKind(int runKind);

// The machine model code of this program: no stage encoders and no conveyor, so every
// model-dependent branch of the run engine stays off.
constexpr int kZep970MachineModel = 970;
extern std::atomic<int> gMachineModel;
// Machines with a conveyor carry model codes from this one on; neither program's model does, so the
// conveyor-only branches (interface output signals) stay off here.
constexpr int kFirstConveyorModel = 2000;
inline bool IsConveyorModel(int model)
{
    return model >= kFirstConveyorModel;
}

// The camera work picture that grabs go into, and the picture the standard windows load a
// standard's picture into; both empty until used, kept until the process ends.
extern Bitmap24 gGrabBitmap;
extern Bitmap24 gStdPicture;

// The pause dialog of every stage run, as the engine drives it (the form is TMovePauseFm).
class IPauseDialog
{
public:
    virtual ~IPauseDialog() = default;
    // Shows the dialog modally with these texts; true when OK was pressed.
    virtual bool Execute(const QString &caption, const QString &label) = 0;
    // The machine buttons press the dialog's buttons while it is up; nothing otherwise.
    virtual void ClickOk() = 0;
    virtual void ClickCancel() = 0;
};

// Message ids of the pause dialog's label by run kind (gActivity) and of its caption.
QString PauseDialogLabelId(int activity);
inline const char *const kPauseDialogCaptionId = "S2455";

// What the engine calls in the layers above it; whatever is not set is left out.
struct RunHooks
{
    // The form facade.
    std::function<void()> StartTest;
    std::function<void()> ExitOnMachineFault; // S1974, offer to save
    std::function<void(uint32_t elapsedMs)> FinishTest;
    std::function<bool()> IsBarcodeFrameShielded; // the overview's box "屏蔽条码框"
    std::function<void(int mode)> ShowResultImages;
    std::function<void()> FilterTestResults;
    // The result panel's text and font colour.
    std::function<void(const QString &text, const QColor &colour)> SetResultText;
    // Hands a finished board's records to the local review window.
    std::function<void(TdsMarkQuoteNG &boardRecords)> ShowBoardNgReview;
    // The board code typed before the test while "InputCodeBeforeTest" is on (empty: none), and
    // forgetting it once the board records have taken it.
    std::function<QString()> GetCodeOfBoard;
    std::function<void()> ForgetCodeOfBoard;
    // Binds the two result grids' data sources to the tables; both null: unbind.
    std::function<void(TdsYJNG *yjng, TdsFrameNG *frameNg)> BindResultSources;
    // The pause dialog's Cancel: loop-test box off, main window to manual test.
    std::function<void()> SwitchToManualTest;
    // The field view: free the frames on its main panel and uncheck CkbViewFrame.
    std::function<void()> ClearFieldViewFrames;
    // The test-result window: its GRR box, and adding the last result to the summary.
    std::function<bool()> GrrChecked;
    std::function<void()> AddResultToSummary;
    // After a program or side change: the code readers' counts and the overview's first side.
    std::function<void()> ResetCodeCounts;
    std::function<void(int side)> LoadSideView;
    std::function<std::unique_ptr<IPauseDialog>()> CreatePauseDialog;
    // After a board: refresh the result views; whether the main window shows its test-result page.
    std::function<void()> RefreshResultViews;
    std::function<bool()> ShowsResultPage;
    // The end of a visit: the board codes are read (from the board picture, or typed in when the
    // side's codes are entered by hand, which comes after the move to the load position).
    std::function<void()> ReadBoardCodes;
    std::function<bool()> CodesEnteredByHand;
    // TFormPublicFunc.AskBarcode: the operator types one code of the required length (0 any) next to
    // its picture; code comes in as the proposal and goes out as typed (OK) or as oldCode (cancel).
    std::function<bool(const Bitmap24 &picture, int length, const QString &oldCode, QString &code)>
        AskBarcode;
    // While the vision threads drain: whether the learning or batch-study window holds the end of
    // the run (it is showing, or a learn record waits and the window was told). Not asked in study
    // mode 5. SaveLearnData stores the board's learn data after the board (study mode 5 or an
    // offline-debug session). Unset: the engine's own.
    std::function<bool()> LearningHoldsRun;
    std::function<void()> SaveLearnData;
    // Runs directly on a vision thread for each picture taken off the stack.
    std::function<void(int thread, int index, const Bitmap24 &picture)> InspectField;
    // The vision threads, in place of the engine's own hand-over where set: a window that needs the
    // operator is offered (true: taken; unset: the engine's learn slot), a window that is not OK
    // goes to the learn table (unset: gdsLearn).
    std::function<bool(const tLearnOffer &offer)> OfferLearnRecord;
    std::function<void(const tLearnOffer &offer)> AppendLearnRow;
    // The learning windows: whether each is showing, whether the batch window's grid LearnData is
    // open with at least its row limit of rows, whether its BtnConfirm is enabled, and the window
    // messages posted to them (queued: WM_LEARN_RECORD, WM_LEARN_QUEUE to the learning window,
    // WM_BATCH_LEARN_RECORD, WM_BATCH_LEARN_QUEUE to the batch window). A window without its post
    // is not there: a record waiting for it is let go.
    std::function<bool()> LearnFormShowing;
    std::function<bool()> BatchFormShowing;
    std::function<bool()> BatchGridFull;
    std::function<bool()> BatchConfirmEnabled;
    std::function<void(int message)> PostLearnForm;
    std::function<void(int message)> PostBatchForm;
    // The offline-debug link: a text to the offline station it is linked with (false: not sent).
    std::function<bool(const QString &text)> SendOfflineLink;
    // TFormPublicFunc.ShowFieldPictureAndStatus: the field picture with the status text.
    std::function<void(const Bitmap24 &picture, const QString &text)> ShowFieldPictureAndStatus;
};
void SetRunHooks(RunHooks hooks);
RunHooks &TheRunHooks();

struct ProcessorInfo
{
    int processors = 1;
    int64_t totalMemoryMb = 0; // multiples of 64 MB
    int64_t freeMemoryMb = 0;
    int memoryLoadPercent = 0;
};
ProcessorInfo GetProcessorCount();

class tThreadManage
{
public:
    // Creation in its order: lists, pause dialog, stack, vision threads (one per processor, at
    // most 4, waiting at their gates), result tables, the image thread. A thread count above 0
    // replaces the processor count (tests).
    explicit tThreadManage(int visionThreads = 0);
    // Stops the threads (StopThreads with its default bound) and frees the engine.
    ~tThreadManage();
    // The shut-down's wait for the run threads, at most about this long in all.
    static constexpr int kShutdownBoundMs = 5000;
    // Stops and joins every thread; a worker waiting in a Synchronize call is served or released
    // meanwhile. A thread that has not ended after boundMs (in all) is a device call that does not
    // return: it is left running, the device is named in the log, and the board of a run that was
    // under way waits with the unsaved boards. Returns the devices that did not answer; when there
    // are any the caller must end the process without freeing the engine or those devices.
    QStringList StopThreads(int boundMs = kShutdownBoundMs);
    // Every run thread has ended (after StopThreads, also one that was left running).
    bool ThreadsEnded() const;
    tThreadManage(const tThreadManage &) = delete;
    tThreadManage &operator=(const tThreadManage &) = delete;

    bool IsRunning() const { return m_running.load(); }
    void StartRun();
    void PauseOrResume(bool pause);
    bool ShowPauseDialog();
    // The same with a label of the caller's in place of the run kind's question.
    bool ShowPauseDialog(const QString &label);
    void PollMachineIO();
    void AfterTestMove();

    // Image thread and vision threads, direct.
    bool PushImage(int index, const Bitmap24 &picture) { return m_stack.Push(index, picture); }
    bool PopImage(int &index, Bitmap24 &picture) { return m_stack.Pop(index, picture); }
    bool ImageStackEmpty() const { return m_stack.Empty(); }
    int ImageStackCount() const { return m_stack.Count(); }

    // Motion thread steps (on the user-interface thread).
    void ClearResults();
    void BindResultViews();
    void BuildComponentList();
    void BuildFieldList();
    // The board result (BoardResult.cpp): the board records before the first camera position,
    // their consolidation after the last, and the board's result files and review hand-over.
    void CreateBoardRecords();
    // The board codes (BoardResult.cpp): read at the end of a visit (typed in, the scanners' list or
    // the code windows), and a decoded code stored on its board record or kept as a code item.
    void ReadBoardCodes();
    void StoreBoardCode(bool ok, const QString &code, const Bitmap24 &picture, int kind, int id, int length,
                        double centreX, double centreY);
    BoardCodeItems &CodeItems() { return m_codeItems; }
    void CollectResults();
    void FinishBoard();
    void GetNgCounts(int &components, int &windows) const;
    // Writes the board's .NG file and CSV files and hands the board to review; false (reported on
    // the result panel and in the log, the board kept) when it could not be saved.
    bool SaveResults();
    // The board time of the current records (a day number, whole seconds).
    double BoardTime() const;
    // The side's block or mark numbers cannot all key a board record: no records were made.
    bool BoardRefused() const;
    // The current board was refused or could not be saved; the result panel shows why.
    bool BoardFailed() const;
    // Every board whose save failed waits, in order and on disk (the folder "UnsavedBoards" of the
    // program folder, so a restart still has them), until it is saved again or discarded.
    // SaveBoardAgain writes their files oldest first and hands each to review, stopping at the
    // first that still fails; true when none waits any more. DiscardWaitingBoard drops the oldest.
    bool HasUnsavedBoard() const;
    int WaitingBoardCount() const;
    bool SaveBoardAgain();
    bool DiscardWaitingBoard();
    static QString WaitingBoardsFolder();
    void ResetAfterProgramChange();

    // The learn slot (LearnHandOver.cpp): one record waiting for a learning window. Offer copies
    // the record in when the slot is free and returns whether it was busy (false: accepted); Take
    // copies it out and frees the slot, returning true when nothing was pending; Release frees it
    // without copying.
    bool OfferLearnRecord(const tLearnElement &record);
    bool TakeLearnRecord(tLearnElement &record);
    void ReleaseLearnRecord();
    bool LearnSlotFree() const { return !m_learnPending; }
    // Tells the learning window (or, in batch study, the batch window unless its grid is full or
    // its confirm button is off) that a record waits.
    void NotifyLearnForm();
    // Whether the learning side holds the end of the run: a learning window is showing, or a
    // record still waits in the slot (the window is told again).
    bool LearningHoldsRun();
    // The learning windows' changes to the board's window records, located by YJID and YJIDD; a
    // window that is not there changes nothing. Delete does nothing in study mode 5. Update keeps
    // Dx0, Dy0 and DAngle0, sets NgType and Cy, NGResult "OK" when "SavePass" is on and the text is
    // "OK", and the two pictures (BzImg the window picture, NgImg the NG picture).
    bool DeleteNgRecord(int yjid, int yjidd);
    bool UpdateNgRecord(int yjid, int yjidd, const Bitmap24 &ngPicture, const Bitmap24 &windowPicture,
                        const QString &resultText, double cy);
    // The learn queue, entries numbered from 1. NextLearnQueueEntry: an index below 1 takes the
    // entry after the last one handed out; found or not, then the entry is checked and becomes the
    // last handed out.
    void AddLearnQueueEntry(const QString &fileName, int ngCount);
    bool NextLearnQueueEntry(int index, QString &fileName, uint32_t &tick, bool &checkedBefore);
    void ClearLearnQueue();
    int UncheckedLearnQueueCount() const;
    int LearnQueueCount() const { return m_learnQueueCount; }
    int LearnQueueCursor() const { return m_learnQueueCursor; }
    const tLearnQueue &LearnQueueEntry(int index) const { return m_learnQueue[index]; }
    // Recreates dataset with the layout CdsLearnQueue, one row per entry.
    void FillLearnQueueTable(TClientDataSet &dataset) const;
    // After a board with learn rows: the debug pair "<stamp>.ln" and "<stamp>.jt" and the notice
    // to the offline station during an offline-debug session, else "StudyData/<stamp>" and a queue
    // entry. False with error set when a file could not be written (nothing is queued or sent).
    bool SaveLearnData(QString *error = nullptr);

    // State read by the motion thread, the status window and tests.
    bool PauseRequested() const { return m_pauseRequest.load(); }
    bool StopWanted() const { return m_stopWanted.load(); }
    void SetStopWanted(bool wanted) { m_stopWanted.store(wanted); }
    // A machine fault, on the user-interface thread: the pause dialog no longer asks (one that is up
    // is cancelled), so the run ends at its next camera position with the stage left stopped; its
    // board is still collected and saved.
    void EndVisit();
    bool EndVisitWanted() const { return m_endVisit.load(); }
    bool PauseDialogUp() const { return m_pauseTag.load() > 0; }
    bool AutoStartArmed() const { return m_autoStartArmed; }
    int AutoStartPolls() const { return m_autoStartPolls; }
    bool EmergencyReported() const { return m_emergencyReported; }
    const tJtArray &CameraPositions() const { return m_positions; }
    int PositionsDone() const { return m_positionsDone.load(); }
    int VisionThreadCount() const { return static_cast<int>(m_vision.size()); }
    bool VisionFinished(int i) const { return m_vision[i]->finished.load(); }
    bool VisionBusy(int i) const { return m_vision[i]->busy.load(); }
    bool VisionResumed(int i) const { return m_gate.IsOpen(i); }
    bool AnyVisionBusy() const;
    uint32_t StartTick() const { return m_startTick; }
    TdsNcCompM &ComponentList() { return *m_components; }
    TdsNcCompD &WindowList() { return *m_windows; }
    TdsNcCompD &WindowListCopy() { return *m_windowsCopy; }
    TdsMarkQuoteNG &MQNG() { return *m_mqng; }
    TdsJtImg &JtNG() { return *m_jtng; }
    TdsYJNG &YJNG() { return *m_yjng; }
    TdsFrameNG &FrameNG() { return *m_frameng; }
    tDoVision &VisionWorker(int i) { return *m_vision[i]->worker; }
    // The reference colours of a colour-ring side, loaded at the start of a run.
    const std::vector<tColorRingValue> &ColorRingValues() const { return m_colorRingValues; }
    void LoadColorRingValues();

private:
    friend class tDoMotion;
    friend class tDoImage;

    struct VisionThread
    {
        std::atomic<bool> finished{false};
        std::atomic<bool> busy{false};
        std::unique_ptr<tDoVision> worker;
        std::jthread thread;
    };

    void CreateResultTables();
    void ResumeVisionThreads();
    void VisionThreadRun(int index, std::stop_token stop);
    // The tick of the image thread's signs of life and of the waits that watch them.
    static uint32_t BeatMs();
    bool StartTestOnce();
    // Waits while pumping until done or timeoutMs has passed; true when done.
    static bool PumpUntil(const std::function<bool()> &done, int timeoutMs);
    // False when the thread did not end before the deadline; it is then left running.
    bool StopAndJoin(std::jthread &thread, const std::function<bool()> &ended,
                     std::chrono::steady_clock::time_point deadline);

    std::unique_ptr<TdsNcCompM> m_components;
    std::unique_ptr<TdsNcCompD> m_windows;
    std::unique_ptr<TdsNcCompD> m_windowsCopy;
    std::unique_ptr<TdsMarkQuoteNG> m_mqng;
    std::unique_ptr<TdsJtImg> m_jtng;
    std::unique_ptr<TdsYJNG> m_yjng;
    std::unique_ptr<TdsFrameNG> m_frameng;
    std::unique_ptr<IPauseDialog> m_pauseDialog;
    std::unique_ptr<TReadCode> m_readCode; // gReadCode

    // Written by one thread and read by another.
    std::atomic<bool> m_pauseRequest{false};
    std::atomic<bool> m_stopWanted{false};
    std::atomic<bool> m_endVisit{false};
    std::atomic<bool> m_running{false};
    std::atomic<int> m_pauseTag{0};
    std::atomic<int> m_positionsDone{0};
    std::atomic<bool> m_pollBusy{false};
    std::atomic<bool> m_testStartBusy{false};
    uint32_t m_startTick = 0;
    struct BoardState;
    std::shared_ptr<BoardState> m_board; // BoardResult.cpp
    std::unique_ptr<WaitingBoards> m_waiting;
    WaitingBoards &Waiting();
    QString WithWaitingCount(const QString &message) const;

    // The machine I/O poll.
    bool m_emergencyReported = false;
    bool m_autoStartArmed = true;
    uint32_t m_autoStartTick = 0;
    int m_autoStartPolls = 0;

    int m_ngComponents = 0;
    int m_ngWindows = 0;
    BoardCodeItems m_codeItems;

    // The learn slot and queue (user-interface thread only).
    tLearnElement m_learnRecord;
    bool m_learnPending = false;
    std::vector<tLearnQueue> m_learnQueue{1}; // index 0 holds no entry
    int m_learnQueueCount = 0;
    int m_learnQueueCursor = 0;

    tJtArray m_positions;
    std::vector<tColorRingValue> m_colorRingValues;
    ImageStack m_stack;
    RunGate m_gate;
    ManualResetEvent m_grabDone; // gGrabDoneEvent
    ThreadQueue m_imageQueue;    // the image thread's messages
    ThreadQueue m_motionQueue;   // the motion thread's messages
    // Camera position whose frame did not come, for the motion thread to visit again; -1 none.
    std::atomic<int> m_frameFailed{-1};
    std::atomic<uint32_t> m_imageBeat{0}; // BeatMs of the image thread's last sign of life
    std::unique_ptr<tDoImage> m_imageWorker;
    std::vector<std::unique_ptr<VisionThread>> m_vision;
    std::jthread m_image;                  // gDoImage
    std::jthread m_motion;                 // gDoMotion, one per run
    std::atomic<bool> m_imageEnded{false}; // gGrabThreadEnded
    std::atomic<bool> m_motionEnded{true};
    // Cleared by the destructor, so a queued end-of-run call that runs later finds no engine.
    std::shared_ptr<std::atomic<tThreadManage *>> m_alive;
};

extern tThreadManage *gThreadManage;
