#pragma once
// Rules of the title's amounts that need no window: the fine and daily interest a collection
// species gives a title, and where the receipt summary places its foreign-currency lines.
#include <QString>

#include <optional>

namespace receivables {

// The charges of a title from its collection species' rates. A column without a value keeps what
// the user typed; a field is locked (grey) when the species fixes it.
struct Encargos
{
    std::optional<double> moraDiaria;
    std::optional<double> multa;
    bool moraTravada = false;
    bool multaTravada = false;
};

// `calculoMora`/`calculoMulta`: the installation's methods, empty when they cannot be read.
// Under "METODO_C" the daily interest keeps the rate and the fine becomes an amount; under any
// other method the daily interest becomes an amount and the fine keeps the rate.
Encargos CalculaEncargos(double mora, double multa, const QString& calculoMora, const QString& calculoMulta,
                         double valor);

// The two foreign "Liquidado" lines of the receipt summary and the positions that follow them.
struct LayoutResumo
{
    bool linha1 = false;
    bool linha2 = false;
    QString simbolo1; // appended to each shown line's caption
    QString simbolo2;
    int topoRotulo = 58; // the "Em Aberto" line
    int topoValor = 58;
    int altura = 74; // of the summary panel
};

struct MoedasResumo
{
    bool lidas = false; // the symbols query returned its row
    int contaMoedaInternacional = 0;
    QString cifraEstrangeira1; // of the configured foreign currencies
    QString cifraEstrangeira2;
    QString cifraInternacional1; // of the title's first and second receipt currencies
    QString cifraInternacional2;
};

LayoutResumo CalculaLayoutResumo(const MoedasResumo& m);

// " (R$) ": the symbol as the summary captions append it.
QString ComCifra(const QString& legenda, const QString& cifra);

} // namespace receivables
