#pragma once
// A fresh embedded database with the whole schema, private to one test, reached as the
// shared connection "Data_Base".
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <memory>

class TestDb
{
public:
    TestDb();
    ~TestDb();

    db::Session& session() const { return *m_session; }
    std::shared_ptr<db::Session> handle() const { return m_session; }
    db::Database& database() const { return *m_database; }
    QString path() const;
    // A fresh second database with the whole schema, reached from the session through the
    // database link `name`; returns its file.
    QString AttachLink(const QString& name = QStringLiteral("MASTER"));

    db::Result exec(const QString& sql, const QVariantMap& binds = {}) const;
    // The first column of the first row; null when there is no row.
    QVariant value(const QString& sql, const QVariantMap& binds = {}) const;
    // SQLite's plan of an Oracle statement as the engine translates it, a step a line.
    QString plan(const QString& sql) const;

private:
    QTemporaryDir m_dir;
    std::shared_ptr<db::Session> m_session;
    std::unique_ptr<db::Database> m_database;
};
