// The fleet-monitoring service's contract: its registration, the wire form of its requests, and
// calls against the fake service.
#include "ContractTables.h"

#include "freight/fleet_soap/WSIntegracaoRavex.h"
#include "support/FakeMonitoramentoFrota.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace tms;
using freight::CriaClienteSoapMonitoramento;
using freight::SiviraFullWebServiceSoap;

namespace {

// Several expectations hang on this one string: it is the types' namespace, the stem of each SOAP
// action (`fleetNs + "/" + operation`), the default endpoint and, with `?WSDL` added, the default
// place of the description. It holds only while TARVO_TMS_NAMESPACE_FLEET is unset.
const QString fleetNs = QStringLiteral("http://www.ravex.com.br/sivirafull/Service.asmx");
// Class names are looked up within this unit, so `TypeByClass` needs both. The factory test also
// registers an empty table under this name to take it before the real one.
const QString unit = QStringLiteral("WSIntegracaoRavex");

// The parse result is dereferenced straight away, so pass only literals that are valid decimals.
// Going through text keeps a price such as 59.90 exact, which a `double` could not.
Decimal dec(const char* text)
{
    return *Decimal::FromString(QString::fromLatin1(text));
}

// The month is fixed at May 2024, so `utc(6, 18)` is 2024-05-06 18:00. The explicit UTC keeps the
// written dates independent of the time zone of the machine, which the golden envelopes need.
QDateTime utc(int day, int hour)
{
    return QDateTime(QDate(2024, 5, day), QTime(hour, 0), Qt::UTC);
}

// A small trip: two deliveries, the second with an invoice without items; the optional texts
// nobody assigned stay out, the numbers and dates nobody assigned go with their defaults.
Object smallTrip(const SiviraFullWebServiceSoap& ws)
{
    // The trip is built from the inside out, item, invoice, delivery, trip, so that each object is
    // complete before it goes into its parent's list. The golden envelope and the fake service
    // test both use this data: a value changed here has to be changed there too.
    Object item = ws.Create("Item");
    // Lote is a single blank on purpose: it has been assigned, so it counts as a text to write,
    // unlike a text that was never set.
    item.Set("Sequencia", 1)
        .Set("Codigo", "1001")
        .Set("Descricao", "Picanha bovina resfriada")
        .Set("Unidade", "KG")
        .Set("Quantidade", dec("250.5"))
        .Set("ValorUnitario", dec("59.90"))
        .Set("PesoUnitario", dec("250.5"))
        .Set("PesoTotalBruto", dec("262.75"))
        .Set("PesoTotalLiquido", dec("250.5"))
        .Set("PesoLiquidoUnitario", 0)
        .Set("CubagemUnitaria", 0)
        .Set("Lote", " ")
        .Set("ValidoAte", utc(30, 0))
        .Set("FabricadoEm", utc(2, 0))
        .Set("DiasValidade", 24);
    Object nota1 = ws.Create("NotaFiscal");
    // The figures agree with the item: 250.5 KG at 59.90 make the Valor of 15004.95, and Peso and
    // PesoLiquido repeat the item's gross 262.75 and net 250.5. The trailing blank in Observacoes
    // and the accented letters put white space and UTF-8 to the test as well.
    nota1.Set("Sequencia", 2)
        .Set("Numero", "1234")
        .Set("Serie", 1)
        .Set("TipoOperacao", "E")
        .Set("Referencia", "Mercado Exemplo Ltda")
        .Set("EstimativaInicio", utc(6, 18))
        .Set("EstimativaFim", utc(6, 18))
        .Set("Peso", dec("262.75"))
        .Set("PesoLiquido", dec("250.5"))
        .Set("Cubagem", 0)
        .Set("Valor", dec("15004.95"))
        .Set("Observacoes", "Entregar pela doca 2 ")
        .Set("CodigoVendedor", "12")
        .Set("NomeVendedor", "Ana Representações")
        .Set("Itens", List{item})
        .Set("DivisaoEmpresarial", 1);
    Object entrega1 = ws.Create("Entrega");
    // Peso and Valor are the invoice's, rounded to one decimal: 262.75 gives 262.8 and 15004.95
    // gives 15005.0. Sequencia is 2 although this delivery comes first in the trip's list, so a
    // writer that sorted by Sequencia would be noticed.
    entrega1.Set("Sequencia", 2)
        .Set("Codigo", "98765432000110")
        .Set("Referencia", "Mercado Exemplo Ltda")
        .Set("Latitude", dec("-15.601411"))
        .Set("Longitude", dec("-56.097892"))
        .Set("EstimativaInicio", utc(6, 18))
        .Set("EstimativaFim", utc(6, 18))
        .Set("Peso", dec("262.8"))
        .Set("Cubagem", 0)
        .Set("Valor", dec("15005.0"))
        .Set("Endereco", "Rua das Flores 10")
        .Set("Bairro", "Centro")
        .Set("Cidade", "Cuiabá")
        .Set("NotasFiscais", List{nota1});
    Object nota2 = ws.Create("NotaFiscal");
    // Itens is assigned an empty list, which is not the same as leaving it unassigned. Peso,
    // Cubagem and the dates are left alone so that their defaults are written.
    nota2.Set("Sequencia", 1)
        .Set("Numero", "1235")
        .Set("Serie", 1)
        .Set("Valor", dec("80"))
        .Set("Itens", List{});
    Object entrega2 = ws.Create("Entrega");
    // The coordinates and dates stay unset here, so this delivery shows the defaults next to the
    // filled values of the first one.
    entrega2.Set("Sequencia", 1)
        .Set("Codigo", "ENT-7")
        .Set("Valor", dec("80.0"))
        .Set("NotasFiscais", List{nota2});

    Object viagem = ws.Create("Viagem");
    // Valor is the sum of the two deliveries, 15005.0 + 80.0 = 15085.0. Peso is a figure of its
    // own, not the deliveries' total. The Identificador 4711 is the one the service is later
    // expected to give back in its Retorno.
    viagem.Set("Identificador", "4711")
        .Set("EstimativaInicio", utc(6, 18))
        .Set("EstimativaFim", utc(6, 18))
        .Set("IdCliente", 0)
        .Set("CNPJUnidade", "12345678000190")
        .Set("IdTransportadora", 35)
        .Set("CodigoOrigem", "5103403")
        .Set("Origem", " ")
        .Set("CodigoDestino", "7")
        .Set("Destino", "Grande Cuiabá")
        .Set("TemperaturaMinima", -18)
        .Set("TemperaturaMaxima", -12)
        .Set("Motorista", "José da Silva")
        .Set("Placa", "ABC1D23")
        .Set("Tipo", "F")
        .Set("Peso", dec("12500.5"))
        .Set("Valor", dec("15085.0"))
        .Set("Entregas", List{entrega1, entrega2});
    return viagem;
}

// The unit must already be registered in `registry`, because the interface found is used at once.
// The check is an EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
// value; it puts the missing operation's name in the report.
const Operation& soapOperation(const Registry& registry, const QString& name)
{
    const Operation* op = registry.InterfaceByName("SiviraFullWebServiceSoap")->operation(name);
    EXPECT_NE(op, nullptr) << name.toStdString();
    return *op;
}

// The order of `properties` is kept, so comparing the result with a list checks the sequence of
// the elements as well as their names. Inherited properties are included: Retorno has none of its
// own and still yields three names.
QStringList names(const Type& type)
{
    QStringList list;
    for (const Property* p : type.properties)
        list.append(p->name);
    return list;
}

// A reply of the service, its response element holding `content`.
QByteArray reply(const QString& operation, const QString& content)
{
    // The response element declares the service's namespace as the default one, so unprefixed
    // elements in `content` belong to it, and `xsi` is declared here for contents that use
    // `xsi:nil`. The three texts are given to a single `arg` call, which replaces them in one
    // pass: a `%1` inside `content` would stay as it is.
    return QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope )"
                          R"(xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" )"
                          R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><soap:Body>)"
                          R"(<%1Response xmlns="%2">%3</%1Response></soap:Body></soap:Envelope>)")
        .arg(operation, fleetNs, content)
        .toUtf8();
}

// gtest builds a new fixture for each test, so each one starts with an empty registry and counts
// of registrations do not carry over. The settings are environment variables, shared by the whole
// process, and have to be cleared by hand.
class FleetSoap : public ::testing::Test
{
protected:
    void SetUp() override { clearSettings(); }
    void TearDown() override { clearSettings(); }
    // Runs before a test, so that variables of the calling shell cannot change the endpoint or
    // namespace expected, and after it, so that a `qputenv` does not reach the next test. A test
    // that sets another variable must add it to this list.
    static void clearSettings()
    {
        for (const char* name : {"TARVO_HTTP_TIMEOUT", "TARVO_TMS_NAMESPACE_FLEET", "TARVO_FLEET_SOAP_URL",
                                 "TARVO_FLEET_SOAP_WSDL"})
            qunsetenv(name);
    }

    // The interface over a client that calls `url`, in this test's own registry.
    std::unique_ptr<SiviraFullWebServiceSoap>
    client(const QString& url = QStringLiteral("http://127.0.0.1:9/"))
    {
        // `false` asks for a client that works from an address instead of the service description,
        // and `{}` means no client of the caller's own. The factory also registers the unit's
        // tables, so tests that start with `client()` need no `Register` call. The default address
        // serves tests that build and write objects without calling anything.
        auto ws = CriaClienteSoapMonitoramento(false, url, {}, *registry);
        EXPECT_NE(ws, nullptr);
        return ws;
    }

    // `Namespaces{}` is passed explicitly, giving the default namespaces that `fleetNs` expects.
    std::unique_ptr<Registry> registry = std::make_unique<Registry>(Namespaces{});
};

} // namespace

TEST_F(FleetSoap, RegistersOnceTheInterfacesWithTheServiceNamespaceAndActions)
{
    ASSERT_TRUE(registry->Register(freight::WSIntegracaoRavexTable()));
    // A second registration is refused, yet the count below is 2: it counts the attempts, not the
    // tables taken in.
    EXPECT_FALSE(registry->Register(freight::WSIntegracaoRavexTable()));
    EXPECT_EQ(registry->RegistrationCount(unit), 2);
    // No name is left over, so each type the tables refer to was found.
    EXPECT_EQ(registry->UnresolvedNames(), QStringList());

    const Interface* soap = registry->InterfaceByName("SiviraFullWebServiceSoap");
    ASSERT_NE(soap, nullptr);
    EXPECT_EQ(soap->unit, unit);
    EXPECT_EQ(soap->namespaceUri, fleetNs);
    EXPECT_EQ(soap->encoding, "utf-8");
    EXPECT_FALSE(soap->encoded());
    // The operations in slot order, each with its action.
    const char* const slots[] = {"sgrImportarProgramacao",
                                 "sgrAdicionarProgramacao",
                                 "sgrCancelaProgramacao",
                                 "sgrEditarProgramacao",
                                 "sgrRetornaReservasCliente",
                                 "Autenticar",
                                 "ImportarViagem",
                                 "ImportarVendedor",
                                 "ImportarGerente",
                                 "ImportarSupervisor",
                                 "ImportarPromotor",
                                 "ImportarMotorista",
                                 "GravarLog",
                                 "ImportarCliente",
                                 "ImportarTransportadora",
                                 "ImportarProduto",
                                 "RetornarViagemDevolucao",
                                 "CancelarViagem",
                                 "ConsultaIndicadores",
                                 "ImportarRoteiroViagem",
                                 "RetornarAnomalias",
                                 "RetornarNFsEntregues",
                                 "RetornarStatusVeiculo",
                                 "ConsultarPlacaDisponivel",
                                 "ImportarViagemFaturada",
                                 "ImportarViagemPlanejada",
                                 "CancelarViagemPlanejada"};
    // The size is asserted first because the loop uses one index for both lists. The 27 names are
    // compared by slot, so moving an operation in the table fails here even when its name is
    // right.
    ASSERT_EQ(soap->operations.size(), std::size(slots));
    for (size_t i = 0; i < std::size(slots); ++i) {
        SCOPED_TRACE(slots[i]);
        const Operation& op = *soap->operations[i];
        EXPECT_EQ(op.name, slots[i]);
        // For example, the action of Autenticar is the namespace followed by `/Autenticar`.
        EXPECT_EQ(registry->SoapAction("SiviraFullWebServiceSoap", op.name), fleetNs + "/" + slots[i]);
        // The login first, masked in traces.
        ASSERT_GE(op.request.properties.size(), 2u);
        // These two places are indexed directly, which the size check above allows. The `secret`
        // flag on both is what the masking of login and password in the traces rests on.
        EXPECT_EQ(op.request.properties[0]->name, "Login");
        EXPECT_EQ(op.request.properties[1]->name, "Senha");
        EXPECT_TRUE(op.request.properties[0]->secret && op.request.properties[1]->secret);
        // An operation with a result has it read by position, whatever its element is called; one
        // without a result, such as GravarLog, must not have the flag. A later test sends a result
        // under another element name to show the effect.
        EXPECT_EQ(op.resultByPosition, op.hasResult());
    }
    EXPECT_EQ(names(soapOperation(*registry, "CancelarViagem").request),
              QStringList({"Login", "Senha", "IdViagem", "Identificador", "Cnpj", "Anomalia"}));
    EXPECT_FALSE(soapOperation(*registry, "GravarLog").hasResult());
    // The property refers to the "2" class and not to ArrayOfAnomalia, although both share one XML
    // name. Comparing the `Type` pointers tells them apart, which comparing XML names would not.
    EXPECT_EQ(soapOperation(*registry, "RetornarAnomalias").response.properties.at(0)->type.type,
              registry->TypeByClass(unit, "ArrayOfAnomalia2"));

    // The HTTP forms: the same namespace, no action, no style, every parameter text.
    for (const char* name : {"SiviraFullWebServiceHttpGet", "SiviraFullWebServiceHttpPost"}) {
        SCOPED_TRACE(name);
        const Interface* http = registry->InterfaceByName(name);
        ASSERT_NE(http, nullptr);
        EXPECT_EQ(http->namespaceUri, fleetNs);
        EXPECT_TRUE(http->style.isEmpty());
        EXPECT_EQ(http->soapAction("CancelarViagem"), "");
        // The HTTP forms offer 11 operations against the 27 of the SOAP interface. Only the two
        // ends of the list are checked by name.
        ASSERT_EQ(http->operations.size(), 11u);
        EXPECT_EQ(http->operations.front()->name, "sgrCancelaProgramacao");
        EXPECT_EQ(http->operations.back()->name, "CancelarViagemPlanejada");
        for (const Property* p : http->operation("sgrRetornaReservasCliente")->request.properties)
            EXPECT_EQ(p->type.kind, Kind::String) << p->name.toStdString();
    }

    // The host is a setting; the action keeps the service's namespace whatever the endpoint.
    qputenv("TARVO_TMS_NAMESPACE_FLEET", "https://frota.exemplo.com.br");
    // A second registry is needed because the fixture's already holds the unit under the default
    // namespace and would refuse to take it again. The variable is set before this one is made and
    // filled.
    Registry configured;
    auto ws = CriaClienteSoapMonitoramento(false, "http://127.0.0.1:9/outro", {}, configured);
    ASSERT_NE(ws, nullptr);
    // The setting replaces scheme and host only; the path `/sivirafull/Service.asmx` stays. The
    // address given to the factory affects the client's `url` and leaves the action alone.
    EXPECT_EQ(configured.SoapAction("SiviraFullWebServiceSoap", "ImportarViagem"),
              "https://frota.exemplo.com.br/sivirafull/Service.asmx/ImportarViagem");
    EXPECT_EQ(ws->client().url, "http://127.0.0.1:9/outro");
}

TEST_F(FleetSoap, TypesGoOnTheWireUnderTheirXmlNamesWithTheirItemNames)
{
    registry->Register(freight::WSIntegracaoRavexTable());
    const QStringList classes = {"sgrRetornaReservasClienteResult2",
                                 "ReturnDataset",
                                 "ReturnDataset2",
                                 "sgrRetornaReservasCliente",
                                 "sgrRetornaReservasClienteResult",
                                 "sgrAdicionarProgramacaoResult",
                                 "Retorno2",
                                 "Retorno",
                                 "Table1",
                                 "sgrCancelaProgramacaoResult2",
                                 "sgrCancelaProgramacaoResult",
                                 "sgrEditarProgramacaoResult",
                                 "programacao",
                                 "DestinatarioProgramacao",
                                 "Viagem",
                                 "Anomalia",
                                 "CoordenadaRoteiro",
                                 "Indicadores",
                                 "RoteiroViagem",
                                 "ViagemPlanejada",
                                 "EntregaPlanejada",
                                 "StatusVeiculo2",
                                 "StatusVeiculo",
                                 "ItemAnomalia",
                                 "NotaEntregue",
                                 "Pessoa",
                                 "Motorista",
                                 "Item",
                                 "Entrega",
                                 "NotaFiscal",
                                 "RetornoDevolucao",
                                 "ItemDevolucao",
                                 "Cliente",
                                 "Transportadora",
                                 "Produto"};
    ASSERT_EQ(classes.size(), 35);
    for (const QString& name : classes) {
        const Type* type = registry->TypeByClass(unit, name);
        // Asserted, not just expected, because the lines below read through the pointer.
        ASSERT_NE(type, nullptr) << name.toStdString();
        EXPECT_EQ(type->kind, Kind::Object);
        EXPECT_EQ(type->namespaceUri, fleetNs);
        EXPECT_TRUE(type->resolved) << name.toStdString();
    }

    // The "2" classes go as the name without it; their subtypes add nothing and share it.
    struct Named
    {
        const char* xmlName;
        QStringList classes;
    };
    // The classes are listed in the order the lookup must return them, with the "2" class ahead of
    // its subtype. ReturnDataset and ReturnDataset2 share an XML name too, but neither inherits
    // from the other.
    const Named named[] = {
        {"Retorno", {"Retorno2", "Retorno"}},
        {"StatusVeiculo", {"StatusVeiculo2", "StatusVeiculo"}},
        {"sgrCancelaProgramacaoResult", {"sgrCancelaProgramacaoResult2", "sgrCancelaProgramacaoResult"}},
        {"sgrRetornaReservasClienteResult",
         {"sgrRetornaReservasClienteResult2", "sgrRetornaReservasClienteResult"}},
        {"ReturnDataset", {"ReturnDataset", "ReturnDataset2"}},
        {"ArrayOfAnomalia", {"ArrayOfAnomalia2", "ArrayOfAnomalia"}},
        {"ArrayOfNotaEntregue", {"ArrayOfNotaEntregue2", "ArrayOfNotaEntregue"}},
        {"ArrayOfRetornoDevolucao", {"ArrayOfRetornoDevolucao2", "ArrayOfRetornoDevolucao"}},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.xmlName);
        QStringList found;
        for (const Type* type : registry->TypesByXmlName(fleetNs, n.xmlName))
            found.append(type->className);
        EXPECT_EQ(found, n.classes);
    }
    const Type& retorno = *registry->TypeByClass(unit, "Retorno");
    EXPECT_TRUE(retorno.derivesFrom(*registry->TypeByClass(unit, "Retorno2")));
    // The subtype has no properties of its own, so the three names checked next all come from
    // Retorno2.
    EXPECT_TRUE(retorno.own.empty());
    EXPECT_EQ(names(retorno), QStringList({"Id", "Mensagem", "Identificador"}));
    // As the two dataset classes are unrelated, neither can stand in for the other, and the XML
    // name alone cannot say which one to build. The declared type of the property has to decide,
    // as the test of the Programacao results shows.
    EXPECT_FALSE(registry->TypeByClass(unit, "ReturnDataset2")
                     ->derivesFrom(*registry->TypeByClass(unit, "ReturnDataset")));

    // List members and the names of their items.
    struct ListMember
    {
        const char* type;
        const char* member;
        const char* item;
    };
    const ListMember lists[] = {
        {"sgrRetornaReservasCliente", "Table", "Table1"},
        {"programacao", "destinatarios", "DestinatarioProgramacao"},
        {"Anomalia", "ItensDevolvidos", "ItemAnomalia"},
        {"RoteiroViagem", "Coordenadas", "CoordenadaRoteiro"},
        {"ViagemPlanejada", "Entregas", "EntregaPlanejada"},
        {"RetornoDevolucao", "ItensDevolvidos", "ItemDevolucao"},
        {"Viagem", "Entregas", "Entrega"},
        {"Entrega", "NotasFiscais", "NotaFiscal"},
        {"NotaFiscal", "Itens", "Item"},
    };
    for (const ListMember& l : lists) {
        SCOPED_TRACE(l.member);
        const Type& type = *registry->TypeByClass(unit, l.type);
        // The member is reached through its position in the full property list, which `index`
        // holds by name.
        const Property& p = *type.properties.at(type.index.value(l.member));
        EXPECT_EQ(p.type.kind, Kind::Array);
        EXPECT_EQ(p.itemName, l.item);
        // This compares pointers: the item's type must be the very object registered in this unit,
        // not another one of the same name.
        EXPECT_EQ(p.item.type, registry->TypeByClass(unit, l.item));
        EXPECT_EQ(p.itemNamespace, fleetNs);
        EXPECT_TRUE(p.optional);
    }

    // Texts, lists and nested results only once assigned; numbers, Booleans and dates always.
    const Type& viagem = *registry->TypeByClass(unit, "Viagem");
    // Of these 32 properties the small trip assigns 18; the other 14 show in the golden envelope
    // as a default or as a missing element, according to the rule checked in this loop.
    EXPECT_EQ(viagem.properties.size(), 32u);
    for (const Property* p : viagem.properties) {
        // Whether a member is always written follows from its kind alone. A Viagem member of
        // another kind must be optional, and `nillable` is false for each of them, so an
        // unassigned text is left out and not sent as nil.
        const bool always = p->type.kind == Kind::Int || p->type.kind == Kind::Boolean ||
                            p->type.kind == Kind::DateTime || p->type.kind == Kind::Decimal;
        EXPECT_EQ(p->optional, !always) << p->name.toStdString();
        EXPECT_FALSE(p->nillable);
    }
    // The range test further down relies on these two kinds: unsignedByte holds 0 to 255 and short
    // holds -32768 to 32767.
    EXPECT_EQ(registry->TypeByClass(unit, "Item")->properties.at(0)->type.kind, Kind::UnsignedByte);
    EXPECT_EQ(registry->TypeByClass(unit, "Entrega")->properties.at(0)->type.kind, Kind::Short);
    // The Xml kind keeps a schema as markup, so that it can be read and written back with the same
    // elements.
    EXPECT_EQ(registry->TypeByClass(unit, "ReturnDataset2")->properties.at(0)->type.kind, Kind::Xml);
    EXPECT_TRUE(registry->TypeByClass(unit, "sgrAdicionarProgramacaoResult")->properties.at(2)->optional);
}

TEST_F(FleetSoap, WritesTheTripAndTheCancellationAsTheGoldenEnvelopes)
{
    const auto ws = client();
    // `Request` fills in login and password, which each operation takes first; the parameters that
    // follow are added with `Set`.
    Object importar = ws->Request("ImportarViagem", "frigorifico-frota", "Fr0ta-S0AP#4417");
    importar.Set("Viagem", smallTrip(*ws));
    // The whole text is compared, so element order, defaults and omitted members all count.
    // Converting to `std::string` lets gtest print both envelopes legibly when they differ.
    EXPECT_EQ(Envelope(importar).toStdString(), GoldenXml("importar_viagem.xml").toStdString());

    Object cancelar = ws->Request("CancelarViagem", "frigorifico-frota", "Fr0ta-S0AP#4417");
    // An empty Cnpj has still been assigned, so it goes out as an empty element instead of being
    // dropped. Anomalia is a text and keeps the leading zero of "07".
    cancelar.Set("IdViagem", 90817).Set("Identificador", "4711").Set("Cnpj", "").Set("Anomalia", "07");
    EXPECT_EQ(Envelope(cancelar).toStdString(), GoldenXml("cancelar_viagem.xml").toStdString());
}

TEST_F(FleetSoap, NumbersKeepTheirXmlFormUnderACommaLocale)
{
    // A default-constructed `QLocale` is a copy of the current default, kept here to be put back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Makes sure the locale really uses a comma; otherwise the checks below would pass without
    // proving anything.
    ASSERT_EQ(QLocale().decimalPoint(), ",");
    const auto ws = client();
    Object entrega = ws->Create("Entrega");
    entrega.Set("Sequencia", -3).Set("Peso", dec("1234.5")).Set("Latitude", dec("-15.601411"));
    Object nota = ws->Create("NotaFiscal");
    // Valor is given as an integer and must come out as 1500, without the grouping point this
    // locale would put in 1.500.
    nota.Set("OrdemEspecial", true).Set("Valor", 1500);
    entrega.Set("NotasFiscais", List{nota});
    // The writing has to happen while the Brazilian locale is the default, as that is the
    // condition under test.
    const QString written = QString::fromUtf8(Envelope(entrega));
    // The default locale belongs to the whole process, so it is restored before the checks, and a
    // failing one cannot leave it changed for other tests.
    QLocale::setDefault(previous);

    // Longitude was never assigned and is expected as 0, the default of a number that is always
    // written. A locale that leaked in would show as 1234,5 in Peso.
    for (const char* expected :
         {"<Sequencia>-3</Sequencia>", "<Latitude>-15.601411</Latitude>", "<Peso>1234.5</Peso>",
          "<Valor>1500</Valor>", "<OrdemEspecial>true</OrdemEspecial>", "<Longitude>0</Longitude>"})
        EXPECT_TRUE(written.contains(QLatin1String(expected))) << expected << "\n" << written.toStdString();
}

TEST_F(FleetSoap, RefusesASequenceItsTypeCannotHold)
{
    const auto ws = client();
    Object item = ws->Create("Item");
    Object entrega = ws->Create("Entrega");
    struct Case
    {
        // A pointer, so that the loop works on the objects declared above and can look at their
        // state after the refusal.
        Object* object;
        const char* member;
        // 64 bits wide, so that 256 or 32768 reaches `Set` intact instead of being cut to the
        // member's size on the way.
        qint64 value;
        const char* error;
    };
    // Each value lies just outside its range: 256 is one above 255, -1 one below 0, and 32768 one
    // above 32767. The message names type, member, schema type and value.
    const Case cases[] = {
        {&item, "Sequencia", 256, "Item.Sequencia é unsignedByte e não comporta 256."},
        {&item, "Sequencia", -1, "Item.Sequencia é unsignedByte e não comporta -1."},
        {&entrega, "Sequencia", 32768, "Entrega.Sequencia é short e não comporta 32768."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        try {
            c.object->Set(c.member, c.value);
            // Reached only if `Set` returned without throwing; without this line a value wrongly
            // accepted would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ContractError& e) {
            EXPECT_EQ(e.message().toStdString(), c.error);
        }
        // A refused value must leave the member as it was, unassigned. This holds only while no
        // earlier step has set it, so the valid assignments come after the loop.
        EXPECT_FALSE(c.object->IsSpecified(c.member));
    }
    // The limits themselves are accepted; an exception from either line would fail the test.
    item.Set("Sequencia", 255);
    entrega.Set("Sequencia", -32768);
    EXPECT_EQ(item.Get("Sequencia").AsInteger(), 255);
}

TEST_F(FleetSoap, EachProgramacaoResultHoldsTheDatasetClassItsPropertyDeclares)
{
    registry->Register(freight::WSIntegracaoRavexTable());
    // The schema declares its own `xs` prefix, so the fragment is complete in itself and can be
    // compared as plain text after reading.
    const QString schema = QStringLiteral(
        R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" id="NewDataSet">)"
        R"(<xs:element name="Table"><xs:complexType><xs:sequence><xs:element name="CDPROGRAMACAO" )"
        R"(type="xs:string" minOccurs="0"/></xs:sequence></xs:complexType></xs:element></xs:schema>)");
    struct Case
    {
        const char* operation;
        const char* datasetClass;
    };
    for (const Case c :
         {Case{"sgrAdicionarProgramacao", "ReturnDataset"}, Case{"sgrEditarProgramacao", "ReturnDataset2"}}) {
        SCOPED_TRACE(c.operation);
        // Both replies use the same element name, ReturnDataset, for the nested result. Nothing in
        // the XML hints at the class, so the outcome depends on the operation's declared types
        // alone.
        const QString content =
            QStringLiteral(
                "<%1Result><ReturnID>0</ReturnID><ReturnDescription>Programação gravada</ReturnDescription>"
                "<ReturnDataset><schema>%2</schema></ReturnDataset></%1Result>")
                .arg(c.operation, schema);
        const Operation& op = soapOperation(*registry, c.operation);
        // The reply is parsed directly from bytes, with no server involved; `op` supplies the
        // types by which the elements are read.
        const CallResult result = ReadReply(op, net::ParseSoapReply(reply(c.operation, content)));
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        const Object& dataset = result.result.AsObject().Get("ReturnDataset").AsObject();
        EXPECT_EQ(dataset.type().className, c.datasetClass);
        // An exact comparison: attributes such as `minOccurs="0"` and the nesting must survive the
        // reading unchanged.
        EXPECT_EQ(dataset.Get("schema").AsString().toStdString(), schema.toStdString());
        // Written back, the schema goes as the same elements.
        EXPECT_TRUE(QString::fromUtf8(Envelope(result.response))
                        .contains("<ReturnDataset><schema>" + schema + "</schema>"));
    }
}

TEST_F(FleetSoap, TheFactorySetsTheClientUpForTheEndpointOrTheDescription)
{
    // Without the description: the address given, else the default endpoint.
    EXPECT_EQ(client("http://10.0.0.5/sivirafull/Service.asmx")->client().url,
              "http://10.0.0.5/sivirafull/Service.asmx");
    // With no address given and TARVO_FLEET_SOAP_URL cleared by the fixture, the default endpoint
    // applies; it is the same text as the namespace. The registry already holds the unit from the
    // call above, and the factory has to cope with that.
    const auto byDefault = CriaClienteSoapMonitoramento(false, {}, {}, *registry);
    ASSERT_NE(byDefault, nullptr);
    EXPECT_EQ(byDefault->client().url, fleetNs);
    qputenv("TARVO_FLEET_SOAP_URL", "https://monitoramento.exemplo/ws");
    // The setting was changed between two calls on the same registry and is picked up by the
    // second, so the factory reads it for each client it makes.
    EXPECT_EQ(CriaClienteSoapMonitoramento(false, {}, {}, *registry)->client().url,
              "https://monitoramento.exemplo/ws");

    // With it: the location, the service and the port recorded on the client given; no endpoint,
    // so a call says so instead of going anywhere.
    auto given = std::make_shared<freight::ClienteSoap>();
    const auto described = CriaClienteSoapMonitoramento(true, {}, given, *registry);
    ASSERT_NE(described, nullptr);
    // Compares addresses: the interface must use the very client object it was given, so that the
    // caller sees the settings recorded on it.
    EXPECT_EQ(&described->client(), given.get());
    EXPECT_EQ(given->wsdlLocation, fleetNs + "?WSDL");
    EXPECT_EQ(given->service, "SiviraFullWebService");
    // The port is the one ending in Soap12, while the interface keeps the name without that
    // ending, as the error text below shows.
    EXPECT_EQ(given->port, "SiviraFullWebServiceSoap12");
    EXPECT_TRUE(given->url.isEmpty());
    // The client has no `url`, so the call returns an error and never reaches the network. The
    // trace is checked as well, because the password must be masked even in a call that fails.
    const CallResult result = described->Call(described->Request("Autenticar", "u", "segredo"));
    EXPECT_EQ(result.error, "SiviraFullWebServiceSoap.Autenticar: o cliente não tem o endereço do serviço.");
    EXPECT_FALSE(result.trace.contains("segredo"));
    // When a description is asked for, the address given is where the description lies, not the
    // endpoint.
    EXPECT_EQ(
        CriaClienteSoapMonitoramento(true, "http://10.0.0.5/ws?wsdl", {}, *registry)->client().wsdlLocation,
        "http://10.0.0.5/ws?wsdl");

    // A registry where the unit's name already stands for other rows has no such interface.
    Registry other(Namespaces{});
    // A table without rows takes the unit's name first. The factory's own tables can then no
    // longer be registered under it, the interface is not found, and the result is null instead of
    // an exception.
    UnitTable empty;
    empty.unit = unit;
    other.Register(empty);
    EXPECT_EQ(CriaClienteSoapMonitoramento(false, "http://127.0.0.1:9/", {}, other), nullptr);
}

TEST_F(FleetSoap, ImportsAndCancelsAtTheServiceWithTheLoginSentAsSetAndMaskedInTraces)
{
    FakeMonitoramentoFrota service;
    // Sets the Id and Mensagem the fake answers with. The Identificador is not given here, so the
    // 4711 expected below has to come from the request.
    service.Responde(90817, "Viagem importada com sucesso");
    const auto ws = client(service.url());

    const CallResult imported = ws->ImportarViagem(service.login, service.senha, smallTrip(*ws));

    ASSERT_TRUE(imported.ok()) << imported.error.toStdString();
    const Object& retorno = imported.result.AsObject();
    // The object gets the class the response property declares, the base Retorno2, and not the
    // subtype that shares its XML name.
    EXPECT_EQ(retorno.type().className, "Retorno2");
    EXPECT_EQ(retorno.Get("Id").AsInteger(), 90817);
    EXPECT_EQ(retorno.Get("Mensagem").AsString(), "Viagem importada com sucesso");
    EXPECT_EQ(retorno.Get("Identificador").AsString(), "4711");
    // Compare with the login and password checked in `calls` below: the service receives the real
    // values, and only the trace shows asterisks.
    EXPECT_TRUE(imported.trace.contains("<Login>***</Login><Senha>***</Senha>"))
        << imported.trace.toStdString();
    EXPECT_FALSE(imported.trace.contains(service.senha));

    // After the login the arguments follow the order of the request: IdViagem, Identificador,
    // Cnpj, Anomalia.
    const CallResult cancelled = ws->CancelarViagem(service.login, service.senha, 90817, "4711", "", "07");
    ASSERT_TRUE(cancelled.ok()) << cancelled.error.toStdString();
    EXPECT_EQ(cancelled.result.AsObject().Get("Identificador").AsString(), "4711");

    const std::vector<FakeMonitoramentoFrota::Chamada> calls = service.chamadas();
    // Asserted because the entries are used by index; here and in the lists below a wrong size
    // stops the test before an element that does not exist is read.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].acao, fleetNs + "/ImportarViagem");
    EXPECT_EQ(calls[0].login, service.login);
    EXPECT_EQ(calls[0].senha, service.senha);
    // The service reads the trip, its deliveries, their invoices and the invoices' items.
    const FakeMonitoramentoFrota::Registro& viagem = calls[0].viagem;
    EXPECT_EQ(viagem.campo("Placa"), "ABC1D23");
    EXPECT_EQ(viagem.campo("Peso"), "12500.5");
    const auto entregas = viagem.lista("Entregas");
    ASSERT_EQ(entregas.size(), 2);
    // The first element is still the delivery with Sequencia 2, so the list keeps the order in
    // which it was assigned.
    EXPECT_EQ(entregas[0].campo("Cidade"), "Cuiabá");
    ASSERT_EQ(entregas[0].lista("NotasFiscais").size(), 1);
    const auto itens = entregas[0].lista("NotasFiscais")[0].lista("Itens");
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].campo("Descricao"), "Picanha bovina resfriada");
    EXPECT_EQ(itens[0].campo("Quantidade"), "250.5");
    ASSERT_EQ(entregas[1].lista("NotasFiscais").size(), 1);
    EXPECT_EQ(entregas[1].lista("NotasFiscais")[0].campo("Numero"), "1235");
    // The empty Itens of the second invoice reaches the service as a list with no elements.
    EXPECT_TRUE(entregas[1].lista("NotasFiscais")[0].lista("Itens").isEmpty());
    EXPECT_EQ(calls[1].acao, fleetNs + "/CancelarViagem");
    // Comparing the whole map shows that nothing else was sent: a missing, extra or renamed
    // parameter fails. Cnpj must be there with an empty value.
    EXPECT_EQ(calls[1].parametros.campos,
              (QMap<QString, QString>{
                  {"IdViagem", "90817"}, {"Identificador", "4711"}, {"Cnpj", ""}, {"Anomalia", "07"}}));
}

TEST_F(FleetSoap, RepliesThatCarryNoRetornoAreErrorsNamingTheirCause)
{
    // What the service answers, read by the client.
    struct Case
    {
        const char* what;
        // May be empty, as in the wrong login case, where the fake's ordinary behaviour is what is
        // wanted.
        std::function<void(FakeMonitoramentoFrota&)> script;
        // An empty text stands for the service's own login.
        QString login;
        // Also the switch between the two kinds of case: 0 marks a call that must fail, so a
        // successful case needs a different number.
        int id; // the Retorno's, when the call succeeds
        const char* error;
    };
    // Taken from a throwaway instance. This relies on each new fake having the same password, as a
    // fresh one is made for each case below.
    const QString senha = FakeMonitoramentoFrota().senha;
    const Case cases[] = {
        {"a Retorno", [](FakeMonitoramentoFrota& s) { s.Responde(17, "Viagem 4711 recebida"); }, {}, 17, ""},
        {"a result wrapper of another name, read by position",
         [](FakeMonitoramentoFrota& s) { s.Responde(17, "Viagem 4711 recebida", "Retorno"); },
         {},
         17,
         ""},
        {"a fault",
         [](FakeMonitoramentoFrota& s) { s.Falha("Placa não cadastrada"); },
         {},
         0,
         "o serviço respondeu com a falha soap:Server: Placa não cadastrada"},
        {"a wrong login", nullptr, "outro", 0, "Usuário ou senha inválidos."},
        {"HTTP 500 without a fault",
         [](FakeMonitoramentoFrota& s) { s.ErroHttp(500, "<html>Runtime Error</html>"); },
         {},
         0,
         "HTTP 500"},
        {"a response without result",
         [](FakeMonitoramentoFrota& s) {
             // Replaces the handler of the underlying HTTP server, so this reply comes in place of
             // the fake's usual answer. The response element is there but has nothing in it.
             s.http().setHandler(
                 [](const FakeHttpServer::Request&) { return SoapReply(reply("ImportarViagem", "")); });
         },
         {},
         0,
         "a resposta do serviço não trouxe o resultado."},
        {"a nil result",
         [](FakeMonitoramentoFrota& s) {
             // The result element is present this time but marked nil; the client must treat it
             // like a missing one, with the same message. The `xsi` prefix is declared by the
             // envelope in `reply`.
             s.http().setHandler([](const FakeHttpServer::Request&) {
                 return SoapReply(reply("ImportarViagem", R"(<ImportarViagemResult xsi:nil="true"/>)"));
             });
         },
         {},
         0,
         "a resposta do serviço não trouxe o resultado."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new service for each case, so that a scripted answer does not carry over to the next.
        FakeMonitoramentoFrota service;
        // Calling an empty `std::function` would throw `std::bad_function_call`.
        if (c.script)
            c.script(service);
        const auto ws = client(service.url());
        const CallResult result =
            ws->ImportarViagem(c.login.isEmpty() ? service.login : c.login, senha, smallTrip(*ws));
        if (c.id) {
            ASSERT_TRUE(result.ok()) << result.error.toStdString();
            EXPECT_EQ(result.result.AsObject().Get("Id").AsInteger(), c.id);
            EXPECT_EQ(result.result.AsObject().Get("Mensagem").AsString(), "Viagem 4711 recebida");
            continue;
        }
        EXPECT_TRUE(result.error.startsWith("SiviraFullWebServiceSoap.ImportarViagem: "))
            << result.error.toStdString();
        // Only a part of the message is compared, since the cause comes after the interface and
        // operation names checked above.
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.error))) << result.error.toStdString();
        // A failed call must not leave a half-read object behind: the result is both unassigned
        // and nil, so callers can tell it from a Retorno.
        EXPECT_FALSE(result.resultAssigned);
        EXPECT_TRUE(result.result.IsNil());
        EXPECT_FALSE(result.trace.contains(senha));
    }

    // Peers that fail the call: stopped, stalled past the time-out, answering plain text, hanging up.
    std::vector<FailingPeer> peers =
        FailingPeers(reply("ImportarViagem", "<ImportarViagemResult><Id>5</Id></ImportarViagemResult>"));
    // Added to the shared list of peers: this one accepts the request and closes the connection
    // without answering, which the transport reports in its own words.
    peers.push_back({"hung up",
                     [] {
                         FakeHttpServer::Reply hangUp;
                         hangUp.hangUp = true;
                         return hangUp;
                     },
                     "Empty reply from server"});
    // Shortens the wait for the stalled peer. It has to be set before the loop makes its clients,
    // and the fixture's `TearDown` removes it again.
    qputenv("TARVO_HTTP_TIMEOUT", "0.5");
    for (const FailingPeer& peer : peers) {
        SCOPED_TRACE(peer.what);
        const CallResult result = CallPeer(peer, [&](const QString& url) {
            // The interface is a temporary that lives until the end of this statement, long enough
            // for the call, and the `CallResult` is returned by value. Each peer thus gets a
            // client of its own for its address.
            return client(url)->CancelarViagem("frigorifico-frota", senha, 90817, "4711", "", "07");
        });
        EXPECT_TRUE(result.error.startsWith("SiviraFullWebServiceSoap.CancelarViagem: "))
            << result.error.toStdString();
        // The cause must show through in the message, so that whoever reads the error can tell a
        // refused connection from a time-out or a reply that is not XML.
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(peer.cause))) << result.error.toStdString();
        EXPECT_TRUE(result.result.IsNil());
    }
}
