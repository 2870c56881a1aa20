#pragma once
// A private embedded database holding one small table of items, as the shared connection
// "Data_Base", for the window tests.
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

class ItemTable
{
public:
    ItemTable()
    {
        m_session = db::Session::Embedded(m_dir.filePath(QStringLiteral("ui.db")));
        m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        m_database->Adopt(m_session);
        m_session->Execute(QStringLiteral(
            "CREATE TABLE TARVO.ITEM_TESTE (ID NUMBER(10), NOME VARCHAR2(40), VALOR NUMBER(15,2), "
            "ATIVO NUMBER(1), DATA_CADASTRO DATE)"));
        const char* rows[] = {
            "INSERT INTO TARVO.ITEM_TESTE VALUES (1, 'Boi gordo', 1500.5, 1, TO_DATE('01/02/2024', "
            "'DD/MM/YYYY'))",
            "INSERT INTO TARVO.ITEM_TESTE VALUES (2, 'Vaca', 1200, 0, TO_DATE('15/03/2024', 'DD/MM/YYYY'))",
            "INSERT INTO TARVO.ITEM_TESTE VALUES (3, 'Novilha', 900.25, 1, NULL)",
        };
        for (const char* sql : rows)
            m_session->Execute(QString::fromUtf8(sql));
    }

    // A table of many plain lines (ID 1..rows, NOME 'linha ID', VALOR ID * 1.5), written in one
    // statement.
    void AddLines(int rows) const
    {
        m_session->Execute(
            QStringLiteral("CREATE TABLE TARVO.LINHA_GRADE (ID NUMBER PRIMARY KEY, NOME VARCHAR2(30), VALOR NUMBER)"));
        const QByteArray sql = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                               QByteArray::number(rows) +
                               ") INSERT INTO \"TARVO.LINHA_GRADE\" SELECT x, 'linha ' || x, x * 1.5 FROM n";
        sqlite3_exec(m_session->engine()->handle(), sql.constData(), nullptr, nullptr, nullptr);
    }

    // An open query over the items, ordered by ID, owned by parent.
    db::Query* OpenItems(QObject* parent) const
    {
        auto* q = new db::Query(parent);
        q->SQL =
            QStringLiteral("SELECT ID, NOME, VALOR, ATIVO, DATA_CADASTRO FROM TARVO.ITEM_TESTE ORDER BY ID");
        q->Open();
        return q;
    }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<db::Session> m_session;
    std::unique_ptr<db::Database> m_database;
};

// A data source that asks its controls for the values still being typed, as a dataset
// does before posting.
class PostingSource : public db::DataSource
{
    Q_OBJECT
public:
    using db::DataSource::DataSource;
    Q_SIGNAL void UpdateRecord();
};
