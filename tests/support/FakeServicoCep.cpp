/*
 * Answers a postal-code SOAP service from scripted entries. Each HTTP request is parsed into a
 * Chamada and logged, then gets the first answer that applies: a queued one-time reply, the
 * standing fault, or the entries for the operation named in the body. Scripts and log share one
 * mutex, since the test fills and reads them while the HTTP server calls the handler.
 */
#include "support/FakeServicoCep.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kSoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kNs = QStringLiteral("urn:U_QVR-IQVRCep");
// Declared as ns2 in the answers, where the type names of the array and its items refer to it.
const QString kTipos = QStringLiteral("urn:ActionWebService");

// The RPC element inside Body and its parameters' texts.
FakeServicoCep::Chamada LeChamada(const QByteArray& corpo)
{
    FakeServicoCep::Chamada c;
    QXmlStreamReader r(corpo);
    // Counts open elements: Envelope is 1, Body 2, the operation 3 and its parameters 4. The first
    // element at depth 3 is the operation, whatever its parent is called. Malformed XML ends the
    // loop and leaves what was read up to there.
    int nivel = 0;
    int nivelOperacao = -1;
    QString parametro;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++nivel;
            if (nivelOperacao < 0 && nivel == 3) {
                nivelOperacao = nivel;
                c.operacao = r.name().toString();
                c.ns = r.namespaceUri().toString();
            } else if (nivelOperacao > 0 && nivel == nivelOperacao + 1) {
                parametro = r.name().toString();
                // readElementText also consumes the end tag, so the loop does not see it and the
                // depth must be lowered by hand; otherwise the next parameter would count as depth
                // 5 and be missed. A repeated name keeps the last value.
                c.parametros.insert(parametro, r.readElementText());
                --nivel;
            }
        } else if (r.isEndElement()) {
            --nivel;
        }
    }
    return c;
}

QByteArray Resposta(const QString& operacao, const QList<FakeServicoCep::Entrada>& entradas)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    // Declarations written before the first element land on Envelope. They are needed by hand
    // because values such as "ns2:CepStruct" are plain text to the writer, which cannot tell that
    // they use a prefix.
    w.writeNamespace(kSoapEnv, QStringLiteral("SOAP-ENV"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    w.writeNamespace(QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/"), QStringLiteral("SOAP-ENC"));
    w.writeNamespace(kTipos, QStringLiteral("ns2"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Envelope"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Body"));
    // Body's start tag is still open here, so NS1 is declared on Body itself.
    w.writeNamespace(kNs, QStringLiteral("NS1"));
    w.writeStartElement(kNs, operacao + QStringLiteral("Response"));
    w.writeStartElement(QStringLiteral("return"));
    // The size is part of the type: two entries give "ns2:CepStruct[2]", and no entries give "[0]"
    // with an empty return element.
    w.writeAttribute(QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/"), QStringLiteral("arrayType"),
                     QStringLiteral("ns2:CepStruct[%1]").arg(entradas.size()));
    for (const FakeServicoCep::Entrada& e : entradas) {
        w.writeStartElement(QStringLiteral("item"));
        w.writeAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("type"),
                         QStringLiteral("ns2:CepStruct"));
        w.writeTextElement(QStringLiteral("cod_munic"), e.cod_munic);
        w.writeTextElement(QStringLiteral("cep"), e.cep);
        w.writeTextElement(QStringLiteral("endereco"), e.endereco);
        w.writeTextElement(QStringLiteral("uf"), e.uf);
        w.writeTextElement(QStringLiteral("nome_munic"), e.nome_munic);
        w.writeTextElement(QStringLiteral("bairro"), e.bairro);
        w.writeEndElement();
    }
    // Closes all elements still open, from return out to Envelope.
    w.writeEndDocument();
    return xml;
}

// The code may carry the SOAP-ENV prefix, as in "SOAP-ENV:Client", because Envelope declares it.
// The two inner elements have no namespace, as SOAP 1.1 wants.
QByteArray Falha(const QString& codigo, const QString& texto)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeNamespace(kSoapEnv, QStringLiteral("SOAP-ENV"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Envelope"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Body"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Fault"));
    w.writeTextElement(QStringLiteral("faultcode"), codigo);
    w.writeTextElement(QStringLiteral("faultstring"), texto);
    w.writeEndDocument();
    return xml;
}

} // namespace

FakeServicoCep::FakeServicoCep()
{
    m_http.setHandler([this](const FakeHttpServer::Request& request) { return responde(request); });
}

// Replaces what was set for that code before; an empty list answers the same as a code never set.
void FakeServicoCep::defineCep(const QString& cep, const QList<Entrada>& entradas)
{
    std::lock_guard lock(m_mutex);
    m_ceps.insert(cep, entradas);
}

void FakeServicoCep::defineBusca(const QList<Entrada>& entradas)
{
    std::lock_guard lock(m_mutex);
    m_busca = entradas;
}

// Stays in force for all later calls; an empty code switches it off again.
void FakeServicoCep::defineFalha(const QString& codigo, const QString& texto)
{
    std::lock_guard lock(m_mutex);
    m_falhaCodigo = codigo;
    m_falhaTexto = texto;
}

// Replies queue up, and each is used for one request in the order given.
void FakeServicoCep::falhaProxima(const FakeHttpServer::Reply& resposta)
{
    std::lock_guard lock(m_mutex);
    m_falhas.push_back(resposta);
}

std::vector<FakeServicoCep::Chamada> FakeServicoCep::chamadas() const
{
    std::lock_guard lock(m_mutex);
    return m_chamadas;
}

FakeHttpServer::Reply FakeServicoCep::responde(const FakeHttpServer::Request& request)
{
    // Parsed before the lock is taken, as it touches only the request.
    Chamada c = LeChamada(request.body);
    c.acao = QString::fromUtf8(request.header("SOAPAction"));
    // The size test keeps a lone quote as it is, since that one character is both the start and
    // the end.
    if (c.acao.startsWith(QLatin1Char('"')) && c.acao.endsWith(QLatin1Char('"')) && c.acao.size() >= 2)
        c.acao = c.acao.mid(1, c.acao.size() - 2);

    std::lock_guard lock(m_mutex);
    // Logged before an answer is chosen, so calls that end in a fault or a scripted failure are in
    // the log too.
    m_chamadas.push_back(c);
    FakeHttpServer::Reply r;
    r.contentType = "text/xml; charset=utf-8";
    if (!m_falhas.empty()) {
        // Replaces the whole reply, including the content type set above, and goes ahead of the
        // standing fault.
        r = m_falhas.front();
        m_falhas.erase(m_falhas.begin());
        return r;
    }
    if (!m_falhaCodigo.isEmpty()) {
        r.status = 500;
        r.body = Falha(m_falhaCodigo, m_falhaTexto);
        return r;
    }
    // A postal code without entries yields an empty array, not a fault.
    if (c.operacao == QLatin1String("ConsultaCep"))
        r.body = Resposta(c.operacao, m_ceps.value(c.parametros.value(QStringLiteral("cep"))));
    else if (c.operacao == QLatin1String("ConsultaEndereco"))
        r.body = Resposta(c.operacao, m_busca);
    else {
        // SOAP 1.1 sends faults over HTTP with status 500.
        r.status = 500;
        r.body = Falha(QStringLiteral("SOAP-ENV:Client"), QStringLiteral("Operação desconhecida: ") + c.operacao);
    }
    return r;
}
