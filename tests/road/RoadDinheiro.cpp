// The money side of the road: the purchase's printouts, its payable titles paid to the producer,
// and a customer's title collected by bank slip.
#include "Road.h"

#include "framework/TF_Preview.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "support/TextoImpresso.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// The printouts' times are the clock's when printed: the golden texts hold {HORA} for them.
QString SemHoras(QString texto)
{
    static const QRegularExpression hora(QStringLiteral("(HORA:|Hora: |Emissão: \\S+ )\\d\\d:\\d\\d(:\\d\\d)?"));
    return texto.replace(hora, QStringLiteral("\\1{HORA}"));
}

} // namespace

void Road::WeighingListAndSettlementStatementArePrinted()
{
    AbreOrdem([&](TF_OrdemCompraDetalhe& w) {
        w.PageControl2->SetActivePage(w.TabSheet12);
        ASSERT_EQ(w.Q_LoteAbate->RecordCount(), 1);

        // The weighing list in the company's default layout, sent to the printer the user picks.
        ASSERT_TRUE(w.SpeedButton3->Enabled());
        const QString impresso = QDir(temporaria.path()).filePath(QStringLiteral("romaneio.prn"));
        w.RDprint1->OnSetup = [&](print::TextPrinter&, print::PrintSetup& setup) {
            setup.device = impresso;
            return true;
        };
        w.SpeedButton3->Click();
        w.RDprint1->OnSetup = {};
        EXPECT_TRUE(QFile::exists(impresso));
        ComparaComGolden(QStringLiteral("romaneio_padrao.txt"), SemHoras(w.RDprint1->Text()));

        // The settlement statement in layout A, previewed from its window.
        ASSERT_TRUE(w.SpeedButton5->Enabled());
        modal.On<TF_OrdemCompraDetalheRelAdiantamento>([&](TF_OrdemCompraDetalheRelAdiantamento& r) {
            EXPECT_EQ(r.lblPecuarista->Caption(), QStringLiteral("João Batista Ferreira"));
            modal.On<TF_Preview>([&](TF_Preview& p) {
                ASSERT_TRUE(p.ppViewer1->Report());
                ComparaComGolden(QStringLiteral("acerto_layout_a.txt"),
                                 SemHoras(TextoImpresso(*p.ppViewer1->Report(), Artefato(QStringLiteral("RoadAcertoA.txt")))));
                p.Close();
            });
            r.B_Visualiza->Click();
            r.B_Sair->Click();
        });
        w.SpeedButton5->Click();
    });
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    dialogs.Clear();
}
