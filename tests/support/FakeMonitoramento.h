#pragma once
// The supplier socio-environmental monitoring service ("SMGEO") on 127.0.0.1, for the
// monitoring client and the order window: a login that hands out a token and checks it on
// every other call, the producer and property lookups, and monitoring requests that move
// from 0 (open) to 1 (under analysis) and then to 2 (answered, with a verdict) or 3
// (insufficient data, with the analyst's opinion) as the test says.
#include "support/FakeHttpServer.h"

#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>

#include <deque>
#include <map>
#include <mutex>

class TestDb;

class FakeMonitoramento
{
public:
    FakeMonitoramento();

    // Credentials the service accepts (the database row must carry them).
    const QString email = QStringLiteral("compras@frigorifico.test");
    const QString senha = QStringLiteral("Pr0va-SMGEO-7781");
    const QString dominio = QStringLiteral("frigorifico-demo");

    // The API "SMGEO" on this service with every resource (path "/" + resource name), and
    // NICEPLANET_ID_API of every company's purchase parameters.
    void Configura(TestDb& db, qint64 idApi = 50) const;
    QString url() const { return m_http.url(QStringLiteral("/api/v2")); }

    // Producers and properties the service knows.
    void Pecuarista(const QString& cpf, const QString& id, const QString& status = QStringLiteral("Ativo"));
    void Propriedade(const QString& car, const QString& id, const QString& status = QStringLiteral("Ativa"));
    void Vinculo(const QString& propriedade, const QString& pecuarista);

    // A request filed at the service by someone else; its id.
    qint64 Arquiva(const QString& pecuarista, const QString& propriedade);
    void EmAnalise(qint64 id);
    // Answered: the verdict's members (the service adds "id", the monitoring id, when absent).
    void Responde(qint64 id, const QJsonObject& veredito);
    void DadosInsuficientes(qint64 id, const QString& parecer);
    int Estado(qint64 id) const;
    QJsonObject Pedido(qint64 id) const; // the request's body as filed

    // The next call of this resource (its name, e.g. "solicitacao") gets this reply instead.
    void ProximaResposta(const QString& recurso, const FakeHttpServer::Reply& reply);

    std::vector<FakeHttpServer::Request> requests() const { return m_http.requests(); }
    // The resources called, in order ("autenticacao", "solicitacao_consulta" ...).
    QStringList Recursos() const;
    QString Token() const; // the latest handed out
    QStringList Tokens() const;
    // How many calls came with a missing or stale token.
    int TokensRecusados() const;

private:
    struct Solicitacao
    {
        QJsonObject pedido;
        int estado = 0;
        QString parecer;
        QJsonObject veredito;
        QString dataConclusao;
    };

    FakeHttpServer::Reply Atende(const FakeHttpServer::Request& request);

    mutable std::mutex m_mutex;
    QString m_token; // the latest
    QSet<QString> m_tokens;
    int m_emissoes = 0;
    int m_recusados = 0;
    qint64 m_proximoId = 5001;
    std::map<qint64, Solicitacao> m_solicitacoes;
    QMap<QString, QPair<QString, QString>> m_pecuaristas;  // cpf -> id, status
    QMap<QString, QPair<QString, QString>> m_propriedades; // car -> id, status
    QList<QPair<QString, QString>> m_vinculos;             // propriedade, pecuarista
    std::map<QString, std::deque<FakeHttpServer::Reply>> m_roteiro;
    FakeHttpServer m_http; // last: its thread stops before the state above goes
};
