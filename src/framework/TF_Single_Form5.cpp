/*
 * Puts an exit button and a popup menu on the inherited frame. The menu item carries the Esc
 * shortcut and its handler clicks the button, so Esc and the mouse end in the same B_SairClick,
 * which closes the window. Key presses go to MoveOnEnter.
 */
#include "framework/TF_Single_Form5.h"

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

TF_Single_Form5::TF_Single_Form5(QWidget* owner) : TF_Global_Form5(owner)
{
    SetBorderStyle(ui::BorderStyle::bsSizeable);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    KeyPreview = true;
    B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                 QStringLiteral("Fechar a tela"));
    B_Sair->OnClick = [this] { B_SairClick(); };
    PopupMenu3 = new ui::PopupMenu(this, QStringLiteral("PopupMenu3"));
    Sair1 = new ui::MenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::Key_Escape);
    Sair1->OnClick = [this] { Sair1Click(); };
    SetPopupMenu(PopupMenu3);
}

void TF_Single_Form5::FormCreate()
{
    ui::ProcessMessages();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::FormKeyPress(QChar& key)
{
    ui::MoveOnEnter(*this, key, ui::EnterInMemo::LineBreak);
}

void TF_Single_Form5::B_SairClick()
{
    Close();
}

void TF_Single_Form5::Sair1Click()
{
    // Going through the button keeps one exit path: a subclass that overrides B_SairClick changes
    // Esc too.
    B_Sair->Click();
}
