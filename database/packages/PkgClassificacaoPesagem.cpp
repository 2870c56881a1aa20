// TARVO_PEC.PKG_CLASSIFICACAO_PESAGEM: the discount of a weighing class in a currency.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

void RegisterClassificacaoPesagem(db::sqlite::PackageRegistry& registry)
{
    // The reference database keeps no exchange rates: the value is the class's, in any currency.
    registry.addFunction(
        QStringLiteral("TARVO_PEC.PKG_CLASSIFICACAO_PESAGEM.VALOR_DESCONTO_POR_INDICE"), 2, 2,
        [](Engine& engine, const QVector<QVariant>& args) {
            return scalar(
                engine,
                QStringLiteral("SELECT NVL(PERCENTUAL_DESCONTO, 0) FROM TARVO_PEC.CLASSIFICACAO_PESAGEM "
                               " WHERE ID_CLASSIFICACAO_PESAGEM = :C"),
                {{QStringLiteral("C"), args.value(0)}});
        });
}

} // namespace database::packages
