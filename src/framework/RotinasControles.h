#pragma once
// Switching the controls of a panel between editable and read-only, the look of one edit
// control in either state, and laying out a tool bar by its buttons' tags.
class QColor;
class QString;
class QWidget;

namespace ui {
class ControlBase;
class Edit;
class SpeedButton;
class ToolBar;
} // namespace ui

// Every control inside the container, nested ones first: edit fields become read-only (not
// disabled), other edits, buttons, choices and grids are disabled (or the reverse).
void HabilitaControles(QWidget* container, bool habilita);
// Every control inside the container in editable (modo 1) or read-only (modo 0) state; a
// container holding a single control is taken as a control itself.
void HabilitaEdicao(QWidget* container, int modo);
// One edit control's state and look: read-only, tab stop and the menu colour when editavel is 0.
void AjustaControleEdicao(QWidget* control, int editavel);
void AjustaControleEdicaoBool(QWidget* control, bool editavel);
// The look of an edit that is open (the window colour) or locked (the button face).
void CorControleEdicao(QWidget* control, bool aberto);
// An edit open to typing in the window colour, or read-only in the button face.
void EdicaoAberta(ui::Edit* edit, bool aberto);
// Focuses the control when it can take the focus (visible and enabled); else leaves the focus.
void FocaSePuder(ui::ControlBase* controle);
// Places the visible controls side by side from the left, in the order of their tags 0..n-1.
void OrganizaToolBar(ui::ToolBar* toolBar);
// F3 in a coded field runs its search, as the button beside it does (soHabilitado: only while
// the button is enabled).
void TeclaPesquisa(ui::ControlBase* campo, ui::SpeedButton* botao, bool soHabilitado);

// The colour of a stored colour value (0x00BBGGRR) or name ("clGreen"); invalid when neither.
QColor CorDaTela(const QString& cor);
