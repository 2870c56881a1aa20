/*
 * Drives TextPrinter from opening a document to its text, styled runs, preview and raw job.
 * Several tests start from writeDocument, whose two small pages mix the ways of placing text; the
 * others build a page for one rule. The page size has to be set before Abrir, because an open
 * document keeps the size it was opened with. Delivery is watched through a RecordingPrintOutput
 * installed by a ScopedPrintOutput, while the last test runs SystemPrintOutput against a shell
 * script in the place of lp and a plain file used as the device.
 */
#include "platform/print/TextPrinter.h"
#include "platform/Errors.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace print;

namespace print {
// A run in a failure message: its column, style bits and text.
void PrintTo(const TextRun& run, std::ostream* os)
{
    *os << run.column << " [" << run.style.toInt() << "] \"" << run.text.toStdString() << '"';
}
} // namespace print

namespace {

QString goldenPath(const QString& name)
{
    // The source tree comes from the test's environment: __FILE__ may be relative under a compiler cache.
    return QDir(qEnvironmentVariable("TARVO_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/platform/print/golden/") + name);
}

QString readText(const QString& path)
{
    QFile file(path);
    // EXPECT, not ASSERT, since ASSERT can only be used in a function returning void. After a
    // failed open readAll gives nothing, so the caller compares against an empty string.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Two pages of 10 lines by 30 columns using every way of writing.
void writeDocument(TextPrinter& printer)
{
    printer.TamanhoQteLinhas = 10;
    printer.TamanhoQteColunas = 30;
    printer.Abrir();
    printer.Imp(0, 1, QStringLiteral(" "));
    // Seventeen characters fill columns 1 to 17 even in expanded type. PAGINA then starts in
    // column 30 of 30, so just its P stays on the page.
    printer.ImpF(1, 1, QStringLiteral("ROMANEIO DE ABATE"), TextStyle::Expanded);
    printer.Imp(1, 30, QStringLiteral("PAGINA"));
    printer.Imp(3, 1, QStringLiteral("LOTE:"));
    printer.Imp(3, 8, QStringLiteral("0031"));
    printer.ImpF(3, 16, QStringLiteral("ESPÉCIE: BOVINO"), QStringLiteral("negrito"));
    // ImpD takes the column where the text ends: seven characters ending at 11 start at column 5,
    // and TOTAL ending at 30 starts at 26.
    printer.ImpD(4, 11, QStringLiteral("1234,50"));
    printer.ImpD(4, 30, QStringLiteral("TOTAL"), TextStyle::Bold);
    printer.ImpC(5, 1, QStringLiteral("** CENTRO **"), 24);
    printer.Imp(6, 1, QStringLiteral("XXXXXXXXXXXXXXX"));
    // Lands on columns 6 to 10 of the 15 X's just written and so splits the line into three runs
    // of 5.
    printer.ImpF(6, 6, QStringLiteral("ABCDE"), QStringLiteral("comp17"));
    printer.Imp(7, 5, QStringLiteral("   "));
    printer.Novapagina();
    printer.Imp(1, 1, QStringLiteral("PAGINA 2"));
    printer.Imp(10, 1, QStringLiteral("FIM 10"));
}

std::string bytes(const QByteArray& data)
{
    return data.toStdString();
}

QByteArray codes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Plays the user at the print dialog. The request is filled in before accept is returned, so a
// cancelled dialog leaves a printer name behind too, and the return value alone has to stop the
// job.
class PrintDialogStub : public ui::DialogService
{
public:
    bool accept = true;
    int asked = 0;
    int Message(const ui::MessageRequest&) override { return ui::IDOK; }
    bool InputQuery(const QString&, const QString&, QString&) override { return false; }
    bool FileDialog(ui::FileRequest&) override { return false; }
    bool PrintDialog(ui::PrintRequest& request) override
    {
        ++asked;
        request.printerName = QStringLiteral("EPSON_EXPEDICAO");
        request.copies = 2;
        return accept;
    }
};

} // namespace

TEST(TextPrinter, DocumentPagesMatchTheGoldenText)
{
    TextPrinter printer;
    writeDocument(printer);
    EXPECT_EQ(printer.PageCount(), 2);
    EXPECT_EQ(printer.CurrentPage(), 2);
    EXPECT_EQ(printer.Page(1).size(), 10);
    EXPECT_EQ(printer.Text(), readText(goldenPath(QStringLiteral("document.txt"))));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("romaneio.txt"));
    printer.gerarTXT(file);
    EXPECT_EQ(readText(file), readText(goldenPath(QStringLiteral("document.txt"))));
}

TEST(TextPrinter, AccentsAreKeptOnlyWhenTransliterationIsOff)
{
    TextPrinter printer;
    printer.Transliterate = false;
    writeDocument(printer);
    EXPECT_EQ(printer.Page(1).at(2), QStringLiteral("LOTE:  0031    ESPÉCIE: BOVINO"));
    EXPECT_TRUE(printer.Text().contains(QStringLiteral("ESPÉCIE")));
    // A letter with a plain form takes it (º becomes o), while a character with none, like the
    // dash, becomes a question mark, so the text keeps its length.
    EXPECT_EQ(Transliterated(QStringLiteral("AÇÃO Nº 1 – ü")), QStringLiteral("ACAO No 1 ? u"));
}

TEST(TextPrinter, WritingOutsideThePageIsRefused)
{
    struct Case
    {
        int line;
        QString text;
        bool refused;
    };
    // Lines run from 1 to 66 here, TamanhoQteLinhas being left at its default, so 66 and 67 stand
    // on either side of the limit.
    const Case cases[] = {
        {1, QStringLiteral("A"), false}, {66, QStringLiteral("A"), false}, {67, QStringLiteral("A"), true},
        {-1, QStringLiteral("A"), true}, {0, QStringLiteral(" "), false}, // a blank at line 0 writes nothing
        {0, QStringLiteral("A"), true},
    };
    TextPrinter printer;
    printer.TamanhoQteColunas = 90;
    EXPECT_THROW(printer.Imp(1, 1, QStringLiteral("fechada")), platform::Exception);
    printer.Abrir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.refused)
            EXPECT_THROW(printer.Imp(c.line, 1, c.text), platform::Exception);
        else
            EXPECT_NO_THROW(printer.Imp(c.line, 1, c.text));
    }
    printer.TamanhoQteLinhas = 80; // the open document keeps the size it was opened with
    EXPECT_THROW(printer.Imp(70, 1, QStringLiteral("A")), platform::Exception);
    try {
        printer.Imp(67, 1, QStringLiteral("A"));
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Linha 67 fora da página de 66 linhas."));
    }
    // Past the width and before column 1 the text is cut, not refused.
    printer.Imp(2, 88, QStringLiteral("ABCDEF"));
    // Five characters ending at column 3 would begin at column -1, so X and Y fall off the left
    // edge.
    printer.ImpD(3, 3, QStringLiteral("XYZ12"));
    EXPECT_EQ(printer.Page(1).at(1), QString(87, QLatin1Char(' ')) + QStringLiteral("ABC"));
    EXPECT_EQ(printer.Page(1).at(2), QStringLiteral("Z12"));
    EXPECT_THROW(printer.ImpF(4, 1, QStringLiteral("A"), QStringLiteral("negrito;piscante")),
                 platform::Exception);
}

TEST(TextPrinter, EachRunKeepsTheStyleItWasWrittenIn)
{
    TextPrinter printer;
    writeDocument(printer);
    using R = TextRun;
    EXPECT_EQ(printer.Runs(1, 1), (QVector<R>{{1, QStringLiteral("ROMANEIO DE ABATE"), TextStyle::Expanded},
                                              {30, QStringLiteral("P"), {}}}));
    EXPECT_EQ(printer.Runs(1, 3), (QVector<R>{{1, QStringLiteral("LOTE:  0031"), {}},
                                              {16, QStringLiteral("ESPÉCIE: BOVINO"), TextStyle::Bold}}));
    EXPECT_EQ(printer.Runs(1, 6), (QVector<R>{{1, QStringLiteral("XXXXX"), {}},
                                              {6, QStringLiteral("ABCDE"), TextStyle::Comp17},
                                              {11, QStringLiteral("XXXXX"), {}}}));
    EXPECT_TRUE(printer.Runs(1, 7).isEmpty());
    EXPECT_EQ(StylesByName(QStringLiteral("[negrito, comp17]")), TextStyle::Bold | TextStyle::Comp17);
}

// Condensed type is narrower than a page column, so a text has two positions: the column it was
// written at, which Runs and the job keep, and its place in the text view, which gives each
// character a column. Texts that do not meet on paper stay whole, the view shifting the later one
// right where needed; those that meet are overwritten.
TEST(TextPrinter, TextsOfNarrowerPitchesKeepTheirCharactersAndTheirPlaceOnPaper)
{
    struct Write
    {
        int column;
        QString text;
        TextStyles style;
    };
    struct Case
    {
        const char* name;
        std::vector<Write> writes;
        QString line;          // the text view, one character a column
        QVector<TextRun> runs; // where the printer places them
        Pitch pitch = Pitch::S10cpp;
    };
    const TextStyles c17 = TextStyle::Comp17;
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRST"); // 20 condensed: under 12 columns
    const QString forty = letters + letters.toLower();              // 40 condensed: under 24 columns
    const QString row1 = QStringLiteral("001  BOI Acabamento Med  147,5 + 146,3 = 293,8");
    const QString row8 = QStringLiteral("008  BOI Acabamento Med  137,5 + 136,3 = 273,8");
    const QString blanks40(40, QLatin1Char(' '));
    // Columns are 1/10 inch. Twenty condensed characters end before column 13, so a text at 15 is
    // clear of them, while XYZ at 5 replaces E, F and G. A row of 46 ends before 28, leaving 41
    // free; in the view AB moves to 48, after the row and a blank, and pushes CD from 47 to 51.
    // Columns 41 to 80 are 4 inches, room for 68 condensed characters. Twelve of comp12 fill one
    // inch, columns 1 to 10; on a 12 cpi page they fill 12, and X at 11 replaces K.
    const Case cases[] = {
        {"one pitch: a later text overwrites",
         {{1, QStringLiteral("AAAAAAAAAA"), {}}, {4, QStringLiteral("BBB"), {}}},
         QStringLiteral("AAABBBAAAA"),
         {{1, QStringLiteral("AAABBBAAAA"), {}}}},
        {"one pitch: blanks erase",
         {{1, QStringLiteral("TOTAL 123,45"), {}}, {6, QStringLiteral("       "), {}}},
         QStringLiteral("TOTAL"),
         {{1, QStringLiteral("TOTAL"), {}}}},
        {"condensed, then plain after its printed end: both whole",
         {{1, letters, c17}, {15, QStringLiteral("XYZ"), {}}},
         letters + QStringLiteral(" XYZ"),
         {{1, letters, c17}, {15, QStringLiteral("XYZ"), {}}}},
        {"condensed, then plain inside its printed span: overwritten",
         {{1, letters, c17}, {5, QStringLiteral("XYZ"), {}}},
         QStringLiteral("ABCDXYZHIJKLMNOPQRST"),
         {{1, QStringLiteral("ABCD"), c17}, {5, QStringLiteral("XYZ"), {}}, {8, letters.mid(7), c17}}},
        {"plain, then condensed ending before it on paper: both whole",
         {{30, QStringLiteral("TOTAL"), {}}, {1, forty, c17}},
         forty + QStringLiteral(" TOTAL"),
         {{1, forty, c17}, {30, QStringLiteral("TOTAL"), {}}}},
        {"expanded: one column a character, overwritten as plain text",
         {{20, QStringLiteral("RELATORIO"), TextStyle::Expanded},
          {23, QStringLiteral("X"), {}},
          {29, QStringLiteral("Y"), {}}},
         QString(19, QLatin1Char(' ')) + QStringLiteral("RELXTORIOY"),
         {{20, QStringLiteral("REL"), TextStyle::Expanded},
          {23, QStringLiteral("X"), {}},
          {24, QStringLiteral("TORIO"), TextStyle::Expanded},
          {29, QStringLiteral("Y"), {}}}},
        {"two condensed rows of 46 at columns 1 and 41 of 80",
         {{1, row1, c17}, {41, row8, c17}},
         row1 + QLatin1Char(' ') + row8,
         {{1, row1, c17}, {41, row8, c17}}},
        {"a text moved clear moves the next one along",
         {{1, row1, c17}, {41, QStringLiteral("AB"), {}}, {47, QStringLiteral("CD"), {}}},
         row1 + QStringLiteral(" AB CD"),
         {{1, row1, c17}, {41, QStringLiteral("AB"), {}}, {47, QStringLiteral("CD"), {}}}},
        {"condensed is cut where it passes the page on paper",
         {{41, forty + forty + forty, c17}},
         blanks40 + (forty + forty).left(68),
         {{41, (forty + forty).left(68), c17}}},
        {"comp12 of 12 on a 10 cpi page ends at the 10th column",
         {{1, letters.left(12), TextStyle::Comp12}, {11, QStringLiteral("X"), TextStyle::Comp12}},
         letters.left(12) + QStringLiteral(" X"),
         {{1, letters.left(12), TextStyle::Comp12}, {11, QStringLiteral("X"), TextStyle::Comp12}}},
        {"comp12 on a 12 cpi page is its own pitch",
         {{1, letters.left(12), TextStyle::Comp12}, {11, QStringLiteral("X"), TextStyle::Comp12}},
         QStringLiteral("ABCDEFGHIJXL"),
         {{1, QStringLiteral("ABCDEFGHIJXL"), TextStyle::Comp12}},
         Pitch::S12cpp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextPrinter printer;
        printer.TamanhoQteLinhas = 2;
        printer.TamanhoQteColunas = 80;
        printer.FonteTamanhoPadrao = c.pitch;
        printer.Abrir();
        for (const Write& w : c.writes)
            printer.ImpF(1, w.column, w.text, w.style);
        EXPECT_EQ(printer.Page(1).value(0).toStdString(), c.line.toStdString());
        EXPECT_EQ(printer.Runs(1, 1), c.runs);
    }

    // The text file and the preview hold both rows whole; the job places the right row at
    // column 41 (40 columns of 1/10 inch: 240/60 inch) in condensed type.
    TextPrinter printer;
    printer.TamanhoQteLinhas = 2;
    printer.Abrir();
    printer.ImpF(1, 1, row1, c17);
    printer.ImpF(1, 41, row8, c17);
    printer.Imp(2, 1, QString(80, QLatin1Char('=')));
    const QString both = row1 + QLatin1Char(' ') + row8 + QLatin1Char('\n') + QString(80, QLatin1Char('='));
    // Text ends the last line with a newline too, the preview does not. The first line is 46 + 1 +
    // 46 = 93 characters long, though on paper the right row ends before column 68.
    EXPECT_EQ(printer.Text().toStdString(), (both + QLatin1Char('\n')).toStdString());
    EXPECT_EQ(printer.PreviewDocument()->toPlainText().toStdString(), both.toStdString());
    const QByteArray condensed = codes({27, 80, 27, 15});
    const QByteArray back = codes({18, 27, 80});
    EXPECT_TRUE(printer.EscP().contains(codes({27, 36, 0, 0}) + condensed + row1.toLatin1() + back +
                                        codes({27, 36, 240, 0}) + condensed + row8.toLatin1() + back +
                                        "\r\n"));
}

TEST(TextPrinter, RawJobCarriesTheEscPCodes)
{
    TextPrinter printer;
    printer.TamanhoQteLinhas = 3;
    printer.TamanhoQteColunas = 20;
    printer.TamanhoQteLPP = LinesPerInch::Oito;
    printer.FonteTamanhoPadrao = Pitch::S12cpp;
    printer.Abrir();
    printer.Imp(1, 1, QStringLiteral("AB"));
    printer.ImpF(1, 7, QStringLiteral("Ção"), TextStyle::Bold | TextStyle::Comp17);
    printer.Novapagina();
    printer.ImpF(2, 3, QStringLiteral("X"), TextStyle::Expanded | TextStyle::Underline | TextStyle::Italic);

    // The job opens with a reset, 1/8 inch line spacing for Oito, a page length of 3 lines from
    // TamanhoQteLinhas and the page's own 12 cpi pitch.
    QByteArray expected = codes({27, 64, 27, 48, 27, 67, 3, 18, 27, 77});
    expected += codes({27, 36, 0, 0}) + "AB";
    // Column 7 lies six columns in; at 12 cpi that is 6 × 60/12 = 30 sixtieths of an inch, and
    // column 3 below gives 10. Condensed type is set on top of 10 cpi, and afterwards the styles
    // are undone in reverse order, back to the 12 cpi of the page.
    expected += codes({27, 36, 30, 0, 27, 80, 27, 15, 27, 69}) + "Cao" + codes({27, 70, 18, 27, 77});
    expected += "\r\n\f\r\n";
    expected += codes({27, 36, 10, 0, 27, 52, 27, 45, 49, 27, 14}) + "X" + codes({20, 27, 45, 48, 27, 53});
    expected += "\r\n\f";
    EXPECT_EQ(bytes(printer.EscP()), bytes(expected));

    const QByteArray secondPage = printer.EscP(2, 2);
    EXPECT_FALSE(secondPage.contains("Cao"));
    EXPECT_TRUE(secondPage.endsWith(codes({20, 27, 45, 48, 27, 53}) + "\r\n\f"));
}

// Fechar delivers a document still pending, to the printer or, with Preview set, to the preview.
// Saving, setting up, cancelling or aborting settles it beforehand, so that closing adds nothing
// more.
TEST(TextPrinter, ClosingDeliversTheDocumentOnce)
{
    enum class Step { Write, Save, SetupAccepted, SetupCancelled, Abort };
    struct Case
    {
        const char* name;
        Step step;
        bool preview;
        int jobs;
        int previews;
        int cancels;
    };
    const Case cases[] = {
        {"closing prints", Step::Write, false, 1, 0, 0},
        {"closing previews", Step::Write, true, 0, 1, 0},
        {"a saved text file is not printed", Step::Save, false, 0, 0, 0},
        {"set-up prints once", Step::SetupAccepted, false, 1, 0, 0},
        {"cancelled set-up prints nothing", Step::SetupCancelled, false, 0, 0, 1},
        {"an aborted document is dropped", Step::Abort, false, 0, 0, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPrintOutput output;
        ScopedPrintOutput scope(&output);
        TextPrinter printer;
        printer.Preview = c.preview;
        printer.Titulo = QStringLiteral("Romaneio");
        int cancels = 0;
        printer.OnCancel = [&](TextPrinter&) { ++cancels; };
        printer.OnSetup = [&](TextPrinter&, PrintSetup& setup) {
            setup.printerName = QStringLiteral("MATRICIAL");
            return c.step == Step::SetupAccepted;
        };
        writeDocument(printer);
        switch (c.step) {
        case Step::Write:
            break;
        case Step::Save:
            printer.gerarTXT(dir.filePath(QStringLiteral("a.txt")));
            break;
        case Step::SetupAccepted:
        case Step::SetupCancelled:
            printer.Setup();
            break;
        case Step::Abort:
            printer.Abortar();
            break;
        }
        printer.Fechar();
        // The repeated call is deliberate: the counts below cover both, so a second delivery would
        // show as 2.
        printer.Fechar();
        EXPECT_EQ(output.Jobs.size(), c.jobs);
        EXPECT_EQ(output.Previews.size(), c.previews);
        EXPECT_EQ(cancels, c.cancels);
        if (c.jobs) {
            EXPECT_EQ(output.Jobs[0].data, printer.EscP());
            EXPECT_EQ(output.Jobs[0].title, QStringLiteral("Romaneio"));
        }
        if (c.previews) {
            EXPECT_TRUE(output.Previews[0].startsWith(QStringLiteral("ROMANEIO DE ABATE            P\n")));
            EXPECT_TRUE(output.Previews[0].contains(QStringLiteral("FIM 10")));
        }
    }
}

TEST(TextPrinter, SetupWithoutHandlerAsksThePrintDialog)
{
    RecordingPrintOutput output;
    ScopedPrintOutput scope(&output);
    PrintDialogStub dialogs;
    // The previous service is put back before the first ASSERT, which on failure would leave the
    // function and skip the restoring, with the stub already destroyed.
    ui::DialogService* previous = ui::SetDialogs(&dialogs);
    TextPrinter printer;
    writeDocument(printer);
    EXPECT_TRUE(printer.Setup());
    dialogs.accept = false;
    // The job count stays at 1 after this call, although the stub filled in the request again.
    EXPECT_FALSE(printer.Setup());
    ui::SetDialogs(previous);
    ASSERT_EQ(output.Jobs.size(), 1);
    EXPECT_EQ(dialogs.asked, 2);
    EXPECT_EQ(output.Jobs[0].setup.printerName, QStringLiteral("EPSON_EXPEDICAO"));
    EXPECT_EQ(output.Jobs[0].setup.copies, 2);
}

TEST(TextPrinter, SystemOutputSpoolsThroughLpOrWritesTheDevice)
{
    QTemporaryDir dir;
    const QString lp = dir.filePath(QStringLiteral("lp"));
    {
        // The script writes its arguments, one to a line, to lp.args, copies its input to lp.job
        // and fails for the queue RECUSADA; $2 is the queue because -d comes first.
        QFile script(lp);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "printf '%s\\n' \"$@\" > \"$0.args\"\n"
                     "cat > \"$0.job\"\n"
                     "if [ \"$2\" = RECUSADA ]; then echo 'lp: fila inexistente'; exit 1; fi\n");
        // Closing flushes the script and releases it: Linux refuses to run a file that is still
        // open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    SystemPrintOutput output;
    output.LpProgram = lp;
    const QByteArray job = codes({27, 64}) + "LINHA\r\n\f";

    // The queue name reaches lp as one argument, never through a shell.
    PrintSetup setup{QStringLiteral("fila; rm -rf /tmp/x"), {}, 3};
    output.Spool(job, setup, QStringLiteral("Romaneio de Abate"));
    EXPECT_EQ(readText(lp + QStringLiteral(".args")),
              QStringLiteral("-d\nfila; rm -rf /tmp/x\n-o\nraw\n-n\n3\n-t\nRomaneio de Abate\n"));
    QFile sent(lp + QStringLiteral(".job"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), job);

    try {
        // Here lp does start, but exits with 1 after printing its reason, which has to reach the
        // message without its line end. Further down the program does not exist and cannot start
        // at all.
        output.Spool(job, PrintSetup{QStringLiteral("RECUSADA")}, {});
        ADD_FAILURE() << "a refused job must raise";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A impressão foi recusada: lp: fila inexistente"));
    }

    output.LpProgram = dir.filePath(QStringLiteral("sem-lp"));
    EXPECT_THROW(output.Spool(job, PrintSetup{}, {}), platform::Exception);

    // A device path bypasses the spooler, one write per copy.
    const QString device = dir.filePath(QStringLiteral("lpt1"));
    // LpProgram still names a program that does not exist, so this can succeed only without
    // starting lp. Two copies arrive as the job twice in a row.
    output.Spool(job, PrintSetup{{}, device, 2}, {});
    QFile written(device);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), job + job);
    EXPECT_THROW(output.Spool(job, PrintSetup{{}, dir.filePath(QStringLiteral("nao/existe")), 1}, {}),
                 platform::Exception);
}
