#pragma once
// The older list window: new, alter, delete, filter, print and exit over the descendant's main
// query, the user's rights, title-click sorting that turns around on a second click, and a
// remembered filter (criterion, order and extra condition) that callers can read and apply.
#include "platform/ui/Form.h"

#include <QStringList>

namespace db {
class Query;
}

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
} // namespace ui

class TF_EntryGrid2 : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* owner = nullptr);
    ~TF_EntryGrid2() override;

    ui::Panel* Panel_ToolBar;
    ui::BevelLine* Bevel_Panel;
    ui::ToolBar* ToolBar1;
    ui::Panel* Panel_TopToolBar;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Altera;
    ui::SpeedButton* B_Exclui;
    ui::ToolSeparator* ToolButton1;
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
    ui::MenuItem* N3;
    ui::MenuItem* Permissoes1;

    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    db::Query* MainTableFiltro = nullptr;
    print::Report* Report = nullptr;
    ui::DbGrid* Grid = nullptr;
    ui::DbGrid* cxGridTV = nullptr;
    ui::DbGrid* cxGridBandTV = nullptr;
    db::Query* MainTable = nullptr;
    QStringList ReportFields;
    QString Log_Tarvo;

    void SetMaintableFiltro(db::Query* Query) { MainTableFiltro = Query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    // The remembered filter with an extra condition (code text), without the dialog.
    void AplicaFiltro(const QString& Condicao);
    // Reads the current row of MainTable again from the database, by its unique key field.
    void AtualizaValueFields(const QString& pChaveUnica);
    // Sorts the dataset of the column's field, ascending, then descending on the next click.
    void OnCliqueTitulo(ui::Column& Column);

    // When the dataset is the filtered query of the older browse window that owns it, that
    // window's next filter keeps this order.
    static void LembraOrdemDe(db::Query& dataSet, const QString& campo);

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void FormKeyPress(QChar& Key) override;
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();
    virtual void Novo1Click();
    virtual void Altera1Click();
    virtual void Exclui1Click();
    virtual void Filtro1Click();
    virtual void Imprime1Click();
    virtual void Sair1Click();

private:
    void Filtra(bool oculto, const QString* condicao);
};
