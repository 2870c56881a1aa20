// TARVO_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO: the emission form stored with an NF-e.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// The form, and for a contingency form the moment and the reason; the normal form (1) clears
// both. The caller's transaction decides: nothing is committed here.
void setarFormaEmissao(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant id = args.value(0);
    exigeDocumentoEletronico(engine, id);
    const int forma = args.value(1).toInt();
    if (forma == 1) {
        query(engine,
              QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 1, DATA_CONTINGENCIA = NULL, "
                             "JUSTIFICATIVA_CONTINGENCIA = NULL WHERE ID_NOTA_FISCAL = :ID"),
              {{QStringLiteral("ID"), id}});
        return;
    }
    query(engine,
          QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = :F, DATA_CONTINGENCIA = SYSDATE, "
                         "JUSTIFICATIVA_CONTINGENCIA = :J WHERE ID_NOTA_FISCAL = :ID"),
          {{QStringLiteral("ID"), id}, {QStringLiteral("F"), forma}, {QStringLiteral("J"), args.value(2)}});
}

} // namespace

void RegisterFormaEmissaoNfe(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(QStringLiteral("TARVO_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO"),
                          QVector<ParamMode>(3, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) { setarFormaEmissao(engine, args); });
}

} // namespace database::packages
