#pragma once
// "Imprime Documentos Financeiros" of the price-table calculation: the promissory notes of the
// settlement's 'R' payment lines, one per line, signed by the issuer of the field (by default
// the configuration's issuer).
#include "settlement/NotasPromissoriasAcerto.h"
#include "settlement/TCF_RFaturamentoEntrada.h"

class TF_RCalculoFaturamentoEntrada : public TCF_RFaturamentoEntrada
{
    Q_OBJECT
public:
    TF_RCalculoFaturamentoEntrada(QWidget* owner, double idAcerto);

    db::Query* Q_AcertoFormaPagamento;
    db::Query* Q_Empresa;
    double IdAcerto;
    // Where the print button's notes go once the printer is chosen.
    ImpressoraNotas Impressora = ImprimeNaImpressora;

    void FormShow() override;
    void B_VisualizaClick() override;
    void B_ImprimeClick() override;

private:
    void Imprime(bool impressora);
};

// The calculation window's "Imprimir Nota Promissória": shown modally for the settlement and
// released on return.
void ImprimeNotasCalculo(QWidget* owner, double idAcerto);
