// TARVO.EXTENSO_INGLES (value): an amount in English words, as export invoices print it
// ("ONE THOUSAND TWO HUNDRED THIRTY-FOUR AND 50/100").
#include "database/packages/Packages.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"

#include <QStringList>
#include <cmath>

namespace database::packages {

namespace {

// Indexed by the number itself, 0 to 19, so the order of the words matters.
const char* const kUnits[] = {"ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",
                              "FIVE",    "SIX",     "SEVEN",     "EIGHT",    "NINE",
                              "TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                              "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
// Indexed by the tens digit; the first two stay blank because upTo999 takes numbers below 20 from
// kUnits.
const char* const kTens[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                             "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

// Expects 0 to 999, since the hundreds digit indexes kUnits; 0 gives an empty text, not "ZERO".
QString upTo999(int n)
{
    QStringList parts;
    if (n >= 100) {
        parts << QString::fromLatin1(kUnits[n / 100]) + QStringLiteral(" HUNDRED");
        n %= 100;
    }
    // 34 gives "THIRTY-FOUR" and 40 plain "FORTY"; a remainder of 0 adds nothing, so 200 stays
    // "TWO HUNDRED".
    if (n >= 20)
        parts << QString::fromLatin1(kTens[n / 10]) +
                     (n % 10 ? QStringLiteral("-") + QString::fromLatin1(kUnits[n % 10]) : QString());
    else if (n > 0)
        parts << QString::fromLatin1(kUnits[n]);
    return parts.join(u' ');
}

QString ExtensoIngles(double valor)
{
    // Rounding to integer cents before the split lets the fraction carry: 1.999 becomes 200 cents,
    // "TWO AND 00/100". The sign is dropped.
    const qint64 cents = std::llround(db::sqlite::functions::roundNumber(std::fabs(valor), 2) * 100.0);
    qint64 whole = cents / 100;
    // The loop below would produce no groups for zero, leaving nothing before " AND".
    if (whole == 0)
        return QStringLiteral("ZERO AND %1/100").arg(int(cents % 100), 2, 10, QLatin1Char('0'));
    static const char* const scales[] = {"", " THOUSAND", " MILLION", " BILLION", " TRILLION"};
    QStringList groups;
    // Takes three digits at a time from the right, hence the prepend: 1234 yields 234, then 1 with
    // " THOUSAND".
    for (int i = 0; whole > 0 && i < 5; ++i, whole /= 1000) {
        // An all-zero group is skipped with its scale word, so 1000000 is just "ONE MILLION".
        if (whole % 1000)
            groups.prepend(upTo999(int(whole % 1000)) + QString::fromLatin1(scales[i]));
    }
    return groups.join(u' ') + QStringLiteral(" AND %1/100").arg(int(cents % 100), 2, 10, QLatin1Char('0'));
}

} // namespace

void RegisterExtensoIngles(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(QStringLiteral("TARVO.EXTENSO_INGLES"), 1, 1,
                         [](db::sqlite::Engine&, const QVector<QVariant>& args) -> QVariant {
                             if (args.value(0).isNull())
                                 return QVariant();
                             return ExtensoIngles(args.value(0).toDouble());
                         });
}

} // namespace database::packages
