#pragma once
// The insurer's endorsement SOAP service (ATMWebSvr) on 127.0.0.1: answers averbaCTe20 with
// the scripted answers in order (endorsed by default), checks the login when one is set, and
// records each call with its SOAPAction, Content-Type, body and parameters. Dead, slow and
// garbage peers come from the underlying FakeHttpServer.
#include "support/FakeHttpServer.h"

#include <QMap>
#include <QString>
#include <deque>
#include <mutex>
#include <vector>

class FakeAverbacao
{
public:
    enum class Tipo { Averbado, Teste, Erro, Erro001, SemProtocolo, SemElemento, FalhaSoap };

    struct Resposta
    {
        Tipo tipo = Tipo::Averbado;
        QString numDoc;
        QString protocolo = QStringLiteral("06512260000000000000000000000000000001");
        QString data = QStringLiteral("28/12/2026");
        QString hora = QStringLiteral("10:11:12");
        QString codigoErro = QStringLiteral("999");
        QString descricao = QStringLiteral("Documento com erro de schema");
    };

    struct Chamada
    {
        QString acao; // SOAPAction, quotes dropped
        QString contentType;
        QByteArray corpo;
        QString operacao;
        QMap<QString, QString> parametros;
    };

    FakeAverbacao();

    // The installation's host: the client posts to host + "/index.soap".
    QString host() const { return m_http.url(QString()); }
    FakeHttpServer& http() { return m_http; }

    // A call with another login is answered as an error "900" of the insurer.
    void defineLogin(const QString& usuario, const QString& senha, const QString& codatm);
    void responde(const Resposta& resposta);
    // The next call is answered with this reply as it stands (delay, hang-up, raw bytes).
    void falhaProxima(const FakeHttpServer::Reply& resposta);

    std::vector<Chamada> chamadas() const;

    // The insurer's document (the return text) of an answer, as the service writes it.
    static QString Documento(const Resposta& r);

private:
    FakeHttpServer::Reply atende(const FakeHttpServer::Request& request);

    mutable std::mutex m_mutex;
    QString m_usuario, m_senha, m_codatm;
    std::deque<Resposta> m_respostas;
    std::deque<FakeHttpServer::Reply> m_falhas;
    std::vector<Chamada> m_chamadas;
    FakeHttpServer m_http; // last: its thread stops before the state it reads goes away
};
