// TARVO_FIN.PKG_INDICE: the symbol of a currency index.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

void RegisterIndice(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(
        QStringLiteral("TARVO_FIN.PKG_INDICE.CIFRA_MOEDA"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) {
            return scalar(engine,
                          QStringLiteral("SELECT CIFRA FROM TARVO_FIN.INDICE WHERE CODIGO_INDICE = :I"),
                          {{QStringLiteral("I"), args.value(0)}});
        });
}

} // namespace database::packages
