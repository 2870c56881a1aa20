#pragma once
// The frame of the older generation of windows.
#include "platform/ui/Form.h"

namespace ui {
class BevelLine;
class Panel;
class ToolBar;
} // namespace ui

class TF_Global_Form : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* owner = nullptr);

    ui::Panel* Panel_ToolBar;
    ui::BevelLine* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
};
