// Calls of the outside ERP through the procedure configured for each resource.
#include "framework/IntegracaoProtheus.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "platform/Errors.h"
#include "platform/db/sqlite/Packages.h"

#include <gtest/gtest.h>

namespace {

QList<QVector<QVariant>>& chamadas()
{
    static QList<QVector<QVariant>> lista;
    return lista;
}

// A stand-in for the ERP's procedures, under a schema of the tests.
void registraErp()
{
    using db::sqlite::ParamMode;
    auto& registro = db::sqlite::PackageRegistry::global();
    registro.addProcedure(QStringLiteral("TESTE_ERP.PKG_PROTHEUS.INTEGRA"),
                          {ParamMode::In, ParamMode::In, ParamMode::In},
                          [](db::sqlite::Engine&, QVector<QVariant>& args) { chamadas().append(args); });
    registro.addProcedure(QStringLiteral("TESTE_ERP.PKG_PROTHEUS.RECUSA"), {ParamMode::In, ParamMode::In},
                          [](db::sqlite::Engine&, QVector<QVariant>&) {
                              // Fails the way a database procedure does when it raises an
                              // application error, so the caller's error path can be checked
                              // through the message it shows.
                              throw platform::DatabaseError(
                                  QStringLiteral("ORA-20001: Produto sem cadastro no ERP"), 20001);
                          });
}

// Common setup for the call tests: an empty call log, an API row with a URL, and dialogs answered
// by script. The members are built before the constructor body runs, so db is ready for the insert
// there.
class Erp
{
public:
    Erp()
    {
        registraErp();
        chamadas().clear();
        // The row needs a URL, because the integration counts as inactive without one. Its id 5 is
        // the parent that recurso() writes into each resource row.
        db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) "
                               "VALUES (5, 'Integração Protheus', 'erp://interno')"));
    }
    // Maps a resource name to a procedure name. Both are bound as parameters, so quotes,
    // semicolons or a null name reach the table exactly as the test gives them.
    void recurso(int id, const QString& nome, const QString& procedimento) const
    {
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                    "NOME_RECURSO, STORED_PROCEDURE) VALUES (:ID, 5, :NOME, :PROC)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("NOME"), nome},
                 {QStringLiteral("PROC"), procedimento}});
    }
    TestDb db;
    ScriptedDialogs dialogs;
};

} // namespace

TEST(IntegracaoProtheus, ActiveOnlyWithAnApiUrl)
{
    // Uses a bare TestDb instead of Erp, because the first check needs a database where no API row
    // with a URL has been inserted.
    TestDb db;
    EXPECT_FALSE(IntegracaoProtheusAtiva());
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (5, 'protheus')"));
    EXPECT_FALSE(IntegracaoProtheusAtiva());
    db.exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_API SET URL = 'erp://interno'"));
    EXPECT_TRUE(IntegracaoProtheusAtiva());
    // The resource name is the enum constant without its ri prefix, and it is the text looked up
    // in NOME_RECURSO.
    EXPECT_EQ(NomeRecursoProtheus(riACERTOPECUARISTA), QStringLiteral("ACERTOPECUARISTA"));
    EXPECT_EQ(NomeRecursoProtheus(riRECEPCAOPRODUTO), QStringLiteral("RECEPCAOPRODUTO"));
}

TEST(IntegracaoProtheus, CallsTheConfiguredProcedureWithBoundValues)
{
    Erp erp;
    erp.recurso(1, QStringLiteral("ACERTOPECUARISTA"), QStringLiteral("TESTE_ERP.PKG_PROTHEUS.INTEGRA"));
    // Lower case and surrounding blanks in the configured name are tolerated: this resource
    // reaches the same procedure as the first one.
    erp.recurso(2, QStringLiteral("RECLASSIFICACAO"), QStringLiteral(" teste_erp.pkg_protheus.integra "));

    // Operation 2 is sent as D, and the last argument is dropped for this resource, so the
    // procedure receives two values.
    EXPECT_TRUE(
        ExecutaIntegracaoProtheus(riACERTOPECUARISTA, QStringLiteral("12'3"), 2, QStringLiteral("ignorado")));
    // Operation 0 is sent as I, and this resource does pass its last argument on, which makes
    // three values.
    EXPECT_TRUE(
        ExecutaIntegracaoProtheus(riRECLASSIFICACAO, QStringLiteral("77"), 0, QStringLiteral("lote 'A'")));
    // Operation 7 has no letter: the call still goes out, with a null or empty operation.
    EXPECT_TRUE(ExecutaIntegracaoProtheus(riACERTOPECUARISTA, QStringLiteral("5"), 7, {}));
    // Must stop the test on a mismatch, since the lines below index the log up to 2.
    ASSERT_EQ(chamadas().size(), 3);
    // The quote inside 12'3 arrives unchanged because the key travels as a bound value and not as
    // part of the statement text.
    EXPECT_EQ(chamadas()[0], (QVector<QVariant>{QStringLiteral("12'3"), QStringLiteral("D")}));
    EXPECT_EQ(chamadas()[1],
              (QVector<QVariant>{QStringLiteral("77"), QStringLiteral("I"), QStringLiteral("lote 'A'")}));
    EXPECT_EQ(chamadas()[2].size(), 2);
    EXPECT_TRUE(chamadas()[2].at(1).isNull() || chamadas()[2].at(1).toString().isEmpty());
    EXPECT_EQ(erp.dialogs.Count(), 0);
}

TEST(IntegracaoProtheus, RefusalsAreShownAndGiveFalse)
{
    Erp erp;
    // The resource name is matched exactly.
    erp.recurso(1, QStringLiteral("acertopecuarista"), QStringLiteral("TESTE_ERP.PKG_PROTHEUS.INTEGRA"));
    // The stored name differs from ACERTOPECUARISTA only in case, which is enough for the lookup
    // to fail before any procedure is called.
    EXPECT_FALSE(ExecutaIntegracaoProtheus(riACERTOPECUARISTA, QStringLiteral("1"), 0, {}));
    EXPECT_EQ(erp.dialogs.LastText(),
              QStringLiteral("Recurso (ACERTOPECUARISTA) não lozalizado no Console de "
                             "Integração. Por favor verifique."));

    erp.recurso(2, QStringLiteral("ABATE"), QStringLiteral("TESTE_ERP.PKG_PROTHEUS.RECUSA"));
    // Here the procedure is found and run, and its exception is turned into a dialog and a false
    // result instead of reaching the caller.
    EXPECT_FALSE(ExecutaIntegracaoProtheus(riABATE, QStringLiteral("1"), 0, {}));
    EXPECT_TRUE(erp.dialogs.LastText().contains(QStringLiteral("Produto sem cadastro no ERP")));

    // A configured name that carries a second statement is never run.
    const QStringList injecoes = {
        QStringLiteral(
            "TESTE_ERP.PKG_PROTHEUS.INTEGRA(:chave, :operacao); DELETE FROM TARVO_MAT.INTEGRACAO_API; "
            "TESTE_ERP.PKG_PROTHEUS.INTEGRA"),
        QStringLiteral("TESTE_ERP.PKG_PROTHEUS.INTEGRA--"),
        QStringLiteral("\"TESTE_ERP\".INTEGRA"),
        QString(),
    };
    int id = 10;
    for (const QString& nome : injecoes) {
        SCOPED_TRACE(nome.toStdString());
        // Removes the previous round's row so that the lookup for DESOSSA can only find the name
        // under test. On the first round it deletes nothing.
        erp.db.exec(
            QStringLiteral("DELETE FROM TARVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'DESOSSA'"));
        erp.recurso(++id, QStringLiteral("DESOSSA"), nome);
        // Resets the dialog log so that the count of 1 below belongs to this name alone.
        erp.dialogs.Clear();
        EXPECT_FALSE(ExecutaIntegracaoProtheus(riDESOSSA, QStringLiteral("1"), 0, {}));
        EXPECT_EQ(erp.dialogs.Count(), 1);
    }
    // Covers the whole test: neither the mismatched resource nor the four malformed names, which
    // mention or resemble INTEGRA, got as far as calling it.
    EXPECT_TRUE(chamadas().isEmpty());
    // The API row is still there, so the DELETE embedded in the first name did not run.
    EXPECT_EQ(erp.db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_API")).toInt(), 1);
}
