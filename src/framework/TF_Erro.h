#pragma once
// The application-wide error dialog: shows the user text the database gives for a failure.
#include "platform/ui/Form.h"

#include <QPointer>
#include <exception>

class TF_Erro : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* owner = nullptr);

    // The handler of every error the module's code does not catch.
    void Translate(std::exception_ptr error);

    QString sMensagemTecnica;
};

extern QPointer<TF_Erro> F_Erro;
