// TARVO_PEC.PKG_ADIANTAMENTO_COMPRA_GADO: the ICMS of an order still to be advanced.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

void RegisterAdiantamentoCompraGado(db::sqlite::PackageRegistry& registry)
{
    // The order's ICMS less the "ICMS COMPRA" advances already made, never below zero.
    registry.addFunction(
        QStringLiteral("TARVO_PEC.PKG_ADIANTAMENTO_COMPRA_GADO.VALOR_ADIANTAMENTO_ICMS"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) {
            const QVariant v = scalar(
                engine,
                QStringLiteral("SELECT GREATEST(NVL(O.VALOR_ICMS, 0) - "
                               "       NVL((SELECT SUM(A.VALOR) FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A "
                               "             WHERE A.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO "
                               "               AND A.TIPO = 'ICMS COMPRA'), 0), 0) "
                               "  FROM TARVO_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = :O"),
                {{QStringLiteral("O"), args.value(0)}});
            return v.isNull() ? QVariant(0) : v;
        });
}

} // namespace database::packages
