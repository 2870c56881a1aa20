#pragma once
// "Imprime Documentos Financeiros" of a real settlement: the promissory notes of its 'R' payment
// lines, payable to the order's owner, for the company chosen in the main window. The document
// cannot be changed and the issuer is the configuration's, checked as an employee.
#include "settlement/NotasPromissoriasAcerto.h"
#include "settlement/TCF_RFaturamentoEntrada.h"

class TF_RFaturamentoEntradaSituacao : public TCF_RFaturamentoEntrada
{
    Q_OBJECT
public:
    TF_RFaturamentoEntradaSituacao(QWidget* owner, double idAcerto, double codigoEmpresa);

    db::Query* Q_AcertoFormaPagamento;
    db::Query* Q_Empresa;
    double IdAcerto;
    double CodigoEmpresa;
    // Where the print button's notes go once the printer is chosen.
    ImpressoraNotas Impressora = ImprimeNaImpressora;

    void FormShow() override;
    void B_VisualizaClick() override;
    void B_ImprimeClick() override;

private:
    void Imprime(bool impressora);
};

// The real settlements' "Imprimir Documentos": shown modally for the settlement and released.
void ImprimeNotasSituacao(QWidget* owner, double idAcerto, double codigoEmpresa);
