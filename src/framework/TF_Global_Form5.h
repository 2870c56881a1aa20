#pragma once
// The frame of the newer generation of windows: the white tool bar only.
#include "platform/ui/Form.h"

namespace ui {
class BevelLine;
class Panel;
class ToolBar;
} // namespace ui

class TF_Global_Form5 : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* owner = nullptr);

    ui::Panel* Panel_ToolBar;
    ui::BevelLine* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Panel* Panel_Separator_1;
};
