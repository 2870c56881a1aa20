/*
 * Turns an exception nobody caught into something on the screen. Translate sorts it: a
 * platform::Abort ends silently, a text containing CTB_ONLINE goes to the listing of
 * inconsistencies, and the rest goes to MostraMensagem, which asks the database for a user text
 * and shows this form modally. The listing falls back on MostraMensagem when one of its own steps
 * fails. sMensagemTecnica keeps the raw text between the showing and a copy to the clipboard.
 */
#include "framework/TF_Erro.h"

#include "framework/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

#include <QApplication>
#include <QClipboard>
#include <QStyle>

QPointer<TF_Erro> F_Erro;

namespace {

// Each call uses its own short-lived query, and a database failure passes through to the caller;
// ListaInconsistencias depends on that to pick its cleanup.
void executaBloco(const QString& bloco)
{
    db::Query consulta;
    consulta.DatabaseName = QStringLiteral("Data_Base");
    consulta.SQL = bloco;
    consulta.ExecSQL();
}

const QString kGravaInconsistencia =
    QStringLiteral("BEGIN  TARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
// Both statements sit in one PL/SQL block, so a single ExecSQL runs the package reset and then the
// delete.
const QString kZeraInconsistencia =
    QStringLiteral("BEGIN  TARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                   "TARVO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");

} // namespace

TF_Erro::TF_Erro(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_Erro"));
    SetCaption(QStringLiteral("Mensagem"));
    SetBorderStyle(ui::BorderStyle::bsNone);
    resize(420, 220);
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    setAutoFillBackground(true);

    Image1 = new ui::Label(this, QStringLiteral("Image1"));
    Image1->SetAlign(ui::Align::alClient);
    Image1->setFrameStyle(QFrame::Box);
    Image2 = new ui::Label(this, QStringLiteral("Image2"));
    Image2->SetBounds(16, 16, 48, 48);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    SpeedButton1 = new ui::SpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&OK"));
    SpeedButton1->SetBounds(170, 180, 80, 28);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    Memo1 = new ui::Memo(this, QStringLiteral("Memo1"));
    Memo1->SetBounds(76, 16, 328, 150);
    Memo1->SetReadOnly(true);
    Memo1->setFrameStyle(QFrame::NoFrame);

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Copiarinformaestcnicas1"),
                                               QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->OnClick = [this] { Copiarinformaestcnicas1Click(); };
    Fechar1 =
        new ui::MenuItem(PopupMenu1, QStringLiteral("Fechar1"), QStringLiteral("Fechar"), Qt::Key_Return);
    Fechar1->OnClick = [this] { SpeedButton1Click(); };
    Memo1->SetPopupMenu(PopupMenu1);
    // Image1 fills the whole client area, so it goes to the bottom of the stacking order; above
    // its siblings it would cover the memo and the button.
    Image1->lower();
}

void TF_Erro::Translate(std::exception_ptr error)
{
    // An exception_ptr can't be asked for its type, so it is rethrown and caught; the empty
    // catch-all only lets the other types go on to the text test below.
    try {
        std::rethrow_exception(error);
    } catch (const platform::Abort&) {
        return; // the action already told the user
    } catch (...) {
    }
    const QString mensagem = ui::ExceptionMessage(error);
    if (mensagem.contains(QLatin1String("CTB_ONLINE")))
        ListaInconsistencias();
    else
        MostraMensagem(mensagem);
}

void TF_Erro::MostraMensagem(const QString& tecnica)
{
    // Stored before the lookup, so the copy command has the raw text even when the lookup fails.
    sMensagemTecnica = tecnica;
    QString texto;
    try {
        db::Query consulta;
        consulta.DatabaseName = QStringLiteral("Data_Base");
        consulta.SQL = QStringLiteral("select tarvo.pkg_erro.mensagem_erro(:1) mensagem from dual");
        consulta.ParamByName(QStringLiteral("1"))->AsString = tecnica;
        consulta.Open();
        texto = consulta.FieldByName(QStringLiteral("mensagem"))->AsString;
    } catch (...) {
        // Without the database (connection lost ...) the technical text is all there is.
        texto = tecnica;
    }
    Memo1->SetText(texto);
    ShowModal();
}

// The rows must be written before the form's query runs and cleared once the listing ends, shown
// or not. If the first block fails, nothing was listed and the clearing is skipped.
void TF_Erro::ListaInconsistencias()
{
    try {
        executaBloco(kGravaInconsistencia);
        try {
            ui::CreateForm(F_ProcessarContabilizacaoInconsistencia);
            db::Query& inconsistencias = *F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
            inconsistencias.Close();
            inconsistencias.Open();
            if (!inconsistencias.IsEmpty())
                F_ProcessarContabilizacaoInconsistencia->ShowModal();
        } catch (...) {
            if (F_ProcessarContabilizacaoInconsistencia)
                F_ProcessarContabilizacaoInconsistencia->Free();
            try {
                executaBloco(kZeraInconsistencia);
            } catch (...) {
                // The listing's own failure is the one the user needs to see.
            }
            // The nested handler has ended by now, so this rethrows the listing's failure and not
            // the cleanup's.
            throw;
        }
        if (F_ProcessarContabilizacaoInconsistencia)
            F_ProcessarContabilizacaoInconsistencia->Free();
        // Outside the inner try, so a failure here is reported by the outer catch without a second
        // attempt at clearing.
        executaBloco(kZeraInconsistencia);
    } catch (...) {
        // A failure of the listing itself still reaches the user, as an ordinary message.
        MostraMensagem(ui::ExceptionMessage(std::current_exception()));
    }
}

QString TF_Erro::InformacoesTecnicas() const
{
    const QStringList linhas{QStringLiteral("****** Mensagem Exibida ******"), Memo1->Text(), QString(),
                             QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString texto;
    for (const QString& linha : linhas)
        texto += linha + QStringLiteral("\r\n");
    return texto;
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QApplication::clipboard()->setText(InformacoesTecnicas());
}

void TF_Erro::SpeedButton1Click()
{
    SetModalResult(ui::mrOk);
}
