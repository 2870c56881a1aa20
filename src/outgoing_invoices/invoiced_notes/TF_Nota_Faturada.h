#pragma once
// The invoiced notes of a shipping list. The manual-invoice window keeps one hidden as a data
// holder; the receivable save rules read its current note. "&Boleto" prints the bank slips of
// the list's notes. It keeps the invoiced-note detail hidden for as long as it lives: the
// receivable save rules take that window's existence as leave to store titles of origin "F".
#include "framework/TF_EntryGrid2.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTextStream>
#include <functional>

class RelatoriosNotaFaturada;
class TF_Faturamento_Nota_Saida;
class TF_Receituarios;
class TF_Nota_Faturada_Volumes;

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db
namespace print {
class Report;
class TextPrinter;
} // namespace print
namespace ui {
class DbGrid;
class GridRow;
class Column;
struct CellStyle;
class Label;
class MenuItem;
class Panel;
class SpeedButton;
} // namespace ui

// What the window needs of the sales module's shipping-list window, which this module does not
// hold: the list record, the company record and the flag that stops adding on plant companies.
struct RomaneioFaturado
{
    double sequencial_romaneio = 0;
    double codigo_empresa = 0;
    double marchant = 0;
    QString distribuir;
    QString conexao = QStringLiteral("Data_Base"); // the list record's connection
    double empresa = 0;                            // the company record's codigo_empresa
    int flag = 0;

    // Commission agents' orders or boxes distributed over the orders.
    bool Distribuido() const { return marchant > 0 || distribuir == QLatin1String("C"); }
};

class TF_Nota_Faturada : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Faturada(QWidget* owner = nullptr);

    // The shipping list the window works on; tests and the host supply it.
    RomaneioFaturado Romaneio;

    db::Query* Q_Nota_Fiscal;
    db::UpdateSql* Upd_Nota_Fiscal;
    db::DataSource* DS_Nota_Fiscal;
    db::Query* Q_Total;
    db::Query* Q_Peso_Romaneio;
    db::Query* Q_Parametros;
    db::Query* Q_Distribuido;
    db::Query* Q_VerificaBExcluir;
    db::Query* Q_VerificaFreteCTRC;
    db::Query* Q_Romaneio;
    db::Query* Q_VerificaMarchant;
    db::Query* Q_VerificaDistribuicao;
    db::Query* Q_ItemPedidoLote;

    // The data-holder fields the print procedures and the manual-note list set and read.
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    int tipo_emissor = 0;
    int num = 0;
    int novo_registro = 0;
    QString sql_impressao;
    QString sql_generico, extenso, texto1, texto2, texto3, CondEspeciais;
    QTextStream* F = nullptr;
    double sequencial_romaneio = 0;
    double numero_nota_inicial = 0;
    double controla_formulario = 0;
    double v_numero_aux = 0;
    QString v_aux;
    QString forma_faturamento;
    double numero_nota = 0;
    QString SQL_Exportacao, SQL_Somas;

    // Reopens the notes of a list on the note that was current, then the list's total.
    void Ativa_Query(double Sequencial_Romaneio);
    // Reopens the weight of the current shipping list.
    void CalculaPeso();
    // num line breaks to F.
    void pula_linha();
    static QString RetZero(const QString& zeros, int quant);
    static QString RetRec(const QString& Rec, int quant);
    static QString RetSpace(const QString& Space, int quant);
    ui::DbGrid* DBGrid1;
    ui::SpeedButton* b_Adiciona;
    ui::SpeedButton* b_modifica;
    ui::SpeedButton* b_excluir;
    ui::SpeedButton* b_Cancelar;
    ui::SpeedButton* B_Desfazer;
    ui::SpeedButton* SpeedButton1; // "Liberar Notas"
    ui::SpeedButton* SpeedButton2; // "Alterar Obs"
    ui::SpeedButton* b_volumes;
    ui::SpeedButton* b_Exportacao_Frete;
    ui::SpeedButton* b_Selecionar;
    ui::SpeedButton* b_imprime_nota;
    ui::SpeedButton* b_imprime_duplicata;
    ui::SpeedButton* b_imprime_boleto; // "&Boleto"
    ui::SpeedButton* b_ordem_entrega;
    ui::SpeedButton* b_receituario;
    ui::MenuItem* Adiciona1;
    ui::MenuItem* Modifica1;
    ui::MenuItem* Exclui2;
    ui::MenuItem* Cancela1;
    ui::MenuItem* SelecionarTodos1;
    ui::MenuItem* NotaFiscal1;
    ui::MenuItem* Duplicata1;
    ui::MenuItem* Boleto1;
    ui::MenuItem* Legenda1;
    ui::Panel* Panel_Rodape;
    ui::Label* lb_quantidade;
    ui::Label* lb_valor_total;
    ui::Label* lb_peso_total;
    // The notes a duplicate printing hands to its print procedure, the query text the procedure
    // reads its duplicates with, and its flag of special conditions (cleared before each printing).
    QString clausula_in;
    QString sql_impressao_duplicata;
    bool VerificouCondEspeciais = false;
    // The titles of the notes under IN-list key 0, of any collection species.
    db::Query* Q_Impressao_Duplicata_MetodoC;

    // The agronomic prescriptions: those under IN-list key 0, and their fixed-width printer.
    db::Query* Q_Receituario;
    print::TextPrinter* RDReceituario;
    // Issues the prescriptions of the selected notes and lists them in F_Receituarios.
    void b_receituarioClick();
    // Prints the prescriptions of key 0, one page each.
    void Imprime_Receituario();

    // The bank slips of the shipping list's notes ("Detalhe Nota Faturada").
    void b_imprime_boletoClick();

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style);
    // The count, total and weight of the list under the grid.
    void AtualizaRodape();

    // Releases the selected printed notes for a new printing, on new numbers.
    void SpeedButton1Click();

    // The buttons the current note allows.
    void Q_Nota_FiscalAfterScroll();

    // What the show reads and the scroll rules steer by: the fiscal stamp, the company's
    // activity, the session user's cancel right.
    int utiliza_selo_fiscal = 0;
    QString ramo_atividade;
    bool Industria() const; // a meat or soap plant
    bool Permite_Cancelar = false; // the session user's CANCELAR_PEDIDO, read at show

    // The other three places a duplicate printing may read its duplicates from: titles of
    // collection species "CA", the note as one title per commission agent's note, and the
    // order's payment condition when there are no titles.
    db::Query* Q_Impressao_Duplicata;
    db::Query* Q_Duplicata_Marchant;
    db::Query* Q_DuplicataSemTitulo;
    // The notes under IN-list key 0 with their client and company, as a note print procedure
    // reads them (its text is sql_impressao).
    db::Query* Q_Imprime_Nota;

    // The note actions: add, modify and delete through the detail window, cancel, undo the
    // billing, the body observation, volumes, freight bills, select all.
    void b_AdicionaClick();
    void b_modificaClick();
    void b_excluirClick();
    void b_CancelarClick();
    void B_DesfazerClick();
    void SpeedButton2Click();
    void b_volumesClick();
    void b_Exportacao_FreteClick();
    void b_SelecionarClick();
    void Q_Nota_FiscalAfterInsert();
    void Q_Nota_FiscalBeforePost();
    void Q_Nota_FiscalAfterPost();
    void Q_Nota_FiscalBeforeDelete();
    void Q_Nota_FiscalAfterDelete();
    // The caption of the freight button: "Gerar CTRC" while a note of the list lacks its bill.
    void AtualizaCaptionFrete();

    // Printing the selected notes, their duplicates and the list's delivery order
    // (TF_Nota_Faturada_Impressao.cpp, RelatorioDocumentoSaida.cpp).
    void b_imprime_notaClick();
    void b_imprime_duplicataClick();
    void b_ordem_entregaClick();
    // The text printer's cancel: the running printing stops.
    void RDprintCancel();
    // The keys of the printing's notes whose NF-e text is generated, in selection order, and
    // whether a note of a category without fiscal validity is among its notes.
    QList<int> nronf;
    bool gera_doc_sem_validade = false;
    // One NF-e run of up to 200 keys with its first form number (-1: forms not numbered); by
    // default TF_NFe shown as progress and released.
    std::function<void(const QList<int>& chaves, double nfini)> GeraLoteNFe;
    db::Query* Q_ConferePedido;
    db::Query* Q_ConfereTitulo;
    db::Query* Q_Doc;
    db::Query* Q_Tit;
    db::Query* Q_Item;
    db::Query* Q_Ordem_Carregamento;
    print::Report* ppReport_Doc;          // the document without fiscal validity
    print::Report* RP_Ordem_Carregamento; // "Ordem de Entrega"
    void ppReport_DocBeforePrint();
    void ppHeaderBand2BeforePrint();
    void ppReport_DocPrintingComplete();
    void RP_Ordem_CarregamentoBeforePrint();

private:
    // The selected rows, when they hold the current note; otherwise told, and none.
    QList<int> NotasSelecionadas();
    void CriaImpressao();
    void CriaRelatorios();
    // The order's value against its titles for the current note; false when the user stops.
    bool ConfereValorPedido();
    // The proposed first form number of a numbered printing.
    double ProximoFormulario();
    // ppReport_Doc on screen, its notes printed once it was laid out.
    void VisualizaDocumentoSemValidade();
    RelatoriosNotaFaturada* m_relatorios = nullptr;
    void CriaControles();
    void CriaRodape();
    void CriaReceituario();
    // The detail this window made: the global may have been pointed elsewhere since.
    QPointer<TF_Faturamento_Nota_Saida> m_faturamento;
    QPointer<TF_Receituarios> m_receituarios;
    QPointer<TF_Nota_Faturada_Volumes> m_volumes;
    void CriaAcoes();
    // The audit texts: the action's start, then the session user and the server's date; the
    // note's number (and total) after a start that ends in "Nota Saída: ".
    QString TextoAuditoria(const QString& acao) const;
    QString TextoAuditoriaNota(const QString& inicio, bool comTotal) const;
    // Writes Log_Tarvo as the audit row of the action.
    void Audita(const QString& texto, const QString& acao);
    // After a modify or delete: the list again, the plant's add rule and the weight.
    void DepoisDeAlterar();
    bool m_inserindo = false; // the post under way stores a new note
};

extern QPointer<TF_Nota_Faturada> F_Nota_Faturada;
