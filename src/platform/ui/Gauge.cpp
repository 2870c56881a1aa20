/*
 * Adapts Qt's progress bar and table widget to the gauge and text grid that windows use. Gauge
 * changes go through SetProgress, which keeps the value between 0 and the maximum. The grid
 * creates cell items only when text is first written and grows to fit.
 */
#include "platform/ui/Gauge.h"

#include <QHeaderView>

namespace ui {

Gauge::Gauge(QWidget* parent, const QString& name) : Control(parent, name, ComponentKind::Gauge)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void Gauge::SetMaxValue(int maxValue)
{
    // A bar of range 0..0 shows Qt's "busy" animation; an empty run is simply not started.
    setMaximum(std::max(maxValue, 1));
    setValue(std::min(value(), maximum()));
}

void Gauge::SetProgress(int progress)
{
    setValue(std::clamp(progress, 0, maximum()));
}

void Gauge::AddProgress(int amount)
{
    // Shares the limits of SetProgress: at 95 of 100, adding 10 stops at 100.
    SetProgress(value() + amount);
}

StringGrid::StringGrid(QWidget* parent, const QString& name) : Control(parent, name, ComponentKind::StringGrid)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void StringGrid::SetRowCount(int rows)
{
    setRowCount(std::max(rows, 0));
}

void StringGrid::SetColCount(int cols)
{
    setColumnCount(std::max(cols, 0));
}

QString StringGrid::Cells(int col, int row) const
{
    // A cell never written has no item and reads as empty text.
    const QTableWidgetItem* celula = item(row, col);
    return celula ? celula->text() : QString();
}

void StringGrid::SetCells(int col, int row, const QString& text)
{
    // Writing outside the grid enlarges it: SetCells(3, 5, text) on a 2x2 grid leaves 6 rows and 4
    // columns.
    if (row >= rowCount())
        setRowCount(row + 1);
    if (col >= columnCount())
        setColumnCount(col + 1);
    if (QTableWidgetItem* celula = item(row, col))
        celula->setText(text);
    else
        setItem(row, col, new QTableWidgetItem(text));
}

} // namespace ui
