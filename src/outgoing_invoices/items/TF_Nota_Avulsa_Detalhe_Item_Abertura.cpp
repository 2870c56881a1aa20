// Opening the item window: the settings it reads, the tax pages of the company and the category,
// and the kind of item that decides which code the code field edits.
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Item.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/VerificacoesFiscais.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <QTabBar>

TF_Nota_Avulsa_Detalhe* TF_Nota_Avulsa_Detalhe_Item::Cabecalho() const
{
    return F_Nota_Avulsa_Detalhe;
}

db::Query& TF_Nota_Avulsa_Detalhe_Item::Itens() const
{
    return *Cabecalho()->Q_Item_Servico;
}

db::Field* TF_Nota_Avulsa_Detalhe_Item::Campo(const char* nome) const
{
    return Itens().FieldByName(QString::fromLatin1(nome));
}

double TF_Nota_Avulsa_Detalhe_Item::Numero(const char* nome) const
{
    return Campo(nome)->AsFloat();
}

bool TF_Nota_Avulsa_Detalhe_Item::EmEdicao() const
{
    const db::DataSetState s = Itens().State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

bool TF_Nota_Avulsa_Detalhe_Item::ModoIva() const
{
    return codigoPaisEmpresa == 5860;
}

bool TF_Nota_Avulsa_Detalhe_Item::ModoComplemento() const
{
    return !ModoIva() && tsImpostosComplemento->TabVisible();
}

ui::DBEdit* TF_Nota_Avulsa_Detalhe_Item::EditCfopVisivel() const
{
    return tsImpostosComplemento->TabVisible() ? edtCfopComplemento : edtCfop;
}

ui::DBEdit* TF_Nota_Avulsa_Detalhe_Item::EditCstVisivel() const
{
    if (ModoIva())
        return edtRubro;
    return tsImpostosComplemento->TabVisible() ? edtCstComplemento : edtCst;
}

void TF_Nota_Avulsa_Detalhe_Item::FormShow()
{
    // 1. The configuration's PIS/COFINS method; the values of the last calculation forgotten.
    metodo_pis_cofins = BuscaValorConfig(QStringLiteral("METODO_PIS_COFINS")).toString();
    v_base_cheia = 0;
    vicmsDiferidoGrupoICMS = 0;
    V_aliquota_ICMS = 0;
    // 2. The deductions from the PIS and COFINS bases.
    CarregaDeducoesPisCofins();
    // 3. The company's country and national currency.
    Q_ConfigTarvo->Close();
    Q_ConfigTarvo->Open();
    codigoPaisEmpresa = Q_ConfigTarvo->FieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA"))->AsFloat();
    moedaNacional = Q_ConfigTarvo->FieldByName(QStringLiteral("MOEDA_NACIONAL"))->Value();
    // 4. The tax-situation, relief and single-phase working values.
    V_PossuiResolucaoSefaz_33 = V_CodigoTipoTributacao = V_Diferimento = V_CodigoTipoReducao = 0;
    V_AliquotaBeneficioFiscal = V_ReducaoBeneficioFiscal = 0;
    V_AliquotaReducaoAdRemICMS = V_AliquotaAdRemICMSRetencao = V_AliquotaAdRemICMSRetidoAnteriormente = 0;
    V_AliquotaAdRemICMS = V_AliquotaDestino = V_IndiceMistura = 0;
    V_MotivoReducaoAdRem = V_SomaIpiBaseCalculoIcms = 0;
    V_CodigoSituacaoTributaria.clear();
    V_CodigoAjusteIcmsDesonerado.clear();
    TF_DetailGrid2::FormShow();
    LigaCampos(Cabecalho()->DS_Item_Servico);
    // 5. The category and the pages it calls for.
    AplicaModo();
    ConfiguraAbasIva();
    // The recipient's standing is the note's own.
    Q_Entidade->Close();
    // 6. Relief.
    ConfiguraDesoneracao();
    // 7. The code field by the kind.
    LigaCodigoPeloTipo();
    // 8. The computed edits of the complement and IVA pages are shown, not typed.
    for (ui::DBEdit* e : {edtBaseIcmsComplemento, edtValorIcmsComplemento, edtBaseIpiComplemento,
                          edtValorIpiComplemento, edtBasePisComplemento, edtValorPisComplemento,
                          edtBaseCofinsComplemento, edtValorCofinsComplemento, edtBaseIva, edtValorIva})
        AjustaControleEdicaoBool(e, false);
    // Until the tax situation opens them, the complement's ST fields stay closed.
    for (ui::DBEdit* e : {edtAliquotaIcmsStComplemento, edtReducaoIcmsStComplemento})
        e->SetEnabled(false);
    LiberacaoBasePelaSituacaoNota();
    HabilitaLiberacaoBase();
    // 9. The single-phase panel for a single-phase product.
    const QString tipo = Campo("TIPO")->AsString();
    pnlMonofasico->SetVisible(tipo == QLatin1String("P") && !Campo("SEQUENCIAL_PRODUTO")->IsNull() &&
                              ProdutoTributacaoMonofasica(QStringLiteral("P"), Numero("SEQUENCIAL_PRODUTO")) == 1);
    // 10. The tax-situation rules; both discounts typed.
    verifica_situacao();
    edtDescontoPercentual->SetEnabled(true);
    edtDescontoValor->SetEnabled(true);
    // 11. An electronic service note bills services only.
    if (nota_servico_eletronica == 1) {
        if (EmEdicao() && tipo != QLatin1String("S")) {
            Campo("TIPO")->AsString = QStringLiteral("S");
            LigaCodigoPeloTipo();
        }
        rgTipo->SetEnabled(false);
    } else {
        rgTipo->SetEnabled(true);
    }
    // 12. Assets, the customer's indicator, the first ICMS page, DIFAL and the export links.
    AbreBens();
    pcImpostos->SetActivePage(tsIcms);
    pcComplemento->SetActivePage(ModoIva() ? tsIva : tsIcmsComplemento);
    MostraAbaDifal();
    AbreExportacao();
    // 13. (The referenced NF-e's taxes are read by the product choice of a complement note.)
    // 14. What the relief and single-phase rules compare later.
    old_reducao_base_icms = Numero("REDUCAO_BASE_ICMS");
    CarregaBeneficioDesoneracao();
    V_PossuiResolucaoSefaz_33 = Campo("POSSUI_RESOLUCAO_ICMS_SEFAZ")->AsInteger();
    old_adRemICMSReten = Numero("ADREMICMSRETEN");
    old_adRemICMSRet = Numero("ADREMICMSRET");
    old_quantidade = new_quantidade = Numero("QUANTIDADE");
    old_peso = new_peso = Numero("PESO");
    old_unitario = new_unitario = Numero("VALOR_UNITARIO");
    FocaSePuder(edtCodigo);
}

void TF_Nota_Avulsa_Detalhe_Item::AplicaModo()
{
    Q_Categoria->Close();
    Q_Categoria->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value =
        Cabecalho()->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value();
    Q_Categoria->Open();
    const auto categoria = [&](const char* c) { return Q_Categoria->FieldByName(QString::fromLatin1(c)); };
    const bool existe = !Q_Categoria->IsEmpty();
    v_nota_complementar = existe ? categoria("NOTA_COMPLEMENTO")->AsInteger() : 0;
    nota_servico_eletronica = existe ? categoria("NOTA_SERVICO_ELETRONICA")->AsFloat() : 0;
    v_lancar_item_valor_total = existe && categoria("LANCAR_ITEM_VALOR_TOTAL")->AsFloat() != 0 ? 1 : 0;
    v_controle_patrimonial = existe ? categoria("CONTROLE_PATRIMONIAL")->AsInteger() : 0;
    operacao_controle_patrimonial = existe ? categoria("OPERACAO_CONTROLE_PATRIMONIAL")->AsString() : QString();
    v_operacao = existe ? categoria("OPERACAO")->AsString() : QString();
    HabilitaValorPorTotal();

    const bool iva = ModoIva();
    const bool nfse = !iva && nota_servico_eletronica != 0;
    const bool complemento = !iva && !nfse && v_nota_complementar == 1;
    const bool normal = !iva && !nfse && !complemento;
    const bool patrimonio = !iva && !nfse && v_controle_patrimonial == 1;
    tsImpostos->SetTabVisible(normal);
    tsExportacao->SetTabVisible(normal);
    tsImpostosComplemento->SetTabVisible(iva || complemento);
    pnlCfopComplemento->SetVisible(complemento);
    for (ui::TabSheet* t : {tsIcmsComplemento, tsIcmsStComplemento, tsIpiComplemento, tsPisComplemento,
                            tsCofinsComplemento, tsOutrosComplemento, tsDifalComplemento})
        t->SetTabVisible(complemento);
    tsIva->SetTabVisible(iva);
    // The IVA layout shows its single page as a flat button.
    pcComplemento->setDocumentMode(iva);
    pcComplemento->tabBar()->setDrawBase(!iva);
    pcComplemento->setProperty("estilo", iva ? QStringLiteral("tsFlatButtons") : QStringLiteral("tsTabs"));
    tsImpostosNfse->SetTabVisible(nfse);
    tsPatrimonio->SetTabVisible(patrimonio);
    const QString op = operacao_controle_patrimonial;
    tsBaixa->SetTabVisible(op == QLatin1String("B") || op == QLatin1String("T"));
    tsLocalizacao->SetTabVisible(op != QLatin1String("B"));
    for (int i = 0; i < pcItem->PageCount(); ++i)
        if (pcItem->Pages(i)->TabVisible()) {
            pcItem->SetActivePage(pcItem->Pages(i));
            break;
        }
}

void TF_Nota_Avulsa_Detalhe_Item::HabilitaValorPorTotal()
{
    const bool porTotal = v_lancar_item_valor_total == 1;
    edtValorUnitario->SetEnabled(!porTotal);
    edtValorTotal->SetEnabled(porTotal);
    CorControleEdicao(edtValorUnitario, !porTotal);
    CorControleEdicao(edtValorTotal, porTotal);
}

void TF_Nota_Avulsa_Detalhe_Item::LigaCodigoPeloTipo()
{
    const bool servico = Itens().Active() && Campo("TIPO")->AsString() == QLatin1String("S");
    lblCodigo->SetCaption(rgTipo->Items().value(servico ? 1 : 0));
    edtCodigo->SetDataField(servico ? QStringLiteral("CODIGO_MATERIAL") : QStringLiteral("CODIGO_PRODUTO"));
}

void TF_Nota_Avulsa_Detalhe_Item::rgTipoClick()
{
    LigaCodigoPeloTipo();
    if (!EmEdicao())
        return;
    for (const char* c : {"CODIGO_PRODUTO", "CODIGO_MATERIAL", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "UNIDADE_MEDIDA",
                          "CODIGO_SITUACAO_TRIBUTARIA", "CODIGO_NATUREZA_OPERACAO"})
        Campo(c)->Clear();
    for (const char* c : {"QUANTIDADE", "PESO", "VALOR_UNITARIO", "DESCONTO_PERCENTUAL"})
        Campo(c)->AsFloat = 0;
}
