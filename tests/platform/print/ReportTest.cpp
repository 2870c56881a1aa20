/*
 * Lays out reports from in-memory tables and checks them in two ways: through the placed items
 * that Pages() returns, and through the text that pdftotext reads from the exported PDF. The
 * weighing data and its report are shared by several tests, whose expected totals depend on those
 * exact rows. Other tests cover nested groups, sub-reports, growing memos, band events, page
 * ranges and the column listings built by BuildListing. A report needs its data, bands and groups
 * set before its pages are asked for.
 */
#include "platform/print/Report.h"
#include "platform/Errors.h"
#include "platform/print/Listing.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace print;
using db::FieldType;

namespace {

// The PDF's text as pdftotext lays it out; one "\f" ends each page.
QString pdfText(const QString& path)
{
    // Needs the pdftotext program on the search path. The final "-" sends the text to standard
    // output, and -layout keeps items of one row on one line, which the regular expressions in the
    // tests rely on.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList pdfPages(const QString& path)
{
    // The form feed after the last page leaves an empty piece at the end of the split. It is
    // dropped so that the list has one entry per page.
    QStringList pages = pdfText(path).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Exports to a fixed name in the given directory, so a second export there replaces the first. The
// page list, when asked for, is read from that same file.
QString exportText(Report& report, QTemporaryDir& dir, QStringList* pages = nullptr)
{
    const QString file = dir.filePath(QStringLiteral("relatorio.pdf"));
    report.ExportPdf(file);
    if (pages)
        *pages = pdfPages(file);
    return pdfText(file);
}

// A fixed print date makes the footer text predictable, whatever the clock says.
const QDateTime PrintedAt(QDate(2026, 12, 17), QTime(10, 30));

// Carcass weights of two species: 3 rows of BOVINO, then 90 of BUBALINO.
TableData weighings()
{
    // Chosen for round totals: 1000.25 + 234.25 + 0.5 = 1235 for the first species and 90 x 10.1 =
    // 909 for the second. Together that is 2144 over 93 rows, an average of 23.054. Ninety rows
    // also force a second page.
    TableData data({QStringLiteral("ESPECIE"), QStringLiteral("CARCACA"), QStringLiteral("PESO")},
                   {FieldType::String, FieldType::Integer, FieldType::Float});
    data.AddRow({QStringLiteral("BOVINO"), 1, 1000.25});
    data.AddRow({QStringLiteral("BOVINO"), 2, 234.25});
    data.AddRow({QStringLiteral("BOVINO"), 3, 0.5});
    for (int i = 0; i < 90; ++i)
        data.AddRow({QStringLiteral("BUBALINO"), 4 + i, 10.1});
    return data;
}

// Sets up bands and groups but not the data, which the caller assigns. Tests add their own page
// header or further elements afterwards.
void buildWeighingReport(Report& report)
{
    report.Title = QStringLiteral("Romaneio de Teste");
    report.PrintDate = PrintedAt;
    report.TitleBand.height = 10;
    report.TitleBand.Add(ReportElement::System(QRectF(0, 0, 120, 8), SystemValue::Title));
    report.ColumnHeader.height = 6;
    report.ColumnHeader.Add(ReportElement::Label(QRectF(0, 0, 30, 5), QStringLiteral("Carcaça")));
    report.ColumnHeader.Add(
        ReportElement::Label(QRectF(40, 0, 30, 5), QStringLiteral("Peso Kg"), Qt::AlignRight));
    report.Detail.height = 5;
    report.Detail.Add(
        ReportElement::Data(QRectF(0, 0, 30, 5), QStringLiteral("CARCACA"), QStringLiteral("0000")));
    report.Detail.Add(ReportElement::Data(QRectF(40, 0, 30, 5), QStringLiteral("PESO"),
                                          QStringLiteral(",0.00"), Qt::AlignRight));

    // A group ends when its key changes from one row to the next, so the rows must arrive ordered
    // by species.
    ReportGroup species;
    species.key = QStringLiteral("ESPECIE");
    species.header.height = 7;
    species.header.Add(ReportElement::Label(QRectF(0, 1, 20, 5), QStringLiteral("Espécie:")));
    species.header.Add(ReportElement::Data(QRectF(20, 1, 50, 5), QStringLiteral("ESPECIE")));
    species.footer.height = 7;
    species.footer.Add(ReportElement::Label(QRectF(0, 1, 30, 5), QStringLiteral("Total da espécie")));
    // The band that holds a total decides what it covers: in a group footer it sums that group
    // alone, while the same element in the summary below sums the whole report.
    species.footer.Add(ReportElement::Total(QRectF(40, 1, 30, 5), Aggregate::Sum, QStringLiteral("PESO"),
                                            QStringLiteral(",0.00")));
    // A count needs no field. The quoted part of the mask is printed as it stands, so three rows
    // give "3 cab.".
    species.footer.Add(
        ReportElement::Total(QRectF(80, 1, 30, 5), Aggregate::Count, {}, QStringLiteral("0 'cab.'")));
    report.Groups.append(species);

    report.Summary.height = 8;
    report.Summary.Add(ReportElement::Label(QRectF(0, 1, 30, 5), QStringLiteral("Total geral")));
    report.Summary.Add(ReportElement::Total(QRectF(40, 1, 30, 5), Aggregate::Sum, QStringLiteral("PESO"),
                                            QStringLiteral(",0.00")));
    report.Summary.Add(ReportElement::Total(QRectF(80, 1, 40, 5), Aggregate::Average, QStringLiteral("PESO"),
                                            QStringLiteral("'média' ,0.000")));

    report.PageFooter.height = 8;
    report.PageFooter.Add(
        ReportElement::System(QRectF(0, 1, 60, 5), SystemValue::DateTime, QStringLiteral("Emissão: ")));
    report.PageFooter.Add(
        ReportElement::System(QRectF(100, 1, 30, 5), SystemValue::PageNumber, QStringLiteral("Pag.: ")));
    // The page count stands on the first page too, so the number of pages has to be known before
    // any page is drawn.
    report.PageFooter.Add(
        ReportElement::System(QRectF(130, 1, 30, 5), SystemValue::PageCount, QStringLiteral("de ")));
}

} // namespace

TEST(Report, GroupsTotalsAndPageNumbersReachThePdf)
{
    TableData data = weighings();
    Report report;
    report.Data = &data;
    buildWeighingReport(report);
    QTemporaryDir dir;
    QStringList pages;
    const QString text = exportText(report, dir, &pages);

    const int count = report.PageCount();
    // With a single page the checks for repeated headers and footers would prove nothing.
    ASSERT_GE(count, 2);
    ASSERT_EQ(pages.size(), count);
    for (int page = 1; page <= count; ++page) {
        SCOPED_TRACE(page);
        const QString& body = pages.at(page - 1);
        EXPECT_TRUE(body.contains(QStringLiteral("Pag.: %1").arg(page)));
        EXPECT_TRUE(body.contains(QStringLiteral("de %1").arg(count)));
        EXPECT_TRUE(body.contains(QStringLiteral("Emissão: 17/12/2026 10:30:00")));
        EXPECT_TRUE(body.contains(QStringLiteral("Peso Kg"))); // column header on every page
        // The title band belongs to the first page only, unlike the column header and the page
        // footer.
        EXPECT_EQ(body.contains(QStringLiteral("Romaneio de Teste")), page == 1);
    }

    // Details formatted, each group closed by its own totals before the next one opens.
    EXPECT_TRUE(text.contains(QStringLiteral("1.000,25")));
    // The last carcass is 4 + 89 = 93, padded to four digits by the mask "0000".
    EXPECT_TRUE(text.contains(QStringLiteral("0093")));
    // The patterns allow any run of spaces between label and value, since pdftotext pads the gaps
    // to mimic the layout.
    const qsizetype bovino = text.indexOf(QRegularExpression(QStringLiteral("Espécie: +BOVINO")));
    const qsizetype bovinoTotal =
        text.indexOf(QRegularExpression(QStringLiteral("Total da espécie +1.235,00 +3 cab\\.")));
    const qsizetype bubalino = text.indexOf(QStringLiteral("BUBALINO"));
    const qsizetype bubalinoTotal =
        text.indexOf(QRegularExpression(QStringLiteral("Total da espécie +909,00 +90 cab\\.")));
    const qsizetype summary =
        text.indexOf(QRegularExpression(QStringLiteral("Total geral +2.144,00 +média 23,054")));
    // A text that is not found has position -1. The first must be at 0 or later and each following
    // one beyond its predecessor, so a missing text fails as surely as one out of order.
    EXPECT_GE(bovino, 0);
    EXPECT_GT(bovinoTotal, bovino);
    EXPECT_GT(bubalino, bovinoTotal);
    EXPECT_GT(bubalinoTotal, bubalino);
    EXPECT_GT(summary, bubalinoTotal);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("Total geral")));
}

TEST(Report, NestedGroupsCloseInnerFirstAndNewPagePerGroup)
{
    // OVINO stands in the last row of lot 1 and again in lot 2, so the species alone does not
    // change where the lot does.
    TableData data({QStringLiteral("LOTE"), QStringLiteral("ESPECIE"), QStringLiteral("PESO")});
    data.AddRow({1, QStringLiteral("BOVINO"), 10});
    data.AddRow({1, QStringLiteral("BOVINO"), 20});
    data.AddRow({1, QStringLiteral("OVINO"), 5});
    data.AddRow({2, QStringLiteral("OVINO"), 7});
    Report report;
    report.Data = &data;
    report.Detail.height = 5;
    report.Detail.Add(
        ReportElement::Data(QRectF(0, 0, 30, 5), QStringLiteral("PESO"), QStringLiteral("0.0")));
    ReportGroup lot;
    lot.key = QStringLiteral("LOTE");
    // Each lot starts on a page of its own, yet the first must not leave an empty page before it:
    // two lots give exactly two pages.
    lot.newPage = true;
    lot.header.Add(
        ReportElement::Data(QRectF(0, 0, 40, 5), QStringLiteral("LOTE"), QStringLiteral("'Lote' 000")));
    lot.header.height = 5;
    lot.footer.Add(ReportElement::Total(QRectF(0, 0, 60, 5), Aggregate::Sum, QStringLiteral("PESO"),
                                        QStringLiteral("'Total lote' 0.0"), Qt::AlignLeft));
    lot.footer.height = 5;
    ReportGroup species;
    // The key names both fields, so the step from 1/OVINO to 2/OVINO also ends the inner group and
    // keeps the totals 5,0 and 7,0 apart.
    species.key = QStringLiteral("LOTE;ESPECIE");
    species.footer.Add(ReportElement::Total(QRectF(0, 0, 60, 5), Aggregate::Sum, QStringLiteral("PESO"),
                                            QStringLiteral("'Total espécie' 0.0"), Qt::AlignLeft));
    species.footer.height = 5;
    // Outermost group first. At a change of lot the footers print in the reverse order, species
    // before lot.
    report.Groups = {lot, species};

    QTemporaryDir dir;
    QStringList pages;
    exportText(report, dir, &pages);
    ASSERT_EQ(pages.size(), 2);
    // Reduces a page to its trimmed, non-blank lines, so that only the order and wording of the
    // bands are compared, not the spacing.
    auto lines = [](const QString& page) {
        QStringList out;
        for (const QString& line : page.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.trimmed().isEmpty())
                out.append(line.trimmed());
        return out;
    };
    // The inner totals 30 and 5 are followed by the lot's 35, which shows that closing a species
    // does not reset the total of its lot.
    EXPECT_EQ(lines(pages[0]), (QStringList{"Lote 001", "10,0", "20,0", "Total espécie 30,0", "5,0",
                                            "Total espécie 5,0", "Total lote 35,0"}));
    EXPECT_EQ(lines(pages[1]), (QStringList{"Lote 002", "7,0", "Total espécie 7,0", "Total lote 7,0"}));
}

TEST(Report, EmptyDataMemoGrowthAndUnknownFields)
{
    // Printed even when empty: the frame and the summary's zero totals.
    TableData none({QStringLiteral("ESPECIE"), QStringLiteral("CARCACA"), QStringLiteral("PESO")});
    Report empty;
    empty.Data = &none;
    buildWeighingReport(empty);
    QTemporaryDir dir;
    const QString text = exportText(empty, dir);
    // Without rows the title, footer and summary still make up one page.
    EXPECT_EQ(empty.PageCount(), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Romaneio de Teste")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total geral +0,00"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Pag.: 1")));
    // The pages were already built by the export, so Prepare() has to run again for the changed
    // setting to count.
    empty.PrintIfEmpty = false;
    empty.Prepare();
    EXPECT_EQ(empty.PageCount(), 0);

    // A memo grows its band: the next record starts below the whole text.
    TableData notes({QStringLiteral("OBS"), QStringLiteral("SEQ")});
    notes.AddRow({QStringLiteral("Carcaça com contusão no traseiro esquerdo, retirada parcial da "
                                 "peça e pesagem refeita após inspeção do serviço oficial."),
                  1});
    notes.AddRow({QStringLiteral("Sem ocorrência"), 2});
    Report memo;
    memo.Data = &notes;
    // The design height of 5 mm is the minimum; the long text in a column 40 mm wide needs several
    // lines.
    memo.Detail.height = 5;
    memo.Detail.Add(ReportElement::Data(QRectF(0, 0, 10, 5), QStringLiteral("SEQ")));
    memo.Detail.Add(ReportElement::Memo(QRectF(10, 0, 40, 5), QStringLiteral("OBS")));
    // Negative start values show whether the items were found: a missing first row stops the test
    // at the assertion, and a missing second one makes the difference negative.
    double firstTop = -1;
    double secondTop = -1;
    for (const PlacedItem& item : memo.Pages().value(0)) {
        if (item.text == QStringLiteral("1"))
            firstTop = item.rect.top();
        if (item.text == QStringLiteral("2"))
            secondTop = item.rect.top();
    }
    ASSERT_GE(firstTop, 0);
    EXPECT_GT(secondTop - firstTop, 12); // several lines of text, far more than the 5 mm design
    // Line breaks inside the memo are folded into single spaces, so a phrase is found even if it
    // was wrapped.
    const QString memoText = exportText(memo, dir).simplified();
    EXPECT_TRUE(memoText.contains(QStringLiteral("Sem ocorrência")));
    EXPECT_TRUE(memoText.contains(QStringLiteral("serviço oficial.")));

    Report wrong;
    wrong.Data = &notes;
    // Adding an element with an unknown field is accepted here; the name is looked up only when
    // the report is prepared against its data.
    wrong.Detail.Add(ReportElement::Data(QRectF(0, 0, 10, 5), QStringLiteral("NAO_EXISTE")));
    try {
        wrong.Prepare();
        ADD_FAILURE() << "an unknown field must raise";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo NAO_EXISTE não encontrado nos dados do relatório."));
    }
}

// Three events or outputs are tied together: the report's BeforePrint fills a label, the page
// header's BeforePrint loads a picture, and the page images show that the picture reached every
// page.
TEST(Report, BandEventsChangeTextsAndPageImagesShowThePage)
{
    TableData data = weighings();
    Report report;
    report.Data = &data;
    buildWeighingReport(report);
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    report.PageHeader.height = 12;
    // Add returns the stored element, so it can be named in the same statement. The handlers find
    // it again by that name.
    report.PageHeader.Add(ReportElement::Picture(QRectF(0, 0, 20, 10), {})).name = QStringLiteral("Logo");
    report.PageFooter.Add(ReportElement::Label(QRectF(60, 1, 40, 5), {})).name = QStringLiteral("Usuario");
    int loads = 0;
    report.PageHeader.BeforePrint = [&](ReportBand& band) {
        ReportElement* image = band.Find(QStringLiteral("Logo"));
        // The handler runs for each page header, but the picture stays in the element once
        // assigned. The null check therefore limits loading to the first time, which the counter
        // confirms.
        if (image->image.isNull()) {
            image->image = logo;
            ++loads;
        }
    };
    report.BeforePrint = [](Report& r) {
        // Set before anything is laid out, so the text appears although the label was created
        // empty.
        r.Find(QStringLiteral("Usuario"))->text = QStringLiteral("Usuário: TARVO");
    };

    QTemporaryDir dir;
    EXPECT_TRUE(exportText(report, dir).contains(QStringLiteral("Usuário: TARVO")));
    EXPECT_EQ(loads, 1);

    const QVector<QImage> images = report.PageImages(50);
    ASSERT_EQ(images.size(), report.PageCount());
    // The argument is the resolution in dots per inch. An A4 page of 210 mm gives 210 / 25.4 x 50
    // = 413 pixels across and 297 mm gives 585 down; one pixel of tolerance covers the rounding.
    EXPECT_NEAR(images[0].width(), 210 / 25.4 * 50, 1);
    EXPECT_NEAR(images[0].height(), 297 / 25.4 * 50, 1);
    // The logo, 10 mm in from the top left margin, is red on every page.
    const QPoint inLogo(int(15 / 25.4 * 50), int(13 / 25.4 * 50));
    // The probe lies 15 mm across and 13 mm down, well inside a picture that starts at 10 mm and
    // measures 20 by 10, so rounding at its edges cannot matter.
    for (const QImage& image : images)
        EXPECT_EQ(image.pixelColor(inLogo), QColor(Qt::red));
}

// A field in the page header has to show the row that the page begins with, not the one left over
// from the page before or an empty value.
TEST(Report, PageHeaderFieldsShowTheRowOfTheirPage)
{
    TableData data = weighings();
    Report report;
    report.Data = &data;
    buildWeighingReport(report);
    report.PageHeader.height = 6;
    report.PageHeader.Add(ReportElement::Data(QRectF(0, 0, 60, 5), QStringLiteral("ESPECIE")));

    QTemporaryDir dir;
    QStringList pages;
    exportText(report, dir, &pages);
    // Species changes after three rows, so the second page is filled from BUBALINO only and its
    // header must differ from the first.
    ASSERT_GE(pages.size(), 2);
    // The first page's header has its first row, though no row has printed yet.
    EXPECT_TRUE(pages[0].trimmed().startsWith(QStringLiteral("BOVINO"))) << pages[0].left(200).toStdString();
    EXPECT_TRUE(pages[1].trimmed().startsWith(QStringLiteral("BUBALINO"))) << pages[1].left(200).toStdString();
}

TEST(Listing, ColumnsTurnThePageAndOneTooWideIsDropped)
{
    // Widths are in pixels. The visible columns add up to 940, or 990 with the hidden one, which
    // is too much for portrait but fits landscape. "Enorme" with 1200 fits neither. "Cidade" after
    // it shows that dropping one column does not end the list.
    const QVector<ListingColumn> columns{
        {QStringLiteral("Código"), 60, QStringLiteral("CODIGO"), FieldType::Integer},
        {QStringLiteral("Pecuarista"), 300, QStringLiteral("NOME"), FieldType::String, Qt::AlignCenter,
         Qt::AlignHCenter},
        {QStringLiteral("Valor"), 100, QStringLiteral("VALOR"), FieldType::Float, Qt::AlignLeft,
         Qt::AlignLeft, QStringLiteral(",0.00")},
        {QStringLiteral("Oculta"),
         50,
         QStringLiteral("NOME"),
         FieldType::String,
         Qt::AlignLeft,
         Qt::AlignLeft,
         {},
         false},
        {QStringLiteral("Observação"), 400, QStringLiteral("OBS"), FieldType::String},
        {QStringLiteral("Enorme"), 1200, QStringLiteral("OBS"), FieldType::String},
        {QStringLiteral("Cidade"), 80, QStringLiteral("CIDADE"), FieldType::String},
    };
    // The kind of listing and the grid it comes from decide two things: whether hidden columns are
    // listed and how the detail text is aligned.
    struct Case
    {
        ListingKind kind;
        ListingGrid grid;
        bool listsHidden;
        Qt::Alignment nameAlignment; // the detail text of "Pecuarista"
    };
    // "Pecuarista" asks for centred text, but only the last case keeps it; the Listagem5 cases
    // impose left or right by grid. The hidden column is listed for two of the grids under
    // Listagem5 and left out in the other cases.
    const Case cases[] = {
        {ListingKind::Listagem5, ListingGrid::DataGrid, true, Qt::AlignLeft},
        {ListingKind::Listagem5, ListingGrid::TableView, true, Qt::AlignRight},
        {ListingKind::Listagem5, ListingGrid::BandedView, false, Qt::AlignRight},
        {ListingKind::Listagem, ListingGrid::DataGrid, false, Qt::AlignHCenter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind) * 10 + int(c.grid));
        Report report;
        ApplyDefaultFrame(report, QStringLiteral("Listagem de Ordens"));
        // Taken before the listing is built, because turning the page moves this element to the
        // right.
        const double footerPage = report.Find(QStringLiteral("QRSysData2"))->rect.left();
        const ListingResult result = BuildListing(report, columns, c.kind, c.grid);
        QStringList listed{"Código", "Pecuarista", "Valor", "Observação", "Cidade"};
        // The hidden column keeps its place in the column order, after "Valor".
        if (c.listsHidden)
            listed.insert(3, QStringLiteral("Oculta"));
        EXPECT_EQ(result.listed, listed);
        EXPECT_EQ(result.dropped, QStringList{QStringLiteral("Enorme")});
        EXPECT_EQ(report.Orientation, QPageLayout::Landscape);
        EXPECT_NEAR(report.Find(QStringLiteral("QRSysData2"))->rect.left() - footerPage, PixelsToMm(328), 1);
        // Detail elements follow the listed columns, so index 1 is "Pecuarista". The mask removes
        // the vertical flags, which are not part of this comparison.
        EXPECT_EQ(report.Detail.elements[1].alignment & Qt::AlignHorizontal_Mask, c.nameAlignment);
        // Whatever was listed must end within the width of the turned page.
        EXPECT_LE(report.Detail.Right(), report.BandWidth());
    }

    // Narrow columns keep the portrait page.
    Report narrow;
    ApplyDefaultFrame(narrow, QStringLiteral("Curta"));
    // These two columns need 360 pixels, so there is no reason to turn the page.
    BuildListing(narrow, {columns[0], columns[1]});
    EXPECT_EQ(narrow.Orientation, QPageLayout::Portrait);
}

TEST(Listing, PrintsTheFrameTitlesAndRows)
{
    TableData data({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR"),
                    QStringLiteral("OBS"), QStringLiteral("CIDADE")});
    data.AddRow({1500, QStringLiteral("João da Silva"), 1234.5, QStringLiteral("Lote 31"),
                 QStringLiteral("Goiânia")});
    // A null value and an empty string in one row: neither may stop the row's other columns from
    // printing.
    data.AddRow(
        {1501, QStringLiteral("Maria Souza"), QVariant(), QStringLiteral(""), QStringLiteral("Anápolis")});
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    Report report;
    report.Data = &data;
    report.PrintDate = PrintedAt;
    // The frame goes on before the columns, as BuildListing adjusts frame elements when it changes
    // the orientation.
    ApplyDefaultFrame(report, QStringLiteral("Listagem de Ordens"), logo,
                      QStringLiteral("Gestão Frigorífica"));
    BuildListing(report, {{QStringLiteral("Código"), 60, QStringLiteral("CODIGO"), FieldType::Integer},
                          {QStringLiteral("Pecuarista"), 300, QStringLiteral("NOME"), FieldType::String},
                          {QStringLiteral("Valor"), 100, QStringLiteral("VALOR"), FieldType::Float,
                           Qt::AlignLeft, Qt::AlignLeft, QStringLiteral(",0.00")},
                          {QStringLiteral("Enorme"), 2000, QStringLiteral("OBS"), FieldType::String},
                          {QStringLiteral("Cidade"), 80, QStringLiteral("CIDADE"), FieldType::String}});
    QTemporaryDir dir;
    QStringList pages;
    const QString text = exportText(report, dir, &pages);
    ASSERT_EQ(pages.size(), 1);
    for (const char* expected : {"Listagem de Ordens", "Código", "Pecuarista", "Valor", "Cidade", "1500",
                                 "João da Silva", "1.234,50", "Goiânia", "Maria Souza", "Anápolis",
                                 "Emissão:", "17/12/2026 10:30:00", "Página:", "Gestão Frigorífica"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Dropping the column removes its title and also its contents. "Lote 31" occurs only in OBS,
    // so finding it would mean that the details were still printed.
    EXPECT_FALSE(text.contains(QStringLiteral("Enorme")));
    EXPECT_FALSE(text.contains(QStringLiteral("Lote 31")));
    // The word boundary keeps page 1 from being confused with a number such as 10.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Página: +1\\b"))));
}

// The sub-report has its own title, details and summary, and is laid out again under the group
// header of each species with a different table.
TEST(Report, SubReportsFlowBelowTheirBandForEachGroup)
{
    TableData lots({QStringLiteral("ESPECIE"), QStringLiteral("PESO")});
    lots.AddRow({QStringLiteral("BOVINO"), 10});
    lots.AddRow({QStringLiteral("BOVINO"), 20});
    lots.AddRow({QStringLiteral("OVINO"), 5});
    TableData bovino({QStringLiteral("CLASSE"), QStringLiteral("QTD")});
    bovino.AddRow({QStringLiteral("A"), 2});
    TableData ovino({QStringLiteral("CLASSE"), QStringLiteral("QTD")});
    ovino.AddRow({QStringLiteral("B"), 1});
    ovino.AddRow({QStringLiteral("C"), 3});

    // Left without data here; the group header's handler assigns it before each run. It is
    // declared before the main report, which refers to it by address, and so outlives it.
    Report classes;
    classes.TitleBand.height = 5;
    classes.TitleBand.Add(ReportElement::Label(QRectF(0, 0, 40, 5), QStringLiteral("Classificação")));
    classes.Detail.height = 5;
    classes.Detail.Add(ReportElement::Data(QRectF(0, 0, 20, 5), QStringLiteral("CLASSE")));
    classes.Detail.Add(ReportElement::Data(QRectF(20, 0, 20, 5), QStringLiteral("QTD")));
    classes.Summary.height = 5;
    classes.Summary.Add(ReportElement::Total(QRectF(0, 0, 40, 5), Aggregate::Sum, QStringLiteral("QTD"),
                                             QStringLiteral("'Total' 0")));

    Report report;
    report.Data = &lots;
    report.Detail.height = 5;
    report.Detail.Add(
        ReportElement::Data(QRectF(0, 0, 30, 5), QStringLiteral("PESO"), QStringLiteral("0.0")));
    ReportGroup species;
    species.key = QStringLiteral("ESPECIE");
    species.header.height = 5;
    species.header.Add(ReportElement::Data(QRectF(0, 0, 30, 5), QStringLiteral("ESPECIE")));
    species.header.SubReports = {&classes};
    // The header opens the sub-report's data for the species in hand.
    species.header.BeforePrint = [&](ReportBand&) {
        // Value reads the row the main report stands on, which at a group header is the first row
        // of the new species. The handler has to run before the sub-report is laid out, or it
        // would print the previous table.
        classes.Data = lots.Value(QStringLiteral("ESPECIE")) == QStringLiteral("BOVINO") ? &bovino : &ovino;
    };
    report.Groups.append(species);

    QStringList texts;
    for (const PlacedItem& item : report.Pages().value(0))
        texts.append(item.text);
    // Each sub-report comes between its group header and the first detail row. Its total starts
    // afresh on every run: 2 for BOVINO, then 1 + 3 = 4 for OVINO and not 6.
    EXPECT_EQ(texts, (QStringList{"BOVINO", "Classificação", "A", "2", "Total 2", "10,0", "20,0", "OVINO",
                                  "Classificação", "B", "1", "C", "3", "Total 4", "5,0"}));
}

TEST(Report, PrintsThePagesOfTheChosenRange)
{
    TableData data = weighings();
    Report report;
    report.Data = &data;
    buildWeighingReport(report);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("impresso.pdf"));
    PrintSetup setup;
    // A PDF path as the device sends the output to that file, so the print path can be tested
    // without a printer.
    setup.device = file;
    setup.fromPage = 2;
    // Both ends of the range are included and pages count from 1, so 2 to 2 prints exactly one
    // page.
    setup.toPage = 2;
    report.Print(setup);
    const QStringList pages = pdfPages(file);
    ASSERT_EQ(pages.size(), 1);
    // The page keeps its number from the full report and is not renumbered as the first of the
    // printout.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Pag.: 2")));
}

TEST(Report, GroupHeaderRepeatsOnEachPageItRunsOn)
{
    // Seventy rows of one species run over the page end, and a single row of another follows on
    // the second page.
    TableData data({QStringLiteral("ESPECIE"), QStringLiteral("CARCACA")});
    for (int i = 1; i <= 70; ++i)
        data.AddRow({QStringLiteral("BOVINO"), i});
    data.AddRow({QStringLiteral("OVINO"), 71});
    for (bool reprint : {false, true}) {
        SCOPED_TRACE(reprint);
        Report report;
        report.Data = &data;
        report.Detail.height = 5;
        report.Detail.Add(ReportElement::Data(QRectF(0, 0, 30, 5), QStringLiteral("CARCACA")));
        ReportGroup species;
        species.key = QStringLiteral("ESPECIE");
        species.reprintHeader = reprint;
        species.header.height = 6;
        species.header.Add(ReportElement::Data(QRectF(0, 0, 30, 5), QStringLiteral("ESPECIE")));
        report.Groups.append(species);

        ASSERT_EQ(report.PageCount(), 2);
        const QVector<PlacedItem>& second = report.Pages()[1];
        // The first page holds the 6 mm header and 54 rows of 5 mm, 276 mm in all, so row 55 opens
        // the second. With reprintHeader the species name stands above it; the page count stays at
        // 2 either way.
        EXPECT_EQ(second.first().text, reprint ? QStringLiteral("BOVINO") : QStringLiteral("55"));
        EXPECT_EQ(second.last().text, QStringLiteral("71"));
        // A header that is due anyway appears just once, directly above its row, whether or not
        // headers are repeated.
        EXPECT_EQ(second[second.size() - 2].text, QStringLiteral("OVINO"));
    }
}
