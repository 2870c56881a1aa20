/*
 * Reads price lines with their ICMS rates and derives the billing figures from them. LeLinhasPauta
 * turns the query's groups into one line per species and rate; CalculaFigurasPauta works out their
 * totals and the difference from the romaneio, and CalculaFigurasEmbutidas spreads a percentage of
 * a difference over the heads. Both calculations pass their line totals through AjusteFunrural, so
 * a deduction made there must not be taken again from the net. Where the figures are cut to cents
 * matters: some sums use the cut values and others the full ones.
 */
#include "settlement/CalculoFaturamentoPauta.h"

#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <map>

using db::sqlite::functions::truncNumber;
using ordem_compra_detalhe::abre;
using ordem_compra_detalhe::primeiroValor;

namespace {

// Company in "SP" with the settlement's state in region "DE" takes a share of the ICMS per
// row; another company state takes the whole ICMS; "SP" with another region none.
double AjusteFunrural(double total, double icms, const ParametrosPauta& p, size_t n)
{
    const bool sp = p.ufEmpresa == QLatin1String("SP");
    // This return and the next leave the total untouched; CalculaFigurasPauta repeats the same two
    // conditions when it sets x.
    if (sp && p.regiao != QLatin1String("DE"))
        return total;
    // When highlighted, the Funrural leaves the net as an amount of its own, so taking it from the
    // line as well would count it twice.
    if (p.destacaFunrural)
        return total;
    // With a total of 1000, an ICMS of 120, two rows and a rate of 2, a company in "SP" gets 1000
    // - 1060 * 2 / 100 = 978.80 and one elsewhere 1000 - 1120 * 2 / 100 = 977.60.
    const double icmsLinha = sp ? icms / double(n) : icms;
    return total - (total + icmsLinha) * p.aliquotaFunrural / 100;
}

bool FunruralLivre(const std::vector<LinhaPauta>& linhas)
{
    // The first line speaks for the whole list; an empty list counts as not exempt.
    return !linhas.empty() && linhas.front().funruralLivre;
}

} // namespace

// Takes two passes, because the adjustment of each line needs the ICMS of all of them. Lines must
// have a quantity other than 0, which LeLinhasPauta ensures.
FigurasPauta CalculaFigurasPauta(const std::vector<LinhaPauta>& linhas, const ParametrosPauta& p)
{
    FigurasPauta r;
    double icmsBruto = 0;
    double somaTotal0 = 0;
    std::vector<double> apurado0;
    for (const LinhaPauta& l : linhas) {
        const double f = l.aliquotaIcms / 100;
        // Value per head without ICMS plus the surcharge, cut to the cent before it is multiplied:
        // 2000 at 12 percent with a surcharge of 50 gives 1810. The surcharge stays out of the
        // ICMS, which for 10 heads is 2400.
        apurado0.push_back(truncNumber(l.valor - l.valor * f + l.acrescimo, 2));
        somaTotal0 += apurado0.back() * l.quantidade;
        icmsBruto += l.valor * l.quantidade - (l.valor - l.valor * f) * l.quantidade;
    }
    r.valorIcms = truncNumber(icmsBruto, 2);
    double somaTotal = 0;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const double total0 = apurado0[i] * linhas[i].quantidade;
        FiguraLinhaPauta fl;
        fl.total = AjusteFunrural(total0, r.valorIcms, p, linhas.size());
        // An unchanged total keeps the value already cut, instead of dividing back and cutting
        // again. Otherwise, 10 heads at 1810 with an ICMS of 2400 and a rate of 2 fall from 18100
        // to 17690 for a company outside "SP", which gives 1769 per head.
        fl.apurado = fl.total == total0 ? apurado0[i] : truncNumber(fl.total / linhas[i].quantidade, 2);
        fl.totalSemEmbutir = total0;
        somaTotal += fl.total;
        r.linhas.push_back(fl);
    }
    const double aF = p.aliquotaFunrural;
    // Here the base is the totals before the adjustment, and for funrural2 the totals after it: in
    // that example 20500 * 2 / 100 = 410 against 20090 * 2 / 100 = 401.80.
    r.funrural = truncNumber((somaTotal0 + r.valorIcms) * aF / 100, 2);
    r.funrural2 = truncNumber((somaTotal + r.valorIcms) * aF / 100, 2);
    r.subtotal = somaTotal + r.valorIcms;
    // Only a highlighted Funrural is deducted here; in the other cases AjusteFunrural has already
    // settled what each line bears.
    r.totalLiquido = r.subtotal - (p.destacaFunrural ? r.funrural2 : 0) - p.adiantamento;
    const bool livre = FunruralLivre(linhas);
    r.totalRomaneio = livre ? p.romaneio : p.romaneio - r.funrural;
    const bool spForaDe = p.ufEmpresa == QLatin1String("SP") && p.regiao != QLatin1String("DE");
    // Takes funrural2 exactly where AjusteFunrural left the lines whole; elsewhere it is 0, as the
    // lines already carry the deduction.
    const double x = spForaDe || p.destacaFunrural ? r.funrural2 : 0;
    // Continuing the example with a romaneio of 22000 and no advance, the normal case gives (22000
    // - 410) - 20090 = 1500. The exempt case compares undeducted sums, 22000 - 20500, and also
    // gives 1500.
    r.diferenca = livre ? p.romaneio - ((somaTotal0 + r.valorIcms) - x - p.adiantamento)
                        : (p.romaneio - r.funrural) - (r.subtotal - x - p.adiantamento);
    return r;
}

FigurasCalculo CalculaFigurasEmbutidas(const std::vector<LinhaPauta>& linhas, const ParametrosPauta& p,
                                       double percentual, double diferenca, double totalCabecas)
{
    // Checked before any division, with the code and text Oracle gives for a division by zero, so
    // callers can handle both alike.
    if (totalCabecas == 0)
        throw platform::DatabaseError(QStringLiteral("ORA-01476: divisor is equal to zero"), 1476);
    FigurasCalculo r;
    // percentual runs on a scale of 100: 50 percent of a difference of 1500 embeds 750, which over
    // 10 heads is 75 each.
    const double e = percentual * diferenca / 100;
    const double porCabeca = e / totalCabecas;
    r.aEmbutir = truncNumber(e, 2);
    r.embutirPorCabeca = truncNumber(porCabeca, 2);
    double icmsBruto = 0;
    double produtos = 0;
    for (const LinhaPauta& l : linhas) {
        const double f = l.aliquotaIcms / 100;
        icmsBruto += l.valor * l.quantidade - (l.valor - l.valor * f) * l.quantidade;
        // Uses the share per head before it is cut, while the lines below use the cut one: 100
        // over 3 heads adds 100 to the products but 3 * 33.33 = 99.99 to the lines.
        produtos += porCabeca * l.quantidade + (l.valor - l.valor * f) * l.quantidade;
    }
    r.valorIcms = truncNumber(icmsBruto, 2);
    r.valorProdutosNF = truncNumber(produtos, 2);
    // Starts from the uncut sums, not from the two figures just cut, so cents are lost only once.
    r.valorFunrural = truncNumber((produtos + icmsBruto) * p.aliquotaFunrural / 100, 2);
    double somaEmbutido = 0;
    for (const LinhaPauta& l : linhas) {
        const double f = l.aliquotaIcms / 100;
        const double t0 = truncNumber((l.valor - l.valor * f) * l.quantidade, 2);
        const double te0 = r.embutirPorCabeca * l.quantidade + t0;
        FiguraLinhaPauta fl;
        fl.totalSemEmbutir = AjusteFunrural(t0, r.valorIcms, p, linhas.size());
        const double te = AjusteFunrural(te0, r.valorIcms, p, linhas.size());
        // Cut per head first and then multiplied back, so each line's total equals its shown value
        // per head times its quantity.
        fl.apurado = truncNumber(te / l.quantidade, 2);
        fl.total = fl.apurado * l.quantidade;
        somaEmbutido += fl.total;
        r.linhas.push_back(fl);
    }
    r.subtotal = somaEmbutido + r.valorIcms;
    r.totalLiquido = r.subtotal - (p.destacaFunrural ? r.valorFunrural : 0) - p.adiantamento;
    // What the romaneio holds beyond the net; the Funrural comes off the romaneio first unless the
    // lines are exempt.
    r.np = FunruralLivre(linhas) ? p.romaneio - r.totalLiquido
                                 : (p.romaneio - r.valorFunrural) - r.totalLiquido;
    return r;
}

namespace {

// Price lines in scope; the by-lot texts read the lots listed under key 0.
const char* const kEscopoOrdem = "L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO";
// Binds no parameter: the lots must be in the table before the query opens, or it finds no price
// line.
const char* const kEscopoLote =
    "L.ID_LOTE_ABATE IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 0)";

// The producer's invoices with at least one item: their ICMS rate and the state of the
// property they come from.
const char* const kAliquotasNota = R"(SELECT DISTINCT N.ID_ORDEM_COMPRA_GADO, N.ALIQUOTA_ICMS, C.UF
          FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
          JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL
          JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
          JOIN TARVO_FIN.CIDADE C ON C.ID_CIDADE = CP.ID_CIDADE
         WHERE EXISTS (SELECT 1 FROM TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR IT
                        WHERE IT.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR)
           AND %1)";

// The by-lot form adds the lot to both the select list and the GROUP BY, since Oracle refuses an
// ungrouped column. It also finds the invoices by entity instead of by order, so parametros has to
// bind the matching name. The calculo marker changes only the text, not the rows.
QString textoBase(bool porLote, bool calculo)
{
    const QString notas = QString::fromLatin1(kAliquotasNota)
                              .arg(porLote ? QStringLiteral("N.ID_ENTIDADE = :ID_ENTIDADE")
                                           : QStringLiteral("N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"));
    // With SITUACAO 1 the settled heads are summed, otherwise those still open: 50 heads with 30
    // settled count as 30 or 20. Each price line joins every ICMS rate of the order in the state
    // :UF, so two rates give two groups, each with the full quantity.
    return QStringLiteral(R"(SELECT /*PRG# 3294*/ P.ID_ESPECIE_GADO_NOTA, G.DESCRICAO, NVL(O.FUNRURAL_LIVRE, 0) AS FUNRURAL_LIVRE,
       T.VALOR, I.ALIQUOTA_ICMS, E.UF AS UF_EMPRESA%1,
       SUM(CASE WHEN :SITUACAO = 1 THEN NVL(P.QUANTIDADE_ACERTO, 0)
                ELSE NVL(P.QUANTIDADE, 0) - NVL(P.QUANTIDADE_ACERTO, 0) END) AS QUANTIDADE
  FROM TARVO_PEC.LOTE_ABATE_PRECO P
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO_NOTA
  JOIN TARVO_PEC.PAUTA_COMPRA_GADO T ON T.ID_ESPECIE_GADO = P.ESPECIE_PAUTA AND T.UF = :UF
  JOIN (%2) I ON I.UF = T.UF AND I.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 WHERE %3
 GROUP BY P.ID_ESPECIE_GADO_NOTA, G.DESCRICAO, NVL(O.FUNRURAL_LIVRE, 0), T.VALOR, I.ALIQUOTA_ICMS, E.UF%4
 ORDER BY P.ID_ESPECIE_GADO_NOTA, I.ALIQUOTA_ICMS%5)")
        .arg(porLote ? QStringLiteral(", L.ID_LOTE_ABATE") : QString(), notas,
             QString::fromLatin1(porLote ? kEscopoLote : kEscopoOrdem),
             porLote ? QStringLiteral(", L.ID_LOTE_ABATE") : QString(),
             calculo ? QStringLiteral(" /*CALCULO*/") : QString());
}

QVariantMap parametros(const EscopoPauta& e)
{
    QVariantMap p{{QStringLiteral("UF"), e.uf}, {QStringLiteral("SITUACAO"), e.situacao}};
    if (e.porLote)
        p[QStringLiteral("ID_ENTIDADE")] = e.entidade;
    else
        p[QStringLiteral("ID_ORDEM_COMPRA_GADO")] = e.ordem;
    return p;
}

} // namespace

QString TextoConsultaPauta(ConsultaPauta consulta, bool porLote)
{
    switch (consulta) {
    case ConsultaPauta::Pauta:
        return textoBase(porLote, false);
    // Reads the same rows as Pauta; the surcharge itself is added by LeLinhasPauta.
    case ConsultaPauta::PautaAcrescimo:
        return textoBase(porLote, false) + QStringLiteral(" /*ACRESCIMO*/");
    case ConsultaPauta::Calculo:
        return textoBase(porLote, true);
    case ConsultaPauta::Romaneio:
        // Rounds each price line before summing, so the total matches the sum of the lines in
        // cents.
        return QStringLiteral(R"(SELECT /*PRG# 3294*/ NVL(SUM(ROUND(P.PESO_LIQUIDO * P.VALOR_UNITARIO / 15, 2)), 0) AS VALOR
  FROM TARVO_PEC.LOTE_ABATE_PRECO P
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE
 WHERE %1)")
            .arg(QString::fromLatin1(porLote ? kEscopoLote : kEscopoOrdem));
    }
    return {};
}

std::vector<LinhaPauta> LeLinhasPauta(const EscopoPauta& escopo)
{
    auto q = abre(TextoConsultaPauta(escopo.comAcrescimo ? ConsultaPauta::PautaAcrescimo : ConsultaPauta::Pauta,
                                     escopo.porLote),
                  parametros(escopo));
    // A price line meeting several ICMS pairs counts once per pair; the species' value is shared
    // among its groups with quantity, the only ones that make rows.
    std::map<double, int> gruposPorEspecie;
    std::vector<LinhaPauta> grupos;
    for (; !q->Eof(); q->Next()) {
        LinhaPauta l;
        l.especie = q->FieldByName(QStringLiteral("ID_ESPECIE_GADO_NOTA"))->AsFloat();
        l.descricao = q->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
        l.funruralLivre = q->FieldByName(QStringLiteral("FUNRURAL_LIVRE"))->AsInteger() != 0;
        l.valor = q->FieldByName(QStringLiteral("VALOR"))->AsFloat();
        l.aliquotaIcms = q->FieldByName(QStringLiteral("ALIQUOTA_ICMS"))->AsFloat();
        l.ufEmpresa = q->FieldByName(QStringLiteral("UF_EMPRESA"))->AsString().trimmed();
        l.quantidade = q->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat();
        // Counts groups of lot and rate, not finished lines, because the values summed below come
        // from groups.
        if (l.quantidade != 0)
            ++gruposPorEspecie[l.especie];
        grupos.push_back(l);
    }
    std::vector<LinhaPauta> linhas;
    std::map<std::pair<double, double>, size_t> indice;
    for (const LinhaPauta& g : grupos) {
        // Dropping these groups also protects the divisions: a species that remains has been
        // counted at least once.
        if (g.quantidade == 0)
            continue;
        const auto chave = std::make_pair(g.especie, g.aliquotaIcms);
        auto it = indice.find(chave);
        if (it == indice.end()) {
            indice.emplace(chave, linhas.size());
            linhas.push_back(g);
            // The copy keeps the description, rate and flags of the first group; value and
            // quantity restart at 0, since that same group is added just below.
            linhas.back().valor = 0;
            linhas.back().quantidade = 0;
            it = indice.find(chave);
        }
        LinhaPauta& l = linhas[it->second];
        l.quantidade += g.quantidade;
        l.valor += g.valor;
    }
    for (LinhaPauta& l : linhas) {
        // One species at 2000 with two rates gives two lines of 2000 / 2 = 1000. At one rate in
        // two lots it gives a single line of 4000 / 2 = 2000, with the quantities of both lots.
        l.valor /= gruposPorEspecie[l.especie];
        if (escopo.comAcrescimo)
            l.acrescimo = AcrescimoDoDia(l.especie, escopo.data);
    }
    return linhas;
}

double SomaRomaneio(const EscopoPauta& escopo)
{
    // The by-lot text has no placeholder, so no parameter is passed with it.
    return primeiroValor(TextoConsultaPauta(ConsultaPauta::Romaneio, escopo.porLote),
                         escopo.porLote ? QVariantMap{}
                                        : QVariantMap{{QStringLiteral("ID_ORDEM_COMPRA_GADO"), escopo.ordem}})
        .toDouble();
}

double EmbutirPorCabeca(const EscopoPauta& escopo, double aEmbutir, double* totalCabecas)
{
    // Counts settled heads whatever the scope's situacao. With none the divisor is 0 and Oracle
    // rejects the query, so no row comes back to read.
    auto q = abre(QStringLiteral(R"(SELECT /*PRG# 3294*/ NVL(SUM(P.QUANTIDADE_ACERTO), 0) AS TOTAL_CABECAS,
       :A_EMBUTIR / NVL(SUM(P.QUANTIDADE_ACERTO), 0) AS EMBUTIR_POR_CABECA
  FROM TARVO_PEC.LOTE_ABATE_PRECO P
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = P.ID_LOTE_ABATE
 WHERE %1)")
                      .arg(QString::fromLatin1(escopo.porLote ? kEscopoLote : kEscopoOrdem)),
                  escopo.porLote ? QVariantMap{{QStringLiteral("A_EMBUTIR"), aEmbutir}}
                                 : QVariantMap{{QStringLiteral("A_EMBUTIR"), aEmbutir},
                                               {QStringLiteral("ID_ORDEM_COMPRA_GADO"), escopo.ordem}});
    // The pointer is optional; pass nullptr when only the share per head is wanted.
    if (totalCabecas)
        *totalCabecas = q->FieldByName(QStringLiteral("TOTAL_CABECAS"))->AsFloat();
    return q->FieldByName(QStringLiteral("EMBUTIR_POR_CABECA"))->AsFloat();
}

double AcrescimoDoDia(double especie, const QDate& data)
{
    // Two surcharges of one species and day never add up: the last entered applies.
    return primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3294*/ A.VALOR_ACRESCIMO FROM TARVO_PEC.ACRESCIMO_PAUTA A
 WHERE A.ID_ESPECIE_GADO = :E AND TRUNC(A.DATA) = :D
 ORDER BY A.ID_ACRESCIMO_PAUTA DESC)"),
                         {{QStringLiteral("E"), especie}, {QStringLiteral("D"), data}})
        .toDouble();
}

QString RegiaoUf(const QString& uf)
{
    // Trimmed so that padding cannot upset an exact comparison, such as the one with "DE" above.
    return primeiroValor(QStringLiteral("SELECT /*PRG# 3294*/ CODIGO_REGIAO_UF FROM TARVO_MAT.ESTADO WHERE UF = :UF"),
                         {{QStringLiteral("UF"), uf}})
        .toString()
        .trimmed();
}
