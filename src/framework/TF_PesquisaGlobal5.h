#pragma once
// The search dialog with an order column; one instance for the module's life.
#include "platform/ui/Form.h"

#include <QPointer>

class TF_PesquisaGlobal5 : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);
};

extern QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
