#pragma once
// Layout G, "RELATORIO DE PESAGENS": the lot's carcasses sorted by grade, two condensed columns a
// page, then the summaries of the weighings and of the condemned animals. It runs its own queries
// for the lot and writes on a print component the caller opened with 66 lines of 80 columns and
// ends.
#include "printouts/RomaneioPesagem.h"

void ImprimeRomaneioLayoutG(print::TextPrinter& impressora, double lote);
// The same on a page model of the caller's, which may watch each text as written; the animal
// counts of the summaries in the pattern given (the file for e-mail writes them whole).
void ImprimeRomaneioLayoutG(TPaginaRomaneio& pagina, double lote,
                            const QString& padraoQuantidade = QStringLiteral("0000.0"));
