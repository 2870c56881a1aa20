#pragma once
// The older report-parameter window: preview, print and exit, with a guard that keeps a second
// click from starting the same report while the first is still being produced.
#include "framework/TF_Global_Form.h"

#include <QPointer>
#include <functional>

namespace ui {
class MenuItem;
class PopupMenu;
class SpeedButton;
class ToolSeparator;
} // namespace ui

// Puts a guard around the button's current click handler (kept in `eventoFilho`): the click
// first commits the focused control's value, is ignored while `botaoClicado` is set, and
// otherwise runs the handler with `botaoClicado` set, clearing it also when the handler fails.
void ProtegeCliqueDuplo(ui::Form& janela, ui::SpeedButton& botao, std::function<void()>& eventoFilho,
                        bool& botaoClicado);

class TF_Print_Form : public TF_Global_Form
{
    Q_OBJECT
public:
    explicit TF_Print_Form(QWidget* owner = nullptr);

    ui::SpeedButton* B_Visualiza;
    ui::SpeedButton* B_Imprime;
    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Visualiza1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* N1;
    ui::MenuItem* Sair1;

    bool BotaoClicado = false;
    std::function<void()> EventoVisualizaFilho;
    std::function<void()> EventoImprimeFilho;

    // Descendants bind their handlers to the buttons (or override these) before creation.
    virtual void B_VisualizaClick() {}
    virtual void B_ImprimeClick() {}
    virtual void B_SairClick();
    void B_ConfiguraClick();
    void ToolButton6Click();

    void FormCreate() override;
    void FormShow() override;
    void FormKeyPress(QChar& key) override;
};
