#include "settlement/RegrasPagamentoAcerto.h"

#include "settlement/ServicosAcerto.h"

ResultadoLinhaPagamento CalculaLinhaPagamento(const EntradaLinhaPagamento& e)
{
    ResultadoLinhaPagamento r;
    r.percentagem = e.percentagem;
    r.valor = e.valor;
    r.valorOcorrencia = e.valorOcorrenciaLinha;
    r.valorAdiantamento = e.valorAdiantamentoLinha;
    const double soma = e.nova ? e.somaPercentagens + e.percentagem
                               : e.somaPercentagens - e.porcentagemAnterior + e.percentagem;
    r.recusa = RecusaPercentagens(soma);
    if (!r.recusa.isEmpty())
        return r;
    // The advance and occurrence shares are kept unrounded: the save spreads them again.
    auto partes = [&](double p) {
        r.valorAdiantamento = p * e.adiantamentoAcerto / 100;
        r.valorOcorrencia = p * e.ocorrencias / 100;
    };
    if (e.percentagemAlterada) {
        partes(e.percentagem);
        r.valor = ValorDaPercentagem(e.percentagem, e.base, e.ocorrencias);
        return r;
    }
    const double v = e.valorOcorrenciaLinha != 0 ? Redonda(e.percentagem * e.base / 100, 2) : e.valor;
    if (e.base < Redonda(e.valorTotal - e.valorAnterior + v, 2)) {
        r.recusa = QStringLiteral("Valor ultrapassou o Valor Total da Nota Fiscal! ");
        r.recusaErro = true;
        return r;
    }
    if (e.valor != e.valorAnterior) {
        // With no base the share cannot follow the value: it stays as typed.
        if (e.base != 0)
            r.percentagem = Redonda(v * 100 / e.base, 2);
        partes(r.percentagem);
    }
    return r;
}

QString RecusaPercentagens(double soma)
{
    return Redonda(soma, 2) > 100 ? QStringLiteral("Porcentagem não deve ultrapassar a 100% !") : QString();
}

double ValorDaPercentagem(double percentagem, double base, double ocorrencias)
{
    return Redonda(percentagem * (base + ocorrencias) / 100, 2);
}

QVariant EmpenhoPadraoFormaPagamento(bool compraTransferencia, const QVariant& dias, const QVariant& empenhoTransferencia,
                                     const QVariant& empenhoAVista, const QVariant& empenhoAPrazo)
{
    if (compraTransferencia)
        return empenhoTransferencia;
    if (!dias.isNull() && dias.toDouble() > 10)
        return empenhoAPrazo;
    return empenhoAVista;
}

LayoutColunasPagamento CalculaLayoutColunasPagamento(const LayoutColunasPagamento& atual, double valorAdiantamento,
                                                     double valorOcorrencia, double valorAbatimentoDev)
{
    static constexpr int kDetalhadas[8] = {74, 95, 80, 78, 70, 80, 82, 90};
    LayoutColunasPagamento l = atual;
    auto detalha = [&l] {
        for (int i = 0; i < 8; ++i)
            l.largura[size_t(i)] = kDetalhadas[i];
    };
    const bool partes = valorAdiantamento != 0 || valorOcorrencia != 0;
    for (size_t i : {4u, 5u, 6u})
        l.visivel[i] = partes;
    if (partes) {
        detalha();
    } else {
        l.largura[0] = 120;
        l.largura[1] = 200;
        l.largura[2] = 100;
        l.largura[3] = 100;
        l.largura[7] = 130;
    }
    if (valorAbatimentoDev <= 0) {
        l.visivel[7] = false;
    } else {
        l.visivel[4] = true;
        detalha();
        l.visivel[7] = true;
        l.largura[8] = 90;
    }
    return l;
}
