// The MDF-e page of the manager against the fake document server: opening, the page change, the
// selection walks, the answers written on a manifest, the resolve and its dead, slow and garbage
// peers, the live-manifest check, the observations and the re-marking after an action.
#include "FakeManagerEDoc.h"
#include "MDFeTeste.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocObservacao.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QTextEdit>

namespace {

using Campos = QMap<QString, QString>;


class MDFeGerenciador : public ::testing::Test
{
protected:
    MDFeGerenciador()
    {
        empresaMDFe(db, servidor);
        LimpaClausulaIn(16);
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
        janela.Manager->Pagina = PaginaEDoc::MDFe;
        janela.carregarModosMDFe();
    }

    void criaMDFe(int id, const char* situacao = "D", int romaneio = 0)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, MODELO_CODIGO_DOCUMENTO, SERIE, "
                               "NUMERO_MDFE, CHAVE_ACESSO, SITUACAO_MDFE, SITUACAO_FECHAMENTO, FORMA_EMISSAO, "
                               "EMITENTE_CNPJ, SEQUENCIAL_ROMANEIO) VALUES (:ID, 1, '58', '1', :N, :K, :S, 'F', 1, "
                               "'98765432000110', :R)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("N"), 300 + id},
                 {QStringLiteral("K"), chaveMDFe(id)},
                 {QStringLiteral("S"), QString::fromLatin1(situacao)},
                 {QStringLiteral("R"), romaneio ? QVariant(romaneio) : QVariant()}});
        InsereClausulaIn(16, id);
    }

    void abre()
    {
        janela.TabSheetMDFe->SetTabVisible(true);
        janela.PageControl1->SetActivePage(janela.TabSheetMDFe);
        janela.Q_MDFe->Close();
        janela.Q_MDFe->Open();
    }

    // The page's list opened with only these manifests checked.
    void marca(std::initializer_list<int> ids)
    {
        abre();
        for (janela.Q_MDFe->First(); !janela.Q_MDFe->Eof(); janela.Q_MDFe->Next()) {
            const int id = janela.Q_MDFe->FieldByName(QStringLiteral("ID_MDFE"))->AsInteger();
            janela.Q_MDFe->Edit();
            janela.Q_MDFe->FieldByName(QStringLiteral("SEL"))->AsInteger =
                std::find(ids.begin(), ids.end(), id) != ids.end() ? 1 : 0;
            janela.Q_MDFe->Post();
        }
    }

    QStringList selecionados()
    {
        QStringList ids;
        db::Query* q = janela.selecionarMDFe();
        for (q->First(); !q->Eof(); q->Next())
            ids << q->FieldByName(QStringLiteral("ID_MDFE"))->AsString();
        return ids;
    }

    QVariant coluna(int id, const char* nome) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_FIS.MDFE WHERE ID_MDFE = :N").arg(QLatin1String(nome)),
                        {{QStringLiteral("N"), id}});
    }

    int pedidosA(const QString& caminho) const
    {
        int n = 0;
        for (const auto& p : servidor.pedidos())
            n += p.caminho == caminho ? 1 : 0;
        return n;
    }

    TRetornoManager resposta(int id, const char* situacao)
    {
        TRetornoManager r;
        r.id_documento = id;
        r.chaveAcesso = chaveMDFe(id);
        r.situacao = QString::fromLatin1(situacao);
        return r;
    }

    QString log() const { return janela.RichProgresso->toPlainText(); }

    TestDb db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

TEST_F(MDFeGerenciador, NothingToManageWarnsAndOpensNothing)
{
    criaMDFe(1);
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_FECHAMENTO = 'A'")); // not closed: not listed
    janela.gerenciarMDFe();
    EXPECT_EQ(dialogs.Texts(), QStringList{"Nenhum documento eletrônico (Próprio) a ser gerenciado"});
    EXPECT_TRUE(janela.TabSheetMDFe->TabVisible());
    EXPECT_FALSE(janela.TabSheetNFe->TabVisible());
    EXPECT_FALSE(janela.TabSheetCTe->TabVisible());
    EXPECT_EQ(janela.LblDanfeDacte->Caption(), QStringLiteral("DAMDFE"));
    EXPECT_TRUE(servidor.pedidos().empty());
}

TEST_F(MDFeGerenciador, ThePageChangeSetsUpTheFirstIssuersServerUnderDamdfe)
{
    criaMDFe(1);
    criaMDFe(2);
    janela.btnPreview->SetVisible(true);
    abre();
    janela.PageControl1Change();
    EXPECT_EQ(janela.LblDanfeDacte->Caption(), QStringLiteral("DAMDFE"));
    // "Imprime" under its label, clear of the server's panel.
    EXPECT_EQ(janela.btnImprime->x(), janela.LblDanfeDacte->x() + 1);
    EXPECT_LE(janela.btnImprime->x() + janela.btnImprime->width(), janela.pnlGerenciador->x());
    EXPECT_FALSE(janela.btnPreview->isVisibleTo(&janela));
    EXPECT_TRUE(janela.btnEncerra->isVisibleTo(&janela));
    EXPECT_EQ(janela.comboModo->count(), 2);
    ASSERT_FALSE(servidor.pedidos().empty());
    EXPECT_TRUE(servidor.pedidos().back().cookie.contains("cnpj=98765432000110"))
        << servidor.pedidos().back().cookie.toStdString();
}

TEST_F(MDFeGerenciador, SelectAllClearAndInvertWalkTheList)
{
    for (int id : {1, 2, 3})
        criaMDFe(id);
    abre();
    EXPECT_EQ(selecionados(), (QStringList{"1", "2", "3"})) << "every manifest starts checked";
    janela.btnDesmarcarTodosClick();
    EXPECT_TRUE(selecionados().isEmpty());
    ASSERT_TRUE(janela.Q_MDFe->Locate(QStringLiteral("ID_MDFE"), 2));
    janela.Q_MDFe->Edit();
    janela.Q_MDFe->FieldByName(QStringLiteral("SEL"))->AsInteger = 1;
    janela.Q_MDFe->Post();
    janela.btnInverterSelecaoClick();
    EXPECT_EQ(selecionados(), (QStringList{"1", "3"}));
    janela.btnSelecionarTodosClick();
    EXPECT_EQ(selecionados(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1")).toInt(), 3);
}

TEST_F(MDFeGerenciador, AShippingListShowsTheManifestsOfItsMasterAndOfTheTrip)
{
    // Shipping list 50 is carried under its master 40; trip 9 has a manifest of its own.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (40, 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, "
                           "SEQUENCIAL_ROMANEIO_MESTRE) VALUES (50, 1, 40)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (60, 1)"));
    criaMDFe(1, "D", 40);
    criaMDFe(2, "D", 50); // under the list's own number: the master's manifests stand for it
    criaMDFe(3, "A");
    criaMDFe(4, "D", 40);
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET ID_CTE_VIAGEM = 9 WHERE ID_MDFE = 3"));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_FECHAMENTO = 'A' WHERE ID_MDFE = 4"));
    LimpaClausulaIn(16);
    janela.TabSheetMDFe->SetTabVisible(false);

    janela.verificarMDFeViagem(60, 0);
    EXPECT_FALSE(janela.TabSheetMDFe->TabVisible()) << "a list without manifests";

    janela.verificarMDFeViagem(50, 9);
    EXPECT_TRUE(janela.TabSheetMDFe->TabVisible());
    QStringList linhas;
    for (janela.Q_MDFe->First(); !janela.Q_MDFe->Eof(); janela.Q_MDFe->Next())
        linhas << janela.Q_MDFe->FieldByName(QStringLiteral("ID_MDFE"))->AsString() + QLatin1Char(' ') +
                      janela.Q_MDFe->FieldByName(QStringLiteral("SEL"))->AsString();
    EXPECT_EQ(linhas, (QStringList{"1 0", "3 0"})) << "listed unchecked, closed ones only";

    // Scrolling the trip list asks again only when the trip changes.
    criaMDFe(5, "D");
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET ID_CTE_VIAGEM = 10 WHERE ID_MDFE = 5"));
    db::Query viagens;
    viagens.SQL = QStringLiteral("SELECT 9 AS ID_CTE_VIAGEM FROM DUAL UNION ALL SELECT 9 FROM DUAL "
                                 "UNION ALL SELECT 10 FROM DUAL");
    viagens.Open();
    janela.TabSheetRomaneio->SetTabVisible(false);
    for (bool mostra : {true, false, true}) {
        janela.TabSheetMDFe->SetTabVisible(false);
        janela.Q_ViagemAfterScroll(viagens);
        EXPECT_EQ(janela.TabSheetMDFe->TabVisible(), mostra) << viagens.FieldByName(QStringLiteral("ID_CTE_VIAGEM"))->AsInteger();
        viagens.Next();
    }
}

TEST_F(MDFeGerenciador, TheChecksShowEveryWarningThatApplies)
{
    criaMDFe(1, "D");
    criaMDFe(2, "P");
    janela.ComboBoxMotivoContingencia->SetText(QString());
    const struct
    {
        std::initializer_list<int> marcados;
        int modo;
        const char* operacao;
        QStringList avisos;
    } casos[] = {
        {{1}, 0, "E", {}},
        {{2}, 0, "R", {}},
        {{1, 2}, 1, "E",
         {"Atenção! Somente é permitido enviar MDFe em Digitação!\rUtilize o botão resolver caso tenha MDFe em "
          "Processamento.",
          "Atenção! Informe o motivo da Contingência para prosseguir! "}},
        {{1}, 0, "R",
         {"Atenção! Somente é permitido resolver MDFe em Processamento!\rUtilize o botão enviar caso tenha MDFe em "
          "Digitação."}},
        {{}, 0, "R", {"Atenção! Selecione um MDFe para prosseguir! "}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.operacao)).arg(int(c.marcados.size())).toStdString());
        marca(c.marcados);
        janela.comboModo->SetItemIndex(c.modo);
        janela.selecionarMDFe();
        dialogs.Clear();
        EXPECT_EQ(janela.validarSelecaoMDFe(QLatin1String(c.operacao)), c.avisos.isEmpty());
        EXPECT_EQ(dialogs.Texts(), c.avisos);
    }
}

TEST_F(MDFeGerenciador, EachAnswerMovesItsManifest)
{
    for (int id = 1; id <= 6; ++id)
        criaMDFe(id, "P");
    servidor.defineDocumento(chaveMDFe(1), {{"xml", "<mdfeProc>servidor</mdfeProc>"}});
    servidor.defineDocumento(chaveMDFe(3), {{"situacao", "CANCELADA"},
                                            {"dtCancelamento", "16/03/2024 08:00:00"},
                                            {"xmlcancdestinatario", "<procCancMDFe>c</procCancMDFe>"}});
    abre(); // the consultations configure the server for the list's company

    TRetornoManager a = resposta(1, "A");
    a.protocolo = QStringLiteral("950240000000001");
    a.dataAutorizacao = QStringLiteral("15/03/2024 10:21:05");
    janela.atualizarSituacaoMDFe(a, false);
    EXPECT_EQ(coluna(1, "SITUACAO_MDFE").toString(), QStringLiteral("A"));
    EXPECT_EQ(coluna(1, "NUMERO_PROTOCOLO").toString(), QStringLiteral("950240000000001"));
    EXPECT_EQ(coluna(1, "TO_CHAR(DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS')").toString(),
              QStringLiteral("15/03/2024 10:21:05"));
    EXPECT_EQ(coluna(1, "ARQUIVO_MDFE").toString(), QStringLiteral("<mdfeProc>servidor</mdfeProc>"));

    TRetornoManager e = resposta(2, "E");
    e.xmlDestinatario = QStringLiteral("<mdfeProc>encerrado</mdfeProc>");
    e.dataEncerramento = QStringLiteral("17/03/2024 18:30:00");
    e.protocoloEncerramento = QStringLiteral("950240000000002");
    janela.atualizarSituacaoMDFe(e, false);
    EXPECT_EQ(coluna(2, "SITUACAO_MDFE").toString(), QStringLiteral("E"));
    EXPECT_EQ(coluna(2, "NUMERO_PROTOCOLO_ENCERRAMENTO").toString(), QStringLiteral("950240000000002"));
    EXPECT_EQ(coluna(2, "TO_CHAR(DATA_ENCERRAMENTO, 'dd/mm/yyyy HH24:MI:SS')").toString(),
              QStringLiteral("17/03/2024 18:30:00"));
    EXPECT_FALSE(coluna(2, "USUARIO_ENCERRAMENTO").toString().isEmpty());

    TRetornoManager c = resposta(3, "C");
    janela.atualizarSituacaoMDFe(c, false);
    EXPECT_EQ(coluna(3, "SITUACAO_MDFE").toString(), QStringLiteral("C"));
    EXPECT_EQ(coluna(3, "TO_CHAR(DATA_CANCELAMENTO, 'dd/mm/yyyy HH24:MI:SS')").toString(),
              QStringLiteral("16/03/2024 08:00:00"));
    EXPECT_EQ(coluna(3, "XML_CANCELAMENTO").toString(), QStringLiteral("<procCancMDFe>c</procCancMDFe>"));
    EXPECT_FALSE(coluna(3, "USUARIO_CANCELAMENTO").toString().isEmpty());

    TRetornoManager g = resposta(4, "G");
    janela.atualizarSituacaoMDFe(g, false);
    EXPECT_EQ(coluna(4, "SITUACAO_MDFE").toString(), QStringLiteral("G"));

    // Unknown to the server: its consultation lists nothing and no XML is stored.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'D' WHERE ID_MDFE = 5"));
    TRetornoManager p = resposta(5, "P");
    janela.atualizarSituacaoMDFe(p, false);
    EXPECT_EQ(coluna(5, "SITUACAO_MDFE").toString(), QStringLiteral("P"));
    EXPECT_TRUE(coluna(5, "ARQUIVO_MDFE").isNull());
    EXPECT_FALSE(coluna(5, "USUARIO_TRANSMISSAO").toString().isEmpty());

    // "D" counts only from a resolve: then typing, normal form, discarded at the server.
    servidor.defineDocumento(chaveMDFe(6), {{"situacao", "REJEITADA"}});
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET FORMA_EMISSAO = 2 WHERE ID_MDFE = 6"));
    TRetornoManager d = resposta(6, "D");
    janela.atualizarSituacaoMDFe(d, false);
    EXPECT_EQ(coluna(6, "SITUACAO_MDFE").toString(), QStringLiteral("P"));
    EXPECT_EQ(pedidosA(QStringLiteral("mdfe/descarta")), 0);
    janela.atualizarSituacaoMDFe(d, true);
    EXPECT_EQ(coluna(6, "SITUACAO_MDFE").toString(), QStringLiteral("D"));
    EXPECT_EQ(coluna(6, "FORMA_EMISSAO").toInt(), 1);
    EXPECT_FALSE(servidor.existe(chaveMDFe(6)));
}

TEST_F(MDFeGerenciador, AFailedDiscardSaysSo)
{
    servidor.excecao(QStringLiteral("mdfe/descarta"), QStringLiteral("EspdManMDFeException"), QStringLiteral("Falha interna"));
    try {
        janela.descartarMDFe(chaveMDFe(1));
        FAIL() << "a failed discard must raise";
    } catch (const std::exception& e) {
        EXPECT_TRUE(MensagemErro(e).startsWith(QStringLiteral("Problemas ao descartar MDFe do Manager e-Doc!")));
        EXPECT_TRUE(MensagemErro(e).contains(QStringLiteral("Falha interna")));
    }
}

TEST_F(MDFeGerenciador, ResolvePostsForAPendingManifestAndReturnsAFailedOneToTyping)
{
    criaMDFe(1, "P");
    marca({1});
    auto resolve = [&] {
        janela.RichProgresso->clear();
        janela.resolverMDFeFacade(*janela.selecionarMDFe());
    };
    // Rejected as a duplicate: still on its way, so the resolve is asked for and the manifest read again.
    servidor.defineDocumento(chaveMDFe(1), {{"situacao", "REJEITADA"}, {"cstat", "204"}, {"motivo", "Duplicidade de MDF-e"}});
    resolve();
    EXPECT_EQ(pedidosA(QStringLiteral("mdfe/resolve")), 1) << log().toStdString();
    EXPECT_EQ(pedidosA(QStringLiteral("mdfe/consulta")) >= 2, true);
    EXPECT_EQ(coluna(1, "SITUACAO_MDFE").toString(), QStringLiteral("P"));

    const struct
    {
        const char* nome;
        QString excecao, mensagem;
        bool descarta;
    } casos[] = {
        {"no handle at the server", QStringLiteral("EspdManCTeHandleNotFoundException"),
         QStringLiteral("Documento não encontrado"), false},
        {"any other failure", QStringLiteral("EspdManMDFeException"), QStringLiteral("Falha na SEFAZ"), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'P', FORMA_EMISSAO = 2 WHERE ID_MDFE = 1"));
        servidor.defineDocumento(chaveMDFe(1), {{"situacao", "REGISTRADA"}, {"cstat", "103"}, {"motivo", ""}});
        servidor.excecao(QStringLiteral("mdfe/resolve"), c.excecao, c.mensagem);
        const int descartes = pedidosA(QStringLiteral("mdfe/descarta"));
        marca({1});
        resolve();
        EXPECT_EQ(coluna(1, "SITUACAO_MDFE").toString(), QStringLiteral("D"));
        EXPECT_EQ(coluna(1, "FORMA_EMISSAO").toInt(), 1);
        EXPECT_EQ(pedidosA(QStringLiteral("mdfe/descarta")) - descartes, c.descarta ? 1 : 0);
        EXPECT_TRUE(log().contains(c.mensagem)) << log().toStdString();
    }

    // The resolve's request hung up on: no answer, so neither typing nor a discard.
    {
        db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'P', FORMA_EMISSAO = 2 WHERE ID_MDFE = 1"));
        servidor.defineDocumento(chaveMDFe(1), {{"situacao", "REGISTRADA"}, {"cstat", "103"}, {"motivo", ""}});
        FakeHttpServer::Reply desliga;
        desliga.hangUp = true;
        servidor.falhaEm(QStringLiteral("mdfe/resolve"), desliga);
        const int descartes = pedidosA(QStringLiteral("mdfe/descarta"));
        marca({1});
        resolve();
        EXPECT_EQ(coluna(1, "SITUACAO_MDFE").toString(), QStringLiteral("P")) << log().toStdString();
        EXPECT_EQ(coluna(1, "FORMA_EMISSAO").toInt(), 2);
        EXPECT_EQ(pedidosA(QStringLiteral("mdfe/descarta")), descartes);
        EXPECT_TRUE(log().contains(QStringLiteral("127.0.0.1")) && log().contains(QStringLiteral("MDFe continua em Processamento")))
            << log().toStdString();
    }

    // Authorised meanwhile with no words of its own: taken as it stands, with the default text.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 1"));
    servidor.defineDocumento(chaveMDFe(1), {{"situacao", "AUTORIZADA"},
                                            {"cstat", "100"},
                                            {"motivo", ""},
                                            {"nprotenvio", "950240000000009"},
                                            {"dtAutorizacao", "15/03/2024 10:21:05"},
                                            {"xml", "<mdfeProc/>"}});
    const int resolves = pedidosA(QStringLiteral("mdfe/resolve"));
    marca({1});
    resolve();
    EXPECT_EQ(pedidosA(QStringLiteral("mdfe/resolve")), resolves);
    EXPECT_EQ(coluna(1, "SITUACAO_MDFE").toString(), QStringLiteral("A"));
    EXPECT_TRUE(log().contains(QStringLiteral("MDFe Resolvido, faça as correções e transmita novamente")))
        << log().toStdString();

    // Outside the normal form nothing is asked of the server.
    const size_t pedidos = servidor.pedidos().size();
    dialogs.Clear();
    janela.comboModo->SetItemIndex(1);
    resolve();
    EXPECT_EQ(dialogs.Texts(), QStringList{"Atenção! Somente é possível utilizar o Resolve no modo Normal!"});
    EXPECT_EQ(servidor.pedidos().size(), pedidos);
}

TEST_F(MDFeGerenciador, AFailedConsultLeavesItsManifestAndOnlyAnAnswerLetsTheNextBeResolved)
{
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    janela.Manager = std::make_unique<TManagerEDoc>(); // reads the time-out when created
    qunsetenv("TARVO_HTTP_TIMEOUT");
    ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
    criaMDFe(1, "P");
    criaMDFe(2, "P");
    FakeHttpServer::Reply demorada;
    demorada.delayMs = 900; // past the time-out, but over before the next manifest's consultation gives up
    FakeHttpServer::Reply lixo;
    lixo.body = "\x01\x02 nada que se leia";
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        bool segundoResolvido;
    } casos[] = {
        {"garbage", [&] { servidor.falhaEm(QStringLiteral("mdfe/consulta"), lixo); }, true},
        // No answer at all stops the walk: the next would wait a full time-out too.
        {"a time-out", [&] { servidor.falhaEm(QStringLiteral("mdfe/consulta"), demorada); }, false},
        {"a closed port",
         [&] {
             db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
         },
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'P'"));
        for (int id : {1, 2})
            servidor.defineDocumento(chaveMDFe(id), {{"situacao", "AUTORIZADA"},
                                                     {"cstat", "100"},
                                                     {"motivo", "Autorizado o uso do MDF-e"},
                                                     {"nprotenvio", "95024000000000" + QString::number(id)},
                                                     {"dtAutorizacao", "15/03/2024 10:21:05"},
                                                     {"xml", "<mdfeProc/>"}});
        marca({1, 2});
        janela.RichProgresso->clear();
        c.prepara();
        janela.resolverMDFeFacade(*janela.selecionarMDFe());
        EXPECT_EQ(coluna(1, "SITUACAO_MDFE").toString(), QStringLiteral("P")) << log().toStdString();
        EXPECT_EQ(coluna(2, "SITUACAO_MDFE").toString(), c.segundoResolvido ? QStringLiteral("A") : QStringLiteral("P"));
        EXPECT_TRUE(log().contains(QStringLiteral("127.0.0.1"))) << log().toStdString();
        EXPECT_EQ(log().count(QStringLiteral("os demais MDFe selecionados continuam em Processamento")),
                  c.segundoResolvido ? 0 : 1);
        EXPECT_FALSE(log().contains(QStringLiteral("segredo")));
    }
}

TEST_F(MDFeGerenciador, AnAnswerAboutAnotherManifestChangesNothing)
{
    criaMDFe(1, "P");
    criaMDFe(2, "P");
    servidor.defineDocumento(chaveMDFe(1), {{"situacao", "REGISTRADA"}, {"cstat", "103"}, {"motivo", ""}});
    FakeHttpServer::Reply outra;
    outra.body = (QStringLiteral("950240000000002|") + chaveMDFe(2) +
                  QStringLiteral("|100|Autorizado o uso do MDF-e|AUTORIZADA|||||15/03/2024 10:21:05|302|1|||"))
                     .toUtf8();
    servidor.falhaEm(QStringLiteral("mdfe/consulta"), outra);
    marca({1});
    janela.RichProgresso->clear();
    janela.resolverMDFeFacade(*janela.selecionarMDFe());
    for (int id : {1, 2}) {
        EXPECT_EQ(coluna(id, "SITUACAO_MDFE").toString(), QStringLiteral("P")) << id << log().toStdString();
        EXPECT_TRUE(coluna(id, "NUMERO_PROTOCOLO").isNull()) << id;
    }
    EXPECT_EQ(pedidosA(QStringLiteral("mdfe/resolve")), 0);
    EXPECT_EQ(pedidosA(QStringLiteral("mdfe/descarta")), 0);
    EXPECT_TRUE(log().contains(chaveMDFe(1)) && log().contains(chaveMDFe(2)) && log().contains(QStringLiteral("127.0.0.1")))
        << log().toStdString();
}

TEST_F(MDFeGerenciador, ALiveManifestIsOneNeitherInTypingNorCancelled)
{
    criaMDFe(1);
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_NOTA_FISCAL, ID_CTE) "
                           "VALUES (1, 1, 700, NULL)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_NOTA_FISCAL, ID_CTE) "
                           "VALUES (2, 1, NULL, 800)"));
    const struct
    {
        const char* situacao;
        bool vivo;
    } casos[] = {{"D", false}, {"C", false}, {"A", true}, {"P", true}, {"E", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = :S"), {{QStringLiteral("S"), QString::fromLatin1(c.situacao)}});
        EXPECT_EQ(janela.existeMDFeAtivoDocumento(0, 700), c.vivo) << "by note";
        EXPECT_EQ(janela.existeMDFeAtivoDocumento(800, 0), c.vivo) << "by CT-e";
        EXPECT_FALSE(janela.existeMDFeAtivoDocumento(0, 800)) << "a CT-e id is no note id";
    }
    // A cancelled manifest beside a live one does not hide it; the query stands on the live one.
    criaMDFe(2, "C");
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CTE) VALUES (3, 2, 800)"));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'A' WHERE ID_MDFE = 1"));
    ASSERT_TRUE(janela.existeMDFeAtivoDocumento(800, 0));
    EXPECT_EQ(janela.Q_MDFeDocumentos->FieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->AsString(),
              QStringLiteral("Autorizada"));
}

TEST_F(MDFeGerenciador, TheObservationGoesToTheCheckedManifestsOnly)
{
    criaMDFe(1);
    criaMDFe(2);
    criaMDFe(3);
    // An outgoing note whose id is a manifest's id, in the NF-e selection.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, NOTA_SAIDA) "
                           "VALUES (1, 1, 11)"));
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET SITUACAO_MDFE = 'A' WHERE ID_MDFE = 3"));

    // Refusals first: nothing checked, then a manifest no longer in typing.
    marca({});
    janela.btnObservacaoMDFeClick();
    EXPECT_EQ(dialogs.Texts(), QStringList{"Selecione um mdfe para prosseguir!"});
    dialogs.Clear();
    marca({1, 3});
    janela.btnObservacaoMDFeClick();
    EXPECT_EQ(dialogs.Texts(), QStringList{"Somente é permitido alterar observações de MDFe em digitaçao!"});

    marca({1, 2});
    janela.Q_Observacoes->Close();
    janela.Q_Observacoes->ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->Value = QVariant();
    janela.Q_Observacoes->ParamByName(QStringLiteral("ID_CTE"))->Value = QVariant();
    janela.Q_Observacoes->ParamByName(QStringLiteral("ID_MDFE"))->AsInteger = 1;
    janela.Q_Observacoes->Open();
    ASSERT_EQ(janela.Q_Observacoes->FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("mdf"));
    TF_eDocObservacao dialogo(&janela);
    const QString pergunta = QStringLiteral("Atenção! Existe mais de um MDFe selecionado. Esta observação será "
                                            "aplicada em todos MDFe´s selecionados.\rCofirma a operação?");
    dialogs.Clear();
    dialogs.Answer(ui::IDYES, pergunta);
    dialogo.DBMemoObservacao->SetText(QStringLiteral("carga lacrada"));
    dialogo.gravaObservacoes();
    EXPECT_EQ(dialogs.Texts(), QStringList{pergunta});
    EXPECT_EQ(coluna(1, "INFORMACAO_COMPLEMENTAR").toString(), QStringLiteral("carga lacrada"));
    EXPECT_EQ(coluna(2, "INFORMACAO_COMPLEMENTAR").toString(), QStringLiteral("carga lacrada"));
    EXPECT_TRUE(coluna(3, "INFORMACAO_COMPLEMENTAR").isNull());
    EXPECT_TRUE(db.value(QStringLiteral("SELECT OBSERVACOES_CORPO FROM TARVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 1"))
                    .isNull());
}

TEST_F(MDFeGerenciador, RemarkingLeavesTheCallersUnitOfWorkOpen)
{
    criaMDFe(1);
    criaMDFe(2);
    marca({2});
    db::Query* selecao = janela.selecionarMDFe();
    db::Database& base = db::Database::Get(QStringLiteral("Data_Base"));
    base.StartTransaction();
    db.exec(QStringLiteral("UPDATE TARVO_FIS.MDFE SET INFORMACAO_COMPLEMENTAR = 'do chamador' WHERE ID_MDFE = 1"));
    janela.remarcarMDFe(*selecao);
    EXPECT_TRUE(base.InTransaction());
    base.Commit();
    EXPECT_EQ(coluna(1, "INFORMACAO_COMPLEMENTAR").toString(), QStringLiteral("do chamador"));
    // The list is read again with the handled manifest checked (the rest as the list starts them).
    ASSERT_TRUE(janela.Q_MDFe->Locate(QStringLiteral("ID_MDFE"), 2));
    EXPECT_EQ(janela.Q_MDFe->FieldByName(QStringLiteral("SEL"))->AsInteger(), 1);
}

} // namespace
