#pragma once
// The parts of a trip-monitoring REST call that need no window: the reply-member search, the
// log's situation text, the status-class messages, secrets kept out of recorded text and a
// send that follows a few redirects.
#include "platform/net/Http.h"

#include <QString>
#include <QStringList>

namespace freight::monitoramento {

// The first scalar member named `value` (case ignored) found depth-first, descending into
// objects and into the first element of arrays; empty when absent or when the text is not JSON.
QString getCamposJsonString(const QString& json, const QString& value);

// The integration log's situation for a status: 2xx done, 300..414 client, 500..511 server,
// 999 failure, "ERRO DESCONHECIDO" otherwise.
QString SituacaoIntegracao(int status);

// The message a client-error status raises on look-ups; empty when the status raises none.
QString MensagemStatusHttp(int status);

// Each secret (password, token) replaced by asterisks; a very short password would match
// ordinary text, so secrets under four characters are left to the callers never to send.
QString MascaraSegredos(const QString& texto, const QStringList& segredos);

// Redirects followed, at most `saltos` of them; a hop to another host travels without the
// credentials. A loop ends in a failed reply whose errorMessage says so.
net::HttpReply EnviaSeguindoRedirecionamentos(net::Http& http, net::HttpMethod metodo, const QString& url,
                                              const QByteArray& corpo, int saltos = 5);

} // namespace freight::monitoramento
