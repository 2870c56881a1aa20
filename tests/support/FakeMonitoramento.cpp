/*
 * Answers a monitoring client's HTTP calls from state that a test sets up in memory, and writes
 * the database rows that describe this server as an integration API. Every request goes through
 * Atende, which deals with the login first, then the token check, then replies queued by the test,
 * and at last the resource itself. Requests filed over HTTP and those filed by Arquiva live in one
 * map, where the test moves them on by id. Test calls and Atende share the maps, queues and
 * counters, so whichever method touches them takes m_mutex.
 */
#include "support/FakeMonitoramento.h"

#include "support/TestDb.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Configura stores one row per name with the path "/" plus the name. url() followed by that path
// equals kPrefixo plus the name, which is what rota takes apart again, so the prefix here and the
// one in url() must change together.
const char* const kRecursos[] = {"autenticacao",          "pecuarista",           "propriedade",
                                 "vinculos",              "solicitacao",          "solicitacao_consulta",
                                 "monitoramento",         "pecuarista_novo",      "propriedade_nova",
                                 "vinculo_novo",          "gta_nova",             "nfe_nova",
                                 "pecuarista_files_novo", "propriedade_files_novo", "pecuarista_editar",
                                 "propriedade_editar",    "vinculo_editar",       "nfe_editar",
                                 "pecuarista_files_editar", "propriedade_files_editar"};

const QByteArray kPrefixo = "/api/v2/";

FakeHttpServer::Reply json(const QJsonDocument& doc, int status = 200)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = doc.toJson(QJsonDocument::Compact);
    return r;
}

FakeHttpServer::Reply json(const QJsonObject& o, int status = 200)
{
    return json(QJsonDocument(o), status);
}

FakeHttpServer::Reply json(const QJsonArray& a)
{
    return json(QJsonDocument(a));
}

// The lookups answer "not found" with a bare word instead of a JSON list, hence the separate
// content type.
FakeHttpServer::Reply texto(const QByteArray& body)
{
    FakeHttpServer::Reply r;
    r.body = body;
    r.contentType = "text/plain";
    return r;
}

// The resource name and the id after it: "/api/v2/monitoramento/5001" -> monitoramento, 5001.
QPair<QString, QString> rota(const QByteArray& path)
{
    // A path outside the prefix gives two empty strings, which match none of the resource names
    // tested in Atende.
    if (!path.startsWith(kPrefixo))
        return {};
    const QList<QByteArray> partes = path.mid(kPrefixo.size()).split('/');
    // value() returns an empty part when the path is too short, so "/api/v2/vinculos" gives
    // "vinculos" and an empty id.
    return {QString::fromUtf8(partes.value(0)), QString::fromUtf8(QByteArray::fromPercentEncoding(partes.value(1)))};
}

} // namespace

FakeMonitoramento::FakeMonitoramento()
{
    m_http.setHandler([this](const FakeHttpServer::Request& request) { return Atende(request); });
}

void FakeMonitoramento::Configura(TestDb& db, qint64 idApi) const
{
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, "
                           "DOMINIO) VALUES (:ID, 'SMGEO', :URL, :USUARIO, :SENHA, :DOMINIO)"),
            {{QStringLiteral("ID"), idApi},
             {QStringLiteral("URL"), url()},
             {QStringLiteral("USUARIO"), email},
             {QStringLiteral("SENHA"), senha},
             {QStringLiteral("DOMINIO"), dominio}});
    // Each API gets its own block of ids derived from its own: with idApi 50 the twenty names take
    // 5001 to 5020, and API 51 would start at 5101.
    qint64 id = idApi * 100;
    for (const char* recurso : kRecursos)
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                               "NOME_RECURSO, STORED_PROCEDURE) VALUES (:ID, :API, :NOME, :CAMINHO)"),
                {{QStringLiteral("ID"), ++id},
                 {QStringLiteral("API"), idApi},
                 {QStringLiteral("NOME"), QString::fromLatin1(recurso)},
                 {QStringLiteral("CAMINHO"), QStringLiteral("/") + QLatin1String(recurso)}});
    // There is no WHERE clause, so an API id already set in any row is replaced.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET NICEPLANET_ID_API = :ID"),
            {{QStringLiteral("ID"), idApi}});
}

// Calling it again with the same cpf replaces the id and status, so a test can change what the
// next lookup returns.
void FakeMonitoramento::Pecuarista(const QString& cpf, const QString& id, const QString& status)
{
    std::lock_guard lock(m_mutex);
    m_pecuaristas[cpf] = {id, status};
}

void FakeMonitoramento::Propriedade(const QString& car, const QString& id, const QString& status)
{
    std::lock_guard lock(m_mutex);
    m_propriedades[car] = {id, status};
}

// Pairs are appended unchecked: a repeated pair is listed twice, and the ids need not belong to a
// registered producer or property.
void FakeMonitoramento::Vinculo(const QString& propriedade, const QString& pecuarista)
{
    std::lock_guard lock(m_mutex);
    m_vinculos.append({propriedade, pecuarista});
}

// Stores the request in state 0, just as the "solicitacao" resource does, but needs no login and
// leaves no trace among the HTTP calls. Ids come from the counter that resource uses, so the two
// ways of filing never collide.
qint64 FakeMonitoramento::Arquiva(const QString& pecuarista, const QString& propriedade)
{
    std::lock_guard lock(m_mutex);
    Solicitacao s;
    s.pedido.insert(QStringLiteral("pecuarista"), pecuarista);
    s.pedido.insert(QStringLiteral("propriedade"), propriedade);
    m_solicitacoes[m_proximoId] = s;
    return m_proximoId++;
}

// at() throws std::out_of_range for an id that was never filed, where operator[] would quietly
// create an empty request. Responde and DadosInsuficientes rely on the same check.
void FakeMonitoramento::EmAnalise(qint64 id)
{
    std::lock_guard lock(m_mutex);
    m_solicitacoes.at(id).estado = 1;
}

void FakeMonitoramento::Responde(qint64 id, const QJsonObject& veredito)
{
    std::lock_guard lock(m_mutex);
    Solicitacao& s = m_solicitacoes.at(id);
    s.estado = 2;
    s.veredito = veredito;
    // A verdict without its own id gets one derived from the request: request 5001 becomes
    // monitoring id 95001, so the two kinds of id are easy to tell apart in a test.
    if (!s.veredito.contains(QLatin1String("id")))
        s.veredito.insert(QStringLiteral("id"), 90000 + id);
    // A fixed text keeps the answer the same on every run. Once set, it appears in
    // "solicitacao_consulta" as data_conclusao.
    s.dataConclusao = QStringLiteral("2026-12-16 14:05:09");
}

// Sets no completion date, so a request that was not answered before is reported with the opinion
// but without data_conclusao.
void FakeMonitoramento::DadosInsuficientes(qint64 id, const QString& parecer)
{
    std::lock_guard lock(m_mutex);
    Solicitacao& s = m_solicitacoes.at(id);
    s.estado = 3;
    s.parecer = parecer;
}

// Unlike the methods that change a request, this one accepts an unknown id and returns -1, which
// is no valid state.
int FakeMonitoramento::Estado(qint64 id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_solicitacoes.find(id);
    return it == m_solicitacoes.end() ? -1 : it->second.estado;
}

QJsonObject FakeMonitoramento::Pedido(qint64 id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_solicitacoes.find(id);
    return it == m_solicitacoes.end() ? QJsonObject() : it->second.pedido;
}

// Replies queue up per resource and are used once each, in the order given; when the queue is
// empty the resource answers normally again.
void FakeMonitoramento::ProximaResposta(const QString& recurso, const FakeHttpServer::Reply& reply)
{
    std::lock_guard lock(m_mutex);
    m_roteiro[recurso].push_back(reply);
}

// Built from the server's request log through rota, so ids are dropped and a path outside the
// prefix shows up as an empty name.
QStringList FakeMonitoramento::Recursos() const
{
    QStringList l;
    for (const auto& r : m_http.requests())
        l << rota(r.path()).first;
    return l;
}

QString FakeMonitoramento::Token() const
{
    std::lock_guard lock(m_mutex);
    return m_token;
}

// The tokens come out of a hash set, so their order says nothing about when they were issued;
// Token() gives the latest.
QStringList FakeMonitoramento::Tokens() const
{
    std::lock_guard lock(m_mutex);
    return QStringList(m_tokens.begin(), m_tokens.end());
}

// Counts calls stopped by the token check; a login with wrong credentials is not among them.
int FakeMonitoramento::TokensRecusados() const
{
    std::lock_guard lock(m_mutex);
    return m_recusados;
}

FakeHttpServer::Reply FakeMonitoramento::Atende(const FakeHttpServer::Request& request)
{
    // Held until the reply is built, so a test changing state at the same time is seen either
    // wholly or not at all.
    std::lock_guard lock(m_mutex);
    const auto [recurso, id] = rota(request.path());
    // A body that is not a JSON object becomes an empty one, so every field then reads as an empty
    // string instead of failing.
    const QJsonObject corpo = QJsonDocument::fromJson(request.body).object();

    if (recurso == QLatin1String("autenticacao")) {
        // A refused login still answers with status 200; the client can tell it only by the error
        // member and the absence of X-Token.
        if (request.method != "POST" || corpo.value(QLatin1String("email")).toString() != email ||
            corpo.value(QLatin1String("senha")).toString() != senha ||
            corpo.value(QLatin1String("dominio")).toString() != dominio)
            return json(QJsonObject{{QStringLiteral("error"), true},
                                    {QStringLiteral("message"), QStringLiteral("Usuário ou senha inválidos")}});
        // A new token each time; every token handed out stays valid.
        m_token = QStringLiteral("tk-%1-9f8e7d6c5b4a").arg(++m_emissoes);
        m_tokens.insert(m_token);
        return json(QJsonObject{{QStringLiteral("X-Token"), m_token},
                                {QStringLiteral("message"), QStringLiteral("Autenticado")}});
    }

    // Guards every resource but the login, unknown names included. It comes before the queued
    // replies, so a refused call does not use one up.
    if (!m_tokens.contains(QString::fromUtf8(request.header("X-Token")))) {
        ++m_recusados;
        return json(QJsonObject{{QStringLiteral("error"), true}, {QStringLiteral("message"), QStringLiteral("Token inválido")}},
                    401);
    }

    // A drained queue stays in the map, so finding the resource is not enough: front() on an empty
    // deque is undefined.
    if (auto it = m_roteiro.find(recurso); it != m_roteiro.end() && !it->second.empty()) {
        FakeHttpServer::Reply r = it->second.front();
        it->second.pop_front();
        return r;
    }

    if (recurso == QLatin1String("pecuarista")) {
        const QString cpf = corpo.value(QLatin1String("cpf")).toString();
        // Checked first because operator[] on a non-const QMap would insert an empty producer for
        // the unknown cpf, and the next lookup would then find it.
        if (!m_pecuaristas.contains(cpf))
            return texto("FALSE");
        return json(QJsonArray{QJsonObject{{QStringLiteral("id"), m_pecuaristas[cpf].first},
                                           {QStringLiteral("status"), m_pecuaristas[cpf].second}}});
    }
    if (recurso == QLatin1String("propriedade")) {
        const QString car = corpo.value(QLatin1String("car")).toString();
        if (!m_propriedades.contains(car))
            return texto("false");
        return json(QJsonArray{QJsonObject{{QStringLiteral("id"), m_propriedades[car].first},
                                           {QStringLiteral("status"), m_propriedades[car].second}}});
    }
    // Returns the whole list whatever the request asks for; with no links it is an empty array.
    if (recurso == QLatin1String("vinculos")) {
        QJsonArray lista;
        for (const auto& [propriedade, pecuarista] : m_vinculos)
            lista.append(QJsonObject{{QStringLiteral("propriedade"), propriedade},
                                     {QStringLiteral("pecuarista"), pecuarista}});
        return json(lista);
    }
    if (recurso == QLatin1String("solicitacao")) {
        // toString() yields an empty string for anything but a JSON string, so ids sent as numbers
        // are refused like missing ones. The refusal comes before an id is taken from the counter.
        if (corpo.value(QLatin1String("pecuarista")).toString().isEmpty() ||
            corpo.value(QLatin1String("propriedade")).toString().isEmpty())
            return json(QJsonObject{{QStringLiteral("error"), true},
                                    {QStringLiteral("message"), QStringLiteral("Pecuarista e propriedade obrigatórios")}});
        Solicitacao s;
        s.pedido = corpo;
        const qint64 novo = m_proximoId++;
        m_solicitacoes[novo] = s;
        return json(QJsonObject{{QStringLiteral("error"), false},
                                {QStringLiteral("insert_id"), novo},
                                {QStringLiteral("status_solicitacao"), QStringLiteral("0")},
                                {QStringLiteral("data_solicitacao"), QStringLiteral("2026-12-15 08:30:00")},
                                {QStringLiteral("status"), QStringLiteral("Solicitação registrada")}});
    }
    // Both take the id of the request from the path, even though the verdict has its own:
    // "monitoramento/5001" returns the verdict with id 95001.
    if (recurso == QLatin1String("solicitacao_consulta") || recurso == QLatin1String("monitoramento")) {
        if (request.method != "GET")
            return json(QJsonObject{{QStringLiteral("error"), true}, {QStringLiteral("message"), QStringLiteral("Método")}},
                        405);
        // An empty or non-numeric id converts to 0, which is never filed because the counter
        // starts at 5001, so it gets the empty list of an unknown request.
        const auto it = m_solicitacoes.find(id.toLongLong());
        if (it == m_solicitacoes.end())
            return json(QJsonArray());
        const Solicitacao& s = it->second;
        // The verdict is shown in state 2 alone; before that the answer is the same empty list as
        // for an unknown id.
        if (recurso == QLatin1String("monitoramento"))
            return json(s.estado == 2 ? QJsonArray{s.veredito} : QJsonArray());
        // The state goes out as text, "0" to "3", while the id is a number. The opinion and the
        // date are added when they have been set, whatever the state.
        QJsonObject consulta{{QStringLiteral("id"), it->first},
                             {QStringLiteral("status"), QStringLiteral("Consulta realizada")},
                             {QStringLiteral("status_solicitacao"), QString::number(s.estado)}};
        if (!s.parecer.isEmpty())
            consulta.insert(QStringLiteral("parecer"), s.parecer);
        if (!s.dataConclusao.isEmpty())
            consulta.insert(QStringLiteral("data_conclusao"), s.dataConclusao);
        return json(QJsonArray{consulta});
    }
    // The register and alter resources: accepted with a new id.
    return json(QJsonObject{{QStringLiteral("error"), false}, {QStringLiteral("insert_id"), m_proximoId++}});
}
