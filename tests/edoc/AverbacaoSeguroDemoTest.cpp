// The demo trip's CT-e sent from the trip page and endorsed at once at the fake insurer: the
// green line, and the protocol on the trip grid.
#include "DemoEDoc.h"
#include "FakeAverbacao.h"
#include "MarcaLinha.h"
#include "edoc/TF_eDoc.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Sends one CT-e from the trip page with two fakes behind it: the fixture's e-document server,
// which authorises it, and an insurer reached through an environment variable. The test prepares
// the rows, the login and the authorisation, then registers a handler for the window, and only
// then opens it. All work on the page happens inside that handler, which leaves the log and the
// green line in captured locals. The checks after the window closes compare those with the
// insurer's recorded call and with the trip order's row.
class AverbacaoSeguroDemo : public DemoEDoc
{
protected:
    AverbacaoSeguroDemo() : DemoEDoc(QStringLiteral("cte"), QStringLiteral("SCAN=107 |Serviço SVC em Operação|\r\n"))
    {
        // The variable belongs to the whole process, so the destructor removes it; left set, it
        // would send later tests to a fake that no longer exists. The member is already
        // constructed when this body runs, so its address is known.
        qputenv("TARVO_AVERBACAO_HOST", seguradora.host().toUtf8());
    }
    ~AverbacaoSeguroDemo() override { qunsetenv("TARVO_AVERBACAO_HOST"); }

    FakeAverbacao seguradora;
};

} // namespace

TEST_F(AverbacaoSeguroDemo, ATripCTeSentFromTheTripPageIsEndorsedAtOnce)
{
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '3.00'"));
    // The stored password must equal the one given to defineLogin, or the insurer refuses the
    // login and no protocol comes back. The last check looks for this same text in the progress
    // log.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.SEGURADORA SET SENHA_WEB_SERVICE = 'senha-da-instalacao' WHERE ID_SEGURADORA = 1"));
    seguradora.defineLogin(QStringLiteral("frigodemo"), QStringLiteral("senha-da-instalacao"), QStringLiteral("00012345"));
    // CT-e 1201 insured at the demo insurer, as its trip order is.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL, SEGURADORA, APOLICE, "
                           "ID_SEGURADORA, SITUACAO_AVERBACAO) VALUES (91, 15501, 4, 'SEGURADORA PANTANAL', '7788-1', 1, 'P')"));
    // The row starts without NUMERO_AVERBACAO, so the protocol read back at the end can only come
    // from this run.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CTE_VIAGEM_PEDIDO_SEGURO (ID_CTE_VIAGEM_PEDIDO_SEGURO, "
                           "ID_CTE_VIAGEM_PEDIDO, ID_SEGURADORA) VALUES (91, 15551, 1)"));
    const QString chave = QStringLiteral("51240312345678000276570010000012011000012013");
    servidor.respondeAoReceber(chave, {{{"situacao", "AUTORIZADA"},
                                        {"cstat", "100"},
                                        {"motivo", "Autorizado o uso do CT-e"},
                                        {"nprotenvio", "151260000004411"},
                                        {"dtAutorizacao", "19/12/2026 10:05:12"},
                                        {"nct", "1201"},
                                        {"serie", "1"},
                                        {"xmlcteautorizado", "<cteProc versao=\"3.00\"><nCT>1201</nCT></cteProc>"}}});
    LimpaClausulaIn(14);
    InsereClausulaIn(14, 15550);
    const QString protocolo = FakeAverbacao::Resposta().protocolo;

    TF_eDoc janela;
    QString progresso;
    QString verde;
    // The handler has to be registered before gerenciarViagem, because the checks below rely on
    // the window having been used and closed by the time that call returns.
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        MarcaSomente(*e.Q_Viagem, "ID_CTE", 15501);
        e.btnEnvia->Click();
        progresso = e.RichProgresso->toPlainText();
        // Only the last line counts, judged by the colour of its first fragment. If it is not dark
        // green, verde stays empty and the comparison below fails.
        const QTextBlock ultima = e.RichProgresso->document()->lastBlock();
        if (ultima.begin().fragment().charFormat().foreground().color() == QColor(Qt::darkGreen))
            verde = ultima.text();
        ASSERT_TRUE(e.Q_Viagem->Locate(QStringLiteral("ID_CTE"), 15501));
        EXPECT_EQ(e.Q_Viagem->FieldByName(QStringLiteral("NUMERO_AVERBACAO"))->AsString(), protocolo);
        EXPECT_EQ(e.Q_Viagem->FieldByName(QStringLiteral("SITUACAO_AVERBACAO"))->AsString(), QStringLiteral("Aut"));
        // The endorsement's columns sit at the grid's right end.
        e.cxGridDBTViagem->horizontalScrollBar()->setValue(e.cxGridDBTViagem->horizontalScrollBar()->maximum());
        EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("GerenciadorEDocAverbacaoViagem.png")));
        e.Close();
    });
    janela.gerenciarViagem();
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(seguradora.chamadas().size(), 1u) << progresso.toStdString();
    // The text equals the xmlcteautorizado scripted above, which shows that the insurer got the
    // authorised document the server returned.
    EXPECT_EQ(seguradora.chamadas().front().parametros.value(QStringLiteral("xmlCTe")),
              QStringLiteral("<cteProc versao=\"3.00\"><nCT>1201</nCT></cteProc>"));
    EXPECT_EQ(verde, QStringLiteral("Averbação Seguro. CTe 1201 Averbado com Sucesso! Protocolo Averbação: ") + protocolo)
        << progresso.toStdString();
    EXPECT_EQ(db.value(QStringLiteral("SELECT NUMERO_AVERBACAO FROM TARVO_FIS.CTE_VIAGEM_PEDIDO_SEGURO "
                                      "WHERE ID_CTE_VIAGEM_PEDIDO_SEGURO = 91"))
                  .toString(),
              protocolo);
    EXPECT_FALSE(progresso.contains(QStringLiteral("senha-da-instalacao")));
}
