#pragma once
// A day-period planner: one column per day of a period, items stacked in numbered positions
// (rows) of their day, item texts in the small HTML dialect the windows write ("<P
// align=...>", "<B>", "<FONT color=...>", colour names such as clRed), a selected item,
// double click and moving an item to another cell.
#include "platform/ui/Controls.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QTimer>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

namespace ui {

struct PlannerItem
{
    QVariant Key;     // what the owner finds its record by
    QDate Day;        // the column
    int Position = 0; // the row inside the day, from 0
    QString Text;     // formatted text; lines separated by CR LF, <BR> or paragraphs
    QColor TextColor; // invalid: the default item's
    QColor Color;     // background; invalid: the default item's
};

// What every item looks like unless it says otherwise.
struct PlannerItemStyle
{
    QColor Color{0xFF, 0xFF, 0x80};
    QColor TextColor; // invalid: the palette's window text
    QFont Font;
    QColor SelectColor{0x00, 0x00, 0x80};
    QColor SelectFontColor{Qt::white};
};

class Planner : public Control<QAbstractScrollArea>
{
public:
    Planner(QWidget* parent, const QString& name);
    ~Planner() override;

    // --- period and layout ----------------------------------------------------------------
    void SetPeriod(const QDate& start, const QDate& end); // both days included
    QDate PeriodStart() const { return m_start; }
    QDate PeriodEnd() const { return m_end; }
    int DayCount() const;
    // The planner's month and year (the mode's reference month, not the period's).
    void SetModeMonth(int month, int year);
    int ModeMonth() const { return m_modeMonth; }
    int ModeYear() const { return m_modeYear; }
    // Cell-to-time conversion: the day of a column; invalid outside the period.
    QDate CellToDate(int column) const;
    int DateToCell(const QDate& day) const; // -1 outside the period

    void SetPositions(int positions); // rows per day
    int Positions() const { return m_positions; }
    void SetPositionSize(int pixels); // height of a row
    int PositionSize() const { return m_positionSize; }
    void SetColumnWidth(int pixels);
    int ColumnWidth() const { return m_columnWidth; }
    QString DateFormat = QStringLiteral("dd/MM/yyyy"); // the day captions
    QFont HeaderFont;
    QColor GridLineColor{0xC0, 0xC0, 0xC0};
    PlannerItemStyle DefaultItem;

    // Horizontal scroll by whole columns: the leftmost visible column.
    void SetLeftCol(int column);
    int LeftCol() const;

    // --- items ------------------------------------------------------------------------------
    void ClearItems();
    void SetItems(QVector<PlannerItem> items); // replaces them all; no selection
    int AddItem(const PlannerItem& item);
    void SetItem(int index, const PlannerItem& item);
    void RemoveItem(int index);
    const QVector<PlannerItem>& Items() const { return m_items; }
    int ItemCount() const { return m_items.size(); }
    int FindItem(const QVariant& key) const; // -1 when absent
    int SelectedItem() const { return m_selected; }
    void SelectItem(int index); // -1: none; runs OnItemSelect for a new selection

    // Geometry in viewport coordinates; an item outside the period has an empty rectangle.
    QRect ItemRect(int index) const;
    int ItemAt(const QPoint& pos) const; // topmost item there, -1 for none
    bool CellAt(const QPoint& pos, int& column, int& position) const;

    // Whether a drag of an item to another cell reports a move.
    bool ItemsMovable = false;
    // How long the mouse rests on an item before its text shows as a hint (ms).
    int HintPause = 500;

    // --- events (errors raised inside go to the application's error handler) --------------
    std::function<void(Planner&, int item)> OnItemSelect;
    std::function<void(Planner&, int item)> OnItemDblClick;
    // An item dropped on another cell; the planner itself does not move it.
    std::function<void(Planner&, int item, int column, int position)> OnItemMove;

    // What a user's gestures do, for callers and tests.
    void ItemDblClick(int index);
    void ItemMove(int index, int column, int position);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* e) override;

private:
    int headerHeight() const;
    void updateScrollBars();
    QRect cellRect(int column, int position) const;
    void showHint();
    int selectByKey(int index);
    // The item's text laid out for its width in the item font, kept until the item, the width
    // or the font change: a paint lays out only what it had not laid out before.
    QTextDocument& itemLayout(int index, int width) const;

    QDate m_start;
    QDate m_end;
    int m_modeMonth = 0;
    int m_modeYear = 0;
    int m_positions = 100;
    int m_positionSize = 90;
    int m_columnWidth = 170;
    QVector<PlannerItem> m_items;
    mutable std::vector<std::unique_ptr<QTextDocument>> m_layouts; // one per item, made as painted
    // Layouts of items gone, taken again before a new one is made: a new list of items neither
    // frees the old list's layouts nor builds its own from nothing.
    mutable std::vector<std::unique_ptr<QTextDocument>> m_spareLayouts;
    void spareLayout(std::unique_ptr<QTextDocument>& layout);
    int m_selected = -1;
    int m_dragItem = -1;
    QPoint m_dragStart;
    bool m_dragging = false;
    QTimer* m_hintTimer;
    int m_hintItem = -1;
};

// A colour by the names item texts use ("clRed", "clBtnFace") or "#RRGGBB"; invalid otherwise.
QColor PlannerColor(const QString& name);

// The item text as Qt rich text (colour names such as clRed become colours) and as plain
// text with one line per paragraph or line break.
QString PlannerRichText(const QString& text);
QString PlannerPlainText(const QString& text);

} // namespace ui
