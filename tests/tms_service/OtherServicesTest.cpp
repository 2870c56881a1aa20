// The invoice-data, recipient-manifest and route-planning services: their registration, the
// recipient manifest's RPC messages with SOAP encoding, and calls against a fake peer.
#include "ContractTables.h"

#include "tms_service/common/Serializer.h"
#include "tms_service/other_services/OtherServices.h"

#include <gtest/gtest.h>

using namespace tms;

namespace {

// The namespace of the recipient-manifest messages and the start of their SOAPAction. The
// structures have another one, urn:U_QVR.
const QString qvr = QStringLiteral("urn:U_QVR-IQVR");

// Gives each caller a fresh registry with the three service tables and none of the contract rows
// of TestRegistry. The default Namespaces make ns::service the namespace of the invoice and route
// services.
std::unique_ptr<Registry> servicesRegistry()
{
    auto registry = std::make_unique<Registry>(Namespaces{});
    registry->Register(InvoiceCareServicesTable());
    registry->Register(WSMDETable());
    registry->Register(RoterizacaoVisilogTable());
    return registry;
}

// Keeps the declared order, so a comparison with a list also fails when two properties are
// swapped.
QStringList names(const Type& type)
{
    QStringList list;
    for (const Property* p : type.properties)
        list.append(p->name);
    return list;
}

// The reference leads into the registry, which must outlive it. EXPECT_NE is used because
// GoogleTest's fatal checks work only in functions that return void.
const Operation& operation(const Registry& registry, const char* interface, const char* name)
{
    const Operation* op = registry.InterfaceByName(interface)->operation(name);
    EXPECT_NE(op, nullptr) << name;
    return *op;
}

// A reply of the recipient-manifest service, its response element holding `content`.
QByteArray qvrReply(const QString& operation, const QString& content)
{
    // The two-argument arg() fills all places in one pass, so a percent sign and digit inside
    // content would stay as they are. The content goes in unescaped and therefore has to be XML
    // already.
    return QStringLiteral(R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
                          R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" )"
                          R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><SOAP-ENV:Body>)"
                          R"(<NS1:%1Response xmlns:NS1="urn:U_QVR-IQVR">%2</NS1:%1Response>)"
                          R"(</SOAP-ENV:Body></SOAP-ENV:Envelope>)")
        .arg(operation, content)
        .toUtf8();
}

// Runs only the reading half of a call, parsing and ReadReply, with no server or HTTP between, so
// a test can choose the exact content of the reply.
CallResult readQvr(const Registry& registry, const char* name, const QString& content)
{
    return ReadReply(operation(registry, "IQVR", name), net::ParseSoapReply(qvrReply(name, content)));
}

// Sets four texts and the number limit and leaves one string parameter unassigned, which the
// golden request shows as nil. The dates are plain text here, day first.
Object consultaNotasDestinadas(const Registry& registry)
{
    Object request = registry.Request("IQVR", "ConsultaNotasDestinadas");
    request.Set("grupo", "FRIGORIFICO")
        .Set("cnpj", "12345678000190")
        .Set("datainicial", "01/05/2024")
        .Set("datafinal", "31/05/2024")
        .Set("limit", 50);
    return request;
}

// The result is a string that itself holds XML, escaped once for the envelope; the reader has to
// undo that escaping and return the inner document as text.
const QByteArray dadosNFeReply =
    R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)"
    R"(<ObterDadosNFeResponse xmlns="http://tempuri.org/"><ObterDadosNFeResult>&lt;nfeProc versao="4.00"/&gt;)"
    R"(</ObterDadosNFeResult></ObterDadosNFeResponse></s:Body></s:Envelope>)";

// The password contains spaces, so the checks on the trace also show whether the whole value is
// masked and not just its first word.
Object obterDadosNFe(const Registry& registry)
{
    Object request = registry.Request("InvoiceCareServicesSoap", "ObterDadosNFe");
    request.Set("userName", "frigorifico")
        .Set("Password", "s3nh@ da nota")
        .Set("chaveNFe", "35240512345678000190550010000012341000012340");
    return request;
}

// For the tests that open a connection. The plain TEST cases below use no server, so they need no
// care for the time-out variable and build a registry themselves.
class OtherServicesCall : public ::testing::Test
{
protected:
    void SetUp() override { qunsetenv("TARVO_HTTP_TIMEOUT"); }
    void TearDown() override { qunsetenv("TARVO_HTTP_TIMEOUT"); }

    std::unique_ptr<Registry> registry = servicesRegistry();
};

} // namespace

// Checks what registration leaves behind: first each interface with its namespace, action and
// style, then the kinds of the results, then which parameters travel in which direction.
TEST(OtherServices, RegisterTheirInterfacesOnce)
{
    const auto registry = servicesRegistry();
    struct Case
    {
        const char* interface;
        const char* unit;
        QString namespaceUri;
        int operations;
        const char* operation;
        QString soapAction;
        bool encoded;
    };
    // The actions are built differently: the invoice and route services append the operation to
    // the namespace without the interface name, while IQVR puts a # between them. Only IQVR is
    // encoded.
    const Case cases[] = {
        {"InvoiceCareServicesSoap", "InvoiceCareServices1", ns::service, 2, "ObterDadosNFe",
         ns::service + "ObterDadosNFe", false},
        {"IQVR", "WS_MDE", qvr, 9, "ConsultaNotasDestinadas", "urn:U_QVR-IQVR#ConsultaNotasDestinadas", true},
        {"VisiLog_Rotas_PRO_WSSoap", "U_RoterizacaoVisilogWS", ns::service, 3, "getRotasPer",
         ns::service + "getRotasPer", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interface);
        const Interface* iface = registry->InterfaceByName(c.interface);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->unit, c.unit);
        EXPECT_EQ(iface->namespaceUri, c.namespaceUri);
        // The cast keeps the comparison between two signed numbers, as size() is unsigned.
        EXPECT_EQ(int(iface->operations.size()), c.operations);
        EXPECT_EQ(registry->SoapAction(c.interface, c.operation), c.soapAction);
        EXPECT_EQ(iface->encoded(), c.encoded);
        EXPECT_EQ(registry->RegistrationCount(c.unit), 1);
    }
    // A unit that is already there is refused with false and not added a second time, so the
    // tables can be offered again without doubling an interface.
    EXPECT_FALSE(registry->Register(WSMDETable()));
    EXPECT_FALSE(registry->Register(InvoiceCareServicesTable()));
    EXPECT_FALSE(registry->Register(RoterizacaoVisilogTable()));
    // Empty only if each type that a row names was found in the registered units.
    EXPECT_EQ(registry->UnresolvedNames(), QStringList());

    // The results: text of a name of its own, one unsigned byte, none, an array of structures.
    const Type* dados = registry->TypeByClass("InvoiceCareServices1", "ObterDadosNFeResult");
    ASSERT_NE(dados, nullptr);
    EXPECT_EQ(dados->kind, Kind::String);
    EXPECT_EQ(dados->namespaceUri, ns::service);
    // The return value comes first among the response properties, ahead of in-out and out
    // parameters, as the lists further down show.
    EXPECT_EQ(operation(*registry, "IQVR", "XmlArmazenado").response.properties.at(0)->type.kind,
              Kind::UnsignedByte);
    EXPECT_FALSE(operation(*registry, "IQVR", "AS_Execute").hasResult());
    const Type* nfe = registry->TypeByClass("WS_MDE", "NFeStruct");
    ASSERT_NE(nfe, nullptr);
    EXPECT_EQ(nfe->namespaceUri, "urn:U_QVR");
    EXPECT_EQ(names(*nfe), QStringList({"chave", "situacao", "serie", "dtautorizacao", "dtemissao",
                                        "dtcancelamento", "docdestinatario", "nomedestinatario", "cnpj",
                                        "nnf", "codnf", "xmldestinatario", "eventos", "email"}));
    // Compares addresses: the array's item must be the registered NFeStruct itself and not an
    // equal type beside it.
    EXPECT_EQ(registry->TypeByClass("WS_MDE", "NFeStructArray")->item.type, nfe);

    // In and in-out parameters go in the request; the result, in-out and out ones come back.
    struct Direction
    {
        const char* operation;
        QStringList request;
        QStringList response;
    };
    // In AS_ApplyUpdates, OwnerData stands in both lists because it is in-out, MaxErrors only goes
    // out with the request, and ErrorCount only comes back. AS_Execute has no return in its
    // response, which agrees with hasResult() above.
    const Direction directions[] = {
        {"AS_ApplyUpdates",
         {"ProviderName", "Delta", "MaxErrors", "OwnerData"},
         {"return", "OwnerData", "ErrorCount"}},
        {"AS_GetRecords",
         {"ProviderName", "Count", "Options", "CommandText", "Params", "OwnerData"},
         {"return", "Params", "OwnerData", "RecsOut"}},
        {"AS_GetProviderNames", {}, {"return"}},
        {"AS_Execute", {"ProviderName", "CommandText", "Params", "OwnerData"}, {"Params", "OwnerData"}},
    };
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.operation);
        const Operation& op = operation(*registry, "IQVR", d.operation);
        EXPECT_EQ(names(op.request), d.request);
        EXPECT_EQ(names(op.response), d.response);
    }
}

// Compares written requests with three references: a golden file, the general writer
// net::SoapRpcEnvelope and texts spelled out here. Nothing is sent.
TEST(OtherServices, WritesTheRecipientManifestInRpcEncoding)
{
    const auto registry = servicesRegistry();
    // Each parameter with its xsi:type; the string left unassigned goes as nil.
    EXPECT_EQ(Envelope(consultaNotasDestinadas(*registry)).toStdString(),
              GoldenXml("consulta_notas_destinadas.xml").toStdString());

    // The form net::SoapRpcEnvelope writes, to the byte: the empty request of an operation without
    // parameters, and one of strings.
    EXPECT_EQ(Envelope(registry->Request("IQVR", "AS_GetProviderNames")).toStdString(),
              net::SoapRpcEnvelope(qvr, "AS_GetProviderNames", {}).toStdString());
    // The same message once more as literal text, so that a change made alike in both writers
    // still shows. Without parameters the operation element closes itself, and NS1 is declared on
    // the Body.
    EXPECT_TRUE(
        Envelope(registry->Request("IQVR", "AS_GetProviderNames"))
            .contains(
                R"(<SOAP-ENV:Body xmlns:NS1="urn:U_QVR-IQVR"><NS1:AS_GetProviderNames )"
                R"(SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"/></SOAP-ENV:Body>)"));
    Object xml = registry->Request("IQVR", "XmlArmazenado");
    xml.Set("grupo", "FRIGORIFICO").Set("chave", "");
    EXPECT_EQ(
        Envelope(xml).toStdString(),
        net::SoapRpcEnvelope(qvr, "XmlArmazenado", {{"grupo", "FRIGORIFICO"}, {"chave", ""}}).toStdString());

    // Variants with the type of their value, or nil.
    Object row = registry->Request("IQVR", "AS_RowRequest");
    // OwnerData is left unset. It still has to appear, as nil and without a type, because there is
    // no value to take one from.
    row.Set("ProviderName", "dspNotas").Set("Row", 42).Set("RequestType", 1);
    const std::string body = Envelope(row).toStdString();
    // The four elements are searched for as one text, so their order is checked along with their
    // types.
    EXPECT_NE(body.find(R"(<ProviderName xsi:type="xsd:string">dspNotas</ProviderName>)"
                        R"(<Row xsi:type="xsd:int">42</Row><RequestType xsi:type="xsd:int">1</RequestType>)"
                        R"(<OwnerData xsi:nil="true"/>)"),
              std::string::npos)
        << body;
}

// Goes from a complete golden reply to small ones built around single elements, and ends with
// content that must be refused.
TEST(OtherServices, ReadsRecipientManifestReplies)
{
    const auto registry = servicesRegistry();

    // Two structures, every property present, empty strings and zeros included; written again to
    // the same bytes.
    const QByteArray golden = GoldenXml("consulta_notas_destinadas_resposta.xml");
    const CallResult notas =
        ReadReply(operation(*registry, "IQVR", "ConsultaNotasDestinadas"), net::ParseSoapReply(golden));
    ASSERT_TRUE(notas.ok()) << notas.error.toStdString();
    const List& items = notas.result.Items();
    // Fatal, because the two items are read by index next.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].AsObject().Get("nomedestinatario").AsString(), "Frigorífico Exemplo Ltda");
    EXPECT_EQ(items[0].AsObject().Get("nnf").AsInteger(), 1234);
    EXPECT_EQ(items[1].AsObject().Get("chave").AsString(), "");
    EXPECT_EQ(items[1].AsObject().Get("eventos").AsInteger(), 0);
    // The bytes can only match if no property was dropped, reordered or turned into nil while
    // reading; the empty texts and zeros of the second structure are what this puts to the test.
    EXPECT_EQ(Envelope(notas.response).toStdString(), golden.toStdString());

    // In-out and out parameters come back beside the result; an operation without result reads
    // only them.
    const CallResult params =
        readQvr(*registry, "AS_GetParams",
                R"(<return xsi:type="xsd:string">P1</return><OwnerData xsi:type="xsd:int">7</OwnerData>)");
    ASSERT_TRUE(params.ok()) << params.error.toStdString();
    EXPECT_EQ(params.result.AsString(), "P1");
    EXPECT_EQ(params.response.Get("OwnerData").AsInteger(), 7);
    const CallResult updates =
        readQvr(*registry, "AS_ApplyUpdates",
                R"(<return xsi:nil="true"/><OwnerData xsi:type="xsd:string">x</OwnerData>)"
                R"(<ErrorCount xsi:type="xsd:int">3</ErrorCount>)");
    ASSERT_TRUE(updates.ok()) << updates.error.toStdString();
    // A nil return still counts as assigned, because the element was there. AS_Execute below has
    // none at all, and there resultAssigned is false.
    EXPECT_TRUE(updates.resultAssigned);
    EXPECT_TRUE(updates.result.IsNil());
    EXPECT_EQ(updates.response.Get("ErrorCount").AsInteger(), 3);
    const CallResult execute =
        readQvr(*registry, "AS_Execute", R"(<OwnerData xsi:type="xsd:boolean">true</OwnerData>)");
    ASSERT_TRUE(execute.ok()) << execute.error.toStdString();
    EXPECT_FALSE(execute.resultAssigned);
    // OwnerData takes its type from the reply: an int 7 and the text x above, a boolean here.
    EXPECT_TRUE(execute.response.Get("OwnerData").AsBoolean());
    const CallResult stored =
        readQvr(*registry, "XmlArmazenado", R"(<return xsi:type="xsd:unsignedByte">1</return>)");
    ASSERT_TRUE(stored.ok()) << stored.error.toStdString();
    EXPECT_EQ(stored.result.AsInteger(), 1);

    struct Refused
    {
        const char* operation;
        QString content;
        QString error;
    };
    // An unsigned byte ends at 255, so 256 is the first value too large. Each error gives the
    // interface and operation, the path down to the element and the offending text.
    const Refused refused[] = {
        {"XmlArmazenado", R"(<return xsi:type="xsd:unsignedByte">256</return>)",
         R"(IQVR.XmlArmazenado: Valor inválido em XmlArmazenadoResponse/return: "256" não é unsignedByte.)"},
        // A multi-reference answer: the referred element is not kept, so it is refused, not empty.
        {"ConsultaNotasDestinadas", R"(<return xsi:type="SOAP-ENC:Array"><item href="#1"/></return>)",
         R"(IQVR.ConsultaNotasDestinadas: Valor inválido em ConsultaNotasDestinadasResponse/return/item: )"
         R"(referência "#1" não aceita.)"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.operation);
        const CallResult result = readQvr(*registry, r.operation, r.content);
        EXPECT_EQ(result.error.toStdString(), r.error.toStdString());
        EXPECT_TRUE(result.result.IsNil());
        // The response is dropped along with the result, so a caller never gets a reply that was
        // read only in part.
        EXPECT_TRUE(result.response.IsNull());
    }
}

// Sends one request in each style through the same Call: the request's operation decides on the
// envelope and the SOAPAction, and the caller passes neither.
TEST_F(OtherServicesCall, PostsWithTheServiceSoapActionAndReadsTheResult)
{
    struct Case
    {
        const char* what;
        Object request;
        QByteArray reply;
        QByteArray soapAction;
    };
    const Case cases[] = {
        {"document/literal, no interface name in the action", obterDadosNFe(*registry), dadosNFeReply,
         "\"http://tempuri.org/ObterDadosNFe\""},
        {"RPC with SOAP encoding", consultaNotasDestinadas(*registry),
         GoldenXml("consulta_notas_destinadas_resposta.xml"), "\"urn:U_QVR-IQVR#ConsultaNotasDestinadas\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case, so that the single recorded request can only be this one's.
        FakeHttpServer server;
        server.enqueue(SoapReply(c.reply));

        const CallResult result = Call(server.url("/servico"), c.request);

        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_TRUE(result.resultAssigned);
        const std::vector<FakeHttpServer::Request> requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].header("SOAPAction"), c.soapAction);
        // The body is compared with a second run of Envelope, so writing the same request twice
        // has to give the same bytes.
        EXPECT_EQ(requests[0].body, Envelope(c.request));
    }
    // Once more with a look at the values: the escaped reply comes back as readable XML text, and
    // the posted body carries the password in full, since masking applies to the trace alone.
    FakeHttpServer server;
    server.enqueue(SoapReply(dadosNFeReply));
    const CallResult dados = Call(server.url("/"), obterDadosNFe(*registry));
    EXPECT_EQ(dados.result.AsString(), R"(<nfeProc versao="4.00"/>)");
    EXPECT_TRUE(server.requests().at(0).body.contains(
        R"(<ObterDadosNFe xmlns="http://tempuri.org/"><userName>frigorifico</userName>)"
        R"(<Password>s3nh@ da nota</Password>)"
        R"(<chaveNFe>35240512345678000190550010000012341000012340</chaveNFe></ObterDadosNFe>)"));
}

// Only the three common peers are tried here. The error must start with this service's interface
// and operation, which shows that the prefix follows the request and is not tied to one contract.
TEST_F(OtherServicesCall, APeerThatFailsGivesTheRuntimesErrorAndNoResult)
{
    qputenv("TARVO_HTTP_TIMEOUT", "0.5");
    for (const FailingPeer& c : FailingPeers(dadosNFeReply)) {
        SCOPED_TRACE(c.what);
        const CallResult result = CallPeer(c, obterDadosNFe(*registry));

        EXPECT_TRUE(result.error.startsWith("InvoiceCareServicesSoap.ObterDadosNFe: "))
            << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.cause))) << result.error.toStdString();
        EXPECT_FALSE(result.resultAssigned);
        EXPECT_TRUE(result.result.IsNil());
        // Masking holds for failed calls too. Searching for the start of the password also catches
        // a value that was masked only in part.
        EXPECT_FALSE(result.trace.contains("s3nh@"));
    }
}

// Needs no server, since Trace works on the request alone. The expected trace is made from the
// written message, so the two may differ in nothing but the secret.
TEST(OtherServices, TracesMaskTheCredentialsInTheBody)
{
    const auto registry = servicesRegistry();
    Object rotas = registry->Request("VisiLog_Rotas_PRO_WSSoap", "getRotas");
    rotas.Set("SeacAut", "t0ken-visilog").Set("Lote", "L-7");
    Object listagem = registry->Request("InvoiceCareServicesSoap", "ObterListagemNFe");
    listagem.Set("userName", "frigorifico").Set("Password", "s3nh@").Set("tipoNfe", 1);
    // Each request is paired with the one value to be hidden: a password in the first two, the
    // SeacAut token in the third. The other values, such as the lot L-7, have to stay readable.
    const std::pair<Object, const char*> cases[] = {
        {obterDadosNFe(*registry), "s3nh@ da nota"}, {listagem, "s3nh@"}, {rotas, "t0ken-visilog"}};
    for (const auto& [request, secret] : cases) {
        SCOPED_TRACE(secret);
        const QString written = QString::fromUtf8(Envelope(request));
        // Checked first, because if the secret were missing from the message the replacement below
        // would change nothing, and the comparison would pass with nothing masked.
        EXPECT_TRUE(written.contains(QStringLiteral(">%1<").arg(secret)));
        // Replaces in a copy, since written is const. The brackets on both sides limit the
        // replacement to an element whose whole text is the secret.
        EXPECT_EQ(Trace(request), QString(written).replace(QStringLiteral(">%1<").arg(secret), ">***<"));
    }
}
