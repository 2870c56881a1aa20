// The our-number range check before an account's slips are printed: the message shown, word for
// word, and whether the range is exhausted.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "bank_slips/FaixaNossoNumero.h"
#include "bank_slips/TF_MensagemNossoNumero.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

namespace {

// The expected texts break lines with a carriage return, character 13, while the window's caption
// is counted in line feeds, character 10.
const QChar CR(13);

// Builds the expected message from its opening sentence, the number shown as current and the
// limit. It holds five breaks, the count the caption is checked for, and the closing sentence has
// the bank's name written in, so it fits bank 341 only.
QString Texto(const QString& inicio, const QString& atual, const QString& limite)
{
    return inicio + CR + QStringLiteral("Nosso-Número: ") + CR + QStringLiteral(" Atual  -> ") + atual + CR +
           QStringLiteral(" Limite -> ") + limite + CR + CR +
           QStringLiteral("Entre em contato com o Banco ITAU UNIBANCO, para obter uma nova faixa.");
}

// Gives each test a fresh database with account 7 at agency 10 of bank 341. The tests set
// counters, range and numbering type themselves, since SetUp leaves those columns out.
class FaixaNossoNumeroTest : public ::testing::Test
{
protected:
    // Rows go in parent first, bank, then agency, then account, so that each one refers to a row
    // already there.
    void SetUp() override
    {
        db.exec(
            QStringLiteral("INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'ITAU UNIBANCO')"));
        // Bank 237 gets no account. It serves the case that asks for account 7 under the wrong
        // bank, and the title that repeats an our-number at another bank.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'BRADESCO')"));
        db.exec(
            QStringLiteral("INSERT INTO TARVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) "
                           "VALUES (10, 341, '0445')"));
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, "
            "NUMERO_CONTA, DIGITO, NOME, SEQUENCIAL_AGENCIA) VALUES (7, 341, '1234', '5', 'COBRANCA', 10)"));
    }

    TestDb db;
    ScriptedDialogs dialogs;
};

} // namespace

// Each case overwrites the same bank and account rows, runs the check once and compares the
// window's text, the account handed to it and the returned flag.
TEST_F(FaixaNossoNumeroTest, WarnsWhenTheRangeRunsOutAndTellsWhenItHas)
{
    // This fragment appears only in messages under type "C". When the bank's counter is used the
    // message names no account, as the range then counts for all of them.
    const QString daConta = QStringLiteral("da conta corrente 1234-5(COBRANCA) ");
    struct Caso
    {
        const char* nome;
        const char* numeracao; // the bank's numbering type; null keeps it null
        QVariant contador;     // the counter in use (the account's, or the bank's under "B")
        // Last number of the range. Null means there is no limit to compare with, so neither
        // message nor exhaustion is expected.
        QVariant fim;
        // How many numbers before the end the warning begins: at counter 90 and end 100, ten are
        // left, so 10 warns and 5 stays silent. Null gives no warning.
        QVariant resta;
        // Governs the early warning only. With 0 the case at 90 is silent, yet the case at 100
        // still gets its message.
        int flag;
        // Bank code passed to the check, not written to the account, which stays with 341.
        int banco;
        // Empty means that no window may open.
        QString mensagem;
        bool acabou;
    };
    // The message shows the counter plus one, the next number to be given. At 99 of 100 it already
    // says the range has ended, but the result is false because 100 can still be used. At 100 the
    // next would be 101, and the result turns true.
    const Caso casos[] = {
        {"the last number left is still free", "C", 99, 100, 10, 1, 341,
         Texto(QStringLiteral("A faixa de nosso-número ") + daConta + QStringLiteral("acabou!"), "100",
               "100"),
         false},
        {"the end itself was used", "C", 100, 100, 10, 0, 341,
         Texto(QStringLiteral("A faixa de nosso-número ") + daConta + QStringLiteral("acabou!"), "101",
               "100"),
         true},
        {"ten left, warned ten before", "C", 90, 100, 10, 1, 341,
         Texto(QStringLiteral("A faixa de nosso-número atual ") + daConta + QStringLiteral("está acabando!!"),
               "91", "100"),
         false},
        {"the account does not ask for the warning", "C", 90, 100, 10, 0, 341, QString(), false},
        {"warned only five before", "C", 90, 100, 5, 1, 341, QString(), false},
        {"no warning count", "C", 99 - 1, 100, QVariant(), 1, 341, QString(), false},
        {"the bank's counter beyond the account's range", "B", 150, 100, 10, 1, 341,
         Texto(QStringLiteral("A faixa de nosso-número acabou!"), "151", "100"), true},
        {"a bank without numbering type counts for all its accounts", nullptr, 95, 100, 10, 1, 341,
         Texto(QStringLiteral("A faixa de nosso-número atual está acabando!!"), "96", "100"), false},
        {"an account of another bank", "C", 100, 100, 10, 1, 237, QString(), false},
        {"an account without range end", "C", 100, QVariant(), 10, 1, 341, QString(), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A null type is treated like "B": the bank's counter is the one in use. The other counter
        // gets a low decoy, 5 or 3, so a check reading the wrong one would find plenty of numbers
        // left and show nothing.
        const bool doBanco = !c.numeracao || QLatin1String(c.numeracao) == QLatin1String("B");
        // Without a WHERE both banks get the same numbering, so the case for bank 237 differs from
        // the exhausted one through the account's owner, not through its settings.
        db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = :T, NUMERO_BOLETO = :B"),
                {{QStringLiteral("T"), c.numeracao ? QVariant(QString::fromLatin1(c.numeracao)) : QVariant()},
                 {QStringLiteral("B"), doBanco ? c.contador : QVariant(5)}});
        db.exec(
            QStringLiteral("UPDATE TARVO_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = :N, NOSSO_NUMERO_INI = 1, "
                           "NOSSO_NUMERO_FIM = :F, QUANTIDADE_RESTA_MSG = :R, FLAG_MENSAGEM = :G"),
            {{QStringLiteral("N"), doBanco ? QVariant(3) : c.contador},
             {QStringLiteral("F"), c.fim},
             {QStringLiteral("R"), c.resta},
             {QStringLiteral("G"), c.flag}});
        ModalDriver modal;
        QString mostrada;
        QVariant conta;
        // A handler is registered only where a window is expected. It copies what it needs out of
        // the window before closing it, because the checks run after the call returns.
        if (!c.mensagem.isEmpty())
            modal.On<TF_MensagemNossoNumero>([&](TF_MensagemNossoNumero& w) {
                mostrada = w.Mensagem;
                EXPECT_EQ(w.lblMensagem->Caption().count(QChar(10)), 5);
                conta = w.SeqNumeroConta;
                w.B_Sair->Click();
            });
        EXPECT_EQ(VerificaFaixaNossoNumero(c.banco, 7), c.acabou);
        EXPECT_EQ(mostrada, c.mensagem);
        EXPECT_EQ(modal.Pending(), 0);
        if (!c.mensagem.isEmpty()) {
            EXPECT_EQ(conta.toInt(), 7);
        }
        // The global pointer must be null again, so that no window is carried into the next case.
        EXPECT_FALSE(F_MensagemNossoNumero);
    }
    EXPECT_EQ(dialogs.Count(), 0);
}

// Counter and end are both 100 under type "C", numbers that count as exhausted in the table above.
// A false result here therefore comes from the failed read.
TEST_F(FaixaNossoNumeroTest, AFailingReadIsNoExhaustedRange)
{
    db.exec(
        QStringLiteral("UPDATE TARVO_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 100, NOSSO_NUMERO_FIM = 100"));
    db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'C'"));
    // Armed after the setup updates, so that the failure falls on a statement of the check itself
    // and not on the preparation.
    db.session().engine()->failStatement(1);
    ModalDriver modal;
    EXPECT_FALSE(VerificaFaixaNossoNumero(341, 7));
    EXPECT_TRUE(modal.Shown().isEmpty());
    EXPECT_EQ(dialogs.Count(), 0);
}

// The database keeps one our-number per bank and account, whoever writes it: the second title is
// refused naming both, and nothing of it is stored. "." and empty are titles not yet sent.
TEST_F(FaixaNossoNumeroTest, ADuplicateOurNumberIsRefusedByTheDatabase)
{
    // The title number is derived from the key, 9 giving "NF9", which lets the refusal text be
    // predicted for both titles.
    const auto insere = [this](int chave, int banco, int conta, const QVariant& numero) {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                               "NUMERO_TITULO, VALOR, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, NUMERO_TITULO_BANCO) "
                               "VALUES (:T, 1, :N, 100, :B, :C, :O)"),
                {{QStringLiteral("T"), chave},
                 {QStringLiteral("N"), QStringLiteral("NF%1").arg(chave)},
                 {QStringLiteral("B"), banco},
                 {QStringLiteral("C"), conta},
                 {QStringLiteral("O"), numero}});
    };
    const auto titulos = [this] {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER")).toInt();
    };
    insere(1, 341, 7, QStringLiteral("00031000017"));
    // Another account or bank may hold the same number; "." and empty may repeat.
    insere(2, 341, 8, QStringLiteral("00031000017"));
    insere(3, 237, 7, QStringLiteral("00031000017"));
    for (int chave : {4, 5})
        insere(chave, 341, 7, QStringLiteral("."));
    for (int chave : {6, 7})
        insere(chave, 341, 7, QString());
    // One holder, two on another account or bank, two with "." and two empty make seven. The later
    // counts build on this, so the test stops here if it fails.
    ASSERT_EQ(titulos(), 7);
    const QString recusa = QStringLiteral("Título a receber NF9: o nosso número 00031000017 já pertence ao título NF1 "
                                          "(chave 1) no mesmo banco e conta.");
    try {
        // Same bank, account and number as title 1; only the key and title number differ.
        insere(9, 341, 7, QStringLiteral("00031000017"));
        ADD_FAILURE() << "a duplicate our-number was stored";
    } catch (const platform::Exception& e) {
        // Looks for the sentence inside the message, which leaves room for text the database puts
        // around it.
        EXPECT_TRUE(e.message().contains(recusa)) << e.message().toStdString();
    }
    EXPECT_EQ(titulos(), 7);
    // Given to a title that had none, or moved onto the account that holds it.
    for (const char* sql : {"UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '00031000017' "
                            "WHERE SEQUENCIAL_TITULO_RECEBER = 4",
                            "UPDATE TARVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 7 "
                            "WHERE SEQUENCIAL_TITULO_RECEBER = 2"}) {
        SCOPED_TRACE(sql);
        // Title 4 had "." on account 7 and title 2 had the number on account 8. Either change
        // would give title 1's bank, account and number a second holder.
        EXPECT_THROW(db.exec(QString::fromLatin1(sql)), platform::Exception);
    }
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_CONTA_CORRENTE = 7 "
                                      "AND CODIGO_BANCO = 341 AND NUMERO_TITULO_BANCO = '00031000017'"))
                  .toInt(),
              1);
    // Keeping its own number is no duplicate.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '00031000017', VALOR = 90 "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
}
