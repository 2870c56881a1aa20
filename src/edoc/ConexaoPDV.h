#pragma once
// The point of sale's data module as this module sees it: it holds the connection
// "DBXConnection" that the receipts' statements run on. The point-of-sale front end may hand its
// own session over; otherwise the first receipt operation opens a second session on the main
// connection's database, as the same user.
#include <QString>
#include <memory>

namespace db {
class Database;
class Session;
} // namespace db

class TGlobal_Library
{
public:
    // Without a session, a second session on the database of "Data_Base".
    explicit TGlobal_Library(std::shared_ptr<db::Session> sessao = {});
    ~TGlobal_Library();
    TGlobal_Library(const TGlobal_Library&) = delete;
    TGlobal_Library& operator=(const TGlobal_Library&) = delete;

    std::unique_ptr<db::Database> DBXConnection;

    // The session was handed over by a host, not opened here.
    bool Entregue() const { return m_entregue; }
    // Opened here from this main session, which is still the one of "Data_Base".
    bool AbertaDe(const std::shared_ptr<db::Session>& principal) const;

private:
    bool m_entregue = false;
    std::weak_ptr<db::Session> m_origem;
};

extern std::unique_ptr<TGlobal_Library> Global_Library;

namespace edoc {

// The name of the point of sale's connection for a statement's DatabaseName, with the data module
// ready: the session a host handed over, else a second session on the current main connection's
// database (opened again when the main connection changed).
const QString& conexaoPDV();

} // namespace edoc
