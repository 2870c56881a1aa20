// The server's emission mode and service status in the manager against the fake document
// server: the configured mode, the status parsers and queries, the mode changes of each kind,
// the timers driven by their ticks, the EPEC alert, and the dead, slow and garbage peers.
#include "FakeManagerEDoc.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <QTextEdit>

namespace {

const QString kFalhaPainel = QStringLiteral("Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo. [");
const QString kErroModo = QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r");

// A 44-digit key of model "55" (or another) at characters 21-22.
QString chave(int n, const char* modelo = "55")
{
    return QStringLiteral("50240312345678000195") + QString::fromLatin1(modelo) + QStringLiteral("001") +
           QString::number(n).rightJustified(9, QLatin1Char('0')) + QStringLiteral("4") +
           QString::number(n).rightJustified(8, QLatin1Char('0')) + QStringLiteral("0");
}

QString statusNFe(const QString& modo)
{
    return QStringLiteral("AMBIENTE=Homologação|\r\nMODOATUAL=") + modo +
           QStringLiteral("|\r\nSCAN=107 |Serviço SVC em Operação|\r\nNORMAL=107 |Serviço em Operação|\r\n"
                          "[Estatística]|Tempo médio 1s");
}

class ModoEmissao : public ::testing::Test
{
protected:
    ModoEmissao()
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
                               "VALUES (1, 'Matriz', '12.345.678/0001-95', 'MS', 'Campo Grande')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                               "EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR, ATIVA_CONTROLE_EPEC, "
                               "CONTROLE_EPEC_INTERVALO) VALUES (1, '127.0.0.1', :P, 'G1', 'edoc', 'segredo', '|', 1, 5)"),
                {{QStringLiteral("P"), servidor.port()}});
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, "
                               "FORMA_EMISSAO, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, ESPECIE, DATA_CRIACAO, "
                               "TIPO_DOCUMENTO) VALUES (1, :K, 'D', 1, 1, 1, '1', 'NFE', SYSDATE, 0)"),
                {{QStringLiteral("K"), chave(1)}});
        abre();
    }

    // The window on note 1 of company 1, connected to the fake server.
    void abre()
    {
        for (ui::TabSheet* p : {janela.TabSheetDFe, janela.TabSheetMDFe, janela.TabSheetCTe, janela.TabSheetNFSe,
                                janela.TabSheetOrdemCompra, janela.TabSheetViagem, janela.TabSheetRomaneio})
            p->SetTabVisible(false);
        janela.TabSheetNFe->SetTabVisible(true);
        janela.PageControl1->SetActivePage(janela.TabSheetNFe);
        janela.Q_NFe->Close();
        janela.Q_NFe->ParamByName(QStringLiteral("id_nota_fiscal"))->AsInteger = 1;
        janela.Q_NFe->Open();
        ASSERT_TRUE(janela.Manager->setarParametrosEDoc(1, QVariant()));
    }

    int pedidosA(const QString& caminho) const
    {
        int n = 0;
        for (const auto& p : servidor.pedidos())
            n += p.caminho == caminho ? 1 : 0;
        return n;
    }

    QString ultimoModo(const QString& caminho) const
    {
        QString modo = QStringLiteral("<nenhum>");
        for (const auto& p : servidor.pedidos())
            if (p.caminho == caminho && p.tem(QStringLiteral("Modo")))
                modo = p.valor(QStringLiteral("Modo"));
        return modo;
    }

    QString log() const { return janela.RichProgresso->toPlainText(); }

    // The dead, slow and garbage peers: a client giving up after 0.6 s, a reply past it, bytes
    // that are not HTTP, the server's port closed and opened again.
    void clienteCurto()
    {
        qputenv("TARVO_HTTP_TIMEOUT", "0.6");
        janela.Manager = std::make_unique<TManagerEDoc>(); // reads the time-out when created
        qunsetenv("TARVO_HTTP_TIMEOUT");
        abre();
        demorada.delayMs = 2000;
        lixo.raw = "\x16\x03\x01 garbage that is not HTTP\r\n\r\n";
    }
    void porta(quint16 numero)
    {
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"), {{QStringLiteral("P"), numero}});
        janela.Manager->setarParametrosEDoc(1, QVariant());
    }
    FakeHttpServer::Reply demorada;
    FakeHttpServer::Reply lixo;

    TestDb db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

} // namespace

TEST_F(ModoEmissao, TheStatusParsersFillTheLabelsTheComboAndTheReasonGroupByKind)
{
    enum Tipo { NFe, CTe, MDFe };
    const struct
    {
        const char* nome;
        Tipo tipo;
        QStringList itens;
        QString resposta;
        int indice; // the combo afterwards, from index 2
        const char* ambiente;
        const char* scan;
        const char* sefaz;
        bool motivo;
    } casos[] = {
        {"NF-e in SVC-AN, lines joined", NFe, {"Normal", "FS-DA", "SVC-AN", "EPEC"}, statusNFe("SVCAN"), 2,
         "Homologação", "Serviço SVC em Operação", "Serviço em Operação", true},
        {"NF-e normal", NFe, {"Normal", "FS-DA", "SVC-AN", "EPEC"}, statusNFe("Normal"), 0, "Homologação",
         "Serviço SVC em Operação", "Serviço em Operação", false},
        {"NF-e mode words are case-sensitive", NFe, {"Normal", "FS-DA", "SVC-AN", "EPEC"}, statusNFe("NORMAL"), 2,
         "Homologação", "Serviço SVC em Operação", "Serviço em Operação", true},
        {"CT-e in SVC-SP", CTe, {"Normal", "FS-DA", "SVC-RS", "SVC-SP"},
         "AMBIENTE=2;MODOATUAL=SVCSP|SCAN=108 |Paralisado|NORMAL=107 |Em Operação|[Estatística]", 3, "2",
         "Paralisado", "Em Operação", false},
        {"CT-e in FS-DA shows the reason", CTe, {"Normal", "FS-DA", "SVC-RS", "SVC-SP"},
         "AMBIENTE=1|MODOATUAL=FSDA|SCAN=107 |x|NORMAL=107 |Em Operação|[Estatística]", 1, "1", "x",
         "Em Operação", true},
        {"a CT-e mode word matching none keeps the index", CTe, {"Normal", "FS-DA", "SVC-RS", "SVC-SP"},
         "AMBIENTE=2|MODOATUAL=OFFLINE|SCAN=107 |x|NORMAL=107 |y|[Estatística]", 2, "2", "x", "y", false},
        {"MDF-e in contingency", MDFe, {"Normal", "Contingência"},
         "AMBIENTE=2|MODOATUAL=CONTINGENCIA|NORMAL=107 |Em Operação|[Estatística]", 1, "2", "-", "Em Operação",
         true},
        {"MDF-e normal", MDFe, {"Normal", "Contingência"},
         "AMBIENTE=2|MODOATUAL=Normal|NORMAL=107 |Em Operação|[Estatística]", 0, "2", "-", "Em Operação", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        janela.comboModo->SetItems(c.itens);
        janela.comboModo->SetItemIndex(qMin(2, int(c.itens.size()) - 1));
        janela.lblScan->SetCaption(QStringLiteral("-"));
        if (c.tipo == NFe)
            janela.validarStatus(c.resposta);
        else if (c.tipo == CTe)
            janela.validarStatusCTe(c.resposta);
        else
            janela.validarStatusMDFe(c.resposta);
        EXPECT_EQ(janela.comboModo->ItemIndex(), c.indice);
        EXPECT_EQ(janela.lblAmbiente->Caption(), QString::fromUtf8(c.ambiente));
        EXPECT_EQ(janela.lblScan->Caption(), QString::fromUtf8(c.scan));
        EXPECT_EQ(janela.lblSefaz->Caption(), QString::fromUtf8(c.sefaz));
        EXPECT_EQ(janela.GroupBoxMotivoContingencia->isVisibleTo(&janela), c.motivo);
    }
}

TEST_F(ModoEmissao, TheConfiguredModeIsReadPerKindAndTheCTeEnvironmentOnlyInFSDA)
{
    servidor.defineConfig({QStringLiteral("AMBIENTE=2"), QStringLiteral("ModoOperacao=epec")});
    janela.carregarModosNFe();
    janela.carregarModoConfigurado();
    EXPECT_EQ(janela.comboModo->ItemIndex(), 3);
    EXPECT_TRUE(janela.GroupBoxMotivoContingencia->isVisibleTo(&janela));
    EXPECT_FALSE(janela.FSemControle);
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/modo")), 1);

    // CT-e: without FS-DA nothing changes, with it the environment and the combo.
    janela.TabSheetCTe->SetTabVisible(true);
    janela.carregarModosCTe();
    janela.comboModo->SetItemIndex(2);
    servidor.defineConfig({QStringLiteral("AMBIENTE=2"), QStringLiteral("MODOOPERACAO=SVCRS")});
    EXPECT_EQ(janela.retornaModoCTe(), QStringLiteral("NORMAL"));
    EXPECT_EQ(janela.comboModo->ItemIndex(), 2);
    EXPECT_EQ(janela.lblAmbiente->Caption(), QStringLiteral("-"));
    servidor.defineConfig({QStringLiteral("ambiente=2"), QStringLiteral("ModoOperacao=FSDA")});
    janela.carregarModoConfigurado();
    EXPECT_EQ(janela.comboModo->ItemIndex(), 1);
    EXPECT_EQ(janela.lblAmbiente->Caption(), QStringLiteral("Homologação"));
    EXPECT_EQ(pedidosA(QStringLiteral("cte/modo")), 2);
}

TEST_F(ModoEmissao, TheNFeStatusQueryTurnsTheTimerOnExceptInEpecAndItsTickBringsTheButtonBack)
{
    EXPECT_EQ(janela.TimerAtualizaStatus->Interval(), 180000);
    servidor.defineResposta(QStringLiteral("nfe/status"), statusNFe(QStringLiteral("Normal")));
    janela.TimerAtualizaStatus->SetEnabled(false);
    janela.btnAtualizaStatusClick();
    EXPECT_EQ(janela.lblSefaz->Caption(), QStringLiteral("Serviço em Operação"));
    EXPECT_EQ(janela.comboModo->Items().at(2), QStringLiteral("SVC-RS")) << "the NF-e modes reloaded";
    EXPECT_TRUE(log().isEmpty()) << log().toStdString();
    EXPECT_TRUE(janela.TimerAtualizaStatus->Enabled());
    EXPECT_FALSE(janela.btnAtualizaStatus->Enabled());
    // Until the tick a second click asks nothing.
    janela.btnAtualizaStatusClick();
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/status")), 1);
    janela.TimerAtualizaStatus->Tick();
    EXPECT_TRUE(janela.btnAtualizaStatus->Enabled());
    EXPECT_FALSE(janela.TimerAtualizaStatus->Enabled());

    // In EPEC the server's exception in the reply is not raised and the timer stays off.
    servidor.defineResposta(QStringLiteral("nfe/status"),
                            statusNFe(QStringLiteral("EPEC")) + QStringLiteral("|EXCEPTION|EspdManNFeEPECException"));
    janela.TimerAtualizaStatus->SetEnabled(true);
    janela.btnAtualizaStatusClick();
    EXPECT_EQ(janela.comboModo->ItemIndex(), 3);
    EXPECT_EQ(janela.lblScan->Caption(), QStringLiteral("Serviço SVC em Operação"));
    EXPECT_FALSE(janela.TimerAtualizaStatus->Enabled());
    EXPECT_TRUE(log().isEmpty()) << log().toStdString();

    // Now in EPEC the NF-e status is not asked at all.
    janela.btnAtualizaStatus->SetEnabled(true);
    janela.btnAtualizaStatusClick();
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/status")), 2);
}

TEST_F(ModoEmissao, AnExpiredCertificateOrCountry5860StopsTheStatusQuery)
{
    servidor.defineResposta(QStringLiteral("nfe/status"),
                            QStringLiteral("EXCEPTION|Certificado vencido em 01/01/2026 23:59:59 - renove|") +
                                statusNFe(QStringLiteral("SVCAN")));
    janela.btnAtualizaStatusClick();
    EXPECT_TRUE(janela.pnlStatusComunicacaoManager->isVisibleTo(&janela));
    EXPECT_TRUE(janela.MemoMensagemFalhaComunicacao->Text().contains(QStringLiteral("Certificado vencido em 01/01/2026")));
    EXPECT_EQ(janela.lblSefaz->Caption(), QStringLiteral("-"));
    EXPECT_EQ(janela.comboModo->ItemIndex(), 0);

    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (CODIGO_PAIS_EMPRESA) VALUES (5860)"));
    janela.btnAtualizaStatus->SetEnabled(true);
    janela.btnAtualizaStatusClick();
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/status")), 1);
}

TEST_F(ModoEmissao, EachKindAsksItsModeAndTellsTheUser)
{
    const QString normal = QStringLiteral("Modo de Emissão alterado com sucesso para Normal");
    const struct
    {
        const char* nome;
        ui::TabSheet* pagina;
        int indice;
        const char* caminho;
        const char* modo; // as the server receives it
        QString mensagem;
        bool motivo;
    } casos[] = {
        {"NF-e FS-DA", janela.TabSheetNFe, 1, "nfe/modo", "FSDA",
         "Modo de Emissão alterado com sucesso para Contingência FS-DA\rInforme o Motivo da Contingência.", true},
        {"NF-e SVC", janela.TabSheetNFe, 2, "nfe/modo", "SVCRS",
         "Modo de Emissão alterado com sucesso para Contingência SVC-RS\rInforme o Motivo da Contingência.", true},
        {"NF-e EPEC", janela.TabSheetNFe, 3, "nfe/modo", "EPEC",
         "Modo de Emissão alterado com sucesso para Contingência EPEC\rInforme o Motivo da Contingência.", true},
        {"NF-e normal", janela.TabSheetNFe, 0, "nfe/modo", "Normal", normal, false},
        {"CT-e SVC-SP", janela.TabSheetCTe, 3, "cte/modo", "SVCSP",
         "Modo de Emissão alterado com sucesso para SVC-SP", false},
        {"CT-e FS-DA", janela.TabSheetCTe, 1, "cte/modo", "FSDA",
         "Modo de Emissão alterado com sucesso para Contingência FS-DA\rInforme o Motivo da Contingência.", true},
        {"MDF-e contingency", janela.TabSheetMDFe, 1, "mdfe/modo", "CONTINGENCIA",
         "Modo de Emissão alterado com sucesso para Contingência \rInforme o Motivo da Contingência.", true},
        {"MDF-e normal", janela.TabSheetMDFe, 0, "mdfe/modo", "NORMAL", normal, false},
    };
    servidor.defineResposta(QStringLiteral("nfe/status"), statusNFe(QStringLiteral("Normal")));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        for (ui::TabSheet* p : {janela.TabSheetNFe, janela.TabSheetCTe, janela.TabSheetMDFe})
            p->SetTabVisible(p == c.pagina);
        janela.PageControl1->SetActivePage(c.pagina);
        if (c.pagina == janela.TabSheetNFe)
            janela.carregarModosNFe();
        else if (c.pagina == janela.TabSheetCTe)
            janela.carregarModosCTe();
        else
            janela.carregarModosMDFe();
        janela.comboModo->SetItemIndex(c.indice);
        dialogs.Clear();
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
        janela.comboModoCloseUp();
        EXPECT_EQ(ultimoModo(QLatin1String(c.caminho)), QLatin1String(c.modo));
        EXPECT_EQ(dialogs.LastText(), c.mensagem);
        EXPECT_EQ(janela.GroupBoxMotivoContingencia->isVisibleTo(&janela), c.motivo);
    }
    // The NF-e change switched the EPEC alert's timer on with the configured interval.
    EXPECT_TRUE(janela.TimerStandBy->Enabled());

    // Declined, nothing is asked.
    const auto antes = servidor.pedidos().size();
    dialogs.Answer(ui::mrNo, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
    janela.comboModoCloseUp();
    EXPECT_EQ(servidor.pedidos().size(), antes);
}

TEST_F(ModoEmissao, FSDADisabledForTheCompanyIsRefusedAndMarkedOnce)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, PERMITE_CONTIGENCIA_FSDA) VALUES (1, 0)"));
    janela.carregarModosNFe();
    janela.desabilitarItemModo(janela.comboModo, 1, true);
    EXPECT_EQ(janela.comboModo->Items().at(1), QStringLiteral("FS-DA (Desabilitado)"));
    janela.comboModo->SetItemIndex(1);
    janela.comboModoCloseUp();
    EXPECT_EQ(janela.comboModo->ItemIndex(), 0);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais.")});
    EXPECT_EQ(pedidosA(QStringLiteral("nfe/modo")), 0);
}

TEST_F(ModoEmissao, TheEpecIntervalDecidesTheAlertTimer)
{
    const struct
    {
        QVariant ativa;
        QVariant intervalo;
        bool aborta;
        bool ligado;
        int ms;
    } casos[] = {
        {1, 0, true, false, 60000},
        {1, QVariant(), true, false, 60000},
        {1, 5, false, true, 300000},
        {0, 5, false, false, 60000},
        {QVariant(), 5, false, false, 60000},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ativa.toString().toStdString() + "/" + c.intervalo.toString().toStdString());
        TF_eDoc outra;
        outra.TabSheetCTe->SetTabVisible(false);
        db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = :A, CONTROLE_EPEC_INTERVALO = :I"),
                {{QStringLiteral("A"), c.ativa}, {QStringLiteral("I"), c.intervalo}});
        outra.Q_NFe->ParamByName(QStringLiteral("id_nota_fiscal"))->AsInteger = 1;
        outra.Q_NFe->Open();
        dialogs.Clear();
        bool abortou = false;
        try {
            outra.HabilitarControleContingenciaEPEC(true);
        } catch (const platform::Abort&) {
            abortou = true;
        }
        EXPECT_EQ(abortou, c.aborta);
        EXPECT_EQ(outra.TimerStandBy->Enabled(), c.ligado);
        EXPECT_EQ(outra.TimerStandBy->Interval(), c.ms);
        EXPECT_EQ(dialogs.Texts(),
                  c.aborta ? QStringList{QStringLiteral("Intervalo para o Controle de Contingência EPEC não configurado "
                                                        "nos Parametros da NFe. Por favor Verique!")}
                           : QStringList{});
    }
}

TEST_F(ModoEmissao, TheAlertCountsTheCompanysPendingEpecNotesInNormalModeOnly)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
                           "VALUES (2, 'Filial', '12.345.678/0002-76', 'MS')"));
    const struct
    {
        int id;
        int empresa;
        const char* modelo;
        const char* situacao;
        int forma;
    } notas[] = {{2, 1, "55", "P", 4}, {3, 1, "55", "P", 4}, {4, 1, "55", "P", 4}, {5, 2, "55", "P", 4},
                 {6, 1, "65", "P", 4}, {7, 1, "55", "A", 4}, {8, 1, "55", "P", 1}};
    for (const auto& n : notas)
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, "
                               "FORMA_EMISSAO, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, ESPECIE, DATA_CRIACAO, "
                               "TIPO_DOCUMENTO) VALUES (:N, :K, :S, :F, :E, :N, '1', 'NFE', SYSDATE, 0)"),
                {{QStringLiteral("N"), n.id},
                 {QStringLiteral("K"), chave(n.id, n.modelo)},
                 {QStringLiteral("S"), QString::fromLatin1(n.situacao)},
                 {QStringLiteral("F"), n.forma},
                 {QStringLiteral("E"), n.empresa}});
    janela.carregarModosNFe();
    janela.TimerStandBy->Tick();
    EXPECT_EQ(janela.lblTextoDocumentosPendentes->Caption(),
              QStringLiteral("Documentos em Contingência não Autorizados: 3 (Transmitir)"));
    EXPECT_TRUE(janela.pnlAlerta->isVisibleTo(&janela));

    // In a contingency mode the alert keeps its last state, and the list refuses to open.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A'"));
    janela.comboModo->SetItemIndex(3);
    janela.TimerStandBy->Tick();
    EXPECT_TRUE(janela.lblTextoDocumentosPendentes->Caption().contains(QStringLiteral(": 3 ")));
    EXPECT_TRUE(janela.pnlAlerta->isVisibleTo(&janela));
    int aberturas = 0;
    janela.AbreContingenciaEPEC = [&](TF_eDoc&) { ++aberturas; };
    janela.btnContingenciaClick();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("A forma de emissão deve estar no Modo Normal para realizar as "
                                                 "transmissões. Por Favor Verifique"));
    EXPECT_EQ(aberturas, 0);

    // Back in normal mode none is pending any more.
    janela.comboModo->SetItemIndex(0);
    janela.TimerStandBy->Tick();
    EXPECT_FALSE(janela.pnlAlerta->isVisibleTo(&janela));
    janela.btnContingenciaClick();
    EXPECT_EQ(aberturas, 1);
}

TEST_F(ModoEmissao, DeadSlowAndGarbageServersLeaveTheWindowWithoutControlAndTheModeUnchanged)
{
    clienteCurto();
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        const char* falha;
    } casos[] = {
        {"garbage", [&] { servidor.falhaProxima(lixo); }, "Falha de comunicação"},
        {"closed port",
         [&] { porta(FakeHttpServer::closedPort()); },
         "Connection refused"},
        // Last: the one-connection fake is still waiting out this reply afterwards.
        {"reply past the time-out", [&] { servidor.falhaProxima(demorada); }, "timed out"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        janela.FSemControle = false;
        janela.comboModo->SetItemIndex(2);
        c.prepara();
        janela.carregarModoConfigurado();
        const QString painel = janela.MemoMensagemFalhaComunicacao->Text();
        EXPECT_TRUE(janela.FSemControle);
        EXPECT_TRUE(janela.pnlStatusComunicacaoManager->isVisibleTo(&janela));
        EXPECT_TRUE(painel.contains(kFalhaPainel)) << painel.toStdString();
        EXPECT_TRUE(painel.contains(QString::fromUtf8(c.falha))) << painel.toStdString();
        EXPECT_TRUE(painel.contains(QStringLiteral("127.0.0.1"))) << painel.toStdString();
        EXPECT_FALSE(painel.contains(QStringLiteral("segredo")));
        EXPECT_EQ(janela.comboModo->ItemIndex(), 2);
        dialogs.Clear();
        janela.btnEnviaClick();
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle."));
        porta(servidor.port());
    }
}

TEST_F(ModoEmissao, AFailedModeChangeShowsTheErrorBoxThenAsksTheStatus)
{
    clienteCurto();
    servidor.defineResposta(QStringLiteral("nfe/status"), statusNFe(QStringLiteral("Normal")));
    const struct
    {
        const char* nome;
        std::function<void()> prepara;
        const char* falha;
        bool statusRespondido;
    } casos[] = {
        {"the server's exception",
         [&] { servidor.excecao(QStringLiteral("nfe/modo"), QStringLiteral("EspdManModoException"), QStringLiteral("Modo inválido")); },
         "Modo inválido", true},
        {"garbage", [&] { servidor.falhaEm(QStringLiteral("nfe/modo"), lixo); }, "Falha de comunicação", true},
        {"closed port",
         [&] { porta(FakeHttpServer::closedPort()); },
         "Connection refused", false},
        // Last: the one-connection fake is still waiting out this reply afterwards.
        {"reply past the time-out", [&] { servidor.falhaEm(QStringLiteral("nfe/modo"), demorada); }, "timed out", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        janela.carregarModosNFe();
        janela.comboModo->SetItemIndex(2);
        janela.btnAtualizaStatus->SetEnabled(true);
        janela.RichProgresso->clear();
        const int status = pedidosA(QStringLiteral("nfe/status"));
        c.prepara();
        dialogs.Clear();
        janela.alterarModoNFe(QStringLiteral("SVC-RS"));
        ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(dialogs.LastText().startsWith(kErroModo)) << dialogs.LastText().toStdString();
        EXPECT_TRUE(dialogs.LastText().contains(QString::fromUtf8(c.falha))) << dialogs.LastText().toStdString();
        EXPECT_FALSE(janela.GroupBoxMotivoContingencia->isVisibleTo(&janela));
        EXPECT_FALSE(dialogs.LastText().contains(QStringLiteral("segredo")));
        // The status is asked afterwards; where the server cannot answer it either, the log says so.
        if (c.statusRespondido) {
            EXPECT_EQ(pedidosA(QStringLiteral("nfe/status")), status + 1);
            EXPECT_EQ(janela.comboModo->ItemIndex(), 0) << "the server's mode shown again";
        } else {
            EXPECT_TRUE(log().contains(QStringLiteral("127.0.0.1"))) << log().toStdString();
        }
        porta(servidor.port());
    }
}
