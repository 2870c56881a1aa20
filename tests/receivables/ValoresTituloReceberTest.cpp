/*
 * Checks the receivable-title calculations that live in the database, by writing titles, receipts,
 * quotes and parameters and then asking SQL functions for the results. The tests fill their own
 * rows through the fixture's helpers, walk a table of cases and name the case in the trace, so a
 * changed rule shows as one failing row. Rows written early in a test stay for the rest of it,
 * which makes keys, table order and the single configuration row matter. The first test varies
 * methods and dates, the next two receipts and currencies, and the last two list texts and
 * permissions.
 */
#include "RecebiveisFixture.h"

#include "framework/VerificacoesFinanceiras.h"

namespace {

// A receipt to write before the values are read. Its date decides whether it counts at the case's
// base date.
struct Recebimento
{
    double valor;
    QVariant data;
};

} // namespace

// A title of 1,000.00 due on Monday 10/03/2025, read at a base date.
TEST_F(Recebiveis, OpenChargedAndUpdatedValuesAtABaseDate)
{
    // The cases share this due date and move the base date instead: 20/03 is 10 days late, while
    // 10/03 itself is not late yet and carries neither fine nor interest.
    const QVariant vencimento = dia(2025, 3, 10);
    // The interest and fine columns change meaning with the method. With 600.00 still open after
    // 10 days, method C gives 600 x 2 % x 10 = 120 of interest and a flat fine of 100, so 820 in
    // all. The other methods give a flat 20 x 10 = 200 of interest and a fine of 10 % of 600 = 60,
    // so 860.
    struct Caso
    {
        const char* nome;
        // A null pointer stores NULL, which is reckoned like the other methods and not like method
        // C.
        const char* mora;  // CALCULO_MORA
        // Case must not matter: if "metodo_c" were not taken for method C, the fine of 100 would
        // be read as a rate and come to 1,000.
        const char* multa; // CALCULO_MULTA
        double valor, moraDiaria, multaTitulo, desconto;
        // The last day of the discount, that day included. The discount is a percentage: 5 on
        // 1,000.00 takes off 50, so 950 is due on 05/03 and 1,000 again on 06/03.
        QVariant dataDesconto;
        // An amount, not a rate, and with no last day. It comes off together with the discount
        // (1000 - 50 - 30 = 920) and still comes off once the discount has lapsed (970).
        double abatimento;
        // Receipts dated after the base date are left out. The open value stops at 0 when more
        // came in than was due, as with 1,200 received on 1,000.
        std::vector<Recebimento> recebimentos;
        QVariant base;
        // Fine and interest come back rounded to cents. For 1,234.56 seven days late, 0.033 % x 7
        // gives 2.8518, read as 2.85, and 2 % gives 24.6912, read as 24.69, for a total of
        // 1,262.10. That case also mixes two methods, since fine and interest follow separate
        // settings.
        double aberto, valorMulta, valorMora, atualizado;
    } casos[] = {
        // clang-format off
        {"due tomorrow", "METODO_C", "METODO_C", 1000, 2, 100, 0, {}, 0, {}, dia(2025, 3, 9), 1000, 0, 0, 1000},
        {"due today", "METODO_C", "METODO_C", 1000, 2, 100, 0, {}, 0, {}, dia(2025, 3, 10), 1000, 0, 0, 1000},
        // Method C: the daily interest is a rate, the fine an amount.
        {"10 days late, method C", "METODO_C", "metodo_c", 1000, 2, 100, 0, {}, 0, {}, dia(2025, 3, 20), 1000, 100, 200,
         1300},
        // Other methods: the daily interest is an amount, the fine a rate.
        {"10 days late, other methods", "METODO_A", "METODO_A", 1000, 20, 10, 0, {}, 0, {}, dia(2025, 3, 20), 1000, 100,
         200, 1300},
        {"10 days late, no method set", nullptr, nullptr, 1000, 20, 10, 0, {}, 0, {}, dia(2025, 3, 20), 1000, 100, 200,
         1300},
        {"late and partly received, method C", "METODO_C", "METODO_C", 1000, 2, 100, 0, {}, 0,
         {{400, dia(2025, 3, 15)}}, dia(2025, 3, 20), 600, 100, 120, 820},
        {"late and partly received, other methods", "METODO_A", "METODO_A", 1000, 20, 10, 0, {}, 0,
         {{400, dia(2025, 3, 15)}}, dia(2025, 3, 20), 600, 60, 200, 860},
        {"a receipt after the date does not count yet", "METODO_C", "METODO_C", 1000, 2, 100, 0, {}, 0,
         {{400, dia(2025, 3, 12)}}, dia(2025, 3, 9), 1000, 0, 0, 1000},
        {"on the discount date", "METODO_C", "METODO_C", 1000, 2, 100, 5, dia(2025, 3, 5), 0, {}, dia(2025, 3, 5), 1000,
         0, 0, 950},
        {"a day after the discount date", "METODO_C", "METODO_C", 1000, 2, 100, 5, dia(2025, 3, 5), 0, {},
         dia(2025, 3, 6), 1000, 0, 0, 1000},
        {"a rebate, with the discount", "METODO_C", "METODO_C", 1000, 2, 100, 5, dia(2025, 3, 5), 30, {},
         dia(2025, 3, 5), 1000, 0, 0, 920},
        {"a rebate after the discount date", "METODO_C", "METODO_C", 1000, 2, 100, 5, dia(2025, 3, 5), 30, {},
         dia(2025, 3, 8), 1000, 0, 0, 970},
        {"liquidated, even late and with a rebate", "METODO_C", "METODO_C", 1000, 2, 100, 0, {}, 30,
         {{600, dia(2025, 3, 1)}, {400, dia(2025, 3, 25)}}, dia(2025, 3, 30), 0, 0, 0, 0},
        {"over-received stays at 0", "METODO_C", "METODO_C", 1000, 2, 100, 0, {}, 0, {{1200, dia(2025, 3, 1)}},
         dia(2025, 3, 30), 0, 0, 0, 0},
        {"cents rounded as ROUND does", "METODO_C", "METODO_A", 1234.56, 0.033, 2, 0, {}, 0, {}, dia(2025, 3, 17),
         1234.56, 24.69, 2.85, 1262.10},
        // clang-format on
    };
    // The loop updates the configuration without a WHERE, so a row has to exist first. Without one
    // the update would touch nothing and no case would get its method.
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA) VALUES (1)"));
    int chave = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The methods belong to the configuration and not to the title, so they are set again
        // before each case. An empty QVariant stores NULL, which clears what the case before left
        // there.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_MORA = :MORA, CALCULO_MULTA = :MULTA"),
                {{QStringLiteral("MORA"), c.mora ? QVariant(QString::fromLatin1(c.mora)) : QVariant()},
                 {QStringLiteral("MULTA"), c.multa ? QVariant(QString::fromLatin1(c.multa)) : QVariant()}});
        // Keys run from 1 in table order and the titles stay after their case. The check of title
        // 8 after the loop relies on this, so a case added before the eighth would shift it.
        Titulo(++chave, c.valor, vencimento,
               {{QStringLiteral("MORA_DIARIA"), c.moraDiaria},
                {QStringLiteral("MULTA"), c.multaTitulo},
                {QStringLiteral("DESCONTO"), c.desconto},
                {QStringLiteral("DATA_DESCONTO"), c.dataDesconto},
                {QStringLiteral("ABATIMENTO"), c.abatimento}});
        for (const Recebimento& r : c.recebimentos)
            Recebe(Via::Fatura, chave, r.valor, r.data, 1);
        // One row holds the four values for the same title and date, so the last can be set
        // against its parts: open value plus fine plus interest, less discount and rebate. Once
        // nothing is open, all four are 0 and the rebate does not push the total below that.
        const db::Result r =
            db.exec(QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:T, :D), "
                                   "TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(:T, :D), "
                                   "TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MORA(:T, :D), "
                                   "TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(:T, :D) FROM DUAL"),
                    {{QStringLiteral("T"), chave}, {QStringLiteral("D"), c.base}});
        EXPECT_DOUBLE_EQ(r.at(0, 0).toDouble(), c.aberto);
        EXPECT_DOUBLE_EQ(r.at(0, 1).toDouble(), c.valorMulta);
        EXPECT_DOUBLE_EQ(r.at(0, 2).toDouble(), c.valorMora);
        EXPECT_DOUBLE_EQ(r.at(0, 3).toDouble(), c.atualizado);
    }
    // Without a date the open value counts every receipt (that of the 8th case too); an unknown
    // title has no values.
    EXPECT_DOUBLE_EQ(
        db.value(QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(8) FROM DUAL")).toDouble(),
        600);
    EXPECT_TRUE(
        db.value(QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(999) FROM DUAL"))
            .isNull());
}

// Puts four receipts on one title by three ways of receiving and checks that they are added up
// together: 100 + 200 + 300 + 50 = 650. Given a date, the functions count the receipts up to and
// including it, so on 02/03 the sum is 100 + 200 = 300 and 1000 - 300 = 700 is still open.
TEST_F(Recebiveis, ReceivedCancelledAndLiquidatedValuesFollowTheReceiptsOfEachRoad)
{
    TiposBaixa();
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (MOEDA_NACIONAL) VALUES (1)"));
    // One quote in January serves the whole test, because a day without its own quote takes an
    // earlier one. The 650 received in March is thus 650 / 5 = 130 in currency 2.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, :D, 5)"),
        {{QStringLiteral("D"), dia(2025, 1, 1)}});
    // Index 1 is the national currency set above, which needs no quote.
    Titulo(1, 1000, dia(2025, 3, 10), {{QStringLiteral("CODIGO_INDICE"), 1}});
    Recebe(Via::Banco, 1, 100, dia(2025, 3, 1), 1);
    Recebe(Via::Cheque, 1, 200, dia(2025, 3, 2), 2);
    Recebe(Via::Fatura, 1, 300, dia(2025, 3, 3), 6);
    Recebe(Via::Fatura, 1, 50, dia(2025, 3, 9), 4);
    // The query on TITULO_RECEBER has no WHERE, so it stands for one value only while this test
    // keeps to a single title.
    struct Caso
    {
        const char* sql;
        double esperado;
    } casos[] = {
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_NOMINAL(1) FROM DUAL", 650},
        {"SELECT VALOR_RECEBIDO FROM TARVO_FIN.TITULO_RECEBER", 650},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(1) FROM DUAL", 300},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(1, DATE '2025-03-02', 1) FROM DUAL", 300},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(1, DATE '2025-03-31', 1) FROM DUAL", 650},
        // In dollars at 5 reais each.
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(1, DATE '2025-03-31', 2) FROM DUAL", 130},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(1, DATE '2025-03-02') FROM DUAL", 700},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        EXPECT_DOUBLE_EQ(db.value(QString::fromLatin1(c.sql)).toDouble(), c.esperado);
    }
    // A currency without a quote cannot convert what came in.
    EXPECT_TRUE(
        db
            .value(QStringLiteral(
                "SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(1, DATE '2025-03-31', 3) FROM DUAL"))
            .isNull());
}

// Conversion goes through the national currency: the amount times the receipt's own rate, or its
// currency's quote when it has none, divided by the quote of the title's currency. An amount
// already in the title's currency is taken as it is, whatever rate it carries.
TEST_F(Recebiveis, ReceiptsInAnotherCurrencyCountInTheTitlesCurrency)
{
    TiposBaixa();
    // Currency 1 needs no quote, 2 and 3 get theirs below, and 4 has none, which the refused
    // receipt at the end depends on.
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1) VALUES (1, 2)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, :D, 5)"),
            {{QStringLiteral("D"), dia(2025, 3, 1)}});
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (3, :D, 5.5)"),
            {{QStringLiteral("D"), dia(2025, 3, 1)}});
    // A dollar title of 1,000.00 received in dollars, in euros at the receipt's own 6 reais, in reais
    // by cheque and in euros by cheque at the euro's quote.
    Titulo(1, 1000, dia(2025, 4, 10), {{QStringLiteral("CODIGO_INDICE"), 2}});
    // The last column is a running total, so a row that is moved, added or dropped changes the
    // expected value of those after it.
    const struct
    {
        Via via;
        double bruto;
        int moeda;
        QVariant cotacao;
        double recebido; // the title's, after this receipt
    } recebimentos[] = {
        {Via::Banco, 300, 2, 5.2, 300},  // its own currency: nothing to convert
        {Via::Banco, 100, 3, 6, 420},    // 600 reais: 120 dollars
        {Via::Cheque, 250, 1, {}, 470},  // 250 reais: 50 dollars
        {Via::Cheque, 100, 3, {}, 580},  // 550 reais: 110 dollars
    };
    for (const auto& r : recebimentos) {
        SCOPED_TRACE(r.recebido);
        Recebe(r.via, 1, r.bruto, dia(2025, 3, 5), r.via == Via::Banco ? 1 : 2);
        const QString tabela = r.via == Via::Banco ? QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO")
                                                   : QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE");
        // The receipt is found again by its gross value, which must be unique within its table:
        // the two of 100 are kept apart by lying in different tables. For a cheque the rate's part
        // of the statement drops out, and :C is passed without being used.
        db.exec(QStringLiteral("UPDATE %1 SET MOEDA_RECEBIMENTO = :M%2 WHERE VALOR_BRUTO = :B")
                    .arg(tabela, r.via == Via::Banco ? QStringLiteral(", VALOR_COTACAO = :C") : QString()),
                {{QStringLiteral("M"), r.moeda}, {QStringLiteral("C"), r.cotacao}, {QStringLiteral("B"), r.bruto}});
        // The currency is set only after Recebe has written the receipt, so the title has to be
        // totalled again before its received value is read. This insert of the title's key stands
        // between the two.
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.V_BAIXA_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER) VALUES (1)"));
        EXPECT_DOUBLE_EQ(Coluna(1, "VALOR_RECEBIDO").toDouble(), r.recebido);
    }
    // In reais the receipts are 300 x 5.20 + 100 x 6 + 250 + 100 x 5.50 = 2,960, which is not 580
    // x 5 = 2,900, because the first one keeps its own rate. With no currency given,
    // VALOR_MOEDA_TITULO takes the 100 as already in the title's currency.
    const struct
    {
        const char* sql;
        double esperado;
    } casos[] = {
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(1) FROM DUAL", 420},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(1, DATE '2025-03-31') FROM DUAL", 580},
        // In reais: each receipt at its own rate (the dollars at 5.20) or its currency's quote.
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(1, DATE '2025-03-31', 1) FROM DUAL", 2960},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MOEDA_TITULO(1, 100, 3, 6, DATE '2025-03-05') FROM DUAL", 120},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_MOEDA_TITULO(1, 100, NULL, NULL, DATE '2025-03-05') FROM DUAL",
         100},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        EXPECT_DOUBLE_EQ(db.value(QString::fromLatin1(c.sql)).toDouble(), c.esperado);
    }
    // A receipt in a currency without a quote cannot be counted: refused, the title as it was.
    const QString falha = Falha(QStringLiteral(
        "INSERT INTO TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_TITULO_RECEBER, "
        "VALOR_BRUTO, VALOR_LIQUIDO, DATA, MOEDA_RECEBIMENTO) VALUES (99, 1, 10, 10, DATE '2025-03-06', 4)"));
    // The text must name the lacking quote, so a refusal for another cause fails here. The total
    // of 580 and the loop's two cheques then show that the insert left nothing behind.
    EXPECT_TRUE(falha.contains(QStringLiteral("falta a cotação"))) << falha.toStdString();
    EXPECT_DOUBLE_EQ(Coluna(1, "VALOR_RECEBIDO").toDouble(), 580);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE")).toInt(), 2);
}

// Sets up one title for each fallback of the description, instalment and portfolio functions, then
// compares their results as text.
TEST_F(Recebiveis, TitleFunctionsOfTheListsAndSlips)
{
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (MOEDA_NACIONAL) VALUES (1)"));
    // Company 2 has the separator and company 1 the holiday, so the same call with the other
    // company shows what happens without the parameter.
    const char* linhas[] = {
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial Norte')",
        "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA) VALUES "
        "(1, 2, '-')",
        "INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, DATE '2025-03-01', "
        "5.25)",
        "INSERT INTO TARVO_FIN.FERIADO (CODIGO_EMPRESA, DATA, DESCRICAO) VALUES (1, DATE '2025-03-03', "
        "'Carnaval')",
        "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (7, 'Açougue Central Ltda')",
        "INSERT INTO TARVO_FIN.CLIENTE (CODIGO_CLIENTE, NOME) VALUES (8, 'Casa de Carnes')",
        "INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (301, 'Aluguel de Câmara Fria')",
        "INSERT INTO TARVO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) "
        "VALUES (4, 'Carlos Representações')",
        "INSERT INTO TARVO_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, CODIGO_CARTEIRA) VALUES (1, "
        "'CO', 17)",
        "INSERT INTO TARVO_FIN.BORDERO (SEQUENCIAL_BORDERO, CODIGO_CARTEIRA) VALUES (1, 21)",
        "INSERT INTO TARVO_VEN.PARAMETROS (CODIGO_EMPRESA, CODIGO_INSTRUCAO_CANCELAMENTO) VALUES (1, 9)",
        "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) VALUES (9, "
        "'Baixar')",
        "INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, "
        "SEQUENCIAL_TITULO_RECEBER, COMPLEMENTO) VALUES (1, 9, 2, '.')",
        "INSERT INTO TARVO_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO_TIPO_BAIXA, CODIGO_TRANSACAO, TIPO) VALUES "
        "(1, 'RB-1', 'B')",
        "INSERT INTO TARVO_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO_TIPO_BAIXA, CODIGO_TRANSACAO, TIPO) VALUES "
        "(2, 'RB-2', 'B')",
        "INSERT INTO TARVO_FIN.TRANSACAO_BAIXAS_EFETUADAS (ID_TRANSACAO_BAIXAS_EFETUADAS, "
        "ID_TRANSACAO_TIPO_BAIXA, SEQUENCIAL_TITULO_RECEBER, DATA) VALUES (1, 1, 1, DATE '2025-03-01')",
        "INSERT INTO TARVO_FIN.TRANSACAO_BAIXAS_EFETUADAS (ID_TRANSACAO_BAIXAS_EFETUADAS, "
        "ID_TRANSACAO_TIPO_BAIXA, SEQUENCIAL_TITULO_RECEBER, DATA) VALUES (2, 2, 1, DATE '2025-03-05')",
    };
    // The rows hold accented names, so they are read as UTF-8, as the expected texts are below.
    for (const char* sql : linhas)
        db.exec(QString::fromUtf8(sql));
    // No PARCELA is given here, so the instalment 3 comes from the end of the number. Its
    // profit-and-loss index is 2, which makes the value 800 x 5.25 = 4,200.
    Titulo(1, 800, dia(2025, 3, 10),
           {{QStringLiteral("CODIGO_CLIENTE"), 7},
            {QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF100-3")},
            {QStringLiteral("ID_ESPECIE_COBRANCA"), 1},
            {QStringLiteral("SEQUENCIAL_BORDERO"), 1},
            {QStringLiteral("CODIGO_INDICE_LUCRO_PERDA"), 2}});
    // With no client given, the description is that of row 301 of EMPENHO. The title carries
    // instruction 9, the one company 1's parameters name for cancelling, so POSSUI_RETIRADA_BANCO
    // answers 1 for it and 0 for title 1.
    Titulo(2, 500, dia(2025, 3, 10),
           {{QStringLiteral("CODIGO_EMPENHO"), 301},
            {QStringLiteral("PARCELA"), 4},
            {QStringLiteral("ID_ESPECIE_COBRANCA"), 1},
            {QStringLiteral("SEQUENCIAL_BORDERO"), 1},
            {QStringLiteral("RETORNADO_CARTEIRA_COBRANCA"), 1}});
    // Neither the number nor a column gives an instalment, so it counts as 1. The client has a
    // NOME but no RAZAO_SOCIAL, and the description falls back to the former.
    Titulo(
        3, 100, dia(2025, 3, 10),
        {{QStringLiteral("CODIGO_CLIENTE"), 8}, {QStringLiteral("NUMERO_TITULO"), QStringLiteral("AVULSO")}});
    // VALOR_INDICE gives 1 for the national currency, else the quote in force, and 0 when there is
    // none yet, as on 28/02, the day before the first quote. Saturday 01/03 moves to Monday 03/03,
    // and for company 1, which has that day as a holiday, to 04/03. Where a function may give
    // NULL, NVL turns it into "-" so that it can be compared as text.
    struct Caso
    {
        const char* sql;
        const char* esperado;
    } casos[] = {
        // The separator of the company's parameters when none is given; the format zero-fills.
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(2, 'NF100', 2, '', '') FROM DUAL",
         "NF100-2"},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(2, 'NF100', 2, '/', '000') FROM "
         "DUAL",
         "NF100/002"},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(1, 'NF100', 2, '', '') FROM DUAL",
         "NF1002"},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(2, 'NF100', NULL, '', '') FROM DUAL",
         "NF100"},
        {"SELECT TARVO_FIN.VALOR_INDICE(1, DATE '2025-03-10') FROM DUAL", "1"},
        {"SELECT TARVO_FIN.VALOR_INDICE(2, DATE '2025-03-10') FROM DUAL", "5.25"},
        {"SELECT TARVO_FIN.VALOR_INDICE(2, DATE '2025-02-28') FROM DUAL", "0"},
        {"SELECT TARVO_FIN.VALOR_INDICE(3, DATE '2025-03-10') FROM DUAL", "0"},
        {"SELECT TARVO_FIN.VALOR_TITULO_LUCRO_PERDA(1, DATE '2025-03-10') FROM DUAL", "4200"},
        // Saturday and Sunday, then the company's holiday.
        {"SELECT TO_CHAR(TARVO_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, DATE '2025-03-01'), 'DD/MM/YYYY') "
         "FROM DUAL",
         "04/03/2025"},
        {"SELECT TO_CHAR(TARVO_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(2, DATE '2025-03-01'), 'DD/MM/YYYY') "
         "FROM DUAL",
         "03/03/2025"},
        {"SELECT TARVO_FIN.PARCELA(1) FROM DUAL", "3"},
        {"SELECT TARVO_FIN.PARCELA(2) FROM DUAL", "4"},
        {"SELECT TARVO_FIN.PARCELA(3) FROM DUAL", "1"},
        // In a negotiation batch, the batch's portfolio; returned from it, the species'.
        {"SELECT TARVO_FIN.CARTEIRA_ATUAL(1) FROM DUAL", "21"},
        {"SELECT TARVO_FIN.CARTEIRA_ATUAL(2) FROM DUAL", "17"},
        {"SELECT TARVO_FIN.DESCRICAO_TITULO_RECEBER(1) FROM DUAL", "Açougue Central Ltda"},
        {"SELECT TARVO_FIN.DESCRICAO_TITULO_RECEBER(2) FROM DUAL", "Aluguel de Câmara Fria"},
        {"SELECT TARVO_FIN.DESCRICAO_TITULO_RECEBER(3) FROM DUAL", "Casa de Carnes"},
        {"SELECT SUBSTR(TARVO_FIN.DESCRICAO_REPRESENTANTE(NVL(4, 0)), 0, 40) FROM DUAL",
         "Carlos Representações"},
        {"SELECT NVL(TARVO_FIN.DESCRICAO_REPRESENTANTE(0), '-') FROM DUAL", "-"},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(2) FROM DUAL", "1"},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(1) FROM DUAL", "0"},
        {"SELECT TARVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(1, 'B') FROM DUAL", "RB-2"},
        {"SELECT NVL(TARVO_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(1, 'C'), '-') FROM DUAL", "-"},
        {"SELECT LISTAGG(CODIGO_EMPRESA, ',') WITHIN GROUP (ORDER BY CODIGO_EMPRESA) FROM "
         "TARVO.EMPRESAS_PERMITIDAS",
         "2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db.value(QString::fromUtf8(c.sql)).toString(), QString::fromUtf8(c.esperado));
    }
    // The framework's routine asks the same function.
    EXPECT_EQ(FormataNumeroTitulo(QStringLiteral("4512"), QStringLiteral("/"), QStringLiteral("000"), 1, 2),
              QStringLiteral("4512/002"));
    // Empty separator and format fall back to the parameters of company 2, the fourth argument,
    // just as '' does in the SQL calls. The last argument is the instalment.
    EXPECT_EQ(FormataNumeroTitulo(QStringLiteral("NF100"), {}, {}, 2, 2), QStringLiteral("NF100-2"));
}

// An empty list of users or accounts leaves a type open, while a list with entries admits just
// those on it. Type 1 lists account 50, so 51 is refused there, yet type 2 lists no account and
// takes 51.
TEST_F(Recebiveis, WriteOffTypesAndInstructionsAreOpenToAllUnlessTheyListTheirUsers)
{
    TiposBaixa();
    const QString eu = db.session().engine()->user();
    const char* linhas[] = {
        "INSERT INTO TARVO_FIN.TIPO_BAIXA_USUARIO (CODIGO_TIPO_BAIXA, USUARIO) VALUES (2, 'OUTRO')",
        "INSERT INTO TARVO_FIN.TIPO_BAIXA_USUARIO (CODIGO_TIPO_BAIXA, USUARIO) VALUES (3, 'OUTRO')",
        "INSERT INTO TARVO_FIN.TIPO_BAIXA_CONTA_CORRENTE (CODIGO_TIPO_BAIXA, SEQUENCIAL_CONTA_CORRENTE) "
        "VALUES (1, 50)",
        "INSERT INTO TARVO_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USUARIO) VALUES (6, "
        "'OUTRO')",
    };
    for (const char* sql : linhas)
        db.exec(QString::fromLatin1(sql));
    // Stored in lower case with a blank on each side, the name must still match the session's
    // user, so the comparison has to trim and ignore case. Type 3 then lists two users and admits
    // this one.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_FIN.TIPO_BAIXA_USUARIO (CODIGO_TIPO_BAIXA, USUARIO) VALUES (3, :U)"),
            {{QStringLiteral("U"), QStringLiteral(" %1 ").arg(eu.toLower())}});
    // The last count depends on the types that TiposBaixa writes: one more with RECEBER = 1 and no
    // user list would raise the 5.
    struct Caso
    {
        const char* sql;
        int esperado;
    } casos[] = {
        {"SELECT TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(1) FROM DUAL", 1},
        {"SELECT TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(2) FROM DUAL", 0},
        {"SELECT TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(3) FROM DUAL", 1},
        {"SELECT TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(1, 50) FROM DUAL", 1},
        {"SELECT TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(1, 51) FROM DUAL", 0},
        {"SELECT TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(2, 51) FROM DUAL", 1},
        {"SELECT TARVO_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(5) FROM DUAL", 1},
        {"SELECT TARVO_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(6) FROM DUAL", 0},
        // The receipt window's filter of the types the user may use.
        {"SELECT COUNT(*) FROM TARVO_FIN.TIPO_BAIXA WHERE RECEBER = 1 "
         "AND TARVO_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) = 1",
         5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db.value(QString::fromLatin1(c.sql)).toInt(), c.esperado);
    }
}
