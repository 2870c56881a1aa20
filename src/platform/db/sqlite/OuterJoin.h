#pragma once
// Oracle's old outer-join mark: "WHERE a.x = b.y(+) AND b.z(+) = 1" becomes
// "FROM a LEFT JOIN b ON b.y = a.x AND b.z = 1", rewritten on the parsed query before emission.
#include "platform/db/sqlite/Ast.h"

#include <QString>

namespace db::sqlite {

class Catalog;

// Rewrites one query block whose WHERE marks columns with (+); a block without marks is left
// as it is. Marks Oracle refuses raise its error, quoting the condition.
void rewriteOuterJoins(ast::SelectCore& core, const Catalog* catalog, const QString& sql);

} // namespace db::sqlite
