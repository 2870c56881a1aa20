/*
 * Drives net::Http mostly against a local fake server and checks both the bytes that go out and
 * the reply that comes back. Where the answer matters, a test queues it with enqueue() before the
 * call; what arrived is read afterwards from server.requests(). Two bad outcomes are kept apart: a
 * transport failure sets failed() and an error kind, while a status of 400 or more is still an
 * ordinary reply with its body. Headers and credentials belong to the Http object, so they carry
 * over from call to call.
 */
#include "platform/net/Http.h"
#include "support/FakeHttpServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using net::Http;
using net::HttpError;
using net::HttpMethod;

TEST(Http, SendsMethodBodyHeadersAndBasicAuthWithTheFirstRequest)
{
    FakeHttpServer server;
    struct Case
    {
        HttpMethod method;
        QByteArray name;
        QByteArray body;
    };
    const Case cases[] = {
        {HttpMethod::Post, "POST", R"({"documento":"OrdemCompraAnimais","id_integracao":7})"},
        {HttpMethod::Put, "PUT", R"({"nome":"Ação"})"},
        {HttpMethod::Delete, "DELETE", R"({"id":1})"},
        {HttpMethod::Patch, "PATCH", "{}"},
        {HttpMethod::Get, "GET", ""},
    };
    Http http;
    // Set once before the loop, so the five requests also prove that headers and credentials
    // survive from one send() to the next.
    http.setHeader("Content-Type", "application/json; charset=UTF-8");
    http.setHeader("cnpj-sh", "01234567000189");
    http.setBasicAuth("integrador", "s3gr3d0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.constData());
        const auto reply = http.send(c.method, server.url("/api/v1/boletos?IdIntegracao=a,b"), c.body);
        // Stops the test here, because after a failed call requests().back() would show the
        // previous case's request, or read an empty list on the first pass.
        ASSERT_FALSE(reply.failed()) << reply.errorText.toStdString();
        EXPECT_EQ(reply.status, 200);
        const auto request = server.requests().back();
        EXPECT_EQ(request.method, c.name);
        // The comma in the query must reach the server as written, not percent-encoded.
        EXPECT_EQ(request.target, "/api/v1/boletos?IdIntegracao=a,b");
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.header("cnpj-sh"), "01234567000189");
        EXPECT_EQ(request.header("Authorization"), "Basic " + QByteArray("integrador:s3gr3d0").toBase64());
        // The GET case has an empty body, and whether a Content-Type goes out with it is left
        // open.
        if (!c.body.isEmpty()) {
            EXPECT_EQ(request.header("Content-Type"), "application/json; charset=UTF-8");
        }
        // An Expect header would have the client hold the body back until the server sends an
        // interim 100 reply.
        EXPECT_TRUE(request.header("Expect").isEmpty());
    }
    // Each call went out once: no challenge round trip before the credentials.
    EXPECT_EQ(server.requests().size(), std::size(cases));
}

TEST(Http, BearerTokenReplacesBasicAuthAndHeadersCanBeDropped)
{
    FakeHttpServer server;
    Http http;
    http.setHeader("token-sh", "old");
    // Header names compare without regard to case, so this replaces the value "old" instead of
    // adding a second header; removeHeader() below matches "x-drop" the same way.
    http.setHeader("TOKEN-SH", "0123456789abcdef0123456789abcdef");
    http.setHeader("x-drop", "1");
    http.removeHeader("X-Drop");
    http.setBearerToken("abc.def");
    ASSERT_FALSE(http.get(server.url("/")).failed());
    const auto request = server.requests().back();
    EXPECT_EQ(request.header("Authorization"), "Bearer abc.def");
    EXPECT_EQ(request.header("token-sh"), "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(request.header("x-drop").isEmpty());
    // Counts over the raw header list, since a lookup by name gives one value and would not reveal
    // that the header was sent twice.
    int tokens = 0;
    for (const auto& h : request.headers)
        tokens += h.first.compare("token-sh", Qt::CaseInsensitive) == 0;
    EXPECT_EQ(tokens, 1);
}

TEST(Http, ErrorStatusesAreRepliesWithTheirBody)
{
    FakeHttpServer server;
    struct Case
    {
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {201, R"({"status":"OK","message":"criado"})"},
        {400, R"({"_dados":{"_falha":[]}})"},
        {403, ""},
        {404, "não encontrado"},
        {500, R"({"status":"Erro","message":"falhou"})"},
        {503, "{"}, // a malformed body comes back as it was sent
    };
    Http http;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        FakeHttpServer::Reply scripted;
        scripted.status = c.status;
        scripted.body = c.body;
        scripted.headers = {{"X-Request-Id", "42"}};
        // The reply must be queued before the post, which takes it as its answer.
        server.enqueue(scripted);
        const auto reply = http.post(server.url("/webhook"), "{}");
        EXPECT_FALSE(reply.failed());
        EXPECT_EQ(reply.status, c.status);
        // The limit is 400: the 201 case must give false, the 400 case true.
        EXPECT_EQ(reply.isHttpError(), c.status >= 400);
        EXPECT_EQ(reply.body, c.body);
        EXPECT_EQ(reply.header("x-request-id"), "42");
        EXPECT_FALSE(reply.reason.isEmpty());
        // The scripted headers name no content type, so this one comes from the fake server
        // itself.
        EXPECT_EQ(reply.header("content-type"), "application/json");
        // Stays empty even for status 500: the message describes transport failures, so callers
        // must test isHttpError() separately.
        EXPECT_TRUE(reply.errorMessage().isEmpty());
    }
}

TEST(Http, RefusedConnectionCarriesTheSocketErrorNumber)
{
    Http http;
    const auto reply =
        http.post(QStringLiteral("http://127.0.0.1:%1/x").arg(FakeHttpServer::closedPort()), "{}");
    EXPECT_EQ(reply.error, HttpError::ConnectionRefused);
    // 10061 is the Windows Sockets number for a refused connection, expected here whatever number
    // the running system uses itself.
    EXPECT_EQ(reply.socketError, 10061);
    EXPECT_EQ(reply.status, 0);
    // The integration log reads the number at characters 16 to 20 of the trimmed message.
    EXPECT_EQ(reply.errorMessage().trimmed().mid(15, 5), "10061");
    // The prefix "Socket Error # " is 15 characters long, which puts the number at offset 15.
    // Rewording it would shift what the log reads.
    EXPECT_EQ(reply.errorMessage(), "Socket Error # 10061\r\nConnection refused.");
    EXPECT_FALSE(reply.errorText.isEmpty());
}

TEST(Http, TimeOutEndsTheCallWithoutWaitingForTheServer)
{
    FakeHttpServer server;
    FakeHttpServer::Reply slow;
    slow.delayMs = 3000;
    server.enqueue(slow);
    Http http;
    http.setTimeout(300ms);
    QElapsedTimer timer;
    timer.start();
    const auto reply = http.get(server.url("/lento"));
    // The server holds its answer for 3000 ms, so a client that waited for it could not pass. The
    // bound leaves 1700 ms above the 300 ms limit for a slow machine.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(reply.error, HttpError::Timeout);
    EXPECT_EQ(reply.socketError, 10060);
    EXPECT_TRUE(reply.body.isEmpty());
}

TEST(Http, TransportFailuresAreNamed)
{
    FakeHttpServer server;
    struct Case
    {
        const char* what;
        FakeHttpServer::Reply reply;
        QString url;
        HttpError expected;
    };
    FakeHttpServer::Reply garbage;
    // Sent as it stands in place of a built reply, so the client finds no HTTP status line.
    garbage.raw = "this is not http\r\n\r\n";
    FakeHttpServer::Reply hangUp;
    hangUp.hangUp = true;
    // The unknown host must stay last: its call never reaches the server, so the reply queued for
    // it is left over and would answer any case placed after it. Names under .invalid are reserved
    // and do not resolve.
    const Case cases[] = {
        {"reply that is not HTTP", garbage, server.url("/"), HttpError::Protocol},
        {"connection closed without reply", hangUp, server.url("/"), HttpError::Network},
        {"unknown host", {}, QStringLiteral("http://host-que-nao-existe.invalid/"), HttpError::Dns},
    };
    Http http;
    http.setTimeout(5s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.enqueue(c.reply);
        const auto reply = http.get(c.url);
        EXPECT_EQ(reply.error, c.expected) << reply.errorText.toStdString();
        EXPECT_TRUE(reply.failed());
        EXPECT_NE(reply.curlCode, 0);
        EXPECT_FALSE(reply.errorMessage().isEmpty());
    }
}

TEST(Http, ServerCertificateIsVerifiedAgainstTheTrustedRoots)
{
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl not installed";
    QTemporaryDir dir;
    const QString key = dir.filePath("key.pem");
    const QString cert = dir.filePath("cert.pem");
    QProcess request;
    request.setProcessChannelMode(QProcess::MergedChannels);
    // Makes a self-signed certificate. -nodes leaves the key without a passphrase, so s_server can
    // start unattended, and the IP entry in subjectAltName matches the address used in the URL.
    request.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                            "-nodes", "-keyout", key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(request.waitForFinished(30000));
    ASSERT_EQ(request.exitCode(), 0) << request.readAll().constData();
    const quint16 port = FakeHttpServer::closedPort();
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    // With -www the tool answers a GET with a status page, which gives the 200 expected below.
    server.start(openssl, {"s_server", "-key", key, "-cert", cert, "-accept",
                           QStringLiteral("127.0.0.1:%1").arg(port), "-www"});
    ASSERT_TRUE(server.waitForStarted());
    QByteArray banner;
    // A started process is not yet listening, so its output is gathered until "ACCEPT" shows up,
    // even if split over two reads. Five seconds of silence or an early exit ends the loop, and
    // the assertion then prints what was collected.
    while (!banner.contains("ACCEPT") && server.waitForReadyRead(5000))
        banner += server.readAll();
    ASSERT_TRUE(banner.contains("ACCEPT")) << banner.constData();

    const QString url = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    Http http;
    http.setTimeout(5s);
    // Must run before setCaFile(): no known root has signed this certificate yet.
    const auto untrusted = http.get(url);
    EXPECT_EQ(untrusted.error, HttpError::Tls) << untrusted.errorText.toStdString();

    // A self-signed certificate is its own root, so the same file serves as the CA file.
    http.setCaFile(cert);
    const auto trusted = http.get(url);
    EXPECT_FALSE(trusted.failed()) << trusted.errorText.toStdString();
    EXPECT_EQ(trusted.status, 200);

    // s_server runs until it is stopped; waiting for its end keeps the QProcess from being
    // destroyed while the process still runs.
    server.kill();
    server.waitForFinished();
}

TEST(Http, MultipartFormCarriesFieldsAndOnlyPlainFiles)
{
    FakeHttpServer server;
    QTemporaryDir dir;
    const QString path = dir.filePath("laudo \"final\".pdf");
    {
        // The inner scope closes the file, so its content is on disk before the form reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content holds a line break followed by two hyphens, like the start of a delimiter,
        // and must still pass through unchanged.
        file.write("%PDF-1.4\r\n--conteúdo--");
    }
    net::MultipartForm form;
    form.addField("id_pecuarista", QStringLiteral("Ação 7"));
    EXPECT_TRUE(form.addFile("file", path));
    // A folder, a device and a missing name are not files the form may read.
    for (const QString& other : {dir.path(), QStringLiteral("/dev/zero"), dir.filePath("nada.pdf"), QString()})
        EXPECT_FALSE(form.addFile("file", other)) << other.toStdString();

    Http http;
    // This header has to give way to the form's own type, since the receiver needs the boundary to
    // split the body. X-Token shows that other headers are kept.
    http.setHeader("Content-Type", "application/json");
    http.setHeader("X-Token", "abc");
    ASSERT_FALSE(http.send(HttpMethod::Post, server.url("/arquivos"), form).failed());
    const auto request = server.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=" + form.boundary());
    EXPECT_EQ(request.header("X-Token"), "abc");
    const QByteArray b = "--" + form.boundary();
    // Compared byte for byte: parts in the order they were added, quotes in the file name escaped
    // with a backslash, the type matching the .pdf name, and two extra hyphens after the last
    // delimiter.
    EXPECT_EQ(request.body, b + "\r\nContent-Disposition: form-data; name=\"id_pecuarista\"\r\n\r\n" +
                                QStringLiteral("Ação 7").toUtf8() + "\r\n" + b +
                                "\r\nContent-Disposition: form-data; name=\"file\"; "
                                "filename=\"laudo \\\"final\\\".pdf\"\r\nContent-Type: application/pdf\r\n\r\n" +
                                QByteArray("%PDF-1.4\r\n--conteúdo--") + "\r\n" + b + "--\r\n");
}
