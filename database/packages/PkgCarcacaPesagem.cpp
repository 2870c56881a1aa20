// TARVO_PEC.PKG_CARCACA_PESAGEM: the typification bonuses of a weighed lot.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

void RegisterCarcacaPesagem(db::sqlite::PackageRegistry& registry)
{
    // The reference database has no bonus rules per typification: the lot gets its bonus row, at zero.
    registry.addProcedure(
        QStringLiteral("TARVO_PEC.PKG_CARCACA_PESAGEM.ATUALIZA_BONUS_TIPIFICACAO"),
        {ParamMode::In, ParamMode::In}, [](Engine& engine, QVector<QVariant>& args) {
            query(engine,
                  QStringLiteral(
                      "INSERT INTO TARVO_PEC.BONUS_PECUARISTA_LOTE (ID_BONUS_PECUARISTA_LOTE, ID_LOTE_ABATE) "
                      "SELECT TARVO_PEC.SQ_BONUS_PECUARISTA_LOTE.NEXTVAL, :L FROM DUAL WHERE NOT EXISTS "
                      " (SELECT 1 FROM TARVO_PEC.BONUS_PECUARISTA_LOTE WHERE ID_LOTE_ABATE = :L)"),
                  {{QStringLiteral("L"), args.value(0)}});
        });
}

} // namespace database::packages
