// TARVO_VEN.PKG_NOTA_SAIDA.CALCULA_PESO_B: an invoiced note's weights from its items. An item with
// weighings weighs what they sum, one without its own weight; the gross weight takes, for a unit
// item of a product with a gross weight, its quantity times that weight. It never commits.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

void calculaPesoB(Engine& engine, const QVariant& nota)
{
    const QVariantMap n{{QStringLiteral("N"), nota}};
    const db::sqlite::Result pesos = query(engine, QStringLiteral(R"(SELECT NVL(SUM(W.LIQUIDO), 0),
       NVL(SUM(CASE WHEN W.TIPO = 'U' AND NVL(W.PESO_PRODUTO, 0) > 0 THEN W.QUANTIDADE * W.PESO_PRODUTO
                    ELSE W.LIQUIDO END), 0)
  FROM (SELECT I.TIPO, NVL(I.QUANTIDADE, 0) QUANTIDADE, P.PESO_BRUTO PESO_PRODUTO,
               NVL((SELECT SUM(L.PESO) FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L
                     WHERE L.SEQUENCIAL_ITEM_SAIDA_PRODUTO = I.SEQUENCIAL_ITEM_SAIDA_PRODUTO), NVL(I.PESO, 0)) LIQUIDO
          FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
          LEFT JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
         WHERE I.SEQUENCIAL_NOTA_SAIDA = :N) W)"),
                                               n);
    query(engine,
          QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET PESO_LIQUIDO = :L, PESO_BRUTO = :B WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
          {{QStringLiteral("N"), nota}, {QStringLiteral("L"), pesos.at(0, 0)}, {QStringLiteral("B"), pesos.at(0, 1)}});
}

} // namespace

void RegisterNotaSaidaPeso(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(QStringLiteral("TARVO_VEN.PKG_NOTA_SAIDA.CALCULA_PESO_B"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { calculaPesoB(engine, args.value(0)); });
}

} // namespace database::packages
