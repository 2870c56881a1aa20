#pragma once
// An HTTP peer on 127.0.0.1 for client tests: listens on a free port, records every request
// and answers from a script (status and body, a delay for time-outs, raw bytes for a reply
// that is not HTTP). One connection at a time, closed after each reply.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class FakeHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray path() const
        {
            return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
        }
        QByteArray header(const QByteArray& name) const; // case-insensitive, empty when absent
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;     // wait this long before answering (client time-outs)
        QByteArray raw;      // when set, sent as it is instead of an HTTP reply
        bool hangUp = false; // close the connection without answering
    };

    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    quint16 port() const { return m_port; }
    QString url(const QString& path = {}) const;

    // Replies are used in order; when none is left the default reply answers (200, "{}").
    void enqueue(const Reply& reply);
    void setDefaultReply(const Reply& reply);
    // A handler, when set, answers every request instead of the queue.
    void setHandler(std::function<Reply(const Request&)> handler);

    std::vector<Request> requests() const;

    // A port on 127.0.0.1 where nothing listens (a refused connection).
    static quint16 closedPort();

private:
    void serve();
    void handle(int client);
    Reply replyFor(const Request& request);

    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::deque<Reply> m_queue;
    Reply m_default;
    std::function<Reply(const Request&)> m_handler;
    std::vector<Request> m_requests;
    std::thread m_thread;
};
