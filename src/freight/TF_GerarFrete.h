#pragma once
// The freight generation for the notes selected in the invoiced notes. Its generation belongs to
// the freight work; here it is the window the invoiced notes open.
#include "platform/ui/Form.h"

#include <QPointer>

class TF_GerarFrete : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_GerarFrete(QWidget* owner = nullptr);
};

extern QPointer<TF_GerarFrete> F_GerarFrete;
