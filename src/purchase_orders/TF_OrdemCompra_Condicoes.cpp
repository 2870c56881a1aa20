// The list's and its search's conditions, rewritten to the form the engine can walk an index by.
#include "purchase_orders/TF_OrdemCompra.h"

#include "platform/db/Query.h"

#include <utility>

void TF_OrdemCompra::CondicaoOrdem(db::Query& consulta, bool umaOrdem)
{
    static const QString todas =
        QStringLiteral("(:ID_ORDEM_COMPRA_GADO = 0 OR C.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)");
    static const QString uma = QStringLiteral("(C.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)");
    const QString texto = consulta.SQL.Text();
    QString novo = texto;
    novo.replace(umaOrdem ? todas : uma, umaOrdem ? uma : todas);
    if (novo != texto)
        consulta.SQL = novo;
}

void TF_OrdemCompra::CondicaoData(db::Query& consulta, const char* usada)
{
    // The date a search uses is written as a plain range, so the engine walks its index instead
    // of every order; the others keep their switch.
    const QString texto = consulta.SQL.Text();
    QString novo = texto;
    for (const auto& [chave, coluna] : {std::pair{"ORDEM_COMPRA", "DATA_COMPRA"}, std::pair{"ABATE", "DATA_ABATE"},
                                        std::pair{"FECHAMENTO", "DATA_FECHAMENTO"},
                                        std::pair{"EMISSAO", "DATA_EMISSAO"}}) {
        const QString faixa = QStringLiteral("C.%1 BETWEEN :DATA_INICIO AND :DATA_FIM)").arg(QLatin1String(coluna));
        const QString livre = QStringLiteral("(:%1 = 0 OR ").arg(QLatin1String(chave)) + faixa;
        const QString fixa = QStringLiteral("(:%1 = 1 AND ").arg(QLatin1String(chave)) + faixa;
        const bool esta = usada && qstrcmp(usada, chave) == 0;
        novo.replace(esta ? livre : fixa, esta ? fixa : livre);
    }
    if (novo != texto)
        consulta.SQL = novo;
}
