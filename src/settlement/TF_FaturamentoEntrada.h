#pragma once
// "Faturamento de Entrada", the module's main window: the purchase orders of one company
// released for billing, what was bought and what has been settled of each, coloured by the
// state of their entry invoices. Its search panel holds every filter and runs the search; the
// settlement windows read the current order from MainTable.
#include "settlement/TCF_OrdemCompra.h"

#include <QColor>
#include <QPointer>
#include <functional>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class CheckBox;
class Column;
class GridRow;
struct CellStyle;
class Label;
class MenuItem;
} // namespace ui

// What a row's settlements and entry invoices amount to, as the list colours it.
enum class SituacaoFaturamento { Pendente, Faturada, Impressa, Cancelada };

// ordensCompra: settlements of the order; vlLiquido: their net values over the order's lots;
// qtdLtAbate: released lots in settlements; impressa / cancelada: settlements whose entry
// invoice is printed / cancelled.
SituacaoFaturamento SituacaoLinhaFaturamento(int ordensCompra, double vlLiquido, int qtdLtAbate, int impressa,
                                             int cancelada);
QColor CorSituacaoFaturamento(SituacaoFaturamento situacao);

// The staff right that unlocks the supervisory entries of billing (1 in LIBERAR_ACERTO).
bool PodeLiberarAcerto(const QString& usuario);

class TF_FaturamentoEntrada : public TCF_OrdemCompra
{
    Q_OBJECT
public:
    explicit TF_FaturamentoEntrada(QWidget* owner = nullptr);
    ~TF_FaturamentoEntrada() override;

    // "Visualizar Todos": shown, read-only; only the shortcut panel turns it.
    ui::CheckBox* CheckBox1;
    ui::Label* Label6;
    ui::DBText* DBText5; // "Valor Total Acerto"
    ui::Label* LabelLegenda;
    ui::Label* LabelPendente;
    ui::Label* LabelFaturada;
    ui::Label* LabelImpressa;
    ui::Label* LabelCancelada;
    ui::MenuItem* Atalhos1;

    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    db::Query* Q_TotalOrdemCompra;
    db::DataSource* DS_TotalOrdemCompra;
    db::Query* Q_TotalGeral;
    db::DataSource* DS_TotalGeral;
    db::Query* Q_Parametros;
    db::Query* Q_ParametrosMateriais;
    db::Query* Q_NotasProdutor;
    // Never opened: the texts each search copies into the three queries above.
    db::Query* MainTableOld;
    db::Query* Q_TotalOrdemCompraOld;
    db::Query* Q_TotalGeralOld;

    // Opens the settlement of the current order: the settlement window, set at creation.
    std::function<void()> AbreFaturamentoDetalhe;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void MainTableAfterOpen() override;
    void MainTableAfterScroll();
    void Q_TotalOrdemCompraAfterOpen();
    void Q_TotalGeralAfterOpen();
    void DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style);
    void DBGrid1TitleClick(ui::Column& column);
    void B_Pesquisa_PrincipalClick();
    void B_AlteraClick() override;
    void B_PrintClick() override;
    void DBLookupComboBox1CloseUp();
    void Atalhos1Click();

    // The company chosen in the combo (0 when none).
    double EmpresaSelecionada() const;
    // The totals under the grid read every order the search selects: a search closes them,
    // shows kTotaisPendentes in their place and reads them once the list has painted. A search
    // started before they arrive reads them for itself alone.
    static const QString kTotaisPendentes;
    void AgendaTotais();
    bool TotaisPendentes() const { return m_totaisPendentes; }
    // Runs the search panel's search.
    void Pesquisa();

private:
    void ReabreParametros();
    void AdicionaColunas(bool mostrada);
    void AjustaColunas();

    unsigned m_pesquisaTotais = 0; // the search whose totals are awaited
    bool m_totaisPendentes = false;
};

extern QPointer<TF_FaturamentoEntrada> F_FaturamentoEntrada;
