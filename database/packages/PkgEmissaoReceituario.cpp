// TARVO_AGR.PKG_EMISSAO_RECEITUARIO: the agronomic prescriptions of a sold note.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using namespace apoio;

namespace {

// One prescription for each item of the note that has none yet and whose order item of the
// box product (box quantity 1, the material's unit) names a culture with a recommendation,
// signed under the agronomist's open ART, on the next prescription number. Commits nothing.
void imprimeReceituario(Engine& engine, const QVariant& agronomo, const QVariant& nota)
{
    const QVariant art =
        scalar(engine, QStringLiteral(R"(SELECT MIN(ID_AGRONOMO_ART) FROM TARVO_AGR.AGRONOMO_ART
 WHERE ID_AGRONOMO = :A AND NVL(ENCERRADO, 0) = 0)"),
               {{QStringLiteral("A"), agronomo}});
    if (art.isNull())
        raise(20135, QStringLiteral("O agrônomo %1 não possui ART em aberto.").arg(agronomo.toString()));
    const db::sqlite::Result itens = query(engine, QStringLiteral(R"(SELECT I.SEQUENCIAL_ITEM_SAIDA_PRODUTO
  FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
  JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL
  JOIN TARVO_VEN.PRODUTO PP ON PP.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND PP.QUANTIDADE_CAIXA = 1
                           AND PP.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA
 WHERE I.SEQUENCIAL_NOTA_SAIDA = :N
   AND NOT EXISTS (SELECT 1 FROM TARVO_AGR.EMISSAO_RECEITUARIO E
                    WHERE E.ID_ITEM_SAIDA_PRODUTO = I.SEQUENCIAL_ITEM_SAIDA_PRODUTO)
   AND EXISTS (SELECT 1 FROM TARVO_VEN.ITEM_PEDIDO IP
                 JOIN TARVO_AGR.RECEITUARIO R ON R.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
                                             AND R.ID_CULTURA = IP.ID_CULTURA
                WHERE IP.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO AND IP.SEQUENCIAL_PRODUTO = PP.SEQUENCIAL_PRODUTO)
 ORDER BY I.SEQUENCIAL_ITEM_SAIDA_PRODUTO)"),
                                           {{QStringLiteral("N"), nota}});
    for (int i = 0; i < itens.rowCount(); ++i)
        query(engine,
              QStringLiteral(
                  R"(INSERT INTO TARVO_AGR.EMISSAO_RECEITUARIO (ID_EMISSAO_RECEITUARIO, NUMERO_RECEITA,
  ID_ITEM_SAIDA_PRODUTO, ID_AGRONOMO_ART)
SELECT TARVO_AGR.SQ_EMISSAO_RECEITUARIO.NEXTVAL, NVL(MAX(NUMERO_RECEITA), 0) + 1, :I, :ART
  FROM TARVO_AGR.EMISSAO_RECEITUARIO)"),
              {{QStringLiteral("I"), itens.at(i, 0)}, {QStringLiteral("ART"), art}});
}

} // namespace

void RegisterEmissaoReceituario(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(QStringLiteral("TARVO_AGR.PKG_EMISSAO_RECEITUARIO.IMPRIME_RECEITUARIO"),
                          {ParamMode::In, ParamMode::In}, [](Engine& engine, QVector<QVariant>& args) {
                              imprimeReceituario(engine, args.value(0), args.value(1));
                          });
}

} // namespace database::packages
