#pragma once
// The default weighing list and its twin, layout K: the lot's header, every carcass in the
// arrangement of the configured sub-layout ("LAYOUT_A" to "LAYOUT_D"), "TOTAL GERAL" and the
// summaries. Both write on the order detail window's print component, opened by the caller,
// which also ends the document.
#include "printouts/RomaneioPesagem.h"

// What a sub-layout ("layout_pesagem_carcaca") changes.
struct TSubLayout
{
    const char* nome;
    bool linhaEmpresa;
    bool duasPorLinha;
    int tracejado;
    bool linhaPecas;
    // Per species with narrow or wide tables, one class-and-quality table, or per species with
    // arrobas and the priced class table.
    enum { Estreito, Largo, ClasseQualidade, Precos } resumo;
};

// A title over the carcass lines.
struct TTituloCarcaca
{
    int coluna;
    const char* texto;
};

// What a twin of the default list sets apart: its header lines, its carcass line when one per
// line, and the digit patterns of its summaries; a layout that reads no sub-layout also names the
// arrangement it always prints and may title its carcass lines.
struct TVarianteRomaneio
{
    std::span<const TLinhaCabecalho> cabecalho;
    TFormatoCarcaca umaPorLinha;
    TPadroesResumo padroes;
    const TSubLayout* subLayout = nullptr;
    std::span<const TTituloCarcaca> titulos = {};
};

// The lot's species and its carcasses per weight class in the head range: the printed list and
// its file twin read the same statements.
QString SqlEspeciesRomaneio();
QString SqlClassificacaoRomaneio();

void ImprimeRomaneio(TJanelaRomaneio& janela, const TVarianteRomaneio& variante);
void ImprimeRomaneioPadrao(TJanelaRomaneio& janela);
void ImprimeRomaneioLayoutK(TJanelaRomaneio& janela);
// Layout K's header, carcass line and patterns, for the layouts built on it.
const TVarianteRomaneio& VarianteLayoutK();
