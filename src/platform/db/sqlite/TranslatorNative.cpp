// Oracle functions written with SQLite's own functions and CASE where the result is the same
// for every value: they run without a call into the C++ function library on every row.
#include "platform/db/sqlite/TranslatorParser.h"

namespace db::sqlite::translator {

namespace {

bool isLiteral(const ExprPtr& e, ExprKind kind)
{
    return e && e->kind == kind;
}

// The strftime picture of a date picture of only numeric fields and separators; empty when
// the picture holds anything else (names of months and days, FM, RR ...).
QString strftimePicture(const QString& picture)
{
    static const struct
    {
        const char* oracle;
        const char* sqlite;
    } fields[] = {{"YYYY", "%Y"}, {"HH24", "%H"}, {"MM", "%m"}, {"DD", "%d"}, {"MI", "%M"}, {"SS", "%S"}};
    const QString upper = picture.toUpper();
    QString out;
    for (qsizetype i = 0; i < upper.size();) {
        bool matched = false;
        for (const auto& f : fields) {
            if (QStringView(upper).mid(i).startsWith(QLatin1String(f.oracle))) {
                out += QLatin1String(f.sqlite);
                i += qsizetype(qstrlen(f.oracle));
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (!QStringLiteral("/-:., ").contains(upper[i]))
            return QString();
        out += upper[i++];
    }
    return out;
}

// A date as SQLite's julian day, half a second on: strftime cuts the seconds where the engine
// rounds them.
QString julianDay(const QString& days)
{
    return QStringLiteral("(%1 + 2415018.500005787)").arg(days);
}

} // namespace

QString Parser::nativeFunction(const QString& n, const Expr& e, const QStringList& args,
                               const QVector<ColumnType>& types) const
{
    const qsizetype count = args.size();
    // NVL and NVL2 take an empty text for NULL, as Oracle has no empty text; a number or a date
    // is never one
    if (n == QLatin1String("NVL") && count == 2 &&
        (types[0] == ColumnType::Number || types[0] == ColumnType::Date))
        return QStringLiteral("IFNULL(%1, %2)").arg(args[0], args[1]);
    if (n == QLatin1String("NVL") && count == 2)
        return QStringLiteral("COALESCE(NULLIF(%1, ''), %2)").arg(args[0], args[1]);
    if (n == QLatin1String("NVL2") && count == 3)
        return QStringLiteral("(CASE WHEN NULLIF(%1, '') IS NULL THEN %3 ELSE %2 END)")
            .arg(args[0], args[1], args[2]);
    if (n == QLatin1String("DECODE") && count >= 3)
        return nativeDecode(e, args, types);
    // the date to the nearest second first, as the engine reads dates: half a second on, then down
    if (n == QLatin1String("TRUNC") && count == 1 && types[0] == ColumnType::Date)
        return QStringLiteral("floor(%1 + 0.000005787037037037037)").arg(args[0]);
    if (n == QLatin1String("TO_CHAR") && count == 2 && types[0] == ColumnType::Date &&
        isLiteral(e.args[1], ExprKind::String)) {
        const QString picture = strftimePicture(e.args[1]->text);
        if (!picture.isEmpty())
            return QStringLiteral("strftime(%1, %2)").arg(stringLiteral(picture), julianDay(args[0]));
    }
    // SQLite counts characters as Oracle does; past the end it gives '' where Oracle gives NULL
    if (n == QLatin1String("SUBSTR") && count == 3 && types[0] == ColumnType::Text &&
        isLiteral(e.args[1], ExprKind::Number) && isLiteral(e.args[2], ExprKind::Number)) {
        bool okFrom = false, okLength = false;
        const qint64 from = e.args[1]->text.toLongLong(&okFrom);
        const qint64 length = e.args[2]->text.toLongLong(&okLength);
        if (okFrom && okLength && from >= 1 && length >= 1)
            return QStringLiteral("NULLIF(substr(%1, %2, %3), '')").arg(args[0], args[1], args[2]);
    }
    return QString();
}

// DECODE compares as Oracle does and gives its result the type of the first result. Written as
// CASE only where that is plain: a column of a known kind against literals of that kind, and
// results of one kind.
QString Parser::nativeDecode(const Expr& e, const QStringList& args, const QVector<ColumnType>& types) const
{
    const qsizetype count = args.size();
    const ExprPtr& operand = e.args[0];
    const ColumnType kind = types[0];
    if (!operand || operand->kind != ExprKind::Column ||
        (kind != ColumnType::Number && kind != ColumnType::Text))
        return QString();
    const ExprKind literal = kind == ColumnType::Number ? ExprKind::Number : ExprKind::String;
    ColumnType resultKind = ColumnType::Unknown;
    auto sameResult = [&](qsizetype i) {
        const ExprPtr& r = e.args[i];
        if (r && r->kind == ExprKind::Null)
            return true;
        const ColumnType t = types[i];
        if (t != ColumnType::Number && t != ColumnType::Text)
            return false;
        if (resultKind == ColumnType::Unknown)
            resultKind = t;
        return t == resultKind;
    };
    qsizetype i = 1;
    for (; i + 1 < count; i += 2) {
        const ExprPtr& search = e.args[i];
        if (!search || (search->kind != literal && search->kind != ExprKind::Null) || !sameResult(i + 1))
            return QString();
    }
    if (i < count && !sameResult(i))
        return QString();
    bool nullSearch = false;
    for (i = 1; i + 1 < count; i += 2)
        nullSearch = nullSearch || e.args[i]->kind == ExprKind::Null;
    if (!nullSearch) {
        // the column read once
        QString s = QStringLiteral("(CASE ") + args[0];
        for (i = 1; i + 1 < count; i += 2)
            s += QStringLiteral(" WHEN %1 THEN %2").arg(args[i], args[i + 1]);
        if (i < count)
            s += QStringLiteral(" ELSE ") + args[i];
        return s + QStringLiteral(" END)");
    }
    QString s = QStringLiteral("(CASE");
    for (i = 1; i + 1 < count; i += 2) {
        if (e.args[i]->kind == ExprKind::Null)
            s += QStringLiteral(" WHEN NULLIF(%1, '') IS NULL THEN %2").arg(args[0], args[i + 1]);
        else
            s += QStringLiteral(" WHEN %1 = %2 THEN %3").arg(args[0], args[i], args[i + 1]);
    }
    if (i < count)
        s += QStringLiteral(" ELSE ") + args[i];
    return s + QStringLiteral(" END)");
}

} // namespace db::sqlite::translator
