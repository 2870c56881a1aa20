/*
 * Shows a locked e-mail address with a masked password field and a remember box, and reports the
 * outcome in Autenticou. Both buttons set that flag before the window closes, so a caller can read
 * it, the password and the box afterwards.
 */
#include "purchase_orders/TF_AutenticaSenha.h"

#include "framework/RotinasControles.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_AutenticaSenha> F_AutenticaSenha;

TF_AutenticaSenha::TF_AutenticaSenha(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_AutenticaSenha"));
    SetCaption(QStringLiteral("Autenticação da Senha de Email"));
    resize(360, 170);
    B_Sair->SetCaption(QStringLiteral("C&ancelar"));
    B_Sair->SetHint(QStringLiteral("Fechar a tela cancelando o processo"));
    B_Confirma = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Confirma"), QStringLiteral("&Confirmar"),
                                     QStringLiteral("Confirmar a Senha"));
    B_Confirma->OnClick = [this] { B_ConfirmaClick(); };

    lblEmail = new ui::Label(this, QStringLiteral("lblEmail"), QStringLiteral("Email"));
    lblEmail->SetBounds(16, 56, 60, 16);
    edtEmail = new ui::Edit(this, QStringLiteral("edtEmail"));
    edtEmail->SetBounds(80, 54, 260, 21);
    // The address is only displayed, so it is disabled and taken out of the tab order, which
    // leaves the password as the first stop.
    edtEmail->SetEnabled(false);
    edtEmail->SetTabStop(false);
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Senha"));
    Label2->SetBounds(16, 86, 60, 16);
    edtSenha = new ui::Edit(this, QStringLiteral("edtSenha"));
    edtSenha->SetBounds(80, 84, 260, 21);
    edtSenha->SetPasswordChar(QLatin1Char('*'));
    cbGravaSenha = new ui::CheckBox(this, QStringLiteral("cbGravaSenha"), QStringLiteral("Lembrar Senha"));
    cbGravaSenha->SetBounds(80, 114, 200, 20);
    setTabOrder(edtSenha, cbGravaSenha);
}

void TF_AutenticaSenha::FormShow()
{
    TF_Single_Form5::FormShow();
    // The tool bar reads "&Confirmar", then "C&ancelar".
    B_Confirma->Tag = 0;
    B_Sair->Tag = 1;
    OrganizaToolBar(ToolBar1);
    if (edtSenha->CanFocus())
        edtSenha->SetFocus();
}

void TF_AutenticaSenha::B_ConfirmaClick()
{
    // trimmed() makes a password of blanks count as missing. Only the test is trimmed: edtSenha
    // keeps the text exactly as typed.
    if (edtSenha->text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Informe a senha e confirme!"), ui::mtInformation, {ui::mbOK});
        if (edtSenha->CanFocus())
            edtSenha->SetFocus();
        return;
    }
    Autenticou = true;
    Close();
}

void TF_AutenticaSenha::B_SairClick()
{
    // Cleared before the base class handles the exit, so leaving cannot be read as a confirmation.
    Autenticou = false;
    TF_Single_Form5::B_SairClick();
}
