// The "OrdemCompraAnimais" document of a seeded order, whole, against its golden file.
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "purchase_orders/TOrdemCompraAnimais.h"

#include <QDir>
#include <QFile>
#include "support/Golden.h"

#include <gtest/gtest.h>

namespace {

// Trims whitespace at both ends of the golden text, so a final newline in the file cannot fail a
// comparison. The document under test is not trimmed, and everything between the ends must match
// exactly.
QString golden(const char* nome)
{
    return GOLDEN(nome).trimmed();
}

// GoogleTest builds a new fixture and runs SetUp before each test, so every test begins with order
// 901 in place and then removes only the rows its case needs gone.
class OrdemCompraAnimais : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before the inserts: they refer to company 1, property 2001 and owner 1001,
        // none of which this fixture inserts.
        database::LoadDemo(db.session());
        // Company 1, producer 1001, destination 2; one item of 10 head at 16.5 @ for 280.00.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, TIPO_REGISTRO, CODIGO_EMPRESA, "
            "ID_LINHA_PRODUCAO, SITUACAO, DATA_COMPRA, DATA_EMISSAO, DATA_EMBARQUE, DATA_ABATE, USUARIO, "
            "ID_PROPRIEDADE_RURAL, ID_ENTIDADE_PROPRIETARIO, ID_DESTINO_ABATE, TIPO_ABATE, RASTREADO, "
            "PESO_MORTO, "
            "PESAR_BALANCA, FUNRURAL_LIVRE) VALUES (901, 'C', 1, 1, 'FE', TO_DATE('2026-03-02', "
            "'YYYY-MM-DD'), "
            "TO_DATE('2026-03-02 09:30:00', 'YYYY-MM-DD HH24:MI:SS'), TO_DATE('2026-03-05', 'YYYY-MM-DD'), "
            "TO_DATE('2026-03-06', 'YYYY-MM-DD'), 'TARVO_APP', 2001, 1001, 2, 'P', NULL, 1, 0, 0)"));
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
            "ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA, ID_RACA) VALUES (9011, 901, 1, 10, 16.5, "
            "280.00, 1)"));
        // A single row carrying 100 percent, so the whole order is paid in one instalment.
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA "
                               "(ID_FORMA_PAGAMEN_ORDEM_COMPRA, ID_ORDEM_COMPRA_GADO, "
                               "CODIGO_FORMA_PAGAMENTO, SEQUENCIAL_ESPECIE_TITULO, PORCENTAGEM, DATA) "
                               "VALUES (9011, 901, 2, 1, 100, TO_DATE('2026-04-05', 'YYYY-MM-DD'))"));
        // Two monitoring requests: the newer answered one is sent.
        for (const auto& [id, monitoramento] : {std::pair{9011, "77001"}, std::pair{9012, "77002"}})
            db.exec(QStringLiteral(
                        "INSERT INTO TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, "
                        "ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, ID_MONITORAMENTO) "
                        "VALUES (:ID, 901, 2001, :M)"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("M"), QString::fromUtf8(monitoramento)}});
        // This third request leaves ID_MONITORAMENTO null and has the highest id. Picking simply
        // the latest row would land on 9013, whereas the answered 9012 with 77002 is the one
        // wanted.
        db.exec(
            QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, "
                           "ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL) VALUES (9013, 901, 2001)"));
    }

    TestDb db;
};

} // namespace

TEST_F(OrdemCompraAnimais, DocumentOfASeededOrderMatchesTheGoldenFile)
{
    TOrdemCompraAnimais dm;
    // Compares serialized text, so a change in key order or number formatting fails here just as a
    // wrong value does.
    EXPECT_EQ(dm.Documento(QStringLiteral("901"), QStringLiteral("I")).ToString(),
              golden("OrdemCompraAnimais_901.json"));
}

TEST_F(OrdemCompraAnimais, UndoingIsTheSameDocumentAsADeleteAndEmptyPartsStayInTheirForm)
{
    // Only the child rows go. The order itself stays, so the document is still built, with nothing
    // to put in these two parts.
    db.exec(QStringLiteral(
        "DELETE FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_GADO = 901"));
    db.exec(
        QStringLiteral("DELETE FROM TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO WHERE ID_ORDEM_COMPRA_GADO = 901"));
    TOrdemCompraAnimais dm;
    const json::Object documento = dm.Documento(QStringLiteral("901"), QStringLiteral("D"));
    EXPECT_EQ(documento.find(QStringLiteral("operacao"))->text(), QStringLiteral("delete"));
    const json::Object* dados = documento.find(QStringLiteral("dados"))->object();
    // ASSERT rather than EXPECT, because the lines below dereference dados and the test has to
    // stop if it is null.
    ASSERT_NE(dados, nullptr);
    // With no request left the key is still present and holds 0, not null.
    EXPECT_EQ(dados->find(QStringLiteral("id_monitoramento"))->ToString(), QStringLiteral("0"));
    EXPECT_EQ(dados->find(QStringLiteral("forma_pagamento"))->ToString(), QStringLiteral("[]"));
}

TEST_F(OrdemCompraAnimais, AnOrderWhoseCompanyHasNoLivestockSettingsIsNotFound)
{
    // Order 901 still exists after this, so the error comes from the missing settings row.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
    TOrdemCompraAnimais dm;
    // An existing order and a non-numeric id must both end in the same message.
    for (const char* id : {"901", "abc"}) {
        SCOPED_TRACE(id);
        try {
            dm.Documento(QString::fromUtf8(id), QStringLiteral("I"));
            // Reached only when Documento returns normally. It records the failure without leaving
            // the loop, so the second id is still tried, and the trace tells which id failed.
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Ordem de Compra Animais não foi encontrada, Verifique."));
        }
    }
}
