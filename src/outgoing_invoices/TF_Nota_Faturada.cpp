#include "outgoing_invoices/TF_Nota_Faturada.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

QPointer<TF_Nota_Faturada> F_Nota_Faturada;

TF_Nota_Faturada::TF_Nota_Faturada(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Faturada"));
    SetCaption(QStringLiteral("Notas Faturadas"));
    Q_Nota_Fiscal = new db::Query(this);
    Q_Nota_Fiscal->setObjectName(QStringLiteral("Q_Nota_Fiscal"));
    AddComponent(Q_Nota_Fiscal, ui::ComponentKind::Query);
    Q_Nota_Fiscal->SQL = QStringLiteral(R"(SELECT N.*
  FROM TARVO_MAT.NOTA_SAIDA N
 WHERE N.SEQUENCIAL_ROMANEIO = :romaneio
 ORDER BY N.SEQUENCIAL_NOTA_SAIDA)");
    DS_Nota_Fiscal = new db::DataSource(this);
    DS_Nota_Fiscal->SetDataSet(Q_Nota_Fiscal);
    MainTable = Q_Nota_Fiscal;
}
