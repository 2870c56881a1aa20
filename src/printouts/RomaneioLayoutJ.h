#pragma once
// Layout J and its twin, layout I: the slaughter list ("ROMANEIO DE ABATE") of a lot at 12
// characters per inch, its carcasses in slaughter order with their weight discount and a summary
// per species and weight class of gross weight, weight loss and net weight. Each routine sets up
// and opens the print component it is given, writes the whole document, then prints it through
// the set-up dialog (imprime) or writes it as a text file under the name given. A failure ends the
// document without output and reaches the caller.
#include <QString>

namespace print {
class TextPrinter;
}

void ImprimeRomaneioLayoutJ(print::TextPrinter& impressora, bool imprime, const QString& arquivo,
                            double lote);
void ImprimeRomaneioLayoutI(print::TextPrinter& impressora, bool imprime, const QString& arquivo,
                            double lote);
