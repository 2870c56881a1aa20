#pragma once
// Every row of every table but the sequences', the session's temporary ones too, each table's rows
// sorted: two dumps are equal when an action left the database as it was.
#include <QStringList>

struct sqlite3;

QStringList Despejo(sqlite3* banco);

// The rows one dump has and the other lacks ("+ " added, "- " gone), one per line.
QString DiferencaDespejo(const QStringList& antes, const QStringList& depois);

// The rows, as "table:row", of every table whose column of that name holds that number.
QStringList LinhasQueCitam(sqlite3* banco, const char* coluna, double valor);

// The whole file's content, kept aside and put back page for page (cheaper than building it again).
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
