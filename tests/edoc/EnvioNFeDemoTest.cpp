// A demo settlement's entry invoice sent from the purchase order's page of the manager: typing,
// processing, authorised against the fake server with its protocol, time and XML stored.
#include "ConfereNFeTX2.h"
#include "FakeManagerEDoc.h"
#include "MarcaLinha.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TF_eDoc.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTextEdit>

// Sends one entry invoice of a demo settlement from the manager's purchase order page and checks
// what the send leaves in the window, the database and the server. The test first adjusts demo
// rows and scripts the server's answer, then calls gerenciarOrdemCompra. The handler registered
// with the modal driver marks the note, clicks send and copies what the window shows into local
// variables. Once the call returns, the stored row, the TX2 text and the recorded requests are
// compared with the scripted values. The port and the handler must both be in place before that
// call.
TEST(EnvioNFeDemo, ASettlementsEntryInvoiceIsAuthorisedWithItsProtocolAndXml)
{
    TestDb db;
    database::LoadDemo(db.session());
    ScriptedDialogs dialogs;
    ModalDriver modal;
    FakeManagerEDoc servidor;

    // The settlement's entry invoice of a producer, still in typing.
    const int nota =
        db.value(QStringLiteral("SELECT MIN(NF.ID_NOTA_FISCAL) FROM TARVO_NFE.NOTA_FISCAL NF "
                                "JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
                                "JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF "
                                "ON ANF.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
                                "WHERE ANF.TIPO_NOTA = 'F' AND NF.SITUACAO = 'D' "
                                "AND NE.ID_ORDEM_COMPRA_GADO IS NOT NULL"))
            .toInt();
    // MIN over no matching rows is null and converts to 0, so a demo without such a note stops
    // here instead of running on with an id that no row has.
    ASSERT_GT(nota, 0);
    const QVariantMap n{{QStringLiteral("N"), nota}};
    const int ordem =
        db.value(QStringLiteral(
                     "SELECT ID_ORDEM_COMPRA_GADO FROM TARVO_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = :N"),
                 n)
            .toInt();
    // The settlement's close opens the manager: its notes are managed once it is closed.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ENCERRADO = 1 WHERE ID_ORDEM_COMPRA_GADO = :O"),
            {{QStringLiteral("O"), ordem}});
    const int empresa =
        db.value(QStringLiteral("SELECT CODIGO_EMPRESA FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                 n)
            .toInt();
    // Parameters are kept by company. For a note of company 5, say, this copies company 2's row
    // under code 5 with the environment written as 2; a note of company 2 already has its row and
    // needs no copy.
    if (empresa != 2)
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                    "EDOC_USUARIO, EDOC_SENHA, EDOC_MOTIVOS_CONTINGENCIA, EDOC_DELIMITADOR, "
                    "IDENTIFICACAO_AMBIENTE_NFE) SELECT :E, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, "
                    "EDOC_SENHA, EDOC_MOTIVOS_CONTINGENCIA, EDOC_DELIMITADOR, 2 FROM TARVO_NFE.PARAMETROS "
                    "WHERE CODIGO_EMPRESA = 2"),
                {{QStringLiteral("E"), empresa}});
    // There is no WHERE clause, so the copied row and the original both point at the fake server,
    // whose port is known only at run time.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P"),
            {{QStringLiteral("P"), servidor.port()}});
    // The invoice has no key yet: the database gives it one as it enters processing.
    ASSERT_TRUE(db.value(QStringLiteral("SELECT CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"), n)
                    .isNull());
    // The number ties the checks together: it goes into the scripted answer and is looked for in
    // the key and in the progress lines.
    const int numero =
        db.value(
              QStringLiteral("SELECT NUMERO_DOCUMENTO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
              n)
            .toInt();
    // The server's certificate and environment, as an installed server answers them.
    servidor.defineVencimentoCertificado(
        QDate::currentDate().addDays(200).toString(QStringLiteral("dd/MM/yyyy")) +
        QStringLiteral(" 23:59:59"));
    servidor.defineResposta(QStringLiteral("nfce/status"),
                            QStringLiteral("AMBIENTE=Homologação|MODOATUAL=NORMAL"));
    const QString xml = QStringLiteral("<nfeProc versao=\"4.00\"><NFe/><protNFe/></nfeProc>");
    // The answer is scripted without naming a key, because the note has none until it enters
    // processing.
    servidor.defineAoReceber({{"situacao", "AUTORIZADA"},
                              {"cstat", "100"},
                              {"motivo", "Autorizado o uso da NF-e"},
                              {"nprotenvio", "150240000123456"},
                              {"dtAutorizacao", "19/12/2026 09:15:30"},
                              {"nnf", QString::number(numero)},
                              {"serie", "1"},
                              {"xmldestinatario", xml}});

    TF_eDoc janela;
    // Filled by the handler while the window is open and compared after the call has returned.
    QString situacaoNoEnvio;
    QString progresso;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        db::Query& lista = *e.Q_OrdemCompra;
        MarcaSomente(lista, "ID_NOTA_FISCAL", nota);
        e.btnEnvia->Click();
        // FieldByName reads the current row, so the note is located again after the send before
        // its situation and its mark are read.
        ASSERT_TRUE(e.Q_OrdemCompra->Locate(QStringLiteral("ID_NOTA_FISCAL"), nota));
        situacaoNoEnvio = e.Q_OrdemCompra->FieldByName(QStringLiteral("SITUACAO"))->AsString();
        EXPECT_EQ(e.Q_OrdemCompra->FieldByName(QStringLiteral("SEL"))->AsInteger(), 1) << "checked again";
        progresso = e.RichProgresso->toPlainText();
        EXPECT_TRUE(ui::SaveScreenshot(e, QStringLiteral("GerenciadorEDocEnvioNFe.png")));
        e.Close();
    });
    janela.gerenciarOrdemCompra(ordem);
    // A refusal would be told in a dialog, so even one counts as a failure, and its text goes into
    // the message.
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(situacaoNoEnvio, QStringLiteral("A"));
    // The checks below read the columns by position, 0 for SITUACAO up to 5 for ARQUIVO_TX2, so a
    // new column belongs at the end. TO_CHAR gives the date the same form as the scripted
    // dtAutorizacao, seconds included.
    const db::Result r =
        db.exec(QStringLiteral("SELECT SITUACAO, NUMERO_PROTOCOLO, TO_CHAR(DATA_AUTORIZACAO, "
                               "'dd/mm/yyyy hh24:mi:ss'), ARQUIVO_NFE, USUARIO_TRANSMISSAO, "
                               "ARQUIVO_TX2 FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                n);
    EXPECT_EQ(r.at(0, 0).toString(), QStringLiteral("A"));
    EXPECT_EQ(r.at(0, 1).toString(), QStringLiteral("150240000123456"));
    EXPECT_EQ(r.at(0, 2).toString(), QStringLiteral("19/12/2026 09:15:30"));
    EXPECT_EQ(r.at(0, 3).toString(), xml);
    EXPECT_FALSE(r.at(0, 4).toString().isEmpty());
    // The key the database gave it: the invoice's own, the same on the note and its invoice.
    const QString chave =
        db.value(QStringLiteral("SELECT CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"), n)
            .toString();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave, db.value(QStringLiteral("SELECT CHAVE_ACESSO_NFE FROM TARVO_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = :N"),
                              n)
                         .toString());
    // In an NF-e key the number follows the state (2 digits), year and month (4), CNPJ (14), model
    // (2) and series (3), so it starts at offset 25 and takes nine digits. toInt drops the leading
    // zeros: 000001234 gives 1234.
    EXPECT_EQ(chave.mid(25, 9).toInt(), numero);
    const QStringList texto = r.at(0, 5).toString().split(QStringLiteral("\r\n"));
    EXPECT_TRUE(texto.contains(QStringLiteral("ID_A03=NFe") + chave)) << "the real text went out";
    tx2::ConfereNFe(texto);

    // The lot held the note's own text and was consulted by its number.
    QString lote;
    QString consulta;
    // A later request to the same path overwrites the earlier one, so the last of each is what
    // gets checked.
    for (const auto& p : servidor.pedidos()) {
        if (p.caminho == QLatin1String("nfe/envia"))
            lote = p.valor(QStringLiteral("arquivo"));
        if (p.caminho == QLatin1String("nfe/consulta"))
            consulta = p.valor(QStringLiteral("Filtro"));
    }
    EXPECT_TRUE(lote.startsWith(QStringLiteral("NumLote="))) << lote.left(80).toStdString();
    EXPECT_TRUE(lote.contains(QStringLiteral("ID_A03=NFe") + chave));
    // If the lot's first line is "NumLote=123", section cuts it at the carriage return and mid(8)
    // drops the eight characters of "NumLote=", so the filter must read "lote=123".
    EXPECT_EQ(consulta, QStringLiteral("lote=") + lote.section(QLatin1Char('\r'), 0, 0).mid(8));
    EXPECT_TRUE(progresso.contains(QStringLiteral("NFe %1 adicionado ao lote.").arg(numero)))
        << progresso.toStdString();
    EXPECT_TRUE(progresso.contains(QStringLiteral("NFe: %1 : Autorizado o uso da NF-e").arg(numero)));
    EXPECT_FALSE(progresso.contains(QStringLiteral("Não foi possível")));
}
