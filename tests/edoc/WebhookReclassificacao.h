#pragma once
// The reclassification resource of the "BrelvaneWebhooks" integration pointed at a test's fake
// API, and the calls it leaves in the integration log.
#include "FakeHttpServer.h"
#include "TestDb.h"

#include <QByteArray>
#include <QString>
#include <ostream>
#include <vector>

inline void ConfiguraWebhookReclassificacao(const TestDb& db, const QString& url)
{
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 1510"));
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 151"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
                           "VALUES (151, 'BrelvaneWebhooks', :URL, 'integrador', 'segredo')"),
            {{QStringLiteral("URL"), url}});
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                           "NOME_RECURSO, STORED_PROCEDURE) VALUES (1510, 151, 'Reclassificacao', "
                           "'webhooks/reclassificacao')"));
}

// Calls of the log still waiting to be resolved.
inline int ChamadasPendentes(const TestDb& db)
{
    return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG WHERE RESOLVE_INTEGRACAO = 1")).toInt();
}

inline FakeHttpServer::Reply RespostaHttp(int status, const QByteArray& corpo)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.body = corpo;
    return r;
}

// How the fake integration answers a post, and what the sender makes of it.
struct CasoPeer
{
    const char* nome;
    int status;
    QByteArray corpo;
    enum { Responde, Recusa, Demora } modo;
    const char* aviso; // the failure's text; "" for any text, nullptr when the post succeeds
};

inline void PrintTo(const CasoPeer& c, std::ostream* os)
{
    *os << c.nome;
}

inline const std::vector<CasoPeer>& PeersReclassificacao()
{
    static const std::vector<CasoPeer> casos{
        {"OK", 200, R"({"status": "OK", "message": "recebido"})", CasoPeer::Responde, nullptr},
        {"ERRO", 200, R"({"status": "ERRO", "message": "Produto sem estoque"})", CasoPeer::Responde, "Produto sem estoque"},
        {"Forbidden", 403, "", CasoPeer::Responde, ""},
        {"Refused", 0, "", CasoPeer::Recusa, ""},
        {"TimeOut", 200, R"({"status": "OK", "message": "tarde"})", CasoPeer::Demora, ""},
        {"NotJson", 200, "<html>erro interno</html>", CasoPeer::Responde, ""}};
    return casos;
}

// Points the resource at the fake as the case needs (a closed port when it refuses) and makes a
// slow answer outlast the client's time-out; the time-out is restored when it goes.
class PeerReclassificacao
{
public:
    PeerReclassificacao(const TestDb& db, FakeHttpServer& api, const CasoPeer& c)
    {
        FakeHttpServer::Reply r = RespostaHttp(c.status, c.corpo);
        if (c.modo == CasoPeer::Demora)
            r.delayMs = 2500;
        api.setDefaultReply(r);
        ConfiguraWebhookReclassificacao(db, c.modo == CasoPeer::Recusa
                                                ? QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::closedPort())
                                                : api.url(QStringLiteral("/")));
        qputenv("TARVO_HTTP_TIMEOUT", c.modo == CasoPeer::Demora ? QByteArray("0.5") : QByteArray());
    }
    ~PeerReclassificacao() { qunsetenv("TARVO_HTTP_TIMEOUT"); }
    PeerReclassificacao(const PeerReclassificacao&) = delete;
    PeerReclassificacao& operator=(const PeerReclassificacao&) = delete;
};
