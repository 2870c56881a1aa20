/*
 * Builds a small editing window on the inherited tool bar, with buttons and popup menus for new,
 * save and exit. The menu entries for new and save press the matching button, so both ways lead to
 * the same action. The new and exit buttons call virtual methods that a descendant can override,
 * while the save button gets no action here and depends on the descendant to assign one.
 */
#include "framework/TCF_DetailGrid7.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

TCF_DetailGrid7::TCF_DetailGrid7(QWidget* owner) : TCF_Global_Form7(owner)
{
    // Only the maximize button is taken away; the other flags stay as the base constructor left
    // them.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    // ToolBar1 is created by the base constructor, which has already run at this point.
    B_Novo = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                 QStringLiteral("Gravar e inserir um registro"));
    // The virtual call is resolved when the button is clicked, so a descendant's override runs
    // although the handler is assigned during construction.
    B_Novo->OnClick = [this] { B_NovoClick(); };
    B_Grava = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                                  QStringLiteral("Gravar e fechar a tela"));
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
    B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                 QStringLiteral("Fechar a janela"));
    B_Sair->OnClick = [this] { B_SairClick(); };

    Detail_PopupMenu = new ui::PopupMenu(this, QStringLiteral("Detail_PopupMenu"));
    Novo1 =
        new ui::MenuItem(Detail_PopupMenu, QStringLiteral("Novo1"), QStringLiteral("&Novo"), Qt::Key_Insert);
    Novo1->OnClick = [this] { B_Novo2Click(); };
    Grava1 = new ui::MenuItem(Detail_PopupMenu, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                              QKeySequence(Qt::CTRL | Qt::Key_S));
    Grava1->OnClick = [this] { B_Grava2Click(); };
    N1 = new ui::MenuItem(Detail_PopupMenu, QStringLiteral("N1"), QStringLiteral("-"));
    Sair1 = new ui::MenuItem(Detail_PopupMenu, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                             QKeySequence(Qt::CTRL | Qt::Key_F4));
    SetPopupMenu(Detail_PopupMenu);

    Child_PopupMenu = new ui::PopupMenu(this, QStringLiteral("Child_PopupMenu"));
    Adiciona1 = new ui::MenuItem(Child_PopupMenu, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Insert));
    Modifica1 = new ui::MenuItem(Child_PopupMenu, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Return));
    Exclui1 = new ui::MenuItem(Child_PopupMenu, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
}

void TCF_DetailGrid7::B_NovoClick()
{
    // Goes through the show step again with the window already open, so what a descendant does
    // there must bear being repeated.
    DoShow();
}

void TCF_DetailGrid7::B_SairClick()
{
    Close();
}

void TCF_DetailGrid7::B_Novo2Click()
{
    B_Novo->Click();
}

void TCF_DetailGrid7::B_Grava2Click()
{
    // Whatever handler the button holds at that moment is used, so a descendant assigns its save
    // action once, to B_Grava, and the menu follows.
    B_Grava->Click();
}
