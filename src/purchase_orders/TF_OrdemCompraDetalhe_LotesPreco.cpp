// The lot's price lines ("Preços do Lote"): their queries and grid, the arithmetic of a line
// being corrected, the look-ups of its class, typification and quality, and the lot totals.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/BandasGrade.h"
#include "purchase_orders/RegrasLoteAbate.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <QVBoxLayout>
#include <tuple>

using namespace ordem_compra_detalhe;

namespace {

// Thousands separator and two fixed decimals. It changes only how a value is shown: the fields
// keep their full precision for the arithmetic.
const QString kValor = QStringLiteral("##,###,##0.00");
// The name, space included, has to match the alias in the price select and the quoted parameter in
// Upd_LoteAbatePreco. It is the discount stored on the line, as opposed to DESCONTO, which is the
// typification's.
const QString kDescontoEfetuado = QStringLiteral("DESCONTO EFETUADO");

// Weight divisor of a line's total: 15 kg to the arroba when the company buys by arroba.
const QString kDivisor =
    QStringLiteral("CASE WHEN TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(:CODIGO_EMPRESA) = '@' "
                   "THEN 15 ELSE 1 END");

// Tax of that type credited on the invoices of the lot's settlements, complement notes apart.
QString impostoCreditado(int tipo)
{
    // Returns a subquery, not a value. It refers to P.ID_LOTE_ABATE, so it fits only in a select
    // where P is the price line. A null TIPO_NOTA is turned into a blank so that the note still
    // passes the <> 'C' test, which a null would fail. Without matching invoices the sum is 0.
    return QStringLiteral(R"((SELECT NVL(SUM(TE.IMPOSTO_CREDITADO), 0)
                  FROM TARVO_MAT.TRIBUTACAO_ENTRADA TE
                  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.SEQUENCIAL_NOTA_ENTRADA = TE.SEQUENCIAL_NOTA_ENTRADA
                  JOIN TARVO_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = ANF.ID_ACERTO
                 WHERE AL.ID_LOTE_ABATE = P.ID_LOTE_ABATE AND NVL(ANF.TIPO_NOTA, ' ') <> 'C'
                   AND TE.CODIGO_TIPO_IMPOSTO = %1 AND TE.CODIGO_TIPO_TRIBUTACAO = 1))")
        .arg(tipo);
}

// Builds the line select in two levels. The inner one works out each line; the outer one uses
// window functions to repeat the lot's totals on every row, so the grid needs no second query for
// the shares. Two lines of 4000 and 1000 get PERCENTUAL_TOTAL 80 and 20, and a lot whose total is
// 0 gets 0 instead of a division by zero.
QString sqlLoteAbatePreco()
{
    // TOTAL_LINHA is net weight times unit value over the divisor: 300 kg at 200 per arroba gives
    // 300 * 200 / 15 = 4000. UNITARIO_CALCULADO takes the typification's discount off the
    // negotiated value and adds the bonus, both based on the negotiated value: 200 with 5%
    // discount and a 2% bonus gives 200 - 10 + 4 = 194. Live-weight lines are returned only for an
    // order with PESO_MORTO 0, and lines without a positive quantity are dropped.
    return QStringLiteral(R"(SELECT /*PRG# 3362*/ X.*,
       ROUND(X.TOTAL_LINHA, 4) AS TOTAL,
       ROUND(SUM(X.TOTAL_LINHA) OVER (), 2) AS TOTAL_GERAL,
       SUM(X.QUANTIDADE) OVER () AS QUANTIDADE_TOTAL,
       CASE WHEN X.FUNRURAL <> 0 THEN X.FUNRURAL ELSE SUM(NVL(X.VALOR_DESCONTO_FUNRURAL, 0)) OVER () END AS VALOR_FUNRURAL,
       ROUND(SUM(X.TOTAL_LINHA) OVER (), 2) - X.DESPESAS - X.VALOR_ADIANTAMENTO
         - CASE WHEN X.FUNRURAL <> 0 THEN X.FUNRURAL ELSE SUM(NVL(X.VALOR_DESCONTO_FUNRURAL, 0)) OVER () END
         - X.VALOR_IRRF - X.VALOR_CSLL AS VALOR_TOTAL_GERAL,
       CASE WHEN SUM(X.TOTAL_LINHA) OVER () = 0 THEN 0
            ELSE ROUND(SUM(X.TOTAL_LINHA) OVER (PARTITION BY X.ID_ESPECIE_GADO) / SUM(X.TOTAL_LINHA) OVER () * 100, 2)
       END AS PERCENTUAL_ESPECIE,
       CASE WHEN SUM(X.TOTAL_LINHA) OVER () = 0 THEN 0
            ELSE ROUND(X.TOTAL_LINHA / SUM(X.TOTAL_LINHA) OVER () * 100, 2)
       END AS PERCENTUAL_TOTAL
  FROM (SELECT P.ID_LOTE_ABATE_PRECO, P.ID_LOTE_ABATE, P.TIPO_PESO, P.ID_CLASSIFICACAO_PESAGEM,
               P.VALOR_DESCONTO_FUNRURAL, P.PERCENTUAL_APROVEITAMENTO, P.DESCONTO_PESO, P.ID_TIPIFICACAO_GADO,
               P.QUANTIDADE, P.PESO, P.PESO_LIQUIDO, P.VALOR_UNITARIO, P.VALOR_UNITARIO_ORIGINAL,
               P.ID_ESPECIE_GADO_NOTA, P.ESPECIE_PAUTA, P.ID_QUALIDADE_CARCACA, P.ID_LOTE_ABATE_PRECO_CONDENACAO,
               P.JUSTIFICATIVA_ALTERACAO_VALOR, P.SITUACAO_APROVACAO, P.TIPO_BONUS, P.VALOR_BONUS,
               I.FAIXA_IDADE, I.DESCRICAO AS DESC_IDADE,
               C.DESCRICAO AS CLASSIFICACAO,
               NVL(C.ID_ESPECIE_GADO, P.ID_ESPECIE_GADO) AS ID_ESPECIE_GADO,
               EG.DESCRICAO AS "ESPECIE PESAGEM",
               SUBSTR(T.DESCRICAO, 1, 3) AS TIPIFICACAO, T.DESCRICAO AS TIPIFICACAO_NORMAL,
               SUBSTR(CASE WHEN C.TIPO_DESCONTO = 'P' THEN '%'
                           ELSE TARVO_FIN.PKG_INDICE.CIFRA_MOEDA(O.CODIGO_INDICE) END, 1, 5) AS UNIDADE_DESCONTO,
               CASE WHEN C.TIPO_DESCONTO = 'P' THEN C.PERCENTUAL_DESCONTO
                    ELSE TARVO_PEC.PKG_CLASSIFICACAO_PESAGEM.valor_desconto_por_indice(P.ID_CLASSIFICACAO_PESAGEM,
                                                                                      O.CODIGO_INDICE)
               END AS DESCONTO_CLASSIFICACAO,
               CASE WHEN P.TIPO_PESO = 'V' THEN 0 ELSE NVL(T.DESCONTO, 0) END AS DESCONTO,
               NVL(P.DESCONTO, 0) AS "DESCONTO EFETUADO",
               NVL(P.QUANTIDADE_ACERTO, P.QUANTIDADE) AS QUANTIDADE_ACERTO,
               NVL(P.VALOR_UNITARIO_ORIGINAL, 0)
                 - ROUND(NVL(P.VALOR_UNITARIO_ORIGINAL, 0)
                         * CASE WHEN P.TIPO_PESO = 'V' THEN 0 ELSE NVL(T.DESCONTO, 0) END / 100, 2)
                 + ROUND(CASE WHEN P.TIPO_BONUS = 'V' THEN NVL(P.VALOR_BONUS, 0)
                              ELSE NVL(P.VALOR_UNITARIO_ORIGINAL, 0) * NVL(P.VALOR_BONUS, 0) / 100 END, 2)
                 AS UNITARIO_CALCULADO,
               NVL(P.PESO_LIQUIDO, 0) * NVL(P.VALOR_UNITARIO, 0) / %1 AS TOTAL_LINHA,
               EN.DESCRICAO AS ESPECIE_NOTA, EP.DESCRICAO AS DESC_ESPECIE_PAUTA,
               (SELECT NVL(SUM(A.VALOR_DESPESAS), 0)
                  FROM TARVO_PEC.ACERTO A JOIN TARVO_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO
                 WHERE AL.ID_LOTE_ABATE = P.ID_LOTE_ABATE AND NVL(A.CANCELADO, 0) = 0) AS DESPESAS,
               NVL(:ADIANTAMENTO, 0) AS VALOR_ADIANTAMENTO,
               CASE WHEN O.FUNRURAL_LIVRE = 0
                    THEN (SELECT NVL(SUM(A.VALOR_FUNRURAL), 0)
                            FROM TARVO_PEC.ACERTO A JOIN TARVO_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO
                           WHERE AL.ID_LOTE_ABATE = P.ID_LOTE_ABATE AND NVL(A.CANCELADO, 0) = 0)
                    ELSE 0 END AS FUNRURAL,
               Q.DESCRICAO,
               CASE WHEN P.RASTREADO = 0 THEN 'N' ELSE 'S' END AS rastreado,
               %2 AS VALOR_IRRF,
               %3 AS VALOR_CSLL,
               CASE WHEN P.TIPO_PESO = 'M' THEN 'Morto' ELSE 'Vivo' END AS TIPO_PESO_DESCRICAO,
               CASE WHEN P.TIPO_BONUS = 'P' THEN '%' ELSE TARVO_FIN.PKG_INDICE.CIFRA_MOEDA(O.CODIGO_INDICE) END
                 AS UNIDADE_BONUS
          FROM TARVO_PEC.LOTE_ABATE_PRECO P
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
          LEFT JOIN TARVO_PEC.CLASSIFICACAO_PESAGEM C ON C.ID_CLASSIFICACAO_PESAGEM = P.ID_CLASSIFICACAO_PESAGEM
          LEFT JOIN TARVO_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = NVL(C.ID_ESPECIE_GADO, P.ID_ESPECIE_GADO)
          LEFT JOIN TARVO_PEC.TIPIFICACAO_GADO T ON T.ID_TIPIFICACAO_GADO = P.ID_TIPIFICACAO_GADO
          LEFT JOIN TARVO_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA
          LEFT JOIN TARVO_PEC.IDADE I ON I.ID_IDADE = P.ID_IDADE
          LEFT JOIN TARVO_PEC.ESPECIE_GADO EN ON EN.ID_ESPECIE_GADO = P.ID_ESPECIE_GADO_NOTA
          LEFT JOIN TARVO_PEC.ESPECIE_GADO EP ON EP.ID_ESPECIE_GADO = P.ESPECIE_PAUTA
         WHERE P.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND P.TIPO_PESO = :TIPO_PESO
           AND (O.PESO_MORTO = 0 OR P.TIPO_PESO = 'M')
           AND P.QUANTIDADE > 0) X
 ORDER BY X.TIPO_PESO, X."ESPECIE PESAGEM", X.ID_LOTE_ABATE_PRECO)")
        .arg(kDivisor, impostoCreditado(5), impostoCreditado(11));
}

// The lot's value totals: the lines of the order's own weight type, gross rounded per invoice
// species, the bonuses and the Funrural already settled, shared among a settlement's lots.
QString sqlTotalLAPreco()
{
    // Works from the inside out. A species is rounded after its lines are added: two lines of
    // 10.004 give 20.01 in one species but 10.00 + 10.00 in two. The Funrural of a settlement is
    // divided by its number of lots, so 900 over 3 lots counts 300 here, and the lines' own
    // Funrural is used when that result is 0. Bonuses apply after Funrural: 10000 gross less 200,
    // with 2%, adds 196 and leaves 9996.
    return QStringLiteral(R"(SELECT /*prg# 3362*/ T.TOTAL_GERAL, T.TOTAL_CABECAS, T.VALOR_FUNRURAL,
       T.PERC_BONUS_FIDELIDADE, T.PERC_BONUS_UE, T.PERC_BONUS_QUALIDADE,
       T.BONUS_FIDELIDADE, T.BONUS_UE, T.BONUS_QUALIDADE,
       (T.TOTAL_GERAL - T.VALOR_FUNRURAL) + T.BONUS_FIDELIDADE + T.BONUS_UE + T.BONUS_QUALIDADE AS VALOR_LIQUIDO
  FROM (SELECT S.TOTAL_GERAL, S.TOTAL_CABECAS, S.VALOR_FUNRURAL,
               B.PERC_BONUS_FIDELIDADE, B.PERC_BONUS_UE, B.PERC_BONUS_QUALIDADE,
               CASE WHEN :programa_bonus = 1 AND :participa_programa_bonus = 1
                    THEN ROUND((S.TOTAL_GERAL - S.VALOR_FUNRURAL) * B.PERC_BONUS_FIDELIDADE / 100, 2) ELSE 0
               END AS BONUS_FIDELIDADE,
               CASE WHEN :programa_bonus = 1 AND :participa_programa_bonus = 1 AND :propriedade_habilitado_ue = 1
                    THEN ROUND((S.TOTAL_GERAL - S.VALOR_FUNRURAL) * B.PERC_BONUS_UE / 100, 2) ELSE 0
               END AS BONUS_UE,
               CASE WHEN :programa_bonus = 1 AND :participa_programa_bonus = 1
                    THEN ROUND((S.TOTAL_GERAL - S.VALOR_FUNRURAL) * B.PERC_BONUS_QUALIDADE / 100, 2) ELSE 0
               END AS BONUS_QUALIDADE
          FROM (SELECT G.TOTAL_GERAL, G.TOTAL_CABECAS,
                       CASE WHEN F.FUNRURAL_ACERTO <> 0 THEN F.FUNRURAL_ACERTO ELSE G.FUNRURAL_LINHAS END AS VALOR_FUNRURAL
                  FROM (SELECT NVL(SUM(E.BRUTO), 0) AS TOTAL_GERAL, NVL(SUM(E.CABECAS), 0) AS TOTAL_CABECAS,
                               NVL(SUM(E.FUNRURAL), 0) AS FUNRURAL_LINHAS
                          FROM (SELECT L.ESPECIE, ROUND(SUM(L.BRUTO), 2) AS BRUTO, SUM(L.CABECAS) AS CABECAS,
                                       SUM(L.FUNRURAL) AS FUNRURAL
                                  FROM (SELECT P.ID_ESPECIE_GADO_NOTA AS ESPECIE,
                                               NVL(P.PESO_LIQUIDO, 0) * NVL(P.VALOR_UNITARIO, 0) / %1 AS BRUTO,
                                               NVL(P.QUANTIDADE_ACERTO, 0) AS CABECAS,
                                               CASE WHEN O.FUNRURAL_LIVRE = 1 THEN 0
                                                    ELSE ROUND(NVL(P.PESO_LIQUIDO, 0) * NVL(P.VALOR_UNITARIO, 0) / %1
                                                               * NVL(:aliquota_funrural, 0) / 100, 2)
                                               END AS FUNRURAL
                                          FROM TARVO_PEC.LOTE_ABATE_PRECO P
                                          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O
                                            ON O.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado
                                         WHERE P.ID_LOTE_ABATE = :id_lote_abate
                                           AND P.TIPO_PESO = CASE WHEN O.PESO_MORTO = 1 THEN 'M' ELSE 'V' END) L
                                 GROUP BY L.ESPECIE) E) G,
                       (SELECT NVL(SUM(A.VALOR_FUNRURAL / (SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE X
                                                            WHERE X.ID_ACERTO = A.ID_ACERTO)), 0) AS FUNRURAL_ACERTO
                          FROM TARVO_PEC.ACERTO A
                          JOIN TARVO_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO
                          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado
                         WHERE AL.ID_LOTE_ABATE = :id_lote_abate
                           AND NVL(A.CANCELADO, 0) = 0
                           AND O.FUNRURAL_LIVRE = 0
                           AND (SELECT PA.IMPRIME_INSS FROM TARVO_PEC.PARAMETROS PA
                                 WHERE PA.CODIGO_EMPRESA = :codigo_empresa) = 1) F) S,
               (SELECT NVL(SUM(BP.BONUS_FIDELIDADE), 0) AS PERC_BONUS_FIDELIDADE,
                       NVL(SUM(NVL(BL.BONUS_UE, 0)), 0) AS PERC_BONUS_UE,
                       NVL(SUM(NVL(BL.BONUS_PESO, 0) + NVL(BL.BONUS_ACABAMENTO, 0) + NVL(BL.BONUS_IDADE, 0)), 0)
                         AS PERC_BONUS_QUALIDADE
                  FROM TARVO_PEC.BONUS_PECUARISTA_LOTE BL
                  LEFT JOIN TARVO_PEC.BONUS_PECUARISTA BP ON BP.ID_BONUS_PECUARISTA = BL.ID_BONUS_PECUARISTA
                 WHERE BL.ID_LOTE_ABATE = :id_lote_abate) B) T)")
        .arg(QString(kDivisor).replace(QStringLiteral(":CODIGO_EMPRESA"), QStringLiteral(":codigo_empresa")));
}

} // namespace

// Creates the datasets of the price area and their events. It is called at the end of
// MontaConsultasLotes and must precede MontaPaginaLotesPreco, whose grid and totals are bound to
// the data sources made here.
void TF_OrdemCompraDetalhe::MontaConsultasLotesPreco()
{
    Q_LoteAbatePreco = novaConsulta(this, "Q_LoteAbatePreco", sqlLoteAbatePreco());
    Upd_LoteAbatePreco = new db::UpdateSql(this);
    Upd_LoteAbatePreco->setObjectName(QStringLiteral("Upd_LoteAbatePreco"));
    // The column DESCONTO is fed from "DESCONTO EFETUADO", because the select's DESCONTO belongs
    // to the typification and not to the line. Descriptions, shares and TOTAL do not appear here:
    // they are worked out again the next time the select runs.
    Upd_LoteAbatePreco->ModifySQL = QStringLiteral(R"(update /*PRG# 3362*/ TARVO_PEC.LOTE_ABATE_PRECO
   set QUANTIDADE = :QUANTIDADE,
       DESCONTO = :"DESCONTO EFETUADO",
       PESO_LIQUIDO = :PESO_LIQUIDO,
       ID_ESPECIE_GADO_NOTA = :ID_ESPECIE_GADO_NOTA,
       ESPECIE_PAUTA = :ESPECIE_PAUTA,
       VALOR_UNITARIO = :VALOR_UNITARIO,
       QUANTIDADE_ACERTO = :QUANTIDADE_ACERTO,
       PESO = :PESO,
       VALOR_DESCONTO_FUNRURAL = NVL(:VALOR_DESCONTO_FUNRURAL, 0),
       PERCENTUAL_APROVEITAMENTO = :PERCENTUAL_APROVEITAMENTO,
       ID_CLASSIFICACAO_PESAGEM = :ID_CLASSIFICACAO_PESAGEM,
       ID_TIPIFICACAO_GADO = :ID_TIPIFICACAO_GADO,
       ID_QUALIDADE_CARCACA = :ID_QUALIDADE_CARCACA,
       VALOR_UNITARIO_ORIGINAL = :VALOR_UNITARIO_ORIGINAL,
       JUSTIFICATIVA_ALTERACAO_VALOR = :JUSTIFICATIVA_ALTERACAO_VALOR
 where ID_LOTE_ABATE_PRECO = :OLD_ID_LOTE_ABATE_PRECO)");
    // A posted correction waits in the cache until the AfterPost handler below hands it to
    // gravaJa.
    Q_LoteAbatePreco->CachedUpdates = true;
    Q_LoteAbatePreco->UpdateObject = Upd_LoteAbatePreco;
    // Lines come from the weighing and the negotiation; here they are only corrected.
    Q_LoteAbatePreco->BeforeInsert = [](db::Query&) { throw platform::Abort(); };
    // The pending line has to be written before the totals are reopened, since
    // Q_TotalLoteAbatePreco and Q_TotalLAPreco read LOTE_ABATE_PRECO from the database and would
    // otherwise add up the old values.
    Q_LoteAbatePreco->AfterPost = [this](db::Query& q) {
        if (q.UpdatesPending())
            gravaJa(q);
        AbreTotaisLote();
    };
    // Formats, the lock on the net weight and the change events belong to the fields, so they are
    // set once the query is open. AbrePrecosLote closes and reopens the query for each lot, and
    // this runs again each time.
    Q_LoteAbatePreco->AfterOpen = [this](db::Query& q) {
        for (const char* c :
             {"PESO", "TOTAL_GERAL", "DESPESAS", "VALOR_TOTAL_GERAL", "DESCONTO", "DESCONTO_CLASSIFICACAO",
              "PERCENTUAL_APROVEITAMENTO", "PESO_LIQUIDO", "DESCONTO EFETUADO", "VALOR_DESCONTO_FUNRURAL",
              "VALOR_BONUS", "VALOR_UNITARIO_ORIGINAL", "UNITARIO_CALCULADO", "DESCONTO_PESO"})
            if (db::Field* f = q.FindField(QLatin1String(c)))
                f->DisplayFormat = kValor;
        for (const char* c : {"QUANTIDADE", "QUANTIDADE_ACERTO"})
            if (db::Field* f = q.FindField(QLatin1String(c)))
                f->DisplayFormat = QStringLiteral("##,###,##0.0");
        // The unit value shows at least two decimals and up to eight, so a price with a long
        // fraction is not displayed as if it were rounded.
        q.FieldByName(QStringLiteral("VALOR_UNITARIO"))->DisplayFormat =
            QStringLiteral("##,########,##0.00######");
        // Four decimals, matching the ROUND(X.TOTAL_LINHA, 4) that fills the field in the select.
        q.FieldByName(QStringLiteral("TOTAL"))->DisplayFormat = QStringLiteral("##,###,##0.0000");
        // The net weight is a result. AtualizaPesoLiquido lifts this lock for its own assignments
        // and puts it back.
        q.FieldByName(QStringLiteral("PESO_LIQUIDO"))->ReadOnly = true;
        // These are the fields whose change has consequences for the line. ValidaColunaPreco gets
        // the field's name and picks the recalculation; a field that is not in this list can be
        // changed without recomputing anything.
        for (const char* c :
             {"ID_ESPECIE_GADO", "ID_CLASSIFICACAO_PESAGEM", "ID_TIPIFICACAO_GADO", "ID_QUALIDADE_CARCACA",
              "QUANTIDADE", "PESO", "QUANTIDADE_ACERTO", "DESCONTO EFETUADO", "VALOR_UNITARIO"}) {
            // The name is copied into a QString so that the handler owns it after the loop has
            // ended.
            const QString campo = QLatin1String(c);
            q.FieldByName(campo)->OnChange = [this, campo](db::Field&) { ValidaColunaPreco(campo); };
        }
    };
    DS_LoteAbatePreco = new db::DataSource(this);
    DS_LoteAbatePreco->setObjectName(QStringLiteral("DS_LoteAbatePreco"));
    DS_LoteAbatePreco->SetDataSet(Q_LoteAbatePreco);

    // Adds up only the lines of the order's own weight type that have a weight. Mind the aliases:
    // QUANTIDADE is the sum of QUANTIDADE_ACERTO, while QUANTIDADE_TOTAL is the sum of QUANTIDADE,
    // and it is the latter that feeds quantidade_inicial.
    Q_TotalLoteAbatePreco =
        novaConsulta(this, "Q_TotalLoteAbatePreco",
                     QStringLiteral(R"(SELECT /*PRG# 3362*/ NVL(SUM(P.QUANTIDADE_ACERTO), 0) QUANTIDADE,
       NVL(SUM(P.PESO), 0) PESO, NVL(SUM(P.QUANTIDADE), 0) QUANTIDADE_TOTAL
  FROM TARVO_PEC.LOTE_ABATE_PRECO P, TARVO_PEC.ORDEM_COMPRA_GADO O
 WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND P.ID_LOTE_ABATE = :ID_LOTE_ABATE
   AND P.TIPO_PESO = DECODE(O.PESO_MORTO, 1, 'M', 'V')
   AND P.PESO <> 0)"));
    Q_TotalLAPreco = novaConsulta(this, "Q_TotalLAPreco", sqlTotalLAPreco());
    // The totals are pure results of the select, with nothing to write back.
    Q_TotalLAPreco->ReadOnly = true;
    // One format for the whole row: values, percentages and the number of heads are all shown with
    // two decimals.
    Q_TotalLAPreco->AfterOpen = [](db::Query& q) {
        for (int i = 0; i < q.FieldCount(); ++i)
            q.Fields(i)->DisplayFormat = kValor;
    };
    DS_TotalLAPreco = new db::DataSource(this);
    DS_TotalLAPreco->setObjectName(QStringLiteral("DS_TotalLAPreco"));
    DS_TotalLAPreco->SetDataSet(Q_TotalLAPreco);

    // The most recent carcasses of the line's class make its weight: ordered, then limited.
    Q_BuscaPeso = novaConsulta(this, "Q_BuscaPeso", QStringLiteral(R"(select /*PRG# 3362*/ sum(y.peso) peso
  from (select x.peso
          from (select peso1 + peso2 peso
                  from tarvo_pec.carcaca_pesagem
                 where id_classificacao_pesagem = :classificacao_pesagem
                   and id_tipificacao_gado = :tipificacao_gado
                   and id_especie_gado = :especie_gado
                   and id_lote_abate = :id_lote_abate
                   AND id_qualidade_carcaca = :id_qualidade_carcaca
                 order by id_carcaca_pesagem desc) x
         where rownum <= :quantidade_cabecas) y)"));
}

// Fills the given box with the tool bar, the weight-type tabs, the bands, the grid and the totals.
// The controls are created first and placed by the layout at the end, so the order of creation is
// not the order on screen.
void TF_OrdemCompraDetalhe::MontaPaginaLotesPreco(QWidget* area)
{
    auto* barra = new ui::ToolBar(area, QStringLiteral("ToolBarPrecosLote"));
    // Every button starts disabled. SpeedButton1 to SpeedButton5 and b_LiberaFaturamento are then
    // set by the focus handler according to the lot, so nothing can be pressed before a lot has
    // been evaluated. Captions go through fromUtf8 because they carry accents.
    auto botao = [barra](const char* nome, const char* caption, const char* hint) {
        auto* b = new ui::SpeedButton(barra, QLatin1String(nome), QString::fromUtf8(caption),
                                      QString::fromUtf8(hint));
        barra->AddControl(b);
        b->SetEnabled(false);
        return b;
    };
    SpeedButton1 = botao("SpeedButton1", "Alterar Preços", "Alterar Preços do Lote");
    SpeedButton2 = botao("SpeedButton2", "Gerar Pesagens", "Gerar Pesagens do Lote");
    SpeedButton3 = botao("SpeedButton3", "Romaneio", "Imprime Romaneio de Abate");
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };
    SpeedButton4 = botao("SpeedButton4", "Classificação", "Alterar Classificação");
    SpeedButton5 = botao("SpeedButton5", "Imprimir Acerto", "Imprimir Acerto");
    SpeedButton5->OnClick = [this] { SpeedButton5Click(); };
    b_LiberaFaturamento =
        botao("b_LiberaFaturamento", "Liberar Faturamento", "Libera Ordem de Compra para o Faturamento.");
    btnAcerto = botao("btnAcerto", "Acerto", "Acerto");
    btnAcerto->OnClick = [this] { btnAcertoClick(); };

    auto* totais = new ui::Panel(area, QStringLiteral("PanelTotaisLote"));
    totais->setMinimumHeight(44);
    totais->setMaximumHeight(44);
    // The width follows the text but is at least 12, which gives a label created with an empty
    // text, such as lblFunrural, a visible area to start with.
    auto rotulo = [](QWidget* pai, const char* nome, const char* texto, int x, int y) {
        auto* l = new ui::Label(pai, QLatin1String(nome), QString::fromUtf8(texto));
        l->SetBounds(x, y, std::max(12, l->sizeHint().width()), 15);
        return l;
    };
    // The figures are bound to the single row of Q_TotalLAPreco, so reopening that query is enough
    // to refresh them all. They are aligned right so that amounts one above the other line up.
    auto valor = [this](QWidget* pai, const char* nome, const char* campo, int x, int y, int w = 90) {
        auto* t = new ui::DBText(pai, QLatin1String(nome), DS_TotalLAPreco, QLatin1String(campo));
        t->SetBounds(x, y, w, 15);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return t;
    };
    lblValorBruto = rotulo(totais, "lblValorBruto", "Valor Bruto", 6, 4);
    txtValorBruto = valor(totais, "txtValorBruto", "TOTAL_GERAL", 80, 4);
    rotulo(totais, "LabelCabecas", "Cabeças", 6, 24);
    txtCabecas = valor(totais, "txtCabecas", "TOTAL_CABECAS", 80, 24);
    rotulo(totais, "LabelDesconto", "Desconto", 190, 4);
    // The caption says Desconto, but the figure is the lot's Funrural: the share of the
    // settlements when there is one, otherwise the sum calculated from the lines.
    txtDesconto = valor(totais, "txtDesconto", "VALOR_FUNRURAL", 250, 4);
    lblFunrural = rotulo(totais, "lblFunrural", "", 346, 4);
    lblFunruralDescricao = rotulo(totais, "lblFunruralDescricao", "", 190, 24);
    // The bonus figures, shown only under the bonus programme.
    pnlBonus = new ui::Panel(totais, QStringLiteral("pnlBonus"));
    // Spans from 390 to 960, just short of the net value that starts at 970. Grouping the bonus
    // controls in one panel lets them be shown or hidden together.
    pnlBonus->SetBounds(390, 0, 570, 44);
    // Creates a label, its percentage and its amount, and returns them in that order. From x, the
    // percentage ends at x + 170, the sign stands at x + 172 and the amount ends at x + 276, so
    // the second column can start at 284 without overlapping.
    auto bonus = [&](const char* nome, const char* texto, const char* perc, const char* campo, int x, int y) {
        ui::Label* l = rotulo(pnlBonus, nome, texto, x + 4, y);
        rotulo(pnlBonus, (QByteArray(nome) + "Perc").constData(), "%", x + 172, y);
        return std::tuple{l,
                          valor(pnlBonus, (QByteArray("txtPerc") + nome).constData(), perc, x + 110, y, 60),
                          valor(pnlBonus, (QByteArray("txt") + nome).constData(), campo, x + 186, y)};
    };
    // std::tie assigns by position, so the members must be listed as label, percentage, amount.
    // Swapping the two DBText members would compile and exchange the figures.
    std::tie(lblBonusFidelidade, txtPercBonusFidelidade, txtBonusFidelidade) =
        bonus("lblBonusFidelidade", "Bônus Fidelidade", "PERC_BONUS_FIDELIDADE", "BONUS_FIDELIDADE", 0, 4);
    std::tie(lblBonusUE, txtPercBonusUE, txtBonusUE) =
        bonus("lblBonusUE", "Bônus U.E.", "PERC_BONUS_UE", "BONUS_UE", 0, 24);
    std::tie(lblBonusQualidade, txtPercBonusQualidade, txtBonusQualidade) =
        bonus("lblBonusQualidade", "Bônus Qualidade", "PERC_BONUS_QUALIDADE", "BONUS_QUALIDADE", 284, 4);
    lblValorLiquido = rotulo(totais, "lblValorLiquido", "Valor Líquido", 970, 4);
    txtValorLiquido = valor(totais, "txtValorLiquido", "VALOR_LIQUIDO", 1060, 4);
    rotulo(totais, "LabelValorComissao", "Valor Comissão", 970, 24);
    // Bound to the order's data source and not to the lot's totals: the commission belongs to the
    // order and does not change when another lot is focused.
    txtValorComissao = new ui::DBText(totais, QStringLiteral("txtValorComissao"), DS_OrdemCompra,
                                      QStringLiteral("VALOR_COMISSAO"));
    txtValorComissao->SetBounds(1060, 24, 90, 15);
    txtValorComissao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Used as a bare tab strip, 26 high, with empty sheets. The same grid serves both tabs, and
    // the active page only chooses the weight type to load and the columns to show.
    PageControlPrecosLote = new ui::PageControl(area, QStringLiteral("PageControlPrecosLote"));
    tabCarcacasAbatidas = new ui::TabSheet(PageControlPrecosLote, QStringLiteral("tabCarcacasAbatidas"),
                                           QStringLiteral("Carcaças Abatidas"));
    tabPrecoPesoVivo = new ui::TabSheet(PageControlPrecosLote, QStringLiteral("tabPrecoPesoVivo"),
                                        QStringLiteral("Peso Vivo"));
    // The handler looks up grid columns that are added further down, so no code may switch the tab
    // before the grid has been filled.
    PageControlPrecosLote->OnChange = [this] { PageControlPrecosLoteChange(); };
    PageControlPrecosLote->setMaximumHeight(26);
    PageControlPrecosLote->setMaximumWidth(240);

    cxGrid1DBBandedTableView1 =
        new ui::DbGrid(area, QStringLiteral("cxGrid1DBBandedTableView1"), DS_LoteAbatePreco);
    ui::DbGrid* g = cxGrid1DBBandedTableView1;
    // One row per grid column. The field name is also the key by which the other methods find the
    // column, and botao turns on the cell button that leads to
    // cxGrid1DBBandedTableView1ButtonClick.
    struct Coluna
    {
        const char* campo;
        const char* titulo;
        int largura;
        bool botao;
    };
    // The order counts: the first eleven entries, up to rastreado, form the band Pesagem, and
    // everything from index 11 on goes to the invoice band. A column inserted among the first
    // eleven requires changing both the explicit list of that band and the index where the second
    // one starts.
    const Coluna colunas[] = {
        {"ESPECIE PESAGEM", "Espécie", 80, false},
        {"CLASSIFICACAO", "Clas.", 70, true},
        {"DESCONTO_CLASSIFICACAO", "Desc", 50, false},
        {"UNIDADE_DESCONTO", " ", 22, false},
        {"TIPIFICACAO", "Tipif.", 44, true},
        {"DESCONTO", "Desc(%)", 52, false},
        {"DESCRICAO", "Qualid", 60, true},
        {"DESC_IDADE", "Idade", 60, false},
        {"QUANTIDADE", "Qtde", 44, false},
        {"PESO", "Peso Bruto", 74, false},
        {"rastreado", "Ras.", 32, false},
        {"DESC_ESPECIE_PAUTA", "Espécie Pauta", 80, false},
        {"ESPECIE_NOTA", "Espécie Nota", 80, false},
        {"QUANTIDADE_ACERTO", "Qtde", 44, false},
        {"DESCONTO EFETUADO", "Desc(%)", 52, false},
        {"VALOR_BONUS", "Bônus", 50, false},
        {"UNIDADE_BONUS", " ", 22, false},
        {"PESO_LIQUIDO", "Peso Líq.(Kg)", 80, false},
        {"VALOR_UNITARIO_ORIGINAL", "Unit. Negociado", 86, false},
        {"UNITARIO_CALCULADO", "Unit. Calculado", 86, false},
        {"VALOR_UNITARIO", "Unit. Ajustado", 86, false},
        {"TOTAL", "Total", 90, false},
        {"VALOR_DESCONTO_FUNRURAL", "Vlr.Funrural", 76, false},
        {"PERCENTUAL_ESPECIE", "% Esp.", 50, false},
        {"PERCENTUAL_TOTAL", "% Total", 50, false},
        {"SITUACAO_APROVACAO", "SITUACAO_APROVACAO", 30, false},
        {"DESCONTO_PESO", "Desc(Kg)", 60, false},
    };
    for (const Coluna& c : colunas) {
        ui::Column* col = g->AddColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col->Button = c.botao;
    }
    // Kept in the grid for the drawing handler, which colours the row by this code.
    g->ColumnByField(QStringLiteral("SITUACAO_APROVACAO"))->SetVisible(false);
    // Hidden at the start because it concerns live weight. PageControlPrecosLoteChange shows it on
    // that tab and hides it again on the other.
    g->ColumnByField(QStringLiteral("DESCONTO_PESO"))->SetVisible(false);
    for (const char* c : {"PESO_LIQUIDO", "PESO"}) {
        ui::Column* col = g->ColumnByField(QLatin1String(c));
        col->Footer = ui::SummaryKind::Sum;
        col->FooterFormat = kValor;
    }
    g->SetShowFooter(true);
    // Outside the price-edit mode no cell is edited.
    g->SetReadOnly(true);
    // The current row is drawn white on dark blue and skips the approval test, so a line with
    // situation R shows in red only while it is not the current one.
    g->OnDrawCell = [](const ui::GridRow& row, const ui::Column&, ui::CellStyle& style) {
        if (row.IsCurrent()) {
            style.Background = QColor(10, 36, 106);
            style.Foreground = Qt::white;
        } else {
            style.Foreground = row.Text(QStringLiteral("SITUACAO_APROVACAO")) == QLatin1String("R")
                                   ? QColor(Qt::red)
                                   : QColor(Qt::black);
        }
    };
    g->OnButtonClick = [this](ui::Column& c) { cxGrid1DBBandedTableView1ButtonClick(c); };
    // Keeps the settlement quantity as it was when the cell was clicked, so the value before the
    // correction is still known afterwards. PreparaPaginaLotes gives the same member its first
    // value.
    g->OnCellClick = [this](ui::Column& c) {
        if (c.FieldName == QLatin1String("QUANTIDADE_ACERTO"))
            quantidade_anterior = valorDe(Q_LoteAbatePreco, QStringLiteral("QUANTIDADE_ACERTO")).toDouble();
    };
    auto* bandas = new BandasGrade(area, g);
    bandas->Banda(QStringLiteral("Pesagem"),
                  {QStringLiteral("ESPECIE PESAGEM"), QStringLiteral("CLASSIFICACAO"),
                   QStringLiteral("DESCONTO_CLASSIFICACAO"), QStringLiteral("UNIDADE_DESCONTO"),
                   QStringLiteral("TIPIFICACAO"), QStringLiteral("DESCONTO"), QStringLiteral("DESCRICAO"),
                   QStringLiteral("DESC_IDADE"), QStringLiteral("QUANTIDADE"), QStringLiteral("PESO"),
                   QStringLiteral("rastreado")});
    QStringList nota;
    // Starts at 11, the position of DESC_ESPECIE_PAUTA, the first column after the weighing band.
    // The names are taken from the table so that a column appended at its end joins this band by
    // itself.
    for (std::size_t i = 11; i < std::size(colunas); ++i)
        nota << QString::fromUtf8(colunas[i].campo);
    bandas->Banda(QStringLiteral("Nota Fiscal de Entrada"), nota);

    // The area gets its layout here: tabs and tool bar share the first row, the bands sit directly
    // above the grid with no spacing so that they read as its header, and the grid takes the
    // remaining height.
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(2, 16, 2, 2);
    layout->setSpacing(0);
    auto* topo = new QHBoxLayout;
    topo->addWidget(PageControlPrecosLote);
    topo->addWidget(barra, 1);
    layout->addLayout(topo);
    layout->addWidget(bandas);
    layout->addWidget(g, 1);
    layout->addWidget(totais);
}

// --- opening ---------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::AbrePrecosLote()
{
    // Closed before the check on the lots, so that without an open lot query no lines of an
    // earlier lot stay on screen.
    Q_LoteAbatePreco->Close();
    if (!Q_LoteAbate->Active())
        return;
    const QVariant lote = valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
    Q_LoteAbatePreco->ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = lote;
    // The advance comes from a query of its own, run here first, and enters the select as a plain
    // value. The select subtracts it in VALOR_TOTAL_GERAL.
    Q_LoteAbatePreco->ParamByName(QStringLiteral("ADIANTAMENTO"))->Value = AdiantamentoLote(lote);
    Q_LoteAbatePreco->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Campo(ordemSql());
    Q_LoteAbatePreco->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
        Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));
    // The tab, not the order, decides which lines are loaded; a page other than Peso Vivo means
    // carcass weight. On a carcass-weight order the live tab comes back empty, because the select
    // refuses 'V' lines there.
    Q_LoteAbatePreco->ParamByName(QStringLiteral("TIPO_PESO"))->Value =
        PageControlPrecosLote->ActivePage() == tabPrecoPesoVivo ? QStringLiteral("V") : QStringLiteral("M");
    Q_LoteAbatePreco->Open();
}

// Reads the focused lot's quantities and values again from the database. Corrections must
// therefore be written before it is called, as the AfterPost handlers do. The first query serves
// quantidade_inicial and the second one the totals panel.
void TF_OrdemCompraDetalhe::AbreTotaisLote()
{
    const QVariant lote = valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
    const QVariant ordem = Campo(ordemSql());
    Q_TotalLoteAbatePreco->Close();
    Q_TotalLoteAbatePreco->ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = lote;
    Q_TotalLoteAbatePreco->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = ordem;
    Q_TotalLoteAbatePreco->Open();
    if (Q_LoteAbatePreco->Active()) {
        const double total =
            Q_TotalLoteAbatePreco->FieldByName(QStringLiteral("QUANTIDADE_TOTAL"))->AsFloat();
        // A lot whose lines add up to nothing leaves quantidade_inicial as it was. A total of 40
        // replaces it; a total of 0 does not.
        if (total > 0)
            quantidade_inicial = total;
    }

    Q_TotalLAPreco->Close();
    auto p = [this](const char* nome, const QVariant& v) {
        Q_TotalLAPreco->ParamByName(QLatin1String(nome))->Value = v;
    };
    p("id_lote_abate", lote);
    p("id_ordem_compra_gado", ordem);
    p("codigo_empresa", Campo(QStringLiteral("Empresa|CODIGO_EMPRESA")));
    // The rate is the one held by the window. The select applies it to each line's gross value
    // only when the order is not Funrural-free, and its sum gives way to the settlements' Funrural
    // when that is not 0.
    p("aliquota_funrural", v_aliquota_funrural);
    p("programa_bonus", ParametroCompra(QStringLiteral("PROGRAMA_BONUS")));
    p("participa_programa_bonus", Campo(QStringLiteral("PARTICIPA_PROGRAMA_BONUS")).toInt());
    // Despite the parameter's name, it receives the lot's own HABILITADO_UE, the check box of the
    // lots grid, and not PROPRIEDADE_HABILITADO_UE. Ticking the box is thus what brings BONUS_UE
    // into the total.
    p("propriedade_habilitado_ue", valorDe(Q_LoteAbate, QStringLiteral("HABILITADO_UE")).toInt());
    Q_TotalLAPreco->Open();
}

// Adapts the single grid to the chosen tab. Classification, quality, tracking and bonus columns
// are shown for carcasses, and the discount in kilos for live weight. The lines are then read
// again, because the tab is also the filter of the query.
void TF_OrdemCompraDetalhe::PageControlPrecosLoteChange()
{
    const bool vivo = PageControlPrecosLote->ActivePage() == tabPrecoPesoVivo;
    ui::DbGrid* g = cxGrid1DBBandedTableView1;
    for (const char* c : {"CLASSIFICACAO", "DESCONTO_CLASSIFICACAO", "UNIDADE_DESCONTO", "DESCRICAO",
                          "rastreado", "VALOR_BONUS", "UNIDADE_BONUS"})
        g->ColumnByField(QLatin1String(c))->SetVisible(!vivo);
    // The age column needs both conditions. On the live tab the first one fails and the parameter
    // query inside AgruparPorIdade is not run at all.
    g->ColumnByField(QStringLiteral("DESC_IDADE"))->SetVisible(!vivo && AgruparPorIdade());
    g->ColumnByField(QStringLiteral("DESCONTO_PESO"))->SetVisible(vivo);
    AbrePrecosLote();
}

// Takes the company from the main window when there is one, otherwise from this order. A company
// without a parameter row, or with a null parameter, gives 0 and so counts as not grouping by age.
bool TF_OrdemCompraDetalhe::AgruparPorIdade()
{
    return primeiroValor(
               QStringLiteral("SELECT ACERTO_POR_IDADE_ANIMAL FROM TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO \n"
                              "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
               {{QStringLiteral("CODIGO_EMPRESA"),
                 F_OrdemCompra ? valorDe(F_OrdemCompra->MainTable, QStringLiteral("Empresa|CODIGO_EMPRESA"))
                               : Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"))}})
               .toInt() == 1;
}

// Puts the page into its starting state: age column by parameter, first line and its quantity for
// a live-weight order, price columns locked and both price-edit flags off. The pages and queries
// must have been built before.
void TF_OrdemCompraDetalhe::PreparaPaginaLotes()
{
    if (ui::Column* idade = cxGrid1DBBandedTableView1->ColumnByField(QStringLiteral("DESC_IDADE")))
        idade->SetVisible(AgruparPorIdade());
    // Only a live-weight order with lots gets here. The lines are positioned on the first one so
    // that quantidade_anterior has a value even before the user clicks a quantity cell.
    if (!Q_LoteAbate->IsEmpty() && Campo(QStringLiteral("Peso Morto|PESO_MORTO")).toInt() == 0) {
        AbrePrecosLote();
        Q_LoteAbatePreco->First();
        quantidade_anterior = valorDe(Q_LoteAbatePreco, QStringLiteral("QUANTIDADE_ACERTO")).toDouble();
    }
    DigitaValorComissao();
    // Locks the columns one by one, on top of the grid's own read-only state. If the grid as a
    // whole is made editable, these stay closed until something opens them by name.
    for (const char* c :
         {"VALOR_UNITARIO", "PESO", "CLASSIFICACAO", "TIPIFICACAO", "DESCRICAO", "QUANTIDADE"})
        if (ui::Column* col = cxGrid1DBBandedTableView1->ColumnByField(QLatin1String(c)))
            col->ReadOnly = true;
    // Both flags go back to false each time the page is prepared, so an authorisation given
    // earlier does not carry over.
    login_alteracao_LoteAbatePreco = false;
    permite_alterar_precos_lote = false;
}

// --- a line being corrected ------------------------------------------------------------------

void TF_OrdemCompraDetalhe::AtualizaPesoLiquido()
{
    db::Query& q = *Q_LoteAbatePreco;
    // Outside an edit there is no line to assign to. This lets callers such as the typification
    // button ask for the calculation without checking the state first.
    if (!editandoOuInserindo(&q))
        return;
    auto valor = [&q](const QString& campo) { return q.FieldByName(campo)->AsFloat(); };
    db::Field* liquido = q.FieldByName(QStringLiteral("PESO_LIQUIDO"));
    // The net weight is computed, never typed: writable only for these assignments.
    liquido->ReadOnly = false;
    // The destructor locks the field again on every way out, an exception from the query included.
    // Without it a failed look-up would leave the net weight open to typing.
    struct Trava
    {
        db::Field* f;
        ~Trava() { f->ReadOnly = true; }
    } trava{liquido};
    // Live weight is worked out from the line alone: its weight, the discount made and the
    // typification's discount. For carcass weight the line's PESO is not used; the weight is added
    // up again from the weighings.
    if (Campo(QStringLiteral("Peso Morto|PESO_MORTO")).toInt() != 1) {
        liquido->AsFloat = PesoLiquidoVivo(valor(QStringLiteral("PESO")), valor(kDescontoEfetuado),
                                           valor(QStringLiteral("DESCONTO")));
    } else {
        Q_BuscaPeso->Close();
        auto p = [this](const char* nome, const QVariant& v) {
            Q_BuscaPeso->ParamByName(QLatin1String(nome))->Value = v;
        };
        // All five keys have to match and SQL equality fails on null, so a line without quality or
        // typification finds no carcass.
        p("classificacao_pesagem", q.FieldByName(QStringLiteral("ID_CLASSIFICACAO_PESAGEM"))->Value());
        p("tipificacao_gado", q.FieldByName(QStringLiteral("ID_TIPIFICACAO_GADO"))->Value());
        p("especie_gado", q.FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->Value());
        p("id_lote_abate", q.FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value());
        p("id_qualidade_carcaca", q.FieldByName(QStringLiteral("ID_QUALIDADE_CARCACA"))->Value());
        // The number of heads limits how many carcasses are added. With QUANTIDADE_ACERTO 3 and
        // five matching carcasses, the three with the highest ID_CARCACA_PESAGEM make the weight.
        p("quantidade_cabecas", q.FieldByName(QStringLiteral("QUANTIDADE_ACERTO"))->Value());
        Q_BuscaPeso->Open();
        // A sum over no rows still returns one row, holding null, so the empty test alone would
        // not notice that nothing matched. The null test keeps a missing weighing from being taken
        // as 0 kg.
        if (!Q_BuscaPeso->IsEmpty() && !Q_BuscaPeso->Fields(0)->IsNull())
            liquido->AsFloat =
                PesoLiquidoCarcaca(Q_BuscaPeso->Fields(0)->AsFloat(), valor(kDescontoEfetuado));
    }
    // The discount in kilos comes off last, after the percentages: a weight of 480 with
    // DESCONTO_PESO 5 ends at 475.
    liquido->AsFloat = liquido->AsFloat() - valor(QStringLiteral("DESCONTO_PESO"));
}

// Returns the line's Funrural without storing it; AtualizaCelulasPreco does that. It reads TOTAL
// from the line, so the total has to be up to date before the call. When no rate can be found it
// shows a message and aborts instead of returning 0.
double TF_OrdemCompraDetalhe::CalculaDescontoFunrural()
{
    db::Query& q = *Q_LoteAbatePreco;
    const double atual = q.FieldByName(QStringLiteral("VALOR_DESCONTO_FUNRURAL"))->AsFloat();
    const QVariant empresa = Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"));
    const int digita = primeiroValor(QStringLiteral(" SELECT /*PRG# 3362*/ digita_funrural_ordem_compra \n"
                                                    "   FROM tarvo_pec.parametros \n"
                                                    "  WHERE codigo_empresa = :empresa "),
                                     {{QStringLiteral("empresa"), empresa}})
                           .toInt();
    // Without typed Funrural, or on a Funrural-free order, the line keeps its discount.
    if (digita != 1 || Campo(QStringLiteral("Funrural|FUNRURAL_LIVRE")).toInt() != 0)
        return atual;
    QVariant aliquotaEmpresa;
    // The company's rate is looked up only when the window has no positive rate of its own.
    // Otherwise aliquotaEmpresa stays null and FatorFunrural has just the window's rate to work
    // with.
    if (v_aliquota_funrural <= 0) {
        // Everything but type J is treated as a natural person, including an owner that is not
        // registered in PECUARISTA.
        const bool fisica =
            primeiroValor(
                QStringLiteral("SELECT /*PRG# 3362*/ P.TIPO_PESSOA FROM TARVO_PEC.PECUARISTA P \n"
                               " WHERE P.ID_ENTIDADE = :ID_ENTIDADE"),
                {{QStringLiteral("ID_ENTIDADE"), Campo(QStringLiteral("ID_ENTIDADE_PROPRIETARIO"))}})
                .toString() != QLatin1String("J");
        // The placeholder receives one of two fixed column names, since a column cannot be a bound
        // parameter. The company is bound as usual.
        aliquotaEmpresa = primeiroValor(
            QStringLiteral(
                "SELECT /*PRG# 3362*/ %1 FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA")
                .arg(fisica ? QLatin1String("FUNRURAL_PESSOA_FISICA")
                            : QLatin1String("FUNRURAL_PESSOA_JURIDICA")),
            {{QStringLiteral("EMPRESA"), empresa}});
    }
    // An empty result means there is no usable rate. The Abort leaves through AtualizaCelulasPreco
    // and ValidaColunaPreco, whose guard object still releases m_validandoPreco on the way.
    const std::optional<double> fator = FatorFunrural(v_aliquota_funrural, aliquotaEmpresa);
    if (!fator) {
        atencao(kSemAliquotaFunrural);
        throw platform::Abort();
    }
    return q.FieldByName(QStringLiteral("TOTAL"))->AsFloat() * *fator;
}

// Recomputes the line's total and then its Funrural. It demands the Edit state, since lines are
// corrected here and not inserted. The net weight must already be current, which is why
// ValidaColunaPreco calls AtualizaPesoLiquido first whenever the weight may have changed.
void TF_OrdemCompraDetalhe::AtualizaCelulasPreco()
{
    db::Query& q = *Q_LoteAbatePreco;
    if (q.State() != db::DataSetState::Edit)
        return;
    const bool arroba =
        primeiroValor(
            QStringLiteral("SELECT TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(:E) FROM DUAL"),
            {{QStringLiteral("E"), Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"))}})
            .toString() == QLatin1String("@");
    // Follows the same rule as the divisor in the select, so the line shows the same basis before
    // and after saving. For 300 kg at 200 the total is 300 / 15 * 200 = 4000 when buying by
    // arroba, and 60000 when buying by kilo.
    double total = q.FieldByName(QStringLiteral("PESO_LIQUIDO"))->AsFloat();
    if (arroba)
        total /= 15;
    q.FieldByName(QStringLiteral("TOTAL"))->AsFloat =
        ArredondaValor(2, total * q.FieldByName(QStringLiteral("VALOR_UNITARIO"))->AsFloat());
    // Has to come after TOTAL, which CalculaDescontoFunrural reads back from the line.
    q.FieldByName(QStringLiteral("VALOR_DESCONTO_FUNRURAL"))->AsFloat = CalculaDescontoFunrural();
}

// Chooses what to recompute after a field has changed. For example, a new VALOR_UNITARIO touches
// only the total and the Funrural, while a new QUANTIDADE_ACERTO first gives another net weight
// and from it another total.
void TF_OrdemCompraDetalhe::ValidaColunaPreco(const QString& campo)
{
    db::Query& q = *Q_LoteAbatePreco;
    // The recalculations write fields that have this same handler: totaisQuantidade assigns
    // QUANTIDADE_ACERTO. The flag makes those nested calls return at once, so one user change is
    // handled a single time.
    if (m_validandoPreco || !editandoOuInserindo(&q))
        return;
    m_validandoPreco = true;
    // Clears the flag on every exit. CalculaDescontoFunrural may abort, and a flag left set would
    // silence the recalculation of all later changes.
    struct Fim
    {
        bool& b;
        ~Fim() { b = false; }
    } fim{m_validandoPreco};
    // Rereads the lot's quantity and makes the settlement quantity equal to the line's quantity
    // again, so a settlement quantity typed earlier is replaced. Only the lot is passed to reabre:
    // the order parameter of this query is the one set by AbreTotaisLote, which must have run
    // before.
    auto totaisQuantidade = [this, &q] {
        reabre(Q_TotalLoteAbatePreco, QStringLiteral("ID_LOTE_ABATE"),
               q.FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value());
        quantidade_inicial =
            Q_TotalLoteAbatePreco->FieldByName(QStringLiteral("QUANTIDADE_TOTAL"))->AsFloat();
        q.FieldByName(QStringLiteral("QUANTIDADE_ACERTO"))->Value =
            q.FieldByName(QStringLiteral("QUANTIDADE"))->Value();
    };
    if (campo == QLatin1String("QUANTIDADE")) {
        totaisQuantidade();
        AtualizaPesoLiquido();
    } else if (campo == QLatin1String("PESO") || campo == kDescontoEfetuado) {
        // The sequence is quantity, weight, value. The carcass weight depends on
        // QUANTIDADE_ACERTO, and the total depends on the net weight.
        totaisQuantidade();
        AtualizaPesoLiquido();
        AtualizaCelulasPreco();
    } else if (campo == QLatin1String("QUANTIDADE_ACERTO")) {
        AtualizaPesoLiquido();
        AtualizaCelulasPreco();
    } else if (campo == QLatin1String("VALOR_UNITARIO")) {
        // The price has no influence on weight or quantity, so the carcass query is spared.
        AtualizaCelulasPreco();
    } else {
        // Reached by the species, class, typification and quality keys, which select the carcasses
        // that make up the weight.
        AtualizaPesoLiquido();
    }
}

// Serves the three columns with a cell button: classification, typification and quality. A choice
// can be made only on a live-weight order. The keys written here are what gets saved; the
// descriptions beside them are set by hand so that the row looks right without reopening the
// query.
void TF_OrdemCompraDetalhe::cxGrid1DBBandedTableView1ButtonClick(ui::Column& column)
{
    db::Query& q = *Q_LoteAbatePreco;
    if (!q.Active() || q.IsEmpty())
        return;
    const bool pesoVivo = Campo(QStringLiteral("Peso Morto|PESO_MORTO")).toInt() != 1;
    // The search window is created on first use and then shared. The callers take a null result as
    // no choice made and leave the line as it is.
    auto pesquisa = [](const QString& sql) {
        if (!F_PesquisaGlobal5)
            ui::CreateForm(F_PesquisaGlobal5);
        return F_PesquisaGlobal5->Open(sql, 1, 1, 2, pgSingle, QString());
    };
    // Called only after something has been chosen, so giving up the search does not put the line
    // into edit. A line already being edited keeps its pending changes.
    auto edita = [&q] {
        if (!editandoOuInserindo(&q))
            q.Edit();
    };
    const QString& c = column.FieldName;
    if (c == QLatin1String("CLASSIFICACAO")) {
        if (!pesoVivo)
            return;
        // Species and company enter the filter as the numbers they are.
        const QVariant escolha = pesquisa(
            QStringLiteral(
                "SELECT /*PRG# 3362*/ C.ID_CLASSIFICACAO_PESAGEM \"Código\", C.DESCRICAO \"Descrição\" FROM "
                "TARVO_PEC.CLASSIFICACAO_PESAGEM C WHERE C.ID_ESPECIE_GADO = %1 AND C.CODIGO_EMPRESA = %2")
                .arg(q.FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->AsInteger())
                .arg(Campo(QStringLiteral("Empresa|CODIGO_EMPRESA")).toLongLong()));
        if (escolha.isNull())
            return;
        edita();
        const QString tabela = QStringLiteral("TARVO_PEC.CLASSIFICACAO_PESAGEM");
        const QString chave = QStringLiteral("ID_CLASSIFICACAO_PESAGEM");
        // The species is taken from the chosen class and not from the line, mirroring the select,
        // where the class's species comes before the line's own.
        const QVariant especie =
            BuscaCampo(tabela, QStringLiteral("ID_ESPECIE_GADO"), chave, QString(), escolha);
        // Assigning the key fires its change event, so ValidaColunaPreco recomputes the net weight
        // from inside this assignment.
        q.FieldByName(chave)->Value = escolha;
        q.FieldByName(QStringLiteral("CLASSIFICACAO"))->Value =
            BuscaCampo(tabela, QStringLiteral("DESCRICAO"), chave, QString(), escolha);
        q.FieldByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = especie;
        q.FieldByName(QStringLiteral("ESPECIE PESAGEM"))->Value =
            BuscaCampo(QStringLiteral("TARVO_PEC.ESPECIE_GADO"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("ID_ESPECIE_GADO"), QString(), especie);
    } else if (c == QLatin1String("TIPIFICACAO")) {
        if (pesoVivo) {
            const QVariant escolha = pesquisa(QStringLiteral(
                "SELECT /*PRG# 3362*/ T.ID_TIPIFICACAO_GADO \"Código\", T.DESCRICAO \"Descrição\" FROM "
                "TARVO_PEC.TIPIFICACAO_GADO T"));
            if (!escolha.isNull()) {
                edita();
                const QString tabela = QStringLiteral("TARVO_PEC.TIPIFICACAO_GADO");
                const QString chave = QStringLiteral("ID_TIPIFICACAO_GADO");
                q.FieldByName(chave)->Value = escolha;
                // Cut to three characters like the SUBSTR in the select, so the cell reads the
                // same now and after the next opening.
                q.FieldByName(QStringLiteral("TIPIFICACAO"))->Value =
                    BuscaCampo(tabela, QStringLiteral("DESCRICAO"), chave, QString(), escolha)
                        .toString()
                        .left(3);
                // The select gives 0 as this discount for live-weight lines, so the typification's
                // percentage enters the calculation through this assignment.
                q.FieldByName(QStringLiteral("DESCONTO"))->Value =
                    BuscaCampo(tabela, QStringLiteral("DESCONTO"), chave, QString(), escolha);
            }
        }
        // The key's change event ran while DESCONTO still held the old percentage, and DESCONTO
        // has no event of its own. This call repeats the net weight with the new discount. If no
        // choice was made and the line is not in edit, it does nothing.
        AtualizaPesoLiquido();
    } else if (c == QLatin1String("DESCRICAO")) {
        if (!pesoVivo)
            return;
        const QVariant escolha = pesquisa(QStringLiteral(
            "SELECT /*PRG# 3362*/ T.ID_QUALIDADE_CARCACA \"Código\", T.DESCRICAO \"Descrição\" FROM "
            "TARVO_PEC.QUALIDADE_CARCACA T"));
        if (escolha.isNull())
            return;
        edita();
        // Writing the key fires the weight calculation through ValidaColunaPreco, so no explicit
        // call follows. The description assigned after it is for display and is not among the
        // columns saved.
        q.FieldByName(QStringLiteral("ID_QUALIDADE_CARCACA"))->Value = escolha;
        q.FieldByName(QStringLiteral("DESCRICAO"))->Value =
            BuscaCampo(QStringLiteral("TARVO_PEC.QUALIDADE_CARCACA"), QStringLiteral("DESCRICAO"),
                       QStringLiteral("ID_QUALIDADE_CARCACA"), QString(), escolha);
    }
}
