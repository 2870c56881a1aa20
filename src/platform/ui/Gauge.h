#pragma once
// A progress gauge (a bar from 0 to MaxValue) and a grid of plain texts, for windows that show
// work in progress and short lists not backed by a dataset.
#include "platform/ui/Controls.h"

#include <QProgressBar>
#include <QTableWidget>

namespace ui {

class Gauge : public Control<QProgressBar>
{
public:
    Gauge(QWidget* parent, const QString& name);
    int MaxValue() const { return maximum(); }
    void SetMaxValue(int maxValue);
    int Progress() const { return value(); }
    void SetProgress(int progress);
    // Advances the bar by `amount`, never past MaxValue.
    void AddProgress(int amount);
};

// Cells are addressed column first, as the platform does: Cells(col, row).
class StringGrid : public Control<QTableWidget>
{
public:
    StringGrid(QWidget* parent, const QString& name);
    int RowCount() const { return rowCount(); }
    void SetRowCount(int rows);
    int ColCount() const { return columnCount(); }
    void SetColCount(int cols);
    int ColWidths(int col) const { return columnWidth(col); }
    void SetColWidths(int col, int width) { setColumnWidth(col, width); }
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    // The width the column needs to show every cell whole.
    int ContentWidth(int col) const { return sizeHintForColumn(col); }
};

} // namespace ui
