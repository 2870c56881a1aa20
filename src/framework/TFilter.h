#pragma once
// The older OK/Cancel parameter dialog: both buttons close it; the caller reads its fields.
#include "platform/ui/Form.h"

namespace ui {
class BevelLine;
class Panel;
class SpeedButton;
class ToolBar;
} // namespace ui

class TFilter : public ui::Form
{
    Q_OBJECT
public:
    explicit TFilter(QWidget* owner = nullptr);

    ui::Panel* Panel_ToolBar;
    ui::BevelLine* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;

    virtual void B_OKClick();
    virtual void B_CancelaClick();
    void FormKeyPress(QChar& key) override;
};
