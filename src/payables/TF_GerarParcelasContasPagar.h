#pragma once
// The dialog that makes further instalments of the title the detail window has open; the detail
// fills the count, the value and the first due date before showing it and reads back the key of
// the last instalment made. Every instalment of one run is written in one unit of work.
#include "framework/TF_Single_Form.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

namespace ui {
class Button;
class DateEdit;
class Edit;
class Label;
class Panel;
class RadioGroup;
class SpeedButton;
} // namespace ui

namespace payables {

// The due-date rules of the "Prazo" group, in its order.
enum RegraVencimento { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };

// The numbers of the next `quantidade` instalments of a title numbered `numero`: "/" counts as
// "-", the part between the first and second "-" is the instalment the title carries.
QStringList NumerosParcelas(const QString& numero, int quantidade);
// Oracle's ADD_MONTHS: the same day, or the last day of the month when the day is past its end
// or the start is itself a month's last day.
QDate AdicionaMeses(const QDate& data, int meses);
// The due dates of instalments 1..quantidade from the start date.
QList<QDate> VencimentosParcelas(RegraVencimento regra, const QDate& inicio, int dias, int quantidade);
// Every instalment worth `valor`; with an entry invoice, the last takes what the invoice has left
// once the others are made (`restanteNota`: its total less its titles before the run), when above 0.
QList<double> ValoresParcelas(double valor, int quantidade, std::optional<double> restanteNota);
// The cost rows of an instalment: each the title's row in proportion to the instalment, to the
// cent, the last taking the rounding so that they add up to its value; none below 0.
QList<double> CustosParcela(const QList<double>& custos, double valorParcela);

} // namespace payables

class TF_GerarParcelasContasPagar : public TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_GerarParcelasContasPagar(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::Edit* Edit1;                   // number of instalments
    ui::RadioGroup* DezoveRadioGroup1; // due-date rule
    ui::DateEdit* cxDateEdit1;         // first due date
    ui::Label* Label5;                 // "Dias"
    ui::Edit* Edit2;                   // days between instalments
    ui::Label* Label6;                 // "Dia"
    ui::Edit* edtDiaFixo;
    ui::Label* Label4;
    ui::Label* Label7; // the instalment value
    ui::Label* LabelContrato;
    ui::Label* LabelContratoNumero;
    ui::RadioGroup* cxRadioGroup1; // origin
    ui::Panel* Panel2;
    ui::Label* Label9; // "Local"
    ui::Edit* EditEmpresaLocal;
    ui::SpeedButton* B_Local;
    ui::Label* Label10;
    ui::Label* Label11; // "Emissão"
    ui::DateEdit* cxDateEdit2;
    ui::Button* B_OK;

    QString v_numero_titulo;
    // The key of the last instalment made; 0 when none was.
    double v_new_sequencial = 0;

    void FormShow() override;
    void DezoveRadioGroup1Click();
    void cxRadioGroup1Click();
    void B_LocalClick();
    void EditEmpresaLocalExit();
    void Edit1Exit();
    void B_OKClick();
    // Generates `quantidade` instalments of the stored title `chave`, all or none.
    void GeraParcelas(double chave, int quantidade);
    // The title's cost rows copied to the new title, inside the running unit of work.
    void CopiaCustoParcela(double novaChave, double chaveOrigem, double valorParcela);
};

extern QPointer<TF_GerarParcelasContasPagar> F_GerarParcelasContasPagar;
