// The promissory notes of an entry invoice's maturity read back from the preview's PDF, whole,
// against golden texts: the rural note with the head count and the referenced purchase, the service
// note with the issuer chosen among the staff; and the referenced-purchase dialog's proposals.
#include "NotaEntradaFixture.h"

#include "ModalDriver.h"
#include "support/Golden.h"
#include "support/TextoImpresso.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/TF_NotaEntradaAcerto.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "entry_invoices/TF_NotaEntradaDetalheCompraReferente.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TF_Preview.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

namespace {

// Prints the promissory notes from an invoice's detail window and checks the text of the preview.
// SetUp completes the party data, gives two invoices one maturity each and opens the list. Imprime
// then opens an invoice under a filter, clicks a print button and hands back the previewed text.
// The windows that come in between, the referenced-purchase dialog or the issuer search, are
// answered by handlers that a test registers on the shared modal driver beforehand. The demo case
// works without this class: it links a settlement first and then prints both notes in one visit to
// the detail window.
class NotaEntradaPromissoria : public NotaEntradaFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, because the updates below change rows that it has stored; an
        // UPDATE without a matching row would pass silently and leave the notes without their
        // data.
        NotaEntradaFixture::SetUp();
        // The order matters where rows refer to each other: the staff type and the person are
        // stored before the row that links them.
        const char* const linhas[] = {
            "UPDATE TARVO_FIS.EMPRESA SET ENDERECO = 'Rodovia BR-163, km 12', NUMERO = '500', CIDADE = 'Campo "
            "Grande', UF = 'MS', CEP = '79000-000', FONE = '(67) 3333-0000', INSCRICAO_ESTADUAL = "
            "'283456789' WHERE CODIGO_EMPRESA = 1",
            "UPDATE TARVO_MAT.FORNECEDOR SET CGC = '12345678909' WHERE CODIGO_FORNECEDOR = 1001",
            // Beside the 10 head of the fixture, 8 head sold by weight: 18 head, not 2,242.71.
            "INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, ID_ESPECIE_GADO, "
            "QUANTIDADE, QUANTIDADE_CABECAS, CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO, VALOR_TOTAL) VALUES (2, 20, 1, "
            "2232.71, 8, 'KG', 1, 2232.71)",
            // One maturity of each invoice, due on the 21st.
            "INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
            "CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM, VALOR, DATA_EMISSAO, DATA_VENCIMENTO, "
            "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE) VALUES (7001, 1, 1, 1001, '5/1', "
            "'NE', 1234.56, DATE '2026-12-15', DATE '2027-01-21', 20, 1, 1)",
            "INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
            "CODIGO_FORNECEDOR, NUMERO_TITULO, ORIGEM, VALOR, DATA_EMISSAO, DATA_VENCIMENTO, "
            "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE) VALUES (7002, 1, 1, 1001, '101/1', "
            "'NE', 350, DATE '2026-12-15', DATE '2027-01-21', 10, 1, 1)",
            "INSERT INTO TARVO_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE, DESCRICAO) VALUES (70, 7, "
            "'Funcionário')",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ENDERECO, NUMERO, ATIVA) "
            "VALUES (3001, 3001, 'Ana Paula Rodrigues', '741.852.963-55', 'Rua Treze de Maio', '1450', 1)",
            "INSERT INTO TARVO_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (3001, 70)",
            // A party of another type is not offered as the issuer.
            "INSERT INTO TARVO_VEN.RELACIONAMENTO_ENTIDADE (ID_ENTIDADE, ID_TIPO_ENTIDADE) VALUES (1001, 5)",
        };
        // The literals hold accented letters, so they are decoded as UTF-8 before they reach the
        // database.
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
        // The list opens last, when all the rows above are in place.
        Lista();
    }

    // Opens the invoice under the filter, runs the maturity's print button and returns the previewed
    // text (empty when no preview was shown).
    QString Imprime(BotaoRadio* TCF_NotaEntrada::*filtro, int nota, ui::SpeedButton* TF_NotaEntradaDetalhe::*botao,
                    const QString& golden)
    {
        // Stays empty if the preview never opens, so a missing print shows up as a text mismatch
        // in the caller.
        QString texto;
        modal.On<TF_Preview>([&](TF_Preview& p) {
            // Read while the preview is still open, before B_Sair closes it.
            texto = TextoImpresso(*p.ppViewer1->Report(), golden);
            p.B_Sair->Click();
        });
        AbreDetalhe(
            filtro, nota,
            [&](TF_NotaEntradaDetalhe& d) {
                // Being a member pointer, botao lets one helper serve both print buttons. A failed
                // assertion leaves only this lambda: nothing is clicked, and Imprime still returns
                // its empty text.
                ASSERT_TRUE((d.*botao)->Enabled());
                (d.*botao)->Click();
            },
            modal);
        return texto;
    }

    // Shared by Imprime and the tests, so its record of shown windows covers everything opened
    // during one test.
    ModalDriver modal;
};

} // namespace

// The first flag proposes firewood, the second cattle for slaughter, and with neither set the
// proposal is empty. The print tests below see the same texts under RadioButton1 and RadioButton2.
TEST(CompraReferentePadrao, FollowsTheListFilter)
{
    EXPECT_EQ(CompraReferentePadrao(true, false), QStringLiteral("Lenha"));
    EXPECT_EQ(CompraReferentePadrao(false, true), QStringLiteral("Bovinos para Abate"));
    EXPECT_EQ(CompraReferentePadrao(false, false), QString());
}

TEST_F(NotaEntradaPromissoria, RuralNoteOfASettlementInvoiceMatchesItsGoldenText)
{
    QString proposto;
    modal.On<TF_NotaEntradaDetalheCompraReferente>([&](TF_NotaEntradaDetalheCompraReferente& c) {
        // Kept before the text is replaced, and compared once the windows have closed.
        proposto = c.Edit1->Text();
        // With this limit the text set below loses its last letter and becomes Bovinos Nelore p/
        // Abat.
        EXPECT_EQ(c.Edit1->maxLength(), 22);
        EXPECT_TRUE(ui::SaveScreenshot(c, QStringLiteral("NotaEntradaCompraReferente.png")));
        // 23 characters: the note takes the first 22.
        c.Edit1->SetText(QStringLiteral("Bovinos Nelore p/ Abate"));
        c.Ok1->Click();
    });
    const QString texto = Imprime(&TCF_NotaEntrada::RadioButton2, 20, &TF_NotaEntradaDetalhe::SpeedButton25,
                                  QStringLiteral("NotaPromissoriaRural.txt"));
    EXPECT_EQ(proposto, QStringLiteral("Bovinos para Abate"));
    // The whole text is compared, so a change of wording, amount or order in the note needs a new
    // golden text.
    EXPECT_EQ(texto.toStdString(), GOLDEN("NotaPromissoriaRural.txt").toStdString());
}

TEST_F(NotaEntradaPromissoria, RuralNoteOfAServiceInvoiceTakesItsItemsQuantityAndProposesFirewood)
{
    // The note prints the unit's description and not its code, so M3 needs a row here to come out
    // as Metro Cúbico.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES "
                           "('M3', 'Metro Cúbico')"));
    // Two items in the same unit, to show that the note adds them up: 10.5 and 2.0 print as 12,5.
    for (const auto& [id, quantidade] : {std::pair{1, 10.5}, std::pair{2, 2.0}})
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, "
                               "SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE) VALUES "
                               "(:I, 10, 'Lenha de eucalipto', 'M3', :Q)"),
                {{QStringLiteral("I"), id}, {QStringLiteral("Q"), quantidade}});
    modal.On<TF_NotaEntradaDetalheCompraReferente>([](TF_NotaEntradaDetalheCompraReferente& c) {
        EXPECT_EQ(c.Edit1->Text(), QStringLiteral("Lenha"));
        // Goes on with the proposed text untouched, which is why the note below must speak of
        // Lenha.
        c.SpeedButton2->Click();
    });
    const QString texto = Imprime(&TCF_NotaEntrada::RadioButton1, 10, &TF_NotaEntradaDetalhe::SpeedButton25,
                                  QStringLiteral("NotaPromissoriaRuralServico.txt"));
    // Two occurrences are required, so a quantity printed in only one of the two places fails.
    EXPECT_EQ(texto.count(QStringLiteral("12,5 Metro Cúbico")), 2) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("de Lenha conforme Nota(s) Fiscal(is)")), 2);
    // The head count belongs to cattle items; a service invoice must print its own unit instead.
    EXPECT_FALSE(texto.contains(QStringLiteral("Cabeça(s)")));
}

TEST_F(NotaEntradaPromissoria, CancellingTheReferencedPurchasePrintsNothing)
{
    modal.On<TF_NotaEntradaDetalheCompraReferente>(
        [](TF_NotaEntradaDetalheCompraReferente& c) { c.SpeedButton1->Click(); });
    // Opens the detail directly instead of through Imprime, which would register a preview handler
    // that this test expects never to be used.
    AbreDetalhe(
        &TCF_NotaEntrada::RadioButton2, 20, [](TF_NotaEntradaDetalhe& d) { d.SpeedButton25->Click(); }, modal);
    // The exact list in order of opening proves that no preview followed the cancelled dialog.
    EXPECT_EQ(modal.Shown(), (QStringList{QStringLiteral("TF_NotaEntradaDetalhe"),
                                          QStringLiteral("TF_NotaEntradaDetalheCompraReferente")}));
}

TEST_F(NotaEntradaPromissoria, ServiceNoteIsIssuedByAChosenStaffMemberAndACancelledSearchPrintsNothing)
{
    // The one record is party 3001, linked to the staff type 70; supplier 1001 is linked to type 5
    // and has to be left out.
    modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
        // Only the staff are offered.
        EXPECT_EQ(p.Query->RecordCount(), 1);
        p.B_Cancela->Click();
    });
    AbreDetalhe(
        &TCF_NotaEntrada::RadioButton1, 10, [](TF_NotaEntradaDetalhe& d) { d.SpeedButton24->Click(); }, modal);
    // Checked before the second half, because the driver's record also takes in the preview that
    // the next print opens.
    EXPECT_FALSE(modal.Shown().contains(QStringLiteral("TF_Preview")));

    modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
        // If the person is not found, the assertion leaves the handler before B_OK, so the note is
        // not printed for whoever happens to be current.
        ASSERT_TRUE(p.Query->Locate(QStringLiteral("Entidade"), 3001));
        p.B_OK->Click();
    });
    const QString texto = Imprime(&TCF_NotaEntrada::RadioButton1, 10, &TF_NotaEntradaDetalhe::SpeedButton24,
                                  QStringLiteral("NotaPromissoriaServico.txt"));
    EXPECT_EQ(texto.toStdString(), GOLDEN("NotaPromissoriaServico.txt").toStdString());
}

TEST(NotaEntradaPromissoriaDemo, ASettlementLinkedByHandRecordsItsDeductionsAndBothNotesPrint)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_NotaEntrada& w = ListaDemo(db);
    // The list has to be on this filter before the invoice is located, since only the rows it
    // lists can be found.
    w.RadioButton2->click();
    // The invoice of the demo's open settlement of order 403 (two species, producer invoice 7403).
    ASSERT_TRUE(w.MainTable->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 403));
    QString rural, servico;
    modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
        d.PageControl1->SetActivePage(d.TabSheet6);
        // The page is set from code, so the test calls the change handler itself instead of
        // relying on the switch to trigger it.
        d.PageControl1Change();
        // Registered from inside the detail window's handler, just ahead of the click that needs
        // it; the later windows are prepared in the same way, one step at a time.
        modal.On<TF_NotaEntradaAcerto>([](TF_NotaEntradaAcerto& a) {
            db::Query& q = *a.MainTable;
            q.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = 403;
            // The amounts have to agree: the gross 54,600 is 33,600 plus 21,000 for the two
            // species, and less the advance of 5,000 and the Funrural of 1,200 it leaves the net
            // 48,400.
            q.FieldByName(QStringLiteral("VALOR_BRUTO"))->Value = 54600;
            q.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"))->Value = 5000;
            q.FieldByName(QStringLiteral("VALOR_FUNRURAL"))->Value = 1200;
            q.FieldByName(QStringLiteral("VALOR_LIQUIDO"))->Value = 48400;
            q.FieldByName(QStringLiteral("NOTA_FISCAL_PRODUTOR"))->Value = QStringLiteral("7403");
            a.B_Grava->Click();
        });
        d.SpeedButton31->Click();

        d.PageControl1->SetActivePage(d.TabSheet1);
        // Places the query on the maturity to be printed; both print buttons below are clicked
        // with it current.
        ASSERT_TRUE(d.Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 1004));
        modal.On<TF_NotaEntradaDetalheCompraReferente>([](TF_NotaEntradaDetalheCompraReferente& c) {
            EXPECT_TRUE(ui::SaveScreenshot(c, QStringLiteral("NotaEntradaCompraReferenteDemo.png")));
            c.SpeedButton2->Click();
        });
        modal.On<TF_Preview>([&](TF_Preview& p) {
            rural = TextoImpresso(*p.ppViewer1->Report(), QStringLiteral("NotaPromissoriaRuralDemo.txt"));
            EXPECT_TRUE(ui::SaveScreenshot(p, QStringLiteral("NotaPromissoriaRuralDemo.png")));
            p.B_Sair->Click();
        });
        d.SpeedButton25->Click();
        modal.On<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& p) {
            ASSERT_TRUE(p.Query->Locate(QStringLiteral("Entidade"), 1040));
            p.B_OK->Click();
        });
        // A second preview handler, registered after the first print has finished, so that this
        // text goes to servico and does not overwrite rural.
        modal.On<TF_Preview>([&](TF_Preview& p) {
            servico = TextoImpresso(*p.ppViewer1->Report(), QStringLiteral("NotaPromissoriaServicoDemo.txt"));
            EXPECT_TRUE(ui::SaveScreenshot(p, QStringLiteral("NotaPromissoriaServicoDemo.png")));
            p.B_Sair->Click();
        });
        d.SpeedButton24->Click();
        d.B_Sair->Click();
    });
    // Everything prepared above runs within this click, which returns after the detail window has
    // closed; only then are rural and servico filled.
    w.B_Altera->Click();
    EXPECT_EQ(modal.Pending(), 0);
    w.Free();

    // The new settlement's advance (the company's default cost head) and Funrural rows, and the ICMS
    // of origin of producer invoice 7403: 12 % of 33,600.00 and of 21,000.00.
    const db::Result r = db.exec(QStringLiteral(
        "SELECT N.CODIGO_EMPENHO, N.VALOR FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N JOIN TARVO_PEC.ACERTO A "
        "ON A.ID_ACERTO = N.ID_ACERTO WHERE N.SEQUENCIAL_NOTA_ENTRADA = 403 AND A.ID_ORDEM_COMPRA_GADO = 403 "
        "AND A.ID_ACERTO <> 403 ORDER BY N.ID_ADIANTAMENTO_NOTA_ENTRADA"));
    // The query leaves out settlement 403, which the demo already had, so these are the rows of
    // the one just linked. Exactly two are expected, in order of their keys: the advance first,
    // then the Funrural.
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.at(0, 0).toInt(), 115);
    EXPECT_DOUBLE_EQ(r.at(0, 1).toDouble(), 5000);
    EXPECT_EQ(r.at(1, 0).toInt(), 103);
    EXPECT_DOUBLE_EQ(r.at(1, 1).toDouble(), 1200);
    // Twelve per cent is 4,032 on the first species and 2,520 on the second, together 6,552.
    EXPECT_DOUBLE_EQ(
        db.value(QStringLiteral("SELECT ICMS_REC_ORIGEM FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403"))
            .toDouble(),
        6552);
    EXPECT_TRUE(rural.contains(QStringLiteral("14 Cabeça(s)"))) << rural.toStdString();
    EXPECT_TRUE(rural.contains(QStringLiteral("de Bovinos para Abate conforme Nota(s) Fiscal(is)")));
    EXPECT_EQ(rural.count(QStringLiteral("Maria Aparecida Lopes")), 2);
    EXPECT_TRUE(servico.contains(QStringLiteral("Ana Paula Ribeiro"))) << servico.toStdString();
    // Looks for the mark of the second copy, so a print that stops after the first one fails.
    EXPECT_TRUE(servico.contains(QStringLiteral("2º Via")));
}
