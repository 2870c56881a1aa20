// TARVO_PEC.PKG_ESPECIE_GADO: the species of an order, property or lot as one text.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <QStringList>

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

// Registers one SQL function that answers with a comma-separated list of species for a purchase
// order, optionally narrowed to a property and a lot. A call first reads the species of the
// received items. Only when that gives no row does it read the species of the order's own items,
// and whichever result it ends with goes through the same step that drops repeats and joins the
// names.
void RegisterEspecieGado(db::sqlite::PackageRegistry& registry)
{
    // The species received into the lot (of the property when given); without receipts, the
    // species negotiated in the order's items.
    registry.addFunction(
        QStringLiteral("TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO"), 1, 3,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            // Only the order is required. QVector::value gives an invalid QVariant for an argument
            // left out, and the `:P IS NULL` and `:L IS NULL` tests then switch that filter off.
            const QVariantMap binds{{QStringLiteral("O"), args.value(0)},
                                    {QStringLiteral("P"), args.value(1)},
                                    {QStringLiteral("L"), args.value(2)}};
            db::sqlite::Result r = query(
                engine,
                QStringLiteral("SELECT E.DESCRICAO FROM TARVO_PEC.RECEBIMENTO_GADO R "
                               "  JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_RECEBIMENTO_GADO = "
                               "R.ID_RECEBIMENTO_GADO "
                               "  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO "
                               " WHERE R.ID_ORDEM_COMPRA_GADO = :O "
                               "   AND (:P IS NULL OR R.ID_PROPRIEDADE_RURAL = :P) "
                               "   AND (:L IS NULL OR EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE_CURRAL C "
                               "                               WHERE C.ID_ITEM_RECEBIMENTO_GADO = "
                               "I.ID_ITEM_RECEBIMENTO_GADO "
                               "                                 AND C.ID_LOTE_ABATE = :L)) "
                               " ORDER BY E.DESCRICAO"),
                binds);
            // This also runs when the order has receipts but none fits the property or lot asked
            // for. The fallback filters by order alone, so its answer covers the whole order.
            if (r.rowCount() == 0)
                r = query(
                    engine,
                    QStringLiteral("SELECT E.DESCRICAO FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I "
                                   "  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO "
                                   " WHERE I.ID_ORDEM_COMPRA_GADO = :O ORDER BY E.DESCRICAO"),
                    binds);
            QStringList especies;
            // Rows come sorted by description, so keeping the first of each keeps the list
            // alphabetical: BOI, BOI, VACA becomes "BOI, VACA".
            for (int i = 0; i < r.rowCount(); ++i)
                if (!especies.contains(r.at(i, 0).toString()))
                    especies << r.at(i, 0).toString();
            // No species at all gives null, not an empty text.
            return especies.isEmpty() ? QVariant() : QVariant(especies.join(QStringLiteral(", ")));
        });
}

} // namespace database::packages
