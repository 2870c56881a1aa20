#pragma once
// Banded reports: title, page header, column header, group headers and footers (printed on a
// change of the group's key), detail, summary and page footer, each a band of elements
// placed in millimetres. Laid out once into pages, then painted with QPainter to PDF, to a
// printer or to page images for the preview window.
#include "platform/print/PrintOutput.h"
#include "platform/print/ReportData.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace print {

enum class ElementKind { Label, Field, Memo, Image, Line, Rectangle, System };
// System values: the page number, the number of pages, "N/M", the print date and time, the
// report title, the detail record number.
enum class SystemValue { PageNumber, PageCount, PageNofM, Date, Time, DateTime, Title, RecordNumber };
// A field element may print an aggregate of its field over the group, report or page its band
// closes (group footer, summary, page footer).
enum class Aggregate { None, Sum, Count, Average, Min, Max };

struct ReportElement
{
    ElementKind kind = ElementKind::Label;
    QString name;
    QRectF rect;  // millimetres, relative to the band's top left
    QString text; // a label's caption; the text before a system value
    QString field;
    QString displayFormat; // empty: the data's own display text
    Aggregate aggregate = Aggregate::None;
    SystemValue system = SystemValue::PageNumber;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont font;
    QColor color = Qt::black;
    QImage image;
    bool keepAspect = true; // images: scaled inside the rect without distortion
    double penWidth = 0.2;  // millimetres, lines and rectangles
    bool visible = true;

    static ReportElement Label(const QRectF& rect, const QString& text,
                               Qt::Alignment alignment = Qt::AlignLeft);
    static ReportElement Data(const QRectF& rect, const QString& field, const QString& displayFormat = {},
                              Qt::Alignment alignment = Qt::AlignLeft);
    // Word-wrapped text of a field (or, without a field, the element's own text, which a band's
    // BeforePrint may set); its band grows to hold it.
    static ReportElement Memo(const QRectF& rect, const QString& field);
    static ReportElement Total(const QRectF& rect, Aggregate aggregate, const QString& field,
                               const QString& displayFormat = {}, Qt::Alignment alignment = Qt::AlignRight);
    static ReportElement Picture(const QRectF& rect, const QImage& image);
    static ReportElement Line(double x1, double y1, double x2, double y2, double penWidth = 0.2);
    static ReportElement Frame(const QRectF& rect, double penWidth = 0.2);
    static ReportElement System(const QRectF& rect, SystemValue value, const QString& prefix = {},
                                Qt::Alignment alignment = Qt::AlignLeft);
};

class Report;

// The reports' typeface at a size in points.
QFont ReportFont(double points, bool bold = false);

// The lines a memo of that font and width (millimetres) is printed in, as the layout measures them.
QStringList WrapLines(const QFont& font, double widthMm, const QString& text);
// The longest beginning of the text that fits that width on one line.
QString FitLine(const QFont& font, double widthMm, const QString& text);

enum class BandType {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    PageFooter
};

struct ReportBand
{
    explicit ReportBand(BandType type = BandType::Detail) : type(type) {}
    BandType type;
    double height = 0; // millimetres; a band of height 0 without elements prints nothing
    bool visible = true;
    QVector<ReportElement> elements;
    // Runs before each printing of the band; may change its elements or hide it (and reopen
    // the data of its sub-reports).
    std::function<void(ReportBand&)> BeforePrint;
    // Reports that flow right below the band each time it prints, on the same pages: their
    // title, column header, groups, detail and summary (not their page header and footer).
    QVector<Report*> SubReports;

    ReportElement& Add(const ReportElement& element);
    ReportElement* Find(const QString& name);
    // The right edge of the rightmost element (0 when empty).
    double Right() const;
};

struct ReportGroup
{
    QString key; // field names separated by ';'
    ReportBand header{BandType::GroupHeader};
    ReportBand footer{BandType::GroupFooter};
    bool newPage = false;       // each group after the first starts a new page
    bool reprintHeader = false; // the header again at the top of each page the group runs on
};

// One item placed on a page, in millimetres from the paper's top left.
struct PlacedItem
{
    ElementKind kind = ElementKind::Label;
    QRectF rect;
    QString text;
    Qt::Alignment alignment;
    bool wordWrap = false;
    QFont font;
    QColor color;
    QImage image;
    bool keepAspect = true;
    double penWidth = 0.2;
    // Page-count values are only known once every page is laid out.
    bool needsPageCount = false;
    SystemValue system = SystemValue::PageNumber;
};

class Report
{
public:
    Report();
    ~Report();

    QString Title;
    QPageSize PageSize{QPageSize::A4};
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QMarginsF Margins{10, 10, 10, 10}; // millimetres
    QDateTime PrintDate;               // empty: the moment of laying out
    ReportData* Data = nullptr;
    bool PrintIfEmpty = true; // title, headers, summary and footer print without rows

    ReportBand TitleBand{BandType::Title};
    ReportBand PageHeader{BandType::PageHeader};
    ReportBand ColumnHeader{BandType::ColumnHeader}; // repeated on every page
    ReportBand Detail{BandType::Detail};
    ReportBand Summary{BandType::Summary};
    ReportBand PageFooter{BandType::PageFooter}; // at the bottom of every page
    QVector<ReportGroup> Groups;                 // outermost first

    std::function<void(Report&)> BeforePrint; // once, before the layout

    // Paper size in millimetres for the orientation, and the width between the margins.
    QSizeF PaperSize() const;
    double BandWidth() const;
    // Finds an element by name in any band.
    ReportElement* Find(const QString& name);

    // Lays out the pages again (the data walked from its first row). ExportPdf, Print and
    // PageImages lay out afresh; PageCount, Pages and PageImage use the last layout, made
    // when there is none (what the preview pages through).
    void Prepare();
    int PageCount();
    const QVector<QVector<PlacedItem>>& Pages();

    // Paints one page (1-based) on a painter whose device has the paper's size.
    void PaintPage(QPainter& painter, int page);
    void ExportPdf(const QString& fileName); // throws when the file cannot be written
    void Print(QPrinter& printer);           // pages of the printer's range, or every page
    // Prints on the setup's printer; a device path there receives the pages as a PDF file.
    void Print(const PrintSetup& setup);
    // The module's print dialog, then printing; false when cancelled.
    bool Setup();
    QImage PageImage(int page, int dpi = 96);
    QVector<QImage> PageImages(int dpi = 96);

private:
    class Layout;
    QVector<QVector<PlacedItem>> m_pages;
    bool m_prepared = false;
};

} // namespace print
