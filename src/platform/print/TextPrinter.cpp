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

QByteArray codes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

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
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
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
    static const QRegularExpression separators(QStringLiteral("[,;\\s\\[\\]]+"));
    for (const QString& name : names.split(separators, Qt::SkipEmptyParts)) {
        auto it = byName.find(name.toLower());
        if (it == byName.end())
            throw platform::Exception(QStringLiteral("Estilo de impressão desconhecido: %1").arg(name));
        styles |= it.value();
    }
    return styles;
}

QString Transliterated(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 128) {
            out.append(c);
            continue;
        }
        QString decomposed = QString(c).normalized(QString::NormalizationForm_KD);
        QChar base = decomposed.isEmpty() ? QChar() : decomposed.at(0);
        out.append(base.unicode() > 0 && base.unicode() < 128 ? base : QLatin1Char('?'));
    }
    return out;
}

// One page: the characters of each line and the style of each of its cells.
struct TextPrinter::PageBuffer
{
    QVector<QString> text;
    QVector<QVector<TextStyles>> style;
};

TextPrinter::TextPrinter(QObject* parent) : QObject(parent) {}

TextPrinter::~TextPrinter() = default;

void TextPrinter::Abrir()
{
    if (TamanhoQteLinhas < 1 || TamanhoQteColunas < 1)
        throw platform::Exception(QStringLiteral("Tamanho de página inválido: %1 linhas de %2 colunas.")
                                      .arg(TamanhoQteLinhas)
                                      .arg(TamanhoQteColunas));
    m_pages.clear();
    m_lines = TamanhoQteLinhas;
    m_columns = TamanhoQteColunas;
    m_open = true;
    m_delivered = false;
    Novapagina();
}

void TextPrinter::Fechar()
{
    if (!m_open)
        return;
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
    m_open = false;
    m_delivered = true;
    m_pages.clear();
}

void TextPrinter::requireOpen() const
{
    if (!m_open)
        throw platform::Exception(QStringLiteral("A impressão não foi aberta."));
}

void TextPrinter::Novapagina()
{
    requireOpen();
    PageBuffer page;
    page.text.resize(m_lines);
    page.style.resize(m_lines);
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

void TextPrinter::put(int line, int column, const QString& text, TextStyles style)
{
    requireOpen();
    if (line == 0 && text.trimmed().isEmpty())
        return;
    if (line < 1 || line > m_lines)
        throw platform::Exception(
            QStringLiteral("Linha %1 fora da página de %2 linhas.").arg(line).arg(m_lines));
    PageBuffer& page = m_pages.back();
    QString& chars = page.text[line - 1];
    QVector<TextStyles>& styles = page.style[line - 1];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype col = column + i;
        if (col < 1)
            continue;
        if (col > m_columns)
            break;
        if (chars.size() < col) {
            chars.resize(col, QLatin1Char(' '));
            styles.resize(col);
        }
        const QChar c = text.at(i);
        chars[col - 1] = c.unicode() < 32 ? QLatin1Char(' ') : c;
        styles[col - 1] = style;
    }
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
    put(line, column - int(text.size()) + 1, text, style);
}

void TextPrinter::ImpC(int line, int column, const QString& text, int width, TextStyles style)
{
    const int left = std::max(0, (width - int(text.size())) / 2);
    put(line, column + left, text, style);
}

QStringList TextPrinter::Page(int page) const
{
    QStringList lines;
    if (page < 1 || page > PageCount())
        return lines;
    for (const QString& line : m_pages[page - 1].text)
        lines.append(rightTrimmed(line));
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
    QVector<TextRun> runs;
    if (page < 1 || page > PageCount() || line < 1 || line > m_pages[page - 1].text.size())
        return runs;
    const QString& chars = m_pages[page - 1].text[line - 1];
    const QVector<TextStyles>& styles = m_pages[page - 1].style[line - 1];
    qsizetype i = 0;
    while (i < chars.size()) {
        qsizetype end = i;
        while (end < chars.size() && styles[end] == styles[i])
            ++end;
        qsizetype first = i;
        qsizetype last = end;
        while (first < last && chars.at(first).isSpace())
            ++first;
        while (last > first && chars.at(last - 1).isSpace())
            --last;
        if (first < last)
            runs.append(TextRun{int(first) + 1, chars.mid(first, last - first), styles[i]});
        i = end;
    }
    return runs;
}

QString TextPrinter::Text() const
{
    QStringList pages;
    for (const QStringList& page : Pages()) {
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
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Text().toUtf8()) < 0 || !file.commit())
        throw platform::Exception(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, file.errorString()));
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
    m_delivered = true;
}

QByteArray TextPrinter::EscP(int fromPage, int toPage) const
{
    const int from = std::max(1, fromPage);
    const int to = toPage > 0 ? std::min(toPage, PageCount()) : PageCount();
    const double cpi = charactersPerInch(FonteTamanhoPadrao);
    const QByteArray defaultPitch = pitchCodes(FonteTamanhoPadrao);

    QByteArray out = codes({27, 64});
    out += TamanhoQteLPP == LinesPerInch::Seis ? codes({27, 50}) : codes({27, 48});
    out += codes({27, 67, std::clamp(m_lines, 1, 127)});
    out += defaultPitch;
    for (int p = from; p <= to; ++p) {
        const QStringList lines = Page(p);
        qsizetype used = lines.size();
        while (used > 0 && lines.at(used - 1).isEmpty())
            --used;
        for (int line = 1; line <= used; ++line) {
            for (const TextRun& run : Runs(p, line)) {
                // Absolute position in 1/60 inch, so a run after condensed text still
                // starts at its column of the default pitch.
                const int position = int(std::lround((run.column - 1) * 60.0 / cpi));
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
                out += Transliterated(run.text).toLatin1();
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
        const PageBuffer& page = m_pages[p - 1];
        for (int line = 0; line < page.text.size(); ++line) {
            QTextBlockFormat block;
            if (line == 0 && p > 1)
                block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            if (firstBlock)
                cursor.setBlockFormat(block);
            else
                cursor.insertBlock(block);
            firstBlock = false;
            // Widths stay one cell per character so the columns line up on screen.
            const QString& chars = page.text[line];
            qsizetype i = 0;
            while (i < chars.size()) {
                qsizetype end = i;
                const TextStyles style = page.style[line][i];
                while (end < chars.size() && page.style[line][end] == style)
                    ++end;
                QTextCharFormat format;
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
