/*
 * Draws a scrollable grid of days and rows with items in its cells, and turns mouse gestures into
 * selection, double-click and move callbacks. Painting and hit-testing both compute rectangles
 * from the period, the cell sizes and the scroll bars, so nothing positional is stored per item.
 * m_layouts runs parallel to m_items and caches each item's laid-out text; whatever changes one
 * list must change the other. Item texts pass through PlannerRichText before Qt lays them out.
 * Callbacks may rebuild the items, so code that goes on after a selection finds its item again by
 * key.
 */
#include "platform/ui/Planner.h"

#include "platform/ui/Application.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QHash>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

namespace ui {

namespace {

// The colour names item texts use, with the values the desktop gave them.
const QHash<QString, QColor>& namedColors()
{
    // Keys are lower case because PlannerColor lowers the name before looking it up; an entry with
    // a capital would never match.
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("clblack"), QColor(0x00, 0x00, 0x00)},
        {QStringLiteral("clmaroon"), QColor(0x80, 0x00, 0x00)},
        {QStringLiteral("clgreen"), QColor(0x00, 0x80, 0x00)},
        {QStringLiteral("clolive"), QColor(0x80, 0x80, 0x00)},
        {QStringLiteral("clnavy"), QColor(0x00, 0x00, 0x80)},
        {QStringLiteral("clpurple"), QColor(0x80, 0x00, 0x80)},
        {QStringLiteral("clteal"), QColor(0x00, 0x80, 0x80)},
        {QStringLiteral("clgray"), QColor(0x80, 0x80, 0x80)},
        {QStringLiteral("clsilver"), QColor(0xC0, 0xC0, 0xC0)},
        {QStringLiteral("clred"), QColor(0xFF, 0x00, 0x00)},
        {QStringLiteral("cllime"), QColor(0x00, 0xFF, 0x00)},
        {QStringLiteral("clyellow"), QColor(0xFF, 0xFF, 0x00)},
        {QStringLiteral("clblue"), QColor(0x00, 0x00, 0xFF)},
        {QStringLiteral("clfuchsia"), QColor(0xFF, 0x00, 0xFF)},
        {QStringLiteral("claqua"), QColor(0x00, 0xFF, 0xFF)},
        {QStringLiteral("clwhite"), QColor(0xFF, 0xFF, 0xFF)},
        {QStringLiteral("clbtnface"), QColor(0xF0, 0xF0, 0xF0)},
        {QStringLiteral("clwindow"), QColor(0xFF, 0xFF, 0xFF)},
        {QStringLiteral("clwindowtext"), QColor(0x00, 0x00, 0x00)},
    };
    return colors;
}

// A value PlannerColor doesn't know is passed through as written, which leaves names such as "red"
// for Qt's own HTML parser.
QString colorValue(const QString& value)
{
    const QColor color = PlannerColor(value);
    return color.isValid() ? color.name() : value;
}

constexpr int HeaderMargin = 6;
// Keeps an item off the cell's last pixel column and row, where the grid lines are drawn.
constexpr int ItemMargin = 2;

} // namespace

// Case and surrounding spaces don't matter: " clRed " is looked up as "clred". Anything neither in
// the table nor a valid "#" colour gives an invalid QColor, which callers test with isValid().
QColor PlannerColor(const QString& name)
{
    const QString key = name.trimmed().toLower();
    if (auto it = namedColors().constFind(key); it != namedColors().constEnd())
        return *it;
    if (key.startsWith(QLatin1Char('#'))) {
        QColor color(key);
        if (color.isValid())
            return color;
    }
    return {};
}

// Works in three passes: lines become paragraphs, a paragraph's bgcolor becomes a style, then the
// remaining color attributes get quoted values. "a", CR LF, "b" becomes "<p>a</p><p>b</p>".
QString PlannerRichText(const QString& text)
{
    // Group 1 is the attribute name; groups 2, 3 and 4 are the double-quoted, single-quoted and
    // bare value.
    static const QRegularExpression attribute(
        QStringLiteral(R"re((\b(?:bg)?color)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression paragraphOpen(QStringLiteral(R"re(<\s*p\b([^>]*)>)re"),
                                                  QRegularExpression::CaseInsensitiveOption);
    // CR LF stands first so that the pair counts as one line break, not two.
    static const QRegularExpression lines(QStringLiteral("\r\n|\n|\r"));

    // Each line of the text is a line of the item; a line that is a paragraph already stays one.
    QStringList blocks;
    for (const QString& line : text.split(lines)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("<p"), Qt::CaseInsensitive))
            blocks << line;
        else
            blocks << QStringLiteral("<p>") + line + QStringLiteral("</p>");
    }
    QString html = blocks.join(QString());

    // A paragraph's background becomes a style Qt understands; colour names become values.
    QString out;
    qsizetype last = 0;
    // Copies the text between paragraph tags unchanged and rebuilds each opening tag. With "
    // bgcolor=clRed align=center" as attributes, bgcolor moves into style as
    // "background-color:#ff0000;" and align stays in kept.
    for (auto it = paragraphOpen.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out += html.mid(last, m.capturedStart() - last);
        QString attrs = m.captured(1);
        QString style;
        QString kept;
        qsizetype pos = 0;
        for (auto a = attribute.globalMatch(attrs); a.hasNext();) {
            const auto am = a.next();
            kept += attrs.mid(pos, am.capturedStart() - pos);
            // Only one of the three groups takes part in a match and the others are empty, so
            // joining them yields the value.
            const QString value = am.captured(2) + am.captured(3) + am.captured(4);
            if (am.captured(1).compare(QLatin1String("bgcolor"), Qt::CaseInsensitive) == 0)
                style += QStringLiteral("background-color:%1;").arg(colorValue(value));
            else
                kept += am.captured(0);
            pos = am.capturedEnd();
        }
        kept += attrs.mid(pos);
        out += QStringLiteral("<p") + kept;
        if (!style.isEmpty())
            out += QStringLiteral(" style=\"%1\"").arg(style);
        out += QLatin1Char('>');
        last = m.capturedEnd();
    }
    out += html.mid(last);

    QString result;
    last = 0;
    // Runs over the whole text, so font and other tags are covered as well as paragraphs. The
    // styles added above are not touched, since "background-color:" has a colon where the pattern
    // needs an equals sign.
    for (auto it = attribute.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        result += out.mid(last, m.capturedStart() - last);
        const QString value = m.captured(2) + m.captured(3) + m.captured(4);
        result += QStringLiteral("%1=\"%2\"").arg(m.captured(1), colorValue(value));
        last = m.capturedEnd();
    }
    result += out.mid(last);
    return result;
}

// Goes through the same conversion as painting, so the line breaks agree with those of the drawn
// item.
QString PlannerPlainText(const QString& text)
{
    QTextDocument document;
    document.setHtml(PlannerRichText(text));
    return document.toPlainText();
}

Planner::Planner(QWidget* parent, const QString& name)
    : Control<QAbstractScrollArea>(parent, name, ComponentKind::Other), m_hintTimer(new QTimer(this))
{
    HeaderFont.setBold(true);
    // Without tracking, move events come only while a button is down, and the hover hints depend
    // on them.
    viewport()->setMouseTracking(true);
    m_hintTimer->setSingleShot(true);
    QObject::connect(m_hintTimer, &QTimer::timeout, this, [this] { showHint(); });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateScrollBars();
}

// Defined here, where QTextDocument is a complete type; the header only forward-declares it, and
// the unique_ptr members need the full type to delete it.
Planner::~Planner() = default;

void Planner::SetPeriod(const QDate& start, const QDate& end)
{
    m_start = start;
    m_end = end;
    updateScrollBars();
    viewport()->update();
}

// Counts both end days: 1 March to 31 March is 30 days apart and gives 31. An invalid or reversed
// period gives 0, which leaves every column out of range.
int Planner::DayCount() const
{
    if (!m_start.isValid() || !m_end.isValid() || m_end < m_start)
        return 0;
    return int(m_start.daysTo(m_end)) + 1;
}

// Only stores the two numbers; the grid follows the period, so nothing is repainted.
void Planner::SetModeMonth(int month, int year)
{
    m_modeMonth = month;
    m_modeYear = year;
}

QDate Planner::CellToDate(int column) const
{
    if (column < 0 || column >= DayCount())
        return {};
    return m_start.addDays(column);
}

int Planner::DateToCell(const QDate& day) const
{
    if (!day.isValid() || DayCount() == 0 || day < m_start || day > m_end)
        return -1;
    return int(m_start.daysTo(day));
}

void Planner::SetPositions(int positions)
{
    m_positions = qMax(1, positions);
    updateScrollBars();
    viewport()->update();
}

// The lower limit also keeps the size from being zero, as CellAt and paintEvent divide by it.
// SetColumnWidth does the same for the column width.
void Planner::SetPositionSize(int pixels)
{
    m_positionSize = qMax(8, pixels);
    updateScrollBars();
    viewport()->update();
}

void Planner::SetColumnWidth(int pixels)
{
    m_columnWidth = qMax(20, pixels);
    updateScrollBars();
    viewport()->update();
}

// The range is brought up to date first, because the scroll bar clamps the value to it. With no
// days the column becomes 0.
void Planner::SetLeftCol(int column)
{
    updateScrollBars();
    horizontalScrollBar()->setValue(qBound(0, column, qMax(0, DayCount() - 1)));
}

int Planner::LeftCol() const
{
    return horizontalScrollBar()->value();
}

// Selection, hint and drag hold indexes into the list, so they are dropped with it. OnItemSelect
// doesn't run. The layouts go to the spares for the next list to reuse.
void Planner::ClearItems()
{
    m_items.clear();
    for (std::unique_ptr<QTextDocument>& layout : m_layouts)
        spareLayout(layout);
    m_layouts.clear();
    m_selected = -1;
    m_hintItem = -1;
    m_hintTimer->stop();
    m_dragItem = -1;
    m_dragging = false;
    viewport()->update();
}

// The list is taken by value, so passing Items() itself works: clearing m_items leaves the
// argument intact. The new layout slots are null until their items are painted.
void Planner::SetItems(QVector<PlannerItem> items)
{
    ClearItems();
    m_items = std::move(items);
    m_layouts.resize(size_t(m_items.size()));
}

int Planner::AddItem(const PlannerItem& item)
{
    m_items.append(item);
    m_layouts.resize(size_t(m_items.size()));
    viewport()->update();
    return m_items.size() - 1;
}

void Planner::SetItem(int index, const PlannerItem& item)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items[index] = item;
    // An empty slot is what makes itemLayout lay out the new text; a document left here would go
    // on showing the old one.
    spareLayout(m_layouts[size_t(index)]);
    viewport()->update();
}

// Later items move down by one, so the selection follows its item: with 5 selected, removing 2
// leaves 4 selected. A drag in progress is given up, as its index may no longer fit.
void Planner::RemoveItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    spareLayout(m_layouts[size_t(index)]);
    m_layouts.erase(m_layouts.begin() + index);
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
    m_dragItem = -1;
    m_dragging = false;
    viewport()->update();
}

// Searches from the start, so with duplicate keys the lowest index is returned.
int Planner::FindItem(const QVariant& key) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].Key == key)
            return i;
    return -1;
}

// An index out of range clears the selection. Clearing it, or selecting the same item again, runs
// no callback. m_selected is set before the callback, and nothing is read after it, because the
// handler may replace the items.
void Planner::SelectItem(int index)
{
    if (index < -1 || index >= m_items.size())
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    viewport()->update();
    if (index >= 0 && OnItemSelect)
        Guard([&] { OnItemSelect(*this, index); });
}

int Planner::headerHeight() const
{
    return QFontMetrics(HeaderFont).height() + 2 * HeaderMargin;
}

// The horizontal bar counts columns and the vertical one counts pixels. With column 3 leftmost and
// columns 170 wide, column 5 starts at x = 340; with a header of 28, rows of 90 and a scroll of
// 50, row 2 starts at y = 28 + 180 - 50 = 158.
QRect Planner::cellRect(int column, int position) const
{
    const int x = (column - LeftCol()) * m_columnWidth;
    const int y = headerHeight() + position * m_positionSize - verticalScrollBar()->value();
    return QRect(x, y, m_columnWidth, m_positionSize);
}

// An item merely scrolled out of view still has a rectangle, possibly with negative coordinates;
// only a day or row outside the grid gives an empty one.
QRect Planner::ItemRect(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    const PlannerItem& item = m_items[index];
    const int column = DateToCell(item.Day);
    if (column < 0 || item.Position < 0 || item.Position >= m_positions)
        return {};
    return cellRect(column, item.Position).adjusted(ItemMargin, ItemMargin, -ItemMargin, -ItemMargin);
}

int Planner::ItemAt(const QPoint& pos) const
{
    // Rows scroll beneath the header, so a point there could otherwise hit an item the captions
    // hide.
    if (pos.y() < headerHeight())
        return -1;
    // The last one drawn is on top.
    for (int i = m_items.size() - 1; i >= 0; --i)
        if (ItemRect(i).contains(pos))
            return i;
    return -1;
}

// The outputs mean something only when the result is true. Negative x is refused first because
// integer division rounds toward zero and would place it in the leftmost column. With column 3
// leftmost and columns 170 wide, x = 400 gives 3 + 2 = 5.
bool Planner::CellAt(const QPoint& pos, int& column, int& position) const
{
    if (pos.x() < 0 || pos.y() < headerHeight())
        return false;
    column = LeftCol() + pos.x() / m_columnWidth;
    position = (pos.y() - headerHeight() + verticalScrollBar()->value()) / m_positionSize;
    return column < DayCount() && position < m_positions;
}

// Needs a valid index. Returns where the item is after the selection callback has run, or -1 when
// its key is gone. The old index is tried first, which also keeps the right item when keys repeat.
int Planner::selectByKey(int index)
{
    // Selecting may let the owner rebuild the items: the item is found again by its key.
    const QVariant key = m_items[index].Key;
    SelectItem(index);
    if (index < m_items.size() && m_items[index].Key == key)
        return index;
    return FindItem(key);
}

void Planner::ItemDblClick(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    index = selectByKey(index);
    if (index >= 0 && OnItemDblClick)
        Guard([&] { OnItemDblClick(*this, index); });
}

// Reports the wish to move and leaves the item's Day and Position alone; the owner applies the
// change in OnItemMove. A target outside the grid is ignored before anything is selected.
void Planner::ItemMove(int index, int column, int position)
{
    if (index < 0 || index >= m_items.size() || column < 0 || column >= DayCount() || position < 0 ||
        position >= m_positions)
        return;
    index = selectByKey(index);
    if (index >= 0 && OnItemMove)
        Guard([&] { OnItemMove(*this, index, column, position); });
}

// Must run after any change to the period, the row count or the cell sizes. 100 rows of 90 make
// 9000 pixels; with 572 visible below the header, the vertical range ends at 8428.
void Planner::updateScrollBars()
{
    const int days = DayCount();
    const int visibleColumns = qMax(1, viewport()->width() / m_columnWidth);
    QScrollBar* h = horizontalScrollBar();
    // Scrolled by whole columns; the last day may still be the leftmost one.
    h->setRange(0, qMax(0, days - 1));
    h->setPageStep(visibleColumns);
    h->setSingleStep(1);
    QScrollBar* v = verticalScrollBar();
    const int contentHeight = m_positions * m_positionSize;
    const int visibleHeight = qMax(0, viewport()->height() - headerHeight());
    v->setRange(0, qMax(0, contentHeight - visibleHeight));
    v->setPageStep(visibleHeight);
    v->setSingleStep(m_positionSize / 3);
}

void Planner::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    const int left = LeftCol();
    updateScrollBars();
    horizontalScrollBar()->setValue(left);
}

// The deltas are ignored: one horizontal step is a whole column, not a pixel, and every rectangle
// is worked out from the bars when painting.
void Planner::scrollContentsBy(int, int)
{
    viewport()->update();
}

// The order matters: background, grid, items clipped below the header, then the captions over
// whatever reaches the top.
void Planner::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const QRect area = viewport()->rect();
    p.fillRect(area, palette().color(QPalette::Base));
    const int header = headerHeight();
    const int days = DayCount();
    const int left = LeftCol();
    // One column extra covers a partly visible one at the right edge. With no days this is -1 and
    // the column loops do nothing.
    const int lastColumn = qMin(days - 1, left + area.width() / m_columnWidth + 1);

    // Grid: day columns and position rows.
    p.setPen(GridLineColor);
    const int firstRow = verticalScrollBar()->value() / m_positionSize;
    const int lastRow = qMin(m_positions - 1, firstRow + area.height() / m_positionSize + 1);
    for (int column = left; column <= lastColumn; ++column) {
        const QRect cell = cellRect(column, 0);
        p.drawLine(cell.right(), header, cell.right(), area.bottom());
    }
    // Row lines stop at the last day. With days 28 to 30 showing in columns of 170, they end at 3
    // * 170 - 1 = 509.
    const int right = qMin(area.right(), (lastColumn - left + 1) * m_columnWidth - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        const int y = cellRect(left, row).bottom();
        if (y >= header)
            p.drawLine(0, y, right, y);
    }

    // Items.
    p.setClipRect(QRect(0, header, area.width(), area.height() - header));
    for (int i = 0; i < m_items.size(); ++i) {
        const QRect r = ItemRect(i);
        if (r.isEmpty() || !r.intersects(area))
            continue;
        const PlannerItem& item = m_items[i];
        const bool selected = i == m_selected;
        // Selection colours win over the item's own, which win over the defaults.
        const QColor background =
            selected ? DefaultItem.SelectColor : (item.Color.isValid() ? item.Color : DefaultItem.Color);
        QColor text = selected ? DefaultItem.SelectFontColor
                               : (item.TextColor.isValid() ? item.TextColor : DefaultItem.TextColor);
        if (!text.isValid())
            text = palette().color(QPalette::WindowText);
        p.fillRect(r, background);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(r.adjusted(0, 0, -1, -1));

        QTextDocument& document = itemLayout(i, r.width() - 4);
        QAbstractTextDocumentLayout::PaintContext context;
        // The text colour is given at drawing time and isn't part of the cached layout, so
        // selecting an item needs no new layout. Text with a colour of its own in the HTML keeps
        // it.
        context.palette.setColor(QPalette::Text, text);
        p.save();
        p.translate(r.topLeft() + QPoint(2, 2));
        context.clip = QRectF(0, 0, r.width() - 4, r.height() - 4);
        // Intersecting keeps the clip below the header in force; replacing it would let a
        // half-scrolled item draw over the captions.
        p.setClipRect(context.clip, Qt::IntersectClip);
        document.documentLayout()->draw(&p, context);
        p.restore();
    }
    p.setClipping(false);

    // Day captions on top.
    const QRect headerRect(0, 0, area.width(), header);
    p.fillRect(headerRect, palette().color(QPalette::Button));
    p.setFont(HeaderFont);
    for (int column = left; column <= lastColumn; ++column) {
        const QRect cell = cellRect(column, 0);
        const QRect caption(cell.left(), 0, m_columnWidth, header);
        p.setPen(GridLineColor);
        p.drawLine(caption.right(), 0, caption.right(), header);
        p.setPen(palette().color(QPalette::ButtonText));
        // The C locale keeps captions the same whatever the system's language, should DateFormat
        // contain day or month names.
        p.drawText(caption, Qt::AlignCenter, QLocale::c().toString(CellToDate(column), DateFormat));
    }
    p.setPen(GridLineColor);
    p.drawLine(0, header - 1, area.width(), header - 1);
}

// Leaves the slot null in every case, whether the document was kept, freed or never made.
void Planner::spareLayout(std::unique_ptr<QTextDocument>& layout)
{
    // As many as a screen of items needs; the rest are freed.
    constexpr size_t kSpareLayouts = 512;
    if (layout && m_spareLayouts.size() < kSpareLayouts)
        m_spareLayouts.push_back(std::move(layout));
    layout.reset();
}

// Called while painting, with a valid index. A filled slot is reused only if width and font still
// match; comparing the font here is what notices a new DefaultItem.Font, since that is a plain
// field.
QTextDocument& Planner::itemLayout(int index, int width) const
{
    std::unique_ptr<QTextDocument>& document = m_layouts[size_t(index)];
    const bool same = document && document->textWidth() == width && document->defaultFont() == DefaultItem.Font;
    if (same)
        return *document;
    // A spare still holds another item's text; the setHtml below replaces it.
    if (!document && !m_spareLayouts.empty()) {
        document = std::move(m_spareLayouts.back());
        m_spareLayouts.pop_back();
    }
    if (!document) {
        document = std::make_unique<QTextDocument>();
        // Every line of an item is a paragraph, so Qt's default margins would put gaps between
        // lines. The sheet affects only HTML set afterwards, so it comes before setHtml.
        document->setDefaultStyleSheet(QStringLiteral("p { margin-top: 0px; margin-bottom: 0px; }"));
    }
    // Font and width before the text, and only when they change: each of them lays out again
    // whatever the document holds.
    if (document->textWidth() != width || document->defaultFont() != DefaultItem.Font) {
        document->clear();
        document->setDefaultFont(DefaultItem.Font);
        document->setTextWidth(width);
    }
    document->setHtml(PlannerRichText(m_items[index].Text));
    return *document;
}

void Planner::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(e);
    const int index = ItemAt(e->position().toPoint());
    // Assigned after the selection callback has returned: a handler that rebuilds the list resets
    // m_dragItem, and the index found by key then takes its place.
    m_dragItem = index >= 0 ? selectByKey(index) : -1;
    m_dragStart = e->position().toPoint();
    m_dragging = false;
}

// Looks up the item under the cursor again, since scrolling or a changed list may have put another
// one there during the pause.
void Planner::showHint()
{
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    const int index = ItemAt(pos);
    if (index >= 0 && index == m_hintItem)
        QToolTip::showText(QCursor::pos(), PlannerRichText(m_items[index].Text), viewport(), ItemRect(index));
}

void Planner::mouseMoveEvent(QMouseEvent* e)
{
    const int over = ItemAt(e->position().toPoint());
    // Moves within one item leave the timer running, so the pause counts from entering the item.
    if (over != m_hintItem) {
        m_hintItem = over;
        QToolTip::hideText();
        if (over >= 0)
            m_hintTimer->start(HintPause);
        else
            m_hintTimer->stop();
    }
    if (m_dragItem < 0 || !ItemsMovable || !(e->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(e);
    // A drag starts only past the desktop's drag distance, so a click with a slight slip isn't
    // taken for a move.
    if (!m_dragging &&
        (e->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        viewport()->setCursor(Qt::SizeAllCursor);
    }
}

void Planner::mouseReleaseEvent(QMouseEvent* e)
{
    // The drag state is copied and cleared first, so every return below ends the drag, and a
    // handler run by ItemMove finds none in progress.
    const int index = m_dragItem;
    const bool dragged = m_dragging;
    m_dragItem = -1;
    m_dragging = false;
    viewport()->unsetCursor();
    if (!dragged || index < 0 || index >= m_items.size())
        return QAbstractScrollArea::mouseReleaseEvent(e);
    int column = 0;
    int position = 0;
    // A drop on the header or beyond the last day or row is dropped silently, and so is one on the
    // item's own cell.
    if (!CellAt(e->position().toPoint(), column, position))
        return;
    const PlannerItem& item = m_items[index];
    if (column == DateToCell(item.Day) && position == item.Position)
        return;
    ItemMove(index, column, position);
}

void Planner::mouseDoubleClickEvent(QMouseEvent* e)
{
    const int index = ItemAt(e->position().toPoint());
    if (index >= 0)
        ItemDblClick(index);
    else
        QAbstractScrollArea::mouseDoubleClickEvent(e);
}

// Swallows Qt's tooltip request. Leaving the viewport forgets the hovered item, so coming back to
// the same one starts a new pause.
bool Planner::viewportEvent(QEvent* e)
{
    // Hints come after the planner's own pause, not the desktop's.
    if (e->type() == QEvent::ToolTip)
        return true;
    if (e->type() == QEvent::Leave) {
        m_hintTimer->stop();
        m_hintItem = -1;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

} // namespace ui
