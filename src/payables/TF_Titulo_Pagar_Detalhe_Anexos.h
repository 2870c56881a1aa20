#pragma once
// The dialog that attaches one file to a payable title.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(QWidget* owner = nullptr);
};

extern QPointer<TF_Titulo_Pagar_Detalhe_Anexos> F_Titulo_Pagar_Detalhe_Anexos;
