// The item's operation nature (CFOP) and ICMS tax situation (CST): their searches, what a new
// CST does to the item, and the situation check that opens the tax fields the situation allows
// and clears the values it does not.
#include "outgoing_invoices/items/DesoneracaoMonofasico.h"
#include "outgoing_invoices/items/ItemNotaServico.h"
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/VerificacoesFiscais.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

using namespace Qt::StringLiterals;

namespace item_nota_servico {

// Picks the operation-type filter and the name column's title for the CFOP search. An empty type
// means no filter, which is what any validaCfop other than 1 gives. Otherwise a company in SP gets
// "DE" for a note to SP, "FE" for one to RJ and "EI" for one to "EX". The states are compared
// exactly, so they must arrive trimmed, as UfsDaNota returns them.
FiltroNatureza FiltraNaturezas(int validaCfop, const QString& ufEmpresa, const QString& ufNota)
{
    if (validaCfop != 1)
        return {{}, u"Descrição"_s};
    if (ufEmpresa == ufNota)
        return {u"DE"_s, u"Nome"_s};
    return {ufNota == QLatin1String("EX") ? u"EI"_s : u"FE"_s, u"Descrição"_s};
}

// Reads one ICMS situation from the catalogue. An empty or unknown code gives back a
// default-constructed SituacaoIcms instead of an error, so callers need no separate check.
SituacaoIcms LeSituacaoIcms(const QString& codigo)
{
    auto q = ConsultaComParametros(uR"(SELECT /*PRG# 4489*/ S.DESCRICAO, S.DIFERIMENTO, S.CODIGO_TIPO_TRIBUTACAO,
       S.CODIGO_TIPO_REDUCAO, S.SUBSTITUICAO_TRIBUTARIA
  FROM TARVO_FIS.SITUACAO_TRIBUTARIA S
 WHERE S.CODIGO_SITUACAO_TRIBUTARIA = :CODIGO)"_s,
                                   {{u"CODIGO"_s, codigo}});
    SituacaoIcms s;
    if (codigo.isEmpty() || q->IsEmpty())
        return s;
    const auto n = [&](const char* c) { return q->FieldByName(QString::fromLatin1(c))->AsInteger(); };
    s.descricao = q->FieldByName(u"DESCRICAO"_s)->AsString();
    s.diferimento = n("DIFERIMENTO");
    s.tipoTributacao = n("CODIGO_TIPO_TRIBUTACAO");
    s.tipoReducao = n("CODIGO_TIPO_REDUCAO");
    s.substituicao = n("SUBSTITUICAO_TRIBUTARIA");
    return s;
}

// Opened: enabled and typed in the window colour; locked: disabled and greyed.
void Abre(QWidget* controle, bool aberto)
{
    if (auto* c = ui::ControlBase::Of(controle))
        c->SetEnabled(aberto);
    // A DBEdit is made read-only as well as disabled, so both states must change together here;
    // setting only one elsewhere would leave the field half open.
    if (auto* e = dynamic_cast<ui::DBEdit*>(controle))
        e->SetReadOnly(!aberto);
    // Boxes and radio groups show their state by being enabled.
    if (dynamic_cast<ui::Edit*>(controle) || dynamic_cast<ui::ComboBox*>(controle))
        CorControleEdicao(controle, aberto);
}

// Applies the same state to a whole group. When a control is passed to Abre more than once in a
// run, the last call decides its state.
void Abre(std::initializer_list<QWidget*> controles, bool aberto)
{
    for (QWidget* c : controles)
        Abre(c, aberto);
}

} // namespace item_nota_servico

namespace {

using item_nota_servico::Abre;

// Builds one yes/no choice. Captions and stored values pair up by position: "Sim" stores 1 and
// "Não" stores 3, so the two lists must keep the same order. The group has no data source until
// LigaSituacao gives it one.
ui::DBRadioGroup* RadioPauta(QWidget* pai, const QString& nome, QRect onde)
{
    auto* r = new ui::DBRadioGroup(pai, nome, u"Base ICMS calculada com Pauta"_s);
    r->SetItems({u"Sim"_s, u"Não"_s});
    r->SetValues({u"1"_s, u"3"_s});
    r->SetColumns(2);
    r->SetBounds(onde.x(), onde.y(), onde.width(), onde.height());
    return r;
}

} // namespace

// Creates the controls of the situation and connects the search buttons. The tabs, gbSemCredito,
// edtIcms and the buttons must already exist, since they serve as parents, as anchors or as
// targets of the handlers. Binding to the item row is left to LigaSituacao.
void TF_Nota_Avulsa_Detalhe_Item::CriaSituacao()
{
    chkLiberadaBaseICMS = new ui::DBCheckBox(tsIcms, u"chkLiberadaBaseICMS"_s, u"Liberar Base ICMS"_s);
    chkLiberadaBaseICMS->SetBounds(290, 112, 150, 22);
    chkLiberadaBaseICMS2 = new ui::DBCheckBox(tsIcmsComplemento, u"chkLiberadaBaseICMS2"_s, u"Liberar Base ICMS"_s);
    chkLiberadaBaseICMS2->SetBounds(150, 68, 150, 22);
    cxDBRadioGroup2 = RadioPauta(tsIcmsComplemento, u"cxDBRadioGroup2"_s, QRect(320, 48, 230, 54));
    cxBaseICMS = RadioPauta(tsIcmsSt, u"cxBaseICMS"_s, QRect(8, 130, 230, 54));
    cxDBRadioGroup1 = RadioPauta(tsIcmsStComplemento, u"cxDBRadioGroup1"_s, QRect(8, 52, 230, 54));

    // The retained-ST format and reduction below the group's first row.
    auto* rotulo = new ui::Label(gbSemCredito, u"lbl_cxFormato"_s, u"Formato ST Retido"_s);
    rotulo->SetBounds(8, 62, 230, 16);
    cxFormato = new ui::DBLookupComboBox(gbSemCredito, u"cxFormato"_s);
    cxFormato->SetBounds(8, 78, 230, 24);
    // The first row is a null code with a blank description, so the user can pick "no format". The
    // CAST gives that null a character type to match the view's column in the UNION ALL. The query
    // is opened later, in verifica_situacao, when the situation has tax substitution.
    Q_ICMSST = CriaConsulta(this, u"Q_ICMSST"_s, uR"(SELECT /*PRG# 4489*/ CAST(NULL AS VARCHAR2(5)) CODIGO, ' ' DESCRICAO FROM DUAL
UNION ALL
SELECT F.CODIGO, F.DESCRICAO FROM TARVO_FIS.VW_FORMATO_ICMS_ST_RETIDO F)"_s);
    DS_ICMSST = new db::DataSource(this);
    DS_ICMSST->SetDataSet(Q_ICMSST);
    cxFormato->SetListSource(DS_ICMSST);
    cxFormato->SetKeyField(u"CODIGO"_s);
    cxFormato->SetListField(u"DESCRICAO"_s);
    rotulo = new ui::Label(gbSemCredito, u"lbl_edtReducaoIcmsStRetido"_s, u"Redução ST Retido %"_s);
    rotulo->SetBounds(248, 62, 130, 16);
    edtReducaoIcmsStRetido = new ui::DBEdit(gbSemCredito, u"edtReducaoIcmsStRetido"_s);
    edtReducaoIcmsStRetido->SetBounds(248, 78, 110, 24);
    edtReducaoIcmsStRetido->setProperty("campo", u"ALIQUOTA_RED_ICMS_ST_RETIDO"_s);
    tsIcmsSt->resize(tsIcmsSt->width(), 180);

    // The rate's unit, emptied while the rate is an ad rem amount.
    lblPercentualIcms = new ui::Label(edtIcms->parentWidget(), u"lblPercentualIcms"_s, u"%"_s);
    lblPercentualIcms->SetBounds(edtIcms->x() + edtIcms->width() + 1, edtIcms->y() + 4, 9, 16);

    // Both buttons share one handler, which works out for itself which CFOP edit is visible.
    for (ui::SpeedButton* botao : {b_cfop, b_cfop_complemento})
        botao->OnClick = [this] { b_NaturezaOperacaoClick(); };
    b_cst->OnClick = [this] { b_situacaoClick(); };
    TeclaPesquisa(edtCst, b_cst, false);
    TeclaPesquisa(edtCstComplemento, b_cst, false);
}

// Binds the controls made in CriaSituacao to the header form's item source. It is called at the
// start of every situation check, so it has to be cheap and harmless to repeat.
void TF_Nota_Avulsa_Detalhe_Item::LigaSituacao()
{
    db::DataSource* itens = Cabecalho()->DS_Item_Servico;
    // The first checkbox stands for the whole set: if it already points at this source, the others
    // were bound in the same pass.
    if (chkLiberadaBaseICMS->DataLink.DataSource() == itens)
        return;
    for (ui::DBCheckBox* c : {chkLiberadaBaseICMS, chkLiberadaBaseICMS2}) {
        c->SetDataSource(itens);
        c->SetDataField(u"BASE_ICMS_MANUAL"_s);
    }
    // These two groups edit the ST mode, while cxDBRadioGroup2 below edits the mode of the own
    // ICMS. They look identical on screen, so the field names must not be swapped.
    for (ui::DBRadioGroup* r : {cxBaseICMS, cxDBRadioGroup1}) {
        r->SetDataSource(itens);
        r->SetDataField(u"MODALIDADE_ICMS_ST"_s);
    }
    cxDBRadioGroup2->SetDataSource(itens);
    cxDBRadioGroup2->SetDataField(u"MODALIDADE_ICMS"_s);
    cxFormato->SetDataSource(itens);
    cxFormato->SetDataField(u"FORMATO_ICMS_ST_RETIDO"_s);
}

// Returns both states through its reference parameters: the note's from Q_UF, the company's from
// its own record. Both are trimmed because FiltraNaturezas compares them character by character.
void TF_Nota_Avulsa_Detalhe_Item::UfsDaNota(QString& ufEmpresa, QString& ufNota)
{
    TF_Nota_Avulsa_Detalhe& cab = *Cabecalho();
    db::Query& nota = *cab.MainTable;
    // Q_UF is closed first so that Open runs it again with the current note's number rather than
    // keeping the rows of an earlier one.
    cab.Q_UF->Close();
    cab.Q_UF->ParamByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->Value = nota.FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->Value();
    cab.Q_UF->Open();
    ufNota = cab.Q_UF->FieldByName(u"UF_CLIENTE_FORNECEDOR"_s)->AsString().trimmed();
    ufEmpresa = BuscaCampo(u"TARVO_FIS.EMPRESA"_s, u"UF"_s, u"CODIGO_EMPRESA"_s, QString(),
                           nota.FieldByName(u"CODIGO_EMPRESA"_s)->Value())
                    .toString()
                    .trimmed();
}

// Searches the outgoing operation natures, narrowed by the two states when CFOP validation is on,
// and writes the chosen code to the item.
void TF_Nota_Avulsa_Detalhe_Item::b_NaturezaOperacaoClick()
{
    ui::DBEdit* edit = EditCfopVisivel();
    FocaSePuder(edit);
    QString ufEmpresa, ufNota;
    UfsDaNota(ufEmpresa, ufNota);
    const item_nota_servico::FiltroNatureza filtro =
        item_nota_servico::FiltraNaturezas(Cabecalho()->valida_cfop, ufEmpresa, ufNota);
    QString sql = uR"(SELECT /*PRG# 4489*/ N.CODIGO_NATUREZA_OPERACAO "Código", UPPER(N.NOME) "%1"
  FROM TARVO_MAT.NATUREZA_OPERACAO N
 WHERE N.OPERACAO = 'S'%2
 ORDER BY N.NOME)"_s;
    // The parameter is added only when the SQL gets its condition, so the map and the placeholders
    // in the text always match.
    QVariantMap parametros;
    if (!filtro.tipo.isEmpty())
        parametros.insert(u"TIPO_NATUREZA"_s, filtro.tipo);
    // Both markers are replaced in a single arg call: %1 becomes the column title and %2 the extra
    // condition or nothing. The type itself travels as a bound parameter, not as text.
    sql = sql.arg(filtro.tituloNome, filtro.tipo.isEmpty() ? QString() : u"\n   AND N.TIPO_NATUREZA = :TIPO_NATUREZA"_s);
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant codigo = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, QString(), parametros);
    // A null result means nothing was chosen. The edit state is tested too, because the search can
    // also be opened on an item that is only being viewed.
    if (codigo.isNull() || !EmEdicao())
        return;
    // The code is set through the field, not typed, so the edit's exit handler is called by hand
    // to run what normally follows when the user leaves it.
    Campo("CODIGO_NATUREZA_OPERACAO")->Value = codigo;
    if (edit->OnExit)
        edit->OnExit();
}

void TF_Nota_Avulsa_Detalhe_Item::b_situacaoClick()
{
    if (PesquisaCodigo(EditCstVisivel(), R"(SELECT /*PRG# 4489*/ S.CODIGO_SITUACAO_TRIBUTARIA "Situação Tributária",
       S.DESCRICAO "Descrição"
  FROM TARVO_FIS.SITUACAO_TRIBUTARIA S
 ORDER BY S.CODIGO_SITUACAO_TRIBUTARIA)",
                       "CODIGO_SITUACAO_TRIBUTARIA"))
        MudancaSituacaoTributaria();
}

// Runs when the CST may have changed. It loads the catalogue values, sets deferral and transfer
// defaults, lets verifica_situacao open and clear the fields, and then does the work reserved for
// a code different from the last one handled. Outside editing, the steps here leave the item's
// fields unwritten.
void TF_Nota_Avulsa_Detalhe_Item::MudancaSituacaoTributaria()
{
    if (!Itens().Active())
        return;
    const bool edicao = EmEdicao();
    const QString codigo = Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString();
    // 1. The catalogue's values of the code.
    const item_nota_servico::SituacaoIcms s = item_nota_servico::LeSituacaoIcms(codigo);
    // Written only when the text differs, so the row is not touched needlessly. An unknown code
    // replaces the old description with the default one.
    if (edicao && Campo("DESCRICAO_SITUACAO_TRIBUTARIA")->AsString() != s.descricao)
        Campo("DESCRICAO_SITUACAO_TRIBUTARIA")->AsString = s.descricao;
    V_Diferimento = s.diferimento;
    V_CodigoTipoTributacao = s.tipoTributacao;
    V_CodigoTipoReducao = s.tipoReducao;
    V_CodigoSituacaoTributaria = codigo;
    // 2. Deferral only where the situation allows it, with the ICMS group's rates as defaults.
    Abre(edtIcmsDiferido, s.diferimento == 1);
    if (edicao) {
        if (s.diferimento != 1) {
            if (Numero("ICMS_DIFERIDO") != 0)
                Campo("ICMS_DIFERIDO")->AsFloat = 0;
        } else {
            // Zero counts as "not filled in", so a typed rate is kept: with a group deferral of
            // 30, an item at 0 becomes 30 and an item at 10 stays at 10.
            if (Numero("ICMS_DIFERIDO") == 0)
                Campo("ICMS_DIFERIDO")->AsFloat = vicmsDiferidoGrupoICMS;
            if (Numero("ICMS") == 0)
                Campo("ICMS")->AsFloat = V_aliquota_ICMS;
        }
        // 3. An ICMS-transfer note carries no own ICMS.
        if (Cabecalho()->NFE_transferencia_icms == 1) {
            Campo("ICMS")->AsFloat = 0;
            Campo("VALOR_ICMS_NFE")->AsFloat = 0;
        }
    }
    // 4.
    verifica_situacao();
    // 5. What only a new code does.
    if (codigo == situacaoTributariaICMSAnterior)
        return;
    // The benefit's reduction fills only an empty one, and only if both reduction edits are open.
    // Their state was set by verifica_situacao just above, so this test cannot move before it.
    if (edicao && V_PossuiResolucaoSefaz_33 == 1 && Numero("REDUCAO_BASE_ICMS") == 0 && V_ReducaoBeneficioFiscal > 0 &&
        edtReducaoComplemento->Enabled() && edtReducaoBaseIcms->Enabled())
        Campo("REDUCAO_BASE_ICMS")->AsFloat = V_ReducaoBeneficioFiscal;
    CalculaDesoneracaoBeneficio();
    situacaoTributariaICMSAnterior = codigo;
    MudancaSituacaoMonofasica();
    // Uses the flag that verifica_situacao set in its last step.
    RotulosMonofasicos(V_CSTTributacaoMonofasica);
}

// Checks the current item with the four tax codes stored in it. It does nothing while the item
// dataset is closed.
void TF_Nota_Avulsa_Detalhe_Item::verifica_situacao()
{
    if (!Itens().Active())
        return;
    verifica_situacao(Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString(), Campo("SITUACAO_TRIBUTARIA_IPI")->AsString(),
                      Campo("SITUACAO_TRIBUTARIA_COFINS")->AsString(), Campo("SITUACAO_TRIBUTARIA_PIS")->AsString());
}

// Sets which tax controls are open and, while editing, zeroes the amounts the situation rules out.
// Outside editing the control states still change, but zera writes nothing. The order of steps
// matters, because later ones reopen controls that earlier ones closed. All four arguments are
// strings and COFINS comes before PIS, so a swap would compile unnoticed.
void TF_Nota_Avulsa_Detalhe_Item::verifica_situacao(const QString& icms, const QString& ipi, const QString& cofins,
                                                   const QString& pis)
{
    LigaSituacao();
    const item_nota_servico::SituacaoIcms s = item_nota_servico::LeSituacaoIcms(icms);
    V_CodigoTipoTributacao = s.tipoTributacao;
    V_CodigoTipoReducao = s.tipoReducao;
    V_CodigoSituacaoTributaria = icms;
    const bool edicao = EmEdicao();
    const bool complementar = v_nota_complementar == 1;
    const bool tributado = s.tipoTributacao == 1;
    // A transfer note keeps the rate and value the user typed on a situation without ICMS.
    const bool transferenciaComIcms = Cabecalho()->NFE_transferencia_icms == 1 && Numero("ICMS") > 0;
    // A null amount already reads as 0: only a value is cleared, so that a row merely shown
    // is not changed.
    const auto zera = [&](std::initializer_list<const char*> campos) {
        if (!edicao)
            return;
        for (const char* c : campos)
            if (Numero(c) != 0)
                Campo(c)->AsFloat = 0;
    };

    // 1-2. ICMS.
    if (tributado) {
        // A reduction type of 0 means the taxed situation has no base reduction: the edits close,
        // and both the stored value and its remembered copy go to zero.
        Abre({edtReducaoBaseIcms, edtReducaoComplemento}, s.tipoReducao != 0);
        if (s.tipoReducao == 0) {
            zera({"REDUCAO_BASE_ICMS"});
            old_reducao_base_icms = 0;
        }
        Abre({chkLiberadaBaseICMS, chkLiberadaBaseICMS2, edtIcms, edtIcmsComplemento}, true);
        if (complementar)
            Abre({edtBaseIcmsComplemento, edtValorIcmsComplemento}, true);
    } else {
        // Without taxation the rate, reduction and manual-base controls close. A complementary
        // note still gets its base edit opened just below.
        Abre({edtReducaoBaseIcms, edtIcms, edtValorIcmsComplemento, edtIcmsComplemento, edtReducaoComplemento,
              chkLiberadaBaseICMS, chkLiberadaBaseICMS2},
             false);
        zera({"BASE_ICMS_MANUAL"});
        if (complementar)
            Abre(edtBaseIcmsComplemento, true);
        // A transfer note with ICMS at 12 keeps its amounts here; at 0 it is cleared like any
        // other note.
        if (!transferenciaComIcms) {
            zera({"ICMS", "VALOR_ICMS_NFE", "REDUCAO_BASE_ICMS", "ALIQUOTA_ICMS_NFE"});
            old_reducao_base_icms = 0;
        }
    }

    // 3-4. ICMS-ST and retained ST.
    const std::initializer_list<QWidget*> stNormal = {cxBaseICMS, edtBaseIcmsSt, edtReducaoIcmsSt, edtAliquotaIcmsSt,
                                                      edtValorIcmsSt};
    // These lists are initialised straight from braces, so their backing arrays live until the
    // function ends. Assigning another braced list to one later would leave it pointing at a
    // destroyed array.
    const std::initializer_list<QWidget*> stRetido = {cxFormato, edtBaseIcmsStRetido, edtReducaoIcmsStRetido,
                                                      edtAliquotaIcmsStRetido, edtValorIcmsStRetido};
    const std::initializer_list<QWidget*> stComplemento = {edtBaseIcmsStComplemento, edtValorIcmsStComplemento,
                                                           edtAliquotaIcmsStComplemento, edtReducaoIcmsStComplemento};
    if (s.substituicao == 1) {
        // Reopening reloads the retained-ST formats, so the lookup has its rows before cxFormato
        // is used.
        Q_ICMSST->Close();
        Q_ICMSST->Open();
        Abre(stNormal, true);
        Abre(stRetido, true);
        // The ST rate decides for the whole group: at zero or below, the retained amounts are
        // cleared along with the normal ones, while at 18 nothing is touched here.
        if (Numero("ALIQUOTA_ICMS_ST") <= 0)
            zera({"ALIQUOTA_ICMS_ST", "REDUCAO_BASE_ICMS_ST", "VALOR_ICMS_ST", "BASE_CALCULO_ICMS_ST_RETIDO",
                  "ALIQUOTA_RED_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "VALOR_ICMS_ST_RETIDO"});
        // An item without an ST mode takes over the mode of its own ICMS; one already chosen is
        // kept.
        if (Campo("MODALIDADE_ICMS_ST")->IsNull() && edicao)
            Campo("MODALIDADE_ICMS_ST")->Value = Campo("MODALIDADE_ICMS")->Value();
        Abre(cxDBRadioGroup1, true);
        if (tributado) {
            Abre(edtReducaoIcmsStComplemento, s.tipoReducao != 0);
            if (s.tipoReducao == 0)
                zera({"REDUCAO_BASE_ICMS_ST"});
            Abre({edtBaseIcmsStComplemento, edtValorIcmsStComplemento, edtAliquotaIcmsStComplemento}, true);
        } else {
            Abre(stComplemento, false);
            zera({"ALIQUOTA_ICMS_ST", "REDUCAO_BASE_ICMS_ST", "VALOR_ICMS_ST"});
        }
    } else {
        Abre(stNormal, false);
        Abre(stRetido, false);
        Abre(stComplemento, false);
        Abre(cxDBRadioGroup1, false);
        zera({"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "REDUCAO_BASE_ICMS_ST", "VALOR_ICMS_ST"});
    }

    // 5. IPI, then PIS/COFINS.
    verifica_situacao_ipi(ipi);
    verifica_situacao_pis_cofins(cofins, pis);

    // 6. The IVA layout.
    if (ModoIva()) {
        // Repeats the ICMS rules for the IVA edits: the rate opens only when taxed, and the base
        // and value open for typing on a complementary note.
        if (tributado) {
            Abre(edtAliquotaIva, true);
            if (complementar)
                Abre({edtBaseIva, edtValorIva}, true);
        } else {
            Abre({edtAliquotaIva, edtValorIva}, false);
            if (complementar)
                Abre(edtBaseIva, true);
            if (!transferenciaComIcms)
                zera({"ICMS", "VALOR_ICMS_NFE", "ALIQUOTA_ICMS_NFE"});
        }
    }

    // 7. A transfer note's "other" situation takes base, rate and value as typed.
    if (icms == QLatin1String("090") && Cabecalho()->NFE_transferencia_icms == 1) {
        Abre({edtBaseIcms, edtIcms, edtValorIcms, chkLiberadaBaseICMS}, true);
        HabilitaLiberacaoBase();
    }

    // 8. The single-phase panel.
    V_CSTTributacaoMonofasica = monofasico::CodigoMonofasico(Campo("CODIGO_SITUACAO_TRIBUTARIA")->AsString());
    // Only items of type "P" with a single-phase code get here; for the others this step leaves
    // the panel's visibility as it was.
    if (Campo("TIPO")->AsString() == QLatin1String("P") && V_CSTTributacaoMonofasica) {
        // The null test comes first, so the product lookup is skipped when the item has no product
        // yet.
        pnlMonofasico->SetVisible(!Campo("SEQUENCIAL_PRODUTO")->IsNull() &&
                                  ProdutoTributacaoMonofasica(u"P"_s, Numero("SEQUENCIAL_PRODUTO")) == 1);
        // isVisibleTo asks whether the panel would show once this form is shown, so the
        // calculation also runs while the form itself is still hidden, when isVisible would be
        // false.
        if (pnlMonofasico->isVisibleTo(this))
            CalculaIcmsMonofasico();
    }
}
