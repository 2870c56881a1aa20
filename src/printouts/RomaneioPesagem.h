#pragma once
// What every text weighing list ("romaneio") of a slaughter lot shares: the page and line
// bookkeeping with its page break, the header fields of the lot, the carcass line in one or two
// entries per line, and the summary blocks by species, weight class, typification and quality,
// their digit patterns given by a table so each layout and file reuses the same blocks.
#include "platform/print/TextPrinter.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <span>

namespace db {
class Query;
}

// What the text layouts read of the purchase-order detail window: its print component, its
// weighing data sets and the carcass range the summaries count.
struct TJanelaRomaneio
{
    print::TextPrinter* RDprint1 = nullptr;
    db::Query* Q_PesagemCarcaca = nullptr;
    db::Query* Q_Principal = nullptr;
    db::Query* Q_TotalEspecie = nullptr;
    db::Query* Q_Totalizacao = nullptr;
    db::Query* Q_CalcTotalClassif = nullptr;
    db::Query* Q_TotalTipificacao = nullptr;
    db::Query* Q_TotalQualidade = nullptr;
    db::Query* Q_TotalLayout_D = nullptr;
    db::Query* Q_ClassificacaoPreco = nullptr;
    double* primeira_cabeca = nullptr;
    double* ultima_cabeca = nullptr;
    QDateTime data_abate;   // the order's slaughter date, when the lot header has none
    QVariant codigoEmpresa; // the company of the purchase-order list (company line)
};

// The page model of one document: the line the next text goes to, the column offset of a
// carcass entry, the pending right half of a two-per-line row and the running number of the
// single-weighed animals.
class TPaginaRomaneio
{
public:
    static constexpr int LinhaQuebra = 64;           // a check at this line or past it starts a page
    static constexpr int DeslocamentoMeiaLinha = 39; // the right entry of a two-per-line row

    explicit TPaginaRomaneio(print::TextPrinter& impressora);

    int linha = 1;
    int deslocamento = 0;
    bool meiaLinha = false;
    int pesagemUnica = 0;
    // Layouts with a page header write it again here after each page break.
    std::function<void()> CabecalhoPagina;
    // Sees each text as written, with its line, column and style, before the printer places it.
    std::function<void(int linha, int coluna, const QString& texto, print::TextStyles estilo)> Escrito;

    print::TextPrinter& Impressora() const { return m_impressora; }
    // The state a new document starts with.
    void Inicia();
    // The page-break check: from line 64 on, a new page whose line 1 holds an empty text and
    // whose writing goes on at line 2.
    void Quebra();
    void Proxima(int linhas = 1);
    // Texts at the current line.
    void Escreve(int coluna, const QString& texto, print::TextStyles estilo = {});
    void EscreveEsquerda(int coluna, int largura, const QString& texto); // left-aligned, cut
    // Right-aligned in the width and cut to it; the blanks before it leave what is written there.
    void EscreveDireita(int coluna, int largura, const QString& texto);
    void Tracejado(int largura);

private:
    print::TextPrinter& m_impressora;
};

// The company line: the first 30 characters of the company's name centred in 80 at line 1;
// empty when the company has no row.
QString NomeEmpresaRomaneio(const QVariant& codigoEmpresa);
void ImprimeLinhaEmpresa(TPaginaRomaneio& pagina, const QString& nome);

// --- header ------------------------------------------------------------------------------

enum class TCampoCabecalho {
    Pecuarista,
    Lote,
    Propriedade,
    Sequencia,
    OrdemCompra,
    Cidade,
    UF,
    Quantidade,
    Especie,
    Data,       // the start date, else the order's slaughter date
    Hora,       // the start time, else "00:00"
    DataInicio, // the start date as recorded, blank when none
    HoraInicio,
    Destino,
};

// One label and its value on a header line.
struct TItemCabecalho
{
    const char* rotulo;
    int coluna;
    int colunaValor;
    TCampoCabecalho campo;
};
using TLinhaCabecalho = std::span<const TItemCabecalho>;

// The carcasses of the lot (:ID_LOTE_ABATE) in the range (:PRIMEIRA_CABECA to :ULTIMA_CABECA) and
// of the species (:ID_ESPECIE_GADO, 0: all) as sides of half a head, side B under its own
// typification (and quality when qualidadeB), and the sanitary-slaughter animals as whole heads
// of their average weight: a derived table X (ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM,
// TIPIFICACAO, QUALIDADE, PESO, QUANTIDADE).
QString SqlMetadesCarcacas(bool qualidadeB);

// The lot header statement (parameter :ID_LOTE_ABATE), the detail window's lot header data set.
const QString& SqlPesagemCarcaca();

// The lot's header fields, from the current row of the lot header data set.
class TCabecalhoRomaneio
{
public:
    TCabecalhoRomaneio(const db::Query& pesagemCarcaca, const QDateTime& dataAbate);
    QString Valor(TCampoCabecalho campo) const;
    const QString& Observacoes() const { return m_observacoes; }

private:
    QString m_valores[int(TCampoCabecalho::Destino) + 1];
    QString m_observacoes;
};

// Each line on the next line, a value cut where the next label on its line begins; then the
// "OBS:" line.
void ImprimeCabecalho(TPaginaRomaneio& pagina, const TCabecalhoRomaneio& cabecalho,
                      std::span<const TLinhaCabecalho> linhas);
// Up to 75 characters at column 14; the rest (at most 150) at column 14 of the next line.
void ImprimeObservacoes(TPaginaRomaneio& pagina, const QString& observacoes);

// --- carcass lines -------------------------------------------------------------------------

// Columns of a carcass entry; 0 leaves the item out.
struct TFormatoCarcaca
{
    int numeroA, pesoA, numeroB, pesoB, igual, total;
    int especie = 0, larguraEspecie = 0;
    int sigla = 0, larguraSigla = 0; // larguraSigla 0: the whole code
    int sequencia = 0;               // the slaughter sequence of the carcass's record
    // Numbered lines: "Item" left-aligned in 5; a single-weighed animal shows its running number
    // there instead, its weight at pesoUnica, and no species.
    int item = 0, pesoUnica = 0;
    int arroba = 0; // the weight in arrobas, followed by " @"
};

// The current row of the carcass lines as one entry (after its page-break check): one per line,
// or two per line at the offsets 0 and 39. A single-weighed species shows its running number
// and one weight; the typification code "N" is left blank.
void ImprimeCarcaca(TPaginaRomaneio& pagina, const db::Query& principal, const TFormatoCarcaca& formato,
                    bool duasPorLinha);
// Sets the carcass range from the carcass lines: the first key, and the last when none is set.
void DefineFaixaCarcacas(TJanelaRomaneio& janela);

// --- summaries -----------------------------------------------------------------------------

// The digit patterns of the summary values, one table per layout or file.
struct TPadroesResumo
{
    QString qtdeCabecas;     // species total line: animals
    QString totalFinal;      // species total line and closing summary
    QString totalFinalLargo; // species total line before the wide tables
    QString media;           // averages
    QString qtdeClasse;      // narrow class table
    QString qtdeClasseLarga; // wide and priced class tables
    QString pesoEstreito;    // narrow class and typification tables, quality table
    QString pesoLargo;       // wide class and typification tables
    QString qtdeMeias;       // half-head counts (typification, quality, class and quality)
    QString qtdePecas;       // pieces line: both sides of every carcass
    QString preco;           // priced class table: the price per arroba
};

enum class TTabela {
    Classe,
    ClasseLarga,
    ClassePreco,
    Tipificacao,
    TipificacaoLarga,
    Qualidade,
    ClasseQualidade
};

// The summary blocks over the window's data sets, for the lot and carcass range of its lines.
class TResumoRomaneio
{
public:
    // After the carcass range is set: the lot is that of the carcass lines.
    TResumoRomaneio(TPaginaRomaneio& pagina, TJanelaRomaneio& janela, const TPadroesResumo& padroes,
                    int tracejado);

    // Opens the totals of one species (0: every species) in the range.
    void AbreTotalizacao(const QVariant& especie);
    void TituloEspecie(const QString& descricao);
    void LinhaTotalEspecie(const QString& padraoTotal);
    // The species' arroba total and average per head, under its total line.
    void LinhaArrobas();
    void Tabela(TTabela tabela, const QVariant& especie = 0);
    // The pieces line of every species: both sides counted, sanitary animals left out.
    void LinhaPecas();
    // For each species of the lot: heading, totals (and their arrobas) and the tables given.
    void PorEspecie(bool largo, std::span<const TTabela> tabelas, bool arrobas = false);
    // "RESUMO" with the totals of every species, when the range holds a carcass.
    void ResumoFinal();

private:
    // Closes the data set, binds the lot, species and range it takes and opens it.
    void Abre(db::Query& consulta, const QVariant& especie) const;

    TPaginaRomaneio& m_pagina;
    TJanelaRomaneio& m_janela;
    const TPadroesResumo& m_padroes;
    int m_tracejado;
    QVariant m_lote;
};
