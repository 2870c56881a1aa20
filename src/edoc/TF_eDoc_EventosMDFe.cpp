// The events of an authorised manifest at the document server: its closing when the trip ends, a
// further driver, and its cancellation; each manifest's request and its local write in one
// transaction of the main connection.
#include "edoc/RetornoEvento.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace {

void aviso(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtWarning, {ui::mbOK});
}

db::Database& banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

// The moment of an event as the authority reads it: local time and the session's time zone.
const char* const kDataHoraEvento =
    "REPLACE(TO_CHAR(SYSDATE, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') || SESSIONTIMEZONE AS DATA_HORA_EVENTO";

// One manifest by its id with the columns asked for and the moment of the event.
void abreMDFe(db::Query& q, const char* colunas, double id_mdfe)
{
    // The column list goes into the text as it is, so callers pass literals, while the id stays a
    // bound parameter. With a session offset of -03:00, 3 May 2024 at 14:07:09 comes back in
    // DATA_HORA_EVENTO as 2024-05-03T14:07:09-03:00.
    q.SQL = QStringLiteral("SELECT %1,\n       %2\n  FROM TARVO_FIS.MDFE M\n WHERE M.ID_MDFE = :ID_MDFE")
                .arg(QLatin1String(colunas), QLatin1String(kDataHoraEvento));
    q.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat = id_mdfe;
    q.Open();
    // An id without a row stops here, so the callers can read fields without testing for an empty
    // query.
    if (q.IsEmpty())
        throw platform::Exception(QStringLiteral("MDFe %1 não encontrado.").arg(qint64(id_mdfe)));
}

// Q_EncerramentoMDFe: what the closing and the driver's inclusion send of one manifest.
void abreEncerramento(db::Query& q, double id_mdfe)
{
    // A closing date already stored wins over today's, so a manifest dated 3 May 2024 sends
    // 2024-05-03 whenever it is closed. eventoMDFe needs the key, the protocol and the moment of
    // the event from this query.
    abreMDFe(q, R"(M.ID_MDFE, M.DATA_ENCERRAMENTO, M.SITUACAO_MDFE, M.CHAVE_ACESSO, TARVO.SO_NUMERO(M.EMITENTE_CNPJ) AS CNPJ,
       TO_CHAR(NVL(M.DATA_ENCERRAMENTO, SYSDATE), 'YYYY-MM-DD') AS DATA_ENCERRAMENTO_MDFE,
       M.NUMERO_PROTOCOLO, M.EMITENTE_UF_CODIGO_IBGE, M.EMITENTE_MUNICIPIO_CODIGO)",
             id_mdfe);
}

// Q_CancelamentoMDFe.
void abreCancelamento(db::Query& q, double id_mdfe)
{
    // This query brings no protocol column, so eventoMDFe cannot be fed from it; cancelarMDFe
    // builds its own form instead.
    abreMDFe(q, R"(M.ID_MDFE, M.JUSTIFICATIVA_CANCELAMENTO, M.DATA_CANCELAMENTO, M.SITUACAO_MDFE, M.CHAVE_ACESSO,
       TARVO.SO_NUMERO(M.EMITENTE_CNPJ) AS CNPJ, NVL(M.DATA_CANCELAMENTO, SYSDATE) AS DATA_CANCELAMENTO_MDFE)",
             id_mdfe);
}

QString texto(const db::Query& q, const char* coluna)
{
    return q.FieldByName(QLatin1String(coluna))->AsString();
}

// The fields every event of a manifest opens with; the protocol is the authorisation's.
ParametrosManager eventoMDFe(const db::Query& encerramento)
{
    // The query must come from abreEncerramento and stand on its row. Callers add their own fields
    // to the returned form before posting it.
    ParametrosManager formulario;
    formulario.Campo(QStringLiteral("ChaveNota"), texto(encerramento, "CHAVE_ACESSO"))
        .Campo(QStringLiteral("DHEvento"), texto(encerramento, "DATA_HORA_EVENTO"))
        .Campo(QStringLiteral("NumProtocolo"), texto(encerramento, "NUMERO_PROTOCOLO"))
        .Campo(QStringLiteral("SequenciaEvento"), QStringLiteral("1"));
    return formulario;
}

// Only employees in the configuration's driver function.
const char* const kPesquisaCondutor = R"(SELECT F.CODIGO_FUNCIONARIO "Código", E.CPF_CNPJ "CPF", E.NOME "Nome"
  FROM TARVO_RH.FUNCIONARIO F
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE
 WHERE F.CODIGO_FUNCAO = (SELECT MAX(C.CODIGO_FUNCAO_MOTORISTA) FROM TARVO.CONFIG_TARVO C)
 ORDER BY F.CODIGO_FUNCIONARIO)";

} // namespace

void TF_eDoc::btnEncerraClick()
{
    encerrarFacade();
}

// Closes the selected manifests one after another, with the status check once before the first. A
// manifest that is not authorised is warned about and passed over, but an exception from
// encerrarMDFe ends the loop, and those after it are not sent.
void TF_eDoc::encerrarFacade()
{
    if (!paginaMDFe(*this))
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    limparLog();
    habilitarBotoes(false, false);
    db::Query& selecao = *selecionarMDFe();
    try {
        consultarStatusMDFe();
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            encerrarMDFe(selecao.FieldByName(QStringLiteral("ID_MDFE"))->AsFloat());
        remarcarMDFe(selecao);
    } catch (const std::exception& e) {
        // The loop has moved the selection's cursor on this path too, so the marks are redone here
        // as they are after success. The exception goes no further, which lets the buttons be
        // enabled below in both cases.
        remarcarMDFe(selecao);
        // An exception with an empty message writes nothing to the log; otherwise a blank line
        // sets the message apart.
        if (const QString mensagem = MensagemErro(e); !mensagem.isEmpty()) {
            exibirLog(QString(), Qt::red);
            exibirLog(mensagem, Qt::red);
        }
    }
    habilitarBotoes(true, false);
}

// Sends the closing and then asks the server for the manifest again, since the local state follows
// that second answer and not the reply to the closing. The state tested here is read from the
// table at this moment, not from the selection, which may be older.
void TF_eDoc::encerrarMDFe(double id_mdfe)
{
    db::Query Q_EncerramentoMDFe;
    abreEncerramento(Q_EncerramentoMDFe, id_mdfe);
    if (texto(Q_EncerramentoMDFe, "SITUACAO_MDFE") != QLatin1String("A")) {
        aviso(QStringLiteral("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"));
        return;
    }
    exibirLog(QStringLiteral("Configurando Encerramento..."));
    try {
        // The unit of work holds the request and its log lines. Setting the closed state comes
        // after it, so an exception in here skips both the consultation and the change of state.
        UnidadeDeTrabalho(banco(), [&] {
            ParametrosManager formulario = eventoMDFe(Q_EncerramentoMDFe);
            // These fields come on top of the four from eventoMDFe. The place of closing is taken
            // from the issuer's state and municipality, not from the trip's destination.
            formulario.Campo(QStringLiteral("DataEncerramento"), texto(Q_EncerramentoMDFe, "DATA_ENCERRAMENTO_MDFE"))
                .Campo(QStringLiteral("CodUfEncerramento"), texto(Q_EncerramentoMDFe, "EMITENTE_UF_CODIGO_IBGE"))
                .Campo(QStringLiteral("CodMunicipioEncerramento"),
                       texto(Q_EncerramentoMDFe, "EMITENTE_MUNICIPIO_CODIGO"));
            exibirLog(QStringLiteral("Carregando dados Encerramento..."));
            exibirLog(QStringLiteral("Recebendo Retorno..."));
            const QString resposta = Manager->Post(QStringLiteral("mdfe/encerra"), formulario);
            Manager->validaException(resposta);
            exibirLog(resposta, Qt::red);
            exibirLog(QStringLiteral("Processando retorno..."));
        });
        // The manifest is closed only as the server now reads it.
        TRetornoManager retorno;
        // The same retorno passes through the three calls, so the consultation must come first:
        // the state and the display both work from what it brought.
        consultarMDFe(texto(Q_EncerramentoMDFe, "CHAVE_ACESSO"), retorno, id_mdfe);
        setarSituacaoMDFeEncerrado(retorno);
        exibirRetornoMDFe(retorno);
    } catch (const std::exception&) {
        ui::MessageDlg(QStringLiteral("Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem destacada "
                                      "em vermelho no campo \"Progresso\" !"),
                       ui::mtError, {ui::mbOK});
        // Passing the exception on is what makes encerrarFacade write the message in the log and
        // leave the remaining manifests alone.
        throw;
    }
}

void TF_eDoc::btnInserirCondutorClick()
{
    inserirCondutorMDFe();
}

// Adds one employee as driver to the selected manifests. The employee is picked once, read again
// by code, and then sent and recorded manifest by manifest, each in its own unit of work, so a
// failure halfway does not touch the units already finished.
void TF_eDoc::inserirCondutorMDFe()
{
    db::Query& selecao = *selecionarMDFe();
    // The search window is shared and created at the first use; later calls find it ready.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant codigo =
        F_PesquisaGlobal5->Open(QString::fromUtf8(kPesquisaCondutor), 1, 2, 3, pgWordSearch, QString());
    // A null code means that nobody was chosen, and the method leaves before logging or sending
    // anything.
    if (codigo.isNull())
        return;

    db::Query Q_DadosCondutorMDFe;
    // The search shows code, CPF and name but not ID_ENTIDADE, which gravarCondutorMDFe needs, so
    // the person is read again by the chosen code.
    Q_DadosCondutorMDFe.SQL = QStringLiteral(R"(SELECT F.ID_ENTIDADE, E.CPF_CNPJ, E.NOME
  FROM TARVO_RH.FUNCIONARIO F
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE
 WHERE F.CODIGO_FUNCIONARIO = :CODIGO)");
    Q_DadosCondutorMDFe.ParamByName(QStringLiteral("CODIGO"))->Value = codigo;
    Q_DadosCondutorMDFe.Open();
    exibirLog(QStringLiteral("Configurando a Inserção do Condutor..."));
    if (Q_DadosCondutorMDFe.IsEmpty()) {
        exibirLog(QStringLiteral("Condutor ") + codigo.toString() + QStringLiteral("não localizado..."), Qt::red);
        return;
    }

    try {
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const double id = selecao.FieldByName(QStringLiteral("ID_MDFE"))->AsFloat();
            // The first manifest outside state A ends the run instead of being passed over. With
            // states A, E, A the first gets the driver, the second brings the warning and the
            // third is not reached. The state is the one held by the selection.
            if (selecao.FieldByName(QStringLiteral("SITUACAO_MDFE"))->AsString() != QLatin1String("A")) {
                aviso(QStringLiteral("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na situação "
                                     "\"Autorizada\"!"));
                limparLog();
                break;
            }
            exibirLog(QStringLiteral("Configurando a Inserção do Condutor..."));
            UnidadeDeTrabalho(banco(), [&] {
                // Opened inside the loop, so the key, protocol and moment of the event belong to
                // the manifest in hand.
                db::Query Q_EncerramentoMDFe;
                abreEncerramento(Q_EncerramentoMDFe, id);
                ParametrosManager formulario = eventoMDFe(Q_EncerramentoMDFe);
                formulario.Campo(QStringLiteral("Documento"), QStringLiteral("ICO"))
                    .Campo(QStringLiteral("NomeCondutor"), texto(Q_DadosCondutorMDFe, "NOME"))
                    .Campo(QStringLiteral("CPFCondutor"), texto(Q_DadosCondutorMDFe, "CPF_CNPJ"));
                exibirLog(QStringLiteral("Carregando dados Condutor..."));
                exibirLog(QStringLiteral("Recebendo Retorno..."));
                // The request goes before the insert: if it throws, gravarCondutorMDFe is not
                // reached and no driver row is written for this manifest.
                Manager->validaException(Manager->Post(QStringLiteral("mdfe/inccond"), formulario));
                gravarCondutorMDFe(Q_DadosCondutorMDFe, id);
            });
        }
    } catch (const std::exception& e) {
        remarcarMDFe(selecao);
        if (const QString mensagem = MensagemErro(e); !mensagem.isEmpty())
            exibirLog(mensagem, Qt::red);
    }
}

// Writes the driver's row with a key from the sequence. It opens no transaction of its own and
// counts on being called inside the caller's unit of work, with condutor standing on the
// employee's row.
void TF_eDoc::gravarCondutorMDFe(db::Query& condutor, double id_mdfe)
{
    db::Query q;
    q.SQL = QStringLiteral("INSERT INTO TARVO_FIS.MDFE_MOTORISTA (ID_MDFE_MOTORISTA, ID_MDFE, ID_ENTIDADE, NOME, CPF) "
                           "VALUES (TARVO_FIS.SQ_MDFE_MOTORISTA.NEXTVAL, :ID_MDFE, :ID_ENTIDADE, :NOME, :CPF)");
    q.ParamByName(QStringLiteral("ID_MDFE"))->AsFloat = id_mdfe;
    q.ParamByName(QStringLiteral("ID_ENTIDADE"))->Value = QVariant(condutor.FieldByName(QStringLiteral("ID_ENTIDADE"))->Value);
    q.ParamByName(QStringLiteral("NOME"))->AsString = texto(condutor, "NOME");
    q.ParamByName(QStringLiteral("CPF"))->AsString = texto(condutor, "CPF_CNPJ");
    q.ExecSQL();
}

// Walks the whole selection before complaining, so that one message names the numbers out of
// state, as in 101,105. State E passes here and is turned away later by cancelarMDFe, which takes
// A alone. Either refusal ends in Abort after the user has been told.
void TF_eDoc::validarCancelamentoMDFe(db::Query& query)
{
    // cancelarMDFes hands this value to perguntarCancelamento, so it has to be set before that
    // call.
    vTipoDocumentoCancelamento = QStringLiteral("0");
    QStringList foraDeSituacao;
    for (query.First(); !query.Eof(); query.Next()) {
        const QString situacao = query.FieldByName(QStringLiteral("SITUACAO_MDFE"))->AsString();
        if (situacao != QLatin1String("A") && situacao != QLatin1String("E"))
            foraDeSituacao << query.FieldByName(QStringLiteral("NUMERO_MDFE"))->AsString();
    }
    const bool vazia = query.IsEmpty();
    // The loop leaves the cursor past the last row; this puts it back for whoever reads the
    // selection next.
    query.First();
    if (!foraDeSituacao.isEmpty()) {
        aviso(QStringLiteral("Não é permitido o cancelamento da(s) MDFe(s) ") + foraDeSituacao.join(u',') +
              QStringLiteral(" pois somente é permitido o cancelamento de MDFe Autorizadas! "));
        throw platform::Abort();
    }
    if (vazia) {
        aviso(QStringLiteral("Atenção! Selecione uma MDFe para prosseguir! "));
        throw platform::Abort();
    }
}

// Asks once for the whole selection, and the justification in vDadosCancelamento then serves each
// manifest. There is no catch: an exception from one manifest ends the loop and goes to the
// caller.
void TF_eDoc::cancelarMDFes(db::Query& query)
{
    if (!perguntarCancelamento(vTipoDocumentoCancelamento))
        return;
    consultarStatusMDFe();
    for (query.First(); !query.Eof(); query.Next())
        cancelarMDFe(query.FieldByName(QStringLiteral("ID_MDFE"))->AsFloat());
    remarcarMDFe(query);
}

// Cancels one manifest: tests its stored state, marks it as in processing, sends the request and
// lets validaRetornoCancelamentoMDFe judge the answer and write the result. The marking stands
// outside the unit of work below and so does not depend on how that ends.
void TF_eDoc::cancelarMDFe(double id_mdfe)
{
    db::Query Q_CancelamentoMDFe;
    abreCancelamento(Q_CancelamentoMDFe, id_mdfe);
    if (texto(Q_CancelamentoMDFe, "SITUACAO_MDFE") != QLatin1String("A")) {
        aviso(QStringLiteral("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"));
        return;
    }
    // In processing from here on: a request whose answer is lost leaves it for the resolve.
    setarSituacaoMDFeProcessamento(id_mdfe);
    // Cleared so that the message of the manifest before does not remain if this request fails
    // before an answer is read.
    vMensagemRetornoCancelamento.clear();
    if (!vDadosCancelamento.cancelamento_nota)
        return;
    exibirLog(QStringLiteral("Configurando Cancelamento..."));
    UnidadeDeTrabalho(banco(), [&] {
        ParametrosManager formulario;
        formulario.Campo(QStringLiteral("ChaveNota"), texto(Q_CancelamentoMDFe, "CHAVE_ACESSO"))
            .Campo(QStringLiteral("Justificativa"), vDadosCancelamento.justificativa)
            .Campo(QStringLiteral("DHEvento"), texto(Q_CancelamentoMDFe, "DATA_HORA_EVENTO"));
        exibirLog(QStringLiteral("Carregando dados Cancelamento..."));
        exibirLog(QStringLiteral("Recebendo Retorno..."));
        const QString resposta = Manager->Post(QStringLiteral("mdfe/cancela"), formulario);
        Manager->validaException(resposta);
        // Called inside the unit of work, so the request and the write of state C belong together.
        validaRetornoCancelamentoMDFe(resposta, id_mdfe);
    });
}

// Reads the answer and accepts code 135 alone. With another code it throws the answer's message,
// or the raw answer when there is no message, and the table is left as it was.
QString TF_eDoc::validaRetornoCancelamentoMDFe(const QString& retorno, double id_mdfe)
{
    const edoc::RetornoEvento evento = edoc::lerRetornoEvento(retorno, Manager->delimitador, Manager->ServerURL);
    // Stored before the code is tested, so the message is there even when the refusal below
    // throws.
    vMensagemRetornoCancelamento = evento.mensagem;
    if (evento.codigo != QLatin1String("135"))
        throw platform::Exception(evento.mensagem.isEmpty() ? retorno : evento.mensagem);
    db::Query q;
    // USER is the database user of the session, so the cancellation is recorded under the login of
    // this connection.
    q.SQL = QStringLiteral(R"(BEGIN
  UPDATE TARVO_FIS.MDFE SET NUMERO_PROTOCOLO_CANCELAMENTO = :protocolo, JUSTIFICATIVA_CANCELAMENTO = :justificativa,
         USUARIO_CANCELAMENTO = TRIM(USER), SITUACAO_MDFE = 'C'
   WHERE ID_MDFE = :id_mdfe;
END;)");
    q.ParamByName(QStringLiteral("protocolo"))->AsString = evento.protocolo;
    q.ParamByName(QStringLiteral("justificativa"))->AsString = vDadosCancelamento.justificativa;
    q.ParamByName(QStringLiteral("id_mdfe"))->AsFloat = id_mdfe;
    q.ExecSQL();
    exibirLog(QString(), Qt::darkGreen);
    exibirLog(evento.mensagem, Qt::darkGreen);
    return evento.codigo;
}
