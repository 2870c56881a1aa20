/*
 * Builds the copy dialog as three stacked groups: the origin bank as plain labels, the kinds of
 * code as two independent check boxes, and the destination as a number with a search button and a
 * name label. The bank labels get no text here; they are public members, as are the inputs, so the
 * code that uses the dialog can fill and read them. The two closing buttons come from a shared
 * helper.
 */
#include "bank_slips/TCF_BancoCopiaConfigBoleto.h"

#include "bank_slips/ApoioBanco.h"
#include "platform/ui/Controls.h"

TCF_BancoCopiaConfigBoleto::TCF_BancoCopiaConfigBoleto(QWidget* owner) : ui::Form(owner)
{
    SetCaption(QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro"));
    SetBorderStyle(ui::BorderStyle::bsDialog);
    resize(470, 270);
    GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"), QStringLiteral("Banco Origem"));
    GroupBox1->SetBounds(10, 8, 450, 52);
    // The group box is the parent, so this position counts from its corner and not from the
    // form's.
    L_BancoOrigem = new ui::Label(GroupBox1, QStringLiteral("L_BancoOrigem"));
    L_BancoOrigem->SetBounds(12, 24, 50, 16);
    L_NomeBancoOrigem = new ui::Label(GroupBox1, QStringLiteral("L_NomeBancoOrigem"));
    L_NomeBancoOrigem->SetBounds(70, 24, 370, 16);

    GroupBox2 = new ui::GroupBox(this, QStringLiteral("GroupBox2"), QStringLiteral("Tipo Origem"));
    GroupBox2->SetBounds(10, 68, 450, 52);
    CheckBox1 = new ui::CheckBox(GroupBox2, QStringLiteral("CheckBox1"), QStringLiteral("Código de Barras"));
    CheckBox1->SetBounds(12, 22, 180, 20);
    CheckBox2 = new ui::CheckBox(GroupBox2, QStringLiteral("CheckBox2"), QStringLiteral("Linha Digitável"));
    CheckBox2->SetBounds(200, 22, 180, 20);

    GroupBox3 = new ui::GroupBox(this, QStringLiteral("GroupBox3"), QStringLiteral("Banco Destino"));
    GroupBox3->SetBounds(10, 128, 450, 56);
    edtBancoDestino = new ui::NumericEdit(GroupBox3, QStringLiteral("edtBancoDestino"));
    // Format and decimals are set before the value, so the initial 0 is shown as a whole number.
    edtBancoDestino->DisplayFormat = QStringLiteral("0");
    edtBancoDestino->DecimalPlaces = 0;
    edtBancoDestino->SetValue(0);
    edtBancoDestino->SetBounds(12, 22, 60, 22);
    b_banco = new ui::SpeedButton(GroupBox3, QStringLiteral("b_banco"), QStringLiteral("..."),
                                  QStringLiteral("Pesquisa Bancos"));
    b_banco->SetBounds(74, 22, 23, 22);
    L_NomeBancoDestino = new ui::Label(GroupBox3, QStringLiteral("L_NomeBancoDestino"));
    L_NomeBancoDestino->SetBounds(106, 25, 334, 16);

    const banco::BotoesOkCancela botoes = banco::CriaBotoesOkCancela(this, 200);
    B_Ok = botoes.ok;
    B_Cancela = botoes.cancela;
}
