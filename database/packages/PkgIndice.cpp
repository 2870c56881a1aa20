// Currency indexes: the symbol of an index (TARVO_FIN.PKG_INDICE) and its rate on a day
// (TARVO_FIN.VALOR_INDICE).
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using namespace apoio;

namespace apoio {

double valorIndice(Engine& engine, const QVariant& indice, const QVariant& data)
{
    // No index is the national currency, as the slips read it.
    if (indice.isNull() || !indice.isValid())
        return 1;
    const QVariantMap b{{QStringLiteral("I"), indice}, {QStringLiteral("D"), asDate(data)}};
    // Index 1 is the national currency until the installation names another.
    if (scalar(engine, QStringLiteral("SELECT NVL(MAX(MOEDA_NACIONAL), 1) FROM TARVO.CONFIG_TARVO")).toDouble() ==
        indice.toDouble())
        return 1;
    return scalar(engine,
                  QStringLiteral(R"(SELECT VALOR FROM TARVO_FIN.COTACAO_INDICE
 WHERE CODIGO_INDICE = :I AND DATA <= NVL(:D, SYSDATE) ORDER BY DATA DESC FETCH FIRST 1 ROWS ONLY)"),
                  b)
        .toDouble();
}

} // namespace apoio

void RegisterIndice(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(
        QStringLiteral("TARVO_FIN.PKG_INDICE.CIFRA_MOEDA"), 1, 1,
        [](Engine& engine, const QVector<QVariant>& args) {
            return scalar(engine,
                          QStringLiteral("SELECT CIFRA FROM TARVO_FIN.INDICE WHERE CODIGO_INDICE = :I"),
                          {{QStringLiteral("I"), args.value(0)}});
        });
    // VALOR_INDICE(index, date): the last quote on or before the date; the national currency is 1,
    // an index without a quote 0.
    registry.addFunction(QStringLiteral("TARVO_FIN.VALOR_INDICE"), 1, 2,
                         [](Engine& engine, const QVector<QVariant>& args) -> QVariant {
                             return valorIndice(engine, args.value(0), args.value(1));
                         });
}

} // namespace database::packages
