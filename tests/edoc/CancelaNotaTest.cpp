// The Cancel button of the manager on the demo's authorised outgoing notes with a fake document
// server: a note cancelled at the server and in the database, an outcome the server does not
// confirm, dead, slow and garbage peers in the middle of a selection, the selection checks, the
// NFS-e request and the notes printed on paper.
#include "DemoNFe.h"
#include "FakeManagerEDoc.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocCancelamento.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QTextEdit>

namespace {

using namespace Qt::StringLiterals;

// Dialog texts are compared whole, so the wording, the \r and the spacing of these constants have
// to match what the manager shows to the letter.
const QString kPergunta = u"Deseja realmente Cancelar esta(s) NFe(s)?"_s;
const QString kErroNFe = u"Ocorreu um erro durante o cancelamento da NFe.\rVerifique a mensagem destacada em "
                         u"vermelho no campo \"Progresso\" !"_s;
// The "&" and "=" are there on purpose: sent unescaped in a form body, they would cut the field
// after "Valor a" and start a second one named "b".
const QString kJustificativa = u"Valor a&b=c digitado errado"_s;

// The demo's authorised outgoing notes, numbered 4, 7 and 8.
constexpr int kNotas[] = {7004, 7021, 7022};

// A 44-character access key: a fixed prefix of 25 digits and the note id padded to 19, so 7004
// ends the key after fifteen zeros. Each note gets a key of its own, which is how the fake server
// tells the notes apart.
QString chave(int nota)
{
    return u"5024031234567800019555001"_s + QString::number(nota).rightJustified(19, u'0');
}

// Each test gets a fresh demo database, a fake server and a manager window that is never run as an
// application. The tests script the answers first and then start the cancellation, because the
// dialogs open inside that call.
class CancelaNota : public ::testing::Test
{
protected:
    // The preparation runs in the constructor's body, when the members are built: it needs the
    // server's port and the window's manager as well as the database.
    CancelaNota() : db(demoNFe()) { prepara(); }

    // The demo's notes with their keys, known to the server as authorised.
    void prepara()
    {
        // The port comes first, so the manager already points at the fake server of this test
        // before a note is touched.
        porta(servidor.port());
        for (int nota : kNotas) {
            db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :K WHERE ID_NOTA_FISCAL = :N"_s,
                     {{u"K"_s, chave(nota)}, {u"N"_s, nota}});
            servidor.autoriza(chave(nota), u"135240000000001"_s, u"<nfeProc/>"_s);
            // The cancellation document carries the note's id, so the XML later read from the
            // database also shows that it was stored on the right note.
            servidor.defineDocumento(
                chave(nota),
                {{"xmlcancdestinatario", "<procCancNFe>" + QString::number(nota) + "</procCancNFe>"}});
        }
    }

    ~CancelaNota() override
    {
        // The dialog is a global that can outlive the cancellation, for example when a test stops
        // halfway. It is freed here, in the destructor's body, while the window and the database
        // still exist.
        if (F_eDocCancelamento)
            F_eDocCancelamento->Free();
    }

    void porta(int p)
    {
        // The row is written before the manager is told to set its parameters for company 2; the
        // other way round it would go on with the former port.
        db->exec(
            u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 2"_s,
            {{u"P"_s, p}});
        ASSERT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
    }

    void tempoCurto()
    {
        // The time-out is in the environment only while the new manager is built, and is removed
        // at once so that managers built later keep their usual one. At 0.6 seconds, a reply held
        // back for 900 ms comes too late.
        qputenv("TARVO_HTTP_TIMEOUT", "0.6");
        janela.Manager = std::make_unique<TManagerEDoc>();
        qunsetenv("TARVO_HTTP_TIMEOUT");
        // The manager has just been replaced, so the parameters given to the former one have to be
        // set again.
        ASSERT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
    }

    // The dialog of the next cancellation, confirmed with the justification.
    void dialogo(const QString& justificativa = kJustificativa)
    {
        // The justification is captured by value: the handler runs when the dialog opens, after
        // this function has returned and its argument may be gone.
        modal.On<TF_eDocCancelamento>([justificativa](TF_eDocCancelamento& d) {
            d.MemoJustificativaCancelamento->SetText(justificativa);
            d.SpeedButton3Click();
        });
    }

    // The NF-e page on one note, as the entry point leaves it.
    void paginaNFe(int nota)
    {
        // The other document pages are hidden before NF-e is made the active one, so the window
        // has a single kind of document to cancel.
        for (ui::TabSheet* p :
             {janela.TabSheetCTe, janela.TabSheetNFSe, janela.TabSheetRomaneio, janela.TabSheetOrdemCompra,
              janela.TabSheetViagem, janela.TabSheetMDFe, janela.TabSheetDFe})
            p->SetTabVisible(false);
        janela.PageControl1->SetActivePage(janela.TabSheetNFe);
        // The query is closed before its parameter changes and opened again, otherwise it would
        // keep showing the note of an earlier call.
        janela.Q_NFe->Close();
        janela.Q_NFe->ParamByName(u"id_nota_fiscal"_s)->AsInteger = nota;
        janela.Q_NFe->Open();
    }

    // Several notes cancelled as the selection of the shipping-list page hands them over.
    void cancelaVarias(std::initializer_list<int> notas)
    {
        // List 1 is emptied first, or the notes of an earlier selection would be cancelled along
        // with these. The query is then reopened to read the new list. An exception from the
        // manager is left to the caller, and the confirmation question of the button is not part
        // of this path.
        LimpaClausulaIn(1);
        for (int n : notas)
            InsereClausulaIn(1, n);
        janela.Q_NFeSelecionada->Close();
        janela.Q_NFeSelecionada->Open();
        dialogo();
        janela.gerenciaCancelamento(*janela.Q_NFeSelecionada);
    }

    // The note, its outgoing note and its titles: what a cancellation changes.
    QString estado(int nota) const
    {
        // Five parts joined by "/": the note's situation, the cancellation protocol, the
        // cancellation XML, the outgoing note's situation and the titles' situations in title
        // order. A missing protocol or XML shows as "-". The note's situation is one letter, so a
        // test can write "P" + antes.mid(1) to say that nothing but that letter changed.
        return db
            ->value(
                u"SELECT NF.SITUACAO || '/' || NVL(NF.NUMERO_PROTOCOLO_CANCELAMENTO, '-') || '/' || "
                u"NVL(NF.XML_CANCELAMENTO, '-') || '/' || NS.SITUACAO || '/' || "
                u"(SELECT LISTAGG(T.SITUACAO, ',') WITHIN GROUP (ORDER BY T.SEQUENCIAL_TITULO_RECEBER) "
                u"FROM TARVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA) "
                u"FROM TARVO_NFE.NOTA_FISCAL NF LEFT JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = "
                u"NF.ID_NOTA_FISCAL WHERE NF.ID_NOTA_FISCAL = :N"_s,
                {{u"N"_s, nota}})
            .toString();
    }

    QString situacao(int nota) const
    {
        return db
            ->value(u"SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"_s,
                    {{u"N"_s, nota}})
            .toString();
    }

    // Takes both the NF-e and the NFS-e requests, as both paths end in "/cancela". An NF-e request
    // is identified by ChaveNota and an NFS-e one by IDIntegracao; joining the two values gives
    // whichever was sent.
    QStringList cancelamentosPedidos() const
    {
        QStringList chaves;
        for (const auto& p : servidor.pedidos())
            if (p.caminho.endsWith(u"/cancela"_s))
                chaves << p.valor(u"ChaveNota"_s) + p.valor(u"IDIntegracao"_s);
        return chaves;
    }

    QString log() const { return janela.RichProgresso->toPlainText(); }

    // The state the manager must come back to after a cancellation, good or bad. A value left
    // behind would be carried into the next one.
    bool dadosVazios() const
    {
        const auto& d = janela.vDadosCancelamento;
        return d.justificativa.isEmpty() && d.motivo.isEmpty() && d.reimprime == 0 &&
               d.id_recepcao_produto == 0 && d.sequencial_pedido_destino == 0 && !d.cancelamento_nota;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // window goes while the database, the server and the scripted dialogs it may still use are
    // alive.
    std::unique_ptr<TestDb> db;
    FakeManagerEDoc servidor;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_eDoc janela;
};

} // namespace

TEST_F(CancelaNota, TheCancelButtonCancelsAnAuthorisedNoteAtTheServerAndInTheDatabase)
{
    paginaNFe(7004);
    // Both answers are scripted before the click, since the click returns only after the question
    // and the dialog have been dealt with.
    dialogs.Answer(ui::mrYes, kPergunta);
    dialogo();
    janela.btnCancela->Click();

    // The protocol comes from the server's reply and the XML from the document defined in prepara.
    // The last part is empty: the titles no longer give any situation to list.
    EXPECT_EQ(estado(7004), u"C/135249999999999/<procCancNFe>7004</procCancNFe>/C/"_s)
        << estado(7004).toStdString();
    const QString data =
        db->value(u"SELECT TO_CHAR(DATA_CANCELAMENTO, 'dd/mm/yyyy') FROM TARVO_NFE.NOTA_FISCAL "
                  u"WHERE ID_NOTA_FISCAL = 7004"_s)
            .toString();
    EXPECT_EQ(data, QDate::currentDate().toString(u"dd/MM/yyyy"_s));

    // The form as the server reads it: the typed "&" and "=" stay inside the justification.
    const auto pedidos = servidor.pedidos();
    // The requests are kept in a local first, so that begin and end belong to the same container
    // and the iterator found stays valid below.
    const auto pedido = std::find_if(pedidos.begin(), pedidos.end(),
                                     [](const auto& p) { return p.caminho == u"nfe/cancela"_s; });
    ASSERT_NE(pedido, pedidos.end());
    QStringList nomes;
    for (const auto& campo : pedido->campos)
        nomes << campo.first;
    // The names are compared as a list, so a missing field, an extra one or another order fails. A
    // justification split at its "&" would show up here as a fifth name.
    EXPECT_EQ(nomes, (QStringList{u"ChaveNota"_s, u"Justificativa"_s, u"CNPJ"_s, u"Grupo"_s}));
    EXPECT_EQ(pedido->valor(u"Justificativa"_s), kJustificativa);
    EXPECT_EQ(pedido->valor(u"ChaveNota"_s), chave(7004));

    EXPECT_TRUE(log().contains(u"Configurando Cancelamento..."_s));
    EXPECT_TRUE(log().contains(u"Cancelamento de NF-e homologado"_s)) << log().toStdString();
    // The window is not shown in this test, so isVisible would be false for any child; isVisibleTo
    // asks whether the group would be seen if the window were.
    EXPECT_TRUE(janela.GroupBoxCancelamento->isVisibleTo(&janela));
    EXPECT_TRUE(janela.btnCancela->Enabled());
    EXPECT_TRUE(dadosVazios());
    EXPECT_FALSE(F_eDocCancelamento) << "the dialog is released";
    janela.resize(1000, 605);
    janela.grab().save(u"edoc_cancelamento_nfe.png"_s);
}

TEST_F(CancelaNota, AnOutcomeOtherThanCancelledRollsBackAndLeavesTheNoteInProcessing)
{
    const QString antes = estado(7004);
    // The server does answer, but reports the note as still authorised. That is not an error to
    // show, yet it must not count as a cancellation either.
    servidor.respondeAoCancelar(chave(7004), {{"situacao", "AUTORIZADA"}});
    cancelaVarias({7004});
    // Starting from "A/-/-/...", the expected text is "P/-/-/...": the mark of processing stays
    // while the protocol, the XML, the outgoing note and the titles are as before.
    EXPECT_EQ(estado(7004), u"P"_s + antes.mid(1));
    EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.LastText().toStdString();
}

TEST_F(CancelaNota, NoAnswerStopsTheWalkWithEarlierNotesCancelledAndTheFailingOneInProcessing)
{
    // The first reply is the server's own refusal in words. The other three break the connection
    // in different ways and leave the body empty, which the check of the message below relies on.
    FakeHttpServer::Reply excecao;
    excecao.body = "EspdManNFeException,Rejeicao: prazo de cancelamento excedido";
    FakeHttpServer::Reply demorada;
    demorada.delayMs = 900;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    FakeHttpServer::Reply desliga;
    desliga.hangUp = true;
    const struct
    {
        const char* caso;
        FakeHttpServer::Reply resposta;
        // True when nothing listens at the port at all. No note could then be cancelled first, so
        // this case starts directly with the failing note 7021.
        bool porta;
    } casos[] = {
        {"the server's exception", excecao, false},
        {"a reply past the time-out", demorada, false},
        {"a garbage reply", lixo, false},
        {"a hang-up", desliga, false},
        {"a closed port", {}, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The old database is dropped before the new one is made; a plain assignment would have
        // both alive for a moment. The keys, the port and the short time-out belong to the case
        // too, so they are set up again.
        db.reset();
        db = demoNFe();
        prepara();
        tempoCurto();
        // Both states are read after the new set-up and before the cancellation, so they belong to
        // this case's database.
        const QString antes = estado(7021);
        const QString depois = estado(7022);
        dialogs.Clear();
        janela.RichProgresso->clear();
        if (c.porta) {
            modal.On<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
                d.MemoJustificativaCancelamento->SetText(kJustificativa);
                d.SpeedButton3Click();
            });
        } else {
            // Only the request for note 7021 fails. Note 7004 goes before it and succeeds, and
            // 7022 stands after it to show that the walk stops.
            servidor.falhaNaChave(chave(7021), c.resposta);
        }
        std::string erro;
        try {
            if (c.porta) {
                LimpaClausulaIn(1);
                InsereClausulaIn(1, 7021);
                InsereClausulaIn(1, 7022);
                janela.Q_NFeSelecionada->Close();
                janela.Q_NFeSelecionada->Open();
                // The port is switched just before the cancellation, in the same steps
                // cancelaVarias takes otherwise.
                porta(FakeHttpServer::closedPort());
                janela.gerenciaCancelamento(*janela.Q_NFeSelecionada);
            } else {
                cancelaVarias({7004, 7021, 7022});
            }
        } catch (const std::exception& e) {
            erro = MensagemErro(e).toStdString();
        }
        // A refusal by the server has to reach the user in its own words. With no body to quote,
        // the message must at least name the address that was tried.
        EXPECT_NE(erro.find(c.resposta.body.isEmpty() ? "127.0.0.1" : "prazo de cancelamento"),
                  std::string::npos)
            << erro;
        // One error for the whole walk, and no question, since the selection is handed over
        // without the button.
        EXPECT_EQ(dialogs.Texts(), QStringList{kErroNFe});
        if (!c.porta) {
            EXPECT_EQ(situacao(7004), u"C"_s) << "earlier notes stay cancelled";
        }
        EXPECT_EQ(estado(7021), u"P"_s + antes.mid(1)) << "nothing of the cancellation kept";
        // Note 7022 is compared in full, first letter included: it was not even marked as in
        // processing.
        EXPECT_EQ(estado(7022), depois) << "later notes untouched";
    }
}

TEST_F(CancelaNota, TheButtonLogsAFailureInRedAndEndsWithButtonsOnAndNothingPending)
{
    paginaNFe(7004);
    const QString antes = estado(7004);
    FakeHttpServer::Reply desliga;
    desliga.hangUp = true;
    servidor.falhaNaChave(chave(7004), desliga);
    dialogs.Answer(ui::mrYes, kPergunta);
    dialogo();
    // No try around the click: the exception that gerenciaCancelamento lets out in the test above
    // must end inside the button, in the progress log.
    janela.btnCancela->Click();
    EXPECT_EQ(dialogs.Texts(), (QStringList{kPergunta, kErroNFe}));
    EXPECT_EQ(estado(7004), u"P"_s + antes.mid(1));
    EXPECT_TRUE(log().contains(u"127.0.0.1"_s)) << log().toStdString();
    EXPECT_TRUE(janela.btnCancela->Enabled());
    // A failed cancellation has to clean up as fully as a good one, or the next click would start
    // with this justification.
    EXPECT_TRUE(dadosVazios());
    EXPECT_FALSE(F_eDocCancelamento);

    // Without the server's control nothing is asked.
    janela.FSemControle = true;
    dialogs.Clear();
    janela.btnCancela->Click();
    // The list holds the refusal alone, so the button stopped before its usual question.
    EXPECT_EQ(dialogs.Texts(), QStringList{u"Atenção! \"Não poder ser efetuado o Cancelamento do Documento "
                                           u"Fiscal\"! Processo sem Controle."_s});
}

TEST_F(CancelaNota, TheSelectionChecksRefuseBeforeAnythingIsWritten)
{
    const QString bo = u"Nota fiscal [%1] \rcontem Ocorrencia de Devolução não podendo ser cancelada!"_s;
    // The same number serves as order, note and occurrence id. For 7004, the outgoing note is
    // given order 7004, and the occurrence with id 7004 points at that order.
    auto ocorrencia = [&](int nota) {
        db->exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = :N WHERE ID_NOTA_FISCAL = :N"_s,
                 {{u"N"_s, nota}});
        db->exec(u"INSERT INTO TARVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
                 u"SEQUENCIAL_PEDIDO) VALUES (:N, :N)"_s,
                 {{u"N"_s, nota}});
    };
    const struct
    {
        const char* caso;
        // This is the step of one case, called as c.prepara(); it has nothing to do with the
        // fixture's method of the same name.
        std::function<void()> prepara;
        QStringList textos;
    } casos[] = {
        {"every note with a return occurrence",
         [&] {
             // Both notes selected have an occurrence, so each is named in turn and the last
             // message follows because none is left to cancel.
             ocorrencia(7004);
             ocorrencia(7021);
         },
         {bo.arg(u"00000004"_s), bo.arg(u"00000007"_s), u"Atenção! Selecione uma nota para prosseguir! "_s}},
        {"a note not authorised",
         [&] { db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 7021"_s); },
         {u"Não é permitido o cancelamento da(s) nota(s) 7 pois somente é permitido o cancelamento de notas "
          u"fiscais Autorizadas! "_s}},
        {"a note sent in SCAN: no mode of the window is SCAN",
         [&] {
             db->exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 3 WHERE ID_NOTA_FISCAL = 7004"_s);
         },
         {u"Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe NFe selecionada "
          u"transmitida "
          u"em Contigência SCAN "_s}},
        {"the slaughter date closed in SIGSIF",
         [&] { janela.V_ValidaSigSifApuracaoFechamentoAbate = true; },
         {u"Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de Abate SIGSIF. "
          u"Caso "
          u"seja necessário reabra a apuração.!"_s}},
        {"ICMS guides",
         [&] { janela.V_ExistGuiaRecolhimento = true; },
         {u"Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) possui(em) Guia(s) "
          u"de "
          u"Recolhimento de ICMS vinculada(s). Deverá excluir todas as Guia Recolhimento ICMS Antes de "
          u"prosseguir com "
          u"o cancelamento."_s}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case must fail on its own check, so what the earlier ones changed is put back
        // first: the occurrences, the situation, the form of issue and the two flags.
        db->exec(u"DELETE FROM TARVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM"_s);
        db->exec(
            u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A', FORMA_EMISSAO = 1 WHERE ID_NOTA_FISCAL IN "
            u"(7004, 7021)"_s);
        janela.V_ValidaSigSifApuracaoFechamentoAbate = false;
        janela.V_ExistGuiaRecolhimento = false;
        c.prepara();
        dialogs.Clear();
        LimpaClausulaIn(1);
        InsereClausulaIn(1, 7004);
        InsereClausulaIn(1, 7021);
        // The query is reopened after the case's changes; rows read earlier would still show the
        // old situation.
        janela.Q_NFeSelecionada->Close();
        janela.Q_NFeSelecionada->Open();
        // The checks refuse by showing their message and throwing Abort, which is what keeps the
        // caller from going on to the dialog and the request.
        EXPECT_THROW(janela.verificaSelecaoCancelamento(*janela.Q_NFeSelecionada), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), c.textos);
    }
    EXPECT_TRUE(cancelamentosPedidos().isEmpty());
    EXPECT_EQ(janela.vTipoDocumentoCancelamento, u"1"_s);
}

TEST_F(CancelaNota, ALiveManifestOrAWrittenOffTitleKeepsTheNoteBeforeAnyRequest)
{
    db->exec(u"INSERT INTO TARVO_FIS.MDFE (ID_MDFE, NUMERO_MDFE, SITUACAO_MDFE) VALUES (9701, 31, 'A')"_s);
    db->exec(
        u"INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_NOTA_FISCAL) VALUES (9701, 9701, 7004)"_s);
    const QString antes = estado(7004);
    cancelaVarias({7004});
    // An assertion, because the next lines read the last text and mean something only if there is
    // exactly one. The refusal is a plain message: no exception leaves cancelaVarias here.
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_TRUE(
        dialogs.LastText().startsWith(u"Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a "
                                      u"um MDFe que está com a situação \""_s))
        << dialogs.LastText().toStdString();
    EXPECT_TRUE(dialogs.LastText().endsWith(u"\"!"_s));
    // The manifest is looked at before the note is marked, so even the first letter is unchanged.
    // The title further down is found later, when the note is already "P".
    EXPECT_EQ(estado(7004), antes);

    // A manifest in typing does not block; a written-off title does, before the request.
    db->exec(u"UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'D' WHERE ID_MDFE = 9701"_s);
    // The write-off date goes on the note's title with the lowest number. It is today's, and the
    // message is expected to quote that same date.
    db->exec(
        u"UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = TRUNC(SYSDATE) WHERE SEQUENCIAL_TITULO_RECEBER = "
        u"(SELECT MIN(T.SEQUENCIAL_TITULO_RECEBER) FROM TARVO_FIN.TITULO_RECEBER T JOIN TARVO_MAT.NOTA_SAIDA "
        u"NS "
        u"ON NS.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA WHERE NS.ID_NOTA_FISCAL = 7004)"_s);
    dialogs.Clear();
    std::string erro;
    try {
        cancelaVarias({7004});
    } catch (const std::exception& e) {
        erro = MensagemErro(e).toStdString();
    }
    EXPECT_NE(erro.find(QDate::currentDate().toString(u"dd/MM/yyyy"_s).toStdString()), std::string::npos)
        << erro;
    EXPECT_EQ(dialogs.Texts(), QStringList{kErroNFe});
    // Covers both attempts: neither the manifest nor the title let a request through to the
    // server.
    EXPECT_TRUE(cancelamentosPedidos().isEmpty());
    EXPECT_EQ(estado(7004), u"P"_s + antes.mid(1));
}

TEST_F(CancelaNota, TheNFSePageSendsTheRpsAndCountsTheAcceptedRequestAsCancelled)
{
    // The tab is made visible before it becomes the active page, and the assertion makes sure the
    // manager sees NFS-e before anything is cancelled.
    janela.TabSheetNFSe->SetTabVisible(true);
    janela.PageControl1->SetActivePage(janela.TabSheetNFSe);
    ASSERT_TRUE(janela.paginaNFSeAtiva());
    cancelaVarias({7004});
    const auto pedidos = servidor.pedidos();
    const auto pedido = std::find_if(pedidos.begin(), pedidos.end(),
                                     [](const auto& p) { return p.caminho == u"nfse/cancela"_s; });
    ASSERT_NE(pedido, pedidos.end());
    QStringList campos;
    for (const auto& campo : pedido->campos)
        campos << campo.first + u"="_s + campo.second;
    const QString cidade = janela.Manager->Q_Parametros->FieldByName(u"CIDADE"_s)->AsString();
    // An NFS-e is named by its RPS, not by an access key: NumRPS is the note's number, 4, while
    // IDIntegracao is its id, 7004.
    EXPECT_EQ(campos.mid(0, 4), (QStringList{u"NomeCidade="_s + cidade, u"SerieRPS=1"_s, u"NumRPS=4"_s,
                                             u"IDIntegracao=7004"_s}));
    // Only the name of the fifth field is checked. Reading it with value gives an empty pair if
    // the request were shorter, so the test fails without reading past the end.
    EXPECT_EQ(pedido->campos.value(4).first, u"CNPJ"_s);
    EXPECT_EQ(situacao(7004), u"C"_s);
    EXPECT_TRUE(log().contains(u"Cancelamento de NFSe feito com sucesso!"_s));
    EXPECT_TRUE(db->value(u"SELECT XML_CANCELAMENTO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7004"_s)
                    .isNull());
}

TEST_F(CancelaNota, PaperNotesAreCancelledByTheDatabaseAloneWithTheButtonsReprintValue)
{
    db->exec(u"UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 2"_s);
    // Each button gets a note of its own, as the first one is already cancelled when the second
    // button is tried.
    for (const auto& [botao, reimprime, nota] :
         {std::tuple{janela.btnIntegral, 0, 7004}, std::tuple{janela.btnFormulario, 1, 7021}}) {
        SCOPED_TRACE(reimprime);
        paginaNFe(nota);
        dialogs.Answer(ui::mrYes, u"Deseja realmente Cancelar esta(s) Nota(s)?"_s);
        // Neither 0 nor 1, so the comparison fails if the dialog never opened.
        int dadoReimpressao = -1;
        modal.On<TF_eDocCancelamento>([&](TF_eDocCancelamento& d) {
            d.MemoJustificativaCancelamento->SetText(kJustificativa);
            d.SpeedButton3Click();
            // Read while still inside the dialog's handler: by the time Click returns, the manager
            // has emptied these data.
            dadoReimpressao = janela.vDadosCancelamento.reimprime;
        });
        botao->Click();
        EXPECT_EQ(dadoReimpressao, reimprime);
        EXPECT_EQ(situacao(nota), u"C"_s);
        EXPECT_TRUE(dadosVazios());
        EXPECT_TRUE(janela.btnIntegral->Enabled());
    }
    EXPECT_TRUE(cancelamentosPedidos().isEmpty());
}
