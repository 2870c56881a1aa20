#pragma once
// The invoiced notes of a shipping list. The manual-invoice window keeps one hidden as a data
// holder; the receivable save rules read its current note.
#include "framework/TF_EntryGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

class TF_Nota_Faturada : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Faturada(QWidget* owner = nullptr);

    db::Query* Q_Nota_Fiscal;
    db::DataSource* DS_Nota_Fiscal;
};

extern QPointer<TF_Nota_Faturada> F_Nota_Faturada;
