#pragma once
// The settlement's re-login: one attempt, then the dialog closes and the caller reads
// conectou. Only the session user is accepted.
#include "purchase_orders/TCF_Login.h"

#include <QPointer>

class TF_LoginFaturamento : public TCF_Login
{
    Q_OBJECT
public:
    explicit TF_LoginFaturamento(QWidget* owner = nullptr);

    void B_OkClick() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
};

extern QPointer<TF_LoginFaturamento> F_LoginFaturamento;
