#pragma once
// The checks a sales-order header passes before it is posted, in their order; a failing one
// shows its message and aborts the post.
#include "platform/ui/Dialogs.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class Query;
} // namespace db

namespace devolucao {

// What the checks take from the window editing the order.
struct ContextoPedido
{
    QString filtroDigitacao; // "E" by sales team
    int filtroCategoria = 0;
    bool tabelaPorEmpresa = false;
    // The price-table field is open to the user (the table is then checked against the agent).
    bool tabelaHabilitada = true;
    bool especieCliente = false;
    int visualizarPedidos = 0;
    // Moves the focus to a header field ("CODIGO_EQUIPE_VENDA" ...) after a refusal.
    std::function<void(const QString&)> foca;
};

void ValidaPedido(db::Query& pedido, const ContextoPedido& contexto);

// The messages of the sales rules, shared by the header's field exits and its checks on post.
inline const QString kMesmoDia = QStringLiteral("Já existe pedido para este Cliente nesta mesma data! Deseja continuar?");
inline const QString kBloqueado = QStringLiteral("Não é possível realizar esta operação com um Cliente Bloqueado!");
inline const QString kOutroRepresentante = QStringLiteral("Esse Cliente não é desse Representante!");
inline const QString kSemRegiao = QStringLiteral(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma "
                                                 "região para o cliente ou informe uma região \r na tela de seleção de "
                                                 "pedidos.");
inline const QString kTabela = QStringLiteral("Essa Tabela de Preço não pertence a este Representante!");
inline const QString kCondicao = QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!");
inline const QString kClienteAgente = QStringLiteral("Este Cliente não pertence ao Agente informado! ");
inline const QString kEspecieCliente = QStringLiteral("Essa Espécie de Pagamento não é autorizada para este Cliente!");
inline const QString kEspecieAgente = QStringLiteral("Essa Espécie de Pagamento não é desse Representante!");
inline const QString kAgenteRegiao = QStringLiteral("Este não é um agente válido! ");
inline const QString kSecao = QStringLiteral("Seção inválida para o cliente informado !");
inline const QString kCategoriaCampo = QStringLiteral("Essa Categoria não pertence a este Cliente ou Representante!");

// Shows the refusal and aborts silently.
[[noreturn]] void Recusa(const QString& texto, ui::MsgDlgType tipo = ui::mtError);
// Null, blank or 0: a code not given.
bool Vazio(const QVariant& valor);

// The sales rules, by customer and agent codes (CODIGO_CLIENTE, CODIGO_REPRESENTANTE).
// Another order of the customer on the database server's day.
bool PedidoNoDia(const QVariant& cliente);
// The customer's latest block row says blocked ("B").
bool ClienteBloqueado(const QVariant& cliente);
bool ClienteDoRepresentante(const QVariant& cliente, const QVariant& representante);
// The price table's key for its number, of the company when tables are per company.
QVariant SequencialTabela(const QVariant& numero, bool porEmpresa, const QVariant& empresa);
bool TabelaDoRepresentante(const QVariant& tabela, const QVariant& representante, bool porEmpresa,
                           const QVariant& empresa);
QVariant SequencialCondicao(const QVariant& codigo);
// The condition is allowed for the customer's credit situation.
bool CondicaoPermitida(const QVariant& cliente, const QVariant& condicao);
bool EspecieDoCliente(const QVariant& cliente, const QVariant& especie);
bool EspecieDoRepresentante(const QVariant& representante, const QVariant& especie);

// The category is the agent's (filter 0), the customer's (1) or either's (2, 3), and
// permitted for the order's company: the check of the category field and of the post.
bool CategoriaValida(const QVariant& categoria, int filtro, const QVariant& representante, const QVariant& cliente,
                     const QVariant& empresa);
QString TextoCategoriaInvalida(int filtro);

// The texts the team check shows, for the database user `usuario`.
QString TextoEquipeInvalida(const QString& usuario);
QString TextoSemEquipe(const QString& usuario);
QString TextoVariasEquipes(const QString& usuario);

} // namespace devolucao
