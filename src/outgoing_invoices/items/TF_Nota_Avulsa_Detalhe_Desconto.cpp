/*
 * Lays out the discount window: a radio group for the type and right-aligned boxes for percentage
 * and value. The constructor ties each control to a field name only, and sets no data source.
 */
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Desconto.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

// A QPointer turns null by itself when the window is destroyed, so it can be tested before use.
QPointer<TF_Nota_Avulsa_Detalhe_Desconto> F_Nota_Avulsa_Detalhe_Desconto;

TF_Nota_Avulsa_Detalhe_Desconto::TF_Nota_Avulsa_Detalhe_Desconto(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe_Desconto"));
    SetCaption(QStringLiteral("Detalhes Desconto"));
    resize(420, 230);
    auto* corpo = new ui::Panel(this, QStringLiteral("Panel1"));
    corpo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    corpo->SetAlign(ui::Align::alClient);
    rgTipo = new ui::DBRadioGroup(corpo, QStringLiteral("rgTipo"), QStringLiteral("Tipo"));
    rgTipo->SetItems({QStringLiteral("Promocional"), QStringLiteral("Especial"), QStringLiteral("Concedido"),
                      QStringLiteral("Troca")});
    // Captions and stored codes pair up by position: the second caption, Especial, stores ES.
    // Adding or moving an entry in one list needs the same change in the other, or rows get the
    // wrong type.
    rgTipo->SetValues({QStringLiteral("PR"), QStringLiteral("ES"), QStringLiteral("CO"), QStringLiteral("TR")});
    rgTipo->SetColumns(2);
    rgTipo->SetBounds(8, 8, 400, 70);
    rgTipo->SetDataField(QStringLiteral("TIPO"));
    (new ui::Label(corpo, QStringLiteral("lbl_edtPercentual"), QStringLiteral("Percentual")))->SetBounds(8, 86, 100, 16);
    edtPercentual = new ui::DBEdit(corpo, QStringLiteral("edtPercentual"));
    edtPercentual->SetBounds(8, 102, 100, 24);
    edtPercentual->SetDataField(QStringLiteral("PERCENTUAL"));
    (new ui::Label(corpo, QStringLiteral("lbl_edtValor"), QStringLiteral("Valor")))->SetBounds(120, 86, 100, 16);
    edtValor = new ui::DBEdit(corpo, QStringLiteral("edtValor"));
    edtValor->SetBounds(120, 102, 120, 24);
    edtValor->SetDataField(QStringLiteral("VALOR"));
    for (ui::DBEdit* e : {edtPercentual, edtValor})
        e->setAlignment(Qt::AlignRight);
    FirstTabField = rgTipo;
}
