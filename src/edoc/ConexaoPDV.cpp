#include "edoc/ConexaoPDV.h"

#include "platform/db/Database.h"

#include <cstdlib>

std::unique_ptr<TGlobal_Library> Global_Library;

namespace {
const QString kPrincipal = QStringLiteral("Data_Base");
const QString kPDV = QStringLiteral("DBXConnection");
} // namespace

TGlobal_Library::TGlobal_Library(std::shared_ptr<db::Session> sessao)
    : DBXConnection(std::make_unique<db::Database>(kPDV))
{
    if (sessao) {
        m_entregue = true;
        DBXConnection->Adopt(std::move(sessao));
        return;
    }
    db::Database& principal = db::Database::Get(kPrincipal);
    m_origem = principal.Handle();
    // A real server asks for the credentials again; the embedded file keeps the session's user.
    DBXConnection->Adopt(principal.session().OpenSibling(principal.Param(QStringLiteral("USER NAME")),
                                                         principal.Param(QStringLiteral("PASSWORD"))));
}

TGlobal_Library::~TGlobal_Library() = default;

bool TGlobal_Library::AbertaDe(const std::shared_ptr<db::Session>& principal) const
{
    return principal && m_origem.lock() == principal;
}

namespace edoc {

const QString& conexaoPDV()
{
    const db::Database* principal = db::Database::Find(kPrincipal);
    const bool valida = Global_Library && Global_Library->DBXConnection->Connected() &&
                        (Global_Library->Entregue() ||
                         (principal && Global_Library->AbertaDe(principal->Handle())));
    if (!valida) {
        Global_Library.reset();
        Global_Library = std::make_unique<TGlobal_Library>();
        // Closed before the registry of connections goes at exit, whoever forgets to free it.
        static const bool liberaNaSaida = std::atexit([] { Global_Library.reset(); }) == 0;
        (void)liberaNaSaida;
    }
    return kPDV;
}

} // namespace edoc
