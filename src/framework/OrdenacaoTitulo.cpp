/*
 * Sorts a column's query ascending by rewriting its SQL lines and opening it again.
 * OrdenaPelaColuna takes the lines from the dataset and SQLOrdenadoPor replaces the order.
 */
#include "framework/OrdenacaoTitulo.h"

#include "framework/OrdenaPorColuna.h"

#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"

QStringList SQLOrdenadoPor(const QStringList& linhas, const QString& campo)
{
    const QString marcaOrdem = QStringLiteral("/* Clausula ORDER BY */");
    QStringList sql = linhas;
    int ultima = -1;
    for (int i = sql.size() - 1; i >= 1; --i)
        if (sql[i].contains(marcaOrdem)) {
            ultima = i;
            break;
        }
    // The WHERE marker is added only when no ORDER BY marker was found below the first line;
    // otherwise the old order is cut.
    if (ultima >= 1)
        sql.erase(sql.begin() + ultima, sql.end());
    else
        sql << QStringLiteral("/* Clausula WHERE */");
    sql << marcaOrdem << QStringLiteral("ORDER BY ") + CampoEntreAspas(campo);
    return sql;
}

void OrdenaPelaColuna(ui::Column& column)
{
    ui::WaitCursor cursor(ui::Cursor::crSQLWait);
    db::Field* campo = column.Field();
    if (!campo || !campo->DataSet())
        return;
    db::Query& consulta = *campo->DataSet();
    // Copied before Open, which may rebuild the columns.
    const QString nome = column.FieldName;
    consulta.SQL = SQLOrdenadoPor(consulta.SQL.Lines(), nome);
    consulta.Open();
}
