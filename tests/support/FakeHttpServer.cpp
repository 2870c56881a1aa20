/*
 * Answers HTTP requests over plain sockets on a background thread, so that a test can script both
 * good replies and broken ones. The constructor opens the listening socket and starts the thread;
 * serve() then takes one connection at a time, handle() reads the request whole, replyFor()
 * records it and picks the answer, and handle() writes it out. The script, the handler and the
 * recorded requests are shared with the test's thread under m_mutex, while m_stop ends the polling
 * and delay loops early so that destruction stays quick.
 */
#include "support/FakeHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

// Port 0 lets the kernel choose a free port, and getsockname() reads back which one it was. The
// caller owns the returned descriptor; a failure throws, with the socket already closed.
int listenOnLoopback(quint16& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket() failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Waits in slices of 50 ms so that a stop request is noticed soon: a total of 100 makes at most
// two polls. False means time-out or stop.
bool waitReadable(int fd, const std::atomic<bool>& stop, int totalMs)
{
    for (int waited = 0; waited < totalMs && !stop; waited += 50) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0)
            return true;
    }
    return false;
}

void sendAll(int fd, const QByteArray& data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has gone away into an error return instead of a SIGPIPE that would kill the test
        // process.
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    }
    return "Status";
}

} // namespace

QByteArray FakeHttpServer::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

FakeHttpServer::FakeHttpServer()
{
    m_default.body = "{}";
    m_listen = listenOnLoopback(m_port);
    // Started last, because the thread polls m_listen as soon as it runs.
    m_thread = std::thread([this] { serve(); });
}

FakeHttpServer::~FakeHttpServer()
{
    m_stop = true;
    // Joined before the socket is closed, so the thread does not poll a closed descriptor.
    m_thread.join();
    ::close(m_listen);
}

QString FakeHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void FakeHttpServer::enqueue(const Reply& reply)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(reply);
}

void FakeHttpServer::setDefaultReply(const Reply& reply)
{
    std::lock_guard lock(m_mutex);
    m_default = reply;
}

void FakeHttpServer::setHandler(std::function<Reply(const Request&)> handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

std::vector<FakeHttpServer::Request> FakeHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

quint16 FakeHttpServer::closedPort()
{
    quint16 port = 0;
    ::close(listenOnLoopback(port));
    return port;
}

void FakeHttpServer::serve()
{
    while (!m_stop) {
        if (!waitReadable(m_listen, m_stop, 100))
            continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        handle(client);
        ::close(client);
    }
}

FakeHttpServer::Reply FakeHttpServer::replyFor(const Request& request)
{
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    // The handler runs with m_mutex held, so it must not call enqueue(), requests() or another
    // method that locks it; url() takes no lock.
    if (m_handler)
        return m_handler(request);
    if (m_queue.empty())
        return m_default;
    Reply reply = m_queue.front();
    m_queue.pop_front();
    return reply;
}

void FakeHttpServer::handle(int client)
{
    QByteArray data;
    qsizetype headerEnd = -1;
    qsizetype contentLength = 0;
    char buffer[8192];
    for (;;) {
        // The header's end is searched for until found, then Content-Length fixes the body's size:
        // with the blank line at offset 60 and a length of 10, reading stops at 60 + 4 + 10 = 74
        // bytes. Without that header the body counts as empty.
        if (headerEnd < 0 && (headerEnd = data.indexOf("\r\n\r\n")) >= 0) {
            for (const QByteArray& line : data.left(headerEnd).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    contentLength = line.mid(15).trimmed().toLongLong();
        }
        if (headerEnd >= 0 && data.size() >= headerEnd + 4 + contentLength)
            break;
        if (!waitReadable(client, m_stop, 5000))
            return;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        data.append(buffer, n);
    }

    Request request;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    request.target = start.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    request.body = data.mid(headerEnd + 4, contentLength);

    const Reply reply = replyFor(request);
    // The request is already recorded here, so one whose reply is delayed past the client's
    // time-out, or hung up on, still shows in requests().
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
    while (!m_stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (reply.hangUp)
        return;
    if (!reply.raw.isEmpty()) {
        sendAll(client, reply.raw);
        return;
    }
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += reply.body;
    sendAll(client, out);
}
