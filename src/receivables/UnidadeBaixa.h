#pragma once
// The unit of work a write-off window holds from its opening: a transaction of its own on the
// shared connection or, when its caller already holds one, a savepoint in it. Cancelling takes
// back everything written since, and only that.
#include <QString>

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

} // namespace receivables
