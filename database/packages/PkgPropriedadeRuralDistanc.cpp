// TARVO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC: distance in km from a rural property to a company's plant.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

void RegisterPropriedadeRuralDistanc(db::sqlite::PackageRegistry& registry)
{
    // 'T' dirt road, 'A' asphalt; the company's own distance when registered, else the property's.
    registry.addFunction(
        QStringLiteral("TARVO_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL"), 3, 3,
        [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
            const QString tipo = args.value(2).toString().toUpper();
            if (tipo != QLatin1String("T") && tipo != QLatin1String("A"))
                return 0;
            // Called once per row of the order lists: both texts are built once.
            static const auto texto = [](const char* coluna) {
                return QStringLiteral("SELECT NVL((SELECT D.%1 FROM TARVO_PEC.PROPRIEDADE_RURAL_DISTANCIA D "
                                      "             WHERE D.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL "
                                      "               AND D.CODIGO_EMPRESA = :E), NVL(P.%1, 0)) "
                                      "  FROM TARVO_PEC.PROPRIEDADE_RURAL P WHERE P.ID_PROPRIEDADE_RURAL = :P")
                    .arg(QLatin1String(coluna));
            };
            static const QString terra = texto("DISTANCIA_TERRA");
            static const QString asfalto = texto("DISTANCIA_ASFALTO");
            const QVariant d = scalar(
                engine, tipo == QLatin1String("T") ? terra : asfalto,
                {{QStringLiteral("P"), args.value(0)}, {QStringLiteral("E"), args.value(1)}});
            return d.isNull() ? QVariant(0) : d;
        });
}

} // namespace database::packages
