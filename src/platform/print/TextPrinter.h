#pragma once
// The fixed-width text printer of the dot-matrix printouts: a document of pages of N lines by
// M columns, texts placed at a line and a column (both from 1) in a style, and the finished
// pages sent to a text file, to a printer as a raw ESC/P job, or to the preview.
//
// Columns are positions at the document's pitch (FonteTamanhoPadrao). A text in a narrower pitch
// ("comp12", "comp17", "comp20" on a wider document) takes fewer columns on paper than it has
// characters; any other text takes one column a character, as the pages count them ("expandido"
// prints twice as wide, over whatever the printout placed in that room).
// - Two texts of a line overlap when the columns they take on paper meet. A later text then
//   overwrites the earlier one's characters in its own character columns, what is left before
//   and after staying where it was: at one pitch, exactly a grid of one character a cell (blanks
//   erase, fields are rewritten). Texts that do not overlap are both kept whole.
// - The ESC/P job prints each text whole, in its style, at its own column.
// - The text file, Page and the preview have one character a column: a text that starts inside
//   the characters of a text to its left (a condensed one ends on paper before its characters
//   do) moves right to one blank after them, and that line grows past the page width rather
//   than losing anything.
// - A text is cut where it passes the page width on paper, or in characters if that leaves more.
#include "platform/print/PrintOutput.h"

#include <QByteArray>
#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

namespace print {

// The styles a text is written in ("negrito", "expandido", "comp17" ... in the printouts).
enum class TextStyle : unsigned {
    Normal = 0x0,
    Bold = 0x1,      // "negrito"
    Italic = 0x2,    // "italico"
    Underline = 0x4, // "sublinhado"
    Expanded = 0x8,  // "expandido": double width
    Comp12 = 0x10,   // "comp12": 12 characters per inch
    Comp17 = 0x20,   // "comp17": condensed, 17 characters per inch
    Comp20 = 0x40,   // "comp20": 20 characters per inch
};
Q_DECLARE_FLAGS(TextStyles, TextStyle)

// "negrito", "expandido", "comp17" ... separated by ',' ';' or blanks; an unknown name throws.
TextStyles StylesByName(const QString& names);

enum class LinesPerInch { Seis, Oito };
// The document's default pitch in characters per inch.
enum class Pitch { S10cpp, S12cpp, S17cpp, S20cpp };

// One piece of a line written in one style.
struct TextRun
{
    int column = 1;
    QString text;
    TextStyles style;
    bool operator==(const TextRun&) const = default;
};

class TextPrinter : public QObject
{
    Q_OBJECT
public:
    explicit TextPrinter(QObject* parent = nullptr);
    ~TextPrinter() override;

    // --- settings (fixed while a document is open) --------------------------------------
    int TamanhoQteLinhas = 66;  // lines per page
    int TamanhoQteColunas = 80; // columns per line
    LinesPerInch TamanhoQteLPP = LinesPerInch::Seis;
    Pitch FonteTamanhoPadrao = Pitch::S10cpp;
    bool UsaGerenciadorImpr = true; // through the spooler; false writes to Porta directly
    QString Porta;                  // device path used without the spooler
    // Accented letters become their plain letters on the printer and in the text file (the
    // dot-matrix printers print no accents).
    bool Transliterate = true;
    bool Preview = false; // Fechar shows the preview instead of printing
    QString Titulo;       // job title in the spooler
    int Copias = 1;
    int Tag = 0;

    // The printer set-up dialog: fills the setup and returns false when cancelled. Unset, the
    // module's print dialog (ui::PrintDialog) is asked.
    std::function<bool(TextPrinter&, PrintSetup&)> OnSetup;
    // The user cancelled the printing (set-up dialog cancelled).
    std::function<void(TextPrinter&)> OnCancel;

    // --- document -----------------------------------------------------------------------
    // Starts a new document with one empty page.
    void Abrir();
    // Ends the document. One not yet printed or saved is printed now (or previewed when
    // Preview is on); the pages stay readable until the next Abrir. A caller whose writing
    // failed calls Abortar instead, so a half document never reaches the printer.
    void Fechar();
    // Ends the document without any output.
    void Abortar();
    bool Aberto() const { return m_open; }

    void Open() { Abrir(); }
    void Close() { Fechar(); }
    void Abort() { Abortar(); }

    // Writes text at a line (1..TamanhoQteLinhas) and column of the current page; what
    // passes the page width, or lies before column 1, is cut. A line outside the page throws;
    // line 0 takes only blanks (page headers that begin with a blank there).
    void Imp(int line, int column, const QString& text);
    void ImpF(int line, int column, const QString& text, TextStyles style);
    void ImpF(int line, int column, const QString& text, const QString& styleNames);
    // Right-aligned: the text ends at the column.
    void ImpD(int line, int column, const QString& text, TextStyles style = {});
    // Centred in width columns starting at the column.
    void ImpC(int line, int column, const QString& text, int width, TextStyles style = {});

    void Novapagina();
    void NovaPagina() { Novapagina(); }
    int PageCount() const;
    int CurrentPage() const; // 1-based

    // --- the pages --------------------------------------------------------------------------
    // The lines of a page (1-based), one character a column, trailing blanks trimmed; as many
    // as the page has.
    QStringList Page(int page) const;
    QVector<QStringList> Pages() const;
    // The runs of one line as printed: texts in one style at their columns on paper, blanks
    // between them left out.
    QVector<TextRun> Runs(int page, int line) const;
    // The whole document as text: each page's lines up to its last non-empty one, each ended
    // by "\n"; pages separated by "\f". Transliterated when Transliterate is on.
    QString Text() const;

    // --- output ---------------------------------------------------------------------------
    // Writes the document as a text file (UTF-8). Throws when the file cannot be written.
    void gerarTXT(const QString& fileName);
    void SalvarTexto(const QString& fileName) { gerarTXT(fileName); }
    // The printer set-up dialog, then printing; false when cancelled.
    bool Setup();
    // Prints to the given printer at once.
    void Imprimir(const PrintSetup& setup);
    // The raw ESC/P job of the document (pages from..to, 0: to the last): initialise, line
    // spacing, page length and pitch, then each run at its absolute position in its style,
    // lines ended by CR LF and pages by a form feed. Always transliterated.
    QByteArray EscP(int fromPage = 1, int toPage = 0) const;
    // The document for the preview window: one block per line, a page break before each page.
    std::unique_ptr<QTextDocument> PreviewDocument() const;

private:
    struct PageBuffer;
    struct LineCells;
    void requireOpen() const;
    void put(int line, int column, const QString& text, TextStyles style);
    // The columns one character of the style takes on paper: below 1 for a narrower pitch.
    double columnsPerCharacter(TextStyles style) const;
    LineCells cells(int page, int line) const;
    PrintSetup defaultSetup() const;

    std::vector<PageBuffer> m_pages;
    int m_lines = 0; // the page size and pitch the open document was started with
    int m_columns = 0;
    Pitch m_pitch = Pitch::S10cpp;
    bool m_open = false;
    bool m_delivered = false;
};

// Plain letters for accented ones ("Ç" -> "C", "º" -> "o"); anything else outside ASCII "?".
QString Transliterated(const QString& text);

} // namespace print

Q_DECLARE_OPERATORS_FOR_FLAGS(print::TextStyles)
