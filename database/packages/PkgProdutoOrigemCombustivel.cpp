// Fuel-origin facts of products: whether a tax of a product is single-phase.
#include "database/packages/Packages.h"

#include "platform/db/sqlite/Engine.h"

namespace database::packages {

using db::sqlite::Engine;

// Registers a read-only SQL function of exactly two arguments that answers from one aggregate
// query over the fuel-origin table.
void RegisterProdutoOrigemCombustivel(db::sqlite::PackageRegistry& registry)
{
    // produto_tributacao_monofasica(sequencial_produto, tipo): 1 when single-phase, else 0.
    registry.addFunction(
        QStringLiteral("TARVO_VEN.PKG_PRODUTO_ORIGEM_COMBUSTIVEL.PRODUTO_TRIBUTACAO_MONOFASICA"), 2, 2,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            db::sqlite::Binds binds;
            binds.set(QStringLiteral("PRODUTO"), args.value(0));
            binds.set(QStringLiteral("TIPO"), args.value(1));
            // MAX without GROUP BY gives one row even when nothing matches, and NVL turns its null
            // into 0; rows holding 0 and 1 for the same product and type give 1.
            const auto r =
                engine.execute(QStringLiteral("SELECT NVL(MAX(TRIBUTACAO_MONOFASICA), 0) "
                                              "FROM TARVO_VEN.PRODUTO_ORIGEM_COMBUSTIVEL "
                                              "WHERE SEQUENCIAL_PRODUTO = :PRODUTO AND TIPO = :TIPO"),
                               binds);
            // Needs no row count check, since the aggregate query yields its single row for an
            // unknown product too.
            return r.at(0, 0);
        });
}

} // namespace database::packages
