// The tab "Histórico Recebimento": every receipt of the title by any road, the title's own
// write-off when no receipt row tells it, the currencies the title was received in and the totals
// per currency under the grid.
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <memory>

namespace {

// Rows ordered by receipt date, then bank: bank receipts, cheques, invoice receipts, invoice
// receipts awaiting approval, and the title's own write-off without any receipt row.
const char* const kSqlBaixa = R"(SELECT /*PRG #4050*/ * FROM (
SELECT R.DATA, NVL(M.DATA, R.DATA) DATA_LIQUIDACAO, R.CODIGO_TIPO_BAIXA TIPO_BAIXA, TB.DESCRICAO DESCRICAO_BAIXA,
       M.CODIGO_ESPECIE_MOVIMENTO ESPECIE, NVL(M.DOCUMENTO, '0') DOCUMENTO, NVL(CC.CODIGO_BANCO, 0) BANCO,
       NVL(AG.CODIGO_AGENCIA, NVL(CC.AGENCIA, '0')) AGENCIA, NVL(CC.NUMERO_CONTA, '0') CONTA, 'Aprovação' SITUACAO,
       TARVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(R.SEQUENCIAL_TITULO_RECEBER, TB.TIPO) ID_TRANSACAO_LIQUIDACAO,
       I.CIFRA, R.VALOR_BRUTO VALOR, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0) ACRESCIMOS,
       NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0) DESCONTOS, R.VALOR_LIQUIDO, R.VALOR_COTACAO, R.USUARIO,
       R.DATA_CRIACAO, NULL NUMERO_COMPROVANTE_RETENCAO, NULL DATA_PAGAMENTO, NULL NUMERO_FATURA, NULL OBSERVACAO
  FROM TARVO_FIN.RECEBIMENTO_TITULO R
  LEFT JOIN TARVO_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = R.SEQUENCIAL_MOVIMENTO_BANCARIO
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE
  LEFT JOIN TARVO_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA
  LEFT JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = R.MOEDA_RECEBIMENTO
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial
UNION ALL
SELECT R.DATA, NULL, R.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'PRE', CP.NUMERO_CHEQUE,
       NVL(TO_NUMBER(CP.CODIGO_BANCO), 0), CP.CODIGO_AGENCIA, CP.NUMERO_CONTA, 'Aprovação',
       (SELECT MAX(TT.CODIGO_TRANSACAO)
          FROM TARVO_FIN.TRANSACAO_BAIXAS_EFETUADAS E
          JOIN TARVO_FIN.TRANSACAO_TIPO_BAIXA TT ON TT.ID_TRANSACAO_TIPO_BAIXA = E.ID_TRANSACAO_TIPO_BAIXA
         WHERE E.SEQUENCIAL_CHEQUE_PRE = CP.SEQUENCIAL_CHEQUE_PRE),
       I.CIFRA, R.VALOR_BRUTO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0), NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0),
       R.VALOR_LIQUIDO, NULL, R.USUARIO, R.DATA_CRIACAO, NULL, NULL, NULL, NULL
  FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE R
  JOIN TARVO_FIN.LINK_RECEBIMENTO_CHEQUE L ON L.ID_RECEBIMENTO_TITULO_CHEQUE = R.ID_RECEBIMENTO_TITULO_CHEQUE
  JOIN TARVO_FIN.CHEQUE_PRE CP ON CP.SEQUENCIAL_CHEQUE_PRE = L.SEQUENCIAL_CHEQUE_PRE
  LEFT JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = R.MOEDA_RECEBIMENTO
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial
UNION ALL
SELECT R.DATA, NULL, R.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'FAT', T.NUMERO_TITULO, 0, NULL, '0', 'Aprovação',
       TARVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(R.SEQUENCIAL_TITULO_RECEBER, TB.TIPO),
       CASE WHEN T.CODIGO_INDICE IN (CFG.MOEDA_ESTRANGEIRA2, CFG.MOEDA_ESTRANGEIRA1) THEN IT.CIFRA ELSE INAC.CIFRA END,
       R.VALOR_BRUTO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0), NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0),
       R.VALOR_LIQUIDO, R.VALOR_COTACAO, R.USUARIO, R.DATA_CRIACAO, R.NUMERO_COMPROVANTE_RETENCAO, R.DATA_PAGAMENTO,
       R.NUMERO_FATURA, SUBSTR(R.OBSERVACAO, 1, 240)
  FROM TARVO_FIN.RECEBIMENTO_FATURA R
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
  JOIN (SELECT MAX(C.MOEDA_NACIONAL) MOEDA_NACIONAL, MAX(C.MOEDA_ESTRANGEIRA1) MOEDA_ESTRANGEIRA1,
               MAX(C.MOEDA_ESTRANGEIRA2) MOEDA_ESTRANGEIRA2 FROM TARVO.CONFIG_TARVO C) CFG ON 1 = 1
  LEFT JOIN TARVO_FIN.INDICE IT ON IT.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN TARVO_FIN.INDICE INAC ON INAC.CODIGO_INDICE = CFG.MOEDA_NACIONAL
  LEFT JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial
UNION ALL
SELECT R.DATA, NULL, R.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'FAT', T.NUMERO_TITULO, 0, NULL, '0', 'Aguardando Aprovação',
       TARVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(R.SEQUENCIAL_TITULO_RECEBER, TB.TIPO),
       CASE WHEN T.CODIGO_INDICE IN (CFG.MOEDA_ESTRANGEIRA2, CFG.MOEDA_ESTRANGEIRA1) THEN IT.CIFRA ELSE INAC.CIFRA END,
       R.VALOR_BRUTO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0), NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0),
       R.VALOR_LIQUIDO, R.VALOR_COTACAO, R.USUARIO, R.DATA_CRIACAO, R.NUMERO_COMPROVANTE_RETENCAO, R.DATA_PAGAMENTO,
       R.NUMERO_FATURA, SUBSTR(R.OBSERVACAO, 1, 240)
  FROM TARVO_GER.RECEBIMENTO_FATURA_WF R
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
  JOIN (SELECT MAX(C.MOEDA_NACIONAL) MOEDA_NACIONAL, MAX(C.MOEDA_ESTRANGEIRA1) MOEDA_ESTRANGEIRA1,
               MAX(C.MOEDA_ESTRANGEIRA2) MOEDA_ESTRANGEIRA2 FROM TARVO.CONFIG_TARVO C) CFG ON 1 = 1
  LEFT JOIN TARVO_FIN.INDICE IT ON IT.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN TARVO_FIN.INDICE INAC ON INAC.CODIGO_INDICE = CFG.MOEDA_NACIONAL
  LEFT JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial
   AND R.SITUACAO = 'P'
UNION ALL
SELECT T.DATA_BAIXA, NULL, T.CODIGO_TIPO_BAIXA, TB.DESCRICAO, 'BAI', T.NUMERO_TITULO, 0, NULL, '0', 'Aprovação',
       TARVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(T.SEQUENCIAL_TITULO_RECEBER, TB.TIPO),
       IT.CIFRA, T.VALOR, 0, 0, T.VALOR_RECEBIDO, NULL, T.USUARIO_BAIXA, T.DATA_BAIXA, NULL, NULL, NULL, NULL
  FROM TARVO_FIN.TITULO_RECEBER T
  LEFT JOIN TARVO_FIN.INDICE IT ON IT.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN TARVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = T.CODIGO_TIPO_BAIXA
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial
   AND T.DATA_BAIXA IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM TARVO_FIN.RECEBIMENTO_FATURA X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM TARVO_FIN.RECEBIMENTO_TITULO X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
   AND NOT EXISTS (SELECT 1 FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE X WHERE X.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)
) ORDER BY DATA, BANCO)";

// The totals per currency. Each inner group gives the national, configured-foreign and
// receipt-currency sums and, for each of them, the same receipts in the title's own currency
// (DOLAR_*, a receipt in another currency converted by the package); the outer query picks, per
// foreign line, the configured currency's sum or the receipt currency's as
// CONTA_MOEDA_INTERNACIONAL says, and its own-currency twin with it.
const char* const kSqlResumo = R"(SELECT /*PRG #4050*/ NVL(SUM(VALOR_LIQUIDO_N), 0) VALOR_LIQUIDO_N,
       CASE WHEN NVL(MAX(CONTA_MOEDA_INTERNACIONAL), 0) = 0 AND NVL(SUM(VALOR_LIQUIDO_E1), 0) <> 0
            THEN NVL(SUM(VALOR_LIQUIDO_E1), 0) ELSE NVL(SUM(VALOR_LIQUIDO_I1), 0) END VALOR_LIQUIDO_E1,
       CASE WHEN NVL(MAX(CONTA_MOEDA_INTERNACIONAL), 0) = 0 AND NVL(SUM(VALOR_LIQUIDO_E2), 0) <> 0
            THEN NVL(SUM(VALOR_LIQUIDO_E2), 0) ELSE NVL(SUM(VALOR_LIQUIDO_I2), 0) END VALOR_LIQUIDO_E2,
       NVL(SUM(VALOR_LIQUIDO_DOLAR), 0) VALOR_LIQUIDO_DOLAR,
       NVL(SUM(DOLAR_N), 0) VALOR_LIQUIDO_DOLAR_N,
       CASE WHEN NVL(MAX(CONTA_MOEDA_INTERNACIONAL), 0) = 0 AND NVL(SUM(VALOR_LIQUIDO_E1), 0) <> 0
            THEN NVL(SUM(DOLAR_E1), 0) ELSE NVL(SUM(DOLAR_I1), 0) END VALOR_LIQUIDO_DOLAR_E1,
       CASE WHEN NVL(MAX(CONTA_MOEDA_INTERNACIONAL), 0) = 0 AND NVL(SUM(VALOR_LIQUIDO_E2), 0) <> 0
            THEN NVL(SUM(DOLAR_E2), 0) ELSE NVL(SUM(DOLAR_I2), 0) END VALOR_LIQUIDO_DOLAR_E2
  FROM (
SELECT CFG.CONTA_MOEDA_INTERNACIONAL,
       SUM(CASE WHEN NVL(R.MOEDA_RECEBIMENTO, CFG.MOEDA_NACIONAL) = CFG.MOEDA_NACIONAL THEN R.VALOR_LIQUIDO ELSE 0 END) VALOR_LIQUIDO_N,
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA1 THEN R.VALOR_LIQUIDO ELSE 0 END) VALOR_LIQUIDO_E1,
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA2 THEN R.VALOR_LIQUIDO ELSE 0 END) VALOR_LIQUIDO_E2,
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = :moeda_internacional1 THEN R.VALOR_LIQUIDO ELSE 0 END) VALOR_LIQUIDO_I1,
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = :moeda_internacional2 THEN R.VALOR_LIQUIDO ELSE 0 END) VALOR_LIQUIDO_I2,
       SUM(R.VALOR_TITULO) VALOR_LIQUIDO_DOLAR,
       SUM(CASE WHEN NVL(R.MOEDA_RECEBIMENTO, CFG.MOEDA_NACIONAL) = CFG.MOEDA_NACIONAL THEN R.VALOR_TITULO ELSE 0 END) DOLAR_N,
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA1 THEN R.VALOR_TITULO ELSE 0 END) DOLAR_E1,
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA2 THEN R.VALOR_TITULO ELSE 0 END) DOLAR_E2,
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = :moeda_internacional1 THEN R.VALOR_TITULO ELSE 0 END) DOLAR_I1,
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = :moeda_internacional2 THEN R.VALOR_TITULO ELSE 0 END) DOLAR_I2
  FROM (SELECT X.*, TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MOEDA_TITULO(X.SEQUENCIAL_TITULO_RECEBER, X.VALOR_LIQUIDO,
                      X.MOEDA_RECEBIMENTO, X.VALOR_COTACAO, X.DATA) VALOR_TITULO
          FROM TARVO_FIN.RECEBIMENTO_TITULO X
         WHERE X.SEQUENCIAL_TITULO_RECEBER = :sequencial) R
  JOIN (SELECT NVL(MAX(C.CONTA_MOEDA_INTERNACIONAL), 0) CONTA_MOEDA_INTERNACIONAL, NVL(MAX(C.MOEDA_NACIONAL), 1) MOEDA_NACIONAL,
               NVL(MAX(C.MOEDA_ESTRANGEIRA1), -1) MOEDA_ESTRANGEIRA1, NVL(MAX(C.MOEDA_ESTRANGEIRA2), -1) MOEDA_ESTRANGEIRA2
          FROM TARVO.CONFIG_TARVO C) CFG ON 1 = 1
 GROUP BY CFG.CONTA_MOEDA_INTERNACIONAL
UNION ALL
SELECT CFG.CONTA_MOEDA_INTERNACIONAL,
       SUM(CASE WHEN NVL(R.MOEDA_RECEBIMENTO, 0) NOT IN (CFG.MOEDA_ESTRANGEIRA1, CFG.MOEDA_ESTRANGEIRA2) THEN R.VALOR_LIQUIDO ELSE 0 END),
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA1 THEN R.VALOR_LIQUIDO ELSE 0 END),
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA2 THEN R.VALOR_LIQUIDO ELSE 0 END),
       0, 0,
       SUM(R.VALOR_TITULO),
       SUM(CASE WHEN NVL(R.MOEDA_RECEBIMENTO, 0) NOT IN (CFG.MOEDA_ESTRANGEIRA1, CFG.MOEDA_ESTRANGEIRA2) THEN R.VALOR_TITULO ELSE 0 END),
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA1 THEN R.VALOR_TITULO ELSE 0 END),
       SUM(CASE WHEN R.MOEDA_RECEBIMENTO = CFG.MOEDA_ESTRANGEIRA2 THEN R.VALOR_TITULO ELSE 0 END),
       0, 0
  FROM (SELECT X.*, TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MOEDA_TITULO(X.SEQUENCIAL_TITULO_RECEBER, X.VALOR_LIQUIDO,
                      X.MOEDA_RECEBIMENTO, NULL, X.DATA) VALOR_TITULO
          FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE X
         WHERE X.SEQUENCIAL_TITULO_RECEBER = :sequencial) R
  JOIN (SELECT NVL(MAX(C.CONTA_MOEDA_INTERNACIONAL), 0) CONTA_MOEDA_INTERNACIONAL, NVL(MAX(C.MOEDA_NACIONAL), 1) MOEDA_NACIONAL,
               NVL(MAX(C.MOEDA_ESTRANGEIRA1), -1) MOEDA_ESTRANGEIRA1, NVL(MAX(C.MOEDA_ESTRANGEIRA2), -1) MOEDA_ESTRANGEIRA2
          FROM TARVO.CONFIG_TARVO C) CFG ON 1 = 1
 GROUP BY CFG.CONTA_MOEDA_INTERNACIONAL
UNION ALL
SELECT CONTA_MOEDA_INTERNACIONAL, SUM(N), SUM(E1), SUM(E2), 0, 0, SUM(DOLAR),
       SUM(CASE WHEN LINHA = 0 THEN DOLAR ELSE 0 END), SUM(CASE WHEN LINHA = 1 THEN DOLAR ELSE 0 END),
       SUM(CASE WHEN LINHA = 2 THEN DOLAR ELSE 0 END), 0, 0
  FROM (
SELECT CFG.CONTA_MOEDA_INTERNACIONAL,
       CASE WHEN NVL(T.CODIGO_INDICE, CFG.MOEDA_NACIONAL) <> CFG.MOEDA_NACIONAL THEN ROUND(M.VALOR * M.TAXA_CONVERSAO, 2)
            WHEN NVL(T.CODIGO_INDICE, 0) NOT IN (CFG.MOEDA_ESTRANGEIRA1, CFG.MOEDA_ESTRANGEIRA2) THEN R.VALOR_LIQUIDO
            ELSE 0 END N,
       CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA1 THEN R.VALOR_LIQUIDO ELSE 0 END E1,
       CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA2 THEN R.VALOR_LIQUIDO ELSE 0 END E2,
       CASE WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN R.VALOR_LIQUIDO ELSE M.VALOR END DOLAR,
       CASE T.CODIGO_INDICE WHEN CFG.MOEDA_ESTRANGEIRA1 THEN 1 WHEN CFG.MOEDA_ESTRANGEIRA2 THEN 2 ELSE 0 END LINHA
  FROM TARVO_FIN.RECEBIMENTO_FATURA R
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
  JOIN TARVO_FIN.MOVIMENTO_CONTRATO_CAMBIO M ON M.ID_MOVIMENTO_CONTRATO_CAMBIO = R.ID_MOVIMENTO_CONTRATO_CAMBIO
  JOIN (SELECT NVL(MAX(C.CONTA_MOEDA_INTERNACIONAL), 0) CONTA_MOEDA_INTERNACIONAL, NVL(MAX(C.MOEDA_NACIONAL), 1) MOEDA_NACIONAL,
               NVL(MAX(C.MOEDA_ESTRANGEIRA1), -1) MOEDA_ESTRANGEIRA1, NVL(MAX(C.MOEDA_ESTRANGEIRA2), -1) MOEDA_ESTRANGEIRA2
          FROM TARVO.CONFIG_TARVO C) CFG ON 1 = 1
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial
UNION ALL
SELECT CFG.CONTA_MOEDA_INTERNACIONAL,
       CASE WHEN NVL(T.CODIGO_INDICE, 0) NOT IN (CFG.MOEDA_ESTRANGEIRA1, CFG.MOEDA_ESTRANGEIRA2) THEN R.VALOR_LIQUIDO ELSE 0 END,
       CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA1 THEN R.VALOR_LIQUIDO ELSE 0 END,
       CASE WHEN T.CODIGO_INDICE = CFG.MOEDA_ESTRANGEIRA2 THEN R.VALOR_LIQUIDO ELSE 0 END,
       CASE WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN R.VALOR_LIQUIDO
            ELSE NVL(R.VALOR_LIQUIDO / NULLIF(R.VALOR_COTACAO, 0), 0) END,
       CASE T.CODIGO_INDICE WHEN CFG.MOEDA_ESTRANGEIRA1 THEN 1 WHEN CFG.MOEDA_ESTRANGEIRA2 THEN 2 ELSE 0 END
  FROM TARVO_FIN.RECEBIMENTO_FATURA R
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
  JOIN (SELECT NVL(MAX(C.CONTA_MOEDA_INTERNACIONAL), 0) CONTA_MOEDA_INTERNACIONAL, NVL(MAX(C.MOEDA_NACIONAL), 1) MOEDA_NACIONAL,
               NVL(MAX(C.MOEDA_ESTRANGEIRA1), -1) MOEDA_ESTRANGEIRA1, NVL(MAX(C.MOEDA_ESTRANGEIRA2), -1) MOEDA_ESTRANGEIRA2
          FROM TARVO.CONFIG_TARVO C) CFG ON 1 = 1
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial
   AND R.ID_MOVIMENTO_CONTRATO_CAMBIO IS NULL) F
 GROUP BY CONTA_MOEDA_INTERNACIONAL
))";

// The title's first and second receipt currencies other than the national one, each currency
// once, in the order of their first bank movement.
const char* const kSqlConfigTarvo =
    R"(SELECT /*PRG #4050*/ NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) CONTA_MOEDA_INTERNACIONAL,
       (SELECT X.MOEDA_RECEBIMENTO FROM (SELECT M.MOEDA_RECEBIMENTO, ROWNUM REG FROM (
            SELECT R.MOEDA_RECEBIMENTO FROM TARVO_FIN.RECEBIMENTO_TITULO R
             WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber
               AND R.MOEDA_RECEBIMENTO <> NVL((SELECT MAX(N.MOEDA_NACIONAL) FROM TARVO.CONFIG_TARVO N), 1)
             GROUP BY R.MOEDA_RECEBIMENTO
             ORDER BY MIN(R.SEQUENCIAL_MOVIMENTO_BANCARIO)) M) X
         WHERE X.REG = 1) MOEDA_INTERNACIONAL1,
       (SELECT X.MOEDA_RECEBIMENTO FROM (SELECT M.MOEDA_RECEBIMENTO, ROWNUM REG FROM (
            SELECT R.MOEDA_RECEBIMENTO FROM TARVO_FIN.RECEBIMENTO_TITULO R
             WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber
               AND R.MOEDA_RECEBIMENTO <> NVL((SELECT MAX(N.MOEDA_NACIONAL) FROM TARVO.CONFIG_TARVO N), 1)
             GROUP BY R.MOEDA_RECEBIMENTO
             ORDER BY MIN(R.SEQUENCIAL_MOVIMENTO_BANCARIO)) M) X
         WHERE X.REG = 2) MOEDA_INTERNACIONAL2
  FROM (SELECT MAX(CONTA_MOEDA_INTERNACIONAL) CONTA_MOEDA_INTERNACIONAL FROM TARVO.CONFIG_TARVO) C)";

// Creates a query with its name and SQL set but leaves it closed; parameters and Open come later,
// in AbreRecebimentos. The text goes through fromUtf8 because the SQL holds accented literals such
// as 'Aprovação', which would come out garbled if read as Latin-1.
db::Query* consulta(QObject* dono, const char* nome, const char* sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SQL = QString::fromUtf8(sql);
    return q;
}

// Places a control and returns it with its own type, so that creating, placing and keeping the
// pointer fit in one expression. T can be any class with a SetBounds of four integers. The default
// height of 15 suits the summary's text rows, which lie 14 or 15 apart.
template <class T> T* poeEm(T* c, int x, int y, int w, int h = 15)
{
    c->SetBounds(x, y, w, h);
    return c;
}

// Makes a fixed text on the given parent, with coordinates relative to that parent. With the
// default width a label at 8 ends at 118, just short of the national panel's values at 120. Only
// labels that need an object name pass one; for the others it stays empty.
ui::Label* rotulo(QWidget* pai, const QString& texto, int x, int y, int w = 110, const QString& nome = {})
{
    return poeEm(new ui::Label(pai, nome, texto), x, y, w);
}

// Makes a right-aligned amount, 100 wide, bound to one column of the given source. The caller
// chooses the source, because the summary mixes the title's own record, the totals per currency
// and the receipt rows. The control is returned so that a caller can keep it as a member or change
// its width, as the rate panel does.
ui::DBText* valor(QWidget* pai, const char* nome, db::DataSource* ds, const char* coluna, int x, int y)
{
    auto* t = poeEm(new ui::DBText(pai, QLatin1String(nome), ds, QLatin1String(coluna)), x, y, 100);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return t;
}

// Makes one framed box of the summary strip. It starts at 2 and is 74 high, so it ends at 76,
// inside the strip's fixed 78. As all boxes share the same top, equal y values in two of them line
// up as one row across the strip; the lowest row, at 58 and 15 high, ends at 73 and still fits.
ui::Panel* painel(QWidget* pai, const char* nome, int x, int w)
{
    auto* p = new ui::Panel(pai, QLatin1String(nome));
    p->SetBounds(x, 2, w, 74);
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

} // namespace

// Creates the three queries, two data sources, the grid and the summary boxes, and opens nothing.
// Each source is made before the controls that receive its pointer. LabelMoedaNacional, the three
// LabelLiquidado labels, DS_Titulo_Receber and TabSheet2 are used but not created here, so they
// must exist before the call. It has to run once before AbreRecebimentos, which relies on all of
// its queries.
void TF_Titulo_Receber_Novo_Detalhe::CriaRecebimentos()
{
    Q_Baixa = consulta(this, "Q_Baixa", kSqlBaixa);
    // Dates the union's parts give as values of other kinds, or as null, are still dates.
    for (const char* data : {"DATA", "DATA_LIQUIDACAO", "DATA_CRIACAO", "DATA_PAGAMENTO"})
        Q_Baixa->AddField(QLatin1String(data), db::FieldType::DateTime);
    // This column is not in the SQL: its value comes from the OnCalcFields handler that
    // AbreRecebimentos installs. It has to be declared before the query opens, or the handler and
    // the text bound to it would have no field to work with.
    Q_Baixa->AddField(QStringLiteral("valor_recebido"), db::FieldType::Float, db::FieldKind::Calculated);
    // The hook runs after each Open, when the result's fields are there to be adjusted, so the
    // sizes and formats are applied again for each title.
    Q_Baixa->AfterOpen = [](db::Query& q) {
        // One result column mixes table columns, short literals such as 'PRE' and plain NULLs from
        // the five parts of the union, so each text gets one stated size whichever part a row
        // comes from. OBSERVACAO's 240 matches the SUBSTR in kSqlBaixa; change the two together.
        // The names are the aliases of the union's first SELECT, since a union takes its column
        // names from there.
        const std::pair<const char*, int> larguras[] = {{"DESCRICAO_BAIXA", 30},
                                                        {"ESPECIE", 3},
                                                        {"DOCUMENTO", 40},
                                                        {"AGENCIA", 10},
                                                        {"USUARIO", 30},
                                                        {"CIFRA", 3},
                                                        {"NUMERO_COMPROVANTE_RETENCAO", 50},
                                                        {"NUMERO_FATURA", 30},
                                                        {"OBSERVACAO", 240}};
        for (const auto& [nome, tamanho] : larguras)
            q.FieldByName(QLatin1String(nome))->Size = tamanho;
        // The format is fixed at two decimals whatever the row's currency, which the CIFRA column
        // tells. The calculated valor_recebido is left out because it takes the format of the
        // title's own VALOR after the open.
        for (const char* nome : {"VALOR", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO"})
            q.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
    DS_Baixa = new db::DataSource(this);
    DS_Baixa->SetDataSet(Q_Baixa);
    Q_Resumo = consulta(this, "Q_Resumo", kSqlResumo);
    // All columns of kSqlResumo are amounts, so the loop can format them without naming them. A
    // column of another kind added to that SELECT would get the amount format too and would have
    // to be excluded here.
    Q_Resumo->AfterOpen = [](db::Query& q) {
        for (int i = 0; i < q.FieldCount(); ++i)
            q.Fields(i)->DisplayFormat = QStringLiteral(",0.00");
    };
    DS_Resumo = new db::DataSource(this);
    DS_Resumo->SetDataSet(Q_Resumo);
    // This query gets no data source, as no control shows it. AbreRecebimentos reads its two
    // currency codes and passes them on as parameters of Q_Resumo.
    Q_ConfigTarvo = consulta(this, "Q_ConfigTarvo", kSqlConfigTarvo);

    QWidget* aba = TabSheet2;
    PanelResumo = new ui::Panel(aba, QStringLiteral("PanelResumo"));
    // The strip keeps a fixed height at the bottom of the page and the grid takes the space left
    // above it, so only the grid grows with the window.
    PanelResumo->SetAlign(ui::Align::alBottom);
    PanelResumo->setFixedHeight(78);
    DBGridBaixa = new ui::DbGrid(aba, QStringLiteral("DBGridBaixa"), DS_Baixa);
    DBGridBaixa->SetAlign(ui::Align::alClient);
    DBGridBaixa->SetReadOnly(true);
    // The order here is the order of the columns on screen. Each campo must be an alias given by
    // the first SELECT of kSqlBaixa, and largura is the column's width in the grid, unrelated to
    // the field sizes set in the hook above.
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"DATA", "Recebimento", 84},
        {"DATA_LIQUIDACAO", "Crédito Conta", 84},
        {"TIPO_BAIXA", "Tipo Baixa", 72},
        {"DESCRICAO_BAIXA", "Descrição", 170},
        {"ESPECIE", "Espécie", 50},
        {"DOCUMENTO", "Documento", 90},
        {"BANCO", "Banco", 44},
        {"AGENCIA", "Agência", 54},
        {"CONTA", "Conta", 70},
        {"SITUACAO", "Situação", 130},
        {"ID_TRANSACAO_LIQUIDACAO", "Código Transação", 112},
        {"CIFRA", "Moeda", 44},
        {"VALOR", "Valor", 84},
        {"ACRESCIMOS", "Acréscimos", 76},
        {"DESCONTOS", "Descontos", 76},
        {"VALOR_LIQUIDO", "Valor Líquido", 84},
        {"VALOR_COTACAO", "Cotação", 70},
        {"USUARIO", "Usuário", 80},
        {"DATA_CRIACAO", "Data Criação", 110},
        {"NUMERO_COMPROVANTE_RETENCAO", "Comprov. Retenção", 110},
        {"DATA_PAGAMENTO", "Data Pagto", 84},
        {"NUMERO_FATURA", "Fatura", 80},
        {"OBSERVACAO", "Observação", 240},
    };
    // Titles carry accents and need fromUtf8; the field names are plain ASCII, for which Latin-1
    // gives the same text.
    for (const auto& c : colunas)
        DBGridBaixa->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);

    rotulo(PanelResumo, QStringLiteral("Recebido"), 8, 6, 80);
    // The total is bound to the receipt rows rather than to a source of its own. It reads the
    // calculated field of the current row, and as each row carries the same total, moving through
    // the grid does not change it.
    valor(PanelResumo, "DBTextValorRecebido", DS_Baixa, "valor_recebido", 8, 22);

    // The national panel: the title's value and what was received and is open, in reais.
    PanelMoedaNacional = painel(PanelResumo, "PanelMoedaNacional", 185, 608);
    QWidget* n = PanelMoedaNacional;
    // In Qt, setParent moves a widget to the new parent's origin and hides it. The bounds
    // therefore have to be set after the move, and setVisible(true) is needed or the label would
    // stay hidden.
    LabelMoedaNacional->setParent(n);
    LabelMoedaNacional->SetBounds(8, 1, 200, 15);
    LabelMoedaNacional->setVisible(true);
    rotulo(n, QStringLiteral("Original"), 8, 16);
    valor(n, "DBTextValorConvertido", DS_Titulo_Receber, "VALOR_CONVERTIDO", 120, 16);
    // The three labels stand beside the totals in national, first foreign and second foreign
    // currency, at the same y values of 30, 44 and 58. As with LabelMoedaNacional, each one has to
    // be placed and shown again after its change of parent.
    for (auto [l, y] :
         {std::pair{LabelLiquidado1, 30}, std::pair{LabelLiquidado2, 44}, std::pair{LabelLiquidado3, 58}}) {
        l->setParent(n);
        l->SetBounds(8, y, 110, 15);
        l->setVisible(true);
    }
    valor(n, "DBTextLiquidadoN", DS_Resumo, "VALOR_LIQUIDO_N", 120, 30);
    // The two foreign totals are kept as members, unlike the national one, so that they can be
    // reached after this method. Which currency each one sums is decided in kSqlResumo, not here.
    DBTextLiquidadoE1 = valor(n, "DBTextLiquidadoE1", DS_Resumo, "VALOR_LIQUIDO_E1", 120, 44);
    DBTextLiquidadoE2 = valor(n, "DBTextLiquidadoE2", DS_Resumo, "VALOR_LIQUIDO_E2", 120, 58);
    // The open amount is created on row 58, the same row as the third received line. Label and
    // value are both kept as members, so either pair can be moved or hidden; at these bounds only
    // one of the two pairs can be read at a time.
    LabelEmAberto = rotulo(n, QStringLiteral("Em Aberto"), 8, 58, 110, QStringLiteral("LabelEmAberto"));
    DBTextValorAberto = valor(n, "DBTextValorAberto", DS_Titulo_Receber, "VALOR_ABERTO", 120, 58);
    LabelAtualizado = rotulo(n, QStringLiteral("Atualizado"), 236, 16, 80, QStringLiteral("LabelAtualizado"));
    // In the strip's coordinates this value ends at 185 + 300 + 100 = 585. The national panel
    // itself reaches 793, but the two panels created below start at 602 and, as later siblings, Qt
    // draws them on top of it. Anything added here must end before 417 in the panel's own
    // coordinates to stay visible beside them.
    DBTextValorAtualizado = valor(n, "DBTextValorAtualizado", DS_Titulo_Receber, "VALOR_ATUALIZADO", 300, 16);

    // The rate panel and the title's own currency.
    PanelCotacao = painel(PanelResumo, "PanelCotacao", 602, 76);
    rotulo(PanelCotacao, QStringLiteral("Cotação"), 4, 1, 68);
    // The default width of 100 would run past this panel, which is only 76 wide. Starting at 2 and
    // cut to 70, the value ends at 72.
    valor(PanelCotacao, "DBTextCotacaoHoje", DS_Titulo_Receber, "COTACAO_HOJE", 2, 16)->setFixedWidth(70);
    valor(PanelCotacao, "DBTextValorCambio", DS_Titulo_Receber, "VALOR_CAMBIO", 2, 30)->setFixedWidth(70);
    // This panel repeats the rows of the national one at the same heights, so that each amount in
    // the title's currency stands level with its national counterpart: the original value at 16,
    // the received lines from 30 on.
    PanelMoedaEstrangeira = painel(PanelResumo, "PanelMoedaEstrangeira", 680, 250);
    QWidget* e = PanelMoedaEstrangeira;
    // The label is created empty and kept as a member, since the currency's name depends on the
    // title and no title is read while the tab is being built.
    lbMoedaEstrangeira = rotulo(e, QString(), 8, 1, 60, QStringLiteral("lbMoedaEstrangeira"));
    valor(e, "DBTextValorTotalConvertido", DS_Titulo_Receber, "VALOR_TOTAL_CONVERTIDO", 4, 16);
    // Each "Liquidado" line's receipts again in the title's currency, so that the panel adds up.
    valor(e, "DBTextLiquidadoDolar", DS_Resumo, "VALOR_LIQUIDO_DOLAR_N", 4, 30);
    DBTextLiquidadoDolarE1 = valor(e, "DBTextLiquidadoDolarE1", DS_Resumo, "VALOR_LIQUIDO_DOLAR_E1", 4, 44);
    DBTextLiquidadoDolarE2 = valor(e, "DBTextLiquidadoDolarE2", DS_Resumo, "VALOR_LIQUIDO_DOLAR_E2", 4, 58);
    // As in the national panel, the open amount shares row 58 with the second foreign line,
    // DBTextLiquidadoDolarE2. A change to the place or visibility of one pair there has to be
    // matched here, or the rows of the two panels no longer correspond.
    DBTextValorAbertoDolar =
        valor(e, "DBTextValorAbertoDolar", DS_Titulo_Receber, "VALOR_ABERTO_DOLAR", 4, 58);
    DBTextValorAtualizadoDolar =
        valor(e, "DBTextValorAtualizadoDolar", DS_Titulo_Receber, "VALOR_ATUALIZADO_DOLAR", 130, 16);
}

// Loads the tab for the title's current record. The order matters: the received total is computed
// first because the receipt rows carry it, and the currency query is opened before the totals
// because it supplies two of their parameters. CriaRecebimentos must have run, and the title's
// dataset must be open on the wanted record. It can be called again for another title, since each
// query is closed before its parameters change.
void TF_Titulo_Receber_Novo_Detalhe::AbreRecebimentos()
{
    const QVariant chave = DS_Titulo_Receber->DataSet()->FieldByName(QStringLiteral("CHAVE"))->Value();
    // The received value is the same on every row: read once per opening, in the title's
    // currency (a receipt in another one converted).
    const bool lucroPerda = BuscaValorConfig(QStringLiteral("CONTROLA_LUCRO_PERDA")).toInt() != 0;
    // Adds bank receipts, invoice receipts and cheques, each sum falling back to 0 when there are
    // no rows. Bank receipts and cheques pass through the package's conversion, while invoice
    // receipts are added as stored. When CONTROLA_LUCRO_PERDA is 0, only invoice receipts of types
    // D and F count, and one without a type drops out. With 100 from the bank, 40 by an invoice
    // receipt of another type and 20 by cheque, the total is 120, or 160 when the setting is not
    // 0. Invoice receipts awaiting approval appear in the grid but not in this sum.
    auto recebido = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG #4050*/
       NVL((SELECT SUM(TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MOEDA_TITULO(R.SEQUENCIAL_TITULO_RECEBER, R.VALOR_LIQUIDO,
                         R.MOEDA_RECEBIMENTO, R.VALOR_COTACAO, R.DATA))
              FROM TARVO_FIN.RECEBIMENTO_TITULO R
             WHERE R.SEQUENCIAL_TITULO_RECEBER = :sequencial), 0)
     + NVL((SELECT SUM(F.VALOR_LIQUIDO) FROM TARVO_FIN.RECEBIMENTO_FATURA F
              LEFT JOIN TARVO_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA
             WHERE F.SEQUENCIAL_TITULO_RECEBER = :sequencial
               AND (:todos_tipos = 1 OR B.TIPO IN ('D', 'F'))), 0)
     + NVL((SELECT SUM(TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MOEDA_TITULO(C.SEQUENCIAL_TITULO_RECEBER, C.VALOR_LIQUIDO,
                         C.MOEDA_RECEBIMENTO, NULL, C.DATA))
              FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE C
             WHERE C.SEQUENCIAL_TITULO_RECEBER = :sequencial), 0) VALOR_RECEBIDO
  FROM DUAL)"),
        {{QStringLiteral("sequencial"), chave}, {QStringLiteral("todos_tipos"), lucroPerda ? 1 : 0}});
    // A SELECT from DUAL without a WHERE gives exactly one row, and the NVLs keep its value from
    // being null, so the first field can be read without a test for an empty result.
    const double total = recebido->Fields(0)->AsFloat();
    // The handler holds its own copy of the total, so it stays valid after this method returns. It
    // is replaced before the query opens again; otherwise the new title's rows would be filled
    // with the previous title's total.
    Q_Baixa->OnCalcFields = [total](db::Query& q) {
        q.FieldByName(QStringLiteral("valor_recebido"))->AsFloat = total;
    };
    Q_Baixa->Close();
    // All five parts of the union filter on this one key, so a single value selects the receipts
    // by each road and the title's own write-off.
    Q_Baixa->ParamByName(QStringLiteral("sequencial"))->Value = chave;
    Q_Baixa->Open();
    // The format is copied from the title's VALOR because this total is shown as an amount of the
    // title, not of a single receipt. It can only be set once the open has been done, and the test
    // covers the case where FindField returns no field.
    if (db::Field* f = Q_Baixa->FindField(QStringLiteral("valor_recebido")))
        f->DisplayFormat = DS_Titulo_Receber->DataSet()->FieldByName(QStringLiteral("VALOR"))->DisplayFormat;

    // The result is a single row even for a title without receipts, because its FROM is an
    // aggregate and the two currencies are scalar subqueries. If the first foreign bank movement
    // was in currency 7 and a later one in 5, the codes come back as 7 and 5; further receipts in
    // 7 do not take up the second place.
    Q_ConfigTarvo->Close();
    Q_ConfigTarvo->ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = chave;
    Q_ConfigTarvo->Open();
    Q_Resumo->Close();
    Q_Resumo->ParamByName(QStringLiteral("sequencial"))->Value = chave;
    // A title received only in national currency gives null here. In kSqlResumo a comparison with
    // null is not true, so the sums for that currency take the ELSE branch and come out as 0
    // without special handling.
    Q_Resumo->ParamByName(QStringLiteral("moeda_internacional1"))->Value =
        Q_ConfigTarvo->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL1"))->Value();
    Q_Resumo->ParamByName(QStringLiteral("moeda_internacional2"))->Value =
        Q_ConfigTarvo->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL2"))->Value();
    // One row comes back even when the title has no receipts, with zeros instead of nulls, because
    // the outer SELECT aggregates without GROUP BY. For each foreign line, take a configured
    // currency sum of 300 and a receipt currency sum of 50: CONTA_MOEDA_INTERNACIONAL at 0 shows
    // 300, any other value shows 50. If the configured sum is 0, the line shows 50 in both cases.
    Q_Resumo->Open();
    // The totals' formats come after the controls first read them.
    DS_Resumo->NotifyRecordChanged();
    // The format of valor_recebido was also set after the open, so the control bound to it has to
    // be told to read its text again.
    DS_Baixa->NotifyRecordChanged();
}
