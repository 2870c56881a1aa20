// The settlement item window: creation, queries and grids, start-up, closing and the small
// routines the pages share.
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_FaturamentoEntradaAtalhos.h"

#include <QKeySequence>

// A QPointer turns null by itself when the window is destroyed, so other code can test it before
// use.
QPointer<TF_ItemFaturamentoDetalhe> F_ItemFaturamentoDetalhe;

using namespace ordem_compra_detalhe;

namespace {

// Lots of the settlement released for billing, with the heads penned from the settlement's property.
const char* const kSqlLotesAbatidos = R"(SELECT /*PRG# 3331*/ X.* FROM (
SELECT L.ID_LOTE_ABATE, L.NUMERO_LOTE, L.INTEGRAL, L.DATA AS DATA_ABATE,
       SUBSTR(TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(L.ID_ORDEM_COMPRA_GADO, A.ID_PROPRIEDADE_RURAL,
                                                     L.ID_LOTE_ABATE), 1, 200) AS ESPECIE,
       (SELECT SUM(I.QUANTIDADE)
          FROM TARVO_PEC.ITEM_RECEBIMENTO_GADO I
          JOIN TARVO_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO
         WHERE R.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
           AND R.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL
           AND EXISTS (SELECT 1 FROM TARVO_PEC.LOTE_ABATE_CURRAL C
                        WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                          AND C.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO)) AS QUANTIDADE
  FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
 WHERE AL.ID_ACERTO = :ID_ACERTO
   AND L.DATA_LIBERACAO_FAT IS NOT NULL
   AND EXISTS (SELECT 1 FROM TARVO_PEC.CARCACA_PESAGEM)) X
 WHERE X.QUANTIDADE > 0
 ORDER BY X.NUMERO_LOTE)";

// Differs from the list of lots above: it asks for SITUACAO_LOTE = 'C' and does not look at the
// heads penned, so the count and the number of listed rows can differ. An aggregate without GROUP
// BY returns one row even when nothing matches, with QTDE = 0.
const char* const kSqlContaLotesAbatidos = R"(SELECT /*PRG# 3331*/ COUNT(DISTINCT AL.ID_LOTE_ABATE) AS QTDE
  FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
 WHERE AL.ID_ACERTO = :ID_ACERTO
   AND L.SITUACAO_LOTE = 'C'
   AND L.DATA_LIBERACAO_FAT IS NOT NULL
   AND EXISTS (SELECT 1 FROM TARVO_PEC.RECEBIMENTO_GADO R WHERE R.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO)
   AND EXISTS (SELECT 1 FROM TARVO_PEC.CARCACA_PESAGEM))";

// The producers of the order: entities with producer invoices of the order in the given role.
const char* const kSqlContaEntidade = R"(SELECT /*PRG# 3331*/ COUNT(DISTINCT E.CODIGO_ENTIDADE) AS QTDE,
       MAX(E.CODIGO_ENTIDADE) AS CODIGO_ENTIDADE
  FROM TARVO_VEN.ENTIDADE E
  JOIN TARVO_PEC.NOTA_FISCAL_PRODUTOR N ON N.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND EXISTS (SELECT 1 FROM TARVO_VEN.RELACIONAMENTO_ENTIDADE R
                WHERE R.ID_ENTIDADE = E.ID_ENTIDADE AND R.ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE))";

// One row answers two questions: how many properties the entity's invoices for the order name, and
// which one. MAX identifies the property only when QTDE is 1; with 2 or more it is merely the
// highest id, and with 0 it is NULL.
const char* const kSqlContaPropriedade =
    R"(SELECT /*PRG# 3331*/ COUNT(DISTINCT N.ID_PROPRIEDADE_RURAL) AS QTDE,
       MAX(N.ID_PROPRIEDADE_RURAL) AS ID_PROPRIEDADE_RURAL
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
 WHERE N.ID_ENTIDADE = :ID_ENTIDADE
   AND N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND N.ID_PROPRIEDADE_RURAL IS NOT NULL)";

// The state is reached through the property's postal code and its city. The joins are inner, so a
// property without a known postal code, or without any producer invoice, gives no row rather than
// an empty UF.
const char* const kSqlEstado = R"(SELECT /*PRG# 3331*/ C.UF
  FROM TARVO_PEC.PROPRIEDADE_RURAL P
  JOIN TARVO_FIN.CEP CP ON CP.CEP = P.CEP
  JOIN TARVO_FIN.CIDADE C ON C.ID_CIDADE = CP.ID_CIDADE
 WHERE P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL
   AND EXISTS (SELECT 1 FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N WHERE N.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL))";

// Advances on an entry invoice: those paid by a title of an order's advance, those of an order's
// advance without title, and finance advances no order's advance points to.
const char* const kSqlAdiantamentosNotaEntrada = R"(SELECT /*PRG# 3331*/ N.ID_ADIANTAMENTO_NOTA_ENTRADA,
       CASE WHEN N.CODIGO_EMPENHO IS NOT NULL THEN LPAD(TO_CHAR(N.CODIGO_EMPENHO), 8, '0') || ' - ' || E.DESCRICAO END AS EMPENHO,
       N.VALOR, A.TIPO, N.SEQUENCIAL_TITULO_PAGAR, N.ID_ADIANTAMENTO_COMPRA_GADO, N.SEQUENCIAL_NOTA_ENTRADA,
       N.CODIGO_EMPENHO
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
  JOIN TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A ON A.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR
  LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = N.CODIGO_EMPENHO
 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada
UNION ALL
SELECT N.ID_ADIANTAMENTO_NOTA_ENTRADA,
       CASE WHEN N.CODIGO_EMPENHO IS NOT NULL THEN LPAD(TO_CHAR(N.CODIGO_EMPENHO), 8, '0') || ' - ' || E.DESCRICAO END,
       N.VALOR, A.TIPO, N.SEQUENCIAL_TITULO_PAGAR, N.ID_ADIANTAMENTO_COMPRA_GADO, N.SEQUENCIAL_NOTA_ENTRADA,
       N.CODIGO_EMPENHO
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
  JOIN TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A ON A.ID_ADIANTAMENTO_COMPRA_GADO = N.ID_ADIANTAMENTO_COMPRA_GADO
  LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = N.CODIGO_EMPENHO
 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada
   AND N.SEQUENCIAL_TITULO_PAGAR IS NULL
UNION ALL
SELECT N.ID_ADIANTAMENTO_NOTA_ENTRADA,
       CASE WHEN N.CODIGO_EMPENHO IS NOT NULL THEN LPAD(TO_CHAR(N.CODIGO_EMPENHO), 8, '0') || '-' || E.DESCRICAO END,
       N.VALOR, 'FINANCEIRO', N.SEQUENCIAL_TITULO_PAGAR, N.ID_ADIANTAMENTO_COMPRA_GADO, N.SEQUENCIAL_NOTA_ENTRADA,
       N.CODIGO_EMPENHO
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
  JOIN TARVO_FIN.ADIANTAMENTO_FORNECEDOR F ON F.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR
  LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = N.CODIGO_EMPENHO
 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
                    WHERE A.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR))";

// Payment lines of one invoice row, with the cash of their due date.
const char* const kSqlFormaPagamento = R"(SELECT /*PRG# 3331*/ X.*,
       CASE WHEN NVL(X.VALOR, 0) <= X.CAIXA_DISPONIVEL THEN 'OK' ELSE 'Excedido' END AS STATUS_CX
  FROM (SELECT FP.ID_ACERTO_FORMA_PAGAMENTO, FP.ID_ACERTO, FP.CODIGO_FORMA_PAGAMENTO, F.DESCRICAO AS "Forma Pagamento",
               FP.SEQUENCIAL_ESPECIE_TITULO, ET.CODIGO_ESPECIE AS "Especie Titulo",
               ET.DESCRICAO AS "Descrição Espécie Titulo", TO_CHAR(FP.DATA, 'DD/MM/YYYY') AS DATA, FP.DATA AS VENCIMENTO,
               FP.PERCENTAGEM, FP.SEQUENCIAL_TITULO_PAGAR, FP.CODIGO_EMPENHO, E.DESCRICAO AS "Empenho",
               FP.SITUACAO_PAGAMENTO, F.DIAS,
               NVL(FP.VALOR, 0) + NVL(FP.VALOR_ADIANTAMENTO, 0) - NVL(FP.VALOR_OCORRENCIA, 0) AS VALOR_BRUTO,
               NVL(FP.VALOR_ADIANTAMENTO, 0) AS VALOR_ADIANTAMENTO, NVL(FP.VALOR_OCORRENCIA, 0) AS VALOR_OCORRENCIA,
               FP.VALOR,
               CASE WHEN P.SOMA_DEVOLUCAO_NOTA_ENTRADA = 1 THEN NVL(FP.VALOR_ABATIMENTO_DEV, 0) ELSE 0 END
                 AS VALOR_ABATIMENTO_DEV,
               NVL(FP.VALOR, 0) - CASE WHEN P.SOMA_DEVOLUCAO_NOTA_ENTRADA = 1 THEN NVL(FP.VALOR_ABATIMENTO_DEV, 0)
                                       ELSE 0 END AS VALOR_LIQUIDO,
               ANF.SEQUENCIAL_NOTA_ENTRADA, F.TIPO,
               NVL((SELECT MAX(AC.CAIXA_DISPONIVEL) FROM TARVO_PEC.ALCADA_COMPRA_DIARIA AC
                     WHERE AC.CODIGO_EMPRESA = O.CODIGO_EMPRESA AND TRUNC(AC.DATA) = TRUNC(FP.DATA)), 0)
               + NVL((SELECT SUM(CASE WHEN NVL(FO.VALOR_PARCELA, 0) = 0 THEN O.VALOR_TOTAL * FO.PORCENTAGEM / 100
                                      ELSE FO.VALOR_PARCELA END)
                        FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA FO
                       WHERE FO.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
                         AND FO.CODIGO_FORMA_PAGAMENTO = FP.CODIGO_FORMA_PAGAMENTO
                         AND TRUNC(FO.DATA) = TRUNC(FP.DATA)), 0) AS CAIXA_DISPONIVEL
          FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO FP
          JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF
            ON ANF.ID_ACERTO = FP.ID_ACERTO AND ANF.SEQUENCIAL_NOTA_ENTRADA = FP.SEQUENCIAL_NOTA_ENTRADA
          JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = FP.ID_ACERTO
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
          JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
          JOIN TARVO_MAT.FORMA_PAGAMENTO F ON F.CODIGO_FORMA_PAGAMENTO = FP.CODIGO_FORMA_PAGAMENTO
          JOIN TARVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = FP.SEQUENCIAL_ESPECIE_TITULO
          JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = FP.CODIGO_EMPENHO
         WHERE ANF.ID_ACERTO_NOTA_FISCAL = :ID_ACERTO_NOTA_FISCAL
           AND FP.SITUACAO_PAGAMENTO = 'C') X
 ORDER BY X.VENCIMENTO)";

// An invoice id of 0 lifts the invoice condition and lists every occurrence of the settlement.
// With a real id the list holds that invoice's occurrences plus those tied to no invoice, so the
// latter appear under each invoice of the settlement.
const char* const kSqlOcorrenciaAcerto = R"(SELECT /*PRG# 3331*/ O.ID_OCORRENCIA_ACERTO, O.ID_ACERTO, O.DATA,
       O.CODIGO_OCORRENCIA, OC.DESCRICAO, DECODE(OC.TIPO, 'D', 'Débito', 'C', 'Crédito', 'M', 'Demonstrativo') AS DESCRICAO_TIPO,
       OC.TIPO, O.OBSERVACAO, O.VALOR, O.ID_ACERTO_NOTA_FISCAL, O.ID_RETENCAO_IVA, O.ORIGEM
  FROM TARVO_PEC.OCORRENCIA_ACERTO O
  JOIN TARVO_PEC.OCORRENCIA OC ON OC.CODIGO_OCORRENCIA = O.CODIGO_OCORRENCIA
 WHERE O.ID_ACERTO = :ID_ACERTO
   AND (:ID_ACERTO_NOTA_FISCAL = 0 OR O.ID_ACERTO_NOTA_FISCAL IS NULL
        OR O.ID_ACERTO_NOTA_FISCAL = :ID_ACERTO_NOTA_FISCAL)
 ORDER BY O.DATA, O.ID_OCORRENCIA_ACERTO)";

// TOTAL_DEVOLUCAO repeats the settlement's total on every row, so it can be read from whichever
// row is current: returns of 300 and 200 both carry 500. The species and the unit are outer
// joined, so a return without a species is still listed, and a company without a unit shows
// 'Cabeças'.
const char* const kSqlDevolucao =
    R"(SELECT /*PRG# 3331*/ D.ID_ACERTO_DEVOLUCAO, D.ID_ACERTO, D.ID_ESPECIE_GADO,
       D.QUANTIDADE, D.VALOR_UNITARIO, D.TIPO, D.VALOR_TOTAL, E.DESCRICAO AS DESCRICAO_ESPECIE,
       NVL(U.DESCRICAO, 'Cabeças') AS DESCRICAO_UNIDADE_MEDIDA,
       CASE WHEN D.TIPO = 'C' THEN 'Unidade' ELSE 'Valor' END AS DESCRICAO_TIPO,
       (SELECT SUM(D2.VALOR_TOTAL) FROM TARVO_PEC.ACERTO_DEVOLUCAO D2 WHERE D2.ID_ACERTO = D.ID_ACERTO) AS TOTAL_DEVOLUCAO
  FROM TARVO_PEC.ACERTO_DEVOLUCAO D
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = D.ID_ACERTO
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  LEFT JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = D.ID_ESPECIE_GADO
  LEFT JOIN TARVO_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = P.UNIDADE_MEDIDA_NOTA_ENTRADA
 WHERE D.ID_ACERTO = :ID_ACERTO
 ORDER BY D.ID_ACERTO_DEVOLUCAO)";

// Each option appears only if its company parameter is 1. The last condition adds the code passed
// in regardless of the parameters, so a choice already stored can still be shown after its option
// was switched off. A company without a parameter row gets just that code, because NVL turns the
// missing values into 0.
const char* const kSqlDevolucaoFinanceiraDefault = R"(SELECT /*PRG# 3331*/ V.CODIGO, V.DESCRICAO
  FROM TARVO_MAT.V_DEVOLUCAO_FINANCEIRA_DEFAULT V
  LEFT JOIN TARVO_MAT.PARAMETRO_MATERIAIS PM ON PM.CODIGO_EMPRESA = :CODIGO_EMPRESA
 WHERE (V.CODIGO = 'AB' AND NVL(PM.ABATIMENTO_TITULO_DEVOLUCAO, 0) = 1)
    OR (V.CODIGO = 'AD' AND NVL(PM.GERA_ADIANTAMENTO_DEVOLUCAO, 0) = 1)
    OR (V.CODIGO = 'TR' AND NVL(PM.GERAR_TITULO_RECEBER, 0) = 1)
    OR (V.CODIGO = 'OC' AND NVL(PM.GERAR_OCORRENCIA, 0) = 1)
    OR V.CODIGO = :CODIGO)";

// The settlement's invoices, listed once the database has made their entry invoice and NF-e record.
const char* const kSqlAcertoNotaFiscal =
    R"(SELECT /*PRG# 3331*/ ANF.ID_ACERTO_NOTA_FISCAL, ANF.ID_ACERTO, ANF.ESPECIE,
       ANF.ID_NOTA_FISCAL_PRODUTOR, ANF.NUMERO_NOTA, ANF.SEQUENCIAL_NOTA_ENTRADA, ANF.SERIE, ANF.TIPO_NOTA, ANF.VALOR,
       ANF.ALIQUOTA_ICMS, ANF.BASE_ICMS, ANF.DATA_EMISSAO, ANF.DATA_ENTRADA, ANF.CHAVE_ACESSO, ANF.OBSERVACAO_NFE,
       ANF.MODELO_DOCUMENTO_FISCAL, ANF.CATEGORIA_NOTA_PROPRIA, ANF.CATEGORIA_COMPLEMENTO,
       CASE WHEN ANF.TIPO_NOTA = 'C' THEN 1 ELSE 0 END AS COMPLEMENTO,
       C1.DESCRICAO AS DESCRICAO_CATEGORIA, C2.DESCRICAO AS DESC_CATEGORIA_COMPLEMENTO,
       DECODE(NF.SITUACAO, 'D', 'Digitação', 'A', 'Autorizada', 'C', 'Cancelada', 'G', 'Denegada', 'Processamento')
         AS SITUACAO,
       DECODE(ANF.TIPO_NOTA, 'J', 'Terceiro', 'C', 'Terceiro Complemento', 'P', 'Própria') AS TIPO_NOTA_DESCRICAO
  FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
  LEFT JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA C1 ON C1.SEQUENCIAL_CATEGORIA_ENTRADA = ANF.CATEGORIA_NOTA_PROPRIA
  LEFT JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA C2 ON C2.SEQUENCIAL_CATEGORIA_ENTRADA = ANF.CATEGORIA_COMPLEMENTO
 WHERE ANF.ID_ACERTO = :ID_ACERTO
 ORDER BY ANF.ID_ACERTO_NOTA_FISCAL)";

// Only invoices already tied to the settlement through ID_ACERTO are read, not all those of the
// order. TRUNC drops the time from the issue date.
const char* const kSqlNotaFiscalProdutor = R"(SELECT /*PRG# 3331*/ N.NUMERO_NOTA_FISCAL_PRODUTOR, N.SERIE,
       TRUNC(N.DATA_EMISSAO) AS DATA_EMISSAO, N.VALOR_TOTAL, N.BASE_CALCULO_ICMS, N.ALIQUOTA_ICMS, N.VALOR_ICMS,
       N.ID_NOTA_FISCAL_PRODUTOR
  FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
 WHERE N.ID_ACERTO = :id_acerto
 ORDER BY N.NUMERO_NOTA_FISCAL_PRODUTOR)";

// Sets how the named fields are shown; the values stay as they are. FindField is used so that a
// name absent from the result is skipped. The callers run it from AfterOpen, when the fields of
// the result are there to be found.
void formata(db::Query& q, std::initializer_list<const char*> campos, const QString& formato)
{
    for (const char* nome : campos)
        if (db::Field* f = q.FindField(QLatin1String(nome)))
            f->DisplayFormat = formato;
}

// One grid column: result field, heading and width. The strings are read as UTF-8 because headings
// and some field names, such as "Descrição Espécie Titulo", carry accents.
struct Coluna
{
    const char* campo;
    const char* titulo;
    int largura;
};

void colunas(ui::DbGrid* grade, std::initializer_list<Coluna> lista)
{
    for (const Coluna& c : lista)
        grade->AddColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo), c.largura);
}

} // namespace

// The window works on the row of the settlement window that owns it and keeps no settlement query
// of its own. No query is opened by the code shown here; the reading starts in FormShow, once
// there is a row to read for.
TF_ItemFaturamentoDetalhe::TF_ItemFaturamentoDetalhe(QWidget* owner)
    : TCF_ItemFaturamentoDetalhe(owner), m_faturamento(qobject_cast<TF_FaturamentoDetalhe*>(owner))
{
    setObjectName(QStringLiteral("F_ItemFaturamentoDetalhe"));
    // qobject_cast gives null for a missing owner as well as for one of another class, so both end
    // here, before DS_Acerto is read through the pointer.
    if (!m_faturamento)
        throw platform::Exception(QStringLiteral("O detalhe do acerto é aberto pela janela do faturamento."));
    DS_Acerto = m_faturamento->DS_Acerto;
    // The queries and data sources must exist before the grids, which bind to them in MontaGrades.
    MontaConsultas();
    MontaGrades();
    LigaEventos();
    MontaPagamento();
    MontaOcorrencias();
    MontaDevolucoes();
    LigaNotasFiscais();
    MontaIncentivo();
    MontaFechamento();
}

TF_ItemFaturamentoDetalhe::~TF_ItemFaturamentoDetalhe() = default;

// Creates the queries with their data sources, formats and write statements, and leaves them
// closed. Lists with CachedUpdates hold their changes in memory until they are applied, so posting
// a row there does not yet write to the database.
void TF_ItemFaturamentoDetalhe::MontaConsultas()
{
    auto consulta = [this](const char* nome, const char* sql) {
        return novaConsulta(this, nome, QString::fromUtf8(sql));
    };
    auto fonte = [this](db::Query* q, const char* nome) {
        auto* ds = new db::DataSource(this);
        ds->setObjectName(QLatin1String(nome));
        ds->SetDataSet(q);
        return ds;
    };

    Q_LotesAbatidos = consulta("Q_LotesAbatidos", kSqlLotesAbatidos);
    Q_LotesAbatidos->AfterOpen = [](db::Query& q) { formata(q, {"QUANTIDADE"}, QStringLiteral("##,###")); };
    DS_LotesAbatidos = fonte(Q_LotesAbatidos, "DS_LotesAbatidos");
    Q_ContaLotesAbatidos = consulta("Q_ContaLotesAbatidos", kSqlContaLotesAbatidos);
    // The odd spelling of the parameter is repeated where FormShow opens this query; the two must
    // be changed together. The result's only column is the type id, under the alias Proprietario.
    Q_TipoEntidade = consulta("Q_TipoEntidade", R"(SELECT /*PRG# 3331*/ ID_TIPO_ENTIDADE AS "Proprietario"
  FROM TARVO_VEN.TIPO_ENTIDADE
 WHERE CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_POPRIETARIO)");
    Q_Entidade = consulta("Q_Entidade", R"(SELECT /*PRG# 3331*/ ID_ENTIDADE, TIPO_ENTIDADE
  FROM TARVO_VEN.ENTIDADE
 WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE)");
    Q_ContaEntidade = consulta("Q_ContaEntidade", kSqlContaEntidade);
    Q_ContaPropriedade = consulta("Q_ContaPropriedade", kSqlContaPropriedade);
    Q_Estado = consulta("Q_Estado", kSqlEstado);
    Q_Adiantamentos = consulta("Q_Adiantamentos", R"(SELECT /*PRG# 3331*/ A.*
  FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)");

    // The list is a union over joined tables, so its changes are written through the update object
    // below. Only columns of ADIANTAMENTO_NOTA_ENTRADA are written; the joined TIPO and EMPENHO
    // texts are for display.
    Q_AdiantamentosNotaEntrada = consulta("Q_AdiantamentosNotaEntrada", kSqlAdiantamentosNotaEntrada);
    Upd_AdiantamentosNotaEntrada = new db::UpdateSql(this);
    Upd_AdiantamentosNotaEntrada->setObjectName(QStringLiteral("Upd_AdiantamentosNotaEntrada"));
    Upd_AdiantamentosNotaEntrada->InsertSQL =
        QStringLiteral(R"(INSERT /*PRG# 3331*/ INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA
  (ID_ADIANTAMENTO_NOTA_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR, ID_ADIANTAMENTO_COMPRA_GADO,
   SEQUENCIAL_TITULO_PAGAR)
VALUES (:ID_ADIANTAMENTO_NOTA_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_EMPENHO, :VALOR, :ID_ADIANTAMENTO_COMPRA_GADO,
   :SEQUENCIAL_TITULO_PAGAR))");
    // The row is found by its OLD_ key, the value it had when it was read, so the WHERE does not
    // depend on what was edited since.
    Upd_AdiantamentosNotaEntrada->ModifySQL =
        QStringLiteral(R"(UPDATE /*PRG# 3331*/ TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA
   SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = :VALOR,
       ID_ADIANTAMENTO_COMPRA_GADO = :ID_ADIANTAMENTO_COMPRA_GADO, SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 WHERE ID_ADIANTAMENTO_NOTA_ENTRADA = :OLD_ID_ADIANTAMENTO_NOTA_ENTRADA)");
    Upd_AdiantamentosNotaEntrada->DeleteSQL =
        QStringLiteral("DELETE /*PRG# 3331*/ FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA "
                       "WHERE ID_ADIANTAMENTO_NOTA_ENTRADA = :OLD_ID_ADIANTAMENTO_NOTA_ENTRADA");
    Q_AdiantamentosNotaEntrada->CachedUpdates = true;
    Q_AdiantamentosNotaEntrada->UpdateObject = Upd_AdiantamentosNotaEntrada;
    Q_AdiantamentosNotaEntrada->AfterOpen = [this](db::Query&) { Q_AdiantamentosNotaEntradaAfterOpen(); };
    // The rows go with the page's own delete; the list only forgets them.
    Q_AdiantamentosNotaEntrada->AfterDelete = [](db::Query& q) { q.CommitUpdates(); };
    DS_AdiantamentosNotaEntrada = fonte(Q_AdiantamentosNotaEntrada, "DS_AdiantamentosNotaEntrada");

    // FormShow reads this discount to decide whether the TFSA button calculates or undoes.
    Q_NotaEntrada = consulta("Q_NotaEntrada", R"(SELECT /*PRG# 3331*/ DESCONTO_TFSA
  FROM TARVO_MAT.NOTA_ENTRADA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)");

    // CAIXA_DISPONIVEL is the day's cash plus the order's own planned instalments of the same
    // payment form and day. With 50,000 for the day and a planned 30% of a 100,000 order, 80,000
    // is available: a VALOR of 80,000 is still 'OK' and 80,000.01 is 'Excedido'. VALOR_BRUTO works
    // back from the net value: 900 paid, 150 of advance and -50 for occurrences of 50 give 1,000.
    Q_FormaPagamento = consulta("Q_FormaPagamento", kSqlFormaPagamento);
    Q_FormaPagamento->CachedUpdates = true;
    Q_FormaPagamento->AfterOpen = [](db::Query& q) {
        formata(q,
                {"PERCENTAGEM", "VALOR", "VALOR_BRUTO", "VALOR_ADIANTAMENTO", "VALOR_OCORRENCIA",
                 "VALOR_ABATIMENTO_DEV", "VALOR_LIQUIDO", "CAIXA_DISPONIVEL"},
                QStringLiteral("##,###,##0.00"));
    };
    DS_FormaPagamento = fonte(Q_FormaPagamento, "DS_FormaPagamento");

    Q_OcorrenciaAcerto = consulta("Q_OcorrenciaAcerto", kSqlOcorrenciaAcerto);
    Q_OcorrenciaAcerto->CachedUpdates = true;
    Q_OcorrenciaAcerto->AfterOpen = [](db::Query& q) {
        formata(q, {"VALOR"}, QStringLiteral("##,###,##0.00"));
    };
    DS_OcorrenciaAcerto = fonte(Q_OcorrenciaAcerto, "DS_OcorrenciaAcerto");
    // Typing in a bound control does not put the row into edit by itself; the code has to start
    // the edit.
    DS_OcorrenciaAcerto->AutoEdit = false;

    Q_Devolucao = consulta("Q_Devolucao", kSqlDevolucao);
    Q_Devolucao->CachedUpdates = true;
    Q_Devolucao->AfterOpen = [](db::Query& q) {
        formata(q, {"VALOR_UNITARIO", "VALOR_TOTAL"}, QStringLiteral("##,###,##0.00"));
    };
    DS_Devolucao = fonte(Q_Devolucao, "DS_Devolucao");
    Q_DevolucaoFinanceiraDefault = consulta("Q_DevolucaoFinanceiraDefault", kSqlDevolucaoFinanceiraDefault);
    DS_DevolucaoFinanceiraDefault = fonte(Q_DevolucaoFinanceiraDefault, "DS_DevolucaoFinanceiraDefault");

    // The statement reaches the entry invoice through inner joins, so an invoice row whose
    // SEQUENCIAL_NOTA_ENTRADA is still empty is not listed, even though it is already stored.
    Q_AcertoNotaFiscal = consulta("Q_AcertoNotaFiscal", kSqlAcertoNotaFiscal);
    Upd_AcertoNotaFiscal = new db::UpdateSql(this);
    Upd_AcertoNotaFiscal->setObjectName(QStringLiteral("Upd_AcertoNotaFiscal"));
    // SEQUENCIAL_NOTA_ENTRADA is left out of both the insert and the update, so this window's
    // edits cannot overwrite the link to the entry invoice.
    Upd_AcertoNotaFiscal->InsertSQL = QStringLiteral(R"(INSERT /*PRG# 3331*/ INTO TARVO_PEC.ACERTO_NOTA_FISCAL
  (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, ESPECIE, ID_NOTA_FISCAL_PRODUTOR, NUMERO_NOTA, SERIE, TIPO_NOTA, VALOR,
   ALIQUOTA_ICMS, BASE_ICMS, DATA_EMISSAO, DATA_ENTRADA, CHAVE_ACESSO, OBSERVACAO_NFE, MODELO_DOCUMENTO_FISCAL,
   CATEGORIA_NOTA_PROPRIA, CATEGORIA_COMPLEMENTO)
VALUES (:ID_ACERTO_NOTA_FISCAL, :ID_ACERTO, :ESPECIE, :ID_NOTA_FISCAL_PRODUTOR, :NUMERO_NOTA, :SERIE, :TIPO_NOTA, :VALOR,
   :ALIQUOTA_ICMS, :BASE_ICMS, :DATA_EMISSAO, :DATA_ENTRADA, :CHAVE_ACESSO, :OBSERVACAO_NFE, :MODELO_DOCUMENTO_FISCAL,
   :CATEGORIA_NOTA_PROPRIA, :CATEGORIA_COMPLEMENTO))");
    // ID_ACERTO is not among the updated columns: editing an invoice cannot move it to another
    // settlement.
    Upd_AcertoNotaFiscal->ModifySQL = QStringLiteral(R"(UPDATE /*PRG# 3331*/ TARVO_PEC.ACERTO_NOTA_FISCAL
   SET ESPECIE = :ESPECIE, ID_NOTA_FISCAL_PRODUTOR = :ID_NOTA_FISCAL_PRODUTOR, NUMERO_NOTA = :NUMERO_NOTA,
       SERIE = :SERIE, TIPO_NOTA = :TIPO_NOTA, VALOR = :VALOR, ALIQUOTA_ICMS = :ALIQUOTA_ICMS, BASE_ICMS = :BASE_ICMS,
       DATA_EMISSAO = :DATA_EMISSAO, DATA_ENTRADA = :DATA_ENTRADA, CHAVE_ACESSO = :CHAVE_ACESSO,
       OBSERVACAO_NFE = :OBSERVACAO_NFE, MODELO_DOCUMENTO_FISCAL = :MODELO_DOCUMENTO_FISCAL,
       CATEGORIA_NOTA_PROPRIA = :CATEGORIA_NOTA_PROPRIA, CATEGORIA_COMPLEMENTO = :CATEGORIA_COMPLEMENTO
 WHERE ID_ACERTO_NOTA_FISCAL = :OLD_ID_ACERTO_NOTA_FISCAL)");
    Upd_AcertoNotaFiscal->DeleteSQL =
        QStringLiteral("DELETE /*PRG# 3331*/ FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE ID_ACERTO_NOTA_FISCAL = "
                       ":OLD_ID_ACERTO_NOTA_FISCAL");
    Q_AcertoNotaFiscal->CachedUpdates = true;
    Q_AcertoNotaFiscal->UpdateObject = Upd_AcertoNotaFiscal;
    Q_AcertoNotaFiscal->AfterOpen = [](db::Query& q) {
        formata(q, {"VALOR"}, QStringLiteral("##,###,##0.00"));
        formata(q, {"BASE_ICMS", "ALIQUOTA_ICMS"}, QStringLiteral("0.00"));
    };
    // This drives the detail lists: each change of the current invoice reads its occurrences,
    // payments and advances again.
    Q_AcertoNotaFiscal->AfterScroll = [this](db::Query&) { Q_AcertoNotaFiscalAfterScroll(); };
    DS_AcertoNotaFiscal = fonte(Q_AcertoNotaFiscal, "DS_AcertoNotaFiscal");

    Q_NotaFiscalProdutor = consulta("Q_NotaFiscalProdutor", kSqlNotaFiscalProdutor);
    Q_NotaFiscalProdutor->AfterOpen = [](db::Query& q) {
        formata(q, {"VALOR_TOTAL", "BASE_CALCULO_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS"},
                QStringLiteral("#,##0.00"));
    };
    DS_NotaFiscalProdutor = fonte(Q_NotaFiscalProdutor, "DS_NotaFiscalProdutor");

    // Counts the order's payment forms by type: two of type PR and one of type VI give QTDE_PRAZO
    // = 2 and QTDE_VISTA = 1. SUM over no rows is NULL, which NVL turns into 0 for an order
    // without payment forms.
    Q_PagamentosOC = consulta("Q_PagamentosOC", R"(SELECT /*PRG# 3331*/
       NVL(SUM(CASE WHEN F.TIPO = 'PR' THEN 1 ELSE 0 END), 0) AS QTDE_PRAZO,
       NVL(SUM(CASE WHEN F.TIPO = 'VI' THEN 1 ELSE 0 END), 0) AS QTDE_VISTA
  FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA FO
  JOIN TARVO_MAT.FORMA_PAGAMENTO F ON F.CODIGO_FORMA_PAGAMENTO = FO.CODIGO_FORMA_PAGAMENTO
 WHERE FO.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)");
}

// Binds the controls to the settlement row and gives each grid its data source and columns. Column
// positions matter here, because the formats and footers below are set by index.
void TF_ItemFaturamentoDetalhe::MontaGrades()
{
    // Header, totals and demonstrative follow the settlement window's row.
    const std::pair<ui::FieldDataLink*, const char*> ligacoes[] = {
        {&DBDateEditData->DataLink, "DATA"},
        {&DBEdit1->DataLink, "CODIGO_ENTIDADE"},
        {&DBTextProprietario->DataLink, "PROPRIETARIO"},
        {&DBEdit2->DataLink, "ID_PROPRIEDADE_RURAL"},
        {&DBTextPropriedade->DataLink, "DESCRICAO"},
        {&txtValorNegociado->DataLink, "TOTAL_PRECO_OC"},
        {&txtICMSOrigem->DataLink, "ICMS_ORIGEM"},
        {&txtBonusQualidade->DataLink, "VALOR_BONUS_QUALIDADE"},
        {&txtBonusFidelidade->DataLink, "VALOR_BONUS_FIDELIDADE"},
        {&txtIncentivoPrecoce->DataLink, "VALOR_INCENTIVO"},
        {&txtCustoTotal->DataLink, "CUSTO_TOTAL"},
        {&txtFunrural->DataLink, "VALOR_FUNRURAL"},
        {&txtAliquotaFunrural->DataLink, "ALIQUOTA_FUNRURAL"},
        {&txtFundeinfra->DataLink, "VALOR_FUNDEINFRA"},
        {&txtAliquotaFundeinfra->DataLink, "ALIQUOTA_FUNDEINFRA"},
        {&txtFundesa->DataLink, "VALOR_FUNDESA"},
        {&txtTotalLiquido->DataLink, "CUSTO_LIQUIDO"},
        {&txtAdiantamento->DataLink, "VALOR_ADIANTAMENTO"},
        {&txtTotalPagar->DataLink, "VALOR_LIQUIDO_TELA"},
        {&DezoveDBDateTimeEdit2->DataLink, "DATA_ICMS"},
        {&DBEditCidadeICMS->DataLink, "CIDADE_ICMS"},
        {&DBEditEspecieICMS->DataLink, "ESPECIE_ICMS"},
        {&DBEditSerieICMS->DataLink, "SERIE_ICMS"},
        {&DBMemoDocumentoICMS->DataLink, "DOCUMENTO_ICMS"},
        {&cbDevolucaoFinanceira->DataLink, "DEVOLUCAO_FINANCEIRA"},
    };
    // All these controls share the settlement window's data source, so they show and edit the same
    // row as that window, not a copy.
    for (const auto& [ligacao, campo] : ligacoes) {
        ligacao->SetDataSource(DS_Acerto);
        ligacao->SetFieldName(QLatin1String(campo));
    }
    // This combo has two sources: the DataLink above stores the chosen CODIGO in the settlement
    // row, while the list source supplies the options and their descriptions.
    cbDevolucaoFinanceira->SetListSource(DS_DevolucaoFinanceiraDefault);
    cbDevolucaoFinanceira->SetKeyField(QStringLiteral("CODIGO"));
    cbDevolucaoFinanceira->SetListField(QStringLiteral("DESCRICAO"));

    DBGrid6->SetDataSource(DS_AcertoNotaFiscal);
    colunas(DBGrid6, {{"TIPO_NOTA_DESCRICAO", "Tipo Nota", 160},
                      {"NUMERO_NOTA", "Nota Fiscal", 90},
                      {"ESPECIE", "Espécie", 60},
                      {"SERIE", "Série", 45},
                      {"SITUACAO", "Situação", 100},
                      {"ALIQUOTA_ICMS", "% ICMS", 60},
                      {"BASE_ICMS", "Base de Cálculo", 110},
                      {"VALOR", "Valor Total", 110}});
    // Positions 5 to 7 are % ICMS, Base de Cálculo and Valor Total. A column added before them
    // shifts the range.
    for (int i = 5; i < 8; ++i)
        DBGrid6->Columns(i)->DisplayFormat = QStringLiteral(",0.00;-,0.00");

    DBGrid2->SetDataSource(DS_FormaPagamento);
    // The DATA column is text in day/month/year form, which would sort by day first; the statement
    // therefore orders by VENCIMENTO, the real date.
    colunas(DBGrid2, {{"Forma Pagamento", "Forma", 110},
                      {"Descrição Espécie Titulo", "Espécie", 110},
                      {"PERCENTAGEM", "Porcentagem", 80},
                      {"DATA", "Vencimento", 80},
                      {"VALOR_BRUTO", "Valor Bruto", 90},
                      {"VALOR_ADIANTAMENTO", "Adiantamento", 90},
                      {"VALOR_OCORRENCIA", "Ocorrências", 90},
                      {"VALOR_ABATIMENTO_DEV", "Devolução", 80},
                      {"VALOR_LIQUIDO", "Valor Líquido", 90},
                      {"CAIXA_DISPONIVEL", "Caixa Disponível", 100},
                      {"STATUS_CX", "Status Cx", 70}});
    DBGrid3->SetDataSource(DS_AdiantamentosNotaEntrada);
    colunas(DBGrid3, {{"TIPO", "Tipo", 140}, {"EMPENHO", "Conta Contábil", 380}, {"VALOR", "Valor", 110}});
    DBGrid4->SetDataSource(DS_OcorrenciaAcerto);
    colunas(DBGrid4, {{"DATA", "Data", 68},
                      {"CODIGO_OCORRENCIA", "Código", 44},
                      {"DESCRICAO", "Descrição", 141},
                      {"DESCRICAO_TIPO", "Tipo", 79},
                      {"OBSERVACAO", "Observação", 178},
                      {"VALOR", "Valor", 142}});
    DBGrid5->SetDataSource(DS_Devolucao);
    colunas(DBGrid5, {{"DESCRICAO_TIPO", "Tipo", 70},
                      {"ID_ESPECIE_GADO", "Espécie", 60},
                      {"DESCRICAO_ESPECIE", "Descrição", 160},
                      {"DESCRICAO_UNIDADE_MEDIDA", "Un. Medida", 90},
                      {"QUANTIDADE", "Quantidade", 80},
                      {"VALOR_UNITARIO", "Valor Un.", 90},
                      {"VALOR_TOTAL", "Total", 100}});
    DBGrid1->SetDataSource(DS_LotesAbatidos);
    colunas(DBGrid1, {{"NUMERO_LOTE", "Lote", 80},
                      {"DATA_ABATE", "Data Abate", 90},
                      {"ESPECIE", "Espécie(s)", 420},
                      {"QUANTIDADE", "Quantidade", 90}});
    DBGrid7->SetDataSource(DS_NotaFiscalProdutor);
    colunas(DBGrid7, {{"NUMERO_NOTA_FISCAL_PRODUTOR", "Nota", 90},
                      {"SERIE", "Série", 50},
                      {"DATA_EMISSAO", "Data Emissão", 90},
                      {"BASE_CALCULO_ICMS", "Base ICMS", 110},
                      {"VALOR_ICMS", "ICMS", 100},
                      {"VALOR_TOTAL", "Valor Total", 110}});
    // Positions 3 to 5 are Base ICMS, ICMS and Valor Total, the columns that get a sum in the
    // footer. The loop has to follow the column list above when that changes.
    for (int i = 3; i < 6; ++i) {
        DBGrid7->Columns(i)->Footer = ui::SummaryKind::Sum;
        DBGrid7->Columns(i)->FooterFormat = QStringLiteral("#,##0.00");
    }
    DBGrid7->SetShowFooter(true);
}

// The menu entries for adding and removing a lot run the same handlers as SpeedButton4 and
// SpeedButton6, so a change to either handler affects both ways in.
void TF_ItemFaturamentoDetalhe::LigaEventos()
{
    SpeedButton12->OnClick = [this] { SpeedButton12Click(); };
    SpeedButton9->OnClick = [this] { SpeedButton9Click(); };
    DBEdit1->OnExit = [this] { DBEdit1Exit(); };
    DBEdit2->OnExit = [this] { DBEdit2Exit(); };
    DBEdit1->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { DBEdit1KeyDown(key, shift); };
    DBEdit2->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { DBEdit2KeyDown(key, shift); };
    SpeedButton4->OnClick = [this] { SpeedButton4Click(); };
    SpeedButton6->OnClick = [this] { SpeedButton6Click(); };
    AdicionaLote1->OnClick = [this] { SpeedButton4Click(); };
    ExcluiLote1->OnClick = [this] { SpeedButton6Click(); };
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton8->OnClick = [this] { SpeedButton8Click(); };
    Atalhos1->OnClick = [this] { Atalhos1Click(); };
    CheckBox2->OnClick = [this] { CheckBox2Click(); };
    // The five ICMS document fields share one handler, so entering any of them marks the
    // settlement in the same way.
    for (ui::ControlBase* campo :
         std::initializer_list<ui::ControlBase*>{DezoveDBDateTimeEdit2, DBEditCidadeICMS, DBEditEspecieICMS,
                                                 DBEditSerieICMS, DBMemoDocumentoICMS})
        campo->OnEnter = [this] { DezoveDBDateTimeEdit2Enter(); };
}

// --- the settlement row ---------------------------------------------------------------------------

db::Query& TF_ItemFaturamentoDetalhe::Acerto() const
{
    // The row belongs to the settlement window. Whatever is edited, cancelled or reloaded through
    // this reference is seen by both windows.
    return *Faturamento().Q_Acerto;
}

QVariant TF_ItemFaturamentoDetalhe::Campo(const QString& coluna) const
{
    // A first row being inserted may not count as a record yet, so the Insert state is let through
    // even when the query says it is empty.
    const db::Query& q = Acerto();
    if (!q.Active() || (q.IsEmpty() && q.State() != db::DataSetState::Insert))
        return {};
    return q.FieldByName(coluna)->Value();
}

bool TF_ItemFaturamentoDetalhe::Inserindo() const
{
    return Acerto().State() == db::DataSetState::Insert;
}

// A missing row or a null column converts to 0 and so answers false.
bool TF_ItemFaturamentoDetalhe::PessoaJuridica() const
{
    return Campo(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() != 0;
}

double TF_ItemFaturamentoDetalhe::Redonda(double VR, std::uint8_t casas)
{
    // The leading :: is essential. Without it the name would resolve to this member, which would
    // call itself without end.
    return ::Redonda(VR, casas);
}

// Gives an invalid variant when the settlement has no invoice, so the advances are then read for
// no invoice at all.
QVariant TF_ItemFaturamentoDetalhe::NotaEntradaAtual() const
{
    if (!Q_AcertoNotaFiscal->Active() || Q_AcertoNotaFiscal->IsEmpty())
        return {};
    return Q_AcertoNotaFiscal->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value();
}

// Reads the lots again for the current settlement. FormShow uses the result to enable the lot
// buttons, and FormClose to see whether any lot is left.
void TF_ItemFaturamentoDetalhe::AtivaQuery()
{
    reabre(Q_LotesAbatidos, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
}

// Without an invoice, 0 is bound and compared with the invoice id itself. This differs from
// AtivaOcorrencias, where 0 lifts the invoice condition and brings the whole settlement.
void TF_ItemFaturamentoDetalhe::AtivaFormaPagamento()
{
    const QVariant linha =
        Q_AcertoNotaFiscal->Active() && !Q_AcertoNotaFiscal->IsEmpty()
            ? Q_AcertoNotaFiscal->FieldByName(QStringLiteral("ID_ACERTO_NOTA_FISCAL"))->Value()
            : QVariant(0);
    reabre(Q_FormaPagamento, QStringLiteral("ID_ACERTO_NOTA_FISCAL"), linha);
}

void TF_ItemFaturamentoDetalhe::AtivaAdiantamentosNotaEntrada()
{
    reabre(Q_AdiantamentosNotaEntrada, QStringLiteral("sequencial_nota_entrada"), NotaEntradaAtual());
}

// Binds by hand because this statement takes two parameters, while reabre is used here for
// statements with one. Without a current invoice the second is 0, which lists all occurrences of
// the settlement.
void TF_ItemFaturamentoDetalhe::AtivaOcorrencias()
{
    Q_OcorrenciaAcerto->Close();
    Q_OcorrenciaAcerto->ParamByName(QStringLiteral("ID_ACERTO"))->Value = Campo(QStringLiteral("ID_ACERTO"));
    Q_OcorrenciaAcerto->ParamByName(QStringLiteral("ID_ACERTO_NOTA_FISCAL"))->Value =
        Q_AcertoNotaFiscal->Active() && !Q_AcertoNotaFiscal->IsEmpty()
            ? Q_AcertoNotaFiscal->FieldByName(QStringLiteral("ID_ACERTO_NOTA_FISCAL"))->Value()
            : QVariant(0);
    Q_OcorrenciaAcerto->Open();
}

void TF_ItemFaturamentoDetalhe::Q_AcertoNotaFiscalAfterScroll()
{
    // The occurrence being typed must be posted first: AtivaOcorrencias closes the query, and an
    // unposted row would be lost with it.
    PostaOcorrencia();
    AtivaOcorrencias();
    AtivaFormaPagamento();
    AtivaAdiantamentosNotaEntrada();
}

void TF_ItemFaturamentoDetalhe::Q_AdiantamentosNotaEntradaAfterOpen()
{
    formata(*Q_AdiantamentosNotaEntrada, {"VALOR"}, QStringLiteral("##,###,##0.00"));
}

// --- start-up --------------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalhe::FormShow()
{
    // The numbered steps depend on their order. Lots are read before the buttons that need them,
    // invoices before the lists that hang on the current invoice, and the visibility of buttons
    // and columns is settled last.
    TF_FaturamentoDetalhe& fat = Faturamento();
    db::Query* parametros = fat.Q_Parametros;
    // With the parameters closed or empty this gives an invalid variant, which converts to 0, so
    // every option tested below then counts as switched off.
    auto parametro = [parametros](const char* coluna) {
        return parametros->Active() && !parametros->IsEmpty()
                   ? parametros->FieldByName(QLatin1String(coluna))->Value()
                   : QVariant();
    };

    // 1.
    TCF_ItemFaturamentoDetalhe::FormShow();
    // Stays false until step 18. If start-up stops in between, FormClose cannot take an unread lot
    // list for a settlement that lost its lots and delete it.
    LotesAoMostrar = false;
    // 2, 3.
    AbreDevolucaoFinanceira();
    const QVariant pj = Campo(QStringLiteral("ACERTO_PESSOA_JURIDICA"));
    // A company settlement shows the panel regardless of the parameters; for a natural person it
    // depends on SOMA_DEVOLUCAO_NOTA_ENTRADA. A missing value converts to 0 and follows the second
    // rule.
    pnlDevolucaoFinanceira->SetVisible(
        pj.toDouble() == 1 ||
        (pj.toDouble() == 0 && parametro("SOMA_DEVOLUCAO_NOTA_ENTRADA").toDouble() == 1));
    // 4.
    if (parametro("TFSA_UTILIZA").toDouble() != 1) {
        B_CalcularTFSA->SetVisible(false);
    } else {
        B_CalcularTFSA->SetVisible(true);
        reabre(Q_NotaEntrada, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
               Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")));
        // A discount above zero means TFSA was already calculated for the entry invoice, so the
        // button offers to undo it. No invoice, or a discount of 0, offers the calculation.
        const bool calculado = !Q_NotaEntrada->IsEmpty() &&
                               Q_NotaEntrada->FieldByName(QStringLiteral("DESCONTO_TFSA"))->AsFloat() > 0;
        B_CalcularTFSA->SetCaption(calculado ? QStringLiteral("Desfazer &TFSA")
                                             : QStringLiteral("Calcular &TFSA"));
    }
    // 5.
    reabre(Q_ContaLotesAbatidos, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
    // The count goes to the settlement window's field, so it outlives this window.
    fat.conta_lotes = Q_ContaLotesAbatidos->IsEmpty() ? 0 : Q_ContaLotesAbatidos->Fields(0)->AsFloat();
    gravouJustificativa = false;
    // 6.
    Atalhos1->SetShortCut(QKeySequence::fromString(fat.FuncaoAtalhos));
    Atalhos1->SetEnabled(PodeLiberarAcerto(RetornaUsuario()));
    // 7.
    reabre(Q_AcertoNotaFiscal, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
    reabre(Q_NotaFiscalProdutor, QStringLiteral("id_acerto"), Campo(QStringLiteral("ID_ACERTO")));
    AtivaAdiantamentosNotaEntrada();
    reabre(Q_Devolucao, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
    AtivaQuery();
    // 8.
    TabSheetDocumentos->SetTabVisible(pj.toDouble() == 0);
    // Relies on the AtivaQuery call just above. Without listed lots, both lot buttons are
    // disabled.
    const bool temLotes = !Q_LotesAbatidos->IsEmpty();
    SpeedButton4->SetEnabled(temLotes);
    SpeedButton6->SetEnabled(temLotes);
    // 9. A settlement being inserted is never closed.
    const bool aberto = Campo(QStringLiteral("ENCERRADO")).toDouble() != 1 || Inserindo();
    // Both tests must pass. A settlement with ENCERRADO = 0 but SITUACAO 'C' is still locked,
    // while one being inserted passes the first test whatever ENCERRADO holds. TFSA also needs at
    // least one lot.
    if (aberto && Campo(QStringLiteral("SITUACAO")).toString() != QLatin1String("C")) {
        HabilitaEdicaoAcerto(true);
        B_CalcularTFSA->SetEnabled(temLotes);
    } else {
        HabilitaEdicaoAcerto(false);
    }
    // 10.
    PageControl1->SetActivePage(TabSheetPagamento);
    // The shortcuts window may not exist. When it does, it gets a pointer to the settlement query
    // and is told that a settlement is open; FormClose takes that flag back.
    if (F_FaturamentoEntradaAtalhos) {
        F_FaturamentoEntradaAtalhos->AjustaBotoes(OrigemAtalhos::ItemAcerto);
        F_FaturamentoEntradaAtalhos->Q_Acerto = &Acerto();
        F_FaturamentoEntradaAtalhos->AcertoAberto = true;
    }
    // 11.
    HabilitaNotaPJ(fat.CheckBox1->Checked());
    Label4->SetCaption(QString::number(fat.BuscaAliquotaFunrural()));
    // 12.
    AtivaTotais();
    // 13.
    reabre(Q_TipoEntidade, QStringLiteral("CODIGO_TIPO_POPRIETARIO"), 5);
    AtivaQuery();
    AtivaFormaPagamento();
    AtivaOcorrencias();
    reabre(Q_Adiantamentos, QStringLiteral("ID_ORDEM_COMPRA_GADO"), fat.OrdemCompra());
    reabre(fat.Q_TempAdiantamentoNotaEntrada, QStringLiteral("id_ordem_compra_gado"), fat.OrdemCompra());
    // An order without a row here deducts nothing.
    deduz_adiantamento =
        fat.Q_TempAdiantamentoNotaEntrada->IsEmpty()
            ? 0
            : fat.Q_TempAdiantamentoNotaEntrada->FieldByName(QStringLiteral("deduz_acerto"))->AsFloat();
    // 14, 15.
    PreencheProdutorEPropriedade();
    // 16.
    reabre(Q_Estado, QStringLiteral("ID_PROPRIEDADE_RURAL"), Campo(QStringLiteral("ID_PROPRIEDADE_RURAL")));
    // For a settlement being inserted, the settlement window's own discount and advance are left
    // alone; only a stored row replaces them with its figures.
    if (!Inserindo()) {
        fat.desconto_pf = Campo(QStringLiteral("VALOR_DESPESAS")).toDouble();
        fat.adiantamento = Campo(QStringLiteral("VALOR_ADIANTAMENTO")).toDouble();
    }
    // The rate is asked for again after steps 12 to 16, and this is the value that stays on the
    // label.
    Label4->SetCaption(QString::number(fat.BuscaAliquotaFunrural()));
    // 17.
    for (QWidget* antigo : std::initializer_list<QWidget*>{
             CheckBox2, lblNotaPJ, edtNotaPJ, lblEspeciePJ, edtEspeciePJ, lblSeriePJ, edtSeriePJ,
             lblValorNotaPJ, edtValorNotaPJ, lblNotaComplemento, edtNotaComplemento, lblEspecieComplemento,
             edtEspecieComplemento, lblSerieComplemento, edtSerieComplemento, lblValorComplemento,
             edtValorComplemento})
        antigo->setVisible(false);
    // The pages give up room to the company panel without moving their lower edge: 220 + 131 and
    // 104 + 247 both end at 351. Changing one top means changing its height by the same amount.
    if (PessoaJuridica()) {
        Panel5->SetVisible(true);
        PageControl1->SetBounds(4, 220, PageControl1->width(), 131);
    } else {
        Panel5->SetVisible(false);
        PageControl1->SetBounds(4, 104, PageControl1->width(), 247);
    }
    // 18.
    LotesAoMostrar = !Q_LotesAbatidos->IsEmpty();
    // 19.
    LeGeraFinanceiro();
    // 20.
    HabilitaFundepec();
    // When the TFSA button is hidden, the Fundepec button takes its vertical position so that no
    // gap is left.
    if (!B_CalcularTFSA->Visible())
        btnFundepec->move(btnFundepec->x(), B_CalcularTFSA->y());
    habilitaTxtTotais();
    // 21.
    const bool alcada = parametro("ATIVA_ALCADA_COMPRA").toDouble() == 1;
    // The cash button and the two cash columns appear only for companies that use the purchase
    // limit. The widths are adjusted afterwards, when it is settled which columns are visible.
    btnDisponibilidadeCaixa->SetVisible(alcada);
    DBGrid2->ColumnByField(QStringLiteral("CAIXA_DISPONIVEL"))->SetVisible(alcada);
    DBGrid2->ColumnByField(QStringLiteral("STATUS_CX"))->SetVisible(alcada);
    AjustaLarguraColunas(DBGrid2);
}

// Fills the options of the financial return combo for the company. It runs early in FormShow, and
// the list is reloaded after the query opens so that the combo takes the new rows.
void TF_ItemFaturamentoDetalhe::AbreDevolucaoFinanceira()
{
    const QVariant codigo = Campo(QStringLiteral("DEVOLUCAO_FINANCEIRA"));
    Q_DevolucaoFinanceiraDefault->Close();
    Q_DevolucaoFinanceiraDefault->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
        Faturamento().Empresa();
    // The stored code is bound so that the statement keeps it in the list even if its parameter is
    // off. A settlement without a code binds 'SD' in its place.
    Q_DevolucaoFinanceiraDefault->ParamByName(QStringLiteral("CODIGO"))->Value =
        codigo.isNull() || codigo.toString().isEmpty() ? QVariant(QStringLiteral("SD")) : codigo;
    Q_DevolucaoFinanceiraDefault->Open();
    cbDevolucaoFinanceira->ReloadList();
}

// Loads the totals this window computes with. They are plain fields and do not follow the row, so
// the method has to run again when the stored figures change.
void TF_ItemFaturamentoDetalhe::AtivaTotais()
{
    if (Inserindo()) {
        // A new settlement starts from zero in all its totals. The adiantamento cleared here is
        // this window's field, not the settlement window's field of the same name; exclusao, by
        // contrast, belongs to that window.
        for (double* campo : {&valor_bruto, &despesas_acessorias, &subtotal, &subtotal_nota, &desconto,
                              &aliquota_funrural, &adiantamento, &total_liquido, &bonus_fidelidade,
                              &bonus_qualidade, &perc_bonus_fidelidade, &perc_bonus_qualidade})
            *campo = 0;
        Faturamento().exclusao = 0;
        return;
    }
    auto valor = [this](const char* coluna) { return Campo(QLatin1String(coluna)).toDouble(); };
    subtotal = valor("VALOR_BRUTO");
    // The invoice subtotal leaves out the ICMS of origin: a gross value of 10,000 with 700 of ICMS
    // gives 9,300, while subtotal stays at 10,000.
    subtotal_nota = valor("VALOR_BRUTO") - valor("ICMS_ORIGEM");
    aliquota_funrural = valor("ALIQUOTA_FUNRURAL");
    desconto = valor("VALOR_FUNRURAL");
    total_liquido = valor("VALOR_LIQUIDO");
}

// Looks up whether the entry category chosen in the settlement window generates payables and
// adjusts the payment pages to it.
void TF_ItemFaturamentoDetalhe::LeGeraFinanceiro()
{
    TF_FaturamentoDetalhe& fat = Faturamento();
    // An empty category is bound as NULL. A comparison with NULL matches no row, so it ends up
    // treated like a category without a row.
    auto gera = abre(
        QStringLiteral("SELECT p.gera_financeiro FROM tarvo_pec.parametros_natureza_operacao p WHERE "
                       "p.codigo_empresa = :p_codigo_empresa AND p.sequencial_categoria_entrada = "
                       ":p_sequencial_categoria_entrada"),
        {{QStringLiteral("p_codigo_empresa"), fat.Empresa()},
         {QStringLiteral("p_sequencial_categoria_entrada"),
          fat.edtCategoriaEntrada->IsEmpty() ? QVariant() : QVariant(fat.edtCategoriaEntrada->Value())}});
    // A category without a row generates payables.
    CategoriaGeraFinanceiro = gera->IsEmpty() || gera->Fields(0)->AsFloat() == 1;
    // When the category generates no payables, the notice panel is shown and the pages for
    // payments, advances, occurrences and returns are disabled together.
    pnlDesabilitaFinanceiro->SetVisible(!CategoriaGeraFinanceiro);
    for (ui::TabSheet* pagina :
         {TabSheetPagamento, TabSheetAdiantamentos, TabSheetOcorrencias, TabSheetDevolucoes})
        pagina->SetEnabled(CategoriaGeraFinanceiro);
}

// Shows or hides the totals rather than enabling them. Without lots they are hidden, and a lot
// query that is not open counts as having none.
void TF_ItemFaturamentoDetalhe::habilitaTxtTotais()
{
    const bool temLotes = Q_LotesAbatidos->Active() && !Q_LotesAbatidos->IsEmpty();
    for (ui::DBText* t : {txtValorNegociado, txtICMSOrigem, txtBonusQualidade, txtBonusFidelidade,
                          txtIncentivoPrecoce, txtCustoTotal, txtFunrural, txtAliquotaFunrural, txtFundeinfra,
                          txtAliquotaFundeinfra, txtFundesa, txtTotalLiquido, txtAdiantamento, txtTotalPagar})
        t->SetVisible(temLotes);
}

// --- closing ---------------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalhe::B_SairClick()
{
    // A refusal leaves the window open, so the user can go back to the payment forms.
    if (!RecusaFormasPagamento())
        Close();
}

void TF_ItemFaturamentoDetalhe::FormClose(ui::CloseAction& Action)
{
    // The steps follow an order: shared figures are reset, rows still being typed are posted, and
    // only then are the lots read again to decide whether the settlement stays.
    TCF_ItemFaturamentoDetalhe::FormClose(Action);
    TF_FaturamentoDetalhe& fat = Faturamento();
    // These two figures live in the settlement window, which stays open; left as they are, they
    // would carry over to the next settlement item.
    fat.adiantamento = 0;
    fat.adiantamento_compra = 0;
    if (F_FaturamentoEntradaAtalhos)
        F_FaturamentoEntradaAtalhos->AcertoAberto = false;
    // Pending rows are posted before anything below can cancel or delete the settlement row they
    // belong to.
    PostaOcorrencia();
    if (editandoOuInserindo(Q_Devolucao))
        Q_Devolucao->Post();
    // A window that had no lots when shown closes here. An empty list at closing therefore deletes
    // the settlement only if there were lots at the start.
    if (!LotesAoMostrar)
        return;
    // The list is read again because its rows may date from before the last change to the lots.
    AtivaQuery();
    if (!Q_LotesAbatidos->IsEmpty())
        return;
    // The settlement lost its last lot here: it goes, through the settlement window's delete.
    if (editandoOuInserindo(&Acerto()))
        Acerto().Cancel();
    // The delete goes through the settlement window's button, so that window's own handler does
    // the work. The edit was cancelled above so that the row is not deleted in the middle of an
    // edit.
    fat.SpeedButton6->Click();
}

// --- other handlers --------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalhe::Atalhos1Click()
{
    AbreAtalhosFaturamento(OrigemAtalhos::ItemAcerto);
    // Reloading the settlement list would drop the row being typed: it waits for a stored,
    // untouched row, and the window goes on editing it.
    db::Query& acerto = Acerto();
    // A row being inserted, or one with changes, is left untouched. The price is that what was
    // done in the shortcuts window does not show here until a later reload.
    if (Inserindo() || RegistroAlterado(&acerto))
        return;
    Faturamento().AtivaQueryAcerto();
    // The reload leaves the row in browse state, so editing is started again; the tests skip this
    // when the list came back empty or is already being edited.
    if (acerto.Active() && !acerto.IsEmpty() && !editandoOuInserindo(&acerto))
        acerto.Edit();
}

void TF_ItemFaturamentoDetalhe::DezoveDBDateTimeEdit2Enter()
{
    // Entering the field is enough to set this state, before anything is typed or changed.
    Faturamento().situacao_acerto = QStringLiteral("D");
}

void TF_ItemFaturamentoDetalhe::CheckBox2Click()
{
    HabilitaComplemento(CheckBox2->Checked());
}

// Sets the company invoice fields to one of three states: cleared and disabled when not active,
// filled and read-only when the entry invoice already exists, or open for typing. The complement
// fields are reset first in each case.
void TF_ItemFaturamentoDetalhe::HabilitaNotaPJ(bool ativo)
{
    HabilitaComplemento(false);
    ui::Edit* edicoes[] = {edtNotaPJ, edtEspeciePJ, edtSeriePJ, edtValorNotaPJ};
    if (!ativo) {
        for (ui::Edit* e : edicoes) {
            e->SetEnabled(false);
            e->SetText(QString());
            corEdicao(e, false);
        }
        // The two numeric edits are set to 0 after their text was cleared, so that their value is
        // a defined number.
        edtNotaPJ->SetValue(0);
        edtValorNotaPJ->SetValue(0);
        CheckBox2->SetEnabled(false);
        CheckBox2->SetChecked(false);
        return;
    }
    TF_FaturamentoDetalhe& fat = Faturamento();
    // A company settlement that already has its entry invoice shows the stored data. The fields
    // become read-only instead of being disabled, and the method ends here, so the code that opens
    // them for typing is not reached.
    if (Campo(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 1 &&
        !vazioOuZero(Campo(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")))) {
        edtNotaPJ->SetValue(Campo(QStringLiteral("NOTA_ENTRADA")).toDouble());
        edtEspeciePJ->SetText(Campo(QStringLiteral("ESPECIE_NOTA_ENTRADA")).toString());
        edtSeriePJ->SetText(Campo(QStringLiteral("SERIE_NOTA_ENTRADA")).toString());
        // The value comes from the settlement window's total of the company invoices, not from a
        // column of this row, unlike the number, kind and series above.
        edtValorNotaPJ->SetValue(fat.TotalNotasPessoaJuridica(Campo(QStringLiteral("ID_ACERTO")).toDouble()));
        for (ui::Edit* e : edicoes) {
            e->SetReadOnly(true);
            corEdicao(e, false);
        }
        // A stored complement is shown too, with its box checked. Its fields are filled after the
        // check, so a reset of the complement cannot wipe them afterwards.
        if (!vazioOuZero(Campo(QStringLiteral("SEQUENCIAL_NOTA_COMPLEMENTO")))) {
            CheckBox2->SetChecked(true);
            edtNotaComplemento->SetValue(Campo(QStringLiteral("NOTA_ENTRADA_COMPLEMENTO")).toDouble());
            edtEspecieComplemento->SetText(Campo(QStringLiteral("ESPECIE_NOTA_COMPLEMENTO")).toString());
            edtSerieComplemento->SetText(Campo(QStringLiteral("SERIE_NOTA_COMPLEMENTO")).toString());
            edtValorComplemento->SetValue(Campo(QStringLiteral("VALOR_TOTAL_NOTA_COMPLEMENTO")).toDouble());
        }
        return;
    }
    // The casts bring the numeric edits to the common base type; a braced list in a range loop
    // needs all its elements to be of one type.
    for (ui::Edit* e : {static_cast<ui::Edit*>(edtNotaPJ), edtEspeciePJ, edtSeriePJ,
                        static_cast<ui::Edit*>(edtValorNotaPJ)}) {
        e->SetEnabled(true);
        e->SetReadOnly(false);
        corEdicao(e, true);
    }
    CheckBox2->SetEnabled(true);
    // The complement's value stays closed even when the complement is switched on, because
    // HabilitaComplemento does not handle this field.
    edtValorComplemento->SetEnabled(false);
}

// Switching off also empties the three fields. Switching on keeps their text and opens them only
// while no complement is stored.
void TF_ItemFaturamentoDetalhe::HabilitaComplemento(bool ativo)
{
    ui::Edit* edicoes[] = {edtNotaComplemento, edtEspecieComplemento, edtSerieComplemento};
    if (!ativo) {
        for (ui::Edit* e : edicoes) {
            e->SetEnabled(false);
            e->SetText(QString());
            corEdicao(e, false);
        }
        return;
    }
    // Once the settlement has a complement invoice its identification must not be retyped, so the
    // fields stay disabled even though the complement is active.
    const bool temComplemento = !vazioOuZero(Campo(QStringLiteral("SEQUENCIAL_NOTA_COMPLEMENTO")));
    for (ui::Edit* e : edicoes) {
        e->SetEnabled(!temComplemento);
        corEdicao(e, !temComplemento);
    }
}
