// Statements of the kinds read from TARVO_MAT.NOTA_ENTRADA: livestock purchases ("FE"), supplies
// ("ES"), cooperative members ("EC") and returns of a sale ("DS"); and the entry invoices' remarks.
#include "edoc/ConsultasNFe.h"
#include "edoc/ConsultasNFeComum.h"

namespace {

// The settlement of an entry invoice: linked through its invoice rows, else by its own column.
QString AcertoDaNota(const QString& nota)
{
    // Both subqueries are aggregates, so each returns one row, null when nothing matches; if an
    // invoice is linked to several settlements, the greatest ID_ACERTO wins. The header passes a
    // column as `nota` and the item statement the bind :SEQUENCIAL_NOTA. Both must go through this
    // one expression: the settlement decides whether there is an ICMS-at-origin item, and if the
    // two statements picked different settlements, the totals would count an item that the item
    // list lacks, or the reverse.
    return QStringLiteral(R"(NVL((SELECT MAX(ANF.ID_ACERTO) FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
               WHERE ANF.SEQUENCIAL_NOTA_ENTRADA = %1),
             (SELECT MAX(AC.ID_ACERTO) FROM TARVO_PEC.ACERTO AC WHERE AC.SEQUENCIAL_NOTA_ENTRADA = %1)))")
        .arg(nota);
}

// The rate of the ICMS-at-origin item: the greatest of the order's producer invoices for the property.
const QString AliquotaOrigem = QStringLiteral(R"((SELECT NFP.ID_ORDEM_COMPRA_GADO, NFP.ID_PROPRIEDADE_RURAL, MAX(NFP.ALIQUOTA_ICMS) AS ALIQUOTA
               FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR NFP
              GROUP BY NFP.ID_ORDEM_COMPRA_GADO, NFP.ID_PROPRIEDADE_RURAL))");

// The invoices of the run with their settlement (linked through its invoice rows, else by its
// own entry-invoice column).
const QString NotasEntrada = QStringLiteral(R"(
WITH NOTAS AS (
  SELECT N.SEQUENCIAL_NOTA_ENTRADA,
         %4 AS ID_ACERTO,
         NVL(TARVO_MAT.F_BASE_ICMS(N.SEQUENCIAL_NOTA_ENTRADA), 0) AS BASE_ICMS
    FROM TARVO_MAT.NOTA_ENTRADA N
   WHERE N.SEQUENCIAL_NOTA_ENTRADA IN (SELECT CI.NUMERO FROM TARVO.CLAUSULA_IN CI WHERE CI.CHAVE = 1)),
TRANSPORTE AS (
  SELECT DISTINCT X.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA,
         CASE WHEN X.ID_ACERTO IS NOT NULL THEN
                (SELECT CASE WHEN COUNT(*) = 0 THEN 2 WHEN SUM(NVL(FP.DIAS, 0)) = 0 THEN 0 ELSE 1 END
                   FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO AFP
                   JOIN TARVO_MAT.FORMA_PAGAMENTO FP ON FP.CODIGO_FORMA_PAGAMENTO = AFP.CODIGO_FORMA_PAGAMENTO
                  WHERE AFP.ID_ACERTO = X.ID_ACERTO)
              ELSE
                (SELECT CASE WHEN COUNT(*) = 0 THEN 2 WHEN SUM(NVL(PC.QUANTIDADE_DIAS, 0)) = 0 THEN 0 ELSE 1 END
                   FROM TARVO_VEN.PARCELA_CONDICAO PC
                  WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = N.SEQUENCIAL_CONDICAO_PAGAMENTO)
         END AS INDPAG,
         %1
         REPLACE(REPLACE(NVL((SELECT PG.PLACA FROM TARVO_PEC.PESAGEM_GADO PG
                               WHERE PG.ID_PESAGEM_GADO =
                                     (SELECT MIN(PG2.ID_PESAGEM_GADO) FROM TARVO_PEC.PESAGEM_GADO PG2
                                       WHERE PG2.ID_ORDEM_COMPRA_GADO = NVL(AC.ID_ORDEM_COMPRA_GADO, N.ID_ORDEM_COMPRA_GADO)
                                         AND PG2.PLACA IS NOT NULL)),
                             CASE WHEN X.ID_ACERTO IS NULL THEN N.PLACA_VEICULO END), '-', ''), ' ', '') AS PLACA,
         REPLACE(REPLACE(NVL((SELECT PG.UF_PLACA FROM TARVO_PEC.PESAGEM_GADO PG
                               WHERE PG.ID_PESAGEM_GADO =
                                     (SELECT MIN(PG2.ID_PESAGEM_GADO) FROM TARVO_PEC.PESAGEM_GADO PG2
                                       WHERE PG2.ID_ORDEM_COMPRA_GADO = NVL(AC.ID_ORDEM_COMPRA_GADO, N.ID_ORDEM_COMPRA_GADO)
                                         AND PG2.PLACA IS NOT NULL)),
                             CASE WHEN X.ID_ACERTO IS NULL THEN N.UF_PLACA END), '-', ''), ' ', '') AS UF_PLACA
    FROM NOTAS X
    JOIN TARVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA
    LEFT JOIN TARVO_PEC.ACERTO AC ON AC.ID_ACERTO = X.ID_ACERTO
    LEFT JOIN TARVO_PEC.RECEBIMENTO_GADO RG ON RG.ID_ORDEM_COMPRA_GADO = AC.ID_ORDEM_COMPRA_GADO
    LEFT JOIN TARVO_VEN.TRANSPORTADORA TR
           ON TR.SEQUENCIAL_TRANSPORTADORA = CASE WHEN X.ID_ACERTO IS NULL THEN N.SEQUENCIAL_TRANSPORTADORA
                                                  ELSE RG.SEQUENCIAL_TRANSPORTADORA END
    %2),
T AS (%3 FROM TRANSPORTE GROUP BY SEQUENCIAL_NOTA))")
    .arg(ColunasTransportadora(), JuncaoTransportadora(), TransporteUnido(),
         AcertoDaNota(QStringLiteral("N.SEQUENCIAL_NOTA_ENTRADA")));

// The recipient of an entry invoice: a foreign supplier's own address, else the property's,
// else the supplier entity's. A property without a registration of its own is registered under
// its producer's.
const QString DestinatarioEntrada = QStringLiteral(R"(
       ENT.NOME AS xNomedest,
       NVL(CASE WHEN PR.ID_PROPRIEDADE_RURAL IS NULL
                THEN TARVO.COMPLETAR_IE(ENT.RG_INSCRICAO, ENT.UF, ENT.TIPO_ENTIDADE)
                ELSE TARVO.COMPLETAR_IE(NVL(PR.INSCRICAO_ESTADUAL, PEC.INSCRICAO_PRODUTOR), NVL(CIP.UF, ENT.UF), 'P')
           END, ' ') AS IEdest,
       ' ' AS ISUF,
       CASE WHEN PEC.POSSUI_CNPJ = 1 OR F.TIPO_PESSOA = 'J' THEN '02' ELSE '03' END AS TAG_E02_03,
       LPAD(NVL(TARVO.SO_NUMERO(CASE WHEN PEC.POSSUI_CNPJ = 1 THEN PEC.CNPJ ELSE PEC.CPF_CNPJ END),
                NVL(TARVO.SO_NUMERO(ENT.CPF_CNPJ), '0')),
            CASE WHEN PEC.POSSUI_CNPJ = 1 OR ENT.TIPO_ENTIDADE = 'J' THEN 14 ELSE 11 END, '0') AS CNPJdest,
       NVL(CASE WHEN NE.UF = 'EX' THEN F.ENDERECO ELSE NVL(PR.ENDERECO, ENT.ENDERECO) END, ' ') AS xLgrdest,
       NVL(PR.NUMERO, 'SN') AS nrodest,
       ' ' AS xCpldest,
       NVL(CASE WHEN NE.UF = 'EX' THEN F.BAIRRO ELSE NVL(PR.BAIRRO, ENT.BAIRRO) END, ' ') AS xBairrodest,
       NVL(CASE WHEN NE.UF = 'EX' THEN '9999999' ELSE TO_CHAR(NVL(CIP.CODIGO_IBGE, CIE.CODIGO_IBGE)) END, ' ') AS cMundest,
       NVL(CASE WHEN NE.UF = 'EX' THEN 'EXTERIOR' ELSE INITCAP(NVL(CIP.DESCRICAO, CIE.DESCRICAO)) END, ' ') AS xMundest,
       NVL(CASE WHEN NE.UF = 'EX' THEN F.UF ELSE NVL(CIP.UF, ENT.UF) END, ' ') AS UFdest,
       NVL(REPLACE(CASE WHEN NE.UF = 'EX' THEN F.CEP ELSE NVL(PR.CEP, ENT.CEP) END, '-', ''), ' ') AS CEPdest,
       NVL(CASE WHEN NE.UF = 'EX' THEN TO_CHAR(PS.CODIGO_BACEN) ELSE '1058' END, ' ') AS cPaisdest,
       NVL(CASE WHEN NE.UF = 'EX' THEN UPPER(PS.DESCRICAO) ELSE 'BRASIL' END, ' ') AS xPaisdest,
       %1 AS fonedest,)")
    .arg(Telefone(QStringLiteral("NVL(ENT.FONE, PR.TELEFONE)")));

// Two address chains run side by side: CEE and CIE for the supplier's entity, CEPR and CIP for the
// rural property. The order is fixed, since ENT needs F, and CEE, PS and PEC need ENT. All are
// outer joins, so an invoice without a supplier or property keeps its row. PR, PEC and F are also
// read by the header's own columns and by ObservacoesEntrada, so customer returns need these joins
// although their recipient comes from DEST. A join added here must match at most one row per
// invoice, because nothing later removes duplicates.
const QString JuncoesDestinatarioEntrada = QStringLiteral(R"(
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = F.ID_ENTIDADE
  LEFT JOIN TARVO_FIN.CEP CEE ON CEE.CEP = ENT.CEP
  LEFT JOIN TARVO_FIN.CIDADE CIE ON CIE.ID_CIDADE = CEE.ID_CIDADE
  LEFT JOIN TARVO_FIS.PAIS PS ON PS.ID_PAIS = ENT.ID_PAIS
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP CEPR ON CEPR.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CIP ON CIP.ID_CIDADE = CEPR.ID_CIDADE
  LEFT JOIN TARVO_PEC.PECUARISTA PEC ON PEC.ID_ENTIDADE = ENT.ID_ENTIDADE)");

// Per invoice of the run, what its items carry in the text: products, and the ICMS base and value
// of the items whose group has them. The item of the ICMS of origin counts once, as any item.
const QString TotaisItensEntrada = QStringLiteral(R"(,
ITENS_NF AS (
  SELECT X.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, ROUND(NVL(I.VALOR_TOTAL, 0), 2) AS VPROD,
         CASE WHEN X.BASE_ICMS = 0 OR NOT %1 THEN 0 ELSE ROUND(NVL(I.BASE_CALCULO_ICMS, 0), 2) END AS VBC,
         CASE WHEN %1 THEN ROUND(NVL(I.VALOR_ICMS_NFE, 0), 2) ELSE 0 END AS VICMS,
         0 AS ORIGEM
    FROM NOTAS X
    JOIN TARVO_PEC.ITEM_ESPECIE_NOTA I ON I.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA
  UNION ALL
  SELECT X.SEQUENCIAL_NOTA_ENTRADA, ROUND(NVL(I.VALOR_TOTAL_ITEM, 0), 2),
         CASE WHEN X.BASE_ICMS = 0 OR NOT %1 THEN 0 ELSE ROUND(NVL(I.BASE_CALCULO_ICMS, 0), 2) END,
         CASE WHEN %1 THEN ROUND(NVL(I.VALOR_ICMS_NFE, 0), 2) ELSE 0 END,
         0
    FROM NOTAS X
    JOIN TARVO_PEC.ITEM_DESCRICAO_NOTA I ON I.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA
  UNION ALL
  SELECT X.SEQUENCIAL_NOTA_ENTRADA, ROUND(A.ICMS_ORIGEM, 2), ROUND(A.ICMS_ORIGEM, 2),
         ROUND(A.ICMS_ORIGEM * NVL(O.ALIQUOTA, 0) / 100, 2), ROUND(A.ICMS_ORIGEM, 2)
    FROM NOTAS X
    JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = X.ID_ACERTO
    LEFT JOIN %2 O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO AND O.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL
   WHERE A.ICMS_ORIGEM > 0),
TI AS (SELECT SEQUENCIAL_NOTA, SUM(VPROD) AS VPROD, SUM(VBC) AS VBC, SUM(VICMS) AS VICMS, SUM(ORIGEM) AS ORIGEM
         FROM ITENS_NF GROUP BY SEQUENCIAL_NOTA))")
    .arg(IcmsComBase(CstIcms(QStringLiteral("I.SITUACAO_TRIBUTARIA_ICMS"))), AliquotaOrigem);

// Totals, transport and volumes of an entry invoice. With `dosItens` the products and the ICMS
// come from what the items carry (TI), so that the totals add up to the items: the item of the
// ICMS of origin is a product, no longer also an other expense. An invoice without items keeps
// its own columns.
QString TotaisEntrada(bool dosItens)
{
    // The key as the header statement names it. The tax and volume subqueries are correlated
    // through it, so it only works where NE is the invoice row.
    const QString nota = QStringLiteral("NE.SEQUENCIAL_NOTA_ENTRADA");
    // Picks the source of one total. With `dosItens`, total("VBC", "X.BASE_ICMS") gives
    // NVL(TI.VBC, X.BASE_ICMS); otherwise it gives just X.BASE_ICMS, because the statement then
    // has no TI and naming it would make the SQL invalid. TI is joined as an outer join, so the
    // NVL takes the invoice's own column when no item was found. An item sum of 0 is not null and
    // therefore stays 0. The inner `nota` is the fallback expression and hides the key declared
    // above.
    const auto total = [dosItens](const char* itens, const char* nota) {
        // Both values go in with one arg call, so the fallback, itself a piece of SQL, is not
        // searched for markers. It must be a single expression, as it becomes the second argument
        // of NVL.
        return dosItens ? QStringLiteral("NVL(TI.%1, %2)").arg(QLatin1String(itens), QLatin1String(nota))
                        : QString::fromLatin1(nota);
    };
    // The first arg call fills %1 to %5 and the second, taking the lowest markers left, %6 to %8;
    // text inserted by the first must therefore hold no % followed by a digit. For example,
    // species items of 10000.00 and ICMS at origin of 120.00 at 12 percent give vProd 10120.00 and
    // add 14.40 to vICMS. Other expenses of 150.00 then become 30.00, as the 120.00 already counts
    // as a product. GREATEST stops the result at 0 when the expenses are smaller than that.
    return QStringLiteral(R"(
       TO_CHAR(%2, 'FM999999999999990.00') AS vBC_ICMS,
       TO_CHAR(%3, 'FM999999999999990.00') AS vICMS,
       TO_CHAR(NVL(TARVO_FIS.BASE_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA), 0), 'FM999999999999990.00') AS vBCST_ICMS,
       TO_CHAR(NVL(TARVO_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA), 0), 'FM999999999999990.00') AS vST,
       TO_CHAR(%4, 'FM999999999999990.00') AS vProd,
       CASE WHEN P.EXIBE_VALOR_FRETE_NFE = 0 THEN ' ' ELSE TO_CHAR(NVL(NE.FRETE, 0), 'FM999999999999990.00') END AS vFrete,
       ' ' AS vSeg,
       TO_CHAR(NVL(NE.DESCONTOS, 0), 'FM999999999999990.00') AS vDesc,
       ' ' AS vII,
       TO_CHAR(NVL(NE.VALOR_IPI, 0), 'FM999999999999990.00') AS vIPI,
       TO_CHAR(%6, 'FM999999999999990.00') AS vPIS,
       TO_CHAR(%7, 'FM999999999999990.00') AS vCOFINS,
       TO_CHAR(%5, 'FM999999999999990.00') AS vOutro,
       TO_CHAR(NVL(NE.VALOR_TOTAL, 0), 'FM999999999999990.00') AS vNF,
       CASE WHEN NE.TIPO_FRETE = 'C' THEN '0' ELSE '1' END AS modFrete,
       %1
       ' ' AS RNTC,
       NVL(TO_CHAR(%8, 'FM999999999990'), ' ') AS qVol,
       NVL((SELECT MAX(GE.DESCRICAO) FROM TARVO_PEC.ITEM_ESPECIE_NOTA IE
              JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = IE.ID_ESPECIE_GADO
              JOIN TARVO_PEC.GRUPO_ESPECIE GE ON GE.ID_GRUPO_ESPECIE = G.ID_GRUPO_ESPECIE
             WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), ' ') AS esp,
       ' ' AS marca,
       ' ' AS nVol,
       CASE WHEN P.EXIBE_PESO_NFE_ENTRADA = 0 THEN ' '
            ELSE NVL(TO_CHAR(ROUND(NVL((SELECT SUM(PG.PESO_LIQUIDO) FROM TARVO_PEC.PESAGEM_GADO PG
                                         WHERE PG.ID_ORDEM_COMPRA_GADO = NE.ID_ORDEM_COMPRA_GADO), NE.PESO_LIQUIDO),
                                   NVL(P.CASA_DECIMAL_PESO_NFE, 3)), 'FM999999999999990.000'), ' ') END AS pesoL,
       CASE WHEN P.EXIBE_PESO_NFE_ENTRADA = 0 THEN ' '
            ELSE NVL(TO_CHAR(ROUND(NVL((SELECT SUM(PG.PESO_BRUTO) FROM TARVO_PEC.PESAGEM_GADO PG
                                         WHERE PG.ID_ORDEM_COMPRA_GADO = NE.ID_ORDEM_COMPRA_GADO), NE.PESO_BRUTO),
                                   NVL(P.CASA_DECIMAL_PESO_NFE, 3)), 'FM999999999999990.000'), ' ') END AS pesoB,
       ' ' AS nLacre,
       NULL AS SEQUENCIAL_ROMANEIO,
       NVL(TRIM(SUBSTR(REPLACE(REPLACE(NE.OBSERVACOES, CHR(13), ''), CHR(10), ''), 1, 255)), ' ') AS infAdFisco,)")
        .arg(TransporteCabecalho(), total("VBC", "X.BASE_ICMS"),
             total("VICMS", "NVL(TARVO_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA), 0)"),
             total("VPROD", "NVL(NE.TOTAL_PRODUTOS, 0)"),
             dosItens ? QStringLiteral("GREATEST(NVL(NE.DESPESAS_ACESSORIAS, 0) - NVL(TI.ORIGEM, 0), 0)")
                      : QStringLiteral("NVL(NE.DESPESAS_ACESSORIAS, 0)"))
        .arg(TributoEntrada(3, nota), TributoEntrada(4, nota), VolumesEntrada(nota));
}

// Remark sequence of a livestock entry invoice: discounts, Funrural, ICMS at origin, advance,
// withheld taxes, producer invoices, additional remarks.
const QString ObservacoesEntrada = QStringLiteral(R"(
       CASE WHEN NE.DESCONTOS > 0
            THEN 'Desconto: ' || TRIM(TO_CHAR(NE.DESCONTOS, '999G999G999D99')) || '. ' END ||
       CASE WHEN PEC.DESTACA_FUNRURAL = 1 AND A.VALOR_FUNRURAL > 0
            THEN TRIM(PA.DESCRICAO_FUNRURAL) || ' ' || REPLACE(TO_CHAR(PA.FUNRURAL_PESSOA_FISICA), ',', '.') || '% : ' ||
                 TRIM(TO_CHAR(A.VALOR_FUNRURAL, '999G999G999D99')) || '. ' END ||
       CASE WHEN NE.ICMS_REC_ORIGEM > 0
            THEN 'ICMS rec. na origem: ' || TRIM(TO_CHAR(NE.ICMS_REC_ORIGEM, '999G999G999D99')) || '. ' END ||
       CASE WHEN A.VALOR_ADIANTAMENTO > 0
            THEN 'Adiantamento: ' || TRIM(TO_CHAR(A.VALOR_ADIANTAMENTO, '999G999G999D99')) || '. ' END ||
       (SELECT CASE WHEN SUM(CASE WHEN TE.CODIGO_TIPO_IMPOSTO = 5 THEN TE.IMPOSTO_CREDITADO END) > 0
                    THEN 'IRRF: ' || TRIM(TO_CHAR(SUM(CASE WHEN TE.CODIGO_TIPO_IMPOSTO = 5 THEN TE.IMPOSTO_CREDITADO END),
                                                  '999G999G999D99')) || '. ' END ||
               CASE WHEN SUM(CASE WHEN TE.CODIGO_TIPO_IMPOSTO = 6 THEN TE.IMPOSTO_CREDITADO END) > 0
                    THEN 'INSS: ' || TRIM(TO_CHAR(SUM(CASE WHEN TE.CODIGO_TIPO_IMPOSTO = 6 THEN TE.IMPOSTO_CREDITADO END),
                                                  '999G999G999D99')) || '. ' END ||
               CASE WHEN SUM(CASE WHEN TE.CODIGO_TIPO_IMPOSTO = 11 THEN TE.IMPOSTO_CREDITADO END) > 0
                    THEN 'CSLL: ' || TRIM(TO_CHAR(SUM(CASE WHEN TE.CODIGO_TIPO_IMPOSTO = 11 THEN TE.IMPOSTO_CREDITADO END),
                                                  '999G999G999D99')) || '. ' END
          FROM TARVO_MAT.TRIBUTACAO_ENTRADA TE
         WHERE TE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA) ||
       (SELECT CASE WHEN COUNT(*) > 0 THEN
                 'NFP n. ' || MIN(NFP.NUMERO_NOTA_FISCAL_PRODUTOR) ||
                 CASE WHEN MAX(NFP.NUMERO_NOTA_FISCAL_PRODUTOR) <> MIN(NFP.NUMERO_NOTA_FISCAL_PRODUTOR)
                      THEN CASE WHEN COUNT(*) = 2 THEN ' e ' ELSE ' a ' END || MAX(NFP.NUMERO_NOTA_FISCAL_PRODUTOR) END ||
                 ' de ' || TO_CHAR(MAX(NFP.DATA_EMISSAO), 'DD/MM/YYYY') ||
                 CASE WHEN MAX(LA.INTEGRAL) = 0
                       AND (SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE AL2 WHERE AL2.ID_ACERTO = A.ID_ACERTO) = 1
                      THEN ' ENTRADA PARCIAL' END || '; ' END
          FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR NFP
          JOIN TARVO_PEC.LOTE_ABATE LA ON LA.ID_ORDEM_COMPRA_GADO = NFP.ID_ORDEM_COMPRA_GADO
          JOIN TARVO_PEC.ACERTO_LOTE AL ON AL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE
         WHERE AL.ID_ACERTO = A.ID_ACERTO
           AND NFP.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
           AND NFP.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL
           AND NFP.ID_ENTIDADE = F.ID_ENTIDADE) ||
       CASE WHEN TRIM(REPLACE(REPLACE(NE.OBSERVACOES_ADICIONAIS, CHR(13), ''), CHR(10), '')) IS NOT NULL
            THEN TRIM(REPLACE(REPLACE(NE.OBSERVACOES_ADICIONAIS, CHR(13), ''), CHR(10), '')) || '. ' END AS infCpl,)");

// Header of the entry kinds: one row per invoice of IN-list key 1, in number order. The company's
// postal code, city and settings are required: an invoice without them gets no text. The kinds
// whose items are the species and free-description items (`dosItens`) total those items.
QString CabecalhoEntrada(const QString& marca, bool dosItens, bool cliente = false)
{
    // Customer returns add one more named query to the WITH list, which is why the text starts
    // with a comma. The column list names the result by position, so DestinoClienteEntrada must
    // select in the order of ColunasDestino. For the other kinds the string is empty and the
    // recipient comes from the supplier joins; DestinatarioDest and the join of DEST below depend
    // on the same flag, and the three must change together.
    const QString destino =
        cliente ? QStringLiteral(",\nDEST (%1) AS (%2)").arg(ColunasDestino(), DestinoClienteEntrada()) : QString();
    // The named queries must come in this order, since TI reads NOTAS and each added piece
    // continues the list with its own comma. The arg calls apply to the last literal only, because
    // a member call binds tighter than +. Nine values go in first and %10 by the second call, so
    // an inserted piece must not hold a % followed by a digit; the '% : ' of the Funrural remark
    // is harmless, as a blank follows. NOTAS drives the select, which applies the IN-list once,
    // and the settlement found there is the one used for A.
    return NotasEntrada + (dosItens ? TotaisItensEntrada : QString()) + destino + QStringLiteral(R"(
SELECT %1
       NE.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, NE.CODIGO_EMPRESA, NE.ID_NOTA_FISCAL, A.ID_ACERTO,
       NE.ID_PROPRIEDADE_RURAL, NE.ID_ORDEM_COMPRA_GADO, PR.ID_ENTIDADE,
       NVL(TRIM(P.VERSAO_XML_NFE), ' ') AS versao,
       'NFe' || TARVO_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'EG') AS "id",
       TARVO.CODIGO_UF_IBGE(E.UF) AS cUF,
       LPAD(NE.SEQUENCIAL_NOTA_ENTRADA, 9, '0') AS cNF,
       %10 AS natOp,
       NVL(T.INDPAG, 2) AS indPag,
       '55' AS "mod",
       TO_NUMBER(NVL(TARVO.SO_NUMERO(NE.SERIE), '1')) AS serie,
       NE.NOTA_ENTRADA AS nNF,
       TO_CHAR(NE.DATA_EMISSAO, 'YYYY-MM-DD') AS dEmi,
       TO_CHAR(NE.DATA_ENTRADA, 'YYYY-MM-DD') AS dSaiEnt,
       '0' AS tpNF,
       TO_CHAR(CI.CODIGO_IBGE) AS cMunFG,
       NVL(P.FORMATO_IMPRESSAO_DANFE, 1) AS tpImp,
       '1' AS tpEmis,
       SUBSTR(TARVO_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, 'EG'), 44, 1) AS cDV,
       NVL(P.IDENTIFICACAO_AMBIENTE_NFE, 2) AS tpAmb,
       '1' AS finNFe,
       '3' AS procEmi,
       NVL(TRIM(P.VERSAO_PROCESSO_EMISSAO_NFE), ' ') AS verProc,
       %2
       ' ' AS IM,
       ' ' AS CNAE,
       %3
%4
%5
%6
%7
       NE.SEQUENCIAL_CATEGORIA_ENTRADA AS CATEGORIA,
       SUBSTR(NE.ESPECIE, 1, 3) AS ESPECIE,
       NVL(A.ACERTO_PESSOA_JURIDICA, NE.ACERTO_PESSOA_JURIDICA) AS EMITENTE
  FROM NOTAS X
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA
%8
  LEFT JOIN TARVO_PEC.PARAMETROS PA ON PA.CODIGO_EMPRESA = NE.CODIGO_EMPRESA
%9
  LEFT JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = X.ID_ACERTO
  LEFT JOIN T ON T.SEQUENCIAL_NOTA = X.SEQUENCIAL_NOTA_ENTRADA
 ORDER BY NE.NOTA_ENTRADA)")
        .arg(marca, EmitenteCabecalho(), EnderecoEmitente(), cliente ? DestinatarioDest() : DestinatarioEntrada,
             LocalEntregaVazio(), TotaisEntrada(dosItens), ObservacoesEntrada, JuncoesEmpresa(QStringLiteral("NE")),
             JuncoesDestinatarioEntrada +
                 (cliente ? QStringLiteral("\n  LEFT JOIN DEST D ON D.SEQUENCIAL_NOTA = NE.SEQUENCIAL_NOTA_ENTRADA")
                          : QString()) +
                 (dosItens ? QStringLiteral("\n  LEFT JOIN TI ON TI.SEQUENCIAL_NOTA = X.SEQUENCIAL_NOTA_ENTRADA")
                           : QString()))
        .arg(NaturezaOperacaoEntrada(QStringLiteral("NE.SEQUENCIAL_NOTA_ENTRADA")));
}

// Items of an entry invoice: species items, free-description items and, when the settlement
// credited ICMS at origin, one item carrying it.
const QString ItensEntrada = QStringLiteral(R"(
WITH NF AS (
  SELECT NVL(TARVO_MAT.F_BASE_ICMS(:SEQUENCIAL_NOTA), 0) AS BASE_ICMS,
         NVL((SELECT TO_CHAR(TRUNC(MAX(TE.CODIGO_NATUREZA_OPERACAO))) FROM TARVO_MAT.TRIBUTACAO_ENTRADA TE
               WHERE TE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA), ' ') AS CFOP,
         %1 AS CRIA_TAG_O,
         %4 AS ID_ACERTO
    FROM DUAL)
SELECT /*PRG#8110*/ 1 AS PARTE,
       ROW_NUMBER() OVER (ORDER BY I.ID_ITEM_ESPECIE_NOTA) AS nItem,
       ' ' AS infAdProd,
       TO_CHAR(I.ID_ESPECIE_GADO) AS cProd,
       ' ' AS cEAN,
       NVL(G.DESCRICAO, ' ') AS xProd,
       NVL(LPAD(REPLACE(CF.CODIGO_NCM, '.', ''), 8, '0'), ' ') AS NCM,
       ' ' AS EX_TIPI,
       ' ' AS genero,
       NF.CFOP,
       NVL(I.CODIGO_UNIDADE_MEDIDA, 'CB') AS uCom,
       TO_CHAR(NVL(I.QUANTIDADE, 0), 'FM999999999990.0000') AS qCom,
       TO_CHAR(NVL(I.VALOR_UNITARIO, 0), 'FM99999999990.0000') AS vUnCom,
       TO_CHAR(NVL(I.VALOR_TOTAL, 0), 'FM999999999999990.00') AS vProd,
       ' ' AS cEANtrib,
       NVL(I.CODIGO_UNIDADE_MEDIDA, 'CB') AS uTrib,
       TO_CHAR(NVL(I.QUANTIDADE, 0), 'FM999999999990.0000') AS qTrib,
       TO_CHAR(NVL(I.VALOR_UNITARIO, 0), 'FM99999999990.0000') AS vUnTrib,
       ' ' AS vFrete,
       ' ' AS vSeg,
       ' ' AS vDesc,
%2
  FROM TARVO_PEC.ITEM_ESPECIE_NOTA I
  CROSS JOIN NF
  LEFT JOIN TARVO_PEC.ESPECIE_GADO G ON G.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
  LEFT JOIN TARVO_PEC.GRUPO_ESPECIE GE ON GE.ID_GRUPO_ESPECIE = G.ID_GRUPO_ESPECIE
  LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = GE.ID_CLASSIFICACAO_FISCAL
 WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA
UNION ALL
SELECT 2,
       ROW_NUMBER() OVER (ORDER BY I.ID_ITEM_DESCRICAO_NOTA),
       ' ',
       TO_CHAR(I.ID_ITEM_DESCRICAO_NOTA),
       ' ',
       NVL(SUBSTR(I.DESCRICAO, 1, 120), ' '),
       NVL(CF.CODIGO_NCM, ' '),
       ' ',
       ' ',
       NF.CFOP,
       NVL(I.CODIGO_UNIDADE_MEDIDA, ' '),
       TO_CHAR(CASE WHEN NVL(I.QUANTIDADE, 0) = 0 THEN NVL(I.PESO, 0) ELSE I.QUANTIDADE END, 'FM999999999990.0000'),
       TO_CHAR(NVL(I.VALOR_UNITARIO, 0), 'FM99999999990.0000'),
       TO_CHAR(NVL(I.VALOR_TOTAL_ITEM, 0), 'FM999999999999990.00'),
       ' ',
       NVL(I.CODIGO_UNIDADE_MEDIDA, ' '),
       TO_CHAR(CASE WHEN NVL(I.QUANTIDADE, 0) = 0 THEN NVL(I.PESO, 0) ELSE I.QUANTIDADE END, 'FM999999999990.0000'),
       TO_CHAR(NVL(I.VALOR_UNITARIO, 0), 'FM99999999990.0000'),
       ' ',
       ' ',
       ' ',
%3
  FROM TARVO_PEC.ITEM_DESCRICAO_NOTA I
  CROSS JOIN NF
  LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = I.ID_CLASSIFICACAO_FISCAL
 WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA
UNION ALL
SELECT 3,
       (SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA IE WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA) +
       (SELECT COUNT(*) FROM TARVO_PEC.ITEM_DESCRICAO_NOTA ID WHERE ID.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA) + 1,
       ' ',
       'CFOP' || TARVO_MAT.F_NATUREZA_OPERACAO(:SEQUENCIAL_NOTA),
       ' ',
       'DESPESAS ACESSORIAS-ADICIONAL DE CUSTO',
       ' ',
       ' ',
       ' ',
       NF.CFOP,
       'UN',
       TO_CHAR(1, 'FM999999999990.0000'),
       TO_CHAR(A.ICMS_ORIGEM, 'FM99999999990.0000'),
       TO_CHAR(A.ICMS_ORIGEM, 'FM999999999999990.00'),
       ' ',
       'UN',
       TO_CHAR(1, 'FM999999999990.0000'),
       TO_CHAR(A.ICMS_ORIGEM, 'FM99999999990.0000'),
       ' ',
       ' ',
       ' ',
       '00', '02', '0', '3', ' ',
       TO_CHAR(A.ICMS_ORIGEM, 'FM999999999999990.00'),
       TO_CHAR(NVL(O.ALIQUOTA, 0), 'FM99990.00'),
       TO_CHAR(ROUND(A.ICMS_ORIGEM * NVL(O.ALIQUOTA, 0) / 100, 2), 'FM999999999999990.00'),
       ' ', ' ', ' ', ' ', ' ', ' ',
       NF.CRIA_TAG_O, ' ', ' ', ' ', ' ', '999', '08', '02', ' ', ' ', ' ',
       '04', '07', ' ', ' ', ' ', ' ', ' ',
       '04', '07', ' ', ' ', ' ', ' ', ' '
  FROM NF
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = NF.ID_ACERTO
  LEFT JOIN %5 O
         ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO AND O.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL
 WHERE A.ICMS_ORIGEM > 0
 ORDER BY 1, 2)")
    .arg(CriaTagO(),
         TributosItem(ReducaoSeHouver(QStringLiteral("I.REDUCAO_BASE_ICMS")), QStringLiteral("' '"),
                      QStringLiteral("I.QUANTIDADE")),
         TributosItem(ReducaoSeHouver(QStringLiteral("I.REDUCAO_ICMS")), QStringLiteral("' '"),
                      QStringLiteral("CASE WHEN NVL(I.QUANTIDADE, 0) = 0 THEN I.PESO ELSE I.QUANTIDADE END")),
         AcertoDaNota(QStringLiteral(":SEQUENCIAL_NOTA")), AliquotaOrigem);

// Supplies: the invoice's material items.
const QString ItensSuprimento = ItensSimples(QStringLiteral(R"(
  SELECT I.SEQUENCIAL_ITEM_ENTRADA AS ORDEM, I.CODIGO_MATERIAL AS CPROD, M.NOME AS XPROD, CF.CODIGO_NCM AS NCM,
         'UN' AS UNIDADE, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL
    FROM TARVO_MAT.ITEM_ENTRADA I
    LEFT JOIN TARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL
    LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL
   WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA)"));

// Returns of a sale: the returned products.
const QString ItensDevSaida = ItensSimples(QStringLiteral(R"(
  SELECT I.ID_DEVOLUCAO_CLIENTE_ITEM AS ORDEM, PRO.CODIGO_PRODUTO AS CPROD, PRO.DESCRICAO AS XPROD,
         CF.CODIGO_NCM AS NCM, 'UN' AS UNIDADE, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL
    FROM TARVO_VEN.DEVOLUCAO_CLIENTE DC
    JOIN TARVO_VEN.DEVOLUCAO_CLIENTE_ITEM I ON I.ID_DEVOLUCAO_CLIENTE = DC.ID_DEVOLUCAO_CLIENTE
    LEFT JOIN TARVO_VEN.PRODUTO PRO ON PRO.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
    LEFT JOIN TARVO_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = PRO.ID_CLASSIFICACAO_FISCAL
   WHERE DC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA)"));

} // namespace

// Pairs each kind with its header, its items and its referenced documents. The pairing carries the
// rule that header totals and item list agree: `dosItens` may be true only for a kind whose items
// are ItensEntrada, because TotaisItensEntrada sums exactly the tables that statement lists. Each
// call builds the texts anew from the constants above, which are initialised from top to bottom
// when the program starts, so one that uses another, as TotaisItensEntrada uses AliquotaOrigem,
// must stay below it.
ConsultasTipoNFe ConsultasNFeEntrada(const QString& tipo)
{
    // ItensEntrada unites three parts by position and sorts them by part and number. The third
    // exists only when the settlement has ICMS_ORIGEM above 0, the same test that
    // TotaisItensEntrada uses, and takes the number after all others: two species items and one
    // free-description item make it number 4. Its tax columns are plain literals, so they must
    // follow the column order of TributosItem one by one. A base of 0 for the whole invoice zeroes
    // the item bases in both statements, which keeps vBC equal to their sum.
    if (tipo == u"FE")
        return {CabecalhoEntrada(QStringLiteral("/*PRG #8110*/"), true), ItensEntrada, QString()};
    // Takes the same header and items as the purchase kind; the two header texts differ only in
    // the leading SQL comment. A change to CabecalhoEntrada or ItensEntrada therefore affects both
    // kinds.
    if (tipo == u"EC")
        return {CabecalhoEntrada(QStringLiteral("/*PRG# 8110*/"), true), ItensEntrada, QString()};
    // Material items are read from ITEM_ENTRADA, which TotaisItensEntrada does not sum, so the
    // totals come from the invoice's own columns. With `dosItens` true, any species or
    // free-description rows would replace those totals with amounts that the material items do not
    // show. For the same reason the other expenses stay whole here: no ICMS-at-origin item is
    // written, so nothing has to be taken out of them.
    if (tipo == u"ES")
        return {CabecalhoEntrada(QStringLiteral("/*PRG#8110*/"), false), ItensSuprimento, QString()};
    // The one kind here that sets `cliente`, so its recipient is the customer from DEST instead of
    // the supplier, and the only one with a referenced-document statement. The returned products
    // come from DEVOLUCAO_CLIENTE_ITEM, outside the tables that TotaisItensEntrada sums, hence the
    // totals from the invoice columns. DEST is joined as an outer join, so a return without a
    // recipient row still produces a header, with the defaults of DestinatarioDest.
    if (tipo == u"DS")
        return {CabecalhoEntrada(QStringLiteral("/*PRG8110*/"), false, true), ItensDevSaida, ReferenciadasDevSaida()};
    // Three empty strings and no exception: the caller has to test for an empty header before
    // running it, and can use that to tell that the kind is not read from entry invoices.
    return {};
}

// Adds up the producer invoices of one purchase order and property, but only those with at least
// one item of a species that the entry invoice also lists. An entry invoice with free-description
// items alone therefore finds none, and the query returns no row.
const QString& SqlTotalNFP()
{
    // The join to the items repeats a producer invoice for every matching item, so one of 5000.00
    // with two matching items would count as 10000.00 without the DISTINCT. The id stays in the
    // DISTINCT list so that two invoices of equal value both count. An aggregate without GROUP BY
    // returns a row even for no input; the test on NOTAS drops that row, so no label appears
    // without an amount. The G and D of the format follow the session's number settings.
    static const QString sql = QStringLiteral(R"(
SELECT /*PRG #8110*/ 'Total NFP.: ' || TRIM(TO_CHAR(S.TOTAL, '999G999G999D99')) || ';' AS NFP_VALOR_TOTAL
  FROM (SELECT SUM(D.VALOR_TOTAL) AS TOTAL, COUNT(*) AS NOTAS
  FROM (SELECT DISTINCT NFP.ID_NOTA_FISCAL_PRODUTOR, NFP.VALOR_TOTAL
          FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR NFP
          JOIN TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR INF ON INF.ID_NOTA_FISCAL_PRODUTOR = NFP.ID_NOTA_FISCAL_PRODUTOR
         WHERE NFP.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
           AND NFP.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL
           AND INF.ID_ESPECIE_GADO IN (SELECT IE.ID_ESPECIE_GADO FROM TARVO_PEC.ITEM_ESPECIE_NOTA IE
                                        WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA)) D) S
 WHERE S.NOTAS > 0)");
    // The text is built on the first call and lives until the program ends, so callers may keep
    // the reference.
    return sql;
}

// Gives one row per payment line, so the caller must read to the end to get the whole schedule.
// With a null :ID_ACERTO, as for an invoice without a settlement, the comparison matches nothing
// and the result is empty.
const QString& SqlNPR()
{
    // Sorting uses the DATA column itself, because the printed text starts with the amount and
    // writes the day first, so it would not sort by time. The id breaks ties between payments due
    // on the same day and keeps their order stable from one run to the next. Each row starts with
    // a blank and ends with a semicolon, so rows put one after another stay apart. TRIM removes
    // the blanks that TO_CHAR pads in front of a shorter amount.
    static const QString sql = QStringLiteral(R"(
SELECT /*PRG #8110*/ ' Vlr.: ' || TRIM(TO_CHAR(P.VALOR, '999G999G999D99')) || ' Venc.: ' ||
       TO_CHAR(P.DATA, 'DD/MM/YYYY') || ';' AS NPR
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO P
 WHERE P.ID_ACERTO = :ID_ACERTO
 ORDER BY P.DATA, P.ID_ACERTO_FORMA_PAGAMENTO)");
    return sql;
}
