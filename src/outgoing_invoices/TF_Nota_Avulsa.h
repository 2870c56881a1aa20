#pragma once
// The manual outgoing-invoice list: the owner of the query of the notes typed by hand. What the
// receivable windows read of it stands here: whether it exists, its current note and its company;
// and the printing of the current note's bank slips.
#include "framework/TF_EntryGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

class TF_Nota_Avulsa : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa(QWidget* owner = nullptr);

    db::Query* Q_Nota_Saida;
    db::DataSource* DS_Nota_Saida;
    // The companies the user may see; its current row is the window's company.
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;

    // The bank slips of the current note ("Detalhe Nota Faturada"); no control runs it.
    void b_imprime_boletoClick();
};

extern QPointer<TF_Nota_Avulsa> F_Nota_Avulsa;
