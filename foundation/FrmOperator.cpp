#include "foundation/FrmOperator.h"

#include "foundation/OperatorList.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPushButton>
#include <QTableView>

namespace {
// Shows the group number by its name; editing still takes the number.
class GroupNameProxy : public QIdentityProxyModel
{
public:
    GroupNameProxy(TDataSource *source, QObject *parent) : QIdentityProxyModel(parent), m_source(source) {}
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = QIdentityProxyModel::data(index, role);
        if (role != Qt::DisplayRole || index.column() != GroupColumn() || value.isNull())
            return value;
        return GroupName(value.toInt(), gLanguage.load());
    }
    // An entry that may not be stored is refused with its reason; the row keeps its value.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role == Qt::EditRole) {
            const TClientDataSet *data = m_source->DataSet();
            const TField *field =
                data && index.column() < data->FieldCount() ? data->Fields(index.column()) : nullptr;
            const QString error = field ? OperatorValueError(field->FieldName(), value) : QString();
            if (!error.isEmpty()) {
                gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(error), kDialogWarning);
                return false;
            }
        }
        return QIdentityProxyModel::setData(index, value, role);
    }

private:
    int GroupColumn() const
    {
        const TClientDataSet *data = m_source->DataSet();
        const TField *field = data && data->Active() ? data->FindField(QStringLiteral("GroupID")) : nullptr;
        return field ? field->Index() : -1;
    }
    TDataSource *m_source;
};
} // namespace

TFrmOperator::TFrmOperator(const QString &operatorFile, QWidget *parent)
    : TBaseForm(parent), m_file(operatorFile.isEmpty() ? OperatorFileName() : operatorFile),
      m_operators(std::make_unique<TdsOperator>())
{
    setObjectName(QStringLiteral("FrmOperator"));
    setWindowTitle(QStringLiteral("Operator"));
    siLang1 = new TsiLang(this);
    siLang1->setObjectName(QStringLiteral("siLang1"));

    m_source = std::make_unique<TDataSource>(&m_operators->DataSet());
    m_model = new DataSetModel(m_source.get(), this);
    m_view = new GroupNameProxy(m_source.get(), this);
    m_view->setSourceModel(m_model);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_view);
    DBGrid1->setGeometry(8, 8, 384, 240);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    struct
    {
        QPushButton **button;
        const char *name;
        const char *caption;
        void (TFrmOperator::*click)();
    } buttons[] = {
        {&BtnAdd, "BtnAdd", "Add", &TFrmOperator::BtnAddClick},
        {&BtnEdit, "BtnEdit", "Edit", &TFrmOperator::BtnEditClick},
        {&BtnCancel, "BtnCancel", "Cancel", &TFrmOperator::BtnCancelClick},
        {&BtnSave, "BtnSave", "Save", &TFrmOperator::BtnSaveClick},
        {&BtnDelete, "BtnDelete", "Delete", &TFrmOperator::BtnDeleteClick},
    };
    int left = 8;
    for (auto &b : buttons) {
        *b.button = new QPushButton(QString::fromLatin1(b.caption), this);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->setGeometry(left, 256, 58, 28);
        (*b.button)->setAutoDefault(false);
        connect(*b.button, &QPushButton::clicked, this, b.click);
        left += 64;
    }
    BtnClose = new QPushButton(QStringLiteral("Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setGeometry(left, 256, 58, 28);
    BtnClose->setAutoDefault(false);
    connect(BtnClose, &QPushButton::clicked, this, &TFrmOperator::reject);
    // A grid edit changes the table's state; the commands follow.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TFrmOperator::UpdateCommands);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFrmOperator::UpdateCommands);
    setFixedSize(400, 292);
}

TFrmOperator::~TFrmOperator()
{
    DBGrid1->setModel(nullptr);
    m_source->SetDataSet(nullptr);
    m_operators->Close();
}

void TFrmOperator::FormShow()
{
    TBaseForm::FormShow();
    QString error;
    if (!m_operators->LoadOperators(m_file, &error))
        gPublicFunc.ShowDialog(QStringLiteral("Operator.cds: ") + error, kDialogError);
    if (const TField *psw = m_operators->DataSet().FindField(QStringLiteral("Psw")))
        DBGrid1->setColumnHidden(psw->Index(), true);
    UpdateCommands();
}

void TFrmOperator::UpdateCommands()
{
    const OperatorCommands c = OperatorCommandState(*m_operators);
    BtnAdd->setEnabled(c.add);
    BtnEdit->setEnabled(c.edit);
    BtnCancel->setEnabled(c.cancel);
    BtnSave->setEnabled(c.save);
    BtnDelete->setEnabled(c.remove);
}

void TFrmOperator::BtnAddClick()
{
    if (!m_operators->Active())
        return;
    m_operators->Append();
    UpdateCommands();
}

void TFrmOperator::BtnEditClick()
{
    m_operators->Edit();
    UpdateCommands();
}

void TFrmOperator::BtnCancelClick()
{
    if (m_operators->IsEditing())
        m_operators->DataSet().Cancel();
    UpdateCommands();
}

void TFrmOperator::BtnSaveClick()
{
    // A row without a name or with a group that is none is not written; it stays for correcting.
    const QString refusal = PendingOperatorError(*m_operators);
    if (!refusal.isEmpty()) {
        gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(refusal), kDialogWarning);
        return;
    }
    QString error;
    try {
        if (!m_operators->SaveOperators(m_file, &error))
            gPublicFunc.ShowDialog(QStringLiteral("Operator.cds: ") + error, kDialogError);
    } catch (const EDatabaseError &e) {
        gPublicFunc.ShowDialog(QString::fromUtf8(e.what()), kDialogError);
    }
    UpdateCommands();
}

void TFrmOperator::BtnDeleteClick()
{
    if (!m_operators->HasRecords())
        return;
    if (gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S1970")), kDialogYesNo))
        m_operators->Delete();
    UpdateCommands();
}
