#pragma once
// The instruction window: open titles are searched, a list of collection instructions is built
// for one or many of them and confirmed into TARVO_FIN.INSTRUCAO_TITULO. It is the only place
// where an instruction changes a title's collection species. The goods-return wizard opens it
// in return mode, inside the wizard's own transaction, with the return's context.
#include "framework/TF_Single_Form.h"

#include "receivables/TContaCorrente.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class CheckBox;
class ComboBox;
class DateEdit;
class DbGrid;
class Column;
class Edit;
class GroupBox;
class Label;
class LookupComboBox;
class Panel;
class RadioGroup;
class SpeedButton;
class Button;
} // namespace ui

class BotaoRadio;

namespace receivables {

// The return the goods-return wizard hands over: its kind, the partial (0) or integral (1)
// choice, the shipment check, the orders, its totals and how its value is composed.
struct ContextoDevolucao
{
    int tipoDevolucao = 0;
    int parcialIntegral = 0;
    bool comEnvio = false;
    QVariant sequencialPedido;
    int pedidosAgrupados = 0;
    QVariant idDevolucaoPedido;
    double totalGeral = 0;
    double totalDesconto = 0;
    double totalDesconto2 = 0;
    double totalValorIcmsSt = 0;
    double descontoSobrepreco = 0;
    QString composicao;
    QString sqlTitulos; // the statement of the return's titles, with :SEQUENCIAL_PEDIDO
};

// The instruction a return gives, from the company's finance parameters: which column of
// TARVO_FIN.PARAMETROS holds it for the species' electronic collection, the return's kind, the
// shipment check and the partial or integral choice; empty when the kind names none.
QString ColunaInstrucaoDevolucao(bool cobrancaEletronica, const ContextoDevolucao& devolucao);

// The complement a return's instruction carries for a title of `valor`, `abatimento` and
// `valorAberto`, as text.
QString ComplementoDevolucao(const ContextoDevolucao& devolucao, double valor, double abatimento,
                             double valorAberto);

// The title list sorted by a column: cut at the list's own order marker, or wrapped once.
QString SQLOrdenadoTitulo(const QString& sql, const QString& coluna);

// The daily interest and the fine a new collection species gives a title of `valor`.
struct EncargosEspecie
{
    double moraDiaria = 0;
    double multa = 0;
};
EncargosEspecie EncargosDaEspecie(const QString& calculoMora, const QString& calculoMulta, double valor,
                                  double percentualMoraDiaria, double multa);

} // namespace receivables

class TF_Instrucao_Titulo_Detalhe;

class TF_Instrucao_Titulo : public TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_Instrucao_Titulo(QWidget* owner = nullptr);
    ~TF_Instrucao_Titulo() override;

    // --- instruction and species ---------------------------------------------------------
    ui::Label* Label1;
    ui::Edit* Edit_Instrucao;
    ui::SpeedButton* b_instrucao;
    ui::Label* Lb_Instrucao;
    ui::Label* Label2;
    ui::Edit* Edit_Especie;
    ui::SpeedButton* b_especie;
    ui::Label* Lb_Especie;
    ui::Panel* pnlContaCorrente;
    ui::Edit* EdtContaCorrente;
    ui::SpeedButton* b_pesquisaContaCorrente;
    ui::Label* lblDescricaoConta;
    ui::Label* lblBanco;
    ui::Label* lblAgencia;
    ui::Edit* EdtEmpresaLocal;
    ui::SpeedButton* b_pesquisaEmpresaLocal;
    ui::Label* lblEmpresaLocal;

    // --- " Títulos " --------------------------------------------------------------------------
    ui::GroupBox* GroupBox1;
    ui::ComboBox* ComboBox1;
    ui::ComboBox* ComboBox2;
    ui::Edit* Word_Search;
    BotaoRadio* RadioMaiuscula;
    BotaoRadio* RadioMinuscula;
    BotaoRadio* RadioIdentico;
    ui::LookupComboBox* DBLookupComboBox1;
    ui::CheckBox* CB_Periodo;
    ui::DateEdit* DataInicial;
    ui::DateEdit* DataFinal;
    BotaoRadio* RB_Vencimento;
    BotaoRadio* RB_Emissao;
    ui::CheckBox* CB_PastasFechadas;
    ui::CheckBox* CB_Especie;
    ui::Edit* Edit_EspecieTitulo;
    ui::SpeedButton* b_especieTitulo;
    ui::Label* Lb_EspecieTitulo;
    ui::Button* B_Pesquisar;
    ui::Button* B_PesquisarIncluir;
    ui::Button* B_SelecionarTodos;
    ui::DbGrid* DBGrid1; // titles
    ui::Button* B_Adiciona;
    ui::Button* B_Remove;

    // --- "Instruções" ------------------------------------------------------------------------
    ui::GroupBox* GroupBox2;
    ui::DbGrid* DBGrid2; // instructions
    ui::Label* Lb_Total;
    ui::SpeedButton* B_Confirmar;

    // --- queries ---------------------------------------------------------------------------
    db::Query* Q_Titulo;
    db::DataSource* DS_Titulo;
    db::Query* Q_Instrucao;
    db::DataSource* DS_Instrucao;
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    db::Query* Q_Parametro;
    db::Query* Q_Parametros_Financeiro;

    // --- fields ----------------------------------------------------------------------------
    bool devolucao = false;
    double valor_total = 0;
    std::unique_ptr<TContaCorrente> contaCorrenteSelecionada;
    // Return mode: what the wizard hands over before showing the window.
    receivables::ContextoDevolucao contextoDevolucao;

    void FormCreate() override;
    void FormDestroy() override;
    void FormShow() override;
    // In a return, the integral instruction's complements must add up to the return's total.
    void FormCloseQuery(bool& canClose) override;

    void b_instrucaoClick();
    void Edit_InstrucaoExit();
    void b_especieClick();
    void Edit_EspecieExit();
    void b_pesquisaEmpresaLocalClick();
    void ConfereEmpresaLocal();
    void b_pesquisaContaCorrenteClick();
    void EdtContaCorrenteExit();
    bool ConfereContaCorrente(bool pesquisar);
    void B_PesquisarClick();
    void B_PesquisarIncluirClick();
    void B_SelecionarTodosClick();
    void Montar_SQL_Titulo();
    void B_AdicionaClick();
    void B_RemoveClick();
    void B_ConfirmarClick();
    void DBGrid1TitleClick(ui::Column& column);
    void CB_PeriodoClick();
    void CB_PastasFechadasClick();
    void CB_EspecieClick();
    void b_especieTituloClick();
    void Edit_EspecieTituloExit();

    // The dialog's data, for the complement dialog: the instruction's complement kind.
    QString TipoComplemento() const;
    // The number of titles selected in the title grid.
    int TitulosSelecionados() const;

private:
    // The search statement on the chosen base, with its condition; the filter's value goes to
    // the parameters kept for the next openings.
    QString MontaPesquisa(QString* condicao);
    // Gives the title list a statement and opens it with the bindings of the window.
    void AbreTitulos(const QString& sql);
    void BindTitulos(db::Query& q);
    void AbreInstrucoesVazia();
    void AtualizaTotal();
    // Reads the instruction's row; refuses an unknown, a forbidden or (outside return mode) an
    // instruction above the company's limit.
    struct Instrucao
    {
        QString descricao;
        QString campoModificacao;
        QString tipoComplemento;
        int temComplemento = 0;
    };
    Instrucao LeInstrucao(bool focar);
    void RegrasComplemento(const Instrucao& instrucao);
    void PreencheLinha(const QVariant& data, const QVariant& complemento, const QVariant& observacao);
    void InstrucaoDevolucao();
    void LimpaContaCorrente();
    QVariant PesquisaGlobal2(const QString& sql, int resultado, int padrao);
    double EmpresaSelecionada() const;

    QString sql_anterior_titulo;
    QString sql_apos_pesquisa;
    QString sql_apos_pesquisa2;
    QString filtro_pesquisar_incluir;
    QString sql_vencimento;
    QString sql_emissao;
    QString sql_pastas_fechadas;
    QVariant m_valorFiltro;
    bool m_mudaEspecie = false; // the instruction being added changes the collection species
};

extern QPointer<TF_Instrucao_Titulo> F_Instrucao_Titulo;
