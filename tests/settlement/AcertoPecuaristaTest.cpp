// The "AcertoPecuarista" document of a seeded settlement, whole, against its golden file; its
// refusals; and its posting to a fake integration API: the request, the replies and the call log.
#include "AcertoPecuaristaSemente.h"
#include "support/FakeHttpServer.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "settlement/TAcertoPecuarista.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include "support/Golden.h"

#include <gtest/gtest.h>

namespace {

// Checks the document TAcertoPecuarista builds for a settlement, then what happens when it is
// posted to a local fake server. Documento is compared with a golden file, whose surrounding white
// space is trimmed, and its refusals are read as exception messages through Falha.
// Post_AcertoPecuarista returns "OK" or a failure text, and the tests hold that result against the
// request received and the rows in INTEGRACAO_LOG. The seed must follow the demo load, and the web
// hook must be configured before a post, or nothing is sent.
QString golden(const char* nome)
{
    return GOLDEN(nome).trimmed();
}

class AcertoPecuarista : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        // The role password goes into the environment of the whole process before any test creates
        // a TAcertoPecuarista; nothing here removes it afterwards.
        qputenv("TARVO_ROLE_PASSWORD", database::RolePassword().toUtf8());
        SemeiaAcertoPecuarista(db);
    }

    QString Falha(const QString& id)
    {
        // Construction is inside the try as well, so its errors are reported the same way. An
        // exception of another type is not caught and fails the test.
        try {
            TAcertoPecuarista dm;
            dm.Documento(id, QStringLiteral("I"));
        } catch (const platform::Exception& e) {
            return e.message();
        }
        // A marker instead of an empty text, so that a call that went through cannot be mistaken
        // for an exception without a message.
        return QStringLiteral("<sem falha>");
    }

    TestDb db;
};

} // namespace

TEST_F(AcertoPecuarista, DocumentOfASeededSettlementMatchesTheGoldenFile)
{
    TAcertoPecuarista dm;
    // The whole text is compared, so a change in member order or formatting fails too. The seed's
    // fixed dates keep it the same from day to day.
    EXPECT_EQ(dm.Documento(QStringLiteral("403"), QStringLiteral("I")).ToString().toStdString(),
              golden("AcertoPecuarista_403.json").toStdString());
    // A withdrawal is the same document with its own operation.
    const json::Object retirada = dm.Documento(QStringLiteral("403"), QStringLiteral("D"));
    EXPECT_EQ(retirada.find(QStringLiteral("operacao"))->text(), QStringLiteral("delete"));
}

TEST_F(AcertoPecuarista, RefusesAMissingSettlementOneWithoutPaymentLinesOrWithoutDocuments)
{
    EXPECT_EQ(Falha(QStringLiteral("999")), QStringLiteral("Acerto não localizado, verifique!"));
    // Only the refusal of a key that is not a number is required, not its wording.
    EXPECT_NE(Falha(QStringLiteral("4x3")), QStringLiteral("<sem falha>"));
    // The producer's own invoice is all that is left: it is his document, not the plant's.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_NOTA_FISCAL WHERE ID_ACERTO = 403 AND TIPO_NOTA <> 'J'"));
    // Each remaining source of a document is cut off in turn: the settlement's other invoices
    // above, entry invoice 9401 by its species, and the settlement's own entry invoice below.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET ESPECIE = 'NF' WHERE SEQUENCIAL_NOTA_ENTRADA = 9401"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE ID_ACERTO = 403"));
    EXPECT_EQ(Falha(QStringLiteral("403")), QStringLiteral("Não foi encontrado documento para o acerto informado"));
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403"));
    // The documents are still missing at this point, so this message also shows that payment lines
    // are checked before documents.
    EXPECT_EQ(Falha(QStringLiteral("403")), QStringLiteral("Acerto não existe forma de pagamento"));
}

TEST_F(AcertoPecuarista, PostsToTheServicePathWithBasicAuthAndLogsEachReplyWithoutTheSecret)
{
    struct Caso
    {
        const char* nome;
        int status;
        QByteArray corpo;
        bool recusada; // nothing listens
        const char* resultado; // expected result; nullptr: any failure text
        // Log rows expected with RESOLVE_INTEGRACAO = 1: none after a success, one after a
        // failure.
        int pendente;
    };
    // The second case fails with HTTP status 200, so the outcome has to be read from the reply's
    // body as well as from the HTTP status.
    const Caso casos[] = {
        {"OK", 200, R"({"status": "OK", "message": "recebido"})", false, "OK", 0},
        {"ERRO with a message", 200, R"({"status": "ERRO", "message": "Pecuarista sem cadastro"})", false,
         "Pecuarista sem cadastro", 1},
        {"403", 403, "", false, nullptr, 1},
        {"refused", 0, "", true, nullptr, 1},
    };
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        FakeHttpServer api;
        FakeHttpServer::Reply r;
        r.status = c.status;
        r.body = c.corpo;
        api.enqueue(r);
        // Each case gets a new id and so its own resource, 10 for the first and 20 for the second;
        // the log count below then sees only the rows of its own case.
        ConfiguraWebhookAcerto(db, c.recusada ? QStringLiteral("http://127.0.0.1:%1/").arg(FakeHttpServer::closedPort())
                                              : api.url(QStringLiteral("/")),
                               ++id);
        const QString resultado =
            TAcertoPecuarista().Post_AcertoPecuarista(QStringLiteral("403"), QStringLiteral("D"), QStringLiteral("N"));
        // Without a fixed text, the result must still say something and must not be "OK".
        if (c.resultado)
            EXPECT_EQ(resultado, QString::fromUtf8(c.resultado));
        else
            EXPECT_FALSE(resultado.isEmpty() || resultado == QLatin1String("OK")) << resultado.toStdString();
        // Operation "D" is logged as 'EXCLUSÃO', while the document that is sent calls it
        // "delete".
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG WHERE CHAVE = '403' "
                                          "AND IDENTIFICADOR = 'EXCLUSÃO' AND RESOLVE_INTEGRACAO = 1 "
                                          "AND ID_INTEGRACAO_RECURSO = :R"),
                           {{QStringLiteral("R"), id * 10}})
                      .toInt(),
                  c.pendente);
        // The refused case posted to a closed port, so the fake server has no request to look at.
        if (c.recusada)
            continue;
        const auto pedidos = api.requests();
        // Exactly one request, so no repeated post; the ASSERT also guards the index used below.
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].method, QByteArray("POST"));
        // The base address ends in a slash and the service path has none in front; joined, they
        // must give a single slash.
        EXPECT_EQ(pedidos[0].path(), QByteArray("/webhooks/acerto"));
        EXPECT_EQ(pedidos[0].header("Content-Type"), QByteArray("application/json"));
        EXPECT_EQ(pedidos[0].header("Authorization"), QByteArray("Basic ") + QByteArray("integrador:segredo").toBase64());
        const QJsonObject doc = QJsonDocument::fromJson(pedidos[0].body).object();
        EXPECT_EQ(doc.value(QLatin1String("documento")).toString(), QStringLiteral("AcertoPecuarista"));
        EXPECT_EQ(doc.value(QLatin1String("operacao")).toString(), QStringLiteral("delete"));
        EXPECT_EQ(doc.value(QLatin1String("id_integracao")).toInt(), 403);
    }
    // Runs over the rows of all the cases together. Looking for 'Basic ' as well catches the
    // authorization header, where the password is base64-encoded and the plain search would miss
    // it.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG "
                                      "WHERE INSTR(NVL(JSON_ENVIO, ' ') || NVL(JSON_RETORNO, ' ') || "
                                      "NVL(MENSAGEM_RETORNO, ' '), 'segredo') > 0 "
                                      "OR INSTR(NVL(JSON_ENVIO, ' ') || NVL(JSON_RETORNO, ' ') || "
                                      "NVL(MENSAGEM_RETORNO, ' '), 'Basic ') > 0"))
                  .toInt(),
              0);
}

TEST_F(AcertoPecuarista, NotConfiguredIsOkAndSendsNothing)
{
    FakeHttpServer api;
    // The API is there, but not the settlement's resource.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
                           "VALUES (1, 'BrelvaneWebhooks', :URL, 'integrador', 'segredo')"),
            {{QStringLiteral("URL"), api.url(QStringLiteral("/"))}});
    // Settlement 999 does not exist, and Documento refuses it; "OK" here means that a missing
    // configuration ends the call before the settlement matters.
    EXPECT_EQ(TAcertoPecuarista().Post_AcertoPecuarista(QStringLiteral("999"), QStringLiteral("I"), QStringLiteral("N")),
              QStringLiteral("OK"));
    EXPECT_TRUE(api.requests().empty());
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG")).toInt(), 0);
}
