// Items of service and product invoices: whether the IPI value enters the ICMS base.
#include "database/packages/Packages.h"

#include "platform/db/sqlite/Engine.h"

namespace database::packages {

using db::sqlite::Engine;

void RegisterItemNotaServico(db::sqlite::PackageRegistry& registry)
{
    // soma_ipi_base_calculo_icms(categoria, cliente, produto): 1 when the order category or
    // the product adds the IPI to the ICMS base, else 0.
    registry.addFunction(QStringLiteral("TARVO_MAT.PKG_ITEM_NOTA_SERVICO.SOMA_IPI_BASE_CALCULO_ICMS"), 3, 3,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             db::sqlite::Binds binds;
                             binds.set(QStringLiteral("CATEGORIA"), args.value(0));
                             binds.set(QStringLiteral("PRODUTO"), args.value(2));
                             const auto r = engine.execute(QStringLiteral(R"(SELECT GREATEST(
       NVL((SELECT MAX(SOMA_IPI_BASE_ICMS) FROM TARVO_VEN.CATEGORIA_PEDIDO
             WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA), 0),
       NVL((SELECT MAX(SOMA_IPI_BASE_ICMS) FROM TARVO_VEN.PRODUTO
             WHERE SEQUENCIAL_PRODUTO = :PRODUTO), 0)) FROM DUAL)"),
                                                           binds);
                             return r.at(0, 0);
                         });
}

} // namespace database::packages
