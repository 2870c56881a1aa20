/*
 * Grades the prices and adds up the totals of a purchase order's items from values the caller has
 * already read, keeping no state between calls. RecusaValoresItem guards the typed figures,
 * RegraCota and RegraOriginacao grade a price, and SomaTotaisItens folds the item list into the
 * order's totals. Tax amounts are held per rate group until the last loop rounds them.
 */
#include "purchase_orders/RegrasItemOrdemCompra.h"

#include "platform/db/Format.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <map>
#include <tuple>

QString RecusaValoresItem(double quantidade, double pesoMedio, double valorArroba)
{
    if (quantidade < 1)
        return QStringLiteral("ATENÇÃO: A Quantidade deve ser de pelo menos 1 cabeça! ");
    if (pesoMedio <= 0)
        return QStringLiteral("ATENÇÃO: A Média de peso deve ser maior que zero! ");
    if (valorArroba <= 0)
        return QStringLiteral("ATENÇÃO: O Valor unitário deve ser maior que zero! ");
    return {};
}

QString DescricaoSituacaoCota(const QString& codigo)
{
    if (codigo == QLatin1String("O"))
        return QStringLiteral("Ok");
    if (codigo == QLatin1String("L"))
        return QStringLiteral("Liberado");
    return QStringLiteral("Ag. Liberação");
}

// Method "G" refuses a price above the limit or a date without a quota; under any other method the
// same cases pass with situation "A", shown as awaiting release.
TResultadoCota RegraCota(const QString& metodo, const QString& formaPagamento, double preco,
                         const TCotaItem& cota)
{
    const bool aVista = formaPagamento == QLatin1String("VI");
    const bool aPrazo = formaPagamento == QLatin1String("PR");
    // A release replaces one limit while precoCota stays the plain quota price, which tells a
    // released price from a normal one: with quota 300 and release 310, 300 is "O", 305 is "L" and
    // 312 is over the limit.
    double permitidoVista = cota.precoAVista;
    double permitidoPrazo = cota.precoAPrazo;
    // The release was read for the item's own payment kind.
    if (cota.liberado)
        (aVista ? permitidoVista : permitidoPrazo) = *cota.liberado;
    const double precoCota = aVista ? cota.precoAVista : cota.precoAPrazo;

    TResultadoCota r;
    if (metodo == QLatin1String("G")) {
        if (!cota.existeCota) {
            r.recusa = QStringLiteral("Não existe Cota para esta data! ");
            return r;
        }
        if (aVista && preco > permitidoVista) {
            r.recusa = QStringLiteral("Valor ultrapassa a Cota! O Valor à Vista permitido é ") +
                       db::FormatFloat(QStringLiteral("###,###0.00"), permitidoVista);
            return r;
        }
        if (aPrazo && preco > permitidoPrazo) {
            r.recusa = QStringLiteral("Valor ultrapassa a Cota! O Valor à Prazo permitido é ") +
                       db::FormatFloat(QStringLiteral("###,###0.00"), permitidoPrazo);
            return r;
        }
        r.situacao = preco > precoCota ? QStringLiteral("L") : QStringLiteral("O");
        return r;
    }
    if (!cota.existeCota || (aVista && preco > permitidoVista) || (aPrazo && preco > permitidoPrazo))
        r.situacao = QStringLiteral("A");
    else
        r.situacao = preco > precoCota ? QStringLiteral("L") : QStringLiteral("O");
    return r;
}

TSituacaoPreco RegraOriginacao(double valorBase, double margem, double preco)
{
    // With base 10 and margin 0.5, a price of 10 is "PO", 10.5 is "DM" and 10.6 is "AM".
    if (valorBase >= preco)
        return {QStringLiteral("PO"), QStringLiteral("Preço Ok")};
    if (db::sqlite::functions::round15(valorBase + margem) >= preco)
        return {QStringLiteral("DM"), QStringLiteral("Preço Dentro da Margem")};
    return {QStringLiteral("AM"), QStringLiteral("Preço Acima da Margem")};
}

TTotaisOrdem SomaTotaisItens(const QList<TItemTotal>& itens)
{
    using db::sqlite::functions::round15;
    using db::sqlite::functions::roundNumber;
    // Null rates group apart from any rate (a missing value never equals a present one).
    using Chave = std::tuple<std::optional<double>, std::optional<double>, std::optional<double>>;
    struct Grupo
    {
        double icms = 0;
        double funrural = 0;
    };
    std::map<Chave, Grupo> grupos;
    TTotaisOrdem t;
    for (const TItemTotal& i : itens) {
        const double q = i.quantidade.value_or(0);
        // The state's price row wins over the item's own reference price, even when the row holds
        // 0.
        const double r = i.pautaValor ? *i.pautaValor : i.valorPautaItem.value_or(0);
        t.valorTotal = round15(t.valorTotal + i.pesoMedio.value_or(0) * i.valorArroba.value_or(0) * q);
        t.valorPauta = round15(t.valorPauta + q * r);
        t.cabecas += q;
        Grupo& g = grupos[Chave{i.aliquotaIcms, i.aliquotaFunrural, i.descontoIcms}];
        // The discount is the share of ICMS that remains, except that 0 means no reduction: a base
        // of 1000 at 12 gives 120 with discount 0 and 48 with discount 40. A null rate or discount
        // adds no ICMS.
        if (i.descontoIcms && i.aliquotaIcms) {
            const double f = *i.descontoIcms == 0 ? 1.0 : *i.descontoIcms / 100;
            g.icms = round15(g.icms + q * r * *i.aliquotaIcms / 100 * f);
        }
        if (i.aliquotaFunrural)
            g.funrural = round15(g.funrural + q * r * *i.aliquotaFunrural / 100);
    }
    // Rounding waits until a group is complete: amounts of 0.004 and 0.004 give 0.01 in one group
    // but 0.00 in two.
    for (const auto& [chave, g] : grupos) {
        t.valorIcms = round15(t.valorIcms + roundNumber(g.icms, 2));
        t.valorFunrural = round15(t.valorFunrural + roundNumber(g.funrural, 2));
    }
    return t;
}
