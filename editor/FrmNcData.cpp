#include "editor/FrmNcData.h"

#include "editor/NcDataRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/RunState.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFrmNcData *gFrmNcData = nullptr;

namespace {

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

TSideDataManage *Doc()
{
    return gProgramOpen.load() ? gSideDataManage : nullptr;
}

// The follow flag off while a bulk operation runs, on again on every way out.
struct FollowOff
{
    FollowOff() { gNcFollow = false; }
    ~FollowOff() { gNcFollow = true; }
};

// The hourglass while a bulk operation runs.
struct Hourglass
{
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

void TFrmNcFind::BtnFindClick()
{
    if (!EdNcBz->text().trimmed().isEmpty())
        accept();
}

bool TFrmNcFind::Exact() const
{
    return CbMatch->currentIndex() == 0;
}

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
        connect(view, &QTableView::clicked, model,
                [model](const QModelIndex &index) { model->SetCurrentRow(index.row()); });
        connect(model, &DataSetModel::currentRowChanged, view, [view, model](int row) {
            if (row >= 0)
                view->selectRow(row);
        });
    }
    connect(m_compModel, &DataSetModel::currentRowChanged, this, [this] { ShowComponentData(); });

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
    // The stage moves of "go to" and of the whole offset are not bound in this window yet.
    BtnNcGotoCurrent->setEnabled(false);
    BtnNcWholeMove->setEnabled(false);
    CkbNcAutoMove->setEnabled(false);
    connect(BtnNcFind, &QPushButton::clicked, this, &TFrmNcData::BtnNcFindClick);
    connect(BtnNcAllStudy, &QPushButton::clicked, this, [this] { SetAllFlag(true, true); });
    connect(BtnNcCancelStudy, &QPushButton::clicked, this, [this] { SetAllFlag(true, false); });
    connect(BtnNcAllPause, &QPushButton::clicked, this, [this] { SetAllFlag(false, true); });
    connect(BtnNcCancelPause, &QPushButton::clicked, this, [this] { SetAllFlag(false, false); });
    connect(BtnNcdDelComp, &QPushButton::clicked, this, &TFrmNcData::BtnNcdDelCompClick);
    connect(BtnPurge, &QPushButton::clicked, this, &TFrmNcData::BtnPurgeClick);
    connect(CkbNcAutoMove, &QCheckBox::clicked, this, &TFrmNcData::CkbNcAutoMoveClick);

    PopFovFlag = new QMenu(this);
    PopFovFlag->setObjectName(QStringLiteral("PopFovFlag"));
    connect(PopFovFlag->addAction(QStringLiteral("删除")), &QAction::triggered, this,
            &TFrmNcData::DeleteCameraPositionClick);
    GrdFovFlag->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GrdFovFlag, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopFovFlag->popup(GrdFovFlag->viewport()->mapToGlobal(at)); });

    auto *navigatorRow = new QHBoxLayout;
    for (QToolButton *b : {NvgFirst, NvgPrior, NvgNext, NvgLast, NvgPost})
        navigatorRow->addWidget(b);
    navigatorRow->addWidget(LblPosition);
    navigatorRow->addStretch(1);
    auto *buttons = new QGridLayout;
    const QWidget *order[] = {BtnNcFind,        BtnNcGotoCurrent, CkbNcAutoMove, BtnNcAllStudy, BtnNcCancelStudy,
                              BtnNcAllPause,    BtnNcCancelPause, BtnNcdDelComp, BtnPurge,      BtnNcWholeMove};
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
    BindGrids();
}

TFrmNcData::~TFrmNcData()
{
    if (gFrmNcData == this)
        gFrmNcData = nullptr;
}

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

void TFrmNcData::BindGrids()
{
    const SideDataBindings &bindings = TheSideDataBindings();
    m_compModel->SetDataSource(bindings.NcCompM);
    m_windowModel->SetDataSource(bindings.NcCompD);
    m_positionModel->SetDataSource(bindings.JtData);
    ShowColumns(GrdM, {QStringLiteral("SideName"), QStringLiteral("YJID"), QStringLiteral("LOC"),
                       QStringLiteral("JT0"), QStringLiteral("BlockID"), QStringLiteral("MarkID"),
                       QStringLiteral("Study"), QStringLiteral("Pause")});
    ShowColumns(GrdD, {QStringLiteral("LOC"), QStringLiteral("IsBody"), QStringLiteral("InspectKind"),
                       QStringLiteral("NeedInspect"), QStringLiteral("Xmm"), QStringLiteral("Ymm"),
                       QStringLiteral("Jd"), QStringLiteral("Jx"), QStringLiteral("YJID"),
                       QStringLiteral("StandardId")});
    ShowColumns(GrdFovFlag,
                {QStringLiteral("Jt"), QStringLiteral("Xmm"), QStringLiteral("Ymm"), QStringLiteral("ManualSet")});
    ShowComponentData();
}

bool TFrmNcData::CanEdit(bool needComponents) const
{
    TSideDataManage *doc = Doc();
    if (!doc || !doc->NcCompM || !doc->NcCompD)
        return false;
    return !needComponents || doc->NcCompM->HasRecords();
}

void TFrmNcData::ShowComponentData()
{
    TSideDataManage *doc = Doc();
    if (!doc || !doc->NcCompM || !doc->NcCompM->Active()) {
        LblPosition->clear();
        return;
    }
    LblPosition->setText(NcDataRules::PositionText(doc->NcCompM->RecNo(), doc->NcCompM->RecordCount()));
}

void TFrmNcData::BtnNcFindClick()
{
    if (!CanEdit(false))
        return;
    TFrmNcFind find(this);
    find.move(300, 300);
    if (find.exec() == QDialog::Accepted)
        FindComponent(find.EdNcBz->text(), find.Exact());
}

bool TFrmNcData::FindComponent(const QString &text, bool exact)
{
    return CanEdit(false) && NcDataRules::FindComponent(*Doc()->NcCompM, text, exact);
}

void TFrmNcData::SetAllFlag(bool study, bool on)
{
    if (gTestRunning.load() || !CanEdit(true))
        return;
    CkbNcAutoMove->setChecked(false);
    const char *id = study ? (on ? "S2023" : "S2024") : (on ? "S2025" : "S2026");
    if (!gPublicFunc.ShowDialog(Msg(id), kDialogYesNo))
        return;
    TSideDataManage &doc = *Doc();
    Hourglass hourglass;
    // Controls and scroll handlers of both tables off while every row is written, back on every way out.
    struct Detached
    {
        TSideDataManage &doc;
        bool compScroll = doc.NcCompM->AfterScrollEnabled();
        bool windowScroll = doc.NcCompD->AfterScrollEnabled();
        Detached(TSideDataManage &d) : doc(d)
        {
            doc.NcCompM->EnableAfterScroll(false);
            doc.NcCompD->EnableAfterScroll(false);
            doc.NcCompM->EnableControls(false);
            doc.NcCompD->EnableControls(false);
        }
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
    CkbNcAutoMove->setChecked(false);
    FollowOff followOff;
    NcDataRules::DeleteCurrentComponent(*Doc());
    ShowComponentData();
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
        DataSetModel *model;
        ~Reattach() { model->SetDataSource(TheSideDataBindings().NcCompD); }
    } reattach{m_windowModel};
    NcDataRules::Purge(*Doc());
    ShowComponentData();
}

void TFrmNcData::CkbNcAutoMoveClick()
{
    gNcFollow = !CkbNcAutoMove->isChecked();
    ShowComponentData();
}

void TFrmNcData::GrdMTitleClick(int column)
{
    if (gTestRunning.load() || !CanEdit(false))
        return;
    TClientDataSet &data = Doc()->NcCompM->DataSet();
    if (column < 0 || column >= data.FieldCount())
        return;
    Doc()->NcCompM->SetIndexFieldNames(NcDataRules::SortIndex(data.Fields(column)->FieldName()));
}

void TFrmNcData::DeleteCameraPositionClick()
{
    TSideDataManage *doc = Doc();
    if (gTestRunning.load() || !doc || !doc->MarkJT0)
        return;
    NcDataRules::DeleteCameraPosition(*doc->MarkJT0);
}
