#pragma once
// The business base of the entry-invoice detail window: a record editor of the entry-invoice
// list's rows, sized for the header and its pages.
#include "framework/TF_DetailGrid5.h"

class TCF_NotaEntradaDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TCF_NotaEntradaDetalhe(QWidget* owner = nullptr);
};
