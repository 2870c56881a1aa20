#pragma once
// Rules of a receivable title that need no window: whether a party of the title is active, the
// rounding of amounts, the refund limit of a supplier advance and the emission-date window of
// hand-made titles.
#include "framework/RotinasTexto.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace receivables {

enum class Parte { Cliente, Cedente, Emitente, Agente };

// "Atenção! Esse Cliente encontra-se inativado ..." and its sisters.
QString MensagemParteInativa(Parte parte);

// True when the party's entity is active. A party whose row has no entity counts as inactive:
// its entity cannot be checked, so it is refused with the same text as an inactive one.
bool ParteAtiva(Parte parte, const QVariant& codigo);

using ::ArredondaValor;

// The refusal of a title's value of 0 or less, alike in every window that edits one.
inline QString RecusaValorTitulo()
{
    return QStringLiteral("O Valor do título deve ser maior que zero!");
}

// What the refund limit reads of an advance for one title.
struct RessarcimentoAdiantamento
{
    bool existe = false;
    double valorPago = 0;     // paid on the advance's payable title
    double totalTitulo = 0;   // the advance's other refund titles
    double valorTotal = 0;    // the two together
    QDate dataCriacao;
    double valorAdiantamento = 0;
};
RessarcimentoAdiantamento LeRessarcimento(const QVariant& adiantamento, const QVariant& titulo);
// The refusal when the title's value and the other refunds pass the advance, else an empty text.
// `telaAdiantamento`: asked from the advance's own window, which names the advance itself.
QString RecusaRessarcimento(const RessarcimentoAdiantamento& r, double valorTitulo, bool telaAdiantamento);

// The emission-date window: an empty text when `emissao` lies from today - dias to today, else the
// refusal naming both ends.
QString RecusaDataEmissao(const QDate& emissao, int dias, const QDate& hoje);

// In the unified chart: whether the cost head is an active financial leaf account of the company or
// of one of its branches. `marca` is the calling program's statement tag.
bool EmpenhoValidoNaEmpresa(const QString& marca, const QVariant& empenho, const QVariant& empresa);

} // namespace receivables
