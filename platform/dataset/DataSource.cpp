/*
 * Passes dataset events on to registered links. TDataSource and TDataLink point at each other
 * without owning, so both destructors undo the registration. A changed connection is stored before
 * deActiveChange goes out, so a handler that asks for DataSet() sees the new one.
 */
#include "platform/dataset/DataSource.h"

#include "platform/dataset/ClientDataSet.h"

#include <algorithm>

TDataSource::TDataSource(TClientDataSet *dataSet)
{
    SetDataSet(dataSet);
}

TDataSource::~TDataSource()
{
    // Links first hear that the dataset is gone, then are detached. The loop needs a copy because
    // each SetDataSource(nullptr) erases from m_links.
    SetDataSet(nullptr);
    const std::vector<TDataLink *> links = m_links;
    for (TDataLink *link : links)
        link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TClientDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->DetachSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->AttachSource(this);
    Notify(deActiveChange, -1);
}

void TDataSource::Notify(TDataEvent event, int info)
{
    // A link may detach itself (or others) while it handles the event.
    const std::vector<TDataLink *> links = m_links;
    for (TDataLink *link : links)
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->DataEvent(event, info);
}

TDataLink::~TDataLink()
{
    // No event from here: the derived part is gone already.
    if (m_source)
        std::erase(m_source->m_links, this);
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (source == m_source)
        return;
    if (m_source)
        std::erase(m_source->m_links, this);
    m_source = source;
    if (m_source)
        m_source->m_links.push_back(this);
    DataEvent(deActiveChange, -1);
}
