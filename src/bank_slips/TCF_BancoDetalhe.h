#pragma once
// The layout of the bank detail: the bank's fields over the list's record, and the tabs of the
// slip field layout and of the printing models.
#include "framework/TF_DetailGrid5.h"

namespace db {
class DataSource;
}

namespace ui {
class DBEdit;
class DBText;
class DbGrid;
class Label;
class PageControl;
class SpeedButton;
class TabSheet;
} // namespace ui

class TCF_BancoDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TCF_BancoDetalhe(QWidget* owner = nullptr);

    db::DataSource* DS_Config_Boleto;

    ui::Label* Label1;
    ui::DBEdit* DBEdit1; // CODIGO_BANCO
    ui::Label* Label2;
    ui::DBEdit* DBEdit2; // NOME
    ui::Label* Label3;
    ui::DBEdit* DBEdit3; // HOME_PAGE
    ui::Label* Label4;
    ui::DBEdit* DBEdit4; // NUMERO_CONTA of the default account
    ui::SpeedButton* b_conta;
    ui::DBText* DBText1; // NOME_CONTA_CORRENTE
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheet1;
    ui::DbGrid* DBGrid1;
    ui::SpeedButton* SpeedButton1; // add a layout row
    ui::SpeedButton* SpeedButton2; // modify
    ui::SpeedButton* SpeedButton3; // delete
    ui::SpeedButton* SpeedButton4; // copy to another bank
    ui::TabSheet* TabSheet2;
    ui::SpeedButton* B_Cheque;
    ui::SpeedButton* B_Boleto;
};
