#include "PacoteComFalha.h"

#include "platform/Errors.h"
#include "platform/db/sqlite/Engine.h"

#include <memory>

PacoteComFalha::PacoteComFalha(const QString& nome, int chamadasBoas) : m_nome(nome)
{
    auto& registro = db::sqlite::PackageRegistry::global();
    const db::sqlite::Routine* original = registro.find(nome);
    if (!original)
        throw platform::Exception(QStringLiteral("Procedimento não registrado: ") + nome);
    m_original = *original;
    registro.addProcedure(nome, m_original.modes,
                          [procedure = m_original.procedure, restantes = std::make_shared<int>(chamadasBoas)](
                              db::sqlite::Engine& e, QVector<QVariant>& args) {
                              procedure(e, args);
                              if ((*restantes)-- > 0)
                                  return;
                              throw platform::DatabaseError(QStringLiteral("ORA-20099: falha simulada"),
                                                            20099);
                          });
}

PacoteComFalha::~PacoteComFalha()
{
    Restaura();
}

void PacoteComFalha::Restaura()
{
    if (m_restaurado)
        return;
    db::sqlite::PackageRegistry::global().addProcedure(m_nome, m_original.modes, m_original.procedure);
    m_restaurado = true;
}
