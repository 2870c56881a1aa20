/*
 * Prepares the data shared by the bank tests and checks on the way out that each test used up its
 * script. SetUp writes two banks with their agencies and accounts, to which a test adds layout
 * rows through Linha. Linhas reads those rows back as text, so a whole layout can be compared in
 * one step. The windows are global forms: Lista creates the bank list, and TearDown releases the
 * list and the copy dialog if they still exist.
 */
#include "BancoFixture.h"

#include "bank_slips/TF_BancoCopiaConfigBoleto.h"
#include "platform/db/Query.h"

void BancoFixture::SetUp()
{
    // Each row follows the one it refers to. The default account of bank 237 is set last because
    // account 11 is written after its bank; bank 341 is left without one.
    const char* const linhas[] = {
        "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME, HOME_PAGE) VALUES (237, 'BRADESCO', "
        "'www.bradesco.com.br')",
        "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'ITAU')",
        "INSERT INTO TARVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, 237, "
        "'3380')",
        "INSERT INTO TARVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (2, 341, "
        "'0445')",
        "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, NUMERO_CONTA, "
        "DIGITO, NOME, "
        "SEQUENCIAL_AGENCIA) VALUES (11, 237, '76543', '1', 'COBRANCA BRADESCO', 1)",
        "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, NUMERO_CONTA, "
        "DIGITO, NOME, "
        "SEQUENCIAL_AGENCIA) VALUES (12, 237, '80001', '2', 'PAGAMENTOS BRADESCO', 1)",
        "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, NUMERO_CONTA, "
        "DIGITO, NOME, "
        "SEQUENCIAL_AGENCIA) VALUES (21, 341, '45210', '3', 'COBRANCA ITAU', 2)",
        // The same number at another bank, found after the first one.
        "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, NUMERO_CONTA, "
        "DIGITO, NOME, "
        "SEQUENCIAL_AGENCIA) VALUES (22, 341, '80001', '9', 'OUTRA 80001', 2)",
        "UPDATE TARVO_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE = 11 WHERE CODIGO_BANCO = 237",
    };
    for (const char* sql : linhas)
        db.exec(QString::fromUtf8(sql));
}

void BancoFixture::TearDown()
{
    // A test may already have released its forms, so each pointer is tested first.
    if (F_BancoCopiaConfigBoleto)
        F_BancoCopiaConfigBoleto->Free();
    if (F_Banco)
        F_Banco->Free();
    // A window that never opened or an answer that was never asked for fails the test here, so the
    // tests need not check it themselves.
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(dialogs.Pending(), 0);
}

void BancoFixture::Linha(int banco, int tipo, int ordem, const char* campo, int posicao, int tamanho)
{
    // The key comes from the sequence, and :C is used twice, so the description repeats the column
    // name.
    db.exec(
        QStringLiteral(
            "INSERT INTO TARVO_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, CODIGO_BANCO, TIPO, ORDEM, "
            "NOME_CAMPO, DESCRICAO, POSICAO, TAMANHO) VALUES (TARVO_FIN.SQ_CONFIG_BOLETO.NEXTVAL, :B, :T, "
            ":O, :C, :C, :P, :N)"),
        {{QStringLiteral("B"), banco},
         {QStringLiteral("T"), tipo},
         {QStringLiteral("O"), ordem},
         {QStringLiteral("C"), QString::fromLatin1(campo)},
         {QStringLiteral("P"), posicao},
         {QStringLiteral("N"), tamanho}});
}

QStringList BancoFixture::Linhas(int banco) const
{
    const db::Result r =
        db.exec(QStringLiteral("SELECT TIPO || ':' || ORDEM || ':' || NOME_CAMPO || ':' || POSICAO || ':' "
                               "|| TAMANHO FROM TARVO_FIN.CONFIG_BOLETO WHERE CODIGO_BANCO = :B "
                               "ORDER BY TIPO, ORDEM"),
                {{QStringLiteral("B"), banco}});
    // A bank without layout rows gives an empty list.
    QStringList linhas;
    for (int i = 0; i < r.rowCount(); ++i)
        linhas << r.at(i, 0).toString();
    return linhas;
}

TF_Banco& BancoFixture::Lista()
{
    ui::CreateForm(F_Banco);
    F_Banco->Show();
    return *F_Banco;
}
