// Closing and reopening a settlement, the e-document button and the producer's e-mail.
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/IntegracaoProtheus.h"
#include "framework/JanelaTemporaria.h"
#include "framework/TConexao.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"
#include "purchase_orders/TF_LoginOrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TAcertoPecuarista.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <optional>

using namespace ordem_compra_detalhe;

namespace {

// Shared by both web hook failures: the document refused before the commit, which is raised as an
// exception, and the failed post after it, which is shown as a warning. The closing carriage
// return puts the detailed message on a line of its own.
const QString kErroWebhook = QStringLiteral("Erro ao comunicar com o WebHooks \r");

// Ids are held as doubles in this window. Going through qint64 gives plain digits: 1234567 becomes
// "1234567", where QString::number on the double itself would give "1.23457e+06". A fractional
// part would be cut off.
QString chave(double id)
{
    return QString::number(qint64(id));
}

// The session is looked up by the connection's name. The settlement's save takes its own
// transaction from the same "Data_Base" name.
db::Session& sessao()
{
    return db::Database::Get(QStringLiteral("Data_Base")).session();
}

// The web hook's document, built inside the unit of work that changes the state so that its
// refusals stop the change; none when the web hook is not configured.
std::optional<json::Object> DocumentoWebhookAcerto(double AId_Acerto, const QString& AOperacao)
{
    // With the resource switched off the change of state still goes ahead; the empty optional
    // makes EnviaWebhookAcerto return at once.
    if (!TConexao::RecursoHabilitado(TAcertoPecuarista::NomeApi, TAcertoPecuarista::NomeRecurso))
        return std::nullopt;
    try {
        TAcertoPecuarista acertoPecuarista;
        return acertoPecuarista.Documento(chave(AId_Acerto), AOperacao);
    } catch (const platform::Abort&) {
        // Abort goes on unchanged, so that it stays an Abort for NaTransacao and its callers and
        // does not pick up the web hook prefix.
        throw;
    } catch (const platform::Exception& e) {
        throw platform::Exception(kErroWebhook + e.message());
    }
}

// Posted once the change is committed, so the API is never told of a change that did not
// happen; a failed post keeps the change, stays pending in the call log and warns the user.
void EnviaWebhookAcerto(const std::optional<json::Object>& documento, double AId_Acerto, const QString& AOperacao)
{
    if (!documento)
        return;
    const QString resultado = TAcertoPecuarista::Envia(*documento, chave(AId_Acerto), AOperacao, QStringLiteral("N"));
    // Any answer other than exactly "OK" becomes a warning and not an exception: the change is
    // already committed, so there is nothing left to roll back.
    if (resultado != QLatin1String("OK"))
        ui::MessageDlg(kErroWebhook + resultado, ui::mtWarning, {ui::mbOK});
}

// Runs escreve in the window's transaction, started only when none is active, and commits;
// a failure rolls back and is raised again with its message.
void NaTransacao(db::Query& transacao, const std::function<void()>& escreve)
{
    db::Session& s = sessao();
    try {
        // Reopening the one-row DUAL query makes a round trip to the database before anything is
        // written. It stands inside the try, so a failure here goes through the same handlers as a
        // failed write.
        transacao.Close();
        transacao.Open();
        // A transaction that is already active is joined, yet it is still committed or rolled back
        // below. Work the caller left pending in it therefore shares the fate of escreve.
        if (!s.InTransaction())
            s.StartTransaction();
        escreve();
        // Tested again because escreve may have ended the transaction itself.
        if (s.InTransaction())
            s.Commit();
    } catch (const platform::Abort&) {
        if (s.InTransaction())
            s.Rollback();
        throw;
    } catch (const platform::Exception& e) {
        if (s.InTransaction())
            s.Rollback();
        // Built from the message alone: whatever more specific type was thrown, the caller
        // receives a plain platform::Exception.
        throw platform::Exception(e.message());
    }
}

} // namespace

// Has to run before a settlement is closed or reopened: NaTransacao is given a dereferenced
// Q_Transacao, and CalculaTFSA reopens Q_NotaDescontoTFSA. Both queries are created here.
void TF_FaturamentoDetalhe::MontaEncerramento()
{
    Q_Transacao = novaConsulta(this, "Q_Transacao", QStringLiteral("SELECT 1\n  FROM DUAL"));
    Q_NotaDescontoTFSA = novaConsulta(this, "Q_NotaDescontoTFSA", QStringLiteral(R"(SELECT /*PRG# 3321*/
       NVL(DESCONTO_TFSA, 0) AS DESCONTO_TFSA
  FROM TARVO_MAT.NOTA_ENTRADA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"));
    B_Encerrar->OnClick = [this] { B_EncerrarClick(); };
    SpeedButton15->OnClick = [this] { SpeedButton15Click(); };
    btnEnviaEmailPecuarista->OnClick = [this] { btnEnviaEmailPecuaristaClick(); };
}

// --- closing ------------------------------------------------------------------------------------

void TF_FaturamentoDetalhe::B_EncerrarClick()
{
    if (!Q_Acerto->Active() || Q_Acerto->IsEmpty())
        return;
    // One button serves both directions. A value other than 1 closes the settlement, and a null
    // field reads as 0 and so closes too; only a settlement already at 1 goes on to the reopening
    // checks below.
    if (Acerto(QStringLiteral("ENCERRADO")).toDouble() != 1) {
        EncerraAcerto();
        return;
    }

    // Reopening.
    const double idAcerto = Acerto(QStringLiteral("ID_ACERTO")).toDouble();
    // A slaughter date already closed in the SIGSIF calculation stops the reopening before the
    // integration is called or anything is written.
    if (AcertoApuradoSigsif()) {
        aviso(QStringLiteral("Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de "
                             "Abate SIGSIF. Caso seja necessário reabra a apuração.!"));
        throw platform::Abort();
    }
    // Protheus is called with 2 for a reopening, where SpeedButton15Click passes 0 before a
    // closing. When the call returns false the method leaves without a message of its own, and the
    // settlement stays closed.
    if (IntegracaoProtheusAtiva() && !ExecutaIntegracaoProtheus(riACERTOPECUARISTA, chave(idAcerto), 2, QString()))
        return;
    // True means that a note blocks the reopening and that the user has already been told why, so
    // Abort has only to stop the click.
    if (VerificarNotasAutorizadas(idAcerto, true))
        throw platform::Abort();

    // A return inside this lambda leaves the lambda alone. The button is therefore refreshed at
    // the end even when the user does not log in, lacks the permission or answers no.
    UsaELibera(F_LoginOrdemCompra, this, [&](TF_LoginOrdemCompra& login) {
        login.ShowModal();
        if (!login.conectou)
            return;
        // The permission checked is that of the person who has just logged in through this dialog.
        // A null, as for a user name that is not found, reads as 0 and is refused.
        const QVariant liberar =
            primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ LIBERAR_ACERTO FROM TARVO_RH.FUNCIONARIO "
                                         "WHERE USERNAME = :USERNAME"),
                          {{QStringLiteral("USERNAME"), login.current_user}});
        if (liberar.toDouble() != 1) {
            aviso(QStringLiteral("Usuário sem permissão para esta operação!"));
            return;
        }
        if (ui::MessageDlg(QStringLiteral("Deseja liberar o Acerto selecionado? "), ui::mtConfirmation,
                           ui::mbYesNo) != ui::mrYes)
            return;
        std::optional<json::Object> documento;
        // Both updates and the web hook document share one transaction. If the document is
        // refused, the settlement stays closed and the invoice keeps its uso_interno.
        NaTransacao(*Q_Transacao, [&] {
            executa(QStringLiteral("begin \n"
                                   " update /*PRG# 3321*/ tarvo_pec.acerto \n"
                                   "    set encerrado = 0 \n"
                                   "  where id_acerto = :id_acerto; \n"
                                   "  \n"
                                   " update /*PRG# 3321*/ tarvo_mat.nota_entrada \n"
                                   "    set uso_interno = null \n"
                                   "  where sequencial_nota_entrada = :sequencial_nota_entrada ; \n"
                                   "end; "),
                    {{QStringLiteral("id_acerto"), idAcerto},
                     {QStringLiteral("sequencial_nota_entrada"), Acerto(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))}});
            documento = DocumentoWebhookAcerto(idAcerto, QStringLiteral("D"));
        });
        EnviaWebhookAcerto(documento, idAcerto, QStringLiteral("D"));
        informacao(QStringLiteral("Acerto Liberado! "));
        AtivaQueryAcerto();
    });
    AtualizaBotaoEncerrar();
}

// Closes the row Q_Acerto stands on. The cash check may abort first; then the flag and the web
// hook document succeed or fail together, and after the commit come the post to the API and the
// TFSA calculation. Both the button and the e-document loop end here, so a check that must hold
// for both belongs in this method.
void TF_FaturamentoDetalhe::EncerraAcerto()
{
    const double idAcerto = Acerto(QStringLiteral("ID_ACERTO")).toDouble();
    const QVariant notaEntrada = Acerto(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    // The result is not looked at: an instalment above the available cash leaves by Abort, before
    // the transaction has started.
    VerificaCaixaDisponivelAcerto();
    std::optional<json::Object> documento;
    NaTransacao(*Q_Transacao, [&] {
        db::Query fecha;
        // The condition encerrado = 0 makes the update a test as well. Of two users closing at the
        // same moment, the second waits for the first one's commit and then changes no row, so
        // documento stays empty and nothing is posted.
        fecha.SQL = QStringLiteral(" update tarvo_pec.acerto \n"
                                   "    set encerrado = 1 \n"
                                   "  where id_acerto = :id_acerto \n"
                                   "    and encerrado = 0 ");
        fecha.ParamByName(QStringLiteral("id_acerto"))->AsFloat = idAcerto;
        fecha.ExecSQL();
        // Another user may have closed it meanwhile: the API hears of each close once.
        if (fecha.RowsAffected() > 0)
            documento = DocumentoWebhookAcerto(idAcerto, QStringLiteral("I"));
    });
    EnviaWebhookAcerto(documento, idAcerto, QStringLiteral("I"));
    CalculaTFSA(Empresa(), notaEntrada.toDouble());
    AtivaQueryAcerto();
    AtualizaBotaoEncerrar();
}

// Compares each payment line in situation 'C' with the cash of its due date and aborts on the
// first one that exceeds it. Both normal ends return false, whether the check is switched off or
// the lines all fit, so a caller learns of a refusal only through the Abort.
bool TF_FaturamentoDetalhe::VerificaCaixaDisponivelAcerto()
{
    if (Q_Parametros->IsEmpty() || Q_Parametros->FieldByName(QStringLiteral("ATIVA_ALCADA_COMPRA"))->AsFloat != 1)
        return false;
    // The instalments the order already booked on the day come back into the available cash.
    auto linhas = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ FP.DATA, FP.VALOR, O.CODIGO_EMPRESA,
       NVL((SELECT MAX(AC.CAIXA_DISPONIVEL) FROM TARVO_PEC.ALCADA_COMPRA_DIARIA AC
             WHERE AC.CODIGO_EMPRESA = O.CODIGO_EMPRESA AND TRUNC(AC.DATA) = TRUNC(FP.DATA)), 0)
       + NVL((SELECT SUM(CASE WHEN NVL(FO.VALOR_PARCELA, 0) = 0 THEN O.VALOR_TOTAL * FO.PORCENTAGEM / 100
                              ELSE FO.VALOR_PARCELA END)
                FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA FO
               WHERE FO.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO
                 AND FO.CODIGO_FORMA_PAGAMENTO = FP.CODIGO_FORMA_PAGAMENTO
                 AND TRUNC(FO.DATA) = TRUNC(FP.DATA)), 0) AS CAIXA_DISPONIVEL
  FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO FP
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = FP.ID_ACERTO
  JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
 WHERE FP.ID_ACERTO = :ID_ACERTO
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND FP.SITUACAO_PAGAMENTO = 'C'
 ORDER BY FP.ID_ACERTO_FORMA_PAGAMENTO)"),
                       {{QStringLiteral("ID_ACERTO"), Acerto(QStringLiteral("ID_ACERTO"))},
                        {QStringLiteral("CODIGO_EMPRESA"), Empresa()}});
    for (linhas->First(); !linhas->Eof(); linhas->Next()) {
        const double valor = linhas->FieldByName(QStringLiteral("VALOR"))->AsFloat;
        const double caixa = linhas->FieldByName(QStringLiteral("CAIXA_DISPONIVEL"))->AsFloat;
        // Equal amounts pass. With a daily limit of 5000 and 2000 booked by the order itself for
        // the same day and payment form, the available cash is 7000: a line of 7000 is accepted
        // and one of 7000.01 is refused.
        if (valor <= caixa)
            continue;
        aviso(QStringLiteral("Não foi possível encerrar o Acerto porque o Valor da Parcela com vencimento para ") +
              db::FormatDateTime(QStringLiteral("dd/mm/yyyy"), linhas->FieldByName(QStringLiteral("DATA"))->AsDateTime()) +
              QStringLiteral(" excedeu o Caixa Disponível para esta data na empresa ") +
              linhas->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsString() + QStringLiteral("!") +
              QStringLiteral("\r") + QStringLiteral("Valor Parcela: ") + db::FormatFloat(QStringLiteral(",0.00"), valor) +
              QStringLiteral(", Caixa Disponível: ") + db::FormatFloat(QStringLiteral(",0.00"), caixa));
        throw platform::Abort();
    }
    return false;
}

// Returns true when at least one note stands in a situation other than "D", after showing the
// reason; without notes it returns false. The mensagem flag affects only the text, adding the list
// of documents below the heading.
bool TF_FaturamentoDetalhe::VerificarNotasAutorizadas(double id_acerto, bool mensagem)
{
    // The entry invoices (a settlement with no person kind has none), then a legal entity's exit return note.
    auto notas = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ NF.NUMERO_DOCUMENTO, NF.ESPECIE, NF.SERIE, NF.SITUACAO,
       TARVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF') AS DESCRICAO_SITUACAO
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL
 WHERE A.ID_ACERTO = :id_acerto
   AND A.ACERTO_PESSOA_JURIDICA IN (0, 1)
UNION ALL
SELECT NF.NUMERO_DOCUMENTO, NF.ESPECIE, NF.SERIE, NF.SITUACAO, TARVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF')
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = A.SEQ_NOTA_SAIDA_DEVOLUCAO
  JOIN TARVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL
 WHERE A.ID_ACERTO = :id_acerto
   AND A.ACERTO_PESSOA_JURIDICA = 1)"),
                      {{QStringLiteral("id_acerto"), id_acerto}});
    if (notas->IsEmpty())
        return false;
    // Describes the row on which the cursor stands at the moment of the call, so it is meant for
    // use inside the loops over notas.
    auto documento = [&notas] {
        return QStringLiteral("Numero Documento: ") + notas->FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString() +
               QStringLiteral(" Espécie: ") + notas->FieldByName(QStringLiteral("ESPECIE"))->AsString() +
               QStringLiteral(" Série: ") + notas->FieldByName(QStringLiteral("SERIE"))->AsString();
    };
    // Every row is looked at: a note still in typing does not let an authorised one after it pass.
    bool resultado = false;
    // Keeps the heading of the last row read in situation A, G or C, since each of them overwrites
    // the one before.
    QString texto;
    // The notes in a situation with no message of its own, each named with its situation.
    QString outras;
    for (notas->First(); !notas->Eof(); notas->Next()) {
        const QString situacao = notas->FieldByName(QStringLiteral("SITUACAO"))->AsString();
        if (situacao == QLatin1String("D"))
            continue;
        resultado = true;
        if (situacao == QLatin1String("A"))
            texto = QStringLiteral("Atenção! Operação não permitida. Para Liberar o Acerto, cancele as Notas Fiscais, "
                                   "pois as mesmas estão Autorizadas!\r\r");
        else if (situacao == QLatin1String("G"))
            texto = QStringLiteral("Atenção! Operação não permitida. Existem notas denegadas!\r\r");
        else if (situacao == QLatin1String("C"))
            texto = QStringLiteral("Atenção! Operação não permitida. Existem notas canceladas!\r\r");
        else
            outras += documento() + QStringLiteral(" Situação: ") + situacao + QStringLiteral(" - ") +
                      notas->FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->AsString() + QStringLiteral("\r");
    }
    // Notes in other situations are appended to a heading already set by an A, G or C note; the
    // "em processamento" heading appears only when they stand alone. In this branch mensagem has
    // no effect, because outras already names its documents.
    if (!outras.isEmpty()) {
        if (texto.isEmpty())
            texto = QStringLiteral("Atenção! Operação não permitida. Existem notas em processamento!\r\r");
        texto += outras;
    } else if (mensagem) {
        for (notas->First(); !notas->Eof(); notas->Next())
            texto += documento() + QStringLiteral("\r");
    }
    // With mensagem set the text may hold documents although every note is in "D", so resultado,
    // and not the text, decides whether it is shown.
    if (resultado)
        atencao(texto);
    return resultado;
}

// Skips a company whose TFSA_UTILIZA_ACERTO is not 1, and an invoice whose DESCONTO_TFSA is
// already different from zero. A settlement closed, reopened and closed again is thus not
// calculated twice once the discount is stored. A zero or null discount lets the calculation run.
void TF_FaturamentoDetalhe::CalculaTFSA(double p_codigo_empresa, double p_sequencial_nota_entrada)
{
    if (Q_Parametros->IsEmpty() || Q_Parametros->FieldByName(QStringLiteral("TFSA_UTILIZA_ACERTO"))->AsFloat != 1)
        return;
    reabre(Q_NotaDescontoTFSA, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), p_sequencial_nota_entrada);
    if (!Q_NotaDescontoTFSA->IsEmpty() && Q_NotaDescontoTFSA->Fields(0)->AsFloat() != 0)
        return;
    ExecutaTFSA(true, p_sequencial_nota_entrada, p_codigo_empresa);
}

// --- the e-document manager ------------------------------------------------------------------------

void TF_FaturamentoDetalhe::SpeedButton15Click()
{
    // Closes the open rows of Q_Acerto and then opens the e-document manager for the order.
    // EncerraAcerto commits each settlement by itself, so those already closed stay closed when a
    // later one aborts.
    if (!Q_Acerto->Active())
        return;
    for (Q_Acerto->First(); !Q_Acerto->Eof(); Q_Acerto->Next()) {
        if (Acerto(QStringLiteral("ENCERRADO")).toDouble() != 0)
            continue;
        const QVariant idAcerto = Acerto(QStringLiteral("ID_ACERTO"));
        const QVariantMap acerto{{QStringLiteral("id_acerto"), idAcerto}};
        // The constant in the select makes a null result mean that there is no row at all, not
        // that some column is empty.
        if (primeiroValor(QStringLiteral("Select 1 \n  from tarvo_pec.acerto_lote a \n where a.id_acerto = :id_acerto "),
                          acerto)
                .isNull()) {
            atencao(QStringLiteral("Atenção! Não existe Lote Abatido vinculado a este acerto. Por favor verifique!"));
            throw platform::Abort();
        }
        // The return-note checks apply only to a settlement with returned items. ReabreExibeNF
        // comes first because the loop below reads that list.
        if (!primeiroValor(QStringLiteral("SELECT /*PRG# 3321*/ 1 FROM TARVO_PEC.ACERTO_DEVOLUCAO "
                                          "WHERE ID_ACERTO = :id_acerto"),
                           acerto)
                 .isNull()) {
            ReabreExibeNF();
            // Returns without their notes get them now (the list always holds the invoice itself).
            const QVariantMap notas = LinhaConsulta(QStringLiteral(R"(SELECT /*PRG# 3321*/ SEQ_NOTA_SAIDA_DEVOLUCAO,
       SEQ_NOTA_ENTRADA_DEVOLUCAO, NVL(ACERTO_PESSOA_JURIDICA, 0) AS ACERTO_PESSOA_JURIDICA
  FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :id_acerto)"),
                                                    acerto);
            // A missing entry return note counts only when ACERTO_PESSOA_JURIDICA is 0, null
            // included, and SomarQuantidadeDevolvidaNotaEntrada gives false. A missing exit return
            // note calls GeraDevolucao in every case, so at 1 it is the only reason to do so.
            const bool semEntrada = notas.value(QStringLiteral("SEQ_NOTA_ENTRADA_DEVOLUCAO")).isNull() &&
                                    notas.value(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 0 &&
                                    !SomarQuantidadeDevolvidaNotaEntrada();
            if (notas.value(QStringLiteral("SEQ_NOTA_SAIDA_DEVOLUCAO")).isNull() || semEntrada)
                GeraDevolucao(); // shows the list again
            for (Q_ExibeNF->First(); !Q_ExibeNF->Eof(); Q_ExibeNF->Next()) {
                const QString situacao = Q_ExibeNF->FieldByName(QStringLiteral("SITUACAO"))->AsString();
                const QString tipo = Q_ExibeNF->FieldByName(QStringLiteral("ENTRADASAIDA"))->AsString();
                // The list shows a denied note without an NF-e record as "G".
                if (situacao == QLatin1String("C")) {
                    atencao(QStringLiteral("A NF de Devolução (") + tipo +
                            QStringLiteral(") está cancelada, portanto o Acerto não pode ser encerrado"));
                    throw platform::Abort();
                }
                if (situacao == QLatin1String("R") || situacao == QLatin1String("G")) {
                    atencao(QStringLiteral("A NF de Devolução (") + tipo +
                            QStringLiteral(") está denegada, portanto o Acerto não pode ser encerrado"));
                    throw platform::Abort();
                }
            }
        }
        validaDocumentos();
        // Emptied first so that list 2 holds the electronic notes of this settlement and none from
        // the one handled before it.
        LimpaClausulaIn(2);
        auto notas = abre(QStringLiteral(R"(SELECT /*PRG# 3321*/ NE.ID_NOTA_FISCAL
  FROM TARVO_MAT.NOTA_ENTRADA NE
  JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA
 WHERE ANF.ID_ACERTO = :id_acerto
   AND NE.ID_NOTA_FISCAL IS NOT NULL)"),
                          acerto);
        for (notas->First(); !notas->Eof(); notas->Next())
            InsereClausulaIn(2, notas->Fields(0)->AsFloat());
        // A refusal leaves the whole method: this settlement stays open, the rows after it are not
        // tried and the e-document manager does not open.
        if (IntegracaoProtheusAtiva() &&
            !ExecutaIntegracaoProtheus(riACERTOPECUARISTA, chave(idAcerto.toDouble()), 0, QString()))
            return;
        EncerraAcerto();
    }

    UsaELibera(F_eDoc, nullptr, [this](TF_eDoc& eDoc) { eDoc.gerenciarOrdemCompra(int(OrdemCompra())); });
    AtivaQueryAcerto();
    ReabreExibeNF();
    AtualizaBotaoEncerrar();
}

// --- the producer's e-mail ---------------------------------------------------------------------------

void TF_FaturamentoDetalhe::btnEnviaEmailPecuaristaClick()
{
    // Tested here as well, so that a direct call does nothing while the button is disabled.
    if (!btnEnviaEmailPecuarista->Enabled())
        return;
    UsaELibera(F_OrdemCompraDetalheRelAdiantamento, this, [this](TF_OrdemCompraDetalheRelAdiantamento& relatorio) {
        // The advance report form doubles as the e-mail window. Its options are zeroed and its
        // print, preview and advance value controls hidden before ShowModal, which does not return
        // until the window is closed.
        relatorio.vFILTRA_LOTE_ABATE = 0;
        relatorio.vINFORMA_ADTO = 0;
        relatorio.vIMPRIME_RECIBO_UNICO = 0;
        relatorio.vORDEM_COMPRA = OrdemCompra();
        for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
                 relatorio.B_Imprime, relatorio.B_Visualiza, relatorio.ckbInformaValorAdiantamento,
                 relatorio.edtValorAdiantamento})
            c->SetVisible(false);
        relatorio.chkRomaneioDoAbate->move(94, 100);
        relatorio.ShowModal();
    });
}
