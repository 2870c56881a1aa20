/*
 * Reads a report layout from line-based text and joins several named row sources into the one
 * source a report walks. LoadTemplate hands each line to a Reader, which splits it into tokens and
 * then sets a page property, declares a group, opens a band or adds an element to the band opened
 * last. The first bad line throws an error with its number, and the target report is filled only
 * after every line has been read. In the joined source the pipeline named by Detail sets the pace,
 * and fields are addressed as pipeline.column.
 */
#include "platform/print/ReportTemplate.h"

#include "platform/print/Report.h"

#include <QByteArray>

namespace print {

TemplateError::TemplateError(int line, const QString& problem)
    : platform::Exception(QStringLiteral("Erro no layout, linha %1: %2").arg(line).arg(problem)), m_line(line)
{
}

// Names are matched in upper case. Adding "Items" and then "ITEMS" replaces the source but keeps
// the first spelling and its place in Names. Only the pointer is stored, and neither Remove nor
// Clear deletes the source.
void PipelineData::Add(const QString& name, ReportData* data)
{
    if (!m_pipelines.contains(name.toUpper()))
        m_names.append(name);
    m_pipelines.insert(name.toUpper(), data);
}

void PipelineData::Remove(const QString& name)
{
    m_pipelines.remove(name.toUpper());
    m_names.removeIf([&](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
}

bool PipelineData::Contains(const QString& name) const
{
    return m_pipelines.contains(name.toUpper());
}

ReportData* PipelineData::Pipeline(const QString& name) const
{
    return m_pipelines.value(name.toUpper());
}

QStringList PipelineData::Names() const
{
    return m_names;
}

void PipelineData::Clear()
{
    m_pipelines.clear();
    m_names.clear();
}

void PipelineData::First()
{
    // Every pipeline is rewound, not just the detail one, since fields of the others are read from
    // whatever row they stand on.
    m_singleDone = false;
    for (ReportData* data : std::as_const(m_pipelines))
        data->First();
}

void PipelineData::Next()
{
    // Only the detail pipeline advances. When Detail names no registered pipeline, the report gets
    // exactly one row: Eof is false after First and true after one Next.
    if (ReportData* detail = Pipeline(Detail))
        detail->Next();
    else
        m_singleDone = true;
}

bool PipelineData::Eof() const
{
    if (ReportData* detail = Pipeline(Detail))
        return detail->Eof();
    return m_singleDone;
}

ReportData* PipelineData::resolve(const QString& field, QString& column) const
{
    // The split is at the first dot: "itens.valor" gives pipeline "itens" and column "valor",
    // while a bare "valor" is looked up in the detail pipeline. The result is null for an
    // unregistered pipeline, which each caller checks.
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        column = field;
        return Pipeline(Detail);
    }
    column = field.mid(dot + 1);
    return Pipeline(field.left(dot));
}

bool PipelineData::HasField(const QString& field) const
{
    QString column;
    ReportData* data = resolve(field, column);
    return data && data->HasField(column);
}

QVariant PipelineData::Value(const QString& field) const
{
    QString column;
    ReportData* data = resolve(field, column);
    // A pipeline without a current row yields null instead of being read past its end, so an empty
    // side source prints as blank.
    return data && !data->Eof() ? data->Value(column) : QVariant();
}

db::FieldType PipelineData::Type(const QString& field) const
{
    QString column;
    ReportData* data = resolve(field, column);
    // Unlike Value, this also asks a pipeline that is at its end, because the type belongs to the
    // column and not to the row.
    return data ? data->Type(column) : db::FieldType::Unknown;
}

QString PipelineData::DisplayText(const QString& field) const
{
    QString column;
    ReportData* data = resolve(field, column);
    return data && !data->Eof() ? data->DisplayText(column) : QString();
}

// Resets what a template can describe. Data, PrintDate, PrintIfEmpty and the report's own
// BeforePrint are left alone, but each band is replaced whole, so its BeforePrint and SubReports
// go too.
void ClearLayout(Report& report)
{
    report.Title.clear();
    report.PageSize = QPageSize(QPageSize::A4);
    report.Orientation = QPageLayout::Portrait;
    report.Margins = QMarginsF(10, 10, 10, 10);
    for (ReportBand* band : {&report.TitleBand, &report.PageHeader, &report.ColumnHeader, &report.Detail,
                             &report.Summary, &report.PageFooter}) {
        // The type is saved first because the assignment overwrites the whole band, and a
        // default-built one would call itself Detail.
        const BandType type = band->type;
        *band = ReportBand(type);
    }
    report.Groups.clear();
}

namespace {

// The quoted flag keeps the text "12" apart from the number 12, and lets an optional quoted
// argument be told from an option word.
struct Token
{
    QString text;
    bool quoted = false;
};

QVector<Token> tokens(const QString& line, int number)
{
    QVector<Token> out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        if (line.at(i).isSpace()) {
            ++i;
            continue;
        }
        Token t;
        // A quote opens a text only at the start of a token; inside a bare word it is an ordinary
        // character. The closing quote ends the token even if no space follows.
        if (line.at(i) == QLatin1Char('"')) {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line.at(i++);
                if (c == QLatin1Char('\\') && i < n) {
                    t.text.append(line.at(i++));
                } else if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                } else {
                    t.text.append(c);
                }
            }
            if (!closed)
                throw TemplateError(number, QStringLiteral("texto sem aspas de fechamento"));
        } else {
            while (i < n && !line.at(i).isSpace())
                t.text.append(line.at(i++));
        }
        out.append(t);
    }
    return out;
}

// Parses one line at a time. The tokens, position and line number are renewed on each call, while
// the open band carries over, which is how element lines find their place.
class Reader
{
public:
    Reader(Report& report, PipelineData* pipelines) : r(report), pipes(pipelines) {}

    void line(const QString& text, int lineNumber)
    {
        n = lineNumber;
        t = tokens(text, lineNumber);
        pos = 0;
        // Blank lines and lines whose first token begins with # are skipped. Further along a line,
        // # has no special meaning.
        if (t.isEmpty() || (!t[0].quoted && t[0].text.startsWith(QLatin1Char('#'))))
            return;
        const QString word = keyword();
        if (word == QLatin1String("report"))
            r.Title = quoted(QStringLiteral("o título"));
        else if (word == QLatin1String("page")) {
            // Declarators in one statement are evaluated left to right, so the width is taken
            // before the height.
            const double w = number(QStringLiteral("a largura")), h = number(QStringLiteral("a altura"));
            if (w <= 0 || h <= 0)
                fail(QStringLiteral("tamanho de página inválido"));
            // ExactMatch stops Qt from swapping the given size for a standard paper size that is
            // merely close to it.
            r.PageSize = QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        } else if (word == QLatin1String("orientation")) {
            const QString o = keyword();
            if (o == QLatin1String("portrait"))
                r.Orientation = QPageLayout::Portrait;
            else if (o == QLatin1String("landscape"))
                r.Orientation = QPageLayout::Landscape;
            else
                fail(QStringLiteral("orientação desconhecida \"%1\"").arg(o));
        } else if (word == QLatin1String("margins")) {
            const double a = number(QStringLiteral("a margem")), b = number(QStringLiteral("a margem")),
                         c = number(QStringLiteral("a margem")), d = number(QStringLiteral("a margem"));
            // The four numbers are left, top, right and bottom, in QMarginsF order.
            r.Margins = QMarginsF(a, b, c, d);
        } else if (word == QLatin1String("detail")) {
            const QString name = identifier(QStringLiteral("o nome da fonte de dados"));
            checkPipeline(name);
            // This writes to the caller's PipelineData and not to the scratch report, which is why
            // LoadTemplate must restore Detail on failure.
            if (pipes)
                pipes->Detail = name;
        } else if (word == QLatin1String("group")) {
            ReportGroup g;
            g.key = identifier(QStringLiteral("o campo do grupo"));
            // A key may join several fields, as in "itens.ano;itens.mes", and each must name its
            // pipeline.
            for (const QString& f : g.key.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                checkField(f);
            while (pos < t.size()) {
                const QString o = keyword();
                if (o == QLatin1String("newpage"))
                    g.newPage = true;
                else if (o == QLatin1String("reprint"))
                    g.reprintHeader = true;
                else
                    fail(QStringLiteral("opção de grupo desconhecida \"%1\"").arg(o));
            }
            r.Groups.append(g);
            // Appending may move the groups in memory, and band may point into one of them.
            // Clearing it avoids a dangling pointer and forces a band line before the next
            // element.
            band = nullptr;
        } else if (word == QLatin1String("band")) {
            // Naming a band a second time reopens it: the height is replaced and the elements
            // already there stay.
            band = bandNamed(keyword());
            band->height = number(QStringLiteral("a altura da banda"));
        } else {
            element(word);
            // Element lines consume their tokens to the end themselves, so the check for leftovers
            // below is not needed.
            return;
        }
        end();
    }

private:
    [[noreturn]] void fail(const QString& problem) const { throw TemplateError(n, problem); }

    QString keyword()
    {
        if (pos >= t.size())
            fail(QStringLiteral("linha incompleta"));
        // Commands and options are lower-cased here, so they match in any case; identifiers keep
        // their spelling.
        return t[pos++].text.toLower();
    }
    QString identifier(const QString& what)
    {
        if (pos >= t.size() || t[pos].quoted)
            fail(QStringLiteral("falta %1").arg(what));
        return t[pos++].text;
    }
    QString quoted(const QString& what)
    {
        if (pos >= t.size() || !t[pos].quoted)
            fail(QStringLiteral("falta %1 entre aspas").arg(what));
        return t[pos++].text;
    }
    double number(const QString& what)
    {
        if (pos >= t.size())
            fail(QStringLiteral("falta %1").arg(what));
        bool ok = false;
        const double v = t[pos].quoted ? 0 : t[pos].text.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("número inválido \"%1\" (%2)").arg(t[pos].text, what));
        // The position moves only after success, so the error above can still quote the offending
        // token.
        ++pos;
        return v;
    }
    void end() const
    {
        if (pos < t.size())
            fail(QStringLiteral("texto a mais \"%1\"").arg(t[pos].text));
    }

    ReportBand* bandNamed(const QString& name)
    {
        if (name == QLatin1String("title"))
            return &r.TitleBand;
        if (name == QLatin1String("pageheader"))
            return &r.PageHeader;
        if (name == QLatin1String("columnheader"))
            return &r.ColumnHeader;
        if (name == QLatin1String("detail"))
            return &r.Detail;
        if (name == QLatin1String("summary"))
            return &r.Summary;
        if (name == QLatin1String("pagefooter"))
            return &r.PageFooter;
        if (name == QLatin1String("groupheader") || name == QLatin1String("groupfooter")) {
            // Group bands belong to the group declared last, so each group line must come before
            // its own header and footer, and outer groups before inner ones.
            if (r.Groups.isEmpty())
                fail(QStringLiteral("banda de grupo sem uma linha \"group\" antes"));
            return name == QLatin1String("groupheader") ? &r.Groups.last().header : &r.Groups.last().footer;
        }
        fail(QStringLiteral("banda desconhecida \"%1\"").arg(name));
    }

    void checkPipeline(const QString& name) const
    {
        // Without pipelines there is nothing to check against, and a template can be read with any
        // source names.
        if (pipes && !pipes->Contains(name))
            fail(QStringLiteral("fonte de dados desconhecida \"%1\"").arg(name));
    }
    void checkField(const QString& field) const
    {
        const qsizetype dot = field.indexOf(QLatin1Char('.'));
        // Rejects "valor", ".valor" and "itens.", leaving a name on both sides of the dot. Only
        // the pipeline is looked up afterwards; the column itself is not checked here.
        if (dot <= 0 || dot == field.size() - 1)
            fail(QStringLiteral("campo \"%1\" deve ser fonte.coluna").arg(field));
        checkPipeline(field.left(dot));
    }

    QRectF rect()
    {
        const double x = number(QStringLiteral("a posição")), y = number(QStringLiteral("a posição"));
        const double w = number(QStringLiteral("a largura")), h = number(QStringLiteral("a altura"));
        // Only sizes must not be negative; a position may be, which places the element left of or
        // above the band's corner.
        if (w < 0 || h < 0)
            fail(QStringLiteral("tamanho negativo"));
        return QRectF(x, y, w, h);
    }

    // Options after an element's own arguments.
    void options(ReportElement& e, bool allowAggregate)
    {
        // These defaults apply when the line gives no size or bold. Options may come in any order,
        // and the last of a repeated or conflicting pair wins.
        double size = 9;
        bool bold = false;
        // Starts from the alignment the element was created with, so a total or label without an
        // alignment word keeps its own.
        Qt::Alignment horizontal = e.alignment & Qt::AlignHorizontal_Mask;
        while (pos < t.size()) {
            if (t[pos].quoted)
                fail(QStringLiteral("texto fora do lugar \"%1\"").arg(t[pos].text));
            const QString o = keyword();
            if (o == QLatin1String("left"))
                horizontal = Qt::AlignLeft;
            else if (o == QLatin1String("right"))
                horizontal = Qt::AlignRight;
            else if (o == QLatin1String("center"))
                horizontal = Qt::AlignHCenter;
            else if (o == QLatin1String("bold"))
                bold = true;
            else if (o == QLatin1String("size")) {
                size = number(QStringLiteral("o tamanho da letra"));
                if (size <= 0)
                    fail(QStringLiteral("tamanho de letra inválido"));
            } else if (o == QLatin1String("name"))
                e.name = identifier(QStringLiteral("o nome"));
            else if (o == QLatin1String("pen"))
                e.penWidth = number(QStringLiteral("a espessura"));
            else if (allowAggregate && aggregateNamed(o, e.aggregate))
                continue;
            else
                fail(QStringLiteral("opção desconhecida \"%1\"").arg(o));
        }
        // The font is built after the loop because size and bold can arrive in either order; it is
        // set even when there are no options.
        e.font = ReportFont(size, bold);
        // Options change only the horizontal part; the vertical alignment is carried over.
        e.alignment = horizontal | (e.alignment & Qt::AlignVertical_Mask);
    }

    static bool aggregateNamed(const QString& o, Aggregate& a)
    {
        static const QMap<QString, Aggregate> names{{QStringLiteral("sum"), Aggregate::Sum},
                                                    {QStringLiteral("count"), Aggregate::Count},
                                                    {QStringLiteral("avg"), Aggregate::Average},
                                                    {QStringLiteral("min"), Aggregate::Min},
                                                    {QStringLiteral("max"), Aggregate::Max}};
        if (!names.contains(o))
            return false;
        // The output is written only on a match, so an unknown word leaves the element's aggregate
        // untouched.
        a = names.value(o);
        return true;
    }

    void element(const QString& word)
    {
        if (!band)
            fail(QStringLiteral("elemento \"%1\" fora de uma banda").arg(word));
        ReportElement e;
        if (word == QLatin1String("label")) {
            // The rectangle is read into a local first. Both readers advance the same position,
            // and C++ does not fix the order in which function arguments are evaluated.
            const QRectF box = rect();
            e = ReportElement::Label(box, quoted(QStringLiteral("o texto")));
            options(e, false);
        } else if (word == QLatin1String("field")) {
            const QRectF box = rect();
            const QString field = identifier(QStringLiteral("o campo"));
            checkField(field);
            // The format is optional and must directly follow the field, as in: field 0 0 30 5
            // itens.valor ",0.00" right sum. A quoted text later on the line is refused by
            // options.
            const QString format = pos < t.size() && t[pos].quoted ? t[pos++].text : QString();
            e = ReportElement::Data(box, field, format);
            options(e, true);
        } else if (word == QLatin1String("memo")) {
            const QRectF box = rect();
            const QString field = identifier(QStringLiteral("o campo"));
            checkField(field);
            e = ReportElement::Memo(box, field);
            options(e, false);
        } else if (word == QLatin1String("system")) {
            const QRectF box = rect();
            static const QMap<QString, SystemValue> values{
                {QStringLiteral("page"), SystemValue::PageNumber},
                {QStringLiteral("pages"), SystemValue::PageCount},
                {QStringLiteral("pageofpages"), SystemValue::PageNofM},
                {QStringLiteral("date"), SystemValue::Date},
                {QStringLiteral("time"), SystemValue::Time},
                {QStringLiteral("datetime"), SystemValue::DateTime},
                {QStringLiteral("title"), SystemValue::Title},
                {QStringLiteral("record"), SystemValue::RecordNumber}};
            const QString v = keyword();
            if (!values.contains(v))
                fail(QStringLiteral("valor de sistema desconhecido \"%1\"").arg(v));
            // As with a field's format, a quoted token right after the value is the text printed
            // before it.
            const QString prefix = pos < t.size() && t[pos].quoted ? t[pos++].text : QString();
            e = ReportElement::System(box, values.value(v), prefix);
            options(e, false);
        } else if (word == QLatin1String("line")) {
            const double x1 = number(QStringLiteral("a posição")), y1 = number(QStringLiteral("a posição"));
            const double x2 = number(QStringLiteral("a posição")), y2 = number(QStringLiteral("a posição"));
            e = ReportElement::Line(x1, y1, x2, y2);
            options(e, false);
        } else if (word == QLatin1String("frame")) {
            e = ReportElement::Frame(rect());
            options(e, false);
        } else if (word == QLatin1String("picture")) {
            const QRectF box = rect();
            // The image is a single unquoted Base64 token, so it cannot contain spaces. Bad data
            // shows up when the decoded bytes fail to load as an image.
            const QByteArray data = QByteArray::fromBase64(identifier(QStringLiteral("a imagem")).toLatin1());
            QImage image;
            if (!image.loadFromData(data))
                fail(QStringLiteral("imagem inválida"));
            e = ReportElement::Picture(box, image);
            // A picture takes no options, so anything after the data is an error.
            end();
        } else {
            fail(QStringLiteral("comando desconhecido \"%1\"").arg(word));
        }
        // Reached only when the whole line was valid, so a band never receives a half-read
        // element.
        band->Add(e);
    }

    Report& r;
    PipelineData* pipes;
    // Points into r, either at one of its own bands or at a band of its last group; null until a
    // band line is read and again after each group line.
    ReportBand* band = nullptr;
    QVector<Token> t;
    qsizetype pos = 0;
    int n = 0;
};

} // namespace

void LoadTemplate(const QString& text, Report& report, PipelineData* pipelines)
{
    // Read into a scratch report first: a template that fails leaves the report as it was.
    Report scratch;
    // Gives every template the same starting point, so a setting it omits ends up at the
    // ClearLayout default and not at the report's previous value.
    ClearLayout(scratch);
    Reader reader(scratch, pipelines);
    // Detail lives outside the scratch report, so it needs its own copy to go back to. A template
    // without a detail line leaves it unchanged.
    const QString detailBefore = pipelines ? pipelines->Detail : QString();
    const QStringList lines = text.split(QLatin1Char('\n'));
    try {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString line = lines.at(i);
            // Splitting at the line feed leaves the carriage return of Windows line ends, which
            // would otherwise count as part of the line.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // Numbers start at 1 and include blank and comment lines, so they match what a text
            // editor shows.
            reader.line(line, int(i + 1));
        }
    } catch (...) {
        if (pipelines)
            pipelines->Detail = detailBefore;
        throw;
    }
    // Copied member by member so that PrintDate, PrintIfEmpty and the report's BeforePrint
    // survive. The bands come over whole, which drops callbacks and sub-reports set on the old
    // ones; attach those after loading. Pages already laid out are not renewed here, so call
    // Prepare before using PageCount or PageImage.
    report.Title = scratch.Title;
    report.PageSize = scratch.PageSize;
    report.Orientation = scratch.Orientation;
    report.Margins = scratch.Margins;
    report.TitleBand = scratch.TitleBand;
    report.PageHeader = scratch.PageHeader;
    report.ColumnHeader = scratch.ColumnHeader;
    report.Detail = scratch.Detail;
    report.Summary = scratch.Summary;
    report.PageFooter = scratch.PageFooter;
    report.Groups = scratch.Groups;
    // The report keeps a plain pointer, so the pipelines must outlive its use. Without pipelines
    // the report's existing Data stays.
    if (pipelines)
        report.Data = pipelines;
}

} // namespace print
