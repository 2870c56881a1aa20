// The three functions the host calls; the first argument is reserved and never read.
#include "entry/Modulo.h"
#include "platform/ui/Form.h"

#include <QCoreApplication>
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
// Loading the library starts the module. What the application object still owns at the end
// (the multi-select search dialog, a modeless main window) goes while the application
// object is being destroyed: the library itself may stay mapped until the process ends.
struct Carga
{
    Carga()
    {
        IniciaModulo();
        qAddPostRoutine(ui::FreeApplicationForms);
    }
} carga;
} // namespace
