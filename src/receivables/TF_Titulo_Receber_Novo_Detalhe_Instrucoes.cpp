/*
 * Runs the instruction tab of a receivable title: a cached query lists the title's instructions,
 * and adding, modifying or deleting goes through a dialog bound to that same query. The
 * constructor builds the controls and ties the query's events to the methods that fill a new row,
 * check it before posting or deletion and set the buttons. The button handlers install the
 * dialog's commit callback, run the dialog and then put the title back in edit. Abre needs the
 * title's query open, since it takes the key from it. Two flags remember which title fields this
 * tab has locked, so that it reopens no others.
 */
#include "receivables/TF_Titulo_Receber_Novo_Detalhe_Instrucoes.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "outgoing_invoices/TF_DevolucaoMercadoriaAssistente.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "receivables/TF_Titulo_Receber_Novo_Observacao_Instrucao.h"

namespace {

// The left joins keep an instruction listed even when its user, type, shipment or return has no
// row. TIPO 'V' feeds the two VISTO columns and 'A' the two APROVACAO ones; MAX holds each
// subquery to a single value. OBSERVACAO_MOSTRAR is the first 250 characters for the grid, while
// OBSERVACAO keeps the whole text for editing.
const char* const kSqlInstrucao = R"(SELECT /*PRG #4050*/ IT.DATA, IT.DATA_CRIACAO, IT.CODIGO_INSTRUCAO_COBRANCA, IT.USUARIO,
       IT.COMPLEMENTO, IT.SEQUENCIAL_INSTRUCAO_RECEBER, IT.SEQUENCIAL_TITULO_RECEBER, IT.SITUACAO_APROVACAO,
       IT.ID_BOLETIM_OCORRENCIA_DEV, IT.OBSERVACAO, U.USERNAME, SUBSTR(IT.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR,
       IC.DESCRICAO, IC.NECESSITA_APROVACAO, IC.CAMPO_MODIFICACAO,
       R.NUMERO_REMESSA, R.DATA_REMESSA, RT.DATA_RETORNO, RT.SEQUENCIAL_RETORNO,
       (SELECT MAX(A.USUARIO) FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'V') USUARIO_VISTO,
       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'V') DATA_VISTO,
       (SELECT MAX(A.USUARIO) FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'A') USUARIO_APROVACAO,
       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM TARVO_FIN.TITULO_PAGAR_APROVACAO A
         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'A') DATA_APROVACAO
  FROM TARVO_FIN.INSTRUCAO_TITULO IT
  LEFT JOIN ALL_USERS U ON U.USERNAME = IT.USUARIO_CRIACAO
  LEFT JOIN TARVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA
  LEFT JOIN TARVO_FIN.REMESSA R ON R.SEQUENCIAL_REMESSA = IT.SEQUENCIAL_REMESSA
  LEFT JOIN TARVO_FIN.RETORNO RT ON RT.SEQUENCIAL_RETORNO = IT.SEQUENCIAL_RETORNO
 WHERE IT.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
 ORDER BY IT.DATA_CRIACAO, IT.SEQUENCIAL_INSTRUCAO_RECEBER)";

// Shared by the checks before posting and before deleting, so both refuse with the same words.
const QString kDevolucaoFinanceira = QStringLiteral(
    "Esta instrução foi gerada através da uma devolução financeira, utilize este programa (Devolução Financeira) "
    "para efetuar a manutenção da instrução.");

// An insert counts as editing too, so a title not yet stored is also saved before its instructions
// are touched.
bool editando(const db::Query& q)
{
    return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
}

// Shows the message, then throws Abort, so no check after the call runs and callers need no
// return. The rights refusals pass mtInformation in place of the error icon.
[[noreturn]] void recusa(const QString& texto, ui::MsgDlgType tipo = ui::mtError)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    throw platform::Abort();
}

} // namespace

// TabSheet5 must exist by now, because the bar and the grid are built on it. The page is a QObject
// child of the detail window, and the query, update object and data source are children of the
// page, so they are destroyed along that chain.
PaginaInstrucoesTitulo::PaginaInstrucoesTitulo(TF_Titulo_Receber_Novo_Detalhe& detalhe)
    : QObject(&detalhe), m_detalhe(detalhe)
{
    setObjectName(QStringLiteral("PaginaInstrucoesTitulo"));
    QWidget* aba = detalhe.TabSheet5;
    Q_Instrucao = new db::Query(this);
    Q_Instrucao->setObjectName(QStringLiteral("Q_Instrucao"));
    Q_Instrucao->SQL = QString::fromUtf8(kSqlInstrucao);
    // Posted rows stay in memory until they are applied, which is why a save given up has to be
    // cleared by DescartaNaoGravado.
    Q_Instrucao->CachedUpdates = true;
    // The SELECT joins five tables, so the writes are spelled out for INSTRUCAO_TITULO alone.
    UpdateInstrucao = new db::UpdateSql(this);
    // Of a stored row just the observation is written back; a change to its code, date or
    // complement would not reach the table.
    UpdateInstrucao->ModifySQL = QStringLiteral(
        "UPDATE /*PRG #4050*/ TARVO_FIN.INSTRUCAO_TITULO SET OBSERVACAO = :OBSERVACAO "
        "WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER");
    // USERNAME and OBSERVACAO_MOSTRAR are left out: they are filled in memory for the grid and
    // belong to no column written here.
    UpdateInstrucao->InsertSQL = QStringLiteral(
        "INSERT /*PRG #4050*/ INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
        "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO) "
        "VALUES (:SEQUENCIAL_INSTRUCAO_RECEBER, :CODIGO_INSTRUCAO_COBRANCA, :SEQUENCIAL_TITULO_RECEBER, :DATA, "
        ":USUARIO, :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)");
    UpdateInstrucao->DeleteSQL = QStringLiteral("DELETE /*PRG #4050*/ FROM TARVO_FIN.INSTRUCAO_TITULO "
                                                "WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER");
    Q_Instrucao->UpdateObject = UpdateInstrucao;
    DSQ_Instrucao_Titulo = new db::DataSource(this);
    // Typing in a bound control does not put the row in edit; an edit has to be started
    // explicitly, through the dialog.
    DSQ_Instrucao_Titulo->AutoEdit = false;
    DSQ_Instrucao_Titulo->SetDataSet(Q_Instrucao);

    auto* barra = new ui::Panel(aba, QStringLiteral("PanelInstrucao"));
    barra->SetAlign(ui::Align::alTop);
    barra->setFixedHeight(32);
    // Buttons are 90 wide and start at 4, 98 and 192, which leaves a gap of 4 between them.
    auto botao = [barra](const char* nome, const char* texto, int x) {
        auto* b = new ui::SpeedButton(barra, QLatin1String(nome), QString::fromUtf8(texto));
        b->SetBounds(x, 4, 90, 25);
        return b;
    };
    b_AdicionaInstrucao = botao("b_AdicionaInstrucao", "Adiciona", 4);
    b_ModificaInstrucao = botao("b_ModificaInstrucao", "Modifica", 98);
    b_ExcluiInstrucao = botao("b_ExcluiInstrucao", "Exclui", 192);
    DBGridInstrucao = new ui::DbGrid(aba, QStringLiteral("DBGridInstrucao"), DSQ_Instrucao_Titulo);
    DBGridInstrucao->SetAlign(ui::Align::alClient);
    DBGridInstrucao->SetReadOnly(true);
    DBGridInstrucao->SetHint(QStringLiteral("Duplo clique para mostrar a observação"));
    // Each triple is the field, the caption and the width. Field names are plain ASCII; the
    // captions carry accents and so are read as UTF-8.
    for (const auto& [campo, titulo, largura] :
         {std::tuple{"SEQUENCIAL_INSTRUCAO_RECEBER", "Chave", 60}, std::tuple{"DATA", "Data", 120},
          std::tuple{"USERNAME", "Usuário", 90}, std::tuple{"CODIGO_INSTRUCAO_COBRANCA", "Instrução", 60},
          std::tuple{"DESCRICAO", "Descrição", 200}, std::tuple{"COMPLEMENTO", "Complemento", 90},
          std::tuple{"OBSERVACAO_MOSTRAR", "Observação", 200}, std::tuple{"NUMERO_REMESSA", "Remessa", 60},
          std::tuple{"SEQUENCIAL_RETORNO", "Retorno", 60}, std::tuple{"DATA_REMESSA", "Data Remessa", 80},
          std::tuple{"DATA_RETORNO", "Data Retorno", 80}, std::tuple{"USUARIO_VISTO", "Usuário Visto", 90},
          std::tuple{"DATA_VISTO", "Data Visto", 120}, std::tuple{"USUARIO_APROVACAO", "Usuário Aprovação", 90},
          std::tuple{"DATA_APROVACAO", "Data Aprovação", 120}, std::tuple{"DATA_CRIACAO", "Data Criação", 120}})
        DBGridInstrucao->AddColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura);
    PopupInstrucao = new ui::PopupMenu(DBGridInstrucao, QStringLiteral("PopupInstrucao"));
    Adiciona1 = new ui::MenuItem(PopupInstrucao, QStringLiteral("AdicionaInstrucao1"), QStringLiteral("Adiciona"));
    Exclui1 = new ui::MenuItem(PopupInstrucao, QStringLiteral("ExcluiInstrucao1"), QStringLiteral("Exclui"));
    PopupInstrucao->AttachItem(Adiciona1);
    PopupInstrucao->AttachItem(Exclui1);
    DBGridInstrucao->SetPopupMenu(PopupInstrucao);

    // Built after the data source it is bound to. The detail window owns it, so the page holds it
    // through a QPointer that turns null if the dialog goes first.
    F_Detalhe_Instrucao = new TF_Titulo_Receber_Novo_Detalhe_Instrucao(&detalhe, DSQ_Instrucao_Titulo);

    // The buttons are set here as well as on scrolling, so opening an empty list also leaves them
    // right. In the format MM is the month, so the minutes are NN.
    Q_Instrucao->AfterOpen = [this](db::Query& q) {
        q.FieldByName(QStringLiteral("DATA"))->DisplayFormat = QStringLiteral("DD/MM/YYYY HH:NN");
        Q_InstrucaoAfterScroll();
    };
    Q_Instrucao->AfterScroll = [this](db::Query&) { Q_InstrucaoAfterScroll(); };
    Q_Instrucao->OnNewRecord = [this](db::Query&) { Q_InstrucaoNewRecord(); };
    Q_Instrucao->BeforePost = [this](db::Query&) { Q_InstrucaoBeforePost(); };
    Q_Instrucao->BeforeDelete = [this](db::Query&) { Q_InstrucaoBeforeDelete(); };
    // A stored row read back shows the national-currency symbols as the title's currency asks.
    b_AdicionaInstrucao->OnClick = [this] { b_AdicionaInstrucaoClick(); };
    b_ModificaInstrucao->OnClick = [this] { b_ModificaInstrucaoClick(); };
    b_ExcluiInstrucao->OnClick = [this] { b_ExcluiInstrucaoClick(); };
    // The menu items follow the buttons: with the button disabled, its menu twin does nothing,
    // whatever the item's own state.
    Adiciona1->OnClick = [this] {
        if (b_AdicionaInstrucao->Enabled())
            b_AdicionaInstrucaoClick();
    };
    Exclui1->OnClick = [this] {
        if (b_ExcluiInstrucao->Enabled())
            b_ExcluiInstrucaoClick();
    };
    DBGridInstrucao->OnDblClick = [this] { DBGridInstrucaoDblClick(); };
}

PaginaInstrucoesTitulo::~PaginaInstrucoesTitulo() = default;

// Without a title window the answer is false, so a missing window does not count as consultation.
bool PaginaInstrucoesTitulo::ModoConsulta() const
{
    return F_Titulo_Receber_Novo && F_Titulo_Receber_Novo->consulta;
}

// Opening fires AfterOpen, which sets the buttons, so just the locks are left to apply by hand.
// The title window must exist.
void PaginaInstrucoesTitulo::Abre()
{
    Q_Instrucao->Close();
    Q_Instrucao->ParamByName(QStringLiteral("SEQUENCIAL"))->Value =
        F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->Value();
    Q_Instrucao->Open();
    AtualizaTravas();
}

// Sets the buttons for the current row. A row with shipment number 120 and no return counts as
// sent: deletion is off, while modification depends on the approval test alone.
void PaginaInstrucoesTitulo::Q_InstrucaoAfterScroll()
{
    db::Query& q = *Q_Instrucao;
    // Tested first because the conditions below short-circuit on it: no field is read from a
    // closed or empty query, and both buttons end up disabled.
    const bool vazio = !q.Active() || q.IsEmpty();
    const bool enviada = !vazio && (!q.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO"))->IsNull() ||
                                     !q.FieldByName(QStringLiteral("NUMERO_REMESSA"))->IsNull());
    const bool exclui = !vazio && !enviada && !ModoConsulta();
    b_ExcluiInstrucao->SetEnabled(exclui);
    Exclui1->SetEnabled(exclui);
    bool modifica = !vazio;
    // With the setting at 0, or not a number, any row can be modified. Otherwise a row is closed
    // when its type needs approval and its situation is "A"; either condition alone leaves it
    // open.
    if (modifica && BuscaValorConfig(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() != 0)
        modifica = !(q.FieldByName(QStringLiteral("NECESSITA_APROVACAO"))->AsInteger() == 1 &&
                     q.FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString() == QLatin1String("A"));
    b_ModificaInstrucao->SetEnabled(modifica);
}

// Fills what the dialog does not ask for. The key is drawn when the row is started, not when it is
// saved, so the row has its identity before any check runs.
void PaginaInstrucoesTitulo::Q_InstrucaoNewRecord()
{
    db::Query& q = *Q_Instrucao;
    q.FieldByName(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"))->Value =
        ProximoSequencial(QStringLiteral("tarvo_fin.sq_instrucao_titulo"));
    q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value =
        F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->Value();
    // USUARIO receives the user's code, which is stored; USERNAME is for the grid, which would
    // otherwise stay blank until the list is read again.
    q.FieldByName(QStringLiteral("USUARIO"))->Value = RetornaCodigoUsuario();
    q.FieldByName(QStringLiteral("USERNAME"))->AsString = RetornaUsuario();
    // One reading of the server's clock serves both fields. The user may then change DATA, but
    // DATA_CRIACAO keeps the moment of creation, on which the deletion order rests.
    const QDateTime agora = RetornaDataHoraServidor();
    q.FieldByName(QStringLiteral("DATA"))->Value = agora;
    q.FieldByName(QStringLiteral("DATA_CRIACAO"))->Value = agora;
}

// Every refusal ends in Abort. The order matters: the code must be present before its type can be
// looked up, and the type's data serve the steps after it. Step 4 repeats the query's SUBSTR in
// memory, so an observation of 300 characters shows its first 250 in the grid without a new read.
void PaginaInstrucoesTitulo::Q_InstrucaoBeforePost()
{
    db::Query& q = *Q_Instrucao;
    TF_Titulo_Receber_Novo_Detalhe_Instrucao* dlg = F_Detalhe_Instrucao.data();
    // 1
    const QVariant codigo = q.FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value();
    if (codigo.isNull() || codigo.toString().trimmed().isEmpty()) {
        // The message is shown here and not through recusa because the focus has to move to the
        // code between the message and the Abort.
        ui::MessageDlg(QStringLiteral("É necessário informar uma instrução de cobrança! Por Favor verifique! ."),
                       ui::mtError, {ui::mbOK});
        if (dlg && dlg->DBEditInstrucao->CanFocus())
            dlg->DBEditInstrucao->SetFocus();
        throw platform::Abort();
    }
    // 2
    auto tipo = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG #4050*/ campo_modificacao, descricao, visivel_titulo_receber, "
                       "TARVO_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(codigo_instrucao_cobranca) permissao "
                       "FROM TARVO_FIN.INSTRUCAO_COBRANCA WHERE codigo_instrucao_cobranca = :codigo"),
        {{QStringLiteral("codigo"), codigo}});
    // A code the dialog refused on leaving it is not stored either.
    if (q.State() == db::DataSetState::Insert &&
        (tipo->IsEmpty() || tipo->FieldByName(QStringLiteral("visivel_titulo_receber"))->AsInteger() != 1)) {
        // Reached for a new row alone: a stored one can still have its observation changed after
        // its type was hidden or removed.
        ui::MessageDlg(QStringLiteral("A instrução de cobrança informada não é válida."), ui::mtError, {ui::mbOK});
        if (dlg && dlg->DBEditInstrucao->CanFocus())
            dlg->DBEditInstrucao->SetFocus();
        throw platform::Abort();
    }
    // This holds for stored rows as well, so changing an observation also needs the right over the
    // instruction's type.
    if (!tipo->IsEmpty() && tipo->FieldByName(QStringLiteral("permissao"))->AsInteger() == 0)
        recusa(QStringLiteral("Operação não permitida! Usuário: \"") + RetornaUsuario() +
                   QStringLiteral("\", não tem permissão na instrução de cobrança: \"") +
                   tipo->FieldByName(QStringLiteral("descricao"))->AsString() +
                   QStringLiteral("\".  Por favor, verifique"),
               ui::mtInformation);
    // 3
    if (!tipo->IsEmpty() && tipo->FieldByName(QStringLiteral("campo_modificacao"))->AsString() == QLatin1String("I")) {
        // Types with the letter "I" are turned away in edit as well as in insert. MessageBox is
        // used for its own window title, which recusa does not offer.
        ui::MessageBox(QStringLiteral("ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser "
                                      "cadastrada a partir do programa específico para inclusão de instruções -> "
                                      "\"Cadastro de Instruções\""),
                       QStringLiteral(".:: Atenção ::."), ui::MB_OK | ui::MB_ICONINFORMATION);
        throw platform::Abort();
    }
    // 4
    q.FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR"))->AsString =
        q.FieldByName(QStringLiteral("OBSERVACAO"))->AsString().left(250);
    // 5
    if (!q.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->IsNull())
        recusa(kDevolucaoFinanceira);
    // 6: the complement is asked for when the instruction's type opens it.
    if (dlg && dlg->DBEditComplemento->Enabled() && !dlg->DBEditComplemento->ReadOnly() &&
        q.State() == db::DataSetState::Insert &&
        q.FieldByName(QStringLiteral("COMPLEMENTO"))->AsString().trimmed().isEmpty())
        recusa(QStringLiteral("É necessário preencher o complemento para esta instrução! Por Favor verifique! ."));
}

// Checks the order of deletion first, then the origin. The user's rights were already tested in
// b_ExcluiInstrucaoClick, before the dialog was asked to delete.
void PaginaInstrucoesTitulo::Q_InstrucaoBeforeDelete()
{
    db::Query& q = *Q_Instrucao;
    // 1: instructions that update the title go in the reverse order of their creation.
    const QVariant codigo = q.FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value();
    // A type whose flag is anything but 1 skips the order check and may be deleted in any order.
    const bool atualiza = BuscaCampo(QStringLiteral("TARVO_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("ATUALIZA_TITULO"),
                                     QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), QString(), codigo)
                              .toInt() == 1;
    if (atualiza) {
        // The maximum is taken over this title's updating instructions alone, so a later one that
        // leaves the title unchanged does not block the deletion.
        auto ultima = ConsultaComParametros(
            QStringLiteral("SELECT /*PRG #4050*/ MAX(IT.DATA_CRIACAO) FROM TARVO_FIN.INSTRUCAO_TITULO IT "
                           "JOIN TARVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = "
                           "IT.CODIGO_INSTRUCAO_COBRANCA WHERE IT.SEQUENCIAL_TITULO_RECEBER = :titulo AND "
                           "IC.ATUALIZA_TITULO = 1"),
            {{QStringLiteral("titulo"), q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value()}});
        // With updating instructions created at 10:00 and 11:00, deleting the first is refused
        // because the maximum is 11:00; once the 11:00 one is gone, the other passes. Two created
        // at the same instant may go in either order, and a null maximum blocks nothing.
        if (!ultima->Fields(0)->IsNull() &&
            ultima->Fields(0)->AsDateTime() != q.FieldByName(QStringLiteral("DATA_CRIACAO"))->AsDateTime())
            recusa(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados "
                                  "do titulo devem ser excluídas de acordo com a ordem de criação das mesmas, a "
                                  "última criada deverá ser a primeira a ser excluída."));
    }
    // 2
    if (!q.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->IsNull())
        recusa(kDevolucaoFinanceira);
}

// Called before each add, modify and delete, replacing the previous callback. It refreshes the
// title because an instruction may change the title's own data; the bool it receives is not used.
void PaginaInstrucoesTitulo::InstalaAtualizacao()
{
    TF_Titulo_Receber_Novo_Detalhe* detalhe = &m_detalhe;
    F_Detalhe_Instrucao->OnCommit = [detalhe](bool) { detalhe->AtualizaTituloReceber(); };
}

// Does nothing when the title is closed, empty or already in edit, so the handlers may call it
// after any save or refresh without testing the state.
void PaginaInstrucoesTitulo::TituloEmEdicao()
{
    db::Query& titulo = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
    if (titulo.Active() && !titulo.IsEmpty() && !editando(titulo))
        titulo.Edit();
}

void PaginaInstrucoesTitulo::DescartaNaoGravado()
{
    // A save that failed and was then given up leaves its row in the cache: the list shows only
    // what is stored.
    if (Q_Instrucao->UpdatesPending())
        Q_Instrucao->CancelUpdates();
    // Cancelling may change the current row or leave none, so the buttons are worked out again.
    Q_InstrucaoAfterScroll();
}

// The title's changes are saved before the dialog opens, so that the instruction works on stored
// values.
void PaginaInstrucoesTitulo::b_AdicionaInstrucaoClick()
{
    db::Query& titulo = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
    // The wizard's pointer is tested first since that window may not exist. While its flag is on,
    // the title is not saved beforehand.
    const bool devolucao = F_DevolucaoMercadoriaAssistente && F_DevolucaoMercadoriaAssistente->titulo_devolucao;
    if (editando(titulo) && RegistroAlterado(&titulo) && !devolucao) {
        m_detalhe.GravaSemFechar();
        TituloEmEdicao();
    }
    InstalaAtualizacao();
    F_Detalhe_Instrucao->NovoRegistro(*Q_Instrucao);
    DescartaNaoGravado();
    // Read after the dialog, when the commit callback has had its chance to refresh the title. A
    // title of 500 reduced by 500 reads 0 and sets the flag; with 1 still left the flag stays as
    // it was.
    if (titulo.FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat() == 0)
        m_detalhe.gerou_abatimento_integral = 1;
    // The new instruction may be a "T" or an "L" one, which closes fields of the title.
    AtualizaTravas();
    TituloEmEdicao();
}

// Unlike adding, this saves a title in edit whether or not it was changed. The locks are not
// applied again: a stored row keeps its type, and the locks depend on the type.
void PaginaInstrucoesTitulo::b_ModificaInstrucaoClick()
{
    db::Query& titulo = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
    if (editando(titulo)) {
        m_detalhe.GravaSemFechar();
        TituloEmEdicao();
    }
    InstalaAtualizacao();
    F_Detalhe_Instrucao->AlteraRegistro(*Q_Instrucao);
    DescartaNaoGravado();
    TituloEmEdicao();
}

// Two rights are needed: the employee's general flag for deleting instructions and the permission
// on this instruction's type. The checks of Q_InstrucaoBeforeDelete come later, on the deletion
// itself.
void PaginaInstrucoesTitulo::b_ExcluiInstrucaoClick()
{
    if (Q_Instrucao->IsEmpty())
        return;
    // USER is the database session's user, so the row read belongs to whoever is connected.
    auto direitos = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG #4050*/ F.PERMITE_EXCLUIR_INSTRUCOES, "
                       "TARVO_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(:codigo) PERMISSAO "
                       "FROM TARVO_RH.FUNCIONARIO F WHERE F.USERNAME = TRIM(USER)"),
        {{QStringLiteral("codigo"), Q_Instrucao->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value()}});
    // A user who is no employee has no right to delete either.
    if (direitos->IsEmpty() || direitos->FieldByName(QStringLiteral("PERMITE_EXCLUIR_INSTRUCOES"))->AsInteger() == 0)
        recusa(QStringLiteral("Usuário não possui permissão para excluir a Instrução !"), ui::mtInformation);
    if (direitos->FieldByName(QStringLiteral("PERMISSAO"))->AsInteger() == 0)
        recusa(QStringLiteral("Operação não permitida! Usuário: \"") + RetornaUsuario() +
                   QStringLiteral("\", não tem permissão na instrução de cobrança.  Por favor, verifique!"),
               ui::mtInformation);
    InstalaAtualizacao();
    F_Detalhe_Instrucao->ExcluiRegistro(*Q_Instrucao);
    // Deleting the last "T" or "L" instruction reopens the fields it had closed.
    AtualizaTravas();
    TituloEmEdicao();
}

// Shows the full observation, of which the grid has just the first 250 characters; a row without
// one opens nothing.
void PaginaInstrucoesTitulo::DBGridInstrucaoDblClick()
{
    if (!Q_Instrucao->Active() || Q_Instrucao->IsEmpty() ||
        Q_Instrucao->FieldByName(QStringLiteral("OBSERVACAO"))->AsString().isEmpty())
        return;
    auto* viewer = new TF_Titulo_Receber_Novo_Observacao_Instrucao(&m_detalhe, DSQ_Instrucao_Titulo);
    viewer->DBMemo1->SetReadOnly(true);
    // The viewer is freed on both ways out, and an exception goes on to the caller after that.
    try {
        viewer->ShowModal();
    } catch (...) {
        viewer->Free();
        throw;
    }
    viewer->Free();
}

// Counts in the database, not in the grid's rows, so an instruction still in the cache does not
// count. The letter is put in upper case, so "t" and "T" ask the same. COUNT returns a row even
// for no match, hence no test for an empty result.
bool PaginaInstrucoesTitulo::ExisteInstrucaoCampo(const QString& campo) const
{
    auto q = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG# 4050*/ COUNT(*) liberado FROM TARVO_FIN.INSTRUCAO_TITULO IT "
                       "JOIN TARVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = "
                       "IT.CODIGO_INSTRUCAO_COBRANCA WHERE IT.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber "
                       "AND IC.CAMPO_MODIFICACAO = :campo"),
        {{QStringLiteral("sequencial_titulo_receber"),
          F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->Value()},
         {QStringLiteral("campo"), campo.toUpper()}});
    return q->FieldByName(QStringLiteral("liberado"))->AsInteger() > 0;
}

// The discount's value and its date open and close together, since one is of no use without the
// other.
void PaginaInstrucoesTitulo::HabilitaDesconto(bool habilitado)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_detalhe.DBEditDesconto, m_detalhe.DBDateEditDesconto}) {
        w->setEnabled(habilitado);
        CorControleEdicao(w, habilitado);
    }
}

// The search button follows the edit, or a company could still be picked while the edit is closed.
void PaginaInstrucoesTitulo::HabilitaEmpresaLocal(bool habilitado)
{
    m_detalhe.DBEditEmpresaLocal->SetEnabled(habilitado);
    m_detalhe.b_EmpresaLocal->SetEnabled(habilitado);
    CorControleEdicao(m_detalhe.DBEditEmpresaLocal, habilitado);
}

// Traced for the discount: with a "T" instruction the fields close and the flag turns true; after
// its deletion the flag is still true, so they open and it turns false; on the next call both are
// false and the fields are left alone.
void PaginaInstrucoesTitulo::AtualizaTravas()
{
    if (!F_Titulo_Receber_Novo || !F_Titulo_Receber_Novo->Q_Titulo_Receber->Active())
        return;
    // A field this tab locked opens again when its instruction is gone; what the title's own
    // rules leave closed is not opened here.
    const bool desconto = ExisteInstrucaoCampo(QStringLiteral("T"));
    if (desconto || m_travouDesconto)
        HabilitaDesconto(!desconto);
    // Updated after the test above, which needs the value from the previous call.
    m_travouDesconto = desconto;
    const bool local = ExisteInstrucaoCampo(QStringLiteral("L"));
    if (local || m_travouEmpresaLocal)
        HabilitaEmpresaLocal(!local);
    m_travouEmpresaLocal = local;
}
