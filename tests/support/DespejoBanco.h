#pragma once
// The embedded database's whole content for tests that must prove nothing was half-written:
// a copy kept aside and put back page for page, and a dump of every row.
#include <QStringList>

struct sqlite3;

class CopiaDoBanco
{
public:
    explicit CopiaDoBanco(sqlite3* banco);
    ~CopiaDoBanco();
    CopiaDoBanco(const CopiaDoBanco&) = delete;
    CopiaDoBanco& operator=(const CopiaDoBanco&) = delete;
    void Restaura(sqlite3* banco) const;

private:
    sqlite3* m_copia = nullptr;
};

// Every row of every table but the sequences', the session's temporary ones too, each table's
// rows sorted, as "TABLE:a|b|c".
QStringList Despejo(sqlite3* banco);

// The lines of depois not in antes ("+ ") and of antes not in depois ("- ").
QStringList DiferencaDespejo(const QStringList& antes, const QStringList& depois);
