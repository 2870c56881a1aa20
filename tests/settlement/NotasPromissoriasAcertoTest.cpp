// The promissory notes of the price-table calculation and of the real settlements, printed from
// their windows on the demo database and read back whole against golden texts.
#include "FaturamentoDetalheFixture.h"
#include "support/TextoImpresso.h"
#include "support/Golden.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_Preview.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_FaturamentoDetalheSituacao.h"
#include "settlement/TF_RCalculoFaturamentoEntrada.h"
#include "settlement/TF_RFaturamentoEntradaSituacao.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The demo day fixed, so the due and issue dates of the notes stay put; settlement 403 gets two
// invoices after a complement, and both settlements of order 403 get price-table lines.
class NotasPromissorias : public ::testing::Test
{
protected:
    // The clock is fixed first, ahead of the demo load and the inserts, so statements run after it
    // that read the database clock see 15/12/2026 at 10:00.
    void SetUp() override
    {
        // The clock hook belongs to a namespace, not to this fixture's database, so it outlives
        // the test until TearDown replaces it with an empty function.
        db::sqlite::functions::setClockForTests([] { return QDateTime(QDate(2026, 12, 15), QTime(10, 0)); });
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        // The keys run against the invoice numbers: row 900 carries note 5 and entry 405, row 1500
        // carries note 4 and entry 404. Ordering by key and ordering by number therefore give
        // different results.
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA,
  NUMERO_NOTA, SEQUENCIAL_NOTA_ENTRADA) VALUES (900, 403, 'C', 5, 405))"));
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA,
  NUMERO_NOTA, SEQUENCIAL_NOTA_ENTRADA) VALUES (1500, 403, 'J', 4, 404))"));
        // Status R marks a price-table line. Settlement 403 gets two of them, which is why its
        // calculation window previews two pages.
        linha(40391, 403, "31/01/2027", 1234.56, "R");
        linha(40392, 403, "15/02/2027", 2100.00, "R");
        // A real settlement of the same order with three price-table lines.
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA,
  ID_PROPRIEDADE_RURAL, SITUACAO_ACERTO, VALOR_LIQUIDO)
  SELECT 950, ID_ORDEM_COMPRA_GADO, 1, DATA, ID_PROPRIEDADE_RURAL, 'R', 3000 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403)"));
        linha(95001, 950, "01/03/2027", 1000.00, "R");
        linha(95002, 950, "13/03/2027", 1000.00, "R");
        // The third and fourth lines share their due date and differ in status, so the C line can
        // be left out of the notes by its status but not by its date. Three R lines remain, and
        // three pages are expected.
        linha(95003, 950, "31/03/2027", 1000.01, "R");
        linha(95004, 950, "31/03/2027", 500.00, "C");
        db.exec(QStringLiteral(R"(UPDATE TARVO_VEN.ENTIDADE SET ENDERECO = 'Rua Marechal Rondon', NUMERO = '250',
  CEP = '79100-000' WHERE ID_ENTIDADE = 1003)"));
    }
    // janela is a QPointer and turns null when a test has already freed its window, so nothing is
    // freed twice. The window goes here, before the fixture's members, and with them the database
    // it reads, are destroyed.
    void TearDown() override
    {
        if (janela)
            janela->Free();
        db::sqlite::functions::setClockForTests({});
    }

    // The date is text in day/month/year order and must match the TO_DATE mask. The key comes from
    // the caller, so it has to be unused in the table.
    void linha(int chave, int acerto, const char* data, double valor, const char* situacao)
    {
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO,
  DATA, VALOR, SITUACAO_PAGAMENTO) VALUES (:K, :A, TO_DATE(:D, 'DD/MM/YYYY'), :V, :S))"),
                {{QStringLiteral("K"), chave},
                 {QStringLiteral("A"), acerto},
                 {QStringLiteral("D"), QString::fromUtf8(data)},
                 {QStringLiteral("V"), valor},
                 {QStringLiteral("S"), QString::fromUtf8(situacao)}});
    }

    // The window shown as its caller shows it, its printed notes caught as text.
    template <class T, class... Args> T& Janela(Args... args)
    {
        // The fixture tracks one window at a time. A test that opens a second one frees the first,
        // because TearDown can reach only the last window stored here.
        janela = ui::CreateForm<T>(nullptr, args...);
        // The callback takes the place of the printer and is set before Show. It reads
        // nomeImpresso when a print happens, not when the window opens, which lets Imprime choose
        // the file name for each print.
        janela->Impressora = [this](print::Report& r, const print::PrintSetup&) {
            impressos << TextoImpresso(r, nomeImpresso.constData());
        };
        janela->Show();
        return static_cast<T&>(*janela);
    }
    // Prints once and returns the newest captured text. When nothing was ever printed the index is
    // -1, and QStringList::value then yields an empty string instead of failing.
    QString Imprime(const char* nome)
    {
        nomeImpresso = nome;
        // The answer has to be waiting before the click, because the printer dialog opens and is
        // answered inside the click itself.
        dialogs.AnswerPrint();
        janela->B_Imprime->Click();
        return impressos.value(impressos.size() - 1);
    }

    TestDb db;
    ScriptedDialogs dialogs;
    QPointer<TCF_RNotasPromissorias> janela;
    QStringList impressos;
    QByteArray nomeImpresso;
};

QString Arquivo(const char* nome)
{
    return QDir::current().filePath(QString::fromUtf8(nome));
}

} // namespace

TEST_F(NotasPromissorias, CalculationPrintsOneNotePerLineWithEmptyIssuerLinesWithoutAnIssuer)
{
    // Two invoices after a complement: each line still prints one note, not one per invoice.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET EMITENTE_DEFAULT = NULL"));
    // Args is deduced from the literal, so the id is written 403.0 to reach the window's
    // constructor as a double.
    auto& j = Janela<TF_RCalculoFaturamentoEntrada>(403.0);
    EXPECT_TRUE(j.RadioButton1->Checked());
    EXPECT_FALSE(j.RadioButton2->Enabled());
    EXPECT_FALSE(j.RadioButton3->Enabled());
    EXPECT_EQ(j.NumEdit1->Value(), 0);
    EXPECT_EQ(Imprime("NotasCalculo.txt").toStdString(), GOLDEN("NotasCalculo.txt").toStdString());
}

TEST_F(NotasPromissorias, SituationPrintsThreeNotesOfTwoCopiesSignedByTheConfiguredIssuer)
{
    auto& j = Janela<TF_RFaturamentoEntradaSituacao>(950.0, 1.0);
    for (BotaoRadio* b : {j.RadioButton1, j.RadioButton2, j.RadioButton3})
        EXPECT_FALSE(b->Enabled());
    EXPECT_TRUE(j.RadioButton1->Checked());
    EXPECT_FALSE(j.NumEdit1->Visible());
    EXPECT_EQ(Imprime("NotasSituacao.txt").toStdString(), GOLDEN("NotasSituacao.txt").toStdString());
}

// The refusal is expected as soon as the window opens, before any print. Printing then still
// works, but the issuer lines stay blank: the pattern looks for a visible character after the
// label and must find none.
TEST_F(NotasPromissorias, AConfiguredIssuerWhoIsNoEmployeeIsRefusedAndSignsNothing)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET EMITENTE_DEFAULT = 1003"));
    Janela<TF_RFaturamentoEntradaSituacao>(950.0, 1.0);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("O Código selecionado não é um funcionário válido! ")});
    const QString texto = Imprime("NotasSituacaoSemEmitente.txt");
    // Three R lines in two copies each give 3 x 2 = 6 headings. The C line would raise the count
    // to 8 if it were printed.
    EXPECT_EQ(texto.count(QStringLiteral("Nota Promissória ")), 6);
    // The refused code is the payee's own: her name may only appear as the payee.
    EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("Emitente +\\S"))));
}

TEST_F(NotasPromissorias, ACancelledPrinterDialogPrintsNothing)
{
    // With this driver in place a preview opened by mistake would be listed in Shown, so the empty
    // list proves that cancelling does not fall back to another window.
    ModalDriver modal;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "calculation" : "situation");
        if (i == 0)
            Janela<TF_RCalculoFaturamentoEntrada>(403.0);
        else
            Janela<TF_RFaturamentoEntradaSituacao>(950.0, 1.0);
        dialogs.AnswerPrint(false);
        janela->B_Imprime->Click();
        EXPECT_TRUE(impressos.isEmpty());
        EXPECT_TRUE(modal.Shown().isEmpty());
        // Freed inside the loop because the next pass stores another window in janela.
        janela->Free();
    }
}

TEST_F(NotasPromissorias, BothWindowsPreviewTheDemoSettlementsNotes)
{
    ModalDriver modal;
    int paginas = 0;
    // Builds a preview handler for a given screenshot name. The name is captured by value, since
    // the handler runs after this call has returned, while paginas is shared by reference with the
    // test body.
    auto olha = [&paginas](const char* nome) {
        return [&paginas, nome](TF_Preview& p) {
            // The pages are generated explicitly before they are counted and drawn.
            p.ppViewer1->Generate();
            paginas = p.ppViewer1->PageCount();
            EXPECT_TRUE(ui::SaveScreenshot(p, Arquivo(nome)));
            // Leaving the preview ends its modal loop, and without that the click on B_Visualiza
            // would not return.
            p.B_Sair->Click();
        };
    };
    auto& calculo = Janela<TF_RCalculoFaturamentoEntrada>(403.0);
    EXPECT_EQ(calculo.Label2->Caption(), QStringLiteral("Ana Paula Ribeiro"));
    EXPECT_TRUE(ui::SaveScreenshot(calculo, Arquivo("r_calculo_faturamento_entrada.png")));
    modal.On<TF_Preview>(olha("r_calculo_faturamento_entrada_preview.png"));
    calculo.B_Visualiza->Click();
    EXPECT_EQ(paginas, 2);
    calculo.Free();

    auto& situacao = Janela<TF_RFaturamentoEntradaSituacao>(950.0, 1.0);
    EXPECT_TRUE(ui::SaveScreenshot(situacao, Arquivo("r_faturamento_entrada_situacao.png")));
    modal.On<TF_Preview>(olha("r_faturamento_entrada_situacao_preview.png"));
    situacao.B_Visualiza->Click();
    // Three pages here against six headings in the printed text of the same settlement means that
    // both copies of a note share one page.
    EXPECT_EQ(paginas, 3);
    EXPECT_EQ(modal.Shown().size(), 2);
}

TEST_F(NotasPromissorias, RealSettlementsPrintButtonOpensTheNotesOfTheCurrentSettlement)
{
    auto lista = ListaDaOrdem(403);
    ui::CreateForm(F_FaturamentoDetalheSituacao);
    // The window receives a plain pointer, so lista must stay alive until the window is freed at
    // the end of the test.
    F_FaturamentoDetalheSituacao->OrdemAtual = lista.get();
    F_FaturamentoDetalheSituacao->EmpresaSelecionada = 1;
    F_FaturamentoDetalheSituacao->Show();
    // Order 403 now has two settlements, 403 and 950. Moving to 950 shows that the notes follow
    // the current row and not the order's number.
    ASSERT_TRUE(F_FaturamentoDetalheSituacao->Q_OutroAcerto->Locate(QStringLiteral("ID_ACERTO"), 950));
    ModalDriver modal;
    // One handler is queued for each of the two ways in, the button and the menu item. Pending
    // reaching 0 proves that both of them opened the window.
    for (int i = 0; i < 2; ++i)
        modal.On<TF_RFaturamentoEntradaSituacao>([](TF_RFaturamentoEntradaSituacao& w) {
            EXPECT_EQ(w.IdAcerto, 950);
            EXPECT_EQ(w.CodigoEmpresa, 1);
            w.B_Sair->Click();
        });
    F_FaturamentoDetalheSituacao->SpeedButton8->Click();
    F_FaturamentoDetalheSituacao->Imprime1->Click();
    EXPECT_EQ(modal.Pending(), 0);
    F_FaturamentoDetalheSituacao->Free();
}

TEST_F(NotasPromissorias, ACodeTypedInTheIssuerFieldIsCheckedBeforeItSigns)
{
    struct Caso
    {
        double codigo;
        bool aceito;
    };
    // Code 1003 is refused and 1040 accepted. In the refused case the name of 1040 must be absent
    // as well, so an accepted issuer is not put in its place.
    for (const Caso& c : {Caso{1003, false}, Caso{1040, true}}) {
        SCOPED_TRACE(c.codigo);
        // The refusal text of the first case would otherwise still be listed when the second case
        // checks that there was none.
        dialogs.Clear();
        auto& j = Janela<TF_RCalculoFaturamentoEntrada>(403.0);
        // Typed and printed without leaving the field.
        j.NumEdit1->SetValue(c.codigo);
        const QString texto = Imprime("NotasCalculoEmitente.txt");
        EXPECT_EQ(dialogs.Texts().contains(QStringLiteral("O Código selecionado não é um funcionário válido! ")),
                  !c.aceito);
        EXPECT_EQ(texto.contains(QRegularExpression(QStringLiteral("Emitente +Ana Paula Ribeiro"))), c.aceito);
        EXPECT_FALSE(texto.contains(QRegularExpression(QStringLiteral("Emitente +Maria"))));
        j.Free();
    }
}

TEST_F(NotasPromissorias, ASettlementWithoutPriceTableLinesPrintsNoNote)
{
    ModalDriver modal;
    auto& j = Janela<TF_RCalculoFaturamentoEntrada>(404.0);
    // The returned text is empty and is not needed; what counts is that the printer callback was
    // never reached although the dialog was accepted.
    Imprime("NotasVazias.txt");
    EXPECT_TRUE(impressos.isEmpty());
    // The preview does open for a settlement without lines, but it holds zero pages.
    modal.On<TF_Preview>([](TF_Preview& p) {
        p.ppViewer1->Generate();
        EXPECT_EQ(p.ppViewer1->PageCount(), 0);
        p.B_Sair->Click();
    });
    j.B_Visualiza->Click();
    EXPECT_EQ(modal.Pending(), 0);
}
