/*
 * Acts as a SOAP service for the averbaCTe20 operation on top of FakeHttpServer. For each request
 * atende decodes the envelope with LeChamada, records the call, and answers with a queued HTTP
 * failure, a SOAP fault or a return document built by Documento, the last two wrapped by Envelope.
 * Tests script it beforehand through queues that are used up in order. One mutex guards the login,
 * the queues and the recorded calls, since the test and the HTTP handler both touch them.
 */
#include "support/FakeAverbacao.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kSoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kNs = QStringLiteral("urn:ATMWebSvr");

// Reads by depth, not by namespace: Envelope is level 1, Body 2, the operation 3 and its
// parameters 4.
FakeAverbacao::Chamada LeChamada(const QByteArray& corpo)
{
    FakeAverbacao::Chamada c;
    c.corpo = corpo;
    QXmlStreamReader r(corpo);
    int nivel = 0;
    // Malformed XML also ends the loop, since atEnd turns true on a parse error; the call then
    // holds whatever was read up to there.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++nivel;
            if (nivel == 3) {
                c.operacao = r.name().toString();
            } else if (nivel == 4) {
                const QString nome = r.name().toString();
                c.parametros.insert(nome, r.readElementText());
                // readElementText has already consumed the parameter's end tag, so the level is
                // lowered by hand. Without this the second parameter would count as level 5 and be
                // skipped.
                --nivel;
            }
        } else if (r.isEndElement()) {
            --nivel;
        }
    }
    return c;
}

QByteArray Envelope(const std::function<void(QXmlStreamWriter&)>& corpo)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeNamespace(kSoapEnv, QStringLiteral("SOAP-ENV"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Envelope"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Body"));
    corpo(w);
    // Also closes the Body and Envelope elements left open above.
    w.writeEndDocument();
    return xml;
}

} // namespace

FakeAverbacao::FakeAverbacao()
{
    m_http.setHandler([this](const FakeHttpServer::Request& request) { return atende(request); });
}

// An empty senha turns the login check off, whatever the other two values are.
void FakeAverbacao::defineLogin(const QString& usuario, const QString& senha, const QString& codatm)
{
    std::lock_guard lock(m_mutex);
    m_usuario = usuario;
    m_senha = senha;
    m_codatm = codatm;
}

void FakeAverbacao::responde(const Resposta& resposta)
{
    std::lock_guard lock(m_mutex);
    m_respostas.push_back(resposta);
}

void FakeAverbacao::falhaProxima(const FakeHttpServer::Reply& resposta)
{
    std::lock_guard lock(m_mutex);
    m_falhas.push_back(resposta);
}

// Returns a copy made under the lock, so a test can go through it while further requests arrive.
std::vector<FakeAverbacao::Chamada> FakeAverbacao::chamadas() const
{
    std::lock_guard lock(m_mutex);
    return m_chamadas;
}

// Builds the return document for the reply's type. SemElemento gives only a message; Erro and
// Erro001 give an error detail; the others give a Teste or Averbado element, with a protocol
// unless the type is SemProtocolo.
QString FakeAverbacao::Documento(const Resposta& r)
{
    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartElement(QStringLiteral("Retorno"));
    const bool erro = r.tipo == Tipo::Erro || r.tipo == Tipo::Erro001;
    if (r.tipo != Tipo::SemElemento) {
        w.writeStartElement(erro ? QStringLiteral("Erro") : r.tipo == Tipo::Teste ? QStringLiteral("Teste")
                                                                                   : QStringLiteral("Averbado"));
        w.writeTextElement(QStringLiteral("NumDoc"), r.numDoc);
        w.writeTextElement(QStringLiteral("SerieDoc"), QStringLiteral("1"));
        w.writeTextElement(QStringLiteral("FilialDoc"), QStringLiteral("2"));
        w.writeTextElement(QStringLiteral("CNPJEmissor"), QStringLiteral("12345678000276"));
        auto protocolo = [&] {
            w.writeStartElement(QStringLiteral("Protocolo"));
            w.writeTextElement(QStringLiteral("Data"), r.data);
            w.writeTextElement(QStringLiteral("Hora"), r.hora);
            w.writeTextElement(QStringLiteral("ProtocoloNumero"), r.protocolo);
            w.writeEndElement();
        };
        if (erro) {
            w.writeStartElement(QStringLiteral("ErroDetalhe"));
            w.writeTextElement(QStringLiteral("Codigo"), r.tipo == Tipo::Erro001 ? QStringLiteral("001") : r.codigoErro);
            w.writeTextElement(QStringLiteral("ValorEnviado"), QStringLiteral("10"));
            w.writeTextElement(QStringLiteral("ValorEsperado"), QStringLiteral("20"));
            w.writeTextElement(QStringLiteral("Limite"), QStringLiteral("30"));
            w.writeTextElement(QStringLiteral("DescCompleta"), r.tipo == Tipo::Erro001
                                                                   ? QStringLiteral("Documento já averbado")
                                                                   : r.descricao);
            // For code 001 the protocol sits inside the error detail, not beside it as in an
            // accepted document.
            if (r.tipo == Tipo::Erro001)
                protocolo();
            w.writeEndElement();
        } else if (r.tipo != Tipo::SemProtocolo) {
            protocolo();
        }
        w.writeEndElement();
    } else {
        w.writeTextElement(QStringLiteral("Mensagem"), QStringLiteral("Serviço em manutenção"));
    }
    w.writeEndElement();
    return xml;
}

FakeHttpServer::Reply FakeAverbacao::atende(const FakeHttpServer::Request& request)
{
    Chamada c = LeChamada(request.body);
    c.acao = QString::fromLatin1(request.header("SOAPAction"));
    // SOAPAction may arrive in double quotes; they are stripped so the comparison below works
    // either way. The size test leaves a lone quote untouched.
    if (c.acao.size() >= 2 && c.acao.startsWith(QLatin1Char('"')) && c.acao.endsWith(QLatin1Char('"')))
        c.acao = c.acao.mid(1, c.acao.size() - 2);
    c.contentType = QString::fromLatin1(request.header("Content-Type"));

    std::lock_guard lock(m_mutex);
    // Recorded before an answer is chosen, so calls that end in a failure or a fault show up in
    // chamadas too.
    m_chamadas.push_back(c);
    FakeHttpServer::Reply r;
    r.contentType = "text/xml; charset=utf-8";
    // A queued failure goes out first and replaces the whole reply, content type included. It
    // returns before m_respostas is touched, so the next scripted answer waits for the following
    // call.
    if (!m_falhas.empty()) {
        r = m_falhas.front();
        m_falhas.pop_front();
        return r;
    }
    Resposta resposta;
    // Taken before the action and login checks, so a call refused by either still uses up one
    // scripted answer. With the queue empty, a default Resposta is used.
    if (!m_respostas.empty()) {
        resposta = m_respostas.front();
        m_respostas.pop_front();
    }
    const bool loginErrado = !m_senha.isEmpty() && (c.parametros.value(QStringLiteral("usuario")) != m_usuario ||
                                                    c.parametros.value(QStringLiteral("senha")) != m_senha ||
                                                    c.parametros.value(QStringLiteral("codatm")) != m_codatm);
    // The action must name the same operation as the body, "urn:ATMWebSvr#averbaCTe20" here. This
    // comes before the login result, so a wrong action yields a fault even with a bad login.
    if (c.acao != QLatin1String("urn:ATMWebSvr#") + c.operacao || c.operacao != QLatin1String("averbaCTe20") ||
        resposta.tipo == Tipo::FalhaSoap) {
        r.status = 500;
        r.body = Envelope([&](QXmlStreamWriter& w) {
            w.writeStartElement(kSoapEnv, QStringLiteral("Fault"));
            w.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("SOAP-ENV:Server"));
            w.writeTextElement(QStringLiteral("faultstring"), resposta.tipo == Tipo::FalhaSoap
                                                                   ? QStringLiteral("Erro interno do servidor")
                                                                   : QStringLiteral("Ação desconhecida: ") + c.acao);
            w.writeEndElement();
        });
        return r;
    }
    // A wrong login overrides the scripted type, but travels as an ordinary error document with
    // status 200 rather than a fault.
    if (loginErrado) {
        resposta.tipo = Tipo::Erro;
        resposta.codigoErro = QStringLiteral("900");
        resposta.descricao = QStringLiteral("Usuário ou senha inválidos");
    }
    // Unscripted, the document's number is the CT-e's nCT, else the first number of the XML sent.
    if (resposta.numDoc.isEmpty()) {
        const QString xml = c.parametros.value(QStringLiteral("xmlCTe"));
        const auto nct = QRegularExpression(QStringLiteral("<nCT>(\\d+)</nCT>")).match(xml);
        // The fallback takes the first run of digits anywhere, so XML starting with a
        // version="1.0" declaration gives 1; with no digits the number stays empty.
        resposta.numDoc =
            nct.hasMatch() ? nct.captured(1) : QRegularExpression(QStringLiteral("\\d+")).match(xml).captured(0);
    }
    const QString documento = Documento(resposta);
    r.body = Envelope([&](QXmlStreamWriter& w) {
        w.writeNamespace(kNs, QStringLiteral("NS1"));
        w.writeStartElement(kNs, c.operacao + QStringLiteral("Response"));
        // writeTextElement escapes the document, so it travels as text inside the return element
        // and the client has to parse it a second time.
        w.writeTextElement(QStringLiteral("return"), documento);
        w.writeEndElement();
    });
    return r;
}
