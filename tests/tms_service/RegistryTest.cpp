/*
 * Checks how a contract registry stores and resolves the types, interfaces and operations that
 * unit tables describe. Tests of lookups start from the ready registry of TestRegistry(), while
 * those of registration order, refused tables and namespace settings build their own Registry,
 * because its state before and after each Register call is what they examine. Types are found by
 * unit and class or by namespace and XML name, and operations through their interface. References
 * between units are resolved across tables, so a lookup can depend on another unit having been
 * registered.
 */
#include "ContractTables.h"

#include <gtest/gtest.h>

using namespace tms;

namespace {

// Joins unit and class as in "WSCargas.Empresa3", so that one list comparison checks which types
// were found and in what order, and a failure shows names instead of pointers.
QStringList classNames(const QList<const Type*>& types)
{
    QStringList names;
    for (const Type* type : types)
        names.append(type->unit + QLatin1Char('.') + type->className);
    return names;
}

} // namespace

TEST(Registry, KeepsTypesByClassAndByNamespaceAndXmlName)
{
    const auto registry = TestRegistry();

    // One XML name in two namespaces is two types; a type class and its element class share one.
    EXPECT_EQ(classNames(registry->TypesByXmlName(ns::pessoas, "Empresa")),
              QStringList({"WSCargas.Empresa3", "WSCargas.Empresa"}));
    EXPECT_EQ(classNames(registry->TypesByXmlName(ns::objetosDeValor, "Empresa")),
              QStringList({"WSCargas.Empresa4", "WSCargas.Empresa2"}));
    EXPECT_EQ(registry->TypeByClass("WSCargas", "Empresa3")->namespaceUri, ns::pessoas);

    // A unit's own names for another unit's types, crosswise here.
    EXPECT_EQ(registry->TypeByClass("WSMDFe", "Empresa3"), registry->TypeByClass("WSCargas", "Empresa4"));
    // The second lookup passes a name that already carries its unit, so it reaches WSCargas
    // although it is asked of WSMDFe. Comparing pointers demands the very same Type, not an equal
    // copy.
    EXPECT_EQ(registry->TypeByClass("WSMDFe", "Empresa4"),
              registry->TypeByClass("WSMDFe", "WSCargas.Empresa3"));
    EXPECT_EQ(registry->TypeByClass("WSMDFe", "Empresa4")->namespaceUri, ns::pessoas);

    // The arrays of simple values live in the serialization-arrays namespace.
    EXPECT_EQ(classNames(registry->TypesByXmlName("http://schemas.microsoft.com/2003/10/Serialization/Arrays",
                                                  "ArrayOfanyType")),
              QStringList({"WSCargas.ArrayOfanyType"}));
    EXPECT_EQ(registry->TypeByClass("WSCargas", "StreamBody")->namespaceUri,
              "http://schemas.microsoft.com/Message");
}

TEST(Registry, RegistersOperationsWithTheirActionsAndParameters)
{
    const auto registry = TestRegistry();
    const Interface* mdfe = registry->InterfaceByName("IMDFe");
    // The lines below dereference the interface, so a failed lookup has to end the test here.
    ASSERT_NE(mdfe, nullptr);
    EXPECT_EQ(mdfe->namespaceUri, ns::service);
    EXPECT_EQ(mdfe->encoding, "utf-8");
    EXPECT_EQ(mdfe->style, "document");
    // The action is the service namespace, the interface name, a slash and the operation name,
    // joined in that order.
    EXPECT_EQ(registry->SoapAction("IMDFe", "BuscarMDFes"), "http://tempuri.org/IMDFe/BuscarMDFes");
    EXPECT_EQ(registry->SoapAction("IMDFe", "BuscarMDFesPorCarga"),
              "http://tempuri.org/IMDFe/BuscarMDFesPorCarga");

    const Operation* update = mdfe->operation("AtualizarSituacaoMDFeAquaviario");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->resultElement, "AtualizarSituacaoMDFeAquaviarioResult");
    EXPECT_EQ(update->response.xmlName, "AtualizarSituacaoMDFeAquaviarioResponse");
    // The response is a type like any other, and its first property is the result element.
    const Property& result = *update->response.properties.at(0);
    EXPECT_TRUE(result.optional && result.nillable);
    EXPECT_EQ(result.type.type->namespaceUri, ns::dataContract + "VUR.WebService");

    // Strings, complex types and arrays nillable; simple values, enumerations and StreamBody not.
    struct Case
    {
        const char* operation;
        const char* parameter;
        bool nillable;
    };
    const Case cases[] = {
        {"AtualizarSituacaoMDFeAquaviario", "chaveMDFe", true},
        {"AtualizarSituacaoMDFeAquaviario", "statusMDFe", false},
        {"AtualizarSituacaoMDFeAquaviario", "dataEvento", false},
        {"BuscarMDFes", "inicio", false},
        {"EnviarMDFeAquaviario", "mdfeAquaviario", true},
        {"EnviarArquivoXMLMDFe", "arquivo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        const Type& request = mdfe->operation(c.operation)->request;
        // The request's index turns a parameter name into its position in the properties list.
        const Property& p = *request.properties.at(request.index.value(c.parameter));
        // No parameter is optional, because a request writes each one even when nothing was
        // assigned; nillable then decides between a nil element and a default value.
        EXPECT_FALSE(p.optional);
        EXPECT_EQ(p.nillable, c.nillable);
    }
}

TEST(Registry, ResolvesNamesWhateverTheOrderOfRegistration)
{
    // Only the MDF-e table is registered at first, so what it borrows from WSCargas has nothing to
    // point to yet.
    Registry registry{Namespaces{}};
    ASSERT_TRUE(registry.Register(MDFeTable()));
    // Each missing type is listed once under its full unit name, in alphabetical order here.
    EXPECT_EQ(registry.UnresolvedNames(),
              QStringList({"WSCargas.Empresa3", "WSCargas.Empresa4", "WSCargas.StatusMDFe",
                           "WSCargas.StreamBody", "WSCargas.TipoDocumentoRetorno"}));
    // The unit's own name for a type of WSCargas gives nullptr until that unit arrives.
    EXPECT_EQ(registry.TypeByClass("WSMDFe", "Empresa3"), nullptr);
    // An object can be created while types of its properties are still open, but setting such a
    // property throws. The same object is used again after the second registration, so it has to
    // see types resolved after it was created.
    Object mdfe = registry.Create("WSMDFe", "MDFe2");
    EXPECT_THROW(mdfe.Set("StatusMDFe", "Encerrado"), ContractError);

    ASSERT_TRUE(registry.Register(CargasTable()));
    EXPECT_TRUE(registry.UnresolvedNames().isEmpty());
    // WSMDFe's Empresa4 stands for the Pessoas company, which is the class this property declares;
    // the next line confirms it by namespace.
    mdfe.Set("StatusMDFe", "Encerrado").Set("TransportadoraEmitente", registry.Create("WSMDFe", "Empresa4"));
    EXPECT_EQ(mdfe.Get("TransportadoraEmitente").AsObject().type().namespaceUri, ns::pessoas);
}

TEST(Registry, ASecondRegistrationAddsNothing)
{
    const auto registry = TestRegistry();
    EXPECT_FALSE(registry->Register(CargasTable()));
    EXPECT_FALSE(registry->Register(MDFeTable()));
    // The count includes the repeated call that returned false, hence 2.
    EXPECT_EQ(registry->RegistrationCount("WSCargas"), 2);
    // Two is the type class plus its element class; types added again would make it four.
    EXPECT_EQ(registry->TypesByXmlName(ns::pessoas, "Empresa").size(), 2);
    EXPECT_NE(registry->InterfaceByName("IMDFe"), nullptr);
}

TEST(Registry, RefusesATableThatContradictsItself)
{
    struct Case
    {
        const char* what;
        UnitTable table;
        const char* error;
    };
    // A table with a single type keeps the row under test as the one possible cause of the error.
    const auto withType = [](const TypeRow& row) {
        UnitTable table;
        table.unit = "WSTeste";
        table.types = {row};
        return table;
    };
    // The two rows share the class Carga2 but differ in element class and namespace, so the class
    // name alone has to be enough for the refusal.
    UnitTable twice = withType({"Carga2", "Carga", "Carga", "Dominio", {}});
    twice.types.push_back({"Carga2", "Carga3", "Carga", "Outro", {}});
    // The word "optional" is valid on a property and is refused here only because it stands on a
    // parameter.
    UnitTable optionalParameter;
    optionalParameter.unit = "WSTeste";
    optionalParameter.interfaces = {{"ITeste",
                                     "{service}",
                                     "utf-8",
                                     "",
                                     "document",
                                     {{"Buscar", {{"inicio", "int", {}, "optional"}}, "int"}}}};
    // Style and operation are the parts that vary; an empty style is also used by cases that
    // expect a different error, so it must not be refused first.
    const auto withOperation = [](const char* style, const OperationRow& operation) {
        UnitTable table;
        table.unit = "WSTeste";
        table.interfaces = {{"ITeste", "{service}", "utf-8", "", style, {operation}}};
        return table;
    };
    const Case cases[] = {
        {"an unknown occurrence word",
         withType({"Carga2", "", "Carga", "Dominio", {{"Numero", "int", "opcional"}}}),
         R"(Palavra de ocorrência desconhecida "opcional" em WSTeste.Carga2.Numero.)"},
        {"no optional or required",
         withType({"Carga2", "", "Carga", "Dominio", {{"Numero", "int", "nillable"}}}),
         R"(Ocorrência sem "optional" ou "required" em WSTeste.Carga2.Numero.)"},
        {"a type word that is no name",
         withType({"Carga2", "", "Carga", "Dominio", {{"Numero", "inteiro longo", "optional"}}}),
         R"(Tipo inválido "inteiro longo" na unidade WSTeste.)"},
        {"an array without item name",
         withType({"Carga2", "", "Carga", "Dominio", {{"Numeros", "array of int", "optional"}}}),
         "Lista sem nome de item em WSTeste.Carga2.Numeros."},
        {"a class twice", twice, "Classe registrada duas vezes: WSTeste.Carga2."},
        {"a parameter with an occurrence", optionalParameter,
         "Ocorrência própria no parâmetro WSTeste.Buscar.inicio: os parâmetros são sempre escritos."},
        {"an unknown namespace term", withType({"Carga2", "", "Carga", "{servico}", {}}),
         "Namespace desconhecido: {servico}."},
        {"a direction on a property",
         withType({"Carga2", "", "Carga", "Dominio", {{"Numero", "int", "optional, in-out"}}}),
         "Direção de parâmetro fora de um parâmetro em WSTeste.Carga2.Numero."},
        {"a parameter both ways at once",
         withOperation("", {"Buscar", {{"dados", "anyType", {}, "in-out, out"}}, "int"}),
         R"(Parâmetro "in-out" e "out" ao mesmo tempo em WSTeste.Buscar.dados.)"},
        {"a result element without result", withOperation("", {"Buscar", {}, "", {}, "return"}),
         "Elemento de resultado sem tipo em ITeste.Buscar."},
        {"an unknown style", withOperation("rpc/literal", {"Buscar", {}, "int"}),
         R"(Estilo desconhecido "rpc/literal" em ITeste.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new registry for each case keeps a refused table from influencing the next one.
        Registry registry{Namespaces{}};
        try {
            registry.Register(c.table);
            // Reached only if Register did not throw; without it an accepted table would pass
            // unnoticed.
            ADD_FAILURE() << "registered";
        } catch (const ContractError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
    }
}

TEST(Registry, NamespacesComeFromTheSettings)
{
    // The variables belong to the whole process, so they are removed as soon as the settings are
    // read. The registry is built afterwards and must therefore work from the values held in
    // settings.
    qputenv("TARVO_TMS_NAMESPACE_SERVICE", "urn:tms:");
    qputenv("TARVO_TMS_NAMESPACE_DATA_CONTRACT", "http://tms.example/2004/07");
    const Namespaces settings = Namespaces::FromSettings();
    qunsetenv("TARVO_TMS_NAMESPACE_SERVICE");
    qunsetenv("TARVO_TMS_NAMESPACE_DATA_CONTRACT");

    Registry registry(settings);
    registry.Register(CargasTable());
    registry.Register(MDFeTable());
    EXPECT_EQ(registry.SoapAction("IMDFe", "BuscarMDFes"), "urn:tms:IMDFe/BuscarMDFes");
    // The data contract setting has no final slash, yet one stands before "Dominio"; the service
    // setting "urn:tms:" above is used exactly as given.
    EXPECT_EQ(registry.TypeByClass("WSCargas", "Empresa3")->namespaceUri,
              "http://tms.example/2004/07/Dominio.ObjetosDeValor.Zevevuzuro.Pessoas");
    // The namespace of simple arrays is fixed and does not follow the data contract setting.
    EXPECT_EQ(registry.TypeByClass("WSCargas", "ArrayOfint")->namespaceUri,
              "http://schemas.microsoft.com/2003/10/Serialization/Arrays");
}
