#include "database/packages/Packages.h"

namespace database::packages {

void RegisterAll(db::sqlite::PackageRegistry& registry)
{
    RegisterTarvo(registry);
}

} // namespace database::packages
