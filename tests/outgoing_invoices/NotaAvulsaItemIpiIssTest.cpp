// IPI, ISS, the IVA layout and the base-release boxes of a manual note's item on the demo's notes:
// the IPI value in the recalculation and its situation check, a service note's ISS, the rubro of
// a company of country 5860, and the boxes of a note past typing.
#include "NotaAvulsaDemo.h"

#include "framework/TF_PesquisaGlobal.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QTabBar>

namespace {

using namespace Qt::StringLiterals;

// Codes 50 and 51 are added here, while 53 has to come with the base fixture's data. 99 must stay
// absent from the catalogue, because the situation test uses it as the unknown code.
class NotaAvulsaItemIpiIss : public NotaAvulsaItemDemo
{
protected:
    // The base SetUp runs first, so both rows land on top of the demo's data and are there before
    // a test opens the item window.
    void SetUp() override
    {
        NotaAvulsaItemDemo::SetUp();
        // Apart from code and description, the two rows differ in TRIBUTADO_ALIQUOTA_ZERO alone: 0
        // for 50, 1 for 51. That flag is what makes 51 lock the IPI fields below. Both carry
        // OPERACAO 'S', which puts them in the search's list.
        db.exec(u"INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, "
                "OPERACAO, TRIBUTADO_ALIQUOTA_ZERO) VALUES ('50', 'Saída tributada', 1, 'S', 0)"_s);
        db.exec(u"INSERT INTO TARVO_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, "
                "OPERACAO, TRIBUTADO_ALIQUOTA_ZERO) VALUES ('51', 'Saída tributável com alíquota zero', 1, 'S', 1)"_s);
    }
};

// Valor_Total builds the IPI base from the net value plus expenses: 10 x 50.00 - 50.00 + 20.00 =
// 470.00, and 10 % of it is 47.00. With a rate of 0 the value column isn't overwritten, so a typed
// 12.34 survives, while the base is still written as 470.00.
TEST_F(NotaAvulsaItemIpiIss, TheRecalculationTakesTheIpiOnTheNetValueWithExpensesOrKeepsTheTypedValue)
{
    // The note's expenses fall on its one item: 500.00 gross, 50.00 off, 20.00 of expenses.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET DESPESAS_ACESSORIAS = 20, TOTAL_PRODUTOS = 500 "
            "WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    const struct
    {
        const char* caso;
        // The first two are written to the item before the recalculation; the last two are what it
        // must leave behind.
        double ipi, digitado, valor, base;
    } casos[] = {
        {"rate 10 %", 10, 0, 47, 470},
        {"no rate: the typed value stays", 0, 12.34, 12.34, 470},
        {"neither", 0, 0, 0, 470},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // Goes with DESCONTO_VALOR below, so that the 50.00 counts as an amount taken off the
            // gross value.
            i.campoDesconto = u"VALOR"_s;
            itemCampo("CODIGO_UNIDADE_MEDIDA")->AsString = u"UN"_s;
            itemCampo("QUANTIDADE")->AsFloat = 10;
            itemCampo("VALOR_UNITARIO")->AsFloat = 50;
            itemCampo("DESCONTO_VALOR")->AsFloat = 50;
            itemCampo("IPI")->AsFloat = c.ipi;
            itemCampo("IPI_VALOR")->AsFloat = c.digitado;
            // Called directly instead of by leaving a field, and last, because it reads the
            // quantity, price, discount and rate written above.
            i.Valor_Total();
            EXPECT_DOUBLE_EQ(numero("DESPESAS_ACESSORIAS"), 20);
            EXPECT_DOUBLE_EQ(numero("IPI_VALOR"), c.valor);
            EXPECT_DOUBLE_EQ(numero("BASE_CALCULO_IPI"), c.base);
        });
    }
}

// Here the total is the input and Valor_Unitario does the work. The total already has its discount
// off, so the IPI goes back to the gross value: 450.00 + 50.00 = 500.00, and 10 % gives 50.00.
TEST_F(NotaAvulsaItemIpiIss, EnteredByTotalTheIpiComesFromTheTotalWithItsDiscountLessTheExpenses)
{
    // Category 701 is the one note 7001 belongs to. The flag is changed before the window opens,
    // so that the item is handled as entered by total from the start.
    db.exec(u"UPDATE TARVO_VEN.CATEGORIA_PEDIDO SET LANCAR_ITEM_VALOR_TOTAL = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 701"_s);
    // With no expenses to subtract, the expected value depends on the total and its discount
    // alone.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET DESPESAS_ACESSORIAS = 0 WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        i.campoDesconto = u"VALOR"_s;
        itemCampo("VALOR_TOTAL")->AsFloat = 450;
        itemCampo("DESCONTO_VALOR")->AsFloat = 50;
        itemCampo("IPI")->AsFloat = 10;
        // A marker: Valor_Unitario computes the IPI value but must leave the base column as it
        // finds it, so the 1 has to be there afterwards.
        itemCampo("BASE_CALCULO_IPI")->AsFloat = 1;
        i.Valor_Unitario();
        EXPECT_DOUBLE_EQ(numero("IPI_VALOR"), 50);
        EXPECT_DOUBLE_EQ(numero("BASE_CALCULO_IPI"), 1);
    });
}

// Leaving the IPI code decides whether rate and value can be typed. A taxed code (50) keeps what
// was there. A zero-rate code (51), an untaxed one (53) and an unknown one (99) lock both edits
// and zero the columns.
TEST_F(NotaAvulsaItemIpiIss, AnIpiCodeWithoutTaxOrAtRateZeroLocksAndZeroesTheIpi)
{
    const struct
    {
        const char* codigo;
        bool aberto;
        const char* descricao;
    } casos[] = {{"50", true, "Saída tributada"},
                 {"51", false, "Saída tributável com alíquota zero"},
                 {"53", false, "Saída não-tributada"},
                 {"99", false, ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // A non-zero start value makes the difference visible between a column that was kept
            // (5) and one that was cleared (0).
            for (const char* col : {"IPI", "IPI_VALOR", "VALOR_IPI_NFE", "ALIQUOTA_IPI_NFE"})
                itemCampo(col)->AsFloat = 5;
            // The exit succeeds even for the unknown 99: that code isn't refused, it just leaves
            // the description empty and the fields locked.
            EXPECT_TRUE(sai(i.edtSituacaoIpi, QString::fromLatin1(c.codigo)));
            EXPECT_EQ(itemCampo("DESCRICAO_SITUACAO_IPI")->AsString(), QString::fromUtf8(c.descricao));
            EXPECT_EQ(i.edtIpi->Enabled(), c.aberto);
            EXPECT_EQ(i.edtValorIpi->Enabled(), c.aberto);
            for (const char* col : {"IPI", "VALOR_IPI_NFE", "ALIQUOTA_IPI_NFE"})
                EXPECT_DOUBLE_EQ(numero(col), c.aberto ? 5 : 0) << col;
        });
    }
    // The search lists the outgoing codes; the chosen one is left as if typed.
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        QStringList codigos;
        // The answer to the search window is registered before the click that opens it. Its ASSERT
        // comes ahead of B_OK, so a missing code 50 ends the handler without choosing another row.
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(p.Query->FieldNames(), (QStringList{u"Situação Tributária"_s, u"Descrição"_s}));
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                codigos << p.Query->Fields(0)->AsString();
            ASSERT_TRUE(p.Query->Locate(u"Situação Tributária"_s, u"50"_s));
            p.B_OK->Click();
        });
        i.SpeedButton4->Click();
        EXPECT_EQ(codigos, (QStringList{u"50"_s, u"51"_s, u"53"_s}));
        // The description and the open rate show that choosing a row ran the same steps as typing
        // 50 and leaving the field.
        EXPECT_EQ(itemCampo("DESCRICAO_SITUACAO_IPI")->AsString(), u"Saída tributada"_s);
        EXPECT_TRUE(i.edtIpi->Enabled());
    });
    // A complement note types the base of any code, and the value only of a taxed one.
    item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // With 53 the base can be typed but the value can't; going on to 50 in the same window
        // must open the value and the rate again, so the lock isn't a one-way step.
        EXPECT_TRUE(sai(i.edtSituacaoIpiComplemento, u"53"_s));
        EXPECT_TRUE(i.edtBaseIpiComplemento->Enabled());
        EXPECT_FALSE(i.edtValorIpiComplemento->Enabled());
        EXPECT_TRUE(sai(i.edtSituacaoIpiComplemento, u"50"_s));
        EXPECT_TRUE(i.edtValorIpiComplemento->Enabled());
        EXPECT_TRUE(i.edtIpiComplemento->Enabled());
        const QDir pasta(QCoreApplication::applicationDirPath());
        // The page's object name goes into the file name, so that the three pictures don't
        // overwrite one another.
        for (ui::TabSheet* t : {i.tsIpiComplemento, i.tsPisComplemento, i.tsDifalComplemento}) {
            i.pcComplemento->SetActivePage(t);
            EXPECT_TRUE(ui::SaveScreenshot(i, pasta.filePath(u"NotaAvulsaItemComplemento_%1.png"_s.arg(t->objectName()))));
        }
    });
}

// Leaving the ISS rate writes both base and value. The base is the item's total whatever the rate:
// 200.00 at 5 % gives 10.00. At a rate of 0 the base is still 200.00 and the value 0.
TEST_F(NotaAvulsaItemIpiIss, AServiceNotesIssFollowsTheItemTotal)
{
    // Note 7001 in the category of the demo's electronic service note.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 703 WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    const struct
    {
        // The negative rate is a case of its own: -1 on 300.00 must give 0, not -3.00.
        double iss, total, base, valor;
    } casos[] = {{5, 200, 200, 10}, {0, 200, 200, 0}, {-1, 300, 300, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.iss);
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            // The service tab shows because of category 703. Without it the rate would be typed on
            // a hidden page, so the case stops here.
            ASSERT_TRUE(i.tsImpostosNfse->TabVisible());
            itemCampo("VALOR_TOTAL")->AsFloat = c.total;
            EXPECT_TRUE(sai(i.edtAliquotaIss, c.iss));
            EXPECT_DOUBLE_EQ(numero("BASE_CALCULO_ISS"), c.base);
            EXPECT_DOUBLE_EQ(numero("VALOR_ISS"), c.valor);
            // The value is computed, so it must not be typable; being disabled or being read-only
            // is enough.
            EXPECT_FALSE(i.edtValorIss->Enabled() && !i.edtValorIss->ReadOnly());
        });
    }
    // An ordinary note computes no ISS.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 701 WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    // The marker 1.00 must survive CalculaValorISS although a rate of 5 is present, which shows
    // that the note's category stops the calculation, not a missing rate.
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        itemCampo("ISS")->AsFloat = 5;
        itemCampo("VALOR_ISS")->AsFloat = 1;
        i.CalculaValorISS();
        EXPECT_DOUBLE_EQ(numero("VALOR_ISS"), 1);
    });
}

// The company's country changes the layout: the normal tax tab goes, and the complement tab is
// shown even for this ordinary note, reduced to its IVA page. There the rubro is checked on
// leaving the field.
TEST_F(NotaAvulsaItemIpiIss, ACompanyOfCountry5860SeesOnlyTheIvaPageAndAKnownRubro)
{
    // Set before the window opens; the second half of the test opens a new window to see the
    // layout of another country.
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 5860"_s);
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_FALSE(i.tsImpostos->TabVisible());
        EXPECT_TRUE(i.tsImpostosComplemento->TabVisible());
        EXPECT_EQ(i.pcComplemento->ActivePage(), i.tsIva);
        // isVisibleTo asks whether the bar would show if the window did. Plain isVisible would
        // also be false when a parent isn't on show and would prove less.
        EXPECT_FALSE(i.pcComplemento->tabBar()->isVisibleTo(&i));
        for (int p = 0; p < i.pcComplemento->PageCount(); ++p)
            EXPECT_EQ(i.pcComplemento->Pages(p)->TabVisible(), i.pcComplemento->Pages(p) == i.tsIva);

        // A refused rubro must also leave the description null, so that no text of an earlier code
        // stands beside the wrong one.
        EXPECT_FALSE(sai(i.edtRubro, u"987"_s));
        EXPECT_EQ(dialogs.Texts().last(), u"Rubro inválido ou não cadastrado!"_s);
        EXPECT_TRUE(itemCampo("DESCRICAO_SITUACAO_TRIBUTARIA")->IsNull());
        EXPECT_TRUE(sai(i.edtRubro, u"000"_s));
        EXPECT_FALSE(itemCampo("DESCRICAO_SITUACAO_TRIBUTARIA")->AsString().isEmpty());
        // The label is compared with the column instead of a fixed text, so the demo's wording for
        // 000 can change without touching this test.
        EXPECT_EQ(i.txtRubro->text(), itemCampo("DESCRICAO_SITUACAO_TRIBUTARIA")->AsString());
        // The earlier refusal is already in the list, so the count is taken first: emptying the
        // rubro is allowed and must add no message.
        const int mensagens = int(dialogs.Texts().size());
        EXPECT_TRUE(sai(i.edtRubro, QString()));
        EXPECT_TRUE(itemCampo("DESCRICAO_SITUACAO_TRIBUTARIA")->IsNull());
        EXPECT_EQ(int(dialogs.Texts().size()), mensagens);
        // Typed again after the field was emptied, so that the picture shows a filled rubro.
        EXPECT_TRUE(sai(i.edtRubro, u"000"_s));
        EXPECT_TRUE(ui::SaveScreenshot(i, QDir(QCoreApplication::applicationDirPath()).filePath(
                                              u"NotaAvulsaItemIva.png"_s)));
    });
    // Any other country: the normal tabs, and the complement tab's page buttons back.
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET CODIGO_PAIS_EMPRESA = 1058"_s);
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_TRUE(i.tsImpostos->TabVisible());
        // isHidden looks at the bar's own state, so the check holds even if the page around it
        // isn't on show for this ordinary note.
        EXPECT_FALSE(i.pcComplemento->tabBar()->isHidden());
    });
}

// A base is locked until its box is ticked. Ticking stores 1 in the matching *_MANUAL column and
// opens that base alone; unticking stores 0 and locks it again. The code of the tax and the state
// of the note can both take the box away.
TEST_F(NotaAvulsaItemIpiIss, TheBaseReleaseBoxesOpenTheirBasesOnlyOnANoteInTyping)
{
    // The last step types another PIS code, which needs METODO_A: the automatic method locks the
    // code field.
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET METODO_PIS_COFINS = 'METODO_A'"_s);
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        for (ui::DBCheckBox* c : {i.chkLiberadaBaseICMS, i.chkLiberadaBasePIS, i.chkLiberadaBaseCofins}) {
            SCOPED_TRACE(c->objectName().toStdString());
            EXPECT_TRUE(c->Enabled());
            EXPECT_EQ(c->Hint(), u"Alterar o valor da base de cálculo"_s);
        }
        EXPECT_FALSE(i.edtBasePis->Enabled());
        i.chkLiberadaBasePIS->click();
        EXPECT_DOUBLE_EQ(numero("BASE_PIS_MANUAL"), 1);
        EXPECT_TRUE(i.edtBasePis->Enabled());
        // Releasing the PIS base must not release the COFINS one, which has its own box.
        EXPECT_FALSE(i.edtBaseCofins->Enabled());
        i.chkLiberadaBaseICMS->click();
        EXPECT_TRUE(i.edtBaseIcms->Enabled());
        // A second click on the same box goes back through the locking path, so the column must
        // end at 0 and not at null or 1.
        i.chkLiberadaBaseICMS->click();
        EXPECT_FALSE(i.edtBaseIcms->Enabled());
        EXPECT_DOUBLE_EQ(numero("BASE_ICMS_MANUAL"), 0);
        // A code without tax releases no PIS base.
        EXPECT_TRUE(sai(i.edtSituacaoPis, u"04"_s));
        EXPECT_FALSE(i.chkLiberadaBasePIS->Enabled());
    });
    // Note 7003 is generated ("G"): nothing is released, whatever its codes allow.
    item(7003, 7004, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // The boxes with suffix 2 are checked as well, so that a generated note can't be opened
        // through the second set.
        for (ui::DBCheckBox* c : {i.chkLiberadaBaseICMS, i.chkLiberadaBaseICMS2, i.chkLiberadaBasePIS,
                                  i.chkLiberadaBaseCofins, i.chkLiberadaBasePIS2, i.chkLiberadaBaseCofins2})
            EXPECT_FALSE(c->Enabled()) << c->objectName().toStdString();
        EXPECT_FALSE(i.edtBaseIcms->Enabled());
    });
}

} // namespace
