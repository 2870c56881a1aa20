/*
 * Keeps each page as lines of styled text pieces and turns them into plain text, ESC/P bytes or a
 * preview document. The Imp methods all end in put, which cuts a text to the page and settles its
 * overlaps with earlier ones on paper. Reading goes the other way: cells lays a line out one
 * character a column, and runsOf maps that back to paper columns for the printer job. Abrir must
 * come before any writing and copies the page size and default pitch, so changing those settings
 * later does not disturb the open document. m_delivered records that the document was printed,
 * saved or cancelled, and Fechar then outputs nothing.
 */
#include "platform/print/TextPrinter.h"

#include "platform/Errors.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace print {

namespace {

// Each int becomes one byte, so a value above 255 has to be split by the caller, as EscP does with
// positions.
QByteArray codes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

// Each sequence sets both the base pitch (27 80 or 27 77) and condensed mode (18 off, 27 15 on),
// so it works whatever pitch was active before. The 17 and 20 pitches are the condensed forms of
// 10 and 12.
QByteArray pitchCodes(Pitch pitch)
{
    switch (pitch) {
    case Pitch::S10cpp:
        return codes({18, 27, 80});
    case Pitch::S12cpp:
        return codes({18, 27, 77});
    case Pitch::S17cpp:
        return codes({27, 80, 27, 15});
    case Pitch::S20cpp:
        return codes({27, 77, 27, 15});
    }
    return {};
}

double charactersPerInch(Pitch pitch)
{
    switch (pitch) {
    case Pitch::S10cpp:
        return 10;
    case Pitch::S12cpp:
        return 12;
    case Pitch::S17cpp:
        return 17.14;
    case Pitch::S20cpp:
        return 20;
    }
    return 10;
}

// The pitch a style asks for, if any.
bool stylePitch(TextStyles style, Pitch& pitch)
{
    // The narrowest pitch wins when a style carries several. With none, pitch is left unset, so
    // callers must test the result before reading it.
    if (style & TextStyle::Comp20)
        pitch = Pitch::S20cpp;
    else if (style & TextStyle::Comp17)
        pitch = Pitch::S17cpp;
    else if (style & TextStyle::Comp12)
        pitch = Pitch::S12cpp;
    else
        return false;
    return true;
}

QString rightTrimmed(const QString& s)
{
    qsizetype n = s.size();
    // Leading blanks stay, since they hold the text at its column.
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// Paper positions of narrower pitches are not whole columns: a text ending within this of where
// another begins does not reach it.
constexpr double kColumnSlack = 1e-6;

// One text of a line as it stands after later writes have cut it.
struct TextPiece
{
    // The column asked for, counted from 1. When cells moves a text right, this value does not
    // change.
    int column = 1;
    QString text;
    TextStyles style;
};

// Plain blanks hold nothing that an empty column does not.
bool plainBlank(const TextPiece& piece)
{
    // Blanks with a style, such as underlined ones, do not count as plain and stay as a piece.
    return piece.style == TextStyles() && piece.text.trimmed().isEmpty();
}

} // namespace

TextStyles StylesByName(const QString& names)
{
    static const QHash<QString, TextStyle> byName{
        {QStringLiteral("normal"), TextStyle::Normal},
        {QStringLiteral("negrito"), TextStyle::Bold},
        {QStringLiteral("italico"), TextStyle::Italic},
        {QStringLiteral("sublinhado"), TextStyle::Underline},
        {QStringLiteral("expandido"), TextStyle::Expanded},
        {QStringLiteral("comp12"), TextStyle::Comp12},
        {QStringLiteral("comp17"), TextStyle::Comp17},
        {QStringLiteral("comp20"), TextStyle::Comp20},
    };
    TextStyles styles;
    // Brackets count as separators too, so "[negrito, comp17]" reads as two names.
    static const QRegularExpression separators(QStringLiteral("[,;\\s\\[\\]]+"));
    for (const QString& name : names.split(separators, Qt::SkipEmptyParts)) {
        auto it = byName.find(name.toLower());
        if (it == byName.end())
            throw platform::Exception(QStringLiteral("Estilo de impressão desconhecido: %1").arg(name));
        // "normal" is zero and adds nothing: "normal,negrito" gives just bold.
        styles |= it.value();
    }
    return styles;
}

// Gives exactly one character for each one read, so columns still line up after the conversion.
QString Transliterated(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 128) {
            out.append(c);
            continue;
        }
        // The compatibility decomposition puts the base letter first and its accents after it, so
        // the first character is the plain letter: "Ç" becomes "C" plus a cedilla, and the "C" is
        // kept.
        QString decomposed = QString(c).normalized(QString::NormalizationForm_KD);
        QChar base = decomposed.isEmpty() ? QChar() : decomposed.at(0);
        out.append(base.unicode() > 0 && base.unicode() < 128 ? base : QLatin1Char('?'));
    }
    return out;
}

// One page: the texts of each line, in the order written.
struct TextPrinter::PageBuffer
{
    // Indexed by line - 1. Within a line the pieces never overlap on paper, because put cuts the
    // older ones.
    QVector<QVector<TextPiece>> lines;
};

// A line laid out one character a column, and how many columns right of its place on paper each
// character stands (texts moved clear of a condensed one).
struct TextPrinter::LineCells
{
    QString chars;
    QVector<TextStyles> styles;
    QVector<int> moved;
};

namespace {

// The runs of a laid-out line: characters of one style that keep their distances on paper.
QVector<TextRun> runsOf(const QString& chars, const QVector<TextStyles>& styles, const QVector<int>& moved)
{
    QVector<TextRun> runs;
    qsizetype i = 0;
    while (i < chars.size()) {
        qsizetype end = i;
        // A change in moved ends a run even within one style: the characters on either side are a
        // different distance apart on paper than in the cells.
        while (end < chars.size() && styles[end] == styles[i] && moved[end] == moved[i])
            ++end;
        qsizetype first = i;
        qsizetype last = end;
        while (first < last && chars.at(first).isSpace())
            ++first;
        while (last > first && chars.at(last - 1).isSpace())
            --last;
        // Subtracting moved gives back the paper column. On a 10 cpi document, 20 "comp17"
        // characters at column 1 followed by a text at column 15 put that text in cell 22 with
        // moved 7; its index 21 + 1 - 7 gives 15 again. A stretch of blanks alone yields no run.
        if (first < last)
            runs.append(TextRun{int(first) + 1 - moved[i], chars.mid(first, last - first), styles[i]});
        i = end;
    }
    return runs;
}

} // namespace

TextPrinter::TextPrinter(QObject* parent) : QObject(parent) {}

TextPrinter::~TextPrinter() = default;

void TextPrinter::Abrir()
{
    // Checked before anything is cleared, so a bad size leaves the previous document as it was.
    if (TamanhoQteLinhas < 1 || TamanhoQteColunas < 1)
        throw platform::Exception(QStringLiteral("Tamanho de página inválido: %1 linhas de %2 colunas.")
                                      .arg(TamanhoQteLinhas)
                                      .arg(TamanhoQteColunas));
    m_pages.clear();
    m_lines = TamanhoQteLinhas;
    m_columns = TamanhoQteColunas;
    m_pitch = FonteTamanhoPadrao;
    // Must be set before Novapagina, which throws on a closed document.
    m_open = true;
    m_delivered = false;
    Novapagina();
}

void TextPrinter::Fechar()
{
    if (!m_open)
        return;
    // Closed before the output starts: if that throws, another Fechar does nothing, but the pages
    // are still there for Imprimir.
    m_open = false;
    if (m_delivered)
        return;
    m_delivered = true;
    if (Preview)
        Output().ShowPreview(*this);
    else
        Imprimir(defaultSetup());
}

void TextPrinter::Abortar()
{
    // Unlike Fechar, this drops the pages, so PageCount is 0 afterwards.
    m_open = false;
    m_delivered = true;
    m_pages.clear();
}

void TextPrinter::requireOpen() const
{
    if (!m_open)
        throw platform::Exception(QStringLiteral("A impressão não foi aberta."));
}

// Writing goes to the last page in m_pages, so once a page is added the earlier ones can no longer
// be written to.
void TextPrinter::Novapagina()
{
    requireOpen();
    PageBuffer page;
    page.lines.resize(m_lines);
    m_pages.push_back(std::move(page));
}

int TextPrinter::PageCount() const
{
    return int(m_pages.size());
}

int TextPrinter::CurrentPage() const
{
    return int(m_pages.size());
}

// Cuts the text to the page, then rebuilds the line's pieces around it. Whether two texts collide
// is judged by their width on paper, but what the older one loses is counted in characters.
void TextPrinter::put(int line, int column, const QString& text, TextStyles style)
{
    requireOpen();
    if (line == 0 && text.trimmed().isEmpty())
        return;
    if (line < 1 || line > m_lines)
        throw platform::Exception(
            QStringLiteral("Linha %1 fora da página de %2 linhas.").arg(line).arg(m_lines));
    QString chars = text;
    // Control characters become one blank each, so a line break or escape code inside a text
    // cannot split a line or reach the printer as a command.
    for (QChar& c : chars)
        if (c.unicode() < 32)
            c = QLatin1Char(' ');
    // The part left of the page is dropped: "ABCD" at column -1 loses two characters and "CD"
    // lands at column 1. ImpD relies on this for texts longer than their column.
    if (column < 1) {
        chars.remove(0, qsizetype(1) - column);
        column = 1;
    }
    const double width = columnsPerCharacter(style);
    const int room = m_columns - column + 1;
    // At column 71 of 80 there is room for 10 columns: 10 ordinary characters, or 17 in "comp17"
    // on a 10 cpi document (10 × 17.14 / 10, rounded down). Past the last column nothing fits and
    // the text is dropped.
    qsizetype fits = std::max(0, room);
    if (width < 1 && room > 0)
        fits = std::max(fits, qsizetype(std::floor(room / width + kColumnSlack)));
    chars.truncate(fits);
    if (chars.isEmpty())
        return;

    // What this text takes on paper, and the column after its characters.
    const double from = column - 1;
    const double to = from + double(chars.size()) * width;
    const int end = column + int(chars.size());
    QVector<TextPiece>& pieces = m_pages.back().lines[line - 1];
    QVector<TextPiece> kept;
    kept.reserve(pieces.size() + 2);
    // Remainders that are empty or plain blank are not stored.
    auto keep = [&](TextPiece piece) {
        if (!piece.text.isEmpty() && !plainBlank(piece))
            kept.append(std::move(piece));
    };
    for (TextPiece& piece : pieces) {
        const double pieceFrom = piece.column - 1;
        const double pieceTo = pieceFrom + double(piece.text.size()) * columnsPerCharacter(piece.style);
        // Texts that merely touch are both kept: 12 "comp12" characters at column 1 of a 10 cpi
        // document take 10 columns, so a text at column 11 is untouched. The slack absorbs
        // rounding in these widths.
        if (pieceFrom >= to - kColumnSlack || from >= pieceTo - kColumnSlack) {
            kept.append(std::move(piece));
            continue;
        }
        // At one pitch, writing "xy" at column 3 over "ABCDEFGH" at column 1 leaves "AB" here, and
        // "EFGH" at column 5 from the next step.
        keep({piece.column, piece.text.left(std::max(0, column - piece.column)), piece.style});
        if (piece.column + piece.text.size() > end)
            keep({end, piece.text.mid(std::max(0, end - piece.column)), piece.style});
    }
    // Plain blanks have done their erasing in the loop above and are not stored themselves.
    keep({column, chars, style});
    pieces = std::move(kept);
}

// "comp17" on a 10 cpi document gives 10 / 17.14, about 0.58. The cap of 1 applies when the style
// is wider than the document's pitch, or when "expandido" doubles a condensed one past a column
// (about 1.17).
double TextPrinter::columnsPerCharacter(TextStyles style) const
{
    Pitch pitch;
    if (!stylePitch(style, pitch))
        return 1;
    const double columns =
        charactersPerInch(m_pitch) / charactersPerInch(pitch) * (style & TextStyle::Expanded ? 2 : 1);
    return std::min(1.0, columns);
}

TextPrinter::LineCells TextPrinter::cells(int page, int line) const
{
    // A page or line out of range gives an empty layout, not an error.
    LineCells out;
    if (page < 1 || page > PageCount() || line < 1 || line > m_pages[page - 1].lines.size())
        return out;
    QVector<const TextPiece*> order;
    for (const TextPiece& piece : m_pages[page - 1].lines[line - 1])
        order.append(&piece);
    // No two kept texts start at one column: they would overlap.
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->column < b->column; });
    int last = 0; // the last column taken
    for (const TextPiece* piece : order) {
        // A text starting inside the characters already laid out goes to last + 2, leaving one
        // blank between. Since last then grows, the texts after it may be pushed along as well.
        const int at = piece->column > last ? piece->column : last + 2;
        // Blanks before a text go with what stands to their left, so plain text runs on over
        // them only while it keeps its distances on paper.
        const int blanksMoved = out.moved.isEmpty() ? 0 : out.moved.back();
        // at - 1 is never less than the length so far, so these calls only pad the gap and cut
        // nothing.
        out.chars.resize(at - 1, QLatin1Char(' '));
        out.styles.resize(at - 1);
        out.moved.resize(at - 1, blanksMoved);
        out.chars += piece->text;
        for (qsizetype i = 0; i < piece->text.size(); ++i) {
            out.styles.append(piece->style);
            out.moved.append(at - piece->column);
        }
        last = at + int(piece->text.size()) - 1;
    }
    return out;
}

void TextPrinter::Imp(int line, int column, const QString& text)
{
    put(line, column, text, {});
}

void TextPrinter::ImpF(int line, int column, const QString& text, TextStyles style)
{
    put(line, column, text, style);
}

void TextPrinter::ImpF(int line, int column, const QString& text, const QString& styleNames)
{
    put(line, column, text, StylesByName(styleNames));
}

void TextPrinter::ImpD(int line, int column, const QString& text, TextStyles style)
{
    // A text of 5 characters at column 10 starts at column 6. The length counts characters, even
    // for a condensed style.
    put(line, column - int(text.size()) + 1, text, style);
}

void TextPrinter::ImpC(int line, int column, const QString& text, int width, TextStyles style)
{
    // An odd spare column goes to the right: 5 characters in a width of 10 start 2 columns in. A
    // text wider than the width starts at the column and runs past it.
    const int left = std::max(0, (width - int(text.size())) / 2);
    put(line, column + left, text, style);
}

QStringList TextPrinter::Page(int page) const
{
    QStringList lines;
    if (page < 1 || page > PageCount())
        return lines;
    for (int line = 1; line <= m_lines; ++line)
        lines.append(rightTrimmed(cells(page, line).chars));
    return lines;
}

QVector<QStringList> TextPrinter::Pages() const
{
    QVector<QStringList> pages;
    for (int p = 1; p <= PageCount(); ++p)
        pages.append(Page(p));
    return pages;
}

QVector<TextRun> TextPrinter::Runs(int page, int line) const
{
    const LineCells laid = cells(page, line);
    return runsOf(laid.chars, laid.styles, laid.moved);
}

QString TextPrinter::Text() const
{
    QStringList pages;
    for (const QStringList& page : Pages()) {
        // Empty lines at the end of a page are dropped, but an empty page still adds an empty
        // entry, so the form feeds keep the page count.
        qsizetype used = page.size();
        while (used > 0 && page.at(used - 1).isEmpty())
            --used;
        QString text;
        for (qsizetype i = 0; i < used; ++i)
            text += page.at(i) + QLatin1Char('\n');
        pages.append(text);
    }
    const QString text = pages.join(QLatin1Char('\f'));
    return Transliterate ? Transliterated(text) : text;
}

void TextPrinter::gerarTXT(const QString& fileName)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file
    // intact.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Text().toUtf8()) < 0 || !file.commit())
        throw platform::Exception(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, file.errorString()));
    // A saved document counts as delivered, so Fechar will not print it too.
    m_delivered = true;
}

PrintSetup TextPrinter::defaultSetup() const
{
    PrintSetup setup;
    if (!UsaGerenciadorImpr)
        setup.device = Porta;
    setup.copies = std::max(1, Copias);
    return setup;
}

bool TextPrinter::Setup()
{
    PrintSetup setup = defaultSetup();
    bool accepted = false;
    if (OnSetup) {
        // A handler starts from the default device and copies and may change any of the setup; the
        // built-in dialog is then not shown.
        accepted = OnSetup(*this, setup);
    } else {
        ui::PrintRequest request;
        request.copies = setup.copies;
        request.maxPage = PageCount();
        accepted = ui::PrintDialog(request);
        setup.printerName = request.printerName;
        setup.copies = std::max(1, request.copies);
        setup.fromPage = request.fromPage;
        setup.toPage = request.toPage;
    }
    if (!accepted) {
        // A cancelled dialog is the user's answer: closing the document prints nothing.
        m_delivered = true;
        if (OnCancel)
            OnCancel(*this);
        return false;
    }
    Imprimir(setup);
    return true;
}

void TextPrinter::Imprimir(const PrintSetup& setup)
{
    Output().Spool(EscP(setup.fromPage, setup.toPage), setup, Titulo);
    // Set only after Spool returns: if it throws, a document still open remains undelivered and
    // Fechar will try again.
    m_delivered = true;
}

QByteArray TextPrinter::EscP(int fromPage, int toPage) const
{
    // The range is clamped to the existing pages. If it ends up empty, the job holds just the
    // initial settings.
    const int from = std::max(1, fromPage);
    const int to = toPage > 0 ? std::min(toPage, PageCount()) : PageCount();
    const double cpi = charactersPerInch(m_pitch);
    const QByteArray defaultPitch = pitchCodes(m_pitch);

    // The reset comes first, as it would undo the settings below.
    QByteArray out = codes({27, 64});
    out += TamanhoQteLPP == LinesPerInch::Seis ? codes({27, 50}) : codes({27, 48});
    // The page length is given in lines of the current spacing, so it must follow the line spacing
    // command; the command takes 1 to 127.
    out += codes({27, 67, std::clamp(m_lines, 1, 127)});
    out += defaultPitch;
    for (int p = from; p <= to; ++p) {
        QVector<LineCells> lines;
        for (int line = 1; line <= m_lines; ++line)
            lines.append(cells(p, line));
        qsizetype used = lines.size();
        // Trailing empty lines need no line feeds, because the form feed ends the page anyway.
        while (used > 0 && rightTrimmed(lines.at(used - 1).chars).isEmpty())
            --used;
        for (qsizetype line = 0; line < used; ++line) {
            const LineCells& laid = lines.at(line);
            for (const TextRun& run : runsOf(laid.chars, laid.styles, laid.moved)) {
                // Absolute position in 1/60 inch, so a run after condensed text still
                // starts at its column of the default pitch.
                const int position = int(std::lround((run.column - 1) * 60.0 / cpi));
                // Low byte first: at 10 cpi, column 51 is 50 × 6 = 300 sixtieths, sent as 44 and
                // 1.
                out += codes({27, 36, position % 256, position / 256});
                Pitch pitch;
                const bool ownPitch = stylePitch(run.style, pitch);
                if (ownPitch)
                    out += pitchCodes(pitch);
                if (run.style & TextStyle::Bold)
                    out += codes({27, 69});
                if (run.style & TextStyle::Italic)
                    out += codes({27, 52});
                if (run.style & TextStyle::Underline)
                    out += codes({27, 45, 49});
                if (run.style & TextStyle::Expanded)
                    out += codes({27, 14});
                // Transliterating first leaves only ASCII, so each character is one byte.
                out += Transliterated(run.text).toLatin1();
                // From here each style the run switched on is switched off again, so the next run
                // starts from the default pitch with no style.
                if (run.style & TextStyle::Expanded)
                    out += codes({20});
                if (run.style & TextStyle::Underline)
                    out += codes({27, 45, 48});
                if (run.style & TextStyle::Italic)
                    out += codes({27, 53});
                if (run.style & TextStyle::Bold)
                    out += codes({27, 70});
                if (ownPitch)
                    out += defaultPitch;
            }
            // Empty lines between used ones are sent as well, to keep the lines below them in
            // place.
            out += "\r\n";
        }
        out += '\f';
    }
    return out;
}

std::unique_ptr<QTextDocument> TextPrinter::PreviewDocument() const
{
    auto document = std::make_unique<QTextDocument>();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    document->setDefaultFont(font);
    QTextCursor cursor(document.get());
    bool firstBlock = true;
    for (int p = 1; p <= PageCount(); ++p) {
        for (int line = 0; line < m_lines; ++line) {
            QTextBlockFormat block;
            if (line == 0 && p > 1)
                block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // A new document already holds one block. The first line reuses it; inserting there
            // would leave an extra empty line on top.
            if (firstBlock)
                cursor.setBlockFormat(block);
            else
                cursor.insertBlock(block);
            firstBlock = false;
            // Widths stay one cell per character so the columns line up on screen.
            const LineCells laid = cells(p, line + 1);
            const QString& chars = laid.chars;
            qsizetype i = 0;
            while (i < chars.size()) {
                qsizetype end = i;
                const TextStyles style = laid.styles[i];
                // Grouped by style alone, without regard to moved: the screen shows the cells, not
                // the paper positions.
                while (end < chars.size() && laid.styles[end] == style)
                    ++end;
                QTextCharFormat format;
                // "expandido" is shown as bold, since double-width letters would break the column
                // grid.
                format.setFontWeight(style & (TextStyle::Bold | TextStyle::Expanded) ? QFont::Bold
                                                                                     : QFont::Normal);
                format.setFontItalic(bool(style & TextStyle::Italic));
                format.setFontUnderline(bool(style & TextStyle::Underline));
                const QString piece = chars.mid(i, end - i);
                cursor.insertText(Transliterate ? Transliterated(piece) : piece, format);
                i = end;
            }
        }
    }
    return document;
}

} // namespace print
