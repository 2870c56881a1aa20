#pragma once
// The plain window of the newer generation: the frame with an exit button, Esc to leave and
// Enter to move between fields.
#include "framework/TF_Global_Form5.h"

namespace ui {
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace ui

class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* owner = nullptr);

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
