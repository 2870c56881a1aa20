// The order's state operations (close, cancel, calculate, approve and their undoing), the
// state buttons of the detail window, the modification of an approved order and the order
// web hook. Each package call and what goes with it is one unit of work; the web hook is
// posted only once that unit is committed.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

#include "framework/IntegracaoProtheus.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_JustificativaOrdemCompraGado.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TOrdemCompraAnimais.h"

#include <cmath>
#include <utility>
#include <vector>

using namespace ordem_compra_detalhe;

namespace {

// Column names come as '|'-separated alternatives, the display alias first and the plain column
// name second, because the lookups accept datasets that carry either one.
const QString kOrdem = QStringLiteral("Número Ordem Compra|ID_ORDEM_COMPRA_GADO");
const QString kSituacao = QStringLiteral("Situação|SITUACAO");
// Prefix put in front of the calls ExecutaOperacao receives, so callers pass just the routine and
// its binds: "FECHAR(:ID_ORDEM_COMPRA_GADO);" runs as that routine of this package inside a
// BEGIN/END block.
const QString kPacote = QStringLiteral("TARVO_PEC.PKG_ORDEM_COMPRA_GADO.");

// The first of the names ('|'-separated) the dataset has.
db::Field* campoDe(const db::Query* q, const QString& nomes)
{
    // A null or closed query gives null, the same answer as a dataset with none of the names, so
    // callers have a single case to test.
    if (!q || !q->Active())
        return nullptr;
    // Order matters when a dataset has both names: for "Situação|SITUACAO" the alias wins and the
    // plain column is left alone.
    for (const QString& nome : nomes.split(QLatin1Char('|')))
        if (db::Field* f = q->FindField(nome))
            return f;
    return nullptr;
}

// Writes nothing, and reports nothing, when the dataset has none of the names. This lets the same
// code serve rows that select different columns.
void defineValor(db::Query& q, const QString& nomes, const QVariant& valor)
{
    if (db::Field* f = campoDe(&q, nomes))
        atribui(f, valor);
}

bool pergunta(const QString& texto)
{
    // Any answer other than Yes, including closing the box, counts as a refusal.
    return ui::MessageDlg(texto, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

// Shows the reason and then throws Abort, so it never returns: code after a call can rely on the
// refused condition being false. Thrown inside a unit of work, it would also roll that unit back.
[[noreturn]] void recusa(const QString& texto, ui::MsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    throw platform::Abort();
}

// The columns the state operations and the state buttons write on the order row: kept before
// a unit of work, so that a unit rolled back leaves the row as the database has it.
class RetratoSituacao
{
public:
    explicit RetratoSituacao(db::Query* ordem)
    {
        // Nothing is kept unless the row is open in Edit. m_ordem then stays null, which is what
        // makes Restaura do nothing later.
        if (!ordem || !ordem->Active() || ordem->State() != db::DataSetState::Edit)
            return;
        // Names the dataset lacks are passed over. The pairs hold raw field pointers, so the
        // snapshot must not outlive the fields of that dataset.
        for (const char* nome :
             {"Situação", "Descrição Situação", "DATA_FECHAMENTO", "USUARIO_FECHAMENTO", "DATA_APROVACAO",
              "USUARIO_APROVACAO", "ID_MODIFICA_OC", "SITUACAO_NEGOCIACAO_M_FUTURO",
              "DESCR_SIT_NEGOCIACAO_M_FUTURO", "RESPOSTA_NEGOCIACAO_M_FUTURO", "JUSTIFICA_RECUSA_NEGOCIACAO"})
            if (db::Field* f = ordem->FindField(QString::fromUtf8(nome)))
                m_valores.emplace_back(f, f->Value());
        m_ordem = ordem;
    }

    void Restaura() const
    {
        // The state is checked again because the unit may have posted or closed the row since the
        // snapshot was taken, and fields can be assigned only while it is in Edit.
        if (!m_ordem || !m_ordem->Active() || m_ordem->State() != db::DataSetState::Edit)
            return;
        // Unchanged fields are skipped, so restoring does not assign values the row already has.
        for (const auto& [campo, valor] : m_valores)
            if (campo->Value() != valor)
                campo->Value = valor;
    }

private:
    db::Query* m_ordem = nullptr;
    std::vector<std::pair<db::Field*, QVariant>> m_valores;
};

} // namespace

// --- the operations --------------------------------------------------------------------------

QString TF_OrdemCompraDetalhe::situacao_ordem_compra(double v_id_ordem_comrpa)
{
    // Reads the stored state, not the one in the open row, which lags behind after a package call
    // until AtualizaSituacaoOrdem copies it over. An order that does not exist gives an empty
    // string.
    auto q = abre(QStringLiteral(" select o.situacao \n"
                                 "   from tarvo_pec.ordem_compra_gado o \n"
                                 "  where o.id_ordem_compra_gado = :id_ordem_compra_gado "),
                  {{QStringLiteral("id_ordem_compra_gado"), v_id_ordem_comrpa}});
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

// Runs one package call as a unit: the call, the caller's own step, the refresh of the open row,
// then the commit. An exception from any of them, Abort included, rolls everything back, restores
// the row and goes on to the caller. A normal return therefore means the unit went through, which
// is what lets callers act outside the database afterwards.
void TF_OrdemCompraDetalhe::ExecutaOperacao(db::Query& M_Table, const QString& chamada,
                                            const QVariantMap& binds, const NaMesmaUnidade& naUnidade)
{
    // The id and the snapshot are taken before the call, while the row still shows the order as it
    // was.
    const double ordem = valorDe(&M_Table, kOrdem).toDouble();
    const RetratoSituacao antes(&M_Table);
    db::Database& banco = db::Database::Get(M_Table.DatabaseName);
    // A transaction already open is joined instead of nested. The commit or rollback below then
    // ends that one too, along with whatever work it already held.
    if (!banco.InTransaction())
        banco.StartTransaction();
    try {
        executa(QStringLiteral("BEGIN\n") + kPacote + chamada + QStringLiteral("\nEND;"), binds);
        // The callback gets the state as read back after the package ran, so it can tell closing
        // ("FE") from reopening ("PE") without trusting the row. It is optional; Cancelar, for
        // one, is called without it.
        if (naUnidade)
            naUnidade(situacao_ordem_compra(ordem));
        // Comes after the callback, which may itself change the state or the row, and before the
        // commit, so that a failed save of the row also undoes the package call.
        AtualizaSituacaoOrdem();
        if (banco.InTransaction())
            banco.Commit();
    } catch (...) {
        if (banco.InTransaction())
            banco.Rollback();
        // The rollback covers the database alone; the values already assigned in the open row have
        // to be put back by hand.
        antes.Restaura();
        throw;
    }
}

// Copies the stored state into MainTable and saves the row. It does nothing when this window is
// not editing, so an operation on another dataset can run without an open detail row.
void TF_OrdemCompraDetalhe::AtualizaSituacaoOrdem()
{
    if (!Editando())
        return;
    // Besides the state, the closing and approval columns the packages set: the row's save
    // writes the closing ones back, and a stale modification id would be sent for approval
    // again at close.
    auto gravada = abre(QStringLiteral("SELECT /*PRG# 3362*/ DATA_FECHAMENTO, USUARIO_FECHAMENTO, "
                                       "DATA_APROVACAO, USUARIO_APROVACAO, ID_MODIFICA_OC "
                                       "  FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                       " WHERE ID_ORDEM_COMPRA_GADO = :ID"),
                        {{QStringLiteral("ID"), Campo(kOrdem)}});
    // Asked again instead of taken from ExecutaOperacao, since the callback runs after that first
    // reading and may have moved the order further.
    const QString situacao = situacao_ordem_compra(Campo(kOrdem).toDouble());
    // The flag stays up while the row is assigned and saved. Both ways out must lower it, or later
    // ordinary edits would still run as if a state refresh were under way.
    v_atualizando_situacao = true;
    try {
        // Values the callback wrote in the state, closing, approval and modification columns are
        // replaced here by the stored ones. The state description is not among them, so the text
        // set by the callback remains.
        defineValor(*MainTable, kSituacao, situacao);
        if (!gravada->IsEmpty())
            for (int i = 0; i < gravada->FieldCount(); ++i)
                defineValor(*MainTable, gravada->Fields(i)->FieldName(), gravada->Fields(i)->Value());
        GravaEAltera();
    } catch (...) {
        v_atualizando_situacao = false;
        throw;
    }
    v_atualizando_situacao = false;
}

// Saves the row as it stands under the same flag, without reading the database first.
// btnModificarClick needs this because there the new state exists in the row alone; a refresh
// would overwrite it with the old one.
void TF_OrdemCompraDetalhe::GravaSituacao()
{
    v_atualizando_situacao = true;
    try {
        GravaEAltera();
    } catch (...) {
        v_atualizando_situacao = false;
        throw;
    }
    v_atualizando_situacao = false;
}

// Works as a toggle: an order in "FE" is reopened, one in another state is closed. False means the
// user declined and nothing ran; true means the unit was committed; a failed check leaves by
// Abort. The undo path skips the payment and TAC checks, which concern closing alone.
bool TF_OrdemCompraDetalhe::Fechar(db::Query& M_Table, const NaMesmaUnidade& naUnidade)
{
    const QVariant ordem = valorDe(&M_Table, kOrdem);
    const QVariantMap binds{{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}};
    if (valorDe(&M_Table, kSituacao).toString() == QLatin1String("FE")) {
        if (!pergunta(QStringLiteral("Deseja desfazer o fechamento?")))
            return false;
        ExecutaOperacao(M_Table, QStringLiteral("DESFAZER_FECHAR(:ID_ORDEM_COMPRA_GADO);"), binds, naUnidade);
        return true;
    }
    if (!pergunta(QStringLiteral("Deseja fechar a ordem selecionada?")))
        return false;
    // The analytic SUM repeats the total on each row, so the first row is enough for the check.
    // The query sees stored rows, which is why SpeedButton25Click saves pending payment edits
    // beforehand.
    auto Q_ValidaFormaPagamento = abre(QStringLiteral(" SELECT /*PRG# 3362*/ P.*,\n"
                                                      "        SUM(P.PORCENTAGEM) OVER() SOMA_PORCENTAGEM\n"
                                                      " FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA P\n"
                                                      "WHERE P.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"),
                                       binds);
    if (Q_ValidaFormaPagamento->IsEmpty())
        recusa(QStringLiteral("É necessário cadastrar as Formas de Pagamento! "), ui::mtError);
    // The percentages have four decimals: the sum is compared on them, exactly.
    const double soma =
        std::round(Q_ValidaFormaPagamento->FieldByName(QStringLiteral("SOMA_PORCENTAGEM"))->AsFloat() *
                   10000) /
        10000;
    // Rounding removes floating-point noise without hiding a real gap: a sum of 99.99999999
    // becomes 999999.9999, rounds to 1000000 and gives 100, which passes. Three shares of 33.3333
    // give 99.9999 and are refused.
    if (soma < 100)
        recusa(QStringLiteral("A soma dos Percentuais das Formas de Pagamento não atingiu 100%! "),
               ui::mtError);
    if (soma > 100)
        recusa(QStringLiteral("A soma dos Percentuais das Formas de Pagamento ultrapassou 100%! "),
               ui::mtError);
    if (!ValidaNumeroMonitoramentoTac()) {
        // The check has already told the user what is missing, so this aborts without another
        // message. Focus is moved only if the control can take it, since the window may not be
        // showing.
        if (DBEdtNumeroTAC->CanFocus())
            DBEdtNumeroTAC->SetFocus();
        throw platform::Abort();
    }
    ExecutaOperacao(M_Table, QStringLiteral("FECHAR(:ID_ORDEM_COMPRA_GADO);"), binds, naUnidade);
    return true;
}

// Toggles on "CA" with the same results as Fechar: false when declined, true when committed, Abort
// when refused.
bool TF_OrdemCompraDetalhe::Cancelar(db::Query& M_Table, const NaMesmaUnidade& naUnidade)
{
    const QVariant ordem = valorDe(&M_Table, kOrdem);
    const QVariantMap binds{{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}};
    if (valorDe(&M_Table, kSituacao).toString() == QLatin1String("CA")) {
        if (!pergunta(QStringLiteral("Deseja desfazer o cancelamento?")))
            return false;
        ExecutaOperacao(M_Table, QStringLiteral("DESFAZER_CANCELAR(:ID_ORDEM_COMPRA_GADO);"), binds,
                        naUnidade);
        return true;
    }
    // Only the existence of a row matters: one receipt or one producer invoice is enough to
    // refuse. The 1 and 2 tell the sources apart but are not read here. The test precedes the
    // question, so the user is not asked to confirm something that cannot be done.
    auto lancados = abre(QStringLiteral("SELECT 1 t \n"
                                        "  FROM tarvo_pec.recebimento_gado r \n"
                                        " WHERE r.id_ordem_compra_gado = :id_ordem_compra_gado \n"
                                        "UNION ALL \n"
                                        "SELECT 2 t \n"
                                        "  FROM tarvo_pec.nota_fiscal_produtor n \n"
                                        " WHERE n.id_ordem_compra_gado = :id_ordem_compra_gado "),
                         {{QStringLiteral("id_ordem_compra_gado"), ordem}});
    if (!lancados->IsEmpty())
        recusa(QStringLiteral(
                   "Atenção! Existe Recebimento Gado e/ou Nota Fiscal do Produtor lançados para esta Ordem "
                   "de Compra,antes de Cancelar a Ordem de Compra é necessário que o Recebimento e/ou "
                   "Notas Fiscais sejam excluídos!"),
               ui::mtInformation);
    if (!pergunta(QStringLiteral("Deseja cancelar a ordem selecionada?")))
        return false;
    // The justification window runs before ExecutaOperacao, so the transaction that method starts
    // is not held open while the user types.
    UsaELibera(F_JustificativaOrdemCompraGado, nullptr, [&](TF_JustificativaOrdemCompraGado& justificativa) {
        justificativa.Vincula(M_Table);
        justificativa.ShowModal();
    });
    ExecutaOperacao(M_Table, QStringLiteral("CANCELAR(:ID_ORDEM_COMPRA_GADO);"), binds, naUnidade);
    return true;
}

// Toggles on "AC". Calculating also needs the company code from the row, while undoing it needs
// the order id alone.
bool TF_OrdemCompraDetalhe::Calcular(db::Query& M_Table, const NaMesmaUnidade& naUnidade)
{
    const QVariant ordem = valorDe(&M_Table, kOrdem);
    if (valorDe(&M_Table, kSituacao).toString() == QLatin1String("AC")) {
        if (!pergunta(QStringLiteral("Deseja desfazer o calculo de acerto?")))
            return false;
        ExecutaOperacao(M_Table, QStringLiteral("DESFAZER_CALCULAR(:ID_ORDEM_COMPRA_GADO);"),
                        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}}, naUnidade);
        return true;
    }
    if (!pergunta(QStringLiteral("Deseja calcular a ordem selecionada?")))
        return false;
    ExecutaOperacao(
        M_Table, QStringLiteral("CALCULAR(:ID_ORDEM_COMPRA_GADO,:CODIGO_EMPRESA);"),
        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem},
         {QStringLiteral("CODIGO_EMPRESA"), valorDe(&M_Table, QStringLiteral("Empresa|CODIGO_EMPRESA"))}},
        naUnidade);
    return true;
}

bool TF_OrdemCompraDetalhe::Aprovar(db::Query& M_Table, const NaMesmaUnidade& naUnidade)
{
    const QVariant ordem = valorDe(&M_Table, kOrdem);
    // Decided before the operation, because ExecutaOperacao refreshes the row and the state read
    // afterwards would be the new one. The question, the routine and the web hook code must all
    // follow the same choice.
    const bool desfaz = valorDe(&M_Table, kSituacao).toString() == QLatin1String("AP");
    if (!pergunta(desfaz ? QStringLiteral("Deseja desfazer aprovação?")
                         : QStringLiteral("Deseja aprovar a ordem selecionada?")))
        return false;
    ExecutaOperacao(M_Table,
                    desfaz ? QStringLiteral("DESFAZER_APROVAR(:ID_ORDEM_COMPRA_GADO);")
                           : QStringLiteral("APROVAR(:ID_ORDEM_COMPRA_GADO);"),
                    {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem}}, naUnidade);
    // Reached only after the commit, as a failed unit leaves by exception. "I" goes out for an
    // approval and "D" for its undoing.
    AvisaWebhookOrdemCompra(QString::number(ordem.toLongLong()),
                            desfaz ? QStringLiteral("D") : QStringLiteral("I"));
    return true;
}

void TF_OrdemCompraDetalhe::AvisaWebhookOrdemCompra(const QString& AIdOrdemCompra, const QString& AOperacao)
{
    // The approval stands whatever the integration answers: a failed call stays pending in
    // the integration log and the user is told.
    try {
        EnviaWebhookOrdemCompra(AIdOrdemCompra, AOperacao);
    } catch (const platform::Abort&) {
        throw;
    } catch (const platform::Exception& e) {
        ui::MessageDlg(e.message(), ui::mtWarning, {ui::mbOK});
    }
}

void TF_OrdemCompraDetalhe::EnviaWebhookOrdemCompra(const QString& AIdOrdemCompra, const QString& AOperacao)
{
    // With the integration resource switched off, this returns quietly and the caller cannot tell
    // it from a successful post.
    if (!RecursoIntegracaoHabilitado(TOrdemCompraAnimais::NomeApi, TOrdemCompraAnimais::NomeRecurso))
        return;
    try {
        QString resultado;
        {
            // The inner block destroys the integration object before its answer is judged, so it
            // is already released when a failure is thrown.
            TOrdemCompraAnimais ordemCompraAnimais;
            resultado =
                ordemCompraAnimais.Post_OrdemCompraAnimais(AIdOrdemCompra, AOperacao, QStringLiteral("N"));
        }
        // An answer other than "OK" is thrown inside the try on purpose: the catch below adds the
        // same prefix to it as to a failure raised by the call itself.
        if (resultado != QLatin1String("OK"))
            throw platform::Exception(resultado);
    } catch (const platform::Exception& e) {
        throw platform::Exception(QStringLiteral("Erro ao comunicar com o WebHooks \r") + e.message());
    }
}

// --- checks ----------------------------------------------------------------------------------

bool TF_OrdemCompraDetalhe::UsuarioAprovador(db::Query& M_Table)
{
    db::Query* permissao = F_OrdemCompra ? F_OrdemCompra->Q_Permissao : nullptr;
    if (permissao && permissao->Active()) {
        // Read again: the list may have been open since before the approver list changed.
        permissao->Close();
        permissao->Open();
        return !permissao->IsEmpty();
    }
    // A list driven hidden has not opened its approver query: the same question, asked here.
    return !abre(QStringLiteral("SELECT /*PRG# 3362*/ 1 FROM TARVO_PEC.PERMISSAO_APROVACAO "
                                " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "
                                "   AND UPPER(TRIM(USUARIO)) = UPPER(TRIM(:USUARIO))"),
                 {{QStringLiteral("CODIGO_EMPRESA"),
                   valorDe(&M_Table, QStringLiteral("Empresa|CODIGO_EMPRESA"))},
                  {QStringLiteral("USUARIO"), RetornaUsuario()}})
                ->IsEmpty();
}

// Leaves a trace of each refusal in the audit log under the calling form's name before warning the
// user. It returns false instead of aborting, so the caller must stop by itself.
bool TF_OrdemCompraDetalhe::ConfereAprovador(db::Query& M_Table, const QString& formulario)
{
    if (UsuarioAprovador(M_Table))
        return true;
    GravaLogAuditoria(QStringLiteral("Ordem de Compra %1: aprovação recusada, usuário sem permissão")
                          .arg(qint64(valorDe(&M_Table, kOrdem).toDouble())),
                      QStringLiteral("update"), formulario);
    ui::MessageDlg(QStringLiteral("Usuário sem permissão para esta operação!"), ui::mtWarning, {ui::mbOK});
    return false;
}

bool TF_OrdemCompraDetalhe::ValidaNumeroMonitoramentoTac()
{
    // The TAC number is required only when this purchase parameter is 1; with another value the
    // field may stay empty.
    if (ParametroCompra(QStringLiteral("UTILIZA_INTEGRACAO_NICEPLANET")) != 1)
        return true;
    // Without a row in this window the list's row is used, so the check also works when the
    // operation is driven from the list. A number made of blanks counts as missing.
    db::Query* ordem = MainTable ? MainTable : (F_OrdemCompra ? F_OrdemCompra->MainTable : nullptr);
    if (!valorDe(ordem, QStringLiteral("NUMERO_MONITORAMENTO_TAC")).toString().trimmed().isEmpty())
        return true;
    ui::MessageDlg(QStringLiteral("Atenção! É necessário informar o campo \"Nº. Monitoramento TAC\" "),
                   ui::mtWarning, {ui::mbOK});
    return false;
}

// The checks run in order: live settlements, then a new login, then the permission. Each refusal
// throws Abort, so the result is true whenever the method returns.
bool TF_OrdemCompraDetalhe::ValidaAlteracaoValorPrazo()
{
    // A null CANCELADO is read as 0, so a settlement that was never marked as cancelled blocks the
    // change.
    const bool acerto =
        !abre(QStringLiteral("SELECT /*PRG# 3362*/ 1 FROM TARVO_PEC.ACERTO "
                             " WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND NVL(CANCELADO, 0) = 0"),
              {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), Campo(kOrdem)}})
             ->IsEmpty();
    if (acerto)
        recusa(QStringLiteral(
                   "Operação não permitida! Já existe(m) acerto(s) relacionado(s) a esta Ordem de Compra!"),
               ui::mtError);
    // The login comes before the permission query, which looks up the user returned by
    // RetornaUsuario.
    if (!ReautenticaUsuario(this))
        throw platform::Abort();
    const QVariant permite = abre(QStringLiteral("SELECT /*PRG# 3362*/ ALTERAR_VALOR_NEGOCIADO "
                                                 "  FROM TARVO_RH.FUNCIONARIO "
                                                 " WHERE UPPER(TRIM(USERNAME)) = UPPER(TRIM(:USERNAME))"),
                                  {{QStringLiteral("USERNAME"), RetornaUsuario()}})
                                 ->Fields(0)
                                 ->Value();
    // Permission has to be given explicitly: null is refused in the same way as 0.
    if (permite.isNull() || permite.toInt() != 1) {
        GravaLogAuditoria(
            QStringLiteral("Ordem de Compra %1: alteração do Valor e Prazo Negociado recusada, usuário "
                           "sem permissão")
                .arg(Campo(kOrdem).toLongLong()),
            QStringLiteral("update"), objectName());
        recusa(QStringLiteral(
                   "Usuário sem permissão para alterar o Valor e Prazo Negociado! Verifique as permissões "
                   "no cadastro de funcionário."),
               ui::mtWarning);
    }
    return true;
}

// --- state buttons ---------------------------------------------------------------------------

void TF_OrdemCompraDetalhe::SpeedButton25Click()
{
    if (Q_Forma_Pagamento->Active()) {
        if (Q_Forma_Pagamento->State() == db::DataSetState::Edit ||
            Q_Forma_Pagamento->State() == db::DataSetState::Insert)
            Q_Forma_Pagamento->Post();
        // Post only moves the edited row into the cache; ApplyUpdates sends it to the database and
        // CommitUpdates then clears the cache. Without this, the payment checks would judge the
        // old percentages.
        if (Q_Forma_Pagamento->CachedUpdates && Q_Forma_Pagamento->UpdatesPending()) {
            Q_Forma_Pagamento->ApplyUpdates();
            Q_Forma_Pagamento->CommitUpdates();
        }
    }
    if (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert)
        GravaEAltera();
    const double ordem = Campo(kOrdem).toDouble();
    // The planning check applies only when the order is already closed, that is, when this click
    // would reopen it.
    if (Campo(kSituacao).toString() == QLatin1String("FE") && !F_OrdemCompra->ValidaPlanejamentos())
        return;
    F_OrdemCompra->validaFormaPagamento(ordem);
    if (Q_LoteAbate->Active()) {
        if (Q_LoteAbate->State() == db::DataSetState::Edit ||
            Q_LoteAbate->State() == db::DataSetState::Insert)
            Q_LoteAbate->Post();
        if (Q_LoteAbate->CachedUpdates && Q_LoteAbate->UpdatesPending()) {
            Q_LoteAbate->ApplyUpdates();
            Q_LoteAbate->CommitUpdates();
        }
    }
    // Both the parameter and the order's own flag must be 1. The result is taken once, so the
    // callback and the steps after the commit agree.
    const bool mercadoFuturo = ParametroCompra(QStringLiteral("ACEITE_NEGOCIACAO_FUTURA")) == 1 &&
                               Campo(QStringLiteral("NEGOCIACAO_MERCADO_FUTURO")).toInt() == 1;
    bool fechou = false;
    // The callback runs inside the unit, between the package call and the commit. It acts on the
    // state the database reports, and for one other than "FE" or "PE" it does nothing.
    const bool feito = Fechar(*MainTable, [&](const QString& situacao) {
        if (situacao == QLatin1String("FE")) {
            // The closing routine goes with the closing: a setting it cannot run under, or a
            // refused justification, takes the order back to pending.
            if (!F_OrdemCompra->validarParametrizacaoAprovacaoPrecoAcimaTabela())
                throw platform::Abort();
            F_OrdemCompra->fecharOrdemCompraGado();
            // Set after the closing routine returns, so it marks a closing that ran to its end and
            // guards the attachment steps below.
            fechou = true;
            return;
        }
        if (situacao != QLatin1String("PE"))
            return;
        // Closing undone: the order is pending again, and so is its future-market negotiation.
        defineValor(*MainTable, kSituacao, QStringLiteral("PE"));
        defineValor(*MainTable, QStringLiteral("Descrição Situação"), QStringLiteral("Pendente"));
        defineValor(*MainTable, QStringLiteral("DATA_FECHAMENTO"), QVariant());
        defineValor(*MainTable, QStringLiteral("USUARIO_FECHAMENTO"), QVariant());
        if (mercadoFuturo) {
            defineValor(*MainTable, QStringLiteral("SITUACAO_NEGOCIACAO_M_FUTURO"), QStringLiteral("P"));
            defineValor(*MainTable, QStringLiteral("DESCR_SIT_NEGOCIACAO_M_FUTURO"),
                        QStringLiteral("Pendente"));
            defineValor(*MainTable, QStringLiteral("RESPOSTA_NEGOCIACAO_M_FUTURO"), QVariant());
            defineValor(*MainTable, QStringLiteral("JUSTIFICA_RECUSA_NEGOCIACAO"), QVariant());
        }
    });
    if (!feito) {
        AtivaEdicaoItensPagamento();
        return;
    }
    // The row was refreshed inside the unit, so this is the stored state: a pending order gets its
    // parts unlocked again and needs none of the closing steps.
    if (Campo(kSituacao).toString() == QLatin1String("PE")) {
        AtivaBotoes(*MainTable);
        HabilitaPartesOrdem(true);
        AtivaEdicaoItensPagamento();
        return;
    }
    if (!fechou)
        return;
    // The closing can end with the order already approved. Fechar posts nothing itself, so the
    // approval is announced here, as Aprovar does for its own. The id is turned into an integer
    // first because QString::number on a double keeps six significant digits: 1234567 would become
    // "1.23457e+06".
    if (Campo(kSituacao).toString() == QLatin1String("AP"))
        AvisaWebhookOrdemCompra(QString::number(qint64(ordem)), QStringLiteral("I"));
    F_OrdemCompra->gerarAnexoParaAprovacao();
    if (mercadoFuturo)
        F_OrdemCompra->gravaPDFOrdemCompra(ordem);
    AtivaBotoes(*MainTable);
    HabilitaPartesOrdem(false);
    AtivaEdicaoItensPagamento();
}

void TF_OrdemCompraDetalhe::SpeedButton28Click()
{
    // Payment editing is set again on each way out: cancelled, declined, or an exception such as
    // the Abort of a refused cancellation, which is then passed on.
    try {
        if (MainTable->State() == db::DataSetState::Edit || MainTable->State() == db::DataSetState::Insert)
            GravaEAltera();
        if (Cancelar(*MainTable))
            AtivaBotoes(*MainTable);
    } catch (...) {
        AtivaEdicaoItensPagamento();
        throw;
    }
    AtivaEdicaoItensPagamento();
}

// Approves the order or undoes its approval. The login comes first and the approver check second,
// so that permission is judged after the user has been confirmed.
void TF_OrdemCompraDetalhe::SpeedButton38Click()
{
    if (!ReautenticaUsuario(this)) {
        ui::MessageDlg(QStringLiteral("Usuário e Senha não conferem!"), ui::mtWarning, {ui::mbOK});
        return;
    }
    const double ordem = Campo(kOrdem).toDouble();
    if (!ConfereAprovador(*MainTable, objectName()))
        return;
    // Kept before Aprovar, because the callback changes the row's state and still has to know
    // which direction was taken when it writes the history.
    const bool aprovada = Campo(kSituacao).toString() == QLatin1String("AP");
    // The row's new state and the history row go with the package call, in one unit.
    const bool feito = Aprovar(*MainTable, [&](const QString&) {
        if (Editando()) {
            if (!aprovada) {
                defineValor(*MainTable, kSituacao, QStringLiteral("AP"));
                defineValor(*MainTable, QStringLiteral("Descrição Situação"), QStringLiteral("Aprovada"));
            } else {
                defineValor(*MainTable, kSituacao, QStringLiteral("FE"));
                defineValor(*MainTable, QStringLiteral("Descrição Situação"), QStringLiteral("Fechada"));
                // The server's date is used with the time cut to midnight: 14:35 is written as
                // 00:00.
                defineValor(*MainTable, QStringLiteral("DATA_FECHAMENTO"),
                            QDateTime(RetornaDataHoraServidor().date(), QTime(0, 0)));
                defineValor(*MainTable, QStringLiteral("USUARIO_FECHAMENTO"), RetornaUsuario());
            }
        }
        // Written even when the row is not being edited, since the history belongs to the
        // operation and not to the window. "CA" records an undone approval, "AP" an approval.
        F_OrdemCompra->InsereLog(ordem, aprovada ? QStringLiteral("CA") : QStringLiteral("AP"));
    });
    if (!feito)
        return;
    AtivaBotoes(*MainTable);
    if (Parametro(QStringLiteral("APROVACAO_ORDEM_COMPRA")) == 1)
        TravaAposAprovar();
}

// Opens an approved order for modification. It keeps its own transaction instead of using
// ExecutaOperacao, because here the row's new values must be written to the database, not replaced
// from it.
void TF_OrdemCompraDetalhe::btnModificarClick()
{
    const QVariant ordem = Campo(kOrdem);
    const bool recebida =
        !abre(QStringLiteral("select 1 from tarvo_pec.recebimento_gado R where R.id_ordem_compra_gado = "
                             ":p_id_ordem_compra_gado"),
              {{QStringLiteral("p_id_ordem_compra_gado"), ordem}})
             ->IsEmpty();
    if (recebida) {
        ui::MessageBox(
            QStringLiteral("Operação não permitida. A ordem de compra já possui recebimento, exclua o "
                           "recebimento para modificar!"),
            Caption(), ui::MB_OK | ui::MB_ICONERROR);
        return;
    }
    if (!ValidaAlteracaoValorPrazo())
        return;
    // Opening the modification, the closed state it leaves and its history row are one unit:
    // a failure at any step leaves the order approved, without a modification.
    const RetratoSituacao antes(MainTable);
    db::Database& banco = db::Database::Get(MainTable->DatabaseName);
    if (!banco.InTransaction())
        banco.StartTransaction();
    try {
        executa(
            QStringLiteral(
                "Begin\n   tarvo_pec.pkg_ordem_compra_gado.gera_log_modificao_oc(:id_ordem_compra_gado);\n"
                "End;"),
            {{QStringLiteral("id_ordem_compra_gado"), ordem}});
        // The package call sets the modification id in the database, so it is read back into the
        // row; otherwise the save below would carry the old one.
        defineValor(*MainTable, QStringLiteral("ID_MODIFICA_OC"),
                    BuscaCampo(QStringLiteral("tarvo_pec.ordem_compra_gado"),
                               QStringLiteral("id_modifica_oc"), QStringLiteral("id_ordem_compra_gado"),
                               QString(), ordem));
        // Only an approved order steps back to closed and gets a history row. In another state the
        // modification id alone changes.
        if (Campo(kSituacao).toString() == QLatin1String("AP")) {
            defineValor(*MainTable, kSituacao, QStringLiteral("FE"));
            defineValor(*MainTable, QStringLiteral("Descrição Situação"), QStringLiteral("Fechada"));
            defineValor(*MainTable, QStringLiteral("DATA_FECHAMENTO"),
                        QDateTime(RetornaDataHoraServidor().date(), QTime(0, 0)));
            defineValor(*MainTable, QStringLiteral("USUARIO_FECHAMENTO"), RetornaUsuario());
            F_OrdemCompra->InsereLog(ordem.toDouble(), QStringLiteral("CA"));
        }
        // Saved before the commit, so the state in the row and the package's record become
        // permanent together.
        GravaSituacao();
        if (banco.InTransaction())
            banco.Commit();
    } catch (const std::exception&) {
        if (banco.InTransaction())
            banco.Rollback();
        antes.Restaura();
        ui::MessageDlg(
            QStringLiteral("Operação Cancelada! Falha ao habilitar Ordem de Compra para modificação."),
            ui::mtError, {ui::mbOK});
        return;
    }
    AtivaBotoes(*MainTable);
}
