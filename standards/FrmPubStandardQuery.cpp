/*
 * Shows the public standards of a customer and board kind with their windows, part numbers and
 * picture, and lets the user search, delete, import, export or pick one. Refresh and search load
 * packets from the Store into client datasets. The type tree moves CdsH, which filters CdsM
 * through a master link, and CdsM is in turn master of the detail lists. During a reload
 * AttachHandlers switches the scroll and tree handlers off, and the loading code then calls them
 * itself. PickPublicStandard runs the window as a picker, OpenPublicStandardManager as a manager.
 */
#include "standards/FrmPubStandardQuery.h"

#include "editor/CadLinkBz.h"
#include "foundation/PublicFunc.h"
#include "foundation/PublicHqm.h"
#include "foundation/WidgetTypeTree.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Paths.h"
#include "machine/RunState.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "standards/FrmCustomerInfoQuery.h"
#include "standards/PubStandardQuery.h"
#include "standards/PublicLibraryExchange.h"
#include "standards/PublicLibraryStore.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

using PublicLibraryStore::Store;

// The order matters: a caption's index becomes its button id and is the number passed to
// gPublicHqm.PcbKindName.
const char *const kPcbKindCaptions[] = {"PCBA", "红胶板", "色环电阻", "锡膏印刷", "波峰焊"};

// Grid columns: field and title.
const char *const kTitles[][2] = {
    {"Item", "料号"},           {"CompName", "标准名称"},  {"HowUm", "分辨率"},
    {"CreateTime", "创建日期"}, {"CompDName", "子件名称"}, {"StandardOrLink", "类别"},
    {"NewItem", "料号列表"},
};

// The dataset's columns under the window's titles.
class TitledModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // The dataset model supplies the field name as header text, which is looked up here without
    // regard to case: both HowUm and HOWUM give 分辨率. A field without an entry keeps its own name
    // as title.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const QVariant name = QIdentityProxyModel::headerData(section, orientation, role);
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            for (const auto &title : kTitles)
                if (name.toString().compare(QLatin1String(title[0]), Qt::CaseInsensitive) == 0)
                    return QString::fromUtf8(title[1]);
        }
        return name;
    }
};

QTableView *NewGrid(QWidget *parent, const char *name, DataSetModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The proxy belongs to the grid, while the source model belongs to the window. An identity
    // proxy keeps row and column numbers, so a grid row can be used directly on the source model.
    auto *proxy = new TitledModel(grid);
    proxy->setSourceModel(model);
    grid->setModel(proxy);
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would stay on the old one.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [model](const QModelIndex &current) {
                         // Skips a row the dataset already stands on, so a move that began in the
                         // dataset does not scroll it a second time.
                         if (current.isValid() && current.row() != model->CurrentRow())
                             model->SetCurrentRow(current.row());
                     });
    return grid;
}

QPushButton *NewButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// A closed or empty dataset and an unknown field all give an empty string, so callers need no
// checks of their own.
QString FieldText(TClientDataSet &data, const char *field)
{
    const TField *f = data.Active() && !data.IsEmpty() ? data.FindField(QString::fromLatin1(field)) : nullptr;
    return f ? f->AsString() : QString();
}

bool HasRows(const TClientDataSet &data)
{
    return data.Active() && !data.IsEmpty();
}

} // namespace

TFrmPubStandardQuery::TFrmPubStandardQuery(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmPubStandardQuery"));
    setWindowTitle(QStringLiteral("公用标准管理"));
    // Closing frees the window. PickPublicStandard turns this off because it reads the window
    // after the modal call.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 680);

    auto *layout = new QVBoxLayout(this);
    PanTool = new QFrame(this);
    PanTool->setObjectName(QStringLiteral("PanTool"));
    auto *tools = new QGridLayout(PanTool);
    tools->addWidget(new QLabel(QStringLiteral("客户:"), PanTool), 0, 0);
    EdCustomerNo = new QLineEdit(PanTool);
    EdCustomerNo->setObjectName(QStringLiteral("EdCustomerNo"));
    // QLineEdit has no double-click signal, so eventFilter catches the event.
    EdCustomerNo->installEventFilter(this);
    tools->addWidget(EdCustomerNo, 0, 1);
    LblCustomerName = new QLabel(PanTool);
    LblCustomerName->setObjectName(QStringLiteral("LblCustomerName"));
    tools->addWidget(LblCustomerName, 0, 2);
    RdgPcbKind = new QGroupBox(QStringLiteral("基板类型"), PanTool);
    RdgPcbKind->setObjectName(QStringLiteral("RdgPcbKind"));
    m_pcbKinds = new QButtonGroup(RdgPcbKind);
    auto *kinds = new QHBoxLayout(RdgPcbKind);
    for (int i = 0; i < 5; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(kPcbKindCaptions[i]), RdgPcbKind);
        // Ids 0 to 4 follow the caption order, which lets PcbKindIndex return checkedId directly.
        m_pcbKinds->addButton(radio, i);
        kinds->addWidget(radio);
    }
    // With nothing checked, checkedId would be -1, so a kind is selected from the start.
    m_pcbKinds->button(0)->setChecked(true);
    tools->addWidget(RdgPcbKind, 0, 3, 2, 1);
    BtnRefresh = NewButton(PanTool, "BtnRefresh", "刷新");
    tools->addWidget(BtnRefresh, 0, 4);
    tools->addWidget(new QLabel(QStringLiteral("料号:"), PanTool), 1, 0);
    EdtItem = new QLineEdit(PanTool);
    EdtItem->setObjectName(QStringLiteral("EdtItem"));
    tools->addWidget(EdtItem, 1, 1);
    EdtStdName = new QLineEdit(PanTool);
    EdtStdName->setObjectName(QStringLiteral("EdtStdName"));
    EdtStdName->setPlaceholderText(QStringLiteral("标准名称:"));
    tools->addWidget(EdtStdName, 1, 2);
    BitBtn1 = NewButton(PanTool, "BitBtn1", "查找");
    tools->addWidget(BitBtn1, 1, 4);
    auto *actions = new QHBoxLayout;
    BtnDele = NewButton(PanTool, "BtnDele", "删除");
    SBImportToProg = NewButton(PanTool, "SBImportToProg", "导入到程序标准");
    BtnLink = NewButton(PanTool, "BtnLink", "链接(&L)");
    // Linking makes sense when the window serves as a picker, so PickPublicStandard shows this
    // button.
    BtnLink->hide();
    BtnClose = NewButton(PanTool, "BtnClose", "关闭");
    BtnExport = NewButton(PanTool, "BtnExport", "导出");
    BtnImport = NewButton(PanTool, "BtnImport", "导入");
    PbM = new QProgressBar(PanTool);
    PbM->setObjectName(QStringLiteral("PbM"));
    PbM->setRange(0, 1);
    PbM->setValue(0);
    LblQty = new QLabel(PubStandardQuery::QuantityText(0), PanTool);
    LblQty->setObjectName(QStringLiteral("LblQty"));
    actions->addWidget(LblQty);
    actions->addWidget(PbM, 1);
    for (QPushButton *button : {BtnExport, BtnImport, BtnDele, SBImportToProg, BtnLink, BtnClose})
        actions->addWidget(button);
    tools->addLayout(actions, 2, 0, 1, 5);
    layout->addWidget(PanTool);

    // The message panel floats over the lists, outside the layout.
    PanTop = new QFrame(this);
    PanTop->setObjectName(QStringLiteral("PanTop"));
    PanTop->setFrameShape(QFrame::Panel);
    PanTop->setFrameShadow(QFrame::Raised);
    // Without its own background the panel would let the lists beneath show through.
    PanTop->setAutoFillBackground(true);
    PanTop->resize(480, 300);
    auto *message = new QVBoxLayout(PanTop);
    auto *title = new QHBoxLayout;
    LblMessage = new QLabel(QStringLiteral(" Message"), PanTop);
    LblMessage->setObjectName(QStringLiteral("LblMessage"));
    SpeedButton1 = new QToolButton(PanTop);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("X"));
    title->addWidget(LblMessage, 1);
    title->addWidget(SpeedButton1);
    message->addLayout(title);
    Memo1 = new QPlainTextEdit(PanTop);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    message->addWidget(Memo1, 1);

    auto *split = new QSplitter(Qt::Horizontal, this);
    TvM = new QTreeWidget(split);
    TvM->setObjectName(QStringLiteral("TvM"));
    TvM->setHeaderHidden(true);
    m_modelM = new DataSetModel(&DsM, this);
    m_modelD = new DataSetModel(&DsD, this);
    m_modelItem = new DataSetModel(&DsItemList, this);
    GrdM = NewGrid(split, "GrdM", m_modelM);
    auto *right = new QSplitter(Qt::Vertical, split);
    auto *scroll = new QScrollArea(right);
    // Created without a parent because setWidget hands it to the scroll area, which then owns it.
    ImgM = new QLabel;
    ImgM->setObjectName(QStringLiteral("ImgM"));
    scroll->setWidget(ImgM);
    GrdD = NewGrid(right, "GrdD", m_modelD);
    GrdItem = NewGrid(right, "GrdItem", m_modelItem);
    // With this policy Qt builds the grid's context menu from the actions added to it below.
    GrdItem->setContextMenuPolicy(Qt::ActionsContextMenu);
    N1 = new QAction(QStringLiteral("增加料号"), GrdItem);
    N1->setObjectName(QStringLiteral("N1"));
    N2 = new QAction(QStringLiteral("删除料号"), GrdItem);
    N2->setObjectName(QStringLiteral("N2"));
    GrdItem->addAction(N1);
    GrdItem->addAction(N2);
    layout->addWidget(split, 1);

    // The detail lists follow the current standard.
    CdsD.SetMasterSource(&DsM);
    // The link matches on Item alone. The indexes set in LoadWindows and LoadPartNumbers begin
    // with the same field.
    CdsD.SetMasterFields(QStringLiteral("Item"));
    CdsItemList.SetMasterSource(&DsM);
    CdsItemList.SetMasterFields(QStringLiteral("Item"));
    CdsDImg.SetMasterSource(&DsM);
    CdsDImg.SetMasterFields(QStringLiteral("Item"));

    connect(BtnRefresh, &QPushButton::clicked, this, [this] { BtnRefreshClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BtnDele, &QPushButton::clicked, this, [this] { BtnDeleClick(); });
    connect(SBImportToProg, &QPushButton::clicked, this, [this] { SBImportToProgClick(); });
    connect(BtnLink, &QPushButton::clicked, this, [this] { BtnLinkClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
    connect(BtnExport, &QPushButton::clicked, this, [this] { BtnExportClick(); });
    connect(BtnImport, &QPushButton::clicked, this, [this] { BtnImportClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    // The connection stays for the window's life and m_treeHandlerOn decides whether it acts, so
    // code can rebuild the tree or move its selection without reloading lists.
    connect(TvM, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_treeHandlerOn)
            TvMChange();
    });
    // Last, because it uses the widgets made above and attaches the handlers.
    FormCreate();
}

TFrmPubStandardQuery::~TFrmPubStandardQuery()
{
    // The dataset members are destroyed before the base class deletes the child widgets. The grids
    // let go of their models here, while the datasets still exist.
    for (QTableView *grid : {GrdM, GrdD, GrdItem})
        grid->setModel(nullptr);
    // The links are cut while the data sources they point to are still alive, so the order in
    // which the members are destroyed does not matter to them.
    CdsD.SetMasterSource(nullptr);
    CdsItemList.SetMasterSource(nullptr);
    CdsDImg.SetMasterSource(nullptr);
    CdsM.SetMasterSource(nullptr);
}

void TFrmPubStandardQuery::FormCreate()
{
    PanTop->raise();
    PanTop->hide();
    ImgM->move(0, 0);
    EdCustomerNo->clear();
    LblCustomerName->clear();
    AttachHandlers(true);
}

void TFrmPubStandardQuery::FormShow()
{
    TBaseForm::FormShow();
    // Loads the lists with whatever customer and kind the controls hold, so callers set those
    // before exec.
    BtnRefreshClick();
}

void TFrmPubStandardQuery::FormResize()
{
    // The window's layout already spans the panel over the window's width; a fixed width here would
    // keep the window from getting narrower again.
    const QMargins margins = layout()->contentsMargins();
    // The layout's margins are taken off on both sides: a window 1000 wide with margins of 9
    // leaves 982. The height stays as it is.
    PanTool->resize(width() - margins.left() - margins.right(), PanTool->height());
}

void TFrmPubStandardQuery::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    FormResize();
}

bool TFrmPubStandardQuery::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdCustomerNo && event->type() == QEvent::MouseButtonDblClick) {
        EdCustomerNoDblClick();
        // The event is consumed, so the line edit does not also select the word under the cursor.
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

int TFrmPubStandardQuery::PcbKindIndex() const
{
    return m_pcbKinds->checkedId();
}

void TFrmPubStandardQuery::SetPcbKindIndex(int index)
{
    // An index without a button, anything outside 0 to 4, leaves the current choice unchanged.
    if (QAbstractButton *button = m_pcbKinds->button(index))
        button->setChecked(true);
}

QString TFrmPubStandardQuery::PcbKindText() const
{
    return gPublicHqm.PcbKindName(PcbKindIndex());
}

// Switches both handlers together. They are off during a load because the dataset and the tree
// move while they are being filled, and each scroll would fetch and decode a picture. A caller
// that switches them back on then calls TvMChange or CdsMAfterScroll itself, since the moves in
// between went unnoticed.
void TFrmPubStandardQuery::AttachHandlers(bool attach)
{
    CdsM.SetAfterScroll(attach ? TDataSetNotifyEvent([this](TClientDataSet &) { CdsMAfterScroll(); })
                               : TDataSetNotifyEvent());
    m_treeHandlerOn = attach;
}

// Hides the columns whose field is not listed, ignoring case. Grid columns and dataset fields
// share their numbering; a closed dataset leaves the grid untouched.
void TFrmPubStandardQuery::ShowColumns(QTableView *grid, TClientDataSet &data, const QStringList &fields)
{
    for (int column = 0; data.Active() && column < data.FieldCount(); ++column)
        grid->setColumnHidden(column,
                              !fields.contains(data.Fields(column)->FieldName(), Qt::CaseInsensitive));
}

void TFrmPubStandardQuery::LoadWindows(const QByteArray &packet)
{
    // An empty packet or a failed load closes the list, so rows of an earlier query do not stay on
    // screen under the new one.
    if (packet.isEmpty() || !CdsD.LoadFromBytes(packet)) {
        CdsD.Close();
        return;
    }
    CdsD.SetIndexFieldNames(QStringLiteral("Item;StandardIdd"));
    ShowColumns(
        GrdD, CdsD,
        {QStringLiteral("CompDName"), QStringLiteral("StandardOrLink"), QStringLiteral("CreateTime")});
}

void TFrmPubStandardQuery::LoadPartNumbers()
{
    QByteArray packet;
    // The packet, not the call's result, decides what happens next: if it is still empty, the list
    // is closed.
    Store().PartNumbers(EdCustomerNo->text(), PcbKindText(), packet);
    if (packet.isEmpty() || !CdsItemList.LoadFromBytes(packet)) {
        CdsItemList.Close();
        return;
    }
    CdsItemList.SetIndexFieldNames(QStringLiteral("Item;NewItem"));
    ShowColumns(GrdItem, CdsItemList, {QStringLiteral("NewItem")});
}

// Reloads the standards, their windows and the part numbers, then rebuilds the type tree and
// selects its first node. The handlers are off until the lists and the tree are complete, so the
// picture is not fetched for intermediate rows.
void TFrmPubStandardQuery::BtnRefreshClick()
{
    AttachHandlers(false);
    const QString c = EdCustomerNo->text();
    const QString k = PcbKindText();
    Store store;
    QByteArray packet;
    store.Standards(c, k, packet);
    // The list is loaded without its link to the type tree; TvMChange below sets the link again to
    // suit the selected node.
    CdsM.SetMasterSource(nullptr);
    if (packet.isEmpty() || !PublicLibraryStore::LoadStandardList(packet, CdsM))
        CdsM.Close();
    ShowColumns(GrdM, CdsM,
                {QStringLiteral("Item"), QStringLiteral("CompName"), QStringLiteral("HowUm"),
                 QStringLiteral("CreateTime")});
    store.Windows(c, k, packet);
    LoadWindows(packet);
    LoadPartNumbers();

    // CdsH holds the part types behind the tree. The nodes keep bookmarks into it, so it has to be
    // filled before the tree is built and must not be reloaded without rebuilding the tree.
    gPublicHqm.CreateDefaultCompTypes(CdsH);
    TvM->clear();
    TypeTree tree;
    gPublicHqm.FillTypeTree(tree, CdsH, false, QStringLiteral("TYPE"), PubStandardQuery::kRootType,
                            QStringLiteral("CompTypeName"), QStringLiteral("CompTypeId"),
                            QStringLiteral("ParentTypeId"));
    ShowTypeTree(*TvM, tree);
    TvM->collapseAll();
    AttachHandlers(true);
    if (TvM->topLevelItemCount() > 0) {
        QTreeWidgetItem *first = TvM->topLevelItem(0);
        first->setExpanded(true);
        // Selecting the node would call TvMChange at once. It is held back until CdsH stands on
        // its first record, and then called explicitly.
        m_treeHandlerOn = false;
        TvM->setCurrentItem(first);
        m_treeHandlerOn = true;
        CdsH.First();
        TvMChange();
    }
    // With an empty tree TvMChange is not reached, so the picture is brought up to date here.
    CdsMAfterScroll();
}

// Turns the selected tree node into a filter on the standards list. The first top-level node
// stands for all types and removes the link; for another node CdsH moves to the bookmarked record
// and CdsM follows it by CompTypeId.
void TFrmPubStandardQuery::TvMChange()
{
    QTreeWidgetItem *node = TvM->currentItem();
    // indexOfTopLevelItem gives -1 for a nested node, so a child is not taken for the root even
    // when it is the first of its parent.
    const bool root = node && TvM->indexOfTopLevelItem(node) == 0;
    TBookmark bookmark;
    if (node)
        bookmark.rowId = node->data(0, kTypeTreeBookmarkRole).toULongLong();
    // A bookmark is followed after it has been checked against CdsH; otherwise the dataset stays
    // on its current record.
    const bool valid = !root && !bookmark.IsEmpty() && CdsH.BookmarkValid(bookmark);
    if (valid)
        CdsH.GotoBookmark(bookmark);
    // The tree's tooltip doubles as the record of the current type: the old text goes into the
    // rule, and the new text decides below whether the list is filtered.
    const QString hint = PubStandardQuery::TypeHintOf(
        root, valid, valid ? FieldText(CdsH, "CompTypeId") : QString(), TvM->toolTip());
    TvM->setToolTip(hint);
    if (hint == PubStandardQuery::kRootType) {
        CdsM.SetMasterSource(nullptr);
    } else {
        CdsM.SetMasterSource(&DsH);
        CdsM.SetMasterFields(QStringLiteral("CompTypeId"));
    }
    CdsMAfterScroll();
    // Counted after the link has been changed, and given as 0 when the list is closed.
    LblQty->setText(PubStandardQuery::QuantityText(CdsM.Active() ? CdsM.RecordCount() : 0));
}

// Shows the picture of the current standard and keeps it in m_picture, which is cleared first. If
// there is no row, the store has no picture or decoding fails, the previous standard's picture
// therefore does not remain.
void TFrmPubStandardQuery::CdsMAfterScroll()
{
    m_picture = Bitmap24();
    ImgM->clear();
    if (HasRows(CdsM)) {
        QByteArray jpeg;
        Bitmap24 picture;
        // The key comes from the row itself and not from the search fields, which may have been
        // edited since the list was loaded.
        if (Store().Picture(FieldText(CdsM, "CustomerNo"), FieldText(CdsM, "PcbKind"),
                            FieldText(CdsM, "Item"), jpeg) &&
            !jpeg.isEmpty() && DecodeJpeg(jpeg, picture))
            m_picture = picture;
    }
    if (!m_picture.IsEmpty())
        ImgM->setPixmap(QPixmap::fromImage(ToQImage(m_picture)));
    // The scroll area does not resize its widget, so the label has to take the size of its picture
    // for the scroll bars to fit.
    ImgM->adjustSize();
}

void TFrmPubStandardQuery::BitBtn1Click()
{
    AttachHandlers(false);
    const QString c = EdCustomerNo->text();
    const QString k = PcbKindText();
    // Trimmed, so blanks around a typed or pasted text do not become part of the search.
    const QString item = EdtItem->text().trimmed();
    const QString name = EdtStdName->text().trimmed();
    Store store;
    QByteArray packet;
    store.Standards(c, k, packet, item, name);
    // The link is set aside while the list loads and put back afterwards, so the type chosen in
    // the tree still applies to the search result.
    TDataSource *master = CdsM.MasterSource();
    CdsM.SetMasterSource(nullptr);
    if (packet.isEmpty() || !PublicLibraryStore::LoadStandardList(packet, CdsM))
        CdsM.Close();
    CdsM.SetMasterSource(master);
    // The windows are narrowed by item but not by standard name; the master link then picks those
    // of the current row.
    store.Windows(c, k, packet, item);
    LoadWindows(packet);
    AttachHandlers(true);
    // The handlers were off during the load, so the filter, the picture and the count are brought
    // up to date in one call.
    TvMChange();
}

void TFrmPubStandardQuery::BtnDeleClick()
{
    if (!HasRows(CdsM))
        return;
    if (!TheDialogs().ShowDialog(gPublicHqm.GetHqmText(QStringLiteral("S2385")), kDialogOkCancel, false))
        return;
    // The key is copied out first, because the row it comes from is deleted further down.
    const QString c = FieldText(CdsM, "CustomerNo");
    const QString k = FieldText(CdsM, "PcbKind");
    const QString item = FieldText(CdsM, "Item");
    // The store goes first. If it refuses, the method returns with the lists on screen unchanged,
    // so they still match the library.
    if (!Store().DeleteStandard(c, k, item)) {
        TheDialogs().ShowDialog(PubStandardQuery::Text(QStringLiteral("DeleteFailed")), kDialogError, true);
        return;
    }
    // The lists on screen follow: the standard's windows and part numbers (its detail rows) and
    // the standard itself.
    for (TClientDataSet *detail : {&CdsD, &CdsItemList, &CdsDImg}) {
        // The master link limits each detail list to the current standard, so deleting until
        // nothing is visible removes just its rows: with three windows the loop runs three times.
        // This has to happen before CdsM.Delete, which moves CdsM to another standard and would
        // make the details show that one's rows.
        while (HasRows(*detail))
            detail->Delete();
        // The store has already made the deletion, so the change is folded into the local data and
        // does not stay pending.
        if (detail->Active())
            detail->MergeChangeLog();
    }
    CdsM.Delete();
    CdsM.MergeChangeLog();
    LblQty->setText(PubStandardQuery::QuantityText(CdsM.RecordCount()));
    TheDialogs().ShowDialog(QStringLiteral("OK!"), kDialogHint, true);
}

void TFrmPubStandardQuery::N1Click()
{
    if (!HasRows(CdsM))
        return;
    QString partNumber;
    // Cancelling the box and confirming it empty are treated alike: nothing is added.
    if (!TheDialogs().InputBox(PubStandardQuery::Text(QStringLiteral("IDS2")), partNumber) ||
        partNumber.isEmpty())
        return;
    switch (Store().AddPartNumber(EdCustomerNo->text(), PcbKindText(), FieldText(CdsM, "Item"), partNumber)) {
    case Store::AddResult::Added:
        // Reloaded from the store instead of inserted locally, so the list shows what was really
        // stored.
        LoadPartNumbers();
        break;
    case Store::AddResult::Exists:
        TheDialogs().ShowTimedMessage(PubStandardQuery::AlreadyHavePartNumber(partNumber));
        break;
    case Store::AddResult::Failed:
        break; // logged; the list stays as it is
    }
}

void TFrmPubStandardQuery::N2Click()
{
    if (!HasRows(CdsItemList))
        return;
    // Item names the standard and NewItem the part number to take away from it, both read from the
    // selected row of the part number list.
    switch (Store().RemovePartNumber(EdCustomerNo->text(), PcbKindText(), FieldText(CdsItemList, "Item"),
                                     FieldText(CdsItemList, "NewItem"))) {
    case Store::RemoveResult::Removed:
        LoadPartNumbers();
        break;
    case Store::RemoveResult::OwnPartNumber:
        // A refusal to remove the standard's own number gets a message, and the list is not
        // reloaded because nothing changed.
        TheDialogs().ShowTimedMessage(PubStandardQuery::Text(QStringLiteral("IDS4")));
        break;
    case Store::RemoveResult::Failed:
        break;
    }
}

void TFrmPubStandardQuery::SBImportToProgClick()
{
    if (!HasRows(CdsM))
        return;
    // CdsD goes along as it stands: its master link has already narrowed it to the windows of the
    // current standard.
    gPublicFunc.ImportPublicStandardItem(CdsM, CdsD, FieldText(CdsM, "Item"), PcbKindText(),
                                         EdCustomerNo->text());
}

void TFrmPubStandardQuery::BtnLinkClick()
{
    // Ends the modal call as accepted, and does so only with a row to link to; PickPublicStandard
    // reads the choice from the datasets afterwards.
    if (HasRows(CdsM))
        accept();
}

void TFrmPubStandardQuery::ShowProgress(int position, int count)
{
    // Qt shows a busy animation for a range of 0 to 0. A count of 0 therefore becomes the range 0
    // to 1.
    PbM->setRange(0, std::max(count, 1));
    PbM->setValue(position);
}

namespace {
const QString kExchangeFilter = QStringLiteral("*.DBS (*.DBS)");
}

void TFrmPubStandardQuery::BtnExportClick()
{
    if (!HasRows(CdsM))
        return;
    // Moves to the first standard before the file is chosen, so the selection changes even if the
    // user then cancels.
    CdsM.First();
    const QString chosen = TheDialogs().ChooseSaveFile(BtnExport->text(), gAppPath, kExchangeFilter);
    if (chosen.isEmpty())
        return;
    Store store;
    QString why;
    // The progress callback runs inside Export and the file name is normalised first. On failure
    // the reason in why is appended to the message.
    const bool written = PublicLibraryExchange::Export(
        PublicLibraryExchange::ExchangeFileName(chosen), CdsM, CdsD, CdsDImg, CdsT, store,
        [this](int position, int count) { ShowProgress(position, count); }, &why);
    if (!written) {
        TheDialogs().ShowDialog(PubStandardQuery::Text(QStringLiteral("ExportFailed")) + why, kDialogError,
                                true);
        return;
    }
    TheDialogs().ShowDialog(QStringLiteral("OK!"), kDialogHint, true);
}

void TFrmPubStandardQuery::BtnImportClick()
{
    const QString chosen = TheDialogs().ChooseOpenFile(BtnImport->text(), gAppPath, kExchangeFilter);
    if (chosen.isEmpty())
        return;
    const QString fileName = PublicLibraryExchange::ExchangeFileName(chosen);
    // A name that is not an existing file ends the import without a message and before any list is
    // touched.
    if (!QFileInfo(fileName).isFile())
        return;
    // The import works directly on the window's datasets, so the handlers stay off until it has
    // finished, whether it succeeds or not.
    AttachHandlers(false);
    // Old messages and progress go first, so a failed import does not leave the previous report in
    // the memo.
    Memo1->clear();
    PbM->setValue(0);
    Store store;
    PublicLibraryExchange::ImportReport report;
    QString why;
    const bool read = PublicLibraryExchange::Import(
        fileName, CdsM, CdsD, CdsDImg, CdsT, store,
        [this](int position, int count) { ShowProgress(position, count); }, report, &why);
    // The list as the window keeps it, whatever happened.
    if (CdsM.Active())
        CdsM.SetIndexFieldNames(QStringLiteral("CompTypeId;Item"));
    AttachHandlers(true);
    if (CdsM.Active())
        CdsM.First();
    // Called explicitly because First is skipped when the list is closed, and the old picture has
    // to go in that case too.
    CdsMAfterScroll();
    if (!read) {
        TheDialogs().ShowDialog(PubStandardQuery::Text(QStringLiteral("ImportDamaged")) + why, kDialogError,
                                true);
        return;
    }
    Memo1->setPlainText(report.messages.join(QLatin1Char('\n')));
    if (!report.messages.isEmpty()) {
        // The panel belongs to no layout, so its place is worked out from the current window size
        // at each showing. It appears only when the import left messages.
        PanTop->move(PubStandardQuery::CentredPosition(size(), PanTop->size()));
        PanTop->show();
        PanTop->raise();
    }
    TheDialogs().ShowDialog(QStringLiteral("OK!"), kDialogHint, true);
}

void TFrmPubStandardQuery::SpeedButton1Click()
{
    PanTop->hide();
}

void TFrmPubStandardQuery::BtnCloseClick()
{
    // With WA_DeleteOnClose set this also leads to the window being freed, so nothing may follow
    // it here.
    close();
}

void TFrmPubStandardQuery::EdCustomerNoDblClick()
{
    auto customers = std::make_unique<TFrmCustomerInfoQuery>(this);
    customers->exec();
    // Leaving the customer window without a choice keeps the present customer. A new number does
    // not reload the lists by itself; the next refresh or search uses it.
    if (!customers->SelectedCustomerNo.isEmpty()) {
        EdCustomerNo->setText(customers->SelectedCustomerNo);
        LblCustomerName->setText(customers->SelectedCustomerName);
    }
}

// Runs the window as a picker. It returns false when the user leaves without linking or no row is
// current, and then pick and windows are left untouched.
bool PickPublicStandard(QWidget *parent, const QString &customerNo, int appMode, PublicStandardPick &pick,
                        TClientDataSet &windows)
{
    auto form = std::make_unique<TFrmPubStandardQuery>(parent);
    // The caller reads the window after the modal call, so it is freed here, not on close.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->BtnLink->setVisible(true);
    // Customer and kind are set before the refresh, which reads them from the controls.
    form->EdCustomerNo->setText(customerNo);
    form->SetPcbKindIndex(appMode);
    form->BtnRefreshClick();
    if (form->exec() != QDialog::Accepted || !HasRows(form->CdsM))
        return false;
    pick.item = FieldText(form->CdsM, "Item");
    pick.compName = FieldText(form->CdsM, "CompName");
    pick.compTypeId = FieldText(form->CdsM, "CompTypeId");
    const TField *mmvsp1 = form->CdsM.FindField(QStringLiteral("mmvsp1"));
    // A list without this field gives 0.0.
    pick.mmvsp1 = mmvsp1 ? mmvsp1->AsFloat() : 0.0;
    pick.picture = form->Picture();
    pick.pcbKind = form->PcbKindText();
    pick.customerNo = form->EdCustomerNo->text();
    // The rows are copied into the caller's dataset because the window and its own datasets end
    // with this function. The visible rows are those of the chosen standard.
    PubStandardQuery::CopyVisibleRows(form->CdsD, windows);
    return true;
}

// Adapts PickPublicStandard to the CAD link's callback. The link takes the item, customer and
// kind; the copied windows stay in a local dataset and are dropped. On cancel the choice is not
// changed.
void InstallCadLinkPicker()
{
    CadLink::SetPublicStandardPicker(
        [](QWidget *parent, const QString &customer, int appMode, CadLink::PublicStandardChoice &choice) {
            PublicStandardPick pick;
            TClientDataSet windows;
            if (!PickPublicStandard(parent, customer, appMode, pick, windows))
                return false;
            choice.item = pick.item;
            choice.customer = pick.customerNo;
            choice.kind = pick.pcbKind;
            return true;
        });
}

void OpenPublicStandardManager(QWidget *parent)
{
    // The running-test and edit-mode flags are read at the moment of opening; when they rule it
    // out, the request ends without a message.
    if (!PubStandardQuery::CanOpenManager(gTestRunning.load(), gEditMode.load()))
        return;
    // There is no delete because WA_DeleteOnClose frees the window as the modal call ends, so form
    // must not be used after exec.
    auto *form = new TFrmPubStandardQuery(parent);
    form->EdCustomerNo->clear();
    form->SetPcbKindIndex(0);
    form->exec();
}
