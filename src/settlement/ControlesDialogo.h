#pragma once
// The few controls the settlement's small record dialogs lay out the same way: a caption, a
// bound edit, the bold description beside a code, and Enter in a code field running its search.
#include <QString>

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

namespace controles_dialogo {

ui::Label* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y);
ui::DBEdit* campo(QWidget* pai, const char* nome, db::DataSource* ds, const QString& coluna, int x, int y, int w);
ui::DBText* descricao(QWidget* pai, const char* nome, db::DataSource* ds, const QString& coluna, int x, int y);
// Enter in the code field clicks its search button.
void enterPesquisa(ui::DBEdit* campo, ui::SpeedButton* botao);

} // namespace controles_dialogo
