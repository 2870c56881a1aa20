// The demo's agricultural-supplies list 13501: the prescriptions of its printed note issued by
// the demo agronomist, listed, and printed as text pages.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_PesquisaGlobal.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "outgoing_invoices/invoiced_notes/TF_Receituarios.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ReceituarioDemo, TheDemoNotePrintsThePrescriptionsOfItsTwoProducts)
{
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    ScriptedDialogs dialogs;
    ModalDriver modal;
    // Declared before the object that installs it, so it outlives the installation and can still
    // be asked for its jobs.
    print::RecordingPrintOutput saida;
    print::ScopedPrintOutput instalada{&saida};
    ui::CreateForm(F_Nota_Faturada);
    TF_Nota_Faturada& w = *F_Nota_Faturada;
    w.Romaneio.sequencial_romaneio = 13501;
    w.Romaneio.codigo_empresa = 135;
    w.Romaneio.empresa = 135;
    // Answers the printer set-up with an acceptance; returning false would print nothing.
    w.RDReceituario->OnSetup = [](print::TextPrinter&, print::PrintSetup&) { return true; };
    w.Show();
    ASSERT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_TRUE(w.b_receituario->Visible());
    // The prescriptions button refuses to work without a selected note, so the row is selected
    // before the click.
    w.DBGrid1->selectionModel()->select(w.DBGrid1->model()->index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The search is confirmed as it opens, with no agronomist picked by code.
    modal.On<TF_PesquisaGlobal>([](TF_PesquisaGlobal& p) { p.B_OK->Click(); });
    const QString pasta = QCoreApplication::applicationDirPath();
    modal.On<TF_Receituarios>([&](TF_Receituarios& r) {
        ASSERT_EQ(r.DBGrid1->model()->rowCount(), 2);
        EXPECT_EQ(r.DBGrid1->model()->index(0, 2).data().toString(), u"    13533 - Glifosato 480 litro"_s);
        r.btSelecionaTodos->Click();
        EXPECT_TRUE(ui::SaveScreenshot(r, QDir(pasta).filePath(u"Receituarios.png"_s)));
        // Printing happens while the list is still open, but the pages stay in the report of the
        // notes window and are read after the click returns.
        r.b_imprimir->Click();
        r.B_Sair->Click();
    });
    w.b_receituario->Click();
    EXPECT_EQ(modal.Pending(), 0);
    ASSERT_EQ(w.RDReceituario->PageCount(), 2);
    // Both pages go out in a single job.
    EXPECT_EQ(saida.Jobs.size(), 1);
    w.RDReceituario->gerarTXT(QDir(pasta).filePath(u"Receituarios.txt"_s));
    // Pages are counted from 1 but lines from 0, so this is the eighteenth line of each page,
    // where the product is printed.
    EXPECT_TRUE(w.RDReceituario->Page(1).at(17).contains(u"Glifosato 480 cx 20 L"_s));
    EXPECT_TRUE(w.RDReceituario->Page(2).at(17).contains(u"Azoxistrobina 250 L"_s));
    w.Free();
}
