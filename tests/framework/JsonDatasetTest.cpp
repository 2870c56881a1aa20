// Rows of a dataset as the web-hook documents carry them.
#include "framework/JsonDataset.h"
#include "TestDb.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

TEST(JsonDataset, RowsBecomeObjectsWithLowerCaseKeysAndTypedValues)
{
    TestDb db;
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, VALIDADE_TOKEN) "
        "VALUES (7, 'Açougue \"A\"', NULL, TO_DATE('05/01/2024 13:04:05', 'DD/MM/YYYY HH24:MI:SS'))"));
    // Leaves URL and VALIDADE_TOKEN null, to show how each type writes a missing value.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (8, 'B')"));
    db::Query consulta;
    // The division gives 7 / 4 = 1.75 and 8 / 4 = 2, so one column covers a fraction and a whole
    // number written without decimals. ORDER BY 1 fixes which row comes first.
    consulta.SQL =
        QStringLiteral("SELECT ID_INTEGRACAO_API, NOME, URL, VALIDADE_TOKEN, ID_INTEGRACAO_API / 4 FRACAO, "
                       "ID_INTEGRACAO_API_PRINCIPAL FROM TARVO_MAT.INTEGRACAO_API ORDER BY 1");
    consulta.Open();
    // Converts just the current row, which is row 7 right after Open. A null text becomes an empty
    // string and a null number becomes 0.
    EXPECT_EQ(
        RegistroParaJson(consulta).ToString(),
        QStringLiteral(
            R"({"id_integracao_api":7,"nome":"Açougue \"A\"","url":"",)"
            R"("validade_token":"2024-01-05 13:04:05","fracao":1.75,"id_integracao_api_principal":0})"));
    // Walks the whole dataset and returns both rows. A null date, unlike text and numbers, stays
    // null.
    const json::Array linhas = DataSetParaJson(consulta);
    ASSERT_EQ(linhas.count(), 2);
    EXPECT_EQ(linhas.at(1).ToString(),
              QStringLiteral(R"({"id_integracao_api":8,"nome":"B","url":"","validade_token":null,"fracao":2,)"
                             R"("id_integracao_api_principal":0})"));
}
