#pragma once
// The form facade, gFormPublicFunc: the one object through which the run engine, the program
// document and the tables change what the operator sees, and the owner of the start and the end of
// a test from the user interface and of the UDP texts to partner stations. Made by the main block
// before the main window and freed at shut-down; user-interface thread only. The operations that
// worker threads call (ShowFieldPictureAndStatus, FinishTest, GetNgImageFolder, SendToPartner,
// ShowBoardNgReview) hand themselves over to the user-interface thread through UiDispatcher.
//
// The facade builds below the forms: it reaches the windows it changes through the object names of
// their controls (the windows register themselves with SetForm) and the forms of the layers above
// through FacadeLinks. A window or link that is not there is left out.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class Bitmap24;
class IScrollBox;
class ITestResultView;
class QUdpSocket;
class TFrameModel;
class TdsMarkQuoteNG;
class TdsNcCompD;
class TdsSnPara;
struct SolderColorRange;
struct WaveSolderValues;
struct ChipSolderValues;
struct Short2Setup;

// Seconds of all tests since the operator last cleared the total (ActClearTotalTime).
extern double gTotalTestSeconds;
// Setting "InputCodeBeforeTest" of section "Set": a test starts only after a board code was typed,
// and that code (empty: none).
extern std::atomic<bool> gInputCodeBeforeTest;
extern QString gBarcodeBeforeTest;
// The program runs as the offline station.
extern std::atomic<bool> gOfflineStation;
// Reads "InputCodeBeforeTest" of section "Set" of the settings file (a missing file or key: off).
void ReadFormFacadeSettings(const QString &iniFile);

// UDP port of the offline-debug link (the partner notices go to machine/PartnerLink.h's port).
inline constexpr int kOfflineLinkPort = 6301;
// The port SendOfflineLink sends to: kOfflineLinkPort unless moved (tests listen on a free port).
int OfflineLinkPort();
void SetOfflineLinkPort(int port);
// The version text of the main window's caption.
inline constexpr const char *kCaptionVersion = "Ver 3.0.0 SP2 Build 20120612";

// The windows the facade changes, by their role.
enum class FacadeForm : int { Main, FieldView, Overview, NcData, TestResult, NgReview, Count };

// The forms of the layers above the facade and the start-up's data; whatever is not set is left out.
struct FacadeLinks
{
    QString MachineModelName; // of the caption, from the main block
    // The learning window or the batch-study window is showing.
    std::function<bool()> LearnWindowsShowing;
    // Board-code source of the current side (1 serial scanner, 3 line camera) and the stop of a
    // triggered scan of the serial scanner.
    std::function<int()> BoardCodeSource;
    std::function<void()> StopTriggeredScan;
    // The NG review window's list of boards.
    std::function<void(TdsMarkQuoteNG &board)> AddBoardToReview;
    // The NG review window's work-order dialog, opened by the main window after a program is loaded.
    std::function<void()> OpenWorkOrderDialog;
    // The board-code entry window: shows the picture, the old code and the code; true on OK with
    // the typed code in code. Without it the one-line input box of the dialogs stands in.
    std::function<bool(const Bitmap24 &picture, int length, const QString &oldCode, QString &code)> InputCode;
    // The main window's File > Save (ActFileSaveExecute).
    std::function<void()> SaveProgram;
    // Posts WM_START_TEST to the main window; without it the message is posted as an event of that
    // number to the main window registered with SetForm.
    std::function<void()> PostStartTest;
};

class TFormPublicFunc
{
public:
    // Zeroes the fields and takes over the tables' data-changed notification and the result text
    // of the page savers.
    TFormPublicFunc();
    // Gives both back (they then reach nobody).
    ~TFormPublicFunc();
    TFormPublicFunc(const TFormPublicFunc &) = delete;
    TFormPublicFunc &operator=(const TFormPublicFunc &) = delete;

    // A window registers itself (nullptr: gone); a window freed later is forgotten by itself.
    void SetForm(FacadeForm form, QObject *window);
    QObject *Form(FacadeForm form) const;
    void SetLinks(FacadeLinks links);
    const FacadeLinks &Links() const { return m_links; }

    // Called after every post or delete of a change-tracked table and after a program is opened or
    // saved; nothing to do.
    void NotifyDataChanged() {}

    // Main window and status bar.
    void EnableMainMenu(bool on);
    void SetMainCaption(const QString &text);
    void SetResultText(const QString &text, const QColor &colour);
    void ShowSideCounts();
    void SetOfflineDebugUi(bool on);
    void BindNgCheckButtons();
    // Conveyor machines only: the line-signal output 8 is cleared when [Set] SendSignal is on and
    // interface signals are not output automatically, else set.
    void ApplySendSignalOutput();
    // The power-OK input went off: stop X and Y, tell the operator, ask a run to stop at its next
    // camera position, and once no test or other machine activity runs any more (a run first
    // drains its pictures and saves its board), offer to save the program and close the main
    // window, both from the message loop.
    void ExitOnMachineFault();
    // True from a machine fault until the main window has been asked to close: no test starts
    // meanwhile.
    bool ExitPending() const { return m_exitPending; }

    // Field view, overview, NC data window.
    void ShowMarkBox(int left, int top, int width, int height);
    void HideMarkBox();
    // A frame control turned by angle with the rectangle's size, placed, shown and at the front.
    void PlaceFrame(TFrameModel &frame, int angle, int left, int top, int width, int height);
    void ShowFieldPicture(const Bitmap24 &picture);
    void ShowFieldPictureAndStatus(const QString &text, const Bitmap24 &picture);
    void FocusComponentFrames(int componentId);
    // The field view writes its selected frames back into the program (withAngle: the body angle too).
    void StoreFocusedComponents(bool withAngle);
    void CenterFieldView() {}
    void ShowSideLetter(const QString &text);
    void MakeMiniature();
    int GetSideChangeMode() const;
    bool IsBarcodeFrameShielded() const;
    bool CheckSideFlag();
    void SetNcDataLinksActive(bool on);
    void SetStandardLinksActive(bool on);
    // Brings the open program of an older data version to the current one and saves it
    // (editor/ProgramUpgrade.h): refused while the standard link window is open, the NC data grids
    // detached meanwhile, the overview's side view reloaded, the save through the main window.
    void UpgradeProgramData();
    bool NcDataLinksActive() const { return m_ncDataLinksActive; }

    // Run, results and offline data.
    // Begins an inspection of the current side; a refused start ends at once through FinishTest(0).
    // Without a program, and while one is still opening, nothing starts.
    void StartTest();
    // Puts the user interface back after a run (or a refused start), shows its time and counts and,
    // in loop test, posts the next start.
    void FinishTest(uint32_t elapsedMs);
    void RefreshResultViews();
    // The main window shows its test-result page TsResult.
    bool ShowsResultPage() const;
    void ShowBoardNgReview(TdsMarkQuoteNG &board);
    // The folder of a board's NG pictures (machine/BoardFiles.h), created, with its trailing
    // separator; empty when the name, the computer or the program name would leave the NG folder
    // or the folder cannot be made.
    QString GetNgImageFolder(const QString &name);
    bool AskBarcode(const Bitmap24 &picture, int requiredLength, const QString &oldCode, QString &code);
    // The offline station's offline data of the open program (editor/OfflineDataReader.h); nothing
    // without a registered reader.
    void LoadOfflineData(bool useDefaultFile);
    void CloseOfflineData();
    bool SendToPartner(const QString &text, const QString &host);
    bool SendOfflineLink(const QString &host, const QString &text);

    // Result views of the test-result window (registered as FacadeForm::TestResult, an
    // ITestResultView) on the run engine's result tables.
    void FilterTestResults();
    void FillNgComponentOrder(const QString &sideName, int count);
    void ShowResultImages(int mode);
    // Moves the table to the component and shows it; a call while one runs is ignored.
    void MoveToComponent(int componentId, double x, double y);
    void SyncScrollBoxes(IScrollBox &source, IScrollBox &target);
    // A drag marks the picture (its property "Tag" is 1 while dragging).
    void BeginDragScroll(IScrollBox &box, QObject &picture, int x, int y);
    void DragScroll(QObject &picture, int x, int y, IScrollBox &box);
    void EndDragScroll(QObject &picture);

    // Parameter previews: each makes its form through the parameter-view factory, shows it
    // modally and frees it; values go back only on OK. Without the form nothing changes.
    void ConfirmSolderSample(const Bitmap24 &picture, Bitmap24 &samplePicture, double &area, int &snId);
    void ShowSolderBinary(const Bitmap24 &picture, int snId);
    // The colour range of the SnPara row with that SnId, else of the first row; false without rows.
    static bool ReadSolderSampleParams(TdsSnPara &samples, int snId, SolderColorRange &range);
    // The classified picture of the source and its solder and other areas (mm2); on any failure the
    // outputs stay empty and 0.
    static void ComputeSolderBinary(const Bitmap24 &source, TdsSnPara *samples, int snId, Bitmap24 &binary,
                                    double &area, double &otherArea);
    bool EditWaveSolderParams(const Bitmap24 &picture, const Bitmap24 &pinPicture, bool &directionFree,
                              bool &fill, bool &automatic, bool polarity, int &overflowLen, int &rectArea,
                              int &grfc, int &grjz, int &bgfc, int &bgjz, int &tyFz, int &shortFz);
    bool EditChipSolderParams(const Bitmap24 &picture, const Bitmap24 &cutOut, double &areaTolerance,
                              int &splitLine, int &grayDifference, int &grayThreshold, int &threshold);
    // The bridge view of a component window (windowId, the YJIDD) over the windows of the
    // component; the result of EditShort2Params, 0 when the window or its standard window is missing.
    int OpenShort2View(TdsNcCompD &windows, const Bitmap24 &picture, int standardId, int value,
                       int &thresholdAdd, int windowId, int componentId);
    // On OK the threshold increment and the rounded last bridge count; otherwise 0.
    int EditShort2Params(const Short2Setup &setup, int &thresholdAdd);

    int DragStartX() const { return m_dragStartX; }
    int DragStartY() const { return m_dragStartY; }
    bool MoveBusy() const { return m_moveBusy != 0; }
    bool TestStartBusy() const { return m_testStartBusy != 0; }

private:
    QObject *Child(FacadeForm form, const char *name) const;
    void SetEnabled(FacadeForm form, const char *name, bool on) const;
    void SetChecked(FacadeForm form, const char *name, bool on) const;
    bool IsChecked(FacadeForm form, const char *name) const;
    void SetStatusPanel(int index, const QString &text, int width) const;
    void ApplySideLightMode() const;
    void BindStandardTables(bool on) const;
    bool StartChecks();
    int PrepareSide();
    void ExitWhenIdle();
    QUdpSocket &UdpClient();

    int m_dragStartX = 0;
    int m_dragStartY = 0;
    uint8_t m_moveBusy = 0;      // set while a move to a component runs
    uint8_t m_testStartBusy = 0; // set while a test is being started

    std::array<QPointer<QObject>, static_cast<size_t>(FacadeForm::Count)> m_forms;
    FacadeLinks m_links;
    bool m_ncDataLinksActive = true;
    bool m_exitPending = false;
    std::unique_ptr<QObject> m_context; // owner of the facade's queued calls and timers
    std::unique_ptr<QUdpSocket> m_udp;
};

extern TFormPublicFunc *gFormPublicFunc;
