#pragma once
// Shows the dataset of a data source in a Qt grid: one column per field, one row per visible row
// (filter, index and master range applied). Follows the dataset's current row, and edits through
// it: a changed cell moves the dataset there, edits the field and posts.

#include "platform/dataset/DataSource.h"

#include <QAbstractTableModel>

class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(TDataSource *source = nullptr, QObject *parent = nullptr);
    ~DataSetModel() override;

    void SetDataSource(TDataSource *source);
    TDataSource *DataSource() const;
    // The dataset's current row (0-based) or -1.
    int CurrentRow() const;
    // Moves the dataset to a row, as a click on the grid does; false when refused or outside.
    bool SetCurrentRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void currentRowChanged(int row);

private:
    class Link;
    void OnDataEvent(TDataEvent event, int info);

    std::unique_ptr<Link> m_link;
    int m_rows = 0;
    int m_columns = 0;
    bool m_editing = false;
};
