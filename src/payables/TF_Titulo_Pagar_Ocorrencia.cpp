/*
 * Builds a small window whose read-only memo fills it, leaving a margin of 8 on all four sides.
 */
#include "payables/TF_Titulo_Pagar_Ocorrencia.h"

#include "platform/ui/Controls.h"

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Ocorrencia"));
    SetCaption(QStringLiteral("Observação"));
    resize(460, 220);
    Memo1 = new ui::Memo(this, QStringLiteral("Memo1"));
    Memo1->SetBounds(8, 8, 444, 204);
    Memo1->setReadOnly(true);
}
