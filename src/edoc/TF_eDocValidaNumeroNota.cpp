#include "edoc/TF_eDocValidaNumeroNota.h"

#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

TF_eDocValidaNumeroNota::TF_eDocValidaNumeroNota(QWidget* owner) : TFilter5(owner)
{
    setObjectName(QStringLiteral("F_eDocValidaNumeroNota"));
    SetCaption(QStringLiteral("Formulário de Confirmação"));
    FormPosition = ui::Position::poScreenCenter;
    resize(300, 130);
    GroupBox1 =
        new ui::GroupBox(this, QStringLiteral("GroupBox1"), QStringLiteral("Informe o Número da Nota"));
    GroupBox1->SetBounds(8, 40, 284, 78);
    Label1 = new ui::Label(GroupBox1, QStringLiteral("Label1"), QStringLiteral("Número"));
    Label1->SetBounds(12, 22, 80, 16);
    Edit1 = new ui::Edit(GroupBox1, QStringLiteral("Edit1"));
    Edit1->SetBounds(12, 40, 160, 22);
}

void TF_eDocValidaNumeroNota::SpeedButton2Click()
{
    const QString digitado = Edit1->Text().trimmed();
    if (digitado.isEmpty()) {
        ui::MessageDlg(QStringLiteral("É necessário informar o número da Nota!"), ui::mtError, {ui::mbOK});
        Edit1->SetFocus();
        throw platform::Abort();
    }
    // Compared as numbers: "0012" is form 12.
    bool ok = false;
    const double numero = digitado.toDouble(&ok);
    if (!ok || numero != v_numero_nota) {
        ui::MessageDlg(
            QStringLiteral("O Número de Documento informado (") + digitado +
                QStringLiteral(") não corresponde com a Sequencia correta de Numeração das Notas (") +
                QString::number(qint64(v_numero_nota)) + QStringLiteral("). Por favor, verifique!"),
            ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    SetModalResult(ui::mrOk);
}
