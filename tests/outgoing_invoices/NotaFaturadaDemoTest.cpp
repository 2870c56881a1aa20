// The invoiced notes of the demo's shipping list 13301, one note in each state, shown as the
// shipping-list window shows them.
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(NotaFaturadaDemo, TheShippingListShowsItsNotesInTheColoursOfTheirStates)
{
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    ScriptedDialogs dialogs;
    ui::CreateForm(F_Nota_Faturada);
    TF_Nota_Faturada& w = *F_Nota_Faturada;
    w.Romaneio.sequencial_romaneio = 13301;
    w.Romaneio.codigo_empresa = 2;
    w.Romaneio.empresa = 2;
    w.SetWindowState(ui::WindowState::wsNormal);
    w.resize(1360, 520);
    w.Show();
    ASSERT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
    EXPECT_EQ(w.Caption(), u"Notas Faturadas  -  Romaneio: 13301"_s);
    ASSERT_EQ(w.DBGrid1->model()->rowCount(), 4);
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
    EXPECT_EQ(w.lb_valor_total->Caption(), u"7.025,50"_s);
    EXPECT_TRUE(ui::SaveScreenshot(w, QDir(QCoreApplication::applicationDirPath()).filePath(u"NotaFaturada.png"_s)));
    w.Free();
}
