#include "framework/TF_Erro.h"

#include "framework/RotinasBanco.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_Erro> F_Erro;

TF_Erro::TF_Erro(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_Erro"));
    SetCaption(QStringLiteral("Mensagem"));
}

void TF_Erro::Translate(std::exception_ptr error)
{
    sMensagemTecnica = ui::ExceptionMessage(error);
    QString mensagem = sMensagemTecnica;
    try {
        mensagem = RetornaMensagemErroPkg(sMensagemTecnica);
    } catch (...) {
        // The handler must not fail in its turn: the technical text is shown instead.
    }
    ui::MessageDlg(mensagem, ui::mtError, {ui::mbOK});
}
