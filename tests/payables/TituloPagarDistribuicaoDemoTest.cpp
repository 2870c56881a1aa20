// The cost distribution on the demo database: the page of an entry invoice's title, whose rows
// follow the value in the save that changes it, and the row dialog of a hand-made title.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Opens demo titles in full edit and compares their cost rows with the title's value, both on the
// page and in the table. Abre creates the list form, finds the title and runs the test's callback
// inside the detail window, which the callback leaves through B_Grava or B_Sair. Linhas queries
// the table directly, so calling it before and after Abre shows what a save has written.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

class TituloPagarDistribuicaoDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    }

    void TearDown() override
    {
        // The form exists only if the test got as far as Abre, which creates it.
        if (F_Titulo_Pagar)
            F_Titulo_Pagar->Free();
    }

    void Abre(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& acao)
    {
        ui::CreateForm(F_Titulo_Pagar);
        F_Titulo_Pagar->AbreNaChave(chave);
        // The key must find exactly one title; otherwise Abre returns before queuing the callback.
        ASSERT_EQ(F_Titulo_Pagar->Q_TituloPagar->RecordCount(), 1);
        modal.On<TF_Titulo_Pagar_Detalhe>(acao);
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
        F_Titulo_Pagar_Detalhe->AlteraRegistro(*F_Titulo_Pagar->Q_TituloPagar);
        EXPECT_EQ(modal.Pending(), 0);
    }

    // Condenses the rows into one text: a single row of head 104, object 12 and value 3831.3 gives
    // "104:12:3831,3/1". MAX compares text, so with several rows only the greatest shows and the
    // count after the slash tells of the others. Without rows the result is "/0".
    QString Linhas(int chave) const
    {
        return db
            .value(QStringLiteral("SELECT MAX(TO_CHAR(CODIGO_EMPENHO) || ':' || TO_CHAR(CODIGO_OBJETO_CUSTO) || ':' || "
                                  "TO_CHAR(VALOR)) || '/' || COUNT(*) FROM TARVO_FIN.CUSTO_TITULO_PAGAR "
                                  "WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                   {{QStringLiteral("K"), chave}})
            .toString();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(TituloPagarDistribuicaoDemo, FreightInvoicesTitleTakesItsNewValueIntoItsRowsWhenSaved)
{
    EXPECT_EQ(Linhas(901), QStringLiteral("104:12:3831,3/1"));
    // Rows written without a key took one.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR IS NULL"))
                  .toInt(),
              0);
    Abre(901, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->SetActivePage(d.TabSheet2);
        EXPECT_EQ(d.Q_Custo_Titulo_Pagar->RecordCount(), 1);
        EXPECT_EQ(d.LabelValorTitulo->Caption(), QStringLiteral("3.831,30"));
        // The single row already carries the full 3,831.30, so nothing is left to distribute.
        EXPECT_EQ(d.LabelADistribuir->Caption(), QStringLiteral("0,00"));
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("TituloPagarDistribuicaoDemo.png"))));
        // Only the title's value is changed; the cost row is left for the save to bring into line.
        d.MainTable->FieldByName(QStringLiteral("VALOR"))->Value = 3900;
        d.B_Grava->Click();
    });
    // Still one row with the same head and object, now at 3900: the save updated the distribution
    // without adding to it.
    EXPECT_EQ(Linhas(901), QStringLiteral("104:12:3900/1"));
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

TEST_F(TituloPagarDistribuicaoDemo, HandMadeTitlesRowOpensInTheDialog)
{
    Abre(8001, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->SetActivePage(d.TabSheet2);
        ASSERT_EQ(d.Q_Custo_Titulo_Pagar->RecordCount(), 2);
        // The row dialog opens from within this callback, so its own callback must be queued
        // before b_modifica is clicked.
        modal.On<TF_Titulo_Pagar_Detalhe_Custo>([](TF_Titulo_Pagar_Detalhe_Custo& c) {
            // Edit, not Insert: the dialog works on the row selected in the grid.
            EXPECT_EQ(c.MainTable->State(), db::DataSetState::Edit);
            EXPECT_EQ(c.LabelEmpenho->Caption(), QStringLiteral("Empenho"));
            EXPECT_TRUE(c.Panelhistorico->isVisible());
            EXPECT_EQ(c.L_Conta_Contabil->Caption(), QStringLiteral("51101 - Compras de Gado"));
            EXPECT_TRUE(ui::SaveScreenshot(c, Artefato(QStringLiteral("TituloPagarCustoDemo.png"))));
            c.B_Sair->Click();
        });
        d.b_modifica->Click();
        // Confirms that the dialog really opened and its checks ran.
        EXPECT_EQ(modal.Pending(), 0);
        d.B_Sair->Click();
    });
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}
