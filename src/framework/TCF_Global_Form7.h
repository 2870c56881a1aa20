#pragma once
// The frame of the further generation: tool bar with its separators, Enter moves on (also out
// of a memo).
#include "platform/ui/Form.h"

namespace ui {
class BevelLine;
class Panel;
class ToolBar;
class ToolSeparator;
} // namespace ui

class TCF_Global_Form7 : public ui::Form
{
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget* owner = nullptr);

    ui::Panel* Panel_ToolBar;
    ui::BevelLine* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::ToolSeparator* Template_Separator1;
    ui::Panel* Panel_Separator_1;

    void FormKeyPress(QChar& key) override;
};
