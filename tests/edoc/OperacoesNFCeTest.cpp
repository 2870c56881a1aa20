// What the point-of-sale front end does with a receipt once sent: cancel it (recorded only with the
// server's confirmation, in one unit of work), resolve it, void a range, reprint, e-mail it and
// recover its XML, against a server that may be dead, slow or answering garbage.
#include "CupomTeste.h"
#include "DesktopDeTeste.h"
#include "edoc/TF_SAT.h"
#include "platform/db/Database.h"
#include "platform/ui/Form.h"

#include <QFile>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>

namespace {

// The key carries the CNPJ 12345678000195 and, zero-padded, the receipt number 432, matching the
// row the fixture inserts and the CNPJ expected in the cancellation request.
const QString kChave = QStringLiteral("50261212345678000195650010000004321000004325");

// Every test starts from one authorised receipt, id 100, with one payment, known both to the
// database and to the fake server, and with the window already configured. The text log, the
// window and the scripted replies are shared by all steps of a test, so tests that loop over cases
// must reset them between rounds.
class OperacoesNFCe : public CupomTeste
{
protected:
    OperacoesNFCe()
    {
        // Emission and creation are set one hour back (1 / 24 of a day), which leaves room for a
        // cash closing that happens after the receipt was created but still in the past.
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, SEQUENCIAL_PDV, SITUACAO, "
                               "CHAVE_ACESSO, NUMERO_CUPOM, TIPO_NOTA, TIPO_EMISSAO_NFCE, DATA_EMISSAO, CRIACAO_DATA, "
                               "CRIACAO_USER, NUMERO_PROTOCOLO) VALUES (100, 1, 10, 'A', :K, 432, 'NFCE', 1, "
                               "SYSDATE - 1 / 24, SYSDATE - 1 / 24, 'CAIXA1', '150260000012345')"),
                {{QStringLiteral("K"), kChave}});
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, "
                               "CODIGO_FORMA_PGTO_SEFAZ, ATIVO) VALUES (5, 'Crédito loja', '05', 1)"));
        // RECEBIMENTO_ENVIADO starts at 1 so that the cancellation's change to 0 can be seen.
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, "
                               "ID_FORMA_PAGAMENTO, VALOR, RECEBIMENTO_ENVIADO) VALUES (1, 100, 5, 42.5, 1)"));
        // The server's copy agrees with the row: authorised, with the same protocol
        // 150260000012345. Tests then change only the fields they are about.
        servidor.defineDocumento(kChave, {{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")},
                                          {QStringLiteral("cstat"), QStringLiteral("100")},
                                          {QStringLiteral("xmotivo"), QStringLiteral("Autorizado o uso da NF-e")},
                                          {QStringLiteral("nprotenvio"), QStringLiteral("150260000012345")},
                                          {QStringLiteral("dtAutorizacao"), QStringLiteral("15/12/2026 10:40:05")},
                                          {QStringLiteral("xmldestinatario"), QStringLiteral("<nfeProc>ok</nfeProc>")}});
        // The 10 is the SEQUENCIAL_PDV of the row inserted above.
        janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
    }

    QVariant coluna(const char* nome)
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = 100").arg(QLatin1String(nome)));
    }
    // Everything a cancellation writes.
    QString estado()
    {
        // Joining the columns into one string lets a single comparison prove that none of them
        // moved. A null adds nothing between its slashes, so an authorised receipt without
        // cancellation data and with its payment flagged reads A//////1.
        return db.value(QStringLiteral("SELECT C.SITUACAO || '/' || TO_CHAR(C.CANCELAMENTO_DATA, 'DD/MM/YYYY HH24:MI:SS') || '/' || "
                                       "C.CANCELAMENTO_MOTIVO || '/' || C.CANCELAMENTO_USER || '/' || C.SITUACAO_WS_OFFLINE "
                                       "|| '/' || C.CANCELAMENTO_PROTOCOLO || '/' || TO_CHAR(R.RECEBIMENTO_ENVIADO) "
                                       "FROM TARVO_PDV.CUPOM C JOIN TARVO_PDV.CUPOM_RECEBIMENTO R ON R.ID_CUPOM = C.ID_CUPOM "
                                       "WHERE C.ID_CUPOM = 100"))
            .toString();
    }

    // The cancellation as the front end calls it; false when it ended in the silent abort.
    bool cancela(const QString& justificativa = QStringLiteral("Cliente desistiu da compra"))
    {
        // True means only that the call returned, not that the receipt was cancelled: a refusal
        // shown in a plain message box also returns normally. Exceptions other than Abort pass
        // through and fail the test.
        try {
            janela.CancelarNFCe(100, kChave, justificativa, &fita, QStringLiteral("GERENTE"), teNFCE);
            return true;
        } catch (const platform::Abort&) {
            return false;
        }
    }

    // Gives the first matching paragraph, or an invalid block when there is none. Check isValid()
    // before handing the result to cor.
    QTextBlock linha(const QString& texto) const
    {
        for (QTextBlock b = fita.document()->begin(); b.isValid(); b = b.next())
            if (b.text().contains(texto))
                return b;
        return {};
    }
    // Reads the colour of the paragraph's first run of text, so the block must be valid and not
    // empty.
    static QColor cor(const QTextBlock& b) { return b.begin().fragment().charFormat().foreground().color(); }

    QTextEdit fita;
};

// The cases run in order on the same receipt. Each refused one is undone before the next, and the
// confirmed one comes last because nothing restores the receipt after it.
TEST_F(OperacoesNFCe, ACancellationIsRecordedOnlyWhenTheServerConfirmsIt)
{
    const QString inicial = estado();
    const QString naoCancelada = QStringLiteral("Rejeição: Prazo de cancelamento superior ao previsto");
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        bool cancelada;
        // This text also decides the expected ending: one that starts with "Ocorreu" goes with an
        // abort, any other with a normal return.
        const char* dialogo; // the box's text; empty: none
        // When empty, the colour check is skipped.
        QString linhaVermelha;
    } casos[] = {
        {"not authorised", [&] { db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = 'D'")); }, false,
         "Atenção! Somente é permitido cancelar uma nota fiscal de consumidor eletrônica na situação \"Autorizada\"!", {}},
        {"cash closed after its creation",
         [&] { db.exec(QStringLiteral("INSERT INTO TARVO_PDV.FECHAMENTO (ID_FECHAMENTO, SEQUENCIAL_PDV, DATA_FECHAMENTO) "
                                      "VALUES (1, 10, SYSDATE - 1 / 48)")); },
         false, "Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado.",
         QStringLiteral("   Fechamento de caixa já realizado.")},
        {"the server accepts but still says authorised",
         [&] { servidor.respondeAoCancelar(kChave, {{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")},
                                                    {QStringLiteral("cstat"), QStringLiteral("218")},
                                                    {QStringLiteral("motivo"), naoCancelada}}); },
         false, "", QStringLiteral("   ") + naoCancelada},
        {"confirmed", [] {}, true, "", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.Clear();
        fita.clear();
        // Runs before the baseline is read, because a case may itself change the row, as the one
        // that sets the situation to 'D' does.
        c.prepara();
        const QString antes = estado();
        const bool terminou = cancela();
        EXPECT_EQ(dialogos.LastText(), QString::fromUtf8(c.dialogo));
        // "Atenção!..." and the empty text both expect true here; only the closed cash box expects
        // false.
        EXPECT_EQ(terminou, QByteArray(c.dialogo).startsWith("Ocorreu") ? false : true);
        if (!c.linhaVermelha.isEmpty()) {
            const QTextBlock b = linha(c.linhaVermelha);
            // A fatal check, since cor cannot read an invalid block.
            ASSERT_TRUE(b.isValid()) << fita.toPlainText().toStdString();
            EXPECT_EQ(cor(b), QColor(Qt::red));
        }
        // A refusal must leave all the cancellation columns as they were. The lines after the
        // check then put back what the case changed: the situation, the cash closing, the scripted
        // cancellation reply and the server's document. Without this the confirmed case would fail
        // for an earlier case's reason.
        if (!c.cancelada) {
            EXPECT_EQ(estado(), antes);
            db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = 'A'"));
            db.exec(QStringLiteral("DELETE FROM TARVO_PDV.FECHAMENTO"));
            servidor.respondeAoCancelar(kChave, {});
            servidor.defineDocumento(kChave, {{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")},
                                              {QStringLiteral("cstat"), QStringLiteral("100")}});
            continue;
        }
        EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("C"));
        // The test scripts no protocol for this case, so the value comes from the fake server
        // itself and can have reached the row only through its reply.
        EXPECT_EQ(coluna("CANCELAMENTO_PROTOCOLO").toString(), QStringLiteral("135249999999999"));
        EXPECT_EQ(coluna("CANCELAMENTO_MOTIVO").toString(), QStringLiteral("Cliente desistiu da compra"));
        EXPECT_EQ(coluna("CANCELAMENTO_USER").toString(), QStringLiteral("GERENTE"));
        EXPECT_EQ(coluna("SITUACAO_WS_OFFLINE").toString(), QStringLiteral("P"));
        // The server's own clock, to the second.
        const QDateTime data = coluna("CANCELAMENTO_DATA").toDateTime();
        // The date is compared with the database's SYSDATE, not the workstation's clock. Five
        // seconds either way allow for the time between the two readings.
        const QDateTime agora = db.value(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime();
        EXPECT_LE(std::abs(data.secsTo(agora)), 5);
        // The payment goes back from 1 to 0 in the same cancellation.
        EXPECT_EQ(db.value(QStringLiteral("SELECT RECEBIMENTO_ENVIADO FROM TARVO_PDV.CUPOM_RECEBIMENTO")).toInt(), 0);
        const QTextBlock verde = linha(QStringLiteral("   Evento Registrado e Vinculado a NFCe!"));
        ASSERT_TRUE(verde.isValid()) << fita.toPlainText().toStdString();
        EXPECT_EQ(cor(verde), QColor(0, 128, 0));
        // The row of 40 dashes closes the operation's text, so nothing may be written after it.
        EXPECT_TRUE(fita.toPlainText().endsWith(QString(40, QLatin1Char('-'))));
        EXPECT_TRUE(coluna("LOG_OPERACAO_VENDA").toString().contains(QStringLiteral("Cancelando NFCe...")));
    }
    // Proves that the loop really reached a cancellation and did not pass with refusals alone.
    EXPECT_NE(estado(), inicial);
    // The request: the receipt's key, the typed reason as one field, the company and group.
    const auto pedidos = servidor.pedidos(QStringLiteral("nfce/cancela"));
    ASSERT_FALSE(pedidos.empty());
    // The last request belongs to the confirmed case. Comparing lists checks the order of the
    // fields as well as their names.
    EXPECT_EQ(pedidos.back().nomes(),
              (QStringList{QStringLiteral("ChaveNota"), QStringLiteral("Justificativa"), QStringLiteral("CNPJ"), QStringLiteral("Grupo")}));
    EXPECT_EQ(pedidos.back().valor(QStringLiteral("CNPJ")), QStringLiteral("12345678000195"));
}

// If the reason were put into the form unescaped, "a&b=c troca de mercadoria" would arrive as
// Justificativa "a" plus an extra field "b", making five names instead of four.
TEST_F(OperacoesNFCe, AJustificationWithFormCharactersTravelsAsOneField)
{
    ASSERT_TRUE(cancela(QStringLiteral("a&b=c troca de mercadoria")));
    const auto pedidos = servidor.pedidos(QStringLiteral("nfce/cancela"));
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].valor(QStringLiteral("Justificativa")), QStringLiteral("a&b=c troca de mercadoria"));
    EXPECT_EQ(pedidos[0].nomes().size(), 4);
    // The row must keep the reason as typed, not its encoded form.
    EXPECT_EQ(coluna("CANCELAMENTO_MOTIVO").toString(), QStringLiteral("a&b=c troca de mercadoria"));
}

// Sweeps a failure over the cancellation's statements: round 1 breaks the first one, round 2 the
// second, and so on, until a round ends cancelled without any message box. After each round the
// receipt must be either untouched or fully cancelled. The limit of 60 only keeps the loop from
// running on for ever.
TEST_F(OperacoesNFCe, AFailureAtAnyStatementOfTheCancellationLeavesItAuthorised)
{
    // The engine is taken from the connection named by conexaoPDV(), as the failure must hit the
    // statements the window runs.
    auto* engine = db::Database::Get(edoc::conexaoPDV()).session().engine();
    const QString antes = estado();
    int falhas = 0;
    bool protocolo = false;
    for (qint64 n = 1; n < 60; ++n) {
        SCOPED_TRACE(n);
        // An earlier round may have cancelled the document at the server before its database work
        // failed, so the server's copy is made authorised again.
        servidor.defineDocumento(kChave, {{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")}});
        fita.clear();
        dialogos.Clear();
        engine->failStatement(n);
        try {
            janela.CancelarNFCe(100, kChave, QStringLiteral("Cliente desistiu"), &fita, QStringLiteral("GERENTE"), teNFCE);
        } catch (const std::exception&) {
            // the box said it, or a log line could not be written
        }
        // Disarmed before the test's own queries, which could otherwise be the statement that
        // fails.
        engine->failStatement(0);
        // Cancelled with no box means that the failure hit nothing the user is told about, which
        // ends the sweep.
        if (coluna("SITUACAO").toString() == QLatin1String("C")) {
            if (dialogos.Count() == 0)
                break;
            // Only the situation's description was lost on the way: cancelled all the same.
            db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = 'A', CANCELAMENTO_DATA = NULL, "
                                   "CANCELAMENTO_MOTIVO = NULL, CANCELAMENTO_USER = NULL, SITUACAO_WS_OFFLINE = NULL, "
                                   "CANCELAMENTO_PROTOCOLO = NULL"));
            // Together with the update above, this returns the row to the state held in antes,
            // which later rounds are still compared with.
            db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM_RECEBIMENTO SET RECEBIMENTO_ENVIADO = 1"));
            continue;
        }
        EXPECT_EQ(estado(), antes);
        // Counts only the failures reported through the cancellation's box. The minimum checked
        // after the loop guards against a sweep that ends too early.
        if (dialogos.LastText().startsWith(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! ")))
            ++falhas;
        // Accumulates over the rounds: one failure at the protocol's update is enough.
        protocolo |= dialogos.LastText().contains(
            QStringLiteral("Ocorreu o seguinte erro ao atualizar no banco de dados o XML de cancelamento: "));
    }
    EXPECT_GE(falhas, 4); // the cash check, the server's date, the two updates and the protocol
    EXPECT_TRUE(protocolo);
    // Holds only when the loop left through its break. Had it used up its rounds, the last one
    // would have left the receipt at 'A'.
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("C"));
    EXPECT_FALSE(coluna("CANCELAMENTO_PROTOCOLO").isNull());
}

// When the caller already has a transaction open, the cancellation must join it and leave the
// commit to the caller. The rollback then takes back the situation and the protocol together.
TEST_F(OperacoesNFCe, InsideTheCallersTransactionTheCancellationCommitsNothing)
{
    db::Database& pdv = db::Database::Get(edoc::conexaoPDV());
    pdv.StartTransaction();
    ASSERT_TRUE(cancela());
    // Still open after a successful cancellation, so no commit ended it on the way.
    EXPECT_TRUE(pdv.InTransaction());
    pdv.Rollback();
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_TRUE(coluna("CANCELAMENTO_PROTOCOLO").isNull());
}

// In none of these cases does a usable confirmation for this receipt arrive, so each must end in
// the abort with a box and leave the row at 'A' with no cancellation date.
TEST_F(OperacoesNFCe, DeadSlowAndGarbageServersLeaveTheReceiptAuthorised)
{
    // The variable must be set before the new manager is built and is removed straight afterwards,
    // so that it affects only this one. The new manager has no settings yet, hence the second call
    // to setarParametrosEDocNFCe.
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    janela.Manager = std::make_unique<TManagerEDoc>();
    qunsetenv("TARVO_HTTP_TIMEOUT");
    janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
    FakeHttpServer::Reply demorada;
    // Well over the 0.6 second limit, so the client gives up first.
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    // Not even an HTTP status line, unlike the next reply, which is valid HTTP with a body of the
    // wrong kind.
    lixo.raw = "\x01\x02 nada que se leia\r\n";
    FakeHttpServer::Reply corpoLixo;
    corpoLixo.body = "<html>Bad gateway</html>";
    const QString caminho = QStringLiteral("nfce/cancela");
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        // Set when the fake server is still busy after the client has given up.
        bool demora = false;
    } casos[] = {
        {"no server",
         [&] {
             // The window is configured again because changing the table alone does not reach a
             // manager that is already set up.
             db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P"), {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
             janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
         }},
        {"time-out", [&] { servidor.falhaEm(caminho, demorada); }, true},
        {"garbage", [&] { servidor.falhaEm(caminho, lixo); }},
        {"a page", [&] { servidor.falhaEm(caminho, corpoLixo); }},
        {"another key's consultation",
         [&] {
             // Keeps the length at 44 but replaces the last four digits. The consultation then
             // reports a cancelled document under that other key, which must not count as
             // confirmation for this receipt.
             const QString outra = kChave.left(40) + QStringLiteral("9999");
             servidor.defineDocumento(outra, {{QStringLiteral("situacao"), QStringLiteral("CANCELADA")}});
             servidor.falhaEm(QStringLiteral("nfce/consulta"),
                              {200, QStringLiteral("1|%1|135|Cancelado|CANCELADA||||||1|135000|").arg(outra).toUtf8()});
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Restores the working port on every round, since the "no server" case points it at a
        // closed one.
        db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P"), {{QStringLiteral("P"), servidor.port()}});
        janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
        dialogos.Clear();
        c.prepara();
        EXPECT_FALSE(cancela());
        EXPECT_TRUE(dialogos.LastText().startsWith(QStringLiteral("Ocorreu um erro durante o cancelamento do Cupom! ")));
        // The message must name the server's address, to help find the fault, yet must not show
        // the database password.
        EXPECT_TRUE(dialogos.LastText().contains(QStringLiteral("127.0.0.1"))) << dialogos.LastText().toStdString();
        EXPECT_FALSE(dialogos.LastText().contains(kSenhaPDV));
        EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("A"));
        EXPECT_TRUE(coluna("CANCELAMENTO_DATA").isNull());
        // The client gives up at about 600 ms and the reply is due at 2000 ms. Waiting 1600 ms
        // more reaches about 2200 ms, so the late reply is over before the next case.
        if (c.demora)
            QThread::msleep(1600);
    }
}

// Every case starts with the row at 'P'. A final 'P' therefore means that nothing was recorded,
// 'A' that the authorisation was, and 'D' that the receipt went back to typing.
TEST_F(OperacoesNFCe, TheResolveRecordsTheServersAnswerOrReturnsTheReceiptToTyping)
{
    const struct
    {
        const char* nome;
        const char* situacaoServidor;
        std::function<void()> prepara;
        bool resolve;   // the resolve is posted
        bool descarta;  // the server is asked to discard it
        // The expected value of the window's exceptionStandBy flag, raised only by the stand-by
        // exception.
        bool standBy;
        const char* situacaoFinal;
    } casos[] = {
        {"authorised already", "AUTORIZADA", [] {}, false, false, false, "P"},
        {"authorised by the resolve", "REGISTRADA",
         [&] { servidor.respondeAoResolver(kChave, {{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")},
                                                    {QStringLiteral("xmotivo"), QStringLiteral("Autorizado")}}); },
         true, false, false, "A"},
        {"stand-by", "ENVIADA",
         [&] { servidor.falhaNaChave(kChave, {200, "EXCEPTION|EspdManNFCeStandByException|Aguarde"}); },
         true, false, true, "D"},
        {"handle not found", "P",
         [&] { servidor.falhaNaChave(kChave, {200, "EXCEPTION|EspdManNFCeHandleNotFoundException|Documento não encontrado"}); },
         true, false, false, "D"},
        {"no answer to the resolve", "ENVIADA",
         [&] {
             // The connection drops without a reply, so the outcome at the server is unknown. The
             // receipt must stay at 'P', whereas an exception that the server did send back
             // returns it to 'D'.
             FakeHttpServer::Reply desliga;
             desliga.hangUp = true;
             servidor.falhaNaChave(kChave, desliga);
         },
         true, false, false, "P"},
        {"another error", "RECEBIDA",
         [&] { servidor.falhaNaChave(kChave, {200, "EXCEPTION|EspdManNFCeException|Falha na SEFAZ"}); }, true, true, false,
         "D"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        servidor.defineDocumento(kChave, {{QStringLiteral("situacao"), QString::fromLatin1(c.situacaoServidor)},
                                          {QStringLiteral("xmotivo"), QStringLiteral("Lote em processamento")}});
        // Replaces only the message and relies on the situation set just above staying in the
        // document.
        if (QByteArray(c.situacaoServidor) == "AUTORIZADA")
            servidor.defineDocumento(kChave, {{QStringLiteral("xmotivo"), QStringLiteral("Autorizado")}});
        db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = 'P'"));
        // The flag lives in the window and would otherwise carry over from the stand-by case to
        // those after it.
        janela.exceptionStandBy = false;
        fita.clear();
        // The fake server keeps its requests across cases, so the checks compare the growth since
        // this point and not the totals.
        const size_t resolves = servidor.pedidos(QStringLiteral("nfce/resolve")).size();
        const size_t descartes = servidor.pedidos(QStringLiteral("nfce/descarta")).size();
        // Comes after the document is defined and the requests are counted, so the scripted
        // failure is in place only for the call below.
        c.prepara();
        janela.ResolverNFCe(100, kChave, &fita, teNFCE);
        EXPECT_EQ(servidor.pedidos(QStringLiteral("nfce/resolve")).size(), resolves + (c.resolve ? 1 : 0));
        EXPECT_EQ(servidor.pedidos(QStringLiteral("nfce/descarta")).size(), descartes + (c.descarta ? 1 : 0));
        EXPECT_EQ(janela.exceptionStandBy, c.standBy);
        EXPECT_EQ(coluna("SITUACAO").toString(), QString::fromLatin1(c.situacaoFinal)) << fita.toPlainText().toStdString();
        // The refusal text must appear exactly when no resolve was posted, which here is the
        // receipt already authorised at the server.
        EXPECT_EQ(fita.toPlainText().contains(QStringLiteral("Somente os Cupons com a situação em: Processamento, Registrado, "
                                                             "Enviado ou Recebido podem ser resolvidos!")),
                  !c.resolve);
        if (c.resolve && QByteArray(c.situacaoFinal) != "P") { // the server answered the resolve
            // Stopping after "00:00:" leaves the seconds free while still requiring less than a
            // minute.
            EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("Tempo de processamento Sefaz..: 00:00:")));
        }
        EXPECT_TRUE(fita.toPlainText().endsWith(QString(40, QLatin1Char('-'))));
    }
}

// The row is put at 'P' while the server says authorised. The returned situation is "A" but the
// row must still read 'P', which shows that consulting writes nothing to it.
TEST_F(OperacoesNFCe, TheConsultationDescribesTheAuthorisationAndChangesNothing)
{
    // Both codes count as authorised and differ only in the description; 150 adds that it came
    // after the deadline.
    for (const auto& [cstat, texto] : {std::pair{"100", "Autorizado o uso da NFCe"},
                                       std::pair{"150", "Autorizado o uso da NFCe, Autorização Fora Do Prazo"}}) {
        servidor.defineDocumento(kChave, {{QStringLiteral("cstat"), QLatin1String(cstat)}});
        db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = 'P'"));
        fita.clear();
        const TRetornoManager r = janela.ConsultarNFCe(100, kChave, &fita, teNFCE);
        EXPECT_EQ(r.descricaoRetorno, QString::fromUtf8(texto));
        EXPECT_EQ(r.situacao, QStringLiteral("A"));
        EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("P"));
        EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("   ") + QString::fromUtf8(texto)));
        EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("Término da Consulta.")));
    }
    // None of the four calls below may reach the server, which the unchanged request count proves.
    const size_t antes = servidor.pedidos().size();
    // A key made only of spaces is refused like a missing one.
    EXPECT_THROW(janela.ConsultarNFCe(100, QStringLiteral("  "), &fita, teNFCE), platform::Exception);
    // From here on the manager has no settings, so even a valid key must raise an exception.
    janela.Manager->desconfigurar();
    EXPECT_THROW(janela.ConsultarNFCe(100, kChave, &fita, teNFCE), platform::Exception);
    // With an empty key, and in the next call an empty recipient, the methods must return quietly:
    // an exception here would fail the test.
    janela.RecuperarXMLNFCe(QString(), &fita, 100, teNFCE);
    janela.EnviarEmailNFCe(100, QString(), kChave, &fita, teNFCE);
    EXPECT_EQ(servidor.pedidos().size(), antes);
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("Não existe chave gerada para recuperar o xml.")));
}

// The same rejection is asked for twice. With the flag true it arrives as an exception, with false
// as a result whose code and text the caller must check.
TEST_F(OperacoesNFCe, AVoidRejectionRaisesItsTextOnlyWhenAsked)
{
    // The fields are separated by bars: the first is empty, then come the code 241 and its text.
    servidor.defineResposta(QStringLiteral("nfce/inutiliza"), QStringLiteral("|241|Rejeição: Um número da faixa já foi utilizado"));
    try {
        janela.InutilizarNFCe(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("Falha no caixa"),
                              true, teNFCE);
        // Reached only if the call returned normally, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "no rejection";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Rejeição: Um número da faixa já foi utilizado"));
    }
    const TRetornoManager r = janela.InutilizarNFCe(QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("12"),
                                                    QStringLiteral("Falha no caixa"), false, teNFCE);
    EXPECT_EQ(r.codigoRetorno, QStringLiteral("241"));
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("Rejeição: Um número da faixa já foi utilizado"));
    const auto pedido = servidor.pedidos(QStringLiteral("nfce/inutiliza")).back();
    EXPECT_EQ(pedido.nomes(), (QStringList{QStringLiteral("Ano"), QStringLiteral("Serie"), QStringLiteral("NFIni"),
                                           QStringLiteral("NFFin"), QStringLiteral("CNPJ"), QStringLiteral("Justificativa")}));
    // The year is sent with two digits and comes from the window's ServerDate, so 2026 travels as
    // 26.
    EXPECT_EQ(pedido.valor(QStringLiteral("Ano")), janela.ServerDate().toString(QStringLiteral("yy")));
}

// The steps share one log and one recorder of opened files, so later checks must allow for what
// earlier ones left there.
TEST_F(OperacoesNFCe, TheReceiptIsReprintedEMailedAndItsXmlRecovered)
{
    DesktopDeTeste desktop;
    db.exec(QStringLiteral("UPDATE TARVO_PDV.PDV SET NFCE_IMPRESSORA = NULL WHERE SEQUENCIAL_PDV = 10"));
    // Configures the window again so that it works with the printer just cleared.
    janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
    servidor.defineResposta(QStringLiteral("nfce/imprime"), QStringLiteral("Impresso"));
    janela.ImprimirNFCe(kChave, &fita);
    const auto impressao = servidor.pedidos(QStringLiteral("nfce/imprime"));
    ASSERT_EQ(impressao.size(), 1u);
    // Without a configured printer the parameter must be left out altogether. The raw address is
    // searched too, to catch it being sent with an empty value.
    EXPECT_FALSE(impressao[0].tem(QStringLiteral("Impressora")));
    EXPECT_FALSE(QString::fromUtf8(impressao[0].alvo).contains(QStringLiteral("&Impressora=")));
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("  Imprimindo...")));

    // The same request now answers with the address of a PDF, as the preview needs a file to open
    // and not a print confirmation.
    servidor.defineResposta(QStringLiteral("nfce/imprime"), servidor.defineArquivo(QStringLiteral("/pdf/nfce.pdf"), "%PDF-1.7 nfce"));
    janela.PreviewNFCe(kChave, &fita);
    // The value 1 in "url" is what sets the preview's request apart from the plain printing above.
    EXPECT_EQ(servidor.pedidos(QStringLiteral("nfce/imprime")).back().valor(QStringLiteral("url")), QStringLiteral("1"));
    EXPECT_TRUE(desktop.Espera(QStringLiteral("abrir")).contains(kChave + QStringLiteral(".pdf")));

    janela.EnviarEmailNFCe(100, QStringLiteral("cliente@exemplo.com.br"), kChave, &fita, teNFCE);
    const auto emails = servidor.emails();
    ASSERT_EQ(emails.size(), 1u);
    EXPECT_EQ(emails[0].valor(QStringLiteral("EmailDestinatario")), QStringLiteral("cliente@exemplo.com.br"));
    EXPECT_EQ(emails[0].valor(QStringLiteral("ChaveNota")), kChave);
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("   E-mail enviado para: cliente@exemplo.com.br")));

    // The answer is prepared beforehand, because the question is asked inside the call. Its number
    // is the receipt's id, 100, and not its NUMERO_CUPOM, 432.
    dialogos.Answer(ui::mrYes, QStringLiteral("Deseja visualizar o arquivo XML referente ao cupom nº 100?"));
    janela.RecuperarXMLNFCe(kChave, &fita, 100, teNFCE);
    QString aberto;
    // The preview's PDF is already among the recorded openings, so the loop looks at the last line
    // until it ends in .xml, pausing 100 ms for up to 50 tries. The mid(6) drops "abrir" and the
    // one character after it, leaving the path.
    for (int i = 0; i < 50 && !aberto.endsWith(QStringLiteral(".xml")); ++i, QThread::msleep(100))
        aberto = desktop.Espera(QStringLiteral("abrir")).trimmed().split(QLatin1Char('\n')).last().mid(6);
    ASSERT_TRUE(aberto.endsWith(kChave + QStringLiteral(".xml"))) << aberto.toStdString();
    QFile xml(aberto);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    // The file must hold, byte for byte, the xmldestinatario text that the fixture gave the
    // server.
    EXPECT_EQ(xml.readAll(), QByteArray("<nfeProc>ok</nfeProc>"));
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("   Arquivo xml gerado em: ")));
    // Only the authorised receipt's XML is asked for.
    servidor.defineDocumento(kChave, {{QStringLiteral("situacao"), QStringLiteral("CANCELADA")}});
    // The key is valid and only the situation has changed, so the refusal can come only from the
    // server's answer.
    janela.RecuperarXMLNFCe(kChave, &fita, 100, teNFCE);
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("  Não foi possível recuperar o xml.")));
}

TEST(ReplaceCaracteres, EveryAccentedLetterBecomesItsPlainOne)
{
    // The ordinal signs º and ª become dots. Capitals cover more than small letters: Ë and Ü are
    // replaced, while the small ë and ü are not.
    EXPECT_EQ(TF_SAT::ReplaceCaracteres(QStringLiteral("áàâã ç éèê íìî óòôõ úùû ÁÀÂÃ Ç ÉÈÊË ÍÌÎ ÓÒÔÕ ÚÙÛÜ º ª")),
              QStringLiteral("aaaa c eee iii oooo uuu AAAA C EEEE III OOOO UUUU . ."));
    // Letters outside the table stay.
    EXPECT_EQ(TF_SAT::ReplaceCaracteres(QStringLiteral("ëüñ Nº 5 & Cia")), QStringLiteral("ëüñ N. 5 & Cia"));
}

} // namespace
