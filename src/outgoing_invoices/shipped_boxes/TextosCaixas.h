#pragma once
// The statements of the box-moving window. Each one that reads or writes either database is
// written once, as it runs through the link MASTER; NoLado gives its local form.
#include <QString>

namespace caixas {

// Where an order lives.
extern const QString Local;  // "LOCAL"
extern const QString Remoto; // "REMOTO"

// The statement for the local database (every "@MASTER" taken out, the literal 'REMOTO' read as
// 'LOCAL'), or as it stands for the remote one.
QString NoLado(const QString& modelo, bool remoto);

// The box list before an order is chosen: one empty row with the list's columns.
QString TextoListaVazia();
// The boxes of an order (:sequencial_pedido) whose item product has the code :codigo_produto
// (every product for 0), with the box's greatest inspection number.
QString TextoCaixas();
// Any box row on an order.
QString TextoCaixasDoPedido();
// The order's customer: origin (a billed order only when aceitaFaturado) or destination
// (neither billed nor cancelled).
QString TextoPedido(bool origem, bool aceitaFaturado);
// The order search of each side (local orders).
QString TextoPesquisaPedido(bool origem, bool aceitaFaturado);
// The order's items with the typed product code; the local destination also takes an order
// without items.
QString TextoItem(bool origem, bool remoto);
// The item search: the local order's products, the order bound as :sequencial_pedido.
QString TextoPesquisaItem();
// The products of a local order's items.
QString TextoProdutosPedido();
// Composite products (by the product's flag or a virtual composition of its material) and
// similar products (a product group or the product a group stands in for) of the order.
QString TextoComposto();
QString TextoSimilar();
// The items of the to-order (:sequencial_pedido, restricted to :sequencial_item_pedido unless 0)
// that take a box of product :sequencial_produto: its own product first, then a composite with
// it as component, directly or through a component composite.
QString TextoItemDestino();

// The move of one box (:id_item_pedido_lote) to the target item (:seq_item_pedido_destino) by
// the two sides' links: an update in place on one side, else a copy into the other side and the
// delete of the row; whatever touches the remote side runs with the replication mode off.
QString TextoMoveCaixa(const QString& de, const QString& para);
// The recomputation of the items listed under IN-list keys 1 (origin side, when recalculaOrigem)
// and 2 (the to-order, on the to side).
QString TextoRecalculoItens(bool recalculaOrigem, bool paraRemoto);

} // namespace caixas
