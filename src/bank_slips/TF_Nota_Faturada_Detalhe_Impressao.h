#pragma once
// "Detalhe Nota Faturada": the bank slips of the open receivable titles of outgoing invoices,
// either every invoice of one shipping list or one hand-entered invoice. The user picks some of
// the invoices and a bank; the slips go by the company's road: on a text printer through the
// bank's named print procedure, or on a laser printer one title at a time, each numbered,
// checked against its account's our-number range and printed on our slip (filled by the
// invoiced-note rules, or with the values the COM slip engine takes for the accounts that use
// it). The manual-invoice and invoiced-notes windows create it, prepare its invoice list, show it
// modally and release it.
#include "bank_slips/MotorBoleto.h"
#include "framework/TFilter.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class TgbTitulo;

namespace db {
class DataSource;
class Query;
} // namespace db
namespace print {
class TextPrinter;
}
namespace ui {
class CheckBox;
class DateEdit;
class DbGrid;
class Label;
class NumericEdit;
class Panel;
class SpeedButton;
} // namespace ui

class TF_Nota_Faturada_Detalhe_Impressao : public TFilter
{
    Q_OBJECT
public:
    explicit TF_Nota_Faturada_Detalhe_Impressao(QWidget* owner = nullptr);
    ~TF_Nota_Faturada_Detalhe_Impressao() override;

    // Public fields set by the callers or by the window.
    double Empresa = 0; // 0: the current company
    double banco = 0;   // whose print procedure the text road calls
    QString sql_impressao_boleto;
    QString sql_boleto_laser;  // the invoices of a shipping list
    QString sql_boleto_avulso; // a hand-entered invoice
    QVariant Banco_Correspondente;
    QVariant conta_correspondente;
    double banco_NN = 0;
    double sequencial_conta = 0;

    ui::SpeedButton* B_Imprimir; // "&Imprimir": the text road
    ui::SpeedButton* B_Laser;    // "Impressão a &Laser"
    ui::SpeedButton* B_Sair;
    ui::Panel* Panel1;
    ui::CheckBox* CheckBox_Todos;
    ui::DbGrid* DBGrid1;
    ui::Label* Label_Banco;
    ui::NumericEdit* Edit_Banco;
    ui::SpeedButton* b_banco;
    ui::Label* Label_NomeBanco;
    ui::Label* Label_DataBase;
    ui::DateEdit* DateEdit_DataBase;
    ui::Label* Label_PrimeiroBoleto;
    ui::NumericEdit* Edit_PrimeiroBoleto;
    ui::Label* Label_ConfirmaBoleto;
    ui::NumericEdit* Edit_ConfirmaBoleto;

    db::Query* Q_Nota;
    db::DataSource* DS_Nota;
    db::Query* Q_NotaMarchant;
    db::Query* Q_Nota_Avulsa;
    db::Query* Q_Impressao_Boleto;
    db::Query* Q_Impressao_Boleto_Avulsa;
    db::Query* Q_Impressao_Boleto_Laser;
    db::Query* Q_Impressao_Boleto_Avulsa_Laser;
    db::Query* Q_SequenciaBoleto;
    db::Query* Q_Parametros;
    db::Query* Q_ParametrosFinanceiro;
    db::Query* Q_DadosCedente;
    db::Query* Q_AgenciaBoleto;
    db::Query* Q_Observacao_Banco;
    db::Query* Q_Indice;

    // The text printer handed to the bank's print procedure.
    print::TextPrinter* RDprint;
    // Our slip, reused for every title of a laser run (reset before each).
    std::unique_ptr<TgbTitulo> gbBoleto;

    void FormShow() override;
    void B_ImprimirClick();
    void B_LaserClick();
    void CheckBox_TodosClick();
    void b_bancoClick();
    void Edit_BancoExit();

    // Whether index correction applies to the invoices (a shipping list with nota "F", a
    // hand-entered invoice with nota "A"): "Data Base" is then enabled at the server's day,
    // else disabled.
    void AbreIndice(double sequencialRomaneio, const QString& nota, double sequencialNotaSaida);

    // The range check of the invoiced-note road: informs, and answers whether the account's
    // range is exhausted.
    bool AcabouFaixaNN(const QVariant& CodigoBanco, const QVariant& SeqContaCorrente);

    // The database server's clock; tests put a fixed one in.
    std::function<QDateTime()> DataHoraServidor;

private:
    void CriaConsultas();
    void CriaControles();
    // Key 0 of TARVO.CLAUSULA_IN: the selected invoices.
    void ListaNotasSelecionadas();
    // The bank's name beside its field ("<Todos>" for 0); false for a bank the register lacks.
    bool MostraNomeBanco();
    void ReabreNotas();
    // One title of a laser run: its helper queries, our-number, range check and print.
    void ImprimeTituloLaser(const LinhaBoleto& linha);
    // The settings and the title's company as its helper queries read them.
    ContextoBoleto Contexto() const;
    // Q_Observacao_Banco: the account's observation or the bank's; null without either.
    QString ObservacaoBanco(const QVariant& bancoObservacao, const QVariant& conta);

    QString Calculo_Mora;
    QString Calculo_Multa;
    QString Metodo_Faturamento;
    QString RamoAtividade;
    QString NumeroBoletoTitulo;
    QVariant Seq_Titulo;
    QVariant Codigo_Banco;
};

extern QPointer<TF_Nota_Faturada_Detalhe_Impressao> F_Nota_Faturada_Detalhe_Impressao;

// A shipping list of commission agents' orders (marchant) or whose boxes are distributed over
// the orders ("C"): its invoices are listed with the customer of the invoice.
bool RomaneioDistribuido(double sequencialRomaneio);

// The observation placeholders of the invoiced-note slips replaced: "<numero nota>",
// "<numero pedido>", "<codigo cliente>", "<codigo agente>" from the title's links,
// "<valor abatimento>" as the sentence of the title's abatement (nothing without one) and
// "<valor_multa>" as a plain number. A lookup that fails leaves its placeholder.
QString SubstituiObservacaoNota(const QString& texto, const LinhaBoleto& linha);

// What the invoiced-note road puts into our slip for one row of its laser query: the values of
// the row, the account's agencies (Q_AgenciaBoleto), the company of the slips and settings in
// `contexto`, the observation already read (null: none) and the our-number. The slip is reset
// first, so no title keeps an earlier title's guarantor, species or addresses.
void PreencheBoletoNota(TgbTitulo& gbBoleto, const LinhaBoleto& linha, const LinhaBoleto& agencia,
                        const ContextoBoleto& contexto, const QVariant& observacao, const QString& nossoNumero);

// What the COM slip engine takes for the row on the invoiced-note road: account, layout,
// document, interest (a daily percentage under "METODO_C", kept), discount and the substituted
// observation `observacao` as its instructions. Refuses a blank image folder and an invalid
// our-number with their messages.
DadosCobreBemX DadosCobreBemXNota(const LinhaBoleto& linha, const LinhaBoleto& agencia,
                                  const ContextoBoleto& contexto, const QVariant& observacao,
                                  const QString& nossoNumero);
