// TARVO_PEC.PKG_PARAMETROS: the producer's Funrural rate for an order and the Fundesa value per head.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

void RegisterParametros(db::sqlite::PackageRegistry& registry)
{
    // The order's own rate, else the company's for the producer's kind of person; a Funrural-free
    // order pays none. Null when no rate is configured: there is no built-in rate.
    registry.addFunction(QStringLiteral("TARVO_PEC.PKG_PARAMETROS.ALIQUTA_FUNRURAL_PECUARISTA"), 1, 1,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return scalar(engine, QStringLiteral(R"(SELECT CASE
         WHEN NVL(O.FUNRURAL_LIVRE, 0) = 1 THEN 0
         WHEN NVL(O.ALIQUOTA_FUNRURAL, 0) > 0 THEN O.ALIQUOTA_FUNRURAL
         WHEN NVL(PE.TIPO_PESSOA, 'F') = 'J' AND P.FUNRURAL_PESSOA_JURIDICA > 0 THEN P.FUNRURAL_PESSOA_JURIDICA
         WHEN NVL(PE.TIPO_PESSOA, 'F') <> 'J' AND P.FUNRURAL_PESSOA_FISICA > 0 THEN P.FUNRURAL_PESSOA_FISICA
       END
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O
  LEFT JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  LEFT JOIN TARVO_PEC.PECUARISTA PE ON PE.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
 WHERE O.ID_ORDEM_COMPRA_GADO = :O)"),
                                           {{QStringLiteral("O"), args.value(0)}});
                         });
    // The company's value per head where it charges Fundesa, else 0 (arguments: order, species).
    registry.addFunction(QStringLiteral("TARVO_PEC.PKG_PARAMETROS.VALOR_FUNDESA_CABECA"), 1, 2,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             const QVariant v = scalar(engine, QStringLiteral(R"(SELECT CASE
         WHEN NVL(P.FUNDESA_CALCULAR, 0) = 1 THEN NVL(P.VALOR_FUNDESA_CABECA, 0) ELSE 0 END
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O
  LEFT JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
 WHERE O.ID_ORDEM_COMPRA_GADO = :O)"),
                                                       {{QStringLiteral("O"), args.value(0)}});
                             return v.isNull() ? QVariant(0) : v;
                         });
}

} // namespace database::packages
