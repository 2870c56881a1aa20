#pragma once
// The small editing window of the further generation: new, save and exit; the descendant
// prepares a new record in its show step and gives the save button its action.
#include "framework/TCF_Global_Form7.h"

namespace ui {
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace ui

class TCF_DetailGrid7 : public TCF_Global_Form7
{
    Q_OBJECT
public:
    explicit TCF_DetailGrid7(QWidget* owner = nullptr);

    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Grava;
    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* Detail_PopupMenu;
    ui::MenuItem* Novo1;
    ui::MenuItem* Grava1;
    ui::MenuItem* N1;
    ui::MenuItem* Sair1;
    ui::PopupMenu* Child_PopupMenu;
    ui::MenuItem* Adiciona1;
    ui::MenuItem* Modifica1;
    ui::MenuItem* Exclui1;

    virtual void B_NovoClick();
    virtual void B_SairClick();
    virtual void B_Novo2Click();
    virtual void B_Grava2Click();
};
