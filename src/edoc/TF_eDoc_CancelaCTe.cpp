// Cancelling authorised CT-e from the Cancel button: the selection's checks, the dialog, and each
// CT-e cancelled in the database and at the document server in one transaction; a CT-e issued by
// another system is cancelled in the database alone.
#include "edoc/RetornoEvento.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kErroCancelamentoCTe = QStringLiteral(
    "Ocorreu um erro durante o cancelamento da CTe.\rVerifique a mensagem destacada em vermelho no campo "
    "\"Progresso\" !");

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

// Marked as not returning, so the checks that call it need no return of their own. The user has
// already read the message when the Abort is thrown.
[[noreturn]] void avisoEAborta(const QString& texto)
{
    aviso(texto);
    throw platform::Abort();
}

db::Database& banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

// Q_CancelamentoCTe: the CT-e, its issuer's tax number, the moment of its cancellation (now when it
// has none yet) and the time zone of its company's state.
const char* const kCancelamentoCTe = R"(SELECT C.ID_CTE, C.NUMERO_CTE, C.SITUACAO, C.CHAVE_ACESSO, C.JUSTIFICATIVA_CANCELAMENTO,
       TARVO.SO_NUMERO(EN.CPF_CNPJ) AS CNPJ, NVL(C.DATA_CANCELAMENTO, SYSDATE) AS DATA_CANCELAMENTO_CTE,
       ES.FUSO
  FROM TARVO_FIS.CTE C
  LEFT JOIN TARVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE
  LEFT JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA
  LEFT JOIN TARVO_MAT.ESTADO ES ON ES.UF = TRIM(E.UF)
 WHERE C.ID_CTE = :ID_CTE)";

// Raises an error when the CT-e does not exist, so callers read the fields without testing for an
// empty query. The joins are all LEFT, so a CT-e lacking its issuer, company or state still opens,
// with those fields null.
void abreCancelamentoCTe(db::Query& q, double id_cte)
{
    q.SQL = QString::fromUtf8(kCancelamentoCTe);
    q.ParamByName(QStringLiteral("ID_CTE"))->AsFloat = id_cte;
    q.Open();
    // The id is turned into a whole number for the message, since a double such as 1234567 would
    // be printed as 1.23457e+06.
    if (q.IsEmpty())
        throw platform::Exception(QStringLiteral("CTe %1 não encontrado.").arg(qint64(id_cte)));
}

// A receivable title of the CT-e has something received on it.
bool tituloRecebido(double id_cte)
{
    // Counts the titles with a received value above zero; a null value counts as zero. COUNT gives
    // one row even when the CT-e has no title, so the first field can be read without an empty
    // test.
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT COUNT(*) FROM TARVO_FIS.CTE_TITULO_RECEBER CTR
 WHERE CTR.ID_CTE = :ID_CTE
   AND NVL(TARVO_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS(CTR.SEQUENCIAL_TITULO_RECEBER), 0) > 0)");
    q.ParamByName(QStringLiteral("ID_CTE"))->AsFloat = id_cte;
    q.Open();
    return q.Fields(0)->AsInteger() > 0;
}

} // namespace

// Goes through the whole selection before complaining, so one message names all the refused CT-e.
// It returns normally only when the cancellation may go on; a refusal leaves by exception.
void TF_eDoc::validarSelecaoCancelamentoCTe(db::Query& query)
{
    QStringList naoAutorizadas;
    int contador = 0;
    int contadorScan = 0;
    for (query.First(); !query.Eof(); query.Next()) {
        // With 101 in 'A', 102 in 'D' and 105 in 'P', the message lists "102,105" and none of the
        // three is cancelled.
        if (query.FieldByName(QStringLiteral("SITUACAO"))->AsString() != QLatin1String("A"))
            naoAutorizadas << query.FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString();
        ++contador;
        if (query.FieldByName(QStringLiteral("FORMA_EMISSAO"))->AsInteger() == 3)
            ++contadorScan;
    }
    // Rewound before the checks, because a refusal leaves the method at once and the cursor would
    // otherwise stay past the last row.
    query.First();
    if (!naoAutorizadas.isEmpty())
        avisoEAborta(QStringLiteral("Não é permitido o cancelamento da(s) CTe(s) ") + naoAutorizadas.join(u',') +
                     QStringLiteral(" pois somente é permitido o cancelamento de CTe Autorizadas! "));
    if (contador == 0)
        avisoEAborta(QStringLiteral("Atenção! Selecione uma CTe para prosseguir! "));
    // The window never offers SCAN, so a CT-e sent in it cannot be cancelled from here.
    TFormaEmissao forma;
    retornaFormaEmissaoNFe(forma);
    if (contadorScan > 0 && forma.codigo != 3)
        avisoEAborta(QStringLiteral("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe CTe "
                                    "selecionada transmitida em Contigência SCAN "));
}

// Asks once and cancels the CT-e one by one, each in its own unit of work. A CT-e refused with a
// warning lets the loop go on to the next; an exception ends it, those already cancelled stay so,
// and the marks are not put back. The loop walks the shared selection, so nothing called inside it
// may run selecionarCTe.
void TF_eDoc::cancelarCTeFacade(db::Query& query)
{
    if (!perguntarCancelamento(QStringLiteral("0")))
        return;
    consultarStatusCTe();
    for (query.First(); !query.Eof(); query.Next())
        cancelarCTe(query.FieldByName(QStringLiteral("ID_CTE"))->AsFloat());
    remarcarSelecao(query);
}

// Gives 0 both for a CT-e without a category and for an id that is not found; the caller only
// tests whether it is different from zero.
double TF_eDoc::verificaDocumentoForaSistema(double id_cte)
{
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT NVL(CAT.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0)
  FROM TARVO_FIS.CTE C
  LEFT JOIN TARVO_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE
 WHERE C.ID_CTE = :ID_CTE)");
    q.ParamByName(QStringLiteral("ID_CTE"))->AsFloat = id_cte;
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0)->AsFloat();
}

// Checks the CT-e again on a fresh read, since the selection may be older than the database's
// present state. The three refusals come before the first write, so a refused CT-e is left as it
// was.
void TF_eDoc::cancelarCTe(double id_cte)
{
    db::Query Q_CancelamentoCTe;
    abreCancelamentoCTe(Q_CancelamentoCTe, id_cte);
    auto campo = [&](const char* nome) { return Q_CancelamentoCTe.FieldByName(QLatin1String(nome)); };
    if (campo("SITUACAO")->AsString() != QLatin1String("A")) {
        aviso(QStringLiteral("Atenção! Somente é permitido cancelar uma CTe na situação \"Autorizada\"!"));
        return;
    }
    // The check comes right before the message because that message reads the manifest's situation
    // from Q_MDFeDocumentos.
    if (existeMDFeAtivoDocumento(id_cte, 0)) {
        aviso(QStringLiteral("Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe que está com a "
                             "situação \"") +
              Q_MDFeDocumentos->FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->AsString() + QStringLiteral("\"!"));
        return;
    }
    if (tituloRecebido(id_cte)) {
        aviso(QStringLiteral("Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor "
                             "cancele a baixa do Titulo se quiser continuar o Cancelamento!\""));
        return;
    }
    const QString chave = campo("CHAVE_ACESSO")->AsString();
    const QDateTime data = campo("DATA_CANCELAMENTO_CTE")->AsDateTime();
    // Done before the unit of work opens, so it is not one of the steps that stand or fall
    // together.
    setarSituacaoCTeProcessamento(id_cte);
    exibirLog(QStringLiteral("Configurando Cancelamento..."));
    try {
        // Read once, ahead of the transaction, because the answer is needed both inside it and
        // after it.
        const bool foraDoSistema = verificaDocumentoForaSistema(id_cte) != 0;
        // The database's cancellation and the server's answer stand or fall together; a CT-e of
        // another system has no answer to wait for, and its cancellation is committed on its own.
        UnidadeDeTrabalho(banco(), [&] {
            // The database cancels first: if the package refuses, the exception leaves before the
            // server is asked. The request, which no rollback can take back, comes as late as
            // possible.
            const QString justificativa = executarCancelamentoCTe(int(id_cte), data);
            if (foraDoSistema) {
                db::Query q;
                q.SQL = QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'C', JUSTIFICATIVA_CANCELAMENTO = "
                                       ":justificativa, USUARIO_CANCELAMENTO = TRIM(USER) WHERE ID_CTE = :id_cte");
                q.ParamByName(QStringLiteral("justificativa"))->AsString = justificativa;
                q.ParamByName(QStringLiteral("id_cte"))->AsFloat = id_cte;
                q.ExecSQL();
                // Leaves only the lambda, so the unit of work ends normally and is committed
                // without any request to the server.
                return;
            }
            const db::Query& parametros = *Manager->Q_Parametros;
            ParametrosManager formulario;
            formulario.Campo(QStringLiteral("ChaveNota"), chave)
                .Campo(QStringLiteral("Justificativa"), vDadosCancelamento.justificativa)
                .Campo(QStringLiteral("fuso"), campo("FUSO")->AsString())
                .Campo(QStringLiteral("CNPJ"), campo("CNPJ")->AsString())
                .Campo(QStringLiteral("Grupo"), parametros.FieldByName(QStringLiteral("EDOC_GRUPO"))->AsString());
            exibirLog(QStringLiteral("Carregando dados Cancelamento..."));
            exibirLog(QStringLiteral("Recebendo Retorno..."));
            const QString resposta = Manager->Post(QStringLiteral("cte/cancela"), formulario);
            // Both checks of the reply must stay inside the lambda: an exception from either
            // undoes the package's cancellation made above.
            Manager->validaException(resposta);
            validaRetornoCancelamentoCTe(resposta, id_cte);
        });
        // Runs after the commit to add the server's XML and moment. If it fails, the user sees the
        // error message, but the cancellation is already committed.
        if (!foraDoSistema)
            setarSituacaoCTeCancelado(chave, QStringLiteral("N"), id_cte);
    } catch (const std::exception&) {
        ui::MessageDlg(kErroCancelamentoCTe, ui::mtError, {ui::mbOK});
        throw;
    }
}

// Runs the package's cancellation and returns the reason it settled on, without writing that
// reason itself; the branch for a CT-e of another system stores it.
QString TF_eDoc::executarCancelamentoCTe(int id_cte, const QDateTime& data_cancelamento)
{
    QString justificativa = vDadosCancelamento.justificativa;
    // The reason is chosen in three steps: the text of the dialog, else the one stored on the
    // CT-e, else a fixed sentence. A text of blanks only counts as missing.
    if (justificativa.trimmed().isEmpty()) {
        db::Query linha;
        abreCancelamentoCTe(linha, id_cte);
        const db::Field* guardada = linha.FieldByName(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO"));
        justificativa = guardada->IsNull() ? QStringLiteral("Erro na Digitação da Nota Fiscal") : guardada->AsString();
    }
    try {
        db::Query bloco;
        // Both calls share one block, so the user is set in the same session and just before the
        // package cancels.
        bloco.SQL = QStringLiteral(R"(BEGIN
  TARVO.PKG_TARVO.SET_USUARIO(USER);
  TARVO_FIS.PKG_CTE.CANCELAR_CTE(:id_cte, :data_cancelamento, 'C');
END;)");
        bloco.ParamByName(QStringLiteral("id_cte"))->AsInteger = id_cte;
        bloco.ParamByName(QStringLiteral("data_cancelamento"))->Value = data_cancelamento;
        bloco.ExecSQL();
    } catch (const std::exception& e) {
        throw platform::Exception(MensagemErro(e));
    }
    return justificativa;
}

// Accepts the codes 101 and 135. With another code it throws the event's message, or the raw reply
// when there is none, and that exception makes cancelarCTe's unit of work roll back.
QString TF_eDoc::validaRetornoCancelamentoCTe(const QString& retorno, double id_cte)
{
    const edoc::RetornoEvento evento = edoc::lerRetornoEvento(retorno, Manager->delimitador, Manager->ServerURL);
    if (evento.codigo != QLatin1String("101") && evento.codigo != QLatin1String("135"))
        throw platform::Exception(evento.mensagem.isEmpty() ? retorno : evento.mensagem);
    // Runs inside the caller's unit of work, so the protocol, the reason and 'C' are saved
    // together with the package's cancellation or not at all.
    db::Query q;
    q.SQL = QStringLiteral("UPDATE TARVO_FIS.CTE SET NUMERO_PROTOCOLO_CANCELAMENTO = :protocolo, "
                           "JUSTIFICATIVA_CANCELAMENTO = :justificativa, USUARIO_CANCELAMENTO = TRIM(USER), "
                           "SITUACAO = 'C' WHERE ID_CTE = :id_cte");
    q.ParamByName(QStringLiteral("protocolo"))->AsString = evento.protocolo;
    q.ParamByName(QStringLiteral("justificativa"))->AsString = vDadosCancelamento.justificativa;
    q.ParamByName(QStringLiteral("id_cte"))->AsFloat = id_cte;
    q.ExecSQL();
    exibirLog(QString(), Qt::darkGreen);
    exibirLog(evento.mensagem, Qt::darkGreen);
    return evento.codigo;
}
