// The engine's conversions of text written into typed columns or compared with numbers.
#include "platform/db/sqlite/EngineState.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <sqlite3.h>

#include <QDateTime>

namespace db::sqlite::engine {

namespace {

// Text stored into a DATE column: the session's date format, "DD/MM/YYYY [HH24:MI:SS]".
void sqlAsDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).trimmed();
    double days = 0;
    for (const char* format : {"DD/MM/YYYY HH24:MI:SS", "DD/MM/YYYY HH24:MI", "DD/MM/YYYY"}) {
        if (functions::textToDate(text, QLatin1String(format), &days)) {
            sqlite3_result_double(ctx, days);
            return;
        }
    }
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid()) {
        sqlite3_result_double(ctx, functions::toDays(iso));
        return;
    }
    const QByteArray m =
        QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected").toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

void invalidNumber(sqlite3_context* ctx)
{
    const QByteArray m = QStringLiteral("ORA-01722: invalid number").toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

// Text stored into a NUMBER column: the module's fields hand their numbers over as text in
// either form, Brazilian ("1.234,5") or plain ("1234.5"), as a typed client bind would take them.
void sqlAsNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0]))).trimmed();
    if (text.contains(QLatin1Char(','))) {
        text.remove(QLatin1Char('.'));
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok) {
        sqlite3_result_int64(ctx, whole);
        return;
    }
    const double value = text.toDouble(&ok);
    if (!ok) {
        invalidNumber(ctx);
        return;
    }
    sqlite3_result_double(ctx, value);
}

// A text compared with a number: read as TO_NUMBER without a picture reads it, with the
// session's decimal character and nothing else.
void sqlToNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                                           sqlite3_value_bytes(argv[0]));
    bool ok = false;
    const qlonglong whole = text.trimmed().toLongLong(&ok);
    if (ok) {
        sqlite3_result_int64(ctx, whole);
        return;
    }
    double value = 0;
    if (!functions::textToNumber(text, static_cast<EngineState*>(sqlite3_user_data(ctx))->numeric, &value)) {
        invalidNumber(ctx);
        return;
    }
    sqlite3_result_double(ctx, value);
}

} // namespace

void registerConversionFunctions(sqlite3* db, EngineState* state)
{
    sqlite3_create_function_v2(db, "ORA_SYS_AS_DATE", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               sqlAsDate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_SYS_AS_NUMBER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               sqlAsNumber, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_SYS_TO_NUMBER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, state, sqlToNumber,
                               nullptr, nullptr, nullptr);
}

} // namespace db::sqlite::engine
