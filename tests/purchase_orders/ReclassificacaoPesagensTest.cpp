// The reclassification of a demo lot's carcass weighings: weight classes found from the
// carcass weight (bounds inclusive) and the chosen species, the whole lot rewritten in one
// unit of work outside replication, the required choices, and the lot's closing with and
// without the dead-animals dialog and its five refusals.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_LoteAbateQuantidadeMortos.h"
#include "purchase_orders/TF_ReclassificacaoPesagens.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Lot 111 of the demo: six carcasses of species 1 (class 2), totals 275.3 to 290.3 kg,
// the fourth typified 2; reopened for closing.
class Reclassificacao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral(
            "UPDATE TARVO_PEC.LOTE_ABATE SET DATA_ENCERRAMENTO = NULL, USUARIO_ENCERRAMENTO = NULL "
            "WHERE ID_LOTE_ABATE = 111"));
        // Record 1 is the slaughter record these tests rely on. It ties the lot to carcass 111001,
        // so a new typification on that carcass has a row to be mirrored into, and the
        // failing-write test has an update to block.
        db.exec(
            QStringLiteral("INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, "
                           "ID_CARCACA_PESAGEM, SEQUENCIA_ABATE, ID_ESPECIE) VALUES (1, 111, 111001, 1, 1)"));
    }

    void TearDown() override
    {
        // The QPointer turns null once the form is destroyed, so a test that has already freed its
        // form is not followed by a second Free here.
        if (w)
            w->Free();
    }

    // Creates the form, then sets the lot and the dead-animals flag before Show, so both are in
    // place when the form appears. With the default 0 the closing runs without the dead-animals
    // dialog; the AnimaisMortos tests pass 1 to get it.
    TF_ReclassificacaoPesagens& Abre(int informarMortos = 0)
    {
        ui::CreateForm(w);
        w->vIdLoteAbate = 111;
        w->vInformarAnimaisMortos = informarMortos;
        w->Show();
        return *w;
    }

    // Plays a user's pick. In Qt, setCurrentIndex alone does not emit activated, which is sent
    // only for user action, so the signal is raised by hand. The index counts from zero: 1 is the
    // second entry of the list.
    static void Escolhe(ui::DBLookupComboBox* c, int indice)
    {
        c->setCurrentIndex(indice);
        Q_EMIT c->activated(indice);
    }

    // Moves the form's current record to the carcass. The combo boxes act on the current record,
    // so callers assert the result before choosing; otherwise the choice would land on another
    // carcass.
    bool Vai(int carcaca) { return w->Q_Pesagens->Locate(QStringLiteral("ID_CARCACA_PESAGEM"), carcaca); }

    // Reads the stored row, not the form's dataset, so it shows what was really written. The
    // column name is pasted into the SQL because a bind parameter cannot stand for a name; only
    // the carcass id is bound.
    QVariant Pesagem(const char* coluna, int carcaca) const
    {
        return db.value(
            QStringLiteral("SELECT %1 FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = :C")
                .arg(QLatin1String(coluna)),
            {{QStringLiteral("C"), carcaca}});
    }

    // Spreads the total evenly over the two weights of the carcass, so 240.001 is stored as
    // 120.0005 twice. It writes straight to the table and is called before Abre, so the form opens
    // on the new weights.
    void Peso(int carcaca, double total)
    {
        db.exec(QStringLiteral("UPDATE TARVO_PEC.CARCACA_PESAGEM SET PESO1 = :P / 2, PESO2 = :P / 2 "
                               "WHERE ID_CARCACA_PESAGEM = :C"),
                {{QStringLiteral("P"), total}, {QStringLiteral("C"), carcaca}});
    }

    // Reads the replication switch of this session. The tests expect 0 after a confirmed rewrite
    // and after a failed one alike.
    int Replicacao() const
    {
        return db.session()
            .engine()
            ->packageVariable(QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE"))
            .toInt();
    }

    // Members are destroyed in reverse order, so the database outlives the dialog and modal
    // helpers declared after it.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    // Does not own the form: TearDown or the test has to free it.
    QPointer<TF_ReclassificacaoPesagens> w;
};

TEST_F(Reclassificacao, ClassesFollowTheWeightAndTheChosenSpecies)
{
    Peso(111002, 240);     // top of class 1 (0 to 240)
    Peso(111003, 240.001); // bottom of class 2
    Abre();
    ASSERT_EQ(w->Q_Pesagens->RecordCount(), 6);
    EXPECT_EQ(w->Q_Pesagens->FieldByName(QStringLiteral("SEQ"))->AsInteger(), 1);
    // Band B stays hidden because this test leaves UTILIZA_DESCLASSIFICACAO_BANDA as the demo has
    // it; BandBAndTheRequiredChoices sets it to 1 and sees the columns.
    EXPECT_FALSE(w->CXG_Pesagens->ColumnByField(QStringLiteral("TIPIFICACAO_B"))->Visible());
    EXPECT_TRUE(w->btnEncerrarLote->Enabled());
    // The fifth carcass becomes a cow (species 2, second in the list): class 3.
    ASSERT_TRUE(Vai(111005));
    Escolhe(w->cbxEspecie, 1);
    // The choice reaches the dataset at once, before anything is confirmed.
    EXPECT_EQ(w->Q_Pesagens->FieldByName(QStringLiteral("ESPECIE_A"))->AsInteger(), 2);
    // RecNo counts from one and the display rows from zero, hence the subtraction.
    const int linha = w->Q_Pesagens->RecNo() - 1;
    // The field holds the id 2 while the displayed text is the species name.
    EXPECT_EQ(
        w->Q_Pesagens->DisplayTextAt(linha, w->Q_Pesagens->FieldByName(QStringLiteral("ESPECIE_A"))->Index()),
        QStringLiteral("VACA"));
    // The first one's typification becomes the third: mirrored into its slaughter record.
    ASSERT_TRUE(Vai(111001));
    Escolhe(w->cbxTipificacaoA, 2);

    w->B_Confirma->Click();
    struct Caso
    {
        int carcaca, classe, especie;
    };
    // Carcass 111002 at exactly 240 stays in class 1, and 111003 at 240.001 falls in class 2.
    // Carcass 111005 moves to class 3 through its species alone, since its weight was not touched.
    // Carcass 111006 was changed in no way and is still expected to carry the modified mark.
    const Caso casos[] = {{111001, 2, 1}, {111002, 1, 1}, {111003, 2, 1}, {111005, 3, 2}, {111006, 2, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carcaca);
        EXPECT_EQ(Pesagem("ID_CLASSIFICACAO_PESAGEM", c.carcaca).toInt(), c.classe);
        EXPECT_EQ(Pesagem("ID_ESPECIE_GADO", c.carcaca).toInt(), c.especie);
        EXPECT_EQ(Pesagem("MODIFICADO", c.carcaca).toInt(), 1);
    }
    EXPECT_EQ(Pesagem("ID_TIPIFICACAO_GADO", 111001).toInt(), 3);
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT ID_TIPIFICACAO FROM TARVO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 1"))
                  .toInt(),
              3);
    // The switch must be back at 0 once the rewrite is over, or later writes of the session would
    // run under the wrong replication mode.
    EXPECT_EQ(Replicacao(), 0);
    EXPECT_EQ(w->Q_Pesagens->State(), db::DataSetState::Edit); // the list is back in edit

    w->resize(1100, 420);
    // Lets the resize and the painting happen before the picture is taken; the image is written
    // beside the test program.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui::SaveScreenshot(*w, QDir(QCoreApplication::applicationDirPath())
                                           .filePath(QStringLiteral("ReclassificacaoPesagens.png"))));
}

TEST_F(Reclassificacao, ConfirmingWithoutChangesRewritesAndMarksEveryWeighing)
{
    // The mark is zeroed first, so a 1 found afterwards can only come from the confirmation. The
    // band B values are set to known numbers for the same reason.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.CARCACA_PESAGEM SET MODIFICADO = 0, ID_TIPIFICACAO_GADO_B = 2, "
                           "ID_QUALIDADE_CARCACA_B = 1 WHERE ID_LOTE_ABATE = 111"));
    Abre();
    w->B_Confirma->Click();
    // One count covers all four conditions, so a single row with a lost mark, class or band B
    // value brings the result below 6.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 111 "
                                "AND MODIFICADO = 1 AND ID_CLASSIFICACAO_PESAGEM = 2 "
                                "AND ID_TIPIFICACAO_GADO_B = 2 AND ID_QUALIDADE_CARCACA_B = 1"))
            .toInt(),
        6); // band B hidden: its stored values kept
}

TEST_F(Reclassificacao, AFailingCarcassLeavesTheWholeLotAsItWasAndReplicationOff)
{
    // A null preparo selects the trigger in the loop instead of an SQL statement.
    struct Caso
    {
        const char* nome;
        const char* preparo;
        const char* mensagem; // null: any database error
    };
    // The first case weighs 750 + 750 = 1500, which is the weight quoted in the expected message.
    // The second must stay last: nothing drops its trigger, so a case placed after it would meet
    // the trigger too.
    const Caso casos[] = {
        {"the fourth carcass outside every class",
         "UPDATE TARVO_PEC.CARCACA_PESAGEM SET PESO1 = 750, PESO2 = 750 WHERE ID_CARCACA_PESAGEM = 111004",
         "Atenção! Classificação Pesagem não localizada! Espécie: 1-BOI Peso: 1500 Empresa: 1"},
        // The slaughter-record write fails inside the replication switch.
        {"a write fails", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(
            QStringLiteral("UPDATE TARVO_PEC.CARCACA_PESAGEM SET MODIFICADO = 0 WHERE ID_LOTE_ABATE = 111"));
        if (c.preparo)
            db.exec(QString::fromUtf8(c.preparo));
        else
            ASSERT_EQ(sqlite3_exec(db.session().engine()->handle(),
                                   "CREATE TRIGGER falha BEFORE UPDATE ON \"TARVO_PEC.REGISTRO_ABATE\" "
                                   "BEGIN SELECT RAISE(ABORT, 'falha de escrita'); END",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        Abre();
        ASSERT_TRUE(Vai(111001));
        // Carcass 111001 is the one with a slaughter record. Its new typification also gives the
        // rollback something visible to undo: the stored value must still be 1 at the end.
        Escolhe(w->cbxTipificacaoA, 2);
        try {
            w->B_Confirma->Click();
            // Reached only if the confirmation did not throw. ADD_FAILURE records the failure
            // without leaving the test, so the state checks below still run.
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& e) {
            if (c.mensagem) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem));
            }
        }
        // All six rows still carry 0, including the carcasses that come before the failing one, so
        // no part of the lot was kept.
        EXPECT_EQ(db.value(QStringLiteral(
                               "SELECT COUNT(*) FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 111 "
                               "AND MODIFICADO = 0"))
                      .toInt(),
                  6);
        EXPECT_EQ(Pesagem("ID_TIPIFICACAO_GADO", 111001).toInt(), 1);
        EXPECT_EQ(Replicacao(), 0);
        EXPECT_FALSE(db.database().InTransaction());
        w->Free();
        // Puts back the fourth carcass's weight, 142.5 + 141.8 = 284.3, for the next pass.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.CARCACA_PESAGEM SET PESO1 = 142.5, PESO2 = 141.8 "
                               "WHERE ID_CARCACA_PESAGEM = 111004"));
    }
}

TEST_F(Reclassificacao, BandBAndTheRequiredChoices)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = 1"));
    // Once band B is in use its two choices are required as well, so every weighing gets values
    // before the form opens; the first confirmation then has nothing empty to stop at.
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.CARCACA_PESAGEM SET ID_TIPIFICACAO_GADO_B = 1, ID_QUALIDADE_CARCACA_B = 1 "
        "WHERE ID_LOTE_ABATE = 111"));
    Abre();
    EXPECT_TRUE(w->CXG_Pesagens->ColumnByField(QStringLiteral("TIPIFICACAO_B"))->Visible());
    EXPECT_TRUE(w->CXG_Pesagens->ColumnByField(QStringLiteral("QUALIDADE_B"))->Visible());
    ASSERT_TRUE(Vai(111002));
    Escolhe(w->cbxTipificacaoB, 1);
    w->B_Confirma->Click();
    EXPECT_EQ(Pesagem("ID_TIPIFICACAO_GADO_B", 111002).toInt(), 2);

    struct Caso
    {
        const char* campo;
        const char* mensagem;
    };
    // The texts are compared character for character, and the two typification messages are not
    // worded alike.
    const Caso casos[] = {
        {"ESPECIE_A", "Espécie é um campo obrigatório. Por favor, verifique!"},
        {"TIPIFICACAO_A", "Tipificação é um campo obrigatório. Por favor, verifique!"},
        {"QUALIDADE_A", "Qualidade é um campo obrigatório. Por favor, verifique!"},
        {"TIPIFICACAO_B", "Tipificação é campo obrigatório. Por favor, verifique!"},
        {"QUALIDADE_B", "Qualidade é um campo obrigatório. Por favor, verifique!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        dialogs.Clear();
        w->Q_Pesagens->FieldByName(QLatin1String(c.campo))->Clear();
        // The refusal is shown as a dialog and then raised as Abort, so both the exception and the
        // last dialog text are checked.
        EXPECT_THROW(w->Q_Pesagens->Post(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(c.mensagem));
        // Cancel brings back the value just cleared, so the next case has only its own field
        // empty. Edit then reopens the record, because the next Clear needs the dataset in edit
        // state.
        w->Q_Pesagens->Cancel();
        w->Q_Pesagens->Edit();
    }
}

TEST_F(Reclassificacao, ClosingTheLotWithoutAskingForDeadAnimals)
{
    Abre();
    // The answer is scripted before the click because the question is asked while Click is
    // running. A No must leave the closing date null.
    dialogs.Answer(ui::mrNo, QStringLiteral("Deseja Encerrar o Lote?"));
    w->btnEncerrarLote->Click();
    EXPECT_TRUE(db.value(QStringLiteral(
                             "SELECT DATA_ENCERRAMENTO FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 111"))
                    .isNull());
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Encerrar o Lote?"));
    w->btnEncerrarLote->Click();
    EXPECT_FALSE(db.value(QStringLiteral(
                              "SELECT DATA_ENCERRAMENTO FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 111"))
                     .isNull());
    // Closing the lot also produces its bonus row, exactly one.
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT COUNT(*) FROM TARVO_PEC.BONUS_PECUARISTA_LOTE WHERE ID_LOTE_ABATE = 111"))
                  .toInt(),
              1);
    // With the flag at 0 the dead-animals dialog never came up in either attempt.
    EXPECT_TRUE(modal.Shown().isEmpty());

    // Shown again for a closed lot: the button is off, and the closing refuses.
    Abre();
    EXPECT_FALSE(w->btnEncerrarLote->Enabled());
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Encerrar o Lote?"));
    // The handler is called directly because the button is disabled. This shows that the closing
    // checks the lot itself and does not lean on the button's state.
    w->btnEncerrarLoteClick();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção!\rEste Lote já foi encerrado."));
}

class AnimaisMortos : public Reclassificacao
{
protected:
    void SetUp() override
    {
        // The base set-up loads the demo data, so it has to run before the parameters are updated.
        Reclassificacao::SetUp();
        // Dead in transit typified 3 (none weighed), in sequestration 2 (the fourth carcass).
        db.exec(QStringLiteral(
            "UPDATE TARVO_PEC.PARAMETROS SET TIPIFICACAO_MORTOS = 3, TIPIFICACAO_SEQUESTRO = 2"));
    }

    // A null value means that the lot is still open.
    QVariant Encerramento() const
    {
        return db.value(
            QStringLiteral("SELECT DATA_ENCERRAMENTO FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 111"));
    }
};

TEST_F(AnimaisMortos, TheFiveRefusalsKeepTheLotOpen)
{
    const int recebidos =
        db.value(QStringLiteral(
                     "SELECT SUM(QUANTIDADE) FROM TARVO_PEC.LOTE_ABATE_CURRAL WHERE ID_LOTE_ABATE = 111"))
            .toInt();
    // Guards the premise of the table below: the lot starts with at least as many heads as its six
    // weighings, so only the last case can push the weighings above the heads.
    ASSERT_GE(recebidos, 6);
    struct Caso
    {
        const char* nome;
        const char* preparo;
        const char* sequestro; // typed; null keeps the caller's count
        QString mensagem;
        // By default the undo restores the two parameters; a case that changes something else
        // supplies its own statement.
        const char* desfaz =
            "UPDATE TARVO_PEC.PARAMETROS SET TIPIFICACAO_MORTOS = 3, TIPIFICACAO_SEQUESTRO = 2";
    };
    // NULL and 0 both count as no destination. The typed 2 clashes with the one carcass typified
    // 2, and a dead head in the pens clashes with no weighing typified 3. The DECODE leaves 4
    // heads in the pen with the lowest id and 0 in the others, so 6 weighings exceed 4. That case
    // must stay last, since its undo does not put the pen quantities back.
    const Caso casos[] = {
        {"no transit destination", "UPDATE TARVO_PEC.PARAMETROS SET TIPIFICACAO_MORTOS = NULL", nullptr,
         QStringLiteral(
             "Atenção! Não existe Destino parametrizado para Animais Mortos em Viagem nos Parametros de "
             "Compra Gado! Verifique!")},
        {"no sequestration destination", "UPDATE TARVO_PEC.PARAMETROS SET TIPIFICACAO_SEQUESTRO = 0", nullptr,
         QStringLiteral(
             "Atenção! Não existe Destino parametrizado para Animais Mortos em Sequestro nos Parametros de "
             "Compra Gado! Verifique!")},
        {"sequestration count typed wrong", nullptr, "2",
         QStringLiteral("\"Atenção! A quantidade de animais mortos em sequestro não confere com as pesagens "
                        "cadastradas para este Lote! Verifique!")},
        {"pens dead differ from weighings",
         "UPDATE TARVO_PEC.LOTE_ABATE_CURRAL SET QUANTIDADE_MORTO = 1 WHERE ID_LOTE_ABATE = 111", nullptr,
         QStringLiteral(
             "\"Atenção! A quantidade de animais mortos em Viagem não confere com as pesagens cadastradas "
             "para este Lote! Verifique!"),
         "UPDATE TARVO_PEC.LOTE_ABATE_CURRAL SET QUANTIDADE_MORTO = 0 WHERE ID_LOTE_ABATE = 111"},
        {"more weighings than heads",
         "UPDATE TARVO_PEC.LOTE_ABATE_CURRAL SET QUANTIDADE = DECODE(ID_LOTE_ABATE_CURRAL, "
         "(SELECT MIN(ID_LOTE_ABATE_CURRAL) FROM TARVO_PEC.LOTE_ABATE_CURRAL WHERE ID_LOTE_ABATE = 111), 4, "
         "0) "
         "WHERE ID_LOTE_ABATE = 111",
         nullptr,
         QStringLiteral("\"Operação não permitida! Quantidade de animais Pesadas(6) ultrapassou a quantidade "
                        "Recebida(4)!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.preparo)
            db.exec(QString::fromUtf8(c.preparo));
        Abre(1);
        // The handler is registered before the click because the dialog is modal: it opens and
        // ends inside Click, and the handler is what drives it meanwhile.
        modal.On<TF_LoteAbateQuantidadeMortos>([&](TF_LoteAbateQuantidadeMortos& m) {
            EXPECT_FALSE(m.vConfirmado);
            if (c.sequestro)
                m.Q_LoteAbate->FieldByName(QStringLiteral("QTDE_MORTOS_SEQUESTRO"))->Value =
                    QString::fromLatin1(c.sequestro);
            // A refused save leaves the dialog open and unconfirmed, so the handler still has to
            // leave it by B_Sair, with the answer to its question scripted first.
            EXPECT_THROW(m.B_Grava->Click(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), c.mensagem);
            EXPECT_FALSE(m.vConfirmado);
            dialogs.Answer(ui::mrNo);
            m.B_Sair->Click();
        });
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Encerrar o Lote?"));
        w->btnEncerrarLote->Click();
        // Zero pending handlers proves that the dialog opened. Without this check, a dialog that
        // never came up would skip every expectation in the handler unnoticed.
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_TRUE(Encerramento().isNull());
        w->Free();
        db.exec(QString::fromUtf8(c.desfaz));
    }
}

TEST_F(AnimaisMortos, ConfirmedCountsCloseTheLotAndLeavingDoesNot)
{
    Abre(1);
    modal.On<TF_LoteAbateQuantidadeMortos>([&](TF_LoteAbateQuantidadeMortos& m) {
        // None weighed as dead in transit plus one in sequestration gives 1. The sequestration
        // weight is that of the fourth carcass, 142.5 + 141.8 = 284.3.
        EXPECT_EQ(m.Q_LoteAbate->FieldByName(QStringLiteral("TOTAL_MORTOS"))->AsInteger(), 1);
        EXPECT_EQ(m.Q_LoteAbate->FieldByName(QStringLiteral("QTDE_PESADAS"))->AsInteger(), 6);
        EXPECT_DOUBLE_EQ(m.Q_LoteAbate->FieldByName(QStringLiteral("PESO_MORTOS_SEQUESTRO"))->AsFloat(),
                         284.3);
        dialogs.Answer(ui::mrNo);
        m.B_Sair->Click();
    });
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Encerrar o Lote?"));
    w->btnEncerrarLote->Click();
    // Leaving the dialog unconfirmed cancels the closing, although the first question was answered
    // Yes.
    EXPECT_TRUE(Encerramento().isNull());
    w->Free();

    Abre(1);
    modal.On<TF_LoteAbateQuantidadeMortos>([&](TF_LoteAbateQuantidadeMortos& m) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(ui::SaveScreenshot(m, QDir(QCoreApplication::applicationDirPath())
                                              .filePath(QStringLiteral("LoteAbateQuantidadeMortos.png"))));
        // Nothing is typed here: the counts the dialog opened with already agree with the
        // weighings, so saving them is accepted.
        m.B_Grava->Click();
        EXPECT_TRUE(m.vConfirmado);
    });
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Encerrar o Lote?"));
    w->btnEncerrarLote->Click();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_FALSE(Encerramento().isNull());
    // The confirmed count is stored on the lot together with the closing.
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT QTDE_MORTOS_SEQUESTRO FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 111"))
            .toInt(),
        1);
    EXPECT_FALSE(w->isVisible()); // the window closed itself
}

TEST_F(Reclassificacao, LeavingWithAnUnpostedChoiceAsksFirst)
{
    Abre();
    w->B_Sair->Click(); // nothing changed: no question
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_FALSE(w->isVisible());
    w->Free();

    Abre();
    // Writes to the field of the current record without posting it. That record is carcass 111001,
    // the one read back at the end.
    w->Q_Pesagens->FieldByName(QStringLiteral("ESPECIE_A"))->Value = 2;
    const QString pergunta =
        QStringLiteral("As alterações realizadas não serão salvas. Deseja realmente sair?");
    dialogs.Answer(ui::mrNo, pergunta);
    w->B_Sair->Click();
    EXPECT_TRUE(w->isVisible());
    dialogs.Answer(ui::mrYes, pergunta);
    w->B_Sair->Click();
    EXPECT_FALSE(w->isVisible());
    // Leaving with Yes drops the choice: the stored species is still 1, not the 2 set in the form.
    EXPECT_EQ(Pesagem("ID_ESPECIE_GADO", 111001).toInt(), 1);
}

} // namespace
