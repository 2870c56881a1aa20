#pragma once
// A trip-monitoring REST service (Pathfind, Trafegus or Ravex) on FakeHttpServer: the token
// route hands out numbered tokens and counts them, every other route checks the credentials
// the service expects (Basic with the X-App header for Trafegus, Bearer for the others) and
// answers from its own script.
#include "FakeHttpServer.h"

#include <QMap>
#include <QString>

class FakeMonitoramentoViagens
{
public:
    enum class Servico { Pathfind, Trafegus, Ravex };

    explicit FakeMonitoramentoViagens(Servico servico, const QByteArray& caminhoToken = "/auth");

    QString url() const { return m_server.url(); }
    FakeHttpServer& server() { return m_server; }

    // Scripted replies of one route ("POST /viagem"), used in order; an unscripted route is 404.
    void rota(const QByteArray& metodoCaminho, const FakeHttpServer::Reply& resposta);
    // The token route's next reply instead of a fresh token.
    void respostaToken(const FakeHttpServer::Reply& resposta);
    // A token issued elsewhere (one stored in the database) that the routes accept.
    void aceitaToken(const QByteArray& token);
    // Trafegus: the Basic credentials and the application code every route requires.
    void esperaBasic(const QByteArray& usuario, const QByteArray& senha, const QByteArray& app);

    int tokensEmitidos() const;
    QByteArray ultimoToken() const;
    std::vector<FakeHttpServer::Request> requests() const { return m_server.requests(); }

private:
    FakeHttpServer::Reply responde(const FakeHttpServer::Request& r);

    Servico m_servico;
    QByteArray m_caminhoToken;
    mutable std::mutex m_mutex;
    QMap<QByteArray, std::deque<FakeHttpServer::Reply>> m_rotas;
    std::deque<FakeHttpServer::Reply> m_respostasToken;
    QList<QByteArray> m_tokens;
    QByteArray m_basic;
    QByteArray m_app;
    int m_emitidos = 0;
    FakeHttpServer m_server; // last: its thread stops before the script goes
};
