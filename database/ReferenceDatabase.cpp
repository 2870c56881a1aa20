#include "database/ReferenceDatabase.h"

#include "database/packages/Packages.h"
#include "platform/Errors.h"
#include "platform/db/Script.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <mutex>
#include <sqlite3.h>

namespace database {

namespace {

QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Exception(QStringLiteral("Script do banco não encontrado: %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

void runScripts(db::Session& session, const QString& folder)
{
    QDir dir(QStringLiteral(":/database/") + folder);
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QStringList statements = db::SplitScript(readResource(dir.filePath(name)));
        for (const QString& statement : statements) {
            try {
                session.Execute(statement);
            } catch (const platform::DatabaseError& e) {
                throw platform::DatabaseError(
                    QStringLiteral("%1/%2: %3\n%4").arg(folder, name, e.message(), statement.left(200)),
                    e.code());
            }
        }
    }
}

// Scripts in the engine's own names (the rows the database keeps inside the writing statement
// are SQLite triggers; the query planner's statistics are SQLite's): each file runs whole,
// straight on the session's connection.
void runNative(db::Session& session, const QString& folder)
{
    QDir dir(QStringLiteral(":/database/") + folder);
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QByteArray script = readResource(dir.filePath(name)).toUtf8();
        char* error = nullptr;
        if (sqlite3_exec(session.engine()->handle(), script.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : "erro");
            sqlite3_free(error);
            throw platform::DatabaseError(QStringLiteral("%1/%2: %3").arg(folder, name, message));
        }
    }
}

} // namespace

void RegisterPackages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        packages::RegisterAll(db::sqlite::PackageRegistry::global());
        db::Session::SetEmbeddedInitializer([](db::Session& session) {
            session.engine()->setRolePassword(QStringLiteral("TARVO_USER"), RolePassword());
        });
    });
}

void CreateSchema(db::Session& session)
{
    session.StartTransaction();
    try {
        runScripts(session, QStringLiteral("schema"));
        if (session.engine()) {
            runNative(session, QStringLiteral("hooks"));
            runNative(session, QStringLiteral("statistics"));
        }
        session.Commit();
    } catch (...) {
        session.Rollback();
        throw;
    }
}

void LoadDemo(db::Session& session)
{
    session.StartTransaction();
    try {
        runScripts(session, QStringLiteral("demo"));
        session.Commit();
    } catch (...) {
        session.Rollback();
        throw;
    }
}

void LoadOutgoingInvoiceDemo(db::Session& session)
{
    session.StartTransaction();
    try {
        runScripts(session, QStringLiteral("demo_outgoing"));
        session.Commit();
    } catch (...) {
        session.Rollback();
        throw;
    }
}

void LoadMasterDemo(db::Session& session)
{
    session.StartTransaction();
    try {
        runScripts(session, QStringLiteral("demo_master"));
        session.Commit();
    } catch (...) {
        session.Rollback();
        throw;
    }
}

QString RolePassword()
{
    // Without the setting no password is known: a random one makes SET ROLE fail closed.
    static const QString password = [] {
        const QByteArray fromEnvironment = qgetenv("TARVO_ROLE_PASSWORD");
        if (!fromEnvironment.isEmpty())
            return QString::fromUtf8(fromEnvironment);
        return QUuid::createUuid().toString(QUuid::Id128).toUpper();
    }();
    return password;
}

QString ApplicationUserPassword()
{
    const QByteArray fromEnvironment = qgetenv("TARVO_PASSWORD");
    return fromEnvironment.isEmpty() ? QStringLiteral("demo") : QString::fromUtf8(fromEnvironment);
}

std::shared_ptr<db::Session> OpenEmbedded(const QString& path, bool withDemo)
{
    RegisterPackages();
    const bool isNew = path == QLatin1String(":memory:") || !QFileInfo::exists(path) || QFileInfo(path).size() == 0;
    auto session = db::Session::Embedded(path);
    if (isNew) {
        CreateSchema(*session);
        session->engine()->createUser(ApplicationUser(), ApplicationUserPassword());
        if (withDemo) {
            LoadDemo(*session);
            LoadOutgoingInvoiceDemo(*session);
        }
    }
    // The host works as the application user, not as the schema owner.
    db::Binds binds;
    binds.set(QStringLiteral("U"), ApplicationUser());
    const db::Result user = session->Execute(QStringLiteral("SELECT USER_ID FROM ALL_USERS WHERE USERNAME = :U"), binds);
    if (user.rowCount() == 1)
        session->engine()->setUser(ApplicationUser(), user.at(0, 0).toInt());
    return session;
}

} // namespace database
