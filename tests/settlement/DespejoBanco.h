#pragma once
// Every row of every table but the sequences', the session's temporary ones too, each table's rows
// sorted: two dumps are equal when an action left the database as it was.
#include <QStringList>

struct sqlite3;

QStringList Despejo(sqlite3* banco);
