#pragma once
// The detail of one invoiced note ("Detalhes Nota Fiscal"): its header, transport, discounts, tax
// lines and receivable titles, every header control bound to the invoiced-notes window's note.
// The invoiced-notes window keeps one hidden for as long as it lives; while it exists, receivable
// titles of origin "F" may be created and keep their value editable.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>
#include <QString>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db
namespace ui {
class Column;
class DbGrid;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class Edit;
class GroupBox;
class Label;
class MenuItem;
class PageControl;
class Panel;
class PopupMenu;
class SpeedButton;
class TabSheet;
} // namespace ui

// What Atualiza_Totais binds into the totals query.
struct ParametrosTotais
{
    bool industria = false; // a meat or soap plant: Q_Totais_MetodoC
    double valor_frete = 0;
    double Valor_IPI = 0;
    double ICMS_Substituicao = 0; // plant companies only
};

// The freight, IPI and ST a note's totals add, by the billing method and the company: the
// inputs are the note's freight, its IPI and ST tax lines and its category's fixed-freight flag.
ParametrosTotais ParametrosDosTotais(bool industria, const QString& calculo_faturamento, double frete, double ipi,
                                     double st, int frete_valor_fixo);

class TF_Faturamento_Nota_Saida_Item;

class TF_Faturamento_Nota_Saida : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Faturamento_Nota_Saida(QWidget* owner = nullptr);
    ~TF_Faturamento_Nota_Saida() override;

    QString numero_pedido; // the order number when the window was shown
    int plano_contas_unificado = 0;

    // Header.
    ui::Panel* Panel_Cabecalho;
    ui::DBEdit* DBEdit1; // "Número"
    ui::DBEdit* DBEdit2; // "Espécie"
    ui::DBEdit* DBEdit3; // "Série"
    ui::DBEdit* DBEdit4; // "Pedido"
    ui::SpeedButton* b_pedido;
    ui::DBEdit* DBEdit5; // the client's name
    ui::DBEdit* DBEdit6; // "Cliente"
    ui::SpeedButton* b_cliente;
    ui::DBEdit* DBEdit7; // "Categoria Nota"
    ui::SpeedButton* b_categoria;
    ui::DBEdit* DBEdit8; // the category's description
    ui::DBEdit* DBEdit9;  // "Emissão"
    ui::DBEdit* DBEdit10; // "Saída"
    ui::Label* lb_selo;
    ui::DBEdit* DBEdit11; // "Selo Fiscal"
    ui::DBEdit* DBEdit12; // its digit
    ui::Label* lb_serie_selo;
    ui::DBEdit* DBEdit13; // its series

    ui::PageControl* PageControl1;
    // "&Itens".
    ui::TabSheet* TabSheet1;
    ui::DbGrid* DBGrid1;
    ui::SpeedButton* b_adiciona;
    ui::SpeedButton* b_modifica;
    ui::SpeedButton* b_exclui;
    ui::GroupBox* GroupBox_Volumes;
    ui::DBEdit* DBEdit14; // "Espécie"
    ui::DBEdit* DBEdit15; // "Quantidade"
    ui::DBEdit* DBEdit16; // "Marca"
    ui::DBEdit* DBEdit17; // "Peso Líquido"
    ui::DBEdit* DBEdit18; // "Peso Bruto"
    ui::DBEdit* DBEdit19; // "Total Produtos"
    ui::DBMemo* DBMemo1;  // "&Observação Corpo"
    // "Trans&porte".
    ui::TabSheet* TabSheet2;
    ui::DBEdit* DBEdit20; // "Transportadora"
    ui::SpeedButton* b_transportadora;
    ui::DBEdit* DBEdit21; // the carrier's name
    ui::DBEdit* DBEdit22; // "Valor Frete"
    ui::DBRadioGroup* DBRadioGroup1; // "Tipo Frete"
    ui::DBEdit* DBEdit23; // "Alíquota Frete"
    // "&Valores".
    ui::TabSheet* TabSheet3;
    ui::DBEdit* DBEdit24; // "Produtos"
    ui::DBEdit* DBEdit25; // "Descontos", of Q_Total_Desconto
    ui::DBEdit* DBEdit26; // "Total"
    ui::DbGrid* DBGrid_Desconto;
    ui::SpeedButton* b_adiciona_desconto;
    ui::SpeedButton* b_modifica_desconto;
    ui::SpeedButton* b_exclui_desconto;
    ui::DBEdit* DBEdit27; // "Natureza Operação"
    ui::DBEdit* DBEdit28; // its description
    ui::DbGrid* DBGrid_Tributacao;
    ui::SpeedButton* b_gerar;
    ui::DBMemo* DBMemo2; // "&Observações"
    // "Tít&ulos".
    ui::TabSheet* TabSheet4;
    ui::Edit* Edit1; // collection species
    ui::SpeedButton* b_especie;
    ui::Label* lb_especie;
    ui::Edit* Edit2; // sales agent
    ui::SpeedButton* b_agente;
    ui::Label* lb_agente;
    ui::Edit* Edit3; // payment condition
    ui::SpeedButton* b_condicao;
    ui::Label* lb_condicao;
    ui::DbGrid* DBGrid_Titulos;
    ui::SpeedButton* b_GerarTitulo;
    ui::SpeedButton* b_adicionartitulo;
    ui::SpeedButton* b_modificartitulo;
    ui::PopupMenu* PopupMenu_Titulos;
    ui::MenuItem* GerarTitulos1;
    ui::MenuItem* AdicionarTitulos1;
    ui::MenuItem* ModificarTitulos1;
    // Hidden tab switches.
    ui::MenuItem* Itens1;
    ui::MenuItem* Transporte1;
    ui::MenuItem* Valores1;
    ui::MenuItem* Ttulos1;

    db::Query* Q_Item_Saida;
    db::Query* Q_Item_Saida_MetodoC;
    db::UpdateSql* Upd_Item_Saida;
    db::DataSource* DS_Item_Saida;
    db::Query* Q_Desconto_Nota;
    db::UpdateSql* Upd_Desconto_Nota;
    db::DataSource* DS_Desconto_Nota;
    db::Query* Q_Total_Desconto;
    db::DataSource* DS_Total_Desconto;
    db::Query* Q_Tributacao_Saida;
    db::DataSource* DS_Tributacao_Saida;
    db::Query* Q_Totais;
    db::Query* Q_Totais_MetodoC;
    db::Query* Q_Titulos;
    db::Query* Q_Titulos_MetodoC;
    db::DataSource* DS_Titulos;
    db::Query* Q_ValidaPedido;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;

    // A meat or soap plant: the company of the invoiced-notes window's list.
    bool Industria() const;
    void DesabilitaAlteracoes();
    void Atualiza_Totais();
    // Whether the client's latest block entry blocks it.
    static bool ClienteBloqueado(const QVariant& codigo_cliente);

    // The registers whose codes the window's edits hold, looked up and searched by description.
    enum class Cadastro { Categoria, Transportadora, EspecieCobranca, Representante };
    // The code's description; null when the code is not there.
    static QVariant DescricaoDoCodigo(Cadastro cadastro, const QVariant& codigo);
    // The code chosen in the global search over the descriptions; null when cancelled.
    static QVariant PesquisaCodigo(Cadastro cadastro);

    // Exits and searches of the header and transport.
    void DBEdit4Exit();
    void b_pedidoClick();
    void DBEdit6Exit();
    void b_clienteClick();
    void DBEdit7Exit();
    void b_categoriaClick();
    void DBEdit20Exit();
    void b_transportadoraClick();

    // Items.
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void Q_Item_SaidaAfterInsert(db::Query& DataSet);
    void Q_Item_SaidaBeforePost(db::Query& DataSet);
    void Q_Item_SaidaAfterPost(db::Query& DataSet);
    void Q_Item_SaidaAfterDelete(db::Query& DataSet);
    void Q_Item_SaidaAfterOpen(db::Query& DataSet);

    // Discounts.
    void b_adiciona_descontoClick();
    void b_modifica_descontoClick();
    void b_exclui_descontoClick();
    void Q_Desconto_NotaAfterInsert(db::Query& DataSet);
    void Q_Desconto_NotaBeforePost(db::Query& DataSet);
    void Q_Desconto_NotaAfterPost(db::Query& DataSet);

    // Tax lines.
    void b_gerarClick();

    // Titles.
    void AbreTitulos();
    void Q_TitulosAfterOpen();
    void Edit1Exit();
    void Edit2Exit();
    void Edit3Exit();
    void b_especieClick();
    void b_agenteClick();
    void b_condicaoClick();
    void b_GerarTituloClick();
    void b_adicionartituloClick();
    void b_modificartituloClick();

    void PageControl1Change();

private:
    double item_saida = 0; // the key of the item being deleted
    QPointer<TF_Faturamento_Nota_Saida_Item> m_item;
    void CriaConsultasItens();
    // The items' query of the shown note's company: the plant's own, or the weighings' one.
    void EscolheConsultaItens(bool industria);
    void LigaEventosItens();
    // The audit row of an item action: its text, the item's quantity, weight and total.
    void AuditaItem(const QString& inicio, const QString& acao);
    // Under METODO_B the note's weights follow its items.
    void CalculaPesoB();
    void CriaCabecalho();
    void CriaItens();
    void CriaTransporte();
    void CriaValores();
    void CriaTitulos();
    void CriaConsultas();
    void CriaConsultasTotais();
    void LigaEventos();
    // Binds the header controls to the note of the invoiced-notes window.
    void VinculaNota();
    db::Query& Nota() const;
    QVariant ChaveNota() const;
    // Saves a note being edited or inserted and puts it back in edit.
    void GravaEEdita();
    void AbreNaNota(db::Query& q);
    bool TemNota() const;
};

extern QPointer<TF_Faturamento_Nota_Saida> F_Faturamento_Nota_Saida;
