// TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO: the purchase unit of a company ("@" arroba, else "KG").
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

// Registers a read-only function that looks up one company parameter and turns its code into the
// unit's symbol.
void RegisterParamOrdemCompraGado(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(
        QStringLiteral("TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            const QVariant u =
                scalar(engine,
                       QStringLiteral("SELECT UNIDADE_COMPRA FROM TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO "
                                      " WHERE CODIGO_EMPRESA = :E"),
                       {{QStringLiteral("E"), args.value(0)}});
            // Only an exact 'A' gives the arroba. A null or any other code falls to "KG", so the
            // answer is never null.
            return u.toString() == QLatin1String("A") ? QStringLiteral("@") : QStringLiteral("KG");
        });
}

} // namespace database::packages
