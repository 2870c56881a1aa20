// The invoiced notes of a shipping list on the demo: list 7611 of the branch with its two printed
// notes (7631 number 9, 7632 number 10), a cancelled one and a manual one added here.
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
        db.exec(u"INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
                "CODIGO_CLIENTE, SITUACAO, ORIGEM, VALOR_TOTAL, SEQUENCIAL_ROMANEIO) "
                "VALUES (7634, 2, 12, '1', 7001, 'C', 'M', 200, 7611)"_s);
        ui::CreateForm(F_Nota_Faturada);
        F_Nota_Faturada->Romaneio.sequencial_romaneio = 7611;
        F_Nota_Faturada->Romaneio.codigo_empresa = 2;
    }
    ~NotaFaturada() override
    {
        if (F_Nota_Faturada)
            F_Nota_Faturada->Free();
    }

    db::Query& q() { return *F_Nota_Faturada->Q_Nota_Fiscal; }
    QString campo(const char* nome) { return q().FieldByName(QString::fromLatin1(nome))->AsString; }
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
    EXPECT_EQ(campo("LINHA"), u"3"_s);
    EXPECT_EQ(campo("MAIOR_NOTA"), u"11"_s);
    EXPECT_EQ(q().FieldByName(u"VALOR_TOTAL"_s)->DisplayText(), u"3.690,00"_s);
    q().Last();
    EXPECT_EQ(campo("DESCRICAO_SITUACAO"), u"Cancelada"_s);
    EXPECT_DOUBLE_EQ(j.Q_Total->FieldByName(u"VALOR_TOTAL"_s)->AsFloat, 3690 + 4920);

    // A list number of 0 or less shows nothing, nor does a session user without an employee row.
    j.Ativa_Query(0);
    EXPECT_TRUE(q().IsEmpty());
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
    q().FieldByName(u"NOTA_SAIDA"_s)->AsInteger = 99;
    q().FieldByName(u"VALOR_TOTAL"_s)->AsFloat = 3700;
    q().FieldByName(u"DATA_SAIDA"_s)->AsDateTime = QDateTime(QDate(2026, 12, 1), QTime(15, 30));
    q().Post();
    q().ApplyUpdates();
    q().CommitUpdates();
    EXPECT_EQ(db.value(u"SELECT NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7631"_s).toInt(), 9);
    EXPECT_EQ(db.value(u"SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7631"_s).toDouble(),
              3700);
    EXPECT_EQ(db.value(u"SELECT TO_CHAR(DATA_SAIDA, 'DD/MM/YYYY HH24:MI') FROM TARVO_MAT.NOTA_SAIDA "
                       "WHERE SEQUENCIAL_NOTA_SAIDA = 7631"_s)
                  .toString(),
              u"01/12/2026 00:00"_s);
}

TEST(NotaFaturadaTexto, ThePaddingRoutinesOfThePrintProcedures)
{
    const struct
    {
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
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(c.rotina(QString::fromLatin1(c.texto), c.tamanho), QString::fromLatin1(c.esperado));
    }
}

} // namespace
