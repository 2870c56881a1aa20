#pragma once
// The dataset every window keeps its data in: SQL text with named parameters, rows read into
// one buffer as they are reached, a current record, browse/edit/insert states, cached
// updates written back through an UpdateSql, and the events windows hook into.
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Strings.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace platform {
class DatabaseError;
}

namespace db {

class DataSource;
class UpdateSql;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };
// What OnUpdateError decides: raise (Fail), end silently (Abort), leave the row in the
// cache and go on (Skip), run the statement again (Retry), or take it as done (Applied).
enum class UpdateAction { Fail, Abort, Skip, Retry, Applied };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)

// A remembered record; stays valid while the record exists in the open dataset.
using Bookmark = qint64;
constexpr Bookmark InvalidBookmark = -1;

class Query : public QObject, public DatasetLink
{
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    // The connection the query runs on (db::Database::Get).
    QString DatabaseName = QStringLiteral("Data_Base");

    // The statement. Changing it closes the query and rebuilds Params (values of names that
    // stay are kept).
    Strings SQL;

    // --- parameters -------------------------------------------------------------------
    int ParamCount() const;
    Param* Params(int index) const;
    Param* ParamByName(const QString& name) const; // throws DatabaseError when absent
    Param* FindParam(const QString& name) const;   // null when absent
    db::Params& ParamList();

    // --- running ------------------------------------------------------------------------
    void Open();
    void Close();
    void ExecSQL(); // a statement without rows (DML, DDL, block); OUT binds come back to Params
    void Refresh(); // reopens, staying on the same record number where it can
    bool Active() const;
    void SetActive(bool active);
    qint64 RowsAffected() const;
    void Prepare() {} // statements are translated once by the engine's own cache

    // --- fields -------------------------------------------------------------------------
    int FieldCount() const;
    Field* Fields(int index) const;
    Field* FieldByName(const QString& name) const; // throws DatabaseError when absent
    Field* FindField(const QString& name) const;   // case-insensitive; null when absent
    QStringList FieldNames() const;
    // Adds a field the code defines (calculated or lookup, or a data field whose settings
    // must survive reopening). Only while closed.
    Field* AddField(const QString& name, FieldType type, FieldKind kind = FieldKind::Data, int size = 0);

    // --- navigation ---------------------------------------------------------------------
    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance); // returns how far it moved
    int RecNo() const;        // 1-based; 0 when empty or inactive
    void SetRecNo(int recNo);
    int RecordCount() const; // rows visible (filter applied, deleted rows gone)
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;
    // Fields separated by ';' and one value per field (a QVariantList for several).
    bool Locate(const QString& fields, const QVariant& values, LocateOptions options = {});
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);
    Bookmark GetBookmark() const;
    void GotoBookmark(Bookmark bookmark);
    bool BookmarkValid(Bookmark bookmark) const;

    // While disabled (counted), linked controls hear nothing; enabling refreshes them once.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const;

    // --- reading any row without moving (grids) -----------------------------------------
    // row is 0-based among the visible rows; the current row in edit/insert shows its buffer.
    QVariant ValueAt(int row, int field) const;
    QString DisplayTextAt(int row, int field) const;
    db::UpdateStatus UpdateStatusAt(int row) const;
    int CurrentRow() const { return RecNo() - 1; }
    // Rows come in as they are reached; a grid shows those read so far and asks for the next
    // chunk as it is scrolled. FetchedCount is the visible rows read (RecordCount reads them
    // all first); FetchMore reads until one more chunk of visible rows is in, or all are, and
    // returns how many came.
    int FetchedCount() const;
    bool CanFetchMore() const;
    int FetchMore();

    // --- editing ------------------------------------------------------------------------
    DataSetState State() const;
    bool Modified() const; // a field changed since Edit/Insert
    bool CanModify() const;
    void Edit();
    void Insert(); // a new row before the current one
    void Append(); // a new row at the end
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode(); // posts a modified record, cancels an untouched one
    bool ReadOnly = false;

    // --- filter ---------------------------------------------------------------------------
    // Filter: "FIELD = 'X' AND OTHER <> 2 OR ..." (comparisons =, <>, <, <=, >, >=, IS NULL,
    // IS NOT NULL; values quoted text or numbers; a quoted text ending in '*' is a prefix).
    QString Filter() const;
    void SetFilter(const QString& filter);
    bool Filtered() const;
    void SetFiltered(bool filtered);

    // --- master-detail --------------------------------------------------------------------
    // Parameters named like the master's fields take the master's current row; the query
    // reopens when the master is (re)opened, and when the master's record changes the values
    // of those parameters (a master that posts the same key keeps the detail and its cache).
    void SetDataSource(DataSource* master);
    DataSource* MasterSource() const;
    // Reopens for the master's current record (the master's DataSource calls it).
    void RefreshFromMaster(bool masterReopened);

    // --- cached updates -------------------------------------------------------------------
    // With CachedUpdates, Post and Delete keep the change in the cache until ApplyUpdates
    // runs the UpdateObject's statements and CommitUpdates forgets the cache. Without it,
    // Post and Delete run the statement at once (when there is an UpdateObject).
    bool CachedUpdates = false;
    UpdateSql* UpdateObject = nullptr;
    bool UpdatesPending() const;
    void ApplyUpdates(); // a failure raises and leaves the cache as it was
    void CommitUpdates();
    void CancelUpdates(); // every cached change undone
    void RevertRecord();  // the current record's cached change undone
    // Takes the fields `stored` also has (by name) from its current row as the current record's
    // values as stored: new and old values alike, those fields no longer modified, and nothing
    // left to write for a row whose cached change they undo. The record keeps its state, no
    // event runs and nothing reaches the database; false when `stored` has no row.
    bool RefreshRecord(const Query& stored);
    db::UpdateStatus UpdateStatus() const;

    // --- events (the platform's order) ------------------------------------------------------
    using Event = std::function<void(Query&)>;
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeScroll, AfterScroll;
    Event BeforeInsert, OnNewRecord, AfterInsert;
    Event BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete;
    Event OnCalcFields; // fills the calculated fields of the current record
    std::function<void(Query&, bool& accept)> OnFilterRecord;
    std::function<void(Query&, const platform::DatabaseError& error, UpdateKind kind, UpdateAction& action)>
        OnUpdateError;

    // Linked data sources (controls); DataSource calls these.
    void AttachSource(DataSource* source);
    void DetachSource(DataSource* source);

    void CloseDataset() override { Close(); }

private:
    friend class Field;
    friend class UpdateSql;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db

Q_DECLARE_OPERATORS_FOR_FLAGS(db::LocateOptions)
