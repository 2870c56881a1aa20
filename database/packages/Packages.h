#pragma once
// C++ bodies of the suite's stored packages, procedures and functions.
#include "platform/db/sqlite/Packages.h"

namespace database::packages {

void RegisterAll(db::sqlite::PackageRegistry& registry);

// One registration per package file.
void RegisterTarvo(db::sqlite::PackageRegistry& registry);  // TARVO.PKG_TARVO, PKG_ERRO, SET_NLS_PARAMETERS
void RegisterInconsistenciaContabil(db::sqlite::PackageRegistry& registry);  // TARVO_FIS.PKG_INCONSISTENCIA_CONTABIL
void RegisterIntegracaoLog(db::sqlite::PackageRegistry& registry);  // TARVO_MAT.PKG_INTEGRACAO_LOG
void RegisterProdutoOrigemCombustivel(db::sqlite::PackageRegistry& registry);  // TARVO_VEN.PKG_PRODUTO_ORIGEM_COMBUSTIVEL
void RegisterItemNotaServico(db::sqlite::PackageRegistry& registry);  // TARVO_MAT.PKG_ITEM_NOTA_SERVICO
void RegisterTituloPagar(db::sqlite::PackageRegistry& registry);  // TARVO_FIN.PKG_TITULO_PAGAR
void RegisterTituloReceber(db::sqlite::PackageRegistry& registry);  // TARVO_FIN.PKG_TITULO_RECEBER

} // namespace database::packages
