#include "outgoing_invoices/TF_Nota_Faturada.h"

#include "bank_slips/TF_Nota_Faturada_Detalhe_Impressao.h"
#include "framework/JanelaTemporaria.h"
#include "platform/ui/Controls.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

QPointer<TF_Nota_Faturada> F_Nota_Faturada;

TF_Nota_Faturada::TF_Nota_Faturada(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Faturada"));
    SetCaption(QStringLiteral("Notas Faturadas"));
    Q_Nota_Fiscal = new db::Query(this);
    Q_Nota_Fiscal->setObjectName(QStringLiteral("Q_Nota_Fiscal"));
    AddComponent(Q_Nota_Fiscal, ui::ComponentKind::Query);
    Q_Nota_Fiscal->SQL = QStringLiteral(R"(SELECT N.*
  FROM TARVO_MAT.NOTA_SAIDA N
 WHERE N.SEQUENCIAL_ROMANEIO = :romaneio
 ORDER BY N.SEQUENCIAL_NOTA_SAIDA)");
    DS_Nota_Fiscal = new db::DataSource(this);
    DS_Nota_Fiscal->SetDataSet(Q_Nota_Fiscal);
    MainTable = Q_Nota_Fiscal;
    b_imprime_boleto = new ui::SpeedButton(ToolBar1, QStringLiteral("b_imprime_boleto"), QStringLiteral("&Boleto"),
                                           QStringLiteral("Imprimir os boletos das notas"));
    b_imprime_boleto->OnClick = [this] { b_imprime_boletoClick(); };
}

void TF_Nota_Faturada::b_imprime_boletoClick()
{
    clausula_in.clear();
    const QVariant romaneio = Q_Nota_Fiscal->ParamByName(QStringLiteral("romaneio"))->Value;
    UsaELibera(F_Nota_Faturada_Detalhe_Impressao, this, [&](TF_Nota_Faturada_Detalhe_Impressao& janela) {
        janela.Empresa = Q_Nota_Fiscal->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat;
        janela.Q_Nota->Close();
        if (RomaneioDistribuido(romaneio.toDouble()))
            janela.Q_Nota->SQL = janela.Q_NotaMarchant->SQL.Text();
        janela.Q_Nota->ParamByName(QStringLiteral("romaneio"))->Value = romaneio;
        janela.Q_Nota->Open();
        janela.AbreIndice(romaneio.toDouble(), QStringLiteral("F"), 0);
        janela.ShowModal();
    });
}
