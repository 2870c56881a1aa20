#pragma once
// Layout L: the default list's page with numbered carcass lines that give each carcass its weight
// in arrobas, the arroba totals of each species, and each weight class priced at the lot's price
// per arroba. Written on the order detail window's print component, opened by the caller, which
// also ends the document.
#include "printouts/RomaneioPesagem.h"

void ImprimeRomaneioLayoutL(TJanelaRomaneio& janela);
