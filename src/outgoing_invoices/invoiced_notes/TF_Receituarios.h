#pragma once
// "Receituarios": the agronomic prescriptions of the notes last issued from the invoiced-notes
// window (IN-list key 1); the selected ones go to the fixed-width printout of that window.
#include "framework/TF_Single_Form.h"

#include <QPointer>
#include <QString>
#include <functional>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DbGrid;
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace ui

// The box product PP (box quantity 1, in the material's unit) of the material of the sold
// product P: the product recommendations and order cultures are written for.
QString JuncaoProdutoReceita();

// The prescription rows both prescription queries read: extra columns after the common ones,
// the rows kept by the filter (aliases ER prescription, N note, PP box product), ordered by
// note and prescription number.
QString SqlReceituarios(const QString& colunasExtras, const QString& filtro);

// The grid's rows are chosen and the focused one among them; otherwise the warning, the grid
// focused, and false.
bool SelecaoComLinhaAtual(ui::DbGrid& grid, db::Query& dados, const QString& aviso);
// Runs passo on each selected row in turn with the display suspended, then returns to the row
// that was focused (also when passo throws).
void PercorreSelecao(ui::DbGrid& grid, db::Query& dados, const std::function<void()>& passo);

class TF_Receituarios : public TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_Receituarios(QWidget* owner = nullptr);

    ui::SpeedButton* btSelecionaTodos;
    ui::SpeedButton* b_imprimir;
    ui::DbGrid* DBGrid1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Imprimir1;
    ui::MenuItem* SelecionarTodos1;
    db::Query* Q_ReceituarioB;
    db::DataSource* DS_ReceituarioB;

    void btSelecionaTodosClick();
    void b_imprimirClick();
};

extern QPointer<TF_Receituarios> F_Receituarios;
