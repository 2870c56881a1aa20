#include "outgoing_invoices/TF_Faturamento_Nota_Saida.h"

QPointer<TF_Faturamento_Nota_Saida> F_Faturamento_Nota_Saida;

TF_Faturamento_Nota_Saida::TF_Faturamento_Nota_Saida(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Faturamento_Nota_Saida"));
    SetCaption(QStringLiteral("Detalhes Nota Fiscal"));
}
