/*
 * Turns a SQLite database's contents into text a test can compare, finds rows by the number in a
 * column, and copies whole databases with SQLite's backup calls. Despejo and LinhasQueCitam both
 * gather table names first, then read each table and pass its rows through Celulas. A test dumps
 * before and after an action and gives both lists to DiferencaDespejo, whose empty result means no
 * row text is found in one dump alone. CopiaDoBanco fills an in-memory database when built, and
 * Restaura runs the same copy the other way.
 */
#include "DespejoBanco.h"

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The current row's cells as text, "|" between them.
QString Celulas(sqlite3_stmt* s)
{
    QStringList celulas;
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        // NULL has its own mark, so a cell going from NULL to empty text shows as a change.
        celulas << (t ? QString::fromUtf8(t) : QStringLiteral("<null>"));
    }
    return celulas.join(QLatin1Char('|'));
}

} // namespace

QStringList Despejo(sqlite3* banco)
{
    QStringList tabelas;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(banco, "SELECT 'main.\"' || name || '\"' FROM sqlite_master WHERE type = 'table' "
                              "AND name NOT LIKE 'sqlite_%' AND name <> 'ORA_SYS_SEQUENCES' UNION ALL "
                              "SELECT 'temp.\"' || name || '\"' FROM sqlite_temp_master WHERE type = 'table' ORDER BY 1",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        tabelas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    QStringList despejo;
    for (const QString& tabela : tabelas) {
        QStringList linhas;
        const QByteArray sql = QStringLiteral("SELECT * FROM %1").arg(tabela).toUtf8();
        sqlite3_prepare_v2(banco, sql.constData(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            linhas << Celulas(s);
        sqlite3_finalize(s);
        // The SELECT has no ORDER BY, so sorting keeps a mere change of row order out of the
        // comparison.
        linhas.sort();
        for (const QString& l : linhas)
            despejo << tabela + QLatin1Char(':') + l;
    }
    return despejo;
}

QString DiferencaDespejo(const QStringList& antes, const QStringList& depois)
{
    QStringList diferenca;
    for (const QString& l : depois)
        if (!antes.contains(l))
            diferenca << QStringLiteral("+ ") + l;
    for (const QString& l : antes)
        if (!depois.contains(l))
            diferenca << QStringLiteral("- ") + l;
    return diferenca.join(QLatin1Char('\n'));
}

QStringList LinhasQueCitam(sqlite3* banco, const char* coluna, double valor)
{
    QStringList tabelas;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(banco, "SELECT T.name FROM sqlite_master T WHERE T.type = 'table' AND EXISTS "
                              "(SELECT 1 FROM pragma_table_info(T.name) C WHERE C.name = ?1) ORDER BY 1",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, coluna, -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
        tabelas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    QStringList linhas;
    for (const QString& tabela : tabelas) {
        // SQLite cannot bind an identifier, so the names go into the text and only the number is
        // bound.
        const QByteArray sql =
            QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" = ?1").arg(tabela, QLatin1String(coluna)).toUtf8();
        sqlite3_prepare_v2(banco, sql.constData(), -1, &s, nullptr);
        sqlite3_bind_double(s, 1, valor);
        while (sqlite3_step(s) == SQLITE_ROW)
            linhas << tabela + QLatin1Char(':') + Celulas(s);
        sqlite3_finalize(s);
    }
    return linhas;
}

namespace {

// A gtest ASSERT_* returns from its function, which must be void, so the copy cannot sit in the
// constructor.
void copia(sqlite3* de, sqlite3* para)
{
    // Only "main" is copied: temporary tables, which Despejo also lists, stay as they are after a
    // restore.
    sqlite3_backup* b = sqlite3_backup_init(para, "main", de, "main");
    ASSERT_NE(b, nullptr) << sqlite3_errmsg(para);
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    ASSERT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(para);
}

} // namespace

CopiaDoBanco::CopiaDoBanco(sqlite3* banco)
{
    sqlite3_open(":memory:", &m_copia);
    copia(banco, m_copia);
}

CopiaDoBanco::~CopiaDoBanco()
{
    sqlite3_close(m_copia);
}

void CopiaDoBanco::Restaura(sqlite3* banco) const
{
    copia(m_copia, banco);
}
