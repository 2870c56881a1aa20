#include "settlement/TF_FaturamentoEntrada.h"

QPointer<TF_FaturamentoEntrada> F_FaturamentoEntrada;

TF_FaturamentoEntrada::TF_FaturamentoEntrada(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_FaturamentoEntrada"));
    SetCaption(QStringLiteral("Faturamento de Entrada"));
}
