#pragma once
// Adding a lot to a settlement and removing one: the totals recomputed and written into the
// settlement row, the row saved, the whole-lot flag and the settlement-lot row, all in one unit
// of work on the settlement window's Q_Acerto.
#include "settlement/CalculoTotaisAcerto.h"

#include <QString>
#include <QVariant>
#include <functional>

class TF_FaturamentoDetalhe;

struct InclusaoLote
{
    double lote = 0;
    QVariant codigoEntidade;          // the settlement's producer
    QString ufPropriedade;            // the property's state
    bool utilizar23 = false;          // the shortcut panel's "Utilizar 2.3"
    bool deduzAdiantamento = false;   // the item window's deduz_adiantamento
    double incentivoInicial = 0;      // the settlement's incentive when above 0
    double incentivoLote = 0;         // the added lot's own unused early-slaughter incentive
    // Inside the unit of work: the added lot's incentive item, the removed lot's incentive taken back.
    std::function<void()> geraItemPrecoce;
    std::function<void()> retiraIncentivo;
    QVariant categoriaEntrada;        // the settlement window's entry category
};

// Adds the lot and saves the settlement with its new totals; a refusal of the Funrural rate shows
// its message and changes nothing, any failure rolls the whole addition back and is raised.
TotaisAcerto IncluiLoteAcerto(TF_FaturamentoDetalhe& fat, const InclusaoLote& inclusao);

// Removes the lot: its flag back to whole, its settlement-lot row gone, the totals recomputed on
// the first lot left (none left: the totals stay and the occurrences go), in one unit of work.
// The result's loteExiste says whether a lot was left to recompute on.
TotaisAcerto ExcluiLoteAcerto(TF_FaturamentoDetalhe& fat, const InclusaoLote& inclusao, bool loteParcial);

// The UF of the company (Q_Empresa) and of a rural property (Q_Estado).
QString UfEmpresa(double empresa);
QString UfPropriedade(const QVariant& propriedade);
