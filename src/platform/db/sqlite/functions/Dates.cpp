// Oracle DATE semantics on REAL day counts: pictures for TO_CHAR/TO_DATE, TRUNC/ROUND units
// and the month arithmetic of ADD_MONTHS and MONTHS_BETWEEN.
#include "Detail.h"
#include "OracleFunctions.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <QVector>
#include <array>
#include <cmath>
#include <mutex>
#include <utility>

namespace db::sqlite::functions {

namespace {

// Julian day of 30/12/1899, day 0 of a DATE.
constexpr qint64 kEpochJulian = 2415019;

struct Stamp
{
    QDate date;
    int seconds = 0;  // of the day
};

// Plain arithmetic: no QDateTime, so no time-zone work on every row.
Stamp split(double days)
{
    const double whole = std::floor(days);
    qint64 day = qint64(whole);
    qint64 seconds = std::llround((days - whole) * 86400.0);
    if (seconds >= 86400) {
        ++day;
        seconds -= 86400;
    }
    return {QDate::fromJulianDay(kEpochJulian + day), int(seconds)};
}

double join(const QDate& date, int seconds) { return double(date.toJulianDay() - kEpochJulian) + seconds / 86400.0; }

std::mutex& clockMutex()
{
    static std::mutex m;
    return m;
}

std::function<QDateTime()>& clockOverride()
{
    static std::function<QDateTime()> clock;
    return clock;
}

}  // namespace

double toDays(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return std::nan("");
    return join(dateTime.date(), dateTime.time().msecsSinceStartOfDay() / 1000);
}

QDateTime fromDays(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 1e8)
        return QDateTime();
    const Stamp s = split(days);
    return QDateTime(s.date, QTime::fromMSecsSinceStartOfDay(s.seconds * 1000));
}

QDateTime currentDateTime()
{
    {
        std::lock_guard lock(clockMutex());
        if (clockOverride())
            return clockOverride()();
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

int parseTimeZoneOffset(const QString& text, QString* offset, QString* error)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([+-])\\s*(\\d{1,2}):(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) {
        *error = QStringLiteral("ORA-01882: timezone region not found");
        return 1882;
    }
    const int hours = m.captured(2).toInt();
    const int minutes = m.captured(3).toInt();
    if (hours > 15) {
        *error = QStringLiteral("ORA-01874: time zone hour must be between -15 and 15");
        return 1874;
    }
    if (minutes > 59) {
        *error = QStringLiteral("ORA-01875: time zone minute must be between -59 and 59");
        return 1875;
    }
    *offset = QStringLiteral("%1%2:%3")
                  .arg(hours == 0 && minutes == 0 ? QStringLiteral("+") : m.captured(1))
                  .arg(hours, 2, 10, QLatin1Char('0'))
                  .arg(minutes, 2, 10, QLatin1Char('0'));
    return 0;
}

QString sessionTimeZone(const QString& offset)
{
    if (!offset.isEmpty())
        return offset;
    const int seconds = currentDateTime().offsetFromUtc();
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void setClockForTests(std::function<QDateTime()> clock)
{
    std::lock_guard lock(clockMutex());
    clockOverride() = std::move(clock);
}

namespace detail {

namespace {

const std::array<QString, 12> kMonthsPt = {
    QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),
    QStringLiteral("ABRIL"), QStringLiteral("MAIO"), QStringLiteral("JUNHO"),
    QStringLiteral("JULHO"), QStringLiteral("AGOSTO"), QStringLiteral("SETEMBRO"),
    QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"), QStringLiteral("DEZEMBRO")};
const std::array<QString, 12> kMonAbbrPt = {
    QStringLiteral("JAN"), QStringLiteral("FEV"), QStringLiteral("MAR"), QStringLiteral("ABR"),
    QStringLiteral("MAI"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AGO"),
    QStringLiteral("SET"), QStringLiteral("OUT"), QStringLiteral("NOV"), QStringLiteral("DEZ")};
const std::array<QString, 12> kMonthsEn = {
    QStringLiteral("JANUARY"), QStringLiteral("FEBRUARY"), QStringLiteral("MARCH"),
    QStringLiteral("APRIL"), QStringLiteral("MAY"), QStringLiteral("JUNE"),
    QStringLiteral("JULY"), QStringLiteral("AUGUST"), QStringLiteral("SEPTEMBER"),
    QStringLiteral("OCTOBER"), QStringLiteral("NOVEMBER"), QStringLiteral("DECEMBER")};
const std::array<QString, 12> kMonAbbrEn = {
    QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
    QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
    QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
// Sunday first, as D counts them in Brazil.
const std::array<QString, 7> kDaysPt = {
    QStringLiteral("DOMINGO"), QStringLiteral("SEGUNDA-FEIRA"), QStringLiteral("TERÇA-FEIRA"),
    QStringLiteral("QUARTA-FEIRA"), QStringLiteral("QUINTA-FEIRA"), QStringLiteral("SEXTA-FEIRA"),
    QStringLiteral("SÁBADO")};
const std::array<QString, 7> kDayAbbrPt = {
    QStringLiteral("DOM"), QStringLiteral("SEG"), QStringLiteral("TER"), QStringLiteral("QUA"),
    QStringLiteral("QUI"), QStringLiteral("SEX"), QStringLiteral("SÁB")};
const std::array<QString, 7> kDaysEn = {
    QStringLiteral("SUNDAY"), QStringLiteral("MONDAY"), QStringLiteral("TUESDAY"),
    QStringLiteral("WEDNESDAY"), QStringLiteral("THURSDAY"), QStringLiteral("FRIDAY"),
    QStringLiteral("SATURDAY")};
const std::array<QString, 7> kDayAbbrEn = {
    QStringLiteral("SUN"), QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"),
    QStringLiteral("THU"), QStringLiteral("FRI"), QStringLiteral("SAT")};
const std::array<QString, 12> kRoman = {
    QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV"),
    QStringLiteral("V"), QStringLiteral("VI"), QStringLiteral("VII"), QStringLiteral("VIII"),
    QStringLiteral("IX"), QStringLiteral("X"), QStringLiteral("XI"), QStringLiteral("XII")};

template <size_t N>
int longest(const std::array<QString, N>& names)
{
    int n = 0;
    for (const QString& s : names)
        n = std::max(n, int(s.size()));
    return n;
}

// Upper case without accents, so "marco" finds "MARÇO".
QString fold(const QString& text)
{
    const QString decomposed = text.toUpper().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out;
}

int weekDay(const QDate& date) { return date.dayOfWeek() % 7; }  // 0 = Sunday

enum class K {
    Literal, Quoted, FM, FX, SYYYY, YYYY, YYY, YY, Y, RRRR, RR, CC, Q, MONTH, MON, MM, RM,
    WW, IW, W, DDD, DD, DAY, DY, D, J, HH24, HH12, HH, MI, SSSSS, SS, AMDOT, PMDOT, AM, PM
};

struct Token
{
    K kind;
    QString text;  // the picture as written (its case picks the case of names), or the literal
};

bool tokenizeOnce(const QString& format, QVector<Token>* tokens)
{
    static const struct {
        const char16_t* word;
        K kind;
    } words[] = {
        {u"SYYYY", K::SYYYY}, {u"YYYY", K::YYYY}, {u"YYY", K::YYY}, {u"YY", K::YY}, {u"Y", K::Y},
        {u"RRRR", K::RRRR}, {u"RR", K::RR}, {u"RM", K::RM}, {u"SCC", K::CC}, {u"CC", K::CC},
        {u"Q", K::Q}, {u"MONTH", K::MONTH}, {u"MON", K::MON}, {u"MM", K::MM}, {u"MI", K::MI},
        {u"WW", K::WW}, {u"W", K::W}, {u"IW", K::IW}, {u"DDD", K::DDD}, {u"DD", K::DD},
        {u"DAY", K::DAY}, {u"DY", K::DY}, {u"D", K::D}, {u"J", K::J}, {u"HH24", K::HH24},
        {u"HH12", K::HH12}, {u"HH", K::HH}, {u"SSSSS", K::SSSSS}, {u"SS", K::SS},
        {u"A.M.", K::AMDOT}, {u"P.M.", K::PMDOT}, {u"AM", K::AM}, {u"PM", K::PM},
        {u"FM", K::FM}, {u"FX", K::FX},
    };
    const QString upper = format.toUpper();
    int i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == u'"') {
            const int end = format.indexOf(u'"', i + 1);
            if (end < 0)
                return false;
            tokens->append({K::Quoted, format.mid(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        bool matched = false;
        for (const auto& w : words) {
            const QStringView word(w.word);
            if (QStringView(upper).mid(i).startsWith(word)) {
                tokens->append({w.kind, format.mid(i, word.size())});
                i += int(word.size());
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (c.isLetterOrNumber())
            return false;
        tokens->append({K::Literal, QString(c)});
        ++i;
    }
    return true;
}

// A statement applies one picture to many rows; parse each picture once per thread.
bool tokenize(const QString& format, QVector<Token>* tokens)
{
    thread_local PictureCache<QVector<Token>> cache;
    if (const auto* hit = cache.find(format)) {
        *tokens = *hit;
        return true;
    }
    if (!tokenizeOnce(format, tokens))
        return false;
    cache.put(format, *tokens);
    return true;
}

// "MONTH" -> JANEIRO, "Month" -> Janeiro, "month" -> janeiro.
QString styled(const QString& upperName, const QString& picture)
{
    if (picture.at(0).isLower())
        return upperName.toLower();
    if (picture.size() > 1 && picture.at(1).isLower())
        return upperName.left(1) + upperName.mid(1).toLower();
    return upperName;
}

QString padded(const QString& text, int width, bool fm)
{
    return fm ? text : text.leftJustified(width, u' ');
}

// Appends a non-negative field, zero-padded to its width unless FM is on.
void appendDigits(QString& text, qint64 value, int width, bool fm)
{
    char16_t buf[24];
    int n = 0;
    do {
        buf[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 24);
    if (!fm)
        while (n < width && n < 24)
            buf[n++] = u'0';
    while (n > 0)
        text.append(QChar(buf[--n]));
}

}  // namespace

bool formatDate(double days, const QString& format, const Nls& nls, QString* out, QString* error)
{
    QVector<Token> tokens;
    if (!tokenize(format, &tokens)) {
        *error = QStringLiteral("ORA-01821: date format not recognized");
        return false;
    }
    const Stamp s = split(days);
    const QDate& d = s.date;
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    const int hour = s.seconds / 3600, minute = s.seconds / 60 % 60, second = s.seconds % 60;
    const auto& months = nls.english ? kMonthsEn : kMonthsPt;
    const auto& monAbbr = nls.english ? kMonAbbrEn : kMonAbbrPt;
    const auto& dayNames = nls.english ? kDaysEn : kDaysPt;
    const auto& dayAbbr = nls.english ? kDayAbbrEn : kDayAbbrPt;

    bool fm = false;
    QString text;
    text.reserve(format.size() + 16);
    for (const Token& t : std::as_const(tokens)) {
        switch (t.kind) {
        case K::Literal:
        case K::Quoted: text += t.text; break;
        case K::FM: fm = !fm; break;
        case K::FX: break;
        case K::SYYYY:
        case K::YYYY:
        case K::RRRR: appendDigits(text, year, 4, fm); break;
        case K::YYY: appendDigits(text, year % 1000, 3, fm); break;
        case K::YY:
        case K::RR: appendDigits(text, year % 100, 2, fm); break;
        case K::Y: appendDigits(text, year % 10, 1, fm); break;
        case K::CC: appendDigits(text, (year + 99) / 100, 2, fm); break;
        case K::Q: text += QString::number((month - 1) / 3 + 1); break;
        case K::MM: appendDigits(text, month, 2, fm); break;
        case K::RM: text += padded(styled(kRoman[size_t(month - 1)], t.text), 4, fm); break;
        case K::MONTH:
            text += padded(styled(months[size_t(month - 1)], t.text), longest(months), fm);
            break;
        case K::MON: text += styled(monAbbr[size_t(month - 1)], t.text); break;
        case K::WW: appendDigits(text, (d.dayOfYear() - 1) / 7 + 1, 2, fm); break;
        case K::IW: appendDigits(text, d.weekNumber(), 2, fm); break;
        case K::W: text += QString::number((day - 1) / 7 + 1); break;
        case K::DDD: appendDigits(text, d.dayOfYear(), 3, fm); break;
        case K::DD: appendDigits(text, day, 2, fm); break;
        case K::D: text += QString::number(weekDay(d) + 1); break;
        case K::DAY:
            text += padded(styled(dayNames[size_t(weekDay(d))], t.text), longest(dayNames), fm);
            break;
        case K::DY: text += styled(dayAbbr[size_t(weekDay(d))], t.text); break;
        case K::J: appendDigits(text, d.toJulianDay(), 7, fm); break;
        case K::HH:
        case K::HH12: appendDigits(text, hour % 12 == 0 ? 12 : hour % 12, 2, fm); break;
        case K::HH24: appendDigits(text, hour, 2, fm); break;
        case K::MI: appendDigits(text, minute, 2, fm); break;
        case K::SS: appendDigits(text, second, 2, fm); break;
        case K::SSSSS: appendDigits(text, s.seconds, 5, fm); break;
        case K::AM:
        case K::PM: text += styled(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), t.text); break;
        case K::AMDOT:
        case K::PMDOT:
            text += styled(hour < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."), t.text);
            break;
        }
    }
    *out = text;
    return true;
}

namespace {

// Finds the longest of the names at the start of `rest` (accent- and case-blind).
template <size_t N>
int matchName(const QString& rest, const std::array<QString, N>& names, int* length)
{
    int best = -1, bestLength = 0;
    for (size_t i = 0; i < N; ++i) {
        const QString name = fold(names[i]);
        if (name.size() > bestLength && rest.startsWith(name)) {
            best = int(i);
            bestLength = int(name.size());
        }
    }
    *length = bestLength;
    return best;
}

}  // namespace

bool parseDate(const QString& text, const QString& format, const Nls& nls, double* days, QString* error)
{
    QVector<Token> tokens;
    if (!tokenize(format, &tokens)) {
        *error = QStringLiteral("ORA-01821: date format not recognized");
        return false;
    }
    const QDateTime now = currentDateTime();
    const QString input = fold(text);  // one character per character of the text, as accents fold
    int pos = 0;
    int year = 0, month = 0, day = 0, dayOfYear = 0, hour24 = -1, hour12 = -1, minute = 0, second = 0;
    int secondsOfDay = -1, pm = -1;
    qint64 julian = -1;

    auto fail = [&](const char* message) {
        *error = QString::fromUtf8(message);
        return false;
    };
    auto skipSpaces = [&] {
        while (pos < input.size() && input.at(pos).isSpace())
            ++pos;
    };
    // Reads 1..width digits; Oracle lets a short field end at the next separator.
    auto number = [&](int width, qint64* value, int* count) {
        skipSpaces();
        *value = 0;
        *count = 0;
        while (pos < input.size() && *count < width && input.at(pos).isDigit()) {
            *value = *value * 10 + input.at(pos).digitValue();
            ++pos;
            ++*count;
        }
        return *count > 0;
    };
    // A month written out, in full or abbreviated.
    auto monthName = [&] {
        int length = 0;
        const QString rest = input.mid(pos);
        int found = matchName(rest, nls.english ? kMonthsEn : kMonthsPt, &length);
        if (found < 0)
            found = matchName(rest, nls.english ? kMonAbbrEn : kMonAbbrPt, &length);
        if (found < 0)
            return false;
        month = found + 1;
        pos += length;
        return true;
    };
    auto rrYear = [&](int twoDigits) {
        const int current = now.date().year();
        int century = current / 100 * 100;
        if (current % 100 < 50 && twoDigits >= 50)
            century -= 100;
        else if (current % 100 >= 50 && twoDigits < 50)
            century += 100;
        return century + twoDigits;
    };

    for (const Token& t : std::as_const(tokens)) {
        if (t.kind == K::FM || t.kind == K::FX)
            continue;
        if (t.kind == K::Literal) {
            while (pos < input.size() && !input.at(pos).isLetterOrNumber())
                ++pos;
            continue;
        }
        skipSpaces();
        if (pos >= input.size())
            break;  // the rest of the picture takes its defaults
        qint64 v = 0;
        int count = 0;
        switch (t.kind) {
        case K::Quoted: {
            const QString literal = fold(t.text);
            if (!QStringView(input).mid(pos).startsWith(literal))
                return fail("ORA-01861: literal does not match format string");
            pos += int(literal.size());
            break;
        }
        case K::SYYYY:
        case K::YYYY:
            if (!number(4, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (v == 0)
                return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            year = int(v);
            break;
        case K::RRRR:
        case K::RR:
            if (!number(4, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            year = count <= 2 ? rrYear(int(v)) : int(v);
            if (year == 0)
                return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            break;
        case K::YYY:
        case K::YY:
        case K::Y: {
            // YY also reads a four-digit year, as Oracle lets it.
            const int width = t.kind == K::YYY ? 3 : t.kind == K::YY ? 4 : 1;
            if (!number(width, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (t.kind == K::YY && count > 2) {
                year = int(v);
                if (year == 0)
                    return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
                break;
            }
            // the digits given replace as many last digits of the current year: YY stays in this century
            const int unit = t.kind == K::YYY ? 1000 : t.kind == K::YY ? 100 : 10;
            year = now.date().year() / unit * unit + int(v);
            break;
        }
        case K::MM:
            if (input.at(pos).isLetter()) {  // MM also reads a month name, as Oracle lets it
                if (!monthName())
                    return fail("ORA-01843: not a valid month");
                break;
            }
            if (!number(2, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (v < 1 || v > 12)
                return fail("ORA-01843: not a valid month");
            month = int(v);
            break;
        case K::MONTH:
        case K::MON:
            if (!monthName())
                return fail("ORA-01843: not a valid month");
            break;
        case K::RM: {
            int length = 0;
            const int found = matchName(input.mid(pos), kRoman, &length);
            if (found < 0)
                return fail("ORA-01843: not a valid month");
            month = found + 1;
            pos += length;
            break;
        }
        case K::DD:
            if (!number(2, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (v < 1 || v > 31)
                return fail("ORA-01847: day of month must be between 1 and last day of month");
            day = int(v);
            break;
        case K::DDD:
            if (!number(3, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (v < 1 || v > 366)
                return fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
            dayOfYear = int(v);
            break;
        case K::D:
            if (!number(1, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (v < 1 || v > 7)
                return fail("ORA-01846: not a valid day of the week");
            break;
        case K::DAY:
        case K::DY: {
            int length = 0;
            const QString rest = input.mid(pos);
            int found = matchName(rest, nls.english ? kDaysEn : kDaysPt, &length);
            if (found < 0)
                found = matchName(rest, nls.english ? kDayAbbrEn : kDayAbbrPt, &length);
            if (found < 0)
                return fail("ORA-01846: not a valid day of the week");
            pos += length;
            break;
        }
        case K::J:
            if (!number(7, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (v < 1 || v > 5373484)
                return fail("ORA-01854: julian date must be between 1 and 5373484");
            julian = v;
            break;
        case K::HH24:
            if (!number(2, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (v > 23)
                return fail("ORA-01850: hour must be between 0 and 23");
            hour24 = int(v);
            break;
        case K::HH:
        case K::HH12:
            if (!number(2, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (v < 1 || v > 12)
                return fail("ORA-01849: hour must be between 1 and 12");
            hour12 = int(v);
            break;
        case K::MI:
            if (!number(2, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (v > 59)
                return fail("ORA-01851: minutes must be between 0 and 59");
            minute = int(v);
            break;
        case K::SS:
            if (!number(2, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (v > 59)
                return fail("ORA-01852: seconds must be between 0 and 59");
            second = int(v);
            break;
        case K::SSSSS:
            if (!number(5, &v, &count))
                return fail("ORA-01858: a non-numeric character was found where a numeric was expected");
            if (v > 86399)
                return fail("ORA-01853: seconds in day must be between 0 and 86399");
            secondsOfDay = int(v);
            break;
        case K::AM:
        case K::PM:
        case K::AMDOT:
        case K::PMDOT: {
            const QStringView rest = QStringView(input).mid(pos);
            if (rest.startsWith(u"A.M.") || rest.startsWith(u"P.M.")) {
                pm = rest.startsWith(u'P') ? 1 : 0;
                pos += 4;
            } else if (rest.startsWith(u"AM") || rest.startsWith(u"PM")) {
                pm = rest.startsWith(u'P') ? 1 : 0;
                pos += 2;
            } else {
                return fail("ORA-01855: AM/A.M. or PM/P.M. required");
            }
            break;
        }
        case K::CC:
        case K::Q:
        case K::WW:
        case K::IW:
        case K::W: return fail("ORA-01820: format code cannot appear in date input format");
        case K::Literal:
        case K::FM:
        case K::FX: break;
        }
    }
    skipSpaces();
    if (pos < input.size())
        return fail("ORA-01830: date format picture ends before converting entire input string");

    QDate date;
    if (julian >= 0) {
        date = QDate::fromJulianDay(julian);
    } else {
        const int y = year != 0 ? year : now.date().year();
        if (dayOfYear > 0) {
            const QDate first(y, 1, 1);
            if (dayOfYear > first.daysInYear())
                return fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
            date = first.addDays(dayOfYear - 1);
        } else {
            const int m = month != 0 ? month : now.date().month();
            const int dd = day != 0 ? day : 1;
            if (dd > QDate(y, m, 1).daysInMonth())
                return fail("ORA-01839: date not valid for month specified");
            date = QDate(y, m, dd);
        }
    }
    int h = 0;
    if (hour12 >= 0)
        h = hour12 % 12 + (pm == 1 ? 12 : 0);
    else if (hour24 >= 0)
        h = hour24;
    int seconds = h * 3600 + minute * 60 + second;
    if (secondsOfDay >= 0)
        seconds = secondsOfDay;
    *days = join(date, seconds);
    return true;
}

bool truncDate(double days, const QString& format, bool round, double* out, QString* error)
{
    const QString unit = format.trimmed().toUpper();
    const Stamp s = split(days);
    const QDate& d = s.date;
    const double dayFraction = s.seconds / 86400.0;
    // Week-like units start on a given day; ROUND moves to the next start from half a week on.
    auto weekFrom = [&](const QDate& start) {
        const qint64 offset = start.daysTo(d);
        const qint64 week = offset >= 0 ? offset / 7 : -((-offset + 6) / 7);
        QDate begin = start.addDays(week * 7);
        if (round && double(begin.daysTo(d)) + dayFraction >= 3.5)
            begin = begin.addDays(7);
        return join(begin, 0);
    };
    auto bySeconds = [&](int step) {
        qint64 total = std::llround(days * 86400.0);
        qint64 q = total / step;
        if (total % step < 0)
            --q;  // floor for dates before the epoch
        if (round && total - q * step >= step / 2)
            ++q;
        return double(q * step) / 86400.0;
    };

    if (unit == u"DD" || unit == u"DDD" || unit == u"J") {
        *out = join(d, 0) + (round && s.seconds >= 43200 ? 1 : 0);
    } else if (unit == u"HH" || unit == u"HH12" || unit == u"HH24") {
        *out = bySeconds(3600);
    } else if (unit == u"MI") {
        *out = bySeconds(60);
    } else if (unit == u"MM" || unit == u"MON" || unit == u"MONTH" || unit == u"RM") {
        QDate first(d.year(), d.month(), 1);
        if (round && d.day() >= 16)
            first = first.addMonths(1);
        *out = join(first, 0);
    } else if (unit == u"Q") {
        const int firstMonth = (d.month() - 1) / 3 * 3 + 1;
        QDate first(d.year(), firstMonth, 1);
        const int inQuarter = d.month() - firstMonth;  // 0, 1, 2
        if (round && (inQuarter == 2 || (inQuarter == 1 && d.day() >= 16)))
            first = first.addMonths(3);
        *out = join(first, 0);
    } else if (unit == u"YYYY" || unit == u"SYYYY" || unit == u"YEAR" || unit == u"SYEAR" ||
               unit == u"YYY" || unit == u"YY" || unit == u"Y" || unit == u"RRRR" || unit == u"RR") {
        QDate first(d.year(), 1, 1);
        if (round && d.month() >= 7)
            first = first.addYears(1);
        *out = join(first, 0);
    } else if (unit == u"CC" || unit == u"SCC") {
        const int start = (d.year() - 1) / 100 * 100 + 1;
        const bool up = round && (d.year() - 1) % 100 >= 50;
        *out = join(QDate(start + (up ? 100 : 0), 1, 1), 0);
    } else if (unit == u"IW") {
        *out = weekFrom(d.addDays(1 - d.dayOfWeek()));
    } else if (unit == u"D" || unit == u"DY" || unit == u"DAY") {
        *out = weekFrom(d.addDays(-weekDay(d)));
    } else if (unit == u"WW") {
        *out = weekFrom(QDate(d.year(), 1, 1));
    } else if (unit == u"W") {
        *out = weekFrom(QDate(d.year(), d.month(), 1));
    } else {
        *error = QStringLiteral("ORA-01821: date format not recognized");
        return false;
    }
    return true;
}

double addMonths(double days, qint64 months)
{
    const Stamp s = split(days);
    const QDate& d = s.date;
    const qint64 index = qint64(d.year()) * 12 + (d.month() - 1) + months;
    const int y = int(index >= 0 ? index / 12 : (index - 11) / 12);
    const int m = int(index - qint64(y) * 12) + 1;
    if (y < 1 || y > 9999)
        return std::nan("");  // no DATE holds it; the caller reports the year
    const int length = QDate(y, m, 1).daysInMonth();
    const int day = (d.day() == d.daysInMonth() || d.day() > length) ? length : d.day();
    return join(QDate(y, m, day), s.seconds);
}

double lastDay(double days)
{
    const Stamp s = split(days);
    return join(QDate(s.date.year(), s.date.month(), s.date.daysInMonth()), s.seconds);
}

double monthsBetween(double later, double earlier)
{
    const Stamp a = split(later), b = split(earlier);
    const double months = (a.date.year() - b.date.year()) * 12.0 + (a.date.month() - b.date.month());
    const bool aEnd = a.date.day() == a.date.daysInMonth(), bEnd = b.date.day() == b.date.daysInMonth();
    if (a.date.day() == b.date.day() || (aEnd && bEnd))
        return months;
    const double dayA = a.date.day() + a.seconds / 86400.0, dayB = b.date.day() + b.seconds / 86400.0;
    return round15(months + (dayA - dayB) / 31.0);
}

bool nextDay(double days, const QString& dayName, double* out, QString* error)
{
    const QString wanted = fold(dayName.trimmed());
    int target = -1;
    for (const auto* names : {&kDaysPt, &kDayAbbrPt, &kDaysEn, &kDayAbbrEn}) {
        for (size_t i = 0; i < names->size() && target < 0; ++i) {
            const QString name = fold((*names)[i]);
            // "SEGUNDA" names Monday as well as "SEGUNDA-FEIRA".
            if (wanted == name || (name.contains(u'-') && wanted == name.section(u'-', 0, 0)))
                target = int(i);
        }
    }
    if (target < 0) {
        *error = QStringLiteral("ORA-01846: not a valid day of the week");
        return false;
    }
    const Stamp s = split(days);
    int ahead = (target - weekDay(s.date) + 7) % 7;
    if (ahead == 0)
        ahead = 7;
    *out = join(s.date.addDays(ahead), s.seconds);
    return true;
}

bool extractPart(double days, const QString& part, double* out)
{
    const Stamp s = split(days);
    const QString p = part.trimmed().toUpper();
    if (p == u"YEAR")
        *out = s.date.year();
    else if (p == u"MONTH")
        *out = s.date.month();
    else if (p == u"DAY")
        *out = s.date.day();
    else if (p == u"HOUR")
        *out = s.seconds / 3600;
    else if (p == u"MINUTE")
        *out = s.seconds / 60 % 60;
    else if (p == u"SECOND")
        *out = s.seconds % 60;
    else
        return false;
    return true;
}

}  // namespace detail

QString dateToText(double days, const QString& format)
{
    if (format == u"DD/MM/YYYY") {
        // The module's own date format, written for every date shown as text.
        int year = 0, month = 0, day = 0;
        split(days).date.getDate(&year, &month, &day);
        if (year < 1 || year > 9999)
            return QString();
        const char16_t text[] = {char16_t(u'0' + day / 10), char16_t(u'0' + day % 10), u'/',
                                 char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'/',
                                 char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                                 char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10)};
        return QString(reinterpret_cast<const QChar*>(text), 10);
    }
    QString out, error;
    return detail::formatDate(days, format, detail::Nls(), &out, &error) ? out : QString();
}

bool textToDate(const QString& text, const QString& format, double* days, QString* error)
{
    QString message;
    const bool ok = detail::parseDate(text, format.isEmpty() ? QStringLiteral("DD/MM/YYYY HH24:MI:SS") : format,
                                      detail::Nls(), days, &message);
    if (!ok && error)
        *error = message;
    return ok;
}

}  // namespace db::sqlite::functions
