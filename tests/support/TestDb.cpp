#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/sqlite/Engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <sqlite3.h>

namespace {
// The schema is built once per build (test_template_db), else once per test program; each test
// gets a copy of the file. The prebuilt one holds the default password of the application user.
QString templatePath()
{
#ifdef TARVO_TEMPLATE_DB
    if (qEnvironmentVariableIsEmpty("TARVO_PASSWORD") && QFileInfo::exists(QStringLiteral(TARVO_TEMPLATE_DB)))
        return QStringLiteral(TARVO_TEMPLATE_DB);
#endif
    static QTemporaryDir dir;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString path = dir.filePath(QStringLiteral("template.db"));
        database::OpenEmbedded(path, false);  // closed again at once: the file is complete
    });
    return dir.filePath(QStringLiteral("template.db"));
}
} // namespace

TestDb::TestDb()
{
    database::RegisterPackages();
    QFile::copy(templatePath(), path());
    m_session = database::OpenEmbedded(path(), false);
    m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    m_database->Adopt(m_session);
}

TestDb::~TestDb() = default;

QString TestDb::path() const
{
    return m_dir.filePath(QStringLiteral("test.db"));
}

QString TestDb::AttachLink(const QString& name)
{
    const QString file = m_dir.filePath(QStringLiteral("link-%1.db").arg(name.toLower()));
    QFile::copy(templatePath(), file);
    m_session->AttachLink(name, file);
    return file;
}

db::Result TestDb::exec(const QString& sql, const QVariantMap& binds) const
{
    db::Binds b;
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        b.set(it.key(), it.value());
    return m_session->Execute(sql, b);
}

QVariant TestDb::value(const QString& sql, const QVariantMap& binds) const
{
    const db::Result result = exec(sql, binds);
    return result.rowCount() ? result.at(0, 0) : QVariant();
}

QString TestDb::plan(const QString& sql) const
{
    const QByteArray explica = "EXPLAIN QUERY PLAN " + m_session->engine()->translate(sql).toUtf8();
    sqlite3_stmt* s = nullptr;
    QStringList passos;
    if (sqlite3_prepare_v2(m_session->engine()->handle(), explica.constData(), -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            passos << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    sqlite3_finalize(s);
    return passos.join(QLatin1Char('\n'));
}
