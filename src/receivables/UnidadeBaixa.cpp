#include "receivables/UnidadeBaixa.h"

#include "platform/db/Database.h"

namespace receivables {

namespace {

db::Database& Banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

} // namespace

void UnidadeBaixa::Abre()
{
    if (m_aberta)
        return;
    db::Database& banco = Banco();
    m_propria = !banco.InTransaction();
    if (m_propria)
        banco.StartTransaction();
    else
        banco.Savepoint(m_ponto);
    m_aberta = true;
}

bool UnidadeBaixa::Desfaz()
{
    if (!m_aberta)
        return false;
    m_aberta = false;
    db::Database& banco = Banco();
    if (banco.InTransaction()) {
        if (m_propria)
            banco.Rollback();
        else
            banco.RollbackToSavepoint(m_ponto);
    }
    return true;
}

void UnidadeBaixa::Conclui()
{
    db::Database& banco = Banco();
    if (m_aberta && m_propria && banco.InTransaction())
        banco.Commit();
    m_aberta = false;
}

} // namespace receivables
