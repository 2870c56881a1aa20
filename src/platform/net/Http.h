#pragma once
// Blocking HTTP client on libcurl. The windows wait for each call, so a call returns only when
// the reply or the failure is known. The server certificate is always verified.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <memory>

namespace net {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

enum class HttpMethod { Get, Post, Put, Delete, Patch };

// How a call failed before a complete reply arrived. An HTTP error status is not a failure
// here: the reply carries it and the caller reads its body.
enum class HttpError {
    None,
    ConnectionRefused,
    Timeout,
    Tls,            // handshake or certificate
    Dns,            // host name not resolved
    Protocol,       // the peer answered something that is not HTTP
    Network,        // any other transport failure (reset, send or receive error)
    Authentication, // the server refused the credentials (SMTP)
    Rejected,       // the server refused the message or a recipient (SMTP)
    Other
};

struct HttpReply
{
    int status = 0; // 0 when the server gave no reply
    QByteArray reason; // the status line's reason phrase ("Not Found")
    HttpHeaders headers;
    QByteArray body;

    HttpError error = HttpError::None;
    int curlCode = 0;    // libcurl's CURLcode
    int socketError = 0; // the socket layer's number where one maps (10061 refused ...), else 0
    QString errorText;   // libcurl's own description

    bool failed() const { return error != HttpError::None; }
    bool isHttpError() const { return !failed() && status >= 400; }
    // Case-insensitive; the first header of that name, empty when absent.
    QByteArray header(const QByteArray& name) const;
    // The failure as the integration log records it: "Socket Error # 10061\r\nConnection refused."
    // where a socket number maps, libcurl's text otherwise; empty when nothing failed.
    QString errorMessage() const;
};

// A multipart/form-data body: text fields and files, in the order added.
class MultipartForm
{
public:
    MultipartForm();

    void addField(const QByteArray& name, const QString& value);
    // Reads a regular file now; false (and nothing added) when it is not one or cannot be read.
    // An empty content type takes the one of the file's extension.
    bool addFile(const QByteArray& name, const QString& path, const QByteArray& contentType = {});

    bool isEmpty() const { return m_parts.isEmpty(); }
    QByteArray boundary() const { return m_boundary; }
    QByteArray contentType() const; // "multipart/form-data; boundary=..."
    QByteArray body() const;

private:
    struct Part
    {
        QByteArray name;
        QByteArray fileName; // empty for a text field
        QByteArray contentType;
        QByteArray data;
    };
    QList<Part> m_parts;
    QByteArray m_boundary;
};

class Http
{
public:
    Http();
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Headers sent with every request; a later value replaces an earlier one of the same name.
    void setHeader(const QByteArray& name, const QByteArray& value);
    void removeHeader(const QByteArray& name);
    void clearHeaders();
    const HttpHeaders& headers() const { return m_headers; }

    // Basic authentication sent with the first request (not negotiated); an empty user sends none.
    void setBasicAuth(const QString& user, const QString& password);
    // "Authorization: Bearer <token>"; empty clears it.
    void setBearerToken(const QString& token);

    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; } // whole call
    std::chrono::milliseconds connectTimeout() const { return m_connectTimeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    // Extra trusted roots (a PEM file) for installations with a private authority; the system
    // store is used otherwise. Verification itself cannot be switched off.
    void setCaFile(const QString& path) { m_caFile = path; }

    HttpReply send(HttpMethod method, const QString& url, const QByteArray& body = {});
    HttpReply get(const QString& url) { return send(HttpMethod::Get, url); }
    HttpReply post(const QString& url, const QByteArray& body) { return send(HttpMethod::Post, url, body); }
    HttpReply put(const QString& url, const QByteArray& body) { return send(HttpMethod::Put, url, body); }
    HttpReply del(const QString& url, const QByteArray& body = {})
    {
        return send(HttpMethod::Delete, url, body);
    }
    HttpReply patch(const QString& url, const QByteArray& body) { return send(HttpMethod::Patch, url, body); }
    // The form with its own Content-Type (boundary included), whatever headers say.
    HttpReply send(HttpMethod method, const QString& url, const MultipartForm& form);

    // Time-outs from the settings TARVO_HTTP_CONNECT_TIMEOUT and TARVO_HTTP_TIMEOUT (seconds,
    // fractions allowed; 15 and 60 when unset), extra roots from TARVO_HTTP_CA_FILE.
    void applySettings();

private:
    HttpReply perform(HttpMethod method, const QString& url, const QByteArray& body,
                      const QByteArray& contentType);

    struct Handle;
    std::unique_ptr<Handle> m_handle; // one libcurl handle, so connections are reused
    HttpHeaders m_headers;
    QString m_user;
    QString m_password;
    QString m_bearer;
    QString m_caFile;
    std::chrono::milliseconds m_connectTimeout{std::chrono::seconds(15)};
    std::chrono::milliseconds m_timeout{std::chrono::seconds(120)};
};

QByteArray HttpMethodName(HttpMethod method);

// A time-out setting in seconds from the environment; the default when unset or not a
// positive number.
std::chrono::milliseconds TimeoutSetting(const char* variable, double defaultSeconds);

// libcurl needs one process-wide start before any handle; both Http and Smtp call this.
void EnsureCurlReady();

// The kind of a libcurl failure and the socket layer's number where one maps (else 0).
HttpError CurlFailureKind(int curlCode, long osErrno, int* socketError);
// "Socket Error # 10061\r\nConnection refused." for a mapped number, else `fallback`.
QString SocketErrorMessage(int socketError, const QString& fallback);

} // namespace net
