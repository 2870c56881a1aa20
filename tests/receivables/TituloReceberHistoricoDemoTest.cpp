// The receipt history of the demo's export title, received in dollars and in euros.
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

TEST(TituloReceberDemo, TheHistoryOfAnExportTitleShowsItsReceiptsInEachCurrency)
{
    TestDb db;
    ScriptedDialogs dialogs;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Titulo_Receber_Novo);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    lista.Parametros(0, 3017, QStringLiteral("S"));
    lista.Q_Titulo_Receber->Open();
    ASSERT_EQ(lista.Q_Titulo_Receber->RecordCount(), 1);
    lista.Q_Titulo_Receber->Edit();
    TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
    d.resize(980, 660);
    d.Show();
    d.PageControl1->SetActivePage(d.TabSheet2);
    d.PageControl1Change();

    db::Query& b = *d.Q_Baixa;
    ASSERT_EQ(b.RecordCount(), 2);
    b.First();
    EXPECT_EQ(b.FieldByName(QStringLiteral("CIFRA"))->AsString(), QStringLiteral("US$"));
    EXPECT_EQ(b.FieldByName(QStringLiteral("DOCUMENTO"))->AsString(), QStringLiteral("SWIFT 0415"));
    b.Next();
    EXPECT_EQ(b.FieldByName(QStringLiteral("CIFRA"))->AsString(), QStringLiteral("€"));
    EXPECT_EQ(d.LabelLiquidado2->Caption(), QStringLiteral("Liquidado (US$) "));
    EXPECT_EQ(d.LabelLiquidado3->Caption(), QStringLiteral("Liquidado (€) "));
    EXPECT_DOUBLE_EQ(d.Q_Resumo->FieldByName(QStringLiteral("VALOR_LIQUIDO_E1"))->AsFloat(), 3000);
    EXPECT_DOUBLE_EQ(d.Q_Resumo->FieldByName(QStringLiteral("VALOR_LIQUIDO_E2"))->AsFloat(), 2000);
    EXPECT_TRUE(d.PanelMoedaEstrangeira->isVisible());
    EXPECT_EQ(d.lbMoedaEstrangeira->Caption(), QStringLiteral("US$"));
    EXPECT_TRUE(ui::SaveScreenshot(d, QDir(QCoreApplication::applicationDirPath())
                                          .filePath(QStringLiteral("TituloReceberHistoricoDemo.png"))));
    // The amounts and rates of the document page.
    d.PageControl1->SetActivePage(d.TabSheet1);
    EXPECT_TRUE(d.DBTextCotacaoDia->isVisible());
    EXPECT_TRUE(ui::SaveScreenshot(d, QDir(QCoreApplication::applicationDirPath())
                                          .filePath(QStringLiteral("TituloReceberValoresDemo.png"))));
    lista.Q_Titulo_Receber->Cancel();
    d.Close();
    lista.Free();
}
