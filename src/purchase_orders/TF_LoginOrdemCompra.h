#pragma once
// "Login": the session user's password again before an order is approved, its negotiated
// value and term are changed, or a lot's prices are edited.
#include "purchase_orders/TCF_Login.h"

#include <QPointer>

namespace ui {
class MenuItem;
class PopupMenu;
} // namespace ui

class TF_LoginOrdemCompra : public TCF_Login
{
    Q_OBJECT
public:
    explicit TF_LoginOrdemCompra(QWidget* owner = nullptr);

    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Ok1;
    ui::MenuItem* Cancel1;

    // A failed attempt keeps the dialog open for another one.
    void B_OkClick() override;
};

extern QPointer<TF_LoginOrdemCompra> F_LoginOrdemCompra;

// The re-login every caller runs: the dialog created into its instance, shown, read and
// released; true when the session user's password opened the login connection.
bool ReautenticaUsuario(QWidget* owner);
