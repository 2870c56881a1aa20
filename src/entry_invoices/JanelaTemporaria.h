#pragma once
// A window used for one action: created into its single instance (owned by dono, or the
// application when null), used, and released when the use ends, also when it raises.
#include "platform/ui/Form.h"

#include <QPointer>

template <class T, class F> void UsaELibera(QPointer<T>& instancia, QWidget* dono, F&& usa)
{
    ui::CreateForm(instancia, dono);
    struct Libera
    {
        QPointer<T>& janela;
        ~Libera()
        {
            if (janela)
                janela->Free();
        }
    } libera{instancia};
    usa(*instancia);
}
