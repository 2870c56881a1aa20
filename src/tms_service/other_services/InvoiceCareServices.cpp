#include "tms_service/other_services/OtherServices.h"

namespace tms {

namespace {

UnitTable build()
{
    UnitTable table;
    table.unit = QStringLiteral("InvoiceCareServices1");
    // The results are text under names of their own.
    table.simpleTypes = {
        {"ObterDadosNFeResult", "ObterDadosNFeResult", "{service}", "string"},
        {"ObterListagemNFeResult", "ObterListagemNFeResult", "{service}", "string"},
    };
    // The SOAPAction is the namespace and the operation, without the interface's name. Password is
    // the service's login: masked in traces, and to come from the settings when a caller comes.
    table.interfaces = {
        {"InvoiceCareServicesSoap",
         "{service}",
         "utf-8",
         "{service}%operationName%",
         "document",
         {
             {"ObterDadosNFe",
              {{"userName", "string"}, {"Password", "string", {}, "secret"}, {"chaveNFe", "string"}},
              "ObterDadosNFeResult"},
             {"ObterListagemNFe",
              {{"userName", "string"},
               {"Password", "string", {}, "secret"},
               {"tipoNfe", "int"},
               {"PeriodoMesAno", "string"}},
              "ObterListagemNFeResult"},
         }}};
    return table;
}

} // namespace

const UnitTable& InvoiceCareServicesTable()
{
    static const UnitTable table = build();
    return table;
}

} // namespace tms
