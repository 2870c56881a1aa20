/*
 * Edits one occurrence row in a dataset that the caller assigns to MainTable before the dialog is
 * shown. Showing it binds the controls, hooks the check before posting and stamps the server's
 * date. Leaving the kind's code, or picking one in the search, looks the kind up and decides
 * whether the complement box is free, masked, prefilled or disabled. The box is not bound to data:
 * its change handler copies the text to COMPLEMENTO. Posting checks the user's right to the kind
 * again and refuses an empty complement, and a refusal shows its message and throws Abort.
 */
#include "payables/TF_Titulo_Pagar_Detalhe_Ocorrencia.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>

// The one shared instance, used by the title detail without creating it there. A QPointer turns
// null when the form is destroyed.
QPointer<TF_Titulo_Pagar_Detalhe_Ocorrencia> F_Titulo_Pagar_Detalhe_Ocorrencia;

// Lays out the controls and wires their events. DS_Ocorrencia has no dataset yet; it gets
// MainTable in FormShow, because the caller chooses the dataset after construction.
TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"));
    SetCaption(QStringLiteral("Detalhes Ocorrências"));
    resize(520, 300);
    DS_Ocorrencia = new db::DataSource(this);
    DS_Ocorrencia->setObjectName(QStringLiteral("DS_Ocorrencia"));
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Data"));
    Label1->SetBounds(8, 48, 80, 15);
    DBDateEdit1 =
        new ui::DBDateEdit(this, QStringLiteral("DBDateEdit1"), DS_Ocorrencia, QStringLiteral("DATA"));
    DBDateEdit1->SetBounds(8, 64, 100, 21);
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Ocorrência"));
    Label2->SetBounds(120, 48, 80, 15);
    DBEdit1 =
        new ui::DBEdit(this, QStringLiteral("DBEdit1"), DS_Ocorrencia, QStringLiteral("ID_OCORRENCIA_PAGAR"));
    DBEdit1->SetBounds(120, 64, 60, 21);
    b_ocorrencia = new ui::SpeedButton(this, QStringLiteral("b_ocorrencia"), QStringLiteral("..."));
    b_ocorrencia->SetBounds(182, 63, 23, 22);
    DBText1 = new ui::DBText(this, QStringLiteral("DBText1"), DS_Ocorrencia,
                             QStringLiteral("DESCRICAO_OCORRENCIA"));
    DBText1->SetBounds(210, 67, 300, 15);
    Label3 = new ui::Label(this, QStringLiteral("Label3"), QStringLiteral("Complemento"));
    Label3->SetBounds(8, 92, 100, 15);
    // Unlike its neighbours this box has no data source, since its mask and content depend on the
    // kind. DezoveMaskEdit1Change carries what is typed into the row.
    DezoveMaskEdit1 = new ui::MaskEdit(this, QStringLiteral("DezoveMaskEdit1"));
    DezoveMaskEdit1->SetBounds(8, 108, 200, 21);
    DezoveMaskEdit1->SetMaxLength(100);
    Label4 = new ui::Label(this, QStringLiteral("Label4"), QStringLiteral("Observação"));
    Label4->SetBounds(8, 136, 100, 15);
    DBMemo1 = new ui::DBMemo(this, QStringLiteral("DBMemo1"), DS_Ocorrencia, QStringLiteral("OBSERVACAO"));
    DBMemo1->SetBounds(8, 152, 500, 130);
    DBMemo1->MaxLength = 1024;
    FirstTabField = DBEdit1;

    b_ocorrencia->OnClick = [this] { b_ocorrenciaClick(); };
    TeclaPesquisa(DBEdit1, b_ocorrencia, false);
    DBEdit1->OnExit = [this] { DBEdit1Exit(); };
    DezoveMaskEdit1->OnChange = [this] { DezoveMaskEdit1Change(); };
}

// Requires MainTable to be set. The instance is reused, so the binding, the hook and the state of
// the complement box are set anew at each showing.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow()
{
    DS_Ocorrencia->SetDataSet(MainTable);
    // Set on the caller's dataset itself, so a post is checked however it is started, and
    // replacing whatever BeforePost handler was there.
    MainTable->BeforePost = [this](db::Query&) { MainTableBeforePost(); };
    TF_DetailGrid2::FormShow();
    // Removes the mask, text and disabled state that the previous kind may have left behind.
    DezoveMaskEdit1->SetEditMask(QString());
    DezoveMaskEdit1->setText(QString());
    DezoveMaskEdit1->SetEnabled(true);
    // The date is the server's day at midnight, so 14:35 on the 10th becomes the 10th at 00:00. It
    // is written for a row being edited as well as for a new one, and the date box is then
    // disabled so the user cannot alter it.
    if (MainTable->State() == db::DataSetState::Insert || MainTable->State() == db::DataSetState::Edit)
        MainTable->FieldByName(QStringLiteral("DATA"))->AsDateTime =
            QDateTime(RetornaDataHoraServidor().date(), QTime(0, 0));
    DBDateEdit1->SetEnabled(false);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick()
{
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    TF_DetailGrid2::B_NovoClick();
}

// Lets the user pick a kind in the shared search form, which is created on first use, and then
// treats the pick as if the code had been typed.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick()
{
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    if (!F_PesquisaGlobal)
        ui::CreateForm(F_PesquisaGlobal);
    F_PesquisaGlobal->Query->Close();
    // Lists just the kinds the user has a right to, so a pick from here normally passes the check
    // in DBEdit1Exit. The column order matters to ResultField below.
    F_PesquisaGlobal->Query->SQL =
        QStringLiteral(R"(SELECT descricao "Descrição", id_ocorrencia_pagar "Código"
  FROM TARVO_FIN.OCORRENCIA_PAGAR
 WHERE descricao LIKE :wordsearch
   AND TARVO_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(id_ocorrencia_pagar) = 1
 ORDER BY descricao)");
    // Column 2 of the SELECT, the code, is what Open() hands back; swapping the columns would put
    // the description into ID_OCORRENCIA_PAGAR.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolhido = F_PesquisaGlobal->Open();
    // A null result means nothing was chosen, and the row stays as it was.
    if (escolhido.isNull())
        return;
    MainTable->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value = escolhido;
    // Called directly because assigning the field does not make the focus leave the edit, and the
    // description and complement must follow the new code.
    DBEdit1Exit();
}

// Does not return: after the message it throws Abort, so callers need no return after it and a
// post in progress is stopped.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::SemPermissao(const QString& descricao)
{
    ui::MessageDlg(QStringLiteral("Operação não permitida! Usuário: \"") + RetornaUsuario() +
                       QStringLiteral("\", não tem permissão na oocorrencia a pagar: \"") + descricao +
                       QStringLiteral("\".  Por favor, verifique!"),
                   ui::mtError, {ui::mbOK});
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    throw platform::Abort();
}

// Applies the rules of the kind in the row: description, right of use, then complement. The order
// counts, as a kind without permission must stop before the complement is touched.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit()
{
    db::Query& q = *MainTable;
    // Outside insert and edit the fields cannot be written, so leaving the box while browsing
    // changes nothing.
    if (q.State() != db::DataSetState::Insert && q.State() != db::DataSetState::Edit)
        return;
    auto tipo = ConsultaComParametros(
        QStringLiteral(R"(SELECT O.TIPO_COMPLEMENTO, O.DESCRICAO, O.CAMPO_MODIFICACAO, O.COMPLEMENTO,
       TARVO_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(O.ID_OCORRENCIA_PAGAR) PERMISSAO
  FROM TARVO_FIN.OCORRENCIA_PAGAR O
 WHERE O.ID_OCORRENCIA_PAGAR = :ID)"),
        {{QStringLiteral("ID"), q.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value()}});
    const QString descricao =
        tipo->IsEmpty() ? QString() : tipo->FieldByName(QStringLiteral("DESCRICAO"))->AsString();
    // Written before the test for an unknown code, so such a code blanks the description instead
    // of leaving that of the previous kind.
    q.FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA"))->Value = descricao;
    if (tipo->IsEmpty())
        return;
    // 1
    DezoveMaskEdit1->SetEditMask(QString());
    // 2
    if (tipo->FieldByName(QStringLiteral("PERMISSAO"))->AsInteger() == 0)
        SemPermissao(descricao);
    // For kinds that ask for no complement. The "." is a filler: MainTableBeforePost rejects an
    // empty COMPLEMENTO, and the user cannot fill a disabled box.
    auto semComplemento = [&] {
        q.FieldByName(QStringLiteral("COMPLEMENTO"))->Value = QStringLiteral(".");
        DezoveMaskEdit1->SetEnabled(false);
    };
    // 4
    if (tipo->FieldByName(QStringLiteral("COMPLEMENTO"))->AsInteger() != 1) {
        semComplemento();
        return;
    }
    // 3
    DezoveMaskEdit1->SetEnabled(true);
    const QString tipoComplemento = tipo->FieldByName(QStringLiteral("TIPO_COMPLEMENTO"))->AsString();
    if (tipoComplemento == QLatin1String("D")) {
        // Type "D" asks for digits shaped as two, two and four, separated by slashes.
        DezoveMaskEdit1->SetEditMask(QStringLiteral("!99/99/0000;0;"));
    } else if (tipoComplemento == QLatin1String("C")) {
        const QString campo = tipo->FieldByName(QStringLiteral("CAMPO_MODIFICACAO"))->AsString();
        // The title's own data is read through the detail form, which may not exist. In that case
        // "U" and "R" leave the box as it is, for the user to fill.
        db::Query* titulo = F_Titulo_Pagar_Detalhe ? F_Titulo_Pagar_Detalhe->MainTable : nullptr;
        if (campo == QLatin1String("U") && titulo)
            DezoveMaskEdit1->SetText(titulo->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString());
        else if (campo == QLatin1String("R") && titulo)
            DezoveMaskEdit1->SetText(titulo->FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"))->AsString());
        else if (campo == QLatin1String("G")) {
            // Sets the box and not the field; DezoveMaskEdit1Change is what copies the "." to
            // COMPLEMENTO.
            DezoveMaskEdit1->SetText(QStringLiteral("."));
            DezoveMaskEdit1->SetEnabled(false);
        }
    } else if (tipoComplemento == QLatin1String("V")) {
        semComplemento();
    }
}

// Carries the box's text into the row. The guard matters because the text is also changed by code,
// for instance when FormShow clears it, at times when the row may not be writable.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::DezoveMaskEdit1Change()
{
    if (!MainTable ||
        (MainTable->State() != db::DataSetState::Insert && MainTable->State() != db::DataSetState::Edit))
        return;
    MainTable->FieldByName(QStringLiteral("COMPLEMENTO"))->Value = DezoveMaskEdit1->Text();
}

// Last check before the row is posted. The right is queried again because the code in the row may
// have changed since DBEdit1Exit last ran; throwing from here keeps the row from being posted.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::MainTableBeforePost()
{
    db::Query& q = *MainTable;
    // 1
    auto tipo = ConsultaComParametros(
        QStringLiteral(
            R"(SELECT O.DESCRICAO, TARVO_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(O.ID_OCORRENCIA_PAGAR)
  FROM TARVO_FIN.OCORRENCIA_PAGAR O
 WHERE O.ID_OCORRENCIA_PAGAR = :ID)"),
        {{QStringLiteral("ID"), q.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value()}});
    // Read by position, since the function's column has no alias: 0 is the description, 1 the
    // right.
    if (!tipo->IsEmpty() && tipo->Fields(1)->AsInteger() == 0)
        SemPermissao(tipo->Fields(0)->AsString());
    // 2
    if (q.FieldByName(QStringLiteral("COMPLEMENTO"))->AsString().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Por Favor informe o Complemento!"), ui::mtWarning, {ui::mbOK});
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
        throw platform::Abort();
    }
}
