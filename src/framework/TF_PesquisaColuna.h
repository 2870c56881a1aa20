#pragma once
// The search panel shared by the dialogs that search a chosen column of the caller's SQL
// (the order-column dialog and the multi-select dialog): column, operator, text, case option.
#include "framework/TF_PesquisaGlobal2.h"

class TF_PesquisaColuna : public TF_PesquisaBase
{
    Q_OBJECT
public:
    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* B_Localiza;
    ui::Panel* Panel1;
    ui::Edit* Word_Search;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Localizar1;
    ui::ComboBox* ComboBox1;
    ui::ComboBox* ComboBox2;
    BotaoRadio* RadioMaiuscula;
    BotaoRadio* RadioMinuscula;
    BotaoRadio* RadioIdentico;

    virtual void B_LocalizaClick() = 0;
    virtual void Localizar1Click() = 0;
    virtual void Word_SearchChange() = 0;

protected:
    TF_PesquisaColuna(QWidget* owner, const QString& name);
};
