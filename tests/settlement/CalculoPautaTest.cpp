// A settlement recalculated from the state price table: the figures of the price-table and
// calculation grids to the cent, the rows the database gives per species and ICMS rate, the
// day's surcharge, and the update of the settlement, its invoice and items as one unit.
#include "support/TestDb.h"

#include "DespejoBanco.h"
#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/sqlite/Engine.h"
#include "settlement/CalculoFaturamentoPauta.h"

#include <gtest/gtest.h>

namespace {

// Builds price-table rows and settlement parameters by hand, checks the pure calculations against
// worked figures, then repeats the work on a demo database. The first group of tests needs no
// data. The second loads the demo, registers lots 403 and 405 under list 0 and varies one scope
// object to read rows, surcharges, slip totals and heads. The last group adds a filled-in update
// request, writes it, and compares tables before and after. The list and the scope must be set
// before the reads, since both decide which lots are counted.
LinhaPauta Linha(double especie, double quantidade, double valor, double aliquota, bool livre = false)
{
    LinhaPauta l;
    l.especie = especie;
    l.quantidade = quantidade;
    l.valor = valor;
    l.aliquotaIcms = aliquota;
    l.funruralLivre = livre;
    return l;
}

// The advance is fixed at 100, so a net value in the first table is the subtotal less 100, and
// less the Funrural too when it is shown apart. A test that wants no advance must reset the field
// afterwards.
ParametrosPauta Parametros(const char* uf, const char* regiao, bool destaca, double aliquota, double romaneio)
{
    ParametrosPauta p;
    p.ufEmpresa = QString::fromLatin1(uf);
    p.regiao = QString::fromLatin1(regiao);
    p.destacaFunrural = destaca;
    p.aliquotaFunrural = aliquota;
    p.romaneio = romaneio;
    p.adiantamento = 100;
    return p;
}

// Figures left unrounded by the calculation are compared to 1e-6, the rest land on the cent.
TEST(FigurasPauta, PriceTableFiguresToTheCent)
{
    // In a case, apurado and total hold one figure per input row, in input order. The remaining
    // figures belong to the whole settlement.
    struct Caso
    {
        const char* nome;
        std::vector<LinhaPauta> linhas;
        ParametrosPauta p;
        std::vector<double> apurado, total;
        double icms, f, f2, subtotal, liquido, romaneio, diferenca;
    };
    // With one row, a share of the ICMS and the whole ICMS are the same amount, so the two ways of
    // spreading it can't be told apart. The second list has two rows at the same rate and makes
    // them differ.
    const auto um = std::vector<LinhaPauta>{Linha(1, 3, 2345.67, 12)};
    const auto dois = std::vector<LinhaPauta>{Linha(1, 3, 2345.67, 12), Linha(2, 2, 1800, 12)};
    // Where Funrural is embedded in the price, it is 2.5 % of the row's net goods plus ICMS:
    // 6,192.54 + 844.44 = 7,036.98, giving 175.9245, and 6,192.54 − 175.9245 = 6,016.6155. The row
    // total stays unrounded, while the unit price is a third of it, 2,005.5385, cut to 2,005.53.
    // With two rows the ICMS of 1,276.44 is added either halved or whole, so the first row bears
    // 2.5 % of 6,830.76 or of 7,468.98.
    const Caso casos[] = {
        // 2,345.67 less 12 % is 2,064.1896: truncated, not rounded.
        {"SP outside region DE", um, Parametros("SP", "CO", false, 2.5, 9000), {2064.18}, {6192.54},
         844.44, 175.92, 175.92, 7036.98, 6936.98, 8824.08, 2063.02},
        {"other state, D 0", um, Parametros("MS", "CO", false, 2.5, 9000), {2005.53}, {6016.6155},
         844.44, 175.92, 171.52, 6861.0555, 6761.0555, 8824.08, 2063.0245},
        {"SP region DE with one row is the other state's", um, Parametros("SP", "DE", false, 2.5, 9000),
         {2005.53}, {6016.6155}, 844.44, 175.92, 171.52, 6861.0555, 6761.0555, 8824.08, 2063.0245},
        {"other state, D 1", um, Parametros("MS", "CO", true, 2.5, 9000), {2064.18}, {6192.54},
         844.44, 175.92, 175.92, 7036.98, 6761.06, 8824.08, 2063.02},
        {"Funrural-free order", {Linha(1, 3, 2345.67, 12, true)}, Parametros("MS", "CO", false, 2.5, 9000),
         {2005.53}, {6016.6155}, 844.44, 175.92, 171.52, 6861.0555, 6761.0555, 9000, 2063.02},
        {"legal person", um, Parametros("MS", "CO", false, 0, 9000), {2064.18}, {6192.54},
         844.44, 0, 0, 7036.98, 6936.98, 9000, 2063.02},
        {"two rows, SP region DE: half the ICMS each", dois, Parametros("SP", "DE", false, 2.5, 12000),
         {2007.25, 1536.42}, {6021.771, 3072.8445}, 1276.44, 265.92, 259.27, 10371.0555, 10271.0555, 11734.08,
         1463.0245},
        {"two rows, other state: the whole ICMS each", dois, Parametros("MS", "CO", false, 2.5, 12000),
         {2001.93, 1528.44}, {6005.8155, 3056.889}, 1276.44, 265.92, 258.47, 10339.1445, 10239.1445, 11734.08,
         1494.9355},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // One call gives both the rows and the totals. The totals build on the unrounded row
        // totals: in the second case 6,016.6155 + 844.44 is the subtotal 6,861.0555, and taking
        // off the advance of 100 gives the net 6,761.0555.
        const FigurasPauta r = CalculaFigurasPauta(c.linhas, c.p);
        // A wrong row count must stop the test here, because the loop below indexes the result by
        // the expected size.
        ASSERT_EQ(r.linhas.size(), c.apurado.size());
        for (size_t i = 0; i < c.apurado.size(); ++i) {
            EXPECT_NEAR(r.linhas[i].apurado, c.apurado[i], 1e-6);
            EXPECT_NEAR(r.linhas[i].total, c.total[i], 1e-6);
        }
        EXPECT_NEAR(r.valorIcms, c.icms, 1e-6);
        // The two Funrural figures have different bases. The first is taken on the gross goods,
        // 7,037.01 × 2.5 % = 175.92; the second on the subtotal, so it falls to 171.52 when the
        // subtotal is already reduced to 6,861.0555.
        EXPECT_NEAR(r.funrural, c.f, 1e-6);
        EXPECT_NEAR(r.funrural2, c.f2, 1e-6);
        EXPECT_NEAR(r.subtotal, c.subtotal, 1e-6);
        EXPECT_NEAR(r.totalLiquido, c.liquido, 1e-6);
        // The slip value is reduced by the first Funrural figure, 9,000 − 175.92 = 8,824.08. It
        // stays at 9,000 for a legal person and for an order free of Funrural.
        EXPECT_NEAR(r.totalRomaneio, c.romaneio, 1e-6);
        EXPECT_NEAR(r.diferenca, c.diferenca, 1e-6);
    }
}

// Half of a 1,000.01 difference over three species and 6 heads: 500.005 to embed, 83.33 a head.
TEST(FigurasPauta, EmbeddingPartOfTheDifference)
{
    // Gross goods are 2,000 + 2,700 + 500 = 5,200, so the ICMS at 12 % is 624 and the net goods
    // are 4,576. The heads add up to 6, the same number passed to the calculation below.
    const std::vector<LinhaPauta> linhas{Linha(1, 2, 1000, 12), Linha(2, 3, 900, 12), Linha(3, 1, 500, 12)};
    struct Caso
    {
        double aliquota;
        std::vector<double> unitario, total;
        double produtos, funrural, subtotal, np;
    };
    // Without Funrural a unit price is the net price plus the share per head: 880 + 83.33 =
    // 963.33. At 2 %, the first row loses 2 % of 1,926.66 + 624, which is 51.0132; half of the
    // remaining 1,875.6468 is cut to 937.82. The row total is then rebuilt from that cut price,
    // 937.82 × 2 = 1,875.64, unlike the price-table grid, which keeps its row total unrounded.
    const Caso casos[] = {
        {0, {963.33, 875.33, 523.33}, {1926.66, 2625.99, 523.33}, 5076.00, 0, 5699.98, 1300.02},
        {2, {937.82, 853.66, 500.38}, {1875.64, 2560.98, 500.38}, 5076.00, 114.00, 5561.00, 1325.00},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aliquota);
        ParametrosPauta p = Parametros("MS", "CO", false, c.aliquota, 7000);
        // Clearing the advance makes the net value equal to the subtotal, which is what the check
        // on totalLiquido relies on.
        p.adiantamento = 0;
        const FigurasCalculo r = CalculaFigurasEmbutidas(linhas, p, 50, 1000.01, 6);
        // Half of 1,000.01 is 500.005 and the third decimal is dropped, not rounded up. The share
        // per head comes from the same amount: 500 / 6 = 83.33.
        EXPECT_NEAR(r.aEmbutir, 500.00, 1e-6);
        EXPECT_NEAR(r.embutirPorCabeca, 83.33, 1e-6);
        EXPECT_NEAR(r.valorIcms, 624, 1e-6);
        ASSERT_EQ(r.linhas.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(r.linhas[i].apurado, c.unitario[i], 1e-6);
            EXPECT_NEAR(r.linhas[i].total, c.total[i], 1e-6);
        }
        // The goods value on the invoice uses the whole embedded amount, 4,576 + 500 = 5,076.00.
        // The rows add up to 5,075.98, because 83.33 × 6 loses two cents, so the two sums must not
        // be swapped for each other.
        EXPECT_NEAR(r.valorProdutosNF, c.produtos, 1e-6);
        EXPECT_NEAR(r.valorFunrural, c.funrural, 1e-6);
        EXPECT_NEAR(r.subtotal, c.subtotal, 1e-6);
        EXPECT_NEAR(r.totalLiquido, c.subtotal, 1e-6);
        // This is the slip value less the subtotal and less the Funrural: 7,000 − 5,699.98 =
        // 1,300.02 without it, and 7,000 − 5,561.00 − 114.00 = 1,325.00 at 2 %.
        EXPECT_NEAR(r.np, c.np, 1e-6);
    }
    // Zero heads would divide by zero. The calculation reports it as a database error, the same
    // type that the query version of this division raises, so a caller can handle both in one
    // place.
    EXPECT_THROW(CalculaFigurasEmbutidas(linhas, Parametros("MS", "CO", false, 0, 7000), 50, 1000, 0),
                 platform::DatabaseError);
}

TEST(FigurasPauta, RateFromTheCompanySettingNeverDrawn)
{
    // For a natural person the rate is the company setting as it stands, and an empty refusal text
    // means that the rate may be used.
    EXPECT_EQ(DecideAliquotaPauta(QStringLiteral("F"), 1.5).aliquota, 1.5);
    EXPECT_TRUE(DecideAliquotaPauta(QStringLiteral("F"), 1.5).recusa.isEmpty());
    // A null setting is not read as 0 %. It yields a refusal text, so a missing parameter can't
    // pass for an exemption.
    EXPECT_EQ(DecideAliquotaPauta(QStringLiteral("F"), QVariant()).recusa,
              QStringLiteral("ATENÇÃO: Informar a Alíquota Funrural Pessoa Física no cadastro de Parâmetro Compra de Gado."));
    // A legal person pays no Funrural here, set or not.
    EXPECT_EQ(DecideAliquotaPauta(QStringLiteral("J"), QVariant()).aliquota, 0);
    EXPECT_TRUE(DecideAliquotaPauta(QStringLiteral("J"), QVariant()).recusa.isEmpty());
}

// Demo orders 403 and 405 of producer 1003 (MS, 12 %): lot 403 has 8 oxen and 6 cows, lot 405
// 6 oxen and 4 cows; the MS price table gives 4,200.00 an ox and 3,500.00 a cow.
class CalculoPautaBanco : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The demo data comes first. The lot list is then emptied before 403 and 405 go in, so ids
        // left by an earlier test can't widen the scope.
        database::LoadDemo(db.session());
        LimpaClausulaIn(0);
        InsereClausulaIn(0, 403);
        InsereClausulaIn(0, 405);
        // The scope starts on the lot list. Tests that set porLote to false narrow it to order
        // 403, whose number is already filled in here.
        escopo.porLote = true;
        escopo.ordem = 403;
        escopo.entidade = 1003;
        escopo.uf = QStringLiteral("MS");
    }

    TestDb db;
    EscopoPauta escopo;
};

TEST_F(CalculoPautaBanco, RowsPerSpeciesAndRateFromTheLotsInScope)
{
    // Both lots are merged by species: 8 + 6 oxen make 14 and 6 + 4 cows make 10. The value is the
    // price per head from the state table, so it does not grow with the heads.
    std::vector<LinhaPauta> l = LeLinhasPauta(escopo);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].descricao, QStringLiteral("BOI"));
    EXPECT_EQ(l[0].quantidade, 14);
    EXPECT_EQ(l[0].valor, 4200);
    EXPECT_EQ(l[0].aliquotaIcms, 12);
    EXPECT_EQ(l[1].quantidade, 10);
    EXPECT_EQ(l[1].valor, 3500);
    EXPECT_EQ(l[0].ufEmpresa, QStringLiteral("MS"));

    // With the list switched off, order 403 alone remains, and the same two rows carry its own 8
    // and 6 heads.
    escopo.porLote = false;
    l = LeLinhasPauta(escopo);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].quantidade, 8);
    EXPECT_EQ(l[1].quantidade, 6);

    // Still to settle: two oxen of lot 403 only. The cows drop out, and the oxen keep their
    // value: the group without heads does not share it.
    escopo.porLote = true;
    // This situation counts heads not yet settled, that is, quantity less settled quantity. The
    // update below leaves a remainder of 2 on the first ox line of lot 403.
    escopo.situacao = 0;
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE_ACERTO = QUANTIDADE - 2 "
                           "WHERE ID_LOTE_ABATE_PRECO = (SELECT MIN(ID_LOTE_ABATE_PRECO) FROM TARVO_PEC.LOTE_ABATE_PRECO "
                           "WHERE ID_LOTE_ABATE = 403 AND ID_ESPECIE_GADO_NOTA = 1)"));
    l = LeLinhasPauta(escopo);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].especie, 1);
    EXPECT_EQ(l[0].quantidade, 2);
    EXPECT_EQ(l[0].valor, 4200);
}

TEST_F(CalculoPautaBanco, AnInvoiceOfAnotherRateGivesAnotherRow)
{
    // The added invoice belongs to order 403 at 7 %, beside the demo's 12 %. Its one item is a
    // single ox.
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO,
  ID_PROPRIEDADE_RURAL, ID_ENTIDADE, ALIQUOTA_ICMS) VALUES (4031, 403, 2004, 1003, 7))"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR (ID_ITEM_NOTA_FISCAL_PRODUTOR, "
                           "ID_NOTA_FISCAL_PRODUTOR, ID_ESPECIE_GADO, QUANTIDADE) VALUES (40311, 4031, 1, 1)"));
    escopo.porLote = false;
    const std::vector<LinhaPauta> l = LeLinhasPauta(escopo);
    // Two species under two rates make four rows, although the new invoice lists no cows. Rows
    // come by species and then by rate, so both ox rows stand first.
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].aliquotaIcms, 7);
    EXPECT_EQ(l[1].aliquotaIcms, 12);
    // The heads are repeated in both ox rows, while the price is divided between them: 4,200 / 2 =
    // 2,100. Thus 8 × 2,100 twice still comes to the 33,600 of 8 oxen at 4,200.
    EXPECT_EQ(l[0].quantidade, 8);
    EXPECT_EQ(l[1].quantidade, 8);
    EXPECT_EQ(l[0].valor, 2100);
}

TEST_F(CalculoPautaBanco, OnlyTheLastSurchargeOfTodayApplies)
{
    // The date is read once and used for the inserted rows and for the scope, so both mean the
    // same day.
    const QDate hoje = QDate::currentDate();
    const QString insere = QStringLiteral("INSERT INTO TARVO_PEC.ACRESCIMO_PAUTA (ID_ACRESCIMO_PAUTA, ID_ESPECIE_GADO, "
                                          "DATA, VALOR_ACRESCIMO) VALUES (:ID, 1, :D, :V)");
    db.exec(insere, {{QStringLiteral("ID"), 1}, {QStringLiteral("D"), hoje}, {QStringLiteral("V"), 10}});
    db.exec(insere, {{QStringLiteral("ID"), 2}, {QStringLiteral("D"), hoje}, {QStringLiteral("V"), 25}});
    // This row has the highest id but tomorrow's date. It would win if the latest row were picked
    // without looking at the day.
    db.exec(insere, {{QStringLiteral("ID"), 3}, {QStringLiteral("D"), hoje.addDays(1)}, {QStringLiteral("V"), 99}});
    escopo.comAcrescimo = true;
    escopo.data = hoje;
    const std::vector<LinhaPauta> l = LeLinhasPauta(escopo);
    ASSERT_EQ(l.size(), 2u);
    // The two surcharges of today are not added up: the later id replaces the earlier, giving 25
    // and not 35. Cows have no surcharge row and read as 0, not as a missing row.
    EXPECT_EQ(l[0].acrescimo, 25);
    EXPECT_EQ(l[1].acrescimo, 0);
    // 4,200 less 12 % plus 25; the surcharge stays out of the ICMS.
    const FigurasPauta f = CalculaFigurasPauta(l, Parametros("MS", "CO", true, 0, 0));
    EXPECT_NEAR(f.linhas[0].apurado, 3721, 1e-6);
    EXPECT_NEAR(f.valorIcms, 4200 * 14 * 0.12 + 3500 * 10 * 0.12, 1e-6);
    // On the day before, none of the three rows applies, so the ox row is still returned with a
    // surcharge of 0.
    escopo.data = hoje.addDays(-1);
    EXPECT_EQ(LeLinhasPauta(escopo)[0].acrescimo, 0);
}

TEST_F(CalculoPautaBanco, RomaneioAndHeadsOfTheLotsInScope)
{
    // 72,273.90 for lot 403 alone, the lot's price lines at 15 kg an arroba.
    const double lote403 = db.value(QStringLiteral("SELECT SUM(ROUND(PESO_LIQUIDO * VALOR_UNITARIO / 15, 2)) "
                                                   "FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 403"))
                               .toDouble();
    escopo.porLote = false;
    EXPECT_NEAR(SomaRomaneio(escopo), lote403, 1e-6);
    escopo.porLote = true;
    EXPECT_GT(SomaRomaneio(escopo), lote403);
    double cabecas = 0;
    // The amount is spread over the 14 oxen and 10 cows of both lots: 240 / 24 = 10. The head
    // count used as divisor also comes back through the last argument.
    EXPECT_NEAR(EmbutirPorCabeca(escopo, 240, &cabecas), 10, 1e-9);
    EXPECT_EQ(cabecas, 24);
    // No settled head: the database refuses the division.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE_ACERTO = 0"));
    // The message has to be inspected as well as the type, so the exception is caught by hand.
    // ADD_FAILURE covers the case where the call returns normally.
    try {
        EmbutirPorCabeca(escopo, 240, &cabecas);
        ADD_FAILURE() << "divided by zero heads";
    } catch (const platform::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ORA-01476"))) << e.message().toStdString();
    }
}

// Settlement 403 (entry invoice 403, two payment lines at 50 %) with its Funrural advance row.
class AtualizaAcertoBanco : public CalculoPautaBanco
{
protected:
    void SetUp() override
    {
        // The base setup must run first: it loads the demo settlement and invoice that the row
        // below points to.
        CalculoPautaBanco::SetUp();
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA (ID_ADIANTAMENTO_NOTA_ENTRADA, "
                               "SEQUENCIAL_NOTA_ENTRADA, ID_ACERTO, CODIGO_EMPENHO, VALOR) VALUES (1, 403, 403, 103, 55)"));
        // The keys name the demo rows to be updated, and the commitment 103 matches the advance
        // row inserted above.
        a.acerto = 403;
        a.notaEntrada = 403;
        a.empresa = 1;
        a.empenhoFunrural = 103;
        a.lote = 403;
        a.situacaoAtual = 0;
        a.valorDespesas = 20;
        // These totals are deliberately not the sum of the items, 29,568 + 18,480 = 48,048. A
        // column filled from the items instead of from the request would therefore show up in the
        // checks.
        a.subtotal = 60000;
        a.valorIcms = 6552;
        a.aliquotaFunrural = 0;
        a.valorFunrural = 0;
        a.adiantamento = 0;
        a.totalLiquido = 58000;
        a.aliquotaIcms = 12;
        // Each item holds species, heads, net unit price, rate and total. For oxen, 4,200 less 12
        // % is 3,696, and 8 × 3,696 = 29,568; for cows, 3,080 × 6 = 18,480.
        a.itens = {{1, 8, 3696, 12, 29568}, {2, 6, 3080, 12, 18480}};
    }

    double valor(const QString& sql) const { return db.value(sql).toDouble(); }

    AtualizacaoAcerto a;
};

TEST_F(AtualizaAcertoBanco, WritesSettlementInvoiceItemsAndLines)
{
    EXPECT_EQ(AtualizaAcertoPauta(a, 0), 1); // lot 403's first line is settled whole
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR_BRUTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")), 60000);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR_LIQUIDO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")), 58000);
    EXPECT_EQ(valor(QStringLiteral("SELECT ICMS_ORIGEM FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")), 6552);
    // The invoice takes the gross 60,000 as its total and the net 58,000 as its product total, so
    // the two columns must not be exchanged.
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403")),
              60000);
    EXPECT_EQ(valor(QStringLiteral("SELECT TOTAL_PRODUTOS FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403")),
              58000);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR_UNITARIO FROM TARVO_PEC.ITEM_ESPECIE_NOTA "
                                   "WHERE SEQUENCIAL_NOTA_ENTRADA = 403 AND ID_ESPECIE_GADO = 2")),
              3080);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR_TOTAL FROM TARVO_PEC.ITEM_ESPECIE_NOTA "
                                   "WHERE SEQUENCIAL_NOTA_ENTRADA = 403 AND ID_ESPECIE_GADO = 1")),
              29568);
    // (58,000 − 20) × 50 %
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = 4032")),
              28990);
    EXPECT_EQ(valor(QStringLiteral("SELECT INTEGRAL FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 403")), 0);
    // From the price-table grid a zero Funrural leaves the advance row; from the calculation it is written.
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA WHERE ID_ADIANTAMENTO_NOTA_ENTRADA = 1")),
              55);
    // The same request is written again with one field changed, so a repeated update has to
    // overwrite the rows of the previous one.
    a.daPauta = false;
    AtualizaAcertoPauta(a, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA WHERE ID_ADIANTAMENTO_NOTA_ENTRADA = 1")),
              0);
    a.daPauta = true;
    a.valorFunrural = 1234.56;
    AtualizaAcertoPauta(a, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA WHERE ID_ADIANTAMENTO_NOTA_ENTRADA = 1")),
              1234.56);
}

TEST_F(AtualizaAcertoBanco, TheInvoicesOwnLinesShareTheNetToTheCentAndItsPromissoryNoteStays)
{
    // This extra line has situation R and 100 %. If it were counted among the invoice's own lines,
    // the percentages would reach 200 and the shares would be wrong.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                           "SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORMA_PAGAMENTO, PERCENTAGEM, VALOR, SITUACAO_PAGAMENTO) "
                           "VALUES (4039, 403, 403, 2, 100, 777.77, 'R')"));
    // 58,000.05 in halves is 29,000.025 each: the cent the two roundings add comes off the first line.
    a.totalLiquido = 58000.05;
    a.valorDespesas = 0;
    AtualizaAcertoPauta(a, 0);
    auto linha = [this](int id) {
        return valor(QStringLiteral("SELECT VALOR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO_FORMA_PAGAMENTO = %1")
                         .arg(id));
    };
    EXPECT_DOUBLE_EQ(linha(4031), 29000.02);
    EXPECT_DOUBLE_EQ(linha(4032), 29000.03);
    EXPECT_DOUBLE_EQ(linha(4039), 777.77);
    // The payable titles linked to the C lines must carry the corrected shares too. Had they kept
    // the plain rounding, their sum would be one cent too high.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT SUM(T.VALOR) FROM TARVO_FIN.TITULO_PAGAR T JOIN "
                                          "TARVO_PEC.ACERTO_FORMA_PAGAMENTO P ON P.SEQUENCIAL_TITULO_PAGAR = "
                                          "T.SEQUENCIAL_TITULO_PAGAR WHERE P.ID_ACERTO = 403 AND P.SITUACAO_PAGAMENTO = 'C'")),
                     58000.05);
}

// Every statement made to fail in turn, the item update among them: nothing is left half-written.
TEST_F(AtualizaAcertoBanco, FailingAtAnyStatementLeavesEveryRowAsBefore)
{
    sqlite3* banco = db.session().engine()->handle();
    db::sqlite::Engine& engine = *db.session().engine();
    // The copy and the dump are both taken before the first update, so they describe the same
    // starting state.
    const CopiaDoBanco inicio(banco);
    const QStringList antes = Despejo(banco);
    const qint64 primeiro = engine.statementsRun();
    // A run without failure measures how many statements one update takes. The count bounds the
    // loop, so statements added to the update later are covered without touching the test.
    AtualizaAcertoPauta(a, 0);
    const qint64 comandos = engine.statementsRun() - primeiro;
    // A count near zero would let the loop pass without testing anything.
    ASSERT_GT(comandos, 10);
    for (qint64 n = 1; n <= comandos; ++n) {
        SCOPED_TRACE(n);
        // Restoring first undoes the successful run above on the first pass, and gives each later
        // pass the same starting rows.
        inicio.Restaura(banco);
        engine.failStatement(n);
        EXPECT_THROW(AtualizaAcertoPauta(a, 0), platform::DatabaseError);
        // The planned failure is switched off as soon as the update has thrown, so it can't hit
        // the checks that follow.
        engine.failStatement(0);
        // The error alone is not enough: a transaction left open would hold the half-written rows
        // and draw the next update into it.
        EXPECT_FALSE(db.database().InTransaction());
        const QString diferenca = DiferencaDespejo(antes, Despejo(banco));
        // The first difference ends the test, because the following passes would probably repeat
        // the same long report.
        if (!diferenca.isEmpty()) {
            ADD_FAILURE() << diferenca.toStdString();
            return;
        }
    }
}

} // namespace
