#pragma once
// The table format of the transport-management service contracts. A contract unit (an
// endpoint, or a smaller service) is data: one UnitTable, transcribed row by row from the
// service's type and interface tables, registered once with a Registry (Registry.h) and
// serialized by the one table-driven runtime (Serializer.h). No type has a class of its own.
//
// Names. A class name is the key a reader searches for (`CargaIntegracao2`, `Empresa3`). Class
// names live in the scope of their unit: the cargo endpoint's `ValePedagio2` and the NF-e
// endpoint's are two types. A reference to a class of another unit is written "Unit.Class"
// ("WSCargas.Motorista6"); a plain name is looked up in the referring row's own unit. References
// resolve by name whenever the named class registers, so rows may refer to classes of units
// not registered yet and mutually nesting types need no order (Registry::UnresolvedNames()).
//
// Namespaces. A data-contract namespace is written as its suffix ("Dominio.Enumeradores",
// "VUR.WebService"); the installation's data-contract base URI goes before it. The other
// namespaces are terms in braces: "{service}", "{arrays}" (serialization arrays), "{message}"
// and "{fleet}" (the fleet-monitoring service's host), whose URIs are settings (Namespaces in
// Registry.h). A namespace of a service of
// its own is written whole ("urn:U_QVR"), or as a term followed by a path when only the host is a
// setting ("{fleet}/sivirafull/Service.asmx").
//
// Types, as written in the type column of a property, a parameter or a result:
//   string, boolean, int, long, double, decimal, dateTime, anyType   simple values
//   short                                  -32768 to 32767
//   unsignedByte                           0 to 255
//   xml                                    an XML document held as its markup (a DataSet's schema)
//   a class name                           a complex type, an enumeration, an array type or a
//                                          simple type of its own (StreamBody)
//   "array of X"                           an array of X (a simple type word or a class name);
//                                          the row's `items` gives the item element name
//
// Occurrence words, comma-separated, as the type tables write them:
//   "optional"     the element may be absent: written only once the property was assigned
//   "required"     always written (unassigned: nil when nillable, else the type's default)
//   "nillable"     may be written as xsi:nil
//   "unqualified"  the element carries no namespace
//   "unbounded"    an array whose items repeat under the parent with no wrapping element
//   "secret"       a password or token: sent as it is, shown as "***" in traces and messages
//   "in-out"       a parameter sent and read back from the response
//   "out"          a parameter only read back from the response
//
// Property order is the row order, which is the wire order: never sort a table.
//
// A unit's table, in short, registered once when the module loads:
//   UnitTable unit;
//   unit.unit = "WSMDFe";
//   unit.types = {{"CIOT2", "CIOT", "CIOT", "Dominio.ObjetosDeValor.MDFe",
//                  {{"CNPJCPFResponsavel", "string", "optional, nillable"},
//                   {"Numero", "string", "optional, nillable"}}}};
//   unit.envelopes = {{"RetornoOfboolean2", "RetornoOfboolean", "boolean", {}, "optional"}};
//   unit.interfaces = {{"IMDFe", "{service}", "utf-8", "{service}IMDFe/%operationName%", "document",
//                       {{"SolicitarEncerramentoMDFePorChaveCTe", {{"chaveCTe", "string"}},
//                         "RetornoOfboolean2"}}}};
//   Registry::Global().Register(unit);
#include <QString>
#include <QStringList>

#include <vector>

namespace tms {

// | Property | Type | Occurrence | of a type table.
struct PropertyRow
{
    QString name;
    QString type;
    QString occurrence;
    QString items = {}; // item element name of an array
};

// A complex type: its type class and, where the schema has a global element of that name, its
// element class (derives from the type class and declares nothing; empty for single classes).
struct TypeRow
{
    QString typeClass;
    QString elementClass;
    QString xmlName;
    QString ns;
    std::vector<PropertyRow> properties;
    QString base = {}; // base type class, whose properties come first on the wire
};

// A result envelope (XML name beginning "RetornoOf": CodigoMensagem, DataRetorno, Mensagem,
// Objeto, Status) or a page envelope ("PaginacaoOf": Itens, NumeroTotalDeRegistro) of namespace
// `VUR.WebService`; its element class is the XML name. `argument` is the type of Objeto, or the
// array type of Itens ("array of MDFe2" with items "MDFe").
struct EnvelopeRow
{
    QString typeClass;
    QString xmlName;
    QString argument;
    QString items = {};
    QString occurrence = {}; // of Objeto, as the tables give it; not used for page envelopes
};

// | Enumeration | Namespace | Values in order |; the XML name is the class name unless given.
struct EnumerationRow
{
    QString name;
    QString ns;
    QStringList values;
    QString xmlName = {};
};

// An array type ("ArrayOfDiaSemana" of `DiaSemana`, items "DiaSemana"), registered under its
// XML name in the namespace its items lie in.
struct ArrayRow
{
    QString typeClass;
    QString xmlName;
    QString ns;
    QString itemType;
    QString items;
};

// A simple type registered under a name of its own: StreamBody is base64Binary in "{message}".
struct SimpleTypeRow
{
    QString typeClass;
    QString xmlName;
    QString ns;
    QString base; // "base64Binary", or one of the simple type words
};

// A unit's own class name for a wire type another unit specifies ("Motorista2" of unit WSMDFe
// for "WSCargas.Motorista6").
struct AliasRow
{
    QString unitClass;
    QString target;
};

// A parameter of an operation, registered by its type: strings, complex types and arrays
// nillable; int, long, double, boolean, decimal, dateTime, enumerations and StreamBody plain
// required elements. `words` adds to that rule ("nillable" for a parameter the service declares
// nullable, "unqualified", "secret", "in-out", "out").
struct ParameterRow
{
    QString name;
    QString type;
    QString items = {};
    QString words = {};
};

// An operation: the request element carries its name, the response element the name and
// "Response"; the result element is the name and "Result" unless given.
struct OperationRow
{
    QString name;
    std::vector<ParameterRow> parameters;
    QString result; // empty: the operation has no result
    QString resultItems = {};
    QString resultElement = {};
    QString resultOccurrence = {}; // empty: "optional, nillable"
    // The result is the response element's first child whatever its name, for a service whose
    // result wrapper is not fixed.
    bool resultByPosition = false;
};

// An invokable interface. `soapAction` is the default SOAPAction pattern, with "{term}"
// namespaces and the placeholder "%operationName%" ("{service}IMDFe/%operationName%"); empty
// means an empty SOAPAction. Operations stand in slot order.
struct InterfaceRow
{
    QString name;
    QString ns;
    QString encoding; // "utf-8" (any case), or empty for the default, UTF-8
    QString soapAction;
    QString style; // "document", or empty where none is registered: RPC with SOAP encoding
    std::vector<OperationRow> operations;
};

struct UnitTable
{
    QString unit; // "WSMDFe": the scope of its class names and its run-once counter
    std::vector<InterfaceRow> interfaces;
    std::vector<TypeRow> types;
    std::vector<EnvelopeRow> envelopes;
    std::vector<EnumerationRow> enumerations;
    std::vector<ArrayRow> arrays;
    std::vector<SimpleTypeRow> simpleTypes;
    std::vector<AliasRow> aliases;
};

} // namespace tms
