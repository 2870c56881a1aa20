// The single-phase fuel ICMS of an item: the values of each single-phase CST and the taxable
// quantity on their own, then the demo's diesel item 7003 (200 L, CST 015, sold to São Paulo,
// region SE, whose group item 7102 gives ad rem 1.12 with retention) in the item window.
#include "NotaAvulsaDemo.h"

#include "outgoing_invoices/items/DesoneracaoMonofasico.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>

#include <map>

namespace {

using namespace Qt::StringLiterals;

using Valores = std::map<std::string, QVariant>;

// Turns a map into the column lookup that Calcula reads an item through, so the arithmetic can be
// tested without a window or a query. A column that isn't in the map reads as a null QVariant. The
// lambda keeps a reference, so the map has to outlive the returned function; the case table below
// does.
monofasico::Coluna Linha(const Valores& valores)
{
    return [&valores](const char* c) {
        const auto it = valores.find(c);
        return it == valores.end() ? QVariant() : it->second;
    };
}

// Weight units are converted by factor: 25,000 kg are 25 TON and 2.5 KG are 2,500 G, and "kg"
// matches in lower case too. UN to L passes 12 through unchanged, while MC to KG has no conversion
// and gives 0. A negative quantity gives 0 as well.
TEST(Monofasico, TheTaxableQuantityComesFromTheItemsUnit)
{
    const struct
    {
        const char *unidade, *tributavel;
        double quantidade, esperado;
    } casos[] = {
        {"L", "L", 1000, 1000},   {"kg", "TON", 25000, 25}, {"KG", "TON", 0, 0},   {"KG", "G", 2.5, 2500},
        {"KG", "G", -1, 0},       {"MC", "KG", 30, 0},      {"UN", "L", 12, 12},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.unidade) + " in " + c.tributavel);
        EXPECT_DOUBLE_EQ(monofasico::QuantidadeTributavel(QString::fromLatin1(c.unidade),
                                                          QString::fromLatin1(c.tributavel), c.quantidade),
                         c.esperado);
    }
}

// Calcula gets the CST, the quantity and the item's columns and returns pairs of column and value.
// 002 is plain quantity x rate: 1,000 x 1.22 = 1,220.00. 053 splits it: 1,000.00 for the
// operation, 40 % deferred = 400.00, leaving 600.00. 061 has no value of its own and reports the
// earlier retention: 1,000 x 0.9535 = 953.50.
TEST(Monofasico, EachSinglePhaseCstCalculatesItsOwnValues)
{
    // For 015 the blend splits the quantity: 12 % of 1,000 is 120 retained and 880 taxed, giving
    // 880 x 1.00 = 880.00 and 120 x 1.50 = 180.00. The destination share scales the retention for
    // ANP 420102004 only: 50 gives 90.00, a factor of 1 leaves 180.00, and another ANP code
    // ignores the 50. A blend of 100 makes both quantities 0 instead of retaining 1,000.
    const struct
    {
        const char* caso;
        const char* cst;
        // Already in the taxable unit: Calcula doesn't convert, which is why the case of 25,000 kg
        // passes 25.
        double q;
        Valores item;
        // Lists the columns a case is about; others that Calcula writes go unchecked.
        Valores esperado;
    } casos[] = {
        {"002 on litres", "002", 1000, {{"ICMS", 1.22}}, {{"BASE_CALCULO_ICMS", 1000}, {"VALOR_ICMS_NFE", 1220}}},
        {"002 on 25,000 kg in tons", "002", 25, {{"ICMS", 100}}, {{"BASE_CALCULO_ICMS", 25}, {"VALOR_ICMS_NFE", 2500}}},
        {"015, blend 12", "015", 1000,
         {{"ICMS", 1.0}, {"PERCENTUAL_INDICE_MISTURA", 12}, {"ADREMICMSRETEN", 1.5}},
         {{"BASE_CALCULO_ICMS", 880}, {"VALOR_ICMS_NFE", 880}, {"QBCMONORETEN", 120}, {"VICMSMONORETEN", 180}}},
        {"015, ANP 420102004 to a destination of 50 %", "015", 1000,
         {{"ICMS", 1.0}, {"PERCENTUAL_INDICE_MISTURA", 12}, {"ADREMICMSRETEN", 1.5}, {"CODIGO_PRODUTO_ANP", u"420102004"_s},
          {"PERCENTUAL_DESTINO", 50}},
         {{"QBCMONORETEN", 120}, {"VICMSMONORETEN", 90}}},
        {"015, the same ANP with a destination factor of 1", "015", 1000,
         {{"ICMS", 1.0}, {"PERCENTUAL_INDICE_MISTURA", 12}, {"ADREMICMSRETEN", 1.5}, {"CODIGO_PRODUTO_ANP", u"420102004"_s},
          {"PERCENTUAL_DESTINO", 1}},
         {{"VICMSMONORETEN", 180}}},
        {"015, another ANP to 50 %", "015", 1000,
         {{"ICMS", 1.0}, {"PERCENTUAL_INDICE_MISTURA", 12}, {"ADREMICMSRETEN", 1.5}, {"CODIGO_PRODUTO_ANP", u"820101034"_s},
          {"PERCENTUAL_DESTINO", 50}},
         {{"VICMSMONORETEN", 180}}},
        {"015, a blend of 100 % retains nothing", "015", 1000,
         {{"ICMS", 1.0}, {"PERCENTUAL_INDICE_MISTURA", 100}, {"ADREMICMSRETEN", 1.5}},
         {{"BASE_CALCULO_ICMS", 0}, {"QBCMONORETEN", 0}, {"VICMSMONORETEN", 0}}},
        {"053, deferral 40", "053", 1000, {{"ICMS", 1.0}, {"ICMS_DIFERIDO", 40}},
         {{"BASE_CALCULO_ICMS", 1000}, {"VICMSMONOOP", 1000}, {"VICMSMONODIF", 400}, {"VALOR_ICMS_NFE", 600}}},
        {"053, no deferral", "053", 1000, {{"ICMS", 1.0}, {"ICMS_DIFERIDO", 0}},
         {{"VICMSMONOOP", 1000}, {"VICMSMONODIF", 0}, {"VALOR_ICMS_NFE", 1000}}},
        {"061, retained before", "061", 1000, {{"ICMS", 1.0}, {"ADREMICMSRET", 0.9535}},
         {{"BASE_CALCULO_ICMS", 0}, {"VALOR_ICMS_NFE", 0}, {"QBCMONORET", 1000}, {"VICMSMONORET", 953.5}}},
        // Ties go to the even cent: 0.125 × 1 → 0.12.
        {"002 rounds ties to even", "002", 1, {{"ICMS", 0.125}}, {{"VALOR_ICMS_NFE", 0.12}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Collected by column name, so the order of the returned pairs doesn't matter. If a column
        // came twice, the last value would count.
        std::map<std::string, double> escrito;
        for (const auto& [coluna, valor] : monofasico::Calcula(QString::fromLatin1(c.cst), c.q, Linha(c.item)))
            escrito[coluna] = valor.toDouble();
        for (const auto& [coluna, valor] : c.esperado) {
            SCOPED_TRACE(coluna);
            // Has to stand before the comparison: operator[] would insert a missing column as 0,
            // and a case expecting 0 would pass although nothing was written.
            ASSERT_TRUE(escrito.count(coluna));
            EXPECT_NEAR(escrito[coluna], valor.toDouble(), 1e-9);
        }
    }
}

// Padroes turns the loaded rates into the columns to store on the item, before any quantity is
// involved. The CST's suffix picks which rates are used; the remaining single-phase columns are
// written as 0, so nothing of an earlier CST stays behind.
TEST(Monofasico, TheRateLoadingWritesTheDefaultsOfTheSuffix)
{
    // The values are all different, so that a rate landing in the wrong column shows up.
    monofasico::Aliquotas a;
    a.adRem = 1.2;
    a.reducao = 10;
    a.adRemRetido = 0.9;
    a.diferido = 40;
    a.destino = 50;
    a.indiceMistura = 12;
    a.motivo = 3;
    a.codigoAnp = u"420102004"_s;
    // Captures the rates by reference, so a later change to them counts in the next call. The bool
    // parameter has the name of the namespace, but a name before :: is looked up among namespaces
    // and types, so the call to Padroes still resolves.
    const auto escritas = [&](const char* cst, bool monofasico) {
        std::map<std::string, QVariant> m;
        for (const auto& [coluna, valor] : monofasico::Padroes(QString::fromLatin1(cst), monofasico, a))
            m[coluna] = valor;
        return m;
    };
    // Checks that the columns of kColunas, less the exceptions, were really written as 0. The
    // ASSERT comes before at(), which would throw on a missing column; a failed one leaves this
    // lambda, not the whole test.
    const auto dez = [](const std::map<std::string, QVariant>& m, std::initializer_list<const char*> exceto) {
        for (const char* c : monofasico::kColunas) {
            // Compares the text, because two equal string literals needn't share an address.
            if (std::find_if(exceto.begin(), exceto.end(), [c](const char* e) { return qstrcmp(e, c) == 0; }) !=
                exceto.end())
                continue;
            SCOPED_TRACE(c);
            ASSERT_TRUE(m.count(c));
            EXPECT_EQ(m.at(c).toDouble(), 0);
        }
    };
    {
        SCOPED_TRACE("not single-phase in the catalogue");
        const auto m = escritas("002", false);
        EXPECT_EQ(m.at("MOTREDADREM").toInt(), 9);
        // The item's ordinary ICMS rate must be left alone here: outside single-phase taxation
        // that column holds a percentage that isn't this loader's to write.
        EXPECT_FALSE(m.count("ICMS"));
        dez(m, {});
    }
    {
        SCOPED_TRACE("015");
        const auto m = escritas("015", true);
        // The reduction is taken off the ad rem rate itself: 1.2 less 10 % = 1.08.
        EXPECT_NEAR(m.at("ICMS").toDouble(), 1.2 - 1.2 * 10 / 100, 1e-12);
        // The retention starts from the unreduced 1.2, not from 1.08 nor from adRemRetido: 0.5 x
        // 1.2 = 0.6.
        EXPECT_NEAR(m.at("ADREMICMSRETEN").toDouble(), 0.5 * 1.2, 1e-12); // f(50) = 0.5
        EXPECT_EQ(m.at("REDUCAO_BASE_ICMS").toDouble(), 10);
        EXPECT_EQ(m.at("MOTREDADREM").toInt(), 3);
        EXPECT_EQ(m.at("PERCENTUAL_INDICE_MISTURA").toDouble(), 12);
        EXPECT_EQ(m.at("PERCENTUAL_DESTINO").toDouble(), 50);
        EXPECT_EQ(m.at("CODIGO_PRODUTO_ANP").toString(), u"420102004"_s);
        dez(m, {"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
        // Neither zeroed nor filled: the retained quantity depends on the item's quantity and is
        // written by Calcula.
        EXPECT_FALSE(m.count("QBCMONORETEN"));
        a.destino = 1.5; // a factor already
        // 1.5 is used as it stands, giving 1.8, where 50 was divided by 100 first. The changed
        // destination stays in place for the blocks below, whose expected values don't use it.
        EXPECT_NEAR(escritas("015", true).at("ADREMICMSRETEN").toDouble(), 1.5 * 1.2, 1e-12);
    }
    {
        SCOPED_TRACE("053");
        const auto m = escritas("053", true);
        // The 10 % reduction of the 015 case isn't applied to 053, so the rate stays 1.2. For the
        // same reason MOTREDADREM is 9 and not the loaded 3.
        EXPECT_EQ(m.at("ICMS").toDouble(), 1.2);
        EXPECT_EQ(m.at("ICMS_DIFERIDO").toDouble(), 40);
        EXPECT_EQ(m.at("MOTREDADREM").toInt(), 9);
        dez(m, {});
    }
    {
        SCOPED_TRACE("061");
        const auto m = escritas("061", true);
        // The tax was retained earlier, so the item's own rate is 0 and the loaded retained rate
        // of 0.9 goes to ADREMICMSRET.
        EXPECT_EQ(m.at("ICMS").toDouble(), 0);
        EXPECT_EQ(m.at("ADREMICMSRET").toDouble(), 0.9);
        dez(m, {"QBCMONORET", "ADREMICMSRET", "VICMSMONORET"});
        EXPECT_FALSE(m.count("QBCMONORET"));
    }
}

class NotaAvulsaItemMonofasico : public NotaAvulsaItemDemo
{
protected:
    // The demo's diesel item on note 7002.
    void diesel(const std::function<void(TF_Nota_Avulsa_Detalhe_Item&)>& acao) { item(7002, 7003, acao); }
    // The cleared state of an item: 0 in the columns of kColunas and 9, not 0, in MOTREDADREM, the
    // same value Padroes gives an item that isn't single-phase. It reads the item being edited, so
    // call it inside the action given to diesel.
    void esperaDezZerados()
    {
        for (const char* c : monofasico::kColunas) {
            SCOPED_TRACE(c);
            EXPECT_EQ(numero(c), 0);
        }
        EXPECT_EQ(numero("MOTREDADREM"), 9);
    }
};

// Follows the path through the window: leaving the quantity loads the group's rates, stores them
// and calculates, and the panel's fields open or lock according to the CST.
TEST_F(NotaAvulsaItemMonofasico, TheDemoDieselWithCst015TakesItsGroupsRatesAtTheRecalculationAndFillsItsPanel)
{
    diesel([&](TF_Nota_Avulsa_Detalhe_Item& i) {
        EXPECT_TRUE(i.pnlMonofasico->Visible());
        // Leaving the quantity recalculates: 200 L with 14 % biodiesel.
        ASSERT_TRUE(sai(i.edtQuantidade, 200));
        EXPECT_DOUBLE_EQ(numero("ICMS"), 1.12);
        EXPECT_DOUBLE_EQ(numero("ADREMICMSRETEN"), 1.12); // destination 100 % of the ad rem rate
        EXPECT_DOUBLE_EQ(numero("PERCENTUAL_DESTINO"), 100);
        EXPECT_DOUBLE_EQ(numero("PERCENTUAL_INDICE_MISTURA"), 14);
        // 14 % of the 200 L is 28 L retained, which leaves 172 L: 172 x 1.12 = 192.64 and 28 x
        // 1.12 = 31.36.
        EXPECT_DOUBLE_EQ(numero("BASE_CALCULO_ICMS"), 172);
        EXPECT_DOUBLE_EQ(numero("VALOR_ICMS_NFE"), 192.64);
        EXPECT_DOUBLE_EQ(numero("QBCMONORETEN"), 28);
        EXPECT_DOUBLE_EQ(numero("VICMSMONORETEN"), 31.36);
        EXPECT_EQ(itemCampo("CODIGO_PRODUTO_ANP")->AsString(), u"820101034"_s);
        // Only the retention's ad rem rate is typed; the relief, reduction and deferral are locked.
        EXPECT_TRUE(i.edtAdRemReten->Enabled());
        for (ui::DBEdit* e : {i.edtAdRemRet, i.edtQtdMonoReten, i.edtValorMonoReten, i.edtReducaoBaseIcms,
                              i.edtIcmsDiferido, i.edtAliquotaDesoneracao, i.edtValorDesoneracao})
            EXPECT_FALSE(e->Enabled()) << e->objectName().toStdString();
        EXPECT_TRUE(i.edtIcms->Enabled());
        // The labels are found by object name, and findChild returns null for an unknown one, so
        // renaming a label in the window breaks these two lines.
        EXPECT_EQ(i.findChild<ui::Label*>(u"lbl_edtIcms"_s)->Caption(), u"Valor ad rem"_s);
        EXPECT_EQ(i.findChild<ui::Label*>(u"lbl_edtBaseIcms"_s)->Caption(), u"Base ICMS Monofásico"_s);
        const QString pasta = QCoreApplication::applicationDirPath();
        EXPECT_TRUE(ui::SaveScreenshot(i, QDir(pasta).filePath(u"NotaAvulsaItemMonofasico.png"_s)));

        // A retention rate left as it was entered changes nothing; another one recalculates its value.
        itemCampo("VICMSMONORETEN")->AsFloat = 1;
        ASSERT_TRUE(sai(i.edtAdRemReten, 1.12));
        // The marker 1 is still there, so leaving the field with the same 1.12 ran no calculation;
        // otherwise it would be 31.36 again.
        EXPECT_DOUBLE_EQ(numero("VICMSMONORETEN"), 1);
        ASSERT_TRUE(sai(i.edtAdRemReten, 2));
        // The retained 28 L at the new rate of 2. The next check sees that the window's own copy
        // of the rate follows the field, which the comparison on the following exit can then start
        // from.
        EXPECT_DOUBLE_EQ(numero("VICMSMONORETEN"), 56);
        EXPECT_DOUBLE_EQ(i.V_AliquotaAdRemICMSRetencao, 2);
    });
}

// With TON as the classification's unit, the base is the converted quantity: 25,000 KG are 25 TON,
// and at 100 per ton the value is 2,500.00.
TEST_F(NotaAvulsaItemMonofasico, TheClassificationsTaxableUnitConvertsTheQuantityOfTheRate)
{
    db.exec(u"UPDATE TARVO_FIS.CLASSIFICACAO_FISCAL SET UNIDADE_TRIBUTAVEL = 'TON' WHERE ID_CLASSIFICACAO_FISCAL = 7001"_s);
    diesel([&](TF_Nota_Avulsa_Detalhe_Item& i) {
        // 002 has no blend to split off, so the base shows the converted quantity directly.
        itemCampo("CODIGO_SITUACAO_TRIBUTARIA")->AsString = u"002"_s;
        itemCampo("CODIGO_UNIDADE_MEDIDA")->AsString = u"KG"_s;
        itemCampo("QUANTIDADE")->AsFloat = 25000;
        ASSERT_TRUE(sai(i.edtIcms, 100));
        EXPECT_DOUBLE_EQ(numero("BASE_CALCULO_ICMS"), 25);
        EXPECT_DOUBLE_EQ(numero("VALOR_ICMS_NFE"), 2500);
        // An emptied quantity must bring base and value down to 0 instead of leaving the 25 and
        // 2,500.00 of the step before.
        itemCampo("QUANTIDADE")->AsFloat = 0;
        ASSERT_TRUE(sai(i.edtIcms, 100));
        EXPECT_DOUBLE_EQ(numero("BASE_CALCULO_ICMS"), 0);
        EXPECT_DOUBLE_EQ(numero("VALOR_ICMS_NFE"), 0);
    });
}

TEST_F(NotaAvulsaItemMonofasico, ACstOutsideTheSinglePhaseCodesOrAServiceClearsTheSinglePhaseColumns)
{
    // Fills the columns with values that differ from the cleared state, so that a column the
    // window forgets to clear is seen.
    const auto preenche = [this] {
        for (const char* c : monofasico::kColunas)
            itemCampo(c)->AsFloat = 5;
        itemCampo("MOTREDADREM")->AsInteger = 3;
    };
    diesel([&](TF_Nota_Avulsa_Detalhe_Item& i) {
        preenche();
        // Leaving the CST field with an ordinary code clears the columns, locks the retention rate
        // and gives the ICMS rate its usual caption back.
        ASSERT_TRUE(sai(i.edtCst, u"000"_s));
        esperaDezZerados();
        EXPECT_FALSE(i.edtAdRemReten->Enabled());
        EXPECT_EQ(i.findChild<ui::Label*>(u"lbl_edtIcms"_s)->Caption(), u"Alíquota"_s);

        // A single-phase CST again loads the group's rates for it.
        ASSERT_TRUE(sai(i.edtCst, u"015"_s));
        EXPECT_DOUBLE_EQ(numero("ADREMICMSRETEN"), 1.12);
        // 28 is 14 % of 200 L: going back to 015 calculates again and doesn't stop at loading the
        // rates.
        EXPECT_DOUBLE_EQ(numero("QBCMONORETEN"), 28);

        // A service takes no single-phase ICMS whatever its CST.
        preenche();
        itemCampo("TIPO")->AsString = u"S"_s;
        // 002 is a single-phase code, so the cleared columns can come from the item's TIPO alone.
        ASSERT_TRUE(sai(i.edtCst, u"002"_s));
        esperaDezZerados();
    });
    // Flagged single-phase in the catalogue but of another suffix: not single-phase, the rate open.
    db.exec(u"UPDATE TARVO_FIS.SITUACAO_TRIBUTARIA SET TRIBUTACAO_MONOFASICA = 1 WHERE CODIGO_SITUACAO_TRIBUTARIA = '010'"_s);
    diesel([&](TF_Nota_Avulsa_Detalhe_Item& i) {
        preenche();
        // Written straight to the column and loaded by a direct call, so the result doesn't depend
        // on what leaving the CST field does.
        itemCampo("CODIGO_SITUACAO_TRIBUTARIA")->AsString = u"010"_s;
        i.CarregaAliquotasMonofasicas();
        esperaDezZerados();
        // The code counts as an ordinary one: its rate can be typed, while the single-phase
        // retention rate stays locked.
        EXPECT_TRUE(i.edtIcms->Enabled());
        EXPECT_FALSE(i.edtAdRemReten->Enabled());
    });
}

// The material leads to two groups once the rows below are in, and each has a rule for the same
// category, destination and CST. The lower rule key, 7090 against the demo's 7102, decides, so the
// choice doesn't hang on the order in which rows were added.
TEST_F(NotaAvulsaItemMonofasico, OfTheMaterialsGroupsTheGroupItemOfTheLowestKeyGivesTheRates)
{
    // A second diesel product of the same material in another group, whose rule (added later,
    // with a lower key) gives another ad rem rate.
    db.exec(u"INSERT INTO TARVO_VEN.GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, CODIGO_GRUPO_ICMS, DESCRICAO) "
            "VALUES (73, 'COMB2', 'Combustíveis a granel')"_s);
    // Shares material M7101 and the blend of 14 with the demo's diesel, so the rate is the one
    // thing that can change the result.
    db.exec(u"INSERT INTO TARVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_GRUPO_ICMS, "
            "CODIGO_MATERIAL, QUANTIDADE_CAIXA, INDICE_MISTURA) VALUES (7199, '7199', 'ÓLEO DIESEL S10 GRANEL', 73, "
            "'M7101', 1000, 14)"_s);
    db.exec(u"INSERT INTO TARVO_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_ITEM_GRUPO_ICMS, SEQUENCIAL_GRUPO_ICMS, "
            "SEQUENCIAL_CATEGORIA_PEDIDO, DESTINO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, ALIQUOTA_DESTINO) "
            "VALUES (7090, 73, 701, 'SE', '015', 1.5, 100)"_s);
    diesel([&](TF_Nota_Avulsa_Detalhe_Item& i) {
        ASSERT_TRUE(sai(i.edtQuantidade, 200));
        // The window's copy of the rate and the stored column must both come from the chosen rule,
        // 1.5 instead of 1.12.
        EXPECT_DOUBLE_EQ(i.V_AliquotaAdRemICMS, 1.5);
        EXPECT_DOUBLE_EQ(numero("ICMS"), 1.5);
        EXPECT_DOUBLE_EQ(numero("VALOR_ICMS_NFE"), 258); // 1.5 x 172
    });
}

} // namespace
