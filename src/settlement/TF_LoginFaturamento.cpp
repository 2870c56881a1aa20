#include "settlement/TF_LoginFaturamento.h"

#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_LoginFaturamento> F_LoginFaturamento;

TF_LoginFaturamento::TF_LoginFaturamento(QWidget* owner) : TCF_Login(owner)
{
    setObjectName(QStringLiteral("F_LoginFaturamento"));
    SetCaption(QStringLiteral("Login"));
    KeyPreview = true;
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

void TF_LoginFaturamento::B_OkClick()
{
    QString falha;
    const Tentativa resultado = Conecta(falha);
    // The connection only proves the password; it is not kept open.
    Database_Login->Close();
    RegistraTentativa(resultado, falha);
    // One attempt, then the dialog closes; the user is told why it failed, and a connection
    // that could not be made at all is not taken for a wrong password.
    if (resultado != Tentativa::Conectado)
        ui::MessageDlg(MensagemFalhaLogin(resultado != Tentativa::FalhaConexao, falha),
                       resultado == Tentativa::FalhaConexao ? ui::mtError : ui::mtWarning, {ui::mbOK});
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
