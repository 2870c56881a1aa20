#pragma once
// Exporting what a grid shows to a spreadsheet file.
#include <QString>

namespace ui {
class DbGrid;
}

// The file chosen for an export, or empty text (cancelled, or an existing file the user
// would not replace). A name typed without extension ends in ".Null", which the export refuses;
// one typed with ".xls" becomes ".xlsx", and the user is told.
QString EscolheArquivoExportacao();

// Asks for the file and exports the grid; "Exportação do grid concluída." when done.
// Raises "Extensão de arquivo não suportada!" for a file that is not .xlsx.
void ExportaGridExcel(ui::DbGrid* grid);

// Writes every row of the grid's dataset, in the visible columns, titles on the first row,
// numbers and dates as typed cells with the columns' display formats, as an XLSX workbook.
// Raises on any extension but .xlsx, so a file's name always matches its format.
void ExportaGridArquivo(ui::DbGrid& grid, const QString& arquivo);

// A display format of the windows (",0.00", "##,###,##0.000", "dd/mm/yyyy hh:nn") as the
// spreadsheet writes it ("#,##0.00", "#,##0.000", "dd/mm/yyyy hh:mm").
QString FormatoPlanilha(const QString& formato);
