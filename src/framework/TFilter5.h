#pragma once
// The OK/Cancel parameter dialog with a modal result; both buttons commit the value being
// typed before the dialog returns.
#include "platform/ui/Form.h"

namespace ui {
class BevelLine;
class Panel;
class SpeedButton;
class ToolBar;
} // namespace ui

class TFilter5 : public ui::Form
{
    Q_OBJECT
public:
    explicit TFilter5(QWidget* owner = nullptr);

    ui::Panel* Panel_ToolBar;
    ui::BevelLine* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* SpeedButton2; // OK
    ui::SpeedButton* SpeedButton1; // Cancel

    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();
    void FormKeyPress(QChar& key) override;
};
