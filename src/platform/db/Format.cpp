/*
 * Converts numbers and dates to and from text without relying on the system locale. Numbers are
 * first written as decimal text with 15 significant digits, and rounding, padding and grouping
 * then work on those digits, not on the double. A number format is split into sections, the one
 * matching the sign or a zero result is parsed into counts and literals, and the output is
 * assembled from them. Date formats are instead interpreted letter by letter, and parsing tries a
 * fixed list of layouts in order.
 */
#include "platform/db/Format.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace db {

namespace {

const QDate kEpoch(1899, 12, 30);

// Digits of |value| as plain decimal text ("1234.5"), 15 significant digits.
QString plainDigits(double value)
{
    return NumberText(std::fabs(value));
}

// Rounds plain decimal text to `decimals` places, half away from zero (on the magnitude).
void roundDigits(QString& intPart, QString& fracPart, int decimals)
{
    // Having no more digits than asked for means nothing to round; missing zeros are added later
    // by formatSection().
    if (fracPart.size() <= decimals)
        return;
    const bool up = fracPart.at(decimals) >= QLatin1Char('5');
    fracPart.truncate(decimals);
    if (!up)
        return;
    // Integer and fraction digits are joined so that a carry can cross the point. 1.005 to two
    // places gives "100", which becomes "101" and splits into 1 and 01. The double itself lies
    // slightly below 1.005 and would round down.
    QString digits = intPart + fracPart;
    int i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    // Here every digit was a 9 and is now 0, so a leading 1 is needed: 9.99 to one place goes from
    // "99" to "100", that is 10 and 0.
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    intPart = digits.left(digits.size() - decimals);
    fracPart = digits.right(decimals);
}

struct Section
{
    QString prefix;
    QString suffix;
    int minInt = 0;
    int required = 0; // '0' after the point
    int optional = 0; // '#' after the point
    bool thousands = false;
};

// Cuts at each ';' outside quotes. The quotes stay in the pieces because parseSection() still
// needs them, and at least one section is always returned.
QStringList splitSections(const QString& format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    return sections;
}

// Literals before the first placeholder form the prefix and those after the last one the suffix;
// literals between placeholders are dropped. "R$ #,##0.00" gives prefix "R$ ", minInt 1, thousands
// on and required 2.
Section parseSection(const QString& text)
{
    Section s;
    bool seenPlaceholder = false;
    bool afterPoint = false;
    QString pending; // literals since the last placeholder
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                pending += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!seenPlaceholder)
                s.prefix = pending;
            pending.clear();
            seenPlaceholder = true;
            if (afterPoint)
                (c == QLatin1Char('0') ? s.required : s.optional)++;
            else if (c == QLatin1Char('0'))
                s.minInt++;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            if (!seenPlaceholder) {
                s.prefix = pending;
                pending.clear();
            }
            seenPlaceholder = true;
            afterPoint = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            s.thousands = true;
            if (!seenPlaceholder) {
                s.prefix = pending;
                pending.clear();
                seenPlaceholder = true;
            }
        } else {
            pending += c;
        }
    }
    // Without any placeholder the whole text is a prefix, which lets a zero section consist of a
    // word alone.
    if (seenPlaceholder)
        s.suffix = pending;
    else
        s.prefix = pending;
    return s;
}

QString formatSection(const Section& s, const QString& intDigits, const QString& fracDigits, bool minus)
{
    QString intPart = intDigits;
    // A lone zero shows only if the format has a '0' before the point: 0.5 with "#.00" is written
    // ",50".
    if (intPart == QLatin1String("0") && s.minInt == 0)
        intPart.clear();
    while (intPart.size() < s.minInt)
        intPart.prepend(QLatin1Char('0'));
    // Separators go in from right to left, so earlier insertions do not shift the positions still
    // to come: 1234567 becomes 1234.567, then 1.234.567. The test i > 0 avoids a leading
    // separator.
    if (s.thousands)
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char('.'));
    QString frac = fracDigits;
    // Zeros beyond the required places are removed: 1.996 with "0.0#" rounds to 2.00 and is shown
    // as "2,0".
    while (frac.size() > s.required && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    while (frac.size() < s.required)
        frac += QLatin1Char('0');
    QString out;
    if (minus)
        out += QLatin1Char('-');
    out += s.prefix;
    out += intPart;
    if (!frac.isEmpty()) {
        out += QLatin1Char(',');
        out += frac;
    }
    out += s.suffix;
    return out;
}

void splitDigits(const QString& digits, QString& intPart, QString& fracPart)
{
    const int point = digits.indexOf(QLatin1Char('.'));
    intPart = point < 0 ? digits : digits.left(point);
    fracPart = point < 0 ? QString() : digits.mid(point + 1);
}

bool isZero(const QString& intPart, const QString& fracPart)
{
    for (QChar c : intPart + fracPart)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

const char* const kMonths[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                               "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char* const kDays[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                             "quinta-feira", "sexta-feira",   "sábado"};

// The width is a minimum, so pad(7, 2) gives "07" and pad(12, 1) still gives "12".
QString pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

QString NumberText(double value, QChar decimalSeparator)
{
    // Infinity and NaN have no decimal digits and must leave before the logarithm below.
    if (!std::isfinite(value))
        return QString::number(value);
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // Very large or small values come out with an exponent and are written again in fixed
        // notation, with enough places for 15 significant digits. For 0.00001 the exponent is -5,
        // which gives 19 places, and the trailing zeros are then cut.
        const int exponent = int(std::floor(std::log10(std::fabs(value))));
        s = QString::number(value, 'f', std::max(0, 14 - exponent));
        // Only zeros after a point may be cut; those of a whole number such as 1000000000000000
        // belong to its value.
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    if (decimalSeparator != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), decimalSeparator);
    return s;
}

QString FormatFloat(const QString& format, double value)
{
    if (format.isEmpty())
        return NumberText(value, QLatin1Char(','));
    const QStringList sections = splitSections(format);
    const bool negative = value < 0;
    // An absent or empty negative section falls back to the first one.
    int index = (negative && sections.size() > 1 && !sections[1].isEmpty()) ? 1 : 0;
    Section s = parseSection(sections[index]);
    QString intPart, fracPart;
    splitDigits(plainDigits(value), intPart, fracPart);
    roundDigits(intPart, fracPart, s.required + s.optional);
    // Zero is judged after rounding, so 0.004 with two places uses the zero section if there is
    // one, and -0.001 with "0.00" gives "0,00" without a sign.
    const bool zero = isZero(intPart, fracPart);
    if (zero && sections.size() > 2 && !sections[2].isEmpty()) {
        s = parseSection(sections[2]);
        index = 2;
    }
    // The minus is added only with the first section; a negative section writes its own sign, if
    // any.
    return formatSection(s, intPart, fracPart, negative && index == 0 && !zero);
}

QString FormatDateTime(const QString& format, const QDateTime& value)
{
    // Besides giving empty text, this keeps the month and weekday lookups below within their
    // tables.
    if (!value.isValid())
        return QString();
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    // Set by an hour and cleared by the next run of 'm': in "dd/mm/yyyy hh:mm" the first mm is the
    // month and the second the minutes.
    bool afterHour = false;
    const int n = format.size();
    for (int i = 0; i < n;) {
        const QChar c = format[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // An unclosed quote takes the rest of the format as literal text.
            const int end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const QChar lower = c.toLower();
        int run = 1;
        while (i + run < n && format[i + run].toLower() == lower)
            ++run;
        switch (lower.unicode()) {
        case 'd':
            if (run == 1 || run == 2)
                out += pad(date.day(), run);
            else if (run == 3)
                out += QString::fromUtf8(kDays[date.dayOfWeek() % 7]).left(3);
            else
                out += QString::fromUtf8(kDays[date.dayOfWeek() % 7]);
            break;
        case 'm':
            if (afterHour && run <= 2)
                out += pad(time.minute(), run);
            else if (run <= 2)
                out += pad(date.month(), run);
            else if (run == 3)
                out += QString::fromUtf8(kMonths[date.month() - 1]).left(3);
            else
                out += QString::fromUtf8(kMonths[date.month() - 1]);
            afterHour = false;
            break;
        case 'y':
            out += run <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            break;
        case 'h':
            out += pad(time.hour(), std::min(run, 2));
            afterHour = true;
            i += run;
            continue;
        case 'n':
            out += pad(time.minute(), std::min(run, 2));
            break;
        case 's':
            out += pad(time.second(), std::min(run, 2));
            break;
        case 'z':
            out += run >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
            break;
        default:
            out += QString(run, c);
            i += run;
            continue; // separators keep "h:mm" meaning minutes
        }
        i += run;
    }
    return out;
}

QString DateTimeText(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    if (value.time() == QTime(0, 0))
        return FormatDateTime(QStringLiteral("dd/mm/yyyy"), value);
    return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), value);
}

// A comma decides how dots are read: "1.234,50" gives 1234.5, but "1.234" without a comma is
// 1.234. Blank text leaves value untouched, while other unreadable text may still overwrite it.
bool ParseNumber(const QString& text, double& value)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok;
}

QDateTime ParseDateTime(const QString& text)
{
    const QString t = text.trimmed();
    static const char* const formats[] = {
        "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "d/M/yyyy H:mm:ss",
        "d/M/yyyy H:mm",       "d/M/yyyy",         "dd/MM/yy",   "yyyy-MM-dd HH:mm:ss",
        "yyyy-MM-dd"};
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) {
            // Two-digit years are read as 19yy, so those below 50 move on a century: 24 becomes
            // 2024, while 75 stays 1975.
            if (QLatin1String(f) == QLatin1String("dd/MM/yy") && dt.date().year() < 1950)
                dt = dt.addYears(100);
            return dt;
        }
    }
    return QDateTime::fromString(t, Qt::ISODate);
}

// An invalid value gives 0, the same number as midnight of the epoch itself. Noon on the following
// day gives 1.5.
double DateTimeToDays(const QDateTime& value)
{
    if (!value.isValid())
        return 0;
    return double(kEpoch.daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime DaysToDateTime(double days)
{
    // Rounding down keeps the time part positive before the epoch too: -0.75 is day -1 at 06:00,
    // matching DateTimeToDays().
    double whole = std::floor(days);
    qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    // Rounding to milliseconds can reach a full day, as with 1.9999999999, and QTime has no such
    // time, so it carries into the next date.
    if (ms >= 86400000) {
        whole += 1;
        ms -= 86400000;
    }
    return QDateTime(kEpoch.addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace db
