/*
 * Builds the small window that edits one container row: a service order number, a container number
 * and a type chosen from a list. The constructor lays out the controls and prepares the type list
 * but leaves the three editors without a data source. Vincula has to hand them the containers'
 * data source before they can show or change a row, and FormShow then reads the types.
 */
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Container.h"

#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

QPointer<TF_Nota_Avulsa_Detalhe_Container> F_Nota_Avulsa_Detalhe_Container;

TF_Nota_Avulsa_Detalhe_Container::TF_Nota_Avulsa_Detalhe_Container(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe_Container"));
    SetCaption(QStringLiteral("Detalhes Container"));
    resize(420, 220);
    auto* corpo = new ui::Panel(this, QStringLiteral("Panel1"));
    corpo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    corpo->SetAlign(ui::Align::alClient);
    const auto rotulo = [corpo](const char* nome, const char* texto, int y) {
        (new ui::Label(corpo, QString::fromLatin1(nome), QString::fromUtf8(texto)))->SetBounds(8, y, 200, 16);
    };
    rotulo("lbl_edtNumeroOS", "Número OS", 8);
    edtNumeroOS = new ui::DBEdit(corpo, QStringLiteral("edtNumeroOS"));
    edtNumeroOS->SetBounds(8, 24, 200, 24);
    rotulo("lbl_edtNumeroContainer", "Número Container", 54);
    edtNumeroContainer = new ui::DBEdit(corpo, QStringLiteral("edtNumeroContainer"));
    edtNumeroContainer->SetBounds(8, 70, 200, 24);
    rotulo("lbl_cbTipoContainer", "Tipo Container", 100);
    cbTipoContainer = new ui::DBLookupComboBox(corpo, QStringLiteral("cbTipoContainer"));
    cbTipoContainer->SetBounds(8, 116, 260, 24);
    // The query is only created here; FormShow opens it.
    Q_TipoContainer = CriaConsulta(this, QStringLiteral("Q_TipoContainer"),
                                   QStringLiteral("SELECT CODIGO, DESCRICAO FROM TARVO_FIS.V_TIPO_CONTAINER ORDER BY CODIGO"));
    DS_TipoContainer = new db::DataSource(this);
    DS_TipoContainer->SetDataSet(Q_TipoContainer);
    cbTipoContainer->SetListSource(DS_TipoContainer);
    // CODIGO is the value matched with the row's TIPO_CONTAINER, while DESCRICAO is the text the
    // user picks from.
    cbTipoContainer->SetKeyField(QStringLiteral("CODIGO"));
    cbTipoContainer->SetListField(QStringLiteral("DESCRICAO"));
    FirstTabField = edtNumeroOS;
}

// All three editors share one data source, so they follow the same current row.
void TF_Nota_Avulsa_Detalhe_Container::Vincula(db::DataSource* containers)
{
    edtNumeroOS->SetDataSource(containers);
    edtNumeroOS->SetDataField(QStringLiteral("NUMERO_OS"));
    edtNumeroContainer->SetDataSource(containers);
    edtNumeroContainer->SetDataField(QStringLiteral("NUMERO_CONTAINER"));
    cbTipoContainer->SetDataSource(containers);
    cbTipoContainer->SetDataField(QStringLiteral("TIPO_CONTAINER"));
}

void TF_Nota_Avulsa_Detalhe_Container::FormShow()
{
    TF_DetailGrid2::FormShow();
    // Closing first forces a fresh read, so types added since the last showing appear in the list.
    Q_TipoContainer->Close();
    Q_TipoContainer->Open();
}
