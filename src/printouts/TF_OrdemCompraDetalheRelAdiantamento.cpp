#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

QPointer<TF_OrdemCompraDetalheRelAdiantamento> F_OrdemCompraDetalheRelAdiantamento;

TF_OrdemCompraDetalheRelAdiantamento::TF_OrdemCompraDetalheRelAdiantamento(QWidget* owner)
    : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraDetalheRelAdiantamento"));
    SetCaption(QStringLiteral("Relatório de Acerto"));
    resize(460, 240);
    B_Imprime = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprime"));
    B_Visualiza = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                      QStringLiteral("Visualiza"));
    ToolBar1->AddControl(B_Imprime);
    ToolBar1->AddControl(B_Visualiza);

    auto* painel = new ui::Panel(this, QStringLiteral("Panel1"));
    painel->SetAlign(ui::Align::alClient);
    auto rotulo = [painel](const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::Label(painel, QLatin1String(nome), texto);
        l->SetBounds(x, y, w, 18);
        return l;
    };
    rotulo("Label1", QStringLiteral("Ordem de Compra:"), 12, 16, 124);
    lblOrdemCompra = rotulo("lblOrdemCompra", QString(), 142, 16, 300);
    rotulo("Label2", QStringLiteral("Pecuarista:"), 12, 40, 124);
    lblPecuarista = rotulo("lblPecuarista", QString(), 142, 40, 300);
    rotulo("Label3", QStringLiteral("E-mail:"), 12, 64, 124);
    lblEmail = rotulo("lblEmail", QString(), 142, 64, 300);
    ckbInformaValorAdiantamento = new ui::CheckBox(painel, QStringLiteral("ckbInformaValorAdiantamento"),
                                                   QStringLiteral("Informar Valor do Adiantamento"));
    ckbInformaValorAdiantamento->SetBounds(12, 100, 220, 20);
    edtValorAdiantamento = new ui::NumericEdit(painel, QStringLiteral("edtValorAdiantamento"));
    edtValorAdiantamento->SetBounds(240, 100, 100, 22);
    chkRomaneioDoAbate = new ui::CheckBox(painel, QStringLiteral("chkRomaneioDoAbate"),
                                          QStringLiteral("Romaneio do Abate"));
    chkRomaneioDoAbate->SetBounds(12, 130, 200, 20);
}

void TF_OrdemCompraDetalheRelAdiantamento::FormShow()
{
    TF_Single_Form5::FormShow();
    db::Query ordem;
    ordem.SQL = QStringLiteral(R"(SELECT E.NOME, E.E_MAIL
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO
 WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
    ordem.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat = vORDEM_COMPRA;
    ordem.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat = VCOD_EMPRESA;
    ordem.Open();
    lblOrdemCompra->SetCaption(QString::number(qint64(vORDEM_COMPRA)));
    lblPecuarista->SetCaption(ordem.IsEmpty() ? QString() : ordem.Fields(0)->AsString());
    lblEmail->SetCaption(ordem.IsEmpty() ? QString() : ordem.Fields(1)->AsString());
}
