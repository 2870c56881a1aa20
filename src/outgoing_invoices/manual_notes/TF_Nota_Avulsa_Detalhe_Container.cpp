#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe_Container.h"

QPointer<TF_Nota_Avulsa_Detalhe_Container> F_Nota_Avulsa_Detalhe_Container;

TF_Nota_Avulsa_Detalhe_Container::TF_Nota_Avulsa_Detalhe_Container(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe_Container"));
    SetCaption(QStringLiteral("Container da Nota Fiscal de Saída Manual"));
}
