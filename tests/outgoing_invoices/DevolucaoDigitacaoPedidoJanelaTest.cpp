// The re-invoicing order window on the demo database: the wizard's step opens it for a new order
// over the returned order, the header is typed field by field with each exit's rules, the
// customer's credit box, the discount tab and the agent a user types orders for.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "outgoing_invoices/returns/ValidacaoPedido.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture for the order window. SetUp builds the return form and the wizard on the demo data. A
// test then passes Gera a function that runs while the window is open, types fields through Digita
// and reads the order back through campo. The order lives in the wizard's query, not in the
// window, so it can still be read after the window has closed.
class JanelaPedido : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        ui::CreateForm(F_DevolucaoMercadoria);
        // The combo's key and the returned order 7801 are set on the return form before the wizard
        // is created. The credit box in the first test counts this same order 7801 among the open
        // ones.
        F_DevolucaoMercadoria->DBLookupComboBox1->SetKeyValue(2);
        F_DevolucaoMercadoria->sequencial_pedido_devolvido = 7801;
        ui::CreateForm(F_DevolucaoMercadoriaAssistente);
        // An order left unsaved is given up.
        dialogs.AnswerWhenAsked(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    }
    void TearDown() override
    {
        // The wizard goes first, in the reverse order of creation. Both pointers are tested, so
        // TearDown also works when SetUp stopped before a form existed.
        if (F_DevolucaoMercadoriaAssistente)
            F_DevolucaoMercadoriaAssistente->Free();
        if (F_DevolucaoMercadoria)
            F_DevolucaoMercadoria->Free();
    }
    // Dereferences the global form pointer without a test, so it may be used only between the
    // wizard's creation in SetUp and its Free in TearDown.
    TF_DevolucaoMercadoriaAssistente& a() { return *F_DevolucaoMercadoriaAssistente; }
    db::Query& pedido() { return *a().Q_Pedido; }
    // Gives the field of the current order as text, so the tests compare strings and can join two
    // fields into one expectation, as "7951/7951" for an entity and an agent.
    QString campo(const char* nome) { return pedido().FieldByName(QString::fromLatin1(nome))->AsString(); }
    // The wizard's "&Gerar Pedido" step, with what the test does in the order window.
    void Gera(std::function<void(TF_DevolucaoDigitacaoPedido&)> acao)
    {
        // The handler must be registered before the click, because the step shows the window
        // modally and does not return until it closes. A window that acao leaves open is closed
        // with mrCancel; one that acao already closed keeps its own result. A failed ASSERT
        // returns only from the function it stands in, so the window still gets closed here.
        modal.On<TF_DevolucaoDigitacaoPedido>([acao](TF_DevolucaoDigitacaoPedido& j) {
            acao(j);
            if (j.isVisible())
                j.SetModalResult(ui::mrCancel);
        });
        a().b_PedidoClick();
    }
    // Puts a value in the field and leaves it; the refusal's text, empty when the exit took it.
    QString Digita(ui::DBEdit* edit, const QString& texto)
    {
        // Older messages are dropped first, so that LastText can only come from this exit.
        dialogs.Clear();
        // The text goes straight into the field, without keyboard or focus, so the exit's rules
        // run only because DoExit is called by hand below.
        edit->GetField()->Text = texto;
        try {
            edit->DoExit();
        } catch (const platform::Abort&) {
            // A refusal is an Abort thrown by the exit. When it came without a dialog a fixed text
            // is returned instead, since an empty string would read as accepted. Any other
            // exception passes through and fails the test.
            return dialogs.LastText().isEmpty() ? QStringLiteral("(sem mensagem)") : dialogs.LastText();
        }
        // Reached whenever the exit did not abort, even if it showed a message on the way.
        return QString();
    }
    // The demo agent and customer, as the user types them.
    void Cabecalho(TF_DevolucaoDigitacaoPedido& j)
    {
        // A refused agent ends this helper before the customer is typed, but the calling test goes
        // on, since ASSERT_EQ returns only from the function it is in.
        ASSERT_EQ(Digita(j.DBEdit_Representante, QStringLiteral("7951")), QString());
        ASSERT_EQ(Digita(j.DBEdit_Cliente, QStringLiteral("7001")), QString());
    }

    // Being declared first, the database is destroyed last, after the dialogs and the modal driver
    // and after TearDown has freed the forms.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

// Follows one order from the empty window to the saved row: the state on opening, what the agent
// fills, what the customer fills, the typed codes, the credit box, and then the save, read back
// from the table.
TEST_F(JanelaPedido, ANewOrderOfADemoReturnIsTypedFieldByFieldAndSaved)
{
    Gera([this](TF_DevolucaoDigitacaoPedido& j) {
        // Shown for a new order: the header, no section or discounts yet, the items' tab first.
        EXPECT_EQ(j.Panel_Cabecalho->height(), 262);
        EXPECT_FALSE(j.Panel_Secao->isVisible());
        // The tab stays hidden while no agent is known; it is expected again, visible, right after
        // Cabecalho.
        EXPECT_FALSE(j.TabSheet_Descontos->TabVisible());
        EXPECT_EQ(j.PageControl1->ActivePage(), j.TabSheet_Produtos);
        EXPECT_FALSE(j.B_Devolucao->isVisible());
        EXPECT_TRUE(j.B_Condicao->isEnabled());
        EXPECT_TRUE(j.b_adiciona->isEnabled());
        EXPECT_TRUE(j.Panel_Regiao->isVisible());
        // The column is tied to HABILITA_CRITERIO_FATURAMENTO: the test of an existing order sets
        // it to 1 and finds columns 7 to 9 shown.
        EXPECT_FALSE(j.DBGrid_Itens->Columns(7)->Visible()); // no billing criteria
        EXPECT_EQ(campo("SITUACAO") + campo("MERCADO"), QStringLiteral("AI"));

        Cabecalho(j);
        // The agent's code, trade name and way of selling; the discounts the agent may give.
        EXPECT_EQ(campo("CODIGO_REPRESENTANTE"), QStringLiteral("7951"));
        EXPECT_EQ(campo("NOME_FANTASIA_REPRESENTANTE"), QStringLiteral("Marcos Representações"));
        EXPECT_EQ(campo("FORMA_PEDIDO"), QStringLiteral("T"));
        EXPECT_TRUE(j.TabSheet_Descontos->TabVisible());
        // isHidden looks at the edit's own state. isVisible would also be false because the items'
        // page is the active one, and so could not tell an allowed discount from a refused one.
        EXPECT_FALSE(j.DBEdit_DescontoPromocional->isHidden());
        EXPECT_FALSE(j.DBEdit_DescontoFinanceiro->isHidden());
        EXPECT_TRUE(j.DBEdit_DescontoEspecial->isHidden());
        // The customer fills its code and the only condition its situation allows; it has no
        // species of its own, so the agent's are the ones offered and checked.
        EXPECT_EQ(campo("CODIGO_CLIENTE"), QStringLiteral("7001"));
        // Nobody typed the condition: it was filled by the exit of the customer field.
        EXPECT_EQ(campo("CODIGO_CONDICAO_PAGAMENTO"), QStringLiteral("3060"));
        EXPECT_EQ(campo("DESCRICAO_CONDICAO_PAGAMENTO"), QStringLiteral("30/60 dias"));
        // The flag turns true when the customer has rows in ESPECIE_COBRANCA_CLIENTE, as one of
        // the refusal cases shows.
        EXPECT_FALSE(j.especie_pagamento_cliente);
        // The table may be chosen because this customer has none of its own; with one, the button
        // is locked.
        EXPECT_TRUE(j.B_Tabela->isEnabled());
        EXPECT_EQ(Digita(j.DBEdit_Categoria, QStringLiteral("701")), QString());
        EXPECT_EQ(campo("DESCRICAO_CATEGORIA"), QStringLiteral("Venda de Mercadoria"));
        // The user types the table's number, 79, while the order stores its key, 7951, which is
        // what the saved row shows at the end.
        EXPECT_EQ(Digita(j.DBEdit_Tabela, QStringLiteral("79")), QString());
        EXPECT_EQ(campo("DESCRICAO_TABELA_PRECO"), QStringLiteral("Atacado Mato Grosso"));
        EXPECT_EQ(Digita(j.DBEdit_Especie, QStringLiteral("3001")), QString());

        // "Situação do Cliente": 50,000 of credit less what it owes (its demo titles still open,
        // 10,110, the two of the invoiced shipping list's note 13321, 2,850, and the cheque not
        // yet good, 1,500) and its open orders not invoiced (the returned 7801 among them), the
        // new order left out.
        EXPECT_EQ(j.DBText_LimiteCredito->text(), QStringLiteral("50.000,00"));
        EXPECT_EQ(j.DBText_LimiteDebito->text(), QStringLiteral("14.460,00"));
        EXPECT_EQ(j.DBText_PedidosPendentes->text(), QStringLiteral("14.295,00"));
        // 50,000 - 14,460 - 14,295 = 21,245. If the new order were counted among the pending ones
        // the balance would be wrong as soon as it had items.
        EXPECT_EQ(j.DBText_Saldo->text(), QStringLiteral("21.245,00"));
        EXPECT_EQ(j.DBText_Situacao->text(), QStringLiteral("Crédito Liberado"));
        // Taken while the window is still open and filled, and written beside the test program.
        EXPECT_TRUE(ui::SaveScreenshot(j, QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("DevolucaoDigitacaoPedido.png"))));
        // A priced item, so that closing keeps the order.
        ExecutaComParametros(QStringLiteral("INSERT INTO TARVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                                            "SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA) "
                                            "VALUES (795101, :P, 7102, 10, 30, 'P')"),
                             {{QStringLiteral("P"), a().pedido}});
        // The item above was inserted under a().pedido, the key the order already holds before it
        // is saved. The click ends the work in the window, so the checks on the table come after
        // Gera.
        j.B_Grava->Click();
    });
    // Saved inside the step: the order, in the region the customer has, on the agent's table.
    const double chave = a().pedido;
    // Read with SQL rather than from the dataset, to prove that the row was written. The three
    // 7951 are different keys with the same number: the agent, the price table and the sales
    // region.
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT CODIGO_CLIENTE || '/' || CODIGO_REPRESENTANTE || '/' || SEQUENCIAL_TABELA_PRECO "
                     "|| '/' || SEQUENCIAL_REGIAO_VENDA || '/' || SITUACAO FROM TARVO_VEN.PEDIDO "
                     "WHERE SEQUENCIAL_PEDIDO = :P"),
                 {{QStringLiteral("P"), chave}})
            .toString(),
        QStringLiteral("7001/7951/7951/7951/A"));
    // The query above runs in the same session and would also see rows not yet committed, so the
    // step must be shown to have ended its transaction.
    EXPECT_FALSE(db.session().InTransaction());
}

// Runs a table of cases, each one breaking a single rule. A case prepares its data, opens the
// window, types the field under test and compares the refusal's text; its changes are then undone
// so that the next one starts from the demo data.
TEST_F(JanelaPedido, TheFieldExitsRefuseWhatBreaksTheSalesRules)
{
    struct Caso
    {
        const char* nome;
        // Runs before the window opens, inside the case's transaction; empty when the demo data
        // already breaks the rule.
        std::function<void()> prepara;
        // Runs inside the open window and returns what Digita gave for the last field typed.
        std::function<QString(TF_DevolucaoDigitacaoPedido&)> digita;
        QString texto;
    };
    const QString mesmoDia = devolucao::kMesmoDia;
    const Caso casos[] = {
        {"same-day order answered No",
         [&] {
             // Together with the next update, this gives customer 7001 another order, 7802, issued
             // today, which is what makes the exit ask its question.
             db.exec(QStringLiteral(
                 "UPDATE TARVO_VEN.PEDIDO SET DATA_EMISSAO = SYSDATE WHERE SEQUENCIAL_PEDIDO = 7802"));
             db.exec(QStringLiteral(
                 "UPDATE TARVO_VEN.PEDIDO SET CODIGO_CLIENTE = 7001 WHERE SEQUENCIAL_PEDIDO = 7802"));
             // The question itself is the expected text: answering No turns it into a refusal, and
             // it is the last dialog shown.
             dialogs.Answer(ui::mrNo, devolucao::kMesmoDia);
         },
         [&](TF_DevolucaoDigitacaoPedido& j) { return Digita(j.DBEdit_Cliente, QStringLiteral("7001")); },
         mesmoDia},
        {"blocked customer",
         [&] {
             // The block is dated a day back, so it already stands when the customer is typed.
             db.exec(QStringLiteral(
                 "INSERT INTO TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, "
                 "DATA, TIPO) VALUES (7951, 7001, SYSDATE - 1, 'B')"));
         },
         [&](TF_DevolucaoDigitacaoPedido& j) { return Digita(j.DBEdit_Cliente, QStringLiteral("7001")); },
         devolucao::kBloqueado},
        {"customer of another agent", [] {},
         [&](TF_DevolucaoDigitacaoPedido& j) { return Digita(j.DBEdit_Cliente, QStringLiteral("7002")); },
         devolucao::kOutroRepresentante},
        {"category not the agent's", [] {},
         [&](TF_DevolucaoDigitacaoPedido& j) {
             // The category is checked against the agent's own, so the header must be filled
             // first. Code 701 is accepted for this same agent in the first test.
             Cabecalho(j);
             return Digita(j.DBEdit_Categoria, QStringLiteral("702"));
         },
         devolucao::kCategoriaCampo},
        {"price table of another agent",
         [&] {
             // Table 80 exists in company 2 but gets no row in TABELA_PRECO_REPRESENTANTE, so the
             // refusal comes from the missing link to the agent and not from an unknown number.
             db.exec(QStringLiteral(
                 "INSERT INTO TARVO_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DESCRICAO, NUMERO_TABELA, "
                 "CODIGO_EMPRESA) VALUES (7952, 'Varejo', 80, 2)"));
         },
         [&](TF_DevolucaoDigitacaoPedido& j) {
             Cabecalho(j);
             return Digita(j.DBEdit_Tabela, QStringLiteral("80"));
         },
         devolucao::kTabela},
        {"condition not allowed",
         [&] {
             // Condition 90 is created so that the code exists; it is refused because nothing
             // links it to what the customer may use.
             db.exec(
                 QStringLiteral("INSERT INTO TARVO_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, "
                                "CODIGO_CONDICAO_PAGAMENTO, DESCRICAO) VALUES (7952, '90', '90 dias')"));
         },
         [&](TF_DevolucaoDigitacaoPedido& j) {
             Cabecalho(j);
             return Digita(j.DBEdit_Condicao, QStringLiteral("90"));
         },
         devolucao::kCondicao},
        {"species not the agent's", [] {},
         [&](TF_DevolucaoDigitacaoPedido& j) {
             Cabecalho(j);
             return Digita(j.DBEdit_Especie, QStringLiteral("3002"));
         },
         devolucao::kEspecieAgente},
        {"the agent's species for a customer with its own",
         [&] {
             // Species 3001 is accepted in the first test. Once the customer has a species of its
             // own, 3002, the customer's list replaces the agent's and 3001 is refused. With
             // PADRAO 0 the new species is not marked as a default.
             db.exec(QStringLiteral(
                 "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA, "
                 "PADRAO) VALUES (7001, 3002, 0)"));
         },
         [&](TF_DevolucaoDigitacaoPedido& j) {
             Cabecalho(j);
             EXPECT_TRUE(j.especie_pagamento_cliente);
             return Digita(j.DBEdit_Especie, QStringLiteral("3001"));
         },
         devolucao::kEspecieCliente},
        {"a region not the user's, silently", [] {},
         [&](TF_DevolucaoDigitacaoPedido& j) { return Digita(j.DBEdit_Regiao, QStringLiteral("7951")); },
         QStringLiteral("(sem mensagem)")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Holds what prepara writes, so that the rollback at the end of the loop can remove it.
        // Without it a blocked customer, for one, would stay blocked for the cases that follow.
        db.session().StartTransaction();
        c.prepara();
        QString texto;
        // The text is carried out of the window by reference, which works because Gera returns
        // only after the window has closed.
        Gera([&](TF_DevolucaoDigitacaoPedido& j) { texto = c.digita(j); });
        EXPECT_EQ(texto, c.texto);
        // The refused order may still be in insertion. It is cancelled and its cached changes
        // dropped before the rollback, so that the next case opens a clean dataset.
        if (pedido().State() != db::DataSetState::Browse)
            pedido().Cancel();
        pedido().CancelUpdates();
        // The step may already have ended the transaction, and then there is nothing left to roll
        // back.
        if (db.session().InTransaction())
            db.session().Rollback();
    }
}

// Opens the window twice for the same customer, first with a table and a default species of its
// own, then with a commercial section added. The data of the first round stays in place for the
// second.
TEST_F(JanelaPedido, TheCustomersOwnTableSectionsAndDefaultSpeciesFillTheHeader)
{
    db.exec(QStringLiteral(
        "UPDATE TARVO_FIN.CLIENTE SET SEQUENCIAL_TABELA_PRECO = 7951 WHERE CODIGO_CLIENTE = 7001"));
    // PADRAO 1 marks the species as the default, which is why the header gets 3001 without anyone
    // typing it.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA, PADRAO) "
        "VALUES (7001, 3001, 1)"));
    Gera([this](TF_DevolucaoDigitacaoPedido& j) {
        Cabecalho(j);
        // Its own table, locked; its only default species.
        EXPECT_EQ(campo("NUMERO_TABELA"), QStringLiteral("79"));
        EXPECT_FALSE(j.B_Tabela->isEnabled());
        EXPECT_EQ(campo("ID_ESPECIE_COBRANCA"), QStringLiteral("3001"));
        EXPECT_FALSE(j.Panel_Secao->isVisible());
    });
    // Drops the first round's order, which was not saved, before the wizard starts a new one on
    // the same query.
    pedido().CancelUpdates();

    // A customer with sections: the section panel, and the table comes with the section.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (7951, 'Açougue')"));
    // The table hangs on the pair of section and customer, so it cannot be known until the section
    // is typed.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL, CODIGO_CLIENTE, "
                       "SEQUENCIAL_TABELA_PRECO) VALUES (7951, 7001, 7951)"));
    Gera([this](TF_DevolucaoDigitacaoPedido& j) {
        Cabecalho(j);
        EXPECT_TRUE(j.Panel_Secao->isVisible());
        // The customer still has table 7951 from the first round, yet the field stays empty: with
        // sections, the section decides the table, and the button is locked all the same.
        EXPECT_TRUE(campo("NUMERO_TABELA").isEmpty());
        EXPECT_FALSE(j.B_Tabela->isEnabled());
        EXPECT_EQ(Digita(j.DBEdit_Secao, QStringLiteral("7951")), QString());
        EXPECT_EQ(campo("DESCRICAO_SECAO_COMERCIAL") + QLatin1Char('/') + campo("NUMERO_TABELA"),
                  QStringLiteral("Açougue/79"));
        // "Data Entrega": the date opens with the box and is cleared when it is unticked.
        j.cbDataEntrega->SetChecked(true);
        EXPECT_TRUE(j.DBDateEdit_Entrega->isEnabled());
        // A date is put in first; otherwise the empty field expected after unticking would prove
        // nothing.
        pedido().FieldByName(QStringLiteral("DATA_ENTREGA"))->AsDateTime = QDateTime::currentDateTime();
        j.cbDataEntrega->SetChecked(false);
        EXPECT_FALSE(j.DBDateEdit_Entrega->isEnabled());
        EXPECT_TRUE(campo("DATA_ENTREGA").isEmpty());
    });
}

// With the team filter on, the window opens with the agent linked to the logged user already
// filled in. The agent's type then decides whether it can be changed.
TEST_F(JanelaPedido, AnAgentTypingByTeamGetsTheirOwnNameLockedUnlessASupervisor)
{
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'E' WHERE CODIGO_EMPRESA = 2"));
    // The session's own user name is read from the database, so that the employee row matches
    // whoever runs the tests. Its ID_ENTIDADE, 7951, is what leads from the user to the agent.
    const QString usuario = db.value(QStringLiteral("SELECT USER FROM DUAL")).toString();
    db.exec(QStringLiteral("INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ID_ENTIDADE) VALUES "
                           "(7951, :U, 7951)"),
            {{QStringLiteral("U"), usuario}});
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES "
        "(7951, 'MT1', 'Equipe Capital')"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME) VALUES (7951, USER)"));
    // User and agent meet through team 7951: the row above puts the user in it and this one the
    // agent. An agent without such a row is refused at the end of the test.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.EQUIPE_VENDA_REPRESENTANTE (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) "
        "VALUES (7951, 7951)"));
    struct Caso
    {
        const char* tipo;
        // True when the user may pick another agent; the button and the edit must agree on it.
        bool livre;
    };
    // R is held to the user's own agent, while S and G leave the field free.
    const Caso casos[] = {{"R", false}, {"S", true}, {"G", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        db.exec(QStringLiteral(
                    "UPDATE TARVO_FIN.REPRESENTANTE SET TIPO_AGENTE = :T WHERE CODIGO_REPRESENTANTE = 7951"),
                {{QStringLiteral("T"), QString::fromLatin1(c.tipo)}});
        Gera([&](TF_DevolucaoDigitacaoPedido& j) {
            EXPECT_TRUE(j.Panel_Equipe->isVisible());
            EXPECT_FALSE(j.Panel_Regiao->isVisible());
            // Nothing has been typed yet: both codes were filled while the window was opening.
            EXPECT_EQ(campo("CODIGO_ENTIDADE_REPRESENTANTE") + QLatin1Char('/') +
                          campo("CODIGO_REPRESENTANTE"),
                      QStringLiteral("7951/7951"));
            EXPECT_EQ(j.B_Representante->isEnabled(), c.livre);
            EXPECT_EQ(j.DBEdit_Representante->ReadOnly(), !c.livre);
        });
        // If the window never opened, the handler would still be waiting and none of its
        // expectations would have run. The message then lists the dialogs that appeared instead.
        EXPECT_EQ(modal.Pending(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
        pedido().CancelUpdates();
    }
    // A supervisor naming an agent outside the user's teams is refused.
    Gera([this](TF_DevolucaoDigitacaoPedido& j) {
        // The loop ended with type G, so the agent's field is open to typing. Agent 3001 has no
        // row in the user's team.
        EXPECT_EQ(
            Digita(j.DBEdit_Representante, QStringLiteral("3001")),
            QStringLiteral(
                "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !"));
        // After the refusal the field still takes an agent of the team.
        EXPECT_EQ(Digita(j.DBEdit_Representante, QStringLiteral("7951")), QString());
    });
}

// Clicks every search button of the header in turn, notes the codes offered, picks one and checks
// a field that the exit fills afterwards.
TEST_F(JanelaPedido, EachSearchOffersWhatTheOrderAllowsAndTheChoiceRunsTheFieldsExit)
{
    struct Caso
    {
        const char* nome;
        // A function and not a pointer, because the buttons exist only once the window has been
        // created.
        std::function<ui::SpeedButton*(TF_DevolucaoDigitacaoPedido&)> botao;
        QString oferecidos; // the "Código" column, in order; not checked when empty
        QString escolhido;
        const char* campoPreenchido;
        QString preenchido;
        QString linhaEscolhida = {}; // the chosen row's second column, when checked
    };
    // The order of the cases matters, since they share one window and one order: the agent chosen
    // in the third limits the customers, categories, tables and species offered later, and the
    // customer chosen in the fourth limits the conditions.
    const Caso casos[] = {
        {"companies, the code in two digits before the name",
         [](TF_DevolucaoDigitacaoPedido& j) { return j.B_Empresa; }, QString(), QStringLiteral("2"),
         "RAZAO_SOCIAL", QStringLiteral("Frigorífico Vale Verde Ltda - Filial Norte"),
         QStringLiteral("(02) Frigorífico Vale Verde Ltda - Filial Norte")},
        {"the user's regions", [](TF_DevolucaoDigitacaoPedido& j) { return j.B_Regiao; },
         QStringLiteral("7951"), QStringLiteral("7951"), "REGIAO_VENDA",
         QStringLiteral("Mato Grosso - Capital")},
        {"agents of the user's sales teams", [](TF_DevolucaoDigitacaoPedido& j) { return j.B_Representante; },
         QStringLiteral("7951"), QStringLiteral("7951"), "CODIGO_REPRESENTANTE", QStringLiteral("7951")},
        {"customers of the agent", [](TF_DevolucaoDigitacaoPedido& j) { return j.B_Cliente; },
         QStringLiteral("7004 7001"), QStringLiteral("7001"), "CODIGO_CLIENTE", QStringLiteral("7001")},
        {"the agent's categories, the default first",
         [](TF_DevolucaoDigitacaoPedido& j) { return j.B_Categoria; }, QStringLiteral("701 703"),
         QStringLiteral("701"), "DESCRICAO_CATEGORIA", QStringLiteral("Venda de Mercadoria")},
        {"the agent's tables not cancelled", [](TF_DevolucaoDigitacaoPedido& j) { return j.B_Tabela; },
         QStringLiteral("79"), QStringLiteral("79"), "DESCRICAO_TABELA_PRECO",
         QStringLiteral("Atacado Mato Grosso")},
        {"conditions of the customer's situation",
         [](TF_DevolucaoDigitacaoPedido& j) { return j.B_Condicao; }, QStringLiteral("3060"),
         QStringLiteral("3060"), "SEQUENCIAL_CONDICAO_PAGAMENTO", QStringLiteral("7001")},
        {"the agent's species", [](TF_DevolucaoDigitacaoPedido& j) { return j.B_Especie; },
         QStringLiteral("3001"), QStringLiteral("3001"), "DESCRICAO_ESPECIE_COBRANCA",
         QStringLiteral("Cobrança Bancária Banco do Brasil")},
    };
    // A second category of the agent, not a default one; a cancelled table of the agent.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (SEQUENCIAL_CATEGORIA_PEDIDO, "
                       "CODIGO_REPRESENTANTE) VALUES (703, 7951)"));
    // With PERMISSAO_EMPRESA at 0, category 703 is offered after 701, which is the default.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 0 WHERE "
                           "SEQUENCIAL_CATEGORIA_PEDIDO = 703"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, DESCRICAO, "
                           "NUMERO_TABELA, CODIGO_EMPRESA, "
                           "CANCELADA) VALUES (7952, 'Antiga', 78, 2, 1)"));
    // Links the cancelled table to the agent, so that CANCELADA alone can keep number 78 out of
    // the list; 79 is the one expected.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.TABELA_PRECO_REPRESENTANTE (SEQUENCIAL_TABELA_PRECO, CODIGO_REPRESENTANTE) "
        "VALUES (7952, 7951)"));
    // Gives the user region 7951. Without such a row the exit of the region field refuses that
    // same code, as the last refusal case shows.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (7951, USER)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO) VALUES "
        "(7951, 'MT1', 'Equipe Capital')"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA, USERNAME) VALUES (7951, USER)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_VEN.EQUIPE_VENDA_REPRESENTANTE (ID_EQUIPE_VENDA, CODIGO_REPRESENTANTE) "
        "VALUES (7951, 7951)"));
    Gera([&](TF_DevolucaoDigitacaoPedido& j) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            QStringList vistos;
            QString linha;
            // Registered anew for each case and before the click, because the search opens modally
            // on top of the order window. The lists it fills by reference outlive it, as the click
            // returns only when the search has closed.
            modal.On<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& p) {
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    vistos << p.Query->Fields(0)->AsString();
                // The loop above left the cursor past the last row, so the chosen one must be
                // found again before its second column is read. The key is whatever field comes
                // first, since each search has its own query.
                p.Query->Locate(p.Query->Fields(0)->FieldName(), c.escolhido);
                linha = p.Query->Fields(1)->AsString();
                p.B_OK->Click();
            });
            c.botao(j)->Click();
            if (!c.oferecidos.isEmpty()) {
                EXPECT_EQ(vistos.join(QLatin1Char(' ')), c.oferecidos);
            }
            if (!c.linhaEscolhida.isEmpty()) {
                EXPECT_EQ(linha, c.linhaEscolhida);
            }
            // For most searches this is a description and not the code chosen: picking 79 must
            // bring "Atacado Mato Grosso", which shows that the exit ran after the choice.
            EXPECT_EQ(campo(c.campoPreenchido), c.preenchido);
        }
    });
}

// Opens the stored order 7801 directly, without the wizard's step, and checks what the window
// shows and locks for an order that already exists.
TEST_F(JanelaPedido, AnExistingOrderShowsItsDeliveryDateAndDiscountsAndLocksTheConditionWithoutTheRight)
{
    db.exec(
        QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET DESCONTO_PROMOCIONAL = 2, DESCONTO_ESPECIAL = 5 WHERE "
                       "SEQUENCIAL_PEDIDO = 7801"));
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1 WHERE CODIGO_EMPRESA = 2"));
    // Loads the order into the wizard's query by hand, since AlteraRegistro is given the dataset
    // already standing on its record.
    pedido().ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat = 7801;
    pedido().Open();
    ui::CreateForm(F_DevolucaoDigitacaoPedido, &a());
    F_DevolucaoDigitacaoPedido->Historico_Pedido = true;
    // Gera is not used here, so this handler must close the window itself, at its end.
    modal.On<TF_DevolucaoDigitacaoPedido>([this](TF_DevolucaoDigitacaoPedido& j) {
        EXPECT_TRUE(j.B_Devolucao->isVisible());
        EXPECT_TRUE(j.cbDataEntrega->Checked());
        EXPECT_TRUE(j.DBDateEdit_Entrega->isEnabled());
        EXPECT_FALSE(j.B_Condicao->isEnabled());
        EXPECT_FALSE(j.b_adiciona->isEnabled());
        // Billing criteria: the items' billing unit, quantity and price, after the item's own.
        for (int i = 7; i < 10; ++i)
            EXPECT_TRUE(j.DBGrid_Itens->Columns(i)->Visible()) << i;
        EXPECT_EQ(j.DBGrid_Itens->Columns(9)->Title(), QStringLiteral("Vr. Unitário Faturamento"));
        // The agent gives promotional and financial discounts; the special one is not the
        // agent's to give, so it goes back to 0.
        EXPECT_TRUE(j.TabSheet_Descontos->TabVisible());
        EXPECT_TRUE(j.DBEdit_DescontoEspecial->isHidden());
        // The update above stored 2 and 5: the promotional discount stays at 2, and the special
        // one drops from 5 to 0 just by opening the order.
        EXPECT_EQ(campo("DESCONTO_PROMOCIONAL") + QLatin1Char('/') + campo("DESCONTO_ESPECIAL"),
                  QStringLiteral("2/0"));
        // Unticking the date clears it and goes to the category.
        j.cbDataEntrega->SetChecked(false);
        EXPECT_TRUE(campo("DATA_ENTREGA").isEmpty());
        j.SetModalResult(ui::mrCancel);
    });
    // Shows the window and returns after the handler has closed it, so the handler and
    // Historico_Pedido must be set before this call.
    F_DevolucaoDigitacaoPedido->AlteraRegistro(pedido());
    EXPECT_EQ(modal.Pending(), 0);
    // The window belongs to the wizard but is freed here, before TearDown frees its owner; the
    // test covers a form that is already gone.
    if (F_DevolucaoDigitacaoPedido)
        F_DevolucaoDigitacaoPedido->Free();
}

// "Novo" must write the order on screen and begin another in the same window. The test tells the
// two apart by their keys and then counts the rows of each one.
TEST_F(JanelaPedido, NovoSavesTheOrderAndStartsAnotherWithItsOwnKey)
{
    double primeiro = 0;
    Gera([&](TF_DevolucaoDigitacaoPedido& j) {
        Cabecalho(j);
        // Typed in this order after the agent and the customer, who decide which codes are
        // accepted. A refusal ends the window's function at once, before "Novo" is tried.
        for (const auto& [edit, valor] :
             {std::pair{j.DBEdit_Categoria, "701"}, std::pair{j.DBEdit_Tabela, "79"},
              std::pair{j.DBEdit_Especie, "3001"}})
            ASSERT_EQ(Digita(edit, QLatin1String(valor)), QString());
        // Kept now, because "Novo" replaces a().pedido with the key of the next order.
        primeiro = a().pedido;
        // Switched off by hand, so that finding it enabled later shows that "Novo" itself turned
        // it back on.
        j.b_adiciona->SetEnabled(false);
        j.B_Novo->Click();
        EXPECT_NE(a().pedido, primeiro);
        EXPECT_EQ(pedido().State(), db::DataSetState::Insert);
        EXPECT_TRUE(campo("CODIGO_CLIENTE").isEmpty());
        EXPECT_TRUE(j.b_adiciona->isEnabled());
    });
    // The first order stays; the second, given up, is not written.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"),
                       {{QStringLiteral("P"), primeiro}})
                  .toInt(),
              1);
    // a().pedido still holds the second key after the window closed. The key was given out when
    // the order began, but no row was written under it.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"),
                       {{QStringLiteral("P"), a().pedido}})
                  .toInt(),
              0);
}

} // namespace
