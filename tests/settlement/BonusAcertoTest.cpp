// The producer bonuses opened from the settlement window, and the remarks its entry invoice takes.
#include "FaturamentoDetalheFixture.h"

#include "support/ModalDriver.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_Bonus.h"
#include "settlement/TF_BonusDetalhe.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoDetalheObservacao.h"

#include <gtest/gtest.h>

namespace {

// Follows the bonus windows opened from a settlement, and the filling of empty invoice remarks,
// with each result checked in the tables. The windows are modal and nested: the settlement opens
// the bonus list, which opens the bonus record, so each handler is registered just before the
// click that needs it. Direito decides whether the first window opens at all. A refused save
// raises an exception as well as showing this message, whose trailing blank is part of the
// comparison.
const QString kJustificativa = QStringLiteral("É necessário informar a justificativa! ");

class BonusAcerto : public FaturamentoDetalheDemo
{
protected:
    void Direito(int valor)
    {
        // Has no WHERE, so it sets the right for every employee, whichever one the session belongs
        // to.
        db.exec(QStringLiteral("UPDATE TARVO_RH.FUNCIONARIO SET ALTERAR_PROGRAMA_BONUS = :V"), {{QStringLiteral("V"), valor}});
    }
    QVariant Lote(const char* coluna) const
    {
        // Reads without a WHERE, which is clear only while the table holds a single lot row. The
        // column goes into the text because a bind variable cannot stand for a name.
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PEC.BONUS_PECUARISTA_LOTE").arg(QLatin1String(coluna)));
    }
};

TEST_F(BonusAcerto, AUserWithoutTheBonusRightGetsTheMessageAndNoWindow)
{
    Direito(0);
    TF_FaturamentoDetalhe& fat = Janela(403);
    ModalDriver modal;
    fat.B_BonusClick();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Funcionário sem permissão para esta Operação!"));
    // The refusal comes before any modal window is shown.
    EXPECT_TRUE(modal.Shown().isEmpty());
}

TEST_F(BonusAcerto, TheBonusIsSavedBeforeItsLotsAndAChangedLotNeedsAJustification)
{
    Direito(1);
    TF_FaturamentoDetalhe& fat = Janela(403);
    ModalDriver modal;
    // Six times 27 characters gives 162, ending in a blank, so both cutting and trimming would
    // show in the comparisons below.
    const QString longa = QString(QStringLiteral("peso conferido na balança; ")).repeated(6);
    modal.On<TF_Bonus>([&](TF_Bonus& b) {
        EXPECT_EQ(b.cbEmpresa->KeyValue().toInt(), 1);
        // Registered inside the outer handler, because the record opens only from the list's
        // B_NovoClick further down.
        modal.On<TF_BonusDetalhe>([&](TF_BonusDetalhe& d) {
            db::Query& bonus = *d.MainTable;
            EXPECT_EQ(d.edtOrdemCompra->Text(), QStringLiteral("403"));
            bonus.FieldByName(QStringLiteral("BONUS_FIDELIDADE"))->AsFloat = 150;
            // Without a justification the bonus is not saved, so no lot row can be added.
            EXPECT_ANY_THROW(d.SpeedButton1->Click());
            EXPECT_EQ(dialogs.LastText(), kJustificativa);
            EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.BONUS_PECUARISTA")), 0);

            bonus.FieldByName(QStringLiteral("JUSTIFICATIVA"))->AsString = QStringLiteral("fidelidade de 10 anos");
            d.SpeedButton1->Click();
            EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.BONUS_PECUARISTA WHERE BONUS_FIDELIDADE = 150")), 1);
            // The bonus has been written, but the dialog goes on editing it.
            EXPECT_EQ(bonus.State(), db::DataSetState::Edit);
            // A new lot row needs no justification and is written when posted.
            db::Query& lote = *d.Q_BonusLote;
            // No Insert is needed: the click above has already started the lot row.
            lote.FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsInteger = 403;
            lote.FieldByName(QStringLiteral("BONUS_PESO"))->AsFloat = 5;
            lote.Post();
            // Read from the table, not from the dataset, to show that Post writes at once and does
            // not wait for the dialog's B_Grava.
            EXPECT_EQ(Lote("BONUS_PESO").toDouble(), 5);
            EXPECT_TRUE(Lote("JUSTIFICATIVA").isNull());

            // Changed without one: refused and nothing written.
            dialogs.Clear();
            lote.Edit();
            lote.FieldByName(QStringLiteral("BONUS_PESO"))->AsFloat = 7;
            EXPECT_ANY_THROW(lote.Post());
            EXPECT_EQ(dialogs.LastText(), kJustificativa);
            EXPECT_EQ(Lote("BONUS_PESO").toDouble(), 5);
            // With one longer than a hundred letters: written whole, the old value kept by the database.
            lote.FieldByName(QStringLiteral("JUSTIFICATIVA"))->AsString = longa;
            lote.Post();
            EXPECT_EQ(Lote("BONUS_PESO").toDouble(), 7);
            EXPECT_EQ(Lote("BONUS_PESO_OLD").toDouble(), 5);
            EXPECT_EQ(Lote("JUSTIFICATIVA").toString(), longa);
            // Reopening fetches the text from the table again, so the check does not just see the
            // value typed above.
            lote.Close();
            lote.Open();
            EXPECT_EQ(lote.FieldByName(QStringLiteral("JUSTIFICATIVA"))->AsString(), longa);
            EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("BonusDetalhe.png")));
            d.B_Grava->Click();
        });
        b.B_NovoClick();
        // The list shows the new bonus without the test reloading it.
        EXPECT_EQ(b.MainTable->RecordCount(), 1);
        EXPECT_TRUE(ui::SaveScreenshot(b, QStringLiteral("Bonus.png")));
        b.B_Sair->Click();
    });
    fat.B_BonusClick();
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(BonusAcerto, EmptyRemarksTakeTheGreatestRemarkOfTheCompanysOwnInvoices)
{
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET OBSERVACOES = 'A da empresa 1', "
                           "OBSERVACOES_ADICIONAIS = NULL WHERE CODIGO_EMPRESA = 1"));
    // Its texts sort after 'A da empresa 1', so a search for the greatest remark that ignored the
    // company would pick them.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET CODIGO_EMPRESA = 2, OBSERVACOES = 'Z de outra empresa', "
                           "OBSERVACOES_ADICIONAIS = 'Z adicional' WHERE SEQUENCIAL_NOTA_ENTRADA = 404"));
    // Has to follow the first update, which fills the remark of every invoice of company 1.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET OBSERVACOES = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
    TF_FaturamentoDetalhe& fat = Janela(403);
    db::Query& nota = *fat.Q_NotaEntrada;
    // Reopened so that the query holds invoice 403 as the updates above left it.
    nota.Close();
    nota.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsInteger = 403;
    nota.Open();
    // Only while the invoice is being edited.
    fat.inserirObservacoesNota(nota);
    EXPECT_TRUE(nota.FieldByName(QStringLiteral("OBSERVACOES"))->AsString().isEmpty());
    nota.Edit();
    fat.inserirObservacoesNota(nota);
    EXPECT_EQ(nota.FieldByName(QStringLiteral("OBSERVACOES"))->AsString(), QStringLiteral("A da empresa 1"));
    // Company 1 has no additional remark, so the field stays empty and does not take the other
    // company's.
    EXPECT_TRUE(nota.FieldByName(QStringLiteral("OBSERVACOES_ADICIONAIS"))->AsString().isEmpty());
    ASSERT_TRUE(F_FaturamentoDetalheObservacao);
    EXPECT_FALSE(F_FaturamentoDetalheObservacao->isVisible());
    EXPECT_TRUE(ui::SaveScreenshot(*F_FaturamentoDetalheObservacao, QStringLiteral("FaturamentoDetalheObservacao.png")));
    // Drops the inserted remark, so no edit is pending when the window is freed.
    nota.Cancel();
    // Released with the settlement window.
    fat.Free();
    EXPECT_FALSE(F_FaturamentoDetalheObservacao);
}

} // namespace
