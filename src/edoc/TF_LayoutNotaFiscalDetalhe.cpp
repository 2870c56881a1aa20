/*
 * Edits the description of a layout row and runs the designer on its template. A click on the
 * button first stores a pending row, then DesignReport loads the template by description, shows
 * the designer modally and ends the transaction it may have opened. ppQ_Reports stays open
 * meanwhile, because its row gives the key under which ppQ_ReportsAfterPost saves.
 * m_transacaoPropria tells that save whether the transaction belongs to this window or to a
 * caller.
 */
#include "edoc/TF_LayoutNotaFiscalDetalhe.h"

#include "edoc/TF_LayoutNotaFiscalDesigner.h"
#include "edoc/TF_LayoutNotaFiscalFontes.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_LayoutNotaFiscalDetalhe> F_LayoutNotaFiscalDetalhe;

namespace {

// Every transaction call in this window goes through this one database, so the tests and the
// commits concern the same transaction.
db::Database& banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

} // namespace

TF_LayoutNotaFiscalDetalhe::TF_LayoutNotaFiscalDetalhe(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_LayoutNotaFiscalDetalhe"));
    SetCaption(QStringLiteral("Detalhes Layout Nota Fiscal"));
    resize(440, 210);
    DS_Layout = new db::DataSource(this);

    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Código"));
    Label1->SetBounds(12, 44, 80, 16);
    edtCodigo =
        new ui::DBEdit(this, QStringLiteral("edtCodigo"), DS_Layout, QStringLiteral("ID_LAYOUT_NOTA_FISCAL"));
    edtCodigo->SetBounds(12, 62, 80, 22);
    // The code is the row's key, filled in by the list when the row is inserted, so it is shown
    // but not typed.
    edtCodigo->SetReadOnly(true);
    edtCodigo->SetTabStop(false);
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Descrição"));
    Label2->SetBounds(104, 44, 120, 16);
    edtDescricao =
        new ui::DBEdit(this, QStringLiteral("edtDescricao"), DS_Layout, QStringLiteral("DESCRICAO"));
    edtDescricao->SetBounds(104, 62, 320, 22);
    edtDescricao->SetCharCase(ui::CharCase::ecUpperCase);
    edtDescricao->SetMaxLength(40);
    GroupBox1 = new ui::GroupBox(this, QStringLiteral("GroupBox1"), QStringLiteral("Layout"));
    GroupBox1->SetBounds(12, 96, 412, 70);
    B_AbrirArquivo =
        new ui::Button(GroupBox1, QStringLiteral("B_AbrirArquivo"), QStringLiteral("A&brir Arquivo"));
    B_AbrirArquivo->SetBounds(12, 26, 120, 28);
    B_AbrirArquivo->OnClick = [this] { B_AbrirArquivoClick(); };

    ppQ_Reports = new db::Query(this);
    ppQ_Reports->setObjectName(QStringLiteral("ppQ_Reports"));
    // The row is looked up by its description, not its code, so the description must be in the
    // table before the designer opens.
    ppQ_Reports->SQL = QStringLiteral("SELECT ID_LAYOUT_NOTA_FISCAL, DESCRICAO, LAYOUT FROM "
                                      "TARVO_FIS.LAYOUT_NOTA_FISCAL WHERE DESCRICAO = :DESCRICAO");
    FirstTabField = edtDescricao;
}

// Defined here because the unique_ptr members need the complete report and source types, which the
// header only declares.
TF_LayoutNotaFiscalDetalhe::~TF_LayoutNotaFiscalDetalhe() = default;

// Points the edits at the list's own query: what is typed here changes the list's current row, and
// no second copy has to be kept in step.
void TF_LayoutNotaFiscalDetalhe::Vincula(db::Query& layouts)
{
    DS_Layout->SetDataSet(&layouts);
}

QString TF_LayoutNotaFiscalDetalhe::descricao() const
{
    return MainTable ? MainTable->FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed() : QString();
}

void TF_LayoutNotaFiscalDetalhe::B_AbrirArquivoClick()
{
    if (MainTable &&
        (MainTable->State() == db::DataSetState::Insert || MainTable->State() == db::DataSetState::Edit)) {
        // Runs before the description is read, so that the check below sees the outcome of leaving
        // the current field.
        ExecutaOnExit();
        if (descricao().isEmpty()) {
            ui::MessageDlg(QStringLiteral("É necessário preencher o campo Descrição! Por favor, verifique!"),
                           ui::mtError, {ui::mbOK});
            // Ends the click after the message, before anything is stored or the designer opens.
            throw platform::Abort();
        }
        // LoadReport reads the row from the table, so a new or renamed layout has to be stored
        // first. Edit then puts the row back into the state the window was in for changes.
        Grava();
        MainTable->Edit();
    } else if (descricao().isEmpty()) {
        ui::MessageDlg(QStringLiteral("É necessário preencher o campo Descrição! Por favor, verifique!"),
                       ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    DesignReport();
}

void TF_LayoutNotaFiscalDetalhe::DesignReport()
{
    LoadReport();
    // The designer keeps references to the report and sources LoadReport has just made. It is
    // local to this method, so it is gone before another load can replace them.
    TF_LayoutNotaFiscalDesigner designer(this, *ppReport, *Fontes);
    designer.SetTemplate(TemplateTexto);
    designer.OnCloseQuery = [this](bool& canClose) { DesignerClose(canClose); };
    designer.OnSave = [this](const QString& texto) { ppQ_ReportsAfterPost(texto); };
    ppDesigner = &designer;
    // The designer works in a transaction of its own when the caller holds none; it ends only
    // that one, and takes it back when the designer fails.
    m_transacaoPropria = !banco().InTransaction();
    if (m_transacaoPropria)
        banco().StartTransaction();
    try {
        designer.ShowModal();
    } catch (...) {
        if (m_transacaoPropria && banco().InTransaction())
            banco().Rollback();
        // The flag is cleared on both ways out; left true, it would let a later save commit a
        // transaction that belongs to a caller.
        m_transacaoPropria = false;
        throw;
    }
    if (m_transacaoPropria && banco().InTransaction())
        banco().Commit();
    m_transacaoPropria = false;
}

void TF_LayoutNotaFiscalDetalhe::LoadReport()
{
    // The order matters: the old report is destroyed while its sources still exist, then the
    // sources go, then new ones are attached to the new report. The report is therefore never left
    // pointing at freed pipelines.
    NewReport();
    DestroiFonteDados();
    AtualizaQuerysReport();
    ppQ_Reports->Close();
    ppQ_Reports->ParamByName(QStringLiteral("DESCRICAO"))->AsString = descricao();
    ppQ_Reports->Open();
    TemplateNome = descricao();
    ppReport->Title = TemplateNome;
    // Cleared first, so a missing row or a null LAYOUT opens an empty template and not the one
    // loaded before.
    TemplateTexto.clear();
    if (!ppQ_Reports->IsEmpty() && !ppQ_Reports->FieldByName(QStringLiteral("LAYOUT"))->IsNull())
        TemplateTexto = ppQ_Reports->FieldByName(QStringLiteral("LAYOUT"))->AsString();
}

void TF_LayoutNotaFiscalDetalhe::NewReport()
{
    ppReport = std::make_unique<print::Report>();
}

void TF_LayoutNotaFiscalDetalhe::DestroiFonteDados()
{
    // The report holds a plain pointer into Fontes, so it is detached before the sources are
    // freed.
    if (ppReport)
        ppReport->Data = nullptr;
    Fontes.reset();
}

void TF_LayoutNotaFiscalDetalhe::AtualizaQuerysReport()
{
    // The same statements the manager prints with, and the retention receipt.
    Fontes = std::make_unique<layout_nota::FontesLayout>(true);
    ppReport->Data = &Fontes->Pipelines;
}

void TF_LayoutNotaFiscalDetalhe::DesignerClose(bool& canClose)
{
    if (TemplateNome.isEmpty())
        TemplateNome = descricao();
    // Yes stores the text and lets the window close, No closes it without storing, and Cancel or
    // any other answer keeps it open.
    switch (ui::MessageDlg(QStringLiteral("Deseja salvar as alterações?"), ui::mtConfirmation,
                           ui::mbYesNoCancel)) {
    case ui::mrYes:
        ppQ_ReportsAfterPost(ppDesigner->Template());
        break;
    case ui::mrNo:
        break;
    default:
        canClose = false;
    }
}

void TF_LayoutNotaFiscalDetalhe::ppQ_ReportsAfterPost(const QString& texto)
{
    db::Query update;
    update.SQL = QStringLiteral("UPDATE TARVO_FIS.LAYOUT_NOTA_FISCAL SET LAYOUT = :LAYOUT WHERE "
                                "ID_LAYOUT_NOTA_FISCAL = :ID_LAYOUT_NOTA_FISCAL");
    update.ParamByName(QStringLiteral("LAYOUT"))->AsString = texto;
    // The key comes from the row LoadReport opened, so a description edited since does not
    // redirect the save. Without a row the key is null, and in SQL a comparison with null matches
    // no row.
    update.ParamByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"))->Value =
        ppQ_Reports->IsEmpty() ? QVariant()
                               : ppQ_Reports->FieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"))->Value();
    update.ExecSQL();
    TemplateTexto = texto;
    // The save is committed at once in the designer's own transaction; inside a caller's one
    // the commit is the caller's.
    if (m_transacaoPropria && banco().InTransaction()) {
        // A new transaction starts right after the commit, so later saves and the closing commit
        // in DesignReport again find one open. Closing without saving therefore cannot undo an
        // earlier save.
        banco().Commit();
        banco().StartTransaction();
    }
}

void TF_LayoutNotaFiscalDetalhe::FormClose(ui::CloseAction& Action)
{
    TF_DetailGrid5::FormClose(Action);
    DestroiFonteDados();
    ppReport.reset();
}
