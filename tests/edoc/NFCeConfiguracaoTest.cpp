// Receipts driven as the point-of-sale front end drives them: the server settings of a company and
// point of sale from either connection, the contingency reasons, the receipt's log, the lot
// numbers, the status readers and the point of sale's own connection.
#include "CupomTeste.h"
#include "MensagemErro.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"

#include <QTextEdit>

namespace {

class NFCeConfiguracao : public CupomTeste
{
protected:
    NFCeConfiguracao()
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, SEQUENCIAL_PDV, SITUACAO, "
                               "LOG_OPERACAO_VENDA) VALUES (100, 1, 10, 'D', 'Venda aberta. ')"));
    }

    QString coluna(const char* nome)
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PDV.CUPOM WHERE ID_CUPOM = 100").arg(QLatin1String(nome)))
            .toString();
    }
};

TEST_F(NFCeConfiguracao, SettingsComeFromThePointOfSaleOrTheMainConnection)
{
    janela.setarParametrosEDocNFCe(1, tcDBE, 11, oeThreadEnvio);
    EXPECT_EQ(janela.FtipoConexao, tcDBE);
    EXPECT_EQ(janela.fOrigemEnvioNota, oeThreadEnvio);
    EXPECT_EQ(janela.Manager->ServerURL, QStringLiteral("http://127.0.0.1:%1").arg(servidor.port()));
    EXPECT_EQ(janela.Manager->delimitador, QStringLiteral("|"));
    EXPECT_EQ(cookieEnviado(), CookieManagerEDoc(QStringLiteral("12345678000195"), QStringLiteral("PDV"),
                                                 QStringLiteral("caixa"), kSenhaPDV));
    // The point of sale's own row, with the contingency defaults.
    db::Query& pdv = *janela.Q_Parametros_NFCe_DBE;
    EXPECT_EQ(pdv.FieldByName(QStringLiteral("NFCE_IMPRESSORA"))->AsString(), QStringLiteral("BEMATECH-CX2"));
    EXPECT_EQ(pdv.FieldByName(QStringLiteral("SERIE_NFE"))->AsString(), QStringLiteral("3"));
    EXPECT_EQ(pdv.FieldByName(QStringLiteral("TIPO_EMISSAO_CONTINGENCIA"))->AsInteger(), 5);
    EXPECT_EQ(pdv.FieldByName(QStringLiteral("CONTINGENCIA_MOTIVO"))->AsString(), QStringLiteral("Sem link"));

    janela.setarParametrosEDocNFCe(1, tcDBE, 0, oePDV); // point of sale 0: the first of the company
    EXPECT_EQ(pdv.FieldByName(QStringLiteral("SEQUENCIAL_PDV"))->AsInteger(), 10);
    EXPECT_EQ(pdv.FieldByName(QStringLiteral("TIPO_EMISSAO_CONTINGENCIA"))->AsInteger(), 9);
    EXPECT_EQ(pdv.FieldByName(QStringLiteral("CONTINGENCIA_MOTIVO"))->AsString(),
              QStringLiteral("Contingência OFFLINE configurada automaticamente pelo sistema"));

    // The main connection's settings serve the server; the point of sale's row is still its own.
    janela.setarParametrosEDocNFCe(1, tcBDE, 11, oeGerenciadoreDOC);
    EXPECT_EQ(janela.FtipoConexao, tcBDE);
    EXPECT_EQ(cookieEnviado(), CookieManagerEDoc(QStringLiteral("12345678000195"), QStringLiteral("NFE"),
                                                 QStringLiteral("fiscal"), QStringLiteral("senha-nfe")));
    EXPECT_EQ(pdv.FieldByName(QStringLiteral("NFCE_IMPRESSORA"))->AsString(), QStringLiteral("BEMATECH-CX2"));

    // Company 2 has its own server; nothing of company 1 is left.
    janela.setarParametrosEDocNFCe(2, tcDBE, 20, oePDV);
    EXPECT_EQ(janela.Manager->ServerURL, QStringLiteral("http://127.0.0.2:8081"));
    EXPECT_EQ(janela.Manager->delimitador, QStringLiteral(";"));
}

TEST_F(NFCeConfiguracao, EachMissingSettingIsRaisedInOrderAndLeavesNoServer)
{
    const struct
    {
        const char* coluna;
        const char* mensagem;
    } casos[] = {
        {"EDOC_HOST", "Atenção! Host não configurado!"},
        {"EDOC_PORTA", "Atenção! Porta não configurada!"},
        {"EDOC_GRUPO", "Atenção! Grupo não configurado!"},
        {"EDOC_USUARIO", "Atenção! Usuario não configurado!"},
        {"EDOC_SENHA", "Atenção! Senha não configurada!"},
        {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
        ASSERT_TRUE(janela.Manager->Configurado());
        const QString anterior = db.value(QStringLiteral("SELECT %1 FROM TARVO_PDV.PARAMETROS WHERE CODIGO_EMPRESA = 1")
                                              .arg(QLatin1String(c.coluna)))
                                     .toString();
        // Blanks count as missing; the port is a number and goes null.
        db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET %1 = %2 WHERE CODIGO_EMPRESA = 1")
                    .arg(QLatin1String(c.coluna),
                         QLatin1String(c.coluna) == QLatin1String("EDOC_PORTA") ? QStringLiteral("NULL")
                                                                                 : QStringLiteral("'   '")));
        janela.fOrigemEnvioNota = oeThreadEnvio;
        EXPECT_EQ(MensagemErro([&] { janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV); }),
                  QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(janela.Manager->Configurado());
        EXPECT_TRUE(janela.Manager->delimitador.isEmpty());
        EXPECT_EQ(janela.fOrigemEnvioNota, oeThreadEnvio);
        db.exec(QStringLiteral("UPDATE TARVO_PDV.PARAMETROS SET %1 = :V WHERE CODIGO_EMPRESA = 1").arg(QLatin1String(c.coluna)),
                {{QStringLiteral("V"), anterior}});
    }
}

TEST_F(NFCeConfiguracao, ASetUpWithoutARowKeepsNothingOfThePreviousCompany)
{
    for (auto tipo : {tcDBE, tcBDE}) {
        SCOPED_TRACE(tipo);
        janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
        ASSERT_TRUE(janela.Manager->Configurado());
        // Company 3 has no settings at all; point of sale 99 does not exist.
        EXPECT_EQ(MensagemErro([&] { janela.setarParametrosEDocNFCe(3, tipo, 99, oePDV); }),
                  QStringLiteral("Atenção! Host não configurado!"));
        EXPECT_FALSE(janela.Manager->Configurado());
        EXPECT_TRUE(janela.Manager->delimitador.isEmpty());
        const auto antes = servidor.pedidos().size();
        const QString erro = MensagemErro([&] { janela.Manager->Get(QStringLiteral("nfce/status")); });
        EXPECT_TRUE(erro.contains(QStringLiteral("não configurado"))) << erro.toStdString();
        EXPECT_EQ(servidor.pedidos().size(), antes);
    }
}

TEST_F(NFCeConfiguracao, ContingencyReasonsAreTheTrimmedPieces)
{
    ui::ComboBox combo(nullptr, QStringLiteral("cbMotivo"));
    janela.setarParametrosEDocNFCe(1, tcDBE, 10, oePDV);
    janela.CarregarMotivosContingenciaNFCe(&combo);
    EXPECT_EQ(combo.Items(), (QStringList{QStringLiteral("Queda de energia"), QStringLiteral("Sem internet")}));
    EXPECT_EQ(combo.ItemIndex(), -1);
}

TEST_F(NFCeConfiguracao, TheLogIsStoredByThePointOfSaleAndOnlyGravarFromTheManager)
{
    const QString inicial = QStringLiteral("Venda aberta. ");
    QTextEdit fita;
    fita.setPlainText(QStringLiteral("Cupom 100"));

    // The point of sale: the memo as it was goes to the full log, then the line is shown.
    janela.fOrigemEnvioNota = oePDV;
    janela.RegistrarLogNFCe(QStringLiteral("Enviando arquivo..."), &fita, 100);
    EXPECT_EQ(coluna("LOG_OPERACAO_VENDA"), QStringLiteral("Cupom 100"));
    EXPECT_EQ(fita.toPlainText(), QStringLiteral("Cupom 100\n   Enviando arquivo..."));
    // Without a memo only the last send line is kept.
    janela.RegistrarLogNFCe(QStringLiteral("E-mail enviado"), nullptr, 100);
    EXPECT_EQ(coluna("LOG_OPERACAO_ENVIO"), QStringLiteral("E-mail enviado"));
    EXPECT_EQ(coluna("LOG_OPERACAO_VENDA"), QStringLiteral("Cupom 100"));

    // The manager window shows the line and writes nothing, with or without a receipt.
    db.exec(QStringLiteral("UPDATE TARVO_PDV.CUPOM SET LOG_OPERACAO_VENDA = :L, LOG_OPERACAO_ENVIO = NULL"),
            {{QStringLiteral("L"), inicial}});
    janela.fOrigemEnvioNota = oeGerenciadoreDOC;
    fita.setPlainText(QStringLiteral("Reenvio"));
    janela.RegistrarLogNFCe(QStringLiteral("Consultando..."), &fita, 100);
    janela.RegistrarLogNFCe(QStringLiteral("Sem memo"), nullptr, 100);
    EXPECT_EQ(coluna("LOG_OPERACAO_VENDA"), inicial);
    EXPECT_TRUE(coluna("LOG_OPERACAO_ENVIO").isEmpty());
    // "Gravar" appends the memo to the full log and is never shown.
    janela.RegistrarLogNFCe(QStringLiteral("Gravar"), &fita, 100);
    EXPECT_EQ(coluna("LOG_OPERACAO_VENDA"), inicial + QStringLiteral("Reenvio\n   Consultando..."));
    EXPECT_EQ(fita.toPlainText(), QStringLiteral("Reenvio\n   Consultando..."));

    // A receipt id 0 never reaches the database, whoever calls.
    janela.fOrigemEnvioNota = oeThreadEnvio;
    janela.RegistrarLogNFCe(QStringLiteral("Linha"), nullptr, 0);
    EXPECT_TRUE(coluna("LOG_OPERACAO_ENVIO").isEmpty());

    // The credentials cookie a line may quote loses its password, stored and shown.
    janela.RegistrarLogNFCe(QStringLiteral("Cookie: ManagerAPIWeb=cnpj=1&grupo=PDV&usuario=caixa&senha=") +
                                kSenhaPDV + QLatin1Char(';'),
                            &fita, 100);
    EXPECT_FALSE(fita.toPlainText().contains(kSenhaPDV));
    janela.RegistrarLogNFCe(QStringLiteral("Gravar"), &fita, 100);
    EXPECT_FALSE(coluna("LOG_OPERACAO_VENDA").contains(kSenhaPDV));
    EXPECT_TRUE(coluna("LOG_OPERACAO_VENDA").contains(QStringLiteral("senha=***;")));
}

TEST_F(NFCeConfiguracao, ALogTheDatabaseRefusesIsRaisedWithItsText)
{
    janela.fOrigemEnvioNota = oePDV;
    db.exec(QStringLiteral("DROP TABLE TARVO_PDV.CUPOM"));
    const QString erro = MensagemErro([&] { janela.RegistrarLogNFCe(QStringLiteral("Linha"), nullptr, 100); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Ocorreu o seguinte erro ao tentar gerar o log no banco de dados: ")))
        << erro.toStdString();
}

TEST_F(NFCeConfiguracao, EveryLotReadGivesANewNumber)
{
    for (auto tipo : {teNFCE, TeNFE}) {
        SCOPED_TRACE(tipo);
        const double primeiro = janela.GerarNFCeNumeroLote(tipo);
        const double segundo = janela.GerarNFCeNumeroLote(tipo);
        EXPECT_GT(primeiro, 0);
        EXPECT_GT(segundo, primeiro);
    }
}

TEST_F(NFCeConfiguracao, ReceiptStatementsRunOnASecondSessionOrTheHostsOwn)
{
    janela.GerarNFCeNumeroLote(teNFCE);
    ASSERT_TRUE(Global_Library);
    const auto sessao = Global_Library->DBXConnection->Handle();
    EXPECT_NE(sessao, db.handle());
    EXPECT_EQ(sessao->engine()->path(), db.session().engine()->path());
    // The same main connection keeps its point-of-sale session.
    janela.GerarNFCeNumeroLote(teNFCE);
    EXPECT_EQ(Global_Library->DBXConnection->Handle(), sessao);

    // A session the front end hands over is used as it stands.
    const auto entregue = db.session().OpenSibling();
    Global_Library = std::make_unique<TGlobal_Library>(entregue);
    janela.GerarNFCeNumeroLote(TeNFE);
    EXPECT_EQ(Global_Library->DBXConnection->Handle(), entregue);
}

TEST(NFCeStatus, TheReadersCutTheReplyAtTheirMarkers)
{
    const QString nfe = QStringLiteral("AMBIENTE=Homologação|\r\nMODOATUAL=SVCAN|\r\nSCAN=107 |Serviço SVC |em Operação|\r\n"
                                       "NORMAL=108 |Serviço Paralisado|;\r\n[Estatística]|Tempo médio 1s");
    const TStatusNFCe s = ValidarStatusNFeParametros(nfe);
    EXPECT_EQ(s.Ambiente, QStringLiteral("Homologação"));
    EXPECT_EQ(s.Modo, 4);
    // 13 characters after each marker are the server's own.
    EXPECT_EQ(s.SitScan, QStringLiteral("SVC  em Operação"));
    EXPECT_EQ(s.SitSefaz, QStringLiteral("Paralisado"));

    const QString nfce = QStringLiteral("AMBIENTE=Produção|\r\nMODOATUAL=%1|\r\nNORMAL=107 |Serviço em Operação|\r\n"
                                        "[Estatística]|Tempo médio 1s");
    const struct
    {
        const char* modo;
        int anterior;
        int nfce;
        int nfe;
    } modos[] = {
        {"Normal", 3, 0, 3}, {"FS", 0, 1, 0},    {"FSDA", 0, 1, 0},  {"DPEC", 0, 2, 0}, {"SCAN", 1, 3, 1},
        {"SVCAN", 1, 1, 1},  {"EPEC", 2, 2, 2},  {"SVCRS", 3, 3, 3}, {"normal", 2, 2, 2}, {"", 5, 5, 5},
    };
    for (const auto& m : modos) {
        SCOPED_TRACE(m.modo);
        TStatusNFCe anterior;
        anterior.Modo = m.anterior;
        const QString resposta = nfce.arg(QLatin1String(m.modo));
        const TStatusNFCe lido = ValidarStatusNFCe(resposta, anterior);
        EXPECT_EQ(lido.Ambiente, QStringLiteral("Produção"));
        EXPECT_EQ(lido.Modo, m.nfce);
        // The NF-e reader's mode ends at "SCAN=", which this reply lacks: no word, the mode kept.
        EXPECT_EQ(ValidarStatusNFeParametros(resposta, anterior).Modo, m.nfe);
    }
    const QString nfeModo = QStringLiteral("AMBIENTE=Produção|MODOATUAL=%1|SCAN=107 |x|NORMAL=107 |y|[Estatística]");
    for (const auto& [modo, codigo] : {std::pair{"SVCAN", 4}, {"EPEC", 4}, {"SVCRS", 5}, {"FS", 1}, {"Normal", 0}}) {
        SCOPED_TRACE(modo);
        TStatusNFCe anterior;
        anterior.Modo = 2;
        EXPECT_EQ(ValidarStatusNFeParametros(nfeModo.arg(QLatin1String(modo)), anterior).Modo, codigo);
    }
    EXPECT_EQ(ValidarStatusNFCe(QStringLiteral("sem marcadores")).Ambiente, QString());
}

} // namespace
