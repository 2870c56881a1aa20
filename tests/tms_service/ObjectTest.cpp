/*
 * Checks the rules an Object applies when a property is set, with classes from the test registry
 * and no message written. The first test goes from accepted values to a table of refused ones,
 * each with its exact ContractError text; the second shows that nested objects are held as copies.
 */
#include "ContractTables.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tms;

TEST(Object, SettersStoreMarkAndRefuseWhatDoesNotFit)
{
    const auto registry = TestRegistry();
    Object mdfe = registry->Create("WSMDFe", "MDFe2");
    EXPECT_FALSE(mdfe.IsSpecified("Numero"));
    EXPECT_TRUE(mdfe.Get("Numero").IsNil());

    // Values the property holds exactly, converted where nothing is lost.
    Object cliente = registry->Create("WSCargas", "Cliente2");
    // An int widens to long and to double, and a 64-bit 12 narrows because it fits an int;
    // 3000000000, above the limit of 2147483647, is refused below.
    cliente.Set("ProtocoloCotacao", 7).Set("Codigo", 3).Set("CodigoAtividade", Q_INT64_C(12));
    EXPECT_EQ(cliente.Get("ProtocoloCotacao").AsLong(), 7);
    EXPECT_EQ(cliente.Get("Codigo").AsDouble(), 3.0);
    EXPECT_EQ(cliente.Get("CodigoAtividade").AsInteger(), 12);
    Object carga = registry->Create("WSCargas", "CargaIntegracao2");
    carga.Set("CubagemTotal", 10);
    EXPECT_EQ(carga.Get("CubagemTotal").AsDecimal().ToString(), "10");
    // The element class of the declared type is that type.
    mdfe.Set("TransportadoraEmitente", registry->Create("WSCargas", "Empresa"));
    EXPECT_TRUE(mdfe.IsSpecified("TransportadoraEmitente"));

    struct Case
    {
        const char* what;
        std::function<void()> set;
        const char* error;
    };
    // The functions hold the objects by reference and run in the loop below, all on the same mdfe
    // and carga, so anything a refused call had stored would still be there afterwards.
    const Case cases[] = {
        {"text for an int", [&] { mdfe.Set("Numero", "12"); }, "MDFe2.Numero é int e não aceita texto."},
        {"a long beyond int", [&] { mdfe.Set("Numero", Q_INT64_C(3000000000)); },
         "MDFe2.Numero é int e não comporta 3000000000."},
        {"a double for a decimal", [&] { carga.Set("CubagemTotal", 0.1); },
         "CargaIntegracao2.CubagemTotal é decimal e não aceita double."},
        {"a value outside the enumeration", [&] { mdfe.Set("StatusMDFe", "Extraviado"); },
         "\"Extraviado\" não é um valor de StatusMDFe (MDFe2.StatusMDFe)."},
        {"the other Empresa",
         [&] { mdfe.Set("TransportadoraEmitente", registry->Create("WSCargas", "Empresa4")); },
         "MDFe2.TransportadoraEmitente é Empresa3 e não aceita um objeto Empresa4."},
        {"nil where nil is not allowed", [&] { mdfe.SetNil("Numero"); }, "MDFe2.Numero não aceita nulo."},
        {"an unknown property", [&] { mdfe.Set("Serie", 1); }, "MDFe2 não tem a propriedade Serie."},
        {"an item of the wrong type",
         [&] {
             // The first item fits and the second does not: one wrong item refuses the list.
             mdfe.Set("ChavesDeCTe", List{"1", 2});
         },
         "MDFe2.ChavesDeCTe é string e não aceita int."},
        {"an invalid date", [&] { mdfe.Set("DataAutorizacao", QDateTime()); },
         "MDFe2.DataAutorizacao não aceita uma data inválida."},
        {"an unknown class", [&] { registry->Create("WSMDFe", "Motorista2"); },
         "Classe não registrada: WSMDFe.Motorista2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.set();
            // Reached only if nothing was thrown. It records the failure and goes on, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ContractError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
    }
    // Numero is still unset after three refused attempts, and CubagemTotal keeps its earlier 10.
    EXPECT_FALSE(mdfe.IsSpecified("Numero"));
    EXPECT_FALSE(carga.Get("CubagemTotal").IsNil());
}

TEST(Object, NestedValuesAreOwnedByValue)
{
    const auto registry = TestRegistry();
    Object company = registry->Create("WSCargas", "Empresa3");
    company.Set("CNPJ", "1");
    Object mdfe = registry->Create("WSMDFe", "MDFe2");
    mdfe.Set("TransportadoraEmitente", company);
    company.Set("CNPJ", "2");
    const Object copy = mdfe;
    mdfe.SetNil("TransportadoraEmitente");
    // "2" here would mean that mdfe shares company, and nil that copy shares mdfe.
    EXPECT_EQ(copy.Get("TransportadoraEmitente").AsObject().Get("CNPJ").AsString(), "1");
}
