#pragma once
// The embedded engine's own state, shared by the engine and its PL/SQL interpreter; nothing
// outside src/platform/db/sqlite includes it.
#include "platform/Errors.h"
#include "platform/db/sqlite/Catalog.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/db/sqlite/Packages.h"
#include "platform/db/sqlite/Translator.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>

namespace db::sqlite::engine {

[[noreturn]] void raise(const QString& message);
int oraCode(const QString& message);
QString oracleMessage(const QString& sqliteMessage, const QString& sql);
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v);
void resultValue(sqlite3_context* ctx, const QVariant& v);
QVariant argumentValue(sqlite3_value* v);
QDateTime textToDateTime(const QString& s);

// How long a session waits for another one's write to end before it gives up (ORA-00054).
constexpr int kBusyTimeoutMs = 10000;

// The wait of one connection for the write lock: bounded by kBusyTimeoutMs, cut short by an interrupt.
struct BusyWait
{
    const std::atomic<bool>* interrupted = nullptr;
    std::chrono::steady_clock::time_point since;
    bool noWait = false; // LOCK TABLE ... NOWAIT: give up at once
};
void installBusyWait(sqlite3* db, BusyWait* wait);

struct EngineState;

// A statement the engine runs on its own objects, on the session's connection or on its
// sequence connection: the authoriser lets it through, and every step's result is checked.
class OwnStatement
{
public:
    OwnStatement(EngineState& engine, sqlite3* db, const char* sql);
    ~OwnStatement();
    OwnStatement(const OwnStatement&) = delete;
    OwnStatement& operator=(const OwnStatement&) = delete;

    OwnStatement& text(int index, const QString& value);
    OwnStatement& number(int index, qint64 value);
    OwnStatement& real(int index, double value);
    OwnStatement& blob(int index, const QByteArray& value);
    // True with a row to read; false when the statement has run to its end; raises on failure.
    bool next();
    void run() { while (next()) {} }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    QString textAt(int column) const;
    QByteArray blobAt(int column) const;

private:
    EngineState& m_engine;
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

struct ReturnSignal
{
};

struct ExitSignal
{
};

// A prepared SQLite statement with what its result columns are.
struct Prepared
{
    sqlite3_stmt* stmt = nullptr;
    QVector<Column> columns; // type Unknown: decided by the values
    ~Prepared() { sqlite3_finalize(stmt); }
};

// A statement being read: its columns, as far as the rows read so far decide them.
// SYSDATE as one statement sees it: read from the clock once, the same on every row.
struct StatementClock
{
    double days = 0;
    bool read = false;
};

struct Reading
{
    std::shared_ptr<Prepared> prepared;
    QVector<Column> columns;
    QVector<bool> decided;
    StatementClock clock; // kept between fetches of the same result
    bool first = true;
    bool done = false;
};

// Where parameter values come from and OUT values go.
class ValueSource
{
public:
    virtual ~ValueSource() = default;
    virtual QVariant value(const Param& p) = 0;
    virtual void assign(const Param& p, const QVariant& v) = 0;
};

struct EngineState
{
    Engine* self = nullptr;
    QString path;
    QString connectionName;
    sqlite3* db = nullptr;
    QString user = QStringLiteral("TARVO");
    QString timeZone; // ALTER SESSION SET TIME_ZONE; empty: the clock's zone
    functions::NumericCharacters numeric; // ALTER SESSION SET NLS_NUMERIC_CHARACTERS
    StatementClock clock;                 // of the statement whose rows are being read
    int stepping = 0;                     // statements reading rows now; a nested one shares their clock
    int uid = 0;
    QHash<QString, QString> rolePasswords;
    QHash<QString, QVariant> packageVariables;
    Catalog catalog;
    QHash<QString, std::shared_ptr<const Statement>> translations;
    QHash<QString, std::shared_ptr<Prepared>> prepared;
    QHash<QString, qint64> currentValues;  // CURRVAL of this session
    // Values drawn inside this session's open write transaction: a roll-back stores them again,
    // so that no other session is handed them.
    QHash<QString, qint64> drawnInTransaction;
    sqlite3* sequenceDb = nullptr; // draws outside a write transaction, committed at once
    // Database links: name -> file attached under that name; their sequences drawn outside a
    // write transaction go through a connection of their own, as the local ones do.
    QHash<QString, QString> links;
    QHash<QString, sqlite3*> linkSequenceDbs;
    QHash<QString, std::shared_ptr<BusyWait>> linkBusyWaits;
    QString currentLink;              // the link whose side runs the package called now; empty: local
    bool implicitTransaction = false; // opened by LOCK TABLE, as Oracle's first write opens one
    int routineDepth = 0;             // package functions running inside the statement being stepped
    BusyWait busyWait, sequenceBusyWait;
    std::atomic<bool> interrupted{false}; // set from another thread or a signal handler
    int depth = 0;                        // Engine::execute and open calls in progress
    int ownStatements = 0;                // OwnStatements running: the authoriser lets them touch the catalogue
    QString refusedObject;                // what the authoriser last refused, for the message
    bool transactionLost = false;         // SQLite undid the open transaction after a failure
    QSet<QString> registeredRoutines;
    QStringList deleteOnCommit;
    QVector<QPair<QString, Binds>> autonomousWrites; // waiting for the open transaction to end
    bool inTransaction = false;
    int savepoints = 0;
    QStringList userSavepoints; // SAVEPOINT names of the open transaction, oldest first
    qint64 statementsRun = 0;
    qint64 failingStatement = 0; // 0: none; else the value of statementsRun that fails
    TranslationContext context;
    QHash<qint64, int> utcOffsets; // local offset per day since 1899-12-30
    QSet<QString> dateRoutines;    // package functions seen returning a date

    // fromDays with the local offset looked up once per day: building a local QDateTime asks
    // the C library for the zone on every call, which would dominate reading a result.
    QVariant dateTimeOf(double days)
    {
        if (!std::isfinite(days))
            return QVariant();
        double whole = std::floor(days);
        qint64 secs = std::llround((days - whole) * 86400.0);
        if (secs >= 86400) {
            whole += 1;
            secs -= 86400;
        }
        const qint64 day = qint64(whole);
        static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
        const QDate date = QDate::fromJulianDay(epoch + day);
        if (!date.isValid())
            return functions::fromDays(days);
        auto it = utcOffsets.constFind(day);
        if (it == utcOffsets.constEnd())
            it = utcOffsets.insert(day, QDateTime(date, QTime(12, 0)).offsetFromUtc());
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(secs * 1000)), Qt::OffsetFromUTC,
                         it.value());
    }

    void exec(const char* sql) { execOn(db, sql); }
    void exec(const QString& sql) { exec(sql.toUtf8().constData()); }
    void execOn(sqlite3* connection, const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(connection, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : "erro");
            sqlite3_free(error);
            fail(message, QString::fromUtf8(sql));
        }
    }
    // Raises what SQLite reported in Oracle's words; an interrupted wait or step is ORA-01013.
    [[noreturn]] void fail(const QString& sqliteMessage, const QString& sql);
    [[noreturn]] void failOn(sqlite3* connection, const QString& sql)
    {
        fail(QString::fromUtf8(sqlite3_errmsg(connection)), sql);
    }
    void checkInterrupt()
    {
        if (interrupted.load(std::memory_order_relaxed))
            raise(QStringLiteral("ORA-01013: user requested cancel of current operation"));
    }

    // Transactions that may write take the write lock at once (waiting for it up to the
    // time-out), so that no read inside them can go stale before their first write.
    void beginWrite(sqlite3* connection = nullptr);
    // Undoes the open transaction; sequence values drawn in it stay taken.
    void rollbackWrite();
    // ROLLBACK TO a savepoint and RELEASE it; sequence values drawn since stay taken.
    void rollbackTo(const QString& savepoint);
    // The savepoints a statement names, over SQLite's own: ROLLBACK TO keeps the savepoint and
    // erases the later ones, as Oracle does; sequence values drawn since stay taken.
    void userSavepoint(const QString& name);
    void rollbackToUserSavepoint(const QString& name);
    void restoreSequences(sqlite3* connection);
    // After a failure SQLite may have undone the whole transaction on its own: the rest of the
    // unit of work runs in a new one that can only be rolled back.
    void checkTransaction();
    sqlite3* sequenceConnection();
    sqlite3* linkSequenceConnection(const QString& link);
    // Package variables are kept per side: those of a link's side carry "@LINK".
    QString packageKey(const QString& upperName) const
    {
        return currentLink.isEmpty() ? upperName : upperName + u'@' + currentLink;
    }
    void lockTables(const Statement& st, ValueSource& values);
    sqlite3* outsideConnection(); // the sequence connection, or the session's own for a private database
    void installInterrupt();
    void installAuthoriser();

    std::shared_ptr<Prepared> prepare(const QString& sql, const QHash<QString, ColumnType>& inferred);
    Result run(const SqlText& text, ValueSource& values, std::shared_ptr<Prepared> prepared = nullptr);
    Reading start(const SqlText& text, ValueSource& values, std::shared_ptr<Prepared> prepared);
    // Appends the cells of up to maxRows more rows; the statement is reset once they run out.
    int read(Reading& r, const SqlText& text, qint64 maxRows, QVector<QVariant>& cells);
    // Cursors still stepping their statements; a statement that may write reads them whole first.
    QVector<Cursor::Impl*> cursors;
    void detachCursors();
    static bool readsOnly(const Statement& st);
    static bool streamable(const Statement& st);
    std::shared_ptr<const Statement> translation(const QString& oracleSql);
    void loadCatalog(const QString& onlyObject = QString());
    void registerRoutine(const Routine& r);
    static QString routineSqlName(const Routine& r)
    {
        QString n = r.name;
        n.replace(QLatin1Char('.'), QLatin1String("__"));
        n.replace(QLatin1Char('$'), QLatin1String("_S_"));
        n.replace(QLatin1Char('#'), QLatin1String("_H_"));
        return QStringLiteral("ORA_PKG_") + n;
    }
    qint64 nextValue(const QString& sequence);
    void clearCaches()
    {
        translations.clear();
        prepared.clear();
    }
    void commit();
    void rollback();
    void runBlock(const plsql::Block& block, Binds& binds);
    void runAutonomousWrites();
};

// ORA_SYS_AS_DATE, ORA_SYS_AS_NUMBER and ORA_SYS_TO_NUMBER, the conversions the translation writes
// around text stored into DATE and NUMBER columns or compared with numbers.
void registerConversionFunctions(sqlite3* db, EngineState* state);

} // namespace db::sqlite::engine

namespace db::sqlite {

struct Engine::Impl : engine::EngineState
{
};

} // namespace db::sqlite
