#pragma once
// The rules an ICMS group item applies to an outgoing item when its product is chosen: which of
// the group's variants the customer gets, the poverty-fund rate, the presumed-credit
// parametrisation it must carry and the single-phase fuel defaults. Pure logic over the group
// row's columns, so it is tested without a window.
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace grupo_icms {

// A column of the group item's row by name (null when the column is null).
using Coluna = std::function<QVariant(const char*)>;

struct Variante
{
    QVariant cst;
    double aliquota = 0;
    double reducao = 0;
    QVariant diferido; // may stay null
};

// The group's CST, rate, reduction and deferral for a customer in Simples Nacional or not and a
// final consumer or not (null flags read as 0).
Variante EscolheVariante(const Coluna& grupo, int simplesNacional, int consumidorFinal);

// The group's own poverty-fund rate for type "G", else the state's rate for the classification.
QVariant PercentualFundoPobreza(const Coluna& grupo, const QVariant& percentualEstado);

// The presumed-credit benefit of a group must name its adjustment codes, history and remark:
// the message for the first one missing, empty when all are filled.
QString FaltaNoCreditoPresumido(const QString& uf, const QString& codigoAjuste, const QString& codigoAjusteApuracao,
                                const QString& idHistorico, const QString& observacao);

// The single-phase fuel defaults of a new item by the CST just copied.
struct Monofasico
{
    std::optional<double> icms;
    std::optional<double> adRemReten;
    bool copiaCombustivel = false; // blend index, destination share and ANP code
};
Monofasico PadraoMonofasico(const QString& cst, const Coluna& grupo);

} // namespace grupo_icms
