#pragma once
// "Detalhes da Devolução": what a goods return did to one receivable title and its order,
// read-only: the title's instructions, the returned items with their discounts and reasons, and
// the agent's commission account of the order.
#include "framework/TF_Consult_Form.h"

#include <QPointer>
#include <QVariant>
#include <functional>

class TF_DevolucaoDigitacaoPedido;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBText;
class DbGrid;
class Label;
class MenuItem;
class PageControl;
class Panel;
class SpeedButton;
class TabSheet;
class Timer;
} // namespace ui

// The title approval window of the financial module, as far as this window reads it: its
// current company and title rows and its refresh timer, which it stops while a detail is open.
class TF_AprovacaoTituloPagar : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_AprovacaoTituloPagar(QWidget* owner = nullptr);
    QVariant CODIGO_EMPRESA;
    QVariant SEQUENCIAL_TITULO_RECEBER;
    ui::Timer* Timer1;
};
extern QPointer<TF_AprovacaoTituloPagar> F_AprovacaoTituloPagar;

class TF_AprovacaoTituloPagarDetalhe : public TF_Consult_Form
{
    Q_OBJECT
public:
    explicit TF_AprovacaoTituloPagarDetalhe(QWidget* owner = nullptr);

    // Opened from a history (the re-invoicing order window's "&Devolução") instead of the
    // approval window.
    bool titulo_historico = false;
    // History mode: the title of the calling history's current row and the order shown.
    QVariant tituloHistorico;
    QVariant pedidoHistorico;

    ui::SpeedButton* B_TituloReceber; // "&Título Receber"
    ui::SpeedButton* B_Pedido;        // "&Pedido"
    ui::MenuItem* TituloReceber1;     // "Título Receber"
    ui::Panel* Panel_Cabecalho;
    ui::DBText* DBText_Pedido;
    ui::DBText* DBText_Nota;
    ui::DBText* DBText_Titulo;
    ui::DBText* DBText_Agente;
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheet_Instrucoes;
    ui::TabSheet* TabSheet_Itens;
    ui::TabSheet* TabSheet_ContaCorrente;
    ui::DbGrid* DBGrid_Instrucao;
    ui::DbGrid* DBGrid_Comissao;
    ui::DbGrid* DBGrid_ContaCorrente;
    ui::Label* Label_TotalDesconto;
    ui::Label* Label_TotalValorBase;
    ui::Label* Label_Comissao;
    ui::Label* Label_ExtornoComissao;

    db::Query* Q_Detalhes;
    db::Query* Q_Instrucao;
    db::Query* Q_Comissao;
    db::Query* Q_ContaCorrente;
    db::DataSource* DS_Detalhes;
    db::DataSource* DS_Instrucao;
    db::DataSource* DS_Comissao;
    db::DataSource* DS_ContaCorrente;

    void FormShow() override;
    // Opens the four queries for the title and the order (the order of the title when null).
    void AbreConsultas(const QVariant& titulo, const QVariant& pedido = {});
    // The receivable title read-only in its own list's detail; in approval mode the approval
    // window's timer runs again afterwards, also when the showing failed.
    void B_TituloReceberClick();
    void B_PedidoClick();
};

// "&Devolução" of an order window opened from a history: the return detail, in history mode, of
// the title of the history's current row (SEQUENCIAL_TITULO_RECEBER of its main query) and the
// window's order, shown modally and released.
std::function<void(TF_DevolucaoDigitacaoPedido&)> DevolucaoDoHistorico(db::Query& historico);
