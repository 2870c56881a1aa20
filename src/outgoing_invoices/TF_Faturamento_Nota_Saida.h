#pragma once
// The detail of one invoiced note. While it exists, receivable titles of origin "F" may be
// created and keep their value editable.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

class TF_Faturamento_Nota_Saida : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Faturamento_Nota_Saida(QWidget* owner = nullptr);
};

extern QPointer<TF_Faturamento_Nota_Saida> F_Faturamento_Nota_Saida;
