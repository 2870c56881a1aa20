/*
 * Builds SOAP 1.1 request envelopes and reads SOAP 1.1 or 1.2 replies into a tree of XmlElement.
 * SoapRpcEnvelope writes typed parameters through SoapEnvelope, which adds the outer elements and
 * turns the finished text into bytes. SoapCall posts such bytes with the matching headers and
 * passes the answer to ParseSoapReply. Transport failures, malformed replies and HTTP errors end
 * as text in the reply's error, while a fault sent by the server sets its own fields.
 */
#include "platform/net/Soap.h"

#include <QDateTime>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace net {

namespace {

// Replies are matched by these URIs and not by prefix, since a server may pick any prefix. Both
// envelope versions are accepted in a reply; requests use the first.
const QString envelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString envelope12Ns = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString xsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString xsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString encodingNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");

QByteArray encode(const QString& xml, SoapEncoding encoding)
{
    if (encoding == SoapEncoding::Utf8)
        return xml.toUtf8();
    // Latin-1 on the wire: what it cannot hold goes as a character reference.
    QByteArray out;
    out.reserve(xml.size());
    // Whole code points, so that a surrogate pair becomes one reference and not two invalid ones.
    // "é" stays the single byte 0xE9, "€" (U+20AC) goes as "&#8364;".
    const QList<uint> codes = xml.toUcs4();
    for (uint code : codes) {
        if (code < 0x100)
            out += char(code);
        else
            out += "&#" + QByteArray::number(code) + ';';
    }
    return out;
}

// Returns the type name for xsi:type and puts the value's XML text in *text. Types without a case,
// an invalid variant among them, go as xsd:string.
QString xsiType(const QVariant& value, QString* text)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        *text = value.toString();
        return QStringLiteral("xsd:int");
    // The fewest digits that read back to the same double, with a point whatever the locale: 0.1
    // goes as "0.1".
    case QMetaType::Double:
    case QMetaType::Float:
        *text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return QStringLiteral("xsd:double");
    case QMetaType::Bool:
        *text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return QStringLiteral("xsd:boolean");
    // Qt::ISODate leaves out milliseconds: 12:30:05.250 goes as 12:30:05.
    case QMetaType::QDateTime:
        *text = value.toDateTime().toString(Qt::ISODate);
        return QStringLiteral("xsd:dateTime");
    case QMetaType::QDate:
        *text = value.toDate().toString(Qt::ISODate);
        return QStringLiteral("xsd:date");
    default:
        *text = value.toString();
        return QStringLiteral("xsd:string");
    }
}

// Covers only the start element the reader stands on, so it must run before the reader moves on.
QList<QPair<QString, QString>> declarations(const QXmlStreamReader& reader)
{
    QList<QPair<QString, QString>> list;
    for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations())
        list.append({declaration.prefix().toString(), declaration.namespaceUri().toString()});
    return list;
}

// Expects the reader on a start element and leaves it on the matching end element. Each nested
// call consumes its child's end tag, so an end tag seen in this loop is the element's own. On
// malformed XML the loop stops with a partial element, and the caller has to check the reader for
// an error.
XmlElement readElement(QXmlStreamReader& reader)
{
    XmlElement element;
    element.namespaceUri = reader.namespaceUri().toString();
    element.name = reader.name().toString();
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        element.attributes.append({attribute.name().toString(), attribute.value().toString()});
    element.namespaces = declarations(reader);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            element.children.push_back(readElement(reader));
        else if (reader.isCharacters())
            element.text += reader.text();
        else if (reader.isEndElement())
            break;
    }
    // Indentation between children is not content and is dropped. An element without children
    // keeps its white space, and mixed text is joined: <a>x<b/>y</a> gives "xy".
    if (!element.children.empty() && element.text.trimmed().isEmpty())
        element.text.clear();
    return element;
}

} // namespace

// Looks at direct children only and returns the first match. The pointer leads into children, so
// it holds only while this element lives and that list is unchanged.
const XmlElement* XmlElement::child(const QString& localName) const
{
    for (const XmlElement& c : children)
        if (c.name == localName)
            return &c;
    return nullptr;
}

// An absent child and an empty one give the same empty text; use child() to tell them apart.
QString XmlElement::childText(const QString& localName) const
{
    const XmlElement* c = child(localName);
    return c ? c->text : QString();
}

// Prefixes were dropped on reading, so xsi:type is found as "type". The first match wins.
QString XmlElement::attribute(const QString& localName) const
{
    for (const auto& [name, value] : attributes)
        if (name == localName)
            return value;
    return {};
}

QByteArray SoapEnvelope(const std::function<void(QXmlStreamWriter&)>& writeBody, SoapEncoding encoding)
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    // Namespaces written before a start element are declared on that element, here Envelope, so
    // the prefixes serve everything inside it.
    writer.writeNamespace(envelopeNs, QStringLiteral("SOAP-ENV"));
    writer.writeNamespace(xsdNs, QStringLiteral("xsd"));
    writer.writeNamespace(xsiNs, QStringLiteral("xsi"));
    writer.writeNamespace(encodingNs, QStringLiteral("SOAP-ENC"));
    writer.writeStartElement(envelopeNs, QStringLiteral("Envelope"));
    writer.writeStartElement(envelopeNs, QStringLiteral("Body"));
    writeBody(writer);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    // The writer declares no encoding when it writes to a string.
    const QString declaration = encoding == SoapEncoding::Utf8
                                    ? QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
                                    : QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    // The declaration opens the text, so the first "?>" is its end. It has to name the character
    // set that encode() produces, or the server would misread the bytes.
    xml.replace(0, xml.indexOf(QLatin1String("?>")) + 2, declaration);
    return encode(xml, encoding);
}

QByteArray SoapRpcEnvelope(const QString& namespaceUri, const QString& operation,
                           const QList<QPair<QString, QVariant>>& parameters, SoapEncoding encoding)
{
    return SoapEnvelope(
        [&](QXmlStreamWriter& writer) {
            // Declared on the operation element that follows; the parameter elements themselves
            // carry no namespace.
            writer.writeNamespace(namespaceUri, QStringLiteral("NS1"));
            writer.writeStartElement(namespaceUri, operation);
            writer.writeAttribute(envelopeNs, QStringLiteral("encodingStyle"), encodingNs);
            for (const auto& [name, value] : parameters) {
                QString text;
                const QString type = xsiType(value, &text);
                writer.writeStartElement(name);
                writer.writeAttribute(xsiNs, QStringLiteral("type"), type);
                // A null value keeps its xsi:type and goes as an empty element with xsi:nil, which
                // sets it apart from an empty string. The number 7 named "id" goes as <id
                // xsi:type="xsd:int">7</id>.
                if (value.isNull())
                    writer.writeAttribute(xsiNs, QStringLiteral("nil"), QStringLiteral("true"));
                else
                    writer.writeCharacters(text);
                writer.writeEndElement();
            }
            writer.writeEndElement();
        },
        encoding);
}

// Takes the first child whatever its name, as servers name the return element differently:
// <r><return>42</return></r> gives "42".
QString SoapReply::returnText() const
{
    return body.children.empty() ? QString() : body.children.front().text;
}

SoapReply ParseSoapReply(const QByteArray& xml)
{
    SoapReply reply;
    QXmlStreamReader reader(xml);
    bool inEnvelope = false;
    bool found = false;
    QList<QPair<QString, QString>> outer; // declared on Envelope and Body
    while (!found && !reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const bool soapNs = reader.namespaceUri() == envelopeNs || reader.namespaceUri() == envelope12Ns;
        if (!inEnvelope) {
            if (!soapNs || reader.name() != QLatin1String("Envelope")) {
                reply.error = QStringLiteral("Resposta SOAP inválida: falta o elemento Envelope.");
                return reply;
            }
            inEnvelope = true;
            outer += declarations(reader);
        } else if (soapNs && reader.name() == QLatin1String("Header")) {
            // Skipped as a whole, so nothing inside a header block can be taken for the Body.
            reader.skipCurrentElement();
        } else if (soapNs && reader.name() == QLatin1String("Body")) {
            outer += declarations(reader);
            while (!reader.atEnd()) {
                reader.readNext();
                if (reader.isStartElement()) {
                    reply.body = readElement(reader);
                    // Outer declarations come first and the element's own last. Prefixes inside
                    // values, such as xsi:type="ns:Item", can then be resolved from the reply
                    // element alone.
                    reply.body.namespaces = outer + reply.body.namespaces;
                    found = true;
                    break;
                }
                // An end tag before any start tag is that of Body itself, so it is empty.
                if (reader.isEndElement())
                    break;
            }
            // A parse error inside Body is left to the check below, which reports the line.
            if (!found && !reader.hasError()) {
                reply.error = QStringLiteral("Resposta SOAP sem conteúdo no Body.");
                return reply;
            }
        }
    }
    // Read on to the end so a truncated document is noticed.
    while (!reader.atEnd())
        reader.readNext();
    // Tested before found: a reply whose body was read in full still fails when the rest of the
    // document is broken. Empty input ends here too.
    if (reader.hasError()) {
        reply.error = QStringLiteral("Resposta SOAP inválida (linha %1): %2")
                          .arg(reader.lineNumber())
                          .arg(reader.errorString());
        return reply;
    }
    if (!found) {
        reply.error = QStringLiteral("Resposta SOAP inválida: falta o elemento Body.");
        return reply;
    }
    // The namespace is checked as well, so an application's own element called "Fault" stays an
    // ordinary body.
    const bool faultNs = reply.body.namespaceUri == envelopeNs || reply.body.namespaceUri == envelope12Ns;
    if (faultNs && reply.body.name == QLatin1String("Fault")) {
        reply.fault = true;
        if (const XmlElement* code = reply.body.child(QStringLiteral("Code"))) { // SOAP 1.2
            reply.faultCode = code->childText(QStringLiteral("Value")).trimmed();
            if (const XmlElement* reason = reply.body.child(QStringLiteral("Reason")))
                reply.faultString = reason->childText(QStringLiteral("Text")).trimmed();
            if (const XmlElement* detail = reply.body.child(QStringLiteral("Detail")))
                reply.faultDetail = detail->text.trimmed();
        } else {
            // SOAP 1.1 names these children in lower case, which is why the lookup for "Code"
            // above tells the versions apart.
            reply.faultCode = reply.body.childText(QStringLiteral("faultcode")).trimmed();
            reply.faultString = reply.body.childText(QStringLiteral("faultstring")).trimmed();
            // A detail with child elements gives the text of the first one:
            // <detail><erro>Saldo</erro></detail> yields "Saldo".
            if (const XmlElement* detail = reply.body.child(QStringLiteral("detail")))
                reply.faultDetail = detail->children.empty() ? detail->text.trimmed()
                                                             : detail->children.front().text.trimmed();
        }
    }
    return reply;
}

// The encoding must be the one the envelope was built with, as it only sets the charset in the
// header here. Both headers stay set on http after the call.
SoapReply SoapCall(Http& http, const QString& url, const QString& soapAction, const QByteArray& envelope,
                   SoapEncoding encoding)
{
    http.setHeader("Content-Type", encoding == SoapEncoding::Utf8 ? "text/xml; charset=utf-8"
                                                                  : "text/xml; charset=ISO-8859-1");
    http.setHeader("SOAPAction", "\"" + soapAction.toUtf8() + "\"");
    const HttpReply answer = http.post(url, envelope);
    if (answer.failed()) {
        SoapReply reply;
        reply.error = answer.errorMessage();
        return reply;
    }
    SoapReply reply = ParseSoapReply(answer.body);
    reply.status = answer.status;
    // A fault usually arrives with HTTP 500 and is kept as parsed. For any other error status the
    // HTTP text replaces the parser's message, so a 404 with an HTML page reads "HTTP 404: ..."
    // and not as a missing Envelope.
    if (answer.isHttpError() && !reply.fault)
        reply.error =
            QStringLiteral("HTTP %1: %2").arg(answer.status).arg(QString::fromUtf8(answer.body.left(500)));
    return reply;
}

} // namespace net
