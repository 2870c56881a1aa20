#pragma once
// The invoiced notes live in invoiced_notes/; the windows that read them include this path.
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
