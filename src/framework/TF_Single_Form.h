#pragma once
// The older plain window: exit button, Esc to leave, Enter moves on (also out of a memo).
#include "framework/TF_Global_Form.h"

namespace ui {
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace ui

class TF_Single_Form : public TF_Global_Form
{
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget* owner = nullptr);

    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu3;
    ui::MenuItem* Sair1;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void FormKeyPress(QChar& key) override;
    virtual void B_SairClick();
    virtual void Sair1Click();
};
