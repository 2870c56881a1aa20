// The printouts of the lots page: the weighing list of the focused lot in the configured layout
// (the text layouts on the window's print component, the designed layouts H and M in the report
// preview, the slaughter list N in its own window) and the settlement statement of the chosen lots.
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include "framework/ClausulaIn.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "printouts/RomaneioLayoutG.h"
#include "printouts/RomaneioLayoutH.h"
#include "printouts/RomaneioLayoutJ.h"
#include "printouts/RomaneioLayoutL.h"
#include "printouts/RomaneioLayoutM.h"
#include "printouts/RomaneioPadrao.h"
#include "printouts/TF_OrdemCompraDetalheRelAdiantamento.h"
#include "printouts/TF_OrdemCompraDetalheRomaneioAbate.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"

using namespace ordem_compra_detalhe;

namespace {

// Shared by the empty-result checks of SpeedButton3Click, which show it and return before a
// preview or print document is opened.
const QString kSemDados = QStringLiteral("Não há dados para impressão do relatório!");

// The lots of every settlement of the lot that is not cancelled.
const QString kSqlAcertoLote =
    QStringLiteral(R"(SELECT /*PRG# 3362*/ DISTINCT AL2.ID_LOTE_ABATE, L.NUMERO_LOTE
  FROM TARVO_PEC.ACERTO_LOTE AL
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AL.ID_ACERTO
  JOIN TARVO_PEC.ACERTO_LOTE AL2 ON AL2.ID_ACERTO = A.ID_ACERTO
  JOIN TARVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = AL2.ID_LOTE_ABATE
 WHERE AL.ID_LOTE_ABATE = :ID_LOTE_ABATE
   AND NVL(A.CANCELADO, 0) = 0
 ORDER BY L.NUMERO_LOTE, AL2.ID_LOTE_ABATE)");

} // namespace

// Turns the configured text into a layout by walking a fixed table of names. The text is
// upper-cased first, so "layout_h" gives H, but it is not trimmed. An empty, null or unlisted
// value falls through to Padrao, so a new layout needs both an enum value and a row in the table.
TLayoutRomaneio LayoutRomaneio(const QString& valor)
{
    static const struct
    {
        const char* nome;
        TLayoutRomaneio layout;
    } kLayouts[] = {
        {"LAYOUT_H", TLayoutRomaneio::H}, {"LAYOUT_I", TLayoutRomaneio::I}, {"LAYOUT_J", TLayoutRomaneio::J},
        {"LAYOUT_K", TLayoutRomaneio::K}, {"LAYOUT_L", TLayoutRomaneio::L}, {"LAYOUT_M", TLayoutRomaneio::M},
        {"LAYOUT_N", TLayoutRomaneio::N}, {"LAYOUT_G", TLayoutRomaneio::G},
    };
    const QString nome = valor.toUpper();
    for (const auto& l : kLayouts)
        if (nome == QLatin1String(l.nome))
            return l.layout;
    return TLayoutRomaneio::Padrao;
}

// Builds the queries and the two designed reports once; SpeedButton3Click and LotesRelatorioAcerto
// rely on them, so this must run before either. The queries come before the reports because each
// report is constructed from the query objects it will read.
void TF_OrdemCompraDetalhe::MontaImpressoes()
{
    Q_RomaneioAbate = novaConsulta(this, "Q_RomaneioAbate", SqlRomaneioAbate());
    Q_ResumoRomaneioAbate = novaConsulta(this, "Q_ResumoRomaneioAbate", SqlResumoRomaneioAbate());
    Q_ResumoRomaneioAbate2 = novaConsulta(this, "Q_ResumoRomaneioAbate2", SqlResumoRomaneioAbate2());
    // Opening the main query of layout H reloads both summaries with the same lot parameter, so
    // the print handler opens one query and the three stay on one lot.
    Q_RomaneioAbate->AfterOpen = [this](db::Query& q) {
        const QVariant lote = q.ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value;
        reabre(Q_ResumoRomaneioAbate, QStringLiteral("ID_LOTE_ABATE"), lote);
        reabre(Q_ResumoRomaneioAbate2, QStringLiteral("ID_LOTE_ABATE"), lote);
    };
    rbRelatorioRomaneioAbate =
        std::make_unique<TRomaneioLayoutH>(*Q_RomaneioAbate, *Q_ResumoRomaneioAbate, *Q_ResumoRomaneioAbate2);

    using namespace romaneio_layout_m;
    Q_LayoutM = novaConsulta(this, "Q_LayoutM", SqlLayoutM());
    Q_TotalGeral_Classi = novaConsulta(this, "Q_TotalGeral_Classi", SqlTotalGeralClassi());
    Q_Animais_Detalhe = novaConsulta(this, "Q_Animais_Detalhe", SqlAnimaisDetalhe());
    Q_Condenados = novaConsulta(this, "Q_Condenados", SqlCondenados());
    Q_TotalGeral = novaConsulta(this, "Q_TotalGeral", SqlTotalGeral());
    Q_Classificacao = novaConsulta(this, "Q_Classificacao", SqlClassificacao());
    Q_Tipificacao = novaConsulta(this, "Q_Tipificacao", SqlTipificacao());
    Q_Qualidade = novaConsulta(this, "Q_Qualidade", SqlQualidade());
    // The same chaining for layout M, but only for the three summaries that need nothing but the
    // lot. Q_TotalGeral also takes a range of heads from the opened Q_LayoutM, so
    // SpeedButton3Click opens it later.
    Q_LayoutM->AfterOpen = [this](db::Query& q) {
        const QVariant lote = q.ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value;
        for (db::Query* resumo : {Q_TotalGeral_Classi, Q_Animais_Detalhe, Q_Condenados})
            reabre(resumo, QStringLiteral("ID_LOTE_ABATE"), lote);
    };
    ppLayout_M = std::make_unique<TRomaneioLayoutM>(
        TConsultasLayoutM{Q_LayoutM, Q_TotalGeral, Q_Classificacao, Q_Tipificacao, Q_Qualidade,
                          Q_TotalGeral_Classi, Q_Animais_Detalhe, Q_Condenados});

    Q_AcertoLote = novaConsulta(this, "Q_AcertoLote", kSqlAcertoLote);
}

// Prints the focused lot in one of three ways. H leaves early with its own query and preview; I,
// J, M and N return from the switch after Q_Principal has proved not empty; G, K, L and the
// default layout share the print document opened at the end.
void TF_OrdemCompraDetalhe::SpeedButton3Click()
{
    // Pending edits are posted first, because the printouts run their own queries and do not read
    // the controls on the page.
    PostaPendentes(true);
    const TLayoutRomaneio layout =
        LayoutRomaneio(BuscaValorConfig(QStringLiteral("LAYOUT_ROMANEIO_ORDEM_COMPRA")).toString());
    const QVariant lote = valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE"));
    if (layout == TLayoutRomaneio::H) {
        reabre(Q_RomaneioAbate, QStringLiteral("ID_LOTE_ABATE"), lote);
        if (Q_RomaneioAbate->IsEmpty()) {
            informacao(kSemDados);
            return;
        }
        UsaELibera(F_Preview, this,
                   [this](TF_Preview& preview) { preview.Execute(rbRelatorioRomaneioAbate->Report); });
        return;
    }

    data_abate = Campo(QStringLiteral("Data Abate|DATA_ABATE")).toDateTime();
    // Closing and opening again makes the query run anew, so the list is built from current rows
    // and not from those loaded earlier.
    Q_Principal->Close();
    Q_Principal->Open();
    if (Q_Principal->IsEmpty()) {
        informacao(kSemDados);
        return;
    }
    // The cursor has to stand on the last row here, since ultima_cabeca takes the weighing id of
    // that row. The lot id is read from the same row.
    Q_Principal->Last();
    ultima_cabeca = Q_Principal->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM"))->AsFloat;
    const double idLote = Q_Principal->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsFloat;

    switch (layout) {
    case TLayoutRomaneio::I:
    case TLayoutRomaneio::J:
        // They set up, open and end the document themselves.
        (layout == TLayoutRomaneio::I ? ImprimeRomaneioLayoutI : ImprimeRomaneioLayoutJ)(*RDprint1, true,
                                                                                         QString(), idLote);
        return;
    case TLayoutRomaneio::M: {
        reabre(Q_LayoutM, QStringLiteral("ID_LOTE_ABATE"), lote);
        if (Q_LayoutM->IsEmpty()) {
            informacao(kSemDados);
            return;
        }
        // The parameters are replaced while the query is closed. PRIMEIRA_CABECA and ULTIMA_CABECA
        // have the same names as fields of Q_LayoutM, which is why that query must be open, and
        // not empty, before this step.
        Q_TotalGeral->Close();
        Q_TotalGeral->ParamByName(QStringLiteral("LOTE_ABATE"))->Value = lote;
        for (const char* limite : {"PRIMEIRA_CABECA", "ULTIMA_CABECA"})
            Q_TotalGeral->ParamByName(QLatin1String(limite))->Value =
                Q_LayoutM->FieldByName(QLatin1String(limite))->Value();
        Q_TotalGeral->Open();
        UsaELibera(F_Preview, this, [this](TF_Preview& preview) { preview.Execute(ppLayout_M->Report); });
        return;
    }
    case TLayoutRomaneio::N:
        UsaELibera(F_OrdemCompraDetalheRomaneioAbate, this,
                   [&lote](TF_OrdemCompraDetalheRomaneioAbate& janela) {
                       janela.visualizarRomaneio(lote.toDouble());
                   });
        return;
    default:
        break;
    }

    // 66 lines at six lines per inch make a page 11 inches high. The width is 80 columns for G and
    // 90 for the others that reach this point. These settings go in before Abrir starts the
    // document.
    RDprint1->TamanhoQteLinhas = 66;
    RDprint1->TamanhoQteColunas = layout == TLayoutRomaneio::G ? 80 : 90;
    RDprint1->TamanhoQteLPP = print::LinesPerInch::Seis;
    RDprint1->UsaGerenciadorImpr = true;
    RDprint1->Abrir();
    // Setup and Fechar are inside the block too, so a failure while closing also aborts the
    // document. The exception is then thrown on to the caller.
    try {
        TJanelaRomaneio janela = JanelaRomaneio();
        if (layout == TLayoutRomaneio::K)
            ImprimeRomaneioLayoutK(janela);
        else if (layout == TLayoutRomaneio::L)
            ImprimeRomaneioLayoutL(janela);
        else if (layout == TLayoutRomaneio::G)
            ImprimeRomaneioLayoutG(*RDprint1, idLote);
        else
            ImprimeRomaneioPadrao(janela);
        RDprint1->Setup();
        RDprint1->Fechar();
    } catch (...) {
        // A half list never reaches the printer.
        RDprint1->Abortar();
        throw;
    }
}

// Works in two steps: it picks lots from the grid, then widens each one to the lots settled with
// it. Repeats are kept. With a single receipt and lots 10 and 11 selected, both in one settlement
// and sorted in that order, the result is 10, 11, 10, 11, and then 10 again if either was the last
// one clicked.
QList<double> TF_OrdemCompraDetalhe::LotesRelatorioAcerto()
{
    auto loteDaLinha = [this](int linha) {
        return ui::GridRow(Q_LoteAbate, linha).Value(QStringLiteral("ID_LOTE_ABATE")).toDouble();
    };
    QList<double> escolhidos;
    const bool reciboUnico = cbxReciboUnico->Checked();
    const QList<int> selecionadas = cxGrid2DBTableView1->SelectedRows();
    // Without a single receipt just the focused lot counts, whatever is selected. With it, a
    // selection of none or one row means all lots of the order, and two or more rows mean exactly
    // those.
    if (!reciboUnico) {
        if (!Q_LoteAbate->IsEmpty())
            escolhidos << valorDe(Q_LoteAbate, QStringLiteral("ID_LOTE_ABATE")).toDouble();
    } else if (selecionadas.size() < 2) {
        for (int linha = 0; linha < Q_LoteAbate->RecordCount(); ++linha)
            escolhidos << loteDaLinha(linha);
    } else {
        for (int linha : selecionadas)
            escolhidos << loteDaLinha(linha);
    }

    // A lot settled with others brings the lots of its settlements.
    QList<double> lotes;
    for (double lote : escolhidos) {
        reabre(Q_AcertoLote, QStringLiteral("ID_LOTE_ABATE"), lote);
        // A lot with no valid settlement stands for itself. The loop below then makes no pass over
        // the empty result, so the lot is not added twice.
        if (Q_AcertoLote->IsEmpty())
            lotes << lote;
        for (Q_AcertoLote->First(); !Q_AcertoLote->Eof(); Q_AcertoLote->Next())
            lotes << Q_AcertoLote->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsFloat;
    }
    // Under a single receipt the lot last clicked comes once more, as its settlement's first lot.
    if (reciboUnico && !selecionadas.isEmpty() && id_lote_abate != 0) {
        reabre(Q_AcertoLote, QStringLiteral("ID_LOTE_ABATE"), id_lote_abate);
        lotes << (Q_AcertoLote->IsEmpty()
                      ? id_lote_abate
                      : Q_AcertoLote->FieldByName(QStringLiteral("ID_LOTE_ABATE"))->AsFloat);
    }
    return lotes;
}

// Collects the order and its lots before the report window is created, then hands them over
// through the window's fields and the shared list number 1. All of it must be set before
// ShowModal, which holds the handler until the window closes.
void TF_OrdemCompraDetalhe::SpeedButton5Click()
{
    if (!SpeedButton5->Enabled())
        return;
    PostaPendentes(true);
    const double ordem = Campo(ordemSql()).toDouble();
    const QList<double> lotes = LotesRelatorioAcerto();
    UsaELibera(
        F_OrdemCompraDetalheRelAdiantamento, this, [&](TF_OrdemCompraDetalheRelAdiantamento& relatorio) {
            relatorio.vORDEM_COMPRA = ordem;
            relatorio.vFILTRA_LOTE_ABATE = 1;
            relatorio.vIMPRIME_RECIBO_UNICO = cbxReciboUnico->Checked() ? 1 : 0;
            relatorio.DetalheOrdem =
                TDetalheOrdemAcerto{ordem, v_aliquota_funrural, lblFunrural->Caption(), AgruparPorIdade()};
            // The list is emptied before the lots go in, so that lots from an earlier printout do
            // not join this one.
            LimpaClausulaIn(1);
            for (double lote : lotes)
                InsereClausulaIn(1, lote);
            relatorio.ShowModal();
        });
}
