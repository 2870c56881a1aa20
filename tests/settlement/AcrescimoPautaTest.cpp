// The price-table surcharges of one day: the list of the chosen date, the record dialog that
// takes the list's date and a new key, the species described on leaving its field, and the
// calculation applying only the day's last surcharge of a species.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "settlement/CalculoFaturamentoPauta.h"
#include "settlement/TF_AcrescimoPauta.h"

#include <gtest/gtest.h>

namespace {

// Runs the surcharge list form and its record dialog on a demo database, then checks the outcome
// through the form's own query and through SQL. SetUp stores one row dated yesterday before it
// creates the form, so the list for today starts empty while another day has something to show.
// Novo opens the dialog, fills it and saves in one call. The server date is read once and kept in
// hoje, which the tests use to choose and compare days.
class AcrescimoPautaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        hoje = RetornaDataHoraServidor().date();
        // Key 900 lies outside the range 1 to 3 in which the first test counts its new rows, and
        // the alter test finds this row by that key.
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACRESCIMO_PAUTA (ID_ACRESCIMO_PAUTA, ID_ESPECIE_GADO, DATA, "
                               "VALOR_ACRESCIMO) VALUES (900, 2, :D, 99)"),
                {{QStringLiteral("D"), hoje.addDays(-1)}});
        ui::CreateForm(F_AcrescimoPauta);
        F_AcrescimoPauta->Show();
    }

    void TearDown() override
    {
        if (F_AcrescimoPauta)
            F_AcrescimoPauta->Free();
    }

    // A new surcharge typed in the record dialog and saved.
    void Novo(int especie, double valor, QString* descricao = nullptr)
    {
        ModalDriver modal;
        // Registered before the click below, because the dialog runs inside that click. Pending at
        // 0 afterwards proves that it really opened.
        modal.On<TF_AcrescimoPautaDetalhe>([&](TF_AcrescimoPautaDetalhe& d) {
            d.MainTable->FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = especie;
            // Setting the field in code never leaves the edit control, so the exit handler is
            // called by hand before DESCRICAO is read.
            d.DBEditEspecieExit();
            if (descricao)
                *descricao = d.MainTable->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
            d.MainTable->FieldByName(QStringLiteral("VALOR_ACRESCIMO"))->Value = valor;
            if (especie == 1) {
                EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("AcrescimoPautaDetalhe.png")));
            }
            d.B_Grava->Click();
        });
        F_AcrescimoPauta->B_NovoClick();
        EXPECT_EQ(modal.Pending(), 0);
    }

    db::Query& lista() const { return *F_AcrescimoPauta->MainTable; }

    TestDb db;
    ScriptedDialogs dialogs;
    QDate hoje;
};

TEST_F(AcrescimoPautaTest, ListsTheChosenDayAndNewRowsTakeItAndAKey)
{
    EXPECT_EQ(F_AcrescimoPauta->DateEdit1->Date(), hoje);
    EXPECT_EQ(lista().RecordCount(), 0);

    QString descricao;
    Novo(1, 12.5, &descricao);
    EXPECT_EQ(descricao, QStringLiteral("BOI"));
    Novo(1, 30);
    // A species that does not exist only leaves the description empty. The row is still saved and
    // makes up the third of the count below.
    Novo(777, 5, &descricao);
    EXPECT_EQ(descricao, QString()); // no such species
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACRESCIMO_PAUTA WHERE TRUNC(DATA) = :D AND "
                                      "ID_ACRESCIMO_PAUTA BETWEEN 1 AND 3"),
                       {{QStringLiteral("D"), hoje}})
                  .toInt(),
              3);
    F_AcrescimoPauta->B_LocalizaClick();
    EXPECT_EQ(lista().RecordCount(), 3);
    EXPECT_EQ(lista().FieldByName(QStringLiteral("DATA"))->AsString(), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(ui::SaveScreenshot(*F_AcrescimoPauta, QStringLiteral("AcrescimoPauta.png")));
    // Two surcharges of one species today: the last entered, never their sum.
    EXPECT_EQ(AcrescimoDoDia(1, hoje), 30);

    // Changing the date is enough to reload the list; no search click follows.
    F_AcrescimoPauta->DateEdit1->SetDate(hoje.addDays(-1));
    ASSERT_EQ(lista().RecordCount(), 1);
    EXPECT_EQ(lista().FieldByName(QStringLiteral("VALOR_ACRESCIMO"))->AsFloat(), 99);
}

TEST_F(AcrescimoPautaTest, AltersAndDeletesThroughTheDialog)
{
    // On this day the list holds only row 900, so the alter and delete buttons act on it.
    F_AcrescimoPauta->DateEdit1->SetDate(hoje.addDays(-1));
    ModalDriver modal;
    modal.On<TF_AcrescimoPautaDetalhe>([](TF_AcrescimoPautaDetalhe& d) {
        d.MainTable->FieldByName(QStringLiteral("VALOR_ACRESCIMO"))->Value = 45;
        d.B_Grava->Click();
    });
    F_AcrescimoPauta->B_AlteraClick();
    EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR_ACRESCIMO FROM TARVO_PEC.ACRESCIMO_PAUTA WHERE ID_ACRESCIMO_PAUTA = 900"))
                  .toDouble(),
              45);
    // Queued before the click, which asks for confirmation while it runs.
    dialogs.Answer(ui::mrYes);
    F_AcrescimoPauta->B_ExcluiClick();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACRESCIMO_PAUTA")).toInt(), 0);
}

} // namespace
