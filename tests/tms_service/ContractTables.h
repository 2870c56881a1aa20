#pragma once
// Test-only contract tables: a few rows of the cargo and MDF-e units, enough to show the
// binding's cases (one XML name in two namespaces, required booking properties, arrays of
// enumerations and anyType, envelopes, a unit's own names for another unit's types).
#include "support/FakeHttpServer.h"
#include "tms_service/common/Registry.h"
#include "tms_service/common/Serializer.h"
#include "tms_service/common/Tables.h"

#include <QByteArray>

#include <functional>
#include <vector>

tms::UnitTable CargasTable();
tms::UnitTable MDFeTable();

// A registry with the default namespaces and both test units.
std::unique_ptr<tms::Registry> TestRegistry();

// A golden XML file of this folder: written one element per line for the reader, compared as
// the one line the serializer writes (each line trimmed, lines joined, one final line break).
QByteArray GoldenXml(const char* name);

// A fake peer's SOAP answer.
FakeHttpServer::Reply SoapReply(const QByteArray& body, int status = 200);

// A peer that fails a call, and the cause the runtime's error names.
struct FailingPeer
{
    const char* what;
    std::function<FakeHttpServer::Reply()> reply; // empty: the peer is stopped
    const char* cause;
};
// The peers every client meets: stopped, stalled past the time-out (TARVO_HTTP_TIMEOUT 0.5) with
// `lateReply`, and answering plain text.
std::vector<FailingPeer> FailingPeers(const QByteArray& lateReply);
// The request posted to a fresh fake that answers as `peer` does.
tms::CallResult CallPeer(const FailingPeer& peer, const tms::Object& request);
// A client's call to the URL of a fresh fake that answers as `peer` does.
tms::CallResult CallPeer(const FailingPeer& peer,
                         const std::function<tms::CallResult(const QString& url)>& call);

// The URIs the default settings give the namespaces the tests meet.
namespace ns {
inline const QString service = QStringLiteral("http://tempuri.org/");
inline const QString dataContract = QStringLiteral("http://schemas.datacontract.org/2004/07/");
inline const QString pessoas = dataContract + QStringLiteral("Dominio.ObjetosDeValor.Zevevuzuro.Pessoas");
inline const QString objetosDeValor = dataContract + QStringLiteral("Dominio.ObjetosDeValor");
} // namespace ns
