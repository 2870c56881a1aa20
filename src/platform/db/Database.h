#pragma once
// The connection component: a named connection ("Data_Base") with its parameter list, that
// logs in by itself or adopts the open session of somebody else (the host's handle).
#include "platform/db/Session.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace db {

// A dataset that a connection closes when the connection closes.
class DatasetLink
{
public:
    virtual ~DatasetLink() = default;
    virtual void CloseDataset() = 0;
};

class Database
{
public:
    explicit Database(const QString& databaseName = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The connection of that name (case-insensitive), the most recently created one first;
    // null when there is none.
    static Database* Find(const QString& databaseName);
    // Like Find, but throws DatabaseError when there is no such open connection.
    static Database& Get(const QString& databaseName);

    const QString& DatabaseName() const { return m_name; }
    void SetDatabaseName(const QString& name) { m_name = name; }

    // name=value lines; Param finds the first line of a name.
    QStringList Params;
    QString Param(const QString& name) const;
    void SetParam(const QString& name, const QString& value);

    // Logs in with its own parameters: "SERVER NAME" (an embedded file when "DRIVER NAME" is
    // empty or "EMBEDDED", else the data source), "USER NAME", "PASSWORD"; then AfterConnect.
    void Open();
    void Close();  // closes the datasets of the connection, then the connection
    bool Connected() const { return m_session != nullptr; }

    // Works inside an open session that belongs to somebody else; no login, no AfterConnect.
    void Adopt(std::shared_ptr<Session> handle);
    std::shared_ptr<Session> Handle() const { return m_session; }
    Session& session() const;  // throws DatabaseError when not connected

    std::function<void()> AfterConnect;

    void StartTransaction() { session().StartTransaction(); }
    void Commit() { session().Commit(); }
    void Rollback() { session().Rollback(); }
    bool InTransaction() const { return m_session && m_session->InTransaction(); }
    void Savepoint(const QString& name) { session().Savepoint(name); }
    void RollbackToSavepoint(const QString& name) { session().RollbackToSavepoint(name); }

    void RegisterDataset(DatasetLink* dataset);
    void UnregisterDataset(DatasetLink* dataset);
    void CloseDatasets();

private:
    QString m_name;
    std::shared_ptr<Session> m_session;
    QVector<DatasetLink*> m_datasets;
};

} // namespace db
