/*
 * Edits the instruction window's current row in place: the three editors are bound to that
 * window's DS_Instrucao, and the form keeps no copy of the data. Showing the form stamps the row's
 * date. Confirming checks the complement by the kind the window reports, writes the row's fields
 * and sets the OK result last, so a failed check throws before the dialog is accepted.
 */
#include "receivables/TF_Instrucao_Titulo_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Instrucao_Titulo.h"

#include <QDateTime>

QPointer<TF_Instrucao_Titulo_Detalhe> F_Instrucao_Titulo_Detalhe;

namespace {

// Focus moves only to a control that exists and can take it, so callers need no checks of their
// own.
void foca(ui::ControlBase* c)
{
    if (c && c->CanFocus())
        c->SetFocus();
}

} // namespace

TF_Instrucao_Titulo_Detalhe::TF_Instrucao_Titulo_Detalhe(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Instrucao_Titulo_Detalhe"));
    SetCaption(QStringLiteral("Detalhes Instrução"));
    resize(460, 260);
    auto* janela = dynamic_cast<TF_Instrucao_Titulo*>(owner);
    // With an owner of another type the cast gives null and the three editors are built without a
    // data source.
    db::DataSource* fonte = janela ? janela->DS_Instrucao : nullptr;
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Complemento"));
    Label1->SetBounds(8, 44, 100, 15);
    DBEditComplemento = new ui::DBEdit(this, QStringLiteral("DBEditComplemento"), fonte, QStringLiteral("COMPLEMENTO"));
    DBEditComplemento->SetBounds(8, 60, 200, 21);
    DBEditComplemento->SetMaxLength(30);
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Data"));
    Label2->SetBounds(220, 44, 60, 15);
    DBDateEditData = new ui::DBDateEdit(this, QStringLiteral("DBDateEditData"), fonte, QStringLiteral("DATA"));
    DBDateEditData->SetBounds(220, 60, 100, 21);
    DBDateEditData->SetEnabled(false);
    Label3 = new ui::Label(this, QStringLiteral("Label3"), QStringLiteral("Observação"));
    Label3->SetBounds(8, 90, 100, 15);
    DBMemoObservacao = new ui::DBMemo(this, QStringLiteral("DBMemoObservacao"), fonte, QStringLiteral("OBSERVACAO"));
    DBMemoObservacao->SetBounds(8, 106, 440, 140);
    DBMemoObservacao->MaxLength = 1024;
    KeyPreview = true;
}

void TF_Instrucao_Titulo_Detalhe::FormKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    TFilter::FormKeyDown(key, shift);
    // Insert confirms like the OK button. The key is cleared first because B_OKClick can leave by
    // an exception.
    if (key == Qt::Key_Insert) {
        key = 0;
        B_OKClick();
    }
}

TF_Instrucao_Titulo* TF_Instrucao_Titulo_Detalhe::Janela() const
{
    // The global window comes first and the parent is the fallback. The result can be null;
    // B_OKClick then has an empty kind and skips the number and date checks.
    return F_Instrucao_Titulo ? F_Instrucao_Titulo.data() : dynamic_cast<TF_Instrucao_Titulo*>(parentWidget());
}

void TF_Instrucao_Titulo_Detalhe::FormShow()
{
    TFilter::FormShow();
    foca(DBEditComplemento);
    // Each showing overwrites the row's date with the current day, time cut to midnight: 14:35
    // becomes 00:00. The editor stays disabled, so the user cannot change it.
    if (db::Field* data = DBDateEditData->DataLink.Field())
        data->Value = QDateTime(RetornaDataHoraServidor().date(), QTime(0, 0));
    DBDateEditData->SetEnabled(false);
}

void TF_Instrucao_Titulo_Detalhe::B_OKClick()
{
    TF_Instrucao_Titulo* janela = Janela();
    db::Field* campo = DBEditComplemento->GetField();
    // What the edits show is what counts, typed or set by the instruction's rules.
    const QString texto = DBEditComplemento->Text().trimmed();
    // 1
    const QString tipo = janela ? janela->TipoComplemento() : QString();
    // 2
    if (tipo == QLatin1String("N")) {
        double valor = 0;
        if (!db::ParseNumber(texto, valor)) {
            foca(DBEditComplemento);
            throw platform::Exception(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(texto));
        }
        // Zero passes; -5 is refused, and Abort leaves the dialog open with the focus back on the
        // complement.
        if (valor < 0) {
            ui::MessageDlg(QStringLiteral("Não são permitidos valores negativos!"), ui::mtError, {ui::mbOK});
            foca(DBEditComplemento);
            throw platform::Abort();
        }
    }
    // 3
    if (tipo == QLatin1String("D")) {
        // The text must be a real calendar date in day/month/year order: 31/02/2024 gives an
        // invalid QDate and is refused.
        const QDate data = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        if (!data.isValid()) {
            ui::MessageDlg(QStringLiteral("Data inválida. Por favor, verifique!"), ui::mtError, {ui::mbOK});
            foca(DBEditComplemento);
            throw platform::Abort();
        }
    }
    // 4: the typed complement is the row's, for one title as for several.
    if (campo && campo->DataSet()->State() != db::DataSetState::Browse) {
        // Fields are written only while the row is being inserted or edited. The cuts at 30 and
        // 1024 characters match the editors' own limits.
        campo->AsString = DBEditComplemento->Text().left(30);
        if (db::Field* observacao = DBMemoObservacao->DataLink.Field())
            observacao->AsString = DBMemoObservacao->Text().left(1024);
    }
    // 5
    SetModalResult(ui::mrOk);
}
