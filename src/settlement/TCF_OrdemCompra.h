#pragma once
// The layout of the settlement's list of purchase orders: the company above the grid, the
// order totals below it and the state buttons at the bottom. It carries no behaviour.
#include "framework/TF_EntryGrid5.h"

namespace ui {
class DBText;
class DbGrid;
class Label;
class LookupComboBox;
class Panel;
class SpeedButton;
class ToolBar;
} // namespace ui

class TCF_OrdemCompra : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TCF_OrdemCompra(QWidget* owner = nullptr);

    ui::Panel* Panel1;
    ui::Label* Label1;
    ui::LookupComboBox* DBLookupComboBox1; // company
    ui::DbGrid* DBGrid1;
    ui::Panel* Panel2;
    ui::Panel* Panel3; // the totals, on the right of Panel2
    ui::Label* Label2;
    ui::DBText* DBText1;
    ui::Label* Label3;
    ui::DBText* DBText2;
    ui::Label* Label4;
    ui::DBText* DBText3;
    ui::Label* Label5;
    ui::DBText* DBText4;
    ui::ToolBar* ToolBar2;
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* SpeedButton2;
    ui::SpeedButton* SpeedButton3;
    ui::SpeedButton* SpeedButton4;

protected:
    // A bold navy total with its label, placed in the totals panel at the given column.
    ui::DBText* Total(ui::Label*& rotulo, const char* nomeRotulo, const QString& texto, const char* nomeValor,
                      int coluna);
};
