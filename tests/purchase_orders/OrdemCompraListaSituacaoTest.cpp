// The list window's state buttons on the demo orders: each button from each state it is
// enabled in, the closing routine's price justification and automatic approval, and the
// order web hook after the commit.
#include "JanelaOrdemCompra.h"
#include "support/FakeHttpServer.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Session.h"
#include "platform/ui/DbControls.h"
#include "purchase_orders/TF_JustificativaOrdemCompraGado.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraJustificativaPreco.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Fixture for the three state buttons. A test locates an order, queues the answers its click will
// need, clicks, then compares the stored columns with the row the list shows.
class ListaSituacao : public JanelaOrdemCompra
{
protected:
    void SetUp() override
    {
        JanelaOrdemCompra::SetUp();
        // The web-hook connection enables the application role with the engine's password.
        qputenv("TARVO_ROLE_PASSWORD", database::RolePassword().toUtf8());
    }

    // The list on the order, its row as the buttons see it.
    TF_OrdemCompra& NaOrdem(int ordem)
    {
        TF_OrdemCompra& lista = Lista();
        // Searching again re-reads the rows, so changes made by SQL just before, such as those of
        // ItemAcimaDaMargem, are in the list before the order is looked up.
        lista.B_Localiza->Click();
        // EXPECT and not ASSERT, because a failing ASSERT returns void and does not compile in a
        // function that returns a reference. A miss prints the order number and the test goes on.
        EXPECT_TRUE(lista.MainTable->Locate(QStringLiteral("Número Ordem Compra"), ordem)) << ordem;
        return lista;
    }

    QString NaLinha(TF_OrdemCompra& lista, const char* campo)
    {
        return lista.MainTable->FieldByName(QString::fromUtf8(campo))->AsString();
    }

    // Joins the TIPO of the order's history rows, lowest id first, with a space between: rows AP
    // and CA give "AP CA". An order without rows gives an empty string.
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

    // Queues a handler that fills in the application user's password and confirms. It has to be
    // queued before the click that opens the login window.
    void Reautentica()
    {
        modal.On<TF_LoginOrdemCompra>([](TF_LoginOrdemCompra& l) {
            l.Edit2->setText(database::ApplicationUserPassword());
            l.B_Ok->Click();
        });
    }

    // Closing approves orders priced within the tolerance.
    void AprovaDentroDaTolerancia()
    {
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET VALIDAR_COTA_OC = 2, "
                               "APROVACAO_PRECO_ACIMA_WF = 1 WHERE CODIGO_EMPRESA = 1"));
    }

    // Changes the state of the order's items and leaves their prices alone, so the closing routine
    // reacts to the stored item state.
    void ItemAcimaDaMargem(int ordem)
    {
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ITEM_ORDEM_COMPRA_GADO SET SITUACAO = 'AM' "
                               "WHERE ID_ORDEM_COMPRA_GADO = :ID"),
                {{QStringLiteral("ID"), ordem}});
    }
};

// Fechar is SpeedButton1, Cancelar SpeedButton2 and Aprovar SpeedButton4. Each works as a toggle,
// which is why the case table lists both directions.
enum class Botao { Fechar, Cancelar, Aprovar };

} // namespace

// The six moves run on six different orders, so no case starts from a state left by another and
// the stamps can still be checked after the loop.
TEST_F(ListaSituacao, EachButtonFromEachStateItIsEnabledIn)
{
    struct Caso
    {
        const char* nome;
        int ordem;
        Botao botao;
        const char* pergunta;
        const char* situacao; // stored and on the row afterwards
        const char* descricao;
        const char* historico;
    };
    // Withdrawing an approval goes back one step, to FE and not to PE, and adds CA to the history.
    // There CA is a history type; cancelling an order, whose state becomes CA, adds no history.
    const Caso casos[] = {
        {"close a pending order", 101, Botao::Fechar, "Deseja fechar a ordem selecionada?", "FE", "Fechada",
         ""},
        {"undo the closing", 105, Botao::Fechar, "Deseja desfazer o fechamento?", "PE", "Pendente", ""},
        {"cancel a pending order", 104, Botao::Cancelar, "Deseja cancelar a ordem selecionada?", "CA",
         "Cancelada", ""},
        {"undo the cancelling", 113, Botao::Cancelar, "Deseja desfazer o cancelamento?", "PE", "Pendente",
         ""},
        {"approve a closed order", 106, Botao::Aprovar, "Deseja aprovar a ordem selecionada?", "AP",
         "Aprovada", "AP"},
        {"withdraw an approval", 107, Botao::Aprovar, "Deseja desfazer aprovação?", "FE", "Fechada", "CA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TF_OrdemCompra& lista = NaOrdem(c.ordem);
        // The order may already have history, so the earlier text is cut off later: "AP" before
        // and "AP CA" after leave " CA", trimmed to "CA".
        const QString historicoAntes = Historico(c.ordem);
        ui::SpeedButton* botao = c.botao == Botao::Fechar     ? lista.SpeedButton1
                                 : c.botao == Botao::Cancelar ? lista.SpeedButton2
                                                              : lista.SpeedButton4;
        ASSERT_TRUE(botao->Enabled());
        dialogs.Answer(ui::mrYes, QString::fromUtf8(c.pergunta));
        if (c.botao == Botao::Aprovar)
            Reautentica();
        // Only the move to CA opens the justification window. A handler queued for the undo as
        // well would stay unused and fail the Pending check.
        if (QLatin1String(c.situacao) == QLatin1String("CA"))
            modal.On<TF_JustificativaOrdemCompraGado>([](TF_JustificativaOrdemCompraGado& j) {
                j.DBMemo1->setPlainText(QStringLiteral("Produtor desistiu da venda"));
                j.B_Sair->Click();
            });
        botao->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(c.pergunta)});
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_EQ(Coluna("SITUACAO", c.ordem).toString(), QString::fromUtf8(c.situacao));
        EXPECT_EQ(NaLinha(lista, "Situação"), QString::fromUtf8(c.situacao));
        EXPECT_EQ(NaLinha(lista, "Descrição Situação"), QString::fromUtf8(c.descricao));
        // The button must finish its own save, with no row left in edit and nothing waiting in the
        // update cache.
        EXPECT_EQ(lista.MainTable->State(), db::DataSetState::Browse);
        EXPECT_FALSE(lista.MainTable->UpdatesPending());
        EXPECT_EQ(Historico(c.ordem).mid(historicoAntes.size()).trimmed(), QString::fromUtf8(c.historico));
        EXPECT_TRUE(F_OrdemCompraDetalhe.isNull());
        // The buttons follow the new state.
        EXPECT_EQ(lista.SpeedButton1->Enabled(), QLatin1String(c.situacao) == QLatin1String("PE") ||
                                                     QLatin1String(c.situacao) == QLatin1String("FE"));
        dialogs.Clear();
    }
    // Closing stamps date and user, and undoing it clears the date. Order 104 was cancelled while
    // pending, so it has no closing date; 107 keeps its closing user because it is closed again.
    EXPECT_FALSE(Coluna("DATA_FECHAMENTO", 101).isNull());
    EXPECT_EQ(Coluna("USUARIO_FECHAMENTO", 101).toString(), QStringLiteral("TARVO_APP"));
    EXPECT_TRUE(Coluna("DATA_FECHAMENTO", 105).isNull());
    EXPECT_TRUE(Coluna("DATA_FECHAMENTO", 104).isNull());
    EXPECT_FALSE(Coluna("DATA_APROVACAO", 106).isNull());
    EXPECT_EQ(Coluna("USUARIO_FECHAMENTO", 107).toString(), QStringLiteral("TARVO_APP"));
}

TEST_F(ListaSituacao, ApprovalRefusedToAUserOffTheApproverListIsAudited)
{
    // The refusal has to reach LOG_TARVO even with this flag at 0.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET ATIVA_LOG_AUDITORIA = 0"));
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.PERMISSAO_APROVACAO"));
    TF_OrdemCompra& lista = NaOrdem(106);
    MarcaLogAuditoria();
    // No answer is queued for the approval question: the permission is checked after the login and
    // before the question, so the refusal is the only dialog expected.
    Reautentica();
    lista.SpeedButton4->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Usuário sem permissão para esta operação!")});
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(Coluna("SITUACAO", 106).toString(), QStringLiteral("FE"));
    EXPECT_EQ(Historico(106), QString());
    EXPECT_EQ(db.value(QStringLiteral("SELECT FORM || ': ' || OBSERVACAO FROM TARVO.LOG_TARVO "
                                      "WHERE ACTION = 'update'"))
                  .toString(),
              QStringLiteral("F_OrdemCompra: Ordem de Compra 106: aprovação recusada, usuário sem permissão"));
}

TEST_F(ListaSituacao, AnOrderPricedAboveTheMarginClosesOnlyWithAJustification)
{
    // With automatic approval on, an order needing a justification still ends closed only.
    AprovaDentroDaTolerancia();
    ItemAcimaDaMargem(101);
    const QString pergunta = QStringLiteral("Deseja fechar a ordem selecionada?");
    const QString aviso =
        QStringLiteral("Atenção Informe a Justificativa da Negociação Acima da Tabela de Preços");
    struct Caso
    {
        const char* nome;
        const char* justificativa;
        const char* situacao;
    };
    // Both cases use order 101 and depend on this sequence: the blank one must leave it pending so
    // that the second can still close it. Spaces and a line break count as blank.
    const Caso casos[] = {
        {"blank justification", "   \n ", "PE"},
        {"justified", "Lote de qualidade superior", "FE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TF_OrdemCompra& lista = NaOrdem(101);
        dialogs.Answer(ui::mrYes, pergunta);
        modal.On<TF_OrdemCompraJustificativaPreco>([&c](TF_OrdemCompraJustificativaPreco& j) {
            j.MemoJustificativa->SetText(QString::fromUtf8(c.justificativa));
            j.B_Sair->Click();
        });
        if (QLatin1String(c.situacao) == QLatin1String("PE")) {
            // The refusal comes out as a warning followed by Abort. The order stays PE, without
            // closing date or justification, and the checks after the branch want the row back in
            // Browse.
            EXPECT_THROW(lista.SpeedButton1->Click(), platform::Abort);
            EXPECT_EQ(dialogs.Texts(), (QStringList{pergunta, aviso}));
            EXPECT_TRUE(Coluna("DATA_FECHAMENTO", 101).isNull());
            EXPECT_TRUE(Coluna("JUSTIFICATIVA_ACIMA_TABELA", 101).isNull());
        } else {
            lista.SpeedButton1->Click();
            EXPECT_EQ(dialogs.Texts(), QStringList{pergunta});
            EXPECT_EQ(Coluna("JUSTIFICATIVA_ACIMA_TABELA", 101).toString(),
                      QString::fromUtf8(c.justificativa));
            EXPECT_TRUE(Coluna("DATA_APROVACAO", 101).isNull());
        }
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_EQ(Coluna("SITUACAO", 101).toString(), QString::fromUtf8(c.situacao));
        EXPECT_EQ(NaLinha(lista, "Situação"), QString::fromUtf8(c.situacao));
        EXPECT_EQ(lista.MainTable->State(), db::DataSetState::Browse);
        EXPECT_FALSE(lista.MainTable->UpdatesPending());
        EXPECT_TRUE(F_OrdemCompraDetalhe.isNull());
        EXPECT_TRUE(F_OrdemCompraJustificativaPreco.isNull());
        dialogs.Clear();
    }
    EXPECT_EQ(Historico(101), QString());
}

TEST_F(ListaSituacao, ClosingWithinTheToleranceApprovesThroughThePackageAndPostsTheWebHookAfterTheCommit)
{
    AprovaDentroDaTolerancia();
    FakeHttpServer api;
    // Gets one entry per request, so comparing it with a single AP proves both the number of posts
    // and the state another connection could read.
    std::vector<QString> situacaoAoChegar;
    const QString caminho = db.path();
    api.setHandler([&](const FakeHttpServer::Request&) {
        // Read on a connection of its own: the approval must already be committed.
        auto sessao = db::Session::Embedded(caminho);
        situacaoAoChegar.push_back(
            sessao
                ->Execute(QStringLiteral("SELECT SITUACAO FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE "
                                         "ID_ORDEM_COMPRA_GADO = 101"))
                .at(0, 0)
                .toString());
        FakeHttpServer::Reply r;
        r.body = R"({"status": "OK", "message": "recebido"})";
        return r;
    });
    // This row and the resource row linked to it by ID_INTEGRACAO_API send the hook to the local
    // server, so both are stored before the click.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
                       "VALUES (1, 'BrelvaneWebhooks', :URL, 'integrador', 'segredo')"),
        {{QStringLiteral("URL"), api.url(QStringLiteral("/"))}});
    db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                       "NOME_RECURSO, STORED_PROCEDURE) VALUES (10, 1, 'OrdemCompraAnimais', "
                       "'webhooks/ordem-compra')"));

    TF_OrdemCompra& lista = NaOrdem(101);
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja fechar a ordem selecionada?"));
    // One click takes the order from PE to AP. No handler for a login or justification window is
    // queued, since automatic approval asks only the closing question.
    lista.SpeedButton1->Click();
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Deseja fechar a ordem selecionada?")});
    EXPECT_EQ(Coluna("SITUACAO", 101).toString(), QStringLiteral("AP"));
    EXPECT_FALSE(Coluna("DATA_APROVACAO", 101).isNull());
    EXPECT_EQ(Coluna("USUARIO_APROVACAO", 101).toString(), QStringLiteral("TARVO_APP"));
    EXPECT_FALSE(Coluna("DATA_FECHAMENTO", 101).isNull());
    // The approval leaves its AP row in the history, as one given through the approval button
    // does.
    EXPECT_EQ(Historico(101), QStringLiteral("AP"));
    EXPECT_EQ(NaLinha(lista, "Situação"), QStringLiteral("AP"));
    EXPECT_EQ(NaLinha(lista, "Descrição Situação"), QStringLiteral("Aprovada"));
    EXPECT_FALSE(lista.MainTable->FieldByName(QStringLiteral("DATA_APROVACAO"))->IsNull());
    EXPECT_TRUE(lista.SpeedButton4->Enabled());
    EXPECT_EQ(lista.SpeedButton4->Hint(), QStringLiteral("Desfazer aprovação"));

    EXPECT_EQ(situacaoAoChegar, std::vector<QString>{QStringLiteral("AP")});
    const auto pedidos = api.requests();
    // ASSERT, because the first request is indexed on the next line.
    ASSERT_EQ(pedidos.size(), 1u);
    const QJsonObject doc = QJsonDocument::fromJson(pedidos[0].body).object();
    EXPECT_EQ(doc.value(QLatin1String("operacao")).toString(), QStringLiteral("insert"));
    EXPECT_EQ(doc.value(QLatin1String("id_integracao")).toInt(), 101);
}
