// The settlement item window's close check and save guards, the early-slaughter incentive, TFSA
// and the Fundepec button, on the demo settlement 403 (open, natural person, one lot).
#include "FaturamentoDetalheFixture.h"

#include "support/ModalDriver.h"

#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/Menus.h"
#include "settlement/LarguraColunas.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalheJustificativaAdiantamento.h"
#include "purchase_orders/TF_DisponibilidadeCaixaDetalhe.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Opens the settlement item window through Edita, whose callback works on it while it is open, and
// judges the outcome by messages, captions, the window's dataset and counts read from the
// database. Rows and parameters are prepared by SQL before the window opens. Answers to questions,
// and handlers for the dialogs that the window raises, are queued before the click that needs
// them, because that click does not return until they have been served. Leaving the window takes
// two steps, the exit button and then one step of the modal loop, whose result says whether it
// really closed. The column width check is the exception: it calls a plain function on numbers and
// needs no window.
const QString kPendentes =
    QStringLiteral("Atenção!\r\nExistem adiantamentos pendentes que não foram incluídos no acerto. Deseja continuar?");
const QString kCurta = QStringLiteral("É necessário informar uma justificativa contendo ao menos 3 caracteres.");

class FechamentoItemAcerto : public FaturamentoDetalheDemo
{
protected:
    // Adds an advance on order 403 that is linked to no payable title, which is what makes the
    // close check ask. The id is fixed at 9001, so the row must be deleted before this is called
    // again in the same test.
    void AdiantamentoPendente(double valor)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO, "
                               "ID_ORDEM_COMPRA_GADO, DATA_PAGAMENTO, VALOR, TIPO) VALUES (9001, 403, DATE '2020-01-01', "
                               ":V, 'COMPRA')"),
                {{QStringLiteral("V"), valor}});
    }
    // The exit button and the close check it leads to: true when the window closed.
    static bool Sai(TF_ItemFaturamentoDetalhe& w)
    {
        w.B_Sair->Click();
        return w.ModalLoopStep();
    }
    // Counts the whole log and not just settlement 403, so a test that compares exact numbers
    // depends on the log being empty when it starts.
    int Justificativas() const { return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.LOG_ADIANTAMENTO")); }
    // The next justification dialog gets texto and is confirmed, or cancelled when texto is null.
    static void Justifica(const QString& texto)
    {
        // The text is captured by value because the handler runs later, when the dialog opens, and
        // by then Justifica has returned. Being static, it finds the driver through Current().
        ModalDriver::Current()->On<TF_ItemFaturamentoDetalheJustificativaAdiantamento>(
            [texto](TF_ItemFaturamentoDetalheJustificativaAdiantamento& j) {
                // Tests for null and not for empty: QString() cancels the dialog, while an empty
                // but non-null text would be typed in and confirmed.
                if (texto.isNull()) {
                    j.B_Sair->Click();
                    return;
                }
                j.edtJustificativa->SetText(texto);
                j.btnConfirmar->Click();
                // A text that is refused leaves the dialog open, so it is left by its exit button;
                // otherwise the modal call would never return.
                if (j.isVisible())
                    j.B_Sair->Click();
            });
    }
};

TEST_F(FechamentoItemAcerto, PendingAdvancesNeedAJustificationBeforeTheWindowCloses)
{
    AdiantamentoPendente(1000);
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // No: the window stays, the settlement in edit.
        dialogs.Answer(ui::mrNo, kPendentes);
        EXPECT_FALSE(Sai(w));
        // Refusing to close must not post or cancel anything, so the user can carry on editing
        // where they were.
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
        // Yes, then the justification cancelled; then one too short.
        dialogs.Answer(ui::mrYes, kPendentes);
        Justifica(QString());
        EXPECT_FALSE(Sai(w));
        dialogs.Answer(ui::mrYes, kPendentes);
        // Four characters with the blanks but only one without them, so the minimum of three is
        // not met by padding.
        Justifica(QStringLiteral("  a "));
        EXPECT_FALSE(Sai(w));
        EXPECT_TRUE(dialogs.Texts().contains(kCurta));
        // Neither the cancelled dialog nor the refused text may leave a row in the log.
        EXPECT_EQ(Justificativas(), 0);
        // Three characters are enough: stored, and the window closes.
        dialogs.Answer(ui::mrYes, kPendentes);
        // Registered directly and not through Justifica, because a screenshot has to be taken
        // between typing the text and confirming it.
        ModalDriver::Current()->On<TF_ItemFaturamentoDetalheJustificativaAdiantamento>(
            [](TF_ItemFaturamentoDetalheJustificativaAdiantamento& j) {
                j.edtJustificativa->SetText(QStringLiteral("abc"));
                EXPECT_TRUE(ui::SaveScreenshot(j, QStringLiteral("ItemAcertoJustificativaAdiantamento.png")));
                j.btnConfirmar->Click();
            });
        EXPECT_TRUE(Sai(w));
    });
    EXPECT_EQ(db.value(QStringLiteral("SELECT ID_ACERTO || ':' || JUSTIFICATIVA FROM TARVO_PEC.LOG_ADIANTAMENTO")),
              QStringLiteral("403:abc"));
}

// Each case adds the same pending advance and then one condition under which the window has to
// close without asking about it.
TEST_F(FechamentoItemAcerto, TheAdvanceQuestionIsLeftOutWhereItDoesNotApply)
{
    struct Caso
    {
        const char* nome;
        const char* preparo;
    } casos[] = {
        {"net value 0", "UPDATE TARVO_PEC.ACERTO SET VALOR_LIQUIDO = 0 WHERE ID_ACERTO = 403"},
        {"closed", "UPDATE TARVO_PEC.ACERTO SET ENCERRADO = 1 WHERE ID_ACERTO = 403"},
        {"issued after the entry",
         "INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, "
         "ORIGEM, DATA_EMISSAO) VALUES (9001, 1, 1, 1000, 'A', DATE '2099-01-01')"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both inserts below use the id 9001 again, so the rows of the previous case go first, the
        // advance before the title it may point to.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ADIANTAMENTO_COMPRA_GADO = 9001"));
        db.exec(QStringLiteral("DELETE FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 9001"));
        AdiantamentoPendente(1000);
        db.exec(QString::fromUtf8(c.preparo));
        // The third case needs more than its own statement: the advance must point to the title
        // just inserted, whose issue date of 2099 lies after the entry.
        if (QByteArray(c.nome).startsWith("issued"))
            db.exec(QStringLiteral("UPDATE TARVO_PEC.ADIANTAMENTO_COMPRA_GADO SET SEQUENCIAL_TITULO_PAGAR = 9001 "
                                   "WHERE ID_ADIANTAMENTO_COMPRA_GADO = 9001"));
        // Forgets the messages of the previous case, so the check after closing concerns this one
        // alone.
        dialogs.Clear();
        Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
            EXPECT_TRUE(Sai(w));
        });
        EXPECT_FALSE(dialogs.Texts().contains(kPendentes));
    }
}

TEST_F(FechamentoItemAcerto, NoToThePayableTitleQuestionKeepsTheWindowEvenWithAJustification)
{
    AdiantamentoPendente(1000);
    const QString titulos =
        QStringLiteral("O Valor dos Títulos a Pagar está menor que o Valor Total da Nota!\rDeseja continuar?");
    // Lowers the payments of the settlement to 1, far below the invoice total, so that closing
    // raises the question about titles as well as the one about advances.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET VALOR = 1 WHERE ID_ACERTO = 403"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // The first question is answered No, yet the second is still asked and its justification
        // stored. The window stays open because the results are combined, not because the check
        // stops early.
        dialogs.Answer(ui::mrNo, titulos);
        dialogs.Answer(ui::mrYes, kPendentes);
        Justifica(QStringLiteral("pago em outra ordem"));
        EXPECT_FALSE(Sai(w));
        EXPECT_EQ(Justificativas(), 1);
        dialogs.Answer(ui::mrYes, titulos);
        dialogs.Answer(ui::mrYes, kPendentes);
        Justifica(QStringLiteral("pago em outra ordem"));
        EXPECT_TRUE(Sai(w));
    });
    // The second attempt asks for a justification again and adds another row; the one stored while
    // the window stayed open does not count for it.
    EXPECT_EQ(Justificativas(), 2);
}

TEST_F(FechamentoItemAcerto, AMissingTermFormRefusesSaveAndNew)
{
    // Gives the order a negotiated payment form that the settlement does not have. Its percentage
    // is 0, and it still counts as a divergence.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                           "ID_ORDEM_COMPRA_GADO, CODIGO_FORMA_PAGAMENTO, PORCENTAGEM, FORMA_PAGAMENTO) "
                           "VALUES (9001, 403, 2, 0, 'PR')"));
    const QString divergem =
        QStringLiteral("Atenção! A(s) Forma(s) de Pagamento divergem da negociada na Ordem de Compra.");
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        w.B_Grava->Click();
        w.B_Novo->Click();
        // With no modal result the window stays open, so neither button saved and moved on. The
        // message appears twice below, once for each button.
        EXPECT_EQ(w.ModalResult(), ui::mrNone);
        EXPECT_EQ(dialogs.Texts(), (QStringList{divergem, divergem}));
        // Removed while the window is still open, so the divergence is gone by the time it closes.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_FORMA_PAGAMEN_ORDEM_COMPRA = 9001"));
    });
}

TEST_F(FechamentoItemAcerto, ColumnWidthsShareTheRoomByFieldSize)
{
    struct Caso
    {
        const char* nome;
        // The first number is the room shared out by weight. The second is used when all weights
        // are 0: 304 less the 48 of six letters is 256, or 128 for each of two columns. The flags
        // say whether column lines and the indicator take room.
        GradeLargura grade;
        // Each pair holds the width that the title needs and the weight of the field. A column
        // starts at its title's width and gains its share of what is left: with an indicator 198 -
        // 11 = 187, and a third of it, cut to 62, makes 40 + 62.
        QVector<ColunaLargura> colunas;
        QVector<int> esperado;
    } casos[] = {
        // 300 - (40 + 60) - 2 lines = 198 left: 1/3 and 2/3 of it.
        {"by weight", {300, 304, 48, true, false}, {{40, 10}, {60, 20}}, {40 + 66, 60 + 132}},
        // The indicator takes 11 more; integer shares drop the remainder.
        {"indicator", {300, 304, 48, true, true}, {{40, 1}, {60, 2}}, {40 + 62, 60 + 124}},
        {"no lines", {100, 104, 48, false, false}, {{10, 1}, {10, 1}, {10, 1}}, {33, 33, 33}},
        // All weights 0: the whole width less six letters, evenly.
        {"no weights", {300, 304, 48, true, false}, {{40, 0}, {60, 0}}, {128, 128}},
        // Less room than the titles: -52 shared, each share truncated toward zero.
        {"narrower than the titles", {50, 54, 48, true, false}, {{40, 1}, {60, 1}}, {14, 34}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(LargurasColunas(c.grade, c.colunas), c.esperado);
    }
}

TEST_F(FechamentoItemAcerto, IncentiveOfEligibleLotsInTenThousandthsAndItsRemovalFloorsAtZero)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET UTILIZA_NOVILHO_PRECOCE = 1 WHERE CODIGO_EMPRESA = 1"));
    // All three lots are made eligible, but only 403 and the added 401 belong to the settlement.
    // Lot 402 stays outside it, to show what asking for a single lot does.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET EH_NOVILHO_PRECOCE = 1, VALOR_INCENTIVO = 12.34, "
                           "INCENTIVO_UTILIZADO = 0 WHERE ID_LOTE_ABATE IN (401, 402, 403)"));
    // A second lot of the settlement with the same incentive counts too.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) VALUES (9001, 403, 401)"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // A lot of 0 asks for the whole settlement, and amounts come back as whole
        // ten-thousandths: 12.34 becomes 123400, and lots 403 and 401 together 246800. Asked for
        // by its own id, lot 402 answers although it is not in the settlement.
        EXPECT_EQ(w.BuscaValorIncentivoPrecoce(1, 403, 0), 246800);
        EXPECT_EQ(w.BuscaValorIncentivoPrecoce(1, 403, 402), 123400);
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET INCENTIVO_UTILIZADO = 1 WHERE ID_LOTE_ABATE = 401"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET EH_NOVILHO_PRECOCE = 0 WHERE ID_LOTE_ABATE = 402"));
        // Lot 401 is now used and 402 no longer eligible, which leaves the 123400 of lot 403.
        // Asked for one by one, both changed lots give 0.
        EXPECT_EQ(w.BuscaValorIncentivoPrecoce(1, 403, 0), 123400);
        EXPECT_EQ(w.BuscaValorIncentivoPrecoce(1, 403, 401), 0);
        EXPECT_EQ(w.BuscaValorIncentivoPrecoce(1, 403, 402), 0);
        EXPECT_EQ(w.BuscaValorIncentivoPrecoce(2, 403, 0), 0);

        // A complement or a missing invoice gets no item.
        const QString itens = QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE INCENTIVO_PRECOCE = 1");
        // The last argument marks a complement and the fourth is the invoice. Each call has only
        // one reason to be refused, so neither can hide behind the other.
        w.GeraItemPrecoce(1, 403, 403, w.Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toDouble(), 1);
        w.GeraItemPrecoce(1, 403, 403, 0, 0);
        EXPECT_EQ(Conta(itens), 0);

        // Removing a lot whose incentive exceeds the settlement's leaves 0 and frees the lot.
        w.Acerto().Edit();
        w.Acerto().FieldByName(QStringLiteral("VALOR_INCENTIVO"))->AsFloat = 10.5;
        // 10.5 - 12.34 would be -1.84, so the value stops at 0. The second removal starts from
        // 20.5 and leaves 8.16, and it subtracts even though the first call has already freed the
        // lot.
        w.RetiraIncentivoPrecoce(401);
        EXPECT_EQ(w.Acerto().FieldByName(QStringLiteral("VALOR_INCENTIVO"))->AsFloat(), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT INCENTIVO_UTILIZADO FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 401")), 0);
        w.Acerto().FieldByName(QStringLiteral("VALOR_INCENTIVO"))->AsFloat = 20.5;
        w.RetiraIncentivoPrecoce(401);
        EXPECT_DOUBLE_EQ(w.Acerto().FieldByName(QStringLiteral("VALOR_INCENTIVO"))->AsFloat(), 8.16);
        // Drops the figures put in for the check, so they are not left in edit when the window
        // closes.
        w.Acerto().Cancel();
    });
}

TEST_F(FechamentoItemAcerto, TfsaComputedLocksTheWindowButItsButtonAndUndoingUnlocksIt)
{
    // Switches TFSA on for the company with 1.5 per head. This comes before the window opens,
    // which shows the button according to these parameters.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET TFSA_UTILIZA = 1, VALOR_TFSA_CABECA = 1.5, "
                           "CODIGO_OCORRENCIA_TFSA = 1 WHERE CODIGO_EMPRESA = 1"));
    const QString nota = QStringLiteral("SELECT NE.DESCONTO_TFSA FROM TARVO_MAT.NOTA_ENTRADA NE JOIN TARVO_PEC.ACERTO A "
                                        "ON A.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA WHERE A.ID_ACERTO = 403");
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        TF_FaturamentoDetalhe& fat = w.Faturamento();
        ASSERT_TRUE(w.B_CalcularTFSA->Visible());
        ASSERT_EQ(w.B_CalcularTFSA->Caption(), QStringLiteral("Calcular &TFSA"));
        // Kept for later: computing TFSA locks the window much as closing does, but the caption of
        // the close button must not change.
        const QString fechar = fat.B_Encerrar->Caption();
        dialogs.Answer(ui::mrNo, QStringLiteral("Deseja calcular o Desconto TFSA para a Nota de Entrada gerara no Acerto? "));
        w.B_CalcularTFSA->Click();
        // Answering No must leave the invoice untouched, and it also confirms the starting value
        // of 0 for the next step.
        EXPECT_EQ(db.value(nota).toDouble(), 0);

        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja calcular o Desconto TFSA para a Nota de Entrada gerara no Acerto? "));
        w.B_CalcularTFSA->Click();
        EXPECT_GT(db.value(nota).toDouble(), 0);
        EXPECT_EQ(w.B_CalcularTFSA->Caption(), QStringLiteral("Desfazer &TFSA"));
        // The one button that stays live, because it is the way back: its caption has changed to
        // undo, and without it the lock could not be lifted from here.
        EXPECT_TRUE(w.B_CalcularTFSA->Enabled());
        for (ui::SpeedButton* b : {w.SpeedButton1, w.SpeedButton4, w.SpeedButton7, w.SpeedButton13, w.btnIncluiNFPJ})
            EXPECT_FALSE(b->Enabled()) << b->objectName().toStdString();
        EXPECT_FALSE(w.Grava1->Enabled());
        // The lock is not a closed settlement. ENCERRADO is 0 both in the window's own data and in
        // the table, which would differ if one of them had been set on its own.
        EXPECT_EQ(w.Campo(QStringLiteral("ENCERRADO")).toInt(), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT ENCERRADO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")), 0);
        EXPECT_EQ(fat.B_Encerrar->Caption(), fechar);
        EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("ItemAcertoTFSA.png")));

        dialogs.Answer(ui::mrYes,
                       QStringLiteral("Deseja desfazer o Cálculo do Desconto TFSA para a Nota de Entrada gerara no Acerto? "));
        w.B_CalcularTFSA->Click();
        EXPECT_EQ(db.value(nota).toDouble(), 0);
        EXPECT_EQ(w.B_CalcularTFSA->Caption(), QStringLiteral("Calcular &TFSA"));
        EXPECT_TRUE(w.SpeedButton1->Enabled());
        EXPECT_TRUE(w.SpeedButton13->Enabled());
    });
}

// Inside a unit of work the caller opened they commit nothing, so the caller's rollback takes them;
// alone they commit their own.
TEST_F(FechamentoItemAcerto, TfsaAndTheJustificationCommitOnlyAUnitOfTheirOwn)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET TFSA_UTILIZA = 1, VALOR_TFSA_CABECA = 1.5, "
                           "CODIGO_OCORRENCIA_TFSA = 1 WHERE CODIGO_EMPRESA = 1"));
    const QString tfsa =
        QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403 AND DESCONTO_TFSA > 0");
    struct Caso
    {
        const char* nome;
        std::function<void(TF_ItemFaturamentoDetalhe&)> acao;
        // A query that counts 1 once the action has taken effect and 0 otherwise, so the same text
        // serves before and after the rollback.
        QString efeito;
    };
    const Caso casos[] = {
        {"the item window's TFSA",
         [&](TF_ItemFaturamentoDetalhe& w) {
             dialogs.Answer(ui::mrYes,
                            QStringLiteral("Deseja calcular o Desconto TFSA para a Nota de Entrada gerara no Acerto? "));
             w.B_CalcularTFSA->Click();
         },
         tfsa},
        {"the TFSA of a close", [](TF_ItemFaturamentoDetalhe& w) { w.Faturamento().CalculaTFSA(1, 403); }, tfsa},
        {"the advances' justification",
         [](TF_ItemFaturamentoDetalhe& w) {
             // Created and shown here without a modal loop, so the transaction of this test
             // surrounds the confirmation directly and no close check takes part.
             TF_ItemFaturamentoDetalheJustificativaAdiantamento j(&w);
             j.Show();
             j.edtJustificativa->SetText(QStringLiteral("adiantamento em outro acerto"));
             j.btnConfirmar->Click();
         },
         QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.LOG_ADIANTAMENTO")},
    };
    db::Database& banco = db.database();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
            banco.StartTransaction();
            c.acao(w);
            // Still in the transaction, so the action neither committed nor ended the caller's
            // unit. The count below sees its row because it reads through the same connection.
            EXPECT_TRUE(banco.InTransaction());
            EXPECT_EQ(Conta(c.efeito), 1);
            banco.Rollback();
            EXPECT_EQ(Conta(c.efeito), 0);
        });
        // A new window for the second half, because the first may still show the effect that the
        // rollback has taken out of the database.
        Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
            c.acao(w);
            EXPECT_FALSE(banco.InTransaction());
            EXPECT_EQ(Conta(c.efeito), 1);
        });
        // This half really committed, so its effects are undone by hand. The first two cases share
        // one query and would otherwise start from a count of 1.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET DESCONTO_TFSA = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.LOG_ADIANTAMENTO"));
    }
}

TEST_F(FechamentoItemAcerto, FundepecIsOfferedOnlyToUsersWhoMayReleaseSettlements)
{
    for (int direito : {0, 1}) {
        SCOPED_TRACE(direito);
        // Updates every employee, so the test does not depend on which of them is the current
        // user. The window is opened afterwards, once for each value of the right.
        db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET LIBERAR_ACERTO = :D"), {{QStringLiteral("D"), direito}});
        Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
            EXPECT_TRUE(w.btnFundepec->Visible());
            EXPECT_EQ(w.btnFundepec->Enabled(), direito == 1);
            EXPECT_EQ(w.CalcFundepec1->Enabled(), direito == 1);
            // The shortcut stays assigned without the right; it is the disabled menu item that
            // tells the two users apart.
            EXPECT_EQ(w.CalcFundepec1->ShortCut(), QKeySequence(Qt::CTRL | Qt::Key_F12));
        });
    }
}

} // namespace

TEST_F(FechamentoItemAcerto, TheCashButtonShowsTheCompanysCashFromThePaymentLinesWeek)
{
    // Turns on the parameter under which the cash button is visible, which the first assertion
    // below relies on.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1 WHERE CODIGO_EMPRESA = 1"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        ASSERT_TRUE(w.btnDisponibilidadeCaixa->Visible());
        ASSERT_GT(w.Q_FormaPagamento->RecordCount(), 0);
        // Read before the click, from the payment line that is current at that moment, because the
        // cash window has to start from this date.
        const QDate data = w.Q_FormaPagamento->FieldByName(QStringLiteral("DATA"))->AsDateTime().date();
        // The checks inside the handler run only if the cash window opens. Without this flag a
        // click that opened nothing would pass unnoticed.
        bool aberta = false;
        ModalDriver::Current()->On<TF_DisponibilidadeCaixaDetalhe>([&](TF_DisponibilidadeCaixaDetalhe& d) {
            aberta = true;
            EXPECT_EQ(d.vCodigoEmpresa, 1);
            EXPECT_EQ(d.cxDatalInicioVigencia->Date(), data);
            EXPECT_EQ(d.Q_Principal->RecordCount(), 7);
            d.B_Sair->Click();
        });
        w.btnDisponibilidadeCaixa->Click();
        EXPECT_TRUE(aberta);
    });
}
