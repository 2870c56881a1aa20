#pragma once
// Title-click sorting of the browse windows and of the grids of other windows: the query's SQL
// gets a new ORDER BY on the clicked column (its name quoted) and the query opens again.
#include <QString>
#include <QStringList>

namespace ui {
class Column;
class DbGrid;
} // namespace ui

// The field name as an SQL identifier: in double quotes, inner double quotes doubled.
QString CampoEntreAspas(const QString& campo);

// The newer browse windows' rewrite: every line from the last ORDER BY marker (below the first
// line) goes, the WHERE marker is added when the text has none, then the marker and
// "ORDER BY" + the quoted field, followed by " " + direcao when one is given.
QStringList SQLCliqueTitulo(const QStringList& linhas, const QString& campo, const QString& direcao = {});

// The older browse windows' rewrite: the text is cut before the first ORDER BY marker, or
// wrapped once as "SELECT * FROM (" + text + ") X", then the marker and
// "ORDER BY " + quoted field + sufixo are appended.
QString SQLOrdenadoPorColuna(const QString& sql, const QString& campo, const QString& sufixo);

// " DESC /* ORDER DESC */" when the text is sorted ascending by the field, else
// " ASC /* ORDER ASC */": each click on the same title turns the order around.
QString DirecaoAlternada(const QString& sql, const QString& campo);

// Sorts the dataset of the column's field ascending by it (the grid is not consulted). A
// dataset that is the filtered query of the older browse window owning it keeps the order for
// that window's next filter.
void OrdenaPorColuna(ui::DbGrid* grid, ui::Column& Column);
