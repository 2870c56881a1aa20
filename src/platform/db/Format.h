#pragma once
// Number and date texts as the windows show them (Brazilian separators) and as Oracle writes
// numbers.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

// Shortest decimal text of a number, 15 significant digits, no exponent: 1.5 -> "1.5",
// 3.0 -> "3", 0.1 + 0.2 -> "0.3". decimalSeparator ',' gives the display form "1,5".
QString NumberText(double value, QChar decimalSeparator = QLatin1Char('.'));

// A display format of the platform: "0" digit, "#" optional digit, "." decimal point, ","
// thousands (anywhere in the integer part), quoted or other characters literal, up to three
// sections "positive;negative;zero". Written with ',' as decimal and '.' as thousands
// separator; rounding is decimal half away from zero (1.005 with "0.00" gives "1,01").
QString FormatFloat(const QString& format, double value);

// Date formats: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz, "m"/"mm" after an
// hour meaning minutes, "/" and ":" literal, quoted text literal. Portuguese names.
QString FormatDateTime(const QString& format, const QDateTime& value);

// "dd/mm/yyyy", with " hh:nn:ss" when the time is not midnight.
QString DateTimeText(const QDateTime& value);

// Reads a number typed as "1.234,50", "1234,5" or "1234.5"; false when it is not one.
bool ParseNumber(const QString& text, double& value);
// Reads "dd/mm/yyyy[ hh:nn[:ss]]" or ISO "yyyy-mm-dd[Thh:mm:ss]"; invalid when it is not one.
QDateTime ParseDateTime(const QString& text);

// Fractional days since 1899-12-30 (the database's date numbers) and back.
double DateTimeToDays(const QDateTime& value);
QDateTime DaysToDateTime(double days);

} // namespace db
