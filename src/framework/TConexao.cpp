#include "framework/TConexao.h"

#include "framework/RotinasBanco.h"
#include "framework/TDataModule_Library.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <optional>

std::unique_ptr<TConexao> DM_Conexao;

namespace {

const QString kBancoCompartilhado = QStringLiteral("Data_Base");
const QString kJsonForaDoPadrao = QStringLiteral("Atenção Json fora do padrão esperado pelo Brelvane ERP! "
                                                 "Campos esperados: status e message, por favor verifique!");

// The socket layer's code of a refused connection, as the log keeps it.
constexpr int kConexaoRecusada = 10061;

// A time-out setting in seconds (fractions allowed); the default when unset or unreadable.
std::chrono::milliseconds tempoLimite(const char* variavel, double padraoSegundos)
{
    bool ok = false;
    const double segundos = QString::fromLocal8Bit(qgetenv(variavel)).trimmed().toDouble(&ok);
    return std::chrono::milliseconds(qint64(((ok && segundos > 0) ? segundos : padraoSegundos) * 1000));
}

std::optional<net::HttpMethod> metodoHttp(const QString& operacao)
{
    switch (operacao.isEmpty() ? QChar().unicode() : operacao.at(0).unicode()) {
    case 'I':
        return net::HttpMethod::Post;
    case 'U':
        return net::HttpMethod::Put;
    case 'D':
        return net::HttpMethod::Delete;
    default:
        return std::nullopt; // "G" and the rest send nothing
    }
}

QString palavraOperacao(const QString& metodoLog)
{
    switch (metodoLog.isEmpty() ? QChar().unicode() : metodoLog.at(0).unicode()) {
    case 'I':
        return QStringLiteral("INCLUSÃO");
    case 'U':
        return QStringLiteral("ALTERAÇÃO");
    case 'D':
        return QStringLiteral("EXCLUSÃO");
    case 'G':
        return QStringLiteral("CONSULTA");
    default:
        return QStringLiteral("PATCH");
    }
}

std::unique_ptr<db::Query> novaConsulta(const QString& banco, const QString& sql)
{
    auto consulta = std::make_unique<db::Query>();
    consulta->DatabaseName = banco;
    consulta->SQL = sql;
    return consulta;
}

// The resource of an API whose name contains the given one and whose URL is set.
const char* const kRecursoDaApi = R"(SELECT R.ID_INTEGRACAO_RECURSO, R.STORED_PROCEDURE
  FROM TARVO_MAT.INTEGRACAO_RECURSO R
  JOIN TARVO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API
 WHERE UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)
   AND INSTR(UPPER(A.NOME), UPPER(:NOME_API)) > 0
   AND A.URL IS NOT NULL
 ORDER BY R.ID_INTEGRACAO_RECURSO)";

std::unique_ptr<db::Query> abreRecursoDaApi(const QString& nomeApi, const QString& nomeRecurso)
{
    auto consulta = novaConsulta(kBancoCompartilhado, QString::fromUtf8(kRecursoDaApi));
    consulta->ParamByName(QStringLiteral("NOME_RECURSO"))->AsString = nomeRecurso;
    consulta->ParamByName(QStringLiteral("NOME_API"))->AsString = nomeApi;
    consulta->Open();
    return consulta;
}

} // namespace

ClasseStatusIntegracao ClassificaStatusIntegracao(int statusCode)
{
    const QString pendencias = QStringLiteral("Integração com pendências");
    if (statusCode >= 200 && statusCode <= 299)
        return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), false};
    if (statusCode >= 300 && statusCode <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), pendencias, true};
    if (statusCode >= 500 && statusCode <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), pendencias, true};
    if (statusCode == kConexaoRecusada)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"),
                QStringLiteral("Não Houve Integração"), true};
    return {QStringLiteral("ERRO DESCONHECIDO"), pendencias, true};
}

TConexao::TConexao()
{
    static int instancias = 0;
    Conexao = std::make_unique<db::Database>(QStringLiteral("TConexao.Conexao.%1").arg(++instancias));
    TDadosAPI = novaConsulta(Conexao->DatabaseName(), QStringLiteral(R"(SELECT ID_INTEGRACAO_API, NOME, URL,
       TRIM(USUARIO) USUARIO, TRIM(SENHA) SENHA
  FROM TARVO_MAT.INTEGRACAO_API
 WHERE UPPER(NOME) = UPPER(:NOME)
 ORDER BY ID_INTEGRACAO_API)"));
    TIntegracaoRecurso = novaConsulta(Conexao->DatabaseName(), QStringLiteral(R"(SELECT ID_INTEGRACAO_RECURSO,
       ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE, FREQUENCIA, ID_JOB, PONTEIRO_INTEGRACAO,
       ULTIMA_MENSAGEM, RESOLVE_AUTOMATICO
  FROM TARVO_MAT.INTEGRACAO_RECURSO
 WHERE UPPER(NOME_RECURSO) = UPPER(:NOME_RECURSO)
   AND INSTR(UPPER(STORED_PROCEDURE), UPPER(:SERVICO)) > 0
 ORDER BY ID_INTEGRACAO_RECURSO)"));
    // The earlier pending rows of the same call, the new row and the resource's summary, as
    // one unit of work of its own (see GravaLog).
    TIntegracaoLog = novaConsulta(Conexao->DatabaseName(), QStringLiteral(R"(DECLARE
  V_SUBSTITUIDAS NUMBER;
BEGIN
  UPDATE TARVO_MAT.INTEGRACAO_LOG
     SET ID_RESOLVE_INTEGRACAO = :ID_INTEGRACAO_LOG, RESOLVE_INTEGRACAO = 0
   WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO
     AND ID_INTEGRACAO_LOG < :ID_INTEGRACAO_LOG
     AND IDENTIFICADOR = :IDENTIFICADOR
     AND CHAVE = :CHAVE
     AND RESOLVE_INTEGRACAO = 1;
  V_SUBSTITUIDAS := SQL%ROWCOUNT;
  INSERT INTO TARVO_MAT.INTEGRACAO_LOG
    (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO,
     JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO)
  VALUES
    (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, :TIMESTAMP_LOG, :IDENTIFICADOR, :CHAVE, :SITUACAO,
     :JSON_ENVIO, :JSON_RETORNO, :MENSAGEM_RETORNO, :RESOLVE_INTEGRACAO);
  IF V_SUBSTITUIDAS = 0 THEN
    UPDATE TARVO_MAT.INTEGRACAO_RECURSO
       SET PONTEIRO_INTEGRACAO = :PONTEIRO, ULTIMA_MENSAGEM = :MENSAGEM
     WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO;
  END IF;
END;)"));
    DataModuleCreate();
}

TConexao::~TConexao()
{
    TDadosAPI.reset();
    TIntegracaoRecurso.reset();
    TIntegracaoLog.reset();
    if (Conexao)
        Conexao->Close();
}

void TConexao::DataModuleCreate()
{
    db::Database& compartilhada = db::Database::Get(kBancoCompartilhado);
    for (const char* nome : {"SERVER NAME", "USER NAME", "PASSWORD", "DEFAULT COMPANY"})
        Conexao->SetParam(QLatin1String(nome), compartilhada.Param(QLatin1String(nome)));
    Conexao->Adopt(compartilhada.session().OpenSibling(Conexao->Param(QStringLiteral("USER NAME")),
                                                       Conexao->Param(QStringLiteral("PASSWORD"))));
    try {
        ConexaoAfterConnect();
    } catch (...) {
        Conexao->Close();
        throw;
    }

    idHTTP.setConnectTimeout(tempoLimite("TARVO_HTTP_CONNECT_TIMEOUT", 15));
    idHTTP.setTimeout(tempoLimite("TARVO_HTTP_TIMEOUT", 60));
    const QString autoridades = QString::fromLocal8Bit(qgetenv("TARVO_HTTP_CA_FILE"));
    if (!autoridades.isEmpty())
        idHTTP.setCaFile(autoridades);
}

void TConexao::ConexaoAfterConnect()
{
    // SET ROLE takes no bind: the password goes into the text, so it must be a plain word.
    const QString senha = SenhaPapelAplicacao();
    static const QRegularExpression palavra(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!palavra.match(senha).hasMatch())
        throw platform::DatabaseError(
            QStringLiteral("ORA-01979: missing or invalid password for role 'TARVO_USER'"), 1979);
    Conexao->session().Execute(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ") + senha);
}

bool TConexao::RecursoHabilitado(const QString& ANomeApi, const QString& ANomeRecurso)
{
    return !abreRecursoDaApi(ANomeApi, ANomeRecurso)->IsEmpty();
}

QString TConexao::RetornaNomeServico(const QString& ANomeApi, const QString& ANomeRecurso)
{
    auto consulta = abreRecursoDaApi(ANomeApi, ANomeRecurso);
    return consulta->IsEmpty() ? ANomeRecurso
                               : consulta->FieldByName(QStringLiteral("STORED_PROCEDURE"))->AsString();
}

QString TConexao::RetornaOperacao(const QString& AOperacao)
{
    if (AOperacao.startsWith(QLatin1Char('D')))
        return QStringLiteral("delete");
    if (AOperacao.startsWith(QLatin1Char('I')))
        return QStringLiteral("insert");
    return QStringLiteral("update");
}

json::Object TConexao::RetornaHeadJson(const QString& ADocumento, const QString& AOperacao,
                                       const QString& Aid_integracao)
{
    json::Object head;
    head.add(QStringLiteral("documento"), ADocumento);
    head.add(QStringLiteral("operacao"), AOperacao);
    head.add(QStringLiteral("id_integracao"), json::Value::Number(Aid_integracao));
    return head;
}

QString TConexao::RetornaJsonErro(const QString& AMensagem)
{
    json::Object erro;
    erro.add(QStringLiteral("errorCode"), QStringLiteral("404"));
    erro.add(QStringLiteral("status"), QStringLiteral("Erro"));
    erro.add(QStringLiteral("message"), AMensagem);
    return erro.ToString();
}

QString TConexao::RequestJson(const QString& ANomeApi, const QString& AOperacao, const QString& AServico,
                              const QString& Aid_integracao, const json::Object& AJson, int& AStatusCode,
                              const QString& AMetodoLog, const QString& AJsonRetorno)
{
    const QString envio = AJson.ToString();

    TDadosAPI->Close();
    TDadosAPI->ParamByName(QStringLiteral("NOME"))->AsString = ANomeApi;
    TDadosAPI->Open();
    if (TDadosAPI->IsEmpty() || TDadosAPI->FieldByName(QStringLiteral("URL"))->IsNull())
        return RetornaJsonErro(QStringLiteral("URL API não informado."));
    QString url = TDadosAPI->FieldByName(QStringLiteral("URL"))->AsString;
    if (url.endsWith(QLatin1Char('/')))
        url.chop(1);

    idHTTP.clearHeaders();
    idHTTP.setHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    idHTTP.setHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    idHTTP.setHeader("Content-Type", "application/json");
    idHTTP.setHeader("Content-Encoding", "UTF-8");
    idHTTP.setBasicAuth(TDadosAPI->FieldByName(QStringLiteral("USUARIO"))->AsString,
                        TDadosAPI->FieldByName(QStringLiteral("SENHA"))->AsString);
    TDadosAPI->Close(); // the credentials stay no longer than the call needs them

    const QString identificador = palavraOperacao(AMetodoLog);
    QString falha;    // message of a failure handled at the end
    QString guardada; // a reply out of the standard, kept as the result of that failure

    net::HttpReply resposta;
    if (const auto metodo = metodoHttp(AOperacao)) {
        AStatusCode = 0;
        resposta = idHTTP.send(*metodo, url + QLatin1Char('/') + AServico, envio.toUtf8());
        if (resposta.failed())
            falha = resposta.errorMessage();
        else
            AStatusCode = resposta.status;
    }

    if (falha.isEmpty() && resposta.status >= 300) {
        // The server answered with an error: logged, and its body is the result.
        const QString corpo = QString::fromUtf8(resposta.body);
        const QString resultado = resposta.status == 403 && corpo.trimmed().isEmpty()
                                      ? RetornaJsonErro(QStringLiteral("403 : Permissão negada"))
                                      : corpo;
        GravaLog(ANomeApi, AServico, Aid_integracao, identificador, envio, QString(), nullptr,
                 resposta.status);
        return resultado;
    }

    if (falha.isEmpty()) {
        QString retorno = QString::fromUtf8(resposta.body);
        const qsizetype chave = retorno.indexOf(QLatin1String("\"mensagem\""));
        if (chave >= 0)
            retorno.replace(chave, 10, QStringLiteral("\"message\""));

        if (retorno.contains(QLatin1String("status")) && retorno.contains(QLatin1String("message"))) {
            GravaLog(ANomeApi, AServico, Aid_integracao, identificador, envio, retorno, nullptr, AStatusCode);
            if (AJsonRetorno != QLatin1String("N"))
                return retorno;
            QJsonParseError erro;
            const QJsonDocument documento = QJsonDocument::fromJson(retorno.toUtf8(), &erro);
            if (erro.error != QJsonParseError::NoError || !documento.isObject()) {
                guardada = retorno;
                falha = kJsonForaDoPadrao;
            } else {
                const QJsonObject objeto = documento.object();
                if (!objeto.contains(QLatin1String("status")))
                    return retorno;
                if (objeto.value(QLatin1String("status")).toString() == QLatin1String("OK"))
                    return QStringLiteral("OK");
                const QJsonValue mensagem = objeto.value(QLatin1String("message"));
                falha = mensagem.isUndefined() ? retorno : mensagem.toVariant().toString();
            }
        } else {
            guardada = retorno;
            falha = kJsonForaDoPadrao;
        }
    }

    // A failure without an HTTP error status: logged, then raised to the sender.
    const QString resultado = guardada.isEmpty() ? RetornaJsonErro(falha) : guardada;
    const int codigo = falha.trimmed().mid(15, 5) == QLatin1String("10061") ? kConexaoRecusada : 404;
    GravaLog(ANomeApi, AServico, Aid_integracao, identificador, envio, resultado,
             guardada.isEmpty() ? nullptr : &falha, codigo);
    throw platform::Exception(falha);
}

QString TConexao::EnviaDocumento(const QString& ANomeApi, const QString& ANomeRecurso, const json::Object& ADocumento,
                                 const QString& AChave, const QString& AOperacao, const QString& AJsonRetorno)
{
    try {
        TConexao conexao;
        const QString servico = RetornaNomeServico(ANomeApi, ANomeRecurso);
        int status = 0;
        return conexao.RequestJson(ANomeApi, QStringLiteral("I"), servico, AChave, ADocumento, status, AOperacao,
                                   AJsonRetorno);
    } catch (const platform::Exception& e) {
        return e.message();
    }
}

void TConexao::GravaLog(const QString& ANomeApi, const QString& AServico, const QString& AChave,
                        const QString& AIdentificador, const QString& AJsonEnvio, const QString& AJsonRetorno,
                        const QString* AMensagem, int AStatusCode)
{
    // The resource is found by the name that owns the service path, else by the path itself.
    auto nome = novaConsulta(Conexao->DatabaseName(), QStringLiteral(R"(SELECT R.NOME_RECURSO
  FROM TARVO_MAT.INTEGRACAO_RECURSO R
  JOIN TARVO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API
 WHERE UPPER(R.STORED_PROCEDURE) = UPPER(:SERVICO)
   AND INSTR(UPPER(A.NOME), UPPER(:NOME_API)) > 0
   AND A.URL IS NOT NULL
 ORDER BY R.ID_INTEGRACAO_RECURSO)"));
    nome->ParamByName(QStringLiteral("SERVICO"))->AsString = AServico;
    nome->ParamByName(QStringLiteral("NOME_API"))->AsString = ANomeApi;
    nome->Open();
    const QString nomeRecurso =
        nome->IsEmpty() ? AServico : nome->FieldByName(QStringLiteral("NOME_RECURSO"))->AsString();

    TIntegracaoRecurso->Close();
    TIntegracaoRecurso->ParamByName(QStringLiteral("NOME_RECURSO"))->AsString = nomeRecurso;
    TIntegracaoRecurso->ParamByName(QStringLiteral("SERVICO"))->AsString = AServico;
    TIntegracaoRecurso->Open();
    if (TIntegracaoRecurso->IsEmpty())
        return; // an unknown resource only loses its log row
    const double idRecurso =
        TIntegracaoRecurso->FieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO"))->AsFloat;
    TIntegracaoRecurso->Close();

    const double idNovo = ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_INTEGRACAO_LOG"));
    QDateTime agora = QDateTime::currentDateTime();
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    const ClasseStatusIntegracao classe = ClassificaStatusIntegracao(AStatusCode);

    db::Binds linha;
    linha.set(QStringLiteral("ID_INTEGRACAO_LOG"), idNovo);
    linha.set(QStringLiteral("ID_INTEGRACAO_RECURSO"), idRecurso);
    linha.set(QStringLiteral("TIMESTAMP_LOG"), agora);
    linha.set(QStringLiteral("IDENTIFICADOR"), AIdentificador);
    linha.set(QStringLiteral("CHAVE"), AChave);
    linha.set(QStringLiteral("SITUACAO"), classe.situacao);
    linha.set(QStringLiteral("JSON_ENVIO"), AJsonEnvio);
    linha.set(QStringLiteral("JSON_RETORNO"), AJsonRetorno);
    linha.set(QStringLiteral("MENSAGEM_RETORNO"), AMensagem ? *AMensagem : AJsonRetorno);
    linha.set(QStringLiteral("RESOLVE_INTEGRACAO"), classe.pendente ? 1 : 0);
    // the resource keeps the summary of the call that first failed
    linha.set(QStringLiteral("PONTEIRO"), agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    linha.set(QStringLiteral("MENSAGEM"), classe.resumo);

    // The record of a call that went out stays when the sender's transaction rolls back. The
    // embedded file has one writer, so the rows go through the shared connection, which holds
    // them until its open transaction ends; a server writes them on this connection.
    db::Session& escrita = Conexao->session().IsEmbedded()
                               ? db::Database::Get(kBancoCompartilhado).session()
                               : Conexao->session();
    escrita.Autonomo(TIntegracaoLog->SQL.Text(), linha);
}

void IniciaTransacaoFD(db::Database& conexao, const TTransactionDesc& descricao)
{
    db::Session& sessao = conexao.session();
    sessao.StartTransaction();
    // The embedded engine is always serializable; a server is told the level asked for.
    if (sessao.IsEmbedded() || descricao.IsolationLevel < 0)
        return;
    try {
        sessao.Execute(descricao.IsolationLevel == 1
                           ? QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE")
                           : QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    } catch (...) {
        sessao.Rollback();
        throw;
    }
}

void ConfirmaTransacaoFD(db::Database& conexao)
{
    conexao.session().Commit();
}

void DesfazTransacaoFD(db::Database& conexao)
{
    conexao.session().Rollback();
}
