// The lots page of an order on the demo database: the lots listed, a focused lot's price
// lines and value totals against hand figures, the line arithmetic, cancel and return of a
// lot, the new-lot check, and the weight correction offered at closing.
#include "JanelaOrdemCompra.h"

#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/RegrasLoteAbate.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Needs neither window nor database: the rules are called as free functions, hence a plain TEST
// without the fixture.
TEST(RegrasLoteAbate, RoundingNetWeightsAndTheFunruralRate)
{
    // Halves go to the even digit. 10.125 and 10.375 are exact in binary, so both are true ties:
    // 1012.5 cents become 1012 and 1037.5 become 1038. Rounding half up would give 10.13 in the
    // first case.
    EXPECT_DOUBLE_EQ(ArredondaValor(2, 10.125), 10.12);
    EXPECT_DOUBLE_EQ(ArredondaValor(2, 10.375), 10.38);
    EXPECT_DOUBLE_EQ(ArredondaValor(2, 9000), 9000);

    // Gross weight, the line's own discount and the typification's discount, both in percent, and
    // the net weight expected.
    struct Caso
    {
        double peso, efetuado, tipificacao, esperado;
    };
    // The two discounts are never added together: 500 less 10 % is 450, not the 425 of 15 %. A
    // line discount of 0 counts as none given, so the typification's 5 % applies and leaves 475.
    const Caso vivos[] = {
        {500, 10, 5, 450}, // the line's own discount wins
        {500, 0, 5, 475},
        {500, 0, 0, 500},
    };
    // The trace names only the line's discount, so a failure in the second or third case shows the
    // same 0; the expected figure tells them apart.
    for (const Caso& c : vivos) {
        SCOPED_TRACE(c.efetuado);
        EXPECT_DOUBLE_EQ(PesoLiquidoVivo(c.peso, c.efetuado, c.tipificacao), c.esperado);
    }
    // Carcass weight takes a single discount in percent: 600 less 5 % is 570, and 0 leaves the
    // weight as it is.
    EXPECT_DOUBLE_EQ(PesoLiquidoCarcaca(573.6, 0), 573.6);
    EXPECT_DOUBLE_EQ(PesoLiquidoCarcaca(600, 5), 570);

    // Rates go in as percentages and come out as factors, 2.3 becoming 0.023. The result is
    // optional and may be dereferenced only where a rate exists; an order rate of 0 counts as
    // none.
    EXPECT_DOUBLE_EQ(*FatorFunrural(2.3, QVariant()), 0.023); // the order's rate
    EXPECT_DOUBLE_EQ(*FatorFunrural(0, 1.5), 0.015);          // else the company's
    // A company rate that is null and one that is 0 end alike, with no factor at all. Callers must
    // handle that case rather than multiply by zero.
    EXPECT_FALSE(FatorFunrural(0, QVariant()).has_value());   // no built-in rate
    EXPECT_FALSE(FatorFunrural(0, 0).has_value());
}

class LotesAbate : public JanelaOrdemCompra
{
protected:
    void SetUp() override
    {
        JanelaOrdemCompra::SetUp();
        // The lots page saves the order when it becomes current; the save rules refuse a
        // received order whose main receipt has the order's own producer.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.RECEBIMENTO_GADO SET PECUARISTA_PRINCIPAL = 0"));
    }

    void TearDown() override
    {
        // The search form is held in a global that outlives the order window. It goes before the
        // base class tears down, so the next test starts with a null pointer; the class search
        // test checks for exactly that.
        if (F_PesquisaGlobal5)
            F_PesquisaGlobal5->Free();
        JanelaOrdemCompra::TearDown();
    }

    // Opens the order on its lots page, runs acao and leaves without saving the order.
    void Lotes(int ordem, const std::function<void(TF_OrdemCompraDetalhe&)>& acao)
    {
        // Data and dialog answers that the opening or closing relies on must be in place before
        // this call, because the whole life of the window lies inside it.
        Abre(ordem, [&](TF_OrdemCompraDetalhe& w) {
            // Making the page current comes before acao, so the action finds the lots and their
            // prices already loaded.
            w.PageControl2->setCurrentWidget(w.TabSheet12);
            acao(w);
            // An order still in edit or insert would carry its pending changes into the exit.
            // Cancelling first keeps the main record as stored; the lot and price queries are left
            // to the action, which cancels its own edits.
            if (editandoOuInserindo(w.MainTable))
                w.MainTable->Cancel();
            w.B_Sair->Click();
        });
    }

    static bool editandoOuInserindo(db::Query* q)
    {
        // A null query counts as not editing, so callers need no check of their own.
        return q && (q->State() == db::DataSetState::Edit || q->State() == db::DataSetState::Insert);
    }

    // Reads the current row of the query, so the caller must have placed the cursor first.
    static QVariant Valor(db::Query* q, const char* campo) { return q->FieldByName(QLatin1String(campo))->Value(); }

    // Leaves the price query on the line it found, and a later read through Valor sees that line.
    // EXPECT is used because ASSERT cannot return from a function with a result; the id is printed
    // when the line is missing.
    static double Linha(TF_OrdemCompraDetalhe& w, int id, const char* campo)
    {
        EXPECT_TRUE(w.Q_LoteAbatePreco->Locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), id)) << id;
        return Valor(w.Q_LoteAbatePreco, campo).toDouble();
    }

    // A lot of order 401 without pens or prices: SEQUENCIA 0 lists it first.
    void LoteVazio(int id, const char* extra = "NULL")
    {
        // The id also serves as lot number, which is why the dialogs speak of "Lote 901". The
        // start date is spliced in as SQL text rather than bound, so that it can be NULL or an
        // expression such as TRUNC(SYSDATE).
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, "
                               "SEQUENCIA, DATA, DATA_INICIO, SITUACAO) VALUES (:ID, 401, :ID, 0, TRUNC(SYSDATE), %1, 'A')")
                    .arg(QLatin1String(extra)),
                {{QStringLiteral("ID"), id}});
    }

    // Every line of lot 401 worth 3000.00 (150 kg at 300.00 per arroba): 6000.00 of oxen and
    // 3000.00 of cows.
    void PrecosRedondos()
    {
        // 150 / 15 x 300 = 3000 for each of the three lines, with no discount or rounding left to
        // blur the totals. Settled heads are set equal to the heads so that the head count stays
        // at 14.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET PESO = 150, DESCONTO = 0, PESO_LIQUIDO = 150, "
                               "VALOR_UNITARIO = 300, QUANTIDADE_ACERTO = QUANTIDADE WHERE ID_LOTE_ABATE = 401"));
    }
};

// Reads the seeded order as it stands, so its figures depend on the demo data. The order is then
// given an origin of its own and opened again.
TEST_F(LotesAbate, TheDemoOrdersLotShowsItsLinesTotalsAndReceipts)
{
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        db::Query* l = w.Q_LoteAbate;
        // A failed ASSERT in here leaves only the lambda. Lotes still cancels and closes the
        // window, so the modal loop does not hang.
        ASSERT_EQ(l->RecordCount(), 1);
        EXPECT_EQ(Valor(l, "NUMERO_LOTE").toInt(), 101);
        EXPECT_EQ(Valor(l, "QUANTIDADE").toInt(), 14);
        EXPECT_EQ(Valor(l, "SITUACAO").toString(), QStringLiteral("ABATIDO"));
        // The column answers whether the lot is cancelled: "Não" here, "Sim" for a lot in
        // situation 'C'.
        EXPECT_EQ(Valor(l, "situacao_lote_descricao").toString(), QStringLiteral("Não"));
        EXPECT_EQ(Valor(l, "PROCEDENCIA").toString(), QStringLiteral("Fazenda Boa Esperança"));
        EXPECT_EQ(Valor(l, "EXISTE_ACERTO").toInt(), 0);

        // Arroba prices: kg / 15 x unit price, four decimals per line, the sum to the cent.
        ASSERT_EQ(w.Q_LoteAbatePreco->RecordCount(), 3);
        // 2540.2 kg / 15 x 312.50 = 52920.8333.
        EXPECT_DOUBLE_EQ(Linha(w, 40111, "TOTAL"), 52920.8333);
        EXPECT_DOUBLE_EQ(Linha(w, 40112, "TOTAL"), 5696.0417);
        EXPECT_DOUBLE_EQ(Linha(w, 40121, "TOTAL"), 17649.5467);
        // The three line totals add up to 76266.4217, cut to the cent only after the sum. The
        // figure belongs to the whole lot, though it is read from one line.
        EXPECT_DOUBLE_EQ(Linha(w, 40111, "TOTAL_GERAL"), 76266.42);
        EXPECT_DOUBLE_EQ(Linha(w, 40111, "QUANTIDADE_TOTAL"), 14);
        // The cow line's share of the lot's value: 17649.5467 / 76266.42 is 23.14 %.
        EXPECT_DOUBLE_EQ(Linha(w, 40121, "PERCENTUAL_ESPECIE"), 23.14);
        // The value totals round each invoice species first: 58616.875 goes up a cent.
        EXPECT_DOUBLE_EQ(Valor(w.Q_TotalLAPreco, "TOTAL_GERAL").toDouble(), 76266.43);
        // Nothing is deducted and no bonus is added for this lot, so net equals gross.
        EXPECT_DOUBLE_EQ(Valor(w.Q_TotalLAPreco, "VALOR_LIQUIDO").toDouble(), 76266.43);
        EXPECT_EQ(w.txtValorBruto->Caption(), QStringLiteral("76.266,43"));
        // The footer is addressed by column index; looking the index up by field name keeps the
        // check valid when columns are moved.
        EXPECT_EQ(w.cxGrid1DBBandedTableView1->FooterText(
                      w.cxGrid1DBBandedTableView1->ColumnByField(QStringLiteral("PESO"))->Index()),
                  QStringLiteral("3.716,40"));
        EXPECT_FALSE(w.cxGrid1DBBandedTableView1->ColumnByField(QStringLiteral("DESC_IDADE"))->Visible());
        // A carcass-weight lot closed at slaughter and released: prices frozen, release undone.
        EXPECT_FALSE(w.SpeedButton1->Enabled());
        // The same button releases and undoes the release, so on a released lot it stays enabled
        // and only its hint changes.
        EXPECT_TRUE(w.b_LiberaFaturamento->Enabled());
        EXPECT_EQ(w.b_LiberaFaturamento->Hint(), QStringLiteral("Desfaz Liberação da Ordem de Compra para o Faturamento."));
        EXPECT_TRUE(w.SpeedButton2->Enabled());
        EXPECT_TRUE(w.SpeedButton3->Enabled());
        EXPECT_TRUE(w.SpeedButton4->Enabled());
        EXPECT_FALSE(w.btnCancelaLote->Visible());

        // The window leaves its former state before it is resized, and the event loop runs after
        // each step so that the layout has settled when the picture is taken. The image lands
        // beside the test program.
        w.SetWindowState(ui::WindowState::wsNormal);
        QCoreApplication::processEvents();
        w.resize(1280, 900);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ui::SaveScreenshot(
            w, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OrdemCompraLotes.png"))));

        // The receipts' origin: owner and property joined by "-".
        w.PageControl2->setCurrentWidget(w.TabSheet9);
        // This order has no origin of its own yet, so the text is put together from the receipt's
        // owner and property.
        EXPECT_EQ(Valor(w.Q_Recebimento, "PROCEDENCIA").toString(),
                  QStringLiteral("João Batista Ferreira-Fazenda Boa Esperança"));
    });
    // The order's own origin when it has one.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PROCEDENCIA = 'Leilão de Três Lagoas' "
                           "WHERE ID_ORDEM_COMPRA_GADO = 401"));
    // A fresh window is needed for the update to show; the text stored on the order now replaces
    // the joined one entirely.
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        w.PageControl2->setCurrentWidget(w.TabSheet9);
        EXPECT_EQ(Valor(w.Q_Recebimento, "PROCEDENCIA").toString(), QStringLiteral("Leilão de Três Lagoas"));
    });
}

// Three lots exist, but which ones are listed depends on their situation, their start, their heads
// and the order's kind of weight. The second half closes the settlement and removes the cancelled
// lot to turn the same checks round.
TEST_F(LotesAbate, TheListKeepsCancelledLotsInSequenceAndCountsOnlyClosedSettlements)
{
    LoteVazio(901);                                                      // listed first
    LoteVazio(902, "TRUNC(SYSDATE)");                                    // started, no heads
    // Only the situation really changes; sequence 0 restates what the insert gave and keeps the
    // lot ahead of 401.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET SITUACAO = 'C', SEQUENCIA = 0 WHERE ID_LOTE_ABATE = 901"));
    // The settlement starts out open and not cancelled, and reaches the lot only through the
    // ACERTO_LOTE row that follows.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO, CANCELADO) "
                           "VALUES (9001, 401, 0, 0)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                           "VALUES (9001, 9001, 401)"));
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        db::Query* l = w.Q_LoteAbate;
        // 901 and 401. Lot 902 is started but has no heads, and an order by carcass weight leaves
        // it out.
        ASSERT_EQ(l->RecordCount(), 2);
        l->First();
        EXPECT_EQ(Valor(l, "ID_LOTE_ABATE").toInt(), 901);
        EXPECT_EQ(Valor(l, "situacao_lote_descricao").toString(), QStringLiteral("Sim"));
        // The release lock reads the first lot listed: the cancelled one is not released.
        EXPECT_FALSE(w.CondicoesOrdem(*w.MainTable).primeiroLoteLiberado);
        // The settlement report's lot: the one clicked while it alone is selected.
        ui::DbGrid* g = w.cxGrid2DBTableView1;
        // Zero marks "no lot chosen". With both rows selected the click must leave it alone; with
        // one row selected it takes that row's id.
        w.id_lote_abate = 0;
        g->SelectAll();
        // The handler is called directly instead of through a mouse event, which would change the
        // selection the check depends on.
        g->OnCellClick(*g->Columns(0));
        EXPECT_EQ(w.id_lote_abate, 0);
        g->ClearSelection();
        g->selectRow(0);
        g->OnCellClick(*g->Columns(0));
        EXPECT_EQ(w.id_lote_abate, 901);
        // The EU check is locked on a lot whose property is not enabled.
        EXPECT_TRUE(g->ColumnByField(QStringLiteral("HABILITADO_UE"))->ReadOnly);
        // The last row is lot 401, the one that the settlement is tied to.
        l->Last();
        EXPECT_EQ(Valor(l, "EXISTE_ACERTO").toInt(), 0); // an open settlement does not count
        ui::CellStyle estilo;
        // The style starts out empty, so the red can only come from the drawing handler.
        w.cxGrid2DBTableView1->OnDrawCell(ui::GridRow(l, 0), *w.cxGrid2DBTableView1->Columns(0), estilo);
        EXPECT_EQ(estilo.Foreground, QColor(Qt::red));
    });
    // Closing the settlement makes it count, and deleting 901 leaves the released lot 401 first in
    // the list; the next window shows both effects.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ENCERRADO = 1 WHERE ID_ACERTO = 9001"));
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 901"));
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        ASSERT_EQ(w.Q_LoteAbate->RecordCount(), 1);
        EXPECT_TRUE(w.CondicoesOrdem(*w.MainTable).primeiroLoteLiberado);
        EXPECT_EQ(Valor(w.Q_LoteAbate, "EXISTE_ACERTO").toInt(), 1);
        // A settled lot locks its editing buttons and the release, which were enabled on this same
        // lot before it was settled.
        EXPECT_FALSE(w.SpeedButton2->Enabled());
        EXPECT_FALSE(w.SpeedButton4->Enabled());
        EXPECT_FALSE(w.b_LiberaFaturamento->Enabled());
    });
    // A live-weight order lists its started lot with no heads.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 0 WHERE ID_ORDEM_COMPRA_GADO = 401"));
    // Lots 401 and 902: the started lot without heads, left out under carcass weight, now appears.
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) { EXPECT_EQ(w.Q_LoteAbate->RecordCount(), 2); });
}

// Guards the null case of the cancel flag. In SQL a comparison with NULL is not true, so a plain
// test for 0 would drop settlements whose flag was never filled in.
TEST_F(LotesAbate, AClosedSettlementWithoutCancelFlagIsNotCancelled)
{
    struct Caso
    {
        // SQL text rather than a number, so that NULL can be one of the cases.
        const char* cancelado;
        bool vale; // the settlement counts: the lot is settled and the order read-only
    };
    const Caso casos[] = {{"0", true}, {"NULL", true}, {"1", false}};
    // The link goes in once, ahead of the settlement it names, and stays in place while the loop
    // replaces that settlement for each case.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                           "VALUES (9001, 9001, 401)"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cancelado);
        // The settlement of the previous case must go first, as each case uses the same id.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 9001"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO, CANCELADO) "
                               "VALUES (9001, 401, 1, %1)")
                    .arg(QLatin1String(c.cancelado)));
        // The order is opened twice: first on its opening page for the save button, then on the
        // lots page. Abre does not close the window, so this action has to leave by itself.
        Abre(401, [&](TF_OrdemCompraDetalhe& w) {
            EXPECT_EQ(w.B_Grava->Enabled(), !c.vale);
            w.B_Sair->Click();
        });
        Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
            EXPECT_EQ(Valor(w.Q_LoteAbate, "EXISTE_ACERTO").toInt(), c.vale ? 1 : 0);
            EXPECT_EQ(w.SpeedButton2->Enabled(), !c.vale);
        });
    }
}

// Follows a line from unit price to the amount left after the settlement's deductions. Each source
// also gets an amount that must not be counted, large or odd enough to show up in the result if it
// were.
TEST_F(LotesAbate, ComputedColumnsMatchHandFigures)
{
    // 450 kg at 300.00: a percentage bonus of 2 % on a line without discount, a value bonus on
    // the bruised line (5 % typification discount).
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET PESO = 450, PESO_LIQUIDO = 450, VALOR_UNITARIO = 300, "
                           "VALOR_UNITARIO_ORIGINAL = 300, TIPO_BONUS = 'P', VALOR_BONUS = 2 WHERE ID_LOTE_ABATE_PRECO = 40111"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET VALOR_UNITARIO_ORIGINAL = 300, TIPO_BONUS = 'V', "
                           "VALOR_BONUS = 3.455 WHERE ID_LOTE_ABATE_PRECO = 40112"));
    // A settlement with expenses, advances and Funrural; its invoice's IRRF and CSLL, a complement
    // note's IRRF that does not count, and a cancelled settlement that does not count at all.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO, CANCELADO, "
                           "VALOR_DESPESAS, VALOR_FUNRURAL, VALOR_ADIANTAMENTO) VALUES (9001, 401, 0, 0, 100, 50, 200)"));
    // Closed and cancelled at once. Its three amounts of 1000 would swamp the expected 100, 50 and
    // 200.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO, CANCELADO, "
                           "VALOR_DESPESAS, VALOR_FUNRURAL, VALOR_ADIANTAMENTO) VALUES (9002, 401, 1, 1, 1000, 1000, 1000)"));
    // The settlement's id is reused as the link's own id, giving both settlements a row for lot
    // 401 in one statement.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                           "SELECT ID_ACERTO, ID_ACERTO, 401 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO IN (9001, 9002)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
                           "SEQUENCIAL_NOTA_ENTRADA) VALUES (9001, 9001, 'P', 9001)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
                           "SEQUENCIAL_NOTA_ENTRADA) VALUES (9002, 9001, 'C', 9002)"));
    // On invoice 9001 the first two rows give the 30 and the 20 expected below. The 7 differs from
    // the first only in its CODIGO_TIPO_TRIBUTACAO and is left out; the 999 hangs on the
    // complement note.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO) "
        "SELECT 9001, 9001, 5, 1, 30 FROM DUAL UNION ALL SELECT 9002, 9001, 11, 1, 20 FROM DUAL "
        "UNION ALL SELECT 9003, 9001, 5, 2, 7 FROM DUAL UNION ALL SELECT 9004, 9002, 5, 1, 999 FROM DUAL"));

    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        // 300 plus 2 % is 306.
        EXPECT_DOUBLE_EQ(Linha(w, 40111, "UNITARIO_CALCULADO"), 306);
        // The value bonus is added after the discount is taken: 285 + 3.455 = 288.455, rounded to
        // 288.46.
        EXPECT_DOUBLE_EQ(Linha(w, 40112, "UNITARIO_CALCULADO"), 288.46); // 300 - 15.00 + 3.46
        // 450 / 15 x 300. The total uses the stored unit price, not the calculated one, since 306
        // would give 9180.
        EXPECT_DOUBLE_EQ(Linha(w, 40111, "TOTAL"), 9000);
        const double geral = Linha(w, 40111, "TOTAL_GERAL");
        // The exact sum is 32345.5884, rounded once at the end.
        EXPECT_DOUBLE_EQ(geral, 32345.59); // 9000 + 5696.0417 + 17649.5467
        EXPECT_DOUBLE_EQ(Linha(w, 40111, "DESPESAS"), 100);
        EXPECT_DOUBLE_EQ(Linha(w, 40111, "VALOR_ADIANTAMENTO"), 200);
        EXPECT_DOUBLE_EQ(Linha(w, 40111, "VALOR_FUNRURAL"), 50);
        EXPECT_DOUBLE_EQ(Linha(w, 40111, "VALOR_IRRF"), 30);
        EXPECT_DOUBLE_EQ(Linha(w, 40111, "VALOR_CSLL"), 20);
        // The deductions come to 400, which leaves 31945.59.
        EXPECT_DOUBLE_EQ(Linha(w, 40111, "VALOR_TOTAL_GERAL"), 32345.59 - 100 - 200 - 50 - 30 - 20);
    });
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UNIDADE_COMPRA = 'K' WHERE CODIGO_EMPRESA = 1"));
    // With unit 'K' the price is per kilo, so the weight is no longer divided by 15: 450 x 300 =
    // 135000.
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) { EXPECT_DOUBLE_EQ(Linha(w, 40111, "TOTAL"), 135000); });
}

// Starts from 9000.00 of goods, takes off the lot's share of the Funrural and works out each bonus
// on the 8950.00 that remain.
TEST_F(LotesAbate, ValueTotalsWithBonusesAndASharedSettlementFunrural)
{
    PrecosRedondos();
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET PROGRAMA_BONUS = 1"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET IMPRIME_INSS = 1"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PARTICIPA_PROGRAMA_BONUS = 1 WHERE ID_ORDEM_COMPRA_GADO = 401"));
    // Enabling every property shows that the property alone is not enough: the lot's own flag is
    // still unset.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PROPRIEDADE_RURAL SET HABILITADO_UE = 1"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.BONUS_PECUARISTA (ID_BONUS_PECUARISTA, ID_ORDEM_COMPRA_GADO, "
                           "BONUS_FIDELIDADE) VALUES (9001, 401, 2)"));
    // The weight, finish and age bonuses add up to 1 %, so a quality bonus that missed one of them
    // would not reach 89.50.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.BONUS_PECUARISTA_LOTE (ID_BONUS_PECUARISTA_LOTE, ID_BONUS_PECUARISTA, "
                           "ID_LOTE_ABATE, BONUS_UE, BONUS_PESO, BONUS_ACABAMENTO, BONUS_IDADE) "
                           "VALUES (9001, 9001, 401, 1, 0.5, 0.25, 0.25)"));
    // One settlement of the two lots: half its Funrural to each; a cancelled one adds nothing.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO, VALOR_FUNRURAL) "
                           "SELECT 9001, 401, 0, 100 FROM DUAL UNION ALL SELECT 9002, 401, 1, 900 FROM DUAL"));
    // The first settlement covers lots 401 and 402, so 100 is split into 50 each. The second
    // covers only 401 and is cancelled, so its 900 must not appear.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                           "SELECT 9001, 9001, 401 FROM DUAL UNION ALL SELECT 9002, 9001, 402 FROM DUAL "
                           "UNION ALL SELECT 9003, 9002, 401 FROM DUAL"));

    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        db::Query* t = w.Q_TotalLAPreco;
        EXPECT_DOUBLE_EQ(Valor(t, "TOTAL_GERAL").toDouble(), 9000);
        EXPECT_DOUBLE_EQ(Valor(t, "TOTAL_CABECAS").toDouble(), 14);
        EXPECT_DOUBLE_EQ(Valor(t, "VALOR_FUNRURAL").toDouble(), 50);
        // Worked on the value after Funrural; 2 % of the full 9000 would be 180.
        EXPECT_DOUBLE_EQ(Valor(t, "BONUS_FIDELIDADE").toDouble(), 179); // 8950 x 2 %
        // 0.5 + 0.25 + 0.25 = 1 % of 8950.
        EXPECT_DOUBLE_EQ(Valor(t, "BONUS_QUALIDADE").toDouble(), 89.5);
        // The UE bonus needs the lot's own flag, even on an enabled property; ticking the
        // check writes the lot at once and the totals follow.
        EXPECT_DOUBLE_EQ(Valor(t, "BONUS_UE").toDouble(), 0);
        // 9218.50, with the UE bonus still at nothing.
        EXPECT_DOUBLE_EQ(Valor(t, "VALOR_LIQUIDO").toDouble(), 8950 + 179 + 89.5);
        EXPECT_TRUE(w.lblBonusUE->isVisibleTo(&w));
        // The dataset must be in edit for the field to accept a value. No Post follows, because
        // setting the field posts the row, as the Browse state checked next confirms.
        w.Q_LoteAbate->Edit();
        w.Q_LoteAbate->FieldByName(QStringLiteral("HABILITADO_UE"))->AsInteger = 1;
        EXPECT_EQ(w.Q_LoteAbate->State(), db::DataSetState::Browse);
        // Read straight from the table, so a change held only in the dataset would not pass.
        EXPECT_EQ(db.value(QStringLiteral("SELECT HABILITADO_UE FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 401")).toInt(), 1);
        // The pointer taken at the start still serves, as the totals query is refreshed in place;
        // 1 % of 8950 is 89.50, which lifts the net to 9308.
        EXPECT_DOUBLE_EQ(Valor(t, "BONUS_UE").toDouble(), 89.5);
        EXPECT_DOUBLE_EQ(Valor(t, "VALOR_LIQUIDO").toDouble(), 8950 + 179 + 89.5 + 89.5);
    });
    // Outside the bonus programme no bonus is paid.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PARTICIPA_PROGRAMA_BONUS = 0 WHERE ID_ORDEM_COMPRA_GADO = 401"));
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        // The Funrural is still deducted, 9000 - 50, while the bonus rows remain in the tables but
        // are ignored.
        EXPECT_DOUBLE_EQ(Valor(w.Q_TotalLAPreco, "VALOR_LIQUIDO").toDouble(), 8950);
    });
}

// Setting a field recomputes the line while it is still in edit, so every figure is read before
// any Post. Each block cancels its edit to leave the stored line unchanged.
TEST_F(LotesAbate, CorrectingALineRecomputesItsNetWeightTotalAndFunrural)
{
    // Carcass weight: the two newest oxen of the class make the weight of two paid heads
    // (147.5 + 146.3 and 140.5 + 139.3), not the oldest two (557.6).
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        db::Query* q = w.Q_LoteAbatePreco;
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), 40111));
        q->Edit();
        // Changing the settled heads is what makes the weight be gathered again from the
        // carcasses: 293.8 + 279.8 = 573.6.
        q->FieldByName(QStringLiteral("QUANTIDADE_ACERTO"))->AsInteger = 2;
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("PESO_LIQUIDO"))->AsFloat(), 573.6);
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("TOTAL"))->AsFloat(), 11950); // 573.6 / 15 x 312.5
        q->Cancel();
    });

    // Live weight: the line's discount wins over the typification's, then the kg discount.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 0 WHERE ID_ORDEM_COMPRA_GADO = 401"));
    // All the lot's lines get the same round weight and a further 2 kg off, so each expected net
    // weight can be worked out by hand.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET PESO = 300, DESCONTO_PESO = 2 WHERE ID_LOTE_ABATE = 401"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET DIGITA_FUNRURAL_ORDEM_COMPRA = 1, "
                           "FUNRURAL_PESSOA_FISICA = NULL, FUNRURAL_PESSOA_JURIDICA = NULL"));
    // The seeded weights are not the lines' net weights: the closing's correction is declined.
    const QString divergencia = QStringLiteral(
        "Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?");
    // Queued before the window is opened, as Lotes gives no chance to answer once the action has
    // returned.
    dialogs.Answer(ui::mrNo, divergencia);
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        db::Query* q = w.Q_LoteAbatePreco;
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), 40112)); // Contusão, 5 %
        q->Edit();
        // The new head count only triggers the calculation; live weight does not depend on it. 300
        // - 15 - 2 = 283.
        q->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger = 1;
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("PESO_LIQUIDO"))->AsFloat(), 283); // 300 - 5 % - 2
        // No Funrural rate anywhere: the line is refused with the message, nothing computed.
        dialogs.Clear();
        // The message is shown first and Abort is thrown out of the assignment itself, so the line
        // stays in edit until the Cancel below.
        EXPECT_THROW(q->FieldByName(QStringLiteral("DESCONTO EFETUADO"))->AsFloat = 10, platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{kSemAliquotaFunrural});
        // The net weight is worked out before the rate is needed, so it already holds the new
        // figure when the assignment is aborted: 300 - 30 - 2. The line's 10 % replaces the
        // typification's 5 %.
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("PESO_LIQUIDO"))->AsFloat(), 268); // 300 - 10 % - 2
        q->Cancel();
    });
    // The same rate for natural and legal persons, so the result does not depend on which the
    // producer is.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET FUNRURAL_PESSOA_FISICA = 1.5, FUNRURAL_PESSOA_JURIDICA = 1.5"));
    dialogs.Answer(ui::mrNo, divergencia);
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        db::Query* q = w.Q_LoteAbatePreco;
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), 40112));
        q->Edit();
        q->FieldByName(QStringLiteral("DESCONTO EFETUADO"))->AsFloat = 10;
        // 5583.333 is rounded to the cent here.
        EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("TOTAL"))->AsFloat(), 5583.33); // 268 / 15 x 312.5
        // 1.5 % of 5583.33 is 83.74995, so the tolerance accepts it with or without rounding to
        // the cent.
        EXPECT_NEAR(q->FieldByName(QStringLiteral("VALOR_DESCONTO_FUNRURAL"))->AsFloat(), 83.75, 0.001);
        q->Cancel();
    });
}

// One query and one grid serve both price tabs. The test goes to the live-weight tab and back,
// checking that rows and columns follow the tab while the value totals follow the order's kind of
// weight.
TEST_F(LotesAbate, ALiveWeightOrderPaysItsLiveWeightLines)
{
    // 7,000 kg live at a 52 % yield: 3,640 kg at 300.00 per arroba.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 0 WHERE ID_ORDEM_COMPRA_GADO = 401"));
    // TIPO_PESO 'V' is what sets this line apart from the three carcass lines of the same lot. It
    // carries a typification as well, to show that the typification's discount is not applied to
    // it.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, ID_ESPECIE_GADO, "
        "ID_TIPIFICACAO_GADO, QUANTIDADE, QUANTIDADE_ACERTO, PESO, DESCONTO, DESCONTO_PESO, PERCENTUAL_APROVEITAMENTO, "
        "PESO_LIQUIDO, VALOR_UNITARIO_ORIGINAL, VALOR_UNITARIO, ID_ESPECIE_GADO_NOTA, ESPECIE_PAUTA) "
        "VALUES (9001, 401, 'V', 1, 2, 14, 14, 7000, 0, 0, 52, 3640, 300, 300, 1, 1)"));
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        ui::DbGrid* g = w.cxGrid1DBBandedTableView1;
        auto visivel = [g](const char* campo) { return g->ColumnByField(QLatin1String(campo))->Visible(); };
        EXPECT_EQ(w.Q_LoteAbatePreco->RecordCount(), 3); // the carcass lines stay on their tab
        EXPECT_TRUE(visivel("CLASSIFICACAO"));
        EXPECT_FALSE(visivel("DESCONTO_PESO"));
        // 3640 / 15 x 300 = 72800, from the live line alone, although the grid still shows the
        // carcass lines.
        EXPECT_DOUBLE_EQ(Valor(w.Q_TotalLAPreco, "TOTAL_GERAL").toDouble(), 72800);
        EXPECT_DOUBLE_EQ(Valor(w.Q_TotalLAPreco, "TOTAL_CABECAS").toDouble(), 14);

        ASSERT_TRUE(w.tabPrecoPesoVivo->TabVisible());
        // Changing the tab reloads the same price query, so any line position held before is lost.
        w.PageControlPrecosLote->setCurrentWidget(w.tabPrecoPesoVivo);
        ASSERT_EQ(w.Q_LoteAbatePreco->RecordCount(), 1);
        EXPECT_EQ(Valor(w.Q_LoteAbatePreco, "DESCONTO").toDouble(), 0); // no typification discount live
        EXPECT_DOUBLE_EQ(Valor(w.Q_LoteAbatePreco, "TOTAL").toDouble(), 72800);
        for (const char* c : {"CLASSIFICACAO", "DESCRICAO", "rastreado", "VALOR_BONUS", "DESC_IDADE"})
            EXPECT_FALSE(visivel(c)) << c;
        EXPECT_TRUE(visivel("DESCONTO_PESO"));
        w.PageControlPrecosLote->setCurrentWidget(w.tabCarcacasAbatidas);
        // Going back must restore the columns hidden for live weight, not merely reload the rows.
        EXPECT_TRUE(visivel("CLASSIFICACAO"));
        EXPECT_EQ(w.Q_LoteAbatePreco->RecordCount(), 3);
    });
}

// Runs the grid's button handler on both kinds of order. Under live weight it goes through a
// cancelled search, a typification and a class, all on one line that is never posted.
TEST_F(LotesAbate, ClassTypificationAndQualitySearchesOnlyOnLiveWeightOrders)
{
    // The handler chooses its search by the column it is given, so the columns are found by field
    // name, independent of their position.
    auto coluna = [](TF_OrdemCompraDetalhe& w, const char* campo) -> ui::Column& {
        return *w.cxGrid1DBBandedTableView1->ColumnByField(QLatin1String(campo));
    };
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        w.cxGrid1DBBandedTableView1ButtonClick(coluna(w, "CLASSIFICACAO"));
        w.cxGrid1DBBandedTableView1ButtonClick(coluna(w, "TIPIFICACAO"));
        // Holds only while no earlier test has left its search form behind, which TearDown sees
        // to.
        EXPECT_TRUE(F_PesquisaGlobal5.isNull()); // a carcass-weight order opens nothing
        EXPECT_EQ(w.Q_LoteAbatePreco->State(), db::DataSetState::Browse);
    });
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 0 WHERE ID_ORDEM_COMPRA_GADO = 401"));
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        db::Query* q = w.Q_LoteAbatePreco;
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_LOTE_ABATE_PRECO"), 40111));
        // The reaction is registered before the click, because the click does not return until the
        // modal search has closed.
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) { p.B_Cancela->Click(); });
        w.cxGrid1DBBandedTableView1ButtonClick(coluna(w, "DESCRICAO"));
        EXPECT_EQ(q->State(), db::DataSetState::Browse); // a cancelled search changes nothing
        // The bruised typification: its 5 % discount makes the net weight.
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
            // If the code is missing, the ASSERT ends this reaction before OK is clicked, so no
            // wrong row can be chosen.
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 2));
            p.B_OK->Click();
        });
        w.cxGrid1DBBandedTableView1ButtonClick(coluna(w, "TIPIFICACAO"));
        // The choice has put the line in edit and filled it in, but nothing is stored yet; the
        // class search below continues on the same edit.
        EXPECT_EQ(q->State(), db::DataSetState::Edit);
        EXPECT_EQ(Valor(q, "TIPIFICACAO").toString(), QStringLiteral("Con"));
        EXPECT_DOUBLE_EQ(Valor(q, "PESO_LIQUIDO").toDouble(), 2413.19); // 2540.2 - 5 %
        // The class search lists the line's species only; the choice brings its names.
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
            // Checked before the valid class is located, since Locate moves the cursor and OK
            // takes the current row.
            EXPECT_FALSE(p.Query->Locate(QStringLiteral("Código"), 3)); // a cow class
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Código"), 1));
            p.B_OK->Click();
        });
        w.cxGrid1DBBandedTableView1ButtonClick(coluna(w, "CLASSIFICACAO"));
        EXPECT_EQ(Valor(q, "ID_CLASSIFICACAO_PESAGEM").toInt(), 1);
        EXPECT_EQ(Valor(q, "ESPECIE PESAGEM").toString(), QStringLiteral("BOI"));
        q->Cancel();
        // No reaction is left over, so each of the three searches really opened.
        EXPECT_EQ(modal.Pending(), 0);
    });
}

// Takes lot 901 through refusal, cancelling and return on a pending order, then cancels it again
// once the order counts in the day's cash. The first round must end with the lot active, or the
// second would have nothing to cancel.
TEST_F(LotesAbate, CancelAndReturnALotWithoutHeadsUnderTheCashLimit)
{
    // The answers are matched with these texts, so they must follow the program's wording letter
    // for letter.
    const QString cancela = QStringLiteral("Confirma o cancelamento do Lote 901?");
    const QString retorna = QStringLiteral("Confirma o retono do Lote 901?");
    LoteVazio(901);
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1"));
    // A stale purchase total on the day of the order's first instalment shows the reprocessing.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ALCADA_COMPRA_DIARIA"));
    // The date comes from the instalment itself, so the row falls on the right day whatever the
    // demo data hold. The purchase total of 1 is a marker that a recalculation would overwrite.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ALCADA_COMPRA_DIARIA (ID_ALCADA_COMPRA_DIARIA, CODIGO_EMPRESA, DATA, "
                           "CAIXA_PREVISTO, VALOR_COMPRADO, VALOR_FATURADO, CAIXA_DISPONIVEL) "
                           "SELECT 9001, 1, TRUNC(DATA), 1000000, 1, 0, 999999 FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA "
                           "WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = 40401"));
    auto comprado = [this] {
        return db.value(QStringLiteral("SELECT VALOR_COMPRADO FROM TARVO_PEC.ALCADA_COMPRA_DIARIA")).toDouble();
    };
    // Reads the table rather than the grid's query, so it proves that the change was stored.
    auto situacao = [this] {
        return db.value(QStringLiteral("SELECT SITUACAO FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 901")).toString();
    };

    // A pending order: the lot changes, the day's cash is left alone.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'PE' WHERE ID_ORDEM_COMPRA_GADO = 401"));
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        ASSERT_TRUE(w.Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), 901));
        EXPECT_TRUE(w.btnCancelaLote->Visible());
        EXPECT_TRUE(w.btnCancelaLote->Enabled());
        EXPECT_FALSE(w.btnRetornaLote->Visible());
        // Answering no must leave the lot active; the same button is then pressed again with a
        // yes.
        dialogs.Answer(ui::mrNo, cancela);
        w.btnCancelaLote->Click();
        EXPECT_EQ(situacao(), QStringLiteral("A"));
        dialogs.Answer(ui::mrYes, cancela);
        w.btnCancelaLote->Click();
        EXPECT_EQ(situacao(), QStringLiteral("C"));
        // The list is reloaded after the change and must come back to the same lot, as the buttons
        // checked next depend on the current row.
        EXPECT_EQ(Valor(w.Q_LoteAbate, "ID_LOTE_ABATE").toInt(), 901);
        EXPECT_TRUE(w.btnRetornaLote->Visible());
        EXPECT_FALSE(w.btnCancelaLote->Visible());
        dialogs.Answer(ui::mrYes, retorna);
        w.btnRetornaLote->Click();
        EXPECT_EQ(situacao(), QStringLiteral("A"));
        // The lot with heads and prices cannot be cancelled.
        ASSERT_TRUE(w.Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), 401));
        EXPECT_FALSE(w.btnCancelaLote->Enabled());
    });
    // Still the marker: cancelling and returning on a pending order did not recalculate the day.
    EXPECT_EQ(comprado(), 1);
    EXPECT_EQ(dialogs.Pending(), 0);

    // Past "PE" the order's instalments count again in the day's cash.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'RE' WHERE ID_ORDEM_COMPRA_GADO = 401"));
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        ASSERT_TRUE(w.Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), 901));
        dialogs.Answer(ui::mrYes, cancela);
        w.btnCancelaLote->Click();
    });
    EXPECT_EQ(situacao(), QStringLiteral("C"));
    // The new total depends on the seeded instalments, so the check is only that the marker has
    // been replaced by something larger.
    EXPECT_GT(comprado(), 1);

    // Without the cash limit neither button shows.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 0"));
    // Lot 901 is still cancelled, so without this setting even the return button has to disappear.
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        EXPECT_FALSE(w.btnCancelaLote->Visible());
        EXPECT_FALSE(w.btnRetornaLote->Visible());
    });
}

// Needs three kinds of order: received without a lot, with a lot but not received, and with
// neither. The first is made by deleting a lot, the others are looked up in the demo data.
TEST_F(LotesAbate, ANewLotOnlyForAnOrderNeitherReceivedNorWithALot)
{
    const QString recebida = QStringLiteral(
        "Esta Ordem de Compra já foi recebida.\rCaso deseje incluir um novo lote, faça através do programa "
        "\"Altera Escala do Abate\"");
    const QString comLote = QStringLiteral(
        "Já existe um Lote Abate lançado para esta Ordem de Compra\rCaso deseje incluir um novo lote, somente será "
        "possível após o Recebimento do Gado, através do programa \"Altera Escala do Abate\"");
    // Without its lot, order 401 can be refused only because of its receipt, which separates the
    // two reasons.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 401"));
    // Searching for a fitting order avoids fixed ids; MIN gives the same one on each run and
    // returns null when there is none.
    const QVariant semNada = db.value(QStringLiteral(
        "SELECT MIN(O.ID_ORDEM_COMPRA_GADO) FROM TARVO_PEC.ORDEM_COMPRA_GADO O "
        " WHERE NOT EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE L WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)"
        "   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.RECEBIMENTO_GADO R WHERE R.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)"));
    const QVariant comLoteSemRecebimento = db.value(QStringLiteral(
        "SELECT MIN(O.ID_ORDEM_COMPRA_GADO) FROM TARVO_PEC.ORDEM_COMPRA_GADO O "
        " WHERE EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE L WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)"
        "   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.RECEBIMENTO_GADO R WHERE R.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)"));
    // A null id would convert to 0 and make the checks below meaningless, so the test stops here
    // if the demo data lack such an order.
    ASSERT_FALSE(semNada.isNull());
    ASSERT_FALSE(comLoteSemRecebimento.isNull());
    Lotes(401, [&](TF_OrdemCompraDetalhe& w) {
        dialogs.Clear();
        EXPECT_FALSE(w.LancarLoteAbatePreco(401)); // received, even with no lot left
        // The order checked is the one passed in, not the one open in the window, so a single
        // window serves all three cases.
        EXPECT_FALSE(w.LancarLoteAbatePreco(comLoteSemRecebimento.toDouble()));
        // Comparing the whole list also proves that each refusal shows exactly one message, in the
        // order of the calls.
        EXPECT_EQ(dialogs.Texts(), (QStringList{recebida, comLote}));
        dialogs.Clear();
        EXPECT_TRUE(w.LancarLoteAbatePreco(semNada.toDouble()));
        EXPECT_TRUE(dialogs.Texts().isEmpty());
    });
}

// Each case stores a wrong net weight, accepts the correction and opens the order a second time.
// The second visit would ask again if the correction wrote a figure that the comparison does not
// accept.
TEST_F(LotesAbate, ALiveWeightLineCorrectedAtClosingStaysCorrected)
{
    const QString divergencia = QStringLiteral(
        "Existe(m) peso(s) divergente(s) na Pesagem e Nota Fiscal de Entrada. Deseja Atualizar?");
    struct Caso
    {
        const char* nome;
        // Both are SQL text placed in the update, so a case can give NULL or name a column: "PESO"
        // copies the line's gross weight into its net weight.
        const char* aproveitamento;
        const char* liquidoGravado;
        double corrigido;
    };
    const Caso casos[] = {
        // A 52 % yield whose net weight is still the gross weight: 2540.2 x 52 %.
        {"a yield of 52 %", "52", "PESO", 1320.904},
        // No yield is a yield of 100 %: a wrong net weight is found and set to the gross weight.
        {"no yield", "NULL", "1", 2540.2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both discounts are cleared so that the yield alone separates the gross weight from the
        // net.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET PERCENTUAL_APROVEITAMENTO = %1, "
                               "PESO_LIQUIDO = %2, DESCONTO = 0, DESCONTO_PESO = 0 WHERE ID_LOTE_ABATE_PRECO = 40111")
                    .arg(QLatin1String(c.aproveitamento), QLatin1String(c.liquidoGravado)));
        dialogs.Clear();
        dialogs.Answer(ui::mrYes, divergencia);
        // The action is empty because opening the page and leaving it is all that the correction
        // needs.
        Lotes(401, [](TF_OrdemCompraDetalhe&) {});
        // The queued yes was used up, so the question really was asked; otherwise the stored
        // weight might be right for another reason.
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT PESO_LIQUIDO FROM TARVO_PEC.LOTE_ABATE_PRECO "
                                                 "WHERE ID_LOTE_ABATE_PRECO = 40111"))
                             .toDouble(),
                         c.corrigido);
        // The texts of the first visit must go, or the check below would find the question asked
        // there. No answer is queued this time, as none should be needed.
        dialogs.Clear();
        Lotes(401, [](TF_OrdemCompraDetalhe&) {});
        EXPECT_FALSE(dialogs.Texts().contains(divergencia));
    }
}

} // namespace
