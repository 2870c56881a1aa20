#pragma once
// The container dialog of a manual note: it edits one container row of the header's list; its
// fields come with the container dialog's own work.
#include "platform/ui/Form.h"

#include <QPointer>

class TF_Nota_Avulsa_Detalhe_Container : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_Container(QWidget* owner = nullptr);
};

extern QPointer<TF_Nota_Avulsa_Detalhe_Container> F_Nota_Avulsa_Detalhe_Container;
