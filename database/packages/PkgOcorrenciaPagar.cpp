// TARVO_FIN.PKG_OCORRENCIA_PAGAR: whether the session user may use an occurrence kind.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

// Registers a single SQL function that answers 1 or 0 from one query on the user list of the
// occurrence kind, and writes nothing.
void RegisterOcorrenciaPagar(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(QStringLiteral("TARVO_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             // A kind with no rows in the list is open to everyone; its first row
                             // closes it to all users not listed. TRIM on both sides keeps padding
                             // blanks from hiding a match.
                             return scalar(engine, QStringLiteral(R"(SELECT CASE
         WHEN NOT EXISTS (SELECT 1 FROM TARVO_FIN.OCORRENCIA_PAGAR_USUARIO U WHERE U.ID_OCORRENCIA_PAGAR = :K)
           OR EXISTS (SELECT 1 FROM TARVO_FIN.OCORRENCIA_PAGAR_USUARIO U
                       WHERE U.ID_OCORRENCIA_PAGAR = :K AND TRIM(U.USUARIO) = TRIM(USER)) THEN 1
         ELSE 0 END
  FROM DUAL)"),
                                           {{QStringLiteral("K"), args.value(0)}});
                         });
}

} // namespace database::packages
