// TARVO_FIS.PKG_CTE.CANCELAR_CTE: the database side of a CT-e the authority denied ('G') or whose
// cancellation came back from the server ('C').
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// The CT-e must exist, so that a call never reports success having changed nothing; its
// cancellation date is the one given unless it already has one. The caller commits.
void cancelarCte(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant id = args.value(0);
    const QString tipo = args.value(2).toString();
    if (tipo != QLatin1String("G") && tipo != QLatin1String("C"))
        raise(20147, QStringLiteral("Tipo de cancelamento do CTe inválido: %1.").arg(tipo));
    if (scalar(engine, QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.CTE WHERE ID_CTE = :ID"), {{QStringLiteral("ID"), id}})
            .toInt() == 0)
        raise(20148, QStringLiteral("CTe %1 não encontrado.").arg(id.toLongLong()));
    query(engine,
          QStringLiteral("UPDATE TARVO_FIS.CTE SET DATA_CANCELAMENTO = NVL(DATA_CANCELAMENTO, :DATA) WHERE ID_CTE = :ID"),
          {{QStringLiteral("ID"), id}, {QStringLiteral("DATA"), args.value(1)}});
}

} // namespace

void RegisterCte(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(QStringLiteral("TARVO_FIS.PKG_CTE.CANCELAR_CTE"), QVector<ParamMode>(3, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { cancelarCte(engine, args); });
}

} // namespace database::packages
