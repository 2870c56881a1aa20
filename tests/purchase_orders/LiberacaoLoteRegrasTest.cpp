// The quota and price-release verdict over a lot's price lines, and which price columns the
// price-edit mode opens by kind of order and line and by the company's settings.
#include "purchase_orders/RegrasLiberacaoLote.h"

#include <gtest/gtest.h>

namespace {

// Calls two rule functions directly on tables of cases, without a window or a database.
// DecideCotaLiberacaoPreco takes settings and price lines and returns a refusal text and a status;
// ColunasEdicaoPreco takes conditions and returns one flag per price column. The helper here
// builds a line whose quota, unless given, is registered at 300 cash and 310 term. The helper
// abertas packs the column flags into a string of letters, so a case can state its whole expected
// result in one word.
TLinhaLiberacao linha(double unitario, double calculado, double original,
                      QList<TLiberacaoPrecoLinha> libs = {}, TCotaLinha cota = {true, 300, 310})
{
    TLinhaLiberacao l;
    l.valorUnitario = unitario;
    l.unitarioCalculado = calculado;
    l.valorOriginal = original;
    l.cota = cota;
    l.liberacoes = libs;
    return l;
}

TEST(CotaLiberacaoPreco, DecidesEachLineByModeQuotaAndNewestRelease)
{
    // The last two flags are the cash and term payment forms: a case with both false is refused
    // for having no form, and cotaPrazo sets just the second. This setting asks for price releases
    // without validating the quota.
    const TParametrosLiberacao liberacao{1, 0, QString(), true, false};
    TParametrosLiberacao cotaVista{0, 1, QStringLiteral("F"), true, true};
    TParametrosLiberacao cotaPrazo{0, 1, QStringLiteral("F"), false, true};
    struct Caso
    {
        const char* nome;
        TParametrosLiberacao p;
        QList<TLinhaLiberacao> linhas;
        // Empty means that the lot is not refused.
        QString recusa;
        // L goes with a lot that passes and A with one refused over its price or quota. It stays
        // empty when the check is off or no payment form exists.
        QString situacao;
    };
    // With a calculated price of 290, a price of 295 needs a release. A release of 320 admits 320
    // and refuses 320.01. Of the releases 9 at 315 and 4 at 400, key 9 counts, so 320 is refused.
    // With the term form alone the limit is 310: 305 passes and 311 does not. In the last case
    // line one passes and line two gives the refusal, so line three is not what decides.
    const Caso casos[] = {
        {"check off", {0, 1, QStringLiteral("G"), true, false}, {linha(999, 1, 999)}, {}, {}},
        {"no payment form",
         {1, 0, {}, false, false},
         {linha(1, 1, 1)},
         QStringLiteral("É necessário cadastrar a(s) forma(s) de pagamento(s) para a Ordem de Compra!"),
         {}},
        {"no lines", liberacao, {}, {}, QStringLiteral("L")},
        {"price not above calculated needs no release",
         liberacao,
         {linha(290, 290, 290)},
         {},
         QStringLiteral("L")},
        {"above calculated without quota validation needs a release",
         liberacao,
         {linha(295, 290, 290)},
         QStringLiteral("É Necessário Fazer a Liberação de Preço para este Lote!"),
         QStringLiteral("A")},
        {"release of exactly the price",
         liberacao,
         {linha(320, 290, 290, {{5, 320}})},
         {},
         QStringLiteral("L")},
        {"one cent over the release",
         liberacao,
         {linha(320.01, 290, 290, {{5, 320}})},
         QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é 320,00"),
         QStringLiteral("A")},
        {"higher key wins over an older, larger release",
         liberacao,
         {linha(320, 290, 290, {{9, 315}, {4, 400}})},
         QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é 315,00"),
         QStringLiteral("A")},
        {"no quota on the date",
         cotaVista,
         {linha(1, 1, 1, {}, {false, 0, 0})},
         QStringLiteral("Não Existe Cota Cadastrada para esta Data!"),
         QStringLiteral("A")},
        {"negotiated above the cash quota, cash form wins over term",
         cotaVista,
         {linha(1300, 1300, 1300, {}, {true, 1234.5, 2000})},
         QStringLiteral("O Valor Negociado Ultrapassa o valor da cota 1.234,50 !"),
         QStringLiteral("A")},
        {"term-only order measured against the term quota",
         cotaPrazo,
         {linha(305, 300, 305, {}, {true, 300, 310})},
         {},
         QStringLiteral("L")},
        {"term-only order above the term quota with no release",
         cotaPrazo,
         {linha(311, 300, 305, {}, {true, 300, 310})},
         QStringLiteral("É Necessário Fazer a Liberação de Preço para este Lote!"),
         QStringLiteral("A")},
        {"within the quota without a release passes",
         cotaVista,
         {linha(300, 295, 290)},
         {},
         QStringLiteral("L")},
        {"a release below the quota binds",
         cotaVista,
         {linha(300, 295, 290, {{1, 298}})},
         QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é 298,00"),
         QStringLiteral("A")},
        {"first failing line stops the walk",
         liberacao,
         {linha(290, 290, 290), linha(295, 290, 290), linha(1, 1, 1)},
         QStringLiteral("É Necessário Fazer a Liberação de Preço para este Lote!"),
         QStringLiteral("A")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TResultadoLiberacao r = DecideCotaLiberacaoPreco(c.p, c.linhas);
        // Texts are compared whole, including the amount's format: 1234.5 has to appear as
        // 1.234,50.
        EXPECT_EQ(r.recusa, c.recusa);
        EXPECT_EQ(r.situacao, c.situacao);
    }
}

// Letters are appended in the fixed order FQDNPCTqBU, so an expected string must list them in that
// order. Upper-case Q and lower-case q are different columns.
QString abertas(const TColunasEdicaoPreco& s)
{
    QString t;
    auto m = [&t](bool on, const char* n) {
        if (on)
            t += QLatin1String(n);
    };
    m(s.valorFunrural, "F");
    m(s.quantidadeAcerto, "Q");
    m(s.descontoEfetuado, "D");
    m(s.especieNota, "N");
    m(s.especiePauta, "P");
    m(s.classificacao, "C");
    m(s.tipificacao, "T");
    m(s.quantidade, "q");
    m(s.pesoBruto, "B");
    m(s.valorUnitario, "U");
    return t;
}

TEST(ColunasEdicaoPreco, OpensColumnsByOrderLineAndSettings)
{
    // Letters: Funrural, paid Qty, Discount, invoice species (N), price-list species (P),
    // Class/quality, Typification, weighed qty, gross weight (B), Unit price.
    struct Caso
    {
        const char* nome;
        TCondicoesEdicaoPreco c;
        const char* esperado;
    };
    auto cond = [](bool pesoMorto, const char* tipo, bool condenacao, bool liberado, int controle, int cota,
                   int libPreco, int pesagemItem, bool funcionario) {
        TCondicoesEdicaoPreco c;
        c.pesoMorto = pesoMorto;
        c.tipoPeso = QLatin1String(tipo);
        c.condenacao = condenacao;
        c.loteLiberado = liberado;
        c.controleDesconto = controle;
        c.validarCotaOc = cota;
        c.utilizaLiberacaoPreco = libPreco;
        c.pesagemItemRecebimento = pesagemItem;
        // The permission is derived: discount control cancels it even for an allowed employee.
        // That is why the carcass case with control 1 loses the unit price as well as the
        // discount.
        c.permiteAlterarPrecosLote = funcionario && controle == 0;
        return c;
    };
    // Starting from FQDNPU, a carcass order loses U without the employee's permission, and N and P
    // once the lot is released. A dead line of a live order loses only P on release, and a live
    // line loses neither. Quota level 2 closes U even where releases are in use, while level 1
    // closes it only without them.
    const Caso casos[] = {
        {"carcass, employee allowed", cond(true, "M", false, false, 0, 0, 0, 0, true), "FQDNPU"},
        {"carcass, employee not allowed", cond(true, "M", false, false, 0, 0, 0, 0, false), "FQDNP"},
        {"carcass, discount control", cond(true, "M", false, false, 1, 0, 0, 0, true), "FQNP"},
        {"carcass, released lot", cond(true, "M", false, true, 0, 0, 0, 0, true), "FQDU"},
        {"carcass, quota without release", cond(true, "M", false, false, 0, 1, 0, 0, true), "FQDNP"},
        {"carcass, quota with release", cond(true, "M", false, false, 0, 1, 1, 0, true), "FQDNPU"},
        {"carcass, quota level 2", cond(true, "M", false, false, 0, 2, 1, 0, true), "FQDNP"},
        {"live order, dead line", cond(false, "M", false, false, 0, 0, 0, 0, false), "FQDNPU"},
        {"live order, dead line, released", cond(false, "M", false, true, 0, 0, 0, 0, false), "FQDNU"},
        {"live order, dead line, discount control", cond(false, "M", false, false, 1, 0, 0, 0, false),
         "FQNP"},
        {"live line", cond(false, "V", false, true, 0, 0, 0, 0, false), "FQDNPCTqBU"},
        {"live line weighed at receipt", cond(false, "V", false, false, 0, 0, 0, 1, false), "FQDNPCTU"},
        {"live condemnation line", cond(false, "V", true, false, 0, 0, 0, 0, false), "FNPBU"},
        {"live line, quota level 2", cond(false, "V", false, false, 0, 2, 0, 0, false), "FQDNPCTqB"},
        {"live line, quota without release", cond(false, "V", false, false, 0, 1, 0, 0, false), "FQDNPCTqB"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(abertas(ColunasEdicaoPreco(c.c)), QLatin1String(c.esperado));
    }

    // Entering the mode opens the species whatever the release, and the weighed count of a
    // live line whatever the receipt weighing says.
    TCondicoesEdicaoPreco entrando = cond(true, "M", false, true, 0, 0, 0, 0, true);
    // Under the same conditions without this flag, the released carcass case above gives FQDU.
    // Entering the mode adds N and P.
    entrando.entrandoModo = true;
    EXPECT_EQ(abertas(ColunasEdicaoPreco(entrando)), QLatin1String("FQDNPU"));
    entrando = cond(false, "V", false, false, 0, 0, 0, 1, false);
    // Without the flag this line gives FQDNPCTU; entering the mode adds the weighed count q,
    // though gross weight B stays closed.
    entrando.entrandoModo = true;
    EXPECT_EQ(abertas(ColunasEdicaoPreco(entrando)), QLatin1String("FQDNPCTqU"));

    // Lines split by destination keep typification, weighed count and gross weight.
    TCondicoesEdicaoPreco segmentado = cond(false, "V", false, false, 0, 0, 0, 0, false);
    // Here T, q and B stay closed for editing: the plain live line's FQDNPCTqBU shrinks to
    // FQDNPCU.
    segmentado.segmentarAcertoVivoDestino = 1;
    EXPECT_EQ(abertas(ColunasEdicaoPreco(segmentado)), QLatin1String("FQDNPCU"));
}

} // namespace
