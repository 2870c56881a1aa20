// Sending and resolving the demo CT-e against the fake document server: the lot and its
// answers, the "4.00" single requests, the refusals of the selection and the dead, slow and
// garbage peers.
#include "FakeManagerEDoc.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <QTextEdit>

namespace {

using Campos = QMap<QString, QString>;

// Drives the manager window's CT-e page against a fake document server that answers by document
// key. The constructor points company 2 at the server, puts CT-e 15501 and 15503 in list 15 and
// opens the page; the tests then script the server, send or resolve, and read the outcome from the
// CTE table, the received requests and the window's log. Parameters are loaded by abre(), so a
// test that changes them calls it again. A selection is put in list 1 and takes effect once
// Q_CTeSelecionado is reopened. The recurring rule is that only an answer about the right CT-e may
// change its state to a final one.
const QString kChave1201 = QStringLiteral("51240312345678000276570010000012011000012013");
// The server's answers are filed under these keys: this one belongs to ID_CTE 15503 and the one
// above to 15501.
const QString kChave1203 = QStringLiteral("51240312345678000276570010000012031000012034");

class EnvioCTe : public ::testing::Test
{
protected:
    // The members are already built here, so the server has a port that can be written into the
    // parameters. Everything the page reads is prepared before abre() opens it.
    EnvioCTe()
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P, "
                               "EDOC_DELIMITADOR = '|', VERSAO_CTE_MODAL = '3.00' WHERE CODIGO_EMPRESA = 2"),
                {{QStringLiteral("P"), servidor.port()}});
        // Closed and in typing is the state that a send accepts; the tests move away from it case
        // by case.
        db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET FECHADO = 1, SITUACAO = 'D' WHERE ID_CTE IN (15501, 15503)"));
        servidor.defineResposta(QStringLiteral("cte/status"),
                                QStringLiteral("AMBIENTE=Homologação|\r\nMODOATUAL=Normal|\r\nSCAN=107 |Serviço SVC em "
                                               "Operação|\r\nNORMAL=107 |Serviço em Operação|\r\n[Estatística]|"));
        // Cleared before filling, so that no key from earlier use stays beside the two of this
        // fixture.
        LimpaClausulaIn(15);
        InsereClausulaIn(15, 15501);
        InsereClausulaIn(15, 15503);
        abre();
    }

    // Called again by tests that change the parameters, because setarParametrosEDoc is what loads
    // them for company 2. The assertion sits in this void method since googletest's fatal checks
    // cannot be used in a constructor; if it fails, only this method is left.
    void abre()
    {
        janela.TabSheetCTe->SetTabVisible(true);
        janela.PageControl1->SetActivePage(janela.TabSheetCTe);
        ASSERT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
        janela.Manager->Pagina = PaginaEDoc::CTe;
        janela.carregarModosCTe();
        janela.Q_Cte->Close();
        janela.Q_Cte->Open();
    }

    // A column name cannot be a bound parameter, so it is spliced into the text; the callers pass
    // literals. The id is bound.
    QVariant coluna(int id, const char* nome) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_FIS.CTE WHERE ID_CTE = :N").arg(QLatin1String(nome)),
                        {{QStringLiteral("N"), id}});
    }

    // Returns copies of the requests whose path matches exactly. The result is a snapshot, so call
    // it again after each action, or compare sizes taken before and after.
    std::vector<FakeManagerEDoc::Pedido> pedidosA(const QString& caminho) const
    {
        std::vector<FakeManagerEDoc::Pedido> lista;
        for (const auto& p : servidor.pedidos())
            if (p.caminho == caminho)
                lista.push_back(p);
        return lista;
    }

    // Calls the window's entry point directly, without going through a button.
    void envia() { janela.enviarFacade(); }
    QString log() const { return janela.RichProgresso->toPlainText(); }

    TestDb db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    // Declared last and so destroyed first, while the server, the dialogs and the database still
    // exist.
    TF_eDoc janela;
};

// The answer of an authorised CT-e. The first test follows its values into the table: nprotenvio
// ends up in NUMERO_PROTOCOLO and xmlcteautorizado in ARQUIVO_CTE.
Campos autorizado()
{
    return {{"situacao", "AUTORIZADA"},
            {"cstat", "100"},
            {"motivo", "Autorizado o uso do CT-e"},
            {"nprotenvio", "151240000000777"},
            {"dtAutorizacao", "15/03/2024 10:21:05"},
            {"xmlcteautorizado", "<cteProc>1201</cteProc>"}};
}

TEST_F(EnvioCTe, ALotOfTwoIsAnsweredAuthorisedAndDenied)
{
    // Answers are set by key before the send, so one lot can bring a different result for each of
    // its CT-e.
    servidor.respondeAoReceber(kChave1201, {autorizado()});
    servidor.respondeAoReceber(kChave1203, {{{"situacao", "DENEGADA"}, {"cstat", "301"}, {"motivo", "Uso Denegado"}}});
    envia();
    // Two CT-e but a single request: that is what makes it a lot. The assertion also guards the
    // front() below.
    ASSERT_EQ(pedidosA(QStringLiteral("cte/envia")).size(), 1u) << log().toStdString();
    const QString lote = pedidosA(QStringLiteral("cte/envia")).front().valor(QStringLiteral("arquivo"));
    EXPECT_TRUE(lote.contains(QStringLiteral("idLote=")));
    // The 3.00 comes from VERSAO_CTE_MODAL as the constructor set it. The lot's header has to come
    // before the first incluirCTe.
    EXPECT_TRUE(lote.contains(QStringLiteral("versao=3.00\r\nsalvarenviCTe\r\nFormato=tx2\r\nincluirCTe")));
    EXPECT_EQ(coluna(15501, "SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(coluna(15501, "NUMERO_PROTOCOLO").toString(), QStringLiteral("151240000000777"));
    EXPECT_EQ(coluna(15501, "ARQUIVO_CTE").toString(), QStringLiteral("<cteProc>1201</cteProc>"));
    // A denial is final as well: the state becomes 'G' and DATA_CANCELAMENTO is filled in.
    EXPECT_EQ(coluna(15503, "SITUACAO").toString(), QStringLiteral("G"));
    EXPECT_FALSE(coluna(15503, "DATA_CANCELAMENTO").isNull());
    EXPECT_TRUE(log().contains(QStringLiteral("CTe 1201 adicionado ao lote.")));
    EXPECT_TRUE(log().contains(QStringLiteral("CTe 1203 adicionado ao lote.")));
}

} // namespace

namespace {

TEST_F(EnvioCTe, Layout400SendsEachCTeAloneAndAppliesOnlyAnAuthorisation)
{
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '4.00' WHERE CODIGO_EMPRESA = 2"));
    // The version was loaded when the fixture opened the page; without this call the send would
    // still build a 3.00 lot.
    abre();
    servidor.respondeAoReceber(kChave1201, {autorizado()});
    servidor.respondeAoReceber(kChave1203, {{{"situacao", "REJEITADA"}, {"cstat", "539"}, {"motivo", "Duplicidade"}}});
    envia();
    const auto envios = pedidosA(QStringLiteral("cte/envia"));
    ASSERT_EQ(envios.size(), 2u) << log().toStdString();
    // Pairs each request with its key in sending order, 1201 before 1203.
    for (const auto& [pedido, chave] : {std::pair{envios[0], kChave1201}, std::pair{envios[1], kChave1203}}) {
        const QString texto = pedido.valor(QStringLiteral("arquivo"));
        // A single request starts at the document itself, with no lot header. The failure output
        // is cut to 80 characters because the text is long.
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Formato=tx2\r\nincluirCTe"))) << texto.left(80).toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("CTe") + chave));
        EXPECT_FALSE(texto.contains(QStringLiteral("idLote=")));
    }
    // In this layout each send is followed by a consultation of its own.
    EXPECT_EQ(pedidosA(QStringLiteral("cte/consulta")).size(), 2u);
    EXPECT_EQ(coluna(15501, "SITUACAO").toString(), QStringLiteral("A")) << log().toStdString();
    // The rejection is not applied: the CT-e stays in processing and the log says that it is
    // waiting, so a later resolve can settle it.
    EXPECT_EQ(coluna(15503, "SITUACAO").toString(), QStringLiteral("P"));
    EXPECT_TRUE(log().contains(QStringLiteral("CTe 1203 aguardando retorno da SEFAZ")));
}

TEST_F(EnvioCTe, RefusalsOfTheSelectionSendNothing)
{
    const struct
    {
        const char* nome;
        // Run after both CT-e were reset to closed and in typing, so each statement has to name
        // only what its case changes.
        const char* preparo;
        int modo;
        // 'E' checks the selection for sending and 'R' for resolving. They want opposite states,
        // in typing for one and in processing for the other, and both want the CT-e closed.
        QString operacao;
        QString aviso;
    } casos[] = {
        {"a CT-e in processing", "UPDATE TARVO_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 15503", 0, "E",
         "Atenção! Somente é permitido enviar CTe fechado e em Digitação!\rUtilize o botão resolver caso tenha CTe "
         "em Processamento."},
        {"a CT-e not closed, sent", "UPDATE TARVO_FIS.CTE SET FECHADO = 0 WHERE ID_CTE = 15503", 0, "E",
         "Atenção! Somente é permitido enviar CTe fechado e em Digitação!\rUtilize o botão resolver caso tenha CTe "
         "em Processamento."},
        {"a CT-e not closed, resolved",
         "UPDATE TARVO_FIS.CTE SET FECHADO = CASE WHEN ID_CTE = 15503 THEN 0 ELSE 1 END, SITUACAO = 'P'", 0, "R",
         "Atenção! Somente é permitido resolver CTe em Processamento!\rUtilize o botão enviar caso tenha CTe em "
         "Digitação."},
        {"FS-DA without a reason", "UPDATE TARVO_FIS.CTE SET SITUACAO = 'D'", 1, "E",
         "Atenção! Informe o motivo da Contingência para prosseguir! "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Undoes the previous case's statement, which may have touched both CT-e.
        db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET FECHADO = 1, SITUACAO = 'D' WHERE ID_CTE IN (15501, 15503)"));
        db.exec(QString::fromUtf8(c.preparo));
        abre();
        janela.comboModo->SetItemIndex(c.modo);
        // Left blank for the FS-DA case, the one here that needs a reason.
        janela.ComboBoxMotivoContingencia->SetText(QString());
        dialogs.Clear();
        // Marked by hand: a CT-e no longer closed or in processing stays checked from before.
        LimpaClausulaIn(1);
        InsereClausulaIn(1, 15501);
        InsereClausulaIn(1, 15503);
        // Reopened after list 1 was filled, since the selection is read when the query opens.
        janela.Q_CTeSelecionado->Close();
        janela.Q_CTeSelecionado->Open();
        EXPECT_FALSE(janela.validarSelecaoCTe(c.operacao));
        EXPECT_EQ(dialogs.Texts(), QStringList{c.aviso});
    }
    EXPECT_TRUE(pedidosA(QStringLiteral("cte/envia")).empty());
    EXPECT_TRUE(pedidosA(QStringLiteral("cte/resolve")).empty());
}

TEST_F(EnvioCTe, NoRequestWhenNoCTePassesTheChecks)
{
    // CST 20 is taxation with a reduced base, so a reduction of 0 contradicts it. The update
    // covers both CT-e, which leaves the lot empty.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET CST_ICMS = '20', PERCENTUAL_REDUCAO_BC = 0"));
    envia();
    EXPECT_TRUE(pedidosA(QStringLiteral("cte/envia")).empty());
    EXPECT_TRUE(log().contains(QStringLiteral("Nenhum CTe passou nas validações: nada foi enviado."))) << log().toStdString();
    // The CT-e left out keep their state, so they can be corrected and sent again.
    EXPECT_EQ(coluna(15501, "SITUACAO").toString(), QStringLiteral("D"));
    EXPECT_EQ(coluna(15503, "SITUACAO").toString(), QStringLiteral("D"));
}

TEST_F(EnvioCTe, DeadSlowAndGarbagePeersMarkNoCTeDone)
{
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    // A new manager starts without the parameters that the fixture loaded, hence the abre() that
    // follows. The variable is removed at once so that managers created later are not affected.
    janela.Manager = std::make_unique<TManagerEDoc>(); // reads the time-out when created
    qunsetenv("TARVO_HTTP_TIMEOUT");
    abre();
    // The server would authorise both CT-e if its answer got through, so a state other than 'A'
    // below is owed to the disturbed reply.
    servidor.respondeAoReceber(kChave1201, {autorizado()});
    servidor.respondeAoReceber(kChave1203, {autorizado()});
    FakeHttpServer::Reply demorada;
    // 2000 ms against a time-out of 0.6 s: the client gives up well before the reply comes.
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    lixo.body = "\x01\x02 nada que se leia";
    const struct
    {
        const char* nome;
        // prepara disturbs the server or the data and age then acts; they are kept apart because
        // the query is reopened between them.
        std::function<void()> prepara;
        std::function<void()> age;
    } casos[] = {
        {"garbage answers the send", [&] { servidor.falhaEm(QStringLiteral("cte/envia"), lixo); }, [&] { envia(); }},
        {"garbage answers the consultation", [&] { servidor.falhaEm(QStringLiteral("cte/consulta"), lixo); },
         [&] { envia(); }},
        {"the send times out", [&] { servidor.falhaEm(QStringLiteral("cte/envia"), demorada); }, [&] { envia(); }},
        {"garbage answers the resolve's consultation",
         [&] {
             // The loop has just put both CT-e back in typing, and a resolve takes only those in
             // processing.
             db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'P'"));
             servidor.falhaEm(QStringLiteral("cte/consulta"), lixo);
         },
         [&] { janela.resolverFacade(); }},
        {"the resolve times out",
         [&] {
             db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'P'"));
             servidor.falhaEm(QStringLiteral("cte/consulta"), demorada);
         },
         [&] { janela.resolverFacade(); }},
        {"a closed port",
         [&] {
             // The new port is used only once the parameters are loaded again, which is why
             // setarParametrosEDoc follows. Nothing restores the old port, so this case has to
             // stay the last one.
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
             janela.Manager->setarParametrosEDoc(2, QVariant());
         },
         [&] { envia(); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE IN (15501, 15503)"));
        janela.RichProgresso->clear();
        c.prepara();
        // Reopened after prepara, so that the page acts on the states the case has just set.
        janela.Q_Cte->Close();
        janela.Q_Cte->Open();
        c.age();
        for (int id : {15501, 15503}) {
            const QString situacao = coluna(id, "SITUACAO").toString();
            // Either 'D' or 'P' will do, depending on how far the exchange got. What must not
            // appear is a final state that no readable answer supports.
            EXPECT_NE(situacao, QStringLiteral("A")) << id;
            EXPECT_NE(situacao, QStringLiteral("G")) << id;
        }
        // The log has to name the server's address, so the user can tell which peer failed.
        EXPECT_TRUE(log().contains(QStringLiteral("127.0.0.1"))) << log().toStdString();
        EXPECT_FALSE(log().contains(QStringLiteral("segredo")));
    }
}

} // namespace

namespace {

TEST_F(EnvioCTe, AResolveAnsweredAboutAnotherCTeOrWithoutAReplyChangesNothing)
{
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 15501"));
    // The server knows the CT-e as registered, which is not final. The consultation therefore
    // leads on to the resolve, where the last two cases interfere.
    servidor.defineDocumento(kChave1201, {{"situacao", "REGISTRADA"}, {"cstat", "103"}});
    FakeHttpServer::Reply outra;
    // A well-formed authorisation whose second field is the other CT-e's key. Taken without
    // comparing keys, it would mark 15501 authorised under a foreign protocol.
    outra.body = ("151240000000999|" + kChave1203 + "|100|Autorizado o uso do CT-e|AUTORIZADA|||||15/03/2024 10:21:05|1203|1|")
                     .toUtf8();
    FakeHttpServer::Reply desliga;
    desliga.hangUp = true;
    const struct
    {
        const char* nome;
        QString caminho;
        FakeHttpServer::Reply resposta;
    } casos[] = {
        {"the consultation answers about another CT-e", QStringLiteral("cte/consulta"), outra},
        {"the resolve answers about another CT-e", QStringLiteral("cte/resolve"), outra},
        {"the resolve is hung up on", QStringLiteral("cte/resolve"), desliga},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        servidor.falhaEm(c.caminho, c.resposta);
        LimpaClausulaIn(1);
        InsereClausulaIn(1, 15501);
        janela.Q_CTeSelecionado->Close();
        janela.Q_CTeSelecionado->Open();
        janela.RichProgresso->clear();
        // Works on the selection passed in, here 15501 alone, so CT-e 15503 must keep its state.
        janela.resolverCTeFacade(*janela.Q_CTeSelecionado);
        EXPECT_EQ(coluna(15501, "SITUACAO").toString(), QStringLiteral("P")) << log().toStdString();
        EXPECT_TRUE(coluna(15501, "NUMERO_PROTOCOLO").isNull());
        // With no answer that can be trusted to be about this CT-e, its copy at the server is left
        // alone and the CT-e stays in processing for another try.
        EXPECT_TRUE(pedidosA(QStringLiteral("cte/descarta")).empty());
        EXPECT_TRUE(log().contains(QStringLiteral("127.0.0.1"))) << log().toStdString();
        // A hung-up call brings no key to compare, so the check for both keys covers just the two
        // mismatched answers.
        if (c.caminho == QLatin1String("cte/consulta") || QLatin1String(c.nome).contains(QLatin1String("another"))) {
            EXPECT_TRUE(log().contains(kChave1201) && log().contains(kChave1203)) << "both keys named";
        }
    }
    EXPECT_EQ(coluna(15503, "SITUACAO").toString(), QStringLiteral("D")) << "the other CT-e untouched";
}

TEST_F(EnvioCTe, ResolveTakesTheFinalAnswerOrResolvesAndDiscardsByTheFailure)
{
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE IN (15501, 15503)"));
    // Authorised meanwhile: its answer is taken without a resolve.
    servidor.defineDocumento(kChave1201, autorizado());
    // Takes 15503 out of processing, which leaves 15501 as the only candidate.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET FECHADO = 1, SITUACAO = 'A' WHERE ID_CTE = 15503"));
    abre();
    LimpaClausulaIn(1);
    InsereClausulaIn(1, 15501);
    janela.Q_CTeSelecionado->Close();
    janela.Q_CTeSelecionado->Open();
    janela.resolverCTeFacade(*janela.Q_CTeSelecionado);
    EXPECT_EQ(coluna(15501, "SITUACAO").toString(), QStringLiteral("A")) << log().toStdString();
    // The consultation already brought a final answer, so the resolve is skipped.
    EXPECT_TRUE(pedidosA(QStringLiteral("cte/resolve")).empty());

    const struct
    {
        const char* nome;
        QString excecao;
        QString mensagem;
        // Whether the CT-e must also be discarded at the server. When the server reports no handle
        // it has nothing to discard; after another failure it still holds the document.
        bool descarta;
    } casos[] = {
        {"no handle at the server", QStringLiteral("EspdManCTeHandleNotFoundException"),
         QStringLiteral("Documento não encontrado"), false},
        {"any other failure", QStringLiteral("EspdManCTeException"), QStringLiteral("Falha na SEFAZ"), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // FORMA_EMISSAO starts at 5 so that the return to 1 can be seen. The state goes back to
        // 'P' because the case before ended in 'D'.
        db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'P', FORMA_EMISSAO = 5 WHERE ID_CTE = 15501"));
        servidor.defineDocumento(kChave1201, {{"situacao", "REGISTRADA"}, {"cstat", "103"}});
        servidor.excecao(QStringLiteral("cte/resolve"), c.excecao, c.mensagem);
        // Requests pile up over the whole test, so each case counts the difference from here.
        const size_t descartes = pedidosA(QStringLiteral("cte/descarta")).size();
        janela.RichProgresso->clear();
        janela.Q_CTeSelecionado->Close();
        janela.Q_CTeSelecionado->Open();
        janela.resolverCTeFacade(*janela.Q_CTeSelecionado);
        // Both failures put the CT-e back in typing with normal emission, ready to be sent again;
        // they differ only in the discard.
        EXPECT_EQ(coluna(15501, "SITUACAO").toString(), QStringLiteral("D"));
        EXPECT_EQ(coluna(15501, "FORMA_EMISSAO").toInt(), 1);
        EXPECT_EQ(pedidosA(QStringLiteral("cte/descarta")).size() - descartes, c.descarta ? 1u : 0u);
        EXPECT_TRUE(log().contains(c.mensagem)) << log().toStdString();
    }

    // Outside the normal mode nothing is asked of the server.
    const size_t pedidos = servidor.pedidos().size();
    dialogs.Clear();
    // Changes the mode and nothing else, so the refusal and the unchanged request count below are
    // due to it.
    janela.comboModo->SetItemIndex(2);
    janela.resolverCTeFacade(*janela.Q_CTeSelecionado);
    EXPECT_EQ(dialogs.Texts(), QStringList{"Atenção! Somente é possível utilizar o Resolve no modo Normal!"});
    EXPECT_EQ(servidor.pedidos().size(), pedidos);
}

TEST_F(EnvioCTe, EveryCheckedCTeOfTheShippingListIsCheckedAgainstEachOfItsNFe)
{
    // Shipping list 77: CT-e 1201 carries notes 5001 (authorised) and 5002 (authorised); CT-e
    // 1203 carries 5003 (authorised) and 5004 (in typing) on its own order line.
    const struct
    {
        int sequencial, numero;
        const char* situacao;
        // linha makes the link's own key unique (880000 + 1 and so on); cteLinha is the CT-e that
        // carries the note.
        int linha, cteLinha;
    } notas[] = {{990001, 5001, "A", 1, 15501}, {990002, 5002, "A", 2, 15501}, {990003, 5003, "A", 3, 15503},
                 {990004, 5004, "D", 4, 15503}};
    for (const auto& n : notas) {
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CODIGO_EMPRESA) VALUES (:ID, :S, 2)"),
                {{QStringLiteral("ID"), n.sequencial}, {QStringLiteral("S"), QString::fromLatin1(n.situacao)}});
        // The same :ID fills the outgoing note's key and its fiscal document's key, so one bound
        // value joins the two tables.
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, NOTA_SAIDA, "
                               "SEQUENCIAL_ROMANEIO) VALUES (:ID, :ID, :N, 77)"),
                {{QStringLiteral("ID"), n.sequencial}, {QStringLiteral("N"), n.numero}});
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, "
                               "SEQUENCIAL_NOTA_SAIDA) VALUES (:L, 9, :C, :ID)"),
                {{QStringLiteral("L"), 880000 + n.linha}, {QStringLiteral("C"), n.cteLinha}, {QStringLiteral("ID"), n.sequencial}});
    }
    // Matches the SEQUENCIAL_ROMANEIO 77 given to the notes above, which makes them the notes of
    // the window's shipping list.
    janela.v_sequencial_romaneio_viagem = 77;
    const QString aviso = QStringLiteral("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\r"
                                         "Verifique: \r");
    envia();
    // Note 5003 is on the same CT-e and authorised, so it is not named: the list gives pairs of
    // CT-e and note, not whole CT-e.
    EXPECT_EQ(dialogs.Texts(), QStringList{aviso + QStringLiteral("CTe 1203 - NFe 5004")});
    // One unauthorised note holds back the whole selection, including CT-e 1201 whose notes were
    // both in order.
    EXPECT_TRUE(pedidosA(QStringLiteral("cte/envia")).empty());

    // Both pairs listed when the first CT-e's second note is not authorised either.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 990002"));
    dialogs.Clear();
    envia();
    // The check goes on after its first finding and gathers the pairs in one dialog, ordered by
    // CT-e.
    EXPECT_EQ(dialogs.Texts(), QStringList{aviso + QStringLiteral("CTe 1201 - NFe 5002, CTe 1203 - NFe 5004")});

    // Every note authorised: the lot goes.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL >= 990001"));
    dialogs.Clear();
    envia();
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(pedidosA(QStringLiteral("cte/envia")).size(), 1u);
}

} // namespace

namespace {

TEST_F(EnvioCTe, ResolveReadsTheResolvesOwnReplyLineOrStopsOnAParalysedService)
{
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE IN (15501, 15503)"));
    abre();
    LimpaClausulaIn(1);
    // Both CT-e are in processing, but only this one is selected.
    InsereClausulaIn(1, 15501);
    // The document is registered again on each call, so the consultation stays short of a final
    // answer and the scripted resolve reply is the one that decides.
    auto resolve = [&](const QByteArray& respostaResolve) {
        servidor.defineDocumento(kChave1201, {{"situacao", "REGISTRADA"}, {"cstat", "103"}});
        FakeHttpServer::Reply r;
        r.body = respostaResolve;
        servidor.falhaEm(QStringLiteral("cte/resolve"), r);
        janela.RichProgresso->clear();
        janela.Q_CTeSelecionado->Close();
        janela.Q_CTeSelecionado->Open();
        janela.resolverCTeFacade(*janela.Q_CTeSelecionado);
    };

    // The resolve answers the CT-e's line: authorised, with its protocol.
    resolve(("151240000000888|" + kChave1201 +
             "|100|Autorizado o uso do CT-e|AUTORIZADA|||| 15/03/2024 11:02:03|1201|1|")
                .toUtf8());
    EXPECT_EQ(coluna(15501, "SITUACAO").toString(), QStringLiteral("A")) << log().toStdString();
    // The protocol ends in 888, as in the resolve's line, so the value was read from that reply
    // and not from a consultation.
    EXPECT_EQ(coluna(15501, "NUMERO_PROTOCOLO").toString(), QStringLiteral("151240000000888"));
    // An authorised CT-e must remain at the server, so no discard is sent.
    EXPECT_TRUE(pedidosA(QStringLiteral("cte/descarta")).empty());

    // A paralysed service: said in red, the CT-e back in typing and discarded at the server.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'P', FORMA_EMISSAO = 5 WHERE ID_CTE = 15501"));
    // This reply holds just a code and a text, with no key; it speaks of the service and not of
    // one CT-e, so it is handled apart from the reply line above.
    resolve("108|Servico Paralisado Momentaneamente");
    EXPECT_EQ(coluna(15501, "SITUACAO").toString(), QStringLiteral("D"));
    // Back from 5 to 1, so the next send goes out as a normal emission.
    EXPECT_EQ(coluna(15501, "FORMA_EMISSAO").toInt(), 1);
    // The count covers the whole test: the authorised call before sent none, so this one comes
    // from the paralysed service.
    EXPECT_EQ(pedidosA(QStringLiteral("cte/descarta")).size(), 1u);
    EXPECT_TRUE(log().contains(QStringLiteral("SEFAZ: Serviço paralizado Momentaneamente"))) << log().toStdString();
}

} // namespace
