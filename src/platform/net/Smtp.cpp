/*
 * Turns one mail message into MIME text and hands it to libcurl for delivery over SMTP. The
 * helpers format the pieces (header words, mailboxes, parameters, base64 blocks) and BuildMime
 * joins them in wire order. Smtp::send keeps that text in a local array, which libcurl pulls
 * through readUpload. The envelope is set apart from the headers, so Bcc addresses reach the
 * server but not the text. Every send makes and frees its own curl handle, and a failure comes
 * back in the SmtpResult.
 */
#include "platform/net/Smtp.h"

#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>

namespace net {

namespace {

// Tab, CR and LF count as non-ASCII here, so a subject with a line break goes out as base64
// instead of splitting the header. Empty text passes.
bool isAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

// RFC 2047 encoded words, each within the 75 characters a header word may take.
QByteArray encodeWords(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1();
    QByteArray out;
    QString chunk;
    // Closes the current word. Later words go on folded lines; a mail reader drops the white space
    // between two encoded words, so the text joins up without a gap.
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    // Each word must decode on its own, so the cut falls between whole characters. Forty "é" take
    // 80 bytes: 19 fit in a chunk (38 bytes, one more would make 40), which gives words of 19, 19
    // and 2.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // 39 bytes of UTF-8 make 52 base64 characters: with the markers and the longest
        // header name in front, a line stays within 78 characters.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // A surrogate pair moves as one step, because half of it has no UTF-8 form.
        const QString next = text.mid(i, width);
        if ((chunk + next).toUtf8().size() > 39)
            flush();
        chunk += next;
        i += width - 1;
    }
    flush();
    return out;
}

QByteArray mailbox(const QString& text)
{
    static const QRegularExpression named(QStringLiteral(R"(^\s*(.*?)\s*<([^>]*)>\s*$)"));
    const auto match = named.match(text);
    if (!match.hasMatch())
        return text.trimmed().toLatin1();
    QString name = match.captured(1);
    // Quotes already around the name come off first, or they would be escaped below as part of it.
    if (name.startsWith('"') && name.endsWith('"') && name.size() >= 2)
        name = name.mid(1, name.size() - 2);
    const QByteArray address = "<" + match.captured(2).trimmed().toLatin1() + ">";
    if (name.isEmpty())
        return address;
    if (!isAscii(name))
        return encodeWords(name) + " " + address;
    // Backslashes go first; done second, the ones just put before the quotes would be doubled. Ana
    // "Bia" becomes "Ana \"Bia\"". The outer quotes also keep a comma in the name from splitting
    // the address list.
    name.replace('\\', QStringLiteral("\\\\")).replace('"', QStringLiteral("\\\""));
    return "\"" + name.toLatin1() + "\" " + address;
}

QByteArray mailboxList(const QStringList& list)
{
    QByteArray out;
    for (const QString& item : list) {
        if (!out.isEmpty())
            out += ",\r\n ";
        out += mailbox(item);
    }
    return out;
}

// 76 characters is MIME's limit for a base64 line and holds 57 bytes. 100 bytes make 136
// characters: one line of 76 and one of 60. The last line ends in CRLF too, so the boundary after
// it starts on a line of its own.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

QByteArray quotedParameter(const QString& value)
{
    if (!isAscii(value))
        return "\"" + encodeWords(value) + "\"";
    QString escaped = value;
    escaped.replace('\\', QStringLiteral("\\\\")).replace('"', QStringLiteral("\\\""));
    return "\"" + escaped.toLatin1() + "\"";
}

struct Upload
{
    // Borrowed: the array must outlive the transfer.
    const QByteArray* data;
    qsizetype offset = 0;
};

// libcurl calls this for the next piece until it returns 0, which ends the message. With 40000
// bytes and a 16384-byte buffer the calls return 16384, 16384, 7232 and 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* source)
{
    auto* upload = static_cast<Upload*>(source);
    const size_t left = size_t(upload->data->size() - upload->offset);
    const size_t n = std::min(left, size * count);
    std::copy_n(upload->data->constData() + upload->offset, n, buffer);
    upload->offset += qsizetype(n);
    return n;
}

} // namespace

QString MailAddress(const QString& text)
{
    static const QRegularExpression named(QStringLiteral(R"(<([^>]*)>)"));
    const auto match = named.match(text);
    return match.hasMatch() ? match.captured(1).trimmed() : text.trimmed();
}

QByteArray BuildMime(const MailMessage& message, const QDateTime& date)
{
    // Random for each message. The part contents are all base64, which has no underscore, so no
    // content line can be taken for the boundary.
    const QByteArray boundary = "=_tarvo_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray out;
    out += "From: " + mailbox(message.from) + "\r\n";
    if (!message.to.isEmpty())
        out += "To: " + mailboxList(message.to) + "\r\n";
    if (!message.cc.isEmpty())
        out += "Cc: " + mailboxList(message.cc) + "\r\n";
    if (!message.replyTo.isEmpty())
        out += "Reply-To: " + mailbox(message.replyTo) + "\r\n";
    out += "Subject: " + encodeWords(message.subject) + "\r\n";
    out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + "@" +
           MailAddress(message.from).section('@', 1).toLatin1() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    // The empty line ends the headers. The sentence after it lies before the first boundary, where
    // MIME readers ignore it.
    out += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n\r\n";
    out += "This is a multi-part message in MIME format.\r\n";

    out += "--" + boundary + "\r\n";
    out += QByteArray("Content-Type: ") + (message.html ? "text/html" : "text/plain") + "; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    QString body = message.body;
    // Line ends are first brought to LF, so that an existing CRLF does not become CR CR LF:
    // "a\r\nb\nc" ends as "a\r\nb\r\nc".
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\n', QStringLiteral("\r\n"));
    out += base64Lines(body.toUtf8());

    for (const MailAttachment& attachment : message.attachments) {
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + attachment.contentType +
               ";\r\n name=" + quotedParameter(attachment.fileName) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment;\r\n filename=" + quotedParameter(attachment.fileName) +
               "\r\n\r\n";
        out += base64Lines(attachment.data);
    }
    // The trailing "--" marks the end of the last part.
    out += "--" + boundary + "--\r\n";
    return out;
}

SmtpResult Smtp::send(const MailMessage& message)
{
    SmtpResult result;
    EnsureCurlReady();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = HttpError::Other;
        result.curlCode = CURLE_FAILED_INIT;
        result.errorText = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return result;
    }
    // Both locals must stay in place until curl_easy_perform returns, since the upload reads
    // straight from them.
    const QByteArray mime = BuildMime(message);
    Upload upload{&mime};

    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(m_security == Security::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp"))
            .arg(m_host)
            .arg(m_port)
            .toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = m_caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // CURLUSESSL_ALL makes the send fail when the server offers no STARTTLS, rather than go on in
    // plain text.
    if (m_security == Security::StartTls)
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // The connection gets at most 15 seconds of the whole time: 60 s gives 15000 here, 5 s gives
    // 5000. The casts matter because curl_easy_setopt is variadic and reads a long.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(std::min<qint64>(m_timeout.count(), 15000)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_timeout.count()));

    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    if (!m_user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray from = "<" + MailAddress(message.from).toUtf8() + ">";
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    // libcurl keeps the pointer to this list and does not copy it, so it is freed only after the
    // transfer.
    curl_slist* recipients = nullptr;
    for (const QStringList* list : {&message.to, &message.cc, &message.bcc})
        for (const QString& item : *list)
            recipients = curl_slist_append(recipients, ("<" + MailAddress(item).toUtf8() + ">").constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);

    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    // With no recipient the server is not contacted; the branch below reports Rejected and leaves
    // curlCode at 0.
    const CURLcode code = recipients ? curl_easy_perform(curl) : CURLE_SEND_ERROR;
    long response = 0;
    // Both values live in the handle and must be read before the cleanup.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    long osErrno = 0;
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);

    result.responseCode = int(response);
    if (!recipients) {
        result.error = HttpError::Rejected;
        result.errorText = QStringLiteral("Nenhum destinatário informado.");
    } else if (code != CURLE_OK) {
        result.curlCode = int(code);
        result.error = CurlFailureKind(int(code), osErrno, &result.socketError);
        // A refusal of the server after the dialogue began is an answer, not a broken link.
        if (response >= 400 && result.error != HttpError::Authentication) {
            result.error = HttpError::Rejected;
            // Cleared so that errorMessage() falls back to the text instead of naming a socket
            // error.
            result.socketError = 0;
        }
        result.errorText =
            QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)).trimmed();
    }
    return result;
}

} // namespace net
