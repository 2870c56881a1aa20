#pragma once
// Sending one e-mail with attachments through libcurl (smtp, smtps, STARTTLS, login). The
// MIME text is ours: UTF-8 text, base64 parts, encoded words for non-ASCII headers.
#include "platform/net/Http.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace net {

struct MailAttachment
{
    QString fileName;
    QByteArray data;
    QByteArray contentType = "application/octet-stream";
};

struct MailMessage
{
    QString from; // "address" or "Name <address>"
    QStringList to;
    QStringList cc;
    QStringList bcc; // envelope only, never in the headers
    QString replyTo;
    QString subject;
    QString body;
    bool html = false;
    QList<MailAttachment> attachments;
};

// The message as it goes on the wire (CRLF lines). Exposed for callers that store or show it.
QByteArray BuildMime(const MailMessage& message, const QDateTime& date = QDateTime::currentDateTime());
// The bare address of "Name <address>" (or of a bare address).
QString MailAddress(const QString& mailbox);

struct SmtpResult
{
    HttpError error = HttpError::None;
    int curlCode = 0;
    int socketError = 0;
    int responseCode = 0; // the server's last reply code (550 for a refused recipient ...)
    QString errorText;

    bool failed() const { return error != HttpError::None; }
    QString errorMessage() const { return failed() ? SocketErrorMessage(socketError, errorText) : QString(); }
};

class Smtp
{
public:
    enum class Security { None, StartTls, Tls };

    void setServer(const QString& host, int port, Security security = Security::StartTls)
    {
        m_host = host;
        m_port = port;
        m_security = security;
    }
    // Login offered to the server; empty user sends none. The password never reaches a log.
    void setLogin(const QString& user, const QString& password)
    {
        m_user = user;
        m_password = password;
    }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    void setCaFile(const QString& path) { m_caFile = path; }

    SmtpResult send(const MailMessage& message);

private:
    QString m_host;
    int m_port = 25;
    Security m_security = Security::StartTls;
    QString m_user;
    QString m_password;
    QString m_caFile;
    std::chrono::milliseconds m_timeout{std::chrono::seconds(60)};
};

} // namespace net
