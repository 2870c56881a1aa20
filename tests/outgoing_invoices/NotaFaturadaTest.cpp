// The invoiced notes of a shipping list on the demo: list 7611 of the branch with its two printed
// notes (7631 number 9, 7632 number 10), a cancelled one and a manual one added here.
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "framework/RotinasBanco.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QItemSelectionModel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The constructor loads the data, adds two notes and gives the form its list key, but opens no
// query: each test calls Ativa_Query when its own changes to the tables are done.
class NotaFaturada : public ::testing::Test
{
protected:
    NotaFaturada()
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        // A cancelled note and a manual note of the same list.
        db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
                "CODIGO_CLIENTE, SITUACAO, ORIGEM, VALOR_TOTAL, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) "
                "VALUES (7633, 2, 11, '1', 7001, 'C', 'F', 100, 7611, 7621)"_s);
        // Differs from the note above in its origin, 'M' instead of 'F', and in having no order.
        // Its number 12 is the highest of all, so it would show up in the list's highest number if
        // it were let in.
        db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
                "CODIGO_CLIENTE, SITUACAO, ORIGEM, VALOR_TOTAL, SEQUENCIAL_ROMANEIO) "
                "VALUES (7634, 2, 12, '1', 7001, 'C', 'M', 200, 7611)"_s);
        ui::CreateForm(F_Nota_Faturada);
        F_Nota_Faturada->Romaneio.sequencial_romaneio = 7611;
        F_Nota_Faturada->Romaneio.codigo_empresa = 2;
    }
    // The form is released in the destructor's body, before the members are destroyed, so the
    // database is still there while the form goes.
    ~NotaFaturada() override
    {
        if (F_Nota_Faturada)
            F_Nota_Faturada->Free();
    }

    // This is the form's own query, not a copy: moving it changes the form's current note, and
    // with it the buttons that the tests read.
    db::Query& q() { return *F_Nota_Faturada->Q_Nota_Fiscal; }
    QString campo(const char* nome) { return q().FieldByName(QString::fromLatin1(nome))->AsString; }
    // Walks the query to its end and leaves it there, so a test that needs a certain row
    // afterwards must call First, Last or Locate again.
    QList<int> notas()
    {
        QList<int> lidas;
        for (q().First(); !q().Eof(); q().Next())
            lidas << q().FieldByName(u"NOTA_SAIDA"_s)->AsInteger;
        return lidas;
    }

    TestDb db;
};

TEST_F(NotaFaturada, TheListShowsTheInvoicedNotesOfAnEmployeeOnly)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    j.Ativa_Query(7611);
    // The cancelled note is listed but out of the total; the manual one, cancelled too, never.
    EXPECT_EQ(notas(), (QList<int>{9, 10, 11}));
    q().First();
    EXPECT_EQ(campo("DESCRICAO_SITUACAO"), u"Impressa"_s);
    // Read on note 9's row, LINHA is 3, the number of notes listed, and MAIOR_NOTA is 11, the
    // highest number listed. The manual note 12 enters neither.
    EXPECT_EQ(campo("LINHA"), u"3"_s);
    EXPECT_EQ(campo("MAIOR_NOTA"), u"11"_s);
    EXPECT_EQ(q().FieldByName(u"VALOR_TOTAL"_s)->DisplayText(), u"3.690,00"_s);
    q().Last();
    EXPECT_EQ(campo("DESCRICAO_SITUACAO"), u"Cancelada"_s);
    // The two printed notes give 3690 + 4920 = 8610; the 100 of the cancelled note and the 200 of
    // the manual one stay out.
    EXPECT_DOUBLE_EQ(j.Q_Total->FieldByName(u"VALOR_TOTAL"_s)->AsFloat, 3690 + 4920);

    // A list number of 0 or less shows nothing, nor does a session user without an employee row.
    j.Ativa_Query(0);
    EXPECT_TRUE(q().IsEmpty());
    // USER is the database's session user. Renaming its employee row leaves the session without a
    // match, so the list that had three notes comes back empty.
    db.exec(u"UPDATE TARVO_RH.FUNCIONARIO SET USERNAME = 'OUTRO' WHERE USERNAME = USER"_s);
    j.Ativa_Query(7611);
    EXPECT_TRUE(q().IsEmpty());
}

TEST_F(NotaFaturada, ReopeningStaysOnTheCurrentNoteWhileItIsThere)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    j.Ativa_Query(7611);
    q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7632);
    j.Ativa_Query(7611);
    EXPECT_EQ(campo("SEQUENCIAL_NOTA_SAIDA"), u"7632"_s);
    // The deleted row is the current one, so this reopening cannot find the note it was on and
    // must still list the other two.
    db.exec(u"DELETE FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7632"_s);
    j.Ativa_Query(7611);
    EXPECT_EQ(notas(), (QList<int>{9, 11}));
}

TEST_F(NotaFaturada, TheModifyStatementKeepsTheNumberAndTruncatesTheDates)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    j.Ativa_Query(7611);
    q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7631);
    q().Edit();
    // The edit gives a number that must not be stored: finding 9 in the table afterwards shows
    // that the statement leaves NOTA_SAIDA out. The changed total is the counterpart, since 3700
    // arriving shows that the update did run.
    q().FieldByName(u"NOTA_SAIDA"_s)->AsInteger = 99;
    q().FieldByName(u"VALOR_TOTAL"_s)->AsFloat = 3700;
    // The time of 15:30 is there to be lost; with midnight here, the truncation would go untested.
    q().FieldByName(u"DATA_SAIDA"_s)->AsDateTime = QDateTime(QDate(2026, 12, 1), QTime(15, 30));
    q().Post();
    q().ApplyUpdates();
    q().CommitUpdates();
    // The checks read the table through the test's connection and not through the query, whose row
    // could still hold the edited values.
    EXPECT_EQ(db.value(u"SELECT NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7631"_s).toInt(), 9);
    EXPECT_EQ(db.value(u"SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7631"_s).toDouble(),
              3700);
    EXPECT_EQ(db.value(u"SELECT TO_CHAR(DATA_SAIDA, 'DD/MM/YYYY HH24:MI') FROM TARVO_MAT.NOTA_SAIDA "
                       "WHERE SEQUENCIAL_NOTA_SAIDA = 7631"_s)
                  .toString(),
              u"01/12/2026 00:00"_s);
}

// The buttons the current note allows, by its state, the company, the user's right to change
// notes and the list's distribution. Letters: Adiciona, Modifica, Exclui, Cancela, Liberar,
// Nota fiscal, Desfazer.
TEST_F(NotaFaturada, TheCurrentNoteEnablesTheActionsOfItsState)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    j.Permite_Cancelar = true;
    const struct
    {
        int nota;
        const char* situacao;
        const char* ramo;
        // Written to the employee row of the session user. For note 7632 generated at "OUTR", 1
        // gives "AMELN" and 0 gives "LN": adding, changing and deleting go together.
        int alterar;
        int flag;
        bool distribuido;
        double controla;
        // Compared as one text, so the letters must stand in the order of the button table below:
        // A, M, E, C, L, N, D.
        const char* esperado;
    } casos[] = {
        {7632, "I", "OUTR", 1, 0, false, 0, "ACLN"},  // not a plant: release left as it stood
        {7632, "I", "FRIG", 1, 1, false, 1, "CL"},    // the list's flag stops adding; numbered forms
        {7632, "I", "SOAP", 0, 0, false, 0, "CLN"},
        {7632, "G", "OUTR", 1, 0, false, 0, "AMELN"}, // order 7622 has no cancelled note
        {7631, "G", "OUTR", 1, 0, false, 0, "AMLN"},  // order 7621 has: no deletion
        {7632, "G", "OUTR", 0, 0, false, 0, "LN"},
        {7632, "G", "FRIG", 1, 1, false, 0, "MEN"},   // plant: release only for printed notes
        {7632, "G", "FRIG", 1, 1, true, 0, "AMEN"},   // distributed with nothing distributed: add again
        {7633, "C", "OUTR", 1, 0, false, 0, "ALD"},  // the highest note, not printed: undo
        {7633, "R", "FRIG", 1, 0, false, 0, "AD"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5").arg(c.nota).arg(QLatin1String(c.situacao), QLatin1String(c.ramo))
                         .arg(c.alterar).arg(c.distribuido).toStdString());
        // The state and the user's right live in tables and are changed before the list is
        // reopened. The other conditions are fields of the form and must be set before the buttons
        // are read.
        db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = :S WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                {{u"S"_s, QString::fromLatin1(c.situacao)}, {u"N"_s, c.nota}});
        db.exec(u"UPDATE TARVO_RH.FUNCIONARIO SET ALTERAR_NOTA_SAIDA = :A WHERE USERNAME = USER"_s, {{u"A"_s, c.alterar}});
        j.ramo_atividade = QString::fromLatin1(c.ramo);
        j.Romaneio.flag = c.flag;
        j.Romaneio.distribuir = c.distribuido ? u"C"_s : u"N"_s;
        j.controla_formulario = c.controla;
        // Closed for every case, so that the query opened by the distributed case does not stay
        // open for the ones after it.
        j.Q_Distribuido->Close();
        if (c.distribuido) {
            j.Q_Distribuido->ParamByName(u"romaneio"_s)->Value = 7611;
            j.Q_Distribuido->Open();
        }
        // Some cases leave the release button as it stood, so it starts enabled each time.
        // Otherwise the plant cases, which end with it disabled, would take the L from the "ALD"
        // case that follows them.
        j.SpeedButton1->SetEnabled(true);
        j.Ativa_Query(7611);
        ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, c.nota));
        QString ativos;
        const std::pair<char, ui::SpeedButton*> botoes[] = {
            {'A', j.b_Adiciona}, {'M', j.b_modifica}, {'E', j.b_excluir}, {'C', j.b_Cancelar},
            {'L', j.SpeedButton1}, {'N', j.b_imprime_nota}, {'D', j.B_Desfazer}};
        // Builds the text from the buttons enabled at this moment: with only release and invoice
        // enabled it becomes "LN".
        for (const auto& [letra, b] : botoes)
            if (b->Enabled())
                ativos += QLatin1Char(letra);
        EXPECT_EQ(ativos, QString::fromLatin1(c.esperado));
        // Puts the three notes back for the next case. The case of 7631 needs 7633 cancelled
        // again, as that is the cancelled note of order 7621 that rules out the deletion.
        db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'I' WHERE SEQUENCIAL_NOTA_SAIDA IN (7631, 7632)"_s);
        db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_SAIDA = 7633"_s);
    }
}

// Undoing the billing is offered on the highest note of the list only, and never once printed.
TEST_F(NotaFaturada, UndoIsOfferedOnTheHighestNoteUnlessPrinted)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    // Without number 11 the highest note listed is 7632 with number 10. The manual note 12 is not
    // in the list and does not take its place.
    db.exec(u"DELETE FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7633"_s);
    const struct
    {
        int nota;
        const char* situacao;
        // Note 10 is offered the undo while generated and loses it once printed. Note 9 is
        // generated too, but 10 is above it.
        bool desfaz;
    } casos[] = {{7632, "G", true}, {7632, "I", false}, {7631, "G", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nota);
        db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = :S WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                {{u"S"_s, QString::fromLatin1(c.situacao)}, {u"N"_s, c.nota}});
        j.Ativa_Query(7611);
        q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, c.nota);
        EXPECT_EQ(j.B_Desfazer->Enabled(), c.desfaz);
    }
}

// Releasing takes the selected notes only, raises their numbers by 1000 and makes them generated.
TEST_F(NotaFaturada, ReleasedNotesComeBackGeneratedOnNumbersRaisedBy1000)
{
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    ScriptedDialogs dialogs;
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = 157 WHERE SEQUENCIAL_NOTA_SAIDA = 7631"_s);
    j.Ativa_Query(7611);
    // Number and state come back joined, as in "157I", so one comparison covers both.
    const auto numero = [this](int nota) {
        return db.value(u"SELECT NOTA_SAIDA || SITUACAO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                        {{u"N"_s, nota}})
            .toString();
    };
    // Nothing selected, then the current note outside the selection: refused, nothing asked.
    const QString aviso = u"ATENÇÃO: É necessário selecionar a(s) nota(s) !"_s;
    j.SpeedButton1Click();
    q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7631);
    // Selects row 1, note 11, while the current note stays 157 on row 2: selecting through the
    // selection model does not move the current row.
    j.DBGrid1->selectionModel()->select(j.DBGrid1->model()->index(1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    j.SpeedButton1Click();
    EXPECT_EQ(dialogs.Texts(), (QStringList{aviso, aviso}));
    // Rows 10, 11 (cancelled), 157: note 157 (current) and note 10 selected; declining changes nothing.
    const auto seleciona = [&j, this] {
        q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7631);
        j.DBGrid1->selectionModel()->clearSelection();
        for (int linha : {0, 2})
            j.DBGrid1->selectionModel()->select(j.DBGrid1->model()->index(linha, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    seleciona();
    const QString pergunta = u"Deseja liberar as Notas Selecionadas para uma nova impressão? "_s;
    // The answer is queued before the click and tied to the question's exact text, trailing blank
    // included.
    dialogs.Answer(ui::mrNo, pergunta);
    j.SpeedButton1Click();
    EXPECT_EQ(numero(7631), u"157I"_s);
    seleciona();
    dialogs.Answer(ui::mrYes, pergunta);
    j.SpeedButton1Click();
    EXPECT_EQ(dialogs.LastText(), u"Processo concluído com sucesso!"_s);
    EXPECT_EQ(numero(7631), u"1157G"_s);
    EXPECT_EQ(numero(7632), u"1010G"_s);
    // Note 11 lies between the two selected rows and keeps both its number and its state.
    EXPECT_EQ(numero(7633), u"11C"_s);
    // The log names the current note by its number before the release, 157 and not 1157. The date
    // is taken from the server, as the expected text must not depend on the local clock.
    EXPECT_EQ(j.Log_Tarvo, u"(Liberação) - Nota Saída: 157 - Usuário: "_s + RetornaUsuario() + u" - Data: "_s +
                               RetornaDataHoraServidor().toString(u"dd/MM/yyyy"_s));
    // The list is back in number order, so 11, which stood second, now comes first.
    EXPECT_EQ(notas(), (QList<int>{11, 1010, 1157}));
}

TEST(NotaFaturadaTexto, ThePaddingRoutinesOfThePrintProcedures)
{
    const struct
    {
        // A plain function pointer can hold these routines because they are static members, so no
        // window is created here.
        QString (*rotina)(const QString&, int);
        const char* texto;
        int tamanho;
        const char* esperado;
    } casos[] = {
        {&TF_Nota_Faturada::RetZero, "157", 6, "000157"},
        {&TF_Nota_Faturada::RetZero, "1234567", 6, "1234567"},
        {&TF_Nota_Faturada::RetRec, "157", 6, "   157"},
        {&TF_Nota_Faturada::RetRec, "1234567", 6, "1234567"},
        {&TF_Nota_Faturada::RetSpace, "157", 6, "157   "},
        {&TF_Nota_Faturada::RetSpace, "1234567", 6, "123456"},
    };
    // A text longer than the width is where they part: RetZero and RetRec return all seven
    // characters of "1234567", while RetSpace keeps the first six.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(c.rotina(QString::fromLatin1(c.texto), c.tamanho), QString::fromLatin1(c.esperado));
    }
}

} // namespace
