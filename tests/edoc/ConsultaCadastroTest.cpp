// The taxpayer-registry lookup against a fake document server (day cache, the request it sends,
// one or several registrations, failures) and the postal-code lookup against a fake SOAP
// service (table sync, dead/slow/garbage peers), with both windows driven over them.
#include "edoc/TF_CEP.h"
#include "edoc/TF_SEFAZ.h"
#include "FakeManagerEDoc.h"
#include "FakeServicoCep.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Gauge.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <functional>

namespace {

// Distinctive on purpose: the fixture's destructor searches every dialog text and log message for
// these two values, so each test also checks that neither the password nor the access hash is
// shown or logged. A common word here could match by accident.
const QString kSenha = QStringLiteral("s3gr3do-conscad");
const QString kHash = QStringLiteral("hash-de-acesso-9f2");

// Qt's message handler is a plain function pointer and can't carry an object, so the current
// fixture's log is reached through this pointer. It is null while no fixture is alive, and
// messages are then dropped.
QStringList* g_log = nullptr;
void registraLog(QtMsgType, const QMessageLogContext&, const QString& texto)
{
    if (g_log)
        g_log->append(texto);
}

// Values are percent-encoded, so the tests also check the decoding: "Campo%20Grande" must come out
// as "Campo Grande". QString::arg reads "%20" as marker number 20 as well, but the arguments of
// one call fill the lowest-numbered markers first, so the five given here go to %1 to %5 and "%20"
// stays literal. A sixth argument without a marker of its own would replace each "%20". Note that
// the situation comes before the registration number in the parameters and after it in the XML.
QString Bloco(const QString& cSit, const QString& ie, const QString& xMun = QStringLiteral("Campo%20Grande"),
              const QString& cMun = QStringLiteral("5002704"), const QString& cep = QStringLiteral("79002-000"))
{
    return QStringLiteral("<infCad><IE>%1</IE><CNPJ>12345678000190</CNPJ><UF>MS</UF><cSit>%2</cSit>"
                          "<xNome>Fazenda%20Boa%20Vista%20Ltda</xNome><xFant>Boa%20Vista</xFant><xRegApur>NORMAL</xRegApur>"
                          "<CNAE>0151201</CNAE><ender><xLgr>Rua%20Dom%20Aquino</xLgr><xCpl>Sala%202</xCpl><nro>100</nro>"
                          "<xBairro>Centro</xBairro><cMun>%3</cMun><xMun>%4</xMun><CEP>%5</CEP></ender></infCad>")
        .arg(ie, cSit, cMun, xMun, cep);
}

// All three values go in with a single arg call, which doesn't scan the inserted text again, so
// the "%20" inside the blocks survives. An empty list gives a reply with a status but no
// registration. The padding goes after the blocks and serves to make a reply longer without
// changing its data.
QString Retorno(const QString& cStat, const QStringList& blocos, const QString& enchimento = {})
{
    return QStringLiteral("<retConsCad><infCons><cStat>%1</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo>"
                          "<UF>MS</UF>%2%3</infCons></retConsCad>")
        .arg(cStat, blocos.join(QString()), enchimento);
}

// Gives each test a database with company 1, its server settings and one city, both fakes
// listening, and a lookup window wired to them. The window is a raw pointer so that the destructor
// can delete it while the database, the fakes and the log, which are destroyed later as members,
// still exist.
class ConsultaCadastro : public ::testing::Test
{
protected:
    ConsultaCadastro()
    {
        // The log is hooked up before anything else in the body, so messages from the database
        // setup and from building the window go through the secret check too.
        g_log = &log;
        anterior = qInstallMessageHandler(registraLog);
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                               "VALUES (1, 'Matriz', '12.345.678/0001-95', 'MS', 'Campo Grande')"));
        // The blanks around the host are part of the test: the queries have to reach the fake
        // although the stored value carries them. The port comes from the running fake, which as a
        // member is already constructed when this body runs.
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                               "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR) VALUES (1, ' 127.0.0.1 ', :P, 'GRUPO1', "
                               "'edoc', :S, '|')"),
                {{QStringLiteral("P"), servidor.port()}, {QStringLiteral("S"), kSenha}});
        // Makes company 1 the session's current company. The request expected in the first test
        // carries this company's CGC and the group from its settings row.
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        // The only city at the start, with id 5001. The postal-code tests count rows from here: a
        // total of 1 means that no city was added.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) "
                               "VALUES (5001, 'Campo Grande', 'MS', 5002704)"));
        qputenv("TARVO_CEP_URL", cep.url().toUtf8());
        qputenv("TARVO_CEP_HASH_AUT", kHash.toUtf8());
        qputenv("TARVO_CEP_INFO", "instalacao-7");
        janela = new TF_SEFAZ();
        // Well below the 2500 ms that the delayed replies take, so those run into the limit and a
        // failing case costs less than a second.
        janela->TempoLimiteMs = 800;
        janela->F_CEP()->TempoLimiteMs = 800;
    }
    // The window goes first, while what it uses is still alive. The variables are cleared because
    // they belong to the process and would reach the next test. The old message handler is back
    // before the log is destroyed, so no later message is written to a dead list. The secret check
    // comes last and so covers messages from closing the window too.
    ~ConsultaCadastro() override
    {
        delete janela;
        qunsetenv("TARVO_CEP_URL");
        qunsetenv("TARVO_CEP_HASH_AUT");
        qunsetenv("TARVO_CEP_INFO");
        qInstallMessageHandler(anterior);
        g_log = nullptr;
        for (const QString& texto : dialogs.Texts() + log) {
            EXPECT_FALSE(texto.contains(kSenha)) << texto.toStdString();
            EXPECT_FALSE(texto.contains(kHash)) << texto.toStdString();
        }
    }

    void responde(const QString& xml) { servidor.defineResposta(QStringLiteral("nfe/conscad"), xml); }
    // Counts the registry requests that reached the fake. A query answered from the cache leaves
    // the number unchanged, which is how the tests tell a cache hit from a new request.
    int conscad() const
    {
        int n = 0;
        for (const auto& p : servidor.pedidos())
            n += p.caminho == QLatin1String("nfe/conscad");
        return n;
    }
    // The table name is joined to the text because a bind variable can't stand for a table in SQL,
    // so pass only fixed names here.
    int linhas(const QString& tabela) const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    FakeServicoCep cep;
    TF_SEFAZ* janela = nullptr;
    QStringList log;
    QtMessageHandler anterior = nullptr;
};

TEST_F(ConsultaCadastro, ActiveRegistrationFillsTheRecordAndSendsTheNumberAsDigitsEncodedOnce)
{
    responde(Retorno(QStringLiteral("111"), {Bloco(QStringLiteral("1"), QStringLiteral("283000001"))}));
    // Company 7 isn't in the database, yet the request below carries company 1's data: the
    // settings follow the session's company, not this first argument.
    EXPECT_EQ(janela->ConsultaCNPJ(7, QStringLiteral("12.345.678/0001-90"), QStringLiteral("MS")), 0);

    const TXMLCadastro& r = janela->XMLCadastro;
    EXPECT_EQ(r.SituacaoRetorno, QStringLiteral("111"));
    EXPECT_EQ(r.SituacaoCadastro, QStringLiteral("1"));
    EXPECT_EQ(r.Nome, QStringLiteral("Fazenda Boa Vista Ltda"));
    EXPECT_EQ(r.Fantasia, QStringLiteral("Boa Vista"));
    // Street and complement are joined with a comma: "Rua Dom Aquino" and "Sala 2". The house
    // number isn't part of this field; the button caption below adds it, as "Rua Dom Aquino, Sala
    // 2" + "100" + "Centro" + "Campo Grande-MS".
    EXPECT_EQ(r.Endereco, QStringLiteral("Rua Dom Aquino, Sala 2"));
    EXPECT_EQ(r.Cidade, QStringLiteral("Campo Grande"));
    EXPECT_EQ(r.CEP, QStringLiteral("79002-000"));
    EXPECT_EQ(r.RegimeApuracao, QStringLiteral("NORMAL"));
    EXPECT_EQ(janela->LNome->Caption(), QStringLiteral("Fazenda Boa Vista Ltda"));
    EXPECT_EQ(janela->LCEP->Caption(), QStringLiteral("79002-000"));
    EXPECT_EQ(janela->RGEndereco->Buttons(0)->text(), QStringLiteral("Rua Dom Aquino, Sala 2 100 Centro Campo Grande-MS"));
    EXPECT_EQ(janela->LProgresso->Caption(), QStringLiteral("Retorno: 111 - Consulta cadastro com uma ocorrencia"));

    // The raw HTTP view is used here because it keeps the target as sent, still encoded. The size
    // is asserted, not just expected, since front() on an empty list is undefined.
    const auto pedidos = servidor.http().requests();
    ASSERT_EQ(pedidos.size(), 1u);
    const auto& p = pedidos.front();
    EXPECT_EQ(p.method, "GET");
    // The company's own number keeps its punctuation, with "/" encoded once as %2F; a second
    // encoding would show as %252F. The number being looked up is reduced to digits:
    // 12.345.678/0001-90 becomes 12345678000190.
    EXPECT_EQ(p.target, "/ManagerAPIWeb/nfe/conscad?grupo=GRUPO1&cnpj=12.345.678%2F0001-95&CNPJConsCad=12345678000190&UF=MS");
    EXPECT_EQ(p.header("encode"), "true");
    EXPECT_EQ(p.header("grupo"), "GRUPO1");
    EXPECT_EQ(p.header("cnpj"), "12.345.678/0001-95");
    EXPECT_EQ(p.header("Authorization"), "Basic " + (QStringLiteral("edoc:") + kSenha).toUtf8().toBase64());

    // A typed "&" cannot add a field of its own.
    janela->ConsultaCNPJ(7, QStringLiteral("1&UF=SP"), QStringLiteral("MS&x=1"));
    // The number keeps only its digits, so "1&UF=SP" becomes "1". The state isn't filtered but
    // encoded, so "MS&x=1" arrives whole as one value and no field "x" appears.
    const auto ultimo = servidor.pedidos().back();
    EXPECT_EQ(ultimo.valor(QStringLiteral("CNPJConsCad")), QStringLiteral("1"));
    EXPECT_EQ(ultimo.valor(QStringLiteral("UF")), QStringLiteral("MS&x=1"));
    EXPECT_FALSE(ultimo.tem(QStringLiteral("x")));
}

TEST_F(ConsultaCadastro, TheDayCacheAnswersTheSecondQueryAndIsReplacedWhenOlder)
{
    responde(Retorno(QStringLiteral("111"), {Bloco(QStringLiteral("1"), QStringLiteral("283000001"))}));
    EXPECT_EQ(janela->ConsultaCNPJ(1, QStringLiteral("12.345.678/0001-90"), QStringLiteral("MS")), 0);
    // The same number without punctuation must find the row stored by the query above, so the
    // cache key can't depend on how the number was typed. The request count stays at 1.
    EXPECT_EQ(janela->ConsultaCNPJ(1, QStringLiteral("12345678000190"), QStringLiteral("MS")), 0);
    EXPECT_EQ(conscad(), 1);
    EXPECT_EQ(janela->XMLCadastro.Nome, QStringLiteral("Fazenda Boa Vista Ltda"));
    EXPECT_EQ(linhas(QStringLiteral("TARVO.CACHE_CADASTRO")), 1);

    // Another state is another query.
    EXPECT_EQ(janela->ConsultaCNPJ(1, QStringLiteral("12345678000190"), QStringLiteral("MT")), 0);
    EXPECT_EQ(conscad(), 2);

    // A day and a bit later the server is asked again and the row replaced; rows from two days
    // back go at the same time.
    db.exec(QStringLiteral("UPDATE TARVO.CACHE_CADASTRO SET DATA = SYSDATE - 1.1 WHERE UF = 'MS'"));
    // Older than the MS row, which was set back 1.1 days (26 hours and 24 minutes), and for
    // another number and state. It can disappear only through a clean-up that isn't limited to the
    // key being queried.
    db.exec(QStringLiteral("INSERT INTO TARVO.CACHE_CADASTRO (CNPJ, UF, XML, DATA) "
                           "VALUES ('99999999000199', 'SP', '<cStat>111</cStat>', SYSDATE - 3)"));
    // The situation changes from 1 to 4 so that an old answer can be told from a new one: the
    // cached reply would give 0, while the new one gives 1 and must also be the text found in the
    // table afterwards.
    responde(Retorno(QStringLiteral("111"), {Bloco(QStringLiteral("4"), QStringLiteral("283000001"))}));
    EXPECT_EQ(janela->ConsultaCNPJ(1, QStringLiteral("12345678000190"), QStringLiteral("MS")), 1);
    EXPECT_EQ(conscad(), 3);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CACHE_CADASTRO WHERE UF = 'MS'")).toInt(), 1);
    EXPECT_TRUE(db.value(QStringLiteral("SELECT XML FROM TARVO.CACHE_CADASTRO WHERE UF = 'MS'"))
                    .toString()
                    .contains(QStringLiteral("<cSit>4</cSit>")));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CACHE_CADASTRO WHERE UF = 'SP'")).toInt(), 0);
}

TEST_F(ConsultaCadastro, RepliesOverTheCacheSizeOrWithoutStatusAreNotCached)
{
    // 4000 blanks plus the markup around them take the reply past 4000 characters. It must still
    // be read in full and give 0, but no row is stored, so the second identical query goes to the
    // server again and the count reaches 2.
    responde(Retorno(QStringLiteral("111"), {Bloco(QStringLiteral("1"), QStringLiteral("283000001"))},
                     QString(4000, QLatin1Char(' '))));
    EXPECT_EQ(janela->ConsultaCNPJ(1, QStringLiteral("12345678000190"), QStringLiteral("MS")), 0);
    EXPECT_EQ(janela->XMLCadastro.Nome, QStringLiteral("Fazenda Boa Vista Ltda"));
    EXPECT_EQ(janela->ConsultaCNPJ(1, QStringLiteral("12345678000190"), QStringLiteral("MS")), 0);
    EXPECT_EQ(conscad(), 2);
    EXPECT_EQ(linhas(QStringLiteral("TARVO.CACHE_CADASTRO")), 0);

    // An exception reply carries no query status. The result is -1, the server's text becomes the
    // reason without its final ";", and the status stays empty. PR is a state not asked for before
    // in this test.
    servidor.excecao(QStringLiteral("nfe/conscad"), QStringLiteral("EspdManNFeException"),
                     QStringLiteral("Certificado não encontrado;"));
    EXPECT_EQ(janela->ConsultaCNPJ(1, QStringLiteral("12345678000190"), QStringLiteral("PR")), -1);
    EXPECT_EQ(janela->XMLCadastro.MotivoRetorno, QStringLiteral("Certificado não encontrado"));
    EXPECT_TRUE(janela->XMLCadastro.SituacaoRetorno.isEmpty());
    EXPECT_EQ(janela->LProgresso->Caption(), QStringLiteral("Conexão com eDoc falhou"));
    EXPECT_EQ(linhas(QStringLiteral("TARVO.CACHE_CADASTRO")), 0);
}

TEST_F(ConsultaCadastro, SeveralRegistrationsAreDecidedByTheActiveOneOrTheCustomersOwn)
{
    // Both numbers are stored with punctuation while the query and the reply use plain digits. The
    // customer's registration 28.300.000-2 has to match 283000002 for the first case to work.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME, CPF_CNPJ, INSCRICAO_ESTADUAL) "
                           "VALUES (10, 'Fazenda', '12.345.678/0001-90', '28.300.000-2')"));
    // The blocks are taken in order, and the first that is active or is the customer's own
    // decides. In the first case 283000001 is neither, then 283000002 is the customer's own with
    // situation 3, so the result is 1 although an active one follows. In the second, 283000009 is
    // active and comes before the customer's own. If none qualifies, the last block decides. With
    // no block the result is -1 and the number is empty, so nothing is left over from the case
    // before.
    const struct
    {
        const char* nome;
        QStringList blocos;
        int esperado;
        const char* ie;
    } casos[] = {
        {"customer's own second, inactive",
         {Bloco(QStringLiteral("4"), QStringLiteral("283000001")), Bloco(QStringLiteral("3"), QStringLiteral("283000002")),
          Bloco(QStringLiteral("1"), QStringLiteral("283000003"))},
         1,
         "283000002"},
        {"first active wins",
         {Bloco(QStringLiteral("4"), QStringLiteral("283000001")), Bloco(QStringLiteral("1"), QStringLiteral("283000009")),
          Bloco(QStringLiteral("1"), QStringLiteral("283000002"))},
         0,
         "283000009"},
        {"none matches: the last decides",
         {Bloco(QStringLiteral("4"), QStringLiteral("283000001")), Bloco(QStringLiteral("4"), QStringLiteral("283000005"))},
         1,
         "283000005"},
        {"no registration at all", {}, -1, ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The cases ask for the same number and state, so without this the row stored by one case
        // would answer the next.
        db.exec(QStringLiteral("DELETE FROM TARVO.CACHE_CADASTRO"));
        responde(Retorno(QStringLiteral("112"), caso.blocos));
        EXPECT_EQ(janela->ConsultaCNPJ(1, QStringLiteral("12345678000190"), QStringLiteral("MS")), caso.esperado);
        EXPECT_EQ(janela->XMLCadastro.IE, QLatin1String(caso.ie));
    }
}

TEST_F(ConsultaCadastro, CityWithoutNameComesFromTheTableByMunicipalityCodeAndState)
{
    // The same municipality code under another state. A search by code alone could return this
    // row; the state has to narrow it to "Campo Grande" in MS.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_IBGE) "
                           "VALUES (5002, 'Outra Campo Grande', 'PB', 5002704)"));
    // The table is consulted only when the reply gives "-" or nothing as the city. Code 123 has no
    // row, so the dash stays. "Dourados" is kept even though its block carries code 5002704, which
    // the table knows as Campo Grande: a name in the reply wins over the code.
    const struct
    {
        const char* nome;
        QString bloco;
        const char* cidade;
    } casos[] = {
        {"dash", Bloco(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("-")), "Campo Grande"},
        {"empty", Bloco(QStringLiteral("1"), QStringLiteral("1"), QString()), "Campo Grande"},
        {"unknown code keeps the dash", Bloco(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("123")),
         "-"},
        {"named", Bloco(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Dourados")), "Dourados"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        db.exec(QStringLiteral("DELETE FROM TARVO.CACHE_CADASTRO"));
        responde(Retorno(QStringLiteral("111"), {caso.bloco}));
        EXPECT_EQ(janela->ConsultaCNPJ(1, QStringLiteral("12345678000190"), QStringLiteral("MS")), 0);
        EXPECT_EQ(janela->XMLCadastro.Cidade, QLatin1String(caso.cidade));
    }
}

TEST_F(ConsultaCadastro, DeadSlowAndGarbageServersGiveMinusOneWithTheReasonAndCacheNothing)
{
    FakeHttpServer::Reply demorada;
    demorada.delayMs = 2500;
    FakeHttpServer::Reply lixo;
    lixo.body = "<html>Service Unavailable gateway page</html>";
    FakeHttpServer::Reply naoHttp;
    naoHttp.raw = "\x16\x03\x01 not http\r\n\r\n";
    FakeHttpServer::Reply erro;
    erro.status = 503;
    erro.body = "down";
    // The order matters because the settings changes carry over: "closed port" points the row at a
    // dead port, "past the time-out" puts the fake's port back, and "no settings" removes the row
    // and so has to be last. The reason for "not http" is left empty; every string contains an
    // empty one, so that case only requires that some reason is given.
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        const char* motivo;
    } casos[] = {
        {"garbage", [&] { servidor.falhaProxima(lixo); }, "sem a situação da consulta"},
        {"not http", [&] { servidor.falhaProxima(naoHttp); }, ""},
        {"server error", [&] { servidor.falhaProxima(erro); }, "respondeu 503"},
        {"closed port",
         [&] {
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
         },
         "refused"},
        {"past the time-out",
         [&] {
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), servidor.port()}});
             servidor.falhaProxima(demorada);
         },
         "timed out"},
        {"no settings", [&] { db.exec(QStringLiteral("DELETE FROM TARVO_NFE.PARAMETROS")); },
         "Parametros NFE não configurado para a empresa"},
    };
    // A good reply stays defined underneath the failures. A case whose failure didn't take effect
    // would return 0 and be noticed.
    responde(Retorno(QStringLiteral("111"), {Bloco(QStringLiteral("1"), QStringLiteral("1"))}));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        EXPECT_EQ(janela->ConsultaCNPJ(1, QStringLiteral("12345678000190"), QStringLiteral("MS")), -1);
        EXPECT_FALSE(janela->XMLCadastro.MotivoRetorno.isEmpty());
        EXPECT_TRUE(janela->XMLCadastro.MotivoRetorno.contains(QString::fromUtf8(caso.motivo), Qt::CaseInsensitive))
            << janela->XMLCadastro.MotivoRetorno.toStdString();
        EXPECT_TRUE(janela->XMLCadastro.SituacaoRetorno.isEmpty());
        // Besides being a rule of its own, this is why the cases can repeat the same number and
        // state without emptying the cache: a failed query leaves no row to answer the next one.
        EXPECT_EQ(linhas(QStringLiteral("TARVO.CACHE_CADASTRO")), 0);
    }
}

TEST_F(ConsultaCadastro, HttpsHostIsKeptAndAPlainHostGetsHttp)
{
    // Nothing answers TLS there: the failure names the scheme the client used.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = 'https://127.0.0.1'"));
    // With a valid reply ready, falling back to plain http would succeed and return 0. The
    // expected -1 therefore shows that the client insisted on https.
    responde(Retorno(QStringLiteral("111"), {Bloco(QStringLiteral("1"), QStringLiteral("1"))}));
    EXPECT_EQ(janela->ConsultaCNPJ(1, QStringLiteral("12345678000190"), QStringLiteral("MS")), -1);
    const QString motivo = janela->XMLCadastro.MotivoRetorno;
    EXPECT_EQ(conscad(), 0); // a TLS hello is not a request the fake can read
    // The host was reached and waited on a TLS hello, not turned into "http://https://...".
    EXPECT_FALSE(motivo.contains(QStringLiteral("resolve"), Qt::CaseInsensitive)) << motivo.toStdString();
    EXPECT_TRUE(motivo.contains(QStringLiteral("timed out"), Qt::CaseInsensitive)) << motivo.toStdString();
}

// ---- postal codes

FakeServicoCep::Entrada Entrada(const QString& cep, const QString& cidade = QStringLiteral("Campo Grande"),
                                const QString& codigo = QStringLiteral("5002704"))
{
    // Filled by position in the order of the struct: code, postal code, street, state, city,
    // district. This differs from the order of the parameters, and as these are all strings a swap
    // would still compile.
    return {codigo, cep, QStringLiteral("RUA 14 DE JULHO"), QStringLiteral("MS"), cidade, QStringLiteral("CENTRO")};
}

TEST_F(ConsultaCadastro, PostalCodeLookupSendsDigitsAndKeepsTheTablesInStep)
{
    TF_CEP* c = janela->F_CEP();
    cep.defineCep(QStringLiteral("79002000"), {Entrada(QStringLiteral("79002000"))});
    cep.defineCep(QStringLiteral("79002001"), {Entrada(QStringLiteral("79002001"), QStringLiteral("CAMPO GRANDE"))});
    cep.defineCep(QStringLiteral("79002002"), {Entrada(QStringLiteral("79002002"), QStringLiteral("Ponta Porã"), QStringLiteral("5006606"))});

    // Both ways of typing the code must send the same eight digits and give back the form with the
    // dash. The second pass also repeats a known code, which must add neither a city nor a
    // postal-code row.
    for (const QString& dado : {QStringLiteral("79002-000"), QStringLiteral("79002000")}) {
        SCOPED_TRACE(dado.toStdString());
        EXPECT_EQ(c->Consulta(dado), 0);
        EXPECT_EQ(c->Dados.CEP, QStringLiteral("79002-000"));
        EXPECT_EQ(c->Dados.IDCidade, 5001); // same state, same name: reused
        EXPECT_EQ(c->Dados.Municipio, QStringLiteral("Campo Grande"));
        const auto chamada = cep.chamadas().back();
        EXPECT_EQ(chamada.operacao, QStringLiteral("ConsultaCep"));
        EXPECT_EQ(chamada.ns, QStringLiteral("urn:U_QVR-IQVRCep"));
        // The SOAP action is the namespace, "#" and the operation name, so it changes with each
        // operation.
        EXPECT_EQ(chamada.acao, QStringLiteral("urn:U_QVR-IQVRCep#ConsultaCep"));
        EXPECT_EQ(chamada.parametros.value(QStringLiteral("cep")), QStringLiteral("79002000"));
        EXPECT_EQ(chamada.parametros.value(QStringLiteral("pHashAut")), kHash);
        EXPECT_EQ(chamada.parametros.value(QStringLiteral("pInfo")), QStringLiteral("instalacao-7"));
    }
    EXPECT_EQ(linhas(QStringLiteral("TARVO_FIN.CIDADE")), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT ENDERECO || '/' || BAIRRO || '/' || ID_CIDADE FROM TARVO_FIN.CEP "
                                      "WHERE CEP = '79002-000'"))
                  .toString(),
              QStringLiteral("RUA 14 DE JULHO/CENTRO/5001"));

    // Another letter case is another city; a new name gets a row with its municipality code.
    EXPECT_EQ(c->Consulta(QStringLiteral("79002-001")), 0);
    EXPECT_NE(c->Dados.IDCidade, 5001);
    EXPECT_EQ(c->Consulta(QStringLiteral("79002-002")), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT CODIGO_IBGE FROM TARVO_FIN.CIDADE WHERE ID_CIDADE = :I"),
                       {{QStringLiteral("I"), c->Dados.IDCidade}})
                  .toLongLong(),
              5006606);
    // The city from the fixture, "CAMPO GRANDE" in capitals and "Ponta Porã".
    EXPECT_EQ(linhas(QStringLiteral("TARVO_FIN.CIDADE")), 3);

    // A known postal code keeps its street and district.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.CEP SET ENDERECO = 'RUA ANTIGA', BAIRRO = 'VELHO' WHERE CEP = '79002-000'"));
    EXPECT_EQ(c->Consulta(QStringLiteral("79002-000")), 0);
    // The caller gets the service's current street, while the stored row checked next keeps "RUA
    // ANTIGA". The result and the table may therefore differ for a known code.
    EXPECT_EQ(c->Dados.Endereco, QStringLiteral("RUA 14 DE JULHO"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT ENDERECO || '/' || BAIRRO FROM TARVO_FIN.CEP WHERE CEP = '79002-000'"))
                  .toString(),
              QStringLiteral("RUA ANTIGA/VELHO"));

    // No entry.
    EXPECT_EQ(c->Consulta(QStringLiteral("01001-000")), -1);
    // The previous lookup succeeded, so an empty field here shows that the result is cleared and
    // not left standing.
    EXPECT_TRUE(c->Dados.CEP.isEmpty());
}

TEST_F(ConsultaCadastro, AFailedPostalCodeInsertLeavesNoNewCity)
{
    TF_CEP* c = janela->F_CEP();
    // A postal code too long for its column fails after the city went in.
    cep.defineCep(QStringLiteral("79002000"),
                  {Entrada(QStringLiteral("79002000123456789"), QStringLiteral("Sidrolândia"), QStringLiteral("5007901"))});
    // 9 covers a failed write as well as a failed call. The city is inserted before the postal
    // code, so both have to be undone together: the count below stays at 1 and "Sidrolândia" isn't
    // left behind without its postal code.
    EXPECT_EQ(c->Consulta(QStringLiteral("79002-000")), 9);
    EXPECT_EQ(linhas(QStringLiteral("TARVO_FIN.CIDADE")), 1);
    EXPECT_EQ(linhas(QStringLiteral("TARVO_FIN.CEP")), 0);

    // A municipality code that is not a number cannot be stored: 9 and nothing written.
    cep.defineCep(QStringLiteral("79002000"), {Entrada(QStringLiteral("79002000"), QStringLiteral("Sidrolândia"), QString())});
    EXPECT_EQ(c->Consulta(QStringLiteral("79002-000")), 9);
    EXPECT_EQ(linhas(QStringLiteral("TARVO_FIN.CIDADE")), 1);
}

TEST_F(ConsultaCadastro, DeadSlowGarbageAndFaultingPostalServicesGiveNine)
{
    TF_CEP* c = janela->F_CEP();
    // The code is known to the fake, so a case in which the failure didn't happen would give 0
    // instead of 9.
    cep.defineCep(QStringLiteral("79002000"), {Entrada(QStringLiteral("79002000"))});
    FakeHttpServer::Reply demorada;
    demorada.delayMs = 2500;
    FakeHttpServer::Reply lixo;
    lixo.body = "<html>not soap</html>";
    lixo.contentType = "text/html";
    // These cases also build on each other. The fault set in the second one stays until it is
    // cleared with empty strings, and the address is changed and then removed. The last case
    // restores the address and clears the fault first, so the delay is the one cause left for its
    // 9.
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
    } casos[] = {
        {"garbage", [&] { cep.falhaProxima(lixo); }},
        {"fault", [&] { cep.defineFalha(QStringLiteral("SOAP-ENV:Server"), QStringLiteral("Hash inválido")); }},
        {"closed port",
         [&] {
             qputenv("TARVO_CEP_URL", QStringLiteral("http://127.0.0.1:%1/soap").arg(FakeHttpServer::closedPort()).toUtf8());
         }},
        {"no address set", [&] { qunsetenv("TARVO_CEP_URL"); }},
        {"past the time-out",
         [&] {
             qputenv("TARVO_CEP_URL", cep.url().toUtf8());
             cep.defineFalha(QString(), QString());
             cep.falhaProxima(demorada);
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.prepara();
        EXPECT_EQ(c->Consulta(QStringLiteral("79002-000")), 9);
        EXPECT_TRUE(c->Dados.CEP.isEmpty());
        EXPECT_EQ(linhas(QStringLiteral("TARVO_FIN.CEP")), 0);
    }
}

// ---- the windows

TEST_F(ConsultaCadastro, DialogFlowsEndInZeroThreeAndNine)
{
    responde(Retorno(QStringLiteral("111"), {Bloco(QStringLiteral("1"), QStringLiteral("283000001"))}));
    // Each On call queues a handler for the next window of that type, so it has to come before the
    // call that opens the window. The handler plays the user and must close the window, since the
    // modal call returns only then.
    ModalDriver modal;

    // The postal service knows the code and the user takes its address.
    cep.defineCep(QStringLiteral("79002000"), {Entrada(QStringLiteral("79002000"))});
    modal.On<TF_SEFAZ>([](TF_SEFAZ& w) {
        EXPECT_FALSE(w.PDados->Visible());
        EXPECT_EQ(w.LDocumento->Caption(), QStringLiteral("CNPJ"));
        EXPECT_EQ(w.EDocumento->Text(), QStringLiteral("12.345.678/0001-90"));
        EXPECT_EQ(w.CBUF->Items().size(), 27);
        w.CBUF->SetText(QStringLiteral("MS"));
        w.BProsseguir->Click();
        EXPECT_TRUE(w.PDados->Visible());
        EXPECT_EQ(w.LProgresso->Caption(), QStringLiteral("Escolha o endereço e clique em \"Confirmar\"."));
        EXPECT_EQ(w.RGEndereco->Buttons(1)->text(), QStringLiteral("RUA 14 DE JULHO CENTRO Campo Grande-MS"));
        // Button 0 is the address from the registry and button 1 the one from the postal service.
        w.RGEndereco->SetItemIndex(1);
        w.BConfirmar->Click();
    });
    EXPECT_EQ(janela->ConsultaNovoCNPJ(1, QStringLiteral("12.345.678/0001-90")), 0);
    EXPECT_EQ(janela->XMLCadastro.Endereco, QStringLiteral("RUA 14 DE JULHO"));
    EXPECT_EQ(janela->XMLCadastro.Bairro, QStringLiteral("CENTRO"));
    // The registry gave number 100, but the postal entry has none. Taking the postal address
    // replaces the address as a whole, so the old number must not remain beside the new street.
    EXPECT_TRUE(janela->XMLCadastro.Numero.isEmpty());

    // Unknown postal code: 3, the postal choice disabled.
    cep.defineCep(QStringLiteral("79002000"), {});
    modal.On<TF_SEFAZ>([](TF_SEFAZ& w) {
        w.CBUF->SetText(QStringLiteral("MS"));
        w.BProsseguir->Click();
        EXPECT_EQ(w.LProgresso->Caption(), QStringLiteral("CEP não encontrado!"));
        EXPECT_FALSE(w.RGEndereco->Buttons(1)->isEnabled());
        EXPECT_EQ(w.RGEndereco->Buttons(1)->text(), QStringLiteral("CEP não encontrado!"));
        w.BConfirmar->Click();
    });
    EXPECT_EQ(janela->ConsultaNovoCNPJ(1, QStringLiteral("12.345.678/0001-90")), 3);
    // With the postal choice disabled, confirming keeps the registry's address. The result 3 tells
    // the caller that the record is filled but its postal code wasn't found.
    EXPECT_EQ(janela->XMLCadastro.Endereco, QStringLiteral("Rua Dom Aquino, Sala 2"));

    // Postal service down: 9, asked whether to try again; no closes the window.
    cep.defineFalha(QStringLiteral("SOAP-ENV:Server"), QStringLiteral("fora do ar"));
    // Scripted before the window opens, because the question comes up while ConsultaNovoCNPJ is
    // still running.
    dialogs.Answer(ui::mrNo, QStringLiteral("Deseja efetuar nova consulta?"));
    modal.On<TF_SEFAZ>([](TF_SEFAZ& w) {
        w.CBUF->SetText(QStringLiteral("MS"));
        w.BProsseguir->Click();
        EXPECT_EQ(w.LProgresso->Caption(), QStringLiteral("Problema de comunicação com WebService CEP. Verifique sua "
                                                          "conexão com a Internet e tente consultar novamente."));
    });
    EXPECT_EQ(janela->ConsultaNovoCNPJ(1, QStringLiteral("12.345.678/0001-90")), 9);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Deseja efetuar nova consulta?"));

    // An inactive registration stays 1 whatever the postal service says.
    cep.defineFalha(QString(), QString());
    cep.defineCep(QStringLiteral("79002000"), {Entrada(QStringLiteral("79002000"))});
    // The earlier runs cached an active registration for this number and state. Left in place it
    // would answer this query, and the inactive reply below would never be requested.
    db.exec(QStringLiteral("DELETE FROM TARVO.CACHE_CADASTRO"));
    responde(Retorno(QStringLiteral("111"), {Bloco(QStringLiteral("4"), QStringLiteral("283000001"))}));
    modal.On<TF_SEFAZ>([](TF_SEFAZ& w) {
        w.CBUF->SetText(QStringLiteral("MS"));
        w.BProsseguir->Click();
        EXPECT_TRUE(w.PDados->Visible());
        w.BConfirmar->Click();
    });
    EXPECT_EQ(janela->ConsultaNovoCNPJ(1, QStringLiteral("12.345.678/0001-90")), 1);
    // Handlers that never ran would take their checks with them unnoticed; zero pending shows that
    // each queued window was really opened.
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(ConsultaCadastro, AddressSearchFillsTheGridAndReturnsTheChosenRow)
{
    TF_CEP* c = janela->F_CEP();
    // The search only fills the grid. Taking a row makes a second call to the service, so the
    // codes listed here also have to be defined for the single lookup.
    cep.defineBusca({Entrada(QStringLiteral("79002000")), Entrada(QStringLiteral("79002140"))});
    cep.defineCep(QStringLiteral("79002140"), {Entrada(QStringLiteral("79002140"))});
    cep.defineCep(QStringLiteral("79002000"), {Entrada(QStringLiteral("79002000"))});
    ModalDriver modal;
    modal.On<TF_CEP>([](TF_CEP& w) {
        EXPECT_EQ(w.SELimite->value(), 30);
        w.EEndereco->SetText(QStringLiteral("rua 14"));
        // The field turns typed text into capitals, and the state typed as "ms" must reach the
        // service as "MS" as well.
        EXPECT_EQ(w.EEndereco->Text(), QStringLiteral("RUA 14"));
        w.EUF->SetText(QStringLiteral("ms"));
        w.SELimite->setValue(0);
        w.BLocalizar->Click();
        ASSERT_EQ(w.Grid->RowCount(), 2);
        // Cells takes the column first and then the row, while setCurrentCell takes the row first.
        // Both (0, 1) here and (1, 0) below therefore mean the second row, 79002-140.
        EXPECT_EQ(w.Grid->Cells(0, 1), QStringLiteral("79002-140"));
        w.Grid->setCurrentCell(1, 0);
        w.BOK->Click();
    });
    EXPECT_EQ(c->Pesquisa(), 0);
    EXPECT_EQ(c->Dados.CEP, QStringLiteral("79002-140"));
    const auto chamadas = cep.chamadas();
    ASSERT_EQ(chamadas.size(), 2u);
    EXPECT_EQ(chamadas[0].operacao, QStringLiteral("ConsultaEndereco"));
    EXPECT_EQ(chamadas[0].acao, QStringLiteral("urn:U_QVR-IQVRCep#ConsultaEndereco"));
    EXPECT_EQ(chamadas[0].parametros.value(QStringLiteral("endereco")), QStringLiteral("RUA 14"));
    EXPECT_EQ(chamadas[0].parametros.value(QStringLiteral("uf")), QStringLiteral("MS"));
    EXPECT_EQ(chamadas[0].parametros.value(QStringLiteral("limit")), QStringLiteral("0"));

    modal.On<TF_CEP>([](TF_CEP& w) { w.BCancela->Click(); });
    EXPECT_EQ(c->Pesquisa(), -2);

    // From the keyboard: F3 searches from the grid, Enter takes the row, Esc cancels.
    modal.On<TF_CEP>([](TF_CEP& w) {
        // Empties the grid left by the earlier search, so the two rows after F3 can only come from
        // a new one. Enter then takes the first row, which is why the result is 79002-000.
        w.Grid->SetRowCount(0);
        w.Grid->SetFocus();
        QTest::keyClick(w.Grid, Qt::Key_F3);
        ASSERT_EQ(w.Grid->RowCount(), 2);
        QTest::keyClick(w.Grid, Qt::Key_Return);
        EXPECT_EQ(w.ModalResult(), ui::mrOk);
    });
    EXPECT_EQ(c->Pesquisa(), 0);
    EXPECT_EQ(c->Dados.CEP, QStringLiteral("79002-000"));
    modal.On<TF_CEP>([](TF_CEP& w) {
        QTest::keyClick(w.Grid, Qt::Key_Escape);
        EXPECT_EQ(w.ModalResult(), ui::mrCancel);
    });
    EXPECT_EQ(c->Pesquisa(), -2);
}

// Both windows on the demo database over the fakes' answers.
TEST(ConsultaCadastroDemo, WindowsOverTheFakes)
{
    TestDb db;
    database::LoadDemo(db.session());
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    FakeServicoCep cep;
    // The demo data already holds a settings row for company 2, so only its port is pointed at the
    // fake. This test runs without the fixture: it selects the company, sets the variables and
    // clears them at the end by itself.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 2"),
            {{QStringLiteral("P"), servidor.port()}});
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"));
    qputenv("TARVO_CEP_URL", cep.url().toUtf8());
    qputenv("TARVO_CEP_HASH_AUT", "demo-hash");
    qputenv("TARVO_CEP_INFO", "demo-info");
    servidor.defineResposta(QStringLiteral("nfe/conscad"),
                            Retorno(QStringLiteral("111"), {Bloco(QStringLiteral("1"), QStringLiteral("283000001"))}));
    cep.defineCep(QStringLiteral("79002000"), {Entrada(QStringLiteral("79002000"))});
    cep.defineBusca({Entrada(QStringLiteral("79002000")), Entrada(QStringLiteral("79002140")),
                     Entrada(QStringLiteral("79002141"))});

    // Declared after the database and the fakes, so it is destroyed before them.
    TF_SEFAZ janela;
    ModalDriver modal;
    modal.On<TF_SEFAZ>([](TF_SEFAZ& w) {
        w.CBUF->SetText(QStringLiteral("MS"));
        w.BProsseguir->Click();
        // The postal address is selected before the picture is taken, so the screenshot shows the
        // window with a choice made. It has to be taken inside the handler, while the window is
        // open.
        w.RGEndereco->SetItemIndex(1);
        EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("ConsultaCadastro.png")));
        w.BConfirmar->Click();
    });
    EXPECT_EQ(janela.ConsultaNovoCNPJ(2, QStringLiteral("12.345.678/0001-90")), 0);

    modal.On<TF_CEP>([](TF_CEP& w) {
        w.EEndereco->SetText(QStringLiteral("RUA 14 DE JULHO"));
        w.EUF->SetText(QStringLiteral("MS"));
        w.BLocalizar->Click();
        EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("PesquisaCEP.png")));
        w.BCancela->Click();
    });
    EXPECT_EQ(janela.F_CEP()->Pesquisa(), -2);
    // The variables outlive this test in the process, so they are removed to keep the demo values
    // and the address of a stopped fake from reaching later tests.
    qunsetenv("TARVO_CEP_URL");
    qunsetenv("TARVO_CEP_HASH_AUT");
    qunsetenv("TARVO_CEP_INFO");
}

} // namespace
