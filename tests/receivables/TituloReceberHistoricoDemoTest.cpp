// The receipt history of the demo's export title, received in dollars and in euros.
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"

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

// Opens title 3017 of the demo data in the detail window, moves to the history page and checks
// what it shows at three levels: the receipt rows, the summary query and the texts the labels
// display. The same amounts are read in reais and in dollars, so a receipt in euros has to be
// converted before the totals agree. The last part returns to the document page for its rate field
// and leaves a screenshot of each page beside the test program.
TEST(TituloReceberDemo, TheHistoryOfAnExportTitleShowsItsReceiptsInEachCurrency)
{
    TestDb db;
    ScriptedDialogs dialogs;
    TF_Titulo_Receber_Novo_Detalhe& d = DetalheDemo(db, 3017);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    d.PageControl1->SetActivePage(d.TabSheet2);
    // Called directly, so the checks below do not depend on the page switch raising the event.
    d.PageControl1Change();

    db::Query& b = *d.Q_Baixa;
    // An ASSERT, because the rows read next need both receipts to exist.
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
    // US$ 12,000.00 received US$ 3,000.00 and € 2,000.00 (11,700.00 reais, US$ 2,294.12 at the
    // dollar's 5.10 of that day): US$ 6,705.88 open, 34,535.28 reais at today's 5.15. Each panel
    // reads in one currency and adds up.
    const struct
    {
        const char* texto;
        const char* esperado;
    } valores[] = {
        {"DBTextValorRecebido", "5.294,12"},    {"DBTextValorConvertido", "61.350,00"},
        {"DBTextLiquidadoN", "0,00"},           {"DBTextLiquidadoE1", "3.000,00"},
        {"DBTextLiquidadoE2", "2.000,00"},      {"DBTextValorAberto", "34.535,28"},
        {"DBTextValorAtualizado", "34.535,28"}, {"DBTextCotacaoHoje", "5,1500"},
        {"DBTextValorTotalConvertido", "12.000,00"}, {"DBTextLiquidadoDolar", "0,00"},
        {"DBTextLiquidadoDolarE1", "3.000,00"}, {"DBTextLiquidadoDolarE2", "2.294,12"},
        {"DBTextValorAbertoDolar", "6.705,88"}, {"DBTextValorAtualizadoDolar", "6.705,88"},
    };
    // The texts are compared as displayed, with a dot for thousands and a comma for decimals:
    // 3,000.00 + 2,294.12 must read "5.294,12".
    for (const auto& v : valores) {
        SCOPED_TRACE(v.texto);
        auto* t = d.findChild<ui::DBText*>(QLatin1String(v.texto));
        // Stops here on a missing control, since the next line dereferences it.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text(), QString::fromUtf8(v.esperado));
    }
    // The title row itself stores the total in its own currency, already rounded to cents.
    EXPECT_DOUBLE_EQ(
        db.value(QStringLiteral("SELECT VALOR_RECEBIDO FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 3017"))
            .toDouble(),
        5294.12);
    EXPECT_TRUE(ui::SaveScreenshot(d, QDir(QCoreApplication::applicationDirPath())
                                          .filePath(QStringLiteral("TituloReceberHistoricoDemo.png"))));
    // The amounts and rates of the document page.
    d.PageControl1->SetActivePage(d.TabSheet1);
    EXPECT_TRUE(d.DBTextCotacaoDia->isVisible());
    EXPECT_TRUE(ui::SaveScreenshot(d, QDir(QCoreApplication::applicationDirPath())
                                          .filePath(QStringLiteral("TituloReceberValoresDemo.png"))));
    // Cancel drops any edit still open on the list's dataset before the detail window closes; the
    // list is freed last, as its dataset is used up to here.
    lista.Q_Titulo_Receber->Cancel();
    d.Close();
    lista.Free();
}
