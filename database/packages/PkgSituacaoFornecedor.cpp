// TARVO_MAT.SITUACAO_FORNECEDOR(supplier): "B" for a blocked supplier, else its register
// situation; null for an unknown code.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

void RegisterSituacaoFornecedor(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(QStringLiteral("TARVO_MAT.SITUACAO_FORNECEDOR"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return scalar(engine, QStringLiteral(R"(SELECT CASE WHEN NVL(F.BLOQUEADO, 0) = 1 THEN 'B'
            ELSE F.SITUACAO END
  FROM TARVO_MAT.FORNECEDOR F
 WHERE F.CODIGO_FORNECEDOR = :K)"),
                                           {{QStringLiteral("K"), args.value(0)}});
                         });
}

} // namespace database::packages
