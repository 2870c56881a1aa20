#pragma once
// The layout of the cheque window: a drawn cheque whose printed items are buttons, and the
// cheque's size in lines and columns.
#include "framework/TF_Single_Form5.h"

namespace ui {
class BevelLine;
class DBEdit;
class GroupBox;
class Label;
class SpeedButton;
} // namespace ui

class TCF_BancoDetalheCheque : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TCF_BancoDetalheCheque(QWidget* owner = nullptr);

    ui::GroupBox* GroupBox1;
    ui::Label* Label1;     // "Pague por este cheque"
    ui::Label* Label2;     // "Nominal a"
    ui::Label* Label3;     // "Assinatura"
    ui::BevelLine* Bevel1; // signature line
    ui::SpeedButton* B_Valor;
    ui::SpeedButton* B_Extenso1;
    ui::SpeedButton* B_Extenso2;
    ui::SpeedButton* B_Nominal;
    ui::SpeedButton* B_Data;
    ui::SpeedButton* B_Ano;
    ui::Label* Label4;
    ui::DBEdit* DBEdit1; // QUANTIDADE_LINHAS
    ui::Label* Label5;
    ui::DBEdit* DBEdit2; // LARGURA
};
