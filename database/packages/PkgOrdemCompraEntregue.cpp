// TARVO_MAT.PKG_ORDEM_COMPRA_ENTREGUE: the purchase orders an entry invoice delivers.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

void RegisterOrdemCompraEntregue(db::sqlite::PackageRegistry& registry)
{
    // CONCATENA_ORDEM_COMPRA(invoice): the invoice's own order and those of the settlements that
    // took it, each once, in number order, joined by ", "; null without any.
    registry.addFunction(QStringLiteral("TARVO_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return juntar(
                                 query(engine, QStringLiteral(R"(SELECT TO_CHAR(O.ID_ORDEM_COMPRA_GADO) FROM (
SELECT NE.ID_ORDEM_COMPRA_GADO FROM TARVO_MAT.NOTA_ENTRADA NE
 WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :N AND NE.ID_ORDEM_COMPRA_GADO IS NOT NULL
UNION SELECT A.ID_ORDEM_COMPRA_GADO FROM TARVO_PEC.ACERTO A
 WHERE A.SEQUENCIAL_NOTA_ENTRADA = :N
    OR A.ID_ACERTO IN (SELECT F.ID_ACERTO FROM TARVO_PEC.ACERTO_NOTA_FISCAL F WHERE F.SEQUENCIAL_NOTA_ENTRADA = :N)
) O ORDER BY O.ID_ORDEM_COMPRA_GADO)"),
                                       {{QStringLiteral("N"), args.value(0)}}),
                                 QStringLiteral(", "));
                         });
}

} // namespace database::packages
