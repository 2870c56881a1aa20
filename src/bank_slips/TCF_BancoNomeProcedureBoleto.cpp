/*
 * Builds a dialog with one edit bound to PROCEDURE_IMPRIME_BOLETO of the bank record, so the text
 * lives in that record and not in the form. The buttons come from the shared helper and are kept
 * in B_Ok and B_Cancela.
 */
#include "bank_slips/TCF_BancoNomeProcedureBoleto.h"

#include "bank_slips/ApoioBanco.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

TCF_BancoNomeProcedureBoleto::TCF_BancoNomeProcedureBoleto(QWidget* owner) : ui::Form(owner)
{
    SetCaption(QStringLiteral("Impressão de Boletos"));
    SetBorderStyle(ui::BorderStyle::bsDialog);
    resize(420, 120);
    Label1 = new ui::Label(this, QStringLiteral("Label1"),
                           QStringLiteral("Nome do procedimento que imprimirá os Boletos"));
    Label1->SetBounds(12, 12, 396, 16);
    DBEdit1 = new ui::DBEdit(this, QStringLiteral("DBEdit1"), banco::RegistroBanco(),
                             QStringLiteral("PROCEDURE_IMPRIME_BOLETO"));
    DBEdit1->SetBounds(12, 30, 396, 22);
    const banco::BotoesOkCancela botoes = banco::CriaBotoesOkCancela(this, 76);
    B_Ok = botoes.ok;
    B_Cancela = botoes.cancela;
}
