// The goods-return detail window on the demo database: a demo title and its order shown from the
// approval window and from a history.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "MensagemErro.h"
#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "outgoing_invoices/returns/TF_AprovacaoTituloPagarDetalhe.h"
#include "outgoing_invoices/returns/TF_DevolucaoDigitacaoPedido.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoria.h"
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// The detail window takes its company and title from the global approval window unless it is told
// to show a history, so the fixture creates that window for every test. The members outlive
// TearDown, which means the window is freed while the database is still open.
class DetalheDevolucao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        ui::CreateForm(F_AprovacaoTituloPagar);
        F_AprovacaoTituloPagar->CODIGO_EMPRESA = 2;
        F_AprovacaoTituloPagar->SEQUENCIAL_TITULO_RECEBER = 7641;
        // The order is looked up through its link to the title, so the tests compare the window
        // with the data and not with a fixed number.
        pedido = db.value(QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER "
                                         "WHERE SEQUENCIAL_TITULO_RECEBER = 7641"));
    }
    void TearDown() override
    {
        // The global pointer can be empty when SetUp stopped early, and then there is nothing to
        // free.
        if (F_AprovacaoTituloPagar)
            F_AprovacaoTituloPagar->Free();
    }
    TestDb db;
    ScriptedDialogs dialogs;
    QVariant pedido;
};

// One order is seen in three stages: without item and commission rows, after rows are inserted
// behind the open window's back, and again from a history. The first stage matters because totals
// over empty queries must still give formatted zeros.
TEST_F(DetalheDevolucao, ShowsTheTitlesOrderWithEmptyTabsAndZeroTotalsThenItsDiscountsAndCommissionAccount)
{
    auto* d = ui::CreateForm<TF_AprovacaoTituloPagarDetalhe>();
    d->show();
    // Approval mode: the approval window's title; the order has no discount and no agent rows.
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Detalhes da Devolução"));
    EXPECT_EQ(d->Q_Detalhes->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value(), pedido);
    EXPECT_EQ(d->DBText_Nota->text(), QStringLiteral("9"));
    EXPECT_EQ(d->PageControl1->ActivePage(), d->TabSheet_Instrucoes);
    EXPECT_TRUE(d->B_Pedido->isEnabled());
    EXPECT_TRUE(d->Q_Comissao->IsEmpty());
    EXPECT_TRUE(d->Q_ContaCorrente->IsEmpty());
    EXPECT_EQ(d->Label_TotalValorBase->Caption(), QStringLiteral("Total Valor Base: 0,00"));
    EXPECT_EQ(d->Label_Comissao->Caption(), QStringLiteral("Comissão: 0,00"));
    EXPECT_EQ(d->Label_ExtornoComissao->Caption(), QStringLiteral("Extorno Comissão: 0,00"));

    // A returned item with its discount and reason; the commission credited and reversed.
    ExecutaComParametros(QStringLiteral("INSERT INTO TARVO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                                        "SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, DESCONTO, "
                                        "QUANTIDADE_DEVOLVIDA, TIPO_DEVOLUCAO) VALUES (79513, :P, 7102, 20, 30, 'P', 45.5, 3, 'D')"),
                         {{QStringLiteral("P"), pedido}});
    // The credit of 36 and the debit of 1.37 go in as separate rows, told apart by 'C' and 'D', so
    // each total can be traced to one row.
    ExecutaComParametros(QStringLiteral("INSERT INTO TARVO_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, "
                                        "SEQUENCIAL_PEDIDO, VALOR_BASE, VALOR, TIPO_LANCAMENTO, DESCRICAO_ESPECIE_COMISSAO) "
                                        "SELECT 79511, :P, 1200, 36, 'C', 'Comissão de venda' FROM DUAL UNION ALL "
                                        "SELECT 79512, :P, 45.5, 1.37, 'D', 'Estorno por devolução' FROM DUAL"),
                         {{QStringLiteral("P"), pedido}});
    // The open queries don't notice the inserted rows. Calling this with the title reads them
    // again and recalculates the labels.
    d->AbreConsultas(7641);
    EXPECT_EQ(d->Q_Comissao->RecordCount(), 1);
    EXPECT_EQ(d->Q_Comissao->FieldByName(QStringLiteral("DESCONTO"))->DisplayText(), QStringLiteral("45,50"));
    // The table holds the code 'D'; the query turns it into the word the user sees.
    EXPECT_EQ(d->Q_Comissao->FieldByName(QStringLiteral("TIPO_DEVOLUCAO"))->AsString(), QStringLiteral("Devolução"));
    // Without a species the reversal counts as a commission discount: both rows, 37.37.
    EXPECT_EQ(d->Q_Comissao->FieldByName(QStringLiteral("DESC_COMISSAO"))->DisplayText(), QStringLiteral("37,37"));
    // Just the credited row counts towards the base: 1,200 without the 45.50 of the reversal. The
    // reversal has its own label.
    EXPECT_EQ(d->Label_TotalValorBase->Caption(), QStringLiteral("Total Valor Base: 1.200,00"));
    EXPECT_EQ(d->Label_Comissao->Caption(), QStringLiteral("Comissão: 36,00"));
    EXPECT_EQ(d->Label_ExtornoComissao->Caption(), QStringLiteral("Extorno Comissão: 1,37"));
    d->PageControl1->SetActivePage(d->TabSheet_ContaCorrente);
    EXPECT_TRUE(ui::SaveScreenshot(*d, QDir(QCoreApplication::applicationDirPath())
                                           .filePath(QStringLiteral("DevolucaoDetalhe.png"))));
    d->Free();

    // History mode: the history's title and the order shown; the order cannot be opened again.
    auto* h = ui::CreateForm<TF_AprovacaoTituloPagarDetalhe>();
    // The mode, title and order must be set before show(), which is when the window loads its
    // data. Set later, they would leave it on the approval window's title.
    h->titulo_historico = true;
    h->tituloHistorico = 7641;
    h->pedidoHistorico = pedido;
    h->show();
    // In a history the detail is reached from the order itself, so its button is locked, unlike in
    // approval mode.
    EXPECT_FALSE(h->B_Pedido->isEnabled());
    EXPECT_EQ(h->Q_Comissao->RecordCount(), 1);
    h->Free();
}

// The order button creates the order window and what it depends on, shows it locked and removes it
// afterwards. The test inspects it while it is modal and then checks that the global pointers are
// empty.
TEST_F(DetalheDevolucao, PedidoShowsTheOrderReadOnlyInTheOrderWindow)
{
    ui::CreateForm(F_DevolucaoMercadoria);
    F_DevolucaoMercadoria->DBLookupComboBox1->SetKeyValue(2);
    auto* d = ui::CreateForm<TF_AprovacaoTituloPagarDetalhe>();
    d->show();
    ModalDriver modal;
    // The handler has to be registered before the click, because Click() doesn't return until the
    // modal window closes.
    modal.On<TF_DevolucaoDigitacaoPedido>([this](TF_DevolucaoDigitacaoPedido& j) {
        EXPECT_EQ(j.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value(), pedido);
        EXPECT_TRUE(j.DBEdit_Cliente->isReadOnly());
        EXPECT_FALSE(j.B_Cliente->isEnabled());
        EXPECT_FALSE(j.b_adiciona->isEnabled());
        EXPECT_TRUE(j.B_Sair->isEnabled());
        // The handler must close the window itself, otherwise the modal loop would keep the test
        // waiting.
        j.B_Sair->Click();
    });
    d->B_Pedido->Click();
    // Nothing pending proves that the window really opened. Without this check the expectations in
    // the handler could be skipped unnoticed.
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_FALSE(F_DevolucaoDigitacaoPedido);
    EXPECT_FALSE(F_DevolucaoMercadoriaAssistente);
    d->Free();
    F_DevolucaoMercadoria->Free();
}

// The approval window's timer has to run again however the title window ends. The test takes the
// normal way first and then breaks the title list, and both times looks at the timer and at the
// global list window.
TEST_F(DetalheDevolucao, TituloReceberShowsTheTitleReadOnlyAndRestartsTheApprovalTimerAlsoAfterAFailure)
{
    // The list reads titles with their species and cost head; the demo's invoice titles carry none.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET SEQUENCIAL_ESPECIE_TITULO = 3003, CODIGO_EMPENHO = 301 "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = 7641"));
    auto* d = ui::CreateForm<TF_AprovacaoTituloPagarDetalhe>();
    d->show();
    ModalDriver modal;
    // The same checks run twice, on opening and after the change of tab, as the tab's own logic
    // could unlock controls again.
    const auto somenteLeitura = [](TF_Titulo_Receber_Novo_Detalhe& j) {
        EXPECT_EQ(j.MainTable->FieldByName(QStringLiteral("CHAVE"))->AsInteger(), 7641);
        EXPECT_EQ(j.MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger(), 2);
        EXPECT_TRUE(j.DBEditNumero->isReadOnly());
        EXPECT_TRUE(j.DBEditValor->isReadOnly());
        EXPECT_FALSE(j.b_Cliente->isEnabled());
        EXPECT_FALSE(j.B_Grava->isEnabled());
        EXPECT_FALSE(j.B_Novo->isEnabled());
        EXPECT_FALSE(j.Novo1->Visible());
        EXPECT_FALSE(j.Grava1->Visible());
        EXPECT_TRUE(j.b_parcela->isHidden());
        EXPECT_TRUE(j.DezoveDBRadioGroup1->ReadOnly());
        EXPECT_TRUE(j.B_Sair->isEnabled());
    };
    modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& j) {
        somenteLeitura(j);
        EXPECT_TRUE(ui::SaveScreenshot(j, QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("DevolucaoDetalheTituloReceber.png"))));
        // A change of tab opens the slip buttons for the title's species: they stay locked.
        j.PageControl1->setCurrentWidget(j.TabBoleto);
        EXPECT_FALSE(j.btnVisualizaBoleto->isEnabled());
        somenteLeitura(j);
        j.B_Sair->Click();
    });
    // The timer is switched off first, so finding it on afterwards can be credited to the click.
    F_AprovacaoTituloPagar->Timer1->SetEnabled(false);
    d->B_TituloReceber->Click();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_TRUE(F_AprovacaoTituloPagar->Timer1->Enabled());
    EXPECT_FALSE(F_Titulo_Receber_Novo);
    // The title list that cannot be read: the error reaches the user, the timer runs again.
    db.exec(QStringLiteral("DROP TABLE TARVO_FIN.TITULO_RECEB_INCONSISTENCIA"));
    F_AprovacaoTituloPagar->Timer1->SetEnabled(false);
    // This goes through the menu item rather than the button. MensagemErro returns the error's
    // text, and the compared text stands for no error, so any other result means the failure was
    // reported and not swallowed.
    EXPECT_NE(MensagemErro([d] { d->TituloReceber1->Click(); }), QStringLiteral("<nenhum erro>"));
    EXPECT_TRUE(F_AprovacaoTituloPagar->Timer1->Enabled());
    // The list window must be gone after the failure too, or a half-opened one would remain in the
    // global pointer.
    EXPECT_FALSE(F_Titulo_Receber_Novo);
    d->Free();
}

// Title and order come from different places: the title from the current row of the history, the
// order from the window. The chosen 7642 and 7801 make a mix-up visible.
TEST_F(DetalheDevolucao, DevolucaoOfAnOrderFromAHistoryShowsTheHistorysTitleAndTheWindowsOrder)
{
    ui::CreateForm(F_DevolucaoMercadoria);
    F_DevolucaoMercadoria->DBLookupComboBox1->SetKeyValue(2);
    ui::CreateForm(F_DevolucaoMercadoriaAssistente);
    db::Query& p = *F_DevolucaoMercadoriaAssistente->Q_Pedido;
    p.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->AsFloat = 7801;
    p.Open();
    // The history's current row is the title; the order is the window's, not the title's.
    db::Query historico;
    historico.SQL = QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.TITULO_RECEBER "
                                   "WHERE SEQUENCIAL_TITULO_RECEBER IN (7642, 7641) ORDER BY 1");
    // The rows come in ascending order, so the history starts on 7641.
    historico.Open();
    ui::CreateForm(F_DevolucaoDigitacaoPedido, F_DevolucaoMercadoriaAssistente.data());
    F_DevolucaoDigitacaoPedido->Historico_Pedido = true;
    // The function receives the history query itself. The row is read when the button is pressed,
    // not here, and the handler below depends on that.
    F_DevolucaoDigitacaoPedido->mostraDevolucao = DevolucaoDoHistorico(historico);
    dialogs.AnswerWhenAsked(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    ModalDriver modal;
    modal.On<TF_DevolucaoDigitacaoPedido>([&historico](TF_DevolucaoDigitacaoPedido& j) {
        // The history moves on to 7642 after the callback was created. Had the callback stored the
        // title early, the detail window would show 7641.
        historico.Next();
        j.B_Devolucao->Click();
        // Cancelling ends the order window's modal loop, so that AlteraRegistro returns.
        j.SetModalResult(ui::mrCancel);
    });
    modal.On<TF_AprovacaoTituloPagarDetalhe>([](TF_AprovacaoTituloPagarDetalhe& d) {
        EXPECT_TRUE(d.titulo_historico);
        EXPECT_EQ(d.Q_Detalhes->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsInteger(), 7642);
        EXPECT_EQ(d.Q_Instrucao->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat, 7642.0);
        // Both commission queries have to use the order on screen, even though the title shown may
        // belong to another one.
        for (db::Query* q : {d.Q_Comissao, d.Q_ContaCorrente})
            EXPECT_EQ(q->ParamByName(QStringLiteral("sequencial_pedido"))->AsFloat, 7801.0);
        EXPECT_FALSE(d.B_Pedido->isEnabled());
        d.B_Sair->Click();
    });
    F_DevolucaoDigitacaoPedido->AlteraRegistro(p);
    EXPECT_EQ(modal.Pending(), 0);
    // The lines below use the pointer, so the test stops here if the window is gone.
    ASSERT_TRUE(F_DevolucaoDigitacaoPedido);
    EXPECT_TRUE(F_DevolucaoDigitacaoPedido->findChildren<TF_AprovacaoTituloPagarDetalhe*>().isEmpty());
    // The order window was created with the wizard as its owner and is freed first, then the
    // wizard and the main window.
    F_DevolucaoDigitacaoPedido->Free();
    F_DevolucaoMercadoriaAssistente->Free();
    F_DevolucaoMercadoria->Free();
}

} // namespace
