/*
 * Asks for a free-text reason and stores it as one row tied to the settlement open in the item
 * window. Showing the form empties the text and sets that window's gravouJustificativa to false.
 * The flag turns true only after the insert has gone through, so a confirmed reason can be told
 * from a cancelled dialog. A text that is too short, a missing item window or a database error
 * leaves the form open.
 */
#include "settlement/TF_ItemFaturamentoDetalheJustificativaAdiantamento.h"

#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

using namespace ordem_compra_detalhe;

QPointer<TF_ItemFaturamentoDetalheJustificativaAdiantamento> F_ItemFaturamentoDetalheJustificativaAdiantamento;

TF_ItemFaturamentoDetalheJustificativaAdiantamento::TF_ItemFaturamentoDetalheJustificativaAdiantamento(
    QWidget* owner)
    : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_ItemFaturamentoDetalheJustificativaAdiantamento"));
    SetCaption(QStringLiteral("Justificativa Adiantamento Acerto"));
    resize(480, 240);
    B_Sair->SetCaption(QStringLiteral("&Cancelar"));
    btnConfirmar = new ui::SpeedButton(ToolBar1, QStringLiteral("btnConfirmar"), QStringLiteral("C&onfirmar"),
                                       QStringLiteral("Confirma gravação da justificativa"));
    btnConfirmar->OnClick = [this] { btnConfirmarClick(); };
    edtJustificativa = new ui::Memo(this, QStringLiteral("edtJustificativa"));
    edtJustificativa->MaxLength = 400;
    edtJustificativa->SetAlign(ui::Align::alClient);
}

void TF_ItemFaturamentoDetalheJustificativaAdiantamento::FormShow()
{
    TF_Single_Form5::FormShow();
    edtJustificativa->SetText({});
    if (F_ItemFaturamentoDetalhe)
        F_ItemFaturamentoDetalhe->gravouJustificativa = false;
}

void TF_ItemFaturamentoDetalheJustificativaAdiantamento::btnConfirmarClick()
{
    // The cut to 400 repeats the memo's MaxLength, so the bound value keeps to that length however
    // the text got in.
    const QString texto = edtJustificativa->Text().left(400);
    // Outer blanks are ignored for the count but kept in what is stored: " ab " trims to 2
    // characters and is refused, " abc " passes with its blanks.
    if (texto.trimmed().size() < 3) {
        ui::MessageBox(QStringLiteral("É necessário informar uma justificativa contendo ao menos 3 caracteres."),
                       QStringLiteral("Atenção!"), ui::MB_ICONWARNING);
        edtJustificativa->SetFocus();
        return;
    }
    if (!F_ItemFaturamentoDetalhe)
        return;
    try {
        // Committed only when no caller's unit of work is open: then the caller ends it.
        numaUnidade([&] {
            executa(QStringLiteral("BEGIN \n"
                                   " INSERT /*PRG# 8831*/ INTO TARVO_PEC.LOG_ADIANTAMENTO (ID_LOG_ADIANTAMENTO, ID_ACERTO, "
                                   "JUSTIFICATIVA) VALUES (TARVO_PEC.SQ_LOG_ADIANTAMENTO.NEXTVAL, :ID_ACERTO, "
                                   ":JUSTIFICATIVA); \n"
                                   "END;"),
                    {{QStringLiteral("ID_ACERTO"), F_ItemFaturamentoDetalhe->Campo(QStringLiteral("ID_ACERTO"))},
                     {QStringLiteral("JUSTIFICATIVA"), texto}});
        });
    } catch (const platform::Exception& e) {
        // Leaves before the flag and Close below are reached, so a failed insert keeps the window
        // open with the text still in it.
        throw platform::Exception(QStringLiteral("Erro ao gravar justificativa no banco de dados: \r") + e.message());
    }
    F_ItemFaturamentoDetalhe->gravouJustificativa = true;
    Close();
}
