#pragma once
// Three SOAP services beside the transport-management endpoints, each a unit of its own whose
// table is built once; the module registers each once when it loads (Registry::Register), and
// no code of the module calls them yet.
#include "tms_service/common/Tables.h"

namespace tms {

// "InvoiceCareServices1": NF-e data by access key or period (document/literal).
const UnitTable& InvoiceCareServicesTable();

// "WS_MDE": the NF-e recipient-manifest service and its data-provider operations (RPC, SOAP
// encoding).
const UnitTable& WSMDETable();

// "U_RoterizacaoVisilogWS": routes of an order batch (document/literal).
const UnitTable& RoterizacaoVisilogTable();

} // namespace tms
