/*
 * Builds a grid in which only the volume count can be typed, while the columns that identify the
 * note are read-only. The grid is wired to an empty data source at construction and receives its
 * records when the window is shown.
 */
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada_Volumes.h"

#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

QPointer<TF_Nota_Faturada_Volumes> F_Nota_Faturada_Volumes;

TF_Nota_Faturada_Volumes::TF_Nota_Faturada_Volumes(QWidget* owner) : TF_DetailGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Faturada_Volumes"));
    SetCaption(QStringLiteral("Alterar Volumes Nota Fiscal Saída"));
    resize(560, 360);
    DS_Notas = new db::DataSource(this);
    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_Notas);
    DBGrid1->SetAlign(ui::Align::alClient);
    // One row per column: field, title, width and whether it is read-only. The titles hold accents
    // and are therefore decoded as UTF-8 below, the field names as Latin-1.
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
        bool leitura;
    } colunas[] = {
        {"NUMERO_PEDIDO", "No. Pedido", 75, true},
        {"NOTA_SAIDA", "No. Nota", 75, true},
        {"RAZAO_SOCIAL", "Razão Social Cliente", 280, true},
        {"QUANTIDADE_VOLUMES", "Volume", 80, false},
    };
    for (const auto& c : colunas)
        DBGrid1->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura)->ReadOnly = c.leitura;
    FirstTabField = DBGrid1;
    // Only the volumes of the list's notes change here; notes are added in the detail window.
    B_Novo->SetVisible(false);
    Novo1->SetVisible(false);
}

void TF_Nota_Faturada_Volumes::FormShow()
{
    // MainTable is taken at showing time, not at construction, and before the base FormShow, which
    // therefore runs with the grid already connected.
    DS_Notas->SetDataSet(MainTable);
    TF_DetailGrid2::FormShow();
}
