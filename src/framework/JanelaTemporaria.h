#pragma once
// Windows used for one action: created (into their single instance, when they have one, owned
// by dono or the application when null), used, and released when the use ends, also when it
// raises.
#include "platform/ui/Form.h"

#include <QPointer>
#include <utility>

template <class T> struct LiberaJanela
{
    QPointer<T>& janela;
    ~LiberaJanela()
    {
        if (janela)
            janela->Free();
    }
};

template <class T, class F> void UsaELibera(QPointer<T>& instancia, QWidget* dono, F&& usa)
{
    ui::CreateForm(instancia, dono);
    LiberaJanela<T> libera{instancia};
    usa(*instancia);
}

// A window without a global instance, shown modally once.
template <class T, class... Args> void MostraModalELibera(QWidget* dono, Args&&... args)
{
    QPointer<T> janela = ui::CreateForm<T>(dono, std::forward<Args>(args)...);
    LiberaJanela<T> libera{janela};
    janela->ShowModal();
}
