// The weighing-list button of the lots page on the demo database: the configured layout chosen,
// the list printed through the set-up dialog into the print queue, an empty lot refused, and a
// layout failing half-way leaving nothing printed.
#include "JanelaOrdemCompra.h"

#include "platform/print/PrintOutput.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Application.h"

namespace {

class RomaneioLote : public JanelaOrdemCompra
{
protected:
    void SetUp() override
    {
        JanelaOrdemCompra::SetUp();
        // The lots page saves the order when it becomes current; the save rules refuse a
        // received order whose main receipt has the order's own producer.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.RECEBIMENTO_GADO SET PECUARISTA_PRINCIPAL = 0"));
        anterior =
            ui::SetExceptionHandler([this](std::exception_ptr e) { erros << ui::ExceptionMessage(e); });
    }

    void TearDown() override
    {
        ui::SetExceptionHandler(anterior);
        JanelaOrdemCompra::TearDown();
    }

    // Order 401's lot focused on the lots page; acao runs there, then the window closes unsaved.
    void Lote(const std::function<void(TF_OrdemCompraDetalhe&)>& acao)
    {
        Abre(401, [&](TF_OrdemCompraDetalhe& w) {
            w.PageControl2->setCurrentWidget(w.TabSheet12);
            acao(w);
            if (w.MainTable->State() == db::DataSetState::Edit)
                w.MainTable->Cancel();
            w.B_Sair->Click();
        });
    }

    void Layout(const char* valor)
    {
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET LAYOUT_ROMANEIO_ORDEM_COMPRA = :V"),
                {{QStringLiteral("V"), QString::fromUtf8(valor)}});
    }

    print::RecordingPrintOutput saida;
    print::ScopedPrintOutput instalada{&saida};
    QStringList erros;
    ui::ExceptionHandler anterior;
};

TEST_F(RomaneioLote, TheButtonPrintsTheFocusedLotInTheConfiguredLayout)
{
    struct Caso
    {
        const char* layout;
        bool sequencia; // the default layout's "SEQUENCIA:"
    };
    const Caso casos[] = {{"", true}, {"layout_k", false}, {"LAYOUT_Z", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.layout);
        Layout(c.layout);
        saida.Jobs.clear();
        Lote([&](TF_OrdemCompraDetalhe& w) {
            dialogs.AnswerPrint(true);
            w.SpeedButton3->Click();
            EXPECT_FALSE(w.RDprint1->Aberto());
            EXPECT_EQ(w.primeira_cabeca, 401001);
            EXPECT_EQ(w.ultima_cabeca, 401014);
            // The demo's sub-layout "LAYOUT_A": the company line, the header from line 3, two
            // carcasses per line, then the summaries of both species and of the lot.
            const QStringList linhas = w.RDprint1->Page(1);
            EXPECT_EQ(linhas.value(0).trimmed(), QStringLiteral("Frigorífico Vale Verde Ltda"));
            EXPECT_TRUE(linhas.value(2).startsWith(QStringLiteral("PECUARISTA:  João Batista Ferreira")));
            EXPECT_EQ(linhas.value(3).contains(QStringLiteral("SEQUENCIA:")), c.sequencia);
            const QString texto = w.RDprint1->Text();
            EXPECT_TRUE(texto.contains(QStringLiteral(
                "\n0025 108,50 0026 107,60 = 216,10 VA    0027 113,50 0028 112,60 = 226,10 VA\n---")));
            EXPECT_TRUE(texto.contains(QStringLiteral("\nRESUMO\n")));
            EXPECT_TRUE(texto.contains(QStringLiteral("\nQUANT. DE ANIMAIS: 00014,0")));
        });
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(saida.Jobs.size(), 1);
        EXPECT_TRUE(saida.Jobs[0].data.contains("TOTAL GERAL"));
        EXPECT_TRUE(saida.Jobs[0].data.contains("Joao Batista Ferreira"));
    }
}

TEST_F(RomaneioLote, ALotWithoutCarcassesPrintsNothing)
{
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 401"));
    Lote([&](TF_OrdemCompraDetalhe& w) {
        dialogs.Answer(ui::mrOk, QStringLiteral("Não há dados para impressão do relatório!"));
        w.SpeedButton3->Click();
        EXPECT_FALSE(w.RDprint1->Aberto());
    });
    EXPECT_TRUE(erros.isEmpty());
    EXPECT_TRUE(saida.Jobs.isEmpty());
}

TEST_F(RomaneioLote, ALayoutFailingHalfWayPrintsNothingAndReportsTheError)
{
    Lote([&](TF_OrdemCompraDetalhe& w) {
        // The quality table, the last block of each species, fails.
        w.Q_TotalQualidade->SQL = QStringLiteral("SELECT NADA FROM TARVO_PEC.TABELA_QUE_NAO_EXISTE");
        // As the window's event loop runs a click.
        ui::Guard([&] { w.SpeedButton3->Click(); });
        EXPECT_FALSE(w.RDprint1->Aberto());
        EXPECT_EQ(w.RDprint1->PageCount(), 0);
    });
    EXPECT_EQ(erros, QStringList{QStringLiteral(
                         "ORA-00942: table or view does not exist (TARVO_PEC.TABELA_QUE_NAO_EXISTE)")});
    EXPECT_TRUE(saida.Jobs.isEmpty());
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

} // namespace
