// The outgoing item's recalculation and the manual note's totals, to the cent.
#include "TestDb.h"

#include "outgoing_invoices/items/CalculoItem.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace calculo_item;
using namespace Qt::StringLiterals;

// The two functions part ways on an exact half cent. Truncar moves a half upwards, towards the
// larger number, so 10.125 gives 10.13 but -10.125 gives -10.12. RedondaValores goes to the even
// cent: 10.125 gives 10.12, while 2.675 gives 2.68 because 7 is odd. Swapping one for the other
// shifts cents on invoices.
TEST(CalculoItemArredondamento, TruncarAndRedondaValoresFollowTheirOwnTieRules)
{
    const struct
    {
        double valor, truncar, redonda;
    } casos[] = {
        {10.125, 10.13, 10.12}, {8.3325, 8.33, 8.33},
        {1.005, 1.01, 1.0},     {-10.125, -10.12, -10.12},
        {0.125, 0.13, 0.12},    {164.9835, 164.98, 164.98},
        {2.675, 2.68, 2.68},    {10.0, 10.0, 10.0},
        {0.999, 1.0, 1.0},      {123456789.995, 123456790.0, 123456790.0},
    };
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(Truncar(c.valor), c.truncar) << c.valor;
        EXPECT_DOUBLE_EQ(RedondaValores(2, c.valor), c.redonda) << c.valor;
    }
    // These are weight times price products that return in later cases: 2.5 x 3.333 is 8.3325 and
    // goes down, 3.375 x 3 is 10.125 and goes up. They show that the tie survives a multiplication
    // in binary floating point.
    EXPECT_DOUBLE_EQ(Truncar(2.5 * 3.333), 8.33);
    EXPECT_DOUBLE_EQ(Truncar(3.375 * 3.00), 10.13);
}

TEST(CalculoItemArredondamento, TheCurrencyRoundsInTheDatabaseHalfAwayFromZero)
{
    // ArredondaMoeda needs an open database, unlike the two functions of the test above, so the
    // TestDb has to exist before the first call.
    TestDb db;
    const struct
    {
        double valor;
        int casas;
        // Here a half moves away from zero on both sides: -0.125 becomes -0.13, where Truncar
        // would move it up to -0.12. With 0 decimals 1000.5 becomes 1001.
        double esperado;
    } casos[] = {{0.125, 2, 0.13}, {-0.125, 2, -0.13}, {2.675, 2, 2.68}, {1000.5, 0, 1001}, {99.4, 0, 99}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ArredondaMoeda(c.valor, c.casas), c.esperado) << c.valor;

    // Zero decimals take both conditions: country 5860 and equal second and third arguments. A
    // different or null second argument gives 2, and so does equality for country 55.
    EXPECT_EQ(CasasMoeda(5860, 3, 3), 0);
    EXPECT_EQ(CasasMoeda(5860, 3, 1), 2);
    EXPECT_EQ(CasasMoeda(5860, QVariant(), 1), 2);
    EXPECT_EQ(CasasMoeda(55, 1, 1), 2);
}

// The item of the examples: 10 x 50.00 "UN", 10 % off, products 1,000.00, expenses 95.00, ICMS 12.
Item ItemExemplo()
{
    Item i;
    i.quantidade = 10;
    i.valorUnitario = 50;
    i.unidade = u"UN"_s;
    i.descontoPercentual = 10;
    i.icms = 12;
    return i;
}

Contexto ContextoExemplo()
{
    Contexto c;
    // The header total is gross and larger than the item's own 500.00, so the item receives just a
    // share of the expenses. The share is taken on net figures: 95 x 450 / (1000 - 50) = 45.
    c.totalProdutosHeader = 1000;
    c.despesasNota = 95;
    c.notaPdv = u"0"_s;
    // This text selects which discount counts: "PERC" derives the value from the percentage,
    // "VALOR" takes the typed value, and the cases with an empty or other text apply no discount.
    c.campoDesconto = u"PERC"_s;
    return c;
}

// Google Test builds a new fixture for each test, so every ValorTotal test starts with its own
// open database. The tests of ValorUnitario and CalculaTotais below run without one.
class CalculoItemValores : public ::testing::Test
{
protected:
    TestDb db;
};

// Each row names one deviation from the example, applies it to fresh copies of item and context,
// and gives the five resulting figures. Rows therefore don't depend on their order.
TEST_F(CalculoItemValores, ValorTotalSetsTheValueDiscountShareAndIcmsOfTheItem)
{
    const struct
    {
        const char* caso;
        // The adjustment runs before ValorTotal and may change the item and the context, since
        // several rules need a pair of settings, such as a unit together with a line of business.
        std::function<void(Item&, Contexto&)> ajuste;
        // The plain example traces as 500 - 50 = 450, plus the share of 45 = 495, and 12 % of that
        // = 59.40. A reduction of 33.33 leaves 495 x 0.6667 = 330.02 after rounding, and the ICMS
        // of 39.60 comes from the rounded base. With a point of sale of "1" or null the total
        // stays gross at 500, yet the base still uses the net value.
        double total, desconto, despesas, base, icms;
    } casos[] = {
        {"the example", [](Item&, Contexto&) {}, 450, 50, 45, 495, 59.40},
        {"reduction 33.33", [](Item& i, Contexto&) { i.reducaoBaseIcms = 33.33; }, 450, 50, 45, 330.02,
         39.60},
        {"point of sale", [](Item&, Contexto& c) { c.notaPdv = u"1"_s; }, 500, 50, 45, 495, 59.40},
        {"null point of sale", [](Item&, Contexto& c) { c.notaPdv = QVariant(); }, 500, 50, 45, 495, 59.40},
        {"kilos in small letters",
         [](Item& i, Contexto& c) {
             // The unit is compared without regard to case. By weight the quantity of 10 is
             // ignored: 3.375 x 3 = 10.125 becomes 10.13, and 12 % of it is 1.22.
             i.unidade = u"kg"_s, i.peso = 3.375, i.valorUnitario = 3;
             c.campoDesconto.clear(), c.despesasNota = 0;
         },
         10.13, 0, 0, 10.13, 1.22},
        {"agriculture multiplies the quantity",
         [](Item& i, Contexto& c) { i.unidade = u"KG"_s, i.peso = 3, c.ramoAtividade = u"AGRI"_s; }, 450, 50,
         45, 495, 59.40},
        {"typed base", [](Item& i, Contexto&) { i.baseIcmsManual = 1, i.baseCalculoIcms = 100; }, 450, 50, 45,
         100, 12},
        {"no ICMS", [](Item& i, Contexto&) { i.icms = 0, i.reducaoBaseIcms = 10; }, 450, 50, 45, 445.50, 0},
        {"no ICMS, typed base",
         [](Item& i, Contexto&) { i.icms = 0, i.baseIcmsManual = 1, i.baseCalculoIcms = 80; }, 450, 50, 45,
         80, 0},
        {"deferral 100 %", [](Item& i, Contexto&) { i.icmsDiferido = 100; }, 450, 50, 45, 495, 0},
        {"deferral 33 % unrounded", [](Item& i, Contexto&) { i.icmsDiferido = 33; }, 450, 50, 45, 495,
         39.798},
        {"value discount",
         [](Item& i, Contexto& c) {
             // The typed value replaces the percentage: 500 - 125 = 375, and the share is 87.5 x
             // 375 / (1000 - 125) = 37.5. The percentage is cleared so that it can't explain the
             // result.
             c.campoDesconto = u"VALOR"_s, c.despesasNota = 87.5, i.descontoValor = 125,
             i.descontoPercentual = 0;
         },
         375, 125, 37.5, 412.5, 49.50},
        {"no discount field", [](Item&, Contexto& c) { c.campoDesconto = u"X"_s; }, 500, 0, 47.5, 547.5,
         65.70},
        {"country 5860 in the national currency",
         [](Item& i, Contexto& c) {
             // The item total keeps its half, 1000.5, whereas the tax figures follow the currency:
             // the base becomes 1001 and the 10 % ICMS, 100.1, becomes 100.
             i.quantidade = 1, i.valorUnitario = 1000.5, i.icms = 10;
             c.campoDesconto.clear(), c.despesasNota = 0, c.casasMoeda = 0;
         },
         1000.5, 0, 0, 1001, 100},
        {"complementary note without value keeps its copied ICMS",
         [](Item& i, Contexto& c) {
             // Quantity 0 makes the value and the expense share 0. A calculation from the item's
             // value would wipe the tax, so the copied base of 77 and its ICMS of 9.24 have to
             // remain.
             i.quantidade = 0, i.baseCalculoIcms = 77, i.valorIcmsNfe = 9.24, i.baseIcmsManual = 1;
             c.notaComplementar = 1;
         },
         0, 0, 0, 77, 9.24},
        {"value discount on a value of 0",
         [](Item& i, Contexto& c) {
             // The discount is still subtracted, which makes the total, the base and the ICMS
             // negative. Deriving a percentage from it would divide 5 by 0, the reason for the
             // finiteness check in the loop.
             i.quantidade = 0, i.descontoValor = 5, c.campoDesconto = u"VALOR"_s, c.despesasNota = 0;
         },
         -5, 5, 0, -5, -0.60},
    };
    for (const auto& c : casos) {
        Item item = ItemExemplo();
        Contexto contexto = ContextoExemplo();
        c.ajuste(item, contexto);
        // ValorTotal writes running figures into this state, so each case gets an empty one.
        Estado estado;
        ValorTotal(item, contexto, estado);
        SCOPED_TRACE(c.caso);
        EXPECT_NEAR(item.valorTotal, c.total, 1e-9);
        EXPECT_NEAR(item.descontoValor, c.desconto, 1e-9);
        EXPECT_NEAR(item.despesasAcessorias, c.despesas, 1e-9);
        EXPECT_NEAR(item.baseCalculoIcms, c.base, 1e-9);
        EXPECT_NEAR(item.valorIcmsNfe, c.icms, 1e-9);
        // An infinite or NaN percentage would not show in the five amounts, so it is checked for
        // every case.
        EXPECT_TRUE(std::isfinite(item.descontoPercentual));
    }
}

// ValorTotal leaves two figures in the state besides changing the item. ValorUnitario later reads
// the full base from there, so a caller must pass the same state on.
TEST_F(CalculoItemValores, ValorTotalKeepsTheNoteTotalAndTheFullBaseForLaterCalls)
{
    Item item = ItemExemplo();
    Estado estado;
    ValorTotal(item, ContextoExemplo(), estado);
    // The products of the note are held net of this item's discount: 1000 - 50.
    EXPECT_DOUBLE_EQ(estado.valorTotalProdutosNota, 950);
    EXPECT_DOUBLE_EQ(estado.baseCheia, 495);
    EXPECT_DOUBLE_EQ(item.descontoPercentual, 10);
}

// In this layout the ICMS fields carry the IVA. The tax is 10 % of 110,000 and the base is what
// remains after it, 99,000, while the state keeps the undiminished 110,000.
TEST_F(CalculoItemValores, TheIvaLayoutTakesTheIvaOutOfTheBase)
{
    Item item;
    item.quantidade = 1, item.valorUnitario = 110000, item.icms = 10;
    Contexto contexto;
    contexto.totalProdutosHeader = 110000, contexto.notaPdv = u"0"_s, contexto.layoutIva = true;
    contexto.casasMoeda = 0;
    Estado estado;
    ValorTotal(item, contexto, estado);
    EXPECT_DOUBLE_EQ(item.baseCalculoIcms, 99000);
    EXPECT_DOUBLE_EQ(item.valorIcmsNfe, 11000);
    EXPECT_DOUBLE_EQ(estado.baseCheia, 110000);

    // The IVA always counts the IPI, whatever the category says of the ICMS base.
    Regras regras;
    regras.valorIpi = [](const Item&, double, double, double) { return 1000.0; };
    // The item and state are used again, so the base is cleared to make sure the next figure comes
    // from the second call.
    item.baseCalculoIcms = 0;
    ValorTotal(item, contexto, estado, regras);
    // The amount taken out is 10 % of 110,000 + 1,000, that is 11,100, which leaves 98,900. The
    // tax field itself stays at 10 % of 110,000.
    EXPECT_DOUBLE_EQ(item.baseCalculoIcms, 98900);
    EXPECT_DOUBLE_EQ(item.valorIcmsNfe, 11000);
}

// The destination base is rewritten when quantity, weight or price changed. For a final consumer
// the ICMS is taken out and the rest grossed up by both destination rates: (495 - 59.4) / (1 -
// 0.20) = 544.5. Rates adding up to 100 % would make the divisor 0, so the plain 495 is used.
TEST_F(CalculoItemValores, TheDestinationBaseIsRefreshedOnlyAfterAChangeAndNeverDividedByZero)
{
    const struct
    {
        const char* caso;
        bool mudou, consumidor;
        double interna, pobreza, esperado;
    } casos[] = {
        {"unchanged item", false, true, 18, 2, 1},
        {"not a final consumer", true, false, 18, 2, 495},
        {"tax-inclusive base", true, true, 18, 2, (495 - 59.4) / 0.8},
        {"rates of 100 %", true, true, 98, 2, 495},
    };
    for (const auto& c : casos) {
        Item item = ItemExemplo();
        // The 1 is a marker that no calculation here yields, so an untouched field can be told
        // from a refreshed one.
        item.baseIcmsUfDestino = 1;
        item.aliqInternaUfDestino = c.interna;
        item.percentualCombatePobreza = c.pobreza;
        Contexto contexto = ContextoExemplo();
        contexto.mudouQuantidadePesoUnitario = c.mudou;
        contexto.consumidorFinalContribuinte = c.consumidor;
        Estado estado;
        ValorTotal(item, contexto, estado);
        EXPECT_NEAR(item.baseIcmsUfDestino, c.esperado, 1e-9) << c.caso;
    }
}

TEST_F(CalculoItemValores, TheIpiOfItsRuleEntersTheIcmsBaseOnlyWhenTheCategoryAsks)
{
    Regras regras;
    // The stand-alone rule takes 10 % of its three amounts combined. For the example they must
    // come to 495, which gives an IPI of 49.5.
    regras.valorIpi = [](const Item&, double g, double a, double d) { return (g + a - d) * 10 / 100; };
    for (const int soma : {0, 1}) {
        Item item = ItemExemplo();
        Contexto contexto = ContextoExemplo();
        contexto.somaIpiBaseIcms = soma;
        Estado estado;
        ValorTotal(item, contexto, estado, regras);
        SCOPED_TRACE(soma);
        EXPECT_DOUBLE_EQ(item.baseCalculoIpi, 495);
        EXPECT_DOUBLE_EQ(item.ipiValor, 49.5);
        // With the flag at 1 the base grows to 495 + 49.5 = 544.5. With 0 the IPI is still written
        // to the item but stays out of the ICMS base.
        EXPECT_DOUBLE_EQ(item.baseCalculoIcms, soma == 1 ? 544.5 : 495);
    }
    // Without the rule the IPI fields stay as they are.
    Item item = ItemExemplo();
    item.ipiValor = 3, item.baseCalculoIpi = 30;
    Estado estado;
    ValorTotal(item, ContextoExemplo(), estado);
    EXPECT_DOUBLE_EQ(item.ipiValor, 3);
    EXPECT_DOUBLE_EQ(item.baseCalculoIpi, 30);
}

// ValorUnitario has no base of its own for the destination state and copies the one left in the
// state. The same item is run twice, first without and then with the change flag, so the flag
// alone explains the difference.
TEST(CalculoItemUnitario, TheDestinationBaseFollowsTheLastFullBaseAndRunsTheDifalWhenItHasRates)
{
    int difal = 0;
    Regras regras;
    regras.calculaDifal = [&difal](Item&) { ++difal; };
    Item item;
    item.unidade = u"UN"_s, item.quantidade = 4, item.valorTotal = 100;
    item.baseIcmsUfDestino = 1, item.aliqInternaUfDestino = 18.0, item.valorIcmsInterUfDestino = 2;
    Contexto contexto;
    // The members are set by position: the second one, 120, is the full base. It differs from the
    // item's total of 100 so the source of the copied value is clear.
    Estado estado{0, 120};
    ValorUnitario(item, contexto, estado, regras);
    EXPECT_DOUBLE_EQ(item.baseIcmsUfDestino, 1);
    EXPECT_EQ(difal, 0);
    contexto.mudouQuantidadePesoUnitario = true;
    ValorUnitario(item, contexto, estado, regras);
    EXPECT_DOUBLE_EQ(item.baseIcmsUfDestino, 120);
    EXPECT_EQ(difal, 1);
}

// The price is the typed total less the expense share, divided by quantity, or by weight for
// kilos: (100 - 20) / 4 = 20 and 100 / 3 = 33.33. With a divisor of 0 or an ICMS transfer the old
// price of 7.5 stays.
TEST(CalculoItemUnitario, ValorUnitarioDerivesThePriceFromTheTypedTotal)
{
    const struct
    {
        const char* caso;
        const char* unidade;
        double quantidade, peso, despesasNota, transferencia, unitario;
    } casos[] = {
        {"by quantity", "UN", 4, 0, 0, 0, 25},    {"no quantity keeps the price", "UN", 0, 0, 0, 0, 7.5},
        {"by weight", "Kg", 0, 3, 0, 0, 33.33},   {"less the accessory share", "UN", 4, 0, 20, 0, 20},
        {"ICMS transfer", "UN", 4, 0, 0, 1, 7.5},
    };
    for (const auto& c : casos) {
        Item item;
        item.unidade = QString::fromLatin1(c.unidade);
        item.quantidade = c.quantidade, item.peso = c.peso, item.valorTotal = 100, item.valorUnitario = 7.5;
        Contexto contexto;
        contexto.despesasNota = c.despesasNota, contexto.nfeTransferenciaIcms = c.transferencia;
        Estado estado;
        ValorUnitario(item, contexto, estado);
        SCOPED_TRACE(c.caso);
        EXPECT_DOUBLE_EQ(item.valorUnitario, c.unitario);
        // The item takes the note's whole expense as its share here, except in a transfer, which
        // sets none.
        EXPECT_DOUBLE_EQ(item.despesasAcessorias, c.transferencia == 1 ? 0 : c.despesasNota);
    }
}

// The total is quantity times price even for kilos. For a "KG" item it thus differs from weight
// times price, which reveals which of them CalculaTotais used.
ItemNota ItemTotal(const char* unidade, double quantidade, double peso, double unitario)
{
    ItemNota i;
    i.unidade = QString::fromLatin1(unidade);
    i.quantidade = quantidade, i.peso = peso, i.valorUnitario = unitario,
    i.valorTotal = quantidade * unitario;
    return i;
}

// Each row gives items, header and note discount, and the four totals expected. The note total is
// products plus IPI, ICMS-ST, expenses and freight, less discounts and any withheld taxes.
TEST(CalculoItemTotais, TheNoteTotalsFollowItsItems)
{
    const struct
    {
        const char* caso;
        std::vector<ItemNota> itens;
        // Filled by position: the first value is the typed products total, used when there are no
        // items, the third the expenses, the fifth the freight, and the sixth marks an NF-e.
        Cabecalho cabecalho;
        double descontosNota;
        int incideIss;
        double produtos, ipi, total, desconto;
    } casos[] = {
        {"no items keeps the typed products", {}, {500, 10, 20, 0}, 30, 0, 500, 0, 490, 30},
        {"IRRF of 10.00 is not withheld",
         {[] {
             // 1 % of 1000 is exactly 10.00, the highest IRRF that is still not withheld.
             auto i = ItemTotal("UN", 10, 0, 100);
             i.irrf = 1;
             return i;
         }()},
         {},
         0,
         0,
         1000,
         0,
         1000,
         0},
        {"IRRF of 10.01 is",
         {[] {
             // 1.001 % gives 10.01, one cent over the limit, so the IRRF is withheld in full
             // together with the INSS of 20: 1000 - 30.01 = 969.99.
             auto i = ItemTotal("UN", 10, 0, 100);
             i.irrf = 1.001, i.inss = 2;
             return i;
         }()},
         {},
         0,
         0,
         1000,
         0,
         969.99,
         0},
        {"ISS with INCIDE_ISS 1",
         {[] {
             auto i = ItemTotal("SV", 10, 0, 100);
             i.iss = 5;
             return i;
         }()},
         {},
         0,
         1,
         1000,
         0,
         950,
         0},
        {"ISS without it",
         {[] {
             auto i = ItemTotal("SV", 10, 0, 100);
             i.iss = 5;
             return i;
         }()},
         {},
         0,
         0,
         1000,
         0,
         1000,
         0},
        {"discounts above the products give 0",
         {[] {
             // 100 + 20 - 150 would be -30. The note total stops at 0 while the discount is still
             // reported as 150.
             auto i = ItemTotal("UN", 1, 0, 100);
             i.descontoValor = 150;
             return i;
         }()},
         {0, 0, 20, 0},
         0,
         0,
         100,
         0,
         0,
         150},
        {"kilos through Truncar", {ItemTotal("KG", 1, 2.5, 3.333)}, {}, 0, 0, 8.33, 0, 8.33, 0},
        {"other units rounded to the cent", {ItemTotal("UN", 3, 0, 3.3333)}, {}, 0, 0, 10, 0, 10, 0},
        {"percentage discount on weight x price",
         {[] {
             // The discount is taken on 3 x 10, giving 3, though the products count 2 x 10 = 20.
             // Hence 17 and not 18.
             auto i = ItemTotal("UN", 2, 3, 10);
             i.descontoPercentual = 10;
             return i;
         }()},
         {},
         0,
         0,
         20,
         0,
         17,
         3},
        {"IPI is the items' own, taken on their net, not the rate on the gross",
         {[] {
              // The items' IPI values add up to 9 + 6 + 7 = 22. Applying the rates to the gross
              // totals would give 10 + 5 instead, and would miss the third item, which has a value
              // but no rate.
              auto i = ItemTotal("UN", 2, 0, 50);
              i.ipi = 10, i.ipiValor = 9;
              return i;
          }(),
          [] {
              auto i = ItemTotal("KG", 1, 4, 25);
              i.ipi = 5, i.ipiValor = 6;
              return i;
          }(),
          [] {
              auto i = ItemTotal("UN", 1, 0, 10);
              i.ipiValor = 7;
              return i;
          }()},
         {},
         0,
         0,
         210,
         22,
         232,
         0},
        {"the freight is added", {ItemTotal("UN", 1, 0, 100)}, {0, 0, 7.5, 0, 12.5}, 0, 0, 100, 0, 120, 0},
        {"an NF-e withholds nothing from its total",
         {[] {
             // The three taxes would take 15 + 20 + 50 = 85 off the total; the NF-e mark in the
             // header keeps it at 1000, even with the ISS switch on.
             auto i = ItemTotal("UN", 10, 0, 100);
             i.irrf = 1.5, i.inss = 2, i.iss = 5;
             return i;
         }()},
         {0, 0, 0, 0, 0, true},
         0,
         1,
         1000,
         0,
         1000,
         0},
        {"ICMS-ST and the header's expenses added",
         {[] {
             auto i = ItemTotal("UN", 1, 0, 100);
             i.valorIcmsSt = 12.5;
             return i;
         }()},
         {0, 0, 7.5, 0},
         0,
         0,
         100,
         0,
         120,
         0},
    };
    for (const auto& c : casos) {
        const Totais t = CalculaTotais(c.itens, c.cabecalho, c.descontosNota, c.incideIss, 0, 0);
        SCOPED_TRACE(c.caso);
        EXPECT_NEAR(t.totalProdutos, c.produtos, 1e-9);
        EXPECT_NEAR(t.valorIpi, c.ipi, 1e-9);
        EXPECT_NEAR(t.valorTotal, c.total, 1e-9);
        EXPECT_NEAR(t.descontoValor, c.desconto, 1e-9);
    }
}

TEST(CalculoItemTotais, WeightsVolumesAndTypedTotalsOfAComplementaryNote)
{
    std::vector<ItemNota> itens{ItemTotal("KG", 2, 10.5, 3), ItemTotal("UN", 3, 1.5, 2)};
    // The typed 40 differs from weight times price, 10.5 x 3 = 31.5. With both flags the products
    // are 40 + 6 = 46, otherwise 31.5 + 6 = 37.5.
    itens[0].valorTotal = 40;
    const Totais lancado = CalculaTotais(itens, {}, 0, 0, 1, 1);
    EXPECT_DOUBLE_EQ(lancado.totalProdutos, 46);
    // Weights are added as they stand, 10.5 + 1.5, without multiplying by quantity; the volumes
    // are the sum of the quantities, 2 + 3.
    EXPECT_DOUBLE_EQ(lancado.peso, 12);
    EXPECT_DOUBLE_EQ(lancado.volumes, 5);
    // Only both flags take the typed totals.
    EXPECT_DOUBLE_EQ(CalculaTotais(itens, {}, 0, 0, 1, 0).totalProdutos, 37.5);
}

} // namespace
