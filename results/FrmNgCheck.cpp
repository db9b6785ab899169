/*
 * Lets an operator review the NG data of inspected boards. AddBoardToReviewList turns incoming
 * boards into rows of ReviewList, and scrolling that list drives the rest: the before-scroll
 * handler SaveCurrentBoard stores the board being left and can refuse the move, and the
 * after-scroll handler ShowBoard loads the next board's .NG file into MQNG, YJNG and FrameNG, from
 * which the thumbnail is drawn. Bulk changes to the list detach both handlers through DetachedList
 * and call what they need by hand. BuildControls, FormCreate and InitNgCheck depend on each other
 * in that order.
 */
#include "results/FrmNgCheck.h"

#include "editor/FormPublicFunc.h"
#include "foundation/HqmConnection.h"
#include "foundation/PublicFunc.h"
#include "foundation/SchemaUpgrades.h"
#include "foundation/SqlConnection.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/DM.h"
#include "foundation/store/MulFile.h"
#include "machine/BoardFiles.h"
#include "machine/PartnerLink.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/ini/IniFile.h"
#include "results/FrmDefectView.h"
#include "results/FrmReviewHistory.h"
#include "results/FrmReviewNavigation.h"
#include "results/FrmStatsPanel.h"
#include "results/SpcStore.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

Q_LOGGING_CATEGORY(lcReview, "aoi.review")

TFrmNgCheck *gFrmNgCheck = nullptr;

namespace {

// The column is the language number minus one, so a new text needs its four entries in this order.
struct FormText
{
    const char *id;
    const char *texts[4]; // Simplified Chinese, English, Traditional Chinese, Japanese
};
const FormText kTexts[] = {
    {"Caption", {"缺陷数据浏览窗口", "NG Data Browse", "缺陷資料瀏覽視窗", "不良データ閲覧ウィンドウ"}},
    {"SID_1", {"当前位置", "Current position", "當前位置", "現在位置"}},
    {"SID_3",
     {"没有位置:%s的NG数据", "No location:%s NG data", "沒有位置:%s的NG資料", "位置:%sのNGデータがありません"}},
    {"SID_4", {"料号:", "Part No.:", "料號:", "部品番号:"}},
    {"SID_5", {"操作员:", "Operator:", "操作員:", "オペレーター:"}},
    {"SID_6", {"机器名称:", "Machine Name:", "機器名稱:", "マシン名:"}},
    {"SID_7", {"程序名称:", "Programe Name:", "程式名稱:", "プログラム名:"}},
    {"SID_8", {"文件保存路径:", "File saving path:", "檔案保存路徑:", "ファイル保存パス:"}},
    {"SID_9",
     {"设置路径前请先清空列表。", "Please clear the list before setting the path.", "設定路徑前請先清空列表。",
      "パスを設定する前にリストをクリアしてください。"}},
    {"SID_13",
     {"请输入操作员工号", "Input operator ID", "請輸入操作員工號", "オペレーターIDを入力してください"}},
    {"SID_17", {"工单:", "Working Order:", "工單:", "作業指示:"}},
    {"SID_14", {"请输入新条码", "Input New Barcode", "請輸入新條碼", "新しいバーコードを入力してください"}},
    {"SID_30",
     {"确定删除当前列表中的所有记录吗？", "Sure to delete all records on the current list?",
      "確定刪除當前列表中的所有記錄嗎？", "現在のリストのすべてのレコードを削除しますか？"}},
    {"SID_15", {"加载历史数据", "Load Historical Data", "載入歷史資料", "履歴データの読み込み"}},
    {"SID_18", {"没有发现NG，无法打印。", "No NG found, cannot print.", "沒有發現NG，無法列印。", "NGがないため印刷できません。"}},
    {"SID_29",
     {"当前板的NG检查还没有完成，确定检查下一块板吗？",
      "NG check on current board is not finished, sure to check the next board?",
      "當前板的NG檢查還沒有完成，確定檢查下一塊板嗎？",
      "現在の基板のNGチェックが終わっていません。次の基板をチェックしますか？"}},
    {"Save", {"保存", "Save", "保存", "保存"}},
    {"WorkOrder", {"工单", "Work order", "工單", "作業指示"}},
    {"Operator", {"更换操作员", "Operator", "更換操作員", "オペレーター"}},
    {"Setting", {"设置", "Settings", "設定", "設定"}},
    {"Close", {"关闭", "Close", "關閉", "閉じる"}},
};

// Captions over the type buttons 1 to 16, four to a row; button i takes entry i - 1, so button 5
// stands under "7" and button 16 under "0".
const char *const kKeyLabels[16] = {"Num", "/", "*", "-", "7", "8", "9", "+",
                                    "4",   "5", "6", ".", "1", "2", "3", "0"};

// A control of the window found by its name.
template <class T, class... Args> T *Named(QWidget *parent, const char *name, Args &&...args)
{
    // The parent goes last because Qt constructors take the caption first: a button with a text is
    // made as QPushButton(text, parent).
    auto *control = new T(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// The review list's handlers and data-aware controls are put back on every way out.
class DetachedList
{
public:
    // The busy flag is not set here, only cleared at the end. A caller that wants it set during
    // its work sets it first, as AddBoardToReviewList does.
    explicit DetachedList(TFrmNgCheck &form, bool &busy) : m_form(form), m_busy(busy)
    {
        m_form.ReviewList.EnableAfterScroll(false);
        m_form.ReviewList.EnableBeforeScroll(false);
        m_form.ReviewList.EnableControls(false);
    }
    // The controls come back first and the handlers last, so reattaching the grid does not run a
    // save or a board load. Idle becomes true whatever it was before, also when the scope is left
    // by an exception.
    ~DetachedList()
    {
        m_form.ReviewList.EnableControls(true);
        m_form.ReviewList.EnableBeforeScroll(true);
        m_form.ReviewList.EnableAfterScroll(true);
        m_busy = false;
        m_form.Idle = true;
    }

private:
    TFrmNgCheck &m_form;
    bool &m_busy;
};

} // namespace

// A language outside 1 to 4 falls back to Simplified Chinese, and an unknown id gives a null
// string.
QString TFrmNgCheck::TextOf(const QString &id, int language)
{
    const int column = language >= 1 && language <= 4 ? language - 1 : 0;
    for (const FormText &t : kTexts)
        if (id == QLatin1String(t.id))
            return QString::fromUtf8(t.texts[column]);
    return QString();
}

QString TFrmNgCheck::Text(const QString &id) const
{
    return TextOf(id, siLang1->ActiveLanguage());
}

// The order matters: FormCreate connects to the grids and models that BuildControls has made, and
// the texts depend on siLang1.
TFrmNgCheck::TFrmNgCheck(QWidget *parent) : TBaseForm(parent), CDSRcvIP(std::make_unique<TClientDataSet>())
{
    setObjectName(QStringLiteral("FrmNgCheck"));
    siLang1 = new TsiLang(this);
    BuildControls();
    FormCreate();
    ApplyLanguage();
}

// The global pointer is cleared only if it still means this window, so a newer window that has
// taken it over is left alone.
TFrmNgCheck::~TFrmNgCheck()
{
    FormDestroy();
    if (gFrmNgCheck == this)
        gFrmNgCheck = nullptr;
}

// Creates the widgets, layouts and timers and connects them. No table is touched here; the
// captions left blank are filled in by InitNgCheck once the language is known.
void TFrmNgCheck::BuildControls()
{
    setWindowTitle(TextOf(QStringLiteral("Caption"), 1));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    root->addLayout(top, 1);

    auto *left = new QVBoxLayout;
    top->addLayout(left, 1);
    SltScrollBox = Named<QScrollArea>(this, "SltScrollBox");
    SltScrollBox->setMinimumSize(420, 320);
    ImgSlt = new QLabel;
    ImgSlt->setObjectName(QStringLiteral("ImgSlt"));
    ImgSlt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A QLabel has no click signal, so presses on the picture are caught in eventFilter.
    ImgSlt->installEventFilter(this);
    SltScrollBox->setWidget(ImgSlt);
    SltScrollBox->setWidgetResizable(false);
    // Both frames are children of the picture label: their geometry is in picture pixels and they
    // scroll along with it. They let the mouse through, so a click on them still selects a window.
    jtshape = Named<QFrame>(ImgSlt, "jtshape");
    jtshape->setFrameShape(QFrame::Box);
    jtshape->setAttribute(Qt::WA_TransparentForMouseEvents);
    jtshape->hide();
    ShapeGroup = Named<QFrame>(ImgSlt, "ShapeGroup");
    ShapeGroup->setFrameShape(QFrame::Box);
    ShapeGroup->setStyleSheet(QStringLiteral("QFrame#ShapeGroup { border: 2px solid #00c000; }"));
    ShapeGroup->setAttribute(Qt::WA_TransparentForMouseEvents);
    ShapeGroup->hide();
    left->addWidget(SltScrollBox, 1);
    auto *zoomRow = new QHBoxLayout;
    SltBlSpinEdit = Named<QSpinBox>(this, "SltBlSpinEdit");
    SltBlSpinEdit->setRange(0, 1000);
    SltBlSpinEdit->setValue(100);
    SltRotateCheck = Named<QCheckBox>(this, "SltRotateCheck", QStringLiteral("90°"));
    PImgMPosi = Named<QLabel>(this, "PImgMPosi");
    ShapeBorderColor = Named<QFrame>(this, "ShapeBorderColor");
    JtShapeColor = Named<QFrame>(this, "JtShapeColor");
    for (QFrame *swatch : {ShapeBorderColor, JtShapeColor}) {
        swatch->setFixedSize(18, 18);
        swatch->installEventFilter(this);
    }
    ShowColours();
    zoomRow->addWidget(SltBlSpinEdit);
    zoomRow->addWidget(SltRotateCheck);
    zoomRow->addWidget(ShapeBorderColor);
    zoomRow->addWidget(JtShapeColor);
    zoomRow->addWidget(PImgMPosi, 1);
    left->addLayout(zoomRow);
    DBGrid1 = Named<QTableView>(this, "DBGrid1");
    left->addWidget(DBGrid1, 1);

    auto *right = new QVBoxLayout;
    top->addLayout(right, 1);
    auto *codeRow = new QHBoxLayout;
    BarcodeEdit = Named<QLineEdit>(this, "BarcodeEdit");
    ComnameEdit = Named<QLineEdit>(this, "ComnameEdit");
    ImgBarcode = Named<QLabel>(this, "ImgBarcode");
    ImgBarcode->hide();
    codeRow->addWidget(BarcodeEdit);
    codeRow->addWidget(ComnameEdit);
    codeRow->addWidget(ImgBarcode);
    right->addLayout(codeRow);
    GbFilterNG = Named<QGroupBox>(this, "GbFilterNG");
    auto *filterRow = new QHBoxLayout(GbFilterNG);
    RBNG = Named<QRadioButton>(GbFilterNG, "RBNG", QStringLiteral("NG"));
    RBOK = Named<QRadioButton>(GbFilterNG, "RBOK", QStringLiteral("OK"));
    RBALL = Named<QRadioButton>(GbFilterNG, "RBALL", QStringLiteral("All"));
    RBNG->setChecked(true);
    for (QRadioButton *b : {RBNG, RBOK, RBALL})
        filterRow->addWidget(b);
    GbFilterNG->hide();
    right->addWidget(GbFilterNG);
    DBGridEh1 = Named<QTableView>(this, "DBGridEh1");
    right->addWidget(DBGridEh1, 1);

    auto *panel6 = new QWidget(this);
    panel6->setObjectName(QStringLiteral("Panel6"));
    auto *panel6Row = new QHBoxLayout(panel6);
    // Button 0 is the false-call button. It stands outside the keypad, has no key label, and its
    // caption stays in force if the database has no row for it.
    NgTypeButtons[0] = Named<QPushButton>(panel6, "NGSB0", QStringLiteral("误判"));
    SBPrior = Named<QPushButton>(panel6, "SBPrior", QStringLiteral("上一页"));
    SbNext = Named<QPushButton>(panel6, "SbNext", QStringLiteral("下一页"));
    SbRepair = Named<QPushButton>(panel6, "SbRepair", QStringLiteral("维修"));
    for (QPushButton *b : {NgTypeButtons[0], SBPrior, SbNext, SbRepair})
        panel6Row->addWidget(b);
    right->addWidget(panel6);
    auto *keypad = new QWidget(this);
    keypad->setObjectName(QStringLiteral("NgKeypad"));
    auto *grid = new QGridLayout(keypad);
    NgTypeLabels[0] = nullptr;
    for (int i = 1; i <= 16; ++i) {
        auto *cell = new QVBoxLayout;
        NgTypeButtons[i] = new QPushButton(keypad);
        // InitNgCheck finds the buttons and labels again by these names, without regard to case.
        NgTypeButtons[i]->setObjectName(QStringLiteral("NGSB%1").arg(i));
        NgTypeLabels[i] = new QLabel(QString::fromLatin1(kKeyLabels[i - 1]), keypad);
        NgTypeLabels[i]->setObjectName(QStringLiteral("LB%1").arg(i));
        cell->addWidget(NgTypeLabels[i]);
        cell->addWidget(NgTypeButtons[i]);
        // Row and column count from 0: button 7 lands in row 1, column 2.
        grid->addLayout(cell, (i - 1) / 4, (i - 1) % 4);
    }
    right->addWidget(keypad);
    Panel15 = new TStatsPanel(this);
    right->addWidget(Panel15);
    ConnectStatistics();
    PButton = Named<QWidget>(this, "PButton");
    auto *buttons = new QHBoxLayout(PButton);
    auto makeButton = [this, buttons](QPushButton *&b, const char *name, const char *caption) {
        b = new QPushButton(QString::fromUtf8(caption), PButton);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    makeButton(BtnTest, "BtnTest", "Test");
    makeButton(BtnStop, "BtnStop", "Stop");
    makeButton(BtnLoad, "BtnLoad", "Load");
    makeButton(BtnMark, "BtnMark", "Mark");
    makeButton(BtnSetting, "BtnSetting", "Setting");
    // Hidden until InitNgCheck has looked at the settings.
    PButton->hide();
    right->addWidget(PButton);
    auto *commands = new QHBoxLayout;
    BPuase = Named<QPushButton>(this, "BPuase");
    BitBtn2 = Named<QPushButton>(this, "BitBtn2");
    Button3 = Named<QPushButton>(this, "Button3");
    for (QPushButton *b : {BPuase, BitBtn2, Button3})
        commands->addWidget(b);
    right->addLayout(commands);
    connect(BPuase, &QPushButton::clicked, this, &TFrmNgCheck::BPuaseClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmNgCheck::BitBtn2Click);
    connect(Button3, &QPushButton::clicked, this, &TFrmNgCheck::Button3Click);
    BSave = Named<QPushButton>(this, "BSave", QStringLiteral("保存"));
    right->addWidget(BSave);
    connect(BSave, &QPushButton::clicked, this, [this] { BSaveClick(); });
    CloseBtn = Named<QPushButton>(this, "CloseBtn");
    right->addWidget(CloseBtn);
    connect(CloseBtn, &QPushButton::clicked, this, &TFrmNgCheck::CloseBtnClick);

    StatusBar1 = Named<QStatusBar>(this, "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 6; ++i) {
        Panels[i] = new QLabel(StatusBar1);
        Panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        // Panel 4 gets double the stretch because it shows the whole saving path.
        StatusBar1->addWidget(Panels[i], i == 4 ? 2 : 1);
    }
    root->addWidget(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TFrmNgCheck::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(500);
    DefectView = new TDefectView(*this, this);
    // The layout is already filled at this point, so the defect view is put in at the top and the
    // navigator just before the keypad.
    right->insertWidget(0, DefectView, 2);
    Navigator = new TReviewNavigator(*this, this);
    right->insertWidget(right->indexOf(keypad), Navigator);
    History = new TReviewHistory(*this, this);
    // The history object owns the logic of these three controls, but they are shown in the
    // navigator's row; addWidget moves them to that parent.
    Navigator->layout()->addWidget(History->Button2);
    Navigator->layout()->addWidget(History->BPrint);
    Navigator->layout()->addWidget(History->CbAll);
    TimerOperDisp = new QTimer(this);
    TimerOperDisp->setInterval(2000);
    // Fires once, two seconds after the window is shown, and prompts for the operator if none is
    // known by then.
    TimerOperDisp->setSingleShot(true);
    connect(TimerOperDisp, &QTimer::timeout, this, &TFrmNgCheck::TimerOperDispTimer);
    TimerDown = new QTimer(this);
    TimerDown->setInterval(60000);
    // The time is handed in, so TimerDownTimer does not have to read the clock itself.
    connect(TimerDown, &QTimer::timeout, this, [this] { TimerDownTimer(QDateTime::currentDateTime()); });

    auto *zoom = new QAction(this);
    zoom->setObjectName(QStringLiteral("ActZoomSlt"));
    zoom->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    addAction(zoom);
    connect(zoom, &QAction::triggered, this, &TFrmNgCheck::ActZoomSltExecute);
    connect(SltBlSpinEdit, &QSpinBox::valueChanged, this, [this] { SltBlSpinEditChange(); });
    connect(SltRotateCheck, &QCheckBox::toggled, this, [this] { SltBlSpinEditChange(); });
    for (QRadioButton *b : {RBNG, RBOK, RBALL})
        connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
            // A change of choice fires twice, once for the button going off and once for the one
            // going on; the second alone carries the new choice.
            if (!on)
                return;
            // Here the choice is merely stored. It takes effect when the filters are next built.
            StateChoice = b == RBOK ? NgStateChoice::Ok : b == RBALL ? NgStateChoice::All : NgStateChoice::Ng;
        });
}

// Creates the tables, reads the settings and ties the tables to the grids. The scroll handlers are
// switched on near the end, when everything they use exists.
void TFrmNgCheck::FormCreate()
{
    ReviewList.CreateTable();
    MQNG.SetTableName(QStringLiteral("MQNG"));
    MQNG.CreateTable();
    YJNG.SetTableName(QStringLiteral("YJNG"));
    YJNG.CreateTable();
    FrameNG.SetTableName(QStringLiteral("FrameNG"));
    FrameNG.CreateTable();
    JtNG.SetTableName(QStringLiteral("JtNG"));
    JtNG.CreateTable();
    CDSRcvIP->FieldDefs().Add(QStringLiteral("SPCIP"), ftString, 50);
    CDSRcvIP->FieldDefs().Add(QStringLiteral("sid"), ftInteger);
    CDSRcvIP->FieldDefs().Add(QStringLiteral("RcvFlag"), ftBoolean);
    CDSRcvIP->CreateDataSet();

    Settings = LoadReviewSettings();
    ApplyPartnerAddress();
    // Outside the machine program the field pictures are taken from the JtNG table of the .NG
    // file, whatever the settings say.
    if (!InMachineProgram)
        Settings.JtImgFromNgTable = true;
    // An empty path takes the default root. Either way the folder ends with a slash, since machine
    // names are appended to it directly.
    NgFolder = Settings.NgDataPath.isEmpty() ? NgFolderRootOf(QString()) : Settings.NgDataPath;
    if (!NgFolder.endsWith(QLatin1Char('/')))
        NgFolder += QLatin1Char('/');
    ComputerName = GetComputerName();
    // The saver gets the addresses of the window's own tables, so it stores exactly the board that
    // is loaded in them.
    ResultSave = std::make_unique<BoardResultSave>(
        Settings, ReviewBoardTables{&ReviewList, &MQNG, &YJNG, &FrameNG, &JtNG});

    PCBDataSource.SetDataSet(&ReviewList.DataSet());
    ErrorImgDatasourceM.SetDataSet(&YJNG.DataSet());
    ErrorImgDatasourceD.SetDataSet(&FrameNG.DataSet());
    YJNG.SetIndexFieldNames(QStringLiteral("MQJD;YJXmm"));
    FrameNG.SetIndexFieldNames(QStringLiteral("YJID;YJIDD"));
    // From here on FrameNG shows only the windows of the current YJNG component, joined by YJID.
    // Code that needs the windows of the whole board goes through AllRows.
    FrameNG.SetMaster(&ErrorImgDatasourceM, QStringLiteral("YJID"));
    m_listModel = std::make_unique<DataSetModel>(&PCBDataSource);
    DBGrid1->setModel(m_listModel.get());
    m_windowModel = std::make_unique<DataSetModel>(&ErrorImgDatasourceD);
    DBGridEh1->setModel(m_windowModel.get());
    // A move the review list refuses (the operator stays on an unfinished board) puts the grid back.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                // SetCurrentRow runs SaveCurrentBoard first and fails when that returns false.
                // Setting the index back raises this signal again; the comparison with CurrentRow
                // then ends it.
                if (index.isValid() && index.row() != m_listModel->CurrentRow() &&
                    !m_listModel->SetCurrentRow(index.row()) && m_listModel->CurrentRow() >= 0)
                    DBGrid1->setCurrentIndex(m_listModel->index(m_listModel->CurrentRow(), index.column()));
            });
    ReviewList.SetAfterScroll([this](TClientDataSet &) { ShowBoard(); });
    // Returning false from this handler keeps the list on its row.
    ReviewList.SetBeforeScroll([this](TClientDataSet &) { return SaveCurrentBoard(); });
    ReviewList.EnableAfterScroll(true);
    ReviewList.EnableBeforeScroll(true);
    DrawFrames = true;
    ShowWindowImages = true;
    ApplyWindowColour = false;
}

// Takes the window apart in the reverse direction of data flow: first the intake that brings
// boards, then the timers and handlers, then the models and the master link.
void TFrmNgCheck::FormDestroy()
{
    if (Intake) {
        Intake->Stop();
        Intake.reset();
    }
    Timer1->stop();
    TimerOperDisp->stop();
    TimerDown->stop();
    ViewStops.clear();
    // Without this the changes below could still run a save or a board load on a half-dismantled
    // window.
    ReviewList.EnableAfterScroll(false);
    ReviewList.EnableBeforeScroll(false);
    // The grids let go of the models before these are deleted.
    DBGrid1->setModel(nullptr);
    DBGridEh1->setModel(nullptr);
    m_listModel.reset();
    m_windowModel.reset();
    FrameNG.SetMaster(nullptr, QString());
    SaveReviewLayout(Settings.ToolPanelWidth, Settings.PcbPanelHeight, height(), width());
}

// Second stage of the start-up, run with the settings loaded. Without an SPC database it ends
// early: the type buttons, status panels, intake and partner list are then not set up.
void TFrmNgCheck::InitNgCheck()
{
    // 1
    Idle = true;
    move(0, 0);
    if (gFormPublicFunc) {
        gFormPublicFunc->SetForm(FacadeForm::NgReview, this);
        // The links are read, changed and set as a whole, so those put in by others are kept.
        FacadeLinks links = gFormPublicFunc->Links();
        // A board handed over after the window is gone reaches nobody.
        links.AddBoardToReview = [window = QPointer<TFrmNgCheck>(this)](TdsMarkQuoteNG &board) {
            if (window)
                window->AddBoardToReviewList(board, false);
        };
        links.OpenWorkOrderDialog = [window = QPointer<TFrmNgCheck>(this)] {
            if (window)
                window->BPuaseClick();
        };
        gFormPublicFunc->SetLinks(links);
    }
    // 2
    if (InMachineProgram && gFormPublicFunc)
        gFormPublicFunc->BindNgCheckButtons();
    PButton->setVisible(Settings.DispTestButton && InMachineProgram);
    // The choice between NG, OK and all has a point only if passed windows are saved as well.
    GbFilterNG->setVisible(Settings.SavePass);
    Panel15->Lbm_ztl->setVisible(Settings.DispPCBZtl);
    Panel15->Label26->setVisible(Settings.DispPCBZtl);
    if (gFormPublicFunc)
        gFormPublicFunc->ApplySendSignalOutput();
    // 3
    ApplyLanguage();
    Panel15->SetLanguage(siLang1->ActiveLanguage());
    setWindowTitle(Text(QStringLiteral("Caption")));
    CloseBtn->setText(Text(QStringLiteral("Close")));
    BSave->setText(Text(QStringLiteral("Save")));
    BPuase->setText(Text(QStringLiteral("WorkOrder")));
    BitBtn2->setText(Text(QStringLiteral("Operator")));
    Button3->setText(Text(QStringLiteral("Setting")));
    // 4: a failure has been told to the user (without the connection string) and ends the start-up.
    if (!SpcConnection::SpcConnected() && !SpcConnection::ConnectSpc(InMachineProgram)) {
        qCWarning(lcReview) << "review start-up ends: no SPC database";
        return;
    }
    // 5 runs inside ConnectSpc. 6
    SpcStore store;
    // The rows are kept, so that changing pages or kinds and saving a board need no further query.
    m_ngNameRows = store.ngNames();
    // Language 1 reads the column NGName; the other languages share NGNameEn.
    NgNameColumn = siLang1->ActiveLanguage() == 1 ? QStringLiteral("NGName") : QStringLiteral("NGNameEn");
    const QList<QPushButton *> all = findChildren<QPushButton *>();
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (int i = 0; i <= 16; ++i) {
        // The search covers buttons in child panels too. Because of the case-blind comparison
        // "NGSB3" is found for "NGSb3".
        for (QPushButton *b : all)
            if (b->objectName().compare(QStringLiteral("NGSb%1").arg(i), Qt::CaseInsensitive) == 0)
                NgTypeButtons[i] = b;
        if (i > 0)
            for (QLabel *l : labels)
                if (l->objectName().compare(QStringLiteral("Lb%1").arg(i), Qt::CaseInsensitive) == 0)
                    NgTypeLabels[i] = l;
    }
    // No board kind is -1, so the call below is sure to rebuild the name list.
    NgPageMode = -1;
    FillNgTypeButtons(0, 0);
    // Must follow the filling of the buttons: this text is what the component filter and the board
    // save take for a false call.
    FalseCallName = NgTypeButtons[0]->text();
    // 8
    FillStatusPanels();
    UpdateShift();
    // Inside the machine program boards come in through the link set above; outside it the window
    // runs its own intake.
    if (InMachineProgram)
        DBGrid1->setColumnHidden(1, true);
    else {
        StartIntake(); // 7 and the intake thread
        Navigator->BToCompLoc->hide();
    }
    // 9
    SpeedButton2Click();
    // 10
    if (Settings.HqmFlag) {
        if (!HqmConnection::HqmConnected())
            HqmConnection::ConnectHqm();
        if (!HqmConnection::HqmConnected())
            return;
        CentralTimeAndUpload();
    }
    // 11
    LoadPartnerList();
}

// The hooks read the window's values at the moment they are called, so a changed setting or folder
// counts at once. They hold this window's address, which is why FormDestroy stops the intake
// first.
void TFrmNgCheck::StartIntake()
{
    ReviewIntakeHooks hooks;
    hooks.NgFolder = [this] { return NgFolder; };
    hooks.ListClearing = [this] { return ListClearing; };
    hooks.NgSaveProgNameDir = [this] { return Settings.NgSaveProgNameDir; };
    hooks.RsFlag = [this] { return Settings.RsFlag; };
    hooks.SendAfterBrowse = [this] { return Settings.SendAfterBrowse; };
    hooks.FindBarcode = [this](const QString &text) { FindBoardByBarcode(QStringLiteral(","), text, false); };
    hooks.HandOverBoard = [this](TdsMarkQuoteNG &board, const QString &address) {
        // The sender's address travels beside the board: AddBoardToReviewList writes it to the
        // first row it appends and clears it. It is cleared again here in case no row was
        // appended.
        PendingAoiIP = address;
        AddBoardToReviewList(board, false);
        PendingAoiIP.clear();
    };
    Intake = std::make_unique<ReviewIntake>(SpcStore().machinesReceiving(), GetComputerName(), TheDM().SC(),
                                            std::move(hooks));
    Intake->Start(IntakePort);
}

// Takes the clock from the central library if that is a SQL Server on another computer, then
// uploads the daily summaries still owed.
void TFrmNgCheck::CentralTimeAndUpload()
{
    QSqlDatabase db = SqlConnection::Database(TheDM().ConnHqm);
    if (SqlConnection::DialectOf(db) == SqlConnection::Dialect::SqlServer) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("select host_name() as hostname, @@servername as servername,"
                                      "GetDate() as NowTime")) &&
            query.next()) {
            const QString host = query.value(0).toString(), server = query.value(1).toString();
            // Equal names mean the library runs on this computer, whose clock then needs no
            // setting.
            if (host.compare(server, Qt::CaseInsensitive) != 0) {
                const QString now =
                    query.value(2).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (!gPublicFunc.SetLocalTimeText(now))
                    qCWarning(lcReview) << "the clock was not set from the central library:" << now;
            }
        }
    }
    // Only finished days are uploaded. With LastDownTime on the 3rd and today the 7th the range is
    // the 4th to the 6th; with LastDownTime on the 6th it is empty.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const QDate from = Settings.LastDownTime.addDays(1);
    if (from <= yesterday) {
        QString why;
        // The date moves on only after a successful upload, so a failed range is tried again next
        // time.
        if (SchemaUpgrades::UploadSpcSummaryToHqm(from, yesterday, &why)) {
            TIniFile ini(ReviewSettingsFile());
            ini.WriteString(QStringLiteral("Set"), QStringLiteral("LastDownTime"),
                            yesterday.toString(QStringLiteral("yyyy-MM-dd")));
            Settings.LastDownTime = yesterday;
        } else {
            qCWarning(lcReview) << "central upload catch-up failed:" << why;
        }
    }
}

// A blank setting leaves gPartnerHost as it is.
void TFrmNgCheck::ApplyPartnerAddress()
{
    if (!Settings.NetIP.trimmed().isEmpty())
        gPartnerHost = Settings.NetIP.trimmed();
}

// Reads the partner addresses used by SendBarcodeNotice. A missing or unreadable file ends in a
// newly created, empty dataset, with which the window goes on working.
void TFrmNgCheck::LoadPartnerList()
{
    const QString fileName = QDir(gAppPath).filePath(QStringLiteral("SendIP.a"));
    if (QFileInfo::exists(fileName)) {
        QString why;
        if (CDSRcvIP->LoadFromFile(fileName, &why))
            return;
        qCWarning(lcReview) << "partner list unreadable:" << fileName << why;
    }
    CDSRcvIP->CreateDataSet();
}

void TFrmNgCheck::FormShow()
{
    TBaseForm::FormShow();
    TimerOperDisp->start();
    m_zoomBeforeToggle = 100;
    BarcodeEdit->setFocus();
    if (Settings.HqmFlag && Settings.EveryhouseDown)
    {
        // The tick count starts afresh with each showing, together with the timer that drives it.
        DownTicks.Reset();
        TimerDown->start();
    }
}

void TFrmNgCheck::CloseBtnClick()
{
    close();
}

// The index is used as it stands and must be 0 to 5.
void TFrmNgCheck::SetPanel(int panel, const QString &text)
{
    Panels[panel]->setText(text);
}

void TFrmNgCheck::WriteRowPanel()
{
    // The third of twelve rows reads "( 3/12 )" after the caption.
    SetPanel(2, Text(QStringLiteral("SID_1")) +
                    QStringLiteral("( %1/%2 )").arg(ReviewList.RecNo()).arg(ReviewList.RecordCount()));
}

void TFrmNgCheck::FillStatusPanels()
{
    SetPanel(0, Text(QStringLiteral("SID_6")) + CurrentMachine);
    SetPanel(1, Text(QStringLiteral("SID_7")) + CurrentProgram);
    WriteRowPanel();
    SetPanel(3, Text(QStringLiteral("SID_5")) + ReviewOperator + QLatin1Char(' ') + ShiftName);
    SetPanel(4, Text(QStringLiteral("SID_8")) + NgFolder);
    SetPanel(5, Text(QStringLiteral("SID_17")) + WorkOrder);
}

// Either kind of slash is accepted at the end; without one a forward slash is added before the
// path is stored, so the settings file holds the completed form.
void TFrmNgCheck::SetNgDataFolder(const QString &path)
{
    NgFolder = path;
    if (!NgFolder.endsWith(QLatin1Char('/')) && !NgFolder.endsWith(QLatin1Char('\\')))
        NgFolder += QLatin1Char('/');
    TIniFile ini(ReviewSettingsFile());
    ini.WriteString(QStringLiteral("SPCNGFilePath"), QStringLiteral("Path"), NgFolder);
    SetPanel(4, Text(QStringLiteral("SID_8")) + NgFolder);
}

// Without a database the shift is empty. It is looked up again before each board save, so a shift
// that changes while the window is open reaches the next result.
void TFrmNgCheck::UpdateShift()
{
    const QString shift =
        SpcConnection::SpcConnected() ? SpcStore().shiftAt(QTime::currentTime()) : QString();
    if (shift != ShiftName) {
        ShiftName = shift;
        SetPanel(3, Text(QStringLiteral("SID_5")) + ReviewOperator + QLatin1Char(' ') + ShiftName);
    }
}

// kind picks the set of types that applies to the board, page counts from 0. The name list is
// rebuilt when the kind changes; paging within a kind just rewrites the buttons.
void TFrmNgCheck::FillNgTypeButtons(int kind, int page)
{
    if (kind != NgPageMode) {
        NgNames.clear();
        // Entry 0 is kept for the false call, so type i of page p stands at p * 16 + i.
        NgNames << QString();
        bool falseCall = false;
        for (const QSqlRecord &row : m_ngNameRows) {
            const QString name =
                row.value(NgNameColumn.isEmpty() ? QStringLiteral("NGName") : NgNameColumn).toString();
            // The row with NgID 15 names the false call. Others are listed if ApplyFashion has a Y
            // at position kind: "NY" is listed for kind 1 but not for 0. A text too short for the
            // position gives an empty string and is left out.
            if (row.value(QStringLiteral("NgID")).toInt() == 15) {
                NgNames[0] = name;
                falseCall = true;
            } else if (row.value(QStringLiteral("ApplyFashion")).toString().mid(kind, 1) ==
                       QLatin1String("Y")) {
                NgNames << name;
            }
        }
        // Without a false-call row the button keeps its caption.
        if (falseCall)
            NgTypeButtons[0]->setText(NgNames[0]);
        else
            NgNames[0] = NgTypeButtons[0]->text();
        // 17 entries are the false call and one full page; more are needed before paging makes
        // sense.
        SbNext->setVisible(NgNames.size() > 17);
        SBPrior->setVisible(NgNames.size() > 17);
    }
    // With 20 types the list has 21 entries: page 1 starts at 17 and is shown, page 2 would start
    // at 33 and is refused, leaving the buttons as they were.
    if (page < 0 || page * 16 + 1 >= NgNames.size())
        return;
    for (int i = 1; i <= 16; ++i) {
        const int at = page * 16 + i;
        const bool filled = at < NgNames.size();
        NgTypeButtons[i]->setText(filled ? NgNames[at] : QString());
        NgTypeButtons[i]->setVisible(filled);
        NgTypeLabels[i]->setVisible(filled);
    }
    NgPageMode = kind;
    NgPage = page;
}

// Stores the board being left, corrects the counters and prepares the signal and the notice. It
// returns false in one case: the operator chose to stay on an unfinished board.
bool TFrmNgCheck::SaveCurrentBoard()
{
    // 1
    SignalPending = false;
    if (ReviewList.RecordCount() == 0)
        return true;
    int machineId = 0;
    QString pcName, productLine;
    bool reviewed = false;
    ReviewList.GetMachine(machineId, pcName, productLine);
    ReviewList.GetFlag(reviewed);
    // Without a machine name or a loaded board table there is nothing to store, and the move is
    // allowed.
    if (pcName.isEmpty() || MQNG.RecordCount() == 0)
        return true;
    // 2
    int previous = 0;
    // The NG count of the last save, kept in the row. The counters below are moved by the
    // difference, so saving a board twice does not count it twice.
    ReviewList.GetOkNgFrameQty(previous);
    const bool notice = Settings.SendAfterBrowse && !reviewed && InMachineProgram;
    // 3
    if (Settings.NextBoardHint && Idle && !reviewed && YJNG.RecNo() < YJNG.RecordCount() && !AskOpen) {
        // The dialog lets events through, and another attempt to leave the board may arrive
        // meanwhile. The flag keeps it from asking a second time.
        AskOpen = true;
        const bool leave = TheDialogs().ShowDialog(Text(QStringLiteral("SID_29")), kDialogYesNo, false);
        AskOpen = false;
        if (!leave)
            return false;
    }
    TDateTime pcbId = 0;
    QString side, barcode;
    int lineId = 0;
    ReviewList.GetBoard(pcbId, side, barcode, lineId);
    const QString relateCode = ReviewList.GetFieldValue(QStringLiteral("RelateCode")).toString();
    // 4
    bool stored = true;
    // A board is stored if a type was changed, if it has not been stored before, or if it has no
    // relate code. Just looking at a finished board costs no save.
    if (ClassifiedChanged || !reviewed || relateCode.isEmpty()) {
        bool perBlock = false, history = false;
        int sid = 0, ngCount = 0, repairedCount = 0;
        ReviewList.GetMQAngle(perBlock);
        ReviewList.GetSID(sid);
        ReviewList.GetHistoryRecord(history);
        // An exception is turned into a failed save, so the list can still move on and the row
        // stays marked as not stored.
        try {
            // The last argument is false for rows with kNoRelateCode, the mark
            // AddBoardToReviewList gives to rows added without a barcode filter.
            stored = SaveBoardResult(sid, NgFolder + pcName, barcode, ClassifiedChanged || !reviewed,
                                     perBlock, lineId, ngCount, repairedCount, relateCode != kNoRelateCode);
        } catch (const std::exception &e) {
            qCWarning(lcReview) << "board save failed:" << e.what();
            TheDialogs().ShowTimedMessage(QStringLiteral("save to db fail!"));
            stored = false;
        }
        if (!stored)
            qCWarning(lcReview) << "board not stored; it is stored again when it is left next:" << barcode;
        if (ResultSave->Alarm)
            WarningRaised = true;
        // 4.2
        if (!history && ngCount != previous) {
            // From 3 to 1 the component count drops by 2 and the board count stays. From 3 to 0
            // the board count drops by one as well, from 0 to 2 it rises by one. History rows are
            // left out of these counters.
            Counters.NgCompConfirmed += ngCount - previous;
            int &boards = perBlock ? Counters.BlockNgConfirmed : Counters.BoardNgConfirmed;
            if (previous == 0 && ngCount > 0)
                ++boards;
            else if (previous > 0 && ngCount == 0)
                --boards;
            UpdateStatistics();
        } else if (WarningRaised && Settings.OpenWarning) {
            ShowRaisedWarnings();
        }
        // 4.3
        ClassifiedChanged = false;
        // 4.4: a board not stored gets no result signal.
        if (Settings.SendSignal && !reviewed && stored) {
            // The signal is put together but not sent here; SignalPending marks it as ready. A
            // board "A100" with NG left gives "SMG-NG-A100".
            SignalOk = ngCount == 0;
            SignalText = (SignalOk ? QStringLiteral("SMG-OK-") : QStringLiteral("SMG-NG-")) + barcode;
            ReviewList.GetAoiIP(SignalHost);
            SignalPending = true;
        }
        // 4.5: a board not stored stays to be stored at the next leave; its count is kept, so that
        // save does not count it again.
        if (!reviewed || ngCount != previous || !stored) {
            // The wait has to be limited: when AddBoardToReviewList calls this method it has set
            // SaveBusy itself, and nothing would clear the flag during the wait.
            if (SaveBusy) {
                QElapsedTimer wait;
                wait.start();
                while (wait.elapsed() < 50)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
            SaveBusy = true;
            if (ReviewList.Edit()) {
                // The flag takes the result of the save. A board that failed stays unreviewed and
                // is therefore stored again at the next leave.
                ReviewList.SetFlag(stored);
                ReviewList.SetOkNgFrameQty(ngCount);
                ReviewList.SetRepairQty(repairedCount);
                ReviewList.Post();
            }
            SaveBusy = false;
        }
    }
    // 5
    if (notice && stored)
        SendBarcodeNotice(lineId, barcode);
    // 6
    if (!reviewed && stored && Settings.NotDispCheck)
        RemoveSavedRow();
    // A failed save does not hold the operator on the board.
    return true;
}

// Tells the partner which board was reviewed. With fewer than two addresses in the list the host
// stays empty; a failed sending is logged and nothing more.
void TFrmNgCheck::SendBarcodeNotice(int lineId, const QString &barcode)
{
    QString host;
    if (CDSRcvIP->Active() && CDSRcvIP->RecordCount() >= 2) {
        // Key "1" picks the first address and "2" the last; with another key the current row is
        // used.
        if (NextBoardKey == QLatin1String("1"))
            CDSRcvIP->First();
        else if (NextBoardKey == QLatin1String("2"))
            CDSRcvIP->Last();
        host = CDSRcvIP->FieldByName(QStringLiteral("SPCIP"))->AsString();
    }
    // With one row per block the block number goes before the comma: "BarCode3,A100" instead of
    // "BarCode,A100".
    const QString text = Settings.MultiRecordViewFlag ? QStringLiteral("BarCode") + QString::number(lineId) +
                                                            QLatin1Char(',') + barcode
                                                      : QStringLiteral("BarCode,") + barcode;
    const bool sent =
        gFormPublicFunc ? gFormPublicFunc->SendToPartner(text, host) : ::SendToPartner(text, host);
    if (!sent)
        qCWarning(lcReview) << "the partner notice was not sent:" << text << host;
}

void TFrmNgCheck::RemoveSavedRow()
{
    {
        // The delete moves the cursor, and this method is itself reached from the before-scroll
        // handler. Detached, the move cannot start a second save.
        DetachedList detached(*this, SaveBusy);
        ReviewList.Delete();
        RowDeleted = true;
    }
    // The scope above has ended, so the handlers and the grid are back before the emptied window
    // is shown.
    if (ReviewList.RecordCount() > 0)
        return;
    ShowEmptyList();
}

// Deletes the rows for which the callback returns true; it is asked about the current row of
// ReviewList. No save and no board load runs meanwhile, so the caller has to show the row the list
// ends on.
int TFrmNgCheck::DeleteReviewRows(const std::function<bool()> &which)
{
    int deleted = 0;
    DetachedList detached(*this, SaveBusy);
    ReviewList.First();
    while (!ReviewList.Eof()) {
        if (which()) {
            // The delete itself brings the next row under the cursor; a Next here as well would
            // skip it.
            ReviewList.Delete();
            ++deleted;
        } else {
            ReviewList.Next();
        }
    }
    ReviewList.First();
    return deleted;
}

// Clears the tables before the view is redrawn, so nothing of the removed board is left on show.
void TFrmNgCheck::ShowEmptyList()
{
    ClearBoardTables();
    ShowEmptyDefectView();
    PImgMPosi->clear();
    PImgMPosi->setToolTip(QString());
    DefectView->PPass->hide();
    SetPanel(2, Text(QStringLiteral("SID_1")));
}

void TFrmNgCheck::FormClose()
{
    // With Idle off SaveCurrentBoard does not ask about an unfinished board, so closing the window
    // stores the board without a question.
    Idle = false;
    if (ReviewList.RecordCount() > 0)
        SaveCurrentBoard();
    Idle = true;
    Timer1->stop();
    TimerDown->stop();
}

void TFrmNgCheck::closeEvent(QCloseEvent *event)
{
    FormClose();
    TBaseForm::closeEvent(event);
}

// Writes the loaded tables back to the board's .NG file, then passes the file on to
// CopyNgFileToPub. False means that no board was loaded or the file could not be written.
bool TFrmNgCheck::BSaveClick()
{
    // 1
    if (MQNG.RecordCount() == 0)
        return false;
    // The key is read from MQNG and not from the list row, because the tables written below belong
    // to the board held in MQNG.
    TDateTime pcbId = 0;
    QString side, barcode, progType, progName;
    int lineId = 0;
    MQNG.GetBoard(pcbId, side, barcode, lineId);
    MQNG.GetProgram(progType, progName);
    // 2: the file ShowBoard reads, with the program level when NgSaveProgNameDir is on.
    const QString relative = NgRelativeName(progName, pcbId, Settings.NgSaveProgNameDir);
    // Set beforehand for the refusals that happen before WriteReviewedNgFile is reached; that call
    // gets the text to put in its own reason.
    QString why = QStringLiteral("the machine or program name could leave the NG folder");
    const QString fileName = NgFolder + CurrentMachine + QLatin1Char('/') + relative + QStringLiteral(".NG");
    // 3
    if (!IsSafeNgLevel(CurrentMachine) || relative.isEmpty() ||
        !WriteReviewedNgFile(fileName, MQNG, YJNG, FrameNG, &why)) {
        qCWarning(lcReview) << ".NG file not saved:" << fileName << why;
        TheDialogs().ShowTimedMessage(QStringLiteral("Save File fail!"));
        return false;
    }
    // 4
    CopyNgFileToPub(Settings, CurrentMachine, relative, fileName);
    return true;
}

// Refills the saver's inputs from the window for each board, since operator, shift, work order and
// picture can change between two saves. ngCount and repairedCount come back from the saver.
bool TFrmNgCheck::SaveBoardResult(int sid, const QString &ngFolder, const QString &barcode, bool forceNgFile,
                                  bool singleBlock, int blockId, int &ngCount, int &repairedCount,
                                  bool copyToShare)
{
    // Has to come before the shift name is copied below.
    UpdateShift();
    BoardSaveInputs &inputs = ResultSave->Inputs;
    inputs.FalseCallName = FalseCallName;
    inputs.OperatorName = ReviewOperator;
    inputs.ShiftName = ShiftName;
    inputs.ComputerName = ComputerName;
    inputs.WorkOrder = Settings.WorkingPaper;
    inputs.RepairChecked = RepairChecked;
    int ngFrames = 0;
    ReviewList.GetQuantities(inputs.BoardCompQty, inputs.BoardFrameQty, ngFrames);
    inputs.NgNames = m_ngNameRows;
    inputs.Language = siLang1->ActiveLanguage();
    // Height over width: a picture of 800 by 600 gives 0.75. Without a picture it is 0.0, which
    // also avoids dividing by zero.
    inputs.BoardPictureRatio = ThumbSource.isNull() || ThumbSource.width() == 0
                                   ? 0.0
                                   : double(ThumbSource.height()) / ThumbSource.width();
    return ResultSave->SaveBoardResult(sid, ngFolder, barcode, forceNgFile, singleBlock, blockId, ngCount,
                                       repairedCount, copyToShare);
}

bool TFrmNgCheck::MoveDefect(const QString &direction)
{
    return Navigator->MoveDefect(direction);
}

// The separator is put in front of the text: the intake's "," and "A100" arrive in the history as
// ",A100".
void TFrmNgCheck::FindBoardByBarcode(const QString &separator, const QString &text, bool clearFirst)
{
    History->FindBoardByBarcode(separator + text, clearFirst);
}

void TFrmNgCheck::ShowDefect(bool showPassPanel)
{
    DefectView->ShowDefect(showPassPanel);
}

// Appends a board to the review list: with MultiRecordViewFlag one row per block, otherwise one
// row with the sums of its blocks. It then decides whether the operator stays where he is or is
// taken to the new board. Live boards get a serial number and may be saved at once; history boards
// do neither.
void TFrmNgCheck::AddBoardToReviewList(TdsMarkQuoteNG &board, bool fromHistory, const QString &barcodeFilter,
                                       int block, const QString &relatedCode)
{
    // 1
    if (SaveBusy) {
        // Lets running work finish for about 10 ms by serving events, then goes on in any case.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 10)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    SaveBusy = true;
    // Read before anything is appended; it tells later whether the list was empty and the new
    // board has to be shown.
    const bool hadRows = ReviewList.RecordCount() > 0;
    const bool multi = Settings.MultiRecordViewFlag;
    bool finished = false, showNew = false;
    {
        DetachedList detached(*this, SaveBusy);
        // 2
        if (Settings.GotoNowRecord && !Settings.AutoSave) {
            // The current board counts as finished if it is flagged as stored or if the operator
            // has reached its last component, for example 5 of 5.
            ReviewList.GetFlag(finished);
            if (!finished)
                finished = YJNG.RecordCount() == 0 || YJNG.RecNo() >= YJNG.RecordCount();
        }
        const bool gotoNew = Settings.GotoNowRecord && finished;
        // 3
        TBookmark bookmark;
        bool haveBookmark = false;
        // The operator's place is kept unless he is to go to the new board or a live board is
        // saved automatically.
        if (!gotoNew && (!Settings.AutoSave || fromHistory) && hadRows) {
            bookmark = ReviewList.GetBookmark();
            haveBookmark = true;
        }
        // 4
        Idle = false;
        // The before-scroll handler is detached, so the board about to be left must be saved by
        // hand. Idle is off, which keeps the save from asking a question.
        if (gotoNew && hadRows)
            SaveCurrentBoard();
        // 5
        ReviewList.Last();
        board.First();
        // The rows of one live board share this number as their SID.
        if (!fromHistory)
            ++BoardSerial;
        // 6
        bool boardNg = false;
        int added = 0;
        const int rows = board.RecordCount();
        for (int row = 1; row <= rows && !board.Eof(); ++row, board.Next()) {
            int compQty = 0, frameQty = 0, ngCompQty = 0;
            board.GetQuantities(compQty, frameQty, ngCompQty);
            // With one row per block, blocks whose frameQty is above 0 are skipped. If that holds
            // for each block, the last one is taken after all: 0, 2, 0 gives rows for the first
            // and third, 2, 2, 2 a row for the third.
            if (multi && frameQty > 0 && !(row == rows && added == 0))
                continue;
            if (!barcodeFilter.isEmpty()) {
                TDateTime pcbId = 0;
                QString side, code, bigCode, relate;
                int lineId = 0, relateType = 0;
                board.GetBoard(pcbId, side, code, lineId);
                board.GetRelateCode(bigCode, relate, relateType);
                // The filter accepts the block's own code or the code of the whole board. A
                // negative block number takes any block.
                if ((code != barcodeFilter && bigCode != barcodeFilter) || (block >= 0 && block != lineId))
                    continue;
            }
            ReviewList.Append();
            ReviewList.CopyRecordFrom(board);
            if (!PendingAoiIP.isEmpty()) {
                ReviewList.SetAoiIP(PendingAoiIP);
                PendingAoiIP.clear();
            }
            ReviewList.SetFieldValue(QStringLiteral("RelateCode"),
                                     barcodeFilter.isEmpty() ? kNoRelateCode : relatedCode);
            // The field MQAngle carries the mode of the row: SaveCurrentBoard, LoadBoardNgFile and
            // ShowBlockRect read it back as "one row per block". A later change of the setting
            // leaves existing rows alone.
            ReviewList.SetMQAngle(multi);
            ReviewList.SetHistoryRecord(fromHistory);
            if (!fromHistory)
                ReviewList.SetSID(BoardSerial);
            ++added;
            if (multi) {
                ++Counters.BlockTotal;
                Counters.CompTotal += compQty;
                Counters.NgCompFound += ngCompQty;
                if (ngCompQty > 0) {
                    ++Counters.BlockNgFound;
                    boardNg = true;
                }
            } else {
                int sumComp = 0, sumFrame = 0, sumNg = 0;
                // The sums need a pass over the whole board; the bookmark brings the cursor back
                // to the row being handled.
                TBookmark here = board.GetBookmark();
                for (board.First(); !board.Eof(); board.Next()) {
                    int c = 0, f = 0, n = 0;
                    board.GetQuantities(c, f, n);
                    // Blocks with 1, 0 and 2 NG components add 3 to NgCompFound and 2 to
                    // BlockNgFound, and further down 1 to BoardNgFound.
                    sumComp += c;
                    sumFrame += f;
                    sumNg += n;
                    ++Counters.BlockTotal;
                    Counters.CompTotal += c;
                    Counters.NgCompFound += n;
                    if (n > 0) {
                        ++Counters.BlockNgFound;
                        boardNg = true;
                    }
                }
                board.GotoBookmark(here, true);
                ReviewList.SetQuantities(sumComp, sumFrame, sumNg, 0);
            }
            ReviewList.Post();
            // The first row appended is the one to go to, even if more blocks follow.
            if (gotoNew && !haveBookmark) {
                bookmark = ReviewList.GetBookmark();
                haveBookmark = true;
            }
            // Both handlers are detached, so loading and saving are called by hand. ShowBoard must
            // come first, because the save works on the tables it fills.
            if (Settings.AutoSave && !fromHistory) {
                ShowBoard();
                SaveCurrentBoard();
            }
            // The one row already stands for all blocks.
            if (!multi)
                break;
        }
        // 7
        ++Counters.BoardTotal;
        // A board counts once, however many of its blocks have NG.
        if (boardNg)
            ++Counters.BoardNgFound;
        if (added > 0) {
            int machineId = 0;
            QString pcName, line;
            ReviewList.GetMachine(machineId, pcName, line);
            CurrentMachineId = QString::number(machineId);
        }
        UpdateStatistics();
        if (!hadRows)
            ReviewList.First();
        // 8: the bookmark, then the handlers again (DetachedList).
        if (haveBookmark)
            ReviewList.GotoBookmark(bookmark, true);
        // Decided inside the scope but acted on after it, when the grid and the handlers are
        // attached again.
        showNew = !hadRows || gotoNew || (Settings.AutoSave && !fromHistory);
    }
    // 9
    if (showNew) {
        // The bookmark was set with the handler detached, so no scroll has loaded this board yet.
        ShowBoard();
        ViewStops.clear();
        ViewStopIndex = 0;
        if (MoveDefect(QStringLiteral("First")))
            ShowDefect(true);
        Timer1->stop();
    }
    // 10
    WriteRowPanel();
}

// Shows the current row of the list: status panels, thumbnail, tables, block frame and type
// buttons. It relies on the row only, so it can be called after a scroll or by hand.
void TFrmNgCheck::ShowBoard()
{
    // 1
    ShapeGroup->hide();
    LastFieldShown = -1;
    if (ReviewList.RecordCount() == 0)
        return;
    // 2
    Timer1->stop();
    WriteRowPanel();
    TDateTime pcbId = 0;
    QString side, barcode, progType, program, machine, line;
    int lineId = 0, machineId = 0, kind = 0;
    double mmvsp1 = 0;
    ReviewList.GetBoard(pcbId, side, barcode, lineId);
    BarcodeEdit->setText(barcode);
    ReviewList.GetProgram(progType, program);
    ReviewList.GetMachine(machineId, machine, line);
    // A row without this value leaves the scale of the previous board in force.
    if (ReviewList.GetMmvsp1(mmvsp1))
        Thumb.fieldPxPerMm = mmvsp1;
    ReviewList.GetAppliModelID(kind);
    // 3
    if (machine != CurrentMachine || program + side != CurrentProgram) {
        // The thumbnail belongs to a program and its side, "ABC12" and "T" giving "ABC12T". It is
        // read again only when this name or the machine changes.
        CurrentMachine = machine;
        CurrentProgram = program + side;
        SetPanel(0, Text(QStringLiteral("SID_6")) + CurrentMachine);
        SetPanel(1, Text(QStringLiteral("SID_7")) + CurrentProgram);
        LoadThumbnail(false);
    }
    // 4: a machine or program name that could leave the NG folder shows nothing.
    const QString name = BoardNgRelativeName(machine, program, pcbId, Settings.NgSaveProgNameDir);
    if (name.isEmpty()) {
        qCWarning(lcReview) << "board refused: machine" << machine << "program" << program;
        ShowEmptyDefectView();
    } else {
        // The relative name starts with the machine level. For "AOI1" the first 5 characters, name
        // and slash, are cut off, because the machine is passed separately.
        LoadBoardNgFile(machine, name.mid(machine.size() + 1), false);
    }
    // 5
    ShowBlockRect();
    // 6
    if (kind != NgPageMode) {
        // The new kind has other type names, so the defect is shown once more after the buttons
        // have changed.
        FillNgTypeButtons(kind, 0);
        ShowDefect(false);
    }
}

void TFrmNgCheck::ClearBoardTables()
{
    MQNG.EmptyTable();
    // The filter was built for the board that is going; it is dropped with the rows so that the
    // next load starts without it.
    YJNG.SetFilter(QString());
    YJNG.EmptyTable();
    FrameNG.EmptyTable();
    JtNG.EmptyTable();
    HasFieldPictures = false;
}

// Redraws the thumbnail after the tables are empty, which removes the old window outlines but
// keeps the side picture.
void TFrmNgCheck::ShowEmptyDefectView()
{
    ClearBoardTables();
    ImgBarcode->hide();
    DrawThumbnailWindows();
    ShowDefect(false);
}

// Brings the board of the current list row into the tables and applies the filters. filterOnly
// skips the file and only builds the filters anew, for a changed choice. A refused, missing or
// unreadable file ends in the empty view.
void TFrmNgCheck::LoadBoardNgFile(const QString &machine, const QString &relativeName, bool filterOnly)
{
    // 1
    ViewStops.clear();
    bool perBlock = false;
    TDateTime pcbId = 0, loadedId = 0;
    QString side, barcode;
    int block = 0, loadedBlock = 0;
    ReviewList.GetMQAngle(perBlock);
    ReviewList.GetBoard(pcbId, side, barcode, block);
    try {
        // Finds out which board the tables hold. If there is none, by result or by exception, the
        // 0 makes the comparison below fail and the file is read.
        if (!MQNG.GetBoard(loadedId, side, barcode, loadedBlock))
            loadedId = 0;
    } catch (const std::exception &) {
        loadedId = 0;
    }
    // 2
    const QString state = NgStateFilter(Settings.SavePass, StateChoice);
    // 3
    bool useBlock = perBlock;
    if (!filterOnly) {
        const QString pattern = QStringLiteral("yyyy-mm-dd hh:nn:ss");
        // The times are compared as texts down to the second, so tiny differences in the
        // floating-point value do not make one board look like two.
        const bool sameBoard =
            loadedId != 0 && FormatDateTime(pattern, pcbId) == FormatDateTime(pattern, loadedId);
        // Blocks of one board share a file. Moving from block to block therefore keeps the tables,
        // with the operator's changes in them, and only changes the filter.
        if (!(sameBoard && perBlock)) {
            ClearBoardTables();
            // The machine and each level of the relative path are checked on their own, so no
            // single part can lead out of the NG folder.
            bool safe = IsSafeNgLevel(machine) && !relativeName.isEmpty();
            for (const QString &level : relativeName.split(QLatin1Char('/')))
                safe = safe && IsSafeNgLevel(level);
            const QString fileName =
                NgFolder + machine + QLatin1Char('/') + relativeName + QStringLiteral(".NG");
            if (!safe || !QFileInfo(fileName).isFile()) {
                if (!safe)
                    qCWarning(lcReview) << "NG file refused:" << machine << relativeName;
                ShowEmptyDefectView();
                return;
            }
            try {
                ++NgFileReads;
                TMulFile container(fileName, false);
                // The container lives in this block only; each table drops its pointer right after
                // loading.
                for (TDataSetRW *table : std::initializer_list<TDataSetRW *>{&MQNG, &YJNG, &FrameNG}) {
                    table->SetContainer(&container);
                    table->LoadFromContainer();
                    table->SetContainer(nullptr);
                }
                // The field pictures are optional: the inner handler keeps a failure here from
                // discarding the three tables already loaded.
                if (Settings.JtImgFromNgTable) {
                    try {
                        JtNG.SetContainer(&container);
                        JtNG.LoadFromContainer();
                        HasFieldPictures = JtNG.RecordCount() > 0;
                    } catch (const std::exception &) {
                        HasFieldPictures = false;
                    }
                    JtNG.SetContainer(nullptr);
                }
            } catch (const std::exception &e) {
                // The container is already destroyed here, and the exception may have left one
                // table still pointing to it.
                MQNG.SetContainer(nullptr);
                YJNG.SetContainer(nullptr);
                FrameNG.SetContainer(nullptr);
                qCWarning(lcReview) << "NG file unreadable:" << fileName << e.what();
                ShowEmptyDefectView();
                return;
            }
            // The order is set again after each load: components by MQJD and YJXmm, windows by
            // component and window number.
            YJNG.SetIndexFieldNames(QStringLiteral("MQJD;YJXmm"));
            FrameNG.SetIndexFieldNames(QStringLiteral("YJID;YJIDD"));
        }
    }
    // -1 stands for no block: the filters then cover the whole board.
    const int filterBlock = useBlock ? block : -1;
    // 4
    YJNG.SetFilter(OutlineFilter(filterBlock, state));
    DrawThumbnailWindows();
    // 5, 6
    const bool classifiedOnly = Settings.OnlyDispOKNg && !InMachineProgram;
    // A filter the table refuses is logged, and the board is still shown.
    if (!YJNG.SetFilter(NgComponentFilter(filterBlock, state, classifiedOnly, FalseCallName)))
        qCWarning(lcReview) << "component filter refused:" << YJNG.GetFilter();
    // 7
    FrameNG.SetFilter(NgWindowFilter(Settings.SavePass, StateChoice));
    // 8
    if (Settings.DispErrBarCode) {
        bool shown = false;
        {
            // The barcode picture is a YJNG row whose LOC is "Barcode". The component filter can
            // hide it, so it is lifted for the search and put back before the first defect is
            // looked up.
            const QString filter = YJNG.GetFilter();
            YJNG.SetFilter(QString());
            if (YJNG.Locate(QStringLiteral("LOC"), QStringLiteral("Barcode"))) {
                Bitmap24 picture;
                if (YJNG.GetBZMImg(picture)) {
                    ImgBarcode->setPixmap(QPixmap::fromImage(ToQImage(picture)));
                    shown = true;
                }
            }
            YJNG.SetFilter(filter);
        }
        ImgBarcode->setVisible(shown);
    }
    // 9
    if (MoveDefect(QStringLiteral("First")))
        ShowDefect(true);
}

// Loads the side picture and works out its scales. On any failure ThumbSource stays null, which
// the drawing methods take as "no picture". forceFetch copies the picture again although one is
// there.
void TFrmNgCheck::LoadThumbnail(bool forceFetch)
{
    ThumbSource = QImage();
    ImgSlt->clear();
    if (!IsSafeNgLevel(CurrentMachine) || !IsSafeNgLevel(CurrentProgram)) {
        qCWarning(lcReview) << "side picture refused:" << CurrentMachine << CurrentProgram;
        return;
    }
    // 1
    const QString folder = NgFolder + CurrentMachine + QStringLiteral("/slt");
    const QString fileName = folder + QLatin1Char('/') + CurrentProgram + QStringLiteral(".jpg");
    if (forceFetch || !QFileInfo::exists(fileName)) {
        if (!QDir().mkpath(folder))
            return;
        if (InMachineProgram) {
            const QString own =
                QDir(gAppPath).filePath(QStringLiteral("slt/") + CurrentProgram + QStringLiteral(".jpg"));
            if (QFileInfo::exists(own)) {
                // QFile::copy does not overwrite, so the old copy has to go first.
                QFile::remove(fileName);
                QFile::copy(own, fileName);
            }
        }
    }
    // 2
    if (!QFileInfo::exists(fileName) || !ThumbSource.load(fileName))
        return;
    double sideMmWidth = 0;
    ReviewList.GetSideMMWidth(sideMmWidth);
    Thumb.pictureWidth = ThumbSource.width();
    Thumb.pictureHeight = ThumbSource.height();
    // Without a board width no millimetre scale can be worked out; the factors become 1 and the
    // picture is shown in its own size.
    if (sideMmWidth <= 0) {
        ThumbFit = 1;
        Thumb.pxPerMm = 1;
        Thumb.scale = 1;
        ZoomThumbnail();
        return;
    }
    // A picture 1000 pixels wide for a side of 250 mm gives 4 pixels per millimetre. It refers to
    // the unscaled picture; the zoom is kept separately in Thumb.scale.
    Thumb.pxPerMm = ThumbSource.width() / sideMmWidth;
    ThumbFit = 1;
    // The larger side is fitted, so the picture also fits when turned. 1600 by 1200 in a box 822
    // wide leaves 800, which gives a fit of 0.5; a picture that already fits keeps 1.
    const int larger = std::max(ThumbSource.width(), ThumbSource.height());
    const int room = SltScrollBox->width() - 22;
    if (larger > room && room > 0)
        ThumbFit = double(room) / larger;
    // 3
    ZoomThumbnail();
}

// Makes ThumbFramed anew from the untouched source, so repeated zooming does not blur it and
// earlier outlines vanish. 50 percent at a fit of 0.5 gives a scale of 0.25.
void TFrmNgCheck::ZoomThumbnail()
{
    const int percent = ThumbZoomPercent(SltBlSpinEdit->text());
    Thumb.scale = percent / 100.0 * ThumbFit;
    Thumb.rotated = SltRotateCheck->isChecked();
    if (ThumbSource.isNull()) {
        ThumbFramed = QImage();
        ImgSlt->clear();
        return;
    }
    // At least one pixel each way, since scaling to a size of 0 gives a null image.
    QImage zoomed = ThumbSource.scaled(std::max(1, int(std::lround(ThumbSource.width() * Thumb.scale))),
                                       std::max(1, int(std::lround(ThumbSource.height() * Thumb.scale))),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Turned so that board x runs down and board y runs right, as the swapped positions have it.
    if (Thumb.rotated)
        zoomed = zoomed.transformed(QTransform().rotate(90));
    ThumbFramed = zoomed.convertToFormat(QImage::Format_RGB32);
    ImgSlt->setPixmap(QPixmap::fromImage(ThumbFramed));
    ImgSlt->resize(ThumbFramed.size());
    jtshape->setStyleSheet(
        QStringLiteral("QFrame#jtshape { border: 1px solid %1; }").arg(FieldColour.name()));
}

// Paints the window and block outlines into ThumbFramed, which MarkCurrentWindow later copies for
// its cross. It starts with a fresh zoom, so outlines do not pile up.
void TFrmNgCheck::DrawThumbnailWindows()
{
    // 1
    ZoomThumbnail();
    if (ThumbFramed.isNull())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QImage picture = ThumbFramed;
    {
        // The block gives this painter an end before DrawBlockOutlines opens its own; two painters
        // cannot work on one image at a time.
        QPainter painter(&picture);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(BorderColour, 1, Qt::SolidLine));
        // 2, 3: every window of the board, not only those of the current component.
        AllRows all(FrameNG);
        FrameNG.SetFilter(ThumbWindowFilter(Settings.SavePass, StateChoice));
        for (FrameNG.First(); !FrameNG.Eof(); FrameNG.Next()) {
            QString loc, bzname;
            int width = 0, height = 0, angle = 0;
            double xmm = 0, ymm = 0;
            if (FrameNG.GetWindow(loc, bzname, width, height, angle, xmm, ymm))
                painter.drawPolygon(ThumbWindowPolygon(Thumb, width, height, angle, xmm, ymm));
        }
    }
    // 4
    DrawBlockOutlines(picture);
    QApplication::restoreOverrideCursor();
    // 5
    ThumbFramed = picture;
    ImgSlt->setPixmap(QPixmap::fromImage(ThumbFramed));
}

// Draws a crossed rectangle over each MQNG block with a frame count above 0 and over the YJNG rows
// with YJID -2, apart from those named BADBLOCK.
void TFrmNgCheck::DrawBlockOutlines(QImage &picture)
{
    QPainter painter(&picture);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(BorderColour, 1, Qt::SolidLine));
    auto crossed = [&painter](const QRectF &r) {
        painter.drawRect(r);
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
    };
    {
        AllRows all(MQNG);
        for (MQNG.First(); !MQNG.Eof(); MQNG.Next()) {
            int comp = 0, frame = 0, ng = 0;
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (MQNG.GetQuantities(comp, frame, ng) && frame > 0 && MQNG.GetArea(x0, y0, x1, y1))
                crossed(ThumbBoardRect(Thumb, x0, y0, x1, y1));
        }
    }
    const QString filter = YJNG.GetFilter();
    const TBookmark here = YJNG.GetBookmark();
    // The filter replaces the one the operator is working under, hence the copies of filter and
    // position above.
    YJNG.SetFilter(QStringLiteral("YJID=-2"));
    for (YJNG.First(); !YJNG.Eof(); YJNG.Next()) {
        int yjid = 0, standardId = 0, txJd = 0, width = 0, height = 0;
        QString loc, compName, item;
        double mmvsp1 = 0, xmm = 0, ymm = 0;
        YJNG.GetComponent(yjid, standardId, txJd, loc, compName, item);
        // The scale is a divisor below, so rows without a positive one are left out.
        if (loc == QLatin1String("BADBLOCK") || !YJNG.GetMmvsp1(mmvsp1) || mmvsp1 <= 0)
            continue;
        Bitmap24 standard;
        // The standard picture gives the size if there is one, otherwise the size fields of the
        // row do.
        if (YJNG.GetBZMImg(standard) && standard.Width() > 0) {
            width = standard.Width();
            height = standard.Height();
        } else {
            YJNG.GetSize(width, height);
        }
        YJNG.GetPosition(xmm, ymm);
        // Pixels become millimetres and the position is the centre: 200 pixels at 20 per
        // millimetre are 10 mm, so a centre at 50 spans 45 to 55.
        const double w = width / mmvsp1, h = height / mmvsp1;
        crossed(ThumbBoardRect(Thumb, xmm - w / 2, ymm - h / 2, xmm + w / 2, ymm + h / 2));
    }
    // The filter must be back before the bookmark, whose row the temporary filter hides. If the
    // row cannot be found, the cursor goes to the first one.
    YJNG.SetFilter(filter);
    TBookmark back = here;
    if (!YJNG.GotoBookmark(back, true))
        YJNG.First();
}

// Marks the current FrameNG window with a cross over the whole picture and a frame for the camera
// field.
void TFrmNgCheck::MarkCurrentWindow()
{
    // 1
    SltScrollBox->horizontalScrollBar()->setValue(0);
    SltScrollBox->verticalScrollBar()->setValue(0);
    if (ThumbFramed.isNull()) {
        jtshape->hide();
        return;
    }
    // The cross goes on a copy. ThumbFramed stays without it, so the next call does not have to
    // remove the old one.
    QImage picture = ThumbFramed;
    // 2
    QString loc, bzname;
    int width = 0, height = 0, angle = 0;
    double xmm = 0, ymm = 0;
    const bool any = FrameNG.GetWindow(loc, bzname, width, height, angle, xmm, ymm);
    const QPointF at = Thumb.Point(xmm, ymm);
    // Without a window, or with a point less than one pixel from the top or left edge, the plain
    // picture is shown.
    if (!any || at.x() < 1 || at.y() < 1) {
        jtshape->hide();
        ImgSlt->setPixmap(QPixmap::fromImage(picture));
        return;
    }
    // 3
    const QRectF field = ThumbCameraField(Thumb, xmm, ymm);
    if (field.isEmpty()) {
        jtshape->hide();
    } else {
        jtshape->setGeometry(field.toRect());
        jtshape->show();
    }
    // 4
    QPainter painter(&picture);
    painter.setPen(QPen(BorderColour, 2));
    painter.drawLine(QPointF(0, at.y()), QPointF(picture.width(), at.y()));
    painter.drawLine(QPointF(at.x(), 0), QPointF(at.x(), picture.height()));
    painter.end();
    ImgSlt->setPixmap(QPixmap::fromImage(picture));
}

// Frames the current block. Rows for whole boards get no frame, nor do blocks that cover the
// entire side, where it would tell nothing. The geometry depends on Thumb, so it has to be set
// again after each zoom.
void TFrmNgCheck::ShowBlockRect()
{
    bool perBlock = false;
    ReviewList.GetMQAngle(perBlock);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, sideMmWidth = 0;
    if (!perBlock || ThumbSource.isNull() || !ReviewList.GetArea(x0, y0, x1, y1)) {
        ShapeGroup->hide();
        return;
    }
    ReviewList.GetSideMMWidth(sideMmWidth);
    if (BlockCoversSide(x0, y0, x1, y1, sideMmWidth, ThumbSource.width(), ThumbSource.height())) {
        ShapeGroup->hide();
        return;
    }
    ShapeGroup->setGeometry(ThumbBoardRect(Thumb, x0, y0, x1, y1).toRect());
    ShapeGroup->show();
    ShapeGroup->raise();
}

// Selects the window under a click on the thumbnail and shows its defect. A click that hits
// nothing, or whose component is filtered out, changes nothing.
void TFrmNgCheck::SelectWindowAt(const QPoint &point)
{
    const QPointF mm = Thumb.BoardMm(point);
    int yjid = 0, yjidd = 0;
    bool found = false;
    {
        AllRows all(FrameNG);
        // The first window within 1 mm in both directions wins: a click at 50.4/20.0 finds one at
        // 51.2/20.5. The ids are kept in variables because the cursor moves on after the hit.
        for (FrameNG.First(); !FrameNG.Eof() && !found; FrameNG.Next()) {
            QString loc, bzname;
            int width = 0, height = 0, angle = 0;
            double xmm = 0, ymm = 0;
            if (FrameNG.GetWindow(loc, bzname, width, height, angle, xmm, ymm) &&
                std::abs(xmm - mm.x()) <= 1 && std::abs(ymm - mm.y()) <= 1 && FrameNG.GetIds(yjid, yjidd) &&
                yjid > 0)
                found = true;
        }
    }
    if (!found || !YJNG.Locate(QStringLiteral("YJID"), yjid))
        return;
    // YJNG has to be placed first: as the master it decides which windows FrameNG shows.
    FrameNG.Locate(QStringLiteral("YJIDD"), yjidd);
    ShowDefect(false);
}

bool TFrmNgCheck::FormKeyDown(QKeyEvent *)
{
    return false;
}

// Handles presses on the thumbnail and the two colour swatches and swallows them with true;
// everything else goes on to the base class.
bool TFrmNgCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == ImgSlt) {
            SelectWindowAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            return true;
        }
        if (watched == ShapeBorderColor || watched == JtShapeColor) {
            QColor &colour = watched == ShapeBorderColor ? BorderColour : FieldColour;
            const QColor chosen = QColorDialog::getColor(colour, this);
            // A cancelled colour dialog gives an invalid colour, and both colours stay.
            if (chosen.isValid())
                SetColours(watched == ShapeBorderColor ? chosen : BorderColour,
                           watched == JtShapeColor ? chosen : FieldColour);
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

void TFrmNgCheck::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    MarkCurrentWindow();
}

void TFrmNgCheck::ShowColours()
{
    ShapeBorderColor->setStyleSheet(QStringLiteral("background: %1;").arg(BorderColour.name()));
    JtShapeColor->setStyleSheet(QStringLiteral("background: %1;").arg(FieldColour.name()));
}

// The border colour is painted into the picture, so a new one needs the outlines drawn again and
// then the cross.
void TFrmNgCheck::SetColours(const QColor &border, const QColor &field)
{
    BorderColour = border;
    FieldColour = field;
    ShowColours();
    DrawThumbnailWindows();
    MarkCurrentWindow();
}

// The first call sets the new scale and turn; the cross and the block frame are placed by them and
// must follow.
void TFrmNgCheck::SltBlSpinEditChange()
{
    DrawThumbnailWindows();
    MarkCurrentWindow();
    ShowBlockRect();
}

// Switches between 500 percent and the zoom used before: 150 becomes 500, then 150 again. A
// remembered zoom above 500, such as 800, comes back as 100.
void TFrmNgCheck::ActZoomSltExecute()
{
    const int percent = ThumbZoomPercent(SltBlSpinEdit->text());
    if (percent != 500) {
        m_zoomBeforeToggle = percent;
        SltBlSpinEdit->setValue(500);
    } else {
        SltBlSpinEdit->setValue(m_zoomBeforeToggle > 500 ? 100 : m_zoomBeforeToggle);
    }
}

// Swaps the text with the tool tip on each tick, so the label alternates between the two every
// half second and is back to the start after two ticks.
void TFrmNgCheck::Timer1Timer()
{
    m_blink = !m_blink;
    const QString hint = PImgMPosi->toolTip();
    const QString text = PImgMPosi->text();
    PImgMPosi->setText(hint);
    PImgMPosi->setToolTip(text);
}

// The prompt replaces the operator panel only while no operator is entered.
void TFrmNgCheck::TimerOperDispTimer()
{
    if (ReviewOperator.isEmpty()) {
        SetPanel(3, Text(QStringLiteral("SID_13")));
        Panels[3]->setStyleSheet(QStringLiteral("color: red;"));
    }
}
