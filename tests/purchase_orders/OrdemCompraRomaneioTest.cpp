// The weighing-list button of the lots page on the demo database: the configured layout chosen,
// the list printed through the set-up dialog into the print queue, an empty lot refused, and a
// layout failing half-way leaving nothing printed; the slaughter lists J and I, their text-file
// route writing the printed pages, and layout I naming the producer of the lot it prints; every
// layout on the demo lot, the designed ones read back from the preview; the lots the settlement
// statement reports; the ICMS guides page.
#include "JanelaOrdemCompra.h"

#include "framework/TF_Preview.h"
#include "platform/db/Param.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "printouts/RomaneioLayoutJ.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"
#include "support/TextoImpresso.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>

namespace {

// Fixture for tests that print lots. Configuration is written first, Lote then opens the window
// and runs the test's action in it, and the results are read from saida (what reached the print
// queue) and erros (what reached the exception handler).
class RomaneioLote : public JanelaOrdemCompra
{
protected:
    void SetUp() override
    {
        JanelaOrdemCompra::SetUp();
        // The lots page saves the order when it becomes current; the save rules refuse a
        // received order whose main receipt has the order's own producer.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.RECEBIMENTO_GADO SET PECUARISTA_PRINCIPAL = 0"));
        // The previous handler is kept so that TearDown can put it back. The lambda writes to this
        // fixture's erros, so it must not stay installed once the fixture is gone.
        anterior =
            ui::SetExceptionHandler([this](std::exception_ptr e) { erros << ui::ExceptionMessage(e); });
    }

    void TearDown() override
    {
        // Put back before the base tears down, so that later errors no longer go to this fixture's
        // list.
        ui::SetExceptionHandler(anterior);
        JanelaOrdemCompra::TearDown();
    }

    // Order 401's lot focused on the lots page; acao runs there, then the window closes unsaved.
    void Lote(const std::function<void(TF_OrdemCompraDetalhe&)>& acao)
    {
        Abre(401, [&](TF_OrdemCompraDetalhe& w) {
            w.PageControl2->setCurrentWidget(w.TabSheet12);
            acao(w);
            // The edit is cancelled before the window is left, so nothing changed in the order is
            // there to be saved. An action that already left the Edit state needs no cancel.
            if (w.MainTable->State() == db::DataSetState::Edit)
                w.MainTable->Cancel();
            w.B_Sair->Click();
        });
    }

    void Layout(const char* valor)
    {
        // There is no WHERE: the value goes into every configuration row. It is bound as a
        // parameter, so an empty or odd layout name needs no quoting.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET LAYOUT_ROMANEIO_ORDEM_COMPRA = :V"),
                {{QStringLiteral("V"), QString::fromUtf8(valor)}});
    }

    // Declared before instalada, which takes its address. Members are destroyed in reverse order,
    // so the output is uninstalled while the recorder still exists.
    print::RecordingPrintOutput saida;
    print::ScopedPrintOutput instalada{&saida};
    // Grows through the whole test and is not cleared between cases, so an error in one case also
    // fails the emptiness check of the cases after it.
    QStringList erros;
    ui::ExceptionHandler anterior;
};

// Covers the empty value, a known name in lower case and an unknown name. LAYOUT_Z has to print
// the same sequence header as the empty value, which shows that it fell back to the default
// layout.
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
        // Written before the window opens, so the case holds whether the value is read at opening
        // or at the click.
        Layout(c.layout);
        // The recorder lives for the whole test. Without this the count of one job below would
        // include the jobs of earlier cases.
        saida.Jobs.clear();
        Lote([&](TF_OrdemCompraDetalhe& w) {
            // The answer is queued first because the set-up dialog opens and is answered inside
            // Click.
            dialogs.AnswerPrint(true);
            w.SpeedButton3->Click();
            EXPECT_FALSE(w.RDprint1->Aberto());
            // From 401001 to 401014 there are fourteen numbers, which agrees with the animal count
            // 00014,0 expected at the end of the page text.
            EXPECT_EQ(w.primeira_cabeca, 401001);
            EXPECT_EQ(w.ultima_cabeca, 401014);
            // The demo's sub-layout "LAYOUT_A": the company line, the header from line 3, two
            // carcasses per line, then the summaries of both species and of the lot.
            const QStringList linhas = w.RDprint1->Page(1);
            // QStringList::value gives an empty string past the end, so a page that is too short
            // fails the comparison instead of reading out of range.
            EXPECT_EQ(linhas.value(0).trimmed(), QStringLiteral("Frigorífico Vale Verde Ltda"));
            EXPECT_TRUE(linhas.value(2).startsWith(QStringLiteral("PECUARISTA:  João Batista Ferreira")));
            EXPECT_EQ(linhas.value(3).contains(QStringLiteral("SEQUENCIA:")), c.sequencia);
            const QString texto = w.RDprint1->Text();
            // Each pair adds up on its line: 108,50 + 107,60 = 216,10 and 113,50 + 112,60 =
            // 226,10. The dashes in the expected text pin this as the last carcass line before a
            // rule.
            EXPECT_TRUE(texto.contains(QStringLiteral(
                "\n0025 108,50 0026 107,60 = 216,10 VA    0027 113,50 0028 112,60 = 226,10 VA\n---")));
            EXPECT_TRUE(texto.contains(QStringLiteral("\nRESUMO\n")));
            EXPECT_TRUE(texto.contains(QStringLiteral("\nQUANT. DE ANIMAIS: 00014,0")));
        });
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
        // An assertion, not an expectation, because Jobs[0] is read next. When it fails the test
        // ends and the remaining layouts are not tried.
        ASSERT_EQ(saida.Jobs.size(), 1);
        EXPECT_TRUE(saida.Jobs[0].data.contains("TOTAL GERAL"));
        // The page text above keeps the accent of João, while the bytes sent to the printer carry
        // the plain letter.
        EXPECT_TRUE(saida.Jobs[0].data.contains("Joao Batista Ferreira"));
    }
}

// Unlike the default layout, these two are recognised by their page width and by fragments of
// text. L must set 90 columns and G 80 on the window's own printer component.
TEST_F(RomaneioLote, LayoutsLAndGPrintTheFocusedLotOnTheirOwnPages)
{
    struct Caso
    {
        const char* layout;
        int colunas;
        // Fragments that start or end with a line break also fix where the text stands on its
        // line.
        QStringList textos; // lines or parts of lines of the document
    };
    const Caso casos[] = {
        {"LAYOUT_L",
         90,
         {"\nSeq.  Especie      Banda A  Peso A   Banda B Peso B =  Total(KG)   Peso @\n", " @\n",
          "\n                            TOTAL@:", "MEDIA@      VALOR@\n", "\nRESUMO\n"}},
        {"layout_g",
         80,
         {"RELATORIO DE PESAGENS", "LOTE...:  0101", "FORNECEDOR:", "RESUMO DE PESAGENS",
          "RESUMO DE ANIMAIS SEQUESTRADOS", "TOTAL GERAL:"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.layout);
        Layout(c.layout);
        saida.Jobs.clear();
        Lote([&](TF_OrdemCompraDetalhe& w) {
            dialogs.AnswerPrint(true);
            w.SpeedButton3->Click();
            EXPECT_FALSE(w.RDprint1->Aberto());
            // The width is left on the component after printing, so it can still be read once the
            // job is closed.
            EXPECT_EQ(w.RDprint1->TamanhoQteColunas, c.colunas);
            const QString texto = w.RDprint1->Text();
            for (const QString& t : c.textos)
                EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        });
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(saida.Jobs.size(), 1);
        // The width doubles as the key to the case: 80 columns means layout G and its title,
        // otherwise the grand total of layout L is looked for.
        EXPECT_TRUE(saida.Jobs[0].data.contains(c.colunas == 80 ? "RELATORIO DE PESAGENS" : "TOTAL GERAL"));
    }
}

// With no carcass rows left, the button must show the message, leave the printer component closed
// and send nothing to the queue.
TEST_F(RomaneioLote, ALotWithoutCarcassesPrintsNothing)
{
    // Deleted before the window opens, so the lot itself is still there to be focused but has no
    // weighings.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 401"));
    Lote([&](TF_OrdemCompraDetalhe& w) {
        // The message is queued with its exact text, and OK is the answer given to it.
        dialogs.Answer(ui::mrOk, QStringLiteral("Não há dados para impressão do relatório!"));
        w.SpeedButton3->Click();
        EXPECT_FALSE(w.RDprint1->Aberto());
    });
    EXPECT_TRUE(erros.isEmpty());
    EXPECT_TRUE(saida.Jobs.isEmpty());
}

// The failure comes late, after other blocks of the list have been produced, so it shows that the
// pages already built are thrown away. The error must reach the handler, the component must be
// closed with no pages, and no job may be sent.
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
    // The whole list is compared, so the error has to arrive exactly once and with the database's
    // own text, not wrapped in another message.
    EXPECT_EQ(erros, QStringList{QStringLiteral(
                         "ORA-00942: table or view does not exist (TARVO_PEC.TABELA_QUE_NAO_EXISTE)")});
    EXPECT_TRUE(saida.Jobs.isEmpty());
    // No dialog was shown at all: the failure comes before the print set-up question, and the
    // error is not shown in a message box either.
    EXPECT_TRUE(dialogs.Texts().isEmpty());
}

// A lot's list written by the text-file route on a component of its own.
QString ArquivoRomaneio(void (*rotina)(print::TextPrinter&, bool, const QString&, double), int lote,
                        print::TextPrinter& impressora)
{
    // The folder is deleted with its contents when the function returns, so the text is read into
    // a string first. The file object, declared later, is destroyed and closed before the folder
    // goes.
    QTemporaryDir pasta;
    const QString nome = pasta.filePath(QStringLiteral("lote.txt"));
    // The routine prints into the caller's component as well as into the file, so the caller can
    // afterwards inspect the component's bytes.
    rotina(impressora, false, nome, lote);
    QFile arquivo(nome);
    // A file that was not written gives an empty string, which then fails the callers'
    // comparisons.
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
}

// Prints the lot once through the button and once into a file, then requires the same text and the
// same printer bytes from both routes.
TEST_F(RomaneioLote, TheButtonPrintsLayoutJAndTheFileRouteWritesTheSamePages)
{
    Layout("layout_j");
    // Declared outside the action because the window and its printer component are gone by the
    // time the two routes are compared.
    QString impresso;
    Lote([&](TF_OrdemCompraDetalhe& w) {
        dialogs.AnswerPrint(true);
        w.SpeedButton3->Click();
        EXPECT_FALSE(w.RDprint1->Aberto());
        EXPECT_EQ(w.RDprint1->FonteTamanhoPadrao, print::Pitch::S12cpp);
        impresso = w.RDprint1->Text();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(saida.Jobs.size(), 1);

    const QStringList linhas = impresso.split(QLatin1Char('\n'));
    EXPECT_EQ(linhas.value(1).trimmed(), QStringLiteral("ROMANEIO DE ABATE"));
    // Layout J has the producer's name without its accent already in the page text, unlike the
    // default layout.
    EXPECT_TRUE(linhas.value(3).startsWith(QStringLiteral("PECUARISTA: Joao Batista Ferreira")));
    // The demo's bruised ox loses 2.5 %: each weight on its line, the loss of its group rounded once.
    EXPECT_TRUE(impresso.contains(QStringLiteral(
        "\n000 BOI       144,50 143,30 287,80 140,89 139,72 280,61 18,71 Contusao  Boi acima de 16@\n")));
    // The group rounds its loss once: 2.5 % of 287,80 is 7,195, printed as 007,20, and 287,80 -
    // 7,20 = 280,60. The carcass line rounds each half by itself, 140,89 + 139,72 = 280,61, so the
    // two totals differ by 0,01 and both are expected.
    EXPECT_TRUE(impresso.contains(QStringLiteral(
        "\nBOI     Contusao  Boi acima de 16@  0001 0287,80     007,20  0280,60       280,60  18,71\n")));

    // A component of its own, so the file route starts from a fresh state and owes nothing to what
    // the button left behind.
    print::TextPrinter arquivo;
    EXPECT_EQ(ArquivoRomaneio(ImprimeRomaneioLayoutJ, 401, arquivo), impresso);
    // This needs the call above to have run first, since that call is what fills the component
    // whose bytes are compared here.
    EXPECT_EQ(saida.Jobs[0].data, arquivo.EscP());
}

// Both lots get slaughter records, numbered by the last three digits of the carcass id, so 401014
// becomes sequence 14. With the window on order 401, lot 402 is then printed to a file and must
// carry its own producer and farm.
TEST_F(RomaneioLote, LayoutINamesThePrintedLotsProducerWhicheverOrderTheWindowShows)
{
    Layout("LAYOUT_I");
    // Layout I lists only carcasses with a slaughter record.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, ID_CARCACA_PESAGEM, "
        "SEQUENCIA_ABATE) SELECT ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_CARCACA_PESAGEM, "
        "MOD(ID_CARCACA_PESAGEM, 1000) FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE IN (401, 402)"));
    Lote([&](TF_OrdemCompraDetalhe& w) {
        dialogs.AnswerPrint(true);
        w.SpeedButton3->Click();
        EXPECT_TRUE(
            w.RDprint1->Page(1).value(3).startsWith(QStringLiteral("PECUARISTA: João Batista Ferreira")));
        // The window shows order 401; lot 402 is another producer's.
        print::TextPrinter outra;
        // Called while the window is still open on the other order. That is the situation in which
        // the producer could be taken from the window instead of from the lot.
        const QStringList linhas =
            ArquivoRomaneio(ImprimeRomaneioLayoutI, 402, outra).split(QLatin1Char('\n'));
        EXPECT_TRUE(linhas.value(3).startsWith(QStringLiteral("PECUARISTA: Pedro Henrique Albuquerque")));
        EXPECT_TRUE(linhas.value(4).startsWith(QStringLiteral("FAZENDA...: Fazenda Rio Vermelho")));
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    // The single job is the button's. The file route must add nothing to the print queue.
    EXPECT_EQ(saida.Jobs.size(), 1);
}

// Needs no database or window, because the choice depends on the text alone. The value is compared
// whatever its case but not trimmed: " LAYOUT_H" with a leading blank gives the default, and so
// does LAYOUT_A.
TEST(LayoutRomaneio, TheConfiguredValueInAnyCaseChoosesTheLayoutAndAnythingElseTheDefault)
{
    const struct
    {
        const char* valor;
        TLayoutRomaneio layout;
    } casos[] = {
        {"LAYOUT_H", TLayoutRomaneio::H},       {"layout_i", TLayoutRomaneio::I},
        {"Layout_J", TLayoutRomaneio::J},       {"LAYOUT_K", TLayoutRomaneio::K},
        {"LAYOUT_L", TLayoutRomaneio::L},       {"layout_m", TLayoutRomaneio::M},
        {"LAYOUT_N", TLayoutRomaneio::N},       {"LAYOUT_G", TLayoutRomaneio::G},
        {"", TLayoutRomaneio::Padrao},          {"LAYOUT_A", TLayoutRomaneio::Padrao},
        {" LAYOUT_H", TLayoutRomaneio::Padrao},
    };
    // The configured text is added to each failure, since the loop has no other trace of the case.
    for (const auto& c : casos)
        EXPECT_EQ(LayoutRomaneio(QString::fromUtf8(c.valor)), c.layout) << c.valor;
}

// Two routes through the same button. Text layouts ask for the printer and leave one job in the
// queue; designed layouts open the preview, which is read back and closed, and leave the queue
// empty.
TEST_F(RomaneioLote, EveryLayoutPrintsTheDemoLotTextOnesAsJobsAndDesignedOnesInThePreview)
{
    // Layout I and the slaughter list read the lot's slaughter registrations.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, ID_CARCACA_PESAGEM, "
        "SEQUENCIA_ABATE, SEXO) SELECT ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_CARCACA_PESAGEM, "
        "MOD(ID_CARCACA_PESAGEM, 1000), 'M' FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 401"));
    struct Caso
    {
        const char* layout;
        const char* texto;  // in the job's data or in the report read back
        const char* imagem; // the preview as the user sees it
        // False by default, so the rows of text layouts can leave it out.
        bool desenhado = false;
    };
    // LAYOUT_N is a designed layout without an image name, so its report is read back but no
    // screenshot is saved.
    const Caso casos[] = {
        {"", "TOTAL GERAL", nullptr},
        {"LAYOUT_K", "TOTAL GERAL", nullptr},
        {"LAYOUT_L", "TOTAL GERAL", nullptr},
        {"LAYOUT_G", "RELATORIO DE PESAGENS", nullptr},
        {"LAYOUT_J", "ROMANEIO DE ABATE", nullptr},
        {"LAYOUT_I", "ROMANEIO DE ABATE", nullptr},
        {"LAYOUT_H", "Banda Um", "RomaneioLayoutH.png", true},
        {"layout_m", "Peso Liquído", "RomaneioLayoutM.png", true},
        {"LAYOUT_N", "Romaneio Abate", nullptr, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.layout);
        Layout(c.layout);
        saida.Jobs.clear();
        // Filled by the preview handler and checked after the click, when the preview no longer
        // exists.
        QString lido;
        Lote([&](TF_OrdemCompraDetalhe& w) {
            if (c.desenhado) {
                // Registered before the click, because the preview is modal and the handler runs
                // while Click is still waiting for it.
                modal.On<TF_Preview>([&](TF_Preview& preview) {
                    if (c.imagem) {
                        preview.resize(1100, 900);
                        // The picture is saved beside the test program.
                        EXPECT_TRUE(ui::SaveScreenshot(
                            preview,
                            QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(c.imagem))));
                    }
                    // Read before the preview is closed below, while its report is still there.
                    lido = TextoImpresso(*preview.ppViewer1->Report(), QStringLiteral("RomaneioBotao.txt"));
                    preview.B_Sair->Click();
                });
            } else {
                dialogs.AnswerPrint(true);
            }
            w.SpeedButton3->Click();
            EXPECT_FALSE(w.RDprint1->Aberto());
            // The global pointer must be null again, which shows that the closed preview was
            // released and not kept for the next print.
            EXPECT_TRUE(F_Preview.isNull());
            if (c.desenhado) {
                EXPECT_TRUE(saida.Jobs.isEmpty());
                // Converted from UTF-8 because one of the expected titles has an accented letter.
                // The text layouts' titles are plain ASCII and are compared with the job's bytes
                // directly.
                EXPECT_TRUE(lido.contains(QString::fromUtf8(c.texto))) << lido.toStdString();
            } else {
                // Inside the lambda this leaves only the lambda, so Lote still cancels the edit
                // and closes the window.
                ASSERT_EQ(saida.Jobs.size(), 1);
                EXPECT_TRUE(saida.Jobs[0].data.contains(c.texto));
            }
        });
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
        // A preview that never opened would leave its handler waiting here.
        EXPECT_EQ(modal.Pending(), 0);
    }
}

// A sanitary slaughter record gives the lot some data but no carcass. Layouts H and M must still
// refuse it with the message and open no preview.
TEST_F(RomaneioLote, DesignedLayoutsRefuseALotWithoutCarcassesEvenWithSanitarySlaughter)
{
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 401"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ABATE_SANITARIO (ID_ABATE_SANITARIO, ID_LOTE_ABATE, "
                           "ID_ESPECIE_GADO, PESO_MEDIO) VALUES (4011, 401, 1, 210)"));
    for (const char* layout : {"LAYOUT_H", "LAYOUT_M"}) {
        SCOPED_TRACE(layout);
        Layout(layout);
        Lote([&](TF_OrdemCompraDetalhe& w) {
            dialogs.Answer(ui::mrOk, QStringLiteral("Não há dados para impressão do relatório!"));
            w.SpeedButton3->Click();
            // Zero means that the scripted message did appear and used up its answer.
            EXPECT_EQ(dialogs.Pending(), 0);
        });
        EXPECT_TRUE(modal.Shown().filter(QStringLiteral("TF_Preview")).isEmpty());
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    }
}

// Order 470: lots 471 and 472 in one settlement; lot 479, added here, in none.
class LotesDoAcerto : public RomaneioLote
{
protected:
    void SetUp() override
    {
        // The base runs first because it prepares the database that the insert below needs.
        RomaneioLote::SetUp();
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, "
            "SEQUENCIA, SITUACAO) VALUES (479, 470, 179, 9, 'A')"));
    }

    // Works like Lote, but for order 470: the lots page is made current, the action runs, and a
    // pending edit is cancelled before leaving.
    void Ordem470(const std::function<void(TF_OrdemCompraDetalhe&)>& acao)
    {
        Abre(470, [&](TF_OrdemCompraDetalhe& w) {
            w.PageControl2->setCurrentWidget(w.TabSheet12);
            acao(w);
            if (w.MainTable->State() == db::DataSetState::Edit)
                w.MainTable->Cancel();
            w.B_Sair->Click();
        });
    }

    // The lots focused, selected and last clicked as the grid leaves them.
    static void Escolhe(TF_OrdemCompraDetalhe& w, bool reciboUnico, double focado, QList<double> selecionados,
                        double clicado)
    {
        w.cbxReciboUnico->SetChecked(reciboUnico);
        // A missing lot fails here, but the assertion leaves only this function; the caller goes
        // on with its own checks.
        ASSERT_TRUE(w.Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), focado));
        ui::DbGrid* grade = w.cxGrid2DBTableView1;
        // The cases share one open window, so the previous case's selection has to be dropped
        // first.
        grade->ClearSelection();
        // Walks the rows and selects those whose lot is wanted. Each index names only the first
        // column; the Rows flag extends the selection to the whole row.
        for (int linha = 0; linha < w.Q_LoteAbate->RecordCount(); ++linha)
            if (selecionados.contains(
                    ui::GridRow(w.Q_LoteAbate, linha).Value(QStringLiteral("ID_LOTE_ABATE")).toDouble()))
                grade->selectionModel()->select(grade->model()->index(linha, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Set directly in place of a mouse click on the grid. The cases use 0 when no lot was
        // clicked.
        w.id_lote_abate = clicado;
    }
};

// Each lot taken is replaced by all the lots of its settlement, and repeats are kept. With the box
// ticked and nothing selected, 471 gives 471, 472, then 472 gives 471, 472 again, and 479, which
// has no settlement, gives itself.
TEST_F(LotesDoAcerto, TheStatementReportsTheChosenLotsWithTheirSettlementsPartners)
{
    struct Caso
    {
        const char* nome;
        bool reciboUnico;
        double focado;
        QList<double> selecionados;
        double clicado;
        QList<double> lotes;
    };
    // With the box ticked and one lot selected, the selection does not narrow the list. The
    // clicked lot is added at the end, as the first lot of its settlement, so clicking 472 appends
    // 471. With two selected, only those are expanded: 472 gives 471, 472, then 479, then the
    // clicked 479.
    const Caso casos[] = {
        {"unticked: the focused lot alone", false, 479, {479, 471}, 479, {479}},
        {"unticked: a settled lot with its partner", false, 472, {}, 0, {471, 472}},
        {"ticked, none selected: every lot", true, 479, {}, 0, {471, 472, 471, 472, 479}},
        {"ticked, one selected: every lot and the clicked one again",
         true,
         479,
         {479},
         479,
         {471, 472, 471, 472, 479, 479}},
        {"ticked, one settled lot clicked: its settlement's first lot again",
         true,
         472,
         {472},
         472,
         {471, 472, 471, 472, 479, 471}},
        {"ticked, two selected: those lots and the clicked one again",
         true,
         479,
         {472, 479},
         479,
         {471, 472, 479, 479}},
    };
    Ordem470([&](TF_OrdemCompraDetalhe& w) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            Escolhe(w, c.reciboUnico, c.focado, c.selecionados, c.clicado);
            // List equality also compares order and repeats, so dropping duplicates in the routine
            // would fail here.
            EXPECT_EQ(w.LotesRelatorioAcerto(), c.lotes);
        }
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// Follows the button to the statement window: its order and filter values are set, and the lots
// are stored in CLAUSULA_IN under key 1 for it to use. Focusing 471 alone must bring its partner
// 472 too.
TEST_F(LotesDoAcerto, PrintSettlementOpensTheStatementOnTheLotsUnderKeyOne)
{
    Ordem470([&](TF_OrdemCompraDetalhe& w) {
        Escolhe(w, false, 471, {}, 0);
        modal.On<TF_OrdemCompraDetalheRelAdiantamento>([&](TF_OrdemCompraDetalheRelAdiantamento& r) {
            EXPECT_EQ(r.vORDEM_COMPRA, 470);
            EXPECT_EQ(r.vFILTRA_LOTE_ABATE, 1);
            EXPECT_EQ(r.vIMPRIME_RECIBO_UNICO, 0);
            // Read while the statement is open. The numbers are joined in ascending order, so the
            // result does not depend on the order in which the rows were inserted.
            EXPECT_EQ(db.value(QStringLiteral("SELECT LISTAGG(NUMERO, ',') WITHIN GROUP (ORDER BY NUMERO) "
                                              "FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1"))
                          .toString(),
                      QStringLiteral("471,472"));
            r.B_Sair->Click();
        });
        w.SpeedButton5->Click();
        // The statement's global pointer must be cleared once the window has closed.
        EXPECT_TRUE(F_OrdemCompraDetalheRelAdiantamento.isNull());
    });
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// Builds the rows behind one guide: an invoice, a supplier, an entry note that refers to both, and
// the guide that ties the note to order 401. The state shown must then be the supplier's.
TEST_F(RomaneioLote, TheIcmsGuidesPageShowsTheSuppliersStateUnderItsColumnTitles)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL) VALUES (94011)"));
    // The supplier takes its entity from the owner recorded on order 401, so it is the order's own
    // producer registered as a supplier, with the state set to MS.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, UF) "
                       "SELECT 94011, ID_ENTIDADE, NOME, 'MS' FROM TARVO_VEN.ENTIDADE WHERE ID_ENTIDADE = "
                       "(SELECT ID_ENTIDADE_PROPRIETARIO FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                       "WHERE ID_ORDEM_COMPRA_GADO = 401)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                           "CODIGO_FORNECEDOR, NOTA_ENTRADA, VALOR_ICMS, ID_NOTA_FISCAL) "
                           "VALUES (94011, 1, 94011, 8811, 1234.5, 94011)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (ID_ORDEM_COMPRA_GUIA_REC_ICMS, "
                           "ID_ORDEM_COMPRA_GADO, SEQUENCIAL_NOTA_ENTRADA, NUMERO_GUIA, NATUREZA_OPERACAO, "
                           "VALOR_PAGAMENTO) VALUES (94011, 401, 94011, 'G-77', 1.101, 1234.5)"));
    Abre(401, [&](TF_OrdemCompraDetalhe& w) {
        // Closed and opened again so that the query runs with the parameter set here.
        w.Qr_OrdemComprasGuia->Close();
        w.Qr_OrdemComprasGuia->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = 401;
        w.Qr_OrdemComprasGuia->Open();
        ASSERT_EQ(w.Qr_OrdemComprasGuia->RecordCount(), 1);
        EXPECT_EQ(w.Qr_OrdemComprasGuia->FieldByName(QStringLiteral("UF"))->AsString(), QStringLiteral("MS"));
        // The titles are joined in column order, so a moved, missing or extra column changes the
        // one string compared below.
        QStringList titulos;
        for (int i = 0; i < w.DBGridGuiaICMS->ColumnCount(); ++i)
            titulos << w.DBGridGuiaICMS->Columns(i)->Title();
        EXPECT_EQ(titulos.join(QLatin1Char('|')),
                  QStringLiteral("Nota Entrada|Pecuarista|Nome|UF|CFOP|Valor ICMS|Guia|Valor Pagamento|Frete|"
                                 "ICMS Pauta|Taxa|Aproveitamento"));
        w.B_Sair->Click();
    });
}

} // namespace
