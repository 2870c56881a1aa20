/*
 * Relays a dataset's events to the controls and detail datasets that follow it. When the dataset
 * opens or closes, or its rows or current record change, details refresh first, then the signal
 * goes out, then the callbacks run; a field change leaves the details alone. Dataset and details
 * are held by weak pointers, so a destroyed one reads as null.
 */
#include "platform/db/DataSource.h"

#include "platform/db/Query.h"

namespace db {

DataSource::DataSource(QObject* parent) : QObject(parent)
{
    // Queued connections and signal spies carry the field pointer.
    qRegisterMetaType<db::Field*>("db::Field*");
}

DataSource::~DataSource()
{
    if (m_dataSet)
        m_dataSet->DetachSource(this);
}

void DataSource::SetDataSet(Query* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->DetachSource(this);
    // Stored before attaching, so whatever the attachment triggers already sees the new dataset
    // through this source.
    m_dataSet = dataSet;
    if (dataSet)
        dataSet->AttachSource(this);
    refreshDetails(true);
    Q_EMIT DataSetChanged();
    if (OnDataChange)
        OnDataChange(*this, nullptr);
}

void DataSource::AddDetail(Query* detail)
{
    if (!m_details.contains(detail))
        m_details.append(detail);
}

void DataSource::RemoveDetail(Query* detail)
{
    m_details.removeAll(detail);
}

void DataSource::refreshDetails(bool reopened)
{
    // Walks a copy, since a refresh may add or remove details and would upset the loop.
    const auto details = m_details;
    for (const auto& detail : details)
        if (detail)
            detail->RefreshFromMaster(reopened);
}

DataSetState DataSource::State() const
{
    return m_dataSet ? m_dataSet->State() : DataSetState::Inactive;
}

void DataSource::Edit()
{
    // Only Browse leads to Edit: a dataset already editing or inserting keeps its state, and a
    // closed one stays closed.
    if (AutoEdit && m_dataSet && m_dataSet->State() == DataSetState::Browse)
        m_dataSet->Edit();
}

void DataSource::NotifyActiveChanged()
{
    if (!Enabled)
        return;
    refreshDetails(true);
    Q_EMIT ActiveChanged();
    if (OnDataChange)
        OnDataChange(*this, nullptr);
    if (OnStateChange)
        OnStateChange(*this);
}

void DataSource::NotifyRowsChanged()
{
    if (!Enabled)
        return;
    refreshDetails(false);
    Q_EMIT RowsChanged();
    if (OnDataChange)
        OnDataChange(*this, nullptr);
}

void DataSource::NotifyRecordChanged()
{
    if (!Enabled)
        return;
    refreshDetails(false);
    Q_EMIT RecordChanged();
    if (OnDataChange)
        OnDataChange(*this, nullptr);
}

void DataSource::NotifyFieldChanged(Field* field)
{
    if (!Enabled)
        return;
    Q_EMIT FieldChanged(field);
    if (OnDataChange)
        OnDataChange(*this, field);
}

Query* DataSource::DataSet() const
{
    return m_dataSet.data();
}

void DataSource::NotifyUpdateRecord()
{
    // Sent even when Enabled is false, because a post needs the typed values regardless of muting.
    Q_EMIT UpdateRecord();
}

void DataSource::NotifyStateChanged()
{
    if (!Enabled)
        return;
    Q_EMIT StateChanged();
    if (OnStateChange)
        OnStateChange(*this);
}

} // namespace db
