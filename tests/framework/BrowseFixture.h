/*
 * Gives list-window tests a small table and two windows that read it. CriaProdutores has to run
 * before either window opens its query, because both select from the table it creates. Each window
 * builds a grid over its main query, hands it to the base class through Grid and passes title
 * clicks to the base class's handler. Ids then reads the query behind a window, so a test can
 * compare the rows and their order with a plain list.
 */
#pragma once
// A real table of producers for the list-window tests, and small list windows over it.
#include "TestDb.h"

#include "framework/TF_EntryGrid2.h"
#include "framework/TF_EntryGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"

#include <QVector>

// Five producers: ids 1..5, names, values and registration dates in February and March 2024.
inline void CriaProdutores(TestDb& db)
{
    // The table is created without a check for an earlier one, so call this once per database.
    db.exec(QStringLiteral("CREATE TABLE TARVO.PRODUTOR_TESTE (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), "
                           "VALOR NUMBER(15,2), DATA_CADASTRO DATE)"));
    // Row 4 has no date, and rows 2 and 3 fall on the two days around the end of February in a
    // leap year. Two names begin with "Boi", and the doubled quote in row 3 stores a single one.
    const char* linhas[] = {
        "INSERT INTO TARVO.PRODUTOR_TESTE VALUES (1, 'Boi Gordo Ltda', 1500.5, TO_DATE('01/02/2024', "
        "'DD/MM/YYYY'))",
        "INSERT INTO TARVO.PRODUTOR_TESTE VALUES (2, 'Vaca Branca', 1200, TO_DATE('29/02/2024', "
        "'DD/MM/YYYY'))",
        "INSERT INTO TARVO.PRODUTOR_TESTE VALUES (3, 'Novilha d''Oeste', 900.25, TO_DATE('01/03/2024', "
        "'DD/MM/YYYY'))",
        "INSERT INTO TARVO.PRODUTOR_TESTE VALUES (4, 'Boiada Sul', 300, NULL)",
        "INSERT INTO TARVO.PRODUTOR_TESTE VALUES (5, 'Touro Bravo', 50, TO_DATE('15/03/2024', 'DD/MM/YYYY'))",
    };
    for (const char* sql : linhas)
        db.exec(QString::fromUtf8(sql));
}

// Returns the ids in the order the query delivers them, or an empty list if the query is closed.
// It moves the cursor: the query is left on its first row, not on the row where the caller had it.
inline QVector<int> Ids(db::Query& q)
{
    QVector<int> ids;
    if (!q.Active())
        return ids;
    q.First();
    while (!q.Eof()) {
        ids << q.FieldByName(QStringLiteral("ID"))->AsInteger();
        q.Next();
    }
    q.First();
    return ids;
}

// Each marker has a line of its own below the SELECT, leaving a place for a condition and for
// another order. As it stands, the ids come out as 1, 2, 3, 4, 5.
inline const QString kSQLProdutores =
    QStringLiteral("SELECT ID, NOME, VALOR, DATA_CADASTRO FROM TARVO.PRODUTOR_TESTE\n"
                   "/* Clausula WHERE */\n"
                   "/* Clausula ORDER BY */\n"
                   "ORDER BY ID\n");

// The newer list window over the producers, with a data grid on its main query.
class TF_Produtores5 : public TF_EntryGrid5
{
public:
    // MainTable and DS_MainTable are used without being created here, so the base constructor has
    // to supply them. The query gets its text but is not opened.
    explicit TF_Produtores5(QWidget* owner = nullptr) : TF_EntryGrid5(owner)
    {
        SetCaption(QStringLiteral("Produtores"));
        MainTable->SQL = kSQLProdutores;
        DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_MainTable);
        DBGrid1->SetAlign(ui::Align::alClient);
        DBGrid1->AddColumn(QStringLiteral("ID"), QStringLiteral("Código"), 50);
        DBGrid1->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
        DBGrid1->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90);
        DBGrid1->AddColumn(QStringLiteral("DATA_CADASTRO"), QStringLiteral("Cadastro"), 80);
        DBGrid1->OnTitleClick = [this](ui::Column& c) { CliqueTitulo(c); };
        Grid = DBGrid1;
    }
    ui::DbGrid* DBGrid1;
};

// The older list window over the producers; its main query belongs to the descendant.
class TF_Produtores2 : public TF_EntryGrid2
{
public:
    // Unlike the newer window, this one creates the query and the data source itself and points
    // the base class's MainTable at its query.
    explicit TF_Produtores2(QWidget* owner = nullptr) : TF_EntryGrid2(owner)
    {
        SetCaption(QStringLiteral("Produtores"));
        Q_Produtor = new db::Query(this);
        Q_Produtor->setObjectName(QStringLiteral("Q_Produtor"));
        // There is no ORDER BY, so the database promises no row order until a sort is added.
        Q_Produtor->SQL = QStringLiteral("SELECT ID, NOME, VALOR, DATA_CADASTRO FROM TARVO.PRODUTOR_TESTE\n");
        // Counts every opening, so a test can tell whether an action really ran the query again.
        Q_Produtor->AfterOpen = [this](db::Query&) { ++Aberturas; };
        MainTable = Q_Produtor;
        DS_Produtor = new db::DataSource(this);
        DS_Produtor->SetDataSet(Q_Produtor);
        DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_Produtor);
        DBGrid1->SetAlign(ui::Align::alClient);
        DBGrid1->OnTitleClick = [this](ui::Column& c) { OnCliqueTitulo(c); };
        Grid = DBGrid1;
    }
    db::Query* Q_Produtor;
    db::DataSource* DS_Produtor;
    ui::DbGrid* DBGrid1;
    int Aberturas = 0;
};
