#include "freight/TF_Fretes_CTRC.h"

#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

QPointer<TF_Fretes_CTRC> F_Fretes_CTRC;

TF_Fretes_CTRC::TF_Fretes_CTRC(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_Fretes_CTRC"));
    SetCaption(QStringLiteral("Conhecimentos de Frete (CTRC)"));
    resize(760, 440);
    Q_Fretes = CriaConsulta(this, QStringLiteral("Q_Fretes"), QStringLiteral(R"(SELECT * FROM (
SELECT F.ID_FRETE_CTRC, F.SEQUENCIAL_NOTA_SAIDA, F.SEQUENCIAL_ROMANEIO, F.CODIGO_EMPRESA, F.NUMERO_CTRC,
       F.SITUACAO, F.DATA_EMISSAO, N.NOTA_SAIDA
  FROM TARVO_PEC.FRETE_CTRC F
  LEFT JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = F.SEQUENCIAL_NOTA_SAIDA
 WHERE F.SITUACAO IN (:PENDENTES, :IMPRESSOS, :CANCELADOS)
   AND F.CODIGO_EMPRESA = :EMPRESA
   AND TRUNC(F.DATA_EMISSAO) BETWEEN :DATA_INICIAL AND :DATA_FINAL) FRETES
)"));
    MainTable = Q_Fretes;
    DS_Fretes = new db::DataSource(this);
    DS_Fretes->SetDataSet(Q_Fretes);
    Q_Empresa = CriaConsulta(this, QStringLiteral("Q_Empresa"),
                             QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TARVO_FIS.EMPRESA ORDER BY 1"));
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->SetDataSet(Q_Empresa);
    Q_Empresa->Open();

    Panel_Filtro = new ui::Panel(this, QStringLiteral("Panel_Filtro"));
    Panel_Filtro->resize(width(), 34);
    Panel_Filtro->SetAlign(ui::Align::alTop);
    DBLookupComboBox1 = new ui::LookupComboBox(Panel_Filtro, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    DBLookupComboBox1->SetBounds(8, 6, 270, 22);
    DezoveDateTimeEdit1 = new ui::DateEdit(Panel_Filtro, QStringLiteral("DezoveDateTimeEdit1"));
    DezoveDateTimeEdit1->SetBounds(286, 6, 90, 22);
    DezoveDateTimeEdit2 = new ui::DateEdit(Panel_Filtro, QStringLiteral("DezoveDateTimeEdit2"));
    DezoveDateTimeEdit2->SetBounds(382, 6, 90, 22);
    cbPendentes = new ui::CheckBox(Panel_Filtro, QStringLiteral("cbPendentes"), QStringLiteral("Pendentes"));
    cbPendentes->SetBounds(482, 8, 90, 18);
    cbImpressos = new ui::CheckBox(Panel_Filtro, QStringLiteral("cbImpressos"), QStringLiteral("Impressos"));
    cbImpressos->SetBounds(574, 8, 90, 18);
    cbCancelados = new ui::CheckBox(Panel_Filtro, QStringLiteral("cbCancelados"), QStringLiteral("Cancelados"));
    cbCancelados->SetBounds(666, 8, 90, 18);

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_Fretes);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->AddColumn(QStringLiteral("NUMERO_CTRC"), QStringLiteral("CTRC"), 80);
    DBGrid1->AddColumn(QStringLiteral("NOTA_SAIDA"), QStringLiteral("Nota Fiscal"), 80);
    DBGrid1->AddColumn(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 60);
    DBGrid1->AddColumn(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 90);
    DBGrid1->SetReadOnly(true);
    Grid = DBGrid1;
    // Editing and generating bills is the freight work's; this list only shows them.
    for (ui::SpeedButton* b : {B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print})
        b->SetVisible(false);
    for (ui::MenuItem* m : {Novo1, Altera1, Exclui1, Filtro1, Imprime1})
        m->SetVisible(false);
}
