/*
 * Describes a three-operation SOAP routing service as one unit table, built on first request and
 * then shared.
 */
#include "tms_service/other_services/OtherServices.h"

namespace tms {

namespace {

UnitTable build()
{
    UnitTable table;
    table.unit = QStringLiteral("U_RoterizacaoVisilogWS");
    // SeacAut authenticates the caller: masked in traces, and to come from the settings when a
    // caller comes.
    const ParameterRow seacAut = {"SeacAut", "string", {}, "secret"};
    // For getRotas the SOAPAction pattern gives the service namespace followed directly by
    // getRotas. Dates are declared as strings, so their text is not checked as dateTime;
    // getRotasPer takes two of them where getRotas takes one.
    table.interfaces = {
        {"VisiLog_Rotas_PRO_WSSoap",
         "{service}",
         "utf-8",
         "{service}%operationName%",
         "document",
         {
             {"getRotas",
              {seacAut, {"Lote", "string"}, {"status", "string"}, {"codRota", "string"}, {"date", "string"}},
              "string"},
             {"deletePedidosLote", {seacAut, {"Lote", "string"}, {"Justificativa", "string"}}, "string"},
             {"getRotasPer",
              {seacAut,
               {"Lote", "string"},
               {"status", "string"},
               {"codRota", "string"},
               {"dateI", "string"},
               {"dateF", "string"}},
              "string"},
         }}};
    return table;
}

} // namespace

const UnitTable& RoterizacaoVisilogTable()
{
    // Initialised once, even with concurrent first calls, so the returned reference stays valid
    // until static objects are destroyed.
    static const UnitTable table = build();
    return table;
}

} // namespace tms
