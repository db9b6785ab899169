/*
 * Presents a dataset as a Qt table model. Link receives the data source's events and hands them to
 * OnDataEvent, which turns them into model resets, dataChanged or currentRowChanged. Cell contents
 * are read from the dataset on demand, while the row and column counts are cached and change only
 * inside a reset, as Qt requires. Edits take the opposite path: setData moves the dataset to the
 * row, writes the field and posts, and the resulting events refresh the views.
 */
#include "platform/dataset/DataSetModel.h"

#include "platform/dataset/ClientDataSet.h"

class DataSetModel::Link : public TDataLink
{
public:
    explicit Link(DataSetModel &model) : m_model(model) {}

protected:
    void DataEvent(TDataEvent event, int info) override { m_model.OnDataEvent(event, info); }

private:
    DataSetModel &m_model;
};

DataSetModel::DataSetModel(TDataSource *source, QObject *parent)
    : QAbstractTableModel(parent), m_link(std::make_unique<Link>(*this))
{
    SetDataSource(source);
}

DataSetModel::~DataSetModel()
{
    // Leaves the data source while the model is still whole. The link's destructor sends no event,
    // so OnDataEvent does not run from here.
    m_link.reset();
}

void DataSetModel::SetDataSource(TDataSource *source)
{
    m_link->SetDataSource(source);
}

TDataSource *DataSetModel::DataSource() const
{
    return m_link->DataSource();
}

int DataSetModel::CurrentRow() const
{
    const TClientDataSet *data = m_link->DataSet();
    // RecNo counts from 1 and model rows from 0, so record 3 is row 2.
    return data && data->Active() ? data->RecNo() - 1 : -1;
}

bool DataSetModel::SetCurrentRow(int row)
{
    TClientDataSet *data = m_link->DataSet();
    if (!data || !data->Active() || row < 0 || row >= data->RecordCount())
        return false;
    data->SetRecNo(row + 1);
    // The position is read back because the dataset may not end up where it was sent: row 4 counts
    // as reached only if RecNo is 5.
    return data->RecNo() == row + 1;
}

void DataSetModel::OnDataEvent(TDataEvent event, int info)
{
    const TClientDataSet *data = m_link ? m_link->DataSet() : nullptr;
    const bool active = data && data->Active();
    const int rows = active ? data->RecordCount() : 0;
    const int columns = active ? data->FieldCount() : 0;
    switch (event) {
    case deRecordChange:
        // A single-row refresh is valid only while the cached shape still matches the dataset.
        // With another row or column count, or a position out of range, it falls through to a full
        // reset.
        if (rows == m_rows && columns == m_columns && info >= 0 && info < rows) {
            emit dataChanged(index(info, 0), index(info, columns - 1));
            break;
        }
        [[fallthrough]];
    case deActiveChange:
    case deDataSetChange:
        beginResetModel();
        m_rows = rows;
        m_columns = columns;
        endResetModel();
        // A reset makes views drop their current index, so the row is announced again once the new
        // counts are in place.
        emit currentRowChanged(CurrentRow());
        break;
    case deScroll:
        emit currentRowChanged(CurrentRow());
        break;
    }
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    const TClientDataSet *data = m_link->DataSet();
    if (!data || !index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole) {
        const TField *field = index.column() < data->FieldCount() ? data->Fields(index.column()) : nullptr;
        if (field && field->DataType() == ftBlob)
            return data->ValueAt(index.row(), index.column()).isNull() ? QString() : QStringLiteral("(BLOB)");
        return data->TextAt(index.row(), index.column());
    }
    if (role == Qt::EditRole)
        return data->ValueAt(index.row(), index.column());
    return QVariant();
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const TClientDataSet *data = m_link->DataSet();
    if (role != Qt::DisplayRole || !data)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < data->FieldCount() ? QVariant(data->Fields(section)->DisplayLabel())
                                                            : QVariant();
    return section + 1;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const TClientDataSet *data = m_link->DataSet();
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (data && index.column() < data->FieldCount() && data->Fields(index.column())->DataType() != ftBlob)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TClientDataSet *data = m_link->DataSet();
    // SetCurrentRow stands last so that a call refused for another reason does not move the
    // dataset. m_editing turns away a nested setData that arrives while Edit or Post is sending
    // events.
    if (role != Qt::EditRole || !data || !index.isValid() || m_editing || !SetCurrentRow(index.row()))
        return false;
    m_editing = true;
    bool ok = true;
    try {
        data->Edit();
        data->Fields(index.column())->SetValue(value);
        data->Post();
    } catch (const EDatabaseError &) {
        // A failed conversion or post ends the edit here, so the dataset is not left in edit state
        // and the view only sees false.
        data->Cancel();
        ok = false;
    }
    m_editing = false;
    return ok;
}
