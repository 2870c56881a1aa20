#pragma once
// The module's main window: the purchase orders awaiting or holding a settlement.
#include "platform/ui/Form.h"

#include <QPointer>

class TF_FaturamentoEntrada : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_FaturamentoEntrada(QWidget* owner = nullptr);
};

extern QPointer<TF_FaturamentoEntrada> F_FaturamentoEntrada;
