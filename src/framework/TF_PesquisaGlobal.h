#pragma once
// The caller-prepared search dialog; one instance for the module's life.
#include "platform/ui/Form.h"

#include <QPointer>

class TF_PesquisaGlobal : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* owner = nullptr);
};

extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
