#pragma once
// The fleet-monitoring SOAP service (SiviraFullWebServiceSoap, document/literal) on 127.0.0.1:
// checks each call's SOAPAction (the namespace, "/" and the operation) and its Login and Senha,
// reads the trip ImportarViagem brings (Viagem with its Entrega, NotaFiscal and Item elements)
// and the parameters of the other calls, and answers a Retorno with the Id and Mensagem the test
// chose, a SOAP fault or an HTTP error. Dead, slow and garbage peers come from FakeHttpServer.
#include "support/FakeHttpServer.h"

#include <QList>
#include <QMap>
#include <QString>

#include <deque>
#include <mutex>
#include <vector>

class FakeMonitoramentoFrota
{
public:
    // An element as the service reads it: the texts of its simple children in the service's
    // namespace, and the entries of its list (Entregas of a Viagem, NotasFiscais of an Entrega,
    // Itens of a NotaFiscal), each entry under its item name ("Entrega" ...); others are ignored.
    struct Registro
    {
        QMap<QString, QString> campos;
        QMap<QString, QList<Registro>> listas;

        QString campo(const QString& nome) const { return campos.value(nome); }
        QList<Registro> lista(const QString& nome) const { return listas.value(nome); }
    };

    struct Chamada
    {
        QString acao;     // the SOAPAction header, quotes dropped
        QString operacao; // the body element's name
        QString ns;       // its namespace
        QString login;
        QString senha;
        Registro parametros; // the simple parameters after the login
        Registro viagem;     // the trip of ImportarViagem
    };

    // The namespace the default settings give the service.
    explicit FakeMonitoramentoFrota(
        const QString& ns = QStringLiteral("http://www.ravex.com.br/sivirafull/Service.asmx"));

    // The login the service accepts; any other gets a fault.
    const QString login = QStringLiteral("frigorifico-frota");
    const QString senha = QStringLiteral("Fr0ta-S0AP#4417");

    QString url() const { return m_http.url(QStringLiteral("/sivirafull/Service.asmx")); }
    FakeHttpServer& http() { return m_http; }

    // Every following call answers a Retorno with this Id and Mensagem (Identificador: the one the
    // call brought), under this result element (empty: the operation's name and "Result").
    void Responde(int id, const QString& mensagem, const QString& elementoResultado = {});
    // The next call answers this SOAP fault (HTTP 500), or this HTTP status and body.
    void Falha(const QString& texto);
    void ErroHttp(int status, const QByteArray& corpo);

    std::vector<Chamada> chamadas() const;

private:
    FakeHttpServer::Reply Atende(const FakeHttpServer::Request& request);

    const QString m_ns;
    mutable std::mutex m_mutex;
    int m_id = 1;
    QString m_mensagem = QStringLiteral("Viagem importada");
    QString m_elementoResultado;
    std::deque<FakeHttpServer::Reply> m_roteiro;
    std::vector<Chamada> m_chamadas;
    FakeHttpServer m_http; // last: its thread stops before the state above goes
};
