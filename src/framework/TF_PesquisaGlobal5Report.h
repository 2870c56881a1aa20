#pragma once
// The multi-select search dialog; one instance for the module's life.
#include "platform/ui/Form.h"

#include <QPointer>

class TF_PesquisaGlobal5Report : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* owner = nullptr);
};

extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
