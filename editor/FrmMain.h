#pragma once
// The main window, FrmMain: the application's main form, made by the main block after login;
// closing it ends the message loop. It carries the menus and tool buttons as action lists, docks
// the six work windows (each a dock widget that floats as a window and docks back into its page),
// checks and homes the machine at start-up, runs tests and stage moves, applies the user rights
// and shuts the hardware down in order when it closes. What its actions decide lives in
// editor/MainActions.h so it is tested without a window.

#include "editor/MainActions.h"

#include <QColor>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QDialog;
class QActionGroup;
class QDockWidget;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QWidget;

class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // Client area.
    QWidget *PanClient;
    QWidget *PanClientLeft;
    QWidget *CtrBarMain;
    QWidget *PanTools;
    QWidget *PanFiles;
    QToolButton *BtnNew, *BtnOpen, *BtnSave, *BtnSaveToLocal;
    QWidget *PanSetting;
    QToolButton *BtnSystemInfo, *BtnProgSetting, *BtnMakeMiniature, *BtnPositionMark, *BtnOptimizeCamera;
    QWidget *PanEdit;
    QToolButton *BtnRegStandard, *Btn90, *Btn270, *BtnRotateFree, *BtnLink, *BtnAssembly, *BtnLib,
        *BtnRotateWhole;
    QSpinBox *SpeAngle;
    QWidget *PanSupper;
    QToolButton *BtnLogin;
    QSplitter *SplM;
    QWidget *PanClientRight;
    QTabWidget *PcMain;
    QWidget *TsProgGroup, *TsMiniature, *TsData, *TsStandardLib, *TsCheck, *TsResult;
    QLabel *ResultPanel;
    QWidget *PanClientBottom;
    QToolButton *BtnTest, *BtnStep, *BtnStop, *BtnLoad, *BtnMark, *BtnSetting;
    QGroupBox *AutoTestGroup; // item 0 automatic test, item 1 manual test
    QRadioButton *AutoTestItems[2];
    QLabel *PanelSecurity;
    QPushButton *BtbStopDebug, *BtbCancelDebug;
    QWidget *PanConveyor;        // conveyor width controls; no machine of this program has one
    QAction *ActEditModifyAxisZ; // adjusts the conveyor width

    // Status bar with nine panels: 0 user type, 1 camera positions, 2 windows/components, 3 test
    // time, 4 NG counts, 5 activity, 7 motion card status, 8 date and time.
    static constexpr int kStatusPanelCount = 9;
    QStatusBar *SbMain;
    std::array<QLabel *, kStatusPanelCount> SbMainPanels;
    // Sets a status panel's text and, when width > 0, its width.
    // A width above 0 becomes the panel's own width; the panels are then fitted to the window, so
    // a wider panel never widens the window.
    Q_INVOKABLE void SetStatusPanel(int index, const QString &text, int width = -1);
    QString StatusPanelText(int index) const;
    // Shows the date and time in panel 8 once a second.
    class QTimer *TmClock;

    // Item index of AutoTestGroup (0 automatic, 1 manual).
    int AutoTestItemIndex() const;
    void SetAutoTestItemIndex(int index);

    // Main menu and the offline-station items of the Edit menu.
    QMenuBar *MnuMain;
    QAction *NLoadOlpPic, *NOlpDebug;

    // File actions.
    QAction *ActFileNew, *ActFileSave, *ActFileLoad, *ActFileReload, *ActFileSaveAs, *ActFileExport,
        *ActFileImport, *ActFileImportCad, *ActFileExportPublicStandard, *ActFileImportPublicStandard,
        *ActFileClose, *ActFileNgCheck, *ActFileModiProgName, *ActFileProgType, *ActFileSaveToLocal,
        *ActFileLoadFromLocal, *ActFileExportCad, *ActFileCADLink, *ActFileDelete, *ActFileUniteProg;
    // Edit actions.
    QAction *ActEditProgSeting, *ActEditMakeMiniature, *ActEditSetMark, *ActEditClearElement,
        *ActEditNormalPicLib, *ActEditOptimizeCamera, *ActEditMarkCheck, *ActEditViewComp, *ActEditProgFlag,
        *ActEditFlagCheck, *ActEditBlock, *ActEditNcCompOperate, *ActEditProgRotate, *ActEditCuPara,
        *ActEditSnParaSet, *ActEditBackParaSet;
    // Test actions.
    QAction *ActTest, *ActTestSetMode, *ActTestStep, *ActLocalCheck, *ActSPCCheck, *ActTestSaveBoardAgain,
        *ActTestDiscardBoard;
    // System settings actions.
    QAction *ActSetSystem, *ActSetCameraDemarcate, *ActSetLightSourceTest, *ActSetCameraHeight;
    // Motion actions.
    QAction *ActCtrMachineReset, *ActCtrBackOrigin, *ActCtrBackPcbLoadPoint, *ActCtrStop;
    // Other actions.
    QAction *ActOtherShowPlus, *ActOtherPlusColor, *ActOtherShowPicRealTime, *ActOtherPickPic,
        *ActOtherLoadPic, *ActOtherSavePic, *ActOtherChangePassword, *ActOtherChangeEditMode,
        *ActOtherLangChn, *ActOtherLangEng, *ActOtherDBManage, *ActOtherGenRightItem, *ActOtherRight,
        *ActOtherMachineCheck, *ActClearTotalTime, *ActOtherOper;
    // Top-level menus.
    QAction *ActMainAbout, *ActFile, *ActEdit, *ActTest0, *ActSystem, *ActMovement, *ActOther;
    // Component library actions (in no menu).
    QAction *ActCompType, *ActCompLib;
    // Quick load by function key.
    QAction *Act_F2, *Act_F3, *Act_F5, *Act_F6, *Act_F7, *Act_F8, *Act_F9;

    // The action lists with their tags, in the order of the rights table.
    const std::vector<MainActions::ActionList> &ActionLists() const { return m_actionLists; }

    // The six work windows as dock widgets: the field view in the left panel, the others in the
    // pages of PcMain. Each floats as a window and docks back into its place.
    QDockWidget *WorkDock(MainActions::WorkForm form) const;
    // Docks a floating work window back into its page or panel, or floats it as a window.
    void SetWorkFormFloating(MainActions::WorkForm form, bool floating);

    // Start-up: docking, machine checks, homing (run by the first showing).
    void DockWorkForms();
    void ApplyUserRights();
    // The rights' action lists: the main window's seven and the field view's popup list.
    std::vector<MainActions::ActionList> RightsLists() const;
    void ShowSideParamActions(int mode);
    bool QuickLoadProgram(const QString &key);
    void ReportMachineInfo();

    // Posts WM_START_TEST: the test starts from the message loop, after the caller has returned.
    void PostStartTest();
    // WM_START_TEST as handled: the GRR summary first when its box is checked, then the test.
    void WmStartTest();

    void ActTestExecute();
    void ActTestStepExecute();
    void ActEditMarkCheckExecute();
    void ActEditFlagCheckExecute();
    void ActCheckExecute();
    void ActCtrBackOriginExecute();
    void ActCtrBackPcbLoadPointExecute();
    void ActCtrMachineResetExecute();
    void ActCtrStopExecute();
    void ActOtherShowPlusExecute();
    void ActEditProgSetingExecute();
    void ActOtherPickPicExecute();
    void ActOtherShowPicRealTimeExecute();
    // Light test: the window of the machine's light setup; camera height. Refused during a test and
    // in station mode.
    void ActSetLightSourceTestExecute();
    void ActSetCameraHeightExecute();
    // A modal set-up window with the field view's tools and the live picture off meanwhile.
    void ExecMachineWindow(QDialog &form);
    void ActOtherSavePicExecute();
    void ActOtherLoadPicExecute();
    void ActOtherChangeEditModeExecute();
    void ActOtherGenRightItemExecute();
    void ActClearTotalTimeExecute();
    void ActFileCloseExecute();
    void ActFileSaveExecute();
    // The program file actions of the File menu.
    void ActFileReloadExecute();
    void ActFileSaveAsExecute();
    void ActFileImportExecute();
    void ActFileModiProgNameExecute();
    void ActFileSaveToLocalExecute();
    void ActFileUniteProgExecute();
    void ActFileExportCadExecute();
    // Open's last step: the chosen program file opened (the offline data loaded on the offline
    // station), then the NG review window's work-order dialog once the program is open.
    void OpenChosenProgram(const QString &fileName);
    // The idle handler of the live picture: one grab per second at most.
    void AppEventsIdle();

    bool Started() const { return m_started; }
    bool CloseRequested() const { return m_closeRequest; }
    // The stage actions stay disabled (a homing failed, or a safety input was active).
    bool StageBlocked() const { return m_stageBlocked; }
    // The window of the offline station (NLoadOlpPic and NOlpDebug shown, no machine actions).
    void SetOfflineStation(bool on) { m_offlineStation = on; }

    // Makes a work window's content (the default is a placeholder that says what it will hold).
    using WorkFormFactory = std::function<QWidget *(QWidget *parent)>;
    static void SetWorkFormFactory(MainActions::WorkForm form, WorkFormFactory factory);
    // The actions that open a placeholder window, by object name.
    // Shows the texts of the window in a language (1..4).
    void ApplyLanguageTexts(int language);

signals:
    // The window has closed; the main block ends the message loop on it.
    void Closed();
    // The start-up on first show has run to its end (the local copy reopened).
    void StartupDone();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Keeps the status panels inside the window's width.
    void FitStatusPanels();
    // Puts a work window that stopped floating back into its page or panel.
    void DockBack(MainActions::WorkForm form);
    void FormCreate();
    void FormShow();
    void FormClose();

    QAction *NewAction(const char *name, int tag, const char *caption);
    // Enables the two actions of the boards that wait to be saved and shows their count.
    void ShowWaitingBoards();
    void BuildActions();
    void BuildMenus();
    void BuildClient();
    void ConnectActions();
    void Grab();
    // The machine settings window, modal.
    void OpenSystemInfo();
    // The program file windows of the File menu and the about box.
    void ConnectProgramFileForms();
    void ConnectProgramFileActions();
    // The mark editor, modeless, one at a time; the action stays off while it is open.
    void OpenMarkEditor();
    bool ReadInput(int which) const;
    // Keeps the stage actions disabled until a machine reset homes the stage.
    void BlockStageActions();
    void DisableStageActions();
    void CheckMachineAndHome();
    // Brings the rights rows of every action list up to date and saves the configuration file.
    void BuildRightsRows();
    // Local load: the local copy LocalDB.Dat reopened (with the offline data on the offline station),
    // after S2381 when the open program is modified. Also the start-up's last step.
    void OpenLocalCopy();
    // Copies a saved program file over the local copy LocalDB.Dat (whole or not at all).
    bool SaveLocalCopyOf(const QString &savedFile);
    void FreeFieldViewFrames();

    std::vector<MainActions::ActionList> m_actionLists;
    std::array<QDockWidget *, MainActions::kWorkFormCount> m_docks{};
    std::array<QWidget *, MainActions::kWorkFormCount> m_dockHosts{};
    QActionGroup *m_checkGroup = nullptr;
    QActionGroup *m_langGroup = nullptr;
    uint32_t m_lastLiveGrab = 0; // tick of the last live-picture grab
    bool m_liveGrabbed = false;
    bool m_started = false;      // start-up completed; closing then asks before exiting
    bool m_closeRequest = false; // start-up failed; closing then leaves the lights alone
    int m_sideParamMode = -1;    // the application mode ShowSideParamActions last showed
    bool m_idleInstalled = false;
    bool m_stageBlocked = false;
    bool m_offlineStation = false;
    bool m_formShown = false;
    QColor m_crossColour;
    class QTimer *m_idleTimer = nullptr;
};

extern TFrmMain *FrmMain;
