#include "outgoing_invoices/items/DifalItem.h"

#include "framework/RotinasTexto.h"

namespace difal_item {

namespace {

// Two decimals, ties to the even cent.
double Redonda2(double valor)
{
    return ArredondaCasas(valor, 2);
}

void Zera(Item& item)
{
    item.valorRemetente = item.valorDestino = item.valorPobreza = 0;
}

} // namespace

bool Calcula(Item& item, const Destinatario& destinatario, const QString& formaGrupo)
{
    QString forma = formaGrupo;
    // 2. No share, or none above 0, gives the destination state all of it.
    if (item.percentualPartilha.isNull() || item.percentualPartilha.toDouble() <= 0)
        item.percentualPartilha = 100.0;
    // 3. Without both rates there is no difference to pay.
    if (item.aliqInternaDestino <= 0 || item.icms <= 0) {
        Zera(item);
        item.forma = QStringLiteral("N");
        return false;
    }
    // 4.
    if (item.percentualPobreza.isNull() || item.percentualPobreza.toDouble() <= 0)
        item.percentualPobreza = 0.0;
    item.aliquotaInter = item.icms;
    const double partilha = item.percentualPartilha.toDouble();
    const double pobreza = item.percentualPobreza.toDouble();
    const double interna = item.aliqInternaDestino;

    // 5. The case by the recipient and the group's form.
    const bool contribuinteFinal = destinatario.indicador == 1 && destinatario.consumidorFinal == 1;
    const bool unica = destinatario.naoContribuinte == 1 || (forma == QLatin1String("U") && contribuinteFinal);
    const bool dupla = !unica && forma == QLatin1String("D") && contribuinteFinal;
    bool avisa = false;

    if (unica) {
        // 6. Single base: the ICMS base, reduced when the destination reduces it.
        forma = QStringLiteral("U");
        double b = item.baseCalculoIcms;
        if (item.reducaoDestino > 0)
            b = ArredondaCasas(b - item.reducaoDestino * b / 100, 2);
        item.baseDestino = b;
        const double d = Redonda2(interna / 100 * b) - item.valorIcmsNfe;
        item.valorDestino = Redonda2(partilha / 100 * d);
        item.valorRemetente = Redonda2((100 - partilha) / 100 * d);
        item.valorPobreza = pobreza <= 0 ? 0 : Redonda2(b * pobreza / 100);
    } else if (dupla) {
        // 7. Double base: the value without ICMS grossed up by the destination's rate.
        double b = Redonda2(item.valorTotal - item.valorIcmsNfe);
        if (item.reducaoDestino > 0) {
            b = Redonda2(b - item.reducaoDestino * b / 100);
            item.baseDestino = b;
        }
        double t = (interna + pobreza) / 100;
        if (t >= 1 && interna < 100)
            t = interna / 100;
        if (t >= 1) {
            // A destination rate of 100 % or more leaves no base to gross up: no DIFAL.
            item.baseDestino = 0;
            Zera(item);
        } else {
            const double base = Redonda2(b / (1 - t));
            item.baseDestino = base;
            const double d = Redonda2(base * t) - Redonda2(item.valorTotal * item.aliquotaInter / 100);
            item.valorPobreza = pobreza <= 0 ? 0 : Redonda2(item.valorTotal * pobreza / 100);
            item.valorDestino = Redonda2((d - item.valorPobreza) * partilha / 100);
            item.valorRemetente = Redonda2((d - item.valorPobreza) - item.valorDestino);
        }
    } else {
        // 8. None.
        item.baseDestino = 0;
        Zera(item);
        avisa = forma.isEmpty() || forma == QLatin1String("N");
        forma = QStringLiteral("N");
    }
    // 9.
    if (item.valorDestino == 0)
        forma = QStringLiteral("N");
    item.forma = forma;
    return avisa;
}

} // namespace difal_item
