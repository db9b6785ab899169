/*
 * Shows the action table twice, as a tree for finding an action and as a grid where its rights are
 * ticked, and lets a RightsEditor decide what may be done. Grid data passes from the data set
 * through TDataSource and DataSetModel to RightsGridProxy, and a tick goes back the same way. Each
 * editing command changes the editor first and then calls UpdateCommands, which copies the
 * editor's state to the buttons and the grid. The save callback runs in the destructor.
 */
#include "foundation/FrmManaRight.h"

#include "foundation/RightsTree.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsActionInfo.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

namespace {
const QString kRightColumns[] = {QStringLiteral("Programmer"), QStringLiteral("Operator")};

// The two rights columns as check boxes ("Y" checked); the other columns as the table has them.
class RightsGridProxy : public QIdentityProxyModel
{
public:
    RightsGridProxy(TDataSource *source, QObject *parent) : QIdentityProxyModel(parent), m_source(source) {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!IsRightColumn(index.column()))
            return QIdentityProxyModel::data(index, role);
        // Read through the edit role, because the display role of these columns is blanked below
        // to keep the letter from standing beside the box. Only "Y" counts as checked; "N", an
        // empty text or a lower-case "y" shows unchecked.
        const QString value = QIdentityProxyModel::data(index, Qt::EditRole).toString();
        if (role == Qt::CheckStateRole)
            return value == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QVariant();
        return QIdentityProxyModel::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // The tick is turned into a text edit: Checked writes "Y", every other state writes "N".
        if (IsRightColumn(index.column()) && role == Qt::CheckStateRole)
            return QIdentityProxyModel::setData(
                index, value.toInt() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N"),
                Qt::EditRole);
        return QIdentityProxyModel::setData(index, value, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // While not writable, both edit and check flags are removed from all columns. While
        // writable, a rights column can be ticked but not typed in, and the rest keep the source
        // model's flags.
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        if (!writable)
            f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        else if (IsRightColumn(index.column()))
            f = (f & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable;
        return f;
    }
    bool writable = false;

private:
    bool IsRightColumn(int column) const
    {
        // Columns are recognised by field name, so their order in the table does not matter; a
        // detached or closed data set has no rights columns.
        const TClientDataSet *data = m_source->DataSet();
        if (!data || !data->Active() || column < 0 || column >= data->FieldCount())
            return false;
        const QString name = data->Fields(column)->FieldName();
        return name == kRightColumns[0] || name == kRightColumns[1];
    }
    TDataSource *m_source;
};

void ShowOnly(QTableView *grid, const TClientDataSet &data, const QStringList &names)
{
    for (int i = 0; i < data.FieldCount(); ++i)
        grid->setColumnHidden(i, !names.contains(data.Fields(i)->FieldName()));
}
} // namespace

TFrmManaRight::TFrmManaRight(const LoginTables &tables, QWidget *parent) : TBaseForm(parent), m_tables(tables)
{
    setObjectName(QStringLiteral("FrmManaRight"));
    setWindowTitle(QStringLiteral("Rights"));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));
    // A caller without a table gets one owned by the form, so the reference taken below is valid.
    if (!m_tables.actionInfo) {
        m_ownTable = std::make_unique<TdsActionInfo>();
        m_tables.actionInfo = m_ownTable.get();
    }
    TdsActionInfo &actionInfo = *m_tables.actionInfo;
    m_editor = std::make_unique<RightsTree::RightsEditor>(actionInfo);

    PanTools = new QWidget(this);
    PanTools->setObjectName(QStringLiteral("PanTools"));
    PanTools->setGeometry(0, 0, 640, 40);
    struct
    {
        QPushButton **button;
        const char *name;
        const char *caption;
    } buttons[] = {{&BtnEdit, "BtnEdit", "Edit"},
                   {&BtnSave, "BtnSave", "Save"},
                   {&BtnCancel, "BtnCancel", "Cancel"},
                   {&BtnRefresh, "BtnRefresh", "Refresh"},
                   {&BtnClose, "BtnClose", "Close"}};
    int left = 8;
    for (auto &b : buttons) {
        *b.button = new QPushButton(QString::fromLatin1(b.caption), PanTools);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->setGeometry(left, 6, 70, 28);
        (*b.button)->setAutoDefault(false);
        // Buttons start at 8, 84, 160, 236 and 312, each 70 wide with a gap of 6.
        left += 76;
    }
    connect(BtnEdit, &QPushButton::clicked, this, &TFrmManaRight::BtnEditClick);
    connect(BtnSave, &QPushButton::clicked, this, &TFrmManaRight::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmManaRight::BtnCancelClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &TFrmManaRight::Refresh);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmManaRight::reject);

    m_tree = new QStandardItemModel(this);
    TvRight = new QTreeView(this);
    TvRight->setObjectName(QStringLiteral("TvRight"));
    TvRight->setHeaderHidden(true);
    TvRight->setModel(m_tree);
    TvRight->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TvRight->setGeometry(0, 40, 220, 400);
    connect(TvRight, &QTreeView::clicked, this, &TFrmManaRight::NodeClicked);

    m_source = std::make_unique<TDataSource>(&actionInfo.DataSet());
    m_model = new DataSetModel(m_source.get(), this);
    m_grid = new RightsGridProxy(m_source.get(), this);
    m_grid->setSourceModel(m_model);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_grid);
    DBGrid1->setGeometry(224, 40, 416, 400);
    resize(640, 440);
}

TFrmManaRight::~TFrmManaRight()
{
    // The view and the source are detached first, so the grid does not follow the cancel below. An
    // open edit is dropped, and only then is Changed() asked whether to save.
    DBGrid1->setModel(nullptr);
    m_source->SetDataSet(nullptr);
    if (m_editor->Editing())
        m_editor->Cancel();
    if (m_editor->Changed() && m_tables.saveConfiguration)
        m_tables.saveConfiguration();
}

void TFrmManaRight::FormShow()
{
    TBaseForm::FormShow();
    Refresh();
    if (m_tables.actionInfo && m_tables.actionInfo->Active()) {
        // Language 1 shows ActionCaption, any other number ActionCaptionEng; the remaining fields
        // stay in the model and are only hidden.
        const bool chinese = gLanguage.load() == 1;
        ShowOnly(DBGrid1, m_tables.actionInfo->DataSet(),
                 {QStringLiteral("ActionName"),
                  chinese ? QStringLiteral("ActionCaption") : QStringLiteral("ActionCaptionEng"),
                  kRightColumns[0], kRightColumns[1]});
    }
}

void TFrmManaRight::Refresh()
{
    // Rebuilding the tree drops an edit that was not saved.
    if (m_editor->Editing())
        m_editor->Cancel();
    if (m_tables.actionInfo)
        RightsTree::BuildRightsTree(*m_tables.actionInfo, *m_tree, gLanguage.load());
    else
        m_tree->clear();
    if (m_tree->rowCount() > 0)
        TvRight->expand(m_tree->index(0, 0));
    UpdateCommands();
}

void TFrmManaRight::UpdateCommands()
{
    BtnEdit->setEnabled(m_editor->EditEnabled());
    BtnSave->setEnabled(m_editor->SaveEnabled());
    BtnCancel->setEnabled(m_editor->CancelEnabled());
    BtnRefresh->setEnabled(m_editor->RefreshEnabled());
    // The cast holds because the constructor puts a RightsGridProxy in m_grid.
    static_cast<RightsGridProxy *>(m_grid)->writable = m_editor->GridWritable();
    // Triggers stop only text editors; ticking is governed by the item flags, which is why
    // writable is set as well.
    DBGrid1->setEditTriggers(m_editor->GridWritable() ? QAbstractItemView::AllEditTriggers
                                                      : QAbstractItemView::NoEditTriggers);
    // writable is a plain member whose change sends no model signal, so the repaint has to be
    // asked for.
    DBGrid1->viewport()->update();
}

void TFrmManaRight::BtnEditClick()
{
    m_editor->Edit();
    UpdateCommands();
}

void TFrmManaRight::BtnSaveClick()
{
    m_editor->Save();
    UpdateCommands();
}

void TFrmManaRight::BtnCancelClick()
{
    m_editor->Cancel();
    UpdateCommands();
}

void TFrmManaRight::NodeClicked(const QModelIndex &index)
{
    m_editor->GoToNode(RightsTree::NodeId(m_tree->itemFromIndex(index)));
}

void TFrmManaRight::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    PanTools->setGeometry(0, 0, width(), PanTools->height());
    TvRight->setGeometry(0, 40, 220, height() - 40);
    // The tree keeps 220 pixels and a gap of 4 follows: a form of 800 by 600 leaves the grid 576
    // by 560.
    DBGrid1->setGeometry(224, 40, width() - 224, height() - 40);
}
