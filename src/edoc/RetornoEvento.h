#pragma once
// The server's reply to an event of a CT-e or a manifest (its cancellation): the protocol, the
// status code and the message, between the configured delimiters.
#include <QString>

namespace edoc {

struct RetornoEvento
{
    QString protocolo;
    QString codigo;
    QString mensagem; // the rest of the reply, delimiters and all
};

// A reply without a status field raises, naming the server and quoting the reply's start, so a
// page of something else is never read as a refusal with an empty message.
RetornoEvento lerRetornoEvento(const QString& resposta, const QString& delimitador, const QString& servidor);

} // namespace edoc
