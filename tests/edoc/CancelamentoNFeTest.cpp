// The database side of an NF-e's cancellation on the demo's authorised outgoing note: the
// justification rule, the reception and destination the package receives, the cancellation
// run twice for one note, the cancelled note stored outside the replication, and a refusal that
// leaves everything as it was.
#include "DemoNFe.h"
#include "FakeManagerEDoc.h"
#include "PacoteComFalha.h"
#include "ScriptedDialogs.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TManagerEDoc.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"

#include <gtest/gtest.h>

namespace {

// The same key is written out as 7004 in notaSaida(), coluna() and several updates below, so a
// change here has to be made there too.
constexpr int kNota = 7004; // authorised, with two open receivable titles
// The fixture writes this key to the note's row and registers the server's XML under it, so both
// sides must keep using the same constant.
const QString kChave = QStringLiteral("50240312345678000195550010000000041000070041");
const QString kCancelaNFe = QStringLiteral("TARVO_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE");

// The arguments the package's cancellation was called with, while the object lives.
class CapturaCancelamento
{
public:
    // Wraps the registered cancellation instead of replacing it: each call is recorded and then
    // handed to the original, so the rows still change and a test can check both the arguments and
    // their effect.
    CapturaCancelamento()
    {
        auto& registro = db::sqlite::PackageRegistry::global();
        // The copy must be taken before the registration below reuses the name. The result of
        // find() is dereferenced at once, so the package has to be registered already.
        m_original = *registro.find(kCancelaNFe);
        registro.addProcedure(kCancelaNFe, m_original.modes,
                              [this](db::sqlite::Engine& e, QVector<QVariant>& args) {
                                  // The arguments are copied before the original runs, because it
                                  // receives them by non-const reference and could change them.
                                  chamadas.push_back(args);
                                  m_original.procedure(e, args);
                              });
    }
    // The wrapper holds this object's address, so the original has to be back in the registry
    // before the object goes away. Otherwise a later cancellation would call into a dead object.
    ~CapturaCancelamento()
    {
        db::sqlite::PackageRegistry::global().addProcedure(kCancelaNFe, m_original.modes,
                                                           m_original.procedure);
    }
    // A copy would be unknown to the registered lambda, which holds the first object's address,
    // and its destructor would put the original back while the first was still recording.
    CapturaCancelamento(const CapturaCancelamento&) = delete;
    CapturaCancelamento& operator=(const CapturaCancelamento&) = delete;

    // One entry per call, in call order. Positions count from 0: the justification is at 2 and the
    // reception at 5.
    std::vector<QVector<QVariant>> chamadas;

private:
    db::sqlite::Routine m_original;
};

class CancelamentoNFe : public ::testing::Test
{
protected:
    // Prepares the rows first and the window second: the fake server's port goes into company 2's
    // parameters before setarParametrosEDoc(2) is called. The last test repeats that pair to turn
    // the window to a closed port.
    CancelamentoNFe() : db(demoNFe())
    {
        db->exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 2"),
                 {{QStringLiteral("P"), servidor.port()}});
        db->exec(
            QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :K WHERE ID_NOTA_FISCAL = :N"),
            {{QStringLiteral("K"), kChave}, {QStringLiteral("N"), kNota}});
        // An ASSERT cannot be used in a constructor, so a failure here is recorded and the test
        // body still runs.
        EXPECT_TRUE(janela.Manager->setarParametrosEDoc(2, QVariant()));
        // The extra <resto/> after the closing tag is there to be cut off: the tests expect the
        // XML to end at </procCancNFe>.
        servidor.defineDocumento(kChave,
                                 {{"xmlcancdestinatario", "<procCancNFe>cancelada</procCancNFe><resto/>"}});
    }

    // The outgoing note and its titles as the cancellation leaves them.
    QStringList notaSaida() const
    {
        // Gives four texts in a fixed order: the note's status, its cancellation date, the fiscal
        // book remarks and the titles' statuses joined by commas. The titles are sorted by key, so
        // two snapshots can be compared as whole lists. A NULL comes out as an empty text.
        QStringList linhas;
        const db::Result r = db->exec(QStringLiteral(
            "SELECT NS.SITUACAO, TO_CHAR(NS.DATA_CANCELAMENTO, 'dd/mm/yyyy hh24:mi:ss'), "
            "NS.OBSERVACOES_LIVROS_FISCAIS, "
            "(SELECT LISTAGG(T.SITUACAO, ',') WITHIN GROUP (ORDER BY T.SEQUENCIAL_TITULO_RECEBER) FROM "
            "TARVO_FIN.TITULO_RECEBER T "
            "WHERE T.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA) FROM TARVO_MAT.NOTA_SAIDA NS "
            "WHERE NS.ID_NOTA_FISCAL = 7004"));
        for (int c = 0; c < 4; ++c)
            linhas << r.at(0, c).toString();
        return linhas;
    }

    // The text is pasted into the SELECT and not bound, so a caller may pass a whole expression
    // such as TO_CHAR(...) as well as a column name. It must come from the test's own literals.
    QVariant coluna(const char* nome) const
    {
        return db->value(QStringLiteral("SELECT %1 FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7004")
                             .arg(QLatin1String(nome)));
    }

    // Declared first so that the database exists before the server and the window are built, and
    // is destroyed after them.
    std::unique_ptr<TestDb> db;
    ScriptedDialogs dialogs;
    FakeManagerEDoc servidor;
    TF_eDoc janela;
};

} // namespace

TEST_F(CancelamentoNFe, AWindowCancellationRunsTwiceAndLeavesTheRowsOfOne)
{
    // The justification is left with the window first; executarCancelamentoNFe takes just the note
    // and the moment, and the text is expected to reach the outgoing note's remarks.
    janela.dadosCancelamento(QStringLiteral("Cliente desistiu da compra"), QString(), 0, 0, 0, true);
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")),
                      [&] { janela.executarCancelamentoNFe(kNota, QDateTime::currentDateTime()); });
    const QStringList primeira = notaSaida();
    EXPECT_EQ(primeira.value(0), QStringLiteral("C"));
    EXPECT_EQ(primeira.value(2), QStringLiteral("Cliente desistiu da compra"));

    // The second run carries a 2024 date while the first used the current time. If it wrote the
    // outgoing note again, the date in the snapshot would differ; the NF-e's own row, in contrast,
    // must take the 2024 date and the protocol.
    janela.setarSituacaoNFeCancelada(kNota, kChave, QStringLiteral("135240000000999"),
                                     QStringLiteral("16/03/2024 08:00:00"));
    EXPECT_EQ(notaSaida(), primeira) << "the second call changes nothing";
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("C"));
    EXPECT_EQ(coluna("NUMERO_PROTOCOLO_CANCELAMENTO").toString(), QStringLiteral("135240000000999"));
    EXPECT_EQ(coluna("XML_CANCELAMENTO").toString(), QStringLiteral("<procCancNFe>cancelada</procCancNFe>"));
    EXPECT_EQ(coluna("TO_CHAR(DATA_CANCELAMENTO, 'dd/mm/yyyy hh24:mi:ss')").toString(),
              QStringLiteral("16/03/2024 08:00:00"));
    // The replication mode is a state of the session, so it must be back at 0 once the cancelled
    // note has been stored.
    EXPECT_EQ(db->value(QStringLiteral("SELECT TARVO.PKG_RPL.IS_REPLICATION_MODE() FROM DUAL")).toInt(), 0);
}

TEST_F(CancelamentoNFe, TheJustificationAndTheReceptionTheDatabaseReceives)
{
    // List 1 is emptied and given just this note before Q_NFeSelecionada is opened, since each
    // case below edits the row the query stands on.
    LimpaClausulaIn(1);
    InsereClausulaIn(1, kNota);
    janela.Q_NFeSelecionada->Open();
    // Each case sets the possible sources of the justification and reception, then states which
    // one wins. In the first, no dialog is open, so the pending reception 5 is ignored and the
    // fixed text is used; in the last, the row's 8 wins over the pending 5.
    const struct
    {
        const char* nome;
        // The text given to dadosCancelamento. Blanks alone count as no text: with three spaces
        // here, the justification stored in the note's row is the one expected.
        QString pendente;
        QVariant guardada;
        bool dialogo;
        bool varios;
        int recepcaoPendente;
        int recepcaoDaLinha;
        QString justificativa;
        // An empty variant means that the package must receive no reception, as when the dialog is
        // open but the pending reception is 0.
        QVariant recepcao;
    } casos[] = {
        {"a status query of a note without its own",
         {},
         {},
         false,
         false,
         5,
         0,
         QStringLiteral("Erro na Digitação da Nota Fiscal"),
         {}},
        {"the note's own justification",
         QStringLiteral("   "),
         QStringLiteral("Nota emitida em duplicidade"),
         true,
         false,
         0,
         0,
         QStringLiteral("Nota emitida em duplicidade"),
         {}},
        {"the dialog's justification and reception", QStringLiteral("Cliente desistiu da compra"),
         QStringLiteral("Nota emitida em duplicidade"), true, false, 5, 0,
         QStringLiteral("Cliente desistiu da compra"), 5},
        {"several documents read by the shipping reader take each row's reception",
         QStringLiteral("Troca de produto"),
         {},
         true,
         true,
         5,
         8,
         QStringLiteral("Troca de produto"),
         8},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case cancels the same note, so its status goes back to 'P' and its stored
        // justification is replaced before the next one. An empty variant stores NULL.
        db->exec(
            QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P', JUSTIFICATIVA_CANCELAMENTO = :J "
                           "WHERE ID_NOTA_FISCAL = 7004"),
            {{QStringLiteral("J"), c.guardada}});
        // The outgoing note is reopened and its remarks emptied, so that the text checked at the
        // end of the pass can only come from this pass.
        db->exec(QStringLiteral(
            "UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', OBSERVACOES_LIVROS_FISCAIS = NULL "
            "WHERE ID_NOTA_FISCAL = 7004"));
        janela.dadosCancelamento(c.pendente, QString(), 0, c.recepcaoPendente, 0, true);
        janela.vDialogoCancelamentoAberto = c.dialogo;
        janela.vVariosDocumentosComLeitor = c.varios;
        // The row's reception is set through the dataset, which has to be in edit state before a
        // field is assigned and needs Post to keep the value.
        janela.Q_NFeSelecionada->Edit();
        janela.Q_NFeSelecionada->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsInteger =
            c.recepcaoDaLinha;
        janela.Q_NFeSelecionada->Post();
        // Created inside the loop, so each pass starts with no recorded calls and gives the
        // original procedure back before the next pass wraps it again.
        CapturaCancelamento captura;
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")),
                          [&] { janela.executarCancelamentoNFe(kNota, QDateTime::currentDateTime()); });
        // An ASSERT, because the lines below read the first call and would go out of range if
        // there were none.
        ASSERT_EQ(captura.chamadas.size(), 1u);
        EXPECT_EQ(captura.chamadas[0].size(), 7);
        EXPECT_EQ(captura.chamadas[0].value(2).toString(), c.justificativa);
        EXPECT_EQ(captura.chamadas[0].value(5), c.recepcao);
        EXPECT_EQ(notaSaida().value(2), c.justificativa);
    }
}

// Both halves compare against one snapshot. The first is refused by a title already written off,
// the second fails later, at the replication call, when the cancellation itself is no longer what
// stops it.
TEST_F(CancelamentoNFe, AWrittenOffTitleOrAFailedBlockLeavesTheNoteAsItWas)
{
    db->exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 7004"));
    // Taken after the status is set and before the title is written off, as the state both
    // refusals must leave.
    const QStringList antes = notaSaida();

    db->exec(
        QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = TO_DATE('02/04/2026', 'DD/MM/YYYY') "
                       "WHERE SEQUENCIAL_TITULO_RECEBER = 7405"));
    // The exception is caught by hand because its message is checked, including the write-off
    // date. If nothing is thrown, the text stays empty and the check below fails.
    QString erro;
    try {
        janela.setarSituacaoNFeCancelada(kNota, kChave, QStringLiteral("135240000000999"),
                                         QStringLiteral("16/03/2024 08:00:00"));
    } catch (const platform::Exception& e) {
        erro = e.message();
    }
    EXPECT_TRUE(
        erro.contains(QStringLiteral("foi baixado em 02/04/2026 e não pode ser excluído nem alterado")))
        << erro.toStdString();
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("P"));
    // The protocol is part of the same refusal: a number left on a note that is still 'P' would
    // mean that half of the cancellation was kept.
    EXPECT_TRUE(coluna("NUMERO_PROTOCOLO_CANCELAMENTO").isNull());
    EXPECT_EQ(notaSaida(), antes);

    // The write-off undone, a failure inside the replication block takes the cancellation back too.
    db->exec(QStringLiteral(
        "UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 7405"));
    // The title has to be free again before this: with the write-off still there, the first
    // refusal would also throw and the test would pass without reaching the replication call. The
    // failure stays in place until the test ends.
    PacoteComFalha falha(QStringLiteral("TARVO.PKG_RPL.ENABLE_REPLICATION_MODE"));
    EXPECT_THROW(janela.setarSituacaoNFeCancelada(kNota, kChave, QStringLiteral("135240000000999"),
                                                  QStringLiteral("16/03/2024 08:00:00")),
                 platform::Exception);
    // The failed call must not leave the session in replication mode either.
    EXPECT_EQ(db->value(QStringLiteral("SELECT TARVO.PKG_RPL.IS_REPLICATION_MODE() FROM DUAL")).toInt(), 0);
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("P"));
    EXPECT_EQ(notaSaida(), antes);
}

TEST_F(CancelamentoNFe, TheCancellationXmlOfEachKindOrNothing)
{
    EXPECT_EQ(janela.retornaXmlCancelamentoNFe(kChave),
              QStringLiteral("<procCancNFe>cancelada</procCancNFe>"));
    // Taken by value, so the requests that follow do not disturb it.
    const auto pedido = servidor.pedidos().back();
    EXPECT_EQ(pedido.caminho, QStringLiteral("nfe/consulta"));
    EXPECT_EQ(pedido.valor(QStringLiteral("Visao")), QStringLiteral("TspdNFe"));
    EXPECT_EQ(pedido.valor(QStringLiteral("Filtro")), QStringLiteral("chave=") + kChave);

    // The CT-e's XML is read from a field of its own, xmlctecancelamento, while the NF-e and the
    // MDF-e use xmlcancdestinatario. The trailing x must be cut off.
    servidor.defineDocumento(QStringLiteral("K-CTE"),
                             {{"xmlctecancelamento", "<procEventoCTe>c</procEventoCTe>x"}});
    EXPECT_EQ(janela.retornaXmlCancelamentoCTe(QStringLiteral("K-CTE")),
              QStringLiteral("<procEventoCTe>c</procEventoCTe>"));
    servidor.defineDocumento(QStringLiteral("K-MDFE"),
                             {{"xmlcancdestinatario", "<procCancMDFe>m</procCancMDFe>"}});
    EXPECT_EQ(janela.retornaXmlCancelamentoMDFe(QStringLiteral("K-MDFE")),
              QStringLiteral("<procCancMDFe>m</procCancMDFe>"));
    // Both kinds read the same field, so the view name is what tells an MDF-e request from an NF-e
    // one.
    EXPECT_EQ(servidor.pedidos().back().valor(QStringLiteral("Visao")), QStringLiteral("TspdMDFe"));

    // Without the closing tag, with a server exception or without a server: empty, never raised.
    EXPECT_TRUE(janela.retornaXmlCancelamentoMDFe(kChave).isEmpty());
    // The same key returned its XML at the start of the test, so an empty result now comes from
    // the exception and not from a missing document.
    servidor.excecao(QStringLiteral("nfe/consulta"), QStringLiteral("EspdManNFeException"),
                     QStringLiteral("falhou"));
    EXPECT_TRUE(janela.retornaXmlCancelamentoNFe(kChave).isEmpty());
    // The new port is written first and the parameters are set again after it; the row alone would
    // not show that the window had moved to the closed port.
    db->exec(QStringLiteral("UPDATE TARVO_NFE.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 2"),
             {{QStringLiteral("P"), FakeHttpServer::closedPort()}});
    janela.Manager->setarParametrosEDoc(2, QVariant());
    EXPECT_TRUE(janela.retornaXmlCancelamentoNFe(kChave).isEmpty());
}
