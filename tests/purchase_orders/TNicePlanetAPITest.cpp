// The supplier-monitoring client against a fake monitoring service on 127.0.0.1: requests
// filed and consulted through their states, every operation's reply shapes, the log rows and
// the secrets kept out of them, and the failures a user sees.
#include "support/FakeMonitoramento.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "purchase_orders/TNicePlanetAPI.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kCar102 = QStringLiteral("MS-5001102-7G8H9I0J1K2L"); // order 102, property 2002

struct LinhaLog
{
    // Log() fills these by position, in the column order of its query, so a member added or moved
    // here needs the same change there.
    QString identificador, chave, situacao, envio, retorno, mensagem;
};

class NicePlanet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        servico.Configura(db);
    }

    void TearDown() override
    {
        // The environment belongs to the whole process. Clearing the variable here keeps a short
        // timeout from reaching later tests when a test stops early.
        qunsetenv("TARVO_HTTP_TIMEOUT");
        // No secret reached the log, whatever the test did.
        const QString tudo =
            db.value(QStringLiteral("SELECT LISTAGG(IDENTIFICADOR || CHAVE || JSON_ENVIO || JSON_RETORNO || "
                                    "MENSAGEM_RETORNO, '|') WITHIN GROUP (ORDER BY ID_INTEGRACAO_LOG) "
                                    "FROM TARVO_MAT.INTEGRACAO_LOG"))
                .toString();
        EXPECT_FALSE(tudo.contains(servico.senha));
        // Covers each token the service handed out during the test, not just the latest.
        for (const QString& token : servico.Tokens())
            EXPECT_FALSE(tudo.contains(token));
        for (const auto& r : dialogs.Records())
            EXPECT_FALSE(r.text.contains(servico.senha));
    }

    // Rows come in id order, so back() is the row written last and the indexes follow the order of
    // the calls.
    QList<LinhaLog> Log() const
    {
        QList<LinhaLog> l;
        const db::Result r = db.exec(QStringLiteral(
            "SELECT IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, ID_INTEGRACAO_RECURSO "
            "FROM TARVO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
        for (int i = 0; i < r.rowCount(); ++i)
            l.append({r.at(i, 0).toString(), r.at(i, 1).toString(), r.at(i, 2).toString(), r.at(i, 3).toString(),
                      r.at(i, 4).toString(), r.at(i, 5).toString()});
        return l;
    }

    // Files a new request, which the empty fourth argument, the request id, selects. The defaults
    // describe order 102 with property 2002. The 1 and the note travel as priority and
    // observations, and UN-07 as the unit of origin. Each call builds its own client, so each one
    // logs in again.
    TMonitoramento Novo(const QString& car = kCar102, const QString& ordem = QStringLiteral("102"),
                        const QString& propriedade = QStringLiteral("2002"))
    {
        tNicePlanetAPI api;
        return api.obterMonitoramento(car, QStringLiteral("UN-07"), ordem, QString(), true, QStringLiteral("1"),
                                      QStringLiteral("Lote de reposição"), propriedade);
    }

    // Goes through the same operation as Novo, but with a request id, which turns it into a
    // consultation: the request's state is read first, then the verdict. The property is passed as
    // 0 because nothing is being filed.
    TMonitoramento Consulta(const QString& id)
    {
        tNicePlanetAPI api;
        return api.obterMonitoramento(kCar102, QStringLiteral("UN-07"), QStringLiteral("102"), id, true,
                                      QStringLiteral("0"), QStringLiteral(" "), QStringLiteral("0"));
    }

    TestDb db;
    ScriptedDialogs dialogs;
    FakeMonitoramento servico;
};

// Comparing parsed objects ignores member order and spacing. Text that is not a JSON object yields
// an empty object rather than an error, so a broken payload shows up as a mismatch with the
// expected members.
QJsonObject objeto(const QByteArray& texto)
{
    return QJsonDocument::fromJson(texto).object();
}

} // namespace

TEST_F(NicePlanet, RequestGoesFromFiledToAnsweredWithItsVerdict)
{
    const TMonitoramento novo = Novo();
    EXPECT_EQ(novo.idSolicitacao, QStringLiteral("5001"));
    EXPECT_EQ(novo.status_solicitacao, QStringLiteral("0"));
    EXPECT_EQ(novo.status_solicitacao_descricao, QStringLiteral("Em Aberto"));
    EXPECT_EQ(novo.status_servico, QStringLiteral("Solicitação registrada"));
    EXPECT_EQ(novo.data_solicitacao, QDateTime(QDate(2026, 12, 15), QTime(8, 30)));
    EXPECT_TRUE(novo.smessage.isEmpty());
    // The test passed only the order and the local property number; the producer and property
    // codes sent to the service, PC-1002 and FZ-2002, were looked up in the database.
    EXPECT_EQ(servico.Pedido(5001),
              objeto(R"({"pecuarista":"PC-1002","propriedade":"FZ-2002","unidade_origem":"UN-07",)"
                     R"("prioridade":"1","observacoes":"Lote de reposição"})"));
    // The request carried the token the login had just handed out.
    const auto pedidos = servico.requests();
    // Asserted, not just expected, because the lines below take the first request as the login and
    // the last as the filing.
    ASSERT_EQ(servico.Recursos(), (QStringList{"autenticacao", "solicitacao"}));
    EXPECT_EQ(pedidos.back().header("X-Token"), servico.Token().toUtf8());
    EXPECT_EQ(pedidos.back().header("Content-Type"), "application/json");
    // The service receives the real password; only the log row has it masked.
    EXPECT_EQ(objeto(pedidos.front().body).value("senha").toString(), servico.senha);

    servico.EmAnalise(5001);
    const TMonitoramento analise = Consulta(QStringLiteral("5001"));
    // While the request is under analysis there is no verdict, and the operation reports that as
    // its message. The request's own state, 1, is still filled in, so a caller can tell a pending
    // request from a failed one.
    EXPECT_EQ(analise.smessage, QStringLiteral("Monitoramento não localizado!"));
    EXPECT_EQ(analise.status_servico, analise.smessage);
    EXPECT_EQ(analise.idSolicitacao, QStringLiteral("5001"));
    EXPECT_EQ(analise.status_solicitacao, QStringLiteral("1"));
    EXPECT_EQ(analise.status_monitoramento, QStringLiteral("0"));

    // The reply mixes its value shapes on purpose: the id and one decimal coordinate are numbers,
    // the other coordinate is text, and the document's address keeps a backslash before each slash
    // even after the JSON is decoded.
    servico.Responde(5001, objeto(R"({"id": 77120, "situacao": "1", "biomas": "Cerrado", "latitude": "-20,4",
        "longitude": "-54,6", "coordenadas_alteradas": "N", "tipo_monitoramento": "Direto",
        "data_monitoramento": "2026-12-16 09:10:11", "analista": "R. Souza", "status": "Concluído",
        "latitudeDecimal": -20.41, "longitudeDecimal": "-54.62", "id_smba": "SMBA-3", "nao_teve_comercializacao": "0",
        "data_cadastro_partida": "2026-12-01 00:00:00", "user_alteracao_partida": "ana",
        "blockChainHash": "0xab12", "analise_cartografica_complemento": "Sem sobreposição",
        "analise_cartografica_parecer": "Regular", "parecer": "Sem restrições",
        "PDF": "https:\\/\\/smgeo.example\\/laudos\\/77120.pdf"})"));
    const TMonitoramento r = Consulta(QStringLiteral("5001"));
    EXPECT_TRUE(r.smessage.isEmpty()) << r.smessage.toStdString();
    EXPECT_EQ(r.status_solicitacao, QStringLiteral("2"));
    EXPECT_EQ(r.status_solicitacao_descricao, QStringLiteral("Respondida"));
    EXPECT_EQ(r.data_conclusao, QDateTime(QDate(2026, 12, 16), QTime(14, 5, 9)));
    // The numeric id 77120 arrives as text, and so does the number -20.41 below, with a decimal
    // point.
    EXPECT_EQ(r.monitoramento, QStringLiteral("77120"));
    EXPECT_EQ(r.status_monitoramento, QStringLiteral("1"));
    EXPECT_EQ(r.status_monitoramento_descricao, QStringLiteral("Liberado"));
    EXPECT_EQ(r.bioma, QStringLiteral("Cerrado"));
    EXPECT_EQ(r.data_monitoramento, QDateTime(QDate(2026, 12, 16), QTime(9, 10, 11)));
    EXPECT_EQ(r.latitudeDecimal, QStringLiteral("-20.41"));
    EXPECT_EQ(r.analise_cartografica_parecer, QStringLiteral("Regular"));
    EXPECT_EQ(r.parecer, QStringLiteral("Sem restrições"));
    // The backslashes left over from the decoded reply have been removed from the address.
    EXPECT_EQ(r.pdf, QStringLiteral("https://smgeo.example/laudos/77120.pdf"));
    EXPECT_TRUE(r.anotacoes.isEmpty()); // absent member: empty, the others still read
    // The last call of a consultation reads the verdict, with the request id as the end of the
    // path.
    EXPECT_EQ(servico.requests().back().method, "GET");
    EXPECT_EQ(servico.requests().back().path(), "/api/v2/monitoramento/5001");

    // One dialog for each of the three operations. The middle one is a warning because the verdict
    // was not there yet.
    EXPECT_EQ(dialogs.Texts(), (QStringList{"Operação realizada com sucesso!", "Monitoramento não localizado!",
                                            "Operação realizada com sucesso!"}));
    EXPECT_EQ(dialogs.Records().at(1).type, ui::mtWarning);
    // No request carried a token the service had to turn down.
    EXPECT_EQ(servico.TokensRecusados(), 0);
}

TEST_F(NicePlanet, EveryCallLeavesItsLogRowWithoutSecrets)
{
    Novo();
    Consulta(QStringLiteral("5001"));
    const QList<LinhaLog> log = Log();
    // Filing leaves two rows, login and request. Consulting leaves three: login, request state and
    // verdict. That places the second login at index 2 and the consultation's rows at 3 and 4.
    ASSERT_EQ(log.size(), 5);
    // The login: key and identifier from the order, the password and the token masked.
    EXPECT_EQ(log[0].identificador, QStringLiteral("OC - 102"));
    EXPECT_EQ(log[0].chave, QStringLiteral("OC 102"));
    EXPECT_EQ(log[0].situacao, QStringLiteral("Executada"));
    EXPECT_EQ(objeto(log[0].envio.toUtf8()),
              objeto(R"({"email":"compras@frigorifico.test","senha":"********","dominio":"frigorifico-demo"})"));
    // The token is masked inside the stored reply too, and the reply remains valid JSON.
    EXPECT_EQ(objeto(log[0].retorno.toUtf8()).value("X-Token").toString(), QStringLiteral("********"));
    // The new request under the id the service gave it.
    EXPECT_EQ(log[1].identificador, QStringLiteral("Ordem Compra Gado - 102"));
    EXPECT_EQ(log[1].chave, QStringLiteral("idSolicitacao: 5001"));
    EXPECT_EQ(objeto(log[1].envio.toUtf8()).value("propriedade").toString(), QStringLiteral("FZ-2002"));
    EXPECT_EQ(objeto(log[1].retorno.toUtf8()).value("insert_id").toInt(), 5001);
    EXPECT_EQ(log[1].mensagem, QStringLiteral("Operação realizada com sucesso!"));
    // The consult: login, the request's state, then the (still missing) verdict.
    EXPECT_EQ(log[3].chave, QStringLiteral("idSolicitacao: 5001"));
    // The consultation has no body to send, so the log keeps the request id as what was sent.
    EXPECT_EQ(log[3].envio, QStringLiteral("idSolicitacao: 5001"));
    EXPECT_EQ(log[3].situacao, QStringLiteral("Executada"));
    EXPECT_TRUE(log[3].retorno.contains(QStringLiteral("status_solicitacao")));
    // Only the verdict step is marked as failed; the state step just before it stays executed. The
    // service's empty list is kept as the reply.
    EXPECT_EQ(log[4].situacao, QStringLiteral("Falha"));
    EXPECT_EQ(log[4].mensagem, QStringLiteral("Monitoramento não localizado!"));
    EXPECT_EQ(log[4].retorno, QStringLiteral("[]"));
    const QVariant recurso = db.value(QStringLiteral(
        "SELECT COUNT(DISTINCT ID_INTEGRACAO_RECURSO) FROM TARVO_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO > 0"));
    // Five rows but four resources, because the two logins share one.
    EXPECT_EQ(recurso.toInt(), 4); // autenticacao, solicitacao, solicitacao_consulta, monitoramento
}

TEST_F(NicePlanet, AFailedNewRequestComesBackAsInsufficientDataWithItsReason)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PECUARISTA SET ID_INTEGRACAO = NULL WHERE ID_ENTIDADE = 1003"));
    // Three ways for the service to fail: a refusal told by the error flag in the body, a server
    // error whose body says nothing, so the message has to come from the status line, and a reply
    // held back for 3000 ms.
    FakeHttpServer::Reply recusa;
    recusa.body = R"({"error": true, "message": "Propriedade com embargo ativo"})";
    FakeHttpServer::Reply quebra;
    quebra.status = 500;
    quebra.body = "{}";
    FakeHttpServer::Reply lenta;
    lenta.delayMs = 3000;
    struct Caso
    {
        const char* nome;
        QString car, ordem, propriedade;
        // Left empty where the case fails on its data alone; an empty std::function tests as
        // false, so the loop skips it. The lambdas capture the replies above by reference, which
        // holds because those live until the test ends.
        std::function<void()> prepara;
        QString mensagem;
        bool enviou; // the request reached the service
    };
    // The first three cases stop before the request is sent, for want of the CAR, of the
    // property's id at the service, or of the link. The last three reach the service and fail on
    // its answer.
    const Caso casos[] = {
        {"sem CAR", QString(), "102", "2002", {}, "Monitoramento Propriedade Rural - CAR não Informado", false},
        {"propriedade sem id no serviço", "MT-5107602-5Y6Z7A8B9C0D", "201", "2005", {},
         "Propriedade Rural não encontrado para este domínio!", false},
        {"sem vínculo", "MS-5003306-9S0T1U2V3W4X", "103", "2004", {},
         "Vínculo não localizado para a propriedade CAR MS-5003306-9S0T1U2V3W4X", false},
        {"recusada pelo serviço", kCar102, "102", "2002", [&] { servico.ProximaResposta("solicitacao", recusa); },
         "Propriedade com embargo ativo", true},
        {"erro do servidor", kCar102, "102", "2002", [&] { servico.ProximaResposta("solicitacao", quebra); },
         "HTTP/1.1 500 Internal Server Error", true},
        {"resposta lenta", kCar102, "102", "2002",
         [&] {
             // The timeout is set well below the delay of the reply, so the client gives up first.
             // The request was already received, which is why this case still counts as sent.
             qputenv("TARVO_HTTP_TIMEOUT", "0.4");
             servico.ProximaResposta("solicitacao", lenta);
         },
         "Socket Error # 10060\r\nConnection timed out.", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Empties the recorded dialogs, so the comparison below sees this case's only.
        dialogs.Clear();
        if (c.prepara)
            c.prepara();
        // The counts before the call are kept because the service and the log go on accumulating
        // over the cases; only the difference belongs to this one.
        const auto antes = servico.Recursos().count(QStringLiteral("solicitacao"));
        const auto linhas = Log().size();
        const TMonitoramento r = Novo(c.car, c.ordem, c.propriedade);
        // Removed straight after the call, so the next case runs with the usual timeout.
        qunsetenv("TARVO_HTTP_TIMEOUT");
        // A failed filing does not throw. It returns a result with the reason in both message
        // fields, request state 3, verdict state 0 and no request id.
        EXPECT_EQ(r.smessage, c.mensagem);
        EXPECT_EQ(r.status_servico, c.mensagem);
        EXPECT_EQ(r.status_solicitacao, QStringLiteral("3"));
        EXPECT_EQ(r.status_solicitacao_descricao, QStringLiteral("Dados Insuficientes"));
        EXPECT_EQ(r.status_monitoramento, QStringLiteral("0"));
        EXPECT_TRUE(r.idSolicitacao.isEmpty());
        EXPECT_EQ(servico.Recursos().count(QStringLiteral("solicitacao")) - antes, c.enviou ? 1 : 0);
        EXPECT_EQ(dialogs.Texts(), QStringList{c.mensagem});
        if (c.car.isEmpty()) {
            EXPECT_EQ(Log().size(), linhas); // refused before anything was looked up
            continue;
        }
        EXPECT_EQ(Log().back().situacao, QStringLiteral("Falha"));
        EXPECT_EQ(Log().back().mensagem, c.mensagem);
        // With no request id to name, the failed row is keyed by the order instead, for example OC
        // 103, where a successful one has idSolicitacao.
        EXPECT_EQ(Log().back().chave, QStringLiteral("OC ") + c.ordem);
    }
}

TEST_F(NicePlanet, InsufficientDataWithAnOpinionFailsWithTheOpinion)
{
    // The request is filed directly in the fake service, so the consultation below is the first
    // call the client makes.
    const qint64 id = servico.Arquiva(QStringLiteral("PC-1002"), QStringLiteral("FZ-2002"));
    servico.DadosInsuficientes(id, QStringLiteral("CAR cancelado no SICAR"));
    const TMonitoramento r = Consulta(QString::number(id));
    // The service's opinion takes the place of the general message that no verdict was found.
    EXPECT_EQ(r.smessage, QStringLiteral("CAR cancelado no SICAR"));
    EXPECT_EQ(r.status_solicitacao, QStringLiteral("3"));
    // Unlike a filing that failed, this request exists at the service, so its id is kept alongside
    // state 3.
    EXPECT_EQ(r.idSolicitacao, QString::number(id));
    EXPECT_EQ(r.status_monitoramento, QStringLiteral("0"));
}

TEST_F(NicePlanet, LoginAndConfigurationFailuresAreClear)
{
    // A refused login ends the operation with the service's message; nothing else is sent.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_API SET SENHA = 'outra-senha'"));
    {
        tNicePlanetAPI api;
        const TAutenticacao a = api.autenticacao(QStringLiteral("102"), QStringLiteral("OC"));
        EXPECT_TRUE(a.token.isEmpty());
        EXPECT_TRUE(a.status.isEmpty());
        EXPECT_EQ(a.smessage, QStringLiteral("Usuário ou senha inválidos"));
        // A refused login is logged with a different status text from the Falha that the other
        // operations use.
        EXPECT_EQ(Log().back().situacao, QStringLiteral("Falha na Execução"));
        // TearDown looks only for the service's real password, so the wrong one used here needs
        // its own check.
        EXPECT_FALSE(Log().back().envio.contains(QStringLiteral("outra-senha")));
    }
    EXPECT_EQ(Novo().smessage, QStringLiteral("Usuário ou senha inválidos"));
    // Two logins, one for the direct call and one for Novo, and no filing: the refused login
    // stopped the operation.
    EXPECT_EQ(servico.Recursos(), (QStringList{"autenticacao", "autenticacao"}));

    // A resource that is not configured.
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'solicitacao'"));
    // The right password goes back so that the login passes and the missing resource is the only
    // thing left to fail.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_API SET SENHA = :S"), {{QStringLiteral("S"), servico.senha}});
    EXPECT_EQ(Novo().smessage,
              QStringLiteral("Recurso solicitacao não parametrizado na BrelvaneAPI! Por farvor verifique"));

    // Without the integration at all, nothing is sent anywhere.
    db.exec(QStringLiteral("DELETE FROM TARVO_MAT.INTEGRACAO_API"));
    // Counted before the call, to show that a missing configuration is noticed without contacting
    // the service.
    const auto antes = servico.requests().size();
    EXPECT_EQ(Novo().smessage, QStringLiteral("Autenticação SMGEO - Integração SMGEO não parametrizada na "
                                              "BrelvaneAPI! Por favor verifique"));
    EXPECT_EQ(servico.requests().size(), antes);

    // A refused connection.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (50, 'SMGEO', :U)"),
            {{QStringLiteral("U"), QStringLiteral("http://127.0.0.1:%1/api").arg(FakeHttpServer::closedPort())}});
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                           "NOME_RECURSO, STORED_PROCEDURE) VALUES (1, 50, 'AUTENTICACAO', '/autenticacao')"));
    // The prefix shows that the failure happened in the login; the rest is the socket error for a
    // refused connection.
    EXPECT_EQ(Novo().smessage, QStringLiteral("Autenticação SMGEO - Socket Error # 10061\r\nConnection refused."));
}

TEST_F(NicePlanet, RegisterAndAlterOperationsReadEachReplyShape)
{
    // One row describes one operation: the service's reply, what the client must make of it, and
    // the log key, identifier and HTTP method that go with it.
    struct Caso
    {
        const char* nome;
        const char* recurso;
        std::function<QStringList(tNicePlanetAPI&, QString&)> chama; // id, status (and url)
        QByteArray resposta;                                          // empty: the service's default
        QStringList esperado;
        const char* chave;
        const char* identificador;
        const char* metodo;
    };
    // The same payload goes through every operation and must arrive unchanged, accent included.
    const QString envio = QStringLiteral(R"({"nome":"João"})");
    // The operations return different types. Each of these lambdas calls one of them and reduces
    // its result to the id and the status, so one table can hold them all.
    auto pec = [&](tNicePlanetAPI& a, QString& r) {
        const TPecuarista p = a.inserirPecuarista(QStringLiteral("1002"), envio, r);
        return QStringList{p.idPecuarista, p.status};
    };
    auto pro = [&](tNicePlanetAPI& a, QString& r) {
        const TPropriedade p = a.inserirPropriedade(QStringLiteral("2002"), envio, r);
        return QStringList{p.idPropriedade, p.status};
    };
    auto gta = [&](tNicePlanetAPI& a, QString& r) {
        const TGTA g = a.inserirGTA(QStringLiteral("31"), envio, r);
        return QStringList{g.idGTA, g.status};
    };
    auto altNfe = [&](tNicePlanetAPI& a, QString& r) {
        const TNFe n = a.alterarNFe(QStringLiteral("NF9"), envio, r);
        return QStringList{n.idNFe, n.status};
    };
    auto altVcl = [&](tNicePlanetAPI& a, QString& r) {
        const TVinculo v = a.alterarVinculo(QStringLiteral("VC-9"), envio, r);
        return QStringList{v.idVinculo, v.status};
    };
    auto arqApr = [&](tNicePlanetAPI& a, QString& r) {
        const TArquivo f = a.alterarArquivoPropriedade(QStringLiteral("AR5"), envio, r);
        return QStringList{f.idArquivo, f.status};
    };
    // An id in the reply wins over the error flag: with error true and id 44 the producer counts
    // as already registered. With error true and only a message, the id stays empty and the
    // message becomes the status. The flag may be a boolean, the text true or absent, and
    // insert_id a number or text. An alteration whose reply has no id keeps the one passed in, as
    // with NF9.
    const Caso casos[] = {
        {"novo pelo insert_id", "pecuarista_novo", pec, R"({"error":false,"insert_id":812})", {"812", ""},
         "PEC 1002", "Pecuarista - 1002", "POST"},
        {"já cadastrado", "pecuarista_novo", pec, R"({"error":true,"dados":[{"id":44,"status":"Ativo"}]})",
         {"44", "Ativo"}, "PEC 1002", "Pecuarista - 1002", "POST"},
        {"recusado", "propriedade_nova", pro, R"({"error":true,"message":"CAR inválido"})", {"", "CAR inválido"},
         "PRO 2002", "Propriedade - 2002", "POST"},
        {"dados sem erro", "propriedade_nova", pro, R"({"dados":[{"id":"FZ-9","status":"Nova"}]})",
         {"FZ-9", "Nova"}, "PRO 2002", "Propriedade - 2002", "POST"},
        {"texto após a última chave", "gta_nova", gta, "{\"error\":false,\"insert_id\":\"73\"}\n<!-- 0.02s -->",
         {"73", ""}, "GTA 31", "GTA - 31", "POST"},
        {"alteração mantém o id", "nfe_editar", altNfe, "{\"error\":false} trailing", {"NF9", ""}, "NFe NF9",
         "NFe - NF9", "PUT"},
        {"alteração recusada", "vinculo_editar", altVcl, R"({"error":"true","message":"Vínculo inexistente"})",
         {"", "Vínculo inexistente"}, "VCL VC-9", "Vinculo - VC-9", "PUT"},
        {"arquivo da propriedade", "propriedade_files_editar", arqApr, R"({"error":false})", {"AR5", ""},
         "APR AR5", "Arquivo Proprietario - AR5", "PUT"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.resposta.isEmpty()) {
            FakeHttpServer::Reply reply;
            reply.body = c.resposta;
            // The prepared reply is tied to the resource, so the login made first still gets its
            // normal answer.
            servico.ProximaResposta(QLatin1String(c.recurso), reply);
        }
        tNicePlanetAPI api;
        QString retorno;
        EXPECT_EQ(c.chama(api, retorno), c.esperado);
        // The caller gets the raw reply, with any text after the last brace still in it; the cut
        // is made only for reading the JSON.
        EXPECT_EQ(retorno, QString::fromUtf8(c.resposta));
        const auto pedido = servico.requests().back();
        EXPECT_EQ(pedido.method, c.metodo);
        EXPECT_EQ(pedido.path(), "/api/v2/" + QByteArray(c.recurso));
        EXPECT_EQ(pedido.body, envio.toUtf8());
        const LinhaLog log = Log().back();
        EXPECT_EQ(log.chave, QLatin1String(c.chave));
        EXPECT_EQ(log.identificador, QLatin1String(c.identificador));
        // The expected log status follows from the expected id: no id means that the operation
        // failed.
        EXPECT_EQ(log.situacao, c.esperado.at(0).isEmpty() ? QStringLiteral("Falha") : QStringLiteral("Executada"));
    }

    // Nothing to send: refused before the login, the reply an error object.
    tNicePlanetAPI api;
    QString retorno;
    const auto antes = servico.requests().size();
    EXPECT_EQ(api.inserirNFe(QStringLiteral("1"), QString(), retorno).status, QStringLiteral("JSON de Envio está vazio."));
    EXPECT_EQ(retorno, QStringLiteral(R"({"Erro":"JSON de Envio está vazio."})"));
    // No new request at all, not even a login, when there is nothing to send.
    EXPECT_EQ(servico.requests().size(), antes);
}

TEST_F(NicePlanet, FilesGoAsMultipartAndTheFileMemberIsNoField)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("car.pdf"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 car");
    }
    FakeHttpServer::Reply reply;
    // Here dados is a single object with insert_id, not a list with id as in the table of the test
    // above. The address again keeps its backslashes after decoding, and the client has to remove
    // them.
    reply.body = R"({"error":false,"dados":{"insert_id":61,"url":"https:\\/\\/arq.example\\/61.pdf"}})";
    servico.ProximaResposta(QStringLiteral("pecuarista_files_novo"), reply);
    tNicePlanetAPI api;
    QString retorno;
    // The File member carries a local path. It tells the client what to attach and is not data for
    // the service.
    const QString envio = QStringLiteral(R"({"pecuarista":"PC-1001","tipo":"CAR","File":"%1"})").arg(caminho);
    const TArquivo a = api.inserirArquivoPecuarista(QStringLiteral("1001"), envio, retorno);
    EXPECT_EQ(a.idArquivo, QStringLiteral("61"));
    EXPECT_EQ(a.url, QStringLiteral("https://arq.example/61.pdf"));
    const auto pedido = servico.requests().back();
    EXPECT_TRUE(pedido.header("Content-Type").startsWith("multipart/form-data; boundary="));
    // Each other member becomes a form part of its own, with the bare value and no JSON quotes.
    EXPECT_TRUE(pedido.body.contains("name=\"pecuarista\"\r\n\r\nPC-1001\r\n"));
    EXPECT_TRUE(pedido.body.contains("name=\"tipo\"\r\n\r\nCAR\r\n"));
    // The attached part is named file in lower case and gives only the file's base name, not its
    // folder, followed by the content byte for byte.
    EXPECT_TRUE(pedido.body.contains("name=\"file\"; filename=\"car.pdf\"\r\nContent-Type: application/pdf\r\n\r\n"
                                     "%PDF-1.4 car\r\n"));
    // The search is case-sensitive, so it does not match the attached part; it shows that the
    // local path was not sent as an ordinary field.
    EXPECT_FALSE(pedido.body.contains("name=\"File\""));
    EXPECT_EQ(Log().back().chave, QStringLiteral("APC 1001"));
    EXPECT_EQ(Log().back().identificador, QStringLiteral("Arquivo Pecuarista - 1001"));

    // A path that is not a readable plain file is left out; the fields still go.
    api.inserirArquivoPropriedade(QStringLiteral("2001"), QStringLiteral(R"({"file":"/dev/zero","x":"1"})"), retorno);
    EXPECT_FALSE(servico.requests().back().body.contains("filename="));
    EXPECT_TRUE(servico.requests().back().body.contains("name=\"x\""));
}

TEST_F(NicePlanet, ListingsFindProducersAndPropertiesOnlineAndOffline)
{
    tNicePlanetAPI api;
    // Without a tax number the answer comes back in the status field; an unknown number is
    // reported there too, with another text.
    EXPECT_EQ(api.listarPecuarista(QString(), QStringLiteral("102")).status, QStringLiteral("CPF não Informado"));
    EXPECT_EQ(api.listarPecuarista(QStringLiteral("11.222.333/0001-81"), QStringLiteral("102")).status,
              QStringLiteral("Pecuarista não localizado!"));
    EXPECT_EQ(Log().back().situacao, QStringLiteral("Falha na Execução"));

    // The property is known, its producer only through the links.
    servico.Propriedade(kCar102, QStringLiteral("NP-88"));
    // The first link belongs to another property and must not be chosen: for NP-88 the producer is
    // NPC-2, not NPC-1.
    servico.Vinculo(QStringLiteral("NP-70"), QStringLiteral("NPC-1"));
    servico.Vinculo(QStringLiteral("NP-88"), QStringLiteral("NPC-2"));
    TPropriedade p = api.listarPropriedade(kCar102, QStringLiteral("102"), QString());
    EXPECT_EQ(p.idPropriedade, QStringLiteral("NP-88"));
    EXPECT_EQ(p.status, QStringLiteral("Ativa"));
    EXPECT_EQ(p.pecuarista.idPecuarista, QStringLiteral("NPC-2"));
    EXPECT_EQ(servico.requests().back().path(), "/api/v2/vinculos/NP-88");
    // The producer's tax number as the database formats it.
    servico.Pecuarista(QStringLiteral("11.222.333/0001-81"), QStringLiteral("NPC-5"));
    // The same call now finds the producer by tax number, and that result takes the place of the
    // NPC-2 reached through the links.
    p = api.listarPropriedade(kCar102, QStringLiteral("102"), QString());
    EXPECT_EQ(p.pecuarista.idPecuarista, QStringLiteral("NPC-5"));
    EXPECT_EQ(p.pecuarista.status, QStringLiteral("Ativo"));

    p = api.listarPropriedade(QStringLiteral("XX-1"), QStringLiteral("102"), QString());
    // For an unknown CAR the id is empty and the status names the CAR that was searched.
    EXPECT_TRUE(p.idPropriedade.isEmpty());
    EXPECT_EQ(p.status, QStringLiteral("Propriedade não encontrada para o car XX-1! Por forvor verifique"));

    // This local hides the helper function of the same name for the rest of the test.
    FakeHttpServer::Reply objeto;
    objeto.body = R"({"error":true,"message":"CPF inválido"})";
    servico.ProximaResposta(QStringLiteral("pecuarista"), objeto);
    // An error object in answer to a listing is turned into a status made of the operation, the
    // service's message and the number searched.
    EXPECT_EQ(api.listarPecuarista(QStringLiteral("1"), QStringLiteral("102")).status,
              QStringLiteral("Listar Pecuarista - CPF inválido - CPF: 1"));

    // Offline: the order's own property, or the property named (a receipt property).
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET ID_PROPRIEDADE_RURAL_RECEB = 2004, "
                           "ID_ENTIDADE_PROPRIETARIO_RECEB = 1003 WHERE ID_ORDEM_COMPRA_GADO = 102"));
    struct Caso
    {
        const char* propriedade;
        QStringList esperado; // property, link, producer, status
    };
    // A 0 stands for the order's own property, so it gives the same result as naming 2002.
    // Property 2004 is the order's receipt property and brings the receipt owner, PC-1003.
    // Property 2005 is not found, yet the order's producer is still filled in beside the message.
    const Caso casos[] = {
        {"0", {"FZ-2002", "VC-2002", "PC-1002", ""}},
        {"2002", {"FZ-2002", "VC-2002", "PC-1002", ""}},
        {"2004", {"FZ-2004", "VC-2004", "PC-1003", ""}},
        {"2005", {"", "", "PC-1002", "Propriedade Rural não encontrado para este domínio!"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.propriedade);
        const TPropriedade o = api.listarPropriedadeOffline(QStringLiteral("102"), QLatin1String(c.propriedade));
        // Compared as one list, so a mismatch prints all four values together.
        EXPECT_EQ((QStringList{o.idPropriedade, o.idVinculo, o.pecuarista.idPecuarista, o.status}), c.esperado);
    }
    EXPECT_EQ(api.listarPecuaristaOffline(QStringLiteral("201"), QStringLiteral("2005")).status,
              QStringLiteral("Pecuarista não encontrado para este domínio!"));
}

// These routines only transform text, so the test needs neither the database nor the fake service.
TEST(NicePlanetTexto, TextRoutines)
{
    EXPECT_EQ(FormataDataHoraBrasil(QStringLiteral("2026-03-09 07:05:01")), QStringLiteral("09/03/2026 07:05:01"));
    // A date without a time stays without one; no midnight is added.
    EXPECT_EQ(FormataDataHoraBrasil(QStringLiteral("2026-03-09")), QStringLiteral("09/03/2026"));
    EXPECT_EQ(FormataDataHoraBrasil(QString()), QString());
    // Positions count from one: in {a}{b}x the last brace is the sixth character. That leaves 0
    // free to mean not found.
    EXPECT_EQ(UltimaPosicao(QLatin1Char('}'), QStringLiteral("{a}{b}x")), 6);
    EXPECT_EQ(UltimaPosicao(QLatin1Char('}'), QStringLiteral("abc")), 0);
    // The cut falls after the last brace, not the first closing one, so nested objects stay whole.
    // Text without a brace gives an empty string.
    EXPECT_EQ(TextoAteUltimaChave(QStringLiteral("{\"a\":{}} fim")), QStringLiteral("{\"a\":{}}"));
    EXPECT_EQ(TextoAteUltimaChave(QStringLiteral("sem chave")), QString());
    // Quotes in the message are escaped, so the result can be parsed as JSON.
    EXPECT_EQ(JsonErro(QStringLiteral("Falhou \"x\"")), QStringLiteral(R"({"Erro":"Falhou \"x\""})"));
    EXPECT_EQ(DescricaoSituacaoSolicitacao(QStringLiteral("1")), QStringLiteral("Em Análise"));
    EXPECT_EQ(DescricaoSituacaoMonitoramento(QStringLiteral("3")), QStringLiteral("Bloqueado"));
    // An unknown code gives an empty description, not an error.
    EXPECT_EQ(DescricaoSituacaoMonitoramento(QStringLiteral("7")), QString());
}
