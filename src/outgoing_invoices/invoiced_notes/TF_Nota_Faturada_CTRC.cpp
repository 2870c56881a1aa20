/*
 * Lets the user choose between editing a shipping list's existing freight bills and generating new
 * ones, then opens the matching window. The generate choice just shows F_GerarFrete. The edit
 * choice first looks up the list's bills through Q_FreteCTRC and uses the result to prefill the
 * filter of a TF_Fretes_CTRC window. The shipping list number is read from F_Nota_Faturada, so
 * that window must exist when the edit choice is confirmed.
 */
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada_CTRC.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "freight/TF_Fretes_CTRC.h"
#include "freight/TF_GerarFrete.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

TF_Nota_Faturada_CTRC::TF_Nota_Faturada_CTRC(QWidget* owner) : TFilter5(owner)
{
    setObjectName(QStringLiteral("F_Nota_Faturada_CTRC"));
    SetCaption(QStringLiteral("Opções"));
    resize(260, 150);
    RadioGroup1 = new ui::RadioGroup(this, QStringLiteral("RadioGroup1"));
    RadioGroup1->SetItems({QStringLiteral("Editar CTRC"), QStringLiteral("Gerar CTRC")});
    RadioGroup1->SetBounds(12, 46, 236, 80);
    RadioGroup1->SetItemIndex(0);
    // Sorted by issue date so that EditaFretes can take the start date and the company from the
    // first row without a loop.
    Q_FreteCTRC = CriaConsulta(this, QStringLiteral("Q_FreteCTRC"), QStringLiteral(R"(SELECT /*PRG# 8372*/ F.ID_FRETE_CTRC, F.SITUACAO,
       F.NUMERO_CTRC, F.CODIGO_EMPRESA, F.DATA_EMISSAO
  FROM TARVO_PEC.FRETE_CTRC F
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = F.SEQUENCIAL_NOTA_SAIDA
 WHERE N.SEQUENCIAL_ROMANEIO = :romaneio
 ORDER BY F.DATA_EMISSAO, F.ID_FRETE_CTRC)"));
}

void TF_Nota_Faturada_CTRC::SpeedButton2Click()
{
    TFilter5::SpeedButton2Click();
    // Index 1 is the second item, Gerar CTRC; anything else goes on to editing, which is also the
    // preset choice.
    if (RadioGroup1->ItemIndex() == 1) {
        UsaELibera(F_GerarFrete, nullptr, [](TF_GerarFrete& janela) { janela.ShowModal(); });
        return;
    }
    EditaFretes();
}

void TF_Nota_Faturada_CTRC::EditaFretes()
{
    const double romaneio = F_Nota_Faturada->Romaneio.sequencial_romaneio;
    Q_FreteCTRC->Close();
    Q_FreteCTRC->ParamByName(QStringLiteral("romaneio"))->Value = romaneio;
    Q_FreteCTRC->Open();
    const QVariant empresa = Q_FreteCTRC->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value;
    // Bills issued on 3 and 10 May and opened on 20 May give a period from 3 May to 20 May.
    const QDate inicio = Q_FreteCTRC->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime().date();
    const QDate fim = RetornaDataHoraServidor().date();
    QPointer<TF_Fretes_CTRC> fretes = ui::CreateForm<TF_Fretes_CTRC>(this);
    LiberaJanela<TF_Fretes_CTRC> libera{fretes};
    fretes->editar_frete = 1;
    db::Query& q = *fretes->MainTable;
    q.Close();
    // The form was created just above, so the condition is appended once; a reused form would
    // collect a second WHERE.
    q.SQL.Add(QStringLiteral("WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "));
    q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->DataType = db::FieldType::Float;
    // The controls get the same company, dates and situations as the parameters below, so the
    // filter shown agrees with the rows loaded.
    fretes->DBLookupComboBox1->SetKeyValue(empresa);
    fretes->DezoveDateTimeEdit1->SetDate(inicio);
    fretes->DezoveDateTimeEdit2->SetDate(fim);
    for (ui::CheckBox* caixa : {fretes->cbPendentes, fretes->cbImpressos, fretes->cbCancelados})
        caixa->SetChecked(true);
    const QVariantMap parametros{{QStringLiteral("PENDENTES"), QStringLiteral("P")},
                                 {QStringLiteral("IMPRESSOS"), QStringLiteral("I")},
                                 {QStringLiteral("CANCELADOS"), QStringLiteral("C")},
                                 {QStringLiteral("EMPRESA"), empresa},
                                 {QStringLiteral("DATA_INICIAL"), QDateTime(inicio, QTime(0, 0))},
                                 {QStringLiteral("DATA_FINAL"), QDateTime(fim, QTime(0, 0))},
                                 {QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio}};
    for (auto it = parametros.constBegin(); it != parametros.constEnd(); ++it)
        q.ParamByName(it.key())->Value = it.value();
    q.Open();
    fretes->ShowModal();
}
