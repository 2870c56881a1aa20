#include "settlement/TF_RFaturamentoEntradaSituacao.h"

#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

TF_RFaturamentoEntradaSituacao::TF_RFaturamentoEntradaSituacao(QWidget* owner, double idAcerto,
                                                               double codigoEmpresa)
    : TCF_RFaturamentoEntrada(owner), IdAcerto(idAcerto), CodigoEmpresa(codigoEmpresa)
{
    setObjectName(QStringLiteral("F_RFaturamentoEntradaSituacao"));
    SetCaption(QStringLiteral("Imprime Documentos Financeiros"));
    Q_AcertoFormaPagamento = ordem_compra_detalhe::novaConsulta(this, "Q_AcertoFormaPagamento",
                                                                QString::fromUtf8(kSqlNotasSituacao));
    Q_Empresa =
        ordem_compra_detalhe::novaConsulta(this, "Q_Empresa", QString::fromUtf8(kSqlEmpresaNotasSituacao));
}

void TF_RFaturamentoEntradaSituacao::FormShow()
{
    TCF_RFaturamentoEntrada::FormShow();
    RadioButton1->SetChecked(true);
    for (BotaoRadio* b : {RadioButton1, RadioButton2, RadioButton3})
        b->SetEnabled(false);
    MostraEmitente(false);
    // The issuer field is hidden, so the notes are signed by the configured issuer.
    EmitenteDefault();
}

void TF_RFaturamentoEntradaSituacao::B_VisualizaClick()
{
    Imprime(false);
}

void TF_RFaturamentoEntradaSituacao::B_ImprimeClick()
{
    Imprime(true);
}

void TF_RFaturamentoEntradaSituacao::Imprime(bool impressora)
{
    EmiteNotasPromissorias(
        this, impressora,
        [this] {
            DadosNotas dados;
            dados.emitente = Emitente();
            ordem_compra_detalhe::reabre(Q_Empresa, QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa);
            dados.empresa = EmpresaNotaPromissoria(*Q_Empresa);
            ordem_compra_detalhe::reabre(Q_AcertoFormaPagamento, QStringLiteral("ID_ACERTO"), IdAcerto);
            dados.linhas = LinhasNotaPromissoria(*Q_AcertoFormaPagamento);
            return dados;
        },
        Impressora);
}

void ImprimeNotasSituacao(QWidget* owner, double idAcerto, double codigoEmpresa)
{
    MostraNotasPromissorias<TF_RFaturamentoEntradaSituacao>(owner, idAcerto, codigoEmpresa);
}
