/*
 * Builds a bare 520 by 320 window with a name and caption only.
 */
#include "freight/TF_GerarFrete.h"

QPointer<TF_GerarFrete> F_GerarFrete;

TF_GerarFrete::TF_GerarFrete(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_GerarFrete"));
    SetCaption(QStringLiteral("Gerar CTRC"));
    resize(520, 320);
}
