// Undoing the demo shipping list's billing in the manager (15100: notes 15111 and 15112 in typing,
// the second with retained ICMS-ST units), the billing-date control of its buttons, and the
// reclassification web hook that tells a fake integration API of the undo after each commit.
#include "FakeHttpServer.h"
#include "PacoteComFalha.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "WebhookReclassificacao.h"

#include "database/ReferenceDatabase.h"
#include "edoc/TF_eDoc.h"
#include "edoc/TReclassificacao.h"
#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"

#include <QDate>
#include <QLocale>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>

namespace {

// Each test prepares rows in its own demo database, opens the shipping list in the manager window,
// queues the answers the dialogs will need and only then clicks, because the questions come up
// during the click. Afterwards it reads the outcome from three places: the database, the recorded
// dialog texts and the requests the fake server took. Selected notes are undone one by one, each
// in a transaction of its own, so the checks tell the first note (15111) from the second (15112).
// The web hook has to be configured before the click, since its call follows each row's commit.
const QString kConfirma = QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?");
// Asked after kConfirma has been answered with Yes, and only when a re-delivery row of the list
// was left unselected.
const QString kReentrega =
    QStringLiteral("Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. Deseja continuar?");
const QString kConcluido = QStringLiteral("Processamento Concluído!");
// A prefix, not a whole message: the reason follows the carriage return. Tests append the reason
// they expect, or check that the text is longer than this prefix.
const QString kWebhook = QStringLiteral("Erro ao comunicar com o WebHooks \r");
constexpr int kRomaneio = 15100;

// Googletest builds a new instance for each test, so database, queued answers and recorded dialogs
// start afresh. What is process-wide, such as the default locale, does not, and has to be put back
// by hand.
class DesfazerFaturamento : public ::testing::Test
{
protected:
    // By the time this body runs the members are built: m_regiao has already copied the default
    // locale in force, and db exists for the demo data to be loaded into.
    DesfazerFaturamento()
    {
        database::LoadDemo(db.session());
        // Set before a test body creates its window. qputenv takes bytes, hence toUtf8, and acts
        // on the whole process rather than on this fixture.
        qputenv("TARVO_ROLE_PASSWORD", database::RolePassword().toUtf8());
        // The module reads keys as the plant types numbers, whatever the process locale is.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    // Without this, the Brazilian number and date forms would stay the default for whatever runs
    // later in the same process.
    ~DesfazerFaturamento() override { QLocale::setDefault(m_regiao); }

    // The list's number goes into list 14 before Q_Romaneio opens, because opening is what fetches
    // the rows. With the seed alone that gives two rows, and they come up already selected: the
    // tests click undo straight after this call without marking anything.
    void abreRomaneio(TF_eDoc& j)
    {
        InsereClausulaIn(14, kRomaneio);
        j.PageControl1->SetActivePage(j.TabSheetRomaneio);
        j.Q_Romaneio->Open();
    }

    // QVariant::toInt turns a null into 0, so pass a COUNT query, where 0 can only mean that no
    // row matched.
    int conta(const QString& sql) const { return db.value(sql).toInt(); }
    // An outgoing note and its fiscal document share one number here, so each count gives 1 and
    // the sum is 2 while both rows exist. A false result means that at least one of the two is
    // gone.
    bool existeNota(int nota) const
    {
        return conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = %1").arg(nota)) +
                   conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = %1").arg(nota)) ==
               2;
    }
    // In these tests 'F' is the order's state while its billing stands and 'A' its state once the
    // billing was undone.
    QString situacaoPedido(int pedido) const
    {
        return db.value(QStringLiteral("SELECT SITUACAO FROM TARVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = %1").arg(pedido))
            .toString();
    }
    QVariant disponiveis(int controle) const
    {
        return db.value(QStringLiteral("SELECT UNIDADES_DISPONIVEIS FROM TARVO_VEN.CONTROLE_ICMSST_RETIDO "
                                       "WHERE ID_CONTROLE_ICMSST_RETIDO = %1")
                            .arg(controle));
    }
    // Both rows of the demo list as the seed leaves them.
    void esperaIntacto() const
    {
        EXPECT_TRUE(existeNota(15111));
        EXPECT_TRUE(existeNota(15112));
        EXPECT_EQ(situacaoPedido(15101), QStringLiteral("F"));
        EXPECT_EQ(situacaoPedido(15102), QStringLiteral("F"));
        // The undo recalculates balances before it deletes the control row. Control 15172 would
        // stand at 50 after a finished undo of note 15112, so 20 here shows that the recalculation
        // went back too, and not just the deletes.
        EXPECT_EQ(disponiveis(15171).toDouble(), 70);
        EXPECT_EQ(disponiveis(15172).toDouble(), 20);
        // A transaction still open would mean that the row was neither committed nor rolled back,
        // and later work on the session would be drawn into it.
        EXPECT_FALSE(db.database().InTransaction());
    }

    // These three bind the web hook helpers of the shared header to this fixture's database, so
    // that test bodies need not pass it along.
    void configuraWebhook(const QString& url) { ConfiguraWebhookReclassificacao(db, url); }
    int pendentes() const { return ChamadasPendentes(db); }
    static FakeHttpServer::Reply resposta(int status, const QByteArray& corpo) { return RespostaHttp(status, corpo); }

    // Default-constructed, so it holds the locale that was in force before the constructor body
    // changed it; the destructor needs that copy.
    QLocale m_regiao;
    // Fixture members outlive the test body, so a window declared inside a test is destroyed while
    // db and dialogs still exist.
    TestDb db;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(DesfazerFaturamento, TheBillingDateControlChecksEveryRowInNormalForm)
{
    // The demo notes are dated yesterday relative to the run, which is why the expected texts are
    // built from the current date instead of being fixed.
    const QDate ontem = QDate::currentDate().addDays(-1);
    const QString dia = ontem.toString(QStringLiteral("dd/MM/yyyy"));
    struct Caso
    {
        const char* nome;
        const char* situacao; // of the billing day's row; nullptr: no row
        int diasFaturamento;  // billing day relative to the notes' day
        QString mensagem;     // empty: passes
    };
    const QString depois = ontem.addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
    const QString antes = ontem.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    // The billing day's state is judged before any dates are compared: a missing row and state 'P'
    // give the same refusal, 'F' another. With state 'A' the days must match. An offset of 1 puts
    // billing today against notes of yesterday and names both days; an offset of -1 puts the notes
    // after the billing day and gives the other text.
    const Caso casos[] = {
        {"no row", nullptr, 0, QStringLiteral("Operação não permitida! A Data de Faturamento escolhida não foi aberta! ")},
        {"P", "P", 0, QStringLiteral("Operação não permitida! A Data de Faturamento escolhida não foi aberta! ")},
        {"F", "F", 0, QStringLiteral("Operação não permitida! A Data de Faturamento escolhida está Fechada! ")},
        {"earlier", "A", 1,
         QStringLiteral("Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida "
                        "na tela principal! (Data Saída Nota: ") +
             dia + QStringLiteral(" Data de Faturamento: ") + depois + QStringLiteral(")")},
        {"later", "A", -1, QStringLiteral("A Data Movimento ") + dia + QStringLiteral(" maior que a Data do Faturamento ") + antes},
        {"equal", "A", 0, QString()},
    };
    TF_eDoc janela;
    abreRomaneio(janela);
    // The control is exercised with this parameter at 1. The company set next matches
    // CODIGO_EMPRESA 1 in the rows inserted below.
    janela.vParametroDataFaturamento = 1;
    janela.vCodigoEmpresa = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The insert below uses the fixed key 1, so the previous case's row must go first; it
        // would also leave the "no row" case with a row.
        db.exec(QStringLiteral("DELETE FROM TARVO_FIS.CONTROLE_DATA_FATURAMENTO"));
        const QDate faturamento = ontem.addDays(c.diasFaturamento);
        if (c.situacao)
            db.exec(QStringLiteral("INSERT INTO TARVO_FIS.CONTROLE_DATA_FATURAMENTO (ID_CONTROLE_DATA_FATURAMENTO, "
                                   "CODIGO_EMPRESA, DATA_FATURAMENTO, SITUACAO) VALUES (1, 1, :D, :S)"),
                    {{QStringLiteral("D"), QDateTime(faturamento, QTime(0, 0))},
                     {QStringLiteral("S"), QLatin1String(c.situacao)}});
        // The window takes the billing day as text, in the same day/month/year form that the
        // messages show.
        janela.vDataFaturamento = faturamento.toString(QStringLiteral("dd/MM/yyyy"));
        dialogs.Clear();
        // The passing case calls the control by itself, since a button that got past it would go
        // on to send.
        if (c.mensagem.isEmpty()) {
            EXPECT_NO_THROW(janela.validarDatasFaturamento());
            EXPECT_EQ(dialogs.Count(), 0);
            continue;
        }
        // Both buttons stop before anything is sent.
        EXPECT_THROW(janela.btnEnviaClick(), platform::Abort);
        EXPECT_THROW(janela.btnResolveClick(), platform::Abort);
        // One dialog for each of the two buttons. The assertion stops the test here because the
        // records are then read by index.
        ASSERT_EQ(dialogs.Count(), 2);
        EXPECT_EQ(dialogs.Records().at(0).type, ui::mtError);
        EXPECT_EQ(dialogs.Records().at(0).text, c.mensagem);
        EXPECT_EQ(dialogs.Records().at(1).text, c.mensagem);
        // A refusal leaves by exception, so the button has to be usable again afterwards.
        EXPECT_TRUE(janela.btnEnvia->Enabled());
    }
    // A row in contingency is not the billing day's business.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIS.CONTROLE_DATA_FATURAMENTO"));
    // The billing-day table was just emptied, which the "no row" case shows to be a refusal.
    // Passing now proves that rows with FORMA_EMISSAO 5 are skipped, not that their day was
    // accepted.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5 WHERE ID_NOTA_FISCAL IN (15111, 15112)"));
    // The open query still holds the old FORMA_EMISSAO; reopening fetches the new one.
    janela.Q_Romaneio->Close();
    janela.Q_Romaneio->Open();
    EXPECT_NO_THROW(janela.validarDatasFaturamento());
    EXPECT_EQ(situacaoPedido(15101), QStringLiteral("F"));
}

TEST_F(DesfazerFaturamento, UndoingTwoRowsGivesBackOnlyTheSecondNotesIcmsStUnits)
{
    // An open title of the second note goes with the billing; an unrelated control row stays.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
                           "SEQUENCIAL_NOTA_SAIDA, VALOR) VALUES (15192, 1, '9102-1', 15112, 1250)"));
    // This row belongs to note 15198, which is not on the list. Its 95 available units have to
    // survive the recalculation that the undo sets off.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.CONTROLE_ICMSST_RETIDO (ID_CONTROLE_ICMSST_RETIDO, SEQUENCIAL_NOTA_ENTRADA, "
                           "SEQUENCIAL_NOTA_SAIDA, CODIGO_MATERIAL, UNIDADES_UTILIZADAS, UNIDADES_DISPONIVEIS) "
                           "VALUES (15173, 15160, 15198, 'M15121', 5, 95)"));
    TF_eDoc janela;
    abreRomaneio(janela);
    ASSERT_EQ(janela.Q_Romaneio->RecordCount(), 2);
    // Answers are queued by the question's text, and must be in place before the click that raises
    // it.
    dialogs.Answer(ui::mrYes, kConfirma);
    janela.btnDesfazerFaturamento->Click();

    // Two notes, yet one question and one closing message: both belong to the selection as a
    // whole, not to the row.
    EXPECT_EQ(dialogs.Texts(), (QStringList{kConfirma, kConcluido}));
    EXPECT_FALSE(existeNota(15111));
    EXPECT_FALSE(existeNota(15112));
    EXPECT_EQ(situacaoPedido(15101), QStringLiteral("A"));
    EXPECT_EQ(situacaoPedido(15102), QStringLiteral("A"));
    // The title carries no DATA_BAIXA, so it is deleted with its note. A title that has one blocks
    // the undo instead, as AWrittenOffTitleRefusesItsRowNamingTitleAndDate shows.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 15192")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = 15112")), 0);
    // The entry's 100 units less the 50 the other note holds.
    EXPECT_EQ(disponiveis(15172).toDouble(), 50);
    EXPECT_EQ(disponiveis(15173).toDouble(), 95);
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_TRUE(janela.btnEnvia->Enabled());
    // The test does not reopen the query, so the window refreshed it by itself and the undone
    // notes left the list.
    EXPECT_TRUE(janela.Q_Romaneio->IsEmpty());
}

TEST_F(DesfazerFaturamento, AFailureInTheSecondRowsDeleteLeavesTheFirstUndoneAndTheSecondAsItWas)
{
    // A temporary trigger exists only for the connection that created it, so it has to be made on
    // the session's own handle. The quoted table name contains the dot: schema and table form one
    // SQLite name. RAISE(ABORT) cancels the statement but leaves the transaction open, so the
    // rollback checked below is the work of the undo itself. Note 15111 has no control row, hence
    // nothing fires for it.
    sqlite3* banco = db.session().engine()->handle();
    ASSERT_EQ(sqlite3_exec(banco,
                           "CREATE TEMP TRIGGER FALHA_ICMSST BEFORE DELETE ON main.\"TARVO_VEN.CONTROLE_ICMSST_RETIDO\" "
                           "BEGIN SELECT RAISE(ABORT, 'controle travado'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    TF_eDoc janela;
    abreRomaneio(janela);
    dialogs.Answer(ui::mrYes, kConfirma);
    try {
        janela.btnDesfazerFaturamento->Click();
        ADD_FAILURE() << "the failure was not raised";
    } catch (const platform::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("controle travado"))) << e.message().toStdString();
    }
    sqlite3_exec(banco, "DROP TRIGGER FALHA_ICMSST", nullptr, nullptr, nullptr);

    // The first note's undo was committed before the second began, so the later failure cannot
    // bring it back.
    EXPECT_FALSE(existeNota(15111));
    EXPECT_EQ(situacaoPedido(15101), QStringLiteral("A"));
    // The recalculation ran before the delete failed and went back with it.
    EXPECT_TRUE(existeNota(15112));
    EXPECT_EQ(situacaoPedido(15102), QStringLiteral("F"));
    EXPECT_EQ(disponiveis(15171).toDouble(), 70);
    EXPECT_EQ(disponiveis(15172).toDouble(), 20);
    EXPECT_FALSE(db.database().InTransaction());
    // The exception leaves before the closing message, so the question is the only dialog.
    EXPECT_EQ(dialogs.Texts(), QStringList{kConfirma});
    // The buttons must come back on the failing path as well, or the window would stay locked
    // after an error.
    EXPECT_TRUE(janela.btnEnvia->Enabled());
    EXPECT_TRUE(janela.btnObservacoesRomaneio->Enabled());
}

TEST_F(DesfazerFaturamento, SelectionRefusalsAndTheReDeliveryQuestion)
{
    // A third order of the list was re-delivered with it and closed.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SITUACAO, SEQUENCIAL_ROMANEIO) "
                           "VALUES (15103, 1, 'F', 15100)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, CODIGO_EMPRESA) "
                           "VALUES (15113, 'D', 1)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SERIE, "
                           "ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (15113, 1, '1', 15113, "
                           "15100, 15103)"));
    // This row ties order 15103 to the list as a delivery; with it in place the query shows
    // REENTREGA as "Sim" for note 15113, which the lambda below verifies.
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.CONTROLE_PEDIDO_ENTREGAS (ID_CONTROLE_PEDIDO_ENTREGAS, SEQUENCIAL_PEDIDO, "
                           "SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (15103, 15103, 15100, 'F')"));
    TF_eDoc janela;
    abreRomaneio(janela);
    ASSERT_EQ(janela.Q_Romaneio->RecordCount(), 3);

    janela.btnDesmarcarTodos->Click();
    // The empty selection is refused before the confirmation is asked, so no answer needs to be
    // queued.
    EXPECT_THROW(janela.btnDesfazerFaturamento->Click(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Selecione uma nota para prosseguir!")});

    // An authorised note whose billing names no order may not be undone.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 15111"));
    // The refusal is provoked with both conditions together: the note is authorised and its
    // SEQUENCIAL_PEDIDO_FATURADO is empty.
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO_FATURADO = NULL WHERE SEQUENCIAL_NOTA_SAIDA = 15111"));
    janela.btnSelecionarTodos->Click();
    dialogs.Clear();
    EXPECT_THROW(janela.btnDesfazerFaturamento->Click(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(),
              QStringList{QStringLiteral("Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!")});
    // Only the state is put back; SEQUENCIAL_PEDIDO_FATURADO stays NULL. The note is still undone
    // at the end of the test, so being in typing is enough.
    db.exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 15111"));

    // The re-delivery row left out: the question, No changes nothing.
    auto soNormais = [&janela] {
        // Reopening brings the rows back selected, whatever earlier steps did, and the lambda then
        // unmarks the re-delivery alone. A failing ASSERT in here returns from the lambda, not
        // from the test.
        janela.Q_Romaneio->Close();
        janela.Q_Romaneio->Open();
        ASSERT_TRUE(janela.Q_Romaneio->Locate(QStringLiteral("ID_NOTA_FISCAL"), QVariant(15113)));
        EXPECT_EQ(janela.Q_Romaneio->FieldByName(QStringLiteral("REENTREGA"))->AsString(), QStringLiteral("Sim"));
        janela.Q_Romaneio->Edit();
        janela.Q_Romaneio->FieldByName(QStringLiteral("SEL"))->AsInteger = 0;
        janela.Q_Romaneio->Post();
    };
    soNormais();
    dialogs.Clear();
    dialogs.Answer(ui::mrYes, kConfirma);
    dialogs.Answer(ui::mrNo, kReentrega);
    // Answering No ends in a silent Abort: no error text and no closing message.
    EXPECT_THROW(janela.btnDesfazerFaturamento->Click(), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), (QStringList{kConfirma, kReentrega}));
    esperaIntacto();

    // No at the first question changes nothing either; Yes to both undoes the two rows only.
    soNormais();
    dialogs.Clear();
    dialogs.Answer(ui::mrNo, kConfirma);
    EXPECT_THROW(janela.btnDesfazerFaturamento->Click(), platform::Abort);
    esperaIntacto();
    // The selection is not rebuilt here. A refused question leaves the rows as they were marked,
    // so 15113 is still unselected and kReentrega comes up again.
    dialogs.Clear();
    dialogs.Answer(ui::mrYes, kConfirma);
    dialogs.Answer(ui::mrYes, kReentrega);
    janela.btnDesfazerFaturamento->Click();
    EXPECT_EQ(dialogs.Texts(), (QStringList{kConfirma, kReentrega, kConcluido}));
    EXPECT_FALSE(existeNota(15111));
    EXPECT_TRUE(existeNota(15113));
    EXPECT_EQ(situacaoPedido(15103), QStringLiteral("F"));
}

TEST_F(DesfazerFaturamento, AWrittenOffTitleRefusesItsRowNamingTitleAndDate)
{
    // DATA_BAIXA is what makes this title block the undo. The date is written through TO_DATE and
    // must come back in the message as day/month/year.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, "
                           "SEQUENCIAL_NOTA_SAIDA, VALOR, DATA_BAIXA) VALUES (15191, 1, '9101-1', 15111, 683.75, "
                           "TO_DATE('05/03/2026', 'dd/mm/yyyy'))"));
    TF_eDoc janela;
    abreRomaneio(janela);
    dialogs.Answer(ui::mrYes, kConfirma);
    try {
        janela.btnDesfazerFaturamento->Click();
        ADD_FAILURE() << "undone with a written-off title";
    } catch (const platform::Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("O título a receber 9101-1 foi baixado em 05/03/2026")))
            << e.message().toStdString();
    }
    // Only note 15111 has the title, but it is the first row: its exception ends the loop, so note
    // 15112 is not reached either.
    esperaIntacto();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 15191")), 1);
}

// --- the reclassification web hook -----------------------------------------------------------------

// The list's envelope is compared with its golden beside the other kinds' (ReclassificacaoTest).
TEST_F(DesfazerFaturamento, TheShippingListsReclassificationHasAHeaderOnlyForItsKindAndMovesOnlyChangedProducts)
{
    TReclassificacao dm;
    // Shows that the document can be built from the seed, so the empty results below come from the
    // changed arguments and not from missing data.
    ASSERT_TRUE(dm.Documento(QStringLiteral("15100"), QStringLiteral("D"), QStringLiteral("FAT")).has_value());

    // Another kind or an unknown list has no header: nothing to send.
    EXPECT_FALSE(dm.Documento(QStringLiteral("15100"), QStringLiteral("D"), QStringLiteral("OP")).has_value());
    EXPECT_FALSE(dm.Documento(QStringLiteral("abc"), QStringLiteral("D"), QStringLiteral("FAT")).has_value());

    // Boxes that keep their product make no move.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_PRODUTO = 15122 WHERE SEQUENCIAL_ITEM_PEDIDO = 15131"));
    FakeHttpServer api;
    configuraWebhook(api.url(QStringLiteral("/")));
    // Called directly, this function hands the refusal back as its result. Reached through the
    // undo button, the same text arrives as an exception with the kWebhook prefix.
    EXPECT_EQ(dm.Post_Reclassificacao(QStringLiteral("15100"), QStringLiteral("D"), QStringLiteral("FAT"), QStringLiteral("N")),
              QStringLiteral("Não foi encontrado o item para a Reclassificacao informada: 15100"));
    EXPECT_TRUE(api.requests().empty());
}

TEST_F(DesfazerFaturamento, NothingIsSentWithoutTheResourceOrStockAccountEntries)
{
    FakeHttpServer api;
    {
        // No resource: the undo goes on and sends nothing.
        TF_eDoc janela;
        // The server is already listening but no address was configured, so silence here comes
        // from the missing resource and not from a missing peer.
        abreRomaneio(janela);
        dialogs.Answer(ui::mrYes, kConfirma);
        janela.btnDesfazerFaturamento->Click();
        EXPECT_FALSE(existeNota(15111));
    }
    EXPECT_TRUE(api.requests().empty());
    // Without the resource no log entry is written either, so nothing is left waiting to be sent
    // later.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG")), 0);

    // Configured, but the list's boxes came from no stock-account entry.
    configuraWebhook(api.url(QStringLiteral("/")));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ITEM_PEDIDO_LOTE SET SEQ_CONTA_CORRENTE_ENTRADA = NULL"));
    EXPECT_FALSE(TReclassificacao::RomaneioComContaCorrente(kRomaneio));
    TF_eDoc janela;
    // Called directly because the block above has already undone both notes, leaving no row to
    // click on. A list without stock-account entries is passed over quietly, not treated as an
    // error.
    EXPECT_NO_THROW(janela.EnviaReclassificacao(QStringLiteral("15100"), QStringLiteral("D")));
    EXPECT_TRUE(api.requests().empty());
}

TEST_F(DesfazerFaturamento, TheSeededListsUndoReachesTheIntegrationAfterItsCommit)
{
    FakeHttpServer api;
    std::vector<int> notasAoChegar;
    const QString caminho = db.path();
    // The handler runs while the undo is waiting for its answer, so the count it takes is the
    // database as it stands at the moment of the call.
    api.setHandler([&](const FakeHttpServer::Request&) {
        // Read on a connection of its own: the undo must already be committed.
        auto sessao = db::Session::Embedded(caminho);
        notasAoChegar.push_back(
            sessao->Execute(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 15100"))
                .at(0, 0)
                .toInt());
        return resposta(200, R"({"status": "OK", "message": "recebido"})");
    });
    configuraWebhook(api.url(QStringLiteral("/")));
    TF_eDoc janela;
    abreRomaneio(janela);
    janela.resize(997, 607);
    // Taken before the click, since the undo empties the list.
    EXPECT_TRUE(ui::SaveScreenshot(janela, QStringLiteral("GerenciadorEDocDesfazerFaturamento.png")));
    dialogs.Answer(ui::mrYes, kConfirma);
    janela.btnDesfazerFaturamento->Click();
    EXPECT_EQ(dialogs.Texts(), (QStringList{kConfirma, kConcluido}));

    // One call per row of the list, each after its own row's commit.
    const auto pedidos = api.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    // The list starts with two notes. The first call must find 2 - 1 = 1 and the second 0; calls
    // made before their commits would have read 2 and 1, because another connection sees committed
    // rows only.
    EXPECT_EQ(notasAoChegar, (std::vector<int>{1, 0}));
    for (const auto& p : pedidos) {
        EXPECT_EQ(p.method, QByteArray("POST"));
        // The resource was configured with the server's root, so this path is added by the module.
        EXPECT_EQ(p.path(), QByteArray("/webhooks/reclassificacao"));
        const QJsonObject corpo = QJsonDocument::fromJson(p.body).object();
        EXPECT_EQ(corpo.value(QLatin1String("documento")).toString(), QStringLiteral("Reclassificacao"));
        EXPECT_EQ(corpo.value(QLatin1String("operacao")).toString(), QStringLiteral("delete"));
        EXPECT_EQ(corpo.value(QLatin1String("id_integracao")).toDouble(), kRomaneio);
    }
    // Calls that were answered are logged with RESOLVE_INTEGRACAO 0, one entry per row of the
    // list. The peer test below looks for 1, the mark of a call still pending.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG WHERE CHAVE = '15100' "
                                   "AND IDENTIFICADOR = 'EXCLUSÃO' AND RESOLVE_INTEGRACAO = 0")),
              2);
}

TEST_F(DesfazerFaturamento, ARowWhoseUnitOfWorkFailsSendsNothing)
{
    FakeHttpServer api;
    configuraWebhook(api.url(QStringLiteral("/")));
    TF_eDoc janela;
    abreRomaneio(janela);
    {
        // The named procedure fails only while this object lives. The block ends before the second
        // half, which needs the real procedure so that the document alone can stop the row.
        PacoteComFalha falha(QStringLiteral("TARVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO"));
        dialogs.Answer(ui::mrYes, kConfirma);
        EXPECT_THROW(janela.btnDesfazerFaturamento->Click(), platform::Exception);
    }
    esperaIntacto();
    // The call is made after the commit, so a row that never commits has nothing to announce.
    EXPECT_TRUE(api.requests().empty());

    // The document's own refusal stops the row the same way, with the web hook's text.
    db.exec(QStringLiteral("UPDATE TARVO_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_PRODUTO = 15122 WHERE SEQUENCIAL_ITEM_PEDIDO = 15131"));
    janela.Q_Romaneio->Close();
    janela.Q_Romaneio->Open();
    dialogs.Answer(ui::mrYes, kConfirma);
    try {
        janela.btnDesfazerFaturamento->Click();
        ADD_FAILURE() << "undone without the document";
    } catch (const platform::Exception& e) {
        // The whole text is compared. Since the notes stay intact, the document must be built
        // before the row's commit, even though it is sent after it.
        EXPECT_EQ(e.message(), kWebhook + QStringLiteral("Não foi encontrado o item para a Reclassificacao informada: 15100"));
    }
    esperaIntacto();
    EXPECT_TRUE(api.requests().empty());
}

namespace {

// Adds the parameter to the same fixture, so each peer's behaviour gets a fresh database and fresh
// dialogs.
class DesfazerFaturamentoPeer : public DesfazerFaturamento, public ::testing::WithParamInterface<CasoPeer>
{
};

} // namespace

TEST_P(DesfazerFaturamentoPeer, AFailedPostKeepsTheUndoLeavesTheCallPendingAndWarns)
{
    const CasoPeer& c = GetParam();
    FakeHttpServer api;
    {
        // Peer and window live in this block only; the checks that follow read what they left in
        // the database and in the dialog records.
        PeerReclassificacao peer(db, api, c);
        TF_eDoc janela;
        abreRomaneio(janela);
        dialogs.Answer(ui::mrYes, kConfirma);
        janela.btnDesfazerFaturamento->Click();
    }

    EXPECT_FALSE(existeNota(15111));
    EXPECT_FALSE(existeNota(15112));
    EXPECT_EQ(situacaoPedido(15101), QStringLiteral("A"));
    EXPECT_EQ(dialogs.LastText(), kConcluido);
    // A null aviso marks the peer whose answer counts as success: question and closing message,
    // nothing pending. The undo checks above apply to both kinds.
    if (!c.aviso) {
        EXPECT_EQ(dialogs.Count(), 2);
        EXPECT_EQ(pendentes(), 0);
        return;
    }
    // One warning per row, and each row's call waits in the log.
    ASSERT_EQ(dialogs.Count(), 4) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    // Record 0 is the question and record 3 the closing message, which leaves 1 and 2 for the two
    // notes' warnings.
    for (int i : {1, 2}) {
        const auto& aviso = dialogs.Records().at(i);
        EXPECT_EQ(aviso.type, ui::mtWarning);
        // An empty aviso means that the reason's wording is not fixed; then the prefix must merely
        // be followed by something.
        if (*c.aviso)
            EXPECT_EQ(aviso.text, kWebhook + QString::fromUtf8(c.aviso));
        else
            EXPECT_TRUE(aviso.text.startsWith(kWebhook) && aviso.text.size() > kWebhook.size()) << aviso.text.toStdString();
    }
    EXPECT_GE(pendentes(), 1);
    // Both notes call under the key 15100, yet exactly one entry may be pending with no
    // ID_RESOLVE_INTEGRACAO.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.INTEGRACAO_LOG WHERE CHAVE = '15100' "
                                   "AND RESOLVE_INTEGRACAO = 1 AND ID_RESOLVE_INTEGRACAO IS NULL")),
              1);
}

// Googletest builds the test names from nome, so each has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Respostas, DesfazerFaturamentoPeer, ::testing::ValuesIn(PeersReclassificacao()),
                         [](const ::testing::TestParamInfo<CasoPeer>& info) { return std::string(info.param.nome); });
