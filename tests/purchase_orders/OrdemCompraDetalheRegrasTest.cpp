// Which controls of the order detail window are on for each state, permission and company
// setting: the state table, the approval locks, the released-lot lock and the settlement
// button, read as the list of controls left on.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Joins the names of the switches that are on into one string, so a failed comparison shows the
// two whole lists. The order of the calls below is fixed, and the expected texts must follow it. A
// switch left out here would go unnoticed by the list comparisons. Figures and hints are not part
// of the string.
QString ligados(const TControlesOrdem& s)
{
    QStringList l;
    auto marca = [&l](bool on, const char* nome) {
        if (on)
            l << QLatin1String(nome);
    };
    marca(s.fechar, "fechar");
    marca(s.cancelar, "cancelar");
    marca(s.aprovar, "aprovar");
    marca(s.modificar, "modificar");
    marca(s.itemInclui, "incluiItem");
    marca(s.itemAltera, "alteraItem");
    marca(s.itemExclui, "excluiItem");
    marca(s.pagamentoBotoes, "pagamento");
    marca(s.pagamentoEdicao, "editaPagamento");
    marca(s.descontoBotoes, "desconto");
    marca(s.mercadoFuturo, "mercadoFuturo");
    marca(s.partes, "partes");
    marca(s.datas, "datas");
    marca(s.negociacao, "negociacao");
    marca(s.frete, "frete");
    marca(s.acerto, "acerto");
    return l.join(QLatin1Char(' '));
}

// Gives the rules a known start. A control that a rule leaves alone shows up only when the same
// order is run from both starts: in state PE, modificar is missing when all begin off and present
// when all begin on.
TControlesOrdem todos(bool on)
{
    TControlesOrdem s;
    // These are the same sixteen members that ligados reads. One missing here would keep its
    // default value and blur the difference between the two starts.
    for (bool* b : {&s.fechar, &s.cancelar, &s.aprovar, &s.modificar, &s.itemInclui, &s.itemAltera,
                    &s.itemExclui, &s.pagamentoBotoes, &s.pagamentoEdicao, &s.descontoBotoes,
                    &s.mercadoFuturo, &s.partes, &s.datas, &s.negociacao, &s.frete, &s.acerto})
        *b = on;
    return s;
}

// Sets just the state and the modification id; the other conditions keep the defaults of
// TCondicoesOrdem. An empty QVariant stands for no modification, which the rules tell apart from a
// modification of 0.
TCondicoesOrdem ordem(const char* situacao, QVariant modifica = {})
{
    TCondicoesOrdem c;
    c.situacao = QLatin1String(situacao);
    c.idModificaOc = modifica;
    return c;
}

// The same order with the approval flow on and a user who may approve, cancel and edit the
// discount tab. The two remaining settings vary by case: bloqueia locks the negotiation once
// approved, and habilitaInclui keeps the adding of items open under the locks.
TCondicoesOrdem aprovacao(const char* situacao, bool bloqueia = false, bool habilitaInclui = false)
{
    TCondicoesOrdem c = ordem(situacao);
    c.aprovacaoOrdemCompra = true;
    c.aprovador = true;
    c.cancelarOrdemCompra = true;
    c.alteraTabDesconto = true;
    c.bloqNegociacaoAprovada = bloqueia;
    c.habilitaBotaoInclui = habilitaInclui;
    return c;
}

} // namespace

TEST(OrdemCompraDetalheRegras, ControlsFollowTheStateTheFlowAndThePermissions)
{
    struct Case
    {
        const char* nome;
        TCondicoesOrdem c;
        bool inicial; // every control on or off before the rules
        const char* esperado;
    };
    // No permission is set here, so the cancel button must stay off. The row for aprovacao("FE")
    // further down, where cancelling is permitted, expects cancelar on.
    TCondicoesOrdem semCancelar = ordem("FE");
    TCondicoesOrdem recebidaComInclusao = ordem("RE");
    recebidaComInclusao.habilitaBotaoInclui = true;
    // An approver who may cancel, but with the approval flow left at its default. The expected
    // list lacks aprovar, so being an approver is not enough without the flow.
    TCondicoesOrdem aprovadorSemFluxo = ordem("AP");
    aprovadorSemFluxo.aprovador = true;
    aprovadorSemFluxo.cancelarOrdemCompra = true;

    // Rows with the same conditions and opposite starts are read as a pair. A name in both lists
    // is switched on, a name in neither is switched off, and a name found only in the list that
    // starts on is left untouched. For FE, fechar is switched on, cancelar off, and frete
    // untouched.
    const Case cases[] = {
        {"pending opens everything of the negotiation", ordem("PE"), false,
         "fechar cancelar incluiItem alteraItem excluiItem pagamento editaPagamento desconto mercadoFuturo"},
        {"pending leaves the modify button as it was", ordem("PE"), true,
         "fechar cancelar modificar incluiItem alteraItem excluiItem pagamento editaPagamento desconto "
         "mercadoFuturo "
         "partes datas negociacao frete acerto"},
        {"closed, user may not cancel: only undoing the closing", semCancelar, false, "fechar"},
        {"closed leaves items and payments as they were", semCancelar, true,
         "fechar incluiItem alteraItem excluiItem pagamento editaPagamento partes datas negociacao frete "
         "acerto"},
        {"closed with a modification present but zero matches no state row", ordem("FE", 0), false, ""},
        {"closed with an open modification reopens the items", ordem("FE", 12), false,
         "incluiItem alteraItem excluiItem pagamento"},
        {"cancelled can only be undone", ordem("CA"), false, "cancelar desconto"},
        {"calculated locks the state buttons", ordem("AC"), true,
         "incluiItem alteraItem excluiItem pagamento editaPagamento desconto partes datas negociacao frete "
         "acerto"},
        {"received, flow off: items altered and deleted, adding follows the quota rule", ordem("RE"), false,
         "modificar alteraItem excluiItem"},
        {"received, flow off, quota rule allows adding", recebidaComInclusao, false,
         "modificar incluiItem alteraItem excluiItem"},
        {"approved, flow off: the approver cannot approve", aprovadorSemFluxo, false, "cancelar modificar"},
        {"approved in the flow: undo approval, negotiation and payments open", aprovacao("AP"), false,
         "cancelar aprovar modificar pagamento editaPagamento desconto negociacao"},
        {"approved with the negotiation locked: only the dates stay editable", aprovacao("AP", true, true),
         true, "cancelar aprovar modificar incluiItem desconto datas frete acerto"},
        {"closed in the flow: parties, dates and item changes locked", aprovacao("FE"), true,
         "fechar cancelar aprovar pagamento editaPagamento desconto negociacao frete acerto"},
        {"received in the flow", aprovacao("RE", false, true), false,
         "modificar incluiItem pagamento editaPagamento desconto negociacao"},
        {"pending in the flow is not locked", aprovacao("PE"), false,
         "fechar cancelar incluiItem alteraItem excluiItem pagamento editaPagamento desconto mercadoFuturo"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nome);
        // A fresh set for each case, since the rules edit it in place and leftovers from the
        // previous case would pass for untouched controls.
        TControlesOrdem s = todos(k.inicial);
        RegrasAtivaBotoes(k.c, s);
        EXPECT_EQ(ligados(s), QLatin1String(k.esperado));
    }
}

TEST(OrdemCompraDetalheRegras, StateButtonsShowWhatTheyWillDo)
{
    // Figure and hint are compared separately because they do not always change together: the FE
    // row with modification 3 expects the Fechar figure beside the hint for undoing the closing.
    struct Case
    {
        TCondicoesOrdem c;
        TFiguraEstado fechar, cancelar, aprovar;
        const char* hintFechar;
        const char* hintCancelar;
        const char* hintAprovar;
    };
    using F = TFiguraEstado;
    const Case cases[] = {
        {ordem("PE"), F::Fechar, F::Cancelar, F::Aprovar, "Fecha Ordem Compra", "Cancela Aprovação",
         "Aprova Ordem Compra"},
        {ordem("FE"), F::Retorna, F::Cancelar, F::Aprovar, "Desfazer fechamento", "Cancela Aprovação",
         "Aprova Ordem Compra"},
        {ordem("CA"), F::Fechar, F::Retorna, F::Aprovar, "Fecha Ordem Compra", "Desfazer cancelamento",
         "Aprova Ordem Compra"},
        {ordem("FE", 3), F::Fechar, F::Cancelar, F::Retorna, "Desfazer fechamento", "Cancela Aprovação",
         "Aprova Ordem Compra"},
        {ordem("AP"), F::Fechar, F::Cancelar, F::Retorna, "Fecha Ordem Compra", "Cancela Aprovação",
         "Desfazer aprovação"},
        {ordem("RE"), F::Fechar, F::Cancelar, F::Aprovar, "Fecha Ordem Compra", "Cancela Aprovação",
         "Aprova Ordem Compra"},
    };
    for (const Case& k : cases) {
        // The modification id is part of the trace because two rows share the state FE and would
        // otherwise look alike in a failure.
        SCOPED_TRACE(k.c.situacao.toStdString() + " " + k.c.idModificaOc.toString().toStdString());
        TControlesOrdem s;
        RegrasAtivaBotoes(k.c, s);
        EXPECT_EQ(s.figuraFechar, k.fechar);
        EXPECT_EQ(s.figuraCancelar, k.cancelar);
        EXPECT_EQ(s.figuraAprovar, k.aprovar);
        // The hints carry accents, so the literals are decoded as UTF-8. QLatin1String, enough for
        // the plain control names, would turn each accented letter into two characters.
        EXPECT_EQ(s.hintFechar, QString::fromUtf8(k.hintFechar));
        EXPECT_EQ(s.hintCancelar, QString::fromUtf8(k.hintCancelar));
        EXPECT_EQ(s.hintAprovar, QString::fromUtf8(k.hintAprovar));
    }
}

TEST(OrdemCompraDetalheRegras, ReleasedLotAndSettlementButton)
{
    struct Case
    {
        const char* nome;
        const char* situacao;
        // Read in this order: billing on, all lot prices present, a settlement with invoices
        // exists, its invoice not yet issued, settlement closed, first lot released.
        bool gera, precos, comNota, semNota, encerrado, liberado;
        bool acertoInicial;
        bool acerto, desconto;
    };
    // With billing on, missing prices or no settlement with invoices switch the button off. In
    // state AC it is then switched on if the invoice is not yet issued or the settlement is
    // closed; otherwise it keeps acertoInicial. The last row shows the released lot winning over
    // state PE, which by itself opens the discount buttons.
    const Case cases[] = {
        {"billing off: the button keeps its state", "AC", false, false, false, false, false, false, true,
         true, true},
        {"no complete lot price: off whatever the state", "AC", true, false, true, true, true, false, true,
         false, true},
        {"no settlement with invoices: off", "AC", true, true, false, false, false, false, true, false, true},
        {"calculated, invoice not yet issued: on", "AC", true, true, true, true, false, false, false, true,
         true},
        {"calculated, invoice issued and closed: on", "AC", true, true, true, false, true, false, false, true,
         true},
        {"calculated, invoice issued and still open: kept", "AC", true, true, true, false, false, false,
         false, false, true},
        {"received: kept", "RE", true, true, true, true, true, false, true, true, false},
        {"a released first lot freezes the discount tables", "PE", false, false, false, false, false, true,
         false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nome);
        TCondicoesOrdem c = ordem(k.situacao);
        c.geraFaturamento = k.gera;
        c.precosLoteCompletos = k.precos;
        c.existeAcertoComNota = k.comNota;
        c.acertoSemNota = k.semNota;
        c.acertoEncerrado = k.encerrado;
        // One column feeds both conditions, so a released first lot also counts as an existing
        // lot. A lot that exists without being released is not covered by this table.
        c.existeLote = k.liberado;
        c.primeiroLoteLiberado = k.liberado;
        TControlesOrdem s;
        // Must be set before the rules run, because several rows expect the button to come out as
        // it went in.
        s.acerto = k.acertoInicial;
        RegrasAtivaBotoes(c, s);
        EXPECT_EQ(s.acerto, k.acerto);
        EXPECT_EQ(s.descontoBotoes, k.desconto);
    }
}

// Starts with all controls on, so what is missing from an expected list is what the lock took
// away.
TEST(OrdemCompraDetalheRegras, ApprovalLockAtShow)
{
    struct Case
    {
        const char* nome;
        TCondicoesOrdem c;
        const char* esperado;
    };
    TCondicoesOrdem recebidaAcertada = aprovacao("RE");
    // This flag is the whole difference between the two RE rows: with a settled lot the payment
    // buttons go off, without one they stay. Editing the payments is locked in both.
    recebidaAcertada.loteAtualComAcerto = true;
    TCondicoesOrdem semFluxo = ordem("AP");
    // In the FE row the negotiation lock gives back the dates that the approval lock takes away,
    // while negociacao goes off. In the CA row incluiItem survives because habilitaInclui is true.
    const Case cases[] = {
        {"flow off: nothing locked", semFluxo,
         "fechar cancelar aprovar modificar incluiItem alteraItem excluiItem pagamento editaPagamento "
         "desconto "
         "mercadoFuturo partes datas negociacao frete acerto"},
        {"approved: payments, parties, freight and dates locked", aprovacao("AP"),
         "fechar cancelar aprovar modificar desconto mercadoFuturo negociacao acerto"},
        {"received with a settled lot: payments locked", recebidaAcertada,
         "fechar cancelar aprovar modificar desconto mercadoFuturo negociacao acerto"},
        {"received without a settled lot: payment buttons stay", aprovacao("RE"),
         "fechar cancelar aprovar modificar pagamento desconto mercadoFuturo negociacao acerto"},
        {"cancelled in the flow is locked too", aprovacao("CA", false, true),
         "fechar cancelar aprovar modificar incluiItem pagamento desconto mercadoFuturo negociacao acerto"},
        {"negotiation locked: dates on again, payments off", aprovacao("FE", true),
         "fechar cancelar aprovar modificar desconto mercadoFuturo datas acerto"},
        {"pending is not locked", aprovacao("PE"),
         "fechar cancelar aprovar modificar incluiItem alteraItem excluiItem pagamento editaPagamento "
         "desconto "
         "mercadoFuturo partes datas negociacao frete acerto"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nome);
        TControlesOrdem s = todos(true);
        RegrasTravaAprovacaoShow(k.c, s);
        EXPECT_EQ(ligados(s), QLatin1String(k.esperado));
    }
}

// Unlike the lock applied at show, this one leaves frete alone and also works in the other
// direction, reopening controls when the approval is undone.
TEST(OrdemCompraDetalheRegras, LockAfterTheApproveButton)
{
    struct Case
    {
        const char* nome;
        TCondicoesOrdem c;
        bool inicial;
        const char* esperado;
    };
    TCondicoesOrdem recebidaAcertada = aprovacao("RE", false, true);
    recebidaAcertada.loteAtualComAcerto = true;
    // Locking rows start with all on and the undo row with all off, so each list shows what the
    // call changed. Undoing brings back item changes, partes and datas but not the payments, and
    // adds incluiItem although habilitaInclui is false there.
    const Case cases[] = {
        {"flow off: nothing changes", ordem("AP"), false, ""},
        {"approved now", aprovacao("AP"), true,
         "fechar cancelar aprovar modificar desconto mercadoFuturo negociacao frete acerto"},
        {"received with a settled lot", recebidaAcertada, true,
         "fechar cancelar aprovar modificar incluiItem desconto mercadoFuturo negociacao frete acerto"},
        {"received, lot not settled: payment buttons stay", aprovacao("RE"), true,
         "fechar cancelar aprovar modificar pagamento desconto mercadoFuturo negociacao frete acerto"},
        {"approval undone", aprovacao("FE"), false, "incluiItem alteraItem excluiItem partes datas"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nome);
        TControlesOrdem s = todos(k.inicial);
        RegrasTravaAposAprovar(k.c, s);
        EXPECT_EQ(ligados(s), QLatin1String(k.esperado));
    }
}
