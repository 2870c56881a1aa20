// The Cancel button on the CT-e page against the fake document server: a CT-e cancelled at the
// server and in the database, an answer that refuses it, the refusals before any request, a CT-e
// issued by another system, the selection's checks and dead, slow and garbage peers.
#include "CancelamentoTeste.h"
#include "FakeManagerEDoc.h"
#include "MarcaLinha.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocCancelamento.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QTextEdit>
#include <optional>

namespace {

using namespace Qt::StringLiterals;

// The tests compare dialog texts as whole strings, so the wording, punctuation and trailing blanks
// of the expected messages all count.
const QString kPergunta = u"Deseja realmente Cancelar esta(s) CTe(s)?"_s;
const QString kErroCTe = u"Ocorreu um erro durante o cancelamento da CTe.\rVerifique a mensagem destacada em "
                         u"vermelho no campo \"Progresso\" !"_s;
// The "&" and "=" would split a form body that was not encoded, and the "ç" shows that text
// outside ASCII survives both the request and the database.
const QString kJustificativa = u"Frete a&b=c lançado em duplicidade"_s;

// Builds a 44-digit access key: a fixed 26-digit prefix, n padded to 8 digits, a "1", then n
// padded to 9. For n = 1 the tail is 00000001 1 000000001. The last digit is simply that of n, not
// a computed check digit. An n above 8 digits would make the key too long.
QString chaveCTe(int n)
{
    return u"50240312345678000195570010"_s + QString::number(n).rightJustified(8, QLatin1Char('0')) +
           QLatin1Char('1') + QString::number(n).rightJustified(9, QLatin1Char('0'));
}

class CancelaCTe : public ::testing::Test
{
protected:
    // The body runs once the members exist, so the database, the server and the form are already
    // there when the rows go in and porta() configures the form's manager.
    CancelaCTe()
    {
        // The CNPJ is stored with its mask, while the request is expected to carry bare digits:
        // 12.345.678/0001-95 becomes 12345678000195.
        db.exec(u"INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                u"VALUES (1, 'Matriz', '12.345.678/0001-95', 'MS', 'Campo Grande')"_s);
        // FUSO is the value expected back in the request's "fuso" field.
        db.exec(u"INSERT INTO TARVO_MAT.ESTADO (UF, NOME, CODIGO_IBGE, FUSO) VALUES ('MS', 'Mato Grosso do Sul', 50, "
                u"'-04:00')"_s);
        db.exec(u"INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (900, 'Matriz', "
                u"'12.345.678/0001-95')"_s);
        // The two categories differ, apart from key and name, in the last flag alone: 3 marks a
        // CT-e issued outside this system, which is cancelled without a request.
        for (const char* valores : {"1, 'Própria', 0, 0", "3, 'Outro sistema', 0, 1"})
            db.exec(u"INSERT INTO TARVO_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL, "
                    u"DOCUMENTO_EMITIDO_FORA_SISTEMA) VALUES ("_s +
                    QString::fromUtf8(valores) + u")"_s);
        porta(servidor.port());
        // criaCTe() adds its ids to list 15, so the list has to start empty or ids from a previous
        // test would remain in it.
        LimpaClausulaIn(15);
    }

    // Frees a cancellation dialog that a test left behind. The destructor body runs before the
    // members are destroyed, so the form and the database still exist at this point.
    ~CancelaCTe() override
    {
        if (F_eDocCancelamento)
            F_eDocCancelamento->Free();
    }

    // Points the form's manager at port p by replacing the parameter row and loading it again.
    // With curto the manager is replaced too, by one built under a short timeout. The ASSERT
    // returns from this function alone: on failure the page stays unset and the caller carries on.
    void porta(int p, bool curto = false)
    {
        db.exec(u"DELETE FROM TARVO_NFE.PARAMETROS"_s);
        db.exec(u"INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, "
                u"EDOC_SENHA, EDOC_DELIMITADOR) VALUES (1, '127.0.0.1', :P, 'G1', 'edoc', 'segredo', '|')"_s,
                {{u"P"_s, p}});
        if (curto) {
            // The variable is set just around the construction, so managers built later do not
            // inherit the short timeout.
            qputenv("TARVO_HTTP_TIMEOUT", "0.6");
            janela.Manager = std::make_unique<TManagerEDoc>();
            qunsetenv("TARVO_HTTP_TIMEOUT");
        }
        ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
        // Set on every call because curto may have put a new manager in place, which has not been
        // told its page.
        janela.Manager->Pagina = PaginaEDoc::CTe;
    }

    // An authorised CT-e the server knows, with the cancellation XML it will hold.
    void criaCTe(int id, const char* situacao = "A", int categoria = 1, int forma = 1)
    {
        // The number is 100 + id, which is why the CT-e with id 2 appears as 102 in the refusal
        // message.
        db.exec(u"INSERT INTO TARVO_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_CTE, SERIE, ESPECIE, SITUACAO, FECHADO, "
                u"ID_CATEGORIA_CTE, CHAVE_ACESSO, TIPO_CTE, FORMA_EMISSAO, EMITENTE_ID_ENTIDADE, NUMERO_PROTOCOLO) "
                u"VALUES (:ID, 1, :N, '1', 'CTe', :S, 1, :C, :K, 0, :F, 900, '150240000000001')"_s,
                {{u"ID"_s, id},
                 {u"N"_s, 100 + id},
                 {u"S"_s, QString::fromLatin1(situacao)},
                 {u"C"_s, categoria},
                 {u"K"_s, chaveCTe(id)},
                 {u"F"_s, forma}});
        InsereClausulaIn(15, id);
        servidor.autoriza(chaveCTe(id), u"150240000000001"_s, u"<cteProc/>"_s);
        // The XML carries an extra element after the event. The stored value is expected to end at
        // the closing procEventoCTe tag, so this shows that the rest is cut off.
        servidor.defineDocumento(chaveCTe(id), {{"xmlctecancelamento", u"<procEventoCTe>%1</procEventoCTe><resto/>"_s.arg(id)}});
    }

    // The CT-e page on show with only these CT-e checked; the selection taken from it.
    db::Query& marca(std::initializer_list<int> ids)
    {
        // Leaves the CT-e tab as the visible one among these four before it is made the active
        // page.
        for (ui::TabSheet* t : {janela.TabSheetMDFe, janela.TabSheetViagem, janela.TabSheetNFe})
            t->SetTabVisible(false);
        janela.TabSheetCTe->SetTabVisible(true);
        janela.PageControl1->SetActivePage(janela.TabSheetCTe);
        // Reopened so that rows inserted or updated directly by SQL since the last opening are in
        // the dataset before they are marked.
        janela.Q_Cte->Close();
        janela.Q_Cte->Open();
        MarcaSomente(*janela.Q_Cte, "ID_CTE", ids);
        return *janela.selecionarCTe();
    }

    // Has to be called before the click: the click goes through the question and the dialog before
    // it returns, so their answers must already be waiting.
    void confirma() { confirmaCancelamento(dialogs, modal, kPergunta, kJustificativa); }

    // Situation, protocol, justification, user, XML and the cancellation's day.
    QString estado(int id) const
    {
        // Nulls print as "-", so an untouched authorised CT-e reads "A/-/-/-/-/-" and one
        // comparison covers all six columns.
        return db
            .value(u"SELECT SITUACAO || '/' || NVL(NUMERO_PROTOCOLO_CANCELAMENTO, '-') || '/' || "
                   u"NVL(JUSTIFICATIVA_CANCELAMENTO, '-') || '/' || NVL(USUARIO_CANCELAMENTO, '-') || '/' || "
                   u"NVL(XML_CANCELAMENTO, '-') || '/' || NVL(TO_CHAR(DATA_CANCELAMENTO, 'dd/mm/yyyy'), '-') "
                   u"FROM TARVO_FIS.CTE WHERE ID_CTE = :N"_s,
                   {{u"N"_s, id}})
            .toString();
    }

    std::vector<FakeManagerEDoc::Pedido> cancelamentos() const { return servidor.pedidos(u"cte/cancela"_s); }

    QString usuario() const { return db.value(u"SELECT USER FROM DUAL"_s).toString(); }
    // Today's date by the database's clock, in the same format as estado(), so the test machine's
    // clock and time zone play no part.
    QString hoje() const { return db.value(u"SELECT TO_CHAR(SYSDATE, 'dd/mm/yyyy') FROM DUAL"_s).toString(); }
    QString log() const { return janela.RichProgresso->toPlainText(); }
    bool emTransacao() const { return db::Database::Get(u"Data_Base"_s).InTransaction(); }

    // Members are destroyed in reverse order, so the form goes first and the database last. Keep
    // db at the top and janela at the bottom.
    TestDb db;
    FakeManagerEDoc servidor;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_eDoc janela;
};

} // namespace

TEST_F(CancelaCTe, AnAnswerOf135Or101CommitsTheCancellationWithItsProtocolAndXml)
{
    criaCTe(1);
    criaCTe(2);
    // CT-e 2 is answered with 101, while CT-e 1 gets the fake server's own default answer, so one
    // run covers both accepted codes.
    servidor.respondeAoCancelar(chaveCTe(2), {{"cstat", "101"}});
    marca({1, 2});
    confirma();
    janela.btnCancela->Click();

    EXPECT_EQ(dialogs.Texts(), QStringList{kPergunta});
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        // Read after the click, since the protocol comes from the server's record of the
        // cancellation. The check for an empty value stops a missing protocol from matching an
        // equally empty column.
        const QString protocolo = servidor.documento(chaveCTe(id)).value(u"nprotcanc"_s);
        ASSERT_FALSE(protocolo.isEmpty());
        // The multi-argument arg() replaces all the markers in one pass, so a "%" inside a value
        // would not be taken for another marker.
        EXPECT_EQ(estado(id), u"C/%1/%2/%3/<procEventoCTe>%4</procEventoCTe>/%5"_s.arg(protocolo, kJustificativa,
                                                                                        usuario(), QString::number(id),
                                                                                        hoje()));
    }

    // The form as the server reads it: the typed "&" and "=" stay inside the justification.
    const auto pedidos = cancelamentos();
    // An ASSERT rather than an EXPECT, because the lines below index the list.
    ASSERT_EQ(pedidos.size(), 2u);
    // Compares the order of the form fields as well as their names.
    EXPECT_EQ(pedidos[0].nomes(), (QStringList{u"ChaveNota"_s, u"Justificativa"_s, u"fuso"_s, u"CNPJ"_s, u"Grupo"_s}));
    EXPECT_EQ(pedidos[0].valor(u"ChaveNota"_s), chaveCTe(1));
    EXPECT_EQ(pedidos[0].valor(u"Justificativa"_s), kJustificativa);
    EXPECT_EQ(pedidos[0].valor(u"fuso"_s), u"-04:00"_s);
    EXPECT_EQ(pedidos[0].valor(u"CNPJ"_s), u"12345678000195"_s);
    EXPECT_EQ(pedidos[0].valor(u"Grupo"_s), u"G1"_s);

    for (const char* linha : {"Configurando Cancelamento...", "Carregando dados Cancelamento...", "Recebendo Retorno...",
                              "Cancelamento de CT-e homologado"})
        EXPECT_TRUE(log().contains(QString::fromUtf8(linha))) << linha;
    EXPECT_FALSE(emTransacao());
    EXPECT_FALSE(F_eDocCancelamento) << "the dialog is released";
    // The justification typed for this run is cleared, so it cannot carry over into the next
    // cancellation.
    EXPECT_TRUE(janela.vDadosCancelamento.justificativa.isEmpty());
    EXPECT_TRUE(janela.btnCancela->Enabled());
}

TEST_F(CancelaCTe, AnotherAnswerShowsTheBoxRollsBackAndLeavesTheCTeInProcessing)
{
    criaCTe(1);
    criaCTe(2);
    // The refusal is set on the first of the two CT-e, so that the untouched second one proves the
    // walk stopped.
    servidor.respondeAoCancelar(chaveCTe(1), {{"cstat", "220"}, {"motivo", "Rejeicao: Prazo de cancelamento superior ao "
                                                                          "previsto"}});
    marca({1, 2});
    confirma();
    janela.btnCancela->Click();

    EXPECT_EQ(dialogs.Texts(), (QStringList{kPergunta, kErroCTe}));
    // "P" stays although the protocol, justification, user, XML and date are gone, so the
    // in-processing mark outlives the rollback.
    EXPECT_EQ(estado(1), u"P/-/-/-/-/-"_s) << "the database's cancellation taken back too";
    EXPECT_EQ(estado(2), u"A/-/-/-/-/-"_s) << "the walk ends at the failure";
    EXPECT_TRUE(log().contains(u"Rejeicao: Prazo de cancelamento superior ao previsto"_s)) << log().toStdString();
    EXPECT_FALSE(emTransacao());
    // FieldByName reads the current row, so the dataset must first be standing on CT-e 1.
    ASSERT_TRUE(janela.Q_Cte->Locate(u"ID_CTE"_s, 1));
    EXPECT_EQ(janela.Q_Cte->FieldByName(u"SEL"_s)->AsInteger(), 1) << "the selection re-marked";
}

TEST_F(CancelaCTe, ALiveManifestAReceivedTitleOrAnotherSituationKeepTheCTeBeforeAnyRequest)
{
    criaCTe(1);
    // The cases run in order on the same CT-e. The loop resets its situation and the manifest
    // links but not the title and its receipt, so the title case has to stay last.
    const struct
    {
        const char* caso;
        std::function<void()> prepara;
        QString texto;
    } casos[] = {
        {"not authorised", [&] { db.exec(u"UPDATE TARVO_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 1"_s); },
         u"Atenção! Somente é permitido cancelar uma CTe na situação \"Autorizada\"!"_s},
        {"carried by an authorised manifest",
         [&] {
             db.exec(u"INSERT INTO TARVO_FIS.MDFE (ID_MDFE, NUMERO_MDFE, SITUACAO_MDFE) VALUES (9701, 31, 'A')"_s);
             db.exec(u"INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CTE) VALUES (9701, 9701, 1)"_s);
         },
         u"Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe que está com a situação \"Autorizada\"!"_s},
        {"a title with a receipt",
         [&] {
             db.exec(u"INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR, "
                     u"DATA_VENCIMENTO) VALUES (500, 1, 1000, TRUNC(SYSDATE) + 30)"_s);
             // A partial receipt is enough to block the cancellation: 200 received of a title of
             // 1000.
             db.exec(u"INSERT INTO TARVO_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_TITULO_RECEBER, "
                     u"VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (1, 500, 200, 200, TRUNC(SYSDATE))"_s);
             db.exec(u"INSERT INTO TARVO_FIS.CTE_TITULO_RECEBER (ID_CTE_TITULO_RECEBER, ID_CTE, SEQUENCIAL_TITULO_RECEBER) "
                     u"VALUES (1, 1, 500)"_s);
         },
         u"Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor cancele a baixa do "
         u"Titulo se quiser continuar o Cancelamento!\""_s},
    };
    // Supplies the justification directly, since cancelarCTe() is called here without the button
    // and therefore without the question and the dialog.
    janela.dadosCancelamento(kJustificativa, QString(), 0, 0, 0, true);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(u"UPDATE TARVO_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 1"_s);
        db.exec(u"DELETE FROM TARVO_FIS.MDFE_DOCUMENTO"_s);
        c.prepara();
        // Taken after prepara(), because the first case changes the situation itself: the refusal
        // must leave "D" as it found it.
        const QString antes = estado(1);
        dialogs.Clear();
        janela.cancelarCTe(1);
        EXPECT_EQ(dialogs.Texts(), QStringList{c.texto});
        EXPECT_EQ(estado(1), antes);
    }
    EXPECT_TRUE(cancelamentos().empty());
}

TEST_F(CancelaCTe, ACTeOfAnotherSystemIsCancelledInTheDatabaseAloneAndCommitted)
{
    criaCTe(1, "A", 3);
    marca({1});
    // Counted after the selection is made and over all paths, so the later comparison covers the
    // whole click, not just the cancellation address.
    const auto antes = servidor.pedidos().size();
    confirma();
    janela.btnCancela->Click();

    EXPECT_EQ(dialogs.Texts(), QStringList{kPergunta});
    EXPECT_EQ(servidor.pedidos().size(), antes) << "no request at all";
    // Without a server answer there is no protocol and no XML, yet justification, user and date
    // are still recorded.
    EXPECT_EQ(estado(1), u"C/-/%1/%2/-/%3"_s.arg(kJustificativa, usuario(), hoje()));
    EXPECT_FALSE(emTransacao()) << "committed, not left open";
}

TEST_F(CancelaCTe, TheSelectionChecksRefuseBeforeTheQuestion)
{
    criaCTe(1);
    criaCTe(2, "P");
    // The last argument is the emission form: this CT-e is authorised like the first, but its form
    // 3 calls for the SCAN mode.
    criaCTe(3, "A", 1, 3);
    const struct
    {
        std::initializer_list<int> ids;
        QString texto;
    } casos[] = {
        {{1, 2}, u"Não é permitido o cancelamento da(s) CTe(s) 102 pois somente é permitido o cancelamento de CTe "
                 u"Autorizadas! "_s},
        {{}, u"Atenção! Selecione uma CTe para prosseguir! "_s},
        {{1, 3}, u"Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe CTe selecionada "
                 u"transmitida em Contigência SCAN "_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        db::Query& selecao = marca(c.ids);
        // Cleared after marca(), so the list holds just what the validation shows.
        dialogs.Clear();
        // The refusal is an exception as well as a message: Abort is what keeps the caller from
        // going on to the question.
        EXPECT_THROW(janela.validarSelecaoCancelamentoCTe(selecao), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{c.texto});
    }
    EXPECT_TRUE(cancelamentos().empty());
    EXPECT_EQ(estado(1), u"A/-/-/-/-/-"_s);
}

TEST_F(CancelaCTe, DeadSlowAndGarblingPeersLeaveTheCTeInProcessingWithNothingKept)
{
    FakeHttpServer::Reply demorada;
    // Longer than the 0.6 timeout that porta() sets when curto is true, so the client gives up
    // before the answer arrives.
    demorada.delayMs = 900;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    FakeHttpServer::Reply pagina;
    // A well-formed HTTP reply whose content is not an answer to the cancellation, unlike the raw
    // bytes above, which fail as HTTP.
    pagina.body = "<html><body>Service Unavailable</body></html>";
    const struct
    {
        const char* caso;
        std::optional<FakeHttpServer::Reply> resposta; // none: the port is closed
    } casos[] = {{"closed port", {}}, {"slow", demorada}, {"garbage", lixo}, {"a page of something else", pagina}};
    criaCTe(1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The previous round leaves the CT-e in "P", and the selection accepts authorised ones
        // alone, so it is put back to "A" first.
        db.exec(u"UPDATE TARVO_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 1"_s);
        // Builds a new manager with the short timeout in every round, for the closed port as well
        // as for the live server.
        porta(c.resposta ? servidor.port() : FakeHttpServer::closedPort(), true);
        marca({1});
        if (c.resposta)
            servidor.falhaEm(u"cte/cancela"_s, *c.resposta);
        dialogs.Clear();
        // The log is emptied so that the address found below was written in this round and not in
        // an earlier one.
        janela.RichProgresso->clear();
        confirma();
        janela.btnCancela->Click();
        // The progress log must name the host that was tried, whichever way the peer failed.
        EXPECT_TRUE(log().contains(u"127.0.0.1"_s)) << log().toStdString();
        EXPECT_EQ(dialogs.Texts(), (QStringList{kPergunta, kErroCTe}));
        EXPECT_EQ(estado(1), u"P/-/-/-/-/-"_s);
        EXPECT_FALSE(emTransacao());
    }
}
