#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe_Tributacao.h"

QPointer<TF_Nota_Avulsa_Detalhe_Tributacao> F_Nota_Avulsa_Detalhe_Tributacao;

TF_Nota_Avulsa_Detalhe_Tributacao::TF_Nota_Avulsa_Detalhe_Tributacao(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe_Tributacao"));
    SetCaption(QStringLiteral("Tributação da Nota Fiscal de Saída Manual"));
}
