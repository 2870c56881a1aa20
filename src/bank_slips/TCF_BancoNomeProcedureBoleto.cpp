#include "bank_slips/TCF_BancoNomeProcedureBoleto.h"

#include "bank_slips/ApoioBanco.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

TCF_BancoNomeProcedureBoleto::TCF_BancoNomeProcedureBoleto(QWidget* owner) : ui::Form(owner)
{
    SetCaption(QStringLiteral("Impressão de Boletos"));
    SetBorderStyle(ui::BorderStyle::bsDialog);
    resize(420, 120);
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Nome do procedimento que imprimirá os Boletos"));
    Label1->SetBounds(12, 12, 396, 16);
    DBEdit1 = new ui::DBEdit(this, QStringLiteral("DBEdit1"), banco::RegistroBanco(),
                             QStringLiteral("PROCEDURE_IMPRIME_BOLETO"));
    DBEdit1->SetBounds(12, 30, 396, 22);
    B_Ok = new ui::Button(this, QStringLiteral("B_Ok"), QStringLiteral("&Ok"));
    B_Ok->SetBounds(222, 76, 90, 28);
    B_Cancela = new ui::Button(this, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Cancela->SetBounds(318, 76, 90, 28);
    B_Cancela->ModalResult = ui::mrCancel;
    B_Cancela->SetCancel(true);
}
