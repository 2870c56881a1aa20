/*
 * Builds the window frame through CriaMoldura, keeps pointers to its parts and then adds a
 * separator inside the returned tool bar panel.
 */
#include "framework/TF_Global_Form5.h"

#include "framework/MolduraJanela.h"

TF_Global_Form5::TF_Global_Form5(QWidget* owner) : ui::Form(owner)
{
    resize(640, 420);
    SetBorderStyle(ui::BorderStyle::bsSingle);
    const MolduraJanela moldura = CriaMoldura(this);
    Panel_ToolBar = moldura.Panel_ToolBar;
    Bevel_Panel = moldura.Bevel_Panel;
    Panel_TopToolBar = moldura.Panel_TopToolBar;
    ToolBar1 = moldura.ToolBar1;
    Panel_Separator_1 = CriaSeparador(Panel_ToolBar, "Panel_Separator_1");
}
