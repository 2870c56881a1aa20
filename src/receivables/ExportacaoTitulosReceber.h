#pragma once
// The receivable titles on screen as a CSV file for spreadsheets: one header line and one line
// per title, in the Windows ANSI code page.
#include <QByteArray>
#include <QString>

namespace db {
class Query;
}

namespace receivables {

// A field as the file holds it: as it is, or between double quotes (inner quotes doubled) when
// it holds the separator, a double quote or a line break, so no column shifts.
QString CampoCsv(const QString& texto);

// The file's bytes for every row of the list's query, first to last; the cursor does not move.
QByteArray CsvTitulosReceber(const db::Query& titulos);

} // namespace receivables
