// TARVO_FIS.PKG_CONTA_CONTABIL: whether an accounting account has child accounts.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

void RegisterContaContabil(db::sqlite::PackageRegistry& registry)
{
    // Looks one level down only: an account with three direct children gives 1, a leaf gives 0.
    registry.addFunction(
        QStringLiteral("TARVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            // COUNT returns a row even when nothing matches, and a null account equals no parent,
            // so it also ends as 0.
            const QVariant n = scalar(
                engine,
                QStringLiteral(
                    "SELECT COUNT(*) FROM TARVO_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL_PAI = :C"),
                {{QStringLiteral("C"), args.value(0)}});
            return n.toLongLong() > 0 ? 1 : 0;
        });
}

} // namespace database::packages
