/*
 * Builds a fixed-size window whose two menu items carry the short-cuts; neither gets a handler
 * here, so Localizar1 searches only once OnClick is bound.
 */
#include "framework/TF_Pesquisa5.h"

#include "platform/ui/Menus.h"

TF_Pesquisa5::TF_Pesquisa5(QWidget* owner) : Form(owner)
{
    // setWindowFlags replaces the whole set, so the title bar and close button must be named
    // again.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetBorderStyle(ui::BorderStyle::bsSingle);
    FormPosition = ui::Position::poScreenCenter;
    KeyPreview = true;
    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Sair1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                             QKeySequence(Qt::Key_Escape));
    Localizar1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                                  QKeySequence(Qt::Key_F9));
    SetPopupMenu(PopupMenu1);
}
