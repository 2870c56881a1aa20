#include "edoc/TF_eDoc_Impressao_Comprovantes.h"

#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translation.h"

QPointer<TF_eDoc_Impressao_Comprovantes> F_eDoc_Impressao_Comprovantes;

const QString kComprovantesSemOpcao = QStringLiteral("Não foi selecionado uma opção para impressão!");

TF_eDoc_Impressao_Comprovantes::TF_eDoc_Impressao_Comprovantes(QWidget* owner) : TF_Print_Form5(owner)
{
    setObjectName(QStringLiteral("F_eDoc_Impressao_Comprovantes"));
    SetCaption(QStringLiteral("Impressão Comprovantes"));
    resize(330, 170);

    GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"), QStringLiteral("Imprimir"));
    GroupBox1->SetBounds(10, 50, 310, 100);
    cbxComprovanteEntrega = new ui::CheckBox(GroupBox1, QStringLiteral("cbxComprovanteEntrega"),
                                             QStringLiteral("Comprovante de Entrega"));
    cbxComprovanteEntrega->SetBounds(16, 28, 280, 22);
    cbxRelacaoCanhotos =
        new ui::CheckBox(GroupBox1, QStringLiteral("cbxRelacaoCanhotos"), QStringLiteral("Relação de Canhotos"));
    cbxRelacaoCanhotos->SetBounds(16, 60, 280, 22);

    siLang1->AddCaption({}, {QStringLiteral("Impressão Comprovantes"), QStringLiteral("Impresión Comprobantes"),
                             QStringLiteral("Receipts Printing")});
    siLang1->AddCaption(QStringLiteral("GroupBox1"),
                        {QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), QStringLiteral("Print")});
    siLang1->AddCaption(QStringLiteral("cbxComprovanteEntrega"),
                        {QStringLiteral("Comprovante de Entrega"), QStringLiteral("Comprobante de Entrega"),
                         QStringLiteral("Delivery Receipt")});
    siLang1->AddCaption(QStringLiteral("cbxRelacaoCanhotos"),
                        {QStringLiteral("Relação de Canhotos"), QStringLiteral("Relación de Talones"),
                         QStringLiteral("Stub List")});
    siLang1->Apply(siLang1->ActiveLanguage());
}

void TF_eDoc_Impressao_Comprovantes::FormShow()
{
    TF_Print_Form5::FormShow();
    // Closing without a choice answers Cancel (the modal default).
    vVisualiza = false;
    cbxComprovanteEntrega->SetChecked(true);
    cbxRelacaoCanhotos->SetChecked(true);
}

void TF_eDoc_Impressao_Comprovantes::confirma(bool visualiza)
{
    if (!cbxComprovanteEntrega->Checked() && !cbxRelacaoCanhotos->Checked()) {
        ui::MessageDlg(kComprovantesSemOpcao, ui::mtWarning, {ui::mbOK});
        return;
    }
    vVisualiza = visualiza;
    SetModalResult(ui::mrOk);
}

void TF_eDoc_Impressao_Comprovantes::B_ImprimeClick()
{
    confirma(false);
}

void TF_eDoc_Impressao_Comprovantes::B_VisualizaClick()
{
    confirma(true);
}

void TF_eDoc_Impressao_Comprovantes::B_SairClick()
{
    SetModalResult(ui::mrCancel);
}
