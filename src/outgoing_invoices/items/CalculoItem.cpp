/*
 * Recalculates one outgoing item and sums a note's items into its totals. ValorTotal works forward
 * from quantity or weight and unit price to value, discount, expense share and ICMS, while
 * ValorUnitario works back from a typed total to the unit price. Estado links the two: ValorTotal
 * leaves the adjusted products total and the full base there, and ValorUnitario reads them later.
 * The tax rules are optional callbacks whose place in the sequence matters, because each sees the
 * item as filled so far. CalculaTotais uses none of that state and expects rows whose own values
 * are already calculated.
 */
#include "outgoing_invoices/items/CalculoItem.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <charconv>
#include <cmath>
#include <string>

namespace calculo_item {

namespace {

// |valor|'s decimal form (15 significant digits) split into its integer part and its first six
// decimals; false when the value is too large for that.
bool PartesDecimais(double valor, std::int64_t& inteiro, std::int64_t& micro)
{
    char texto[64];
    // Going through 15 decimal digits drops the binary noise: 2.675, stored slightly below that,
    // prints as 2.67500000000000e+00 and gives inteiro 2 and micro 675000.
    const auto escrito =
        std::to_chars(texto, texto + sizeof texto, std::fabs(valor), std::chars_format::scientific, 14);
    const std::string_view forma(texto, std::size_t(escrito.ptr - texto));
    const std::size_t e = forma.find('e');
    std::string digitos;
    for (std::size_t i = 0; i < e; ++i)
        if (forma[i] != '.')
            digitos += forma[i];
    int expoente = 0;
    // from_chars accepts a minus but not a plus, so the sign in e+02 is stepped over and the one
    // in e-02 is parsed.
    std::from_chars(forma.data() + e + (forma[e + 1] == '+' ? 2 : 1), forma.data() + forma.size(), expoente);
    if (expoente > 16)
        return false;
    inteiro = 0;
    micro = 0;
    // Digit i stands for 10^(expoente - i).
    for (int i = 0; i < int(digitos.size()); ++i) {
        // Digits below the millionths are dropped, not rounded: 0.1249999 gives micro 124999.
        const int potencia = expoente - i;
        const int d = digitos[std::size_t(i)] - '0';
        if (potencia >= 0)
            inteiro = inteiro * 10 + d;
        else if (potencia >= -6)
            micro += d * std::int64_t(std::pow(10, 6 + potencia));
    }
    // Above an exponent of 14 the 15 digits end before the units place, so 1.5e16 needs two more
    // zeros here.
    for (int p = expoente - int(digitos.size()) + 1; p > 0; --p)
        inteiro *= 10;
    return true;
}

// A zero divisor gives 0, so no infinity or NaN spreads into the item's later sums.
double Divide(double a, double b)
{
    return b != 0 ? a / b : 0;
}

bool EmQuilos(const QString& unidade)
{
    return unidade.toUpper() == QLatin1String("KG");
}

// Without the callback each call here is a database query, and one ValorTotal can make up to three
// of them.
double Moeda(const Regras& regras, const Contexto& contexto, double valor)
{
    return regras.arredondaMoeda ? regras.arredondaMoeda(valor, contexto.casasMoeda)
                                 : ArredondaMoeda(valor, contexto.casasMoeda);
}

// The discount pair on the value v, by the field the user typed.
void Desconto(Item& item, const QString& campo, double v)
{
    // Both start at 0, so a campo other than VALOR or PERC clears the item's discount. Otherwise
    // the typed figure is kept and the other follows from it: 10 on a v of 200 gives 5 percent,
    // and 5 percent gives 10.
    double d = 0, p = 0;
    if (campo == QLatin1String("VALOR")) {
        d = item.descontoValor;
        // A value discount on a value of 0 has no percentage.
        p = d > 0 ? Divide(d * 100, v) : 0;
    } else if (campo == QLatin1String("PERC")) {
        p = item.descontoPercentual;
        d = p > 0 ? p * v / 100 : 0;
    }
    item.descontoPercentual = p;
    item.descontoValor = d;
}

// The item's share of the note's accessory expenses for its value n, keeping the adjusted total.
double Acessorias(double n, double t, double g, const Contexto& contexto, Estado& estado)
{
    // With no products total yet, the item's own value stands in for it, so an item without
    // discount takes all the expenses. Normally n = 200 in t = 1000 is 20 percent, and expenses of
    // 50 give it 10.
    if (t == 0)
        t = g;
    estado.valorTotalProdutosNota = t;
    const double s = n != 0 ? Divide(n * 100, t) : 0;
    return contexto.despesasNota * s / 100;
}

} // namespace

double Truncar(double valor)
{
    std::int64_t inteiro = 0, micro = 0;
    // Infinities, NaN and magnitudes from 1e17 up come back unrounded.
    if (!std::isfinite(valor) || !PartesDecimais(valor, inteiro, micro))
        return valor;
    // t = fraction x 100 + 0.0001, in units of 0.0001: the fraction's millionths plus one.
    std::int64_t centavos = 0;
    bool maisUm = false;
    if (valor >= 0) {
        // The extra millionth lifts a value just short of a half: 0.124999 gives t = 125000, so 12
        // cents, a third decimal of 5 and a result of 0.13. For 8.3325, t = 332501 gives 33 cents
        // and a third decimal of 2, so nothing is added.
        const std::int64_t t = micro + 1;
        centavos = t / 10000;
        maisUm = (t % 10000) / 1000 >= 5;
    } else if (micro > 1) {
        // A negative fraction: t is negative, so its truncated cents are and nothing is added.
        centavos = -((micro - 1) / 10000);
    }
    const std::int64_t total = (valor < 0 ? -inteiro : inteiro) * 100 + centavos + (maisUm ? 1 : 0);
    return double(total) / 100;
}

double RedondaValores(std::uint8_t casas, double vr)
{
    if (casas == 2)
        return ArredondaCasas(vr, 2);
    return ArredondaCasas(vr * std::pow(10.0, casas), 0) / 100;
}

int CasasMoeda(double paisEmpresa, const QVariant& indiceNota, const QVariant& moedaNacional)
{
    // The null tests matter because two nulls would both read as empty text, compare equal and
    // pass for the national currency.
    const bool nacional = !indiceNota.isNull() && !moedaNacional.isNull() &&
                          indiceNota.toString().trimmed() == moedaNacional.toString().trimmed();
    return paisEmpresa == 5860 && nacional ? 0 : 2;
}

double ArredondaMoeda(double valor, int casas)
{
    return ConsultaComParametros(QStringLiteral("SELECT ROUND(:VALOR,:CASAS) VALOR_ARREDONDADO FROM DUAL"),
                                 {{QStringLiteral("VALOR"), valor}, {QStringLiteral("CASAS"), casas}})
        ->FieldByName(QStringLiteral("VALOR_ARREDONDADO"))
        ->AsFloat();
}

double ValorBruto(const Item& item, const QString& ramoAtividade)
{
    // Only the kilo branch rounds: 2.5 kg at 3.33 is 8.325 and becomes 8.33, while 2.5 units at
    // 3.33 stay 8.325.
    if (ramoAtividade != QLatin1String("AGRI") && EmQuilos(item.unidade))
        return Truncar(item.peso * item.valorUnitario);
    return item.quantidade * item.valorUnitario;
}

void ValorTotal(Item& item, const Contexto& contexto, Estado& estado, const Regras& regras)
{
    // Restarting from the header on each call keeps repeated recalculations from taking the item's
    // discount off the total again and again.
    estado.valorTotalProdutosNota = contexto.totalProdutosHeader;

    item.valorTotal = ValorBruto(item, contexto.ramoAtividade);
    const double g = item.valorTotal;

    Desconto(item, contexto.campoDesconto, g);
    const double d = item.descontoValor;

    const double n = g - d;
    // The item counts in the total by its net value: with a header total of 1000, g = 200 and d =
    // 10, the share is 190 of 990.
    const double a = Acessorias(n, estado.valorTotalProdutosNota + n - g, g, contexto, estado);

    // Worked out for complementary notes too, since f and the IVA base below may need it; only the
    // ordinary-note branch stores it in the item.
    const double ipi = regras.valorIpi ? regras.valorIpi(item, g, a, d) : 0;

    // Everything below works from g and d, so it does not matter to the taxes whether the item
    // shows its net or its gross value. A null notaPdv keeps the gross.
    item.valorTotal =
        contexto.notaPdv.toString() == QLatin1String("0") && !contexto.notaPdv.isNull() ? g - d : g;

    const double f = g - d + a + (contexto.somaIpiBaseIcms == 1 ? ipi : 0);
    const auto reducao = [&item](double x) { return RedondaValores(2, item.reducaoBaseIcms * x / 100); };
    const auto diferimento = [&item] {
        if (item.icmsDiferido > 0)
            item.valorIcmsNfe = item.valorIcmsNfe * (1 - item.icmsDiferido / 100);
    };

    // First pass, for ordinary notes only. Its unrounded ICMS feeds pisCofins and the destination
    // base before any deferral; the second pass below then sets the final figures.
    if (contexto.notaComplementar == 0) {
        if (regras.valorIpi) {
            item.baseCalculoIpi = g + a - d;
            item.ipiValor = ipi;
        }
        estado.baseCheia = f;
        if (item.baseIcmsManual == 0)
            item.baseCalculoIcms = f - reducao(f);
        item.valorIcmsNfe = item.icms * item.baseCalculoIcms / 100;
        if (regras.pisCofins)
            regras.pisCofins(item, g, d);
        const double aliquotaInterna = item.aliqInternaUfDestino.toDouble();
        if ((item.baseIcmsUfDestino > 0 || aliquotaInterna > 0) && contexto.mudouQuantidadePesoUnitario) {
            // For a final consumer the own ICMS comes out and the destination rates are grossed
            // in: a full base of 1000 with ICMS of 120 and rates of 18 and 2 percent gives 880 /
            // 0.8 = 1100.
            item.baseIcmsUfDestino = estado.baseCheia;
            if (contexto.consumidorFinalContribuinte) {
                if (item.percentualCombatePobreza.isNull())
                    item.percentualCombatePobreza = 0.0;
                if (item.aliqInternaUfDestino.isNull())
                    item.aliqInternaUfDestino = 0.0;
                const double divisor =
                    1 -
                    (item.aliqInternaUfDestino.toDouble() + item.percentualCombatePobreza.toDouble()) / 100;
                // Rates reaching 100 % leave the full base rather than an infinite one.
                if (divisor > 0)
                    item.baseIcmsUfDestino = (item.baseIcmsUfDestino - item.valorIcmsNfe) / divisor;
            }
        }
        diferimento();
    }

    // Second pass, for complementary notes as well. One with notaComplementar 1, a nonzero rate
    // and no positive gross value skips both branches and keeps its ICMS base and value.
    if (item.icms == 0) {
        item.valorIcmsNfe = 0;
        if (item.baseIcmsManual == 0)
            item.baseCalculoIcms = Moeda(regras, contexto, f - reducao(f));
        estado.baseCheia = f;
    } else if (!(contexto.notaComplementar == 1 && g <= 0)) {
        double iva = 0;
        if (contexto.layoutIva) {
            // The IVA base includes the IPI even when somaIpiBaseIcms leaves it out of f.
            const double fi = g - d + a + ipi;
            iva = Moeda(regras, contexto, item.icms * (fi - reducao(fi)) / 100);
        }
        // A base entered by hand is never overwritten; only the ICMS value follows from it.
        if (item.baseIcmsManual != 0) {
            item.valorIcmsNfe = Moeda(regras, contexto, item.baseCalculoIcms * item.icms) / 100;
        } else {
            item.baseCalculoIcms = Moeda(regras, contexto, f - reducao(f) - iva);
            item.valorIcmsNfe = Moeda(regras, contexto, item.icms * (f - reducao(f)) / 100);
        }
        // Both branches above assign valorIcmsNfe afresh, so the deferral of the first pass is not
        // compounded.
        diferimento();
        estado.baseCheia = f;
    }

    if (regras.deduzIcmsPisCofins)
        regras.deduzIcmsPisCofins(item);
    // Set this late, the new share is not yet in the item when the earlier callbacks run; valorIpi
    // gets it as an argument instead.
    item.despesasAcessorias = a;
    if (regras.monofasico)
        regras.monofasico(item);
}

void ValorUnitario(Item& item, const Contexto& contexto, Estado& estado, const Regras& regras)
{
    // Leaves before estado is touched, so the kept total and base survive as well.
    if (contexto.nfeTransferenciaIcms == 1)
        return;
    const double v = item.valorTotal;
    Desconto(item, contexto.campoDesconto, v);
    const double d = item.descontoValor;
    const double a = Acessorias(v, estado.valorTotalProdutosNota, v, contexto, estado);

    // Undoes the discount and the expenses: a typed total of 190 with a discount of 10 and no
    // expenses is 200, or 20 each for 10 units. A zero weight or quantity leaves the unit price
    // alone.
    const double liquido = d + v - a;
    if (contexto.ramoAtividade != QLatin1String("AGRI") && EmQuilos(item.unidade)) {
        if (item.peso != 0)
            item.valorUnitario = Truncar(liquido / item.peso);
    } else if (item.quantidade != 0) {
        item.valorUnitario = liquido / item.quantidade;
    }

    // The gross value behind the typed total is the total with its discount, less the expenses.
    if (regras.valorIpi)
        item.ipiValor = regras.valorIpi(item, v + d - a, 0, 0);
    item.despesasAcessorias = a;
    if (regras.calculaValorIss)
        regras.calculaValorIss(item);
    if (item.baseIcmsUfDestino > 0 && contexto.mudouQuantidadePesoUnitario) {
        // baseCheia is not recalculated here; it is the one the last ValorTotal left in estado.
        item.baseIcmsUfDestino = estado.baseCheia;
        if (item.aliqInternaUfDestino.toDouble() > 0 && item.valorIcmsInterUfDestino > 0 &&
            regras.calculaDifal)
            regras.calculaDifal(item);
    }
    if (regras.monofasico)
        regras.monofasico(item);
}

Totais CalculaTotais(const std::vector<ItemNota>& itens, const Cabecalho& cabecalho, double descontosNota,
                     int incideIss, int lancarItemValorTotal, int notaComplementar)
{
    // The item discounts are added on top of the header's discount rows.
    double produtos = 0, desconto = descontosNota, peso = 0, volumes = 0;
    double inss = 0, irrf = 0, iss = 0, ipi = 0, icmsSt = 0;
    for (const ItemNota& i : itens) {
        const bool quilos = EmQuilos(i.unidade);
        if (lancarItemValorTotal == 1 && notaComplementar == 1)
            produtos += i.valorTotal;
        else
            produtos += quilos ? Truncar(i.peso * i.valorUnitario)
                               : ArredondaCasas(i.quantidade * i.valorUnitario, 2);
        // A discount value takes precedence over the percentage, so an item holding both is
        // counted once.
        if (i.descontoValor > 0)
            desconto += i.descontoValor;
        else if (i.descontoPercentual > 0)
            desconto += i.descontoPercentual * Truncar(i.peso * i.valorUnitario) / 100;
        peso += i.peso;
        volumes += i.quantidade;
        if (i.inss > 0)
            inss += i.valorTotal * i.inss / 100;
        if (i.irrf > 0)
            irrf += i.valorTotal * i.irrf / 100;
        if (i.iss > 0)
            iss += i.valorTotal * i.iss / 100;
        // The header's IPI is its items': each takes it on its own base (gross less discount plus
        // expenses), so a rate applied here to the gross would differ from the NF-e's items.
        ipi += i.ipiValor;
        icmsSt += i.valorIcmsSt;
    }

    Totais t;
    // An empty note keeps the header's products total, but its IPI becomes 0, because only a
    // negative sum falls back on the header.
    t.totalProdutos = produtos <= 0 ? cabecalho.totalProdutos : produtos;
    t.valorIpi = ipi < 0 ? cabecalho.valorIpi : ipi;
    // The NF-e's total is vProd - vDesc + vST + vFrete + vOutro + vIPI: an electronic note withholds
    // nothing from it (IRRF, INSS and ISS are settled apart); a printed one keeps its withholdings.
    double retencoes = 0;
    if (!cabecalho.eletronica) {
        const double issDeduzido = incideIss == 1 ? iss : 0;
        // IRRF of 10.00 or less is not withheld; compared on its decimal form, not its binary noise.
        retencoes = inss + issDeduzido + (ArredondaCasas(irrf, 6) > 10.0 ? irrf : 0);
    }
    double total = t.totalProdutos + t.valorIpi - desconto - retencoes;
    if (icmsSt > 0)
        total += icmsSt;
    if (cabecalho.despesasAcessorias > 0)
        total += cabecalho.despesasAcessorias;
    if (cabecalho.frete > 0)
        total += cabecalho.frete;
    // Rounded once, after all the additions; a total below 0 is then stored as 0.
    total = ArredondaCasas(total, 2);
    t.valorTotal = total < 0 ? 0 : total;
    // A header discount kept here was not deducted from the total above, which uses the summed
    // discounts only.
    t.descontoValor = desconto > 0 ? desconto : cabecalho.descontoValor;
    t.peso = peso;
    t.volumes = volumes;
    t.valorIcmsSt = icmsSt;
    return t;
}

} // namespace calculo_item
