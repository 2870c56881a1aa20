// The payment receipts of demo titles in every layout, from the list on screen: the payment-day
// dialog and the pages are written beside the test program to be looked at.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "TextoImpresso.h"
#include "TituloPagarFixture.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_Preview.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_DataPagamento.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Places the file beside the executable, whatever directory the tests are started from.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

// Works on its own copy of the text and folds only blanks and tabs; line breaks and form feeds
// stay.
QString Junta(QString texto)
{
    static const QRegularExpression brancos(QStringLiteral("[ \\t]+"));
    return texto.replace(brancos, QStringLiteral(" "));
}

class TituloPagarReciboDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        // The session's company is set before the form is created, so that the form's queries find
        // it in place.
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        ui::CreateForm(F_Titulo_Pagar);
        TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
        lista.resize(1200, 600);
        lista.Show();
        // The receipts need paid titles, many of them settled or overdue, so both boxes are
        // checked. They take effect with the search, hence the click after them.
        lista.CheckBox2->SetChecked(true);
        lista.CheckBox3->SetChecked(true);
        lista.B_Pesquisa->Click();
    }

    void TearDown() override
    {
        // The form goes first, while the database member is still alive: members are destroyed
        // only after TearDown. The pointer is empty if SetUp failed before creating it.
        if (F_Titulo_Pagar)
            F_Titulo_Pagar->Free();
    }

    // Changes the setting while the list stays open; the next click on the receipt button already
    // follows it.
    void Layout(const QString& layout)
    {
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET IMPRIME_RECIBO_PAGAR = :L"),
                {{QStringLiteral("L"), layout}});
    }

    void Seleciona(const QList<int>& chaves, int atual) { SelecionaTitulos(*F_Titulo_Pagar, chaves, atual); }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(TituloPagarReciboDemo, ReceiptsOfDemoTitlesPrintInEveryLayout)
{
    TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
    EXPECT_TRUE(lista.B_Recibo->Visible());
    // The same two titles go through every layout. The veterinary one shows which amount is taken:
    // 1.500,00 in layout B, but 900,00 in C and D, which take a single day's payment.
    const struct
    {
        const char* layout;
        std::initializer_list<const char*> esperados;
    } casos[] = {
        // The veterinary title settled in two transfers and the freight paid in two, one reversed.
        {"LAYOUT_B", {"R$ 1.700,00", "(mil e setecentos reais)", "Título(s): FRT-2230", "R$ 1.500,00", "VET-0360"}},
        {"LAYOUT_E", {"Vencimento(s):", "FRT-2230", "VET-0360"}},
        {"LAYOUT_F", {"Através das formas de Pagamento:", "Documento: (TED) 000647", "Valor : 900,00",
                      "Documento: (EST) 000503", "Valor : -500,00", "dando ampla, geral e irrevogável quitação",
                      "Por ser verdade, firmo o presente recibo.", "Inscrição Estadual 28.765.432-0"}},
        // The days' layouts print the veterinary title's last payment day only.
        {"LAYOUT_C", {"referente ao pagamento final do(s):", "R$ 900,00", "(novecentos reais)",
                      "Título No. VET-0360: Parcela final, após a segunda dose.", "Nº 000647 do Banco 1 - Banco do Brasil"}},
        {"LAYOUT_D", {"referente ao pagamento final do(s):", "(novecentos reais)", "1ª Via"}},
        {"LAYOUT_A", {"RECIBO", "Recebemos de FRIGORÍFICO VALE VERDE LTDA", "Referente a: VET-0360",
                      "Referente a: FRT-2230", "(mil e quinhentos reais)", "(três mil reais)"}},
    };
    for (const auto& c : casos) {
        const QString layout = QString::fromLatin1(c.layout);
        SCOPED_TRACE(c.layout);
        Layout(layout);
        // Selected again for each layout, with the current row among the selected ones, as the
        // button refuses a selection without it.
        Seleciona({8101, 8301}, 8301);
        // The list looks the same for each layout, so one picture is enough. The focus is put on
        // the grid first because it shows in the picture.
        if (layout == QLatin1String("LAYOUT_B")) {
            lista.DBGrid1->setFocus();
            EXPECT_TRUE(ui::SaveScreenshot(lista, Artefato(QStringLiteral("ReciboDemoLista.png"))));
        }
        // Only these two layouts ask for the day. An answer registered for the others would stay
        // unused and fail the check of pending answers below.
        if (layout == QLatin1String("LAYOUT_C") || layout == QLatin1String("LAYOUT_D"))
            modal.On<TF_Titulo_Pagar_DataPagamento>([&](TF_Titulo_Pagar_DataPagamento& d) {
                EXPECT_EQ(d.data_pagamento->Date(), QDate::currentDate().addDays(-4));
                if (layout == QLatin1String("LAYOUT_C")) {
                    EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("ReciboDemoDataPagamento.png"))));
                }
                d.B_OK->Click();
            });
        QString texto;
        // The text, the PDF and the picture are taken while the preview is open. Their names carry
        // the layout, so the rounds do not overwrite one another.
        modal.On<TF_Preview>([&](TF_Preview& p) {
            print::Report& r = *p.ppViewer1->Report();
            texto = Junta(TextoImpresso(r, QStringLiteral("ReciboDemo_%1.txt").arg(layout)));
            r.ExportPdf(Artefato(QStringLiteral("ReciboDemo_%1.pdf").arg(layout)));
            EXPECT_TRUE(ui::SaveScreenshot(p, Artefato(QStringLiteral("ReciboDemoPreview_%1.png").arg(layout))));
            p.B_Sair->Click();
        });
        lista.B_Recibo->Click();
        EXPECT_EQ(modal.Pending(), 0);
        for (const char* e : c.esperados)
            EXPECT_TRUE(texto.contains(QString::fromUtf8(e))) << e << "\n" << texto.toStdString();
    }

    // The veterinary title of the clinic nobody paid yet, beside a paid freight: no receipt.
    Layout(QStringLiteral("LAYOUT_B"));
    // The current title 8003 is the unpaid one. The payment of the freight beside it does not
    // help, because the payees differ and each needs a payment.
    Seleciona({8003, 8002}, 8003);
    lista.B_Recibo->Click();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não existe pagamento para o título VET-0342!"));
}
