// The early-slaughter incentive of a settlement's lots, the TFSA discount of its entry invoice,
// the Fundepec button and the daily purchase cash of the payment page.
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "purchase_orders/TF_DisponibilidadeCaixaDetalhe.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <QKeySequence>
#include <cmath>

using namespace ordem_compra_detalhe;

namespace {

// Each eligible lot is one row of quantity 1 worth its incentive: the settlement's lots (no lot
// key) or the lot alone. The lot key keeps two lots of equal incentive apart in the union.
const char* const kSqlIncentivo = R"(SELECT /*PRG# 3331*/ ID_LOTE_ABATE, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL
  FROM (SELECT L.ID_LOTE_ABATE, 1 AS QUANTIDADE, L.VALOR_INCENTIVO AS VALOR_UNITARIO, L.VALOR_INCENTIVO AS VALOR_TOTAL
          FROM TARVO_PEC.ACERTO_LOTE AL
          JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL.ID_LOTE_ABATE
          JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA
         WHERE AL.ID_ACERTO = :ID_ACERTO
           AND NVL(:ID_LOTE_ABATE, 0) = 0
           AND NVL(P.UTILIZA_NOVILHO_PRECOCE, 0) = 1
           AND NVL(L.EH_NOVILHO_PRECOCE, 0) = 1
           AND NVL(L.VALOR_INCENTIVO, 0) > 0
           AND NVL(L.INCENTIVO_UTILIZADO, 0) <> 1
        UNION
        SELECT L.ID_LOTE_ABATE, 1, L.VALOR_INCENTIVO, L.VALOR_INCENTIVO
          FROM TARVO_PEC.LOTE_ABATE L
          JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA
         WHERE L.ID_LOTE_ABATE = :ID_LOTE_ABATE
           AND NVL(:ID_LOTE_ABATE, 0) <> 0
           AND NVL(P.UTILIZA_NOVILHO_PRECOCE, 0) = 1
           AND NVL(L.EH_NOVILHO_PRECOCE, 0) = 1
           AND NVL(L.VALOR_INCENTIVO, 0) > 0
           AND NVL(L.INCENTIVO_UTILIZADO, 0) <> 1))";

// Converts an amount to whole ten-thousandths, so that sums and comparisons are exact instead of
// gathering binary fractions: 150.25 becomes 1502500. Rounding, not truncating, matters because a
// product may land just below the intended integer.
qint64 DezMilesimos(double valor)
{
    return std::llround(valor * 10000.0);
}

} // namespace

// --- early-slaughter incentive ----------------------------------------------------------------------

qint64 TF_ItemFaturamentoDetalhe::BuscaValorIncentivoPrecoce(double vcodigo_empresa, double vId_Acerto,
                                                             double vId_Lote_Abate)
{
    // With a lot key of 0 the first half of the union answers for the settlement's lots; with
    // another key the second half answers for that lot alone and the settlement key has no effect.
    auto lotes = abre(QString::fromUtf8(kSqlIncentivo), {{QStringLiteral("CODIGO_EMPRESA"), vcodigo_empresa},
                                                         {QStringLiteral("ID_ACERTO"), vId_Acerto},
                                                         {QStringLiteral("ID_LOTE_ABATE"), vId_Lote_Abate}});
    qint64 total = 0;
    for (lotes->First(); !lotes->Eof(); lotes->Next())
        total += DezMilesimos(lotes->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat());
    // The result is in ten-thousandths, so a caller must divide by 10000 to get money. Lots worth
    // 150.25 and 99.50 give 1502500 + 995000 = 2497500, and no eligible lot gives 0.
    return total;
}

// Does nothing unless company, settlement, lot and invoice are all given, nor when vComplemento is
// 1. The item is generated before the invoice's taxes, so that the tax routine runs with the new
// item in place; an error in the first call keeps the second from running.
void TF_ItemFaturamentoDetalhe::GeraItemPrecoce(double vcodigo_empresa, double vId_Acerto, double vId_Lote_Abate,
                                                double vSequencialNota, int vComplemento)
{
    if (vcodigo_empresa == 0 || vId_Acerto == 0 || vId_Lote_Abate == 0 || vSequencialNota == 0 || vComplemento == 1)
        return;
    executa(QStringLiteral(" begin \n"
                           "   tarvo_pec.pkg_acerto.gera_item_precoce(:p_codigo_empresa,:p_id_acerto,"
                           ":p_sequencial_nota_entrada,:p_id_lote_abate); \n"
                           "   tarvo_mat.pkg_tributacao_entrada.gera_tributacao_faturamento("
                           ":p_sequencial_nota_entrada,:p_codigo_empresa); \n"
                           " end; "),
            {{QStringLiteral("p_codigo_empresa"), vcodigo_empresa},
             {QStringLiteral("p_id_acerto"), vId_Acerto},
             {QStringLiteral("p_sequencial_nota_entrada"), vSequencialNota},
             {QStringLiteral("p_id_lote_abate"), vId_Lote_Abate}});
}

// Frees the lot's incentive in the database and takes its value off the settlement on screen. The
// lot is released even when no settlement is loaded, because its update comes before that test;
// the settlement's field is only changed in the open row and is not posted here.
void TF_ItemFaturamentoDetalhe::RetiraIncentivoPrecoce(double vId_Lote_Abate)
{
    const QVariantMap lote{{QStringLiteral("ID_LOTE_ABATE"), vId_Lote_Abate}};
    const double lido =
        primeiroValor(QStringLiteral("SELECT /*PRG# 3331*/ NVL(VALOR_INCENTIVO, 0) FROM TARVO_PEC.LOTE_ABATE "
                                     " WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE"),
                      lote)
            .toDouble();
    // A negative stored incentive is treated as 0, which leaves the settlement's value alone
    // further down.
    const qint64 incentivo = lido > 0 ? DezMilesimos(lido) : 0;
    // Any value other than 1 makes the lot pass the INCENTIVO_UTILIZADO condition of kSqlIncentivo
    // again, so it can be counted in a later search.
    executa(QStringLiteral("UPDATE /*PRG# 3331*/ TARVO_PEC.LOTE_ABATE SET INCENTIVO_UTILIZADO = 0 "
                           " WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE"),
            lote);
    db::Query& acerto = Acerto();
    if (!acerto.Active() || acerto.IsEmpty())
        return;
    db::Field* campo = acerto.FieldByName(QStringLiteral("VALOR_INCENTIVO"));
    const qint64 atual = DezMilesimos(campo->AsFloat());
    // With nothing to subtract, or nothing to subtract from, the method returns before Edit, so
    // the row is not put in edit for no reason.
    if (incentivo <= 0 || atual <= 0)
        return;
    if (!editandoOuInserindo(&acerto))
        acerto.Edit();
    // The subtraction stops at zero. From 249.75 a lot of 150.25 leaves 2497500 - 1502500 =
    // 995000, stored as 99.50; a lot of 300.00 would leave 0.
    campo->AsFloat = double(incentivo > atual ? 0 : atual - incentivo) / 10000.0;
}

// --- TFSA -------------------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalhe::B_CalcularTFSAClick()
{
    // The caption is the button's state: this exact text, ampersand included, means the next click
    // computes, and anything else means it undoes. Changing the text here requires the same change
    // where the caption is set back below.
    const bool calcular = B_CalcularTFSA->Caption() == QLatin1String("Calcular &TFSA");
    const QString pergunta =
        calcular ? QStringLiteral("Deseja calcular o Desconto TFSA para a Nota de Entrada gerara no Acerto? ")
                 : QStringLiteral("Deseja desfazer o Cálculo do Desconto TFSA para a Nota de Entrada gerara no Acerto? ");
    if (ui::MessageDlg(pergunta, ui::mtConfirmation, {ui::mbYes, ui::mbNo}) != ui::mrYes)
        return;
    // Runs before any change to the captions or the lock, so if it throws, the window still offers
    // the same operation.
    ExecutaTFSA(calcular, valorDe(Q_AcertoNotaFiscal, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")), Faturamento().Empresa());
    AtivaOcorrencias();
    if (calcular) {
        AtivaFormaPagamento();
        AjustaLarguraColunas(DBGrid2);
        HabilitaEdicaoAcerto(false);
        // Must follow the lock, so that the button stays usable for undoing the discount while the
        // rest is closed to editing.
        B_CalcularTFSA->SetEnabled(true);
        // The computed discount locks the window; the settlement's stored close state is left as
        // it is, so the settlement window and the integration never see a close that was not made.
        db::Query& acerto = Acerto();
        if (acerto.Active() && !acerto.IsEmpty() && !editandoOuInserindo(&acerto))
            acerto.Edit();
        B_CalcularTFSA->SetCaption(QStringLiteral("Desfazer &TFSA"));
    } else {
        B_CalcularTFSA->SetCaption(QStringLiteral("Calcular &TFSA"));
        HabilitaEdicaoAcerto(true);
    }
    // Done after both computing and undoing, so that the invoice shown is read again for the
    // current settlement.
    reabre(Q_AcertoNotaFiscal, QStringLiteral("ID_ACERTO"), Campo(QStringLiteral("ID_ACERTO")));
}

// --- Fundepec ---------------------------------------------------------------------------------------

void TF_ItemFaturamentoDetalhe::HabilitaFundepec()
{
    // The button is shown to every user but works only for those allowed to release settlements;
    // the menu entry follows the same permission. CalcFundepec1 is created in MontaIncentivo,
    // which therefore has to run first.
    const bool pode = PodeLiberarAcerto(RetornaUsuario());
    btnFundepec->SetVisible(true);
    btnFundepec->SetEnabled(pode);
    CalcFundepec1->SetEnabled(pode);
}

void TF_ItemFaturamentoDetalhe::btnFundepecClick()
{
    // The menu entry's shortcut reaches here even where the button is disabled.
    if (!PodeLiberarAcerto(RetornaUsuario()))
        return;
    // Puts a loaded row that is only being browsed into edit; a row already in edit or insert is
    // left as it is. It serves both the normal and the failing path.
    auto emEdicao = [this] {
        db::Query& acerto = Acerto();
        if (acerto.Active() && !acerto.IsEmpty() && acerto.State() == db::DataSetState::Browse)
            acerto.Edit();
    };
    try {
        // The stored fund is undone before it is computed again. If undoing fails, the computation
        // is skipped; if computing fails, the undo has already been executed as a separate block.
        DesfazFundepec();
        CalculaFundepec();
    } catch (...) {
        emEdicao();
        // Passes the original error on once the row is editable again.
        throw;
    }
    emEdicao();
}

// --- daily purchase cash ----------------------------------------------------------------------------

void TF_ItemFaturamentoDetalhe::btnDisponibilidadeCaixaClick()
{
    // Takes the day from the current payment row and drops its time; an empty date yields an
    // invalid QDate.
    const QDate data = valorDe(Q_FormaPagamento, QStringLiteral("DATA")).toDateTime().date();
    UsaELibera(F_DisponibilidadeCaixaDetalhe, this, [&](TF_DisponibilidadeCaixaDetalhe& d) {
        // Company and base date are set before the search is triggered, and the search comes
        // before ShowModal, which holds this call until the window is closed.
        d.vCodigoEmpresa = Faturamento().Empresa();
        d.DefineDataBase(data);
        d.B_LocalizaClick();
        d.ShowModal();
    });
}

void TF_ItemFaturamentoDetalhe::MontaIncentivo()
{
    B_CalcularTFSA->OnClick = [this] { B_CalcularTFSAClick(); };
    btnFundepec->OnClick = [this] { btnFundepecClick(); };
    CalcFundepec1 = new ui::MenuItem(PopupMenu1, QStringLiteral("CalcFundepec1"), QStringLiteral("Calc. FUNDEPEC"),
                                     QKeySequence(Qt::CTRL | Qt::Key_F12));
    // Starts disabled, shortcut included, until HabilitaFundepec has checked the user's
    // permission.
    CalcFundepec1->SetEnabled(false);
    // The menu entry shares the button's handler, so the permission test there covers both ways
    // in.
    CalcFundepec1->OnClick = [this] { btnFundepecClick(); };
    btnDisponibilidadeCaixa->OnClick = [this] { btnDisponibilidadeCaixaClick(); };
}
