// The order's state buttons in the detail window, driven headless on the demo orders: the
// questions, the refusals, the stored state and the approval history; the re-login in front
// of the approval and the modification; the order web hook against a fake integration API.
#include "JanelaOrdemCompra.h"
#include "support/FakeHttpServer.h"
#include "support/PacoteComFalha.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "purchase_orders/TF_JustificativaOrdemCompraGado.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Fixture for the state buttons. Answers to questions go into dialogs and actions for modal
// windows into modal, both before the click that needs them; results are read back from the tables
// by the helpers below.
class OrdemCompraSituacao : public JanelaOrdemCompra
{
protected:
    void SetUp() override
    {
        JanelaOrdemCompra::SetUp();
        // The web-hook connection enables the application role with the engine's password.
        qputenv("TARVO_ROLE_PASSWORD", database::RolePassword().toUtf8());
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET ATIVA_LOG_AUDITORIA = 0"));
        MarcaLogAuditoria();
    }

    // The next re-login types this password (and, when given, this user name) and confirms.
    void Reautentica(const QString& senha = database::ApplicationUserPassword())
    {
        // The handler runs later, when the login window opens, so the password is captured by
        // value: the parameter is gone by then. The user name is left as the window has it.
        modal.On<TF_LoginOrdemCompra>([senha](TF_LoginOrdemCompra& l) {
            l.Edit2->setText(senha);
            l.B_Ok->Click();
        });
    }

    // Gives the order's history types in the order of their ids, joined by blanks, such as "AP
    // CA". Tests take it before and after an operation and compare only the part that was added.
    QString Historico(int ordem) const
    {
        const db::Result r =
            db.exec(QStringLiteral("SELECT TIPO FROM TARVO_PEC.HISTORICO_APROVACAO_COMPRA "
                                   "WHERE ID_ORDEM_COMPRA_GADO = :ID ORDER BY ID_HISTORICO_APROVACAO_COMPRA"),
                    {{QStringLiteral("ID"), ordem}});
        QStringList tipos;
        for (int i = 0; i < r.rowCount(); ++i)
            tipos << r.at(i, 0).toString();
        return tipos.join(QLatin1Char(' '));
    }

    QStringList Auditoria() const
    {
        // Rows with the same DATA are told apart by ROWID, so entries written within one moment
        // still come in a repeatable order.
        const db::Result r =
            db.exec(QStringLiteral("SELECT OBSERVACAO FROM TARVO.LOG_TARVO ORDER BY DATA, ROWID"));
        QStringList linhas;
        for (int i = 0; i < r.rowCount(); ++i)
            linhas << r.at(i, 0).toString();
        return linhas;
    }

    // Registers the API under the given base address and one resource that belongs to it. The
    // resource's path is kept in the STORED_PROCEDURE column and is added to the base address, so
    // a base ending in "/" gives "/webhooks/ordem-compra". Must run before the operation that is
    // to call the API.
    void ConfiguraWebhook(const QString& url)
    {
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
                    "VALUES (1, 'BrelvaneWebhooks', :URL, 'integrador', 'segredo')"),
                {{QStringLiteral("URL"), url}});
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
            "NOME_RECURSO, STORED_PROCEDURE) VALUES (10, 1, 'OrdemCompraAnimais', "
            "'webhooks/ordem-compra')"));
    }
};

// Chooses which button, or for Calcular which direct call, a case of the transition test uses.
// Each of the first four both performs a step and undoes it, depending on the order's state.
enum class Acao { Fechar, Cancelar, Calcular, Aprovar, Modificar };

} // namespace

// Runs each transition in a fresh window and compares three places afterwards: the state shown in
// the window, the state stored in the table and the history rows added. The cases share one
// database, so an order used twice starts from where the earlier case left it.
TEST_F(OrdemCompraSituacao, EveryTransitionFromEveryStateThroughTheDetailWindow)
{
    const QString recebimento = QStringLiteral(
        "Atenção! Existe Recebimento Gado e/ou Nota Fiscal do Produtor lançados para esta Ordem de "
        "Compra,antes de "
        "Cancelar a Ordem de Compra é necessário que o Recebimento e/ou Notas Fiscais sejam excluídos!");
    // Only a producer invoice on order 114.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, "
                           "ID_ORDEM_COMPRA_GADO, SERIE) VALUES (1, 114, '1')"));
    struct Caso
    {
        const char* nome;
        int ordem;
        Acao acao;
        const char* pergunta; // answered Yes, unless resposta says otherwise
        int resposta;
        // Only whether this is null matters. The text compared is the recebimento string above,
        // not the word written in the table.
        const char* mensagem; // refused with the receipt-or-invoice message
        const char* situacao; // stored afterwards
        // Just the types added by this case, not the order's whole history.
        const char* historico;
    };
    // The order of the rows matters for order 105: its approval is answered No and leaves it
    // closed (FE), and only from there can the next row undo the closing and bring it back to PE.
    const Caso casos[] = {
        {"close a pending order", 101, Acao::Fechar, "Deseja fechar a ordem selecionada?", ui::mrYes, nullptr,
         "FE", ""},
        {"close answered No", 103, Acao::Fechar, "Deseja fechar a ordem selecionada?", ui::mrNo, nullptr,
         "PE", ""},
        {"approval answered No", 105, Acao::Aprovar, "Deseja aprovar a ordem selecionada?", ui::mrNo, nullptr,
         "FE", ""},
        {"undo the closing", 105, Acao::Fechar, "Deseja desfazer o fechamento?", ui::mrYes, nullptr, "PE",
         ""},
        {"cancel a pending order", 104, Acao::Cancelar, "Deseja cancelar a ordem selecionada?", ui::mrYes,
         nullptr, "CA", ""},
        {"undo the cancelling", 113, Acao::Cancelar, "Deseja desfazer o cancelamento?", ui::mrYes, nullptr,
         "PE", ""},
        {"cancel refused with a receipt", 109, Acao::Cancelar, nullptr, 0, "recebimento", "RE", ""},
        {"cancel refused with only a producer invoice", 114, Acao::Cancelar, nullptr, 0, "recebimento", "PE",
         ""},
        {"approve a closed order", 106, Acao::Aprovar, "Deseja aprovar a ordem selecionada?", ui::mrYes,
         nullptr, "AP", "AP"},
        {"undo the approval", 107, Acao::Aprovar, "Deseja desfazer aprovação?", ui::mrYes, nullptr, "FE",
         "CA"},
        {"calculate a received order", 110, Acao::Calcular, "Deseja calcular a ordem selecionada?", ui::mrYes,
         nullptr, "AC", ""},
        {"undo the calculation", 112, Acao::Calcular, "Deseja desfazer o calculo de acerto?", ui::mrYes,
         nullptr, "RE", ""},
        {"modify an approved order", 108, Acao::Modificar, nullptr, 0, nullptr, "FE", "CA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString naJanela;
        // Taken before the operation, since an order may already have history of its own.
        const QString historicoAntes = Historico(c.ordem);
        Abre(c.ordem, [&](TF_OrdemCompraDetalhe& w) {
            // Refused cancellations and the modification ask no question, so they queue no answer.
            if (c.pergunta)
                dialogs.Answer(c.resposta, QString::fromUtf8(c.pergunta));
            switch (c.acao) {
            case Acao::Fechar:
                w.SpeedButton25->Click();
                break;
            case Acao::Cancelar:
                // Cancelling and its undoing share one button. The justification window belongs to
                // the cancelling alone, recognised here by the expected state CA; a handler queued
                // for the undoing would stay pending.
                if (c.resposta == ui::mrYes && c.situacao == QLatin1String("CA"))
                    modal.On<TF_JustificativaOrdemCompraGado>([](TF_JustificativaOrdemCompraGado& j) {
                        j.DBMemo1->setPlainText(QStringLiteral("Produtor desistiu da venda"));
                        j.B_Sair->Click();
                    });
                // A refusal shows its message and then raises Abort, which stops the click. The
                // exception is expected here so that the window can still be checked and closed.
                if (c.mensagem) {
                    EXPECT_THROW(w.SpeedButton28->Click(), platform::Abort);
                } else {
                    w.SpeedButton28->Click();
                }
                break;
            case Acao::Calcular:
                // The detail window offers no calculation: the list window calls the operation.
                w.Calcular(*w.MainTable);
                break;
            case Acao::Aprovar:
                // Needed even in the case answered No: the login comes up there as well, and the
                // pending count checked after the window closes must be zero.
                Reautentica();
                w.SpeedButton38->Click();
                break;
            case Acao::Modificar:
                // Modifying asks for the login too, but there is no yes-or-no question after it.
                Reautentica();
                w.btnModificar->Click();
                break;
            }
            // The window's field is named Situação, the table's column SITUACAO. It is read now
            // because the dataset goes away with the window.
            naJanela = w.MainTable->FieldByName(QStringLiteral("Situação"))->AsString();
            if (c.mensagem) {
                EXPECT_EQ(dialogs.Texts(), QStringList{recebimento});
            }
            dialogs.Clear();
            // After an operation, and after a refusal too, the window has to be back in editing.
            EXPECT_EQ(w.MainTable->State(), db::DataSetState::Edit);
            w.B_Sair->Click();
        });
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(modal.Pending(), 0);
        // The stored value and the one seen in the window are compared separately, so a window
        // left showing the old state fails even when the table is right.
        EXPECT_EQ(Coluna("SITUACAO", c.ordem).toString(), QString::fromUtf8(c.situacao));
        EXPECT_EQ(naJanela, QString::fromUtf8(c.situacao));
        // Cuts off the earlier history by its length. With "AP" before and "AP CA" after, the rest
        // is " CA", and trimming removes the joining blank.
        EXPECT_EQ(Historico(c.ordem).mid(historicoAntes.size()).trimmed(), QString::fromUtf8(c.historico));
        dialogs.Clear();
    }
    // The text typed in the justification window must have been stored with the cancelled order.
    EXPECT_EQ(Coluna("JUSTIFICATIVA_CANCELAMENTO", 104).toString(),
              QStringLiteral("Produtor desistiu da venda"));
    // Closing dates follow the package: set by closing and by withdrawing an approval, cleared by undoing.
    EXPECT_FALSE(Coluna("DATA_FECHAMENTO", 101).isNull());
    EXPECT_TRUE(Coluna("DATA_FECHAMENTO", 105).isNull());
    // Withdrawing the approval of order 107 brings it back to closed, and the session's user is
    // recorded as the one who closed it.
    EXPECT_EQ(Coluna("USUARIO_FECHAMENTO", 107).toString(), QStringLiteral("TARVO_APP"));
    EXPECT_FALSE(Coluna("DATA_APROVACAO", 106).isNull());
    // A modified order keeps the id of its modification record, so a number above zero shows that
    // the record was created and linked.
    EXPECT_GT(Coluna("ID_MODIFICA_OC", 108).toInt(), 0);
}

TEST_F(OrdemCompraSituacao, ClosingNeedsPaymentFormsSummingExactly100)
{
    struct Caso
    {
        const char* nome;
        int ordem;
        QList<double> percentuais;
        const char* mensagem; // null: closed
    };
    // The blank at the end of each message is part of the text and is compared too.
    const Caso casos[] = {
        {"none", 101, {}, "É necessário cadastrar as Formas de Pagamento! "},
        {"99.99", 103, {50, 49.99}, "A soma dos Percentuais das Formas de Pagamento não atingiu 100%! "},
        {"100 in thirds", 104, {33.3333, 33.3333, 33.3334}, nullptr},
        {"100.01", 114, {60, 40.01}, "A soma dos Percentuais das Formas de Pagamento ultrapassou 100%! "},
    };
    // Runs on across the cases so that no key repeats: the second case uses 9001 and 9002, the
    // third starts at 9003.
    int sequencia = 9000;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The order's existing payment forms are removed first, so the sum is made of the case's
        // values alone.
        db.exec(QStringLiteral(
                    "DELETE FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = :ID"),
                {{QStringLiteral("ID"), c.ordem}});
        for (double p : c.percentuais)
            db.exec(QStringLiteral(
                        "INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                        "ID_ORDEM_COMPRA_GADO, CODIGO_FORMA_PAGAMENTO, PORCENTAGEM, DATA) "
                        "VALUES (:S, :ID, 1, :P, TRUNC(SYSDATE))"),
                    {{QStringLiteral("S"), ++sequencia},
                     {QStringLiteral("ID"), c.ordem},
                     {QStringLiteral("P"), p}});
        Abre(c.ordem, [&](TF_OrdemCompraDetalhe& w) {
            // As the list window calls it: its own payment check stays out of the way.
            dialogs.Answer(ui::mrYes, QStringLiteral("Deseja fechar a ordem selecionada?"));
            // The question is answered Yes in the refused cases too: the sum is checked after it,
            // and the refusal is then the last text shown.
            if (c.mensagem) {
                EXPECT_THROW(w.Fechar(*w.MainTable), platform::Abort);
                EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.mensagem));
            } else {
                EXPECT_TRUE(w.Fechar(*w.MainTable));
            }
            w.B_Sair->Click();
        });
        // A refused closing must leave the order pending, not half closed.
        EXPECT_EQ(Coluna("SITUACAO", c.ordem).toString(),
                  c.mensagem ? QStringLiteral("PE") : QStringLiteral("FE"));
        EXPECT_EQ(dialogs.Pending(), 0);
        dialogs.Clear();
    }
}

// With the integration switched on, an order without its TAC monitoring number is refused after
// the question has been answered Yes, and it stays pending.
TEST_F(OrdemCompraSituacao, ClosingWithTheMonitoringIntegrationNeedsTheTacNumber)
{
    db.exec(
        QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UTILIZA_INTEGRACAO_NICEPLANET = 1"));
    Abre(101, [&](TF_OrdemCompraDetalhe& w) {
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja fechar a ordem selecionada?"));
        // The refusal raises Abort out of the click, so it must be caught here for the window to
        // be closed in the normal way.
        EXPECT_THROW(w.SpeedButton25->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Atenção! É necessário informar o campo \"Nº. Monitoramento TAC\" "));
        w.B_Sair->Click();
    });
    EXPECT_EQ(Coluna("SITUACAO", 101).toString(), QStringLiteral("PE"));
}

// Two ways to be refused, each with the other condition met: an approver who does not complete the
// login, and a correct login by a user who is not on the list. Neither may change the order or add
// history.
TEST_F(OrdemCompraSituacao, ApprovalNeedsTheSessionUsersPasswordAndTheApproverList)
{
    // Counted over the whole table, so a row written for another order by mistake would be noticed
    // as well.
    const int antes =
        db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.HISTORICO_APROVACAO_COMPRA")).toInt();
    struct Caso
    {
        const char* nome;
        bool aprovador;
        bool loginCancelado;
        const char* aviso;
    };
    const Caso casos[] = {
        {"login cancelled", true, true, "Usuário e Senha não conferem!"},
        {"not on the approver list", false, false, "Usuário sem permissão para esta operação!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The list is emptied for each case, so the case's own row, or its absence, decides alone.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.PERMISSAO_APROVACAO"));
        // The name is stored in lower case with blanks around it and still counts as the session's
        // user, so in this case only the login can be the reason for the refusal.
        if (c.aprovador)
            db.exec(QStringLiteral("INSERT INTO TARVO_PEC.PERMISSAO_APROVACAO (CODIGO_EMPRESA, USUARIO) "
                                   "VALUES (1, ' tarvo_app ')"));
        Abre(105, [&](TF_OrdemCompraDetalhe& w) {
            if (c.loginCancelado) {
                modal.On<TF_LoginOrdemCompra>([](TF_LoginOrdemCompra& l) {
                    // A wrong password does not end the login window. It has to be cancelled
                    // explicitly before the approval goes on to its refusal.
                    l.Edit2->setText(QStringLiteral("errada"));
                    l.B_Ok->Click();
                    EXPECT_FALSE(l.ModalLoopStep()); // still open for another try
                    l.B_Cancel->Click();
                });
            } else {
                Reautentica();
            }
            // No answer is queued for the approval question, because both refusals come before it
            // is asked.
            w.SpeedButton38->Click();
            EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.aviso));
            w.B_Sair->Click();
        });
        EXPECT_EQ(Coluna("SITUACAO", 105).toString(), QStringLiteral("FE"));
        // The login window must be released after being cancelled as well as after being
        // confirmed.
        EXPECT_TRUE(F_LoginOrdemCompra.isNull());
        dialogs.Clear();
    }
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.HISTORICO_APROVACAO_COMPRA")).toInt(),
              antes);
    // The exact list in time order. The wrong password leaves one line and the cancelling none of
    // its own; the second case logs the granted login first and then the refused approval.
    const QStringList auditoria = Auditoria();
    EXPECT_EQ(
        auditoria,
        (QStringList{
            QStringLiteral("Reautenticação do usuário TARVO_APP: recusada, senha e usuário não combinam"),
            QStringLiteral("Reautenticação do usuário TARVO_APP: acesso concedido"),
            QStringLiteral("Ordem de Compra 105: aprovação recusada, usuário sem permissão")}));
}

// Makes one package routine fail in the middle of a modification. A successful one moves the order
// back to FE and adds "CA" to its history, so here everything, stored and shown, must be as it was
// before.
TEST_F(OrdemCompraSituacao, AFailedModificationLeavesTheApprovedOrderAsItWas)
{
    // Installed before the window opens and taken away again by Restaura after it has closed, so
    // the checks that follow run with the package restored.
    PacoteComFalha pacote(QStringLiteral("TARVO_PEC.PKG_ORDEM_COMPRA_GADO.GERA_LOG_MODIFICAO_OC"));
    const QString historico = Historico(107);
    const int modificacoes = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.MODIFICA_OC")).toInt();
    QString naJanela;
    Abre(107, [&](TF_OrdemCompraDetalhe& w) {
        Reautentica();
        w.btnModificar->Click();
        // The failure is reported to the user in a message and does not come out of the click as
        // an exception.
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Operação Cancelada! Falha ao habilitar Ordem de Compra para modificação."));
        naJanela = w.MainTable->FieldByName(QStringLiteral("Situação"))->AsString();
        // The window's own copy of the order must not keep the id of a modification that was not
        // completed.
        EXPECT_TRUE(w.MainTable->FieldByName(QStringLiteral("ID_MODIFICA_OC"))->IsNull());
        w.B_Sair->Click();
    });
    pacote.Restaura();
    EXPECT_EQ(naJanela, QStringLiteral("AP"));
    EXPECT_EQ(Coluna("SITUACAO", 107).toString(), QStringLiteral("AP"));
    EXPECT_TRUE(Coluna("ID_MODIFICA_OC", 107).isNull());
    // The count is compared with the earlier one because other orders may have modification
    // records of their own.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.MODIFICA_OC")).toInt(), modificacoes);
    EXPECT_EQ(Historico(107), historico);
}

// The two refusals behave differently: a receipt shows a message and the click returns normally, a
// settlement that is not cancelled shows its message and raises Abort. No login is scripted, so
// both must come before the re-login.
TEST_F(OrdemCompraSituacao, ModificationIsRefusedWithAReceiptOrALiveSettlement)
{
    Abre(109, [&](TF_OrdemCompraDetalhe& w) {
        w.btnModificar->Click();
        // Exactly one dialog is expected, and the first record is read next. If this fails, the
        // lambda ends before it closes the window.
        ASSERT_EQ(dialogs.Count(), 1);
        EXPECT_EQ(dialogs.Records().at(0).text,
                  QStringLiteral("Operação não permitida. A ordem de compra já possui recebimento, exclua o "
                                 "recebimento para modificar!"));
        EXPECT_EQ(dialogs.Records().at(0).caption, w.Caption());
        w.B_Sair->Click();
    });
    // Drops the first refusal's records before the second part of the test.
    dialogs.Clear();
    // CANCELADO 0 makes the settlement a live one, which is what blocks the modification.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO) VALUES (9107, 107, 0)"));
    Abre(107, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_THROW(w.btnModificar->Click(), platform::Abort);
        EXPECT_EQ(
            dialogs.LastText(),
            QStringLiteral(
                "Operação não permitida! Já existe(m) acerto(s) relacionado(s) a esta Ordem de Compra!"));
        w.B_Sair->Click();
    });
    EXPECT_EQ(Coluna("SITUACAO", 107).toString(), QStringLiteral("AP"));
}

// Approves and then withdraws order 105 with the API answering. Each step must be committed before
// its call goes out, send one POST with the right operation, and leave one settled row in the
// integration log.
TEST_F(OrdemCompraSituacao, ApprovedAndWithdrawnThroughTheWindowTheApiReceivesTheOrderAfterEachCommit)
{
    FakeHttpServer api;
    // Holds one state per request, as read from the database at the moment the request arrived.
    std::vector<QString> situacaoAoChegar;
    const QString caminho = db.path();
    api.setHandler([&](const FakeHttpServer::Request&) {
        // Read on a connection of its own: the state must already be committed.
        auto sessao = db::Session::Embedded(caminho);
        situacaoAoChegar.push_back(
            sessao
                ->Execute(QStringLiteral("SELECT SITUACAO FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE "
                                         "ID_ORDEM_COMPRA_GADO = 105"))
                .at(0, 0)
                .toString());
        FakeHttpServer::Reply r;
        r.body = R"({"status": "OK", "message": "recebido"})";
        return r;
    });
    ConfiguraWebhook(api.url(QStringLiteral("/")));
    const QString historico = Historico(105);
    // The same button does both steps; the order's state decides which one, and the question shown
    // tells them apart. Each step has its own window and its own login.
    for (const char* pergunta : {"Deseja aprovar a ordem selecionada?", "Deseja desfazer aprovação?"}) {
        Abre(105, [&](TF_OrdemCompraDetalhe& w) {
            Reautentica();
            dialogs.Answer(ui::mrYes, QString::fromUtf8(pergunta));
            w.SpeedButton38->Click();
            w.B_Sair->Click();
        });
    }
    // Just the two questions: any warning about the API would appear in this list and fail the
    // comparison.
    EXPECT_EQ(dialogs.Texts(), (QStringList{QStringLiteral("Deseja aprovar a ordem selecionada?"),
                                            QStringLiteral("Deseja desfazer aprovação?")}));
    EXPECT_EQ(Coluna("SITUACAO", 105).toString(), QStringLiteral("FE"));
    EXPECT_EQ(Historico(105).mid(historico.size()).trimmed(), QStringLiteral("AP CA"));
    // AP when the first request arrived and FE when the second did. A call sent before its commit
    // would have found the earlier state.
    EXPECT_EQ(situacaoAoChegar, (std::vector<QString>{QStringLiteral("AP"), QStringLiteral("FE")}));
    const auto pedidos = api.requests();
    // An assertion, because the loop below reads both requests by index.
    ASSERT_EQ(pedidos.size(), 2u);
    // In step with the requests: the approval is sent as an insert and its withdrawal as a delete.
    const char* const operacoes[] = {"insert", "delete"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pedidos[i].method, QByteArray("POST"));
        EXPECT_EQ(pedidos[i].path(), QByteArray("/webhooks/ordem-compra"));
        const QJsonObject doc = QJsonDocument::fromJson(pedidos[i].body).object();
        EXPECT_EQ(doc.value(QLatin1String("documento")).toString(), QStringLiteral("OrdemCompraAnimais"));
        EXPECT_EQ(doc.value(QLatin1String("operacao")).toString(), QLatin1String(operacoes[i]));
        // The order number travels twice, as a number in id_integracao and as text in the
        // document's own data.
        EXPECT_EQ(doc.value(QLatin1String("id_integracao")).toInt(), 105);
        EXPECT_EQ(doc.value(QLatin1String("dados")).toObject().value(QLatin1String("documento")).toString(),
                  QStringLiteral("105"));
    }
    // A value of 0 in RESOLVE_INTEGRACAO goes with calls that succeeded; the next test finds 1
    // after a failed one.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG WHERE CHAVE = '105' "
                                      "AND RESOLVE_INTEGRACAO = 0"))
                  .toInt(),
              2);
}

// The approval is not undone when the API cannot be reached. The order stays approved with its
// history row, the user gets a warning, and the call stays in the log marked as still to be
// resolved.
TEST_F(OrdemCompraSituacao, ApiDownKeepsTheApprovalLeavesThePendingCallAndWarns)
{
    // Nothing listens on this port, so the connection is refused instead of waiting for an answer.
    ConfiguraWebhook(QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::closedPort()));
    const QString historico = Historico(105);
    QString naJanela;
    Abre(105, [&](TF_OrdemCompraDetalhe& w) {
        Reautentica();
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja aprovar a ordem selecionada?"));
        w.SpeedButton38->Click();
        naJanela = w.MainTable->FieldByName(QStringLiteral("Situação"))->AsString();
        w.B_Sair->Click();
    });
    // First the approval question, then the warning. The second record is read next, hence the
    // assertion.
    ASSERT_EQ(dialogs.Count(), 2);
    const ScriptedDialogs::Record aviso = dialogs.Records().at(1);
    EXPECT_EQ(aviso.type, ui::mtWarning);
    EXPECT_TRUE(aviso.text.startsWith(QStringLiteral("Erro ao comunicar com o WebHooks \r")))
        << aviso.text.toStdString();
    // The text must be longer than its fixed beginning, so that the cause of the failure is also
    // shown. The cause itself is not compared, since its wording depends on the network layer.
    EXPECT_GT(aviso.text.size(), QStringLiteral("Erro ao comunicar com o WebHooks \r").size());
    EXPECT_EQ(naJanela, QStringLiteral("AP"));
    EXPECT_EQ(Coluna("SITUACAO", 105).toString(), QStringLiteral("AP"));
    EXPECT_EQ(Historico(105).mid(historico.size()).trimmed(), QStringLiteral("AP"));
    // One row with RESOLVE_INTEGRACAO 1: the failed call is kept once.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG WHERE CHAVE = '105' "
                                      "AND RESOLVE_INTEGRACAO = 1"))
                  .toInt(),
              1);
}

// Uses the detail window's operations without showing it, on the dataset of a list that is not
// shown either. Both the approver check and the closing must work from the row passed to them,
// with no help from visible controls.
TEST_F(OrdemCompraSituacao, ListDrivenHiddenRunsTheOperationsAndFindsTheApproverByCompanyAndName)
{
    // A caller drives the list hidden, for one order: its approver query is never opened.
    ui::CreateForm(F_OrdemCompra);
    // Belongs to the list form, so that form has to stay alive for as long as this reference is
    // used.
    db::Query& lista = *F_OrdemCompra->MainTable;
    // Every parameter gets a value first, so that none is left unset when the query opens; the
    // ones that matter here are then overwritten.
    for (int i = 0; i < lista.ParamCount(); ++i)
        lista.Params(i)->AsInteger = 0;
    const char* const situacoes[] = {"PE", "FE", "AP", "RE", "AC", "CA"};
    // Fills SITUACAO1 to SITUACAO6, from PE in the first to CA in the sixth, so that no order is
    // left out because of its state.
    for (int i = 0; i < 6; ++i)
        lista.ParamByName(QStringLiteral("SITUACAO%1").arg(i + 1))->AsString = QLatin1String(situacoes[i]);
    lista.ParamByName(QStringLiteral("EMPRESA"))->AsInteger = 1;
    lista.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsInteger = 101;
    lista.Open();
    // The operations act on the current row, so the list must hold order 101 and nothing else.
    ASSERT_EQ(lista.RecordCount(), 1);
    ui::CreateForm(F_OrdemCompraDetalhe, F_OrdemCompra.data());
    TF_OrdemCompraDetalhe& w = *F_OrdemCompraDetalhe;
    // The precondition of the cases below: with the list's permission query closed, the approver
    // has to be found in some other way.
    ASSERT_FALSE(F_OrdemCompra->Q_Permissao->Active());

    struct Caso
    {
        const char* nome;
        // Placed as it stands inside VALUES (...), so it must be a company number and a quoted
        // name separated by a comma.
        const char* permissao; // company and user of the one approver row
        bool aprovador;
    };
    // Company and name must both match. The name is compared whole, so TARVO_APPX is another user,
    // but case and surrounding blanks do not count.
    const Caso casos[] = {
        {"same user on another company", "2, 'TARVO_APP'", false},
        {"a user whose name only looks alike", "1, 'TARVO_APPX'", false},
        {"the user in other case and with blanks", "1, ' tarvo_app '", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Leaves the case's row as the only one in the table, so a match cannot come from an
        // earlier case.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.PERMISSAO_APROVACAO"));
        db.exec(
            QStringLiteral("INSERT INTO TARVO_PEC.PERMISSAO_APROVACAO (CODIGO_EMPRESA, USUARIO) VALUES (%1)")
                .arg(QLatin1String(c.permissao)));
        EXPECT_EQ(w.UsuarioAprovador(lista), c.aprovador);
    }

    // No refresh and no control of the hidden window changes: the list updates its own row.
    const bool fechar = w.SpeedButton25->Enabled();
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja fechar a ordem selecionada?"));
    // The list's dataset is passed in place of the window's own, so it is the list's row that
    // names the order to close.
    EXPECT_TRUE(w.Fechar(lista));
    EXPECT_EQ(Coluna("SITUACAO", 101).toString(), QStringLiteral("FE"));
    // The table already says FE while the list's row still shows PE, because Fechar leaves
    // refreshing to its caller.
    EXPECT_EQ(lista.FieldByName(QStringLiteral("Situação"))->AsString(), QStringLiteral("PE"));
    EXPECT_EQ(w.SpeedButton25->Enabled(), fechar);
    // Frees the detail window, so w must not be used after this.
    w.Free();
}
