/*
 * Shows the scaled picture of the current board side with component overlays and turns clicks on
 * it into stage moves. LoadSideView brings in a side: it fills gMiniatureBitmap and
 * gMiniatureScale from the side's row, and DrawMiniature paints the overlays on a copy that
 * ShowPicture displays. Scale changes go through EdSltValues, whose signal leads to
 * SpBtnSltCtrlClick to rescale, redraw and lay out the frames again. Run, scan, motion and redraw
 * callbacks reach the window through the global gFrmMiniature, set in FormCreate and cleared in
 * the destructor. Drawing pumps pending messages, so handlers can be entered again midway.
 */
#include "editor/FrmMiniature.h"

#include "editor/BoardScanBindings.h"
#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/FrmMain.h"
#include "editor/FrmMiniatureRange.h"
#include "editor/MiniatureDrawing.h"
#include "editor/MiniatureState.h"
#include "foundation/ForwardingHelperHost.h"
#include "foundation/NamedWidget.h"
#include "foundation/OfflineExport.h"
#include "foundation/PublicFunc.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgList.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/BoardCodes.h"
#include "machine/CreateSLT.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "platform/dataset/DataSetModel.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

// Null while no overview exists; the installed callbacks look it up when they run and test it
// before use.
TFrmMiniature *gFrmMiniature = nullptr;

namespace {
Q_LOGGING_CATEGORY(lcMiniature, "aoi.editor.miniature")

struct WindowText
{
    const char *id;
    const char *texts[4]; // Simplified Chinese, English, Traditional Chinese, Japanese
};

// Looked up by Qt object name, so a key has to match the name the widget gets when it is built.
// Keys starting with Col are put together from a ProgSide field name for the grid titles.
const WindowText kTexts[] = {
    {"FrmMiniature", {"缩略图窗口", "Miniature", "縮略圖視窗", "サムネイル"}},
    {"TsView", {"显示", "Show", "顯示", "表示"}},
    {"TsGrd", {"程序面", "Program side", "程式面", "プログラム面"}},
    {"TsMini", {"制作缩略图", "Miniature", "製作縮略圖", "サムネイル作成"}},
    {"ChkDispPic", {"显示图像", "Show Image", "顯示影像", "画像表示"}},
    {"ChkNoJtNc", {"未分配镜头的元件", "Without Cell", "未分配鏡頭的元件", "カメラ位置なしの部品"}},
    {"ChkStandNc", {"无标准图库的元件", "Without Standard", "無標準圖庫的元件", "標準なしの部品"}},
    {"ChkOkNc", {"测试正确的元件", "OK Component", "測試正確的元件", "OK部品"}},
    {"CkbNg", {"Ng颜色", "NG Component", "Ng顏色", "NG色"}},
    {"ChkDispFq", {"显示分区", "Show District", "顯示分區", "区画表示"}},
    {"ChkDispJtLj", {"显示镜头路径", "Show Cell Path", "顯示鏡頭路徑", "カメラ経路表示"}},
    {"SpBtnAllDisp", {"全部显示", "Show All", "全部顯示", "すべて表示"}},
    {"SpBtnNoDisp", {"全部不显示", "Hide All", "全部不顯示", "すべて非表示"}},
    {"SpBtnRefresh", {"刷新", "Refresh", "刷新", "更新"}},
    {"SpbtnSavePic", {"保存图像", "Save Image", "儲存影像", "画像保存"}},
    {"LblNoJt", {"未分配镜头", "Without Cell", "未分配鏡頭", "カメラ位置なし"}},
    {"LblNoBz", {"无标准", "Without Standard", "無標準", "標準なし"}},
    {"LblOk", {"正确", "OK", "正確", "OK"}},
    {"LblFq", {"分区", "District", "分區", "区画"}},
    {"LblJtlj", {"镜头路径", "Cell Path", "鏡頭路徑", "カメラ経路"}},
    {"LblCross", {"十字线", "Cross", "十字線", "十字線"}},
    {"LblNg", {"NG", "NG", "NG", "NG"}},
    {"NoExchangeSide", {"不换面", "no side change", "不換面", "面切替なし"}},
    {"AutoExchangeSide", {"自动换面", "Auto-change side", "自動換面", "自動面切替"}},
    {"ExchangeSideWhile", {"循环换面", "Circle change side", "循環換面", "循環面切替"}},
    {"CheckSideFlag", {"检测面标识", "Test flag", "檢測面標識", "面識別検査"}},
    {"CbReadLastCode",
     {"读取上一块板条码", "Read barcode of preview board.", "讀取上一塊板條碼",
      "前の基板のバーコードを読む"}},
    {"PCBABtn", {"PCBA检测", "PCBA", "PCBA檢測", "PCBA検査"}},
    {"RedGlueBtn", {"红胶检测", "Glue", "紅膠檢測", "赤接着剤検査"}},
    {"RingBtn", {"色环检测", "Color Ring", "色環檢測", "カラーリング検査"}},
    {"SolderBtn", {"锡膏检测", "Solder", "錫膏檢測", "はんだペースト検査"}},
    {"BtnCrest", {"波峰焊检测", "Crest Inspection", "波峰焊檢測", "フロー半田検査"}},
    {"SpBtnMarkSlt", {"制作缩略图", "Create Miniature", "製作縮略圖", "サムネイル作成"}},
    {"SpBtnSltCtrl", {"应用", "Apply", "應用", "適用"}},
    {"LblSltValues", {"显示比例:", "Miniature Proportion:", "顯示比例:", "表示比率:"}},
    {"SpBtnCreateOffPic",
     {"创建离线编程资料", "Collect Data for Off-Line Program", "建立離線編程資料",
      "オフラインプログラム用データ作成"}},
    {"BtnAddShield", {"增加屏蔽", "Add Mask", "增加屏蔽", "マスク追加"}},
    {"CDispShield", {"显示屏蔽框", "Show Mask", "顯示屏蔽框", "マスク表示"}},
    {"CShieldCode", {"屏蔽条码框", "Mask Badcode Frame", "屏蔽條碼框", "バーコード枠マスク"}},
    {"BitBtn1", {"元件批量操作", "ROI Operation", "元件批量操作", "ROI操作"}},
    {"LblSide", {"当前面:", "Current side:", "當前面:", "現在の面:"}},
    {"CkbFreeMove",
     {"双击自由移动", "Double click to move automatically", "雙擊自由移動", "ダブルクリックで移動"}},
    {"SltXzk", {"缩略图选择框", "Minuature ROI", "縮略圖選擇框", "サムネイル選択枠"}},
    {"ColSideName", {"面名称", "Side Name", "面名稱", "面名"}},
    {"Colzbx0", {"面原点X", "Side origin X", "面原點X", "面原点X"}},
    {"Colzby0", {"面原点Y", "Side origin Y", "面原點Y", "面原点Y"}},
    {"ColPcbWidthMm", {"长度", "Length", "長度", "長さ"}},
    {"ColPcbHeightMm", {"宽度", "Width", "寬度", "幅"}},
};

QString TextOf(const char *id, int language)
{
    // Languages count from 1, columns from 0. A number outside the four is pulled to the nearest:
    // 0 gives column 0 and 7 gives column 3.
    const int column = std::clamp(language, 1, 4) - 1;
    for (const WindowText &t : kTexts) {
        if (qstrcmp(t.id, id) == 0)
            return QString::fromUtf8(t.texts[column]);
    }
    // A null string means there is no entry; ApplyLanguageTexts and headerData then keep the text
    // they have.
    return {};
}

// The grid's columns: the fields of ProgSide shown, with their titles.
const char *const kSideColumns[] = {"SideName", "zbx0", "zby0", "PcbWidthMm", "PcbHeightMm"};

// Puts translated titles in place of the field names and passes the rows through unchanged. The
// source model keeps its raw names, which ShowSideColumns compares.
class SideColumnTitles : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    int language = 1;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && sourceModel()) {
            // The field zbx0, for example, is looked up as Colzbx0.
            const QByteArray id =
                "Col" + sourceModel()->headerData(section, orientation, role).toString().toLatin1();
            const QString title = TextOf(id.constData(), language);
            if (!title.isEmpty())
                return title;
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// A function-local static, ready on first use; SetColourChooser replaces it through the returned
// reference.
TFrmMiniature::ColourChooser &Chooser()
{
    static TFrmMiniature::ColourChooser chooser = [](const QColor &initial) {
        return QColorDialog::getColor(initial, QApplication::activeWindow());
    };
    return chooser;
}

// Null while no program is open, even if gSideDataManage itself is still set.
TSideDataManage *Doc()
{
    return gProgramOpen.load() ? gSideDataManage : nullptr;
}

// Prefers the form registered with the facade and falls back to the global main window. With
// neither, or with no child of that name, the result is null and callers have to skip the step.
QObject *MainChild(const char *name)
{
    QObject *main = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::Main) : nullptr;
    if (!main)
        main = FrmMain;
    return main ? main->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
}

// The main window the overview belongs to.
TFrmMain *MainWindow()
{
    if (auto *main =
            qobject_cast<TFrmMain *>(gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::Main) : nullptr))
        return main;
    return FrmMain;
}

void SetLabelColour(QLabel *label, const QColor &colour)
{
    // The colour is kept as a property as well, because the style sheet holds it only as text;
    // LabelColour reads the value back from here.
    label->setProperty("colour", colour);
    // Light text on dark legend colours, dark on light ones.
    const QColor text = colour.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    label->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2; padding: 2px;").arg(colour.name(), text.name()));
}

QColor LabelColour(const QLabel *label)
{
    // Gives an invalid colour if SetLabelColour has not yet run for this label.
    return label->property("colour").value<QColor>();
}

// The overview's part of the helper host: the redraw reaches this window, everything else the host
// that was in force before.
class MiniatureHelperHost : public ForwardingHelperHost
{
public:
    // The host outlives the window, so the global is tested at each call, and the former host
    // answers once the window is gone.
    void DrawMiniature() override
    {
        if (gFrmMiniature)
            gFrmMiniature->DrawMiniature();
        else
            previous->DrawMiniature();
    }
};

// InstallHooks fills in previous before it puts this host in force; a forwarded call needs it as
// its target.
MiniatureHelperHost &HelperHost()
{
    static MiniatureHelperHost host;
    return host;
}

// A side scan shows each grab in the field view and its growing picture and lens frame here.
class MiniatureScanView : public IScanView
{
public:
    void ShowGrab(const Bitmap24 &picture) override
    {
        if (gFormPublicFunc)
            gFormPublicFunc->ShowFieldPicture(picture);
    }
    void ScrollPosition(int &x, int &y) override
    {
        // Set to 0 first, so a scan running without an overview window still gets defined values.
        x = y = 0;
        if (gFrmMiniature)
            gFrmMiniature->ScrollPosition(x, y);
    }
    void ShowOverview(const Bitmap24 &picture) override
    {
        if (gFrmMiniature)
            gFrmMiniature->ShowOverview(picture);
    }
    void ShowLensFrame(int x, int y, int width, int height) override
    {
        if (gFrmMiniature)
            gFrmMiniature->ShowLensFrame(x, y, width, height);
    }
};

// A static object, so the pointer given to SetMiniatureScanView does not depend on the lifetime of
// a window.
MiniatureScanView &ScanView()
{
    static MiniatureScanView view;
    return view;
}

QToolButton *NewButton(QWidget *parent, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

void TFrmMiniature::SetColourChooser(ColourChooser chooser)
{
    // An empty chooser is accepted; ChooseLabelColour then treats a pick as cancelled.
    Chooser() = std::move(chooser);
}

// The order matters: pages and canvas are built first, FormCreate then works on finished controls,
// and the texts come last because the translated grid header exists only after FormCreate has set
// the model.
TFrmMiniature::TFrmMiniature(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmMiniature"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    PanDock = Named<QWidget>(this, "PanDock");
    auto *dockLayout = new QHBoxLayout(PanDock);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    BtnDock = Named<QPushButton>(PanDock, "BtnDock");
    BtnDock->setText(QStringLiteral("+ -"));
    dockLayout->addWidget(BtnDock);
    PanDock->installEventFilter(this);
    layout->addWidget(PanDock);

    PcMiniature = Named<QTabWidget>(this, "PcMiniature");
    TsView = Named<QWidget>(PcMiniature, "TsView");
    TsGrd = Named<QWidget>(PcMiniature, "TsGrd");
    TsMini = Named<QWidget>(PcMiniature, "TsMini");
    PcMiniature->addTab(TsView, QString());
    PcMiniature->addTab(TsGrd, QString());
    PcMiniature->addTab(TsMini, QString());
    PcMiniature->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(PcMiniature);
    BuildViewPage();
    BuildSidePage();
    BuildMiniPage();

    SbxMiniature = Named<QScrollArea>(this, "SbxMiniature");
    // The panel keeps the size ShowPicture gives it, so a picture larger than the box can be
    // scrolled.
    SbxMiniature->setWidgetResizable(false);
    PanImage = new TFrameCanvas(QStringLiteral("ImgScale"), SbxMiniature);
    PanImage->setObjectName(QStringLiteral("PanImage"));
    // Points into the canvas and is no object of its own: it is valid as long as PanImage, which
    // belongs to the scroll area after setWidget.
    ImgScale = &PanImage->Picture();
    ImgScale->OnMouseDown = [this](QObject &, MouseButton button, ShiftState, int x, int y) {
        if (button == MouseButton::Left)
            ImageMouseDown(QPoint(x, y));
    };
    ImgScale->OnMouseMove = [this](QObject &, ShiftState, int x, int y) {
        // Hovering must not scroll the picture, so moves count only with the left button down.
        if (QApplication::mouseButtons() & Qt::LeftButton)
            ImageMouseMove(QPoint(x, y));
    };
    ImgScale->OnDblClick = [this](QObject &) { ImageDoubleClick(); };
    jtshape = PanImage->AddShape(QStringLiteral("jtshape"));
    jtshape->Pen = QPen(QColor(0x99, 0xB4, 0xD1), 2);
    jtshape->BrushClear = true;
    jtshape->Visible = false;
    SltXzk = Tmyframe::Create(*PanImage);
    SltXzk->SetName(QStringLiteral("SltXzk"));
    SltXzk->WriteFrameColor(0xFFFF00); // aqua
    SltXzk->WriteFrameWidth(2);
    SltXzk->WriteFrameboxColor(kClRed);
    SltXzk->WriteFrameboxSize(8);
    SltXzk->ONMouseMove = [this](QObject &, ShiftState, int, int) { SltXzk->WriteFocusMode(1); };
    SltXzk->OnMouseDown = [this](QObject &, MouseButton, ShiftState, int x, int y) { SltXzkMouseDown(x, y); };
    SltXzk->OnDblClick = [this](QObject &) { SltXzkDblClick(); };
    SltXzk->Visible = false;
    SbxMiniature->setWidget(PanImage);
    layout->addWidget(SbxMiniature, 1);

    FormCreate();
    // While no language is set, the texts of language 1 are used.
    ApplyLanguageTexts(gLanguage.load() > 0 ? gLanguage.load() : 1);
}

TFrmMiniature::~TFrmMiniature()
{
    // Comes first because it compares gFrmMiniature with this window, and the next step clears
    // that global.
    RemoveHooks();
    if (gFrmMiniature == this)
        gFrmMiniature = nullptr;
    // The facade entry is cleared only if it still names this window; one registered later stays.
    if (gFormPublicFunc && gFormPublicFunc->Form(FacadeForm::Overview) == this)
        gFormPublicFunc->SetForm(FacadeForm::Overview, nullptr);
    gMiniatureBitmap = Bitmap24();
}

void TFrmMiniature::BuildViewPage()
{
    auto *grid = new QGridLayout(TsView);
    grid->setContentsMargins(4, 4, 4, 4);
    QCheckBox **boxes[] = {&ChkDispPic, &ChkNoJtNc, &ChkStandNc, &ChkOkNc, &CkbNg, &ChkDispFq, &ChkDispJtLj};
    const char *names[] = {"ChkDispPic", "ChkNoJtNc", "ChkStandNc", "ChkOkNc",
                           "CkbNg",      "ChkDispFq", "ChkDispJtLj"};
    // In the order of names; only ChkDispFq starts switched off.
    const bool defaults[] = {true, true, true, true, true, false, true};
    for (int i = 0; i < 7; ++i) {
        *boxes[i] = Named<QCheckBox>(TsView, names[i]);
        (*boxes[i])->setChecked(defaults[i]);
        // Two boxes to a row with a free column after each: i = 5 goes to row 2, column 2, and the
        // last, i = 6, to row 3, column 0. The legend and the buttons follow in rows 4 and 5.
        grid->addWidget(*boxes[i], i / 2, (i % 2) * 2);
    }
    QLabel **labels[] = {&LblNoJt, &LblNoBz, &LblOk, &LblFq, &LblJtlj, &LblCross, &LblNg};
    const char *labelNames[] = {"LblNoJt", "LblNoBz", "LblOk", "LblFq", "LblJtlj", "LblCross", "LblNg"};
    auto *legend = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        *labels[i] = Named<QLabel>(TsView, labelNames[i]);
        (*labels[i])->installEventFilter(this);
        legend->addWidget(*labels[i]);
    }
    grid->addLayout(legend, 4, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    SpBtnAllDisp = NewButton(TsView, "SpBtnAllDisp");
    SpBtnNoDisp = NewButton(TsView, "SpBtnNoDisp");
    SpBtnRefresh = NewButton(TsView, "SpBtnRefresh");
    SpbtnSavePic = NewButton(TsView, "SpbtnSavePic");
    for (QToolButton *b : {SpBtnAllDisp, SpBtnNoDisp, SpBtnRefresh, SpbtnSavePic})
        buttons->addWidget(b);
    buttons->addStretch(1);
    grid->addLayout(buttons, 5, 0, 1, 4);

    // setChecked does not emit clicked, so switching six boxes costs one redraw. CkbNg is left
    // out: it decides what a click on the picture selects, not what is drawn.
    connect(SpBtnAllDisp, &QToolButton::clicked, this, [this] {
        for (QCheckBox *box : {ChkDispPic, ChkNoJtNc, ChkStandNc, ChkOkNc, ChkDispFq, ChkDispJtLj})
            box->setChecked(true);
        DrawMiniature();
    });
    // ChkDispPic is not in this list, so hiding the overlays leaves the board picture as it was.
    connect(SpBtnNoDisp, &QToolButton::clicked, this, [this] {
        for (QCheckBox *box : {ChkNoJtNc, ChkStandNc, ChkOkNc, ChkDispFq, ChkDispJtLj})
            box->setChecked(false);
        DrawMiniature();
    });
    connect(SpBtnRefresh, &QToolButton::clicked, this, [this] { RefreshClick(SpBtnRefresh); });
    for (QCheckBox *box : {ChkDispPic, ChkNoJtNc, ChkStandNc, ChkOkNc, ChkDispFq, ChkDispJtLj})
        connect(box, &QCheckBox::clicked, this, [this] { RefreshClick(SpBtnRefresh); });
    connect(SpbtnSavePic, &QToolButton::clicked, this, &TFrmMiniature::SpbtnSavePicClick);
}

void TFrmMiniature::BuildSidePage()
{
    auto *layout = new QVBoxLayout(TsGrd);
    layout->setContentsMargins(4, 4, 4, 4);
    DBGrd = Named<QTableView>(TsGrd, "DBGrd");
    DBGrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrd->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrd->setMaximumHeight(120);
    layout->addWidget(DBGrd);
    auto *row = new QHBoxLayout;
    NoExchangeSide = Named<QRadioButton>(TsGrd, "NoExchangeSide");
    AutoExchangeSide = Named<QRadioButton>(TsGrd, "AutoExchangeSide");
    ExchangeSideWhile = Named<QRadioButton>(TsGrd, "ExchangeSideWhile");
    NoExchangeSide->setChecked(true);
    for (QRadioButton *r : {NoExchangeSide, AutoExchangeSide, ExchangeSideWhile})
        row->addWidget(r);
    layout->addLayout(row);
    auto *boxes = new QHBoxLayout;
    CheckSideFlag = Named<QCheckBox>(TsGrd, "CheckSideFlag");
    CbReadLastCode = Named<QCheckBox>(TsGrd, "CbReadLastCode");
    // Set before the connection below, so showing the stored value does not write it back.
    CbReadLastCode->setChecked(gReadLastCode);
    connect(CbReadLastCode, &QCheckBox::toggled, this, [](bool on) { gReadLastCode = on; });
    boxes->addWidget(CheckSideFlag);
    boxes->addWidget(CbReadLastCode);
    layout->addLayout(boxes);
    PanAppModel = Named<QWidget>(TsGrd, "PanAppModel");
    auto *modes = new QHBoxLayout(PanAppModel);
    PCBABtn = NewButton(PanAppModel, "PCBABtn");
    RedGlueBtn = NewButton(PanAppModel, "RedGlueBtn");
    RingBtn = NewButton(PanAppModel, "RingBtn");
    SolderBtn = NewButton(PanAppModel, "SolderBtn");
    BtnCrest = NewButton(PanAppModel, "BtnCrest");
    for (QToolButton *b : {PCBABtn, RedGlueBtn, RingBtn, SolderBtn, BtnCrest}) {
        b->setCheckable(true);
        // Buttons with the same parent exclude each other, so at most one of the five is down.
        b->setAutoExclusive(true);
        modes->addWidget(b);
    }
    PanAppModel->hide();
    layout->addWidget(PanAppModel);
}

void TFrmMiniature::BuildMiniPage()
{
    auto *grid = new QGridLayout(TsMini);
    grid->setContentsMargins(4, 4, 4, 4);
    SpBtnMarkSlt = NewButton(TsMini, "SpBtnMarkSlt");
    grid->addWidget(SpBtnMarkSlt, 0, 0);
    auto *scaleLabel = Named<QLabel>(TsMini, "LblSltValues");
    grid->addWidget(scaleLabel, 0, 1);
    EdSltValues = Named<QSpinBox>(TsMini, "EdSltValues");
    // Wider than 1..100 so the change handler itself corrects what is typed.
    EdSltValues->setRange(0, 999);
    // Not connected yet, so this start value rescales nothing.
    EdSltValues->setValue(100);
    // A double click lands on the inner line edit of the spin box and not on the box itself, so
    // both are watched.
    if (auto *edit = EdSltValues->findChild<QLineEdit *>())
        edit->installEventFilter(this);
    EdSltValues->installEventFilter(this);
    grid->addWidget(EdSltValues, 0, 2);
    SpBtnSltCtrl = NewButton(TsMini, "SpBtnSltCtrl");
    grid->addWidget(SpBtnSltCtrl, 0, 3);
    SpBtnCreateOffPic = NewButton(TsMini, "SpBtnCreateOffPic");
    grid->addWidget(SpBtnCreateOffPic, 1, 0, 1, 2);
    BitBtn1 = NewButton(TsMini, "BitBtn1");
    grid->addWidget(BitBtn1, 1, 2, 1, 2);
    BtnAddShield = NewButton(TsMini, "BtnAddShield");
    CDispShield = Named<QCheckBox>(TsMini, "CDispShield");
    CShieldCode = Named<QCheckBox>(TsMini, "CShieldCode");
    CShieldCode->setChecked(true);
    grid->addWidget(BtnAddShield, 2, 0);
    grid->addWidget(CDispShield, 2, 1);
    grid->addWidget(CShieldCode, 2, 2, 1, 2);
    auto *sideLabel = Named<QLabel>(TsMini, "LblSide");
    CBSide = Named<QComboBox>(TsMini, "CBSide");
    CBSide->setEditable(true);
    CBSide->setEnabled(false);
    CkbFreeMove = Named<QCheckBox>(TsMini, "CkbFreeMove");
    CkbFreeMove->setChecked(true);
    grid->addWidget(sideLabel, 3, 0);
    grid->addWidget(CBSide, 3, 1);
    grid->addWidget(CkbFreeMove, 3, 2, 1, 2);

    connect(SpBtnMarkSlt, &QToolButton::clicked, this, &TFrmMiniature::SpBtnMarkSltClick);
    connect(SpBtnSltCtrl, &QToolButton::clicked, this, &TFrmMiniature::SpBtnSltCtrlClick);
    connect(EdSltValues, &QSpinBox::valueChanged, this, &TFrmMiniature::EdSltValuesChange);
    connect(SpBtnCreateOffPic, &QToolButton::clicked, this, &TFrmMiniature::SpBtnCreateOffPicClick);
    connect(BitBtn1, &QToolButton::clicked, this, &TFrmMiniature::BitBtn1Click);
    connect(BtnDock, &QPushButton::clicked, this, &TFrmMiniature::BtnDockClick);
}

void TFrmMiniature::ApplyLanguageTexts(int language)
{
    setWindowTitle(TextOf("FrmMiniature", language));
    const QWidget *pages[] = {TsView, TsGrd, TsMini};
    for (int i = 0; i < 3; ++i)
        PcMiniature->setTabText(i, TextOf(pages[i]->objectName().toLatin1().constData(), language));
    // Texts are matched by object name over the whole child tree, and widgets without an entry
    // keep what they have. The three pages are left out because their entries already went to the
    // tabs and would otherwise turn up as tool tips.
    for (QWidget *w : findChildren<QWidget *>()) {
        const QByteArray name = w->objectName().toLatin1();
        const QString text = TextOf(name.constData(), language);
        if (text.isEmpty() || w == TsView || w == TsGrd || w == TsMini)
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(text);
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
        else
            w->setToolTip(text);
    }
    SltXzk->Hint = TextOf("SltXzk", language);
    if (auto *titles = dynamic_cast<SideColumnTitles *>(DBGrd->model())) {
        titles->language = language;
        // Changing the language member sends no model signal, so the header has to be repainted by
        // hand.
        DBGrd->horizontalHeader()->viewport()->update();
    }
}

void TFrmMiniature::FormCreate()
{
    // Set before InstallHooks, whose callbacks find the window through this global.
    gFrmMiniature = this;
    ShowSelectionFrame(false);
    gMiniatureBitmap = Bitmap24();
    if (gDsrcProgSide) {
        m_sideModel = new DataSetModel(gDsrcProgSide, this);
        auto *titles = new SideColumnTitles(this);
        titles->setSourceModel(m_sideModel);
        // The model has to be set before the connections below: setModel gives the view a new
        // selection model, and a connection to the former one would stay silent.
        DBGrd->setModel(titles);
        // Scrolling the grid moves ProgSide, whose after-scroll handler makes that side current.
        connect(DBGrd->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    // Grid and dataset drive each other; comparing the rows first stops a change
                    // from bouncing between them.
                    if (current.isValid() && m_sideModel->CurrentRow() != current.row())
                        m_sideModel->SetCurrentRow(current.row());
                });
        connect(m_sideModel, &DataSetModel::currentRowChanged, this, [this](int row) {
            if (row >= 0 && DBGrd->currentIndex().row() != row)
                DBGrd->selectRow(row);
        });
        // Which columns are hidden is a state of the view, so it is worked out again whenever the
        // columns may have changed.
        connect(titles, &QAbstractItemModel::modelReset, this, &TFrmMiniature::ShowSideColumns);
        connect(titles, &QAbstractItemModel::layoutChanged, this, &TFrmMiniature::ShowSideColumns);
        connect(titles, &QAbstractItemModel::columnsInserted, this, &TFrmMiniature::ShowSideColumns);
        ShowSideColumns();
    }
    SpBtnCreateOffPic->setVisible(!gOfflineStation.load());
    LoadColours();
    ShowColoursOnLabels();
    if (gFormPublicFunc)
        gFormPublicFunc->SetForm(FacadeForm::Overview, this);
    InstallHooks();
    ConnectFrameControls();
}

void TFrmMiniature::ShowSideColumns()
{
    if (!m_sideModel)
        return;
    for (int i = 0; i < m_sideModel->columnCount(); ++i) {
        // The name comes from the source model; the proxy would give translated titles, which do
        // not match kSideColumns.
        const QString field = m_sideModel->headerData(i, Qt::Horizontal).toString();
        const bool shown = std::any_of(std::begin(kSideColumns), std::end(kSideColumns),
                                       [&field](const char *name) { return field == QLatin1String(name); });
        DBGrd->setColumnHidden(i, !shown);
    }
}

void TFrmMiniature::InstallHooks()
{
    if (gMotion)
        gMotion->SetOnPositionChanged(FieldOutlineCallback());
    RunHooks &hooks = TheRunHooks();
    // The new hook wraps the one found in place. It does not hold this window, so it can stay
    // installed after the window is gone and then passes the call on to the former handler, if
    // there was one.
    hooks.LoadSideView = [previous = hooks.LoadSideView](int side) {
        if (gFrmMiniature)
            gFrmMiniature->LoadSideView();
        else if (previous)
            previous(side);
    };
    // Copied, changed in one member and set again, which leaves the other bindings as they were.
    SideDataBindings bindings = TheSideDataBindings();
    bindings.LoadSideView = [previous = bindings.LoadSideView](TClientDataSet &table) {
        if (gFrmMiniature)
            gFrmMiniature->LoadSideView();
        else if (previous)
            previous(table);
    };
    SetSideDataBindings(std::move(bindings));
    SetMiniatureScanView(&ScanView());
    // Installing the host a second time would make it its own previous, and a forwarded call would
    // never end.
    if (&TheStandardHelperHost() != &HelperHost()) {
        HelperHost().previous = &TheStandardHelperHost();
        SetStandardHelperHost(&HelperHost());
    }
}

void TFrmMiniature::RemoveHooks()
{
    // Taken out only while this host is the one in force, so a host installed later stays.
    if (&TheStandardHelperHost() == &HelperHost())
        SetStandardHelperHost(HelperHost().previous);
    if (gMotion && gFrmMiniature == this)
        gMotion->SetOnPositionChanged({});
    if (gFrmMiniature == this)
        SetMiniatureScanView(nullptr);
}

std::function<void(double, double)> TFrmMiniature::FieldOutlineCallback()
{
    // Captures nothing and reads the global when called, so a position reported after the window
    // is gone is dropped.
    return [](double x, double y) {
        if (gFrmMiniature)
            gFrmMiniature->ShowFieldOutline(x, y);
    };
}

void TFrmMiniature::LoadColours()
{
    if (gdsSysConfigure && gdsSysConfigure->HasRecords()) {
        // Read into a copy and taken over on success, so a failed read leaves the colours in force
        // untouched.
        MiniatureColours c = gMiniatureColours;
        if (gdsSysConfigure->GetColors(c.NoJt, c.NoBZ, c.Ng, c.OK, c.Fq, c.Cross, c.Jtlj))
            gMiniatureColours = c;
        int batch = gBatchColor;
        if (gdsSysConfigure->GetBatchColor(batch))
            gBatchColor = batch;
    }
}

void TFrmMiniature::ShowColoursOnLabels()
{
    const MiniatureColours &c = gMiniatureColours;
    SetLabelColour(LblNoJt, FromWindowsColour(c.NoJt));
    SetLabelColour(LblNoBz, FromWindowsColour(c.NoBZ));
    SetLabelColour(LblOk, FromWindowsColour(c.OK));
    SetLabelColour(LblFq, FromWindowsColour(c.Fq));
    SetLabelColour(LblJtlj, FromWindowsColour(c.Jtlj));
    SetLabelColour(LblCross, FromWindowsColour(c.Cross));
    SetLabelColour(LblNg, FromWindowsColour(c.Ng));
}

void TFrmMiniature::StoreColours()
{
    // The seven colours are read back from the legend labels together, so ShowColoursOnLabels must
    // have filled them before one of them is changed.
    MiniatureColours &c = gMiniatureColours;
    c.NoJt = ToWindowsColour(LabelColour(LblNoJt));
    c.NoBZ = ToWindowsColour(LabelColour(LblNoBz));
    c.OK = ToWindowsColour(LabelColour(LblOk));
    c.Fq = ToWindowsColour(LabelColour(LblFq));
    c.Jtlj = ToWindowsColour(LabelColour(LblJtlj));
    c.Cross = ToWindowsColour(LabelColour(LblCross));
    c.Ng = ToWindowsColour(LabelColour(LblNg));
    // Without an active configuration table the new colours still apply in memory, but nothing is
    // written.
    if (gdsSysConfigure && gdsSysConfigure->Active()) {
        gdsSysConfigure->Edit();
        gdsSysConfigure->SetColors(c.NoJt, c.NoBZ, c.Ng, c.OK, c.Fq, c.Cross, c.Jtlj);
        gdsSysConfigure->Post();
        SaveSysConfigure();
    }
    if (gBoardMoved.load() == 0)
        gPublicFunc.ShowCompFramesInView(false);
}

void TFrmMiniature::ChooseLabelColour(QLabel *label)
{
    // A cancelled dialog returns an invalid colour, and a missing chooser counts the same; nothing
    // is changed then.
    const QColor chosen = Chooser() ? Chooser()(LabelColour(label)) : QColor();
    if (!chosen.isValid())
        return;
    // The label goes first because StoreColours reads from it, and the redraw goes last because it
    // uses the colours stored there.
    SetLabelColour(label, chosen);
    StoreColours();
    DrawMiniature();
}

void TFrmMiniature::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ShowColoursOnLabels();
    // Page and scale are preset at the first show only, so hiding and showing the window keeps the
    // user's choices. A changed value runs the normal scale change, which does nothing without
    // side rows.
    if (!m_shownOnce) {
        m_shownOnce = true;
        PcMiniature->setCurrentWidget(TsView);
        EdSltValues->setValue(20);
    }
}

// True guarantees an open program with a document and a ProgSide table; callers dereference both
// without a further test.
bool TFrmMiniature::HasSideRows() const
{
    const TSideDataManage *doc = Doc();
    return doc && doc->ProgSide && doc->ProgSide->HasRecords();
}

void TFrmMiniature::ShowPicture(const QImage &picture)
{
    // Keeps the picture with its overlays, for SpbtnSavePicClick and DrawDistricts. The panel
    // takes the same size, which sets the scroll range; a null picture shrinks it to nothing.
    m_shown = picture;
    ImgScale->SetPicture(picture);
    PanImage->resize(picture.size());
}

void TFrmMiniature::ShowOverview(const Bitmap24 &picture)
{
    ShowPicture(ToQImage(picture));
    // Lets the new picture appear before the caller goes on. Other pending handlers can run here
    // too.
    UiPump::ProcessPendingMessages();
}

void TFrmMiniature::ShowLensFrame(int x, int y, int width, int height)
{
    // x and y count from the visible corner of the scroll box, so the scroll position is added to
    // get a place on the picture: x = 30 with the bar at 200 gives 230.
    jtshape->Left = x + SbxMiniature->horizontalScrollBar()->value();
    jtshape->Top = y + SbxMiniature->verticalScrollBar()->value();
    jtshape->Width = width;
    jtshape->Height = height;
    ShowLensShape(true);
}

void TFrmMiniature::ScrollPosition(int &x, int &y) const
{
    x = SbxMiniature->horizontalScrollBar()->value();
    y = SbxMiniature->verticalScrollBar()->value();
}

void TFrmMiniature::DrawMiniature()
{
    // The drawing below pumps messages, so a click can ask for another redraw midway. m_drawing
    // drops such a request so that no second drawing starts inside the first.
    if (!gProgramOpen.load() || m_drawing)
        return;
    TSideDataManage *doc = gSideDataManage;
    m_drawing = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowSelectionFrame(false);
    // Begins from the bare picture each time, so overlays that were switched off disappear. The
    // overlays go into this copy and not into gMiniatureBitmap.
    QImage picture = ToQImage(gMiniatureBitmap).convertToFormat(QImage::Format_RGB32);
    // Filling with white keeps the size, so the overlays stay in place while the picture is
    // hidden.
    if (!ChkDispPic->isChecked() && !picture.isNull())
        picture.fill(Qt::white);
    try {
        if (doc) {
            TdsNcCompM workCopy;
            // Holds pointers into the open document and to workCopy, so it must not be used beyond
            // this block.
            MiniatureDrawing::Sources sources;
            sources.Components = doc->NcCompM.get();
            sources.WorkCopy = &workCopy;
            sources.NgTable = gThreadManage ? &gThreadManage->YJNG() : nullptr;
            sources.Marks = &doc->Marks;
            sources.CameraPositions = doc->MarkJT0.get();
            sources.SideName = doc->SideName;
            MiniatureDrawing::Options options;
            options.NoJt = ChkNoJtNc->isChecked();
            options.Stand = ChkStandNc->isChecked();
            options.Ok = ChkOkNc->isChecked();
            options.Districts = ChkDispFq->isChecked();
            options.CameraPath = ChkDispJtLj->isChecked();
            MiniatureDrawing::DrawComponents(picture, sources, options, gMiniatureColours, gMiniatureScale,
                                             gPixelsPerMm.load(), [] { UiPump::ProcessPendingMessages(); });
        }
    } catch (const std::exception &e) {
        // Logged and not passed on, because the wait cursor and m_drawing still have to be reset
        // below. The picture is then shown as far as it was drawn.
        qCWarning(lcMiniature) << "drawing the overview failed:" << e.what();
    } catch (...) {
        qCWarning(lcMiniature) << "drawing the overview failed";
    }
    QApplication::restoreOverrideCursor();
    m_drawing = false;
    ShowPicture(picture);
}

void TFrmMiniature::DrawDistricts()
{
    // Paints over the picture on show, so the result lasts until DrawMiniature starts again from
    // the bare one.
    QImage picture = m_shown.convertToFormat(QImage::Format_RGB32);
    MiniatureDrawing::DrawDistricts(picture, FromWindowsColour(gMiniatureColours.Fq));
    ShowPicture(picture);
}

void TFrmMiniature::ShowFieldOutline(double x, double y)
{
    try {
        // Hidden first, so the return below, taken without a usable pixel scale, does not leave
        // the outline at an old place.
        ShowLensShape(false);
        UiPump::ProcessPendingMessages();
        const double s = gMiniatureScale, ppm = gPixelsPerMm.load();
        if (ppm <= 0)
            return;
        // Camera pixels become millimetres and then picture pixels: 1000 pixels at 50 per mm and a
        // scale of 4 give a width of 1000 / 50 * 4 = 80.
        const int w = RoundHalfEven(gCameraWidth.load() / ppm * s);
        const int h = RoundHalfEven(gCameraHeight.load() / ppm * s);
        const int height = ImgScale->Height;
        // In picture coordinates: the scroll box moves the picture, not the outline's place on it.
        jtshape->Left = RoundHalfEven(x * s - w / 2.0);
        // Board y grows upwards and picture y downwards, hence the subtraction from the height.
        // With a picture 600 high, y = 100, s = 4 and h = 60 the top is 600 - 400 - 30 = 170.
        jtshape->Top = RoundHalfEven(height - y * s - h / 2.0);
        jtshape->Width = w;
        jtshape->Height = h;
        // The last clicked point of the thumbnail comes to the middle of the box.
        SbxMiniature->horizontalScrollBar()->setValue(m_lastClick.x() -
                                                      RoundHalfEven((SbxMiniature->width() - 20) / 2.0));
        // In a box 420 high, a click at y = 500 scrolls to 500 - 200 = 300. The bar itself limits
        // values outside its range.
        SbxMiniature->verticalScrollBar()->setValue(m_lastClick.y() -
                                                    RoundHalfEven((SbxMiniature->height() - 20) / 2.0));
        ShowLensShape(true);
        UiPump::ProcessPendingMessages();
    } catch (...) {
    }
}

void TFrmMiniature::SetScaleQuietly(int percent)
{
    // For callers that apply the scale themselves or only report it: the blocked signal keeps
    // EdSltValuesChange from running.
    const QSignalBlocker blocker(EdSltValues);
    EdSltValues->setValue(percent);
}

void TFrmMiniature::EdSltValuesChange()
{
    const int value = EdSltValues->value();
    const int clamped = MiniatureDrawing::ClampScalePercent(value);
    // The corrected value is written back without a signal; otherwise this handler would run again
    // from within and the side would be rescaled twice.
    if (clamped != value) {
        SetScaleQuietly(clamped);
    }
    SpBtnSltCtrlClick();
}

void TFrmMiniature::SpBtnSltCtrlClick()
{
    if (!HasSideRows())
        return;
    TSideDataManage &doc = *gSideDataManage;
    TdsProgSide &side = *doc.ProgSide;
    ShowLensShape(false);
    SbxMiniature->horizontalScrollBar()->setValue(0);
    SbxMiniature->verticalScrollBar()->setValue(0);
    try {
        // A stored picture of size 10 or less counts as none: bitmap and display are emptied, and
        // the scale in the row is not touched.
        if (side.GetSltSize() <= 10) {
            gMiniatureBitmap = Bitmap24();
            ShowPicture(QImage());
        } else {
            const double wanted = MiniatureDrawing::ClampScalePercent(EdSltValues->value()) / 100.0;
            const double stored = side.GetFieldValue(QStringLiteral("sltbl")).toDouble();
            // The row is edited only for a real change. With 0.2 stored, a wanted 20 percent lies
            // within 1e-9 and posts nothing, while 40 percent does.
            if (std::abs(wanted - stored) > 1e-9) {
                side.Edit();
                side.SetSltbl(wanted);
                side.Post();
            }
            double sltbl = wanted;
            // sltbl goes in as the wanted scale and is read again below, so the box shows the
            // scale that came back.
            side.GetScaledSlt(sltbl, gMiniatureBitmap, gMiniatureScale);
            ShowPicture(ToQImage(gMiniatureBitmap));
            // Rounding matters: 0.29 * 100 lies slightly below 29 in floating point, and plain
            // truncation would show 28.
            SetScaleQuietly(RoundHalfEven(sltbl * 100));
        }
    } catch (const std::exception &e) {
        qCWarning(lcMiniature) << "changing the display scale failed:" << e.what();
    }
    // The scale may have changed, so what is tied to picture pixels is done again: the overlays,
    // the frames and, with a motion object, the lens outline hidden above.
    DrawMiniature();
    RelayoutShieldFrames();
    RelayoutBlockFrames();
    if (gMotion) {
        double x = 0, y = 0;
        gMotion->GetXY(2, x, y);
        ShowFieldOutline(x, y);
    }
}

void TFrmMiniature::EdSltValuesDblClick()
{
    if (!HasSideRows())
        return;
    QWidget *page = qobject_cast<QWidget *>(MainChild("PcMain"));
    // Fits to the width of PcMain, or to this window's own width if that page control is not
    // found.
    const int value = MiniatureDrawing::ClampScalePercent(
        MiniatureDrawing::FitScalePercent(page ? page->width() : width()));
    // An unchanged value sends no signal from the spin box, so the rescaling is called directly.
    if (value == EdSltValues->value())
        SpBtnSltCtrlClick();
    else
        EdSltValues->setValue(value);
}

void TFrmMiniature::SetThumbnailControlsEnabled(bool on)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{SpBtnSltCtrl, SpBtnMarkSlt, EdSltValues, SpBtnCreateOffPic})
        w->setEnabled(on);
}

void TFrmMiniature::SetMainGroupsEnabled(bool on)
{
    if (gFormPublicFunc)
        gFormPublicFunc->EnableMainMenu(on);
    for (const char *name : {"PCBInOutGroup", "AutoTestGroup", "PCBtranmode"}) {
        if (auto *group = qobject_cast<QWidget *>(MainChild(name)))
            group->setEnabled(on);
    }
}

void TFrmMiniature::SpBtnMarkSltClick()
{
    // The button is disabled while a thumbnail is being made, so testing it also turns away a call
    // that arrives during a run.
    if (!gEditMode.load() || !SpBtnMarkSlt->isEnabled() || !HasSideRows())
        return;
    TSideDataManage &doc = *gSideDataManage;
    TdsProgSide &side = *doc.ProgSide;
    const int w = gPublicFunc.VarToIntDef(side.GetFieldValue(QStringLiteral("PcbWidthMm")), 0);
    const int h = gPublicFunc.VarToIntDef(side.GetFieldValue(QStringLiteral("PcbHeightMm")), 0);
    // One length of 0, or one that cannot be read, is enough to make the product 0. Nothing has
    // been disabled yet, so a plain return will do.
    if (w * h == 0) {
        gPublicFunc.ShowTimedMessage(Msg("S2007"));
        return;
    }
    const int ownWidth = std::max(400, width());
    if (auto *right = qobject_cast<QWidget *>(MainChild("PanClientRight"))) {
        right->setProperty("Tag", ownWidth + 10);
        if (auto *splitter = qobject_cast<QSplitter *>(right->parentWidget())) {
            QList<int> sizes = splitter->sizes();
            const int index = splitter->indexOf(right);
            // What one pane gains the other loses, so the total stays: with 1500 in all and an own
            // width of 400 the panes become 410 and 1090. With another number of panes there is no
            // single partner, and the sizes are left alone.
            if (index >= 0 && sizes.size() == 2) {
                const int total = sizes[0] + sizes[1];
                sizes[index] = ownWidth + 10;
                sizes[1 - index] = std::max(0, total - ownWidth - 10);
                splitter->setSizes(sizes);
            }
        }
    }
    SetThumbnailControlsEnabled(false);
    SetMainGroupsEnabled(false);
    // Quiet, because the scale of 0.40 is passed on directly below; the same box value goes into
    // the program list as 40 / 100.
    SetScaleQuietly(40);
    try {
        if (doc.CreateMiniature(0.40)) {
            double sltbl = 0.40;
            side.GetScaledSlt(sltbl, gMiniatureBitmap, gMiniatureScale);
        }
        side.GetSideName(m_sideLetter);
        // For a program X1 and side A the file becomes slt/X1A.JPG below the application folder.
        const QString folder = QDir(gAppPath).filePath(QStringLiteral("slt"));
        if (gPublicFunc.ForceFolder(folder))
            side.SaveSltToFile(QDir(folder).filePath(gProgName + m_sideLetter + QStringLiteral(".JPG")));
        // Only side A supplies the picture in the program list; other sides leave the list entry
        // alone.
        if (m_sideLetter == QLatin1String("A") && gdsProgList && gdsProgList->Active() &&
            gdsProgList->Locate(QStringLiteral("ProgName"), gProgName)) {
            gdsProgList->Edit();
            gdsProgList->SetSlt(gMiniatureBitmap);
            gdsProgList->SetMiniSlt(Bitmap24());
            gdsProgList->SetIsbmp(false);
            gdsProgList->SetSltbl(EdSltValues->value() / 100.0);
            gdsProgList->Post();
            gdsProgList->SaveToFile(AppFile(QStringLiteral("MyProgList.cds")));
        }
    } catch (const std::exception &e) {
        // The failure ends in the log, so the controls and groups disabled above are enabled again
        // below.
        qCWarning(lcMiniature) << "making the thumbnail failed:" << e.what();
    }
    SetThumbnailControlsEnabled(true);
    SetMainGroupsEnabled(true);
    // Replaces the working scale of 40 percent by one that fits the page.
    EdSltValuesDblClick();
    DrawMiniature();
}

void TFrmMiniature::LoadSideView()
{
    TSideDataManage *doc = gSideDataManage;
    TdsProgSide *side = doc ? doc->ProgSide.get() : nullptr;
    // Remembered so the handler is switched back on only if it was on before. While it is off,
    // work on the table in here cannot start another side load from within.
    const bool attached = side && side->AfterScrollEnabled();
    if (side) {
        side->EnableAfterScroll(false);
        side->EnableControls(false);
    }
    // RecNo counts from 1: record 3 gives index 2, and 0 gives -1, which leads to the branch
    // without a side.
    m_sideIndex = side ? side->RecNo() - 1 : -1;
    if (side && side->HasRecords() && m_sideIndex >= 0) {
        // The document is brought to this side first, because SideName is read from it on the next
        // line.
        doc->ApplyCurrentSide();
        m_sideLetter = doc->SideName;
        double sltbl = 0;
        side->GetScaledSlt(sltbl, gMiniatureBitmap, gMiniatureScale);
        gStopPointX = 0;
        gStopPointY = 0;
        side->GetStopXY(gStopPointX, gStopPointY);
        // The code source with its rules: a scanner reads as code windows, the line camera only
        // with "OpenCameraScanCode"; source 2 is manual entry.
        ApplySideCodeSettings(*side);
        // If the box already shows the side's scale, setting it would send no signal, so the
        // handler is called directly. Both ways lead to SpBtnSltCtrlClick.
        if (RoundHalfEven(sltbl * 100) == EdSltValues->value())
            SpBtnSltCtrlClick();
        else
            EdSltValues->setValue(RoundHalfEven(sltbl * 100));
        DrawMiniature();
        ShowShieldFrames();
    } else {
        // Without a usable side the former one's picture, frames, letter and stop point are
        // cleared. The scale falls back to the camera's pixels per millimetre, shown as 100
        // percent.
        m_sideIndex = -1;
        gStopPointX = 0;
        gStopPointY = 0;
        ClearShieldFrames();
        m_sideLetter.clear();
        gMiniatureBitmap = Bitmap24();
        gMiniatureScale = gPixelsPerMm.load();
        SetScaleQuietly(100);
        ShowPicture(QImage());
        if (doc) {
            doc->RedArea = 5.0;
            doc->RedFz = 150.0;
            doc->AppliModelID = 0;
        }
    }
    if (side) {
        side->EnableControls(true);
        if (attached)
            side->EnableAfterScroll(true);
    }
    // Reached from both branches, so light and actions also follow when the last side goes;
    // without a document the mode is 0.
    const int mode = doc ? doc->AppliModelID : 0;
    gPublicFunc.SetCameraLightMode(mode, false);
    if (TFrmMain *main = MainWindow())
        main->ShowSideParamActions(mode);
}

bool TFrmMiniature::ThumbnailInputBlocked() const
{
    // The scale is tested too, because SelectNgWindowAt divides by it to turn pixels into
    // millimetres.
    return gTestRunning.load() || gActivity.load() == kActivityMiniature || gMiniatureScale == 0;
}

void TFrmMiniature::ImageMouseDown(QPoint at)
{
    if (ThumbnailInputBlocked() || !gProgramOpen.load())
        return;
    // One press feeds three later steps: m_lastClick is the point ShowFieldOutline scrolls to,
    // m_dragAnchor serves dragging, and m_moveTarget is where a double click sends the stage.
    m_lastClick = at;
    m_dragAnchor = at;
    SltXzk->WriteFocusMode(1);
    if (CkbFreeMove->isChecked())
        m_moveTarget = MiniatureDrawing::PixelToBoard(at.x(), at.y(), gMiniatureScale, ImgScale->Height);
    if (CkbNg->isChecked())
        SelectNgWindowAt(at);
}

void TFrmMiniature::SelectNgWindowAt(QPoint at)
{
    if (!gThreadManage)
        return;
    TdsFrameNG &windows = gThreadManage->FrameNG();
    if (!windows.HasRecords())
        return;
    const bool attached = windows.AfterScrollEnabled();
    // The search moves the current record, which would otherwise run the after-scroll handler row
    // by row.
    windows.EnableAfterScroll(false);
    try {
        const double s = gMiniatureScale;
        const int height = ImgScale->Height;
        // Ten picture pixels of tolerance to each side, turned into millimetres with y counted
        // from the bottom. At s = 4 and a height of 600, a click at y = 200 accepts 97.5 to 102.5.
        const double xMin = (at.x() - 10) / s, xMax = (at.x() + 10) / s;
        const double yMin = (height - at.y() - 10) / s, yMax = (height - at.y() + 10) / s;
        for (windows.First(); !windows.Eof(); windows.Next()) {
            QString loc, bzname;
            int w = 0, h = 0, angle = 0;
            double xmm = 0, ymm = 0;
            windows.GetWindow(loc, bzname, w, h, angle, xmm, ymm);
            // The first hit ends the loop and leaves the table on that record, which is how the
            // window gets selected. If several lie within the tolerance, the earlier row wins.
            if (xmm >= xMin && xmm <= xMax && ymm >= yMin && ymm <= yMax)
                break;
        }
    } catch (...) {
    }
    if (attached)
        windows.EnableAfterScroll(true);
}

void TFrmMiniature::ImageMouseMove(QPoint at)
{
    if (ThumbnailInputBlocked())
        return;
    QScrollBar *h = SbxMiniature->horizontalScrollBar();
    QScrollBar *v = SbxMiniature->verticalScrollBar();
    // The position is counted on the picture, which moves along with the scrolling, so the anchor
    // stays fixed. Pressed at 300 and now at 280, the bar moves on by 20 and the cursor is over
    // 300 again.
    h->setValue(h->value() + m_dragAnchor.x() - at.x());
    v->setValue(v->value() + m_dragAnchor.y() - at.y());
}

void TFrmMiniature::ImageDoubleClick()
{
    if (ThumbnailInputBlocked())
        return;
    if (CkbFreeMove->isChecked()) {
        auto *live = qobject_cast<QAction *>(MainChild("ActOtherShowPicRealTime"));
        // Live display is switched off for the move and the grab, and its former state comes back
        // afterwards; if the action is not found, both steps drop out.
        const bool wasLive = live && live->isChecked();
        if (live)
            live->setChecked(false);
        if (gMotion)
            gMotion->MoveToAndWait(2, m_moveTarget.x(), m_moveTarget.y());
        gPublicFunc.GrabToFovView(200, 1);
        if (QObject *view = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::FieldView) : nullptr) {
            if (auto *box = view->findChild<QScrollArea *>()) {
                for (QScrollBar *bar : {box->horizontalScrollBar(), box->verticalScrollBar()}) {
                    const int client = bar->orientation() == Qt::Horizontal ? box->viewport()->width()
                                                                            : box->viewport()->height();
                    // The client size is added here and taken off again below, so a bar with a
                    // maximum of 400 is set to (400 - 20) / 2 = 190.
                    const int range = bar->maximum() + client;
                    bar->setValue(RoundHalfEven((range - client - 20) / 2.0));
                }
            }
        }
        if (live)
            live->setChecked(wasLive);
    }
    ShowFieldOutline(m_moveTarget.x(), m_moveTarget.y());
    SltXzk->WriteFocusMode(0);
    SltXzk->BringToFront();
    gPublicFunc.ShowCompFramesInView(false);
}

void TFrmMiniature::RefreshClick(QToolButton *button)
{
    // Drawing pumps messages; the disabled button cannot be clicked again before the redraw is
    // done.
    button->setEnabled(false);
    DrawMiniature();
    button->setEnabled(true);
}

void TFrmMiniature::SpbtnSavePicClick()
{
    const QString chosen =
        TheDialogs().ChooseSaveFile(SpbtnSavePic->text(), gAppPath, QStringLiteral("*.jpg"));
    if (chosen.isEmpty() || m_shown.isNull())
        return;
    // Takes the picture as it is on show, overlays and display scale included.
    const QByteArray jpeg = EncodeJpeg(FromQImage(m_shown), 90);
    // The ending is added to the chosen name, so board becomes board.Jpg. QSaveFile puts the file
    // in place at commit, so a failed write leaves an existing one as it was.
    QSaveFile file(chosen + QStringLiteral(".Jpg"));
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() ||
        !file.commit())
        qCWarning(lcMiniature) << "the overview picture could not be written to" << file.fileName();
}

void TFrmMiniature::BtnDockClick()
{
    TFrmMain *main = MainWindow();
    QDockWidget *dock = main ? main->WorkDock(MainActions::WorkForm::Miniature) : nullptr;
    // An index of -1 means there is no tab to hide or bring back; floating and docking still work.
    const int tab = main ? main->PcMain->indexOf(main->TsMiniature) : -1;
    if (dock && !dock->isFloating()) {
        // Put aside for the way back, since the floating window is shown at 100 percent.
        m_dockedScale = EdSltValues->value();
        if (tab >= 0)
            main->PcMain->setTabVisible(tab, false);
        main->SetWorkFormFloating(MainActions::WorkForm::Miniature, true);
        dock->showMaximized();
        // Lets the window reach its maximized size before the scale change below rescales and
        // scrolls the picture.
        UiPump::ProcessPendingMessages();
        EdSltValues->setValue(100);
    } else if (dock) {
        if (tab >= 0) {
            main->PcMain->setTabVisible(tab, true);
            main->PcMain->setCurrentIndex(tab);
        }
        dock->showNormal();
        main->SetWorkFormFloating(MainActions::WorkForm::Miniature, false);
        EdSltValues->setValue(m_dockedScale);
        UiPump::ProcessPendingMessages();
    }
    update();
    ShowShieldFrames();
}

void TFrmMiniature::SpBtnCreateOffPicClick()
{
    if (gTestRunning.load() || !gEditMode.load() || !SpBtnCreateOffPic->isEnabled() || !HasSideRows())
        return;
    TSideDataManage &doc = *gSideDataManage;
    TdsProgSide &side = *doc.ProgSide;
    const bool attached = side.AfterScrollEnabled();
    side.EnableAfterScroll(false);
    QString current;
    side.GetSideName(current);
    // Returns by name to the side that was current, while the after-scroll handler is still off,
    // so the return itself does not run it.
    const auto back = [&] {
        side.Locate(QStringLiteral("SideName"), current);
        if (attached)
            side.EnableAfterScroll(true);
    };
    // The sides are checked before any control is locked: the first one without a picture ends the
    // export with a message, and there is nothing to enable again.
    for (side.First(); !side.Eof(); side.Next()) {
        Bitmap24 picture;
        side.GetSlt(picture);
        if (picture.Width() == 0 || picture.Height() == 0) {
            gPublicFunc.ShowDialog(Msg("S2386"), kDialogError, true);
            back();
            LoadSideView();
            return;
        }
    }
    back();
    gPublicFunc.DisableFovTools();
    SetThumbnailControlsEnabled(false);
    // Choosing another grid row would move ProgSide in the middle of the export.
    DBGrd->setEnabled(false);
    if (QObject *results = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::TestResult) : nullptr) {
        if (QObject *autoMove = results->findChild<QObject *>(QStringLiteral("MoveToCheck")))
            autoMove->setProperty("checked", false);
    }
    SetMainGroupsEnabled(false);
    if (gFormPublicFunc)
        gFormPublicFunc->SetResultText(Msg("S2517"), Qt::black);
    try {
        OfflineExport::ExportOfflineData(doc);
    } catch (const std::exception &e) {
        qCWarning(lcMiniature) << "the offline export failed:" << e.what();
    }
    SetThumbnailControlsEnabled(true);
    DBGrd->setEnabled(true);
    SetMainGroupsEnabled(true);
    gPublicFunc.EnableFovTools();
    if (gFormPublicFunc)
        gFormPublicFunc->SetResultText(QString(), Qt::black);
}

void TFrmMiniature::BitBtn1Click()
{
    TFrmMiniatureRange::Open(this);
}

void TFrmMiniature::SltXzkMouseDown(int x, int y)
{
    if (ThumbnailInputBlocked())
        return;
    SltXzk->WriteFocusMode(1);
    // x and y count from the frame's corner, so its place on the picture is added: 15 inside a
    // frame at 120 is picture pixel 135.
    if (CkbFreeMove->isChecked())
        m_moveTarget = MiniatureDrawing::PixelToBoard(x + SltXzk->Left, y + SltXzk->Top, gMiniatureScale,
                                                      ImgScale->Height);
}

void TFrmMiniature::SltXzkDblClick()
{
    if (ThumbnailInputBlocked())
        return;
    if (gMotion)
        gMotion->MoveToAndWait(2, m_moveTarget.x(), m_moveTarget.y());
    gPublicFunc.GrabToFovView(200, 1);
    // The frame stays in focus mode 1 here, whereas a double click on the picture sets it to 0.
    SltXzk->WriteFocusMode(1);
    gPublicFunc.ShowCompFramesInView(false);
}

void TFrmMiniature::ShowSelectionFrame(bool visible)
{
    SltXzk->Visible = visible;
    SltXzk->Repaint();
    // The canvas is updated as well, so the area a hidden frame covered is painted again.
    PanImage->update();
}

void TFrmMiniature::ShowLensShape(bool visible)
{
    jtshape->Visible = visible;
    // Raised each time it is shown, so shapes lying above it do not cover it.
    if (visible)
        PanImage->BringToFront(jtshape);
    PanImage->update();
}

bool TFrmMiniature::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                            type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease;
    auto *mouse = mouseEvent ? static_cast<QMouseEvent *>(event) : nullptr;
    if (!mouse) {
        // Not a mouse event: nothing of this window's to do.
    } else if (type == QEvent::MouseButtonDblClick) {
        // Labels placed directly on the view page form the legend; a double click on one picks its
        // colour.
        if (auto *label = qobject_cast<QLabel *>(watched); label && label->parentWidget() == TsView) {
            ChooseLabelColour(label);
            return true;
        }
        if (watched == PanDock) {
            BtnDockClick();
            return true;
        }
        if (watched == EdSltValues || watched->parent() == EdSltValues) {
            EdSltValuesDblClick();
            return true;
        }
    }
    // The double clicks handled above stop there; other events, single clicks included, go on as
    // usual.
    return QWidget::eventFilter(watched, event);
}
