#pragma once
// The embedded database: SQLite speaking the Oracle SQL the module writes.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

struct sqlite3;

namespace db::sqlite {

enum class ColumnType { Unknown, Number, Text, Date, Blob };

struct Column
{
    QString name;  // as Oracle names it: unquoted names upper-case, quoted aliases as written
    ColumnType type = ColumnType::Unknown;
    int size = 0; // declared characters of a text column taken unchanged from a table; 0: not known
};

// Named bind values of one statement; names without the colon, matched case-insensitively.
// Values: null (invalid QVariant), number (double or qint64), text (QString, "" binds as NULL),
// date-time (QDateTime), blob (QByteArray). Blocks write OUT and IN OUT binds back here.
class Binds
{
public:
    void set(const QString& name, const QVariant& value) { m_values[upper(name)] = value; }
    QVariant value(const QString& name) const { return m_values.value(upper(name)); }
    bool contains(const QString& name) const { return m_values.contains(upper(name)); }
    const QHash<QString, QVariant>& values() const { return m_values; }

private:
    // Most names come in capitals already: those are used as they are, without a copy.
    static QString upper(const QString& name)
    {
        for (QChar c : name)
            if (c.unicode() >= 0x80 || (c >= u'a' && c <= u'z'))
                return name.toUpper();
        return name;
    }
    QHash<QString, QVariant> m_values;
};

// The rows of a query, read whole: cells row after row.
struct Result
{
    QVector<Column> columns;
    QVector<QVariant> cells;
    qint64 rowsAffected = 0;  // DML: rows inserted, updated or deleted

    int columnCount() const { return columns.size(); }
    int rowCount() const { return columns.isEmpty() ? 0 : int(cells.size() / columns.size()); }
    const QVariant& at(int row, int column) const { return cells[row * columns.size() + column]; }
    int indexOf(const QString& name) const;  // case-insensitive; -1 when absent
};

class PackageRegistry;

// The rows of a query read as they are asked for: the statement steps on when more rows are
// fetched. Another statement that may write, a transaction's end or the engine closing reads
// the rest at once (and keeps them here), so that the rows are always those of the moment
// the query was opened.
class Cursor
{
public:
    struct Impl;
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Columns as far as the rows fetched so far tell the kinds of values.
    const QVector<Column>& columns() const;
    // Appends the cells of up to `rows` more rows and returns how many came; a failure on a
    // later row (a division by zero ...) is raised here.
    int fetch(qint64 rows, QVector<QVariant>& cells);
    bool atEnd() const;

    // Rows read already (a statement of a real server).
    static std::unique_ptr<Cursor> over(Result result);

private:
    friend class Engine;
    Cursor();
    std::unique_ptr<Impl> d;
};

// One embedded database session on one SQLite file (or ":memory:").
// Every statement is Oracle SQL: a query, DML, DDL, "SET ROLE ...", or an anonymous block.
// Outside a transaction each statement commits at once.
class Engine
{
public:
    explicit Engine(const QString& path);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Result execute(const QString& oracleSql, Binds& binds);
    Result execute(const QString& oracleSql);
    // A query read as it is fetched; any other statement runs and comes back read whole.
    std::unique_ptr<Cursor> open(const QString& oracleSql, Binds& binds);

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // A write that is a unit of work of its own, as Oracle's autonomous transactions: it is not
    // undone by the caller's roll-back. SQLite has one writer, so with a transaction open the
    // statement is kept and run, in order with the others, as soon as that transaction ends
    // (commit or roll-back); with none open it runs at once. A statement that cannot be
    // translated is refused at once.
    void autonomous(const QString& oracleSql, const Binds& binds);

    // Stops the statement running now with ORA-01013, and the block around it; the next call
    // runs as usual. Safe from another thread or a signal handler: it only sets a flag.
    void interrupt();

    // Who the session is: USER, UID and the roles it may enable.
    QString user() const;
    void setUser(const QString& user, int uid);
    int uid() const;
    void setRolePassword(const QString& role, const QString& password);

    // Users of the embedded database (ALL_USERS), passwords kept only as slow salted hashes.
    void createUser(const QString& user, const QString& password);
    // Logs this session in as that user: false (and nothing changes) when the password is wrong.
    bool login(const QString& user, const QString& password);

    // Database links: the embedded database file `file` reached as `name@LINK` (OWNER.TABLE@NAME,
    // OWNER.SEQ.NEXTVAL@NAME, BEGIN OWNER.PKG.PROC@NAME(...); END;). One transaction covers both
    // sides. The name is an identifier; the file must exist. No transaction may be open.
    void attachLink(const QString& name, const QString& file);
    QStringList links() const;
    QString linkFile(const QString& name) const;

    // Package variables live per session, named SCHEMA.PACKAGE.VARIABLE (upper-case); those of a
    // link's side, set by packages called through it, as SCHEMA.PACKAGE.VARIABLE@LINK.
    QVariant packageVariable(const QString& name) const;
    void setPackageVariable(const QString& name, const QVariant& value);

    // The SQLite text a statement becomes (for diagnostics and tests).
    QString translate(const QString& oracleSql);

    // For tests of failure paths: every SQLite statement run counts (those inside blocks too), and
    // the n-th one from now raises a database error instead of running; 0 disarms.
    qint64 statementsRun() const;
    void failStatement(qint64 n);

    // How many package functions called from SQL are running now: a statement begun while one
    // runs is part of the statement that called it (for the benchmarks' tracing).
    int routineDepth() const;

    sqlite3* handle() const;
    const QString& path() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db::sqlite
