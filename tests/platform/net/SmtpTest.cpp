/*
 * Sends mail through net::Smtp to a fake SMTP server and checks the envelope and the message it
 * received, then how failures are reported. The helpers undo the mail encoding: headerOf() unfolds
 * a header, decodeWords() turns its encoded words into text, and partsOf() uses headerOf() to find
 * the boundary and split the body into decoded parts. The fake HTTP server is used here just for a
 * port where nothing listens.
 */
#include "platform/net/Smtp.h"
#include "support/FakeHttpServer.h"
#include "support/FakeSmtpServer.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using net::HttpError;
using net::MailMessage;
using net::Smtp;

namespace {

// Joins the bytes of all the encoded words before converting from UTF-8, so a character split
// between two words still decodes. Text outside the words is dropped: a To header gives the
// encoded name without the addresses, and a header with no encoded words gives an empty string.
QString decodeWords(const QByteArray& header)
{
    static const QRegularExpression word(QStringLiteral(R"(=\?UTF-8\?B\?([^?]*)\?=)"));
    QByteArray bytes;
    for (const auto& match : word.globalMatch(QString::fromLatin1(header)))
        bytes += QByteArray::fromBase64(match.captured(1).toLatin1());
    return QString::fromUtf8(bytes);
}

// The unfolded value of a header of the message head.
QByteArray headerOf(const QByteArray& message, const QByteArray& name)
{
    const QByteArray head = message.left(message.indexOf("\r\n\r\n"));
    QByteArray value;
    // True while the lines read belong to the wanted header. A folded line starts with a space and
    // is appended with it, so "a;" followed by " b" gives "a; b"; the next header line sets it
    // back to false.
    bool inside = false;
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray clean = line.chopped(line.endsWith('\r') ? 1 : 0);
        if (clean.startsWith(' ') && inside)
            value += clean;
        else if ((inside = clean.startsWith(name + ":")))
            value = clean.mid(name.size() + 1).trimmed();
    }
    // Empty when the header is missing, which the Bcc check relies on.
    return value;
}

// One part of a multipart message; the head stays raw, without the blank line that ends it.
struct Part
{
    QByteArray head;
    QByteArray body; // decoded
};

QList<Part> partsOf(const QByteArray& message)
{
    const QByteArray type = headerOf(message, "Content-Type");
    // Skips the 10 characters of boundary=" and drops the closing quote, so the boundary must be
    // quoted and be the last parameter of the header.
    const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=\"") + 10).chopped(1);
    QList<Part> parts;
    const QList<QByteArray> pieces = [&] {
        QList<QByteArray> out;
        qsizetype from = message.indexOf(boundary);
        while (from >= 0) {
            // A part lies between two neighbouring delimiters, so four delimiters give three
            // parts, and whatever follows the last one is left out.
            const qsizetype next = message.indexOf(boundary, from + boundary.size());
            if (next < 0)
                break;
            // The 2 is the line break after the delimiter. With a delimiter of 20 bytes at 100 and
            // the next at 300, this takes 178 bytes from 122, ending right at 300.
            out << message.mid(from + boundary.size() + 2, next - from - boundary.size() - 2);
            from = next;
        }
        return out;
    }();
    for (const QByteArray& piece : pieces) {
        const qsizetype split = piece.indexOf("\r\n\r\n");
        // Expects base64 in every part; the decoder skips the line breaks inside the encoded text.
        parts << Part{piece.left(split), QByteArray::fromBase64(piece.mid(split + 4))};
    }
    return parts;
}

} // namespace

TEST(Smtp, DeliversTheMessageWithAttachmentsAndLogin)
{
    FakeSmtpServer server;
    server.requireLogin("faturamento", "segredo");
    Smtp smtp;
    smtp.setServer("127.0.0.1", server.port(), Smtp::Security::None);
    smtp.setLogin("faturamento", "segredo");

    MailMessage message;
    message.from = "Faturamento Tarvo <faturamento@tarvo.com.br>";
    message.to = {"financeiro@cliente.com.br", "João da Silva <joao@cliente.com.br>"};
    message.cc = {"copia@tarvo.com.br"};
    message.bcc = {"oculto@tarvo.com.br"};
    message.subject = "Boleto nº 123 – Liquidação de gado do produtor José Conceição de Araújo e Filhos";
    message.body = "Segue o boleto.\n.linha que começa com ponto\nAtenciosamente";
    // The length is given because the data holds a zero byte, where a constructor taking just the
    // pointer would stop.
    const QByteArray pdf("%PDF-1.4\n\x00\x01\xff binário", 22);
    message.attachments = {{"boleto ção.pdf", pdf, "application/pdf"}, {"nota.xml", "<nfe/>", "text/xml"}};

    const auto result = smtp.send(message);
    ASSERT_FALSE(result.failed()) << result.errorText.toStdString();
    const auto deliveries = server.deliveries();
    ASSERT_EQ(deliveries.size(), 1u);
    const auto& delivery = deliveries[0];
    EXPECT_EQ(delivery.user, "faturamento");
    EXPECT_EQ(delivery.password, "segredo");
    EXPECT_EQ(delivery.from, "faturamento@tarvo.com.br");
    // The envelope carries bare addresses without display names, To first, then Cc, then Bcc.
    EXPECT_EQ(delivery.recipients, QStringList({"financeiro@cliente.com.br", "joao@cliente.com.br",
                                                "copia@tarvo.com.br", "oculto@tarvo.com.br"}));

    const QByteArray& data = delivery.data;
    EXPECT_EQ(decodeWords(headerOf(data, "Subject")), message.subject);
    EXPECT_EQ(headerOf(data, "From"), R"("Faturamento Tarvo" <faturamento@tarvo.com.br>)");
    EXPECT_TRUE(headerOf(data, "To").contains("<joao@cliente.com.br>"));
    EXPECT_EQ(decodeWords(headerOf(data, "To")), "João da Silva");
    EXPECT_EQ(headerOf(data, "Cc"), "copia@tarvo.com.br");
    EXPECT_TRUE(headerOf(data, "Bcc").isEmpty());
    // The hidden recipient appears in the envelope above but must be nowhere in the message, which
    // the other recipients can read.
    EXPECT_FALSE(data.contains("oculto@"));
    EXPECT_FALSE(headerOf(data, "Date").isEmpty());
    // Splitting at the line feed leaves the carriage return in the count, so a line may hold 77
    // characters besides it.
    for (const QByteArray& line : data.split('\n'))
        EXPECT_LE(line.size(), 78) << line.constData();

    const QList<Part> parts = partsOf(data);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[0].head.contains("text/plain; charset=UTF-8"));
    // Bare line feeds become CRLF, and the line that begins with a dot, special in SMTP, arrives
    // with exactly one.
    EXPECT_EQ(QString::fromUtf8(parts[0].body),
              "Segue o boleto.\r\n.linha que começa com ponto\r\nAtenciosamente");
    EXPECT_TRUE(parts[1].head.contains("application/pdf"));
    EXPECT_TRUE(parts[1].head.contains("attachment"));
    EXPECT_EQ(parts[1].body, pdf);
    EXPECT_TRUE(parts[2].head.contains(R"(filename="nota.xml")"));
    EXPECT_EQ(parts[2].body, "<nfe/>");
}

TEST(Smtp, FailuresAreNamed)
{
    FakeSmtpServer server;
    server.requireLogin("faturamento", "segredo");
    server.refuseRecipient("inexistente@cliente.com.br");
    struct Case
    {
        const char* what;
        int port;
        QString password;
        QStringList to;
        HttpError expected;
        // The SMTP reply code behind the failure; 0 where no server reply caused it, as with an
        // empty recipient list or a closed port.
        int responseCode;
    };
    const Case cases[] = {
        {"wrong password", server.port(), "errada", {"a@cliente.com.br"}, HttpError::Authentication, 535},
        {"refused recipient",
         server.port(),
         "segredo",
         {"inexistente@cliente.com.br"},
         HttpError::Rejected,
         550},
        {"no recipient", server.port(), "segredo", {}, HttpError::Rejected, 0},
        {"server off",
         FakeHttpServer::closedPort(),
         "segredo",
         {"a@cliente.com.br"},
         HttpError::ConnectionRefused,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new client for each case, so no login or connection carries over from the one before.
        Smtp smtp;
        smtp.setServer("127.0.0.1", c.port, Smtp::Security::None);
        smtp.setLogin("faturamento", c.password);
        MailMessage message;
        message.from = "faturamento@tarvo.com.br";
        message.to = c.to;
        message.subject = "teste";
        const auto result = smtp.send(message);
        EXPECT_EQ(result.error, c.expected) << result.errorText.toStdString();
        EXPECT_EQ(result.responseCode, c.responseCode);
        EXPECT_FALSE(result.errorMessage().isEmpty());
        // Error texts may be shown or logged, so the password must not appear in them.
        EXPECT_FALSE(result.errorMessage().contains(c.password));
    }
    EXPECT_TRUE(server.deliveries().empty());
}
