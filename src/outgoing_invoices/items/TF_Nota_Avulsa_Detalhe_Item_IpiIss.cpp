// IPI, ISS and the IVA layout of an item: the IPI code field and its situation check, the IPI value
// of the recalculation, the service tax of an electronic service note, the rubro of the IVA page,
// and the boxes that release a calculation base for typing.
#include "outgoing_invoices/items/ItemNotaServico.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QTabBar>

using namespace Qt::StringLiterals;

namespace item_nota_servico {

// Places a search button right after an edit and makes room for it by moving the neighbours on its
// right. Each call moves them again, so it should run once per edit.
ui::SpeedButton* BotaoPesquisa(ui::DBEdit* edit, const QString& nome)
{
    constexpr int largura = 24, folga = 28;
    QWidget* pai = edit->parentWidget();
    // For an edit at x 100 and 80 wide, the right edge is 180: a neighbour at 180 moves to 208 and
    // the button takes 182 to 206, leaving 2 pixels free.
    const int direita = edit->x() + edit->width();
    // Only direct children are moved, because positions are relative to the parent. The band
    // starts 16 pixels above the edit, so something sitting just above its right-hand neighbours
    // moves along with them. The search runs before the button is created, so the button is not
    // shifted itself.
    for (QWidget* w : pai->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != edit && w->x() >= direita - 4 && w->y() < edit->y() + edit->height() && w->y() + w->height() > edit->y() - 16)
            w->move(w->x() + folga, w->y());
    auto* botao = new ui::SpeedButton(pai, nome, u"..."_s, u"Pesquisa (F3)"_s);
    botao->SetBounds(direita + 2, edit->y(), largura, edit->height());
    return botao;
}

ui::DBCheckBox* CaixaLiberaBase(QWidget* pagina, const QString& nome, const QString& titulo, int x, int y)
{
    auto* c = new ui::DBCheckBox(pagina, nome, titulo);
    c->SetBounds(x, y, 160, 24);
    c->SetHint(u"Alterar o valor da base de cálculo"_s);
    return c;
}

// Reads how a tax situation is taxed. A blank or unknown code gives the struct's defaults, so the
// caller cannot tell those two cases apart; nulls in a row that is found come back as 0.
SituacaoAliquota LeSituacaoAliquota(const QString& tabela, const QString& chave, const QString& codigo)
{
    SituacaoAliquota s;
    if (codigo.isEmpty())
        return s;
    // The table and key are this module's own names, never the user's.
    auto q = ConsultaComParametros(uR"(SELECT /*PRG# 4489*/ NVL(S.CODIGO_TIPO_TRIBUTACAO, 0) TIPO,
       NVL(S.TRIBUTADO_ALIQUOTA_ZERO, 0) ZERO
  FROM %1 S
 WHERE S.%2 = :CODIGO)"_s.arg(tabela, chave),
                                   {{u"CODIGO"_s, codigo}});
    if (!q->IsEmpty()) {
        s.tipo = q->FieldByName(u"TIPO"_s)->AsInteger();
        s.aliquotaZero = q->FieldByName(u"ZERO"_s)->AsInteger();
    }
    return s;
}

} // namespace item_nota_servico

namespace {

using item_nota_servico::Abre;

using item_nota_servico::SituacaoAliquota;

} // namespace

void TF_Nota_Avulsa_Detalhe_Item::CriaIpiIss()
{
    using item_nota_servico::BotaoPesquisa;
    SpeedButton4 = BotaoPesquisa(edtSituacaoIpi, u"SpeedButton4"_s);
    SpeedButton9 = BotaoPesquisa(edtSituacaoIpiComplemento, u"SpeedButton9"_s);
    btnRubro = BotaoPesquisa(edtRubro, u"btnRubro"_s);
    txtRubro = new ui::DBEdit(tsIva, u"txtRubro"_s);
    // Placed after btnRubro is created, because making room for that button can move edtIvaInciso,
    // whose position is read here.
    txtRubro->SetBounds(edtIvaInciso->x() + edtIvaInciso->width() + 10, edtRubro->y(), 320, edtRubro->height());
    txtRubro->setProperty("campo", u"DESCRICAO_SITUACAO_TRIBUTARIA"_s);
    txtRubro->SetReadOnly(true);
    for (ui::DBCheckBox* c : {chkLiberadaBaseICMS, chkLiberadaBaseICMS2})
        c->SetHint(u"Alterar o valor da base de cálculo"_s);
    // The service tax's base and value are computed, not typed.
    for (ui::DBEdit* e : {edtBaseIss, edtValorIss})
        AjustaControleEdicaoBool(e, false);
}

// Attaches the handlers. CriaIpiIss must have run before, since the buttons used here are created
// there.
void TF_Nota_Avulsa_Detalhe_Item::LigaIpiIss()
{
    // Both buttons share one handler, which picks the edit by the visible page. That is why the
    // complement's edit can be tied to SpeedButton4 below.
    for (ui::SpeedButton* b : {SpeedButton4, SpeedButton9})
        b->OnClick = [this] { SpeedButton4Click(); };
    TeclaPesquisa(edtSituacaoIpi, SpeedButton4, false);
    TeclaPesquisa(edtSituacaoIpiComplemento, SpeedButton4, false);
    for (ui::DBEdit* e : {edtSituacaoIpi, edtSituacaoIpiComplemento})
        e->OnExit = [this] { DBEdit18Exit(); };
    for (ui::DBEdit* e : {edtIpi, edtIpiComplemento})
        e->OnExit = [this] {
            // A complement's figures are not recalculated when the rate is left.
            if (v_nota_complementar == 0)
                Recalcula();
        };
    edtAliquotaIss->OnExit = [this] { DBEditBaseISSExit(); };
    edtRubro->OnExit = [this] { edtRubroExit(); };
    btnRubro->OnClick = [this] { btnRubroClick(); };
    TeclaPesquisa(edtRubro, btnRubro, false);
    edtAliquotaIva->OnExit = [this] { edtAliquotaExit(); };
    // chkLiberadaBaseICMSClick and chkLiberadaBaseICMS2Click.
    for (ui::DBCheckBox* c : {chkLiberadaBaseICMS, chkLiberadaBaseICMS2})
        c->OnClick = [this, c] { LiberaBase(c); };
}

// Opens or closes the IPI edits by the item's IPI situation. Only type 1 without the zero-rate
// flag is taxed: type 1 with the flag set closes the rate and value just as another type does.
void TF_Nota_Avulsa_Detalhe_Item::verifica_situacao_ipi(const QString& ipi)
{
    const SituacaoAliquota s = item_nota_servico::LeSituacaoAliquota(u"TARVO_FIS.SITUACAO_TRIBUTARIA_IPI"_s,
                                                                      u"CODIGO_SITUACAO_IPI"_s, ipi);
    const bool complementar = v_nota_complementar == 1;
    if (s.tipo != 1 || s.aliquotaZero == 1) {
        Abre({edtIpi, edtValorIpi, edtIpiComplemento, edtValorIpiComplemento}, false);
        // The complement's base stays open even when the situation is not taxed; only its rate and
        // value are closed.
        if (complementar)
            Abre(edtBaseIpiComplemento, true);
        // Only a row being edited is cleared, and recalculated only when it changed.
        bool mudou = false;
        if (EmEdicao())
            for (const char* c : {"IPI", "IPI_VALOR", "VALOR_IPI_NFE", "ALIQUOTA_IPI_NFE"})
                if (Campo(c)->IsNull() || Numero(c) != 0) {
                    // Read before the field is overwritten. A null is also turned into 0 but does
                    // not count as a change, while a rate of 5 does and leads to a recalculation.
                    mudou = mudou || Numero(c) != 0;
                    Campo(c)->AsFloat = 0;
                }
        if (mudou && !complementar)
            Recalcula();
        return;
    }
    Abre({edtIpi, edtValorIpi, edtIpiComplemento}, true);
    // In a complement the base and the value are typed as well as the rate; in other notes these
    // two are not opened here.
    if (complementar)
        Abre({edtBaseIpiComplemento, edtValorIpiComplemento}, true);
}

void TF_Nota_Avulsa_Detalhe_Item::RegrasIpi(calculo_item::Regras& regras)
{
    // Not rounded: the rate on the net value with the expenses, else the value as typed.
    regras.valorIpi = [](const calculo_item::Item& item, double g, double a, double d) {
        // With a rate of 10, g 200, a 30 and d 20 the result is 10 / 100 * 210 = 21. A rate of 0
        // leaves the typed value standing instead of wiping it out.
        if (item.ipi != 0)
            return item.ipi / 100 * (g + a - d);
        return item.ipiValor;
    };
}

void TF_Nota_Avulsa_Detalhe_Item::SpeedButton4Click()
{
    // Once a code is picked, the exit handler is called directly, so a picked code goes through
    // the same steps as a typed one.
    if (PesquisaCodigo(tsImpostos->TabVisible() ? edtSituacaoIpi : edtSituacaoIpiComplemento,
                       R"(SELECT /*PRG #7424*/ S.CODIGO_SITUACAO_IPI "Situação Tributária", S.DESCRICAO "Descrição"
  FROM TARVO_FIS.SITUACAO_TRIBUTARIA_IPI S
 WHERE S.OPERACAO = 'S'
 ORDER BY S.CODIGO_SITUACAO_IPI)",
                       "SITUACAO_TRIBUTARIA_IPI"))
        DBEdit18Exit();
}

void TF_Nota_Avulsa_Detalhe_Item::DBEdit18Exit()
{
    // With the items query closed there is no row to read, so leaving the edit does nothing.
    if (!Itens().Active())
        return;
    if (EmEdicao()) {
        const QVariant descricao =
            BuscaCampo(u"TARVO_FIS.SITUACAO_TRIBUTARIA_IPI"_s, u"DESCRICAO"_s, u"CODIGO_SITUACAO_IPI"_s,
                       u"operacao = 'S'"_s, Campo("SITUACAO_TRIBUTARIA_IPI")->Value());
        // Compared as text, so a null and an empty description count as equal and the row is not
        // changed for nothing.
        if (descricao.toString() != Campo("DESCRICAO_SITUACAO_IPI")->AsString())
            Campo("DESCRICAO_SITUACAO_IPI")->Value = descricao;
    }
    // Runs even when the row is not being edited, since the state of the edits has to follow the
    // row on display.
    verifica_situacao();
}

void TF_Nota_Avulsa_Detalhe_Item::CalculaValorISS()
{
    // Only an electronic service note bills the service tax.
    if (nota_servico_eletronica != 1 || !EmEdicao())
        return;
    // A total of 1500 at a rate of 5 gives a base of 1500 and a tax of 75. With a rate of 0 or
    // less the tax is 0 but the base is still the total.
    const double total = Numero("VALOR_TOTAL");
    const double iss = Numero("ISS");
    Campo("BASE_CALCULO_ISS")->AsFloat = total;
    Campo("VALOR_ISS")->AsFloat = iss <= 0 ? 0 : iss / 100 * total;
}

void TF_Nota_Avulsa_Detalhe_Item::DBEditBaseISSExit()
{
    CalculaValorISS();
}

void TF_Nota_Avulsa_Detalhe_Item::ConfiguraAbasIva()
{
    // The IVA layout shows its one page without the page buttons.
    pcComplemento->tabBar()->setVisible(!ModoIva());
}

void TF_Nota_Avulsa_Detalhe_Item::edtRubroExit()
{
    if (!Itens().Active())
        return;
    const QString rubro = Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString();
    // A blank rubro is not refused on leaving the edit; its description is cleared and the refusal
    // is left to AntesDeGravar.
    if (rubro.isEmpty()) {
        if (EmEdicao() && !Campo("DESCRICAO_SITUACAO_TRIBUTARIA")->IsNull())
            Campo("DESCRICAO_SITUACAO_TRIBUTARIA")->Clear();
        return;
    }
    if (BuscaCampo(u"TARVO_FIS.SITUACAO_TRIBUTARIA"_s, u"DESCRICAO"_s, u"CODIGO_SITUACAO_TRIBUTARIA"_s, QString(), rubro)
            .isNull()) {
        // The old description is cleared before the refusal, because Recusa is not expected to
        // return and the text would otherwise stay beside a code it does not belong to.
        if (EmEdicao())
            Campo("DESCRICAO_SITUACAO_TRIBUTARIA")->Clear();
        Recusa(u"Rubro inválido ou não cadastrado!"_s, ui::mtWarning, edtRubro);
    }
    // The rubro is the item's tax situation: its description and the situation check.
    MudancaSituacaoTributaria();
}

void TF_Nota_Avulsa_Detalhe_Item::btnRubroClick()
{
    // The rubro is searched as the tax situation is.
    b_situacaoClick();
}

void TF_Nota_Avulsa_Detalhe_Item::edtAliquotaExit()
{
    if (v_nota_complementar == 0)
        Recalcula();
}

// --- base release --------------------------------------------------------------------------

bool TF_Nota_Avulsa_Detalhe_Item::NotaLiberaBase() const
{
    // A blank situation, null included, or "D" lets the bases be released; any other situation
    // keeps the boxes disabled.
    const QString situacao = Cabecalho()->MainTable->FieldByName(u"SITUACAO"_s)->AsString().trimmed();
    return situacao.isEmpty() || situacao == QLatin1String("D");
}

void TF_Nota_Avulsa_Detalhe_Item::LiberacaoBasePelaSituacaoNota()
{
    LigaSituacao();
    db::DataSource* itens = Cabecalho()->DS_Item_Servico;
    // The normal and the complement page each have a box for the same field, so both show and
    // change one stored flag. The ICMS boxes are not bound here.
    for (const auto& [caixa, campo] : {std::pair{chkLiberadaBasePIS, u"BASE_PIS_MANUAL"_s},
                                       std::pair{chkLiberadaBasePIS2, u"BASE_PIS_MANUAL"_s},
                                       std::pair{chkLiberadaBaseCofins, u"BASE_COFINS_MANUAL"_s},
                                       std::pair{chkLiberadaBaseCofins2, u"BASE_COFINS_MANUAL"_s}}) {
        caixa->SetDataSource(itens);
        caixa->SetDataField(campo);
    }
    // LiberaBase reads whether a box is enabled, so this has to be done before
    // HabilitaLiberacaoBase for the edits to follow the note's situation.
    for (ui::DBCheckBox* c : {chkLiberadaBaseICMS, chkLiberadaBaseICMS2, chkLiberadaBasePIS, chkLiberadaBaseCofins,
                              chkLiberadaBasePIS2, chkLiberadaBaseCofins2})
        c->SetEnabled(NotaLiberaBase());
}

// Opens the base edit paired with the given box when the box is both checked and enabled, and
// closes it otherwise. A checked box on a note that no longer allows release therefore leaves its
// base closed.
void TF_Nota_Avulsa_Detalhe_Item::LiberaBase(ui::DBCheckBox* caixa)
{
    const std::pair<ui::DBCheckBox*, ui::DBEdit*> caixas[] = {
        {chkLiberadaBaseICMS, edtBaseIcms},        {chkLiberadaBaseICMS2, edtBaseIcmsComplemento},
        {chkLiberadaBasePIS, edtBasePis},          {chkLiberadaBaseCofins, edtBaseCofins},
        {chkLiberadaBasePIS2, edtBasePisComplemento}, {chkLiberadaBaseCofins2, edtBaseCofinsComplemento}};
    // The transfer note's "other" situation types its ICMS base whatever the box says.
    const bool transferenciaOutras = Itens().Active() && Cabecalho()->NFE_transferencia_icms == 1 &&
                                     Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString() == QLatin1String("090");
    // The "090" exception reaches only edtBaseIcms; the complement's ICMS base still obeys its own
    // box.
    for (const auto& [c, base] : caixas)
        if (c == caixa)
            Abre(base, (c->Checked() && c->Enabled()) || (base == edtBaseIcms && transferenciaOutras));
}

// Applies the rule to all six boxes at once, for when the state of the edits must be set without a
// click on a box.
void TF_Nota_Avulsa_Detalhe_Item::HabilitaLiberacaoBase()
{
    LigaSituacao();
    for (ui::DBCheckBox* c : {chkLiberadaBaseICMS, chkLiberadaBaseICMS2, chkLiberadaBasePIS, chkLiberadaBaseCofins,
                              chkLiberadaBasePIS2, chkLiberadaBaseCofins2})
        LiberaBase(c);
}
