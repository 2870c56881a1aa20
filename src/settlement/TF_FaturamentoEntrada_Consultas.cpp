/*
 * Builds the SQL texts of the billing list and of its two totals from shared pieces, so that the
 * three select orders by the same filter. Each query must call the order table C, because the
 * filter and the two value subqueries refer to that alias. The filter switches itself off through
 * parameters equal to 0, and its INDICE and FILTRO comments mark places for further conditions on
 * C. CondicoesIndexadas supplies conditions an index can serve. Both totals add one more test, on
 * price lines, so they may cover fewer orders than the list shows; a single complete price line in
 * one lot is enough to pass it.
 */
#include "settlement/TF_FaturamentoEntrada_Consultas.h"

namespace faturamento_entrada {

namespace {

// Orders of the company in the chosen states and dates, with at least one lot released for
// billing; a parameter 0 leaves its filter off.
const char* const kFiltroOrdens = R"(
 WHERE C.CODIGO_EMPRESA = :EMPRESA
   AND C.SITUACAO IN (:SITUACAO1, :SITUACAO2, :SITUACAO3, :SITUACAO4, :SITUACAO5, :SITUACAO6)
   AND (:ORDEM_COMPRA = 0 OR C.DATA_COMPRA BETWEEN :DATA_INICIO AND :DATA_FIM)
   AND (:ABATE = 0 OR C.DATA_ABATE BETWEEN :DATA_INICIO AND :DATA_FIM)
   AND (:FECHAMENTO = 0 OR C.DATA_FECHAMENTO BETWEEN :DATA_INICIO AND :DATA_FIM)
   AND (:EMISSAO = 0 OR C.DATA_EMISSAO BETWEEN :DATA_INICIO AND :DATA_FIM)
   AND NVL(C.ID_ENTIDADE_PROPRIETARIO, 0) = DECODE(:PROPRIETARIO, 0, NVL(C.ID_ENTIDADE_PROPRIETARIO, 0), :PROPRIETARIO)
   AND NVL(C.ID_ENTIDADE_ACESSOR, 0) = DECODE(:ASSESSOR, 0, NVL(C.ID_ENTIDADE_ACESSOR, 0), :ASSESSOR)
   AND C.ID_ORDEM_COMPRA_GADO = DECODE(:ID_ORDEM_COMPRA_GADO, 0, C.ID_ORDEM_COMPRA_GADO, :ID_ORDEM_COMPRA_GADO)
   /*INDICE*/
   AND (:ID_ESPECIE_GADO = 0 OR EXISTS (SELECT 1 FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO IE
                                         WHERE IE.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                                           AND NVL(IE.ID_ESPECIE_GADO, 0) = :ID_ESPECIE_GADO))
   AND EXISTS (SELECT 1 FROM TARVO_PEC.CARCACA_PESAGEM)
   AND EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE LL
                WHERE LL.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                  AND LL.DATA_LIBERACAO_FAT IS NOT NULL)
   /*FILTRO*/)";

// The totals count only orders whose lots carry complete price lines.
const char* const kLotesPrecificados = R"(
   AND EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE LP
                 JOIN TARVO_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = LP.ID_LOTE_ABATE
                WHERE LP.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                  AND P.VALOR_UNITARIO IS NOT NULL
                  AND P.ID_ESPECIE_GADO_NOTA IS NOT NULL
                  AND P.DESCONTO IS NOT NULL
                  AND P.PESO_LIQUIDO IS NOT NULL))";

// What was bought (never divided by 15) and what was settled, per order.
const char* const kValorTotalCompra = R"((SELECT ROUND(SUM(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE), 2)
                 FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I
                WHERE I.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO))";
// The lots are tested with EXISTS and not joined, so a settlement over three lots still counts
// once. The deductions may be null and then count as 0: gross 1000 with a Funrural of 15 and the
// other two null gives 1015. A null gross value makes the whole sum of that row null, and SUM
// skips it. An order with no matching settlement yields null, not 0. FILTRO2 sits inside the
// subquery, where conditions can use alias A as well as C.
const char* const kValorTotalAcerto =
    R"((SELECT SUM(A.VALOR_BRUTO + NVL(A.VALOR_FUNRURAL, 0) + NVL(A.VALOR_FUNDEPEC, 0) +
                                 NVL(A.VALOR_FUNDEINFRA, 0))
                 FROM TARVO_PEC.ACERTO A
                WHERE A.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                  AND A.CANCELADO = 0
                  AND EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL WHERE AL.ID_ACERTO = A.ID_ACERTO)
                  /*FILTRO2*/
              ))";

} // namespace

// Returns extra conditions for the chosen switches, each starting with AND and ending in a space
// so that they can follow one another. For data 1 with proprietario set and ordem clear, the text
// is the DATA_ABATE range, then the owner equality, then kIndice. They only repeat the filter and
// use parameter names it already has, so the selected orders stay the same as long as the
// arguments agree with the bound parameters.
QString CondicoesIndexadas(int data, bool proprietario, bool ordem)
{
    // The same conditions as the filters above once their switch is on, in a form an index
    // serves: the "0 or ..." forms make the database read every order of the company.
    static const char* const colunas[] = {"DATA_COMPRA", "DATA_ABATE", "DATA_FECHAMENTO", "DATA_EMISSAO"};
    // The position in colunas is the meaning of data: 0 purchase, 1 slaughter, 2 closing, 3 issue.
    // Reordering the array would silently filter on another date.
    QString condicoes;
    // A number outside 0 to 3, such as -1, adds no date condition and also keeps the array index
    // within bounds.
    if (data >= 0 && data < 4)
        condicoes += QStringLiteral("AND C.%1 BETWEEN :DATA_INICIO AND :DATA_FIM ").arg(QLatin1String(colunas[data]));
    // Set this only with a non-zero :PROPRIETARIO. In the filter 0 means every owner, but this
    // plain equality would look for owner 0 and drop the orders of all others, including those
    // with no owner.
    if (proprietario)
        condicoes += QStringLiteral("AND C.ID_ENTIDADE_PROPRIETARIO = :PROPRIETARIO ");
    // The same holds for the order number: 0 leaves the filter open, but here it would match only
    // an order numbered 0.
    if (ordem)
        condicoes += QStringLiteral("AND C.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO ");
    // Appended even when no condition was chosen, so kIndice closes the text in every case.
    return condicoes + QString::fromLatin1(kIndice);
}

// Nests the list in three levels. The innermost reads one row per order; X exists so that
// SITUACAO_OC can use the alias QUANTIA_NOTAS, which SQL does not allow within the same select.
// With 2 producer notes it becomes 'C', with none 'R'. V lets conditions at the outer WHERE mark
// name the finished columns, quoted aliases included. Counts and values come from subqueries, so
// an order with several lots or settlements is not repeated, and the left joins keep orders that
// lack an adviser, owner, farm or city.
QString SqlLista()
{
    // The quoted aliases are also field names, such as "Empresa" and "Funrural" in the shortcut
    // panel, so renaming one breaks its readers. Many are accented, which is why the pieces are
    // decoded as UTF-8. ORDENS_COMPRA counts cancelled settlements too, while "Valor Total Acerto"
    // takes only those with CANCELADO 0.
    return QString::fromUtf8(R"(SELECT /*3320*/ V.*
  FROM (SELECT X.*, CASE WHEN X.QUANTIA_NOTAS > 0 THEN 'C' ELSE 'R' END SITUACAO_OC
          FROM (SELECT C.ID_ORDEM_COMPRA_GADO "Número Ordem Compra",
                       C.DATA_COMPRA "Data",
                       C.DATA_ABATE "Data Abate",
                       ASS.CODIGO_ENTIDADE "Código Assessor",
                       ASS.NOME "Assessor Pecuário",
                       PRO.CODIGO_ENTIDADE "Código Pecuarista",
                       PRO.NOME "Pecuarista",
                       DECODE(PEC.PREVIDENCIA_CONTRIBUICAO, 'I', 'Contribuinte Individual',
                                                            'S', 'Segurado Especial', 'Não Informado') PREVIDENCIA,
                       C.USUARIO "Comprador",
                       PR.DISTANCIA_TERRA "Distância Terra",
                       PR.DISTANCIA_ASFALTO "Distância Asfalto",
                       NVL(PR.DISTANCIA_TERRA, 0) + NVL(PR.DISTANCIA_ASFALTO, 0) "Distância Total",
                       )") +
           QString::fromUtf8(kValorTotalCompra) + QString::fromUtf8(R"( "Valor Total Compra",
                       )") +
           QString::fromUtf8(kValorTotalAcerto) + QString::fromUtf8(R"( "Valor Total Acerto",
                       C.SITUACAO "Situação",
                       SUBSTR(TARVO_PEC.PKG_ORDEM_COMPRA_GADO.DESCRICAO_SITUACAO(C.SITUACAO), 1, 10) "Descrição Situação",
                       C.CODIGO_EMPRESA "Empresa",
                       C.ID_PROPRIEDADE_RURAL,
                       PR.DESCRICAO "Propriedade Rural",
                       C.ID_ENTIDADE_ACESSOR,
                       C.ID_ENTIDADE_PROPRIETARIO,
                       C.QUANTIDADE_CAMINHAO "Quantidade Caminhão",
                       C.DATA_EMBARQUE "Data Embarque",
                       C.PESAR_BALANCA "Pesar Balança",
                       C.PESO_MORTO "Peso Morto",
                       C.FUNRURAL_LIVRE "Funrural",
                       C.OBSERVACAO "Observação",
                       CID.DESCRICAO "Cidade",
                       CID.UF,
                       C.ALIQUOTA_ICMS,
                       C.USUARIO_FECHAMENTO,
                       C.DATA_FECHAMENTO,
                       C.REDUCAO_ICMS,
                       C.VALOR_ICMS,
                       C.VALOR_FUNRURAL,
                       C.ALIQUOTA_FUNRURAL,
                       C.DATA_APROVACAO,
                       C.USUARIO_APROVACAO,
                       C.DATA_EMISSAO,
                       C.PORCENTAGEM_COMISSAO,
                       C.VALOR_COMISSAO,
                       C.KM_FRETE,
                       C.VALOR_TOTAL_FRETE,
                       C.TOTAL_PAUTA,
                       C.CABECA,
                       C.ID_LINHA_PRODUCAO,
                       C.COMPRA_TRANSFERENCIA,
                       C.PARTICIPA_PROGRAMA_BONUS,
                       C.CODIGO_INDICE,
                       DECODE(C.TIPO_FRETE, 'C', 'F', 'P', 'C') TIPO_FRETE,
                       (SELECT COUNT(*) FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR NF
                         WHERE NF.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO) QUANTIA_NOTAS,
                       (SELECT COUNT(*) FROM TARVO_PEC.CARCACA_PESAGEM CP
                          JOIN TARVO_PEC.LOTE_ABATE LC ON LC.ID_LOTE_ABATE = CP.ID_LOTE_ABATE
                         WHERE LC.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                           AND CP.MODIFICADO = 1) QUANTIDADE_CARCACAS,
                       (SELECT COUNT(*) FROM TARVO_PEC.ACERTO AO
                         WHERE AO.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO) ORDENS_COMPRA,
                       (SELECT NVL(SUM(AV.VALOR_LIQUIDO), 0)
                          FROM TARVO_PEC.LOTE_ABATE LV
                          JOIN TARVO_PEC.ACERTO_LOTE ALV ON ALV.ID_LOTE_ABATE = LV.ID_LOTE_ABATE
                          JOIN TARVO_PEC.ACERTO AV ON AV.ID_ACERTO = ALV.ID_ACERTO
                         WHERE LV.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO) VL_LIQUIDO,
                       (SELECT COUNT(*)
                          FROM TARVO_PEC.LOTE_ABATE LQ
                          JOIN TARVO_PEC.ACERTO_LOTE ALQ ON ALQ.ID_LOTE_ABATE = LQ.ID_LOTE_ABATE
                         WHERE LQ.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                           AND LQ.DATA_LIBERACAO_FAT IS NOT NULL
                           AND EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE_CURRAL LC2
                                        WHERE LC2.ID_LOTE_ABATE = LQ.ID_LOTE_ABATE)) QTD_LT_ABATE,
                       (SELECT COUNT(*) FROM TARVO_PEC.ACERTO AI
                          JOIN TARVO_MAT.NOTA_ENTRADA NI ON NI.SEQUENCIAL_NOTA_ENTRADA = AI.SEQUENCIAL_NOTA_ENTRADA
                         WHERE AI.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                           AND NI.USO_INTERNO = 'I') IMPRESSA,
                       (SELECT COUNT(*) FROM TARVO_PEC.ACERTO AC
                          JOIN TARVO_MAT.NOTA_ENTRADA NC ON NC.SEQUENCIAL_NOTA_ENTRADA = AC.SEQUENCIAL_NOTA_ENTRADA
                         WHERE AC.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
                           AND NC.SITUACAO = 'C') CANCELADA,
                       PRO.ID_ENTIDADE ID_PECUARISTA
                  FROM TARVO_PEC.ORDEM_COMPRA_GADO C
                  LEFT JOIN TARVO_VEN.ENTIDADE ASS ON ASS.ID_ENTIDADE = C.ID_ENTIDADE_ACESSOR
                  LEFT JOIN TARVO_VEN.ENTIDADE PRO ON PRO.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO
                  LEFT JOIN TARVO_PEC.PECUARISTA PEC ON PEC.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO
                  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL
                  LEFT JOIN TARVO_FIN.CEP CEP ON CEP.CEP = PR.CEP
                  LEFT JOIN TARVO_FIN.CIDADE CID ON CID.ID_CIDADE = CEP.ID_CIDADE)") +
           QString::fromUtf8(kFiltroOrdens) + QString::fromUtf8(R"(
               ) X
         ORDER BY X."Número Ordem Compra") V
/* Clausula WHERE */
/* Clausula ORDER BY */
ORDER BY V."Número Ordem Compra")");
}

// Works on one row per purchased item, so orders are counted with DISTINCT: one order with three
// items adds 1 to QUANTIDADE. The price is per arroba of 15 kg when the company buys in '@': 20
// head of 450 kg at 300 give 450 / 15 * 300 * 20 = 180000. For other units the weight is
// multiplied undivided. With no GROUP BY, one row comes back even when nothing matches, with the
// counts at 0 and "TOTAL REAIS" null.
QString SqlTotalOrdemCompra()
{
    // The shared filter accepts an order if any item has the chosen species; the last condition
    // then limits the items themselves. For an order of 20 head of the chosen species and 10 of
    // another, it makes the head count 20 instead of 30.
    return QString::fromUtf8(R"(SELECT /*3320*/ COUNT(DISTINCT C.ID_ORDEM_COMPRA_GADO) QUANTIDADE,
       NVL(SUM(CASE WHEN E.SEXO = 'M' THEN I.QUANTIDADE END), 0) "TOTAL BOI",
       NVL(SUM(CASE WHEN E.SEXO = 'F' THEN I.QUANTIDADE END), 0) "TOTAL VACA",
       ROUND(SUM(DECODE(TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(C.CODIGO_EMPRESA), '@',
                        I.PESO_MEDIO / 15, I.PESO_MEDIO) * I.VALOR_ARROBA * I.QUANTIDADE), 2) "TOTAL REAIS"
  FROM TARVO_PEC.ORDEM_COMPRA_GADO C
  JOIN TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I ON I.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO)") +
           QString::fromUtf8(kFiltroOrdens) + QString::fromUtf8(kLotesPrecificados) + QString::fromUtf8(R"(
   AND NVL(I.ID_ESPECIE_GADO, 0) = DECODE(:ID_ESPECIE_GADO, 0, NVL(I.ID_ESPECIE_GADO, 0), :ID_ESPECIE_GADO))");
}

// Computes both values per order first and adds them up outside. Joining items and settlements
// directly would multiply them: 2 items and 3 settlements would make 6 rows. An order without
// settlements contributes null, which the outer SUM skips, and with no order at all both totals
// are null. A species filter only chooses the orders here; each chosen order counts with its full
// value, unlike in SqlTotalOrdemCompra.
QString SqlTotalGeral()
{
    return QString::fromUtf8(R"(SELECT /*3320*/ SUM(X.VALOR_TOTAL_COMPRA) VALOR_TOTAL_COMPRA,
       SUM(X.VALOR_TOTAL_ACERTO) VALOR_TOTAL_ACERTO
  FROM (SELECT C.ID_ORDEM_COMPRA_GADO,
               )") +
           QString::fromUtf8(kValorTotalCompra) + QString::fromUtf8(R"( VALOR_TOTAL_COMPRA,
               )") +
           QString::fromUtf8(kValorTotalAcerto) + QString::fromUtf8(R"( VALOR_TOTAL_ACERTO
          FROM TARVO_PEC.ORDEM_COMPRA_GADO C)") +
           QString::fromUtf8(kFiltroOrdens) + QString::fromUtf8(kLotesPrecificados) +
           QStringLiteral("\n       ) X");
}

} // namespace faturamento_entrada
