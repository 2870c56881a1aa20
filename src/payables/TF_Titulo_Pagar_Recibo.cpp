// The list's payment receipt: the selected titles go to the receipt's queries as key 0 of the
// IN-list, the layouts of a payment day ask for the day, and the receipt is previewed.
#include "payables/TF_Titulo_Pagar.h"

#include "framework/ClausulaIn.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "payables/TF_Titulo_Pagar_DataPagamento.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>

namespace {

// The day of the title's latest payment by a settlement type a receipt lists.
const char* const kSqlUltimoPagamento = R"(SELECT /*PRG #4043*/ MAX(X.DATA) DATA
  FROM (SELECT P.DATA FROM TARVO_FIN.PAGAMENTO_TITULO P
          JOIN TARVO_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA
         WHERE P.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D')
        UNION ALL
        SELECT F.DATA FROM TARVO_FIN.PAGAMENTO_FATURA F
          JOIN TARVO_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA
         WHERE F.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D')) X)";

} // namespace

void TF_Titulo_Pagar::CriaRecibo()
{
    B_Recibo = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Recibo"), QStringLiteral("Recibo"),
                                   QStringLiteral("Imprime o recibo de pagamento"));
    B_Recibo->SetFlat(true);
    B_Recibo->OnClick = [this] { B_ReciboClick(); };
    // Beside the listing, before the exit.
    if (auto* linha = qobject_cast<QHBoxLayout*>(ToolBar1->layout())) {
        linha->removeWidget(B_Recibo);
        linha->insertWidget(linha->indexOf(ToolButton2), B_Recibo);
    }
    B_Recibo->SetVisible(false);
}

void TF_Titulo_Pagar::B_ReciboClick()
{
    db::Query& t = *Q_TituloPagar;
    // 1
    if (!t.Active() || t.IsEmpty())
        return;
    // 2
    const QList<int> linhas = DBGrid1->SelectedRows();
    if (linhas.isEmpty() || !linhas.contains(t.CurrentRow())) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"), ui::mtInformation,
                       {ui::mbOK});
        if (DBGrid1->CanFocus())
            DBGrid1->SetFocus();
        return;
    }
    // 3: the rows are read where they are, so the current row stays.
    LimpaClausulaIn(0);
    for (int linha : linhas)
        InsereClausulaIn(0, ui::GridRow(&t, linha).Value(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).toDouble());
    // 4
    TF_Titulo_Pagar_DataPagamento& recibo = *F_Titulo_Pagar_DataPagamento;
    recibo.AbreEmpresa(t.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    // 5
    const LayoutRecibo layout = LayoutReciboDe(BuscaValorConfig(QStringLiteral("IMPRIME_RECIBO_PAGAR")));
    if (layout == LayoutRecibo::C || layout == LayoutRecibo::D) {
        const auto ultimo = ConsultaComParametros(
            QString::fromUtf8(kSqlUltimoPagamento),
            {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()}});
        const QDateTime dia = ultimo->IsEmpty() ? QDateTime() : ultimo->Fields(0)->AsDateTime();
        if (!dia.isValid()) {
            ui::MessageDlg(QStringLiteral("Não existe Pagamento nesta data!"), ui::mtWarning, {ui::mbOK});
            return;
        }
        recibo.data_pagamento->SetDate(dia.date());
        if (recibo.ShowModal() != ui::mrOk)
            return;
    } else {
        // A layout that asks no day dates its receipt today, whatever day a receipt before asked.
        recibo.data_pagamento->SetText(QString());
    }
    if (layout == LayoutRecibo::A) {
        recibo.Q_Recibo_layoutA->Close();
        recibo.Q_Recibo_layoutA->Open();
    } else {
        recibo.Q_Recibo->Close();
        recibo.Q_Recibo->Open();
        // Every payee of the receipt must have been paid: a second payee paid nothing would
        // declare a payment that never happened.
        std::optional<QString> semPagamento =
            recibo.Q_Recibo->IsEmpty() ? std::optional<QString>(t.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString())
                                       : recibo.FavorecidoSemPagamento();
        if (semPagamento) {
            ui::MessageDlg(QStringLiteral("Não existe pagamento para o título ") + *semPagamento + QStringLiteral("!"),
                           ui::mtWarning, {ui::mbOK});
            return;
        }
    }
    // 6: the working values go with the preview, also when it fails.
    struct Limpa
    {
        TF_Titulo_Pagar_DataPagamento& recibo;
        ~Limpa() { recibo.v_valor_titulo = 0; }
    } limpa{recibo};
    // The preview belongs to the list.
    UsaELibera(F_Preview, this, [&](TF_Preview& preview) { preview.Execute(recibo.Relatorio(layout)); });
}
