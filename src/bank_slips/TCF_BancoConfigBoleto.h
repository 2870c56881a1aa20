#pragma once
// The layout of one slip field layout row: order, receiving column with its picker, caption,
// position, length and the kind of code.
#include "framework/TF_DetailGrid5.h"

namespace ui {
class DBEdit;
class DBRadioGroup;
class Label;
class SpeedButton;
} // namespace ui

class TCF_BancoConfigBoleto : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TCF_BancoConfigBoleto(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::DBEdit* DBEdit1; // ORDEM
    ui::Label* Label2;
    ui::DBEdit* DBEdit2; // NOME_CAMPO
    ui::SpeedButton* B_Campo;
    ui::Label* Label3;
    ui::DBEdit* DBEdit3; // DESCRICAO
    ui::Label* Label4;
    ui::DBEdit* DBEdit4; // POSICAO
    ui::Label* Label5;
    ui::DBEdit* DBEdit5;             // TAMANHO
    ui::DBRadioGroup* DBRadioGroup1; // TIPO
};
