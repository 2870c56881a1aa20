#pragma once
// A database session: the embedded engine, or a real server through a Qt SQL driver
// with the SQL passed unchanged.
#include "platform/db/sqlite/Engine.h"

#include <QString>
#include <functional>
#include <memory>

namespace db {

using sqlite::Binds;
using sqlite::Column;
using sqlite::ColumnType;
using sqlite::Result;

class Session
{
public:
    // Opens (creating when new) an embedded database file; ":memory:" for a private one.
    static std::shared_ptr<Session> Embedded(const QString& path);
    // Connects through a Qt SQL driver (QOCI, QODBC ...); throws DatabaseError when refused.
    static std::shared_ptr<Session> Driver(const QString& driver, const QString& dsn,
                                           const QString& user, const QString& password);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Result Execute(const QString& sql, Binds& binds);
    Result Execute(const QString& sql);
    // A query whose rows are read as they are fetched (on a real server: read whole at once).
    std::unique_ptr<sqlite::Cursor> Open(const QString& sql, Binds& binds);

    // Stops the statement this session is running (ORA-01013); the session stays usable. Safe
    // from another thread or a signal handler. A real server's statement runs to its end.
    void Interrupt();

    // Outside a transaction every statement commits at once ("SHARED AUTOCOMMIT").
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // A mark inside the open transaction: RollbackToSavepoint undoes only what was done after it
    // and the transaction goes on. Outside a transaction each statement stands on its own, so
    // there is no mark to go back to. name: a plain identifier.
    void Savepoint(const QString& name);
    void RollbackToSavepoint(const QString& name);

    // Writes as a unit of work of its own (Oracle's autonomous transaction): kept when the
    // caller's transaction rolls back. Embedded: at once when no transaction is open, else
    // right after the open one ends, in order. A server: on this connection when no
    // transaction is open, else on a second connection of the session.
    void Autonomo(const QString& sql, const Binds& binds = Binds());

    // A new session on the same database as the same user (the second connections of the
    // web hooks, the audit log ...). A real server needs the credentials again.
    std::shared_ptr<Session> OpenSibling(const QString& user = QString(), const QString& password = QString()) const;

    // Runs on every embedded session when it opens (the database layer sets the server-side
    // settings there, such as the role password).
    static void SetEmbeddedInitializer(std::function<void(Session&)> initializer);

    // Embedded: reaches the embedded database file `file` through the database link `name`
    // (TABLE@NAME ...). A server's links are its own: there this refuses.
    void AttachLink(const QString& name, const QString& file);

    bool IsEmbedded() const { return m_engine != nullptr; }
    sqlite::Engine* engine() const { return m_engine.get(); }
    QString Description() const;  // file or data source, for messages

private:
    Session() = default;
    struct Remote;
    std::unique_ptr<sqlite::Engine> m_engine;
    std::unique_ptr<Remote> m_remote;
};

} // namespace db
