#pragma once
// The price and total rules of a purchase order's items, without a window: the purchase-quota
// rule, the origination-price rule and the order's totals with ICMS and Funrural rounded per
// group of equal rates.
#include <QList>
#include <QString>
#include <optional>

// A price situation: its code and the text the items grid shows.
struct TSituacaoPreco
{
    QString codigo;
    QString descricao;
};

// The typed figures of an item that would corrupt the order's totals and instalments: a head
// count below 1, an average weight or a unit price of 0 or less. The refusal naming the
// first such field; empty when the figures make sense.
QString RecusaValoresItem(double quantidade, double pesoMedio, double valorArroba);

// "Ok" for "O", "Liberado" for "L", "Ag. Liberação" for any other code.
QString DescricaoSituacaoCota(const QString& codigo);

// What the quota rule reads for an item's date, species and state.
struct TCotaItem
{
    bool existeCota = false;  // a quota row was found
    double precoAVista = 0;   // the quota's cash price (0 without a row)
    double precoAPrazo = 0;   // the quota's term price
    std::optional<double> liberado; // the latest release for the item's payment kind
};

// The quota rule's verdict: the situation, or the refusal message (method "G" only).
struct TResultadoCota
{
    QString situacao;
    QString recusa; // not empty: the item is refused with this text
};

TResultadoCota RegraCota(const QString& metodo, const QString& formaPagamento, double preco,
                         const TCotaItem& cota);

// The origination-price rule: "PO" up to the base value, "DM" within base plus margin, "AM" above.
TSituacaoPreco RegraOriginacao(double valorBase, double margem, double preco);

// One item as the totals query returns it, joined with the order's property and state.
struct TItemTotal
{
    std::optional<double> quantidade;
    std::optional<double> pesoMedio;
    std::optional<double> valorArroba;
    std::optional<double> valorPautaItem;   // the item's own reference price
    std::optional<double> pautaValor;       // the state's reference price row, when there is one
    std::optional<double> descontoIcms;     // that row's ICMS discount (null without a row)
    std::optional<double> aliquotaIcms;     // the state's cattle ICMS rate
    std::optional<double> aliquotaFunrural; // the property's Funrural rate
};

struct TTotaisOrdem
{
    double valorTotal = 0;
    double valorPauta = 0;
    double cabecas = 0;
    double valorIcms = 0;
    double valorFunrural = 0;
};

// The order's totals; ICMS and Funrural are rounded to cents per group of equal state ICMS
// rate, property Funrural rate and ICMS discount, then summed.
TTotaisOrdem SomaTotaisItens(const QList<TItemTotal>& itens);
