// The cargo-insurance endorsement of the manager's CT-e against a fake insurer: the answer
// reader, what one endorsement or cancellation writes, what is never sent, the pending
// cancellations, and dead, slow, garbage and faulting insurers.
#include "FakeAverbacao.h"
#include "FakeManagerEDoc.h"
#include "MarcaLinha.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/AverbacaoSeguro.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Drives the CT-e insurance endorsement from the grid button to the insurer and back into the
// tables, with local fakes for the insurer and the e-document server. The fixture loads the demo
// data, turns three CT-e into authorised and insured ones and opens the CT-e page; its helpers
// press the button and read back rows and coloured log lines. A test scripts the fake's answers
// before the button is pressed, then compares the recorded calls, the tables and the log. Some
// tests call the answer reader, the recording or the pending query directly. The environment
// variables used are process-wide, so whoever sets one must reset it.
const QString kSenha = QStringLiteral("S3nh@-Segura!");
// Taken from a default-built answer, so a test that scripts no answer of its own can expect this
// protocol.
const QString kProtocolo = FakeAverbacao::Resposta().protocolo;

class Averbacao : public ::testing::Test
{
protected:
    Averbacao()
    {
        database::LoadDemo(db.session());
        qputenv("TARVO_AVERBACAO_HOST", seguradora.host().toUtf8());
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 2"),
                {{QStringLiteral("P"), servidor.port()}});
        servidor.defineResposta(QStringLiteral("cte/status"),
                                QStringLiteral("AMBIENTE=Homologação|\r\nMODOATUAL=Normal|\r\nNORMAL=107 |Serviço em "
                                               "Operação|\r\n[Estatística]|"));
        // The password stored here and the login given to the fake just below must agree; the
        // wrong-login case breaks exactly this pair.
        db.exec(QStringLiteral("UPDATE TARVO_FIS.SEGURADORA SET SENHA_WEB_SERVICE = :S WHERE ID_SEGURADORA = 1"),
                {{QStringLiteral("S"), kSenha}});
        seguradora.defineLogin(QStringLiteral("frigodemo"), kSenha, QStringLiteral("00012345"));
        // CT-e 1201 to 1203 authorised, each insured at the service's insurer.
        db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'A', FECHADO = 1, DATA_EMISSAO = TRUNC(SYSDATE), "
                               "ARQUIVO_CTE = '<cteProc>' || NUMERO_CTE || ' averbação</cteProc>', "
                               "XML_CANCELAMENTO = '<procEventoCTe>' || NUMERO_CTE || '</procEventoCTe>' "
                               "WHERE ID_CTE IN (15501, 15502, 15503)"));
        // Insurance rows 91 and 93 belong to CT-e 15501 and 15503. The row of 15502 has ID 1 and
        // comes with the demo data, which is why the tests read seguro(1, ...) for CT-e 1202.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL, ID_SEGURADORA, "
                               "SITUACAO_AVERBACAO) VALUES (91, 15501, 4, 1, 'P')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL, ID_SEGURADORA, "
                               "SITUACAO_AVERBACAO) VALUES (93, 15503, 4, 1, 'P')"));
        // CT-e 1202 travels on MDF-e 15602, insured twice.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CTE) VALUES (99, 15602, 15502)"));
        // This is the second insurance of MDF-e 15602, next to 15801 from the demo data. Two are
        // needed to tell "the first one" from "all of them" in the endorsing and cancelling tests.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE_SEGURO (ID_MDFE_SEGURO, ID_MDFE, RESPONSAVEL) VALUES (15802, 15602, 1)"));
        // The list is emptied first, so it holds exactly these three ids whatever was in it
        // before.
        LimpaClausulaIn(15);
        for (int id : {15501, 15502, 15503})
            InsereClausulaIn(15, id);
        janela.TabSheetCTe->SetTabVisible(true);
        janela.PageControl1->SetActivePage(janela.TabSheetCTe);
        // Company 2 is the one whose host and port were pointed at the fake server above, so that
        // update has to come before this call.
        janela.Manager->setarParametrosEDoc(2, QVariant());
        janela.Manager->Pagina = PaginaEDoc::CTe;
        // The window was constructed before the demo data was loaded and changed, so the grid's
        // query is closed and opened again to show the rows as they are now.
        janela.Q_Cte->Close();
        janela.Q_Cte->Open();
    }
    ~Averbacao() override { qunsetenv("TARVO_AVERBACAO_HOST"); }

    // Ticks these CT-e in the CT-e grid and presses "Averbar Seguro".
    void averba(std::initializer_list<int> ids)
    {
        // Only the given CT-e end up ticked, whatever an earlier call left. The click runs the
        // whole endorsement before it returns, so tests can check calls, rows and log on the next
        // line.
        MarcaSomente(*janela.Q_Cte, "ID_CTE", ids);
        janela.btnAverbarSeguroCTe->Click();
    }

    QVariant valor(const QString& sql) const { return db.value(sql); }
    QString seguro(int id, const char* coluna) const
    {
        // The column name is put into the SQL text, since a bound parameter can stand only for a
        // value; pass column names written in the test and nothing else. A null column reads as an
        // empty string.
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_FIS.CTE_SEGURO WHERE ID_CTE_SEGURO = %2")
                            .arg(QLatin1String(coluna))
                            .arg(id))
            .toString();
    }
    int averbacoesMDFe(const QString& protocolo = kProtocolo) const
    {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.MDFE_SEGURO_AVERBACAO WHERE NUMERO_AVERBACAO = :P"),
                        {{QStringLiteral("P"), protocolo}})
            .toInt();
    }
    // The rows the endorsement writes, as text.
    QString estado() const
    {
        QStringList linhas;
        // Each query gives its row as one text column L, so two snapshots can be compared as plain
        // strings to see whether a run changed anything. Only the columns listed here are
        // compared: if the recording starts to write another one, add it here or the "nothing
        // changed" checks will not notice it.
        for (const char* sql :
             {"SELECT ID_CTE_SEGURO || '|' || SITUACAO_AVERBACAO || '|' || AVERBACAO || '|' || ORIGEM_AVERBACAO || '|' "
              "|| XML_RETORNO_AVERBACAO || '|' || XML_RETORNO_CANCELAMENTO || '|' || USUARIO_AVERBACAO || '|' || "
              "TO_CHAR(DATA_AVERBACAO, 'DD/MM/YYYY HH24:MI:SS') || '|' || TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY') "
              "AS L FROM TARVO_FIS.CTE_SEGURO ORDER BY ID_CTE_SEGURO",
              "SELECT ID_CTE_VIAGEM_PEDIDO_SEGURO || '|' || NUMERO_AVERBACAO AS L FROM TARVO_FIS.CTE_VIAGEM_PEDIDO_SEGURO",
              "SELECT ID_MDFE_SEGURO_AVERBACAO || '|' || ID_MDFE_SEGURO || '|' || NUMERO_AVERBACAO "
              "AS L FROM TARVO_FIS.MDFE_SEGURO_AVERBACAO ORDER BY ID_MDFE_SEGURO_AVERBACAO"}) {
            auto q = ConsultaComParametros(QString::fromLatin1(sql));
            for (; !q->Eof(); q->Next())
                linhas << q->FieldByName(QStringLiteral("L"))->AsString();
        }
        return linhas.join(QLatin1Char('\n'));
    }
    QString log() const { return janela.RichProgresso->toPlainText(); }
    QStringList linhasVermelhas() const
    {
        QStringList linhas;
        // A log line is one text block, and the colour of its first fragment stands for the whole
        // line. Empty blocks are skipped before the fragment is read, since they have none.
        for (QTextBlock b = janela.RichProgresso->document()->begin(); b.isValid(); b = b.next())
            if (!b.text().isEmpty() && b.begin().fragment().charFormat().foreground().color() == QColor(Qt::red))
                linhas << b.text();
        return linhas;
    }

    // Members are destroyed in reverse order, so the window goes first, while the session, the
    // dialogs and both servers it uses still exist. Keep it declared last.
    TestDb db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    FakeAverbacao seguradora;
    TF_eDoc janela;
};

TEST(LeRetornoAverbacao, ReadsEachKindOfTheInsurersAnswer)
{
    using T = FakeAverbacao::Tipo;
    // An error answer normally reads as trErroAverbacao, but code 001 reads as trAverbado and
    // still keeps its code and description. SemProtocolo also reads as endorsed, with protocol and
    // date empty, so a caller cannot take trAverbado to mean that a protocol is there.
    const struct
    {
        T tipo;
        TTipoRetorno lido;
        QString protocolo, data, codigo, descricao;
    } casos[] = {
        {T::Averbado, TTipoRetorno::trAverbado, kProtocolo, "28/12/2026", "", ""},
        {T::Teste, TTipoRetorno::trTeste, kProtocolo, "28/12/2026", "", ""},
        {T::Erro, TTipoRetorno::trErroAverbacao, "", "", "999", "Documento com erro de schema"},
        // Endorsed before: the protocol comes inside the error's detail.
        {T::Erro001, TTipoRetorno::trAverbado, kProtocolo, "28/12/2026", "001", "Documento já averbado"},
        {T::SemProtocolo, TTipoRetorno::trAverbado, "", "", "", ""},
    };
    for (const auto& c : casos) {
        FakeAverbacao::Resposta r;
        r.tipo = c.tipo;
        r.numDoc = QStringLiteral("1202");
        SCOPED_TRACE(FakeAverbacao::Documento(r).toStdString());
        const QString documento = FakeAverbacao::Documento(r);
        const TXMLAverbacao lido = LeRetornoAverbacao(documento);
        EXPECT_EQ(lido.tipoRetorno, c.lido);
        // The reader keeps the answer's text unchanged, whatever its kind.
        EXPECT_EQ(lido.XML, documento);
        EXPECT_EQ(lido.NumDoc, QStringLiteral("1202"));
        EXPECT_EQ(lido.SerieDoc, QStringLiteral("1"));
        EXPECT_EQ(lido.CNPJEmissor, QStringLiteral("12345678000276"));
        EXPECT_EQ(lido.ProtocoloAverbacao, c.protocolo);
        EXPECT_EQ(lido.DataAverbacao, c.data);
        EXPECT_EQ(lido.CodigoErro, c.codigo);
        EXPECT_EQ(lido.DescCompletaErro, c.descricao);
    }
    // An answer without a kind element, a cut-off document and an empty text all end in an
    // exception, so a caller never gets a half-filled result from them.
    FakeAverbacao::Resposta sem;
    sem.tipo = T::SemElemento;
    for (const QString& ruim : {FakeAverbacao::Documento(sem), QStringLiteral("<Retorno><Averbado>"), QString()})
        EXPECT_THROW(LeRetornoAverbacao(ruim), platform::Exception) << ruim.toStdString();
}

TEST_F(Averbacao, EndorsingWritesTheInsuranceTheTripOrderAndTheFirstMDFeInsurance)
{
    averba({15502});
    ASSERT_EQ(seguradora.chamadas().size(), 1u) << log().toStdString();
    const FakeAverbacao::Chamada c = seguradora.chamadas().front();
    EXPECT_EQ(c.acao, QStringLiteral("urn:ATMWebSvr#averbaCTe20"));
    EXPECT_EQ(c.contentType, QStringLiteral("text/xml; charset=ISO-8859-1"));
    // The body must match the ISO-8859-1 header: ç and ã are the single bytes E7 and E3, where
    // UTF-8 would use two bytes for each. The second escape ends at the letter o because that is
    // not a hex digit.
    EXPECT_TRUE(c.corpo.contains("averba\xe7\xe3o")) << c.corpo.toStdString();
    EXPECT_EQ(c.parametros.value(QStringLiteral("xmlCTe")), QStringLiteral("<cteProc>1202 averbação</cteProc>"));
    EXPECT_EQ(c.parametros.value(QStringLiteral("codatm")), QStringLiteral("00012345"));

    // Row 1 goes from P to A, and the protocol, the raw answer, the user and the insurer's date
    // and time are stored with it.
    EXPECT_EQ(seguro(1, "SITUACAO_AVERBACAO"), QStringLiteral("A"));
    EXPECT_EQ(seguro(1, "ORIGEM_AVERBACAO"), QStringLiteral("A"));
    EXPECT_EQ(seguro(1, "AVERBACAO"), kProtocolo);
    EXPECT_TRUE(seguro(1, "XML_RETORNO_AVERBACAO").contains(kProtocolo));
    EXPECT_FALSE(seguro(1, "USUARIO_AVERBACAO").isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT TO_CHAR(DATA_AVERBACAO, 'DD/MM/YYYY HH24:MI:SS') FROM TARVO_FIS.CTE_SEGURO "
                                   "WHERE ID_CTE_SEGURO = 1"))
                  .toString(),
              QStringLiteral("28/12/2026 10:11:12"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO_AVERBACAO FROM TARVO_FIS.CTE_VIAGEM_PEDIDO_SEGURO")).toString(), kProtocolo);
    // Two MDF-e insurances without the protocol: only the first gets it.
    EXPECT_EQ(db.value(QStringLiteral("SELECT MIN(ID_MDFE_SEGURO) || '/' || COUNT(*) FROM TARVO_FIS.MDFE_SEGURO_AVERBACAO "
                                      "WHERE NUMERO_AVERBACAO = :P"),
                       {{QStringLiteral("P"), kProtocolo}})
                  .toString(),
              QStringLiteral("15801/1"));
    EXPECT_TRUE(log().contains(QStringLiteral("Averbação Seguro. CTe 1202 Averbado com Sucesso! Protocolo Averbação: ") +
                               kProtocolo))
        << log().toStdString();
    EXPECT_TRUE(linhasVermelhas().isEmpty()) << linhasVermelhas().join('\n').toStdString();

    // Once the second MDF-e insurance holds the protocol too, another run adds nothing.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIS.MDFE_SEGURO WHERE ID_MDFE_SEGURO = 15802"));
    // The CT-e is already endorsed but is sent again, so the calls reach 2. The one insurance
    // left, 15801, already has this protocol, so the count stays at 1.
    averba({15502});
    EXPECT_EQ(seguradora.chamadas().size(), 2u);
    EXPECT_EQ(averbacoesMDFe(), 1);
}

TEST_F(Averbacao, ACancelledCTeSendsItsCancellationAndDropsTheMDFeEndorsement)
{
    // The CT-e's own status selects what is sent: with C the call carries XML_CANCELAMENTO instead
    // of ARQUIVO_CTE, though the parameter is still named xmlCTe.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'C' WHERE ID_CTE = 15502"));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'A', AVERBACAO = :P WHERE ID_CTE_SEGURO = 1"),
            {{QStringLiteral("P"), kProtocolo}});
    // This gives endorsement 501 to insurance 15801 and 502 to 15802, both with the same protocol.
    for (int i : {1, 2})
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE_SEGURO_AVERBACAO VALUES (%1, %2, :P)").arg(500 + i).arg(15800 + i),
                {{QStringLiteral("P"), kProtocolo}});
    // The grid was opened while the CT-e was still authorised, so it is reopened to pick up the
    // cancelled status.
    janela.Q_Cte->Close();
    janela.Q_Cte->Open();
    averba({15502});
    ASSERT_EQ(seguradora.chamadas().size(), 1u) << log().toStdString();
    EXPECT_EQ(seguradora.chamadas().front().parametros.value(QStringLiteral("xmlCTe")),
              QStringLiteral("<procEventoCTe>1202</procEventoCTe>"));
    EXPECT_EQ(seguro(1, "SITUACAO_AVERBACAO"), QStringLiteral("C"));
    EXPECT_TRUE(seguro(1, "XML_RETORNO_CANCELAMENTO").contains(kProtocolo));
    EXPECT_FALSE(seguro(1, "USUARIO_CANCELAMENTO").isEmpty());
    EXPECT_FALSE(seguro(1, "DATA_CANCELAMENTO").isEmpty());
    // The lowest id and the count are checked in one string. Dropping only 501 leaves 502/1; had
    // nothing been dropped it would read 501/2.
    EXPECT_EQ(valor(QStringLiteral("SELECT MIN(ID_MDFE_SEGURO_AVERBACAO) || '/' || COUNT(*) "
                                   "FROM TARVO_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO_AVERBACAO BETWEEN 501 AND 502"))
                  .toString(),
              QStringLiteral("502/1"));
    EXPECT_TRUE(log().contains(QStringLiteral("Averbação Seguro. CTe 1202 Cancelamento Averbação com Sucesso!")))
        << log().toStdString();
}

TEST_F(Averbacao, ABlankDateStoresTheServersTime)
{
    FakeAverbacao::Resposta r;
    // With both date and time empty the answer holds nothing to store as DATA_AVERBACAO, so the
    // database clock has to supply it.
    r.data.clear();
    r.hora.clear();
    seguradora.responde(r);
    // Both limits come from the database clock, the same source as the stored value, and are
    // widened by a second so that a time cut to whole seconds still falls between them.
    const QDateTime antes = valor(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime().addSecs(-1);
    averba({15502});
    const QDateTime depois = valor(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime().addSecs(1);
    const QDateTime gravada = valor(QStringLiteral("SELECT DATA_AVERBACAO FROM TARVO_FIS.CTE_SEGURO WHERE ID_CTE_SEGURO = 1")).toDateTime();
    EXPECT_TRUE(gravada >= antes && gravada <= depois) << gravada.toString().toStdString();
}

TEST_F(Averbacao, WhatIsNeverSent)
{
    // Each case carries the statement that sets it up and the one that undoes it, because all of
    // them run on one fixture. Without the undo, the complement CT-e of the first case would still
    // be in force in the second, which would then report trNaoPossuiSeguradora instead of
    // trNaoUtilizaWebService.
    const struct
    {
        const char* caso;
        const char* preparo;
        const char* desfaz;
        TTipoRetorno tipo;
    } casos[] = {
        {"a complement CT-e", "UPDATE TARVO_FIS.CTE SET TIPO_CTE = 1 WHERE ID_CTE = 15502",
         "UPDATE TARVO_FIS.CTE SET TIPO_CTE = 0 WHERE ID_CTE = 15502", TTipoRetorno::trNaoPossuiSeguradora},
        {"an insurer off the service", "UPDATE TARVO_FIS.SEGURADORA SET UTILIZA_WEB_SERVICE = 0 WHERE ID_SEGURADORA = 1",
         "UPDATE TARVO_FIS.SEGURADORA SET UTILIZA_WEB_SERVICE = 1 WHERE ID_SEGURADORA = 1",
         TTipoRetorno::trNaoUtilizaWebService},
        {"insurance of the issuer", "UPDATE TARVO_FIS.CTE_SEGURO SET RESPONSAVEL = 1 WHERE ID_CTE_SEGURO = 1",
         "UPDATE TARVO_FIS.CTE_SEGURO SET RESPONSAVEL = 4 WHERE ID_CTE_SEGURO = 1",
         TTipoRetorno::trNaoPossuiSeguradora},
        {"an endorsement already cancelled", "UPDATE TARVO_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'C' WHERE ID_CTE_SEGURO = 1",
         "UPDATE TARVO_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'P' WHERE ID_CTE_SEGURO = 1",
         TTipoRetorno::trNaoPossuiSeguradora},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(QString::fromLatin1(c.preparo));
        const QString antes = estado();
        // The direct call shows the reason for not sending; the button pressed next shows what the
        // user gets, which is no call, no changed row and no endorsement line in the log.
        EXPECT_EQ(AverbaCTe(0, 15502).tipoRetorno, c.tipo);
        averba({15502});
        EXPECT_EQ(estado(), antes);
        // The fake keeps its calls for the whole test, so this also covers the cases already run.
        EXPECT_TRUE(seguradora.chamadas().empty());
        EXPECT_FALSE(log().contains(QStringLiteral("Averbação Seguro. CTe"))) << log().toStdString();
        db.exec(QString::fromLatin1(c.desfaz));
    }
}

TEST_F(Averbacao, ADeadSlowOrGarbageInsurerLeavesTheCTePendingWithARedLine)
{
    FakeHttpServer::Reply lenta;
    // The reply waits 3000 ms, long enough for the client to give up first under the timeout that
    // the slow case sets.
    lenta.delayMs = 3000;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x01\x02 not http at all";
    FakeHttpServer::Reply semXml;
    semXml.contentType = "text/xml";
    semXml.body = "<<< nada >>>";
    // The fault text repeats the password on purpose. The log must show the insurer's message with
    // the password masked, as in "Senha *** expirada".
    FakeHttpServer::Reply ecoa;
    ecoa.status = 500;
    ecoa.contentType = "text/xml";
    ecoa.body = (QStringLiteral(R"(<S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/"><S:Body><S:Fault>)"
                                R"(<faultcode>S:Client</faultcode><faultstring>Senha )") +
                 kSenha + QStringLiteral(R"( expirada</faultstring></S:Fault></S:Body></S:Envelope>)"))
                    .toUtf8();
    FakeAverbacao::Resposta falhaSoap;
    falhaSoap.tipo = FakeAverbacao::Tipo::FalhaSoap;
    FakeAverbacao::Resposta semElemento;
    semElemento.tipo = FakeAverbacao::Tipo::SemElemento;
    FakeAverbacao::Resposta recusa;
    recusa.tipo = FakeAverbacao::Tipo::Erro;
    // Nothing listens on this port, so the connection is refused and the red line carries socket
    // error 10061.
    const QString morto = QStringLiteral("http://127.0.0.1:%1").arg(FakeHttpServer::closedPort());
    const struct
    {
        const char* caso;
        // The functions capture by reference and run only in the loop below, so the replies they
        // use must live as long as the table.
        std::function<void()> prepara;
        QString linha; // the start of the red line
    } casos[] = {
        {"dead", [&] { qputenv("TARVO_AVERBACAO_HOST", morto.toUtf8()); }, "Serviço de averbação: Socket Error # 10061"},
        {"slow",
         [&] {
             qputenv("TARVO_HTTP_TIMEOUT", "0.5");
             seguradora.falhaProxima(lenta);
         },
         "Serviço de averbação: "},
        {"not HTTP", [&] { seguradora.falhaProxima(lixo); }, "Serviço de averbação: "},
        {"not XML", [&] { seguradora.falhaProxima(semXml); }, "Serviço de averbação: "},
        {"SOAP fault", [&] { seguradora.responde(falhaSoap); },
         "Serviço de averbação: falha SOAP SOAP-ENV:Server - Erro interno do servidor"},
        {"fault naming the password", [&] { seguradora.falhaProxima(ecoa); },
         "Serviço de averbação: falha SOAP S:Client - Senha *** expirada"},
        {"no kind element", [&] { seguradora.responde(semElemento); },
         "Serviço de averbação: resposta sem o elemento ERRO."},
        {"refused", [&] { seguradora.responde(recusa); },
         "Averbação Seguro. CTe 1202. Erro: 999 | Documento com erro de schema"},
        {"wrong login",
         [&] { db.exec(QStringLiteral("UPDATE TARVO_FIS.SEGURADORA SET SENHA_WEB_SERVICE = 'outra-senha' WHERE ID_SEGURADORA = 1")); },
         "Averbação Seguro. CTe 1202. Erro: 900 | Usuário ou senha inválidos"},
    };
    // One snapshot serves all the cases, since none of them may change a row. A case that wrote
    // something would fail here and in those after it.
    const QString antes = estado();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        c.prepara();
        averba({15502});
        // The address, the timeout and the password are put back after each case, whichever of
        // them it changed, so the next one starts from a working insurer. This comes before the
        // checks because a failed ASSERT leaves the test at once.
        qputenv("TARVO_AVERBACAO_HOST", seguradora.host().toUtf8());
        qunsetenv("TARVO_HTTP_TIMEOUT");
        db.exec(QStringLiteral("UPDATE TARVO_FIS.SEGURADORA SET SENHA_WEB_SERVICE = :S WHERE ID_SEGURADORA = 1"),
                {{QStringLiteral("S"), kSenha}});
        const QStringList vermelhas = linhasVermelhas();
        ASSERT_FALSE(vermelhas.isEmpty()) << log().toStdString();
        // Looking at the first red line works because each run starts with an empty log; otherwise
        // the line of the dead case would still be in front.
        EXPECT_TRUE(vermelhas.front().startsWith(c.linha)) << vermelhas.front().toStdString();
        EXPECT_GT(vermelhas.front().size(), QString(c.linha).size() - 1);
        EXPECT_EQ(estado(), antes);
        EXPECT_EQ(seguro(1, "SITUACAO_AVERBACAO"), QStringLiteral("P"));
        EXPECT_FALSE(log().contains(kSenha));
        EXPECT_FALSE(log().contains(QStringLiteral("Sucesso")));
        EXPECT_FALSE(dialogs.Texts().join(QLatin1Char('\n')).contains(kSenha));
    }
    // The login reached the insurer only as the call's parameters.
    const auto chamadas = seguradora.chamadas();
    // The dead case went to another port, so the first recorded call belongs to a later one. It
    // still carries kSenha, because the case with the wrong password runs last.
    ASSERT_FALSE(chamadas.empty());
    EXPECT_EQ(chamadas.front().parametros.value(QStringLiteral("senha")), kSenha);
    EXPECT_EQ(chamadas.front().parametros.value(QStringLiteral("usuario")), QStringLiteral("frigodemo"));
}

TEST_F(Averbacao, AFaultOnTheSecondOfThreeStopsTheRunAndMarksTheSelectionAgain)
{
    // Scripted answers are used in the order given: the first endorses 1201 and the second is the
    // fault for 1202. A run that went on to 1203 would show up as a third call.
    FakeAverbacao::Resposta primeira;
    primeira.numDoc = QStringLiteral("1201");
    seguradora.responde(primeira);
    FakeAverbacao::Resposta falha;
    falha.tipo = FakeAverbacao::Tipo::FalhaSoap;
    seguradora.responde(falha);
    averba({15501, 15502, 15503});
    EXPECT_EQ(seguradora.chamadas().size(), 2u);
    // The endorsement recorded before the fault stays, as each CT-e is recorded on its own; the
    // failing one and the one never reached remain pending.
    EXPECT_EQ(seguro(91, "SITUACAO_AVERBACAO"), QStringLiteral("A"));
    EXPECT_EQ(seguro(1, "SITUACAO_AVERBACAO"), QStringLiteral("P"));
    EXPECT_EQ(seguro(93, "SITUACAO_AVERBACAO"), QStringLiteral("P"));
    EXPECT_EQ(linhasVermelhas(),
              QStringList{QStringLiteral("Serviço de averbação: falha SOAP SOAP-ENV:Server - Erro interno do servidor")});
    EXPECT_TRUE(log().contains(QStringLiteral("Averbação Seguro. CTe 1201 Averbado com Sucesso!")));
    // All three are ticked again, including 1201, which was already endorsed.
    for (int id : {15501, 15502, 15503}) {
        ASSERT_TRUE(janela.Q_Cte->Locate(QStringLiteral("ID_CTE"), id));
        EXPECT_EQ(janela.Q_Cte->FieldByName(QStringLiteral("SEL"))->AsInteger(), 1) << id;
    }
}

TEST_F(Averbacao, AFailureAtAnyStatementOfTheRecordingLeavesNothingBehind)
{
    FakeAverbacao::Resposta r;
    r.numDoc = QStringLiteral("1202");
    // The answer is built and read without a call, so the loop below exercises only the recording.
    const TXMLAverbacao retorno = LeRetornoAverbacao(FakeAverbacao::Documento(r));
    auto* engine = db.session().engine();
    const QString antes = estado();
    int falhas = 0;
    // Each pass makes a later statement fail until the recording gets through. With four
    // statements, passes 1 to 4 fail and pass 5 succeeds, giving 4 failures. The limit of 100 only
    // keeps the loop from running forever.
    for (qint64 n = 1; n < 100; ++n) {
        SCOPED_TRACE(n);
        engine->failStatement(n);
        try {
            janela.gravarRetornoAverbacao(retorno, 0, 15502);
        } catch (const std::exception& e) {
            // The failure is switched off before anything else, because estado() runs statements
            // of its own that could be hit.
            engine->failStatement(0);
            // The text shows that the exception is the injected one, so an unrelated error is not
            // counted as a tested statement.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("made to fail"))) << e.what();
            ++falhas;
            // The rows equal the snapshot even when earlier statements had already succeeded, so
            // the recording is all or nothing.
            EXPECT_EQ(estado(), antes);
            continue;
        }
        engine->failStatement(0);
        break;
    }
    EXPECT_GE(falhas, 4); // the insurance, the trip order, the MDF-e insurance read and its insert
    // The last pass must have written, or the equal snapshots above would prove nothing.
    EXPECT_NE(estado(), antes);
    EXPECT_EQ(averbacoesMDFe(), 1);
}

TEST_F(Averbacao, PendingCancellationsAreThoseTheInsurerRetries)
{
    // These statements make CT-e 15502 a pending cancellation. They are split at the semicolons,
    // so no semicolon may appear inside a value or at the end, where it would yield an empty
    // statement.
    const QString base =
        QStringLiteral("UPDATE TARVO_FIS.CTE SET SITUACAO = 'C', DATA_EMISSAO = TRUNC(SYSDATE) WHERE ID_CTE = 15502;"
                       "UPDATE TARVO_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'P', RESPONSAVEL = 4, "
                       "XML_RETORNO_AVERBACAO = '<Retorno/>' WHERE ID_CTE_SEGURO = 1;"
                       "UPDATE TARVO_FIS.SEGURADORA SET BO_ENVIAR_AVERBACAO_PENDENTE = 1, NUMERO_DIA_ENVIO = 30 "
                       "WHERE ID_SEGURADORA = 1");
    // Each case changes one condition of the base. The last four test the 30-day limit on both
    // sides: a CT-e issued 30 days ago at 21:36 (0.9 of a day) is still in and one of 31 days is
    // out, and the same holds for dates ahead.
    const struct
    {
        const char* caso;
        const char* muda;
        bool pendente;
    } casos[] = {
        {"cancelled, endorsed once, pending", "", true},
        {"not cancelled", "UPDATE TARVO_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 15502", false},
        {"never endorsed", "UPDATE TARVO_FIS.CTE_SEGURO SET XML_RETORNO_AVERBACAO = NULL WHERE ID_CTE_SEGURO = 1", false},
        {"cancellation endorsed", "UPDATE TARVO_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'C' WHERE ID_CTE_SEGURO = 1", false},
        {"issuer's insurance", "UPDATE TARVO_FIS.CTE_SEGURO SET RESPONSAVEL = 1 WHERE ID_CTE_SEGURO = 1", false},
        {"insurer does not retry",
         "UPDATE TARVO_FIS.SEGURADORA SET BO_ENVIAR_AVERBACAO_PENDENTE = 0 WHERE ID_SEGURADORA = 1", false},
        {"issued 30 days ago", "UPDATE TARVO_FIS.CTE SET DATA_EMISSAO = TRUNC(SYSDATE) - 30 + 0.9 WHERE ID_CTE = 15502", true},
        {"issued 31 days ago", "UPDATE TARVO_FIS.CTE SET DATA_EMISSAO = TRUNC(SYSDATE) - 31 WHERE ID_CTE = 15502", false},
        {"dated 30 days ahead", "UPDATE TARVO_FIS.CTE SET DATA_EMISSAO = TRUNC(SYSDATE) + 30 WHERE ID_CTE = 15502", true},
        {"dated 31 days ahead", "UPDATE TARVO_FIS.CTE SET DATA_EMISSAO = TRUNC(SYSDATE) + 31 WHERE ID_CTE = 15502", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The base sets again every column that a case may change, so no undo statement is needed
        // here.
        for (const QString& sql : base.split(QLatin1Char(';')))
            db.exec(sql);
        // An empty text means the base itself is the case.
        if (*c.muda)
            db.exec(QString::fromLatin1(c.muda));
        db::Query& pendentes = *janela.selecionarCTeAverbacaoPendente();
        QStringList ids;
        for (pendentes.First(); !pendentes.Eof(); pendentes.Next())
            ids << pendentes.FieldByName(QStringLiteral("ID_CTE"))->AsString();
        // The whole list is compared, so another CT-e turning up as pending would fail the case
        // too.
        EXPECT_EQ(ids, c.pendente ? QStringList{QStringLiteral("15502")} : QStringList{});
    }

    // The run over another CT-e sends the pending cancellation too, and marks only its own selection.
    for (const QString& sql : base.split(QLatin1Char(';')))
        db.exec(sql);
    // The base changed 15502 after the grid was last opened, so the query is read again before the
    // run.
    janela.Q_Cte->Close();
    janela.Q_Cte->Open();
    averba({15501});
    const auto chamadas = seguradora.chamadas();
    ASSERT_EQ(chamadas.size(), 2u) << log().toStdString();
    // The ticked CT-e is sent first and the pending cancellation after it, so the cancellation is
    // the second call.
    EXPECT_EQ(chamadas[1].parametros.value(QStringLiteral("xmlCTe")), QStringLiteral("<procEventoCTe>1202</procEventoCTe>"));
    EXPECT_EQ(seguro(1, "SITUACAO_AVERBACAO"), QStringLiteral("C"));
    ASSERT_TRUE(janela.Q_Cte->Locate(QStringLiteral("ID_CTE"), 15501));
    EXPECT_EQ(janela.Q_Cte->FieldByName(QStringLiteral("SEL"))->AsInteger(), 1);
    ASSERT_TRUE(janela.Q_Cte->Locate(QStringLiteral("ID_CTE"), 15502));
    EXPECT_EQ(janela.Q_Cte->FieldByName(QStringLiteral("SEL"))->AsInteger(), 0);
}

TEST_F(Averbacao, WithoutTheServersControlTheButtonOnlyWarns)
{
    // The flag is set on the window after the fixture has prepared everything else, so it alone
    // keeps the CT-e from being sent.
    janela.FSemControle = true;
    averba({15502});
    // Comparing the complete list also requires that this is the only dialog shown.
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! "
                                         "Processo sem Controle.")});
    EXPECT_TRUE(seguradora.chamadas().empty());
}

} // namespace
