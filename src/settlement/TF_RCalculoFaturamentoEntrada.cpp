#include "settlement/TF_RCalculoFaturamentoEntrada.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

TF_RCalculoFaturamentoEntrada::TF_RCalculoFaturamentoEntrada(QWidget* owner, double idAcerto)
    : TCF_RFaturamentoEntrada(owner), IdAcerto(idAcerto)
{
    setObjectName(QStringLiteral("F_RCalculoFaturamentoEntrada"));
    SetCaption(QStringLiteral("Imprime Documentos Financeiros"));
    Q_AcertoFormaPagamento = ordem_compra_detalhe::novaConsulta(this, "Q_AcertoFormaPagamento",
                                                                QString::fromUtf8(kSqlNotasCalculo));
    Q_Empresa = ordem_compra_detalhe::novaConsulta(this, "Q_Empresa", QString::fromUtf8(kSqlEmpresaNotas));
    // Only the plain promissory note is printed here.
    RadioButton1->SetChecked(true);
    RadioButton2->SetEnabled(false);
    RadioButton3->SetEnabled(false);
}

void TF_RCalculoFaturamentoEntrada::FormShow()
{
    TCF_RFaturamentoEntrada::FormShow();
    EmitenteDefault();
}

void TF_RCalculoFaturamentoEntrada::B_VisualizaClick()
{
    Imprime(false);
}

void TF_RCalculoFaturamentoEntrada::B_ImprimeClick()
{
    Imprime(true);
}

void TF_RCalculoFaturamentoEntrada::Imprime(bool impressora)
{
    EmiteNotasPromissorias(
        this, impressora,
        [this] {
            DadosNotas dados;
            // A code typed and not yet checked is checked now: only an employee signs.
            if (NumEdit1->Value() != 0 && NumEdit1Exit())
                dados.emitente = Emitente();
            ordem_compra_detalhe::reabre(Q_Empresa, QStringLiteral("CODIGO_EMPRESA"), RetornaEmpresa());
            dados.empresa = EmpresaNotaPromissoria(*Q_Empresa);
            ordem_compra_detalhe::reabre(Q_AcertoFormaPagamento, QStringLiteral("ID_ACERTO"), IdAcerto);
            dados.linhas = LinhasNotaPromissoria(*Q_AcertoFormaPagamento);
            return dados;
        },
        Impressora);
}

void ImprimeNotasCalculo(QWidget* owner, double idAcerto)
{
    MostraNotasPromissorias<TF_RCalculoFaturamentoEntrada>(owner, idAcerto);
}
