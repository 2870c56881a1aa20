#pragma once
// The plain search window: a tool window that stays on top of its list, centred on the
// screen, with F9 to search and Esc in its menu.
#include "platform/ui/Form.h"

namespace ui {
class MenuItem;
class PopupMenu;
} // namespace ui

class TF_Pesquisa5 : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Pesquisa5(QWidget* owner = nullptr);

    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Sair1;      // Esc; no action of its own
    ui::MenuItem* Localizar1; // F9: the descendant binds its search
};
