/*
 * Collects the details of a monitoring request and leaves them in its public controls and flags
 * for the caller to read; it saves nothing itself. The caller must put the property ids into
 * CLAUSULA_IN before showing the form, since FormShow loads the property list from there. After
 * the form closes, vConfirmaSolicitacao tells whether the request was confirmed.
 */
#include "purchase_orders/TF_OrdemCompraDetalhePrioridadeMonitoramento.h"

#include "framework/RotinasControles.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

QPointer<TF_OrdemCompraDetalhePrioridadeMonitoramento> F_OrdemCompraDetalhePrioridadeMonitoramento;

TF_OrdemCompraDetalhePrioridadeMonitoramento::TF_OrdemCompraDetalhePrioridadeMonitoramento(QWidget* owner)
    : TF_Global_Form(owner)
{
    setObjectName(QStringLiteral("F_OrdemCompraDetalhePrioridadeMonitoramento"));
    SetCaption(QStringLiteral("Prioridade Solicitação Monitoramento"));
    resize(520, 300);

    btnSolicitar = new ui::SpeedButton(ToolBar1, QStringLiteral("btnSolicitar"), QStringLiteral("&Solicitar"),
                                       QStringLiteral("Solicitar"));
    btnSolicitar->Tag = 1;
    btnCancelar = new ui::SpeedButton(ToolBar1, QStringLiteral("btnCancelar"), QStringLiteral("&Cancelar"));
    btnCancelar->Tag = 2;
    for (ui::SpeedButton* b : {btnSolicitar, btnCancelar}) {
        ToolBar1->AddControl(b);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    btnSolicitar->OnClick = [this] { btnSolicitarClick(); };
    btnCancelar->OnClick = [this] { btnCancelarClick(); };

    Q_Propriedade = new db::Query(this);
    Q_Propriedade->setObjectName(QStringLiteral("Q_Propriedade"));
    AddComponent(Q_Propriedade, ui::ComponentKind::Query);
    // In the order the caller listed them: the order's own property first.
    Q_Propriedade->SQL = QStringLiteral(R"(SELECT /*PRG# 3362*/ P.ID_PROPRIEDADE_RURAL, P.DESCRICAO AS "Descrição",
       P.CEP AS "Cep", P.ENDERECO || ', ' || P.NUMERO AS "Endereço", P.TELEFONE AS "Telefone"
  FROM TARVO.CLAUSULA_IN C
  JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = C.NUMERO
 WHERE C.CHAVE = 26
 ORDER BY C.ROWID)");
    DS_Propriedade = new db::DataSource(this);
    DS_Propriedade->setObjectName(QStringLiteral("DS_Propriedade"));
    DS_Propriedade->SetDataSet(Q_Propriedade);

    auto* corpo = new ui::Panel(this, QStringLiteral("pnlCorpo"));
    corpo->SetAlign(ui::Align::alClient);
    pnlPropriedade = new ui::Panel(corpo, QStringLiteral("pnlPropriedade"));
    pnlPropriedade->SetBounds(8, 6, 496, 48);
    lblPropriedade = new ui::Label(pnlPropriedade, QStringLiteral("lblPropriedade"), QStringLiteral("Propriedade Rural"));
    lblPropriedade->SetBounds(4, 2, 200, 15);
    cmbPropriedade = new ui::LookupComboBox(pnlPropriedade, QStringLiteral("cmbPropriedade"));
    cmbPropriedade->SetBounds(4, 20, 486, 22);
    cmbPropriedade->SetStyle(ui::ComboStyle::csDropDownList);
    cmbPropriedade->SetKeyField(QStringLiteral("ID_PROPRIEDADE_RURAL"));
    // These names must match the aliases in the query exactly, accents and capitals included.
    cmbPropriedade->SetListField(QStringLiteral("Descrição;Cep;Endereço;Telefone"));
    cmbPropriedade->SetListSource(DS_Propriedade);

    rdgPrioridade = new ui::RadioGroup(corpo, QStringLiteral("rdgPrioridade"), QStringLiteral("Prioridade da Consulta"));
    // The position of an item is its value, so reordering these texts would swap normal and
    // urgent.
    rdgPrioridade->SetItems({QStringLiteral("Normal"), QStringLiteral("Urgente")});
    rdgPrioridade->SetColumns(2);
    rdgPrioridade->SetBounds(8, 58, 496, 58);
    gbObservacao = new ui::GroupBox(corpo, QStringLiteral("gbObservacao"), QStringLiteral("Observação"));
    gbObservacao->SetBounds(8, 120, 496, 110);
    edtObservacao = new ui::Memo(gbObservacao, QStringLiteral("edtObservacao"));
    edtObservacao->SetAlign(ui::Align::alClient);
}

// Sets the flag once, at creation. FormShow does not touch it, so a value the caller gives it
// before showing the form is kept.
void TF_OrdemCompraDetalhePrioridadeMonitoramento::FormCreate()
{
    vNovaSolicitacao = false;
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::FormShow()
{
    // Cleared on each showing, so closing the form without btnSolicitar counts as not confirmed,
    // even after an earlier confirmed use.
    vConfirmaSolicitacao = false;
    OrganizaToolBar(ToolBar1);
    edtObservacao->SetText(QString());
    // Reopening reads the ids the caller has just listed. The combo box is reloaded after that,
    // and before a key is selected in it.
    Q_Propriedade->Close();
    Q_Propriedade->Open();
    cmbPropriedade->ReloadList();
    Q_Propriedade->First();
    // Preselects the first property, or nothing when the list is empty.
    cmbPropriedade->SetKeyValue(Q_Propriedade->IsEmpty() ? QVariant()
                                                         : Q_Propriedade->Fields(0)->Value());
    // The choice is shown from two properties up. With one, the panel is hidden but the key set
    // above still holds that property, so the caller can read it the same way.
    pnlPropriedade->SetVisible(Q_Propriedade->RecordCount() > 1);
}

void TF_OrdemCompraDetalhePrioridadeMonitoramento::btnSolicitarClick()
{
    // Set before Close(), so the answer is in place when the caller regains control.
    vConfirmaSolicitacao = true;
    Close();
}

// The flag stays false, as FormShow left it.
void TF_OrdemCompraDetalhePrioridadeMonitoramento::btnCancelarClick()
{
    Close();
}
