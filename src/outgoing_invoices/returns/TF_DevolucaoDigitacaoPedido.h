#pragma once
// "Digitação Pedido": the sales order a return's goods are sold again on. Its record is the
// goods-return wizard's Q_Pedido; this window edits the header, or shows an existing order
// read-only for the return detail.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class CheckBox;
class DBDateEdit;
class DBEdit;
class DBText;
class DbGrid;
class GroupBox;
class Label;
class Memo;
class PageControl;
class Panel;
class SpeedButton;
class TabSheet;
} // namespace ui

namespace devolucao {

// What the window reads when shown, for the return's company and the current user.
struct ConfiguracaoPedido
{
    int filtroCategoria = 0; // 0 agent's categories, 1 customer's, 2 agent's then customer's, 3 the reverse
    QString filtroDigitacao; // "E" by sales team, "R" by sales region
    bool tabelaPorEmpresa = false;
    int limiteItens = 0;
    bool criterioFaturamento = false;
    // The user's rights; a user without an employee row has none.
    int visualizarPedidos = 0;
    int alterarPedidos = 0;
    // The agent the user is, when the user's employee is an agent's party.
    bool representanteDigitando = false;
    QVariant codigoEntidadeRepresentante;
    QVariant codigoRepresentante;
    QString tipoRepresentante;
    QString fantasiaRepresentante;
};

// empresa is the return's company, empresaPedido the order's (per-company price tables are a
// setting of the order's company).
ConfiguracaoPedido LeConfiguracaoPedido(const QVariant& empresa, const QVariant& empresaPedido);

// Which discounts the order may carry, from the agent's and the customer's flags; the tab shows
// when any does.
struct DescontosPedido
{
    bool promocional = false;
    bool financeiro = false;
    bool especial = false;
    bool algum() const { return promocional || financeiro || especial; }
};
DescontosPedido LeDescontosPedido(const QVariant& representante, const QVariant& cliente);

// Prices are compared in cents, halves to the even cent.
double Centavos(double valor);
inline const QString kPrecoMinimo = QStringLiteral("Valor unitário não pode ser menor que %.2F !");
inline const QString kLimiteItens = QStringLiteral("Quantidade de itens maior que a quantidade permitida.");
// The refusal of a price below the minimum, the price in the module's number form.
QString TextoPrecoMinimo(double preco);
// Refuses an order that would hold more items than the limit (0: no limit).
void RecusaLimiteItens(int limite, int itens);
// The unit a key typed in the "Und" column sets: "KG" for G, K and P, "UN" for N and U, else none.
QString UnidadeDaTecla(QChar tecla);

} // namespace devolucao

class TF_DevolucaoDigitacaoPedido : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_DevolucaoDigitacaoPedido(QWidget* owner = nullptr);

    // --- fields ----------------------------------------------------------------------------
    int vFiltroCategoriaVenda = 0;
    QString vFiltro_digitacao_pedido;
    int tabela_preco_descentralizada = 0;
    int LimiteItensPedido = 0;
    bool especie_pagamento_cliente = false;
    bool sair = false;
    bool efetivado = false;
    bool Historico_Pedido = false;
    // Shown for a return detail: every control disabled but the exit, also those the show opens.
    bool somenteLeitura = false;
    bool vRepresentanteDigitando = false;
    QVariant vCodigoRepresentanteConectado;
    QString vTipoRepresentante;
    double sequencial_linha = 0;
    devolucao::ConfiguracaoPedido configuracao;

    // --- header ----------------------------------------------------------------------------
    ui::SpeedButton* B_Devolucao; // "&Devolução", only for a caller's history
    ui::Panel* Panel_Cabecalho;
    ui::DBText* DBText_Pedido;  // NUMERO_PEDIDO
    ui::DBText* DBText_Emissao; // EMISSAO
    ui::DBEdit* DBEdit_Empresa; // CODIGO_EMPRESA
    ui::SpeedButton* B_Empresa;
    ui::DBText* DBText_Empresa; // RAZAO_SOCIAL
    ui::Panel* Panel_Regiao;
    ui::DBEdit* DBEdit_Regiao; // SEQUENCIAL_REGIAO_VENDA
    ui::SpeedButton* B_Regiao;
    ui::DBText* DBText_Regiao; // REGIAO_VENDA
    ui::Panel* Panel_Equipe;
    ui::DBEdit* DBEdit_Equipe; // CODIGO_EQUIPE_VENDA
    ui::SpeedButton* B_Equipe;
    ui::DBText* DBText_Equipe;        // DESCRICAO_EQUIPE_VENDA
    ui::DBEdit* DBEdit_Representante; // CODIGO_ENTIDADE_REPRESENTANTE
    ui::SpeedButton* B_Representante;
    ui::DBText* DBText_Representante; // NOME_FANTASIA_REPRESENTANTE
    ui::DBEdit* DBEdit_Cliente;       // CODIGO_ENTIDADE_CLIENTE
    ui::SpeedButton* B_Cliente;
    ui::DBText* DBText_Cliente; // NOME_FANTASIA_CLIENTE
    ui::Panel* Panel_Secao;
    ui::DBEdit* DBEdit_Secao; // ID_SECAO_COMERCIAL
    ui::SpeedButton* B_Secao;
    ui::DBText* DBText_Secao;     // DESCRICAO_SECAO_COMERCIAL
    ui::DBEdit* DBEdit_Categoria; // SEQUENCIAL_CATEGORIA_PEDIDO
    ui::SpeedButton* B_Categoria;
    ui::DBText* DBText_Categoria; // DESCRICAO_CATEGORIA
    ui::DBEdit* DBEdit_Tabela;    // NUMERO_TABELA
    ui::SpeedButton* B_Tabela;
    ui::DBText* DBText_Tabela;   // DESCRICAO_TABELA_PRECO
    ui::DBEdit* DBEdit_Condicao; // CODIGO_CONDICAO_PAGAMENTO
    ui::SpeedButton* B_Condicao;
    ui::DBText* DBText_Condicao; // DESCRICAO_CONDICAO_PAGAMENTO
    ui::DBEdit* DBEdit_Especie;  // ID_ESPECIE_COBRANCA
    ui::SpeedButton* B_Especie;
    ui::DBText* DBText_Especie;         // DESCRICAO_ESPECIE_COBRANCA
    ui::DBEdit* DBEdit_PedidoCliente;   // PEDIDO_CLIENTE
    ui::DBEdit* DBEdit_Observacao;      // OBSERVACAO
    ui::CheckBox* cbDataEntrega;        // "Data Entrega"
    ui::DBDateEdit* DBDateEdit_Entrega; // DATA_ENTREGA
    // "Situação do Cliente"
    ui::GroupBox* GroupBox_Credito;
    ui::DBText* DBText_LimiteCredito;
    ui::DBText* DBText_LimiteDebito;
    ui::DBText* DBText_PedidosPendentes;
    ui::DBText* DBText_Saldo;
    ui::DBText* DBText_LimitePedido;
    ui::DBText* DBText_Situacao;

    // --- tabs ------------------------------------------------------------------------------
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheet_Produtos; // "&Produtos": the items of the order
    ui::DbGrid* DBGrid_Itens;
    ui::SpeedButton* b_adiciona;      // "&Adiciona Itens"
    ui::SpeedButton* b_Composicao;    // "&Composição"
    ui::SpeedButton* SpeedButton4;    // deletes the current item
    ui::DBText* DBText_ValorTotal;    // "Valor Total Pedido"
    ui::DBText* DBText_PesoTotal;     // "Peso Total Pedido"
    ui::Memo* Memo_ObsRomaneio;       // " Obs. Romaneio ": the loading list's notes
    ui::TabSheet* TabSheet_Descontos; // "Descontos"
    ui::Label* Label_DescontoPromocional;
    ui::DBEdit* DBEdit_DescontoPromocional;
    ui::Label* Label_DescontoFinanceiro;
    ui::DBEdit* DBEdit_DescontoFinanceiro;
    ui::Label* Label_DescontoEspecial;
    ui::DBEdit* DBEdit_DescontoEspecial;

    // --- data ------------------------------------------------------------------------------
    db::DataSource* DS_Pedido = nullptr; // the wizard's
    db::Query* Q_VerificaPermissao;
    db::Query* Q_Cliente;
    db::DataSource* DS_Cliente;
    db::Query* Q_Credito_Cliente;
    db::DataSource* DS_Credito_Cliente;
    db::Query* Q_Item_Pedido;
    db::UpdateSql* UpdQ_Item_Pedido;
    db::DataSource* DS_Item;
    db::Query* Q_Peso;
    db::DataSource* DS_Peso;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void B_NovoClick() override;
    // "Grava": the order is saved for good (it gets its loading list on closing).
    void B_GravaClick() override;

    // --- items ---------------------------------------------------------------------------
    void AbreItens();
    void b_adicionaClick();
    void b_ComposicaoClick();
    void SpeedButton4Click();
    // A key in the "Und" column of an item in edit.
    void TeclaUnidade(QChar tecla);
    // Leaving "Quantidade" or "Unitário".
    void RecalculaTotal();
    void Q_Item_PedidoBeforePost(db::Query& item);
    void Q_Item_PedidoAfterPost();
    void B_DevolucaoClick();
    // "&Devolução": set by the history window that opens this one.
    std::function<void(TF_DevolucaoDigitacaoPedido&)> mostraDevolucao;

    // Field searches (the buttons and F3) and exits.
    void B_EmpresaClick();
    void B_RegiaoClick();
    void B_RepresentanteClick();
    void B_ClienteClick();
    void B_CategoriaClick();
    void B_TabelaClick();
    void B_CondicaoClick();
    void B_EspecieClick();
    void B_SecaoClick();
    void B_EquipeClick();
    void CODIGO_EMPRESAExit();
    void SEQUENCIAL_REGIAO_VENDAExit();
    void CODIGO_ENTIDADE_REPRESENTANTEExit();
    void CODIGO_ENTIDADE_CLIENTEExit();
    void SEQUENCIAL_CATEGORIA_PEDIDOExit();
    void NUMERO_TABELAExit();
    void CODIGO_CONDICAO_PAGAMENTOExit();
    void ID_ESPECIE_COBRANCAExit();
    void ID_SECAO_COMERCIALExit();
    void CODIGO_EQUIPE_VENDAExit();
    void cbDataEntregaClick();

    // The discount tab for the order's agent and customer; hidden discounts become 0.
    void Visualiza_Descontos();
    // Reopens the customer's party and credit queries for the order's customer.
    void AbreCliente();
    void AbreCredito();

private:
    db::Query& Pedido() const;
    bool Novo() const;
    // Opens the search dialog and returns the chosen "Código"; null when cancelled.
    QVariant Pesquisa(const QString& sql, int resultado, int padrao);
    // Writes the chosen code into the record's field and runs its exit.
    void Escolhe(const char* campo, const QVariant& codigo, void (TF_DevolucaoDigitacaoPedido::*saida)());
    // The exits of agent, customer, category, table and species act only on a value typed into
    // a changed record.
    bool SaidaAtiva(const char* campo) const;
    void TabelaTravada(bool travada);
    void MontaItens();
    // Posts and applies a header being typed, with the caller's step on a save.
    void PostaCabecalho();
    // The price table's checks of an item (unit already mapped back).
    void ConfereItem(db::Query& item);
    // The loading list of the order chave and of the orders handed over in key 0.
    void CriaRomaneio(const QVariant& chave);
    // Wires the fields' exits, their search buttons and F3.
    void LigaCampos();
    void Contexto();
};

extern QPointer<TF_DevolucaoDigitacaoPedido> F_DevolucaoDigitacaoPedido;
