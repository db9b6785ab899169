#pragma once
// Connects a dataset to what follows it: grids (through DataSetModel) and detail datasets of a
// master-detail link. A data link receives the dataset's events while its controls are enabled.

#include <vector>

class TClientDataSet;
class TDataLink;

enum TDataEvent {
    deActiveChange,  // opened, closed or given another layout
    deDataSetChange, // rows, order, filter or range may all have changed
    deRecordChange,  // the values of one row changed in place (info: its 0-based position)
    deScroll,        // the current row moved (info: its 0-based position, -1 for none)
};

class TDataSource
{
public:
    explicit TDataSource(TClientDataSet *dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource &) = delete;
    TDataSource &operator=(const TDataSource &) = delete;

    TClientDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TClientDataSet *dataSet);

private:
    friend class TClientDataSet;
    friend class TDataLink;
    void Notify(TDataEvent event, int info);

    TClientDataSet *m_dataSet = nullptr;
    std::vector<TDataLink *> m_links;
};

class TDataLink
{
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink &) = delete;
    TDataLink &operator=(const TDataLink &) = delete;

    TDataSource *DataSource() const { return m_source; }
    void SetDataSource(TDataSource *source);
    TClientDataSet *DataSet() const { return m_source ? m_source->DataSet() : nullptr; }

protected:
    friend class TDataSource;
    virtual void DataEvent(TDataEvent event, int info) = 0;

private:
    TDataSource *m_source = nullptr;
};
