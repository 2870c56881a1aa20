/*
 * Writes workbooks through sys::Planilha, then opens the saved .xlsx as a zip archive and looks
 * for fragments of its XML parts, so no spreadsheet program is needed. The first test follows
 * texts, numbers, dates, formats and widths into the file. The second checks the limits of the
 * format and that a file comes only from a successful save().
 */
#include "platform/sys/Planilha.h"
#include "platform/Errors.h"
#include "platform/sys/Zip.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using sys::CellFormat;
using sys::Planilha;

TEST(Planilha, WritesSheetsCellsFormatsAndWidthsIntoTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("relatorio.xlsx");
    {
        Planilha planilha(path);
        Planilha::Sheet sheet = planilha.addSheet("Relatório");
        sheet.setHeader(0, {"Produtor", "Valor", "Emissão"});
        // The &, < and > are there to test escaping: the shared strings must hold them as &amp;,
        // &lt; and &gt;.
        sheet.setText(1, 0, "José da Conceição & Filhos <Ltda>");
        sheet.setNumber(1, 1, 1234.5, CellFormat{"#,##0.00"});
        sheet.setDateTime(1, 2, QDateTime(QDate(2026, 1, 31), QTime(12, 0)));
        sheet.setColumnWidth(0, 40);
        planilha.addSheet("Plan2").setNumber(0, 0, 7);
        planilha.save();
    }

    sys::ZipReader xlsx(path);
    const QString workbook = QString::fromUtf8(xlsx.read("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains(R"(name="Relatório")"));
    EXPECT_TRUE(workbook.contains(R"(name="Plan2")"));

    const QString strings = QString::fromUtf8(xlsx.read("xl/sharedStrings.xml"));
    for (const char* text : {"Produtor", "Valor", "Emissão", "José da Conceição &amp; Filhos &lt;Ltda&gt;"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;

    const QString sheet = QString::fromUtf8(xlsx.read("xl/worksheets/sheet1.xml"));
    // The calls count rows and columns from 0, so row 1, column 1 is cell B2 in the file. The s
    // attribute shows that the cell refers to a style.
    EXPECT_TRUE(sheet.contains(R"(<c r="B2" s=)")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<v>1234.5</v>"));
    // Dates are day counts from 1899-12-30 with the time as a fraction.
    const auto serial = QDate(1899, 12, 30).daysTo(QDate(2026, 1, 31));
    // From 1899-12-30 to 2026-01-31 there are 46053 days and noon is half a day, so the cell holds
    // 46053.5.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>%1.5</v>").arg(serial))) << sheet.toStdString();
    // Column 0 of the call is column 1 here; equal min and max limit the width to that one column.
    EXPECT_TRUE(sheet.contains(R"(<col min="1" max="1" width="40)"));
    EXPECT_TRUE(QString::fromUtf8(xlsx.read("xl/worksheets/sheet2.xml")).contains("<v>7</v>"));

    const QString styles = QString::fromUtf8(xlsx.read("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(R"(formatCode="#,##0.00")"));
    // The date above was set without a format, so this one is the default.
    EXPECT_TRUE(styles.contains(R"(formatCode="dd/mm/yyyy")"));
    EXPECT_TRUE(styles.contains("<b/>"));
}

TEST(Planilha, RefusesWhatTheFormatCannotHold)
{
    QTemporaryDir dir;
    {
        Planilha planilha(dir.filePath("a.xlsx"));
        // Sheet names may not contain a slash nor exceed 31 characters; the second name has 32.
        EXPECT_THROW(planilha.addSheet("Jan/Fev"), platform::Exception);
        EXPECT_THROW(planilha.addSheet(QString(32, 'x')), platform::Exception);
        Planilha::Sheet sheet = planilha.addSheet("Dados");
        // Counting from 0, the last row is 1048575 and the last column 16383, so these two calls
        // are each one step past the edge.
        EXPECT_THROW(sheet.setText(1048576, 0, "além da última linha"), platform::Exception);
        EXPECT_THROW(sheet.setNumber(0, 16384, 1), platform::Exception);
    }
    // Nothing is written unless saved.
    EXPECT_FALSE(QFile::exists(dir.filePath("a.xlsx")));

    // The folder "sem" does not exist. Creating the workbook and filling it stand outside the try
    // because only save() is expected to fail.
    Planilha elsewhere(dir.filePath("sem/pasta.xlsx"));
    elsewhere.addSheet("Dados").setText(0, 0, "x");
    try {
        elsewhere.save();
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const platform::Exception& error) {
        EXPECT_TRUE(error.message().startsWith("Não foi possível gravar a planilha " +
                                               dir.filePath("sem/pasta.xlsx")));
    }
}
