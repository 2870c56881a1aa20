/*
 * Turns a report's bands and data rows into pages of positioned items, and paints those pages to a
 * PDF, a printer or an image. Layout walks the rows once, detects group changes, adds up totals
 * and places bands down the page in millimetres, opening a new page when one does not fit. The
 * finished pages stay in the report, and painting only reads them, preparing them first if needed.
 * A report changed after that must be prepared again; exporting, printing and PageImages do so
 * themselves, while Pages, PageCount and PageImage reuse what is there.
 */
#include "platform/print/Report.h"

#include "platform/Errors.h"
#include "platform/db/Values.h"
#include "platform/ui/Dialogs.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSet>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace print {

QFont ReportFont(double points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

namespace {

constexpr double MmPerInch = 25.4;

QFont defaultFont()
{
    return ReportFont(8);
}

// Metrics are taken at the PDF writer's resolution, so the layout matches what is painted.
constexpr double LayoutDpi = 1200;

// The single pixel is never painted; the image only carries a resolution for font metrics. 1200
// dpi is 1200 / 0.0254, rounded to 47244 dots per metre.
const QPaintDevice* measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(std::lround(LayoutDpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(LayoutDpi / 0.0254)));
        return image;
    }();
    return &device;
}

// Converts the width to layout pixels (about 47.24 per mm), wraps the text in a rectangle tall
// enough not to limit it, and converts the height back. The word-wrap flag is the one PaintPage
// draws with, so both break lines alike.
double wrappedHeight(const QFont& font, double widthMm, const QString& text)
{
    const QFontMetricsF metrics(font, measuringDevice());
    const double pxPerMm = LayoutDpi / MmPerInch;
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, widthMm * pxPerMm, 1e7), Qt::TextWordWrap | Qt::AlignLeft, text);
    return bounds.height() / pxPerMm;
}

} // namespace

// Breaks at word boundaries, or inside a word that is wider than the line. Blanks at the end of
// each line are dropped, so joining the lines does not give back the exact text.
QStringList WrapLines(const QFont& font, double widthMm, const QString& text)
{
    QTextLayout layout(text, font, const_cast<QPaintDevice*>(measuringDevice()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Must come before the line's range is read: the width decides where this line ends and
        // the next begins.
        line.setLineWidth(widthMm * LayoutDpi / MmPerInch);
        QString part = text.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    return lines;
}

// Returns the whole text when it fits and an empty string when not even its first character does.
// With five characters of which three fit, it tries 3 (fits), then 4 (too wide), and returns 3.
QString FitLine(const QFont& font, double widthMm, const QString& text)
{
    const QFontMetricsF metrics(font, measuringDevice());
    const double width = widthMm * LayoutDpi / MmPerInch;
    // Widths grow with the length: search the longest beginning that fits.
    qsizetype low = 0, high = text.size();
    while (low < high) {
        // Rounded up so that the range always shrinks: with low 3 and high 4, rounding down would
        // try 3 again without end.
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return text.left(low);
}

// --- elements and bands -----------------------------------------------------------------------

ReportElement ReportElement::Label(const QRectF& rect, const QString& text, Qt::Alignment alignment)
{
    ReportElement e;
    e.kind = ElementKind::Label;
    e.rect = rect;
    e.text = text;
    // Centres vertically only when the caller gave no vertical flag: AlignRight gains
    // AlignVCenter, while AlignTop stays as it is.
    e.alignment = alignment & Qt::AlignVertical_Mask ? alignment : alignment | Qt::AlignVCenter;
    e.font = defaultFont();
    return e;
}

ReportElement ReportElement::Data(const QRectF& rect, const QString& field, const QString& displayFormat,
                                  Qt::Alignment alignment)
{
    ReportElement e = Label(rect, {}, alignment);
    e.kind = ElementKind::Field;
    e.field = field;
    e.displayFormat = displayFormat;
    return e;
}

ReportElement ReportElement::Memo(const QRectF& rect, const QString& field)
{
    ReportElement e = Data(rect, field);
    e.kind = ElementKind::Memo;
    // Replaces the centring that came from Label: a memo grows downwards, so its text starts at
    // the top.
    e.alignment = Qt::AlignLeft | Qt::AlignTop;
    return e;
}

// The kind stays Field; the aggregate is what makes textOf read accumulated totals instead of the
// row. Count needs no field.
ReportElement ReportElement::Total(const QRectF& rect, Aggregate aggregate, const QString& field,
                                   const QString& displayFormat, Qt::Alignment alignment)
{
    ReportElement e = Data(rect, field, displayFormat, alignment);
    e.aggregate = aggregate;
    return e;
}

ReportElement ReportElement::Picture(const QRectF& rect, const QImage& image)
{
    ReportElement e;
    e.kind = ElementKind::Image;
    e.rect = rect;
    e.image = image;
    return e;
}

ReportElement ReportElement::Line(double x1, double y1, double x2, double y2, double penWidth)
{
    ReportElement e;
    e.kind = ElementKind::Line;
    // Keeps the two end points as given, so width or height may be zero, or negative for a line
    // drawn leftwards or upwards.
    e.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    e.penWidth = penWidth;
    return e;
}

ReportElement ReportElement::Frame(const QRectF& rect, double penWidth)
{
    ReportElement e;
    e.kind = ElementKind::Rectangle;
    e.rect = rect;
    e.penWidth = penWidth;
    return e;
}

ReportElement ReportElement::System(const QRectF& rect, SystemValue value, const QString& prefix,
                                    Qt::Alignment alignment)
{
    // The prefix is kept as the element's text, and textOf appends the system value to it.
    ReportElement e = Label(rect, prefix, alignment);
    e.kind = ElementKind::System;
    e.system = value;
    return e;
}

// Stores a copy and returns a reference to it. Use the reference before adding again, since a
// growing list can move its elements.
ReportElement& ReportBand::Add(const ReportElement& element)
{
    elements.append(element);
    return elements.last();
}

// With duplicate names the first one added wins.
ReportElement* ReportBand::Find(const QString& name)
{
    for (ReportElement& e : elements) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

// Gives 0 for an empty band. Normalizing makes a line drawn from right to left count by its true
// right edge.
double ReportBand::Right() const
{
    double right = 0;
    for (const ReportElement& e : elements)
        right = std::max(right, e.rect.normalized().right());
    return right;
}

// --- layout ----------------------------------------------------------------------------------

class Report::Layout
{
public:
    // Refers to the report's own page list, so the layout writes its result directly into the
    // report.
    explicit Layout(Report& report) : top(report), pages(report.m_pages) {}
    void run();

private:
    // A copy of one record. Footers and reprinted headers need the previous row after the data has
    // moved on, so bands read from here and not from the data source.
    struct Row
    {
        QHash<QString, QVariant> values; // by upper-case field name
        QHash<QString, QString> texts;
        int recordNumber = 0;
    };
    // Counts rows and non-null values separately. The values 10, null and 20 give rows 3, count 2,
    // sum 30, average 15, minimum 10 and maximum 20.
    struct Accumulator
    {
        double sum = 0;
        int count = 0;
        int rows = 0;
        double min = 0;
        double max = 0;
        void add(const QVariant& value)
        {
            ++rows;
            if (db::IsNullValue(value))
                return;
            const double number = db::ValueAsFloat(value);
            // The first value replaces the initial 0; otherwise the minimum of 5 and 8 would come
            // out as 0.
            min = count ? std::min(min, number) : number;
            max = count ? std::max(max, number) : number;
            sum += number;
            ++count;
        }
        QVariant result(Aggregate aggregate) const
        {
            switch (aggregate) {
            case Aggregate::Sum:
                return sum;
            case Aggregate::Count:
                // Counts rows, null values included.
                return rows;
            case Aggregate::Average:
                // With no non-null value there is nothing to divide by: average, minimum and
                // maximum are then null, while a sum is 0.
                return count ? QVariant(sum / count) : QVariant();
            case Aggregate::Min:
                return count ? QVariant(min) : QVariant();
            case Aggregate::Max:
                return count ? QVariant(max) : QVariant();
            case Aggregate::None:
                break;
            }
            return {};
        }
    };
    using Accumulators = QHash<QString, Accumulator>;

    // One report walking its rows: the main report, or a sub-report flowing inside it.
    struct Flow
    {
        explicit Flow(Report& report) : r(report) {}
        Report& r;
        QStringList fields;                  // every field a band reads
        QStringList totalFields;             // fields with an aggregate
        QHash<QString, db::FieldType> types; // by upper-case name
        QVector<Accumulators> groupTotals;
        Accumulators reportTotals;
        Row last;
        bool hasRow = false;
        Row first; // what the first page's header shows, before any row has printed
        bool hasFirst = false;
        // Tells newPage whose group headers to reprint. It is null while new headers are being
        // placed, because the walk prints those itself.
        const Row* running = nullptr; // the row of the groups in progress, while inside them
    };

    static QVector<ReportBand*> bandsOf(Report& report);
    void collectFields(Flow& flow);
    Row capture(Flow& flow, int recordNumber);
    static QString keyOf(const ReportGroup& group, const Row& row);
    void accumulate(const Flow& flow, Accumulators& accumulators, const Row& row);
    void walk(Flow& flow);
    void newPage();
    void finishPage();
    void place(ReportBand& band, Flow& flow, const Row* row, const Accumulators* accumulators,
               bool mayBreak = true);
    QString textOf(const ReportElement& e, const Flow& flow, const Row* row,
                   const Accumulators* accumulators) const;

    Report& top;
    // Set by run before the walk. Page headers and footers come from this flow even when a
    // sub-report causes the page break.
    Flow* main = nullptr;
    QVector<QVector<PlacedItem>>& pages;
    QDateTime printDate;
    double y = 0;
    // Where the page's headers end. A band starting here is never moved to another page, so one
    // taller than the page cannot open pages without end.
    double bodyTop = 0;
    double footerTop = 0;
    // Adds up the main report's rows only, and starts again on each page.
    Accumulators pageTotals;
    int depth = 0;
};

QVector<ReportBand*> Report::Layout::bandsOf(Report& report)
{
    QVector<ReportBand*> bands{&report.TitleBand, &report.PageHeader, &report.ColumnHeader,
                               &report.Detail,    &report.Summary,    &report.PageFooter};
    for (ReportGroup& g : report.Groups) {
        bands.append(&g.header);
        bands.append(&g.footer);
    }
    return bands;
}

// Gathers the fields that elements, hidden ones included, and group keys read, ignoring case. A
// field the data lacks, or any field when there is no data source, throws before this flow places
// a band.
void Report::Layout::collectFields(Flow& flow)
{
    auto addField = [&](const QString& name) {
        if (!name.isEmpty() && !flow.fields.contains(name, Qt::CaseInsensitive))
            flow.fields.append(name);
    };
    for (ReportBand* band : bandsOf(flow.r)) {
        for (const ReportElement& e : band->elements) {
            if (e.kind != ElementKind::Field && e.kind != ElementKind::Memo)
                continue;
            addField(e.field);
            // Stored in upper case because accumulate uses these names as keys into the row's
            // values. A Count without a field needs no entry: it reads the row counter under the
            // empty key.
            if (e.aggregate != Aggregate::None && !e.field.isEmpty() &&
                !flow.totalFields.contains(e.field.toUpper()))
                flow.totalFields.append(e.field.toUpper());
        }
    }
    for (const ReportGroup& g : flow.r.Groups) {
        for (const QString& name : g.key.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            addField(name.trimmed());
    }
    for (const QString& name : flow.fields) {
        if (!flow.r.Data || !flow.r.Data->HasField(name))
            throw platform::Exception(
                QStringLiteral("Campo %1 não encontrado nos dados do relatório.").arg(name));
        flow.types.insert(name.toUpper(), flow.r.Data->Type(name));
    }
    // One set of totals per group, in the order of Groups; the walk indexes both together.
    flow.groupTotals.resize(flow.r.Groups.size());
}

// Reads the record the data source stands on and does not move it. Raw values serve totals and
// custom formats; display texts serve plain fields and group keys.
Report::Layout::Row Report::Layout::capture(Flow& flow, int recordNumber)
{
    Row row;
    row.recordNumber = recordNumber;
    for (const QString& name : flow.fields) {
        row.values.insert(name.toUpper(), flow.r.Data->Value(name));
        row.texts.insert(name.toUpper(), flow.r.Data->DisplayText(name));
    }
    return row;
}

// Keys are compared by display text, so different values that show the same text stay in one
// group. The separator keeps "ab" with "c" apart from "a" with "bc".
QString Report::Layout::keyOf(const ReportGroup& group, const Row& row)
{
    QStringList parts;
    for (const QString& name : group.key.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        parts.append(row.texts.value(name.trimmed().toUpper()));
    return parts.join(QChar(0x1f));
}

void Report::Layout::accumulate(const Flow& flow, Accumulators& accumulators, const Row& row)
{
    for (const QString& name : flow.totalFields)
        accumulators[name].add(row.values.value(name));
    // The empty name counts rows whatever the fields hold; Count aggregates read it.
    accumulators[QString()].add(1);
}

// The old page gets its footer first: place writes on the last page in the list, and the footer
// must show the page totals before they are cleared.
void Report::Layout::newPage()
{
    if (!pages.isEmpty())
        finishPage();
    pages.append(QVector<PlacedItem>());
    pageTotals.clear();
    y = top.Margins.top();
    // The first page opens before any row has been walked, so its header shows the first record;
    // later pages show the last row walked.
    const Row* row = main->hasRow ? &main->last : main->hasFirst ? &main->first : nullptr;
    // Breaking is switched off for the page's own bands, since a break here would call newPage
    // again.
    place(top.PageHeader, *main, row, nullptr, false);
    if (pages.size() == 1)
        place(top.TitleBand, *main, row, nullptr, false);
    place(top.ColumnHeader, *main, row, nullptr, false);
    // A break inside a group repeats the headers marked for reprinting, outermost first, with the
    // totals reached so far.
    if (main->running) {
        for (qsizetype g = 0; g < top.Groups.size(); ++g) {
            if (top.Groups[g].reprintHeader)
                place(top.Groups[g].header, *main, main->running, &main->groupTotals[g], false);
        }
    }
    bodyTop = y;
}

// Jumps to the footer's place however little the page holds. Aggregates in the footer give page
// totals, and its fields show the last row walked.
void Report::Layout::finishPage()
{
    y = footerTop;
    place(top.PageFooter, *main, main->hasRow ? &main->last : nullptr, &pageTotals, false);
}

QString Report::Layout::textOf(const ReportElement& e, const Flow& flow, const Row* row,
                               const Accumulators* accumulators) const
{
    switch (e.kind) {
    case ElementKind::Label:
        return e.text;
    case ElementKind::System:
        switch (e.system) {
        case SystemValue::PageNumber:
            // The page is appended before its bands are placed, so the list's size is the current
            // page number, counted from 1.
            return e.text + QString::number(pages.size());
        case SystemValue::Date:
            return e.text + printDate.toString(QStringLiteral("dd/MM/yyyy"));
        case SystemValue::Time:
            return e.text + printDate.toString(QStringLiteral("hh:mm:ss"));
        case SystemValue::DateTime:
            return e.text + printDate.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        case SystemValue::Title:
            return e.text + flow.r.Title;
        case SystemValue::RecordNumber:
            return e.text + QString::number(row ? row->recordNumber : 0);
        case SystemValue::PageCount:
        case SystemValue::PageNofM:
            return e.text; // completed once the pages are counted
        }
        return e.text;
    case ElementKind::Field:
    case ElementKind::Memo: {
        // A memo without a field prints its fixed text.
        if (e.kind == ElementKind::Memo && e.field.isEmpty())
            return e.text;
        const QString name = e.field.toUpper();
        if (e.aggregate != Aggregate::None) {
            // Bands placed without totals of their own, such as the title or the page header, show
            // the report's totals up to that moment.
            const Accumulators& totals = accumulators ? *accumulators : flow.reportTotals;
            const QString key = e.aggregate == Aggregate::Count ? QString() : name;
            const QVariant value = totals.value(key).result(e.aggregate);
            if (e.aggregate == Aggregate::Count)
                return FormatValue(value, db::FieldType::Integer, e.displayFormat);
            return FormatValue(value, db::FieldType::Float, e.displayFormat);
        }
        // Without a row, as in a sub-report's title, a data field prints nothing.
        if (!row)
            return {};
        if (e.displayFormat.isEmpty())
            return row->texts.value(name);
        return FormatValue(row->values.value(name), flow.types.value(name), e.displayFormat);
    }
    default:
        return {};
    }
}

// Measures the band, moves to a new page if needed, then adds its items and advances y. With
// mayBreak false, as for the page's own bands, the band stays on the current page and its
// sub-reports do not run.
void Report::Layout::place(ReportBand& band, Flow& flow, const Row* row, const Accumulators* accumulators,
                           bool mayBreak)
{
    // Called before visibility, height and texts are read, so it can change the band for this
    // printing. It also runs for bands that then turn out hidden.
    if (band.BeforePrint)
        band.BeforePrint(band);
    if (!band.visible || (band.height <= 0 && band.elements.isEmpty() && band.SubReports.isEmpty()))
        return;

    QVector<QString> texts;
    double height = band.height;
    for (const ReportElement& e : band.elements) {
        // Hidden elements add an empty text, which keeps both lists on the same index.
        texts.append(e.visible ? textOf(e, flow, row, accumulators) : QString());
        // A memo at 1 mm whose text needs 12 mm stretches a 5 mm band to 13 mm.
        if (e.visible && e.kind == ElementKind::Memo)
            height = std::max(height,
                              e.rect.top() + std::max(e.rect.height(),
                                                      wrappedHeight(e.font, e.rect.width(), texts.last())));
    }
    // The small tolerance lets a band that exactly fills the page stay despite rounding. With the
    // footer at 277 mm, a 12 mm band at 270 mm moves on; at the top of the body it would stay at
    // any height.
    if (mayBreak && y + height > footerTop + 1e-6 && y > bodyTop + 1e-6) {
        newPage();
        // Page numbers written in the band belong to the new page.
        for (qsizetype i = 0; i < band.elements.size(); ++i) {
            if (band.elements.at(i).visible && band.elements.at(i).kind == ElementKind::System)
                texts[i] = textOf(band.elements.at(i), flow, row, accumulators);
        }
    }

    const double left = top.Margins.left();
    // Taken only after the possible break: newPage appends to the list, which can move the page
    // vectors, and this must be the page now open.
    QVector<PlacedItem>& page = pages.last();
    for (qsizetype i = 0; i < band.elements.size(); ++i) {
        const ReportElement& e = band.elements.at(i);
        if (!e.visible)
            continue;
        PlacedItem item;
        item.kind = e.kind;
        item.rect = e.rect.translated(left, y);
        // Stretches the memo to the bottom of the grown band: 13 mm less its top of 1 mm leaves 12
        // mm.
        if (e.kind == ElementKind::Memo)
            item.rect.setHeight(std::max(e.rect.height(), height - e.rect.top()));
        item.text = texts.at(i);
        item.alignment = e.alignment;
        item.wordWrap = e.kind == ElementKind::Memo;
        item.font = e.font;
        item.color = e.color;
        item.image = e.image;
        item.keepAspect = e.keepAspect;
        item.penWidth = e.penWidth;
        item.system = e.system;
        item.needsPageCount = e.kind == ElementKind::System &&
                              (e.system == SystemValue::PageCount || e.system == SystemValue::PageNofM);
        // Leaves "3/" on page 3; run appends the total, giving "3/7" in a report of seven pages.
        if (item.needsPageCount && e.system == SystemValue::PageNofM)
            item.text += QString::number(pages.size()) + QLatin1Char('/');
        page.append(item);
    }
    y += height;

    if (mayBreak) {
        // Sub-reports continue right below the band, each with a fresh flow, so its rows start
        // over and its totals start at zero. The depth test allows nine nested levels, which stops
        // a report that contains itself.
        for (Report* child : band.SubReports) {
            if (!child || depth > 8)
                continue;
            ++depth;
            Flow flowOfChild(*child);
            walk(flowOfChild);
            --depth;
        }
    }
}

// Walks one report's rows. When a key changes, the footers of that group and of those inside it
// close innermost first, then the headers open outermost first. A change in group 0 of three
// prints footers 2, 1, 0 and headers 0, 1, 2, even if the inner keys are equal.
void Report::Layout::walk(Flow& flow)
{
    Report& r = flow.r;
    collectFields(flow);
    if (r.Data)
        r.Data->First();
    const bool empty = !r.Data || r.Data->Eof();
    if (&flow == main) {
        if (empty && !r.PrintIfEmpty)
            return;
        // Captured ahead of newPage for the first page's header. The data does not move, so the
        // loop reads the same record again as number 1.
        if (!empty) {
            flow.first = capture(flow, 1);
            flow.hasFirst = true;
        }
        newPage();
    } else {
        if (empty && !r.PrintIfEmpty)
            return;
        // A sub-report opens no page of its own: its title and column header print once in the
        // flow, and its page header and footer are not used.
        place(r.TitleBand, flow, nullptr, nullptr);
        place(r.ColumnHeader, flow, nullptr, nullptr);
    }

    int recordNumber = 0;
    while (r.Data && !r.Data->Eof()) {
        Row row = capture(flow, ++recordNumber);
        // Index of the outermost group to open. The first row keeps 0 and opens them all; the
        // number of groups means nothing changed.
        qsizetype changed = 0;
        if (flow.hasRow) {
            changed = r.Groups.size();
            for (qsizetype g = 0; g < r.Groups.size(); ++g) {
                if (keyOf(r.Groups[g], row) != keyOf(r.Groups[g], flow.last)) {
                    changed = g;
                    break;
                }
            }
            // The groups being closed still belong to the previous row, so a break among their
            // footers reprints that row's headers.
            flow.running = &flow.last;
            for (qsizetype g = r.Groups.size() - 1; g >= changed; --g) {
                place(r.Groups[g].footer, flow, &flow.last, &flow.groupTotals[g]);
                // Cleared only after the footer has printed them, ready for the next group.
                flow.groupTotals[g].clear();
            }
        }
        flow.running = nullptr;
        for (qsizetype g = changed; g < r.Groups.size(); ++g) {
            // The first row skips this; otherwise the report would begin with a page holding no
            // rows.
            if (r.Groups[g].newPage && flow.hasRow)
                newPage();
            place(r.Groups[g].header, flow, &row, &flow.groupTotals[g]);
        }
        // Done after the headers and before the detail: a newly opened group's header sees empty
        // totals, while aggregates in the detail include the current row.
        for (Accumulators& totals : flow.groupTotals)
            accumulate(flow, totals, row);
        accumulate(flow, flow.reportTotals, row);
        flow.last = row;
        flow.hasRow = true;
        flow.running = &flow.last;
        place(r.Detail, flow, &row, &flow.reportTotals);
        // Placing the detail may open a page and clear the page totals, so the row is added
        // afterwards and counts for the page then current. With sub-reports, that is the page
        // where they end.
        if (&flow == main)
            accumulate(flow, pageTotals, row);
        r.Data->Next();
    }
    // The last groups see no key change, so their footers print here; running is still set, so a
    // break among them repeats their headers.
    if (flow.hasRow) {
        for (qsizetype g = r.Groups.size() - 1; g >= 0; --g)
            place(r.Groups[g].footer, flow, &flow.last, &flow.groupTotals[g]);
    }
    // No group is open any more: a page opened for the summary must not repeat group headers.
    flow.running = nullptr;
    place(r.Summary, flow, flow.hasRow ? &flow.last : nullptr, &flow.reportTotals);
}

void Report::Layout::run()
{
    pages.clear();
    // Taken once, so every page shows the same date and time.
    printDate = top.PrintDate.isValid() ? top.PrintDate : QDateTime::currentDateTime();
    // Runs before the footer's position is worked out, so changes it makes to paper, margins or
    // footer height count.
    if (top.BeforePrint)
        top.BeforePrint(top);
    // On upright A4 with a 10 mm bottom margin and a 10 mm footer, this is 297 - 10 - 10 = 277 mm.
    // A hidden footer leaves its room to the body.
    footerTop = top.PaperSize().height() - top.Margins.bottom() -
                (top.PageFooter.visible ? top.PageFooter.height : 0);

    Flow flow(top);
    main = &flow;
    walk(flow);
    // Happens when there are no rows and PrintIfEmpty is off: the report then has no pages, not
    // one blank page.
    if (pages.isEmpty())
        return;
    finishPage();

    // The number of pages is known only now, so the items place marked are completed here.
    const QString total = QString::number(pages.size());
    for (QVector<PlacedItem>& page : pages) {
        for (PlacedItem& item : page) {
            if (item.needsPageCount) {
                item.text += total;
                item.needsPageCount = false;
            }
        }
    }
}

// --- report ----------------------------------------------------------------------------------

Report::Report() = default;
Report::~Report() = default;

QSizeF Report::PaperSize() const
{
    const QSizeF size = PageSize.size(QPageSize::Millimeter);
    // Swapping the sides makes A4's 210 x 297 mm into 297 x 210 mm.
    return Orientation == QPageLayout::Landscape ? size.transposed() : size;
}

double Report::BandWidth() const
{
    return PaperSize().width() - Margins.left() - Margins.right();
}

// Searches the fixed bands first, then each group's header and footer, and returns the first
// match. Sub-reports are not searched.
ReportElement* Report::Find(const QString& name)
{
    QVector<ReportBand*> bands{&TitleBand, &PageHeader, &ColumnHeader, &Detail, &Summary, &PageFooter};
    for (ReportGroup& g : Groups) {
        bands.append(&g.header);
        bands.append(&g.footer);
    }
    for (ReportBand* band : bands) {
        if (ReportElement* e = band->Find(name))
            return e;
    }
    return nullptr;
}

void Report::Prepare()
{
    // Stays false if the layout throws, so the next call to Pages lays the report out again.
    m_prepared = false;
    Layout(*this).run();
    m_prepared = true;
}

int Report::PageCount()
{
    return int(Pages().size());
}

const QVector<QVector<PlacedItem>>& Report::Pages()
{
    if (!m_prepared)
        Prepare();
    return m_pages;
}

// Pages count from 1, and a number outside the report paints nothing.
void Report::PaintPage(QPainter& painter, int page)
{
    const QVector<QVector<PlacedItem>>& all = Pages();
    if (page < 1 || page > all.size())
        return;
    // Pixels per millimetre on this device. Items are placed from the paper's corner with the
    // margins already included, so devices are set up without margins of their own.
    const double f = painter.device()->logicalDpiX() / MmPerInch;
    auto px = [f](const QRectF& mm) {
        return QRectF(mm.left() * f, mm.top() * f, mm.width() * f, mm.height() * f);
    };
    painter.save();
    for (const PlacedItem& item : all.at(page - 1)) {
        const QRectF rect = px(item.rect);
        switch (item.kind) {
        case ElementKind::Label:
        case ElementKind::Field:
        case ElementKind::Memo:
        case ElementKind::System: {
            // Without shaping there are no ligatures: "fi" stays two letters a PDF reader finds.
            QFont font = item.font;
            font.setStyleStrategy(QFont::PreferNoShaping);
            painter.setFont(font);
            painter.setPen(item.color);
            int flags = int(item.alignment);
            if (item.wordWrap)
                flags |= Qt::TextWordWrap;
            painter.drawText(rect, flags, item.text);
            break;
        }
        case ElementKind::Image: {
            if (item.image.isNull())
                break;
            QRectF target = rect;
            if (item.keepAspect) {
                // Scales to fit inside the rectangle and keeps the top left corner: a 100 x 50
                // image in 45 x 18 mm becomes 36 x 18 mm.
                const QSizeF size = QSizeF(item.image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                target = QRectF(rect.topLeft(), size);
            }
            painter.drawImage(target, item.image);
            break;
        }
        case ElementKind::Line:
            painter.setPen(QPen(item.color, item.penWidth * f));
            // These corners are the line's own end points, even where width or height is negative.
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case ElementKind::Rectangle:
            painter.setPen(QPen(item.color, item.penWidth * f));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
            break;
        }
    }
    painter.restore();
}

void Report::ExportPdf(const QString& fileName)
{
    // Lays out afresh, so changes made since the last layout are in the file.
    Prepare();
    const int pages = PageCount();
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(PageSize, Orientation, QMarginsF()));
    writer.setTitle(Title);
    writer.setCreator(QStringLiteral("Faturamento de Entrada"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw platform::Exception(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(fileName));
    for (int page = 1; page <= pages; ++page) {
        // The writer starts with its first page open, so a new one is needed only between pages.
        if (page > 1)
            writer.newPage();
        PaintPage(painter, page);
    }
    painter.end();
}

void Report::Print(QPrinter& printer)
{
    Prepare();
    const int pages = PageCount();
    // Makes coordinates start at the edge of the paper, where the items' positions start.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(PageSize, Orientation, QMarginsF()));
    printer.setDocName(Title);
    // Zero leaves a bound open. In a report of five pages, 2 to 9 prints pages 2 to 5.
    const int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int to = printer.toPage() > 0 ? std::min(printer.toPage(), pages) : pages;
    QPainter painter;
    if (!painter.begin(&printer))
        throw platform::Exception(QStringLiteral("Não foi possível iniciar a impressão de %1.").arg(Title));
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer.newPage();
        PaintPage(painter, page);
    }
    painter.end();
}

void Report::Print(const PrintSetup& setup)
{
    QPrinter printer(QPrinter::HighResolution);
    // A device path receives a PDF file here, and takes precedence over the printer name.
    if (!setup.device.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(setup.device);
    } else if (!setup.printerName.isEmpty()) {
        printer.setPrinterName(setup.printerName);
    }
    printer.setCopyCount(std::max(1, setup.copies));
    // One bound is enough: from 3 with no end, in a report of seven pages, gives 3 to 7.
    if (setup.fromPage > 0 || setup.toPage > 0)
        printer.setFromTo(std::max(1, setup.fromPage), setup.toPage > 0 ? setup.toPage : PageCount());
    Print(printer);
}

bool Report::Setup()
{
    ui::PrintRequest request;
    // Lays the report out if needed, so that the dialog knows the last page.
    request.maxPage = PageCount();
    if (!ui::PrintDialog(request))
        return false;
    PrintSetup setup;
    setup.printerName = request.printerName;
    setup.copies = request.copies;
    setup.fromPage = request.fromPage;
    setup.toPage = request.toPage;
    Print(setup);
    return true;
}

QImage Report::PageImage(int page, int dpi)
{
    const QSizeF mm = PaperSize();
    // A4 at 96 dpi gives 794 x 1123 pixels.
    QImage image(int(std::lround(mm.width() / MmPerInch * dpi)),
                 int(std::lround(mm.height() / MmPerInch * dpi)), QImage::Format_RGB32);
    // Texts are laid out at the resolution the pages were measured at and scaled down: at a
    // screen's resolution hinted fonts take more room, and wrapped lines would be cut off.
    image.setDotsPerMeterX(int(std::lround(LayoutDpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(LayoutDpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // PaintPage computes its coordinates for the 1200 dpi claimed above, so 96 dpi needs a factor
    // of 0.08 to fit the real pixels.
    painter.scale(dpi / LayoutDpi, dpi / LayoutDpi);
    PaintPage(painter, page);
    painter.end();
    // Only now, with painting over, is the image given its true resolution; earlier it would have
    // changed PaintPage's scale.
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    return image;
}

QVector<QImage> Report::PageImages(int dpi)
{
    // One layout serves all the images; PageImage does not prepare again.
    Prepare();
    QVector<QImage> images;
    for (int page = 1; page <= PageCount(); ++page)
        images.append(PageImage(page, dpi));
    return images;
}

} // namespace print
