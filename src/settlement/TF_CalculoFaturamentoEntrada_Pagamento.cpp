// The promissory-note ('R') payment lines of the recalculated settlement: a new line after each
// update that pays a difference, altered and deleted through the payment-line dialog; the
// surcharge list and the promissory-note print.
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_AcrescimoPauta.h"
#include "settlement/TF_CalculoFaturamentoEntrada.h"
#include "settlement/TF_DetalheAcertoFormaPagamento.h"
#include "settlement/TF_FaturamentoDetalhe.h"

using namespace ordem_compra_detalhe;

// Rereads the stored lines and then adjusts the buttons, in that order, because the buttons depend
// on whether any line was found.
void TF_CalculoFaturamentoEntrada::AbrePagamento()
{
    reabre(Q_AcertoFormaPagamento, QStringLiteral("ID_ACERTO"), Acerto("ID_ACERTO"));
    HabilitaPagamento();
}

void TF_CalculoFaturamentoEntrada::HabilitaPagamento()
{
    // Altering, deleting and printing need at least one line and an open settlement.
    const bool linhas = !encerrado && Q_AcertoFormaPagamento->Active() && !Q_AcertoFormaPagamento->IsEmpty();
    SpeedButton6->SetEnabled(linhas);
    SpeedButton7->SetEnabled(linhas);
    SpeedButton8->SetEnabled(linhas);
}

// Runs on OnNewRecord and fills the key, the settlement, the title species, the situation and the
// amount before the dialog shows the line.
void TF_CalculoFaturamentoEntrada::Q_AcertoFormaPagamentoAfterInsert()
{
    db::Query& q = *Q_AcertoFormaPagamento;
    auto campo = [&q](const char* nome) { return q.FieldByName(QLatin1String(nome)); };
    campo("ID_ACERTO_FORMA_PAGAMENTO")->AsFloat = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO_FORMA_PAGAMENTO"));
    campo("ID_ACERTO")->Value = Acerto("ID_ACERTO");
    // The default species is the company's ESPECIE_NAO_CONTABILIZAR parameter; a species picked in
    // the dialog replaces it before the post.
    campo("SEQUENCIAL_ESPECIE_TITULO")->Value = primeiroValor(QStringLiteral(R"(SELECT /*PRG# 3294*/ E.SEQUENCIAL_ESPECIE_TITULO
  FROM TARVO_FIN.ESPECIE_TITULO E
  JOIN TARVO_PEC.PARAMETROS P ON P.ESPECIE_NAO_CONTABILIZAR = E.SEQUENCIAL_ESPECIE_TITULO
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                                                              {{QStringLiteral("CODIGO_EMPRESA"), Faturamento().Empresa()}});
    campo("SITUACAO_PAGAMENTO")->AsString = QStringLiteral("R");
    // The difference left to pay: after the embedding, or between the romaneio and the invoice.
    double valor = 0;
    // The calculo flag picks the source. After a calculation the amount is NP; otherwise a TOTAL
    // ROMANEIO of 94,000 and a TOTAL LIQUIDO of 90,000 give 4,000. When the chosen grid is closed
    // or empty the amount stays 0.
    if (calculo && Q_Calculo->Active() && !Q_Calculo->IsEmpty())
        valor = Q_Calculo->FieldByName(QStringLiteral("NP"))->AsFloat();
    else if (!calculo && Q_Pauta->Active() && !Q_Pauta->IsEmpty())
        valor = Q_Pauta->FieldByName(QStringLiteral("TOTAL ROMANEIO"))->AsFloat() -
                Q_Pauta->FieldByName(QStringLiteral("TOTAL LIQUIDO"))->AsFloat();
    campo("VALOR")->AsFloat = valor;
}

void TF_CalculoFaturamentoEntrada::Q_AcertoFormaPagamentoBeforePost()
{
    db::Query& q = *Q_AcertoFormaPagamento;
    const TF_DetalheAcertoFormaPagamento* d = F_CalculoDetalheAcertoFormaPagamento;
    // The species choice and the account check both depend on the dialog, so a post made without
    // it goes through unchanged.
    if (!d)
        return;
    const QVariant especie = d->EspecieEscolhida();
    if (!especie.isNull())
        q.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value = especie;
    const QVariant empenho = q.FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value();
    // The account is checked only under the unified chart of accounts and only when one was
    // entered; a blank or zero code passes.
    if (d->plano_contas_unificado == 1 && !vazioOuZero(empenho) &&
        !EmpenhoContaContabilValida(empenho, Faturamento().Empresa())) {
        erro(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
                            "É necessário configurá-la no cadastro de Plano de Contas! "));
        // Stops the post after the message has been shown, leaving the line unsaved.
        throw platform::Abort();
    }
}

// Altering or deleting needs a current line, while a new one may start from an empty list. The
// dialog works directly on this window's dataset, so the lines are reopened afterwards whether it
// was confirmed, cancelled or failed.
void TF_CalculoFaturamentoEntrada::DialogoPagamento(Linha linha)
{
    if (linha != Linha::Nova && (!Q_AcertoFormaPagamento->Active() || Q_AcertoFormaPagamento->IsEmpty()))
        return;
    // Whatever the dialog did, the grid shows what is stored.
    try {
        UsaELibera(F_CalculoDetalheAcertoFormaPagamento, this, [this, linha](TF_CalculoDetalheAcertoFormaPagamento& d) {
            d.Contexto.empresa = Faturamento().Empresa();
            if (linha == Linha::Nova)
                d.NovoRegistro(*Q_AcertoFormaPagamento);
            else if (linha == Linha::Altera)
                d.AlteraRegistro(*Q_AcertoFormaPagamento);
            else
                d.ExcluiRegistro(*Q_AcertoFormaPagamento);
        });
    } catch (...) {
        // The list is reread before the error is passed on, so a half-made line doesn't stay in
        // the grid.
        AbrePagamento();
        throw;
    }
    AbrePagamento();
}

void TF_CalculoFaturamentoEntrada::SpeedButton6Click()
{
    DialogoPagamento(Linha::Altera);
}

void TF_CalculoFaturamentoEntrada::SpeedButton7Click()
{
    DialogoPagamento(Linha::Exclui);
}

void TF_CalculoFaturamentoEntrada::SpeedButton8Click()
{
    // Calling an empty std::function would throw, so an unset print action is simply ignored.
    if (ImprimeNotaPromissoria)
        ImprimeNotaPromissoria();
}

void TF_CalculoFaturamentoEntrada::SpeedButton2Click()
{
    UsaELibera(F_AcrescimoPauta, this, [](TF_AcrescimoPauta& a) { a.ShowModal(); });
    // Surcharges may have been added or removed in the dialog, so today's list and the button that
    // applies it are refreshed.
    AbreAcrescimos();
}
