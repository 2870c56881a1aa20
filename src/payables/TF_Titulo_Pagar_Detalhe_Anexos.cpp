/*
 * Edits one attachment row of a payable title: the picked file's name and a description go through
 * the bound row, while its content is written by a separate UPDATE keyed by the row's id. The
 * picked path waits in arquivoAnexado from the click until the save; an empty path means the
 * stored content stays as it is. Normally the base form saves and its OnCommit hook writes the
 * content. When the main form is in its devolução mode, ChamaGrava posts, applies and writes the
 * content itself.
 */
#include "payables/TF_Titulo_Pagar_Detalhe_Anexos.h"

#include "framework/RotinasControles.h"
#include "payables/TF_Titulo_Pagar.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QFile>
#include <QFileInfo>

// A QPointer turns null by itself when the form is destroyed, so it can be tested before use.
QPointer<TF_Titulo_Pagar_Detalhe_Anexos> F_Titulo_Pagar_Detalhe_Anexos;

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"));
    SetCaption(QStringLiteral("Título Pagar Detalhe Anexos"));
    resize(520, 260);
    // Has no dataset yet; FormShow connects it to MainTable, so the edits bound to it are empty
    // until then.
    DS_Anexo = new db::DataSource(this);
    DS_Anexo->setObjectName(QStringLiteral("DS_Anexo"));
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Arquivo"));
    Label1->SetBounds(8, 48, 80, 15);
    edtArquivo = new ui::DBEdit(this, QStringLiteral("edtArquivo"), DS_Anexo, QStringLiteral("NOME_ARQUIVO"));
    edtArquivo->SetBounds(8, 64, 470, 21);
    edtArquivo->SetReadOnly(true);
    B_Anexo = new ui::SpeedButton(this, QStringLiteral("B_Anexo"), QStringLiteral("..."),
                                  QStringLiteral("Seleciona o arquivo"));
    B_Anexo->SetBounds(482, 63, 23, 22);
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Descrição"));
    Label2->SetBounds(8, 92, 80, 15);
    edtDescricao =
        new ui::DBMemo(this, QStringLiteral("edtDescricao"), DS_Anexo, QStringLiteral("DESCRICAO"));
    edtDescricao->SetBounds(8, 108, 497, 130);
    edtDescricao->MaxLength = 250;
    FirstTabField = edtArquivo;

    B_Anexo->OnClick = [this] { B_AnexoClick(); };
    TeclaPesquisa(edtArquivo, B_Anexo, false);
    // The content goes in the save's own transaction, right after the row.
    OnCommit = [this](bool exclusao) {
        if (!exclusao)
            GravaArquivo();
    };
}

// Also false when the main form does not exist, in which case the ordinary save is used.
bool TF_Titulo_Pagar_Detalhe_Anexos::ModoDevolucao() const
{
    return F_Titulo_Pagar && F_Titulo_Pagar->utiliza_devolucao == 1;
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow()
{
    // Drops a file picked in an earlier showing and never saved; otherwise its content would be
    // written to the row opened now.
    arquivoAnexado.clear();
    DS_Anexo->SetDataSet(MainTable);
    FirstTabField = edtArquivo;
    TF_DetailGrid5::FormShow();
    if (ModoDevolucao()) {
        // Done after the base FormShow, so nothing it does to these two controls can enable them
        // again.
        B_Novo->SetEnabled(false);
        Novo1->SetEnabled(false);
    }
    if (edtArquivo->CanFocus())
        edtArquivo->SetFocus();
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_NovoClick()
{
    if (edtArquivo->CanFocus())
        edtArquivo->SetFocus();
    TF_DetailGrid5::B_NovoClick();
}

void TF_Titulo_Pagar_Detalhe_Anexos::ChamaGrava()
{
    if (!ModoDevolucao()) {
        // If this throws, the line that clears the path is skipped, so a second attempt still has
        // the file.
        TF_DetailGrid5::ChamaGrava();
        arquivoAnexado.clear();
        return;
    }
    // Read first: nothing of the wizard's unit of work is written when the file cannot be read.
    const bool novoArquivo = !arquivoAnexado.isEmpty();
    const QByteArray conteudo = novoArquivo ? LeArquivo() : QByteArray();
    db::Query& anexo = *MainTable;
    try {
        // The order matters: Post closes the edit, ApplyUpdates sends the row, and only then can
        // the UPDATE by id find it. CommitUpdates comes last, so the changes count as applied only
        // once the content is written too.
        anexo.Post();
        anexo.ApplyUpdates();
        if (novoArquivo)
            GravaConteudo(conteudo);
        anexo.CommitUpdates();
        arquivoAnexado.clear();
    } catch (...) {
        // Returns the row to editing so the user can correct it and save again. A failure of Edit
        // itself is swallowed, so the throw below still reports the original error.
        try {
            anexo.Edit();
        } catch (...) {
        }
        throw;
    }
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick()
{
    QString arquivo;
    if (!ui::OpenDialog(arquivo, QStringLiteral("*.*")))
        return;
    // A row being inserted or edited already accepts values; only a browsed one must be switched
    // first.
    if (MainTable->State() == db::DataSetState::Browse)
        MainTable->Edit();
    // The full path stays in memory for reading later; the row gets just the name, so
    // "/docs/nota.pdf" is stored as "nota.pdf".
    arquivoAnexado = arquivo;
    MainTable->FieldByName(QStringLiteral("NOME_ARQUIVO"))->Value = QFileInfo(arquivo).fileName();
    if (edtDescricao->CanFocus())
        edtDescricao->SetFocus();
}

// With no file picked, as when only the description changed, the stored content is left alone.
void TF_Titulo_Pagar_Detalhe_Anexos::GravaArquivo()
{
    if (!arquivoAnexado.isEmpty())
        GravaConteudo(LeArquivo());
}

QByteArray TF_Titulo_Pagar_Detalhe_Anexos::LeArquivo() const
{
    QFile arquivo(arquivoAnexado);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw platform::Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                                      .arg(arquivoAnexado, arquivo.errorString()));
    const QByteArray conteudo = arquivo.readAll();
    // readAll reports no failure of its own and returns what it got, so without this check a
    // partly read file would be saved as complete.
    if (arquivo.error() != QFileDevice::NoError)
        throw platform::Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                                      .arg(arquivoAnexado, arquivo.errorString()));
    return conteudo;
}

// Replaces the whole content. MainTable must still be on the saved row, with its id filled in.
void TF_Titulo_Pagar_Detalhe_Anexos::GravaConteudo(const QByteArray& conteudo)
{
    db::Query grava;
    grava.SQL = QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = :ARQUIVO "
                               "WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS");
    grava.ParamByName(QStringLiteral("ARQUIVO"))->AsBlob = conteudo;
    grava.ParamByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->Value =
        MainTable->FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS"))->Value();
    grava.ExecSQL();
}
