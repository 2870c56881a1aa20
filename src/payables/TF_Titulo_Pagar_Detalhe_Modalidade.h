#pragma once
// How each part of a payable title is paid through a bank: one row of the title detail's Q_Titulo_Modalidade.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(QWidget* owner = nullptr);
};

extern QPointer<TF_Titulo_Pagar_Detalhe_Modalidade> F_Titulo_Pagar_Detalhe_Modalidade;
