/*
 * Window where the user picks a format and a path and saves a query or report there. The opener
 * sets Q_Registro and ppRelatorio before showing it, and B_LocalizaClick sends the matching one to
 * the export methods of F_Print_Form5. That helper window lives exactly between FormCreate and
 * FormDestroy, so no export may run outside that span.
 */
#include "framework/TF_RelatorioExportar.h"

#include "framework/TF_Print_Form5.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_RelatorioExportar> F_RelatorioExportar;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* owner) : TF_Consult_Form5(owner)
{
    SetCaption(QStringLiteral("Exportar"));
    resize(460, 160);
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Formato"));
    Label1->SetBounds(12, 60, 60, 16);
    cxComboFormaExportar = new ui::ComboBox(this, QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->SetStyle(ui::ComboStyle::csDropDownList);
    cxComboFormaExportar->SetItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->SetBounds(12, 78, 120, 21);
    Label1->SetFocusControl(cxComboFormaExportar);
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Caminho"));
    Label2->SetBounds(144, 60, 60, 16);
    caminho = new ui::Edit(this, QStringLiteral("caminho"));
    caminho->SetBounds(144, 78, 270, 21);
    Label2->SetFocusControl(caminho);
    b_arquivo = new ui::SpeedButton(this, QStringLiteral("b_arquivo"), QStringLiteral("..."));
    b_arquivo->SetBounds(418, 77, 24, 23);
    b_arquivo->OnClick = [this] { b_arquivoClick(); };

    // The search button inherited from the base serves as the save button, which is why saving is
    // done in B_LocalizaClick.
    B_Localiza->SetCaption(QStringLiteral("&Salvar"));
    B_Localiza->SetHint(QStringLiteral("Salvar"));
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);
}

void TF_RelatorioExportar::FormCreate()
{
    TF_Consult_Form5::FormCreate();
    // Its export operations serve this window.
    ui::CreateForm(F_Print_Form5);
}

void TF_RelatorioExportar::FormDestroy()
{
    TF_Consult_Form5::FormDestroy();
    // The QPointer is null if the helper window was already destroyed, so it is not freed twice.
    if (F_Print_Form5)
        F_Print_Form5->Free();
}

void TF_RelatorioExportar::FormShow()
{
    TF_Consult_Form5::FormShow();
    // Looks the default up by its text, so it still selects Excel if the items are reordered.
    cxComboFormaExportar->SetItemIndex(cxComboFormaExportar->Items().indexOf(QStringLiteral("Excel")));
}

void TF_RelatorioExportar::b_arquivoClick()
{
    QString arquivo = caminho->Text();
    // A cancelled dialog leaves the typed path untouched.
    if (ui::SaveDialog(arquivo, {}, {}, {}, QStringLiteral("xlsx")))
        caminho->SetText(arquivo);
}

void TF_RelatorioExportar::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    const QString arquivo = caminho->Text();
    if (arquivo.isEmpty()) {
        ui::MessageDlg(
            QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
            ui::mtInformation, {ui::mbOK});
        caminho->SetFocus();
        return;
    }
    // Compares with the item texts set in the constructor; renaming an item there means changing
    // it here too.
    if (cxComboFormaExportar->Text() == QLatin1String("PDF")) {
        if (ppRelatorio)
            F_Print_Form5->exportar_pdf(*ppRelatorio, arquivo + QStringLiteral(".pdf"));
    } else if (cxComboFormaExportar->Text() == QLatin1String("Excel")) {
        if (Q_Registro)
            F_Print_Form5->exportar_excel2(*Q_Registro, arquivo);
    }
}
