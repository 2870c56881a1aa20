#pragma once
// The search dialog driven by SQL text; one instance for the module's life.
#include "platform/ui/Form.h"

#include <QPointer>

class TF_PesquisaGlobal2 : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);
};

extern QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
