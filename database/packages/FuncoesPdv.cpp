// TARVO_PDV.DATAVIGENCIANOTATECNICA: the date from which a technical note is in force, over the
// table TARVO_PDV.VIGENCIA_NOTA_TECNICA.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

void RegisterFuncoesPdv(db::sqlite::PackageRegistry& registry)
{
    // (code, company, model, version, environment): null when no row knows the note, so the
    // queries that gate a field on it leave the field out.
    registry.addFunction(
        QStringLiteral("TARVO_PDV.DATAVIGENCIANOTATECNICA"), 5, 5,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            for (const QVariant& argumento : args)
                if (argumento.isNull() || !argumento.isValid())
                    return QVariant();
            return asDate(scalar(engine, QStringLiteral(R"(SELECT DATA_VIGENCIA
  FROM TARVO_PDV.VIGENCIA_NOTA_TECNICA
 WHERE CODIGO_TECNICO = :CODIGO
   AND MODELO_DOCUMENTO = :MODELO
   AND VERSAO = :VERSAO
   AND (CODIGO_EMPRESA = :EMPRESA OR CODIGO_EMPRESA IS NULL)
   AND (AMBIENTE = :AMBIENTE OR AMBIENTE IS NULL)
 ORDER BY CASE WHEN CODIGO_EMPRESA IS NULL THEN 1 ELSE 0 END, CASE WHEN AMBIENTE IS NULL THEN 1 ELSE 0 END
 FETCH FIRST 1 ROWS ONLY)"),
                                 {{QStringLiteral("CODIGO"), args.at(0).toString().trimmed()},
                                  {QStringLiteral("EMPRESA"), args.at(1).toDouble()},
                                  {QStringLiteral("MODELO"), args.at(2).toString().trimmed()},
                                  {QStringLiteral("VERSAO"), args.at(3).toDouble()},
                                  {QStringLiteral("AMBIENTE"), args.at(4).toString().trimmed().toUpper()}}));
        });
}

} // namespace database::packages
