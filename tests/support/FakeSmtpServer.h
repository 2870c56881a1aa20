#pragma once
// An SMTP peer on 127.0.0.1 for mail tests: plain text (no TLS), AUTH PLAIN, records the
// envelope and the message of each delivery, refuses the logins and recipients it is told to.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class FakeSmtpServer
{
public:
    struct Delivery
    {
        QString user; // the login used, empty without one
        QString password;
        QString from;
        QStringList recipients;
        QByteArray data; // the message, dot-stuffing undone, without the final "."
    };

    FakeSmtpServer();
    ~FakeSmtpServer();
    FakeSmtpServer(const FakeSmtpServer&) = delete;
    FakeSmtpServer& operator=(const FakeSmtpServer&) = delete;

    quint16 port() const { return m_port; }

    // When set, only this login is accepted (535 otherwise).
    void requireLogin(const QString& user, const QString& password);
    // RCPT of this address gets 550.
    void refuseRecipient(const QString& address);

    std::vector<Delivery> deliveries() const;

private:
    void serve();
    void session(int client);

    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QString m_user;
    QString m_password;
    QStringList m_refused;
    std::vector<Delivery> m_deliveries;
    std::thread m_thread;
};
