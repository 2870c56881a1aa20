#pragma once
// A grid over a dataset: one row per record (cells read in place, only for the rows shown),
// columns bound to fields, the grid's current row and the dataset's current record following
// each other, title clicks, footer summaries, check-box columns, colours per row and cell,
// multi-select, and the Enter key moving to the next column.
#include "platform/db/DataSource.h"
#include "platform/db/Query.h" // DataSource.h uses the complete Query in its inline DataSet()
#include "platform/ui/Controls.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>
#include <QVariant>
#include <memory>

namespace db {
class Field;
class Query;
} // namespace db

namespace ui {

class DbGrid;
class GridModel;
class GridFooter;
class RecordUpdateHook;

enum class SummaryKind { None, Sum, Count, Min, Max, Average };

class Column
{
public:
    Column(DbGrid* grid, const QString& fieldName);

    QString FieldName;
    QString Title() const { return m_title; }
    void SetTitle(const QString& title);
    int Width() const { return m_width; }
    void SetWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool ReadOnly = false;
    // Number or date format of the cells (",0.00", "dd/mm/yyyy"); empty: the field's own.
    QString DisplayFormat;
    Qt::Alignment Alignment = {}; // none: numbers to the right, the rest to the left
    // A check-box column shows ValueChecked as a checked box and writes it when clicked.
    bool CheckBox = false;
    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");
    // The footer under the column.
    SummaryKind Footer = SummaryKind::None;
    QString FooterFormat; // empty: "0" for counts, ",0.00" otherwise
    // A search button in the column's current cell: clicked, or F3 in the cell, runs the
    // grid's OnButtonClick.
    bool Button = false;
    // The values the column's cells take, chosen from a list (no free text); empty: typed.
    QStringList PickList() const { return m_pickList; }
    void SetPickList(const QStringList& items);

    int Index() const;
    db::Field* Field() const; // the bound field of the open dataset; null when none

private:
    friend class DbGrid;
    DbGrid* m_grid;
    QString m_title;
    int m_width = 64;
    bool m_visible = true;
    QStringList m_pickList;
};

// One row as a handler sees it, read in place (the dataset does not move).
class GridRow
{
public:
    GridRow(db::Query* query, int row) : m_query(query), m_row(row) {}
    int Row() const { return m_row; }
    bool IsCurrent() const;
    QVariant Value(const QString& field) const;
    QString Text(const QString& field) const;

private:
    db::Query* m_query;
    int m_row;
};

struct CellStyle
{
    QColor Background; // invalid: the grid's own
    QColor Foreground;
    bool Bold = false;
    bool Italic = false;
    bool StrikeOut = false;
};

class DbGrid : public Control<QTableView>
{
public:
    DbGrid(QWidget* parent, const QString& name, db::DataSource* source = nullptr);
    ~DbGrid() override;

    db::DataSource* DataSource() const { return m_source; }
    void SetDataSource(db::DataSource* source);
    db::Query* DataSet() const;

    // Columns: without any, the grid shows the dataset's visible fields.
    Column* AddColumn(const QString& fieldName, const QString& title = {}, int width = 64);
    int ColumnCount() const { return int(m_columns.size()); }
    Column* Columns(int index) const;
    Column* ColumnByField(const QString& fieldName) const;
    void ClearColumns();

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

    // The whole row shows as selected, not only the current cell.
    void SetRowSelect(bool rowSelect);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool multiSelect);
    // The multi-selection is the user's: a plain click or arrow key starts a new one, Ctrl and
    // Shift add to it; the dataset moving (a walk over the selection, a locate, a refresh of
    // the same rows) keeps it.
    QList<int> SelectedRows() const; // 0-based, in order
    void SetSelectedRows(const QList<int>& rows);
    void SelectAll();
    void ClearSelection();

    // The current column (index in Columns) and its field.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    db::Field* SelectedField() const;
    // Moves to the next visible column, wrapping to the first (the Enter key of the windows).
    void SelectNextColumn();

    bool ShowFooter() const { return m_showFooter; }
    void SetShowFooter(bool show);
    QVariant FooterValue(int column) const;
    QString FooterText(int column) const;

    std::function<void(Column& column)> OnTitleClick;
    std::function<void(const GridRow& row, const Column& column, CellStyle& style)> OnDrawCell;
    std::function<void(Column& column)> OnCellClick;
    std::function<void(Column& column)> OnButtonClick;
    // The current column changed; left is the column the focus came from (null at first).
    std::function<void(Column* left)> OnFocusedColumnChanged;
    // Runs the column's cell button as a click on it does.
    void ClickCellButton(Column& column);

    // Re-reads rows, columns and footers (the grid does it by itself on dataset changes).
    void Reload();

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // A cell editor whose value the field refuses stays open, focused, with the typed text.
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class Column;
    friend class GridModel;
    void ColumnsChanged();
    void ApplyColumnLayout();
    void SyncFromDataSet();
    void RecomputeFooters();
    void OnActive();
    void OnRecord();
    void OnField(db::Field* field);
    // Gives an open cell editor's text to the field; false when the field refused it.
    bool CommitEditor();
    // Rebuilds the rows' model; a multi-selection stays when the rows are as many as before.
    void ResetKeepingSelection();

    QPointer<db::DataSource> m_source;
    std::vector<std::unique_ptr<Column>> m_columns;
    bool m_defaultColumns = false;
    GridModel* m_model;
    GridFooter* m_footer;
    RecordUpdateHook* m_update;
    QVector<QVariant> m_footerValues;
    bool m_readOnly = false;
    bool m_multiSelect = false;
    bool m_showFooter = false;
    bool m_syncing = false;
    bool m_cellRefused = false;     // the last commit of a cell editor was refused
    bool m_editorKept = false;      // a close of a refused cell's editor was turned down
    QPointer<QWidget> m_keptEditor; // the refused editor, until the close that follows its commit
    QList<QMetaObject::Connection> m_connections;
};

enum class EnterInMemo { LineBreak, NextControl };

// The Enter rule of the base windows, for their FormKeyPress (key 13): in a data grid move to
// its next column, wrapping, and leave the key to the grid; in a memo as asked; elsewhere
// consume the key and focus the next control. True when the key was Enter.
bool MoveOnEnter(Form& form, QChar& key, EnterInMemo memo = EnterInMemo::LineBreak);

} // namespace ui
