/*
 * Runs Oracle SQL on a SQLite connection. Engine::execute and Engine::open get a cached
 * translation of the text, and EngineState::start binds its values while read steps the rows and
 * turns them into Qt values; SQLite's errors come back worded as ORA- messages. A Cursor keeps a
 * statement stepping between fetches, so the engine lists the open ones and makes them read their
 * remaining rows before anything that may write. SQL functions registered by the constructor call
 * back into the same session state: user, clock, sequences and package routines. Autonomous writes
 * wait in a queue until no transaction is open.
 */
#include "platform/db/sqlite/Engine.h"
#include "platform/db/sqlite/EngineState.h"

#include "platform/Errors.h"
#include "platform/db/sqlite/Catalog.h"
#include "platform/db/sqlite/ColumnLimits.h"
#include "platform/db/sqlite/Lexer.h"
#include "platform/db/sqlite/Packages.h"
#include "platform/db/sqlite/Translator.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace db::sqlite {

namespace engine {

// Engine-owned objects of the database; none of them is visible to the module as Oracle would show it,
// except through DUAL, ALL_USERS and ALL_TAB_COLUMNS.
const char* const kSystemSchema[] = {
    "CREATE TABLE IF NOT EXISTS ORA_SYS_SEQUENCES (NAME TEXT PRIMARY KEY, LAST_VALUE INTEGER NOT NULL,"
    " INCREMENT_BY INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS ORA_SYS_USERS (USER_ID INTEGER PRIMARY KEY, USERNAME TEXT NOT NULL UNIQUE,"
    " SALT BLOB NOT NULL, PASSWORD_HASH BLOB NOT NULL, CREATED DATE)",
    "CREATE VIEW IF NOT EXISTS ALL_USERS AS SELECT USERNAME, USER_ID, CREATED FROM ORA_SYS_USERS",
    // the columns of the schema-qualified tables and views, as the data dictionary lists them
    "CREATE VIEW IF NOT EXISTS ALL_TAB_COLUMNS AS SELECT substr(m.name, 1, instr(m.name, '.') - 1) AS OWNER,"
    " substr(m.name, instr(m.name, '.') + 1) AS TABLE_NAME, upper(c.name) AS COLUMN_NAME,"
    " c.cid + 1 AS COLUMN_ID FROM sqlite_master m JOIN pragma_table_info(m.name) c"
    " WHERE m.type IN ('table', 'view') AND instr(m.name, '.') > 1",
    "CREATE TABLE IF NOT EXISTS ORA_SYS_TEMP_TABLES (NAME TEXT PRIMARY KEY, DDL TEXT NOT NULL,"
    " DELETE_ON_COMMIT INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS ORA_SYS_COLUMN_TYPES (OBJECT TEXT NOT NULL, COLUMN_NAME TEXT NOT NULL,"
    " TYPE INTEGER NOT NULL, PRIMARY KEY (OBJECT, COLUMN_NAME))",
    "CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1))",
    "INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL)",
};

int oraCode(const QString& message)
{
    // Takes the five digits after the prefix: "ORA-00942: ..." gives 942. A text with neither
    // prefix gives 0.
    if (message.startsWith(QLatin1String("ORA-")) || message.startsWith(QLatin1String("PLS-")))
        return message.mid(4, 5).toInt();
    return 0;
}

// The code thrown comes from the message itself, so a message must start with its ORA- or PLS-
// number for callers that test the code, as lockTables does with 54.
[[noreturn]] void raise(const QString& message)
{
    throw platform::DatabaseError(message, oraCode(message));
}

// Oracle's wording for what SQLite reports.
QString oracleMessage(const QString& sqliteMessage, const QString& sql)
{
    const QString& m = sqliteMessage;
    // Errors raised by the engine's own SQL functions come back through SQLite with their Oracle
    // wording and must not be wrapped a second time.
    if (m.startsWith(QLatin1String("ORA-")) || m.startsWith(QLatin1String("PLS-")))
        return m;
    auto after = [&](const char* prefix) { return m.mid(int(qstrlen(prefix))).trimmed(); };
    // Quotes the parts of a dotted name: LOTE.PESO becomes "LOTE"."PESO".
    auto qualified = [](const QString& dotted) {
        QStringList parts = dotted.split(QLatin1Char('.'));
        for (QString& p : parts)
            p = QLatin1Char('"') + p + QLatin1Char('"');
        return parts.join(QLatin1Char('.'));
    };
    if (m.startsWith(QLatin1String("no such table:")))
        return QStringLiteral("ORA-00942: table or view does not exist (%1)").arg(after("no such table:"));
    if (m.startsWith(QLatin1String("no such column:")))
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(after("no such column:"));
    if (m.startsWith(QLatin1String("no such function:")))
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(after("no such function:"));
    if (m.startsWith(QLatin1String("NOT NULL constraint failed:")))
        return QStringLiteral("ORA-01400: cannot insert NULL into (%1)")
            .arg(qualified(after("NOT NULL constraint failed:")));
    if (m.startsWith(QLatin1String("UNIQUE constraint failed:")))
        return QStringLiteral("ORA-00001: unique constraint (%1) violated")
            .arg(after("UNIQUE constraint failed:"));
    if (m.startsWith(QLatin1String("FOREIGN KEY constraint failed"))) {
        // SQLite's message does not say which side of the key failed, so the statement decides: a
        // text starting with DELETE left children behind, anything else is reported as a missing
        // parent.
        if (sql.startsWith(QLatin1String("DELETE")))
            return QStringLiteral("ORA-02292: integrity constraint violated - child record found");
        return QStringLiteral("ORA-02291: integrity constraint violated - parent key not found");
    }
    if (m.startsWith(QLatin1String("CHECK constraint failed")))
        return QStringLiteral("ORA-02290: check constraint (%1) violated")
            .arg(after("CHECK constraint failed:"));
    if (m.contains(QLatin1String("already exists")))
        return QStringLiteral("ORA-00955: name is already used by an existing object (%1)").arg(m);
    if (m.startsWith(QLatin1String("ambiguous column name:")))
        return QStringLiteral("ORA-00918: column ambiguously defined (%1)")
            .arg(after("ambiguous column name:"));
    if (m.contains(QLatin1String("parser stack overflow")) ||
        m.startsWith(QLatin1String("Expression tree is too large")))
        return QStringLiteral("ORA-01706: comando aninhado além do que o banco embutido aceita (%1)").arg(m);
    // lockTables relies on this text giving code 54 to recognise a lock held by another session.
    if (m.contains(QLatin1String("database is locked")))
        return QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired "
                              "(outra sessão segurou o banco além da espera de %1 s)")
            .arg(kBusyTimeoutMs / 1000);
    if (m == QLatin1String("interrupted"))
        return QStringLiteral("ORA-01013: user requested cancel of current operation");
    // The first number is the values given and the second the columns expected: "3 values for 2
    // columns" is too many, "1 values for 2 columns" not enough.
    static const QRegularExpression count(QStringLiteral("(\\d+) values for (\\d+) columns"));
    if (const QRegularExpressionMatch c = count.match(m); c.hasMatch())
        return c.captured(1).toInt() > c.captured(2).toInt() ? QStringLiteral("ORA-00913: too many values")
                                                             : QStringLiteral("ORA-00947: not enough values");
    return QStringLiteral("ORA-00600: %1").arg(m);
}

// Binds a Qt value in the form the engine stores: dates as a count of days, whole doubles as
// integers, and empty texts and empty byte arrays as NULL, since Oracle has no empty text. The
// index counts from 1, as SQLite's parameters do. Texts and blobs are passed as SQLITE_TRANSIENT
// because the local copies end with this call, before the statement steps.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        // 3.0 binds as the integer 3 and 2.5 as a double. The bound of 9.0e15 lies below 2^53, so
        // the conversion to qint64 is exact; infinities and NaN stay doubles.
        const double d = v.toDouble();
        // An integral number binds as an integer so that text columns compare as Oracle does.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            sqlite3_bind_int64(stmt, index, qint64(d));
        else
            sqlite3_bind_double(stmt, index, d);
        return;
    }
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.isEmpty())
            sqlite3_bind_null(stmt, index);
        else
            sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime:
        sqlite3_bind_double(stmt, index, functions::toDays(v.toDateTime()));
        return;
    case QMetaType::QDate:
        sqlite3_bind_double(stmt, index, functions::toDays(QDateTime(v.toDate(), QTime(0, 0))));
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        if (b.isEmpty())
            sqlite3_bind_null(stmt, index);
        else
            sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QString s = v.toString();
        if (s.isEmpty())
            sqlite3_bind_null(stmt, index);
        else
            sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    }
}

// Hands a routine's return value to SQLite with the same forms for dates and empty texts as
// bindValue. Unlike there, a whole double stays a double here.
void resultValue(sqlite3_context* ctx, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_result_int(ctx, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_result_int64(ctx, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, v.toDouble());
        return;
    case QMetaType::QDateTime:
        sqlite3_result_double(ctx, functions::toDays(v.toDateTime()));
        return;
    case QMetaType::QDate:
        sqlite3_result_double(ctx, functions::toDays(QDateTime(v.toDate(), QTime(0, 0))));
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_result_blob64(ctx, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QString s = v.toString();
        if (s.isEmpty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text16(ctx, s.utf16(), int(s.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    }
}

// Copies text and blobs out of SQLite's memory, which is valid only while the function call lasts.
// SQL NULL becomes an invalid QVariant.
QVariant argumentValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        return QVariant();
    }
}

QDateTime textToDateTime(const QString& s)
{
    // Formats are tried in order and must match the whole trimmed text: "05/03/2024" fails the
    // first, for want of a time, and is read by the second as 5 March. When none matches the
    // result is an invalid date, and read() then keeps the original text.
    static const char* const formats[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss",
                                          "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"};
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(s.trimmed(), QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

} // namespace engine

using namespace engine;

// A cursor has two sources of rows: cells already in `held`, and a statement still stepping.
// `engine` is set exactly while the statement is live and listed in the engine's cursors; detach()
// moves the rest of the live rows into `held` and ends that state, so rows keep their order.
struct Cursor::Impl
{
    EngineState* engine = nullptr; // while the statement steps
    std::shared_ptr<const Statement> statement;
    Reading reading;
    QVector<QVariant> held; // rows read ahead of the fetches
    qsizetype heldAt = 0;   // cells of `held` fetched already
    QString error;          // a failure met while reading ahead, raised at its turn
    int errorCode = 0;

    // Reads the rest now: something is about to change what the statement would see.
    void detach()
    {
        if (!engine)
            return;
        try {
            // The limit is the largest qint64, so the statement runs to its end. Rows read before
            // a failure stay in `held`.
            engine->read(reading, statement->sql[0], std::numeric_limits<qint64>::max(), held);
        } catch (const platform::DatabaseError& e) {
            // The failure is stored rather than thrown because it belongs to whoever fetches from
            // this cursor, not to the statement that forced the reading.
            error = e.message();
            errorCode = e.code();
        }
        stop();
    }
    // Leaves the statement for others to use.
    void stop()
    {
        // Can be called more than once: the second call finds no engine. The engine's destructor
        // calls it too, so a Cursor that outlives its engine keeps no pointer to it.
        if (engine) {
            engine->cursors.removeOne(this);
            // When the reading is done, read() has already reset the statement and cleared its
            // bindings. Otherwise it must happen here, or the cached statement would stay busy and
            // keep its read lock.
            if (!reading.done) {
                sqlite3_reset(reading.prepared->stmt);
                sqlite3_clear_bindings(reading.prepared->stmt);
                reading.done = true;
            }
        }
        // finalized now, while the connection is there
        reading.prepared.reset();
        engine = nullptr;
    }
};

Cursor::Cursor() : d(std::make_unique<Impl>()) {}

Cursor::~Cursor()
{
    // Takes the cursor off the engine's list, which holds plain pointers and would otherwise be
    // left with a dangling one.
    d->stop();
}

const QVector<Column>& Cursor::columns() const
{
    // Types may still change after opening: read() settles an unknown type from the first value
    // that shows it, so a caller should look again once rows have been fetched.
    return d->reading.columns;
}

// Appends up to `rows` rows to `cells` and returns how many it added. Held rows go first, then the
// live statement fills what is missing.
int Cursor::fetch(qint64 rows, QVector<QVariant>& cells)
{
    const int width = int(d->reading.columns.size());
    int fetched = 0;
    // When nothing has been taken from `held`, the caller's list is empty and all held rows fit,
    // the list changes hands without a copy: 6 held cells of width 3 against a request for 10 rows
    // give 2 rows.
    if (width > 0 && d->heldAt == 0 && cells.isEmpty() && d->held.size() <= rows * width) {
        fetched = int(d->held.size() / width);
        cells = std::exchange(d->held, QVector<QVariant>());
    } else if (width > 0 && d->heldAt < d->held.size()) {
        // Takes a slice in whole rows: with 30 cells of width 3 left and 4 rows asked for, 12
        // cells are copied and heldAt moves on by 12. Once everything has been taken the list is
        // released.
        const qsizetype take = std::min<qsizetype>(d->held.size() - d->heldAt, rows * width);
        cells.append(d->held.mid(d->heldAt, take));
        d->heldAt += take;
        fetched = int(take / width);
        if (d->heldAt == d->held.size()) {
            d->held = QVector<QVariant>();
            d->heldAt = 0;
        }
    }
    if (fetched < rows && d->engine) {
        try {
            fetched += d->engine->read(d->reading, d->statement->sql[0], rows - fetched, cells);
        } catch (...) {
            // A failed statement is dropped from the engine's list before the error goes on, so a
            // later write does not try to read it again.
            d->stop();
            throw;
        }
        if (d->reading.done)
            d->stop();
    }
    // A failure kept by detach() is raised once the rows before it have been delivered, which is
    // when a fetch finds nothing more. Taking the text out clears it, so it is raised once and
    // atEnd() then becomes true.
    if (fetched == 0 && !d->error.isEmpty())
        throw platform::DatabaseError(std::exchange(d->error, QString()), d->errorCode);
    return fetched;
}

// While the statement is live this is false even if no row remains, because SQLite reports the end
// on the step after the last row. A caller must be ready for a fetch that returns 0.
bool Cursor::atEnd() const
{
    return !d->engine && d->heldAt >= d->held.size() && d->error.isEmpty();
}

// Wraps a complete result so that callers read it like a live one. Without an engine it is not
// listed among the open cursors, and later statements cannot affect its rows.
std::unique_ptr<Cursor> Cursor::over(Result result)
{
    std::unique_ptr<Cursor> c(new Cursor);
    c->d->reading.columns = std::move(result.columns);
    c->d->reading.done = true;
    c->d->held = std::move(result.cells);
    return c;
}

// ---------------------------------------------------------------- SQL functions of the engine

namespace {

EngineState* implOf(sqlite3_context* ctx)
{
    return static_cast<EngineState*>(sqlite3_user_data(ctx));
}

// Reads the user when called, so statements prepared before setUser() see the new name.
void sqlUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray u = implOf(ctx)->user.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void sqlSessionTimeZone(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray z = functions::sessionTimeZone(implOf(ctx)->timeZone).toUtf8();
    sqlite3_result_text(ctx, z.constData(), int(z.size()), SQLITE_TRANSIENT);
}

void sqlSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    StatementClock& clock = implOf(ctx)->clock;
    // The time is read at most once per statement, so that every row and every mention of SYSDATE
    // agrees; start() and read() decide when the clock is cleared or swapped. SYSTIMESTAMP is
    // registered on this function too and gives the same value.
    if (!clock.read) {
        clock.days = functions::toDays(functions::currentDateTime());
        clock.read = true;
    }
    sqlite3_result_double(ctx, clock.days);
}

void sqlUid(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int(ctx, implOf(ctx)->uid);
}

void sqlNextval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A C++ exception must not pass through SQLite's C frames, so it becomes an SQL error here and
    // is raised again when read() sees the step fail.
    try {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        sqlite3_result_int64(ctx, implOf(ctx)->nextValue(name));
    } catch (const platform::Exception& e) {
        const QByteArray m = e.message().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    }
}

void sqlCurrval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    EngineState* d = implOf(ctx);
    // Looks at this session's values alone: a sequence that other sessions have drawn from still
    // raises ORA-08002 until this one draws. Dropping the sequence removes its entry as well.
    auto it = d->currentValues.constFind(name);
    if (it == d->currentValues.constEnd()) {
        const QByteArray m =
            QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session")
                .arg(name)
                .toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
        return;
    }
    sqlite3_result_int64(ctx, it.value());
}

// The user data of a registered routine. It holds the name rather than the Routine, so each call
// looks the routine up in the registry again.
struct RoutineCall
{
    EngineState* engine;
    QString name;
};

// Counts a package function called from SQL while it runs.
struct InRoutine
{
    // Tied to scope so that the depth comes down on the error paths as well. Nested calls add up:
    // a function whose SQL calls another runs at depth 2.
    explicit InRoutine(EngineState& engine) : m_engine(engine) { ++m_engine.routineDepth; }
    ~InRoutine() { --m_engine.routineDepth; }
    InRoutine(const InRoutine&) = delete;
    InRoutine& operator=(const InRoutine&) = delete;

private:
    EngineState& m_engine;
};

void sqlRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* call = static_cast<RoutineCall*>(sqlite3_user_data(ctx));
    const InRoutine running(*call->engine);
    try {
        const Routine* r = PackageRegistry::global().find(call->name);
        if (!r || !r->function)
            raise(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(call->name));
        // The functions are registered as taking any number of arguments, so SQLite does not check
        // the count and it must be done here. A negative maxArgs means no upper limit.
        if (argc < r->minArgs || (r->maxArgs >= 0 && argc > r->maxArgs))
            raise(QStringLiteral("ORA-06553: PLS-306: wrong number or types of arguments in call to '%1'")
                      .arg(call->name));
        QVector<QVariant> args;
        args.reserve(argc);
        for (int i = 0; i < argc; ++i)
            args.push_back(argumentValue(argv[i]));
        const QVariant value = r->function(*call->engine->self, args);
        // SQLite keeps only the day count; remember that this function's values are dates.
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            call->engine->dateRoutines.insert(call->name);
        resultValue(ctx, value);
    } catch (const platform::Exception& e) {
        const QByteArray m = e.message().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// A table function's rows as one JSON array of rows, which the translated query reads back
// column by column: numbers stay numbers, dates go as days as everywhere in the engine.
void sqlTableRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* call = static_cast<RoutineCall*>(sqlite3_user_data(ctx));
    const InRoutine running(*call->engine);
    try {
        const Routine* r = PackageRegistry::global().find(call->name);
        if (!r || !r->table)
            raise(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(call->name));
        QVector<QVariant> args;
        args.reserve(argc);
        for (int i = 0; i < argc; ++i)
            args.push_back(argumentValue(argv[i]));
        const QVector<QVector<QVariant>> rows = r->table(*call->engine->self, args);
        // Two rows (1, 'A') and (2, NULL) become [[1,"A"],[2,null]]. Empty texts also go as null,
        // to match how the rest of the engine treats them.
        QJsonArray all;
        for (const QVector<QVariant>& row : rows) {
            // Cells carry no names and are matched to the declared columns by position, so a row
            // of another width would put values in the wrong columns.
            if (row.size() != r->columns.size())
                raise(
                    QStringLiteral("ORA-00932: inconsistent datatypes (%1 devolveu uma linha de %2 valores, "
                                   "esperados %3)")
                        .arg(call->name)
                        .arg(row.size())
                        .arg(r->columns.size()));
            QJsonArray cells;
            for (const QVariant& v : row) {
                switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
                case QMetaType::UnknownType:
                    cells.append(QJsonValue(QJsonValue::Null));
                    break;
                case QMetaType::QDateTime:
                    cells.append(functions::toDays(v.toDateTime()));
                    break;
                case QMetaType::QDate:
                    cells.append(functions::toDays(QDateTime(v.toDate(), QTime(0, 0))));
                    break;
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                    cells.append(v.toLongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                case QMetaType::Bool:
                    cells.append(v.toDouble());
                    break;
                default: {
                    const QString text = v.toString();
                    cells.append(text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text));
                }
                }
            }
            all.append(cells);
        }
        const QByteArray json = QJsonDocument(all).toJson(QJsonDocument::Compact);
        sqlite3_result_text(ctx, json.constData(), int(json.size()), SQLITE_TRANSIENT);
    } catch (const platform::Exception& e) {
        const QByteArray m = e.message().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace

void EngineState::registerRoutine(const Routine& r)
{
    // A routine is registered once per name, since both the constructor and the translator's
    // lookup may ask for it.
    if (registeredRoutines.contains(r.name))
        return;
    registeredRoutines.insert(r.name);
    const QByteArray name = routineSqlName(r).toUtf8();
    // SQLite owns this object from the call below on: it runs the given deleter when the function
    // is replaced, when the connection closes, or when the registration itself fails.
    auto* call = new RoutineCall{this, r.name};
    // The flag lets SQLite reuse a result for equal arguments. streamable() relies on the same
    // property, so a routine marked deterministic must neither write nor depend on session state.
    const int flags = SQLITE_UTF8 | (r.deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, name.constData(), -1, flags, call, r.table ? sqlTableRoutine : sqlRoutine,
                               nullptr, nullptr, [](void* p) { delete static_cast<RoutineCall*>(p); });
}

// Fills the translator's catalog from the database, for every table and view when no name is given
// and for one object after a DDL statement.
void EngineState::loadCatalog(const QString& onlyObject)
{
    QStringList objects;
    if (onlyObject.isEmpty()) {
        OwnStatement names(*this, db,
                           "SELECT name FROM sqlite_master WHERE type IN ('table','view') UNION "
                           "SELECT name FROM sqlite_temp_master WHERE type IN ('table','view')");
        while (names.next())
            objects << names.textAt(0);
    } else {
        objects << onlyObject.toUpper();
    }
    // Types recorded for expression columns of views, by object and column. They are read first
    // because SQLite declares no type for such columns.
    QHash<QString, QHash<QString, ColumnType>> recorded;
    {
        OwnStatement types(*this, db, "SELECT OBJECT, COLUMN_NAME, TYPE FROM ORA_SYS_COLUMN_TYPES");
        while (types.next())
            recorded[types.textAt(0)].insert(types.textAt(1), ColumnType(types.integer(2)));
    }
    for (const QString& object : objects) {
        OwnStatement columns(*this, db, "SELECT name, type FROM pragma_table_info(?1)");
        columns.text(1, object);
        Catalog::Table table;
        const QHash<QString, ColumnType> extra = recorded.value(object.toUpper());
        for (;;) {
            try {
                if (!columns.next())
                    break;
            } catch (const platform::DatabaseError&) {
                // a view of a table not created yet: its columns are known once it can be read
                table = Catalog::Table();
                break;
            }
            const QString column = columns.textAt(0).toUpper();
            const QString type = columns.textAt(1);
            // The declared type comes first and the recorded one fills in when the declaration
            // says nothing. With neither, the column stays Unknown.
            ColumnType kind = typeOfDeclaration(type);
            if (kind == ColumnType::Unknown)
                kind = extra.value(column, ColumnType::Unknown);
            table.columns << column;
            table.types.insert(column, kind);
            const ColumnLimit limit = limitOfDeclaration(type);
            if (limit.any())
                table.limits.insert(column, limit);
        }
        // An object without columns is gone or cannot be read yet, so its old entry must not stay.
        // This is how a dropped table leaves the catalog.
        if (table.columns.isEmpty())
            catalog.removeTable(object);
        else
            catalog.setTable(object, table);
    }
}

// Returns a statement for the text, from the cache when it is idle. If the cached one is still
// stepping, for an open cursor or an outer call of the same text, a separate one is compiled and
// left out of the cache, because resetting the first would lose its place.
std::shared_ptr<Prepared> EngineState::prepare(const QString& sql, const QHash<QString, ColumnType>& inferred)
{
    auto it = prepared.constFind(sql);
    if (it != prepared.constEnd() && !sqlite3_stmt_busy(it.value()->stmt))
        return it.value();
    auto p = std::make_shared<Prepared>();
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &p->stmt,
                           nullptr) != SQLITE_OK)
        failOn(db, sql);
    const int n = sqlite3_column_count(p->stmt);
    p->columns.resize(n);
    for (int i = 0; i < n; ++i) {
        Column& c = p->columns[i];
        c.name = QString::fromUtf8(sqlite3_column_name(p->stmt, i));
        // SQLite gives a declared type only for a result column that comes straight from a table
        // column. For an expression it is null, and the type the translator inferred under that
        // column name is used.
        const char* decl = sqlite3_column_decltype(p->stmt, i);
        c.type = decl ? typeOfDeclaration(QString::fromUtf8(decl)) : ColumnType::Unknown;
        if (decl && c.type == ColumnType::Text)
            c.size = limitOfDeclaration(QString::fromUtf8(decl)).length;
        if (c.type == ColumnType::Unknown)
            c.type = inferred.value(c.name, ColumnType::Unknown);
    }
    if (it == prepared.constEnd()) {
        // texts built at run time must not keep statements forever; running ones hold their own reference
        if (prepared.size() >= 2000)
            prepared.clear();
        prepared.insert(sql, p);
    }
    return p;
}

Reading EngineState::start(const SqlText& text, ValueSource& values, std::shared_ptr<Prepared> p)
{
    // failingStatement holds an absolute number set by failStatement(). It is cleared before
    // raising, so a single statement fails and the next ones run.
    if (++statementsRun == failingStatement) {
        failingStatement = 0;
        raise(QStringLiteral("ORA-03113: end-of-file on communication channel (statement %1 made to fail)")
                  .arg(statementsRun));
    }
    // A statement handed in by the caller saves the lookup, but a busy one cannot be used again
    // until it ends.
    if (!p || sqlite3_stmt_busy(p->stmt))
        p = prepare(text.sql, text.inferred);
    sqlite3_stmt* stmt = p->stmt;
    sqlite3_reset(stmt);
    // A statement started from outside any row gets a fresh clock. One started by a function while
    // a row is being stepped keeps the outer time, so SYSDATE is the same in both.
    if (stepping == 0)
        clock = {};
    // Parameters are numbered by their position in the translated text: params[0] is bound to 1.
    for (int i = 0; i < text.params.size(); ++i) {
        const QVariant value = values.value(text.params[i]);
        // SQLite's text functions and LIKE stop at a NUL: "a\0b" would search for "a"
        if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
            raise(QStringLiteral("ORA-01480: trailing null missing from STR bind value "
                                 "(o texto de :%1 contém o caractere NUL)")
                      .arg(text.params[i].name));
        bindValue(stmt, i + 1, value);
    }
    Reading r;
    r.clock = clock;
    r.prepared = std::move(p);
    // The columns are copied so that types settled from this run's values do not alter the cached
    // statement, which a later run may fill with other kinds of values.
    r.columns = r.prepared->columns;
    const int n = int(r.columns.size());
    r.decided.resize(n);
    for (int i = 0; i < n; ++i) {
        Column& c = r.columns[i];
        if (c.type == ColumnType::Unknown && !text.bindColumns.isEmpty()) {
            // a bare bind shows as what was bound: a date stays a date
            auto it = text.bindColumns.constFind(c.name);
            if (it != text.bindColumns.constEnd()) {
                const int t = values.value({Param::Source::Bind, it.value()}).typeId();
                if (t == QMetaType::QDateTime || t == QMetaType::QDate)
                    c.type = ColumnType::Date;
            }
        }
        // Marks the types that are known before any row is read. read() fills in the others and
        // must leave these alone.
        r.decided[i] = c.type != ColumnType::Unknown;
    }
    return r;
}

// Steps up to maxRows rows, appending their cells row by row, and leaves the statement where it
// stopped so that another call continues from there. At the end or on a failure it resets the
// statement and marks the reading done; after that it returns 0.
int EngineState::read(Reading& r, const SqlText& text, qint64 maxRows, QVector<QVariant>& cells)
{
    if (r.done)
        return 0;
    sqlite3_stmt* stmt = r.prepared->stmt;
    const int n = int(r.columns.size());
    QVector<Column>& columns = r.columns;
    QVector<bool>& decided = r.decided;
    int rows = 0;
    // Starting at SQLITE_ROW means that leaving the loop on the row limit, even a limit of 0,
    // counts as unfinished. The limit is tested before stepping, so no row is stepped over and
    // lost.
    int rc = SQLITE_ROW;
    // The rows of one result share its clock, also when they are fetched in turns with other
    // statements run between; statements run from inside a row share it too.
    const StatementClock outer = clock;
    if (stepping == 0)
        clock = r.clock;
    ++stepping;
    // Runs on errors too. It stores the clock back in the reading, so a time first read in this
    // turn is still used in the next one, and then gives an outer statement its own clock again.
    const auto restore = qScopeGuard([&] {
        --stepping;
        r.clock = clock;
        clock = stepping == 0 ? StatementClock{} : outer;
    });
    while (rows < maxRows && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++rows;
        if (r.first && !text.routineColumns.isEmpty()) {
            // the first row has run the functions: a column of a date function is a date
            for (int i = 0; i < n; ++i) {
                auto it = text.routineColumns.constFind(columns[i].name);
                if (!decided[i] && it != text.routineColumns.constEnd() &&
                    dateRoutines.contains(it.value())) {
                    columns[i].type = ColumnType::Date;
                    decided[i] = true;
                }
            }
        }
        r.first = false;
        for (int i = 0; i < n; ++i) {
            const ColumnType type = columns[i].type;
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER: {
                // A date column holding a whole number of days comes back from SQLite as an
                // integer, so this case converts dates just as the float case does.
                const qint64 v = sqlite3_column_int64(stmt, i);
                if (type == ColumnType::Date)
                    cells.push_back(dateTimeOf(double(v)));
                else
                    cells.push_back(QVariant(qlonglong(v)));
                // The first value that is not NULL settles a column nobody declared: for NULL, 5,
                // 'x' the type becomes Number at the second row and stays so, while 'x' is still
                // delivered as text.
                if (!decided[i]) {
                    columns[i].type = ColumnType::Number;
                    decided[i] = true;
                }
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(stmt, i);
                if (type == ColumnType::Date)
                    cells.push_back(dateTimeOf(v));
                else
                    cells.push_back(QVariant(functions::round15(v)));
                if (!decided[i]) {
                    columns[i].type = ColumnType::Number;
                    decided[i] = true;
                }
                break;
            }
            case SQLITE_TEXT: {
                const int bytes = sqlite3_column_bytes(stmt, i);
                if (bytes == 0) {
                    // Oracle has no empty text: it is NULL
                    cells.push_back(QVariant());
                    break;
                }
                QString text16 =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), bytes);
                if (type == ColumnType::Date) {
                    const QDateTime dt = textToDateTime(text16);
                    // Text that matches no known date format is handed over as it stands, so a bad
                    // date shows its content instead of turning into NULL.
                    cells.push_back(dt.isValid() ? QVariant(dt) : QVariant(text16));
                } else {
                    cells.push_back(std::move(text16));
                }
                if (!decided[i]) {
                    columns[i].type = ColumnType::Text;
                    decided[i] = true;
                }
                break;
            }
            case SQLITE_BLOB:
                cells.push_back(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                           sqlite3_column_bytes(stmt, i)));
                if (!decided[i]) {
                    columns[i].type = ColumnType::Blob;
                    decided[i] = true;
                }
                break;
            default:
                cells.push_back(QVariant());
            }
        }
    }
    // The row limit ended the loop, so the statement keeps its place and its bindings for the next
    // call.
    if (rc == SQLITE_ROW)
        return rows;
    r.done = true;
    if (rc != SQLITE_DONE) {
        // The message is copied before the reset, since later calls on the connection may replace
        // it.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        fail(message, text.sql);
    }
    // Resetting ends the statement's hold on its read lock, and clearing the bindings frees the
    // copies of texts and blobs a cached statement would otherwise keep.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rows;
}

Result EngineState::run(const SqlText& text, ValueSource& values, std::shared_ptr<Prepared> p)
{
    Reading r = start(text, values, std::move(p));
    Result result;
    read(r, text, std::numeric_limits<qint64>::max(), result.cells);
    result.columns = std::move(r.columns);
    // SQLite's change count is taken right after stepping, before another statement can replace
    // it. For a plain query it would still show an earlier write, so it is read just for
    // statements without result columns or with an INTO list.
    if (result.columns.isEmpty() || !text.into.isEmpty())
        result.rowsAffected = sqlite3_changes64(db);
    return result;
}

void EngineState::detachCursors()
{
    // The list is emptied before the loop because detach() ends in stop(), which removes the
    // cursor from the list being walked.
    const QVector<Cursor::Impl*> open = std::exchange(cursors, {});
    for (Cursor::Impl* c : open)
        c->detach();
}

// Judges the translated form: one query, no INTO, and no ORA_SYS_NEXTVAL, since drawing from a
// sequence writes. execute() detaches the open cursors for everything else.
bool EngineState::readsOnly(const Statement& st)
{
    // A query's package functions cannot write, as in Oracle; one that ran a write anyway would
    // detach the open cursors through that statement.
    return st.kind == StatementKind::Sql && st.isQuery && st.sql.size() == 1 && st.sql[0].into.isEmpty() &&
           !st.sql[0].sql.contains(QLatin1String("ORA_SYS_NEXTVAL"));
}

bool EngineState::streamable(const Statement& st)
{
    // a query that writes (NEXTVAL) or may run any code (package functions) is read at once; a
    // package function that is a pure function of its arguments runs no code of that kind
    if (!readsOnly(st))
        return false;
    const QString& sql = st.sql[0].sql;
    const QLatin1String prefix("ORA_PKG_");
    QVector<const Routine*> functions;
    // Checks every mention of a package function in the text. The name runs up to the first
    // character that is no letter, digit or underscore, and one name without a deterministic
    // function behind it is enough to have the query read at once.
    for (qsizetype at = sql.indexOf(prefix); at >= 0; at = sql.indexOf(prefix, at + 1)) {
        qsizetype end = at + prefix.size();
        while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
            ++end;
        const QStringView name = QStringView(sql).mid(at, end - at);
        // The registry's list is fetched at the first match, so a query without package functions
        // does not pay for it.
        if (functions.isEmpty())
            functions = PackageRegistry::global().functions();
        const bool pure = std::any_of(functions.cbegin(), functions.cend(), [&](const Routine* r) {
            return r->deterministic && routineSqlName(*r) == name;
        });
        if (!pure)
            return false;
    }
    return true;
}

std::shared_ptr<const Statement> EngineState::translation(const QString& oracleSql)
{
    // the same text run on a link's side names that side's tables
    const QString key = currentLink.isEmpty() ? oracleSql : currentLink + u'\n' + oracleSql;
    auto it = translations.constFind(key);
    if (it != translations.constEnd())
        return it.value();
    // The translator reads the default link from the shared context, so it has to be set before
    // every translation, also when it is empty.
    context.defaultLink = currentLink;
    auto st = std::make_shared<const Statement>(translateStatement(oracleSql, context));
    if (st->kind == StatementKind::SetRole)
        return st; // never kept: it carries a password
    // The cache is emptied whole when it passes 4000 texts. Callers hold a shared pointer to their
    // statement, so one that is running survives this.
    if (translations.size() > 4000)
        translations.clear();
    translations.insert(key, st);
    return st;
}

void EngineState::commit()
{
    // The work of this transaction was already undone, so committing what is left would report
    // success for lost writes. The state is cleaned up by rollback() and the caller gets
    // ORA-02091.
    if (transactionLost) {
        transactionLost = false;
        rollback();
        raise(QStringLiteral("ORA-02091: transaction rolled back (uma falha anterior desfez a transação)"));
    }
    if (!sqlite3_get_autocommit(db))
        exec("COMMIT");
    // The bookkeeping is cleared after COMMIT has succeeded. If it throws, for instance on a busy
    // file, the session still counts as being in its transaction and can try again or roll back.
    drawnInTransaction.clear();
    userSavepoints.clear();
    inTransaction = false;
    implicitTransaction = false;
    // The rows of temporary tables declared to lose them on commit go once the transaction is
    // over, as a small write of their own.
    for (const QString& t : deleteOnCommit)
        exec(QStringLiteral("DELETE FROM \"%1\"").arg(t));
    // Comes last: the queue runs only when SQLite is back in autocommit mode.
    runAutonomousWrites();
}

void EngineState::rollback()
{
    // Cleared first, because rolling back is what a lost transaction calls for; a commit after
    // this starts from a clean state.
    transactionLost = false;
    userSavepoints.clear();
    rollbackWrite();
    inTransaction = false;
    implicitTransaction = false;
    for (const QString& t : deleteOnCommit)
        exec(QStringLiteral("DELETE FROM \"%1\"").arg(t));
    runAutonomousWrites();
}

void EngineState::lockTables(const Statement& st, ValueSource& values)
{
    // BEGIN IMMEDIATE takes the write lock of the file, which is what holds the tables; with
    // NOWAIT a lock held by another session is an error at once instead of a wait
    const bool open = !sqlite3_get_autocommit(db);
    if (!open) {
        // The flag acts on any wait for a lock on this connection, so it is set just around
        // beginWrite() and cleared on both the failing and the normal way out.
        busyWait.noWait = st.nowait;
        try {
            beginWrite();
        } catch (const platform::DatabaseError& e) {
            busyWait.noWait = false;
            // Without the new message, NOWAIT would report the timeout wording of oracleMessage(),
            // which speaks of a wait that did not take place.
            if (st.nowait && e.code() == 54)
                raise(QStringLiteral(
                    "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"));
            throw;
        }
        busyWait.noWait = false;
    }
    // A failure undoes the write transaction opened above, but leaves one that was already open to
    // its owner.
    try {
        for (const SqlText& t : st.sql)
            run(t, values);
    } catch (...) {
        if (!open)
            rollbackWrite();
        throw;
    }
    // Oracle's lock lasts until the transaction ends: without one open, the lock opens it
    if (!open && !inTransaction) {
        // implicitTransaction records that nobody asked for this transaction, so that
        // startTransaction() can take it over instead of raising ORA-01453.
        inTransaction = true;
        implicitTransaction = true;
    }
}

void EngineState::runAutonomousWrites()
{
    // While a transaction is open these writes would become part of it and be undone with it, so
    // they stay queued until it ends.
    if (autonomousWrites.isEmpty() || !sqlite3_get_autocommit(db))
        return;
    // The queue is emptied before it runs: execute() calls this method again when it finishes, and
    // would otherwise run the same writes a second time.
    const QVector<QPair<QString, Binds>> writes = std::exchange(autonomousWrites, {});
    for (QPair<QString, Binds> w : writes) {
        // the caller's work has ended already: a failure here cannot be raised to it
        try {
            self->execute(w.first, w.second);
        } catch (const platform::Exception& e) {
            qWarning("autonomous write failed: %s", qPrintable(e.message()));
        }
    }
}

// ---------------------------------------------------------------- binds of a plain statement

namespace {

// Gives start() its parameter values and takes back INTO results. Package variables live in the
// session under packageKey(); every other source goes to the caller's Binds by name.
class BindSource : public ValueSource
{
public:
    BindSource(Binds& binds, EngineState& engine) : m_binds(binds), m_engine(engine) {}
    QVariant value(const Param& p) override
    {
        if (p.source == Param::Source::Package)
            return m_engine.packageVariables.value(m_engine.packageKey(p.name));
        return m_binds.value(p.name);
    }
    void assign(const Param& p, const QVariant& v) override
    {
        if (p.source == Param::Source::Package)
            m_engine.packageVariables.insert(m_engine.packageKey(p.name), v);
        else
            m_binds.set(p.name, v);
    }

private:
    Binds& m_binds;
    EngineState& m_engine;
};

} // namespace

// ---------------------------------------------------------------- Engine

int Result::indexOf(const QString& name) const
{
    // Names compare without regard to case. With duplicate names the first column wins, and an
    // unknown name gives -1.
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Engine::Engine(const QString& path) : d(std::make_unique<Impl>())
{
    d->self = this;
    d->path = path;
    // Qt keeps connections in one process-wide table by name, so each engine needs a name of its
    // own.
    d->connectionName = QStringLiteral("tarvo-engine-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connectionName);
        database.setDatabaseName(path);
        if (!database.open()) {
            const QString message = database.lastError().text();
            // Qt asks that no QSqlDatabase object still refers to a connection when it is removed,
            // hence the empty assignment first; the enclosing block does the same for the normal
            // path.
            database = QSqlDatabase();
            QSqlDatabase::removeDatabase(d->connectionName);
            throw platform::DatabaseError(
                QStringLiteral("ORA-12154: não foi possível abrir %1: %2").arg(path, message));
        }
        const QVariant handle = database.driver()->handle();
        d->db = *static_cast<sqlite3* const*>(handle.constData());
    }
    sqlite3* db = d->db;
    d->installInterrupt();
    // Without this, SQLite takes an unknown name in double quotes for a text, and a misspelled
    // column would give a constant instead of ORA-00904.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // WAL lets other sessions read while one writes. The next two settings belong to the
    // connection, not the file, and are needed at each opening: LIKE tells upper from lower case
    // as in Oracle, and foreign keys are enforced.
    d->exec("PRAGMA journal_mode=WAL");
    d->exec("PRAGMA case_sensitive_like=ON");
    d->exec("PRAGMA foreign_keys=ON");
    functions::registerAll(db, &d->numeric);
    registerColumnLimitFunctions(db);
    // SQLite passes this pointer back as void*, and implOf() casts it to EngineState*, so it has
    // to be stored as exactly that type.
    EngineState* state = d.get();
    sqlite3_create_function_v2(db, "ORA_SYS_USER", 0, SQLITE_UTF8, state, sqlUser, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_SYS_SESSIONTIMEZONE", 0, SQLITE_UTF8, state, sqlSessionTimeZone, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_SYS_UID", 0, SQLITE_UTF8, state, sqlUid, nullptr, nullptr, nullptr);
    for (const char* name : {"ORA_SYSDATE", "ORA_SYSTIMESTAMP"})
        sqlite3_create_function_v2(db, name, 0, SQLITE_UTF8, state, sqlSysdate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ORA_SYS_NEXTVAL", 1, SQLITE_UTF8, state, sqlNextval, nullptr, nullptr,
                               nullptr);
    registerConversionFunctions(db, state);
    sqlite3_create_function_v2(db, "ORA_SYS_CURRVAL", 1, SQLITE_UTF8, state, sqlCurrval, nullptr, nullptr,
                               nullptr);
    // Only a new file needs the engine's own objects: the check reads, so that opening a
    // second session never waits for the write lock of a transaction in progress.
    {
        OwnStatement present(
            *d, db,
            "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('ORA_SYS_SEQUENCES','ORA_SYS_USERS',"
            "'ALL_USERS','ALL_TAB_COLUMNS','ORA_SYS_TEMP_TABLES','ORA_SYS_COLUMN_TYPES','DUAL')");
        // If even one of the seven objects is missing the whole list runs; its statements skip
        // what already exists, so repeating them does no harm.
        if (present.next() && present.integer(0) < 7) {
            for (const char* ddl : kSystemSchema)
                d->exec(ddl);
        }
    }
    // Session-private tables: each session has its own copy of every temporary table.
    {
        OwnStatement temporary(*d, db, "SELECT NAME, DDL, DELETE_ON_COMMIT FROM ORA_SYS_TEMP_TABLES");
        // The definitions are collected first and run afterwards, so that no schema change happens
        // while the query over them is still stepping.
        QStringList ddls;
        while (temporary.next()) {
            ddls << temporary.textAt(1);
            if (temporary.integer(2))
                d->deleteOnCommit << temporary.textAt(0);
        }
        for (const QString& ddl : ddls)
            d->exec(ddl);
    }
    // from here on only the engine's own statements may change its objects
    d->installAuthoriser();
    // Routines are registered before the catalog is loaded, because SQLite resolves a view's query
    // to list its columns and would fail on a function it does not know.
    for (const Routine* r : PackageRegistry::global().functions())
        d->registerRoutine(*r);
    d->loadCatalog();
    Impl* impl = d.get();
    d->context.catalog = &d->catalog;
    // The translator asks here about names that may be routines. Registering on the way means a
    // routine added to the registry after the session opened works as soon as a statement mentions
    // it.
    d->context.routine = [impl](const QString& name) -> const Routine* {
        const Routine* r = PackageRegistry::global().find(name);
        if (r && (r->function || r->table))
            impl->registerRoutine(*r);
        return r;
    };
    d->context.sqlName = [impl](const Routine& r) { return impl->routineSqlName(r); };
}

Engine::~Engine()
{
    // open cursors lose the rows they had not read: the connection goes
    while (!d->cursors.isEmpty())
        d->cursors.first()->stop();
    if (!sqlite3_get_autocommit(d->db)) {
        // closing ends the open transaction: what was written on its own stays, and so do the
        // sequence values it drew
        try {
            d->rollbackWrite();
        } catch (const platform::Exception& e) {
            qWarning("closing the session: %s", qPrintable(e.message()));
            sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        // With the transaction ended, the queued autonomous writes can still go in before the
        // connection closes.
        d->runAutonomousWrites();
    }
    // Cached statements have to be finalized before the connection closes, as SQLite does not
    // release a connection that still has some.
    d->translations.clear();
    d->prepared.clear();
    {
        QSqlDatabase database = QSqlDatabase::database(d->connectionName, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(d->connectionName);
    // The sequences use connections of their own. Closing one that was never opened is a no-op for
    // a null pointer.
    sqlite3_close_v2(d->sequenceDb);
    for (sqlite3* c : std::as_const(d->linkSequenceDbs))
        sqlite3_close_v2(c);
}

Result Engine::execute(const QString& oracleSql)
{
    Binds none;
    return execute(oracleSql, none);
}

namespace {

// A call from outside the engine, not a statement of a block or a package: a request of its own,
// so an interrupt of an earlier one is forgotten, and a transaction SQLite undid is noticed.
struct Request
{
    EngineState& d;
    explicit Request(EngineState& state) : d(state)
    {
        // Depth 0 means the call comes from outside. A statement run by a block or a routine finds
        // a higher depth and leaves the interrupt flag alone, or it would cancel the cancellation
        // of the request around it.
        if (d.depth == 0) {
            d.interrupted.store(false, std::memory_order_relaxed);
            d.checkTransaction();
        }
        ++d.depth;
    }
    ~Request() { --d.depth; }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
};

} // namespace

// Opens a query for fetching in turns. A statement that may write or run arbitrary package code is
// executed at once and its finished result wrapped; otherwise nothing is stepped until the first
// fetch.
std::unique_ptr<Cursor> Engine::open(const QString& oracleSql, Binds& binds)
{
    Request request(*d);
    const std::shared_ptr<const Statement> st = d->translation(oracleSql);
    if (!EngineState::streamable(*st))
        return Cursor::over(execute(oracleSql, binds));
    BindSource source(binds, *d);
    std::unique_ptr<Cursor> c(new Cursor);
    c->d->statement = st;
    // All binds are read here, so the source and the caller's Binds are not needed by later
    // fetches. If this throws, the cursor has no engine yet and is destroyed without touching the
    // list.
    c->d->reading = d->start(st->sql[0], source, nullptr);
    c->d->engine = d.get();
    // From now on a statement that may write makes this cursor read its remaining rows first.
    d->cursors.push_back(c->d.get());
    return c;
}

Result Engine::execute(const QString& oracleSql, Binds& binds)
{
    Request request(*d);
    // writes kept while a block or statement held its own transaction go once it has ended
    struct AfterStatement
    {
        // Being declared after the request, this is destroyed before it, so the queued writes run
        // at a depth above 0 and do not count as requests from outside.
        EngineState& d;
        ~AfterStatement() { d.runAutonomousWrites(); }
    } after{*d};
    const std::shared_ptr<const Statement> st = d->translation(oracleSql);
    // open cursors read on what they would have read before a statement that may write
    if (!d->cursors.isEmpty() && !EngineState::readsOnly(*st))
        d->detachCursors();
    if (st->lock) {
        BindSource source(binds, *d);
        d->lockTables(*st, source);
        return Result();
    }
    switch (st->kind) {
    case StatementKind::Sql: {
        BindSource source(binds, *d);
        if (st->sql.size() == 1) {
            Result r = d->run(st->sql[0], source);
            const SqlText& t = st->sql[0];
            // The first row fills the INTO variables; with no row they keep their values. The rows
            // are then dropped, so the caller sees just the count of affected rows.
            if (!t.into.isEmpty() && r.rowCount() > 0) {
                for (int i = 0; i < t.into.size() && i < r.columnCount(); ++i)
                    source.assign(t.into[i], r.at(0, i));
            }
            if (!t.into.isEmpty()) {
                r.columns.clear();
                r.cells.clear();
            }
            return r;
        }
        // several SQLite statements for one Oracle statement: all or nothing
        const bool own = sqlite3_get_autocommit(d->db) != 0;
        // The counter makes the name unique, since a package function may run another such
        // statement inside this one.
        const QString savepoint = QStringLiteral("ORA_STMT_%1").arg(++d->savepoints);
        // With no transaction open the statement gets its own. Inside one, a savepoint lets a
        // failure undo this statement alone and keep the earlier work.
        if (own)
            d->beginWrite();
        else
            d->exec(QStringLiteral("SAVEPOINT ") + savepoint);
        Result total;
        try {
            // The counts add up: two parts that change 3 and 2 rows report 5.
            for (const SqlText& t : st->sql)
                total.rowsAffected += d->run(t, source).rowsAffected;
        } catch (...) {
            if (own)
                d->rollbackWrite();
            else
                d->rollbackTo(savepoint);
            throw;
        }
        d->exec(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint);
        if (own)
            d->drawnInTransaction.clear();
        return total;
    }
    case StatementKind::Ddl:
    case StatementKind::DropTable: {
        BindSource source(binds, *d);
        if (st->createAsSelect) {
            // The query is prepared just to learn its columns. A column taken from a table keeps
            // its declared type, such as NUMBER(15,2), and with it its limits in the new table.
            const std::shared_ptr<Prepared> query = d->prepare(st->sql[0].sql, st->sql[0].inferred);
            QStringList columns;
            for (int i = 0; i < query->columns.size(); ++i) {
                const char* decl = sqlite3_column_decltype(query->stmt, i);
                QString type = decl ? QString::fromUtf8(decl) : QString();
                if (type.isEmpty()) {
                    // Indexed by the ColumnType value, so the entries must follow the order of
                    // that enumeration. An Unknown column is created without a type.
                    static const char* const byKind[] = {"", "NUMBER", "VARCHAR2(4000)", "DATE", "BLOB"};
                    type = QLatin1String(byKind[int(query->columns[i].type)]);
                }
                columns << QLatin1Char('"') + query->columns[i].name.toUpper() + QStringLiteral("\" ") + type;
            }
            const QString table = QLatin1Char('"') + st->object.toUpper() + QLatin1Char('"');
            d->exec(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") +
                    columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
            d->exec(QStringLiteral("INSERT INTO ") + table + QLatin1Char(' ') + st->sql[0].sql);
        } else {
            for (const SqlText& t : st->sql) {
                // Cached statements keep column names and types of the schema about to change, so
                // they are dropped before each step.
                d->prepared.clear();
                d->run(t, source);
            }
        }
        if (st->kind == StatementKind::DropTable) {
            d->deleteOnCommit.removeAll(st->object.toUpper());
            // Without its recorded definition the table is not created again in later sessions.
            // For an ordinary table there is no such row and the delete does nothing.
            OwnStatement(*d, d->db, "DELETE FROM ORA_SYS_TEMP_TABLES WHERE NAME = ?1").text(1, st->object.toUpper()).run();
        } else if (st->kind == StatementKind::Ddl && !st->object.isEmpty()) {
            // A temporary table altered here: later sessions create their copy with its new shape.
            OwnStatement altered(*d, d->db,
                                 "SELECT sql FROM sqlite_temp_master WHERE type = 'table' AND UPPER(name) = ?1 "
                                 "AND UPPER(name) IN (SELECT NAME FROM ORA_SYS_TEMP_TABLES)");
            altered.text(1, st->object.toUpper());
            // SQLite keeps the definition as "CREATE TABLE X (...)", without the word TEMP. The
            // prefix is replaced, so later sessions run "CREATE TEMP TABLE IF NOT EXISTS X (...)".
            static const QLatin1String created("CREATE TABLE ");
            if (altered.next() && altered.textAt(0).startsWith(created, Qt::CaseInsensitive))
                OwnStatement(*d, d->db, "UPDATE ORA_SYS_TEMP_TABLES SET DDL = ?2 WHERE NAME = ?1")
                    .text(1, st->object.toUpper())
                    .text(2, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + altered.textAt(0).mid(created.size()))
                    .run();
        }
        if (!st->object.isEmpty()) {
            // types the translator inferred for a view's expressions outlive the session
            const QString object = st->object.toUpper();
            // Old entries go first, so that a new object under a former name does not inherit the
            // types of the old one, and a dropped one leaves none.
            OwnStatement(*d, d->db, "DELETE FROM ORA_SYS_COLUMN_TYPES WHERE OBJECT = ?1").text(1, object).run();
            const QHash<QString, ColumnType>& inferred =
                st->sql.isEmpty() ? QHash<QString, ColumnType>() : st->sql.last().inferred;
            for (auto it = inferred.cbegin(); it != inferred.cend(); ++it) {
                if (it.value() == ColumnType::Unknown)
                    continue;
                OwnStatement(*d, d->db, "INSERT OR REPLACE INTO ORA_SYS_COLUMN_TYPES VALUES (?1, ?2, ?3)")
                    .text(1, object)
                    .text(2, it.key())
                    .number(3, int(it.value()))
                    .run();
            }
            // Comes after the types are stored, since loadCatalog() reads them back for columns
            // without a declared type.
            d->loadCatalog(object);
        }
        // Translations and statements made against the former shape must not be used again.
        d->clearCaches();
        return Result();
    }
    case StatementKind::CreateTempTable: {
        d->exec(st->tempDdl);
        // The definition is recorded in the main file because the table itself exists in this
        // session alone; other sessions run the recorded text when they open.
        OwnStatement(*d, d->db, "INSERT OR REPLACE INTO ORA_SYS_TEMP_TABLES VALUES (?1, ?2, ?3)")
            .text(1, st->object.toUpper())
            .text(2, st->tempDdl)
            .number(3, st->deleteOnCommit ? 1 : 0)
            .run();
        if (st->deleteOnCommit)
            d->deleteOnCommit << st->object.toUpper();
        d->loadCatalog(st->object);
        d->clearCaches();
        return Result();
    }
    case StatementKind::CreateSequence: {
        qint64 before = 0;
        // The stored value is the one before the first: start 100 with increment 10 stores 90, so
        // that one step from it gives 100. A start too near the end of the 64-bit range has no
        // such value and is refused.
        if (__builtin_sub_overflow(st->start, st->increment, &before))
            raise(QStringLiteral("ORA-01426: numeric overflow (%1)").arg(st->object));
        OwnStatement exists(*d, d->db, "SELECT 1 FROM ORA_SYS_SEQUENCES WHERE NAME = ?1");
        if (exists.text(1, st->object).next())
            raise(
                QStringLiteral("ORA-00955: name is already used by an existing object (%1)").arg(st->object));
        OwnStatement(*d, d->db, "INSERT INTO ORA_SYS_SEQUENCES VALUES (?1, ?2, ?3)")
            .text(1, st->object)
            .number(2, before)
            .number(3, st->increment)
            .run();
        return Result();
    }
    case StatementKind::DropSequence: {
        OwnStatement(*d, d->db, "DELETE FROM ORA_SYS_SEQUENCES WHERE NAME = ?1").text(1, st->object).run();
        // The change count of the delete tells whether the sequence existed, so it has to be read
        // before any other write.
        if (sqlite3_changes(d->db) == 0)
            raise(QStringLiteral("ORA-02289: sequence does not exist (%1)").arg(st->object));
        d->currentValues.remove(st->object);
        d->drawnInTransaction.remove(st->object);
        return Result();
    }
    case StatementKind::SetRole: {
        // An unknown role and a wrong password give the same error. Success changes nothing in the
        // session here.
        auto it = d->rolePasswords.constFind(st->role);
        if (it == d->rolePasswords.constEnd() || it.value() != st->password)
            raise(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(st->role));
        return Result();
    }
    case StatementKind::Block:
        d->runBlock(*st->block, binds);
        return Result();
    case StatementKind::Commit:
        d->commit();
        return Result();
    case StatementKind::Rollback:
        d->rollback();
        return Result();
    case StatementKind::Savepoint:
        d->userSavepoint(st->object);
        return Result();
    case StatementKind::RollbackToSavepoint:
        d->rollbackToUserSavepoint(st->object);
        return Result();
    case StatementKind::SetTimeZone:
        d->timeZone = st->object;
        return Result();
    case StatementKind::SetNumericCharacters:
        // The first character is the decimal separator and the second the group separator, so ",."
        // reads 1.234,56. The functions were registered with a pointer to this object and see the
        // change at once.
        d->numeric.decimal = st->object.at(0);
        d->numeric.group = st->object.at(1);
        return Result();
    case StatementKind::Nothing:
        return Result();
    }
    return Result();
}

void Engine::startTransaction()
{
    // Open cursors finish reading first, so their rows come from before the transaction.
    d->detachCursors();
    if (d->inTransaction && d->implicitTransaction) {
        // the transaction a LOCK TABLE opened becomes the one asked for
        d->implicitTransaction = false;
        return;
    }
    if (d->inTransaction)
        raise(QStringLiteral("ORA-01453: SET TRANSACTION must be first statement of transaction"));
    // A routine called from a block finds the block's own unit already open and joins it.
    if (sqlite3_get_autocommit(d->db))
        d->beginWrite();
    // Set after beginWrite(), so a lock that could not be had leaves the session outside a
    // transaction.
    d->inTransaction = true;
}

void Engine::commit()
{
    // Ending the transaction may empty temporary tables, so open cursors read their remaining rows
    // before it.
    d->detachCursors();
    d->commit();
}

void Engine::rollback()
{
    // The rows a cursor has yet to read may be among those being undone, so they are read while
    // they still exist.
    d->detachCursors();
    d->rollback();
}

bool Engine::inTransaction() const
{
    return d->inTransaction;
}

void Engine::autonomous(const QString& oracleSql, const Binds& binds)
{
    // Translated now although it may run later: a text the translator refuses raises to the caller
    // here, while a failure from the queue would just be logged. If no transaction is open the
    // write runs at once.
    d->translation(oracleSql);
    d->autonomousWrites.push_back({oracleSql, binds});
    d->runAutonomousWrites();
}

QString Engine::user() const
{
    return d->user;
}

void Engine::setUser(const QString& user, int uid)
{
    // Stored in upper case, as Oracle names its users.
    d->user = user.toUpper();
    d->uid = uid;
}

int Engine::uid() const
{
    return d->uid;
}

void Engine::setRolePassword(const QString& role, const QString& password)
{
    d->rolePasswords.insert(role.toUpper(), password);
}

QVariant Engine::packageVariable(const QString& name) const
{
    // Uses the same store and key as the package parameters of BindSource, so a value set here is
    // seen by statements and the other way round. An unset variable gives an invalid QVariant.
    return d->packageVariables.value(d->packageKey(name.toUpper()));
}

void Engine::setPackageVariable(const QString& name, const QVariant& value)
{
    d->packageVariables.insert(d->packageKey(name.toUpper()), value);
}

void Engine::attachLink(const QString& name, const QString& file)
{
    // the name goes into SQL text as a schema name: only a plain identifier is taken
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    // MAIN and TEMP are SQLite's own schema names and cannot be used for a link. The pattern
    // allows at most 30 characters: one letter and up to 29 more.
    const QString link = name.toUpper();
    if (!identifier.match(name).hasMatch() || link == QLatin1String("MAIN") || link == QLatin1String("TEMP"))
        raise(QStringLiteral("ORA-02019: connection description for remote database not found "
                             "(nome de ligação inválido)"));
    if (d->links.contains(link))
        raise(QStringLiteral("ORA-02011: duplicate database link name (%1)").arg(link));
    // SQLite does not allow attaching a file inside a transaction, whether asked for by the caller
    // or opened by a block.
    if (d->inTransaction || !sqlite3_get_autocommit(d->db))
        raise(QStringLiteral("ORA-02074: cannot attach %1 in a distributed transaction").arg(link));
    // Checked first because SQLite would create an empty database for a missing file instead of
    // failing.
    if (!QFileInfo(file).isFile())
        raise(QStringLiteral("ORA-12154: não foi possível abrir %1: o arquivo não existe").arg(file));
    d->detachCursors();
    // The schema name has to be part of the SQL text, while the path can go as a parameter and
    // needs no quoting.
    const QByteArray attach = "ATTACH DATABASE ?1 AS \"" + link.toUtf8() + '"';
    OwnStatement(*d, d->db, attach.constData()).text(1, file).run();
    // Both files stay in WAL, the engine's journal mode: its sequences are drawn and committed on
    // connections of their own while the session reads, which a rollback journal would block.
    // One BEGIN IMMEDIATE takes the write lock of every attached file, so a roll-back, and any
    // failure before the commit, undoes both sides together; SQLite then commits the WAL files
    // one after the other, so only a crash between the two writes could keep one side's work.
    const QByteArray journal = "PRAGMA \"" + link.toUtf8() + "\".journal_mode=WAL";
    d->exec(journal.constData());
    d->links.insert(link, file);
    // The translator must know the link before it can resolve names on it, and earlier
    // translations were made without it, so the caches are cleared next.
    d->context.links.insert(link);
    d->clearCaches();
}

QStringList Engine::links() const
{
    QStringList names = d->links.keys();
    // Sorted because a hash returns its keys in no fixed order.
    names.sort();
    return names;
}

QString Engine::linkFile(const QString& name) const
{
    // An unknown link gives an empty string.
    return d->links.value(name.toUpper());
}

QString Engine::translate(const QString& oracleSql)
{
    // Nothing is run, but the translation is cached just as for execute(). A statement handled by
    // the engine without SQL of its own gives an empty text.
    const std::shared_ptr<const Statement> st = d->translation(oracleSql);
    QStringList parts;
    for (const SqlText& t : st->sql)
        parts << t.sql;
    if (!st->tempDdl.isEmpty())
        parts << st->tempDdl;
    return parts.join(QStringLiteral(";\n"));
}

qint64 Engine::statementsRun() const
{
    // Counts the SQLite statements passed through start(), not the Oracle ones: a statement
    // translated into three parts adds three, and those run by package functions count too.
    return d->statementsRun;
}

void Engine::failStatement(qint64 n)
{
    // Turns a relative count into an absolute one: after 10 statements, n = 3 makes the 13th fail.
    // Zero or less cancels a failure still waiting.
    d->failingStatement = n > 0 ? d->statementsRun + n : 0;
}

int Engine::routineDepth() const
{
    // Above 0 while SQL is inside a package function, which lets the function's code know it was
    // called from a query.
    return d->routineDepth;
}

sqlite3* Engine::handle() const
{
    // The handle belongs to the Qt connection and is closed with it, so a caller must not close it
    // or keep it beyond the engine.
    return d->db;
}

const QString& Engine::path() const
{
    return d->path;
}

} // namespace db::sqlite
