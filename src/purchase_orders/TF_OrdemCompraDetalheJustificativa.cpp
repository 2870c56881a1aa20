/*
 * Asks for a reason from a database list and hands it to the caller. FormShow loads the list,
 * SpeedButton2Click refuses to finish until something is chosen, and MotivoEscolhido reads the
 * choice straight from the combo box. GravaJustificativa is a separate step: the caller runs it
 * after the form has returned mrOk, while the form still exists, because the choice is kept
 * nowhere else.
 */
#include "purchase_orders/TF_OrdemCompraDetalheJustificativa.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_OrdemCompraDetalheJustificativa> F_OrdemCompraDetalheJustificativa;

TF_OrdemCompraDetalheJustificativa::TF_OrdemCompraDetalheJustificativa(QWidget* owner) : TFilter5(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraDetalheJustificativa"));
    SetCaption(QStringLiteral("Justificativa"));
    FormPosition = ui::Position::poScreenCenter;
    resize(420, 130);
    Q_Motivo = new db::Query(this);
    Q_Motivo->setObjectName(QStringLiteral("Q_Motivo"));
    // The combo box below needs ID_MOTIVO_RECLASSIFICACAO and DESCRICAO from this result.
    Q_Motivo->SQL = QStringLiteral(
        "SELECT /*PRG# 8018*/ *\n  FROM TARVO_PEC.MOTIVO_RECLASSIFICACAO\n ORDER BY DESCRICAO");
    AddComponent(Q_Motivo, ui::ComponentKind::Query);
    DS_Motivo = new db::DataSource(this);
    DS_Motivo->SetDataSet(Q_Motivo);
    Label1 = new ui::Label(this, QStringLiteral("Label1"),
                           QStringLiteral("Informe a justificativa por modificar o valor unitário"));
    Label1->SetBounds(16, 56, 380, 16);
    DBLookupComboBox1 = new ui::DBLookupComboBox(this, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(16, 78, 380, 21);
    DBLookupComboBox1->SetKeyField(QStringLiteral("ID_MOTIVO_RECLASSIFICACAO"));
    DBLookupComboBox1->SetListField(QStringLiteral("DESCRICAO"));
    DBLookupComboBox1->SetListSource(DS_Motivo);
}

void TF_OrdemCompraDetalheJustificativa::FormShow()
{
    // Closing first forces the query to run again, so reasons added since the last showing appear.
    // The list is reloaded after the open because it is filled from this query.
    Q_Motivo->Close();
    Q_Motivo->Open();
    DBLookupComboBox1->ReloadList();
}

QVariant TF_OrdemCompraDetalheJustificativa::MotivoEscolhido() const
{
    const QVariant motivo = DBLookupComboBox1->KeyValue();
    // An invalid and a null key both come back as an empty QVariant, so callers need a single
    // isNull() test.
    return motivo.isValid() && !motivo.isNull() ? motivo : QVariant();
}

void TF_OrdemCompraDetalheJustificativa::SpeedButton2Click()
{
    // Takes the focus off the controls before the choice is read.
    SetActiveControl(nullptr);
    if (MotivoEscolhido().isNull()) {
        ui::MessageDlg(QStringLiteral("É necessário informar a Justificativa! "), ui::mtError, {ui::mbOK});
        return;
    }
    SetModalResult(ui::mrOk);
}

// Updates the row by its key and does not commit. With no choice it would write null, which the
// check in SpeedButton2Click prevents when the form ended with mrOk.
void TF_OrdemCompraDetalheJustificativa::GravaJustificativa(const QVariant& id_lote_abate_preco) const
{
    db::Query q;
    q.SQL = QStringLiteral("update /*PRG# 8018*/ TARVO_PEC.lote_abate_preco\n"
                           "   set id_motivo_reclassificacao = :id_motivo_reclassificacao\n"
                           " where id_lote_abate_preco = :id_lote_abate_preco");
    q.ParamByName(QStringLiteral("id_motivo_reclassificacao"))->Value = MotivoEscolhido();
    q.ParamByName(QStringLiteral("id_lote_abate_preco"))->Value = id_lote_abate_preco;
    q.ExecSQL();
}
