/*
 * Sends HTTP requests through libcurl and reports each outcome as a reply value. Setters only
 * store headers, credentials, timeouts and the CA file on the object; both send overloads pass
 * through one blocking routine that resets the curl handle and rebuilds its options from that
 * stored state. While curl runs, two callbacks fill the reply's body and headers, and a curl
 * failure is then mapped to an error kind plus, where one fits, a socket error number. Multipart
 * forms are assembled in memory and sent as an ordinary body with their own content type.
 */
#include "platform/net/Http.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <curl/curl.h>

#include <cerrno>
#include <mutex>

namespace net {

void EnsureCurlReady()
{
    // Threads that arrive during the first call wait inside call_once until the initialisation has
    // finished.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

struct SocketFailure
{
    // A number of 0 means that no socket error fits, and SocketErrorMessage then uses its fallback
    // text instead.
    HttpError kind;
    int number;
};

// The numbers and texts of the socket layer the integration log was written against.
SocketFailure classify(CURLcode code, long osErrno)
{
    switch (code) {
    case CURLE_OK:
        return {HttpError::None, 0};
    // The only case that looks at osErrno: EHOSTUNREACH gives 10065, while an errno not tested
    // here, 0 included, counts as a refused connection.
    case CURLE_COULDNT_CONNECT:
        if (osErrno == ENETUNREACH)
            return {HttpError::Network, 10051};
        if (osErrno == EHOSTUNREACH)
            return {HttpError::Network, 10065};
        return {HttpError::ConnectionRefused, 10061};
    case CURLE_OPERATION_TIMEDOUT:
        return {HttpError::Timeout, 10060};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {HttpError::Dns, 11001};
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return {HttpError::Network, 10054};
    // Handshake, certificate and TLS setup failures have no socket number, so the user sees curl's
    // own text for them.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return {HttpError::Tls, 0};
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_HTTP2:
    case CURLE_BAD_CONTENT_ENCODING:
        return {HttpError::Protocol, 0};
    case CURLE_LOGIN_DENIED:
        return {HttpError::Authentication, 0};
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return {HttpError::Network, 0};
    default:
        return {HttpError::Other, 0};
    }
}

// Covers the numbers classify can return except 0. A number added there needs a text here, or the
// message ends after its first line.
const char* socketText(int number)
{
    switch (number) {
    case 10051:
        return "Network is unreachable.";
    case 10054:
        return "Connection reset by peer.";
    case 10060:
        return "Connection timed out.";
    case 10061:
        return "Connection refused.";
    case 10065:
        return "No route to host.";
    case 11001:
        return "Host not found.";
    }
    return "";
}

// curl may call this many times per response, so it appends. Returning a count other than the one
// received would make curl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// curl hands over one complete header line per call, including the status line and the blank line
// that ends the block. The blank line has no colon and is dropped.
size_t appendHeader(char* data, size_t size, size_t count, void* target)
{
    auto* reply = static_cast<HttpReply*>(target);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        reply->headers.clear(); // a new status line: an interim reply (100 Continue) came first
        const QList<QByteArray> words = line.split(' ');
        // "HTTP/1.1 404 Not Found" splits into four words, and those from the third on give "Not
        // Found". A status line without a phrase leaves the reason empty.
        reply->reason = words.mid(2).join(' ');
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Splits at the first colon only, so "Host: a:80" keeps "a:80" whole. Repeated names stay
        // as separate entries in the order received.
        reply->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

// A field name or file name inside a part header: quotes and line breaks would end it early.
QByteArray parameterValue(const QByteArray& text)
{
    QByteArray value = text;
    // Backslashes go first; the other way round, the backslash placed before each quote would
    // itself be doubled.
    value.replace('\\', "\\\\").replace('"', "\\\"");
    value.replace('\r', ' ').replace('\n', ' ');
    return value;
}

} // namespace

// Owns the curl easy handle for the life of the Http object. The pointer stays null when curl
// cannot create one, which perform checks before use.
struct Http::Handle
{
    CURL* curl = nullptr;
    Handle()
    {
        // Has to precede curl_easy_init, which would otherwise run the global initialisation
        // itself, outside the once_flag.
        EnsureCurlReady();
        curl = curl_easy_init();
    }
    ~Handle() { curl_easy_cleanup(curl); }
};

QByteArray HttpMethodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get:
        return "GET";
    case HttpMethod::Post:
        return "POST";
    case HttpMethod::Put:
        return "PUT";
    case HttpMethod::Delete:
        return "DELETE";
    case HttpMethod::Patch:
        return "PATCH";
    }
    return "GET";
}

// Returns the first match, ignoring case. A missing header and one with an empty value both come
// back empty.
QByteArray HttpReply::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Gives outside callers the same mapping perform uses. socketError may be null; otherwise it is
// always written, with 0 when no number applies.
HttpError CurlFailureKind(int curlCode, long osErrno, int* socketError)
{
    const SocketFailure failure = classify(CURLcode(curlCode), osErrno);
    if (socketError)
        *socketError = failure.number;
    return failure.kind;
}

QString SocketErrorMessage(int socketError, const QString& fallback)
{
    if (socketError == 0)
        return fallback;
    // For 10061 the result is "Socket Error # 10061", a line break, then "Connection refused."
    return QStringLiteral("Socket Error # %1\r\n%2")
        .arg(socketError)
        .arg(QLatin1String(socketText(socketError)));
}

QString HttpReply::errorMessage() const
{
    return failed() ? SocketErrorMessage(socketError, errorText) : QString();
}

Http::Http() : m_handle(std::make_unique<Handle>()) {}

Http::~Http() = default;

// Removing first keeps one entry per name whatever its case; a replaced header moves to the end of
// the list.
void Http::setHeader(const QByteArray& name, const QByteArray& value)
{
    removeHeader(name);
    m_headers.append({name, value});
}

void Http::removeHeader(const QByteArray& name)
{
    m_headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void Http::clearHeaders()
{
    m_headers.clear();
}

// Takes effect at the next send. An empty user name turns basic authentication off, whatever the
// password.
void Http::setBasicAuth(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

void Http::setBearerToken(const QString& token)
{
    m_bearer = token;
}

// Reads a number of seconds, fractions allowed: "2.5" gives 2500 ms. An unset, non-numeric, zero
// or negative value falls back to the default.
std::chrono::milliseconds TimeoutSetting(const char* variable, double defaultSeconds)
{
    bool ok = false;
    const double seconds = QString::fromLocal8Bit(qgetenv(variable)).trimmed().toDouble(&ok);
    return std::chrono::milliseconds(qint64(((ok && seconds > 0) ? seconds : defaultSeconds) * 1000));
}

void Http::applySettings()
{
    setConnectTimeout(TimeoutSetting("TARVO_HTTP_CONNECT_TIMEOUT", 15));
    setTimeout(TimeoutSetting("TARVO_HTTP_TIMEOUT", 60));
    // An unset or empty variable leaves a CA file chosen earlier in place, whereas both timeouts
    // are set on every call.
    const QString roots = QString::fromLocal8Bit(qgetenv("TARVO_HTTP_CA_FILE"));
    if (!roots.isEmpty())
        setCaFile(roots);
}

MultipartForm::MultipartForm()
{
    QRandomGenerator* random = QRandomGenerator::global();
    // Fixed once per form, because contentType() and body() must name the same boundary. Two
    // 64-bit random numbers in base 36 make a clash with the data of a part practically
    // impossible.
    m_boundary = "----TarvoFormBoundary" + QByteArray::number(random->generate64(), 36) +
                 QByteArray::number(random->generate64(), 36);
}

void MultipartForm::addField(const QByteArray& name, const QString& value)
{
    // The empty file name and content type make body() leave out both, which marks the part as a
    // plain field.
    m_parts.append({name, {}, {}, value.toUtf8()});
}

// Reads the whole file into memory now, so later changes on disk do not affect the request.
// Returns false with the form unchanged when the file cannot be used. Only the file name is sent,
// not its directory.
bool MultipartForm::addFile(const QByteArray& name, const QString& path, const QByteArray& contentType)
{
    const QFileInfo info(path);
    // Only a plain file: a device or a pipe behind a name could block or never end.
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Part part{name, info.fileName().toUtf8(), contentType, file.readAll()};
    // The type is guessed from the extension alone, without looking at the content.
    if (part.contentType.isEmpty())
        part.contentType =
            QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name().toLatin1();
    m_parts.append(part);
    return true;
}

QByteArray MultipartForm::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

// With boundary B, a field a holding 1 becomes the lines "--B", the Content-Disposition header, an
// empty line, "1" and "--B--". A form without parts yields just the closing delimiter.
QByteArray MultipartForm::body() const
{
    QByteArray out;
    for (const Part& part : m_parts) {
        out += "--" + m_boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + parameterValue(part.name) + '"';
        if (!part.fileName.isEmpty())
            out += "; filename=\"" + parameterValue(part.fileName) + '"';
        out += "\r\n";
        if (!part.contentType.isEmpty())
            out += "Content-Type: " + part.contentType + "\r\n";
        // The empty line ends the part's headers. The line break after the data belongs to the
        // next delimiter, so the receiver does not count it as content.
        out += "\r\n" + part.data + "\r\n";
    }
    out += "--" + m_boundary + "--\r\n";
    return out;
}

HttpReply Http::send(HttpMethod method, const QString& url, const QByteArray& body)
{
    // The empty content type lets a stored Content-Type header, or else the default for raw bytes,
    // apply.
    return perform(method, url, body, {});
}

HttpReply Http::send(HttpMethod method, const QString& url, const MultipartForm& form)
{
    return perform(method, url, form.body(), form.contentType());
}

// Blocks until the transfer ends or times out, and uses the object's single handle, so one Http
// object can serve only one request at a time. A 404 or 500 is a completed transfer and keeps its
// status and body; redirects are returned, not followed.
HttpReply Http::perform(HttpMethod method, const QString& url, const QByteArray& body,
                        const QByteArray& contentType)
{
    HttpReply reply;
    CURL* curl = m_handle->curl;
    if (!curl) {
        reply.error = HttpError::Other;
        reply.curlCode = CURLE_FAILED_INIT;
        reply.errorText = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return reply;
    }
    // Clears the options of the previous request, such as a custom method or body, but keeps open
    // connections for reuse.
    curl_easy_reset(curl);

    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = m_caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // A peer on this machine is never reached through a proxy.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeout.count()));
    // This limit spans the whole transfer, connecting included. Running into either limit is
    // reported as 10060.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_timeout.count()));

    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);

    switch (method) {
    case HttpMethod::Get:
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        // Setting post fields switches curl to POST, so the custom request name is needed to keep
        // GET on the wire.
        if (!body.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "GET");
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        }
        break;
    case HttpMethod::Post:
    case HttpMethod::Put:
    case HttpMethod::Patch:
    case HttpMethod::Delete:
        if (method != HttpMethod::Post)
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, HttpMethodName(method).constData());
        // POST, PUT and PATCH send a body even when it is empty, giving a Content-Length of 0; a
        // DELETE without one sends none.
        if (method != HttpMethod::Delete || !body.isEmpty()) {
            // The explicit size lets the body contain zero bytes. curl does not copy the data, so
            // body must stay alive until the transfer is over.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        }
        break;
    }

    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    if (!m_user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }

    curl_slist* list = nullptr;
    bool hasContentType = false;
    for (const auto& [name, value] : m_headers) {
        const bool isContentType = name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        // The form's own type wins over a stored one, because only it carries the boundary the
        // receiver needs to split the body.
        if (isContentType && !contentType.isEmpty())
            continue;
        hasContentType = hasContentType || isContentType;
        list = curl_slist_append(list, (name + ": " + value).constData());
    }
    if (!contentType.isEmpty()) {
        hasContentType = true;
        list = curl_slist_append(list, ("Content-Type: " + contentType).constData());
    }
    if (!m_bearer.isEmpty())
        list = curl_slist_append(list, ("Authorization: Bearer " + m_bearer.toUtf8()).constData());
    // Without this curl would label the body as a URL-encoded form.
    if (!hasContentType && !body.isEmpty())
        list = curl_slist_append(list, "Content-Type: application/octet-stream");
    list = curl_slist_append(list, "Expect:"); // no 100-continue round trip
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);

    const CURLcode code = curl_easy_perform(curl);
    // curl reads the list during the transfer without copying it, so it can be freed only now.
    curl_slist_free_all(list);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    if (code != CURLE_OK) {
        long osErrno = 0;
        curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
        const SocketFailure failure = classify(code, osErrno);
        reply.error = failure.kind;
        reply.socketError = failure.number;
        reply.curlCode = int(code);
        // The buffer starts zeroed, so a first byte still zero means curl wrote no detail and its
        // general text for the code is used.
        reply.errorText =
            QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)).trimmed();
        // A transfer can break after the headers or part of the body arrived. Wiping these keeps a
        // half-received 200 from looking like a success.
        reply.status = 0;
        reply.reason.clear();
        reply.headers.clear();
        reply.body.clear();
    }
    // Nothing that outlives this call may point at our buffers.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    return reply;
}

} // namespace net
