#pragma once
// "Calculo do Faturamento de Entrada": an open settlement recalculated from the state price
// table. It shows the price-table figures per species against the romaneio, embeds a share of
// the difference into the invoice values when asked, writes either set of figures into the
// settlement, its entry invoice and species items, and pays the difference as promissory-note
// ('R') payment lines. The shortcut panel opens it while the settlement and item windows are on
// the settlement; a closed settlement is only shown.
#include "settlement/CalculoFaturamentoPauta.h"
#include "settlement/TCF_CalculoFaturamentoEntrada.h"

#include <QPointer>
#include <functional>

class TF_FaturamentoDetalhe;
class TF_ItemFaturamentoDetalhe;

class TF_CalculoFaturamentoEntrada : public TCF_CalculoFaturamentoEntrada
{
    Q_OBJECT
public:
    explicit TF_CalculoFaturamentoEntrada(QWidget* owner = nullptr);

    double lote = 0;        // the lot chosen in the item window (set by the opener)
    double id_entidade = 0; // the settlement's producer entity

    db::Query* Q_Entidade;
    db::Query* Q_LotesAbatidos;
    db::Query* Q_AcrescimoPauta; // today's surcharges

    // Opens the promissory-note print window for the settlement (a test may put a stand-in).
    std::function<void()> ImprimeNotaPromissoria;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void RadioButton1Click();
    void RadioButton2Click();
    void CheckBox1Click();
    void B_ExecutaClick();
    // The three updates: price-table figures, with the day's surcharge, calculated figures.
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void SpeedButton2Click(); // "Insere Acréscimo para a Pauta"
    void SpeedButton6Click(); // alter a payment line
    void SpeedButton7Click(); // delete a payment line
    void SpeedButton8Click(); // print the promissory notes
    void Q_AcertoFormaPagamentoAfterInsert();
    void Q_AcertoFormaPagamentoBeforePost();

    int Situacao() const { return situacao; }
    int SituacaoAtual() const { return situacao_atual; }
    double ValorCalculado() const { return ValorCalc; }
    double Romaneio() const { return romaneio; }
    bool Encerrado() const { return encerrado; }

private:
    TF_FaturamentoDetalhe& Faturamento() const;
    TF_ItemFaturamentoDetalhe& Item() const;
    QVariant Acerto(const char* coluna) const;
    QVariant Parametro(const char* coluna) const;
    bool PorLote() const;
    EscopoPauta Escopo(bool porLote) const;
    ParametrosPauta Parametros(const std::vector<LinhaPauta>& linhas) const;
    // The price-table grid, refilled from the rows of the variant.
    void AbrePauta(bool porLote, bool comAcrescimo);
    void AbreRomaneio(bool porLote);
    void AbrePagamento();
    void AbreAcrescimos();
    // Writes the figures of the price-table grid (pauta) or of the calculation grid.
    void AtualizaAcerto();
    // The payment-line dialog on this window's lines: novo, alter or delete.
    enum class Linha { Nova, Altera, Exclui };
    void DialogoPagamento(Linha linha);
    void HabilitaPagamento();
    // A menu entry runs its button only while the button is enabled.
    void Liga(ui::MenuItem* item, ui::SpeedButton* botao, void (TF_CalculoFaturamentoEntrada::*acao)());

    double ValorCalc = 0;
    bool pauta = true;
    bool calculo = false;
    int situacao = 0;
    int situacao_atual = 0;
    double romaneio = 0; // R: the romaneio less the purchase advance and the expense deduction
    bool encerrado = false;
};

extern QPointer<TF_CalculoFaturamentoEntrada> F_CalculoFaturamentoEntrada;

// The Funrural rate of the settlement's producer; the refusal message when the company's rate
// is missing.
AliquotaPauta AliquotaCalculoAcerto(const TF_FaturamentoDetalhe& faturamento);

// "Recalcular Acerto sobre a Pauta": needs the settlement and item windows open; refused when
// the company's rate is missing, else shown modally for the item window's lot and released.
void MostraCalculoFaturamentoEntrada();
