// Two of the demo company's entry notes issued in EPEC: the manager's alert opens their list,
// which shows them with their recipients and transmits them, one to authorisation.
#include "FakeManagerEDoc.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TF_eDocContingenciaEPEC.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QDate>

TEST(ContingenciaEPECDemo, TheAlertOpensTheListOfTwoEpecNotesAndTransmitsThem)
{
    TestDb db;
    database::LoadDemo(db.session());
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;

    // The company of the first settlement entry note, with the demo server's settings.
    const int empresa =
        db.value(QStringLiteral(
                     "SELECT NF.CODIGO_EMPRESA FROM TARVO_NFE.NOTA_FISCAL NF JOIN TARVO_MAT.NOTA_ENTRADA NE "
                     "ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL ORDER BY NF.ID_NOTA_FISCAL "
                     "FETCH FIRST 1 ROWS ONLY"))
            .toInt();
    if (empresa != 2)
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                    "EDOC_USUARIO, EDOC_SENHA, EDOC_MOTIVOS_CONTINGENCIA, EDOC_DELIMITADOR, "
                    "ATIVA_CONTROLE_EPEC, CONTROLE_EPEC_INTERVALO) SELECT :E, EDOC_HOST, EDOC_PORTA, "
                    "EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, EDOC_MOTIVOS_CONTINGENCIA, EDOC_DELIMITADOR, "
                    "ATIVA_CONTROLE_EPEC, CONTROLE_EPEC_INTERVALO FROM TARVO_NFE.PARAMETROS "
                    "WHERE CODIGO_EMPRESA = 2"),
                {{QStringLiteral("E"), empresa}});
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
            {{QStringLiteral("P"), servidor.port()}});
    // The company's first two entry notes with an NF-e record were sent in EPEC.
    db::Query notas;
    notas.SQL =
        QStringLiteral("SELECT NF.ID_NOTA_FISCAL FROM TARVO_NFE.NOTA_FISCAL NF "
                       "JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
                       "WHERE NF.CODIGO_EMPRESA = :E ORDER BY NF.ID_NOTA_FISCAL FETCH FIRST 2 ROWS ONLY");
    notas.ParamByName(QStringLiteral("E"))->Value = empresa;
    QStringList chaves;
    QList<int> ids;
    for (notas.Open(); !notas.Eof(); notas.Next())
        ids << notas.FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->AsInteger();
    ASSERT_EQ(ids.size(), 2);
    for (int id : ids) {
        chaves << QStringLiteral("5026121234567800019555001") +
                      QString::number(id).rightJustified(9, QLatin1Char('0')) + QStringLiteral("4000000010");
        db.exec(QStringLiteral(
                    "UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P', FORMA_EMISSAO = 4, CHAVE_ACESSO = :K "
                    "WHERE ID_NOTA_FISCAL = :N"),
                {{QStringLiteral("N"), id}, {QStringLiteral("K"), chaves.last()}});
    }
    servidor.autoriza(chaves[0], QStringLiteral("135260000000001"), QStringLiteral("<nfeProc>1</nfeProc>"));
    servidor.defineDocumento(
        chaves[1], {{"situacao", "REJEITADA"}, {"cstat", "539"}, {"motivo", "Duplicidade de NF-e"}});
    servidor.defineVencimentoCertificado(
        QDate::currentDate().addDays(200).toString(QStringLiteral("dd/MM/yyyy")) +
        QStringLiteral(" 23:59:59"));
    servidor.defineConfig({QStringLiteral("AMBIENTE=2"), QStringLiteral("ModoOperacao=NORMAL")});
    servidor.defineResposta(
        QStringLiteral("nfe/status"),
        QStringLiteral("AMBIENTE=2 - Homologação|\r\nMODOATUAL=Normal|\r\nSCAN=107 |SVC-RS: Serviço em "
                       "Operação|\r\nNORMAL=107 |SEFAZ: Serviço em Operação|\r\n[Estatística]|"));

    TF_eDoc janela;
    QString antes;
    QString depois;
    QString destinatario;
    modal.On<TF_eDocContingenciaEPEC>([&](TF_eDocContingenciaEPEC& l) {
        antes = l.lblTransmQTD->Caption() + QLatin1Char('|') + l.lblAutorizadosQTD->Caption() +
                QLatin1Char('|') + l.lblErrosQTD->Caption();
        l.Q_Nota->First();
        destinatario = l.Q_Nota->FieldByName(QStringLiteral("NOME_DEST"))->AsString();
        EXPECT_TRUE(ui::SaveScreenshot(l, QStringLiteral("ContingenciaEPEC.png")));
        l.B_Grava->Click();
        depois = l.lblTransmQTD->Caption() + QLatin1Char('|') + l.lblAutorizadosQTD->Caption() +
                 QLatin1Char('|') + l.lblErrosQTD->Caption();
        EXPECT_TRUE(ui::SaveScreenshot(l, QStringLiteral("ContingenciaEPECTransmitida.png")));
        l.b_Sair->Click();
    });
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        e.btnAtualizaStatus->Click();
        EXPECT_EQ(e.lblTextoDocumentosPendentes->Caption(),
                  QStringLiteral("Documentos em Contingência não Autorizados: 2 (Transmitir)"));
        e.btnContingencia->Click();
        e.Close();
    });
    janela.gerenciarNFe(ids[0]);
    EXPECT_EQ(antes, QStringLiteral("0 / 2|0|2"));
    EXPECT_FALSE(destinatario.isEmpty());
    EXPECT_TRUE(depois.endsWith(QStringLiteral(" / 2|1|1"))) << depois.toStdString();
    const QString situacao =
        db.value(QStringLiteral("SELECT SITUACAO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                 {{QStringLiteral("N"), ids[0]}})
            .toString();
    EXPECT_EQ(situacao, QStringLiteral("A"));
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
}
