/*
 * Builds a small dialog that edits two numeric columns of the bank record, one for the line and
 * one for the column of a printed item. The caller passes the caption and both column names, so
 * the same class serves different items. The edits are bound straight to the record, and both
 * buttons first drop the focus and then end the dialog with their own result.
 */
#include "bank_slips/TCF_BancoDetalheChequeValores.h"

#include "bank_slips/ApoioBanco.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

namespace {

ui::DBNumericEdit* Posicao(QWidget* pai, const char* nome, const QString& campo, int y)
{
    auto* e = new ui::DBNumericEdit(pai, QLatin1String(nome));
    e->DisplayFormat = QStringLiteral("0");
    e->DecimalPlaces = 0;
    // Bound once the format is set, so the first value shows as a whole number.
    e->SetDataField(campo);
    e->SetDataSource(banco::RegistroBanco());
    e->SetBounds(70, y, 70, 22);
    return e;
}

} // namespace

TCF_BancoDetalheChequeValores::TCF_BancoDetalheChequeValores(QWidget* owner, const QString& caption,
                                                             const QString& campoLinha,
                                                             const QString& campoColuna)
    : ui::Form(owner)
{
    SetCaption(caption);
    SetBorderStyle(ui::BorderStyle::bsDialog);
    // Clears only the minimize and maximize bits and keeps the other window flags as they were.
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    FormPosition = ui::Position::poScreenCenter;
    resize(250, 130);
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Linha"));
    Label1->SetBounds(16, 19, 50, 16);
    DBSpinEdit1 = Posicao(this, "DBSpinEdit1", campoLinha, 16);
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Coluna"));
    Label2->SetBounds(16, 51, 50, 16);
    DBSpinEdit2 = Posicao(this, "DBSpinEdit2", campoColuna, 48);
    const banco::BotoesOkCancela botoes = banco::CriaBotoesOkCancela(this, 90);
    B_Ok = botoes.ok;
    B_Cancela = botoes.cancela;
    // What was typed reaches the record with either button: "&Cancela" undoes nothing.
    B_Ok->OnClick = [this] {
        // Taking the focus away makes the edit hand over what was typed. It comes before the modal
        // result so the value is in the record by the time the dialog closes.
        SetActiveControl(nullptr);
        SetModalResult(ui::mrOk);
    };
    B_Cancela->OnClick = [this] {
        SetActiveControl(nullptr);
        SetModalResult(ui::mrCancel);
    };
}

void TCF_BancoDetalheChequeValores::FormShow()
{
    // Starts typing at the line number whenever the dialog is shown.
    DBSpinEdit1->SetFocus();
}
