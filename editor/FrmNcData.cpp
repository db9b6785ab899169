/*
 * Builds the program data page, with grids for components, their windows and camera positions, and
 * pages for the standard picture and tolerances, and carries out edits of the open program from
 * it. A row change in a grid's model leads to ShowComponentData or ShowWindowData, which show the
 * stored standard or, with the automatic move box checked, drive the camera to the component.
 * Buttons check their preconditions, ask where the change is large, and pass the work to
 * NcDataRules. Shared state is the open program from Doc(), the global follow flag, which is the
 * inverse of the box, and m_rebuilding, which silences row changes while frames are built. Bulk
 * operations clear the box first, because with it checked a row change moves the axes.
 */
#include "editor/FrmNcData.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmAoiFov.h"
#include "editor/FrmMain.h"
#include "editor/FrmMiniature.h"
#include "editor/NcDataRules.h"
#include "editor/ProgramFileActions.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldFrames.h"
#include "foundation/ImageHelpers.h"
#include "foundation/PublicFunc.h"
#include "foundation/StandardHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

// Set by the constructor and cleared by the destructor, so it is null while no data window exists.
TFrmNcData *gFrmNcData = nullptr;

namespace {

// The window's texts in the four languages (Simplified Chinese, English, Traditional Chinese,
// Japanese), by object name.
struct NamedText
{
    // The lookup key. Apart from the window title and the tooltip entry, it has to equal the
    // object name given in the constructor, because ApplyLanguageTexts finds the text through
    // objectName().
    const char *name;
    // Indexed by language number minus one, so the order of the four texts must not change:
    // language 3 reads text[2], the Traditional Chinese one.
    const char *text[4];
};
// The buttons listed in ApplyLanguageTexts take whatever TextOf returns, so one without a row here
// would lose its caption.
const NamedText kTexts[] = {
    {"FrmNcData", {"数据窗口", "Data Form", "資料視窗", "データウィンドウ"}},
    {"BtnNcFind", {"查找", "Find", "查找", "検索"}},
    {"BtnNcGotoCurrent", {"到当前位置", "Go To Current", "到當前位置", "現在位置へ"}},
    {"BtnNcAllStudy", {"全部学习", "Study All", "全部學習", "全部学習"}},
    {"BtnNcCancelStudy", {"取消学习", "Cancel Study", "取消學習", "学習取消"}},
    {"BtnNcAllPause", {"全部暂停", "Pause All", "全部暫停", "全部一時停止"}},
    {"BtnNcCancelPause", {"取消暂停", "Cancel Pause", "取消暫停", "一時停止取消"}},
    {"BtnNcdDelComp", {"删除元件", "Delete Component", "刪除元件", "部品削除"}},
    {"BtnPurge", {"整理", "Purge", "整理", "整理"}},
    {"BtnNcWholeMove", {"整体偏移", "Whole Offset", "整體偏移", "全体オフセット"}},
    {"BtnNcWholeMoveHint",
     {"参照当前元件移至Fov中心", "Move to the FOV centre by the current component", "參照當前元件移至Fov中心",
      "現在の部品を基準にFOV中心へ移動"}},
    {"CkbNcAutoMove", {"自动移动", "Auto Move", "自動移動", "自動移動"}},
    {"TsPanorama", {"元件全图", "Component Panorama", "元件全圖", "部品全体図"}},
    {"TsStdLib", {"标准图库", "Standard Image Lib", "標準圖庫", "標準画像ライブラリ"}},
    {"CB_JDYZ", {"元件极性不允许反向", "Polarity cannot be reversed", "元件極性不允許反向", "部品極性の反転不可"}},
    {"LblDxDy", {"允许偏移", "Allowed Offset", "允許偏移", "許容オフセット"}},
    {"LblStudyQty", {"学习次数", "Study Qty", "學習次數", "学習回数"}},
    {"LblDP1", {"基本误差", "Basic Error", "基本誤差", "基本誤差"}},
    {"LblDDP1", {"误差范围", "Error Range", "誤差範圍", "誤差範囲"}},
    {"LblDPXS", {"误差系数", "Error Coefficient", "誤差係數", "誤差係数"}},
    {"NDelPosition", {"删除", "Delete", "刪除", "削除"}},
    {"NToPosition", {"到镜头位置", "To Cell", "到鏡頭位置", "カメラ位置へ"}},
};

// Languages outside 1 to 4 fall back to the first column: 4 gives column 3, while 0 or 5 gives
// column 0. An unknown name yields a null string, which callers can test with isEmpty().
QString TextOf(const char *name, int language)
{
    const int column = language >= 1 && language <= 4 ? language - 1 : 0;
    for (const NamedText &t : kTexts)
        if (qstrcmp(t.name, name) == 0)
            return QString::fromUtf8(t.text[column]);
    return QString();
}

// A language that is not set yet, 0 or below, counts as 1, so the window has Simplified Chinese
// texts from the start.
int Language()
{
    return gLanguage.load() > 0 ? gLanguage.load() : 1;
}

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// Null unless a program is open, even if the side data object itself exists. Handlers ask for it
// at the moment they run and do not keep the pointer, since the program may be closed or replaced
// between two clicks.
TSideDataManage *Doc()
{
    return gProgramOpen.load() ? gSideDataManage : nullptr;
}

// The follow flag off while a bulk operation runs, on again on every way out.
struct FollowOff
{
    // The former value is not saved: the destructor turns the flag on regardless. Users of this
    // guard therefore clear the automatic move box first, so that the flag and the box agree again
    // afterwards.
    FollowOff() { gNcFollow = false; }
    ~FollowOff() { gNcFollow = true; }
};

// The hourglass while a bulk operation runs.
struct Hourglass
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; tying the pair
    // to a scope keeps it balanced on early returns and exceptions as well.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFrmNcFind::TFrmNcFind(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmNcFind"));
    setWindowTitle(QStringLiteral("查找元件"));
    EdNcBz = new QLineEdit(this);
    EdNcBz->setObjectName(QStringLiteral("EdNcBz"));
    CbMatch = new QComboBox(this);
    CbMatch->setObjectName(QStringLiteral("CbMatch"));
    CbMatch->addItems({QStringLiteral("精确匹配"), QStringLiteral("模糊匹配")});
    BtnFind = new QPushButton(QStringLiteral("查找"), this);
    BtnFind->setObjectName(QStringLiteral("BtnFind"));
    BtnFind->setDefault(true);
    connect(BtnFind, &QPushButton::clicked, this, &TFrmNcFind::BtnFindClick);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(EdNcBz, 1);
    layout->addWidget(CbMatch);
    layout->addWidget(BtnFind);
}

// A blank entry leaves the dialog open without a message. Trimming serves this test only; the
// opener reads the text as it was typed.
void TFrmNcFind::BtnFindClick()
{
    if (!EdNcBz->text().trimmed().isEmpty())
        accept();
}

// Depends on the order in which the constructor adds the entries: index 0 is the exact match,
// index 1 the fuzzy one.
bool TFrmNcFind::Exact() const
{
    return CbMatch->currentIndex() == 0;
}

// Creates all widgets before the last two calls, because ApplyLanguageTexts and BindGrids reach
// into nearly every one of them, BindGrids by way of ShowComponentData. The models start without a
// data source and get theirs in BindGrids.
TFrmNcData::TFrmNcData(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmNcData"));
    setWindowTitle(QStringLiteral("数据窗口"));
    gFrmNcData = this;

    PanDock = new QWidget(this);
    PanDock->setObjectName(QStringLiteral("PanDock"));
    BtnDock = new QToolButton(PanDock);
    BtnDock->setObjectName(QStringLiteral("BtnDock"));
    BtnDock->setText(QStringLiteral("+ -"));
    auto *dockLayout = new QHBoxLayout(PanDock);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->addStretch(1);
    dockLayout->addWidget(BtnDock);

    // A read-only grid selects whole rows and opens no editor; the component grid selects single
    // cells so that its values can be edited in place.
    const auto grid = [this](const char *name, bool readOnly) {
        auto *view = new QTableView(this);
        view->setObjectName(QString::fromLatin1(name));
        view->setSelectionBehavior(readOnly ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        if (readOnly)
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->verticalHeader()->setDefaultSectionSize(20);
        return view;
    };
    GrdM = grid("GrdM", false);
    GrdD = grid("GrdD", true);
    GrdFovFlag = grid("GrdFovFlag", true);
    m_compModel = new DataSetModel(nullptr, this);
    m_windowModel = new DataSetModel(nullptr, this);
    m_positionModel = new DataSetModel(nullptr, this);
    GrdM->setModel(m_compModel);
    GrdD->setModel(m_windowModel);
    GrdFovFlag->setModel(m_positionModel);
    connect(GrdM->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmNcData::GrdMTitleClick);
    for (auto [view, model] : {std::pair{GrdM, m_compModel}, std::pair{GrdD, m_windowModel},
                               std::pair{GrdFovFlag, m_positionModel}}) {
        // A click carries the grid's row to the model, and the connection below carries the
        // model's row back. Selecting a row from code emits no clicked signal, so the two cannot
        // set each other off endlessly.
        connect(view, &QTableView::clicked, model,
                [model](const QModelIndex &index) { model->SetCurrentRow(index.row()); });
        connect(model, &DataSetModel::currentRowChanged, view, [view, model](int row) {
            if (row >= 0)
                view->selectRow(row);
        });
    }
    // Every change of the component row arrives here, including those caused by code that walks
    // the table; RebuildFrames sets m_rebuilding to keep its own walk out.
    connect(m_compModel, &DataSetModel::currentRowChanged, this, [this] { ShowComponentData(); });
    // The tables get their fields when a program opens: the grids' columns are chosen again then.
    for (DataSetModel *model : {m_compModel, m_windowModel, m_positionModel})
        connect(model, &QAbstractItemModel::modelReset, this, &TFrmNcData::ShowAllColumns);

    const auto navigator = [this](const char *name, const char *text) {
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromUtf8(text));
        return button;
    };
    NvgFirst = navigator("NvgFirst", "|<");
    NvgPrior = navigator("NvgPrior", "<");
    NvgNext = navigator("NvgNext", ">");
    NvgLast = navigator("NvgLast", ">|");
    NvgPost = navigator("NvgPost", "✓");
    // Turns a cursor method of the table into a click handler. The document is looked up at each
    // click, so the buttons work on whichever program is open then and do nothing when there is
    // none.
    const auto step = [](void (TDataSetRW::*move)()) {
        return [move] {
            if (TSideDataManage *doc = Doc(); doc && doc->NcCompM && doc->NcCompM->Active())
                (doc->NcCompM.get()->*move)();
        };
    };
    connect(NvgFirst, &QToolButton::clicked, this, step(&TDataSetRW::First));
    connect(NvgPrior, &QToolButton::clicked, this, step(&TDataSetRW::Prior));
    connect(NvgNext, &QToolButton::clicked, this, step(&TDataSetRW::Next));
    connect(NvgLast, &QToolButton::clicked, this, step(&TDataSetRW::Last));
    // Posts only a row that is being edited; otherwise the click has no effect.
    connect(NvgPost, &QToolButton::clicked, this, [] {
        if (TSideDataManage *doc = Doc(); doc && doc->NcCompM && doc->NcCompM->IsEditing())
            doc->NcCompM->Post();
    });
    LblPosition = new QLabel(this);
    LblPosition->setObjectName(QStringLiteral("LblPosition"));

    const auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    BtnNcFind = button("BtnNcFind", "查找");
    BtnNcGotoCurrent = button("BtnNcGotoCurrent", "到当前位置");
    BtnNcAllStudy = button("BtnNcAllStudy", "全部学习");
    BtnNcCancelStudy = button("BtnNcCancelStudy", "取消学习");
    BtnNcAllPause = button("BtnNcAllPause", "全部暂停");
    BtnNcCancelPause = button("BtnNcCancelPause", "取消暂停");
    BtnNcdDelComp = button("BtnNcdDelComp", "删除元件");
    BtnPurge = button("BtnPurge", "整理");
    BtnNcWholeMove = button("BtnNcWholeMove", "整体偏移");
    BtnNcWholeMove->setToolTip(QStringLiteral("参照当前元件移至Fov中心"));
    CkbNcAutoMove = new QCheckBox(QStringLiteral("自动移动"), this);
    CkbNcAutoMove->setObjectName(QStringLiteral("CkbNcAutoMove"));
    connect(BtnNcFind, &QPushButton::clicked, this, &TFrmNcData::BtnNcFindClick);
    connect(BtnNcGotoCurrent, &QPushButton::clicked, this, &TFrmNcData::BtnNcGotoCurrentClick);
    connect(BtnNcWholeMove, &QPushButton::clicked, this, &TFrmNcData::BtnNcWholeMoveClick);
    connect(BtnNcAllStudy, &QPushButton::clicked, this, [this] { SetAllFlag(true, true); });
    connect(BtnNcCancelStudy, &QPushButton::clicked, this, [this] { SetAllFlag(true, false); });
    connect(BtnNcAllPause, &QPushButton::clicked, this, [this] { SetAllFlag(false, true); });
    connect(BtnNcCancelPause, &QPushButton::clicked, this, [this] { SetAllFlag(false, false); });
    connect(BtnNcdDelComp, &QPushButton::clicked, this, &TFrmNcData::BtnNcdDelCompClick);
    // Purge works across the program, not on the selected row, so it needs no component to be
    // selected.
    connect(BtnPurge, &QPushButton::clicked, this, &TFrmNcData::BtnPurgeClick);
    // Unchecked by a bulk operation as well as by the user: the follow flag follows either way.
    connect(CkbNcAutoMove, &QCheckBox::toggled, this, &TFrmNcData::CkbNcAutoMoveClick);

    PopFovFlag = new QMenu(this);
    PopFovFlag->setObjectName(QStringLiteral("PopFovFlag"));
    NDelPosition = PopFovFlag->addAction(QStringLiteral("删除"));
    NDelPosition->setObjectName(QStringLiteral("NDelPosition"));
    NToPosition = PopFovFlag->addAction(QStringLiteral("到镜头位置"));
    NToPosition->setObjectName(QStringLiteral("NToPosition"));
    connect(NDelPosition, &QAction::triggered, this, &TFrmNcData::DeleteCameraPositionClick);
    connect(NToPosition, &QAction::triggered, this, &TFrmNcData::MoveToCameraPositionClick);
    GrdFovFlag->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GrdFovFlag, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopFovFlag->popup(GrdFovFlag->viewport()->mapToGlobal(at)); });

    // The picture pages: the component's standard picture, the window's standard image and tolerances.
    PcPicture = new QTabWidget(this);
    PcPicture->setObjectName(QStringLiteral("PcPicture"));
    TsPanorama = new QWidget(PcPicture);
    TsPanorama->setObjectName(QStringLiteral("TsPanorama"));
    TsStdLib = new QWidget(PcPicture);
    TsStdLib->setObjectName(QStringLiteral("TsStdLib"));
    PcPicture->addTab(TsPanorama, QStringLiteral("元件全图"));
    PcPicture->addTab(TsStdLib, QStringLiteral("标准图库"));
    const auto picture = [](QWidget *page, const char *name) {
        auto *label = new QLabel(page);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setMinimumSize(120, 90);
        return label;
    };
    ImgM = picture(TsPanorama, "ImgM");
    LblStandardName = new QLabel(TsPanorama);
    LblStandardName->setObjectName(QStringLiteral("LblStandardName"));
    auto *panorama = new QVBoxLayout(TsPanorama);
    panorama->addWidget(LblStandardName);
    panorama->addWidget(ImgM, 1);
    ImgD = picture(TsStdLib, "ImgD");
    const auto box = [this](const char *name) {
        auto *edit = new QLineEdit(TsStdLib);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->setMaximumWidth(80);
        return edit;
    };
    Edt_Dx = box("Edt_Dx");
    Edt_Dy = box("Edt_Dy");
    Edt_StudyQty = box("Edt_StudyQty");
    Edt_DP1 = box("Edt_DP1");
    Edt_DDP1 = box("Edt_DDP1");
    Edt_DPXS = box("Edt_DPXS");
    CB_JDYZ = new QCheckBox(QStringLiteral("元件极性不允许反向"), TsStdLib);
    CB_JDYZ->setObjectName(QStringLiteral("CB_JDYZ"));
    // The box only displays a stored value. Ignoring the mouse and refusing focus keeps it from
    // being toggled while, unlike a disabled box, it is still drawn normally.
    CB_JDYZ->setAttribute(Qt::WA_TransparentForMouseEvents);
    CB_JDYZ->setFocusPolicy(Qt::NoFocus);
    auto *limits = new QGridLayout;
    int row = 0;
    // The labels are created without text; ApplyLanguageTexts finds them by these object names and
    // fills them in. Only the offset has a second box, for its Y part.
    for (auto [name, first, second] : {std::tuple{"LblDxDy", Edt_Dx, Edt_Dy},
                                       std::tuple{"LblStudyQty", Edt_StudyQty, (QLineEdit *)nullptr},
                                       std::tuple{"LblDP1", Edt_DP1, (QLineEdit *)nullptr},
                                       std::tuple{"LblDDP1", Edt_DDP1, (QLineEdit *)nullptr},
                                       std::tuple{"LblDPXS", Edt_DPXS, (QLineEdit *)nullptr}}) {
        auto *label = new QLabel(TsStdLib);
        label->setObjectName(QString::fromLatin1(name));
        limits->addWidget(label, row, 0);
        limits->addWidget(first, row, 1);
        if (second)
            limits->addWidget(second, row, 2);
        ++row;
    }
    limits->addWidget(CB_JDYZ, row, 0, 1, 3);
    // After the loop row is 5, so the check box sits in row 5 and the empty row 6 takes the spare
    // height, which keeps the boxes together at the top.
    limits->setRowStretch(row + 1, 1);
    auto *stdLib = new QHBoxLayout(TsStdLib);
    stdLib->addWidget(ImgD, 1);
    stdLib->addLayout(limits);
    // ShowWindowData does nothing while its page is hidden, so the page has to be filled when it
    // comes to the front.
    connect(PcPicture, &QTabWidget::currentChanged, this, [this] {
        if (PcPicture->currentWidget() == TsStdLib)
            ShowWindowData();
    });
    connect(m_windowModel, &DataSetModel::currentRowChanged, this, [this] { ShowWindowData(); });

    auto *navigatorRow = new QHBoxLayout;
    for (QToolButton *b : {NvgFirst, NvgPrior, NvgNext, NvgLast, NvgPost})
        navigatorRow->addWidget(b);
    navigatorRow->addWidget(LblPosition);
    navigatorRow->addStretch(1);
    auto *buttons = new QGridLayout;
    const QWidget *order[] = {BtnNcFind,        BtnNcGotoCurrent, CkbNcAutoMove, BtnNcAllStudy, BtnNcCancelStudy,
                              BtnNcAllPause,    BtnNcCancelPause, BtnNcdDelComp, BtnPurge,      BtnNcWholeMove};
    // Two lines of five: index 4 lands in row 0, column 4, and index 5 in row 1, column 0. The
    // bound has to match the length of the array above.
    for (int i = 0; i < 10; ++i)
        buttons->addWidget(const_cast<QWidget *>(order[i]), i / 5, i % 5);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(PanDock);
    layout->addLayout(navigatorRow);
    layout->addWidget(GrdM, 3);
    layout->addWidget(GrdD, 2);
    layout->addWidget(GrdFovFlag, 1);
    layout->addLayout(buttons);
    layout->addWidget(PcPicture, 2);
    ApplyLanguageTexts(Language());
    BindGrids();
}

// The global is cleared only if it still points here; a window created later has put itself there
// and must stay reachable.
TFrmNcData::~TFrmNcData()
{
    if (gFrmNcData == this)
        gFrmNcData = nullptr;
}

// Hides the columns whose field is not in the list and shows the others, comparing names without
// regard to case. It takes the column number to be the field number, and the cast relies on each
// grid having a DataSetModel. Without a data set the columns stay as they are.
void TFrmNcData::ShowColumns(QTableView *grid, const QStringList &fields)
{
    const TClientDataSet *data = nullptr;
    if (auto *model = static_cast<DataSetModel *>(grid->model()); model && model->DataSource())
        data = model->DataSource()->DataSet();
    if (!data)
        return;
    for (int i = 0; i < data->FieldCount(); ++i)
        grid->setColumnHidden(i, !fields.contains(data->Fields(i)->FieldName(), Qt::CaseInsensitive));
}

// Runs again after each model reset, since the fields, and with them the column numbers, may
// differ from those of the previous data set.
void TFrmNcData::ShowAllColumns()
{
    ShowColumns(GrdM, {QStringLiteral("SideName"), QStringLiteral("YJID"), QStringLiteral("LOC"),
                       QStringLiteral("JT0"), QStringLiteral("BlockID"), QStringLiteral("MarkID"),
                       QStringLiteral("Study"), QStringLiteral("Pause"), QStringLiteral("Mask")});
    ShowColumns(GrdD, {QStringLiteral("LOC"), QStringLiteral("IsBody"), QStringLiteral("InspectKind"),
                       QStringLiteral("NeedInspect"), QStringLiteral("Xmm"), QStringLiteral("Ymm"),
                       QStringLiteral("Jd"), QStringLiteral("Jx"), QStringLiteral("YJID"),
                       QStringLiteral("StandardId")});
    ShowColumns(GrdFovFlag,
                {QStringLiteral("Jt"), QStringLiteral("Xmm"), QStringLiteral("Ymm"), QStringLiteral("ManualSet")});
}

// Connects the three models to the shared bindings, then picks the columns and fills the display
// for the current row, so nothing waits for the first row change.
void TFrmNcData::BindGrids()
{
    const SideDataBindings &bindings = TheSideDataBindings();
    m_compModel->SetDataSource(bindings.NcCompM);
    m_windowModel->SetDataSource(bindings.NcCompD);
    m_positionModel->SetDataSource(bindings.JtData);
    ShowAllColumns();
    ShowComponentData();
}

// True when a program is open and both its component and window tables exist. With needComponents
// an empty component table is refused too, for actions that work on the current row or on all
// rows. Callers rely on a true result when they dereference Doc() without a further test.
bool TFrmNcData::CanEdit(bool needComponents) const
{
    TSideDataManage *doc = Doc();
    if (!doc || !doc->NcCompM || !doc->NcCompD)
        return false;
    return !needComponents || doc->NcCompM->HasRecords();
}

// May be called again at any time to switch the language; it replaces texts only and leaves data
// and selection alone.
void TFrmNcData::ApplyLanguageTexts(int language)
{
    setWindowTitle(TextOf("FrmNcData", language));
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{
             BtnNcFind, BtnNcGotoCurrent, BtnNcAllStudy, BtnNcCancelStudy, BtnNcAllPause, BtnNcCancelPause,
             BtnNcdDelComp, BtnPurge, BtnNcWholeMove, CkbNcAutoMove, CB_JDYZ})
        b->setText(TextOf(b->objectName().toLatin1().constData(), language));
    BtnNcWholeMove->setToolTip(TextOf("BtnNcWholeMoveHint", language));
    PcPicture->setTabText(PcPicture->indexOf(TsPanorama), TextOf("TsPanorama", language));
    PcPicture->setTabText(PcPicture->indexOf(TsStdLib), TextOf("TsStdLib", language));
    // The search also returns ImgD, which is a label on this page. It has no entry in the table,
    // and setting a text on it would discard its picture, so names without a text are skipped.
    for (QLabel *label : TsStdLib->findChildren<QLabel *>())
        if (const QString text = TextOf(label->objectName().toLatin1().constData(), language); !text.isEmpty())
            label->setText(text);
    for (QAction *action : {NDelPosition, NToPosition})
        action->setText(TextOf(action->objectName().toLatin1().constData(), language));
}

// Tells whether the user can be looking at this window: it floats on its own, or the main window
// has its data page in front. Without a main window the answer is yes, so the form also works
// alone.
bool TFrmNcData::DataPageShown() const
{
    if (!FrmMain)
        return true;
    const QDockWidget *dock = FrmMain->WorkDock(MainActions::WorkForm::NcData);
    return (dock && dock->isFloating()) || FrmMain->PcMain->currentWidget() == FrmMain->TsData;
}

// Refreshes the position text and the standard picture for the current component row. With the
// automatic move box checked it sends the camera there instead of loading the picture.
void TFrmNcData::ShowComponentData()
{
    if (m_rebuilding)
        return;
    TSideDataManage *doc = Doc();
    // Without an open component table the old values are wiped even if the page is hidden, so
    // nothing of a closed program remains on it.
    if (!doc || !doc->NcCompM || !doc->NcCompM->Active()) {
        LblPosition->clear();
        ImgM->clear();
        LblStandardName->clear();
        return;
    }
    // A hidden page costs no reading of pictures and, more importantly, does not move the axes
    // through the automatic move below.
    if (!DataPageShown())
        return;
    TdsNcCompM &comps = *doc->NcCompM;
    LblPosition->setText(NcDataRules::PositionText(comps.RecNo(), comps.RecordCount()));
    ImgM->clear();
    LblStandardName->clear();
    if (!comps.HasRecords())
        return;
    // This ends in RebuildFrames, whose walk over the components changes rows again; m_rebuilding
    // turns those calls away, so the move does not start itself anew.
    if (CkbNcAutoMove->isChecked()) {
        BtnNcGotoCurrentClick();
        return;
    }
    int standardId = 0;
    comps.GetStandardID(standardId);
    // A standard ID of 0 means that there is no standard to show. Locate also sets the row of the
    // shared standard table, and the name and picture read below come from that row, so it has to
    // succeed first.
    if (!gNcFollow.load() || gUI.linkWindowOpen.load() || standardId == 0 || !gdsStandardM ||
        !gdsStandardM->Locate(QStringLiteral("StandardID"), standardId))
        return;
    try {
        QString typeId, name, item;
        gdsStandardM->GetTypeNameItem(typeId, name, item);
        LblStandardName->setText(name);
        Bitmap24 picture;
        if (gdsStandardM->GetImage(picture) && !picture.IsEmpty())
            ImgM->setPixmap(QPixmap::fromImage(ToQImage(picture)));
    } catch (const std::exception &) {
        // A standard picture that cannot be read leaves the page empty.
    }
    ShowWindowData();
}

// Called before the new values are read, so a window without a standard image shows empty boxes
// and not those of the window before.
void TFrmNcData::ClearWindowBoxes()
{
    ImgD->clear();
    for (QLineEdit *edit : {Edt_Dx, Edt_Dy, Edt_StudyQty, Edt_DP1, Edt_DDP1, Edt_DPXS})
        edit->clear();
    CB_JDYZ->setChecked(false);
}

// Fills the standard image page for the current window row. A hidden page is left untouched and is
// filled when its tab is chosen; on a visible one the boxes are cleared first and stay empty if
// any later condition fails.
void TFrmNcData::ShowWindowData()
{
    TSideDataManage *doc = Doc();
    if (!doc || !doc->NcCompD || !DataPageShown() || PcPicture->currentWidget() != TsStdLib)
        return;
    ClearWindowBoxes();
    TdsNcCompD &windows = *doc->NcCompD;
    if (!windows.Active() || !windows.HasRecords() || CkbNcAutoMove->isChecked() || !gNcFollow.load() ||
        gUI.linkWindowOpen.load())
        return;
    bool jx = false, need = false, body = false;
    QString kind, loc;
    int imgId = 0;
    windows.GetWindowFlags(jx, need, body, kind, loc, imgId);
    // Only gdsStandardD is positioned by the image ID; the image table is then expected to hold
    // the matching record, which is why it is checked for records after the Locate and not before.
    if (imgId == 0 || !gdsStandardD || !gdsStandardImg || !gdsStandardD->Locate(QStringLiteral("ImgID"), imgId) ||
        !gdsStandardImg->HasRecords())
        return;
    try {
        TdsStandardImg &image = *gdsStandardImg;
        int width1 = 0, height1 = 0;
        image.GetWidth1Height1(width1, height1);
        ImgD->resize(width1, height1);
        double dx = 0, dy = 0, jd = 0;
        image.GetDxDyJd(dx, dy, jd);
        Edt_Dx->setText(ProgramFileActions::NcNumber(dx));
        Edt_Dy->setText(ProgramFileActions::NcNumber(dy));
        int icLength = 0;
        QString jxText, jdyz;
        image.GetIcInspectParams(icLength, jxText, jdyz);
        CB_JDYZ->setChecked(jdyz == QStringLiteral("Y"));
        int studyQty = 0;
        QString ngType;
        image.GetStudyQtyNgType(studyQty, ngType);
        Edt_StudyQty->setText(QString::number(studyQty));
        QString name, isBody, imageKind, isPublic, needInspect;
        image.GetImgInfo(name, isBody, imageKind, isPublic, needInspect);
        double tyFz = 0, dp = 0, ddp = 0, dpxs = 0;
        int shortFx = 0, shortFz = 0;
        // The accessors hand out their values in groups; of this one only shortFz is used, as an
        // input to the limit below.
        image.GetTyFzShortFxFz(tyFz, shortFx, shortFz);
        image.GetDpDdpDpxs(dp, ddp, dpxs);
        // The coefficient as stored: the accessor reads 0 as 1, the boxes tell 0 apart.
        dpxs = image.GetFieldValue(QStringLiteral("DPXS")).toDouble();
        // The limit is passed as a function of the coefficient, so LimitBoxesFor decides from the
        // stored value, 0 included, which coefficients to ask it for, while the other inputs stay
        // fixed to this image.
        const NcDataRules::LimitBoxes boxes = NcDataRules::LimitBoxesFor(dpxs, [&](double coefficient) {
            return gPublicFunc.GetInspectLimit(imageKind, studyQty, shortFz, coefficient, ddp, dp);
        });
        Edt_DP1->setText(boxes.DP1);
        Edt_DDP1->setText(boxes.DDP1);
        Edt_DPXS->setText(boxes.DPXS);
        Bitmap24 picture;
        image.GetCachedImage(picture);
        if (!picture.IsEmpty())
            ImgD->setPixmap(QPixmap::fromImage(ToQImage(picture)));
    } catch (const std::exception &) {
        // Picture and conversion errors leave the boxes as far as they got.
    }
}

// Errors must not leave this method: the destructor of the whole offset guard calls it, and an
// exception escaping from a destructor ends the program. The rollback restores the former value of
// m_rebuilding, so a nested call does not lift the block too early.
void TFrmNcData::RebuildFrames()
{
    // Building the frames keeps the component row; the grid hears of the walk once it ends, which
    // is no move of the user's.
    QScopedValueRollback<bool> rebuilding(m_rebuilding, true);
    try {
        gPublicFunc.ShowCompFramesInView(false);
    } catch (const std::exception &) {
        // The frames are drawn again at the next move.
    }
}

// Takes the picture first, then draws the frames over the new view. A component ID of 0 or below
// leaves the focus of the frames alone.
void TFrmNcData::FetchAndFrame(int focusComponent)
{
    CameraMotion::GrabToFovView(kTriggerIntervalMs, 1);
    RebuildFrames();
    if (focusComponent > 0)
        TheStandardHelperHost().FocusFramesOfComps({focusComponent});
}

// Moves the camera to the current component, waits, and fetches a new picture with frames. It
// serves the button and, with automatic move on, every row change. A component on another side
// than the one loaded is ignored.
void TFrmNcData::BtnNcGotoCurrentClick()
{
    if (!CanEdit(true) || !gMotion)
        return;
    TSideDataManage &doc = *Doc();
    TdsNcCompM &comps = *doc.NcCompM;
    QString side;
    comps.GetSideName(side);
    if (side != doc.SideName)
        return;
    int markId = -1, jt0 = 0, yjid = 0;
    comps.GetMarkID(markId);
    comps.GetJt0(jt0);
    comps.GetYJID(yjid);
    double compX = 0, compY = 0, windowX = 0, windowY = 0;
    comps.GetXmmYmm(compX, compY);
    // Without a window record both window coordinates stay 0 and the position is worked out with
    // those.
    if (doc.NcCompD && doc.NcCompD->HasRecords())
        doc.NcCompD->GetXmmYmm(windowX, windowY);
    double x = 0, y = 0;
    NcDataRules::GotoPosition(jt0, compX, compY, windowX, windowY, x, y);
    // Stored positions are board coordinates. A valid mark converts them to machine coordinates;
    // without one they are used unchanged, so board position 12.5, 30 is also the machine target.
    double mx = x, my = y;
    if (doc.IsMarkValid(markId))
        doc.Marks[static_cast<size_t>(markId)].Transform.BoardToMachine(x, y, mx, my);
    // The wait matters: the picture taken next has to show the target and not a point on the way.
    gMotion->MoveToAndWait(2, mx, my);
    FetchAndFrame(yjid);
}

// Shifts the stored data of the component's side so that the body window of the current component
// comes to lie at the camera centre. The user first brings the camera to where that component
// really is; the distance between that point and the stored body position is the offset.
void TFrmNcData::BtnNcWholeMoveClick()
{
    // The mark check stands last so that it runs only when the other conditions hold.
    if (gTestRunning.load() || !CanEdit(true) || !gMotion || !gPublicFunc.EnsureMarkCorrected())
        return;
    TSideDataManage &doc = *Doc();
    TdsNcCompM &comps = *doc.NcCompM;
    QString side;
    int markId = -1, yjid = 0, batch = 0;
    comps.GetSideName(side);
    comps.GetMarkID(markId);
    comps.GetYJID(yjid);
    comps.GetJt90(batch);
    if (!gPublicFunc.ShowDialog(FormatMessage(Msg("S2022"), {side}), kDialogYesNo))
        return;
    double px = 0, py = 0;
    gMotion->GetXY(2, px, py);
    // A component without a mark of its own takes one that contains the camera position, so that
    // the conversion below still has a transform to work with if there is one.
    if (markId < 0)
        markId = doc.FindMarkContaining(-1, px, py, 0.1, 0.1);
    // The axes report machine coordinates while the windows are stored in board coordinates; both
    // have to be in the same system before they are subtracted.
    if (doc.IsMarkValid(markId)) {
        double bx = px, by = py;
        doc.Marks[static_cast<size_t>(markId)].Transform.MachineToBoard(px, py, bx, by);
        px = bx;
        py = by;
    }
    double bodyX = 0, bodyY = 0;
    // Without a body window there is no reference point. Leaving here, before the guard is built,
    // means that neither frames nor data have been touched.
    if (!NcDataRules::BodyWindowPosition(*doc.NcCompD, yjid, bodyX, bodyY))
        return;
    IStandardHelperHost &host = TheStandardHelperHost();
    // Links, cursor and frames come back on every way out.
    struct Bulk
    {
        TFrmNcData &form;
        IStandardHelperHost &host;
        Bulk(TFrmNcData &f, IStandardHelperHost &h) : form(f), host(h)
        {
            // The links are cut before the rows are changed, so the grids do not follow each step
            // of the walk.
            if (gFormPublicFunc)
                gFormPublicFunc->SetNcDataLinksActive(false);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            host.FreeFrames();
        }
        // Runs in a fixed order: frames and overview are drawn from the shifted data while the
        // links are still off, then the grids are connected again, and the cursor comes back last.
        // Drawing errors are caught because nothing may be thrown from here.
        ~Bulk()
        {
            form.RebuildFrames();
            try {
                host.DrawMiniature();
            } catch (const std::exception &) {
                // The overview is drawn again at the next change.
            }
            if (gFormPublicFunc)
                gFormPublicFunc->SetNcDataLinksActive(true);
            QApplication::restoreOverrideCursor();
        }
    } bulk{*this, host};
    // Unchecking calls CkbNcAutoMoveClick at once. It has to happen before the offset is applied,
    // or row changes during the walk could move the axes.
    CkbNcAutoMove->setChecked(false);
    // The offset is camera centre minus stored body position: with the centre at 50.0, 30.0 and
    // the body at 48.5, 30.4, it is 1.5 in X and -0.4 in Y.
    NcDataRules::WholeOffset(doc, side, batch, px - bodyX, py - bodyY);
}
void TFrmNcData::BtnNcFindClick()
{
    if (!CanEdit(false))
        return;
    TFrmNcFind find(this);
    // Opens 100 pixels to the right of the camera view's width, so for a view 800 wide at x = 900;
    // without that view at x = 100.
    find.move((gFrmAoiFov ? gFrmAoiFov->width() : 0) + 100, 300);
    if (find.exec() == QDialog::Accepted)
        FindComponent(find.EdNcBz->text(), find.Exact());
}

// CanEdit comes first because Doc() may be null; the short circuit keeps it from being
// dereferenced then. False means either that nothing can be searched or that nothing was found.
bool TFrmNcData::FindComponent(const QString &text, bool exact)
{
    return CanEdit(false) && NcDataRules::FindComponent(*Doc()->NcCompM, text, exact);
}

// Serves four buttons: study chooses between the Study and Pause flags, and on between setting and
// clearing. The box is unchecked before the question, so it stays unchecked even when the user
// answers no.
void TFrmNcData::SetAllFlag(bool study, bool on)
{
    if (gTestRunning.load() || !CanEdit(true))
        return;
    CkbNcAutoMove->setChecked(false);
    const char *id = study ? (on ? "S2023" : "S2024") : (on ? "S2025" : "S2026");
    if (!gPublicFunc.ShowDialog(Msg(id), kDialogYesNo))
        return;
    TSideDataManage &doc = *Doc();
    // Declared before the guard below and therefore destroyed after it, so the hourglass also
    // covers the time the grids take to refresh.
    Hourglass hourglass;
    // Controls and scroll handlers of both tables off while every row is written, back on every way out.
    struct Detached
    {
        TSideDataManage &doc;
        // These initialisers run before the constructor body, so they record the scroll state as
        // it was before being switched off. They read through doc, which therefore has to stay
        // declared above them.
        bool compScroll = doc.NcCompM->AfterScrollEnabled();
        bool windowScroll = doc.NcCompD->AfterScrollEnabled();
        Detached(TSideDataManage &d) : doc(d)
        {
            doc.NcCompM->EnableAfterScroll(false);
            doc.NcCompD->EnableAfterScroll(false);
            doc.NcCompM->EnableControls(false);
            doc.NcCompD->EnableControls(false);
        }
        // The controls are switched on again, and only then do the scroll handlers return to their
        // recorded state, so handlers that were already off before remain off.
        ~Detached()
        {
            doc.NcCompD->EnableControls(true);
            doc.NcCompM->EnableControls(true);
            doc.NcCompD->EnableAfterScroll(windowScroll);
            doc.NcCompM->EnableAfterScroll(compScroll);
        }
    } detached{doc};
    NcDataRules::SetAllFlags(*doc.NcCompM, study ? NcDataRules::NcFlag::Study : NcDataRules::NcFlag::Pause, on);
}

void TFrmNcData::BtnNcdDelCompClick()
{
    if (!CanEdit(true) || !gPublicFunc.ShowDialog(Msg("S1968"), kDialogYesNo))
        return;
    // Must come before the guard: unchecking turns the follow flag on through CkbNcAutoMoveClick,
    // which would undo the guard if done after it.
    CkbNcAutoMove->setChecked(false);
    FollowOff followOff;
    NcDataRules::DeleteCurrentComponent(*Doc());
    // The follow flag is still off here, so this updates the position text and removes the deleted
    // component's picture without loading a standard picture or moving the camera.
    ShowComponentData();
    RebuildFrames();
}

void TFrmNcData::BtnPurgeClick()
{
    if (!CanEdit(false) || !gPublicFunc.ShowDialog(Msg("S1968"), kDialogYesNo))
        return;
    CkbNcAutoMove->setChecked(false);
    FollowOff followOff;
    // The window grid is detached while the windows are walked.
    m_windowModel->SetDataSource(nullptr);
    struct Reattach
    {
        // The source is looked up again when the guard ends, not remembered from before, so the
        // grid gets the binding valid at that time, also after an exception.
        DataSetModel *model;
        ~Reattach() { model->SetDataSource(TheSideDataBindings().NcCompD); }
    } reattach{m_windowModel};
    // Runs with the window grid detached and the follow flag off; the display and the frames are
    // brought up to date only after the data is final.
    NcDataRules::Purge(*Doc());
    ShowComponentData();
    RebuildFrames();
}

// Keeps the follow flag opposite to the box. The call afterwards takes effect at once: checking
// drives the camera to the current component, unchecking brings its standard picture back.
void TFrmNcData::CkbNcAutoMoveClick()
{
    gNcFollow = !CkbNcAutoMove->isChecked();
    ShowComponentData();
}

// Sorts the components by the clicked column. The header reports the model's column number, which
// hidden columns do not shift, so it can be used directly as the field number, as in ShowColumns.
void TFrmNcData::GrdMTitleClick(int column)
{
    if (gTestRunning.load() || !CanEdit(false))
        return;
    TClientDataSet &data = Doc()->NcCompM->DataSet();
    if (column < 0 || column >= data.FieldCount())
        return;
    Doc()->NcCompM->SetIndexFieldNames(NcDataRules::SortIndex(data.Fields(column)->FieldName()));
}

// Refused during a test run. It removes the current record of the camera position table, without
// asking first.
void TFrmNcData::DeleteCameraPositionClick()
{
    TSideDataManage *doc = Doc();
    if (gTestRunning.load() || !doc || !doc->MarkJT0)
        return;
    NcDataRules::DeleteCameraPosition(*doc->MarkJT0);
}

// Drives the camera to the stored position, takes a picture and outlines the field in the
// overview. The coordinates go to the axes as stored, without the mark conversion that a component
// position gets.
void TFrmNcData::MoveToCameraPositionClick()
{
    TSideDataManage *doc = Doc();
    if (!doc || !doc->MarkJT0 || !doc->MarkJT0->HasRecords() || !gMotion)
        return;
    double x = 0, y = 0;
    // If the position cannot be read, the axes stay where they are and are not sent to 0, 0.
    if (!doc->MarkJT0->GetXmmYmm(x, y))
        return;
    gMotion->MoveToAndWait(2, x, y);
    CameraMotion::GrabToFovView(kTriggerIntervalMs, 1);
    // The overview window is optional; the move and the picture do not depend on it.
    if (gFrmMiniature)
        gFrmMiniature->ShowFieldOutline(x, y);
    RebuildFrames();
}
