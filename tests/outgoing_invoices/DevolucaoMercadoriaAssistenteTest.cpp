// The goods-return wizard on the demo database: the route of every kind of return, the reason
// page, the update of the returned order as one unit, the payable title and its link, and what a
// cancel leaves.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/Packages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_Instrucao_Titulo.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace devolucao;

// The trailing space belongs to both questions: these constants are handed to the script as the
// text of the dialog to answer.
const QString kConfirma = QStringLiteral("Confirma atualização do pedido? ");
const QString kCancela =
    QStringLiteral("Todo processo já realizado será desfeito! Deseja Continuar o Cancelamento? ");

// Drives two windows through their global pointers: d(), the goods-return window, holds the kind
// of return, the returned order and the item list; w(), the wizard, works on them page by page.
// The dialog script answers message boxes and the modal driver acts inside the windows the wizard
// opens, so both must be prepared before the click that opens them.
class Assistente : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        // The returned order 7801 of the branch (client 7001) with its agent, a second sale of the
        // same client and agent with an open title, a bonus category, and the instruction of
        // each parameter told apart.
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 9 WHERE SEQUENCIAL_PEDIDO = 7801"));
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_CATEGORIA_PEDIDO, NUMERO_PEDIDO,
  CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SITUACAO) VALUES (14001, 701, 140001, 2, 7001, 9, 'F'))"));
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE,
  NUMERO_TITULO, VALOR, DATA_EMISSAO, DATA_VENCIMENTO) VALUES (14001, 2, 7001, 'T14001', 500, TRUNC(SYSDATE), TRUNC(SYSDATE) + 20))"));
        // Makes title 14001 belong to order 14001. The two keys share a number but come from
        // different tables; this link row is what gives the second sale its open title.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                               "SEQUENCIAL_PEDIDO) VALUES (14001, 14001)"));
        // Category 14002 is only created here. Order 7801 gets it in the route test, for the one
        // case where a bonus return ends early.
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, "
                               "OPERACAO) VALUES (14002, 'Bonificação', 1, 'B')"));
        // Five parameters, five different codes, so the code seen in the instruction window tells
        // which parameter was read: 5 for a partial return, 6 for an integral one, 2 for a bonus,
        // 3 for no shipment and 4 for an abatement on another sale.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET CODIGO_INSTRUCAO_PARCIAL = 5, CODIGO_INSTRUCAO_INTEGRAL = 6, "
                               "CODIGO_BONIFICACAO = 2, CLASSIFICACAO_SEM_ENVIO = 3, DEVOLUCAO_OUTRA_VENDA_S_ENVIO = 4 "
                               "WHERE CODIGO_EMPRESA = 2"));
        // Two returned items, one with a discount and one with a discount of zero. They go in
        // before Q_WorkItemPedido is opened below, so the query holds them from the start.
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.TEMP_ITEM_PEDIDO (SEQUENCIAL_PRODUTO, QUANTIDADE, DESCONTO) "
                               "VALUES (7102, 2, 10.5)"));
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.TEMP_ITEM_PEDIDO (SEQUENCIAL_PRODUTO, QUANTIDADE, DESCONTO) "
                               "VALUES (7108, 1, 0)"));

        ui::CreateForm(F_DevolucaoMercadoria);
        TF_DevolucaoMercadoria& d = *F_DevolucaoMercadoria;
        // The goods-return window is created but not shown; the values a user's work in it would
        // leave are written straight into its fields. Branch 2 is the company of the sale inserted
        // above, and tests that save a payable title switch to 1.
        d.DBLookupComboBox1->SetKeyValue(2);
        d.sequencial_pedido_devolvido = 7801;
        d.sequencial_nota_saida = 7811;
        d.codigo_cliente = 7001;
        d.cliente_devolucao = 1030;
        d.valor_devolucao = 310.25;
        d.Q_WorkItemPedido->Open();
        ui::CreateForm(F_DevolucaoMercadoriaAssistente);
        // The re-invoicing order window stands in: its save makes the open order 7802 the new one.
        w().digitacaoPedido = [](TF_DevolucaoMercadoriaAssistente& a) { a.pedido = 7802; };
    }
    // Frees the windows in the reverse order of their creation, the wizard before the goods-return
    // window whose fields and query it uses.
    void TearDown() override
    {
        if (F_DevolucaoMercadoriaAssistente)
            F_DevolucaoMercadoriaAssistente->Free();
        if (F_DevolucaoMercadoria)
            F_DevolucaoMercadoria->Free();
    }

    // Dereferences the global pointer, so it may be called only while the form exists. Closing the
    // wizard hides it without freeing it, which lets a test show it again.
    TF_DevolucaoMercadoriaAssistente& w() { return *F_DevolucaoMercadoriaAssistente; }
    TF_DevolucaoMercadoria& d() { return *F_DevolucaoMercadoria; }
    // The pointer is tested before w() dereferences it; an existing but hidden wizard counts as
    // closed.
    bool aberto() { return F_DevolucaoMercadoriaAssistente && w().isVisible(); }

    // Shows the wizard for one kind of return. The kind is the item index of the first radio
    // group; in the second, 0 is partial and 1 integral. The choices are made before Show(),
    // because each showing starts afresh from them.
    void Mostra(int tipo, bool integral = false, bool quebra = false)
    {
        d().DezoveRadioGroup1->SetItemIndex(tipo);
        d().DezoveRadioGroup2->SetItemIndex(integral ? 1 : 0);
        d().CheckBox1->SetChecked(quebra);
        w().Show();
    }
    void Motivo(double codigo)
    {
        w().CurrencyEdit1->SetValue(codigo);
        // Setting the value moves no focus, so the exit handler, which checks the reason and
        // fetches its description, is called by hand.
        w().CurrencyEdit1Exit();
    }
    // Runs the order's update from page 0. The "Yes" is queued before the click because the
    // question opens, and must be answered, while Click() is still running.
    void Atualiza()
    {
        dialogs.Answer(ui::mrYes, kConfirma);
        w().B_GerarPedido->Click();
    }
    // The recorded returns in key order, joined by spaces: two plain returns give "D D", and no
    // return gives an empty string. Only the first column of each row is read, so a caller wanting
    // several columns must concatenate them in SQL.
    QString Devolucoes(const QString& colunas = QStringLiteral("TIPO_DEVOLUCAO"))
    {
        QStringList linhas;
        db::Query q;
        q.SQL = QStringLiteral("SELECT %1 FROM TARVO_VEN.DEVOLUCAO_PEDIDO ORDER BY ID_DEVOLUCAO_PEDIDO").arg(colunas);
        q.Open();
        for (; !q.Eof(); q.Next())
            linhas << q.Fields(0)->AsString();
        return linhas.join(u' ');
    }
    QString Devolvidos()
    {
        // One product:returned quantity:discount group per item of order 7801, in item order. NULL
        // shows as "-", so an item no return touched, "7102:-:-", differs from one written with
        // zero, "7108:1:0". TO_CHAR writes the decimal comma, hence "10,5".
        return db.value(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_PRODUTO || ':' || NVL(TO_CHAR(QUANTIDADE_DEVOLVIDA), '-') "
                                       "|| ':' || NVL(TO_CHAR(DESCONTO), '-'), ' ') WITHIN GROUP (ORDER BY "
                                       "SEQUENCIAL_ITEM_PEDIDO) FROM TARVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 7801"))
            .toString();
    }

    // The goods-return window's list of returned items, replaced.
    struct Devolvido
    {
        int produto;
        double quantidade;
        QVariant desconto;
    };
    // Replaces the returned items and reopens the query, which would otherwise go on holding the
    // rows it read when it was last opened.
    void Itens(const QList<Devolvido>& itens)
    {
        db.exec(QStringLiteral("DELETE FROM TARVO_VEN.TEMP_ITEM_PEDIDO"));
        for (const Devolvido& i : itens)
            db.exec(QStringLiteral("INSERT INTO TARVO_VEN.TEMP_ITEM_PEDIDO (SEQUENCIAL_PRODUTO, QUANTIDADE, DESCONTO) "
                                   "VALUES (:P, :Q, :D)"),
                    {{QStringLiteral("P"), i.produto}, {QStringLiteral("Q"), i.quantidade}, {QStringLiteral("D"), i.desconto}});
        d().Q_WorkItemPedido->Close();
        d().Q_WorkItemPedido->Open();
    }
    // A return of these items taken up to the order's update on page 0; the last message shown.
    QString Devolve(const QList<Devolvido>& itens, int tipo = Devolucao, bool integral = false)
    {
        Itens(itens);
        Mostra(tipo, integral);
        Motivo(3);
        w().SpeedButton14->Click();
        // Messages shown so far are dropped before Atualiza queues its answer, so that the text
        // returned can only come from the update. The wizard stays open on page 0; the caller
        // cancels it before starting another return.
        dialogs.Clear();
        Atualiza();
        return dialogs.LastText();
    }
    int Conta(const char* tabela)
    {
        // The table name goes into the SQL text as it is, so it has to be a literal of the test.
        return db.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt();
    }

    // The payable title of a return, filled in and saved in its detail window.
    static void GravaTitulo(TF_Titulo_Pagar_Detalhe& j, const char* numero)
    {
        // The function is static so that modal handlers without captures can call it. It writes
        // through the window's own table, so the save runs on the same record that the window
        // shows.
        db::Query& t = *j.MainTable;
        t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value = 1030;
        // Writing the field leaves no control, so the supplier's exit handler is called by hand
        // before the remaining fields are filled.
        j.DBEdit2Exit();
        t.FieldByName(QStringLiteral("NUMERO_TITULO"))->Value = QLatin1String(numero);
        t.FieldByName(QStringLiteral("VALOR"))->Value = 310.25;
        // The due date is counted from today, so it lies ahead whenever the test runs.
        t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime = QDateTime(QDate::currentDate().addDays(15), QTime());
        j.B_Grava->Click();
    }

    // Walks the wizard as a user takes the first way forward on every page; the pages seen.
    struct Instrucao
    {
        // The code shown in the instruction window and the order its title query was opened for.
        // Both are copied while the window is open, because they are checked after it has gone.
        QString codigo;
        QVariant pedido;
    };
    // Returns the pages in the order visited, beginning with the one already showing, and collects
    // each instruction window met on the way. A plain return gives 6, 0, 1: the reason, the
    // update, the instruction, after which the wizard closes and the walk ends.
    QList<int> Caminha(QList<Instrucao>& instrucoes)
    {
        QList<int> paginas{w().PaginaAtual()};
        // The longest expected route has six pages, so 15 steps are ample, and a wizard going
        // round in circles fails the comparison instead of hanging the test.
        for (int passo = 0; passo < 15 && aberto(); ++passo) {
            const int p = w().PaginaAtual();
            switch (p) {
            case 6:
                Motivo(3);
                w().SpeedButton14->Click();
                break;
            case 10:
                // 14001 is the sale prepared in SetUp: same client and agent as the returned
                // order, with an open title. The button that goes on is enabled only after the
                // exit handler has accepted the order.
                w().CurrencyEdit2->SetValue(14001);
                w().CurrencyEdit2Exit();
                w().SpeedButton39->Click();
                break;
            case 0:
                // The update button is pressed just once per showing. When the kind ends on page
                // 0, the same SpeedButton2 closes the wizard instead of turning the page.
                if (!w().atualiza_item)
                    Atualiza();
                w().SpeedButton2->Click();
                break;
            case 1:
            case 5:
            case 9:
                // Pages 1, 5 and 9 each have their own button for the same instruction window. The
                // handler is registered before the click, since the window opens and closes inside
                // it, and its mrOk is what allows the page's forward button to be used.
                modal.On<TF_Instrucao_Titulo>([&](TF_Instrucao_Titulo& j) {
                    EXPECT_TRUE(j.devolucao);
                    instrucoes.push_back({j.Edit_Instrucao->Text(),
                                          j.Q_Titulo->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value});
                    j.SetModalResult(ui::mrOk);
                });
                (p == 1 ? w().B_Instrucao : p == 5 ? w().SpeedButton4 : w().SpeedButton33)->Click();
                w().Avancar[p]->Click();
                break;
            case 4:
                // No modal handler is needed for the order window here: the digitacaoPedido
                // function set in SetUp supplies order 7802.
                w().b_Pedido->Click();
                w().SpeedButton15->Click();
                break;
            case 8:
                w().SpeedButton23->Click();
                break;
            case 11:
                w().SpeedButton42->Click();
                break;
            case 7:
                // The new receivable title is left with Cancel, and the wizard must still let the
                // return finish from page 7.
                modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& j) {
                    EXPECT_TRUE(w().titulo_devolucao);
                    j.SetModalResult(ui::mrCancel);
                });
                w().SpeedButton20->Click();
                w().SpeedButton18->Click();
                break;
            default:
                break;
            }
            // Stops when the wizard has closed or when a step has not moved it. A rejected return
            // stays on page 6 after its reason is given, so its route is just {6}.
            if (!aberto() || w().PaginaAtual() == p)
                break;
            paginas << w().PaginaAtual();
        }
        return paginas;
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

// With the weight-loss flag off the letter depends on the kind; with it on, the result is Q for
// each kind from 0 to 8. The kind is appended to the failure message because the loop would not
// otherwise tell which one failed.
TEST(LetraDevolucao, WeightLossWinsOverEveryKind)
{
    EXPECT_EQ(LetraDevolucao(Refaturamento, false), QStringLiteral("R"));
    EXPECT_EQ(LetraDevolucao(RetornoBonificacao, false), QStringLiteral("B"));
    EXPECT_EQ(LetraDevolucao(AbatimentoOutraVenda, false), QStringLiteral("O"));
    EXPECT_EQ(LetraDevolucao(Classificacao, false), QStringLiteral("D"));
    for (int tipo = 0; tipo <= 8; ++tipo)
        EXPECT_EQ(LetraDevolucao(tipo, true), QStringLiteral("Q")) << tipo;
}

TEST_F(Assistente, EveryKindTakesItsRouteSendsItsLetterAndPresetsItsInstruction)
{
    struct Caso
    {
        int tipo;
        bool integral;
        bool quebra;
        bool categoriaBonificacao;
        // The pages Caminha must report, in order, including the page the wizard opens on.
        QList<int> paginas;
        const char* letra; // "" when the package is never called
        // One code per instruction window opened. A list holding one empty string means that a
        // window opened without a preset code, while an empty list means that none opened.
        QStringList codigos;
        // Whether the route ends the return; the wizard is expected to have closed itself in
        // exactly those cases.
        bool concluida;
    };
    // The letter and the instruction follow different rules. A weight loss sends Q and changes a
    // plain return's code from 5 to 3, but a bonus with weight loss sends Q and keeps the bonus
    // code 2. An abatement visits page 10 before page 0, because the other sale is chosen before
    // the order is updated. A bonus return whose order has the bonus category ends at page 0, with
    // no instruction.
    const QList<Caso> casos{
        {Devolucao, false, false, false, {6, 0, 1}, "D", {"5"}, true},
        {Devolucao, true, false, false, {6, 0, 1}, "D", {"6"}, true},
        {Devolucao, false, true, false, {6, 0, 1}, "Q", {"3"}, true},
        {Refaturamento, false, false, false, {6, 0, 4, 8, 11, 1}, "R", {"5"}, true},
        {Refaturamento, true, false, false, {6, 0, 4, 8, 11, 1}, "R", {"6"}, true},
        {Instrucoes, false, false, false, {5}, "", {""}, true},
        {Bonificacao, false, true, false, {6, 0, 1}, "Q", {"2"}, true},
        {RetornoBonificacao, false, false, false, {6, 0, 1, 7}, "B", {"2"}, true},
        {RetornoBonificacao, false, false, true, {6, 0}, "B", {}, true},
        {DevolucaoRejeitada, false, false, false, {6}, "", {}, false},
        {Classificacao, false, false, false, {6, 0, 9}, "D", {"3"}, true},
        {AbatimentoOutraVenda, false, false, false, {6, 10, 0, 5}, "O", {"4"}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("kind %1 %2%3%4")
                         .arg(c.tipo)
                         .arg(c.integral ? "Integral" : "Parcial")
                         .arg(c.quebra ? " weight loss" : "")
                         .arg(c.categoriaBonificacao ? " bonus category" : "")
                         .toStdString());
        // The return of the previous case is removed, so that Devolucoes() yields the single
        // letter of this one.
        db.exec(QStringLiteral("DELETE FROM TARVO_VEN.DEVOLUCAO_PEDIDO"));
        // The category is written for each case, which also puts 701 back after the bonus-category
        // case.
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = :C WHERE SEQUENCIAL_PEDIDO = 7801"),
                {{QStringLiteral("C"), c.categoriaBonificacao ? 14002 : 701}});
        // The flag belongs to the goods-return window, which lives through the whole loop; left
        // set by one case, it would make an unfinished route look finished.
        d().devolucao_concluida = false;
        Mostra(c.tipo, c.integral, c.quebra);
        EXPECT_EQ(d().assistente_ativo, 1);
        QList<Instrucao> instrucoes;
        // The walk also fills instrucoes, so it must come before the checks on the codes and
        // orders below.
        EXPECT_EQ(Caminha(instrucoes), c.paginas);
        EXPECT_EQ(Devolucoes(), QLatin1String(c.letra));
        QStringList codigos;
        for (const Instrucao& i : instrucoes)
            codigos << i.codigo;
        EXPECT_EQ(codigos, c.codigos);
        // The other sale's titles get the abatement; any other kind instructs the returned order.
        for (const Instrucao& i : instrucoes)
            EXPECT_EQ(i.pedido.toInt(), c.tipo == AbatimentoOutraVenda ? 14001 : 7801);
        EXPECT_EQ(d().devolucao_concluida, c.concluida);
        EXPECT_EQ(aberto(), !c.concluida);
        if (aberto())
            w().Cancela();
        // Closing or cancelling must leave the form alive, since the next case shows the same one
        // again.
        ASSERT_TRUE(F_DevolucaoMercadoriaAssistente);
        // Each showing starts afresh; the returned items come back for the next one.
        db.exec(QStringLiteral("DELETE FROM TARVO_VEN.TEMP_ITEM_PEDIDO"));
        // One item is enough for the remaining cases, whose routes do not depend on how many items
        // come back.
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.TEMP_ITEM_PEDIDO (SEQUENCIAL_PRODUTO, QUANTIDADE, DESCONTO) "
                               "VALUES (7102, 2, 10.5)"));
        d().Q_WorkItemPedido->Close();
        d().Q_WorkItemPedido->Open();
    }
}

TEST_F(Assistente, TheReasonIsRequiredAndAnUnknownOneIsTakenWithoutDescription)
{
    Mostra(Devolucao);
    EXPECT_FALSE(w().SpeedButton14->Enabled());
    // Zero counts as no reason given. The answer is queued with the expected message, and the
    // Pending() check after Motivo(0) proves that the message was really shown.
    dialogs.Answer(ui::mrOk, QStringLiteral("É necessário informar o motivo da Devolução! "));
    Motivo(0);
    EXPECT_FALSE(w().SpeedButton14->Enabled());
    EXPECT_EQ(dialogs.Pending(), 0);
    Motivo(2);
    EXPECT_EQ(w().Lb_Motivo->Caption(), QStringLiteral("Quebra de peso na entrega"));
    // No reason 977 is registered: the description left by reason 2 must be cleared, but the code
    // is accepted and the way forward stays open.
    Motivo(977);
    EXPECT_EQ(w().Lb_Motivo->Caption(), QString());
    EXPECT_TRUE(w().SpeedButton14->Enabled());
    w().SpeedButton14->Click();
    EXPECT_EQ(w().PaginaAtual(), 0);
    // Until the update has run, the user may still go back to the reason but cannot go on.
    EXPECT_TRUE(w().Voltar[0]->Enabled());
    EXPECT_FALSE(w().SpeedButton2->Enabled());
}

TEST_F(Assistente, TheOtherSaleIsOneOfTheCustomersAndAgentsOrdersWithAnOpenTitle)
{
    // Another client's order with an open title, and a title of the client's order written off.
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_CATEGORIA_PEDIDO, NUMERO_PEDIDO,
  CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SITUACAO) VALUES (14003, 701, 140003, 2, 7004, 9, 'F'))"));
    // Order 14003 has the same agent, branch and title as the valid sale 14001 and differs in its
    // client, 7004. If the list shows it, the client is not being checked.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_PEDIDO) VALUES (14001, 14003)"));
    Mostra(AbatimentoOutraVenda);
    Motivo(3);
    w().SpeedButton14->Click();
    ASSERT_EQ(w().PaginaAtual(), 10);
    EXPECT_FALSE(w().SpeedButton39->Enabled());
    QStringList vistos;
    // Reads the whole list before choosing, which leaves the query past its last row; Locate then
    // brings it back to order 14001 before OK takes the current row.
    modal.On<TF_PesquisaGlobal2>([&vistos](TF_PesquisaGlobal2& p) {
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
            vistos << p.Query->FieldByName(QStringLiteral("Pedido"))->AsString();
        p.Query->Locate(QStringLiteral("Pedido"), 14001);
        p.B_OK->Click();
    });
    w().SpeedButton38->Click();
    EXPECT_EQ(vistos, QStringList{QStringLiteral("14001")});
    EXPECT_EQ(w().sequencial_pedido_abatimento, 14001);
    EXPECT_TRUE(w().SpeedButton39->Enabled());
    // An order that fails the check keeps the page closed, without a message.
    dialogs.Clear();
    // Typing the number skips the search list, so the exit handler has to apply the same check
    // itself: the order chosen before is given up and the button goes off again.
    w().CurrencyEdit2->SetValue(14003);
    w().CurrencyEdit2Exit();
    EXPECT_FALSE(w().SpeedButton39->Enabled());
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST_F(Assistente, TheUpdateWritesTheReturnAndItsItemsOnceAndAnEmptyListStillRecordsTheReturn)
{
    Mostra(Devolucao);
    Motivo(3);
    w().SpeedButton14->Click();
    Atualiza();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Processamento Concluído!"));
    EXPECT_TRUE(w().atualiza_item);
    EXPECT_FALSE(w().B_GerarPedido->Enabled());
    EXPECT_TRUE(w().SpeedButton2->Enabled());
    // Order, outgoing note, reason and abated order in one column, since Devolucoes reads just the
    // first. The last is "-" because a plain return abates no other sale.
    EXPECT_EQ(Devolucoes(QStringLiteral("SEQUENCIAL_PEDIDO || '/' || SEQUENCIAL_NOTA_SAIDA || '/' || "
                                        "CODIGO_MOTIVO_DEVOLUCAO || '/' || NVL(TO_CHAR(SEQUENCIAL_PEDIDO_ABATIMENTO), '-')")),
              QStringLiteral("7801/7811/3/-"));
    // The goods-return window keeps the key of the return just recorded; it is the only one in the
    // table, hence the highest.
    EXPECT_EQ(d().id_devolucao_pedido,
              db.value(QStringLiteral("SELECT MAX(ID_DEVOLUCAO_PEDIDO) FROM TARVO_VEN.DEVOLUCAO_PEDIDO")).toDouble());
    // Both items carry the quantity and discount of the returned list, and the zero discount of
    // 7108 is stored as 0, not left NULL.
    EXPECT_EQ(Devolvidos(), QStringLiteral("7102:2:10,5 7108:1:0"));

    // A second showing with no returned item: the return is recorded all the same.
    w().Cancela();
    EXPECT_TRUE(d().Q_WorkItemPedido->IsEmpty());
    dialogs.Clear();
    Mostra(Devolucao);
    // The update was disabled after its first run; a new showing must offer it again.
    EXPECT_TRUE(w().B_GerarPedido->Enabled());
    Motivo(3);
    w().SpeedButton14->Click();
    Atualiza();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Processamento Concluído!"));
    EXPECT_EQ(Devolucoes(), QStringLiteral("D D"));
}

TEST_F(Assistente, AFailureAtTheSecondItemLeavesNoReturnAndNoItemChanged)
{
    // The registry is global and outlives this test, so the replaced routine has to be put back or
    // later tests would run the failing one.
    auto& registro = db::sqlite::PackageRegistry::global();
    const QString rotina = QStringLiteral("TARVO_VEN.PKG_DEVOLUCAO_PEDIDO.ATUALIZA_PEDIDO");
    // Taken as a copy, because addProcedure replaces the entry that find() points to. The wrapper
    // still needs the original to do the real work of the first call.
    const db::sqlite::Routine original = *registro.find(rotina);
    int chamadas = 0;
    // The first item is really written and the second call throws, so the failure comes with half
    // of the work done. Calls after the second pass through as well. The counter and the copy are
    // captured by reference and must live as long as the wrapper is registered.
    registro.addProcedure(rotina, original.modes, [&](db::sqlite::Engine& e, QVector<QVariant>& a) {
        if (++chamadas == 2)
            throw platform::DatabaseError(QStringLiteral("ORA-20999: Item bloqueado por outro usuário."), 20999);
        original.procedure(e, a);
    });
    Mostra(Devolucao);
    Motivo(3);
    w().SpeedButton14->Click();
    Atualiza();
    // Restored before any check runs, so that a failed expectation cannot leave the wrapper in
    // place.
    registro.addProcedure(rotina, original.modes, original.procedure);
    EXPECT_EQ(chamadas, 2);
    EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("Item bloqueado por outro usuário.")));
    // After the failure page 0 looks as it did before the update: the update can be repeated,
    // going back is allowed and going on is not.
    EXPECT_FALSE(w().atualiza_item);
    EXPECT_TRUE(w().B_GerarPedido->Enabled());
    EXPECT_FALSE(w().SpeedButton2->Enabled());
    EXPECT_TRUE(w().Voltar[0]->Enabled());
    EXPECT_EQ(Devolucoes(), QString());
    // The first item had been written when the second failed; the dash in place of its quantity
    // shows that this write was undone too.
    EXPECT_EQ(Devolvidos(), QStringLiteral("7102:-:- 7108:-:-"));
    EXPECT_EQ(d().id_devolucao_pedido, 0);
    // The retry goes through.
    Atualiza();
    EXPECT_TRUE(w().atualiza_item);
    EXPECT_EQ(Devolvidos(), QStringLiteral("7102:2:10,5 7108:1:0"));
}

TEST_F(Assistente, AGroupedOrderTakesItsDistributionsNoteOrFallsBackToTheWindows)
{
    d().pedido_agrupado = 1;
    // Records one return from start to end and gives the note stored with it. Older returns are
    // deleted first so that one note comes back. Cancela() keeps the return but empties the item
    // list, so the second call runs without items, which still records a return.
    auto devolve = [&] {
        db.exec(QStringLiteral("DELETE FROM TARVO_VEN.DEVOLUCAO_PEDIDO"));
        Mostra(Devolucao);
        Motivo(3);
        w().SpeedButton14->Click();
        Atualiza();
        w().Cancela();
        return Devolucoes(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"));
    };
    // A distribution whose order has no receivable title is not the one billed.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 7802)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 7801)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, NOTA_SAIDA, "
                           "VALOR_TOTAL, CODIGO_EMPRESA) VALUES (14010, 7802, 14010, 100, 2)"));
    // Distribution 1 belongs to order 7802 and contains the returned order 7801. While 7802 has no
    // title its note 14010 is passed over, and the return takes 7811, the note set in the window.
    EXPECT_EQ(devolve(), QStringLiteral("7811"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_PEDIDO) VALUES (14001, 7802)"));
    // With a title linked to 7802, the same return now takes note 14010.
    EXPECT_EQ(devolve(), QStringLiteral("14010"));
}

TEST_F(Assistente, APayableTitleSavedWritesTheLinkAndNoneSavedRestoresTheButtons)
{
    // The title is the head office's, where the demo user may pay.
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    // The company of the database session and the branch chosen in the window are changed
    // together, so that the title is saved for the company that the window shows.
    d().DBLookupComboBox1->SetKeyValue(1);
    Mostra(TituloPagar);
    Motivo(3);
    w().SpeedButton14->Click();
    Atualiza();
    // First the title window is left without saving, refusing the offer to save the changed data.
    modal.On<TF_Titulo_Pagar_Detalhe>([this](TF_Titulo_Pagar_Detalhe& j) {
        dialogs.AnswerWhenAsked(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        j.B_Sair->Click();
    });
    w().SpeedButton2->Click();
    // gerou_titulo holds the key of the title saved for the return, and 0 means none. With 0 the
    // page must look untouched, so that the user can try again, go back or cancel.
    EXPECT_EQ(w().gerou_titulo, 0);
    EXPECT_EQ(w().SpeedButton2->Caption(), QStringLiteral("&Avançar"));
    EXPECT_TRUE(w().Voltar[0]->Enabled());
    EXPECT_TRUE(w().Cancelar[0]->Enabled());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.DEVOLUCAO_PEDIDO_PAGAR")).toInt(), 0);

    modal.On<TF_Titulo_Pagar_Detalhe>([](TF_Titulo_Pagar_Detalhe& j) {
        EXPECT_EQ(j.AtivaOuDesativa, 1);
        GravaTitulo(j, "DEV-140");
    });
    w().SpeedButton2->Click();
    ASSERT_NE(w().gerou_titulo, 0) << dialogs.Texts().join(u'\n').toStdString();
    // The link row pairs the return's key with the title's key. Both are cast to whole numbers for
    // the comparison, so that they print as plain digits.
    EXPECT_EQ(db.value(QStringLiteral("SELECT ID_DEVOLUCAO_PEDIDO || '/' || SEQUENCIAL_TITULO_PAGAR FROM "
                                      "TARVO_VEN.DEVOLUCAO_PEDIDO_PAGAR"))
                  .toString(),
              QStringLiteral("%1/%2").arg(qlonglong(d().id_devolucao_pedido)).arg(qlonglong(w().gerou_titulo)));
    // With the title saved, going back or cancelling from this page is closed, and the button that
    // opened the title window now finishes the return.
    EXPECT_EQ(w().SpeedButton2->Caption(), QStringLiteral("&Concluir"));
    EXPECT_FALSE(w().Voltar[0]->Enabled());
    EXPECT_FALSE(w().Cancelar[0]->Enabled());
    w().SpeedButton2->Click();
    EXPECT_TRUE(d().devolucao_concluida);
    EXPECT_FALSE(aberto());
}

TEST_F(Assistente, APayableTitleWhoseLinkFailsIsRolledBackWithIt)
{
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    d().DBLookupComboBox1->SetKeyValue(1);
    // The titles already in the demo are counted first, so that the check after the failure
    // compares against them and not against zero.
    const int antes = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR")).toInt();
    Mostra(Classificacao);
    Motivo(3);
    w().SpeedButton14->Click();
    Atualiza();
    w().SpeedButton2->Click();
    ASSERT_EQ(w().PaginaAtual(), 9);
    modal.On<TF_Titulo_Pagar_Detalhe>([this](TF_Titulo_Pagar_Detalhe& j) {
        // The key the link is about to take is held by another return's link.
        const QVariant proxima = db.value(QStringLiteral("SELECT TARVO_VEN.SQ_DEVOLUCAO_PEDIDO_PAGAR.NEXTVAL + 1 FROM DUAL"));
        // Reading NEXTVAL uses up a number, so the link will take the one after it: if the read
        // gives 5, the link asks for 6, and 6 is what this row occupies. The return key 999999 is
        // a different one, so that the clash is on the link's own key.
        db.exec(QStringLiteral("INSERT INTO TARVO_VEN.DEVOLUCAO_PEDIDO_PAGAR VALUES (:K, 999999, 1)"),
                {{QStringLiteral("K"), proxima}});
        GravaTitulo(j, "DEV-141");
    });
    dialogs.Clear();
    w().SpeedButton37->Click();
    // value(0) gives a default record when no dialog was shown, so a missing error fails the check
    // instead of crashing the test.
    EXPECT_EQ(dialogs.Records().value(0).type, ui::mtError);
    EXPECT_EQ(w().gerou_titulo, 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR")).toInt(), antes);
    // Zero, although the handler inserted a row itself: that insert ran in the same session while
    // the title was being saved, so the rollback takes it away along with the title and the link.
    EXPECT_EQ(Conta("TARVO_VEN.DEVOLUCAO_PEDIDO_PAGAR"), 0);
    // Nothing was saved: the page offers its buttons again.
    EXPECT_TRUE(w().Voltar[9]->Enabled());
    // Going on from page 9 stays locked, since neither a title nor an instruction was completed.
    EXPECT_FALSE(w().SpeedButton34->Enabled());
    EXPECT_TRUE(w().Cancelar[0]->Enabled());
}

TEST_F(Assistente, AnIntegralReturnInstructsTheReturnedOrderAndWritesOffTheCustomersTitles)
{
    Mostra(Devolucao, true);
    Motivo(3);
    w().SpeedButton14->Click();
    Atualiza();
    // The routes walked above go from page 0 to page 1, so pages 2 and 3, which handle the
    // instruction and the write-off of an integral return, are opened directly.
    w().MostraPagina(2);
    modal.On<TF_Instrucao_Titulo>([](TF_Instrucao_Titulo& j) {
        EXPECT_EQ(j.Edit_Instrucao->Text(), QStringLiteral("6"));
        EXPECT_EQ(j.Q_Titulo->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsInteger, 7801);
        // Only the search fields are locked for the integral instruction.
        EXPECT_FALSE(j.B_Pesquisar->Enabled());
        EXPECT_TRUE(j.B_SelecionarTodos->Enabled());
        j.SetModalResult(ui::mrOk);
    });
    w().SpeedButton6->Click();
    // Once the instruction has been given, the page no longer lets the user go back.
    EXPECT_FALSE(w().Voltar[2]->Enabled());
    w().SpeedButton7->Click();
    ASSERT_EQ(w().PaginaAtual(), 3);
    // Page 3 opens with its way forward locked; the write-off window closed with OK unlocks it.
    EXPECT_FALSE(w().SpeedButton10->Enabled());
    modal.On<TF_Recebimento_Titulo>([](TF_Recebimento_Titulo& j) {
        EXPECT_TRUE(j.devolucao);
        EXPECT_TRUE(j.devolucao_integral);
        EXPECT_EQ(j.ComboBox1->ItemIndex(), 2);
        // The customer is preset to 7001, the client of the returned order, and both ways of
        // changing it are disabled, so that no other customer's titles can be written off here.
        EXPECT_EQ(j.Edit2->Value(), 7001);
        EXPECT_FALSE(j.Edit2->Enabled());
        EXPECT_FALSE(j.b_cliente->Enabled());
        j.SetModalResult(ui::mrOk);
    });
    w().B_BaixaTitulo->Click();
    // The window must have been freed and its global pointer cleared, not merely hidden.
    EXPECT_FALSE(F_Recebimento_Titulo);
    EXPECT_TRUE(w().SpeedButton10->Enabled());
    w().SpeedButton10->Click();
    EXPECT_TRUE(d().devolucao_concluida);
}

TEST_F(Assistente, CancellingAfterTheUpdateKeepsTheReturnEmptiesTheItemsAndSaysSo)
{
    Mostra(Devolucao);
    Motivo(3);
    w().SpeedButton14->Click();
    // Before the update a "No" keeps the wizard going.
    dialogs.Answer(ui::mrNo, kCancela);
    w().Cancelar[0]->Click();
    EXPECT_TRUE(aberto());
    Atualiza();
    dialogs.Answer(ui::mrYes, kCancela);
    w().Cancelar[0]->Click();
    EXPECT_FALSE(aberto());
    EXPECT_FALSE(d().devolucao_concluida);
    // Cancelling empties the list of returned items, so they cannot enter the next return; what
    // the update wrote to the order and its items stays, as the checks below show.
    EXPECT_TRUE(d().Q_WorkItemPedido->IsEmpty());
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("A devolução %1 permanece registrada.").arg(qlonglong(d().id_devolucao_pedido)));
    EXPECT_EQ(Devolucoes(), QStringLiteral("D"));
    EXPECT_EQ(Devolvidos(), QStringLiteral("7102:2:10,5 7108:1:0"));
}

TEST_F(Assistente, ADemoReInvoicingReturnGoesFromTheReasonToTheEndMovingEveryBox)
{
    // Screenshots are saved beside the test program, whatever directory it was started from.
    const auto foto = [](const char* nome) {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(nome));
    };
    // Boxes hang from order items, so the count for an order goes through the item table.
    const auto caixasEm = [this](int pedido) {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO_LOTE L JOIN TARVO_VEN.ITEM_PEDIDO I ON "
                                       "I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO WHERE I.SEQUENCIAL_PEDIDO = :P"),
                        {{QStringLiteral("P"), pedido}})
            .toInt();
    };
    // The later checks of 0 and 6 mean something only if the returned order starts with its six
    // boxes, hence the assertion.
    ASSERT_EQ(caixasEm(7801), 6);
    Mostra(Refaturamento, true);
    Motivo(1);
    EXPECT_TRUE(ui::SaveScreenshot(w(), foto("DevolucaoMercadoriaAssistenteMotivo.png")));
    w().SpeedButton14->Click();
    Atualiza();
    EXPECT_EQ(Devolucoes(), QStringLiteral("R"));
    w().SpeedButton2->Click();
    ASSERT_EQ(w().PaginaAtual(), 4);
    w().b_Pedido->Click();
    EXPECT_EQ(w().Q_Pedido->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsInteger(), 7801);
    w().SpeedButton15->Click();
    ASSERT_EQ(w().PaginaAtual(), 8);
    EXPECT_FALSE(w().b_ExpManual->isVisible());
    EXPECT_TRUE(ui::SaveScreenshot(w(), foto("DevolucaoMercadoriaAssistenteCaixas.png")));
    // An integral re-invoicing moves every box without showing the box window.
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja exportar todas as caixas do pedido origem (7801) para o pedido "
                                             "destino (7802) gerado?"));
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja transferir todas caixas e atualizar as quantidades dos itens de "
                                             "pedido origem/destino ?"));
    w().SpeedButton22->Click();
    // Nothing pending means that both questions were asked, the export and then the transfer with
    // its update of quantities.
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(caixasEm(7801), 0);
    EXPECT_EQ(caixasEm(7802), 6);
    w().SpeedButton23->Click();
    ASSERT_EQ(w().PaginaAtual(), 11);
    w().SpeedButton42->Click();
    ASSERT_EQ(w().PaginaAtual(), 1);
    modal.On<TF_Instrucao_Titulo>([](TF_Instrucao_Titulo& j) {
        // The instruction belongs to the returned order's integral return, so code 6 is expected
        // after a re-invoicing too.
        EXPECT_EQ(j.Edit_Instrucao->Text(), QStringLiteral("6"));
        j.SetModalResult(ui::mrOk);
    });
    w().B_Instrucao->Click();
    EXPECT_TRUE(w().SpeedButton3->Enabled());
    w().SpeedButton3->Click();
    EXPECT_TRUE(d().devolucao_concluida);
    EXPECT_FALSE(aberto());
}

TEST_F(Assistente, AReturnTheOrderCannotCoverIsRefusedNamingTheProductAndRecordsNothing)
{
    // An earlier return took 60 of the 100 kg of contrafilé sold; none of the 50 kg of picanha.
    ASSERT_EQ(Devolve({{7102, 60, 0}}), QStringLiteral("Processamento Concluído!"));
    w().Cancela();
    // The state after the first, accepted return is the baseline. Each refusal below must leave
    // the item quantities and both table counts exactly as they are here.
    const QString devolvidos = Devolvidos();
    const int devolucoes = Conta("TARVO_VEN.DEVOLUCAO_PEDIDO");
    const int itens = Conta("TARVO_VEN.ITEM_DEVOLUCAO_PEDIDO");
    struct Caso
    {
        const char* nome;
        QList<Devolvido> itens; // a sound item beside the refused one: it is not kept either
        QString texto;
    };
    // The balance is what was sold less what was returned: for 7102, 100 - 60 = 40, so 41 is
    // refused, and for 7108, 50 - 0 = 50, so 50.001 is refused as well as 80. The messages show
    // quantities with three decimals and discounts with two. Some cases put the sound item first,
    // so that it comes before the refusal and must still not be kept.
    const QList<Caso> casos{
        {"above the order", {{7102, 1, 0}, {7108, 80, 0}},
         QStringLiteral("A quantidade devolvida do produto 7108 - PICANHA BOVINA RESFRIADA (80,000) é maior que o saldo "
                        "do pedido 7801: vendido 50,000, já devolvido 0,000, saldo 50,000.")},
        {"a gram above the order", {{7108, 50.001, 0}},
         QStringLiteral("A quantidade devolvida do produto 7108 - PICANHA BOVINA RESFRIADA (50,001) é maior que o saldo "
                        "do pedido 7801: vendido 50,000, já devolvido 0,000, saldo 50,000.")},
        {"above what an earlier return left", {{7102, 41, 0}, {7108, 1, 0}},
         QStringLiteral("A quantidade devolvida do produto 7102 - CONTRAFILÉ BOVINO RESFRIADO (41,000) é maior que o saldo do "
                        "pedido 7801: vendido 100,000, já devolvido 60,000, saldo 40,000.")},
        {"nothing returned", {{7108, 1, 0}, {7102, 0, 0}},
         QStringLiteral("A quantidade devolvida do produto 7102 - CONTRAFILÉ BOVINO RESFRIADO deve ser maior que zero.")},
        {"a negative quantity", {{7102, -5, 0}},
         QStringLiteral("A quantidade devolvida do produto 7102 - CONTRAFILÉ BOVINO RESFRIADO deve ser maior que zero.")},
        {"a discount above 100 %", {{7102, 10, 150}},
         QStringLiteral("O desconto do produto 7102 - CONTRAFILÉ BOVINO RESFRIADO aceita valores de 0,00 a 100,00 (informado "
                        "150,00).")},
        {"a negative discount", {{7108, 1, -0.01}},
         QStringLiteral("O desconto do produto 7108 - PICANHA BOVINA RESFRIADA aceita valores de 0,00 a 100,00 "
                        "(informado -0,01).")},
        {"a product the order never had", {{7102, 1, 0}, {7951, 1, 0}},
         QStringLiteral("O produto 7951 - PICANHA BOVINA RESFRIADA não é item do pedido 7801 e não pode ser "
                        "devolvido.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Compared as standard strings so that a failure prints readable text with its accents.
        EXPECT_EQ(Devolve(c.itens).toStdString(), c.texto.toStdString());
        EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
        EXPECT_FALSE(w().atualiza_item);
        EXPECT_FALSE(w().SpeedButton2->Enabled());
        // The first return had left its key here; each new showing clears it, and a refused update
        // must not set it.
        EXPECT_EQ(d().id_devolucao_pedido, 0);
        EXPECT_EQ(Conta("TARVO_VEN.DEVOLUCAO_PEDIDO"), devolucoes);
        EXPECT_EQ(Conta("TARVO_VEN.ITEM_DEVOLUCAO_PEDIDO"), itens);
        EXPECT_EQ(Devolvidos(), devolvidos);
        // The address tells the first case, as the loop variable refers to the list's own element.
        // One picture is enough.
        if (&c == &casos.first()) {
            // The wizard as the user sees it, the refusal over it.
            QPixmap janela = w().grab();
            QMessageBox caixa(QMessageBox::Critical, ui::MessageCaption(ui::mtError), c.texto, QMessageBox::Ok);
            // Laid out as shown, so that the long text wraps as it does on the screen.
            caixa.show();
            // Pending layout events are handled before the box is resized and grabbed; without
            // that the picture could catch it before its text has been laid out.
            QCoreApplication::processEvents();
            caixa.adjustSize();
            const QPixmap mensagem = caixa.grab();
            caixa.hide();
            // The canvas is as large as the wizard, or as the message plus 20 pixels on each side
            // when that is larger, so that neither is cut off.
            QPixmap tela(std::max(janela.width(), mensagem.width() + 40), std::max(janela.height(), mensagem.height() + 40));
            tela.fill(Qt::lightGray);
            QPainter p(&tela);
            p.drawPixmap(0, 0, janela);
            const QPoint onde((tela.width() - mensagem.width()) / 2, (tela.height() - mensagem.height()) / 2);
            p.drawPixmap(onde, mensagem);
            p.setPen(Qt::darkGray);
            // With a one-pixel pen drawRect reaches one pixel beyond the rectangle's width and
            // height, so moving just the top left corner out by one puts the frame around the
            // message without covering its edge.
            p.drawRect(QRect(onde, mensagem.size()).adjusted(-1, -1, 0, 0));
            // The painter must let go of the pixmap before it is saved.
            p.end();
            EXPECT_TRUE(tela.save(QDir(QCoreApplication::applicationDirPath())
                                      .filePath(QStringLiteral("DevolucaoMercadoriaAssistenteAcimaDoPedido.png"))));
        }
        w().Cancela();
    }
}

TEST_F(Assistente, ReturnsAddUpOnTheOrderItemUntilNothingIsLeftToReturn)
{
    // 7801 is here the key of an order item, the one for product 7102, and not the order of the
    // same number.
    const auto devolvido = [this] {
        return db.value(QStringLiteral("SELECT QUANTIDADE_DEVOLVIDA FROM TARVO_VEN.ITEM_PEDIDO WHERE "
                                       "SEQUENCIAL_ITEM_PEDIDO = 7801"))
            .toDouble();
    };
    ASSERT_EQ(Devolve({{7102, 60, 0}}), QStringLiteral("Processamento Concluído!"));
    EXPECT_EQ(devolvido(), 60);
    w().Cancela();
    // Exactly the balance, 100 - 60 = 40, is still accepted; the limit refuses only what goes
    // above it.
    ASSERT_EQ(Devolve({{7102, 40, 2.5}}), QStringLiteral("Processamento Concluído!"));
    // The item holds what both returns took, each return what it took itself.
    EXPECT_EQ(devolvido(), 100);
    EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(TO_CHAR(QUANTIDADE_DEVOLVIDA), ' ') WITHIN GROUP (ORDER BY "
                                      "ID_DEVOLUCAO_PEDIDO) FROM TARVO_VEN.ITEM_DEVOLUCAO_PEDIDO"))
                  .toString(),
              QStringLiteral("60 40"));
    w().Cancela();
    // With 60 + 40 = 100 returned out of 100 sold the balance is zero, so even 1 is refused, and
    // the item stays at 100 with two returns recorded.
    EXPECT_EQ(Devolve({{7102, 1, 0}}).toStdString(),
              QStringLiteral("A quantidade devolvida do produto 7102 - CONTRAFILÉ BOVINO RESFRIADO (1,000) é maior que o saldo do "
                             "pedido 7801: vendido 100,000, já devolvido 100,000, saldo 0,000.")
                  .toStdString());
    EXPECT_EQ(devolvido(), 100);
    EXPECT_EQ(Conta("TARVO_VEN.DEVOLUCAO_PEDIDO"), 2);
}

TEST_F(Assistente, AReturnPaysOutOnceAndNotBeforeItIsRecorded)
{
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    d().DBLookupComboBox1->SetKeyValue(1);
    const int titulos = Conta("TARVO_FIN.TITULO_PAGAR");
    Mostra(Classificacao);
    Motivo(3);
    w().SpeedButton14->Click();
    // No title window before the return has its key.
    dialogs.Clear();
    // The handler is called directly from page 0, which the button's own page and state would not
    // allow, to show that the step itself checks for a recorded return.
    w().SpeedButton37Click();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("A devolução ainda não foi registrada: clique em Atualiza Pedido "
                                                 "Devolvido antes de lançar o título a pagar."));
    EXPECT_EQ(w().gerou_titulo, 0);

    Atualiza();
    w().SpeedButton2->Click();
    ASSERT_EQ(w().PaginaAtual(), 9);
    modal.On<TF_Titulo_Pagar_Detalhe>([](TF_Titulo_Pagar_Detalhe& j) { GravaTitulo(j, "DEV-142"); });
    w().SpeedButton37->Click();
    // The dialog texts are added to the message because a refused save explains itself there.
    ASSERT_NE(w().gerou_titulo, 0) << dialogs.Texts().join(u'\n').toStdString();
    // Paid out: neither a second title nor an abatement is offered.
    EXPECT_FALSE(w().SpeedButton37->Enabled());
    EXPECT_FALSE(w().SpeedButton33->Enabled());
    // The title completes page 9, so the way forward opens while both of its other choices close.
    EXPECT_TRUE(w().SpeedButton34->Enabled());
    // A second title, by whatever way the step is reached, is refused before its window opens.
    dialogs.Clear();
    // The button is disabled by now, so the handler is called directly; the refusal names the
    // title already saved.
    w().SpeedButton37Click();
    const QString id = NumeroChave(d().id_devolucao_pedido);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("A devolução %1 já gerou o título a pagar DEV-142. Uma devolução gera "
                                                 "um só título a pagar.")
                                      .arg(id));
    // One title more than at the start and a single link row: the second attempt added neither.
    EXPECT_EQ(Conta("TARVO_FIN.TITULO_PAGAR"), titulos + 1);
    EXPECT_EQ(Conta("TARVO_VEN.DEVOLUCAO_PEDIDO_PAGAR"), 1);
    // The database keeps one payout per return whoever writes it.
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO TARVO_VEN.DEVOLUCAO_PEDIDO_PAGAR VALUES (9999, :D, 1)"),
                         {{QStringLiteral("D"), d().id_devolucao_pedido}}),
                 platform::DatabaseError);
    EXPECT_EQ(Conta("TARVO_VEN.DEVOLUCAO_PEDIDO_PAGAR"), 1);
}

TEST_F(Assistente, ACancelAfterATitleOrABoxMoveNamesWhatStaysInTheDatabase)
{
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    d().DBLookupComboBox1->SetKeyValue(1);
    // Leaves the wizard on page 0 with the return recorded; SpeedButton2 then goes to page 9, the
    // page that offers the payable title.
    Devolve({{7102, 2, 0}}, Classificacao);
    w().SpeedButton2->Click();
    modal.On<TF_Titulo_Pagar_Detalhe>([](TF_Titulo_Pagar_Detalhe& j) { GravaTitulo(j, "DEV-143"); });
    w().SpeedButton37->Click();
    ASSERT_NE(w().gerou_titulo, 0);
    dialogs.Answer(ui::mrYes, kCancela);
    w().Cancelar[9]->Click();
    EXPECT_FALSE(aberto());
    // One line for each thing that stays, joined by a carriage return: first the return, then the
    // title by its number.
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("A devolução %1 permanece registrada.\rO título a pagar DEV-143 "
                                                 "permanece lançado.")
                                      .arg(NumeroChave(d().id_devolucao_pedido)));

    // An integral re-invoicing whose boxes went to the new order.
    d().DBLookupComboBox1->SetKeyValue(2);
    // This is a second return of 2 of the same product, well within the 100 sold, so the update
    // accepts it and the cancel can be tried after the boxes have moved.
    Devolve({{7102, 2, 0}}, Refaturamento, true);
    w().SpeedButton2->Click();
    w().b_Pedido->Click();
    w().SpeedButton15->Click();
    ASSERT_EQ(w().PaginaAtual(), 8);
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja exportar todas as caixas do pedido origem (7801) para o pedido "
                                             "destino (7802) gerado?"));
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja transferir todas caixas e atualizar as quantidades dos itens de "
                                             "pedido origem/destino ?"));
    w().SpeedButton22->Click();
    dialogs.Answer(ui::mrYes, kCancela);
    w().Cancelar[8]->Click();
    EXPECT_FALSE(aberto());
    // The message names the new order as well as the number of boxes and the order they came from.
    // Nothing is said of a title, because this return saved none.
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("A devolução %1 permanece registrada.\rO pedido de refaturamento 7802 "
                                                 "permanece gravado, com 6 caixa(s) transferida(s) do pedido 7801.")
                                      .arg(NumeroChave(d().id_devolucao_pedido)));
}

TEST_F(Assistente, TheReturnedItemsOfOneWorkstationNeverReachAnothersReturnOrCancel)
{
    // A second session on the same database plays the other workstation.
    const std::shared_ptr<db::Session> outra = db.session().OpenSibling();
    // The other workstation's list, with the columns its re-invoicing order reads.
    outra->Execute(QStringLiteral("INSERT INTO TARVO_VEN.TEMP_ITEM_PEDIDO (SEQUENCIAL_PRODUTO, QUANTIDADE, DESCONTO, "
                                  "QUANTIDADE_CAIXAS, TIPO_UNIDADE_MEDIDA) VALUES (7108, 30, 0, 2, 'P')"));
    // Read through the other session, because this is the only one that sees its own list.
    const auto deles = [&] {
        return outra->Execute(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_PRODUTO || ':' || TO_CHAR(QUANTIDADE), ' ') "
                                             "WITHIN GROUP (ORDER BY SEQUENCIAL_PRODUTO) FROM TARVO_VEN.TEMP_ITEM_PEDIDO"))
            .at(0, 0)
            .toString();
    };
    EXPECT_EQ(deles(), QStringLiteral("7108:30"));
    d().Q_WorkItemPedido->Close();
    d().Q_WorkItemPedido->Open();
    // The two items of SetUp and not three: the row of the other session does not show up here
    // after the query is reopened.
    EXPECT_EQ(d().Q_WorkItemPedido->RecordCount(), 2);
    // Devolve clears the list with a DELETE that has no condition, so the other session's row
    // outlives it only because the rows are kept apart by session.
    ASSERT_EQ(Devolve({{7108, 1, 0}}), QStringLiteral("Processamento Concluído!"));
    // Item 7102 stays untouched and 7108 receives 1, not the 30 waiting on the other workstation.
    EXPECT_EQ(Devolvidos(), QStringLiteral("7102:-:- 7108:1:0"));
    // This workstation's cancel empties its own list only.
    w().Cancela();
    EXPECT_TRUE(d().Q_WorkItemPedido->IsEmpty());
    EXPECT_EQ(deles(), QStringLiteral("7108:30"));
}

} // namespace
