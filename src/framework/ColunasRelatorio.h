#pragma once
// Pieces the module's designed listings share: text at the listing's font, columns placed in
// millimetres (a bold title in the column header, the field in the detail and the sum of an
// amount in the summary), the marked boxes of the search's choices, and the pause of a list's grid
// while a report walks its rows.
#include "platform/print/Report.h"

#include <QString>
#include <QStringList>
#include <span>

namespace db {
class Query;
}

struct ColunaRelatorio
{
    const char* titulo;
    const char* campo;
    double esquerda;
    double largura;
    bool valor; // an amount: right-aligned in the amount format, summed in the summary
};

struct FormaColunas
{
    double topoTitulo = 0;   // millimetres from the top of the column header
    double alturaTitulo = 5;
    double linha = 4.5;      // height of a detail line
    double fonte = 8;        // points
    QString formatoValor;
    bool totais = false;     // the amounts' sums in the summary band
    double topoTotal = 1.5;
};

// The element added to the band at the font size, bold or not; returned to be named.
print::ReportElement& TextoRelatorio(print::ReportBand& banda, const print::ReportElement& elemento, double fonte,
                                     bool negrito = false);

void MontaColunasRelatorio(print::Report& relatorio, std::span<const ColunaRelatorio> colunas,
                           const FormaColunas& forma);

// A framed box for each caption, left to right `passo` apart from `x`, with its caption beside
// it; the box's mark ("X" or nothing, set before printing) is named prefixo + 1, 2 ...
void CaixasMarcadas(print::ReportBand& banda, const QStringList& rotulos, double x, double passo, double fonte,
                    const QString& prefixo);

// A list window's listing of its titles: A4 landscape in the module's frame (Listing.h) titled
// `titulo`, the column header with the search's situation boxes (ppCheckBox1 ...) and "Empresa:"
// with its label (ppEmpresa), one detail line per title at 8 points and, after "Total", the sums of
// the amounts in `formatoValor`.
struct FormaListagem
{
    QStringList situacoes;
    double xSituacoes = 0;
    double xEmpresa = 0;
    double xTotal = 0;
    QMarginsF margens{10, 10, 10, 10};
    QString formatoValor;
};

void MontaListagem(print::Report& relatorio, const QString& titulo, std::span<const ColunaRelatorio> colunas,
                   const FormaListagem& forma);

// While it lives the query's controls hear nothing, so that a grid does not follow a report
// through the rows; afterwards the query stands on the row it was on and its controls refresh,
// also when the report failed.
class DadosParados
{
public:
    explicit DadosParados(db::Query& q);
    ~DadosParados();
    DadosParados(const DadosParados&) = delete;
    DadosParados& operator=(const DadosParados&) = delete;

private:
    db::Query& m_q;
    int m_linha;
};
