#pragma once
// A spreadsheet file (XLSX) written directly: sheets, cells of text, number and date with
// their display formats, column widths. Nothing is on disk before save().
#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <utility>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sys {

struct CellFormat
{
    QString numberFormat; // Excel's codes: "#,##0.00", "dd/mm/yyyy", "0"
    bool bold = false;
};

class Planilha
{
public:
    class Sheet
    {
    public:
        // Rows and columns count from 0. Each raises platform::Exception on a cell the
        // format cannot hold (beyond its last row or column, a text too long).
        void setText(int row, int column, const QString& text, const CellFormat& format = {});
        void setNumber(int row, int column, double value, const CellFormat& format = {});
        void setDateTime(int row, int column, const QDateTime& value,
                         const CellFormat& format = {QStringLiteral("dd/mm/yyyy"), false});
        // A bold row of texts from column 0: the header of a listing.
        void setHeader(int row, const QStringList& titles);
        // In characters of the default font, as the spreadsheet counts them.
        void setColumnWidth(int column, double width);

    private:
        friend class Planilha;
        Sheet(Planilha& owner, lxw_worksheet* sheet) : m_owner(&owner), m_sheet(sheet) {}
        Planilha* m_owner;
        lxw_worksheet* m_sheet;
    };

    explicit Planilha(const QString& path);
    ~Planilha();
    Planilha(const Planilha&) = delete;
    Planilha& operator=(const Planilha&) = delete;

    // Sheet names follow the format's rules (at most 31 characters, none of []:*?/\).
    Sheet addSheet(const QString& name);
    // Writes the file; raises platform::Exception when it cannot.
    void save();

private:
    lxw_format* format(const CellFormat& format);

    QString m_path;
    lxw_workbook* m_workbook;
    std::map<std::pair<QString, bool>, lxw_format*> m_formats;
};

} // namespace sys
