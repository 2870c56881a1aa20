#pragma once
// The JSON layouts of the slaughter-traceability records: for each JSON key, the dataset column
// that supplies it and the kind of its value, in the bank slips' form (TDeDadosParaJSON).
// Module-wide: built once at load, read-only until they are freed at unload; null meanwhile.
#include "bank_slips/TDeDadosParaJSON.h"

#include <memory>

extern std::unique_ptr<const TListaCamposJSON> CamposEscalaAbate;    // schedule, farm and producer
extern std::unique_ptr<const TListaCamposJSON> CamposNotasProdutor;  // the producer's invoices
extern std::unique_ptr<const TListaCamposJSON> CamposCarcaca;        // the carcass record
extern std::unique_ptr<const TListaCamposJSON> CamposPesagemLote;    // weighing, with batch
extern std::unique_ptr<const TListaCamposJSON> CamposPesagem;        // weighing
extern std::unique_ptr<const TListaCamposJSON> CamposBandaLote;      // carcass half, with batch
extern std::unique_ptr<const TListaCamposJSON> CamposLoteFornecedor; // a supplier's batch
extern std::unique_ptr<const TListaCamposJSON> CamposLadoCarcaca;    // carcass side

// Creates and fills the eight lists, in this order; once, however often it is called.
void CriaListasCamposRastreabilidade();
// Frees every list and its entries.
void LiberaListasCamposRastreabilidade();
