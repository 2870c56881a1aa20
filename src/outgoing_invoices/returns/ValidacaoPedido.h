#pragma once
// The checks a sales-order header passes before it is posted, in their order; a failing one
// shows its message and aborts the post.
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
