// TARVO_PEC.PKG_ACERTO.NUMERO_MAPA_INCENTIVO_PRECOCE: the early-slaughter incentive map number
// of a settlement, which its entry invoice's NF-e carries as a taxpayer observation.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

void RegisterMapaIncentivoPrecoce(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(QStringLiteral("TARVO_PEC.PKG_ACERTO.NUMERO_MAPA_INCENTIVO_PRECOCE"), 1, 1,
                         [](db::sqlite::Engine& engine, const QVector<QVariant>& args) {
                             return apoio::scalar(engine,
                                                  QStringLiteral("SELECT TRIM(NUMERO_MAPA_INCENTIVO_PRECOCE) FROM "
                                                                 "TARVO_PEC.ACERTO WHERE ID_ACERTO = :A"),
                                                  {{QStringLiteral("A"), args.value(0)}});
                         });
}

} // namespace database::packages
