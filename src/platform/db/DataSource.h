#pragma once
// The link between a dataset and the controls (and detail datasets) that show it.
#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

namespace db {

class Field;
class Query;
enum class DataSetState;

class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    Query* DataSet() const;
    void SetDataSet(Query* dataSet);

    // Controls start editing through here: with AutoEdit a browse dataset goes into Edit.
    bool AutoEdit = true;
    bool Enabled = true;
    DataSetState State() const;
    void Edit();

    // Events windows handle (field null: the whole record changed).
    std::function<void(DataSource&, Field* field)> OnDataChange;
    std::function<void(DataSource&)> OnStateChange;

    // Detail datasets whose parameters follow this source's current record; they refresh
    // before the signals go out, so their errors reach the code that moved the master.
    void AddDetail(Query* detail);
    void RemoveDetail(Query* detail);

    // Called by the dataset; muted while its controls are disabled. The signals grow in
    // scope: ActiveChanged implies RowsChanged, RowsChanged implies RecordChanged.
    void NotifyActiveChanged();
    void NotifyRowsChanged();
    void NotifyRecordChanged();
    void NotifyFieldChanged(Field* field);
    void NotifyStateChanged();
    // Before a post: controls write the value still being typed into their field.
    void NotifyUpdateRecord();

Q_SIGNALS:
    void ActiveChanged();                // opened or closed: fields and rows laid out anew
    void RowsChanged();                  // rows added, removed, refiltered or reread
    void RecordChanged();                // the current record moved or was reread
    void FieldChanged(db::Field* field); // a value of the current record changed
    void StateChanged();                 // browse / edit / insert
    void DataSetChanged();               // SetDataSet gave another dataset
    void UpdateRecord();                 // a post is about to read the record

private:
    void refreshDetails(bool reopened);
    QPointer<Query> m_dataSet;
    QVector<QPointer<Query>> m_details;
};

} // namespace db
