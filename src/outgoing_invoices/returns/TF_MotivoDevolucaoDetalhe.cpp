#include "outgoing_invoices/returns/TF_MotivoDevolucaoDetalhe.h"

#include "outgoing_invoices/returns/TF_MotivoDevolucao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

QPointer<TF_MotivoDevolucaoDetalhe> F_MotivoDevolucaoDetalhe;

TF_MotivoDevolucaoDetalhe::TF_MotivoDevolucaoDetalhe(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_MotivoDevolucaoDetalhe"));
    SetCaption(QStringLiteral("Motivo Devolução Detalhe"));
    resize(520, 260);
    DS_Motivo = new db::DataSource(this);
    DS_Motivo->setObjectName(QStringLiteral("DS_Motivo"));

    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Código"));
    Label1->SetBounds(8, 48, 80, 15);
    DBEdit1 = new ui::DBEdit(this, QStringLiteral("DBEdit1"), DS_Motivo, QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"));
    DBEdit1->SetBounds(8, 64, 80, 21);
    DBEdit1->SetReadOnly(true);
    DBEdit1->SetTabStop(false);
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Descrição"));
    Label2->SetBounds(96, 48, 80, 15);
    DBEdit2 = new ui::DBEdit(this, QStringLiteral("DBEdit2"), DS_Motivo, QStringLiteral("DESCRICAO"));
    DBEdit2->SetBounds(96, 64, 410, 21);
    DBEdit2->SetMaxLength(100);
    chkQuebraPeso = new ui::DBCheckBox(this, QStringLiteral("chkQuebraPeso"), QStringLiteral("Quebra de Peso"), DS_Motivo,
                                       QStringLiteral("QUEBRA_PESO"));
    chkQuebraPeso->SetBounds(8, 96, 200, 19);
    chkConfirmarMotivo =
        new ui::DBCheckBox(this, QStringLiteral("chkConfirmarMotivo"), QStringLiteral("Confirmar Motivo na Recepção Física"),
                           DS_Motivo, QStringLiteral("CONFIRMAR_MOTIVO"));
    chkConfirmarMotivo->SetBounds(8, 120, 300, 19);
    Label3 = new ui::Label(this, QStringLiteral("Label3"), QStringLiteral("Setor Ocorrência"));
    Label3->SetBounds(8, 148, 120, 15);
    cbSetor = new ui::DBLookupComboBox(this, QStringLiteral("cbSetor"), DS_Motivo,
                                       QStringLiteral("ID_SETOR_OCORRENCIA_DEVOLUCAO"));
    cbSetor->SetBounds(8, 164, 300, 21);
    Q_Setor = new db::Query(this);
    Q_Setor->setObjectName(QStringLiteral("Q_Setor"));
    AddComponent(Q_Setor, ui::ComponentKind::Query);
    Q_Setor->SQL = QStringLiteral("SELECT ID_SETOR_OCORRENCIA_DEVOLUCAO, DESCRICAO FROM TARVO_VEN.SETOR_OCORRENCIA_DEVOLUCAO "
                                  "ORDER BY DESCRICAO");
    DS_Setor = new db::DataSource(this);
    DS_Setor->SetDataSet(Q_Setor);
    cbSetor->SetListSource(DS_Setor);
    cbSetor->SetKeyField(QStringLiteral("ID_SETOR_OCORRENCIA_DEVOLUCAO"));
    cbSetor->SetListField(QStringLiteral("DESCRICAO"));
    chkAtivo = new ui::DBCheckBox(this, QStringLiteral("chkAtivo"), QStringLiteral("Ativo"), DS_Motivo,
                                  QStringLiteral("ATIVO"));
    chkAtivo->SetBounds(8, 196, 120, 19);
    FirstTabField = DBEdit2;
}

void TF_MotivoDevolucaoDetalhe::FormShow()
{
    DS_Motivo->SetDataSet(MainTable);
    Q_Setor->Close();
    Q_Setor->Open();
    cbSetor->ReloadList();
    TF_DetailGrid2::FormShow();
    // A weight-loss reason stays one; a new or ordinary reason may become one.
    const bool quebraGravada = MainTable && MainTable->State() != db::DataSetState::Insert &&
                               MainTable->FieldByName(QStringLiteral("QUEBRA_PESO"))->AsInteger() == 1;
    chkQuebraPeso->SetReadOnly(quebraGravada);
}

void TF_MotivoDevolucaoDetalhe::FormClose(ui::CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Action);
    if (Action == ui::CloseAction::caNone)
        return;
    Q_Setor->Close();
    if (F_MotivoDevolucao) {
        F_MotivoDevolucao->AbreLista();
        if (F_MotivoDevolucao->DBGrid1->CanFocus())
            F_MotivoDevolucao->DBGrid1->SetFocus();
    }
}
