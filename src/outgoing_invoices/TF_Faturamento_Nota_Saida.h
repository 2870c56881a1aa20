#pragma once
// The invoiced-note detail lives in invoiced_notes/; the receivable windows include this path.
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"
