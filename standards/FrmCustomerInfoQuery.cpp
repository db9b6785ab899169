/*
 * Lets the user pick one customer from a read-only grid and keeps that customer's number and name
 * for the caller. Showing the form loads a packet from the public library store into CdsM. Its
 * rows reach the grid through DataSetModel and then an identity proxy, which changes only titles
 * and the date text, so a grid row and a model row have the same number. CdsM's current record is
 * the shared state: selecting a row moves it, and BtnGetClick reads from it.
 */
#include "standards/FrmCustomerInfoQuery.h"

#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "standards/PublicLibraryStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid's columns: field and title.
const char *const kColumns[][2] = {{"CustomerNo", "客户简称"},
                                   {"CustomerName", "客户名称"},
                                   {"CreateDate", "建立日期"},
                                   {"Comment", "备注"}};

// Shows the dataset's columns under the window's titles, the creation date as "yyyy.MM.dd".
class CustomerGridModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        QVariant value = QIdentityProxyModel::data(index, role);
        // Only the displayed text changes; other roles pass through untouched. Separators are
        // swapped without parsing, so "2024/3/5" shows as "2024.3.5", with no zeros added.
        if (role == Qt::DisplayRole && FieldName(index.column()) == QLatin1String("CreateDate"))
            return value.toString()
                .replace(QLatin1Char('/'), QLatin1Char('.'))
                .replace(QLatin1Char('-'), QLatin1Char('.'));
        return value;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString field = FieldName(section);
            // A field without an entry in kColumns falls through to the source's own header.
            for (const auto &column : kColumns)
                if (field.compare(QLatin1String(column[0]), Qt::CaseInsensitive) == 0)
                    return QString::fromUtf8(column[1]);
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    QString FieldName(int column) const
    {
        // The source model is asked, not this proxy: its own headerData calls FieldName, so asking
        // itself would recurse without end.
        return sourceModel() ? sourceModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()
                             : QString();
    }
};

} // namespace

TFrmCustomerInfoQuery::TFrmCustomerInfoQuery(QWidget *parent) : TBaseForm(parent)
{
    setObjectName(QStringLiteral("FrmCustomerInfoQuery"));
    setWindowTitle(QStringLiteral("客户资料查询"));
    resize(520, 380);
    auto *layout = new QVBoxLayout(this);
    GrdM = new QTableView(this);
    GrdM->setObjectName(QStringLiteral("GrdM"));
    GrdM->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdM->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new DataSetModel(&DsM, this);
    auto *proxy = new CustomerGridModel(this);
    proxy->setSourceModel(m_model);
    GrdM->setModel(proxy);
    layout->addWidget(GrdM);
    auto *buttons = new QHBoxLayout;
    BtnRefresh = new QPushButton(QStringLiteral("刷新"), this);
    BtnRefresh->setObjectName(QStringLiteral("BtnRefresh"));
    BtnGet = new QPushButton(QStringLiteral("选取"), this);
    BtnGet->setObjectName(QStringLiteral("BtnGet"));
    BtnClose = new QPushButton(QStringLiteral("退出"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    buttons->addStretch();
    buttons->addWidget(BtnRefresh);
    buttons->addWidget(BtnGet);
    buttons->addWidget(BtnClose);
    layout->addLayout(buttons);

    connect(BtnRefresh, &QPushButton::clicked, this, [this] { BtnRefreshClick(); });
    connect(BtnGet, &QPushButton::clicked, this, [this] { BtnGetClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
    // The row is set explicitly before BtnGetClick, which takes whatever record is current and
    // gets no row number.
    connect(GrdM, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        m_model->SetCurrentRow(index.row());
        BtnGetClick();
    });
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would miss its signals.
    connect(GrdM->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_model->SetCurrentRow(current.row());
            });
    connect(GrdM->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { GrdMTitleBtnClick(column); });
}

TFrmCustomerInfoQuery::~TFrmCustomerInfoQuery()
{
    // The grid is a child widget, deleted by the base destructor only after this form's members
    // are gone. Detaching the model first keeps it from reaching into a destroyed dataset.
    GrdM->setModel(nullptr);
}

void TFrmCustomerInfoQuery::FormShow()
{
    TBaseForm::FormShow();
    BtnRefreshClick();
}

void TFrmCustomerInfoQuery::BtnRefreshClick()
{
    QByteArray packet;
    PublicLibraryStore::Store().Customers(packet);
    // A failed query leaves the list empty; the log has the reason.
    if (packet.isEmpty() || !CdsM.LoadFromBytes(packet)) {
        // Closing also drops the rows of an earlier load, and the Active checks then turn picking
        // and sorting into no-ops.
        CdsM.Close();
        return;
    }
    CdsM.SetIndexFieldNames(QStringLiteral("CustomerNo"));
    CdsM.First();
    // Visibility is set both ways on every load, so a column hidden for an earlier packet
    // reappears if its position now holds a listed field.
    for (int column = 0; column < CdsM.FieldCount(); ++column) {
        bool shown = false;
        for (const auto &c : kColumns)
            shown |= CdsM.Fields(column)->FieldName().compare(QLatin1String(c[0]), Qt::CaseInsensitive) == 0;
        GrdM->setColumnHidden(column, !shown);
    }
}

void TFrmCustomerInfoQuery::BtnGetClick()
{
    // With no record to take, the form stays open and the Selected values keep what they had.
    if (!CdsM.Active() || CdsM.IsEmpty())
        return;
    SelectedCustomerNo = CdsM.FieldByName(QStringLiteral("CustomerNo"))->AsString();
    SelectedCustomerName = CdsM.FieldByName(QStringLiteral("CustomerName"))->AsString();
    accept();
}

void TFrmCustomerInfoQuery::GrdMTitleBtnClick(int column)
{
    // The column number doubles as the field index, hence the range check before Fields is asked.
    // The chosen order lasts until the next refresh, which sorts by CustomerNo again.
    if (!CdsM.Active() || column < 0 || column >= CdsM.FieldCount())
        return;
    CdsM.SetIndexFieldNames(CdsM.Fields(column)->FieldName());
}

void TFrmCustomerInfoQuery::BtnCloseClick()
{
    reject();
}
