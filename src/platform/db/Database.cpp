/*
 * Manages named connections, each wrapping a shared session obtained by its own login or adopted
 * from elsewhere. A registry of live objects lets other code find a connection by name. Closing
 * goes in a fixed order: registered datasets first, then this object's hold on the session.
 */
#include "platform/db/Database.h"

#include "platform/Errors.h"

#include <algorithm>

namespace db {

namespace {
// Every connection component alive, newest last.
QVector<Database*>& registry()
{
    // Created on first call, so even a Database with static lifetime can register whatever the
    // initialisation order.
    static QVector<Database*> all;
    return all;
}
} // namespace

Database::Database(const QString& databaseName) : m_name(databaseName)
{
    registry().append(this);
}

Database::~Database()
{
    CloseDatasets();
    registry().removeOne(this);
}

Database* Database::Find(const QString& databaseName)
{
    const auto& all = registry();
    // Walks backwards so the newest of several connections with the same name wins; once it is
    // destroyed, the earlier one is found again.
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if ((*it)->m_name.compare(databaseName, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

Database& Database::Get(const QString& databaseName)
{
    Database* database = Find(databaseName);
    if (!database || !database->Connected())
        throw platform::DatabaseError(QStringLiteral("Banco de dados \"%1\" não conectado.").arg(databaseName));
    return *database;
}

QString Database::Param(const QString& name) const
{
    for (const QString& line : Params) {
        // Splits at the first '=' only, so "SERVER NAME=a=b" yields "a=b". The name is trimmed and
        // compared without case, while the value keeps its spaces.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void Database::SetParam(const QString& name, const QString& value)
{
    // Replaces just the first matching line, the same one Param reads.
    for (QString& line : Params) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            line = name + QLatin1Char('=') + value;
            return;
        }
    }
    Params.append(name + QLatin1Char('=') + value);
}

void Database::Open()
{
    if (Connected())
        return;
    const QString driver = Param(QStringLiteral("DRIVER NAME")).trimmed();
    const QString server = Param(QStringLiteral("SERVER NAME"));
    const QString user = Param(QStringLiteral("USER NAME"));
    const QString password = Param(QStringLiteral("PASSWORD"));
    // Held locally until the login succeeds, so a failure leaves the object unconnected. An
    // embedded session without a user name skips the login.
    std::shared_ptr<Session> session;
    if (driver.isEmpty() || driver.compare(QStringLiteral("EMBEDDED"), Qt::CaseInsensitive) == 0) {
        session = Session::Embedded(server);
        if (!user.isEmpty() && !session->engine()->login(user, password))
            throw platform::DatabaseError(
                QStringLiteral("ORA-01017: invalid username/password; logon denied"), 1017);
    } else {
        session = Session::Driver(driver, server, user, password);
    }
    m_session = std::move(session);
    if (AfterConnect) {
        // The session is already in place here, so the handler can use the connection. If it
        // throws, the session is dropped again, Connected() turns false and the caller gets the
        // error.
        try {
            AfterConnect();
        } catch (...) {
            m_session.reset();
            throw;
        }
    }
}

void Database::Close()
{
    CloseDatasets();
    m_session.reset();
}

void Database::Adopt(std::shared_ptr<Session> handle)
{
    // Shares ownership: a later Close drops only this object's reference, and the session lives on
    // while its other holder keeps one. Datasets registered under a previous session are not
    // closed here.
    m_session = std::move(handle);
}

Session& Database::session() const
{
    if (!m_session)
        throw platform::DatabaseError(QStringLiteral("Banco de dados \"%1\" não conectado.").arg(m_name));
    return *m_session;
}

void Database::RegisterDataset(DatasetLink* dataset)
{
    if (!m_datasets.contains(dataset))
        m_datasets.append(dataset);
}

void Database::UnregisterDataset(DatasetLink* dataset)
{
    m_datasets.removeOne(dataset);
}

void Database::CloseDatasets()
{
    // Closing unregisters; walk a copy.
    const QVector<DatasetLink*> open = m_datasets;
    for (DatasetLink* dataset : open)
        dataset->CloseDataset();
    // Drops entries whose close did not unregister them.
    m_datasets.clear();
}

} // namespace db
