/*
 * Lists the paper-form layouts in a read-only grid and leaves every change to the detail window.
 * FormCreate builds that window and binds it to MainTable, so both work on the same current row;
 * the three button handlers only pass MainTable on to it. FormDestroy releases it again, and
 * because its global pointer is a QPointer, each handler tests it before use.
 */
#include "edoc/TF_LayoutNotaFiscal.h"

#include "edoc/TF_LayoutNotaFiscalDetalhe.h"
#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

QPointer<TF_LayoutNotaFiscal> F_LayoutNotaFiscal;

TF_LayoutNotaFiscal::TF_LayoutNotaFiscal(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_LayoutNotaFiscal"));
    SetCaption(QStringLiteral("Layout Nota Fiscal"));
    resize(520, 400);
    B_Localiza->SetVisible(false);
    B_Print->SetVisible(false);

    MainTable->SQL = QStringLiteral(R"(SELECT L.ID_LAYOUT_NOTA_FISCAL, L.DESCRICAO
  FROM TARVO_FIS.LAYOUT_NOTA_FISCAL L
/* Clausula WHERE */
/* Clausula ORDER BY */
 ORDER BY L.ID_LAYOUT_NOTA_FISCAL)");
    // None of these statements names the LAYOUT column, so storing a changed description here
    // leaves the template text of the row untouched.
    UPD_MainTable->InsertSQL =
        QStringLiteral("INSERT INTO TARVO_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO) "
                       "VALUES (:ID_LAYOUT_NOTA_FISCAL, :DESCRICAO)");
    UPD_MainTable->ModifySQL =
        QStringLiteral("UPDATE TARVO_FIS.LAYOUT_NOTA_FISCAL SET DESCRICAO = :DESCRICAO "
                       "WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL");
    UPD_MainTable->DeleteSQL = QStringLiteral(
        "DELETE FROM TARVO_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = :OLD_ID_LAYOUT_NOTA_FISCAL");
    MainTable->AfterInsert = [this](db::Query&) { MainTableAfterInsert(); };

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_MainTable);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->AddColumn(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), QStringLiteral("Código"), 80);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380);
    DBGrid1->SetReadOnly(true);
    DBGrid1->OnTitleClick = [this](ui::Column& coluna) { CliqueTitulo(coluna); };
    DBGrid1->OnDblClick = [this] { B_AlteraClick(); };
    Grid = DBGrid1;
}

void TF_LayoutNotaFiscal::FormCreate()
{
    // The base class goes first; the detail window is then created once and bound, before a button
    // can need it.
    TF_EntryGrid5::FormCreate();
    ui::CreateForm(F_LayoutNotaFiscalDetalhe, this);
    F_LayoutNotaFiscalDetalhe->Vincula(*MainTable);
}

void TF_LayoutNotaFiscal::FormShow()
{
    // Closing first makes the next opening run the query again, so each showing reads fresh rows.
    // The base class may already have opened it, hence the test before Open.
    MainTable->Close();
    TF_EntryGrid5::FormShow();
    if (!MainTable->Active())
        MainTable->Open();
}

void TF_LayoutNotaFiscal::FormDestroy()
{
    if (F_LayoutNotaFiscalDetalhe)
        F_LayoutNotaFiscalDetalhe->Free();
    TF_EntryGrid5::FormDestroy();
}

void TF_LayoutNotaFiscal::MainTableAfterInsert()
{
    // The key is drawn when the insert begins, not when the row is stored, so the detail window
    // can show it at once.
    MainTable->FieldByName(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"))->AsFloat =
        ProximoSequencial(QStringLiteral("TARVO_FIS.SQ_LAYOUT_NOTA_FISCAL"));
}

void TF_LayoutNotaFiscal::B_NovoClick()
{
    if (F_LayoutNotaFiscalDetalhe)
        F_LayoutNotaFiscalDetalhe->NovoRegistro(*MainTable);
}

void TF_LayoutNotaFiscal::B_AlteraClick()
{
    // Changing and deleting need a current row, so a closed or empty list makes the click do
    // nothing; a new row needs only the detail window.
    if (F_LayoutNotaFiscalDetalhe && MainTable->Active() && !MainTable->IsEmpty())
        F_LayoutNotaFiscalDetalhe->AlteraRegistro(*MainTable);
}

void TF_LayoutNotaFiscal::B_ExcluiClick()
{
    if (F_LayoutNotaFiscalDetalhe && MainTable->Active() && !MainTable->IsEmpty())
        F_LayoutNotaFiscalDetalhe->ExcluiRegistro(*MainTable);
}
