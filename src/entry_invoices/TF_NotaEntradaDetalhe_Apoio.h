#pragma once
// What the detail window's sources share: configuration switches, refusals and header writes.
#include <QString>
#include <QVariant>

#include <initializer_list>

class QWidget;

namespace db {
class DataSource;
class Field;
} // namespace db

namespace ui {
class DBEdit;
class FieldDataLink;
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
// The look of an edit field switched on or off by a rule: the window colour or the menu colour.
void CorEdicao(QWidget* campo, bool editavel);

// A data-aware control's link and the field it shows.
struct Ligacao
{
    ui::FieldDataLink* link;
    const char* campo;
};
void Liga(std::initializer_list<Ligacao> ligacoes, db::DataSource* fonte);
// An edit of a dialog with its title above it.
ui::DBEdit* EdicaoComTitulo(QWidget* pai, const char* nome, const char* titulo, int x, int y, int w);

} // namespace nota_entrada_detalhe
