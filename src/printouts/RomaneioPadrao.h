#pragma once
// The default weighing list and its twin, layout K: the lot's header, every carcass in the
// arrangement of the configured sub-layout ("LAYOUT_A" to "LAYOUT_D"), "TOTAL GERAL" and the
// summaries. Both write on the order detail window's print component, opened by the caller,
// which also ends the document.
#include "printouts/RomaneioPesagem.h"

void ImprimeRomaneioPadrao(TJanelaRomaneio& janela);
void ImprimeRomaneioLayoutK(TJanelaRomaneio& janela);
