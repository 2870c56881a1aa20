#pragma once
// The few exception types the whole module raises and catches.
#include <QString>
#include <stdexcept>

namespace platform {

// Any failure that carries a message for the error dialog.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A failure reported by the database (the embedded engine or a real server).
class DatabaseError : public Exception
{
public:
    explicit DatabaseError(const QString& message, int code = 0) : Exception(message), m_code(code) {}
    int code() const { return m_code; }  // the ORA number where there is one

private:
    int m_code;
};

// Ends the current action without any message: the rule that refused has already told the user.
class Abort : public Exception
{
public:
    Abort() : Exception(QString()) {}
};

} // namespace platform
