#pragma once
// The discount dialog of a manual note; its fields come with the discount's own work.
#include "platform/ui/Form.h"

#include <QPointer>

class TF_Nota_Avulsa_Detalhe_Desconto : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_Desconto(QWidget* owner = nullptr);
};

extern QPointer<TF_Nota_Avulsa_Detalhe_Desconto> F_Nota_Avulsa_Detalhe_Desconto;
