#pragma once
// The dialog that edits one cost row of a payable title, on the title detail's Q_Custo_Titulo_Pagar.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Custo(QWidget* owner = nullptr);
};

extern QPointer<TF_Titulo_Pagar_Detalhe_Custo> F_Titulo_Pagar_Detalhe_Custo;
