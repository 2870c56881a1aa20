// The report-parameter bases: a second click while a report is being produced is ignored, a
// failed report does not block the next click, the typed value is committed first; and the
// export window writes the file the user named.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "framework/TF_Print_Form.h"
#include "framework/TF_Print_Form5.h"
#include "framework/TF_RelatorioExportar.h"
#include "platform/Errors.h"
#include "platform/print/Report.h"
#include "platform/sys/PdfMerge.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Translation.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A report window as the module's descendants write one: handlers bound to the buttons.
template <class Base> struct Relatorio : Base
{
    int vezes = 0;
    bool falha = false;
    QString valorVisto;
    ui::Edit* Edit1;

    explicit Relatorio(QWidget* owner = nullptr) : Base(owner)
    {
        Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
        Edit1->SetBounds(10, 60, 100, 21);
        // The value is recorded when the edit loses focus, so valorVisto stays empty until
        // something commits the field.
        Edit1->OnExit = [this] { valorVisto = Edit1->Text(); };
        for (ui::SpeedButton* botao : {this->B_Visualiza, this->B_Imprime})
            botao->OnClick = [this, botao] {
                ++vezes;
                if (falha)
                    throw platform::Exception(QStringLiteral("sem dados"));
                // Limiting the nested click to the first run keeps a missing guard from recursing
                // forever: vezes would reach 2 and stop there, and the test would report 2 instead
                // of 1.
                if (vezes == 1)
                    botao->Click(); // the second click arrives while the report runs
            };
    }
};

// Runs the same sequence on either base: type a value, click both buttons, then make a report fail
// and click again. A base must offer B_Visualiza, B_Imprime and BotaoClicado, the flag expected to
// be false once a click has ended.
template <class Base> void verificaGuarda(const char* nome)
{
    SCOPED_TRACE(nome);
    auto* janela = ui::CreateForm<Relatorio<Base>>();
    janela->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    janela->Edit1->SetFocus();
    QTest::keyClicks(janela->Edit1, QStringLiteral("2026"));
    for (ui::SpeedButton* botao : {janela->B_Visualiza, janela->B_Imprime}) {
        // The handler clicks again when vezes is 1, so the count restarts at zero for the second
        // button; otherwise its run would be number 2 and try no nested click.
        janela->vezes = 0;
        botao->Click();
        EXPECT_EQ(janela->vezes, 1);
        EXPECT_FALSE(janela->BotaoClicado);
    }
    // No line here moves the focus away from Edit1 explicitly, so the typed text must have been
    // committed by way of the button clicks.
    EXPECT_EQ(janela->valorVisto, QStringLiteral("2026"));

    janela->falha = true;
    EXPECT_THROW(janela->B_Visualiza->Click(), platform::Exception);
    EXPECT_FALSE(janela->BotaoClicado);
    janela->falha = false;
    // The failed run left vezes at 2; without this reset the next run would be the third and would
    // skip the nested click.
    janela->vezes = 0;
    janela->B_Visualiza->Click();
    EXPECT_EQ(janela->vezes, 1);
    janela->Free();
}

print::Report relatorioDeUmaPagina()
{
    print::Report relatorio;
    relatorio.TitleBand.height = 10;
    relatorio.TitleBand.Add(
        print::ReportElement::Label(QRectF(0, 0, 80, 6), QStringLiteral("Compras do mês")));
    return relatorio;
}

} // namespace

TEST(PrintForm, ASecondClickWhileTheReportRunsIsIgnoredAndAFailureDoesNotBlockTheNext)
{
    verificaGuarda<TF_Print_Form>("TF_Print_Form");
    verificaGuarda<TF_Print_Form5>("TF_Print_Form5");
}

TEST(PrintForm, ExportWindowWritesThePdfNamedInThePathWithItsExtension)
{
    QTemporaryDir pasta;
    print::Report relatorio = relatorioDeUmaPagina();
    const QString caminho = pasta.filePath(QStringLiteral("compras"));
    ScriptedDialogs dialogos;
    ModalDriver modal;
    // The script is registered before exportar_relatorio is called, because it acts on the window
    // while that call is still in progress.
    modal.On<TF_RelatorioExportar>([&](TF_RelatorioExportar& janela) {
        EXPECT_EQ(janela.cxComboFormaExportar->Text(), QStringLiteral("Excel"));
        // With no path yet, the click gives a message and the window stays usable, so the script
        // can go on to fill the field.
        janela.B_Localiza->Click();
        EXPECT_EQ(dialogos.LastText(),
                  QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        janela.cxComboFormaExportar->SetItemIndex(1);
        janela.caminho->SetText(caminho);
        janela.B_Localiza->Click();
        janela.Close();
    });
    TF_Print_Form5 base;
    base.exportar_relatorio(nullptr, &relatorio, 0);
    EXPECT_EQ(dialogos.LastText(), QStringLiteral("Relatório exportado com sucesso"));
    // The path was given as compras, without extension, and the file is looked for as compras.pdf;
    // the title band alone makes one page.
    EXPECT_EQ(sys::PdfPageCount(caminho + QStringLiteral(".pdf")), 1);
    EXPECT_TRUE(F_RelatorioExportar.isNull());
    EXPECT_TRUE(F_Print_Form5.isNull());
}

TEST(PrintForm, TheNewerBaseFollowsTheChosenLanguageAndTheOlderStaysPortuguese)
{
    ui::LangDispatcher idioma;
    idioma.SetActiveLanguage(ui::lnEnglish);
    TF_Print_Form5 nova;
    EXPECT_EQ(nova.Caption(), QStringLiteral("Report"));
    EXPECT_EQ(nova.B_Visualiza->Caption(), QStringLiteral("&View"));
    EXPECT_EQ(nova.B_Sair->Caption(), QStringLiteral("E&xit"));
    EXPECT_EQ(nova.B_Imprime->Hint(), QStringLiteral("Print the report"));
    // The form already exists when the language changes, so this checks that a living instance is
    // retranslated, not just a new one.
    idioma.SetActiveLanguage(ui::lnSpanish);
    EXPECT_EQ(nova.Caption(), QStringLiteral("Reporte"));
    EXPECT_EQ(nova.B_Sair->Hint(), QStringLiteral("Cierre la ventana"));

    TF_Print_Form antiga;
    EXPECT_EQ(antiga.Caption(), QStringLiteral("Relatorio"));
    EXPECT_EQ(antiga.B_Visualiza->Caption(), QStringLiteral("&Visualiza"));
}
