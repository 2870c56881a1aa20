#pragma once
// The purchase-order list's calendar: the slaughter days around "Data Base", one item per
// order of the list's dataset in the column of its "Data Abate" and the row of its
// CAMPO_RESOURCE, its text from NUMERO_DESCRICAO_OC, its colours from "Situação" and the
// closed slaughter forecast; double click opens the order, a move changes its slaughter day.
#include "platform/ui/Planner.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <functional>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class SpeedButton;
}

// Text colour of an order in the state `situacao` ("PE" black ... "CA" fuchsia), the same as
// the list's legend; invalid for any other state (the item keeps the default colour).
QColor CorSituacaoOrdemCompra(const QString& situacao);
// Background of an item whose slaughter forecast is closed.
QColor CorPrevisaoFechada();

class CalendarioOrdemCompra : public ui::Planner
{
public:
    // Days shown on each side of "Data Base".
    static constexpr int DiasAntes = 14;
    static constexpr int DiasDepois = 14;

    explicit CalendarioOrdemCompra(QWidget* parent, const QString& name = QStringLiteral("DBPlanner2"));
    ~CalendarioOrdemCompra() override;

    // Positions the calendar on dataBase: the mode's month and year are those of dataBase,
    // the period runs from dataBase - 14 to dataBase + 14, and the day dataBase is the
    // leftmost visible column. The list reads the orders between DataInicio and DataFim.
    void SetPeriodo(const QDate& dataBase);
    QDate DataBase() const { return m_dataBase; }
    QDate DataInicio() const { return PeriodStart(); }
    QDate DataFim() const { return PeriodEnd(); }

    // The list's MainTable: the items are rebuilt whenever it opens, is reread or changes,
    // and selecting an item makes its order the current row. Fields read: "Número Ordem
    // Compra", "Data Abate", CAMPO_RESOURCE, NUMERO_DESCRICAO_OC, "Situação" and
    // SITUACAO_ESCALA_OC.
    void SetDataSet(db::Query* mainTable);
    db::Query* DataSet() const;
    void Carrega(); // rebuilds the items now

    // Whether the line's company closes the slaughter forecast (UTILIZA_FECHAMENTO_PREVISAO
    // = 1); asked at each rebuild. Unset: no.
    std::function<bool()> UtilizaFechamentoPrevisao;

    // Double click on an item: OnAbreOrdem when set (the item's order is then the current
    // row), else a click on BotaoAltera while it is enabled (the list's B_Altera).
    std::function<void()> OnAbreOrdem;
    ui::SpeedButton* BotaoAltera = nullptr;

    // An item dropped on another day: OnMoveOrdem when set, else MoveOrdem; the moved order
    // is the current row. A drop on the same day does nothing.
    std::function<void(const QDate& novoDia)> OnMoveOrdem;

    // Moves the current order to novaData: edit, "Data Abate" := novaData, post (the list's
    // before-save rules run in MainTable's BeforePost) and apply the cached change. A refused
    // post leaves the row in editing; its message has already been shown.
    void MoveOrdem(const QDate& novaData);

private:
    // Where the fields the items read sit in the dataset, found once per rebuild.
    struct Campos
    {
        int numero = -1, abate = -1, resource = -1, texto = -1, situacao = -1, escala = -1;
        bool previsao = false;
    };
    Campos campos() const;
    void itemFromRow(const Campos& c, int row, ui::PlannerItem& item) const;
    void rebuild();
    void refreshCurrent();
    void selectCurrent();

    QDate m_dataBase;
    db::DataSource* m_source;
    bool m_syncing = false;
};
