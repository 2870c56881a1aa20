// The settlements of one purchase order and their detail, over the demo day: the list, its
// values and taxes, and the payment lines kept through the payment-line dialog.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_Acerto.h"
#include "settlement/TF_AcertoDetalhe.h"
#include "settlement/TF_DetalheAcertoFormaPagamento.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Opens the settlement list of one purchase order on the demo data, drives its detail and
// payment-line dialogs, and compares the screen with the stored rows. Control goes from the list's
// B_Altera to TF_AcertoDetalhe and from there to TF_AcertoDetalheItem. A handler for each dialog
// must be registered with the ModalDriver before the click that opens it, so the inner handlers
// are registered inside the outer one. Tests change the data first and call abre afterwards, then
// read the list through its current row. The saved payment line is followed by its key, which
// PreencheLinha hands back before the line is saved.
class AcertoOrdem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The demo rows come first; the package call then makes company 1 the session's company,
        // which the first test reads back from Q_Parametros.
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the form is freed while its database
        // still exists. A test that stopped before abre may have no form to free.
        if (F_Acerto)
            F_Acerto->Free();
    }

    void abre(double ordem)
    {
        ui::CreateForm(F_Acerto);
        // The order has to be set before Show, because the tests read the list as soon as abre
        // returns.
        F_Acerto->FIdOrdemCompraGado = ordem;
        F_Acerto->resize(900, 300);
        F_Acerto->Show();
    }

    db::Query& lista() const { return *F_Acerto->MainTable; }
    // Reads the row the list's cursor is on, so the result changes as a test moves through the
    // list.
    QVariant coluna(const char* nome) const { return lista().FieldByName(QString::fromUtf8(nome))->Value(); }

    // A line of 10 % in 30 days with its species, as typed in the dialog; its key.
    static double PreencheLinha(TF_AcertoDetalheItem& item)
    {
        db::Query& l = *item.MainTable;
        l.FieldByName(QStringLiteral("CODIGO_FORMA_PAGAMENTO"))->AsInteger = 2;
        // Writing to the field does not move the focus, so the exit handler is called by hand.
        // Term 2 is expected to bring cost head 102 and a due date 30 days ahead.
        item.DBEdit1Exit();
        l.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->AsInteger = 1;
        l.FieldByName(QStringLiteral("PERCENTAGEM"))->AsFloat = 10;
        // The percentage must be in the field before this handler runs, since the line's value is
        // expected to follow from it.
        item.DBEdit3Exit();
        // The key is already there before B_Grava, so the caller can look the line up once it is
        // saved.
        return l.FieldByName(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"))->AsFloat;
    }

    QVariant linhaGravada(const char* coluna, double id) const
    {
        // The column is pasted into the SQL text, which lets a caller pass an expression such as
        // TO_CHAR(DATA, 'DD/MM/YYYY'); only the key is bound. A line that no longer exists gives a
        // null value, and the deletion test relies on that.
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = :ID")
                            .arg(QLatin1String(coluna)),
                        {{QStringLiteral("ID"), id}});
    }

    TestDb db;
    ScriptedDialogs dialogs;
};

TEST_F(AcertoOrdem, ListsTheOrdersSettlementOfTheDemoDay)
{
    abre(404);
    ASSERT_EQ(lista().RecordCount(), 1);
    EXPECT_EQ(lista().FieldByName(QStringLiteral("DATA"))->AsDateTime().date(), QDate::currentDate());
    // Order 404's settlement is closed, and with it the buttons for a new settlement and for
    // deletion must be hidden.
    EXPECT_EQ(coluna("ENCERRADO").toInt(), 1);
    EXPECT_FALSE(F_Acerto->B_Novo->Visible());
    EXPECT_FALSE(F_Acerto->B_Exclui->Visible());
    EXPECT_EQ(F_Acerto->Q_Parametros->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger, 1);
    EXPECT_TRUE(ui::SaveScreenshot(*F_Acerto, QStringLiteral("Acerto.png")));
}

TEST_F(AcertoOrdem, OnlyInvoicedSettlementsOneRowPerProducerInvoiceText)
{
    // A real settlement of the same order, and a second lot whose pen came with invoice 8888.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA, "
                           "ID_PROPRIEDADE_RURAL, SITUACAO_ACERTO) SELECT 9403, 403, 1, DATA, ID_PROPRIEDADE_RURAL, 'R' "
                           "FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403"));
    // The next four inserts form one chain, each row with key 9001: receipt, its item, the lot,
    // and the pen that joins lot and item. The invoice 8888 hangs on the same receipt, so it
    // reaches the list only through this second lot.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO) VALUES (9001, 403)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
                           "ID_ESPECIE_GADO) VALUES (9001, 9001, 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO) VALUES (9001, 403)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
                           "ID_ITEM_RECEBIMENTO_GADO) VALUES (9001, 9001, 9001)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
                           "NUMERO_NOTA_FISCAL_PRODUTOR, ID_RECEBIMENTO_GADO) VALUES (9001, 403, 8888, 9001)"));
    // IRRF withheld on the entry invoice; no CSLL line.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                           "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO) VALUES (9001, 403, 5, 1, 12.34)"));
    // Opened only now, so that the list's query sees the rows inserted above.
    abre(403);
    QStringList textos;
    for (lista().First(); !lista().Eof(); lista().Next()) {
        // Checked on each row: settlement 9403 belongs to the same order but has situation 'R',
        // and must not appear.
        EXPECT_EQ(coluna("ID_ACERTO").toInt(), 403);
        EXPECT_EQ(coluna("VALOR_IRRF").toDouble(), 12.34);
        EXPECT_EQ(coluna("VALOR_CSLL").toDouble(), 0);
        EXPECT_EQ(coluna("DEVOLUCAO").toInt(), 0);
        textos << coluna("NFP").toString();
    }
    // Sorting makes the check independent of the order in which the query returns the rows; the
    // text with 8888 is expected last.
    textos.sort();
    // Must stop the test on any other size, because both positions are indexed below.
    ASSERT_EQ(textos.size(), 2);
    EXPECT_FALSE(textos[0].contains(QStringLiteral("8888")));
    EXPECT_TRUE(textos[1].contains(QStringLiteral("8888")));
    // Money is shown with two decimals, while the rate keeps four.
    EXPECT_EQ(lista().FieldByName(QStringLiteral("VALOR_BRUTO"))->DisplayFormat, QStringLiteral("##,###,##0.00"));
    EXPECT_EQ(lista().FieldByName(QStringLiteral("ALIQUOTA_FUNRURAL"))->DisplayFormat, QStringLiteral("##,###,##0.0000"));
}

TEST_F(AcertoOrdem, DetailAddsAltersAndDeletesTheSettlementsPaymentLines)
{
    abre(403);
    const double liquido = coluna("VALOR_LIQUIDO").toDouble();
    ModalDriver modal;
    double nova = 0;
    modal.On<TF_AcertoDetalhe>([&](TF_AcertoDetalhe& d) {
        // The demo settlement starts with two payment lines; the counts below go to 3 after the
        // insertion and back to 2 after the deletion.
        EXPECT_EQ(d.Q_FormaPagamento->RecordCount(), 2);
        // The rate of the settlement, where a fixed "2.3" would be wrong for this producer.
        EXPECT_EQ(d.DBEditAliquotaFunrural->text(), QStringLiteral("1,5000"));
        EXPECT_TRUE(d.DBEditNomePecuarista->ReadOnly());
        EXPECT_TRUE(ui::SaveScreenshot(d, QStringLiteral("AcertoDetalhe.png")));

        modal.On<TF_AcertoDetalheItem>([&](TF_AcertoDetalheItem& item) {
            // Kept outside both handlers, because the later steps and the checks after the dialogs
            // close need the same key.
            nova = PreencheLinha(item);
            EXPECT_TRUE(ui::SaveScreenshot(item, QStringLiteral("AcertoDetalheItem.png")));
            item.B_Grava->Click();
        });
        d.B_IncluiFormaPagamento->Click();
        EXPECT_EQ(d.Q_FormaPagamento->RecordCount(), 3);

        // Alter and delete work on the grid's current row, so the new line is located first. A
        // failed ASSERT here leaves only this handler, not the whole test.
        ASSERT_TRUE(d.Q_FormaPagamento->Locate(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"), nova));
        modal.On<TF_AcertoDetalheItem>([&](TF_AcertoDetalheItem& item) {
            // A line of a computed due date keeps it locked when altered.
            EXPECT_FALSE(item.DezoveDBDateTimeEdit1->Enabled());
            item.MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat = 123.45;
            item.B_Grava->Click();
        });
        d.B_AlteraFormaPagamento->Click();
        EXPECT_EQ(linhaGravada("VALOR", nova).toDouble(), 123.45);
        // Altering the line must carry the new value to its payable title too, or the two would
        // disagree on what is owed.
        EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                           {{QStringLiteral("T"), linhaGravada("SEQUENCIAL_TITULO_PAGAR", nova)}})
                      .toDouble(),
                  123.45);

        ASSERT_TRUE(d.Q_FormaPagamento->Locate(QStringLiteral("ID_ACERTO_FORMA_PAGAMENTO"), nova));
        // The answer is queued before the click, since the question is asked while the click is
        // still running.
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        d.B_ExcluiFormaPagamento->Click();
        EXPECT_EQ(d.Q_FormaPagamento->RecordCount(), 2);
        d.B_Sair->Click();
    });
    F_Acerto->B_Altera->Click();
    // Zero pending handlers proves that each expected dialog did open; otherwise the checks inside
    // them would be skipped unnoticed.
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_TRUE(linhaGravada("ID_ACERTO_FORMA_PAGAMENTO", nova).isNull());
    // Keeps the null check above meaningful: had the key stayed 0, no line would be found either.
    EXPECT_GT(nova, 0);
    EXPECT_GT(liquido, 0);
}

TEST_F(AcertoOrdem, NewLineIsStoredWithItsValueTitleAndInvoice)
{
    abre(403);
    const double liquido = coluna("VALOR_LIQUIDO").toDouble();
    ModalDriver modal;
    double nova = 0;
    modal.On<TF_AcertoDetalhe>([&](TF_AcertoDetalhe& d) {
        modal.On<TF_AcertoDetalheItem>([&](TF_AcertoDetalheItem& item) {
            nova = PreencheLinha(item);
            item.B_Grava->Click();
        });
        d.B_IncluiFormaPagamento->Click();
        d.B_Sair->Click();
    });
    F_Acerto->B_Altera->Click();
    // Ten percent of the net value, rounded to cents: 1234.56 * 10 = 12345.6, rounded to 12346,
    // divided by 100 gives 123.46.
    EXPECT_EQ(linhaGravada("VALOR", nova).toDouble(), std::round(liquido * 10) / 100);
    // PreencheLinha never types the cost head; it comes from the payment term.
    EXPECT_EQ(linhaGravada("CODIGO_EMPENHO", nova).toInt(), 102);
    EXPECT_EQ(linhaGravada("SITUACAO_PAGAMENTO", nova).toString(), QStringLiteral("C"));
    // The line takes over the settlement's entry invoice, 403.
    EXPECT_EQ(linhaGravada("SEQUENCIAL_NOTA_ENTRADA", nova).toInt(), 403);
    // Compared as text without the time of day: term 2 falls due 30 days from today.
    EXPECT_EQ(linhaGravada("TO_CHAR(DATA, 'DD/MM/YYYY')", nova).toString(),
              QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
    // Saving the line also creates its payable title and stores the title's key here.
    EXPECT_FALSE(linhaGravada("SEQUENCIAL_TITULO_PAGAR", nova).isNull());
}

TEST_F(AcertoOrdem, UnifiedChartRefusesAnAccountOfAnotherCompany)
{
    // Set before the form opens, together with the two accounts: 101 belongs to company 1, the
    // session's own, and 102 to company 7.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET PLANO_CONTAS_UNIFICADO = 1"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (1, 1, 101)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (2, 7, 102)"));
    abre(403);
    ModalDriver modal;
    modal.On<TF_AcertoDetalhe>([&](TF_AcertoDetalhe& d) {
        modal.On<TF_AcertoDetalheItem>([&](TF_AcertoDetalheItem& item) {
            PreencheLinha(item); // term: cost head 102
            db::Query& l = *item.MainTable;
            // The refusal shows its message and then aborts the click. The dialog stays open with
            // the line unsaved, so the same item can be corrected and saved below.
            EXPECT_THROW(item.B_Grava->Click(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(),
                      QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                     "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
            // Company 1's own account passes.
            l.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->AsInteger = 101;
            item.B_Grava->Click();
        });
        d.B_IncluiFormaPagamento->Click();
        EXPECT_EQ(d.Q_FormaPagamento->RecordCount(), 3);
        d.B_Sair->Click();
    });
    F_Acerto->B_Altera->Click();
    // One of the two is the line just saved; the other is a line the demo settlement already had
    // with cost head 101.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403 "
                                      "AND CODIGO_EMPENHO = 101")).toInt(),
              2);
}

} // namespace
