// The cargo unit's real table: its enumerations and its value, location and freight-value types,
// registered in a registry of the test's own.
#include "ContractTables.h"

#include "tms_service/cargo/WSCargas.h"
#include "tms_service/common/Enumeradores.h"
#include "tms_service/common/Serializer.h"

#include <gtest/gtest.h>

using namespace tms;

namespace {

// Ends in a dot, so a test appends just the last part, as in zevevuzuro + "Frota".
const QString zevevuzuro = ns::dataContract + QStringLiteral("Dominio.ObjetosDeValor.Zevevuzuro.");

// A unit of the test's own that refers to the cargo unit's classes as another endpoint does: the
// two branches named "Filial" side by side, and enumerations that share values.
UnitTable valoresTable()
{
    UnitTable table;
    table.unit = "WSTeste";
    // Property types are written as unit and class, "WSCargas.Filial3", because the classes belong
    // to the other unit's table.
    table.types = {{"Valores2",
                    "Valores",
                    "Valores",
                    "Teste",
                    {{"FilialObjetosDeValor", "WSCargas.Filial3", "optional, nillable"},
                     {"FilialZevevuzuro", "WSCargas.Filial4", "optional, nillable"},
                     {"TipoCTE", "WSCargas.TipoCTE", "optional"},
                     {"TipoConta", "WSCargas.TipoContaBanco", "optional"},
                     {"TipoPagamento", "WSCargas.TipoPagamento", "optional"},
                     {"TipoServico", "WSCargas.TipoServico", "optional"},
                     {"UnidadeMedida", "WSCargas.UnidadeMedida2", "optional"}}}};
    return table;
}

// Holds both units, since Valores2 belongs to WSTeste but its properties are typed by WSCargas
// classes.
std::unique_ptr<Registry> cargasRegistry()
{
    auto registry = std::make_unique<Registry>(Namespaces{});
    registry->Register(WSCargasTable());
    registry->Register(valoresTable());
    return registry;
}

// Cidades takes a text and an integer in one list, which works because its items are untyped and
// each is written with its own xsi:type. The accented names take the text beyond ASCII.
Object cliente(const Registry& registry)
{
    Object subarea = registry.Create("WSCargas", "SubareaCliente2");
    subarea.Set("CodigoCliente", 4711.0).Set("Descricao", "Balança 1").Set("TipoSubarea", "Balanca");
    Object cliente = registry.Create("WSCargas", "Cliente2");
    cliente.Set("CPFCNPJ", "12345678000190")
        .Set("Cidades", List{"Cuiabá", 5103403})
        .Set("Codigo", 4711.0)
        .Set("Latitude", -15.601411)
        .Set("Longitude", -56.097892)
        .Set("Subareas", List{subarea})
        .Set("TipoArea", "Raio");
    return cliente;
}

// Built from the inside out: each nested object is complete before it is set in its parent, so the
// result does not depend on whether Set copies or shares it. Fronteira2 can contain another
// Fronteira2; the inner one leaves FronteiraOutroLado unset, which ends the nesting.
Object fronteira(const Registry& registry)
{
    Object pais = registry.Create("WSCargas", "Pais2");
    pais.Set("NomePais", "Bolívia").Set("SiglaPais", "BO");
    Object quijarro = registry.Create("WSCargas", "Localidade2");
    quijarro.Set("Descricao", "Puerto Quijarro").Set("Pais", pais);
    Object outroLado = registry.Create("WSCargas", "Fronteira2");
    outroLado.Set("CodigoIntegracao", "FR-02")
        .Set("Descricao", "Puerto Quijarro")
        .Set("Localidade", quijarro);
    // Sets IBGE and SiglaUF but no Pais, while the locality across the border does the opposite,
    // so the two cover different properties of one class.
    Object corumba = registry.Create("WSCargas", "Localidade2");
    corumba.Set("Descricao", "Corumbá").Set("IBGE", 5003207).Set("SiglaUF", "MS");
    Object fronteira = registry.Create("WSCargas", "Fronteira2");
    fronteira.Set("CodigoIntegracao", "FR-01")
        .Set("Descricao", "Corumbá")
        .Set("FronteiraOutroLado", outroLado)
        .Set("Localidade", corumba);
    return fronteira;
}

// Takes text because an amount such as 85.40 has no exact binary form as a double. The result is
// dereferenced without a check, so the text must be a valid number.
Decimal decimal(const char* text)
{
    return *Decimal::FromString(QString::fromLatin1(text));
}

// The amounts agree with each other: 12.00 percent of 1585.40 is 190.248, which rounds to 190.25.
// Nothing here calculates them; they are written just as they are set.
Object freteValor(const Registry& registry)
{
    Object pedagio = registry.Create("WSCargas", "Componente2");
    pedagio.Set("CodigoIntegracao", "PED").Set("Descricao", "Pedágio").Set("TipoComponenteFrete", "PEDAGIO");
    Object comPedagio = registry.Create("WSCargas", "ComponenteAdicional2");
    comPedagio.Set("Componente", pedagio)
        .Set("IncluirBaseCalculoICMS", true)
        .Set("ValorComponente", decimal("85.40"));
    // Componente stays unset while DescontarValorTotalAReceber is set to false. A false that was
    // set is a specified value, unlike a property never touched.
    Object semComponente = registry.Create("WSCargas", "ComponenteAdicional2");
    semComponente.Set("DescontarValorTotalAReceber", false).Set("ValorComponente", decimal("12.00"));
    Object icms = registry.Create("WSCargas", "ICMS2");
    icms.Set("Aliquota", decimal("12.00"))
        .Set("CST", "00")
        .Set("ValorBaseCalculoICMS", decimal("1585.40"))
        .Set("ValorICMS", decimal("190.25"));
    Object valor = registry.Create("WSCargas", "FreteValor2");
    valor.Set("ComponentesAdicionais", List{comPedagio, semComponente})
        .Set("ICMS", icms)
        .Set("ValorPrestacaoServico", decimal("1585.40"))
        .Set("ValorTotalAReceber", decimal("1585.40"));
    return valor;
}

// The last three names start in lower case, as the table has them. "FreteValido" is a value of the
// enumeration behind situacao; the shorter "Valido" is refused in a later test.
Object freteRota(const Registry& registry)
{
    Object rota = registry.Create("WSCargas", "FreteRota2");
    rota.Set("Codigo", "R-12")
        .Set("Destino", "Santos")
        .Set("Origem", "Cuiabá")
        .Set("ValorFrete", decimal("4200.00"))
        .Set("ValorPedagio", decimal("310.50"))
        .Set("rotaSemFrete", false)
        .Set("situacao", "FreteValido")
        .Set("tabelas", "Tabela 2024");
    return rota;
}

// Filial3 and Filial4 are both named "Filial" in XML, so they get different CNPJ values and a
// mix-up would show. "Normal" is set on two properties and must be valid in the enumeration of
// each.
Object valores(const Registry& registry)
{
    Object filial3 = registry.Create("WSCargas", "Filial3");
    filial3.Set("CNPJ", "12345678000190").Set("Codigo", 7);
    Object endereco = registry.Create("WSCargas", "Endereco2");
    endereco.Set("Logradouro", "Avenida Brasil");
    Object filial4 = registry.Create("WSCargas", "Filial4");
    filial4.Set("Ativo", true)
        .Set("CNPJ", "12345678000271")
        .Set("Endereco", endereco)
        .Set("TipoFilial", "Matriz");
    Object valores = registry.Create("WSTeste", "Valores2");
    valores.Set("FilialObjetosDeValor", filial3)
        .Set("FilialZevevuzuro", filial4)
        .Set("TipoCTE", "Normal")
        .Set("TipoConta", "Poupança")
        .Set("TipoPagamento", "A_Pagar")
        .Set("TipoServico", "Normal")
        .Set("UnidadeMedida", "M3_ST");
    return valores;
}

// The body element of a document written by hand.
net::XmlElement bodyOf(const QString& element)
{
    // Goes through the real parser, so prefixes and default namespaces are resolved as they are
    // for a reply from the service.
    const net::SoapReply parsed =
        net::ParseSoapReply((R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)" +
                             element + "</s:Body></s:Envelope>")
                                .toUtf8());
    // The ASSERT macros work only in functions returning void, so a parse error is recorded here
    // and the body is returned regardless.
    EXPECT_TRUE(parsed.ok()) << parsed.error.toStdString();
    return parsed.body;
}

// Sets a single property. One golden document uses the object just so; the account holder and the
// party below start from it and add the rest.
Object pessoa(const Registry& registry, const char* cpfCnpj)
{
    Object pessoa = registry.Create("WSCargas", "Pessoa2");
    pessoa.Set("CPFCNPJ", cpfCnpj);
    return pessoa;
}

// A party holds bank details, which hold a party again. The inner one has no DadosBancarios, so
// the nesting ends there. The two differ in number, name and TipoPessoa, so values read into the
// wrong level would show.
Object pessoaComPortador(const Registry& registry)
{
    Object portador = pessoa(registry, "11122233344");
    portador.Set("RazaoSocial", "José da Silva").Set("TipoPessoa", "Fisica");
    Object banco = registry.Create("WSCargas", "Banco2");
    banco.Set("CodigoBanco", "001").Set("NomeBanco", "Banco do Brasil");
    Object dados = registry.Create("WSCargas", "DadosBancarios2");
    dados.Set("Agencia", "1234")
        .Set("Banco", banco)
        .Set("NumeroConta", "98765-4")
        .Set("PortadorConta", portador)
        .Set("TipoContaBanco", "Poupança");
    Object titular = pessoa(registry, "12345678000190");
    titular.Set("DadosBancarios", dados)
        .Set("RazaoSocial", "Frigorífico Tarvo Ltda")
        .Set("TipoPessoa", "Juridica");
    return titular;
}

// Serves the classes here that share these two properties. The class name is looked up in
// WSCargas, and the caller may go on setting other properties on the returned object.
Object codigoDescricao(const Registry& registry, const char* className, const char* codigo,
                       const char* descricao)
{
    Object object = registry.Create("WSCargas", className);
    object.Set("CodigoIntegracao", codigo).Set("Descricao", descricao);
    return object;
}

// The group is itself made by codigoDescricao and then receives its arrays. TiposOperacaoes has
// two items, so their order is part of the comparison with the golden document.
Object grupoPessoa(const Registry& registry)
{
    Object grupo = codigoDescricao(registry, "GrupoPessoa2", "GP-07", "Redes de supermercado");
    grupo
        .Set("ModelosVeiculares",
             List{codigoDescricao(registry, "ModeloVeicular2", "TRUCK", "Caminhão truck")})
        .Set("TiposOperacaoes", List{codigoDescricao(registry, "TipoOperacao2", "VENDA", "Venda"),
                                     codigoDescricao(registry, "TipoOperacao2", "TRANSF", "Transferência")});
    return grupo;
}

// Used for the tractor's two drivers as it is, and as the starting point for the third-party
// driver.
Object motorista(const Registry& registry, const char* cpf, const char* nome)
{
    Object motorista = registry.Create("WSCargas", "Motorista6");
    motorista.Set("CPF", cpf).Set("Nome", nome);
    return motorista;
}

// The same class as the tractor; TipoVeiculo and OrdemReboque are what set a trailer apart in this
// data.
Object reboque(const Registry& registry, int ordem, const char* placa)
{
    Object reboque = registry.Create("WSCargas", "Veiculo4");
    reboque.Set("OrdemReboque", ordem).Set("Placa", placa).Set("TipoVeiculo", "Reboque");
    return reboque;
}

// Reboques holds objects of the vehicle's own class, and the trailers have none of their own, so
// it stops at one level. Motoristas holds Motorista6, whose namespace ends in "Carga" while the
// vehicle's ends in "Frota".
Object cavaloComReboques(const Registry& registry)
{
    Object cavalo = registry.Create("WSCargas", "Veiculo4");
    cavalo
        .Set("Motoristas", List{motorista(registry, "11122233344", "José da Silva"),
                                motorista(registry, "55566677788", "João Pereira")})
        .Set("Placa", "ABC1D23")
        .Set("Reboques", List{reboque(registry, 1, "REB1A11"), reboque(registry, 2, "REB2B22")})
        .Set("TipoVeiculo", "Tracao");
    return cavalo;
}

// Uses Empresa3, the company class in the "Pessoas" namespace; Empresa2 and Empresa4 have the same
// XML name in a different one.
Object motoristaTerceiro(const Registry& registry)
{
    Object transportador = registry.Create("WSCargas", "Empresa3");
    transportador.Set("CNPJ", "98765432000110").Set("RazaoSocial", "Transportes Rápidos Ltda");
    Object terceiro = motorista(registry, "11122233344", "José da Silva");
    // Set before Transportador: the wire order is the table's, not the caller's.
    terceiro.Set("tipoMotorista", "Terceiro").Set("Transportador", transportador);
    return terceiro;
}

// ProtocoloCarregamento is a single number, ProtocolosPedidos a list of plain integers with no
// class of their own.
Object carregamento(const Registry& registry)
{
    Object carregamento = registry.Create("WSCargas", "Carregamento3");
    carregamento.Set("NumeroCarregamento", "C-2024-18")
        .Set("ProtocoloCarregamento", 310)
        .Set("ProtocolosPedidos", List{1201, 1202});
    return carregamento;
}

// The two names are nearly alike, but ProtocoloCargaAgrupadora takes one number and
// ProtocoloCargasAgrupadas takes a list.
Object agrupamento(const Registry& registry)
{
    Object agrupamento = registry.Create("WSCargas", "AgrupamentoCarga2");
    agrupamento.Set("ProtocoloCargaAgrupadora", 500).Set("ProtocoloCargasAgrupadas", List{501, 502, 503});
    return agrupamento;
}

} // namespace

// Counts the rows of each group, then compares the sums with the full table. A group left out of
// WSCargasTable(), or added to it twice, changes the totals: 91 enumerations, 67 types and 21
// arrays. A new row means changing the number of its group here.
TEST(WSCargas, EachGroupHoldsItsRows)
{
    struct Case
    {
        const char* group;
        void (*add)(UnitTable&);
        size_t enumerations, types, arrays;
    };
    const Case cases[] = {
        {"general enumerations", AddGeneralEnumerations, 21, 0, 0},
        {"shipper enumerations", AddShipperEnumerations, 70, 0, 1},
        {"value objects", AddValueObjects, 0, 10, 1},
        {"location types", AddLocationTypes, 0, 7, 1},
        {"freight-value types", AddFreightValueTypes, 0, 11, 2},
        {"party types", AddPartyTypes, 0, 7, 1},
        {"loading types", AddLoadingTypes, 0, 24, 13},
        {"fleet types", AddFleetTypes, 0, 8, 2},
    };
    size_t enumerations = 0, types = 0, arrays = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // A fresh table for each group, because the functions append to the table they are given.
        UnitTable group;
        c.add(group);
        EXPECT_EQ(group.enumerations.size(), c.enumerations);
        EXPECT_EQ(group.types.size(), c.types);
        EXPECT_EQ(group.arrays.size(), c.arrays);
        enumerations += c.enumerations;
        types += c.types;
        arrays += c.arrays;
    }
    const UnitTable& table = WSCargasTable();
    EXPECT_EQ(table.unit, "WSCargas");
    EXPECT_EQ(table.enumerations.size(), enumerations);
    EXPECT_EQ(table.types.size(), types);
    EXPECT_EQ(table.arrays.size(), arrays);

    Registry registry(Namespaces{});
    // Register answers true when it adds the unit. A type name it cannot resolve does not make it
    // fail; such names are listed by UnresolvedNames().
    EXPECT_TRUE(registry.Register(WSCargasTable()));
    // The values keep the table's order, so checking the count, the first and the last catches a
    // row lost at either end or in between.
    const QStringList integracao = registry.TypeByClass("WSCargas", "TipoIntegracao")->values;
    EXPECT_EQ(integracao.size(), 117);
    EXPECT_EQ(integracao.first(), "NaoInformada");
    EXPECT_EQ(integracao.last(), "Deca");
    // The loading plan's order blocks come with the product and order-item types.
    EXPECT_EQ(registry.UnresolvedNames(), QStringList({"WSCargas.BlocosPedidosCarregamento2"}));
    // Registered once: a second call adds nothing.
    EXPECT_FALSE(registry.Register(WSCargasTable()));
    // The count includes the second call, although that one added nothing.
    EXPECT_EQ(registry.RegistrationCount("WSCargas"), 2);
}

// Class names are unique within the unit, XML names are not: Filial2 and Filial4 are both "Filial"
// in one namespace. Each row checks the lookup by class, then the one by namespace and XML name.
TEST(WSCargas, RegistryKnowsEachClassByNamespaceAndXmlName)
{
    Registry registry(Namespaces{});
    registry.Register(WSCargasTable());
    // Has no final dot, unlike the longer prefix above, because it is used whole as a namespace.
    const QString enumeradores = ns::dataContract + "Dominio.Enumeradores";
    struct Case
    {
        const char* className;
        Kind kind;
        QString namespaceUri;
        const char* xmlName;
    };
    const Case cases[] = {
        {"UnidadeMedida2", Kind::Enumeration, enumeradores, "UnidadeMedida"},
        {"TipoCTE", Kind::Enumeration, enumeradores, "TipoCTE"},
        {"OrgaoEmissorRG", Kind::Enumeration, ns::objetosDeValor + ".Enumerador", "OrgaoEmissorRG"},
        {"ParametroRateioFormula", Kind::Enumeration, zevevuzuro + "Enumeradores", "ParametroRateioFormula"},
        {"ArrayOfDiaSemana", Kind::Array, zevevuzuro + "Enumeradores", "ArrayOfDiaSemana"},
        {"Cliente2", Kind::Object, ns::objetosDeValor, "Cliente"},
        {"Empresa4", Kind::Object, ns::objetosDeValor, "Empresa"},
        {"Empresa2", Kind::Object, ns::objetosDeValor, "Empresa"},
        {"Motorista5", Kind::Object, ns::objetosDeValor, "Motorista"},
        {"ArrayOfMotorista3", Kind::Array, ns::objetosDeValor, "ArrayOfMotorista"},
        {"TipoPercurso2", Kind::Object, ns::objetosDeValor + ".WebService", "TipoPercurso"},
        {"Filial3", Kind::Object, ns::objetosDeValor, "Filial"},
        {"Filial4", Kind::Object, zevevuzuro + "Filial", "Filial"},
        {"Filial2", Kind::Object, zevevuzuro + "Filial", "Filial"},
        {"Endereco2", Kind::Object, zevevuzuro + "Localidade", "Endereco"},
        {"ArrayOfSubareaCliente", Kind::Array, zevevuzuro + "Logistica", "ArrayOfSubareaCliente"},
        {"CentroResultado3", Kind::Object, zevevuzuro + "Financeiro", "CentroResultado"},
        {"CentroResultado4", Kind::Object, zevevuzuro + "ConfiguracaoContabil", "CentroResultado"},
        {"CentroResultado2", Kind::Object, zevevuzuro + "ConfiguracaoContabil", "CentroResultado"},
        {"ArrayOfContaContabil", Kind::Array, zevevuzuro + "ConfiguracaoContabil", "ArrayOfContaContabil"},
        {"Justificativa2", Kind::Object, zevevuzuro + "Financeiro", "Justificativa"},
        {"Empresa3", Kind::Object, zevevuzuro + "Pessoas", "Empresa"},
        {"PerfilAcesso2", Kind::Object, zevevuzuro + "Usuarios", "PerfilAcesso"},
        {"ArrayOfDadosBancarios", Kind::Array, zevevuzuro + "Pessoas", "ArrayOfDadosBancarios"},
        {"Motorista6", Kind::Object, zevevuzuro + "Carga", "Motorista"},
        {"Motorista3", Kind::Object, zevevuzuro + "Carga", "Motorista"},
        {"Carregamento2", Kind::Object, zevevuzuro + "Carga", "Carregamento"},
        {"ArrayOfMotorista2", Kind::Array, zevevuzuro + "Carga", "ArrayOfMotorista"},
        {"ArrayOfBlocoCarregamento2", Kind::Array, zevevuzuro + "Carga", "ArrayOfBlocoCarregamento"},
        {"Veiculo4", Kind::Object, zevevuzuro + "Frota", "Veiculo"},
        {"Veiculo2", Kind::Object, zevevuzuro + "Frota", "Veiculo"},
        {"ArrayOfVeiculo2", Kind::Array, zevevuzuro + "Frota", "ArrayOfVeiculo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const Type* type = registry.TypeByClass("WSCargas", c.className);
        // Stops the test at a class that is not there, since the following lines dereference the
        // pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->kind, c.kind);
        EXPECT_EQ(type->namespaceUri, c.namespaceUri);
        EXPECT_EQ(type->xmlName, c.xmlName);
        // Several classes can answer to one namespace and XML name, so the type only has to be
        // among those returned.
        EXPECT_TRUE(registry.TypesByXmlName(c.namespaceUri, c.xmlName).contains(type));
    }
    // One XML name in two namespaces stays two types, each with its element class.
    const auto classes = [&](const QString& namespaceUri, const char* xmlName) {
        QStringList names;
        for (const Type* type : registry.TypesByXmlName(namespaceUri, xmlName))
            names.append(type->className);
        return names;
    };
    // The lists are compared with their order, so a change in the order of lookup fails here even
    // if the same classes are found.
    EXPECT_EQ(classes(ns::objetosDeValor, "Filial"), QStringList({"Filial3", "Filial"}));
    EXPECT_EQ(classes(zevevuzuro + "Filial", "Filial"), QStringList({"Filial4", "Filial2"}));
    EXPECT_EQ(classes(zevevuzuro + "Financeiro", "CentroResultado"),
              QStringList({"CentroResultado3", "CentroResultado"}));
    EXPECT_EQ(classes(zevevuzuro + "ConfiguracaoContabil", "CentroResultado"),
              QStringList({"CentroResultado4", "CentroResultado2"}));

    // Wire order is table order: FreteRota2's lower-case elements come last.
    QStringList rota;
    for (const Property* p : registry.TypeByClass("WSCargas", "FreteRota2")->properties)
        rota.append(p->name);
    // mid(13) takes everything from index 13 on. With 16 properties in all, that is exactly the
    // last three.
    EXPECT_EQ(rota.mid(13), QStringList({"rotaSemFrete", "situacao", "tabelas"}));
    EXPECT_EQ(rota.size(), 16);

    QStringList motorista;
    for (const Property* p : registry.TypeByClass("WSCargas", "Motorista6")->properties)
        motorista.append(p->name);
    // Indexes 28 and 29 of 30. motoristaTerceiro() sets these two in the opposite order, and its
    // golden document expects the order found here.
    EXPECT_EQ(motorista.mid(28), QStringList({"Transportador", "tipoMotorista"}));
    EXPECT_EQ(motorista.size(), 30);
}

// Checks both directions against one file. The object is written and compared; then the file is
// parsed, read into an object and written again. Comparing the second text, not the objects, shows
// a value lost or changed in reading as a difference in the document.
TEST(WSCargas, WritesAndReadsBackTheGoldenDocuments)
{
    const auto registry = cargasRegistry();
    struct Case
    {
        const char* golden;
        Object object;
    };
    // The builders run while this array is being filled, so an exception from one of them ends the
    // test before any document is compared.
    const Case cases[] = {
        // Doubles as the shortest text, anyType cities with their xsi:type, sub-area items.
        {"cliente.xml", cliente(*registry)},
        // The crossing on the other side nested whole; each locality in its own namespace.
        {"fronteira.xml", fronteira(*registry)},
        // Two additional components, one with its component; the ICMS in its namespace.
        {"frete_valor.xml", freteValor(*registry)},
        // The lower-case elements last; untyped values with their xsi:type.
        {"frete_rota.xml", freteRota(*registry)},
        // Filial3 and Filial4 side by side, each content in its own namespace; values with an
        // underscore and beyond ASCII; "Normal" of two enumerations.
        {"valores_cargas.xml", valores(*registry)},
        // The account holder two levels down, a party again.
        {"pessoa_portador.xml", pessoaComPortador(*registry)},
        {"pessoa_cpfcnpj.xml", pessoa(*registry, "12345678000190")},
        // Both arrays of a group, their items in the loading namespace.
        {"grupo_pessoa.xml", grupoPessoa(*registry)},
        // Trailers are vehicles of the tractor's own namespace; drivers are of another.
        {"veiculo_reboques.xml", cavaloComReboques(*registry)},
        {"motorista.xml", motoristaTerceiro(*registry)},
        // Lists of int in the serialization-arrays namespace.
        {"carregamento.xml", carregamento(*registry)},
        {"agrupamento_carga.xml", agrupamento(*registry)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const QByteArray golden = GoldenXml(c.golden);
        // The match is exact, so whitespace, prefixes and the order of elements and attributes in
        // the golden file all count.
        EXPECT_EQ(Envelope(c.object).toStdString(), golden.toStdString());
        const net::SoapReply parsed = net::ParseSoapReply(golden);
        ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();
        // Read is told the type, because a namespace and an XML name may stand for more than one
        // class. The object that was written supplies it.
        EXPECT_EQ(Envelope(Read(parsed.body, c.object.type())).toStdString(), golden.toStdString());
    }
}

// A value is judged by the enumeration of the property it stands in, not by whether some
// enumeration of the unit knows it.
TEST(WSCargas, ReadsEachValueInItsPropertysEnumeration)
{
    const auto registry = cargasRegistry();
    const Type& valoresType = *registry->TypeByClass("WSTeste", "Valores2");
    const QString teste = QStringLiteral(R"(xmlns="http://schemas.datacontract.org/2004/07/Teste")");

    // "Normal" belongs to both enumerations, so the two properties accept it independently of each
    // other.
    const Object read = Read(
        bodyOf("<Valores " + teste + "><TipoCTE>Normal</TipoCTE><TipoServico>Normal</TipoServico></Valores>"),
        valoresType);
    EXPECT_EQ(read.Get("TipoCTE").AsString(), "Normal");
    EXPECT_EQ(read.Get("TipoServico").AsString(), "Normal");

    struct Case
    {
        const char* what;
        QString element;
        const Type& type;
        QString message;
    };
    const Case cases[] = {
        {"a value of another enumeration",
         "<Valores " + teste + "><TipoCTE>SubContratacao</TipoCTE></Valores>", valoresType,
         R"(Valor inválido em Valores/TipoCTE: "SubContratacao" não é TipoCTE.)"},
        {"case is significant",
         R"(<Componente xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Zevevuzuro.Frete">)"
         "<TipoComponenteFrete>Todos</TipoComponenteFrete></Componente>",
         *registry->TypeByClass("WSCargas", "Componente2"),
         R"(Valor inválido em Componente/TipoComponenteFrete: "Todos" não é TipoComponenteFrete.)"},
        {"nested two levels down",
         R"(<FreteRota xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Zevevuzuro.Frete">)"
         "<situacao>Valido</situacao></FreteRota>",
         *registry->TypeByClass("WSCargas", "FreteRota2"),
         R"(Valor inválido em FreteRota/situacao: "Valido" não é SituacaoRetornoFreteRota.)"},
    };
    // Each expected message gives the path from the root element, the rejected text and the
    // enumeration that lacks it, so all three are checked at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Read throws on a bad value, whereas ReadReply hands the error back in its result.
            // The line after it runs only if nothing was thrown.
            Read(bodyOf(c.element), c.type);
            ADD_FAILURE() << "read without error";
        } catch (const ContractError& e) {
            EXPECT_EQ(e.message().toStdString(), c.message.toStdString());
        }
    }

    // Setting a value its enumeration lacks is refused too.
    Object valores = registry->Create("WSTeste", "Valores2");
    EXPECT_THROW(valores.Set("TipoCTE", "SubContratacao"), ContractError);
    // The value has an underscore, "A_Pagar", as set in valores(); the form with a space is a
    // different text and is refused.
    EXPECT_THROW(valores.Set("TipoPagamento", "A Pagar"), ContractError);
    // After the refused Set the property still counts as not specified, so a failed assignment
    // leaves no trace in the object.
    EXPECT_FALSE(valores.IsSpecified("TipoCTE"));
}

// The envelope must carry the real password, because the service needs it; only the text made for
// the trace has it replaced.
TEST(WSCargas, TraceMasksTheCertificatePassword)
{
    const auto registry = cargasRegistry();
    Object empresa = registry->Create("WSCargas", "Empresa4");
    // The password has spaces and an @ but no character that XML escapes, so it stands in the
    // envelope letter for letter and the replacement below can find it.
    empresa.Set("CNPJ", "98765432000110").Set("SenhaCertificado", "s3nh@ do certificado");
    const QString written = QString::fromUtf8(Envelope(empresa));
    EXPECT_TRUE(written.contains("<SenhaCertificado>s3nh@ do certificado</SenhaCertificado>"));
    // The whole text is compared, so Trace may differ from the envelope in the password alone; the
    // CNPJ, for one, stays readable. The replacement is made on a copy because replace() changes
    // the string it is called on.
    EXPECT_EQ(Trace(empresa), QString(written).replace("s3nh@ do certificado", "***"));
}
