#pragma once
// The list of payable titles and the owner of the one query through which a title is
// inserted, changed and deleted: windows of other areas create it hidden, position or insert
// a row of Q_TituloPagar and hand it to the title detail window.
#include "framework/TF_EntryGrid2.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
class UpdateSql;
} // namespace db

namespace ui {
class DbGrid;
}

class TF_Titulo_Pagar : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar(QWidget* owner = nullptr);
    ~TF_Titulo_Pagar() override;

    // The companies the user may see, plus 0 "<Todas>".
    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    // Parameters chave (> 0: that title only), empresa (0: every company), Usuario (species
    // the user may issue), aberto, liquidado, vencido ("S" selects open, settled, overdue).
    db::Query* Q_TituloPagar;
    db::UpdateSql* UpdateSQL1;
    db::DataSource* DS_TituloPagar;
    ui::DbGrid* DBGrid1;

    // "O" while another window drives the list, "T" once shown.
    QString v_origem = QStringLiteral("O");
    // Set by callers inserting a title of their own (entry invoice, advance): the detail
    // window then lets the local company be edited.
    bool titulo = false;

    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void Q_TituloPagarAfterInsert();
    void Q_TituloPagarBeforePost();

    // --- for windows of other areas driving the list ---
    // The title query's text as created, kept by a caller before it reopens the query.
    QString SQL_INICIAL_Filtro;
    // Opens the list on one title (0: every title) of every company and state; the user's
    // species rights still apply.
    void AbreNaChave(const QVariant& chave);
    // Opens the list as a caller adding a title of its own and inserts the row it fills.
    db::Query& InsereTitulo();

private:
    // aberto, liquidado and vencido select every state until a caller or the show says otherwise.
    void PadroesTituloPagar();
    void ParametrosTitulo(const QVariant& chave);
};

extern QPointer<TF_Titulo_Pagar> F_Titulo_Pagar;
