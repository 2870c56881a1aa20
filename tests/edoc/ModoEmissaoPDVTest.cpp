// The points of sale's emission mode: the server's NFC-e and NF-e mode switches and the requests
// they send, the status queries against a dead, slow and garbage server, the emission type of a
// company's points of sale and its log, and the re-send of a receipt by the server's state.
#include "CupomTeste.h"
#include "DesktopDeTeste.h"
#include "MensagemErro.h"
#include "edoc/TManagerEDoc.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QTextEdit>
#include <QThread>

namespace {

const QString kStatusNFCe = QStringLiteral("AMBIENTE=Produção|\r\nMODOATUAL=FS|\r\nNORMAL=107 |Serviço em Operação|\r\n"
                                           "[Estatística]|Tempo médio 1s");

class ModoEmissaoPDV : public CupomTeste
{
protected:
    ModoEmissaoPDV() { janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV); }

    QString modoPedido() const
    {
        const auto pedidos = servidor.pedidos(QStringLiteral("nfce/modo"));
        return pedidos.empty() ? QStringLiteral("<none>") : QString::fromUtf8(pedidos.back().alvo);
    }
    QVariant pdv(int sequencial, const char* coluna)
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PDV.PDV WHERE SEQUENCIAL_PDV = %2")
                            .arg(QLatin1String(coluna))
                            .arg(sequencial));
    }

    QTextEdit fita;
};

TEST_F(ModoEmissaoPDV, ThePosCodesBecomeTheServersModesEncodedOnce)
{
    const struct
    {
        const char* codigo;
        const char* enviado;
    } casos[] = {{"1", "1"}, {"5", "FSDA"}, {"9", "10"}, {"2", ""}, {"FS-DA", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_TRUE(janela.SetarModoManagerNFCe(QString::fromLatin1(c.codigo)));
        EXPECT_EQ(modoPedido(), QStringLiteral("/ManagerAPIWeb/nfce/modo?modo=") + QLatin1String(c.enviado));
        EXPECT_TRUE(dialogos.Texts().isEmpty());
    }
}

TEST_F(ModoEmissaoPDV, TheServerIsActiveOnlyWhenItsModeAnswersWithoutException)
{
    servidor.defineConfig({QStringLiteral("MODOOPERACAO=10"), QStringLiteral("NumeroAutomatico=0")});
    EXPECT_TRUE(janela.verificarManagerAtivoNFCe());
    EXPECT_EQ(janela.ConsultaFormaEmissaoNFCE(), QStringLiteral("MODOOPERACAO=10\r\nNumeroAutomatico=0"));
    EXPECT_EQ(servidor.pedidos().back().alvo, QByteArray("/ManagerAPIWeb/nfce/modo?GetConfig=1"));
    janela.ConsultaFormaEmissaoNFE();
    EXPECT_EQ(servidor.pedidos().back().alvo, QByteArray("/ManagerAPIWeb/nfe/modo?GetConfig=1"));

    servidor.excecao(QStringLiteral("nfce/modo"), QStringLiteral("EspdManNFCeStandByException"), QStringLiteral("Em espera"));
    EXPECT_FALSE(janela.verificarManagerAtivoNFCe());
    db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 1"),
            {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
    janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
    EXPECT_FALSE(janela.verificarManagerAtivoNFCe());
}

TEST_F(ModoEmissaoPDV, ASwitchTheServerRefusesOrNeverAnswersShowsTheErrorBoxAndIsNotDone)
{
    servidor.excecao(QStringLiteral("nfce/modo"), QStringLiteral("EspdManNFCeModoException"),
                     QStringLiteral("Modo não permitido"));
    EXPECT_FALSE(janela.SetarModoManagerNFCe(QStringLiteral("9")));
    EXPECT_TRUE(dialogos.LastText().startsWith(QStringLiteral("Problemas ao alterar Modo!\r")));
    EXPECT_TRUE(dialogos.LastText().contains(QStringLiteral("Modo não permitido"))) << dialogos.LastText().toStdString();

    // A dead server: the box names it, never its password.
    db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 1"),
            {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
    janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
    EXPECT_FALSE(janela.SetarModoManagerNFCe(QStringLiteral("5")));
    EXPECT_TRUE(dialogos.LastText().startsWith(QStringLiteral("Problemas ao alterar Modo!\r")));
    EXPECT_TRUE(dialogos.LastText().contains(QStringLiteral("127.0.0.1"))) << dialogos.LastText().toStdString();
    EXPECT_FALSE(dialogos.LastText().contains(kSenhaPDV));
}

TEST_F(ModoEmissaoPDV, TheNFeModeSwitchSaysContingencyOrNormal)
{
    EXPECT_FALSE(janela.AlterarModoNFeParametros(QString()));
    EXPECT_TRUE(servidor.pedidos(QStringLiteral("nfe/modo")).empty());

    EXPECT_TRUE(janela.AlterarModoNFeParametros(QStringLiteral("FS-DA")));
    EXPECT_EQ(servidor.pedidos(QStringLiteral("nfe/modo")).back().alvo, QByteArray("/ManagerAPIWeb/nfe/modo?Modo=FSDA"));
    EXPECT_EQ(dialogos.LastText(), QStringLiteral("Modo de Emissão alterado com sucesso para Contingência FS-DA\r"));
    EXPECT_TRUE(janela.AlterarModoNFeParametros(QStringLiteral("Normal")));
    EXPECT_EQ(servidor.pedidos(QStringLiteral("nfe/modo")).back().alvo, QByteArray("/ManagerAPIWeb/nfe/modo?Modo=Normal"));
    EXPECT_EQ(dialogos.LastText(), QStringLiteral("Modo de Emissão alterado com sucesso para Normal"));

    servidor.excecao(QStringLiteral("nfe/modo"), QStringLiteral("EspdManNFeException"), QStringLiteral("Sem certificado"));
    EXPECT_FALSE(janela.AlterarModoNFeParametros(QStringLiteral("SVCAN")));
    EXPECT_TRUE(dialogos.LastText().startsWith(QStringLiteral("Problemas ao alterar Modo!\r")));
}

TEST_F(ModoEmissaoPDV, TheStatusIsReadAndAnExpiredCertificateShowsThePanelInstead)
{
    servidor.defineResposta(QStringLiteral("nfce/status"), kStatusNFCe);
    const TStatusNFCe nfce = janela.ConsultarStatusNFCe(&fita);
    EXPECT_EQ(nfce.Ambiente, QStringLiteral("Produção"));
    EXPECT_EQ(nfce.Modo, 1);
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("Consultando Status do Serviço..."))) << fita.toPlainText().toStdString();

    servidor.defineResposta(QStringLiteral("nfe/status"),
                            QStringLiteral("EspdManNFeException: CERTIFICADO VENCIDO EM 01/12/2026 00:00:00 AMBIENTE=Produção"));
    const TStatusNFCe nfe = janela.ConsultarStatusNFe(&fita);
    EXPECT_TRUE(nfe.Ambiente.isEmpty());
    EXPECT_TRUE(janela.MemoMensagemFalhaComunicacao->Text().contains(QStringLiteral("CERTIFICADO VENCIDO EM")));
    EXPECT_TRUE(janela.ConsultarStatusNFeParametros().contains(QStringLiteral("CERTIFICADO VENCIDO")));
}

TEST_F(ModoEmissaoPDV, StatusAgainstADeadSlowOrGarbageServerRaisesNamingItAndChangesNothing)
{
    qputenv("TARVO_HTTP_TIMEOUT", "0.6");
    janela.Manager = std::make_unique<TManagerEDoc>();
    qunsetenv("TARVO_HTTP_TIMEOUT");
    FakeHttpServer::Reply demorada;
    demorada.delayMs = 2000;
    FakeHttpServer::Reply lixo;
    lixo.raw = "\x01\x02 nada que se leia\r\n";
    FakeHttpServer::Reply pagina;
    pagina.body = "<html>Bad gateway</html>";
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        bool demora = false;
    } casos[] = {
        {"closed port",
         [&] {
             db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 1"),
                     {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
         }},
        {"time-out", [&] { servidor.falhaEm(QStringLiteral("nfce/status"), demorada); }, true},
        {"garbage", [&] { servidor.falhaEm(QStringLiteral("nfce/status"), lixo); }},
        {"a page", [&] { servidor.falhaEm(QStringLiteral("nfce/status"), pagina); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("P"), servidor.port()}});
        c.prepara();
        janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
        const QString antes = servidor.pedidos(QStringLiteral("nfce/modo")).empty() ? QString() : modoPedido();
        try {
            janela.ConsultarStatusNFCe(&fita);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            const QString texto = MensagemErro(e);
            EXPECT_TRUE(texto.contains(QStringLiteral("127.0.0.1"))) << texto.toStdString();
            EXPECT_FALSE(texto.contains(kSenhaPDV));
        }
        EXPECT_EQ(servidor.pedidos(QStringLiteral("nfce/modo")).empty() ? QString() : modoPedido(), antes);
        EXPECT_EQ(pdv(10, "TIPO_EMISSAO").toString(), QStringLiteral("1"));
        if (c.demora)
            QThread::msleep(1600);
    }
}

TEST_F(ModoEmissaoPDV, TheCompanysActivePointsOfSaleFollowTheTypeAndDate)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, ATIVO, TIPO_EMISSAO, "
                           "CONTINGENCIA_DATA, CONTINGENCIA_MOTIVO) VALUES (12, 1, 0, '9', SYSDATE - 2, 'Antigo')"));
    const QDateTime agora = db.value(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime();
    const QDateTime data(agora.date(), QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    janela.AtualizarTipoEmissaoPDVs(QStringLiteral("9"), tcDBE, 1, QStringLiteral("Sem internet"), data);
    for (int p : {10, 11}) {
        EXPECT_EQ(pdv(p, "TIPO_EMISSAO").toString(), QStringLiteral("9"));
        EXPECT_EQ(pdv(p, "CONTINGENCIA_DATA").toDateTime(), data);
        EXPECT_EQ(pdv(p, "CONTINGENCIA_MOTIVO").toString(), QStringLiteral("Sem internet"));
    }
    EXPECT_EQ(pdv(20, "TIPO_EMISSAO").toString(), QStringLiteral("1"));

    const QVariant antigaInativa = pdv(12, "CONTINGENCIA_DATA");
    janela.AtualizarTipoEmissaoPDVs(QStringLiteral("1"), tcBDE, 1, QString(), QDateTime());
    for (int p : {10, 11}) {
        EXPECT_EQ(pdv(p, "TIPO_EMISSAO").toString(), QStringLiteral("1"));
        EXPECT_TRUE(pdv(p, "CONTINGENCIA_DATA").isNull());
    }
    EXPECT_EQ(pdv(12, "TIPO_EMISSAO").toString(), QStringLiteral("9"));
    EXPECT_EQ(pdv(12, "CONTINGENCIA_DATA"), antigaInativa);
}

TEST_F(ModoEmissaoPDV, EachActiveOnlinePointOfSaleGetsALogRowOfItsOwn)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, ATIVO, MODO_INTEGRACAO) "
                           "VALUES (12, 1, 1, 'ONLINE')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, ATIVO, MODO_INTEGRACAO) "
                           "VALUES (13, 1, 1, 'OFFLINE')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, ATIVO, MODO_INTEGRACAO) "
                           "VALUES (14, 1, 0, 'ONLINE')"));
    // The caller's row takes the bare reason; the others' longer text is cut to the column.
    const QString motivo = QString(240, QLatin1Char('x'));
    janela.InserirLogTipoEmissao(11, 9, 77, 1, motivo, QStringLiteral("CAIXA2"), QStringLiteral("OFFLINE"), tcDBE);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PDV.PDV_LOG_TIPO_EMISSAO")).toInt(), 3);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(DISTINCT ID_PDV_LOG_TIPO_EMISSAO) FROM TARVO_PDV.PDV_LOG_TIPO_EMISSAO")).toInt(), 3);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PDV.PDV_LOG_TIPO_EMISSAO WHERE SEQUENCIAL_PDV IN (13, 14, 20)")).toInt(), 0);
    auto motivoDe = [&](int p) {
        return db.value(QStringLiteral("SELECT MOTIVO FROM TARVO_PDV.PDV_LOG_TIPO_EMISSAO WHERE SEQUENCIAL_PDV = %1").arg(p)).toString();
    };
    EXPECT_EQ(motivoDe(11), motivo);
    const QString outros = (QStringLiteral("Tipo Emissão Alterado pelo PDV:  11 Motivo: ") + motivo).left(256);
    EXPECT_EQ(motivoDe(10), outros);
    EXPECT_EQ(motivoDe(12), outros);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PDV.PDV_LOG_TIPO_EMISSAO WHERE TIPO_EMISSAO = 9 AND "
                                      "USUARIO = 'CAIXA2' AND ID_USUARIO = 77 AND CONTINGENCIA_FORMA = 'OFFLINE' AND "
                                      "DATA IS NOT NULL")).toInt(),
              3);
}

// The receipt of EnvioNFCeTest: branch 50, model 65, series 1, number 432, normal emission.
const QString kChave = QStringLiteral("50261212345678000195650010000004321000004325");

class ReenvioNFCe : public ModoEmissaoPDV
{
protected:
    ReenvioNFCe()
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, SEQUENCIAL_PDV, SITUACAO, "
                               "CHAVE_ACESSO, NUMERO_CUPOM, TIPO_NOTA, TIPO_EMISSAO_NFCE, DATA_EMISSAO, CRIACAO_USER) "
                               "VALUES (100, 1, 10, 'P', :K, 432, 'NFCE', 1, SYSDATE - 1 / 24, 'CAIXA1')"),
                {{QStringLiteral("K"), kChave}});
        janela.GeradorTextoNFCe = [](TNFCe& nfce, QTextEdit*) {
            nfce.NFCe = QStringList{QStringLiteral("INCLUIR"), QStringLiteral("ID_A03=NFCE") + kChave,
                                    QStringLiteral("NNF_B08=432"), QStringLiteral("SALVAR")};
        };
    }
    static QMap<QString, QString> autorizada()
    {
        return {{QStringLiteral("situacao"), QStringLiteral("AUTORIZADA")},
                {QStringLiteral("cstat"), QStringLiteral("100")},
                {QStringLiteral("xmotivo"), QStringLiteral("Autorizado o uso da NF-e")},
                {QStringLiteral("nprotenvio"), QStringLiteral("150260000012345")},
                {QStringLiteral("dtAutorizacao"), QStringLiteral("15/12/2026 10:40:05")},
                {QStringLiteral("xmldestinatario"), QStringLiteral("<nfeProc>ok</nfeProc>")}};
    }
    QString situacao() { return db.value(QStringLiteral("SELECT SITUACAO FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = 100")).toString(); }
    bool reenvia(int pendente = 0)
    {
        return janela.ReenviarNFCe(100, &fita, {1, QStringLiteral("NORMAL"), QString()}, QStringLiteral("GERENTE"), teNFCE,
                                   pendente);
    }
};

TEST_F(ReenvioNFCe, TheReceiptFollowsWhatTheServerKnowsOfIt)
{
    const struct
    {
        const char* nome;
        const char* situacaoCupom;
        const char* ignorado;
        std::function<void()> prepara;
        bool resultado;
        const char* depois;
        const char* linha;
    } casos[] = {
        // The server knows nothing of the key until the receipt is sent again.
        {"unknown and annulled", "I", "N", [] {}, false, "B", "Documento Não encontrado. Cupom foi ANULADA"},
        {"unknown in processing", "P", "S", [&] { servidor.respondeAoReceber(kChave, {autorizada()}); }, true, "A",
         "Início do Envio da NFCe a SEFAZ"},
        {"authorised there", "P", "S", [&] { servidor.defineDocumento(kChave, autorizada()); }, true, "A",
         "O Cupom está AUTORIZADO na SEFAZ e no sistema não."},
        {"cancelled there", "A", "S",
         [&] {
             auto c = autorizada();
             c.insert(QStringLiteral("situacao"), QStringLiteral("CANCELADA"));
             c.insert(QStringLiteral("dtCancelamento"), QStringLiteral("16/12/2026 08:00:00"));
             servidor.defineDocumento(kChave, c);
         },
         false, "C", "O Cupom está CANCELADO na SEFAZ e no sistema não."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET SITUACAO = :S, SITUACAO_CUPOM_IGNORADO = :I"),
                {{QStringLiteral("S"), QString::fromLatin1(c.situacaoCupom)}, {QStringLiteral("I"), QString::fromLatin1(c.ignorado)}});
        fita.clear();
        c.prepara();
        EXPECT_EQ(reenvia(), c.resultado) << fita.toPlainText().toStdString();
        EXPECT_EQ(situacao(), QString::fromLatin1(c.depois));
        EXPECT_TRUE(fita.toPlainText().contains(QString::fromUtf8(c.linha))) << fita.toPlainText().toStdString();
    }
    EXPECT_EQ(db.value(QStringLiteral("SELECT CANCELAMENTO_MOTIVO FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = 100")).toString(),
              QStringLiteral("Cancelamento da NFCe"));
    // The unknown receipt in processing was typed again before it was sent.
    EXPECT_EQ(servidor.pedidos(QStringLiteral("nfce/envia")).size(), 1u);
}

TEST_F(ReenvioNFCe, AReceiptWithoutKeyIsNotAskedFor)
{
    db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET CHAVE_ACESSO = NULL"));
    EXPECT_FALSE(reenvia());
    EXPECT_TRUE(servidor.pedidos().empty());
}

TEST_F(ReenvioNFCe, ALateEmissionInTheResolveClearsTheOfflineFlag)
{
    auto recebida = autorizada();
    recebida.insert(QStringLiteral("situacao"), QStringLiteral("RECEBIDA"));
    servidor.defineDocumento(kChave, recebida);
    auto rejeitada = autorizada();
    rejeitada.insert(QStringLiteral("situacao"), QStringLiteral("RECEBIDA"));
    rejeitada.insert(QStringLiteral("xmotivo"), QStringLiteral("Rejeicao: Data-Hora de Emissao atrasada"));
    servidor.respondeAoResolver(kChave, rejeitada);
    db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET RESOLVER_CONTINGENCIA_OFFLINE = 1"));
    EXPECT_FALSE(reenvia(1));
    EXPECT_EQ(db.value(QStringLiteral("SELECT RESOLVER_CONTINGENCIA_OFFLINE FROM TARVO_PDV.CUPOM")).toInt(), 0)
        << fita.toPlainText().toStdString();

    janela.TratarRejeicaoManagerNFCe(QStringLiteral("espdmannfcestandbyexception"), 100);
    db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET RESOLVER_CONTINGENCIA_OFFLINE = 2"));
    janela.TratarRejeicaoManagerNFCe(QStringLiteral("EspdManNFCeStandByException"), 100);
    EXPECT_EQ(db.value(QStringLiteral("SELECT RESOLVER_CONTINGENCIA_OFFLINE FROM TARVO_PDV.CUPOM")).toInt(), 2);
}

} // namespace
