#pragma once
// Test-only contract tables: a few rows of the cargo and MDF-e units, enough to show the
// binding's cases (one XML name in two namespaces, required booking properties, arrays of
// enumerations and anyType, envelopes, a unit's own names for another unit's types).
#include "tms_service/common/Registry.h"
#include "tms_service/common/Tables.h"

#include <QByteArray>

tms::UnitTable CargasTable();
tms::UnitTable MDFeTable();

// A registry with the default namespaces and both test units.
std::unique_ptr<tms::Registry> TestRegistry();

// A golden XML file of this folder: written one element per line for the reader, compared as
// the one line the serializer writes (each line trimmed, lines joined, one final line break).
QByteArray GoldenXml(const char* name);

// The URIs the default settings give the namespaces the tests meet.
namespace ns {
inline const QString service = QStringLiteral("http://tempuri.org/");
inline const QString dataContract = QStringLiteral("http://schemas.datacontract.org/2004/07/");
inline const QString pessoas = dataContract + QStringLiteral("Dominio.ObjetosDeValor.Zevevuzuro.Pessoas");
inline const QString objetosDeValor = dataContract + QStringLiteral("Dominio.ObjetosDeValor");
} // namespace ns
