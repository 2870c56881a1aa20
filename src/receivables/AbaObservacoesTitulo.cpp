/*
 * Keeps the observation rows of a receivable title in a cached query that is edited in a grid and
 * written to the database later. A save is meant to call PostaLinhaAtual, Aplica and Confirma in
 * that order: post the open row, send the cache, then clear it. Row events give new rows their key
 * and title and remove incomplete ones after a post. While a goods return is running, emDevolucao
 * keeps the cache from being cleared, and AplicaNaDevolucao does the first two steps alone.
 */
#include "receivables/AbaObservacoesTitulo.h"

#include "framework/OrdenacaoTitulo.h"
#include "framework/RotinasBanco.h"
#include "outgoing_invoices/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

namespace {

// The wizard's pointer is tested first because that window need not exist. The answer is worked
// out at each call, so it follows the wizard's current flag.
bool emDevolucao()
{
    return F_DevolucaoMercadoriaAssistente && F_DevolucaoMercadoriaAssistente->titulo_devolucao;
}

// Edit and Insert both mean a row whose values are not posted yet, and so are not yet in the
// update cache.
bool editando(const db::Query& q)
{
    return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
}

// Text made only of blanks counts as empty, like null.
bool vazio(const db::Field* campo)
{
    return campo->IsNull() || campo->AsString().trimmed().isEmpty();
}

} // namespace

AbaObservacoesTitulo::AbaObservacoesTitulo(TF_Titulo_Receber_Novo_Detalhe& janela)
    : QObject(&janela), m_janela(janela)
{
    setObjectName(QStringLiteral("AbaObservacoesTitulo"));
    ui::TabSheet* aba = janela.TabSheet3;

    Q_Observacao = new db::Query(this);
    Q_Observacao->setObjectName(QStringLiteral("Q_Observacao"));
    // The table's numbered columns are renamed here, and the grid, the row events and the update
    // statements all use the new names. Renaming an alias means changing it in each of those
    // places.
    Q_Observacao->SQL =
        QStringLiteral(R"(SELECT /*PRG #4050*/ ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER,
       OBSERVACAO1 DIA, OBSERVACAO2 N_NOTA, OBSERVACAO3 SERIE, OBSERVACAO4 VALOR
  FROM TARVO_FIN.TITULO_RECEBER_OBSERVACAO
 WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL)");
    Upd_Observacao = new db::UpdateSql(this);
    Upd_Observacao->setObjectName(QStringLiteral("Upd_Observacao"));
    Upd_Observacao->ModifySQL = QStringLiteral(R"(UPDATE TARVO_FIN.TITULO_RECEBER_OBSERVACAO
   SET SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER, OBSERVACAO1 = :DIA, OBSERVACAO2 = :N_NOTA,
       OBSERVACAO3 = :SERIE, OBSERVACAO4 = :VALOR
 WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO)");
    Upd_Observacao->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_FIN.TITULO_RECEBER_OBSERVACAO
  (ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4)
VALUES (:ID_TITULO_RECEBER_OBSERVACAO, :SEQUENCIAL_TITULO_RECEBER, :DIA, :N_NOTA, :SERIE, :VALOR))");
    Upd_Observacao->DeleteSQL = QStringLiteral(R"(DELETE FROM TARVO_FIN.TITULO_RECEBER_OBSERVACAO
 WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO)");
    // A post only changes the cache. ApplyUpdates sends the rows through the statements above and
    // CommitUpdates then clears the cache, which is why Aplica and Confirma are separate.
    Q_Observacao->CachedUpdates = true;
    Q_Observacao->UpdateObject = Upd_Observacao;
    Q_Observacao->AfterOpen = [this](db::Query&) { Q_ObservacaoAfterOpen(); };
    Q_Observacao->AfterInsert = [this](db::Query&) { Q_ObservacaoAfterInsert(); };
    Q_Observacao->AfterPost = [this](db::Query&) { Q_ObservacaoAfterPost(); };
    DS_Observacao = new db::DataSource(this);
    DS_Observacao->setObjectName(QStringLiteral("DS_Observacao"));
    DS_Observacao->SetDataSet(Q_Observacao);

    Panel_Observacao = new ui::Panel(aba, QStringLiteral("Panel_Observacao"));
    Panel_Observacao->SetAlign(ui::Align::alRight);
    Panel_Observacao->setFixedWidth(100);
    auto botao = [this](const char* nome, const char* texto, int y) {
        auto* b = new ui::SpeedButton(Panel_Observacao, QLatin1String(nome), QString::fromUtf8(texto));
        b->SetBounds(6, y, 88, 25);
        return b;
    };
    b_add_pagar = botao("b_add_pagar", "Adiciona", 8);
    b_modifica_pagar = botao("b_modifica_pagar", "Modifica", 38);
    b_exclui_pagar = botao("b_exclui_pagar", "Exclui", 68);
    b_add_pagar->OnClick = [this] { b_add_pagarClick(); };
    b_modifica_pagar->OnClick = [this] { b_modifica_pagarClick(); };
    b_exclui_pagar->OnClick = [this] { b_exclui_pagarClick(); };

    DBGrid3 = new ui::DbGrid(aba, QStringLiteral("DBGrid3"), DS_Observacao);
    DBGrid3->SetAlign(ui::Align::alClient);
    DBGrid3->AddColumn(QStringLiteral("DIA"), QStringLiteral("Dia"), 60)->Alignment = Qt::AlignCenter;
    DBGrid3->AddColumn(QStringLiteral("N_NOTA"), QStringLiteral("Nota Nº"), 120);
    DBGrid3->AddColumn(QStringLiteral("SERIE"), QStringLiteral("Série"), 60);
    DBGrid3->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 120);
    DBGrid3->OnTitleClick = [this](ui::Column& c) { DBGrid3TitleClick(c); };
}

// --- loading and the row events ---------------------------------------------------------------

void AbaObservacoesTitulo::Carrega()
{
    // The title's key comes from the detail window's MainTable, while Q_ObservacaoAfterInsert
    // takes it from the list window. Both must stand on the same title, or a new line would be
    // stored under another one.
    Q_Observacao->Close();
    Q_Observacao->ParamByName(QStringLiteral("SEQUENCIAL"))->Value =
        m_janela.MainTable->FieldByName(QStringLiteral("CHAVE"))->Value();
    Q_Observacao->Open();
}

void AbaObservacoesTitulo::Q_ObservacaoAfterOpen()
{
    // Carrega reopens the query each time, so the format is set after each opening. A value of
    // 1234.5 is shown with a thousands separator and two decimals.
    Q_Observacao->FieldByName(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral("##,###,##0.00");
}

// Neither field has a grid column, so the user cannot supply them, and InsertSQL needs both.
void AbaObservacoesTitulo::Q_ObservacaoAfterInsert()
{
    Q_Observacao->FieldByName(QStringLiteral("ID_TITULO_RECEBER_OBSERVACAO"))->Value =
        ProximoSequencial(QStringLiteral("tarvo_fin.sq_titulo_receber_observacao"));
    Q_Observacao->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value =
        F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->Value();
}

// A row with day "5" and no value is deleted, and so is one whose day is only blanks. A value of 0
// is not null, so that row stays. The deletion goes into the cache, so a row already stored leaves
// the table at the next ApplyUpdates.
void AbaObservacoesTitulo::Q_ObservacaoAfterPost()
{
    // A line without its day or its value says nothing: it goes at once.
    if (vazio(Q_Observacao->FieldByName(QStringLiteral("DIA"))) ||
        Q_Observacao->FieldByName(QStringLiteral("VALOR"))->IsNull())
        Q_Observacao->Delete();
}

void AbaObservacoesTitulo::DBGrid3TitleClick(ui::Column& Column)
{
    OrdenaPelaColuna(Column);
}

// --- buttons ----------------------------------------------------------------------------------

void AbaObservacoesTitulo::b_add_pagarClick()
{
    db::Query& titulo = *m_janela.MainTable;
    // A line needs a stored title; in a goods return the wizard stores the title with the return.
    if (titulo.State() == db::DataSetState::Insert && !emDevolucao()) {
        // Saving gives the new title its stored row, and Edit puts it back into editing so the
        // user can go on. The title is then no longer in Insert state, so adding a second line
        // does not save it again.
        m_janela.Grava();
        titulo.Edit();
    }
    // Append triggers Q_ObservacaoAfterInsert, so the title has to be settled before this line.
    Q_Observacao->Append();
    if (DBGrid3->CanFocus())
        DBGrid3->SetFocus();
}

void AbaObservacoesTitulo::b_modifica_pagarClick()
{
    if (Q_Observacao->IsEmpty())
        return;
    Q_Observacao->Edit();
    if (DBGrid3->CanFocus())
        DBGrid3->SetFocus();
}

void AbaObservacoesTitulo::b_exclui_pagarClick()
{
    if (!Q_Observacao->Active() || Q_Observacao->IsEmpty())
        return;
    // Unlike additions and changes, a deletion is sent at once and does not wait for the title's
    // save. ApplyUpdates works on the whole cache, so other pending lines go with it. Inside a
    // goods return the cache is kept, as in Confirma.
    Q_Observacao->Delete();
    Q_Observacao->ApplyUpdates();
    if (!emDevolucao())
        Q_Observacao->CommitUpdates();
}

// --- the title's save -------------------------------------------------------------------------

void AbaObservacoesTitulo::PostaLinhaAtual()
{
    // A first line still being typed may leave the query counted as empty, so the editing test
    // keeps it from being skipped.
    if (!Q_Observacao->Active() || (Q_Observacao->IsEmpty() && !editando(*Q_Observacao)))
        return;
    // A row that is only being viewed is put into Edit so that the post, and with it the
    // completeness check of Q_ObservacaoAfterPost, runs for it too. A row in Insert or Edit must
    // not enter Edit again.
    if (!editando(*Q_Observacao))
        Q_Observacao->Edit();
    Q_Observacao->Post();
}

void AbaObservacoesTitulo::Aplica()
{
    // The cache is left uncleared here, so the rows are still pending if the title's transaction
    // fails before Confirma. A query that was never opened has nothing to send.
    if (Q_Observacao->Active())
        Q_Observacao->ApplyUpdates();
}

void AbaObservacoesTitulo::Confirma()
{
    // To be called only after the commit, since clearing the cache makes the client forget the
    // pending changes.
    if (Q_Observacao->Active() && !emDevolucao())
        Q_Observacao->CommitUpdates();
}

void AbaObservacoesTitulo::AplicaNaDevolucao()
{
    // The open row must be posted first, because ApplyUpdates sends only what has reached the
    // cache.
    PostaLinhaAtual();
    Aplica();
}
