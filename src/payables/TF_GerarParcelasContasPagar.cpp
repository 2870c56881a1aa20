#include "payables/TF_GerarParcelasContasPagar.h"

#include "platform/ui/Controls.h"

QPointer<TF_GerarParcelasContasPagar> F_GerarParcelasContasPagar;

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(QWidget* owner) : TF_Single_Form(owner)
{
    setObjectName(QStringLiteral("F_GerarParcelasContasPagar"));
    SetCaption(QStringLiteral("Gerar Parcelas Contas Pagar"));
    resize(420, 260);
    auto* rotulo = new ui::Label(this, QString(), QStringLiteral("Parcelas"));
    rotulo->SetBounds(16, 60, 60, 15);
    Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(16, 76, 60, 21);
    DezoveRadioGroup1 =
        new ui::RadioGroup(this, QStringLiteral("DezoveRadioGroup1"), QStringLiteral("Prazo"));
    DezoveRadioGroup1->SetItems(
        {QStringLiteral("Data Fixa"), QStringLiteral("Dia Fixo"), QStringLiteral("Projeção Dias")});
    DezoveRadioGroup1->SetBounds(90, 56, 140, 84);
    cxDateEdit1 = new ui::DateEdit(this, QStringLiteral("cxDateEdit1"));
    cxDateEdit1->SetBounds(240, 76, 100, 21);
    Label4 = new ui::Label(this, QStringLiteral("Label4"), QStringLiteral("Valor Parcela"));
    Label4->SetBounds(16, 150, 90, 15);
    Label7 = new ui::Label(this, QStringLiteral("Label7"), QString());
    Label7->SetBounds(110, 150, 120, 15);
}
