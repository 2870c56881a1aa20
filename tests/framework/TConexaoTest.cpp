// The web-hook connection against a fake integration API on 127.0.0.1.
#include "framework/TConexao.h"
#include "FakeHttpServer.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace {

// The fixture inserts the API name as literal SQL text, so this constant and that INSERT have to
// change together.
const QString kApi = QStringLiteral("BrelvaneWebhooks");
const QString kServico = QStringLiteral("webhooks/ordem-compra");
// Distinctive on purpose of the searches below: it is looked for in the log columns, the error
// message and the result, and must turn up in none of them.
const QString kSenhaApi = QStringLiteral("s3gr3d0-api");
// Compared character by character with both the raised message and the logged one, so the wording
// is part of the contract.
const QString kJsonForaDoPadrao = QStringLiteral("Atenção Json fora do padrão esperado pelo Brelvane ERP! "
                                                 "Campos esperados: status e message, por favor verifique!");

// One row of INTEGRACAO_LOG as the tests compare it. It is filled as an aggregate, so the field
// order has to follow the column order of the SELECT in log().
struct LinhaLog
{
    QString identificador;
    QString chave;
    QString situacao;
    QString jsonEnvio;
    QString jsonRetorno;
    QString mensagemRetorno;
    // 1 while a failure is still pending, 0 when the call concluded or a later row took over. The
    // default -1 is neither, so an unfilled row cannot match.
    int resolve = -1;
    // Identifier of the later log row that superseded this one, null as long as none has.
    QVariant idResolve;
};

// The embedded engine's role password is known only to this process: hand it to the module.
void configuraPapel()
{
    // Has to run before a TConexao is built, because its constructor connects with this password
    // and raises when it is wrong.
    qputenv("TARVO_ROLE_PASSWORD", database::RolePassword().toUtf8());
}

// Sets up one API row (1) and one resource row (10) in a test database, next to a fake HTTP
// server. The tests queue replies, call envia(), then read the log rows and the resource's last
// message back through the same database.
class Integracao
{
public:
    // Without an argument the API row points at the fake server, with a trailing "/" that the
    // request path must not repeat. A given URL replaces it, as the refused connection case needs.
    explicit Integracao(const QString& url = {})
    {
        configuraPapel();
        // The user name is stored with a space on each side, so the Authorization check also
        // proves that it is trimmed.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
                    "VALUES (1, 'BrelvaneWebhooks', :URL, ' integrador ', :SENHA)"),
                {{QStringLiteral("URL"), url.isEmpty() ? api.url(QStringLiteral("/")) : url},
                 {QStringLiteral("SENHA"), kSenhaApi}});
        // The STORED_PROCEDURE column holds the service path, which becomes the path of the
        // request and is how a call finds its resource.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                    "NOME_RECURSO, STORED_PROCEDURE) VALUES (10, 1, 'OrdemCompraAnimais', :SERVICO)"),
                {{QStringLiteral("SERVICO"), kServico}});
    }

    // The same key always builds the same text, so tests can rebuild the document and compare it
    // with the body sent and with JSON_ENVIO. The accented name makes a wrong character encoding
    // visible.
    static json::Object documento(const QString& chave = QStringLiteral("4512"))
    {
        // The envelope says "insert" whatever letter envia() sends, so the body stays equal across
        // POST, PUT and DELETE.
        json::Object envelope = TConexao::RetornaHeadJson(
            QStringLiteral("OrdemCompraAnimais"), TConexao::RetornaOperacao(QStringLiteral("I")), chave);
        json::Object dados;
        dados.add(QStringLiteral("pecuarista"), QStringLiteral("José Açaí"));
        envelope.add(QStringLiteral("dados"), dados);
        return envelope;
    }

    // Runs one call; the error message when it raised.
    std::optional<QString> envia(const QString& operacao, const QString& jsonRetorno, QString& resultado,
                                 int& status, const QString& chave = QStringLiteral("4512"))
    {
        // A new connection object for each call means that anything carried from one call to the
        // next comes from the database, not from memory.
        TConexao conexao;
        try {
            // The letter in operacao picks the HTTP verb, while the later "I" is the same in every
            // call made here. jsonRetorno "N" asks for the reply's status only and "S" for the
            // whole reply.
            resultado = conexao.RequestJson(kApi, operacao, kServico, chave, documento(chave), status,
                                            QStringLiteral("I"), jsonRetorno);
            return std::nullopt;
        } catch (const platform::Exception& e) {
            // When the call raises, resultado keeps whatever the caller had in it, so it must not
            // be read as the outcome.
            return e.message();
        }
    }

    // Rows come back in the order of their identifiers, so an index in the list is the order in
    // which the calls wrote them.
    QList<LinhaLog> log() const
    {
        QList<LinhaLog> linhas;
        const db::Result r = db.exec(QStringLiteral(
            "SELECT IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, "
            "RESOLVE_INTEGRACAO, "
            "ID_RESOLVE_INTEGRACAO FROM TARVO_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 10 "
            "ORDER BY ID_INTEGRACAO_LOG"));
        for (int i = 0; i < r.rowCount(); ++i)
            linhas.append({r.at(i, 0).toString(), r.at(i, 1).toString(), r.at(i, 2).toString(),
                           r.at(i, 3).toString(), r.at(i, 4).toString(), r.at(i, 5).toString(),
                           r.at(i, 6).toInt(), r.at(i, 7)});
        return linhas;
    }

    QString resumoRecurso() const
    {
        return db
            .value(QStringLiteral(
                "SELECT ULTIMA_MENSAGEM FROM TARVO_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 10"))
            .toString();
    }

    // Members are built before the constructor body runs, so the server's address is already known
    // when the API row is inserted.
    TestDb db;
    FakeHttpServer api;
};

// Expected error texts come from the tested class itself; their exact format is fixed once, with
// literal JSON, in the envelope test.
QString jsonErro(const QString& mensagem)
{
    return TConexao::RetornaJsonErro(mensagem);
}

} // namespace

TEST(TConexao, EnvelopeHeadKeepsItsOrderAndTheKeyAsANumber)
{
    json::Object envelope =
        TConexao::RetornaHeadJson(QStringLiteral("OrdemCompraAnimais"),
                                  TConexao::RetornaOperacao(QStringLiteral("D")), QStringLiteral("77"));
    envelope.add(QStringLiteral("dados"),
                 json::Object().add(QStringLiteral("obs"), QStringLiteral("a\"b\\c\r\n")));
    // Members keep the order in which they were added, and id_integracao is written without
    // quotes. The quote, backslash and line break inside "obs" have to come out escaped.
    EXPECT_EQ(envelope.ToString(), QStringLiteral(R"({"documento":"OrdemCompraAnimais","operacao":"delete",)"
                                                  R"("id_integracao":77,"dados":{"obs":"a\"b\\c\r\n"}})"));
    // The key goes into the JSON as a bare number, so a text that is not one is refused when the
    // envelope is built.
    EXPECT_THROW(
        TConexao::RetornaHeadJson(QStringLiteral("X"), QStringLiteral("insert"), QStringLiteral("12; x")),
        platform::Exception);
    EXPECT_EQ(jsonErro(QStringLiteral("Falhou")),
              QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"Falhou"})"));

    // "Dx" acts like "D", and both the empty text and the unknown "G" fall back to update.
    const struct
    {
        const char* letra;
        const char* operacao;
    } casos[] = {{"I", "insert"}, {"D", "delete"},  {"U", "update"},
                 {"", "update"},  {"Dx", "delete"}, {"G", "update"}};
    for (const auto& c : casos)
        EXPECT_EQ(TConexao::RetornaOperacao(QString::fromUtf8(c.letra)), QString::fromUtf8(c.operacao))
            << c.letra;
}

TEST(TConexao, ResourceIsEnabledOnlyForAnApiWithUrl)
{
    Integracao integracao;
    // An API without URL: its resource row exists, yet the resource must count as disabled.
    integracao.db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (2, 'SemUrl')"));
    integracao.db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, "
                       "ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) VALUES (20, 2, 'Outro', 'x')"));
    TConexao conexao;
    // The API is found by part of its name and both names ignore case: "brelvane" matches
    // BrelvaneWebhooks.
    EXPECT_TRUE(conexao.RecursoHabilitado(QStringLiteral("brelvane"), QStringLiteral("ordemcompraanimais")));
    EXPECT_FALSE(
        conexao.RecursoHabilitado(QStringLiteral("Outra API"), QStringLiteral("OrdemCompraAnimais")));
    EXPECT_FALSE(conexao.RecursoHabilitado(QStringLiteral("SemUrl"), QStringLiteral("Outro")));
    EXPECT_EQ(conexao.RetornaNomeServico(kApi, QStringLiteral("OrdemCompraAnimais")), kServico);
    // For the API without URL the resource name comes back, not the 'x' stored as its service
    // path.
    EXPECT_EQ(conexao.RetornaNomeServico(QStringLiteral("SemUrl"), QStringLiteral("Outro")),
              QStringLiteral("Outro"));
}

TEST(TConexao, RequestGoesAsThePartnerExpectsIt)
{
    Integracao integracao;
    // The reply is queued before the call, because the call waits for its answer and nothing could
    // add one meanwhile.
    integracao.api.enqueue({200, R"({"status":"OK","message":"gravado"})"});
    QString resultado;
    int status = 0;
    // envia() returns a message only when the call raised, so false here means success; ASSERT
    // stops before the request is examined for nothing.
    ASSERT_FALSE(integracao.envia(QStringLiteral("I"), QStringLiteral("N"), resultado, status));
    EXPECT_EQ(resultado, QStringLiteral("OK"));
    EXPECT_EQ(status, 200);

    const auto pedidos = integracao.api.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    // Refers into the local copy of the request list, so it stays valid while the loop below makes
    // further requests.
    const auto& pedido = pedidos.front();
    EXPECT_EQ(pedido.method, "POST");
    EXPECT_EQ(pedido.path(), "/webhooks/ordem-compra"); // the URL's own trailing "/" is dropped
    EXPECT_EQ(pedido.header("Content-Type"), "application/json");
    // HTTP Basic credentials are user and password joined by a colon and encoded in Base64, with
    // the stored spaces around the user gone.
    EXPECT_EQ(pedido.header("Authorization"), "Basic " + QByteArray("integrador:s3gr3d0-api").toBase64());
    EXPECT_EQ(QString::fromUtf8(pedido.body), Integracao::documento().ToString());
    EXPECT_TRUE(QString::fromUtf8(pedido.body).contains(QStringLiteral("José Açaí")));

    // PUT and DELETE carry the document too.
    for (const char* letra : {"U", "D"}) {
        integracao.api.enqueue({200, R"({"status":"OK","message":"gravado"})"});
        ASSERT_FALSE(integracao.envia(QString::fromLatin1(letra), QStringLiteral("N"), resultado, status));
        EXPECT_EQ(integracao.api.requests().back().method, letra[0] == 'U' ? "PUT" : "DELETE");
        // The verb changes but the bytes do not: DELETE has to carry the same document as POST.
        EXPECT_EQ(integracao.api.requests().back().body, pedido.body);
    }
}

// Runs one call per case in a fresh database and checks what the caller gets, what is logged and
// what the resource remembers. An HTTP error status does not raise: its body is returned and one
// pending row is logged. A refused connection, a time-out and a reply that breaks the expected
// format do raise.
TEST(TConexao, EveryReplyLeavesTheLogRowsOfItsKind)
{
    // Built with the default key 4512, the same one envia() uses, so it is the expected JSON_ENVIO
    // of each row in the table.
    const QString envio = Integracao::documento().ToString();
    struct Caso
    {
        const char* nome;
        // An empty optional queues no reply, which serves both the refused connection and the
        // letter that sends nothing.
        std::optional<FakeHttpServer::Reply> resposta; // none: the letter sends nothing
        const char* operacao;
        const char* jsonRetorno;
        bool recusada;                    // no server on the port
        const char* timeout;              // TARVO_HTTP_TIMEOUT for the call
        std::optional<QString> resultado; // none when the call raises
        std::optional<QString> erro;
        // Compared only where a reply or a refusal is expected; for the letter G the value is not
        // checked.
        int status;
        QList<LinhaLog> linhas;
        // Last message left on the resource: OK after a clean conclusion, pending after a failure,
        // and a text of its own when the server could not be reached.
        const char* resumo;
    };
    const QString okReply = QStringLiteral(R"({"status":"OK","message":"gravado"})");
    // Valid JSON without status and message. The raw reply is kept in JSON_RETORNO, while the
    // message column gets the format error.
    const QString naoPadrao = QStringLiteral(R"({"resultado":"gravado"})");
    const QString semJson = QStringLiteral("<html>gateway</html>");
    // The line break inside the text is CR LF and must match exactly. A refused connection leaves
    // status 0 and has a situation of its own, apart from the client and server ones.
    const QString recusa = QStringLiteral("Socket Error # 10061\r\nConnection refused.");
    // The time-out case sets the limit to 0.5 against a reply held back by 3000, so the call gives
    // up first. Status stays 0 and the row is filed as a client problem.
    const QString tempo = QStringLiteral("Socket Error # 10060\r\nConnection timed out.");
    const QString concluida = QStringLiteral("Integração Concluida");
    // Used for 400 and 403, and also when a 2xx reply is rejected. A 422 is not among the known
    // classes and is logged as unknown.
    const QString cliente = QStringLiteral("Integração Pendente (Cliente)");
    const QString servidor = QStringLiteral("Integração Pendente (Servidor)");
    const QString inclusao = QStringLiteral("INCLUSÃO");
    const QString chave = QStringLiteral("4512");
    // A status other than "OK" leaves two rows: the exchange is first logged as concluded with the
    // raw reply, then as pending with the error JSON. The reply's own message is what gets raised.
    const QString outroStatus = QStringLiteral(R"({"status":"Erro","message":"Pedido sem itens"})");
    // Status and message appear only one level down. The reply is still accepted, but there is no
    // status at the top to hand over, so the whole text comes back although "N" was asked.
    const QString nested = QStringLiteral(R"({"retorno":{"status":"OK","message":"x"}})");

    // The plain text "status: OK, message: gravado" shows how the checks follow one another. It
    // names both words, so a concluded row is written; asked for the status, the call then finds
    // no JSON, writes a pending row and raises. The 403 with a blank body gets a standard error
    // JSON in its place, while other error bodies are returned as received.
    const Caso casos[] = {
        {"2xx with status OK, asked for the status",
         FakeHttpServer::Reply{200, okReply.toUtf8()},
         "I",
         "N",
         false,
         nullptr,
         QStringLiteral("OK"),
         {},
         200,
         {{inclusao, chave, concluida, envio, okReply, okReply, 0, {}}},
         "Integração OK"},
        {"2xx with mensagem, asked for the whole reply",
         FakeHttpServer::Reply{201, R"({"status":"OK","mensagem":"gravado","eco":"mensagem"})"},
         "I",
         "S",
         false,
         nullptr,
         QStringLiteral(R"({"status":"OK","message":"gravado","eco":"mensagem"})"),
         {},
         201,
         {{inclusao,
           chave,
           concluida,
           envio,
           QStringLiteral(R"({"status":"OK","message":"gravado","eco":"mensagem"})"),
           QStringLiteral(R"({"status":"OK","message":"gravado","eco":"mensagem"})"),
           0,
           {}}},
         "Integração OK"},
        {"2xx with status and message only nested",
         FakeHttpServer::Reply{200, nested.toUtf8()},
         "I",
         "N",
         false,
         nullptr,
         nested,
         {},
         200,
         {{inclusao, chave, concluida, envio, nested, nested, 0, {}}},
         "Integração OK"},
        {"2xx whose status is not OK",
         FakeHttpServer::Reply{200, outroStatus.toUtf8()},
         "I",
         "N",
         false,
         nullptr,
         {},
         QStringLiteral("Pedido sem itens"),
         200,
         {{inclusao, chave, concluida, envio, outroStatus, outroStatus, 0, {}},
          {inclusao,
           chave,
           cliente,
           envio,
           jsonErro(QStringLiteral("Pedido sem itens")),
           jsonErro(QStringLiteral("Pedido sem itens")),
           1,
           {}}},
         "Integração com pendências"},
        {"2xx without status and message",
         FakeHttpServer::Reply{200, naoPadrao.toUtf8()},
         "I",
         "N",
         false,
         nullptr,
         {},
         kJsonForaDoPadrao,
         200,
         {{inclusao, chave, cliente, envio, naoPadrao, kJsonForaDoPadrao, 1, {}}},
         "Integração com pendências"},
        {"2xx that is not JSON",
         FakeHttpServer::Reply{200, semJson.toUtf8(), "text/html"},
         "I",
         "S",
         false,
         nullptr,
         {},
         kJsonForaDoPadrao,
         200,
         {{inclusao, chave, cliente, envio, semJson, kJsonForaDoPadrao, 1, {}}},
         "Integração com pendências"},
        {"text naming status and message, asked for the status",
         FakeHttpServer::Reply{200, "status: OK, message: gravado", "text/plain"},
         "I",
         "N",
         false,
         nullptr,
         {},
         kJsonForaDoPadrao,
         200,
         {{inclusao,
           chave,
           concluida,
           envio,
           QStringLiteral("status: OK, message: gravado"),
           QStringLiteral("status: OK, message: gravado"),
           0,
           {}},
          {inclusao,
           chave,
           cliente,
           envio,
           QStringLiteral("status: OK, message: gravado"),
           kJsonForaDoPadrao,
           1,
           {}}},
         "Integração com pendências"},
        {"4xx with an error body",
         FakeHttpServer::Reply{400, R"({"errorCode":"400","message":"CNPJ"})"},
         "I",
         "N",
         false,
         nullptr,
         QStringLiteral(R"({"errorCode":"400","message":"CNPJ"})"),
         {},
         400,
         {{inclusao, chave, cliente, envio, {}, {}, 1, {}}},
         "Integração com pendências"},
        {"status outside the known classes",
         FakeHttpServer::Reply{422, "{}"},
         "I",
         "N",
         false,
         nullptr,
         QStringLiteral("{}"),
         {},
         422,
         {{inclusao, chave, QStringLiteral("ERRO DESCONHECIDO"), envio, {}, {}, 1, {}}},
         "Integração com pendências"},
        {"403 without a body",
         FakeHttpServer::Reply{403, " "},
         "I",
         "N",
         false,
         nullptr,
         jsonErro(QStringLiteral("403 : Permissão negada")),
         {},
         403,
         {{inclusao, chave, cliente, envio, {}, {}, 1, {}}},
         "Integração com pendências"},
        {"5xx",
         FakeHttpServer::Reply{503, "fora do ar"},
         "I",
         "N",
         false,
         nullptr,
         QStringLiteral("fora do ar"),
         {},
         503,
         {{inclusao, chave, servidor, envio, {}, {}, 1, {}}},
         "Integração com pendências"},
        {"refused connection",
         std::nullopt,
         "I",
         "N",
         true,
         nullptr,
         {},
         recusa,
         0,
         {{inclusao,
           chave,
           QStringLiteral("Conexão Recusada (Servidor não está online)"),
           envio,
           jsonErro(recusa),
           jsonErro(recusa),
           1,
           {}}},
         "Não Houve Integração"},
        {"time-out",
         FakeHttpServer::Reply{200, okReply.toUtf8(), "application/json", {}, 3000},
         "I",
         "N",
         false,
         "0.5",
         {},
         tempo,
         0,
         {{inclusao, chave, cliente, envio, jsonErro(tempo), jsonErro(tempo), 1, {}}},
         "Integração com pendências"},
        {"letter G sends nothing",
         std::nullopt,
         "G",
         "N",
         false,
         nullptr,
         {},
         kJsonForaDoPadrao,
         0,
         {{QStringLiteral("INCLUSÃO"),
           chave,
           cliente,
           envio,
           jsonErro(kJsonForaDoPadrao),
           jsonErro(kJsonForaDoPadrao),
           1,
           {}}},
         "Integração com pendências"},
    };

    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Set on each pass, to empty when the case has no limit, so that one case's time-out
        // cannot leak into the next.
        qputenv("TARVO_HTTP_TIMEOUT", c.timeout ? QByteArray(c.timeout) : QByteArray());
        // A port on which nothing listens makes the connection fail at once instead of running
        // into the time-out.
        const QString url =
            c.recusada ? QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::closedPort()) : QString();
        // Each case needs its own database: a pending row left by an earlier case with the same
        // key would be superseded, changing the rows and the resource message.
        Integracao integracao(url);
        if (c.resposta)
            integracao.api.enqueue(*c.resposta);
        QString resultado;
        // Starts at a value no case expects, so the 0 of a refused connection proves that the call
        // itself wrote it.
        int status = -1;
        const std::optional<QString> erro = integracao.envia(
            QString::fromLatin1(c.operacao), QString::fromLatin1(c.jsonRetorno), resultado, status);
        qunsetenv("TARVO_HTTP_TIMEOUT");

        EXPECT_EQ(erro, c.erro);
        if (c.resultado) {
            EXPECT_EQ(resultado, *c.resultado);
        }
        if (c.resposta || c.recusada) {
            EXPECT_EQ(status, c.status);
        }
        // The timed-out request counts as well: it reached the server, and only its reply came too
        // late.
        EXPECT_EQ(integracao.api.requests().size(), c.resposta && c.operacao[0] != 'G' ? 1u : 0u);

        const QList<LinhaLog> linhas = integracao.log();
        // ASSERT, because the loop indexes both lists by the same position and a shorter expected
        // list would be read past its end.
        ASSERT_EQ(linhas.size(), c.linhas.size());
        for (int i = 0; i < linhas.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(linhas[i].identificador, c.linhas[i].identificador);
            EXPECT_EQ(linhas[i].chave, c.linhas[i].chave);
            EXPECT_EQ(linhas[i].situacao, c.linhas[i].situacao);
            EXPECT_EQ(linhas[i].jsonEnvio, c.linhas[i].jsonEnvio);
            EXPECT_EQ(linhas[i].jsonRetorno, c.linhas[i].jsonRetorno);
            EXPECT_EQ(linhas[i].mensagemRetorno, c.linhas[i].mensagemRetorno);
            EXPECT_EQ(linhas[i].resolve, c.linhas[i].resolve);
            // With a single call per database nothing can supersede a row, so the link is empty
            // even where a case has two rows.
            EXPECT_TRUE(linhas[i].idResolve.isNull());
        }
        EXPECT_EQ(integracao.resumoRecurso(), QString::fromUtf8(c.resumo));
        // The API's password never reaches the log or a message.
        EXPECT_EQ(integracao.db
                      .value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG WHERE "
                                            "INSTR(JSON_RETORNO || MENSAGEM_RETORNO || JSON_ENVIO, :S) > 0"),
                             {{QStringLiteral("S"), kSenhaApi}})
                      .toInt(),
                  0);
        EXPECT_FALSE(erro.value_or(QString()).contains(kSenhaApi));
        EXPECT_FALSE(resultado.contains(kSenhaApi));
    }
}

// A pending row is closed by the next failure of the same key, which also leaves the resource
// alone. Calls 1 and 3 share key 4512 and call 2 uses 999, so row 1 must point to row 3 while row
// 2 stays open.
TEST(TConexao, LaterFailureSupersedesThePendingRowOfTheSameKey)
{
    Integracao integracao;
    QString resultado;
    int status = 0;
    integracao.api.enqueue({500, "fora"});
    integracao.envia(QStringLiteral("I"), QStringLiteral("N"), resultado, status);
    // A marker text makes a later write visible: if it is gone, some call updated the resource.
    integracao.db.exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_RECURSO SET ULTIMA_MENSAGEM = 'marcado'"));

    integracao.api.enqueue({500, "fora"});
    integracao.envia(QStringLiteral("I"), QStringLiteral("N"), resultado, status,
                     QStringLiteral("999")); // other key
    integracao.api.enqueue({500, "fora"});
    integracao.envia(QStringLiteral("I"), QStringLiteral("N"), resultado, status);

    const db::Result r =
        integracao.db.exec(QStringLiteral("SELECT ID_INTEGRACAO_LOG, CHAVE, RESOLVE_INTEGRACAO, "
                                          "ID_RESOLVE_INTEGRACAO FROM TARVO_MAT.INTEGRACAO_LOG "
                                          "ORDER BY ID_INTEGRACAO_LOG"));
    ASSERT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.at(0, 2).toInt(), 0);                        // superseded ...
    EXPECT_EQ(r.at(0, 3).toDouble(), r.at(2, 0).toDouble()); // ... by the third call
    EXPECT_EQ(r.at(1, 2).toInt(), 1);                        // another key stays pending
    EXPECT_TRUE(r.at(1, 3).isNull());
    EXPECT_EQ(r.at(2, 2).toInt(), 1);
    // The first call of a key updated the resource; the one that superseded did not.
    EXPECT_EQ(integracao.resumoRecurso(), QStringLiteral("Integração com pendências"));
    integracao.db.exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_RECURSO SET ULTIMA_MENSAGEM = 'marcado'"));
    integracao.api.enqueue({500, "fora"});
    integracao.envia(QStringLiteral("I"), QStringLiteral("N"), resultado, status);
    // The fourth call supersedes row 3, so it leaves the marker in place. In the sequence above
    // the marker was replaced by the call with key 999, the first of its key.
    EXPECT_EQ(integracao.resumoRecurso(), QStringLiteral("marcado"));
    EXPECT_TRUE(
        integracao.db.value(QStringLiteral("SELECT PONTEIRO_INTEGRACAO FROM TARVO_MAT.INTEGRACAO_RECURSO"))
            .toString()
            .contains(QLatin1Char('/')));
}

TEST(TConexao, WithoutApiOrResourceNothingIsLogged)
{
    {
        Integracao integracao;
        // A missing URL does not raise: the caller gets the error as JSON text, and nothing is
        // sent or logged.
        integracao.db.exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_API SET URL = NULL"));
        QString resultado;
        int status = 7;
        EXPECT_FALSE(integracao.envia(QStringLiteral("I"), QStringLiteral("N"), resultado, status));
        EXPECT_EQ(resultado, jsonErro(QStringLiteral("URL API não informado.")));
        // The 7 set beforehand is still there, so status is left untouched when no request is
        // made.
        EXPECT_EQ(status, 7);
        EXPECT_TRUE(integracao.api.requests().empty());
        EXPECT_EQ(
            integracao.db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG")).toInt(), 0);
    }
    {
        // A service path no resource owns: the call goes, the log row does not.
        Integracao integracao;
        integracao.api.enqueue({200, R"({"status":"OK","message":"ok"})"});
        TConexao conexao;
        int status = 0;
        // The reply is handled as usual and its status returned. Only the log depends on finding a
        // resource with this service path.
        EXPECT_EQ(conexao.RequestJson(kApi, QStringLiteral("I"), QStringLiteral("outro/caminho"),
                                      QStringLiteral("1"), Integracao::documento(), status,
                                      QStringLiteral("I"), QStringLiteral("N")),
                  QStringLiteral("OK"));
        EXPECT_EQ(integracao.api.requests().size(), 1u);
        EXPECT_EQ(
            integracao.db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG")).toInt(), 0);
    }
}

TEST(TConexao, RefusesToConnectWithoutTheRolePassword)
{
    TestDb db;
    // The environment is shared by the whole process, so the value is kept here and put back once
    // the check is done.
    const QByteArray antes = qgetenv("TARVO_ROLE_PASSWORD");
    qputenv("TARVO_ROLE_PASSWORD", "errada");
    // The connection is made in the constructor, so a wrong password raises there and no
    // half-built object is left to use.
    EXPECT_THROW(TConexao(), platform::DatabaseError);
    qputenv("TARVO_ROLE_PASSWORD", antes);
}

// Logging must neither block on the caller's open transaction nor vanish with it. The call is made
// while the shared connection holds an uncommitted change, which is then rolled back.
TEST(TConexao, CallInsideTheSharedTransactionDoesNotWaitForItAndOutlivesItsRollBack)
{
    Integracao integracao;
    integracao.db.database().StartTransaction();
    // Leaves a write pending on the very resource row that the failing call wants to update, which
    // is where waiting would occur.
    integracao.db.exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_RECURSO SET FREQUENCIA = 1"));
    integracao.api.enqueue({500, "fora"});
    QString resultado;
    int status = 0;
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(integracao.envia(QStringLiteral("I"), QStringLiteral("N"), resultado, status));
    // A generous limit: it catches a call stuck waiting for the open transaction without depending
    // on the speed of the machine.
    EXPECT_LT(relogio.elapsed(), 5000);
    EXPECT_EQ(integracao.log().size(), 0); // the embedded file has one writer: written when the transaction ends
    integracao.db.database().Rollback();
    const QList<LinhaLog> linhas = integracao.log();
    // The row appears although the transaction was rolled back, and the resource message with it.
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].situacao, QStringLiteral("Integração Pendente (Servidor)"));
    EXPECT_EQ(integracao.resumoRecurso(), QStringLiteral("Integração com pendências"));
    // FREQUENCIA is null again, which proves that the roll-back really undid the caller's own
    // change and that only the log outlived it.
    EXPECT_TRUE(integracao.db.value(QStringLiteral("SELECT FREQUENCIA FROM TARVO_MAT.INTEGRACAO_RECURSO")).isNull());
}

TEST(TConexao, SecondConnectionTransactionsAndTheLogPackage)
{
    Integracao integracao;
    TConexao conexao;
    // Calls the log package directly, without an HTTP request, so that only the transaction
    // behaviour is under test.
    const QString insere =
        QStringLiteral("BEGIN TARVO_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG(10, 'Consulta', '55', "
                       "'Executada', '{}', '{\"ok\":1}', 'Operação realizada com sucesso!', 0, 0); END;");
    IniciaTransacaoFD(*conexao.Conexao, {0, 0, 0});
    conexao.Conexao->session().Execute(insere);
    // The package's own write must not end the caller's transaction, otherwise there would be
    // nothing left to roll back in the next step.
    EXPECT_TRUE(conexao.Conexao->InTransaction());
    DesfazTransacaoFD(*conexao.Conexao);
    EXPECT_EQ(integracao.log().size(), 1); // the log package writes on its own

    IniciaTransacaoFD(*conexao.Conexao, {});
    conexao.Conexao->session().Execute(insere);
    ConfirmaTransacaoFD(*conexao.Conexao);
    const QList<LinhaLog> linhas = integracao.log();
    // One row from the rolled-back round and one from the committed round: either ending keeps
    // what the package wrote.
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].identificador, QStringLiteral("Consulta"));
    EXPECT_EQ(linhas[0].situacao, QStringLiteral("Executada"));
    EXPECT_EQ(linhas[0].jsonRetorno, QStringLiteral("{\"ok\":1}"));
    EXPECT_EQ(linhas[0].mensagemRetorno, QStringLiteral("Operação realizada com sucesso!"));
    EXPECT_EQ(linhas[0].resolve, 0);
    EXPECT_FALSE(
        integracao.db.value(QStringLiteral("SELECT TIMESTAMP_LOG FROM TARVO_MAT.INTEGRACAO_LOG")).isNull());
}
