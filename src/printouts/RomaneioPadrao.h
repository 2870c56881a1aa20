#pragma once
// The default weighing list and its twin, layout K: the lot's header, every carcass in the
// arrangement of the configured sub-layout ("LAYOUT_A" to "LAYOUT_D"), "TOTAL GERAL" and the
// summaries. Both write on the order detail window's print component, opened by the caller,
// which also ends the document.
#include "printouts/RomaneioPesagem.h"

// What a twin of the default list sets apart: its header lines, its carcass line when one per
// line, and the digit patterns of its summaries.
struct TVarianteRomaneio
{
    std::span<const TLinhaCabecalho> cabecalho;
    TFormatoCarcaca umaPorLinha;
    TPadroesResumo padroes;
};

void ImprimeRomaneio(TJanelaRomaneio& janela, const TVarianteRomaneio& variante);
void ImprimeRomaneioPadrao(TJanelaRomaneio& janela);
void ImprimeRomaneioLayoutK(TJanelaRomaneio& janela);
