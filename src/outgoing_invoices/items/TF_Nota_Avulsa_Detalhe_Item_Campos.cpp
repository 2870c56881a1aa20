// What leaving (or entering) each field of the item window does, the recalculation of the item
// over the header's row, and the entry points of the tax rules that other work fills.
#include "outgoing_invoices/items/ItemNotaServico.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/VerificacoesFiscais.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

using item_nota_servico::Escreve;

// Shows the message, brings the field into view and ends by throwing, so it does not return to its
// caller. A check that calls it needs no return of its own, and whatever the exit handler had
// still to do is skipped.
void TF_Nota_Avulsa_Detalhe_Item::Recusa(const QString& mensagem, int tipo, QWidget* foco)
{
    // The message comes before the page switching, so the user has answered it by the time the
    // focus moves.
    ui::MessageDlg(mensagem, ui::MsgDlgType(tipo), {ui::mbOK});
    // The pages holding the field come forward so that the focus can reach it.
    for (QWidget* w = foco; w && w != this; w = w->parentWidget())
        if (auto* pagina = dynamic_cast<ui::TabSheet*>(w); pagina && pagina->TabVisible())
            pagina->GetPageControl()->SetActivePage(pagina);
    // The focus goes last: the loop has by now activated each visible tab page between the field
    // and this window, from the innermost outwards.
    if (auto* c = ui::ControlBase::Of(foco))
        FocaSePuder(c);
    throw platform::Abort();
}

// Picks the direction of the calculation from the category setting that AplicaModo reads: with
// entry by total the unit price is derived, otherwise the total is. Outside Edit and Insert it
// does nothing, so the exit handlers may call it unconditionally.
void TF_Nota_Avulsa_Detalhe_Item::Recalcula()
{
    if (!EmEdicao())
        return;
    if (v_lancar_item_valor_total == 1)
        Valor_Unitario();
    else
        Valor_Total();
}

namespace {

// Copies the current row into a plain structure, so that the calculation works on values and not
// on fields. It writes nothing back: each caller decides which results return to the row, and a
// field added to the calculation must be read here as well.
calculo_item::Item LeItem(const std::function<db::Field*(const char*)>& campo)
{
    calculo_item::Item i;
    const auto n = [&](const char* c) { return campo(c)->AsFloat(); };
    i.quantidade = n("QUANTIDADE");
    i.peso = n("PESO");
    i.valorUnitario = n("VALOR_UNITARIO");
    i.unidade = campo("CODIGO_UNIDADE_MEDIDA")->AsString();
    i.valorTotal = n("VALOR_TOTAL");
    i.descontoValor = n("DESCONTO_VALOR");
    i.descontoPercentual = n("DESCONTO_PERCENTUAL");
    i.despesasAcessorias = n("DESPESAS_ACESSORIAS");
    i.ipi = n("IPI");
    i.ipiValor = n("IPI_VALOR");
    i.baseCalculoIpi = n("BASE_CALCULO_IPI");
    i.icms = n("ICMS");
    i.reducaoBaseIcms = n("REDUCAO_BASE_ICMS");
    i.baseIcmsManual = n("BASE_ICMS_MANUAL");
    i.baseCalculoIcms = n("BASE_CALCULO_ICMS");
    i.valorIcmsNfe = n("VALOR_ICMS_NFE");
    i.icmsDiferido = n("ICMS_DIFERIDO");
    i.baseIcmsUfDestino = n("BASE_CALCULO_ICMS_UF_DESTINO");
    i.valorIcmsInterUfDestino = n("VALOR_ICMS_INTER_UF_DESTINO");
    // These two percentages are handed over through Value() and not AsFloat(), unlike the numbers
    // above.
    i.aliqInternaUfDestino = campo("ALIQ_ICMS_INTERNA_UF_DESTINO")->Value();
    i.percentualCombatePobreza = campo("PERCENTUAL_COMBATE_POBREZA")->Value();
    return i;
}

} // namespace

// Derives the total, the discounts, the tax bases and the tax values from the row and the note's
// header. It does not test the edit state itself; Recalcula and the price handlers do that before
// calling it.
void TF_Nota_Avulsa_Detalhe_Item::Valor_Total()
{
    const auto campo = [this](const char* c) { return Campo(c); };
    calculo_item::Item item = LeItem(campo);
    db::Query& nota = *Cabecalho()->MainTable;
    const auto daNota = [&](const char* c) { return nota.FieldByName(QString::fromLatin1(c)); };
    calculo_item::Contexto ctx;
    ctx.ramoAtividade = daNota("RAMO_ATIVIDADE")->AsString().trimmed();
    ctx.totalProdutosHeader = daNota("TOTAL_PRODUTOS")->AsFloat();
    ctx.despesasNota = daNota("DESPESAS_ACESSORIAS")->AsFloat();
    ctx.notaPdv = daNota("NOTA_PDV")->Value();
    ctx.campoDesconto = campoDesconto;
    ctx.notaComplementar = v_nota_complementar;
    ctx.somaIpiBaseIcms = V_SomaIpiBaseCalculoIcms;
    // The IVA calculation needs both the country and the visible IVA page, so AplicaModo must have
    // set the pages first.
    ctx.layoutIva = ModoIva() && tsIva->TabVisible();
    ctx.casasMoeda = calculo_item::CasasMoeda(codigoPaisEmpresa, daNota("CODIGO_INDICE")->Value(), moedaNacional);
    // Compares what the enter and exit handlers stored. Quantity 10 on entering and 12 on leaving
    // gives true, and it stays true for later recalculations, such as one from a discount, until
    // the quantity is entered again and both become 12. FormShow sets each pair equal, so opening
    // an item counts as no change.
    ctx.mudouQuantidadePesoUnitario =
        old_quantidade != new_quantidade || old_peso != new_peso || old_unitario != new_unitario;
    ctx.nfeTransferenciaIcms = Cabecalho()->NFE_transferencia_icms;
    // Carries two running values into the calculation. They are copied back to the members
    // afterwards, so the next call starts from where this one ended.
    calculo_item::Estado estado{valorTotalProdutosNota, v_base_cheia};
    ctx.consumidorFinalContribuinte = ConsumidorFinalContribuinte();
    calculo_item::Regras regras;
    RegrasIpi(regras);
    RegrasPisCofins(regras);
    RegrasMonofasico(regras);
    calculo_item::ValorTotal(item, ctx, estado, regras);
    valorTotalProdutosNota = estado.valorTotalProdutosNota;
    v_base_cheia = estado.baseCheia;
    // The row is written only here, from the finished structure. An exception raised by the
    // calculation skips these writes and the update of the two members above.
    Escreve(Campo("VALOR_TOTAL"), item.valorTotal);
    Escreve(Campo("DESCONTO_VALOR"), item.descontoValor);
    Escreve(Campo("DESCONTO_PERCENTUAL"), item.descontoPercentual);
    Escreve(Campo("DESPESAS_ACESSORIAS"), item.despesasAcessorias);
    Escreve(Campo("BASE_CALCULO_IPI"), item.baseCalculoIpi);
    Escreve(Campo("IPI_VALOR"), item.ipiValor);
    Escreve(Campo("BASE_CALCULO_ICMS"), item.baseCalculoIcms);
    Escreve(Campo("VALOR_ICMS_NFE"), item.valorIcmsNfe);
    Escreve(Campo("BASE_CALCULO_ICMS_UF_DESTINO"), item.baseIcmsUfDestino);
    Escreve(Campo("VALOR_ICMS_INTER_UF_DESTINO"), item.valorIcmsInterUfDestino);
    Escreve(Campo("ALIQ_ICMS_INTERNA_UF_DESTINO"), item.aliqInternaUfDestino);
    Escreve(Campo("PERCENTUAL_COMBATE_POBREZA"), item.percentualCombatePobreza);
}

// The opposite direction of Valor_Total: the unit price is derived from the total. Only the unit
// price, the IPI value and the destination base are written at the end; other changes to the row
// come from the rules called along the way.
void TF_Nota_Avulsa_Detalhe_Item::Valor_Unitario()
{
    const auto campo = [this](const char* c) { return Campo(c); };
    calculo_item::Item item = LeItem(campo);
    db::Query& nota = *Cabecalho()->MainTable;
    calculo_item::Contexto ctx;
    ctx.ramoAtividade = nota.FieldByName(QStringLiteral("RAMO_ATIVIDADE"))->AsString().trimmed();
    ctx.campoDesconto = campoDesconto;
    ctx.notaComplementar = v_nota_complementar;
    ctx.nfeTransferenciaIcms = Cabecalho()->NFE_transferencia_icms;
    calculo_item::Estado estado{valorTotalProdutosNota, v_base_cheia};
    calculo_item::Regras regras;
    RegrasMonofasico(regras);
    RegrasIpi(regras);
    // The DIFAL reads the row: the refreshed destination base goes there first.
    regras.calculaDifal = [this](calculo_item::Item& i) {
        Escreve(Campo("BASE_CALCULO_ICMS_UF_DESTINO"), i.baseIcmsUfDestino);
        CalculaDifal();
        // Both results are read back because CalculaDifal works on the row and not on this
        // structure. Without it, the final write of the destination base would put the older
        // figure over the one CalculaDifal left.
        i.baseIcmsUfDestino = Numero("BASE_CALCULO_ICMS_UF_DESTINO");
        i.valorIcmsInterUfDestino = Numero("VALOR_ICMS_INTER_UF_DESTINO");
    };
    // The item passed in is ignored: the ISS calculation is a method of the window and takes no
    // structure.
    regras.calculaValorIss = [this](calculo_item::Item&) { CalculaValorISS(); };
    calculo_item::ValorUnitario(item, ctx, estado, regras);
    Escreve(Campo("VALOR_UNITARIO"), item.valorUnitario);
    Escreve(Campo("IPI_VALOR"), item.ipiValor);
    Escreve(Campo("BASE_CALCULO_ICMS_UF_DESTINO"), item.baseIcmsUfDestino);
}

// Connects the fields to the calculations. In general OnEnter remembers the value found and OnExit
// compares or recalculates. The helper lambdas are local, so handlers must capture them by value:
// they run long after this method has returned.
void TF_Nota_Avulsa_Detalhe_Item::LigaEventos()
{
    rgTipo->OnClick = [this] { rgTipoClick(); };
    rgTipo->OnExit = [this] {
        if (Itens().Active() && Campo("TIPO")->AsString() == QLatin1String("S"))
            FocaSePuder(edtCodigo);
    };
    edtCodigo->OnEnter = [this] { old_produto = Campo("CODIGO_PRODUTO")->AsString(); };
    edtCodigo->OnExit = [this] { ProdutoServicoExit(); };
    b_codigo->OnClick = [this] { PesquisaProdutoServico(); };
    TeclaPesquisa(edtCodigo, b_codigo, false);

    edtQuantidade->OnEnter = [this] { old_quantidade = Numero("QUANTIDADE"); };
    // The new quantity is stored before Recalcula because Valor_Total compares it with the old
    // one. ISS and relief follow, once the recalculated amounts are in the row.
    edtQuantidade->OnExit = [this] {
        new_quantidade = Numero("QUANTIDADE");
        Recalcula();
        CalculaValorISS();
        CalculaDesoneracao();
    };
    edtPeso->OnEnter = [this] { old_peso = Numero("PESO"); };
    edtPeso->OnExit = [this] {
        new_peso = Numero("PESO");
        Recalcula();
        CalculaDesoneracao();
    };
    // Without quantity and weight the user may type either the unit price or the total.
    const auto precoOuTotal = [this](void (TF_Nota_Avulsa_Detalhe_Item::*calcula)(), ui::DBEdit* outro) {
        if (EmEdicao()) {
            (this->*calcula)();
            CalculaValorISS();
            CalculaDesoneracao();
        }
        // HabilitaValorPorTotal leaves just one of the two price edits open. This opens the other
        // one too, and the handlers here do not close it again.
        if (Numero("QUANTIDADE") == 0 && Numero("PESO") == 0) {
            outro->SetEnabled(true);
            CorControleEdicao(outro, true);
        }
    };
    edtValorUnitario->OnEnter = [this] { old_unitario = Numero("VALOR_UNITARIO"); };
    edtValorUnitario->OnExit = [this, precoOuTotal] {
        new_unitario = Numero("VALOR_UNITARIO");
        precoOuTotal(&TF_Nota_Avulsa_Detalhe_Item::Valor_Total, edtValorTotal);
    };
    // Calls Valor_Unitario directly and not through Recalcula, so a typed total yields the unit
    // price whatever the category setting says.
    edtValorTotal->OnExit = [this, precoOuTotal] {
        precoOuTotal(&TF_Nota_Avulsa_Detalhe_Item::Valor_Unitario, edtValorUnitario);
    };
    edtUnidade->OnExit = [this] {
        if (!EmEdicao())
            return;
        Escreve(Campo("UNIDADE_MEDIDA"), BuscaCampo(QStringLiteral("TARVO_MAT.UNIDADE_MEDIDA"), QStringLiteral("DESCRICAO"),
                                                   QStringLiteral("CODIGO_UNIDADE_MEDIDA"), QString(),
                                                   Campo("CODIGO_UNIDADE_MEDIDA")->Value()));
        // The unit code is one of the inputs LeItem reads, so a new unit can change the amounts.
        Recalcula();
    };
    // The discount typed last decides which one the calculation keeps; a zero clears the other.
    const auto desconto = [this](const char* proprio, const char* outro, const char* marca) {
        // A negative discount is ignored altogether: the mark of the discount typed before it
        // stays in force.
        if (Numero(proprio) < 0)
            return;
        campoDesconto = QString::fromLatin1(marca);
        if (!EmEdicao())
            return;
        // Without this, clearing the percentage would leave the old amount in the row, where
        // LeItem would read it again.
        if (Numero(proprio) == 0)
            Campo(outro)->AsFloat = 0;
        Recalcula();
        CalculaDesoneracao();
    };
    edtDescontoPercentual->OnExit = [desconto] { desconto("DESCONTO_PERCENTUAL", "DESCONTO_VALOR", "PERC"); };
    edtDescontoValor->OnExit = [desconto] { desconto("DESCONTO_VALOR", "DESCONTO_PERCENTUAL", "VALOR"); };

    // Both edits work on the same CFOP field of the row, one on the normal page and one for
    // complement notes, so they share their handlers.
    for (const auto& [cfop, busca] : {std::pair{edtCfop, b_cfop}, std::pair{edtCfopComplemento, b_cfop_complemento}}) {
        cfop->OnEnter = [this] { old_cfop = Campo("CODIGO_NATUREZA_OPERACAO")->AsString(); };
        cfop->OnExit = [this] {
            // Stays true when there is nothing to verify, outside editing or with an empty CFOP;
            // then only the comparison below decides.
            bool passou = true;
            if (EmEdicao() && !Campo("CODIGO_NATUREZA_OPERACAO")->IsNull()) {
                try {
                    passou = VerificaCFOP();
                } catch (...) {
                    // A refusal leaves by exception, so the DIFAL pages are matched to the CFOP
                    // here before it travels on.
                    MostraAbaDifal();
                    throw;
                }
            }
            MostraAbaDifal();
            // The PIS/COFINS parameters are renewed only for an accepted CFOP that differs from
            // the one found on entering. Going from 5102 to 6102 does it; leaving 5102 untouched
            // does not.
            if (passou && old_cfop != Campo("CODIGO_NATUREZA_OPERACAO")->AsString())
                parametros_pis_cofins_metodo_b();
        };
        TeclaPesquisa(cfop, busca, cfop == edtCfopComplemento);
    }
    for (ui::DBEdit* cst : {edtCst, edtCstComplemento, edtRubro}) {
        cst->OnEnter = [this] { situacaoTributariaICMSAnterior = Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString(); };
        cst->OnExit = [this] { MudancaSituacaoTributaria(); };
    }

    // Complement notes are left out: leaving one of the fields wired to this does not recalculate
    // their amounts.
    const auto recalculaSimples = [this] {
        if (v_nota_complementar == 0 && EmEdicao())
            Recalcula();
    };
    for (ui::DBEdit* reducao : {edtReducaoBaseIcms, edtReducaoComplemento}) {
        reducao->OnEnter = [this] { old_reducao_base_icms = std::max(0.0, Numero("REDUCAO_BASE_ICMS")); };
        reducao->OnExit = [this, reducao, recalculaSimples] {
            const double total = Numero("VALOR_TOTAL");
            if (reducao == edtReducaoComplemento && v_nota_complementar != 0 && total != 0 &&
                Numero("BASE_ICMS_MANUAL") != 1) {
                // The base is the total less the rounded reduction: a total of 1000 with a
                // reduction of 30 percent gives 1000 - 300 = 700.
                if (EmEdicao())
                    Campo("BASE_CALCULO_ICMS")->AsFloat =
                        total - calculo_item::RedondaValores(2, Numero("REDUCAO_BASE_ICMS") * total / 100);
            } else {
                // For a complement note this does nothing, so a manual base, or the base of an
                // item without total, stays as it is.
                recalculaSimples();
            }
            // The benefit relief is worked out again only when the percentage has changed; the new
            // value then becomes the reference for the next comparison.
            if (Numero("REDUCAO_BASE_ICMS") != old_reducao_base_icms) {
                CalculaDesoneracaoBeneficio();
                old_reducao_base_icms = std::max(0.0, Numero("REDUCAO_BASE_ICMS"));
            }
        };
    }
    edtBaseIcms->OnExit = recalculaSimples;
    const auto desoneracao = [this] {
        if (EmEdicao())
            CalculaDesoneracao();
    };
    edtBaseIcmsComplemento->OnExit = desoneracao;
    edtAliquotaDesoneracao->OnExit = desoneracao;
    edtAliquotaDesoneracaoComplemento->OnExit = desoneracao;
    for (ui::DBEdit* e : {edtAliquotaIcmsSt, edtReducaoIcmsSt, edtIpi, edtAliquotaPis, edtAliquotaCofins,
                          edtIcmsComplemento, edtAliquotaIva})
        e->OnExit = recalculaSimples;
    // Acts while the complement page is still the active one, that is, on leaving it. That page
    // shows for complement notes and for the IVA layout, and recalculaSimples skips the former, so
    // the recalculation serves the IVA layout. The flag is unused: the change of page is not held
    // back.
    pcItem->OnChanging = [this, recalculaSimples](bool&) {
        if (pcItem->ActivePage() == tsImpostosComplemento)
            recalculaSimples();
    };
    // Uses Recalcula itself, so unlike the fields above it also recalculates in a complement note.
    edtValorIpi->OnExit = [this] { Recalcula(); };
    for (ui::DBEdit* e : {edtSituacaoIpi, edtSituacaoIpiComplemento, edtSituacaoPis, edtSituacaoPisComplemento,
                          edtSituacaoCofins, edtSituacaoCofinsComplemento})
        e->OnExit = [this] { verifica_situacao(); };
    tsPisCofins->OnShow = [this, recalculaSimples] {
        HabilitaLiberacaoBase();
        // Both values are results of the calculation, so they are shown and not typed, as FormShow
        // does for those of the complement page.
        for (ui::DBEdit* e : {edtValorPis, edtValorCofins})
            AjustaControleEdicaoBool(e, false);
        recalculaSimples();
    };
}

// Runs at opening and after each exit from a CFOP edit. It must come after AplicaModo, because
// ModoComplemento reads the page visibility set there. With the query closed the CFOP counts as
// empty and both pages are hidden.
void TF_Nota_Avulsa_Detalhe_Item::MostraAbaDifal()
{
    // DIFAL belongs to interstate and foreign operations (CFOP 6xxx and 7xxx).
    const QString cfop = Itens().Active() ? Campo("CODIGO_NATUREZA_OPERACAO")->AsString() : QString();
    const bool difal = cfop.startsWith(QLatin1Char('6')) || cfop.startsWith(QLatin1Char('7'));
    for (ui::TabSheet* t : {tsDifal, tsDifalComplemento}) {
        // CFOP 6102 shows the normal DIFAL page, and the complement one only in complement mode;
        // 5102 hides both.
        t->SetTabVisible(difal && (t == tsDifal || ModoComplemento()));
        t->SetEnabled(difal);
    }
}
