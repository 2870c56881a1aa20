#pragma once
// What the detail window's sources share: configuration switches, refusals and header writes.
#include <QString>
#include <QVariant>

namespace db {
class Field;
}

namespace ui {
class DBEdit;
class SpeedButton;
} // namespace ui

namespace nota_entrada_detalhe {

// A configuration column compared as the suite compares it: a missing row or a null value
// equals no constant.
bool ConfigIgual(const char* coluna, int valor);
bool Vazio(const QVariant& v);
bool VazioOuZero(const QVariant& v);
// Shows the message and ends the action silently; the focus stays where it was.
[[noreturn]] void Recusa(const QString& texto, bool aviso = false);
// Writes a header field only when its value changes, so looking at an invoice does not modify it.
void Atribui(db::Field* campo, const QVariant& valor);
// F3 in a coded field runs its search, as the button beside it does (soHabilitado: only while
// the button is enabled).
void TeclaPesquisa(ui::DBEdit* campo, ui::SpeedButton* botao, bool soHabilitado);
// The look of an edit field switched on or off by a rule: the window colour or the menu colour.
void CorEdicao(QWidget* campo, bool editavel);

} // namespace nota_entrada_detalhe
