#pragma once
// Q_Recibo of the financial documents: one payable title read for the rural note's second model,
// with its invoice's titles and their sum, the settlement's invoices and the head count, the
// amounts and counts in words.
#include "settlement/TF_RFaturamentoEntrada_Rural.h"

#include <optional>

// The title's data on the shared connection; none when the title does not exist. The species
// group is left to the caller (the purchase order's, not the title's).
std::optional<TituloNotaRural> LeReciboNotaRural(qint64 sequencialTituloPagar);
