#pragma once
// "Parâmetros para o Acerto": the producer's paid advances and an extra expense deducted from the
// settlement being edited. The chosen advances wait in the session's work table until the
// settlement is saved; confirming recomputes the settlement's gross, Funrural, advance and net
// values and writes them to its row.
#include "framework/TF_Single_Form5.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class Column;
class DbGrid;
class GroupBox;
class Label;
class NumericEdit;
class SpeedButton;
} // namespace ui

// What the settlement situation view hands over for its settlement ("R"): its row and order,
// the invoice of its item window and the fields the dialog writes back.
struct AcertoSituacaoDesconto
{
    db::Query* acerto = nullptr; // the view's settlement row: edited, posted and applied here
    double ordem = 0;
    double empresa = 0;
    QVariant pecuarista;  // the producer's code, used as supplier code
    QVariant notaEntrada; // the item window's current entry invoice
    double valorNota = 0; // and its value
    double numeroLote = 0;
    QString uf; // the state of the settlement's rural property
    // Read again on confirming, through the item window's queries when it is open.
    std::function<QString()> estado;
    std::function<double(double lote)> quantidadeItens;
    std::function<void()> reabreAdiantamentos;
    double* desconto_pf = nullptr;
    double* adiantamento = nullptr;
    double* adiantamento_compra = nullptr;
    QString* situacao_outroacerto = nullptr;
};

// The producer's available advances: this order's, other orders' of the producer's group and the
// financial supplier advances, each net of what the work table, recorded deductions and
// reimbursements took; a financial one also net of what entry invoices' maturities paid with it,
// where a hand-entered invoice records its use of an advance (parameters ID_ORDEM_COMPRA_GADO,
// codigo_empresa, codigo_fornecedor); filtro is added to the outer condition on the columns of X.
QString SqlAdiantamentosDisponiveis(const QString& filtro = {});

class TF_FaturamentoDetalheDesconto : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_FaturamentoDetalheDesconto(QWidget* owner = nullptr);

    // "C" (or empty): the settlement of the settlement window; "R": the situation view's.
    QString situacao_lote;
    // Key of the last advance added.
    QString Adiantamento_compra_gado;
    // Filled by the situation view before showing with "R".
    AcertoSituacaoDesconto Situacao;

    ui::SpeedButton* B_Ok;
    ui::GroupBox* GroupBox1;
    ui::DbGrid* DBGrid1;
    ui::SpeedButton* SpeedButton2; // "&Adiciona"
    ui::SpeedButton* SpeedButton3; // "&Remove"
    ui::GroupBox* GroupBox2;
    ui::DbGrid* DBGrid2;
    ui::GroupBox* GroupBox3;
    ui::Label* Label1;
    ui::NumericEdit* edtDespesa;
    ui::Label* Label2;
    ui::NumericEdit* edtAdiantamentoIcms;
    ui::Label* Label3;
    ui::NumericEdit* edtAdiantamentoCompra;

    db::Query* Q_Adiantamento;
    db::DataSource* DS_Adiantamento;
    db::Query* Q_TempAdiantamentoNotaEntrada;
    db::UpdateSql* Upd_TempAdiantamentoNotaEntrada;
    db::DataSource* DS_TempAdiantamentoNotaEntrada;
    db::Query* Q_Totais;

    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(ui::CloseAction& Action) override;
    // "&Ok": confirms the deductions.
    void B_SairClick() override;
    void SpeedButton2Click();
    void SpeedButton3Click();
    void Q_TempAdiantamentoNotaEntradaBeforePost();
    void Q_TempAdiantamentoNotaEntradaAfterPost();
    void Q_AdiantamentoAfterOpen();
    void Q_TempAdiantamentoNotaEntradaAfterOpen();
    void DBGrid2Exit();
    void DBGrid2ColExit(ui::Column* deixada);
    void DBGrid2KeyPress(QChar& key);

    bool Confirmado() const { return m_confirmado; }

private:
    // The order, company and producer of the settlement in hand.
    double Ordem() const;
    double Empresa() const;
    QVariant Pecuarista() const;
    // The entry invoice of the caller's current invoice row.
    QVariant NotaEntradaAtual() const;
    bool Real() const { return situacao_lote == QLatin1String("R"); }
    void AbreListas();
    void AtualizaBotoes();
    void PostaEscolhido();
    void Confirma();
    void AdicionaLinha(int linha);
    void RemoveLinha(int linha);

    QString sql_adiantamento;
    bool m_confirmado = false;
};

extern QPointer<TF_FaturamentoDetalheDesconto> F_FaturamentoDetalheDesconto;
