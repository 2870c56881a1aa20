#pragma once
// The layout of the layout copy: the origin bank, the kinds of code to copy and the
// destination bank with its search.
#include "platform/ui/Form.h"

namespace ui {
class Button;
class CheckBox;
class GroupBox;
class Label;
class NumericEdit;
class SpeedButton;
} // namespace ui

class TCF_BancoCopiaConfigBoleto : public ui::Form
{
    Q_OBJECT
public:
    explicit TCF_BancoCopiaConfigBoleto(QWidget* owner = nullptr);

    ui::GroupBox* GroupBox1;
    ui::Label* L_BancoOrigem;
    ui::Label* L_NomeBancoOrigem;
    ui::GroupBox* GroupBox2;
    ui::CheckBox* CheckBox1; // bar code
    ui::CheckBox* CheckBox2; // typed line
    ui::GroupBox* GroupBox3;
    ui::NumericEdit* edtBancoDestino;
    ui::SpeedButton* b_banco;
    ui::Label* L_NomeBancoDestino;
    ui::Button* B_Ok;
    ui::Button* B_Cancela;
};
