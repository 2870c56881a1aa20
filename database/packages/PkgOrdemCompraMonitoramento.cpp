// TARVO_PEC.PKG_ORDEM_COMPRA_MONITORAMENTO: the supplier-monitoring status of an order.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

// Registers a read-only function that turns the two state codes of an order's latest monitoring
// request into a label.
void RegisterOrdemCompraMonitoramento(db::sqlite::PackageRegistry& registry)
{
    // The newest request of the order decides: its verdict once answered, else "Em Análise".
    registry.addFunction(
        QStringLiteral("TARVO_PEC.PKG_ORDEM_COMPRA_MONITORAMENTO.STATUS_MONITORAMENTO"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            // The newest request is the one with the highest id; older ones are ignored even if
            // they had a verdict.
            const db::sqlite::Result r =
                query(engine,
                      QStringLiteral("SELECT NVL(SITUACAO_SOLICITACAO, 0), NVL(SITUACAO_MONITORAMENTO, 0) "
                                     "  FROM TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO "
                                     " WHERE ID_ORDEM_COMPRA_GADO = :ID "
                                     " ORDER BY ID_ORDEM_COMPRA_MONITORAMENTO DESC FETCH FIRST 1 ROWS ONLY"),
                      {{QStringLiteral("ID"), args.value(0)}});
            // An order never submitted to monitoring answers null, which keeps it apart from one
            // still waiting.
            if (r.rowCount() == 0)
                return QVariant();
            // The verdict is tested first and wins over the request state: request 3 with verdict
            // 1 gives "Liberado", while request 3 with verdict 0 falls through to "Dados
            // Insuficientes".
            switch (r.at(0, 1).toInt()) {
            case 1:
                return QStringLiteral("Liberado");
            case 2:
                return QStringLiteral("Alerta");
            case 3:
                return QStringLiteral("Bloqueado");
            default:
                break;
            }
            if (r.at(0, 0).toInt() == 3)
                return QStringLiteral("Dados Insuficientes");
            return QString::fromUtf8("Em Análise");
        });
}

} // namespace database::packages
