#pragma once
// The NG review window, one instance for the life of the program (owner: the application), hidden
// until a board is reviewed. The main block sets InMachineProgram before InitNgCheck; with it on the
// review-station branches stay off. Boards come in through AddBoardToReviewList (the form facade
// hands each inspected board over); the review list holds one row per board, or per block when
// MultiRecordViewFlag is on, and the board on screen is loaded from its .NG file into the board,
// component and window tables, with the side picture as thumbnail. User-interface thread only.

#include "foundation/BaseForm.h"
#include "foundation/core/DateTime.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsJtImg.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsYJNG.h"
#include "platform/dataset/DataSource.h"
#include "results/BoardSave.h"
#include "results/NgReview.h"
#include "results/ReviewIntake.h"
#include "results/ReviewSettings.h"
#include "results/ReviewStats.h"
#include "results/ReviewWindow.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSqlRecord>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DataSetModel;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QScrollArea;
class QSpinBox;
class QStatusBar;
class QTableView;
class QTimer;
class QWidget;
class TsiLang;
class TClientDataSet;
class TDefectView;
class TReviewNavigator;
class TReviewHistory;

// The sentinel RelateCode of a board taken without a barcode filter: no related barcode.
inline const QString kNoRelateCode = QStringLiteral("456aCorvane123");

class TFrmNgCheck : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmNgCheck(QWidget *parent = nullptr);
    ~TFrmNgCheck() override;

    // Start-up of the window after its creation: buttons, language and font, the SPC database
    // (TDM::AC), the NG names and buttons, status panels, shift, statistics, the central library's
    // time and upload catch-up, the partner list. A failed connection ends it after a message; the
    // window then stays usable for local files.
    void InitNgCheck();

    // Appends a board (its MQNG rows) to the review list; see the window's header comment. With an
    // empty barcode filter every row is taken and block and relatedCode are not used.
    void AddBoardToReviewList(TdsMarkQuoteNG &board, bool fromHistory,
                              const QString &barcodeFilter = QString(), int block = -1,
                              const QString &relatedCode = QString());

    // Shows the board of the current review row (the review list's after-scroll).
    void ShowBoard();
    // Loads the .NG file "<NgFolder><machine>/<relativeName>.NG" and sets the component and window
    // filters; with filterOnly only the block filter is built.
    void LoadBoardNgFile(const QString &machine, const QString &relativeName, bool filterOnly);
    void LoadThumbnail(bool forceFetch);
    void ZoomThumbnail();
    void DrawThumbnailWindows();
    void DrawBlockOutlines(QImage &picture);
    void MarkCurrentWindow();
    void ShowBlockRect();
    // A click on the thumbnail at a point of ImgSlt: the first window within 1 mm becomes current.
    void SelectWindowAt(const QPoint &point);
    void SetNgDataFolder(const QString &path);
    void UpdateShift();
    // Fills the NG-type buttons with page page of the NG names of board kind kind.
    void FillNgTypeButtons(int kind, int page);
    void CloseBtnClick();
    // The border colour of the NG windows and the camera field's colour: the thumbnail is drawn again.
    void SetColours(const QColor &border, const QColor &field);
    // Toggles the thumbnail between 500 % and the percent before.
    void ActZoomSltExecute();

    // The board of the current review row is stored when it was not reviewed yet, its
    // classification changed or its RelateCode is empty: the SPC rows and files, the statistics, the
    // result signal, the row's review fields, then the partner's "BarCode" notice. False when the
    // operator chose to stay on an unfinished board (the review list then refuses the move). A
    // board whose save failed stays to be reviewed, without a result signal or notice, and is
    // stored again when it is left next; its count is kept in the row so it is not counted twice.
    virtual bool SaveCurrentBoard();
    // Deletes the review rows for which which() holds (called on each row as current) with the
    // list's handlers and grid detached; returns how many. The list is left on its first row.
    int DeleteReviewRows(const std::function<bool()> &which);
    // The views of an empty review list: tables emptied, empty defect view, position texts, "SID_1".
    void ShowEmptyList();
    // Closing the window: the board on screen is saved, Timer1 and TimerDown stop.
    void FormClose();
    // The explicit save: the loaded tables written to the .NG file the review reads (keeping its
    // field pictures), and copied under PubNgPath. "Save File fail!" when it could not be written.
    bool BSaveClick();

    // Steps of the review that later work fills: the move to a defect (true when the current
    // component changed), the defect view and the statistics.
    // Stores the board of the current review row through ResultSave with the window's operator,
    // shift (refreshed first), computer, work order, repair box and board totals; see BoardResultSave.
    bool SaveBoardResult(int sid, const QString &ngFolder, const QString &barcode, bool forceNgFile,
                         bool singleBlock, int blockId, int &ngCount, int &repairedCount, bool copyToShare);
    virtual bool MoveDefect(const QString &direction);
    // Looks the barcodes of text (split at separator) up in the SPC database and takes the boards
    // found into the review list; the list of reviewed boards is cleared first with clearFirst.
    virtual void FindBoardByBarcode(const QString &separator, const QString &text, bool clearFirst);

    // The settings dialog (administrators only inside the machine program; S2298 for others). After
    // OK its settings are taken over and applied; the NG folder changes only while the review list
    // is empty.
    void Button3Click();
    // The work-order entry: work order, station, line and operator number to [LocalData]; a new line
    // name becomes the program's line. Status panel 5 shows the work order.
    void BPuaseClick();
    // The operator change: the operator taken is shown in status panel 3.
    void BitBtn2Click();
    virtual void ShowDefect(bool showPassPanel);
    // Recomputes and shows the statistics (ReviewStats), opens the warning list when a save raised a
    // warning and OpenWarning is on, and sends "HQMINFO," to [HQM] ServerIP with HqmFlag on.
    virtual void UpdateStatistics();
    // The reset of the statistics (also at start-up).
    void SpeedButton2Click();
    void RBBigClick();
    // The warning list; afterwards the warning mark is hidden and WarningRaised cleared.
    void Sb_DispWarningClick();
    // A minute of TimerDown: every UploadInterval-th tick uploads today's SPC summary (yesterday's
    // at 00:00) through UploadSummary.
    void TimerDownTimer(const QDateTime &now);
    QString StatStart; // "yyyy-MM-dd hh:mm:ss"
    bool WarningRaised = false;
    UploadTicker DownTicks;
    int HqmInfoPort = kHqmInfoPort;
    // The central upload of a range of days; UploadSpcSummaryToHqm unless replaced.
    std::function<bool(const QDate &from, const QDate &to)> UploadSummary;
    class TStatsPanel *Panel15;

    // The state the review keeps.
    bool InMachineProgram = false;
    TsiLang *siLang1;
    ReviewSettings Settings;
    QString NgFolder; // ends in "/"
    QString CurrentMachine, CurrentProgram, CurrentMachineId, ComputerName, NgNameColumn;
    QString FalseCallName = QStringLiteral("误判");
    QString ShiftName, ReviewOperator, WorkOrder;
    QStringList NgNames;
    int NgPageMode = -1, NgPage = 0;
    int BoardSerial = 0;
    QString PendingAoiIP;   // IncomingAddress of the review station's intake
    bool ListClearing = false; // the review list is being cleared (N1Click, N4Click)
    // The review station's intake (InMachineProgram off only) and its UDP port.
    std::unique_ptr<ReviewIntake> Intake;
    int IntakePort = kIntakeNoticePort;
    bool SaveBusy = false, Idle = true, ClassifiedChanged = false;
    bool KeyHandled = false; // the last key was taken by the window's handlers
    bool AskOpen = false;    // the save trigger's question is open
    bool RowDeleted = false; // a saved row left the list (NotDispCheck)
    QString NextBoardKey;    // "1" for Space, "2" for M
    // The machine's result signal, delivered by the next Enter key.
    bool SignalPending = false, SignalOk = false;
    QString SignalText, SignalHost;
    NgReviewCounters Counters;
    ThumbGeometry Thumb; // ThumbPxPerMm, ThumbScale, FieldPxPerMm and rotation
    double ThumbFit = 1;
    int LastFieldShown = -1;
    int CompZoom = 1;
    QList<QPointF> ViewStops;
    int ViewStopIndex = 0;
    bool DrawFrames = true, ShowWindowImages = true, ApplyWindowColour = false;
    bool HasFieldPictures = false;
    QImage ThumbSource, ThumbFramed;
    NgStateChoice StateChoice = NgStateChoice::Ng;
    QColor BorderColour = Qt::red, FieldColour = Qt::yellow;
    // How many times the NG file of a board was read (a refiltered per-block row reads none).
    int NgFileReads = 0;
    bool RepairChecked = false; // CB_Repair

    // The tables.
    TdsMarkQuoteNG ReviewList;
    TdsMarkQuoteNG MQNG;
    TdsYJNG YJNG;
    TdsFrameNG FrameNG;
    TdsJtImg JtNG;
    std::unique_ptr<TClientDataSet> CDSRcvIP;
    TDataSource PCBDataSource, ErrorImgDatasourceM, ErrorImgDatasourceD;
    // The save with its export buffers, warning tables and the state kept between saves.
    std::unique_ptr<BoardResultSave> ResultSave;

    // The controls.
    QTableView *DBGrid1, *DBGridEh1;
    QStatusBar *StatusBar1;
    QLabel *Panels[6];
    QLineEdit *BarcodeEdit, *ComnameEdit;
    QScrollArea *SltScrollBox;
    QLabel *ImgSlt, *ImgBarcode, *PImgMPosi;
    QFrame *jtshape, *ShapeGroup, *ShapeBorderColor, *JtShapeColor;
    QSpinBox *SltBlSpinEdit;
    QCheckBox *SltRotateCheck;
    QGroupBox *GbFilterNG;
    QRadioButton *RBNG, *RBOK, *RBALL;
    QWidget *PButton;
    QPushButton *BtnTest, *BtnStop, *BtnLoad, *BtnMark, *BtnSetting, *CloseBtn, *SBPrior, *SbNext, *SbRepair;
    QPushButton *BSave;
    QPushButton *BPuase, *BitBtn2, *Button3; // work order, operator, settings
    QPushButton *NgTypeButtons[17];
    QLabel *NgTypeLabels[17]; // 1 to 16
    QTimer *Timer1, *Timer2, *TimerOperDisp, *TimerDown;
    // The component, standard and field pictures of the current defect with its texts.
    TDefectView *DefectView;
    // The NG-type buttons' handlers, the navigator buttons and the keys of the application.
    TReviewNavigator *Navigator;
    // The barcode lookup of past boards and the review list's popup menu.
    TReviewHistory *History;

    // The window's own strings in the active language.
    QString Text(const QString &id) const;
    static QString TextOf(const QString &id, int language);

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Enter belongs to the window's key handler (barcode and location entry), it moves no focus.
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void FormCreate();
    void FormDestroy();
    void BuildControls();
    void FillStatusPanels();
    void SetPanel(int panel, const QString &text);
    void WriteRowPanel();
    void ClearBoardTables();
    void ShowEmptyDefectView();
    void CentralTimeAndUpload();
    void LoadPartnerList();
    // A non-empty NetIP of the settings becomes the program's partner address.
    void ApplyPartnerAddress();
    void StartIntake();
    void Timer1Timer();
    void TimerOperDispTimer();
    void SltBlSpinEditChange();
    void ShowColours();
    void SendBarcodeNotice(int lineId, const QString &barcode);
    void ConnectStatistics();
    void ShowRaisedWarnings();
    void RemoveSavedRow();

    std::unique_ptr<DataSetModel> m_listModel, m_windowModel;
    std::vector<QSqlRecord> m_ngNameRows;
    int m_zoomBeforeToggle = 100;
    bool m_blink = false;
};
