/*
 * Builds the bank list on top of the inherited form: hides B_Filtro, fills the client area with a
 * read-only grid bound to DS_MainTable, and hands that grid to the base through Grid.
 */
#include "bank_slips/TCF_Banco.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

TCF_Banco::TCF_Banco(QWidget* owner) : TF_EntryGrid5(owner)
{
    SetCaption(QStringLiteral("Banco"));
    resize(620, 420);
    B_Filtro->SetVisible(false);
    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_MainTable);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->SetReadOnly(true);
    DBGrid1->AddColumn(QStringLiteral("CODIGO_BANCO"), QStringLiteral("Código"), 60);
    DBGrid1->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 280);
    DBGrid1->AddColumn(QStringLiteral("HOME_PAGE"), QStringLiteral("Home Page"), 220);
    Grid = DBGrid1;
}
