/*
 * Asks for the password again and turns the result into a yes or no for the caller. The menu
 * shortcuts press the dialog's own buttons, so Enter and Escape take the same path as a click.
 */
#include "purchase_orders/TF_LoginOrdemCompra.h"

#include "framework/JanelaTemporaria.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

QPointer<TF_LoginOrdemCompra> F_LoginOrdemCompra;

TF_LoginOrdemCompra::TF_LoginOrdemCompra(QWidget* owner) : TCF_Login(owner)
{
    setObjectName(QStringLiteral("F_LoginOrdemCompra"));
    SetCaption(QStringLiteral("Login"));
    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Ok1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Ok1"), QStringLiteral("&Ok"), Qt::Key_Return);
    Ok1->OnClick = [this] { B_Ok->Click(); };
    Cancel1 =
        new ui::MenuItem(PopupMenu1, QStringLiteral("Cancel1"), QStringLiteral("&Cancel"), Qt::Key_Escape);
    Cancel1->OnClick = [this] { B_Cancel->Click(); };
    SetPopupMenu(PopupMenu1);
}

void TF_LoginOrdemCompra::B_OkClick()
{
    QString falha;
    const Tentativa resultado = Conecta(falha);
    // Recorded before the outcome is acted on, so failed attempts are registered as well as
    // successful ones.
    RegistraTentativa(resultado, falha);
    if (resultado == Tentativa::Conectado) {
        SetModalResult(ui::mrOk);
        return;
    }
    // The text depends on whether the connection itself failed or the login was refused.
    ui::MessageDlg(MensagemFalhaLogin(resultado != Tentativa::FalhaConexao, falha), ui::mtError, {ui::mbOK});
    if (Edit2->CanFocus())
        Edit2->SetFocus();
}

bool ReautenticaUsuario(QWidget* owner)
{
    bool conectou = false;
    UsaELibera(F_LoginOrdemCompra, owner, [&](TF_LoginOrdemCompra& login) {
        login.ShowModal();
        // Copied out while the dialog still exists, because UsaELibera releases it afterwards.
        conectou = login.conectou;
    });
    return conectou;
}
