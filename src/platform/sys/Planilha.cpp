/*
 * Builds an XLSX workbook in memory with libxlsxwriter and writes it out on save. The workbook
 * owns the worksheets and formats; a sheet object only borrows its worksheet and its owner, so it
 * must not be used after the save or after the owner is gone. Cell writes obtain their format from
 * a cache in the owner, and their error codes become exceptions.
 */
#include "platform/sys/Planilha.h"

#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <xlsxwriter.h>

namespace sys {

namespace {

void check(lxw_error error, int row, int column)
{
    // Positions count from 0 in the code but from 1 in the message: row 0, column 2 is reported as
    // (1, 3).
    if (error != LXW_NO_ERROR)
        throw platform::Exception(QStringLiteral("Não foi possível gravar a célula (%1, %2) da planilha: %3")
                                      .arg(row + 1)
                                      .arg(column + 1)
                                      .arg(QString::fromUtf8(lxw_strerror(error))));
}

} // namespace

Planilha::Planilha(const QString& path) : m_path(path)
{
    m_workbook = workbook_new(QFile::encodeName(path).constData());
    if (!m_workbook)
        throw platform::Exception(
            QStringLiteral("Não foi possível criar a planilha %1").arg(QDir::toNativeSeparators(path)));
}

// Without a successful or failed save before it, this frees the workbook and writes no file.
Planilha::~Planilha()
{
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

Planilha::Sheet Planilha::addSheet(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // Checked separately because adding a sheet reports failure only as a null pointer, without
    // the reason that goes into the message.
    const lxw_error invalid = workbook_validate_sheet_name(m_workbook, utf8.constData());
    if (invalid != LXW_NO_ERROR)
        throw platform::Exception(QStringLiteral("Nome de planilha inválido \"%1\": %2")
                                      .arg(name, QString::fromUtf8(lxw_strerror(invalid))));
    lxw_worksheet* sheet = workbook_add_worksheet(m_workbook, utf8.constData());
    if (!sheet)
        throw platform::Exception(QStringLiteral("Não foi possível criar a planilha \"%1\"").arg(name));
    return Sheet(*this, sheet);
}

void Planilha::save()
{
    if (!m_workbook)
        throw platform::Exception(
            QStringLiteral("A planilha %1 já foi gravada.").arg(QDir::toNativeSeparators(m_path)));
    const lxw_error error = workbook_close(m_workbook); // frees the workbook in every case
    // The null pointer marks the workbook as gone: a second save() raises, and the destructor does
    // not free it again. The cached formats belonged to the workbook, so their pointers go too.
    m_workbook = nullptr;
    m_formats.clear();
    if (error != LXW_NO_ERROR)
        throw platform::Exception(
            QStringLiteral("Não foi possível gravar a planilha %1: %2")
                .arg(QDir::toNativeSeparators(m_path), QString::fromUtf8(lxw_strerror(error))));
}

lxw_format* Planilha::format(const CellFormat& cell)
{
    // A null format means the default cell style, so plain cells create no format.
    if (cell.numberFormat.isEmpty() && !cell.bold)
        return nullptr;
    // The lookup inserts a null slot for a new combination, which is then filled once. A thousand
    // date cells with the same code and weight therefore share one format.
    auto& slot = m_formats[{cell.numberFormat, cell.bold}];
    if (!slot) {
        slot = workbook_add_format(m_workbook);
        if (!cell.numberFormat.isEmpty())
            format_set_num_format(slot, cell.numberFormat.toUtf8().constData());
        if (cell.bold)
            format_set_bold(slot);
    }
    return slot;
}

void Planilha::Sheet::setText(int row, int column, const QString& text, const CellFormat& format)
{
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(),
                                 m_owner->format(format)),
          row, column);
}

void Planilha::Sheet::setNumber(int row, int column, double value, const CellFormat& format)
{
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, m_owner->format(format)),
          row, column);
}

void Planilha::Sheet::setDateTime(int row, int column, const QDateTime& value, const CellFormat& format)
{
    if (!value.isValid()) {
        // An invalid date leaves an empty cell that still carries the format, rather than raising.
        check(worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(column), m_owner->format(format)), row,
              column);
        return;
    }
    const QDate date = value.date();
    const QTime time = value.time();
    // Seconds take a fraction, so 7 s and 250 ms are passed as 7.25.
    lxw_datetime when{date.year(), date.month(),  date.day(),
                      time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
    check(
        worksheet_write_datetime(m_sheet, lxw_row_t(row), lxw_col_t(column), &when, m_owner->format(format)),
        row, column);
}

void Planilha::Sheet::setHeader(int row, const QStringList& titles)
{
    for (int column = 0; column < titles.size(); ++column)
        setText(row, column, titles[column], CellFormat{QString(), true});
}

void Planilha::Sheet::setColumnWidth(int column, double width)
{
    // The column is both first and last of the range; row 0 serves only the error message.
    check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr), 0, column);
}

} // namespace sys
