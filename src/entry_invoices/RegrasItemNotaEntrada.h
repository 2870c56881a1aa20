#pragma once
// Rules of an entry invoice's items that need no window: the total of a free-description item and
// the PIS/COFINS fields an item must carry, in the order they are checked.
#include <QString>

namespace db {
class Query;
}

// Unit value times quantity, or times weight when the unit is "KG".
double ValorTotalItem(const QString& unidade, double valorUnitario, double quantidade, double peso);
// The same for the current row of an item query.
double ValorTotalItem(const db::Query& item);

struct CampoPisCofins
{
    const char* campo;
    const char* mensagem;
};
// The nine fields with the message that refuses each one when empty.
extern const CampoPisCofins kCamposPisCofins[9];
