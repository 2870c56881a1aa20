/*
 * Checks one SOAP call from end to end: a request built from the test registry is posted to a
 * FakeHttpServer, and the CallResult is compared with what the fake received and answered. One
 * canned reply serves the successful call, the stalled peer and, with its response element
 * renamed, the reply of another operation. The last test follows a secret through both the posted
 * body and the trace.
 */
#include "ContractTables.h"

#include "support/FakeHttpServer.h"
#include "tms_service/common/Serializer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tms;

namespace {

const QByteArray statusReply =
    R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)"
    R"(<ConsultaStatusMDFePorChaveCTeResponse xmlns="http://tempuri.org/">)"
    R"(<ConsultaStatusMDFePorChaveCTeResult xmlns:a="http://schemas.datacontract.org/2004/07/VUR.WebService">)"
    R"(<a:Objeto>Autorizado</a:Objeto><a:Status>true</a:Status></ConsultaStatusMDFePorChaveCTeResult>)"
    R"(</ConsultaStatusMDFePorChaveCTeResponse></s:Body></s:Envelope>)";

class ContractCall : public ::testing::Test
{
protected:
    // Unset before as well as after, so that neither the caller's environment nor the 0.5 of the
    // failure test reaches another test.
    void SetUp() override { qunsetenv("TARVO_HTTP_TIMEOUT"); }
    void TearDown() override { qunsetenv("TARVO_HTTP_TIMEOUT"); }

    Object statusRequest() const
    {
        Object request = registry->Request("IMDFe", "ConsultaStatusMDFePorChaveCTe");
        request.Set("chaveCTe", "35240512345678000190570010000000011000000010");
        return request;
    }

    std::unique_ptr<Registry> registry = TestRegistry();
};

} // namespace

TEST_F(ContractCall, PostsTheRequestWithItsSoapActionAndReadsTheResult)
{
    FakeHttpServer server;
    server.enqueue(SoapReply(statusReply));
    const Object request = statusRequest();

    const CallResult result = Call(server.url("/WebService/MDFe.svc"), request);

    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.result.AsObject().Get("Objeto").AsString(), "Autorizado");
    const std::vector<FakeHttpServer::Request> requests = server.requests();
    // Fatal, because front() may not be called on an empty vector.
    ASSERT_EQ(requests.size(), 1u);
    const FakeHttpServer::Request& sent = requests.front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path(), "/WebService/MDFe.svc");
    // The quotes belong to the header. The value comes from the table's action pattern, with
    // {service} and %operationName% filled in.
    EXPECT_EQ(sent.header("SOAPAction"), "\"http://tempuri.org/IMDFe/ConsultaStatusMDFePorChaveCTe\"");
    EXPECT_EQ(sent.header("Content-Type"), "text/xml; charset=utf-8");
    // First the whole body against the serializer, then the element spelled out, so that a mistake
    // Call and Envelope share still shows.
    EXPECT_EQ(sent.body, Envelope(request));
    EXPECT_TRUE(sent.body.contains(
        R"(<ConsultaStatusMDFePorChaveCTe xmlns="http://tempuri.org/"><chaveCTe>35240512345678000190570010000000011000000010</chaveCTe></ConsultaStatusMDFePorChaveCTe>)"));
}

TEST_F(ContractCall, APeerThatFailsGivesAnErrorNamingTheCauseAndNoResult)
{
    // To the three common peers come three more: one that closes the connection unanswered, a SOAP
    // fault with status 500, and a well-formed envelope whose response element belongs to another
    // operation.
    std::vector<FailingPeer> cases = FailingPeers(statusReply);
    cases.insert(
        cases.end(),
        {
            {"hung up",
             [] {
                 FakeHttpServer::Reply hangUp;
                 hangUp.hangUp = true;
                 return hangUp;
             },
             "Empty reply from server"},
            {"fault",
             [] {
                 return SoapReply(
                     R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body><s:Fault>)"
                     R"(<faultcode>s:Client</faultcode><faultstring>Chave de CT-e inválida</faultstring>)"
                     R"(</s:Fault></s:Body></s:Envelope>)",
                     500);
             },
             "o serviço respondeu com a falha s:Client: Chave de CT-e inválida"},
            {"another operation's reply",
             [] {
                 // A copy, because replace() works in place. It changes the opening and the
                 // closing tag alike, so the XML stays well formed and only the name is wrong.
                 QByteArray other = statusReply;
                 return SoapReply(
                     other.replace("ConsultaStatusMDFePorChaveCTeResponse", "BuscarMDFesResponse"));
             },
             "resposta inesperada <BuscarMDFesResponse>, esperava <ConsultaStatusMDFePorChaveCTeResponse>."},
        });
    // Makes the stalled peer, which holds its answer back for 5000 ms, end in a time-out.
    qputenv("TARVO_HTTP_TIMEOUT", "0.5");
    for (const FailingPeer& c : cases) {
        SCOPED_TRACE(c.what);
        const CallResult result = CallPeer(c, statusRequest());

        EXPECT_TRUE(result.error.startsWith("IMDFe.ConsultaStatusMDFePorChaveCTe: "))
            << result.error.toStdString();
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.cause))) << result.error.toStdString();
        // A nil result alone could also be a reply that returned nil; resultAssigned tells the two
        // apart.
        EXPECT_FALSE(result.resultAssigned);
        EXPECT_TRUE(result.result.IsNil());
    }
}

TEST_F(ContractCall, ASecretReachesThePeerButTheTraceMasksIt)
{
    FakeHttpServer server;
    // The response element is empty: ok() holds even though no result element came back.
    server.enqueue(
        SoapReply(R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)"
                  R"(<EnviarMDFeAquaviarioResponse xmlns="http://tempuri.org/"/></s:Body></s:Envelope>)"));
    // SenhaCertificado is marked secret in the table and sits two objects deep here, so the
    // masking has to follow nested objects.
    Object company = registry->Create("WSCargas", "Empresa4");
    company.Set("CNPJ", "98765432000110").Set("SenhaCertificado", "s3nh@");
    Object aquaviario = registry->Create("WSMDFe", "MDFeAquaviario2");
    aquaviario.Set("TransportadoraEmitente", company);
    Object request = registry->Request("IMDFe", "EnviarMDFeAquaviario");
    request.Set("mdfeAquaviario", aquaviario);

    const CallResult result = Call(server.url("/"), request);

    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_TRUE(server.requests().at(0).body.contains(">s3nh@<"));
    EXPECT_FALSE(result.trace.contains("s3nh@"));
    EXPECT_TRUE(result.trace.contains(">***</b:SenhaCertificado>")) << result.trace.toStdString();
}
