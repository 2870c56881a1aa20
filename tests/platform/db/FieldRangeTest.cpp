// A numeric field's declared range: the refusal's words in the user's number format, a value
// assigned in code refused and the field left as it was, and a post that finds a field outside
// its range stopped before anything is written.
#include "support/RegiaoDeTeste.h"
#include "support/TestDb.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace db;

namespace {


class FieldRanges : public ::testing::Test
{
protected:
    // AfterOpen is set before the query opens, so every test starts with the ranges declared and
    // the query on its first row.
    FieldRanges()
    {
        db.exec("CREATE TABLE TARVO.FAIXA_ITEM (ID NUMBER(10) PRIMARY KEY, CABECAS NUMBER(5), "
                "DESCONTO NUMBER(15,2), PRECO NUMBER(15,4), OBS VARCHAR2(20))");
        db.exec("INSERT INTO TARVO.FAIXA_ITEM VALUES (1, 10, 5, 12.5, 'primeiro')");
        // The discount of 150 lies outside the range declared below. Opening the query must accept
        // such a row; only a later post refuses it.
        db.exec("INSERT INTO TARVO.FAIXA_ITEM VALUES (2, 3, 150, 7, 'fora da faixa')");
        itens.SQL = "SELECT ID, CABECAS, DESCONTO, PRECO, OBS FROM TARVO.FAIXA_ITEM ORDER BY ID";
        itens.UpdateObject = &atualiza;
        atualiza.ModifySQL = "UPDATE TARVO.FAIXA_ITEM SET CABECAS = :CABECAS, DESCONTO = :DESCONTO, "
                             "PRECO = :PRECO, OBS = :OBS WHERE ID = :OLD_ID";
        atualiza.InsertSQL = "INSERT INTO TARVO.FAIXA_ITEM (ID, CABECAS, DESCONTO, PRECO, OBS) "
                             "VALUES (:ID, :CABECAS, :DESCONTO, :PRECO, :OBS)";
        // A refusal is worded with the field's DisplayLabel and number format, which is why the
        // bounds of CABECAS read 1 and not 1,00. The message given for PRECO replaces those words
        // whole, its trailing space included.
        itens.AfterOpen = [](Query& q) {
            q.FieldByName("DESCONTO")->DisplayLabel = "Desconto (%)";
            q.FieldByName("CABECAS")->DisplayLabel = "Cabeças";
            q.FieldByName("CABECAS")->DisplayFormat = ",0";
            q.FieldByName("PRECO")->DisplayLabel = "Preço";
            DeclareRanges(q,
                          {
                              {"CABECAS", AtLeast(1)},
                              {"DESCONTO", AtLeast(0), AtMost(100)},
                              {"PRECO", Above(0), {}, "ATENÇÃO: O Valor unitário deve ser maior que zero! "},
                          });
        };
        itens.Open();
    }

    // The whole table, a row a line.
    QStringList tabela() const
    {
        // Reads from the database and not through itens, so edits still pending in the query do
        // not show. A null gives an empty cell: 3|2||3| is a row without discount and without
        // note.
        QStringList linhas;
        const Result r =
            db.exec("SELECT ID, CABECAS, DESCONTO, PRECO, OBS FROM TARVO.FAIXA_ITEM ORDER BY ID");
        for (int row = 0; row < r.rowCount(); ++row) {
            QStringList celulas;
            for (int c = 0; c < 5; ++c)
                celulas << r.at(row, c).toString();
            linhas << celulas.join('|');
        }
        return linhas;
    }

    // The message of the refusal; empty when nothing refused.
    static QString recusa(const std::function<void()>& acao)
    {
        // A database error has its own handler, tried first, so that a failed statement is not
        // taken for a refusal. An exception of another kind leaves the method and fails the test.
        try {
            acao();
        } catch (const platform::DatabaseError& e) {
            ADD_FAILURE() << "a range refusal is no database error: " << e.message().toStdString();
        } catch (const platform::Exception& e) {
            return e.message();
        }
        return {};
    }

    // Members are built in this order and destroyed in reverse, so the region and the database are
    // there before the query and outlast it.
    RegiaoDeTeste regiao;
    TestDb db;
    Query itens;
    UpdateSql atualiza;
};

} // namespace

// Both ends of 0 to 100 are taken, while PRECO excludes its bound: 0 is refused and 0,0001 taken.
// The same limits hold whether the value comes as typed text or as a number.
TEST_F(FieldRanges, AssignmentsOutsideTheRangeAreRefusedAndTheFieldKeepsItsValue)
{
    const QString desconto = "O campo Desconto (%) aceita valores de 0,00 a 100,00.";
    const QString preco = "ATENÇÃO: O Valor unitário deve ser maior que zero! ";
    const struct
    {
        const char* campo;
        QVariant valor; // a text goes through Text, a number through Value
        QString recusa; // empty: taken
    } casos[] = {
        {"DESCONTO", -0.01, desconto},
        {"DESCONTO", 0, ""},
        {"DESCONTO", 100, ""},
        {"DESCONTO", "100,00", ""},
        {"DESCONTO", "100,01", desconto},
        {"DESCONTO", 1e9, desconto},
        {"DESCONTO", "", ""}, // null stays null
        {"DESCONTO", QVariant(), ""},
        // a calculated value is judged at the 15 digits the database keeps
        {"DESCONTO", 100.00000000000001, ""},
        {"CABECAS", 0, "O campo Cabeças aceita valores a partir de 1."},
        {"CABECAS", "-3", "O campo Cabeças aceita valores a partir de 1."},
        {"CABECAS", 1, ""},
        {"PRECO", 0, preco},
        {"PRECO", "0,0001", ""},
        {"PRECO", -7, preco},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.valor.toString().toStdString());
        itens.First();
        itens.Edit();
        Field* f = itens.FieldByName(c.campo);
        const QVariant antes = f->Value();
        const QString mensagem = recusa([&] {
            if (c.valor.typeId() == QMetaType::QString)
                f->Text = c.valor.toString();
            else
                f->Value = c.valor;
        });
        EXPECT_EQ(mensagem, c.recusa);
        // A refusal leaves nothing behind, not even the modified mark.
        if (!c.recusa.isEmpty()) {
            EXPECT_EQ(f->Value(), antes);
            EXPECT_FALSE(f->Modified());
        }
        // Drops a value that was taken, so the next case starts again from row 1 as the database
        // has it.
        itens.Cancel();
    }
}

// Bounds show at least the field's two decimals but are not rounded to them: 0.125 reads 0,125,
// because 0,13 would name a limit that is not the real one. An empty Bound leaves that side open
// and out of the sentence.
TEST_F(FieldRanges, TheMessageGivesTheBoundsAsTheUserReadsNumbers)
{
    const struct
    {
        Bound minimo, maximo;
        QLocale regiao;
        double valor;
        QString mensagem;
    } casos[] = {
        {AtLeast(0), AtMost(100), QLocale(QLocale::Portuguese, QLocale::Brazil), 101,
         "O campo Desconto (%) aceita valores de 0,00 a 100,00."},
        {AtLeast(0), AtMost(1000), QLocale(QLocale::Portuguese, QLocale::Brazil), -1,
         "O campo Desconto (%) aceita valores de 0,00 a 1.000,00."},
        {AtLeast(0), AtMost(1000), QLocale(QLocale::English, QLocale::UnitedStates), -1,
         "O campo Desconto (%) aceita valores de 0.00 a 1,000.00."},
        {Above(0), Below(100), QLocale(QLocale::Portuguese, QLocale::Brazil), 0,
         "O campo Desconto (%) aceita valores maiores que 0,00 e menores que 100,00."},
        {AtLeast(0.125), Below(100), QLocale(QLocale::Portuguese, QLocale::Brazil), 0.12,
         "O campo Desconto (%) aceita valores a partir de 0,125 e menores que 100,00."},
        {Above(0),
         {},
         QLocale(QLocale::Portuguese, QLocale::Brazil),
         0,
         "O campo Desconto (%) aceita valores maiores que 0,00."},
        {{},
         AtMost(100),
         QLocale(QLocale::Portuguese, QLocale::Brazil),
         100.5,
         "O campo Desconto (%) aceita valores até 100,00."},
    };
    Field* f = itens.FieldByName("DESCONTO");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // Takes the case's region for this turn of the loop only; the message is built while it is
        // in force.
        RegiaoDeTeste local(c.regiao);
        // Replaces the range declared before for this field. RangeRefusal then only asks for the
        // words, so the query need not be in edit.
        DeclareRanges(itens, {{"DESCONTO", c.minimo, c.maximo}});
        EXPECT_EQ(f->RangeRefusal(c.valor), c.mensagem);
        EXPECT_EQ(f->RangeRefusal(QVariant()), QString());
    }
}

// The edits touch only OBS, so what stops the post is a value the user never changed. The table is
// compared after each refusal to show that no part of the row was written.
TEST_F(FieldRanges, APostFindingAFieldOutsideItsRangeWritesNothing)
{
    const QStringList antes = tabela();
    // A row read from the database outside the range: any change of it is refused at the post,
    // naming the field.
    itens.Locate("ID", 2);
    itens.Edit();
    itens.FieldByName("OBS")->AsString = QStringLiteral("alterado");
    EXPECT_EQ(recusa([&] { itens.Post(); }), "O campo Desconto (%) aceita valores de 0,00 a 100,00.");
    // The query stays in edit after the refusal, so the row can still be corrected or cancelled.
    EXPECT_EQ(itens.State(), DataSetState::Edit);
    EXPECT_EQ(tabela(), antes);
    itens.Cancel();

    // Two fields outside: the first of the dataset is named.
    itens.Edit();
    itens.FieldByName("OBS")->AsString = QStringLiteral("alterado");
    // Row 2 now breaks two ranges, CABECAS with 3 below 10 and DESCONTO with 150 above 100.
    // CABECAS comes first in the SELECT, so it is the one named.
    DeclareRanges(itens, {{"CABECAS", AtLeast(10)}});
    EXPECT_EQ(recusa([&] { itens.Post(); }), "O campo Cabeças aceita valores a partir de 10.");
    EXPECT_EQ(tabela(), antes);
    itens.Cancel();
    // Puts the first range back; with a minimum of 10, the 4 assigned to CABECAS further down
    // would be refused.
    DeclareRanges(itens, {{"CABECAS", AtLeast(1)}});

    // A value calculated before the post is refused there, in a new row as in a changed one.
    itens.BeforePost = [](Query& q) {
        // With 12 in CABECAS this gives 240, above the 100 allowed. After the correction to 4 the
        // next post runs it again and gives 80, which is written.
        q.FieldByName("DESCONTO")->AsFloat = q.FieldByName("CABECAS")->AsFloat * 20;
    };
    itens.Append();
    itens.FieldByName("ID")->AsInteger = 3;
    itens.FieldByName("CABECAS")->AsInteger = 12;
    itens.FieldByName("PRECO")->AsFloat = 1;
    EXPECT_EQ(recusa([&] { itens.Post(); }), "O campo Desconto (%) aceita valores de 0,00 a 100,00.");
    EXPECT_EQ(itens.State(), DataSetState::Insert);
    EXPECT_EQ(tabela(), antes);

    // Within every range the row is written.
    itens.FieldByName("CABECAS")->AsInteger = 4;
    itens.Post();
    EXPECT_EQ(tabela(), antes + QStringList{"3|4|80|1|"});
}

// Both hooks set a value outside its range, and Append must still succeed: a new record may start
// with a zero the user has yet to fill in. The post then judges the defaults in field order,
// CABECAS before PRECO, one refusal at a time.
TEST_F(FieldRanges, ANewRecordsDefaultsAreLeftToThePost)
{
    const QString preco = QStringLiteral("ATENÇÃO: O Valor unitário deve ser maior que zero! ");
    const QStringList antes = tabela();
    itens.OnNewRecord = [](Query& q) { q.FieldByName("PRECO")->AsFloat = 0; };
    itens.AfterInsert = [](Query& q) { q.FieldByName("CABECAS")->AsFloat = 0; };
    itens.Append();
    itens.FieldByName("ID")->AsInteger = 3;
    EXPECT_EQ(recusa([&] { itens.Post(); }), "O campo Cabeças aceita valores a partir de 1.");
    itens.FieldByName("CABECAS")->AsInteger = 2;
    EXPECT_EQ(recusa([&] { itens.Post(); }), preco);
    EXPECT_EQ(tabela(), antes);
    // Outside the defaults an assignment is refused at once.
    EXPECT_EQ(recusa([&] { itens.FieldByName("PRECO")->AsFloat = 0; }), preco);
    itens.FieldByName("PRECO")->AsFloat = 3;
    itens.Post();
    // The discount was never set and is written as null, which its range of 0 to 100 lets pass.
    EXPECT_EQ(tabela(), antes + QStringList{"3|2||3|"});
}

TEST_F(FieldRanges, TheRangeStaysWithTheFieldAcrossReopeningAndMistakesAreReported)
{
    // Without the hook nothing declares the range or the label again, so the refusal after
    // reopening shows that the field kept both.
    itens.AfterOpen = nullptr;
    itens.Close();
    itens.Open();
    itens.Edit();
    EXPECT_EQ(recusa([&] { itens.FieldByName("DESCONTO")->AsFloat = 101; }),
              "O campo Desconto (%) aceita valores de 0,00 a 100,00.");
    itens.Cancel();
    // A mistake in the declaration, here an unknown field and below a maximum given in the
    // minimum's place, raises a DatabaseError, the type that recusa keeps apart from a refusal.
    EXPECT_THROW(DeclareRanges(itens, {{"DESCONTOS", AtLeast(0)}}), platform::DatabaseError);
    EXPECT_THROW(DeclareRanges(itens, {{"DESCONTO", AtMost(100), AtLeast(0)}}), platform::DatabaseError);
}
