// Real settlements of a purchase order on the demo day: the list window with its shortcut-panel
// entry, the item window adding lots, payment lines, advances and occurrences, the amounts of a
// lot, the lines and advances a save writes, and the guarded release.
#include "FaturamentoDetalheFixture.h"
#include "support/ModalDriver.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "settlement/AcertoReal.h"
#include "settlement/TF_DetalheAcertoFormaPagamento.h"
#include "settlement/TF_FaturamentoDetalheDesconto.h"
#include "settlement/TF_FaturamentoDetalheSituacao.h"
#include "settlement/TF_ItemFaturamentoDetalheSituacao.h"

#include <QKeySequence>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using AcaoItem = std::function<void(TF_ItemFaturamentoDetalheSituacao&)>;

// Order 406 (producer 1002, property 2002, one lot, no producer invoice) is settled for real.
class AcertoReal : public FaturamentoDetalheDemo
{
protected:
    // The base fixture runs first because the statements here need its connection and demo data.
    // Lot 406 then gets situation 'R' and the whole-lot flag, the state that the tests on order
    // 406 start from.
    void SetUp() override
    {
        FaturamentoDetalheDemo::SetUp();
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET SITUACAO_LOTE = 'R', INTEGRAL = 1 "
                               "WHERE ID_LOTE_ABATE = 406"));
        qputenv("TARVO_ROLE_PASSWORD", database::RolePassword().toUtf8());
    }

    // The window goes before the base fixture is torn down, because it still points to the order
    // list and its queries use the fixture's data. The pointer is tested because some tests call
    // the settlement functions without opening a window.
    void TearDown() override
    {
        if (F_FaturamentoDetalheSituacao)
            F_FaturamentoDetalheSituacao->Free();
        FaturamentoDetalheDemo::TearDown();
    }

    // Opens the list window on one order and returns the global instance. A second call frees the
    // earlier window, so a reference kept from before is dangling; the loops that open a window
    // per case take a new reference each time.
    TF_FaturamentoDetalheSituacao& Abre(int ordem = 406)
    {
        if (F_FaturamentoDetalheSituacao)
            F_FaturamentoDetalheSituacao->Free();
        // This replaces the list that the previous window pointed to, which is why that window was
        // freed first. The fixture keeps ownership and the window gets a bare pointer, so the list
        // must outlive the window.
        lista = ListaDaOrdem(ordem);
        ui::CreateForm(F_FaturamentoDetalheSituacao);
        // Order and company are handed over before Show, so the window already has them when it
        // appears.
        F_FaturamentoDetalheSituacao->OrdemAtual = lista.get();
        F_FaturamentoDetalheSituacao->EmpresaSelecionada = 1;
        F_FaturamentoDetalheSituacao->Show();
        return *F_FaturamentoDetalheSituacao;
    }

    // The list window's button (include or alter) with acao run inside the item window.
    void Edita(ui::SpeedButton* botao, const AcaoItem& acao)
    {
        // Proves that the item window really opened. Without it, a click that ended in a refusal
        // message would skip acao and its expectations, and the test would pass with nothing
        // checked.
        bool rodou = false;
        // The handler is registered before the click because the item window is modal: the click
        // returns after the window has closed, so whatever must happen inside has to be waiting
        // already.
        modal.On<TF_ItemFaturamentoDetalheSituacao>([&](TF_ItemFaturamentoDetalheSituacao& item) {
            rodou = true;
            // An ASSERT that fails inside acao returns from acao alone. Control comes back here
            // and the window is still closed below, so the test does not hang in the modal loop.
            acao(item);
            if (item.isVisible())
                item.B_Sair->Click();
        });
        botao->Click();
        // On failure the collected message texts are printed, since a refusal shown by the list
        // window is the likeliest reason for the item window not opening.
        EXPECT_TRUE(rodou) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    }

    // Reads one amount of a settlement from the database, not from a window, so it shows what has
    // been saved. The column name is spliced into the text because SQL cannot bind identifiers,
    // while the key is bound. A NULL amount reads as 0, so an expected 0 does not tell the two
    // apart.
    double Acerto(const char* coluna, const QVariant& id) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A").arg(QLatin1String(coluna)),
                        {{QStringLiteral("A"), id}})
            .toDouble();
    }

    // The value of a lot's price lines per arroba, truncated to the cent.
    double ValorLote(int lote) const
    {
        // An arroba is 15 kg, so weight / 15 * unit price is the amount of a line. The lines are
        // summed first and the sum is cut once; cutting line by line could lose a cent per line.
        return db.value(QStringLiteral("SELECT TRUNC(SUM(VALOR_UNITARIO * PESO_LIQUIDO / 15), 2) FROM "
                                       "TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L"),
                        {{QStringLiteral("L"), lote}})
            .toDouble();
    }

    // A real settlement of order 406 stored by hand with the given lots.
    int Grava(std::initializer_list<int> lotes, double liquido = 1000)
    {
        // The same key is written out in the SQL below and in the tests that query 9406, so they
        // have to change together.
        const int id = 9406;
        // One value fills both gross and net, with a Funrural rate of 0 and the settlement open.
        // It is not derived from the lots: a test that compares amounts passes a fitting value or
        // updates the row afterwards.
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA, "
                               "USUARIO, ID_PROPRIEDADE_RURAL, SITUACAO_ACERTO, ENCERRADO, VALOR_BRUTO, VALOR_LIQUIDO, "
                               "ALIQUOTA_FUNRURAL) VALUES (9406, 406, 1, TRUNC(SYSDATE), 'TARVO_APP', 2002, 'R', 0, :L, "
                               ":L, 0)"),
                {{QStringLiteral("L"), liquido}});
        // Numbers the lot rows from 94061: for {406, 9407} the keys are 94061 and 94062.
        int n = 0;
        for (int lote : lotes)
            db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                                   "VALUES (:K, 9406, :L)"),
                    {{QStringLiteral("K"), 94060 + ++n}, {QStringLiteral("L"), lote}});
        return id;
    }

    // Holds the handlers that act inside modal windows, by window class. A test registers a
    // handler before the click that opens the window, and can ask afterwards which handlers are
    // pending and which windows were shown.
    ModalDriver modal;
};

// Follows one settlement through its whole life: created by the include button, given payment
// lines and an occurrence, read back from the tables, shown in the list, then deleted with its
// dependent rows. The steps build on each other, so their order matters.
TEST_F(AcertoReal, CreatesARealSettlementWithItsLotAPaymentLineAndAnOccurrence)
{
    // The configuration is replaced by a single row so that the two heads are known: 101 for cash
    // and 102 for term. The payment lines are recognised by these numbers further down.
    db.exec(QStringLiteral("DELETE FROM TARVO.CONFIG_TARVO"));
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, EMPENHO_A_VISTA, EMPENHO_A_PRAZO) "
                           "VALUES (0, 101, 102)"));
    MarcaLogAuditoria();
    TF_FaturamentoDetalheSituacao& w = Abre();
    EXPECT_EQ(w.Caption(), QStringLiteral("Detalhes do Faturamento de Entrada"));
    EXPECT_EQ(w.B_Grava->Caption(), QStringLiteral("&Detalhes"));
    // With no settlement in the list there is nothing to alter, so the button is disabled; it is
    // checked again after the creation.
    EXPECT_FALSE(w.SpeedButton5->Enabled());
    const double valor = ValorLote(406);
    // The line values are compared with shares of this amount. With 0 those comparisons would hold
    // for lines that were never computed.
    ASSERT_GT(valor, 0);
    // Filled inside the item window, since the key does not exist before the window creates the
    // settlement. The checks after the window closes depend on it.
    QVariant id;
    Edita(w.SpeedButton4, [&](TF_ItemFaturamentoDetalheSituacao& item) {
        // The only candidate lot of the order's property is added at once.
        ASSERT_EQ(item.Q_LotesAbatidos->RecordCount(), 1);
        id = item.Campo(QStringLiteral("ID_ACERTO"));
        EXPECT_EQ(w.situacao_outroacerto, QStringLiteral("A"));
        // Read from the table while the window is still open, so adding the lot has already saved
        // the net value. It equals the lot's amount because nothing has been deducted.
        EXPECT_DOUBLE_EQ(Acerto("VALOR_LIQUIDO", id), valor);
        // The first save wrote one line per payment form of the order.
        ASSERT_EQ(item.Q_FormaPagamento->RecordCount(), 2);

        const QString acima = QStringLiteral("Porcentagem não deve ultrapassar a 100% !");
        // A line of 30 %, typed in the dialog and saved.
        auto linha = [&](bool cabe) {
            // Registers the handler for one visit to the payment line dialog; the click at the end
            // of linha opens it. With cabe the line must be accepted without a message, otherwise
            // both leaving the field and saving must be refused.
            modal.On<TF_DetalheAcertoFormaPagamentoSituacao>([&, cabe](TF_DetalheAcertoFormaPagamentoSituacao& d) {
                db::Query& l = *d.MainTable;
                l.FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO"))->AsInteger = 1;
                // Writing a field from code moves no focus, so the enter and exit handlers of the
                // edits are called by hand, in the order in which a user would pass through them.
                d.DBEdit1Exit();
                d.DBEdit3Enter();
                l.FieldByName(QStringLiteral("PERCENTAGEM"))->AsFloat = 30;
                // Messages from earlier steps are dropped, because the expectations below compare
                // the exact number and texts of what this percentage causes.
                dialogs.Clear();
                if (cabe) {
                    d.DBEdit3Exit();
                    d.B_Grava->Click();
                    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
                    return;
                }
                // Warned when the share is left, and refused when saved: the lines stay within the net value.
                EXPECT_THROW(d.DBEdit3Exit(), platform::Abort);
                // Saving repeats the check by itself, so going around the field's exit does not
                // let the line in. Hence the same warning appears twice in the list below.
                EXPECT_THROW(d.B_Grava->Click(), platform::Abort);
                EXPECT_EQ(dialogs.Texts(), (QStringList{acima, acima}));
                // The refused line is still being edited, so closing asks whether to save. The
                // answer No discards it, which is why the number of lines is unchanged afterwards.
                dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
                d.B_Sair->Click();
            });
            item.SpeedButton1->Click();
        };
        // The order's forms already pay 100 %.
        linha(false);
        // The forms of the order cover 50 % each, so 30 % more would make 130 %. The refusal must
        // leave both the lines and the net value as they were.
        ASSERT_EQ(item.Q_FormaPagamento->RecordCount(), 2);
        EXPECT_DOUBLE_EQ(Acerto("VALOR_LIQUIDO", id), valor);
        // Without the second form's line, the 30 % fit.
        item.Q_FormaPagamento->Last();
        // Makes sure that the current row is the term line before it is deleted. The cash line
        // with head 101 has to survive, as it is checked in the table later.
        EXPECT_EQ(item.Q_FormaPagamento->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->AsInteger(), 102);
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        item.SpeedButton5->Click();
        ASSERT_EQ(item.Q_FormaPagamento->RecordCount(), 1);
        // Now 50 % + 30 % = 80 %, which is within the limit.
        linha(true);
        EXPECT_EQ(item.Q_FormaPagamento->RecordCount(), 2);

        // The button starts a new occurrence row, and the fields are then filled on that row of
        // the query, as the grid would do.
        item.SpeedButton7->Click();
        db::Query& o = *item.Q_OcorrenciaAcerto;
        o.FieldByName(QStringLiteral("DATA"))->AsDateTime = QDate::currentDate().startOfDay();
        o.FieldByName(QStringLiteral("CODIGO_OCORRENCIA"))->AsInteger = 2;
        o.FieldByName(QStringLiteral("OBSERVACAO"))->AsString = QStringLiteral("Bonificação do lote");
        o.FieldByName(QStringLiteral("VALOR"))->AsFloat = 150;
        o.Post();
        EXPECT_EQ(o.RecordCount(), 1);
        // The payment page is brought to the front so that the screenshot shows the lines just
        // entered.
        item.PageControl1->SetActivePage(item.TabSheetPagamento);
        EXPECT_TRUE(ui::SaveScreenshot(item, QStringLiteral("ItemFaturamentoDetalheSituacao.png")));
    });
    // A failed ASSERT inside the item window does not end this test. Without this stop, the
    // queries below would run with key 0 and report misleading counts.
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(db.value(QStringLiteral("SELECT SITUACAO_ACERTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A"),
                       {{QStringLiteral("A"), id}})
                  .toString(),
              QStringLiteral("R"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_LOTE_ABATE = 406")), 1);
    // Two lines are expected: the cash line that was kept and the typed one. The deleted term line
    // must be gone from the table, not just from the grid.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE SITUACAO_PAGAMENTO = 'R' "
                                   "AND ID_ACERTO = %1")
                        .arg(id.toInt())),
              2);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = %1").arg(id.toInt())),
              1);
    // The first save's line: half of the net, cash head for the form without days; then the 30 %.
    const db::Result linhas = db.exec(QStringLiteral("SELECT CODIGO_FORMA_PAGAMENTO, PERCENTAGEM, VALOR, CODIGO_EMPENHO "
                                                     "FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = %1 "
                                                     "ORDER BY ID_ACERTO_FORMA_PAGAMENTO")
                                          .arg(id.toInt()));
    // Ordered by key, the line from the first save comes before the one typed later, so row 0 is
    // the cash line and row 1 the 30 % line.
    ASSERT_EQ(linhas.rowCount(), 2);
    EXPECT_EQ(linhas.at(0, 3).toInt(), 101);
    // Half of an odd number of cents is no whole cent, so the comparison allows for half a cent of
    // rounding. The same holds for the 30 % below.
    EXPECT_NEAR(linhas.at(0, 2).toDouble(), valor / 2, 0.005);
    EXPECT_DOUBLE_EQ(linhas.at(1, 1).toDouble(), 30);
    EXPECT_NEAR(linhas.at(1, 2).toDouble(), valor * 0.3, 0.005);
    // The list shows it once per lot of the order.
    EXPECT_EQ(w.Q_OutroAcerto->RecordCount(), 1);
    EXPECT_TRUE(w.SpeedButton5->Enabled());
    EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("FaturamentoDetalheSituacao.png")));
    // The visit saved the settlement more than once, with its lot, lines and occurrence, yet the
    // inclusion is logged a single time.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO WHERE FORM = 'F_FaturamentoDetalheSituacao' "
                                   "AND ACTION = 'inclusão'")),
              1);
    // Deleting it takes its lots, lines and occurrences along, and is audited.
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
    w.SpeedButton6->Click();
    // Counts real settlements of any order, so the demo data must hold none of its own in
    // situation 'R'.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE SITUACAO_ACERTO = 'R'")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_LOTE_ABATE = 406")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = %1")
                        .arg(id.toInt())),
              0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO WHERE FORM = 'F_FaturamentoDetalheSituacao' "
                                   "AND ACTION = 'exclusão'")),
              1);
}


// Calls the amount functions directly, without a window, on a lot whose exact value lies halfway
// between two cents, so that truncating and rounding give different results.
TEST_F(AcertoReal, LotAmountsAreTruncatedAndFollowThePersonAndTheExpenses)
{
    // A second lot of the order: 1,234.5 kg at 310.55 per arroba.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, "
                           "SITUACAO_LOTE, INTEGRAL) VALUES (9407, 406, 9407, 'R', 1)"));
    // Three head of cattle, of which two are settled: this makes the lot a partly settled one for
    // the whole-lot check at the end of the test.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, "
                           "QUANTIDADE, QUANTIDADE_ACERTO, PESO_LIQUIDO, VALOR_UNITARIO) "
                           "VALUES (94071, 9407, 'M', 3, 2, 1234.5, 310.55)"));
    // 1234.5 * 310.55 / 15 = 25558.265. Cut to the cent this is 25558.26, while rounding half up
    // would give 25558.27.
    EXPECT_DOUBLE_EQ(CalculaLoteReal(9407, 1, 0).totalLiquido, 25558.26);
    EXPECT_DOUBLE_EQ(CalculaLoteReal(9407, 1, 0).valorBruto, 25558.26);

    // The expense of 100 is taken when the window opened without a lot: 25558.26 - 100 = 25458.26
    // net. For a natural person the gross amount stays free of the expense, for a legal person it
    // equals the net. With a lot present at opening nothing is taken.
    struct Caso
    {
        const char* nome;
        bool semLoteAoAbrir;
        const char* pessoa;
        double bruto, liquido;
    };
    const Caso casos[] = {
        {"natural person, expenses taken", true, "F", 25558.26, 25458.26},
        {"legal person, expenses taken", true, "J", 25458.26, 25458.26},
        {"natural person, a lot at opening", false, "F", 25558.26, 25558.26},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        AdicaoLoteReal a;
        a.lote = 9407;
        a.empresa = 1;
        a.ordem = 406;
        a.despesa = 100;
        a.semLoteAoAbrir = c.semLoteAoAbrir;
        // The sum starts from empty totals, so the result is this one lot. The kind of person does
        // not enter here; it matters only for the gross amount picked from the totals below.
        const TotaisReal t = SomaLoteReal({}, a);
        EXPECT_NEAR(ValorBrutoReal(t, QString::fromLatin1(c.pessoa)), c.bruto, 0.001);
        EXPECT_NEAR(t.total_liquido, c.liquido, 0.001);
    }

    // The whole-lot flag: the first price line settled whole, partly, or no price line at all.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, "
                           "SITUACAO_LOTE, INTEGRAL) VALUES (9408, 406, 9408, 'R', 1)"));
    // The three lots have INTEGRAL = 1 in their own row, so that column alone does not decide. Lot
    // 9407 has 2 of 3 settled and gives 0, lot 9408 has no price line and gives 0, and lot 406
    // gives 1.
    EXPECT_EQ(LoteIntegralReal(9407), 0);
    EXPECT_EQ(LoteIntegralReal(9408), 0);
    EXPECT_EQ(LoteIntegralReal(406), 1);
}

// Starts from a stored settlement with two lots and removes one in the item window. What remains
// must match the other lot to the cent, in both gross and net.
TEST_F(AcertoReal, RemovingOneOfTwoLotsLeavesTheOthersAmounts)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, "
                           "SITUACAO_LOTE, INTEGRAL) VALUES (9407, 406, 9407, 'R', 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, "
                           "QUANTIDADE, QUANTIDADE_ACERTO, PESO_LIQUIDO, VALOR_UNITARIO) "
                           "VALUES (94071, 9407, 'M', 3, 3, 1234.5, 310.55)"));
    // The stored amount is the sum of two values that were each cut to the cent. Taking 25558.26
    // away therefore has to give exactly the value of lot 406.
    const int id = Grava({406, 9407}, ValorLote(406) + 25558.26);
    TF_FaturamentoDetalheSituacao& w = Abre();
    // Both lots of the order list the settlement.
    EXPECT_EQ(w.Q_OutroAcerto->RecordCount(), 2);
    Edita(w.SpeedButton5, [&](TF_ItemFaturamentoDetalheSituacao& item) {
        ASSERT_EQ(item.Q_LotesAbatidos->RecordCount(), 2);
        // The remove button works on the current row, so the lot to be removed is made current
        // first. Without this, lot 406 might go and the amounts below would be wrong.
        ASSERT_TRUE(item.Q_LotesAbatidos->Locate(QStringLiteral("ID_LOTE_ABATE"), 9407));
        item.SpeedButton6->Click();
        EXPECT_EQ(item.Q_LotesAbatidos->RecordCount(), 1);
        // Checked while the item window is still open: the list window's marker must be back at 0
        // once the removal is done.
        EXPECT_EQ(w.exclusao, 0);
    });
    EXPECT_DOUBLE_EQ(Acerto("VALOR_LIQUIDO", id), ValorLote(406));
    EXPECT_DOUBLE_EQ(Acerto("VALOR_BRUTO", id), ValorLote(406));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 9406")), 1);
    // Looks for the lot under any settlement, so it also shows that the lot is free to be settled
    // again.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_LOTE_ABATE = 9407")), 0);
}

// Calls the two functions behind a save directly, with the settlement key, the order and the net
// value as arguments. First come the lines made from the order's payment forms, then the transfer
// of staged advances and the new value of an existing line.
TEST_F(AcertoReal, PaymentFormsGiveTheFirstLinesAndLaterSavesMoveTheStagedAdvances)
{
    // linhas is the number of lines the function reports, and empenhos the heads in the order in
    // which the lines were written.
    struct Caso
    {
        const char* nome;
        QString prepara;
        int linhas;
        QList<int> empenhos;
    };
    // The cases are not independent: a change made by prepara stays for the later ones. The case
    // that deletes the order's forms therefore has to come last.
    const Caso casos[] = {
        {"cash and term forms", {}, 2, {101, 102}},
        {"a form with empty days is cash", QStringLiteral("UPDATE TARVO_MAT.FORMA_PAGAMENTO SET DIAS = NULL WHERE "
                                                          "CODIGO_FORMA_PAGAMENTO = 2"),
         2, {101, 101}},
        {"an order without payment forms",
         QStringLiteral("DELETE FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = 406"), 0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.prepara.isEmpty())
            db.exec(c.prepara);
        // The function writes nothing for a settlement that already has lines, so the lines of the
        // previous case must go before the next one runs.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 9406"));
        EXPECT_EQ(LancaFormasPagamentoReal(9406, 406, 1000, QDate(2026, 3, 2)), c.linhas);
        const db::Result r = db.exec(QStringLiteral("SELECT CODIGO_EMPENHO, VALOR, SITUACAO_PAGAMENTO FROM "
                                                    "TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 9406 "
                                                    "ORDER BY ID_ACERTO_FORMA_PAGAMENTO"));
        QList<int> empenhos;
        for (int i = 0; i < r.rowCount(); ++i) {
            empenhos << r.at(i, 0).toInt();
            // Each of the two forms takes 50 % of the net value 1000. In the case without forms
            // the loop does not run, and the empty list of heads is what gets compared.
            EXPECT_DOUBLE_EQ(r.at(i, 1).toDouble(), 500);
            EXPECT_EQ(r.at(i, 2).toString(), QStringLiteral("R"));
        }
        EXPECT_EQ(empenhos, c.empenhos);
    }
    // A settlement that has lines gets no second set.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                           "PERCENTAGEM, VALOR, SITUACAO_PAGAMENTO) VALUES (94061, 9406, 60, 600, 'R')"));
    // The last case left the order without forms. One is put back so that the 0 returned below
    // comes from the existing line and not from a lack of forms.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                           "ID_ORDEM_COMPRA_GADO, CODIGO_FORMA_PAGAMENTO, PORCENTAGEM) VALUES (94069, 406, 1, 100)"));
    EXPECT_EQ(LancaFormasPagamentoReal(9406, 406, 1000, QDate(2026, 3, 2)), 0);

    // Staged: a financial title and an order advance without title.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, "
                           "ID_ORDEM_COMPRA_GADO, VALOR, TIPO) VALUES (9501, 406, 200, 'COMPRA')"));
    // Both kinds share one text column for their key. For type FINANCEIRO it holds the number of
    // the title to pay, for type COMPRA the key of the order advance; the transfer has to put them
    // into different columns.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA (ID_ORDEM_COMPRA_GADO, CODIGO_EMPENHO, "
                           "VALOR, TIPO, ID_ADIANTAMENTO_COMPRA_GADO) VALUES (406, 101, 100, 'FINANCEIRO', '5001')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA (ID_ORDEM_COMPRA_GADO, CODIGO_EMPENHO, "
                           "VALOR, TIPO, ID_ADIANTAMENTO_COMPRA_GADO) VALUES (406, 0, 200, 'COMPRA', '9501')"));
    // 700 is the new net value. The existing line has 60 %, so its value must go from 600 to 700 *
    // 0.6 = 420. The staged rows are moved, not copied, so the staging table ends up empty.
    TransfereAdiantamentosReal(9406, 406, 700);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA")), 0);
    const db::Result r = db.exec(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR, "
                                                "SEQUENCIAL_TITULO_PAGAR, ID_ADIANTAMENTO_COMPRA_GADO FROM "
                                                "TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA WHERE ID_ACERTO = 9406 "
                                                "ORDER BY VALOR"));
    // Ordered by value, row 0 is the title of 100 and row 1 the order advance of 200.
    ASSERT_EQ(r.rowCount(), 2);
    // The settlement is not linked to an entry invoice here, so that column stays NULL.
    EXPECT_TRUE(r.at(0, 0).isNull());
    EXPECT_EQ(r.at(0, 1).toInt(), 101);
    EXPECT_EQ(r.at(0, 3).toInt(), 5001);
    EXPECT_TRUE(r.at(0, 4).isNull());
    // The staged head 0 stands for no head and is stored as NULL, not as 0.
    EXPECT_TRUE(r.at(1, 1).isNull());
    EXPECT_TRUE(r.at(1, 3).isNull());
    EXPECT_EQ(r.at(1, 4).toInt(), 9501);
    // The line follows the net value.
    EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT VALOR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
                                             "WHERE ID_ACERTO_FORMA_PAGAMENTO = 94061"))
                         .toDouble(),
                     420);
}

// Removing the advances recomputes the settlement from the order's price lines and clears the
// deductions. The stored net of 500 does not enter the result: adding the 300 back would give 800,
// not the amount expected here.
TEST_F(AcertoReal, RemovingTheAdvancesRestoresGrossFunruralAndNetToTheCent)
{
    const int id = Grava({406}, 500);
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ALIQUOTA_FUNRURAL = 1.5, VALOR_ADIANTAMENTO = 300, "
                           "VALOR_DESPESAS = 20, ADIANTAMENTO_COMPRA = 300 WHERE ID_ACERTO = 9406"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA (ID_ADIANTAMENTO_NOTA_ENTRADA, ID_ACERTO, "
                           "VALOR) VALUES (94061, 9406, 300)"));
    // The order weighs dead: its 'M' lines per arroba, rounded.
    const double v = db.value(QStringLiteral("SELECT ROUND(SUM(VALOR_UNITARIO * PESO_LIQUIDO / 15), 2) FROM "
                                             "TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 406 AND TIPO_PESO = 'M'"))
                         .toDouble();
    // 1.5 % of v in cents is 1.5 * v, so rounding that number and dividing by 100 gives the tax to
    // the cent. Ties go to the even cent: v = 1003 gives 1504.5, then 1504, then 15.04.
    const double f = std::nearbyint(1.5 * v) / 100;
    TF_FaturamentoDetalheSituacao& w = Abre();
    Edita(w.SpeedButton5, [&](TF_ItemFaturamentoDetalheSituacao& item) {
        // Lots are refused while advances stay.
        item.SpeedButton4->Click();
        // Changing the lots would alter the amounts that the advances were deducted from, so the
        // window points the user to removing the advances first.
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Operação não Permitida!\rPara Prosseguir Exclua os Adiantamentos Lançados neste Acerto."));
        // The answer No comes first, to show that declining leaves the advance in place; the same
        // row is then removed with Yes.
        dialogs.Answer(ui::mrNo, QStringLiteral("Confirma a Exclusão dos Adiantamentos deste Acerto?"));
        item.SpeedButton8->Click();
        EXPECT_EQ(item.Q_AdiantamentosNotaEntrada->RecordCount(), 1);
        dialogs.Answer(ui::mrYes, QStringLiteral("Confirma a Exclusão dos Adiantamentos deste Acerto?"));
        item.SpeedButton8->Click();
        EXPECT_EQ(item.Q_AdiantamentosNotaEntrada->RecordCount(), 0);
        EXPECT_DOUBLE_EQ(w.desconto_pf, 0);
    });
    // Gross and net are both expected after the tax, so they are equal once advances and expenses
    // are back at 0.
    EXPECT_NEAR(Acerto("VALOR_BRUTO", id), v - f, 0.001);
    EXPECT_NEAR(Acerto("VALOR_FUNRURAL", id), f, 0.001);
    EXPECT_NEAR(Acerto("VALOR_LIQUIDO", id), v - f, 0.001);
    EXPECT_DOUBLE_EQ(Acerto("VALOR_ADIANTAMENTO", id), 0);
    EXPECT_DOUBLE_EQ(Acerto("VALOR_DESPESAS", id), 0);
    EXPECT_DOUBLE_EQ(Acerto("ADIANTAMENTO_COMPRA", id), 0);
}

// Tries to release a closed settlement three times: with a wrong password, without the right, and
// with both in order. The settlement may open in the last case alone, and the log is counted at
// the end.
TEST_F(AcertoReal, ReleaseAsksTheSessionUsersPasswordAndTheRightAndIsAudited)
{
    db.exec(QStringLiteral("DELETE FROM TARVO.CONFIG_TARVO"));
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    MarcaLogAuditoria();
    const int id = Grava({406});
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ENCERRADO = 1 WHERE ID_ACERTO = 9406"));
    const QString liberar = QStringLiteral("Deseja liberar o Acerto selecionado? ");
    // direito is written to the employee row before the attempt. mensagem is the last text shown,
    // and encerrado the state expected afterwards.
    struct Caso
    {
        const char* nome;
        QString senha;
        int direito;
        QString mensagem;
        int encerrado;
    };
    // The successful case has to be last. The first two leave the settlement closed, which the
    // next case needs for the release button to be enabled.
    const Caso casos[] = {
        {"a wrong password", QStringLiteral("errada"), 1, QStringLiteral("Senha e usuário não combinam !"), 1},
        {"no right to release", database::ApplicationUserPassword(), 0,
         QStringLiteral("Usuário sem permissão para esta operação!"), 1},
        {"the right", database::ApplicationUserPassword(), 1, QStringLiteral("Acerto Liberado! "), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET LIBERAR_ACERTO = %1 WHERE USERNAME = 'TARVO_APP'")
                    .arg(c.direito));
        // Opened after the right was changed, so the window starts from the current data in each
        // case.
        TF_FaturamentoDetalheSituacao& w = Abre();
        ASSERT_TRUE(w.B_Liberar->Enabled());
        dialogs.Clear();
        const QString senha = c.senha;
        modal.On<TF_LoginOrdemCompra>([senha](TF_LoginOrdemCompra& l) {
            EXPECT_TRUE(l.isVisible());
            l.Edit2->setText(senha);
            l.B_Ok->Click();
            // A refused password leaves the login window open, and it has to be cancelled or the
            // click that opened it would not return. After an accepted password it is already
            // closed.
            if (l.isVisible())
                l.B_Cancel->Click();
        });
        // The question is asked only after password and right have been accepted, so an answer is
        // prepared for that case alone and none is left over from the others.
        if (c.encerrado == 0)
            dialogs.Answer(ui::mrYes, liberar);
        w.B_Liberar->Click();
        EXPECT_EQ(dialogs.LastText(), c.mensagem);
        EXPECT_EQ(Acerto("ENCERRADO", id), c.encerrado);
        // An unused handler would mean that the login window never appeared, and that the
        // settlement was released or refused without asking for the password.
        EXPECT_EQ(modal.Pending(), 0);
    }
    // The window is opened afresh on the released settlement, where nothing is left to release, so
    // the button is disabled.
    EXPECT_FALSE(Abre().B_Liberar->Enabled());
    // Two attempts were refused, but a single refusal entry is expected in the log.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO WHERE FORM = 'F_FaturamentoDetalheSituacao' "
                                   "AND OBSERVACAO LIKE '%liberação recusada%'")),
              1);
    // The three attempts leave two entries with this action for the settlement.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO WHERE FORM = 'F_FaturamentoDetalheSituacao' "
                                   "AND ACTION = 'liberação' AND OBSERVACAO LIKE 'Acerto real 9406%'")),
              2);
}

// Opens the deduction dialog from the list window's menu and takes an order advance. The amount
// must reach the settlement, and the staged row must be moved to it.
TEST_F(AcertoReal, ParametersDeductOnTheCurrentRealSettlementWithNoSettlementWindow)
{
    const int id = Grava({406}, 5000);
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET VALOR_BRUTO = 5000 WHERE ID_ACERTO = 9406"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, "
                           "ID_ORDEM_COMPRA_GADO, VALOR, TIPO, CODIGO_EMPENHO) VALUES (9501, 406, 1000, 'COMPRA', 101)"));
    // The dialog is shared with the other settlement window, so the test makes sure that this
    // window does not exist and that the list window alone supplies what the dialog needs.
    ASSERT_TRUE(F_FaturamentoDetalhe.isNull());
    TF_FaturamentoDetalheSituacao& w = Abre();
    EXPECT_EQ(w.Parametros1->ShortCut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    bool confirmou = false;
    modal.On<TF_FaturamentoDetalheDesconto>([&](TF_FaturamentoDetalheDesconto& d) {
        EXPECT_EQ(d.situacao_lote, QStringLiteral("R"));
        // CHAVE is a text key, so the advance is looked up by the string '9501' and not by a
        // number.
        ASSERT_TRUE(d.Q_Adiantamento->Locate(QStringLiteral("CHAVE"), QStringLiteral("9501")));
        // Any rows selected on opening are cleared, so that the click takes the located advance
        // and no other. The total of 1000 checked below depends on it.
        d.DBGrid1->ClearSelection();
        d.SpeedButton2->Click();
        d.B_Ok->Click();
        // Read inside the handler, where the dialog is known to exist. If the handler stops early,
        // the variable stays false and the check after the click reports it.
        confirmou = d.Confirmado();
    });
    w.Parametros1->Click();
    EXPECT_TRUE(confirmou) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    // An advance of type COMPRA counts twice over: in the total of advances and in the separate
    // amount for order advances.
    EXPECT_DOUBLE_EQ(Acerto("VALOR_ADIANTAMENTO", id), 1000);
    EXPECT_DOUBLE_EQ(Acerto("ADIANTAMENTO_COMPRA", id), 1000);
    // The staged advance went onto the settlement when its row was posted.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA WHERE ID_ACERTO = 9406 "
                                   "AND ID_ADIANTAMENTO_COMPRA_GADO = 9501")),
              1);
    // An empty staging table shows that the row was moved; one left behind could be deducted again
    // by a later save.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA")), 0);
}

// Takes the same advance of 1000 as the menu test, but from inside the item window. That window
// must show the new row and amount without being reopened.
TEST_F(AcertoReal, AdvancesIncludedFromTheItemWindowAreDeductedAndShownThere)
{
    const int id = Grava({406}, 5000);
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET VALOR_BRUTO = 5000 WHERE ID_ACERTO = 9406"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, "
                           "ID_ORDEM_COMPRA_GADO, VALOR, TIPO, CODIGO_EMPENHO) VALUES (9501, 406, 1000, 'COMPRA', 101)"));
    // The property's state is known through its producer invoice.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
                           "ID_PROPRIEDADE_RURAL, ID_ENTIDADE) VALUES (94061, 406, 2002, 1002)"));
    TF_FaturamentoDetalheSituacao& w = Abre();
    Edita(w.SpeedButton5, [&](TF_ItemFaturamentoDetalheSituacao& item) {
        // Registered while the item window is already open, because the dialog opens on top of it;
        // the two handlers are told apart by window class.
        modal.On<TF_FaturamentoDetalheDesconto>([&](TF_FaturamentoDetalheDesconto& d) {
            ASSERT_TRUE(d.Q_Adiantamento->Locate(QStringLiteral("CHAVE"), QStringLiteral("9501")));
            d.DBGrid1->ClearSelection();
            d.SpeedButton2->Click();
            d.B_Ok->Click();
        });
        item.SpeedButton3->Click();
        // The dialog read the window's own state and item count of the settlement's lot.
        ASSERT_TRUE(item.Q_Estado->Active());
        EXPECT_EQ(item.Q_Estado->FieldByName(QStringLiteral("UF"))->AsString(), QStringLiteral("MS"));
        ASSERT_TRUE(item.Q_Quantidade_Itens->Active());
        EXPECT_EQ(item.Q_Quantidade_Itens->FieldByName(QStringLiteral("QUANTIDADE_ITEM"))->AsInteger(), 1);
        // The grid and the field below show the advance as soon as the dialog closes, so the
        // window has reloaded both its settlement row and its advances.
        EXPECT_EQ(item.Q_AdiantamentosNotaEntrada->RecordCount(), 1);
        EXPECT_DOUBLE_EQ(item.Campo(QStringLiteral("VALOR_ADIANTAMENTO")).toDouble(), 1000);
        EXPECT_DOUBLE_EQ(w.adiantamento_compra, 1000);
    });
    EXPECT_DOUBLE_EQ(Acerto("ADIANTAMENTO_COMPRA", id), 1000);
    // Counted after the item window has closed, to show that leaving it does not write the advance
    // a second time.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA WHERE ID_ACERTO = 9406")), 1);
}

// Goes through the checks made when an occurrence is posted, from an untouched row to the exact
// limit. The net value of 1000 stored here is that limit for the debits.
TEST_F(AcertoReal, AnOccurrenceDebitBeyondTheNetIsRefused)
{
    Grava({406}, 1000);
    TF_FaturamentoDetalheSituacao& w = Abre();
    const QString recusa = QStringLiteral("O Valor Líquido do Acerto menos a Soma (Créditos menos Débitos) das "
                                          "Ocorrências não pode ser menor que zero!");
    Edita(w.SpeedButton5, [&](TF_ItemFaturamentoDetalheSituacao& item) {
        db::Query& o = *item.Q_OcorrenciaAcerto;
        // Untouched: dropped without a word.
        item.SpeedButton7->Click();
        // Post aborts to drop the empty row, but shows no message, since the user has typed
        // nothing that could be lost.
        EXPECT_THROW(o.Post(), platform::Abort);
        EXPECT_EQ(dialogs.Count(), 0);
        // The untouched row is gone, so a new one is needed before the fields can be filled.
        item.SpeedButton7->Click();
        o.FieldByName(QStringLiteral("DATA"))->AsDateTime = QDate::currentDate().startOfDay();
        o.FieldByName(QStringLiteral("CODIGO_OCORRENCIA"))->AsInteger = 1;
        // Unlike the untouched row, a refused one stays in edit. The following lines go on filling
        // the same row instead of starting over.
        EXPECT_THROW(o.Post(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Observação da Ocorrência não informada!"));
        o.FieldByName(QStringLiteral("OBSERVACAO"))->AsString = QStringLiteral("Frete");
        // Code 1 is a debit, so this would leave 1000 - 1000.01 = -0.01, one cent below zero. The
        // next value, 1000, leaves exactly 0 and is accepted.
        o.FieldByName(QStringLiteral("VALOR"))->AsFloat = 1000.01;
        EXPECT_THROW(o.Post(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), recusa);
        o.FieldByName(QStringLiteral("VALOR"))->AsFloat = 1000;
        o.Post();
        // The description was not typed: it is filled in from the occurrence code.
        EXPECT_EQ(o.FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("Desconto de Frete"));
        EXPECT_TRUE(ui::SaveScreenshot(item, QStringLiteral("ItemFaturamentoDetalheSituacaoOcorrencias.png")));
        dialogs.Answer(ui::mrYes, QStringLiteral("Confirma a exclusão desta Ocorrência?"));
        item.SpeedButton10->Click();
        EXPECT_EQ(o.RecordCount(), 0);
    });
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = 9406")), 0);
}

// Checks which producer and property a new settlement starts with, and which producers the search
// offers. Each case sets up its own invoices and removes its traces at the end, because both use
// order 406 and its single lot.
TEST_F(AcertoReal, ANewSettlementTakesTheOrdersOnlyInvoicingProducerAndItsOnlyDeliveringProperty)
{
    auto notaProdutor = [this](int id, int propriedade, int entidade) {
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, "
                               "ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, ID_ENTIDADE) VALUES (:N, 406, :P, :E)"),
                {{QStringLiteral("N"), id}, {QStringLiteral("P"), propriedade}, {QStringLiteral("E"), entidade}});
    };
    struct Caso
    {
        const char* nome;
        std::function<void()> prepara;
        int produtor;
        const char* nome_produtor;
        int propriedade;
        const char* descricao;
    };
    // The lambdas capture by reference and run later in the loop, so notaProdutor has to stay in
    // scope until the loop has finished.
    const Caso casos[] = {
        // Maria's invoice, and the cattle came from her farm.
        {"one producer invoiced",
         [&] {
             notaProdutor(94061, 2004, 1003);
             db.exec(QStringLiteral("UPDATE TARVO_PEC.RECEBIMENTO_GADO SET ID_PROPRIEDADE_RURAL = 2004 "
                                    "WHERE ID_RECEBIMENTO_GADO = 406"));
         },
         1003, "Maria Aparecida Lopes", 2004, "Sítio Três Irmãos"},
        // Two producers invoiced: the order's own producer and property stay.
        {"two producers invoiced",
         [&] {
             notaProdutor(94061, 2004, 1003);
             notaProdutor(94062, 2001, 1001);
         },
         1002, "Agropecuária Santa Clara Ltda", 2002, "Fazenda Santa Clara"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        TF_FaturamentoDetalheSituacao& w = Abre();
        Edita(w.SpeedButton4, [&](TF_ItemFaturamentoDetalheSituacao& item) {
            EXPECT_EQ(item.Campo(QStringLiteral("CODIGO_ENTIDADE")).toInt(), c.produtor);
            EXPECT_EQ(item.Campo(QStringLiteral("PROPRIETARIO")).toString(), QString::fromUtf8(c.nome_produtor));
            EXPECT_EQ(item.Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")).toInt(), c.propriedade);
            EXPECT_EQ(item.Campo(QStringLiteral("DESCRICAO")).toString(), QString::fromUtf8(c.descricao));
            // The property's only lot came in at once, and its state is known through its invoice.
            EXPECT_EQ(item.Q_LotesAbatidos->RecordCount(), 1);
            // The state is found through an invoice of the chosen property. In the second case the
            // invoices are for properties 2004 and 2001, none for 2002, so the state stays empty.
            EXPECT_EQ(item.Estado(), c.propriedade == 2004 ? QStringLiteral("MS") : QString());

            // F3 in the producer field offers the producers of the order's invoices.
            ModalDriver pesquisa;
            QStringList produtores;
            pesquisa.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
                // Walks through the offered rows first to collect them; choosing one ends the
                // search, so the list has to be taken before that.
                for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                    produtores << d.Query->FieldByName(QStringLiteral("Entidade"))->AsString();
                // Producer 1003 has an invoice in both cases, so the same choice works for each.
                ASSERT_TRUE(d.Query->Locate(QStringLiteral("Entidade"), 1003));
                d.B_OK->Click();
            });
            item.DBEdit1->SetFocus();
            QTest::keyClick(item.DBEdit1, Qt::Key_F3);
            produtores.sort();
            // Only invoicing producers are offered: 1003 in the first case, 1003 and 1001 in the
            // second. The order's own producer 1002 has no invoice and is not counted.
            EXPECT_EQ(produtores.size(), c.produtor == 1003 ? 1 : 2);
            EXPECT_EQ(item.Campo(QStringLiteral("PROPRIETARIO")).toString(), QStringLiteral("Maria Aparecida Lopes"));
        });
        // The search changed the producer, but the settlement must still be stored under the
        // property it was created with: 2002 in the second case, even though Maria was chosen.
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE SITUACAO_ACERTO = 'R' "
                                       "AND ID_PROPRIEDADE_RURAL = %1")
                            .arg(c.propriedade)),
                  1);
        // Lines and lots go before the settlement they refer to. Lot 406 must be free again, or
        // the next case would have no candidate lot, and the receipt gets back property 2002. The
        // bound 94060 covers both invoice keys used above.
        for (const char* limpa : {"DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE SITUACAO_PAGAMENTO = 'R'",
                                  "DELETE FROM TARVO_PEC.ACERTO_LOTE WHERE ID_LOTE_ABATE = 406",
                                  "DELETE FROM TARVO_PEC.ACERTO WHERE SITUACAO_ACERTO = 'R'",
                                  "DELETE FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR WHERE ID_NOTA_FISCAL_PRODUTOR > 94060",
                                  "UPDATE TARVO_PEC.RECEBIMENTO_GADO SET ID_PROPRIEDADE_RURAL = 2002 "
                                  "WHERE ID_RECEBIMENTO_GADO = 406"})
            db.exec(QString::fromUtf8(limpa));
    }
}

// Covers the two ways of entering a code in the occurrence grid: typing an unknown one, which is
// refused on leaving the cell, and picking one by search, which fills the dependent fields and
// moves on.
TEST_F(AcertoReal, TheOccurrenceCodeIsCheckedOnLeavingItsCellAndFoundWithF3)
{
    Grava({406}, 1000);
    TF_FaturamentoDetalheSituacao& w = Abre();
    Edita(w.SpeedButton5, [&](TF_ItemFaturamentoDetalheSituacao& item) {
        db::Query& o = *item.Q_OcorrenciaAcerto;
        ui::Column* codigo = item.DBGrid4->ColumnByField(QStringLiteral("CODIGO_OCORRENCIA"));
        item.SpeedButton7->Click();
        o.FieldByName(QStringLiteral("CODIGO_OCORRENCIA"))->AsInteger = 77;
        dialogs.Clear();
        // The exit handler is called with the column, as the grid does when the cell is left. Its
        // Abort is what keeps the user from moving on.
        EXPECT_THROW(item.DBGrid4ColExit(codigo), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Código da Ocorrência não cadastrado!")});
        // The selection must still be on the code column, so that the wrong code can be corrected
        // at once.
        EXPECT_EQ(item.DBGrid4->SelectedIndex(), codigo->Index());

        ModalDriver pesquisa;
        QStringList oferecidos;
        pesquisa.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidos << d.Query->FieldByName(QStringLiteral("Código"))->AsString();
            // Replaces the refused 77 by a registered code in the same row, which is still being
            // edited.
            ASSERT_TRUE(d.Query->Locate(QStringLiteral("Código"), 1));
            d.B_OK->Click();
        });
        item.DBGrid4->SetFocus();
        QTest::keyClick(item.DBGrid4, Qt::Key_F3);
        EXPECT_EQ(oferecidos.size(), 5);
        EXPECT_EQ(o.FieldByName(QStringLiteral("CODIGO_OCORRENCIA"))->AsInteger(), 1);
        EXPECT_EQ(o.FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("Desconto de Frete"));
        EXPECT_EQ(o.FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("D"));
        // After the choice the grid stands on the observation, which has to be typed by hand and
        // without which the row could not be posted.
        EXPECT_EQ(item.DBGrid4->SelectedField()->FieldName(), QStringLiteral("OBSERVACAO"));
        // The row has no observation and was never meant to be saved. It is cancelled so that
        // closing the window does not meet an unfinished row.
        o.Cancel();
    });
}

// Order 402 gets a lot in situation 'R' so that a missing lot is not the reason for the refusal;
// what stops the settlement is that the owner is not registered as a supplier.
TEST_F(AcertoReal, AnOwnerWhoIsNoSupplierGetsNoRealSettlement)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET SITUACAO_LOTE = 'R' WHERE ID_LOTE_ABATE = 402"));
    TF_FaturamentoDetalheSituacao& w = Abre(402);
    // The button is clicked directly and not through Edita, which would report a failure when no
    // item window opens. Here that is the expected result.
    w.SpeedButton4->Click();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("É necessário cadastrar o Pecuarista como Fornecedor! "));
    // The refusal has to come before the item window is shown and before a row is inserted, so
    // both are checked.
    EXPECT_EQ(modal.Shown().size(), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = 402 "
                                   "AND SITUACAO_ACERTO = 'R'")),
              0);
}

} // namespace
