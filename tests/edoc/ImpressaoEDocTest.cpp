// "Imprime" and "Preview" of the manager on the demo documents against the fake document server,
// with the desktop's print and open recorded: the refusals and their texts, the requests of each
// kind with the chosen printer, the PDF mode's merged file, the taxable-unit option, dead, slow and
// garbage peers, and the authorised-selection check.
#include "DemoNFe.h"
#include "DesktopDeTeste.h"
#include "FakeManagerEDoc.h"
#include "ModalDriver.h"
#include "PaginasEDoc.h"
#include "ScriptedDialogs.h"
#include "TextoImpresso.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextEdit>
#include <chrono>

namespace {

using namespace Qt::StringLiterals;
using Campos = QList<QPair<QString, QString>>;

// These must match the keys of the demo rows digit for digit, since the tests compare them with
// the ChaveNota the window sends. Each key carries its document number in digits 26 to 34:
// 000000401 in the first, 000001201 in the first CT-e.
const QString kChaveMDFe401 = u"51261212345678000276580010000004011000156018"_s; // authorised
const QString kChaveMDFe404 = u"51261212345678000276580010000004041000156044"_s; // closed
const QString kChaveCTe1201 = u"51240312345678000276570010000012011000012013"_s;
const QString kChaveCTe1202 = u"51240312345678000276570010000012021000012029"_s;
const QString kImpressoPadrao = u"Documentos impressos na impressora padrão!"_s;
// Starts with a space because it is joined straight after the list of numbers: "Os Documentos 402,
// 403" plus this text makes the whole message. kOutros opens with a carriage return for the same
// reason, and is added only when some documents of the selection did go out.
const QString kRecusa = u" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!"_s;
const QString kOutros = u"\rOS outros Documentos Selecionados foram impressos!"_s;

// A file that can't be opened reads as empty bytes, just like an empty one, so a wrong path shows
// up in the checks on the content and not here.
QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file named on the recorder's last line for the verb ("imprimir", "abrir").
QString ultimoArquivo(const QString& pedidos, const QString& verbo)
{
    // The loop doesn't stop at the first match, so the latest line with the verb wins; with no
    // such line the result is empty. Taking everything after the verb and its space keeps a path
    // with spaces whole.
    QString arquivo;
    for (const QString& linha : pedidos.split(u'\n'))
        if (linha.startsWith(verbo + u' '))
            arquivo = linha.mid(verbo.size() + 1).trimmed();
    return arquivo;
}

// Shared by all the tests: a window wired to a fake server, with the dialogs and the desktop
// recorded. A test usually checks rows on a page, calls limpa(), clicks a button, then compares
// the dialogs, the requests in novos() and the log.
class ImpressaoEDoc : public ::testing::Test
{
protected:
    // The body runs once every member is built, the window included, so the settings written here
    // reach the manager only through the explicit setarParametrosEDoc call.
    ImpressaoEDoc() : db(demoNFe())
    {
        // The printer names form one list split by semicolons, and their order gives the indexes
        // that impressora() takes: 0 "Padrão eDoc", 1 "Expedição 1", 2 "Fiscal".
        db->exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P, "
                 "IMPRESSORAS_EDOC = 'Padrão eDoc;Expedição 1;Fiscal'"_s,
                 {{u"P"_s, servidor.port()}});
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
        // This is the server's view of the documents and is separate from SITUACAO in the
        // database. 404 is closed locally yet AUTORIZADA here, and tests that change SITUACAO
        // leave this state alone.
        for (const QString& chave : {kChaveMDFe401, kChaveMDFe404, kChaveCTe1201, kChaveCTe1202})
            servidor.defineDocumento(chave, {{u"situacao"_s, u"AUTORIZADA"_s}});
        for (int nota : {7004, 7021, 7022})
            servidor.defineDocumento(chave(nota), {{u"situacao"_s, u"AUTORIZADA"_s}});
    }

    // Read from the database at each call, so it follows a key that a test changes. A note with no
    // row or no key gives an empty string.
    QString chave(int nota) const
    {
        return db
            ->value(u"SELECT CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"_s,
                    {{u"N"_s, nota}})
            .toString();
    }

    // The ids are the rows to check; an empty list leaves the page with nothing selected. Messages
    // show document numbers, not ids: 15601 to 15604 are manifests 401 to 404.
    void paginaMDFe(std::initializer_list<int> ids)
    {
        MarcaPagina(janela, janela.TabSheetMDFe, janela.Q_MDFe, 16, "ID_MDFE", ids,
                    {15601, 15602, 15603, 15604});
    }
    void paginaCTe(std::initializer_list<int> ids)
    {
        MarcaPagina(janela, janela.TabSheetCTe, janela.Q_Cte, 15, "ID_CTE", ids, {15501, 15502});
    }
    // Shipping list 7301: notes 7021 and 7022, both checked.
    void paginaRomaneio()
    {
        // Key 14 is emptied before 7301 goes in, so no list id left there earlier can join the
        // page. The query is then closed and opened again to run with the new id.
        LimpaClausulaIn(14);
        InsereClausulaIn(14, 7301);
        MostraPagina(janela, janela.TabSheetRomaneio);
        janela.Q_Romaneio->Close();
        janela.Q_Romaneio->Open();
        janela.btnSelecionarTodos->Click();
    }

    // The company's server on that port.
    void porta(quint16 numero)
    {
        // The row has to change before setarParametrosEDoc runs, as that call is what makes the
        // manager take up the new port.
        db->exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"_s, {{u"P"_s, numero}});
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
    }

    // The e-doc printer box checked on the item (0 is the server's default).
    void impressora(int item)
    {
        janela.CheckUtilizaImpressaoEdoc->SetChecked(true);
        janela.ComboBoxImpressoras->SetItemIndex(item);
    }

    // What a run asked of the server and said, from a clean start.
    void limpa()
    {
        dialogs.Clear();
        // The server's record isn't emptied; its present size is kept as a mark, and novos() looks
        // only past it. The progress log is left as it is.
        pedidosAntes = servidor.pedidos().size();
    }
    // Gives copies of the requests made since limpa() whose path equals the one asked for, in the
    // order they arrived. A request on another path, such as nfe/modo, has to be asked for by its
    // own name.
    std::vector<FakeManagerEDoc::Pedido> novos(const QString& caminho) const
    {
        std::vector<FakeManagerEDoc::Pedido> achados;
        const auto todos = servidor.pedidos();
        for (size_t i = pedidosAntes; i < todos.size(); ++i)
            if (todos[i].caminho == caminho)
                achados.push_back(todos[i]);
        return achados;
    }
    QString log() const { return janela.RichProgresso->toPlainText(); }
    // Looks only at the top level of the temporary folder. Since that folder belongs to this
    // test's desktop, an empty list means that the run wrote no such file.
    QStringList mesclados(const QString& prefixo) const
    {
        return QDir(QDir::tempPath()).entryList({prefixo + u"*.pdf"_s}, QDir::Files);
    }

    DesktopDeTeste desktop; // first: the temporary folder is its own
    std::unique_ptr<TestDb> db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
    // Declared after the server, the dialogs and the recorder, so it is built after them and
    // destroyed before them: they are still there for whatever it does while closing.
    TF_eDoc janela;
    // Zero until limpa() is called, so novos() would then count every request since the fixture
    // was built.
    size_t pedidosAntes = 0;
};

} // namespace

TEST_F(ImpressaoEDoc, MDFeRefusedOnesAreListedAndTheOthersPrintOnTheChosenPrinter)
{
    // 402 in typing and 403 in processing, both in the normal form: nothing is asked of the server.
    paginaMDFe({15602, 15603});
    // Called after the page is ready, so that whatever preparing it asked or said is not counted
    // as part of the click.
    limpa();
    janela.btnImprime->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Os Documentos 402, 403"_s + kRecusa});
    EXPECT_TRUE(novos(u"mdfe/imprime"_s).empty());
    // The button must come back on the path where nothing is printed as well.
    EXPECT_TRUE(janela.btnImprime->Enabled());

    // Mixed: the refusal and the others said printed, on the printer chosen.
    impressora(1);
    paginaMDFe({15601, 15602});
    limpa();
    janela.btnImprime->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Os Documentos 402"_s + kRecusa + kOutros});
    auto pedidos = novos(u"mdfe/imprime"_s);
    ASSERT_EQ(pedidos.size(), 1u);
    // The comparison covers names, values, order and letter case. That matters here because the
    // kinds differ in small ways: a manifest sends Url 0 and "Impressora", a CT-e Url 2 and
    // "impressora".
    EXPECT_EQ(pedidos[0].campos, (Campos{{u"ChaveNota"_s, kChaveMDFe401},
                                         {u"Impressora"_s, u"Expedição 1"_s},
                                         {u"ModoImpressao"_s, u"Impressora"_s},
                                         {u"quantidade"_s, u"1"_s},
                                         {u"Url"_s, u"0"_s}}));
    // The total counts the checked documents, refused ones included: 401 is one of two although
    // only one request leaves.
    EXPECT_TRUE(log().contains(u"Imprimindo o documento 401 (1/2) ..."_s)) << log().toStdString();

    // A closed manifest prints too; the first item is the server's default printer.
    impressora(0);
    paginaMDFe({15601, 15604});
    limpa();
    janela.btnImprime->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{kImpressoPadrao});
    pedidos = novos(u"mdfe/imprime"_s);
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[1].valor(u"ChaveNota"_s), kChaveMDFe404);
    // The field must be sent even when its value is empty; comparing the value alone might not
    // tell an empty field from a missing one.
    EXPECT_TRUE(pedidos[1].tem(u"Impressora"_s));
    EXPECT_EQ(pedidos[1].valor(u"Impressora"_s), QString());

    // Nothing checked.
    paginaMDFe({});
    limpa();
    janela.btnImprime->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Nenhum Documento Selecionado para ser Impresso!"_s});
}

TEST_F(ImpressaoEDoc, CTeInTypingPrintsOnlyInContingencyAndAlwaysOnTheDefaultPrinter)
{
    // "Fiscal" is chosen on purpose: the requests below must still carry an empty Impressora,
    // which shows that the choice has no effect on a CT-e.
    impressora(2);
    const struct
    {
        const char* situacao;
        int forma;
        // A CT-e in typing (D) is refused with form 1 and printed with form 5, so the form decides
        // there. A and C print with form 1, while P with form 1 is refused.
        bool impresso;
    } casos[] = {{"D", 1, false}, {"D", 5, true}, {"A", 1, true}, {"C", 1, true}, {"P", 1, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + " " + std::to_string(c.forma));
        // The row changes before the page is filled, so that the click works on the new situation
        // and form.
        db->exec(u"UPDATE TARVO_FIS.CTE SET SITUACAO = :S, FORMA_EMISSAO = :F WHERE ID_CTE = 15501"_s,
                 {{u"S"_s, QLatin1String(c.situacao)}, {u"F"_s, c.forma}});
        paginaCTe({15501});
        limpa();
        janela.btnImprime->Click();
        const auto pedidos = novos(u"cte/imprime"_s);
        if (!c.impresso) {
            EXPECT_EQ(dialogs.Texts(), QStringList{u"Os Documentos 1201"_s + kRecusa});
            EXPECT_TRUE(pedidos.empty());
            continue;
        }
        EXPECT_EQ(dialogs.Texts(), QStringList{kImpressoPadrao});
        // Stops the test before pedidos[0] is read from an empty list.
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].campos, (Campos{{u"ChaveNota"_s, kChaveCTe1201},
                                             {u"Url"_s, u"2"_s},
                                             {u"Impressora"_s, QString()},
                                             {u"ModoImpressao"_s, u"impressora"_s},
                                             {u"quantidade"_s, u"1"_s}}));
    }
}

TEST_F(ImpressaoEDoc, TheCTePreviewFetchesAuthorisedAndFSDAOnesAndLeavesTheOthersToTheLocalReports)
{
    // Gives 1202 a category marked as manual, which sends it to the "Conhecimento de Transporte"
    // report. With form 1 in typing it is not fetched from the server, whereas 1201 in typing with
    // form 5 is.
    db->exec(
        u"INSERT INTO TARVO_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) VALUES (9901, 'CT manual', 1)"_s);
    db->exec(
        u"UPDATE TARVO_FIS.CTE SET SITUACAO = 'D', FORMA_EMISSAO = 1, ID_CATEGORIA_CTE = 9901 WHERE ID_CTE = 15502"_s);
    db->exec(u"UPDATE TARVO_FIS.CTE SET SITUACAO = 'D', FORMA_EMISSAO = 5 WHERE ID_CTE = 15501"_s);
    QStringList locais; // the local reports shown
    // The hook records each local report's title in order, so the list shows both which report was
    // picked and how many times.
    janela.SaidaConferencia = [&](print::Report& r, bool) { locais << r.Title; };
    paginaCTe({15501, 15502});
    limpa();
    janela.btnPreview->Click();
    EXPECT_EQ(locais, QStringList{u"Conhecimento de Transporte"_s});
    const auto pedidos = novos(u"cte/imprime"_s);
    ASSERT_EQ(pedidos.size(), 1u);
    // A preview asks for the address of the PDF and names no printer or quantity. The field is
    // "url" here but "Url" for a manifest.
    EXPECT_EQ(pedidos[0].campos, (Campos{{u"ChaveNota"_s, kChaveCTe1201}, {u"url"_s, u"1"_s}}));
    const QString aberto = ultimoArquivo(desktop.Espera(u"abrir"_s), u"abrir"_s);
    EXPECT_TRUE(QFileInfo(aberto).fileName().startsWith(u"Dactes"_s)) << aberto.toStdString();
    EXPECT_TRUE(TextoDoPdf(conteudo(aberto)).contains(u"DACTE "_s + kChaveCTe1201));
    // Hides the fixture's chave(int) within this test: the argument is a list key in CLAUSULA_IN,
    // not a note. MAX gives null when the key holds no rows, which is how the checks below see an
    // unused list.
    const auto chave = [&](int k) {
        return db->value(u"SELECT MAX(NUMERO) FROM TARVO.CLAUSULA_IN WHERE CHAVE = :K"_s, {{u"K"_s, k}});
    };
    EXPECT_TRUE(chave(5).isNull());
    EXPECT_EQ(chave(25).toInt(), 15502);

    // The one left to the local DACTE when it is not manual.
    db->exec(u"UPDATE TARVO_FIS.CTE SET ID_CATEGORIA_CTE = NULL WHERE ID_CTE = 15502"_s);
    paginaCTe({15502});
    janela.btnPreview->Click();
    EXPECT_EQ(chave(5).toInt(), 15502);
    // The id 15502 that the first preview left under key 25 has to be gone, so only the list of
    // the report in use is filled.
    EXPECT_TRUE(chave(25).isNull());
    // The titles add up over both previews: the first is the manual report from before, the second
    // the local one for a CT-e that isn't manual.
    EXPECT_EQ(locais, (QStringList{u"Conhecimento de Transporte"_s, u"Conferência de CT-e"_s}));
}

TEST_F(ImpressaoEDoc, ThePDFModeMergesTheNotesPDFsIntoOneFileAndPrintsIt)
{
    // Switches the company from sending each note to a server printer to fetching the PDFs. The
    // clicks below then ask with url 1 and mode "PDF", and the printing is done by the desktop.
    db->exec(u"UPDATE TARVO_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = 1 WHERE CODIGO_EMPRESA = 2"_s);
    paginaRomaneio();
    limpa();
    janela.btnImprime->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{kImpressoPadrao});
    const auto pedidos = novos(u"nfe/imprime"_s);
    ASSERT_EQ(pedidos.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(pedidos[i].campos, (Campos{{u"ChaveNota"_s, chave(i ? 7022 : 7021)},
                                             {u"url"_s, u"1"_s},
                                             {u"ModoImpressao"_s, u"PDF"_s}}));
    const QString impresso = ultimoArquivo(desktop.Espera(u"imprimir"_s), u"imprimir"_s);
    EXPECT_TRUE(QFileInfo(impresso).fileName().startsWith(u"Danfe"_s)) << impresso.toStdString();
    // A form feed parts the pages in the extracted text; empty parts are dropped so that a
    // trailing one doesn't count as a page.
    const QStringList paginas = TextoDoPdf(conteudo(impresso)).split(u'\f', Qt::SkipEmptyParts);
    // Only guards the two indexes below. The exact count comes last, so a wrong page text is
    // reported before a surplus page.
    ASSERT_GE(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(u"DANFE "_s + chave(7021))) << paginas[0].toStdString();
    EXPECT_TRUE(paginas[1].contains(u"DANFE "_s + chave(7022))) << paginas[1].toStdString();
    EXPECT_EQ(paginas.size(), 2) << "one page per note";

    // A note whose download is not a PDF is a red line; the other one still prints alone.
    servidor.definePdf(chave(7022), "<html>erro</html>");
    limpa();
    janela.btnImprime->Click();
    EXPECT_TRUE(log().contains(u"não devolveu o arquivo esperado"_s)) << log().toStdString();
    EXPECT_TRUE(log().contains(janela.Manager->ServerURL));
    EXPECT_FALSE(dialogs.Texts().contains(kImpressoPadrao)) << "a failed note is not said printed";
    // The newest merge, sent to the printer as well.
    const QString sozinho =
        QDir(QDir::tempPath())
            .absoluteFilePath(
                QDir(QDir::tempPath()).entryList({u"Danfe*.pdf"_s}, QDir::Files, QDir::Time).value(0));
    // Waits for this very path, since the record already holds the "imprimir" line of the first
    // merge and waiting for the verb alone could be met by that one.
    EXPECT_TRUE(desktop.Espera(u"imprimir "_s + sozinho).contains(u"imprimir "_s + sozinho));
    // One page means that 7021 was merged alone, with nothing standing in for the failed note.
    EXPECT_EQ(TextoDoPdf(conteudo(sozinho)).split(u'\f', Qt::SkipEmptyParts).size(), 1);
}

TEST_F(ImpressaoEDoc, TheTaxableUnitOptionAndThePrinterGoWithEachNFeRun)
{
    // The option is 1 when the two units differ, as with CX and KG, or when the installation is
    // the one in the last row, even with equal units. Two missing units count as equal.
    const struct
    {
        const char* caso;
        const char* unidade;
        const char* tributavel;
        const char* instalacao;
        const char* valor;
    } casos[] = {
        {"same units", "KG", "KG", "FRIGORIFICO", "0"},
        {"no units", nullptr, nullptr, "FRIGORIFICO", "0"},
        {"differing units", "CX", "KG", "FRIGORIFICO", "1"},
        {"the installation that always prints it", "KG", "KG", "Morvika", "1"},
    };
    // The first case runs with the default printer and the later ones with item 2, so both an
    // empty and a named Impressora are checked.
    int item = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db->exec(
            u"UPDATE TARVO_NFE.ITEM_NOTA SET UNIDADE_MEDIDA = :U, UNIDADE_TRIBUTAVEL = :T WHERE ID_NOTA_FISCAL = 7004"_s,
            {{u"U"_s, c.unidade ? QVariant(QLatin1String(c.unidade)) : QVariant()},
             {u"T"_s, c.tributavel ? QVariant(QLatin1String(c.tributavel)) : QVariant()}});
        // The table is emptied first so that the name put in next is the only installation
        // parameter and nothing from the previous case lingers.
        db->exec(u"DELETE FROM TARVO.PARAMETERS"_s);
        db->exec(u"INSERT INTO TARVO.PARAMETERS (NAME, VALUE) VALUES (:N, '1')"_s,
                 {{u"N"_s, QLatin1String(c.instalacao)}});
        impressora(item);
        PaginaNFe(janela, 7004);
        limpa();
        janela.btnImprime->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{kImpressoPadrao});
        const auto modo = novos(u"nfe/modo"_s);
        // One option request is expected for the run. The two paths are read apart, so their order
        // relative to each other isn't checked.
        ASSERT_EQ(modo.size(), 1u);
        EXPECT_EQ(modo[0].campos, (Campos{{u"ImprimirUnidadeTributada"_s, QLatin1String(c.valor)}}));
        const auto imprime = novos(u"nfe/imprime"_s);
        ASSERT_EQ(imprime.size(), 1u);
        EXPECT_EQ(imprime[0].campos, (Campos{{u"ChaveNota"_s, chave(7004)},
                                             {u"Impressora"_s, item ? u"Fiscal"_s : QString()},
                                             {u"ModoImpressao"_s, u"Impressora"_s},
                                             {u"quantidade"_s, u"1"_s},
                                             {u"Url"_s, u"0"_s}}));
        item = 2;
    }
}

TEST_F(ImpressaoEDoc, AFailedPrintIsARedLineNamingTheServerAndNeverSaidPrinted)
{
    // Each case spoils the connection or the answer in a different way, but all must end alike:
    // the server's address in the log, no dialog and the button enabled again.
    const struct
    {
        const char* caso;
        std::function<void()> prepara;
    } casos[] = {
        {"closed port", [&] { porta(FakeHttpServer::closedPort()); }},
        // The taxable-unit option is answered; the print itself is not, in time.
        {"past the time-out",
         [&] {
             // The limit of 300 ms lies well below the 1500 ms delay, so the request gives up long
             // before the answer comes.
             janela.Manager->IdHTTP1.setTimeout(std::chrono::milliseconds(300));
             servidor.falhaEm(u"nfe/imprime"_s, FakeHttpServer::Reply{.body = "OK", .delayMs = 1500});
         }},
        {"not HTTP",
         [&] { servidor.falhaEm(u"nfe/imprime"_s, FakeHttpServer::Reply{.raw = "\x01\x02lixo\r\n\r\n"}); }},
        // Last: the fake keeps answering that path with it.
        {"the server's exception",
         [&] { servidor.excecao(u"nfe/imprime"_s, u"EspdManNFeException"_s, u"Impressora offline"_s); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Undoes the closed port and the short limit of earlier cases. It has to come before
        // prepara(), or it would wipe out the fault that the case sets up.
        porta(servidor.port());
        janela.Manager->IdHTTP1.setTimeout(std::chrono::seconds(30));
        c.prepara();
        paginaRomaneio();
        limpa();
        janela.btnImprime->Click();
        EXPECT_TRUE(log().contains(janela.Manager->ServerURL)) << log().toStdString();
        EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
        EXPECT_TRUE(janela.btnImprime->Enabled());
    }
    // Looks at the log as the last case left it: list 7301 has two notes, 7021 and 7022, and the
    // first failure must not keep the second from being tried.
    EXPECT_EQ(log().count(u"Impressora offline"_s), 2) << "each note's own line: " << log().toStdString();
}

TEST_F(ImpressaoEDoc, TheMDFePreviewWarnsOfTheRefusedAndOpensTheOthers)
{
    // 401 is authorised and 404 closed, so both are fetched; 402 is in typing and only appears in
    // the warning.
    paginaMDFe({15601, 15602, 15604});
    limpa();
    janela.btnPreview->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Os Documentos 402"_s + kRecusa + kOutros});
    const auto pedidos = novos(u"mdfe/imprime"_s);
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].campos, (Campos{{u"ChaveNota"_s, kChaveMDFe401}, {u"Url"_s, u"1"_s}}));
    const QString aberto = ultimoArquivo(desktop.Espera(u"abrir"_s), u"abrir"_s);
    EXPECT_TRUE(QFileInfo(aberto).fileName().startsWith(u"MDFe"_s)) << aberto.toStdString();
    // Both manifests are looked for in the one opened file, so the preview has to merge them and
    // not open just the last.
    const QString texto = TextoDoPdf(conteudo(aberto));
    EXPECT_TRUE(texto.contains(u"DAMDFE "_s + kChaveMDFe401));
    EXPECT_TRUE(texto.contains(u"DAMDFE "_s + kChaveMDFe404));
    EXPECT_TRUE(janela.btnPreview->Enabled());
}

TEST_F(ImpressaoEDoc, APreviewWhoseReplyIsNotAPDFOpensNothing)
{
    // The request itself succeeds and only the body is wrong, so the window has to judge the
    // content, not just whether an answer came.
    servidor.definePdf(chave(7004), "<html>Serviço indisponível</html>");
    PaginaNFe(janela, 7004);
    limpa();
    janela.btnPreview->Click();
    EXPECT_TRUE(log().contains(u"Documento 4: "_s)) << log().toStdString();
    EXPECT_TRUE(log().contains(u"não devolveu o arquivo esperado"_s));
    // Spelled as the window writes it in its success line; with any other spelling this check
    // would pass whatever the log said.
    EXPECT_FALSE(log().contains(u"Donwload"_s));
    EXPECT_TRUE(mesclados(u"Danfe"_s).isEmpty());
    EXPECT_TRUE(QDir(janela.pastaTemporariaEDoc()).entryList(QDir::Files).isEmpty()) << "nothing kept of it";

    // An address off the server is not followed either.
    servidor.defineResposta(u"nfe/imprime"_s, u"http://localhost:%1/pdf/nfe/x.pdf"_s.arg(servidor.port()));
    janela.btnPreview->Click();
    EXPECT_TRUE(log().contains(u"fora do servidor"_s));
    EXPECT_TRUE(mesclados(u"Danfe"_s).isEmpty());
    // Goes through every request since the fixture was built, not just those after limpa(), to
    // show that the refused address was never fetched.
    for (const auto& p : servidor.pedidos())
        EXPECT_FALSE(p.alvo.contains("x.pdf"));
}

TEST_F(ImpressaoEDoc, OnlyAuthorisedNotesOrNotesInContingencyMayBePrinted)
{
    // A passes with form 1, D with form 5 and P with form 2. C is refused even with form 5, so a
    // contingency form doesn't rescue a cancelled note.
    const struct
    {
        const char* situacao;
        int forma;
        bool passa;
    } casos[] = {{"A", 1, true},  {"D", 5, true},  {"P", 2, true}, {"D", 1, false},
                 {"P", 1, false}, {"C", 1, false}, {"C", 5, false}};
    // The number in the text is the note's own, 4, not its id 7004. The closing space is part of
    // the compared message.
    const QString recusa =
        u"Não é permitido a impressão dos Documentos da(s) nota(s) 4 pois somente é permitido a "
        "impressão de Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! "_s;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + " " + std::to_string(c.forma));
        db->exec(
            u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = :S, FORMA_EMISSAO = :F WHERE ID_NOTA_FISCAL = 7004"_s,
            {{u"S"_s, QLatin1String(c.situacao)}, {u"F"_s, c.forma}});
        PaginaNFe(janela, 7004);
        dialogs.Clear();
        db::Query* selecao = janela.selecionarNFe();
        bool abortou = false;
        // A refusal arrives as platform::Abort after the message is shown. Only that type is
        // caught, so any other exception fails the test instead of passing for a refusal.
        try {
            janela.verificaSelecaoAutorizada(*selecao);
        } catch (const platform::Abort&) {
            abortou = true;
        }
        EXPECT_EQ(abortou, !c.passa);
        EXPECT_EQ(dialogs.Texts(), c.passa ? QStringList{} : QStringList{recusa});
    }
    // Closing the query leaves nothing selected. That case has its own message and must abort too.
    janela.Q_NFe->Close();
    db::Query* vazia = janela.selecionarNFe();
    EXPECT_THROW(janela.verificaSelecaoAutorizada(*vazia), platform::Abort);
    EXPECT_EQ(dialogs.LastText(), u"Atenção! Selecione uma nota para prosseguir! "_s);
}

TEST_F(ImpressaoEDoc, TheDemoNotesDANFEComesFromTheServerAndOpensOnTheDesktop)
{
    // Worked out from today, so the expiry stays in the future whenever the test runs.
    servidor.defineVencimentoCertificado(QDate::currentDate().addDays(200).toString(u"dd/MM/yyyy"_s) +
                                         u" 23:59:59"_s);
    // The checks inside the handler count only if the window really opens; without this flag a
    // handler that never ran would let the test pass.
    bool viu = false;
    // Registered before gerenciarNFe, which shows the window modally. The handler works while that
    // call is in progress, and its Close() lets the call return.
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        viu = true;
        e.btnPreview->Click();
        // The whole log is compared, so any further line, such as a warning, breaks this as surely
        // as a missing one.
        EXPECT_EQ(e.RichProgresso->toPlainText(),
                  u"Buscando documentos eletrônicos...\nRealizando download da NF-e 4 ...\n"
                  "Donwload realizado com sucesso, abrindo arquivo ..."_s);
        const QString aberto = ultimoArquivo(desktop.Espera(u"abrir"_s), u"abrir"_s);
        EXPECT_TRUE(QFileInfo(aberto).fileName().startsWith(u"Danfe"_s)) << aberto.toStdString();
        EXPECT_TRUE(TextoDoPdf(conteudo(aberto)).contains(u"DANFE "_s + chave(7004)));
        EXPECT_TRUE(ui::SaveScreenshot(e, u"ImpressaoEDocPreview.png"_s));
        e.Close();
    });
    janela.gerenciarNFe(7004);
    EXPECT_TRUE(viu);
}

TEST_F(ImpressaoEDoc, TheNFSeGoesByTheCompanysCityAndTheRPSInBothModes)
{
    const QString chaveNFSe = u"51261200000000000000560000000000021000189014"_s;
    db->exec(
        u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A', CHAVE_ACESSO = :K WHERE ID_NOTA_FISCAL = 18901"_s,
        {{u"K"_s, chaveNFSe}});
    servidor.defineDocumento(chaveNFSe, {{u"situacao"_s, u"AUTORIZADA"_s}});
    // Replaces company 2, set by the fixture, with company 3. The city is then read from the same
    // parameters that the manager uses, so the test doesn't fix a name of its own.
    ASSERT_TRUE(janela.Manager->setarParametrosEDoc(3, QVariant()));
    const QString cidade = janela.Manager->Q_Parametros->FieldByName(u"CIDADE"_s)->AsString();
    ASSERT_FALSE(cidade.isEmpty());
    const auto pagina = [&] { PaginaNFSe(janela, 18901); };
    // The fields that printing and preview have in common. They come first in both requests, and
    // each check adds its own fields at the end, so the order is tested too.
    const Campos rps{{u"NomeCidade"_s, cidade},
                     {u"NumRPS"_s, u"2"_s},
                     {u"SerieRPS"_s, u"A"_s},
                     {u"ChaveNota"_s, chaveNFSe}};

    impressora(1);
    pagina();
    limpa();
    janela.btnImprime->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{kImpressoPadrao});
    auto pedidos = novos(u"nfse/imprime"_s);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].campos, (rps + Campos{{u"Impressora"_s, u"Expedição 1"_s},
                                               {u"ModoImpressao"_s, u"Impressora"_s},
                                               {u"quantidade"_s, u"1"_s},
                                               {u"Url"_s, u"0"_s}}));

    // The preview fetches it by its number into the window's folder and opens the merge.
    pagina();
    limpa();
    janela.btnPreview->Click();
    pedidos = novos(u"nfse/imprime"_s);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].campos, (rps + Campos{{u"url"_s, u"1"_s}}));
    // The file is named after the RPS number, the same 2 sent as NumRPS, and not after the access
    // key or the id 18901.
    EXPECT_TRUE(QFile::exists(janela.pastaTemporariaEDoc() + u"2.pdf"_s));
    const QString aberto = ultimoArquivo(desktop.Espera(u"abrir"_s), u"abrir"_s);
    EXPECT_TRUE(TextoDoPdf(conteudo(aberto)).contains(u"NFSE "_s + chaveNFSe));
    // The download line that the NF-e preview writes must not appear for a service note.
    EXPECT_FALSE(log().contains(u"Realizando download"_s));
}
