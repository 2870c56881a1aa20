/*
 * Builds a small dialog with a fixed border on the shared frame from CriaMoldura and adds two
 * buttons to its toolbar. Each button runs its own virtual handler, and here both handlers just
 * close the window.
 */
#include "framework/TFilter.h"

#include "framework/MolduraJanela.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

TFilter::TFilter(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("Filter"));
    SetCaption(QStringLiteral("Filter"));
    resize(400, 260);
    SetBorderStyle(ui::BorderStyle::bsSingle);
    KeyPreview = true;
    const MolduraJanela moldura = CriaMoldura(this);
    Panel_ToolBar = moldura.Panel_ToolBar;
    Bevel_Panel = moldura.Bevel_Panel;
    Panel_TopToolBar = moldura.Panel_TopToolBar;
    ToolBar1 = moldura.ToolBar1;
    B_OK = new ui::SpeedButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_OK->OnClick = [this] { B_OKClick(); };
    B_Cancela = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Cancela->OnClick = [this] { B_CancelaClick(); };
}

void TFilter::B_OKClick()
{
    // No result is set here, so a caller that must tell OK from cancel needs an override.
    Close();
}

void TFilter::B_CancelaClick()
{
    Close();
}

void TFilter::FormKeyPress(QChar& key)
{
    ui::MoveOnEnter(*this, key, ui::EnterInMemo::LineBreak);
}
