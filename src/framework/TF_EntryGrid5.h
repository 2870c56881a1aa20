#pragma once
// The newer list window: a grid over the main query with new, alter, delete, locate, filter,
// print and exit, the user's rights on those buttons, title-click sorting, the criteria
// filter dialog and a printed listing of the grid. New, alter and delete are the
// descendants' own handlers (they open a detail window on MainTable).
#include "platform/ui/Form.h"

#include <QPointer>
#include <QStringList>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace print {
class Report;
}

namespace ui {
class BevelLine;
class Column;
class DbGrid;
class MenuItem;
class Panel;
class PopupMenu;
class SpeedButton;
class ToolBar;
class ToolSeparator;
class Translator;
} // namespace ui

class TF_FiltroGlobal2;

class TF_EntryGrid5 : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* owner = nullptr);
    ~TF_EntryGrid5() override;

    ui::Panel* Template_Panel1;
    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::BevelLine* Bevel_Panel;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Altera;
    ui::SpeedButton* B_Exclui;
    ui::ToolSeparator* ToolButton1;
    ui::SpeedButton* B_Localiza;
    ui::SpeedButton* B_Pesquisa_Principal;
    ui::SpeedButton* B_Filtro;
    ui::SpeedButton* B_Print;
    ui::ToolSeparator* ToolButton2;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Altera1;
    ui::MenuItem* Exclui1;
    ui::MenuItem* N1;
    ui::MenuItem* Filtro1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* N2;
    ui::MenuItem* Sair1;
    db::Query* MainTable;
    db::UpdateSql* UPD_MainTable;
    db::DataSource* DS_MainTable;
    db::Query* Q_Criterio_Filtro2;
    db::UpdateSql* Upd_Criterio;
    ui::Translator* siLang1;

    QPointer<TF_FiltroGlobal2> F_FiltroGlobal2;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // A list that reads its main query itself right after showing (with its own values) turns
    // this off, so the query is not run twice on every showing.
    bool AbreTabelaAoMostrar = true;
    print::Report* Report = nullptr;
    // The grid the print button lists; a descendant sets one of the three. The table views
    // are data grids too: their listing right-aligns text and dates, and the banded one lists
    // only its visible columns.
    ui::DbGrid* Grid = nullptr;
    ui::DbGrid* cxGridTV = nullptr;
    ui::DbGrid* cxGridBandTV = nullptr;
    QStringList ReportFields;
    QString Log_Tarvo;

    // Rights and the presence of a current row on the buttons and their menu items.
    void Ativa_Desativa_Botoes();
    // Sorts the query of the column's grid ascending by the column.
    void CliqueTitulo(ui::Column& Column);
    // Sorts the query behind the view by the view's current column, turning the order around
    // when it is already ascending by it.
    void CliqueTituloCxGrid(ui::DbGrid* pGrid, ui::Column* Column = nullptr);

    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void FormDestroy() override;
    void FormKeyPress(QChar& Key) override;
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_LocalizaClick();
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();
    virtual void Novo1Click();
    virtual void Altera1Click();
    virtual void Exclui1Click();
    virtual void Filtro1Click();
    virtual void Imprime1Click();
    virtual void Sair1Click();
    virtual void MainTableAfterOpen();
    virtual void MainTableAfterPost();
    virtual void MainTableAfterDelete();

    // The criteria rows kept between filters: copied into and back from the dialog.
    static void CopiaCriterios(db::Query& origem, db::Query& destino);
};

// The user's no-insert, no-update and no-delete flags (1 in the rights query sets one).
struct DireitosUsuario
{
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
DireitosUsuario LeDireitosUsuario();

// The empty in-memory criteria table of the filter dialogs: rows are edited and never written.
void PreparaTabelaCriterios(db::Query& criterios, db::UpdateSql& atualizacao);
