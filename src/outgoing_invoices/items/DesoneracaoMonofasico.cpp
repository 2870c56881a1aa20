/*
 * Decides an item's ICMS relief and works out its single-phase fuel ICMS, returning the outcome
 * for the caller to apply. The relief functions answer with a yes or no, or with an action and its
 * value. The fuel part takes two steps on one row: Padroes gives the rates and zeros for a CST,
 * then Calcula reads those rates back through the column function and gives the amounts, so the
 * defaults must be in the row first. Calcula also expects its quantity already converted to the
 * taxable unit.
 */
#include "outgoing_invoices/items/DesoneracaoMonofasico.h"

#include "outgoing_invoices/items/CalculoItem.h"

#include <algorithm>
#include <array>

namespace desoneracao {

bool QualificaDesoneracaoSimples(const QVariant& suframa, const QDate& validadeSuframa, const QDate& dataSaida,
                                 const QString& operacao, int orgaoPublico)
{
    if (orgaoPublico == 1)
        return true;
    // The register keeps SUFRAMA as a flag whose default 0 means none.
    const QString registro = suframa.isNull() ? QString() : suframa.toString().trimmed();
    if (registro.isEmpty() || registro == QLatin1String("0"))
        return false;
    // The validity tests are needed because an invalid QDate sorts before every valid one, so a
    // missing exit date would pass the comparison. The last day of validity still qualifies.
    return validadeSuframa.isValid() && dataSaida.isValid() && dataSaida <= validadeSuframa &&
           operacao != QLatin1String("B");
}

Acao CalculaBeneficio(const Beneficio& b)
{
    // The order of the tests decides between leaving the stored relief alone (an empty Acao) and
    // clearing it: without a positive total nothing changes, even for an item that has lost the
    // benefit.
    if (b.valorTotal <= 0)
        return {};
    if (b.exigeBeneficio != 1 || b.aliquota <= 0 || !b.empresaPossuiBeneficio)
        return {Acao::Limpa};
    if (b.possuiResolucao != 1)
        return {};
    const double a = b.aliquota / 100;
    if (a >= 1)
        return {Acao::Limpa};
    // Grosses the base up by the rate and takes the tax on the result: a base of 880 at 12 percent
    // is 880 / 0.88 * 0.12 = 120.
    const auto sobreBase = [&] { return Acao{Acao::Define, b.base / (1 - a) * a}; };
    if (b.tipoTributacao != 1)
        return sobreBase();
    if (b.diferimento == 0 && b.tipoReducao > 0) {
        if (b.reducao <= 0)
            return {Acao::Limpa};
        // Relieves only the reduced part: base 880, rate 12 percent and reduction 50 give 880 *
        // 0.94 / 0.88 - 880 = 60. A reduction of 100 gives 120, the same as sobreBase.
        return {Acao::Define, b.base * (1 - a * (1 - b.reducao / 100)) / (1 - a) - b.base};
    }
    if (b.diferimento == 1)
        return sobreBase();
    return {Acao::Limpa};
}

} // namespace desoneracao

namespace monofasico {

namespace {

// Ties go to the even cent, so 0.125 becomes 0.12.
double Round2(double x)
{
    return calculo_item::RedondaValores(2, x);
}

double Numero(const Coluna& item, const char* coluna)
{
    const QVariant v = item(coluna);
    return v.isNull() ? 0 : v.toDouble();
}

// The ANP products whose retained ICMS is shared by the destination percentage.
bool AnpPorDestino(const QVariant& codigo)
{
    // Going through text lets the code come from a numeric or a character column; null or
    // non-numeric content is simply no match.
    bool ok = false;
    const qlonglong n = codigo.toString().trimmed().toLongLong(&ok);
    return ok && (n == 420102004 || n == 420102005 || n == 420105001);
}

} // namespace

// Padroes zeroes columns in this order. Escritas keeps bare pointers to the names, so they must be
// literals or otherwise outlive the list.
const char* const kColunas[10] = {"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET",
                                  "ADREMICMSRET", "VICMSMONORET",   "VICMSMONOOP",    "VICMSMONODIF",
                                  "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"};

bool CodigoMonofasico(const QString& cst)
{
    return cst == QLatin1String("002") || cst == QLatin1String("015") || cst == QLatin1String("053") ||
           cst == QLatin1String("061");
}

int Sufixo(const QString& cst)
{
    // Only the ending counts, so "102" gives 2 just like "002"; the exact code has to be tested
    // separately.
    bool ok = false;
    const int n = cst.right(2).toInt(&ok);
    return ok ? n : 0;
}

double FatorDestino(double destino)
{
    // 40 becomes 0.4, while 0.4 and even 2 are taken as factors unchanged.
    return destino > 2 ? destino / 100 : destino;
}

double QuantidadeTributavel(const QString& unidadeItem, const QString& unidadeTributavel, double quantidade)
{
    // Only the item's unit is upper-cased. A taxable unit in lower case matches no rule, and the
    // quantity then passes through unconverted, as it does for any pair not listed.
    const QString u = unidadeItem.toUpper();
    const QString& t = unidadeTributavel;
    if (u == t)
        return quantidade;
    // 2500 KG are 2.5 TON; a negative quantity gives 0 in this conversion and the next.
    if (t == QLatin1String("TON") && u == QLatin1String("KG"))
        return quantidade > 0 ? quantidade / 1000 : 0;
    if (t == QLatin1String("G") && u == QLatin1String("KG"))
        return quantidade > 0 ? quantidade * 1000 : 0;
    // Cubic metres have no weight here: nothing is taxable by the kilo.
    if (t == QLatin1String("KG") && u == QLatin1String("MC"))
        return 0;
    return quantidade;
}

Escritas Padroes(const QString& cst, bool cstMonofasico, const Aliquotas& a)
{
    Escritas e;
    // Columns named in manter are left out of the zeroing, so a rate written just before is not
    // followed by a 0 for the same column.
    const auto zera = [&](std::initializer_list<const char*> manter) {
        for (const char* c : kColunas)
            if (std::find_if(manter.begin(), manter.end(), [c](const char* m) { return qstrcmp(m, c) == 0; }) ==
                manter.end())
                e.emplace_back(c, 0.0);
    };
    // A CST the catalogue does not class as single-phase takes the default path: reason 9 and ten
    // zeros, with ICMS untouched.
    const int sufixo = cstMonofasico ? Sufixo(cst) : 0;
    switch (sufixo) {
    case 2:
        e.emplace_back("ICMS", a.adRem);
        break;
    case 15:
        // The reduction is already inside the stored rate: 1.20 reduced by 10 percent is written
        // as 1.08.
        e.emplace_back("ICMS", a.adRem - a.adRem * a.reducao / 100);
        e.emplace_back("ADREMICMSRETEN", FatorDestino(a.destino) * a.adRem);
        e.emplace_back("REDUCAO_BASE_ICMS", a.reducao);
        e.emplace_back("MOTREDADREM", a.motivo);
        e.emplace_back("PERCENTUAL_INDICE_MISTURA", a.indiceMistura);
        e.emplace_back("PERCENTUAL_DESTINO", a.destino);
        e.emplace_back("CODIGO_PRODUTO_ANP", a.codigoAnp);
        // QBCMONORETEN and VICMSMONORETEN are neither written nor zeroed, so the row keeps its
        // amounts until Calcula replaces them. The early return protects the group's own reason
        // from the 9 below.
        zera({"QBCMONORETEN", "ADREMICMSRETEN", "VICMSMONORETEN", "PERCENTUAL_INDICE_MISTURA", "PERCENTUAL_DESTINO"});
        return e;
    case 53:
        e.emplace_back("ICMS", a.adRem);
        e.emplace_back("REDUCAO_BASE_ICMS", a.reducao);
        // The full rate is stored here; the deferral is taken off later, in Calcula.
        e.emplace_back("ICMS_DIFERIDO", a.diferido);
        break;
    case 61:
        e.emplace_back("ICMS", 0.0);
        e.emplace_back("ADREMICMSRET", a.adRemRetido);
        e.emplace_back("MOTREDADREM", 9);
        zera({"QBCMONORET", "ADREMICMSRET", "VICMSMONORET"});
        return e;
    default:
        break;
    }
    e.emplace_back("MOTREDADREM", 9);
    zera({});
    return e;
}

Escritas Calcula(const QString& cst, double q, const Coluna& item)
{
    Escritas e;
    const double icms = Numero(item, "ICMS");
    switch (Sufixo(cst)) {
    case 2:
        e = {{"BASE_CALCULO_ICMS", q}, {"VALOR_ICMS_NFE", Round2(icms * q)}};
        break;
    case 15: {
        const double mistura = Numero(item, "PERCENTUAL_INDICE_MISTURA") / 100;
        // Takes the blend out, then derives the retained quantity from what is left: 1000 at 12
        // percent gives a base of 880 and 880 / 0.88 * 0.12 = 120 retained.
        const double base = Round2(q - q * mistura);
        // A blend of 100 % or more leaves no pure fuel to gross up: nothing is retained.
        const double quantidadeRetencao = mistura >= 1 ? 0 : Round2(base / (1 - mistura) * mistura);
        double retencao = Round2(Numero(item, "ADREMICMSRETEN") * quantidadeRetencao);
        if (AnpPorDestino(item("CODIGO_PRODUTO_ANP")))
            retencao *= FatorDestino(Numero(item, "PERCENTUAL_DESTINO"));
        e = {{"BASE_CALCULO_ICMS", base},
             {"VALOR_ICMS_NFE", Round2(icms * base)},
             {"QBCMONORETEN", quantidadeRetencao},
             {"VICMSMONORETEN", retencao}};
        break;
    }
    case 53: {
        const double operacao = Round2(icms * q);
        const double diferido = Numero(item, "ICMS_DIFERIDO");
        // Taken on the rounded operation value, so the parts add up: 1200.00 deferred by 25
        // percent splits into 300.00 and 900.00.
        const double valorDiferido = diferido <= 0 ? 0 : Round2(diferido / 100 * operacao);
        e = {{"BASE_CALCULO_ICMS", q},
             {"VICMSMONOOP", operacao},
             {"VICMSMONODIF", valorDiferido},
             {"VALOR_ICMS_NFE", Round2(operacao - valorDiferido)}};
        break;
    }
    case 61:
        // The tax was retained earlier, so the item's own base and value are 0 and the quantity
        // goes to the retained columns.
        e = {{"BASE_CALCULO_ICMS", 0.0},
             {"VALOR_ICMS_NFE", 0.0},
             {"QBCMONORET", q},
             {"VICMSMONORET", Round2(Numero(item, "ADREMICMSRET") * q)}};
        break;
    // Any other ending returns an empty list, which leaves the row as it is.
    default:
        break;
    }
    return e;
}

} // namespace monofasico
