// Oracle NUMBER semantics on doubles: every value is read as its decimal text at 15
// significant digits, so rounding and text conversion work on the digits a user sees.
#include "Detail.h"
#include "OracleFunctions.h"

#include <QRegularExpression>
#include <QVector>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace db::sqlite::functions {

namespace {

// value = 0.digits x 10^exponent; digits carry no trailing zeros, zero has none.
struct Decimal
{
    bool negative = false;
    std::string digits;
    // The point sits just before the first digit: 123.45 is digits "12345" with exponent 3, and
    // 0.00123 is "123" with exponent -2.
    int exponent = 0;
};

// Prints the value in scientific form with 14 decimals, which gives 15 significant digits, and
// strips the point, the exponent and trailing zeros. Empty digits are how callers recognise zero,
// so they test for that before indexing.
Decimal toDecimal(double value)
{
    Decimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    char buf[40];
    const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < end && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    int exponent = 0;
    // from_chars takes a leading minus but not a leading plus, so a plus has to be stepped over
    // while a minus is left in the text.
    if (p < end)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    // Scientific form has one digit before the point and Decimal has none, hence the shift by one.
    d.exponent = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d = Decimal();
    return d;
}

// Reads the mantissa as a whole number times 10^exponent, so "12345" with -2 gives 123.45. Going
// through text gives the double nearest to that decimal, without the error that repeated
// multiplying by ten would add. A mantissa that is empty or all zeros returns a plain 0.0, so
// rounding a small negative value away leaves no negative zero.
double fromMantissa(bool negative, const std::string& mantissa, int exponent)
{
    if (mantissa.empty() || mantissa.find_first_not_of('0') == std::string::npos)
        return 0.0;
    const std::string text = mantissa + "e" + std::to_string(exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative ? -value : value;
}

// Digits before and after the decimal point of |value| rounded (or cut) to `decimals` places.
struct Fixed
{
    std::string integer;   // no leading zeros; empty when the integer part is zero
    std::string fraction;  // exactly `decimals` digits (decimals >= 0)
    bool negative = false;
    bool zero = true;
};

// Works on decimal digits instead of scaling the double. 2.675 at 2 places has digits "2675" and
// exponent 1, so 3 digits are kept, the next one is 5 and the result is 2.68, although the stored
// double lies slightly below 2.675. Negative `decimals` round left of the point: 1250 at -2 gives
// 1300.
double roundOrTrunc(double value, int decimals, bool round)
{
    const Decimal d = toDecimal(value);
    if (d.digits.empty())
        return 0.0;
    // Count of leading digits that survive. It is zero or less when the cut falls at or before the
    // first digit.
    const long keep = long(d.exponent) + decimals;
    // Nothing to cut, yet the value is still rebuilt from its digits, so the result is limited to
    // 15 significant digits here too.
    if (keep >= long(d.digits.size()))
        return fromMantissa(d.negative, d.digits, d.exponent - int(d.digits.size()));
    // The first digit lies at least two places below the last one kept, so it cannot round up.
    // With keep equal to 0 it still can: 0.5 at 0 places has an empty mantissa here and becomes 1
    // through the carry below.
    if (keep < 0)
        return 0.0;
    std::string mantissa = d.digits.substr(0, size_t(keep));
    if (round && d.digits[size_t(keep)] >= '5') {
        int i = int(mantissa.size()) - 1;
        // Carry through trailing nines. 9.99 at 1 place keeps "99", which turns into "00" and then
        // "100" with exponent -1, that is 10. The exponent needs no adjusting, because the
        // mantissa is read as a whole number.
        while (i >= 0 && mantissa[size_t(i)] == '9')
            mantissa[size_t(i--)] = '0';
        if (i < 0)
            mantissa.insert(mantissa.begin(), '1');
        else
            ++mantissa[size_t(i)];
    }
    return fromMantissa(d.negative, mantissa, d.exponent - int(keep));
}

// Rounds first and then lays the digits out by place, so a carry into a new integer digit is
// already in the result. `decimals` must not be negative, since it sizes the fraction.
Fixed toFixed(double value, int decimals)
{
    Fixed f;
    const Decimal d = toDecimal(roundOrTrunc(value, decimals, true));
    f.fraction.assign(size_t(decimals), '0');
    if (d.digits.empty())
        return f;
    f.zero = false;
    // Set only once the rounded value is known to be nonzero: -0.004 at 2 places comes out as an
    // unsigned zero.
    f.negative = d.negative;
    for (size_t i = 0; i < d.digits.size(); ++i) {
        const long place = long(d.exponent) - 1 - long(i);  // power of ten of this digit
        if (place >= 0) {
            // The first digit has the highest place, so it fixes the length of the integer part.
            // Filling with zeros supplies those that Decimal strips: 1200 is stored as "12" with
            // exponent 4 and becomes "1200".
            if (f.integer.empty())
                f.integer.assign(size_t(place) + 1, '0');
            f.integer[f.integer.size() - 1 - size_t(place)] = d.digits[i];
        } else if (-place <= decimals) {
            f.fraction[size_t(-place - 1)] = d.digits[i];
        }
    }
    return f;
}

}  // namespace

// Drops the noise beyond 15 significant digits, so 0.1 + 0.2 gives the same double as 0.3.
// Infinities and NaN pass through, and negative zero becomes plain zero.
double round15(double value)
{
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? 0.0 : value;
    // Most values have 15 significant digits or fewer: rounding gives them back unchanged, and
    // their shortest text tells so far faster than rounding does (every row read passes here).
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return value;
    char buf[40];
    const char* shortest = std::to_chars(buf, buf + sizeof buf, value).ptr;
    int digits = 0;
    // Leading zeros, as in 0.00123, are not significant and are not counted. The loop stops at 'e'
    // so that exponent digits are not counted either.
    for (const char* p = buf; p < shortest && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && (digits > 0 || *p != '0'))
            ++digits;
    if (digits <= 15)
        return value;
    const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr;
    // Starts as the input because from_chars leaves its target untouched when the text is out of
    // range, which can happen when the largest doubles round up.
    double rounded = value;
    std::from_chars(buf, end, rounded);
    return rounded;
}

double roundNumber(double value, int decimals) { return roundOrTrunc(value, decimals, true); }
// Cuts toward zero: -2.79 at 1 place gives -2.7.
double truncNumber(double value, int decimals) { return roundOrTrunc(value, decimals, false); }

// Builds the text with '.' and swaps in the session's character at the end. No zero is written
// before the point, so 0.05 gives ".05", and no trailing zeros follow it.
QString numberToText(double value, QChar decimal)
{
    if (std::isnan(value))
        return QStringLiteral("Nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("~") : QStringLiteral("-~");
    const Decimal d = toDecimal(value);
    if (d.digits.empty())
        return QStringLiteral("0");
    std::string out = d.negative ? "-" : "";
    const int n = int(d.digits.size());
    if (d.exponent > 40 || d.exponent < -38) {
        // Too long for the 40 characters Oracle prints plainly.
        out += d.digits.substr(0, 1);
        if (n > 1)
            out += "." + d.digits.substr(1);
        // Decimal puts the point before the first digit, while this text puts it after, so the
        // printed exponent is one lower: 1.5e45 is stored with exponent 46 and prints as
        // "1.5E+45".
        const int e = d.exponent - 1;
        out += (e < 0 ? "E-" : "E+");
        const std::string digits = std::to_string(std::abs(e));
        out += (digits.size() < 2 ? "0" : "") + digits;
    } else if (d.exponent <= 0) {
        out += "." + std::string(size_t(-d.exponent), '0') + d.digits;
    } else if (d.exponent >= n) {
        out += d.digits + std::string(size_t(d.exponent - n), '0');
    } else {
        out += d.digits.substr(0, size_t(d.exponent)) + "." + d.digits.substr(size_t(d.exponent));
    }
    QString text = QString::fromLatin1(out.c_str());
    if (decimal != u'.')
        text.replace(u'.', decimal);
    return text;
}

namespace detail {

// Each setting is searched for on its own, so their order does not matter and one that is absent
// keeps its value from `base`.
Nls parseNls(const QString& parameters, const Nls& base)
{
    Nls nls = base;
    static const QRegularExpression numeric(
        QStringLiteral(R"(NLS_NUMERIC_CHARACTERS\s*=\s*'?(.)(.)'?)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression language(QStringLiteral(R"(NLS_DATE_LANGUAGE\s*=\s*'?([A-Z ]+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (const auto m = numeric.match(parameters); m.hasMatch()) {
        // The first character is the decimal one and the second the group one, so ',.' reads
        // 1.234,5 as one thousand and more.
        nls.decimal = m.captured(1).at(0);
        nls.group = m.captured(2).at(0);
    }
    if (const auto m = language.match(parameters); m.hasMatch()) {
        const QString lang = m.captured(1).trimmed().toUpper();
        // Naming any other language turns English off, even when `base` had it on.
        nls.english = lang == u"AMERICAN" || lang == u"ENGLISH";
    }
    return nls;
}

namespace {

// Group and Decimal stand for the characters in Nls, while Comma and Period are literal.
// Formatting and parsing both depend on this difference.
enum class NumElem { Nine, Zero, Group, Comma, Decimal, Period };

struct NumberModel
{
    bool fm = false;
    bool leadingS = false, trailingS = false, trailingMI = false, pr = false, dollar = false;
    bool blankZero = false;
    // The positional elements from left to right. Signs, '$', B and FM are kept as flags instead,
    // so the body's size counts only digit and separator places.
    QVector<NumElem> body;
};

// Only sets flags and appends to the body, so `model` must arrive freshly constructed. After a
// false return it may be partly filled.
bool parseNumberModelOnce(const QString& format, NumberModel* model)
{
    const QString f = format.toUpper();
    int i = 0;
    bool seenDigit = false;
    int decimals = 0;
    while (i < f.size()) {
        // Two-letter elements are tried before single characters. MI and PR are accepted only at
        // the very end of the picture.
        const QStringView rest = QStringView(f).mid(i);
        if (rest.startsWith(u"FM")) {
            model->fm = true;
            i += 2;
        } else if (rest.startsWith(u"MI")) {
            if (i + 2 != f.size())
                return false;
            model->trailingMI = true;
            i += 2;
        } else if (rest.startsWith(u"PR")) {
            if (i + 2 != f.size())
                return false;
            model->pr = true;
            i += 2;
        } else {
            const QChar c = f.at(i++);
            switch (c.unicode()) {
            case u'9': model->body.append(NumElem::Nine); seenDigit = true; break;
            case u'0': model->body.append(NumElem::Zero); seenDigit = true; break;
            case u'G': model->body.append(NumElem::Group); break;
            case u',': model->body.append(NumElem::Comma); break;
            case u'D': model->body.append(NumElem::Decimal); ++decimals; break;
            case u'.': model->body.append(NumElem::Period); ++decimals; break;
            case u'$': model->dollar = true; break;
            case u'B': model->blankZero = true; break;
            case u'S':
                // S leads only when no digit, separator or '$' came before it. Otherwise it must
                // be the last character.
                if (model->body.isEmpty() && !model->dollar)
                    model->leadingS = true;
                else if (i == f.size())
                    model->trailingS = true;
                else
                    return false;
                break;
            default: return false;
            }
        }
    }
    const int signs = int(model->leadingS) + int(model->trailingS) + int(model->trailingMI) + int(model->pr);
    // The digit requirement keeps date pictures out: "MI" alone consists of a known element, but
    // has no 9 or 0 and is refused.
    return seenDigit && decimals <= 1 && signs <= 1;
}

// Parsed once per thread and picture, as a statement formats many rows alike.
bool parseNumberModel(const QString& format, NumberModel* model)
{
    // One cache per thread needs no lock. Refused pictures are stored as well, so a wrong one is
    // not parsed again for each row.
    thread_local PictureCache<std::pair<bool, NumberModel>> cache;
    if (const auto* hit = cache.find(format)) {
        *model = hit->second;
        return hit->first;
    }
    const bool ok = parseNumberModelOnce(format, model);
    cache.put(format, {ok, *model});
    return ok;
}

// Oracle's plain number text: [+-] digits [. digits] [E [+-] digits], or [+-] . digits ...
bool isPlainNumber(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    auto digitsFrom = [&] {
        const int start = i;
        while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9')
            ++i;
        return i - start;
    };
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    int mantissa = digitsFrom();
    if (i < n && text.at(i) == u'.') {
        ++i;
        mantissa += digitsFrom();
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "+" do
    // not.
    if (mantissa == 0)
        return false;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        if (digitsFrom() == 0)
            return false;
    }
    return i == n;
}

}  // namespace

bool isNumberFormat(const QString& format)
{
    NumberModel model;
    return parseNumberModel(format, &model);
}

// Returns false, with `error` set, only for an invalid picture. A value too large for the picture
// is a success whose text is all '#'.
bool formatNumber(double value, const QString& format, const Nls& nls, QString* out, QString* error)
{
    NumberModel model;
    if (!parseNumberModel(format, &model)) {
        *error = QStringLiteral("ORA-01481: invalid number format model");
        return false;
    }
    const NumberModel& m = model;  // read only: the cached picture stays shared
    int point = -1, intDigits = 0, fracDigits = 0;
    for (int i = 0; i < m.body.size(); ++i) {
        const NumElem e = m.body[i];
        if (e == NumElem::Decimal || e == NumElem::Period)
            point = i;
        else if (e == NumElem::Nine || e == NumElem::Zero)
            (point < 0 ? intDigits : fracDigits)++;
    }
    const int intEnd = point < 0 ? int(m.body.size()) : point;

    // One place for each body element, one for '$', and one for the sign or two for the angle
    // brackets of PR. "999.99" is therefore 7 wide.
    const int width = int(m.body.size()) + (m.dollar ? 1 : 0) + (m.pr ? 2 : 1);

    Fixed fx = toFixed(value, fracDigits);
    // Tested after rounding: 99.6 under "99" becomes 100, needs three digits and prints "###".
    if (int(fx.integer.size()) > intDigits) {
        *out = QString(width, u'#');
        return true;
    }
    if (m.blankZero && fx.zero) {
        *out = m.fm ? QString() : QString(width, u' ');
        return true;
    }
    // A value that is exactly zero still shows its integer zero.
    if (fx.integer.empty() && value == 0 && intDigits > 0)
        fx.integer = "0";

    // Which integer positions print: the value's own digits and every position from the
    // leftmost '0' element on; a separator prints only after a printed digit.
    int firstZero = intEnd;
    for (int i = 0; i < intEnd; ++i)
        if (m.body[i] == NumElem::Zero) {
            firstZero = i;
            break;
        }
    int remaining = int(fx.integer.size());
    int firstShown = intEnd;
    // Walks from the units leftward, using up one digit of the value per digit position. For 1234
    // under "9G999G999" it stops at the '9' before the second G, so the first G is left out and
    // the text is "1.234" with '.' as the group character.
    for (int i = intEnd - 1; i >= 0; --i) {
        const NumElem e = m.body[i];
        if (e != NumElem::Nine && e != NumElem::Zero)
            continue;
        if (remaining > 0 || i >= firstZero)
            firstShown = i;
        if (remaining > 0)
            --remaining;
    }

    QString number;
    number.reserve(m.body.size() + 2);
    if (m.dollar)
        number.append(u'$');
    // Digits of the integer part, right-aligned on the digit positions that print.
    int shownDigits = 0;
    for (int i = firstShown; i < intEnd; ++i)
        shownDigits += m.body[i] == NumElem::Nine || m.body[i] == NumElem::Zero;
    // For 7 under "0999" four positions print and the value has one digit, so this starts at -3
    // and yields "0007".
    int next = int(fx.integer.size()) - shownDigits;  // negative: leading zeros first
    for (int i = firstShown; i < intEnd; ++i) {
        switch (m.body[i]) {
        case NumElem::Nine:
        case NumElem::Zero:
            number.append(next < 0 ? QChar(u'0') : QChar::fromLatin1(fx.integer[size_t(next)]));
            ++next;
            break;
        case NumElem::Group: number.append(nls.group); break;
        case NumElem::Comma: number.append(u','); break;
        default: break;
        }
    }
    if (point >= 0) {
        number.append(m.body[point] == NumElem::Decimal ? nls.decimal : QChar(u'.'));
        size_t f = 0;
        // Starts after the decimal character, so that character stays even when every fraction
        // digit goes: 5 under "FM9.9" gives "5.". A '0' element protects the digits to its left,
        // so 1.5 gives "1.500" under "FM9.990" but "1.5" under "FM9.999".
        qsizetype keep = number.size();  // with FM, trailing zeros under '9' go away
        for (int i = point + 1; i < m.body.size(); ++i) {
            const NumElem e = m.body[i];
            if (e != NumElem::Nine && e != NumElem::Zero)
                continue;
            // toFixed was given the count of digit elements after the point, so there is exactly
            // one fraction digit for each.
            const char digit = fx.fraction[f++];
            number.append(QChar::fromLatin1(digit));
            if (digit != '0' || e == NumElem::Zero)
                keep = number.size();
        }
        if (m.fm)
            number.truncate(keep);
    }

    // Taken from the rounded value, so a negative number that rounds to zero gets no minus sign.
    const bool negative = fx.negative;
    QChar prefix, suffix;  // null: none
    if (m.leadingS)
        prefix = negative ? u'-' : u'+';
    else if (m.trailingS)
        suffix = negative ? u'-' : u'+';
    else if (m.trailingMI)
        suffix = negative ? u'-' : u' ';
    else if (m.pr)
        prefix = negative ? u'<' : u' ', suffix = negative ? u'>' : u' ';
    else
        prefix = negative ? u'-' : u' ';
    if (m.fm) {
        // FM drops the blanks: the sign's place of a positive value included.
        if (prefix == u' ')
            prefix = QChar();
        if (suffix == u' ')
            suffix = QChar();
    }

    const int length = int(number.size()) + !prefix.isNull() + !suffix.isNull();
    QString text;
    text.reserve(std::max(length, width));
    // Padding goes on the left, before the sign. 12.5 under "999.99" has 6 characters with its
    // blank sign, so one more space fills the 7.
    if (!m.fm)
        text.fill(u' ', std::max(0, width - length));
    if (!prefix.isNull())
        text.append(prefix);
    text.append(number);
    if (!suffix.isNull())
        text.append(suffix);
    *out = text;
    return true;
}

// Uses the picture only to learn which signs and separators to expect; the number of digits is not
// checked against it. The text is reduced to a plain number with '.' and then converted. On
// failure `value` is left untouched.
bool parseNumber(const QString& input, const QString& format, const Nls& nls, double* value)
{
    QString text = input.trimmed();
    bool negative = false;
    if (!format.isEmpty()) {
        NumberModel model;
        if (!parseNumberModel(format, &model))
            return false;
        const NumberModel& m = model;
        bool nlsSeparators = false, literalSeparators = false;
        for (NumElem e : m.body) {
            nlsSeparators |= e == NumElem::Group || e == NumElem::Decimal;
            literalSeparators |= e == NumElem::Comma || e == NumElem::Period;
        }
        if (m.pr && text.startsWith(u'<') && text.endsWith(u'>')) {
            negative = true;
            text = text.mid(1, text.size() - 2).trimmed();
        }
        // Only a sign at the end is taken off here. A leading one stays in the text and is handled
        // by the plain number check and the conversion.
        if ((m.trailingMI || m.trailingS) && (text.endsWith(u'-') || text.endsWith(u'+'))) {
            negative = text.endsWith(u'-');
            text.chop(1);
        }
        if (m.dollar)
            text.remove(u'$');
        if (nlsSeparators && !literalSeparators) {
            // The group character must go first. With ',' as decimal and '.' as group, "1.234,5"
            // becomes "1234,5" and then "1234.5"; in the other order the new decimal point would
            // be removed too.
            text.remove(nls.group);
            text.replace(nls.decimal, u'.');
        } else {
            text.remove(u',');
        }
    } else if (nls.decimal != u'.') {
        // without a picture only the session's decimal character separates the decimals
        if (text.contains(u'.'))
            return false;
        text.replace(nls.decimal, u'.');
    }
    if (!isPlainNumber(text))
        return false;
    bool ok = false;
    double v = text.toDouble(&ok);
    // Rejects numbers beyond the range of a double, such as 1e400.
    if (!ok || !std::isfinite(v))
        return false;
    *value = round15(negative ? -v : v);
    return true;
}

}  // namespace detail

// Uses the default separators, ',' for decimals and '.' for groups. The error text is dropped, and
// an invalid picture gives a null string.
QString formatNumber(double value, const QString& format)
{
    QString out, error;
    return detail::formatNumber(value, format, detail::Nls(), &out, &error) ? out : QString();
}

bool textToNumber(const QString& text, const QString& format, double* value)
{
    return detail::parseNumber(text, format, detail::Nls(), value);
}

// Passes no picture, so the session's decimal character is the only separator accepted: with ','
// the text "1,5" is read and "1.5" is refused.
bool textToNumber(const QString& text, const NumericCharacters& session, double* value)
{
    detail::Nls nls;
    nls.decimal = session.decimal;
    nls.group = session.group;
    return detail::parseNumber(text, QString(), nls, value);
}

}  // namespace db::sqlite::functions
