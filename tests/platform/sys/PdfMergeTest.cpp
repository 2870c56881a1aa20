/*
 * Merges PDFs drawn by Qt in a temporary folder and checks page order, page count, an output that
 * is also an input, and the errors for bad inputs or paths. The results are read with poppler's
 * tools where they are installed: the page count falls back to sys::PdfPageCount, while the text
 * check is skipped. In the failure test a file with known content sits at the output path and is
 * read again after each case.
 */
#include "platform/sys/PdfMerge.h"
#include "platform/Errors.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A PDF whose pages read "<name> página <n>".
QString writePdf(const QTemporaryDir& dir, const QString& name, int pages)
{
    const QString path = dir.filePath(name + ".pdf");
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Declared after the writer, so it is destroyed before it. The PDF is complete only once both
    // are gone, that is, when the function has returned.
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        // The writer starts with its first page open. Calling newPage() for page 1 as well would
        // put a blank page in front and raise the counts by one.
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(200, 200), QStringLiteral("%1 página %2").arg(name).arg(page));
    }
    return path;
}

// Counted by poppler when it is installed, so the check does not rest on qpdf alone.
int pageCount(const QString& file)
{
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty())
        return sys::PdfPageCount(file);
    QProcess process;
    process.start(pdfinfo, {file});
    process.waitForFinished();
    // The wanted line looks like "Pages:   3": mid(6) drops the six characters of the label,
    // trimmed() the padding. Without such a line the result is -1, which matches no expected
    // count.
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString pdfText(const QString& file)
{
    QProcess process;
    // The "-" makes pdftotext write to its standard output instead of to a file.
    process.start(QStandardPaths::findExecutable("pdftotext"), {file, "-"});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(PdfMerge, PagesFollowTheOrderOfTheList)
{
    QTemporaryDir dir;
    const QString a = writePdf(dir, "A", 2);
    const QString b = writePdf(dir, "B", 1);
    const QString merged = dir.filePath("boletos.pdf");

    // B is listed first, so its single page must come ahead of the two of A: 1 + 2 = 3 pages.
    sys::MergePdfs({b, a}, merged);
    EXPECT_EQ(pageCount(merged), 3);
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        const QString text = pdfText(merged);
        const auto b1 = text.indexOf("B página 1"), a1 = text.indexOf("A página 1"),
                   a2 = text.indexOf("A página 2");
        // indexOf gives -1 for a text that is absent, and -1 would pass the "less than" check
        // below.
        EXPECT_GE(b1, 0);
        EXPECT_LT(b1, a1);
        EXPECT_LT(a1, a2);
    }

    // One file alone, and an output that is also an input.
    sys::MergePdfs({b}, merged);
    EXPECT_EQ(pageCount(merged), 1);
    // The two pages of A, taken twice, make 4. The input has to be read in full before the output
    // takes its place.
    sys::MergePdfs({a, a}, a);
    EXPECT_EQ(pageCount(a), 4);
    EXPECT_FALSE(QFile::exists(a + ".part"));
}

TEST(PdfMerge, FailuresNameTheFileAndLeaveTheOutputAlone)
{
    QTemporaryDir dir;
    const QString good = writePdf(dir, "bom", 1);
    const QString notPdf = dir.filePath("texto.pdf");
    QFile text(notPdf);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("não sou um PDF");
    text.close();
    const QString output = dir.filePath("saida.pdf");
    QFile previous(output);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("anterior");
    previous.close();

    struct Case
    {
        const char* what;
        QStringList inputs;
        QString output;
        QString message;
    };
    const Case cases[] = {
        {"missing input",
         {good, dir.filePath("falta.pdf")},
         output,
         "Arquivo PDF não encontrado: " + dir.filePath("falta.pdf")},
        {"not a PDF", {good, notPdf}, output, "Arquivo PDF inválido: " + notPdf},
        {"no input", {}, output, "Nenhum arquivo PDF para mesclar."},
        {"unwritable output",
         {good},
         dir.filePath("nao/existe.pdf"),
         "Não foi possível gravar o PDF " + dir.filePath("nao/existe.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            sys::MergePdfs(c.inputs, c.output);
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& error) {
            // Only the beginning is compared, so the message may go on with details after the
            // path.
            EXPECT_TRUE(error.message().startsWith(c.message)) << error.message().toStdString();
        }
        // This is the shared output even in the last case, whose own target lies in a folder that
        // does not exist.
        QFile after(output);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), "anterior");
    }
}
