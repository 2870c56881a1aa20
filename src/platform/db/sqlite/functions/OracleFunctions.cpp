#include "OracleFunctions.h"

#include <sqlite3.h>

#include <QDate>
#include <QTime>
#include <cmath>
#include <mutex>

namespace db::sqlite::functions {

namespace {
const QDate kEpoch(1899, 12, 30);

std::mutex& clockMutex()
{
    static std::mutex m;
    return m;
}
std::function<QDateTime()>& clockOverride()
{
    static std::function<QDateTime()> f;
    return f;
}
}  // namespace

void registerAll(sqlite3*) {}

bool isOracleFunction(const QString&) { return false; }

double toDays(const QDateTime& dateTime)
{
    const qint64 day = kEpoch.daysTo(dateTime.date());
    const int secs = dateTime.time().msecsSinceStartOfDay() / 1000;
    return double(day) + secs / 86400.0;
}

QDateTime fromDays(double days)
{
    const double whole = std::floor(days);
    qint64 secs = std::llround((days - whole) * 86400.0);
    qint64 day = qint64(whole);
    if (secs >= 86400) {
        ++day;
        secs -= 86400;
    }
    return QDateTime(kEpoch.addDays(day), QTime(0, 0).addSecs(int(secs)));
}

double round15(double value)
{
    if (!std::isfinite(value) || value == 0)
        return value;
    return std::strtod(QByteArray::number(value, 'g', 15).constData(), nullptr);
}

QString numberToText(double value) { return QString::number(round15(value), 'g', 15); }
QString formatNumber(double value, const QString&) { return numberToText(value); }
bool textToNumber(const QString& text, const QString&, double* value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok;
}
double roundNumber(double value, int) { return value; }
double truncNumber(double value, int) { return value; }
QString dateToText(double days, const QString&) { return fromDays(days).toString(QStringLiteral("dd/MM/yyyy")); }
bool textToDate(const QString&, const QString&, double*, QString*) { return false; }

QDateTime currentDateTime()
{
    {
        std::lock_guard lock(clockMutex());
        if (clockOverride())
            return clockOverride()();
    }
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

void setClockForTests(std::function<QDateTime()> clock)
{
    std::lock_guard lock(clockMutex());
    clockOverride() = std::move(clock);
}

}  // namespace db::sqlite::functions
