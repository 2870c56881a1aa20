// The settlement's financial-documents window over the demo settlement: the issuer field, the
// choice of document, and the printed documents read back from their PDF.
#include "FaturamentoDetalheFixture.h"
#include "support/Golden.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/TextoImpresso.h"

#include "database/ReferenceDatabase.h"
#include "framework/ProcedimentosImpressao.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TCF_RFaturamentoEntrada.h"
#include "settlement/TF_RFaturamentoEntrada.h"

#include <gtest/gtest.h>

namespace {

// The base's issuer handlers, reached as the descendant windows reach them.
class JanelaEmitente : public TCF_RFaturamentoEntrada
{
public:
    using TCF_RFaturamentoEntrada::Emitente;
    using TCF_RFaturamentoEntrada::EmitenteDefault;
    using TCF_RFaturamentoEntrada::NumEdit1Exit;
    using TCF_RFaturamentoEntrada::SpeedButton1Click;
};

class DocumentosFinanceirosJanela : public ::testing::Test
{
protected:
    // Loads the demo data and selects company 1, without opening a window; the tests create their
    // own.
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    }
    TestDb db;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(DocumentosFinanceirosJanela, IssuerMustBeAnEmployee)
{
    // The window is created on the heap and handed back with Free at the end of the test, not with
    // delete.
    auto& janela = *new JanelaEmitente;
    janela.Show();

    // A producer is not an employee: refused, cleared, no name.
    janela.NumEdit1->SetValue(1001);
    // The handler returns false for a refusal, and it also empties the field and the name, so a
    // refused code cannot reach the documents through Emitente.
    EXPECT_FALSE(janela.NumEdit1Exit());
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("O Código selecionado não é um funcionário válido! ")});
    EXPECT_TRUE(janela.NumEdit1->IsEmpty());
    EXPECT_EQ(janela.Label2->Caption(), QString());
    EXPECT_EQ(janela.Emitente().nome, QString());

    dialogs.Clear();
    janela.NumEdit1->SetValue(1040);
    EXPECT_TRUE(janela.NumEdit1Exit());
    EXPECT_EQ(janela.Label2->Caption(), QStringLiteral("Ana Paula Ribeiro"));
    // Emitente returns what the documents print: the tax id with its punctuation, and street and
    // number joined into one address.
    const EmitenteDocumento e = janela.Emitente();
    EXPECT_EQ(e.nome, QStringLiteral("Ana Paula Ribeiro"));
    EXPECT_EQ(e.cpfCnpj, QStringLiteral("246.813.579-28"));
    EXPECT_EQ(e.endereco, QStringLiteral("Rua Dom Aquino, 1200"));
    EXPECT_TRUE(dialogs.Texts().isEmpty());

    // 0 is no issuer, accepted silently.
    janela.NumEdit1->SetValue(0);
    // The handler returns true for 0 just as for a real employee, so the result alone does not
    // tell whether there is an issuer.
    EXPECT_TRUE(janela.NumEdit1Exit());
    EXPECT_TRUE(dialogs.Texts().isEmpty());
    janela.Free();
}

TEST_F(DocumentosFinanceirosJanela, IssuerDefaultAndSearch)
{
    auto& janela = *new JanelaEmitente;
    // The default is loaded without showing the window first; in the demo data it is employee
    // 1040.
    janela.EmitenteDefault();
    EXPECT_EQ(janela.NumEdit1->Value(), 1040);
    EXPECT_EQ(janela.Label2->Caption(), QStringLiteral("Ana Paula Ribeiro"));

    // A default that is no longer an employee is refused like a typed one.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET EMITENTE_DEFAULT = 1003"));
    janela.EmitenteDefault();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("O Código selecionado não é um funcionário válido! "));

    // The search lists only employees, searched by name.
    ModalDriver modal;
    QStringList nomes;
    // Reads the whole list the dialog offers and then accepts it. With one employee in the demo
    // data, the list holds a single name and the accepted row is code 1040.
    modal.On<TF_PesquisaGlobal5>([&nomes](TF_PesquisaGlobal5& p) {
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
            nomes << p.Query->FieldByName(QStringLiteral("Nome"))->AsString();
        p.SetModalResult(ui::mrOk);
    });
    janela.SpeedButton1Click();
    EXPECT_EQ(nomes, QStringList{QStringLiteral("Ana Paula Ribeiro")});
    // The chosen code goes into the field and its name into the label, the same state that typing
    // the code would leave.
    EXPECT_EQ(janela.NumEdit1->Value(), 1040);
    EXPECT_EQ(janela.Label2->Caption(), QStringLiteral("Ana Paula Ribeiro"));
    janela.Free();
}

// Country 5860 takes the entity's number exactly as stored and ignores the property's. For 55 the
// property's number wins when there is one; otherwise the entity's is formatted by its digits.
TEST(DocumentosFinanceirosRegras, ProducerTaxIdFollowsCountryPropertyAndDigits)
{
    struct Caso
    {
        int pais;
        const char *propriedade, *entidade, *esperado;
    };
    // Eleven digits become 123.456.789-09 and fourteen become 11.222.333/0001-81. Ten digits are
    // taken as eleven with the leading zero lost: 2345678909 is read as 02345678909 and gives
    // 023.456.789-09. A number already punctuated comes back unchanged, and an empty one stays
    // empty.
    const Caso casos[] = {
        {5860, "11.222.333/0001-81", "21 123456 0019", "21 123456 0019"},
        {55, "11.222.333/0001-81", "123.456.789-09", "11.222.333/0001-81"},
        {55, "", "12345678909", "123.456.789-09"},
        {55, "", "123.456.789-09", "123.456.789-09"},
        {55, "", "2345678909", "023.456.789-09"},
        {55, "", "11222333000181", "11.222.333/0001-81"},
        {55, "", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entidade);
        EXPECT_EQ(CpfCnpjDocumento(c.pais, QString::fromUtf8(c.propriedade), QString::fromUtf8(c.entidade)),
                  QString::fromUtf8(c.esperado));
    }
}

TEST(DocumentosFinanceirosRegras, ProducerInvoiceNumbersAndTruncation)
{
    // The numbers are sorted and freed of repeats, 3 4 5 7 9 10, and then each consecutive run is
    // written as a range: 3 to 5, 7 alone, 9 to 10. The doubled 4 neither breaks a run nor appears
    // twice.
    EXPECT_EQ(ConcatenaNumeros({7, 3, 4, 5, 9, 10, 4}), QStringLiteral("3 a 5 e 7 e 9 a 10"));
    EXPECT_EQ(ConcatenaNumeros({12}), QStringLiteral("12"));
    EXPECT_EQ(ConcatenaNumeros({}), QString());

    // Cuts to two decimals toward zero, so -1.239 gives -1.23 and not -1.24. The value 2.30 is the
    // delicate one: times 100 it is slightly below 230 in binary floating point, and a plain cut
    // would turn it into 2.29.
    const std::pair<double, double> truncados[] = {
        {1.239, 1.23}, {2.30, 2.30}, {0.999, 0.99}, {-1.239, -1.23}, {5, 5}};
    for (const auto& [valor, esperado] : truncados)
        EXPECT_DOUBLE_EQ(Truncar(valor), esperado) << valor;

    EXPECT_EQ(DataPorExtenso(QDate(2026, 12, 15)), QStringLiteral("15 de Dezembro de 2026"));
    // This form leaves the day out, so the last day of a month reads the same as its first.
    EXPECT_EQ(MesAnoPorExtenso(QDate(2027, 3, 31)), QStringLiteral("Março de 2027"));
}

namespace {

// The demo settlement of order 403 with fixed dates, so the documents read the same every day.
class DocumentosDoAcerto : public FaturamentoDetalheDemo
{
protected:
    void SetUp() override
    {
        FaturamentoDetalheDemo::SetUp();
        db.exec(QStringLiteral(
            "UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET DATA = DECODE(ID_ACERTO_FORMA_PAGAMENTO, "
            "4031, DATE '2026-12-15', DATE '2027-01-31') WHERE ID_ACERTO = 403"));
        // Titles and invoice get the same issue date as the first payment line. The invoice's date
        // is printed in the receipts, where the tests look for 15/12/2026.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET DATA_EMISSAO = DATE '2026-12-15' "
                               "WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET DATA_EMISSAO = DATE '2026-12-15' "
                               "WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
    }

    // The settlement window's "Documentos Financeiros" on order 403, with acao run inside the
    // documents window.
    void Documentos(const std::function<void(TF_RFaturamentoEntrada&)>& acao)
    {
        // Each call goes through the settlement window's own button, so the documents window reads
        // the database anew. Changes a test makes between two calls are therefore seen by the
        // second.
        TF_FaturamentoDetalhe& w = Janela(403);
        ModalDriver modal;
        // Without this flag a button that opened no window would let the test pass, because the
        // checks inside acao would never run.
        bool rodou = false;
        modal.On<TF_RFaturamentoEntrada>([&](TF_RFaturamentoEntrada& d) {
            rodou = true;
            acao(d);
            // Closing the window from inside the handler ends its modal loop and lets the click on
            // SpeedButton8 return.
            d.Close();
        });
        w.SpeedButton8->Click();
        EXPECT_TRUE(rodou);
    }

    // Previews the chosen document and returns its text.
    QString Visualiza(TF_RFaturamentoEntrada& d, const char* nome)
    {
        QString texto;
        ModalDriver modal;
        // The text has to be taken while the preview is open, since the report is reached through
        // its viewer.
        modal.On<TF_Preview>([&](TF_Preview& p) {
            texto = TextoImpresso(*p.ppViewer1->Report(), nome);
            p.Close();
        });
        d.B_Visualiza->Click();
        // A handler still pending means that no preview opened, and the empty text returned would
        // then have another cause than an empty document.
        EXPECT_EQ(modal.Pending(), 0);
        return texto;
    }
};

} // namespace

TEST_F(DocumentosDoAcerto, PromissoryNotesOfTheSettlementCarryTheDefaultIssuer)
{
    Documentos([&](TF_RFaturamentoEntrada& d) {
        EXPECT_TRUE(d.RadioButton1->Checked());
        EXPECT_TRUE(d.NumEdit1->isVisible());
        EXPECT_EQ(d.Label2->Caption(), QStringLiteral("Ana Paula Ribeiro"));
        EXPECT_EQ(d.Label3->Caption(), QStringLiteral("Compra para industrialização"));
        // The size is fixed before the screenshot so that the picture does not depend on the
        // window's default layout.
        d.resize(460, 230);
        EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("RFaturamentoEntrada.png")));
        EXPECT_EQ(Visualiza(d, "NotasPromissoriasAcerto.txt").toStdString(),
                  GOLDEN("NotasPromissoriasAcerto.txt").toStdString());
    });
}

TEST_F(DocumentosDoAcerto, ReceiptOfOneLineEqualToTheInvoiceButNotTheNetReadsTotalOnTheFirstCopyOnly)
{
    // One payment line is left, and its amount is set to the product total of the invoice. The
    // line then covers the whole invoice while the settlement's net value is a different amount,
    // which is the case the golden text records.
    db.exec(QStringLiteral(
        "DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = 4032"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_FORMA_PAGAMENTO SET VALOR = (SELECT TOTAL_PRODUTOS FROM "
                           "TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403) "
                           "WHERE ID_ACERTO_FORMA_PAGAMENTO = 4031"));
    Documentos([&](TF_RFaturamentoEntrada& d) {
        // Choosing the receipt hides the issuer field and the contract box, as neither applies to
        // this document.
        d.RadioButton3->click();
        EXPECT_FALSE(d.NumEdit1->isVisible());
        EXPECT_FALSE(d.cbContrato->isVisible());
        EXPECT_EQ(Visualiza(d, "ReciboTotalNota.txt").toStdString(),
                  GOLDEN("ReciboTotalNota.txt").toStdString());
    });
    // NF-e in production names the invoice "NFe".
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 1 WHERE CODIGO_EMPRESA = 1"));
    // The window is opened a second time after the parameter has changed; the wording is then
    // searched for in the text instead of being compared with a second golden file.
    Documentos([&](TF_RFaturamentoEntrada& d) {
        d.RadioButton3->click();
        EXPECT_TRUE(Visualiza(d, "ReciboTotalNotaNFe.txt")
                        .contains(QStringLiteral("total líquido da NFe 3 de 15/12/2026")));
    });
}

TEST_F(DocumentosDoAcerto, PrinterDialogComesFirstAndCancellingItPrintsNothing)
{
    Documentos([&](TF_RFaturamentoEntrada& d) {
        int impressos = 0;
        int paginas = 0;
        QString impressora;
        // Replaces the printer and keeps what a print would have received: how often it was
        // called, the page count and the printer name. These counters run through the whole test,
        // so the later checks compare with the one successful print.
        d.Impressora = [&](print::Report& r, const print::PrintSetup& s) {
            ++impressos;
            paginas = r.PageCount();
            impressora = s.printerName;
        };
        dialogs.AnswerPrint(false);
        d.B_Imprime->Click();
        EXPECT_EQ(impressos, 0);

        dialogs.AnswerPrint(true);
        d.B_Imprime->Click();
        EXPECT_EQ(impressos, 1);
        // One page for each of the settlement's two payment lines.
        EXPECT_EQ(paginas, 2);
        // The name comes from the scripted dialog, which shows that the choice made there is
        // passed on to the print.
        EXPECT_EQ(impressora, QStringLiteral("Scripted"));

        // A producer's code typed over the issuer is refused before anything prints.
        d.NumEdit1->SetValue(1003);
        dialogs.AnswerPrint(true);
        // The issuer is checked again on printing, although the field was never left. Here the
        // refusal aborts the click, and the count stays at 1.
        EXPECT_THROW(d.B_Imprime->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("O Código selecionado não é um funcionário válido! "));
        EXPECT_EQ(impressos, 1);

        // Without payment lines no blank sheet is sent.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403"));
        // The receipt is selected after the payment lines are gone. The dialog is accepted, yet
        // the printer callback is not called a second time.
        d.RadioButton3->click();
        dialogs.AnswerPrint(true);
        d.B_Imprime->Click();
        EXPECT_EQ(impressos, 1);
    });
}

TEST_F(DocumentosDoAcerto, ImprimeNotaCallsTheConfiguredProcedureWithWindowAndInvoice)
{
    QVariantList recebidos;
    // The procedure is registered under a name in a list that outlives the test, and it holds a
    // reference to the local recebidos. It therefore has to be removed before the test ends.
    RegistraProcedimentoImpressao(QStringLiteral("NOTA_GADO"), [&](const QVariantList& a) { recebidos = a; });
    Documentos([&](TF_RFaturamentoEntrada& d) {
        // No procedure is configured yet, so the call ends in a message and not in an exception.
        d.ImprimeNota(403);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não foi possível executar a impressão da(s) nota(s)!"));
        // The configured name has a blank on each side and still finds NOTA_GADO, so the blanks
        // are ignored in the lookup.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET IMPRIME_NOTA_ENTRADA_GADO = ' NOTA_GADO '"));
        d.ImprimeNota(403);
        // A fatal check, because the two lines below index into the list. The procedure gets the
        // window first and the invoice number second.
        ASSERT_EQ(recebidos.size(), 2);
        EXPECT_EQ(recebidos[0].value<QObject*>(), &d);
        EXPECT_EQ(recebidos[1].toDouble(), 403);
    });
    RemoveProcedimentoImpressao(QStringLiteral("NOTA_GADO"));
}

TEST_F(DocumentosDoAcerto, MissingIcmsGroupWarnsOnShowAndBlocksPrinting)
{
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.PARAMETROS SET SEQUENCIAL_GRUPO_ICMS = NULL WHERE CODIGO_EMPRESA = 1"));
    // The company code follows the word without a blank, so the expected text reads Empresa1.
    const QString aviso =
        QStringLiteral("Grupo de Icms não configurado nos parâmetros de Compra de Gado (Aba "
                       "Faturamento) para a Empresa1.\r\nPara continuar faça a parametrização "
                       "necessária.");
    Documentos([&](TF_RFaturamentoEntrada& d) {
        EXPECT_EQ(dialogs.LastText(), aviso);
        // The warning from opening the window is cleared first. The single text found after the
        // click is then the one raised by the click itself, and no printer answer is queued
        // because the dialog must not be reached.
        dialogs.Clear();
        EXPECT_THROW(d.B_Imprime->Click(), platform::Abort);
        // The warning again, and no printer dialog.
        EXPECT_EQ(dialogs.Texts(), QStringList{aviso});
    });
}

TEST_F(DocumentosDoAcerto, TransferPurchaseTakesTheTransferNatureOrAsksForIt)
{
    // The order becomes a transfer purchase while no transfer nature is configured: the window
    // still opens, with a warning and an empty nature label.
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET COMPRA_TRANSFERENCIA = 1 WHERE ID_ORDEM_COMPRA_GADO = 403"));
    Documentos([&](TF_RFaturamentoEntrada& d) {
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Atenção! Parametrizar a natureza operação de transferência!"));
        EXPECT_EQ(d.Label3->Caption(), QString());
    });
    // The warning of the first window would otherwise still be listed when the second one is
    // expected to open silently.
    dialogs.Clear();
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.PARAMETROS SET NATUREZA_TRANSF_FORA_UF = 2101 WHERE CODIGO_EMPRESA = 1"));
    Documentos([&](TF_RFaturamentoEntrada& d) {
        EXPECT_TRUE(dialogs.Texts().isEmpty());
        // The nature comes from the parameter just set, and its description is looked up for the
        // label.
        EXPECT_EQ(d.NumEdit3->Value(), 2101);
        EXPECT_EQ(d.Label3->Caption(), QStringLiteral("Compra para industrialização de outro estado"));
    });
}

TEST_F(DocumentosDoAcerto, RuralNoteFirstModelCarriesHeadsGroupAndInvoice)
{
    // The demo's species joined to its group.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ESPECIE_GADO SET ID_GRUPO_ESPECIE = 1"));
    Documentos([&](TF_RFaturamentoEntrada& d) {
        d.RadioButton2->click();
        EXPECT_FALSE(d.NumEdit1->isVisible());
        EXPECT_FALSE(d.cbContrato->isVisible());
        EXPECT_EQ(Visualiza(d, "NotaRuralAcerto.txt").toStdString(),
                  GOLDEN("NotaRuralAcerto.txt").toStdString());
    });
}

TEST_F(DocumentosDoAcerto, RuralNoteSecondModelPrintsTheFirstLineTitleWithTheContractWhenAsked)
{
    // The second model of the rural note is switched on by this parameter. It also makes the
    // contract box available, which stays hidden for the first model.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET MODELO_NPR = '1' WHERE CODIGO_EMPRESA = 1"));
    Documentos([&](TF_RFaturamentoEntrada& d) {
        QStringList impressos;
        // Records the page count and the text of the field Chave1 for each print. That field must
        // exist in the report, because the result of Find is used without a check.
        d.Impressora = [&](print::Report& r, const print::PrintSetup&) {
            impressos << QStringLiteral("%1 page(s), key %2")
                             .arg(r.PageCount())
                             .arg(r.Find(QStringLiteral("Chave1"))->text);
        };
        d.RadioButton2->click();
        // Fatal, since the rest of the test works with this box.
        ASSERT_TRUE(d.cbContrato->isVisible());
        EXPECT_FALSE(d.cbContrato->Checked());
        dialogs.AnswerPrint(true);
        d.B_Imprime->Click();
        // Asking for the contract adds a page to the same print, so the count goes from 1 to 2
        // while the title's key stays the same.
        d.cbContrato->SetChecked(true);
        dialogs.AnswerPrint(true);
        d.B_Imprime->Click();
        // The first line in key order descending: the instalment in 30 days.
        const QString chave =
            db.value(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO "
                                    "WHERE ID_ACERTO_FORMA_PAGAMENTO = 4032"))
                .toString();
        EXPECT_EQ(impressos, (QStringList{QStringLiteral("1 page(s), key ") + chave,
                                          QStringLiteral("2 page(s), key ") + chave}));
    });
}

TEST_F(DocumentosDoAcerto, Country5860PrintsTheHeadCompanyAndSpanishReferences)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 5860"));
    // Makes company 1 a branch of company 2. The receipt must then carry the name of company 2,
    // although the session still works in company 1.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (2, 1)"));
    // The name is read from the demo data, so the check does not repeat it as a literal.
    const QString matriz =
        db.value(QStringLiteral("SELECT RAZAO_SOCIAL FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"))
            .toString();
    Documentos([&](TF_RFaturamentoEntrada& d) {
        d.RadioButton3->click();
        // pdftotext closes up the lead-ins' trailing blanks.
        const QString texto = Visualiza(d, "ReciboAcerto5860.txt").simplified();
        EXPECT_TRUE(texto.contains(matriz)) << matriz.toStdString();
        // The settlement has two payment lines, so neither covers the invoice alone: one receipt
        // speaks of a part and the other of the balance. Both refer to the invoice as a factura.
        EXPECT_TRUE(texto.contains(QStringLiteral("parcial do total líquido de la factura 3 de 15/12/2026")));
        EXPECT_TRUE(texto.contains(QStringLiteral("saldo do total líquido de la factura 3 de 15/12/2026")));
    });
}
