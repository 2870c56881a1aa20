// The demo company's note in the manager with the server's status read: environment, mode and
// service states in the group "Gerenciador e-Doc", and the alert of three EPEC notes waiting.
#include "FakeManagerEDoc.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TF_eDoc.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QDate>

TEST(ModoEmissaoDemo, TheGroupShowsTheServersStatusAndTheAlertItsWaitingEpecNotes)
{
    TestDb db;
    database::LoadDemo(db.session());
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;

    // A settlement's entry invoice, with the demo server's settings for its company.
    const int nota = db.value(QStringLiteral("SELECT MIN(NF.ID_NOTA_FISCAL) FROM TARVO_NFE.NOTA_FISCAL NF "
                                             "JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"))
                         .toInt();
    ASSERT_GT(nota, 0);
    const int empresa = db.value(QStringLiteral("SELECT CODIGO_EMPRESA FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                                 {{QStringLiteral("N"), nota}})
                            .toInt();
    if (empresa != 2)
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                               "EDOC_USUARIO, EDOC_SENHA, EDOC_MOTIVOS_CONTINGENCIA, EDOC_DELIMITADOR, "
                               "ATIVA_CONTROLE_EPEC, CONTROLE_EPEC_INTERVALO) SELECT :E, EDOC_HOST, EDOC_PORTA, "
                               "EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, EDOC_MOTIVOS_CONTINGENCIA, EDOC_DELIMITADOR, "
                               "ATIVA_CONTROLE_EPEC, CONTROLE_EPEC_INTERVALO FROM TARVO_NFE.PARAMETROS "
                               "WHERE CODIGO_EMPRESA = 2"),
                {{QStringLiteral("E"), empresa}});
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"), {{QStringLiteral("P"), servidor.port()}});
    // Three notes of the company sent in EPEC and still waiting for the authority.
    const int base = db.value(QStringLiteral("SELECT MAX(ID_NOTA_FISCAL) FROM TARVO_NFE.NOTA_FISCAL")).toInt();
    for (int i = 1; i <= 3; ++i)
        db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO, "
                               "FORMA_EMISSAO, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, ESPECIE, DATA_CRIACAO, "
                               "TIPO_DOCUMENTO) VALUES (:N, :K, 'P', 4, :E, :N, '1', 'NFE', SYSDATE, 1)"),
                {{QStringLiteral("N"), base + i},
                 {QStringLiteral("E"), empresa},
                 {QStringLiteral("K"), QStringLiteral("5026121234567800019555001") +
                                           QString::number(base + i).rightJustified(9, QLatin1Char('0')) +
                                           QStringLiteral("4000000010")}});
    servidor.defineVencimentoCertificado(
        QDate::currentDate().addDays(200).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59:59"));
    servidor.defineConfig({QStringLiteral("AMBIENTE=2"), QStringLiteral("ModoOperacao=NORMAL")});
    servidor.defineResposta(QStringLiteral("nfe/status"),
                            QStringLiteral("AMBIENTE=2 - Homologação|\r\nMODOATUAL=Normal|\r\nSCAN=107 |SVC-RS: Serviço em "
                                           "Operação|\r\nNORMAL=107 |SEFAZ: Serviço em Operação|\r\n[Estatística]|"));

    TF_eDoc janela;
    bool alerta = false;
    QString sefaz;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        e.btnAtualizaStatus->Click();
        alerta = e.pnlAlerta->isVisible();
        sefaz = e.lblSefaz->Caption();
        EXPECT_EQ(e.lblAmbiente->Caption(), QStringLiteral("2 - Homologação"));
        EXPECT_EQ(e.lblTextoDocumentosPendentes->Caption(),
                  QStringLiteral("Documentos em Contingência não Autorizados: 3 (Transmitir)"));
        EXPECT_EQ(e.TimerStandBy->Interval(), 15 * 60000);
        EXPECT_TRUE(e.TimerStandBy->Enabled());
        EXPECT_FALSE(e.FSemControle);
        EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("GerenciadorEDocModoEmissao.png")));
        e.Close();
    });
    janela.gerenciarNFe(nota);
    EXPECT_TRUE(alerta);
    EXPECT_EQ(sefaz, QStringLiteral("SEFAZ: Serviço em Operação"));
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
}
