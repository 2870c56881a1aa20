#pragma once
// The manual outgoing-invoice header window ("Detalhes da Nota Fiscal de Saída Manual"): it edits
// the current row of the list's query, every header control bound to the list's data source, and
// shows the note's items, titles, tax lines, divergences, referenced documents and containers.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>
#include <QVariantMap>
#include <functional>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db
namespace ui {
class CheckBox;
class DbGrid;
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class Label;
class MenuItem;
class PageControl;
class Panel;
class SpeedButton;
class TabSheet;
} // namespace ui

class TF_Nota_Avulsa_Detalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Detalhe(QWidget* owner = nullptr);
    ~TF_Nota_Avulsa_Detalhe() override;

    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    double OldCategoria = 0;
    double NewCategoria = 0;
    double pesagemAnterior = 0;
    bool gravou = false;
    QString serie_inicial;
    QString especie_inicial;
    double nota_inicial = 0;
    int valida_cfop = 0;
    double NOTA_SERVICO_ELETRONICA = 0;
    double NFE_PRODUTOR_RURAL = 0;
    // The chosen category's NOTA_TRANSFERENCIA_ICMS.
    double NFE_transferencia_icms = 0;
    // 2: the category allows no receivable titles.
    int vObrigatorioTituloReceber = 0;
    // The chosen category's NFE_PRODUTOR_RURAL.
    int vCategoria = 0;

    // Tool bar: closing (or reopening) and cancelling the note.
    ui::SpeedButton* b_fecha;
    ui::SpeedButton* b_cancela;
    ui::MenuItem* Fecha1;

    // The header panel.
    ui::Panel* Panel_Cabecalho;
    ui::DBEdit* edtCliente;
    ui::SpeedButton* b_cliente;
    ui::DBEdit* edtRazaoSocial;
    ui::DBEdit* edtNumero;
    ui::Label* lblPropriedade;
    ui::DBEdit* edtPropriedade;
    ui::SpeedButton* b_propriedade;
    ui::DBEdit* edtDescricaoPropriedade;
    ui::Label* lblPedido;
    ui::DBEdit* edtPedido;
    ui::DBEdit* edtEmissaoPedido;
    ui::SpeedButton* b_pedido;
    ui::Label* lblComplemento;
    ui::DBEdit* edtComplemento;
    ui::DBEdit* edtEspecie;
    ui::DBEdit* edtSerie;
    ui::DBEdit* edtCategoria;
    ui::SpeedButton* b_categoria;
    ui::DBEdit* edtDescricaoCategoria;
    ui::DBEdit* edtChaveAcesso;
    ui::DBCheckBox* chkNotaManual; // "Nota Impressa Manualmente"
    ui::Panel* pnlAtividadeServico;
    ui::DBEdit* edtAtividade;
    ui::SpeedButton* b_atividade;
    ui::DBEdit* edtDescricaoAtividade;

    ui::PageControl* PageControl1;
    // "Corpo da Nota".
    ui::TabSheet* TabSheetCorpo;
    ui::Panel* Panel_Corpo;
    ui::DBEdit* edtMoeda;
    ui::SpeedButton* b_moeda;
    ui::DBEdit* edtDescricaoMoeda;
    ui::DBEdit* edtDataEmissao;
    ui::DBEdit* edtDataSaida;
    ui::DBEdit* edtTotalProdutos;
    ui::DBEdit* edtValorTotal;
    ui::DBEdit* edtCondicao;
    ui::SpeedButton* b_condicao;
    ui::DBEdit* edtDescricaoCondicao;
    ui::DBEdit* edtEspecieCobranca;
    ui::SpeedButton* b_especie_cobranca;
    ui::DBEdit* edtDescricaoEspecieCobranca;
    ui::Label* lblSelo;
    ui::DBEdit* edtSelo;
    ui::DBEdit* edtDespesas;
    ui::DBEdit* edtIcmsSt;
    ui::Label* lblDescontoValor;
    ui::DBEdit* edtDescontoValor;
    ui::DBMemo* memCorpo;
    ui::DBMemo* memAdicionais;
    ui::Panel* pnlCupomFiscal; // "Cupom Fiscal Referenciado"
    ui::DBEdit* edtCodigoEcf;
    ui::DBEdit* edtNumeroCupom;
    ui::DBEdit* edtDataCupom;
    ui::Panel* pnlNotaReferenciada; // "Nota Referenciada", complement notes
    ui::DBEdit* edtNumeroReferenciada;
    ui::DBEdit* edtEspecieReferenciada;
    ui::DBEdit* edtSerieReferenciada;
    ui::DBRadioGroup* rgFinalidade;
    // "Transportador/Volumes".
    ui::TabSheet* TabSheetTransportador;
    ui::DBEdit* edtTransportadora;
    ui::SpeedButton* b_transportadora;
    ui::DBEdit* edtRazaoTransportadora;
    ui::DBEdit* edtEspecieVolumes;
    ui::DBEdit* edtPesagem;
    ui::DBEdit* edtPlaca;
    ui::DBEdit* edtUfPlaca;
    ui::DBEdit* edtQuantidadeVolumes;
    ui::DBEdit* edtPesoLiquido;
    ui::DBEdit* edtPesoBruto;
    ui::DBEdit* edtMarca;
    ui::DBLookupComboBox* cbModalidadeFrete;
    ui::Panel* pnlEmbarque; // export notes
    ui::DBEdit* edtPorto;
    // The pages of the note's lists.
    ui::TabSheet* TabSheetItens;
    ui::DbGrid* gridItens;
    ui::TabSheet* TabSheetTitulos;
    ui::DbGrid* gridTitulos;
    ui::SpeedButton* B_Adiciona_Titulo; // "A&diciona"
    ui::SpeedButton* B_Modifica_Titulo; // "M&odifica", also the grid's double click
    ui::SpeedButton* B_Exclui_Titulo;   // "E&xclui"
    ui::TabSheet* TabSheetTributacao;
    ui::DbGrid* gridTributacao;
    ui::SpeedButton* B_Adiciona_Trib;
    ui::SpeedButton* B_Modifica_Trib;
    ui::SpeedButton* B_Exclui_Trib;
    ui::SpeedButton* b_reprocessa_tributacao; // "Re&processar", companies of Brazil only
    ui::TabSheet* TabSheetDivergencias;
    ui::DbGrid* gridDivergencias;
    ui::TabSheet* TabSheetDocumentos; // "Documentos Referenciados"
    ui::DbGrid* gridDocumentos;
    ui::SpeedButton* b_add_documento;
    ui::SpeedButton* b_exclui_documento;
    ui::TabSheet* TabSheetContainer;
    ui::DbGrid* gridContainer;
    ui::SpeedButton* b_add_container;
    ui::SpeedButton* b_altera_container;
    ui::SpeedButton* b_exclui_container;

    // The queries of the note's lists and rules.
    db::Query* Q_Item_Servico;
    db::UpdateSql* Upd_Item_Servico;
    db::DataSource* DS_Item_Servico;
    db::Query* Q_Titulo_Receber;
    db::DataSource* DS_Titulo_Receber;
    db::Query* Q_Tributacao;
    db::UpdateSql* Upd_Tributacao;
    db::DataSource* DS_Tributacao;
    db::Query* Q_Gera_Tributacao;
    db::Query* Q_Gera_Titulo;
    db::Query* Q_Parametros;
    db::Query* Q_UF;
    db::Query* Q_Divergencias;
    db::DataSource* DS_Divergencias;
    db::Query* Q_NotaSaidaDocumentos;
    db::DataSource* DS_NotaSaidaDocumentos;
    db::Query* Q_Container;
    db::DataSource* DS_Container;
    db::Query* Q_ModalidadeFrete;
    db::DataSource* DS_ModalidadeFrete;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void FormDestroy() override;
    void B_NovoClick() override;
    // The save, then the notice of a number another workstation took meanwhile once committed.
    void Grava() override;

    // The category's panels, flags and window height (on showing and on leaving the category).
    void AplicaCategoria();
    void DBEdit17Enter();
    void DBEdit17Exit();
    // 0: the note is closed (its controls locked, the close button reopens); 1: open.
    void AtivaDesativaTela(int Status);
    void PageControl1Change();
    void DBEdit1Exit();
    bool NFeTrasmitidaForaSistema();
    // Closing and reopening (TF_Nota_Avulsa_Detalhe_Fechamento.cpp), by the button's caption;
    // the menu entry does the same.
    void b_conferir_notaClick();
    void Fechar1Click();
    // The database validates the note: its divergences keep it open on their tab, else it goes
    // to G (I for a category transmitting outside, its NF-e authorised) and the window closes.
    void Verifica_Divergencias();
    // A note of a category transmitting outside: closed first when still open, then its NF-e
    // cancelled through the package.
    void B_CancelaClick();
    void cancelarNfeSistema(int idNotaFiscal, const QDateTime& data_cancelamento);
    void Q_ContainerBeforePost();
    // Deletes the chosen referenced document after the question.
    void b_exclui_documentoClick();
    // The "Itens" tab (TF_Nota_Avulsa_Detalhe_Itens.cpp): the add, modify and delete buttons (and
    // the grid's double click) open the item window; its save runs GravacaoItem in its transaction.
    ui::SpeedButton* b_add_item;
    ui::SpeedButton* b_altera_item;
    ui::SpeedButton* b_exclui_item;
    enum class AcaoItem { Adiciona, Modifica, Exclui };
    void b_add_itemClick(AcaoItem acao);
    // The discount apportioned, the items read again, the totals and the tax lines.
    void GravacaoItem(bool exclusao);
    void Q_Item_ServicoAfterOpen();
    // The category and the item buttons by the note's items and state, the tax-line buttons by the line.
    void HabilitaBotoesListas();
    void Q_Item_ServicoBeforePost(db::Query& q);
    void Q_Item_ServicoAfterPost(db::Query& q);
    void Q_Item_ServicoAfterDelete(db::Query& q);
    // The ANP product of a fuel nature's item; refuses (after its message) a product without one.
    void itemCombustivel();

    // The search of a coded field; the chosen value goes in and the field's exit runs.
    void Pesquisa(ui::DBEdit* edit, const char* campo);
    // The note's tax lines, generated when a company of Brazil has none.
    void GeraTributacaoSeFaltar(const QVariant& nota);
    // The country code of the note's company ("55" for Brazil).
    static QString PaisDaEmpresa(const QVariant& nota);

    // Number, species and series of the category (true: a document without fiscal validity), given
    // by the list's numbering (TF_Nota_Avulsa::ValidarCategoria_ComValidacao / _SemValidacao).
    std::function<void(bool semValidadeFiscal)> AtribuiNumeracao;
    // The note's tax lines generated again (1: asked for by the user, 0: after an item change);
    // GeraTributacaoNota unless a caller puts another routine in its place.
    std::function<void(int reprocesso)> GerarTributacaoNota;
    void GeraTributacaoNota(int reprocesso);
    // The tax-line buttons (TF_Nota_Avulsa_Detalhe_Impostos.cpp): the dialog on Q_Tributacao,
    // the header saved first; reprocessing saves the header and generates with 1.
    void B_Adiciona_TribClick();
    void B_Modifica_TribClick();
    void B_Exclui_TribClick();
    void b_reprocessa_tributacaoClick();
    // The title buttons (TF_Nota_Avulsa_Detalhe_Titulos.cpp): the receivables window opened on
    // a new title or the current one, the header saved first; the delete takes the links too.
    void B_Adiciona_TituloClick();
    void B_Modifica_TituloClick();
    void B_Exclui_TituloClick();
    void Q_Titulo_ReceberAfterOpen();
    // Tells the user when the titles do not sum to the note's total (to the cent, as shown).
    void Total_Titulo();
    // A written-off title stays: the message naming it and its date, and the action stops.
    [[noreturn]] static void RecusaTituloBaixado(const QString& titulo, const QDateTime& baixa);
    // An automatic line of an NF-e company is changed only by generating again.
    void Q_TributacaoAfterScroll();
    void Q_TributacaoNewRecord(db::Query& q);
    // The five checks before a tax line is posted; each refusal focuses the dialog's nature.
    void Q_TributacaoBeforePost(db::Query& q);
    // The header's totals recomputed from its items; the item query ends after its last row.
    void Calcula_Valores();
    // Leaving the accessory expenses: the discount apportioned, the tax lines, the totals.
    void DBEdit24Exit();

    // Species or series typed by hand in a company that controls its numbering
    // (TF_Nota_Avulsa_Detalhe_Numeracao.cpp).
    void DBEdit4Exit();
    void DBEdit5Exit();

    // The referenced note, the fiscal coupon, the weighing and the port of shipment
    // (TF_Nota_Avulsa_Detalhe_Referencias.cpp).
    ui::SpeedButton* B_Nota_Referencia = nullptr;
    ui::DBEdit* edtDataReferenciada = nullptr;
    ui::SpeedButton* b_ecf = nullptr;
    ui::DBEdit* edtNomeEcf = nullptr;
    ui::SpeedButton* btnPesquisaCupom = nullptr;
    ui::SpeedButton* btnPesagem = nullptr;
    ui::SpeedButton* btnportoEmbarque = nullptr;
    ui::DBEdit* edtDescricaoPorto = nullptr;
    void B_Nota_ReferenciaClick();
    void DBEdtNotaRefExit();
    void b_ecfClick();
    void DBEdit26Exit();
    void DBEdit25KeyPress(QChar& Key);
    void btnPesquisaCupomClick();
    void DBEdit25Exit();
    void btnPesagemClick();
    void edtPesagemEnter();
    void edtPesagemExit();
    void btnportoEmbarqueClick();
    void DBEditportoExit();
    // The referenced fields filled from the outgoing note of that document id; false when none.
    bool PreencheNotaReferenciada(const QVariant& idNotaFiscal);

    // The list read again on the note, when the window closes.
    std::function<void(const QVariant& nota)> ReabreLista;

    // What the list opened the window for: the note's own state rules, the transfer case or
    // looking only. Showing the note keeps the list's restriction.
    enum class Liberacao { Tudo, Transferencia, Nenhuma };
    Liberacao liberacao = Liberacao::Tudo;

    // Binds the header controls to the list's data source.
    void LigaCampos(db::DataSource* notas);
    // Every control (and the menu entries) enabled or locked.
    void HabilitaTudo(bool habilita);
    // The transfer case: number, texts, carrier and volumes only.
    void HabilitaTransferencia();
    // The carrier and volume fields writable, the carrier search enabled.
    void habilita_campos_transportadora();
    // Shows the body page (the checks of its panels do before their messages).
    void MostraCorpo();

private:
    // The item row as the last post left it, to be put back when the save's chain fails.
    struct ItemGravado
    {
        bool novo = false;
        QVariantMap valores;
    };
    ItemGravado m_itemGravado;
    bool m_restaurandoItem = false;
    void RestauraItem(const ItemGravado& item);
    void FechaNota();
    void ReabreNota();
    void AbreTitulos(bool novo);
    // A step after the item's change was written: a failure takes the change back and re-raises.
    void PassoDoItem(bool exclusao, const std::function<void()>& passo);
    static bool EmEdicao(const db::Query& q);
    // Reopens a query of the note on its key.
    static void AbreNaNota(db::Query& q, const QVariant& nota);
    QVariant Nota() const;
    QString Valor(const char* campo) const;
    int ParametroInteiro(const char* coluna) const;
    void GuardaNumeracaoInicial();
    void MostraCancelamento(bool fora);
    void TravaNumeracao(bool fora);
    void TravaClientePorTitulos();
    void HabilitaContainers();
    void LigaEventos();
    void DescreveCodigo(const char* campoCodigo);
    void AtividadeExit();
    void PropriedadeExit();
    void PedidoExit();
    void CriaCabecalho();
    void CriaCorpo();
    void CriaTransportador();
    void CriaListas();
    void CriaConsultas();
    void CriaReferencias();
    // The search button beside a coded field.
    static ui::SpeedButton* BotaoBusca(QWidget* pai, const char* nome, ui::DBEdit* campo);
};

extern QPointer<TF_Nota_Avulsa_Detalhe> F_Nota_Avulsa_Detalhe;
