/*
 * Routes each call on a session to one of two back ends: the embedded engine when m_engine is set,
 * otherwise the Qt SQL connection held by Remote. The Embedded and Driver factories fill one of
 * the two pointers each, and the other methods branch on m_engine. On a server, SQL goes through
 * executeOn, which prepares, binds, runs, reads the whole result and copies bound values back into
 * the caller's binds. The inTransaction flag is set and cleared by the transaction methods, and
 * Autonomo reads it to choose its connection.
 */
#include "platform/db/Session.h"

#include "platform/Errors.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace db {

// A real server reached through a Qt SQL driver; the SQL goes as written.
struct Session::Remote
{
    // Key of the connection in Qt's own registry. Handles are looked up by it when needed instead
    // of being stored, because a stored handle would still be in use when the connection is
    // removed.
    QString connectionName;
    QString driver;
    QString description;
    bool inTransaction = false;
    QString autonomousName; // the second connection of the autonomous writes, once opened

    // The false argument keeps the lookup from opening a closed connection as a side effect.
    QSqlDatabase database() const { return QSqlDatabase::database(connectionName, false); }

    // Closes the second connection before the main one. autonomousName is still empty when no
    // autonomous write needed it, hence the skip.
    ~Remote()
    {
        for (const QString& name : {autonomousName, connectionName}) {
            if (name.isEmpty())
                continue;
            {
                // The inner block ends the handle's life before removeDatabase, which requires
                // that no QSqlDatabase object for that name is still in use.
                QSqlDatabase db = QSqlDatabase::database(name, false);
                if (db.isOpen())
                    db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
};

namespace {
std::function<void(Session&)>& embeddedInitializer()
{
    // A local static is built on first use, so an initializer can be registered during static
    // initialization of another file.
    static std::function<void(Session&)> initializer;
    return initializer;
}
} // namespace

void Session::SetEmbeddedInitializer(std::function<void(Session&)> initializer)
{
    embeddedInitializer() = std::move(initializer);
}

std::shared_ptr<Session> Session::Embedded(const QString& path)
{
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<Session> session(new Session);
    session->m_engine = std::make_unique<sqlite::Engine>(path);
    // Runs before the session is handed out. Siblings pass here too, before OpenSibling gives them
    // their user and links.
    if (embeddedInitializer())
        embeddedInitializer()(*session);
    return session;
}

// For an embedded session the arguments are ignored and the identity comes from this engine; a
// server session logs in with them.
std::shared_ptr<Session> Session::OpenSibling(const QString& user, const QString& password) const
{
    if (m_engine) {
        auto sibling = Embedded(m_engine->path());
        sibling->m_engine->setUser(m_engine->user(), m_engine->uid());
        // the second connection reaches the same linked databases as this one
        for (const QString& link : m_engine->links())
            sibling->m_engine->attachLink(link, m_engine->linkFile(link));
        return sibling;
    }
    return Driver(m_remote->driver, m_remote->description, user, password);
}

std::shared_ptr<Session> Session::Driver(const QString& driver, const QString& dsn, const QString& user,
                                         const QString& password)
{
    std::shared_ptr<Session> session(new Session);
    session->m_remote = std::make_unique<Remote>();
    // A fresh UUID gives each session its own registry entry; addDatabase with a name already in
    // use would replace that connection.
    session->m_remote->connectionName = QStringLiteral("tarvo-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    session->m_remote->description = dsn;
    session->m_remote->driver = driver;
    // Declared after session, so when a throw below unwinds, this handle is destroyed first and
    // ~Remote can then remove the connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, session->m_remote->connectionName);
    if (!db.isValid())
        throw platform::DatabaseError(QStringLiteral("Driver de banco de dados não disponível: %1").arg(driver));
    db.setDatabaseName(dsn);
    db.setUserName(user);
    db.setPassword(password);
    if (!db.open())
        throw platform::DatabaseError(db.lastError().text());
    return session;
}

// Defined here, where Remote is a complete type, as unique_ptr needs to delete it.
Session::~Session() = default;

namespace {

QVariant toDriverValue(const QVariant& value)
{
    // The null keeps its text type, so the driver still sees a string parameter.
    if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())
        return QVariant(QMetaType(QMetaType::QString));  // Oracle: an empty text is NULL
    return value;
}

ColumnType columnTypeOf(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt:
    case QMetaType::ULongLong:
        return ColumnType::Number;
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime:
        return ColumnType::Date;
    case QMetaType::QByteArray:
        return ColumnType::Blob;
    case QMetaType::QString:
        return ColumnType::Text;
    default:
        return ColumnType::Unknown;
    }
}

Result executeOn(const QSqlDatabase& database, const QString& sql, Binds& binds)
{
    QSqlQuery query(database);
    // Rows are read once from first to last, so the driver need not keep earlier ones for
    // scrolling.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw platform::DatabaseError(query.lastError().text());
    // Binds are keyed without the colon, which is added here and again when values are read back.
    for (auto it = binds.values().cbegin(); it != binds.values().cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), toDriverValue(it.value()));
    if (!query.exec())
        throw platform::DatabaseError(query.lastError().text());

    Result result;
    if (query.isSelect()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            const ColumnType type = columnTypeOf(field.metaType());
            // Qt gives a negative length when it is unknown; that is stored as 0, as for columns
            // that are not text.
            result.columns.append({record.fieldName(i), type, type == ColumnType::Text ? std::max(field.length(), 0) : 0});
        }
        while (query.next())
            for (int i = 0; i < record.count(); ++i) {
                QVariant v = query.value(i);
                // A date-only cell becomes a date-time at midnight, so 2024-03-05 is stored as
                // 2024-03-05 00:00.
                if (v.metaType().id() == QMetaType::QDate)
                    v = QDateTime(v.toDate(), QTime(0, 0));
                // Cells form one flat list, row after row: with 3 columns, row 2, column 1 (from
                // zero) is cell 7. Typed nulls become a plain invalid QVariant, and null cells
                // must still be appended to keep the positions right.
                result.cells.append(v.isNull() ? QVariant() : v);
            }
    } else {
        // Qt returns -1 here when the driver cannot tell the count, which is not the same as 0
        // rows.
        result.rowsAffected = query.numRowsAffected();
    }
    // OUT binds of blocks come back through the driver's bound values.
    for (auto it = binds.values().cbegin(); it != binds.values().cend(); ++it) {
        const QVariant out = query.boundValue(QLatin1Char(':') + it.key());
        if (out.isValid())
            binds.set(it.key(), out);
    }
    return result;
}

} // namespace

Result Session::Execute(const QString& sql, Binds& binds)
{
    if (m_engine)
        return m_engine->execute(sql, binds);
    return executeOn(m_remote->database(), sql, binds);
}

void Session::Autonomo(const QString& sql, const Binds& binds)
{
    if (m_engine)
        return m_engine->autonomous(sql, binds);
    // executeOn writes bound values back, so it gets a copy; the caller does not see OUT values
    // from an autonomous write.
    Binds values = binds;
    if (!m_remote->inTransaction) {
        executeOn(m_remote->database(), sql, values);
        return;
    }
    if (m_remote->autonomousName.isEmpty()) {
        const QString name = m_remote->connectionName + QStringLiteral("-autonomo");
        QSqlDatabase second = QSqlDatabase::cloneDatabase(m_remote->connectionName, name);
        if (!second.open()) {
            const QString message = second.lastError().text();
            // The handle must let go of the connection before it is removed. The name is recorded
            // only after a successful open, so a failed one is tried again on the next call.
            second = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw platform::DatabaseError(message);
        }
        m_remote->autonomousName = name;
    }
    executeOn(QSqlDatabase::database(m_remote->autonomousName, false), sql, values);
}

std::unique_ptr<sqlite::Cursor> Session::Open(const QString& sql, Binds& binds)
{
    if (m_engine)
        return m_engine->open(sql, binds);
    // The result is already complete here, so the cursor only walks rows in memory.
    return sqlite::Cursor::over(executeOn(m_remote->database(), sql, binds));
}

Result Session::Execute(const QString& sql)
{
    Binds none;
    return Execute(sql, none);
}

void Session::Interrupt()
{
    if (m_engine)
        m_engine->interrupt();
}

void Session::StartTransaction()
{
    if (m_engine)
        return m_engine->startTransaction();
    if (!m_remote->database().transaction())
        throw platform::DatabaseError(m_remote->database().lastError().text());
    // Set only after the driver accepted, so a refused start does not send autonomous writes to
    // the second connection.
    m_remote->inTransaction = true;
}

void Session::Commit()
{
    if (m_engine)
        return m_engine->commit();
    // Cleared before the driver is asked, so InTransaction() is false even when the commit throws.
    m_remote->inTransaction = false;
    if (!m_remote->database().commit())
        throw platform::DatabaseError(m_remote->database().lastError().text());
}

void Session::Rollback()
{
    if (m_engine)
        return m_engine->rollback();
    m_remote->inTransaction = false;
    if (!m_remote->database().rollback())
        throw platform::DatabaseError(m_remote->database().lastError().text());
}

bool Session::InTransaction() const
{
    return m_engine ? m_engine->inTransaction() : m_remote->inTransaction;
}

namespace {

// The name is joined into the SQL text because an identifier cannot be a bind. It needs a letter
// and then up to 29 more characters: ITEM_1 passes, 1ITEM throws. The returned reference is the
// argument itself, so it lives only as long as that does.
const QString& savepointName(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    if (!identifier.match(name).hasMatch())
        throw platform::DatabaseError(QStringLiteral("ORA-00904: invalid identifier (%1)").arg(name));
    return name;
}

} // namespace

void Session::Savepoint(const QString& name)
{
    Execute(QStringLiteral("SAVEPOINT ") + savepointName(name));
}

void Session::RollbackToSavepoint(const QString& name)
{
    Execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepointName(name));
}

void Session::AttachLink(const QString& name, const QString& file)
{
    if (!m_engine)
        throw platform::DatabaseError(
            QStringLiteral("As ligações de banco (%1) de um servidor são criadas no próprio servidor")
                .arg(name));
    m_engine->attachLink(name, file);
}

QString Session::Description() const
{
    return m_engine ? m_engine->path() : m_remote->description;
}

} // namespace db
