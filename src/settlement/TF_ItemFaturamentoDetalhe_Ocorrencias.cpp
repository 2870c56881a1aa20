// The occurrences page: debits, credits and demonstrative lines of the settlement's invoices, each
// written as soon as it is posted or deleted.
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

using namespace ordem_compra_detalhe;

namespace {

// Runs the life of an occurrence row from the grid to the table. MontaOcorrencias wires the query
// and grid events; after that SpeedButton7Click appends a row, the insert event fills its keys,
// the column exit or the search completes the code, and PostaOcorrencia posts it. The post passes
// through the before-post checks and then through AfterPost, which stores the row and reloads the
// settlement. SpeedButton10Click deletes, and the delete event sends the deletion within the
// transaction that the click holds. The handlers share the current row of Q_AcertoNotaFiscal,
// which ties an occurrence to its invoice, and situacao_acerto, which is cleared while saving and
// put back on failure.
const QString kCodigo = QStringLiteral("CODIGO_OCORRENCIA");
const QString kNaoCadastrado = QStringLiteral("Código da Ocorrência não cadastrado!");

// Trims the text, so a code or an observation made only of spaces counts as empty in the checks
// below.
QString texto(const db::Query& q, const char* campo)
{
    return q.FieldByName(QLatin1String(campo))->AsString().trimmed();
}

// The kind of an occurrence code: description, type and type text; empty when unknown.
std::unique_ptr<db::Query> tipoOcorrencia(const QVariant& codigo)
{
    // The DECODE has no default, so a TIPO other than D, C or M gives a null DESCRICAO_TIPO while
    // the row itself is still found.
    return abre(QStringLiteral(R"(SELECT /*PRG# 3331*/ DESCRICAO, TIPO,
       DECODE(TIPO, 'D', 'Débito', 'C', 'Crédito', 'M', 'Demonstrativo') AS DESCRICAO_TIPO
  FROM TARVO_PEC.OCORRENCIA
 WHERE CODIGO_OCORRENCIA = :CODIGO_OCORRENCIA)"),
                {{QStringLiteral("CODIGO_OCORRENCIA"), codigo}});
}

// Both queries must carry these three columns under the same names. They are kept on the row for
// the screen, the colours and the balance check; the insert statement does not store them, since
// they belong to the occurrence code.
void copiaTipo(db::Query& q, db::Query& tipo)
{
    for (const char* campo : {"DESCRICAO", "TIPO", "DESCRICAO_TIPO"})
        q.FieldByName(QLatin1String(campo))->Value = tipo.FieldByName(QLatin1String(campo))->Value();
}

} // namespace

void TF_ItemFaturamentoDetalhe::MontaOcorrencias()
{
    Upd_OcorrenciaAcerto = new db::UpdateSql(this);
    Upd_OcorrenciaAcerto->setObjectName(QStringLiteral("Upd_OcorrenciaAcerto"));
    Upd_OcorrenciaAcerto->InsertSQL = QStringLiteral(R"(INSERT /*PRG# 3331*/ INTO TARVO_PEC.OCORRENCIA_ACERTO
  (ID_OCORRENCIA_ACERTO, ID_ACERTO, DATA, CODIGO_OCORRENCIA, OBSERVACAO, VALOR, ID_ACERTO_NOTA_FISCAL, ORIGEM)
VALUES (:ID_OCORRENCIA_ACERTO, :ID_ACERTO, :DATA, :CODIGO_OCORRENCIA, :OBSERVACAO, :VALOR, :ID_ACERTO_NOTA_FISCAL,
  :ORIGEM))");
    // The key alone picks the row to delete.
    Upd_OcorrenciaAcerto->DeleteSQL =
        QStringLiteral("DELETE /*PRG# 3331*/ FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_OCORRENCIA_ACERTO = "
                       ":OLD_ID_OCORRENCIA_ACERTO");
    Q_OcorrenciaAcerto->UpdateObject = Upd_OcorrenciaAcerto;
    Q_OcorrenciaAcerto->AfterInsert = [this](db::Query&) { Q_OcorrenciaAcertoAfterInsert(); };
    Q_OcorrenciaAcerto->BeforePost = [this](db::Query&) { Q_OcorrenciaAcertoBeforePost(); };
    // AfterPost and AfterDelete are what send the change to the database, so a post refused by an
    // exception in BeforePost reaches no table.
    Q_OcorrenciaAcerto->AfterPost = [this](db::Query&) { Q_OcorrenciaAcertoAfterPost(); };
    Q_OcorrenciaAcerto->AfterDelete = [this](db::Query&) { Q_OcorrenciaAcertoAfterDelete(); };

    // These two columns are filled from the code by copiaTipo, so the user must not type over
    // them.
    for (const char* campo : {"DESCRICAO", "DESCRICAO_TIPO"})
        DBGrid4->ColumnByField(QLatin1String(campo))->ReadOnly = true;
    DBGrid4->ColumnByField(kCodigo)->Button = true;
    DBGrid4->ColumnByField(QStringLiteral("VALOR"))->DisplayFormat = QStringLiteral("##,###,##0.00");
    DBGrid4->ColumnByField(QStringLiteral("DATA"))->DisplayFormat = QStringLiteral("dd/mm/yyyy");
    // The whole date fits in the grid's font.
    DBGrid4->ColumnByField(QStringLiteral("DATA"))->SetWidth(80);
    // The handler receives the column being left, not the one being entered, which is how the code
    // is checked on the way out.
    DBGrid4->OnFocusedColumnChanged = [this](ui::Column* deixada) { DBGrid4ColExit(deixada); };
    DBGrid4->OnButtonClick = [this](ui::Column&) { PesquisaOcorrencia(); };
    DBGrid4->OnDrawCell = [this](const ui::GridRow& linha, const ui::Column&, ui::CellStyle& estilo) {
        DBGrid4DrawColumnCell(linha, estilo);
    };
    // Leaving the grid posts a row still being edited; with no such row PostaOcorrencia returns at
    // once.
    DBGrid4->OnExit = [this] { PostaOcorrencia(); };
    SpeedButton7->OnClick = [this] { SpeedButton7Click(); };
    SpeedButton10->OnClick = [this] { SpeedButton10Click(); };
}

// Works through the conditions for a new occurrence and appends the row only when all of them
// hold. Each failed condition returns before the occurrence query is touched.
void TF_ItemFaturamentoDetalhe::SpeedButton7Click()
{
    if (!SpeedButton7->Enabled())
        return;
    // A null ID_ACERTO becomes 0 here, which is why the later test against 0 also catches a
    // settlement without a number.
    const double idAcerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
    // 1, 2.
    if (VerificaAcertoEncerrado() || Faturamento().TituloBaixadoAcerto(idAcerto, true))
        return;
    // 3.
    AtivaQuery();
    if (Q_LotesAbatidos->IsEmpty()) {
        atencao(QStringLiteral("Operação não Permitida!\rPara Prosseguir Inclua os Lotes neste Acerto."));
        return;
    }
    // 4.
    if (idAcerto == 0 || Inserindo()) {
        erro(QStringLiteral("Necessário informar o acerto antes de informar a ocorrência da nota fiscal do "
                            "produtor !"));
        return;
    }
    // 5.
    if (!Q_AcertoNotaFiscal->Active() || Q_AcertoNotaFiscal->IsEmpty()) {
        // The new row takes its ID_ACERTO_NOTA_FISCAL from the current invoice row, so without one
        // it would be left unattached.
        erro(QStringLiteral("Necessário informar a nota fiscal do produtor antes de informar a ocorrência !"));
        return;
    }
    // 6.
    if (!Q_OcorrenciaAcerto->Active())
        AtivaOcorrencias();
    // Append fires the insert event, so the keys are already filled when the user reaches the
    // first column.
    Q_OcorrenciaAcerto->Append();
    if (DBGrid4->CanFocus())
        DBGrid4->SetFocus();
    DBGrid4->SetSelectedIndex(0);
}

// Fills what the user does not type. The number is fetched now rather than at the post because the
// balance query in BeforePost excludes this row by that number; with a null there, the comparison
// would match no row and the other occurrences would not be summed.
void TF_ItemFaturamentoDetalhe::Q_OcorrenciaAcertoAfterInsert()
{
    db::Query& q = *Q_OcorrenciaAcerto;
    q.FieldByName(QStringLiteral("ID_OCORRENCIA_ACERTO"))->AsFloat =
        ProximoSequencial(QStringLiteral("Tarvo_Pec.Sq_ocorrencia_acerto"));
    q.FieldByName(QStringLiteral("ID_ACERTO"))->Value = Campo(QStringLiteral("ID_ACERTO"));
    q.FieldByName(QStringLiteral("ID_ACERTO_NOTA_FISCAL"))->Value = LinhaNotaAtual();
    // SpeedButton10Click deletes only rows whose ORIGEM is M, so this mark is what lets the user
    // remove the row later.
    q.FieldByName(QStringLiteral("ORIGEM"))->AsString = QStringLiteral("M");
}

// Checks the code as soon as its column is left during an edit and brings in the description and
// type. An empty code may be left behind; the post refuses it later.
void TF_ItemFaturamentoDetalhe::DBGrid4ColExit(ui::Column* deixada)
{
    db::Query& q = *Q_OcorrenciaAcerto;
    if (!deixada || deixada->FieldName != kCodigo || !editandoOuInserindo(&q))
        return;
    const QString codigo = texto(q, "CODIGO_OCORRENCIA");
    if (codigo.isEmpty())
        return;
    auto tipo = tipoOcorrencia(codigo);
    if (tipo->IsEmpty()) {
        aviso(kNaoCadastrado);
        // The cursor goes back to the code.
        DBGrid4->SetSelectedIndex(deixada->Index());
        throw platform::Abort();
    }
    copiaTipo(q, *tipo);
}

// Acts only while a row is being edited and the code column is selected, so the search cannot
// overwrite a row that is merely being viewed.
void TF_ItemFaturamentoDetalhe::PesquisaOcorrencia()
{
    db::Query& q = *Q_OcorrenciaAcerto;
    db::Field* coluna = DBGrid4->SelectedField();
    if (!editandoOuInserindo(&q) || !coluna || coluna->FieldName() != kCodigo)
        return;
    // The search form is created on first use and used again afterwards.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant escolhido =
        F_PesquisaGlobal5->Open(QStringLiteral("SELECT /*PRG #3331*/ CODIGO_OCORRENCIA \"Código\"       "
                                               ",DESCRICAO \"Ocorrência\"                     FROM "
                                               "TARVO_PEC.OCORRENCIA                     "),
                                1, 1, 1, pgWordSearch, QString());
    // A null or empty answer leaves the row as it was.
    if (escolhido.isNull() || escolhido.toString().isEmpty())
        return;
    q.FieldByName(kCodigo)->Value = escolhido;
    auto tipo = tipoOcorrencia(escolhido);
    if (!tipo->IsEmpty())
        copiaTipo(q, *tipo);
    // Moves on to the observation, because the description and the type have just been filled from
    // the code.
    DBGrid4->SetSelectedIndex(DBGrid4->ColumnByField(QStringLiteral("OBSERVACAO"))->Index());
}

// Decides whether the row may be stored. Each refusal throws Abort, so the post stops and the row
// stays in edit with what was typed; only the blank row is cancelled.
void TF_ItemFaturamentoDetalhe::Q_OcorrenciaAcertoBeforePost()
{
    db::Query& q = *Q_OcorrenciaAcerto;
    const bool semData = q.FieldByName(QStringLiteral("DATA"))->IsNull();
    const bool semCodigo = texto(q, "CODIGO_OCORRENCIA").isEmpty();
    const bool semObservacao = texto(q, "OBSERVACAO").isEmpty();
    // 1. An untouched new row goes without a word.
    if (semData && semCodigo && semObservacao) {
        // Cancel must come before the Abort: PostaOcorrencia sees that the row is no longer in
        // edit and ends quietly instead of passing the exception on.
        q.Cancel();
        throw platform::Abort();
    }
    // 2 to 4.
    if (semData)
        recusaOcorrencia(QStringLiteral("Data da Ocorrência não informada!"));
    if (semCodigo)
        recusaOcorrencia(QStringLiteral("Código da Ocorrência não informado!"));
    if (semObservacao)
        recusaOcorrencia(QStringLiteral("Observação da Ocorrência não informada!"));
    // 5.
    auto tipo = tipoOcorrencia(q.FieldByName(kCodigo)->Value());
    // The code is looked up again because a post does not depend on the column having been left
    // first.
    if (tipo->IsEmpty())
        recusaOcorrencia(kNaoCadastrado);
    // TIPO is refreshed before the balance is worked out, since it decides the sign of this row's
    // value.
    copiaTipo(q, *tipo);
    // 6. Credits minus debits of the invoice row's other occurrences, with this one.
    const double saldo = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3331*/
       NVL(SUM(CASE WHEN K.TIPO = 'C' THEN O.VALOR END), 0) - NVL(SUM(CASE WHEN K.TIPO = 'D' THEN O.VALOR END), 0)
  FROM TARVO_PEC.OCORRENCIA_ACERTO O
  JOIN TARVO_PEC.OCORRENCIA K ON K.CODIGO_OCORRENCIA = O.CODIGO_OCORRENCIA
 WHERE O.ID_ACERTO_NOTA_FISCAL = :ID_ACERTO_NOTA_FISCAL
   AND O.ID_OCORRENCIA_ACERTO <> :ID_OCORRENCIA_ACERTO)"),
                                         {{QStringLiteral("ID_ACERTO_NOTA_FISCAL"), LinhaNotaAtual()},
                                          {QStringLiteral("ID_OCORRENCIA_ACERTO"),
                                           q.FieldByName(QStringLiteral("ID_OCORRENCIA_ACERTO"))->Value()}})
                             .toDouble();
    // The sum above leaves this row out by its number, so its value is counted once, as it now
    // stands on the row.
    const double valor = q.FieldByName(QStringLiteral("VALOR"))->AsFloat();
    // With other credits of 100 and debits of 30 the balance is 70; a debit of 200 brings it to
    // -130.
    const double b = texto(q, "TIPO") == QLatin1String("D") ? saldo - valor : saldo + valor;
    // 7.
    const double valorNota = Q_AcertoNotaFiscal->Active() && !Q_AcertoNotaFiscal->IsEmpty()
                                 ? Q_AcertoNotaFiscal->FieldByName(QStringLiteral("VALOR"))->AsFloat()
                                 : 0;
    // A balance of zero or more passes without looking at the invoice value. A negative one may
    // use up the invoice value but not exceed it: -130 against an invoice of 130 gives 0 and
    // passes, against 100 it gives -30 and is refused. Rounding to cents keeps a tiny
    // floating-point remainder from causing a refusal. With no invoice row the value is 0, so a
    // negative balance of a cent or more is refused.
    if (b < 0 && Redonda(b + valorNota, 2) < 0)
        recusaOcorrencia(PessoaJuridica()
                             ? QStringLiteral("O Valor da Nota menos a Soma (Créditos menos Débitos) das "
                                              "Ocorrências não pode ser menor que zero!")
                             : QStringLiteral("O Valor Líquido do Acerto menos a Soma (Créditos menos "
                                              "Débitos) das Ocorrências não pode ser menor que zero!"));
}

// Tells two kinds of Abort apart by the state of the row afterwards. A blank row was cancelled, so
// the call ends normally; a refused row is still in edit, so the Abort goes on to the caller.
// Other exceptions, such as a database error from AfterPost, are not caught here.
void TF_ItemFaturamentoDetalhe::PostaOcorrencia()
{
    if (!editandoOuInserindo(Q_OcorrenciaAcerto))
        return;
    try {
        Q_OcorrenciaAcerto->Post();
    } catch (const platform::Abort&) {
        // Any other refusal has told the user and stops what asked for the post.
        if (editandoOuInserindo(Q_OcorrenciaAcerto))
            throw;
    }
}

// Does not return: the checks that call it rely on the throw to skip everything after them.
void TF_ItemFaturamentoDetalhe::recusaOcorrencia(const QString& mensagem)
{
    atencao(mensagem);
    throw platform::Abort();
}

void TF_ItemFaturamentoDetalhe::Q_OcorrenciaAcertoAfterPost()
{
    db::Query& q = *Q_OcorrenciaAcerto;
    TF_FaturamentoDetalhe& fat = Faturamento();
    // Read before the reload, which cancels the settlement's edit and runs its query again.
    const QVariant idAcerto = Campo(QStringLiteral("ID_ACERTO"));
    // 1.
    const QString situacao = fat.situacao_acerto;
    fat.situacao_acerto.clear();
    // The occurrence is stored with the reload of what depends on it, or not at all.
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    // Starts a transaction only when none is open. Inside a caller's transaction this method
    // neither commits nor rolls back, and the exception thrown on tells the caller to do so.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        // 2 to 4.
        q.ApplyUpdates();
        q.CommitUpdates();
        // The reloads stay inside the try, ahead of the commit, so a failure in them also undoes
        // the insert.
        AtivaFormaPagamento();
        RecarregaAcerto(idAcerto);
        if (propria)
            banco.Commit();
    } catch (...) {
        // 5. The new occurrence leaves the list; the database error reaches the user.
        if (propria)
            banco.Rollback();
        fat.situacao_acerto = situacao;
        // A second failure while reloading is swallowed here, so the throw below still carries the
        // first error.
        try {
            RecarregaAcerto(idAcerto);
            AtivaOcorrencias();
            AtivaFormaPagamento();
        } catch (const platform::Exception&) {
        }
        throw;
    }
}

// Drops pending edits of the settlement, reads it again and returns to the same record in edit
// mode. When the record is no longer found, the settlement is left out of edit mode.
void TF_ItemFaturamentoDetalhe::RecarregaAcerto(const QVariant& id)
{
    db::Query& acerto = Acerto();
    if (editandoOuInserindo(&acerto))
        acerto.Cancel();
    Faturamento().AtivaQueryAcerto();
    if (!acerto.IsEmpty() && acerto.Locate(QStringLiteral("ID_ACERTO"), id))
        acerto.Edit();
}

void TF_ItemFaturamentoDetalhe::SpeedButton10Click()
{
    if (!SpeedButton10->Enabled())
        return;
    const double idAcerto = Campo(QStringLiteral("ID_ACERTO")).toDouble();
    // 1.
    if (VerificaAcertoEncerrado() || Faturamento().TituloBaixadoAcerto(idAcerto, true) ||
        ExisteDevolucao(idAcerto))
        return;
    // 2.
    db::Query& q = *Q_OcorrenciaAcerto;
    if (!q.Active() || q.IsEmpty())
        return;
    // 3. Automatic occurrences are undone by their own calculation.
    const QString origem = texto(q, "ORIGEM");
    // Any origin other than M stops the deletion; only A explains itself to the user, the others
    // return without a message.
    if (origem != QLatin1String("M")) {
        if (origem == QLatin1String("A"))
            atencao(QStringLiteral("Ocorrência de cálculo de TFSA automático deve ser excluído através do "
                                   "\"Desfazer TFSA\"?"));
        return;
    }
    // 4.
    if (ui::MessageBox(QStringLiteral("Confirma a exclusão desta Ocorrência?"), QStringLiteral("Atenção"),
                       ui::MB_YESNO | ui::MB_ICONWARNING) != ui::IDYES)
        return;
    // The titles, their payment lines and the occurrence go in one unit of work: a refusal or a
    // failure leaves all of them, and the settlement is read again.
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        // a.
        const QVariant nota = NotaEntradaAtual();
        // Deleting the last occurrence also removes the titles of the entry invoice. The count
        // must be taken before the Delete, while this row is still in it: 1 means no other
        // remains.
        if (q.RecordCount() == 1 && !vazioOuZero(nota))
            ExcluiTitulosNotaEntrada(nota);
        // b.
        q.Delete();
        // The Delete above has already run the delete event, so the removal has been sent when the
        // list is read again, still before the commit.
        AtivaOcorrencias();
        if (propria)
            banco.Commit();
    } catch (const platform::Exception& e) {
        if (propria)
            banco.Rollback();
        // The settlement and the pages are read again as the database has them; the first failure
        // is the one the user needs to see.
        try {
            // After an Abort only the two pages are read again; other failures reload the
            // settlement first.
            if (!dynamic_cast<const platform::Abort*>(&e))
                RecarregaAcerto(idAcerto);
            AtivaOcorrencias();
            AtivaFormaPagamento();
        } catch (const platform::Exception&) {
        }
        throw;
    }
}

// Sends the deletion and reloads what depends on it. It opens no transaction of its own, and on
// failure it only restores situacao_acerto and throws, leaving the rollback and the reload to
// SpeedButton10Click.
void TF_ItemFaturamentoDetalhe::Q_OcorrenciaAcertoAfterDelete()
{
    db::Query& q = *Q_OcorrenciaAcerto;
    TF_FaturamentoDetalhe& fat = Faturamento();
    const QString situacao = fat.situacao_acerto;
    fat.situacao_acerto.clear();
    try {
        q.ApplyUpdates();
        q.CommitUpdates();
        AtivaFormaPagamento();
        RecarregaAcerto(Campo(QStringLiteral("ID_ACERTO")));
    } catch (...) {
        fat.situacao_acerto = situacao;
        throw;
    }
}

// The current row is white while the grid has the focus, whatever its type; without the focus it
// takes its type's colour like the others. Types other than D and C keep the default colour.
void TF_ItemFaturamentoDetalhe::DBGrid4DrawColumnCell(const ui::GridRow& linha, ui::CellStyle& estilo)
{
    if (linha.IsCurrent() && DBGrid4->hasFocus()) {
        estilo.Foreground = QColor(Qt::white);
        return;
    }
    const QString tipo = linha.Text(QStringLiteral("TIPO"));
    if (tipo == QLatin1String("D"))
        estilo.Foreground = QColor(Qt::red);
    else if (tipo == QLatin1String("C"))
        estilo.Foreground = QColor(Qt::blue);
}

// Returns null when there is no invoice row. In the balance query a null matches nothing, so the
// sum is then 0.
QVariant TF_ItemFaturamentoDetalhe::LinhaNotaAtual() const
{
    if (!Q_AcertoNotaFiscal->Active() || Q_AcertoNotaFiscal->IsEmpty())
        return {};
    return Q_AcertoNotaFiscal->FieldByName(QStringLiteral("ID_ACERTO_NOTA_FISCAL"))->Value();
}
