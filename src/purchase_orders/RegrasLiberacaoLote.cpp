/*
 * Decides whether a lot's prices may be released for billing and which price columns are open to
 * editing, from settings and line values passed in. DecideCotaLiberacaoPreco first asks
 * VerificaCotaLiberacao whether the check applies, then walks the lines, testing the negotiated
 * price against the quota and the price in force against the newest release, and stops at the
 * first refusal. ColunasEdicaoPreco is independent of it and derives the column flags from the
 * order, the line and the settings.
 */
#include "purchase_orders/RegrasLiberacaoLote.h"

#include "platform/db/Format.h"

namespace {

// Prices are kept to the cent; the tolerance only absorbs the binary noise of computed ones.
bool acima(double a, double b)
{
    return a - b > 1e-9;
}

QString valor(double v)
{
    return db::FormatFloat(QStringLiteral("###,###0.00"), v);
}

} // namespace

bool VerificaCotaLiberacao(const TParametrosLiberacao& p)
{
    return p.utilizaLiberacaoPreco == 1 ||
           (p.validarCotaOc == 1 && p.validarCotaMetodo == QLatin1String("F"));
}

TResultadoLiberacao DecideCotaLiberacaoPreco(const TParametrosLiberacao& p,
                                             const QList<TLinhaLiberacao>& linhas)
{
    TResultadoLiberacao r;
    if (!VerificaCotaLiberacao(p))
        return r;
    // This refusal leaves situacao empty, so the items keep theirs; the refusals made through the
    // lambda below set "A".
    if (!p.formaAVista && !p.formaAPrazo) {
        r.recusa =
            QStringLiteral("É necessário cadastrar a(s) forma(s) de pagamento(s) para a Ordem de Compra!");
        return r;
    }
    // An order with both payment forms is judged on the cash price.
    const bool aVista = p.formaAVista;
    auto recusa = [&r](const QString& texto) {
        r.recusa = texto;
        r.situacao = QStringLiteral("A");
        return r;
    };
    for (const TLinhaLiberacao& l : linhas) {
        // Without quota validation both prices stay 0, so a positive price above the calculated
        // one then needs a release.
        double qv = 0, qp = 0;
        if (p.validarCotaOc == 1) {
            if (!l.cota.existe)
                return recusa(QStringLiteral("Não Existe Cota Cadastrada para esta Data!"));
            qv = l.cota.precoAVista;
            qp = l.cota.precoAPrazo;
            const double q = aVista ? qv : qp;
            if (acima(l.valorOriginal, q))
                return recusa(QStringLiteral("O Valor Negociado Ultrapassa o valor da cota ") + valor(q) +
                              QStringLiteral(" !"));
        }
        // Quota and line releases form one list; the newest key is the one in force.
        const TLiberacaoPrecoLinha* ultima = nullptr;
        for (const TLiberacaoPrecoLinha& lib : l.liberacoes)
            if (!ultima || lib.chave > ultima->chave)
                ultima = &lib;
        const double q = aVista ? qv : qp;
        double liberado = ultima ? ultima->valor : 0;
        // A price not above the calculated one passes whatever the releases say. Above it and
        // without a release, the quota becomes the limit: with quota 300 and calculated 280, 290
        // passes, 305 is refused, and 305 with a release of 310 passes.
        const bool acimaCalculado = acima(l.valorUnitario, l.unitarioCalculado);
        if (acima(l.valorUnitario, q) && acimaCalculado && !ultima)
            return recusa(QStringLiteral("É Necessário Fazer a Liberação de Preço para este Lote!"));
        if (!ultima && acimaCalculado)
            liberado = q;
        if (acima(l.valorUnitario, liberado) && acimaCalculado)
            return recusa(
                (aVista
                     ? QStringLiteral("Valor ultrapassa a Liberação de Preço! O Valor à Vista permitido é ")
                     : QStringLiteral(
                           "Valor ultrapassa a Liberação de Preço! O Valor à Prazo permitido é ")) +
                valor(liberado));
    }
    r.situacao = QStringLiteral("L");
    return r;
}

TColunasEdicaoPreco ColunasEdicaoPreco(const TCondicoesEdicaoPreco& c)
{
    TColunasEdicaoPreco s;
    const bool vivo = !c.pesoMorto;
    const bool linhaVivo = vivo && c.tipoPeso == QLatin1String("V");
    // In a live-weight order, a line of any type but "V" counts as carcass; in a carcass order
    // both line flags are false.
    const bool linhaMorto = vivo && !linhaVivo;
    const bool livreNaLinha = !(linhaVivo && c.condenacao);

    s.valorFunrural = true;
    s.quantidadeAcerto = livreNaLinha;
    s.descontoEfetuado = c.controleDesconto == 0 && livreNaLinha;
    s.especieNota = linhaVivo || linhaMorto || !c.loteLiberado || c.entrandoModo;
    s.especiePauta = linhaVivo || !c.loteLiberado || c.entrandoModo;
    s.classificacao = linhaVivo && !c.condenacao;
    s.tipificacao = s.classificacao;
    s.quantidade = linhaVivo && !c.condenacao && (c.pesagemItemRecebimento == 0 || c.entrandoModo);
    s.pesoBruto = linhaVivo && c.pesagemItemRecebimento == 0;

    // Quota setting 1 without price releases, or setting 2, closes the unit price in both kinds of
    // order.
    const bool cotaSemLiberacao = c.validarCotaOc == 1 && c.utilizaLiberacaoPreco == 0;
    if (c.pesoMorto)
        s.valorUnitario = c.permiteAlterarPrecosLote && !cotaSemLiberacao && c.validarCotaOc != 2;
    else
        s.valorUnitario = !cotaSemLiberacao && c.validarCotaOc != 2 && c.controleDesconto == 0;

    // Lines split by destination keep the typification and weights they were weighed with.
    if (vivo && c.segmentarAcertoVivoDestino == 1) {
        // Has to come after the assignments above, which would open these columns again.
        s.tipificacao = false;
        s.quantidade = false;
        s.pesoBruto = false;
    }
    return s;
}
