#pragma once
// A window used once: created into its single instance, used (shown) by the caller and
// released afterwards, also when the use raises.
#include "platform/ui/Form.h"

#include <QPointer>

template <class T, class F> void UsaELibera(QPointer<T>& instancia, QWidget* dono, F&& usa)
{
    ui::CreateForm(instancia, dono);
    try {
        usa(*instancia);
    } catch (...) {
        if (instancia)
            instancia->Free();
        throw;
    }
    if (instancia)
        instancia->Free();
}
