#pragma once
// How the item dialogs build their fields: a caption, a bound edit, and a coded field with its
// search button and description.
#include <QVariant>

class QWidget;

namespace db {
class DataSource;
}

namespace ui {
class DBEdit;
class DBText;
class Label;
class SpeedButton;
} // namespace ui

namespace item_nota {

ui::Label* Rotulo(QWidget* pai, const char* texto, int x, int y);
// The edit bound to campo, with its caption above it unless rotulo is null.
ui::DBEdit* Edicao(QWidget* pai, const char* rotulo, const char* nome, db::DataSource* ds, const char* campo, int x,
                   int y, int w);

// A coded field: its caption, the edit (nome starts with "DBEdit"), the search button and the
// description beside it (named after the rest of nome).
void CampoCodigo(QWidget* pai, const char* rotulo, const char* nome, db::DataSource* ds, const char* campo,
                 const char* descricao, int x, int y, int w, int wTexto, ui::DBEdit*& edit, ui::SpeedButton*& botao,
                 ui::DBText*& texto);

// The first column of the statement's first row for :CODIGO; null when there is none.
QVariant Primeiro(const QString& sql, const QVariant& codigo);

} // namespace item_nota
