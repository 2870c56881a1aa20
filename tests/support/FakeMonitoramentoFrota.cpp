/*
 * Plays a SOAP service over HTTP: reads the operation out of each request, records it, and answers
 * with a result, a fault or a raw HTTP error. Atende does this for every call, using LeRegistro to
 * turn the XML into nested records and Envelope to write the reply. Replies queued by Falha and
 * ErroHttp share one queue and go out before any check; otherwise the call must pass the checks
 * and gets the values last set by Responde. The queue, those values and the recorded calls are
 * shared with the test under m_mutex.
 */
#include "support/FakeMonitoramentoFrota.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace {

const QString kSoapEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// The lists of a trip and the item name of their entries.
const QMap<QString, QString> kListas = {{QStringLiteral("Entregas"), QStringLiteral("Entrega")},
                                        {QStringLiteral("NotasFiscais"), QStringLiteral("NotaFiscal")},
                                        {QStringLiteral("Itens"), QStringLiteral("Item")}};

// The element the reader stands on, read to its end.
FakeMonitoramentoFrota::Registro LeRegistro(QXmlStreamReader& r, const QString& ns)
{
    FakeMonitoramentoFrota::Registro registro;
    while (r.readNextStartElement()) {
        const QString nome = r.name().toString();
        if (r.namespaceUri() != ns) {
            r.skipCurrentElement();
        } else if (kListas.contains(nome)) {
            // Keyed by the wrapper's name: Entregas with two Entrega elements gives
            // listas["Entregas"] two records. An empty wrapper still leaves an empty list under
            // its name.
            QList<FakeMonitoramentoFrota::Registro>& entradas = registro.listas[nome];
            while (r.readNextStartElement()) {
                if (r.namespaceUri() == ns && r.name() == kListas.value(nome))
                    entradas.append(LeRegistro(r, ns));
                else
                    r.skipCurrentElement();
            }
        } else if (nome == QLatin1String("Viagem")) {
            // The trip has no wrapper element, so it is kept as a list under its own name, from
            // which Atende takes it out.
            registro.listas[nome].append(LeRegistro(r, ns));
        } else {
            // IncludeChildElements gathers the text of unexpected children instead of raising a
            // reader error. If a name repeats, the last text wins.
            registro.campos.insert(nome, r.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    return registro;
}

// Runs corpo while Body is open, so whatever it writes lands inside the body.
QByteArray Envelope(const std::function<void(QXmlStreamWriter&)>& corpo)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    // Written before any element is open, so the three declarations go on Envelope. The "soap"
    // prefix must stay as it is, because the fault codes use it in their text.
    w.writeNamespace(kSoapEnv, QStringLiteral("soap"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema"), QStringLiteral("xsd"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Envelope"));
    w.writeStartElement(kSoapEnv, QStringLiteral("Body"));
    corpo(w);
    // Closes Body and Envelope, along with anything corpo left open.
    w.writeEndDocument();
    return xml;
}

FakeHttpServer::Reply Soap(const QByteArray& corpo, int status = 200)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.contentType = "text/xml; charset=utf-8";
    r.body = corpo;
    return r;
}

FakeHttpServer::Reply RespostaFalha(const QString& codigo, const QString& texto)
{
    return Soap(Envelope([&](QXmlStreamWriter& w) {
                    w.writeStartElement(kSoapEnv, QStringLiteral("Fault"));
                    // Written without a namespace, since SOAP 1.1 leaves faultcode and faultstring
                    // unqualified.
                    w.writeTextElement(QStringLiteral("faultcode"), codigo);
                    w.writeTextElement(QStringLiteral("faultstring"), texto);
                    w.writeEndElement();
                }),
                500);
}

} // namespace

FakeMonitoramentoFrota::FakeMonitoramentoFrota(const QString& ns) : m_ns(ns)
{
    m_http.setHandler([this](const FakeHttpServer::Request& request) { return Atende(request); });
}

// Changes the three values together under the lock, so no answer mixes old and new ones. Leaving
// out the last argument returns to the default element name.
void FakeMonitoramentoFrota::Responde(int id, const QString& mensagem, const QString& elementoResultado)
{
    std::lock_guard lock(m_mutex);
    m_id = id;
    m_mensagem = mensagem;
    m_elementoResultado = elementoResultado;
}

// Each call adds one fault, in order with those of ErroHttp; two queued replies serve the next two
// calls, even ones with a wrong login.
void FakeMonitoramentoFrota::Falha(const QString& texto)
{
    std::lock_guard lock(m_mutex);
    m_roteiro.push_back(RespostaFalha(QStringLiteral("soap:Server"), texto));
}

void FakeMonitoramentoFrota::ErroHttp(int status, const QByteArray& corpo)
{
    FakeHttpServer::Reply r;
    r.status = status;
    r.contentType = "text/html";
    r.body = corpo;
    std::lock_guard lock(m_mutex);
    m_roteiro.push_back(r);
}

std::vector<FakeMonitoramentoFrota::Chamada> FakeMonitoramentoFrota::chamadas() const
{
    std::lock_guard lock(m_mutex);
    return m_chamadas;
}

FakeHttpServer::Reply FakeMonitoramentoFrota::Atende(const FakeHttpServer::Request& request)
{
    Chamada c;
    c.acao = QString::fromUtf8(request.header("SOAPAction"));
    // The size check keeps a lone quote, which both starts and ends with itself, from being cut as
    // a pair.
    if (c.acao.size() >= 2 && c.acao.startsWith(QLatin1Char('"')) && c.acao.endsWith(QLatin1Char('"')))
        c.acao = c.acao.mid(1, c.acao.size() - 2);
    QXmlStreamReader r(request.body);
    // Envelope, Body, then the operation.
    for (int nivel = 0; nivel < 3 && r.readNextStartElement(); ++nivel) {
        if (nivel == 2) {
            c.operacao = r.name().toString();
            c.ns = r.namespaceUri().toString();
            c.parametros = LeRegistro(r, m_ns);
        }
    }
    // take() removes the login from the parameters, so a test sees just the operation's own. A
    // missing element gives an empty string, which fails the login check.
    c.login = c.parametros.campos.take(QStringLiteral("Login"));
    c.senha = c.parametros.campos.take(QStringLiteral("Senha"));
    // value(0) gives an empty record when the call brings no trip.
    c.viagem = c.parametros.lista(QStringLiteral("Viagem")).value(0);
    c.parametros.listas.remove(QStringLiteral("Viagem"));

    std::lock_guard lock(m_mutex);
    // Recorded before any check or queued reply, so the test also sees calls that end in a fault.
    m_chamadas.push_back(c);
    if (!m_roteiro.empty()) {
        FakeHttpServer::Reply r = m_roteiro.front();
        m_roteiro.pop_front();
        return r;
    }
    // Checked in this order, so a call wrong in several ways gets the fault for its shape first,
    // then for its SOAPAction, then for its login.
    if (c.operacao.isEmpty() || c.ns != m_ns)
        return RespostaFalha(QStringLiteral("soap:Client"),
                             QStringLiteral("Pedido sem operação do serviço."));
    if (c.acao != m_ns + QLatin1Char('/') + c.operacao)
        return RespostaFalha(
            QStringLiteral("soap:Client"),
            QStringLiteral("Server did not recognize the value of HTTP Header SOAPAction: %1.").arg(c.acao));
    if (c.login != login || c.senha != senha)
        return RespostaFalha(QStringLiteral("soap:Server"), QStringLiteral("Usuário ou senha inválidos."));
    // ImportarViagem carries the identifier inside the trip; other operations carry it among their
    // parameters.
    const QString identificador = c.operacao == QLatin1String("ImportarViagem")
                                      ? c.viagem.campo(QStringLiteral("Identificador"))
                                      : c.parametros.campo(QStringLiteral("Identificador"));
    return Soap(Envelope([&](QXmlStreamWriter& w) {
        // Body's start tag is still open here, so the default namespace is declared on it and the
        // elements below need no prefix.
        w.writeDefaultNamespace(m_ns);
        w.writeStartElement(m_ns, c.operacao + QStringLiteral("Response"));
        // Without a chosen name, ImportarViagem answers ImportarViagemResult inside
        // ImportarViagemResponse.
        w.writeStartElement(m_ns, m_elementoResultado.isEmpty() ? c.operacao + QStringLiteral("Result")
                                                                : m_elementoResultado);
        w.writeTextElement(m_ns, QStringLiteral("Id"), QString::number(m_id));
        w.writeTextElement(m_ns, QStringLiteral("Mensagem"), m_mensagem);
        w.writeTextElement(m_ns, QStringLiteral("Identificador"), identificador);
        w.writeEndElement();
        w.writeEndElement();
    }));
}
