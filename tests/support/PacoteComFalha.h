#pragma once
// A stored procedure of the embedded database that does its work and then fails, as a package
// that breaks halfway does, while the object lives; the procedure is given back afterwards.
#include "platform/db/sqlite/Packages.h"

#include <QString>

class PacoteComFalha
{
public:
    // nome: SCHEMA.PACKAGE.NAME of a registered procedure.
    // chamadasBoas: calls that still work before the first failure.
    explicit PacoteComFalha(const QString& nome, int chamadasBoas = 0);
    ~PacoteComFalha();
    PacoteComFalha(const PacoteComFalha&) = delete;
    PacoteComFalha& operator=(const PacoteComFalha&) = delete;

    // The procedure works again before the object goes.
    void Restaura();

private:
    QString m_nome;
    db::sqlite::Routine m_original;
    bool m_restaurado = false;
};
