// The state funds of a settlement, computed and undone by the settlement package. Each operation
// is one block, after which the screen is reloaded from the stored settlement, also when the block
// failed (the error is raised after the reload).
#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

using namespace ordem_compra_detalhe;

void TF_ItemFaturamentoDetalhe::ExecutaFundo(const char* procedimento)
{
    const QString bloco = QStringLiteral(" begin \n   tarvo_pec.pkg_acerto.%1(:p_id_acerto,:p_codigo_empresa); \n end; ")
                              .arg(QLatin1String(procedimento));
    try {
        executa(bloco, {{QStringLiteral("p_id_acerto"), Campo(QStringLiteral("ID_ACERTO"))},
                        {QStringLiteral("p_codigo_empresa"), Faturamento().Empresa()}});
    } catch (...) {
        RecarregaAcerto();
        throw;
    }
    RecarregaAcerto();
}

void TF_ItemFaturamentoDetalhe::RecarregaAcerto()
{
    db::Query& acerto = Acerto();
    // Reopening the list would drop a row being inserted or values being typed: such a row stays
    // as it is and shows the funds at the next reload.
    if (!Inserindo() && !RegistroAlterado(&acerto))
        Faturamento().AtivaQueryAcerto(); // keeps the settlement's key and goes back to it
    AtivaFormaPagamento();
    if (acerto.Active() && !acerto.IsEmpty() && acerto.State() == db::DataSetState::Browse)
        acerto.Edit();
}

void TF_ItemFaturamentoDetalhe::CalculaFundepec()
{
    ExecutaFundo("calcular_fundepec");
}

void TF_ItemFaturamentoDetalhe::CalculaFundeinfra()
{
    ExecutaFundo("calcular_fundeinfra");
}

void TF_ItemFaturamentoDetalhe::CalculaFundesa()
{
    TF_FaturamentoDetalhe& fat = Faturamento();
    const bool calcula =
        fat.Q_Parametros->Active() && !fat.Q_Parametros->IsEmpty() &&
        fat.Q_Parametros->FieldByName(QStringLiteral("FUNDESA_CALCULAR"))->AsFloat == 1;
    if (!calcula || fat.CheckBox1->Checked())
        return;
    const double lotes = primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ COUNT(*) FROM TARVO_PEC.ACERTO_LOTE "
                                                      " WHERE ID_ACERTO = :ID_ACERTO"),
                                       {{QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO"))}})
                             .toDouble();
    if (lotes < 1)
        return;
    ExecutaFundo("calcular_fundesa");
}

void TF_ItemFaturamentoDetalhe::DesfazFundepec()
{
    ExecutaFundo("desfazer_fundepec");
}

void TF_ItemFaturamentoDetalhe::DesfazFundeinfra()
{
    ExecutaFundo("desfazer_fundeinfra");
}

void TF_ItemFaturamentoDetalhe::DesfazFundesa()
{
    ExecutaFundo("desfazer_fundesa");
}

void TF_ItemFaturamentoDetalhe::DesfazFundos()
{
    DesfazFundepec();
    DesfazFundesa();
    DesfazFundeinfra();
}

void TF_ItemFaturamentoDetalhe::CalculaFundos()
{
    CalculaFundepec();
    CalculaFundeinfra();
    CalculaFundesa();
}
