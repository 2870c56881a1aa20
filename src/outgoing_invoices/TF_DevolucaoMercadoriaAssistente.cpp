#include "outgoing_invoices/TF_DevolucaoMercadoriaAssistente.h"

QPointer<TF_DevolucaoMercadoriaAssistente> F_DevolucaoMercadoriaAssistente;

TF_DevolucaoMercadoriaAssistente::TF_DevolucaoMercadoriaAssistente(QWidget* owner) : Form(owner)
{
    setObjectName(QStringLiteral("F_DevolucaoMercadoriaAssistente"));
    SetCaption(QStringLiteral("Assistente - Devolução Mercadoria"));
}
