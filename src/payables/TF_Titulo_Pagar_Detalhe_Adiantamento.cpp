// The pages around the payments of a payable title: cancelled electronic payments, cancelled
// write-offs, the advance titles that paid it, and for an advance title what of it was
// compensated against invoices and write-offs or reimbursed.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

namespace {

// Every kind of the totals but the write-off kind asks this of the advance title T: approved
// or pending, a cost row with an existing head (any cost row for the occurrence kind), and no
// trip advance behind it.
#define COMUM_ADIANTAMENTO(EMPENHO)                                                                               \
    "T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"                                                  \
    "   AND EXISTS (SELECT 1 FROM TARVO_FIN.CUSTO_TITULO_PAGAR C " EMPENHO                                       \
    " WHERE C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"                                              \
    "   AND NOT EXISTS (SELECT 1 FROM TARVO_VEN.ADIANTAMENTO_VIAGEM V\n"                                          \
    "                     JOIN TARVO_FIN.ADIANTAMENTO_FORNECEDOR AV\n"                                            \
    "                       ON AV.ID_ADIANTAMENTO_FORNECEDOR = V.ID_ADIANTAMENTO_FORNECEDOR\n"                    \
    "                    WHERE AV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
// The join sits inside an EXISTS, so a title with several cost rows still yields a single row and
// its value is not added twice. A null approval state counts as 'N' and passes; only 'R' is turned
// away. The text names the title as T, so a branch using this macro must give TITULO_PAGAR that
// alias.
#define COMUM COMUM_ADIANTAMENTO("JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO")
// Keeps the invoice and open-advance branches apart from the due-date branch. Take a title of 1000
// linked to an invoice of 1500, with due dates paid 400 and 600: the due dates already compensate
// 1000. Without this test the invoice branch would add LEAST(1500, 1000) = 1000 more, and the
// balance would fall to -1000.
#define SEM_VENCIMENTOS                                                                                           \
    "NOT EXISTS (SELECT 1 FROM TARVO_MAT.VENCIMENTOS_NOTA VN WHERE VN.SEQUENCIAL_TITULO_PAGAR = "                 \
    "T.SEQUENCIAL_TITULO_PAGAR)"

// Six kinds of row: reimbursed receivables (what of each was received), invoice due dates, the
// rest of the title after an advance occurrence, one invoice (never more than the title), the
// write-offs that used the advance and, with neither invoice nor reimbursement, the open advance.
// Grouped by the advance value, since a reimbursed advance carries its own.
const char* const kSqlTotal =
    "SELECT /*PRG #4044*/ X.VALOR_ADIANTAMENTO, NVL(SUM(X.COMPENSADO), 0) T_COMPENSADO,\n"
    "       NVL(SUM(X.RESARCIDO), 0) T_RESARCIDO,\n"
    "       X.VALOR_ADIANTAMENTO - (NVL(SUM(X.COMPENSADO), 0) + NVL(SUM(X.RESARCIDO), 0)) SALDO\n"
    "  FROM (SELECT AF.VALOR_ADIANTAMENTO, 0 COMPENSADO,\n"
    "               TR.VALOR - TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER, SYSDATE) "
    "RESARCIDO\n"
    "          FROM TARVO_FIN.TITULO_PAGAR T\n"
    "          JOIN TARVO_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    "          JOIN TARVO_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.ID_ADIANTAMENTO_FORNECEDOR = "
    "AF.ID_ADIANTAMENTO_FORNECEDOR\n"
    "          JOIN TARVO_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER\n"
    "         WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND " COMUM "\n"
    "        UNION ALL\n"
    "        SELECT T.VALOR, VN.VALOR_PAGO, 0\n"
    "          FROM TARVO_FIN.TITULO_PAGAR T\n"
    "          JOIN TARVO_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    "         WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND " COMUM "\n"
    "        UNION ALL\n"
    "        SELECT T.VALOR, T.VALOR - NVL((SELECT SUM(VN.VALOR_PAGO) FROM TARVO_MAT.VENCIMENTOS_NOTA VN\n"
    "                                        WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0), 0\n"
    "          FROM TARVO_FIN.TITULO_PAGAR T\n"
    "         WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND " COMUM_ADIANTAMENTO(
        "LEFT JOIN TARVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO") "\n"
    "           AND EXISTS (SELECT 1 FROM TARVO_FIN.HISTORICO_OCORRENCIA H\n"
    "                         JOIN TARVO_FIN.PARAMETROS PA ON PA.OCORRENCIA_ADIANTAMENTO = H.ID_OCORRENCIA_PAGAR\n"
    "                        WHERE PA.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
    "                          AND H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    "        UNION ALL\n"
    "        SELECT T.VALOR, LEAST(NE.VALOR_TOTAL, T.VALOR), 0\n"
    "          FROM TARVO_FIN.TITULO_PAGAR T\n"
    "          JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
    "         WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND " COMUM " AND " SEM_VENCIMENTOS "\n"
    "        UNION ALL\n"
    "        SELECT T.VALOR, P.VALOR_PAGO, 0\n"
    "          FROM TARVO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P\n"
    "          JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_ADIANTAMENTO\n"
    "         WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :Chave\n"
    "        UNION ALL\n"
    "        SELECT T.VALOR, NULL, NULL\n"
    "          FROM TARVO_FIN.TITULO_PAGAR T\n"
    "         WHERE T.SEQUENCIAL_TITULO_PAGAR = :Chave AND " COMUM "\n"
    "           AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL AND " SEM_VENCIMENTOS "\n"
    "           AND NOT EXISTS (SELECT 1 FROM TARVO_FIN.ADIANTAMENTO_FORNECEDOR AF\n"
    "                             JOIN TARVO_FIN.ADIANTAMENTO_RESARCIMENTO AR\n"
    "                               ON AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR\n"
    "                            WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)) X\n"
    " GROUP BY X.VALOR_ADIANTAMENTO";

// Looks from the advance towards the titles it paid: the key is matched to the advance column, and
// number and supplier come from the paid title. The supplier on the payment row wins over the one
// on the title, and the outer join keeps the payment listed when neither finds a supplier.
const char* const kSqlTipoBaixa = R"(SELECT /*PRG #4044*/ P.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, F.RAZAO_SOCIAL,
       P.DATA_BAIXA, P.VALOR_PAGO
  FROM TARVO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P
  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NVL(P.CODIGO_FORNECEDOR, T.CODIGO_FORNECEDOR)
 WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :Chave
 ORDER BY P.DATA_BAIXA, P.SEQUENCIAL_TITULO_PAGAR)";

// The opposite direction of kSqlTipoBaixa: the key is the paid title and the rows describe the
// advances. SUM with an empty OVER puts the grand total on every row without grouping them, so
// payments of 300 and 200 both carry TOTAL_PAGO 500. With no payment there is no row, hence no
// total to read either.
const char* const kSqlTitulosAdiantamento = R"(SELECT /*PRG #4044*/ PTA.SEQUENCIAL_TITULO_ADIANTAMENTO,
       A.NUMERO_TITULO, A.VALOR VALOR_TITULO, PTA.DATA_BAIXA, F.RAZAO_SOCIAL, PTA.VALOR_PAGO,
       SUM(PTA.VALOR_PAGO) OVER () TOTAL_PAGO
  FROM TARVO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PTA
  JOIN TARVO_FIN.TITULO_PAGAR A ON A.SEQUENCIAL_TITULO_PAGAR = PTA.SEQUENCIAL_TITULO_ADIANTAMENTO
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR
 WHERE PTA.SEQUENCIAL_TITULO_PAGAR = :sequencial
 ORDER BY PTA.DATA_BAIXA, PTA.SEQUENCIAL_TITULO_ADIANTAMENTO)";

// A cancellation keeps its row when its modality or payment file is gone.
const char* const kSqlHistoricoCancelamentoPagFor = R"(SELECT /*PRG #4044*/ H.SEQUENCIAL_PAGAMENTO,
       P.NUMERO_PAGAMENTO, P.DATA_PAGAMENTO, M.DESCRICAO_MODALIDADE MODALIDADE,
       DECODE(H.RETORNO, 'E', 'Enviado', 'O', 'OK', 'R', 'Rejeitado', 'F', 'Finalizado') RETORNO,
       H.DATA_BAIXA, H.USUARIO_CANCELAMENTO, H.DATA_CANCELAMENTO
  FROM TARVO_FIN.HISTORICO_CANCELAMENTO_PAGFOR H
  LEFT JOIN TARVO_FIN.PAGAMENTO_ELETRONICO P ON P.SEQUENCIAL_PAGAMENTO = H.SEQUENCIAL_PAGAMENTO
  LEFT JOIN TARVO_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = H.ID_TITULO_PAGAR_MODALIDADE
 WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial
 ORDER BY H.DATA_CANCELAMENTO DESC, H.ID_HISTORICO_CANCELAMENTO_PAGFOR DESC)";

// ID_DOCUMENTO is compared with the title key only on rows of type 'P', so both conditions belong
// together. DATA_CRIACAO is when the cancellation was recorded and DATA is the write-off date, as
// the grid captions show. The history id settles the order of cancellations recorded at the same
// moment.
const char* const kSqlHistoricoCancelamento = R"(SELECT /*PRG #4044*/ H.DATA_CRIACAO, H.USUARIO, H.DATA, H.VALOR
  FROM TARVO_FIN.HISTORICO_CANCELAMENTO_LIQUIDA H
 WHERE H.TIPO = 'P' AND H.ID_DOCUMENTO = :sequencial
 ORDER BY H.DATA_CRIACAO DESC, H.ID_HISTORICO_CANCELAMENTO DESC)";

// Only prepares the query: it stays closed, with its parameter unset, until reabre runs it for a
// title. The object name repeats the member name.
db::Query* consulta(QObject* dono, const char* nome, const char* sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    // The SQL is read as UTF-8, unlike the names, which are plain ASCII and go through Latin-1.
    q->SQL = QString::fromUtf8(sql);
    return q;
}

// Links a query to the controls that show it. The query has to exist first, so each call follows
// the matching consulta.
db::DataSource* fonte(QObject* dono, const char* nome, db::Query* q)
{
    auto* ds = new db::DataSource(dono);
    ds->setObjectName(QLatin1String(nome));
    ds->SetDataSet(q);
    return ds;
}

// One grid column. The pointers are meant for string literals and are turned into QString while
// colunas runs, so nothing here owns memory. The caption may hold accents and is decoded as UTF-8;
// the field name must match a column alias of the query.
struct Coluna
{
    const char* campo;
    const char* titulo;
    int largura;
    const char* formato;
};

// Replaces whatever columns the grid had, so the list is the full definition and its order is the
// order on screen. The fields are given by name only, which is why this can run while the query is
// still closed.
void colunas(ui::DbGrid* grade, db::DataSource* ds, std::initializer_list<Coluna> lista)
{
    grade->SetDataSource(ds);
    grade->ClearColumns();
    for (const Coluna& c : lista) {
        ui::Column* coluna = grade->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        // A null format leaves the column as AddColumn made it, which is what the text and date
        // columns use.
        if (c.formato)
            coluna->DisplayFormat = QLatin1String(c.formato);
    }
}

// Closes before binding so that the rows of the previous title cannot stay behind the new key. The
// parameter name has to match the SQL: "Chave" for the totals and write-off kinds, "sequencial"
// for the others. kSqlTotal repeats :Chave in all six branches, yet it is set once here, by name.
void reabre(db::Query* q, const char* parametro, const QVariant& valor)
{
    q->Close();
    q->ParamByName(QLatin1String(parametro))->Value = valor;
    q->Open();
}

} // namespace

// Builds queries, sources, columns and labels without opening any query. The grids, tab sheets,
// pnlCompensacao and Q_Total are used but not created here, so they must exist before the call. It
// must also run before AbreCancelamentosAdiantamentos, which opens the queries made here.
void TF_Titulo_Pagar_Detalhe::CriaAdiantamentos()
{
    Q_HistoricoCancelamentoPagFor = consulta(this, "Q_HistoricoCancelamentoPagFor", kSqlHistoricoCancelamentoPagFor);
    DS_HistoricoCancelamentoPagFor = fonte(this, "DS_HistoricoCancelamentoPagFor", Q_HistoricoCancelamentoPagFor);
    // RETORNO arrives already translated by the DECODE in the SQL. That has no default, so a code
    // other than E, O, R or F comes out null and the cell has no text.
    colunas(DBGridCancelamentoPagFor, DS_HistoricoCancelamentoPagFor,
            {{"SEQUENCIAL_PAGAMENTO", "Chave", 60, nullptr},
             {"NUMERO_PAGAMENTO", "Número Pagamento", 110, nullptr},
             {"DATA_PAGAMENTO", "Data Pagamento", 100, nullptr},
             {"MODALIDADE", "Modalidade", 150, nullptr},
             {"RETORNO", "Retorno", 80, nullptr},
             {"DATA_BAIXA", "Data Baixa", 90, nullptr},
             {"USUARIO_CANCELAMENTO", "Usuário", 90, nullptr},
             {"DATA_CANCELAMENTO", "Data", 120, nullptr}});

    Q_HistoricoCancelamento = consulta(this, "Q_HistoricoCancelamento", kSqlHistoricoCancelamento);
    DS_HistoricoCancelamento = fonte(this, "DS_HistoricoCancelamento", Q_HistoricoCancelamento);
    colunas(DBGridCancelamentoBaixa, DS_HistoricoCancelamento,
            {{"DATA_CRIACAO", "Cancelamento", 130, nullptr},
             {"USUARIO", "Usuário", 100, nullptr},
             {"DATA", "Baixa", 90, nullptr},
             {"VALOR", "Valor", 110, "##,###,##0.00"}});

    Q_TitulosAdiantamento = consulta(this, "Q_TitulosAdiantamento", kSqlTitulosAdiantamento);
    DS_TitulosAdiantamento = fonte(this, "DS_TitulosAdiantamento", Q_TitulosAdiantamento);
    DBGridTitulosAdiantamento->SetBounds(8, 8, 772, 270);
    colunas(DBGridTitulosAdiantamento, DS_TitulosAdiantamento,
            {{"SEQUENCIAL_TITULO_ADIANTAMENTO", "Chave", 70, nullptr},
             {"NUMERO_TITULO", "Número Título", 120, nullptr},
             {"VALOR_TITULO", "Valor Título", 110, ",0.00;-,0.00"},
             {"DATA_BAIXA", "Data Baixa", 90, nullptr},
             {"RAZAO_SOCIAL", "Fornecedor", 250, nullptr},
             {"VALOR_PAGO", "Valor Pago", 110, ",0.00;-,0.00"}});
    (new ui::Label(tabTitulosAdiantamento, QStringLiteral("LabelTituloTotalPago"), QStringLiteral("Total Pago")))
        ->SetBounds(560, 286, 80, 16);
    LabelTotalPago = new ui::Label(tabTitulosAdiantamento, QStringLiteral("LabelTotalPago"));
    LabelTotalPago->SetBounds(640, 286, 140, 16);
    LabelTotalPago->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The formats belong to the fields, which are looked up by name in the opened set, so they are
    // applied after each open. TOTAL_PAGO is not a grid column, but its DisplayText fills
    // LabelTotalPago and needs the same format.
    Q_TitulosAdiantamento->AfterOpen = [](db::Query& q) {
        for (const char* nome : {"VALOR_TITULO", "VALOR_PAGO", "TOTAL_PAGO"})
            q.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral(",0.00;-,0.00");
    };

    // "Compensação": the totals panel and the titles the advance paid by write-off.
    Q_Total->SQL = QString::fromUtf8(kSqlTotal);
    // Q_Total is not made by consulta like the other queries; it only receives its SQL and a
    // source here. The four DBText controls below read through this source.
    DS_Total = fonte(this, "DS_Total", Q_Total);
    // Each pair takes 192 pixels: the caption starts at x with width 86, the value at x + 88 with
    // width 96. The first value therefore ends at 192 and the next caption starts at 200; the last
    // value ends at 584 + 88 + 96 = 768, inside the panel width of 772. A field added here also
    // needs its format in AfterOpen below.
    const struct
    {
        const char* titulo;
        const char* campo;
        int x;
    } totais[] = {{"Valor Título", "VALOR_ADIANTAMENTO", 8},
                  {"Compensado", "T_COMPENSADO", 200},
                  {"Ressarcido", "T_RESARCIDO", 392},
                  {"Saldo", "SALDO", 584}};
    for (const auto& t : totais) {
        auto* rotulo = new ui::Label(pnlCompensacao, QString(), QString::fromUtf8(t.titulo));
        rotulo->SetBounds(t.x, 6, 86, 16);
        auto* valor = new ui::DBText(pnlCompensacao, QStringLiteral("DBText_") + QLatin1String(t.campo), DS_Total,
                                     QLatin1String(t.campo));
        valor->SetBounds(t.x + 88, 6, 96, 16);
    }
    // Runs at every open, so by the time reabre returns the new fields have their formats, but the
    // panel may have drawn before that. This is why the source is notified again after the totals
    // are reopened.
    Q_Total->AfterOpen = [](db::Query& q) {
        for (const char* nome : {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"})
            q.FieldByName(QLatin1String(nome))->DisplayFormat = QStringLiteral("##,###,##0.00");
    };
    Q_TipoBaixa = consulta(this, "Q_TipoBaixa", kSqlTipoBaixa);
    DS_TipoBaixa = fonte(this, "DS_TipoBaixa", Q_TipoBaixa);
    gbTipoBaixa = new ui::GroupBox(TabSheet6, QStringLiteral("gbTipoBaixa"), QStringLiteral("Tipo Baixa"));
    DBGridTipoBaixa = new ui::DbGrid(gbTipoBaixa, QStringLiteral("DBGridTipoBaixa"), DS_TipoBaixa);
    DBGridTipoBaixa->SetReadOnly(true);
    DBGridTipoBaixa->SetRowSelect(true);
    DBGridTipoBaixa->SetAlign(ui::Align::alClient);
    colunas(DBGridTipoBaixa, DS_TipoBaixa,
            {{"SEQUENCIAL_TITULO_PAGAR", "Chave", 70, nullptr},
             {"NUMERO_TITULO", "Número", 120, nullptr},
             {"RAZAO_SOCIAL", "Fornecedor", 280, nullptr},
             {"DATA_BAIXA", "Data Baixa", 90, nullptr},
             {"VALOR_PAGO", "Valor Pago", 110, ",0.00"}});
    // Starts in the plain invoice layout, so the totals and write-off kinds stay hidden until an
    // advance title asks for them.
    MostraCompensacao(false);
}

// Switches one tab sheet between two layouts and touches only caption, visibility and bounds. It
// loads nothing: the data comes from AbreCancelamentosAdiantamentos, so both have to follow the
// same title. It needs gbTipoBaixa, which CriaAdiantamentos creates.
void TF_Titulo_Pagar_Detalhe::MostraCompensacao(bool adiantamento)
{
    TabSheet6->SetCaption(adiantamento ? QStringLiteral("Compensação") : QStringLiteral("Nota Entrada"));
    pnlCompensacao->SetVisible(adiantamento);
    gbTipoBaixa->SetVisible(adiantamento);
    if (!adiantamento) {
        // Without the panel and group the grid takes the whole height and ends at 38 + 300 = 338,
        // the same bottom edge the group box has in the other layout (168 + 170).
        DBGridNotaEntrada->SetBounds(8, 38, 772, 300);
        return;
    }
    // The invoices on top, 132 pixels with their buttons; the totals, then the write-off kinds.
    DBGridNotaEntrada->SetBounds(8, 38, 772, 94);
    // The pieces are stacked with 4 pixels between them: the grid ends at 38 + 94 = 132, the panel
    // runs from 136 to 164 and the group starts at 168. Changing one height means moving those
    // below it.
    pnlCompensacao->SetBounds(8, 136, 772, 28);
    gbTipoBaixa->SetBounds(8, 168, 772, 170);
}

// Reloads everything for the current row of MainTable, which must be open on the title. Each tab's
// visibility is decided after its query is reopened, since IsEmpty would otherwise answer for the
// previous title.
void TF_Titulo_Pagar_Detalhe::AbreCancelamentosAdiantamentos()
{
    const QVariant chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    // The write-off branch of kSqlTotal does not test the origin itself, so the test is made here.
    // For any other title the query is closed, so the totals of an advance shown earlier do not
    // remain.
    if (MainTable->FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("A")) {
        // For an open advance of 1000 used by write-offs of 300 and 200, the rows are (1000, null,
        // null), (1000, 300, 0) and (1000, 200, 0), giving 500 compensated, 0 reimbursed and a
        // balance of 500. With no write-offs only the first row is left; NVL turns its null sums
        // into 0 and the balance is the full 1000.
        reabre(Q_Total, "Chave", chave);
        // The panel shows the totals in the formats just set.
        DS_Total->NotifyRecordChanged();
    } else
        Q_Total->Close();
    reabre(Q_HistoricoCancelamentoPagFor, "sequencial", chave);
    TabSheet7->SetTabVisible(!Q_HistoricoCancelamentoPagFor->IsEmpty());
    // Reopened whatever the origin of the title; whether the grid is seen depends on
    // MostraCompensacao alone.
    reabre(Q_TipoBaixa, "Chave", chave);
    reabre(Q_TitulosAdiantamento, "sequencial", chave);
    tabTitulosAdiantamento->SetTabVisible(!Q_TitulosAdiantamento->IsEmpty());
    // Any row would do, since each carries the same total. An empty set has no row to read, and
    // clearing the caption keeps the previous title's total from staying in the label.
    LabelTotalPago->SetCaption(Q_TitulosAdiantamento->IsEmpty()
                                   ? QString()
                                   : Q_TitulosAdiantamento->FieldByName(QStringLiteral("TOTAL_PAGO"))->DisplayText());
    reabre(Q_HistoricoCancelamento, "sequencial", chave);
    // Unlike the two tabs above, this one is shown even when the title has no cancelled write-off.
    tbHistoricoCancelamentoBaixa->SetTabVisible(true);
}
