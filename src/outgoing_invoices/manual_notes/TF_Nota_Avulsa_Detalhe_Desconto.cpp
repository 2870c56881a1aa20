#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe_Desconto.h"

QPointer<TF_Nota_Avulsa_Detalhe_Desconto> F_Nota_Avulsa_Detalhe_Desconto;

TF_Nota_Avulsa_Detalhe_Desconto::TF_Nota_Avulsa_Detalhe_Desconto(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe_Desconto"));
    SetCaption(QStringLiteral("Desconto da Nota Fiscal de Saída Manual"));
}
