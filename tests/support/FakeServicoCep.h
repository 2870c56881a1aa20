#pragma once
// The postal-code SOAP service (IQVRCep) on 127.0.0.1: answers ConsultaCep by the postal code
// asked and ConsultaEndereco with the entries scripted for it, as an RPC CepStructArray; a
// fault when told. Every call is recorded with its SOAPAction and parameters. Dead, slow and
// garbage peers come from the underlying FakeHttpServer.
#include "support/FakeHttpServer.h"

#include <QList>
#include <QMap>
#include <QString>
#include <mutex>
#include <vector>

class FakeServicoCep
{
public:
    struct Entrada
    {
        QString cod_munic;
        QString cep; // eight digits
        QString endereco;
        QString uf;
        QString nome_munic;
        QString bairro;
    };

    struct Chamada
    {
        QString acao;     // the SOAPAction header, quotes dropped
        QString operacao; // the body element's name
        QString ns;       // its namespace
        QMap<QString, QString> parametros;
    };

    FakeServicoCep();

    QString url() const { return m_http.url(QStringLiteral("/WS/ConsultaCepWS.dll/soap/IQVRCep")); }
    FakeHttpServer& http() { return m_http; }

    // The entries ConsultaCep answers for that postal code (eight digits); none when unset.
    void defineCep(const QString& cep, const QList<Entrada>& entradas);
    // The entries every ConsultaEndereco answers.
    void defineBusca(const QList<Entrada>& entradas);
    // Every call answers with this SOAP fault.
    void defineFalha(const QString& codigo, const QString& texto);
    // The next call is answered with this reply as it stands (delay, hang-up, raw bytes).
    void falhaProxima(const FakeHttpServer::Reply& resposta);

    std::vector<Chamada> chamadas() const;

private:
    FakeHttpServer::Reply responde(const FakeHttpServer::Request& request);

    mutable std::mutex m_mutex;
    QMap<QString, QList<Entrada>> m_ceps;
    QList<Entrada> m_busca;
    QString m_falhaCodigo;
    QString m_falhaTexto;
    std::vector<FakeHttpServer::Reply> m_falhas;
    std::vector<Chamada> m_chamadas;
    FakeHttpServer m_http; // last: its thread stops before the state it reads goes away
};
