/*
 * Works out a title's charges and the receipt summary's layout from plain values, without touching
 * a window or the database. The two calculations share no state; each starts from a default result
 * and changes only what its input calls for.
 */
#include "receivables/EncargosTitulo.h"

namespace receivables {

namespace {

// Case and outer spaces do not matter; an empty method counts as any other method.
bool metodoC(const QString& metodo)
{
    return metodo.trimmed().toUpper() == QLatin1String("METODO_C");
}

} // namespace

Encargos CalculaEncargos(double mora, double multa, const QString& calculoMora, const QString& calculoMulta,
                         double valor)
{
    Encargos e;
    // A zero rate leaves the value unset and the field unlocked. With valor 1000, mora 0.1 and
    // multa 2, METODO_C gives 0.1 and 20, any other method 1 and 2.
    if (mora != 0) {
        e.moraDiaria = metodoC(calculoMora) ? mora : valor * mora / 100;
        e.moraTravada = true;
    }
    if (multa != 0) {
        e.multa = metodoC(calculoMulta) ? valor * multa / 100 : multa;
        e.multaTravada = true;
    }
    return e;
}

LayoutResumo CalculaLayoutResumo(const MoedasResumo& m)
{
    LayoutResumo l;
    if (!m.lidas)
        return l;
    const bool semRecebimentoEstrangeiro = m.cifraInternacional1.isEmpty() && m.cifraInternacional2.isEmpty();
    if (m.cifraEstrangeira1.isEmpty() && m.contaMoedaInternacional == 0 && semRecebimentoEstrangeiro)
        return l;
    // Both lines show here even if the second symbol is empty. With contaMoedaInternacional at 1
    // and no receipt symbols, the code goes on to the last branch instead: no lines, positions 60,
    // height 80.
    if (m.contaMoedaInternacional != 1 && semRecebimentoEstrangeiro) {
        l.linha1 = l.linha2 = true;
        l.simbolo1 = m.cifraEstrangeira1;
        l.simbolo2 = m.cifraEstrangeira2;
        l.topoRotulo = 76;
        l.topoValor = 78;
        l.altura = 93;
        return l;
    }
    l.linha1 = !m.cifraInternacional1.isEmpty();
    l.linha2 = !m.cifraInternacional2.isEmpty();
    l.simbolo1 = m.cifraInternacional1;
    l.simbolo2 = m.cifraInternacional2;
    if (l.linha1 && l.linha2) {
        l.topoRotulo = l.topoValor = 87;
        l.altura = 104;
    } else if (l.linha1 || l.linha2) {
        l.topoRotulo = l.topoValor = 73;
        l.altura = 87;
    } else {
        l.topoRotulo = l.topoValor = 60;
        l.altura = 80;
    }
    return l;
}

QString ComCifra(const QString& legenda, const QString& cifra)
{
    return legenda + QStringLiteral(" (") + cifra + QStringLiteral(") ");
}

} // namespace receivables
