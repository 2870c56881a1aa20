// The daily purchase cash window: seven working days from the base date, one line per day
// with its cash rows added up, and the week's sums.
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_DisponibilidadeCaixaDetalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Gives the next such weekday after today, 1 being Monday and 7 Sunday. It starts from tomorrow,
// so on a Monday Proximo(1) is a week ahead and the result is never a past date, which the window
// would refuse as its base. A number outside 1 to 7 matches no day and must not be passed.
QDate Proximo(int diaDaSemana)
{
    QDate d = QDate::currentDate().addDays(1);
    while (d.dayOfWeek() != diaDaSemana)
        d = d.addDays(1);
    return d;
}

// TearDown frees the window before the database member is destroyed, also when an assertion ends
// the test early.
class DisponibilidadeCaixa : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (F_DisponibilidadeCaixaDetalhe)
            F_DisponibilidadeCaixaDetalhe->Free();
    }

    // Stores one cash row for a day at midnight, the same form of date the tests use to locate a
    // line. The default company is the one Janela opens with.
    void Caixa(int id, const QDate& dia, double previsto, double comprado, double faturado, double disponivel,
               int empresa = 1)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ALCADA_COMPRA_DIARIA (ID_ALCADA_COMPRA_DIARIA, "
                               "CODIGO_EMPRESA, DATA, CAIXA_PREVISTO, VALOR_COMPRADO, VALOR_FATURADO, "
                               "CAIXA_DISPONIVEL) VALUES (:ID, :E, :D, :P, :C, :F, :X)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("E"), empresa},
                 {QStringLiteral("D"), QDateTime(dia, QTime(0, 0))},
                 {QStringLiteral("P"), previsto},
                 {QStringLiteral("C"), comprado},
                 {QStringLiteral("F"), faturado},
                 {QStringLiteral("X"), disponivel}});
    }

    // Company and base date must be set before B_LocalizaClick, which runs the search with them.
    // The reference stays valid until TearDown frees the form.
    TF_DisponibilidadeCaixaDetalhe& Janela(const QDate& base, double empresa = 1)
    {
        ui::CreateForm(F_DisponibilidadeCaixaDetalhe);
        F_DisponibilidadeCaixaDetalhe->vCodigoEmpresa = empresa;
        F_DisponibilidadeCaixaDetalhe->DefineDataBase(base);
        F_DisponibilidadeCaixaDetalhe->B_LocalizaClick();
        return *F_DisponibilidadeCaixaDetalhe;
    }

    // Walks the query itself and leaves it at the end, so a test that wants a certain line has to
    // Locate it afterwards.
    static QList<QDate> Dias(TF_DisponibilidadeCaixaDetalhe& w)
    {
        QList<QDate> dias;
        for (w.Q_Principal->First(); !w.Q_Principal->Eof(); w.Q_Principal->Next())
            dias << w.Q_Principal->FieldByName(QStringLiteral("DATA"))->AsDateTime().date();
        return dias;
    }

    // Finds the column by its field name, so the checks do not depend on the column order in the
    // grid. The result is the formatted text, not a number.
    static QString Rodape(TF_DisponibilidadeCaixaDetalhe& w, const char* campo)
    {
        ui::DbGrid* g = w.cxGrid1DBBandedTableView1;
        return g->FooterText(g->ColumnByField(QLatin1String(campo))->Index());
    }

    TestDb db;
    ScriptedDialogs dialogs;
};

// The rows that must be left out carry large, distinct amounts, so any of them slipping in would
// visibly upset the sums.
TEST_F(DisponibilidadeCaixa, FromASaturdaySevenWorkingDaysWithTheirRowsAddedUp)
{
    const QDate sabado = Proximo(6);
    const QDate segunda = sabado.addDays(2);
    Caixa(1, segunda, 100000, 30000, 5000, 65000);
    Caixa(2, segunda, 50000, 0, 0, 50000); // a second row of the same day
    Caixa(3, segunda.addDays(2), 80000, 10000, 0, 70000);
    Caixa(4, sabado, 999999, 0, 0, 999999);              // not a working day
    Caixa(5, segunda, 777777, 0, 0, 777777, 2);          // another company
    Caixa(6, segunda.addDays(9), 40000, 0, 0, 40000);    // the eighth working day

    TF_DisponibilidadeCaixaDetalhe& w = Janela(sabado);
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    QList<QDate> esperados;
    // Offsets from Monday: 0 to 4 are the first week, 5 and 6 the weekend, 7 and 8 the next Monday
    // and Tuesday. The eighth working day, offset 9, is where the window must already have ended.
    for (int i : {0, 1, 2, 3, 4, 7, 8})
        esperados << segunda.addDays(i);
    EXPECT_EQ(Dias(w), esperados);

    ASSERT_TRUE(w.Q_Principal->Locate(QStringLiteral("DATA"), QDateTime(segunda, QTime(0, 0))));
    // 100000 + 50000 from the two rows of Monday.
    EXPECT_DOUBLE_EQ(w.Q_Principal->FieldByName(QStringLiteral("CAIXA_PREVISTO"))->AsFloat(), 150000);
    // Bought plus invoiced over both rows: 30000 + 5000 + 0 + 0.
    EXPECT_DOUBLE_EQ(w.Q_Principal->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat(), 35000);
    // What is available is shown as stored, not recomputed.
    EXPECT_DOUBLE_EQ(w.Q_Principal->FieldByName(QStringLiteral("CAIXA_DISPONIVEL"))->AsFloat(), 115000);
    // Tuesday has no cash row, yet it must have its line, with zero in place of a null.
    ASSERT_TRUE(w.Q_Principal->Locate(QStringLiteral("DATA"), QDateTime(segunda.addDays(1), QTime(0, 0))));
    EXPECT_DOUBLE_EQ(w.Q_Principal->FieldByName(QStringLiteral("CAIXA_PREVISTO"))->AsFloat(), 0);

    // The footers add Monday and Wednesday, the only days with cash: 150000 + 80000 = 230000
    // foreseen, 30000 + 10000 = 40000 bought, 115000 + 70000 = 185000 available.
    EXPECT_EQ(Rodape(w, "CAIXA_PREVISTO"), QStringLiteral("230.000,00"));
    EXPECT_EQ(Rodape(w, "VALOR_COMPRADO"), QStringLiteral("40.000,00"));
    EXPECT_EQ(Rodape(w, "VALOR_FATURADO"), QStringLiteral("5.000,00"));
    EXPECT_EQ(Rodape(w, "VALOR_TOTAL"), QStringLiteral("45.000,00"));
    EXPECT_EQ(Rodape(w, "CAIXA_DISPONIVEL"), QStringLiteral("185.000,00"));
}

// With Tuesday (offset 1) a holiday, the window reaches one working day further, to offset 9,
// instead of shrinking to six lines.
TEST_F(DisponibilidadeCaixa, AHolidayIsSkippedAndTheWeekStillHasSevenDays)
{
    const QDate segunda = Proximo(1);
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.FERIADO (CODIGO_EMPRESA, DATA, DESCRICAO) VALUES (1, :D, 'x')"),
            {{QStringLiteral("D"), QDateTime(segunda.addDays(1), QTime(0, 0))}});
    TF_DisponibilidadeCaixaDetalhe& w = Janela(segunda);
    QList<QDate> esperados;
    for (int i : {0, 2, 3, 4, 7, 8, 9})
        esperados << segunda.addDays(i);
    EXPECT_EQ(Dias(w), esperados);
    // With no cash rows at all the footer shows a formatted zero, not an empty text.
    EXPECT_EQ(Rodape(w, "CAIXA_PREVISTO"), QStringLiteral("0,00"));
}

TEST_F(DisponibilidadeCaixa, APastOrClearedBaseDateBecomesToday)
{
    ui::CreateForm(F_DisponibilidadeCaixaDetalhe);
    TF_DisponibilidadeCaixaDetalhe& w = *F_DisponibilidadeCaixaDetalhe;
    const QString aviso = QStringLiteral("A Data Base não pode ser menor que a data de hoje!");
    for (const QDate& data : {QDate::currentDate().addDays(-1), QDate()}) {
        SCOPED_TRACE(data.toString().toStdString());
        // Moves the field to a future Wednesday first, so that finding today afterwards proves the
        // correction and not a value left from before. The recorder is then cleared to count only
        // the messages of the refused date.
        w.DefineDataBase(Proximo(3));
        dialogs.Clear();
        w.DefineDataBase(data);
        EXPECT_EQ(dialogs.Texts(), QStringList{aviso});
        EXPECT_EQ(w.cxDatalInicioVigencia->Date(), QDate::currentDate());
    }
    dialogs.Clear();
    w.cxDatalInicioVigencia->clear(); // the field's clear button
    // Clearing the field directly, without DefineDataBase, must run the same check, and putting
    // today in must not raise a second message.
    EXPECT_EQ(dialogs.Texts(), QStringList{aviso});
    EXPECT_EQ(w.cxDatalInicioVigencia->Date(), QDate::currentDate());
}

TEST_F(DisponibilidadeCaixa, TheDemoWeekOnScreen)
{
    database::LoadDemo(db.session());
    TF_DisponibilidadeCaixaDetalhe& w = Janela(QDate::currentDate());
    EXPECT_EQ(w.Q_Principal->RecordCount(), 7);
    // The demo foresees 900.000,00 a day for today and the six days after it.
    int comCaixa = 0;
    // Counts the window's days that fall within the demo's cash. With no holiday, five of the
    // seven do, whatever the weekday of the run: from a Monday, offsets 0 to 4 count and 7 and 8
    // do not, giving 4.500.000,00.
    for (const QDate& d : Dias(w))
        comCaixa += d <= QDate::currentDate().addDays(6) ? 1 : 0;
    // The expected text is built with the Brazilian locale, because the footer uses a point for
    // thousands and a comma for decimals.
    EXPECT_EQ(Rodape(w, "CAIXA_PREVISTO"),
              QLocale(QLocale::Portuguese, QLocale::Brazil).toString(900000.0 * comCaixa, 'f', 2));
    EXPECT_TRUE(ui::SaveScreenshot(
        w, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DisponibilidadeCaixa.png"))));
}

} // namespace
