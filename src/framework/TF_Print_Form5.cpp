/*
 * Base window for reports that ask for parameters, plus the routines that export a query to a
 * spreadsheet or a report to PDF. The constructor builds the toolbar and its translated texts;
 * FormCreate then wraps whatever click handlers the preview and print buttons carry at that
 * moment. exportar_relatorio opens the TF_RelatorioExportar window, which creates a TF_Print_Form5
 * of its own in F_Print_Form5 and calls exportar_pdf or exportar_excel2 on it. Both spreadsheet
 * exports walk the caller's query from its first record to the end with the bound controls
 * disabled, and leave the query positioned there.
 */
#include "framework/TF_Print_Form5.h"

#include "framework/ExportaGrid.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasArquivos.h"
#include "framework/TF_Preview.h"
#include "framework/TF_Print_Form.h"
#include "framework/TF_RelatorioExportar.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/sys/Planilha.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translation.h"

#include <QFileInfo>
#include <vector>

// Filled by TF_RelatorioExportar::FormCreate and freed in its FormDestroy. Being a QPointer, it
// turns null by itself once the window is destroyed.
QPointer<TF_Print_Form5> F_Print_Form5;

void AbreNaPlanilha(QWidget* janela, const QString& arquivo)
{
    if (AbreArquivo(arquivo, janela))
        return;
    ui::MessageBox(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                  "Verifique se algum destes softwares estão instalado!"),
                   QStringLiteral(".:: Advertência ::."), ui::MB_OK | ui::MB_ICONWARNING);
}

TF_Print_Form5::TF_Print_Form5(QWidget* owner) : TF_Global_Form5(owner)
{
    SetCaption(QStringLiteral("Relatorio"));
    // Clears just these two bits, so the other flags set by the base window stay as they are.
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    KeyPreview = true;

    B_Visualiza = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                      QStringLiteral("Exibir o relatório em vídeo"));
    // The lambda makes a virtual call at click time, so a descendant's override of
    // B_VisualizaClick is reached although the binding happens in this base constructor.
    B_Visualiza->OnClick = [this] { B_VisualizaClick(); };
    B_Imprime = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                    QStringLiteral("Imprimir o relatório"));
    B_Imprime->OnClick = [this] { B_ImprimeClick(); };
    B_Exportar = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                     QStringLiteral("Exportar"));
    // This button and B_Envia start hidden and get no handler here; a descendant that wants one
    // has to show it and bind OnClick itself.
    B_Exportar->SetVisible(false);
    B_Envia = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                                  QStringLiteral("Enviar E-mail"));
    B_Envia->SetVisible(false);
    B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                 QStringLiteral("Fechar a janela"));
    B_Sair->OnClick = [this] { B_SairClick(); };
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));

    siLang1 = new ui::Translator(this);
    // Each list holds Portuguese, Spanish and English in that order, and a new text must keep it.
    // The button entries are matched by the name given to the button when it was constructed.
    siLang1->AddCaption({},
                        {QStringLiteral("Relatorio"), QStringLiteral("Reporte"), QStringLiteral("Report")});
    siLang1->AddCaption(QStringLiteral("B_Visualiza"),
                        {QStringLiteral("&Visualiza"), QStringLiteral("&Ver"), QStringLiteral("&View")});
    siLang1->AddCaption(QStringLiteral("B_Imprime"),
                        {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")});
    siLang1->AddCaption(QStringLiteral("B_Envia"),
                        {QStringLiteral("&Envia"), QStringLiteral("&Envia"), QStringLiteral("&Send")});
    siLang1->AddCaption(QStringLiteral("B_Sair"),
                        {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
    siLang1->AddHint(QStringLiteral("B_Visualiza"),
                     {QStringLiteral("Exibir o relatório em vídeo"),
                      QStringLiteral("Vea el informe en video"), QStringLiteral("View the report on video")});
    siLang1->AddHint(QStringLiteral("B_Imprime"),
                     {QStringLiteral("Imprimir o relatório"), QStringLiteral("Imprimir el informe"),
                      QStringLiteral("Print the report")});
    siLang1->AddHint(
        QStringLiteral("B_Envia"),
        {QStringLiteral("Enviar E-mail"), QStringLiteral("Enviar correo"), QStringLiteral("Send E-mail")});
    siLang1->AddHint(QStringLiteral("B_Sair"),
                     {QStringLiteral("Fechar a janela"), QStringLiteral("Cierre la ventana"),
                      QStringLiteral("Close the window")});
    // Comes last because the buttons must exist and their texts must be registered before a
    // language can be applied to them.
    siLang1->Apply(siLang1->ActiveLanguage());
}

void TF_Print_Form5::FormCreate()
{
    ui::ProcessMessages();
    // The guard takes over the handler the button holds now, so one assigned to OnClick after this
    // call would replace the guard. Both buttons share BotaoClicado: while a preview is being
    // produced a click on print is ignored too, and the reverse.
    ProtegeCliqueDuplo(*this, *B_Visualiza, EventoVisualizaFilho, BotaoClicado);
    ProtegeCliqueDuplo(*this, *B_Imprime, EventoImprimeFilho, BotaoClicado);
}

void TF_Print_Form5::FormKeyPress(QChar& key)
{
    // Enter moves on to the next control, but inside a memo it stays a line break.
    ui::MoveOnEnter(*this, key, ui::EnterInMemo::LineBreak);
}

void TF_Print_Form5::B_SairClick()
{
    Close();
}

void TF_Print_Form5::B_ConfiguraClick()
{
    ui::PrintRequest pedido;
    ui::PrintDialog(pedido);
}

void TF_Print_Form5::ToolButton6Click()
{
    Close();
}

void TF_Print_Form5::Preview(print::Report& Report)
{
    VisualizaRelatorio(Report);
}

// A path with no file passes without a question. Otherwise only Yes gives true, and on false the
// calling exports return without writing or reporting anything.
bool TF_Print_Form5::ConfirmaSobrescrever(const QString& arquivo)
{
    if (!QFileInfo::exists(arquivo))
        return true;
    return ui::MessageDlg(
               QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
               ui::mtWarning, ui::mbYesNo) == ui::mrYes;
}

// Types each cell by how its text reads, where exportar_excel2 goes by the field's type. Row 0
// holds the titles and the records start at row 1. The titles are written while the first record
// is handled, so a query without rows yields an empty sheet. Widths are collected during the pass
// and applied after it.
void TF_Print_Form5::exportar_excel(db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas)
{
    if (!ConfirmaSobrescrever(caminho))
        return;
    sys::Planilha planilha(caminho);
    sys::Planilha::Sheet folha = planilha.addSheet(QStringLiteral("Plan1"));
    if (NumeroTotalColunas == 0)
        NumeroTotalColunas = Q_Registro.FieldCount();
    // Keeps Fields(i) within the query: with 6 fields, a request for 10 becomes 6, while 4 stays
    // 4.
    NumeroTotalColunas = qMin(NumeroTotalColunas, Q_Registro.FieldCount());

    ui::WaitCursor ampulheta(ui::Cursor::crHourGlass);
    // The qMax turns a negative count into an empty list instead of a huge size_t; the column
    // loops then do nothing.
    std::vector<double> larguras(size_t(qMax(NumeroTotalColunas, 0)), 8.43); // the sheet's default width
    // Keeps bound controls from following each Next. Both the normal path and the catch must
    // enable them again, or a grid on this query would stay frozen.
    Q_Registro.DisableControls();
    try {
        Q_Registro.First();
        int linha = 1;
        while (!Q_Registro.Eof()) {
            for (int i = 0; i < NumeroTotalColunas; ++i) {
                db::Field* campo = Q_Registro.Fields(i);
                if (linha == 1) {
                    // The margin is added only when the title exceeds the present width:
                    // "Documento" has 9 characters, more than 8.43, so the width becomes 12, while
                    // "Data" with 4 leaves it at 8.43.
                    if (larguras[i] < campo->DisplayLabel.length())
                        larguras[i] = campo->DisplayLabel.length() + 3;
                    folha.setText(0, i, campo->DisplayLabel);
                }
                const QString texto = campo->Text;
                // A width only grows: from 12, a text of 12 characters changes nothing and one of
                // 15 gives 20.
                if (!campo->IsNull() && larguras[i] < texto.length())
                    larguras[i] = texto.length() + 5;
                // As the spreadsheet reads typed text: a number, else a date, else text.
                double numero = 0;
                const QDateTime data = db::ParseDateTime(texto);
                // A null leaves its cell blank. The title was already written above, so a null in
                // the first record does not cost the column its title.
                if (campo->IsNull())
                    continue;
                if (db::ParseNumber(texto, numero))
                    folha.setNumber(linha, i, numero);
                else if (data.isValid())
                    folha.setDateTime(linha, i, data,
                                      {data.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                                  : QStringLiteral("dd/mm/yyyy hh:mm:ss"),
                                       false});
                else
                    folha.setText(linha, i, texto);
            }
            ++linha;
            Q_Registro.Next();
        }
    } catch (...) {
        Q_Registro.EnableControls();
        throw;
    }
    Q_Registro.EnableControls();
    for (int i = 0; i < NumeroTotalColunas; ++i)
        folha.setColumnWidth(i, larguras[i]);
    // Reached only when all rows were written; an earlier exception goes to the caller without
    // this save or the success message.
    planilha.save();
    ui::MessageDlg(QStringLiteral("Relatório exportado com sucesso"), ui::mtInformation, {ui::mbOK});
}

// Takes all fields and writes the titles before the loop, so a query without rows still gives a
// sheet with its header. A std::exception from the rows or from saving ends in the message below
// and a normal return, so the caller does not learn of it.
void TF_Print_Form5::exportar_excel2(db::Query& Q_Registro, const QString& caminho)
{
    try {
        // Lives inside the try block, so this object is destroyed before the user is asked to open
        // the file in another program.
        sys::Planilha planilha(caminho);
        sys::Planilha::Sheet folha = planilha.addSheet(QStringLiteral("Relatório"));
        for (int i = 0; i < Q_Registro.FieldCount(); ++i)
            folha.setText(0, i, Q_Registro.Fields(i)->DisplayLabel);
        Q_Registro.DisableControls();
        try {
            Q_Registro.First();
            for (int linha = 1; !Q_Registro.Eof(); ++linha, Q_Registro.Next()) {
                for (int i = 0; i < Q_Registro.FieldCount(); ++i) {
                    db::Field* campo = Q_Registro.Fields(i);
                    if (campo->IsNull())
                        continue;
                    switch (campo->DataType()) {
                    case db::FieldType::Float:
                        // The cell receives the number itself; the field's display format,
                        // converted by FormatoPlanilha, only governs how it looks.
                        folha.setNumber(linha, i, campo->AsFloat,
                                        {FormatoPlanilha(campo->DisplayFormat), false});
                        break;
                    case db::FieldType::Integer:
                        folha.setNumber(linha, i, double(campo->AsLargeInt), {QStringLiteral("0"), false});
                        break;
                    case db::FieldType::DateTime: {
                        const QDateTime data = campo->AsDateTime;
                        // A time of exactly midnight is shown as a date alone: 00:00:00 selects
                        // dd/mm/yyyy, 08:30:00 the form with hours.
                        folha.setDateTime(linha, i, data,
                                          {data.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                                      : QStringLiteral("dd/mm/yyyy hh:mm:ss"),
                                           false});
                        break;
                    }
                    default:
                        folha.setText(linha, i, campo->DisplayText());
                        break;
                    }
                }
            }
        } catch (...) {
            // Restores the controls first, then hands the error to the outer catch for the
            // message.
            Q_Registro.EnableControls();
            throw;
        }
        Q_Registro.EnableControls();
        planilha.save();
    } catch (const std::exception&) {
        ui::MessageDlg(
            QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                           "Office ou OpenOffice."),
            ui::mtInformation, {ui::mbOK});
        return;
    }
    if (ui::MessageBox(QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                       QStringLiteral(".:: Processo Concluído ::."),
                       ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
        AbreNaPlanilha(this, caminho);
}

void TF_Print_Form5::exportar_pdf(print::Report& ppRelatorio, const QString& caminho)
{
    if (!ConfirmaSobrescrever(caminho))
        return;
    // An exception here skips the success message and reaches the caller.
    ppRelatorio.ExportPdf(caminho);
    ui::MessageDlg(QStringLiteral("Relatório exportado com sucesso"), ui::mtInformation, {ui::mbOK});
}

void TF_Print_Form5::exportar_relatorio(db::Query* Q_Registro, print::Report* ppRelatorio,
                                        int NumeroTotalColunas)
{
    // The sources are set before ShowModal because the window reads them when the user clicks
    // save. Either pointer may be null; the format that needs it then exports nothing.
    UsaELibera(F_RelatorioExportar, nullptr, [&](TF_RelatorioExportar& janela) {
        janela.Q_Registro = Q_Registro;
        janela.ppRelatorio = ppRelatorio;
        janela.NumeroTotalColunas = NumeroTotalColunas;
        janela.ShowModal();
    });
}
