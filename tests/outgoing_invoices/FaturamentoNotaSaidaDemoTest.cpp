// The invoiced-note detail shown on the demo's note 3 of shipping list 13301, with its discounts,
// tax lines and titles, as a user opens it from the invoiced-notes window.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Walks through the detail window of note 13321 page by page, following its menu, and saves a
// screenshot of each page next to the test program. The company is set and the list of notes
// opened first, because the detail works on the list's current note. The checks sit in a handler
// registered with the modal driver before AlteraRegistro shows the window, and the handler ends by
// clicking B_Sair so that the call can return. The last check is on the list form, after the
// detail has closed.
TEST(FaturamentoNotaSaidaDemo, TheDemoNoteShowsItsItemsDiscountsTaxLinesAndTitles)
{
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    db.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"_s);
    ScriptedDialogs dialogs;
    ModalDriver modal;
    // Only the list form is created here; F_Faturamento_Nota_Saida is used further down without a
    // creation of its own.
    ui::CreateForm(F_Nota_Faturada);
    TF_Nota_Faturada& lista = *F_Nota_Faturada;
    lista.Romaneio.sequencial_romaneio = 13301;
    lista.Romaneio.codigo_empresa = 2;
    lista.Romaneio.empresa = 2;
    lista.Ativa_Query(13301);
    ASSERT_TRUE(lista.Q_Nota_Fiscal->Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 13321));
    const QString pasta = QCoreApplication::applicationDirPath();
    // Set inside the handler and checked after the call, so a window that never opened cannot pass
    // with its checks unrun.
    bool aberta = false;
    modal.On<TF_Faturamento_Nota_Saida>([&](TF_Faturamento_Nota_Saida& d) {
        aberta = true;
        EXPECT_EQ(d.Caption(), u"Detalhes Nota Fiscal"_s);
        EXPECT_EQ(d.DBEdit1->Text(), u"3"_s);
        EXPECT_EQ(d.DBEdit5->Text(), u"Supermercado Cuiabá Ltda"_s);
        EXPECT_EQ(d.Q_Item_Saida->RecordCount(), 2);
        // The list is not distributed: the header, items, freight and discounts stay locked.
        EXPECT_TRUE(d.DBEdit1->ReadOnly());
        EXPECT_FALSE(d.b_adiciona_desconto->Enabled());
        EXPECT_FALSE(d.DBEdit11->isVisibleTo(&d)); // the company uses no fiscal stamp
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"FaturamentoNotaSaidaItens.png"_s)));
        d.Transporte1->trigger();
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"FaturamentoNotaSaidaTransporte.png"_s)));
        d.Valores1->trigger();
        EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheet3);
        EXPECT_EQ(d.Q_Desconto_Nota->RecordCount(), 2);
        EXPECT_EQ(d.DBEdit25->Text(), u"90,00"_s);
        // The items of 2.500,00 and 400,00 make 2.900,00, so the total lies 50,00 below them
        // although the discounts shown add up to 90,00.
        EXPECT_EQ(d.DBEdit26->Text(), u"2.850,00"_s);
        EXPECT_EQ(d.Q_Tributacao_Saida->RecordCount(), 1);
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"FaturamentoNotaSaidaValores.png"_s)));
        d.Ttulos1->trigger();
        EXPECT_EQ(d.Q_Titulos->RecordCount(), 2);
        EXPECT_EQ(d.DBGrid_Titulos->ColumnByField(u"CODIGO_EMPENHO"_s)->Title(), u"Empenho"_s);
        // The note already has two titles, and existing titles lock the generation.
        EXPECT_FALSE(d.b_GerarTitulo->Enabled());
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"FaturamentoNotaSaidaTitulos.png"_s)));
        d.B_Sair->Click();
    });
    dialogs.AnswerWhenAsked(ui::mrNo, u"Dados alterados. Deseja gravar o registro?"_s);
    F_Faturamento_Nota_Saida->AlteraRegistro(*lista.Q_Nota_Fiscal);
    EXPECT_TRUE(aberta);
    // Closing shows the list's total again.
    EXPECT_EQ(lista.lb_valor_total->Caption(), u"7.025,50"_s);
    lista.Free();
}
