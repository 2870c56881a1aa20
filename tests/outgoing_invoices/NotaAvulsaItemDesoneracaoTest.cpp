// The ICMS relief of a manual note's item on the demo's note 7001, sold to the Manaus customer
// 7006 (SUFRAMA, region SU, whose group item carries the "ID" benefit of 12 % and code AM000001):
// the simple relief of a qualified customer and the relief under the benefit.
#include "NotaAvulsaDemo.h"

#include "outgoing_invoices/items/DesoneracaoMonofasico.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using namespace Qt::StringLiterals;

// Each row feeds one customer to QualificaDesoneracaoSimples directly, without a form or the
// demo's data. The rows fix the limits of the rule: validity ending on the exit date itself still
// counts, a missing date does not, and operation "B" disqualifies a valid SUFRAMA registration.
// The public body row has neither registration nor date and uses operation "B", yet qualifies, so
// that standing alone is enough.
TEST(Desoneracao, ASufframaCustomerQualifiesThroughItsValidityUnlessTheOperationIsB)
{
    const QDate saida(2026, 12, 18);
    const struct
    {
        const char* caso;
        // A QVariant because the public body row passes a null registration, which is a different
        // input from the 0 of "no registration".
        QVariant suframa;
        QDate validade;
        const char* operacao;
        int orgao;
        bool qualifica;
    } casos[] = {
        {"valid on the exit date", 1, saida, "V", 0, true},
        {"one day past", 1, saida.addDays(-1), "V", 0, false},
        {"operation B", 1, saida, "B", 0, false},
        {"no registration (0)", 0, saida, "V", 0, false},
        {"registration, no validity", 1, QDate(), "V", 0, false},
        {"public body", QVariant(), QDate(), "B", 1, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(desoneracao::QualificaDesoneracaoSimples(c.suframa, c.validade, saida,
                                                           QString::fromLatin1(c.operacao), c.orgao),
                  c.qualifica);
    }
}

// The fixture puts the demo's item in the state where both kinds of relief can occur; each test
// then moves one condition away from it. Tests fill fields through itemCampo, trigger the
// calculation by leaving a control with sai or by calling it, and compare value, reason and code
// together.
class NotaAvulsaItemDesoneracao : public NotaAvulsaItemDemo
{
protected:
    void SetUp() override
    {
        NotaAvulsaItemDemo::SetUp();
        // The relief controls depend on this flag: the last test sets it back to NULL, and both
        // the controls and the simple relief disappear.
        db.exec(u"UPDATE TARVO_FIS.EMPRESA SET EXIGE_BENEFICIO_FISCAL_ICMS = 1 WHERE CODIGO_EMPRESA = 2"_s);
        // There is no WHERE, so each benefit row of the table is marked. The form's
        // V_PossuiResolucaoSefaz_33 is expected to be 1 afterwards, and the benefit relief leaves
        // the item untouched when it is not 1.
        db.exec(u"UPDATE TARVO_VEN.GRUPO_ICMS_BENEFICIO_FISCAL SET POSSUI_RESOLUCAO_SEFAZ_33 = 1"_s);
        db.exec(u"UPDATE TARVO_MAT.ITEM_NOTA_SERVICO SET POSSUI_RESOLUCAO_ICMS_SEFAZ = 1 "
                "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = 7001"_s);
        cliente(7001, 7006);
    }
    // The customer's SUFRAMA valid for that many days after the note's exit date (negative: before).
    void validade(int dias, int orgaoPublico = 0)
    {
        // The date is computed in SQL from the note's own exit date, so the tests hold whatever
        // date the demo gives the note: -1 is one day expired, 0 the last valid day. Both columns
        // are written on each call, so a public body set by an earlier case does not linger.
        db.exec(u"UPDATE TARVO_FIN.CLIENTE SET ORGAO_PUBLICO = %1, DATA_VALIDADE_SUFRAMA = (SELECT N.DATA_SAIDA + %2 "
                "FROM TARVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = 7001) WHERE CODIGO_CLIENTE = 7006"_s
                    .arg(orgaoPublico)
                    .arg(dias));
    }
    // The relief as it stands: value, reason, adjustment code.
    void relief(double valor, const QVariant& motivo, const QVariant& codigo)
    {
        itemCampo("VALOR_DESONERACAO")->AsFloat = valor;
        itemCampo("MOTIVO_DESONERACAO_ICMS")->Value = motivo;
        itemCampo("COD_AJUSTE_ICMS_DESONERADO")->Value = codigo;
    }
    // Checks the three fields as one result. A null QVariant and an empty string both give ""
    // through toString(), so IsNull is compared as well to tell a cleared field from an empty one.
    // The default tolerance of 0 demands the exact value.
    void esperaRelief(double valor, const QVariant& motivo, const QVariant& codigo, double tolerancia = 0)
    {
        EXPECT_NEAR(numero("VALOR_DESONERACAO"), valor, tolerancia);
        EXPECT_EQ(itemCampo("MOTIVO_DESONERACAO_ICMS")->Value().toString(), motivo.toString());
        EXPECT_EQ(itemCampo("MOTIVO_DESONERACAO_ICMS")->IsNull(), motivo.isNull());
        EXPECT_EQ(itemCampo("COD_AJUSTE_ICMS_DESONERADO")->Value().toString(), codigo.toString());
        EXPECT_EQ(itemCampo("COD_AJUSTE_ICMS_DESONERADO")->IsNull(), codigo.isNull());
    }
};

// Leaving the rate field chooses between two formulas. A qualified customer gets the rate on the
// total, 1,000.00 × 7 % = 70.00, and keeps reason and code as they were. Any other gets the
// benefit relief on B grossed up, 880.00 / 0.88 × 12 % = 120.00, with reason "9" and the benefit's
// code. Since 12 % of the 1,000.00 total is also 120.00, it is the reason and code that prove
// which formula ran.
TEST_F(NotaAvulsaItemDesoneracao, AQualifiedCustomerGetsTheRateOnTheTotalAndAnyOtherTheBenefitRelief)
{
    const struct
    {
        const char* caso;
        int dias, orgao;
        const char* operacao;
        double aliquota, valor;
        QVariant motivo, codigo;
    } casos[] = {
        // The beef item at 8.80 × 100 kg (B = 880.00), its total typed as 1,000.00, on the exempt CST.
        {"SUFRAMA valid on the exit date", 0, 0, "V", 7, 70, u"1"_s, u"X1"_s},
        {"one day past: the benefit relief", -1, 0, "V", 12, 120, u"9"_s, u"AM000001"_s},
        {"valid but operation B: the benefit relief", 0, 0, "B", 12, 120, u"9"_s, u"AM000001"_s},
        {"a public body past the validity", -1, 1, "V", 7, 70, u"1"_s, u"X1"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        validade(c.dias, c.orgao);
        item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
            EXPECT_EQ(i.V_CodigoAjusteIcmsDesonerado, u"AM000001"_s);
            EXPECT_EQ(i.V_PossuiResolucaoSefaz_33, 1);
            // Operation, CST and taxation type are set on the open form, over what it loaded from
            // the note, so the cases need no further changes to the database.
            i.v_operacao = QString::fromLatin1(c.operacao);
            i.V_CodigoSituacaoTributaria = u"040"_s;
            i.V_CodigoTipoTributacao = 2;
            itemCampo("VALOR_UNITARIO")->AsFloat = 8.8;
            itemCampo("VALOR_TOTAL")->AsFloat = 1000;
            // Reason "1" and code "X1" are markers: the simple relief must leave them standing,
            // the benefit relief must replace them.
            relief(0, u"1"_s, u"X1"_s);
            // A failed ASSERT returns from the lambda only, so the loop still goes on to the next
            // case.
            ASSERT_TRUE(sai(i.edtAliquotaDesoneracao, c.aliquota));
            esperaRelief(c.valor, c.motivo, c.codigo, 1e-9);
        });
    }
}

// Calls the benefit relief directly and tells its three outcomes apart: computed, cleared to 0
// with null reason and code, or left at the 50.00 set beforehand. Only a resolution other than 1
// and a total of 0 leave it as it was; the other cases without relief clear it. The total is not
// the base: type 2 gives 880.00 / 0.88 × 0.12 = 120.00 from the unit price, beside a total of
// 1,000.00.
TEST_F(NotaAvulsaItemDesoneracao, TheBenefitReliefFollowsTheTaxationTypeDeferralAndReduction)
{
    const QVariant nulo;
    const struct
    {
        const char* caso;
        const char* cst;
        int tipo, diferimento, tipoReducao, resolucao;
        double aliquota, reducao, unitario, total;
        double valor;
        QVariant motivo, codigo;
    } casos[] = {
        // Before each case the relief stands at 50.00, reason "1", code "X1"; B = unit price × 100 kg.
        {"type 2", "040", 2, 0, 0, 1, 12, 0, 8.8, 1000, 120, u"9"_s, u"AM000001"_s},
        {"type 1 with a reduced base", "040", 1, 0, 1, 1, 12, 33.33, 10, 1000, 45.45, u"9"_s, u"AM000001"_s},
        {"type 1 with deferral", "040", 1, 1, 0, 1, 12, 0, 8.8, 1000, 120, u"9"_s, u"AM000001"_s},
        {"type 1 with a reduction type but none set", "040", 1, 0, 1, 1, 12, 0, 10, 1000, 0, nulo, nulo},
        {"type 1 without deferral or reduction", "040", 1, 0, 0, 1, 12, 0, 10, 1000, 0, nulo, nulo},
        {"the company holds no benefit for the CST", "000", 2, 0, 0, 1, 12, 0, 8.8, 1000, 0, nulo, nulo},
        {"no relief rate", "040", 2, 0, 0, 1, 0, 0, 8.8, 1000, 0, nulo, nulo},
        {"resolution not 1: unchanged", "040", 2, 0, 0, 0, 12, 0, 8.8, 1000, 50, u"1"_s, u"X1"_s},
        {"total 0: unchanged", "040", 2, 0, 0, 1, 12, 0, 8.8, 0, 50, u"1"_s, u"X1"_s},
        {"a rate of 100 % divides by nothing: cleared", "040", 2, 0, 0, 1, 100, 0, 8.8, 1000, 0, nulo, nulo},
    };
    // One form serves all the cases, so each pass must write each input and put the relief back to
    // 50.00; otherwise a case would start from the result of the one before.
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.caso);
            i.V_CodigoSituacaoTributaria = QString::fromLatin1(c.cst);
            i.V_CodigoTipoTributacao = c.tipo;
            i.V_Diferimento = c.diferimento;
            i.V_CodigoTipoReducao = c.tipoReducao;
            i.V_PossuiResolucaoSefaz_33 = c.resolucao;
            itemCampo("ALIQUOTA_DESONERACAO")->AsFloat = c.aliquota;
            itemCampo("REDUCAO_BASE_ICMS")->AsFloat = c.reducao;
            itemCampo("VALOR_UNITARIO")->AsFloat = c.unitario;
            itemCampo("VALOR_TOTAL")->AsFloat = c.total;
            relief(50, u"1"_s, u"X1"_s);
            i.CalculaDesoneracaoBeneficio();
            // The value is kept unrounded.
            esperaRelief(c.valor, c.motivo, c.codigo, 1e-9);
        }
    });
}

TEST_F(NotaAvulsaItemDesoneracao, ANewCstOrAChangedReductionRunsTheBenefitReliefButTheSameReductionDoesNot)
{
    // The company must hold a benefit for '020' too. Without this row the relief would be cleared
    // for that reason, as for "000" in the table above, and the typed reduction could not bring it
    // back.
    db.exec(u"INSERT INTO TARVO_FIS.EMPRESA_BENEFICIO_ICMS (CODIGO_EMPRESA, CODIGO_SITUACAO_TRIBUTARIA) VALUES (2, '020')"_s);
    // One day past the validity, so the customer does not qualify for the simple relief and the
    // benefit relief applies.
    validade(-1);
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // Written straight to the field rather than through its control, so that the relief
        // checked next comes from leaving the CST.
        itemCampo("ALIQUOTA_DESONERACAO")->AsFloat = 12;
        // The exempt CST: 2,460.00 grossed up by 12 %.
        ASSERT_TRUE(sai(i.edtCst, u"040"_s));
        esperaRelief(2460 / 0.88 * 0.12, u"9"_s, u"AM000001"_s, 1e-9);
        // A reduced CST without a reduction set clears it; the reduction typed brings it back.
        ASSERT_TRUE(sai(i.edtCst, u"020"_s));
        esperaRelief(0, {}, {});
        ASSERT_TRUE(sai(i.edtReducaoBaseIcms, 33.33));
        // With 33.33 % off the base, 12 % weighs on 66.67 % of it: 1 - 0.12 × 0.6667 = 0.919996.
        // Divided by 0.88 that is 1.04545, so 2,460.00 yields a relief of 111.807.
        const double reduzido = 2460 * (1 - 0.12 * (1 - 0.3333)) / 0.88 - 2460;
        esperaRelief(reduzido, u"9"_s, u"AM000001"_s, 1e-9);
        // Leaving the reduction as it was entered runs nothing.
        itemCampo("VALOR_DESONERACAO")->AsFloat = 1;
        ASSERT_TRUE(sai(i.edtReducaoBaseIcms, 33.33));
        // The 1 written by hand is a marker: a recalculation would have put 111.807 back over it.
        EXPECT_DOUBLE_EQ(numero("VALOR_DESONERACAO"), 1);
    });
}

TEST_F(NotaAvulsaItemDesoneracao, TheReliefFieldsShowOnlyForACompanyThatRequiresBenefits)
{
    validade(30);
    // The relief controls of both layouts, the ordinary item's and the complement's, since the
    // company's flag shows or hides the two sets together.
    const auto campos = [](TF_Nota_Avulsa_Detalhe_Item& i) {
        return std::vector<QWidget*>{i.edtAliquotaDesoneracao, i.edtValorDesoneracao, i.lblPercentualDesoneracao,
                                     i.edtAliquotaDesoneracaoComplemento, i.edtValorDesoneracaoComplemento,
                                     i.lblPercentualDesoneracaoComplemento};
    };
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        for (QWidget* w : campos(i))
            EXPECT_TRUE(ui::ControlBase::Of(w)->Visible()) << w->objectName().toStdString();
        EXPECT_EQ(i.V_exige_beneficio_fiscal_icms, 1);
        // The SUFRAMA customer's relief on the item's 2,460.00 as the rate is left.
        ASSERT_TRUE(sai(i.edtAliquotaDesoneracao, 7));
        EXPECT_DOUBLE_EQ(numero("VALOR_DESONERACAO"), 172.2);
        const QString pasta = QCoreApplication::applicationDirPath();
        EXPECT_TRUE(ui::SaveScreenshot(i, QDir(pasta).filePath(u"NotaAvulsaItemDesoneracao.png"_s)));
    });
    // The price complement of customer 7001, here a public body: without a total the relief is on
    // the complement's ICMS base.
    db.exec(u"UPDATE TARVO_FIN.CLIENTE SET ORGAO_PUBLICO = 1 WHERE CODIGO_CLIENTE = 7001"_s);
    item(7007, 7009, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_TRUE(i.edtValorDesoneracaoComplemento->Visible());
        // A total of 0 makes the simple relief fall back on the ICMS base: 500.00 × 7 % = 35.00.
        // The benefit relief differs here, as it changes nothing when the total is 0.
        itemCampo("VALOR_TOTAL")->AsFloat = 0;
        itemCampo("BASE_CALCULO_ICMS")->AsFloat = 500;
        ASSERT_TRUE(sai(i.edtAliquotaDesoneracaoComplemento, 7));
        EXPECT_DOUBLE_EQ(numero("VALOR_DESONERACAO"), 35);
        const QString pasta = QCoreApplication::applicationDirPath();
        EXPECT_TRUE(ui::SaveScreenshot(i, QDir(pasta).filePath(u"NotaAvulsaItemDesoneracaoComplemento.png"_s)));
    });
    // The flag is changed before the item is opened again. Customer 7006 is still within the
    // validity set at the start, so the missing relief below is due to the company alone; with the
    // flag on, the same 7 % gave 172.20.
    db.exec(u"UPDATE TARVO_FIS.EMPRESA SET EXIGE_BENEFICIO_FISCAL_ICMS = NULL WHERE CODIGO_EMPRESA = 2"_s);
    item(7001, 7001, [&](TF_Nota_Avulsa_Detalhe_Item& i) {
        for (QWidget* w : campos(i))
            EXPECT_FALSE(ui::ControlBase::Of(w)->Visible()) << w->objectName().toStdString();
        // Without the relief fields there is no simple relief either.
        itemCampo("VALOR_DESONERACAO")->AsFloat = 0;
        ASSERT_TRUE(sai(i.edtAliquotaDesoneracao, 7));
        EXPECT_DOUBLE_EQ(numero("VALOR_DESONERACAO"), 0);
    });
}

} // namespace
