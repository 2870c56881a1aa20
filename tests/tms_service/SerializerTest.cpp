/*
 * Checks the XML written for contract objects, and that reading it back loses nothing. Four
 * builders make sample objects that are compared with golden files and then reused for the round
 * trip, so a change to a builder also needs a change to its golden file. Other tests compare only
 * the Body, for the rules on unassigned values, for masked secrets and for a service whose
 * elements have no namespace. That last test builds its own table and registry instead of using
 * TestRegistry().
 */
#include "ContractTables.h"

#include "tms_service/common/Serializer.h"

#include <gtest/gtest.h>

using namespace tms;

namespace {

// The offset is in seconds east of UTC, so -3 * 3600 is written as -03:00.
QDateTime at(int year, int month, int day, int hour, int minute, int second, int ms, int offsetSeconds)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::OffsetFromUTC,
                     offsetSeconds);
}

// A request that meets both companies named "Empresa", values equal to their defaults, an
// enumeration value beyond ASCII and a secret.
Object aquaviarioRequest(const Registry& registry)
{
    Object banco = registry.Create("WSCargas", "DadosBancarios2");
    banco.Set("TipoContaBanco", "Poupança");
    Object pessoas = registry.Create("WSCargas", "Empresa3");
    // This is the Pessoas company, and "Ativo" is set to false on purpose: an assigned default
    // must still be written.
    pessoas.Set("Ativo", false).Set("CNPJ", "12345678000190").Set("DadosBancarios", banco);
    Object mdfe = registry.Create("WSMDFe", "MDFe2");
    // The empty Chave and the Numero of 0 are assignments too. The Value() in the list is a nil
    // item, which has to keep its place after the key.
    mdfe.Set("Chave", "")
        .Set("ChavesDeCTe", List{"35240512345678000190570010000000011000000010", Value()})
        .Set("DataAutorizacao", at(2024, 5, 6, 7, 8, 9, 120, -3 * 3600))
        .Set("Numero", 0)
        .Set("StatusMDFe", "Encerrado")
        .Set("TransportadoraEmitente", pessoas);
    // The other company, of the ObjetosDeValor namespace. It goes into the TransportadoraEmitente
    // of the outer object, while the property of the same name inside the MDF-e takes the Pessoas
    // one.
    Object objetosDeValor = registry.Create("WSCargas", "Empresa4");
    objetosDeValor.Set("CNPJ", "98765432000110")
        .Set("CodigoIBGECidade", 0)
        .Set("SenhaCertificado", "s3nh@ do certificado");
    Object aquaviario = registry.Create("WSMDFe", "MDFeAquaviario2");
    aquaviario.Set("MDFe", mdfe).Set("TransportadoraEmitente", objetosDeValor).Set("UsarDadosCTe", false);
    Object request = registry.Request("IMDFe", "EnviarMDFeAquaviario");
    request.Set("mdfeAquaviario", aquaviario);
    return request;
}

Object cargaIntegracao(const Registry& registry)
{
    // SetNil makes the property specified without a value, which is different from leaving it out.
    // The list mixes string, int, decimal, boolean, a number beyond 32 bits, a date and nil,
    // because each anyType item must state its own type.
    Object cliente = registry.Create("WSCargas", "Cliente2");
    cliente.SetNil("Cidade")
        .Set("Cidades", List{"Cuiabá", 5, *Decimal::FromString("10.25"), true, Q_INT64_C(3000000000),
                             QDateTime(QDate(2024, 1, 31), QTime(0, 0), Qt::UTC), Value()})
        .Set("Codigo", 1.5)
        .Set("ProtocoloCotacao", Q_INT64_C(3000000000));
    Object navio = registry.Create("WSCargas", "Navio2");
    navio.Set("TipoEmbarcacao", "LançamentoDeLinhas");
    Object carga = registry.Create("WSCargas", "CargaIntegracao2");
    // The text "1234.500" has to keep its two final zeros in the XML.
    carga.Set("CubagemTotal", *Decimal::FromString("1234.500"))
        .Set("Destinatario", cliente)
        .Set("DiasRestricaoEntrega", List{"Domingo", "Sabado"})
        .Set("Navio", navio);
    return carga;
}

Object bookingContainerDetails(const Registry& registry)
{
    // Only two properties are set, so the required ones among the rest show how unassigned values
    // are written. The date has no zone given, which Qt takes as local time, unlike the dates with
    // UTC or an offset elsewhere.
    Object details = registry.Create("WSCargas", "BookingContainerDetails2");
    details.Set("ContainerAtCY", QDateTime(QDate(2024, 3, 4), QTime(5, 6, 7)))
        .Set("ContainerNumber", "MSCU1234565");
    return details;
}

Object atualizarSituacao(const Registry& registry)
{
    // Some parameters are left unassigned so that the golden file also shows those.
    Object request = registry.Request("IMDFe", "AtualizarSituacaoMDFeAquaviario");
    request.Set("chaveMDFe", "35240512345678000190580010000000011000000010")
        .Set("statusMDFe", "Autorizado")
        .Set("dataEvento", QDateTime(QDate(2024, 5, 6), QTime(10, 0), Qt::UTC));
    return request;
}

// What the envelope's Body holds, as text for readable failures.
std::string body(const QByteArray& envelope)
{
    // 15 is the length of "<SOAP-ENV:Body>", so the text starts right after the tag. This works
    // only while the envelope uses that prefix and writes the tag without attributes.
    const qsizetype start = envelope.indexOf("<SOAP-ENV:Body>") + 15;
    return envelope.mid(start, envelope.lastIndexOf("</SOAP-ENV:Body>") - start).toStdString();
}

} // namespace

TEST(Serializer, WritesObjectsAsTheGoldenEnvelopes)
{
    const auto registry = TestRegistry();
    struct Case
    {
        const char* golden;
        Object object;
    };
    const Case cases[] = {
        // "Empresa" of two namespaces: each property element in MDF-e's namespace, each content
        // in its own; 0, false and "" assigned are written; "Poupança" in UTF-8; string items.
        {"enviar_mdfe_aquaviario.xml", aquaviarioRequest(*registry)},
        // decimal text as given, a nil string, 3000000000 as long, anyType items with their
        // types, enumeration items named by the enumeration, "LançamentoDeLinhas".
        {"carga_integracao.xml", cargaIntegracao(*registry)},
        // Required booking properties, in their own order, written unassigned.
        {"booking_container_details.xml", bookingContainerDetails(*registry)},
        // Parameters are always written: strings nil, the dateTime as given.
        {"atualizar_situacao.xml", atualizarSituacao(*registry)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // The comparison is byte for byte, so prefixes, order and white space all count.
        EXPECT_EQ(Envelope(c.object).toStdString(), GoldenXml(c.golden).toStdString());
    }
}

TEST(Serializer, WritesOnlyWhatWasAssignedOrIsRequired)
{
    const auto registry = TestRegistry();
    struct Case
    {
        const char* what;
        Object request;
        QByteArray body;
    };
    // The object is assigned but nothing inside it is, which must give an empty element; the
    // untouched request among the cases gives a nil one instead.
    Object fresh = registry->Request("IMDFe", "EnviarMDFeAquaviario");
    fresh.Set("mdfeAquaviario", registry->Create("WSMDFe", "MDFeAquaviario2"));
    Object stream = registry->Request("IMDFe", "EnviarArquivoXMLMDFe");
    // The seven bytes of "<MDFe/>" become twelve base64 characters, the last two being padding.
    stream.Set("arquivo", QByteArray("<MDFe/>"));
    const Case cases[] = {
        {"a fresh object is an empty element", fresh,
         R"(<EnviarMDFeAquaviario xmlns="http://tempuri.org/"><mdfeAquaviario/></EnviarMDFeAquaviario>)"},
        {"an unassigned complex parameter is nil", registry->Request("IMDFe", "EnviarMDFeAquaviario"),
         R"(<EnviarMDFeAquaviario xmlns="http://tempuri.org/"><mdfeAquaviario xsi:nil="true"/></EnviarMDFeAquaviario>)"},
        {"unassigned ints and an enumeration go as their defaults", registry->Request("IMDFe", "BuscarMDFes"),
         R"(<BuscarMDFes xmlns="http://tempuri.org/"><protocoloIntegracaoCarga>0</protocoloIntegracaoCarga>)"
         R"(<tipoDocumentoRetorno>Nenhum</tipoDocumentoRetorno><inicio>0</inicio><limite>0</limite></BuscarMDFes>)"},
        {"StreamBody bytes in base64", stream,
         R"(<EnviarArquivoXMLMDFe xmlns="http://tempuri.org/"><arquivo>PE1ERmUvPg==</arquivo></EnviarArquivoXMLMDFe>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(body(Envelope(c.request)), c.body.toStdString());
    }
}

// If reading dropped a value, changed its type or marked an absent optional property as assigned,
// the second envelope would differ from the first.
TEST(Serializer, ReadThenWriteGivesTheSameBytes)
{
    const auto registry = TestRegistry();
    const Object objects[] = {aquaviarioRequest(*registry), cargaIntegracao(*registry),
                              bookingContainerDetails(*registry), atualizarSituacao(*registry)};
    for (const Object& object : objects) {
        SCOPED_TRACE(object.type().className.toStdString());
        const QByteArray written = Envelope(object);
        const net::SoapReply parsed = net::ParseSoapReply(written);
        ASSERT_TRUE(parsed.ok()) << parsed.error.toStdString();
        // The type is passed in because the element in the Body does not say which class to build.
        EXPECT_EQ(Envelope(Read(parsed.body, object.type())), written);
    }
}

TEST(Serializer, SecretsGoAsTheyAreButShowMasked)
{
    const auto registry = TestRegistry();
    const Object request = aquaviarioRequest(*registry);
    const QString trace = Trace(request);
    // The real envelope must carry the secret unchanged, as the service needs it.
    EXPECT_TRUE(Envelope(request).contains("<d:SenhaCertificado>s3nh@ do certificado</d:SenhaCertificado>"));
    EXPECT_FALSE(trace.contains("s3nh@"));
    // Apart from the masked value the trace must equal the envelope, so the mask may not hide or
    // alter anything else.
    EXPECT_EQ(trace, QString::fromUtf8(Envelope(request)).replace("s3nh@ do certificado", "***"));
}

TEST(Serializer, WritesUnqualifiedAndUnboundedElements)
{
    // A service of its own namespace whose elements carry none, with a list written as
    // repeated elements: a request of a context and key-value fields.
    UnitTable table;
    table.unit = "WSCartao";
    // "unqualified" puts an element in no namespace, and "unbounded" writes the list as one
    // element per item with no wrapper around them. The last column, "fields", names those items.
    table.types = {
        {"requestTO",
         "",
         "requestTO",
         "{cartao}",
         {{"context", "string", "optional, unqualified"},
          {"fields", "array of fieldTO", "optional, nillable, unbounded, unqualified", "fields"}}},
        {"fieldTO",
         "",
         "fieldTO",
         "{cartao}",
         {{"key", "string", "optional, unqualified"}, {"value", "string", "optional, unqualified"}}},
    };
    // The answer type is itself an array of fieldTO, so the result will be a list and not an
    // object with a list property.
    table.arrays = {{"responseTO", "responseTO", "{cartao}", "fieldTO", "fields"}};
    // "return" replaces the usual result element name, which is the operation name followed by
    // "Result".
    table.interfaces = {{"WSTransacional",
                         "{cartao}",
                         "",
                         "",
                         "document",
                         {{"execute",
                           {{"arg0", "requestTO", {}, "unqualified"}},
                           "responseTO",
                           {},
                           "return",
                           "optional, unqualified"}}}};
    Namespaces namespaces;
    // The term has to be known to the registry before the table is registered, since a "{...}"
    // term without an entry is refused.
    namespaces.terms["cartao"] = "http://cartao.example";
    Registry registry(namespaces);
    registry.Register(table);
    EXPECT_EQ(registry.SoapAction("WSTransacional", "execute"), "");

    // A null value leaves the property unassigned, so the field is written with its key alone.
    const auto field = [&](const char* key, const char* value) {
        Object f = registry.Create("WSCartao", "fieldTO");
        f.Set("key", key);
        if (value)
            f.Set("value", value);
        return f;
    };
    const auto request = [&](const List& fields) {
        Object to = registry.Create("WSCartao", "requestTO");
        to.Set("context", "Viagem");
        // An empty list is not assigned at all, so that the second comparison can show a request
        // without any "fields" element.
        if (!fields.empty())
            to.Set("fields", fields);
        Object execute = registry.Request("WSTransacional", "execute");
        execute.Set("arg0", to);
        return execute;
    };
    const Object three =
        request({field("viagem.id", "1"), field("viagem.placa", "ABC1D23"), field("viagem.obs", nullptr)});
    // Only "execute" belongs to the service's namespace. The xmlns="" on arg0 cancels the
    // inherited default, and the elements inside it need no declaration of their own.
    EXPECT_EQ(body(Envelope(three)),
              R"(<execute xmlns="http://cartao.example"><arg0 xmlns=""><context>Viagem</context>)"
              R"(<fields><key>viagem.id</key><value>1</value></fields>)"
              R"(<fields><key>viagem.placa</key><value>ABC1D23</value></fields>)"
              R"(<fields><key>viagem.obs</key></fields></arg0></execute>)");
    EXPECT_EQ(
        body(Envelope(request({}))),
        R"(<execute xmlns="http://cartao.example"><arg0 xmlns=""><context>Viagem</context></arg0></execute>)");

    // The repeated elements read back as one list, and the answer's array under "return".
    const Object read = Read(net::ParseSoapReply(Envelope(three)).body, three.type());
    // Three sibling "fields" elements, with no wrapper to mark where the list starts or ends, have
    // to be gathered into one list of three.
    EXPECT_EQ(read.Get("arg0").AsObject().Get("fields").Items().size(), 3u);
    // The response uses a prefix for its own element and none for "return", so the result is found
    // only if it is looked for without a namespace.
    const CallResult answer = ReadReply(
        *registry.InterfaceByName("WSTransacional")->operation("execute"),
        net::ParseSoapReply(R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)"
                            R"(<n:executeResponse xmlns:n="http://cartao.example"><return>)"
                            R"(<fields><key>status</key><value>OK</value></fields></return>)"
                            R"(</n:executeResponse></s:Body></s:Envelope>)"));
    ASSERT_TRUE(answer.ok()) << answer.error.toStdString();
    // The result is the list itself, and its first item is the field with the key "status".
    EXPECT_EQ(answer.result.Items().at(0).AsObject().Get("value").AsString(), "OK");
}
