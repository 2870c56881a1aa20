#pragma once
// "Autenticação da Senha de Email": the password of the buyer's mail account before an
// order is e-mailed, and whether to remember it. Only checks that something was typed.
#include "framework/TF_Single_Form5.h"

#include <QPointer>

namespace ui {
class CheckBox;
class Edit;
class Label;
class SpeedButton;
} // namespace ui

class TF_AutenticaSenha : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_AutenticaSenha(QWidget* owner = nullptr);

    ui::Label* lblEmail;
    ui::Edit* edtEmail;
    ui::Label* Label2;
    ui::Edit* edtSenha;
    ui::CheckBox* cbGravaSenha;
    ui::SpeedButton* B_Confirma;

    bool Autenticou = false;

    void FormShow() override;
    void B_SairClick() override;
    void B_ConfirmaClick();
};

extern QPointer<TF_AutenticaSenha> F_AutenticaSenha;
