#pragma once
// The page frame every banded report of the module shares, and listings built at run time
// from a grid's columns (the browse windows' print button).
#include "platform/db/Field.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

namespace print {

class Report;

// Positions of listing columns are in the grid's units: pixels at 96 per inch.
double PixelsToMm(double pixels);

// Title right-aligned (`QRLabel1`), the logo (`QRImage1`, left out when null) and a line in the
// page header; in the footer a line, the suite's name on the left and, on the right, "Emissão:"
// (`QRLabel5`) with the date and time (`QRSysData1`) and "Página:" (`QRLabel6`) with the page
// number (`QRSysData2`).
void ApplyDefaultFrame(Report& report, const QString& title, const QImage& logo = {},
                       const QString& suiteName = {});

struct ListingColumn
{
    QString title;
    int width = 64; // pixels, as the grid shows it
    QString field;
    db::FieldType type = db::FieldType::Unknown;
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString displayFormat; // empty: the field's own display text
    bool visible = true;
};

// Which listing: the newer one aligns by field type and lists hidden columns of a data grid;
// the older one takes the grid's alignments and lists only visible columns.
enum class ListingKind { Listagem5, Listagem };
// The grid the columns come from: a table view also right-aligns text and dates; a banded
// view lists only its visible columns.
enum class ListingGrid { DataGrid, TableView, BandedView };

struct ListingResult
{
    QStringList listed;  // titles of the columns printed
    QStringList dropped; // titles of the columns that did not fit even in landscape
};

// Adds a bold title to the column header and a data text to the detail for each column, 10
// pixels right of the previous one. A column past the band's width turns a portrait page to
// landscape (the footer's items move right with the page); one that still does not fit is
// left out.
ListingResult BuildListing(Report& report, const QVector<ListingColumn>& columns,
                           ListingKind kind = ListingKind::Listagem5,
                           ListingGrid grid = ListingGrid::DataGrid);

} // namespace print
