#pragma once
// Splitting a script of Oracle statements the way SQL*Plus reads one.
#include <QStringList>

namespace db {

// A statement ends with ";" at a line end; a PL/SQL block (BEGIN/DECLARE ...) ends with a
// line holding only "/". The ";" that ends a plain statement is dropped; a block keeps its own.
QStringList SplitScript(const QString& script);

} // namespace db
