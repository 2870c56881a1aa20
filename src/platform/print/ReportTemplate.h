#pragma once
// Report templates kept as text (in a database column or a file): the page, the bands and their
// elements, one per line. Fields are named "pipeline.column"; the pipelines are the named data
// sets the caller binds, one of them walked by the detail band, the others read at their current
// row.
//
//   report "Nota Fiscal"                 title of the report
//   page 180 180                         paper width and height, millimetres
//   orientation portrait|landscape
//   margins 5 5 5 5                      left top right bottom
//   detail RBpp_ItemNota                 the pipeline the detail band walks
//   band title|pageheader|columnheader|detail|summary|pagefooter HEIGHT
//   group FIELD[;FIELD] [newpage] [reprint]    then "band groupheader H" / "band groupfooter H"
//   label X Y W H "text" [options]
//   field X Y W H PIPELINE.COLUMN ["format"] [sum|count|avg|min|max] [options]
//   memo X Y W H PIPELINE.COLUMN [options]
//   system X Y W H page|pages|pageofpages|date|time|datetime|title|record ["prefix"] [options]
//   line X1 Y1 X2 Y2 [pen W]
//   frame X Y W H [pen W]
//   picture X Y W H BASE64-PNG
//
// Options: left, right, center, bold, size N (points), name NAME. Numbers take a decimal point.
// Lines starting with '#' and empty lines are ignored; texts are in double quotes, with \" and
// \\ inside.
#include "platform/Errors.h"
#include "platform/print/ReportData.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace print {

class Report;

// A template that does not read: the message names the line.
class TemplateError : public platform::Exception
{
public:
    TemplateError(int line, const QString& problem);
    int line() const { return m_line; }

private:
    int m_line;
};

// Named pipelines seen by a report as one data set: the detail pipeline is walked, a field
// "PIPELINE.COLUMN" is read from its pipeline's current row, a bare column from the detail.
// The pipelines belong to the caller.
class PipelineData : public ReportData
{
public:
    void Add(const QString& name, ReportData* data);
    void Remove(const QString& name);
    bool Contains(const QString& name) const;
    ReportData* Pipeline(const QString& name) const;
    QStringList Names() const;
    void Clear();
    // The walked pipeline; empty or unknown: a single row made of the other pipelines.
    QString Detail;

    void First() override;
    void Next() override;
    bool Eof() const override;
    bool HasField(const QString& field) const override;
    QVariant Value(const QString& field) const override;
    db::FieldType Type(const QString& field) const override;
    QString DisplayText(const QString& field) const override;

private:
    // The pipeline and column a field names (null when the pipeline is not bound).
    ReportData* resolve(const QString& field, QString& column) const;
    QMap<QString, ReportData*> m_pipelines; // by upper-case name
    QStringList m_names;
    bool m_singleDone = false;
};

// Reads a template into a fresh layout of the report (its bands and groups replaced). With
// pipelines given, the report reads them and fields naming a pipeline they lack are refused;
// the template's "detail" line sets the walked pipeline. Throws TemplateError.
void LoadTemplate(const QString& text, Report& report, PipelineData* pipelines = nullptr);

// Empties a report's layout: no bands' elements, no groups, default page.
void ClearLayout(Report& report);

} // namespace print
