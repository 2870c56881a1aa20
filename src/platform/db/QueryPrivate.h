#pragma once
// The inside of a Query, shared with Field and UpdateSql.
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QPointer>
#include <QVector>
#include <memory>
#include <vector>

namespace db {

// A message that names the dataset when it has a name.
QString failure(const QString& dataset, const QString& text);

class FilterExpression;

struct Query::Impl
{
    explicit Impl(Query* owner) : q(owner) {}

    Query* q;
    db::Params params;
    bool paramsDirty = false;

    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, Field*> byName; // upper-case names

    // Rows: `width` cells per physical row, in one buffer. `order` lists the visible rows
    // (filtered, deleted ones gone) by physical index; a bookmark is a physical index.
    QVector<QVariant> cells;
    int width = 0;
    int physRows = 0;
    QVector<int> order;
    int cur = -1; // index into order
    bool bof = true;
    bool eof = true;
    QVector<bool> dead; // physical rows gone for good (sized on first use)

    // Calculated and lookup fields: `calcWidth` cells per physical row.
    QVector<QVariant> calc;
    int calcWidth = 0;

    DataSetState state = DataSetState::Inactive;
    bool active = false;
    QVector<QVariant> edit; // width + calcWidth cells of the record being edited
    int editPhys = -1;
    int insertReturnPhys = -1; // the record to go back to when an insert is cancelled
    bool modified = false;
    bool anyFieldModified = false; // some Field::Modified() is set
    bool newRecordDefaults = false; // OnNewRecord/AfterInsert run: their values are left to the post

    // Cached changes by physical row; the original values of changed rows in `oldCells`.
    struct Change
    {
        db::UpdateStatus status;
        int old; // offset in oldCells, -1 when the row holds its original values
        qint64 seq;
    };
    QHash<int, Change> changes;
    QVector<QVariant> oldCells;
    qint64 seq = 0;

    // While set, fields read this row (calculating, filtering, a grid cell) or these
    // values (applying an update).
    int ctxPhys = -1;
    bool ctxApply = false;
    const QVariant* ctxNew = nullptr;
    const QVariant* ctxOld = nullptr;

    QString filterText;
    bool filtered = false;
    std::shared_ptr<FilterExpression> filter;

    QPointer<DataSource> master;
    QVector<QPointer<DataSource>> sources;
    int disabled = 0;
    int pendingLevel = 0; // 1 record, 2 rows, 3 active
    bool pendingState = false;
    bool refreshingFromMaster = false;

    qint64 rowsAffected = 0;
    Database* database = nullptr;

    // Rows come in as they are read: the first ones at Open, more as navigation or a grid
    // reaches them, the rest whenever the whole set is needed (RecordCount, Last, editing).
    std::unique_ptr<sqlite::Cursor> cursor; // null once every row is in
    bool countRows = false;                 // RowsAffected is the number of rows read
    void run(Database& database);           // opens the statement and reads the first rows
    void fetch(qint64 rows);
    void fetchUpTo(qint64 visible); // until that many rows are visible, or all are in
    void fetchAll();

    // Field values.
    QVariant valueOf(const Field& field) const;
    QVariant oldValueOf(const Field& field) const;
    void setValueOf(Field& field, const QVariant& value);

    int currentPhys() const { return cur >= 0 && cur < order.size() ? order[cur] : -1; }
    bool editing() const { return state == DataSetState::Edit || state == DataSetState::Insert; }
    bool isDead(int phys) const { return phys < dead.size() && dead[phys]; }
    void setDead(int phys);

    // Notifications to linked sources.
    void notify(int level);
    void notifyState();
    void notifyField(Field* field);
    void updateRecord();

    void calcRow(int phys);
    void calcEdit();
    bool hasCalc() const;
    void rebuildOrder(int keepPhys);
    bool accepts(int phys);
    int appendPhysRow();
    void dropPhysRow(int phys);
    void ensureParams();
    Binds binds();
    void readBack(const Binds& binds);
    void takeMasterParams();
    void checkActive() const;
    void checkCanModify() const;
    void checkRequired();
    void checkRanges(); // every ranged field of the record being posted
    void writeEditToRow(int phys);
    void applyRow(UpdateKind kind, const QVariant* newValues, const QVariant* oldValues);
    void load(Result&& result);
    void beginInsert(bool atEnd);
    void recordLoaded(); // a record came into the buffer: no field is modified

    // Sets a reading context for the fields and puts the previous one back.
    class RowContext
    {
    public:
        RowContext(Impl* d, int phys) : m_d(d), m_phys(d->ctxPhys) { d->ctxPhys = phys; }
        ~RowContext() { m_d->ctxPhys = m_phys; }
        RowContext(const RowContext&) = delete;
        RowContext& operator=(const RowContext&) = delete;

    private:
        Impl* m_d;
        int m_phys;
    };
};

} // namespace db
