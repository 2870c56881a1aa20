#pragma once
// "Imprime Documentos Financeiros" of a real settlement: the promissory notes of its 'R' payment
// lines, payable to the order's owner, for the company chosen in the main window. The document
// cannot be changed and the issuer is the configuration's, checked as an employee.
#include "settlement/NotasPromissoriasAcerto.h"

class TF_RFaturamentoEntradaSituacao : public TCF_RNotasPromissorias
{
    Q_OBJECT
public:
    TF_RFaturamentoEntradaSituacao(QWidget* owner, double idAcerto, double codigoEmpresa);

    double CodigoEmpresa;

    void FormShow() override;

protected:
    EmitenteDocumento EmitenteNotas() override;
    QVariant EmpresaNotas() override;
};

// The real settlements' "Imprimir Documentos": shown modally for the settlement and released.
void ImprimeNotasSituacao(QWidget* owner, double idAcerto, double codigoEmpresa);
