#pragma once
// The layout every payment-line dialog shares: payment form, due date, title species,
// percentage, value and cost head of one line. It has no behaviour of its own.
#include "framework/TF_DetailGrid5.h"

namespace db {
class DataSource;
class Field;
class Query;
} // namespace db

namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBText;
class Label;
class SpeedButton;
} // namespace ui

class TCF_DetalheAcertoFormaPagamento : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TCF_DetalheAcertoFormaPagamento(QWidget* owner = nullptr);

    db::DataSource* DS_FormaPagamento; // the owning window's lines
    db::Query* Q_EspecieTitulo;
    db::DataSource* DS_EspecieTitulo;

    ui::Label* Label1;
    ui::DBEdit* DBEdit1; // payment form code
    ui::SpeedButton* SpeedButton12;
    ui::DBText* DBText1;
    ui::Label* Label2;
    ui::DBDateEdit* DezoveDBDateTimeEdit1;
    ui::Label* Label3;
    ui::DBLookupComboBox* DBLookupComboBox1;
    ui::Label* Label4;
    ui::DBEdit* DBEdit3; // percentage
    ui::Label* Label7;   // "%"
    ui::Label* Label5;
    ui::DBEdit* DBEdit4; // value
    ui::Label* Label6;   // "Empenho" or "Conta Contábil"
    ui::DBEdit* DBEdit2; // cost head
    ui::SpeedButton* SpeedButton1;
    ui::DBText* DBText2;
};
