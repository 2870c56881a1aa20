// The page "Lotes Abate": the order's slaughter lots, what a focused lot switches, cancelling
// and returning a lot, the new-lot check, and the lot rows' events.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include <QStyle>

using namespace ordem_compra_detalhe;

namespace {

// Lots of a carcass-weight order whose slaughter started with no head count are left out.
const QString kSqlLoteAbate = QStringLiteral(R"(SELECT /*PRG# 3362*/ X.*
  FROM (SELECT L.ID_LOTE_ABATE, L.NUMERO_LOTE, L.SEQUENCIA, L.DATA, L.DATA_INICIO, L.DATA_FIM,
               L.ID_ORDEM_COMPRA_GADO,
               SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 1, 40) AS CURRAL,
               O.PESO_MORTO,
               SUBSTR(TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(O.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 200)
                 AS ESPECIE,
               CASE WHEN TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE) IS NOT NULL
                    THEN SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE), 1, 200)
                    WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN EA.NOME
                    ELSE NVL(SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), 1, 200), EP.NOME)
               END AS PECUARISTA,
               EA.NOME AS ASSESSOR,
               NVL(SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(L.ID_LOTE_ABATE), 1, 200),
                   SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL(O.ID_ORDEM_COMPRA_GADO), 1, 200)) AS PROCEDENCIA,
               CI.DESCRICAO AS CIDADE, CI.UF, UF.NOME AS "NomeUF", PR.DESCRICAO AS PROPRIEDADE_RURAL,
               (SELECT NVL(SUM(LC.QUANTIDADE), 0)
                  FROM TARVO_PEC.LOTE_ABATE_CURRAL LC
                  JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO
                  JOIN TARVO_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO
                 WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                   AND R.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO) AS QUANTIDADE,
               CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE)
                    THEN 'ABATIDO' ELSE 'CURRAL' END AS SITUACAO,
               (SELECT SUM(I.QUANTIDADE) FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I
                 WHERE I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) AS QUANTIDADE_PREVISTA,
               O.SITUACAO AS SITUACAO_OC,
               CASE WHEN EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_LOTE AL
                                   JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
                                  WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                                    AND A.ENCERRADO = 1
                                    AND NVL(A.CANCELADO, 0) = 0)
                    THEN 1 ELSE 0 END AS EXISTE_ACERTO,
               L.DATA_ENCERRAMENTO, L.USUARIO_ENCERRAMENTO, L.OBSERVACOES_ACERTO, L.HABILITADO_UE,
               NVL(L.DATA_LIBERACAO_FAT, L.DATA_LIBERACAO_FAT_WF) AS DATA_LIBERACAO_FAT,
               NVL(PR.HABILITADO_UE, PO.HABILITADO_UE) AS PROPRIEDADE_HABILITADO_UE,
               TARVO_PEC.PKG_LOTE_ABATE.QUANTIDADE_GRAXARIA(L.ID_LOTE_ABATE) AS quantidade_graxaria,
               NVL(L.SITUACAO, 'A') AS situacao_lote,
               CASE WHEN NVL(L.SITUACAO, 'A') = 'C' THEN 'Sim' ELSE 'Não' END AS situacao_lote_descricao
          FROM TARVO_PEC.LOTE_ABATE L
          JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
          LEFT JOIN TARVO_VEN.ENTIDADE EA ON EA.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR
          LEFT JOIN TARVO_VEN.ENTIDADE EP ON EP.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
          LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR
            ON PR.ID_PROPRIEDADE_RURAL =
               (SELECT R.ID_PROPRIEDADE_RURAL
                  FROM TARVO_PEC.LOTE_ABATE_CURRAL LC
                  JOIN TARVO_PEC.ITEM_RECEBIMENTO_GADO IR ON IR.ID_ITEM_RECEBIMENTO_GADO = LC.ID_ITEM_RECEBIMENTO_GADO
                  JOIN TARVO_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = IR.ID_RECEBIMENTO_GADO
                 WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                   AND R.ID_PROPRIEDADE_RURAL IS NOT NULL
                 ORDER BY LC.ID_LOTE_ABATE_CURRAL
                 FETCH FIRST 1 ROWS ONLY)
          LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
          LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CP.ID_CIDADE
          LEFT JOIN TARVO_MAT.ESTADO UF ON UF.UF = CI.UF
          LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PO ON PO.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL
         WHERE L.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA) X
 WHERE NOT (X.PESO_MORTO = 1 AND X.DATA_INICIO IS NOT NULL AND X.QUANTIDADE = 0)
 ORDER BY X.SEQUENCIA, X.ID_LOTE_ABATE)");

} // namespace

// Creates the lot dataset and its settlement look-ups and wires the dataset's events. It has to
// run before MontaPaginaLotes, because the grid and the note memo built there receive DS_LoteAbate
// in their constructors. The price-line queries are created at the end through
// MontaConsultasLotesPreco, so this single call prepares the whole page.
void TF_OrdemCompraDetalhe::MontaConsultasLotes()
{
    Q_LoteAbate = novaConsulta(this, "Q_LoteAbate", kSqlLoteAbate);
    Upd_LoteAbate_obsAcerto = new db::UpdateSql(this);
    Upd_LoteAbate_obsAcerto->setObjectName(QStringLiteral("Upd_LoteAbate_obsAcerto"));
    // The lot select is a join full of computed columns, so writing back is spelled out here and
    // reaches three columns of LOTE_ABATE. The situation comes from :situacao_lote, not :SITUACAO,
    // because in the select SITUACAO is the computed text ABATIDO or CURRAL. As situacao_lote is
    // read through NVL(..., 'A'), a lot stored with a null situation is written back as 'A'.
    Upd_LoteAbate_obsAcerto->ModifySQL = QStringLiteral(R"(update TARVO_PEC.LOTE_ABATE
   set OBSERVACOES_ACERTO = :OBSERVACOES_ACERTO,
       HABILITADO_UE = :HABILITADO_UE,
       SITUACAO = :situacao_lote
 where ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE)");
    // With cached updates a Post only places the row in the cache. Q_LoteAbateAfterPost therefore
    // has to push it on with gravaJa, or the database would not receive the change.
    Q_LoteAbate->CachedUpdates = true;
    Q_LoteAbate->UpdateObject = Upd_LoteAbate_obsAcerto;
    Q_LoteAbate->AfterInsert = [this](db::Query&) { Q_LoteAbateAfterInsert(); };
    Q_LoteAbate->AfterPost = [this](db::Query&) { Q_LoteAbateAfterPost(); };
    Q_LoteAbate->AfterDelete = [this](db::Query&) { Q_LoteAbateAfterDelete(); };
    // The field's event is attached when the query opens, once the field can be found by name. If
    // the select loses HABILITADO_UE, the null test skips the hook and the check box stops saving
    // by itself.
    Q_LoteAbate->AfterOpen = [this](db::Query& q) {
        // The check box is the only cell the user changes: written as soon as it is clicked.
        if (db::Field* ue = q.FindField(QStringLiteral("HABILITADO_UE")))
            ue->OnChange = [this](db::Field&) {
                // Changes made while the row is not being edited or inserted are ignored, so Post
                // is called only when there is a row to post.
                if (editandoOuInserindo(Q_LoteAbate))
                    Q_LoteAbate->Post();
            };
    };
    // The focus handler hangs on the dataset, not on a grid event, so its work follows the current
    // record whichever way that record was reached, by the user or by code such as the Locate in
    // SituacaoLote.
    Q_LoteAbate->AfterScroll = [this](db::Query&) { cxGrid2DBTableView1FocusedRecordChanged(); };
    DS_LoteAbate = new db::DataSource(this);
    DS_LoteAbate->setObjectName(QStringLiteral("DS_LoteAbate"));
    DS_LoteAbate->SetDataSet(Q_LoteAbate);

    // Finds a settlement of the lot that is both closed and not cancelled; a null CANCELADO counts
    // as not cancelled. This is the same rule that the lot select uses for EXISTE_ACERTO.
    Q_Consulta_Acerto = novaConsulta(this, "Q_Consulta_Acerto", QStringLiteral(R"(SELECT /*PRG# 3362*/ a.encerrado 
  FROM tarvo_pec.acerto a, tarvo_pec.acerto_lote l
 WHERE l.id_acerto = a.id_acerto
   AND l.id_lote_abate = :id_lote_abate
   AND a.encerrado = 1
   AND nvl(a.cancelado, 0) = 0)"));
    // The sum has no GROUP BY and is wrapped in nvl, so a lot without settlements still yields one
    // row holding 0. Cancelled settlements are left out, while open ones count.
    Q_AdiantamentoAcerto =
        novaConsulta(this, "Q_AdiantamentoAcerto", QStringLiteral(R"(SELECT /*PRG# 3362*/ nvl(SUM(A.VALOR_ADIANTAMENTO),0) ADIANTAMENTO
  FROM TARVO_PEC.ACERTO A, TARVO_PEC.ACERTO_LOTE AL
 WHERE AL.ID_ACERTO = A.ID_ACERTO
   AND AL.ID_LOTE_ABATE = :ID_LOTE_ABATE
   AND NVL(A.CANCELADO, 0) = 0)"));
    // Wider than Q_Consulta_Acerto: there is no test on ENCERRADO, so a settlement that is still
    // open is found too. The focus handler uses it to decide whether a billing release may still
    // be undone.
    Q_VerificaAcerto = novaConsulta(this, "Q_VerificaAcerto", QStringLiteral(R"(SELECT /*PRG# 3362*/ 1
  FROM TARVO_PEC.ACERTO A, TARVO_PEC.ACERTO_LOTE AL
 WHERE AL.ID_ACERTO = A.ID_ACERTO
   AND AL.ID_LOTE_ABATE = :ID_LOTE_ABATE
   AND NVL(A.CANCELADO, 0) = 0)"));

    MontaConsultasLotesPreco();
}

// Builds the page from three strips: the lots on top at a fixed height, the settlement note at the
// bottom, and the lot's prices in the space left between them. The datasets of MontaConsultasLotes
// and MontaConsultasLotesPreco must already exist, since the controls are bound to them while they
// are created.
void TF_OrdemCompraDetalhe::MontaPaginaLotes()
{
    auto* lotes = new ui::GroupBox(TabSheet12, QStringLiteral("GroupBoxLotes"), QStringLiteral("Lotes"));
    lotes->SetAlign(ui::Align::alTop);
    lotes->setMinimumHeight(118);
    lotes->setMaximumHeight(118);
    auto* barra = new ui::Panel(lotes, QStringLiteral("PanelBotoesLote"));
    barra->SetAlign(ui::Align::alLeft);
    barra->setMinimumWidth(34);
    barra->setMaximumWidth(34);
    // Buttons are 26 high and placed by hand with a gap of 2: the first at 4, the next at 4 + 26 +
    // 2 = 32, the last at 32 + 26 + 2 = 60. It ends at 86, inside the fixed height of 118.
    auto botao = [barra](const char* nome, const QString& hint, int y) {
        auto* b = new ui::SpeedButton(barra, QLatin1String(nome), QString(), hint);
        b->SetBounds(4, y, 26, 26);
        return b;
    };
    SpeedButton39 = botao("SpeedButton39", QStringLiteral("Cadastrar Escala de Abate"), 4);
    SpeedButton39->SetCaption(QStringLiteral("..."));
    // This button and btnRetornaLote are two halves of one switch. AtivaBotoesLoteAlcada shows one
    // or the other according to the focused lot's situation, and hides both when there is no
    // purchase authority control.
    btnCancelaLote = botao("btnCancelaLote", QStringLiteral("Cancelar o Lote para o faturamento"), 32);
    btnCancelaLote->SetCaption(QStringLiteral("X"));
    btnRetornaLote = botao("btnRetornaLote", QStringLiteral("Retornar o Lote para o faturamento"), 60);
    btnRetornaLote->SetCaption(QStringLiteral("<"));
    SpeedButton39->OnClick = [this] { SpeedButton39Click(); };
    btnCancelaLote->OnClick = [this] { btnCancelaLoteClick(); };
    btnRetornaLote->OnClick = [this] { btnRetornaLoteClick(); };

    cxGrid2DBTableView1 = new ui::DbGrid(lotes, QStringLiteral("cxGrid2DBTableView1"), DS_LoteAbate);
    cxGrid2DBTableView1->SetAlign(ui::Align::alClient);
    ui::DbGrid* g = cxGrid2DBTableView1;
    // Several lots can be selected at once, which is why cxGrid2DBTableView1CellClick counts the
    // selected rows before it remembers a lot.
    g->SetMultiSelect(true);
    g->AddColumn(QStringLiteral("NUMERO_LOTE"), QStringLiteral("Lote"), 50);
    g->AddColumn(QStringLiteral("PECUARISTA"), QStringLiteral("Pecuarista"), 180);
    g->AddColumn(QStringLiteral("PROCEDENCIA"), QStringLiteral("Procedência"), 160);
    g->AddColumn(QStringLiteral("ESPECIE"), QStringLiteral("Espécie(s)"), 154);
    g->AddColumn(QStringLiteral("QUANTIDADE"), QStringLiteral("Qtde Recebida"), 84);
    g->AddColumn(QStringLiteral("quantidade_graxaria"), QStringLiteral("Graxaria"), 60);
    g->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data Abate"), 80)->DisplayFormat =
        QStringLiteral("dd/mm/yyyy");
    g->AddColumn(QStringLiteral("SEQUENCIA"), QStringLiteral("Sequência"), 66);
    g->AddColumn(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 70);
    // The column pointer is kept because this is the one column exempted from the read-only loop
    // below. The focus handler later locks or unlocks it again for each focused lot.
    ui::Column* ue = g->AddColumn(QStringLiteral("HABILITADO_UE"), QStringLiteral("Habilitado União Européia"), 150);
    ue->CheckBox = true;
    g->AddColumn(QStringLiteral("situacao_lote_descricao"), QStringLiteral("Cancelado"), 66);
    g->AddColumn(QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("ID_LOTE_ABATE"), 60)->SetVisible(false);
    // Holds the raw code that the drawing handler tests. The user sees its translation, Sim or
    // Não, in the Cancelado column, so this one stays hidden but must remain in the grid.
    g->AddColumn(QStringLiteral("situacao_lote"), QStringLiteral("situacao_lote"), 30)->SetVisible(false);
    // Runs after the last AddColumn so that it covers the whole grid. A column added below this
    // loop would keep its default state instead of being locked.
    for (int i = 0; i < g->ColumnCount(); ++i)
        g->Columns(i)->ReadOnly = g->Columns(i) != ue;
    // Cancelled lots are painted red across the whole row, since the column argument is ignored. A
    // null situation reaches the grid as 'A' and is therefore drawn in black.
    g->OnDrawCell = [](const ui::GridRow& row, const ui::Column&, ui::CellStyle& style) {
        style.Foreground = row.Text(QStringLiteral("situacao_lote")) == QLatin1String("C") ? QColor(Qt::red)
                                                                                           : QColor(Qt::black);
    };
    g->OnCellClick = [this](ui::Column&) { cxGrid2DBTableView1CellClick(); };
    // Double click, the F3 menu entry and the "..." button all end in SpeedButton39Click. The
    // first two do not pass through the button, so the handler checks by itself whether the button
    // is enabled.
    g->OnDblClick = [this] { SpeedButton39Click(); };
    PopupLotes = new ui::PopupMenu(this, QStringLiteral("PopupLotes"));
    Detalhes1 = new ui::MenuItem(PopupLotes, QStringLiteral("Detalhes1"), QStringLiteral("&Detalhe"));
    Detalhes1->SetShortCut(QKeySequence(Qt::Key_F3));
    Detalhes1->OnClick = [this] { SpeedButton39Click(); };
    PopupLotes->addAction(Detalhes1);
    g->SetPopupMenu(PopupLotes);

    auto* acerto = new ui::Panel(TabSheet12, QStringLiteral("PanelObsAcerto"));
    acerto->SetAlign(ui::Align::alBottom);
    acerto->setMinimumHeight(50);
    acerto->setMaximumHeight(50);
    auto* titulo = new ui::Label(acerto, QStringLiteral("LabelObsAcerto"), QStringLiteral("Observação para o Acerto"));
    titulo->SetBounds(6, 2, 200, 15);
    // The memo edits the focused lot's own note. It shares DS_LoteAbate with the grid, so its text
    // is saved with the row through Upd_LoteAbate_obsAcerto.
    DBMemoObsAcerto = new ui::DBMemo(acerto, QStringLiteral("DBMemoObsAcerto"), DS_LoteAbate,
                                     QStringLiteral("OBSERVACOES_ACERTO"));
    DBMemoObsAcerto->SetBounds(6, 18, 640, 30);
    cbxReciboUnico =
        new ui::CheckBox(acerto, QStringLiteral("cbxReciboUnico"), QStringLiteral("Imprimir recibo único"));
    cbxReciboUnico->SetBounds(660, 18, 180, 20);

    // Takes the room left by the two fixed strips. The box itself is handed to
    // MontaPaginaLotesPreco, which fills it and gives it its own layout.
    auto* precos =
        new ui::GroupBox(TabSheet12, QStringLiteral("GroupBoxPrecosLote"), QStringLiteral("Preços do Lote"));
    precos->SetAlign(ui::Align::alClient);
    MontaPaginaLotesPreco(precos);
}

// --- focus ---------------------------------------------------------------------------------

double TF_OrdemCompraDetalhe::AdiantamentoLote(const QVariant& lote)
{
    // The look-up is reopened on each call, so the advance reflects the settlements as they are
    // now and not as they were when the lots were loaded. AbrePrecosLote passes the result to the
    // price query as :ADIANTAMENTO.
    reabre(Q_AdiantamentoAcerto, QStringLiteral("ID_LOTE_ABATE"), lote);
    // An aggregate query returns a row even when nothing matches, and nvl turns its null into 0.
    // The empty test is just a second guard for the same result.
    return Q_AdiantamentoAcerto->IsEmpty() ? 0 : Q_AdiantamentoAcerto->Fields(0)->AsFloat();
}

// Brings the page in line with the focused lot. The numbered steps are: 1 to 3 reload the
// weighings, price lines and totals; 4 sets the buttons and the negotiation data; 5 opens or locks
// the European Union check box from the property's own flag; 6 sets the cancel and return buttons.
// It also runs when the order has no lots, hence the semLote tests.
void TF_OrdemCompraDetalhe::cxGrid2DBTableView1FocusedRecordChanged()
{
    // The handler can be reached while the lot query is closed, and there is then no record to
    // read.
    if (!Q_LoteAbate->Active())
        return;
    const QVariant lote = valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
    // 1-3
    reabre(Q_PesagemCarcaca, QStringLiteral("id_lote_abate"), lote);
    // The lines are opened before the totals because AbreTotaisLote refreshes quantidade_inicial
    // only while Q_LoteAbatePreco is active. In the reverse order it would test the state left by
    // the previous lot.
    AbrePrecosLote();
    AbreTotaisLote();

    // 4; a window opened for consultation stays read-only whatever the lot allows.
    const bool consulta = F_OrdemCompra && F_OrdemCompra->form == QLatin1String("C");
    const bool semLote = Q_LoteAbate->IsEmpty();
    // EXISTE_ACERTO was computed when the lots were loaded and is 1 only for a closed, uncancelled
    // settlement. A settlement closed since then is noticed after the lots are reopened.
    const bool comAcerto = !semLote && valorDe(Q_LoteAbate, QStringLiteral("EXISTE_ACERTO")).toInt() == 1;
    // Anything other than 1 counts as live weight, a null value included, because toInt turns it
    // into 0.
    const bool pesoVivo = Campo(QStringLiteral("Peso Morto|PESO_MORTO")).toInt() != 1;
    // A lot counts as closed only when both the closing date and the closing user are filled in.
    // One without the other leaves it open.
    const bool encerrado = !semLote && !valorDe(Q_LoteAbate, QStringLiteral("DATA_ENCERRAMENTO")).isNull() &&
                           !valorDe(Q_LoteAbate, QStringLiteral("USUARIO_ENCERRAMENTO")).isNull();
    auto figura = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    // The cases are tested in order of strength. Consultation beats everything, then a closed
    // settlement freezes the lot, then a closed lot or a live-weight order may be released or
    // unreleased. What remains is a carcass-weight lot not yet closed, which allows neither price
    // changes nor release.
    if (consulta) {
        // nothing to unlock
    } else if (comAcerto) {
        SpeedButton1->SetEnabled(false);
        SpeedButton2->SetEnabled(false);
        b_LiberaFaturamento->SetEnabled(false);
        HabilitaValorComissao(false);
    } else if (encerrado || pesoVivo) {
        // The select merges two release columns into DATA_LIBERACAO_FAT with NVL, so a date in
        // either of them makes the lot count as released.
        if (valorDe(Q_LoteAbate, QStringLiteral("DATA_LIBERACAO_FAT")).isNull()) {
            SpeedButton1->SetEnabled(true);
            b_LiberaFaturamento->SetEnabled(true);
            b_LiberaFaturamento->SetGlyph(figura(QStyle::SP_ArrowForward));
            b_LiberaFaturamento->SetHint(QStringLiteral("Libera Ordem de Compra para o Faturamento."));
            // The flag tells what the button will do next, not the lot's present state: true while
            // it offers the release, false while it offers to undo one. It has to change together
            // with the glyph and the hint.
            liberado_faturamento = true;
            liberaDadosNegociacao(true);
            HabilitaValorComissao(true);
        } else {
            SpeedButton1->SetEnabled(false);
            // EXISTE_ACERTO already ruled out a closed settlement, but one still open also forbids
            // undoing the release. A released lot with an open settlement thus gets a disabled
            // button, and without any settlement it gets the undo arrow.
            reabre(Q_VerificaAcerto, QStringLiteral("ID_LOTE_ABATE"), lote);
            if (!Q_VerificaAcerto->IsEmpty()) {
                b_LiberaFaturamento->SetEnabled(false);
            } else {
                b_LiberaFaturamento->SetEnabled(true);
                b_LiberaFaturamento->SetGlyph(figura(QStyle::SP_ArrowBack));
                b_LiberaFaturamento->SetHint(
                    QStringLiteral("Desfaz Liberação da Ordem de Compra para o Faturamento."));
                liberado_faturamento = false;
                liberaDadosNegociacao(false);
            }
            HabilitaValorComissao(false);
        }
    } else {
        SpeedButton1->SetEnabled(false);
        b_LiberaFaturamento->SetEnabled(false);
        HabilitaValorComissao(false);
    }
    // These buttons depend on the window's mode and not on the release state, so they are set once
    // after the cases. SpeedButton2 is also barred by a closed settlement, which agrees with the
    // value set in that branch above.
    if (!consulta) {
        SpeedButton3->SetEnabled(true);
        SpeedButton5->SetEnabled(true);
        cbxReciboUnico->SetEnabled(true);
        SpeedButton2->SetEnabled(!comAcerto);
    }
    // The classification keeps its designed state (on) except on a settled lot or an order
    // without lots; it must come back when the focus leaves a settled lot.
    SpeedButton4->SetEnabled(!consulta && !comAcerto && !semLote);

    // 5
    if (ui::Column* ue = cxGrid2DBTableView1->ColumnByField(QStringLiteral("HABILITADO_UE")))
        ue->ReadOnly = !semLote && valorDe(Q_LoteAbate, QStringLiteral("PROPRIEDADE_HABILITADO_UE")).toInt() == 0;

    // 6
    AtivaBotoesLoteAlcada();
}

// Remembers the clicked lot only when exactly one row is selected. While several are selected,
// id_lote_abate keeps the last lot clicked on its own.
void TF_OrdemCompraDetalhe::cxGrid2DBTableView1CellClick()
{
    if (cxGrid2DBTableView1->SelectedRows().size() == 1)
        id_lote_abate = valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE")).toDouble();
}

// Visibility and enabling answer different questions here. The situation decides which of the two
// buttons is shown, and whether the lot is still unused decides if it can be pressed. Without
// purchase authority control, or with the lots closed, both are hidden and nothing else is
// evaluated.
void TF_OrdemCompraDetalhe::AtivaBotoesLoteAlcada()
{
    if (!AlcadaCompra() || !Q_LoteAbate->Active()) {
        btnCancelaLote->SetVisible(false);
        btnRetornaLote->SetVisible(false);
        return;
    }
    const QString situacao = valorDe(Q_LoteAbate, QStringLiteral("situacao_lote")).toString();
    // The two tests exclude each other, so at most one button shows. A row's situation is not
    // null, because the select replaces null by 'A'.
    btnCancelaLote->SetVisible(situacao == QLatin1String("A"));
    btnRetornaLote->SetVisible(situacao == QLatin1String("C"));
    bool livre = false;
    // A lot is free when it has no received heads and no price lines. With 12 heads received the
    // price look-up is not even run and livre stays false; with 0 heads it becomes true only if
    // LOTE_ABATE_PRECO has no row for the lot.
    if (!Q_LoteAbate->IsEmpty() && valorDe(Q_LoteAbate, QStringLiteral("QUANTIDADE")).toDouble() == 0)
        livre = primeiroValor(QStringLiteral("SELECT /*PRG# 3362*/ 1 FROM TARVO_PEC.LOTE_ABATE_PRECO "
                                             " WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE"),
                              {{QStringLiteral("ID_LOTE_ABATE"), valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"))}})
                    .isNull();
    btnCancelaLote->SetEnabled(livre);
    btnRetornaLote->SetEnabled(livre);
}

// --- scale, cancel and return ----------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton39Click()
{
    // Repeats the button's own state for the callers that bypass it, the grid's double click and
    // the F3 menu entry.
    if (!SpeedButton39->Enabled())
        return;
    // An order in the middle of an edit goes through GravaEAltera before the scale opens. Only the
    // Edit state is covered by this test, not an insertion.
    if (MainTable && MainTable->State() == db::DataSetState::Edit)
        GravaEAltera();
    AbreEscalaAbate();
    // The scale may have changed the lots, so they are read again first. The price lines follow
    // because they take their lot from the current record of Q_LoteAbate.
    AbreLotes(Campo(ordemSql()));
    AbrePrecosLote();
}

// Runs the package procedure for this company and order and does not commit by itself. In
// SituacaoLote that lets a failure here undo the lot update made just before it.
void TF_OrdemCompraDetalhe::ReprocessaSaldoOrdem()
{
    executa(QStringLiteral("begin \n"
                           "   TARVO_PEC.PKG_ALCADA_COMPRA_DIARIA.REPROCESSA_SALDO_PELA_OC(:P_CODIGO_EMPRESA,"
                           ":P_ID_ORDEM_COMPRA_GADO);\n"
                           "end; "),
            {{QStringLiteral("P_CODIGO_EMPRESA"), Campo(QStringLiteral("Empresa|CODIGO_EMPRESA"))},
             {QStringLiteral("P_ID_ORDEM_COMPRA_GADO"), Campo(ordemSql())}});
}

// Common path of cancelling and returning a lot. The question must end with a space, since the lot
// number and "?" are appended to it, as in "Confirma o cancelamento do Lote 12?". An answer other
// than yes leaves without touching the database.
void TF_OrdemCompraDetalhe::SituacaoLote(const QString& pergunta, const QString& situacao)
{
    if (!Q_LoteAbate->Active() || Q_LoteAbate->IsEmpty())
        return;
    if (ui::MessageDlg(pergunta + valorDe(Q_LoteAbate, QStringLiteral("NUMERO_LOTE")).toString() +
                           QStringLiteral("?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // The lot's key is copied before anything is reloaded, because AbreLotes reopens the dataset
    // and the current record may then be another one.
    const QVariant lote = valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
    const QString sit = Campo(QStringLiteral("Situação|SITUACAO")).toString();
    // The lot's situation and the day's cash it frees or takes back are one unit of work.
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    // Keeps the grid still during the update and the reload. Both ways out, normal and by
    // exception, must call EnableControls, or the grid would stay frozen.
    Q_LoteAbate->DisableControls();
    try {
        // A transaction already open is joined instead of started again, and the Commit or
        // Rollback below ends it.
        if (!banco.InTransaction())
            banco.StartTransaction();
        try {
            // Only the letter C or A can enter the statement's text: any argument other than "C"
            // becomes A. The key travels as a bound parameter.
            executa(QStringLiteral(" update tarvo_pec.lote_abate set situacao = '%1'  \n"
                                   "  where id_lote_abate = :id_lote_abate ")
                        .arg(situacao == QLatin1String("C") ? QLatin1Char('C') : QLatin1Char('A')),
                    {{QStringLiteral("id_lote_abate"), lote}});
            // Orders in situation PE or CA skip the balance. AlcadaCompra is not tested here
            // because the two buttons that lead here are hidden without it.
            if (sit != QLatin1String("PE") && sit != QLatin1String("CA"))
                ReprocessaSaldoOrdem();
            banco.Commit();
        } catch (...) {
            banco.Rollback();
            throw;
        }
    } catch (...) {
        // By now the transaction is rolled back, so this reload shows the lot as the database
        // still has it. The exception then continues to the caller with the controls working
        // again.
        AbreLotes(Campo(ordemSql()));
        Q_LoteAbate->EnableControls();
        throw;
    }
    AbreLotes(Campo(ordemSql()));
    // Returns the focus to the lot just changed, which the reload may have lost. It comes before
    // EnableControls so that the grid is redrawn already in the right place.
    Q_LoteAbate->Locate(QStringLiteral("ID_LOTE_ABATE"), lote);
    Q_LoteAbate->EnableControls();
}

void TF_OrdemCompraDetalhe::btnCancelaLoteClick()
{
    SituacaoLote(QStringLiteral("Confirma o cancelamento do Lote "), QStringLiteral("C"));
}

void TF_OrdemCompraDetalhe::btnRetornaLoteClick()
{
    SituacaoLote(QStringLiteral("Confirma o retono do Lote "), QStringLiteral("A"));
}

// --- lot rows --------------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::Q_LoteAbateAfterInsert()
{
    // The key is drawn from the sequence at insertion, not at posting, so the new row can be
    // identified by its ID_LOTE_ABATE while it is still being filled in.
    Q_LoteAbate->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->Value =
        ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_LOTE_ABATE"));
    Q_LoteAbate->FieldByName(QStringLiteral("DATA"))->Value = Campo(QStringLiteral("Data Abate|DATA_ABATE"));
}

// Completes a Post: first the cached row is written, then the totals are read again, then the
// day's balance is redone. The order matters because the totals come from the database and the
// focused lot's HABILITADO_UE decides whether its European Union bonus counts.
void TF_OrdemCompraDetalhe::Q_LoteAbateAfterPost()
{
    if (Q_LoteAbate->UpdatesPending())
        gravaJa(*Q_LoteAbate);
    AbreTotaisLote();
    const QString sit = Campo(QStringLiteral("Situação|SITUACAO")).toString();
    // Unlike SituacaoLote, this event also fires for companies without purchase authority control,
    // so the condition includes AlcadaCompra.
    if (AlcadaCompra() && sit != QLatin1String("PE") && sit != QLatin1String("CA"))
        ReprocessaSaldoOrdem();
}

// Removing a lot changes what the order takes from the day's balance just as posting one does, so
// the same three conditions apply as in Q_LoteAbateAfterPost.
void TF_OrdemCompraDetalhe::Q_LoteAbateAfterDelete()
{
    const QString sit = Campo(QStringLiteral("Situação|SITUACAO")).toString();
    if (AlcadaCompra() && sit != QLatin1String("PE") && sit != QLatin1String("CA"))
        ReprocessaSaldoOrdem();
}

// Answers whether a first lot may still be launched for the order and writes nothing itself. It
// returns true only when the order has no received item and no lot; otherwise it shows the reason
// and returns false.
bool TF_OrdemCompraDetalhe::LancarLoteAbatePreco(double v_idOrdemCompraGado)
{
    const QVariantMap ordem{{QStringLiteral("id_ordem_compra_gado"), v_idOrdemCompraGado}};
    // Receipt is tested before existing lots, so an order that has both gets the message about
    // having been received. The query yields a value as soon as one received item exists, whatever
    // its quantity.
    if (!primeiroValor(QStringLiteral("  select 1         \n"
                                      "    from tarvo_pec.item_recebimento_gado i,              \n"
                                      "         tarvo_pec.recebimento_gado r                    \n"
                                      "   where i.id_recebimento_gado = r.id_recebimento_gado   \n"
                                      "     and r.id_ordem_compra_gado = :id_ordem_compra_gado  "),
                       ordem)
             .isNull()) {
        atencao(QStringLiteral("Esta Ordem de Compra já foi recebida.\rCaso deseje incluir um novo lote, faça "
                               "através do programa \"Altera Escala do Abate\""));
        return false;
    }
    // Lots of any situation count here, cancelled ones included, since the query does not filter
    // on SITUACAO.
    if (!primeiroValor(QStringLiteral(" SELECT 1 FROM tarvo_pec.lote_abate \n"
                                      "  WHERE id_ordem_compra_gado = :id_ordem_compra_gado  "),
                       ordem)
             .isNull()) {
        atencao(QStringLiteral("Já existe um Lote Abate lançado para esta Ordem de Compra\rCaso deseje incluir um "
                               "novo lote, somente será possível após o Recebimento do Gado, através do programa "
                               "\"Altera Escala do Abate\""));
        return false;
    }
    return true;
}
