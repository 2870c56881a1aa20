#pragma once
// The item window of a manual note ("Detalhes Serviços"): it edits the current row of the header's
// items query, shows the tax pages the company and the note's category call for, recalculates the
// item as its fields are left and checks the row before the header posts it.
#include "framework/TF_DetailGrid2.h"
#include "outgoing_invoices/items/CalculoItem.h"

#include <QPointer>

#include <memory>

class TF_Nota_Avulsa_Detalhe;
class TF_ItemExportacaoVinculo;
class TF_Nota_Avulsa_Detalhe_item_exportacao;
class TF_NotaAvulsaDetalheItemExportacaoRemessa;

namespace db {
class DataSource;
class Field;
class Query;
class UpdateSql;
} // namespace db
namespace ui {
class Button;
class ControlBase;
class DbGrid;
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class GroupBox;
class Label;
class PageControl;
class Panel;
class SpeedButton;
class TabSheet;
} // namespace ui

class TF_Nota_Avulsa_Detalhe_Item : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe_Item(QWidget* owner = nullptr);

    // --- working state kept between handlers ---------------------------------------------
    QString campoDesconto; // "VALOR" or "PERC": the discount field set last
    double old_quantidade = 0, new_quantidade = 0, old_peso = 0, new_peso = 0, old_unitario = 0, new_unitario = 0;
    // 1: the category's items are entered by their total value.
    int v_lancar_item_valor_total = 0;
    // The category's NOTA_COMPLEMENTO (non-zero: the note complements a referenced document).
    int v_nota_complementar = 0;
    double nota_servico_eletronica = 0;
    int v_controle_patrimonial = 0;
    QString operacao_controle_patrimonial;
    QString v_operacao;
    QString metodo_pis_cofins;
    QString old_produto, old_cfop;
    // The note's products total, set by the header before the window opens.
    double valorTotalProdutosNota = 0;
    double v_base_cheia = 0;
    double vicmsDiferidoGrupoICMS = 0, V_aliquota_ICMS = 0;
    int V_SomaIpiBaseCalculoIcms = 0;
    QString situacaoTributariaICMSAnterior;
    QString V_CodigoSituacaoTributaria;
    int V_CodigoTipoTributacao = 0, V_CodigoTipoReducao = 0, V_Diferimento = 0;
    int V_exige_beneficio_fiscal_icms = 0, V_PossuiResolucaoSefaz_33 = 0;
    double V_AliquotaBeneficioFiscal = 0, V_ReducaoBeneficioFiscal = 0;
    QString V_CodigoAjusteIcmsDesonerado;
    double old_reducao_base_icms = 0;
    int V_TributacaoMonofasica = 0;
    bool V_CSTTributacaoMonofasica = false;
    double V_AliquotaAdRemICMS = 0, V_AliquotaReducaoAdRemICMS = 0, V_AliquotaAdRemICMSRetencao = 0,
           V_AliquotaAdRemICMSRetidoAnteriormente = 0, V_AliquotaICMSDiferido = 0, V_AliquotaDestino = 0,
           V_IndiceMistura = 0;
    int V_MotivoReducaoAdRem = 0;
    double old_adRemICMSReten = 0, old_adRemICMSRet = 0;
    int v_grupo_icms_possui_excecao_base_pis_cofins = 0, v_grupo_icms_deduz_icms_base_pis = 0,
        v_grupo_icms_deduz_icms_base_cofins = 0, v_grupo_icms_deduz_fecp_base_pis = 0,
        v_grupo_icms_deduz_fecp_base_cofins = 0, v_empresa_deduz_icms_pis = 0, v_empresa_deduz_icms_cofins = 0,
        v_empresa_deduz_fecp_base_pis = 0, v_empresa_deduz_fecp_base_cofins = 0;
    // The company's country (5860: the IVA layout) and national currency.
    double codigoPaisEmpresa = 0;
    QVariant moedaNacional;

    // Two decimals, judged by the third.
    static double Truncar(double valor) { return calculo_item::Truncar(valor); }

    // --- controls ------------------------------------------------------------------------
    ui::Panel* pnlItem;
    ui::DBRadioGroup* rgTipo; // "Produto" P, "Serviço" S
    ui::Label* lblCodigo;
    ui::DBEdit* edtCodigo;
    ui::SpeedButton* b_codigo;
    ui::DBMemo* memDescricao;
    ui::DBEdit* edtUnidade;
    ui::DBEdit* edtDescricaoUnidade;
    ui::DBEdit* edtQuantidade;
    ui::DBEdit* edtPeso;
    ui::DBEdit* edtValorUnitario;
    ui::DBEdit* edtValorTotal;
    ui::DBEdit* edtDescontoPercentual;
    ui::DBEdit* edtDescontoValor;
    ui::DBEdit* edtDespesas;
    ui::DBEdit* edtValorPauta;
    ui::DBEdit* edtAlmoxarifado;
    ui::DBEdit* edtDescricaoAlmoxarifado;

    ui::PageControl* pcItem;
    // The normal tax page: CFOP and NCM above its sub-pages.
    ui::TabSheet* tsImpostos;
    ui::DBEdit* edtCfop;
    ui::SpeedButton* b_cfop;
    ui::DBEdit* edtDescricaoCfop;
    ui::DBEdit* edtNcm;
    ui::PageControl* pcImpostos;
    ui::TabSheet* tsIcms;
    ui::DBEdit* edtCst;
    ui::SpeedButton* b_cst;
    ui::DBEdit* edtDescricaoCst;
    ui::DBEdit* edtIcms;
    ui::DBEdit* edtReducaoBaseIcms;
    ui::DBEdit* edtBaseIcms;
    ui::DBEdit* edtValorIcms;
    ui::DBEdit* edtIcmsDiferido;
    ui::DBEdit* edtAliquotaDesoneracao;
    ui::DBEdit* edtValorDesoneracao;
    ui::Panel* pnlMonofasico; // "Tributação Monofásica"
    ui::DBEdit* edtAdRemReten;
    ui::DBEdit* edtQtdMonoReten;
    ui::DBEdit* edtValorMonoReten;
    ui::DBEdit* edtAdRemRet;
    ui::DBEdit* edtQtdMonoRet;
    ui::DBEdit* edtValorMonoRet;
    ui::DBEdit* edtMotivoAdRem;
    ui::TabSheet* tsIcmsSt;
    ui::GroupBox* gbComCredito;  // "Aproveitamento de Crédito"
    ui::GroupBox* gbSemCredito;  // "Sem Aproveitamento de Crédito"
    ui::DBEdit* edtBaseIcmsSt;
    ui::DBEdit* edtAliquotaIcmsSt;
    ui::DBEdit* edtReducaoIcmsSt;
    ui::DBEdit* edtValorIcmsSt;
    ui::DBEdit* edtOperacaoDief;
    ui::DBEdit* edtBaseIcmsStRetido;
    ui::DBEdit* edtAliquotaIcmsStRetido;
    ui::DBEdit* edtValorIcmsStRetido;
    ui::TabSheet* tsIpi;
    ui::DBEdit* edtSituacaoIpi;
    ui::DBEdit* edtDescricaoSituacaoIpi;
    ui::DBEdit* edtIpi;
    ui::DBEdit* edtBaseIpi;
    ui::DBEdit* edtValorIpi;
    ui::TabSheet* tsPisCofins; // "PIS/COFINS"
    ui::DBEdit* edtSituacaoPis;
    ui::DBEdit* edtDescricaoSituacaoPis;
    ui::DBEdit* edtAliquotaPis;
    ui::DBEdit* edtBasePis;
    ui::DBEdit* edtValorPis;
    ui::DBEdit* edtSituacaoCofins;
    ui::DBEdit* edtAliquotaCofins;
    ui::DBEdit* edtBaseCofins;
    ui::DBEdit* edtValorCofins;
    ui::TabSheet* tsOutros; // "Outros Impostos"
    ui::DBEdit* edtInss;
    ui::DBEdit* edtIrrf;
    ui::DBEdit* edtIss;
    ui::TabSheet* tsDifal;
    ui::DBEdit* edtBaseDifal;
    ui::DBEdit* edtAliquotaInternaDestino;
    ui::DBEdit* edtAliquotaInter;
    ui::DBEdit* edtValorDifalDestino;
    ui::DBEdit* edtValorDifalRemetente;
    ui::DBEdit* edtPercentualPobreza;
    ui::DBEdit* edtValorPobreza;
    ui::Button* b_calcula_difal; // "Calcular"

    // The complement set (also the single "IVA" page of a company of country 5860).
    ui::TabSheet* tsImpostosComplemento;
    ui::Panel* pnlCfopComplemento;
    ui::DBEdit* edtCfopComplemento;
    ui::SpeedButton* b_cfop_complemento;
    ui::DBEdit* edtNcmComplemento;
    ui::PageControl* pcComplemento;
    ui::TabSheet* tsIcmsComplemento;
    ui::DBEdit* edtCstComplemento;
    ui::DBEdit* edtIcmsComplemento;
    ui::DBEdit* edtReducaoComplemento;
    ui::DBEdit* edtBaseIcmsComplemento;
    ui::DBEdit* edtValorIcmsComplemento;
    ui::DBEdit* edtAliquotaDesoneracaoComplemento;
    ui::DBEdit* edtValorDesoneracaoComplemento;
    // The "%" beside each relief rate.
    ui::Label* lblPercentualDesoneracao;
    ui::Label* lblPercentualDesoneracaoComplemento;
    ui::TabSheet* tsIcmsStComplemento;
    ui::DBEdit* edtAliquotaIcmsStComplemento;
    ui::DBEdit* edtReducaoIcmsStComplemento;
    ui::DBEdit* edtBaseIcmsStComplemento;
    ui::DBEdit* edtValorIcmsStComplemento;
    ui::TabSheet* tsIpiComplemento;
    ui::DBEdit* edtSituacaoIpiComplemento;
    ui::DBEdit* edtIpiComplemento;
    ui::DBEdit* edtBaseIpiComplemento;
    ui::DBEdit* edtValorIpiComplemento;
    ui::TabSheet* tsPisComplemento;
    ui::DBEdit* edtSituacaoPisComplemento;
    ui::DBEdit* edtAliquotaPisComplemento;
    ui::DBEdit* edtBasePisComplemento;
    ui::DBEdit* edtValorPisComplemento;
    ui::TabSheet* tsCofinsComplemento;
    ui::DBEdit* edtSituacaoCofinsComplemento;
    ui::DBEdit* edtAliquotaCofinsComplemento;
    ui::DBEdit* edtBaseCofinsComplemento;
    ui::DBEdit* edtValorCofinsComplemento;
    ui::TabSheet* tsOutrosComplemento;
    ui::TabSheet* tsDifalComplemento;
    ui::TabSheet* tsIva;
    ui::DBEdit* edtIvaInciso;
    ui::DBEdit* edtBaseIva;
    ui::DBEdit* edtAliquotaIva;
    ui::DBEdit* edtValorIva;
    ui::DBEdit* edtRubro; // the IVA layout's tax situation

    // The NFS-e set: the service tax.
    ui::TabSheet* tsImpostosNfse;
    ui::DBEdit* edtBaseIss;
    ui::DBEdit* edtAliquotaIss;
    ui::DBEdit* edtValorIss;

    ui::TabSheet* tsExportacao; // "Exportação"
    ui::TabSheet* tsPatrimonio; // "Patrimônio"
    ui::PageControl* pcPatrimonio;
    ui::TabSheet* tsBens;
    ui::DbGrid* gridBens;
    ui::TabSheet* tsBaixa;
    ui::DBEdit* edtTipoBaixa;
    ui::DBEdit* edtDescricaoTipoBaixa;
    ui::DBMemo* memObservacaoBaixa;
    ui::TabSheet* tsLocalizacao;
    ui::DBEdit* edtObjetoCusto;
    ui::DBEdit* edtDescricaoObjetoCusto;
    ui::DBEdit* edtLocal;
    ui::DBEdit* edtDescricaoLocal;
    ui::DBEdit* edtResponsavel;
    ui::DBMemo* memObservacaoLocal;

    // --- export links, assets and stock location ----------------------------------------
    ui::SpeedButton* btnAlmoxarifadoEstoque;
    ui::Panel* pnlBens;
    ui::SpeedButton* B_AdicionaAdiantamento;
    ui::SpeedButton* B_ExcluiAdiantamento;
    ui::SpeedButton* SpeedButton1; // write-off type
    ui::SpeedButton* SpeedButton5; // cost object
    ui::SpeedButton* SpeedButton3; // asset location
    ui::SpeedButton* SpeedButton6; // responsible
    db::UpdateSql* UPD_Bens;
    ui::DBEdit* DBEditdrAWN; // "Drawnback"
    ui::PageControl* pgExportacao;
    ui::TabSheet* tsNotaEntradaExportacao;
    ui::TabSheet* tsNotaSaidaRemessa;
    ui::SpeedButton* btnincluiNEEXP;
    ui::SpeedButton* btnAlteraItemExp;
    ui::SpeedButton* btnexcluiItemExp;
    ui::SpeedButton* btnAddNFRemessaLote;
    ui::SpeedButton* btnAlterarSaidaRef;
    ui::SpeedButton* btnExcluirRemessaLote;
    ui::DbGrid* grdItemExportacao;
    ui::DbGrid* grdItemExportacaoSaida;
    db::Query* Q_ItemExportacao;
    db::UpdateSql* Upd_ItemExportacao;
    db::DataSource* DS_ItemExportacao;
    db::Query* Q_ItemExportacaoSaida;
    db::UpdateSql* upt_ItemExportacaoSaida;
    db::DataSource* DS_ItemExportacaoSaida;
    // The two link windows, owned by this window.
    TF_Nota_Avulsa_Detalhe_item_exportacao* F_Nota_Avulsa_Detalhe_item_exportacao;
    TF_NotaAvulsaDetalheItemExportacaoRemessa* F_NotaAvulsaDetalheItemExportacaoRemessa;
    // The controls of the tax situation: the base-release boxes, the ST base modality of each
    // layout and the complement's ICMS modality, the retained-ST format and reduction.
    ui::DBCheckBox* chkLiberadaBaseICMS;
    ui::DBCheckBox* chkLiberadaBaseICMS2;
    ui::DBRadioGroup* cxBaseICMS;
    ui::DBRadioGroup* cxDBRadioGroup1;
    ui::DBRadioGroup* cxDBRadioGroup2;
    ui::DBLookupComboBox* cxFormato;
    ui::DBEdit* edtReducaoIcmsStRetido;
    ui::Label* lblPercentualIcms;
    db::Query* Q_ICMSST;
    db::DataSource* DS_ICMSST;

    // The PIS/COFINS code searches and the four PIS/COFINS base-release boxes.
    ui::SpeedButton* SpeedButton7;
    ui::SpeedButton* b_situacao_pis;
    ui::SpeedButton* b_situacao_cofins;
    ui::DBCheckBox* chkLiberadaBasePIS;
    ui::DBCheckBox* chkLiberadaBaseCofins;
    ui::DBCheckBox* chkLiberadaBasePIS2;
    ui::DBCheckBox* chkLiberadaBaseCofins2;
    // The IPI code search of both layouts and the IVA layout's rubro search and description.
    ui::SpeedButton* SpeedButton4;
    ui::SpeedButton* SpeedButton9;
    ui::SpeedButton* btnRubro;
    ui::DBEdit* txtRubro;
    // The DIFAL pages: the fields the calculation reads beside those above, and the
    // complement layout's copy of the page.
    ui::DBEdit* edtReducaoDifal;
    ui::DBEdit* edtPartilhaDifal;
    ui::DBEdit* DB_BaseCalcUFTermino;
    ui::DBEdit* edtAliquotaInternaDestino2;
    ui::DBEdit* edtReducaoDifal2;
    ui::DBEdit* edtAliquotaInter2;
    ui::DBEdit* edtPartilhaDifal2;
    ui::DBEdit* edtValorDifalDestino2;
    ui::DBEdit* edtValorDifalRemetente2;
    ui::DBEdit* edtPercentualPobreza2;
    ui::DBEdit* edtValorPobreza2;
    ui::Button* btnCalculoDifal2;
    // The recipient's ICMS standing: one row for the note's client, one for its supplier.
    db::Query* Q_Entidade;

    db::Query* Q_ConfigTarvo;
    db::Query* Q_Categoria;
    db::Query* Q_Bens;
    db::DataSource* DS_Bens;
    // The items of the referenced NF-e whose taxes a complement note copies (made on first use).
    db::Query* Q_ImpostosNotaComplemento = nullptr;

    void FormShow() override;
    void B_GravaClick() override;

    // Binds the controls to the header's items.
    void LigaCampos(db::DataSource* itens);
    // The category's settings and the tax pages they call for.
    void AplicaModo();
    // The kind's caption beside the code field and the field it edits.
    void LigaCodigoPeloTipo();
    void rgTipoClick();

    // The value from quantity (or weight) and unit price, and the unit price from the total.
    void Valor_Total();
    void Valor_Unitario();
    // Recalculates by the way the category enters its items.
    void Recalcula();

    // The checks and settings of the post, run by the header's items query before it posts.
    void AntesDeGravar();
    // The CFOP of the row against the note's destination; false (after its message) when refused.
    bool VerificaCFOP();
    // The CFOP and CST edits of the visible tax layout.
    ui::DBEdit* EditCfopVisivel() const;
    ui::DBEdit* EditCstVisivel() const;
    bool ModoIva() const;
    bool ModoComplemento() const;

    // --- the product or service of the item and its ICMS-group defaults -----------------
    // The largest CFOP of the ICMS group items of the note's own region and category (0: none);
    // with the product, only those of the group of the product typed in the code field.
    double BuscaCfopRegiao(bool comProduto);
    // A complement note takes the taxes of the referenced NF-e's item of that product.
    void CopiaImpostosNotaReferenciada(const QString& codigoProduto);

    // --- the rules of the neighbouring work, called here and filled there ------------------
    // Each of these is still empty (marked where it is defined): it changes nothing.
    void ProdutoServicoExit();
    void PesquisaProdutoServico();
    bool ValidaProdutoServico();
    void CarregaDeducoesPisCofins();
    // --- CFOP and tax situation ------------------------------------------------------------
    void b_NaturezaOperacaoClick();
    void b_situacaoClick();
    // The CST change (the CST edits' exit).
    void MudancaSituacaoTributaria();
    // Opens or locks the tax fields by the row's situations and clears what they do not allow.
    void verifica_situacao();
    void verifica_situacao(const QString& icms, const QString& ipi, const QString& cofins, const QString& pis);
    void verifica_situacao_ipi(const QString& ipi);
    void verifica_situacao_pis_cofins(const QString& cofins, const QString& pis);
    // --- ICMS relief and fiscal benefits ------------------------------------------------------
    // The relief fields shown only to a company that requires fiscal benefits.
    void ConfiguraDesoneracao();
    // The "ID" benefit of the item's ICMS group item for the customer's region and the category.
    void CarregaBeneficioDesoneracao();
    // The simple relief (SUFRAMA, public body, no resolution) or the benefit relief.
    void CalculaDesoneracao();
    void CalculaDesoneracaoBeneficio();
    double ValorBaseDesoneracao();
    static bool EmpresaPossuiBeneficio(const QString& codigoSituacaoTributaria, double codigoEmpresa);
    void CalculaDifal();
    void MostraAbaDifal();
    void CalculaValorISS();
    // --- single-phase fuel ICMS -----------------------------------------------------------------
    void ExibeTributacaoMonofasica(bool exibe);
    void HabilitaCamposMonofasicos(const QString& sufixo);
    void CarregaAliquotasMonofasicas();
    void CalculaIcmsMonofasico();
    double QuantidadeUnidadeTributavel(double sequencialProduto);
    // A new CST: the single-phase columns cleared, or the rates loaded and the values calculated.
    void MudancaSituacaoMonofasica();
    // The captions of the rate, base and value edits for a single-phase code or not.
    void RotulosMonofasicos(bool monofasico);
    // The recalculation's tail: a fuel's ICMS fields replaced by the single-phase values.
    void RegrasMonofasico(calculo_item::Regras& regras);
    void parametros_pis_cofins_metodo_b();
    // Leaving a PIS (or COFINS) code: its outgoing description, then the situation check.
    void SituacaoPisCofinsExit(bool cofins);
    // The recalculation's PIS/COFINS steps: the bases from the net value and the deductions.
    void RegrasPisCofins(calculo_item::Regras& regras);
    // The PIS/COFINS code fields: the searches, the main tab's code exit and the rate and base exits.
    void SpeedButton7Click();
    void b_situacao_pisClick();
    void b_situacao_cofinsClick();
    void DBEdit43Exit();
    // Focuses the code field and runs the global search; the chosen code goes to the column
    // (false when cancelled or the row is not being edited).
    bool PesquisaCodigo(ui::DBEdit* campo, const char* sql, const char* coluna);
    void BasePisCofinsComplementoExit(bool cofins);
    void PageControlImpostosChange();
    void pcImpostosComplementoChange();
    // A base-release box opens its base exactly when it is checked and enabled (the click of
    // each box); HabilitaLiberacaoBase does it for all six.
    void LiberaBase(ui::DBCheckBox* caixa);
    void HabilitaLiberacaoBase();
    // The six boxes enabled only while the note is new or in typing ("D").
    void LiberacaoBasePelaSituacaoNota();
    bool NotaLiberaBase() const;

    // --- IPI, ISS and the IVA layout --------------------------------------------------
    // The recalculation's IPI value: the rate on the net value with expenses, else the typed value.
    void RegrasIpi(calculo_item::Regras& regras);
    void SpeedButton4Click();
    void DBEdit18Exit();
    void DBEditBaseISSExit();
    void ConfiguraAbasIva();
    void edtRubroExit();
    void btnRubroClick();
    void edtAliquotaExit();

    // --- DIFAL -----------------------------------------------------------------------
    void Q_EntidadeBeforeOpen();
    // The ICMS group item's DIFAL form for a final consumer ("N" without a group item).
    QString BuscaFormaDifal();
    void btnCalculoDifal1Click();
    void TabDIFALShow();
    // Q_Entidade says INDICADOR 1 and CONSUMIDOR_FINAL 1.
    bool ConsumidorFinalContribuinte();
    // The header's check of a fuel product's ANP code.
    void itemCombustivel();
    void AbreExportacao();
    void AbreBens();

    // --- export links ------------------------------------------------------------------
    void TabelaExportacaoVisivel();
    void pgExportacaoChange();
    void btnincluiNEEXPClick();
    void btnAlteraItemExpClick();
    void btnexcluiItemExpClick();
    void btnAddNFRemessaLoteClick();
    void btnAlterarSaidaRefClick();
    void btnExcluirRemessaLoteClick();
    void Q_ItemExportacaoAfterInsert();
    void Q_ItemExportacaoAfterOpen();
    void Q_ItemExportacaoBeforePost();
    void Q_ItemExportacaoSaidaAfterInsert();
    void Q_ItemExportacaoSaidaAfterOpen();
    void Q_ItemExportacaoSaidaBeforePost();
    // The links of the item must add up to its quantity (its weight in "KG").
    void ConfereQuantidadeExportada();
    // What the item's save does for its links (they are stored as they are made): the check above.
    void GravaItensExportacao();
    void B_NovoClick() override;
    void FormClose(ui::CloseAction& Action) override;

    // --- assets and stock location -----------------------------------------------------
    void B_AdicionaAdiantamentoClick();
    void B_ExcluiAdiantamentoClick();
    void Q_BensAfterInsert();
    void SpeedButton1Click();
    void DBEdit26Exit();
    void SpeedButton5Click();
    void DBEdit27Exit();
    void SpeedButton3Click();
    void DBEdit28Exit();
    void SpeedButton6Click();
    void btnAlmoxarifadoEstoqueClick();
    void edtAlmoxarifadoExit();

private:
    TF_Nota_Avulsa_Detalhe* Cabecalho() const;
    db::Query& Itens() const;
    db::Field* Campo(const char* nome) const;
    double Numero(const char* nome) const;
    bool EmEdicao() const;
    // Stops the current action after the message, with the focus on the given control.
    [[noreturn]] void Recusa(const QString& mensagem, int tipo, QWidget* foco);
    // Values whose bounds depend on the note or on other fields: the price, the discount, ICMS.
    void RecusaValoresSemSentido();
    void CriaItem();
    void CriaImpostos();
    void CriaComplemento();
    void CriaOutrasAbas();
    void CriaSituacao();
    // The searches, boxes and DIFAL fields of the PIS/COFINS, IPI, IVA and DIFAL pages, and their events.
    void CriaPisCofins();
    void LigaPisCofins();
    void CriaIpiIss();
    void LigaIpiIss();
    void CriaDifal();
    void LigaDifal();
    // Binds the situation's boxes, radios and format list to the header's items.
    void LigaSituacao();
    // The company's state and the note's destination ("EX" abroad), Q_UF reopened.
    void UfsDaNota(QString& ufEmpresa, QString& ufNota);
    void LigaEventos();
    // The relief value of the complement page and the rates' "%" labels.
    void CriaDesoneracao();
    // The single-phase panel's two groups, and room for its longer captions.
    void CriaMonofasico();
    // The handlers of the single-phase rates and of the ICMS rate and deferral edits.
    void LigaMonofasico();
    void HabilitaValorPorTotal();
    void PrecoPauta();
    // The steps of leaving the code field for a service and for a product whose code changed.
    void ServicoEscolhido();
    void ProdutoEscolhido();
    // The ICMS group item of the product for the customer's region and the note's category,
    // with its presumed-credit and relief benefits; no row when there is none.
    std::unique_ptr<db::Query> GrupoIcmsDoProduto(const QVariant& sequencialProduto, const QString& regiao,
                                                  const QString& ufCliente);
    void CarregaDeducoesGrupo(db::Query& grupo);
    void OperacaoDief();
    void CriaExportacao();
    void CriaBens();
    void LigaPatrimonio();
    // Saves the item when it is being edited, then puts it back in edit, so that a link refers
    // to a stored item.
    void GravaItemAntesDoVinculo();
    // Runs a link window on a page's query (N new, A alter, E delete) and reopens the query.
    void AcaoVinculo(db::Query& consulta, TF_ItemExportacaoVinculo& janela, char acao);
    void AbreVinculos(db::Query& consulta);
};

extern QPointer<TF_Nota_Avulsa_Detalhe_Item> F_Nota_Avulsa_Detalhe_Item;
