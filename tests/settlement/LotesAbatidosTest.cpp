// The lots page of the settlement item window on the demo day: a lot chosen in the search when
// several are free, the guards of adding and removing, removing the only lot, and deleting the
// advances with the lots recomputed without them, whole or not at all.
#include "FaturamentoDetalheFixture.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Adds to the demo fixture a click that tolerates refusals and a reader of single values. The
// tests open the item window with Edita, act on it inside the lambda, and check the stored rows
// either there or after the window has closed.
class LotesAbatidos : public FaturamentoDetalheDemo
{
protected:
    // Runs a click that may end in a refusal.
    static void Clica(ui::SpeedButton* botao)
    {
        // Only Abort is swallowed, so a test can go on to check the message and the page after a
        // refusal; any other exception still fails it.
        try {
            botao->Click();
        } catch (const platform::Abort&) {
        }
    }

    QVariant Valor(const QString& sql) const { return db.value(sql); }
};

// Order 401 gets a second candidate before the window opens, so the choice has to go through the
// search. SpeedButton4 opens it, the handler picks 4012 there, and the window must then hold that
// lot alone with its amounts computed.
TEST_F(LotesAbatidos, WithTwoFreeLotsTheOneChosenInTheSearchIsAdded)
{
    // A second lot of order 401, released and penned with the order's oxen: nothing is added alone.
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA,
  DATA_LIBERACAO_FAT, SITUACAO_LOTE, INTEGRAL) VALUES (4012, 401, 112, TRUNC(SYSDATE), TRUNC(SYSDATE), 'C', 1))"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
                           "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (94012, 4012, 44011, 'D11', 2)"));
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO,
  ID_ESPECIE_GADO, ID_ESPECIE_GADO_NOTA, QUANTIDADE, QUANTIDADE_ACERTO, PESO, PESO_LIQUIDO, VALOR_UNITARIO)
VALUES (940121, 4012, 'M', 1, 1, 2, 2, 600, 600, 300))"));
    int acerto = 0;
    Edita(401, true, [&](TF_ItemFaturamentoDetalhe& w) {
        acerto = w.Campo(QStringLiteral("ID_ACERTO")).toInt();
        // An ASSERT inside the lambda leaves only the lambda; the checks after Edita still run.
        ASSERT_TRUE(w.Q_LotesAbatidos->IsEmpty());
        ModalDriver pesquisa;
        QStringList oferecidos;
        pesquisa.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            // The walk ends past the last row, so Locate has to put the cursor back on a lot
            // before B_OK takes the current one.
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidos << d.Query->FieldByName(QStringLiteral("Lote"))->AsString();
            ASSERT_TRUE(d.Query->Locate(QStringLiteral("Lote"), 4012));
            d.B_OK->Click();
        });
        w.SpeedButton4->Click();
        // Sorted as text, which makes the comparison independent of the order in which the search
        // lists the lots.
        oferecidos.sort();
        EXPECT_EQ(oferecidos, (QStringList{QStringLiteral("401"), QStringLiteral("4012")}));
        ASSERT_EQ(w.Q_LotesAbatidos->RecordCount(), 1);
        EXPECT_EQ(w.Q_LotesAbatidos->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsInteger(), 4012);
        // 300.00 over 600 kg per arroba is 12,000.00; less 1.5 %.
        EXPECT_EQ(w.subtotal, 11820.0);
        // The gross is split in two: 600 kg / 15 is 40 arrobas, 40 x 300.00 is 12,000.00, and 1.5
        // % of that is 180.00, which leaves the 11,820.00 of subtotal.
        EXPECT_EQ(w.desconto, 180.0);
    });
    // The stored VALOR_BRUTO is the amount after the discount, 11,820.00 and not 12,000.00.
    EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR_BRUTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = %1").arg(acerto)).toDouble(),
              11820.0);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

// With a single free lot the window opens with it already added. Removing it empties the list and
// drops the occurrence, but the settlement's row stays until the window is left without any lot.
TEST_F(LotesAbatidos, RemovingTheOnlyLotDropsItsOccurrencesAndLeavingRemovesTheSettlement)
{
    int acerto = 0;
    Edita(401, true, [&](TF_ItemFaturamentoDetalhe& w) {
        acerto = w.Campo(QStringLiteral("ID_ACERTO")).toInt();
        ASSERT_EQ(w.Q_LotesAbatidos->RecordCount(), 1);
        const double bruto = w.Campo(QStringLiteral("VALOR_BRUTO")).toDouble();
        // Written straight to the table behind the window's back, so the removal has to delete by
        // settlement and not only what the window has loaded.
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.OCORRENCIA_ACERTO (ID_OCORRENCIA_ACERTO, ID_ACERTO, DATA, "
                               "CODIGO_OCORRENCIA, VALOR) VALUES (1, %1, TRUNC(SYSDATE), 1, 50)")
                    .arg(acerto));
        w.ExcluiLote1->trigger();
        EXPECT_TRUE(w.Q_LotesAbatidos->IsEmpty());
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = %1").arg(acerto)), 0);
        // Removing the lot does not rewrite the gross: the row keeps the value it had before, and
        // the window hides the total instead.
        EXPECT_EQ(Valor(QStringLiteral("SELECT VALOR_BRUTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = %1").arg(acerto)).toDouble(),
                  bruto);
        EXPECT_FALSE(w.txtTotalPagar->Visible());
        EXPECT_EQ(w.Faturamento().exclusao, 0);
        // The removal must have ended its own transaction by the time the click returns.
        EXPECT_FALSE(db.database().InTransaction());
    });
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = %1").arg(acerto)), 0);
    // After the settlement is gone, lot 401 must read as whole, as a lot no settlement has taken a
    // part of.
    EXPECT_EQ(Conta(QStringLiteral("SELECT INTEGRAL FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 401")), 1);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

TEST_F(LotesAbatidos, AnEarlySteerLotBringsItsIncentiveOnceAndRemovingItTakesItBack)
{
    // Both the company's parameter and the lot's own mark are set before Edita, because the lot is
    // added while the window opens.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET UTILIZA_NOVILHO_PRECOCE = 1, ID_ESPECIE_GADO_NOVILHO = 1 "
                           "WHERE CODIGO_EMPRESA = 1"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET EH_NOVILHO_PRECOCE = 1, VALOR_INCENTIVO = 250.5, "
                           "INCENTIVO_UTILIZADO = 0 WHERE ID_LOTE_ABATE = 401"));
    // This selects the flag itself, not a count, so Conta returns 1 for a used incentive and 0 for
    // a free one.
    const QString usado = QStringLiteral("SELECT INCENTIVO_UTILIZADO FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 401");
    Edita(401, true, [&](TF_ItemFaturamentoDetalhe& w) {
        // The only lot was added with the property: its incentive, its invoice item, and used.
        ASSERT_EQ(w.Q_LotesAbatidos->RecordCount(), 1);
        EXPECT_DOUBLE_EQ(w.Campo(QStringLiteral("VALOR_INCENTIVO")).toDouble(), 250.5);
        EXPECT_EQ(Conta(usado), 1);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE INCENTIVO_PRECOCE = 1 "
                                       "AND SEQUENCIAL_NOTA_ENTRADA = %1")
                            .arg(w.Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toInt())),
                  1);
        // Removal has to undo both sides: the amount in the settlement and the used flag on the
        // lot, which returns to the 0 it started with.
        w.ExcluiLote1->trigger();
        EXPECT_TRUE(w.Q_LotesAbatidos->IsEmpty());
        EXPECT_EQ(w.Campo(QStringLiteral("VALOR_INCENTIVO")).toDouble(), 0);
        EXPECT_EQ(Conta(usado), 0);
    });
}

// Checks the two guards one after the other on settlement 403: first advances, then returns. Each
// refusal must show its message, bring up the page where the obstacle is listed, and leave the lot
// in place.
TEST_F(LotesAbatidos, AdvancesAndReturnsOfTheSettlementStopTheLotButtons)
{
    JustificaAoSair = true;
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, "
                           "ID_ORDEM_COMPRA_GADO, VALOR, TIPO) VALUES (9103, 403, 50, 'FRETE')"));
    // The advance belongs to the order, and this row applies 10 of its 50 to the invoice of
    // settlement 403. Deleting this row alone later is enough to lift the first guard.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA (ID_ADIANTAMENTO_NOTA_ENTRADA, "
                           "SEQUENCIAL_NOTA_ENTRADA, VALOR, ID_ADIANTAMENTO_COMPRA_GADO) VALUES (9301, 403, 10, 9103)"));
    const QString adiantamentos =
        QStringLiteral("Operação não Permitida!\rPara Prosseguir Exclua os Adiantamentos Lançados neste Acerto.");
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        for (ui::SpeedButton* b : {w.SpeedButton4, w.SpeedButton6}) {
            SCOPED_TRACE(b->objectName().toStdString());
            dialogs.Clear();
            // Put back on the payment page before each click, so that landing on the advances page
            // is the work of this button and not left over from the previous one.
            w.PageControl1->SetActivePage(w.TabSheetPagamento);
            Clica(b);
            EXPECT_EQ(dialogs.Texts(), QStringList{adiantamentos});
            EXPECT_EQ(w.PageControl1->ActivePage(), w.TabSheetAdiantamentos);
        }
        // The advances go first because their message would otherwise be the one shown, and the
        // guard on returns would not be seen.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, "
                               "ID_ESPECIE_GADO, TIPO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) "
                               "VALUES (1, 403, 2, 'C', 1, 1500, 1500)"));
        dialogs.Clear();
        Clica(w.SpeedButton6);
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral(
                                       "Operação não Permitida!\rPara Prosseguir Exclua as Devoluções Lançadas neste Acerto.")});
        EXPECT_EQ(w.PageControl1->ActivePage(), w.TabSheetDevolucoes);
        EXPECT_EQ(w.Q_LotesAbatidos->RecordCount(), 1);
        dialogs.Clear();
    });
    // Read after the window has closed, so leaving it must not have removed the lot either.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 403")), 1);
}

// Presses the same button three times in one window: answered no, answered yes with a save that
// fails, and answered yes with a save that works. The failing pass has to leave the database and
// the window's amounts as they were, or the last pass would start from a half-deleted state.
TEST_F(LotesAbatidos, DeletingTheAdvancesRecomputesTheLotsWholeOrNotAtAll)
{
    JustificaAoSair = true;
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, "
                           "ID_ORDEM_COMPRA_GADO, VALOR, TIPO) VALUES (9103, 403, 50, 'FRETE')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA (ID_ADIANTAMENTO_NOTA_ENTRADA, "
                           "SEQUENCIAL_NOTA_ENTRADA, VALOR, ID_ADIANTAMENTO_COMPRA_GADO) VALUES (9301, 403, 10, 9103)"));
    // Gives the row amounts other than zero, so that restored values (10 and 3) can be told apart
    // from recomputed ones (0).
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET VALOR_ADIANTAMENTO = 10, VALOR_DESPESAS = 3 WHERE ID_ACERTO = 403"));
    const QString pergunta = QStringLiteral("Confirma a Exclusão dos Adiantamentos deste Acerto?");
    const QString linhas = QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA");
    // Queries on every call, so each check sees the row as it stands at that moment.
    auto acerto = [this](const char* coluna) {
        return Valor(QStringLiteral("SELECT %1 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403").arg(QLatin1String(coluna)))
            .toDouble();
    };
    // The lot's value per arroba and its Funrural at the settlement's 1.5 %, each species rounded once.
    const QString porEspecie = QStringLiteral(R"(SELECT SUM(P.VALOR_UNITARIO * P.PESO_LIQUIDO) / 15 AS VALOR
  FROM TARVO_PEC.LOTE_ABATE_PRECO P WHERE P.ID_LOTE_ABATE = 403 GROUP BY P.ID_ESPECIE_GADO_NOTA)");
    // Taken from the lot's price rows before the window opens, so the expected values do not
    // depend on what the window computes.
    const double bruto = Valor(QStringLiteral("SELECT SUM(ROUND(VALOR, 2)) FROM (%1)").arg(porEspecie)).toDouble();
    // Funrural is the difference of two rounded sums, not 1.5 % of the total. Two species of
    // 100.30 each keep 98.7955, rounded to 98.80, so the result is 200.60 - 197.60 = 3.00, while
    // 1.5 % of 200.60 would round to 3.01.
    const double funrural =
        Valor(QStringLiteral("SELECT ROUND(SUM(ROUND(VALOR, 2)) - SUM(ROUND(VALOR * 0.985, 2)), 2) FROM (%1)").arg(porEspecie))
            .toDouble();

    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        TF_FaturamentoDetalhe& fat = w.Faturamento();
        ASSERT_EQ(w.Q_AdiantamentosNotaEntrada->RecordCount(), 1);
        // Answered no: nothing changes.
        dialogs.Answer(ui::IDNO, pergunta);
        w.SpeedButton8->Click();
        EXPECT_EQ(Conta(linhas), 1);

        // The settlement's save refuses half-way: the advance and the row stay, the amounts come back.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET EMPENHO_A_VISTA = NULL"));
        // The 99s match nothing stored, so finding 3 and 10 afterwards proves that the amounts
        // were read back from the row and not merely left alone.
        fat.desconto_pf = 99;
        fat.adiantamento = 99;
        dialogs.Answer(ui::IDYES, pergunta);
        Clica(w.SpeedButton8);
        EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("EMPENHO_A_VISTA"))) << dialogs.LastText().toStdString();
        EXPECT_EQ(Conta(linhas), 1);
        EXPECT_EQ(acerto("VALOR_ADIANTAMENTO"), 10);
        EXPECT_EQ(fat.desconto_pf, 3);
        EXPECT_EQ(fat.adiantamento, 10);
        // The flag must be lowered on the failing path too, since the same window is used again
        // for the next attempt.
        EXPECT_FALSE(fat.gerando_acerto);
        EXPECT_FALSE(db.database().InTransaction());
        EXPECT_EQ(w.Q_AdiantamentosNotaEntrada->RecordCount(), 1);

        // With the setting filled in again, the same answer must now go through to the end.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET EMPENHO_A_VISTA = 101"));
        dialogs.Clear();
        dialogs.Answer(ui::IDYES, pergunta);
        // A plain Click this time: an Abort here would be a failure, so it is not swallowed.
        w.SpeedButton8->Click();
        EXPECT_EQ(Conta(linhas), 0);
        EXPECT_TRUE(w.Q_AdiantamentosNotaEntrada->IsEmpty());
        EXPECT_EQ(fat.desconto_pf, 0);
        EXPECT_EQ(fat.adiantamento, 0);
    });
    EXPECT_DOUBLE_EQ(acerto("VALOR_BRUTO"), bruto);
    EXPECT_EQ(acerto("VALOR_FUNRURAL"), funrural);
    EXPECT_EQ(acerto("VALOR_ADIANTAMENTO"), 0);
    // With advances and expenses at 0 the net equals the gross; the Funrural is recorded in its
    // own column and is not taken off here.
    EXPECT_DOUBLE_EQ(acerto("VALOR_LIQUIDO"), bruto);
    EXPECT_EQ(acerto("VALOR_DESPESAS"), 0);
}

} // namespace
