#pragma once
// The settlement window on one order of the demo day, handed the columns of the main window's
// list row that it reads, as the main window's "&Detalhe" hands them over.
#include "platform/db/Query.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <memory>

// Frees the window left open by an earlier call, then shows it for the order; lista keeps the row.
TF_FaturamentoDetalhe& AbreFaturamentoDetalhe(std::unique_ptr<db::Query>& lista, int ordem);
