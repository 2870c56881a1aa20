// TARVO_VEN.PKG_ITEM_PEDIDO_LOTE as the moving of shipped boxes calls it, locally or through a
// database link (then on the link's side): an order item's shipped quantity and weight follow
// its boxes, and a box's reception-consistency rows follow the box to its order. And
// TARVO_MAT.COMPOSICAO_VIRTUAL, the check of a material sold as an order-only composition.
// VOLUMES gives the delivery order its text of an order item's boxes.
// None commits: the caller's unit of work holds the changes.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;

void RegisterItemPedidoLote(db::sqlite::PackageRegistry& registry)
{
    // ATUALIZA_ITEM_PEDIDO(order item): shipped quantity and weight are the sums of its boxes
    // (0 without any); the quantity to invoice follows the shipped quantity.
    registry.addProcedure(
        QStringLiteral("TARVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) {
            apoio::query(engine, QStringLiteral(R"(UPDATE TARVO_VEN.ITEM_PEDIDO IP
   SET QUANTIDADE_EXPEDIDO = (SELECT NVL(SUM(L.QUANTIDADE), 0) FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
                               WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO),
       QUANTIDADE_PESO = (SELECT NVL(SUM(L.PESO), 0) FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
                           WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO),
       QUANTIDADE_FATURAR = (SELECT NVL(SUM(L.QUANTIDADE), 0) FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
                              WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO)
 WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :ITEM)"),
                         {{QStringLiteral("ITEM"), args.value(0)}});
        });

    // ATUALIZA_CONSIST_ITEM_RECEPCAO(box): the reception-consistency rows of the box's number
    // take the order the box belongs to now. An unknown box changes nothing.
    registry.addProcedure(
        QStringLiteral("TARVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO"), {ParamMode::In},
        [](Engine& engine, QVector<QVariant>& args) {
            apoio::query(engine, QStringLiteral(R"(UPDATE TARVO_VEN.CONSISTENCIA_ITEM_RECEPCAO C
   SET SEQUENCIAL_PEDIDO = (SELECT IP.SEQUENCIAL_PEDIDO FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
                              JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
                             WHERE L.ID_ITEM_PEDIDO_LOTE = :CAIXA)
 WHERE C.NUMERO_CAIXA = (SELECT L.NUMERO_CAIXA FROM TARVO_VEN.ITEM_PEDIDO_LOTE L WHERE L.ID_ITEM_PEDIDO_LOTE = :CAIXA)
   AND EXISTS (SELECT 1 FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
                 JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
                WHERE L.ID_ITEM_PEDIDO_LOTE = :CAIXA))"),
                         {{QStringLiteral("CAIXA"), args.value(0)}});
        });

    // VOLUMES(order item, material): the item's boxes of that material as "<n> CX" (its boxes of
    // any product when the material is null); "" without boxes.
    registry.addFunction(
        QStringLiteral("TARVO_VEN.PKG_ITEM_PEDIDO_LOTE.VOLUMES"), 2, 2,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            const int caixas = apoio::scalar(engine, QStringLiteral(R"(SELECT COUNT(*) FROM TARVO_VEN.ITEM_PEDIDO_LOTE L
  LEFT JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
 WHERE L.SEQUENCIAL_ITEM_PEDIDO = :ITEM AND (:MATERIAL IS NULL OR P.CODIGO_MATERIAL = :MATERIAL))"),
                                             {{QStringLiteral("ITEM"), args.value(0)},
                                              {QStringLiteral("MATERIAL"), args.value(1)}})
                                   .toInt();
            return caixas > 0 ? QVariant(QStringLiteral("%1 CX").arg(caixas)) : QVariant(QString());
        });

    // COMPOSICAO_VIRTUAL(material): 1 for a material sold as a composition of the order only,
    // else 0 (an unknown material too).
    registry.addFunction(QStringLiteral("TARVO_MAT.COMPOSICAO_VIRTUAL"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             return apoio::scalar(engine,
                                                  QStringLiteral("SELECT NVL(MAX(COMPOSICAO_VIRTUAL), 0) FROM "
                                                                 "TARVO_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M"),
                                                  {{QStringLiteral("M"), args.value(0)}})
                                 .toInt();
                         });
}

} // namespace database::packages
