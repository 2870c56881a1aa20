// The REST call frame of the trip-monitoring window against a fake trip-monitoring service:
// configuration rows, the token kept between runs, pre-checks, the integration log and peers
// that are dead, slow or answer garbage.
#include "FakeMonitoramentoViagens.h"
#include "TestDb.h"
#include "freight/TF_IntegracaoMonitoramentoViagens.h"
#include "freight/trip_monitoring/ChamadaRest.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTextBlock>
#include <QTextDocument>

namespace {

using Reply = FakeHttpServer::Reply;
using Servico = FakeMonitoramentoViagens::Servico;

// Stored as the API password by prepara(), expected in login bodies and searched for in every
// recorded text. Changing it here is not enough: the test on recorded secrets repeats the value
// inside its canned token reply.
const QString kSenha = QStringLiteral("Segredo-Pf-77");
// Pointer columns hold date and time as text in this pattern. It stops at whole seconds, so a
// pointer read back can only be compared with the clock within a tolerance.
const QString kFormato = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// Every test starts with its own empty database, but the service and the window stay null until
// prepara() runs. A test must call it first, and again after each recomeca().
class MonitoramentoViagemRest : public ::testing::Test
{
protected:
    // The service is built before the API row because the row stores its url(), and the window
    // opens last, when company, trip, API and resource rows exist. All three API columns of the
    // company point to API 7, so one row serves the layouts P, T and X. The caller must pass a
    // service kind that matches the layout.
    void prepara(Servico servico, const QString& layout)
    {
        fake = std::make_unique<FakeMonitoramentoViagens>(servico);
        db().exec(QStringLiteral("INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_MONITORAMENTO_VIAGEM, "
                               "LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND, ID_API_CARGA_TRAFEGUS, ID_API_RAVEX, "
                               "CODIGO_PGR_PADRAO) VALUES (1, 1, :L, 7, 7, 7, 'PGR1')"),
                {{QStringLiteral("L"), layout}});
        db().exec(QStringLiteral("INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (10, 1)"));
        // User and domain are stored with blanks around them on purpose. The token test expects
        // them trimmed in the login body: ' frigo ' leaves as "frigo" and ' OP9 ' as "OP9".
        db().exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, "
                               "SENHA, DOMINIO) VALUES (7, 'Monitoramento', :URL, ' frigo ', :S, ' OP9 ')"),
                {{QStringLiteral("URL"), fake->url()}, {QStringLiteral("S"), kSenha}});
        // The ids 1, 2 and 3 given here are the ones the tests pass to ponteiro() and
        // ponteiroDe(): 1 is the login, 2 the trip look-up, 3 the routes.
        recurso(1, "Authenticate", "/auth");
        recurso(2, "consultarViagem", "/viagem/:id_viagem");
        recurso(3, "obterRotas", "/rotas");
        janela = std::make_unique<TF_IntegracaoMonitoramentoViagens>();
        janela->vCodigoEmpresa = 1;
        janela->vSequencialRomaneio = 10;
        janela->FormShow();
    }
    // The address path of a resource is kept in the STORED_PROCEDURE column. A part such as
    // :id_viagem is a placeholder that the call fills from its substituicoes.
    void recurso(int id, const char* nome, const char* caminho)
    {
        db().exec(QStringLiteral("INSERT INTO TARVO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, "
                               "ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) VALUES (:I, 7, :N, :C)"),
                {{QStringLiteral("I"), id}, {QStringLiteral("N"), QLatin1String(nome)},
                 {QStringLiteral("C"), QLatin1String(caminho)}});
    }
    // To clear the pointer, pass a typed null such as QVariant(QMetaType(QMetaType::QString)), as
    // the token test does for its null case.
    void ponteiro(int recurso, const QVariant& valor)
    {
        db().exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :P "
                               "WHERE ID_INTEGRACAO_RECURSO = :I"),
                {{QStringLiteral("P"), valor}, {QStringLiteral("I"), recurso}});
    }
    QVariant ponteiroDe(int recurso) const
    {
        return db().value(QStringLiteral("SELECT PONTEIRO_INTEGRACAO FROM TARVO_MAT.INTEGRACAO_RECURSO "
                                       "WHERE ID_INTEGRACAO_RECURSO = %1")
                            .arg(recurso));
    }
    QVariant token() const
    {
        return db().value(QStringLiteral("SELECT TOKEN FROM TARVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 7"));
    }
    QString memo() const { return janela->memoRetorno->Text(); }
    // exibirLog() leaves blank lines between its texts, and dropping the empty entries gives one
    // entry for each single-line message. A message with its own line break still becomes several
    // entries, so callers that expect one must join them again.
    QStringList linhas() const
    {
        QStringList l = memo().split(QLatin1Char('\n'));
        l.removeAll(QString());
        return l;
    }
    // One row per call: the columns a reader of the log sees.
    struct Linha
    {
        QString identificador, situacao, envio, retorno, mensagem;
        int resolve = 0;
    };
    // Rows come in id order, so back() is the latest record. The list is built anew by a query on
    // each call; keep a copy of a row rather than a reference into the returned list.
    QList<Linha> logs() const
    {
        QList<Linha> r;
        // The column order of this SELECT must match the indexes 0 to 5 read below and the field
        // order of Linha, since the aggregate is filled by position.
        const db::Result res = db().exec(QStringLiteral(
            "SELECT IDENTIFICADOR, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO "
            "FROM TARVO_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
        for (int i = 0; i < res.rowCount(); ++i)
            r.append(Linha{res.at(i, 0).toString(), res.at(i, 1).toString(), res.at(i, 2).toString(),
                           res.at(i, 3).toString(), res.at(i, 4).toString(), res.at(i, 5).toInt()});
        return r;
    }
    // A look-up judged as the operations judge theirs: 200 with "success" true.
    TF_IntegracaoMonitoramentoViagens::Chamada consulta(const QString& idViagem = QStringLiteral("55"))
    {
        // The text in pendente becomes vIdentificador when the look-up fails, and linhaFalha opens
        // the failure line in the memo. The tests compare both literally.
        TF_IntegracaoMonitoramentoViagens::Chamada c;
        c.metodo = net::HttpMethod::Get;
        c.linhaInicio = QStringLiteral("Consultando Viagem");
        // The key includes the colon, exactly as it stands in the stored path. With the default
        // value, /viagem/:id_viagem becomes /viagem/55, the route the fake service is given in
        // most tests.
        c.substituicoes = {{QStringLiteral(":id_viagem"), idViagem}};
        c.pendente = QStringLiteral("Consulta Viagem Pendente");
        c.linhaFalha = QStringLiteral("Falha na consulta da viagem - ");
        // The search returns text, so the JSON value true is compared as the string "true". A 200
        // with "success" false, or without that member, is therefore a refusal.
        c.julga = [](int status, const QJsonObject&, const QString& texto) {
            return status == 200 &&
                   TF_IntegracaoMonitoramentoViagens::getCamposJsonString(texto, QStringLiteral("success")) ==
                       QLatin1String("true");
        };
        return c;
    }

    // Const, yet it hands out a modifiable database, so that const readers such as token() and
    // logs() can run queries. The reference is dead after recomeca(), which replaces the object.
    TestDb& db() const { return *m_db; }
    // A fresh database, service and window for the next case of a table.
    void recomeca()
    {
        // The window goes first, while the service and the database it works with still exist.
        // Both pointers are null afterwards, so prepara() has to follow before anything else is
        // used.
        janela.reset();
        fake.reset();
        m_db = std::make_unique<TestDb>();
    }

    // Members are destroyed in reverse order of declaration, so the window goes first, then the
    // service, then the database. Keep this order when adding members; it is the same one
    // recomeca() follows.
    std::unique_ptr<TestDb> m_db = std::make_unique<TestDb>();
    std::unique_ptr<FakeMonitoramentoViagens> fake;
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> janela;
};

Reply resposta(int status, const QByteArray& corpo)
{
    Reply r;
    r.status = status;
    r.body = corpo;
    return r;
}

// The limit is bracketed by one minute on each side, 119 and 121, so the time the test itself
// takes cannot tip a case over. A pointer that is null counts as expired.
TEST_F(MonitoramentoViagemRest, AStoredTokenIsReusedForTwoHoursAfterItsPointer)
{
    struct Caso
    {
        const char* nome;
        QVariant ponteiro; // minutes ago, or null
        int pedidos;
    };
    const Caso casos[] = {
        {"119 minutes", 119, 0},
        {"121 minutes", 121, 1},
        {"null pointer", QVariant(), 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        recomeca();
        prepara(Servico::Pathfind, QStringLiteral("P"));
        // The blanks around the token show which path was taken. Reuse trims only the copy in
        // accessToken and leaves the column as it was, blanks included; a renewal overwrites the
        // column with the new token.
        db().exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_API SET TOKEN = ' velho-token-1 '"));
        // The service did not issue this token itself, so it has to be told to honour it before
        // the look-up below can succeed with it.
        fake->aceitaToken("velho-token-1");
        // Minutes become a negative offset in seconds: 121 gives -7260, just past the 7200 of two
        // hours, and 119 gives -7140, just inside.
        ponteiro(1, c.ponteiro.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                        : QVariant(QDateTime::currentDateTime()
                                                       .addSecs(-60 * c.ponteiro.toInt())
                                                       .toString(kFormato)));
        ASSERT_TRUE(janela->Autenticacao(7, QStringLiteral("Authenticate")));
        EXPECT_EQ(fake->tokensEmitidos(), c.pedidos);
        const QString esperado = c.pedidos ? QString::fromLatin1(fake->ultimoToken()) : QStringLiteral("velho-token-1");
        EXPECT_EQ(janela->accessToken, esperado);
        EXPECT_EQ(token().toString(), c.pedidos ? esperado : QStringLiteral(" velho-token-1 "));
        // The token travels as Bearer on the next call.
        fake->rota("GET /viagem/55", resposta(200, R"({"success":true})"));
        EXPECT_TRUE(janela->ExecutaChamada(7, QStringLiteral("consultarViagem"), consulta()));
        EXPECT_EQ(fake->requests().back().header("Authorization"), "Bearer " + esperado.toLatin1());
        if (c.pedidos) {
            // The login is the first request because the token is needed before the look-up. Its
            // body is compared as a whole, so member order and the absence of spaces count too.
            const auto pedido = fake->requests().front();
            EXPECT_EQ(pedido.body, R"({"operationCode":"OP9","userCode":"frigo","uuid":")" + kSenha.toLatin1() + "\"}");
            // Just one row after a renewal and a successful look-up: the renewal records itself,
            // while ExecutaChamada() leaves recording to its caller.
            ASSERT_EQ(logs().size(), 1);
            EXPECT_EQ(logs()[0].identificador, QStringLiteral("Atualização Token INCLUSÃO"));
            // Renewing starts the new two hours.
            const QDateTime novo = QDateTime::fromString(ponteiroDe(1).toString(), kFormato);
            // The pointer has lost its fractions of a second and the calls above took some time,
            // hence the tolerance of five seconds.
            EXPECT_LE(qAbs(novo.secsTo(QDateTime::currentDateTime())), 5);
        }
    }
}

// After a refusal the old pointer has to stay. If it moved, the expired token would pass as fresh
// for another two hours and no new login would be tried.
TEST_F(MonitoramentoViagemRest, ARefusedRenewalKeepsThePointerAndTokenAndRecordsAFailure)
{
    prepara(Servico::Ravex, QStringLiteral("X"));
    // Three hours is beyond the two-hour limit, so Autenticacao() must ask for a new token and
    // meets the 401 set up below.
    const QString antigo = QDateTime::currentDateTime().addSecs(-3 * 3600).toString(kFormato);
    ponteiro(1, antigo);
    db().exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_API SET TOKEN = 'velho-token-1'"));
    fake->respostaToken(resposta(401, R"({"error":"invalid_grant"})"));

    EXPECT_FALSE(janela->Autenticacao(7, QStringLiteral("Authenticate")));
    EXPECT_TRUE(janela->vErro);
    EXPECT_EQ(janela->vStatusCode, 401);
    EXPECT_EQ(janela->vIdentificador, QStringLiteral("Validação Token Pendente"));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("Erro ao executar {\"error\":\"invalid_grant\"}")});
    EXPECT_EQ(ponteiroDe(1).toString(), antigo);
    EXPECT_EQ(token().toString(), QStringLiteral("velho-token-1"));
    ASSERT_EQ(logs().size(), 1);
    EXPECT_EQ(logs()[0].identificador, QStringLiteral("Atualização Token Falha INCLUSÃO"));
    EXPECT_EQ(logs()[0].situacao, QStringLiteral("Integração Pendente (Falha)"));
    // The grant went as a form, and its record leaves the password out.
    const auto pedido = fake->requests().front();
    EXPECT_TRUE(pedido.header("Content-Type").startsWith("multipart/form-data"));
    // In a multipart form an empty line separates the headers of a part from its value, which is
    // why the field name and its value are matched across two line breaks.
    EXPECT_TRUE(pedido.body.contains("name=\"grant_type\"\r\n\r\npassword"));
    EXPECT_TRUE(pedido.body.contains(kSenha.toLatin1()));
    // The request itself must carry the password, as checked just above, so its absence here shows
    // that the recorded copy differs from what was sent.
    EXPECT_FALSE(logs()[0].envio.contains(kSenha));
    EXPECT_FALSE(janela->vJsonEnvio.contains(kSenha));
}

// Layout T needs no token: Autenticacao() succeeds without contacting the service, and each call
// carries the user, the password and the application code instead.
TEST_F(MonitoramentoViagemRest, TrafegusSendsBasicAndItsApplicationCodeWithoutATokenRequest)
{
    // The application code comes from the environment, not from the database. It must equal the
    // third value given to esperaBasic().
    qputenv("TARVO_TRAFEGUS_APP", "314");
    prepara(Servico::Trafegus, QStringLiteral("T"));
    fake->esperaBasic("frigo", kSenha.toLatin1(), "314");
    fake->rota("GET /viagem/55", resposta(200, R"({"success":true})"));
    ASSERT_TRUE(janela->Autenticacao(7, QStringLiteral("Authenticate")));
    EXPECT_TRUE(fake->requests().empty());
    // The resource is stored as consultarViagem, so finding it under this spelling shows that the
    // name is matched without regard to case.
    EXPECT_TRUE(janela->ExecutaChamada(7, QStringLiteral("CONSULTARVIAGEM"), consulta()));
    EXPECT_EQ(fake->requests().back().header("Content-Type"), "application/json");
    // The environment belongs to the whole process, so the value is removed before other tests
    // run.
    qunsetenv("TARVO_TRAFEGUS_APP");
}

// The two gaps end differently. A resource without a row aborts with an exception after its lines
// are written, while a missing password makes ExecutaChamada() return false. Neither reaches the
// service, which is why the request list is still empty at the end.
TEST_F(MonitoramentoViagemRest, AMissingResourceOrLoginIsReportedBeforeAnyRequest)
{
    prepara(Servico::Pathfind, QStringLiteral("P"));
    EXPECT_THROW(janela->Autenticacao(7, QStringLiteral("SemLinha")), platform::Abort);
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"),
                                     QStringLiteral("Atenção, recurso Authenticate não parametrizado na API 7, "
                                                    "verifique no console de Integração.")}));
    EXPECT_EQ(janela->vIdentificador, QStringLiteral("Recurso Pendente"));
    EXPECT_EQ(janela->vStatusCode, 999);
    EXPECT_TRUE(janela->vErro);

    janela->memoRetorno->SetText(QString());
    db().exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_API SET SENHA = NULL"));
    EXPECT_FALSE(janela->ExecutaChamada(7, QStringLiteral("consultarViagem"), consulta()));
    EXPECT_EQ(janela->vIdentificador, QStringLiteral("Autenticação Pendente"));
    EXPECT_TRUE(fake->requests().empty());
}

// In each case the login succeeds first, so the failure belongs to the look-up alone. Whatever the
// cause, the call must return false and leave the token, the resource pointer and the trip status
// untouched.
TEST_F(MonitoramentoViagemRest, DeadSlowAndGarbagePeersFailWithTheirCauseAndChangeNothing)
{
    struct Caso
    {
        const char* nome;
        Reply reply;
        bool portaFechada;
        // The status the window reports, not always the one received: 503 passes through, while no
        // reply, an unusable body and a 200 refused by the judge all end as 999.
        int status;
        const char* causa;
    };
    Reply lento = resposta(200, R"({"success":true})");
    // Three times the 500 ms limit set on the window below, so the reply cannot arrive in time.
    // Keep a clear gap between the two if either changes.
    lento.delayMs = 1500;
    Reply desliga;
    desliga.hangUp = true;
    const Caso casos[] = {
        {"refused", {}, true, 999, "10061"},
        {"slower than the time-out", lento, false, 999, "imed"},
        {"hang-up", desliga, false, 999, ""},
        {"not JSON", resposta(200, "<html>oops</html>"), false, 999, "<html>oops</html>"},
        {"not an object", resposta(200, "[1,2]"), false, 999, "[1,2]"},
        {"server error", resposta(503, R"({"message":"manutencao"})"), false, 503, "manutencao"},
        {"judged refusal", resposta(200, R"({"success":false})"), false, 999, "\"success\":false"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        recomeca();
        prepara(Servico::Pathfind, QStringLiteral("P"));
        // Set in each round because recomeca() and prepara() make a new window. The login that
        // follows runs with this limit as well.
        janela->tempoLimiteMs = 500;
        ASSERT_TRUE(janela->Autenticacao(7, QStringLiteral("Authenticate")));
        const QVariant tokenAntes = token();
        const QVariant ponteiroAntes = ponteiroDe(2);
        // The address is changed only after the login, which needed the working one. The look-up
        // then uses the token already held and meets a port where nobody listens.
        if (c.portaFechada)
            db().exec(QStringLiteral("UPDATE TARVO_MAT.INTEGRACAO_API SET URL = :U"),
                    {{QStringLiteral("U"), QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::closedPort())}});
        else
            fake->rota("GET /viagem/55", c.reply);
        // Removes what the login may have written, so that the first entry of linhas() is the
        // start line of the look-up.
        janela->memoRetorno->SetText(QString());

        EXPECT_FALSE(janela->ExecutaChamada(7, QStringLiteral("consultarViagem"), consulta()));
        EXPECT_EQ(janela->vStatusCode, c.status);
        EXPECT_EQ(janela->vRecurso, QStringLiteral("consultarViagem"));
        EXPECT_EQ(janela->vIdentificador, QStringLiteral("Consulta Viagem Pendente"));
        // The start line, then the failure with its cause (a socket message holds a line break).
        ASSERT_GE(linhas().size(), 2);
        // Skips the start line and joins the rest, because a cause with a line break was split
        // into several entries.
        const QString linha = linhas().mid(1).join(QLatin1Char(' '));
        EXPECT_TRUE(linha.startsWith(QStringLiteral("Falha na consulta da viagem - ")));
        // The prefix alone has 30 characters, so this asks for at least five characters of cause
        // after it.
        EXPECT_GT(linha.size(), 34) << linha.toStdString();
        EXPECT_TRUE(linha.contains(QLatin1String(c.causa))) << linha.toStdString();
        EXPECT_EQ(token(), tokenAntes);
        EXPECT_EQ(ponteiroDe(2), ponteiroAntes);
        EXPECT_EQ(db().value(QStringLiteral("SELECT STATUS_MONITORAMENTO FROM TARVO_VEN.ROMANEIO")), QVariant());

        // The failed call has written no row yet. GravaLogFalha() builds it from what the call
        // left in the window, so it must run before another call replaces those values.
        janela->GravaLogFalha();
        const Linha l = logs().back();
        EXPECT_EQ(l.identificador, QStringLiteral("Consulta Viagem Pendente INCLUSÃO"));
        EXPECT_NE(l.situacao, QStringLiteral("Integração Concluida"));
        EXPECT_EQ(l.resolve, 1);
        EXPECT_TRUE(l.retorno.contains(QLatin1String(c.causa)));
    }
}

// A value put into the path must stay within one segment: the slash becomes %2F, the blank a plus
// sign, and ã its two UTF-8 bytes, %C3%A3.
TEST_F(MonitoramentoViagemRest, PathValuesAreEncodedAndRedirectsFollowedAFewTimes)
{
    prepara(Servico::Pathfind, QStringLiteral("P"));
    ASSERT_TRUE(janela->Autenticacao(7, QStringLiteral("Authenticate")));
    fake->rota("GET /viagem/S%C3%A3o+Jos%C3%A9%2FSP", resposta(200, R"({"success":true})"));
    EXPECT_TRUE(janela->ExecutaChamada(7, QStringLiteral("consultarViagem"), consulta(QStringLiteral("São José/SP"))));
    EXPECT_EQ(fake->requests().back().target, "/viagem/S%C3%A3o+Jos%C3%A9%2FSP");

    // The Location is relative, so it is resolved against the service address. The token must go
    // along to the new target, as the last check of this part shows.
    Reply salto = resposta(302, "");
    salto.headers = {{"Location", "/viagem/novo"}};
    fake->rota("GET /viagem/1", salto);
    fake->rota("GET /viagem/novo", resposta(200, R"({"success":true})"));
    EXPECT_TRUE(janela->ExecutaChamada(7, QStringLiteral("consultarViagem"), consulta(QStringLiteral("1"))));
    EXPECT_EQ(fake->requests().back().target, "/viagem/novo");
    EXPECT_TRUE(fake->requests().back().header("Authorization").startsWith("Bearer "));

    // The route points to itself and would never end. The call gives up after six requests, the
    // first one plus five redirects followed, and reports 999 instead of 302.
    Reply laco = resposta(302, "");
    laco.headers = {{"Location", "/viagem/2"}};
    fake->rota("GET /viagem/2", laco);
    const auto antes = fake->requests().size();
    EXPECT_FALSE(janela->ExecutaChamada(7, QStringLiteral("consultarViagem"), consulta(QStringLiteral("2"))));
    EXPECT_EQ(janela->vStatusCode, 999);
    EXPECT_TRUE(memo().contains(QStringLiteral("Redirecionamentos demais")));
    EXPECT_EQ(fake->requests().size() - antes, 6u);
}

// An empty expected text means that nothing is thrown. Among the statuses tried, 400, 401, 403 and
// 404 have specific texts, 402 and 499 fall back to the general one, and 200 and 500 pass
// silently.
TEST_F(MonitoramentoViagemRest, ClientErrorStatusesRaiseTheirMessage)
{
    const struct
    {
        int status;
        const char* mensagem;
    } casos[] = {
        {404, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {400, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {401, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"},
        {403, "Falha de Comunicação, verifique as regras de Acesso a Internet"},
        {402, "Falha de Comunicação"},
        {499, "Falha de Comunicação"},
        {200, ""},
        {500, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        QString mensagem;
        try {
            TF_IntegracaoMonitoramentoViagens::ValidaStatusHttp(c.status);
        } catch (const platform::Exception& e) {
            mensagem = e.message();
        }
        EXPECT_EQ(mensagem, QString::fromUtf8(c.mensagem));
    }
}

// The pairs 414/415 and 503/512 show that not every 4xx or 5xx status counts as a client or server
// problem: 415 and 512 are recorded as unknown. Only the 200 row is marked as needing no further
// resolving.
TEST_F(MonitoramentoViagemRest, LogRowsCarryTheSituationOfTheirStatusAndMoveThePointer)
{
    prepara(Servico::Pathfind, QStringLiteral("P"));
    const struct
    {
        int status;
        const char* situacao;
    } casos[] = {
        {200, "Integração Concluida"},          {414, "Integração Pendente (Cliente)"},
        {415, "ERRO DESCONHECIDO"},             {503, "Integração Pendente (Servidor)"},
        {512, "ERRO DESCONHECIDO"},             {999, "Integração Pendente (Falha)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        // Put back to an old date in every round; otherwise a pointer moved by the previous status
        // would hide one that did not move now.
        ponteiro(2, QStringLiteral("01/01/2000 00:00:00"));
        // The second argument selects the word added to the identifier: 2 gives CONSULTA, and the
        // 0 used further down gives INCLUSÃO. With an empty identifier that word stands alone,
        // without a leading blank.
        janela->GravaLogIntegracao(QStringLiteral("consultarViagem"), 2, QStringLiteral("Viagem 55"),
                                   QStringLiteral("{}"), QStringLiteral("{}"), QStringLiteral("10"), c.status, 7);
        EXPECT_EQ(logs().back().situacao, QString::fromUtf8(c.situacao));
        EXPECT_EQ(logs().back().identificador, QStringLiteral("Viagem 55 CONSULTA"));
        EXPECT_EQ(logs().back().resolve, c.status == 200 ? 0 : 1);
        EXPECT_NE(ponteiroDe(2).toString(), QStringLiteral("01/01/2000 00:00:00"));
    }
    // A long reply is kept whole and cut in the message, except for Trafegus.
    const QString longo = QString(2001, QLatin1Char('a'));
    // One character over the limit: JSON_RETORNO keeps all 2001, the message only the first 2000.
    janela->GravaLogIntegracao(QStringLiteral("consultarViagem"), 0, QString(), longo, QString(), QString(), 200, 7);
    EXPECT_EQ(logs().back().retorno.size(), 2001);
    EXPECT_EQ(logs().back().mensagem.size(), 2000);
    EXPECT_EQ(logs().back().identificador, QStringLiteral("INCLUSÃO"));
    // With layout T the message column takes vMsgRetorno instead of the reply, so both fields must
    // be set before the row is written.
    janela->vIntegracao = QStringLiteral("T");
    janela->vMsgRetorno = QStringLiteral("Sucesso");
    janela->GravaLogIntegracao(QStringLiteral("consultarViagem"), 0, QString(), longo, QString(), QString(), 200, 7);
    EXPECT_EQ(logs().back().mensagem, QStringLiteral("Sucesso"));

    // This time the pointer stays where it was. The call differs from those in the loop by its
    // empty texts, its resource and layout T, which is still set from above.
    ponteiro(3, QStringLiteral("01/01/2000 00:00:00"));
    janela->GravaLogIntegracao(QStringLiteral("obterRotas"), 2, QString(), QString(), QString(), QString(), 200, 7);
    EXPECT_EQ(ponteiroDe(3).toString(), QStringLiteral("01/01/2000 00:00:00"));
    const auto total = logs().size();
    // ValidaParametrizacao() leaves this name in vRecurso when a setting is missing. It has no row
    // among the resources, and no log row is written for it.
    janela->GravaLogIntegracao(QStringLiteral("Parametrização"), 0, QString(), QString(), QString(), QString(), 999, 7);
    EXPECT_EQ(logs().size(), total);
}

// The rules do not stop at the first failure: each one writes its line, and vIdentificador keeps
// the text of the last. In the case with "- R2" the memo names the unsent trip and then order 71,
// and the identifier is the one about the order.
TEST_F(MonitoramentoViagemRest, PreChecksLogEveryRuleThatFailsInOrder)
{
    struct Caso
    {
        const char* nome;
        QString layout;
        QString acao;
        // Null stands for a trip that has no monitoring status at all, which the rules keep apart
        // from 0.
        QVariant estado;
        QString pedidos; // route id / poi of orders 71 and 72, "-" for none
        QStringList mensagens;
        QString identificador;
    };
    // The trip number set by prepara(), as text. Several failures about the state of the trip use
    // it as their identifier instead of a phrase.
    const QString numero = QStringLiteral("10");
    // One order with a POI is enough for the trip: "R1 P1" passes although order 71 has none,
    // while "R1 R2" fails and names only order 71. The blank at the end of the order messages
    // belongs to the expected text.
    const Caso casos[] = {
        {"Pathfind in release with Envia", "P", "Envia", 2, "R1 P1",
         {QStringLiteral("Viagem em Liberação, utilize a opção Resolve")}, numero},
        {"Trafegus sent with Envia", "T", "Envia", 2, "",
         {QStringLiteral("Atenção Viagem Enviada!")}, numero},
        {"Pathfind not released cancelled", "P", "Cancela", 1, "R1 P1",
         {QStringLiteral("Atenção viagem não liberada!")}, QStringLiteral("Viagem não liberada")},
        {"Pathfind not sent resolved, order without route", "P", "Resolve", QVariant(), "- R2",
         {QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia"),
          QStringLiteral("Atenção, pedido 71 não possui id de monitoramento informado ")},
         QStringLiteral("Pedido sem id de monitoramento")},
        {"Pathfind without any POI", "P", "Envia", 0, "R1 R2",
         {QStringLiteral("Atenção, pedido 71 não possui poi de monitoramento informado ")},
         QStringLiteral("Pedido sem poi de monitoramento")},
        {"Trafegus cancelled, cancelled again", "T", "Cancela", 3, "",
         {QStringLiteral("Atenção, Viagem Cancelada")}, numero},
        {"Pathfind ready", "P", "Envia", 0, "R1 P1", {}, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        recomeca();
        prepara(c.layout == QLatin1String("P") ? Servico::Pathfind : Servico::Trafegus, c.layout);
        db().exec(QStringLiteral("UPDATE TARVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :E"),
                {{QStringLiteral("E"), c.estado.isNull() ? QVariant(QMetaType(QMetaType::QString)) : c.estado.toString()}});
        const QStringList pares = c.pedidos.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The position gives the order number, 71 + i, and the first letter decides the POI. For
        // "R1 P1", order 71 gets route R1 and a null POI, and order 72 gets P1 as both route and
        // POI.
        for (int i = 0; i < pares.size(); ++i) {
            // "R1 P1": order 71 with route R1, order 72 with route and POI; "-": order 71 without route.
            const QString rota = pares[i] == QLatin1String("-") ? QString() : pares[i];
            db().exec(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, "
                                   "SEQUENCIAL_ROMANEIO, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI) "
                                   "VALUES (:P, 1, 10, :R, :POI)"),
                    {{QStringLiteral("P"), 71 + i},
                     {QStringLiteral("R"), rota.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(rota)},
                     {QStringLiteral("POI"), rota.startsWith(QLatin1Char('P')) ? QVariant(rota)
                                                                               : QVariant(QMetaType(QMetaType::QString))}});
        }
        // The rules depend on the button pressed, so it has to be set before the check runs.
        janela->actionButton = c.acao;
        EXPECT_EQ(janela->ValidaParametrizacao(7, c.layout), c.mensagens.isEmpty());
        EXPECT_EQ(linhas(), c.mensagens);
        EXPECT_EQ(janela->vErro, !c.mensagens.isEmpty());
        if (!c.mensagens.isEmpty()) {
            EXPECT_EQ(janela->vIdentificador, c.identificador);
            EXPECT_EQ(janela->vStatusCode, 999);
        }
    }
}

TEST_F(MonitoramentoViagemRest, MissingCompanySettingsAreNamed)
{
    prepara(Servico::Trafegus, QStringLiteral("T"));
    // Each of the two checks below meets one of these gaps: layout T needs the PGR code, layout X
    // its own API column.
    db().exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET CODIGO_PGR_PADRAO = NULL, ID_API_RAVEX = NULL"));
    janela->actionButton = QStringLiteral("Envia");
    EXPECT_FALSE(janela->ValidaParametrizacao(7, QStringLiteral("T")));
    EXPECT_EQ(janela->vIdentificador, QStringLiteral("Código PGR Padrão não encontrada"));
    EXPECT_EQ(janela->vRecurso, QStringLiteral("Parametrização"));
    janela->memoRetorno->SetText(QString());
    // API 7 is passed and exists, yet the check fails, so the company column for the layout is
    // consulted and not just the argument. The memo holds this one line only; the missing PGR code
    // is not reported for layout X.
    EXPECT_FALSE(janela->ValidaParametrizacao(7, QStringLiteral("X")));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral(
                            "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique "
                            "nos Parâmetros Comerciais, aba Sistema Monitoramento")});
}

// Members are visited in document order, and a nested object is searched before its next sibling,
// so "primeiro" wins over "segundo". Names match without regard to case or surrounding blanks.
// Null is passed over and the search goes on, but an empty string counts as found and ends it.
TEST_F(MonitoramentoViagemRest, ReplyMemberSearchGoesDepthFirstThroughFirstElements)
{
    // Of an array only the first element is looked at. An empty one is skipped, so codigo gives
    // "12", but a first element that is a plain number ends the search with nothing. Numbers and
    // booleans come back as text, ã comes back as a question mark, and text that is not a JSON
    // object gives an empty result.
    const struct
    {
        const char* json;
        const char* nome;
        const char* esperado;
    } casos[] = {
        {R"({"data":{"codigo":"A7"}})", "CODIGO", "A7"},
        {R"({"lista":[],"codigo":12})", "codigo", "12"},
        {R"({"lista":[3],"codigo":12})", "codigo", ""},
        {R"({"lista":[{"id":"x1"},{"id":"x2"}]})", "id", "x1"},
        {R"({"z":{"id":null},"id":"raiz"})", "id", "raiz"},
        {R"({"id":"","a":{"id":"b"}})", "id", ""},
        {R"({"success":true})", "success", "true"},
        {R"({" nome ":"com brancos"})", "nome", "com brancos"},
        {R"({"b":1,"a":{"x":"primeiro"},"x":"segundo"})", "x", "primeiro"},
        {R"({"texto":"São"})", "texto", "S?o"},
        {"not json", "id", ""},
        {R"([{"id":"1"}])", "id", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(freight::monitoramento::getCamposJsonString(QString::fromUtf8(c.json), QLatin1String(c.nome)),
                  QString::fromUtf8(c.esperado));
    }
}

// Both replies try to bring a secret into the records: the login reply repeats the password next
// to the new token, and the refusal quotes the token in its error text. Replies therefore need
// masking as much as requests do.
TEST_F(MonitoramentoViagemRest, NoRecordedTextHoldsThePasswordOrTheToken)
{
    prepara(Servico::Pathfind, QStringLiteral("P"));
    fake->respostaToken(resposta(200, R"({"token":"tok-segredo-99","echo":"Segredo-Pf-77"})"));
    fake->aceitaToken("tok-segredo-99");
    ASSERT_TRUE(janela->Autenticacao(7, QStringLiteral("Authenticate")));
    fake->rota("GET /viagem/55", resposta(418, R"({"erro":"token tok-segredo-99 recusado"})"));
    EXPECT_FALSE(janela->ExecutaChamada(7, QStringLiteral("consultarViagem"), consulta()));
    janela->GravaLogFalha();

    // Covers the places a user or a log reader can see: the memo, the fields kept in the window
    // and the text columns of each log row. Add new recorded texts here.
    QStringList gravado = {memo(), janela->vJsonEnvio, janela->vJsonRetorno, janela->vIdentificador};
    for (const Linha& l : logs())
        gravado << l.identificador << l.envio << l.retorno << l.mensagem;
    // One row from the login and one from the failed look-up. Without this check an empty log
    // would pass the loop below.
    ASSERT_EQ(logs().size(), 2);
    for (const QString& t : gravado) {
        EXPECT_FALSE(t.contains(QLatin1String("tok-segredo-99"))) << t.toStdString();
        EXPECT_FALSE(t.contains(kSenha)) << t.toStdString();
    }
    // The user name must survive, so masking removes the secret values and keeps the rest of the
    // login readable.
    EXPECT_TRUE(logs()[0].envio.contains(QLatin1String("\"userCode\":\"frigo\"")));
}

// A text given without a colour appears in normal weight, while the one given in red is also bold.
TEST_F(MonitoramentoViagemRest, ProgressLinesGoToTheMemoOrToTheManagersLog)
{
    prepara(Servico::Pathfind, QStringLiteral("P"));
    janela->exibirLog(QStringLiteral("Integração Monitoramento de Viagens.."));
    janela->exibirLog(QStringLiteral("Falhou"), Qt::red);
    EXPECT_EQ(memo(), QStringLiteral("Integração Monitoramento de Viagens..\n\nFalhou\n"));
    // The blank line between the two texts is a block of its own, so the first text is block 0 and
    // the second block 2. Reading a fragment from the empty block 1 would give no format to check.
    const QTextDocument* doc = janela->memoRetorno->document();
    const QTextCharFormat preto = doc->findBlockByNumber(0).begin().fragment().charFormat();
    const QTextCharFormat vermelho = doc->findBlockByNumber(2).begin().fragment().charFormat();
    EXPECT_EQ(preto.fontWeight(), QFont::Normal);
    EXPECT_EQ(vermelho.fontWeight(), QFont::Bold);
    EXPECT_EQ(vermelho.foreground().color(), QColor(Qt::red));

    QStringList gerenciador;
    // Returning true tells the window that the manager has taken the line, and the memo then stays
    // without it.
    janela->logDoGerenciador = [&gerenciador](const QString& texto, const QColor&) {
        gerenciador << texto;
        return true;
    };
    janela->exibirLog(QStringLiteral("No gerenciador"));
    EXPECT_EQ(gerenciador, QStringList{QStringLiteral("No gerenciador")});
    EXPECT_FALSE(memo().contains(QStringLiteral("No gerenciador")));
}

} // namespace
