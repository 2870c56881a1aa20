#include "framework/TCF_Global_Form7.h"

#include "framework/MolduraJanela.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

TCF_Global_Form7::TCF_Global_Form7(QWidget* owner) : ui::Form(owner)
{
    resize(640, 420);
    SetBorderStyle(ui::BorderStyle::bsSingle);
    KeyPreview = true;
    const MolduraJanela moldura = CriaMoldura(this);
    Panel_ToolBar = moldura.Panel_ToolBar;
    Bevel_Panel = moldura.Bevel_Panel;
    Panel_TopToolBar = moldura.Panel_TopToolBar;
    ToolBar1 = moldura.ToolBar1;
    Template_Separator1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("Template_Separator1"));
    Panel_Separator_1 = CriaSeparador(Panel_ToolBar, "Panel_Separator_1");
}

void TCF_Global_Form7::FormKeyPress(QChar& key)
{
    ui::MoveOnEnter(*this, key, ui::EnterInMemo::NextControl);
}
