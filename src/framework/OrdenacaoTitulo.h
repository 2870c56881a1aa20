#pragma once
// Sorting a grid by the title clicked: the query's SQL gets its ORDER BY rewritten below the
// "/* Clausula ORDER BY */" marker and the query opens again.
#include <QString>
#include <QStringList>

namespace ui {
class Column;
}

// The SQL lines sorted ascending by campo: everything from the last line holding the ORDER BY
// marker (below the first line) is replaced; without one, the WHERE marker is added first.
QStringList SQLOrdenadoPor(const QStringList& linhas, const QString& campo);

// Sorts the query behind the column's grid by the column's field, with the wait cursor.
void OrdenaPelaColuna(ui::Column& column);
