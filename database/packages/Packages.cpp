#include "database/packages/Packages.h"

namespace database::packages {

void RegisterAll(db::sqlite::PackageRegistry& registry)
{
    RegisterTarvo(registry);
    RegisterInconsistenciaContabil(registry);
    RegisterIntegracaoLog(registry);
    RegisterProdutoOrigemCombustivel(registry);
    RegisterItemNotaServico(registry);
    RegisterTituloPagar(registry);
    RegisterTituloReceber(registry);
}

} // namespace database::packages
