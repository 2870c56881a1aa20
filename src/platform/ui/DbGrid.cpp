/*
 * Shows the rows of a dataset in a table view and edits them in place, keeping the view's current
 * cell and the dataset's current record in step. Signals of the data source arrive through
 * SetDataSource's connections and end in a reset, an append or a repaint of the model; the user's
 * moves go the other way, from currentChanged to SetRecNo. The model keeps a row count and an
 * index cache but no values, which it reads from the dataset as cells are painted. m_syncing marks
 * the grid's own moves, so they are not sent back. A typed value passes through commitData,
 * setData and closeEditor, which share m_cellRefused and m_keptEditor to hold a refused cell open.
 */
#include "platform/ui/DbGrid.h"

#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/PickListDelegate.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <cmath>

namespace ui {

namespace {

// A null field counts as not numeric, so callers may pass what a lookup returned without testing
// it.
bool IsNumber(const db::Field* f)
{
    return f && (f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Integer);
}

// The checked text is a list parted by semicolons, and matching one entry is enough. With "1;Y",
// an integer field holding 1 matches the first entry as a number, and a text field holding "y"
// matches the second, case ignored. A null value matches nothing and so shows as unchecked.
bool MatchesChecked(const db::Field* f, const QVariant& value, const QString& checked)
{
    if (!value.isValid() || value.isNull())
        return false;
    for (const QString& v : checked.split(QLatin1Char(';'))) {
        double number = 0;
        // An entry that does not parse as a number is still compared as text, even for a numeric
        // field.
        if (IsNumber(f) && db::ParseNumber(v, number)) {
            if (value.toDouble() == number)
                return true;
        } else if (value.toString().compare(v, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// --- model --------------------------------------------------------------------------------

class GridModel : public QAbstractTableModel
{
public:
    explicit GridModel(DbGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    // The rows shown are those the dataset has read when the model last looked; more come in
    // as the view is scrolled to the end of them, or as the dataset reads on by itself (a
    // locate, Last, an edit that needs every row).
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    // There is more to show in two cases: the dataset has already read past the model's rows,
    // which costs no further read, or it can itself read on.
    bool canFetchMore(const QModelIndex& parent) const override
    {
        db::Query* q = m_grid->DataSet();
        return !parent.isValid() && q && q->Active() && (q->FetchedCount() > m_rows || q->CanFetchMore());
    }
    // Asks the dataset for more only when the model already shows all that was read. Grow runs
    // even after a failed read, so rows that did arrive are still shown.
    void fetchMore(const QModelIndex& parent) override
    {
        db::Query* q = m_grid->DataSet();
        if (parent.isValid() || !q || !q->Active())
            return;
        // A row that fails to read (a division by zero further down) reaches the error dialog.
        if (q->FetchedCount() <= m_rows)
            Guard([q] { q->FetchMore(); });
        Grow();
    }
    // Shows the rows the dataset has read since.
    void Grow()
    {
        db::Query* q = m_grid->DataSet();
        const int fetched = q && q->Active() ? q->FetchedCount() : 0;
        // Grow never takes rows away; OnRecord turns a shrunken dataset into a full Reload
        // instead.
        if (fetched <= m_rows)
            return;
        // The range is inclusive: with 100 rows shown and 150 read, rows 100 to 149 are announced.
        // The count must change between the begin and end calls, as the views read it when the
        // insertion ends.
        beginInsertRows({}, m_rows, fetched - 1);
        m_rows = fetched;
        endInsertRows();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_grid->ColumnCount();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Stays invalid when the lookup or the handler throws, so the cell is then drawn without
        // that role.
        QVariant result;
        // A display handler's error must not reach the painting code.
        Guard([&] {
            Cell cell = CellAt(index);
            result = RoleData(cell, role);
        });
        return result;
    }

    // The delegate asks for every role of a cell at once: the column's field is resolved and
    // the colour handler runs once for all of them.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roles) const override
    {
        // Clearing first means that an error halfway leaves the remaining roles empty rather than
        // holding whatever the caller's span had in it.
        for (QModelRoleData& r : roles)
            r.clearData();
        Guard([&] {
            Cell cell = CellAt(index);
            for (QModelRoleData& r : roles)
                r.setData(RoleData(cell, r.role()));
        });
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal) {
            Column* c = m_grid->Columns(section);
            return c ? c->Title() : QVariant();
        }
        // Only the dataset's current row carries a mark, so each move of the record needs the old
        // and the new row's headers drawn again; RowChanged sees to that.
        db::Query* q = m_grid->DataSet();
        if (!q || section != q->CurrentRow())
            return QString();
        return q->State() == db::DataSetState::Insert ? QStringLiteral("*")
               : q->State() == db::DataSetState::Edit ? QStringLiteral("I")
                                                      : QStringLiteral("▶");
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        Column* c = m_grid->Columns(index.column());
        db::Query* q = m_grid->DataSet();
        db::Field* field = FieldOf(index.column());
        // FieldOf returns null when the column, the dataset or an open state is missing, so
        // testing the field first also protects the uses of c and q that follow.
        const bool writable = field && !m_grid->m_readOnly && !c->ReadOnly && !field->ReadOnly &&
                              field->Kind() != db::FieldKind::Calculated && q->CanModify();
        if (writable)
            f |= c->CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }

    // Writes in a fixed order: move the dataset to the cell's row, put it into edit, then assign
    // the field's text. It returns true only when the assignment went through; a thrown error is
    // shown and recorded in m_cellRefused, which commitData and CommitEditor read afterwards.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        bool done = false;
        const auto write = [&] {
            Column* c = m_grid->Columns(index.column());
            db::Query* q = m_grid->DataSet();
            db::Field* field = c ? c->Field() : nullptr;
            // Column::Field is null without an active dataset, so past this test both the dataset
            // and its source are present.
            if (!field)
                return;
            // Model rows count from 0 and SetRecNo from 1, so row 4 is asked for as record 5. The
            // second test matters when the dataset stays where it was: without it the value would
            // go into another record.
            if (q->CurrentRow() != index.row()) {
                q->SetRecNo(index.row() + 1);
                if (q->CurrentRow() != index.row())
                    return;
            }
            m_grid->m_source->Edit();
            if (c->CheckBox && role == Qt::CheckStateRole) {
                const bool checked = value.toInt() == Qt::Checked;
                // Several values may read as checked, but the first entry is the one written: with
                // ValueChecked "S;1", ticking the box stores "S".
                field->Text = (checked ? c->ValueChecked : c->ValueUnchecked).section(QLatin1Char(';'), 0, 0);
            } else if (role == Qt::EditRole) {
                field->Text = value.toString();
            } else {
                return;
            }
            done = true;
        };
        try {
            write();
        } catch (...) {
            // Told once; the grid keeps the cell's editor open on the typed text.
            m_grid->m_cellRefused = true;
            HandleException(std::current_exception());
        }
        return done;
    }

    // The column's field. It is remembered, as looking it up by name for every cell cost much
    // of a list's paint, and used while it is still the dataset's field of that name.
    db::Field* FieldOf(int column) const
    {
        Column* c = m_grid->Columns(column);
        db::Query* q = m_grid->DataSet();
        if (!c || !q || !q->Active())
            return nullptr;
        // The cache grows as columns are asked for; -1 marks a column whose field is not yet
        // known.
        if (size_t(column) >= m_fieldIndex.size())
            m_fieldIndex.resize(size_t(column) + 1, -1);
        int& remembered = m_fieldIndex[size_t(column)];
        // The remembered index may be stale after the dataset was reopened with other fields or
        // the columns were changed, so both its range and the field's name are checked before it
        // is used.
        if (remembered >= 0 && remembered < q->FieldCount()) {
            db::Field* f = q->Fields(remembered);
            if (f->FieldName() == c->FieldName)
                return f;
        }
        // A field that is not found stores -1, so it is searched for again at the next call and
        // appears once the dataset has it.
        db::Field* f = q->FindField(c->FieldName);
        remembered = f ? f->Index() : -1;
        return f;
    }

    // Takes the row count afresh; a missing or closed dataset gives none. A reset makes the view
    // drop its current cell and selection, so callers follow it with SyncFromDataSet or restore
    // the selection themselves.
    void Reset()
    {
        beginResetModel();
        db::Query* q = m_grid->DataSet();
        m_rows = q && q->Active() ? q->FetchedCount() : 0;
        endResetModel();
    }
    void RowChanged(int row)
    {
        if (row >= 0 && row < rowCount())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        // The row the mark has left is not known here, so all row headers are announced as
        // changed. The qMax keeps the last section from being -1 in an empty grid.
        Q_EMIT headerDataChanged(Qt::Vertical, 0, qMax(0, rowCount() - 1));
    }

private:
    // One cell as its roles are read: its column, field and style looked up once.
    struct Cell
    {
        Column* column = nullptr;
        db::Query* query = nullptr;
        db::Field* field = nullptr;
        int row = -1;
        // Set once OnDrawCell has run, so that background, foreground and font read through
        // multiData share one call.
        bool styled = false;
        CellStyle style;
    };

    Cell CellAt(const QModelIndex& index) const
    {
        Cell cell;
        cell.column = m_grid->Columns(index.column());
        cell.query = m_grid->DataSet();
        cell.field = FieldOf(index.column());
        cell.row = index.row();
        return cell;
    }

    QVariant RoleData(Cell& cell, int role) const
    {
        Column* c = cell.column;
        db::Query* q = cell.query;
        db::Field* field = cell.field;
        // As in flags, a null field stands for a missing column or dataset too; c and q are used
        // untested from here on.
        if (!field)
            return {};
        const int row = cell.row;
        switch (role) {
        case Qt::DisplayRole: {
            if (c->CheckBox)
                return {};
            // The column's own format applies to numbers and date-times. Fields of other types
            // fall through to the dataset's display text, and a null shows as blank instead of as
            // a formatted zero.
            if (!c->DisplayFormat.isEmpty()) {
                const QVariant v = q->ValueAt(row, field->Index());
                if (!v.isValid() || v.isNull())
                    return QString();
                if (IsNumber(field))
                    return db::FormatFloat(c->DisplayFormat, v.toDouble());
                if (field->DataType() == db::FieldType::DateTime)
                    return db::FormatDateTime(c->DisplayFormat, v.toDateTime());
            }
            return q->DisplayTextAt(row, field->Index());
        }
        // The current row's editor starts from the field's text, the same property setData writes;
        // other rows have only the dataset's display text for that row number.
        case Qt::EditRole:
            return row == q->CurrentRow() ? QVariant(field->Text())
                                          : QVariant(q->DisplayTextAt(row, field->Index()));
        case Qt::CheckStateRole:
            // An invalid check state makes the delegate draw no box at all, whereas Unchecked
            // would put an empty one into every text column.
            if (!c->CheckBox)
                return {};
            return MatchesChecked(field, q->ValueAt(row, field->Index()), c->ValueChecked) ? Qt::Checked
                                                                                           : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            // Alignment gives the horizontal part and the vertical centre is added here. When it
            // is zero the field's type decides: numbers to the right, the rest to the left.
            if (c->Alignment)
                return int(c->Alignment | Qt::AlignVCenter);
            return int((IsNumber(field) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole: {
            if (!m_grid->OnDrawCell)
                return {};
            if (!cell.styled) {
                cell.styled = true;
                m_grid->OnDrawCell(GridRow(q, row), *c, cell.style);
            }
            const CellStyle& style = cell.style;
            if (role == Qt::BackgroundRole)
                return style.Background.isValid() ? QVariant(style.Background) : QVariant();
            if (role == Qt::ForegroundRole)
                return style.Foreground.isValid() ? QVariant(style.Foreground) : QVariant();
            // With no attribute asked for, the empty result leaves the view's own font in use and
            // no font is built.
            if (!style.Bold && !style.Italic && !style.StrikeOut)
                return {};
            QFont font = m_grid->font();
            font.setBold(style.Bold);
            font.setItalic(style.Italic);
            font.setStrikeOut(style.StrikeOut);
            return font;
        }
        default:
            return {};
        }
    }

    DbGrid* m_grid;
    int m_rows = 0;
    mutable std::vector<int> m_fieldIndex; // by column: the index of its field when last looked up
};

// --- cell buttons -------------------------------------------------------------------------

// Draws the search button at the right of a button column's current cell and runs it when
// pressed there.
class CellButtonDelegate : public QStyledItemDelegate
{
public:
    explicit CellButtonDelegate(DbGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Shared by paint and editorEvent, so the drawn button and the area that reacts are the same.
    // For a cell whose right() is 99 the button covers 82 to 98; paint ends the text at 99 - 18 =
    // 81, just before it.
    static QRect ButtonRect(const QRect& cell) { return QRect(cell.right() - 17, cell.top() + 1, 17, cell.height() - 2); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!HasButton(index)) {
            PaintCell(painter, option, index);
            return;
        }
        // The text keeps clear of the button.
        QStyleOptionViewItem texto(option);
        texto.rect.setRight(option.rect.right() - 18);
        PaintCell(painter, texto, index);
        const QRect r = ButtonRect(option.rect);
        painter->save();
        painter->fillRect(r, option.palette.button());
        painter->setPen(option.palette.mid().color());
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        painter->setPen(option.palette.buttonText().color());
        painter->drawText(r, Qt::AlignCenter, QStringLiteral("..."));
        painter->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (event->type() == QEvent::MouseButtonPress && HasButton(index) &&
            ButtonRect(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            if (Column* c = m_grid->Columns(index.column()))
                Guard([&] { m_grid->ClickCellButton(*c); });
            // True marks the press as handled, so it does not go on to the base delegate.
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    // As the item view style paints a cell, whose text it lays out three times (to measure it,
    // to see whether it must be elided, to draw it): a line of text that fits, in a cell neither
    // selected nor focused nor edited, is laid out once here and drawn where the style would
    // draw it; anything else the style paints itself (its selected text is not drawn alike).
    void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        // Works on a copy, as initStyleOption fills in the text, font, alignment and brushes from
        // the model's roles.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        // The name tests and the margin are worked out once per style, not per cell. m_style is a
        // guarded pointer: it turns null when its style is destroyed, so a new style at the same
        // address is not taken for the old one.
        if (style != m_style) {
            m_style = style;
            m_commonStyle = style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
                            style->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
            m_textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        }
        const QString text = opt.text;
        const QRect textRect = opt.rect.adjusted(m_textMargin, 0, -m_textMargin, 0);
        // A check box or icon would take room from the text, and an empty text leaves nothing to
        // lay out. Line feeds have become line separators by the time initStyleOption returns, so
        // the last test finds texts of several lines.
        const bool plain = m_commonStyle && opt.showDecorationSelected && opt.direction == Qt::LeftToRight &&
                           !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) &&
                           !(opt.state & (QStyle::State_Editing | QStyle::State_Selected | QStyle::State_HasFocus)) &&
                           !text.isEmpty() &&
                           !text.contains(QChar::LineSeparator);
        if (!plain) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
            return;
        }
        QTextOption textOption;
        textOption.setWrapMode(opt.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                              : QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        QTextLayout layout(text, opt.font);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
        // A second valid line means that the text has wrapped.
        const bool oneLine = !layout.createLine().isValid();
        layout.endLayout();
        // Under ManualWrap a text too long for the cell still makes one line, so its natural width
        // is compared as well; the style then does the eliding.
        if (!oneLine || line.naturalTextWidth() > textRect.width()) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
            return;
        }
        // The cell's own background as the style paints it, then the text.
        if (opt.backgroundBrush.style() != Qt::NoBrush) {
            // With the text and its flag gone the style paints only the background; otherwise the
            // text would be drawn twice, once here and once by the layout.
            opt.text.clear();
            opt.features &= ~QStyleOptionViewItem::HasDisplay;
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        }
        // Picks the palette group the way the style does, so that cells drawn here and cells drawn
        // by the style fade alike when the window is disabled or inactive.
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        // Only the top of this rectangle is used: a text 14 high, centred in a cell 20 high,
        // starts 3 below its top. The horizontal alignment is already in the layout, whose line is
        // as wide as textRect, so drawing starts at textRect's left edge.
        const QRect layoutRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                                     layout.boundingRect().size().toSize(), textRect);
        painter->save();
        painter->setClipRect(opt.rect);
        painter->setPen(opt.palette.color(group, QPalette::Text));
        layout.draw(painter, QPointF(textRect.x(), layoutRect.top()));
        painter->restore();
    }

    // Goes by the dataset's current row, not the view's current cell, so each button column shows
    // its button on that row even when the focus is in another column.
    bool HasButton(const QModelIndex& index) const
    {
        Column* c = m_grid->Columns(index.column());
        db::Query* q = m_grid->DataSet();
        return c && c->Button && q && index.row() == q->CurrentRow() && !m_grid->ReadOnly();
    }

    DbGrid* m_grid;
    // The style the cells were last painted in: whether it is the common item style, which
    // the single-line path draws as, and its text margin.
    mutable QPointer<QStyle> m_style;
    mutable bool m_commonStyle = false;
    mutable int m_textMargin = 0;
};

// --- row indicator ------------------------------------------------------------------------

// The row indicator keeps its fixed width whatever its rows show, so its size hint is that
// width: Qt would otherwise measure up to two hundred rows after every reset of a long list.
class RowIndicator : public QHeaderView
{
public:
    explicit RowIndicator(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
    {
        // as the table view's own vertical header
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    // width() is the fixed width that DbGrid's constructor sets on this header.
    QSize sizeHint() const override { return QSize(width(), defaultSectionSize()); }
};

// Titles are measured once each: a window adds its columns one by one, and Qt would measure
// every title again at each column added.
class TitleBar : public QHeaderView
{
public:
    explicit TitleBar(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // as the table view's own horizontal header
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    // The grid's titles carry text only (no icon, font or size of their own).
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QString title =
            model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
        // A shown sort indicator takes room, so its state is part of the key: the title "Name" is
        // kept as "Name0" without it and "Name1" with it. Columns with equal titles share one
        // entry.
        const QString key = title + (isSortIndicatorShown() ? QLatin1Char('1') : QLatin1Char('0'));
        auto it = m_sizes.constFind(key);
        if (it == m_sizes.constEnd())
            it = m_sizes.insert(key, QHeaderView::sectionSizeFromContents(logicalIndex));
        return it.value();
    }

    void changeEvent(QEvent* e) override
    {
        // The sizes depend on font and style. They are dropped before the base class handles the
        // event, since it may ask for the titles' sizes again.
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            m_sizes.clear();
        QHeaderView::changeEvent(e);
    }

private:
    mutable QHash<QString, QSize> m_sizes;
};

// --- footer -------------------------------------------------------------------------------

class GridFooter : public QWidget
{
public:
    explicit GridFooter(DbGrid* grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xD4, 0xD0, 0xC8));
        QHeaderView* header = m_grid->horizontalHeader();
        // Section positions are relative to the viewport, while the footer is a child of the grid
        // itself; this shifts one to the other. It is 0 once updateGeometries has put the footer
        // at the viewport's left edge.
        const int offset = m_grid->viewport()->x() - x();
        for (int i = 0; i < m_grid->ColumnCount(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            const QString text = m_grid->FooterText(i);
            if (text.isEmpty())
                continue;
            const QRect cell(header->sectionViewportPosition(i) + offset, 0, header->sectionSize(i),
                             height());
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            p.drawText(cell.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    DbGrid* m_grid;
};

// --- Column -------------------------------------------------------------------------------

Column::Column(DbGrid* grid, const QString& fieldName)
    : FieldName(fieldName), m_grid(grid), m_title(fieldName)
{
}

// Costs more than the setters below: ColumnsChanged resets the model and recomputes the footers,
// while the others only lay the columns out again.
void Column::SetTitle(const QString& title)
{
    m_title = title;
    m_grid->ColumnsChanged();
}

// A width given to a hidden column is kept in m_width and applied when the column is shown.
void Column::SetWidth(int width)
{
    m_width = width;
    m_grid->ApplyColumnLayout();
}

void Column::SetVisible(bool visible)
{
    m_visible = visible;
    m_grid->ApplyColumnLayout();
}

void Column::SetPickList(const QStringList& items)
{
    m_pickList = items;
    m_grid->ApplyColumnLayout();
}

// Searched by address at each call, so the answer follows columns being added; -1 when the grid
// does not hold this column.
int Column::Index() const
{
    for (int i = 0; i < m_grid->ColumnCount(); ++i)
        if (m_grid->Columns(i) == this)
            return i;
    return -1;
}

// Null while the dataset is closed or has no field of that name. It is looked up at each call, so
// callers test the result every time.
db::Field* Column::Field() const
{
    db::Query* q = m_grid->DataSet();
    return q && q->Active() ? q->FindField(FieldName) : nullptr;
}

bool GridRow::IsCurrent() const
{
    return m_query->CurrentRow() == m_row;
}

// Reads any row by number without moving the dataset, which lets OnDrawCell look at other fields
// of the row being painted. An unknown field name gives an invalid value, and Text gives an empty
// string.
QVariant GridRow::Value(const QString& field) const
{
    db::Field* f = m_query->FindField(field);
    return f ? m_query->ValueAt(m_row, f->Index()) : QVariant();
}

QString GridRow::Text(const QString& field) const
{
    db::Field* f = m_query->FindField(field);
    return f ? m_query->DisplayTextAt(m_row, f->Index()) : QString();
}

// --- DbGrid -------------------------------------------------------------------------------

namespace {

// A column with a pick list is edited through the grid's one pick-list editor.
void ApplyPickList(DbGrid& grid, int column, bool none)
{
    auto* delegate = grid.findChild<PickListDelegate*>(QString(), Qt::FindDirectChildrenOnly);
    if (none) {
        // Takes off only the pick-list delegate, so a delegate set on the column by other means
        // stays in place.
        if (delegate && grid.itemDelegateForColumn(column) == delegate)
            grid.setItemDelegateForColumn(column, nullptr);
        return;
    }
    if (!delegate)
        delegate = new PickListDelegate(&grid);
    grid.setItemDelegateForColumn(column, delegate);
}

} // namespace

DbGrid::DbGrid(QWidget* parent, const QString& name, db::DataSource* source)
    : Control(parent, name, ComponentKind::DbGrid), m_model(new GridModel(this)),
      m_footer(new GridFooter(this)), m_update(new RecordUpdateHook(this, [this] {
          // A refused cell stops the post; its message has been shown.
          if (!CommitEditor())
              throw platform::Abort();
      }))
{
    // The headers are replaced before anything is set on them: the sizes, modes and connections
    // further down apply to the header objects present at that moment.
    setHorizontalHeader(new TitleBar(this));
    setVerticalHeader(new RowIndicator(this));
    setModel(m_model);
    setItemDelegate(new CellButtonDelegate(this));
    resize(320, 120);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setFixedWidth(16);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    m_footer->hide();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (OnTitleClick && Columns(section))
            Guard([&] { OnTitleClick(*Columns(section)); });
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Hiding a column reports a new size of 0. Storing that would lose the width the column
        // should come back with.
        if (Column* c = Columns(section); c && size > 0)
            c->m_width = size;
        m_footer->update();
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (OnCellClick && Columns(index.column()))
            Guard([&] { OnCellClick(*Columns(index.column())); });
    });
    // Comes last because it runs OnActive, which uses the model, the headers and the footer
    // prepared above.
    SetDataSource(source);
}

DbGrid::~DbGrid() = default;

db::Query* DbGrid::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

// May be called again with another source, or with null. The grid cuts only the connections it
// made itself, and the closing OnActive then shows the new dataset, or no rows when there is none.
void DbGrid::SetDataSource(db::DataSource* source)
{
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    m_update->SetDataSource(source);
    if (source) {
        // The handlers differ in reach: OnActive may rebuild the default columns, Reload keeps the
        // columns and reads the rows again, and OnRecord tries to get by with appending and
        // repainting. Each runs inside Guard, as an exception must not travel through Qt's signal
        // delivery.
        m_connections << connect(source, &db::DataSource::ActiveChanged, this, [this] {
            Guard([this] { OnActive(); });
        }) << connect(source, &db::DataSource::DataSetChanged, this, [this] {
            Guard([this] { OnActive(); });
        }) << connect(source, &db::DataSource::RowsChanged, this, [this] {
            Guard([this] { Reload(); });
        }) << connect(source, &db::DataSource::RecordChanged, this, [this] {
            Guard([this] { OnRecord(); });
        }) << connect(source, &db::DataSource::FieldChanged, this, [this](db::Field* f) {
            Guard([&] { OnField(f); });
        }) << connect(source, &db::DataSource::StateChanged, this, [this] { Guard([this] { OnRecord(); }); });
    }
    OnActive();
}

Column* DbGrid::AddColumn(const QString& fieldName, const QString& title, int width)
{
    // The first column added by hand replaces all generated ones: a grid showing five default
    // columns has one afterwards. Pointers to the generated columns end here.
    if (m_defaultColumns) {
        m_columns.clear();
        m_defaultColumns = false;
    }
    auto column = std::make_unique<Column>(this, fieldName);
    // The members are set directly, as the setters would refresh the grid before it holds the
    // column. An empty title leaves the field name that the constructor put there.
    if (!title.isEmpty())
        column->m_title = title;
    column->m_width = width;
    m_columns.push_back(std::move(column));
    ColumnsChanged();
    // The vector holds owning pointers, so the returned address stays valid as more columns are
    // added, until the columns are cleared or replaced.
    return m_columns.back().get();
}

// Null for any index out of range, including the -1 that SelectedIndex gives when there is no
// current cell.
Column* DbGrid::Columns(int index) const
{
    return index >= 0 && index < ColumnCount() ? m_columns[index].get() : nullptr;
}

Column* DbGrid::ColumnByField(const QString& fieldName) const
{
    for (const auto& c : m_columns)
        if (c->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

// The grid stays empty only until the next OnActive with an open dataset, which fills an empty
// grid with the default columns.
void DbGrid::ClearColumns()
{
    m_columns.clear();
    m_defaultColumns = false;
    ColumnsChanged();
}

// The order counts: the reset tells the header how many sections there are before they are hidden
// or sized, and the current cell lost in the reset is put back last.
void DbGrid::ColumnsChanged()
{
    m_model->Reset();
    ApplyColumnLayout();
    RecomputeFooters();
    SyncFromDataSet();
}

void DbGrid::ApplyColumnLayout()
{
    for (int i = 0; i < ColumnCount(); ++i) {
        setColumnHidden(i, !m_columns[i]->Visible());
        if (m_columns[i]->Visible())
            setColumnWidth(i, m_columns[i]->Width());
        ApplyPickList(*this, i, m_columns[i]->PickList().isEmpty());
    }
    m_footer->update();
}

void DbGrid::OnActive()
{
    db::Query* q = DataSet();
    // Without columns of its own the grid shows the dataset's visible fields.
    if ((m_columns.empty() || m_defaultColumns) && q && q->Active()) {
        // Generated columns are built anew each time, so they follow the dataset's fields, but
        // settings made on them and pointers to them do not survive.
        m_columns.clear();
        for (int i = 0; i < q->FieldCount(); ++i) {
            db::Field* f = q->Fields(i);
            if (!f->Visible)
                continue;
            auto column = std::make_unique<Column>(this, f->FieldName());
            column->m_title = f->DisplayLabel.isEmpty() ? f->FieldName() : f->DisplayLabel;
            // Seven pixels a character, held between 30 and 400: a width of 10 gives 70, 2 gives
            // 30 and 100 gives 400. A width of 0 keeps the column's own default.
            if (f->DisplayWidth > 0)
                column->m_width = qBound(30, f->DisplayWidth * 7, 400);
            m_columns.push_back(std::move(column));
        }
        m_defaultColumns = true;
    }
    ColumnsChanged();
}

// Selected rows are remembered by number, so they are put back only when the row count is
// unchanged. With rows 2 and 5 of 100 selected, a reset to 99 rows drops the selection, as those
// numbers may now mean other records. The current cell is left to the caller.
void DbGrid::ResetKeepingSelection()
{
    const QList<int> selected = m_multiSelect ? SelectedRows() : QList<int>();
    const int rows = m_model->rowCount();
    m_model->Reset();
    if (!selected.isEmpty() && m_model->rowCount() == rows)
        SetSelectedRows(selected);
}

void DbGrid::Reload()
{
    // Read before the reset, which loses the current cell; SyncFromDataSet would then fall back to
    // the first visible column.
    const int column = SelectedIndex();
    ResetKeepingSelection();
    ApplyColumnLayout();
    RecomputeFooters();
    SyncFromDataSet();
    if (column >= 0)
        SetSelectedIndex(column);
}

void DbGrid::OnRecord()
{
    db::Query* q = DataSet();
    if (q && q->Active()) {
        // Rows read on at the end are added; a row inserted or gone rebuilds the grid.
        const int fetched = q->FetchedCount();
        // Grow can only add at the end. Going from 100 rows to 150 while browsing is an append,
        // but from 100 to 101 in the Insert state is a rebuild.
        if (fetched < m_model->rowCount() ||
            (fetched > m_model->rowCount() && q->State() == db::DataSetState::Insert)) {
            Reload();
            return;
        }
        m_model->Grow();
    }
    SyncFromDataSet();
    if (q)
        m_model->RowChanged(q->CurrentRow());
}

void DbGrid::OnField(db::Field*)
{
    db::Query* q = DataSet();
    if (!q || !q->Active())
        return;
    // The whole row is drawn again whichever field changed, as calculated fields and OnDrawCell's
    // colours may depend on it.
    m_model->RowChanged(q->CurrentRow());
    RecomputeFooters();
}

// Returns false only when the open editor's value was refused; no open editor counts as success.
// The post hook and F3 both stop on false.
bool DbGrid::CommitEditor()
{
    // The record is about to be posted: an open cell editor gives its text to the field.
    if (state() != QAbstractItemView::EditingState)
        return true;
    QWidget* editor = viewport()->focusWidget();
    if (!editor)
        return true;
    commitData(editor);
    m_keptEditor = nullptr; // no close follows this commit
    return !m_cellRefused;
}

void DbGrid::commitData(QWidget* editor)
{
    // Cleared at the start, so that the flag tells of this commit alone.
    m_cellRefused = false;
    // Putting the dataset into edit shows the row again, editors included: a refused value's
    // typed text is put back over it.
    const QMetaProperty typed = editor ? editor->metaObject()->userProperty() : QMetaProperty();
    // Editors expose their value as the user property. It is read before the commit and written
    // back after a refusal; an editor without such a property is left as it is.
    const QVariant text = typed.isValid() ? typed.read(editor) : QVariant();
    Control<QTableView>::commitData(editor);
    if (m_cellRefused && typed.isValid())
        typed.write(editor, text);
    // Remembered for the closeEditor call that normally follows a commit; CommitEditor clears it,
    // having none.
    m_keptEditor = m_cellRefused ? editor : nullptr;
}

void DbGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor && editor == m_keptEditor && !m_syncing) {
        // The cell's value was refused: its editor stays, with the typed text and the focus (the
        // dataset moving on by itself takes it away).
        m_keptEditor = nullptr;
        // Tells currentChanged, which may be running further up the call chain, that the cell
        // being left still has its editor. m_keptEditor is already cleared, so a later close
        // without a new refusal, such as Escape, does close it.
        m_editorKept = true;
        FocusBack(editor);
        return;
    }
    m_keptEditor = nullptr;
    Control<QTableView>::closeEditor(editor, hint);
}

void DbGrid::SyncFromDataSet()
{
    db::Query* q = DataSet();
    if (!q || !q->Active() || q->FetchedCount() == 0)
        return;
    const int row = q->CurrentRow();
    if (row < 0)
        return;
    // The dataset may have read and moved beyond the rows the model knows; the index built below
    // needs that row to exist.
    if (row >= m_model->rowCount())
        m_model->Grow();
    // Keeps the current column while it is visible, otherwise takes the first visible one.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || isColumnHidden(column))
        for (column = 0; column < ColumnCount() && isColumnHidden(column); ++column) {
        }
    // Reached with no columns or with all of them hidden.
    if (column >= ColumnCount())
        return;
    // While this is set, currentChanged does not send the move back to the dataset, and
    // closeEditor closes even an editor whose value was refused.
    m_syncing = true;
    const QModelIndex target = m_model->index(row, column);
    if (currentIndex() != target) {
        // In multi-select mode the cursor moves without touching the selection; setCurrentIndex
        // would replace the selected rows with the new one.
        if (m_multiSelect)
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        else
            setCurrentIndex(target);
    }
    m_syncing = false;
}

void DbGrid::ClickCellButton(Column& column)
{
    if (OnButtonClick && !m_readOnly)
        OnButtonClick(column);
}

void DbGrid::keyPressEvent(QKeyEvent* e)
{
    // Ctrl+Home and Ctrl+End go to the dataset's first and last record (reading on to the last),
    // staying in the column.
    if ((e->key() == Qt::Key_Home || e->key() == Qt::Key_End) && e->modifiers() == Qt::ControlModifier)
        if (db::Query* q = DataSet(); q && q->Active()) {
            // Only the dataset is moved; the view follows when RecordChanged leads to
            // SyncFromDataSet, which keeps the column.
            Guard([&] { e->key() == Qt::Key_End ? q->Last() : q->First(); });
            return;
        }
    if (e->key() == Qt::Key_F3)
        if (Column* c = Columns(SelectedIndex()); c && c->Button) {
            // The typed text is handed to the field first, so the button's handler sees it; a
            // refused value leaves the editor open and the button unpressed.
            if (!CommitEditor())
                return;
            Guard([&] { ClickCellButton(*c); });
            return;
        }
    Control<QTableView>::keyPressEvent(e);
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base call below commits and closes the editor of the cell being left, which runs
    // commitData and closeEditor. The flag is cleared before it, so that afterwards it speaks of
    // this move only.
    m_editorKept = false;
    QTableView::currentChanged(current, previous);
    if (m_editorKept && previous.isValid()) {
        // Leaving a cell whose value was refused: the cursor goes back to its editor.
        m_editorKept = false;
        // The call is queued until the present change of cell is over, and the model may be reset
        // meanwhile; a persistent index then turns invalid and the return is dropped.
        const QPersistentModelIndex back(previous);
        QMetaObject::invokeMethod(
            this,
            [this, back] {
                if (!back.isValid())
                    return;
                m_syncing = true;
                selectionModel()->setCurrentIndex(back, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                                      : QItemSelectionModel::ClearAndSelect);
                m_syncing = false;
            },
            Qt::QueuedConnection);
        // Leaves before SetRecNo, so the dataset still stands on the row the cursor is going back
        // to.
        return;
    }
    // Told for the grid's own moves too, as it comes before the m_syncing test. With no previous
    // cell the handler gets null.
    if (OnFocusedColumnChanged && current.isValid() && current.column() != previous.column())
        Guard([&] { OnFocusedColumnChanged(previous.isValid() ? Columns(previous.column()) : nullptr); });
    if (m_syncing || !current.isValid())
        return;
    db::Query* q = DataSet();
    if (!q || !q->Active() || current.row() == q->CurrentRow())
        return;
    // The user moved to another row: the dataset follows, and may refuse (a failed post).
    Guard([&] { q->SetRecNo(current.row() + 1); });
    // The dataset did not follow, so the view goes back to the dataset's row. This is queued too,
    // as the selection model is still in the middle of its change.
    if (q->Active() && q->CurrentRow() != current.row()) {
        QMetaObject::invokeMethod(
            this, [this] { SyncFromDataSet(); }, Qt::QueuedConnection);
    }
}

void DbGrid::SetReadOnly(bool readOnly)
{
    // The edit triggers alone would not be enough: flags reads this member to stop check boxes,
    // and the cell button goes by it as well.
    m_readOnly = readOnly;
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // The cells' flags change, the rows do not: windows switch this as the current row moves.
    ResetKeepingSelection();
    SyncFromDataSet();
}

// Multi-select needs whole rows, so while it is on, passing false here changes nothing.
void DbGrid::SetRowSelect(bool rowSelect)
{
    setSelectionBehavior(rowSelect || m_multiSelect ? QAbstractItemView::SelectRows
                                                    : QAbstractItemView::SelectItems);
}

void DbGrid::SetMultiSelect(bool multiSelect)
{
    m_multiSelect = multiSelect;
    setSelectionBehavior(multiSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Qt returns only rows selected across all columns, and in no promised order, hence the sort.
QList<int> DbGrid::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DbGrid::SelectAll()
{
    // Every row, not only those read so far.
    if (db::Query* q = DataSet(); q && q->Active()) {
        // Called for its effect, not its result: counting the records makes the dataset read them
        // all. Grow must follow, as selectAll covers only the rows the model has.
        q->RecordCount();
        m_model->Grow();
    }
    selectAll();
}

// Replaces the whole selection, so an empty list clears it. Numbers outside the rows read so far
// are skipped; the Grow call first takes in those the model has not yet seen.
void DbGrid::SetSelectedRows(const QList<int>& rows)
{
    m_model->Grow();
    QItemSelection selection;
    for (int row : rows)
        if (row >= 0 && row < m_model->rowCount())
            selection.select(m_model->index(row, 0), m_model->index(row, qMax(0, m_model->columnCount() - 1)));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DbGrid::ClearSelection()
{
    clearSelection();
}

int DbGrid::SelectedIndex() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

// Changes the column only, staying on the dataset's current row, or on row 0 when it has none. An
// index out of range or an empty dataset leaves the cursor alone.
void DbGrid::SetSelectedIndex(int index)
{
    db::Query* q = DataSet();
    if (!q || !q->Active() || index < 0 || index >= ColumnCount() || q->FetchedCount() == 0)
        return;
    m_syncing = true;
    selectionModel()->setCurrentIndex(m_model->index(qMax(0, q->CurrentRow()), index),
                                      m_multiSelect ? QItemSelectionModel::NoUpdate
                                                    : QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

db::Field* DbGrid::SelectedField() const
{
    Column* c = Columns(SelectedIndex());
    return c ? c->Field() : nullptr;
}

void DbGrid::SelectNextColumn()
{
    if (ColumnCount() == 0)
        return;
    const int current = SelectedIndex();
    // Wraps within the same row. With four columns, column 2 current and column 3 hidden, step 1
    // tries 3 and step 2 gives 4 % 4 = 0. With no current cell the search starts at column 0. The
    // last step comes back to the current column, so a lone visible column stays selected.
    for (int step = 1; step <= ColumnCount(); ++step) {
        const int candidate = (qMax(current, -1) + step) % ColumnCount();
        if (!isColumnHidden(candidate)) {
            SetSelectedIndex(candidate);
            return;
        }
    }
}

void DbGrid::SetShowFooter(bool show)
{
    m_showFooter = show;
    m_footer->setVisible(show);
    RecomputeFooters();
    updateGeometries();
}

void DbGrid::updateGeometries()
{
    // Two pixels higher than a row: 22 with the row height of 20 set in the constructor.
    const int footerHeight = m_showFooter ? verticalHeader()->defaultSectionSize() + 2 : 0;
    // Setting the margins lays the scroll bars and the viewport out again, even to the same
    // margins: done only when they change.
    const QMargins margins(verticalHeader()->isVisible() ? verticalHeader()->width() : 0,
                           horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0, 0, footerHeight);
    if (margins != viewportMargins())
        setViewportMargins(margins);
    QTableView::updateGeometries();
    if (m_showFooter) {
        // Read after the base class has laid out the viewport, so that the footer lines up with
        // its present edges.
        const QRect vp = viewport()->geometry();
        m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), footerHeight);
        m_footer->update();
    }
}

// A footer sums every row, so a grid with footers reads its whole dataset; the big lists take
// their totals from queries of their own instead.
void DbGrid::RecomputeFooters()
{
    // Every column starts with an invalid value, so a closed dataset or a column without a summary
    // ends up with no footer text.
    m_footerValues = QVector<QVariant>(ColumnCount());
    db::Query* q = DataSet();
    if (!q || !q->Active())
        return;
    for (int i = 0; i < ColumnCount(); ++i) {
        Column* c = Columns(i);
        db::Field* f = c->Field();
        if (c->Footer == SummaryKind::None || !f)
            continue;
        double total = 0, low = 0, high = 0;
        int count = 0;
        for (int row = 0; row < q->RecordCount(); ++row) {
            const QVariant v = q->ValueAt(row, f->Index());
            // Nulls take no part, not even in the count: for 4, null and 8 the sum is 12, the
            // count 2 and the average 6.
            if (!v.isValid() || v.isNull())
                continue;
            const double x = v.toDouble();
            // The first value seeds both limits. Starting from 0 instead would give 5 and 8 a
            // minimum of 0.
            low = count == 0 ? x : qMin(low, x);
            high = count == 0 ? x : qMax(high, x);
            total += x;
            ++count;
        }
        switch (c->Footer) {
        case SummaryKind::Sum:
            m_footerValues[i] = total;
            break;
        case SummaryKind::Count:
            m_footerValues[i] = count;
            break;
        case SummaryKind::Min:
            // Minimum, maximum and average have no meaning without values and stay blank, whereas
            // Sum and Count then show 0.
            m_footerValues[i] = count ? QVariant(low) : QVariant();
            break;
        case SummaryKind::Max:
            m_footerValues[i] = count ? QVariant(high) : QVariant();
            break;
        case SummaryKind::Average:
            m_footerValues[i] = count ? QVariant(total / count) : QVariant();
            break;
        case SummaryKind::None:
            break;
        }
    }
    m_footer->update();
}

QVariant DbGrid::FooterValue(int column) const
{
    // value() gives an invalid result for an index out of range, so callers need no check.
    return m_footerValues.value(column);
}

QString DbGrid::FooterText(int column) const
{
    Column* c = Columns(column);
    const QVariant v = FooterValue(column);
    if (!c || !v.isValid())
        return {};
    // The column's own format wins; otherwise a count is shown as a whole number and the other
    // summaries with two decimals. The empty result above makes the footer skip the cell.
    const QString format = !c->FooterFormat.isEmpty()        ? c->FooterFormat
                           : c->Footer == SummaryKind::Count ? QStringLiteral("0")
                                                             : QStringLiteral(",0.00");
    return db::FormatFloat(format, v.toDouble());
}

// --- Enter --------------------------------------------------------------------------------

bool MoveOnEnter(Form& form, QChar& key, EnterInMemo memo)
{
    // Only Enter, character 13, is handled; for anything else false leaves the key to the caller.
    if (key != QChar(13))
        return false;
    // With no active control the loop and the memo test both fall through, and SelectNext decides
    // where to go.
    QWidget* focus = form.ActiveControl();
    // A cell editor sits inside its grid: the grid is the control.
    for (QWidget* w = focus; w && w != &form; w = w->parentWidget())
        if (auto* grid = dynamic_cast<DbGrid*>(w)) {
            grid->SelectNextColumn();
            return true;
        }
    // The key keeps its value here, unlike below, so the memo can still get its line break.
    if (dynamic_cast<Memo*>(focus) && memo == EnterInMemo::LineBreak)
        return true;
    // Emptied through the reference, so that the caller does not process the Enter a second time.
    key = QChar();
    form.SelectNext();
    return true;
}

} // namespace ui
