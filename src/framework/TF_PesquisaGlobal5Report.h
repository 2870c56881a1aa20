#pragma once
// The multi-select search dialog; one instance for the module's life. It returns a list of
// values: the chosen row's, or those of every row the user ticked, optionally filtered by an
// active/inactive status column.
#include "framework/TF_PesquisaColuna.h"

#include <QStringList>
#include <array>
#include <optional>

namespace db {
class UpdateSql;
}

namespace ui {
class GridRow;
struct CellStyle;
} // namespace ui

// What the caller sets before Open; Open puts the defaults back when it ends.
struct TParametrosPesquisa
{
    QString Sql;
    // With multi-selection counted from 0 with "SEL" as column 0; without it, from 1.
    int ResultField = 1;
    int DefaultField = 2;    // search column preselected, from 1
    int DefaultOperator = 3; // operator preselected, from 1
    QString nomeCampoAtivo;  // status column (upper case); empty: none
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaColuna
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* owner = nullptr);

    // The grid shows this many data columns at most; further columns stay searchable.
    static constexpr int ColunasDados = 9;

    ui::Panel* pnlAtivo;
    ui::CheckBox* chkAtivos;
    ui::CheckBox* chkInativos;
    ui::Panel* pnlMultiplasSelecao;
    ui::Button* b_SelecionarTodos;
    ui::Button* b_DesmarcarTodos;
    ui::Button* b_InverterSelecao;
    ui::DbGrid* cxGrid1;
    ui::Column* grdColunSelecionado;
    std::array<ui::Column*, ColunasDados> grdColunas;
    ui::Column* grdAtivo;
    // Ticks live in memory only: the update object has no statements.
    db::UpdateSql* UpdateSQL1;

    TParametrosPesquisa parametrosPesquisa;

    // The chosen values as text on OK; none when cancelled or when anything failed first.
    std::optional<QStringList> Open();

    QString Predicado(const QString& operador, const QString& valor);
    void B_LocalizaClick() override;
    void Localizar1Click() override;
    void chkAtivosClick();
    void chkInativosClick();
    void cxGrid1DBTableView1DblClick();
    void cxGrid1DBTableView1CustomDrawCell(const ui::GridRow& row, const ui::Column& column,
                                           ui::CellStyle& style);
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void Word_SearchChange() override;
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormCloseQuery(bool& canClose) override;

private:
    void ResetaParametros();
    QStringList LinhasBase() const;
    void LigaColunas();
    void AjustaLarguras(int colunasPesquisaveis);
    void MarcaLinhas(int (*novo)(int));
    QStringList ListaEscolhida();

    QString m_valorPredicado;
    QString m_sql;
    QString m_campoAtivo; // the status column of the current Open
    bool m_multipla = false;
    bool m_mostrando = false; // the show step sets the status boxes without searching each time
};

extern QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
