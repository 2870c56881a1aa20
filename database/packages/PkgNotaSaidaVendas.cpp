// TARVO_VEN.PKG_NOTA_SAIDA: DESFAZER_FATURAMENTO (a shipping list's order billed by mistake goes back
// to being open), TRIBUTACAO (an invoiced note's tax lines from its items) and GERA_TITULO (its
// receivable titles from a payment condition). None commits: the caller's unit of work decides.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using db::sqlite::Result;
using namespace apoio;

namespace {

// The order's notes on the list: its own, and those of a re-delivery with this list.
const char* const kNotasDoPedido = R"(SELECT N.SEQUENCIAL_NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA N
 WHERE N.SEQUENCIAL_PEDIDO = :P
   AND (N.SEQUENCIAL_ROMANEIO = :R
        OR EXISTS (SELECT 1 FROM TARVO_VEN.CONTROLE_PEDIDO_ENTREGAS CE
                    WHERE CE.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO AND CE.SEQUENCIAL_ROMANEIO = :R)))";

// The notes not yet handed to the authority (in typing, or without an electronic record).
const char* const kNotasEmDigitacao = R"(SELECT N.SEQUENCIAL_NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA N
  LEFT JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
 WHERE N.SEQUENCIAL_NOTA_SAIDA IN (%1) AND NVL(NF.SITUACAO, 'D') = 'D')";

// The receivable titles are deleted (a written-off one refuses it all); the notes still in typing
// go with their items, tax lines and electronic record, their boxes free again; a note already
// transmitted stays, no longer naming the order as billed; the order is open again.
void desfazerFaturamento(Engine& engine, const QVector<QVariant>& args)
{
    const QVariantMap binds{{QStringLiteral("R"), args.value(0)}, {QStringLiteral("P"), args.value(1)}};
    const QString notas = QLatin1String(kNotasDoPedido);
    const QString titulos =
        QStringLiteral("T.SEQUENCIAL_NOTA_SAIDA IN (%1) OR T.SEQUENCIAL_TITULO_RECEBER IN (SELECT "
                       "R2.SEQUENCIAL_TITULO_RECEBER FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R2 "
                       "WHERE R2.SEQUENCIAL_NOTA_SAIDA IN (%1))")
            .arg(notas);
    recusaTitulosBaixados(engine, titulos, binds);
    apagaTitulos(engine, titulos, binds);

    const QString digitacao = QString::fromUtf8(kNotasEmDigitacao).arg(notas);
    const QString itens = QStringLiteral("SELECT I.SEQUENCIAL_ITEM_SAIDA_PRODUTO FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I "
                                         "WHERE I.SEQUENCIAL_NOTA_SAIDA IN (%1)")
                              .arg(digitacao);
    const QStringList apagar{
        QStringLiteral("UPDATE TARVO_VEN.ITEM_PEDIDO_LOTE SET ID_ITEM_SAIDA_PRODUTO = NULL "
                       "WHERE ID_ITEM_SAIDA_PRODUTO IN (%1)")
            .arg(itens),
        QStringLiteral("DELETE FROM TARVO_VEN.ITEM_SAIDA_PRODUTO_LOTE WHERE SEQUENCIAL_ITEM_SAIDA_PRODUTO IN (%1)")
            .arg(itens),
        QStringLiteral("DELETE FROM TARVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA IN (%1)").arg(digitacao),
        QStringLiteral("DELETE FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA IN (%1)").arg(digitacao),
        QStringLiteral("DELETE FROM TARVO_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL IN (SELECT N2.ID_NOTA_FISCAL FROM "
                       "TARVO_MAT.NOTA_SAIDA N2 WHERE N2.SEQUENCIAL_NOTA_SAIDA IN (%1))")
            .arg(digitacao),
        QStringLiteral("DELETE FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (SELECT N2.ID_NOTA_FISCAL FROM "
                       "TARVO_MAT.NOTA_SAIDA N2 WHERE N2.SEQUENCIAL_NOTA_SAIDA IN (%1))")
            .arg(digitacao),
        QStringLiteral("DELETE FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA IN (%1)").arg(digitacao),
        QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO_FATURADO = NULL "
                       "WHERE SEQUENCIAL_NOTA_SAIDA IN (%1)")
            .arg(notas),
        QStringLiteral("UPDATE TARVO_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = :P AND SITUACAO = 'F'"),
    };
    for (const QString& sql : apagar)
        query(engine, sql, binds);
}

// The note's tax lines, replacing those it had: per tax, kind of taxation, nature and rate, the
// bases and values its product items carry (ICMS 1, its substitution 1/5, IPI 2, PIS 3, COFINS 4).
// An ICMS without value is exempt (2); the other taxes count only where the item has a value.
void tributacao(Engine& engine, const QVariant& nota)
{
    const QVariantMap n{{QStringLiteral("N"), nota}};
    query(engine, QStringLiteral("DELETE FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"), n);
    const Result linhas = query(engine, QStringLiteral(R"(SELECT IMPOSTO, TRIBUTACAO, NATUREZA, ALIQUOTA,
       SUM(BASE), SUM(VALOR)
  FROM (SELECT 1 IMPOSTO, CASE WHEN NVL(I.VALOR_ICMS_NFE, 0) > 0 THEN 1 ELSE 2 END TRIBUTACAO,
               I.CODIGO_NATUREZA_OPERACAO NATUREZA, NVL(I.ALIQUOTA_ICMS_NFE, 0) ALIQUOTA,
               NVL(I.BASE_CALCULO_ICMS, 0) BASE, NVL(I.VALOR_ICMS_NFE, 0) VALOR
          FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I WHERE I.SEQUENCIAL_NOTA_SAIDA = :N
        UNION ALL
        SELECT 1, 5, I.CODIGO_NATUREZA_OPERACAO, NVL(I.ALIQUOTA_ICMS_ST, 0), NVL(I.BASE_CALCULO_ICMS_ST, 0),
               I.VALOR_ICMS_ST
          FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I WHERE I.SEQUENCIAL_NOTA_SAIDA = :N AND NVL(I.VALOR_ICMS_ST, 0) > 0
        UNION ALL
        SELECT 2, 1, I.CODIGO_NATUREZA_OPERACAO, NVL(I.ALIQUOTA_IPI_NFE, 0), NVL(I.BASE_CALCULO_IPI, 0),
               I.VALOR_IPI_NFE
          FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I WHERE I.SEQUENCIAL_NOTA_SAIDA = :N AND NVL(I.VALOR_IPI_NFE, 0) > 0
        UNION ALL
        SELECT 3, 1, I.CODIGO_NATUREZA_OPERACAO, NVL(I.ALIQUOTA_PERCENTUAL_PIS, 0), NVL(I.BASE_CALCULO_PIS, 0),
               I.VALOR_PIS_NFE
          FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I WHERE I.SEQUENCIAL_NOTA_SAIDA = :N AND NVL(I.VALOR_PIS_NFE, 0) > 0
        UNION ALL
        SELECT 4, 1, I.CODIGO_NATUREZA_OPERACAO, NVL(I.ALIQUOTA_PERCENTUAL_COFINS, 0),
               NVL(I.BASE_CALCULO_COFINS, 0), I.VALOR_COFINS_NFE
          FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I WHERE I.SEQUENCIAL_NOTA_SAIDA = :N AND NVL(I.VALOR_COFINS_NFE, 0) > 0) X
 GROUP BY IMPOSTO, TRIBUTACAO, NATUREZA, ALIQUOTA
 ORDER BY IMPOSTO, TRIBUTACAO, NATUREZA, ALIQUOTA)"),
                                n);
    for (int i = 0; i < linhas.rowCount(); ++i)
        query(engine, QStringLiteral(R"(INSERT INTO TARVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_TRIBUTACAO_SAIDA,
  SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, ALIQUOTA,
  BASE_CALCULO, IMPOSTO_DEBITADO, ORIGEM)
VALUES (TARVO_FIS.SQ_TRIBUTACAO_SAIDA.NEXTVAL, :N, :IMPOSTO, :TRIBUTACAO, :NATUREZA, :ALIQUOTA, :BASE, :VALOR, 'A'))"),
              {{QStringLiteral("N"), nota},
               {QStringLiteral("IMPOSTO"), linhas.at(i, 0)},
               {QStringLiteral("TRIBUTACAO"), linhas.at(i, 1)},
               {QStringLiteral("NATUREZA"), linhas.at(i, 2)},
               {QStringLiteral("ALIQUOTA"), linhas.at(i, 3)},
               {QStringLiteral("BASE"), linhas.at(i, 4)},
               {QStringLiteral("VALOR"), linhas.at(i, 5)}});
}

} // namespace

void RegisterNotaSaidaVendas(db::sqlite::PackageRegistry& registry)
{
    registry.addProcedure(QStringLiteral("TARVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO"),
                          {ParamMode::In, ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { desfazerFaturamento(engine, args); });
    registry.addProcedure(QStringLiteral("TARVO_VEN.PKG_NOTA_SAIDA.TRIBUTACAO"), {ParamMode::In},
                          [](Engine& engine, QVector<QVariant>& args) { tributacao(engine, args.value(0)); });
    // GERA_TITULO(note, agent, collection species, condition key): one title per instalment.
    registry.addProcedure(QStringLiteral("TARVO_VEN.PKG_NOTA_SAIDA.GERA_TITULO"), QVector<ParamMode>(4, ParamMode::In),
                          [](Engine& engine, QVector<QVariant>& args) {
                              geraTitulosNota(engine, args.value(0), {args.value(1), args.value(2), args.value(3)});
                          });
}

} // namespace database::packages
