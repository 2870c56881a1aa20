// Generated carcass weighings of a slaughter lot: sides rounded up to the half kilogram, side
// numbering when generating, appending and replacing, the lightest share re-marked with other
// qualities among the run's own rows, the lot's start date, the refusals, the replace and the undo
// of untouched generated rows only, and a run failing at each of its statements.
#include "printouts/TF_GeraPesagemCarcaca.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/Engine.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screenshot.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Runs the window that generates random carcass weighings for lot 70 against a fresh test database
// and compares the stored rows with the expected ones. A test seeds earlier weighings with
// carcacas, opens the window with janela, queues the dialog answers in the order the window asks,
// and calls the button's handler directly. The random source is replaced by fixed draws, so
// weights can be worked out by hand. Results come back as text: linhas for the readable columns,
// lote for a full before-and-after comparison, chaves for the surviving keys.
const QString kFeito = QStringLiteral("Processamento Concluído com Sucesso! ");
const QString kGerar = QStringLiteral("Deseja Gerar Pesagens para o Lote selecionado?");
const QString kSubstituir =
    QStringLiteral("Já existem Pesagens para o Lote selecionado, deseja substituí-las?");
const QString kExcede = QStringLiteral("Valor ultrapassa a Quantidade de Cabeças existente no Lote!");

class GeraPesagemCarcaca : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) "
                               "VALUES (1, 'BOI', 'M')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, "
                               "NUMERO_LOTE) VALUES (70, 700, 1)"));
        // A head is classed by the sum of its two sides: 200 + 200 = 400 falls in class 1, 230,25
        // + 230,25 = 460,5 in class 2. Class 3 covers the same weights but has ATIVO 0, so a c3 in
        // a result would mean the flag was ignored.
        const char* classes[] = {"(1, 1, 1, 'LEVE', 0, 449.999, 1)", "(2, 1, 1, 'PESADO', 450, 999, 1)",
                                 "(3, 1, 1, 'INATIVA', 0, 999, 0)"};
        for (const char* c : classes)
            db.exec(
                QStringLiteral("INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, "
                               "CODIGO_EMPRESA, ID_ESPECIE_GADO, DESCRICAO, PESO_INICIAL, PESO_FINAL, ATIVO) "
                               "VALUES ") +
                QLatin1String(c));
        // Generated rows carry quality 24 until the lightest share is re-marked; in a share of
        // two, the first row gets 30 and the second 31.
        for (int q : {24, 30, 31})
            db.exec(QStringLiteral("INSERT INTO TARVO_PEC.QUALIDADE_CARCACA VALUES (%1, 'Q%1')").arg(q));
    }

    // The dialog over lot 70 with 20 heads expected, drawing 0 unless told otherwise.
    std::unique_ptr<TF_GeraPesagemCarcaca> janela(double cabecas, double media, QVariant inicio = {})
    {
        // The 20 heads are what the refusals of too many heads are measured against. The start
        // date is null unless the test gives one.
        TLotePesagem lote{70, 20, inicio, 700, QDateTime(QDate(2026, 3, 2), QTime(0, 0))};
        auto w = std::make_unique<TF_GeraPesagemCarcaca>(nullptr, lote);
        w->Show();
        // A draw of 0 gives the lowest weight: 200 a side at an average of 250, 240 at 300, the
        // same for both sides.
        w->Random = [](int) { return 0; };
        // Heads, average and species, in that order; a test can still change them before the run.
        w->NumEdit1->SetValue(cabecas);
        w->NumEdit2->SetValue(media);
        w->NumEdit3->SetValue(1);
        return w;
    }

    // Row i gets key 1000 + i, sides 2i - 1 and 2i and 100 kg a side: row 3 is key 1003 with sides
    // 5/6. Keys above 1000 keep seeded rows apart from generated ones, which start at 1. A null
    // origem leaves ORIGEM NULL, as for a weighing of the slaughter floor; "M" marks a generated
    // row and "B" one from the scale.
    void carcacas(int de, int ate, const char* origem)
    {
        for (int i = de; i <= ate; ++i)
            db.exec(
                QStringLiteral("INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, "
                               "ID_ESPECIE_GADO, CARCACA1, CARCACA2, PESO1, PESO2, ORIGEM) "
                               "VALUES (:I, 70, 1, :C1, :C2, 100, 100, :O)"),
                {{QStringLiteral("I"), 1000 + i},
                 {QStringLiteral("C1"), 2 * i - 1},
                 {QStringLiteral("C2"), 2 * i},
                 {QStringLiteral("O"), origem ? QVariant(QLatin1String(origem)) : QVariant()}});
    }

    // One string per weighing, ordered by first side: "5/6 201+201 c1 q24 t54 M0" is sides,
    // weights, class, quality, type, origin and the changed flag. NULL joins as nothing in Oracle,
    // so a seeded row reads "c q t", and a NULL origin shows as "-".
    QStringList linhas()
    {
        const db::Result r = db.exec(QStringLiteral(
            "SELECT CARCACA1 || '/' || CARCACA2 || ' ' || PESO1 || '+' || PESO2 || ' c' || "
            "ID_CLASSIFICACAO_PESAGEM || ' q' || ID_QUALIDADE_CARCACA || ' t' || ID_TIPIFICACAO_GADO || ' ' "
            "|| "
            "NVL(ORIGEM, '-') || MODIFICADO FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 70 "
            "ORDER BY CARCACA1, ID_CARCACA_PESAGEM"));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << r.at(i, 0).toString();
        return l;
    }

    // Every column of the lot's rows and the lot's start date.
    QStringList lote()
    {
        QStringList l;
        // The lot's row is read last, so lote().last() is LOTE_ABATE with its start date; the test
        // of failing statements relies on it.
        for (const char* sql : {"SELECT * FROM TARVO_PEC.CARCACA_PESAGEM ORDER BY ID_CARCACA_PESAGEM",
                                "SELECT * FROM TARVO_PEC.LOTE_ABATE"}) {
            const db::Result r = db.exec(QLatin1String(sql));
            for (int i = 0; i < r.rowCount(); ++i) {
                QStringList celulas;
                for (int c = 0; c < r.columns.size(); ++c)
                    celulas << r.at(i, c).toString();
                l << celulas.join(u'|');
            }
        }
        return l;
    }

    // The keys of the lot's rows, in order.
    QString chaves()
    {
        return db
            .value(QStringLiteral("SELECT LISTAGG(ID_CARCACA_PESAGEM, ',') WITHIN GROUP (ORDER BY "
                                  "ID_CARCACA_PESAGEM) FROM TARVO_PEC.CARCACA_PESAGEM"))
            .toString();
    }

    // Undo, confirmed.
    void desfaz(TF_GeraPesagemCarcaca& w)
    {
        // Both answers are queued before the click, since the handler shows its dialogs while it
        // runs.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Desfazer o Processo? "));
        dialogs.Answer(ui::mrOk, kFeito);
        w.SpeedButton2Click();
    }

    TestDb db;
    ScriptedDialogs dialogs;
};

TEST(ArredondaMeioQuilo, RoundsUpToTheHalfKilogram)
{
    // 250.05 goes to 250.5, not to the nearer 250: anything above a half step moves up, while 250
    // and 250.5 stay as they are.
    const struct
    {
        double peso, esperado;
    } casos[] = {{250.3, 250.5}, {250.5, 250.5}, {250.7, 251}, {250.0, 250}, {250.05, 250.5}, {250.999, 251}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ArredondaMeioQuilo(c.peso), c.esperado) << c.peso;
}

TEST_F(GeraPesagemCarcaca, GeneratesNumberedClassedRowsAndMarksTheLightestShare)
{
    auto w = janela(7, 250, {});
    w->DezoveDateTimeEdit1->SetText(QStringLiteral("02/03/2026 06:30"));
    // Draws: side 1 = draw / 10 + 200 (rounded up to 0.5), side 2 = side 1 + draw / 100.
    QList<int> sorteios{3, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QList<int> limites;
    // Two draws a head make 14 for seven heads; takeFirst needs a non-empty list, so the run may
    // not draw more. Head 1 draws 3: 200.3, rounded to 200.5. Head 3 draws 7: 200.7, rounded to
    // 201. Their second draws of 0 make side 2 equal to side 1.
    w->Random = [&](int n) {
        limites << n;
        return sorteios.takeFirst();
    };
    dialogs.Answer(ui::mrYes, kGerar);
    dialogs.Answer(ui::mrOk, kFeito);
    w->B_SairClick();
    // Bounds: Trunc(300 * 3) for side 1, Trunc(unrounded side 1) for side 2.
    EXPECT_EQ(limites.mid(0, 4), (QList<int>{900, 200, 900, 200}));
    // Two of seven heads (the lightest second sides, by key among equals) take the other qualities.
    EXPECT_EQ(linhas(), (QStringList{"1/2 200,5+200,5 c1 q24 t54 M0", "3/4 200+200 c1 q30 t54 M0",
                                     "5/6 201+201 c1 q24 t54 M0", "7/8 200+200 c1 q31 t54 M0",
                                     "9/10 200+200 c1 q24 t54 M0", "11/12 200+200 c1 q24 t54 M0",
                                     "13/14 200+200 c1 q24 t54 M0"}));
    EXPECT_EQ(db.value(QStringLiteral("SELECT TO_CHAR(DATA_INICIO, 'DD/MM/YYYY HH24:MI') FROM "
                                      "TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 70"))
                  .toString(),
              QStringLiteral("02/03/2026 06:30"));
    EXPECT_TRUE(w->SpeedButton2->Enabled());
}

TEST_F(GeraPesagemCarcaca, OneHeadCarriesTheAverageOnBothSides)
{
    // Twice the average falls in the heavy class; a start date already set is kept.
    auto w = janela(1, 230.25, QDateTime(QDate(2026, 3, 1), QTime(5, 0)));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA_INICIO = TO_DATE('01/03/2026 05:00', "
                           "'DD/MM/YYYY HH24:MI') WHERE ID_LOTE_ABATE = 70"));
    w->DezoveDateTimeEdit1->SetText(QStringLiteral("09/09/2026 09:00"));
    dialogs.Answer(ui::mrYes, kGerar);
    dialogs.Answer(ui::mrOk, kFeito);
    w->B_SairClick();
    // One head takes no draw and no rounding to the half kilogram: both sides keep 230,25.
    EXPECT_EQ(linhas(), QStringList{"1/2 230,25+230,25 c2 q24 t54 M0"});
    EXPECT_EQ(db.value(QStringLiteral("SELECT TO_CHAR(DATA_INICIO, 'DD/MM/YYYY HH24:MI') FROM "
                                      "TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 70"))
                  .toString(),
              QStringLiteral("01/03/2026 05:00"));
}

TEST_F(GeraPesagemCarcaca, AppendsAfterTheHighestSideOrReplacesInKeyOrder)
{
    carcacas(1, 2, nullptr);
    // Leaves a gap: two rows whose highest side is 40. Numbering must go on from that side, not
    // from the row count, so ten heads take 41/42 to 59/60.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.CARCACA_PESAGEM SET CARCACA1 = 39, CARCACA2 = 40 WHERE "
                           "ID_CARCACA_PESAGEM = 1002"));
    {
        auto w = janela(10, 250);
        dialogs.Answer(ui::mrYes, kGerar);
        dialogs.Answer(ui::mrNo, kSubstituir);
        dialogs.Answer(ui::mrOk, kFeito);
        w->B_SairClick();
        const QStringList l = linhas();
        ASSERT_EQ(l.size(), 12);
        EXPECT_TRUE(l.at(1).startsWith(QLatin1String("39/40 100+100")));
        EXPECT_TRUE(l.at(2).startsWith(QLatin1String("41/42 200+200 c1")));
        EXPECT_TRUE(l.at(11).startsWith(QLatin1String("59/60 ")));
    }
    {
        // Twelve rows plus twelve heads pass the lot's twenty: appending is refused.
        auto w = janela(12, 250);
        // 12 + 12 = 24 exceeds 20 only if the existing rows stay, so the refusal comes after the
        // answer No.
        dialogs.Answer(ui::mrYes, kGerar);
        dialogs.Answer(ui::mrNo, kSubstituir);
        dialogs.Answer(ui::mrOk, kExcede);
        w->B_SairClick();
        EXPECT_EQ(linhas().size(), 12);
    }
    {
        // The two weighings of the floor are real: random weights over them are refused.
        const QStringList antes = lote();
        // Three heads would fit; the refusal comes from the two rows with NULL origin, and nothing
        // of the lot may change.
        auto w = janela(3, 300);
        dialogs.Answer(ui::mrYes, kGerar);
        dialogs.Answer(ui::mrYes, kSubstituir);
        dialogs.Answer(ui::mrOk,
                       QStringLiteral("O Lote selecionado possui 2 pesagem(ns) real(is), que não podem ser substituídas!"));
        w->B_SairClick();
        EXPECT_EQ(lote(), antes);
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    // Takes away the two real weighings, leaving the ten generated rows with keys 1 to 10 and
    // sides from 41.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM > 1000"));
    {
        // Replacing three heads rewrites the three lowest keys, numbered from the first one's
        // sides; the rest keep theirs.
        auto w = janela(3, 300);
        dialogs.Answer(ui::mrYes, kGerar);
        dialogs.Answer(ui::mrYes, kSubstituir);
        dialogs.Answer(ui::mrOk, kFeito);
        w->B_SairClick();
        const db::Result r = db.exec(QStringLiteral(
            "SELECT ID_CARCACA_PESAGEM || ' ' || CARCACA1 || '/' || CARCACA2 || ' ' || PESO1 || ' ' || "
            "NVL(ORIGEM, '-') FROM TARVO_PEC.CARCACA_PESAGEM ORDER BY ID_CARCACA_PESAGEM FETCH FIRST 4 ROWS "
            "ONLY"));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << r.at(i, 0).toString();
        // The average of 300 with a draw of 0 gives 240; key 4 still holds the 200 of the first
        // run.
        EXPECT_EQ(l, (QStringList{"1 41/42 240 M", "2 43/44 240 M", "3 45/46 240 M", "4 47/48 200 M"}));
    }
}

TEST_F(GeraPesagemCarcaca, RefusesMissingParametersAndTooManyHeads)
{
    // Zero heads counts as a parameter not given: the refusal comes before any question.
    auto w = janela(0, 250);
    dialogs.Answer(ui::mrOk, QStringLiteral("É necessário informar os parâmetros!"));
    w->B_SairClick();
    // 21 heads against 20: leaving the field warns at once, and the run checks again after its
    // question is answered Yes.
    w->NumEdit1->SetValue(21);
    dialogs.Answer(ui::mrOk, kExcede);
    w->NumEdit1Exit();
    dialogs.Answer(ui::mrYes, kGerar);
    dialogs.Answer(ui::mrOk, kExcede);
    w->B_SairClick();
    dialogs.Answer(ui::mrNo, kGerar);
    w->B_SairClick();
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(GeraPesagemCarcaca, RefusesSenselessHeadsAveragesAndSpecies)
{
    // These are refused before the question, so one dialog a case is queued. A head count of 0.5
    // is above zero yet below 1; species 99 has no row in ESPECIE_GADO.
    const struct
    {
        double cabecas, media, especie;
        QString recusa;
    } casos[] = {
        {-3, 250, 1, QStringLiteral("A Quantidade de Cabeças deve ser maior ou igual a 1!")},
        {0.5, 250, 1, QStringLiteral("A Quantidade de Cabeças deve ser maior ou igual a 1!")},
        {5, -250, 1, QStringLiteral("A Média deve ser maior que zero!")},
        {5, 250, 99, QStringLiteral("Espécie de gado não cadastrada!")},
    };
    const QStringList antes = lote();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.recusa.toStdString());
        auto w = janela(c.cabecas, c.media);
        w->NumEdit3->SetValue(c.especie);
        dialogs.Answer(ui::mrOk, c.recusa);
        w->B_SairClick();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(lote(), antes);
    }
}

TEST_F(GeraPesagemCarcaca, ReplaceLeavesARegisteredScaleWeighingAsWeighed)
{
    // Three generated rows and one weighed on the scale that a slaughter registration points at;
    // a generated row touched in the order window counts as real too.
    carcacas(1, 3, "M");
    carcacas(4, 4, "B");
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, "
                           "ID_CARCACA_PESAGEM, SEQUENCIA_ABATE) VALUES (9, 70, 1004, 1)"));
    const QString balanca = QStringLiteral("SELECT CARCACA1 || '/' || CARCACA2 || ' ' || PESO1 || '+' || PESO2 "
                                           "|| ' ' || ORIGEM || NVL(MODIFICADO, 0) FROM TARVO_PEC.CARCACA_PESAGEM "
                                           "WHERE ID_CARCACA_PESAGEM = 1004");
    const QStringList antes = lote();
    // Pass 0 finds one real row, the scale's. The update at the end of that pass sets MODIFICADO
    // on key 1001, so pass 1 counts two; the message carries vez + 1.
    for (int vez = 0; vez < 2; ++vez) {
        auto w = janela(4, 300);
        dialogs.Answer(ui::mrYes, kGerar);
        dialogs.Answer(ui::mrYes, kSubstituir);
        dialogs.Answer(ui::mrOk, QStringLiteral("O Lote selecionado possui %1 pesagem(ns) real(is), que não podem "
                                                "ser substituídas!")
                                     .arg(vez + 1));
        w->B_SairClick();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(db.value(balanca).toString(), QStringLiteral("7/8 100+100 B0"));
        if (vez == 0) {
            // On the second pass the lot differs by that very update, so the comparison with antes
            // is made on the first alone.
            EXPECT_EQ(lote(), antes);
        }
        db.exec(QStringLiteral("UPDATE TARVO_PEC.CARCACA_PESAGEM SET MODIFICADO = 1 WHERE ID_CARCACA_PESAGEM = 1001"));
    }
}

TEST_F(GeraPesagemCarcaca, ARunFailingAtAnyStatementLeavesTheLotAsItWas)
{
    auto& engine = *db.session().engine();
    const struct
    {
        const char* caso;
        int geradas;
        ui::ModalResultValue substitui;
    } casos[] = {{"generating", 0, ui::mrNo}, {"appending", 2, ui::mrNo}, {"replacing", 2, ui::mrYes}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Puts the lot back to the case's start state. Nothing here resets the key numbering, so
        // two complete runs are compared at the end by row count and by the lot's row, not key by
        // key.
        auto refaz = [&] {
            db.exec(QStringLiteral("DELETE FROM TARVO_PEC.CARCACA_PESAGEM"));
            db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA_INICIO = NULL"));
            if (c.geradas > 0)
                carcacas(1, c.geradas, "M");
        };
        refaz();
        // Standing answers: a run failing before its questions leaves none queued.
        dialogs.AnswerWhenAsked(ui::mrYes, kGerar);
        dialogs.AnswerWhenAsked(c.substitui, kSubstituir);
        // Clear drops the record of shown texts, so the later checks see this run alone; the
        // standing answers stay in force. The start date is typed each time so that writing it is
        // among the statements that can fail.
        auto roda = [&](TF_GeraPesagemCarcaca& w) {
            dialogs.Clear();
            w.DezoveDateTimeEdit1->SetText(QStringLiteral("02/03/2026 06:30"));
            w.B_SairClick();
        };
        const QStringList antes = lote();
        // Counted on a second run of a fresh window: the first also reads what the session keeps.
        roda(*janela(5, 250));
        refaz();
        // Built before the counter is read, so the statements of opening the window stay out of
        // the count.
        auto contada = janela(5, 250);
        const qint64 primeiro = engine.statementsRun();
        roda(*contada);
        const qint64 comandos = engine.statementsRun() - primeiro;
        const QStringList feito = lote();
        ASSERT_NE(feito, antes);
        ASSERT_GT(comandos, 5);
        refaz();
        ASSERT_EQ(lote(), antes);
        // One window goes through all the failures and then the complete run, so state left behind
        // by a failed run would show.
        auto w = janela(5, 250);
        for (qint64 n = 1; n <= comandos; ++n) {
            SCOPED_TRACE(n);
            // failStatement counts from here, while the engine's message names the statement by
            // its running number; hence n is added to statementsRun() before the run.
            const QString falha =
                QStringLiteral("statement %1 made to fail").arg(engine.statementsRun() + n);
            engine.failStatement(n);
            QString mensagem;
            // A run that throws nothing leaves mensagem empty and fails the check after it.
            try {
                roda(*w);
            } catch (const platform::Exception& e) {
                mensagem = e.message();
            }
            // 0 turns the failure off before lote() runs statements of its own.
            engine.failStatement(0);
            EXPECT_TRUE(mensagem.contains(falha) || mensagem.startsWith(QStringLiteral("Sequence ")))
                << "went through: " << mensagem.toStdString();
            EXPECT_FALSE(dialogs.Texts().contains(kFeito));
            EXPECT_FALSE(db.database().InTransaction());
            EXPECT_EQ(lote(), antes);
        }
        // The window that failed then does the run in full, the lot's start date included.
        roda(*w);
        EXPECT_TRUE(dialogs.Texts().contains(kFeito));
        EXPECT_EQ(lote().size(), feito.size());
        EXPECT_EQ(lote().last(), feito.last());
    }
}

TEST_F(GeraPesagemCarcaca, UndoTakesBackTheNewestGeneratedRowsOfTheSpecies)
{
    carcacas(1, 1, nullptr);
    carcacas(2, 4, "M");
    auto w = janela(5, 250);
    dialogs.Answer(ui::mrNo, QStringLiteral("Deseja Desfazer o Processo? "));
    w->SpeedButton2Click();
    EXPECT_EQ(linhas().size(), 4);
    // Two heads take the two highest keys, 1004 and 1003; 1002 is generated too but stays.
    w->NumEdit1->SetValue(2);
    desfaz(*w);
    EXPECT_EQ(chaves(), QStringLiteral("1001,1002"));
    EXPECT_FALSE(w->SpeedButton2->Enabled());
    // Five heads against the one generated row left: it goes, the floor's weighing stays.
    w->NumEdit1->SetValue(5);
    // The handler is called directly, so the undo goes ahead although the button is disabled.
    desfaz(*w);
    EXPECT_EQ(linhas(), QStringList{"1/2 100+100 c q t -0"});
}

TEST_F(GeraPesagemCarcaca, UndoKeepsGeneratedRowsChangedSinceOrRegistered)
{
    // The two newest generated rows were touched after the run: one re-classed in the order
    // window, one taken by a slaughter registration. Undo passes over them to older ones.
    carcacas(1, 4, "M");
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.CARCACA_PESAGEM SET MODIFICADO = 1 WHERE ID_CARCACA_PESAGEM = 1004"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, "
                           "ID_CARCACA_PESAGEM, SEQUENCIA_ABATE) VALUES (9, 70, 1003, 1)"));
    // One head: keys 1004 and 1003 are passed over and 1002 goes.
    auto w = janela(1, 250);
    desfaz(*w);
    EXPECT_EQ(chaves(), QStringLiteral("1001,1003,1004"));
    // Five are asked for, but 1001 is the one generated row still untouched, so it alone goes.
    w->NumEdit1->SetValue(5);
    desfaz(*w);
    EXPECT_EQ(chaves(), QStringLiteral("1003,1004"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT ID_CARCACA_PESAGEM FROM TARVO_PEC.REGISTRO_ABATE")).toInt(),
              1003);
}

TEST_F(GeraPesagemCarcaca, ReMarksOnlyTheRowsThisRunWrote)
{
    // Three lighter weighings of the slaughter floor stay as weighed; the share of seven
    // appended heads is marked among the appended rows.
    carcacas(1, 3, nullptr);
    // Gives the floor's rows the quality of an unmarked generated row and leaves them at 100 kg,
    // lighter than the run's 200: they would be picked first if the choice were not limited to the
    // run.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.CARCACA_PESAGEM SET ID_QUALIDADE_CARCACA = 24"));
    auto w = janela(7, 250);
    dialogs.Answer(ui::mrYes, kGerar);
    dialogs.Answer(ui::mrNo, kSubstituir);
    dialogs.Answer(ui::mrOk, kFeito);
    w->B_SairClick();
    EXPECT_EQ(linhas(), (QStringList{"1/2 100+100 c q24 t -0", "3/4 100+100 c q24 t -0",
                                     "5/6 100+100 c q24 t -0", "7/8 200+200 c1 q30 t54 M0",
                                     "9/10 200+200 c1 q31 t54 M0", "11/12 200+200 c1 q24 t54 M0",
                                     "13/14 200+200 c1 q24 t54 M0", "15/16 200+200 c1 q24 t54 M0",
                                     "17/18 200+200 c1 q24 t54 M0", "19/20 200+200 c1 q24 t54 M0"}));
}

TEST_F(GeraPesagemCarcaca, Screenshot)
{
    auto w = janela(20, 250.5);
    // Leaving the species field looks up its description for Label9.
    w->NumEdit3Exit();
    EXPECT_EQ(w->Label9->Caption(), QStringLiteral("BOI"));
    w->Show();
    EXPECT_TRUE(ui::SaveScreenshot(
        *w, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("GeraPesagemCarcaca.png"))));
}

} // namespace
