/*
 * Edits one collection instruction of a title through controls bound to the current row of the
 * data source. FormShow decides what can be changed from two states: that of the instruction row
 * and that of the title in the main form. A code typed by hand and one picked in the search window
 * both end in DBEditInstrucaoExit, which validates it, fills in the description and sets up the
 * complement field. Nothing here posts the row.
 */
#include "receivables/TF_Titulo_Receber_Novo_Detalhe_Instrucao.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

#include <QDateTime>

namespace {

// A null control, or one that cannot take the focus, is skipped silently. Callers can therefore
// ask for the code field even when FormShow has disabled it.
void foca(ui::ControlBase* c)
{
    if (c && c->CanFocus())
        c->SetFocus();
}

ui::Label* rotulo(QWidget* pai, const char* texto, int x, int y)
{
    auto* l = new ui::Label(pai, QString(), QString::fromUtf8(texto));
    l->SetBounds(x, y, 120, 15);
    return l;
}

} // namespace

TF_Titulo_Receber_Novo_Detalhe_Instrucao::TF_Titulo_Receber_Novo_Detalhe_Instrucao(QWidget* owner,
                                                                                   db::DataSource* fonte)
    : TF_DetailGrid2(owner), DSQ_Instrucao_Titulo(fonte)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Instrucao"));
    SetCaption(QStringLiteral("Detalhes Instrução"));
    resize(520, 330);
    QWidget* p = this;
    rotulo(p, "Data", 8, 48);
    DBDateEditData = new ui::DBDateEdit(p, QStringLiteral("DBDateEditData"), fonte, QStringLiteral("DATA"));
    DBDateEditData->SetBounds(8, 64, 100, 21);
    rotulo(p, "Instrução", 120, 48);
    DBEditInstrucao =
        new ui::DBEdit(p, QStringLiteral("DBEditInstrucao"), fonte, QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"));
    DBEditInstrucao->SetBounds(120, 64, 60, 21);
    b_Instrucao = new ui::SpeedButton(p, QStringLiteral("b_Instrucao"), QStringLiteral("..."));
    b_Instrucao->SetBounds(182, 64, 23, 21);
    DBEditDescricao = new ui::DBEdit(p, QStringLiteral("DBEditDescricao"), fonte, QStringLiteral("DESCRICAO"));
    DBEditDescricao->SetBounds(208, 64, 300, 21);
    // The description is never typed; DBEditInstrucaoExit copies it from the instruction that
    // matches the code.
    DBEditDescricao->SetReadOnly(true);
    rotulo(p, "Complemento", 8, 94);
    DBEditComplemento =
        new ui::DBEdit(p, QStringLiteral("DBEditComplemento"), fonte, QStringLiteral("COMPLEMENTO"));
    DBEditComplemento->SetBounds(8, 110, 200, 21);
    rotulo(p, "Observação", 8, 140);
    DBMemoObservacao = new ui::DBMemo(p, QStringLiteral("DBMemoObservacao"), fonte, QStringLiteral("OBSERVACAO"));
    DBMemoObservacao->SetBounds(8, 156, 500, 160);
    DBMemoObservacao->MaxLength = 1024;
    DBEditInstrucao->OnExit = [this] { DBEditInstrucaoExit(); };
    b_Instrucao->OnClick = [this] { b_InstrucaoClick(); };
    TeclaPesquisa(DBEditInstrucao, b_Instrucao, true);
}

// Append puts MainTable in the insert state, which is what FormShow tests to unlock the fields.
// Call it before the form is shown.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::Novo()
{
    MainTable->Append();
}

// Only a row being inserted can have its date, code and complement changed. For an existing row
// they are disabled, while the observation is left as it was.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::FormShow()
{
    FirstTabField = DBDateEditData;
    TF_DetailGrid2::FormShow();
    const bool novo = MainTable && MainTable->State() == db::DataSetState::Insert;
    for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{DBDateEditData, DBEditInstrucao,
                                                                       DBEditComplemento, DBEditDescricao, b_Instrucao})
        c->SetEnabled(novo);
    const db::Query* titulo = F_Titulo_Receber_Novo ? F_Titulo_Receber_Novo->Q_Titulo_Receber : nullptr;
    // While the title itself is being inserted, a new instruction takes the server's date at
    // midnight: 14:35 on the server is stored as 00:00 of the same day. The user cannot change it.
    // A title in edit also locks the date, but no value is set here.
    if (titulo && titulo->State() == db::DataSetState::Insert) {
        if (novo)
            MainTable->FieldByName(QStringLiteral("DATA"))->Value =
                QDateTime(RetornaDataHoraServidor().date(), QTime(0, 0));
        DBDateEditData->SetEnabled(false);
    } else if (titulo && titulo->State() == db::DataSetState::Edit) {
        DBDateEditData->SetEnabled(false);
    }
    foca(DBEditInstrucao);
}

// Validates the code and applies its rules to the row. It also runs when b_InstrucaoClick calls
// it, so it cannot assume that the user has just left the field.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::DBEditInstrucaoExit()
{
    db::Query& q = *MainTable;
    // A row that is only being viewed is left alone: no lookup is made and no field is written.
    if (q.State() == db::DataSetState::Browse)
        return;
    db::Field* complemento = q.FieldByName(QStringLiteral("COMPLEMENTO"));
    const QVariant codigo = q.FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value();
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty()) {
        complemento->Clear();
        return;
    }
    // A code that does not exist and one not visible for receivables both give an empty result, so
    // they get the same message.
    auto i = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG #4050*/ tipo_complemento, descricao, complemento, "
                       "tarvo_fin.pkg_instrucao_cobranca.permissao_usuario(codigo_instrucao_cobranca) permissao "
                       "FROM tarvo_fin.instrucao_cobranca WHERE codigo_instrucao_cobranca = :codigo AND "
                       "visivel_titulo_receber = 1"),
        {{QStringLiteral("codigo"), codigo}});
    if (i->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("A instrução de cobrança informada não é válida."), ui::mtError, {ui::mbOK});
        foca(DBEditInstrucao);
        return;
    }
    const QString descricao = i->FieldByName(QStringLiteral("descricao"))->AsString();
    if (i->FieldByName(QStringLiteral("permissao"))->AsInteger() == 0) {
        ui::MessageDlg(QStringLiteral("Operação não permitida! Usuário: \"") + RetornaUsuario() +
                           QStringLiteral("\", não tem permissão na instrução de cobrança: \"") + descricao +
                           QStringLiteral("\".  Por favor, verifique"),
                       ui::mtInformation, {ui::mbOK});
        // Unlike the plain return for an invalid code, the exception also stops whoever called
        // this method.
        throw platform::Abort();
    }
    // The complement rules of the instruction window.
    const QString tipo = i->FieldByName(QStringLiteral("tipo_complemento"))->AsString().trimmed().toUpper();
    // The mask is cleared first, or the date mask of a previous instruction would remain on one
    // that takes free text.
    DBEditComplemento->SetEditMask(QString());
    if (i->FieldByName(QStringLiteral("complemento"))->AsInteger() == 1) {
        DBEditComplemento->SetEnabled(true);
        DBEditComplemento->SetReadOnly(false);
        CorControleEdicao(DBEditComplemento, true);
        if (tipo == QLatin1String("D"))
            DBEditComplemento->SetEditMask(QStringLiteral("99/99/0000;1;_"));
        else if (tipo == QLatin1String("V")) {
            // With type V the user cannot type a complement, so a dot is stored in its place. The
            // same dot is used below when the instruction takes no complement, but there the field
            // is disabled as well.
            complemento->AsString = QStringLiteral(".");
            DBEditComplemento->SetReadOnly(true);
        }
    } else {
        complemento->AsString = QStringLiteral(".");
        DBEditComplemento->SetEnabled(false);
        CorControleEdicao(DBEditComplemento, false);
    }
    // Reached only after the code passed both the existence and the permission checks.
    q.FieldByName(QStringLiteral("DESCRICAO"))->AsString = descricao;
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::b_InstrucaoClick()
{
    // FormShow disables the button for existing rows, so this test also keeps their code from
    // being replaced through the search.
    if (!b_Instrucao->Enabled())
        return;
    foca(DBEditInstrucao);
    if (!F_PesquisaGlobal)
        ui::CreateForm(F_PesquisaGlobal);
    // The search form is global and reused, so its query and options are set again on each use.
    // The filters match the checks in DBEditInstrucaoExit, so the list offers only codes that it
    // would accept.
    db::Query& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL = QStringLiteral("SELECT descricao \"Descrição\", codigo_instrucao_cobranca \"Código\" FROM "
                           "TARVO_FIN.Instrucao_Cobranca WHERE upper(descricao) like :wordsearch AND "
                           "visivel_titulo_receber = 1 AND "
                           "tarvo_fin.pkg_instrucao_cobranca.permissao_usuario(codigo_instrucao_cobranca) = 1");
    // Points at the second column of the SELECT, the code. Changing the column order means
    // changing this number.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    MainTable->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value = codigo;
    // Assigning the field from code does not fire the control's OnExit, so the validation is
    // called directly.
    DBEditInstrucaoExit();
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::B_NovoClick()
{
    // Moving the focus makes another field that was being typed in lose it, and so run its exit
    // handling, before the base class acts.
    foca(DBEditInstrucao);
    TF_DetailGrid2::B_NovoClick();
}
