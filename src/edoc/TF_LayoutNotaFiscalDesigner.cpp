/*
 * Edits a layout template as plain text beside a list of the data columns it may use and a picture
 * of the printed first page. The caller sets the text with SetTemplate, which also fixes the
 * baseline in m_salvo that Modified compares with; a save moves that baseline. The report and the
 * data sources are held by reference, so both must outlive the window. Storing the text and
 * settling a close with changes are left to the OnSave and OnCloseQuery handlers.
 */
#include "edoc/TF_LayoutNotaFiscalDesigner.h"

#include "edoc/TF_LayoutNotaFiscalFontes.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/print/ReportTemplate.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QFontDatabase>
#include <QPixmap>

TF_LayoutNotaFiscalDesigner::TF_LayoutNotaFiscalDesigner(QWidget* owner, print::Report& report,
                                                         layout_nota::FontesLayout& fontes)
    : ui::Form(owner), m_report(report), m_fontes(fontes)
{
    setObjectName(QStringLiteral("ppDesigner1"));
    SetCaption(QStringLiteral("Gerador de Relatórios"));
    FormPosition = ui::Position::poScreenCenter;
    resize(1200, 800);
    SetWindowState(ui::WindowState::wsMaximized);

    pnlFerramentas = new ui::Panel(this, QStringLiteral("pnlFerramentas"));
    pnlFerramentas->SetAlign(ui::Align::alTop);
    pnlFerramentas->setFixedHeight(36);
    lblNota = new ui::Label(pnlFerramentas, QStringLiteral("lblNota"), QStringLiteral("Nota"));
    lblNota->SetBounds(8, 10, 40, 16);
    edtNota = new ui::Edit(pnlFerramentas, QStringLiteral("edtNota"));
    edtNota->SetBounds(50, 6, 100, 22);
    btnVisualizar =
        new ui::Button(pnlFerramentas, QStringLiteral("btnVisualizar"), QStringLiteral("Visualizar"));
    btnVisualizar->SetBounds(160, 4, 90, 26);
    btnVisualizar->OnClick = [this] { btnVisualizarClick(); };
    btnSalvar = new ui::Button(pnlFerramentas, QStringLiteral("btnSalvar"), QStringLiteral("Salvar"));
    btnSalvar->SetBounds(256, 4, 90, 26);
    btnSalvar->OnClick = [this] { btnSalvarClick(); };

    memFontes = new ui::Memo(this, QStringLiteral("memFontes"));
    memFontes->SetAlign(ui::Align::alLeft);
    memFontes->setFixedWidth(210);
    memFontes->SetReadOnly(true);
    memFontes->setLineWrapMode(QPlainTextEdit::NoWrap);
    imgPagina = new ui::Label(this, QStringLiteral("imgPagina"));
    imgPagina->SetAlign(ui::Align::alRight);
    imgPagina->setFixedWidth(350);
    imgPagina->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    memLayout = new ui::Memo(this, QStringLiteral("memLayout"));
    memLayout->SetAlign(ui::Align::alClient);
    memLayout->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memLayout->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Comes last because it writes into memFontes, which must exist by then.
    listaFontes();
}

QString TF_LayoutNotaFiscalDesigner::Template() const
{
    return memLayout->Text();
}

void TF_LayoutNotaFiscalDesigner::SetTemplate(const QString& text)
{
    memLayout->SetText(text);
    // The baseline is read back from the memo instead of taken from the argument, so a change the
    // control itself makes to the text, such as its line ends, does not count as an edit.
    m_salvo = memLayout->Text();
}

bool TF_LayoutNotaFiscalDesigner::Modified() const
{
    return memLayout->Text() != m_salvo;
}

void TF_LayoutNotaFiscalDesigner::listaFontes()
{
    // The columns are those of the statements, read from an empty opening.
    QStringList linhas;
    for (const QString& nome : m_fontes.Pipelines.Names()) {
        // A name that is neither the note's nor the items' falls to the receipt query, so a
        // further pipeline needs a case of its own here. The receipt query is null when the
        // sources were built without it, and then only the name is listed.
        db::Query* q = nome == layout_nota::kPipelineNota    ? m_fontes.Q_NotaFiscal
                       : nome == layout_nota::kPipelineItens ? m_fontes.Q_ItemNota
                                                             : m_fontes.Q_ComprovanteRetencao;
        linhas << nome;
        if (!q)
            continue;
        try {
            if (!q->Active())
                q->Open();
            for (const QString& coluna : q->FieldNames())
                linhas << QStringLiteral("   ") + nome + u'.' + coluna;
        } catch (const platform::Exception& e) {
            // A statement that fails puts its message in place of its columns, and the loop goes
            // on with the next pipeline.
            linhas << QStringLiteral("   ") + e.message();
        }
    }
    memFontes->SetLines(linhas);
}

void TF_LayoutNotaFiscalDesigner::btnVisualizarClick()
{
    bool ok = false;
    const double nota = edtNota->Text().trimmed().toDouble(&ok);
    // Text that is not a number, an empty box included, leaves the sources on the rows they
    // already hold, and the preview is still drawn.
    if (ok)
        m_fontes.AbreNota(nota);
    try {
        // The memo's current text is loaded, saved or not, so a change can be seen before it is
        // stored.
        print::LoadTemplate(Template(), m_report, &m_fontes.Pipelines);
        m_report.Prepare();
        imgPagina->setPixmap(QPixmap::fromImage(m_report.PageImage(1, 48)));
    } catch (const platform::Exception& e) {
        // The old picture is removed so that it is not taken for the page of the text that has
        // just failed.
        imgPagina->setPixmap(QPixmap());
        ui::MessageDlg(e.message(), ui::mtError, {ui::mbOK});
    }
}

void TF_LayoutNotaFiscalDesigner::btnSalvarClick()
{
    if (OnSave)
        OnSave(Template());
    // Reached only when the handler returns: if storing throws, the text still counts as modified
    // and closing asks again.
    m_salvo = Template();
}

void TF_LayoutNotaFiscalDesigner::FormCloseQuery(bool& canClose)
{
    // An unchanged template closes without a question.
    if (Modified() && OnCloseQuery)
        OnCloseQuery(canClose);
}
