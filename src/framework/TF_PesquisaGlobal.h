#pragma once
// The caller-prepared search dialog; one instance for the module's life. Also what the four
// search dialogs share: their tool bar, query and pop-up menu, radio buttons, and Enter kept
// inside a search panel.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QPointer>
#include <QRadioButton>
#include <QVariant>
#include <QVariantList>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class Column;
class DbGrid;
class MenuItem;
class PopupMenu;
} // namespace ui

// A single radio button (the platform layer offers radio groups only); the buttons of one
// parent exclude each other.
class BotaoRadio : public ui::Control<QRadioButton>
{
public:
    BotaoRadio(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {});
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
};

// Fits the grid's visible columns to their titles and to the texts of the first rows (a long
// result opens as fast as a short one).
void AjustaColunasAoConteudo(ui::DbGrid& grid);

// Enter pressed anywhere inside area runs item, ahead of the window's own Enter short-cut, as
// a control's pop-up menu wins over the window's.
void EnterNaArea(QWidget* area, ui::MenuItem* item);

// The components every search dialog has: query and data source, the white tool bar with OK,
// Cancel and the unused "Tabela", and the window's pop-up menu.
class TF_PesquisaBase : public ui::Form
{
    Q_OBJECT
public:
    db::Query* Query;
    db::DataSource* DataSource1;
    ui::Panel* Panel_ToolBar;
    ui::BevelLine* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Tabela;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Pesquisar1;
    ui::MenuItem* N1;
    ui::MenuItem* OK1;
    ui::MenuItem* Cancela1;

    // A window reference kept for the callers' sake; the dialogs do not use it.
    QPointer<ui::Form> TableForm;

    void B_OKClick();
    void B_CancelaClick();

protected:
    TF_PesquisaBase(QWidget* owner, const QString& name);
    // Runs after every opening of Query, once the grid has its columns.
    virtual void QueryAfterOpen() {}
};

class TF_PesquisaGlobal : public TF_PesquisaBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* owner = nullptr);

    ui::DbGrid* DBGrid1;
    ui::Panel* Panel1;
    ui::Edit* Word_Search;
    ui::Label* Label1;
    BotaoRadio* RadioButton1;
    BotaoRadio* RadioButton2;
    BotaoRadio* RadioButton3;
    ui::Button* B_Pesquisa;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Pesquisar2;

    // 1-based column of the chosen row that Open returns.
    int ResultField = 1;
    // Offer the word search (the caller's SQL then holds the parameter "WordSearch").
    bool WordSearch = false;
    // Every column of the row chosen by the last successful Open.
    QVariantList Results;

    // Shows the dialog over the query the caller prepared; null when cancelled.
    QVariant Open();
    QVariant GetResults(int index) const;

    void B_PesquisaClick();
    void Pesquisar2Click();
    void FormActivate() override;

protected:
    void QueryAfterOpen() override;
};

// Sorts the query behind a grid by the clicked column; each click on the same title turns
// the direction around.
void OrdenaGridPorTitulo(ui::DbGrid& grid, const ui::Column& column);
// The SQL text OrdenaGridPorTitulo gives the query (one line).
QString SQLOrdenadoGridPorTitulo(const QString& sql, const QString& campo);

extern QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

// The global search over sql with its parameters bound (created on first use): the chosen row's
// column resultado (1-based), null when cancelled.
QVariant AbrePesquisaGlobal(const QString& sql, int resultado, bool palavra,
                            const QVariantMap& parametros = {});
