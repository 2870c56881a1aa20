// The three functions the host calls; the first argument is reserved and never read.
#include "entry/Modulo.h"
#include "platform/ui/Form.h"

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
// Loading the library starts the module; unloading it frees what the application object
// still owns (the multi-select search dialog, a modeless main window).
struct Carga
{
    Carga() { IniciaModulo(); }
    ~Carga() { ui::FreeApplicationForms(); }
} carga;
} // namespace
