#pragma once
// Internals shared by the number, date and SQLite parts of the Oracle function library.
#include <QString>

#include <array>

namespace db::sqlite::functions::detail {

// The last pictures a thread used, parsed: a statement applies one picture to many rows, and
// comparing a short text is cheaper than hashing it.
template <typename Parsed>
class PictureCache
{
public:
    const Parsed* find(const QString& picture) const
    {
        for (const Entry& e : m_entries)
            if (e.used && e.picture == picture)
                return &e.parsed;
        return nullptr;
    }
    void put(const QString& picture, const Parsed& parsed)
    {
        m_entries[m_next] = {true, picture, parsed};
        m_next = (m_next + 1) % m_entries.size();
    }

private:
    struct Entry
    {
        bool used = false;
        QString picture;
        Parsed parsed;
    };
    std::array<Entry, 16> m_entries;
    size_t m_next = 0;
};

// The session's NLS settings that TO_CHAR / TO_NUMBER / TO_DATE may override per call.
struct Nls
{
    QChar decimal = u',';
    QChar group = u'.';
    bool english = false;  // NLS_DATE_LANGUAGE=AMERICAN/ENGLISH; Portuguese otherwise
};
// Reads "NLS_NUMERIC_CHARACTERS = ',.'" and "NLS_DATE_LANGUAGE = ..." of a third argument over `base`.
Nls parseNls(const QString& parameters, const Nls& base = Nls());

// True when the format is a number model (digits 9/0 with G, D, S, MI ...), not a date picture.
bool isNumberFormat(const QString& format);
bool formatNumber(double value, const QString& format, const Nls& nls, QString* out, QString* error);
bool parseNumber(const QString& text, const QString& format, const Nls& nls, double* value);

bool formatDate(double days, const QString& format, const Nls& nls, QString* out, QString* error);
bool parseDate(const QString& text, const QString& format, const Nls& nls, double* days, QString* error);

// TRUNC/ROUND of a date to the unit the format names (DD, MM, YYYY, HH24, MI, IW, D ...).
bool truncDate(double days, const QString& format, bool round, double* out, QString* error);
double addMonths(double days, qint64 months);
double lastDay(double days);
double monthsBetween(double later, double earlier);
bool nextDay(double days, const QString& dayName, double* out, QString* error);
// EXTRACT(part FROM date); false for a part it does not know.
bool extractPart(double days, const QString& part, double* out);

}  // namespace db::sqlite::functions::detail
