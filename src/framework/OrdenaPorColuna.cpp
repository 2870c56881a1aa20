/*
 * Rewrites a query's ORDER BY for a clicked grid column and opens the query again. The rewriting
 * functions only handle text; OrdenaPorColuna applies one of them to the live dataset. Marker
 * comments left in the SQL let the next click find and replace the previous order.
 */
#include "framework/OrdenaPorColuna.h"

#include "framework/TF_EntryGrid2.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"

namespace {
const QString kMarcaWhere = QStringLiteral("/* Clausula WHERE */");
// SQLOrdenadoPor in OrdenacaoTitulo.cpp spells this marker itself, so the two texts must stay
// equal.
const QString kMarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
} // namespace

QString CampoEntreAspas(const QString& campo)
{
    QString nome = campo;
    nome.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

QStringList SQLCliqueTitulo(const QStringList& linhas, const QString& campo, const QString& direcao)
{
    QStringList sql = linhas;
    const bool temWhere = sql.join(QLatin1Char('\n')).contains(kMarcaWhere);
    for (int i = sql.size() - 1; i >= 1; --i) {
        if (sql[i].contains(kMarcaOrderBy)) {
            sql.erase(sql.begin() + i, sql.end());
            break;
        }
    }
    if (!temWhere)
        sql << kMarcaWhere;
    QString ordem = QStringLiteral("ORDER BY ") + CampoEntreAspas(campo);
    if (!direcao.isEmpty())
        ordem += QLatin1Char(' ') + direcao;
    sql << kMarcaOrderBy << ordem;
    return sql;
}

QString SQLOrdenadoPorColuna(const QString& sql, const QString& campo, const QString& sufixo)
{
    QString base;
    // "SELECT * FROM T" is wrapped on the first click; later clicks find the marker and only cut,
    // so the wrapping does not nest.
    const qsizetype marca = sql.indexOf(kMarcaOrderBy);
    if (marca >= 0)
        base = sql.left(marca);
    else
        base = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") X");
    if (!base.endsWith(QLatin1Char('\n')))
        base += QLatin1Char('\n');
    // No blank is put before sufixo, so it must bring its own, as DirecaoAlternada's results do.
    return base + kMarcaOrderBy + QLatin1Char('\n') + QStringLiteral("ORDER BY ") + CampoEntreAspas(campo) +
           sufixo + QLatin1Char('\n');
}

QString DirecaoAlternada(const QString& sql, const QString& campo)
{
    const QString ascendente = QStringLiteral(" ASC /* ORDER ASC */");
    // Matches the exact text SQLOrdenadoPorColuna writes, so spacing must agree in both.
    // Successive clicks give ASC, DESC, ASC.
    if (sql.contains(QStringLiteral("ORDER BY ") + CampoEntreAspas(campo) + ascendente))
        return QStringLiteral(" DESC /* ORDER DESC */");
    return ascendente;
}

void OrdenaPorColuna(ui::DbGrid* grid, ui::Column& Column)
{
    (void)grid;
    db::Field* campo = Column.Field();
    if (!campo || !campo->DataSet())
        return;
    ui::WaitCursor cursor(ui::Cursor::crSQLWait);
    db::Query& dataSet = *campo->DataSet();
    // Reopening may rebuild the grid's columns: the name is kept first.
    const QString nome = Column.FieldName;
    dataSet.SQL = SQLOrdenadoPorColuna(dataSet.SQL.Text(), nome, QString());
    dataSet.Open();
    // Runs after Open, so an order whose query raised is not remembered.
    TF_EntryGrid2::LembraOrdemDe(dataSet, nome);
}
