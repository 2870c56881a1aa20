#pragma once
// "Digitação Pedido": the sales order a return's goods are sold again on. Its record is the
// goods-return wizard's Q_Pedido; this window edits the header, or shows an existing order
// read-only for the return detail.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>
#include <QString>
#include <QVariant>

namespace db {
class Query;
} // namespace db

namespace devolucao {

// What the window reads when shown, for the return's company and the current user.
struct ConfiguracaoPedido
{
    int filtroCategoria = 0;   // 0 agent's categories, 1 customer's, 2 agent's then customer's, 3 the reverse
    QString filtroDigitacao;   // "E" by sales team, "R" by sales region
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
    bool vRepresentanteDigitando = false;
    QVariant vCodigoRepresentanteConectado;
    QString vTipoRepresentante;
    double sequencial_linha = 0;
    devolucao::ConfiguracaoPedido configuracao;

    // --- data ------------------------------------------------------------------------------
    db::Query* Q_VerificaPermissao;

    void FormShow() override;
};

extern QPointer<TF_DevolucaoDigitacaoPedido> F_DevolucaoDigitacaoPedido;
