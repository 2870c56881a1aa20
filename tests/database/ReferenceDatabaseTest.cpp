/*
 * Runs Oracle-style SQL and PL/SQL against the embedded reference database and compares the
 * results with fixed values. Each test builds its own TestDb, sends statements through exec, reads
 * single values through value and inspects query plans through plan. The current company and the
 * number format belong to the session, so the order of statements inside a test matters. Where
 * privacy between sessions is the point, a second session is opened on the same file with
 * OpenEmbedded.
 */
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

TEST(ReferenceDatabase, SchemaHoldsTheSessionTables)
{
    TestDb db;
    for (const char* table : {"TARVO.TARVO_SESSION", "TARVO.CONFIG_TARVO", "TARVO_FIS.EMPRESA", "TARVO.PARAMETERS",
                              "TARVO.LOG_TARVO", "TARVO.CLAUSULA_IN"}) {
        SCOPED_TRACE(table);
        // Expecting zero, and not just a query that runs, also fails a table that comes with rows.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0);
    }
}

TEST(ReferenceDatabase, CurrentCompanyIsASessionSetting)
{
    TestDb db;
    // A null QVariant converts to 0 with toInt, so isNull is what tells an unset company from
    // company 0.
    EXPECT_TRUE(db.value(QStringLiteral("SELECT TARVO.PKG_TARVO.GET_EMPRESA EMPRESA FROM DUAL")).isNull());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(:empresa); END;"), {{QStringLiteral("empresa"), 3.0}});
    EXPECT_EQ(db.value(QStringLiteral("select TARVO.PKG_TARVO.Get_Empresa EMPRESA from dual")).toInt(), 3);

    // Another session on the same file has its own current company.
    auto other = database::OpenEmbedded(db.path(), false);
    EXPECT_TRUE(other->Execute(QStringLiteral("SELECT TARVO.PKG_TARVO.GET_EMPRESA FROM DUAL")).at(0, 0).isNull());
}

TEST(ReferenceDatabase, UserRestrictionsDefaultToAllowed)
{
    TestDb db;
    // NVL turns an absent restriction into 0, so a user without a row in USUARIO_RESTRICAO reads
    // as unrestricted.
    const QString rights = QStringLiteral(
        "SELECT NVL(tarvo.pkg_tarvo.get_NO_INSERT,0) NO_INSERT, NVL(tarvo.pkg_tarvo.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(tarvo.pkg_tarvo.get_NO_DELETE,0) NO_DELETE from DUAL");
    db::Result result = db.exec(rights);
    ASSERT_EQ(result.rowCount(), 1);
    EXPECT_EQ(result.at(0, result.indexOf(QStringLiteral("NO_INSERT"))).toInt(), 0);

    // The row is keyed by USER, the session's own user. The 0 between two 1s shows that the update
    // right is read from its own column.
    db.exec(QStringLiteral("INSERT INTO TARVO.USUARIO_RESTRICAO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) "
                           "VALUES (USER, 1, 0, 1)"));
    result = db.exec(rights);
    EXPECT_EQ(result.at(0, 0).toInt(), 1);
    EXPECT_EQ(result.at(0, 1).toInt(), 0);
    EXPECT_EQ(result.at(0, 2).toInt(), 1);
}

TEST(ReferenceDatabase, ErrorPackageGivesTheUserText)
{
    TestDb db;
    struct Case { const char* technical; const char* user; };
    // Three paths: a raised error loses its code and its stack line, a unique violation is
    // replaced by a fixed text, and a text without an ORA code comes back unchanged.
    const Case cases[] = {
        {"ORA-20001: Ordem de compra já fechada.\nORA-06512: at line 1", "Ordem de compra já fechada."},
        {"ORA-00001: unique constraint (TARVO.PK_X) violated", "Registro já cadastrado."},
        {"falha qualquer", "falha qualquer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.technical);
        EXPECT_EQ(db.value(QStringLiteral("select tarvo.pkg_erro.mensagem_erro(:1) mensagem from dual"),
                           {{QStringLiteral("1"), QString::fromUtf8(c.technical)}})
                      .toString(),
                  QString::fromUtf8(c.user));
    }
}

TEST(ReferenceDatabase, InListRowsArePrivateToTheirSession)
{
    TestDb db;
    db.exec(QStringLiteral("INSERT INTO TARVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10)"));
    auto other = database::OpenEmbedded(db.path(), false);
    EXPECT_EQ(other->Execute(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN")).at(0, 0).toInt(), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1")).toInt(), 1);
}

TEST(ReferenceDatabase, RoleNeedsTheConfiguredPassword)
{
    TestDb db;
    EXPECT_THROW(db.exec(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY WRONG")), platform::DatabaseError);
    EXPECT_NO_THROW(db.exec(QStringLiteral("SET ROLE TARVO_USER IDENTIFIED BY ") + database::RolePassword()));
}

// The query planner's statistics of a big plant come with every new database: a company's
// entry invoices are read newest day first through their date index, and one number of them
// through the number's index, however few rows the database holds.
TEST(ReferenceDatabase, EntryInvoicesAreReadThroughTheIndexOfWhatIsAsked)
{
    TestDb db;
    auto plano = [&db](const char* oracle) { return db.plan(QString::fromUtf8(oracle)); };
    const QString lista = plano(R"(SELECT * FROM (SELECT N.*, TRUNC(N.DATA_EMISSAO) EMISSAO
  FROM TARVO_MAT.NOTA_ENTRADA N JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
 WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA) ORDER BY EMISSAO DESC, NOTA_ENTRADA DESC)");
    EXPECT_TRUE(lista.contains(QLatin1String("IX_NOTA_ENTRADA_EMISSAO"))) << lista.toStdString();
    // Without a sorting step the rows come out of the index already ordered, so the index has to
    // match the TRUNC expression behind EMISSAO as well as the direction.
    EXPECT_FALSE(lista.contains(QLatin1String("USE TEMP B-TREE FOR ORDER BY"))) << lista.toStdString();
    const QString numero = plano(R"(SELECT * FROM (SELECT N.*, TRUNC(N.DATA_EMISSAO) EMISSAO
  FROM TARVO_MAT.NOTA_ENTRADA N WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA)
 WHERE NOTA_ENTRADA = :NOTA ORDER BY EMISSAO DESC, NOTA_ENTRADA DESC)");
    // Both columns must show as equalities: the outer filter on NOTA_ENTRADA has to reach into the
    // subquery instead of being applied to the rows it returns.
    EXPECT_TRUE(numero.contains(QLatin1String("IX_NOTA_ENTRADA_NUMERO (CODIGO_EMPRESA=? AND NOTA_ENTRADA=?)")))
        << numero.toStdString();
}

TEST(ReferenceDatabase, NlsParametersGiveTheModulesDecimalCharacters)
{
    TestDb db;
    // The first character is the decimal mark and the second the group mark, so 1234.5 prints as
    // 1,234.50 until the procedure below swaps them.
    db.exec(QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT TO_CHAR(1234.5, 'FM9G999D00') FROM DUAL")).toString(),
              QStringLiteral("1,234.50"));
    db.exec(QStringLiteral("BEGIN TARVO.SET_NLS_PARAMETERS; END;"));
    // Oracle in that session: D and G, TO_CHAR, || and TO_NUMBER alike
    EXPECT_EQ(db.value(QStringLiteral("SELECT TO_CHAR(1234.5, 'FM9G999D00') || ' ' || TO_CHAR(2.5) || ' ' || 0.25 "
                                      "FROM DUAL"))
                  .toString(),
              QStringLiteral("1.234,50 2,5 ,25"));
    EXPECT_DOUBLE_EQ(db.value(QStringLiteral("SELECT TO_NUMBER('1,5') FROM DUAL")).toDouble(), 1.5);
    // the company's state is a CHAR(2), its tax id a text of digits
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
                           "VALUES (7, 'Frigorífico', '00000000000000', 'S')"));
    // The stored 'S' is padded to two characters, hence the blank before the bar.
    EXPECT_EQ(db.value(QStringLiteral("SELECT UF || '|' FROM TARVO_FIS.EMPRESA WHERE CGC = 0")).toString(),
              QStringLiteral("S |"));
    // The unpadded literal must still match the padded column, as Oracle's blank-padded comparison
    // does.
    EXPECT_EQ(db.value(QStringLiteral("SELECT CODIGO_EMPRESA FROM TARVO_FIS.EMPRESA WHERE UF = 'S'")).toInt(), 7);
}
