#pragma once
// "Conhecimento de Transportes Rodoviário de Cargas": the freight bills (CTRC) of a company and
// period by situation (pending, printed, cancelled), the hub of the freight screens. A caller may
// narrow the list further by appending its own WHERE to MainTable's statement, which wraps the
// filtered bills for that.
#include "framework/TF_EntryGrid2.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

namespace db {
class DataSource;
class UpdateSql;
} // namespace db
namespace ui {
struct CellStyle;
class CheckBox;
class Column;
class DateEdit;
class GridRow;
class GroupBox;
class Label;
class LookupComboBox;
class Panel;
} // namespace ui

// The enabling of the list's buttons for the current bill: the situation S, the release state
// and the chosen company's CT-e settings. Print and "&Visualiza" keep what they had where the
// rules leave them alone, so their earlier states come in.
struct EstadoBotoesFrete
{
    bool exclui = false;
    bool imprime = false;
    bool visualiza = false;
    bool cancela = false;
    bool libera = false;
    bool manifesto = false;
    bool imprimeManifesto = false;
    bool liberaEmissao = false;
    QString captionLiberaEmissao;
};
struct EstadoFrete
{
    QString situacao;
    int liberado = 0;
    QString situacaoCte;
    int utilizaCte = 0;
    int ambienteCte = 0;
    bool semDireitoExcluir = false;
    bool imprimeAntes = false;
    bool visualizaAntes = false;
};
EstadoBotoesFrete BotoesDoFrete(const EstadoFrete& frete);

// Line with each carriage return and line feed among its first n characters turned into a blank,
// n being its length without leading and trailing blanks and control characters.
QString RemoveChar(const QString& Line);

// The companies the user may see, each labelled "(" + its code in the mask '09' + ") " + its name.
QString SqlEmpresasFrete();

class TF_Fretes_CTRC : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_Fretes_CTRC(QWidget* owner = nullptr);
    ~TF_Fretes_CTRC() override;

    // True when a caller opened the window on a selection of its own: the company and period
    // are the caller's.
    int editar_frete = 0;
    // Set by the print and preview of bills.
    bool Imprimir = false;
    // The title data of the title dialog, read by the note generation.
    QString objeto_custo;
    QString observacao;
    QString observacao_receber;
    QString objeto_custo_receber;
    QString especie_cobranca_receber;
    QString empenho_receber;
    QString empenho_pagar;
    QDate vencimento_pagar;
    QDate vencimento_receber;

    // Tool bar.
    ui::SpeedButton* B_Visualiza;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Libera;
    ui::SpeedButton* SpeedButton1; // "&Manifesto"
    ui::SpeedButton* SpeedButton2; // "&Imprime Manifesto"
    ui::SpeedButton* b_liberar_emissao;

    // Filter panel.
    ui::Panel* Panel_Filtro;
    ui::Label* Label1; // "Empresa"
    ui::LookupComboBox* DBLookupComboBox1; // company key
    ui::Label* Label2; // "Periodo"
    ui::DateEdit* DezoveDateTimeEdit1;
    ui::Label* Label3; // "a"
    ui::DateEdit* DezoveDateTimeEdit2;
    ui::GroupBox* GroupBox1; // "Situação"
    ui::CheckBox* cbPendentes;
    ui::CheckBox* cbImpressos;
    ui::CheckBox* cbCancelados;
    ui::DbGrid* DBGrid1;

    db::Query* Q_Fretes;
    db::UpdateSql* U_Fretes;
    db::DataSource* DS_Fretes;
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    db::Query* Q_Parametros;
    db::Query* Q_PropriedadeRural;
    db::Query* Q_Verifica_Coligada;
    db::Query* Q_Terceiros;

    void FormCreate() override;
    void FormShow() override;

    void FiltrarTipo();
    void ExcluirFretes();

    // New, Alter (and view) and Delete, for the buttons and their menu items.
    enum class Operacao { Novo, Altera, Exclui };
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void DBGrid1DblClick();
    void cbPendentesClick() { FiltrarTipo(); }
    void cbImpressosClick() { FiltrarTipo(); }
    void cbCanceladosClick() { FiltrarTipo(); }
    void DBLookupComboBox1CloseUp() { FiltrarTipo(); }
    void DBLookupComboBox1Exit();
    void DezoveDateTimeEdit2Exit() { FiltrarTipo(); }
    void Q_FretesAfterOpen();
    void Q_FretesAfterInsert();
    void Q_FretesAfterScroll();
    void DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style);
    void B_CancelaClick();
    void B_LiberaClick();

    // The chosen company's parameters reopened (no row without a freight supplier).
    void AbreParametros();
    // A setting of the chosen company; null when it has no parameters row.
    QVariant Parametro(const QString& coluna) const;

private:
    void OperacaoFrete(Operacao operacao);
    // The bill's detail window, created for one New or Alter (a view without the update right).
    void AbreDetalhe(Operacao operacao);
    // The keys and numbers of the bills the grid's selection holds, or of the current bill when
    // nothing is selected.
    struct FreteSelecionado
    {
        QVariant id;
        QString numero;
        QString situacao;
    };
    QList<FreteSelecionado> Selecionados() const;
    // False (after the message) when a selected bill's situation is not among permitidas.
    bool SituacoesPermitem(const QList<FreteSelecionado>& fretes, const QString& permitidas) const;
    // Runs acao for each bill, one transaction per bill; a failure rolls its bill back, refilters
    // and names the failed bill and those done.
    void PorFrete(const QList<FreteSelecionado>& fretes, const QString& verbo,
                  const std::function<void(const FreteSelecionado&)>& acao);
};

extern QPointer<TF_Fretes_CTRC> F_Fretes_CTRC;
