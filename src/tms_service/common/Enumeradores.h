#pragma once
// The enumerations the transport-management endpoints share. They belong to unit "WSCargas",
// whose table (tms_service/cargo/WSCargas.h) joins them; the other endpoints refer to them as
// "WSCargas.TipoCTE".
#include "tms_service/common/Tables.h"

namespace tms {

// The enumerations of `Dominio.Enumeradores` and `Dominio.ObjetosDeValor.Enumerador`.
void AddGeneralEnumerations(UnitTable& table);
// The enumerations of the shipper's domain and their one array type, ArrayOfDiaSemana.
void AddShipperEnumerations(UnitTable& table);

} // namespace tms
