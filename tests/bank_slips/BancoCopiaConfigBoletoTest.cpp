// Copying a bank's slip field layout to another bank: the questions, which kinds are copied, and
// the destination replaced whole or not at all.
#include "BancoFixture.h"

#include "bank_slips/TF_BancoCopiaConfigBoleto.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"

#include <sqlite3.h>

namespace {

// These texts are used both to script an answer and to check the dialogs shown, so they must match
// the window's wording exactly.
const QString kSemBarras = QStringLiteral(
    "O Banco Origem não possui configurações para Código de Barras! Deseja continuar mesmo assim?");
const QString kSemLinha = QStringLiteral(
    "O Banco Origem não possui configurações para Linha Digitável! Deseja continuar mesmo assim?");
const QString kRegrava = QStringLiteral("O Banco Destino já possui configurações! Deseja regravá-las?");
const QString kEfetuada = QStringLiteral("Copia Efetuada!");

// Each test starts with four layout rows at bank 237, two of each kind. Bank 341 exists but has no
// rows until a test writes some.
class CopiaConfigBoleto : public BancoFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because it inserts the banks that the rows below belong to.
        BancoFixture::SetUp();
        Linha(237, 0, 0, "CODIGO_BANCO_FORNECEDOR", 1, 3);
        Linha(237, 0, 1, "VALOR_DOCUMENTO", 10, 10);
        Linha(237, 1, 2, "CAMPO_LIVRE", 5, 5);
        Linha(237, 1, 3, "CAMPO_LIVRE", 11, 10);
    }

    // The dialog as the bank detail opens it, from bank 237 to the destination.
    TF_BancoCopiaConfigBoleto& Copia(int destino, int origem = 237)
    {
        // The dialog lives in a global pointer and is released by BancoFixture::TearDown, so a
        // test only borrows the reference.
        ui::CreateForm(F_BancoCopiaConfigBoleto);
        F_BancoCopiaConfigBoleto->DefineOrigem(origem, QStringLiteral("BRADESCO"));
        F_BancoCopiaConfigBoleto->edtBancoDestino->SetValue(destino);
        return *F_BancoCopiaConfigBoleto;
    }

    // Clicks "&Ok"; true when the copy stopped.
    static bool Parou(TF_BancoCopiaConfigBoleto& copia)
    {
        // Only Abort counts as a stop. Another exception, such as a database error, passes through
        // and fails the test instead of looking like a refusal.
        try {
            copia.B_Ok->Click();
        } catch (const platform::Abort&) {
            return true;
        }
        return false;
    }

    // The rows of SetUp in the form that Linhas returns: "0:1:VALOR_DOCUMENTO:10:10" is kind 0,
    // order 1, position 10, length 10. Change both together.
    const QStringList origem{QStringLiteral("0:0:CODIGO_BANCO_FORNECEDOR:1:3"),
                             QStringLiteral("0:1:VALOR_DOCUMENTO:10:10"),
                             QStringLiteral("1:2:CAMPO_LIVRE:5:5"), QStringLiteral("1:3:CAMPO_LIVRE:11:10")};
};

} // namespace

TEST_F(CopiaConfigBoleto, ToTheBankItselfOrToNoBankIsRefusedBeforeAnythingIsRead)
{
    TF_BancoCopiaConfigBoleto& copia = Copia(237);
    // Counted after the dialog is open and filled, so the difference measures the click alone.
    const qint64 antes = db.session().engine()->statementsRun();
    EXPECT_TRUE(Parou(copia));
    EXPECT_EQ(db.session().engine()->statementsRun(), antes);
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("Não é permitido fazer a copia para o mesmo banco!")});
    EXPECT_EQ(dialogs.Records().last().type, ui::mtError);

    // Neither 0 nor 999 is among the fixture's banks. The messages are cleared in each round so
    // that exactly one is expected.
    for (int destino : {0, 999}) {
        SCOPED_TRACE(destino);
        dialogs.Clear();
        copia.edtBancoDestino->SetValue(destino);
        EXPECT_TRUE(Parou(copia));
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Banco Destino não cadastrado!")});
    }
    EXPECT_EQ(Linhas(237), origem);
    // Counts the whole table, so a row written under any other bank would show as well.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONFIG_BOLETO")).toInt(), 4);
}

TEST_F(CopiaConfigBoleto, BothKindsReplaceTheDestinationAfterOneQuestionWithKeysOfTheSequence)
{
    // These rows differ from the origin's in order and column, so one left behind by the copy
    // would be noticed.
    Linha(341, 0, 9, "NOSSO_NUMERO", 23, 8);
    Linha(341, 1, 10, "NOSSO_NUMERO", 22, 8);
    TF_BancoCopiaConfigBoleto& copia = Copia(341);
    // No stops the copy with the old rows intact; the same dialog is then clicked again for the
    // Yes.
    dialogs.Answer(ui::mrNo, kRegrava);
    EXPECT_TRUE(Parou(copia));
    EXPECT_EQ(Linhas(341), (QStringList{QStringLiteral("0:9:NOSSO_NUMERO:23:8"),
                                        QStringLiteral("1:10:NOSSO_NUMERO:22:8")}));

    // Must be read before the copy. The four copied rows are then expected above this key, which
    // proves that they got new keys and did not reuse those of the origin.
    const int ultimaChave =
        Valor(QStringLiteral("SELECT MAX(SEQUENCIAL_CONFIG_BOLETO) FROM TARVO_FIN.CONFIG_BOLETO")).toInt();
    dialogs.Clear();
    dialogs.Answer(ui::mrYes, kRegrava);
    EXPECT_FALSE(Parou(copia));
    EXPECT_EQ(dialogs.Texts(), (QStringList{kRegrava, kEfetuada}));
    EXPECT_EQ(Linhas(341), origem);
    EXPECT_EQ(Linhas(237), origem);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONFIG_BOLETO WHERE CODIGO_BANCO = 341 "
                                   "AND SEQUENCIAL_CONFIG_BOLETO > %1")
                        .arg(ultimaChave))
                  .toInt(),
              4);
    // The dialog stays for another copy.
    EXPECT_FALSE(copia.IsModal());
    EXPECT_TRUE(F_BancoCopiaConfigBoleto);
}

TEST_F(CopiaConfigBoleto, AKindTheOriginLacksIsUntickedOnYesAndOnlyTheOtherIsCopied)
{
    // This removes kind 0 from every bank, so it has to run before the destination's own kind 0
    // row is written.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.CONFIG_BOLETO WHERE TIPO = 0"));
    Linha(341, 0, 9, "NOSSO_NUMERO", 23, 8);
    Linha(341, 1, 10, "NOSSO_NUMERO", 22, 8);
    TF_BancoCopiaConfigBoleto& copia = Copia(341);

    // No to the missing kind stops the copy and leaves the box ticked, which is why the next click
    // asks the same question again.
    dialogs.Answer(ui::mrNo, kSemBarras);
    EXPECT_TRUE(Parou(copia));
    EXPECT_TRUE(copia.CheckBox1->Checked());

    dialogs.Clear();
    // The answers are scripted in the order of the questions: first the missing kind, then the
    // overwriting.
    dialogs.Answer(ui::mrYes, kSemBarras);
    dialogs.Answer(ui::mrYes, kRegrava);
    EXPECT_FALSE(Parou(copia));
    EXPECT_EQ(dialogs.Texts(), (QStringList{kSemBarras, kRegrava, kEfetuada}));
    EXPECT_FALSE(copia.CheckBox1->Checked());
    EXPECT_TRUE(copia.CheckBox2->Checked());
    // The destination's bar-code rows stay; its typed-line rows are the origin's.
    EXPECT_EQ(Linhas(341),
              (QStringList{QStringLiteral("0:9:NOSSO_NUMERO:23:8"), QStringLiteral("1:2:CAMPO_LIVRE:5:5"),
                           QStringLiteral("1:3:CAMPO_LIVRE:11:10")}));
}

TEST_F(CopiaConfigBoleto, WithoutAKindNothingIsDeleted)
{
    // One destination row is enough to reveal a delete that should not have happened.
    Linha(341, 0, 9, "NOSSO_NUMERO", 23, 8);
    const QString semTipo = QStringLiteral("Marque ao menos um Tipo Origem para copiar!");
    // Both unticked by the user.
    TF_BancoCopiaConfigBoleto& copia = Copia(341);
    // With no kind ticked the only dialog is the message about it; the overwrite question is not
    // reached although the destination has a row.
    copia.CheckBox1->SetChecked(false);
    copia.CheckBox2->SetChecked(false);
    EXPECT_TRUE(Parou(copia));
    EXPECT_EQ(dialogs.Texts(), QStringList{semTipo});
    // Both unticked by the Yes answers of an origin without rows.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.CONFIG_BOLETO WHERE CODIGO_BANCO = 237"));
    // The first half left both boxes clear, and the questions about missing kinds are expected for
    // ticked ones.
    copia.CheckBox1->SetChecked(true);
    copia.CheckBox2->SetChecked(true);
    dialogs.Clear();
    // Each Yes clears its own box. After the second none is left, so the copy ends in the same
    // message as before, again without the overwrite question.
    dialogs.Answer(ui::mrYes, kSemBarras);
    dialogs.Answer(ui::mrYes, kSemLinha);
    EXPECT_TRUE(Parou(copia));
    EXPECT_EQ(dialogs.Texts(), (QStringList{kSemBarras, kSemLinha, semTipo}));
    EXPECT_EQ(Linhas(341), QStringList{QStringLiteral("0:9:NOSSO_NUMERO:23:8")});
}

TEST_F(CopiaConfigBoleto, AFailureHalfWayLeavesTheDestinationAsItWas)
{
    // Both rows must be written before the trigger exists: it refuses an insert for bank 341 once
    // the bank has a row, so it would reject the second of these.
    Linha(341, 0, 9, "NOSSO_NUMERO", 23, 8);
    Linha(341, 1, 10, "NOSSO_NUMERO", 22, 8);
    // The second row written for the bank fails.
    ASSERT_EQ(
        sqlite3_exec(db.session().engine()->handle(),
                     "CREATE TEMP TRIGGER FALHA_COPIA BEFORE INSERT ON main.\"TARVO_FIN.CONFIG_BOLETO\" "
                     "WHEN NEW.CODIGO_BANCO = 341 AND (SELECT COUNT(*) FROM main.\"TARVO_FIN.CONFIG_BOLETO\" "
                     "WHERE CODIGO_BANCO = 341) >= 1 BEGIN SELECT RAISE(ABORT, 'linha recusada'); END;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    TF_BancoCopiaConfigBoleto& copia = Copia(341);
    dialogs.Answer(ui::mrYes, kRegrava);
    // Clicked directly, not through Parou, because the error has to leave the click as a
    // DatabaseError.
    EXPECT_THROW(copia.B_Ok->Click(), platform::DatabaseError);
    EXPECT_EQ(dialogs.Texts(), QStringList{kRegrava});
    // The failed copy must leave no open transaction, and both old rows must be there with none of
    // the new ones beside them.
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(Linhas(341), (QStringList{QStringLiteral("0:9:NOSSO_NUMERO:23:8"),
                                        QStringLiteral("1:10:NOSSO_NUMERO:22:8")}));
}
