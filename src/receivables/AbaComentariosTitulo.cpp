/*
 * Builds a comments tab at run time and decides who may change or delete a comment, leaving the
 * editing itself to a follow-up window that shares the tab's data source. Selecting the tab runs
 * Carrega, which reads the comments of the title current in the list window. The buttons check the
 * row and the user before passing the query on to that window. New rows get their key, time, user
 * and title from Q_ComentarioAfterInsert. Modify and delete do nothing until the query is open and
 * has a row.
 */
#include "receivables/AbaComentariosTitulo.h"

#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "receivables/TF_Acompanhamento_Titulo_Receber.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QDateTime>

namespace receivables {

// Two separate grounds allow a deletion. The first needs the author himself and permiteUsuario;
// the second needs permiteOutros and a collection user, and does not look at the author. So with
// permiteUsuario off, a collection user can still delete his own comment through permiteOutros,
// while an ordinary user is refused for his own and for others' comments.
bool PodeExcluirComentario(const ParametroExclusaoComentario& p, const QString& autor, const QString& usuario)
{
    if (!p.existe)
        return false;
    if (p.permiteUsuario && autor == usuario)
        return true;
    return p.permiteOutros && p.usuarioCobranca;
}

} // namespace receivables

const QString AbaComentariosTitulo::kRecusaAlteracao =
    QStringLiteral("Não foi possível alterar o comentário. Apenas o usuário de criação poderá altera-lo!");
const QString AbaComentariosTitulo::kRecusaExclusao =
    QStringLiteral("Não foi possível excluir o comentário. Por favor, verifique os parametros de ") +
    QStringLiteral("\"Crédito e Cobrança\"") + QStringLiteral(" nos Parâmetros de Vendas!");
const QString AbaComentariosTitulo::kCaption = QStringLiteral("Mensagem do Sistema");

namespace {

// The list window must exist when this is called, as its global pointer is dereferenced directly.
// The reference gives the row on which the list stands at that moment.
db::Query& lista()
{
    return *F_Titulo_Receber_Novo->Q_Titulo_Receber;
}

} // namespace

AbaComentariosTitulo::AbaComentariosTitulo(TF_Titulo_Receber_Novo_Detalhe& janela)
    : QObject(&janela), m_janela(janela)
{
    setObjectName(QStringLiteral("AbaComentariosTitulo"));
    ui::TabSheet* aba = janela.TabSheet6;

    // COMENTARIO is cut for the grid; the follow-up window reads and writes COMENTARIO_COMPLETO,
    // so that the text after the 200th character survives an edit.
    Q_Comentario = new db::Query(this);
    Q_Comentario->setObjectName(QStringLiteral("Q_Comentario"));
    Q_Comentario->SQL = QStringLiteral(R"(SELECT /*PRG #4050*/ *
  FROM (SELECT C.ID_COMENTARIO_TITULO_RECEBER, C.SEQUENCIAL_TITULO_RECEBER, C.DATA_OCORRENCIA,
               SUBSTR(C.COMENTARIO, 1, 200) COMENTARIO, C.DATA_PROX_OCORRENCIA, C.USUARIO,
               C.ID_OCORRENCIA_TITULO_RECEBER, C.SEQUENCIAL_CHEQUE_PRE, C.COMENTARIO COMENTARIO_COMPLETO
          FROM TARVO_FIN.COMENTARIO_TITULO_RECEBER C
         WHERE C.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)
 ORDER BY DATA_OCORRENCIA DESC)");
    Upd_Comentario = new db::UpdateSql(this);
    Upd_Comentario->setObjectName(QStringLiteral("Upd_Comentario"));
    // The column COMENTARIO is written from :COMENTARIO_COMPLETO; binding the shortened field
    // instead would store 200 characters and lose the rest. The row is found by the OLD_ key, the
    // value it had when read.
    Upd_Comentario->ModifySQL = QStringLiteral(R"(UPDATE TARVO_FIN.COMENTARIO_TITULO_RECEBER
   SET ID_COMENTARIO_TITULO_RECEBER = :ID_COMENTARIO_TITULO_RECEBER,
       SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER, DATA_OCORRENCIA = :DATA_OCORRENCIA,
       COMENTARIO = :COMENTARIO_COMPLETO, DATA_PROX_OCORRENCIA = :DATA_PROX_OCORRENCIA, USUARIO = :USUARIO,
       ID_OCORRENCIA_TITULO_RECEBER = :ID_OCORRENCIA_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE
 WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER)");
    Upd_Comentario->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_FIN.COMENTARIO_TITULO_RECEBER
  (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, DATA_OCORRENCIA, COMENTARIO, DATA_PROX_OCORRENCIA,
   USUARIO, ID_OCORRENCIA_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE)
VALUES (:ID_COMENTARIO_TITULO_RECEBER, :SEQUENCIAL_TITULO_RECEBER, :DATA_OCORRENCIA, :COMENTARIO_COMPLETO,
        :DATA_PROX_OCORRENCIA, :USUARIO, :ID_OCORRENCIA_TITULO_RECEBER, :SEQUENCIAL_CHEQUE_PRE))");
    Upd_Comentario->DeleteSQL = QStringLiteral(R"(DELETE FROM TARVO_FIN.COMENTARIO_TITULO_RECEBER
 WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER)");
    // Posted rows stay in the cache, and the statements above are used when they are applied. This
    // class does not call ApplyUpdates itself; it hands the query to the follow-up window.
    Q_Comentario->CachedUpdates = true;
    Q_Comentario->UpdateObject = Upd_Comentario;
    Q_Comentario->AfterInsert = [this](db::Query&) { Q_ComentarioAfterInsert(); };
    // The cut matches the SUBSTR of the query, so a 450-character comment shows the same first 200
    // characters after a post as after a fresh read.
    Q_Comentario->BeforePost = [](db::Query& q) {
        // The grid shows what the window wrote.
        q.FieldByName(QStringLiteral("COMENTARIO"))->Value =
            q.FieldByName(QStringLiteral("COMENTARIO_COMPLETO"))->AsString().left(200);
    };
    DS_Comentario = new db::DataSource(this);
    DS_Comentario->setObjectName(QStringLiteral("DS_Comentario"));
    DS_Comentario->SetDataSet(Q_Comentario);

    QParametroVenda = new db::Query(this);
    QParametroVenda->setObjectName(QStringLiteral("QParametroVenda"));
    // The user is tested in the ON clause, not in WHERE, so the parameter row survives with a null
    // PU.USUARIO when the user is no collection user. In WHERE it would remove the row, and the
    // delete rule would take the company as having no parameters at all.
    QParametroVenda->SQL =
        QStringLiteral(R"(SELECT /*PRG #4050*/ P.BO_PERMITE_USUARIO_EXCLUIR, P.BO_PERMITE_OUTROS_EXCLUIR,
       PU.USUARIO
  FROM TARVO_VEN.PARAMETROS P
  LEFT JOIN TARVO_VEN.PARAMETROS_USUARIO_COBRANCA PU
    ON PU.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND PU.USUARIO = :USUARIO
 WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA)");

    Panel_Comentario = new ui::Panel(aba, QStringLiteral("Panel_Comentario"));
    Panel_Comentario->SetAlign(ui::Align::alRight);
    Panel_Comentario->setFixedWidth(100);
    // Captions and hints are decoded as UTF-8 because they hold accented letters; the object names
    // are plain ASCII. Buttons are 25 high and placed at 8, 38 and 68, which leaves a gap of 5.
    auto botao = [this](const char* nome, const char* texto, const char* dica, int y) {
        auto* b = new ui::SpeedButton(Panel_Comentario, QLatin1String(nome), QString::fromUtf8(texto),
                                      QString::fromUtf8(dica));
        b->SetBounds(6, y, 88, 25);
        return b;
    };
    b_add_adiciona = botao("b_add_adiciona", "Adiciona", "", 8);
    b_Mod_Comentario = botao("b_Mod_Comentario", "Modifica",
                             "O comentário só poderá ser alterado pelo mesmo usuário que criou.", 38);
    b_Del_comentario =
        botao("b_Del_comentario", "Exclui",
              "A exclusão só será possível caso os paramêtros de venda estejam configurados.", 68);
    b_add_adiciona->OnClick = [this] { b_add_adicionaClick(); };
    b_Mod_Comentario->OnClick = [this] { b_Mod_ComentarioClick(); };
    b_Del_comentario->OnClick = [this] { b_exclui_comentarioClick(); };

    DBGrid4 = new ui::DbGrid(aba, QStringLiteral("DBGrid4"), DS_Comentario);
    DBGrid4->SetAlign(ui::Align::alClient);
    // Nothing is typed into the grid, so every change has to pass the checks of the button
    // handlers.
    DBGrid4->SetReadOnly(true);
    DBGrid4->SetRowSelect(true);
    DBGrid4->SetHint(QStringLiteral("Duplo clique para visualizar o comentário"));
    DBGrid4->AddColumn(QStringLiteral("DATA_OCORRENCIA"), QStringLiteral("Data"), 120)->DisplayFormat =
        QStringLiteral("dd/mm/yyyy hh:nn");
    DBGrid4->AddColumn(QStringLiteral("COMENTARIO"), QStringLiteral("Comentário"), 420);
    DBGrid4->AddColumn(QStringLiteral("DATA_PROX_OCORRENCIA"), QStringLiteral("Próx. Acompanhamento"), 150)
        ->DisplayFormat = QStringLiteral("dd/mm/yyyy");
    DBGrid4->AddColumn(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 100);
    DBGrid4->OnDblClick = [this] { DBGrid4DblClick(); };

    // The window is created once and works on DS_Comentario, so it follows the row selected in the
    // grid. The data source therefore has to exist before this line.
    F_Acompanhamento = ui::CreateForm<TF_Acompanhamento_Titulo_Receber>(&janela, DS_Comentario);

    // Every selection of the tab reads the comments again.
    connect(janela.PageControl1, &QTabWidget::currentChanged, this, [this] {
        // The signal comes for every page of the control, so the other tabs are filtered out here.
        // The list window is tested as well because Carrega takes the title's key from it.
        if (m_janela.PageControl1->ActivePage() == m_janela.TabSheet6 && F_Titulo_Receber_Novo)
            ui::Guard([this] { Carrega(); });
    });
}

// The query is closed before the parameter changes so that opening it runs the SELECT again for
// the title now current in the list. Q_ComentarioAfterInsert takes the same CHAVE, so new comments
// belong to the title whose comments are shown.
void AbaComentariosTitulo::Carrega()
{
    Q_Comentario->Close();
    Q_Comentario->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value =
        lista().FieldByName(QStringLiteral("CHAVE"))->Value();
    Q_Comentario->Open();
}

// Fills the fields the user does not type, at insertion rather than at save, because InsertSQL
// binds all of them. USUARIO set here is the author that the modify and delete checks compare
// later, and DATA_OCORRENCIA comes from the workstation's clock.
void AbaComentariosTitulo::Q_ComentarioAfterInsert()
{
    db::Query& q = *Q_Comentario;
    q.FieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))->Value =
        ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_COMENTARIO_TITULO_RECEBER"));
    q.FieldByName(QStringLiteral("DATA_OCORRENCIA"))->Value = QDateTime::currentDateTime();
    q.FieldByName(QStringLiteral("USUARIO"))->Value = RetornaUsuario();
    q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value =
        lista().FieldByName(QStringLiteral("CHAVE"))->Value();
}

void AbaComentariosTitulo::b_add_adicionaClick()
{
    // The insert needs an open query, so a first click without a loaded tab reads the comments
    // before the new record is started.
    if (!Q_Comentario->Active())
        Carrega();
    F_Acompanhamento->NovoRegistro(*Q_Comentario);
}

void AbaComentariosTitulo::b_Mod_ComentarioClick()
{
    if (!Q_Comentario->Active() || Q_Comentario->IsEmpty())
        return;
    // Only the author may modify, and unlike deletion no sales parameter widens this. The
    // comparison is exact, including upper and lower case.
    if (Q_Comentario->FieldByName(QStringLiteral("USUARIO"))->AsString() != RetornaUsuario()) {
        ui::MessageBox(kRecusaAlteracao, kCaption, ui::MB_ICONINFORMATION);
        return;
    }
    F_Acompanhamento->AlteraRegistro(*Q_Comentario);
}

// A double click takes the same path as the modify button, so on another user's comment it ends in
// the refusal message and the window does not open.
void AbaComentariosTitulo::DBGrid4DblClick()
{
    if (Q_Comentario->Active() && !Q_Comentario->IsEmpty())
        b_Mod_ComentarioClick();
}

void AbaComentariosTitulo::b_exclui_comentarioClick()
{
    if (!Q_Comentario->Active() || Q_Comentario->IsEmpty())
        return;
    // Read once, so that the query parameter and both comparisons below work with the same user
    // name.
    const QString usuario = RetornaUsuario();
    // The parameters are read again at each click, so a changed setting counts from the next
    // deletion on. The company is that of the title in the list.
    QParametroVenda->Close();
    QParametroVenda->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value =
        lista().FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    QParametroVenda->ParamByName(QStringLiteral("USUARIO"))->Value = usuario;
    QParametroVenda->Open();
    receivables::ParametroExclusaoComentario p;
    p.existe = !QParametroVenda->IsEmpty();
    // Without a parameter row the fields are not touched and the switches keep their false
    // defaults, which refuses the deletion.
    if (p.existe) {
        p.permiteUsuario =
            QParametroVenda->FieldByName(QStringLiteral("BO_PERMITE_USUARIO_EXCLUIR"))->AsInteger() == 1;
        p.permiteOutros =
            QParametroVenda->FieldByName(QStringLiteral("BO_PERMITE_OUTROS_EXCLUIR"))->AsInteger() == 1;
        // The left join returns a null user when there is no collection entry, so this comparison
        // fails and permiteOutros alone is not enough.
        p.usuarioCobranca = QParametroVenda->FieldByName(QStringLiteral("USUARIO"))->AsString() == usuario;
    }
    if (!receivables::PodeExcluirComentario(
            p, Q_Comentario->FieldByName(QStringLiteral("USUARIO"))->AsString(), usuario)) {
        ui::MessageBox(kRecusaExclusao, kCaption, ui::MB_ICONINFORMATION);
        return;
    }
    F_Acompanhamento->ExcluiRegistro(*Q_Comentario);
}
