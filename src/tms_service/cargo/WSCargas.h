#pragma once
// Unit "WSCargas", the cargo endpoint of the transport-management service: one table joined from
// groups of rows, each group in a source of its own, registered once.
#include "tms_service/common/Tables.h"

namespace tms {

// The unit's table, built once; registered once by Registry::Register.
const UnitTable& WSCargasTable();

// The groups of the table, in the order WSCargasTable() joins them (the enumerations are in
// tms_service/common/Enumeradores.h).
void AddValueObjects(UnitTable& table);      // Dominio.ObjetosDeValor and its WebService namespace
void AddLocationTypes(UnitTable& table);     // addresses, borders, customer sub-areas, branches
void AddFreightValueTypes(UnitTable& table); // freight values, taxes, accounting
void AddPartyTypes(UnitTable& table);        // parties, companies, banks, access profiles
void AddLoadingTypes(UnitTable& table);      // loadings, vehicle models, drivers, operations
void AddFleetTypes(UnitTable& table);        // vehicles, trailers, equipment, trackers

} // namespace tms
