/*
 * Replaces the SOAP, SafeTrace and REST trip senders with test doubles through the freight install
 * functions. A scripted double appends its call to the shared list and then returns what its
 * resposta function gives; an HTTP double posts a short body through ClienteHttp, turns the JSON
 * reply into the sender's result and writes nothing to the list. Instalados puts the scripted
 * doubles in place, keeps the senders they displaced and puts those back when it is destroyed. A
 * test that wants a real connection swaps a double with usa after that.
 */
#pragma once
// Doubles of the trip-monitoring and traceability senders. Each records its calls in one shared
// list ("soap ImportarViagem 10", "safetrace 10 7201", "rest T 1 10"), so a test sees which
// service got what and in which order. The scripted ones answer from a function; the HTTP ones
// talk to a FakeHttpServer, so a dead, slow or garbage-answering peer fails them for real.
#include "freight/EnviosMonitoramento.h"
#include "platform/net/Http.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace duplos {

using Registro = std::shared_ptr<QStringList>;

// Scripted SOAP sender. Unless a test replaces resposta, each operation answers code 7 and the
// operation's name followed by " ok", with the last two values empty.
class ViagemSoap : public freight::EnvioViagemSoap
{
public:
    explicit ViagemSoap(Registro registro) : m_registro(std::move(registro)) {}
    // Operation and identifier (the shipping list) to the answer; raising fails the call.
    std::function<freight::RespostaViagem(const QString&, const QString&)> resposta = [](const QString& op,
                                                                                         const QString&) {
        return freight::RespostaViagem{7, op + QStringLiteral(" ok"), {}, {}};
    };
    freight::ParametrosViagemSoap ultimos;
    QString ultimoCnpj;

    freight::RespostaViagem ImportarViagem(const freight::ParametrosViagemSoap& p, qint64 romaneio) override
    {
        // Parameters and list entry are stored before resposta runs, so a resposta that raises
        // still leaves the attempted call visible to the test.
        ultimos = p;
        *m_registro << QStringLiteral("soap ImportarViagem %1").arg(romaneio);
        return resposta(QStringLiteral("ImportarViagem"), QString::number(romaneio));
    }
    freight::RespostaViagem CancelarViagem(const freight::ParametrosViagemSoap& p, const QString& idViagem,
                                           const QString& identificador, const QString& cnpj) override
    {
        ultimos = p;
        ultimoCnpj = cnpj;
        *m_registro << QStringLiteral("soap CancelarViagem %1 %2").arg(idViagem, identificador);
        // resposta receives the identifier, not the trip id: cancelling trip 7 of shipping list 10
        // records "soap CancelarViagem 7 10" but calls resposta("CancelarViagem", "10").
        return resposta(QStringLiteral("CancelarViagem"), identificador);
    }

private:
    Registro m_registro;
};

class SafeTrace : public freight::EnvioSafeTrace
{
public:
    explicit SafeTrace(Registro registro) : m_registro(std::move(registro)) {}
    // Receives the shipping list and then the order, and is called once per envioXML, so a test
    // can refuse one order and accept the next.
    std::function<QString(qint64, qint64)> resposta = [](qint64, qint64) { return QStringLiteral("OK"); };

    QString envioXML(const freight::ParametrosSafeTrace&, qint64 romaneio, qint64 pedido) override
    {
        *m_registro << QStringLiteral("safetrace %1 %2").arg(romaneio).arg(pedido);
        return resposta(romaneio, pedido);
    }

private:
    Registro m_registro;
};

class ViagemRest : public freight::EnvioViagemRest
{
public:
    explicit ViagemRest(Registro registro) : m_registro(std::move(registro)) {}
    // The default accepts the trip: for shipping list 10 it returns true and "Viagem 10
    // integrada".
    std::function<freight::RespostaViagemRest(qint64)> resposta = [](qint64 romaneio) {
        return freight::RespostaViagemRest{true, QStringLiteral("Viagem %1 integrada").arg(romaneio)};
    };

    freight::RespostaViagemRest EnviaViagem(const QString& layout, int empresa, qint64 romaneio) override
    {
        *m_registro << QStringLiteral("rest %1 %2 %3").arg(layout).arg(empresa).arg(romaneio);
        return resposta(romaneio);
    }

private:
    Registro m_registro;
};

// A client of a peer at `url` answering {"codigo": n, "texto": "..."}: no connection, a time-out
// and an answer it cannot read each raise with their cause.
class ClienteHttp
{
public:
    explicit ClienteHttp(QString url) : m_url(std::move(url))
    {
        // Limits of about half a second make a dead or silent peer fail quickly instead of holding
        // up the test run.
        m_http.setConnectTimeout(std::chrono::milliseconds(500));
        m_http.setTimeout(std::chrono::milliseconds(600));
    }
    net::HttpReply chama(const QByteArray& corpo) { return m_http.post(m_url, corpo); }

    // Turns the transport error into the text the exceptions carry. Errors other than a refused
    // connection or a time-out share the "resposta ilegível" text, which objeto also uses for a
    // bad body.
    static QString causa(const net::HttpReply& r)
    {
        switch (r.error) {
        case net::HttpError::ConnectionRefused:
            return QStringLiteral("conexão recusada");
        case net::HttpError::Timeout:
            return QStringLiteral("sem resposta no tempo limite");
        default:
            return QStringLiteral("resposta ilegível");
        }
    }
    // The answer's object; raises for a failed call or a body that is not one.
    static QJsonObject objeto(const net::HttpReply& r)
    {
        // Transport failures are sorted out before the body is parsed, so they keep their own
        // cause instead of being reported as an unreadable answer.
        if (r.failed())
            throw platform::Exception(causa(r));
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        // Only "codigo" is required. A 200 reply of {"codigo": 3} passes, and callers then read a
        // missing "texto" as an empty string; a "codigo" that is not a number reads as 0.
        if (r.status != 200 || !doc.isObject() || !doc.object().contains(QStringLiteral("codigo")))
            throw platform::Exception(QStringLiteral("resposta ilegível"));
        return doc.object();
    }

private:
    QString m_url;
    net::Http m_http;
};

class ViagemSoapHttp : public freight::EnvioViagemSoap
{
public:
    explicit ViagemSoapHttp(const QString& url) : m_cliente(url) {}
    freight::RespostaViagem ImportarViagem(const freight::ParametrosViagemSoap&, qint64 romaneio) override
    {
        // Kept in a variable because the same bytes are also returned as the request text in the
        // third value; for shipping list 10 they are "ImportarViagem 10". The raw reply goes in
        // the fourth.
        const QByteArray corpo = "ImportarViagem " + QByteArray::number(romaneio);
        const net::HttpReply r = m_cliente.chama(corpo);
        const QJsonObject o = ClienteHttp::objeto(r);
        return {o.value(QStringLiteral("codigo")).toInt(), o.value(QStringLiteral("texto")).toString(),
                QString::fromUtf8(corpo), QString::fromUtf8(r.body)};
    }
    freight::RespostaViagem CancelarViagem(const freight::ParametrosViagemSoap&, const QString& idViagem,
                                           const QString&, const QString&) override
    {
        // Only the trip id travels, as in "CancelarViagem 7"; the parameters, identifier and CNPJ
        // are ignored, and the request text in the result stays empty.
        const net::HttpReply r = m_cliente.chama("CancelarViagem " + idViagem.toUtf8());
        const QJsonObject o = ClienteHttp::objeto(r);
        return {o.value(QStringLiteral("codigo")).toInt(),
                o.value(QStringLiteral("texto")).toString(),
                {},
                QString::fromUtf8(r.body)};
    }

private:
    ClienteHttp m_cliente;
};

class SafeTraceHttp : public freight::EnvioSafeTrace
{
public:
    explicit SafeTraceHttp(const QString& url) : m_cliente(url) {}
    QString envioXML(const freight::ParametrosSafeTrace&, qint64 romaneio, qint64 pedido) override
    {
        // The body is the two numbers, such as "10 7201". The result is "texto" alone: the value
        // of "codigo" is not looked at, but objeto raises if it is absent.
        const QJsonObject o = ClienteHttp::objeto(
            m_cliente.chama(QByteArray::number(romaneio) + ' ' + QByteArray::number(pedido)));
        return o.value(QStringLiteral("texto")).toString();
    }

private:
    ClienteHttp m_cliente;
};

// No connection is the address's fault, a time-out the way out's.
class ViagemRestHttp : public freight::EnvioViagemRest
{
public:
    explicit ViagemRestHttp(const QString& url) : m_cliente(url) {}
    freight::RespostaViagemRest EnviaViagem(const QString&, int, qint64 romaneio) override
    {
        const net::HttpReply r = m_cliente.chama(QByteArray::number(romaneio));
        // Tested before failed(), which covers these errors too and would otherwise report them as
        // Acesso instead of Url.
        if (r.error == net::HttpError::ConnectionRefused || r.error == net::HttpError::Dns)
            throw freight::FalhaComunicacaoViagem(freight::FalhaComunicacaoViagem::Tipo::Url,
                                                  ClienteHttp::causa(r));
        if (r.failed())
            throw freight::FalhaComunicacaoViagem(freight::FalhaComunicacaoViagem::Tipo::Acesso,
                                                  ClienteHttp::causa(r));
        // Reached only once the peer has answered, so a wrong status or an unreadable body raises
        // objeto's platform::Exception rather than a FalhaComunicacaoViagem.
        const QJsonObject o = ClienteHttp::objeto(r);
        // The trip counts as accepted when "codigo" is above zero: 1 gives true, while 0 or a
        // negative number gives false with the peer's text.
        return {o.value(QStringLiteral("codigo")).toInt() > 0, o.value(QStringLiteral("texto")).toString()};
    }

private:
    ClienteHttp m_cliente;
};

// The three doubles installed for one test, the program's senders back afterwards.
class Instalados
{
public:
    Instalados() : registro(std::make_shared<QStringList>())
    {
        auto s = std::make_unique<ViagemSoap>(registro);
        auto t = std::make_unique<SafeTrace>(registro);
        auto r = std::make_unique<ViagemRest>(registro);
        // Raw pointers are taken before ownership moves to the install functions, so the test can
        // still script the doubles and read what they stored.
        soap = s.get();
        safeTrace = t.get();
        rest = r.get();
        // Each install call hands back the sender it displaced. It is held here because the
        // destructor needs it to undo the installation.
        m_soap = freight::instalaEnvioViagemSoap(std::move(s));
        m_safeTrace = freight::instalaEnvioSafeTrace(std::move(t));
        m_rest = freight::instalaEnvioViagemRest(std::move(r));
    }
    ~Instalados()
    {
        // Puts the kept sender back whichever double is current by then, scripted or HTTP; the
        // double that comes out is dropped.
        freight::instalaEnvioViagemSoap(std::move(m_soap));
        freight::instalaEnvioSafeTrace(std::move(m_safeTrace));
        freight::instalaEnvioViagemRest(std::move(m_rest));
    }
    Instalados(const Instalados&) = delete;
    Instalados& operator=(const Instalados&) = delete;

    // An HTTP double in place of a scripted one (dropped; the program's senders still come back).
    void usa(std::unique_ptr<freight::EnvioViagemSoap> envio)
    {
        // The displaced double is not kept, so the matching raw pointer (soap, safeTrace or rest)
        // must not be used after this call. m_soap is left alone, as it still holds the program's
        // own sender.
        freight::instalaEnvioViagemSoap(std::move(envio));
    }
    void usa(std::unique_ptr<freight::EnvioSafeTrace> envio)
    {
        freight::instalaEnvioSafeTrace(std::move(envio));
    }
    void usa(std::unique_ptr<freight::EnvioViagemRest> envio)
    {
        freight::instalaEnvioViagemRest(std::move(envio));
    }

    // One list shared by the scripted doubles, so the order of calls across different services can
    // be checked.
    Registro registro;
    ViagemSoap* soap;
    SafeTrace* safeTrace;
    ViagemRest* rest;

private:
    std::unique_ptr<freight::EnvioViagemSoap> m_soap;
    std::unique_ptr<freight::EnvioSafeTrace> m_safeTrace;
    std::unique_ptr<freight::EnvioViagemRest> m_rest;
};

} // namespace duplos
