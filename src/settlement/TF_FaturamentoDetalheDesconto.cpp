/*
 * Runs the dialog where a settlement's advances and expense are chosen for deduction. The upper
 * list offers advances that still have a balance; adding one stages it in a work table, which
 * feeds the lower list and the two totals, and AbreListas reads everything back after a change.
 * Confirma turns the totals and the typed expense into the settlement's gross, net and advance
 * values in one unit of work, then closes. The settlement comes from Situacao when Real() holds,
 * from the settlement window otherwise. Closing without a confirmation empties the work table.
 */
#include "settlement/TF_FaturamentoDetalheDesconto.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/CalculoTotaisAcerto.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <QKeySequence>

// A QPointer, so it turns null by itself when the window is destroyed; code reaching the dialog
// through it has to test it first.
QPointer<TF_FaturamentoDetalheDesconto> F_FaturamentoDetalheDesconto;

using namespace ordem_compra_detalhe;

namespace {

// The suppliers of the producer's group: the producer itself, the suppliers with the same
// head-office tax id as its supplier row, and the supplier whose tax id is that head office.
const char* const kGrupoFornecedor = R"((SELECT :codigo_fornecedor FROM DUAL
        UNION
        SELECT F2.CODIGO_FORNECEDOR
          FROM TARVO_MAT.FORNECEDOR F1, TARVO_MAT.FORNECEDOR F2
         WHERE F1.CODIGO_FORNECEDOR = :codigo_fornecedor
           AND F1.CGC_MATRIZ IS NOT NULL
           AND (F2.CGC_MATRIZ = F1.CGC_MATRIZ OR F2.CGC = F1.CGC_MATRIZ)))";

// What the reimbursement receivables of a supplier advance paid by the title received already.
const char* const kRessarcidoTitulo = R"(NVL((SELECT SUM(R.VALOR - TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER, SYSDATE))
             FROM TARVO_FIN.ADIANTAMENTO_FORNECEDOR AF
             JOIN TARVO_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR
             JOIN TARVO_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR
             JOIN TARVO_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER
            WHERE AF.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR
              AND TP.ORIGEM = 'A'
              AND NVL(AF.SITUACAO_APROVACAO, ' ') <> 'R'
              AND EXISTS (SELECT 1 FROM TARVO_FIN.CUSTO_TITULO_PAGAR C
                            JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO
                           WHERE C.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
              AND NOT EXISTS (SELECT 1 FROM TARVO_VEN.ADIANTAMENTO_VIAGEM V
                               WHERE V.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR)), 0))";

// Deductions recorded for an order's advance: on any settlement invoice, and directly on real
// settlements; matched by the advance id when the row has one, by its title otherwise.
const char* const kDeduzidoAdiantamento = R"(NVL((SELECT SUM(N.VALOR) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
            WHERE NVL(N.CODIGO_EMPENHO, 0) = NVL(A.CODIGO_EMPENHO, 0)
              AND EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
                           WHERE ANF.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)
              AND ((N.ID_ADIANTAMENTO_COMPRA_GADO IS NOT NULL AND N.ID_ADIANTAMENTO_COMPRA_GADO = A.ID_ADIANTAMENTO_COMPRA_GADO)
                   OR (N.ID_ADIANTAMENTO_COMPRA_GADO IS NULL AND N.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR))), 0)
       - NVL((SELECT SUM(N.VALOR) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
                JOIN TARVO_PEC.ACERTO AC ON AC.ID_ACERTO = N.ID_ACERTO
               WHERE AC.SITUACAO_ACERTO = 'R'
                 AND NVL(N.CODIGO_EMPENHO, 0) = NVL(A.CODIGO_EMPENHO, 0)
                 AND ((N.ID_ADIANTAMENTO_COMPRA_GADO IS NOT NULL AND N.ID_ADIANTAMENTO_COMPRA_GADO = A.ID_ADIANTAMENTO_COMPRA_GADO)
                      OR (N.ID_ADIANTAMENTO_COMPRA_GADO IS NULL AND N.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR))), 0))";

} // namespace

// Builds the query of advances that can still be deducted. The filter is appended straight after
// "> 0", so it must be empty or bring its own leading space and AND, and it can only name columns
// of X, such as X.CHAVE. The text leaves three binds to be filled before opening:
// ID_ORDEM_COMPRA_GADO, codigo_empresa and codigo_fornecedor.
QString SqlAdiantamentosDisponiveis(const QString& filtro)
{
    // The supplier group brings its own bind, codigo_fornecedor. The next two fragments name the
    // alias A, so they only fit the branches that read ADIANTAMENTO_COMPRA_GADO as A; the
    // financial branch has no such alias and works out its deductions itself.
    const QString grupo = QString::fromUtf8(kGrupoFornecedor);
    const QString ressarcido = QString::fromUtf8(kRessarcidoTitulo);
    const QString deduzido = QString::fromUtf8(kDeduzidoAdiantamento);
    // Three sources are joined: the order's own advances, titled advances of the group's other
    // orders in the company except ICMS COMPRA, and financial supplier advances. The NOT EXISTS in
    // the last one keeps out a title that already belongs to an order of the group, so it is not
    // offered twice. Staged values are subtracted by the same key that is shown as CHAVE: an
    // advance of 10,000 with 2,000 deducted and 8,000 staged comes to 0 and leaves the list at the
    // next opening.
    return QStringLiteral(R"(SELECT /*PRG# 3321*/ X.* FROM (
SELECT TO_CHAR(NVL(A.SEQUENCIAL_TITULO_PAGAR, A.ID_ADIANTAMENTO_COMPRA_GADO)) AS CHAVE,
       A.VALOR
       - NVL((SELECT SUM(T.VALOR) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA T
               WHERE NVL(T.CODIGO_EMPENHO, 0) = NVL(A.CODIGO_EMPENHO, 0)
                 AND T.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
                 AND T.ID_ADIANTAMENTO_COMPRA_GADO = TO_CHAR(NVL(A.SEQUENCIAL_TITULO_PAGAR, A.ID_ADIANTAMENTO_COMPRA_GADO))), 0)
       - %2
       - %3 AS "Valor",
       0 AS RESSARCIMENTO_ABERTO, A.TIPO AS "Tipo", 'ORDEM COMPRA - ' || A.TIPO AS DESC_TIPO,
       CASE WHEN A.CODIGO_EMPENHO IS NOT NULL THEN LPAD(TO_CHAR(A.CODIGO_EMPENHO), 8, '0') || ' - ' || E.DESCRICAO END
         AS DESCRICAO_EMPENHO,
       A.CODIGO_EMPENHO, CASE WHEN A.SEQUENCIAL_TITULO_PAGAR IS NOT NULL THEN 1 ELSE 0 END AS TITULO_PAGAR,
       (SELECT TP.DATA_EMISSAO FROM TARVO_FIN.TITULO_PAGAR TP
         WHERE TP.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR) AS DATA_EMISSAO
  FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
  LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = A.CODIGO_EMPENHO
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
UNION ALL
SELECT TO_CHAR(A.SEQUENCIAL_TITULO_PAGAR),
       A.VALOR
       - NVL((SELECT SUM(T.VALOR) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA T
               WHERE NVL(T.CODIGO_EMPENHO, 0) = NVL(A.CODIGO_EMPENHO, 0)
                 AND T.ID_ADIANTAMENTO_COMPRA_GADO = TO_CHAR(A.SEQUENCIAL_TITULO_PAGAR)), 0)
       - %2
       - %3,
       0, A.TIPO, 'ORDEM COMPRA - ' || TO_CHAR(A.ID_ORDEM_COMPRA_GADO),
       CASE WHEN A.CODIGO_EMPENHO IS NOT NULL THEN LPAD(TO_CHAR(A.CODIGO_EMPENHO), 8, '0') || ' - ' || E.DESCRICAO END,
       A.CODIGO_EMPENHO, 1,
       (SELECT TP.DATA_EMISSAO FROM TARVO_FIN.TITULO_PAGAR TP
         WHERE TP.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR)
  FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_VEN.ENTIDADE D ON D.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
  LEFT JOIN TARVO_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO
  LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = A.CODIGO_EMPENHO
 WHERE A.ID_ORDEM_COMPRA_GADO <> :ID_ORDEM_COMPRA_GADO
   AND O.CODIGO_EMPRESA = :codigo_empresa
   AND A.SEQUENCIAL_TITULO_PAGAR IS NOT NULL
   AND NVL(A.TIPO, ' ') <> 'ICMS COMPRA'
   AND D.CODIGO_ENTIDADE IN %1
   AND EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO AC WHERE AC.ID_ORDEM_COMPRA_GADO <> A.ID_ORDEM_COMPRA_GADO)
UNION ALL
SELECT TO_CHAR(TP.SEQUENCIAL_TITULO_PAGAR),
       TP.VALOR - NVL(TARVO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(TP.SEQUENCIAL_TITULO_PAGAR), 0)
       - NVL((SELECT SUM(T.VALOR) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA T
               WHERE T.ID_ADIANTAMENTO_COMPRA_GADO = TO_CHAR(TP.SEQUENCIAL_TITULO_PAGAR)), 0)
       - NVL((SELECT SUM(N.VALOR) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
               WHERE N.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR), 0)
       - NVL((SELECT SUM(V.VALOR_PAGO) FROM TARVO_MAT.VENCIMENTOS_NOTA V
               WHERE V.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR), 0)
       - NVL((SELECT SUM(TARVO_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_NOMINAL(AR.SEQUENCIAL_TITULO_RECEBER))
                FROM TARVO_FIN.ADIANTAMENTO_RESARCIMENTO AR
               WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR), 0),
       NVL((SELECT SUM(TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(AR.SEQUENCIAL_TITULO_RECEBER))
              FROM TARVO_FIN.ADIANTAMENTO_RESARCIMENTO AR
             WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR), 0),
       'FINANCEIRO', 'FINANCEIRO', NULL, NULL, 1, TP.DATA_EMISSAO
  FROM TARVO_FIN.TITULO_PAGAR TP
  JOIN TARVO_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
 WHERE TP.ORIGEM = 'A'
   AND TP.CODIGO_EMPRESA = :codigo_empresa
   AND TP.CODIGO_FORNECEDOR IN %1
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A2
                     JOIN TARVO_PEC.ORDEM_COMPRA_GADO O2 ON O2.ID_ORDEM_COMPRA_GADO = A2.ID_ORDEM_COMPRA_GADO
                     JOIN TARVO_VEN.ENTIDADE D2 ON D2.ID_ENTIDADE = O2.ID_ENTIDADE_PROPRIETARIO
                    WHERE A2.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
                      AND D2.CODIGO_ENTIDADE IN %1)
   AND ((NOT EXISTS (SELECT 1 FROM TARVO_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
         AND TP.SEQUENCIAL_NOTA_ENTRADA IS NULL)
        OR TP.VALOR > NVL((SELECT SUM(V.VALOR_PAGO) FROM TARVO_MAT.VENCIMENTOS_NOTA V
                            WHERE V.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR), 0)
                      + NVL((SELECT SUM(TARVO_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_NOMINAL(AR.SEQUENCIAL_TITULO_RECEBER))
                               FROM TARVO_FIN.ADIANTAMENTO_RESARCIMENTO AR
                              WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR), 0))
   AND TP.VALOR > NVL((SELECT SUM(N.VALOR) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
                        WHERE N.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR), 0)
   AND TP.VALOR > NVL((SELECT SUM(T.VALOR) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA T
                        WHERE T.ID_ADIANTAMENTO_COMPRA_GADO = TO_CHAR(TP.SEQUENCIAL_TITULO_PAGAR)), 0)
) X
 WHERE X."Valor" - X.RESSARCIMENTO_ABERTO > 0%4
 ORDER BY X.DESC_TIPO, X.CHAVE)")
        .arg(grupo, deduzido, ressarcido, filtro);
}

namespace {

// The order's chosen deductions in the work table.
const char* const kSqlTemp = R"(SELECT /*PRG# 3321*/ T.CODIGO_EMPENHO, T.VALOR, T.VALOR_MAXIMO, T.TIPO,
       T.ID_ORDEM_COMPRA_GADO, T.ID_ADIANTAMENTO_COMPRA_GADO,
       CASE WHEN T.CODIGO_EMPENHO IS NOT NULL THEN LPAD(TO_CHAR(T.CODIGO_EMPENHO), 8, '0') || ' - ' || E.DESCRICAO END
         AS EMPENHO,
       CASE WHEN T.TIPO = 'FINANCEIRO' THEN 'FINANCEIRO' ELSE 'ORDEM COMPRA - ' || T.TIPO END AS DESC_TIPO,
       CASE WHEN T.TIPO IN ('ICMS COMPRA', 'FINANCEIRO') THEN 1 ELSE 0 END AS TITULO_PAGAR,
       CASE WHEN T.TIPO = 'FINANCEIRO' THEN TO_NUMBER(T.ID_ADIANTAMENTO_COMPRA_GADO)
            ELSE (SELECT MAX(A.SEQUENCIAL_TITULO_PAGAR) FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
                   WHERE TO_CHAR(A.SEQUENCIAL_TITULO_PAGAR) = T.ID_ADIANTAMENTO_COMPRA_GADO
                      OR TO_CHAR(A.ID_ADIANTAMENTO_COMPRA_GADO) = T.ID_ADIANTAMENTO_COMPRA_GADO) END
         AS SEQUENCIAL_TITULO_PAGAR,
       (SELECT SUM(T2.VALOR) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA T2
         WHERE T2.ID_ORDEM_COMPRA_GADO = T.ID_ORDEM_COMPRA_GADO) AS VALOR_TOTAL
  FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA T
  LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = T.CODIGO_EMPENHO
 WHERE T.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY T.TIPO, T.ID_ADIANTAMENTO_COMPRA_GADO)";

// An aggregate without GROUP BY returns one row even for an order with nothing staged, and NVL
// makes both sums 0, so the fields can be read without testing for an empty result. A row without
// TIPO enters neither sum, because comparing null with either list is not true.
const char* const kSqlTotais = R"(SELECT /*PRG# 3321*/
       NVL(SUM(CASE WHEN TIPO NOT IN ('COMPRA', 'FINANCEIRO') THEN VALOR END), 0) AS ICMS,
       NVL(SUM(CASE WHEN TIPO IN ('COMPRA', 'FINANCEIRO') THEN VALOR END), 0) AS COMPRA
  FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA
 WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)";

const QString kAtencao = QStringLiteral("Atenção");

QString valorTexto(double valor)
{
    return db::FormatFloat(QStringLiteral("#,###,##0.00"), valor);
}

// Only shows the message; callers that must stop throw platform::Abort right after it.
void avisoAtencao(const QString& texto)
{
    ui::MessageBox(texto, kAtencao, ui::MB_OK | ui::MB_ICONWARNING);
}

// Carries the refusal text in the exception instead of showing it here. Thrown inside the try of
// Confirma, it passes through the rollback and the restoring of the window's fields before it
// reaches the user.
[[noreturn]] void recusaConfirmacao(const QString& texto)
{
    throw platform::Exception(texto);
}

// Starts with the exclamation mark because it is glued to the end of an unfinished sentence; the
// texts built in Confirma therefore end without punctuation.
const QString kAjuste = QStringLiteral("! Ajuste a coluna \"Valor\" em Adiantamentos - Nota Fiscal de Entrada");

} // namespace

// Creates queries, handlers and controls in dependency order: the data sources need their queries,
// the grids need the data sources, and the value fields need GroupBox3. Nothing is opened here;
// FormShow does that once the settlement is known.
TF_FaturamentoDetalheDesconto::TF_FaturamentoDetalheDesconto(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_FaturamentoDetalheDesconto"));
    SetCaption(QStringLiteral("Parâmetros para o Acerto"));
    resize(860, 560);
    // The inherited exit button is hidden and B_Ok takes its place, calling the same B_SairClick.
    // Leaving through it therefore means confirming, and Confirma decides whether the window may
    // close.
    B_Sair->SetVisible(false);
    Sair1->SetShortCut(QKeySequence(Qt::Key_Return));

    B_Ok = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Ok"), QStringLiteral("&Ok"),
                               QStringLiteral("Confirma o lançamento do adiantamento"));
    B_Ok->OnClick = [this] { B_SairClick(); };

    // The query has the window as its Qt parent, so it is destroyed with it, and it is also
    // registered as a component of the form. The SQL is only stored at this point.
    auto consulta = [this](const char* nome, const QString& sql) {
        auto* q = new db::Query(this);
        q->setObjectName(QLatin1String(nome));
        AddComponent(q, ui::ComponentKind::Query);
        q->SQL = sql;
        return q;
    };
    auto fonte = [this](db::Query* q) {
        auto* ds = new db::DataSource(this);
        ds->SetDataSet(q);
        return ds;
    };
    Q_Adiantamento = consulta("Q_Adiantamento", SqlAdiantamentosDisponiveis());
    Q_Adiantamento->AfterOpen = [this](db::Query&) { Q_AdiantamentoAfterOpen(); };
    DS_Adiantamento = fonte(Q_Adiantamento);

    Q_TempAdiantamentoNotaEntrada = consulta("Q_TempAdiantamentoNotaEntrada", QString::fromUtf8(kSqlTemp));
    Upd_TempAdiantamentoNotaEntrada = new db::UpdateSql(this);
    Upd_TempAdiantamentoNotaEntrada->setObjectName(QStringLiteral("Upd_TempAdiantamentoNotaEntrada"));
    // Only VALOR is written, which matches the lower grid, where the other columns are read-only.
    // The row is found by its commitment and key as they were read; NVL on both sides lets a row
    // without a commitment match itself, since null = null is not true in SQL. Insertions and
    // deletions do not pass through this object: AdicionaLinha and RemoveLinha run their own
    // statements.
    Upd_TempAdiantamentoNotaEntrada->ModifySQL =
        QStringLiteral(R"(UPDATE /*PRG# 3321*/ TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA SET VALOR = :VALOR
 WHERE NVL(CODIGO_EMPENHO, 0) = NVL(:OLD_CODIGO_EMPENHO, 0)
   AND ID_ADIANTAMENTO_COMPRA_GADO = :OLD_ID_ADIANTAMENTO_COMPRA_GADO)");
    // With cached updates a Post only reaches the query's cache. The AfterPost handler below is
    // what sends the change to the work table, so the two settings belong together.
    Q_TempAdiantamentoNotaEntrada->CachedUpdates = true;
    Q_TempAdiantamentoNotaEntrada->UpdateObject = Upd_TempAdiantamentoNotaEntrada;
    Q_TempAdiantamentoNotaEntrada->AfterOpen = [this](db::Query&) { Q_TempAdiantamentoNotaEntradaAfterOpen(); };
    Q_TempAdiantamentoNotaEntrada->BeforePost = [this](db::Query&) { Q_TempAdiantamentoNotaEntradaBeforePost(); };
    Q_TempAdiantamentoNotaEntrada->AfterPost = [this](db::Query&) { Q_TempAdiantamentoNotaEntradaAfterPost(); };
    DS_TempAdiantamentoNotaEntrada = fonte(Q_TempAdiantamentoNotaEntrada);
    Q_Totais = consulta("Q_Totais", QString::fromUtf8(kSqlTotais));

    // The body starts 32 pixels down and is 528 high, which fills the 560 given to resize above. A
    // change to one of these numbers needs the others adjusted.
    auto* corpo = new QWidget(this);
    corpo->setGeometry(0, 32, 860, 528);
    GroupBox1 = new ui::GroupBox(corpo, QStringLiteral("GroupBox1"), QStringLiteral("Adiantamentos - Ordem de Compra"));
    GroupBox1->SetBounds(4, 4, 852, 200);
    DBGrid1 = new ui::DbGrid(GroupBox1, QStringLiteral("DBGrid1"), DS_Adiantamento);
    DBGrid1->SetBounds(8, 20, 836, 172);
    // The upper list is never typed in; a partial deduction is made by adding the advance and then
    // lowering the value in the lower grid. Several rows may be selected and added together.
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetMultiSelect(true);
    DBGrid1->AddColumn(QStringLiteral("CHAVE"), QStringLiteral("Chave Título Pagar"), 130);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO_EMPENHO"), QStringLiteral("Conta Contábil"), 210);
    DBGrid1->AddColumn(QStringLiteral("Valor"), QStringLiteral("Valor"), 90);
    DBGrid1->AddColumn(QStringLiteral("RESSARCIMENTO_ABERTO"), QStringLiteral("Ressarcimento em Aberto"), 160);
    DBGrid1->AddColumn(QStringLiteral("DESC_TIPO"), QStringLiteral("Tipo"), 130);
    DBGrid1->OnDrawCell = [](const ui::GridRow&, const ui::Column& coluna, ui::CellStyle& estilo) {
        if (coluna.FieldName == QLatin1String("Valor"))
            estilo.Background = QColor(0xFF, 0xC4, 0xA8); // 11060735
    };
    DBGrid1->OnDblClick = [this] { SpeedButton2Click(); };

    SpeedButton2 = new ui::SpeedButton(corpo, QStringLiteral("SpeedButton2"), QStringLiteral("&Adiciona"));
    SpeedButton2->SetBounds(4, 210, 100, 25);
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3 = new ui::SpeedButton(corpo, QStringLiteral("SpeedButton3"), QStringLiteral("&Remove"));
    SpeedButton3->SetBounds(108, 210, 100, 25);
    SpeedButton3->OnClick = [this] { SpeedButton3Click(); };

    GroupBox2 = new ui::GroupBox(corpo, QStringLiteral("GroupBox2"),
                                 QStringLiteral("Adiantamentos - Nota Fiscal de Entrada"));
    GroupBox2->SetBounds(4, 240, 852, 180);
    DBGrid2 = new ui::DbGrid(GroupBox2, QStringLiteral("DBGrid2"), DS_TempAdiantamentoNotaEntrada);
    DBGrid2->SetBounds(8, 20, 836, 152);
    DBGrid2->SetMultiSelect(true);
    // The key, the commitment and the kind identify the staged row for the update and the delete,
    // so they stay read-only; VALOR is the one column open to typing.
    DBGrid2->AddColumn(QStringLiteral("ID_ADIANTAMENTO_COMPRA_GADO"), QStringLiteral("Chave Título Pagar"), 130)
        ->ReadOnly = true;
    DBGrid2->AddColumn(QStringLiteral("EMPENHO"), QStringLiteral("Conta Contábil"), 270)->ReadOnly = true;
    DBGrid2->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 110);
    DBGrid2->AddColumn(QStringLiteral("DESC_TIPO"), QStringLiteral("Tipo"), 200)->ReadOnly = true;
    DBGrid2->OnDrawCell = [](const ui::GridRow&, const ui::Column& coluna, ui::CellStyle& estilo) {
        if (coluna.FieldName == QLatin1String("VALOR"))
            estilo.Background = QColor(0xFF, 0xFF, 0xC6); // 13041663
    };
    DBGrid2->OnDblClick = [this] { SpeedButton3Click(); };
    // Leaving the grid, leaving the value column and pressing Enter all end in PostaEscolhido. It
    // does nothing when no edit is pending, so two of these events in a row do no harm.
    DBGrid2->OnExit = [this] { DBGrid2Exit(); };
    DBGrid2->OnFocusedColumnChanged = [this](ui::Column* deixada) { DBGrid2ColExit(deixada); };
    DBGrid2->OnKeyPress = [this](QChar& key) { DBGrid2KeyPress(key); };

    GroupBox3 = new ui::GroupBox(corpo, QStringLiteral("GroupBox3"), QStringLiteral("Parâmetros para o Acerto"));
    GroupBox3->SetBounds(4, 424, 852, 64);
    // The label comes back through a reference to the member pointer, while the edit is the return
    // value. Starting at 0 gives the totals a defined value before the first AbreListas fills
    // them.
    auto valor = [this](const char* nome, const char* titulo, int x, ui::Label*& rotulo) {
        rotulo = new ui::Label(GroupBox3, QLatin1String(nome) + QStringLiteral("Label"), QString::fromUtf8(titulo));
        rotulo->SetBounds(x, 18, 160, 16);
        auto* e = new ui::NumericEdit(GroupBox3, QLatin1String(nome));
        e->SetBounds(x, 34, 160, 22);
        e->DisplayFormat = QStringLiteral(",0.00");
        e->SetValue(0);
        return e;
    };
    edtDespesa = valor("edtDespesa", "Despesa", 12, Label1);
    edtAdiantamentoIcms = valor("edtAdiantamentoIcms", "Adiantamento de ICMS", 200, Label2);
    edtAdiantamentoCompra = valor("edtAdiantamentoCompra", "Adiantamento de Compra", 388, Label3);
    // Both totals are results of the work table and are rewritten by AbreListas. Only the expense
    // is typed by the user.
    edtAdiantamentoIcms->SetReadOnly(true);
    edtAdiantamentoCompra->SetReadOnly(true);
}

// Keeps the list's SQL as the constructor left it. AbreListas writes this text back before
// opening, so this has to run before the window is first shown.
void TF_FaturamentoDetalheDesconto::FormCreate()
{
    TF_Single_Form5::FormCreate();
    sql_adiantamento = Q_Adiantamento->SQL.Text();
}

// --- the settlement in hand ------------------------------------------------------------------------

double TF_FaturamentoDetalheDesconto::Ordem() const
{
    // For a real settlement the order comes from Situacao. Otherwise it is the settlement window's
    // current order, or 0 when that window does not exist. Empresa and Pecuarista choose their
    // source the same way, so the three describe the same settlement.
    if (Real())
        return Situacao.ordem;
    return F_FaturamentoDetalhe ? F_FaturamentoDetalhe->OrdemCompra() : 0;
}

double TF_FaturamentoDetalheDesconto::Empresa() const
{
    if (Real())
        return Situacao.empresa;
    return F_FaturamentoDetalhe ? F_FaturamentoDetalhe->Empresa() : 0;
}

QVariant TF_FaturamentoDetalheDesconto::Pecuarista() const
{
    if (Real())
        return Situacao.pecuarista;
    return F_FaturamentoDetalhe ? F_FaturamentoDetalhe->Ordem(QStringLiteral("Código Pecuarista")) : QVariant();
}

// Gives the current invoice of the settlement. An empty value means the item window is absent or
// its invoice list is closed or has no rows. Bound as null it equals no SEQUENCIAL_NOTA_ENTRADA,
// so the statements that filter by it then find nothing on the invoice side.
QVariant TF_FaturamentoDetalheDesconto::NotaEntradaAtual() const
{
    if (Real())
        return Situacao.notaEntrada;
    if (!F_ItemFaturamentoDetalhe)
        return {};
    db::Query* notas = F_ItemFaturamentoDetalhe->Q_AcertoNotaFiscal;
    if (!notas->Active() || notas->IsEmpty())
        return {};
    return notas->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value();
}

// --- showing -----------------------------------------------------------------------------------------

void TF_FaturamentoDetalheDesconto::FormShow()
{
    TF_Single_Form5::FormShow();
    // 1.
    m_confirmado = false;
    // Only an empty value gets the default, so a letter set by the caller before showing the
    // window is kept.
    if (situacao_lote.isEmpty())
        situacao_lote = QStringLiteral("C");
    if (edtDespesa->CanFocus())
        edtDespesa->SetFocus();
    // 2.
    AbreListas();
    // 3. A total of 0 drops the rows of its kind left behind; the kinds are those of the totals, so
    // a financial advance, counted with the purchases, stays while its total is not 0.
    const QVariantMap ordem{{QStringLiteral("ID_ORDEM_COMPRA_GADO"), Ordem()}};
    // The totals tested here were just filled by AbreListas, so the lists must be opened first.
    // NVL brings rows without a TIPO into this delete, although they count in neither total.
    if (edtAdiantamentoIcms->Value() == 0)
        executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA WHERE "
                               "ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND NVL(TIPO, ' ') NOT IN ('COMPRA', "
                               "'FINANCEIRO')"),
                ordem);
    if (edtAdiantamentoCompra->Value() == 0)
        executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA WHERE "
                               "ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND TIPO IN ('COMPRA', 'FINANCEIRO')"),
                ordem);
    // The available values subtract what is staged, so a delete from the work table makes the
    // lists, the totals and the buttons out of date; they are read again.
    if (edtAdiantamentoIcms->Value() == 0 || edtAdiantamentoCompra->Value() == 0)
        AbreListas();
}

// The single refresh after a change: available advances, staged rows, totals and buttons, in that
// order. It closes and reopens both lists, so row numbers and selections taken before the call no
// longer hold, and an edit still pending in the lower list has to be posted or cancelled
// beforehand.
void TF_FaturamentoDetalheDesconto::AbreListas()
{
    Q_Adiantamento->Close();
    // The base text is written back on each opening, which drops any SQL set on the query in the
    // meantime. The binds are filled after the text they belong to.
    Q_Adiantamento->SQL = sql_adiantamento;
    Q_Adiantamento->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = Ordem();
    Q_Adiantamento->ParamByName(QStringLiteral("codigo_empresa"))->Value = Empresa();
    Q_Adiantamento->ParamByName(QStringLiteral("codigo_fornecedor"))->Value = Pecuarista();
    Q_Adiantamento->Open();
    reabre(Q_TempAdiantamentoNotaEntrada, QStringLiteral("ID_ORDEM_COMPRA_GADO"), Ordem());
    reabre(Q_Totais, QStringLiteral("ID_ORDEM_COMPRA_GADO"), Ordem());
    // The totals are taken from the work table rather than added up on screen, so they agree with
    // the staged rows whatever changed them.
    edtAdiantamentoIcms->SetValue(Q_Totais->FieldByName(QStringLiteral("ICMS"))->AsFloat());
    edtAdiantamentoCompra->SetValue(Q_Totais->FieldByName(QStringLiteral("COMPRA"))->AsFloat());
    AtualizaBotoes();
}

// Reads both lists, so it has to run after they are opened. The click handlers test the same state
// again, because a double click on a grid reaches them without passing through the button.
void TF_FaturamentoDetalheDesconto::AtualizaBotoes()
{
    SpeedButton2->SetEnabled(!Q_Adiantamento->IsEmpty());
    SpeedButton3->SetEnabled(!Q_TempAdiantamentoNotaEntrada->IsEmpty());
}

void TF_FaturamentoDetalheDesconto::Q_AdiantamentoAfterOpen()
{
    for (const char* campo : {"Valor", "RESSARCIMENTO_ABERTO"})
        Q_Adiantamento->FieldByName(QLatin1String(campo))->DisplayFormat = QStringLiteral("##,###,##0.00");
    // Each column as wide as its texts: the kinds ("ORDEM COMPRA - ICMS COMPRA") are read whole.
    AjustaColunasAoConteudo(*DBGrid1);
}

void TF_FaturamentoDetalheDesconto::Q_TempAdiantamentoNotaEntradaAfterOpen()
{
    for (const char* campo : {"VALOR", "VALOR_MAXIMO", "VALOR_TOTAL"})
        Q_TempAdiantamentoNotaEntrada->FieldByName(QLatin1String(campo))->DisplayFormat =
            QStringLiteral("##,###,##0.00");
    AjustaColunasAoConteudo(*DBGrid2);
}

// --- adding and removing -------------------------------------------------------------------------------

void TF_FaturamentoDetalheDesconto::SpeedButton2Click()
{
    if (!SpeedButton2->Enabled() || Q_Adiantamento->IsEmpty())
        return;
    // With nothing selected, the current row is used. The numbers refer to the list as it is open
    // now, which is why the lists are only reopened after the loop.
    QList<int> linhas = DBGrid1->SelectedRows();
    if (linhas.isEmpty())
        linhas << Q_Adiantamento->CurrentRow();
    // The controls are detached while the rows are worked through and must be attached again on
    // both ways out; otherwise the grid would stay cut off from its data after a refused row.
    Q_Adiantamento->DisableControls();
    try {
        for (int linha : linhas)
            AdicionaLinha(linha);
    } catch (...) {
        // Rows added before the failing one have already reached the work table and nothing here
        // takes them back. The lists are therefore reopened so the user sees what was staged, and
        // the refusal goes on to the caller.
        Q_Adiantamento->EnableControls();
        AbreListas();
        throw;
    }
    Q_Adiantamento->EnableControls();
    // 5.
    AbreListas();
    if (!Q_TempAdiantamentoNotaEntrada->IsEmpty() && !Q_Adiantamento->IsEmpty())
        DBGrid1->ClearSelection();
}

// Stages one row of the upper list or throws. Values are read by row number instead of from the
// current record, because a multiple selection does not move the cursor. The steps are: refuse a
// duplicate, look up what the commitment already has, check the advance's title, and then insert
// or update the work table.
void TF_FaturamentoDetalheDesconto::AdicionaLinha(int linha)
{
    db::Query& q = *Q_Adiantamento;
    auto valor = [&q, linha](const char* campo) {
        return q.ValueAt(linha, q.FieldByName(QLatin1String(campo))->Index());
    };
    const QString chave = valor("CHAVE").toString();
    const QVariant empenho = valor("CODIGO_EMPENHO");
    const QString tipo = valor("Tipo").toString();
    const double disponivel = valor("Valor").toDouble();
    const double ressarcimento = valor("RESSARCIMENTO_ABERTO").toDouble();
    const int comTitulo = valor("TITULO_PAGAR").toInt();
    const double ordem = Ordem();

    // 1. One deduction per advance and settlement invoice.
    const double jaLancado =
        primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/
       (SELECT COUNT(*) FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA
         WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND TO_CHAR(SEQUENCIAL_TITULO_PAGAR) = :CHAVE)
     + (SELECT COUNT(*) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA WHERE ID_ADIANTAMENTO_COMPRA_GADO = :CHAVE)
  FROM DUAL)"),
                      {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), NotaEntradaAtual()},
                       {QStringLiteral("CHAVE"), chave}})
            .toDouble();
    // The staged rows are counted by key alone, without the order, so a key staged through this
    // dialog stands once in the work table. To deduct more of an advance already there, its row
    // has to be removed and added again. With no current invoice the first count is 0 and only the
    // staged rows decide.
    if (jaLancado > 0) {
        avisoAtencao(QStringLiteral("Este adiantamento já foi adicionado parcialmente neste Acerto! Exclua e "
                                    "efetue um único lançamento com o valor total."));
        throw platform::Abort();
    }
    // 2.
    Adiantamento_compra_gado = chave;
    // One set of binds serves both the sum below and the update at the end, so the two speak of
    // the same order and commitment. An advance without a commitment is compared as 0.
    const QVariantMap doEmpenho{{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem},
                                {QStringLiteral("CODIGO_EMPENHO"), empenho}};
    // SUM over no rows gives null, not 0, and that difference is used below: null means nothing
    // was recorded for this commitment, so the advance is inserted as a new row.
    const QVariant registrado = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ SUM(N.VALOR)
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
 WHERE NVL(N.CODIGO_EMPENHO, 0) = NVL(:CODIGO_EMPENHO, 0)
   AND (EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
                  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = ANF.ID_ACERTO
                 WHERE ANF.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA
                   AND A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)
        OR EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO A
                    WHERE A.ID_ACERTO = N.ID_ACERTO AND A.SITUACAO_ACERTO = 'R'
                      AND A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)))"),
                                              doEmpenho);
    const bool temLinhas =
        primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ COUNT(*) FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA "
                                     "WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                      {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}})
            .toDouble() > 0;

    // The advance's title must be paid; an ICMS advance may still be open until it falls due.
    auto titulo = comTitulo == 1 ? abre(QStringLiteral("SELECT /*PRG# 3321*/ DATA_BAIXA, DATA_VENCIMENTO FROM "
                                                       "TARVO_FIN.TITULO_PAGAR WHERE "
                                                       "TO_CHAR(SEQUENCIAL_TITULO_PAGAR) = :CHAVE"),
                                       {{QStringLiteral("CHAVE"), chave}})
                                 : nullptr;
    // A title counts as paid once it has a DATA_BAIXA. An advance without a title has a null query
    // here and is not held back by exigePago, while a row marked as having a title that is not
    // found counts as unpaid.
    const bool pago = titulo && !titulo->IsEmpty() && !titulo->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull();
    auto exigePago = [&] {
        if (titulo && !pago) {
            erro(QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título para poder "
                                "inclui-lo no acerto!"));
            throw platform::Abort();
        }
    };

    // A new row is inserted when nothing was recorded for the commitment or when the order has
    // nothing staged yet. Only when both exist does the code go on to the update.
    if (registrado.isNull() || !temLinhas) {
        // 3.
        if (!tipo.contains(QLatin1String("ICMS"))) {
            exigePago();
        } else if (titulo && !pago && !titulo->IsEmpty()) {
            // An unpaid ICMS title passes up to and including its due date: due on the 10th, it is
            // accepted on the 10th and refused on the 11th. A title without a due date passes too.
            // The comparison uses the date from RetornaDataHoraServidor, not the workstation's
            // clock.
            const QDate vencimento = titulo->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime().date();
            if (vencimento.isValid() && vencimento < RetornaDataHoraServidor().date()) {
                erro(QStringLiteral("O adiantamento está vencido! Efetue a liquidação do título ") + chave +
                     QStringLiteral(" para poder inclui-lo no acerto!"));
                throw platform::Abort();
            }
        }
        // The same amount goes into VALOR and VALOR_MAXIMO: with 1,000 available and 250 of
        // reimbursement still open, both become 750. VALOR may be lowered later, while
        // VALOR_MAXIMO stays as the ceiling that BeforePost checks. An empty or zero commitment is
        // stored as null, which the NVL comparisons treat as 0.
        executa(QStringLiteral(R"(INSERT /*PRG# 3321*/ INTO TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA
  (CODIGO_EMPENHO, VALOR, VALOR_MAXIMO, TIPO, ID_ORDEM_COMPRA_GADO, ID_ADIANTAMENTO_COMPRA_GADO, TITULO_PAGAR)
VALUES (:CODIGO_EMPENHO, :VALOR, :VALOR, :TIPO, :ID_ORDEM_COMPRA_GADO, :CHAVE, :TITULO_PAGAR))"),
                {{QStringLiteral("CODIGO_EMPENHO"), vazioOuZero(empenho) ? QVariant() : empenho},
                 {QStringLiteral("VALOR"), Redonda(disponivel - ressarcimento, 2)},
                 {QStringLiteral("TIPO"), tipo},
                 {QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem},
                 {QStringLiteral("CHAVE"), chave},
                 {QStringLiteral("TITULO_PAGAR"), comTitulo}});
        return;
    }
    // 4. The commitment already has deductions: its rows grow by this advance.
    exigePago();
    QVariantMap valores = doEmpenho;
    valores.insert(QStringLiteral("VALOR"), Redonda(registrado.toDouble() + disponivel, 2));
    executa(QStringLiteral(R"(UPDATE /*PRG# 3321*/ TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA SET VALOR = :VALOR
 WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND NVL(CODIGO_EMPENHO, 0) = NVL(:CODIGO_EMPENHO, 0))"),
            valores);
}

// Removes the selected staged rows, or the current one when none is selected, and then refreshes
// the lists.
void TF_FaturamentoDetalheDesconto::SpeedButton3Click()
{
    if (!SpeedButton3->Enabled() || Q_TempAdiantamentoNotaEntrada->IsEmpty())
        return;
    // A pending edit is dropped, not posted. Posting would reopen the lists through AfterPost, and
    // the delete looks for the value stored in the work table, which a half-typed amount would not
    // match.
    if (editandoOuInserindo(Q_TempAdiantamentoNotaEntrada))
        Q_TempAdiantamentoNotaEntrada->Cancel();
    QList<int> linhas = DBGrid2->SelectedRows();
    if (linhas.isEmpty())
        linhas << Q_TempAdiantamentoNotaEntrada->CurrentRow();
    // RemoveLinha changes the database but not the open list, so the row numbers stay right
    // through the loop. If a row fails, the lists are still reopened, since the rows before it may
    // already be gone.
    try {
        for (int linha : linhas)
            RemoveLinha(linha);
    } catch (...) {
        AbreListas();
        throw;
    }
    // 3.
    AbreListas();
}

// Deletes one staged row, found by its commitment, value, kind, order and key together, and undoes
// the title's link to an invoice when the row has one. It relies on the list still holding the
// values as they were read, so it must run before AbreListas.
void TF_FaturamentoDetalheDesconto::RemoveLinha(int linha)
{
    db::Query& q = *Q_TempAdiantamentoNotaEntrada;
    auto valor = [&q, linha](const char* campo) {
        return q.ValueAt(linha, q.FieldByName(QLatin1String(campo))->Index());
    };
    // 1.
    executa(QStringLiteral(R"(DELETE /*PRG# 3321*/ FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA
 WHERE NVL(CODIGO_EMPENHO, 0) = NVL(:CODIGO_EMPENHO, 0) AND VALOR = :VALOR AND TIPO = :TIPO
   AND ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND ID_ADIANTAMENTO_COMPRA_GADO = :CHAVE)"),
            {{QStringLiteral("CODIGO_EMPENHO"), valor("CODIGO_EMPENHO")},
             {QStringLiteral("VALOR"), valor("VALOR")},
             {QStringLiteral("TIPO"), valor("TIPO")},
             {QStringLiteral("ID_ORDEM_COMPRA_GADO"), Ordem()},
             {QStringLiteral("CHAVE"), valor("ID_ADIANTAMENTO_COMPRA_GADO")}});
    ui::NumericEdit* total = valor("TIPO").toString() != QLatin1String("COMPRA") ? edtAdiantamentoIcms
                                                                                 : edtAdiantamentoCompra;
    total->SetValue(total->Value() - valor("VALOR").toDouble());
    // 2. The title leaves the current invoice.
    if (valor("TITULO_PAGAR").toInt() == 1) {
        // TITULO_PAGAR and SEQUENCIAL_TITULO_PAGAR are worked out by the lower list's query: the
        // flag is 1 for ICMS COMPRA and FINANCEIRO, so a COMPRA row skips this part. Without a
        // current invoice the first bind is null and no instalment is deleted.
        const QVariantMap titulo{{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), NotaEntradaAtual()},
                                 {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), valor("SEQUENCIAL_TITULO_PAGAR")}};
        executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA "
                               "= :SEQUENCIAL_NOTA_ENTRADA AND SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                titulo);
        executa(QStringLiteral("UPDATE /*PRG# 3321*/ TARVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL "
                               "WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND "
                               "SEQUENCIAL_NOTA_ENTRADA IS NOT NULL"),
                {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), valor("SEQUENCIAL_TITULO_PAGAR")}});
    }
}

// --- editing a chosen value ------------------------------------------------------------------------------

void TF_FaturamentoDetalheDesconto::Q_TempAdiantamentoNotaEntradaBeforePost()
{
    // Both amounts are rounded to cents before they are compared, so a binary remainder does not
    // refuse a value equal to its ceiling. With a ceiling of 750.00, 750.00 passes and 750.01
    // stops the post.
    db::Query& q = *Q_TempAdiantamentoNotaEntrada;
    const double valor = q.FieldByName(QStringLiteral("VALOR"))->AsFloat();
    const double maximo = q.FieldByName(QStringLiteral("VALOR_MAXIMO"))->AsFloat();
    if (Redonda(valor, 2) > Redonda(maximo, 2)) {
        avisoAtencao(QStringLiteral("Operação não permitida! O Valor informado ") + valorTexto(valor) +
                     QStringLiteral(" é maior que o valor máximo ") + valorTexto(maximo) +
                     QStringLiteral(" (Valor - Ressarcimento em Aberto)."));
        throw platform::Abort();
    }
}

// Sends the posted value to the work table at once. If that fails, the cached change is discarded
// so that it is not applied again by a later post, and the error goes on. On success the lists are
// reopened, because the balance above and the totals below depend on the value just changed.
void TF_FaturamentoDetalheDesconto::Q_TempAdiantamentoNotaEntradaAfterPost()
{
    db::Query& q = *Q_TempAdiantamentoNotaEntrada;
    try {
        q.ApplyUpdates();
        q.CommitUpdates();
    } catch (...) {
        q.CancelUpdates();
        throw;
    }
    AbreListas();
}

// Finishes whatever edit is pending in the lower list and returns at once when there is none,
// which lets the grid events, Confirma and FormCloseQuery call it freely. An inserted row whose
// value is still 0 is cancelled instead of posted. A post may throw from BeforePost, and then the
// caller does not go on.
void TF_FaturamentoDetalheDesconto::PostaEscolhido()
{
    db::Query& q = *Q_TempAdiantamentoNotaEntrada;
    if (!editandoOuInserindo(&q))
        return;
    if (q.State() == db::DataSetState::Insert && q.FieldByName(QStringLiteral("VALOR"))->AsFloat() == 0)
        q.Cancel();
    else
        q.Post();
}

void TF_FaturamentoDetalheDesconto::DBGrid2Exit()
{
    PostaEscolhido();
}

// Receives the column being left, which may be null. Only the value column triggers a post; moving
// between the read-only columns leaves the row alone.
void TF_FaturamentoDetalheDesconto::DBGrid2ColExit(ui::Column* deixada)
{
    if (deixada && deixada->FieldName == QLatin1String("VALOR"))
        PostaEscolhido();
}

void TF_FaturamentoDetalheDesconto::DBGrid2KeyPress(QChar& key)
{
    if (key == QChar(13)) {
        PostaEscolhido();
        // The key is cleared after use so that Enter ends here as the end of the edit and is not
        // handled again.
        key = QChar();
    }
}

// --- confirming and closing ------------------------------------------------------------------------------

void TF_FaturamentoDetalheDesconto::B_SairClick()
{
    Confirma();
}

void TF_FaturamentoDetalheDesconto::Confirma()
{
    const bool real = Real();
    TF_FaturamentoDetalhe* fat = F_FaturamentoDetalhe;
    // Outside a real settlement ItemDetalhe() builds the item window when it does not exist yet,
    // so the calculation can use its queries. In a real settlement this pointer may be null; the
    // uses of item below are all on the other path.
    TF_ItemFaturamentoDetalhe* item = !real && fat ? &fat->ItemDetalhe() : F_ItemFaturamentoDetalhe.data();
    if (!real && (!fat || !item))
        throw platform::Exception(QStringLiteral("O acerto é aberto pela janela do faturamento."));
    if (real && !Situacao.acerto)
        throw platform::Exception(QStringLiteral("O acerto é aberto pela situação do acerto."));
    db::Query& acerto = real ? *Situacao.acerto : *fat->Q_Acerto;
    auto campo = [&acerto](const char* nome) { return acerto.FieldByName(QLatin1String(nome)); };
    const QVariant idAcerto = campo("ID_ACERTO")->Value();

    // 1.
    PostaEscolhido();
    // 2. What the settlement's invoices already deduct.
    const double valorAdiantamento = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(SUM(N.VALOR), 0)
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
 WHERE N.SEQUENCIAL_NOTA_ENTRADA IN (SELECT ANF.SEQUENCIAL_NOTA_ENTRADA FROM TARVO_PEC.ACERTO_NOTA_FISCAL ANF
                                      WHERE ANF.ID_ACERTO = :ID_ACERTO)
   AND (N.SEQUENCIAL_TITULO_PAGAR IN (SELECT A.SEQUENCIAL_TITULO_PAGAR FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A)
        OR N.ID_ADIANTAMENTO_COMPRA_GADO IN (SELECT A.ID_ADIANTAMENTO_COMPRA_GADO
                                               FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
                                              WHERE A.SEQUENCIAL_TITULO_PAGAR IS NULL)
        OR (N.SEQUENCIAL_TITULO_PAGAR IN (SELECT F.SEQUENCIAL_TITULO_PAGAR FROM TARVO_FIN.ADIANTAMENTO_FORNECEDOR F)
            AND N.SEQUENCIAL_TITULO_PAGAR NOT IN (SELECT A.SEQUENCIAL_TITULO_PAGAR
                                                    FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
                                                   WHERE A.SEQUENCIAL_TITULO_PAGAR IS NOT NULL))))"),
                                                   {{QStringLiteral("ID_ACERTO"), idAcerto}})
                                         .toDouble();
    // 3.
    const double D = edtDespesa->Value();
    const double I = edtAdiantamentoIcms->Value();
    const double C = edtAdiantamentoCompra->Value();
    const double adiantamentoCompra = campo("ADIANTAMENTO_COMPRA")->AsFloat();
    const double icmsOrigem = campo("ICMS_ORIGEM")->AsFloat();
    // The typed expense is added to the one already on the row: 80 stored and 20 typed give 100,
    // and 100 is what is saved.
    const double E = campo("VALOR_DESPESAS")->AsFloat() + D;
    // What the invoices already deduct is split by kind: the part held in ADIANTAMENTO_COMPRA goes
    // to purchases, the rest to ICMS. With 500 recorded, 300 of it for purchases, I = 100 and C =
    // 50, A_I is 100 + 200 = 300 and A_C is 50 + 300 = 350. Together they make 650, the same as
    // 500 + 100 + 50.
    const double A_I = I + (valorAdiantamento - adiantamentoCompra);
    const double A_C = C + adiantamentoCompra;
    double F = 0;
    // F is the part of the ICMS advance above ICMS_ORIGEM: 300 against 200 gives 100, and 150
    // against 200 gives 0. It stays 0 for a real settlement or when either amount is not positive.
    if (!real && A_I > 0 && icmsOrigem > 0)
        F = std::max(A_I - icmsOrigem, 0.0);
    // A real settlement's row carries no legal-entity flag and no incentive.
    auto opcional = [&acerto](const char* nome) {
        db::Field* f = acerto.FindField(QLatin1String(nome));
        return f ? f->AsFloat() : 0.0;
    };
    const bool pessoaJuridica = opcional("ACERTO_PESSOA_JURIDICA") == 1;
    const QVariant nota = real ? Situacao.notaEntrada : campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    // H is the amount later held against the legal entity's invoice. It is the purchase advance
    // chosen now, plus what the item window reports for that invoice and settlement when the
    // settlement is not a real one.
    const double H = pessoaJuridica && !real
                         ? C + item->valorAdiantamentoNotaFiscalPessoaJuridica(nota.toDouble(), idAcerto.toDouble())
                         : C;
    // 4. Nothing to deduct: the dialog stays open.
    if (E + A_C + A_I <= 0)
        return;

    // 5.
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    // A transaction is opened only when none is running. Inside a caller's transaction this method
    // neither commits nor rolls back: it rethrows, and the caller decides about the whole unit of
    // work.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    if (fat && !real)
        fat->gerando_acerto = true;
    // The window's fields are not covered by the database rollback, so the previous situation is
    // kept here and put back by the catch, which also lowers gerando_acerto.
    const QString situacaoAnterior = real ? QString() : fat->situacao_acerto;
    try {
        // a.
        const double empresa = Empresa();
        // A real settlement takes the state from the callback when there is one and from the fixed
        // field otherwise. In the other case the state is read from the rural property on the row,
        // and is empty when the property is not found.
        QString uf = real && Situacao.estado ? Situacao.estado() : Situacao.uf;
        double lote = Situacao.numeroLote;
        if (!real) {
            reabre(item->Q_Estado, QStringLiteral("ID_PROPRIEDADE_RURAL"), campo("ID_PROPRIEDADE_RURAL")->Value());
            uf = item->Q_Estado->IsEmpty() ? QString() : item->Q_Estado->FieldByName(QStringLiteral("UF"))->AsString();
            lote = fat->NumeroLote;
        }
        // With FUNRURAL_LIVRE equal to 1 the rate goes into the calculation as 0, and 0 is also
        // written to the row further down, so the stored rate agrees with the calculated value.
        // This is not looked up for a real settlement, which uses the rate on its row.
        const bool livre =
            !real && primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ NVL(FUNRURAL_LIVRE, 0) FROM "
                                                  "TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID"),
                                   {{QStringLiteral("ID"), Ordem()}})
                             .toDouble() == 1;
        // The column name is put into the SQL text because an identifier cannot be a bind, so it
        // has to be a literal from the code, as in the one call below. A company without a
        // parameter row yields an empty value, which reads as 0.
        auto parametro = [empresa](const char* coluna) {
            return primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ NVL(%1, 0) FROM TARVO_PEC.PARAMETROS WHERE "
                                                "CODIGO_EMPRESA = :EMPRESA")
                                     .arg(QLatin1String(coluna)),
                                 {{QStringLiteral("EMPRESA"), empresa}})
                .toDouble();
        };
        // b.
        EntradaSubtotal entrada;
        entrada.empresa = empresa;
        entrada.acerto = idAcerto.toDouble();
        entrada.lote = lote;
        entrada.aliquota = livre ? 0 : campo("ALIQUOTA_FUNRURAL")->AsFloat();
        entrada.situacao = 1;
        entrada.despesa = E;
        entrada.uf = uf;
        // When A_I and ICMS_ORIGEM are both positive, the sum equals the greater of the two: 200 +
        // 100 = 300 for an advance of 300, and 200 + 0 = 200 for one of 150. A real settlement
        // passes its ICMS advance directly.
        entrada.adiantamentoIcms = real ? A_I : icmsOrigem + F;
        entrada.quantidadeItem = real && Situacao.quantidadeItens ? Situacao.quantidadeItens(lote)
                                                                  : QuantidadeItens(idAcerto.toDouble(), lote);
        entrada.incentivo = opcional("VALOR_INCENTIVO");
        const SubtotalNota subtotal = CalculaSubTotal(entrada);
        // S becomes the gross value. A real settlement without an ICMS advance gets ICMS_ORIGEM
        // added on top of the subtotal: 10,000 and 120 give 10,120.
        double S = subtotal.subtotal_nota;
        if (real && A_I == 0)
            S += icmsOrigem;
        const double R = subtotal.funrural;
        // c.
        double N = S - A_C;
        // The net always loses the purchase advance, but the ICMS advance only when the company's
        // parameter is 1. With S = 10,000, A_C = 350 and A_I = 300, N is 9,350 with the parameter
        // and 9,650 without it. The expense is not subtracted here; it went into CalculaSubTotal
        // as despesa.
        if (parametro("IMPRIME_DESPESAS_ACESSORIAS") == 1 && A_I > 0)
            N -= A_I;
        // d.
        if (real) {
            // The situation is set before the row is posted, so it is already in place when the
            // post's handlers run.
            if (Situacao.situacao_outroacerto)
                *Situacao.situacao_outroacerto = QStringLiteral("A");
        } else {
            fat->situacao_acerto = QStringLiteral("A");
        }
        if (!editandoOuInserindo(&acerto))
            acerto.Edit();
        if (livre)
            campo("ALIQUOTA_FUNRURAL")->AsFloat = 0;
        // e, f.
        if (pessoaJuridica) {
            const double valorNota = real ? Situacao.valorNota
                                          : (item->Q_AcertoNotaFiscal->Active() && !item->Q_AcertoNotaFiscal->IsEmpty()
                                                 ? item->Q_AcertoNotaFiscal->FieldByName(QStringLiteral("VALOR"))->AsFloat()
                                                 : 0);
            // This reads the net value still on the row. It has to happen before VALOR_LIQUIDO is
            // overwritten below, since the check compares H with the earlier net and not with N.
            const double liquido = campo("VALOR_LIQUIDO")->AsFloat();
            const QString inicio = QStringLiteral("Operação não permitida! O Valor do Adiantamento (") + valorTexto(H) +
                                   QStringLiteral(") é maior que o Valor da Nota Fiscal Pessoa Jurídica (") +
                                   valorTexto(valorNota) + QStringLiteral(")");
            if (valorNota < H) {
                // The row is cancelled before the refusal is thrown, which also discards a rate of
                // 0 written just above. The settlement then keeps the values it had before the
                // confirmation.
                acerto.Cancel();
                recusaConfirmacao(inicio + kAjuste);
            }
            if (!real && liquido < H) {
                acerto.Cancel();
                recusaConfirmacao(inicio + QStringLiteral(" e/ou maior que o valor liquido do Acerto (") +
                                  valorTexto(liquido) + QStringLiteral(")") + kAjuste);
            }
        } else if (Redonda(S + E, 2) < Redonda(A_C + A_I + E, 2)) {
            // The advances exceed the gross value: with S = 600, A_C = 350 and A_I = 300, 650 is
            // more than 600 and the confirmation is refused. Both sides are compared in cents, so
            // equal amounts pass.
            acerto.Cancel();
            QString texto = QStringLiteral("Operação não permitida! O Valor do Adiantamento (") + valorTexto(A_C + A_I) +
                            QStringLiteral(")");
            if (E != 0)
                texto += QStringLiteral(" mais o Valor das Despesas (") + valorTexto(E) + QStringLiteral(")");
            recusaConfirmacao(texto + QStringLiteral(" é maior que o Valor Bruto do Acerto (") + valorTexto(S) +
                              QStringLiteral(")") + kAjuste);
        }
        // g.
        campo("VALOR_BRUTO")->AsFloat = S;
        if (real) {
            campo("VALOR_ADIANTAMENTO")->AsFloat = A_C + A_I;
        } else {
            // What the invoices already deduct and what this confirmation adds, each once: A_C and A_I
            // carry the recorded deductions again.
            campo("VALOR_ADIANTAMENTO")->AsFloat = valorAdiantamento + C + I;
            campo("ICMS_ORIGEM_FRETE")->AsFloat = F;
        }
        campo("VALOR_LIQUIDO")->AsFloat = N;
        campo("VALOR_DESPESAS")->AsFloat = E;
        campo("VALOR_FUNRURAL")->AsFloat = R;
        campo("ADIANTAMENTO_COMPRA")->AsFloat = A_C;
        // The order matters: Post fills the cache, ApplyUpdates writes it, and the cache is
        // cleared only after the commit, so a failed commit does not leave the row marked as
        // saved. The final Edit hands the row back ready for further typing.
        acerto.Post();
        acerto.ApplyUpdates();
        if (propria)
            banco.Commit();
        acerto.CommitUpdates();
        acerto.Edit();
        if (fat && !real)
            fat->gerando_acerto = false;
    } catch (...) {
        // The transaction is tested again because an error raised after the commit also arrives
        // here, when there is nothing left to roll back.
        if (propria && banco.InTransaction())
            banco.Rollback();
        if (fat && !real) {
            fat->gerando_acerto = false;
            fat->situacao_acerto = situacaoAnterior;
        }
        throw;
    }
    // h.
    if (real) {
        // The callback and the pointers in Situacao are optional; each is tested, so a caller
        // fills only those it needs. This runs after the save, so nothing is handed back for a
        // refused confirmation.
        if (Situacao.reabreAdiantamentos)
            Situacao.reabreAdiantamentos();
        if (Situacao.desconto_pf)
            *Situacao.desconto_pf = D;
        if (Situacao.adiantamento)
            *Situacao.adiantamento = I;
        if (Situacao.adiantamento_compra)
            *Situacao.adiantamento_compra = A_C;
    } else {
        item->AtivaAdiantamentosNotaEntrada();
        fat->desconto_pf = D;
        fat->adiantamento = I;
        fat->adiantamento_compra = A_C;
    }
    // Must be set before Close(): FormCloseQuery returns early without it, and FormClose would
    // delete the staged deductions that were just confirmed.
    m_confirmado = true;
    Close();
}

// After a confirmation, hands the three amounts to the caller and asks once more when no advance
// was chosen although some were available. A close that was not confirmed skips all this and goes
// straight to FormClose.
void TF_FaturamentoDetalheDesconto::FormCloseQuery(bool& canClose)
{
    TF_Single_Form5::FormCloseQuery(canClose);
    if (!canClose || !m_confirmado)
        return;
    // Posting here reopens the lists, so the totals and the available advances read below include
    // the last value typed.
    PostaEscolhido();
    // The deductions recorded on the current invoice for the order's advances.
    const double registrado = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3321*/ NVL(SUM(N.VALOR), 0)
  FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA N
 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND EXISTS (SELECT 1 FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO A
                WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
                  AND ((N.ID_ADIANTAMENTO_COMPRA_GADO IS NOT NULL AND N.ID_ADIANTAMENTO_COMPRA_GADO = A.ID_ADIANTAMENTO_COMPRA_GADO)
                       OR (N.ID_ADIANTAMENTO_COMPRA_GADO IS NULL AND N.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR))))"),
                                            {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), NotaEntradaAtual()},
                                             {QStringLiteral("ID_ORDEM_COMPRA_GADO"), Ordem()}})
                                  .toDouble();
    if (Real()) {
        if (Situacao.desconto_pf)
            *Situacao.desconto_pf = edtDespesa->Value();
        if (Situacao.adiantamento)
            *Situacao.adiantamento = edtAdiantamentoIcms->Value();
        if (Situacao.adiantamento_compra)
            *Situacao.adiantamento_compra = edtAdiantamentoCompra->Value();
    } else if (F_FaturamentoDetalhe) {
        F_FaturamentoDetalhe->desconto_pf = edtDespesa->Value();
        F_FaturamentoDetalhe->adiantamento = edtAdiantamentoIcms->Value();
        F_FaturamentoDetalhe->adiantamento_compra = edtAdiantamentoCompra->Value();
    }
    // The available total (valor_total): the sum of Valor over the available advances.
    double disponivel = 0;
    // The column is added up by row number, which leaves the list's current record where it is. A
    // closed list counts as 0.
    if (Q_Adiantamento->Active()) {
        const int coluna = Q_Adiantamento->FieldByName(QStringLiteral("Valor"))->Index();
        for (int linha = 0; linha < Q_Adiantamento->RecordCount(); ++linha)
            disponivel += Q_Adiantamento->ValueAt(linha, coluna).toDouble();
    }
    // The question comes last in the condition, so it appears only when the other tests hold:
    // advances are listed, both totals are 0 and less is recorded on the invoice than is
    // available. With 5,000 available and nothing recorded the user is asked; answering No keeps
    // the window open.
    if (Q_Adiantamento->Active() && !Q_Adiantamento->IsEmpty() && edtAdiantamentoIcms->Value() == 0 &&
        edtAdiantamentoCompra->Value() == 0 && Redonda(registrado, 2) < Redonda(disponivel, 2) &&
        ui::MessageBox(QStringLiteral("Não foi selecionado adiantamentos para a Nota Fiscal. Deseja continuar?"),
                       kAtencao, ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDNO)
        canClose = false;
}

void TF_FaturamentoDetalheDesconto::FormClose(ui::CloseAction& Action)
{
    TF_Single_Form5::FormClose(Action);
    // Not confirmed: no chosen deduction of the session stays.
    if (!m_confirmado)
        executa(QStringLiteral("DELETE /*PRG# 3321*/ FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA"));
}
