// The single-phase fuel ICMS of an item: its panel and the fields each single-phase CST opens,
// the ad rem rates of the ICMS group item, the quantity in the taxable unit and the values, and
// the handlers of the rates that recalculate them.
#include "outgoing_invoices/items/DesoneracaoMonofasico.h"
#include "outgoing_invoices/items/ItemNotaServico.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/VerificacoesCadastro.h"
#include "framework/VerificacoesFiscais.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using item_nota_servico::Abre;

namespace {

// The CST description's width, narrower beside the open single-phase fields.
constexpr int kLarguraDescricaoCst = 300;
// HabilitaCamposMonofasicos applies this width. ExibeTributacaoMonofasica first goes back to 300,
// so the description is wide again once the panel is hidden.
constexpr int kLarguraDescricaoCstMonofasico = 214;

} // namespace

// Run this once, after the controls have been created: each move is relative to the present
// position, so a second call would shift the fields again and add a second pair of group captions.
void TF_Nota_Avulsa_Detalhe_Item::CriaMonofasico()
{
    // The single-phase base caption is longer than the plain one: the fields right of it and the
    // single-phase panel make room for it.
    for (QWidget* w : std::initializer_list<QWidget*>{tsIcms->findChild<ui::Label*>(u"lbl_edtValorIcms"_s),
                                                      edtValorIcms,
                                                      tsIcms->findChild<ui::Label*>(u"lbl_edtIcmsDiferido"_s),
                                                      edtIcmsDiferido, pnlMonofasico})
        w->move(w->x() + 20, w->y());
    // Each row of the panel under the caption of its group.
    const auto desce = [this](std::initializer_list<ui::DBEdit*> edits, int dy) {
        for (ui::DBEdit* e : edits) {
            // Labels are found by the naming rule "lbl_" plus the field's object name. Caption and
            // field get the same offset, so they stay together.
            auto* rotulo = pnlMonofasico->findChild<ui::Label*>(u"lbl_"_s + e->objectName());
            for (QWidget* w : std::initializer_list<QWidget*>{rotulo, e})
                w->move(w->x(), w->y() + dy);
        }
    };
    // Each group caption takes 18 pixels. The retention row makes room for its own caption, and
    // the row below it for both, hence 36.
    desce({edtAdRemReten, edtQtdMonoReten, edtValorMonoReten}, 18);
    desce({edtAdRemRet, edtQtdMonoRet, edtValorMonoRet, edtMotivoAdRem}, 36);
    const auto grupo = [this](const char* nome, const QString& titulo, ui::DBEdit* primeiro) {
        auto* l = new ui::Label(pnlMonofasico, QString::fromLatin1(nome), titulo);
        // The caption's top comes from the field's position after the move, so the two desce calls
        // have to come first. With the field at y = 60, the caption covers 26 to 42.
        l->SetBounds(8, primeiro->y() - 34, 290, 16);
        QFont negrito = l->font();
        negrito.setBold(true);
        l->setFont(negrito);
    };
    grupo("lblIcmsSujeitoRetencao", u"ICMS sujeito a Retenção"_s, edtAdRemReten);
    grupo("lblIcmsRetidoAnteriormente", u"ICMS Retido Anteriormente"_s, edtAdRemRet);
    // The lowest field decides the panel's height, so this waits until that field has moved. Qt's
    // bottom() is y + height - 1: a field at 100 with height 21 gives 120, and a panel 130 high.
    pnlMonofasico->resize(pnlMonofasico->width(), edtMotivoAdRem->geometry().bottom() + 10);
}

// The same fields serve both kinds of tax. A single-phase rate is an amount per unit rather than a
// percentage, which is why the "%" label is emptied.
void TF_Nota_Avulsa_Detalhe_Item::RotulosMonofasicos(bool monofasico)
{
    const auto rotulo = [this](const char* edit) {
        return tsIcms->findChild<ui::Label*>(u"lbl_"_s + QLatin1String(edit));
    };
    rotulo("edtIcms")->SetCaption(monofasico ? u"Valor ad rem"_s : u"Alíquota"_s);
    lblPercentualIcms->SetCaption(monofasico ? QString() : u"%"_s);
    ui::Label* base = rotulo("edtBaseIcms");
    base->SetCaption(monofasico ? u"Base ICMS Monofásico"_s : u"Base Cálculo"_s);
    // The label grows to fit the longer caption but never gets narrower than its field. With a
    // field of 90, a caption needing 120 gives 120, and one needing 70 gives 90.
    base->resize(std::max(edtBaseIcms->width(), base->sizeHint().width()), base->height());
    rotulo("edtValorIcms")->SetCaption(monofasico ? u"Valor ICMS"_s : u"Valor Imposto"_s);
}

// The captions follow the CST of the row while the panel follows the argument, so a single-phase
// CST can change the captions even with the panel hidden. Callers pass whether the product itself
// is taxed this way.
void TF_Nota_Avulsa_Detalhe_Item::ExibeTributacaoMonofasica(bool exibe)
{
    edtDescricaoCst->resize(kLarguraDescricaoCst, edtDescricaoCst->height());
    pnlMonofasico->SetVisible(exibe);
    const QString cst = Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString();
    RotulosMonofasicos(monofasico::CodigoMonofasico(cst));
    // With the panel hidden, the fields keep whatever open or closed state they had.
    if (pnlMonofasico->Visible())
        HabilitaCamposMonofasicos(cst.right(2));
}

// The suffix is the last two digits of the CST, so "061" arrives as "61". It selects the variant,
// while the guard below tests the complete code of the row.
void TF_Nota_Avulsa_Detalhe_Item::HabilitaCamposMonofasicos(const QString& sufixo)
{
    const std::initializer_list<QWidget*> painel = {edtQtdMonoReten, edtAdRemReten, edtValorMonoReten,
                                                    edtQtdMonoRet,   edtAdRemRet,   edtValorMonoRet};
    // For a CST outside the single-phase ones the ordinary rate is typed again and the six panel
    // fields are closed.
    if (!SituacaoTributariaMonofasica(Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString())) {
        Abre(edtIcms, true);
        Abre(painel, false);
        return;
    }
    edtDescricaoCst->resize(kLarguraDescricaoCstMonofasico, edtDescricaoCst->height());
    // The narrower field may not hold the whole description, so the cursor goes to the start to
    // show its beginning.
    edtDescricaoCst->setCursorPosition(0);
    const int s = monofasico::Sufixo(sufixo);
    // The ad rem rate is typed except for fuel charged before; each variant opens only its own rate.
    if (s == 61)
        Abre(edtIcms, false);
    Abre({edtReducaoBaseIcms, edtAliquotaDesoneracao, edtValorDesoneracao, edtQtdMonoReten, edtValorMonoReten,
          edtQtdMonoRet, edtValorMonoRet},
         false);
    // At most one of these three is open. Suffix 15 opens edtAdRemReten and closes the deferral
    // and edtAdRemRet; a suffix other than 53, 15 or 61 closes all three.
    Abre(edtIcmsDiferido, s == 53);
    Abre(edtAdRemReten, s == 15);
    Abre(edtAdRemRet, s == 61);
}

// Loads the rates of the group item into the window's members, refreshes the panel and then writes
// the defaults of the CST into the row. Outside edit state it stops before the defaults, so
// browsing changes no data.
void TF_Nota_Avulsa_Detalhe_Item::CarregaAliquotasMonofasicas()
{
    if (!Itens().Active())
        return;
    // 1. Nothing of an earlier product or CST survives.
    V_AliquotaAdRemICMSRetidoAnteriormente = V_AliquotaReducaoAdRemICMS = V_AliquotaICMSDiferido = 0;
    V_AliquotaAdRemICMS = V_IndiceMistura = V_AliquotaDestino = 0;
    // The query's NVL uses the same 9, so a missing group item and an empty reason lead to the
    // same value.
    V_MotivoReducaoAdRem = 9;
    monofasico::Aliquotas a;

    // 2. The group item of the material's products for the region and the CST; of several, the
    // lowest key's, so that the row order of the database does not decide.
    const QString cst = Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString();
    // PR is the item's product and P each product of the same material, so the rates may come
    // through a sibling product. The region is that of the note's customer. A product without a
    // material joins nothing and yields no row.
    auto q = ConsultaComParametros(uR"(SELECT /*PRG# 4489*/ NVL(IG.ADREMICMSRETEN, 0) ADREMICMSRETEN,
       NVL(IG.ADREMICMSRET, 0) ADREMICMSRET, NVL(IG.REDUCAO, 0) REDUCAO, IG.ALIQUOTA, NVL(IG.MOTREDADREM, 9) MOTREDADREM,
       NVL(IG.ICMS_DIFERIDO, 0) ICMS_DIFERIDO, NVL(IG.ALIQUOTA_DESTINO, 0) ALIQUOTA_DESTINO,
       NVL(P.INDICE_MISTURA, 0) INDICE_MISTURA, P.CODIGO_PRODUTO_ANP
  FROM TARVO_VEN.PRODUTO PR
  JOIN TARVO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = PR.CODIGO_MATERIAL
  JOIN TARVO_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS
 WHERE PR.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND IG.DESTINO = :DESTINO
   AND IG.CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA
 ORDER BY IG.SEQUENCIAL_ITEM_GRUPO_ICMS, P.SEQUENCIAL_PRODUTO
 FETCH FIRST 1 ROWS ONLY)"_s,
                                   {{u"CODIGO_PRODUTO"_s, Campo("CODIGO_PRODUTO")->Value()},
                                    {u"DESTINO"_s, RetornaRegiaoCliente(Cabecalho()->MainTable->FieldByName(
                                                                            u"CODIGO_CLIENTE"_s)->AsFloat())},
                                    {u"CODIGO_SITUACAO_TRIBUTARIA"_s, cst}});
    // Without a row the defaults of the rates structure stand, and steps 3 and 4 still run with
    // them.
    if (!q->IsEmpty()) {
        const auto n = [&](const char* c) { return q->FieldByName(QString::fromLatin1(c))->AsFloat(); };
        V_AliquotaAdRemICMSRetencao = n("ADREMICMSRETEN");
        V_AliquotaAdRemICMSRetidoAnteriormente = a.adRemRetido = n("ADREMICMSRET");
        V_AliquotaReducaoAdRemICMS = a.reducao = n("REDUCAO");
        V_MotivoReducaoAdRem = a.motivo = int(n("MOTREDADREM"));
        V_AliquotaICMSDiferido = a.diferido = n("ICMS_DIFERIDO");
        V_AliquotaAdRemICMS = a.adRem = n("ALIQUOTA");
        V_AliquotaDestino = a.destino = n("ALIQUOTA_DESTINO");
        V_IndiceMistura = a.indiceMistura = n("INDICE_MISTURA");
        a.codigoAnp = q->FieldByName(u"CODIGO_PRODUTO_ANP"_s)->Value();
    }

    // 3. The panel by the product.
    ExibeTributacaoMonofasica(!Campo("SEQUENCIAL_PRODUTO")->IsNull() &&
                              ProdutoTributacaoMonofasica(u"P"_s, Numero("SEQUENCIAL_PRODUTO")) == 1);

    // 4. The defaults of the CST.
    if (!EmEdicao())
        return;
    for (const auto& [coluna, valor] : monofasico::Padroes(cst, SituacaoTributariaMonofasica(cst), a)) {
        // Integers and doubles both go through the numeric overload of Escreve; other variants,
        // such as text, are written with the type they have.
        if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Int)
            item_nota_servico::Escreve(Campo(coluna), valor.toDouble());
        else
            item_nota_servico::Escreve(Campo(coluna), valor);
    }
}

// Only the taxable unit depends on the argument. The unit of measure and the quantity come from
// the current row, so the caller must pass that row's own product.
double TF_Nota_Avulsa_Detalhe_Item::QuantidadeUnidadeTributavel(double sequencialProduto)
{
    return monofasico::QuantidadeTributavel(Campo("CODIGO_UNIDADE_MEDIDA")->AsString(),
                                            RetornaUnidadeTributavel(sequencialProduto), Numero("QUANTIDADE"));
}

// Recalculates from what the row holds now, so new rates must already be in it: callers that
// change the CST run CarregaAliquotasMonofasicas first.
void TF_Nota_Avulsa_Detalhe_Item::CalculaIcmsMonofasico()
{
    if (!Itens().Active())
        return;
    const QString cst = Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString();
    if (!SituacaoTributariaMonofasica(cst) || Campo("SEQUENCIAL_PRODUTO")->IsNull())
        return;
    const double produto = Numero("SEQUENCIAL_PRODUTO");
    // The panel is refreshed before the edit check, so it also follows the product while the row
    // is only being viewed.
    ExibeTributacaoMonofasica(ProdutoTributacaoMonofasica(u"P"_s, produto) == 1);
    if (!EmEdicao())
        return;
    const double q = QuantidadeUnidadeTributavel(produto);
    // The calculation reads columns through this callback and returns name and value pairs;
    // writing them to the row stays here.
    const monofasico::Coluna coluna = [this](const char* c) { return Campo(c)->Value(); };
    for (const auto& [nome, valor] : monofasico::Calcula(cst, q, coluna))
        item_nota_servico::Escreve(Campo(nome), valor.toDouble());
}

// Brings the row in line with a changed CST: a product with a single-phase code gets its rates and
// then its values, anything else has its single-phase columns emptied.
void TF_Nota_Avulsa_Detalhe_Item::MudancaSituacaoMonofasica()
{
    V_CSTTributacaoMonofasica = monofasico::CodigoMonofasico(Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString());
    if (Campo("TIPO")->AsString() == QLatin1String("P") && V_CSTTributacaoMonofasica) {
        CarregaAliquotasMonofasicas();
        // CarregaAliquotasMonofasicas has just set this visibility from the product, so a product
        // that is not taxed this way gets no calculation.
        if (pnlMonofasico->Visible())
            CalculaIcmsMonofasico();
        return;
    }
    if (EmEdicao()) {
        // Amounts of an earlier single-phase CST must not stay in the row. The reason goes back to
        // 9, the same default the loader uses.
        for (const char* c : monofasico::kColunas)
            item_nota_servico::Escreve(Campo(c), 0.0);
        item_nota_servico::Escreve(Campo("MOTREDADREM"), 9.0);
    }
    Abre({edtQtdMonoReten, edtAdRemReten, edtValorMonoReten, edtQtdMonoRet, edtAdRemRet, edtValorMonoRet}, false);
}

// Installs the single-phase step of the item calculation. The rule captures this window, so it
// must not be called after the window is gone.
void TF_Nota_Avulsa_Detalhe_Item::RegrasMonofasico(calculo_item::Regras& regras)
{
    regras.monofasico = [this](calculo_item::Item& item) {
        V_CSTTributacaoMonofasica =
            monofasico::CodigoMonofasico(Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString());
        // A service, another CST, a missing product or a hidden panel leaves the calculation's
        // item untouched.
        if (Campo("TIPO")->AsString() != QLatin1String("P") || !V_CSTTributacaoMonofasica ||
            Campo("SEQUENCIAL_PRODUTO")->IsNull() || !pnlMonofasico->Visible())
            return;
        CarregaAliquotasMonofasicas();
        CalculaIcmsMonofasico();
        // The recalculation writes its base and value back: they are the single-phase ones now.
        item.baseCalculoIcms = Numero("BASE_CALCULO_ICMS");
        item.valorIcmsNfe = Numero("VALOR_ICMS_NFE");
    };
}

void TF_Nota_Avulsa_Detalhe_Item::LigaMonofasico()
{
    // A rate left as it was entered recalculates nothing.
    const auto adRem = [this](ui::DBEdit* edit, const char* coluna, double* anterior, const char* quantidade,
                              const char* valor, double* aliquotaGrupo) {
        // A negative rate is remembered as 0, the same value the exit handler stores for a rate
        // that is not positive.
        edit->OnEnter = [this, coluna, anterior] { *anterior = std::max(0.0, Numero(coluna)); };
        edit->OnExit = [this, coluna, quantidade, valor, anterior, aliquotaGrupo] {
            const double aliquota = Numero(coluna);
            if (aliquota == *anterior)
                return;
            // The value is rate times quantity, rounded: changing the rate from 1.2 to 1.5 with a
            // quantity of 100 writes 150.
            if (EmEdicao())
                item_nota_servico::Escreve(Campo(valor),
                                           calculo_item::RedondaValores(2, aliquota * Numero(quantidade)));
            // A positive rate also replaces the group's rate held by the window. Zero or less only
            // resets the remembered rate and leaves the group's as it was.
            if (aliquota > 0)
                *anterior = *aliquotaGrupo = aliquota;
            else
                *anterior = 0;
        };
    };
    adRem(edtAdRemReten, "ADREMICMSRETEN", &old_adRemICMSReten, "QBCMONORETEN", "VICMSMONORETEN",
          &V_AliquotaAdRemICMSRetencao);
    adRem(edtAdRemRet, "ADREMICMSRET", &old_adRemICMSRet, "QBCMONORET", "VICMSMONORET",
          &V_AliquotaAdRemICMSRetidoAnteriormente);

    // The rate and the deferral recalculate a fuel by its single-phase rules, anything else as usual.
    const auto taxa = [this](bool exigeProduto) {
        // The CST is read again at each exit because it may have changed since the last one. Only
        // edtIcms also demands a product item; the deferral does not. In the ordinary branch, a
        // v_nota_complementar other than 0 stops the recalculation.
        V_CSTTributacaoMonofasica = monofasico::CodigoMonofasico(Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString());
        if (pnlMonofasico->Visible() && V_CSTTributacaoMonofasica &&
            (!exigeProduto || Campo("TIPO")->AsString() == QLatin1String("P")))
            CalculaIcmsMonofasico();
        else if (v_nota_complementar == 0 && EmEdicao())
            Recalcula();
    };
    edtIcms->OnExit = [taxa] { taxa(true); };
    edtIcmsDiferido->OnExit = [taxa] { taxa(false); };
}
