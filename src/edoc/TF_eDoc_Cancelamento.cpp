// The Cancel button of the e-document manager: the dispatch by page (CT-e and manifests go to
// their own managers), the selection checks, the dialog, the request of each NF-e or NFS-e to the
// document server with the database's cancellation in the same transaction, and the cancellation
// of notes printed on paper.
#include "edoc/SituacaoNFe.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocCancelamento.h"
#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace {

// Shown by cancelarNotaFiscal just before it rethrows. The red message the text points to is
// written afterwards, when the exception reaches executaCancelamento and its text goes to
// exibirLog.
const QString kErroCancelamentoNFe = QStringLiteral(
    "Ocorreu um erro durante o cancelamento da NFe.\rVerifique a mensagem destacada em vermelho no "
    "campo \"Progresso\" !");
const QString kErroCancelamentoNota = QStringLiteral(
    "Ocorreu um erro durante o cancelamento da Nota.\rVerifique a mensagem destacada em vermelho no "
    "campo \"\"Progresso\"\" !");

// Ends the current action after the user has read the warning. The selection checks rely on it not
// returning: the code after a failed check runs only if the check passed.
[[noreturn]] void avisoEAborta(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
    throw platform::Abort();
}

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

// Only an explicit Yes counts as consent; any other result of the box means no.
bool confirma(const QString& pergunta)
{
    return ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

// The transaction calls of this file go through this one connection, so the test for an open
// transaction and the later commit or rollback concern the same session.
db::Database& banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

// The note's cancellation row (Q_cancelamento).
struct NotaCancelamento
{
    QString chave_acesso;
    double id_nota_fiscal = 0;
    QString numero_documento;
    QString serie;
    QString situacao;
    // The stored cancellation date, or the database clock's current time while the note has none.
    QDateTime data_cancelamento_nfe;
};

// Reads the note again by its id, so the decisions that follow rest on the database's present
// state and not on the row of the selection. A missing note raises an exception and never yields
// an empty structure.
NotaCancelamento Q_cancelamento(double idNota)
{
    auto q = ConsultaComParametros(
        QStringLiteral(
            R"(SELECT NF.CHAVE_ACESSO, NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.SITUACAO,
       NF.JUSTIFICATIVA_CANCELAMENTO, NF.DATA_EMISSAO, NVL(NF.DATA_CANCELAMENTO, SYSDATE) AS DATA_CANCELAMENTO_NFE
  FROM TARVO_NFE.NOTA_FISCAL NF
 WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL)"),
        {{QStringLiteral("ID_NOTA_FISCAL"), idNota}});
    if (q->IsEmpty())
        throw platform::Exception(QStringLiteral("NFe %1 não encontrada.").arg(qint64(idNota)));
    auto texto = [&](const char* coluna) { return q->FieldByName(QLatin1String(coluna))->AsString(); };
    // The values are matched to the fields by position, so their order here must follow the
    // declaration order in NotaCancelamento.
    return {texto("CHAVE_ACESSO"),     q->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat(),
            texto("NUMERO_DOCUMENTO"), texto("SERIE"),
            texto("SITUACAO"),         q->FieldByName(QStringLiteral("DATA_CANCELAMENTO_NFE"))->AsDateTime()};
}

// The cancellation's own transaction, or a step of the caller's behind a savepoint: a failure
// takes back only what the cancellation did, and the caller's unit goes on.
class TransacaoCancelamento
{
public:
    // Whether a transaction is already open decides the mode for the object's whole life. With
    // none open the object starts one and must end it; otherwise it only sets a savepoint and
    // leaves commit and rollback of the whole to the caller.
    TransacaoCancelamento() : m_propria(!banco().InTransaction())
    {
        if (m_propria)
            banco().StartTransaction();
        else
            banco().Savepoint(kPonto);
    }
    // Covers the exits that reach neither confirma nor desfaz, such as an exception not derived
    // from std::exception, which the catch blocks of the callers let through.
    ~TransacaoCancelamento()
    {
        if (m_aberta)
            desfaz();
    }
    TransacaoCancelamento(const TransacaoCancelamento&) = delete;
    TransacaoCancelamento& operator=(const TransacaoCancelamento&) = delete;

    // In savepoint mode nothing is committed here: the work stays in the caller's transaction and
    // lasts only if the caller commits it.
    void confirma()
    {
        m_aberta = false;
        if (m_propria)
            banco().Commit();
    }
    // May be called more than once, and does nothing after confirma. An error raised after the
    // confirmation, for instance in setarSituacaoNFeCancelada, therefore leaves the confirmed
    // cancellation in place although the catch block calls this method.
    void desfaz()
    {
        if (!m_aberta)
            return;
        // Cleared before the rollback is tried, so that the destructor doesn't try it a second
        // time if it fails.
        m_aberta = false;
        try {
            if (m_propria) {
                // The transaction may already have ended by now; a rollback is asked for only
                // while one is open.
                if (banco().InTransaction())
                    banco().Rollback();
            } else {
                banco().RollbackToSavepoint(kPonto);
            }
        } catch (const std::exception&) {
            // The failure being reported is the one that matters.
        }
    }

private:
    // The name is the same for each note. Oracle moves a savepoint that is set again under the
    // same name, so in a run over several notes a rollback goes back to the start of the current
    // note only.
    inline static const QString kPonto = QStringLiteral("CANCELAMENTO_NOTA");
    bool m_propria;
    bool m_aberta = true;
};

// The dialog of one cancellation run, released when the run ends whatever happens.
struct DialogoDaExecucao
{
    // A dialog that already exists is reused, but the destructor releases it as well: after the
    // run no caller may count on the form.
    explicit DialogoDaExecucao(TF_eDoc* janela)
    {
        if (!F_eDocCancelamento)
            ui::CreateForm(F_eDocCancelamento, janela, janela);
    }
    ~DialogoDaExecucao()
    {
        if (F_eDocCancelamento)
            F_eDocCancelamento->Free();
    }
    DialogoDaExecucao(const DialogoDaExecucao&) = delete;
    DialogoDaExecucao& operator=(const DialogoDaExecucao&) = delete;
};

// One run over the checked documents: their check, the question, the dialog held for the run and
// the pending data cleared first; an error re-marks the selection and goes to the log in red (after
// an empty line when asked). False when the user said no.
bool executaCancelamento(TF_eDoc& janela, db::Query& selecao, const std::function<void(db::Query&)>& verifica,
                         const QString& pergunta, bool linhaVazia, const std::function<void(db::Query&)>& acao,
                         const std::function<void(db::Query&)>& remarca)
{
    // The check and the question stand outside the try block. An abort in the check goes straight
    // to the caller, before the dialog is created or the action has disabled a button.
    verifica(selecao);
    if (!confirma(pergunta))
        return false;
    DialogoDaExecucao dialogo(&janela);
    // Answers of an earlier run must not survive, since cancelamento_nota is read later as the
    // sign that the user confirmed this one.
    janela.vDadosCancelamento = {};
    try {
        // An exception ends the whole action, so documents not yet reached are not tried. It stops
        // here and the method still returns true, which lets the callers restore their controls.
        acao(selecao);
    } catch (const std::exception& e) {
        remarca(selecao);
        const QString texto = MensagemErro(e);
        // An exception without text leaves no trace in the log, not even the empty line.
        if (!texto.isEmpty()) {
            if (linhaVazia)
                janela.exibirLog(QString(), Qt::red);
            janela.exibirLog(texto, Qt::red);
        }
    }
    return true;
}

// The same over the checked notes; true when the dialog was confirmed.
bool executaCancelamentoNFe(TF_eDoc& janela, const QString& pergunta, bool linhaVazia,
                            const std::function<void(db::Query&)>& acao)
{
    // True needs both a Yes to the question and a confirmed dialog. An error during the
    // cancellation doesn't change this, because the dialog's data are still there. They must be
    // read before the caller clears them.
    return executaCancelamento(
               janela, *janela.selecionarNFe(), [&janela](db::Query& s) { janela.verificaSelecaoCancelamento(s); },
               pergunta, linhaVazia, acao, [&janela](db::Query& s) { janela.remarcarNFe(s); }) &&
           janela.vDadosCancelamento.cancelamento_nota;
}

} // namespace

void TF_eDoc::btnCancelaClick()
{
    acaoDoBotao(
        QStringLiteral("Atenção! \"Não poder ser efetuado o Cancelamento do Documento Fiscal\"! Processo "
                       "sem Controle."),
        [this] { cancelarFacade(); });
}

// NF-e is the default: a page that is neither MDF-e nor CT-e, the NFS-e page included, takes the
// last branch. The three branches meet at the end, where the buttons come back and the dialog's
// data are cleared, whether the user refused, the run failed or it succeeded.
void TF_eDoc::cancelarFacade()
{
    if (paginaMDFe(*this)) {
        executaCancelamento(
            *this, *selecionarMDFe(), [this](db::Query& s) { validarCancelamentoMDFe(s); },
            QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?"), true,
            [this](db::Query& selecao) {
                abreParametrosVendas(empresaAtual());
                limparLog();
                habilitarBotoes(false, false);
                cancelarMDFes(selecao);
            },
            [this](db::Query& s) { remarcarMDFe(s); });
    } else if (paginaCTe(*this)) {
        // Kept in a variable because the same selection is needed again for the insurance step
        // after the run.
        db::Query& selecao = *selecionarCTe();
        // The endorsement follows the cancellation, also a failed one.
        if (executaCancelamento(
                *this, selecao, [this](db::Query& s) { validarSelecaoCancelamentoCTe(s); },
                QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?"), true,
                [this](db::Query& s) {
                    abreParametrosVendas(empresaAtual());
                    limparLog();
                    habilitarBotoes(false, false);
                    cancelarCTeFacade(s);
                },
                [this](db::Query& s) { remarcarSelecao(s); }))
            averbarSeguroCTe(selecao);
    } else {
        const bool confirmado = executaCancelamentoNFe(
            *this, QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), true, [this](db::Query& selecao) {
                limparLog();
                habilitarBotoes(false, false);
                gerenciaCancelamento(selecao);
                if (utilizaSistemaMonitoramento)
                    cancelarXMLMonitoramento(selecao);
            });
        // Uses the result saved before vDadosCancelamento is cleared below; testing the structure
        // after that point would always give the cleared state.
        if (confirmado && TabSheetNFe->TabVisible())
            GroupBoxCancelamento->SetVisible(true);
    }
    habilitarBotoes(true, false);
    // The data belong to one run only. Cleared here, they can't supply a justification to a
    // cancellation started by another route.
    vDadosCancelamento = {};
}

// Goes from the note through its order to the return occurrences. One outgoing note whose order
// has an occurrence item is enough; without a match the count is 0 and the answer is false.
bool TF_eDoc::VerificaBO(int AID_NFe)
{
    return ConsultaComParametros(QStringLiteral(R"(SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA NS
 WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL
   AND EXISTS (SELECT 1 FROM TARVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI
                WHERE BI.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO))"),
                                 {{QStringLiteral("ID_NOTA_FISCAL"), AID_NFe}})
               ->Fields(0)
               ->AsInteger() > 0;
}

// Goes through the whole selection before it stops, so that one message can name all the refused
// notes. It also leaves vTipoDocumentoCancelamento set for the dialog that gerenciaCancelamento
// opens. A failed check aborts; a normal return means the run may go on to the question.
void TF_eDoc::verificaSelecaoCancelamento(db::Query& query)
{
    // Starts at "0" and turns to "1" as soon as one checked note has document type "1"; later
    // notes don't turn it back.
    vTipoDocumentoCancelamento = QStringLiteral("0");
    QStringList naoAutorizadas;
    int contador = 0;
    int contadorScan = 0;
    auto campo = [&](const char* nome) { return query.FieldByName(QLatin1String(nome)); };
    for (query.First(); !query.Eof(); query.Next()) {
        if (VerificaBO(campo("ID_NOTA_FISCAL")->AsInteger())) {
            // The number is padded to eight digits, so note 1234 appears as [00001234].
            ui::MessageDlg(
                QStringLiteral("Nota fiscal [") +
                    QStringLiteral("%1").arg(campo("NUMERO_DOCUMENTO")->AsInteger(), 8, 10,
                                             QLatin1Char('0')) +
                    QStringLiteral("] \rcontem Ocorrencia de Devolução não podendo ser cancelada!"),
                ui::mtInformation, {ui::mbOK});
            // A note with a return occurrence skips the remaining tests and isn't counted. If the
            // selection holds no other note, contador stays 0 and the method ends with the request
            // to select one.
            continue;
        }
        if (campo("SITUACAO")->AsString() != QLatin1String("A"))
            naoAutorizadas << campo("NUMERO_DOCUMENTO")->AsString();
        if (campo("TIPO_DOCUMENTO")->AsString() == QLatin1String("1"))
            vTipoDocumentoCancelamento = QStringLiteral("1");
        // Counts notes that aren't authorised too, so for them the message about the status
        // appears and not the one about an empty selection.
        ++contador;
        if (campo("FORMA_EMISSAO")->AsInteger() == 3)
            ++contadorScan;
    }
    // The loop left the cursor past the last row; the next user of the query expects to start at
    // the first.
    query.First();
    if (!naoAutorizadas.isEmpty())
        avisoEAborta(
            QStringLiteral("Não é permitido o cancelamento da(s) nota(s) ") + naoAutorizadas.join(u',') +
            QStringLiteral(" pois somente é permitido o cancelamento de notas fiscais Autorizadas! "));
    if (contador == 0)
        avisoEAborta(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
    TFormaEmissao forma;
    retornaFormaEmissaoNFe(forma);
    // One note issued in form 3 is enough to require that the current form is 3 as well. With two
    // such notes among five and current form 1, the whole run is refused.
    if (contadorScan > 0 && forma.codigo != 3)
        avisoEAborta(
            QStringLiteral("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe NFe "
                           "selecionada transmitida em Contigência SCAN "));
    // This flag and the next one are only read here. Each blocks the entire selection, without
    // telling which note is concerned.
    if (V_ValidaSigSifApuracaoFechamentoAbate)
        avisoEAborta(QStringLiteral(
            "Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de "
            "Abate SIGSIF. Caso seja necessário reabra a apuração.!"));
    if (V_ExistGuiaRecolhimento)
        avisoEAborta(QStringLiteral("Atenção! Operação não permitida, Nota(s) de Entrada de Acerto "
                                    "selecionada(s) possui(em) Guia(s) de "
                                    "Recolhimento de ICMS vinculada(s). Deverá excluir todas as Guia "
                                    "Recolhimento ICMS Antes de prosseguir "
                                    "com o cancelamento."));
}

// The dialog is asked once and its answers serve all the selected notes. A note that a check
// refuses with a warning is skipped and the loop goes on, while an exception leaves the loop, and
// the re-marking is then done by executaCancelamento.
void TF_eDoc::gerenciaCancelamento(db::Query& query)
{
    const db::Query& parametros = *Manager->Q_Parametros;
    // The sales parameters must be those of the company the document manager works for; the
    // current company is used only when the manager's parameters are closed or empty.
    abreParametrosVendas(parametros.Active() && !parametros.IsEmpty()
                             ? QVariant(parametros.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value)
                             : empresaAtual());
    if (!perguntarCancelamento(vTipoDocumentoCancelamento))
        return;
    // A company that doesn't use NF-e has nothing to ask the document server: its notes are
    // cancelled in the database alone.
    const bool utilizaNFe = Q_ParametrosVendas->FieldByName(QStringLiteral("USA_NFE"))->AsInteger() != 0;
    for (query.First(); !query.Eof(); query.Next()) {
        const double id = query.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsFloat();
        if (utilizaNFe)
            cancelarNotaFiscal(query.FieldByName(QStringLiteral("CHAVE_ACESSO"))->AsString(), id);
        else
            cancelarNotaSemNFe(id);
    }
    remarcarNFe(query);
}

// Runs the package's cancellation first and asks the server second, inside one transaction. A
// refusal by the database thus prevents the request, and a refusal by the server takes the
// database work back. A failed check returns quietly after a warning; an error is shown, undone
// and rethrown.
void TF_eDoc::cancelarNotaFiscal(const QString& chave_acesso, double id_nota)
{
    const NotaCancelamento nota = Q_cancelamento(id_nota);
    if (nota.situacao != QLatin1String("A")) {
        aviso(QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação "
                             "\"Autorizada\"!"));
        return;
    }
    // A note listed in an active manifest can't be cancelled. The warning takes the manifest's
    // status from Q_MDFeDocumentos, so it has to be built before that query is used for something
    // else.
    if (existeMDFeAtivoDocumento(0, nota.id_nota_fiscal)) {
        aviso(QStringLiteral(
                  "Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um MDFe que está com a "
                  "situação \"") +
              Q_MDFeDocumentos->FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->AsString() +
              QStringLiteral("\"!"));
        return;
    }
    edoc::setarSituacaoNFeProcessamento(nota.id_nota_fiscal);
    vMensagemRetornoCancelamento.clear();
    if (!vDadosCancelamento.cancelamento_nota)
        return;

    exibirLog(QStringLiteral("Configurando Cancelamento..."));
    TransacaoCancelamento transacao;
    try {
        executarCancelamentoNFe(int(nota.id_nota_fiscal), nota.data_cancelamento_nfe);
        const db::Query& parametros = *Manager->Q_Parametros;
        auto parametro = [&](const char* coluna) {
            return parametros.FieldByName(QLatin1String(coluna))->AsString();
        };
        const bool nfse = paginaNFSeAtiva();
        ParametrosManager formulario;
        // The two requests identify the note differently: a service note by city, RPS series and
        // number and the integration id, an NF-e by its access key together with the
        // justification.
        if (nfse)
            formulario.Campo(QStringLiteral("NomeCidade"), parametro("CIDADE"))
                .Campo(QStringLiteral("SerieRPS"), nota.serie)
                .Campo(QStringLiteral("NumRPS"), nota.numero_documento)
                .Campo(QStringLiteral("IDIntegracao"), QString::number(qint64(nota.id_nota_fiscal)));
        else
            formulario.Campo(QStringLiteral("ChaveNota"), chave_acesso)
                .Campo(QStringLiteral("Justificativa"), vDadosCancelamento.justificativa);
        formulario.Campo(QStringLiteral("CNPJ"), parametro("CNPJ"))
            .Campo(QStringLiteral("Grupo"), parametro("EDOC_GRUPO"));

        exibirLog(QStringLiteral("Carregando dados Cancelamento..."));
        exibirLog(QStringLiteral("Recebendo Retorno..."));
        const QString resposta =
            Manager->Post(nfse ? QStringLiteral("nfse/cancela") : QStringLiteral("nfe/cancela"), formulario);
        // Must come before any decision on the result: for a service note, passing this call
        // without an exception is the only proof of success.
        Manager->validaException(resposta);
        TRetornoManager retorno;
        if (nfse) {
            // A service note is cancelled once the server takes the request without an exception:
            // the NF-e consultation knows nothing of it.
            retorno.id_documento = nota.id_nota_fiscal;
            retorno.situacao = QStringLiteral("C");
            retorno.dataCancelamento =
                ConsultaComParametros(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'dd/mm/yyyy') FROM DUAL"))
                    ->Fields(0)
                    ->AsString();
            vMensagemRetornoCancelamento = QStringLiteral("Cancelamento de NFSe feito com sucesso!");
        } else {
            retorno = validaRetornoCancelamento(resposta, nota.id_nota_fiscal, chave_acesso);
        }

        // Any status other than "C" counts as not cancelled. This isn't an error: the database
        // work is undone, the server's message is logged and the loop goes on to the next note.
        if (retorno.situacao != QLatin1String("C")) {
            transacao.desfaz();
        } else {
            transacao.confirma();
            if (!nfse) {
                // Stores protocol, date and XML in a unit of its own, after the cancellation has
                // been confirmed; a failure here doesn't undo that confirmation.
                setarSituacaoNFeCancelada(nota.id_nota_fiscal, chave_acesso, retorno.protocoloCancelamento,
                                          retorno.dataCancelamento);
                CancelaFaturamentoSupplierPay(nota.id_nota_fiscal);
            }
        }
        exibirLog(QString(), Qt::darkGreen);
        exibirLog(vMensagemRetornoCancelamento, Qt::darkGreen);
        vMensagemRetornoCancelamento.clear();
    } catch (const std::exception&) {
        ui::MessageDlg(kErroCancelamentoNFe, ui::mtError, {ui::mbOK});
        transacao.desfaz();
        throw;
    }
}

// The text of the answer serves only for the log. Whether the note is cancelled is decided by a
// fresh consultation by access key, whose result the caller compares with "C".
TRetornoManager TF_eDoc::validaRetornoCancelamento(const QString& retorno, double id_nota,
                                                   const QString& chave_acesso)
{
    const QString& delimitador = Manager->delimitador;
    // The first two fields are dropped and the rest is joined again, so a delimiter inside the
    // message survives: with a comma, "a,b,c,d" gives "c,d". An answer with fewer than three
    // fields gives an empty message. Without a delimiter the answer is kept whole.
    vMensagemRetornoCancelamento =
        delimitador.isEmpty() ? retorno : retorno.split(delimitador).mid(2).join(delimitador);
    TRetornoManager situacao;
    Manager->consultarNFe(chave_acesso, situacao, id_nota);
    return situacao;
}

// The path for companies without NF-e: the same package call and transaction handling as for an
// NF-e, but with no request to the server, so success depends on the database alone.
void TF_eDoc::cancelarNotaSemNFe(double id_nota)
{
    const NotaCancelamento nota = Q_cancelamento(id_nota);
    if (nota.situacao != QLatin1String("A")) {
        aviso(QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação "
                             "\"Impressa\"!"));
        return;
    }
    if (!vDadosCancelamento.cancelamento_nota)
        return;
    TransacaoCancelamento transacao;
    try {
        executarCancelamentoNFe(int(nota.id_nota_fiscal), nota.data_cancelamento_nfe);
        transacao.confirma();
    } catch (const std::exception&) {
        // For this country code the message box is left out; the rollback and the rethrow happen
        // all the same, so the error still reaches the log.
        if (BuscaValorConfig(QStringLiteral("CODIGO_PAIS_EMPRESA")).toDouble() != 5860)
            ui::MessageDlg(kErroCancelamentoNota, ui::mtError, {ui::mbOK});
        transacao.desfaz();
        throw;
    }
}

// Unlike cancelarFacade, this route locks the printing controls, doesn't clear the log and adds no
// empty line before an error.
void TF_eDoc::cancelarImpressao(int pImprime)
{
    const bool confirmado =
        executaCancelamentoNFe(*this, QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?"), false,
                            [this, pImprime](db::Query& selecao) {
                                // Set inside the action because the form is sure to exist only
                                // from there on: executaCancelamento creates it after the user's
                                // Yes.
                                F_eDocCancelamento->imprime = pImprime;
                                habilitaControlesImpressao(false, false);
                                gerenciaCancelamento(selecao);
                            });
    if (confirmado && TabSheetNFe->TabVisible()) {
        GroupBoxCancelamento->SetVisible(true);
        GroupBoxCancelamento->resize(GroupBoxCancelamento->width(), 50);
    }
    // Reached after a refusal and after a logged error too, so the controls locked by the action
    // don't stay locked.
    habilitaControlesImpressao(true, false);
    vDadosCancelamento = {};
}

void TF_eDoc::BtnCancelaIntegralClick()
{
    cancelarImpressao(0);
}

void TF_eDoc::BtnCancelaFormularioClick()
{
    cancelarImpressao(1);
}

// The second argument keeps the receipt and the documents without NF-e available while the rest is
// locked: (false, true) enables just those two. The form button also needs the Romaneio page to be
// active, even when everything is being enabled.
void TF_eDoc::habilitaControlesImpressao(bool habilitar, bool habilitarCasoException)
{
    btnIntegral->SetEnabled(habilitar);
    btnComprovante->SetEnabled(habilitar || habilitarCasoException);
    btnDocumentosSemNFe->SetEnabled(habilitar || habilitarCasoException);
    btnFormulario->SetEnabled(habilitar && PageControl1->ActivePage() == TabSheetRomaneio);
}

