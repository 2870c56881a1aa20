#include "settlement/TF_LoginFaturamento.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_LoginFaturamento> F_LoginFaturamento;

TF_LoginFaturamento::TF_LoginFaturamento(QWidget* owner) : TCF_Login(owner)
{
    setObjectName(QStringLiteral("F_LoginFaturamento"));
    SetCaption(QStringLiteral("Login"));
    KeyPreview = true;
}

void TF_LoginFaturamento::B_OkClick()
{
    QString falha;
    const Tentativa resultado = Conecta(falha);
    RegistraTentativa(resultado, falha);
    // Wrong credentials close the dialog silently; a connection that could not be made at all
    // is reported, so it is not taken for a wrong password.
    if (resultado == Tentativa::FalhaConexao)
        ui::MessageDlg(falha, ui::mtError, {ui::mbOK});
    SetModalResult(resultado == Tentativa::Conectado ? ui::mrOk : ui::mrCancel);
}

void TF_LoginFaturamento::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    (void)shift;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        key = 0;
        B_Ok->Click();
    } else if (key == Qt::Key_Escape) {
        key = 0;
        B_Cancel->Click();
    }
}
