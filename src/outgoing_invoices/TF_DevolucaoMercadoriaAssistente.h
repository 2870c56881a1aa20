#pragma once
// The goods-return wizard lives with the other return windows.
#include "outgoing_invoices/returns/TF_DevolucaoMercadoriaAssistente.h"
