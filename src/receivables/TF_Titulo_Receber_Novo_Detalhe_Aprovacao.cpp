// The approval of manual titles: the coloured strip with the title's situation, the button that
// sends a title to approval (storing its occurrence report beside it) or returns it to editing,
// and the fields each situation leaves open.
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

#include <QPalette>

namespace {

// The caption doubles as the button's state: B_EnviarAprovacaoClick compares it with kEnviar to
// choose between sending and returning, so every place that sets it must use these constants.
const QString kEnviar = QStringLiteral("Enviar Aprovação");
const QString kDicaEnviar = QStringLiteral("Enviar Título para Aprovação");
const QString kRetornar = QStringLiteral("Retornar Edição");
const QString kDicaRetornar = QStringLiteral("Retornar Enviar Título Edição");

bool editando(const db::Query& q)
{
    return q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
}

} // namespace

void TF_Titulo_Receber_Novo_Detalhe::CriaAprovacao()
{
    B_EnviarAprovacao = new ui::SpeedButton(ToolBar1, QStringLiteral("B_EnviarAprovacao"), kEnviar, kDicaEnviar);
    B_EnviarAprovacao->SetFlat(true);
    B_EnviarAprovacao->OnClick = [this] { B_EnviarAprovacaoClick(); };
    B_EnviarAprovacao->SetVisible(false);
    pnlSituacaoAprovacao->SetVisible(false);
}

// Does nothing until the form is being shown and has its table. Button and strip appear together,
// and need all three conditions: the parameter demands approval, MANUAL is 1 and the radio group
// stands on "Diversos".
void TF_Titulo_Receber_Novo_Detalhe::AjustaAprovacao()
{
    if (!m_mostrando || !MainTable)
        return;
    db::Query& t = *MainTable;
    // The Active and IsEmpty tests come first so that the field is read from a loaded row; without
    // parameters no approval is demanded.
    const bool exige = Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
                       Q_Parametros->FieldByName(QStringLiteral("OBRIG_APROV_RECEBER_MANUAIS"))->AsInteger() == 1;
    const bool diversos =
        DezoveDBRadioGroup1->Items().value(DezoveDBRadioGroup1->ItemIndex()) == QLatin1String("Diversos");
    const bool mostra = exige && t.FieldByName(QStringLiteral("MANUAL"))->AsInteger() == 1 && diversos;
    B_EnviarAprovacao->SetVisible(mostra);
    pnlSituacaoAprovacao->SetVisible(mostra);
    if (!mostra)
        return;
    ColoreSituacaoAprovacao();
    // "P" offers sending; "N", "A" and "R" offer the return.
    const bool pendente = t.FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString() == QLatin1String("P");
    B_EnviarAprovacao->SetCaption(pendente ? kEnviar : kRetornar);
    B_EnviarAprovacao->SetHint(pendente ? kDicaEnviar : kDicaRetornar);
}

// Starts from the pending look and changes what the situation needs. It reads the row, so the row
// must already hold the new situation when this is called.
void TF_Titulo_Receber_Novo_Detalhe::ColoreSituacaoAprovacao()
{
    const QString situacao = MainTable->FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString();
    QColor fundo(43, 120, 228); // pending, and an empty situation with it
    QColor texto = Qt::white;
    QString rotulo = QStringLiteral("Aprovação");
    if (situacao == QLatin1String("N")) {
        fundo = Qt::yellow;
        texto = Qt::black;
    } else if (situacao == QLatin1String("A")) {
        fundo = QColor(0, 158, 15);
    } else if (situacao == QLatin1String("R")) {
        fundo = Qt::red;
        rotulo = QStringLiteral("Reprovação");
    }
    pnlSituacaoAprovacao->SetColor(fundo);
    // The label's own palette is copied and one role replaced, which leaves its other colours
    // alone.
    QPalette p = DBTextSituacaoAprovacao->palette();
    p.setColor(QPalette::WindowText, texto);
    DBTextSituacaoAprovacao->setPalette(p);
    LabelAprovacao->SetCaption(rotulo);
}

// Takes the title's present flags and overrides three of them: locking gives inserindo false and
// restrito true, unlocking the reverse, and consulta is false either way.
void TF_Titulo_Receber_Novo_Detalhe::TravaAprovacao(bool travar)
{
    receivables::SituacaoEdicao s = SituacaoAtual();
    s.consulta = false;
    // Sent, the title is locked as an invoiced one; returned, it is open as a new one.
    s.inserindo = !travar;
    s.restrito = travar;
    AplicaEstadoEdicao(receivables::EstadoEdicaoTitulo(s));
}

// Saves, refuses, asks, writes, and only then touches the screen. Each refusal or failure leaves
// by Abort after its message, so the caption, row and locks below change only after a successful
// write.
void TF_Titulo_Receber_Novo_Detalhe::B_EnviarAprovacaoClick()
{
    db::Query& t = *MainTable;
    auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
    // 1: what was typed is saved first (inside a return the wizard saves).
    if (editando(t)) {
        if (!TituloDevolucao() && t.Modified())
            Grava();
        // Saving may end the edit state; it is taken up again so the title stays open as it was
        // before the click.
        if (!editando(t))
            t.Edit();
    }
    // 2, 3
    if (!campo("DATA_BAIXA")->IsNull()) {
        ui::MessageDlg(QStringLiteral("Operação não permitida! O Título já foi baixado."), ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    // Read after the save above. With "N" the caption already reads as a return, but the click
    // ends here until the approval process has moved the title to another situation.
    const QString situacao = campo("SITUACAO_APROVACAO")->AsString();
    if (situacao == QLatin1String("N")) {
        ui::MessageDlg(QStringLiteral("Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar "
                                      "pelo processo de Aprovação para Reabrir e realizar novas alterações!."),
                       ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    // 4, 5
    const bool envia = B_EnviarAprovacao->Caption() == kEnviar;
    const QString pergunta =
        situacao == QLatin1String("A")
            ? QStringLiteral("Título a Receber já Aprovado! Deseja Deseja remover a aprovação?")
            : QStringLiteral("Deseja ") +
                  (envia ? QStringLiteral("Enviar para Aprovação") : QStringLiteral("Retornar para Edição")) +
                  QStringLiteral(" o Título à Receber?");
    if (ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;

    // 6, 7: the new situation and, when sending, the occurrence report stored with it are one unit
    // of work: a failure leaves the stored and the shown situation as they were.
    const QVariant chave = campo("CHAVE")->Value();
    const QString nova = envia ? QStringLiteral("N") : QStringLiteral("P");
    db::Database& banco = db::Database::Get(t.DatabaseName);
    // Inside a transaction someone else opened, this method neither commits nor rolls back; the
    // exception thrown below tells the owner of the failure.
    const bool propria = !banco.InTransaction();
    // Declared outside the try because the row is refreshed from it after the commit.
    std::unique_ptr<db::Query> naMemoria;
    try {
        // The row as it will read, prepared before anything is written.
        naMemoria = ConsultaComParametros(
            QStringLiteral("SELECT :situacao SITUACAO_APROVACAO, :descricao DESCRICAO_SITUACAO_APROVACAO, "
                           ":situacao SITUACAO_APROVA, NULL DATA_APROVA, NULL USUARIO_APROVA, NULL DATA_APROVACAO, "
                           "NULL USUARIO_APROVACAO FROM DUAL"),
            {{QStringLiteral("situacao"), nova},
             {QStringLiteral("descricao"),
              envia ? QStringLiteral("Aguardando Aprovação") : QStringLiteral("Pendente")}});
        if (propria)
            banco.StartTransaction();
        db::Query atualiza;
        // Both directions clear the approval date and user, so a returned or resent title carries
        // no trace of an earlier approval.
        atualiza.SQL = QStringLiteral(R"(BEGIN
  UPDATE TARVO_FIN.TITULO_RECEBER
     SET SITUACAO_APROVACAO = :SITUACAO_APROVACAO, DATA_APROVACAO = NULL, USUARIO_APROVACAO = NULL
   WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER;
END;)");
        atualiza.ParamByName(QStringLiteral("SITUACAO_APROVACAO"))->Value = nova;
        atualiza.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value = chave;
        atualiza.ExecSQL();
        // Runs before the commit: an exception in the report also undoes the new situation. A
        // return to editing stores no report.
        if (envia)
            F_Titulo_Receber_Novo->GeraRelatorio(chave, RetornaDataHoraServidor().date(), 1);
        if (propria)
            banco.Commit();
    } catch (const std::exception& e) {
        // The failure may come from the SELECT above, before StartTransaction, when there is
        // nothing to roll back.
        if (propria && banco.InTransaction())
            banco.Rollback();
        // platform::Exception carries its text as a QString; other exceptions give bytes in the
        // local encoding.
        const auto* erro = dynamic_cast<const platform::Exception*>(&e);
        ui::MessageDlg(QStringLiteral("Falha ao enviar o Título à Receber para Aprovação. Erro: ") +
                           (erro ? erro->message() : QString::fromLocal8Bit(e.what())),
                       ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    // 8 to 10: the stored values become the row's own, so the title has nothing more to save.
    B_EnviarAprovacao->SetCaption(envia ? kRetornar : kEnviar);
    B_EnviarAprovacao->SetHint(envia ? kDicaRetornar : kDicaEnviar);
    // Must precede the colouring, which reads SITUACAO_APROVACAO from the row: after sending it
    // finds "N" and paints yellow.
    t.RefreshRecord(*naMemoria);
    ColoreSituacaoAprovacao();
    TravaAprovacao(envia);
}
