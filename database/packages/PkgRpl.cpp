// TARVO.PKG_RPL: the replication switch. The reference database does not replicate; the mode
// is kept as a session variable so a caller can see it on and off.
#include "database/packages/Packages.h"

#include "platform/db/sqlite/Engine.h"

namespace database::packages {

using db::sqlite::Engine;

void RegisterRpl(db::sqlite::PackageRegistry& registry)
{
    static const QString modo = QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE");
    registry.addProcedure(QStringLiteral("TARVO.PKG_RPL.ENABLE_REPLICATION_MODE"), {},
                          [](Engine& engine, QVector<QVariant>&) { engine.setPackageVariable(modo, 1); });
    registry.addProcedure(QStringLiteral("TARVO.PKG_RPL.DISABLE_REPLICATION_MODE"), {},
                          [](Engine& engine, QVector<QVariant>&) { engine.setPackageVariable(modo, 0); });
    // Whether the mode is on (1) in this session.
    registry.addFunction(QStringLiteral("TARVO.PKG_RPL.IS_REPLICATION_MODE"), 0, 0,
                         [](Engine& engine, const QVector<QVariant>&) -> QVariant {
                             return engine.packageVariable(modo).toInt();
                         });
}

} // namespace database::packages
