// Stored slips brought back to files, shown, printed and merged, and the slip e-mail queued for
// the customer, through the slip generator window.
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "edoc/TF_eDoc.h"
#include "platform/Errors.h"
#include "platform/sys/PdfMerge.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Qt's message handler is a plain function and cannot carry a fixture with it, so the list of the
// running test is reached through this pointer. It is null outside a test.
QStringList* g_avisos = nullptr;
// The handler that was active before the fixture. It receives what is not collected and is put
// back when the test ends.
QtMessageHandler g_anterior = nullptr;

// While a test runs, warnings go to its list and are not passed on; messages of other types reach
// the previous handler as usual.
void RegistraAviso(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (g_avisos && tipo == QtWarningMsg)
        g_avisos->append(texto);
    else if (g_anterior)
        g_anterior(tipo, contexto, texto);
}

// A small PDF with one page per text.
QByteArray Pdf(const QStringList& paginas)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and then the writer before the buffer is read. The PDF
        // is only complete after that; read earlier, the bytes would lack their end.
        QPdfWriter pdf(&buffer);
        QPainter p(&pdf);
        for (qsizetype i = 0; i < paginas.size(); ++i) {
            // The writer starts with a page already open, so a new one is asked for from the
            // second text on: two texts need one newPage() call.
            if (i > 0)
                pdf.newPage();
            p.setFont(QFont(u"DejaVu Sans"_s, 40));
            p.drawText(QPointF(500, 1500), paginas.at(i));
        }
    }
    return buffer.data();
}

// Extracts the text with the pdftotext program, whose "-" argument sends it to standard output. If
// the program is not installed the result is empty, and the searches that expect a text fail.
QString TextoPdf(const QString& arquivo)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, arquivo, u"-"_s});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The constructor redirects messages, temporary files and desktop commands and fills the tables,
// then creates the window under test. Tests add slips with Boleto, act through janela(), and read
// the effects from Shell(), avisos and dialogs.
class ImpressaoBoleto : public ::testing::Test
{
protected:
    ImpressaoBoleto()
    {
        g_avisos = &avisos;
        g_anterior = qInstallMessageHandler(RegistraAviso);
        // Slips and merges go to this test's temporary folder; the desktop's open and print
        // write what they were given into a file of the test.
        tmpdir = qgetenv("TMPDIR");
        // Set before the window is created, so the folder it works in lies under the test's own
        // directory.
        qputenv("TMPDIR", QFile::encodeName(temporaria.path()));
        // setPath only affects QSettings objects created after it, so it has to come before the
        // first one below; otherwise the two commands would land in the real user's settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configuracao.path());
        // Needed before the two Script calls, which write this path into the scripts.
        shellLog = configuracao.filePath(u"shell.log"_s);
        QSettings().setValue(u"Shell/Abrir"_s, Script(u"abrir"_s));
        QSettings().setValue(u"Shell/Imprimir"_s, Script(u"imprimir"_s));

        db.exec(u"INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, "
                u"ENDERECO, "
                "NUMERO, BAIRRO, CIDADE, UF, CEP, FONE) VALUES (1, 'Frigorífico Vale Verde Ltda', "
                "'12.345.678/0001-95', '28.765.432-0', 'Rodovia BR-163', 'km 12', 'Distrito Industrial', "
                "'Campo Grande', 'MS', '79000-000', '(67) 3333-0000')"_s);
        db.exec(
            u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (20, 20, 'Bom Preço')"_s);
        db.exec(
            u"INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, CIDADE, "
            u"UF, CEP, "
            "INSCRICAO_ESTADUAL, ID_ENTIDADE) VALUES (10, 'Supermercados Bom Preço Ltda', '45112908000125', "
            "'Av. Afonso Pena', '2210', 'Campo Grande', 'MS', '79002-070', '28.331.904-1', 20)"_s);
        // Two titles of the same customer: 100 becomes NF1201-1 and 101 becomes NF1201-2, from t -
        // 99. Both fall due on 31/03/2026.
        for (int t : {100, 101})
            db.exec(u"INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                    u"NUMERO_TITULO, "
                    "CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (:T, 1, :N, 10, "
                    "TO_DATE('01/03/2026', 'DD/MM/YYYY'), TO_DATE('31/03/2026', 'DD/MM/YYYY'), 4800)"_s,
                    {{u"T"_s, t}, {u"N"_s, u"NF1201-%1"_s.arg(t - 99)}});
        ui::CreateForm(F_eDocImpressaoBoleto);
    }

    // The windows go first, while the database and the message list still exist, because members
    // are destroyed only after this body. The environment and the handler are put back last.
    ~ImpressaoBoleto() override
    {
        // A test may already have freed the window itself, in which case the pointer is null and
        // nothing is left to do.
        for (auto* janela : {F_eDocImpressaoBoleto.data()})
            if (janela)
                janela->Free();
        if (F_eDoc)
            F_eDoc->Free();
        qputenv("TMPDIR", tmpdir);
        qInstallMessageHandler(g_anterior);
        g_avisos = nullptr;
    }

    // Writes a shell script that stands for a desktop command. Called with a file it appends "verb
    // file" to the log, so opening /x/a.pdf leaves the line "abrir /x/a.pdf".
    QString Script(const QString& verbo)
    {
        const QString caminho = configuracao.filePath(verbo + u".sh"_s);
        QFile script(caminho);
        script.open(QIODevice::WriteOnly);
        script.write(u"#!/bin/sh\necho \"%1 $1\" >> %2\n"_s.arg(verbo, shellLog).toUtf8());
        script.close();
        // Without the owner's execute permission the script could not be started as a command.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return caminho;
    }

    // The lines the desktop's open and print received, waiting for the expected count.
    QStringList Shell(int esperadas)
    {
        // The commands run as separate processes, so their lines arrive late. An expected count is
        // awaited for up to ten seconds; with 0 the full 300 milliseconds pass, to give an
        // unwanted command the time to show up.
        QDeadlineTimer prazo(esperadas > 0 ? 10000 : 300);
        QStringList linhas;
        do {
            // The file does not exist until a first command has run; the list then simply stays
            // empty. The log is never emptied, so counts add up over a whole test.
            QFile log(shellLog);
            if (log.open(QIODevice::ReadOnly))
                linhas = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
            if (esperadas > 0 && linhas.size() >= esperadas)
                break;
            QThread::msleep(20);
        } while (!prazo.hasExpired());
        return linhas;
    }

    // Stores a slip for the title, created the given number of days ago: 0 is now, and a larger
    // number means an older slip.
    void Boleto(int titulo, const QString& nome, const QByteArray& pdf, int diasAtras)
    {
        db.exec(u"INSERT INTO TARVO_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, "
                u"SEQUENCIAL_TITULO_RECEBER, "
                "NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM) VALUES "
                "(TARVO_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :T, :N, :B, USER, SYSDATE - :D, 'M')"_s,
                {{u"T"_s, titulo}, {u"N"_s, nome}, {u"B"_s, pdf}, {u"D"_s, diasAtras}});
    }

    // Gives the current database user an employee row with this emission mode. Without such a row
    // the window's own Imprimir setting decides between printing and viewing.
    void Modo(const QString& modo)
    {
        db.exec(
            u"INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, MODO_EMISSAO_DOCUMENTO_EDOC) "
            "SELECT 1, 'Usuário', USER, :M FROM DUAL"_s,
            {{u"M"_s, modo}});
    }

    // Looks the window up on each call, so it keeps working after a test has freed the window and
    // created another, but must not be called in between.
    TF_eDocImpressaoBoleto& janela() { return *F_eDocImpressaoBoleto; }

    // Both folders delete themselves with their contents when the fixture goes. Scripts, log and
    // settings live in the second one, apart from the slips and merges.
    QTemporaryDir temporaria;
    QTemporaryDir configuracao;
    QByteArray tmpdir;
    QString shellLog;
    QStringList avisos;
    TestDb db;
    ScriptedDialogs dialogs;
};

TEST(NomeArquivoBoleto, KeepsOnlyASafeFileName)
{
    // A fixed moment makes the fallback name predictable: "Tit", title 100, then 05032026 for the
    // date and 140709 for the time give Tit10005032026140709.pdf.
    const QDateTime agora(QDate(2026, 3, 5), QTime(14, 7, 9));
    // Blanks around the name are trimmed, only the part after the last slash or backslash counts,
    // and a colon or question mark becomes a hyphen. When nothing usable is left, as with an empty
    // name, a trailing slash or "..", the fallback name is used.
    const struct
    {
        const char* gravado;
        const char* nome;
    } casos[] = {
        {"Boleto_NF1201.pdf", "Boleto_NF1201.pdf"},
        {"  Boleto_NF1201.pdf  ", "Boleto_NF1201.pdf"},
        {"C:\\Temp\\Boletos\\Boleto 1.pdf", "Boleto 1.pdf"},
        {"../../home/user/.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"a:b?.pdf", "a-b-.pdf"},
        {"", "Tit10005032026140709.pdf"},
        {"   ", "Tit10005032026140709.pdf"},
        {"pasta/", "Tit10005032026140709.pdf"},
        {"..", "Tit10005032026140709.pdf"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NomeArquivoBoleto(QString::fromUtf8(c.gravado), 100, agora), QString::fromUtf8(c.nome))
            << c.gravado;
}

TEST_F(ImpressaoBoleto, TheNewestStoredSlipIsWrittenIntoTheWindowsFolder)
{
    // The older slip is stored first and dated two days back, the newer one a day back; only the
    // newer may be written.
    Boleto(100, u"Boleto_antigo.pdf"_s, Pdf({u"ANTIGO"_s}), 2);
    Boleto(100, u"Boleto_novo.pdf"_s, Pdf({u"NOVO"_s}), 1);

    const QString arquivo = janela().carregarBoleto(100);
    // The name is appended directly, so PastaTemporaria has to end with a separator.
    EXPECT_EQ(arquivo, janela().PastaTemporaria() + u"Boleto_novo.pdf"_s);
    EXPECT_TRUE(arquivo.startsWith(temporaria.path() + u'/'));
    EXPECT_TRUE(TextoPdf(arquivo).contains(u"NOVO"_s));

    // A blank stored name: "Tit", the title's number and the 14 digits of the moment.
    Boleto(101, u" "_s, Pdf({u"BRANCO"_s}), 0);
    // The window takes the moment from the real clock here, so only the shape of the name can be
    // checked, not its digits.
    const QString tit = QFileInfo(janela().carregarBoleto(101)).fileName();
    EXPECT_TRUE(QRegularExpression(u"^Tit101\\d{14}\\.pdf$"_s).match(tit).hasMatch()) << tit.toStdString();

    // No stored slip: nothing written, nothing shown.
    db.exec(u"DELETE FROM TARVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 101"_s);
    // An empty path is how carregarBoleto says that there is no file, and ImprimeBoletoGerado
    // turns that into false without a dialog.
    EXPECT_EQ(janela().carregarBoleto(101), QString());
    EXPECT_FALSE(janela().ImprimeBoletoGerado(101, true));
    EXPECT_EQ(Shell(0), QStringList());
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(ImpressaoBoleto, AStoredSlipIsShownOrPrinted)
{
    Boleto(100, u"Boleto_NF1201-1.pdf"_s, Pdf({u"UM"_s}), 0);
    const QString arquivo = janela().PastaTemporaria() + u"Boleto_NF1201-1.pdf"_s;

    // The second argument chooses the command: true opens the file for viewing, false prints it.
    EXPECT_TRUE(janela().ImprimeBoletoGerado(100, true));
    EXPECT_EQ(Shell(1), QStringList{u"abrir "_s + arquivo});
    EXPECT_TRUE(janela().ImprimeBoletoGerado(100, false));
    // The log keeps the line of the first call, so the second call is recognised by its place in
    // the list.
    EXPECT_EQ(Shell(2), (QStringList{u"abrir "_s + arquivo, u"imprimir "_s + arquivo}));

    // A printer command that is not there: the answer stays true, the log says why.
    QSettings().setValue(u"Shell/Imprimir"_s, u"/nenhum/lp"_s);
    // The command that fails to start only leaves a warning. The answer is about the slip having
    // been found and written, so callers cannot learn from it whether anything was printed.
    EXPECT_TRUE(janela().ImprimeBoletoGerado(100, false));
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().contains(u"imprimir"_s) && avisos.first().contains(u"não foi encontrado"_s))
        << avisos.first().toStdString();
}

TEST_F(ImpressaoBoleto, ASlipThatCannotBeWrittenIsLoggedAndAnswersEmpty)
{
    Boleto(100, u"Boleto_NF1201-1.pdf"_s, Pdf({u"UM"_s}), 0);
    // A folder in the way of the file.
    ASSERT_TRUE(QDir().mkpath(janela().PastaTemporaria() + u"Boleto_NF1201-1.pdf"_s));

    EXPECT_EQ(janela().carregarBoleto(100), QString());
    EXPECT_FALSE(janela().ImprimeBoletoGerado(100, true));
    // Each of the two calls tries to write the file and logs its own failure, which shows that
    // ImprimeBoletoGerado writes the slip anew and does not remember the earlier attempt.
    ASSERT_EQ(avisos.size(), 2);
    EXPECT_TRUE(avisos.first().startsWith(u"Não foi possível gravar o boleto do título 100"_s))
        << avisos.first().toStdString();
    EXPECT_EQ(Shell(0), QStringList());
}

TEST_F(ImpressaoBoleto, MergedSlipsInListOrderAreShownOrPrintedAsTheUserChose)
{
    const QString pasta = temporaria.path() + u'/';
    QFile a(pasta + u"a.pdf"_s), b(pasta + u"b.pdf"_s);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    // The contents run against the alphabet: b.pdf holds the first text and a.pdf the second.
    // Merging by file name instead of by list position would reverse them and fail below.
    a.write(Pdf({u"SEGUNDO"_s}));
    b.write(Pdf({u"PRIMEIRO"_s}));
    a.close();
    b.close();
    // The empty entry stands for a title without a slip. It has to be skipped without stopping the
    // merge, so two one-page files still give two pages.
    const QStringList lista{b.fileName(), QString(), a.fileName()};

    EXPECT_TRUE(janela().ImprimeBoletosGerados(lista));
    // Taken once and used for the later merges as well, since the window writes each of them to
    // the same Merge.pdf.
    const QString mesclado = janela().ArquivoMesclado;
    EXPECT_EQ(mesclado, janela().PastaTemporaria() + u"Merge.pdf"_s);
    EXPECT_EQ(sys::PdfPageCount(mesclado), 2);
    const QString texto = TextoPdf(mesclado);
    EXPECT_LT(texto.indexOf(u"PRIMEIRO"_s), texto.indexOf(u"SEGUNDO"_s));
    // indexOf gives -1 for a missing text, which would also be less than the other position; this
    // line rules that out.
    EXPECT_GE(texto.indexOf(u"PRIMEIRO"_s), 0);
    // No employee row: the window's Imprimir (1) prints.
    EXPECT_EQ(Shell(1), QStringList{u"imprimir "_s + mesclado});

    janela().Imprimir = 0;
    EXPECT_TRUE(janela().ImprimeBoletosGerados(lista));
    // value(1) yields an empty string when the second line never came, so the test fails with a
    // message instead of reading past the list.
    EXPECT_EQ(Shell(2).value(1), u"abrir "_s + mesclado);

    // A "V" user always views, even when the window is set to print.
    Modo(u"V"_s);
    // The window is set to print again, so the viewing below can only come from the employee's
    // mode, which takes precedence.
    janela().Imprimir = 1;
    EXPECT_TRUE(janela().ImprimeBoletosGerados(lista));
    EXPECT_EQ(Shell(3).value(2), u"abrir "_s + mesclado);

    // Nothing to merge: nothing opened, and that is no failure.
    EXPECT_TRUE(janela().ImprimeBoletosGerados({QString(), u" "_s}));
    // The log still holds the three earlier lines, and the wait adds no fourth one.
    EXPECT_EQ(Shell(0).size(), 3);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
}

TEST_F(ImpressaoBoleto, AFailedMergeAnswersFalseAndIsLogged)
{
    const QString quebrado = temporaria.filePath(u"quebrado.pdf"_s);
    QFile f(quebrado);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é um PDF");
    f.close();

    // Two ways for a merge to fail: a file whose content is not a PDF, and a file that does not
    // exist. Both must end with the same answer and the same opening words in the log.
    for (const QStringList& lista :
         {QStringList{quebrado}, QStringList{temporaria.filePath(u"sumiu.pdf"_s)}}) {
        // Emptied for each list, so that exactly one warning per failed merge can be required.
        avisos.clear();
        EXPECT_FALSE(janela().ImprimeBoletosGerados(lista));
        ASSERT_EQ(avisos.size(), 1);
        EXPECT_TRUE(avisos.first().startsWith(u"Não foi possível mesclar os boletos: Arquivo PDF"_s))
            << avisos.first().toStdString();
    }
    EXPECT_EQ(Shell(0), QStringList());
}

TEST_F(ImpressaoBoleto, TwoWindowsAtOnceNeverShareAFile)
{
    Boleto(100, u"Boleto_NF1201-1.pdf"_s, Pdf({u"UM"_s}), 0);
    // Held by a pointer of its own; the global one stays with the fixture's window. The fixture
    // frees only that one, so this window is freed at the end of the test.
    QPointer<TF_eDocImpressaoBoleto> outra = ui::CreateForm<TF_eDocImpressaoBoleto>();

    const QString primeiro = janela().carregarBoleto(100);
    const QString segundo = outra->carregarBoleto(100);
    // The paths differ while the file names are equal, so it is the folder that keeps the windows
    // apart.
    EXPECT_NE(primeiro, segundo);
    EXPECT_EQ(QFileInfo(primeiro).fileName(), QFileInfo(segundo).fileName());
    EXPECT_TRUE(QFileInfo::exists(primeiro) && QFileInfo::exists(segundo));

    EXPECT_TRUE(janela().ImprimeBoletosGerados({primeiro}));
    // The same slip is passed twice so that this merge has two pages and the other window's has
    // one. If they shared Merge.pdf, both counts would be equal.
    EXPECT_TRUE(outra->ImprimeBoletosGerados({segundo, segundo}));
    EXPECT_NE(janela().ArquivoMesclado, outra->ArquivoMesclado);
    EXPECT_EQ(sys::PdfPageCount(janela().ArquivoMesclado), 1);
    EXPECT_EQ(sys::PdfPageCount(outra->ArquivoMesclado), 2);
    outra->Free();
}

// --- the slip e-mail ----------------------------------------------------------------------

class EmailBoleto : public ImpressaoBoleto
{
protected:
    // Runs after the base constructor, which made the customer and the titles. The chain is
    // parameters, text 5, process 1 and its sender. Recipients are missing on purpose: each test
    // adds those it needs with Email().
    EmailBoleto()
    {
        db.exec(
            u"INSERT INTO TARVO.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
            "VALUES (1, 'Financeiro', 'cobranca@valeverde.com.br')"_s);
        // The variables between the square brackets have no data in these tests and must come out
        // empty, so the message ends up with a bare "[]" there.
        db.exec(u"INSERT INTO TARVO.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
                u"VALUES "
                "(5, 1, 'Boleto da nota <TITULO_NUMERO_NOTA>', :M)"_s,
                {{u"M"_s, u"<CLIENTE_RAZAO_SOCIAL> (<CLIENTE_CNPJ>): vence em <TITULO_DATA_VENCIMENTO>. "
                          "<EMPRESA_RAZAO_SOCIAL> <EMPRESA_CNPJ> <EMPRESA_ENDERECO> <EMPRESA_CEP> "
                          "<EMPRESA_CIDADE>/<EMPRESA_UF>. [<CLIENTE_LISTA_ATRASADOS><CLIENTE_TOTAL_ATRASADOS>"
                          "<CLIENTE_LISTA_VENCER><CLIENTE_TOTAL_VENCER><CLIENTE_LISTA_ABERTOS>"
                          "<CLIENTE_TOTAL_ABERTOS><CLIENTE_LIMITE_CREDITO><CLIENTE_SALDO_LIMITE_CREDITO>] "
                          "Anexo: <LISTA_ANEXO>"_s}});
        db.exec(u"INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO, "
                u"ID_AUTO_TEXTO) "
                "VALUES (1, 1, 1, 5)"_s);
        db.exec(
            u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
            "CODIGO_CLIENTE, SITUACAO, ID_NOTA_FISCAL, VALOR_TOTAL) VALUES (500, 1, 1201, '1', 10, 'I', 900, 9600)"_s);
        db.exec(u"INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, NUMERO_DOCUMENTO, SERIE) "
                "VALUES (900, 'A', 1201, '1')"_s);
        // Both titles belong to the same outgoing invoice, so messages about title 101 also name
        // NFe 1201, series 1.
        for (int t : {100, 101})
            db.exec(u"INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                    "SEQUENCIAL_NOTA_SAIDA) VALUES (:T, 500)"_s,
                    {{u"T"_s, t}});
    }

    // Adds an address to entity 20, the one customer 10 points to. Type FI is the finance group
    // the slips go to; other types are not used as recipients.
    void Email(const QString& tipo, const QString& email)
    {
        db.exec(u"INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                "VALUES (TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 20, :T, :E)"_s,
                {{u"T"_s, tipo}, {u"E"_s, email}});
    }

    int Notificacoes() { return db.value(u"SELECT COUNT(*) FROM TARVO.NOTIFICACAO"_s).toInt(); }

    // The manager's log, one entry per line: text, colour name and whether it is bold.
    static QStringList LogManager()
    {
        // Needs the manager window to exist, since the entries are read from its rich text.
        QStringList linhas;
        for (QTextBlock b = F_eDoc->RichProgresso->document()->begin(); b.isValid(); b = b.next()) {
            // Empty blocks hold no entry and also no text fragment, so they are left out before
            // the format is read.
            if (b.text().isEmpty())
                continue;
            // Takes the format of the block's first piece of text; an entry with mixed formats
            // would show only that one.
            const QTextCharFormat f = b.begin().fragment().charFormat();
            linhas << b.text() + u" | "_s + f.foreground().color().name() +
                          (f.fontWeight() == QFont::Bold ? u" bold"_s : QString());
        }
        return linhas;
    }
};

TEST_F(EmailBoleto, NothingIsQueuedWhenNotAskedOrWhenTheCompanyDoesNotEmailSlips)
{
    // A valid recipient is in place, so the empty queue below cannot come from a missing address.
    Email(u"FI"_s, u"financeiro@bompreco.com.br"_s);
    // Not being asked is no failure: the answer is true, just as when the company has slip e-mails
    // switched off.
    EXPECT_TRUE(janela().GerarNotificacaoEnvioBoleto(100, false));
    EXPECT_EQ(Notificacoes(), 0);

    db.exec(u"UPDATE TARVO_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0"_s);
    EXPECT_TRUE(janela().GerarNotificacaoEnvioBoleto(100, true));
    EXPECT_EQ(Notificacoes(), 0);
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(EmailBoleto, TheSlipIsQueuedToTheFinanceAddressesWithItsVariablesAndAttachment)
{
    // The PE address is stored between the two FI ones and must be left out; the finance addresses
    // are joined by a semicolon, in the order they were stored.
    Email(u"FI"_s, u"financeiro@bompreco.com.br"_s);
    Email(u"PE"_s, u"dono@bompreco.com.br"_s);
    Email(u"FI"_s, u"contas@bompreco.com.br"_s);
    const QByteArray pdf = Pdf({u"BOLETO"_s});
    Boleto(100, u"Boleto_NF1201-1.pdf"_s, pdf, 0);

    EXPECT_TRUE(janela().GerarNotificacaoEnvioBoleto(100, true));
    const db::Result linha = db.exec(u"SELECT ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, REMETENTE, "
                                     u"DESTINATARIO, ASSUNTO, MENSAGEM, TABELA, CHAVE, "
                                     "CODIGO_EMPRESA FROM TARVO.NOTIFICACAO"_s);
    // Stops here when the count is wrong, because the next lines read row 0.
    ASSERT_EQ(linha.rowCount(), 1);
    // Holds the columns in the order of the SELECT, so the positions below follow that list: 1 is
    // the process, 3 the recipients, 5 the message.
    QVariantList n;
    for (int c = 0; c < linha.columnCount(); ++c)
        n << linha.at(0, c);
    EXPECT_EQ(n.at(1).toInt(), 1);
    EXPECT_EQ(n.at(2).toString(), u"cobranca@valeverde.com.br"_s);
    EXPECT_EQ(n.at(3).toString(), u"financeiro@bompreco.com.br;contas@bompreco.com.br"_s);
    // The variable gives the number of the invoice, 1201, and not that of the title, NF1201-1.
    EXPECT_EQ(n.at(4).toString(), u"Boleto da nota 1201"_s);
    // Tax numbers appear as they are stored: the customer's as bare digits, the company's with
    // punctuation. The address is the street alone, without the number "km 12".
    EXPECT_EQ(
        n.at(5).toString(),
        u"Supermercados Bom Preço Ltda (45112908000125): vence em 31/03/2026. Frigorífico Vale Verde Ltda "
        "12.345.678/0001-95 Rodovia BR-163 79000-000 Campo Grande/MS. [] Anexo: Boleto_NF1201-1.pdf"_s);
    EXPECT_EQ(n.at(6).toString(), u"TARVO_FIN.TITULO_RECEBER"_s);
    // Table and key together lead from the notification back to the title; the key is kept as
    // text.
    EXPECT_EQ(n.at(7).toString(), u"100"_s);
    EXPECT_EQ(n.at(8).toInt(), 1);
    const db::Result anexo =
        db.exec(u"SELECT NOME_ARQUIVO, ANEXO FROM TARVO.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO = :N"_s,
                {{u"N"_s, n.at(0)}});
    ASSERT_EQ(anexo.rowCount(), 1);
    EXPECT_EQ(anexo.at(0, 0).toString(), u"Boleto_NF1201-1.pdf"_s);
    EXPECT_EQ(anexo.at(0, 1).toByteArray(), pdf);

    // A file handed by the caller goes instead of the stored slip.
    const QString proprio = temporaria.filePath(u"Boleto_regerado.pdf"_s);
    QFile f(proprio);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // These few bytes are no complete PDF, and they are accepted all the same: the file is
    // attached without its content being parsed.
    f.write("%PDF-1.4 regerado");
    f.close();
    EXPECT_TRUE(janela().GerarNotificacaoEnvioBoleto(100, proprio, true));
    // The first notification with its stored slip is still there, so the highest id picks out the
    // one just queued.
    EXPECT_EQ(db.value(u"SELECT MAX(NOME_ARQUIVO) FROM TARVO.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO = "
                       "(SELECT MAX(ID_NOTIFICACAO) FROM TARVO.NOTIFICACAO)"_s)
                  .toString(),
              u"Boleto_regerado.pdf"_s);

    // Without a stored slip the e-mail goes without attachment and its variable stays.
    EXPECT_TRUE(janela().GerarNotificacaoEnvioBoleto(101, true));
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO.NOTIFICACAO_ANEXO A JOIN TARVO.NOTIFICACAO N ON "
                       "N.ID_NOTIFICACAO = A.ID_NOTIFICACAO WHERE N.CHAVE = '101'"_s)
                  .toInt(),
              0);
    EXPECT_TRUE(db.value(u"SELECT MENSAGEM FROM TARVO.NOTIFICACAO WHERE CHAVE = '101'"_s)
                    .toString()
                    .endsWith(u"Anexo: <LISTA_ANEXO>"_s));
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(u'\n').toStdString();
}

TEST_F(EmailBoleto, AQueueThatRefusesAnswersFalseAndLeavesNothing)
{
    Email(u"FI"_s, u"financeiro@bompreco.com.br"_s);
    Boleto(100, u"Boleto_NF1201-1.pdf"_s, Pdf({u"BOLETO"_s}), 0);
    // Without this table the attachment cannot be stored. The notification must then not remain
    // either, or an e-mail without its slip would be left in the queue.
    db.exec(u"DROP TABLE TARVO.NOTIFICACAO_ANEXO"_s);

    EXPECT_FALSE(janela().GerarNotificacaoEnvioBoleto(100, true));
    EXPECT_EQ(Notificacoes(), 0);
    // Two dialogs follow one another: the error itself first, then the notice that not all
    // notifications were completed.
    ASSERT_EQ(dialogs.Count(), 2);
    EXPECT_TRUE(dialogs.Texts().first().startsWith(u"Erro ao gerar Notificação. Erro: "_s));
    EXPECT_TRUE(dialogs.Texts().last().startsWith(
        u"Atenção! Nem todas as notificações foram geradas por completo."_s));
}

TEST_F(EmailBoleto, MissingAddressesAreLoggedInTheManagerOncePerWindow)
{
    // Sender and recipient are both missing now, because the only address added is not of the
    // finance group. That gives two log lines from a single call.
    db.exec(u"UPDATE TARVO.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = NULL"_s);
    Email(u"PE"_s, u"dono@bompreco.com.br"_s);
    ui::CreateForm(F_eDoc);

    EXPECT_FALSE(janela().GerarNotificacaoEnvioBoleto(100, true));
    const QStringList esperado{
        u"É necessário informar o email do remetente(Processo Notificação 1) para a NFe 1201 série 1 | #ff0000 bold"_s,
        u"É necessário informar o email do destinatário(Grupo Financeiro dos emails da Entidade) para a NFe "
        u"1201 "
        "série 1 | #ff0000 bold"_s};
    EXPECT_EQ(LogManager(), esperado);
    // Title 101 has the same gaps, but this window has already logged them, so the answer changes
    // to true and the log stays at two lines.
    EXPECT_TRUE(janela().GerarNotificacaoEnvioBoleto(101, true));
    EXPECT_EQ(LogManager(), esperado);
    EXPECT_EQ(Notificacoes(), 0);

    // A new generator window logs again; from the title windows it passes silently.
    janela().Free();
    ui::CreateForm(F_eDocImpressaoBoleto);
    db.exec(u"UPDATE TARVO.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = 'cobranca@valeverde.com.br'"_s);
    EXPECT_FALSE(janela().GerarNotificacaoEnvioBoleto(101, true));
    EXPECT_EQ(LogManager().size(), 3);
    EXPECT_TRUE(LogManager().last().startsWith(u"É necessário informar o email do destinatário"_s));
    // With the manager closed there is no log to write to, and the missing recipient answers true.
    // The window is renewed as well, so that this cannot be put down to its having logged already.
    F_eDoc->Free();
    janela().Free();
    ui::CreateForm(F_eDocImpressaoBoleto);
    EXPECT_TRUE(janela().GerarNotificacaoEnvioBoleto(101, true));
    EXPECT_EQ(Notificacoes(), 0);
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(EmailBoleto, ATitleWithoutNotificationDataIsReportedByEachCaller)
{
    const QString aviso = u"Esta empresa não está com parâmetros de Notificação configurados."_s;
    // Without a customer the title yields no notification data. There is no WHERE, so this applies
    // to both titles.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = NULL"_s);

    // Called on its own, with neither the manager nor a title window, the notice is a dialog and
    // the call still answers true.
    EXPECT_TRUE(janela().GerarNotificacaoEnvioBoleto(100, true));
    EXPECT_EQ(dialogs.Texts(), QStringList{u"ATENÇÃO! "_s + aviso});

    // Marks the call as coming from the title window, which gets the same text as an exception and
    // has to deal with it itself.
    janela().ImpressaoBoletoPelaTelaTituloReceber = true;
    try {
        janela().GerarNotificacaoEnvioBoleto(100, true);
        ADD_FAILURE() << "no error raised";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), u"ATENÇÃO! "_s + aviso);
    }

    // The flag above is still set, yet no exception comes: an open manager takes precedence and
    // receives the notice in its log, without the leading "ATENÇÃO!".
    ui::CreateForm(F_eDoc);
    EXPECT_TRUE(janela().GerarNotificacaoEnvioBoleto(100, true));
    EXPECT_EQ(LogManager(), QStringList{aviso + u" | #ff0000 bold"_s});
    // This is the dialog of the first call; neither the exception nor the log entry added another.
    EXPECT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(Notificacoes(), 0);
}

} // namespace
