// The delivery receipts and the stub list of the demo shipping list, written as PDF files and
// the options dialog's screenshot, to look at as a user would.
#include "edoc/ComprovantesEntrega.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDoc_Impressao_Comprovantes.h"
#include "DemoNFe.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TextoImpresso.h"
#include "framework/ClausulaIn.h"
#include "framework/TF_Preview.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(ComprovantesEntregaDemo, TheShippingListOfTheBranchPrintsItsReceiptsAndStubs)
{
    const auto db = demoNFe();
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_eDoc janela;
    InsereClausulaIn(14, 7301);
    janela.PageControl1->SetActivePage(janela.TabSheetRomaneio);
    janela.Q_Romaneio->Open();
    janela.btnSelecionarTodos->Click();

    modal.On<TF_eDoc_Impressao_Comprovantes>([](TF_eDoc_Impressao_Comprovantes& d) {
        EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("ImpressaoComprovantesDemo.png")));
        d.B_Visualiza->Click();
    });
    QStringList textos;
    for (const char* nome : {"ComprovanteEntregaDemo", "RelacaoCanhotosDemo"})
        modal.On<TF_Preview>([&textos, nome](TF_Preview& p) {
            print::Report& r = *p.ppViewer1->Report();
            r.ExportPdf(QLatin1String(nome) + QStringLiteral(".pdf"));
            textos << TextoImpresso(r, QLatin1String(nome));
            p.B_Sair->Click();
        });
    janela.btnComprovantes->Click();
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(QFile::exists(QStringLiteral("ComprovanteEntregaDemo.pdf")));
    EXPECT_TRUE(QFile::exists(QStringLiteral("RelacaoCanhotosDemo.pdf")));

    // Each receipt's total and sentence are its note's value; both notes, both copies.
    const QString& recibo = textos[0];
    for (const char* valor : {"3.690,00", "4.920,00"}) {
        EXPECT_EQ(recibo.count(QStringLiteral("a importância de R$ ") + QLatin1String(valor)), 1) << valor;
        EXPECT_GE(recibo.count(QLatin1String(valor)), 3) << "both copies' totals and the receipt";
    }
    EXPECT_EQ(recibo.count(QStringLiteral("2a. Via")), 2);
    EXPECT_TRUE(recibo.contains(QStringLiteral("Pedro Almeida Rocha")));
    EXPECT_TRUE(recibo.contains(QStringLiteral("(65) 3644-1500 / (65) 3644-1510")));
    EXPECT_TRUE(recibo.contains(QStringLiteral("Recebi (emos) a Mercadoria em Perfeito Estado")));

    const QString& canhotos = textos[1];
    EXPECT_EQ(canhotos.count(QStringLiteral("Romaneio:")), 1);
    EXPECT_EQ(canhotos.count(QStringLiteral("DATA DE RECEBIMENTO")), 2);
    EXPECT_TRUE(canhotos.contains(QStringLiteral("No. 7")));
    EXPECT_TRUE(canhotos.contains(QStringLiteral("No. 8")));
}

} // namespace
