#pragma once
// "Imprime Documentos Financeiros" of the price-table calculation: the promissory notes of the
// settlement's 'R' payment lines, one per line, signed by the issuer of the field (by default
// the configuration's issuer).
#include "settlement/NotasPromissoriasAcerto.h"

class TF_RCalculoFaturamentoEntrada : public TCF_RNotasPromissorias
{
    Q_OBJECT
public:
    TF_RCalculoFaturamentoEntrada(QWidget* owner, double idAcerto);

    void FormShow() override;

protected:
    EmitenteDocumento EmitenteNotas() override;
    QVariant EmpresaNotas() override;
};

// The calculation window's "Imprimir Nota Promissória": shown modally for the settlement and
// released on return.
void ImprimeNotasCalculo(QWidget* owner, double idAcerto);
