#pragma once
// The one serializer of the contract units: SOAP 1.1, document/literal, wrapped, with WCF's
// data-contract qualification (a property element in the namespace of the type that declares
// it, its content in its value type's namespace, array items in the array type's). Optional
// properties are written once assigned, required ones always; nil is xsi:nil; anyType values
// carry their xsi:type; StreamBody bytes go as base64. The requests and responses of an
// interface without a style are RPC with SOAP encoding instead: unqualified elements, each with
// its xsi:type, arrays as SOAP-ENC:Array.
#include "tms_service/common/Registry.h"

#include "platform/net/Soap.h"

#include <QByteArray>
#include <QString>

namespace tms {

// A SOAP envelope whose body is the object, as the element its type names (an operation's
// request or response, or any registered complex type).
QByteArray Envelope(const Object& body);
// The same envelope with every secret value as "***": the only form that goes to a log or a
// message.
QString Trace(const Object& body);

// Reads an element into an object of `type`: unknown elements are skipped, an absent one stays
// unassigned, nested objects are read into the class their property declares. A value that
// does not parse as its type is ContractError naming the element's path and the type.
Object Read(const net::XmlElement& element, const Type& type);

struct CallResult
{
    QString error;               // why the call failed; empty when it succeeded
    bool resultAssigned = false; // the reply carried the result element
    Value result;                // its value (an envelope object); nil when absent, nil or failed
    Object response;             // the whole response, with in-out and out parameters; null when failed
    QString trace;               // the request as Trace() renders it

    bool ok() const { return error.isEmpty(); }
};

// The reply to an operation, read into its result. Any failure (transport, HTTP status, a body
// that is not SOAP, a fault, an unexpected element, a value that does not parse) is an error
// naming the operation and the cause, with nothing of the result kept.
CallResult ReadReply(const Operation& operation, const net::SoapReply& reply);

// Posts a request (Registry::Request) to `url` with its operation's SOAPAction, over an HTTP
// client with the installation's time-outs (net::Http::applySettings; the certificate is
// always verified), and reads the reply.
CallResult Call(const QString& url, const Object& request);

} // namespace tms
