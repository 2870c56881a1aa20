/*
 * Builds SOAP envelopes, parses replies and makes whole calls over HTTP, checking each stage
 * against the next. Envelopes from SoapRpcEnvelope are fed to ParseSoapReply, so writer and reader
 * must agree on names, types and encoding. SoapCall then posts such an envelope to a local fake
 * server, whose queued replies must stand in the order of the calls. A reply ends in one of three
 * ways: a result, a SOAP fault sent by the service, or an error text when no usable envelope came
 * back.
 */
#include "platform/net/Soap.h"
#include "support/FakeHttpServer.h"

#include <gtest/gtest.h>

using net::SoapEncoding;

TEST(Soap, RpcEnvelopeCarriesTypedParameters)
{
    // One parameter for each kind of value the writer has to type, with accents, markup, an
    // ampersand and a euro sign among the strings. The order matters: the types and texts arrays
    // below are matched to it by index.
    const QList<QPair<QString, QVariant>> parameters = {
        {"usuario", QString("averbação")},
        {"xmlCTe", QString("<cteProc versao=\"3.00\">R$ 10 & €</cteProc>")},
        {"limit", 20},
        {"valor", 1234.56},
        {"ativo", true},
        {"pInfo", QVariant()},
    };
    // Both encodings must give the same values after reading back, so the checks on the parsed
    // reply are shared and only the raw bytes are tested per encoding.
    for (SoapEncoding encoding : {SoapEncoding::Utf8, SoapEncoding::Latin1}) {
        SCOPED_TRACE(encoding == SoapEncoding::Utf8 ? "UTF-8" : "ISO-8859-1");
        const QByteArray xml = net::SoapRpcEnvelope("urn:ATMWebSvr", "averbaCTe20", parameters, encoding);
        if (encoding == SoapEncoding::Latin1) {
            EXPECT_TRUE(xml.startsWith(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)"));
            // In ISO-8859-1 each accented letter is one byte, here E7 and E3. Searching for the
            // raw bytes proves that the text was really converted and not merely labelled in the
            // declaration.
            EXPECT_TRUE(xml.contains("averba\xe7\xe3o"));
            // The euro sign, U+20AC, has no place in ISO-8859-1. It has to travel as the decimal
            // character reference 8364, or it would be lost in the conversion.
            EXPECT_TRUE(xml.contains("&#8364;"));
        } else {
            EXPECT_TRUE(xml.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)"));
        }
        // The envelope reads back through the reply reader.
        const net::SoapReply read = net::ParseSoapReply(xml);
        // Stops the test here on a parse error, since the checks below index into the children.
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        EXPECT_EQ(read.body.namespaceUri, "urn:ATMWebSvr");
        EXPECT_EQ(read.body.name, "averbaCTe20");
        ASSERT_EQ(read.body.children.size(), parameters.size());
        // Expected xsi types, by parameter index. The null value in the last place is still
        // declared as a string.
        const char* types[] = {"xsd:string", "xsd:string",  "xsd:int",
                               "xsd:double", "xsd:boolean", "xsd:string"};
        const char* texts[] = {
            "averbação", "<cteProc versao=\"3.00\">R$ 10 & €</cteProc>", "20", "1234.56", "true", ""};
        for (int i = 0; i < parameters.size(); ++i) {
            SCOPED_TRACE(parameters[i].first.toStdString());
            EXPECT_EQ(read.body.children[i].name, parameters[i].first);
            EXPECT_TRUE(read.body.children[i].namespaceUri.isEmpty());
            EXPECT_EQ(read.body.children[i].attribute("type"), types[i]);
            EXPECT_EQ(read.body.children[i].text, QString::fromUtf8(texts[i]));
        }
        // The nil mark is what tells a null parameter from an empty string, because both read back
        // with empty text.
        EXPECT_EQ(read.body.children[5].attribute("nil"), "true");
        // No child is called "return" here, and returnText() gives the text of the first
        // parameter, usuario.
        EXPECT_EQ(read.returnText(), "averbação");
    }
}

TEST(Soap, ReplyReaderFindsResponseFaultOrError)
{
    // One reply and what the reader must make of it. The code and text are compared only when no
    // error is expected, so the error cases leave them empty.
    struct Case
    {
        const char* what;
        QByteArray xml;
        bool fault;
        QString error; // start of the error, empty when none
        QString code;
        QString text; // return text or fault string
    };
    // The two fault versions keep their data in different places: 1.1 in faultcode and
    // faultstring, 1.2 in Code/Value and Reason/Text. Both must end up in the same reply fields.
    // The error for the truncated reply is given only up to "(linha", as the position and parser
    // message follow it.
    const Case cases[] = {
        {"RPC response",
         R"(<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Header><x/></SOAP-ENV:Header><SOAP-ENV:Body><NS1:averbaCTe20Response xmlns:NS1="urn:ATMWebSvr"><return>&lt;Averbado&gt;ok&lt;/Averbado&gt;</return></NS1:averbaCTe20Response></SOAP-ENV:Body></SOAP-ENV:Envelope>)",
         false, "", "", "<Averbado>ok</Averbado>"},
        {"Latin-1 response",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><s:Envelope "
         "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><r><return>S\xe3o "
         "Paulo</return></r></s:Body></s:Envelope>",
         false, "", "", "São Paulo"},
        {"SOAP 1.1 fault",
         R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>Usuário inválido</faultstring><detail><e>001</e></detail></soap:Fault></soap:Body></soap:Envelope>)",
         true, "", "soap:Server", "Usuário inválido"},
        {"SOAP 1.2 fault",
         R"(<env:Envelope xmlns:env="http://www.w3.org/2003/05/soap-envelope"><env:Body><env:Fault><env:Code><env:Value>env:Sender</env:Value></env:Code><env:Reason><env:Text xml:lang="pt">CEP inválido</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>)",
         true, "", "env:Sender", "CEP inválido"},
        {"truncated",
         R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><r><return>ok</return></r>)",
         false, "Resposta SOAP inválida (linha", "", ""},
        {"not SOAP", "<html><body>502 Bad Gateway</body></html>", false,
         "Resposta SOAP inválida: falta o elemento Envelope.", "", ""},
        {"empty body",
         R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body></soap:Body></soap:Envelope>)",
         false, "Resposta SOAP sem conteúdo no Body.", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const net::SoapReply reply = net::ParseSoapReply(c.xml);
        EXPECT_EQ(reply.fault, c.fault);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(reply.error.isEmpty()) << reply.error.toStdString();
        } else {
            EXPECT_TRUE(reply.error.startsWith(c.error)) << reply.error.toStdString();
            // After a failed parse there is no code or return text to compare.
            continue;
        }
        EXPECT_EQ(reply.faultCode, c.code);
        // A fault carries its message in faultString, a normal response in its return element.
        EXPECT_EQ(c.fault ? reply.faultString : reply.returnText(), c.text);
    }
}

TEST(Soap, CallPostsTheEnvelopeWithItsActionAndReadsFaultsFromErrorStatuses)
{
    // Three replies are queued before any call: a result, a fault with status 500 and an HTML page
    // with status 502. Each SoapCall to this server takes the next one, so moving a call means
    // moving its reply too.
    FakeHttpServer server;
    FakeHttpServer::Reply answer;
    answer.contentType = "text/xml; charset=utf-8";
    answer.body =
        R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><r><return>001</return></r></soap:Body></soap:Envelope>)";
    server.enqueue(answer);
    // Copied from the good answer to keep its XML content type; only the status and the body
    // differ.
    FakeHttpServer::Reply fault = answer;
    fault.status = 500;
    fault.body =
        R"(<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><soap:Fault><faultcode>soap:Client</faultcode><faultstring>XML inválido</faultstring></soap:Fault></soap:Body></soap:Envelope>)";
    server.enqueue(fault);
    FakeHttpServer::Reply gateway;
    gateway.status = 502;
    gateway.contentType = "text/html";
    gateway.body = "<html>Bad Gateway</html>";
    server.enqueue(gateway);

    net::Http http;
    // No encoding is passed, and the request below is announced as UTF-8.
    const QByteArray envelope =
        net::SoapRpcEnvelope("urn:ATMWebSvr", "averbaCTe20", {{"usuario", QString("u")}});
    const auto ok = net::SoapCall(http, server.url("/index.soap"), "urn:ATMWebSvr#averbaCTe20", envelope);
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.returnText(), "001");
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.path(), "/index.soap");
    // SOAP 1.1 wants the action as a quoted string, so the quotes are part of the header value
    // although the caller passes the action without them.
    EXPECT_EQ(request.header("SOAPAction"), "\"urn:ATMWebSvr#averbaCTe20\"");
    EXPECT_EQ(request.header("Content-Type"), "text/xml; charset=utf-8");
    // The envelope must reach the server byte for byte; a conversion on the way could contradict
    // its XML declaration.
    EXPECT_EQ(request.body, envelope);

    const auto faulted =
        net::SoapCall(http, server.url("/index.soap"), "urn:ATMWebSvr#averbaCTe20", envelope);
    // Status 500 is how SOAP 1.1 sends a fault over HTTP, so the body is still read: the caller
    // gets the fault and its message, with no error text.
    EXPECT_TRUE(faulted.fault);
    EXPECT_TRUE(faulted.error.isEmpty());
    EXPECT_EQ(faulted.status, 500);
    EXPECT_EQ(faulted.faultString, "XML inválido");

    // The 502 body is HTML without an envelope, so this one ends as an error and not as a fault.
    const auto failed = net::SoapCall(http, server.url("/index.soap"), "urn:ATMWebSvr#averbaCTe20", envelope);
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error.isEmpty());

    // Nothing listens on this port, so the connection itself fails. 10061 is the Winsock number
    // for a refused connection, and callers see it at the start of the error text.
    const auto refused = net::SoapCall(
        http, QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::closedPort()), "urn:x#y", envelope);
    EXPECT_TRUE(refused.error.startsWith("Socket Error # 10061"));
}

TEST(Soap, ReplyBodyKeepsTheNamespaceDeclarationsInScope)
{
    // The prefix x is declared twice, on the envelope and again on r, and y only on the child. A
    // value such as "x:int" in an attribute can be resolved only with the declarations around it,
    // which is why the reader has to keep them.
    const net::SoapReply reply = net::ParseSoapReply(
        R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/" xmlns:x="http://www.w3.org/2001/XMLSchema">)"
        R"(<s:Body xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><r xmlns="urn:r" xmlns:x="urn:other">)"
        R"(<v i:type="x:int" xmlns:y="urn:y">5</v></r></s:Body></s:Envelope>)");
    ASSERT_TRUE(reply.ok()) << reply.error.toStdString();
    // Outer declarations first, so a later one of the same prefix hides an earlier one.
    const QList<QPair<QString, QString>> expected = {{"s", "http://schemas.xmlsoap.org/soap/envelope/"},
                                                     {"x", "http://www.w3.org/2001/XMLSchema"},
                                                     {"i", "http://www.w3.org/2001/XMLSchema-instance"},
                                                     {"", "urn:r"},
                                                     {"x", "urn:other"}};
    EXPECT_EQ(reply.body.namespaces, expected);
    // A child lists only what it declares itself. To resolve a prefix there, look at its own list
    // first and then at the one of the body element.
    EXPECT_EQ(reply.body.children.at(0).namespaces, (QList<QPair<QString, QString>>{{"y", "urn:y"}}));
}
