#include "tms_service/other_services/OtherServices.h"

namespace tms {

namespace {

UnitTable build()
{
    UnitTable table;
    table.unit = QStringLiteral("WS_MDE");
    // No marks: every property is written on every message, in this order.
    table.types = {{"NFeStruct",
                    "",
                    "NFeStruct",
                    "urn:U_QVR",
                    {
                        {"chave", "string", "required"},
                        {"situacao", "string", "required"},
                        {"serie", "string", "required"},
                        {"dtautorizacao", "string", "required"},
                        {"dtemissao", "string", "required"},
                        {"dtcancelamento", "string", "required"},
                        {"docdestinatario", "string", "required"},
                        {"nomedestinatario", "string", "required"},
                        {"cnpj", "string", "required"},
                        {"nnf", "int", "required"},
                        {"codnf", "int", "required"},
                        {"xmldestinatario", "string", "required"},
                        {"eventos", "int", "required"},
                        {"email", "string", "required"},
                    }}};
    table.arrays = {{"NFeStructArray", "NFeStructArray", "urn:U_QVR", "NFeStruct", "item"}};

    // Variant parameters may go as nil.
    const ParameterRow provider = {"ProviderName", "string"};
    // SQL that the peer runs: nothing fills it here; a caller checks it first and never puts
    // outside input into it.
    const ParameterRow commandText = {"CommandText", "string"};
    const ParameterRow ownerData = {"OwnerData", "anyType", {}, "nillable, in-out"};
    const ParameterRow params = {"Params", "anyType", {}, "nillable, in-out"};
    const auto variant = [](const char* name) { return ParameterRow{name, "anyType", {}, "nillable"}; };
    // The results of an RPC operation go as "return".
    const auto op = [](const char* name, std::vector<ParameterRow> parameters, const char* result,
                       const char* items = "") {
        return OperationRow{name, std::move(parameters), result, items, *result ? "return" : ""};
    };
    table.interfaces = {
        {"IQVR",
         "urn:U_QVR-IQVR",
         "utf-8",
         "urn:U_QVR-IQVR#%operationName%",
         "", // none registered: RPC with SOAP encoding
         {
             op("AS_ApplyUpdates",
                {provider,
                 variant("Delta"),
                 {"MaxErrors", "int"},
                 ownerData,
                 {"ErrorCount", "int", {}, "out"}},
                "anyType"),
             op("AS_GetRecords",
                {provider,
                 {"Count", "int"},
                 {"Options", "int"},
                 commandText,
                 params,
                 ownerData,
                 {"RecsOut", "int", {}, "out"}},
                "anyType"),
             op("AS_DataRequest", {provider, variant("Data")}, "anyType"),
             op("AS_GetProviderNames", {}, "anyType"),
             op("AS_GetParams", {provider, ownerData}, "anyType"),
             op("AS_RowRequest", {provider, variant("Row"), {"RequestType", "int"}, ownerData}, "anyType"),
             op("AS_Execute", {provider, commandText, params, ownerData}, ""),
             op("XmlArmazenado", {{"grupo", "string"}, {"chave", "string"}}, "unsignedByte"),
             op("ConsultaNotasDestinadas",
                {{"grupo", "string"},
                 {"cnpj", "string"},
                 {"datainicial", "string"},
                 {"datafinal", "string"},
                 {"limit", "int"},
                 // SQL that the peer runs, as CommandText: checked by a caller before it fills it.
                 {"customwhere", "string"}},
                "NFeStructArray"),
         }},
    };
    return table;
}

} // namespace

const UnitTable& WSMDETable()
{
    static const UnitTable table = build();
    return table;
}

} // namespace tms
