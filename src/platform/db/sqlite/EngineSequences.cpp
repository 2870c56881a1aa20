// What several sessions on one database file need of each other: sequence values that are
// never handed out twice, write transactions that wait their turn, and statements that can be
// stopped.
#include "platform/db/sqlite/EngineState.h"

#include <QRandomGenerator>
#include <algorithm>

namespace db::sqlite::engine {

// ---------------------------------------------------------------- the engine's own statements

OwnStatement::OwnStatement(EngineState& engine, sqlite3* db, const char* sql)
    : m_engine(engine), m_db(db), m_sql(QString::fromUtf8(sql))
{
    ++m_engine.ownStatements;
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        --m_engine.ownStatements;
        m_engine.failOn(db, m_sql);
    }
}

OwnStatement::~OwnStatement()
{
    sqlite3_finalize(m_stmt);
    --m_engine.ownStatements;
}

OwnStatement& OwnStatement::text(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

OwnStatement& OwnStatement::number(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

OwnStatement& OwnStatement::real(int index, double value)
{
    sqlite3_bind_double(m_stmt, index, value);
    return *this;
}

OwnStatement& OwnStatement::blob(int index, const QByteArray& value)
{
    sqlite3_bind_blob64(m_stmt, index, value.constData(), sqlite3_uint64(value.size()), SQLITE_TRANSIENT);
    return *this;
}

bool OwnStatement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    m_engine.fail(message, m_sql);
}

QString OwnStatement::textAt(int column) const
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                             sqlite3_column_bytes(m_stmt, column));
}

QByteArray OwnStatement::blobAt(int column) const
{
    return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                      sqlite3_column_bytes(m_stmt, column));
}

// ---------------------------------------------------------------- waiting and stopping

namespace {

// Short sleeps of random length, so that sessions waiting together do not retry in step and
// none is passed over for long.
int waitForLock(void* p, int attempt)
{
    auto* wait = static_cast<BusyWait*>(p);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0)
        wait->since = now;
    if (wait->noWait || (wait->interrupted && wait->interrupted->load(std::memory_order_relaxed)))
        return 0;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - wait->since).count();
    if (waited >= kBusyTimeoutMs)
        return 0;
    const int ceiling = std::min(2 << std::min(attempt, 4), 25);
    const int pause = 1 + int(QRandomGenerator::global()->bounded(ceiling));
    sqlite3_sleep(int(std::min<qint64>(pause, kBusyTimeoutMs - waited)));
    return 1;
}

// The engine's own statements run to their end: a roll-back must store drawn values again.
int stopWhenAsked(void* p)
{
    const auto* d = static_cast<const EngineState*>(p);
    return d->ownStatements == 0 && d->interrupted.load(std::memory_order_relaxed) ? 1 : 0;
}

} // namespace

void installBusyWait(sqlite3* db, BusyWait* wait)
{
    sqlite3_busy_handler(db, waitForLock, wait);
}

void EngineState::installInterrupt()
{
    busyWait.interrupted = &interrupted;
    installBusyWait(db, &busyWait);
    sqlite3_progress_handler(db, 1000, stopWhenAsked, this);
}

void EngineState::fail(const QString& sqliteMessage, const QString& sql)
{
    const bool stopped = sqliteMessage == QLatin1String("interrupted") ||
                         sqliteMessage.contains(QLatin1String("database is locked"));
    if (stopped && interrupted.load(std::memory_order_relaxed))
        raise(QStringLiteral("ORA-01013: user requested cancel of current operation"));
    if (sqliteMessage.startsWith(QLatin1String("not authorized")) ||
        sqliteMessage.endsWith(QLatin1String("is prohibited")))
        raise(QStringLiteral("ORA-01031: insufficient privileges (%1)").arg(refusedObject));
    raise(oracleMessage(sqliteMessage, sql));
}

// ---------------------------------------------------------------- transactions

void EngineState::beginWrite(sqlite3* connection)
{
    if (!connection || connection == db) {
        exec("BEGIN IMMEDIATE");
        // the mark a roll-back returns to, keeping the lock while drawn values are stored again
        exec("SAVEPOINT ORA_TXN");
        return;
    }
    execOn(connection, "BEGIN IMMEDIATE");
}

void EngineState::rollbackWrite()
{
    struct Forget
    {
        QHash<QString, qint64>& drawn;
        ~Forget() { drawn.clear(); }
    } forget{drawnInTransaction};
    // back to the transaction's first mark: its work is undone but the lock kept, so the values it
    // drew are stored again before anybody else can draw
    if (!drawnInTransaction.isEmpty() && !sqlite3_get_autocommit(db) &&
        sqlite3_exec(db, "ROLLBACK TO ORA_TXN", nullptr, nullptr, nullptr) == SQLITE_OK) {
        try {
            restoreSequences(db);
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        exec("COMMIT");
        return;
    }
    // no mark, or SQLite ended the transaction on its own: the values go back from outside it
    if (!sqlite3_get_autocommit(db))
        exec("ROLLBACK");
    restoreSequences(outsideConnection());
}

void EngineState::rollbackTo(const QString& savepoint)
{
    const QByteArray sp = savepoint.toUtf8();
    sqlite3_exec(db, ("ROLLBACK TO " + sp).constData(), nullptr, nullptr, nullptr);
    if (!drawnInTransaction.isEmpty() && !sqlite3_get_autocommit(db))
        restoreSequences(db);
    sqlite3_exec(db, ("RELEASE " + sp).constData(), nullptr, nullptr, nullptr);
}

namespace {

// A user's savepoint under a name of its own, apart from the engine's marks.
QByteArray userSavepointName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return "\"ORA_SP_" + quoted.toUtf8() + '"';
}

} // namespace

void EngineState::userSavepoint(const QString& name)
{
    // Outside a transaction every statement commits at once: there is nothing to go back to.
    if (!inTransaction)
        return;
    if (sqlite3_get_autocommit(db))
        beginWrite();
    exec(("SAVEPOINT " + userSavepointName(name)).constData());
    // A name used again moves the savepoint, as in Oracle.
    userSavepoints.removeAll(name);
    userSavepoints << name;
}

void EngineState::rollbackToUserSavepoint(const QString& name)
{
    const qsizetype at = userSavepoints.lastIndexOf(name);
    if (!inTransaction || at < 0 || sqlite3_get_autocommit(db))
        raise(QStringLiteral("ORA-01086: savepoint '%1' never established in this session or is invalid")
                  .arg(name));
    exec(("ROLLBACK TO " + userSavepointName(name)).constData());
    if (!drawnInTransaction.isEmpty())
        restoreSequences(db);
    userSavepoints.resize(at + 1);
}

namespace {

// "SEQ" or "SEQ@LINK": the sequence and the link whose side holds it.
QPair<QString, QString> sequenceOf(const QString& key)
{
    const qsizetype at = key.indexOf(u'@');
    return at < 0 ? qMakePair(key, QString()) : qMakePair(key.left(at), key.mid(at + 1));
}

// The engine's sequence table of one side as a connection reaches it: a link's own connection
// sees it as its main table, the session's connection through the attached name.
QByteArray sequenceTable(const QString& link, bool attached)
{
    if (link.isEmpty() || !attached)
        return QByteArrayLiteral("ORA_SYS_SEQUENCES");
    return '"' + link.toUtf8() + QByteArrayLiteral("\".ORA_SYS_SEQUENCES");
}

} // namespace

void EngineState::restoreSequences(sqlite3* connection)
{
    if (drawnInTransaction.isEmpty())
        return;
    for (auto it = drawnInTransaction.cbegin(); it != drawnInTransaction.cend(); ++it) {
        const auto [sequence, link] = sequenceOf(it.key());
        // from outside the session's transaction a link's values go back through its own connection
        sqlite3* target = connection == db || link.isEmpty() ? connection : linkSequenceConnection(link);
        const bool own = target != db;
        const QByteArray sql =
            "UPDATE " + sequenceTable(link, target == db) +
            " SET LAST_VALUE = ?2 WHERE NAME = ?1 AND "
            "((INCREMENT_BY > 0 AND LAST_VALUE < ?2) OR (INCREMENT_BY < 0 AND LAST_VALUE > ?2))";
        if (own)
            beginWrite(target);
        try {
            OwnStatement(*this, target, sql.constData()).text(1, sequence).number(2, it.value()).run();
            if (own)
                execOn(target, "COMMIT");
        } catch (...) {
            if (own)
                sqlite3_exec(target, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

void EngineState::checkTransaction()
{
    if (!inTransaction || !sqlite3_get_autocommit(db) || transactionLost)
        return;
    transactionLost = true;
    userSavepoints.clear();
    rollbackWrite();
    beginWrite();
}

// ---------------------------------------------------------------- sequences

sqlite3* EngineState::outsideConnection()
{
    // a private in-memory database has no other session to fear
    if (path.isEmpty() || path == QLatin1String(":memory:"))
        return db;
    return sequenceConnection();
}

sqlite3* EngineState::sequenceConnection()
{
    if (sequenceDb)
        return sequenceDb;
    sqlite3* c = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(c ? sqlite3_errmsg(c) : "sem memória");
        sqlite3_close(c);
        raise(QStringLiteral("ORA-12154: não foi possível abrir %1: %2").arg(path, message));
    }
    // not cut short by an interrupt: values drawn in an undone transaction go back through it
    installBusyWait(c, &sequenceBusyWait);
    sequenceDb = c;
    return c;
}

sqlite3* EngineState::linkSequenceConnection(const QString& link)
{
    if (sqlite3* c = linkSequenceDbs.value(link))
        return c;
    if (!links.contains(link))
        raise(
            QStringLiteral("ORA-02019: connection description for remote database not found (%1)").arg(link));
    sqlite3* c = nullptr;
    const QByteArray file = links.value(link).toUtf8();
    if (sqlite3_open_v2(file.constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        const QString message = QString::fromUtf8(c ? sqlite3_errmsg(c) : "sem memória");
        sqlite3_close(c);
        raise(QStringLiteral("ORA-12154: não foi possível abrir %1: %2").arg(links.value(link), message));
    }
    auto wait = std::make_shared<BusyWait>();
    installBusyWait(c, wait.get());
    linkBusyWaits.insert(link, wait);
    linkSequenceDbs.insert(link, c);
    return c;
}

qint64 EngineState::nextValue(const QString& key)
{
    // Inside this session's write transaction nobody else can draw until it ends, and a
    // roll-back stores the drawn values again. Outside one, the value is drawn and committed on
    // a connection of its own, as Oracle's sequences stand apart from transactions. A link's
    // sequence does the same on the link's side.
    const auto [sequence, link] = sequenceOf(key);
    if (!link.isEmpty() && !links.contains(link))
        raise(
            QStringLiteral("ORA-02019: connection description for remote database not found (%1)").arg(link));
    const QByteArray schema = link.isEmpty() ? QByteArrayLiteral("main") : link.toUtf8();
    const bool writing = sqlite3_txn_state(db, schema.constData()) == SQLITE_TXN_WRITE;
    sqlite3* connection = writing ? db : link.isEmpty() ? outsideConnection() : linkSequenceConnection(link);
    const bool own = connection != db;
    const QByteArray table = sequenceTable(link, connection == db);
    const QByteArray select = "SELECT LAST_VALUE, INCREMENT_BY FROM " + table + " WHERE NAME = ?1";
    const QByteArray update = "UPDATE " + table + " SET LAST_VALUE = ?1 WHERE NAME = ?2";
    if (own)
        beginWrite(connection);
    qint64 value = 0;
    try {
        qint64 last = 0, increment = 0;
        {
            OwnStatement read(*this, connection, select.constData());
            if (!read.text(1, sequence).next())
                raise(QStringLiteral("ORA-02289: sequence does not exist (%1)").arg(sequence));
            last = read.integer(0);
            increment = read.integer(1);
        }
        if (__builtin_add_overflow(last, increment, &value))
            raise(QStringLiteral("ORA-08004: sequence %1.NEXTVAL %2 and cannot be instantiated")
                      .arg(sequence, increment > 0 ? QStringLiteral("exceeds MAXVALUE")
                                                   : QStringLiteral("goes below MINVALUE")));
        OwnStatement(*this, connection, update.constData()).number(1, value).text(2, sequence).run();
        if (own)
            execOn(connection, "COMMIT");
    } catch (...) {
        if (own && !sqlite3_get_autocommit(connection))
            sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (!own && !sqlite3_get_autocommit(db))
        drawnInTransaction.insert(key, value);
    currentValues.insert(key, value);
    return value;
}

} // namespace db::sqlite::engine
