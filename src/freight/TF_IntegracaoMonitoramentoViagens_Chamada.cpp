// The REST call frame of the trip-monitoring window: configuration rows, authentication and
// the token kept between runs, the pre-checks, the progress log and the integration log.
#include "freight/TF_IntegracaoMonitoramentoViagens.h"

#include "framework/RotinasTexto.h"
#include "freight/trip_monitoring/ChamadaRest.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QCoreApplication>
#include <algorithm>
#include <QJsonDocument>
#include <QTextCursor>

namespace {

using freight::monitoramento::MascaraSegredos;

// GravaLogIntegracao writes the pointer column as text in this pattern and Q_ParametrosIntegracao
// parses it back with the same one. If the two sides differed, the date would come out invalid and
// Autenticacao would request a new token on every run.
const QString kFormatoPonteiro = QStringLiteral("dd/MM/yyyy HH:mm:ss");
const QString kAuthenticate = QStringLiteral("Authenticate");
// Used for a null API id under P, T and X alike, while kMensagemB belongs to T alone.
const QString kMensagemA = QStringLiteral(
    "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
    "Parâmetros Comerciais, aba Sistema Monitoramento");
const QString kMensagemB = QStringLiteral(
    "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. "
    "Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento");

// The inner join yields no row when the API exists but lacks this resource, so both cases look the
// same to the caller. RECURSO is URL and STORED_PROCEDURE glued together with nothing between
// them, so any slash has to come from one of the two columns. In Oracle, TRIM of a blank text is
// null, which is how a user or password made of spaces ends up as missing credentials.
const char* const kParametrosIntegracao = R"(SELECT A.ID_INTEGRACAO_API, A.NOME AS INTEGRACAO,
       TRIM(A.DOMINIO) AS OPERADOR, TRIM(A.USUARIO) AS USUARIO, TRIM(A.SENHA) AS SENHA,
       TRIM(A.TOKEN) AS TOKEN, UPPER(R.NOME_RECURSO) AS NOME_RECURSO,
       A.URL || R.STORED_PROCEDURE AS RECURSO, R.ID_INTEGRACAO_RECURSO,
       R.PONTEIRO_INTEGRACAO
  FROM TARVO_MAT.INTEGRACAO_API A
  JOIN TARVO_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API
 WHERE A.ID_INTEGRACAO_API = :ID_INTEGRACAO_API
   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO))";

QString coluna(db::Query& q, const char* nome)
{
    return q.FieldByName(QLatin1String(nome))->AsString().trimmed();
}

// Black marks an ordinary progress line: exibirLog compares against it and sets every other colour
// in bold.
QColor preto()
{
    return QColor(Qt::black);
}

} // namespace

// Reads one resource of one API afresh on each call, so a pointer or token stored earlier in the
// same run is seen by the next reader. When there is no row, the struct goes back with its
// defaults and encontrado unset; callers must test that or go through verificaConfiguracao.
TF_IntegracaoMonitoramentoViagens::ParametrosIntegracao
TF_IntegracaoMonitoramentoViagens::Q_ParametrosIntegracao(double AIdAPI, const QString& ARecurso) const
{
    db::Query q;
    q.SQL = QLatin1String(kParametrosIntegracao);
    q.ParamByName(QStringLiteral("ID_INTEGRACAO_API"))->AsFloat = AIdAPI;
    q.ParamByName(QStringLiteral("NOME_RECURSO"))->AsString = ARecurso;
    q.Open();
    ParametrosIntegracao p;
    if (q.IsEmpty())
        return p;
    p.encontrado = true;
    p.idApi = static_cast<qint64>(q.FieldByName(QStringLiteral("ID_INTEGRACAO_API"))->AsFloat());
    p.integracao = coluna(q, "INTEGRACAO");
    p.operador = coluna(q, "OPERADOR");
    p.usuario = coluna(q, "USUARIO");
    p.senha = coluna(q, "SENHA");
    // Tests the fields themselves for null, since the texts copied above no longer tell a null
    // from an empty value.
    p.semCredenciais = q.FieldByName(QStringLiteral("USUARIO"))->IsNull() ||
                       q.FieldByName(QStringLiteral("SENHA"))->IsNull();
    p.token = coluna(q, "TOKEN");
    p.nomeRecurso = coluna(q, "NOME_RECURSO");
    p.recurso = coluna(q, "RECURSO");
    p.idRecurso = static_cast<qint64>(q.FieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO"))->AsFloat());
    // An empty or unreadable pointer gives an invalid date, which Autenticacao treats as an
    // expired token.
    p.dataInicial = QDateTime::fromString(coluna(q, "PONTEIRO_INTEGRACAO"), kFormatoPonteiro);
    return p;
}

// Shows one progress line, first offering it to the logDoGerenciador callback; the window's own
// memo is written when no callback is set or the callback returns false.
void TF_IntegracaoMonitoramentoViagens::exibirLog(const QString& texto, const QColor& cor)
{
    if (logDoGerenciador && logDoGerenciador(texto, cor))
        return;
    QTextCharFormat formato;
    formato.setForeground(cor);
    formato.setFontWeight(cor == preto() ? QFont::Normal : QFont::Bold);
    QTextCursor cursor(memoRetorno->document());
    cursor.movePosition(QTextCursor::End);
    // Each call ends with an empty block, so opening another one here leaves one blank line
    // between entries. The first entry skips this and starts at the top.
    if (!memoRetorno->document()->isEmpty())
        cursor.insertBlock();
    // The line and the empty line after it.
    cursor.insertText(texto, formato);
    cursor.insertBlock();
    memoRetorno->setTextCursor(cursor);
    // Lets the new line be painted before a blocking request starts. Other pending events, clicks
    // included, are handled here too, so code after exibirLog must not assume that nothing else
    // ran meanwhile.
    QCoreApplication::processEvents();
}

// Takes the next value of an Oracle sequence. The name is joined into the statement because an
// identifier cannot be a bind parameter, and any database error is reported as a sequence that
// does not exist.
double TF_IntegracaoMonitoramentoViagens::Sequence(const QString& ANome_Sequence)
{
    const QString nome = ANome_Sequence.trimmed();
    try {
        db::Query q;
        q.SQL = QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL");
        q.Open();
        return q.FieldByName(QStringLiteral("SEQUENCIAL"))->AsFloat();
    } catch (const std::exception&) {
        throw platform::Exception(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

// An empty message from MensagemStatusHttp means the status is acceptable; any other message is
// thrown as the exception text.
void TF_IntegracaoMonitoramentoViagens::ValidaStatusHttp(int statusCode)
{
    if (const QString m = freight::monitoramento::MensagemStatusHttp(statusCode); !m.isEmpty())
        throw platform::Exception(m);
}

QString TF_IntegracaoMonitoramentoViagens::getCamposJsonString(const QString& json, const QString& value)
{
    return freight::monitoramento::getCamposJsonString(json, value);
}

// Hides the secrets that these four members hold at the moment of the call. A text must therefore
// be masked while its secret is still stored, which fixes the order of several steps in
// Autenticacao.
QString TF_IntegracaoMonitoramentoViagens::mascara(const QString& texto) const
{
    return MascaraSegredos(texto, {accessToken, m_bearer, m_senhaEmUso, m_senhaBasic});
}

// Writes one row to the integration log and, if asked, moves the resource's pointer to the current
// time. When the resource has no configuration row there is no id to log under, so it returns
// without writing either.
void TF_IntegracaoMonitoramentoViagens::GravaLogIntegracao(const QString& recurso, int tipo,
                                                            const QString& identificador, const QString& retorno,
                                                            const QString& envio, const QString& chave,
                                                            int statusCode, double idApi, bool movePonteiro)
{
    const ParametrosIntegracao p = Q_ParametrosIntegracao(idApi, recurso);
    if (!p.encontrado)
        return;
    static const char* const kTipos[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH"};
    // With tipo 2 and identifier "55" the row reads "55 CONSULTA"; with an empty identifier it
    // reads just "CONSULTA". A tipo outside 0 to 4 adds no word instead of reading past the table.
    const QString palavra = tipo >= 0 && tipo <= 4 ? QString::fromUtf8(kTipos[tipo]) : QString();
    const QString ident = identificador.isEmpty() ? palavra : identificador + QLatin1Char(' ') + palavra;
    // Masked before the cut to 2000 characters below: cutting first could leave half a secret at
    // the end, which the mask would no longer recognise.
    const QString textoRetorno = mascara(retorno);
    const QString mensagem = vIntegracao == QLatin1String("T") ? vMsgRetorno : textoRetorno.left(2000);
    db::Query q;
    q.SQL = QStringLiteral(
        "begin tarvo_mat.pkg_integracao_log.inserir_log(:p_id_integracao_recurso, :p_identificador, :p_chave, "
        ":p_situacao, :p_jsonenvio, :p_jsonretorno, :p_mensagemretorno, :p_resolve_pendencia, "
        ":p_id_brelvaneapi_contingencia); end;");
    q.ParamByName(QStringLiteral("p_id_integracao_recurso"))->AsFloat = static_cast<double>(p.idRecurso);
    q.ParamByName(QStringLiteral("p_identificador"))->AsString = mascara(ident);
    q.ParamByName(QStringLiteral("p_chave"))->AsString = mascara(chave);
    q.ParamByName(QStringLiteral("p_situacao"))->AsString = freight::monitoramento::SituacaoIntegracao(statusCode);
    q.ParamByName(QStringLiteral("p_jsonenvio"))->AsString = mascara(envio);
    q.ParamByName(QStringLiteral("p_jsonretorno"))->AsString = textoRetorno;
    q.ParamByName(QStringLiteral("p_mensagemretorno"))->AsString = mascara(mensagem);
    // Zero for a 2xx status and one for everything else, so the 999 used for local failures gets
    // the same value as a refusal by the service.
    q.ParamByName(QStringLiteral("p_resolve_pendencia"))->AsInteger =
        statusCode >= 200 && statusCode <= 299 ? 0 : 1;
    q.ParamByName(QStringLiteral("p_id_brelvaneapi_contingencia"))->AsInteger = 0;
    q.ExecSQL();
    // The name is compared with exact case here, although the configuration query ignores case.
    if (!movePonteiro || recurso == QLatin1String("obterRotas"))
        return;
    db::Query ponteiro;
    ponteiro.SQL = QStringLiteral(R"(UPDATE TARVO_MAT.INTEGRACAO_RECURSO
   SET PONTEIRO_INTEGRACAO = :AGORA
 WHERE ID_INTEGRACAO_RECURSO = :ID)");
    // For the Authenticate resource this time is also the start of the token's validity, since
    // Autenticacao reads it back as dataInicial.
    ponteiro.ParamByName(QStringLiteral("AGORA"))->AsString =
        QDateTime::currentDateTime().toString(kFormatoPonteiro);
    ponteiro.ParamByName(QStringLiteral("ID"))->AsFloat = static_cast<double>(p.idRecurso);
    ponteiro.ExecSQL();
}

// Records a failure in the members that GravaLogFalha later writes, and shows its line in red.
// Each call overwrites the one before, so the log row carries the last failure while the memo
// shows them all. vJsonRetorno is not touched here; callers that have a reason text set it
// afterwards.
void TF_IntegracaoMonitoramentoViagens::falha(int status, const QString& recurso, const QString& envio,
                                              const QString& identificador, const QString& linha)
{
    vStatusCode = status;
    vRecurso = recurso;
    vJsonEnvio = mascara(envio);
    vIdentificador = identificador;
    exibirLog(mascara(linha), Qt::red);
}

// Checks the credentials and then the resource name, reporting through falha. With ambas set,
// missing credentials do not stop the second check, so the user sees both problems at once; the
// result is still false if either check failed.
bool TF_IntegracaoMonitoramentoViagens::verificaConfiguracao(const ParametrosIntegracao& p, double AIdAPI,
                                                             const QString& ARecurso, bool ambas)
{
    if (p.semCredenciais) {
        falha(999, ARecurso, QString(), QStringLiteral("Autenticação Pendente"),
              QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"));
        if (!ambas)
            return false;
    }
    // The query returns the name in upper case, so the requested one is raised to match. A missing
    // row leaves the name empty and fails here as well.
    if (p.nomeRecurso != ARecurso.toUpper()) {
        falha(999, ARecurso, QString(), QStringLiteral("Recurso Pendente"),
              QStringLiteral("Atenção, recurso ") + ARecurso + QStringLiteral(" não parametrizado na API ") +
                  QString::number(static_cast<qint64>(AIdAPI)) +
                  QStringLiteral(", verifique no console de Integração."));
        return false;
    }
    return !p.semCredenciais;
}

// Logs the failure left by the last falha call, using the list number as key. It must run before
// another failure replaces those members.
void TF_IntegracaoMonitoramentoViagens::GravaLogFalha()
{
    // The cast gives plain digits: as a double, 12345678 would be printed by QString::number as
    // 1.23457e+07.
    GravaLogIntegracao(vRecurso, 0, vIdentificador, vJsonRetorno, vJsonEnvio,
                       QString::number(static_cast<qint64>(vSequencialRomaneio)), vStatusCode, vIdApi);
}

// Builds a new HTTP client so that headers set for one call do not reach the next. Credentials
// come from the members, which means they have to be set before this runs, and extra headers have
// to be added after it.
void TF_IntegracaoMonitoramentoViagens::resetaCliente()
{
    restClient = std::make_unique<net::Http>();
    restClient->applySettings();
    restClient->setTimeout(std::chrono::milliseconds(tempoLimiteMs));
    // Keeps the connection wait within the whole limit: with a limit of 5 seconds and a connect
    // timeout of 30, the latter becomes 5.
    if (restClient->connectTimeout() > restClient->timeout())
        restClient->setConnectTimeout(restClient->timeout());
    restClient->setHeader("Content-Type", "application/json");
    restClient->setBasicAuth(m_usuarioBasic, m_senhaBasic);
    restClient->setBearerToken(m_bearer);
}

// Runs one REST call from configuration to verdict. The caller supplies the method, body, URL
// parts and a julga function that decides whether a JSON reply counts as accepted; everything else
// ends in falha and a false result, exceptions raised during the request included. For token
// services, Autenticacao must have filled the bearer beforehand.
bool TF_IntegracaoMonitoramentoViagens::ExecutaChamada(double AIdAPI, const QString& ARecurso,
                                                       const Chamada& chamada)
{
    if (!chamada.linhaInicio.isEmpty())
        exibirLog(chamada.linhaInicio, preto());
    const ParametrosIntegracao p = Q_ParametrosIntegracao(AIdAPI, ARecurso);
    // A missing row reads user and password as null; the resource check follows the login one.
    if (!verificaConfiguracao(p, AIdAPI, ARecurso, false))
        return false;
    resetaCliente();
    // The suffix is added before the replacements, so a marker may stand in the configured address
    // or in the suffix. Values are URL-encoded as they go in.
    QString url = p.recurso + chamada.sufixo;
    for (const auto& [marcador, valor] : chamada.substituicoes)
        url.replace(marcador, CodificaURL(valor));
    // Added after resetaCliente, which would otherwise discard it with the old client.
    if (vIntegracao == QLatin1String("T"))
        restClient->setHeader("X-App-Trafegus", qEnvironmentVariable("TARVO_TRAFEGUS_APP").trimmed().toLatin1());
    const QString envio = QString::fromUtf8(chamada.corpo);
    // Declared outside the try because the status test after the catch still reads it.
    net::HttpReply r;
    QString motivo;
    bool aceita = false;
    try {
        r = freight::monitoramento::EnviaSeguindoRedirecionamentos(*restClient, chamada.metodo, url,
                                                                    chamada.corpo);
        const QString texto = QString::fromUtf8(r.body);
        // Transport errors and statuses from 500 up are failures without asking julga. A 4xx reply
        // with a JSON object does reach it, so the caller can interpret a refusal; a body that is
        // not a JSON object is rejected before that.
        if (r.failed()) {
            motivo = r.errorMessage();
        } else if (r.status >= 500) {
            motivo = QString::number(r.status) + QLatin1Char(' ') + QString::fromLatin1(r.reason) +
                     (texto.isEmpty() ? QString() : QLatin1Char(' ') + texto);
        } else {
            QJsonParseError erro;
            const QJsonDocument doc = QJsonDocument::fromJson(r.body, &erro);
            if (erro.error != QJsonParseError::NoError || !doc.isObject())
                motivo = QStringLiteral("Resposta inválida do serviço: ") + (texto.isEmpty() ? QStringLiteral("(vazia)") : texto);
            else if (chamada.julga && chamada.julga(r.status, doc.object(), texto))
                aceita = true;
            else
                motivo = texto;
        }
    } catch (const std::exception& e) {
        // A platform::Exception carries its own message as a QString; for other exceptions what()
        // is bytes in the local encoding.
        const auto* pe = dynamic_cast<const platform::Exception*>(&e);
        motivo = pe ? pe->message() : QString::fromLocal8Bit(e.what());
    }
    if (aceita)
        return true;
    // No reply, or one that cannot be read, is a failure of its own (999), never a refusal by
    // the service; nor may a failed call's row read as a concluded one (2xx).
    const bool semStatus = r.failed() || r.status == 0 || (r.status >= 200 && r.status <= 299);
    falha(semStatus ? 999 : r.status, ARecurso, envio, chamada.pendente,
          chamada.linhaFalha + motivo);
    // Set after falha, which leaves this member alone, so that GravaLogFalha logs the reason of
    // this very call.
    vJsonRetorno = mascara(motivo);
    return false;
}

// Prepares the credentials for the calls that follow. P and X use a token, taken from the database
// while it is fresh or else requested and stored; other integrations get user and password for
// Basic authentication without any request. Faulty configuration throws Abort, while a failed
// token request returns false; vErro is set in both cases.
bool TF_IntegracaoMonitoramentoViagens::Autenticacao(double AIdAPI, const QString& ARecurso)
{
    const ParametrosIntegracao p = Q_ParametrosIntegracao(AIdAPI, ARecurso);
    // The row was read for ARecurso but is checked against Authenticate, so a call with any other
    // resource name stops here. That is why the pointer used below is the token's own.
    if (!verificaConfiguracao(p, AIdAPI, kAuthenticate, true)) {
        vErro = true;
        throw platform::Abort();
    }
    const QString chave = QString::number(static_cast<qint64>(vSequencialRomaneio));
    if (vIntegracao != QLatin1String("P") && vIntegracao != QLatin1String("X")) {
        // Clearing the bearer keeps a token from an earlier token-based integration out of the
        // next client.
        m_usuarioBasic = p.usuario;
        m_senhaBasic = p.senha;
        m_bearer.clear();
        return true;
    }
    // Stored before the first request because the P body carries the password and its log text
    // relies on mascara to hide it; m_senhaBasic is emptied on this path and cannot serve for
    // that.
    m_senhaEmUso = p.senha;
    // Q_ValidaToken: the token is good for 120 minutes after the resource's pointer.
    const QDateTime validade = p.dataInicial.isValid() ? p.dataInicial.addSecs(120 * 60) : QDateTime();
    bool resultado = true;
    if (!p.token.isEmpty() && validade.isValid() && QDateTime::currentDateTime() <= validade) {
        accessToken = p.token;
    } else {
        QString envio;
        net::HttpReply r;
        QString motivo;
        try {
            // The token request must go out without the old bearer or Basic credentials, and
            // resetaCliente copies whatever these members hold.
            m_bearer.clear();
            m_usuarioBasic.clear();
            m_senhaBasic.clear();
            resetaCliente();
            QByteArray corpo;
            if (vIntegracao == QLatin1String("P")) {
                QJsonObject o;
                o.insert(QStringLiteral("operationCode"), p.operador);
                o.insert(QStringLiteral("userCode"), p.usuario);
                o.insert(QStringLiteral("uuid"), p.senha);
                corpo = QJsonDocument(o).toJson(QJsonDocument::Compact);
                envio = QString::fromUtf8(corpo);
            } else {
                net::MultipartForm form;
                form.addField("password", p.senha);
                form.addField("username", p.usuario);
                form.addField("grant_type", QStringLiteral("password"));
                corpo = form.body();
                // Replaces the JSON type set by resetaCliente, since a multipart body can be read
                // only with the boundary named in this header.
                restClient->setHeader("Content-Type", form.contentType());
                // The log text is written by hand with the password left blank, instead of copying
                // the form body.
                envio = QStringLiteral("password=&username=") + p.usuario + QStringLiteral("&grant_type=password");
            }
            r = freight::monitoramento::EnviaSeguindoRedirecionamentos(*restClient, net::HttpMethod::Post,
                                                                        p.recurso, corpo);
            const QString texto = QString::fromUtf8(r.body);
            QString token;
            if (r.failed()) {
                motivo = r.errorMessage();
            } else {
                // A body that is not a JSON object leaves the token empty, and the validity test
                // below turns that into a failure.
                const QJsonDocument doc = QJsonDocument::fromJson(r.body);
                token = doc.isObject()
                            ? doc.object()
                                  .value(vIntegracao == QLatin1String("P") ? QStringLiteral("token")
                                                                           : QStringLiteral("access_token"))
                                  .toString()
                                  .trimmed()
                            : QString();
                // The token goes into a header: a line break in it would add headers of the peer's choosing.
                const bool valido =
                    !token.isEmpty() && std::none_of(token.begin(), token.end(), [](QChar c) {
                        return c.unicode() < 0x20 || c.unicode() == 0x7f;
                    });
                // A 401 with an empty body gives "401 Unauthorized" as the reason, while a 200
                // without a usable token gives the body itself.
                if (r.status < 200 || r.status > 299 || !valido)
                    motivo = texto.isEmpty() ? QString::number(r.status) + QLatin1Char(' ') +
                                                   QString::fromLatin1(r.reason)
                                             : texto;
            }
            if (motivo.isEmpty()) {
                // Must precede the log call below: the reply contains the new token, and mascara
                // can hide it only once it is in accessToken.
                accessToken = token;
                db::Query grava;
                grava.SQL = QStringLiteral(
                    "UPDATE TARVO_MAT.INTEGRACAO_API SET TOKEN = :TOKEN WHERE ID_INTEGRACAO_API = :ID");
                grava.ParamByName(QStringLiteral("TOKEN"))->AsString = token;
                grava.ParamByName(QStringLiteral("ID"))->AsFloat = AIdAPI;
                grava.ExecSQL();
                // Runs after the token is stored, as this entry goes with the new validity period.
                GravaLogIntegracao(kAuthenticate, 0, QStringLiteral("Atualização Token"), texto, envio, chave,
                                   r.status, AIdAPI);
            }
        } catch (const std::exception& e) {
            const auto* pe = dynamic_cast<const platform::Exception*>(&e);
            motivo = pe ? pe->message() : QString::fromLocal8Bit(e.what());
        }
        if (!motivo.isEmpty()) {
            // The pointer stays: a failed renewal must not make the old token look fresh.
            const int status = r.failed() || r.status == 0 || (r.status >= 200 && r.status <= 299) ? 999 : r.status;
            falha(status, kAuthenticate, envio, QStringLiteral("Validação Token Pendente"),
                  QStringLiteral("Erro ao executar ") + motivo);
            vJsonRetorno = mascara(motivo);
            vErro = true;
            // The last argument is what leaves the pointer in place, and 999 marks the entry as
            // unresolved.
            GravaLogIntegracao(kAuthenticate, 0, QStringLiteral("Atualização Token Falha"), motivo, vJsonEnvio,
                               chave, 999, AIdAPI, false);
            // Cleared after the logging, so that the previous token could still be masked in the
            // texts above.
            accessToken.clear();
            return false;
        }
    }
    // Both the stored and the renewed token pass here, leaving the bearer as the one credential
    // that resetaCliente hands to the next client.
    m_bearer = accessToken;
    m_usuarioBasic.clear();
    m_senhaBasic.clear();
    return resultado;
}

// Opens a query for the current list. The statement must name both parameters; one that filters by
// company alone binds its own, as in ValidaParametrizacao.
void TF_IntegracaoMonitoramentoViagens::abreDaLista(db::Query& q) const
{
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger = vCodigoEmpresa;
    q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->AsFloat = vSequencialRomaneio;
    q.Open();
}

// Checks before a button's action runs that the integration is configured and that the list's
// monitoring state allows the action. Refusals do not stop the checks, so several may be shown,
// and the last one is what GravaLogFalha would write.
bool TF_IntegracaoMonitoramentoViagens::ValidaParametrizacao(double, const QString& AIntegracao)
{
    db::Query status;
    status.SQL = QStringLiteral(R"(SELECT R.STATUS_MONITORAMENTO
  FROM TARVO_VEN.ROMANEIO R
 WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)");
    abreDaLista(status);
    // Null (and the SOAP service's letters) read as 0, not sent.
    const int estado = status.IsEmpty() ? 0 : coluna(status, "STATUS_MONITORAMENTO").toInt();

    db::Query param;
    param.SQL = QStringLiteral(R"(SELECT P.ID_API_CARGA_PATHFIND, P.ID_API_CARGA_TRAFEGUS, P.ID_API_RAVEX,
       P.CODIGO_PGR_PADRAO
  FROM TARVO_VEN.PARAMETROS P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
    param.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger = vCodigoEmpresa;
    param.Open();
    // A company without a parameter row counts as having every parameter null.
    auto nulo = [&param](const char* c) {
        return param.IsEmpty() || param.FieldByName(QLatin1String(c))->IsNull();
    };

    const QString numero = QString::number(static_cast<qint64>(vSequencialRomaneio));
    const bool P = AIntegracao == QLatin1String("P");
    const bool T = AIntegracao == QLatin1String("T");
    const bool X = AIntegracao == QLatin1String("X");
    bool ok = true;
    // Keeps the three effects of a refusal together: the failure record, the error flag for the
    // window and the false result.
    auto recusa = [&](const QString& recurso, const QString& identificador, const QString& mensagem) {
        falha(999, recurso, QString(), identificador, mensagem);
        vErro = true;
        ok = false;
    };
    const QString parametrizacao = QStringLiteral("Parametrização");
    const QString semApi = QStringLiteral("API não encontrada");
    // Under P, state 3 means released and is the one state that can be cancelled; under T the same
    // number means cancelled, and cancelling again is refused below.
    if (P && nulo("ID_API_CARGA_PATHFIND"))
        recusa(parametrizacao, semApi, kMensagemA);
    else if (P && estado != 3 && actionButton == QLatin1String("Cancela"))
        recusa(QStringLiteral("Validação Romaneio "), QStringLiteral("Viagem não liberada"),
               QStringLiteral("Atenção viagem não liberada!"));
    if (T && nulo("ID_API_CARGA_TRAFEGUS"))
        recusa(parametrizacao, semApi, kMensagemA);
    else if (T && nulo("CODIGO_PGR_PADRAO"))
        recusa(parametrizacao, QStringLiteral("Código PGR Padrão não encontrada"), kMensagemB);
    const QString validaT = QStringLiteral("Validação Romaneio Trafegus");
    if (T && estado == 1 && actionButton == QLatin1String("Envia"))
        recusa(validaT, numero, QStringLiteral("Atenção Viagem Agendada, utilize a opção resolve!"));
    if (T && estado == 3 && actionButton == QLatin1String("Cancela"))
        recusa(validaT, numero, QStringLiteral("Atenção, Viagem Cancelada"));
    if (X && nulo("ID_API_RAVEX"))
        recusa(parametrizacao, semApi, kMensagemA);
    // Rules common to both, with the wording chosen by integration. With P, state 2 and "Envia",
    // the result is one refusal that points to Resolve; with state 0 and "Envia", none of these
    // apply.
    if (P || T) {
        const QString recurso = P ? QStringLiteral("Validação Romaneio Pathfind") : validaT;
        if (estado == 0 && actionButton == QLatin1String("Resolve"))
            recusa(recurso, numero, QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia"));
        if (estado == 3 && (actionButton == QLatin1String("Envia") || actionButton == QLatin1String("Resolve")))
            recusa(recurso, numero, P ? QStringLiteral("Viagem Liberada") : QStringLiteral("Atenção Viagem Cancelada"));
        if (estado == 2 && actionButton == QLatin1String("Envia"))
            recusa(recurso, numero,
                   P ? QStringLiteral("Viagem em Liberação, utilize a opção Resolve")
                     : QStringLiteral("Atenção Viagem Enviada!"));
    }
    // Every order of the list needs a route id here. The query returns the offending orders in
    // ascending sequence, so the message names the lowest one.
    if (P) {
        db::Query semRota;
        semRota.SQL = QStringLiteral(R"(SELECT P.SEQUENCIAL_PEDIDO
  FROM TARVO_VEN.PEDIDO P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
   AND P.ROTA_MONITORAMENTO_ID IS NULL
 ORDER BY P.SEQUENCIAL_PEDIDO)");
        abreDaLista(semRota);
        const QString validaRota = QStringLiteral("Validação Romaneio");
        if (!semRota.IsEmpty())
            recusa(validaRota, QStringLiteral("Pedido sem id de monitoramento"),
                   QStringLiteral("Atenção, pedido ") + coluna(semRota, "SEQUENCIAL_PEDIDO") +
                       QStringLiteral(" não possui id de monitoramento informado "));
        // The point-of-interest check waits until all earlier ones passed. One order with a value
        // is enough: five orders of which one has it give COM_POI 1 and pass.
        if (ok) {
            db::Query poi;
            poi.SQL = QStringLiteral(R"(SELECT MIN(P.SEQUENCIAL_PEDIDO) AS PRIMEIRO,
       SUM(CASE WHEN P.ROTA_MONITORAMENTO_POI IS NOT NULL THEN 1 ELSE 0 END) AS COM_POI
  FROM TARVO_VEN.PEDIDO P
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)");
            // An aggregate without GROUP BY returns one row even for a list without orders, so the
            // fields are read without an IsEmpty test.
            abreDaLista(poi);
            // The message names the list's first order, so the user knows where to look.
            if (poi.FieldByName(QStringLiteral("COM_POI"))->AsInteger() == 0)
                recusa(validaRota, QStringLiteral("Pedido sem poi de monitoramento"),
                       QStringLiteral("Atenção, pedido ") + coluna(poi, "PRIMEIRO") +
                           QStringLiteral(" não possui poi de monitoramento informado "));
        }
    }
    return ok;
}
