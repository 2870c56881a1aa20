// The deduction dialog over demo settlement 403 (producer 1003): the advances offered by each source
// net of their reimbursements and, once, of what invoices already deduct, adding and removing with the
// title rules, the value limit, and the confirmation that recomputes the settlement or refuses it.
#include "FaturamentoDetalheFixture.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoDetalheDesconto.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <gtest/gtest.h>

namespace {

// Drives the deduction dialog as a user would, through its grids and buttons, and checks the
// outcome in the database. The fixture's helpers insert advances and reimbursements, open the
// dialog over the item window and add an advance by its title number. Chosen advances are staged
// in a temporary table, which feeds the dialog's totals; confirming writes the settlement, and
// leaving without confirming empties the table. Test rows must be inserted before the dialog is
// shown, since showing it loads the list. One test skips the item window and hands the dialog its
// settlement query and result variables directly.
const QString kNaoLiquidado = QStringLiteral(
    "O adiantamento não está liquidado! Efetue a liquidação deste título para poder inclui-lo no acerto!");
const QString kParcial = QStringLiteral("Este adiantamento já foi adicionado parcialmente neste Acerto! Exclua e "
                                        "efetue um único lançamento com o valor total.");

class DescontoAcerto : public FaturamentoDetalheDemo
{
protected:
    // The advances these tests leave out are justified when the item window is left.
    DescontoAcerto() { JustificaAoSair = true; }
    void TearDown() override
    {
        // An empty function gives the real clock back; otherwise a date set in one test would
        // reach the next. The dialog is released before the base fixture takes down what it was
        // opened over.
        db::sqlite::functions::setClockForTests({});
        if (F_FaturamentoDetalheDesconto)
            F_FaturamentoDetalheDesconto->Free();
        FaturamentoDetalheDemo::TearDown();
    }
    // An advance of the order paid by a title (paid when baixa is given).
    void Adiantamento(int ordem, int id, const char* tipo, double valor, const char* empenho, const char* baixa,
                      const char* vencimento = "DATE '2030-01-10'")
    {
        // The title number is the advance's id plus 100, so advance 9101 is paid by title 9201.
        // That title number is the key under which the dialog lists it. Dates and the commitment
        // are inserted as SQL text, which lets a caller pass NULL or a DATE literal, while amount
        // and kind are bound as values.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                               "CODIGO_FORNECEDOR, VALOR, ORIGEM, DATA_VENCIMENTO, DATA_BAIXA) VALUES (%1, 1, 1003, "
                               ":VALOR, 'A', %2, %3)")
                    .arg(id + 100)
                    .arg(QLatin1String(vencimento), QLatin1String(baixa)),
                {{QStringLiteral("VALOR"), valor}});
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, "
                               "ID_ORDEM_COMPRA_GADO, VALOR, TIPO, CODIGO_EMPENHO, SEQUENCIAL_TITULO_PAGAR) VALUES "
                               "(%1, %2, :VALOR, :TIPO, %3, %4)")
                    .arg(id)
                    .arg(ordem)
                    .arg(QLatin1String(empenho))
                    .arg(id + 100),
                {{QStringLiteral("VALOR"), valor}, {QStringLiteral("TIPO"), QLatin1String(tipo)}});
    }
    // A supplier advance on the title with a reimbursement receivable partly received.
    void Ressarcimento(int id, int titulo, double valor, double recebido)
    {
        // The advance and cost rows carry a value of 0, so the amounts the dialog shows can't come
        // from them. They come from the title, the receivable and its receipt.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, "
                               "SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, VALOR) VALUES (%1, %2, 1003, 0)")
                    .arg(id)
                    .arg(titulo));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
                               "VALOR) VALUES (%1, 101, 0)")
                    .arg(titulo));
        // The receivable takes the id plus 8000 as its number, which keeps it apart from the
        // payable titles. Its value less the receipt below is the open part: 200 − 50 = 150 in the
        // finance case.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                               "VALOR) VALUES (%1, 1, :VALOR)")
                    .arg(id + 8000),
                {{QStringLiteral("VALOR"), valor}});
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RECEBIMENTO_FATURA (SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO, "
                               "VALOR_LIQUIDO, DATA) VALUES (%1, :RECEBIDO, :RECEBIDO, TRUNC(SYSDATE))")
                    .arg(id + 8000),
                {{QStringLiteral("RECEBIDO"), recebido}});
        // This link row joins the receivable to the advance, and so to the title being reimbursed.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_FORNECEDOR, "
                               "SEQUENCIAL_TITULO_RECEBER) VALUES (%1, %2)")
                    .arg(id)
                    .arg(id + 8000));
    }
    TF_FaturamentoDetalheDesconto& Abre(TF_ItemFaturamentoDetalhe& item)
    {
        ui::CreateForm(F_FaturamentoDetalheDesconto, &item);
        // The situation is set before Show, because the dialog reads its lists when it is shown.
        // Show does not block, so the test can go on working with the returned form.
        F_FaturamentoDetalheDesconto->situacao_lote = QStringLiteral("C");
        F_FaturamentoDetalheDesconto->Show();
        return *F_FaturamentoDetalheDesconto;
    }
    // Adds the available advance with that key (the current row of the list).
    void Adiciona(TF_FaturamentoDetalheDesconto& d, const QString& chave)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so later checks may
        // fail as well when a key is missing.
        ASSERT_TRUE(d.Q_Adiantamento->Locate(QStringLiteral("CHAVE"), chave)) << chave.toStdString();
        // With no rows selected, the button acts on the current row, the one Locate has just
        // found. A leftover selection would add other advances.
        d.DBGrid1->ClearSelection();
        d.SpeedButton2->Click();
    }
    double Acerto(const char* coluna)
    {
        // The value is read from the table, so it shows what was saved and not what a form still
        // holds in memory.
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403").arg(QLatin1String(coluna)))
            .toDouble();
    }
};

TEST_F(DescontoAcerto, EachSourceIsOfferedNetOfItsReceivedReimbursement)
{
    // Three sources are prepared: an advance of the settlement's own order 403, one of the
    // producer's other order 405, and further down a title with no order.
    Adiantamento(403, 9101, "COMPRA", 1000, "101", "DATE '2024-01-05'");
    Ressarcimento(1, 9201, 300, 100);
    Adiantamento(405, 9105, "COMPRA", 800, "102", "DATE '2024-01-05'");
    Ressarcimento(2, 9205, 200, 50);
    // A finance advance title of the producer, not tied to any order.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                           "CODIGO_FORNECEDOR, VALOR, ORIGEM, DATA_BAIXA) VALUES (9206, 1, 1003, 500, 'A', "
                           "DATE '2024-01-05')"));
    Ressarcimento(3, 9206, 200, 50);
    // 100.00 of it already deducted on another settlement's invoice, and 50.00 paid the maturity
    // of a hand-entered invoice (501); each counts once.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA (ID_ADIANTAMENTO_NOTA_ENTRADA, "
                           "SEQUENCIAL_NOTA_ENTRADA, VALOR, SEQUENCIAL_TITULO_PAGAR) VALUES (1, 405, 100, 9206)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
                           "CODIGO_FORNECEDOR, VALOR_PAGO) VALUES (501, 9206, 1003, 50)"));
    // Another producer's title is not offered.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                           "CODIGO_FORNECEDOR, VALOR, ORIGEM, DATA_BAIXA) VALUES (9207, 1, 1001, 500, 'A', SYSDATE)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, "
                           "SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR) VALUES (4, 9207, 1001)"));
    // The lambda runs while the item window of settlement 403 is open, and the dialog needs that
    // window as its owner.
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& item) {
        TF_FaturamentoDetalheDesconto& d = Abre(item);
        struct Caso
        {
            const char* chave;
            double valor;
            double ressarcimento;
            const char* tipo;
        };
        // An order's advance is offered less what was received back: 1,000 − 100 = 900 and 800 −
        // 50 = 750. The finance title also loses its earlier uses: 500 − 50 − 100 − 50 = 300. Its
        // open reimbursement of 150 is shown apart, while the order rows show 0 there. An advance
        // of another order is labelled with that order's number instead of its kind.
        const Caso casos[] = {
            {"9201", 900, 0, "ORDEM COMPRA - COMPRA"},
            {"9205", 750, 0, "ORDEM COMPRA - 405"},
            {"9206", 300, 150, "FINANCEIRO"},
        };
        db::Query& q = *d.Q_Adiantamento;
        // The exact count also proves that the other producer's title 9207 is left out.
        ASSERT_EQ(q.RecordCount(), 3);
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.chave);
            // Rows are found by key, so the test does not depend on the order of the list.
            ASSERT_TRUE(q.Locate(QStringLiteral("CHAVE"), QLatin1String(c.chave)));
            EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("Valor"))->AsFloat(), c.valor);
            EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("RESSARCIMENTO_ABERTO"))->AsFloat(), c.ressarcimento);
            EXPECT_EQ(q.FieldByName(QStringLiteral("DESC_TIPO"))->AsString(), QLatin1String(c.tipo));
        }
        // The finance advance is taken at its value less the open reimbursement, which is its maximum.
        Adiciona(d, QStringLiteral("9206"));
        // Of the 300 offered, 150 may still come back through the open reimbursement, so 300 − 150
        // = 150 is staged both as value and as upper limit.
        EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR || '/' || VALOR_MAXIMO || '/' || TIPO FROM "
                                          "TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA WHERE ID_ADIANTAMENTO_COMPRA_GADO "
                                          "= '9206'"))
                      .toString(),
                  QStringLiteral("150/150/FINANCEIRO"));
        EXPECT_DOUBLE_EQ(d.edtAdiantamentoCompra->Value(), 150);
        // Showing the dialog again keeps it: without ICMS advances only their own kind is cleared.
        d.Hide();
        d.Show();
        EXPECT_EQ(d.Q_TempAdiantamentoNotaEntrada->RecordCount(), 1);
        EXPECT_DOUBLE_EQ(d.edtAdiantamentoCompra->Value(), 150);
        EXPECT_DOUBLE_EQ(d.edtAdiantamentoIcms->Value(), 0);
        // Leaving without confirming takes every chosen deduction away.
        d.Close();
        // The staging table is counted directly, since the dialog's own totals would not reveal
        // rows left behind for a later settlement.
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA")), 0);
    });
}

TEST_F(DescontoAcerto, AddingFollowsTheTitleRulesAndTheValueStaysWithinItsMaximum)
{
    // One advance per rule: paid, unpaid and ordinary, and unpaid of the ICMS kind. The last two
    // keep the default due date of 10 January 2030.
    Adiantamento(403, 9101, "COMPRA", 1000, "101", "DATE '2024-01-05'");
    Adiantamento(403, 9102, "COMPRA", 300, "102", "NULL");
    Adiantamento(403, 9103, "ICMS COMPRA", 200, "NULL", "NULL");
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& item) {
        TF_FaturamentoDetalheDesconto& d = Abre(item);
        ASSERT_EQ(d.Q_Adiantamento->RecordCount(), 3);
        const QString staged = QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA");

        // An unpaid ordinary advance is refused; an unpaid ICMS advance only once it is overdue.
        dialogs.Clear();
        // The refusal reaches the test as an Abort, after the message has been shown. Clearing the
        // recorded dialogs beforehand makes the text list hold this step's message alone.
        EXPECT_THROW(Adiciona(d, QStringLiteral("9202")), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{kNaoLiquidado});
        // The clock is moved to the day after the due date, when an unpaid ICMS advance counts as
        // overdue. The message names title 9203, not advance 9103.
        db::sqlite::functions::setClockForTests([] { return QDateTime(QDate(2030, 1, 11), QTime(8, 0)); });
        dialogs.Clear();
        EXPECT_THROW(Adiciona(d, QStringLiteral("9203")), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("O adiantamento está vencido! Efetue a liquidação do "
                                                              "título 9203 para poder inclui-lo no acerto!")});
        // Both refusals must leave the staging table empty, so the title check has to come before
        // the insert.
        EXPECT_EQ(Conta(staged), 0);
        // At 18:00 on the due date itself the advance is still accepted: the comparison is by day,
        // and the hour must not make it overdue.
        db::sqlite::functions::setClockForTests([] { return QDateTime(QDate(2030, 1, 10), QTime(18, 0)); });
        Adiciona(d, QStringLiteral("9203"));
        EXPECT_EQ(Conta(staged), 1);
        // ICMS advances add up in their own total, separate from the purchase advances checked
        // further down.
        EXPECT_DOUBLE_EQ(d.edtAdiantamentoIcms->Value(), 200);

        // The paid advance, taken in part, cannot be added a second time.
        Adiciona(d, QStringLiteral("9201"));
        db::Query& escolhidos = *d.Q_TempAdiantamentoNotaEntrada;
        ASSERT_TRUE(escolhidos.Locate(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO"), QStringLiteral("9201")));
        EXPECT_DOUBLE_EQ(escolhidos.FieldByName(QStringLiteral("VALOR_MAXIMO"))->AsFloat(), 1000);
        escolhidos.Edit();
        // One cent above the limit is the smallest excess. The check runs on Post, so assigning
        // the field raises nothing yet.
        escolhidos.FieldByName(QStringLiteral("VALOR"))->AsFloat = 1000.01;
        dialogs.Clear();
        EXPECT_THROW(escolhidos.Post(), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Operação não permitida! O Valor informado 1.000,01 é "
                                                              "maior que o valor máximo 1.000,00 (Valor - "
                                                              "Ressarcimento em Aberto).")});
        // The refused Post leaves the row in edit mode, so the value can be corrected without
        // calling Edit again.
        escolhidos.FieldByName(QStringLiteral("VALOR"))->AsFloat = 600;
        escolhidos.Post();
        EXPECT_DOUBLE_EQ(d.edtAdiantamentoCompra->Value(), 600);
        ASSERT_TRUE(d.Q_Adiantamento->Locate(QStringLiteral("CHAVE"), QStringLiteral("9201")));
        // Taking 600 of 1,000 leaves 400 on offer. The list of available advances therefore has to
        // be refreshed after the staged row is posted.
        EXPECT_DOUBLE_EQ(d.Q_Adiantamento->FieldByName(QStringLiteral("Valor"))->AsFloat(), 400);
        dialogs.Clear();
        // Although 400 is still listed, a second entry for the same title is refused: one title
        // may have one staged row, and a larger amount has to be entered in that row.
        EXPECT_THROW(Adiciona(d, QStringLiteral("9201")), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{kParcial});
        EXPECT_EQ(Conta(staged), 2);
        // Every kind is read whole, in a grid that shows all its columns.
        for (ui::DbGrid* g : {d.DBGrid1, d.DBGrid2}) {
            const ui::Column& tipo = *g->ColumnByField(QStringLiteral("DESC_TIPO"));
            db::Query& q = *g->DataSet();
            // Column widths are added up and compared with the visible area, so the last column
            // can't be pushed out of sight.
            int soma = 0;
            for (int i = 0; i < g->ColumnCount(); ++i)
                soma += g->Columns(i)->Width();
            EXPECT_LE(soma, g->viewport()->width());
            for (int linha = 0; linha < q.RecordCount(); ++linha)
                EXPECT_GT(tipo.Width(), g->fontMetrics().horizontalAdvance(
                                            q.ValueAt(linha, q.FieldByName(QStringLiteral("DESC_TIPO"))->Index()).toString()));
        }
        EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("FaturamentoDetalheDesconto.png")));

        // Removing gives the advance back whole.
        ASSERT_TRUE(escolhidos.Locate(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO"), QStringLiteral("9201")));
        d.DBGrid2->ClearSelection();
        d.SpeedButton3->Click();
        EXPECT_EQ(Conta(staged), 1);
        EXPECT_DOUBLE_EQ(d.edtAdiantamentoCompra->Value(), 0);
        ASSERT_TRUE(d.Q_Adiantamento->Locate(QStringLiteral("CHAVE"), QStringLiteral("9201")));
        // The offered value returns from 400 to the full 1,000, so it is worked out again from the
        // title and what is staged, and the partial use leaves no trace.
        EXPECT_DOUBLE_EQ(d.Q_Adiantamento->FieldByName(QStringLiteral("Valor"))->AsFloat(), 1000);
    });
}

TEST_F(DescontoAcerto, ConfirmingRecomputesTheSettlementOrRefusesAdvancesAboveItsGross)
{
    Adiantamento(403, 9101, "COMPRA", 1000, "101", "DATE '2024-01-05'");
    Adiantamento(403, 9102, "COMPRA", 900000, "102", "DATE '2024-01-05'");
    // The gross value before any change is kept. It is the reference for the refusals, which must
    // leave it alone, and for the final figures.
    const double bruto = Acerto("VALOR_BRUTO");
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& item) {
        TF_FaturamentoDetalheDesconto& d = Abre(item);
        // Nothing to deduct: the dialog stays open and the settlement is untouched.
        d.B_Ok->Click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.Confirmado());

        // Advances above the gross value of a natural person's settlement.
        Adiciona(d, QStringLiteral("9202"));
        struct Caso
        {
            double despesa;
            QString mensagem;
        };
        // The expense decides the wording: it is mentioned when it is above zero. Each expected
        // text stops at the bracket before the gross value, which comes from the demo data.
        const Caso casos[] = {
            {0, QStringLiteral("Operação não permitida! O Valor do Adiantamento (900.000,00) é maior que o Valor "
                               "Bruto do Acerto (")},
            {10, QStringLiteral("Operação não permitida! O Valor do Adiantamento (900.000,00) mais o Valor das "
                                "Despesas (10,00) é maior que o Valor Bruto do Acerto (")},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.despesa);
            d.edtDespesa->SetValue(c.despesa);
            try {
                d.B_Ok->Click();
                ADD_FAILURE() << "confirmed";
            } catch (const platform::Exception& e) {
                // The start and the end of the message are compared separately, leaving out the
                // gross value that stands between them.
                EXPECT_TRUE(e.message().startsWith(c.mensagem)) << e.message().toStdString();
                EXPECT_TRUE(e.message().endsWith(QStringLiteral(")! Ajuste a coluna \"Valor\" em Adiantamentos - "
                                                                "Nota Fiscal de Entrada")));
            }
            EXPECT_FALSE(d.Confirmado());
            EXPECT_DOUBLE_EQ(Acerto("VALOR_BRUTO"), bruto);
            // The flag that marks a settlement in progress must be down again after a refusal;
            // left up, the item window would go on as if the recomputation were still running.
            EXPECT_FALSE(item.Faturamento().gerando_acerto);
        }
        // The expense and the oversized advance are both taken out, so the confirmation below
        // deals with the 1,000.00 alone.
        d.edtDespesa->SetValue(0);
        ASSERT_TRUE(d.Q_TempAdiantamentoNotaEntrada->Locate(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO"),
                                                           QStringLiteral("9202")));
        d.DBGrid2->ClearSelection();
        d.SpeedButton3->Click();

        // The paid advance of 1,000.00 deducted: the settlement is recomputed and saved to the cent.
        Adiciona(d, QStringLiteral("9201"));
        d.B_Ok->Click();
        EXPECT_TRUE(d.Confirmado());
        EXPECT_FALSE(d.isVisible());
        // The form is released before Abre creates a new one, so the second confirmation starts
        // from what was saved and not from the state of the first dialog.
        d.Free();
        // Confirmed again once saved, the advance recorded on the invoice is still deducted once.
        TF_FaturamentoDetalheDesconto& outra = Abre(item);
        // The answer is scripted before the click, because the question is asked during the click.
        // It appears since the new dialog has nothing staged: the advance is already on the
        // invoice.
        dialogs.Answer(ui::mrYes, QStringLiteral("Não foi selecionado adiantamentos para a Nota Fiscal. Deseja continuar?"));
        outra.B_Ok->Click();
        EXPECT_TRUE(outra.Confirmado());
    });
    // In the company's state the gross value is the lots' subtotal net of Funrural at 1.5 %.
    const double funrural = db.value(QStringLiteral("SELECT SUM(ROUND(V * 1.5 / 100, 2)) FROM (SELECT ROUND(SUM("
                                                    "P.VALOR_UNITARIO * P.PESO_LIQUIDO) / 15, 2) V FROM "
                                                    "TARVO_PEC.LOTE_ABATE_PRECO P WHERE P.ID_LOTE_ABATE = 403 AND "
                                                    "P.TIPO_PESO = 'M' GROUP BY P.ID_ESPECIE_GADO)"))
                                  .toDouble();
    EXPECT_DOUBLE_EQ(Acerto("VALOR_FUNRURAL"), funrural);
    EXPECT_DOUBLE_EQ(Acerto("VALOR_BRUTO"), bruto - funrural);
    // The settlement was confirmed twice, so 2,000 here would mean that the recorded advance had
    // been deducted again.
    EXPECT_DOUBLE_EQ(Acerto("VALOR_ADIANTAMENTO"), 1000);
    EXPECT_DOUBLE_EQ(Acerto("VALOR_LIQUIDO"), bruto - funrural - 1000);
    EXPECT_DOUBLE_EQ(Acerto("ADIANTAMENTO_COMPRA"), 1000);
    // The deduction is also spread over the payment lines with situation C, and their shares must
    // add up to the full 1,000.00.
    EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT SUM(VALOR_ADIANTAMENTO) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
                                             "WHERE ID_ACERTO = 403 AND SITUACAO_PAGAMENTO = 'C'"))
                         .toDouble(),
                     1000);
}

} // namespace

namespace {

TEST_F(DescontoAcerto, IncluiAdiantamentoShowsTheDialogAndLeavingItStagesNothing)
{
    Adiantamento(403, 9101, "COMPRA", 1000, "101", "DATE '2024-01-05'");
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& item) {
        ModalDriver modal;
        bool mostrou = false;
        // The handler is registered before the click, because the button opens the dialog modally
        // and does not return until it is closed.
        modal.On<TF_FaturamentoDetalheDesconto>([&](TF_FaturamentoDetalheDesconto& d) {
            // Without this flag the test could pass although the dialog had not opened, since the
            // checks inside the handler would simply not run.
            mostrou = true;
            EXPECT_EQ(d.situacao_lote, QStringLiteral("C"));
            EXPECT_EQ(d.Q_Adiantamento->RecordCount(), 1);
            // An advance is added first so that closing has something to discard; the count of 0
            // after the click then proves the clean-up.
            Adiciona(d, QStringLiteral("9201"));
            d.Close();
        });
        item.SpeedButton3->Click();
        EXPECT_TRUE(mostrou);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA")), 0);
        EXPECT_EQ(Acerto("VALOR_ADIANTAMENTO"), 0);
    });
}

TEST_F(DescontoAcerto, ALegalEntityDeductionIsCoveredByItsInvoiceAndItsNetValue)
{
    Adiantamento(403, 9101, "COMPRA", 1000, "101", "DATE '2024-01-05'");
    // With this mark the settlement belongs to a legal entity. The limit is then the entity's
    // invoice and the net value, and the gross value is not used.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = 1 WHERE ID_ACERTO = 403"));
    const QString inicio = QStringLiteral("Operação não permitida! O Valor do Adiantamento (1.000,00) é maior que o "
                                          "Valor da Nota Fiscal Pessoa Jurídica (");
    const QString ajuste = QStringLiteral("! Ajuste a coluna \"Valor\" em Adiantamentos - Nota Fiscal de Entrada");
    struct Caso
    {
        double valorNota;
        double liquido;
        QString mensagem;
    };
    // Each case puts one limit a cent below the advance of 1,000.00 and leaves the other at 5,000.
    // If the invoice is too small, the message names the invoice alone. If the net value is too
    // small, it gives both amounts, although the invoice would be enough.
    const Caso casos[] = {
        {999.99, 5000, inicio + QStringLiteral("999,99)") + ajuste},
        {5000, 999.99,
         inicio + QStringLiteral("5.000,00) e/ou maior que o valor liquido do Acerto (999,99)") + ajuste},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valorNota);
        // Both limits are written before the window is opened, so the window and the dialog load
        // the values of this case.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_NOTA_FISCAL SET VALOR = :V WHERE ID_ACERTO = 403"),
                {{QStringLiteral("V"), c.valorNota}});
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET VALOR_LIQUIDO = :V WHERE ID_ACERTO = 403"),
                {{QStringLiteral("V"), c.liquido}});
        Edita(403, false, [&](TF_ItemFaturamentoDetalhe& item) {
            TF_FaturamentoDetalheDesconto& d = Abre(item);
            Adiciona(d, QStringLiteral("9201"));
            try {
                d.B_Ok->Click();
                ADD_FAILURE() << "confirmed";
            } catch (const platform::Exception& e) {
                // The whole text can be compared here, because both amounts in it were set by the
                // test.
                EXPECT_EQ(e.message(), c.mensagem);
            }
            EXPECT_DOUBLE_EQ(Acerto("VALOR_ADIANTAMENTO"), 0);
            d.Close();
            // Closing hides the dialog and Free releases it. The next case needs a new form, owned
            // by its own item window.
            d.Free();
        });
    }
}

TEST_F(DescontoAcerto, AnExpenseAloneAsksBeforeLeavingAdvancesOut)
{
    Adiantamento(403, 9101, "COMPRA", 1000, "101", "DATE '2024-01-05'");
    const QString pergunta = QStringLiteral("Não foi selecionado adiantamentos para a Nota Fiscal. Deseja continuar?");
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& item) {
        TF_FaturamentoDetalheDesconto& d = Abre(item);
        // An expense is enough to confirm without any advance. Since advance 9201 is on offer and
        // was not taken, the dialog asks first.
        d.edtDespesa->SetValue(25);
        dialogs.Answer(ui::mrNo, pergunta);
        d.B_Ok->Click();
        // Answering no still saves the expense and marks the dialog as confirmed, but keeps it
        // open so that an advance can be added. Confirmed and closed are thus two separate states.
        EXPECT_TRUE(d.Confirmado());
        EXPECT_TRUE(d.isVisible());
        EXPECT_DOUBLE_EQ(Acerto("VALOR_DESPESAS"), 25);
        // Closing puts the same question again, and a yes lets the dialog go. The expense of 25
        // then reaches the item window as its discount.
        dialogs.Answer(ui::mrYes, pergunta);
        d.Close();
        EXPECT_FALSE(d.isVisible());
        EXPECT_DOUBLE_EQ(item.Faturamento().desconto_pf, 25);
    });
}

TEST_F(DescontoAcerto, ARealSettlementTakesItsDeductionFromWhatTheSituationViewHandsOver)
{
    Adiantamento(403, 9101, "COMPRA", 1000, "101", "DATE '2024-01-05'");
    const double bruto = Acerto("VALOR_BRUTO");
    db::Query acerto;
    // The query stands in for the settlement dataset of the situation view, which the dialog edits
    // instead of opening its own.
    acerto.SQL = QStringLiteral("SELECT * FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403");
    db::UpdateSql gravacao;
    // With cached updates, posted changes stay in memory until they are applied through this
    // statement. A column missing from it would not be saved, and the OLD_ parameter finds the row
    // by the key it had before editing.
    gravacao.ModifySQL = QStringLiteral(R"(UPDATE TARVO_PEC.ACERTO SET VALOR_BRUTO = :VALOR_BRUTO,
       VALOR_ADIANTAMENTO = :VALOR_ADIANTAMENTO, VALOR_LIQUIDO = :VALOR_LIQUIDO, VALOR_DESPESAS = :VALOR_DESPESAS,
       VALOR_FUNRURAL = :VALOR_FUNRURAL, ADIANTAMENTO_COMPRA = :ADIANTAMENTO_COMPRA, ICMS_ORIGEM_FRETE = :ICMS_ORIGEM_FRETE
 WHERE ID_ACERTO = :OLD_ID_ACERTO)");
    acerto.CachedUpdates = true;
    acerto.UpdateObject = &gravacao;
    acerto.Open();
    // The results start at −1 because 0 is an expected answer for two of them; a value the dialog
    // failed to hand back would otherwise go unnoticed.
    double desconto = -1, adiantamento = -1, adiantamentoCompra = -1;
    QString situacao;
    bool reabriu = false;

    // No owner window is given, so the dialog has to take everything it needs from the Situacao
    // fields filled below, before it is shown.
    ui::CreateForm(F_FaturamentoDetalheDesconto);
    TF_FaturamentoDetalheDesconto& d = *F_FaturamentoDetalheDesconto;
    d.situacao_lote = QStringLiteral("R");
    d.Situacao.acerto = &acerto;
    d.Situacao.ordem = 403;
    d.Situacao.empresa = 1;
    d.Situacao.pecuarista = 1003;
    d.Situacao.notaEntrada = 403;
    d.Situacao.numeroLote = 403;
    d.Situacao.uf = QStringLiteral("MS");
    // The callback stands for the view reloading its list of advances. The test records that it
    // was called.
    d.Situacao.reabreAdiantamentos = [&] { reabriu = true; };
    // The dialog returns its results through these pointers, which lead to the local variables
    // above.
    d.Situacao.desconto_pf = &desconto;
    d.Situacao.adiantamento = &adiantamento;
    d.Situacao.adiantamento_compra = &adiantamentoCompra;
    d.Situacao.situacao_outroacerto = &situacao;
    d.Show();
    ASSERT_EQ(d.Q_Adiantamento->RecordCount(), 1);
    Adiciona(d, QStringLiteral("9201"));
    d.B_Ok->Click();
    EXPECT_TRUE(d.Confirmado());
    EXPECT_EQ(situacao, QStringLiteral("A"));
    EXPECT_TRUE(reabriu);
    // There is no expense, so the discount is 0. The deduction of 1,000 arrives as a purchase
    // advance, while the general advance value stays at 0.
    EXPECT_DOUBLE_EQ(desconto, 0);
    EXPECT_DOUBLE_EQ(adiantamento, 0);
    EXPECT_DOUBLE_EQ(adiantamentoCompra, 1000);
    // The dataset is handed back in edit mode, so the view can go on changing the record. The
    // values below are nevertheless already in the table.
    EXPECT_EQ(acerto.State(), db::DataSetState::Edit);
    const double funrural = Acerto("VALOR_FUNRURAL");
    EXPECT_GT(funrural, 0);
    // The same figures result as with the item window: the gross value loses the Funrural, and the
    // net value loses the advance as well.
    EXPECT_DOUBLE_EQ(Acerto("VALOR_BRUTO"), bruto - funrural);
    EXPECT_DOUBLE_EQ(Acerto("VALOR_ADIANTAMENTO"), 1000);
    EXPECT_DOUBLE_EQ(Acerto("VALOR_LIQUIDO"), bruto - funrural - 1000);
    EXPECT_DOUBLE_EQ(Acerto("ICMS_ORIGEM_FRETE"), 0);
    // The dataset is still in edit mode, so the edit is dropped before the query goes out of
    // scope.
    acerto.Cancel();
}

} // namespace
