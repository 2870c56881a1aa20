// The settlement item window's close check (returns of a legal entity, payable titles, advances
// left out with their justification), the guards of its save and new buttons and the sizing of
// its payment grid.
#include "framework/JanelaTemporaria.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/LarguraColunas.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoDetalheDesconto.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalheJustificativaAdiantamento.h"

#include <QFontMetrics>
#include <QHeaderView>

using namespace ordem_compra_detalhe;

// Builds the query that FormCloseQuery binds and reopens at each close attempt. In the extra
// condition an undated advance takes the settlement's entry date and so passes the filter, and
// TRUNC compares whole days: an advance issued at 15:00 on the entry day still counts. SUM with an
// empty OVER repeats the total of the whole result on each row.
void TF_ItemFaturamentoDetalhe::MontaFechamento()
{
    // The available advances of the deduction dialog, issued on or before the settlement's entry.
    Q_VerificaAdiantamento = novaConsulta(
        this, "Q_VerificaAdiantamento",
        QStringLiteral("SELECT /*PRG# 3331*/ V.*, SUM(V.\"Valor\") OVER () AS VALOR_TOTAL FROM (%1) V")
            .arg(SqlAdiantamentosDisponiveis(
                QStringLiteral("\n   AND TRUNC(NVL(X.DATA_EMISSAO, :DATA_ENTRADA_NOTA)) <= TRUNC(:DATA_ENTRADA_NOTA)"))));
}

// The checks run only when the inherited one agreed and a settlement row is loaded. A divergent
// return ends them at once, whereas a failed title check still lets the advances question be
// asked, so the later steps must not overwrite its result with true.
void TF_ItemFaturamentoDetalhe::FormCloseQuery(bool& canClose)
{
    TCF_ItemFaturamentoDetalhe::FormCloseQuery(canClose);
    db::Query& acerto = Acerto();
    if (!canClose || !acerto.Active() || acerto.IsEmpty())
        return;
    // A refusal leaves the row in edit so that it can be corrected on screen. The state test keeps
    // Edit away from a row already being edited or inserted.
    auto recusa = [&] {
        canClose = false;
        if (!editandoOuInserindo(&acerto))
            acerto.Edit();
    };
    // 1. ValorDevolucaoDivergente warns and puts the settlement back in edit itself.
    if (Campo(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 1 && ValorDevolucaoDivergente()) {
        canClose = false;
        return;
    }
    // 2.
    TF_FaturamentoDetalhe& fat = Faturamento();
    // Plain assignment loses nothing, as canClose is still true whenever this point is reached.
    canClose = fat.ValidaValorTitulosPagar(Campo(QStringLiteral("ID_ACERTO")).toDouble(), true);
    // 3.
    Q_VerificaAdiantamento->Close();
    Q_VerificaAdiantamento->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = fat.OrdemCompra();
    Q_VerificaAdiantamento->ParamByName(QStringLiteral("codigo_fornecedor"))->Value =
        fat.Ordem(QStringLiteral("Código Pecuarista"));
    Q_VerificaAdiantamento->ParamByName(QStringLiteral("codigo_empresa"))->Value = fat.Empresa();
    Q_VerificaAdiantamento->ParamByName(QStringLiteral("DATA_ENTRADA_NOTA"))->Value = Campo(QStringLiteral("DATA_ENTRADA"));
    Q_VerificaAdiantamento->Open();
    // 4.
    if (!Q_VerificaAdiantamento->IsEmpty() && Campo(QStringLiteral("VALOR_LIQUIDO")).toDouble() > 0 &&
        Campo(QStringLiteral("ENCERRADO")).toDouble() == 0) {
        // Reached only with a net value above zero and ENCERRADO at 0: with a net value of 0,
        // pending advances do not hold up the close.
        if (ui::MessageBox(QStringLiteral("Atenção!\r\nExistem adiantamentos pendentes que não foram incluídos no "
                                          "acerto. Deseja continuar?"),
                           QStringLiteral("Atenção!"), ui::MB_YESNO | ui::MB_ICONWARNING) == ui::IDYES) {
            UsaELibera(F_ItemFaturamentoDetalheJustificativaAdiantamento, this,
                       [](TF_ItemFaturamentoDetalheJustificativaAdiantamento& d) { d.ShowModal(); });
            // The flag is read after the modal window has ended. The conjunction keeps a refusal
            // by the title check even when a justification was saved.
            canClose = canClose && gravouJustificativa;
        } else {
            canClose = false;
        }
    }
    if (!canClose)
        recusa();
}

// Returns true when the caller must stop. A closed or empty payment list counts as no divergence,
// so a settlement without payment rows is not held back here.
bool TF_ItemFaturamentoDetalhe::RecusaFormasPagamento()
{
    if (!Q_FormaPagamento->Active() || Q_FormaPagamento->IsEmpty() || !FormasPagamentoDivergentes())
        return false;
    erro(QStringLiteral("Atenção! A(s) Forma(s) de Pagamento divergem da negociada na Ordem de Compra."));
    return true;
}

void TF_ItemFaturamentoDetalhe::B_GravaClick()
{
    if (!RecusaFormasPagamento())
        TCF_ItemFaturamentoDetalhe::B_GravaClick();
}

void TF_ItemFaturamentoDetalhe::B_NovoClick()
{
    if (!RecusaFormasPagamento())
        TCF_ItemFaturamentoDetalhe::B_NovoClick();
}

// Changes nothing itself: it answers whether the stored settlement has a gross value of 0 and is
// not closed. It reads the table and not the screen, so values still being typed are not seen, and
// a settlement without a stored row gives false.
bool TF_ItemFaturamentoDetalhe::limpaAcerto()
{
    auto acerto = abre(QStringLiteral("SELECT /*PRG# 3331*/ VALOR_BRUTO, ENCERRADO FROM TARVO_PEC.ACERTO "
                                      " WHERE ID_ACERTO = :ID_ACERTO"),
                       {{QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO"))}});
    return !acerto->IsEmpty() && acerto->Fields(0)->AsFloat() == 0 && acerto->Fields(1)->AsFloat() == 0;
}

void TF_ItemFaturamentoDetalhe::AjustaLarguraColunas(ui::DbGrid* grade)
{
    if (!grade)
        return;
    const QFontMetrics medida(grade->font());
    QVector<ui::Column*> visiveis;
    // Both lists grow together and skip hidden columns, so an index means the same column in each;
    // grid indexes cannot be used for the widths.
    QVector<ColunaLargura> colunas;
    for (int i = 0; i < grade->ColumnCount(); ++i) {
        ui::Column* c = grade->Columns(i);
        if (!c->Visible())
            continue;
        const db::Field* campo = c->Field();
        visiveis.append(c);
        // The extra letter pads the title so that it does not touch the cell edge. A column bound
        // to no field counts as one character long.
        colunas.append({medida.horizontalAdvance(c->Title() + QLatin1Char('A')), campo ? campo->Size : 1});
    }
    GradeLargura g;
    g.larguraCliente = grade->viewport()->width();
    g.largura = grade->width();
    g.larguraFolga = medida.horizontalAdvance(QStringLiteral("AAAAAA"));
    g.linhasColunas = grade->showGrid();
    g.indicador = grade->verticalHeader()->isVisible();
    const QVector<int> larguras = LargurasColunas(g, colunas);
    // Relies on LargurasColunas returning one width per entry, in the order given.
    for (int i = 0; i < visiveis.size(); ++i)
        visiveis[i]->SetWidth(larguras[i]);
}
