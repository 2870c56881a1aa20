/*
 * Lists the real settlements of one purchase order and lets the user add, alter, view, delete,
 * release and print them. The caller sets OrdemAtual and EmpresaSelecionada before the window is
 * shown, and FormShow opens the queries from them. Adding, altering and deleting all pass through
 * SpeedButton4Click, which opens the item window on Q_OutroAcerto; the query's insert and post
 * events then fill the defaults and write the payment means or advances. situacao_outroacerto, "N"
 * or "A", tells the post event which of the two it faces. After an action AtivaQueryAcerto reads
 * the list again and keeps the current settlement selected.
 */
#include "settlement/TF_FaturamentoDetalheSituacao.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/AcertoReal.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoDetalheDesconto.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_ItemFaturamentoDetalheSituacao.h"
#include "settlement/TF_RFaturamentoEntradaSituacao.h"

QPointer<TF_FaturamentoDetalheSituacao> F_FaturamentoDetalheSituacao;

using namespace ordem_compra_detalhe;

namespace {

// One row per real settlement and lot of the order; settlements without property or of an
// order without lots are not listed.
const char* const kSqlOutroAcerto = R"(SELECT /*PRG# 3323*/ A.ID_ACERTO, A.ID_ORDEM_COMPRA_GADO, E.CODIGO_ENTIDADE,
       E.NOME AS PROPRIETARIO, A.DATA, A.USUARIO, A.ID_PROPRIEDADE_RURAL, PC.INSCRICAO_PRODUTOR, PR.DESCRICAO,
       A.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, A.VALOR_BRUTO, A.ICMS_ORIGEM, A.ALIQUOTA_FUNRURAL,
       A.VALOR_ADIANTAMENTO, A.VALOR_FUNRURAL, A.VALOR_LIQUIDO, A.VALOR_DESPESAS, A.ADIANTAMENTO_COMPRA, A.ENCERRADO,
       SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.NOTAS_FISCAIS(L.ID_LOTE_ABATE), 1, 70) AS NFP,
       A.VALOR_LIQUIDO AS "Valor Total", A.SITUACAO_ACERTO, A.CANCELADO, A.DATA_ICMS, A.CIDADE_ICMS, A.ESPECIE_ICMS,
       SUBSTR(A.DOCUMENTO_ICMS, 1, 400) AS DOCUMENTO_ICMS, A.SERIE_ICMS
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
  JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = PR.ID_ENTIDADE
  LEFT JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA
 WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND A.SITUACAO_ACERTO = 'R'
 ORDER BY A.ID_ACERTO, L.ID_LOTE_ABATE)";

// Used twice: as the column list of the insert and, split on comma and blank, as the fields to
// format. The order must match the binds written out in the insert's VALUES, and the separator
// must stay exactly ", ", or the split gives wrong field names.
const char* const kAmounts =
    "VALOR_BRUTO, ICMS_ORIGEM, ALIQUOTA_FUNRURAL, VALOR_ADIANTAMENTO, VALOR_FUNRURAL, VALOR_LIQUIDO";

} // namespace

// Adapts the inherited settlement window: it builds the queries, rewires the inherited buttons and
// menu items to this class and hides what does not apply. No query is opened here; that waits for
// FormShow, when the order is known.
TF_FaturamentoDetalheSituacao::TF_FaturamentoDetalheSituacao(QWidget* owner) : TCF_FaturamentoDetalhe(owner)
{
    setObjectName(QStringLiteral("F_FaturamentoDetalheSituacao"));
    Q_OutroAcerto = novaConsulta(this, "Q_OutroAcerto", QString::fromUtf8(kSqlOutroAcerto));
    // Edits stay in the query's cache until they are applied, which is why SpeedButton4Click can
    // drop unfinished work with CancelUpdates.
    Q_OutroAcerto->CachedUpdates = true;
    Upd_OutroAcerto = new db::UpdateSql(this);
    Upd_OutroAcerto->setObjectName(QStringLiteral("Upd_OutroAcerto"));
    // The list comes from a join, so the statements that write it back are given by hand and touch
    // ACERTO alone. The joined columns, such as PROPRIETARIO and DESCRICAO, are for display and
    // are not written.
    Upd_OutroAcerto->InsertSQL = QStringLiteral(R"(INSERT /*PRG# 3323*/ INTO TARVO_PEC.ACERTO
  (ID_ACERTO, ID_ORDEM_COMPRA_GADO, DATA, USUARIO, ID_PROPRIEDADE_RURAL, SEQUENCIAL_NOTA_ENTRADA, %1, VALOR_DESPESAS,
   SITUACAO_ACERTO, ENCERRADO, DATA_ICMS, CIDADE_ICMS, ESPECIE_ICMS, DOCUMENTO_ICMS, SERIE_ICMS, ADIANTAMENTO_COMPRA)
VALUES (:ID_ACERTO, :ID_ORDEM_COMPRA_GADO, :DATA, :USUARIO, :ID_PROPRIEDADE_RURAL, :SEQUENCIAL_NOTA_ENTRADA,
   :VALOR_BRUTO, :ICMS_ORIGEM, :ALIQUOTA_FUNRURAL, :VALOR_ADIANTAMENTO, :VALOR_FUNRURAL, :VALOR_LIQUIDO, :VALOR_DESPESAS,
   :SITUACAO_ACERTO, :ENCERRADO, :DATA_ICMS, :CIDADE_ICMS, :ESPECIE_ICMS, :DOCUMENTO_ICMS, :SERIE_ICMS,
   :ADIANTAMENTO_COMPRA))")
                                     .arg(QLatin1String(kAmounts));
    // OLD_ID_ACERTO is the key as it was read. ENCERRADO, SITUACAO_ACERTO and the order's key are
    // left out on purpose of this statement, so altering a row can neither close, reopen nor move
    // a settlement.
    Upd_OutroAcerto->ModifySQL = QStringLiteral(R"(UPDATE /*PRG# 3323*/ TARVO_PEC.ACERTO
   SET DATA = :DATA, USUARIO = :USUARIO, ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL, VALOR_BRUTO = :VALOR_BRUTO,
       ICMS_ORIGEM = :ICMS_ORIGEM, ALIQUOTA_FUNRURAL = :ALIQUOTA_FUNRURAL, VALOR_ADIANTAMENTO = :VALOR_ADIANTAMENTO,
       VALOR_FUNRURAL = :VALOR_FUNRURAL, VALOR_LIQUIDO = :VALOR_LIQUIDO, VALOR_DESPESAS = :VALOR_DESPESAS,
       DATA_ICMS = :DATA_ICMS, CIDADE_ICMS = :CIDADE_ICMS, ESPECIE_ICMS = :ESPECIE_ICMS,
       DOCUMENTO_ICMS = :DOCUMENTO_ICMS, SERIE_ICMS = :SERIE_ICMS, ADIANTAMENTO_COMPRA = :ADIANTAMENTO_COMPRA
 WHERE ID_ACERTO = :OLD_ID_ACERTO)");
    Upd_OutroAcerto->DeleteSQL =
        QStringLiteral("DELETE /*PRG# 3323*/ FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :OLD_ID_ACERTO");
    Q_OutroAcerto->UpdateObject = Upd_OutroAcerto;
    Q_OutroAcerto->AfterInsert = [this](db::Query&) { Q_OutroAcertoAfterInsert(); };
    Q_OutroAcerto->AfterPost = [this](db::Query&) { Q_OutroAcertoAfterPost(); };
    // Keeps the release button in step with the row the user moves to. B_Liberar is only created
    // further down, so the query must not be opened before the constructor has reached that point.
    Q_OutroAcerto->AfterScroll = [this](db::Query&) {
        B_Liberar->SetEnabled(!Consulta && Acerto(QStringLiteral("ENCERRADO")).toDouble() == 1);
    };
    // Field formats are set after each opening, and a column missing from the result is skipped.
    // ALIQUOTA_FUNRURAL is also in kAmounts, so it first gets two decimals and then four; with the
    // steps swapped, a rate of 1.5 would show as 1.50 instead of 1.5000.
    Q_OutroAcerto->AfterOpen = [this](db::Query& q) {
        for (const QString& nome : QString::fromLatin1(kAmounts).split(QStringLiteral(", ")) +
                                       QStringList{QStringLiteral("VALOR_DESPESAS"), QStringLiteral("Valor Total"),
                                                   QStringLiteral("ADIANTAMENTO_COMPRA")})
            if (db::Field* f = q.FindField(nome))
                f->DisplayFormat = QStringLiteral("##,###,##0.00");
        if (db::Field* f = q.FindField(QStringLiteral("ALIQUOTA_FUNRURAL")))
            f->DisplayFormat = QStringLiteral("##,###,##0.0000");
    };
    DS_OutroAcerto = new db::DataSource(this);
    DS_OutroAcerto->setObjectName(QStringLiteral("DS_OutroAcerto"));
    DS_OutroAcerto->SetDataSet(Q_OutroAcerto);

    Q_Parametros = novaConsulta(this, "Q_Parametros",
                                QStringLiteral("SELECT /*PRG# 3323*/ * FROM TARVO_PEC.PARAMETROS "
                                               "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // Gives a row only when the order's owner holds the entity type with code 3. Only its
    // emptiness matters: SpeedButton4Click refuses a new settlement when there is no row.
    Q_Entidade = novaConsulta(this, "Q_Entidade", QStringLiteral(R"(SELECT /*PRG# 3323*/ R.ID_ENTIDADE
  FROM TARVO_VEN.RELACIONAMENTO_ENTIDADE R
  JOIN TARVO_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE
 WHERE R.ID_ENTIDADE = :ID_ENTIDADE AND T.CODIGO_TIPO_ENTIDADE = 3)"));

    DBGrid1->SetDataSource(DS_OutroAcerto);
    DBGrid1->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 90);
    DBGrid1->AddColumn(QStringLiteral("PROPRIETARIO"), QStringLiteral("Pecuarista"), 260);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Propriedade"), 190);
    DBGrid1->AddColumn(QStringLiteral("NFP"), QStringLiteral("NFP"), 150);
    DBGrid1->AddColumn(QStringLiteral("Valor Total"), QStringLiteral("Valor Total"), 120);
    DBGrid1->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        DBGrid1DrawColumnCell(row, column, style);
    };
    // A double click passes SpeedButton5 as the sender, so it follows the alter path, which
    // becomes plain viewing in consultation.
    DBGrid1->OnDblClick = [this] { SpeedButton4Click(SpeedButton5); };

    // No invoice, tax lines, titles or closing here.
    GroupBoxNotas->SetVisible(false);
    PanelEntrada->SetVisible(false);
    for (ui::SpeedButton* b : {B_Encerrar, SpeedButton15, B_Bonus, btnEnviaEmailPecuarista})
        b->SetVisible(false);
    B_Novo->SetVisible(false);
    LabelNaoEncerrados->SetCaption(QStringLiteral("Não Encerrados"));
    // The base label was sized for its shorter text.
    LabelNaoEncerrados->adjustSize();
    B_Grava->SetCaption(QStringLiteral("&Detalhes"));
    SpeedButton4->SetCaption(QStringLiteral("Inclui Acerto"));
    SpeedButton5->SetCaption(QStringLiteral("Altera Acerto"));
    SpeedButton6->SetCaption(QStringLiteral("Exclui Acerto"));
    SpeedButton8->SetCaption(QStringLiteral("Imprimir Documentos"));
    B_Liberar = new ui::SpeedButton(PanelBotoesAcerto, QStringLiteral("B_Liberar"));
    B_Liberar->SetCaption(QStringLiteral("Liberar Acerto"));
    B_Liberar->SetHint(QStringLiteral("Liberar Acerto"));
    // Placed right under SpeedButton8 with a gap of 4 pixels: a button 30 high at y = 100 puts
    // this one at y = 134.
    B_Liberar->setGeometry(SpeedButton8->geometry().translated(0, SpeedButton8->height() + 4));

    // Each lambda captures its own button by value and hands it on, because the shared handler
    // tells new, alter and delete apart only by the sender.
    for (ui::SpeedButton* b : {SpeedButton4, SpeedButton5, SpeedButton6})
        b->OnClick = [this, b] { SpeedButton4Click(b); };
    for (ui::MenuItem* m : {Adiciona1, Modifica1, Exclui1})
        m->OnClick = [this, m] { SpeedButton4Click(m); };
    B_Liberar->OnClick = [this] { B_LiberarClick(); };
    SpeedButton8->OnClick = [this] { SpeedButton8Click(); };
    Imprime1->OnClick = [this] { SpeedButton8Click(); };
    Parametros1->OnClick = [this] { Parametros1Click(); };
    Parametros1->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Atalhos1->SetVisible(false);
}

QVariant TF_FaturamentoDetalheSituacao::Ordem(const QString& coluna) const
{
    return valorDe(OrdemAtual, coluna);
}

double TF_FaturamentoDetalheSituacao::OrdemCompra() const
{
    return Ordem(ordemSql()).toDouble();
}

// The company chosen in the main window wins; 0 means none was chosen, and the company of the
// current order is used instead.
double TF_FaturamentoDetalheSituacao::Empresa() const
{
    return EmpresaSelecionada != 0 ? EmpresaSelecionada : Ordem(QStringLiteral("Empresa|CODIGO_EMPRESA")).toDouble();
}

QVariant TF_FaturamentoDetalheSituacao::Acerto(const QString& coluna) const
{
    if (!Q_OutroAcerto->Active() || Q_OutroAcerto->IsEmpty())
        return {};
    return Q_OutroAcerto->FieldByName(coluna)->Value();
}

// OrdemAtual must already be set, since the parameters, the settlement list and the supplier check
// are all read from the order it stands on.
void TF_FaturamentoDetalheSituacao::FormShow()
{
    DS_Cabecalho->SetDataSet(OrdemAtual);
    reabre(Q_Parametros, QStringLiteral("CODIGO_EMPRESA"), Empresa());
    TCF_FaturamentoDetalhe::FormShow();
    AtivaQueryAcerto();
    desconto_pf = 0;
    reabre(Q_Entidade, QStringLiteral("ID_ENTIDADE"), Ordem(QStringLiteral("ID_ENTIDADE_PROPRIETARIO")));
    HabilitaBotoes();
}

void TF_FaturamentoDetalheSituacao::SpeedButton8Click()
{
    // The key and company are passed as numbers, so without a current row the key would be 0;
    // HabilitaBotoes disables this button and its menu item in that case.
    ImprimeNotasSituacao(this, Acerto(QStringLiteral("ID_ACERTO")).toDouble(), Empresa());
    // The notes window may have changed what the list shows.
    AtivaQueryAcerto();
}

// Reads the list again without losing the user's place: the current key is noted before reopening
// and looked up afterwards. The list is joined with the order's lots, so 2 settlements on an order
// of 3 lots give 6 rows, and the lookup by ID_ACERTO finds a row of the settlement, not
// necessarily the same lot's.
void TF_FaturamentoDetalheSituacao::AtivaQueryAcerto()
{
    const QVariant atual = Acerto(QStringLiteral("ID_ACERTO"));
    reabre(Q_OutroAcerto, QStringLiteral("ID_ORDEM_COMPRA_GADO"), OrdemCompra());
    if (!atual.isNull())
        Q_OutroAcerto->Locate(QStringLiteral("ID_ACERTO"), atual);
    HabilitaBotoes();
}

// Derives the state of every action from two facts: whether there is a current settlement and
// whether the window is in consultation. It must run after anything that changes the list or its
// ENCERRADO values.
void TF_FaturamentoDetalheSituacao::HabilitaBotoes()
{
    const bool comAcerto = Q_OutroAcerto->Active() && !Q_OutroAcerto->IsEmpty();
    // Consultation: only viewing and leaving.
    SpeedButton4->SetEnabled(!Consulta);
    Adiciona1->SetEnabled(!Consulta);
    // Unlike the menu item, this button stays enabled in consultation, because SpeedButton4Click
    // then opens the settlement for viewing only.
    SpeedButton5->SetEnabled(comAcerto);
    Modifica1->SetEnabled(comAcerto && !Consulta);
    for (ui::SpeedButton* b : {SpeedButton6, SpeedButton8})
        b->SetEnabled(comAcerto && !Consulta);
    Exclui1->SetEnabled(comAcerto && !Consulta);
    Imprime1->SetEnabled(comAcerto && !Consulta);
    Parametros1->SetEnabled(!Consulta && comAcerto);
    B_Grava->SetEnabled(!Consulta);
    // Only a closed settlement can be released. The same test is in the AfterScroll event, for
    // moves between rows, and in B_LiberarClick; keep the three alike.
    B_Liberar->SetEnabled(!Consulta && comAcerto && Acerto(QStringLiteral("ENCERRADO")).toDouble() == 1);
}

void TF_FaturamentoDetalheSituacao::DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column&,
                                                          ui::CellStyle& style)
{
    // The focused current row is drawn white and the method stops there, so red text never lands
    // on the selection colour. Once the grid loses focus, a closed or cancelled current row turns
    // red like the others.
    if (row.IsCurrent() && DBGrid1->hasFocus()) {
        style.Foreground = Qt::white;
        return;
    }
    if (row.Value(QStringLiteral("ENCERRADO")).toDouble() == 1 || row.Value(QStringLiteral("CANCELADO")).toDouble() == 1)
        style.Foreground = QColor(Qt::red);
}

// Writes one audit entry naming the settlement, the order and the action. The order is a double,
// so it is formatted with no decimals: by default 12345678 would come out as 1.23457e+07.
void TF_FaturamentoDetalheSituacao::Audita(const QString& acao, const QVariant& acerto)
{
    GravaLogAuditoria(QStringLiteral("Acerto real %1 da Ordem de Compra %2: %3")
                          .arg(acerto.toString(), QString::number(OrdemCompra(), 'f', 0), acao),
                      acao, objectName());
}

// Single entry for new, alter, view and delete. It chooses the action from the sender, runs the
// item window on the current row, audits what was done and reads the list again, also after an
// error.
void TF_FaturamentoDetalheSituacao::SpeedButton4Click(QObject* Sender)
{
    // Any sender that is neither a "new" nor an "alter" control falls through to the delete
    // branch, so a new caller must pass one of the known controls.
    const bool novo = Sender == SpeedButton4 || Sender == Adiciona1;
    const bool altera = Sender == SpeedButton5 || Sender == Modifica1;
    if (novo && Q_Entidade->IsEmpty()) {
        informacao(QStringLiteral("É necessário cadastrar o Pecuarista como Fornecedor! "));
        return;
    }
    if (!novo && Q_OutroAcerto->IsEmpty())
        return;
    // The key is noted now because after a delete there is no row left to read it from, and both
    // the dependants' removal and the audit entry need it.
    const QVariant antes = Acerto(QStringLiteral("ID_ACERTO"));
    // Brings the query back to what the database holds. An open edit is cancelled first, then the
    // cached changes are dropped, and only then is the list reopened, so nothing half done
    // survives.
    const auto reler = [this] {
        if (editandoOuInserindo(Q_OutroAcerto))
            Q_OutroAcerto->Cancel();
        Q_OutroAcerto->CancelUpdates();
        AtivaQueryAcerto();
    };
    try {
        UsaELibera(F_ItemFaturamentoDetalheSituacao, this, [&](TF_ItemFaturamentoDetalheSituacao& item) {
            if (novo) {
                // Must be set before the item window starts, since posting the row there fires
                // Q_OutroAcertoAfterPost, which branches on this value.
                situacao_outroacerto = QStringLiteral("N");
                item.NovoRegistro(*Q_OutroAcerto);
            } else if (altera) {
                situacao_outroacerto = QStringLiteral("A");
                if (Consulta)
                    item.ConsultaRegistro(*Q_OutroAcerto);
                else
                    item.AlteraRegistro(*Q_OutroAcerto);
            } else {
                // What hangs from the settlement goes with it, in the delete's transaction.
                item.OnCommit = [antes](bool exclusao) {
                    // antes was captured by value, so the key stays valid here whatever row the
                    // query stands on by now.
                    if (exclusao)
                        ExcluiDependentesReal(antes.toDouble());
                };
                // The row is counted before and after, since the user can still back out in the
                // item window. Counts of 1 then 0 mean a real delete and are audited; 1 then 1 is
                // a cancelled one, and 0 at the start means the row was already gone.
                const int antesLinhas = primeiroValor(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO "
                                                                     "WHERE ID_ACERTO = :A"),
                                                      {{QStringLiteral("A"), antes}})
                                            .toInt();
                item.ExcluiRegistro(*Q_OutroAcerto);
                if (antesLinhas > 0 && primeiroValor(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO "
                                                                    "WHERE ID_ACERTO = :A"),
                                                     {{QStringLiteral("A"), antes}})
                                               .toInt() == 0)
                    Audita(QStringLiteral("exclusão"), antes);
            }
        });
    } catch (...) {
        // The list is put right before the error goes on to the caller; otherwise the window would
        // keep a pending row that was not saved.
        reler();
        throw;
    }
    // m_novo holds the key the insert event drew. It is looked up in the database because a
    // cancelled insert also draws a key, and that one must not be audited as an inclusion.
    if (novo && !m_novo.isNull() &&
        primeiroValor(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :A"),
                      {{QStringLiteral("A"), m_novo}})
                .toInt() > 0)
        Audita(QStringLiteral("inclusão"), m_novo);
    else if (altera && !Consulta)
        Audita(QStringLiteral("alteração"), antes);
    reler();
}

// Fills a new row as soon as it is inserted, before the user types anything. The key comes from
// the sequence at this moment, so a cancelled insert uses up a number.
void TF_FaturamentoDetalheSituacao::Q_OutroAcertoAfterInsert()
{
    auto campo = [this](const char* nome) { return Q_OutroAcerto->FieldByName(QLatin1String(nome)); };
    m_novo = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO"));
    campo("ID_ACERTO")->Value = m_novo;
    campo("ID_ORDEM_COMPRA_GADO")->AsFloat = OrdemCompra();
    campo("DATA")->AsDateTime = RetornaDataHoraServidor().date().startOfDay();
    campo("USUARIO")->AsString = RetornaUsuario();
    // The list query only selects rows with 'R'; with another value the new settlement would
    // vanish from the list at the next reading.
    campo("SITUACAO_ACERTO")->AsString = QStringLiteral("R");
    // Code, owner and farm description belong to joined tables and are not saved with the
    // settlement. They are copied from the order so that the new row shows them before the list is
    // read again.
    campo("CODIGO_ENTIDADE")->Value = Ordem(QStringLiteral("Código Pecuarista"));
    campo("PROPRIETARIO")->Value = Ordem(QStringLiteral("Pecuarista"));
    campo("ID_PROPRIEDADE_RURAL")->Value = Ordem(QStringLiteral("ID_PROPRIEDADE_RURAL"));
    campo("DESCRICAO")->Value = Ordem(QStringLiteral("Propriedade Rural"));
    campo("ENCERRADO")->AsInteger = 0;
    campo("ADIANTAMENTO_COMPRA")->AsFloat = 0;
    // Amounts start at 0 instead of null, so that they can be summed and shown without a null
    // check.
    for (const char* zero : {"VALOR_BRUTO", "ICMS_ORIGEM", "ALIQUOTA_FUNRURAL", "VALOR_ADIANTAMENTO", "VALOR_FUNRURAL",
                             "VALOR_LIQUIDO", "VALOR_DESPESAS"})
        campo(zero)->AsFloat = 0;
}

// Runs after each post of a settlement row. A new one is saved at once and gets its payment means;
// an existing one only has its advances carried over for the net amount.
void TF_FaturamentoDetalheSituacao::Q_OutroAcertoAfterPost()
{
    const double acerto = Acerto(QStringLiteral("ID_ACERTO")).toDouble();
    const double liquido = Acerto(QStringLiteral("VALOR_LIQUIDO")).toDouble();
    if (situacao_outroacerto == QLatin1String("N")) {
        try {
            // The settlement must be saved before the payment means are written, since those refer
            // to its key.
            gravaJa(*Q_OutroAcerto);
        } catch (...) {
            // The row goes back to the user's editing with what was typed.
            if (!editandoOuInserindo(Q_OutroAcerto))
                Q_OutroAcerto->Edit();
            // situacao_outroacerto is still "N" at this point, so the user's next post goes
            // through the whole path for a new settlement again.
            throw;
        }
        // The invoicing date is worked out from the company, the order's slaughter date and
        // today's date on the server, not the workstation's clock.
        const QDate faturamento =
            DataFaturamentoReal(Empresa(), Ordem(QStringLiteral("Data Abate|DATA_ABATE")), RetornaDataHoraServidor().date());
        LancaFormasPagamentoReal(acerto, OrdemCompra(), liquido, faturamento);
        // From here on the row counts as existing. Without the switch, a second post in the same
        // item window would write the payment means once more.
        situacao_outroacerto = QStringLiteral("A");
    } else {
        numaUnidade([&] { TransfereAdiantamentosReal(acerto, OrdemCompra(), liquido); });
    }
    // The item window may be closed when a post happens; when open, it rereads the payment means
    // that were just written.
    if (F_ItemFaturamentoDetalheSituacao)
        F_ItemFaturamentoDetalheSituacao->AtivaFormaPagamento();
}

// Reopens a closed settlement by setting ENCERRADO back to 0. The steps are login, permission,
// confirmation, update and audit, and leaving at any of the first three changes nothing.
void TF_FaturamentoDetalheSituacao::B_LiberarClick()
{
    if (Q_OutroAcerto->IsEmpty() || Acerto(QStringLiteral("ENCERRADO")).toDouble() != 1)
        return;
    // Noted before any dialog opens, so the update and both audit texts name the same settlement.
    const QVariant acerto = Acerto(QStringLiteral("ID_ACERTO"));
    // The same guard as reopening an invoiced settlement: the session user's password again and
    // the reopening right.
    UsaELibera(F_LoginOrdemCompra, this, [&](TF_LoginOrdemCompra& login) {
        login.ShowModal();
        if (!login.conectou)
            return;
        // The right is checked for the user returned by the login window. A refusal is audited
        // too, before the warning is shown.
        if (!PodeLiberarAcerto(login.current_user)) {
            GravaLogAuditoria(QStringLiteral("Acerto real %1: liberação recusada, usuário sem permissão")
                                  .arg(acerto.toString()),
                              QStringLiteral("liberação"), objectName());
            aviso(QStringLiteral("Usuário sem permissão para esta operação!"));
            return;
        }
        if (ui::MessageDlg(QStringLiteral("Deseja liberar o Acerto selecionado? "), ui::mtConfirmation, ui::mbYesNo) !=
            ui::mrYes)
            return;
        numaUnidade([&] {
            executa(QStringLiteral("UPDATE /*PRG# 3323*/ TARVO_PEC.ACERTO SET ENCERRADO = 0 WHERE ID_ACERTO = :A"),
                    {{QStringLiteral("A"), acerto}});
        });
        // Comes after the update, so an update that throws leaves no entry claiming a release.
        Audita(QStringLiteral("liberação"), acerto);
        informacao(QStringLiteral("Acerto Liberado! "));
        AtivaQueryAcerto();
    });
}

void TF_FaturamentoDetalheSituacao::B_GravaClick()
{
    AbreOrdemCompraDoAcerto(Empresa(), Ordem(QStringLiteral("ID_LINHA_PRODUCAO")).toDouble(), OrdemCompra());
}

void TF_FaturamentoDetalheSituacao::B_SairClick()
{
    Close();
}

// Empties the working table of advances before the base class closes the window, so the next
// settlement opened does not start with leftover rows.
void TF_FaturamentoDetalheSituacao::FormClose(ui::CloseAction& Action)
{
    executa(QStringLiteral("DELETE /*PRG# 3323*/ FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA"));
    TCF_FaturamentoDetalhe::FormClose(Action);
}

void MostraFaturamentoDetalheSituacao(db::Query* lista, double empresa)
{
    // The fields are filled before ShowModal because FormShow reads them to open the queries.
    // lista stays the caller's and must remain open while the window is shown.
    UsaELibera(F_FaturamentoDetalheSituacao, nullptr, [&](TF_FaturamentoDetalheSituacao& w) {
        w.OrdemAtual = lista;
        w.EmpresaSelecionada = empresa;
        w.ShowModal();
    });
}

// Hands the deduction dialog everything it needs about the current settlement. Some of it is
// copied, but the last four entries point to this window's own fields, so what the dialog changes
// shows up here and the dialog must not outlive the window.
void TF_FaturamentoDetalheSituacao::PreparaDesconto(TF_FaturamentoDetalheDesconto& d, std::function<void()> reabre)
{
    d.situacao_lote = QStringLiteral("R");
    AcertoSituacaoDesconto& s = d.Situacao;
    s.acerto = Q_OutroAcerto;
    s.ordem = OrdemCompra();
    s.empresa = Empresa();
    s.pecuarista = Acerto(QStringLiteral("CODIGO_ENTIDADE"));
    s.notaEntrada = Acerto(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    s.valorNota = 0;
    // The lot is looked up only while none is known. The lowest lot of the settlement is taken, so
    // lots 12, 15 and 20 give 12; with no lots MIN yields null and the number stays 0.
    if (NumeroLote == 0)
        NumeroLote = primeiroValor(QStringLiteral("SELECT /*PRG# 3323*/ MIN(ID_LOTE_ABATE) FROM TARVO_PEC.ACERTO_LOTE "
                                                  "WHERE ID_ACERTO = :A"),
                                   {{QStringLiteral("A"), Acerto(QStringLiteral("ID_ACERTO"))}})
                         .toDouble();
    s.numeroLote = NumeroLote;
    s.uf = EstadoReal(Acerto(QStringLiteral("ID_PROPRIEDADE_RURAL")));
    // With the item window open its own queries are read again, on the row being edited there.
    if (F_ItemFaturamentoDetalheSituacao) {
        // Both functions reach the item window through the global pointer when they are called,
        // not now, so they may only be used while that window is still open.
        s.estado = [] { return F_ItemFaturamentoDetalheSituacao->Estado(); };
        s.quantidadeItens = [](double lote) { return F_ItemFaturamentoDetalheSituacao->QuantidadeItens(lote); };
    }
    s.reabreAdiantamentos = std::move(reabre);
    s.desconto_pf = &desconto_pf;
    s.adiantamento = &adiantamento;
    s.adiantamento_compra = &adiantamento_compra;
    s.situacao_outroacerto = &situacao_outroacerto;
}

void TF_FaturamentoDetalheSituacao::Parametros1Click()
{
    // Works on the current real settlement: no settlement window needs to be open.
    if (Consulta || Q_OutroAcerto->IsEmpty())
        return;
    // No rereading function is passed here, hence the empty braces: there is no item window whose
    // advances would need it. The list is reloaded afterwards because deductions can change the
    // amounts shown.
    UsaELibera(F_FaturamentoDetalheDesconto, this, [this](TF_FaturamentoDetalheDesconto& d) {
        PreparaDesconto(d, {});
        d.ShowModal();
    });
    AtivaQueryAcerto();
}
