// Sending and resolving the demo's service invoices against the fake document server: the batch
// per municipality and the walk of its reply, the key dialog, the resolve's two attempts, the
// discard, the situations the replies set and the dead, slow and garbage peers.
#include "AvisoHomologacao.h"
#include "FakeManagerEDoc.h"
#include "ModalDriver.h"
#include "PaginasEDoc.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocSetaChaveNFSe.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTextBlock>
#include <QTextEdit>

namespace {

using namespace Qt::StringLiterals;
using Campos = QMap<QString, QString>;

// The demo's service invoices: RPS 2 and 3 of series A of the service company (3, Campo Grande),
// RPS 1 of series 1 of the Birigui branch (189).
constexpr int kParcelada = 18901;
// The situation helper repeats these three numbers as literals in its SQL, so a change here must
// be made there too.
constexpr int kSemTitulos = 18902;
constexpr int kBirigui = 18903;
const QString kCnpjServicos = u"12345678000357"_s;

// Joins a fresh database, a fake document server and the window under test. A test registers what
// the server and the dialogs should do, calls a window method, and then compares three independent
// records: the requests the server received, the situation stored in the database and the progress
// text of the window.
class EnvioNFSe : public ::testing::Test
{
protected:
    // The order matters: the demo data must exist before the parameter row is updated, and the
    // host, port and environment must point at the fake server before the company's parameters are
    // set at the end.
    EnvioNFSe()
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        // The fake server's port is known only at run time, so it cannot be part of the demo data.
        db.exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P"_s, {{u"P"_s, servidor.port()}});
        // The expiry date is counted from today, so the certificate is 200 days from expiring
        // whenever the tests run.
        servidor.defineVencimentoCertificado(QDate::currentDate().addDays(200).toString(u"dd/MM/yyyy"_s) +
                                             u" 23:59:59"_s);
        db.exec(u"UPDATE TARVO.CONFIG_TARVO SET ATIVA_LOG_AUDITORIA = 0"_s);
        MarcaLogAuditoria();
        // The environment belongs to the whole process, so these values are written again for each
        // test, with the database file of that test's own server.
        qputenv("TARVO_EDOC_NFSE_DRIVER", "EMBEDDED");
        qputenv("TARVO_EDOC_NFSE_DSN", servidor.arquivoNFSe().toUtf8());
        qputenv("TARVO_EDOC_NFSE_USUARIO", FakeManagerEDoc::usuarioBancoNFSe().toUtf8());
        qputenv("TARVO_EDOC_NFSE_SENHA", FakeManagerEDoc::senhaBancoNFSe().toUtf8());
        empresa(3);
    }

    // ASSERT_TRUE leaves only this helper: on failure the page is not set to NFSe and the caller
    // carries on with the failure recorded. Calling it again makes the manager take up parameters
    // changed in the database since the last call.
    void empresa(int codigo)
    {
        ASSERT_TRUE(janela.Manager->setarParametrosEDoc(codigo, QVariant()));
        janela.Manager->Pagina = PaginaEDoc::NFSe;
    }

    // Returns the window's own query, not a copy, so the next call reopens the same object with
    // other notes.
    db::Query& seleciona(std::initializer_list<int> notas)
    {
        // Without the clearing, notes inserted by an earlier case would remain in the list and be
        // sent again.
        LimpaClausulaIn(1);
        for (int n : notas)
            InsereClausulaIn(1, n);
        janela.Q_NFeSelecionada->Close();
        janela.Q_NFeSelecionada->Open();
        return *janela.Q_NFeSelecionada;
    }

    // Reads the stored row instead of the window's datasets, so a change that was never written to
    // the database would show as a failure.
    QString situacao(int nota) const
    {
        return db.value(u"SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"_s, {{u"N"_s, nota}})
            .toString();
    }

    // Puts all three notes in one situation, so that a case in a loop does not start from what the
    // previous case left behind.
    void emSituacao(const char* letra)
    {
        db.exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = :S WHERE ID_NOTA_FISCAL IN (18901, 18902, 18903)"_s,
                {{u"S"_s, QString::fromLatin1(letra)}});
    }

    // Copies the matching requests in the order they were received. The fixture does not empty the
    // server's record between cases, so looping tests look at the last element for the request of
    // the current case.
    std::vector<FakeManagerEDoc::Pedido> pedidosA(const QString& caminho) const
    {
        std::vector<FakeManagerEDoc::Pedido> escolhidos;
        for (const auto& p : servidor.pedidos())
            if (p.caminho == caminho)
                escolhidos.push_back(p);
        return escolhidos;
    }

    // The text accumulates until the widget is cleared, which is why tests that compare whole
    // lines per case clear it first.
    QString log() const { return janela.RichProgresso->toPlainText(); }
    QStringList vermelhas() const { return LinhasVermelhas(janela.RichProgresso); }

    // The key dialog of the next reply line is closed unanswered; its RPS is kept.
    void fechaChave(QStringList* rps = nullptr)
    {
        // One registration answers one dialog, so a batch of three notes needs three calls. The
        // pointer is captured by value and used when the dialog opens, so the list must outlive
        // the sending.
        modal.On<TF_eDocSetaChaveNFSe>([rps](TF_eDocSetaChaveNFSe& d) {
            if (rps)
                *rps << d.edNFSe->Text();
            d.B_Cancela->Click();
        });
    }

    // RPS 2 of series A of the service company, authorised at the server under that integration id.
    void autorizadaNoServidor(const QString& integracao)
    {
        // Number, series and CNPJ match the first demo note, so a consultation by those fields
        // finds this row whatever integration id it carries, even an empty one.
        servidor.registraNFSe({{u"cnpj"_s, kCnpjServicos},
                               {u"idintegracao"_s, integracao},
                               {u"nrps"_s, u"2"_s},
                               {u"serie"_s, u"A"_s},
                               {u"situacao"_s, u"AUTORIZADA"_s},
                               {u"motivo"_s, u"Autorizada"_s},
                               {u"nprotocolo"_s, u"270510100009999"_s},
                               {u"dtautorizacao"_s, u"20/03/2024 08:00:00"_s}});
    }

    // The server's database as its own tools see it.
    void limpaServidor()
    {
        // Deletes through a second connection to the server's file. It removes the invoices but
        // not the record of requests received.
        db::Session::Embedded(servidor.arquivoNFSe())->Execute(u"DELETE FROM TspdNFSe"_s);
    }

    // The pattern goes to LIKE as it stands: without a closing percent sign, the text must end
    // exactly where the pattern ends.
    int auditoria(const QString& padrao) const
    {
        return db.value(u"SELECT COUNT(*) FROM TARVO.LOG_TARVO WHERE FORM = 'F_eDocSetaChaveNFSe' AND OBSERVACAO LIKE :P"_s,
                        {{u"P"_s, padrao}})
            .toInt();
    }

    // Members are destroyed in reverse order, so the window goes first, while the server, the
    // scripted dialogs and the database it uses still exist. Moving the window up would break
    // that.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

} // namespace

// Follows one note per company through sending, the unanswered key dialog, the resolve and the
// final read. The same city is spelled differently by request: Birigui in the batch header,
// BiriguiSP in the resolve.
TEST_F(EnvioNFSe, TheBatchHeaderAndTheMunicipalityNamesFollowTheCompanysCity)
{
    const struct
    {
        const char* caso;
        int empresa, nota;
        QStringList cabecalho;
        QString resolve; // the resolve's city line
        QString numero;
    } casos[] = {
        {"standard municipality", 3, kParcelada,
         {u"formato=tx2"_s, u"padrao=TecnoNFSe"_s, u"nomecidade=Campo Grande"_s, u"INCLUIRRPS"_s},
         u"NomeCidade=Campo+Grande"_s, u"2"_s},
        {"Birigui", 189, kBirigui, {u"formato=tx2"_s, u"nomecidade=Birigui"_s, u"INCLUIRRPS"_s},
         u"NomeCidade=BiriguiSP"_s, u"1"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        empresa(c.empresa);
        janela.RichProgresso->clear();
        QStringList rps;
        fechaChave(&rps);
        // The handler must already be registered here, because the key dialog opens inside this
        // call.
        janela.enviarNFSeFacade(seleciona({c.nota}));
        EXPECT_EQ(rps, QStringList{c.numero});
        const auto envios = pedidosA(u"nfse/envia"_s);
        ASSERT_FALSE(envios.empty());
        const QStringList lote = envios.back().valor(u"arquivo"_s).split(u"\r\n"_s);
        // Only the leading lines are compared. Campo Grande has four, with the padrao line;
        // Birigui has three, and INCLUIRRPS follows the city directly.
        EXPECT_EQ(lote.mid(0, c.cabecalho.size()), c.cabecalho);
        const auto resolves = pedidosA(u"nfse/resolve"_s);
        ASSERT_FALSE(resolves.empty());
        // The integration id is the note's own number, so note 18901 is found at the server under
        // the text 18901.
        const qint64 handle = servidor.nfsePorIntegracao(QString::number(c.nota)).value(u"handle"_s).toLongLong();
        // The whole body is compared, not single fields: for Campo Grande it is
        // NomeCidade=Campo+Grande, a CRLF, then Handle= and the number, with the space sent as a
        // plus sign and no line break at the end.
        EXPECT_EQ(resolves.back().corpo, (c.resolve + u"\r\nHandle="_s + QString::number(handle)).toUtf8());
        // The sent RPS is authorised by the resolve and read back by its handle.
        EXPECT_EQ(situacao(c.nota), u"A"_s);
        EXPECT_EQ(db.value(u"SELECT NUMERO_PROTOCOLO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"_s,
                           {{u"N"_s, c.nota}})
                      .toString(),
                  servidor.nfse(handle).value(u"nprotocolo"_s));
        EXPECT_EQ(log().split(u'\n').mid(0, 4),
                  (QStringList{u"Montando lote de envio NFSe..."_s, u"NFSe "_s + c.numero + u" adicionada ao lote."_s,
                               u"Enviando Lote...aguardando retorno..."_s,
                               u"NFS-e: "_s + c.numero + u" : Autorizada"_s}));
        EXPECT_TRUE(vermelhas().isEmpty()) << vermelhas().join(u'\n').toStdString();
    }
}

// When the server answers that the RPS already exists, the existing one is looked up and accepted
// only if its integration id is the note's. With 18901 the note becomes A; with 4321 it stays P
// and one red line is logged.
TEST_F(EnvioNFSe, AnRpsTheServerHoldsIsReadByNumberAndSeriesInAnyCaseAndOnlyForItsOwnNote)
{
    const struct
    {
        const char* caso;
        QString nome;        // the exception name as the server spells it
        QString integracao;  // of the RPS the server holds
        const char* esperada;
    } casos[] = {
        {"mixed case, the same note", u"ESPDMANnfseJaExisteEXCEPTION"_s, u"18901"_s, "A"},
        {"another note's RPS", u"EspdManNFSeJaExisteException"_s, u"4321"_s, "P"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The first case leaves the note authorised, so without this reset the second would not
        // start from typing.
        emSituacao("D");
        limpaServidor();
        janela.RichProgresso->clear();
        // The name is given in two different spellings, so a case-sensitive comparison in the
        // window would fail one of the cases.
        servidor.defineNomeJaExiste(c.nome);
        autorizadaNoServidor(c.integracao);
        janela.enviarNFSeFacade(seleciona({kParcelada}));
        // No handle of its own: no key dialog, no resolve; the consultation by number and series.
        EXPECT_TRUE(pedidosA(u"nfse/resolve"_s).empty());
        const auto consultas = pedidosA(u"nfse/consulta"_s);
        ASSERT_FALSE(consultas.empty());
        EXPECT_EQ(consultas.back().valor(u"Filtro"_s), u"cnpj="_s + kCnpjServicos + u" and nrps=2 and serie=A"_s);
        EXPECT_EQ(situacao(kParcelada), QString::fromLatin1(c.esperada));
        EXPECT_EQ(vermelhas().size(), c.integracao == u"18901"_s ? 0 : 1) << log().toStdString();
    }
    // The log was cleared at the start of the last case, so its first red line belongs to the
    // foreign RPS and must name the id 4321.
    EXPECT_TRUE(vermelhas().value(0).contains(u"4321"_s)) << log().toStdString();
}

// The second line of the reply is well formed and has the handle 7001, yet it is not processed
// either: the empty first column stops the loop instead of skipping one line.
TEST_F(EnvioNFSe, AReplyLineWithAnEmptyFirstColumnEndsTheWalk)
{
    FakeHttpServer::Reply resposta;
    resposta.body = "|18901|sem handle\r\n7001|18902|RPS incluida no lote\r\n";
    servidor.falhaEm(u"nfse/envia"_s, resposta);
    janela.enviarNFSeFacade(seleciona({kParcelada, kSemTitulos}));
    EXPECT_TRUE(pedidosA(u"nfse/consulta"_s).empty());
    EXPECT_TRUE(pedidosA(u"nfse/resolve"_s).empty());
    // No key dialog was opened, which also explains why no handler is registered in this test.
    EXPECT_EQ(modal.Shown(), QStringList());
    // Both stay for the resolve.
    EXPECT_EQ(situacao(kParcelada), u"P"_s);
    EXPECT_EQ(situacao(kSemTitulos), u"P"_s);
}

TEST_F(EnvioNFSe, EachReplyLinesKeyDialogShowsItsOwnNotesRps)
{
    // The Birigui note as a third one of the service company.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = 3 WHERE ID_NOTA_FISCAL = 18903"_s);
    // The company is stored in two tables; both rows must agree for the note to count as one of
    // company 3.
    db.exec(u"UPDATE TARVO_NFE.NOTA_FISCAL SET CODIGO_EMPRESA = 3 WHERE ID_NOTA_FISCAL = 18903"_s);
    QStringList rps;
    for (int i = 0; i < 3; ++i)
        fechaChave(&rps);
    janela.enviarNFSeFacade(seleciona({kParcelada, kSemTitulos, kBirigui}));
    // The reply lines come in the batch's order.
    QStringList noLote;
    // The log is the witness of the batch's order. A line such as "NFSe 2 adicionada ao lote."
    // split at spaces gives "2" as its second word.
    for (const QString& linha : log().split(u'\n'))
        if (linha.endsWith(u" adicionada ao lote."_s))
            noLote << linha.section(u' ', 1, 1);
    EXPECT_EQ(noLote.size(), 3);
    EXPECT_EQ(rps, noLote);
    // The comparison above proves the order; this one proves that the three numbers are the
    // expected ones and that none was shown twice.
    EXPECT_EQ(QSet<QString>(rps.cbegin(), rps.cend()), (QSet<QString>{u"1"_s, u"2"_s, u"3"_s}));
    for (int nota : {kParcelada, kSemTitulos, kBirigui})
        EXPECT_EQ(situacao(nota), u"A"_s) << nota;
}

// Each row changes one condition of the key dialog and checks the message, the server's row, the
// audit row and the note. A refused key leaves the server's RPS as it was, so a rejected RPS puts
// the note back to D.
TEST_F(EnvioNFSe, TheKeyDialogWritesOnlyForTheSessionUserWithTheRightOverARejectedRps)
{
    const QString senha = database::ApplicationUserPassword();
    const QString hoje = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    // This user and password are a valid pair, so the refusal in that case comes from the user not
    // being the one of the session, not from a mistyped password.
    db.session().engine()->createUser(u"OUTRO"_s, u"outra"_s);
    const struct
    {
        const char* caso;
        QString chave;
        const char* usuario; // null: the session user
        QString senhaDigitada;
        bool direito;
        bool rejeitada; // the server's RPS
        QString mensagem; // the dialog's last message
        const char* auditoria; // LIKE pattern of its audit row; null: none
        // Situation of the note after the whole sending, not just after the dialog. In the case
        // without a rejection the key fails, but the resolve still authorises the RPS, hence A.
        const char* nota;
    } casos[] = {
        {"seven characters", u"ABC-XYZ"_s, nullptr, senha, true, true, u"Informe a chave!"_s, nullptr, "D"},
        {"a wrong password", u"ABCD-XYZW"_s, nullptr, u"errada"_s, true, true, u"Senha e usuário não combinam !"_s,
         "%(chave ABCD-XYZW): recusada%", "D"},
        {"another user", u"ABCD-XYZW"_s, "OUTRO", u"outra"_s, true, true, u"Senha e usuário não combinam !"_s,
         "%(chave ABCD-XYZW): recusada%", "D"},
        {"no release right", u"ABCD-XYZW"_s, nullptr, senha, false, true,
         u"Atenção! O usuário TARVO_APP não tem permissão para informar a chave da NFSe."_s,
         "%(chave ABCD-XYZW): recusada, o usuário TARVO_APP não tem a liberação", "D"},
        {"no rejected RPS", u"ABCD-XYZW"_s, nullptr, senha, true, false,
         u"A RPS 2 não está rejeitada no Manager eDoc: a chave não foi aplicada."_s, "%(chave ABCD-XYZW): falhou%", "A"},
        {"applied", u"abcd-xyzw"_s, nullptr, senha, true, true, u"Ok, chave aplicada!"_s,
         "%RPS 2 (chave ABCD-XYZW): aplicada", "A"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        emSituacao("D");
        limpaServidor();
        dialogs.Clear();
        db.exec(u"UPDATE TARVO_RH.FUNCIONARIO SET LIBERAR_ACERTO = :L WHERE USERNAME = 'TARVO_APP'"_s,
                {{u"L"_s, c.direito ? 1 : 0}});
        // Empty fields leave the server's usual answer, so the RPS is ENVIADA while the dialog is
        // open and there is no rejection for the key to repair.
        servidor.respondeAoReceberNFSe(QString::number(kParcelada),
                                       c.rejeitada ? Campos{{u"situacao"_s, u"REJEITADA"_s},
                                                            {u"motivo"_s, u"Prefeitura não retornou a chave"_s}}
                                                   : Campos{});
        Campos durante; // the server's row right after OK
        modal.On<TF_eDocSetaChaveNFSe>([&](TF_eDocSetaChaveNFSe& d) {
            EXPECT_EQ(d.edNFSe->Text(), u"2"_s);
            d.edChave->SetText(c.chave);
            // ABC-XYZ has seven characters and is refused before any login is asked for; ABCD-XYZW
            // has nine and goes on to it. Registering a login handler for the short key would
            // leave it unused.
            if (c.chave.size() >= 8)
                modal.On<TF_LoginChaveNFSe>([&](TF_LoginChaveNFSe& l) {
                    // The user field is overwritten only when the case names a user; otherwise it
                    // keeps what the dialog filled in.
                    if (c.usuario)
                        l.Edit1->setText(QString::fromLatin1(c.usuario));
                    l.Edit2->setText(c.senhaDigitada);
                    l.B_Ok->Click();
                });
            // The login dialog opens and closes inside this click, so the next line reads the
            // server after the key was applied or refused, but before the resolve changes the row.
            d.B_OK->Click();
            durante = servidor.nfsePorIntegracao(QString::number(kParcelada));
            // After a refusal the dialog stays open for another try and must be cancelled, or the
            // sending would not go on.
            if (d.isVisible())
                d.B_Cancela->Click();
        });
        janela.enviarNFSeFacade(seleciona({kParcelada}));
        // The homologation notice is filtered out, so the last text left is the key dialog's own.
        const QStringList vistos = semAvisoHomologacao(dialogs.Texts());
        EXPECT_EQ(vistos.isEmpty() ? QString() : vistos.last(), c.mensagem);
        EXPECT_EQ(situacao(kParcelada), QString::fromLatin1(c.nota)) << log().toStdString();
        if (c.mensagem == u"Ok, chave aplicada!"_s) {
            // Applying the key turns the rejected RPS back to ENVIADA; the A checked above comes
            // from the resolve that follows.
            EXPECT_EQ(durante.value(u"situacao"_s), u"ENVIADA"_s);
            // The key was typed as abcd-xyzw and is stored in capitals, joined by underscores to
            // today's date at midnight and the remaining parts.
            EXPECT_EQ(durante.value(u"nprotocolo"_s), u"ABCD-XYZW_"_s + hoje + u" 00:00:00_1_2705101"_s);
            EXPECT_EQ(durante.value(u"nnota"_s), u"2"_s);
            EXPECT_EQ(durante.value(u"dtautorizacao"_s), hoje + u" 00:00:00"_s);
        } else {
            EXPECT_EQ(durante.value(u"situacao"_s), c.rejeitada ? u"REJEITADA"_s : u"ENVIADA"_s);
            EXPECT_TRUE(durante.value(u"nprotocolo"_s).isEmpty());
        }
        if (c.auditoria) {
            EXPECT_EQ(auditoria(QString::fromUtf8(c.auditoria)), 1)
                << db.value(u"SELECT MAX(OBSERVACAO) FROM TARVO.LOG_TARVO WHERE FORM = 'F_eDocSetaChaveNFSe'"_s).toString().toStdString();
        }
        // The next case expects a count of exactly one, so this case's row must not be left in the
        // table.
        db.exec(u"DELETE FROM TARVO.LOG_TARVO WHERE FORM = 'F_eDocSetaChaveNFSe'"_s);
    }
    // Neither password reaches a request, the log or the audit.
    const QByteArray servidorSenha = FakeManagerEDoc::senhaBancoNFSe().toUtf8();
    // Address, body and cookie are searched in each request received during all the cases.
    for (const auto& p : servidor.pedidos())
        EXPECT_FALSE(p.alvo.contains(servidorSenha) || p.corpo.contains(servidorSenha) || p.cookie.contains(servidorSenha));
    for (const QString& segredo : {senha, FakeManagerEDoc::senhaBancoNFSe()}) {
        EXPECT_FALSE(log().contains(segredo));
        EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO.LOG_TARVO WHERE OBSERVACAO LIKE :S"_s,
                           {{u"S"_s, u"%"_s + segredo + u"%"_s}})
                      .toInt(),
                  0);
    }
}

// Covers a note left in P. If the consultation by integration id finds nothing, a second one asks
// by CNPJ, number and series; if that fails too, the note returns to D so that it can be sent
// again.
TEST_F(EnvioNFSe, ResolveTriesTheIntegrationIdThenNumberAndSeriesElseBackToTyping)
{
    const struct
    {
        const char* caso;
        bool servidorTem;
        const char* nota;
        QString linha; // a line the log must hold
    } casos[] = {
        {"found at the second attempt", true, "A", u"NFS-e: 2 : Autorizada"_s},
        {"not found", false, "D", u"  NFSe não localizada, envie-a novamente..."_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        emSituacao("P");
        limpaServidor();
        janela.RichProgresso->clear();
        if (c.servidorTem)
            // The server lost the integration id: only the number and series find it.
            autorizadaNoServidor(QString());
        janela.resolverNFSeFacade(seleciona({kParcelada}));
        EXPECT_EQ(situacao(kParcelada), QString::fromLatin1(c.nota));
        const QStringList linhas = log().split(u'\n');
        // Both cases fail the first attempt, so their first five log lines are the same and only
        // what follows differs.
        EXPECT_EQ(linhas.mid(0, 5), (QStringList{u"Resolvendo..."_s, u"NFSe 2"_s, u"Consultando primeira tentativa..."_s,
                                                 u"  NFSe não localizada..."_s, u"Consultando segunda tentativa......"_s}));
        EXPECT_TRUE(linhas.contains(c.linha)) << log().toStdString();
        const auto consultas = pedidosA(u"nfse/consulta"_s);
        ASSERT_GE(consultas.size(), 2u);
        // Each case adds two consultations to the record, so the last but one is the first attempt
        // of the current case and the last one is its second.
        EXPECT_EQ(consultas.at(consultas.size() - 2).valor(u"Filtro"_s), u"idintegracao=18901"_s);
        EXPECT_EQ(consultas.back().valor(u"Filtro"_s), u"cnpj="_s + kCnpjServicos + u" and nrps=2 and serie=A"_s);
    }
}

TEST_F(EnvioNFSe, TheDiscardFindsTheHandleAndNamesWhatFailed)
{
    // A plain try block is used because the text of the exception is checked as well; returning
    // without an exception is reported as a failure.
    try {
        janela.descartarNFSe(kParcelada);
        ADD_FAILURE() << "an unknown RPS was discarded";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), u"Problemas ao descartar NFse do Manager e-Doc!NFSe não encontrada no Manager e-Doc! CNPJ "_s +
                                   kCnpjServicos + u"Código Integração: 18901"_s);
    }
    const struct
    {
        int empresa;
        QString cnpj, cidade;
        int nota;
    } casos[] = {{3, kCnpjServicos, u"Campo Grande"_s, kParcelada}, {189, u"12345678000519"_s, u"Birigui"_s, kBirigui}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cidade.toStdString());
        empresa(c.empresa);
        // The row holds just the CNPJ and the integration id, which is enough for the discard to
        // find the handle by itself from the note's number.
        const qint64 handle = servidor.registraNFSe({{u"cnpj"_s, c.cnpj}, {u"idintegracao"_s, QString::number(c.nota)}});
        janela.descartarNFSe(c.nota);
        const auto descartes = pedidosA(u"nfse/descarta"_s);
        ASSERT_FALSE(descartes.empty());
        // The discard sends the plain city name, so Birigui goes without the SP suffix that the
        // resolve adds.
        EXPECT_EQ(descartes.back().valor(u"NomeCidade"_s), c.cidade);
        EXPECT_EQ(descartes.back().valor(u"handle"_s), QString::number(handle));
        EXPECT_TRUE(servidor.nfse(handle).isEmpty());
    }
}

// Checks the reading of a reply line and its effect on the note separately. The words are matched
// in any case. A rejection normally gives D, but one whose reason contains AUTORIZADO gives P,
// which keeps the note for the resolve.
TEST_F(EnvioNFSe, TheRepliesWordsBecomeSituationsAndEachSetsItsNote)
{
    const struct
    {
        // An empty reason falls back to the letter: Denegada without a reason gives the
        // description G. A word without a letter, such as ENVIADA, is passed through whole and
        // leaves the note in P.
        QString palavra, motivo;
        QString letra, descricao;
        const char* nota; // afterwards, from 'P'
    } casos[] = {
        {u"AUTORIZADA"_s, u"Autorizada"_s, u"A"_s, u"Autorizada"_s, "A"},
        {u"Denegada"_s, QString(), u"G"_s, u"G"_s, nullptr},
        {u"CANCELADA"_s, u"Cancelada"_s, u"C"_s, u"Cancelada"_s, nullptr},
        {u"registrada"_s, QString(), u"D"_s, u"D"_s, "D"},
        {u"PENDENTE"_s, u"Aguardando"_s, u"D"_s, u"Aguardando"_s, "D"},
        {u"REJEITADA"_s, u"Erro no tomador"_s, u"D"_s, u"Erro no tomador"_s, "D"},
        {u"REJEITADA"_s, u"RPS ja AUTORIZADO"_s, u"P"_s, u"RPS ja AUTORIZADO"_s, "P"},
        {u"ENVIADA"_s, u"Em análise"_s, u"ENVIADA"_s, u"Em análise"_s, "P"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.palavra.toStdString() + " " + c.motivo.toStdString());
        // Columns are separated by bars. Counting from zero, the protocol is 0, the note 1, the
        // reason 2, the word 3, the authorisation date 7, the number 8 and the series 9.
        const QString linha = u"270510100000077|18901|"_s + c.motivo + u"|"_s + c.palavra +
                              u"|S|a@b.c||21/03/2024 09:10:11|2|A|"_s;
        const TRetornoManager r = janela.lerRetornoNFSe(linha);
        EXPECT_EQ(r.situacao, c.letra);
        EXPECT_EQ(r.descricaoRetorno, c.descricao);
        EXPECT_EQ(r.id_documento, 18901.0);
        EXPECT_EQ(r.protocolo, u"270510100000077"_s);
        EXPECT_EQ(r.dataAutorizacao, u"21/03/2024 09:10:11"_s);
        EXPECT_EQ(r.numero_documento, u"2"_s);
        EXPECT_EQ(r.serie_documento, u"A"_s);
        // These rows check the reading alone; nothing is applied to the database.
        if (!c.nota)
            continue;
        emSituacao("P");
        servidor.registraNFSe({{u"cnpj"_s, kCnpjServicos}, {u"idintegracao"_s, u"18901"_s}});
        janela.aplicarSituacaoNFSe(r);
        EXPECT_EQ(situacao(kParcelada), QString::fromLatin1(c.nota));
        // 'D' is discarded at the server first.
        EXPECT_EQ(servidor.nfsePorIntegracao(u"18901"_s).isEmpty(), c.letra == u"D"_s);
        limpaServidor();
    }
    // Read after the whole loop: the protocol is still stored although later cases moved the note
    // to D and P, and the reset between cases touches nothing but the situation.
    EXPECT_EQ(db.value(u"SELECT NUMERO_PROTOCOLO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 18901"_s).toString(),
              u"270510100000077"_s);
    // A message without bars, a line with too few columns and an empty text must raise an
    // exception instead of giving a half-filled result.
    for (const QString& lixo : {u"Nenhum registro encontrado"_s, u"270510100000077|18901|x"_s, QString()})
        EXPECT_THROW(janela.lerRetornoNFSe(lixo), platform::Exception) << lixo.toStdString();
}

TEST_F(EnvioNFSe, TheStatusOfThePageAsksNothingAndShowsDashes)
{
    // The caption and the button start with the opposite of the expected values, so the checks
    // below cannot pass merely because nothing happened.
    janela.lblAmbiente->SetCaption(u"Produção"_s);
    janela.btnAtualizaStatus->SetEnabled(true);
    // Setting up the fixture may already have caused requests, so the count is compared with this
    // one and not with zero.
    const auto antes = servidor.pedidos().size();
    janela.atualizarStatusNFSe();
    EXPECT_EQ(servidor.pedidos().size(), antes);
    for (ui::Label* l : {janela.lblAmbiente, janela.lblSefaz, janela.lblScan})
        EXPECT_EQ(l->Caption(), u"-"_s);
    EXPECT_EQ(janela.comboModo->ItemIndex(), 0);
    EXPECT_FALSE(janela.comboModo->Enabled());
    EXPECT_FALSE(janela.btnAtualizaStatus->Enabled());
    EXPECT_FALSE(janela.GroupBoxMotivoContingencia->Visible());
}

// Notes that start in D must end in P when the peer fails: the server may have received the batch,
// so they wait for the resolve instead of returning to typing.
TEST_F(EnvioNFSe, DeadSlowAndGarbagePeersLeaveTheBatchForTheResolve)
{
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    // The new manager knows no company yet; each case sets it through empresa before sending.
    janela.Manager = std::make_unique<TManagerEDoc>(); // reads the time-out when created
    qunsetenv("TARVO_HTTP_TIMEOUT");
    FakeHttpServer::Reply demorada;
    // Two seconds outlast the time-out of 0.6, so the client gives up before the reply comes.
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
    } casos[] = {
        {"garbage", [&] { servidor.falhaEm(u"nfse/envia"_s, lixo); }},
        {"time-out", [&] { servidor.falhaEm(u"nfse/envia"_s, demorada); }},
        {"closed port",
         [&] {
             // The closed port stays in the database for the rest of the test, so a case added
             // after this one would not reach the fake server.
             db.exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"_s, {{u"P"_s, FakeHttpServer::closedPort()}});
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        emSituacao("D");
        janela.RichProgresso->clear();
        c.prepara();
        // Must come after the case's preparation, or the manager would go on using the earlier
        // port.
        empresa(3);
        janela.enviarNFSeFacade(seleciona({kParcelada, kSemTitulos}));
        ASSERT_FALSE(vermelhas().isEmpty()) << log().toStdString();
        EXPECT_TRUE(vermelhas().first().contains(u"127.0.0.1"_s)) << log().toStdString();
        EXPECT_EQ(situacao(kParcelada), u"P"_s);
        EXPECT_EQ(situacao(kSemTitulos), u"P"_s);
    }
}

// Runs the whole path through the real buttons: the server rejects the RPS, the typed key repairs
// it and the resolve authorises it.
TEST_F(EnvioNFSe, TheDemoBiriguiInvoiceGoesFromTypingToAuthorisedThroughTheWindow)
{
    // The list number must be the one passed to gerenciarNFSe below; list 1 belongs to the
    // selection helper.
    LimpaClausulaIn(10);
    InsereClausulaIn(10, kBirigui);
    EXPECT_EQ(situacao(kBirigui), u"D"_s);
    servidor.respondeAoReceberNFSe(QString::number(kBirigui),
                                   {{u"situacao"_s, u"REJEITADA"_s}, {u"motivo"_s, u"Prefeitura não retornou a chave"_s}});
    // The handlers are nested as the windows are: the main window's handler registers the key
    // dialog's, which registers the login's, each before the click that opens the next window.
    modal.On<TF_eDoc>([&](TF_eDoc& w) {
        modal.On<TF_eDocSetaChaveNFSe>([&](TF_eDocSetaChaveNFSe& d) {
            d.edChave->SetText(u"QWER-TYUI"_s);
            EXPECT_TRUE(ui::SaveScreenshot(d, u"EDocSetaChaveNFSe.png"_s));
            modal.On<TF_LoginChaveNFSe>([](TF_LoginChaveNFSe& l) {
                l.Edit2->setText(database::ApplicationUserPassword());
                l.B_Ok->Click();
            });
            d.B_OK->Click();
        });
        w.btnEnvia->Click();
        EXPECT_TRUE(w.RichProgresso->toPlainText().contains(u"NFS-e: 1 : Autorizada"_s))
            << w.RichProgresso->toPlainText().toStdString();
        // The call below returns only once the window is closed, so the final checks depend on
        // this.
        w.Close();
    });
    janela.gerenciarNFSe(10);
    EXPECT_EQ(situacao(kBirigui), u"A"_s);
    EXPECT_EQ(semAvisoHomologacao(dialogs.Texts()), QStringList{u"Ok, chave aplicada!"_s});
}
