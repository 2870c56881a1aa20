/*
 * Plays a trip-monitoring HTTP service that issues bearer tokens or, for one kind of service,
 * checks a Basic login, and then answers with replies the test queued per route. Every request
 * goes through responde, which shares tokens, queues and counters with the test's calls under
 * m_mutex.
 */
#include "FakeMonitoramentoViagens.h"

FakeMonitoramentoViagens::FakeMonitoramentoViagens(Servico servico, const QByteArray& caminhoToken)
    : m_servico(servico), m_caminhoToken(caminhoToken)
{
    m_server.setHandler([this](const FakeHttpServer::Request& r) { return responde(r); });
}

// The key is the method, one space and the path, as in "GET /viagens", and must match what
// responde builds.
void FakeMonitoramentoViagens::rota(const QByteArray& metodoCaminho, const FakeHttpServer::Reply& resposta)
{
    std::lock_guard lock(m_mutex);
    m_rotas[metodoCaminho].push_back(resposta);
}

void FakeMonitoramentoViagens::respostaToken(const FakeHttpServer::Reply& resposta)
{
    std::lock_guard lock(m_mutex);
    m_respostasToken.push_back(resposta);
}

void FakeMonitoramentoViagens::aceitaToken(const QByteArray& token)
{
    std::lock_guard lock(m_mutex);
    m_tokens.append(token);
}

void FakeMonitoramentoViagens::esperaBasic(const QByteArray& usuario, const QByteArray& senha,
                                           const QByteArray& app)
{
    std::lock_guard lock(m_mutex);
    // Stored as the complete header value, so responde can compare it whole.
    m_basic = "Basic " + (usuario + ':' + senha).toBase64();
    m_app = app;
}

int FakeMonitoramentoViagens::tokensEmitidos() const
{
    std::lock_guard lock(m_mutex);
    return m_emitidos;
}

QByteArray FakeMonitoramentoViagens::ultimoToken() const
{
    std::lock_guard lock(m_mutex);
    return m_tokens.isEmpty() ? QByteArray() : m_tokens.last();
}

FakeHttpServer::Reply FakeMonitoramentoViagens::responde(const FakeHttpServer::Request& r)
{
    std::lock_guard lock(m_mutex);
    FakeHttpServer::Reply negado;
    negado.status = 401;
    negado.body = R"({"message":"unauthorized"})";
    if (r.path() == m_caminhoToken && m_servico != Servico::Trafegus) {
        // Counts scripted token replies too, failures included.
        ++m_emitidos;
        // A token inside a scripted reply is not registered; the test must pass it to aceitaToken
        // before calls with it are let in.
        if (!m_respostasToken.empty()) {
            FakeHttpServer::Reply scripted = m_respostasToken.front();
            m_respostasToken.pop_front();
            return scripted;
        }
        const QByteArray token = "tok-" + QByteArray::number(m_emitidos) + "-a8Zq";
        m_tokens.append(token);
        FakeHttpServer::Reply novo;
        novo.body = m_servico == Servico::Pathfind ? R"({"token":")" + token + R"("})"
                                                   : R"({"access_token":")" + token + R"(","token_type":"bearer"})";
        return novo;
    }
    const QByteArray autorizacao = r.header("Authorization");
    if (m_servico == Servico::Trafegus) {
        if (autorizacao != m_basic || r.header("X-App-Trafegus") != m_app)
            return negado;
    } else if (!autorizacao.startsWith("Bearer ") || !m_tokens.contains(autorizacao.mid(7))) {
        return negado;
    }
    // Looked up after authorization, so a refused call gets 401 and uses up no reply.
    auto it = m_rotas.find(r.method + ' ' + r.path());
    if (it == m_rotas.end() || it->empty()) {
        FakeHttpServer::Reply naoHa;
        naoHa.status = 404;
        naoHa.body = R"({"message":"not found"})";
        return naoHa;
    }
    FakeHttpServer::Reply resposta = it->front();
    // The last reply stays in place: with A and B queued, calls get A, B, B and so on.
    if (it->size() > 1)
        it->pop_front();
    return resposta;
}
