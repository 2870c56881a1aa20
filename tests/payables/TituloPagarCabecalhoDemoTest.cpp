// A demo title through the detail window: an origin change refused and one cancelled keep its
// invoice links; then its origin, company, species, supplier and payee change and are saved.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Queued with each answer to the origin change, so a test answers this question by its exact
// words, line break included.
const QString kDesvincula =
    QStringLiteral("As notas relacionadas ao título serão excluidas!") + QLatin1Char('\n') + QStringLiteral("Confirma a exclusão?");

// Title 8006 is tied to invoice 501 in two places: its own SEQUENCIAL_NOTA_ENTRADA column and a
// row in VENCIMENTOS_NOTA. The test changes the title through the window and then reads both
// places back from the database.
class TituloPagarCabecalhoDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The demo data must be in place first, because the update below relies on title 8006
        // already existing.
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        // The clinic's title billed through an entry invoice.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 501 "
                               "WHERE SEQUENCIAL_TITULO_PAGAR = 8006"));
        // This is the second half of the link. Without this row the count in Vinculos would start
        // at 0, and its disappearance after the save would prove nothing.
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
                               "CODIGO_FORNECEDOR, VALOR_PAGO) VALUES (501, 8006, 1030, 620.4)"));
    }

    void TearDown() override
    {
        // The list form is a global that outlives the test body. TearDown runs before the
        // fixture's members are destroyed, so the form is freed while the database session still
        // exists.
        if (F_Titulo_Pagar)
            F_Titulo_Pagar->Free();
    }

    // Opens title 8006 and hands the detail window to `acao`, which has to close it. The handler
    // is queued before AlteraRegistro because the window runs inside that call. A failed ASSERT
    // here leaves only this helper, not the calling test.
    void Altera(const std::function<void(TF_Titulo_Pagar_Detalhe&)>& acao)
    {
        // The form is created by the first call and reused by the second, which opens the key on
        // it again.
        if (!F_Titulo_Pagar)
            ui::CreateForm(F_Titulo_Pagar);
        F_Titulo_Pagar->AbreNaChave(8006);
        ASSERT_FALSE(F_Titulo_Pagar->Q_TituloPagar->IsEmpty());
        modal.On<TF_Titulo_Pagar_Detalhe>(acao);
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
        F_Titulo_Pagar_Detalhe->AlteraRegistro(*F_Titulo_Pagar->Q_TituloPagar);
        // A handler still pending means the window did not open, and the checks inside `acao`
        // would have been skipped silently.
        EXPECT_EQ(modal.Pending(), 0);
    }

    // `colunas` is pasted into the SELECT as it stands, so it may be an expression or a subquery
    // using the alias T. The value comes from the table, not from the window's dataset, so unsaved
    // edits do not show.
    QString Gravado(const QString& colunas) const
    {
        return db
            .value(QStringLiteral("SELECT %1 FROM TARVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = 8006")
                       .arg(colunas))
            .toString();
    }

    // Gives origin, invoice key and number of due-date rows in one text: "M|501|1" while linked,
    // "D|-|0" once both halves are gone.
    QString Vinculos() const
    {
        return Gravado(QStringLiteral("T.ORIGEM || '|' || NVL(TO_CHAR(T.SEQUENCIAL_NOTA_ENTRADA), '-') || '|' || "
                                      "(SELECT COUNT(*) FROM TARVO_MAT.VENCIMENTOS_NOTA V "
                                      "WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"));
    }

    // Tries to move the title to the origin of button 3, which the test sees stored as 'D'. The
    // answer is queued before the click because the question is asked during it; with mrNo the
    // field is expected to keep its old value.
    static void OutrasDespesas(TF_Titulo_Pagar_Detalhe& d, ScriptedDialogs& dialogs, int resposta)
    {
        d.RG_OrigemEnter();
        dialogs.Answer(resposta, kDesvincula);
        d.RG_Origem->Buttons(3)->click();
    }

    // Members are destroyed in reverse order, so the session declared first goes last.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

// Queues the choice for the next `Dialogo` window, so it has to be called before the click that
// opens that window. If the row is not found, ASSERT_TRUE leaves the handler before B_OK and
// nothing is confirmed.
template <class Dialogo> void Escolhe(ModalDriver& modal, const char* coluna, const QVariant& valor)
{
    // Captured by value because the handler runs after Escolhe has returned. For `coluna` only the
    // pointer is copied, so callers pass string literals.
    modal.On<Dialogo>([coluna, valor](Dialogo& p) {
        ASSERT_TRUE(p.Query->Locate(QString::fromUtf8(coluna), valor));
        p.B_OK->Click();
    });
}

TEST_F(TituloPagarCabecalhoDemo, OriginCompanySpeciesSupplierAndPayeeChangeThroughTheWindow)
{
    ASSERT_EQ(Vinculos(), QStringLiteral("M|501|1"));
    // Refused, then accepted but closed without saving: the links survive.
    Altera([&](TF_Titulo_Pagar_Detalhe& d) {
        // The refusal comes first: the origin is still 'M' afterwards, so the same question can be
        // asked again and accepted.
        OutrasDespesas(d, dialogs, ui::mrNo);
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString(), QStringLiteral("M"));
        OutrasDespesas(d, dialogs, ui::mrYes);
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString(), QStringLiteral("D"));
        // Leaving with a changed row asks whether to save. Answering no discards the accepted
        // change, and the check after the window shows that accepting alone deleted no link.
        dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        d.B_Sair->Click();
    });
    EXPECT_EQ(Vinculos(), QStringLiteral("M|501|1"));

    Altera([&](TF_Titulo_Pagar_Detalhe& d) {
        db::Query& t = *d.MainTable;
        OutrasDespesas(d, dialogs, ui::mrYes);
        // Each choice is queued just before its own click. The template argument must be the
        // search window that button opens: the species uses TF_PesquisaGlobal, the other three
        // TF_PesquisaGlobal5.
        Escolhe<TF_PesquisaGlobal5>(modal, "Código Empresa", 1);
        d.b_Empresa->Click();
        Escolhe<TF_PesquisaGlobal>(modal, "Código", QStringLiteral("DUP"));
        d.B_Especie->Click();
        Escolhe<TF_PesquisaGlobal5>(modal, "Código", 1030);
        d.b_Fornecedor->Click();
        d.PageControl1->setCurrentWidget(d.tbFavorecido);
        Escolhe<TF_PesquisaGlobal5>(modal, "Código", 1001);
        d.btnFavorecido->Click();
        // Checked before the payee fields are compared: all four searches must have opened and
        // been answered.
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_EQ(t.FieldByName(QStringLiteral("BANCO_FAV"))->AsString().left(2), QStringLiteral("1-"));
        EXPECT_EQ(t.FieldByName(QStringLiteral("CONTA_CORRENTE_FAV"))->AsString(), QStringLiteral("61001-3"));
        EXPECT_EQ(d.LabelCgcFavorecido->Caption(), QStringLiteral("CPF"));
        EXPECT_TRUE(ui::SaveScreenshot(
            d, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TituloPagarFavorecidoDemo.png"))));
        d.B_Grava->Click();
        d.B_Sair->Click();
    });
    EXPECT_EQ(Vinculos(), QStringLiteral("D|-|0"));
    // The species was picked by its code "DUP" but is stored by its key, which is the second 1 in
    // the expected text.
    EXPECT_EQ(Gravado(QStringLiteral("T.CODIGO_EMPRESA || '|' || T.SEQUENCIAL_ESPECIE_TITULO || '|' || "
                                     "T.CODIGO_FORNECEDOR || '|' || T.CODIGO_FAVORECIDO")),
              QStringLiteral("1|1|1030|1001"));
}

} // namespace
