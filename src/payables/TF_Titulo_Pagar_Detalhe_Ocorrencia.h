#pragma once
// The dialog that records one occurrence of a payable title, on the title detail's Q_HistoricoOcorrencia.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Ocorrencia(QWidget* owner = nullptr);
};

extern QPointer<TF_Titulo_Pagar_Detalhe_Ocorrencia> F_Titulo_Pagar_Detalhe_Ocorrencia;
