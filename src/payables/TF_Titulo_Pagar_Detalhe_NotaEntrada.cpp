// The group "Nota Entrada" of the payable-title detail: the entry invoices the title pays, named
// by the title, through the invoice's due dates or as a settlement's payment line, with the due
// dates and the attachments of each.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "payables/TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "payables/TF_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

namespace {

// The columns every branch returns; the category as "number - description".
constexpr const char* kColunasNota =
    R"(NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.ESPECIE, NE.SERIE, NE.DATA_ENTRADA,
       NE.DATA_EMISSAO,
       CASE WHEN C.SEQUENCIAL_CATEGORIA_ENTRADA IS NULL THEN NULL
            ELSE C.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || C.DESCRICAO END DESC_CATEGORIA,
       NE.VALOR_TOTAL)";

} // namespace

// Builds the query, grid, buttons and menu of the group and wires their events, but reads nothing.
// The rows come when AbreNotasEntrada binds the title and opens the query, so it must run after
// this method. DBGridNotaEntrada and TabSheet6 are used without being created here and must
// already exist.
void TF_Titulo_Pagar_Detalhe::CriaPaginaNotaEntrada()
{
    // A settlement's advance is shown once per invoice row: it is the settlement's, not a sum over
    // its invoices. An invoice with several due dates of the title is one row with their sum.
    Q_NotaEntrada = new db::Query(this);
    Q_NotaEntrada->setObjectName(QStringLiteral("Q_NotaEntrada"));
    // The three branches exclude one another, so UNION ALL repeats no invoice between them: the
    // first takes the title's own invoice when that invoice has no due dates at all, the second
    // the invoices whose due dates name the title, the third those of a settlement with a payment
    // line for the title. The first two require that no such payment line exists. Column names
    // come from the first branch, so all three must keep the same column order. ORDER BY 5, 2
    // counts into kColunasNota: DATA_ENTRADA, then NOTA_ENTRADA. The single arg() fills each %1.
    Q_NotaEntrada->SQL = QStringLiteral(R"(SELECT %1, NE.VALOR_TOTAL VALOR_PAGO,
       (SELECT NVL(SUM(TA.VALOR), 0) FROM TARVO_FIN.TITULO_PAGAR TA
         WHERE TA.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND TA.ORIGEM = 'A'
           AND NOT EXISTS (SELECT 1 FROM TARVO_MAT.VENCIMENTOS_NOTA VA
                            WHERE VA.SEQUENCIAL_TITULO_PAGAR = TA.SEQUENCIAL_TITULO_PAGAR)) ADIANTAMENTO,
       SUBSTR(TARVO_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(NE.SEQUENCIAL_NOTA_ENTRADA), 1, 250) ORDEM_COMPRA
  FROM TARVO_FIN.TITULO_PAGAR T
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
   AND NOT EXISTS (SELECT 1 FROM TARVO_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA)
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO F
                    WHERE F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
UNION ALL
SELECT %1, V.VALOR_PAGO,
       (SELECT NVL(SUM(VA.VALOR_PAGO), 0) FROM TARVO_MAT.VENCIMENTOS_NOTA VA
          JOIN TARVO_FIN.TITULO_PAGAR TA ON TA.SEQUENCIAL_TITULO_PAGAR = VA.SEQUENCIAL_TITULO_PAGAR
         WHERE VA.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND TA.ORIGEM = 'A'),
       SUBSTR(TARVO_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(NE.SEQUENCIAL_NOTA_ENTRADA), 1, 250)
  FROM (SELECT VN.SEQUENCIAL_NOTA_ENTRADA, SUM(VN.VALOR_PAGO) VALOR_PAGO FROM TARVO_MAT.VENCIMENTOS_NOTA VN
         WHERE VN.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
         GROUP BY VN.SEQUENCIAL_NOTA_ENTRADA) V
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA
 WHERE NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO F
                    WHERE F.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)
UNION ALL
SELECT %1, NE.VALOR_TOTAL, NVL(A.VALOR_ADIANTAMENTO, 0),
       A.ID_ORDEM_COMPRA_GADO || ' - ' || TO_CHAR(A.DATA, 'DD/MM/YYYY')
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = A.ID_ACERTO
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA
 WHERE A.ID_ACERTO IN (SELECT F.ID_ACERTO FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO F
                        WHERE F.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)
 ORDER BY 5, 2)")
                             .arg(QLatin1String(kColunasNota));
    DS_NotaEntrada = new db::DataSource(this);
    DS_NotaEntrada->setObjectName(QStringLiteral("DS_NotaEntrada"));
    DS_NotaEntrada->SetDataSet(Q_NotaEntrada);

    DBGridNotaEntrada->SetDataSource(DS_NotaEntrada);
    DBGridNotaEntrada->SetBounds(8, 38, 772, 170);
    DBGridNotaEntrada->ClearColumns();
    // Each campo must match a column name or alias of the first SELECT branch.
    // SEQUENCIAL_NOTA_ENTRADA is selected but not shown; the click handlers read it as the key of
    // the current row.
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"NOTA_ENTRADA", "Nota Entrada", 70},
        {"ESPECIE", "Espécie", 46},
        {"SERIE", "Série", 34},
        {"DATA_ENTRADA", "Data Entrada", 82},
        {"DATA_EMISSAO", "Data Emissão", 82},
        {"DESC_CATEGORIA", "Categoria", 100},
        {"VALOR_TOTAL", "Valor Total", 78},
        {"VALOR_PAGO", "Valor Pago", 78},
        {"ADIANTAMENTO", "Valor Adiantamento", 78},
        {"ORDEM_COMPRA", "Ordem Compra", 100},
    };
    for (const auto& c : colunas)
        DBGridNotaEntrada->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
    DBGridNotaEntrada->SetShowFooter(true);
    // ColumnByField finds a column added by the loop above, so this block has to stay after it.
    // The total covers VALOR_PAGO alone; an advance repeated on several rows of a settlement would
    // be counted more than once if it were summed.
    ui::Column* pago = DBGridNotaEntrada->ColumnByField(QStringLiteral("VALOR_PAGO"));
    pago->Footer = ui::SummaryKind::Sum;
    pago->FooterFormat = QStringLiteral(",0.00;,0.00;,0.00");
    for (const char* campo : {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"})
        DBGridNotaEntrada->ColumnByField(QLatin1String(campo))->DisplayFormat = QStringLiteral(",0.00");

    SpeedButton6 =
        new ui::SpeedButton(TabSheet6, QStringLiteral("SpeedButton6"), QStringLiteral("&Vencimentos"));
    SpeedButton6->SetBounds(8, 8, 90, 25);
    B_AnexosNotaEntrada =
        new ui::SpeedButton(TabSheet6, QStringLiteral("B_AnexosNotaEntrada"), QStringLiteral(" &Anexos"));
    B_AnexosNotaEntrada->SetBounds(102, 8, 90, 25);
    // Starts disabled because the query is still closed; habilitaAnexos switches it once there are
    // rows.
    B_AnexosNotaEntrada->SetEnabled(false);
    PopupNotaEntrada = new ui::PopupMenu(DBGridNotaEntrada, QStringLiteral("PopupNotaEntrada"));
    Vencimentos1 = new ui::MenuItem(PopupNotaEntrada, QStringLiteral("Vencimentos1"),
                                    QStringLiteral("&Vencimentos"), QKeySequence(Qt::ALT | Qt::Key_V));
    DBGridNotaEntrada->SetPopupMenu(PopupNotaEntrada);

    SpeedButton6->OnClick = [this] { SpeedButton6Click(); };
    // The menu item goes through the button, so it does nothing while the button is disabled and
    // otherwise takes the same path as a click.
    Vencimentos1->OnClick = [this] {
        if (SpeedButton6->Enabled())
            SpeedButton6->Click();
    };
    B_AnexosNotaEntrada->OnClick = [this] { B_AnexosNotaEntradaClick(); };
    DBGridNotaEntrada->OnDblClick = [this] { btnModificaAnexo->Click(); };
    // Captures just the form pointer and is copied into both events, so it stays usable after this
    // method returns.
    auto habilitaAnexos = [this](db::Query& q) { B_AnexosNotaEntrada->SetEnabled(!q.IsEmpty()); };
    // Formats are set on the fields at each open, when the result set's fields can be looked up.
    // The attachments button is set here too, so its state is right even when the result is empty
    // and there is no row to scroll to.
    Q_NotaEntrada->AfterOpen = [habilitaAnexos](db::Query& q) {
        for (const char* campo : {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"})
            q.FieldByName(QLatin1String(campo))->DisplayFormat = QStringLiteral(",0.00");
        habilitaAnexos(q);
    };
    Q_NotaEntrada->AfterScroll = habilitaAnexos;
}

// Loads the invoices of the title in MainTable. Closing first lets the same call serve for another
// title or as a refresh. With a null title key no branch matches, since SQL equality with NULL is
// never true, and the grid stays empty with the attachments button off.
void TF_Titulo_Pagar_Detalhe::AbreNotasEntrada()
{
    Q_NotaEntrada->Close();
    Q_NotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    Q_NotaEntrada->Open();
}

// Shows the due dates of the current invoice in a modal form made for this one call. Without an
// open query, a current row or a key of at least 1 it returns without creating the form.
void TF_Titulo_Pagar_Detalhe::SpeedButton6Click()
{
    if (!Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty())
        return;
    const qint64 nota = Q_NotaEntrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsLargeInt();
    if (nota < 1)
        return;
    ui::CreateForm(F_Titulo_Pagar_Vencimentos_Notas_Entrada);
    TF_Titulo_Pagar_Vencimentos_Notas_Entrada* vencimentos = F_Titulo_Pagar_Vencimentos_Notas_Entrada;
    // The key has to be in place before ShowModal, as the form gets no other word of which invoice
    // to show.
    vencimentos->pb_Sequencial_Nota_Entrada = nota;
    try {
        vencimentos->ShowModal();
    } catch (...) {
        // The form is freed on both paths. Rethrowing keeps the error on its way to the caller
        // instead of ending it here.
        vencimentos->Free();
        throw;
    }
    vencimentos->Free();
}

// Opens the attachments of the current invoice. The conditions are tested again although the
// button is normally disabled without rows, because FieldByName below needs an open query with a
// current row.
void TF_Titulo_Pagar_Detalhe::B_AnexosNotaEntradaClick()
{
    if (!B_AnexosNotaEntrada->Enabled() || !Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty())
        return;
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::Mostra(
        Q_NotaEntrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value());
}
