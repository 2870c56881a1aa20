#include "platform/print/TextPrinter.h"
#include "platform/Errors.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace print;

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
    printer.ImpF(1, 1, QStringLiteral("ROMANEIO DE ABATE"), TextStyle::Expanded);
    printer.Imp(1, 30, QStringLiteral("PAGINA"));
    printer.Imp(3, 1, QStringLiteral("LOTE:"));
    printer.Imp(3, 8, QStringLiteral("0031"));
    printer.ImpF(3, 16, QStringLiteral("ESPÉCIE: BOVINO"), QStringLiteral("negrito"));
    printer.ImpD(4, 11, QStringLiteral("1234,50"));
    printer.ImpD(4, 30, QStringLiteral("TOTAL"), TextStyle::Bold);
    printer.ImpC(5, 1, QStringLiteral("** CENTRO **"), 24);
    printer.Imp(6, 1, QStringLiteral("XXXXXXXXXXXXXXX"));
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

    QByteArray expected = codes({27, 64, 27, 48, 27, 67, 3, 18, 27, 77});
    expected += codes({27, 36, 0, 0}) + "AB";
    expected += codes({27, 36, 30, 0, 27, 80, 27, 15, 27, 69}) + "Cao" + codes({27, 70, 18, 27, 77});
    expected += "\r\n\f\r\n";
    expected += codes({27, 36, 10, 0, 27, 52, 27, 45, 49, 27, 14}) + "X" + codes({20, 27, 45, 48, 27, 53});
    expected += "\r\n\f";
    EXPECT_EQ(bytes(printer.EscP()), bytes(expected));

    const QByteArray secondPage = printer.EscP(2, 2);
    EXPECT_FALSE(secondPage.contains("Cao"));
    EXPECT_TRUE(secondPage.endsWith(codes({20, 27, 45, 48, 27, 53}) + "\r\n\f"));
}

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
    ui::DialogService* previous = ui::SetDialogs(&dialogs);
    TextPrinter printer;
    writeDocument(printer);
    EXPECT_TRUE(printer.Setup());
    dialogs.accept = false;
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
        QFile script(lp);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "printf '%s\\n' \"$@\" > \"$0.args\"\n"
                     "cat > \"$0.job\"\n"
                     "if [ \"$2\" = RECUSADA ]; then echo 'lp: fila inexistente'; exit 1; fi\n");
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
        output.Spool(job, PrintSetup{QStringLiteral("RECUSADA")}, {});
        ADD_FAILURE() << "a refused job must raise";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A impressão foi recusada: lp: fila inexistente"));
    }

    output.LpProgram = dir.filePath(QStringLiteral("sem-lp"));
    EXPECT_THROW(output.Spool(job, PrintSetup{}, {}), platform::Exception);

    // A device path bypasses the spooler, one write per copy.
    const QString device = dir.filePath(QStringLiteral("lpt1"));
    output.Spool(job, PrintSetup{{}, device, 2}, {});
    QFile written(device);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), job + job);
    EXPECT_THROW(output.Spool(job, PrintSetup{{}, dir.filePath(QStringLiteral("nao/existe")), 1}, {}),
                 platform::Exception);
}
