#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe_Item.h"

QPointer<TF_Nota_Avulsa_Detalhe_Item> F_Nota_Avulsa_Detalhe_Item;

TF_Nota_Avulsa_Detalhe_Item::TF_Nota_Avulsa_Detalhe_Item(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe_Item"));
    SetCaption(QStringLiteral("Item da Nota Fiscal de Saída Manual"));
}
