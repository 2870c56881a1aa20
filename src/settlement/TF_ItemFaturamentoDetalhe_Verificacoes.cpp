// The guards the pages of the settlement item window share and the switch of its editing controls.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

using namespace ordem_compra_detalhe;

// Detects that the closing flag changed in the database since this window loaded it; it does not
// test whether the settlement is closed. Stored 1 against 0 in the window warns and returns true,
// while 1 against 1 returns false.
bool TF_ItemFaturamentoDetalhe::VerificaAcertoEncerrado()
{
    auto armazenado = abre(
        QStringLiteral("SELECT /*PRG# 3331*/ ENCERRADO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :ID_ACERTO"),
        {{QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO"))}});
    // A settlement not stored yet has no row to compare with.
    if (armazenado->IsEmpty())
        return false;
    if (armazenado->Fields(0)->AsFloat() == Campo(QStringLiteral("ENCERRADO")).toDouble())
        return false;
    aviso(QStringLiteral("Atenção! Acerto já foi encerrado. Por favor, verifique!"));
    return true;
}

// Returns true, after telling the user, when the settlement has a return entered. Rows already
// loaded in Q_Devolucao are used as they are, so they must belong to ID_ACERTO; a closed or empty
// query is read again.
bool TF_ItemFaturamentoDetalhe::ExisteDevolucao(double ID_ACERTO)
{
    if (!Q_Devolucao->Active() || Q_Devolucao->IsEmpty())
        reabre(Q_Devolucao, QStringLiteral("ID_ACERTO"), ID_ACERTO);
    if (Q_Devolucao->IsEmpty())
        return false;
    atencao(QStringLiteral(
        "Atenção! Operação não permitida, existe devolução lançada neste acerto. \rPara continuar "
        "exclua a devolução!"));
    return true;
}

// Tells whether payment lines expected by the order are still missing, by counting down per type.
// An order with 2 PR and 1 VI against lines PR and VI leaves 1 and 0, so true; a third PR line
// gives -1 and is no divergence. With Q_FormaPagamento closed, any expected line counts as
// missing.
bool TF_ItemFaturamentoDetalhe::FormasPagamentoDivergentes()
{
    reabre(Q_PagamentosOC, QStringLiteral("ID_ORDEM_COMPRA_GADO"), Faturamento().OrdemCompra());
    int prazo = Q_PagamentosOC->FieldByName(QStringLiteral("QTDE_PRAZO"))->AsInteger();
    int vista = Q_PagamentosOC->FieldByName(QStringLiteral("QTDE_VISTA"))->AsInteger();
    // The lines are read in place: the grid stays on its row.
    if (Q_FormaPagamento->Active()) {
        const int tipo = Q_FormaPagamento->FieldByName(QStringLiteral("TIPO"))->Index();
        for (int linha = 0; linha < Q_FormaPagamento->RecordCount(); ++linha) {
            const QString t = Q_FormaPagamento->ValueAt(linha, tipo).toString();
            if (t == QLatin1String("PR"))
                --prazo;
            else if (t == QLatin1String("VI"))
                --vista;
        }
    }
    return prazo > 0 || vista > 0;
}

// The first two buttons also gate the F3 searches. DBEdit2Exit enables SpeedButton4 and
// SpeedButton6 on its own, so the order of the two calls decides their final state.
void TF_ItemFaturamentoDetalhe::HabilitaEdicaoAcerto(bool ativo)
{
    for (ui::SpeedButton* b : {SpeedButton12, SpeedButton9,  SpeedButton4,  SpeedButton6,     SpeedButton1,
                               SpeedButton2,  SpeedButton5,  btnVinculaNFP, btnDesvinculaNFP, SpeedButton3,
                               SpeedButton8,  btnIncluiNFPJ, btnExcluiNFPJ, SpeedButton7,     SpeedButton10,
                               SpeedButton11, SpeedButton13, SpeedButton14, SpeedButton15,    B_CalcularTFSA})
        b->SetEnabled(ativo);
    for (ui::MenuItem* m : {Novo1, Grava1, Adiciona1, Modifica1, Exclui1, AdicionaLote1, ExcluiLote1})
        m->SetEnabled(ativo);
}
