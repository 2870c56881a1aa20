/*
 * Reads a broker's commission settings and the rate for a species from the database, each through
 * its own query. The idEspecieComissao that ComissaoEspecie returns is the commission type
 * aliquotaComissaoEspecie looks up. The first answers a missing row with zeros, the second with an
 * exception.
 */
#include "purchase_orders/TComissaoEspecie.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

TComissaoEspecie ComissaoEspecie(const QString& codigoAssessor)
{
    TComissaoEspecie c;
    if (codigoAssessor.trimmed().isEmpty())
        return c;
    // The inner joins give no row when the broker or the commission type is missing.
    auto q = abre(QStringLiteral(R"(SELECT /*PRG# 3362*/ T.ID_TIPO_COMISSAO,
       CASE WHEN T.METODO_CALCULO = 'P' AND T.TIPO_VALOR_PERCENTUAL = 'E' THEN 1 ELSE 0 END UTILIZA,
       NVL(T.ALTERAR_ALIQUOTA_NEGOCIACAO, 0) ALTERAR_ALIQUOTA_NEGOCIACAO
  FROM TARVO_VEN.ENTIDADE E
  JOIN TARVO_PEC.ASSESSOR_PECUARIO A ON A.ID_ENTIDADE = E.ID_ENTIDADE
  JOIN TARVO_PEC.TIPO_COMISSAO T ON T.ID_TIPO_COMISSAO = A.ID_TIPO_COMISSAO
 WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE)"),
                  {{QStringLiteral("CODIGO_ENTIDADE"), codigoAssessor.trimmed()}});
    if (q->IsEmpty())
        return c;
    // Fields are read by position, so the SELECT list must keep its order.
    c.idEspecieComissao = q->Fields(0)->AsInteger();
    c.utiliza = q->Fields(1)->AsInteger();
    c.permite_alterar_aliquota = q->Fields(2)->AsInteger();
    return c;
}

double aliquotaComissaoEspecie(int idTipoComissao, int idEspecieGado)
{
    auto q = abre(
        QStringLiteral("SELECT /*PRG# 3362*/ ALIQUOTA_COMISSAO FROM TARVO_PEC.TIPO_COMISSAO_ESPECIE "
                       " WHERE ID_TIPO_COMISSAO = :ID_TIPO_COMISSAO AND ID_ESPECIE_GADO = :ID_ESPECIE_GADO"),
        {{QStringLiteral("ID_TIPO_COMISSAO"), idTipoComissao},
         {QStringLiteral("ID_ESPECIE_GADO"), idEspecieGado}});
    // Raising keeps a missing rate apart from a stored rate of 0, which is returned as it is.
    if (q->IsEmpty())
        throw platform::Exception(
            QStringLiteral(
                "Atenção Alíquota de Comissão não cadastrada para a Espécie! Verifique as Espécies "
                "informadas nos itens no Tipo de Comissão [") +
            QString::number(idTipoComissao) + QLatin1Char(']'));
    return q->Fields(0)->AsFloat();
}
