#pragma once
// The business base of the entry-invoice list: the company box, the four state filters and
// the invoice grid over the browse base's main query.
#include "framework/TF_EntryGrid5.h"

class BotaoRadio;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class CheckBox;
class DbGrid;
class Label;
class LookupComboBox;
class Panel;
class SpeedButton;
} // namespace ui

class TCF_NotaEntrada : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TCF_NotaEntrada(QWidget* owner = nullptr);

    ui::SpeedButton* SpeedButton2;
    ui::Panel* Panel1;
    ui::Label* Label1;
    ui::LookupComboBox* DBLookupComboBox1;
    BotaoRadio* RadioButton1;
    BotaoRadio* RadioButton2;
    BotaoRadio* RadioButton3;
    BotaoRadio* RbDenegadas;
    ui::CheckBox* CheckBox1;
    ui::DbGrid* DBGrid1;
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
};
