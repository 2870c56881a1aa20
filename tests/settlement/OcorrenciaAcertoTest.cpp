// The occurrences page of the settlement item window on demo settlement 403: the balance rule per
// producer kind, the silent drop of an untouched row, the automatic occurrences kept, and deleting the
// only occurrence of an invoice row with its payable titles as one unit of work.
#include "FaturamentoDetalheFixture.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <gtest/gtest.h>

namespace {

// The texts differ by producer kind: this one names the net value of the settlement and is
// expected while ACERTO_PESSOA_JURIDICA is 0, the next one names the invoice value and is expected
// when it is 1.
const QString kSaldoPF = QStringLiteral(
    "O Valor Líquido do Acerto menos a Soma (Créditos menos Débitos) das Ocorrências não pode ser menor que zero!");
const QString kSaldoPJ = QStringLiteral(
    "O Valor da Nota menos a Soma (Créditos menos Débitos) das Ocorrências não pode ser menor que zero!");
// The scripted answers are tied to this exact question, so it has to match the window's wording
// letter by letter.
const QString kConfirma = QStringLiteral("Confirma a exclusão desta Ocorrência?");

class OcorrenciaAcerto : public FaturamentoDetalheDemo
{
protected:
    // The base has to load the demo settlement first, because linha is read from it. If no invoice
    // row is found the value converts to 0 and the fatal assertion keeps the test body from
    // running.
    void SetUp() override
    {
        FaturamentoDetalheDemo::SetUp();
        linha = db.value(QStringLiteral("SELECT ID_ACERTO_NOTA_FISCAL FROM TARVO_PEC.ACERTO_NOTA_FISCAL "
                                        "WHERE ID_ACERTO = 403"))
                    .toInt();
        ASSERT_GT(linha, 0);
    }
    void Ocorrencia(int id, int codigo, double valor, const char* origem)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.OCORRENCIA_ACERTO (ID_OCORRENCIA_ACERTO, ID_ACERTO, DATA, "
                               "CODIGO_OCORRENCIA, OBSERVACAO, VALOR, ID_ACERTO_NOTA_FISCAL, ORIGEM) VALUES (:ID, "
                               "403, SYSDATE, :CODIGO, 'semeada', :VALOR, :LINHA, :ORIGEM)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("CODIGO"), codigo},
                 {QStringLiteral("VALOR"), valor},
                 {QStringLiteral("LINHA"), linha},
                 {QStringLiteral("ORIGEM"), QLatin1String(origem)}});
    }
    // This 403 is the sequence of the purchase invoice, while the 403 in the next two counts is
    // the settlement id. The three counts read the tables directly, so they show what is stored
    // and not what the window displays.
    int Titulos() { return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 403")); }
    int Linhas() { return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403")); }
    int Ocorrencias() { return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = 403")); }

    // Key of the invoice row of settlement 403, to which the seeded occurrences are attached.
    int linha = 0;
};

// Fills the current record without posting it. The query must already be in insert or edit state,
// which the callers reach through SpeedButton7; after a refused post the same record can be filled
// again.
void Digita(TF_ItemFaturamentoDetalhe& w, const QVariant& data, const QVariant& codigo, const QString& observacao,
            double valor)
{
    db::Query& q = *w.Q_OcorrenciaAcerto;
    q.FieldByName(QStringLiteral("DATA"))->Value = data;
    q.FieldByName(QStringLiteral("CODIGO_OCORRENCIA"))->Value = codigo;
    q.FieldByName(QStringLiteral("OBSERVACAO"))->AsString = observacao;
    q.FieldByName(QStringLiteral("VALOR"))->AsFloat = valor;
}

// The balance is invoice plus credits minus debits and may not fall below zero: 1000 + 100 -
// 1100.01 = -0.01 is refused, 1000 + 100 - 1100.00 = 0 passes. The demonstrative 5000 would upset
// one of the two results if it counted, as a credit by letting the first pass, as a debit by
// refusing the second.
TEST_F(OcorrenciaAcerto, ADebitIsRefusedOnlyPastTheInvoiceRowAndItsCredits)
{
    // An invoice row of 1,000.00 with a credit of 100.00 and a demonstrative line that counts nowhere.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_NOTA_FISCAL SET VALOR = 1000 WHERE ID_ACERTO = 403"));
    Ocorrencia(9001, 2, 100, "M");
    Ocorrencia(9002, 4, 5000, "M");
    // Today is taken from the database and cut to midnight, so the typed date follows the same
    // clock as the SYSDATE of the seeded rows.
    const QDateTime hoje = db.value(QStringLiteral("SELECT TRUNC(SYSDATE) FROM DUAL")).toDateTime();
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        db::Query& q = *w.Q_OcorrenciaAcerto;
        ASSERT_EQ(q.RecordCount(), 2);
        // A new row left untouched disappears without a word; a blank remark is named.
        dialogs.Clear();
        w.SpeedButton7->Click();
        ASSERT_EQ(q.State(), db::DataSetState::Insert);
        // The new row already carries its origin and its invoice row, yet it still counts as
        // untouched: these defaults do not keep it from being dropped below.
        EXPECT_EQ(q.FieldByName(QStringLiteral("ORIGEM"))->AsString(), QStringLiteral("M"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("ID_ACERTO_NOTA_FISCAL"))->AsInteger(), linha);
        // Post ends in a silent Abort here even though nothing is wrong. The insert is cancelled
        // on the way, which the return to Browse and to the two seeded rows shows.
        EXPECT_THROW(q.Post(), platform::Abort);
        EXPECT_EQ(q.State(), db::DataSetState::Browse);
        EXPECT_EQ(q.RecordCount(), 2);
        EXPECT_TRUE(dialogs.Texts().isEmpty());
        w.SpeedButton7->Click();
        // Date, code and amount are valid, so the blank remark is the sole reason for the refusal.
        // The insert stays open, and the next attempt types over the same record.
        Digita(w, hoje, 1, QString(), 10);
        EXPECT_THROW(q.Post(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Observação da Ocorrência não informada!"));
        Digita(w, hoje, 77, QStringLiteral("código inexistente"), 10);
        EXPECT_THROW(q.Post(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Código da Ocorrência não cadastrado!"));

        struct Caso
        {
            bool pessoaJuridica;
            double debito;
            QString recusa; // empty: accepted
        };
        // The refused cases come first because they leave the insert open for the next one, while
        // the accepted case posts the record and ends it. At the same amount of 1100.01 the two
        // producer kinds differ in the message and not in the outcome.
        const Caso casos[] = {
            {false, 1100.01, kSaldoPF},
            {true, 1100.01, kSaldoPJ},
            {false, 1100.00, QString()},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.debito);
            // The producer kind is switched on the open settlement record, so one window serves
            // both rules.
            w.Acerto().FieldByName(QStringLiteral("ACERTO_PESSOA_JURIDICA"))->AsFloat = c.pessoaJuridica ? 1 : 0;
            dialogs.Clear();
            Digita(w, hoje, 1, QStringLiteral("Frete descontado"), c.debito);
            if (!c.recusa.isEmpty()) {
                EXPECT_THROW(q.Post(), platform::Abort);
                EXPECT_EQ(dialogs.Texts(), QStringList{c.recusa});
                // A refusal for the balance keeps the typed row in insert state, unlike the
                // untouched row, which is discarded.
                EXPECT_EQ(q.State(), db::DataSetState::Insert);
                continue;
            }
            // A mode is put in place before the post so that finding it empty afterwards shows the
            // post cleared it.
            w.Faturamento().situacao_acerto = QStringLiteral("N");
            q.Post();
            EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(QLatin1Char('/')).toStdString();
        }
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = 403 "
                                       "AND CODIGO_OCORRENCIA = 1 AND VALOR = 1100 AND ORIGEM = 'M'")),
                  1);
        // The stored row comes back in edit, with the save's mode emptied.
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
        EXPECT_TRUE(w.Faturamento().situacao_acerto.isEmpty());
        // The two seeded rows plus the accepted debit.
        EXPECT_EQ(q.RecordCount(), 3);
        w.PageControl1->SetActivePage(w.TabSheetOcorrencias);
        EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("ItemFaturamentoOcorrencias.png")));
    });
}

TEST_F(OcorrenciaAcerto, AutomaticOccurrencesStayAndAManualOneGoesWithTheInvoiceTitles)
{
    Ocorrencia(9001, 1, 50, "A");
    Ocorrencia(9002, 1, 60, "I");
    // The occurrences' titles go with them, below the net value.
    AceitaTitulosMenores();
    // Both counts are taken before any deletion and serve as the baseline that each failed attempt
    // must leave as it was. The assertion that titles exist gives the final count of zero its
    // meaning.
    const int titulos = Titulos();
    const int linhas = Linhas();
    ASSERT_GT(titulos, 0);
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        db::Query& q = *w.Q_OcorrenciaAcerto;
        ASSERT_EQ(q.RecordCount(), 2);
        dialogs.Clear();
        // Origin A is refused with a message that points to the undo command, while origin I,
        // tried next, is kept without a word. Both rows must still be stored afterwards.
        ASSERT_TRUE(q.Locate(QStringLiteral("ID_OCORRENCIA_ACERTO"), 9001));
        w.SpeedButton10->Click();
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Ocorrência de cálculo de TFSA automático deve ser "
                                                              "excluído através do \"Desfazer TFSA\"?")});
        ASSERT_TRUE(q.Locate(QStringLiteral("ID_OCORRENCIA_ACERTO"), 9002));
        dialogs.Clear();
        w.SpeedButton10->Click();
        EXPECT_TRUE(dialogs.Texts().isEmpty());
        EXPECT_EQ(Ocorrencias(), 2);
    });

    // The only occurrence of the row: a paid advance title on the invoice refuses with the listing.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.OCORRENCIA_ACERTO"));
    // A single manual occurrence is the case in which deleting it also removes the invoice's
    // titles and the payment lines.
    Ocorrencia(9003, 1, 70, "M");
    // The settlement date DATA_BAIXA makes this title a paid one. Being tied to invoice 403, it
    // also raises Titulos by one, hence the titulos + 1 below.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, VALOR, "
                           "SEQUENCIAL_NOTA_ENTRADA, DATA_BAIXA) VALUES (9501, 1, 80, 403, DATE '2024-03-05')"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        dialogs.Clear();
        // Even with a yes waiting for the question, the paid title stops the deletion. The listing
        // shows its key and its date, 2024-03-05 written as 05/03/2024.
        dialogs.Answer(ui::mrYes, kConfirma);
        EXPECT_THROW(w.SpeedButton10->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção!\r\rO Acerto não pode ser modificado. Existem títulos "
                                                     "a pagar baixados.\rChave     Data Baixa\r9501    05/03/2024\r"));
        EXPECT_EQ(Ocorrencias(), 1);
        EXPECT_EQ(Titulos(), titulos + 1);
        EXPECT_EQ(Linhas(), linhas);
        EXPECT_EQ(w.Q_OcorrenciaAcerto->RecordCount(), 1);
    });

    // Without it: a failure at any statement after the question leaves occurrence, titles and lines;
    // once nothing fails, all of them go together.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE "
                           "SEQUENCIAL_TITULO_PAGAR = 9501"));
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        db::sqlite::Engine& engine = *db.session().engine();
        // A first round answered with No measures how many statements run up to the question. That
        // number, guardas, is the offset that puts each failure after it: with 6 such statements,
        // n = 1 would make the seventh fail.
        dialogs.Answer(ui::mrNo, kConfirma);
        const qint64 antes = engine.statementsRun();
        w.SpeedButton10->Click();
        const qint64 guardas = engine.statementsRun() - antes;
        int falhas = 0;
        // Each round fails one statement later than the one before, until n passes the last
        // statement and the deletion succeeds. The limit of 200 only keeps the loop finite.
        for (qint64 n = 1; n < 200; ++n) {
            SCOPED_TRACE(n);
            dialogs.Clear();
            // The question is asked again on every click, so each round needs its own answer.
            dialogs.Answer(ui::mrYes, kConfirma);
            engine.failStatement(guardas + n);
            try {
                w.SpeedButton10->Click();
                // Reached when the armed failure lay beyond the last statement. It is still
                // pending then and has to be disarmed before the counts after the loop run their
                // own queries.
                engine.failStatement(0);
                break;
            } catch (const platform::DatabaseError&) {
                ++falhas;
            }
            // Disarmed before the checks, which send statements through the same engine and must
            // not be the ones to fail.
            engine.failStatement(0);
            ASSERT_EQ(Ocorrencias(), 1);
            ASSERT_EQ(Titulos(), titulos);
            ASSERT_EQ(Linhas(), linhas);
            ASSERT_EQ(w.Q_OcorrenciaAcerto->RecordCount(), 1);
            // The window also has to remain usable: the settlement is still in edit, so the next
            // round can simply click again.
            ASSERT_EQ(w.Acerto().State(), db::DataSetState::Edit);
        }
        // At least four rounds must have failed. With fewer, the rollback would have been tried on
        // too few statements to say anything about the deletion as one unit.
        EXPECT_GT(falhas, 3);
        EXPECT_EQ(Ocorrencias(), 0);
        EXPECT_EQ(Titulos(), 0);
        EXPECT_EQ(Linhas(), 0);
        EXPECT_EQ(w.Q_OcorrenciaAcerto->RecordCount(), 0);
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
    });
}

TEST_F(OcorrenciaAcerto, TheCodeIsCheckedOnLeavingItsCellAndFoundByTheKindSearch)
{
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        db::Query& q = *w.Q_OcorrenciaAcerto;
        // The column is looked up by its field, so the test does not depend on the order of the
        // grid's columns.
        ui::Column* codigo = w.DBGrid4->ColumnByField(QStringLiteral("CODIGO_OCORRENCIA"));
        w.SpeedButton7->Click();
        q.FieldByName(QStringLiteral("CODIGO_OCORRENCIA"))->AsInteger = 77;
        dialogs.Clear();
        // The exit handler is called directly, without moving the focus. Its Abort is what holds
        // the user in the cell, and the selected index must still be that of the code column.
        EXPECT_THROW(w.DBGrid4ColExit(codigo), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Código da Ocorrência não cadastrado!")});
        EXPECT_EQ(w.DBGrid4->SelectedIndex(), codigo->Index());
        q.FieldByName(QStringLiteral("CODIGO_OCORRENCIA"))->AsInteger = 2;
        w.DBGrid4ColExit(codigo);
        // A valid code also fills in the description of its kind on the row.
        EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_TIPO"))->AsString(), QStringLiteral("Crédito"));

        // F3 in the code cell offers the kinds; the chosen one fills the row and the remark is next.
        ModalDriver pesquisa;
        QStringList oferecidos;
        // The loop leaves the search query at its end, so the wanted kind has to be located before
        // OK, which takes the current row.
        pesquisa.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& d) {
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidos << d.Query->FieldByName(QStringLiteral("Código"))->AsString();
            ASSERT_TRUE(d.Query->Locate(QStringLiteral("Código"), 4));
            d.B_OK->Click();
        });
        // The search is started with the code column selected, as it is when the user presses F3
        // there.
        w.DBGrid4->SetSelectedIndex(codigo->Index());
        w.PesquisaOcorrencia();
        EXPECT_EQ(oferecidos.size(), 5);
        EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_OCORRENCIA"))->AsInteger(), 4);
        EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_TIPO"))->AsString(), QStringLiteral("Demonstrativo"));
        EXPECT_EQ(w.DBGrid4->SelectedField()->FieldName(), QStringLiteral("OBSERVACAO"));
        // The row has neither date nor remark and is cancelled, so that closing the window does
        // not meet a half-filled insert.
        q.Cancel();
    });
}

TEST_F(OcorrenciaAcerto, AFailedWriteAfterThePostStoresNothingAndRestoresTheMode)
{
    const QDateTime hoje = db.value(QStringLiteral("SELECT TRUNC(SYSDATE) FROM DUAL")).toDateTime();
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        db::sqlite::Engine& engine = *db.session().engine();
        db::Query& q = *w.Q_OcorrenciaAcerto;
        int falhas = 0;
        // Same stepping failure as in the deletion test, with a fixed offset of 2 for the reads
        // that open the post: n = 1 fails the third statement, n = 2 the fourth, until a post gets
        // through.
        for (qint64 n = 1; n < 100; ++n) {
            SCOPED_TRACE(n);
            // A failed post leaves no row behind, so each round has to insert and fill a new one.
            w.SpeedButton7->Click();
            Digita(w, hoje, 1, QStringLiteral("Frete descontado"), 10);
            w.Faturamento().situacao_acerto = QStringLiteral("N");
            // The post's own checks read first; the failure lands among the writes and reloads after it.
            engine.failStatement(n + 2);
            try {
                q.Post();
                engine.failStatement(0);
                break;
            } catch (const platform::DatabaseError&) {
                // Only a database error counts as an expected failure. An Abort from one of the
                // post's own checks is not caught here and would make the test fail.
                ++falhas;
            }
            engine.failStatement(0);
            ASSERT_EQ(Ocorrencias(), 0);
            ASSERT_EQ(q.RecordCount(), 0);
            // The successful post empties the mode, so after a failure it must have been put back;
            // otherwise a second attempt would run without the mode that the user's save had
            // chosen.
            ASSERT_EQ(w.Faturamento().situacao_acerto, QStringLiteral("N"));
            ASSERT_EQ(w.Acerto().State(), db::DataSetState::Edit);
        }
        EXPECT_GT(falhas, 2);
        EXPECT_EQ(Ocorrencias(), 1);
        EXPECT_TRUE(w.Faturamento().situacao_acerto.isEmpty());
    });
}

TEST_F(OcorrenciaAcerto, MovingToAnotherInvoiceRowDropsAnUntouchedRowAndStopsAtABlankDate)
{
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        db::Query& q = *w.Q_OcorrenciaAcerto;
        w.SpeedButton7->Click();
        // A remark alone is enough to make the row count as touched, so it is checked instead of
        // dropped, and the missing date is reported.
        q.FieldByName(QStringLiteral("OBSERVACAO"))->AsString = QStringLiteral("sem data");
        dialogs.Clear();
        // The scroll handler is called directly to stand for a move to another invoice row. Its
        // Abort keeps the insert open, so the typed remark is not lost.
        EXPECT_THROW(w.Q_AcertoNotaFiscalAfterScroll(), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Data da Ocorrência não informada!")});
        EXPECT_EQ(q.State(), db::DataSetState::Insert);
        q.Cancel();
        // The same move with a row that was never typed in: no message, the insert is gone and
        // nothing is stored.
        w.SpeedButton7->Click();
        dialogs.Clear();
        w.Q_AcertoNotaFiscalAfterScroll();
        EXPECT_TRUE(dialogs.Texts().isEmpty()) << dialogs.Texts().join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(q.State(), db::DataSetState::Browse);
        EXPECT_EQ(q.RecordCount(), 0);
        EXPECT_EQ(Ocorrencias(), 0);
    });
}

} // namespace
