/*
 * Asks for one number and answers through two places: the text goes to the notes window's v_aux,
 * and ok tells whether it was accepted. Both buttons hand the text back, so a caller must test ok
 * before using it.
 */
#include "outgoing_invoices/invoiced_notes/TF_Numero_Nota.h"

#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/ui/Controls.h"

QPointer<TF_Numero_Nota> F_Numero_Nota;

TF_Numero_Nota::TF_Numero_Nota(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Numero_Nota"));
    SetCaption(QStringLiteral("Formulário Inicial"));
    resize(300, 130);
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Número do formulário Inicial:"));
    Label1->SetBounds(12, 56, 182, 16);
    Edit_Numero = new ui::NumericEdit(this, QStringLiteral("Edit_Numero"));
    // Whole numbers without separators: the caller reads the text back as a number.
    Edit_Numero->DecimalPlaces = 0;
    Edit_Numero->DisplayFormat = QStringLiteral("0");
    Edit_Numero->SetBounds(196, 52, 90, 22);
    Label1->SetFocusControl(Edit_Numero);
}

void TF_Numero_Nota::FormShow()
{
    Edit_Numero->SetValue(F_Nota_Faturada ? F_Nota_Faturada->v_numero_aux : 0);
    SetActiveControl(Edit_Numero);
    // Reset at each showing, so that an earlier OK does not count for a dialog closed without
    // either button.
    ok = 0;
}

void TF_Numero_Nota::DevolveNumero()
{
    if (F_Nota_Faturada)
        F_Nota_Faturada->v_aux = Edit_Numero->Text().trimmed();
}

void TF_Numero_Nota::B_OKClick()
{
    TFilter::B_OKClick();
    DevolveNumero();
    ok = 1;
}

void TF_Numero_Nota::B_CancelaClick()
{
    TFilter::B_CancelaClick();
    // The text is returned on cancelling too; only ok differs from the OK path.
    DevolveNumero();
    ok = 0;
}
