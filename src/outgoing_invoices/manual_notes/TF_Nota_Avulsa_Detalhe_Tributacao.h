#pragma once
// The tax-line dialog of a manual note: it edits one of the note's tax lines; its fields come with
// the tax-line dialog's own work.
#include "platform/ui/Form.h"

#include <QPointer>

class TF_Nota_Avulsa_Detalhe_Tributacao : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_Tributacao(QWidget* owner = nullptr);
};

extern QPointer<TF_Nota_Avulsa_Detalhe_Tributacao> F_Nota_Avulsa_Detalhe_Tributacao;
