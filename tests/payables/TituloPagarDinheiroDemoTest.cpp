// The money pages of the demo titles: the dollar title's values with its exchange closing and the
// payment history of the title paid in two transfers with a reversed third, shown and captured.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Opens stored demo titles in the detail window and reads their amounts from its controls and
// queries, saving a screenshot of the pages visited. SetUp loads the demo data, sets company 1 and
// creates the list form. Mostra then queues a callback, opens the title locked and returns when
// the window is done. The assertions live in those callbacks, which run inside the window and end
// by clicking B_Sair.
QString Artefato(const QString& nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nome);
}

class TituloPagarDinheiroDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        ui::CreateForm(F_Titulo_Pagar);
    }

    void TearDown() override
    {
        // SetUp may throw before the form exists, and TearDown still runs then, hence the check.
        // The form goes here, while db and the two drivers are still alive.
        if (F_Titulo_Pagar)
            F_Titulo_Pagar->Free();
    }

    // Shows a title as it is, in locked mode.
    void Mostra(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& acao)
    {
        TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
        lista.AbreNaChave(chave);
        // A fatal failure leaves only Mostra, before a callback is queued; the test body goes on
        // to the next title.
        ASSERT_FALSE(lista.Q_TituloPagar->IsEmpty());
        // Queued before ConsultaRegistro, because that call runs the window.
        modal.On<TF_Titulo_Pagar_Detalhe>(acao);
        F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 0;
        F_Titulo_Pagar_Detalhe->ConsultaRegistro(*lista.Q_TituloPagar);
        // A callback still pending would mean its assertions never ran.
        EXPECT_EQ(modal.Pending(), 0);
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

TEST_F(TituloPagarDinheiroDemo, DollarTitleAndPaymentHistoryShowTheirValues)
{
    Mostra(8004, [](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet1);
        EXPECT_TRUE(d.pnlFechamentoCambio->Visible());
        // Amounts are compared as Brazilian text, with a point for thousands and a comma for
        // cents: 4000 reads "4.000,00".
        EXPECT_EQ(d.MainTable->FieldByName(QStringLiteral("VALOR"))->DisplayText(), QStringLiteral("4.000,00"));
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("TituloPagarValoresDolarDemo.png"))));
        // Its summary in reais, at the quotation, and in dollars.
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        // isHidden looks at the panel's own flag, whereas isVisible would also depend on its
        // parents being shown.
        EXPECT_FALSE(d.pResumoEstrangeira->isHidden());
        EXPECT_EQ(d.pMoedaEstrangeira->Caption(), QStringLiteral("US$"));
        EXPECT_EQ(d.ResumoOriginal.estrangeira->Caption(), QStringLiteral("4.000,00"));
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("TituloPagarResumoDolarDemo.png"))));
        d.B_Sair->Click();
    });
    Mostra(8101, [](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet3);
        db::Query& b = *d.Q_Baixa;
        EXPECT_EQ(b.RecordCount(), 5);
        // 1,000.00 + 700.00; the reversed 500.00 came back; the pending 300.00 waits.
        EXPECT_EQ(b.FieldByName(QStringLiteral("VALOR_LIQUIDADO"))->DisplayText(), QStringLiteral("1.700,00"));
        // 3,000.00 less the settled 1,700.00 leaves 1,300.00, so neither the reversed 500.00 nor
        // the pending 300.00 lowers the open amount.
        EXPECT_EQ(b.FieldByName(QStringLiteral("VALOR_ABERTO"))->DisplayText(), QStringLiteral("1.300,00"));
        // The query is not moved, so this text and the mark below belong to the row it stands on
        // once the page is shown.
        EXPECT_EQ(b.FieldByName(QStringLiteral("DOCUMENTO"))->AsString(), QStringLiteral("(TED) 000501"));
        EXPECT_EQ(b.FieldByName(QStringLiteral("CONCILIADO"))->AsString(), QStringLiteral("*"));
        EXPECT_TRUE(d.b_imprimir->Enabled());
        // The summary: national only, the dollar row empty.
        EXPECT_EQ(d.ResumoOriginal.nacional->Caption(), QStringLiteral("3.000,00"));
        EXPECT_EQ(d.ResumoLiquidado.nacional->Caption(), QStringLiteral("1.700,00"));
        EXPECT_EQ(d.ResumoEmAberto.nacional->Caption(), QStringLiteral("1.300,00"));
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("TituloPagarHistoricoDemo.png"))));
        d.B_Sair->Click();
    });
    // The freight advance compensated by the freight invoice.
    Mostra(8201, [](TF_Titulo_Pagar_Detalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        EXPECT_EQ(d.TabSheet6->Caption(), QStringLiteral("Compensação"));
        db::Query& t = *d.Q_Total;
        EXPECT_EQ(t.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"))->DisplayText(), QStringLiteral("5.000,00"));
        EXPECT_EQ(t.FieldByName(QStringLiteral("T_COMPENSADO"))->DisplayText(), QStringLiteral("3.870,00"));
        EXPECT_EQ(t.FieldByName(QStringLiteral("T_RESARCIDO"))->DisplayText(), QStringLiteral("0,00"));
        // 5,000.00 advanced, less 3,870.00 compensated and 0.00 reimbursed, leaves 1,130.00.
        EXPECT_EQ(t.FieldByName(QStringLiteral("SALDO"))->DisplayText(), QStringLiteral("1.130,00"));
        EXPECT_FALSE(d.Q_NotaEntrada->IsEmpty());
        EXPECT_TRUE(ui::SaveScreenshot(d, Artefato(QStringLiteral("TituloPagarCompensacaoDemo.png"))));
        d.B_Sair->Click();
    });
    // Checked once for the three visits; the text of an unexpected dialog is printed with the
    // failure.
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

} // namespace
