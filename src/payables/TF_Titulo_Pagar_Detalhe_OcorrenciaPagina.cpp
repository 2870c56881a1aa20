// The page "Ocorrências" of the payable-title detail: dated events of the title, added through the
// occurrence dialog and deleted under the rights of the user and the order of the title-changing
// ones. The title is saved before and read again after, as the database may change it.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "payables/TF_Titulo_Pagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "payables/TF_Titulo_Pagar_Ocorrencia.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QDateTime>

namespace {

// Shows the message and throws Abort, so it does not return. The checks below rely on that and go
// straight on to the next step without an else or a return.
void recusa(const QString& texto, ui::MsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    throw platform::Abort();
}

} // namespace

// Wires the page: how rows are written, the menu, the buttons and the defaults of a new row.
// Q_HistoricoOcorrencia, DBGrid4 and the two buttons are used without being created here and must
// already exist.
void TF_Titulo_Pagar_Detalhe::CriaPaginaOcorrencias()
{
    UPD_HistoricoOcorrencia = new db::UpdateSql(this);
    UPD_HistoricoOcorrencia->setObjectName(QStringLiteral("UPD_HistoricoOcorrencia"));
    UPD_HistoricoOcorrencia->InsertSQL = QStringLiteral(
        R"(INSERT /*PRG #4044*/ INTO TARVO_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR,
  SEQUENCIAL_TITULO_PAGAR, DATA, DATA_CRIACAO, USUARIO, COMPLEMENTO, OBSERVACAO)
VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :DATA_CRIACAO, :USUARIO,
  :COMPLEMENTO, :OBSERVACAO))");
    // DATA_CRIACAO is left out, so the creation moment stays as inserted. The deletion order
    // checked in Q_HistoricoOcorrenciaBeforeDelete depends on it. The OLD_ parameter carries the
    // key as it was read, not as it may have been edited.
    UPD_HistoricoOcorrencia->ModifySQL = QStringLiteral(
        R"(UPDATE /*PRG #4044*/ TARVO_FIN.HISTORICO_OCORRENCIA SET ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR,
  SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA, USUARIO = :USUARIO, COMPLEMENTO = :COMPLEMENTO,
  OBSERVACAO = :OBSERVACAO
 WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA)");
    UPD_HistoricoOcorrencia->DeleteSQL = QStringLiteral(
        "DELETE /*PRG #4044*/ FROM TARVO_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = "
        ":OLD_ID_HISTORICO_OCORRENCIA");
    // With cached updates a post or delete stays in memory until ApplyUpdates sends it through the
    // statements above.
    Q_HistoricoOcorrencia->CachedUpdates = true;
    Q_HistoricoOcorrencia->UpdateObject = UPD_HistoricoOcorrencia;
    // Rows are not edited in the grid; they are added through the dialog and removed through the
    // delete button, where the checks are.
    DBGrid4->SetReadOnly(true);

    PopupOcorrencia = new ui::PopupMenu(DBGrid4, QStringLiteral("PopupOcorrencia"));
    AdicionaOcorrencia1 = new ui::MenuItem(PopupOcorrencia, QStringLiteral("AdicionaOcorrencia1"),
                                           QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert));
    ExcluiOcorrencia1 = new ui::MenuItem(PopupOcorrencia, QStringLiteral("ExcluiOcorrencia1"),
                                         QStringLiteral("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    DBGrid4->SetPopupMenu(PopupOcorrencia);

    b_add_ocorrencia->OnClick = [this] { b_add_ocorrenciaClick(); };
    b_del_ocorrencia->OnClick = [this] { b_del_ocorrenciaClick(); };
    // The menu acts only while its button does.
    AdicionaOcorrencia1->OnClick = [this] {
        if (b_add_ocorrencia->Enabled())
            b_add_ocorrencia->Click();
    };
    ExcluiOcorrencia1->OnClick = [this] {
        if (b_del_ocorrencia->Enabled())
            b_del_ocorrencia->Click();
    };
    DBGrid4->OnCellClick = [this](ui::Column& coluna) {
        if (coluna.FieldName == QLatin1String("DESCRICAO_OCORRENCIA"))
            MostraObservacaoOcorrencia();
    };

    // Fills what the user does not enter. The title's key is copied from MainTable, which is why a
    // new title is saved before an occurrence is added to it.
    Q_HistoricoOcorrencia->AfterInsert = [this](db::Query& q) {
        const QDateTime agora = RetornaDataHoraServidor();
        q.FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA"))->Value =
            ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_HISTORICO_OCORRENCIA"));
        q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value =
            MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
        q.FieldByName(QStringLiteral("USUARIO"))->Value = RetornaUsuario();
        // Both dates come from one reading of the server's clock, so they cannot fall on different
        // days. At 14:35 on the 10th, DATA becomes the 10th at 00:00 and DATA_CRIACAO keeps 14:35,
        // which orders occurrences of the same day.
        q.FieldByName(QStringLiteral("DATA"))->AsDateTime = QDateTime(agora.date(), QTime(0, 0));
        q.FieldByName(QStringLiteral("DATA_CRIACAO"))->AsDateTime = agora;
    };
    // Placed on the dataset rather than in the button's handler, so a delete made by another route
    // on this query is checked too.
    Q_HistoricoOcorrencia->BeforeDelete = [this](db::Query&) { Q_HistoricoOcorrenciaBeforeDelete(); };
}

// Reads the occurrences of the current title. It closes first, so it also serves as the refresh
// after an addition or a deletion.
void TF_Titulo_Pagar_Detalhe::AbreOcorrencias()
{
    Q_HistoricoOcorrencia->Close();
    Q_HistoricoOcorrencia->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value =
        MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    Q_HistoricoOcorrencia->Open();
}

// Saves pending changes of the title before an occurrence is handled, since the title is reloaded
// afterwards and unsaved edits would be lost. A new title is saved in any case, so that its row
// exists for the occurrence to refer to. One being edited is saved just while DATA_BAIXA is null,
// and in browse state nothing happens.
void TF_Titulo_Pagar_Detalhe::GravaAntesDaOcorrencia()
{
    const bool aberto = MainTable->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull();
    if ((aberto && MainTable->State() == db::DataSetState::Edit) ||
        MainTable->State() == db::DataSetState::Insert) {
        GravaTitulo();
        // Saving can leave the title out of edit state; this puts it back so the user can go on
        // editing.
        if (!Editando())
            MainTable->Edit();
    }
}

// Adds an occurrence in three steps: save the title, run the dialog, read title and occurrences
// again. Reloading before saving would drop the user's pending edits.
void TF_Titulo_Pagar_Detalhe::b_add_ocorrenciaClick()
{
    // 1
    GravaAntesDaOcorrencia();
    if (!Q_HistoricoOcorrencia->Active())
        AbreOcorrencias();
    // 2
    F_Titulo_Pagar_Detalhe_Ocorrencia->MainTable = Q_HistoricoOcorrencia;
    // MainTable must be assigned before this call, because the dialog's FormShow binds its
    // controls and its BeforePost check to it.
    F_Titulo_Pagar_Detalhe_Ocorrencia->NovoRegistro(*Q_HistoricoOcorrencia);
    // 3
    RecarregaTitulo();
    // The reload may leave the title merely browsing, so edit state is restored, unless no row
    // came back and there is nothing to edit.
    if (!Editando() && !MainTable->IsEmpty())
        MainTable->Edit();
    AbreOcorrencias();
}

// Deletes the current occurrence once the user's rights and its origin allow it. The remaining
// rules, on automatic rows and on order, are applied by Q_HistoricoOcorrenciaBeforeDelete when the
// row itself is deleted.
void TF_Titulo_Pagar_Detalhe::b_del_ocorrenciaClick()
{
    db::Query& q = *Q_HistoricoOcorrencia;
    if (!q.Active() || q.IsEmpty())
        return;
    // 1
    auto direitos = ConsultaComParametros(
        QStringLiteral(
            R"(SELECT /*PRG #4044*/ NVL((SELECT MAX(F.PERMITE_EXCLUIR_OCORRENCIA) FROM TARVO_RH.FUNCIONARIO F
                WHERE F.USERNAME = TRIM(USER)), 0),
       TARVO_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(:ID_OCORRENCIA_PAGAR)
  FROM DUAL)"),
        {{QStringLiteral("ID_OCORRENCIA_PAGAR"),
          q.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value()}});
    // Selecting from DUAL yields one row in every case, so no test for an empty result is needed.
    // A user without an employee row gets NULL from MAX, which NVL turns into 0, and is refused.
    if (direitos->Fields(0)->AsInteger() == 0)
        recusa(QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"), ui::mtInformation);
    // A second, separate right: that of the user to this kind of occurrence, the same function the
    // dialog consults.
    if (direitos->Fields(1)->AsInteger() == 0)
        recusa(QStringLiteral("Operação não permitida! Usuário: \"") + RetornaUsuario() +
                   QStringLiteral("\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!"),
               ui::mtError);
    // 2
    if (MainTable->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull() &&
        MainTable->State() == db::DataSetState::Edit)
        GravaAntesDaOcorrencia();
    // 3
    if (!q.FieldByName(QStringLiteral("ID_OCORRENCIA_LOGISTICA"))->IsNull())
        recusa(QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (") +
                   q.FieldByName(QStringLiteral("ID_OCORRENCIA_LOGISTICA"))->AsString() +
                   QStringLiteral("). Por favor, efetue a exclusão pela tela de Ocorrência de Logística."),
               ui::mtInformation);
    // 4
    if (ModoDevolucao()) {
        // In this mode the row is deleted without the dialog. The order is fixed: Delete runs the
        // BeforeDelete checks and marks the row in the cache, ApplyUpdates sends the DELETE, and
        // CommitUpdates then clears the cache. If a check throws, nothing is sent.
        q.Delete();
        q.ApplyUpdates();
        q.CommitUpdates();
    } else {
        F_Titulo_Pagar_Detalhe_Ocorrencia->ExcluiRegistro(q);
    }
    // 5
    RecarregaTitulo();
    // As after adding, edit state is restored when the reload has ended it and there is a title
    // row.
    if (!Editando() && !MainTable->IsEmpty())
        MainTable->Edit();
    AbreOcorrencias();
}

// Decides whether the current row may be deleted; a refusal throws, which stops the delete. Rows
// with an entry invoice, ORIGEM "A" and a note starting with "(CVF)" are refused first, whatever
// their kind. The other rules concern kinds that change the title.
void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforeDelete()
{
    db::Query& q = *Q_HistoricoOcorrencia;
    // 1
    if (!q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->IsNull() &&
        q.FieldByName(QStringLiteral("ORIGEM"))->AsString() == QLatin1String("A") &&
        q.FieldByName(QStringLiteral("OBSERVACAO"))->AsString().startsWith(QLatin1String("(CVF)")))
        recusa(QStringLiteral(
                   "Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de "
                   "Vencimento em dias Fixo. Por favor verifique."),
               ui::mtError);
    // The second column counts the title-changing occurrences created later than this one. With
    // two of them, from 10:00 and 11:00, deleting the first finds 1 and is refused, while deleting
    // the second finds 0 and passes. The comparison is strict, so the row does not count itself.
    // The LEFT JOIN keeps the kind's rule even if the title is not found.
    auto regra = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG #4044*/ NVL(O.ATUALIZA_TITULO, 0),
       (SELECT COUNT(*) FROM TARVO_FIN.HISTORICO_OCORRENCIA H
          JOIN TARVO_FIN.OCORRENCIA_PAGAR K ON K.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR
         WHERE H.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND K.ATUALIZA_TITULO = 1
           AND H.DATA_CRIACAO > (SELECT E.DATA_CRIACAO FROM TARVO_FIN.HISTORICO_OCORRENCIA E
                                  WHERE E.ID_HISTORICO_OCORRENCIA = :ID_HISTORICO_OCORRENCIA)),
       T.NUMERO_TITULO, T.DATA_BAIXA
  FROM TARVO_FIN.OCORRENCIA_PAGAR O
  LEFT JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR
 WHERE O.ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR)"),
                                       {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                                         q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value()},
                                        {QStringLiteral("ID_OCORRENCIA_PAGAR"),
                                         q.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR"))->Value()},
                                        {QStringLiteral("ID_HISTORICO_OCORRENCIA"),
                                         q.FieldByName(QStringLiteral("ID_HISTORICO_OCORRENCIA"))->Value()}});
    // Kinds that do not update the title leave nothing to undo on it, so they may be deleted in
    // any order and even after the title is written off.
    if (regra->IsEmpty() || regra->Fields(0)->AsInteger() != 1)
        return;
    // A written-off title is not changed by undoing what an occurrence did to it.
    if (!regra->Fields(3)->IsNull())
        recusa(QStringLiteral("Atenção! O título ") + regra->Fields(2)->AsString() +
                   QStringLiteral(" (chave ") +
                   q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsString() +
                   QStringLiteral(") foi baixado em ") +
                   regra->Fields(3)->AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy")) +
                   QStringLiteral(". A ocorrência não pode ser excluída."),
               ui::mtInformation);
    // 2: no title-changing occurrence of the title is newer than this one
    if (regra->Fields(1)->AsInteger() > 0)
        recusa(QStringLiteral(
                   "Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do "
                   "titulo devem ser excluídas de acordo com a ordem de criação das mesmas, a última "
                   "criada deverá ser a primeira a ser excluída."),
               ui::mtError);
}

// Shows the note of the clicked occurrence in a separate window. It does nothing without a current
// row or with an empty text, so no blank window appears.
void TF_Titulo_Pagar_Detalhe::MostraObservacaoOcorrencia()
{
    db::Query& q = *Q_HistoricoOcorrencia;
    if (!q.Active() || q.IsEmpty())
        return;
    const QString texto = q.FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR"))->AsString();
    if (texto.isEmpty())
        return;
    // Made anew for each showing and freed after ShowModal returns; the text must be set before,
    // as ShowModal holds this method until the window closes.
    auto* visor = ui::CreateForm<TF_Titulo_Pagar_Ocorrencia>(nullptr);
    visor->Memo1->SetText(texto);
    visor->ShowModal();
    visor->Free();
}
