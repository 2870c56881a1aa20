#pragma once
// C++ bodies of the suite's stored packages, procedures and functions.
#include "platform/db/sqlite/Packages.h"

namespace database::packages {

void RegisterAll(db::sqlite::PackageRegistry& registry);

// One registration per package file.
void RegisterTarvo(db::sqlite::PackageRegistry& registry);  // TARVO.PKG_TARVO, PKG_ERRO, SET_NLS_PARAMETERS

} // namespace database::packages
