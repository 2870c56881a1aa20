/*
 * Sizes the window, gives it a single border and keeps pointers to the frame parts that
 * CriaMoldura creates.
 */
#include "framework/TF_Global_Form.h"

#include "framework/MolduraJanela.h"

TF_Global_Form::TF_Global_Form(QWidget* owner) : ui::Form(owner)
{
    resize(640, 420);
    SetBorderStyle(ui::BorderStyle::bsSingle);
    const MolduraJanela moldura = CriaMoldura(this);
    Panel_ToolBar = moldura.Panel_ToolBar;
    Bevel_Panel = moldura.Bevel_Panel;
    Panel_TopToolBar = moldura.Panel_TopToolBar;
    ToolBar1 = moldura.ToolBar1;
}
