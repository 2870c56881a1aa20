/*
 * Shows the messages stored for one receivable title in a read-only grid. The constructor builds
 * the query, its data source and the grid but opens nothing. On show, the title's key is read from
 * the current row of the title list, bound to the query and the query opened, so the list window
 * must exist with its query on a row. The rows are then sized to their text.
 */
#include "receivables/TF_Titulo_Receber_Inconsistencias.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

#include <QHeaderView>

TF_Titulo_Receber_Inconsistencias::TF_Titulo_Receber_Inconsistencias(QWidget* owner) : TCF_DetailGrid7(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Receber_Inconsistencias"));
    SetCaption(QStringLiteral("Detalhes Inconsistência"));
    resize(620, 320);
    // Nothing to create or save here.
    B_Novo->SetVisible(false);
    B_Grava->SetVisible(false);

    Q_Inconsistencias = new db::Query(this);
    Q_Inconsistencias->setObjectName(QStringLiteral("Q_Inconsistencias"));
    Q_Inconsistencias->SQL = QStringLiteral(
        "select id_titulo_receb_inconsistencia, sequencial_titulo_receber, mensagem from "
        "tarvo_fin.titulo_receb_inconsistencia where sequencial_titulo_receber = :sequencial_titulo_receber "
        "order by id_titulo_receb_inconsistencia");
    Q_Inconsistencias->ReadOnly = true;
    DS_Inconsistencias = new db::DataSource(this);
    DS_Inconsistencias->setObjectName(QStringLiteral("DS_Inconsistencias"));
    DS_Inconsistencias->SetDataSet(Q_Inconsistencias);

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_Inconsistencias);
    DBGrid1->SetAlign(ui::Align::alClient);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    DBGrid1->AddColumn(QStringLiteral("MENSAGEM"), QStringLiteral("Inconsistência"), 580);
    // One memo column filling the width; each row as tall as its text.
    DBGrid1->setWordWrap(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void TF_Titulo_Receber_Inconsistencias::FormShow()
{
    TCF_DetailGrid7::FormShow();
    db::Query& titulos = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
    db::Field* titulo = titulos.FindField(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
    // The list selects the key twice, through T.* and as CHAVE, so both fields give the same
    // value; the alias is asked for when the column's own name is not found.
    if (!titulo)
        titulo = titulos.FieldByName(QStringLiteral("CHAVE"));
    // Closing first lets the window be shown again for another title: the new key takes effect at
    // the next Open.
    Q_Inconsistencias->Close();
    Q_Inconsistencias->ParamByName(QStringLiteral("sequencial_titulo_receber"))->Value = titulo->Value();
    Q_Inconsistencias->Open();
    AjustaLinhas();
}

void TF_Titulo_Receber_Inconsistencias::AjustaLinhas()
{
    DBGrid1->resizeRowsToContents();
}
