#pragma once
// SOAP 1.1 over our Http client: an envelope writer (RPC style, typed parameters, or a body
// written by the caller) and a reader of the reply (the body element as a small tree, and
// the fault of either SOAP version).
#include "platform/net/Http.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QXmlStreamWriter;

namespace net {

struct XmlElement
{
    QString namespaceUri;
    QString name;                              // local name
    QList<QPair<QString, QString>> attributes; // local name, value
    QString text;                              // the element's own text, entities resolved
    std::vector<XmlElement> children;
    // Namespace declarations (prefix, URI) made on this element, in document order; the body
    // element of a reply also carries those of Envelope and Body before its own. Readers of
    // QName values (xsi:type="xsd:int") resolve prefixes with them.
    QList<QPair<QString, QString>> namespaces;

    // The first child with this local name, or null.
    const XmlElement* child(const QString& localName) const;
    // The text of that child, empty when there is none.
    QString childText(const QString& localName) const;
    QString attribute(const QString& localName) const;
};

enum class SoapEncoding { Utf8, Latin1 };

// An RPC call: <ns:operation xmlns:ns="namespace"> with one child per parameter, each with
// its xsi:type (string, int, double, boolean, dateTime from the QVariant's type).
QByteArray SoapRpcEnvelope(const QString& namespaceUri, const QString& operation,
                           const QList<QPair<QString, QVariant>>& parameters,
                           SoapEncoding encoding = SoapEncoding::Utf8);
// Any body: the callback writes the elements inside <SOAP-ENV:Body>.
QByteArray SoapEnvelope(const std::function<void(QXmlStreamWriter&)>& writeBody,
                        SoapEncoding encoding = SoapEncoding::Utf8);

struct SoapReply
{
    QString error;  // transport failure, HTTP error without a fault, or unreadable XML
    int status = 0; // HTTP status
    bool fault = false;
    QString faultCode;
    QString faultString;
    QString faultDetail;
    XmlElement body; // the first element inside Body: the response or the fault

    bool ok() const { return error.isEmpty() && !fault; }
    // The text of the response element's first child: the return value of an RPC call.
    QString returnText() const;
};

SoapReply ParseSoapReply(const QByteArray& xml);

// Posts the envelope with "text/xml" and the SOAPAction header (both left set on `http`), and
// reads the reply. A fault comes back with its HTTP 500 as a fault, not as an error.
SoapReply SoapCall(Http& http, const QString& url, const QString& soapAction, const QByteArray& envelope,
                   SoapEncoding encoding = SoapEncoding::Utf8);

} // namespace net
