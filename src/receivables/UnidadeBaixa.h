#pragma once
// The unit of work a write-off window holds from its opening: a transaction of its own on the
// shared connection or, when its caller already holds one, a savepoint in it. OK commits it;
// Cancel, closing or releasing the window any other way takes back everything written since,
// and only that.
#include "framework/TFilter.h"

#include <QList>
#include <QString>

namespace db {
class Query;
} // namespace db

namespace receivables {

class UnidadeBaixa
{
public:
    // ponto: the savepoint that marks the start inside a caller's transaction.
    explicit UnidadeBaixa(const QString& ponto) : m_ponto(ponto) {}

    void Abre();
    bool Aberta() const { return m_aberta; }
    // Takes back what was written since Abre; false when no unit was open.
    bool Desfaz();
    // Commits a transaction of its own; a caller's stays for the caller to end.
    void Conclui();

private:
    QString m_ponto;
    bool m_aberta = false;
    bool m_propria = false;
};

// A write-off window that only OK and Cancel end, over its unit of work.
class JanelaBaixa : public TFilter
{
    Q_OBJECT
public:
    void FormCloseQuery(bool& canClose) override;
    void FormClose(ui::CloseAction& Action) override;
    void FormDestroy() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void B_CancelaClick() override;

protected:
    JanelaBaixa(QWidget* owner, const QString& ponto);

    // Called by the window's FormShow: a new showing is ended by OK or Cancel again.
    void IniciaUnidade();
    void AbreUnidade();
    // Takes back everything the window wrote, and its lists show what the database holds again.
    void DesfazUnidade();
    // OK: commits the unit and ends the window.
    void ConcluiUnidade();
    // The lists whose cached rows the unit wrote.
    virtual QList<db::Query*> ListasDaUnidade() const = 0;

private:
    UnidadeBaixa m_unidade;
    bool m_encerrando = false;
};

} // namespace receivables
