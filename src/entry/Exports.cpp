// The three functions the host calls; the first argument is reserved and never read.
#include "entry/Modulo.h"

#include <QtGlobal>

extern "C" {

Q_DECL_EXPORT void DBSync(void* /*reserved*/, void* databaseHandle)
{
    SincronizaBanco(*static_cast<std::shared_ptr<db::Session>*>(databaseHandle));
}

Q_DECL_EXPORT void Ex_F_Faturamento(void* /*reserved*/, unsigned char modal)
{
    ExecutaFaturamento(modal != 0);
}

Q_DECL_EXPORT void LibExit(void)
{
    FinalizaModulo();
}
}

namespace {
// Loading the library starts the module.
struct Carga
{
    Carga() { IniciaModulo(); }
} carga;
} // namespace
