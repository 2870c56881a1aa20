#pragma once
// The departure day of a shipping list as the delivery order writes it, read from the list
// itself: the demo dates its lists from the day the database is created.
#include "TestDb.h"

#include <QDate>
#include <QLocale>

inline QString SaidaPorExtenso(const TestDb& db, int romaneio)
{
    using namespace Qt::StringLiterals;
    const QDate saida = QDate::fromString(
        db.value(u"SELECT TO_CHAR(DATA_SAIDA, 'YYYY-MM-DD') FROM TARVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R"_s,
                 {{u"R"_s, romaneio}})
            .toString(),
        Qt::ISODate);
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(saida, u"d 'de' MMMM 'de' yyyy"_s);
}
