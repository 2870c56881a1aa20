// The NFS-e page of the manager on the demo's service invoices with a fake document server: the
// entry point, the list and its selection, the RPS text in the standard layout and in Birigui's
// (compared with golden files line by line), and the user's printer line.
#include "FakeManagerEDoc.h"
#include "Golden.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

using namespace Qt::StringLiterals;

// Compared as the complete list of dialogs shown for an empty key, so another wording or a second
// dialog fails that test.
const QString kSemDocumentos = u"Nenhum documento eletrônico (Próprio) a ser gerenciado"_s;
// Only the beginning of the failure message. It ends in a carriage return, which startsWith
// compares too, and the test wants more text after it: the cause of the failure.
const QString kNaoLocalizado =
    u"Não foi possível localizar o certificado digital. Favor verifique o cadastro no Manager eDoc!\r"_s;

// The demo's service invoices: two of the service company (3), one of the Birigui branch (189).
constexpr int kParcelada = 18901;
// Higher than kParcelada, so a list written as {kParcelada, kSemTitulos} is already in the
// ascending order in which chave() reads a key back.
constexpr int kSemTitulos = 18902;
constexpr int kBirigui = 18903;

// The members are built in declaration order and before the constructor's body: the database comes
// before the fake server and the window, and is destroyed after them. The window therefore already
// exists when the demo's rows are loaded, so what it shows of them has to come from queries opened
// later.
class NFSe : public ::testing::Test
{
protected:
    NFSe()
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        // porta() updates and inserts nothing, so the parameter rows have to be in the database
        // before this call.
        porta(servidor.port());
        // Counted from today, so the certificate is 200 days from its expiry whenever the tests
        // run; a fixed date would one day lie in the past.
        servidor.defineVencimentoCertificado(QDate::currentDate().addDays(200).toString(u"dd/MM/yyyy"_s) +
                                             u" 23:59:59"_s);
    }

    void porta(int p)
    {
        // Without a WHERE clause the update reaches all rows, so the notes of company 3 and of
        // company 189 go to the same fake server.
        db.exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P"_s, {{u"P"_s, p}});
    }

    // The RPS of a note as the window builds it for its company.
    QStringList rps(int id)
    {
        // The parameters are set again on every call, from the note's own company and before the
        // text is generated. A test can thus change a parameter row, as the homologation case
        // does, and see it in the next text of the same window.
        const QVariant empresa = db.value(
            u"SELECT CODIGO_EMPRESA FROM TARVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :N"_s, {{u"N"_s, id}});
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(empresa, QVariant()));
        edoc::TNFe nota;
        nota.id_nota = id;
        janela.gerarNFSe(nota);
        // The tag query must be closed again after a text: several tests change the data and build
        // another one with the same window, and a query left open could still hold the earlier
        // rows.
        EXPECT_FALSE(janela.Q_TagsNFSe->Active());
        // The text is also stored with the note, as the same lines joined by CR LF. Every call
        // checks this, so each test on a golden covers the stored copy as well.
        EXPECT_EQ(db.value(u"SELECT ARQUIVO_TX2 FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"_s,
                           {{u"N"_s, id}})
                      .toString(),
                  nota.NFe.join(u"\r\n"_s));
        return nota.NFe;
    }

    // A golden text with the note's dates of the database's own clock put in.
    QStringList golden(const char* nome, int id)
    {
        QString texto = GOLDEN(nome);
        texto.replace(u"${EMISSAO}"_s,
                      db.value(u"SELECT TO_CHAR(DATA_EMISSAO, 'dd/mm/yyyy') FROM TARVO_MAT.NOTA_SAIDA "
                               "WHERE ID_NOTA_FISCAL = :N"_s,
                               {{u"N"_s, id}})
                          .toString());
        // The titles are numbered by due date from 1, so the earliest date replaces ${VENCIMENTO1}
        // and the next ${VENCIMENTO2}. The closing brace belongs to the placeholder, which keeps
        // number 1 from matching inside number 10. For a note without titles the loop does not
        // run.
        db::Query vencimentos;
        vencimentos.SQL =
            u"SELECT TO_CHAR(T.DATA_VENCIMENTO, 'dd/mm/yyyy') FROM TARVO_FIN.TITULO_RECEBER T "
            "JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA "
            "WHERE NS.ID_NOTA_FISCAL = :N ORDER BY T.DATA_VENCIMENTO"_s;
        vencimentos.ParamByName(u"N"_s)->AsInteger = id;
        vencimentos.Open();
        for (int n = 1; !vencimentos.Eof(); vencimentos.Next(), ++n)
            texto.replace(u"${VENCIMENTO%1}"_s.arg(n), vencimentos.Fields(0)->AsString());
        QStringList linhas = texto.split(u'\n');
        // A golden ending in a line break splits into one empty string too many, which the
        // generated list does not have. Only that last one is dropped; empty lines further up
        // still count.
        if (!linhas.isEmpty() && linhas.last().isEmpty())
            linhas.removeLast();
        return linhas;
    }

    static void comparaLinhas(const QStringList& texto, const QStringList& esperado)
    {
        // Runs to the end of the longer list. value(i) gives an empty string past the end, so a
        // missing or surplus line of text is reported with its number instead of reading out of
        // range.
        for (qsizetype i = 0; i < qMax(texto.size(), esperado.size()); ++i)
            EXPECT_EQ(texto.value(i).toStdString(), esperado.value(i).toStdString()) << "line " << i + 1;
    }

    // Reads a key back from the table in ascending order, whatever the order of insertion, so
    // callers write their expected ids ascending.
    QList<int> chave(int n) const
    {
        QList<int> ids;
        db::Query c;
        c.SQL = u"SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = :C ORDER BY NUMERO"_s;
        c.ParamByName(u"C"_s)->AsInteger = n;
        c.Open();
        for (; !c.Eof(); c.Next())
            ids << c.Fields(0)->AsInteger();
        return ids;
    }

    // Walks the query itself and leaves it at its end, so a caller that wants to edit a row
    // afterwards has to call First() again.
    static QList<int> linhas(db::Query& q, const char* campo)
    {
        QList<int> valores;
        for (q.First(); !q.Eof(); q.Next())
            valores << q.FieldByName(QLatin1String(campo))->AsInteger();
        return valores;
    }

    // Key 10 is emptied first, so the ids of a loop's earlier case do not stay in it. With an
    // empty list the key simply ends up without rows.
    void chaveDez(std::initializer_list<int> ids)
    {
        LimpaClausulaIn(10);
        for (int id : ids)
            InsereClausulaIn(10, id);
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

// Lines are compared by position, so this holds the order of the fields as well as their values.
TEST_F(NFSe, TheStandardRpsOfTwoServicesInThreeInstalmentsMatchesItsGolden)
{
    comparaLinhas(rps(kParcelada), golden("nfse_padrao_parcelada.tx2", kParcelada));
}

TEST_F(NFSe, WithoutTitlesThePrintDataHoldsOnlyTheObservationsAndEmptyTaxesWriteNoLine)
{
    comparaLinhas(rps(kSemTitulos), golden("nfse_padrao_sem_titulos.tx2", kSemTitulos));
}

TEST_F(NFSe, ARecipientWithoutTelephoneWritesNoLineAndHomologationNamesTheTestRegistration)
{
    // Taken once, before any case changes the data; each case then works on its own copy.
    const QStringList padrao = golden("nfse_padrao_parcelada.tx2", kParcelada);
    const struct
    {
        const char* caso;
        const char* sql;
        QString de, para; // the golden's line and what it becomes (nothing: the line goes)
    } casos[] = {
        {"no telephone", "UPDATE TARVO_FIN.CLIENTE SET FONE = NULL WHERE CODIGO_CLIENTE = 18901",
         u"TelefoneTomador=(65) 3644-1890"_s, QString()},
        {"homologation",
         "UPDATE TARVO_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 2 WHERE CODIGO_EMPRESA = 3",
         u"InscricaoMunicipalPrestador=118.204-7"_s, u"InscricaoMunicipalPrestador=555555"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(QString::fromLatin1(c.sql));
        QStringList esperado = padrao;
        // The whole line has to match. The assertion stops the test if the golden no longer has
        // it, since the index is used for removing or replacing right after.
        const qsizetype i = esperado.indexOf(c.de);
        ASSERT_GE(i, 0);
        if (c.para.isEmpty())
            esperado.removeAt(i);
        else
            esperado[i] = c.para;
        comparaLinhas(rps(kParcelada), esperado);
        // Both columns are put back after every case, whichever one it changed, so the
        // homologation case runs with the telephone and differs from the golden in one line only.
        db.exec(u"UPDATE TARVO_FIN.CLIENTE SET FONE = '(65) 3644-1890' WHERE CODIGO_CLIENTE = 18901"_s);
        db.exec(u"UPDATE TARVO_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 1 WHERE CODIGO_EMPRESA = 3"_s);
    }
}

TEST_F(NFSe, BiriguiWritesItsInstalmentsAndServicesAfterTheRpsAndTheMailLast)
{
    comparaLinhas(rps(kBirigui), golden("nfse_birigui_parcelada.tx2", kBirigui));
}

TEST_F(NFSe, BiriguiWithOneTitleHasNoInvoiceBlockAndWithoutTitlesNoPrintData)
{
    // The due date has to be copied now, because the lines it stands in are removed below. It is
    // found two lines under the first INCLUIRFATURA, behind the 17 characters of its field name.
    QStringList esperado = golden("nfse_birigui_parcelada.tx2", kBirigui);
    // The first instalment's due date, as the golden's first invoice block has it.
    const QString vencimento = esperado.at(esperado.indexOf(u"INCLUIRFATURA"_s) + 2).mid(17);
    // One title left: its number, value and due date, and no invoice section.
    db.exec(
        u"DELETE FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (18905, 18906)"_s);
    const qsizetype primeira = esperado.indexOf(u"INCLUIRFATURA"_s);
    ASSERT_GT(primeira, 0);
    // These 15 lines are the whole invoice section. With a single title left the due date and
    // value go in the print data alone.
    esperado.remove(primeira, 15);
    for (QString& linha : esperado)
        if (linha.startsWith(u"DADOSIMPRESSAO="_s))
            // The sum is the database's own text of the number, with the session's decimal comma.
            linha =
                u"DADOSIMPRESSAO=NumeroFatura=1/1|ValorTotalLiquido=533,33|DataVencimentoFatura="_s +
                vencimento +
                u"|PrestacaoServ=xxxxx|ValorExtenso=quinhentos e trinta e três|EndCobranca=Avenida Nove de Julho"_s;
    comparaLinhas(rps(kBirigui), esperado);

    // The last link goes as well, so the note has no title any more. In this layout the print data
    // line then disappears altogether, while the standard layout keeps it for the observations.
    db.exec(u"DELETE FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 18904"_s);
    esperado.removeIf([](const QString& l) { return l.startsWith(u"DADOSIMPRESSAO="_s); });
    comparaLinhas(rps(kBirigui), esperado);
}

TEST_F(NFSe, ThePrinterLineFollowsThePreferenceRowAndTheChosenPrinter)
{
    // The only row set up here carries entity 18901; the cases update its switch without a WHERE
    // clause.
    db.exec(u"INSERT INTO TARVO.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, UTILIZA_IMPRESSAO_EDOC, "
            u"IMPRESSORA, "
            "ID_ENTIDADE) VALUES (1, NULL, 'Expedicao', 18901)"_s);
    // Switch 1 writes the line only when the chosen printer is not the first of the list, 2 writes
    // it in either case, and 0 or null write none. In the last case the default is chosen and the
    // line still says Expedicao, so the name there comes from the row's IMPRESSORA and not from
    // the box.
    const struct
    {
        const char* caso;
        bool linha; // false: no preference row
        QVariant utiliza;
        int escolhida; // index in "Impressora Padrão eDoc;Expedicao"
        QString esperada;
    } casos[] = {
        {"no preference row", false, 1, 1, QString()},
        {"switch off", true, 0, 1, QString()},
        {"switch null", true, QVariant(), 1, QString()},
        {"on, the server's default", true, 1, 0, QString()},
        {"on, another printer", true, 1, 1, u"IMPRESSORA=Expedicao"_s},
        {"another value, even on the default", true, 2, 0, u"IMPRESSORA=Expedicao"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(u"UPDATE TARVO.USUARIO_PREFERENCIAS SET UTILIZA_IMPRESSAO_EDOC = :U"_s,
                {{u"U"_s, c.utiliza}});
        // The query is closed and opened again to pick up the new switch. Entity 0 matches no row,
        // which stands for a user without preferences.
        janela.Q_UsuarioPreferencias->Close();
        janela.Q_UsuarioPreferencias->ParamByName(u"ID_ENTIDADE"_s)->AsInteger = c.linha ? 18901 : 0;
        janela.Q_UsuarioPreferencias->Open();
        janela.carregarImpressorasEdoc(u"Impressora Padrão eDoc;Expedicao"_s, QString());
        janela.ComboBoxImpressoras->SetItemIndex(c.escolhida);
        edoc::TNFe nota;
        janela.adicionarImpressoraNFSe(nota);
        EXPECT_EQ(nota.NFe, c.esperada.isEmpty() ? QStringList() : QStringList{c.esperada});
        // In the text it stands after the fields, before the mail lines.
        const QStringList texto = rps(kParcelada);
        const qsizetype email = texto.indexOf(u"EmailDestinatario=financeiro@coopercerrado.coop.br"_s);
        ASSERT_GT(email, 0);
        // Without an expected line this compares the text with itself, and the count of zero below
        // carries the check.
        EXPECT_EQ(texto.at(email - 1), c.esperada.isEmpty() ? texto.at(email - 1) : c.esperada);
        EXPECT_EQ(texto.filter(u"IMPRESSORA="_s).size(), c.esperada.isEmpty() ? 0 : 1);
    }
}

TEST_F(NFSe, AnEmptyKeyWarnsAndShowsNoWindow)
{
    chaveDez({});
    janela.gerenciarNFSe(10);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(dialogs.Texts(), QStringList{kSemDocumentos});
    // The empty key is noticed before the document server is asked for anything.
    EXPECT_TRUE(servidor.pedidos().empty());
}

TEST_F(NFSe, ThePageListsTheKeysServiceInvoicesAndItsHeightFollowsTheCompanysNFeSwitch)
{
    const struct
    {
        const char* caso;
        std::initializer_list<int> notas;
        bool usaNFe;
    } casos[] = {
        {"service company without NF-e", {kParcelada, kSemTitulos}, false},
        {"Birigui with NF-e", {kBirigui}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A window of its own for each case, so the panels and height set for one company do not
        // carry over to the next.
        TF_eDoc e;
        chaveDez(c.notas);
        bool abriu = false;
        // Registered before gerenciarNFSe, which shows the window modally and returns only once
        // the handler has closed it. The flag proves that the handler ran; without it the
        // expectations inside could be skipped unnoticed.
        modal.On<TF_eDoc>([&](TF_eDoc& w) {
            abriu = true;
            EXPECT_TRUE(w.paginaNFSeAtiva());
            for (ui::TabSheet* p : {w.TabSheetNFe, w.TabSheetCTe, w.TabSheetMDFe, w.TabSheetRomaneio,
                                    w.TabSheetOrdemCompra, w.TabSheetViagem, w.TabSheetDFe})
                EXPECT_FALSE(p->TabVisible());
            EXPECT_FALSE(w.btnExportarExcel->Visible());
            EXPECT_FALSE(w.btnComprovante->Visible());
            EXPECT_TRUE(w.Panel4->Visible());
            EXPECT_EQ(w.Panel1->Visible(), c.usaNFe);
            EXPECT_EQ(w.Pnl_Impressao->Visible(), !c.usaNFe);
            // Without NF-e the upper panel is hidden and its height is taken off 607: a panel 40
            // high would leave 567.
            EXPECT_EQ(w.height(), c.usaNFe ? 600 : 607 - w.Panel1->height());
            EXPECT_EQ(w.btnFormulario->Enabled(), c.usaNFe);
            EXPECT_EQ(w.gridAtiva(), w.cxGridNFSeDBTb);
            w.Close();
        });
        e.gerenciarNFSe(10);
        EXPECT_TRUE(abriu);
        EXPECT_EQ(e.Manager->Pagina, PaginaEDoc::NFSe);
        // Ordered by species, series and number; all in typing, so all checked.
        EXPECT_EQ(linhas(*e.Q_NFSe, "ID_NOTA_FISCAL"), QList<int>(c.notas));
        // As many ones as notes: {1, 1} for the service company, {1} for Birigui. The list is read
        // after the window has closed, so its query must still be open then.
        EXPECT_EQ(linhas(*e.Q_NFSe, "SEL"), QList<int>(c.notas.size(), 1));
        EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
        // The certificate is asked for the company's city.
        bool pediu = false;
        for (const auto& p : servidor.pedidos())
            pediu = pediu || (p.caminho == u"nfse/modo"_s && p.tem(u"nomecidade"_s));
        EXPECT_TRUE(pediu);
    }
}

// Key 10 holds the notes the page was opened for, key 1 the ones chosen on it. The marks go from
// {0, 0} to {1, 0} by hand and to {0, 1} by inverting, so only the second note reaches key 1.
TEST_F(NFSe, TheSelectionButtonsWorkOnTheListAndTheSelectionGoesUnderKeyOne)
{
    chaveDez({kParcelada, kSemTitulos});
    modal.On<TF_eDoc>([&](TF_eDoc& w) {
        db::Query& lista = *w.Q_NFSe;
        EXPECT_EQ(lista.FieldByName(u"VALOR_TOTAL"_s)->DisplayText(), u"2.250,00"_s);
        w.btnDesmarcarTodos->Click();
        EXPECT_EQ(linhas(lista, "SEL"), (QList<int>{0, 0}));
        // Reading the marks left the list at its end, so it has to go back to the first row before
        // editing.
        lista.First();
        lista.Edit();
        lista.FieldByName(u"SEL"_s)->AsInteger = 1;
        lista.Post();
        w.btnInverterSelecao->Click();
        EXPECT_EQ(linhas(lista, "SEL"), (QList<int>{0, 1}));
        db::Query* selecao = w.selecionarNFSe();
        EXPECT_EQ(chave(1), QList<int>{kSemTitulos});
        EXPECT_EQ(linhas(*selecao, "ID_NOTA_FISCAL"), QList<int>{kSemTitulos});
        EXPECT_EQ(chave(10), (QList<int>{kParcelada, kSemTitulos})); // the page's own key stays
        w.btnSelecionarTodos->Click();
        EXPECT_EQ(linhas(lista, "SEL"), (QList<int>{1, 1}));
        // The generic selection of the page also puts the notes under the titles' key.
        w.selecionarNFe();
        // Key 1 held only the second note before; now it holds both, once each.
        EXPECT_EQ(chave(1), (QList<int>{kParcelada, kSemTitulos}));
        EXPECT_EQ(chave(10), (QList<int>{kParcelada, kSemTitulos}));
        w.Close();
    });
    janela.gerenciarNFSe(10);
}

TEST_F(NFSe, DeadSlowAndGarbageServersShowTheCertificateFailureOnceAndThePageStillOpens)
{
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    // The variable is set only around this constructor. The fixture's own window was built earlier
    // and keeps the usual time-out; the late reply below takes 2 seconds against the 0.6 allowed
    // here.
    TF_eDoc e; // its client reads the time-out when created
    qunsetenv("TARVO_HTTP_TIMEOUT");
    chaveDez({kParcelada, kSemTitulos});
    FakeHttpServer::Reply demorada;
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
    } casos[] = {
        {"closed port", [&] { porta(FakeHttpServer::closedPort()); }},
        {"garbage", [&] { porta(servidor.port()), servidor.falhaProxima(lixo); }},
        // Last: the one-connection fake is still waiting out this reply afterwards.
        {"time-out", [&] { porta(servidor.port()), servidor.falhaProxima(demorada); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs.Clear();
        c.prepara();
        bool abriu = false;
        modal.On<TF_eDoc>([&](TF_eDoc& w) {
            abriu = true;
            EXPECT_EQ(w.Q_NFSe->RecordCount(), 2);
            w.Close();
        });
        e.gerenciarNFSe(10);
        EXPECT_TRUE(abriu);
        // Exactly one dialog since the Clear() above: the failure is told once and does not keep
        // the two notes from being listed.
        ASSERT_EQ(dialogs.Count(), 1);
        EXPECT_TRUE(dialogs.LastText().startsWith(kNaoLocalizado)) << dialogs.LastText().toStdString();
        EXPECT_GT(dialogs.LastText().length(), kNaoLocalizado.length());
    }
}

TEST_F(NFSe, ScreenshotOfThePageOnTheServiceCompanysInvoices)
{
    chaveDez({kParcelada, kSemTitulos});
    // The picture has to be taken inside the handler, while the window is shown; only the saving
    // is checked, not what it looks like.
    modal.On<TF_eDoc>([&](TF_eDoc& w) {
        EXPECT_TRUE(ui::SaveScreenshot(w, u"EDocNFSe.png"_s));
        w.Close();
    });
    janela.gerenciarNFSe(10);
}

} // namespace
