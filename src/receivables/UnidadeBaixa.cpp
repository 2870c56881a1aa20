/*
 * Ties a window's writes to one database unit that is either kept whole or taken back whole.
 * UnidadeBaixa tracks whether a unit is open and who owns the transaction, while JanelaBaixa
 * drives it: IniciaUnidade opens it, ConcluiUnidade keeps it, and Cancel, FormClose and
 * FormDestroy all go through DesfazUnidade. Since an ended unit is marked closed, those paths may
 * follow one another without undoing twice.
 */
#include "receivables/UnidadeBaixa.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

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
    // Decided at opening and kept, because Desfaz and Conclui must end the same thing that was
    // started here.
    m_propria = !banco.InTransaction();
    if (m_propria)
        banco.StartTransaction();
    else
        banco.Savepoint(m_ponto);
    // Set last: if starting the transaction or savepoint throws, the unit still counts as closed.
    m_aberta = true;
}

bool UnidadeBaixa::Desfaz()
{
    if (!m_aberta)
        return false;
    // Cleared before the rollback, so a later call does not try again even if this one throws.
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
    // Inside a caller's transaction nothing is committed. The flag falls only after the commit, so
    // a commit that throws leaves the unit open for Desfaz.
    if (m_aberta && m_propria && banco.InTransaction())
        banco.Commit();
    m_aberta = false;
}

} // namespace receivables

namespace receivables {

JanelaBaixa::JanelaBaixa(QWidget* owner, const QString& ponto) : TFilter(owner), m_unidade(ponto)
{
    // Only OK and Cancel end the write-off.
    setWindowFlags((windowFlags() &
                    ~(Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint)) |
                   Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void JanelaBaixa::IniciaUnidade()
{
    m_encerrando = false;
    AbreUnidade();
}

void JanelaBaixa::AbreUnidade()
{
    m_unidade.Abre();
}

void JanelaBaixa::DesfazUnidade()
{
    if (!m_unidade.Desfaz())
        return;
    for (db::Query* q : ListasDaUnidade()) {
        if (!q || !q->Active())
            continue;
        // A row still being edited is dropped first, then the cached changes; reopening reads the
        // rows as they are after the rollback.
        if (q->State() != db::DataSetState::Browse)
            q->Cancel();
        q->CancelUpdates();
        q->Close();
        q->Open();
    }
}

void JanelaBaixa::ConcluiUnidade()
{
    m_unidade.Conclui();
    // Reached only when Conclui did not throw, so a failed commit leaves the window open.
    m_encerrando = true;
    SetModalResult(ui::mrOk);
}

void JanelaBaixa::B_CancelaClick()
{
    m_encerrando = true;
    DesfazUnidade();
    TFilter::B_CancelaClick();
}

void JanelaBaixa::FormCloseQuery(bool& canClose)
{
    canClose = m_encerrando;
}

void JanelaBaixa::FormClose(ui::CloseAction& Action)
{
    // After OK or Cancel the unit is already closed and the undo below does nothing.
    TFilter::FormClose(Action);
    DesfazUnidade();
}

void JanelaBaixa::FormDestroy()
{
    // Released without OK or Cancel (an error, the owner going): nothing of it stays.
    try {
        DesfazUnidade();
    } catch (const platform::Exception& e) {
        qWarning("undoing the write-off of %s: %s", qPrintable(objectName()), qPrintable(e.message()));
    }
    TFilter::FormDestroy();
}

void JanelaBaixa::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TFilter::FormKeyDown(Key, Shift);
    // Cleared after the base handler has seen it and whatever the modifiers, so Alt+F4 is dropped
    // as well.
    if (Key == Qt::Key_F4)
        Key = 0;
}

} // namespace receivables
