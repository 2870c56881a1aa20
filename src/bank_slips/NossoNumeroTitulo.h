#pragma once
// The our-number of a receivable title, as every slip road gives it before printing.
#include <QString>
#include <QVariant>

// TARVO_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO for the title (a title keeps a number it already
// has), inside the caller's unit of work, or in one of its own committed at once when there is
// none: the number stands even when the slip fails later, and a caller's work stays the caller's.
void GeraNossoNumero(const QVariant& titulo);

// The same, then the title's NUMERO_TITULO_BANCO as text ("" when the title has none).
QString NossoNumeroTitulo(const QVariant& titulo);
