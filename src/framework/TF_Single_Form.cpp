/*
 * Simple base window whose exit button and Esc menu item both end in B_SairClick, so a descendant
 * overrides that one method to change how it closes.
 */
#include "framework/TF_Single_Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

TF_Single_Form::TF_Single_Form(QWidget* owner) : TF_Global_Form(owner)
{
    SetBorderStyle(ui::BorderStyle::bsSizeable);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    KeyPreview = true;
    B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                 QStringLiteral("Cerra la pantalla"));
    B_Sair->OnClick = [this] { B_SairClick(); };
    PopupMenu3 = new ui::PopupMenu(this, QStringLiteral("PopupMenu3"));
    // The Esc shortcut belongs to this menu item, so removing the item also removes the key.
    Sair1 = new ui::MenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Salir"), Qt::Key_Escape);
    Sair1->OnClick = [this] { Sair1Click(); };
    SetPopupMenu(PopupMenu3);
}

void TF_Single_Form::FormCreate()
{
    ui::ProcessMessages();
}

void TF_Single_Form::FormShow() {}

void TF_Single_Form::FormDestroy() {}

void TF_Single_Form::FormKeyPress(QChar& key)
{
    ui::MoveOnEnter(*this, key, ui::EnterInMemo::NextControl);
}

void TF_Single_Form::B_SairClick()
{
    Close();
}

void TF_Single_Form::Sair1Click()
{
    // Goes through the button instead of calling Close, so a handler rebound on B_Sair also
    // applies to Esc.
    B_Sair->Click();
}
