// The slaughter-floor windows the lots page opens: the day's scale and the reclassification
// of a lot's carcass weighings.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/JanelaTemporaria.h"
#include "platform/db/Query.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraAlteraEscalaAbate.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "purchase_orders/TF_ReclassificacaoPesagens.h"

using namespace ordem_compra_detalhe;

namespace {

// A QPointer becomes null by itself when its window is destroyed, so these holders do not keep a
// stale address between openings.
QPointer<TF_OrdemCompraAlteraEscalaAbate> escala;
QPointer<TF_ReclassificacaoPesagens> reclassificacao;

} // namespace

void TF_OrdemCompraDetalhe::AbreEscalaAbate()
{
    // The order as the list shows it, else as this window holds it.
    auto ordem = [this](const QString& nomes) {
        const QVariant v = F_OrdemCompra ? valorDe(F_OrdemCompra->MainTable, nomes) : QVariant();
        // The fallback is decided field by field: a null in the list is replaced by this window's
        // value for that field alone.
        return v.isValid() && !v.isNull() ? v : Campo(nomes);
    };
    UsaELibera(escala, this, [&](TF_OrdemCompraAlteraEscalaAbate& w) {
        w.vIdOrdemCompraGado = ordem(ordemSql()).toDouble();
        w.vIdLinhaProducao = ordem(QStringLiteral("id_linha_producao|ID_LINHA_PRODUCAO")).toDouble();
        w.vDataAbate = ordem(QStringLiteral("Data Abate|DATA_ABATE")).toDateTime().date();
        w.vPecuarista = ordem(QStringLiteral("Pecuarista")).toString();
        // The lot date comes from this window's lots, not from the order list.
        w.vDataLote = valorDe(Q_LoteAbate, QStringLiteral("DATA"));
        w.LancarLoteAbatePreco = [this](double id) { return LancarLoteAbatePreco(id); };
        // Lets the scale window refresh the lots behind it while it is still open, and returns the
        // lot date as it stands after the reload.
        w.RecarregaLotes = [this] {
            AbreLotes(Campo(ordemSql()));
            return valorDe(Q_LoteAbate, QStringLiteral("DATA"));
        };
        w.ShowModal();
    });
}

void TF_OrdemCompraDetalhe::AbreReclassificacaoPesagens()
{
    // Pending edits are posted, lots before their prices, so that the lot id read next comes from
    // saved rows.
    for (db::Query* q : {Q_LoteAbate, Q_LoteAbatePreco})
        if (editandoOuInserindo(q))
            q->Post();
    // With no price line there is no lot to reclassify, and the window is not opened.
    const QVariant lote = valorDe(Q_LoteAbatePreco, QStringLiteral("ID_LOTE_ABATE"));
    if (lote.isNull())
        return;
    UsaELibera(reclassificacao, this, [&](TF_ReclassificacaoPesagens& w) {
        w.vIdLoteAbate = lote;
        w.vInformarAnimaisMortos = valorDe(Q_Parametros, QStringLiteral("INFORMAR_ANIMAIS_MORTOS")).toInt();
        w.ShowModal();
    });
    // Runs once the modal window has closed, to show prices it may have changed.
    AbrePrecosLote();
}
