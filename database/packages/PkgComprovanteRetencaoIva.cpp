// TARVO_FIS.PKG_COMPROVANTE_RETENCAO_IVA: what an IVA retention receipt prints of the payable
// titles it covers.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using namespace apoio;

void RegisterComprovanteRetencaoIva(db::sqlite::PackageRegistry& registry)
{
    // The numbers of the receipt's titles, in order, separated by ", ".
    registry.addFunction(QStringLiteral("TARVO_FIS.PKG_COMPROVANTE_RETENCAO_IVA.RETORNA_TITULOS_COMPROVANTE"),
                         1, 1, [](db::sqlite::Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             return juntar(query(engine,
                                                 QStringLiteral("SELECT NUMERO_TITULO FROM "
                                                                "TARVO_FIS.COMPROVANTE_RETENCAO_IVA_TITULO "
                                                                "WHERE ID_RELACIONAMENTO_RETENCAO_IVA = :ID "
                                                                "ORDER BY SEQUENCIAL_TITULO_PAGAR"),
                                                 {{QStringLiteral("ID"), args.value(0)}}),
                                           QStringLiteral(", "));
                         });
}

} // namespace database::packages
