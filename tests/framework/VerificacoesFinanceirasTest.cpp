// Bank-slip homologation of accounts, titles and invoices, and the payables/receivables values.
#include "framework/VerificacoesFinanceiras.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include <gtest/gtest.h>

namespace {

// The species is expected padded to five digits, 12 becoming 00012, and the two blanks after it
// belong to the compared text.
const QString kAviso =
    QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta 4321-5, espécie de "
                   "cobrança 00012  e não será "
                   "possível a emissão do boleto, por favor, contacte o administrador do sistema!");
const QString kTransmissao =
    QStringLiteral("ATENÇÃO: o boleto só poderá ser impresso após a transmissão da nota !");

// Account 50 (4321-5) of bank 1; titles of species 12 on it, with invoices in several states.
void contas(const TestDb& db)
{
    // NUMERO_CONTA and DIGITO appear in the warnings joined by a hyphen: '4321' and '5' give
    // 4321-5.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, DIGITO) "
        "VALUES (50, '4321', '5')"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, DIGITO) "
        "VALUES (60, '9876', '0')"));
    // Bank 1 points to account 50, which is what a title without any account of its own falls back
    // to.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE) VALUES (1, 50)"));
}

// Builds a title of bank 1 and as much of its invoice as the arguments ask for. An empty QVariant
// stores a null account, nota 0 leaves the title without an invoice link, and an empty situacao
// adds the link but no invoice rows.
void titulo(const TestDb& db, int titulo, int especie, const QVariant& correspondente, const QVariant& conta,
            int nota, const QString& situacao = {}, int formaEmissao = 1)
{
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, ID_ESPECIE_COBRANCA, "
                "SEQ_CONTA_CORRESPONDENTE, SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO) "
                "VALUES (:T, :E, :C, :A, 1)"),
            {{QStringLiteral("T"), titulo},
             {QStringLiteral("E"), especie},
             {QStringLiteral("C"), correspondente},
             {QStringLiteral("A"), conta}});
    if (nota == 0)
        return;
    // The link goes in before the test for an existing invoice, so a second title on the same nota
    // is still tied to it.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                           "SEQUENCIAL_NOTA_SAIDA) VALUES (:T, :N)"),
            {{QStringLiteral("T"), titulo}, {QStringLiteral("N"), nota}});
    // Several titles may share one nota, but its rows are written only for the first that gives a
    // situacao; a later title cannot change the state already stored.
    if (situacao.isEmpty() || db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE "
                                                      "SEQUENCIAL_NOTA_SAIDA = :N"),
                                       {{QStringLiteral("N"), nota}})
                                  .toInt())
        return;
    // The same number serves as key of the outgoing note and of its electronic invoice, so nota
    // 900 is joined to ID_NOTA_FISCAL 900.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL) VALUES (:N, :N)"),
            {{QStringLiteral("N"), nota}});
    db.exec(
        QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO) "
                       "VALUES (:N, :S, :F)"),
        {{QStringLiteral("N"), nota}, {QStringLiteral("S"), situacao}, {QStringLiteral("F"), formaEmissao}});
}

void homologa(const TestDb& db, int especie, int conta)
{
    // HOMOLOGADO is stored as 0 on purpose: the checks must pass on the presence of the row,
    // whatever this column says.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, "
                "HOMOLOGADO) VALUES (:E, :C, 0)"),
            {{QStringLiteral("E"), especie}, {QStringLiteral("C"), conta}});
}

} // namespace

TEST(VerificaHomologacaoBoleto, OnlyTheRowDecidesAndTheWarningIsOptional)
{
    TestDb db;
    ScriptedDialogs dialogs;
    // The account text is there for the message, while the lookup goes by account 50 and species
    // 12. With the second argument false the refusal comes back without a dialog.
    EXPECT_FALSE(VerificaHomologacaoBoleto(QStringLiteral("4321-5"), false, 50, 12));
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_FALSE(VerificaHomologacaoBoleto(QStringLiteral("4321-5"), true, 50, 12));
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Records().at(0).text, kAviso);
    EXPECT_EQ(dialogs.Records().at(0).caption, QStringLiteral(".:: Advertência ::."));
    EXPECT_EQ(dialogs.Records().at(0).type, ui::mtWarning);

    homologa(db, 12, 50); // "homologado" 0 still counts: the row decides
    EXPECT_TRUE(VerificaHomologacaoBoleto(QStringLiteral("4321-5"), true, 50, 12));
    EXPECT_FALSE(VerificaHomologacaoBoleto(QStringLiteral("4321-5"), false, 50, 13));
    // Still the one warning from before: the accepted call showed nothing, and the refusal of
    // species 13 was asked for without a warning.
    EXPECT_EQ(dialogs.Count(), 1);
}

TEST(VerificaHomologacaoBoleto, TitleFollowsItsAccountAndItsInvoice)
{
    TestDb db;
    contas(db);
    // Species 12 is accepted on both accounts, species 13 only on account 60 further down. Titles
    // 5 and 6 both have species 13 and account 50, so title 6 passes only if its correspondent
    // account 60 is used first.
    homologa(db, 12, 50);
    homologa(db, 12, 60);
    titulo(db, 1, 12, {}, {}, 0);                           // bank's account, no invoice
    titulo(db, 2, 12, {}, 50, 900, QStringLiteral("A"));    // authorised
    titulo(db, 3, 12, {}, 50, 901, QStringLiteral("P"), 2); // contingency, not yet authorised
    titulo(db, 4, 12, {}, 50, 902, QStringLiteral("P"), 1); // normal emission, not yet transmitted
    titulo(db, 5, 13, {}, 50, 0);                           // species not homologated
    titulo(db, 6, 13, 60, 50, 0);                           // the correspondent account comes first
    homologa(db, 13, 60);

    ScriptedDialogs dialogs;
    // Titles 3 and 4 are both in situation P on a homologated pair and differ only in the emission
    // form: form 2 may print, form 1 must wait for the transmission. Title 99 does not exist and
    // is refused without a message.
    const struct
    {
        int titulo;
        bool esperado;
        QString aviso;
    } casos[] = {
        {1, true, {}},
        {2, true, {}},
        {3, true, {}},
        {4, false, kTransmissao},
        {5, false, QString(kAviso).replace(QStringLiteral("00012"), QStringLiteral("00013"))},
        {6, true, {}},
        {99, false, {}}, // no title: no message
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.titulo);
        dialogs.Clear();
        EXPECT_EQ(VerificaHomologacaoBoletoTitulo(c.titulo), c.esperado);
        // Comparing the whole list also proves that no second message follows the expected one.
        EXPECT_EQ(dialogs.Texts(), c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
    }
}

TEST(VerificaHomologacaoBoleto, InvoiceChecksEveryPairOfItsTitles)
{
    TestDb db;
    contas(db);
    ScriptedDialogs dialogs;
    // An invoice without titles has nothing to refuse, so the answer is true.
    EXPECT_TRUE(VerificaHomologacaoBoletoNota(700)); // no titles

    // No situacao is passed, so nota 700 exists only through its links. The later true result
    // shows that the missing invoice rows do not block this check.
    titulo(db, 10, 12, {}, 50, 700);
    titulo(db, 11, 12, {}, 50, 700); // same pair: checked once, on title 10
    titulo(db, 12, 14, {}, 60, 700);
    EXPECT_FALSE(VerificaHomologacaoBoletoNota(700));
    // Three titles make two pairs, account 50 with species 12 and account 60 with species 14. The
    // count of 2 shows that the repeated pair is not warned twice and that the first refusal does
    // not end the loop.
    EXPECT_EQ(dialogs.Count(), 2); // both pairs warned
    // The second warning belongs to the second pair, so the pairs are expected in the order of
    // their titles.
    EXPECT_TRUE(dialogs.Texts().at(1).contains(QStringLiteral("conta 9876-0, espécie de cobrança 00014")));

    homologa(db, 12, 50);
    homologa(db, 14, 60);
    dialogs.Clear();
    EXPECT_TRUE(VerificaHomologacaoBoletoNota(700));
    EXPECT_EQ(dialogs.Count(), 0);
}

TEST(VerificacoesFinanceiras, PackageValues)
{
    TestDb db;
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA) VALUES (1)"));
    // The insert names no columns, so its values depend on the column order of the table. The date
    // is written day first: 10 January 2024.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.LIBERACAO_VENCIMENTO_PAGAR VALUES (1, 77, 'NF123', 'JOAO', "
                           "TO_DATE('10/01/2024', 'DD/MM/YYYY'))"));
    EXPECT_EQ(VerificaLiberacaoVencimento(QStringLiteral("NF123"), QStringLiteral("JOAO"), 1, 77,
                                          QDate(2024, 1, 10)),
              1);
    // Everything but the due date is unchanged; one day later the release no longer applies.
    EXPECT_EQ(VerificaLiberacaoVencimento(QStringLiteral("NF123"), QStringLiteral("JOAO"), 1, 77,
                                          QDate(2024, 1, 11)),
              0);
}
