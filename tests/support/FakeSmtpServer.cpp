/*
 * Runs a small SMTP server on a thread of its own. The constructor opens the listening socket and
 * starts serve(), which takes one client at a time and hands it to session(); that reads commands
 * line by line and appends each finished message to the deliveries. Waits are cut into 50 ms polls
 * so that the destructor's stop flag is noticed. The mutex covers the login, the refused addresses
 * and the deliveries, which the test's thread also uses.
 */
#include "support/FakeSmtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Wraps a client socket it does not own: serve() closes it after the session. The stop flag is a
// reference and must outlive the object.
class Connection
{
public:
    Connection(int fd, const std::atomic<bool>& stop) : m_fd(fd), m_stop(stop) {}

    void send(const QByteArray& line)
    {
        const QByteArray out = line + "\r\n";
        qsizetype sent = 0;
        while (sent < out.size()) {
            // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished
            // peer into an error return instead of a SIGPIPE that would end the test process.
            const ssize_t n = ::send(m_fd, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    // One line without its CRLF; false when the peer went away or the server stops.
    bool readLine(QByteArray& line)
    {
        for (;;) {
            // Bytes after the line end stay buffered: "NOOP\r\nQU" gives "NOOP" and keeps "QU" for
            // the next call. Several commands sent at once are thus answered one by one.
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end >= 0) {
                line = m_buffer.left(end);
                m_buffer.remove(0, end + 2);
                return true;
            }
            pollfd p{m_fd, POLLIN, 0};
            int waited = 0;
            // Counts only silence since the last data: the 201st empty poll brings the count to
            // 10050 ms and gives up, so a stalled client cannot block the thread for good. A poll
            // error leaves the loop and is left to recv.
            while (::poll(&p, 1, 50) == 0) {
                if (m_stop || (waited += 50) > 10000)
                    return false;
            }
            char chunk[4096];
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            m_buffer.append(chunk, n);
        }
    }

private:
    int m_fd;
    const std::atomic<bool>& m_stop;
    QByteArray m_buffer;
};

// Takes the text between the angle brackets: "FROM:<a> SIZE=9" gives "a". The empty sender "<>"
// and an argument without brackets both give an empty string.
QString pathOf(const QByteArray& argument)
{
    const qsizetype open = argument.indexOf('<');
    const qsizetype close = argument.indexOf('>', open);
    return open >= 0 && close > open ? QString::fromUtf8(argument.mid(open + 1, close - open - 1))
                                     : QString();
}

} // namespace

FakeSmtpServer::FakeSmtpServer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at 0, so the system picks a free one and tests can run side by side;
    // getsockname then tells which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 8) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // Started last, when the socket is listening and the port is known. A client may connect as
    // soon as the constructor returns.
    m_thread = std::thread([this] { serve(); });
}

FakeSmtpServer::~FakeSmtpServer()
{
    m_stop = true;
    // The thread must be finished before the socket is closed, as it still polls that descriptor.
    m_thread.join();
    ::close(m_listen);
}

// An empty user, the initial state, accepts any login.
void FakeSmtpServer::requireLogin(const QString& user, const QString& password)
{
    std::lock_guard lock(m_mutex);
    m_user = user;
    m_password = password;
}

void FakeSmtpServer::refuseRecipient(const QString& address)
{
    std::lock_guard lock(m_mutex);
    m_refused << address;
}

std::vector<FakeSmtpServer::Delivery> FakeSmtpServer::deliveries() const
{
    std::lock_guard lock(m_mutex);
    return m_deliveries;
}

void FakeSmtpServer::serve()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // A timeout or an error goes back to the loop condition, where the stop flag is tested.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Runs to its end before the next accept; other clients wait in the listen queue
        // meanwhile.
        session(client);
        ::close(client);
    }
}

void FakeSmtpServer::session(int client)
{
    Connection c(client, m_stop);
    c.send("220 fake ESMTP");
    Delivery current;
    QByteArray line;
    auto login = [&](const QByteArray& base64) {
        // AUTH PLAIN packs identity, user and password with NUL bytes between them, so "\0u\0p"
        // splits into "", "u" and "p". value() gives an empty string for a missing part instead of
        // failing.
        const QList<QByteArray> parts = QByteArray::fromBase64(base64).split('\0');
        current.user = QString::fromUtf8(parts.value(1));
        current.password = QString::fromUtf8(parts.value(2));
        std::lock_guard lock(m_mutex);
        const bool ok = m_user.isEmpty() || (current.user == m_user && current.password == m_password);
        c.send(ok ? "235 2.7.0 Authentication successful" : "535 5.7.8 Authentication credentials invalid");
    };
    while (c.readLine(line)) {
        // The verb runs to the first space, or over the whole line without one, and is matched in
        // upper case: "mail FROM:<a>" gives MAIL and "FROM:<a>".
        const QByteArray verb = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).toUpper();
        const QByteArray argument = line.mid(verb.size()).trimmed();
        if (verb == "EHLO") {
            // A hyphen after the code announces another line; the last line has a space there.
            c.send("250-fake greets you");
            c.send("250-AUTH PLAIN");
            c.send("250 8BITMIME");
        } else if (verb == "HELO") {
            c.send("250 fake");
        } else if (verb == "AUTH") {
            const QList<QByteArray> words = argument.split(' ');
            if (words.value(0).toUpper() != "PLAIN") {
                c.send("504 5.5.4 Unrecognized authentication type");
            } else if (words.size() > 1) {
                // The client may send the credentials along with the command, or wait for the
                // empty 334 challenge and send them on a line of their own.
                login(words[1]);
            } else {
                c.send("334 ");
                if (!c.readLine(line))
                    return;
                login(line);
            }
        } else if (verb == "MAIL") {
            // Starts a new envelope but keeps the login, so several messages on one connection all
            // carry it.
            current.from = pathOf(argument);
            current.recipients.clear();
            c.send("250 2.1.0 Ok");
        } else if (verb == "RCPT") {
            const QString to = pathOf(argument);
            std::lock_guard lock(m_mutex);
            // A refused address is left out of the envelope, while the other recipients of the
            // message still go through. Case is ignored.
            if (m_refused.contains(to, Qt::CaseInsensitive)) {
                c.send("550 5.1.1 Mailbox unavailable");
            } else {
                current.recipients << to;
                c.send("250 2.1.5 Ok");
            }
        } else if (verb == "DATA") {
            c.send("354 End data with <CR><LF>.<CR><LF>");
            current.data.clear();
            // The lone "." is tested before a leading dot is stripped, so a message line sent as
            // ".." arrives as "." and does not end the data.
            while (c.readLine(line) && line != ".")
                current.data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
            {
                // Stored before the 250 goes out, so a client that has its confirmation already
                // finds the message in deliveries(). The block releases the lock before sending.
                std::lock_guard lock(m_mutex);
                m_deliveries.push_back(current);
            }
            c.send("250 2.0.0 Ok: queued");
        } else if (verb == "RSET" || verb == "NOOP") {
            c.send("250 2.0.0 Ok");
        } else if (verb == "QUIT") {
            c.send("221 2.0.0 Bye");
            return;
        } else {
            // Unknown commands are answered and the session goes on.
            c.send("502 5.5.2 Command not recognized");
        }
    }
}
