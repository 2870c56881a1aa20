// The invoiced notes of the demo's shipping list 13301, one note in each state, shown as the
// shipping-list window shows them, and the dialogs of its actions.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "freight/TF_Fretes_CTRC.h"
#include "outgoing_invoices/invoiced_notes/TF_AtualizaObservacaoNota.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada_CTRC.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada_Volumes.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Fiscal_Cancela.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The window over the demo's list 13301 of company 2, as the shipping-list window opens it.
TF_Nota_Faturada& AbreLista(TestDb& db)
{
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    // CreateForm fills the global F_Nota_Faturada. The reference returned here is to that same
    // form, and the caller releases it with Free at the end of its test.
    ui::CreateForm(F_Nota_Faturada);
    TF_Nota_Faturada& w = *F_Nota_Faturada;
    // The list's key has to be in place before Show: neither test below opens the query itself,
    // yet both find the rows there once the window is shown.
    w.Romaneio.sequencial_romaneio = 13301;
    w.Romaneio.codigo_empresa = 2;
    w.Romaneio.empresa = 2;
    return w;
}

} // namespace

TEST(NotaFaturadaDemo, TheShippingListShowsItsNotesInTheColoursOfTheirStates)
{
    TestDb db;
    ScriptedDialogs dialogs;
    TF_Nota_Faturada& w = AbreLista(db);
    // The normal state and a fixed size come before Show, so the picture taken at the end has
    // known dimensions.
    w.SetWindowState(ui::WindowState::wsNormal);
    w.resize(1360, 520);
    w.Show();
    // Opening the list must raise no message; if it does, the failure prints the text of the last
    // one.
    ASSERT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_EQ(w.Caption(), u"Notas Faturadas  -  Romaneio: 13301"_s);
    // Fatal on purpose: the loop below reads rows 0 to 3 and would otherwise index rows that are
    // not there.
    ASSERT_EQ(w.DBGrid1->model()->rowCount(), 4);
    // The two arrays run in parallel with the grid rows: row 2, for example, must read "Cancelada"
    // and be drawn in gray. A change in the row order means changing both.
    const QStringList situacoes{u"Gerada"_s, u"Impressa"_s, u"Cancelada"_s, u"Denegada"_s};
    const QColor cores[] = {QColor(Qt::darkGreen), QColor(Qt::black), QColor(Qt::gray), QColor(29, 158, 165)};
    const int coluna = 7; // "Situação"
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.DBGrid1->model()->index(i, coluna).data().toString(), situacoes[i]);
        {
            EXPECT_EQ(w.DBGrid1->model()->index(i, coluna).data(Qt::ForegroundRole).value<QColor>(), cores[i]);
        }
    }
    // Neither the cancelled nor the denied note counts in the total.
    EXPECT_EQ(w.lb_quantidade->Caption(), u"4"_s);
    // The count label takes in all four rows, the two left out of this sum included. The text has
    // a point for thousands and a comma for decimals.
    EXPECT_EQ(w.lb_valor_total->Caption(), u"7.025,50"_s);
    EXPECT_TRUE(ui::SaveScreenshot(w, QDir(QCoreApplication::applicationDirPath()).filePath(u"NotaFaturada.png"_s)));
    w.Free();
}

// The dialogs of the list's actions as a user meets them on the demo list: cancel, observation,
// volumes, the freight options and the list's freight bills.
TEST(NotaFaturadaDemo, TheActionsDialogsOnTheDemoList)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_Nota_Faturada& w = AbreLista(db);
    w.Show();
    const QDir pasta(QCoreApplication::applicationDirPath());
    // A failed picture is recorded without leaving the handler, so the dialog is still closed
    // afterwards.
    const auto foto = [&pasta](QWidget& janela, const QString& nome) {
        EXPECT_TRUE(ui::SaveScreenshot(janela, pasta.filePath(nome)));
    };
    ASSERT_TRUE(w.Q_Nota_Fiscal->Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 13322)); // printed
    // Each handler is registered before the click that opens its dialog, because the click does
    // not return until the handler has closed it.
    modal.On<TF_Nota_Fiscal_Cancela>([&](TF_Nota_Fiscal_Cancela& d) {
        d.edtMotivo->SetText(u"Destinatário recusou a mercadoria"_s);
        EXPECT_TRUE(d.cbReimprimir->Enabled());
        foto(d, u"NotaFaturadaCancela.png"_s);
        d.B_CancelaClick();
    });
    w.b_CancelarClick();

    ASSERT_TRUE(w.Q_Nota_Fiscal->Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 13321)); // generated
    modal.On<TF_AtualizaObservacaoNota>([&](TF_AtualizaObservacaoNota& d) {
        d.mmObservacao->SetText(u"Entregar na doca 3 até as 7h. Pallets retornáveis."_s);
        foto(d, u"NotaFaturadaObservacao.png"_s);
        d.B_CancelaClick();
    });
    w.SpeedButton2Click();

    modal.On<TF_Nota_Faturada_Volumes>([&](TF_Nota_Faturada_Volumes& d) {
        EXPECT_EQ(d.DBGrid1->model()->rowCount(), 4);
        foto(d, u"NotaFaturadaVolumes.png"_s);
        d.Cancela();
        d.B_SairClick();
    });
    w.b_volumesClick();

    // The test makes the button visible itself, so the caption and click checks do not depend on
    // the window having shown it.
    w.b_Exportacao_Frete->SetVisible(true);
    w.AtualizaCaptionFrete();
    EXPECT_EQ(w.b_Exportacao_Frete->Caption(), u"CTRC"_s);
    w.DBGrid1->SelectAll();
    // The single click further down brings up two windows, this one and the freight bills, so both
    // handlers must be waiting before it.
    modal.On<TF_Nota_Faturada_CTRC>([&](TF_Nota_Faturada_CTRC& d) {
        foto(d, u"NotaFaturadaCTRC.png"_s);
        d.SpeedButton2Click();
    });
    modal.On<TF_Fretes_CTRC>([&](TF_Fretes_CTRC& d) {
        d.resize(1000, 300);
        EXPECT_EQ(d.MainTable->RecordCount(), 2);
        foto(d, u"NotaFaturadaFretes.png"_s);
        d.Close();
    });
    w.b_Exportacao_FreteClick();
    // Nothing pending means that all five registered dialogs did open. Without this check an
    // action that showed nothing would pass unnoticed.
    EXPECT_EQ(modal.Pending(), 0);
    w.Free();
}
