/*
 * Talks to the SMGEO web service for cattle purchase orders: registers producers, properties,
 * links and documents, looks them up, and requests or reads property monitoring. A typical call
 * authenticates, has BuscaRecurso find the address of the wanted resource, sends the JSON, reads
 * the reply into a result struct and writes a log entry. BuscaRecurso keeps address, credentials
 * and resource id in members that the request and the log then use, so it must run after
 * authentication and right before its request. Failures inside a request come back as status text,
 * while database errors are rethrown.
 */
#include "purchase_orders/TNicePlanetAPI.h"

#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TDMBrelvaneAPI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

namespace {

const QString kSucesso = QStringLiteral("Operação realizada com sucesso!");
const QString kExecutada = QStringLiteral("Executada");
const QString kFalha = QStringLiteral("Falha");
const QString kFalhaExecucao = QStringLiteral("Falha na Execução");
const QString kJsonVazio = QStringLiteral("JSON de Envio está vazio.");
const QString kRespostaInvalida = QStringLiteral("Resposta do serviço SMGEO fora do padrão JSON esperado.");
const QString kMascara = QStringLiteral("********");

using platform::Exception;

// A member as text: strings as they are, numbers in their plain form, empty when absent.
QString texto(const QJsonValue& valor)
{
    switch (valor.type()) {
    case QJsonValue::String:
        return valor.toString();
    case QJsonValue::Double: {
        const double d = valor.toDouble();
        // Whole numbers print without fraction or exponent, so 42.0 gives "42" and 2.5 gives
        // "2.5". From 1e15 on the other branch applies, and 1e15 itself prints as "1e+15".
        if (d == double(qint64(d)) && qAbs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Bool:
        return valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(valor.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(valor.toArray()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// An integer member as text; "0" when absent or not a number.
QString inteiro(const QJsonValue& valor)
{
    // The fraction is cut, so 7.9 gives "7", and a number sent as text such as " 15 " is accepted.
    // The result is never empty, unlike that of texto.
    if (valor.isDouble())
        return QString::number(qint64(valor.toDouble()));
    bool ok = false;
    const qint64 n = valor.toString().trimmed().toLongLong(&ok);
    return QString::number(ok ? n : 0);
}

// Reads a flag that may come in several shapes: JSON true, a number other than zero, or the text
// "true" in any letter case. An absent member and the text "1" both count as false.
bool verdadeiro(const QJsonValue& valor)
{
    if (valor.isBool())
        return valor.toBool();
    if (valor.isDouble())
        return valor.toDouble() != 0;
    return valor.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Parses strictly: an empty reply, or text after the closing brace, ends in an exception.
// Operations whose reply may carry such a tail cut it with TextoAteUltimaChave first.
QJsonDocument documento(const QString& resposta)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(resposta.trimmed().toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError)
        throw Exception(kRespostaInvalida);
    return doc;
}

QJsonObject objetoJson(const QString& resposta)
{
    const QJsonDocument doc = documento(resposta);
    if (!doc.isObject())
        throw Exception(kRespostaInvalida);
    return doc.object();
}

// A reply that should be a list; an object in its place carries the service's refusal.
QJsonArray listaJson(const QString& resposta)
{
    const QJsonDocument doc = documento(resposta);
    if (doc.isArray())
        return doc.array();
    const QString mensagem = doc.isObject() ? texto(doc.object().value(QLatin1String("message"))) : QString();
    throw Exception(mensagem.isEmpty() ? kRespostaInvalida : mensagem);
}

// A bare FALSE is neither object nor list, so documento would reject it as malformed. The listings
// test for it first and treat it as nothing found.
bool ehFalse(const QString& resposta)
{
    return resposta.trimmed().compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
}

// Removes each backslash, also those still left after JSON decoding: "a\/b" becomes "a/b". This
// suits web addresses; a Windows path would lose its separators.
QString semBarras(QString texto)
{
    return texto.remove(QLatin1Char('\\'));
}

QString compacto(const QJsonObject& objeto)
{
    return QString::fromUtf8(QJsonDocument(objeto).toJson(QJsonDocument::Compact));
}

// Rearranges the text to day/month/year and parses that. "2024-03-05 14:30:00" matches the first
// format, one without seconds the second and a bare date the third. Empty or unmatched text gives
// an invalid QDateTime rather than an exception.
QDateTime dataHora(const QString& texto)
{
    const QString brasil = FormataDataHoraBrasil(texto.trimmed());
    if (brasil.isEmpty())
        return {};
    for (const char* formato : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(brasil.trimmed(), QLatin1String(formato));
        if (d.isValid())
            return d;
    }
    return {};
}

// An id that goes into the address as one path segment.
QString segmento(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

std::unique_ptr<db::Query> consulta(const QString& banco, const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = banco;
    q->SQL = sql;
    return q;
}

} // namespace

// --- text routines ----------------------------------------------------------------------------

QString DescricaoSituacaoSolicitacao(const QString& situacao)
{
    // The code is the index into the table: " 2 " gives "Respondida". Text that is no number or
    // lies outside 0 to 3 gives an empty description, and the bound must grow with the table.
    static const char* const textos[] = {"Em Aberto", "Em Análise", "Respondida", "Dados Insuficientes"};
    bool ok = false;
    const int n = situacao.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 3 ? QString::fromUtf8(textos[n]) : QString();
}

QString DescricaoSituacaoMonitoramento(const QString& situacao)
{
    // Same numbering scheme with its own meanings: "1" is "Liberado" here but "Em Análise" for a
    // request, so the two functions are not interchangeable.
    static const char* const textos[] = {"Em Aberto", "Liberado", "Alerta", "Bloqueado"};
    bool ok = false;
    const int n = situacao.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 3 ? QString::fromUtf8(textos[n]) : QString();
}

// Works by position on year-month-day text: "2024-03-05 14:30:00" gives "05/03/2024 14:30:00". The
// last piece starts at the separator and is copied as it stands, which is why dataHora needs a
// space there. A bare date simply has no last piece.
QString FormataDataHoraBrasil(const QString& texto)
{
    if (texto.isEmpty())
        return {};
    return texto.mid(8, 2) + QLatin1Char('/') + texto.mid(5, 2) + QLatin1Char('/') + texto.mid(0, 4) +
           texto.mid(10, 9);
}

// One-based, so 0 means the character does not occur and the result serves directly as a length
// for left().
int UltimaPosicao(QChar caractere, const QString& texto)
{
    return int(texto.lastIndexOf(caractere)) + 1;
}

// Drops whatever follows the last closing brace: in {"a":1}xyz its position is 7, and the first 7
// characters are {"a":1}. Without a brace the result is empty, which documento then refuses.
QString TextoAteUltimaChave(const QString& texto)
{
    return texto.left(UltimaPosicao(QLatin1Char('}'), texto));
}

// Building the object through Qt escapes quotes and line breaks in the message, so the stored
// return stays valid JSON.
QString JsonErro(const QString& texto)
{
    QJsonObject erro;
    erro.insert(QStringLiteral("Erro"), texto);
    return compacto(erro);
}

// --- client -----------------------------------------------------------------------------------

enum class EnvioCadastro { Json, Multipart };
// Tells executaCadastro where a reply carries its outcome, since the resources answer in different
// layouts. A new value needs its own case in the switch there, and also a place in the corta test
// if the reply is to be cut.
enum class LeituraCadastro {
    Cadastro,       // error/dados[0]/insert_id
    InsertId,       // cut after the last "}", error, insert_id
    Arquivo,        // error, insert_id and url of the reply or of its "dados"
    Alteracao,      // error; the id stays the one given
    AlteracaoCorte, // cut after the last "}", then as Alteracao
};

// Describes one registration call as data, so that a single method can serve the whole set. The
// pointers refer to string literals, which outlive any use.
struct tNicePlanetAPI::TOperacaoCadastro
{
    const char* recurso;
    net::HttpMethod metodo;
    EnvioCadastro envio;
    LeituraCadastro leitura;
    const char* prefixo; // authentication prefix; the log key is prefixo + " " + id
    // Start of the log identifier; the id is appended directly, so the text carries its own
    // separator.
    const char* identificador;
};

namespace {

using Op = tNicePlanetAPI::TOperacaoCadastro;
using M = net::HttpMethod;
using E = EnvioCadastro;
using L = LeituraCadastro;

// Insertions are sent as POST. GTA and NFe use the cut reading, and the two file uploads go as a
// form because their JSON names a file on disk.
const Op kInserirPecuarista{"pecuarista_novo", M::Post, E::Json, L::Cadastro, "PEC", "Pecuarista - "};
const Op kInserirPropriedade{"propriedade_nova", M::Post, E::Json, L::Cadastro, "PRO", "Propriedade - "};
const Op kInserirVinculo{"vinculo_novo", M::Post, E::Json, L::Cadastro, "VCL", "Vinculo - "};
const Op kInserirGTA{"gta_nova", M::Post, E::Json, L::InsertId, "GTA", "GTA - "};
const Op kInserirNFe{"nfe_nova", M::Post, E::Json, L::InsertId, "NFe", "NFe - "};
const Op kInserirArquivoPecuarista{"pecuarista_files_novo", M::Post, E::Multipart, L::Arquivo, "APC",
                                   "Arquivo Pecuarista - "};
const Op kInserirArquivoPropriedade{"propriedade_files_novo", M::Post, E::Multipart, L::Arquivo, "APR",
                                    "Arquivo Propriedade - "};
// Edits go as PUT with a JSON body, files included. They share the prefix of the matching
// insertion, so both calls for producer 12 are logged under the key "PEC 12".
const Op kAlterarPecuarista{"pecuarista_editar", M::Put, E::Json, L::Alteracao, "PEC", "Pecuarista - "};
const Op kAlterarPropriedade{"propriedade_editar", M::Put, E::Json, L::Alteracao, "PRO", "Propriedade - "};
const Op kAlterarVinculo{"vinculo_editar", M::Put, E::Json, L::Alteracao, "VCL", "Vinculo - "};
const Op kAlterarNFe{"nfe_editar", M::Put, E::Json, L::AlteracaoCorte, "NFe", "NFe - "};
const Op kAlterarArquivoPecuarista{"pecuarista_files_editar", M::Put, E::Json, L::AlteracaoCorte, "APC",
                                   "Arquivo Pecuarista - "};
const Op kAlterarArquivoPropriedade{"propriedade_files_editar", M::Put, E::Json, L::AlteracaoCorte, "APR",
                                    "Arquivo Proprietario - "};

} // namespace

// Prepares one lookup query that BuscaRecurso reuses with a different name each time. It accepts
// resources of the API named in PARAMETRO_ORDEM_COMPRA_GADO or of an API whose main API is that
// one; MIN reduces the parameter rows to one value, as the comparison requires.
tNicePlanetAPI::tNicePlanetAPI(const QString& dataBase)
    : m_dataBase(dataBase), m_log(std::make_unique<TDMBrelvaneAPI>(dataBase))
{
    m_recurso = consulta(m_dataBase, QStringLiteral(R"(SELECT R.ID_INTEGRACAO_RECURSO, R.ID_INTEGRACAO_API,
       R.STORED_PROCEDURE
  FROM TARVO_MAT.INTEGRACAO_RECURSO R
  JOIN TARVO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API
 WHERE UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)
   AND NVL(A.ID_INTEGRACAO_API_PRINCIPAL, A.ID_INTEGRACAO_API) =
       (SELECT MIN(P.NICEPLANET_ID_API) FROM TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO P)
 ORDER BY R.ID_INTEGRACAO_RECURSO)"));
    // Starting configuration by name. A later successful BuscaRecurso loads the settings of the
    // API that owns the resource.
    CarregaConfiguracaoPorNome(QStringLiteral("SMGEO"));
}

// Defined here because destroying m_log needs the complete type TDMBrelvaneAPI.
tNicePlanetAPI::~tNicePlanetAPI() = default;

void tNicePlanetAPI::CarregaConfiguracao(const QVariant& idApi)
{
    auto q = consulta(m_dataBase, QStringLiteral("SELECT URL, USUARIO, SENHA, DOMINIO FROM TARVO_MAT.INTEGRACAO_API "
                                                 "WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"));
    q->ParamByName(QStringLiteral("ID_INTEGRACAO_API"))->Value = idApi;
    q->Open();
    // An unknown id leaves the earlier settings untouched instead of clearing them.
    if (q->IsEmpty())
        return;
    m_url = q->FieldByName(QStringLiteral("URL"))->AsString();
    m_usuario = q->FieldByName(QStringLiteral("USUARIO"))->AsString();
    m_senha = q->FieldByName(QStringLiteral("SENHA"))->AsString();
    m_dominio = q->FieldByName(QStringLiteral("DOMINIO"))->AsString();
}

// Names are compared without regard to case, and with several matches the lowest id wins. No match
// is not an error here; BuscaRecurso reports it when a resource is needed.
void tNicePlanetAPI::CarregaConfiguracaoPorNome(const QString& nome)
{
    auto q = consulta(m_dataBase, QStringLiteral("SELECT ID_INTEGRACAO_API FROM TARVO_MAT.INTEGRACAO_API "
                                                 "WHERE UPPER(NOME) = UPPER(:NOME) ORDER BY ID_INTEGRACAO_API"));
    q->ParamByName(QStringLiteral("NOME"))->AsString = nome;
    q->Open();
    if (!q->IsEmpty())
        CarregaConfiguracao(q->FieldByName(QStringLiteral("ID_INTEGRACAO_API"))->Value());
}

// Points the object at one resource: sets the credentials, m_idRecurso for the log and m_endereco
// for the request. These hold until the next call, so a caller that makes two requests has to log
// the first before looking up the second. If nothing is found it throws and the former values
// stay.
void tNicePlanetAPI::BuscaRecurso(const QString& nome)
{
    db::Query& q = *m_recurso;
    q.Close();
    q.ParamByName(QStringLiteral("NOME_RECURSO"))->AsString = nome;
    q.Open();
    if (!q.IsEmpty()) {
        // Must come before m_endereco is built, because it loads the m_url used there. URL and
        // STORED_PROCEDURE are joined with no separator, so the stored values have to supply the
        // slash.
        CarregaConfiguracao(q.FieldByName(QStringLiteral("ID_INTEGRACAO_API"))->Value());
        m_idRecurso = q.FieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO"))->AsLargeInt();
        m_endereco = m_url + q.FieldByName(QStringLiteral("STORED_PROCEDURE"))->AsString();
        q.Close();
        return;
    }
    q.Close();
    auto api = consulta(m_dataBase, QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_API "
                                                   "WHERE UPPER(NOME) = 'SMGEO'"));
    api->Open();
    if (api->Fields(0)->AsInteger() > 0)
        throw Exception(QStringLiteral("Recurso ") + nome +
                        QStringLiteral(" não parametrizado na BrelvaneAPI! Por farvor verifique"));
    // Without the integration the request would go to whatever address an earlier lookup left.
    throw Exception(QStringLiteral("Integração SMGEO não parametrizada na BrelvaneAPI! Por favor verifique"));
}

// Replaces the current token and the password in text meant for logs and messages. The token test
// is needed because an empty search text would match between the characters.
QString tNicePlanetAPI::Mascara(const QString& texto) const
{
    QString limpo = texto;
    if (!m_token.isEmpty())
        limpo.replace(m_token, kMascara);
    // A very short password would match ordinary text; the request itself never carries it.
    if (m_senha.size() >= 4)
        limpo.replace(m_senha, kMascara);
    return limpo;
}

namespace {

// The token is the peer's text: a line break in it would add headers of its choosing.
void verificaToken(const QString& token)
{
    for (const QChar c : token)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            throw Exception(QStringLiteral("Token inválido recebido do serviço SMGEO."));
}

// Checks the token before it becomes a header value. Without a token the header is left out, as in
// the authentication request.
void preparaCliente(net::Http& http, const QString& token)
{
    verificaToken(token);
    http.applySettings();
    if (!token.isEmpty())
        http.setHeader("X-Token", token.toUtf8());
}

// Turns transport errors and statuses from 400 up into exceptions, so callers parse just the
// replies that passed both tests. A 404 gives "HTTP/1.1 404 Not Found"; trimmed removes the
// trailing blank when the reason is empty. The body of such a reply is not carried along.
QString respostaOuFalha(const net::HttpReply& resposta)
{
    if (resposta.failed())
        throw Exception(resposta.errorMessage());
    if (resposta.status >= 400)
        throw Exception(QStringLiteral("HTTP/1.1 %1 %2")
                            .arg(resposta.status)
                            .arg(QString::fromLatin1(resposta.reason))
                            .trimmed());
    return QString::fromUtf8(resposta.body);
}

} // namespace

QString tNicePlanetAPI::RequisicaoJson(const QString& url, const QString& body, net::HttpMethod metodo,
                                       const QString& token)
{
    net::Http http;
    preparaCliente(http, token);
    http.setHeader("Content-Type", "application/json");
    if (metodo == net::HttpMethod::Get)
        return respostaOuFalha(http.get(url));
    return respostaOuFalha(http.send(metodo, url, body.toUtf8()));
}

QString tNicePlanetAPI::RequisicaoMultipart(const QString& url, const QString& body, net::HttpMethod metodo,
                                            const QString& token)
{
    if (body.trimmed().isEmpty())
        throw Exception(kJsonVazio);
    // The JSON body is unpacked into form fields. The member named FILE, in any letter case, is
    // not sent as a field: its text is the path of the file to attach, and the first one that is
    // not empty counts.
    const QJsonObject objeto = objetoJson(body);
    if (metodo == net::HttpMethod::Get)
        return {};
    net::MultipartForm form;
    QString arquivo;
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        if (it.key().compare(QLatin1String("FILE"), Qt::CaseInsensitive) == 0) {
            if (arquivo.isEmpty())
                arquivo = texto(it.value());
            continue;
        }
        form.addField(it.key().toUtf8(), texto(it.value()));
    }
    // A file that cannot be read is left out; the service answers for the missing part.
    if (!arquivo.isEmpty())
        form.addFile("file", arquivo);
    net::Http http;
    preparaCliente(http, token);
    // The form goes as POST whatever metodo says; that parameter just makes GET return early with
    // nothing sent.
    return respostaOuFalha(http.send(net::HttpMethod::Post, url, form));
}

// Files the entry under m_idRecurso, that is, the resource found by the last successful
// BuscaRecurso. The texts pass through Mascara here, so callers may fill the log with raw requests
// and replies.
void tNicePlanetAPI::GravaLogIntegracao(const QString& identificador, const TResultado& resultado)
{
    m_log->InserirLog(m_idRecurso, Mascara(identificador), Mascara(resultado.chave), resultado.situacao,
                      Mascara(resultado.jsonEnvio), Mascara(resultado.jsonRetorno),
                      Mascara(resultado.mensagemRetorno));
}

// Asks the service for a token and logs the exchange under the caller's key, for example "PEC 12".
// A refusal is no exception: the token stays empty and smessage holds the reason, so each caller
// must test the token. Transport, setup and format errors do throw.
TAutenticacao tNicePlanetAPI::autenticacao(const QString& chave, const QString& prefixo)
{
    TAutenticacao r;
    try {
        BuscaRecurso(QStringLiteral("autenticacao"));
        QJsonObject envio;
        envio.insert(QStringLiteral("email"), m_usuario);
        envio.insert(QStringLiteral("senha"), m_senha);
        envio.insert(QStringLiteral("dominio"), m_dominio);
        // A second object with the password masked is what gets recorded; the request itself is
        // built from envio.
        QJsonObject registrado = envio;
        registrado.insert(QStringLiteral("senha"), kMascara);
        r.jsonEnviado = compacto(registrado);

        const QString resposta = RequisicaoJson(m_endereco, compacto(envio), net::HttpMethod::Post, QString());
        const QJsonObject objeto = objetoJson(resposta);
        TResultado log;
        log.jsonEnvio = r.jsonEnviado;
        if (objeto.contains(QLatin1String("X-Token")) && !texto(objeto.value(QLatin1String("X-Token"))).isEmpty()) {
            r.token = texto(objeto.value(QLatin1String("X-Token")));
            // Stored before Mascara runs on the reply below, because Mascara hides the token it
            // finds in m_token. In the other order the reply would be logged with the new token
            // readable.
            m_token = r.token;
            r.status = QStringLiteral("Autenticado");
            log.situacao = kExecutada;
            log.mensagemRetorno = kSucesso;
        } else {
            r.smessage = texto(objeto.value(QLatin1String("message")));
            if (r.smessage.isEmpty())
                r.smessage = QStringLiteral("Falha na autenticação SMGEO.");
            log.situacao = kFalhaExecucao;
            log.mensagemRetorno = r.smessage;
        }
        r.jsonRetorno = Mascara(resposta);
        log.jsonRetorno = r.jsonRetorno;
        log.chave = prefixo + QLatin1Char(' ') + chave;
        GravaLogIntegracao(prefixo + QStringLiteral(" - ") + chave, log);
        // Checked after logging, so a reply whose token is refused still leaves a record.
        verificaToken(r.token);
    } catch (const platform::DatabaseError&) {
        throw;
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Autenticação SMGEO - ") + Mascara(e.message()));
    }
    return r;
}

// Runs one operation of the table above: authenticate, look up the resource, send, read the reply
// by op.leitura, log. Service and format failures do not leave the method; they come back as an
// empty id with the message in status, and jsonRetorno then holds the reply or an error object.
tNicePlanetAPI::TRetornoCadastro tNicePlanetAPI::executaCadastro(const TOperacaoCadastro& op, const QString& id,
                                                                 const QString& jsonEnvio, QString& jsonRetorno)
{
    TRetornoCadastro r;
    TResultado log;
    log.jsonEnvio = jsonEnvio;
    QString resposta;
    // Tells whether resposta holds something from the service. If not, the catch block builds an
    // error object, so jsonRetorno is not left blank.
    bool recebida = false;
    try {
        if (jsonEnvio.trimmed().isEmpty())
            throw Exception(kJsonVazio);
        const TAutenticacao aut = autenticacao(id, QLatin1String(op.prefixo));
        if (aut.token.isEmpty()) {
            // With no token the registration was not sent, so the log shows the authentication
            // request and reply in place of the registration JSON.
            log.jsonEnvio = aut.jsonEnviado;
            resposta = aut.jsonRetorno;
            recebida = true;
            throw Exception(aut.smessage);
        }
        if (!id.isEmpty()) {
            // Has to follow autenticacao, which left m_endereco on the authentication resource.
            BuscaRecurso(QLatin1String(op.recurso));
            resposta = op.envio == EnvioCadastro::Multipart
                           ? RequisicaoMultipart(m_endereco, jsonEnvio, op.metodo, aut.token)
                           : RequisicaoJson(m_endereco, jsonEnvio, op.metodo, aut.token);
            recebida = true;
            const bool corta = op.leitura == LeituraCadastro::InsertId || op.leitura == LeituraCadastro::AlteracaoCorte;
            const QJsonObject objeto = objetoJson(corta ? TextoAteUltimaChave(resposta) : resposta);
            const bool erro = verdadeiro(objeto.value(QLatin1String("error")));
            const QJsonValue dados = objeto.value(QLatin1String("dados"));
            // Takes the first entry when dados is a list, or dados itself when it is an object.
            // at(0) of an empty list gives an undefined value, so id and status end up empty.
            auto primeiroDados = [&] {
                const QJsonObject d = dados.isArray() ? dados.toArray().at(0).toObject() : dados.toObject();
                r.id = texto(d.value(QLatin1String("id")));
                r.status = texto(d.value(QLatin1String("status")));
            };
            switch (op.leitura) {
            case LeituraCadastro::Cadastro:
                // An error flag fails the call just when dados is missing. With
                // {"error":true,"dados":[{"id":7,"status":"A"}]} the entry is accepted and the
                // result is id "7", status "A".
                if (erro && dados.isUndefined())
                    throw Exception(texto(objeto.value(QLatin1String("message"))));
                if (dados.isUndefined())
                    r.id = inteiro(objeto.value(QLatin1String("insert_id")));
                else
                    primeiroDados();
                break;
            case LeituraCadastro::InsertId:
                if (erro)
                    throw Exception(texto(objeto.value(QLatin1String("message"))));
                r.id = inteiro(objeto.value(QLatin1String("insert_id")));
                break;
            case LeituraCadastro::Arquivo: {
                if (erro)
                    throw Exception(texto(objeto.value(QLatin1String("message"))));
                const QJsonObject origem = dados.isObject() ? dados.toObject() : objeto;
                r.id = inteiro(origem.value(QLatin1String("insert_id")));
                r.url = semBarras(texto(origem.value(QLatin1String("url"))));
                break;
            }
            case LeituraCadastro::Alteracao:
            case LeituraCadastro::AlteracaoCorte:
                if (erro)
                    throw Exception(texto(objeto.value(QLatin1String("message"))));
                r.id = id;
                break;
            }
        }
        log.situacao = kExecutada;
        log.mensagemRetorno = kSucesso;
    } catch (const platform::DatabaseError&) {
        throw;
    } catch (const Exception& e) {
        // Discards an id or url already read, so a failed call does not look half successful.
        r = {};
        r.status = Mascara(e.message());
        log.situacao = kFalha;
        log.mensagemRetorno = r.status;
        if (!recebida)
            resposta = JsonErro(r.status);
    }
    jsonRetorno = resposta;
    log.jsonRetorno = resposta;
    log.chave = QLatin1String(op.prefixo) + QLatin1Char(' ') + id;
    // Zero means no resource has been found yet, so there is nothing to file the entry under; this
    // can happen when the lookup for the authentication itself fails.
    if (m_idRecurso != 0)
        GravaLogIntegracao(QLatin1String(op.identificador) + id, log);
    return r;
}

// Returns the service's id and status. The braces fill TPecuarista by position, so its member
// order matters. retorno is set by executaCadastro in success and failure alike.
TPecuarista tNicePlanetAPI::inserirPecuarista(const QString& id, const QString& json, QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(kInserirPecuarista, id, json, retorno);
    return {r.id, r.status};
}

// On success the id returned is the one passed in and status stays empty; a failure empties the id
// and puts the message in status.
TPecuarista tNicePlanetAPI::alterarPecuarista(const QString& id, const QString& json, QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(kAlterarPecuarista, id, json, retorno);
    return {r.id, r.status};
}

// Shared by insertion and edit. retorno is copied after executaCadastro has filled it; idVinculo
// and pecuarista are left at their defaults.
TPropriedade tNicePlanetAPI::cadastroPropriedade(const TOperacaoCadastro& op, const QString& id, const QString& json,
                                                 QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(op, id, json, retorno);
    TPropriedade p;
    p.idPropriedade = r.id;
    p.status = r.status;
    p.jsonEnvio = json;
    p.jsonRetorno = retorno;
    return p;
}

TPropriedade tNicePlanetAPI::inserirPropriedade(const QString& id, const QString& json, QString& retorno)
{
    return cadastroPropriedade(kInserirPropriedade, id, json, retorno);
}

TPropriedade tNicePlanetAPI::alterarPropriedade(const QString& id, const QString& json, QString& retorno)
{
    return cadastroPropriedade(kAlterarPropriedade, id, json, retorno);
}

TVinculo tNicePlanetAPI::inserirVinculo(const QString& id, const QString& json, QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(kInserirVinculo, id, json, retorno);
    return {r.id, r.status};
}

TVinculo tNicePlanetAPI::alterarVinculo(const QString& id, const QString& json, QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(kAlterarVinculo, id, json, retorno);
    return {r.id, r.status};
}

// The reply is cut after its last brace and gives an id alone, so status is filled just on
// failure. Inserting an NFe behaves the same.
TGTA tNicePlanetAPI::inserirGTA(const QString& id, const QString& json, QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(kInserirGTA, id, json, retorno);
    return {r.id, r.status};
}

TNFe tNicePlanetAPI::inserirNFe(const QString& id, const QString& json, QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(kInserirNFe, id, json, retorno);
    return {r.id, r.status};
}

TNFe tNicePlanetAPI::alterarNFe(const QString& id, const QString& json, QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(kAlterarNFe, id, json, retorno);
    return {r.id, r.status};
}

// json must name the file to upload in its FILE member; the other members become form fields. The
// url returned has its backslashes removed.
TArquivo tNicePlanetAPI::inserirArquivoPecuarista(const QString& id, const QString& json, QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(kInserirArquivoPecuarista, id, json, retorno);
    return {r.id, r.url, r.status};
}

// An edit sends plain JSON and reads no url from the reply, so that member comes back empty.
TArquivo tNicePlanetAPI::alterarArquivoPecuarista(const QString& id, const QString& json, QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(kAlterarArquivoPecuarista, id, json, retorno);
    return {r.id, r.url, r.status};
}

TArquivo tNicePlanetAPI::inserirArquivoPropriedade(const QString& id, const QString& json, QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(kInserirArquivoPropriedade, id, json, retorno);
    return {r.id, r.url, r.status};
}

TArquivo tNicePlanetAPI::alterarArquivoPropriedade(const QString& id, const QString& json, QString& retorno)
{
    const TRetornoCadastro r = executaCadastro(kAlterarArquivoPropriedade, id, json, retorno);
    return {r.id, r.url, r.status};
}

// --- listings ---------------------------------------------------------------------------------

TPecuarista tNicePlanetAPI::listarPecuarista(const QString& cpf, const QString& id_ordem_compra_gado)
{
    TPecuarista r;
    // Answers before authenticating. listarPropriedade relies on this when its query finds no tax
    // number: the empty producer id sends it on to the links.
    if (cpf.isEmpty()) {
        r.status = QStringLiteral("CPF não Informado");
        return r;
    }
    // Stands outside the try: a refusal returns as status, while an exception from the
    // authentication goes to the caller.
    const TAutenticacao aut = autenticacao(id_ordem_compra_gado, QStringLiteral("OC"));
    if (aut.token.isEmpty()) {
        r.status = aut.smessage;
        return r;
    }
    TResultado log;
    QString resposta;
    try {
        BuscaRecurso(QStringLiteral("pecuarista"));
        QJsonObject envio;
        envio.insert(QStringLiteral("cpf"), cpf);
        log.jsonEnvio = compacto(envio);
        resposta = RequisicaoJson(m_endereco, log.jsonEnvio, net::HttpMethod::Post, aut.token);
        // FALSE is tested first because parsing it would throw and turn a simple miss into a
        // format error.
        const QJsonDocument doc = ehFalse(resposta) ? QJsonDocument() : documento(resposta);
        if (ehFalse(resposta) || (doc.isArray() && doc.array().isEmpty())) {
            r.status = QStringLiteral("Pecuarista não localizado!");
            log.situacao = kFalhaExecucao;
            log.mensagemRetorno = r.status;
        } else if (doc.isArray()) {
            const QJsonObject primeiro = doc.array().at(0).toObject();
            r.idPecuarista = texto(primeiro.value(QLatin1String("id")));
            r.status = texto(primeiro.value(QLatin1String("status")));
            log.situacao = kExecutada;
            log.mensagemRetorno = kSucesso;
        } else {
            r.status = QStringLiteral("Listar Pecuarista - ") + texto(doc.object().value(QLatin1String("message"))) +
                       QStringLiteral(" - CPF: ") + cpf;
            log.situacao = kFalhaExecucao;
            log.mensagemRetorno = r.status;
        }
    } catch (const platform::DatabaseError&) {
        throw;
    } catch (const Exception& e) {
        r = {};
        r.status = Mascara(e.message());
        log.situacao = kFalha;
        log.mensagemRetorno = r.status;
    }
    log.jsonRetorno = resposta;
    log.chave = QStringLiteral("OC ") + id_ordem_compra_gado;
    if (m_idRecurso != 0)
        GravaLogIntegracao(QStringLiteral("Ordem Compra Gado - ") + id_ordem_compra_gado, log);
    return r;
}

TPropriedade tNicePlanetAPI::listarPropriedade(const QString& car, const QString& id_ordem_compra_gado,
                                               const QString& tokenMonitoramento)
{
    // Finds a property by its CAR and then the producer behind it. A token passed in saves the
    // authentication for the property and link requests; the producer lookup in between obtains
    // its own.
    TPropriedade r;
    QString token = tokenMonitoramento;
    if (token.isEmpty()) {
        const TAutenticacao aut = autenticacao(id_ordem_compra_gado, QStringLiteral("OC"));
        if (aut.token.isEmpty()) {
            r.status = aut.smessage;
            return r;
        }
        token = aut.token;
    }
    const QString chave = QStringLiteral("OC ") + id_ordem_compra_gado;
    const QString identificador = QStringLiteral("Ordem Compra Gado - ") + id_ordem_compra_gado;
    TResultado log;
    QString resposta;
    bool falhou = false;
    try {
        BuscaRecurso(QStringLiteral("propriedade"));
        QJsonObject envio;
        envio.insert(QStringLiteral("car"), car);
        log.jsonEnvio = compacto(envio);
        r.jsonEnvio = log.jsonEnvio;
        resposta = RequisicaoJson(m_endereco, log.jsonEnvio, net::HttpMethod::Post, token);
        // FALSE becomes an empty list and so shares the not-found message; an object makes
        // listaJson throw the service's own text.
        const QJsonArray lista = ehFalse(resposta) ? QJsonArray() : listaJson(resposta);
        if (lista.isEmpty())
            throw Exception(QStringLiteral("Propriedade não encontrada para o car ") + car +
                            QStringLiteral("! Por forvor verifique"));
        const QJsonObject primeiro = lista.at(0).toObject();
        r.idPropriedade = texto(primeiro.value(QLatin1String("id")));
        r.status = texto(primeiro.value(QLatin1String("status")));
        log.situacao = kExecutada;
        log.mensagemRetorno = kSucesso;
    } catch (const platform::DatabaseError&) {
        throw;
    } catch (const Exception& e) {
        falhou = true;
        r.idPropriedade.clear();
        r.status = Mascara(e.message());
        log.situacao = kFalha;
        log.mensagemRetorno = r.status;
    }
    r.jsonRetorno = resposta;
    log.jsonRetorno = resposta;
    log.chave = chave;
    // Logged before the producer search, whose BuscaRecurso calls change m_idRecurso.
    if (m_idRecurso != 0)
        GravaLogIntegracao(identificador, log);
    if (falhou)
        return r;

    // The producer linked to the property: by its tax number, or else through the links.
    auto q = consulta(m_dataBase, QStringLiteral(R"(SELECT NVL(PC.CPF_CNPJ, E.CPF_CNPJ) CPF_CNPJ
  FROM TARVO_PEC.PROPRIEDADE_RURAL P
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE
  LEFT JOIN TARVO_PEC.PECUARISTA PC ON PC.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE P.NUMERO_CAR = :CAR
 ORDER BY CASE WHEN P.ID_PROPRIEDADE_RURAL IN (SELECT O.ID_PROPRIEDADE_RURAL FROM TARVO_PEC.ORDEM_COMPRA_GADO O
                                              WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)
               THEN 0 ELSE 1 END, P.ID_PROPRIEDADE_RURAL)"));
    // Several properties may share a CAR. The order's own property sorts first, then the lowest
    // id, and the producer's tax number is preferred to the entity's.
    q->ParamByName(QStringLiteral("CAR"))->AsString = car;
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsLargeInt = id_ordem_compra_gado.toLongLong();
    q->Open();
    QString cpf;
    if (!q->IsEmpty()) {
        const QString numero = q->FieldByName(QStringLiteral("CPF_CNPJ"))->AsString();
        QString digitos;
        for (const QChar c : numero)
            if (c.isDigit())
                digitos += c;
        // The length is taken from the stored text with its punctuation: a formatted CPF has 14
        // characters, a formatted CNPJ 18. The database function then gets the digits alone and
        // returns the layout sent to the service.
        auto f = consulta(m_dataBase, numero.size() > 14 ? QStringLiteral("SELECT TARVO.FORMATA_CNPJ(:N) FROM DUAL")
                                                         : QStringLiteral("SELECT TARVO.FORMATA_CPF(:N) FROM DUAL"));
        f->ParamByName(QStringLiteral("N"))->AsString = digitos;
        f->Open();
        cpf = f->Fields(0)->AsString();
    }
    r.pecuarista = listarPecuarista(cpf, id_ordem_compra_gado);
    if (!r.pecuarista.idPecuarista.isEmpty())
        return r;

    TResultado vinculo;
    vinculo.chave = chave;
    vinculo.jsonEnvio = QLatin1Char('/') + r.idPropriedade;
    try {
        BuscaRecurso(QStringLiteral("vinculos"));
        vinculo.jsonRetorno =
            RequisicaoJson(m_endereco + QLatin1Char('/') + segmento(r.idPropriedade), {}, net::HttpMethod::Get, token);
        if (vinculo.jsonRetorno.trimmed().isEmpty()) {
            vinculo.situacao = kFalhaExecucao;
        } else {
            for (const QJsonValue& v : listaJson(vinculo.jsonRetorno)) {
                const QJsonObject o = v.toObject();
                // Both ids are compared as text, so 12 and "12" match. The first link of the
                // property supplies the producer.
                if (texto(o.value(QLatin1String("propriedade"))) == r.idPropriedade) {
                    r.pecuarista.idPecuarista = texto(o.value(QLatin1String("pecuarista")));
                    break;
                }
            }
            vinculo.situacao = kExecutada;
            vinculo.mensagemRetorno = kSucesso;
        }
    } catch (const platform::DatabaseError&) {
        throw;
    } catch (const Exception& e) {
        vinculo.situacao = kFalha;
        vinculo.mensagemRetorno = Mascara(e.message());
        r.pecuarista.status = vinculo.mensagemRetorno;
    }
    if (m_idRecurso != 0)
        GravaLogIntegracao(identificador, vinculo);
    return r;
}

namespace {

// The property's own side of the order: its receipt owner when the property is the order's
// receipt property, else the order's owner.
const char* const kDonoDaPropriedade = R"(SELECT CASE WHEN :ID_PROPRIEDADE_RURAL <> 0
                    AND :ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL_RECEB
                    AND :ID_PROPRIEDADE_RURAL <> NVL(O.ID_PROPRIEDADE_RURAL, 0)
            THEN O.ID_ENTIDADE_PROPRIETARIO_RECEB ELSE O.ID_ENTIDADE_PROPRIETARIO END AS ID_ENTIDADE,
       O.ID_PROPRIEDADE_RURAL
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O
 WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)";

} // namespace

// Resolves the producer from integration ids stored in the database, with no request to the
// service. A property id that is empty or not a number becomes 0, which stands for no property
// named.
TPecuarista tNicePlanetAPI::listarPecuaristaOffline(const QString& id_ordem_compra_gado,
                                                    const QString& id_propriedade_rural)
{
    const qint64 propriedade = id_propriedade_rural.toLongLong();
    auto dono = consulta(m_dataBase, QString::fromUtf8(kDonoDaPropriedade));
    dono->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsLargeInt = propriedade;
    dono->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsLargeInt = id_ordem_compra_gado.toLongLong();
    dono->Open();
    const QVariant entidadeOrdem = dono->IsEmpty() ? QVariant() : dono->FieldByName(QStringLiteral("ID_ENTIDADE"))->Value();
    // A named property is used as it is; otherwise the order's property is. With order property
    // 33, an argument of 0 gives 33 and an argument of 40 gives 40.
    const qint64 propriedadeDaEntidade =
        propriedade != 0 || dono->IsEmpty() ? propriedade
                                            : dono->FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsLargeInt();

    // Two routes lead to a producer: the order's side and the owner of the property. The order's
    // entity sorts first, so the second route counts just when the first has no integration id.
    auto q = consulta(m_dataBase, QStringLiteral(R"(SELECT PC.ID_INTEGRACAO
  FROM TARVO_PEC.PECUARISTA PC
 WHERE PC.ID_INTEGRACAO IS NOT NULL
   AND (PC.ID_ENTIDADE = :ID_ENTIDADE
        OR PC.ID_ENTIDADE = (SELECT P.ID_ENTIDADE FROM TARVO_PEC.PROPRIEDADE_RURAL P
                              WHERE P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL))
 ORDER BY CASE WHEN PC.ID_ENTIDADE = :ID_ENTIDADE THEN 0 ELSE 1 END)"));
    q->ParamByName(QStringLiteral("ID_ENTIDADE"))->Value = entidadeOrdem;
    q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsLargeInt = propriedadeDaEntidade;
    q->Open();
    TPecuarista r;
    if (q->IsEmpty())
        r.status = QStringLiteral("Pecuarista não encontrado para este domínio!");
    else
        r.idPecuarista = q->Fields(0)->AsString();
    return r;
}

TPropriedade tNicePlanetAPI::listarPropriedadeOffline(const QString& id_ordem_compra_gado,
                                                      const QString& id_propriedade_rural)
{
    // The property asked for; the order's own property only when none is named, so that a
    // request for the receipt property never goes out as the order's property.
    auto q = consulta(m_dataBase, QStringLiteral(R"(SELECT P.CODIGO_FAZENDA_INTEGRACAO, P.ID_INTEGRACAO_VINCULO
  FROM TARVO_PEC.PROPRIEDADE_RURAL P
 WHERE P.CODIGO_FAZENDA_INTEGRACAO IS NOT NULL
   AND P.ID_PROPRIEDADE_RURAL = CASE WHEN :ID_PROPRIEDADE_RURAL <> 0 THEN :ID_PROPRIEDADE_RURAL
                                     ELSE (SELECT O.ID_PROPRIEDADE_RURAL FROM TARVO_PEC.ORDEM_COMPRA_GADO O
                                            WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO) END)"));
    q->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->AsLargeInt = id_propriedade_rural.toLongLong();
    q->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsLargeInt = id_ordem_compra_gado.toLongLong();
    q->Open();
    TPropriedade r;
    if (q->IsEmpty()) {
        r.status = QStringLiteral("Propriedade Rural não encontrado para este domínio!");
    } else {
        r.idPropriedade = q->FieldByName(QStringLiteral("CODIGO_FAZENDA_INTEGRACAO"))->AsString();
        r.idVinculo = q->FieldByName(QStringLiteral("ID_INTEGRACAO_VINCULO"))->AsString();
    }
    // Gets the same arguments, so property and producer are resolved for the same side of the
    // order. It runs even when the property was not found, and its outcome is in
    // pecuarista.status.
    r.pecuarista = listarPecuaristaOffline(id_ordem_compra_gado, id_propriedade_rural);
    return r;
}

// --- monitoring -------------------------------------------------------------------------------

TMonitoramento tNicePlanetAPI::obterMonitoramento(const QString& car, const QString& unidade_origem,
                                                  const QString& id_ordem_compra_gado, const QString& idSolicitacao,
                                                  bool exibirMensagem, const QString& prioridade,
                                                  const QString& observacao, const QString& id_propriedade_rural)
{
    // Has two modes: an empty idSolicitacao opens a new request for the property; otherwise the
    // status of that request and then its monitoring are read. Failures are reported in the
    // result, not thrown, apart from database errors. r is not reset on failure, so details read
    // before it are kept.
    TMonitoramento r;
    TResultado log;
    QString resposta;
    const bool consulta = !idSolicitacao.isEmpty();
    try {
        if (car.isEmpty())
            throw Exception(QStringLiteral("Monitoramento Propriedade Rural - CAR não Informado"));
        const TAutenticacao aut = autenticacao(id_ordem_compra_gado, QStringLiteral("OC"));
        if (aut.token.isEmpty())
            throw Exception(aut.smessage);

        if (!consulta) {
            // Both ids come from the local database and must exist before anything is sent, since
            // the request names producer and property by their integration ids.
            const TPropriedade propriedade = listarPropriedadeOffline(id_ordem_compra_gado, id_propriedade_rural);
            if (propriedade.idPropriedade.isEmpty())
                throw Exception(propriedade.status);
            if (propriedade.pecuarista.idPecuarista.isEmpty())
                throw Exception(QStringLiteral("Vínculo não localizado para a propriedade CAR ") + car);
            BuscaRecurso(QStringLiteral("solicitacao"));
            QJsonObject envio;
            envio.insert(QStringLiteral("pecuarista"), propriedade.pecuarista.idPecuarista);
            envio.insert(QStringLiteral("propriedade"), propriedade.idPropriedade);
            envio.insert(QStringLiteral("unidade_origem"), unidade_origem);
            envio.insert(QStringLiteral("prioridade"), prioridade);
            envio.insert(QStringLiteral("observacoes"), observacao);
            log.jsonEnvio = compacto(envio);
            resposta = RequisicaoJson(m_endereco, log.jsonEnvio, net::HttpMethod::Post, aut.token);
            const QJsonObject objeto = objetoJson(resposta);
            if (verdadeiro(objeto.value(QLatin1String("error")))) {
                r.smessage = texto(objeto.value(QLatin1String("message")));
                throw Exception(r.smessage);
            }
            r.status_solicitacao = texto(objeto.value(QLatin1String("status_solicitacao")));
            r.idSolicitacao = inteiro(objeto.value(QLatin1String("insert_id")));
            r.data_solicitacao = dataHora(texto(objeto.value(QLatin1String("data_solicitacao"))));
            r.data_conclusao = dataHora(texto(objeto.value(QLatin1String("data_conclusao"))));
            r.status_servico = texto(objeto.value(QLatin1String("status")));
        } else {
            BuscaRecurso(QStringLiteral("solicitacao_consulta"));
            log.jsonEnvio = QStringLiteral("idSolicitacao: ") + idSolicitacao;
            resposta = RequisicaoJson(m_endereco + QLatin1Char('/') + segmento(idSolicitacao), {},
                                      net::HttpMethod::Get, aut.token);
            const QJsonArray solicitacoes = listaJson(resposta);
            if (solicitacoes.isEmpty())
                throw Exception(QStringLiteral("Solicitação ") + idSolicitacao + QStringLiteral(" não localizada!"));
            const QJsonObject solicitacao = solicitacoes.at(0).toObject();
            r.status_servico = texto(solicitacao.value(QLatin1String("status")));
            r.status_solicitacao = texto(solicitacao.value(QLatin1String("status_solicitacao")));
            r.parecer = texto(solicitacao.value(QLatin1String("parecer")));
            r.data_conclusao = dataHora(texto(solicitacao.value(QLatin1String("data_conclusao"))));
            r.idSolicitacao = idSolicitacao;
            // The method's final log entry belongs to the monitoring lookup, so this first
            // exchange is logged now, while m_idRecurso still names solicitacao_consulta.
            if (m_idRecurso != 0) {
                TResultado consultaLog;
                consultaLog.chave = QStringLiteral("idSolicitacao: ") + idSolicitacao;
                consultaLog.jsonEnvio = log.jsonEnvio;
                consultaLog.jsonRetorno = resposta;
                consultaLog.situacao = kExecutada;
                consultaLog.mensagemRetorno = kSucesso;
                GravaLogIntegracao(QStringLiteral("Ordem Compra Gado - ") + id_ordem_compra_gado, consultaLog);
            }

            BuscaRecurso(QStringLiteral("monitoramento"));
            resposta = RequisicaoJson(m_endereco + QLatin1Char('/') + segmento(idSolicitacao), {},
                                      net::HttpMethod::Get, aut.token);
            const QJsonArray monitoramentos = listaJson(resposta);
            if (monitoramentos.isEmpty()) {
                r.status_monitoramento = QStringLiteral("0");
                // Code 3 is "Dados Insuficientes": the opinion already read from the request then
                // explains the missing monitoring better than the general message, so it becomes
                // the failure text.
                if (r.status_solicitacao == QLatin1String("3") && !r.parecer.isEmpty())
                    throw Exception(r.parecer);
                throw Exception(QStringLiteral("Monitoramento não localizado!"));
            }
            const QJsonObject m = monitoramentos.at(0).toObject();
            auto membro = [&m](const char* nome) { return texto(m.value(QLatin1String(nome))); };
            r.status_monitoramento = membro("situacao");
            r.monitoramento = membro("id");
            r.bioma = membro("biomas");
            r.latitude = membro("latitude");
            r.longitude = membro("longitude");
            r.coordenadas_alteradas = membro("coordenadas_alteradas");
            r.tipo_monitoramento = membro("tipo_monitoramento");
            r.data_monitoramento = dataHora(membro("data_monitoramento"));
            r.analista = membro("analista");
            r.anotacoes = membro("anotacoes");
            r.status = membro("status");
            r.latitudeDecimal = membro("latitudeDecimal");
            r.longitudeDecimal = membro("longitudeDecimal");
            r.id_smba = membro("id_smba");
            r.nao_teve_comercializacao = membro("nao_teve_comercializacao");
            r.data_cadastro_partida = dataHora(membro("data_cadastro_partida"));
            r.user_alteracao_partida = membro("user_alteracao_partida");
            r.blockChainHash = membro("blockChainHash");
            r.analise_cartografica_complemento = membro("analise_cartografica_complemento");
            r.analise_cartografica_parecer = membro("analise_cartografica_parecer");
            r.pdf = semBarras(membro("PDF"));
            // The request's own opinion read above is kept unless the monitoring brings that
            // member, even an empty one.
            if (m.contains(QLatin1String("parecer")))
                r.parecer = membro("parecer");
            r.status_monitoramento_descricao = DescricaoSituacaoMonitoramento(r.status_monitoramento);
        }
        if (r.status_solicitacao.isEmpty())
            r.status_solicitacao = QStringLiteral("0");
        r.status_solicitacao_descricao = DescricaoSituacaoSolicitacao(r.status_solicitacao);
        log.situacao = kExecutada;
        log.mensagemRetorno = kSucesso;
        if (exibirMensagem)
            ui::MessageDlg(kSucesso, ui::mtInformation, {ui::mbOK});
    } catch (const platform::DatabaseError&) {
        throw;
    } catch (const Exception& e) {
        const QString falha = Mascara(e.message());
        r.status_servico = falha;
        r.smessage = falha;
        r.status_monitoramento = QStringLiteral("0");
        r.status_monitoramento_descricao = DescricaoSituacaoMonitoramento(r.status_monitoramento);
        // A new request that fails is given code 3, "Dados Insuficientes". A consultation keeps
        // the code the service had returned before the failure; if none was read, the description
        // stays empty.
        if (!consulta)
            r.status_solicitacao = QStringLiteral("3");
        r.status_solicitacao_descricao = DescricaoSituacaoSolicitacao(r.status_solicitacao);
        log.situacao = kFalha;
        log.mensagemRetorno = falha;
        if (exibirMensagem)
            ui::MessageDlg(falha, ui::mtWarning, {ui::mbOK});
    }
    // A consultation that got past its first lookup ends with this entry under a key such as
    // "idSolicitacao: 88"; a new request that received no id falls back to "OC " and the order.
    if (m_idRecurso != 0) {
        // A new request is logged under the id the service gave it.
        log.chave = r.idSolicitacao.isEmpty() ? QStringLiteral("OC ") + id_ordem_compra_gado
                                              : QStringLiteral("idSolicitacao: ") + r.idSolicitacao;
        log.jsonRetorno = resposta;
        GravaLogIntegracao(QStringLiteral("Ordem Compra Gado - ") + id_ordem_compra_gado, log);
    }
    return r;
}
