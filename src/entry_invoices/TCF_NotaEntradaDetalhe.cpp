/*
 * Gives the invoice detail window its starting size, 920 by 660.
 */
#include "entry_invoices/TCF_NotaEntradaDetalhe.h"

TCF_NotaEntradaDetalhe::TCF_NotaEntradaDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    resize(920, 660);
}
