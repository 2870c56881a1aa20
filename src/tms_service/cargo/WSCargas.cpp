/*
 * Joins the groups of rows into the one table of unit WSCargas.
 */
#include "tms_service/cargo/WSCargas.h"

#include "tms_service/common/Enumeradores.h"

namespace tms {

namespace {

UnitTable build()
{
    UnitTable table;
    table.unit = QStringLiteral("WSCargas");
    AddGeneralEnumerations(table);
    AddShipperEnumerations(table);
    AddValueObjects(table);
    AddLocationTypes(table);
    AddFreightValueTypes(table);
    AddPartyTypes(table);
    AddLoadingTypes(table);
    AddFleetTypes(table);
    return table;
}

} // namespace

const UnitTable& WSCargasTable()
{
    // A function-local static: build() runs on the first call, and later calls get a reference to
    // the same table.
    static const UnitTable table = build();
    return table;
}

} // namespace tms
