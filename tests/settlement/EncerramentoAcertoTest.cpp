// Closing and reopening a settlement in the settlement window on the demo day, against a fake
// integration API: the state, the web hook after the commit, the call log and every refusal; the
// e-document button's walk and the manager; the producer's e-mail window.
#include "AcertoPecuaristaSemente.h"
#include "FaturamentoDetalheFixture.h"
#include "support/FakeHttpServer.h"
#include "support/ModalDriver.h"
#include "support/TextoImpresso.h"

#include "database/ReferenceDatabase.h"
#include "edoc/TF_eDoc.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Packages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Prefix shared by the warning after a failed post and by the exception raised when no document is
// found. The trailing space and carriage return are part of the text, and the detail follows
// directly.
const QString kWebhook = QStringLiteral("Erro ao comunicar com o WebHooks \r");
// The trailing space matters, because the recorded dialog texts are compared with this constant
// exactly.
const QString kLiberar = QStringLiteral("Deseja liberar o Acerto selecionado? ");

// Adds to the settlement window fixture a user who may release settlements, readers for the stored
// state and the call log, and a scripted re-login. Tests queue their modal handlers and dialog
// answers first and click afterwards, since a modal window holds the click until it closes.
class EncerramentoAcerto : public FaturamentoDetalheDemo
{
protected:
    void SetUp() override
    {
        FaturamentoDetalheDemo::SetUp();
        qputenv("TARVO_ROLE_PASSWORD", database::RolePassword().toUtf8());
        // Reopening needs this right. The refusal case for a user without it sets the column to 0
        // and then back to 1.
        db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET LIBERAR_ACERTO = 1 WHERE USERNAME = 'TARVO_APP'"));
    }

    // Reads the stored state rather than the window's caption, so a test can tell what was saved
    // from what is displayed. A null column also reads as 0.
    int Encerrado(int acerto) const
    {
        return db.value(QStringLiteral("SELECT ENCERRADO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A"),
                        {{QStringLiteral("A"), acerto}})
            .toInt();
    }

    // Counts the pending calls of the whole log, not of one settlement, so a test that makes
    // several calls has to compare with the count taken before.
    int Pendentes() const
    {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG WHERE RESOLVE_INTEGRACAO = 1"));
    }

    // The re-login types this password and confirms; a refused one is then cancelled.
    void Reautentica(const QString& senha = database::ApplicationUserPassword())
    {
        // The password is captured by value because the handler runs later, when the window opens,
        // after this function has returned.
        modal.On<TF_LoginOrdemCompra>([senha](TF_LoginOrdemCompra& l) {
            l.Edit2->setText(senha);
            l.B_Ok->Click();
            // A window still visible after OK means the login was refused. Cancelling it ends the
            // modal loop, which would otherwise keep the test waiting.
            if (l.isVisible())
                l.B_Cancel->Click();
        });
    }

    static FakeHttpServer::Reply Resposta(int status, const QByteArray& corpo)
    {
        FakeHttpServer::Reply r;
        r.status = status;
        r.body = corpo;
        return r;
    }

    // A body that is not a JSON object, or has no such field, gives an empty string, so a
    // malformed request fails the comparison instead of stopping the test.
    static QString Operacao(const FakeHttpServer::Request& pedido)
    {
        return QJsonDocument::fromJson(pedido.body).object().value(QLatin1String("operacao")).toString();
    }

    ModalDriver modal;
};

} // namespace

// One window goes through the whole cycle: close, then re-login, confirmation and reopen. The fake
// API notes what the database holds as each request arrives, which is how the order of commit and
// call is proved.
TEST_F(EncerramentoAcerto, ClosesAndReopensADemoSettlementTellingTheApiAfterEachCommit)
{
    FakeHttpServer api;
    // Holds one entry per request in order of arrival: 1 for the close and 0 for the reopen. A
    // call sent before its commit would record the previous state instead.
    std::vector<int> encerradoAoChegar;
    // The path is taken so that the handler can open its own session; reading through the test's
    // session could not tell a committed change from a pending one.
    const QString caminho = db.path();
    api.setHandler([&](const FakeHttpServer::Request&) {
        // Read on a connection of its own: the change must already be committed.
        auto sessao = db::Session::Embedded(caminho);
        encerradoAoChegar.push_back(
            sessao->Execute(QStringLiteral("SELECT ENCERRADO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403"))
                .at(0, 0)
                .toInt());
        // Status OK in the body is what makes the call a success; the next test shows that an HTTP
        // 200 carrying ERRO counts as a failure.
        return Resposta(200, R"({"status": "OK", "message": "recebido"})");
    });
    ConfiguraWebhookAcerto(db, api.url(QStringLiteral("/")));
    // Gives the invoice a mark for the reopen to clear; further down the column must be null
    // again.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET USO_INTERNO = 'I' WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));

    TF_FaturamentoDetalhe& w = Janela(403);
    EXPECT_EQ(w.B_Encerrar->Caption(), QStringLiteral("&Encerrar"));
    w.B_Encerrar->Click();
    EXPECT_EQ(Encerrado(403), 1);
    EXPECT_EQ(w.B_Encerrar->Caption(), QStringLiteral("&Liberar"));
    EXPECT_EQ(w.B_Encerrar->Hint(), QStringLiteral("Libera Acerto"));
    // A successful close is silent, so the dialogs recorded later in this test all belong to the
    // reopen.
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("FaturamentoDetalheEncerrado.png")));

    Reautentica();
    dialogs.Answer(ui::mrYes, kLiberar);
    w.B_Encerrar->Click();
    // The exact list fixes the order, question first and confirmation second, and rules out a web
    // hook warning.
    EXPECT_EQ(dialogs.Texts(), (QStringList{kLiberar, QStringLiteral("Acerto Liberado! ")}));
    EXPECT_EQ(Encerrado(403), 0);
    EXPECT_TRUE(db.value(QStringLiteral("SELECT USO_INTERNO FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403"))
                    .isNull());
    EXPECT_EQ(w.B_Encerrar->Caption(), QStringLiteral("&Encerrar"));
    // The re-login window must be gone by now, not merely hidden.
    EXPECT_TRUE(F_LoginOrdemCompra.isNull());

    const auto pedidos = api.requests();
    // The size is asserted, not just expected, because the lines below index both requests.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].method, QByteArray("POST"));
    EXPECT_EQ(pedidos[1].method, QByteArray("POST"));
    EXPECT_EQ(pedidos[0].path(), QByteArray("/webhooks/acerto"));
    EXPECT_EQ(Operacao(pedidos[0]), QStringLiteral("insert"));
    EXPECT_EQ(Operacao(pedidos[1]), QStringLiteral("delete"));
    EXPECT_EQ(encerradoAoChegar, (std::vector<int>{1, 0}));
    // Both calls, the close and the reopen, must be logged under the settlement's number and leave
    // nothing to resend.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG WHERE CHAVE = '403' "
                                   "AND RESOLVE_INTEGRACAO = 0")),
              2);
}

// Covers three kinds of failure: an error reported inside a 200 reply, an HTTP error with an empty
// body, and a connection that is never made. In each the close stands, since the post comes after
// the commit, and one more call waits in the log.
TEST_F(EncerramentoAcerto, AFailedPostKeepsTheCloseLeavesTheCallPendingAndWarns)
{
    struct Caso
    {
        const char* nome;
        int status;
        QByteArray corpo;
        // When true the configured address points to a closed port, so status and corpo play no
        // part and the fake API must receive no request.
        bool recusada;
        const char* mensagem; // the warning after kWebhook; nullptr: any text
    };
    const Caso casos[] = {
        {"ERRO with a message", 200, R"({"status": "ERRO", "message": "Pecuarista sem cadastro"})", false,
         "Pecuarista sem cadastro"},
        {"403", 403, "", false, nullptr},
        {"refused", 0, "", true, nullptr},
    };
    // Incremented for each case, so the configurations written to the one shared database get the
    // numbers 1, 2 and 3.
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The previous case left the settlement closed; without this the button would release it
        // instead of closing it.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ENCERRADO = 0 WHERE ID_ACERTO = 403"));
        FakeHttpServer api;
        api.enqueue(Resposta(c.status, c.corpo));
        ConfiguraWebhookAcerto(db,
                               c.recusada ? QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::closedPort())
                                          : api.url(QStringLiteral("/")),
                               ++id);
        // Dialogs accumulate over the cases, and the checks below expect exactly one from this
        // pass.
        dialogs.Clear();
        // Earlier cases leave their own calls pending, so only the increase by one is meaningful.
        const int pendentes = Pendentes();
        TF_FaturamentoDetalhe& w = Janela(403);
        w.B_Encerrar->Click();
        EXPECT_EQ(Encerrado(403), 1);
        EXPECT_EQ(w.B_Encerrar->Caption(), QStringLiteral("&Liberar"));
        EXPECT_EQ(Pendentes(), pendentes + 1);
        // Asserted because the next lines read record 0.
        ASSERT_EQ(dialogs.Count(), 1);
        EXPECT_EQ(dialogs.Records().at(0).type, ui::mtWarning);
        const QString aviso = dialogs.Records().at(0).text;
        // Where the reply brings a message, the warning must be the prefix plus that message.
        // Otherwise the wording is left open, but some detail must still follow the prefix.
        if (c.mensagem)
            EXPECT_EQ(aviso, kWebhook + QString::fromUtf8(c.mensagem));
        else
            EXPECT_TRUE(aviso.startsWith(kWebhook) && aviso.size() > kWebhook.size()) << aviso.toStdString();
        EXPECT_EQ(api.requests().size(), c.recusada ? 0u : 1u);
    }
}

// The same settlement is tried three times: without an NF-e, with too little cash for the day, and
// with just enough. The first two must leave it open and the API untouched, so the single request
// at the end belongs to the third.
TEST_F(EncerramentoAcerto, CloseRefusalsChangeNothingAndSendNothing)
{
    FakeHttpServer api;
    ConfiguraWebhookAcerto(db, api.url(QStringLiteral("/")));
    // This due date is reused for the order's instalment and for the day's cash, so that all three
    // fall on the same day and enter the same comparison.
    const QVariant vencimento =
        db.value(QStringLiteral("SELECT DATA FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = 4031"));
    const QString dia = vencimento.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));

    // No NF-e record among the settlement's documents.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
    // This refusal arrives as an exception carrying the message, not as a recorded dialog, so the
    // text is checked in the catch and a click that returns normally is a failure.
    try {
        Janela(403).B_Encerrar->Click();
        ADD_FAILURE() << "closed without a document";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), kWebhook + QStringLiteral("Não foi encontrado documento para o acerto informado"));
    }
    EXPECT_EQ(Encerrado(403), 0);
    // Restores the link by looking the note up again, so that the next refusal can only come from
    // the cash check.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = "
                           "(SELECT ID_NOTA_FISCAL FROM TARVO_NFE.NOTA_FISCAL WHERE SEQUENCIAL_NOTA = 403 AND "
                           "TIPO_NOTA = 'NE') WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));

    // The cash line exceeds the day's cash plus the order's own instalment of that day; the
    // line due later (no cash at all) is a promissory line and is not checked.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1 WHERE CODIGO_EMPRESA = 1"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET SITUACAO_PAGAMENTO = 'R' "
                           "WHERE ID_ACERTO_FORMA_PAGAMENTO = 4032"));
    // The order's instalments are replaced by a single one of 500, which makes the available
    // amount predictable: 1000 of cash plus 500 gives the 1.500,00 in the message.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = 403"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                           "ID_ORDEM_COMPRA_GADO, CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, PORCENTAGEM, "
                           "DATA, VALOR_PARCELA) VALUES (40399, 403, 1, 1, 50, :D, 500)"),
            {{QStringLiteral("D"), vencimento}});
    // Removes whatever cash the demo has for that day, ignoring the time of day, so that the row
    // inserted next is the only one.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ALCADA_COMPRA_DIARIA WHERE TRUNC(DATA) = TRUNC(:D)"),
            {{QStringLiteral("D"), vencimento}});
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ALCADA_COMPRA_DIARIA (ID_ALCADA_COMPRA_DIARIA, CODIGO_EMPRESA, DATA, "
                           "CAIXA_DISPONIVEL) VALUES (40399, 1, :D, 1000)"),
            {{QStringLiteral("D"), vencimento}});
    dialogs.Clear();
    // Here the user sees a dialog and Abort then ends the click, so both the exception and the
    // last text are checked.
    EXPECT_THROW(Janela(403).B_Encerrar->Click(), platform::Abort);
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Não foi possível encerrar o Acerto porque o Valor da Parcela com vencimento para ") + dia +
                  QStringLiteral(" excedeu o Caixa Disponível para esta data na empresa 1!\rValor Parcela: 35.594,90, "
                                 "Caixa Disponível: 1.500,00"));
    EXPECT_EQ(Encerrado(403), 0);
    EXPECT_TRUE(api.requests().empty());

    // With enough cash the same settlement closes.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ALCADA_COMPRA_DIARIA SET CAIXA_DISPONIVEL = 35094.90 "
                           "WHERE ID_ALCADA_COMPRA_DIARIA = 40399"));
    // The cash is now 35094.90, and with the order's 500 it comes to 35594.90, exactly the
    // instalment's value. The limit is therefore inclusive: an equal amount passes.
    Janela(403).B_Encerrar->Click();
    EXPECT_EQ(Encerrado(403), 1);
    EXPECT_EQ(api.requests().size(), 1u);
}

// Two situations that must send nothing: a window showing an outdated state, and a settlement
// whose resource has no configuration.
TEST_F(EncerramentoAcerto, ASettlementAnotherUserClosedIsNotReportedTwiceAndNothingIsSentWhenNotConfigured)
{
    FakeHttpServer api;
    ConfiguraWebhookAcerto(db, api.url(QStringLiteral("/")));
    // The window has to be opened before the update below, so that it still offers to close a
    // settlement that is already closed in the database.
    TF_FaturamentoDetalhe& w = Janela(403);
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ENCERRADO = 1 WHERE ID_ACERTO = 403"));
    w.B_Encerrar->Click();
    EXPECT_EQ(Encerrado(403), 1);
    EXPECT_TRUE(api.requests().empty());
    // Finding the settlement already closed is not an error: no warning is shown and no second
    // call is made.
    EXPECT_EQ(dialogs.Count(), 0);

    // Only the API, not the settlement's resource: closing and reopening make no call.
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.INTEGRACAO_RECURSO"));
    Reautentica();
    dialogs.Answer(ui::mrYes, kLiberar);
    Janela(403).B_Encerrar->Click();
    EXPECT_EQ(Encerrado(403), 0);
    Janela(403).B_Encerrar->Click();
    EXPECT_EQ(Encerrado(403), 1);
    EXPECT_TRUE(api.requests().empty());
    // With no resource configured the calls are not even logged, so nothing is left pending for a
    // later attempt. The count covers the first half of the test as well.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG")), 0);
}

// Each case prepares its rows, clicks the release button, compares the last dialog and undoes its
// rows. The settlement must stay closed throughout, and no request may reach the API.
TEST_F(EncerramentoAcerto, ReopenRefusalsLeaveTheSettlementClosed)
{
    // Demo 404 is closed and its NF-e authorised; each case starts from that NF-e in typing and
    // undoes its own rows afterwards.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE SEQUENCIAL_NOTA = 404"));
    db::sqlite::PackageRegistry::global().addProcedure(
        QStringLiteral("TESTE_ERP.PKG_PROTHEUS.RECUSA_ACERTO"), {db::sqlite::ParamMode::In, db::sqlite::ParamMode::In},
        [](db::sqlite::Engine&, QVector<QVariant>& args) {
            // The second argument carries the operation. Only D, the withdrawal, is refused here,
            // and the error must reach the user with its text unchanged.
            if (args.value(1).toString() == QLatin1String("D"))
                throw platform::DatabaseError(QStringLiteral("ORA-20001: Acerto já integrado"), 20001);
        });
    const auto executa = [this](const QStringList& sqls) {
        for (const QString& sql : sqls)
            db.exec(sql);
    };
    struct Caso
    {
        const char* nome;
        // SQL run before the click to create the reason for refusal; desfaz takes that reason away
        // again, because all the cases share one database.
        QStringList prepara;
        QStringList desfaz;
        // When it is empty no re-login is queued, so the refusal has to come before the login
        // window would open.
        QString senha; // empty: the re-login is not reached
        QString mensagem;
    };
    // The case with two notes expects both in the message: document 4, still in typing, and
    // document 44, authorised. Its undo removes only the link to the settlement, which is enough
    // to keep document 44 out of the message of the next case.
    const Caso casos[] = {
        {"slaughter day closed in SIGSIF",
         {QStringLiteral("INSERT INTO TARVO_PCP.SIGSIF_APURACAO_ABATE (ID_SIGSIF_APURACAO_ABATE, CODIGO_EMPRESA, "
                         "DATA_ABATE, FECHAMENTO_DATA, SITUACAO) SELECT 1, 1, DATA, DATA, 'F' "
                         "FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 404"),
          QStringLiteral("INSERT INTO TARVO_PCP.SIGSIF_APURACAO_ABATE_LOTE (ID_SIGSIF_APURACAO_ABATE, ID_LOTE_ABATE) "
                         "VALUES (1, 404)")},
         {QStringLiteral("DELETE FROM TARVO_PCP.SIGSIF_APURACAO_ABATE_LOTE"),
          QStringLiteral("DELETE FROM TARVO_PCP.SIGSIF_APURACAO_ABATE")},
         {},
         QStringLiteral("Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de Abate "
                        "SIGSIF. Caso seja necessário reabra a apuração.!")},
        {"the outside ERP refuses the withdrawal",
         {QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) "
                         "VALUES (5, 'Integração Protheus', 'erp://interno')"),
          QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                         "NOME_RECURSO, STORED_PROCEDURE) VALUES (50, 5, 'ACERTOPECUARISTA', "
                         "'TESTE_ERP.PKG_PROTHEUS.RECUSA_ACERTO')")},
         {QStringLiteral("DELETE FROM TARVO_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 50"),
          QStringLiteral("DELETE FROM TARVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 5")},
         {},
         QStringLiteral("ORA-20001: Acerto já integrado")},
        {"a note in typing, then an authorised one",
         {QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
                         "SERIE, ESPECIE, ID_NOTA_FISCAL, ORIGEM, SITUACAO) VALUES (9404, 1, 44, '1', 'NFE', 9404, 'F', "
                         "'F')"),
          QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, SEQUENCIAL_NOTA, TIPO_NOTA, "
                         "NUMERO_DOCUMENTO, ESPECIE, SERIE) VALUES (9404, 'A', 9404, 'NE', 44, 'NFE', '1')"),
          QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
                         "SEQUENCIAL_NOTA_ENTRADA) VALUES (94041, 404, 'P', 9404)")},
         {QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE ID_ACERTO_NOTA_FISCAL = 94041")},
         {},
         QStringLiteral("Atenção! Operação não permitida. Para Liberar o Acerto, cancele as Notas Fiscais, pois as "
                        "mesmas estão Autorizadas!\r\rNumero Documento: 4 Espécie: NFE Série: 1\r"
                        "Numero Documento: 44 Espécie: NFE Série: 1\r")},
        {"a note in processing is named with its situation",
         {QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE SEQUENCIAL_NOTA = 404")},
         {QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE SEQUENCIAL_NOTA = 404")},
         {},
         QStringLiteral("Atenção! Operação não permitida. Existem notas em processamento!\r\r"
                        "Numero Documento: 4 Espécie: NFE Série: 1 Situação: P - Em Processamento\r")},
        {"a wrong password", {}, {}, QStringLiteral("errada"), QStringLiteral("Senha e usuário não combinam !")},
        {"no right to release",
         {QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET LIBERAR_ACERTO = 0")},
         {QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET LIBERAR_ACERTO = 1")},
         database::ApplicationUserPassword(),
         QStringLiteral("Usuário sem permissão para esta operação!")},
    };
    FakeHttpServer api;
    ConfiguraWebhookAcerto(db, api.url(QStringLiteral("/")));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(c.prepara);
        dialogs.Clear();
        if (!c.senha.isEmpty())
            Reautentica(c.senha);
        TF_FaturamentoDetalhe& w = Janela(404);
        EXPECT_EQ(w.B_Encerrar->Caption(), QStringLiteral("&Liberar"));
        try {
            // Some refusals end in Abort and others simply return. Both are accepted, because the
            // dialog text and the stored state decide the result; any other exception fails the
            // test.
            w.B_Encerrar->Click();
        } catch (const platform::Abort&) {
        }
        EXPECT_EQ(dialogs.LastText(), c.mensagem);
        // A queued login that was not used would remain here, so this proves that the password
        // cases did reach the re-login.
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_EQ(Encerrado(404), 1);
        executa(c.desfaz);
    }
    // The user may still answer No.
    Reautentica();
    // A valid login alone does not reopen: with No as the answer to the question the settlement
    // must stay closed.
    dialogs.Answer(ui::mrNo, kLiberar);
    Janela(404).B_Encerrar->Click();
    EXPECT_EQ(Encerrado(404), 1);
    EXPECT_TRUE(api.requests().empty());
}

// Every case must stop the button before the manager opens and before the settlement is closed.
// The cases share one database, so each undoes what would affect the next.
TEST_F(EncerramentoAcerto, TheEDocButtonStopsAtASettlementWithoutLotWithACancelledOrDeniedNoteOrRefusedByTheErp)
{
    struct Caso
    {
        const char* nome;
        QStringList prepara;
        QStringList desfaz;
        QString mensagem;
    };
    // The placeholder takes the situation letter: C, R or G to provoke a refusal, and D to put the
    // note back.
    const QString notaDe403 = QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = '%1' WHERE SEQUENCIAL_NOTA = 403");
    // The cancelled and denied cases need a return on the settlement, since their messages are
    // about the return's note; semDevolucao removes it afterwards.
    const QString devolucao = QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, "
                                             "ID_ESPECIE_GADO, TIPO, QUANTIDADE) VALUES (40301, 403, 1, 'C', 1)");
    const QString semDevolucao = QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_DEVOLUCAO WHERE ID_ACERTO = 403");
    // The ERP case undoes nothing, so it has to stay last: a case added after it would still find
    // the refusing procedure configured.
    const Caso casos[] = {
        {"no slaughter lot",
         {QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 403")},
         {QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                         "VALUES (403, 403, 403)")},
         QStringLiteral("Atenção! Não existe Lote Abatido vinculado a este acerto. Por favor verifique!")},
        {"a cancelled note", {devolucao, notaDe403.arg(QLatin1Char('C'))}, {semDevolucao, notaDe403.arg(QLatin1Char('D'))},
         QStringLiteral("A NF de Devolução (E) está cancelada, portanto o Acerto não pode ser encerrado")},
        {"a denied note", {devolucao, notaDe403.arg(QLatin1Char('R'))}, {semDevolucao, notaDe403.arg(QLatin1Char('D'))},
         QStringLiteral("A NF de Devolução (E) está denegada, portanto o Acerto não pode ser encerrado")},
        {"a note denied by the tax authority", {devolucao, notaDe403.arg(QLatin1Char('G'))},
         {semDevolucao, notaDe403.arg(QLatin1Char('D'))},
         QStringLiteral("A NF de Devolução (E) está denegada, portanto o Acerto não pode ser encerrado")},
        {"the outside ERP refuses the settlement",
         {QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) "
                         "VALUES (5, 'Integração Protheus', 'erp://interno')"),
          QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                         "NOME_RECURSO, STORED_PROCEDURE) VALUES (50, 5, 'ACERTOPECUARISTA', "
                         "'TESTE_ERP.PKG_PROTHEUS.RECUSA_INCLUSAO')")},
         {},
         QStringLiteral("ORA-20002: Pecuarista sem cadastro no ERP")},
    };
    db::sqlite::PackageRegistry::global().addProcedure(
        QStringLiteral("TESTE_ERP.PKG_PROTHEUS.RECUSA_INCLUSAO"), {db::sqlite::ParamMode::In, db::sqlite::ParamMode::In},
        [](db::sqlite::Engine&, QVector<QVariant>& args) {
            // Refuses only the inclusion, I, which is the operation sent when a settlement is
            // closed; the reopening test refuses D instead.
            if (args.value(1).toString() == QLatin1String("I"))
                throw platform::DatabaseError(QStringLiteral("ORA-20002: Pecuarista sem cadastro no ERP"), 20002);
        });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString& sql : c.prepara)
            db.exec(sql);
        dialogs.Clear();
        try {
            Janela(403).SpeedButton15->Click();
        } catch (const platform::Abort&) {
        }
        EXPECT_EQ(dialogs.LastText(), c.mensagem);
        // No modal window of any kind may have been opened, which includes the e-document manager.
        EXPECT_TRUE(modal.Shown().isEmpty());
        EXPECT_EQ(Encerrado(403), 0);
        for (const QString& sql : c.desfaz)
            db.exec(sql);
    }
}

// The button first closes what is still open and then shows the manager. The checks inside the
// handler run while the manager is on screen, which is what proves the order of the two steps.
TEST_F(EncerramentoAcerto, TheEDocButtonClosesTheOpenSettlementsAndOpensTheManagerOnTheOrder)
{
    FakeHttpServer api;
    // A default reply answers any number of requests, so an unwanted extra call shows up in the
    // count instead of failing for lack of a reply.
    api.setDefaultReply(Resposta(200, R"({"status": "OK", "message": "recebido"})"));
    ConfiguraWebhookAcerto(db, api.url(QStringLiteral("/")));
    const QVariant nfe =
        db.value(QStringLiteral("SELECT ID_NOTA_FISCAL FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
    // Set by the handler and checked after the click; without it a manager that failed to open
    // would skip the expectations inside unnoticed.
    bool viu = false;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        viu = true;
        EXPECT_EQ(e.lblOrdemCompra->Caption(), QStringLiteral("Ordem de Compra: 403"));
        ASSERT_EQ(e.Q_OrdemCompra->RecordCount(), 1);
        EXPECT_EQ(e.Q_OrdemCompra->FieldByName(QStringLiteral("NUMERO"))->AsInteger(), 3);
        // The settlement is already closed and reported when the manager opens.
        EXPECT_EQ(Encerrado(403), 1);
        EXPECT_EQ(api.requests().size(), 1u);
        EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("eDocOrdemCompra.png")));
        e.B_Sair->Click();
    });
    TF_FaturamentoDetalhe& w = Janela(403);
    w.SpeedButton15->Click();
    EXPECT_TRUE(viu);
    EXPECT_TRUE(F_eDoc.isNull());
    EXPECT_EQ(Encerrado(403), 1);
    EXPECT_EQ(w.B_Encerrar->Caption(), QStringLiteral("&Liberar"));
    ASSERT_EQ(api.requests().size(), 1u);
    EXPECT_EQ(Operacao(api.requests()[0]), QStringLiteral("insert"));
    // After the walk the row with CHAVE 2 must hold the id of the settlement's own NF-e, read
    // before the click.
    EXPECT_EQ(db.value(QStringLiteral("SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 2")), nfe);

    // Nothing left open: the manager opens again without closing anything.
    modal.Close(QStringLiteral("TF_eDoc"), ui::mrCancel);
    // The settlement is closed by now, so the request count has to stay at the one made by the
    // first click.
    w.SpeedButton15->Click();
    EXPECT_EQ(api.requests().size(), 1u);
}

// Checks how the report window is set up when it is opened for the e-mail, then previews the
// statement from inside that window and searches its text.
TEST_F(EncerramentoAcerto, TheEmailButtonOpensTheSettlementReportOnTheOrder)
{
    // The 250 stored here comes back twice: as the value of the hidden advance field and as the
    // advance line of the printed statement.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET VALOR_ADIANTAMENTO = 250 WHERE ID_ACERTO = 403"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET IMPRIME_INSS = 1 WHERE CODIGO_EMPRESA = 1"));
    bool viu = false;
    QString relatorio;
    modal.On<TF_OrdemCompraDetalheRelAdiantamento>([&](TF_OrdemCompraDetalheRelAdiantamento& r) {
        viu = true;
        EXPECT_EQ(r.vORDEM_COMPRA, 403);
        EXPECT_EQ(r.vFILTRA_LOTE_ABATE + r.vIMPRIME_RECIBO_UNICO, 0);
        for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{r.B_Imprime, r.B_Visualiza,
                                                                          r.ckbInformaValorAdiantamento,
                                                                          r.edtValorAdiantamento})
            EXPECT_FALSE(c->Visible()) << c->Name().toStdString();
        // Only "&Envia" is offered; the hidden advance box is ticked with the settlements' advance.
        EXPECT_TRUE(r.B_Envia->Visible());
        EXPECT_TRUE(r.B_Envia->Enabled());
        EXPECT_EQ(r.B_Envia->Caption(), QStringLiteral("&Envia"));
        EXPECT_TRUE(r.ckbInformaValorAdiantamento->Checked());
        EXPECT_EQ(r.vINFORMA_ADTO, 1);
        EXPECT_DOUBLE_EQ(r.edtValorAdiantamento->Value(), 250);
        EXPECT_EQ(r.chkRomaneioDoAbate->pos(), QPoint(94, 100));
        EXPECT_EQ(r.lblPecuarista->Caption(), QStringLiteral("Maria Aparecida Lopes"));
        EXPECT_TRUE(ui::SaveScreenshot(r, QStringLiteral("RelatorioAcertoEmail.png")));

        // The statement the e-mail carries, with no order window open: the Funrural rate and the
        // age grouping come from the database.
        modal.On<TF_Preview>([&](TF_Preview& p) {
            // simplified() turns each run of spaces and line breaks into one space, so that a
            // label and its amount can be searched as one phrase whatever the column layout.
            relatorio = TextoImpresso(*p.ppViewer1->Report(), QStringLiteral("RelatorioAcertoEmail.txt")).simplified();
            p.Close();
        });
        // The preview button is hidden in this mode, so its handler is called directly instead of
        // being clicked. The preview handler above must be registered first, because this call
        // opens the window.
        r.B_VisualizaClick(r.B_Visualiza);
        r.B_Sair->Click();
    });
    Janela(403).btnEnviaEmailPecuarista->Click();
    EXPECT_TRUE(viu);
    EXPECT_TRUE(F_OrdemCompraDetalheRelAdiantamento.isNull());
    // The expected amount is read from the settlement and formatted with two decimals like the
    // printed one, so the check does not depend on a fixed rate.
    const QString funrural = db::FormatFloat(
        QStringLiteral(",0.00"),
        db.value(QStringLiteral("SELECT VALOR_FUNRURAL FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")).toDouble());
    EXPECT_TRUE(relatorio.contains(QStringLiteral("(-) Adiantamento 250,00"))) << relatorio.toStdString();
    EXPECT_TRUE(relatorio.contains(QStringLiteral("(-) Funrural ") + funrural)) << relatorio.toStdString();
}

// Starts with a return of one head worth 2500 that has no notes. The button must generate them,
// close the settlement and then open the manager, all in one click.
TEST_F(EncerramentoAcerto, TheEDocButtonGeneratesTheReturnNotesOfASettlementWhoseReturnsHaveNone)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO, "
                           "TIPO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (40301, 403, 1, 'C', 1, 2500, 2500)"));
    modal.Close(QStringLiteral("TF_eDoc"), ui::mrCancel);
    TF_FaturamentoDetalhe& w = Janela(403);
    // The list holds the settlement's own invoice, but no return note yet.
    ASSERT_EQ(w.Q_ExibeNF->RecordCount(), 1);
    w.SpeedButton15->Click();
    // Both columns must be filled in the same row: a return takes an outgoing note and an incoming
    // one.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403 AND "
                                   "SEQ_NOTA_SAIDA_DEVOLUCAO IS NOT NULL AND SEQ_NOTA_ENTRADA_DEVOLUCAO IS NOT NULL")),
              1);
    EXPECT_EQ(Encerrado(403), 1);
    // The window's list is refreshed as well: the settlement's own invoice plus the two return
    // notes makes three.
    EXPECT_EQ(w.Q_ExibeNF->RecordCount(), 3);
    EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("TF_eDoc")});
}

// The charge is made on the first close. A second close after a reopen must find the invoice
// already charged and leave the amount alone.
TEST_F(EncerramentoAcerto, TheCloseChargesTheTfsaOncePerInvoiceAndTheReopenKeepsIt)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET TFSA_UTILIZA = 1, VALOR_TFSA_CABECA = 2.5 "
                           "WHERE CODIGO_EMPRESA = 1"));
    // This is the query text, not its result; it is run again after each step to read the current
    // charge.
    const QString desconto =
        QStringLiteral("SELECT DESCONTO_TFSA FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403");
    Janela(403).B_Encerrar->Click();
    EXPECT_EQ(Encerrado(403), 1);
    const double cobrado = db.value(desconto).toDouble();
    EXPECT_GT(cobrado, 0);
    // The charge must be a whole number of heads at 2.5 each; 10 heads, for example, would give
    // 25. 2.5 is exact in binary, so the remainder can be compared with zero.
    EXPECT_DOUBLE_EQ(std::fmod(cobrado, 2.5), 0);

    // A charge already on the invoice is not made again; reopening leaves it.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET DESCONTO_TFSA = 1.23 WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
    Reautentica();
    dialogs.Answer(ui::mrYes, kLiberar);
    Janela(403).B_Encerrar->Click();
    EXPECT_EQ(Encerrado(403), 0);
    // 1.23 is not a multiple of 2.5, so a charge made again by this second close could not go
    // unnoticed in the last check.
    Janela(403).B_Encerrar->Click();
    EXPECT_EQ(Encerrado(403), 1);
    EXPECT_DOUBLE_EQ(db.value(desconto).toDouble(), 1.23);
}
