#pragma once
// The manual outgoing-invoice list lives with its header window in manual_notes/; the windows
// of other areas that read it include it from here.
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
