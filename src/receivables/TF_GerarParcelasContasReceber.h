#pragma once
// Turns the receivable title open in the detail window into a series: further titles that copy
// it, each with the next instalment number and its own due date. The detail fills the due date,
// the value and the count before showing it and reopens the list on the last title made.
#include "framework/TF_Single_Form.h"

#include <QDate>
#include <QPointer>
#include <QVariant>

namespace ui {
class Button;
class Edit;
class Label;
class RadioGroup;
} // namespace ui

namespace receivables {

// The number of a title split at the company's instalment separator ("/" counts as one): what
// comes before the first separator, and the instalment between the first and the second ("1"
// when there is none). A number without a separator is all instalment.
struct PartesNumero
{
    QString prefixo;
    QString parcela;
};
PartesNumero PartesNumeroTitulo(const QString& numero, const QString& separador);

// The title the instalments copy and how they fall due.
struct PedidoParcelas
{
    QVariant chave;
    QVariant codigoEmpresa;
    QVariant especie;
    QVariant cliente;
    QVariant dataEmissao;
    QDate vencimentoBase;
    int quantidade = 0;
    bool projecao = true; // "Projeção Dias": instalment i falls i x dias after the base date
    int dias = 0;
};

// Creates the instalments in one unit of work: every number is checked first, and a duplicate
// refuses them all. Returns the key of the last instalment made, 0 after a refusal; a failed
// insert raises and leaves none.
double GeraParcelasTitulo(const PedidoParcelas& pedido);

} // namespace receivables

class TF_GerarParcelasContasReceber : public TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_GerarParcelasContasReceber(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::Edit* Edit1; // count
    ui::Label* Label4;
    ui::Label* Label7; // the title's value, filled by the caller
    ui::RadioGroup* DezoveRadioGroup1;
    ui::Label* Label2;
    ui::Label* Label3; // base due date, filled by the caller
    ui::Label* Label5;
    ui::Edit* Edit2;   // days between instalments
    ui::Label* Label6; // contract labels: hidden when called from a receivable title
    ui::Label* Label8;
    ui::Button* B_OK;

    QString v_numero_titulo;
    // The last instalment created; 0 at show and after a run that made none.
    double v_new_sequencial = 0;

    void FormShow() override;
    void DezoveRadioGroup1Click();
    void Edit1Exit();
    void B_OKClick();
};

extern QPointer<TF_GerarParcelasContasReceber> F_GerarParcelasContasReceber;
