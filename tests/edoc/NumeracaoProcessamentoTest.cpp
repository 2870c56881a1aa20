// A note entering processing gets its number and key from the database in the same unit of work:
// the plant's own entry and outgoing notes, a number taken when the invoice has none, a key kept
// when there is one, someone else's note untouched, and a failure at any step leaving every row
// as it was.
#include "ConfereNFeTX2.h"
#include "DemoNFe.h"
#include "ScriptedDialogs.h"
#include "edoc/SituacaoNFe.h"
#include "edoc/TManagerEDoc.h"
#include "platform/db/sqlite/Engine.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// Moves notes into processing with edoc::setarSituacaoNFeProcessamento and checks the number and
// access key written to the note and its invoice. The fixture adds outgoing note 99001 without
// number or key to the demo rows; linha and estado flatten rows into strings so that whole states
// can be compared. One test follows successful numbering and its repetition, the next blocks one
// write at a time with a temporary trigger and expects the earlier state back. A separate test
// without the fixture applies the same key checks to the demo's authorised documents.
class NumeracaoProcessamento : public ::testing::Test
{
protected:
    NumeracaoProcessamento() : db(demoNFe())
    {
        // An outgoing note of company 2 typed without its number yet.
        db->exec(QStringLiteral(
            "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ESPECIE, SERIE, "
            "DATA_EMISSAO, ORIGEM, ID_NOTA_FISCAL) VALUES (99001, 2, NULL, 'NFe', '1', TRUNC(SYSDATE), 'M', 99001)"));
        // The note and its invoice are tied twice, by ID_NOTA_FISCAL and by SEQUENCIAL_NOTA, both
        // 99001. Company, series and kind must agree with the invoice row and with the arguments
        // used later to ask for the free number.
        db->exec(QStringLiteral(
            "INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, SEQUENCIAL_NOTA, TIPO_NOTA, "
            "EMITENTE, CODIGO_EMPRESA, SERIE, ESPECIE, TIPO_DOCUMENTO) VALUES (99001, 'D', 1, 99001, 'NS', 1, 2, '1', "
            "'NFe', 1)"));
    }

    // Joins the columns of the first row with a bar. A NULL column leaves an empty place, while a
    // missing row gives an empty string, so the two stay distinguishable when there are several
    // columns.
    QString linha(const char* sql, int id) const
    {
        QStringList valores;
        const db::Result r = db->exec(QString::fromLatin1(sql), {{QStringLiteral("ID"), id}});
        for (int c = 0; r.rowCount() && c < r.columnCount(); ++c)
            valores << r.at(0, c).toString();
        return valores.join(QLatin1Char('|'));
    }

    // The rows the step may write, for comparing before and after.
    QString estado(int nota) const
    {
        // The result has three parts separated by slashes: note, entry invoice, outgoing invoice.
        // For 99001 before processing, with no entry invoice, it reads 'D|||//|'.
        return linha("SELECT SITUACAO, NUMERO_DOCUMENTO, NUMERO_NOTA, CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL "
                     "WHERE ID_NOTA_FISCAL = :ID",
                     nota) +
               QLatin1Char('/') +
               linha("SELECT NOTA_ENTRADA, CHAVE_ACESSO_NFE FROM TARVO_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = :ID", nota) +
               QLatin1Char('/') +
               linha("SELECT NOTA_SAIDA, CHAVE_ACESSO_NFE FROM TARVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :ID", nota);
    }

    QString chave(int nota) const
    {
        return db->value(QStringLiteral("SELECT CHAVE_ACESSO FROM TARVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                         {{QStringLiteral("ID"), nota}})
            .toString();
    }

    std::unique_ptr<TestDb> db;
    ScriptedDialogs dialogs;
};

TEST_F(NumeracaoProcessamento, AnOwnNoteGetsItsInvoicesNumberAndAKeyThatAgreesWithItsRows)
{
    const int entrada = 1001; // the demo settlement's invoice, in typing, without a key
    // Asked before anything is processed, with the company, kind and series of note 99001. The
    // test expects processing to assign this very number, so asking for it must not use it up.
    const int numeroLivre = db->value(QStringLiteral("SELECT TARVO_MAT.GERAR_NUMERO_NFE(2, 'NS', '1', 'NFe') FROM DUAL")).toInt();
    const struct
    {
        const char* nome;
        int nota;
        const char* invoice; // the invoice's number, sequence and month
        int numero;          // 0: the invoice's own
    } casos[] = {
        {"an entry note", entrada,
         "SELECT NOTA_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, TO_CHAR(DATA_EMISSAO, 'yymm') FROM TARVO_MAT.NOTA_ENTRADA "
         "WHERE ID_NOTA_FISCAL = :ID",
         0},
        {"an outgoing note without a number", 99001,
         "SELECT NOTA_SAIDA, SEQUENCIAL_NOTA_SAIDA, TO_CHAR(DATA_EMISSAO, 'yymm') FROM TARVO_MAT.NOTA_SAIDA "
         "WHERE ID_NOTA_FISCAL = :ID",
         numeroLivre},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(chave(c.nota).isEmpty());
        edoc::setarSituacaoNFeProcessamento(c.nota);
        // Read only after the call, because the outgoing invoice has no number until then. Index 0
        // is the number, 1 the sequence and 2 the year and month.
        const QStringList invoice = linha(c.invoice, c.nota).split(QLatin1Char('|'));
        const QString k = chave(c.nota);
        // An assertion, not an expectation, since the checks below cut the key at fixed positions.
        ASSERT_EQ(k.size(), 44) << k.toStdString();
        // The last of the 44 digits is the check digit, recalculated here from the first 43.
        EXPECT_EQ(tx2::DigitoChave(k.left(43)), k.mid(43).toInt());
        EXPECT_EQ(k.mid(2, 4), invoice.at(2));
        EXPECT_EQ(k.mid(25, 9).toInt(), invoice.at(0).toInt());
        // Eight digits starting at offset 35 hold the invoice's sequence, padded with zeros: 99001
        // appears as 00099001, and toInt drops the padding. Offset 34, between this field and the
        // number, is not compared.
        EXPECT_EQ(k.mid(35, 8).toInt(), invoice.at(1).toInt());
        if (c.numero) {
            EXPECT_EQ(invoice.at(0).toInt(), c.numero);
        }
        // Takes only the note's own part of the state. NUMERO_DOCUMENTO and NUMERO_NOTA must both
        // hold the invoice's number, which is why %1 appears twice.
        EXPECT_EQ(estado(c.nota).section(QLatin1Char('/'), 0, 0),
                  QStringLiteral("P|%1|%1|%2").arg(invoice.at(0), k));
        EXPECT_TRUE(estado(c.nota).contains(QStringLiteral("%1|%2").arg(invoice.at(0), k))) << "the invoice's too";

        // Entering processing again keeps number and key.
        edoc::setarSituacaoNFeProcessamento(c.nota);
        EXPECT_EQ(chave(c.nota), k);
    }

    // A key already given stays; someone else's note gets nothing.
    const QString dada = chave(7261);
    // Puts the note back in typing first, so that the call has a change of status to make while
    // the key must stay the same.
    db->exec(QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 7261"));
    edoc::setarSituacaoNFeProcessamento(7261);
    EXPECT_EQ(chave(7261), dada);
}

// Each case blocks a different write of the numbering: first the invoice's number, then the note's
// number, the note's key and the invoice's key. A later failure therefore has more earlier writes
// to undo.
TEST_F(NumeracaoProcessamento, AFailureAtAnyStepLeavesEveryRowAsItWas)
{
    // The triggers must be created on the engine's own connection, because SQLite shows a TEMP
    // trigger only to the connection that made it.
    sqlite3* banco = db->session().engine()->handle();
    const struct
    {
        const char* nome;
        const char* gatilho;
    } casos[] = {
        {"the invoice's number", "BEFORE UPDATE OF NOTA_SAIDA ON main.\"TARVO_MAT.NOTA_SAIDA\""},
        {"the note's number", "BEFORE UPDATE OF NUMERO_DOCUMENTO ON main.\"TARVO_NFE.NOTA_FISCAL\""},
        {"the note's key", "BEFORE UPDATE OF CHAVE_ACESSO ON main.\"TARVO_NFE.NOTA_FISCAL\""},
        {"the invoice's key", "BEFORE UPDATE OF CHAVE_ACESSO_NFE ON main.\"TARVO_MAT.NOTA_SAIDA\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString antes = estado(99001);
        // RAISE(ABORT) undoes just the statement that fired the trigger and leaves the transaction
        // open. Writes made before it disappear only if the numbering rolls back its whole unit of
        // work, which is what the comparison of states proves.
        ASSERT_EQ(sqlite3_exec(banco,
                               (QStringLiteral("CREATE TEMP TRIGGER FALHA_NUMERACAO ") + QLatin1String(c.gatilho) +
                                QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'passo travado'); END;"))
                                   .toUtf8()
                                   .constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        try {
            edoc::setarSituacaoNFeProcessamento(99001);
            ADD_FAILURE() << "the failure must be raised";
        } catch (const std::exception& e) {
            // The error must carry both the step's own introduction and the original cause from
            // the trigger.
            EXPECT_TRUE(MensagemErro(e).startsWith(QStringLiteral("Problemas ao setar a NFe em processamento")));
            EXPECT_TRUE(MensagemErro(e).contains(QStringLiteral("passo travado"))) << MensagemErro(e).toStdString();
        }
        EXPECT_EQ(estado(99001), antes);
        // Dropped before the next case, which creates a trigger with the same name, and before the
        // final call, which must succeed.
        ASSERT_EQ(sqlite3_exec(banco, "DROP TRIGGER temp.FALHA_NUMERACAO", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // With no trigger left the same note goes through, so the failed attempts did not leave it
    // blocked.
    edoc::setarSituacaoNFeProcessamento(99001);
    EXPECT_EQ(chave(99001).size(), 44);
}

} // namespace

namespace {

TEST(NumeracaoProcessamentoDemo, TheDemosAuthorisedDocumentsCarryKeysThatAgreeWithTheirRows)
{
    const auto db = demoNFe();
    // TIPO_NOTA belongs to both joins because an entry and an outgoing invoice may share a
    // sequence; NVL then takes whichever side matched. The second SELECT adds CT-e 1190, where the
    // document number also fills the place of the sequence.
    const db::Result r = db->exec(QStringLiteral(R"(SELECT NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NVL(NE.NOTA_ENTRADA, NS.NOTA_SAIDA),
       NF.SEQUENCIAL_NOTA, TO_CHAR(NVL(NE.DATA_EMISSAO, NS.DATA_EMISSAO), 'yymm')
  FROM TARVO_NFE.NOTA_FISCAL NF
  LEFT JOIN TARVO_MAT.NOTA_ENTRADA NE ON NF.TIPO_NOTA = 'NE' AND NE.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA
  LEFT JOIN TARVO_MAT.NOTA_SAIDA NS ON NF.TIPO_NOTA = 'NS' AND NS.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA
 WHERE NF.SITUACAO = 'A' AND NF.SEQUENCIAL_NOTA IS NOT NULL
UNION ALL
SELECT ID_CTE, CHAVE_ACESSO, NUMERO_CTE, NUMERO_CTE, TO_CHAR(DATA_EMISSAO, 'yymm') FROM TARVO_FIS.CTE WHERE NUMERO_CTE = 1190)"));
    // Demands a minimum of rows, since the loop would pass without checking anything on an empty
    // result.
    ASSERT_GE(r.rowCount(), 5);
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString k = r.at(i, 1).toString();
        SCOPED_TRACE(r.at(i, 0).toString().toStdString() + " " + k.toStdString());
        ASSERT_EQ(k.size(), 44);
        EXPECT_EQ(tx2::DigitoChave(k.left(43)), k.mid(43).toInt());
        EXPECT_EQ(k.mid(2, 4), r.at(i, 4).toString());
        EXPECT_EQ(k.mid(25, 9).toLongLong(), r.at(i, 2).toLongLong());
        EXPECT_EQ(k.mid(35, 8).toLongLong(), r.at(i, 3).toLongLong());
    }
}

} // namespace
