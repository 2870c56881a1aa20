#pragma once
// The white tool-bar frame across the top that every base window starts with.
namespace ui {
class BevelLine;
class Form;
class Panel;
class ToolBar;
} // namespace ui

struct MolduraJanela
{
    ui::Panel* Panel_ToolBar = nullptr;
    ui::BevelLine* Bevel_Panel = nullptr;
    ui::Panel* Panel_TopToolBar = nullptr;
    ui::ToolBar* ToolBar1 = nullptr;
};

// Builds the frame on the window: the panel docked at the top, its bottom line, the white
// strip (when the window has one) and the tool bar that holds the buttons.
MolduraJanela CriaMoldura(ui::Form* form, bool faixaTopo = true);

// A white panel docked at the bottom of the tool-bar panel (the separators of the newer bases).
ui::Panel* CriaSeparador(ui::Panel* panelToolBar, const char* nome);
