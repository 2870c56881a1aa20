/*
 * Builds two things on a report before it is laid out: a frame of header and footer elements, and
 * a table of columns described by a grid. Positions are in millimetres, and the frame's elements
 * get names by which BuildListing later finds them. When a column does not fit and the page turns
 * to landscape, those named elements are moved or widened to match. The frame therefore has to be
 * applied first to follow the turn; without it the lookups find nothing and the columns are still
 * placed.
 */
#include "platform/print/Listing.h"

#include "platform/print/Report.h"

namespace print {

namespace {

constexpr double HeaderHeight = 22;
constexpr double FooterHeight = 10;
constexpr double RowHeight = 4.5;
const char* const FooterItems[] = {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"};

// Numbers go right in every grid, text and dates in every grid but DataGrid; the remaining types
// go left.
bool rightAlignedType(db::FieldType type, ListingGrid grid)
{
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return true;
    case db::FieldType::String:
    case db::FieldType::DateTime:
        return grid != ListingGrid::DataGrid;
    default:
        return false;
    }
}

} // namespace

double PixelsToMm(double pixels)
{
    // An inch is 25.4 mm and 96 pixels, so a 64-pixel column is about 16.93 mm wide.
    return pixels * 25.4 / 96.0;
}

void ApplyDefaultFrame(Report& report, const QString& title, const QImage& logo, const QString& suiteName)
{
    report.Title = title;
    // Read from the paper, orientation and margins as they are now, so set those before calling.
    const double width = report.BandWidth();

    report.PageHeader.height = HeaderHeight;
    if (!logo.isNull()) {
        ReportElement& image = report.PageHeader.Add(ReportElement::Picture(QRectF(0, 0, 45, 18), logo));
        image.name = QStringLiteral("QRImage1");
    }
    ReportElement& caption =
        report.PageHeader.Add(ReportElement::Label(QRectF(50, 4, width - 50, 10), title, Qt::AlignRight));
    caption.name = QStringLiteral("QRLabel1");
    caption.font.setPointSize(14);
    caption.font.setBold(true);
    report.PageHeader.Add(ReportElement::Line(0, 20, width, 20, 0.4)).name =
        QStringLiteral("QRShapeCabecalho");

    report.PageFooter.height = FooterHeight;
    report.PageFooter.Add(ReportElement::Line(0, 1, width, 1, 0.4)).name = QStringLiteral("QRShapeRodape");
    report.PageFooter.Add(ReportElement::Label(QRectF(0, 3, 80, 5), suiteName)).name =
        QStringLiteral("QRLabelSistema");
    report.PageFooter.Add(ReportElement::Label(QRectF(width - 90, 3, 14, 5), QStringLiteral("Emissão:")))
        .name = QStringLiteral("QRLabel5");
    report.PageFooter.Add(ReportElement::System(QRectF(width - 76, 3, 40, 5), SystemValue::DateTime)).name =
        QStringLiteral("QRSysData1");
    report.PageFooter.Add(ReportElement::Label(QRectF(width - 28, 3, 14, 5), QStringLiteral("Página:")))
        .name = QStringLiteral("QRLabel6");
    report.PageFooter
        .Add(ReportElement::System(QRectF(width - 14, 3, 14, 5), SystemValue::PageNumber, {}, Qt::AlignRight))
        .name = QStringLiteral("QRSysData2");
}

ListingResult BuildListing(Report& report, const QVector<ListingColumn>& columns, ListingKind kind,
                           ListingGrid grid)
{
    ListingResult result;
    // Hidden columns are listed only by Listagem5 on a DataGrid or TableView.
    const bool onlyVisible = kind == ListingKind::Listagem || grid == ListingGrid::BandedView;
    // Heights set by the caller are kept. The defaults must be in place before the loop, which
    // sizes its elements from them.
    if (report.ColumnHeader.height <= 0)
        report.ColumnHeader.height = 6;
    if (report.Detail.height <= 0)
        report.Detail.height = RowHeight;

    for (const ListingColumn& column : columns) {
        if (onlyVisible && !column.visible)
            continue;
        // Elements already in the header count as a previous column. The first column starts at
        // 0.26 mm; 64 pixels wide, it ends at 17.20 mm and the next starts at 19.84 mm.
        const double left = report.ColumnHeader.elements.isEmpty()
                                ? PixelsToMm(1)
                                : report.ColumnHeader.Right() + PixelsToMm(10);
        const double width = PixelsToMm(column.width);

        Qt::Alignment titleAlignment = column.titleAlignment;
        Qt::Alignment alignment = column.alignment;
        if (kind == ListingKind::Listagem5) {
            titleAlignment = alignment = rightAlignedType(column.type, grid) ? Qt::AlignRight : Qt::AlignLeft;
        }
        ReportElement label = ReportElement::Label(QRectF(left, 0.5, width, report.ColumnHeader.height - 1),
                                                   column.title, titleAlignment);
        label.font.setBold(true);
        const ReportElement text = ReportElement::Data(QRectF(left, 0, width, report.Detail.height),
                                                       column.field, column.displayFormat, alignment);

        // The orientation test lets the turn happen once at most. On A4 the band widens by 297 -
        // 210 = 87 mm, which becomes the shift.
        if (left + width > report.BandWidth() && report.Orientation == QPageLayout::Portrait) {
            const double before = report.BandWidth();
            report.Orientation = QPageLayout::Landscape;
            const double shift = report.BandWidth() - before;
            for (const char* name : FooterItems) {
                if (ReportElement* item = report.PageFooter.Find(QString::fromLatin1(name)))
                    item->rect.translate(shift, 0);
            }
            // The frame's rules and the title follow the page's right edge.
            for (const char* name : {"QRShapeCabecalho", "QRShapeRodape", "QRLabel1"}) {
                // Only the right edge moves, so the rules grow longer and the right-aligned title
                // stays at the margin.
                if (ReportElement* item = report.Find(QString::fromLatin1(name)))
                    item->rect.setRight(item->rect.right() + shift);
            }
        }
        // Tested again because the turn may have made room. A dropped column adds no element, so a
        // narrower one after it can still take its place.
        if (left + width > report.BandWidth()) {
            result.dropped.append(column.title);
            continue;
        }
        report.ColumnHeader.Add(label);
        report.Detail.Add(text);
        result.listed.append(column.title);
    }
    return result;
}

} // namespace print
