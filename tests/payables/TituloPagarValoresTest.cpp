// What a payable title is worth: the net value of a day, the settled, paid, open and updated values
// the database gives, and the list's derived columns of a dollar title and of a late title in reais
// on a fixed day, to the cent.
#include "TituloPagarFixture.h"

#include "database/packages/ValorLiquidoTitulo.h"
#include "platform/db/Field.h"

#include <QMap>

using database::packages::ValoresTituloPagar;
using database::packages::ValorLiquidoTitulo;

// The charges wait for the first working day after the due date, but once they apply the days run
// from the due date itself: due on Saturday the 14th, nothing is added on Monday the 16th, while
// Tuesday the 17th gives 1000 + 20 + 3 x 1 = 1023. A due date on a weekday would not tell the two
// counts apart.
TEST(ValorLiquidoTitulo, ChargesAfterTheOriginalDueDateLessTheDiscountsInForce)
{
    ValoresTituloPagar base;
    base.valor = 1000;
    base.vencimentoOriginal = QDate(2026, 3, 14); // a Saturday
    base.multa = 20;
    base.moraDiaria = 1;
    const QDate quinta(2026, 3, 12), segunda(2026, 3, 16), terca(2026, 3, 17);
    // Changes a copy of base and returns it, so the changes of one case cannot reach another. base
    // is captured by reference and must be filled before the table below is built.
    auto com = [&base](const std::function<void(ValoresTituloPagar&)>& muda) {
        ValoresTituloPagar v = base;
        muda(v);
        return v;
    };
    // The discount holds up to Friday the 13th. On Thursday the 12th it takes 10 fixed plus two
    // days at 2, so 1000 becomes 986. With a rebate of 100 the two parts no longer add up: the
    // fixed one shuts out the daily one (900 - 10 = 890), which counts only when the fixed one is
    // zero (900 - 4 = 896).
    auto descontos = [](ValoresTituloPagar& v) {
        v.dataDesconto = QDate(2026, 3, 13);
        v.desconto = 10;
        v.descontoDiario = 2;
    };
    // The case without an original due date is valued on 1899-12-31 because one day's interest
    // there fits a count from 1899-12-30, the database's day 0. Both days fall on a weekend and
    // the charges are still due, so a missing date gets no weekend grace.
    const struct
    {
        const char* caso;
        ValoresTituloPagar titulo;
        // Passed in rather than read from a clock, so the figures hold on whatever day the test
        // runs.
        QDate hoje;
        double liquido;
    } casos[] = {
        {"due on Saturday, paid on Monday", base, segunda, 1000},
        {"due on Saturday, paid on Tuesday: fine and three days", base, terca, 1023},
        {"written off", com([](ValoresTituloPagar& v) { v.baixado = true; }), terca, 0},
        {"fixed and daily discount", com(descontos), quinta, 1000 - 10 - 4},
        {"a rebate takes the fixed discount only",
         com([&](ValoresTituloPagar& v) { descontos(v); v.abatimento = 100; }), quinta, 900 - 10},
        {"a rebate without a fixed discount keeps the daily one",
         com([&](ValoresTituloPagar& v) { descontos(v); v.abatimento = 100; v.desconto = 0; }), quinta, 900 - 4},
        {"a percentage of the value",
         com([](ValoresTituloPagar& v) {
             // With the percentage flag set, 10 takes 10 % of 1000 and leaves 900; as an amount it
             // would leave 990.
             v.dataDesconto = QDate(2026, 3, 13);
             v.desconto = 10;
             v.descontoPercentual = true;
         }),
         quinta, 900},
        {"the discount's last day passed", com(descontos), QDate(2026, 3, 14), 1000 - 0},
        {"no original due date: every charge", com([](ValoresTituloPagar& v) { v.vencimentoOriginal = QDate(); }),
         QDate(1899, 12, 31), 1000 + 20 + 1},
        {"slip fee", com([](ValoresTituloPagar& v) { v.taxaBoleto = 3.5; }), quinta, 1003.5},
        {"a discount past the value pays nothing back",
         com([](ValoresTituloPagar& v) {
             // 1000 - 1500 would be -500; the net value stops at zero.
             v.dataDesconto = QDate(2026, 3, 13);
             v.desconto = 1500;
         }),
         quinta, 0},
        {"a 150 % discount as well",
         com([](ValoresTituloPagar& v) {
             // 150 % of 1000 is 1500, so the floor at zero must hold for a percentage too. Read as
             // an amount, 150 would leave 850.
             v.dataDesconto = QDate(2026, 3, 13);
             v.desconto = 150;
             v.descontoPercentual = true;
         }),
         quinta, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_DOUBLE_EQ(ValorLiquidoTitulo(c.titulo, c.hoje), c.liquido);
    }
}

namespace {

// This day has its own index row, 5.1234, and falls four days after the due date of title 61.
// Moving it changes the expected values below.
const QDate kHoje(2026, 3, 20); // a Friday

// Sets up four titles, each valued in its own way: 60 in dollars and partly paid, 61 in reais and
// late, 62 in dollars with exchange contracts, 63 written off. The tests read these rows by two
// routes, Funcao for the database package and Linha for the list, so a payment changed here moves
// the figures of both.
class TituloPagarValores : public TituloPagarFixture
{
protected:
    void SetUp() override
    {
        TituloPagarFixture::SetUp();
        // Calls that pass no date, such as VALOR_ABERTO(61), are expected to answer for this day.
        Servidor(kHoje);
        // Movements 1 and 2 pay title 60; movement 3 is the payment of the 12th that movement 4
        // reverses on the 18th. The index has two quotes, 5 on 18 February and 5.1234 on 20 March,
        // so a day in between has to fall back on the 5. The pairs of approvals and ways of
        // payment, and the three invoices of two orders, serve the columns that must pick the
        // latest, say that there are several, or list without repeats.
        const char* const linhas[] = {
            "INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, DATE '2026-02-18', 5)",
            "INSERT INTO TARVO_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, DATE '2026-03-20', 5.1234)",
            "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil')",
            "INSERT INTO TARVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, 1, '1234')",
            "INSERT INTO TARVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, SEQUENCIAL_AGENCIA) VALUES "
            "(1, '10500', 1)",
            "INSERT INTO TARVO_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
            "CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, DATA) SELECT 1, 1, 'TED', '0001', DATE '2026-03-15' FROM DUAL "
            "UNION ALL SELECT 2, 1, 'TED', '0002', DATE '2026-03-17' FROM DUAL "
            "UNION ALL SELECT 3, 1, 'TED', '0003', DATE '2026-03-12' FROM DUAL "
            "UNION ALL SELECT 4, 1, 'EST', '0003', DATE '2026-03-18' FROM DUAL",
            // Title 60: 1,000.00 dollars, 200 paid in dollars, 1,020.00 reais at 5.10, 100 paid and reversed.
            "INSERT INTO TARVO_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
            "SEQUENCIAL_MOVIMENTO_BANCARIO, DATA, MOEDA_PAGAMENTO, VALOR_COTACAO, VALOR_BRUTO, VALOR_LIQUIDO) "
            "SELECT 1, 60, 1, DATE '2026-03-15', 2, NULL, 200, 200 FROM DUAL "
            "UNION ALL SELECT 2, 60, 2, DATE '2026-03-17', 1, 5.10, 1020, 1030.20 FROM DUAL",
            "INSERT INTO TARVO_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, ID_MOVIMENTO_ESTORNADO, "
            "ID_MOVIMENTO_GERADO, DATA) VALUES (1, 3, 4, DATE '2026-03-18')",
            "INSERT INTO TARVO_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, "
            "MOEDA_PAGAMENTO, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 60, 2, 100, 100)",
            "INSERT INTO TARVO_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
            "DESCRICAO_MODALIDADE, VALOR) SELECT 1, 60, 'Crédito Conta Corrente', 600 FROM DUAL "
            "UNION ALL SELECT 2, 60, 'Pagamento de Títulos', 400 FROM DUAL "
            "UNION ALL SELECT 3, 61, 'Pagamento de Títulos', 700 FROM DUAL",
            "INSERT INTO TARVO_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, SEQUENCIAL_TITULO_PAGAR) "
            "SELECT 1, 60 FROM DUAL UNION ALL SELECT 2, 63 FROM DUAL",
            "INSERT INTO TARVO_FIN.TITULO_PAGAR_APROVACAO (SEQUENCIAL_TITULO_PAGAR, TIPO, DATA, USUARIO) "
            "SELECT 60, 'V', TO_DATE('17/03/2026 10:00', 'DD/MM/YYYY HH24:MI'), 'ANA' FROM DUAL "
            "UNION ALL SELECT 60, 'V', TO_DATE('19/03/2026 09:30', 'DD/MM/YYYY HH24:MI'), 'BETO' FROM DUAL",
            // Its entry invoice belongs to three export invoices of two sales orders.
            "INSERT INTO TARVO_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_FRIGORIFICO, "
            "NUMERO_REFERENCIA_CLIENTE) SELECT 5, 'FRI-5', 'CLI-5' FROM DUAL UNION ALL SELECT 6, 'FRI-6', 'CLI-6' FROM DUAL",
            "INSERT INTO TARVO_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) SELECT 10, 5 FROM DUAL UNION ALL "
            "SELECT 11, 6 FROM DUAL UNION ALL SELECT 12, 5 FROM DUAL",
            "INSERT INTO TARVO_MAT.NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) SELECT 700, 10 FROM DUAL "
            "UNION ALL SELECT 700, 11 FROM DUAL UNION ALL SELECT 700, 12 FROM DUAL",
            // Title 61: 1,000.00 reais due on Monday the 16th, 300.00 paid without a bank movement.
            "INSERT INTO TARVO_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR_BRUTO, "
            "VALOR_LIQUIDO) VALUES (1, 61, DATE '2026-03-19', 300, 300)",
            // Title 62: a dollar contract closed by two exchange contracts.
            "INSERT INTO TARVO_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, SEQUENCIAL_TITULO_PAGAR, VALOR_CAMBIO) "
            "SELECT 1, 62, 5 FROM DUAL UNION ALL SELECT 2, 62, 5.2 FROM DUAL",
        };
        // The texts hold accented names such as 'Crédito Conta Corrente', so they are decoded as
        // UTF-8. They already name titles 60 to 63, which are set up after them.
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
        // Ten days ahead, so no fine or interest enters the figures of title 60. The empty QTime
        // gives midnight.
        const QDateTime vence(kHoje.addDays(10), QTime());
        Titulo(60, QStringLiteral("D"),
               {{QStringLiteral("CODIGO_INDICE"), 2},
                {QStringLiteral("VALOR"), 1000},
                {QStringLiteral("DATA_VENCIMENTO"), vence},
                {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), vence},
                {QStringLiteral("SITUACAO_APROVACAO"), QStringLiteral("V")},
                {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 700},
                {QStringLiteral("CODIGO_FAVORECIDO"), 504},
                {QStringLiteral("ID_CONTA_CORRENTE_ENTIDADE"), 71}});
        // Due on a Monday, so no weekend shifts the charges: on the 20th they are 20 + 4 x 0.5 =
        // 22. No index is given, and the list is expected to show the rate 1,0000.
        Titulo(61, QStringLiteral("D"),
               {{QStringLiteral("VALOR"), 1000},
                {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), QDateTime(QDate(2026, 3, 16), QTime())},
                {QStringLiteral("MULTA"), 20},
                {QStringLiteral("MORA_DIARIA"), 0.5},
                {QStringLiteral("CODIGO_FAVORECIDO"), 505}});
        Titulo(62, QStringLiteral("T"), {{QStringLiteral("CODIGO_INDICE"), 2}, {QStringLiteral("VALOR"), 1000}});
        // An electronic payment item exists for this title as for title 60, so the RETORNO of 0
        // expected in the list cannot come from a missing item.
        Titulo(63, QStringLiteral("D"), {{QStringLiteral("DATA_BAIXA"), QDateTime(kHoje.addDays(-1), QTime())}});
    }

    // The list row of a title: the display texts of the named columns.
    QMap<QString, QString> Linha(int chave, const QStringList& colunas)
    {
        Lista().AbreNaChave(chave);
        db::Query& q = *Lista().Q_TituloPagar;
        // ASSERT_EQ would return without a value, which a function that returns a map cannot do.
        // After a wrong count the test therefore goes on and compares the texts as well.
        EXPECT_EQ(q.RecordCount(), 1);
        QMap<QString, QString> linha;
        // The display text is read instead of the value, so the rounding and separators the user
        // sees are tested too.
        for (const QString& c : colunas)
            linha[c] = q.FieldByName(c)->DisplayText();
        return linha;
    }

    // Evaluates one package call and gives the result with two decimals and a decimal point,
    // whatever the region. A null would come out as 0.00, so a call that may answer null needs a
    // check of its own.
    QString Funcao(const QString& chamada)
    {
        return QString::number(db.value(QStringLiteral("SELECT %1 FROM DUAL").arg(chamada)).toDouble(), 'f', 2);
    }
};

} // namespace

// Payments count from their own day and reversals from theirs. On the 16th the 200 dollars of the
// 15th and the 100 of the 12th give 300; by the 20th the 100 is back and the reais have settled
// another 200, which makes 400. In reais the 200 dollars take the last index up to the 15th, which
// is 5: 1000 + 1020 = 2020. VALOR_PAGO goes by the net amount, 200 + 1030.20 / 5.10 = 402, so the
// 10.20 paid on top shows there and not in VALOR_LIQUIDADO.
TEST_F(TituloPagarValores, DatabaseValuesFollowPaymentsInvoicePaymentsAndReversalsUpToTheDay)
{
    const struct
    {
        const char* chamada;
        const char* valor;
    } casos[] = {
        // In dollars: 200 + 1,020.00 / 5.10; the reversed 100 went out on the 12th and came back on the 18th.
        {"TARVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(60)", "400.00"},
        {"TARVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(60, DATE '2026-03-16')", "300.00"},
        {"TARVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(60, DATE '2026-03-11')", "0.00"},
        // In reais: the dollars at the index of their day, the reais as paid.
        {"TARVO_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(60, DATE '2026-03-20', 1)", "2020.00"},
        {"TARVO_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(60)", "402.00"},
        {"TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(60)", "600.00"},
        {"TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(61, DATE '2026-03-18')", "1000.00"},
        {"TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(61)", "700.00"},
        // Open 700 with the fine and four days' interest since Monday.
        {"TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(61)", "722.00"},
        {"TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(63)", "0.00"},
        {"TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(63)", "0.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chamada);
        EXPECT_EQ(Funcao(QString::fromLatin1(c.chamada)), QString::fromLatin1(c.valor));
    }
    // An unknown title gives null, not zero. The query runs directly because Funcao would show
    // both as 0.00.
    EXPECT_TRUE(db.value(QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(99) FROM DUAL")).isNull());
}

// At 5.1234 the 1000 dollars show as 5.123,40 reais and the open 600 as 3.074,04. The later of the
// two approvals gives the user and the time, while EXISTE_VISTO counts both. Two ways of payment
// show as DIVERSAS and two documents as DIVERSOS, but both payments left the same account, so its
// bank, agency and number are shown. Invoices 10, 11 and 12 lead to orders 5, 6 and 5, and each
// order is listed once.
TEST_F(TituloPagarValores, ListShowsADollarTitleToTheCent)
{
    // A column expected below but missing here reads as an empty text and fails; a column named
    // here without an expected text goes unchecked.
    const auto linha = Linha(60, {QStringLiteral("VALOR_CAMBIO"),
                                  QStringLiteral("COTACAO_HOJE"),
                                  QStringLiteral("COTACAO_DIA"),
                                  QStringLiteral("VALOR_TITULO"),
                                  QStringLiteral("VALOR_LIQUIDO_DOLAR"),
                                  QStringLiteral("VALOR_ABERTO"),
                                  QStringLiteral("VALOR_ATUALIZADO"),
                                  QStringLiteral("VALOR_ATUALIZADO_DOLAR"),
                                  QStringLiteral("VALOR_LIQUIDO"),
                                  QStringLiteral("VALOR_TOTAL"),
                                  QStringLiteral("CIFRA"),
                                  QStringLiteral("SITUACAO"),
                                  QStringLiteral("USUARIO_VISTO"),
                                  QStringLiteral("DATA_VISTO"),
                                  QStringLiteral("EXISTE_VISTO"),
                                  QStringLiteral("EXISTE_APROVACAO"),
                                  QStringLiteral("RETORNO"),
                                  QStringLiteral("DESCRICAO_MODALIDADE_PAGAMENTO"),
                                  QStringLiteral("CODIGO_BANCO_PAGAMENTO"),
                                  QStringLiteral("CODIGO_AGENCIA_PAGAMENTO"),
                                  QStringLiteral("NUMERO_CONTA_PAGAMENTO"),
                                  QStringLiteral("DOCUMENTO_PAGAMENTO"),
                                  QStringLiteral("NUMERO_ORDEM_VENDA"),
                                  QStringLiteral("NUMERO_REFERENCIA_FRIGORIFICO"),
                                  QStringLiteral("NUMERO_REFERENCIA_CLIENTE"),
                                  QStringLiteral("RAZAO_FAVORECIDO"),
                                  QStringLiteral("CGC_FAVORECIDO"),
                                  QStringLiteral("BANCO_FAV"),
                                  QStringLiteral("CODIGO_AGENCIA_FAV"),
                                  QStringLiteral("CONTA_CORRENTE_FAV"),
                                  QStringLiteral("DESC_TIPO_DESCONTO")});
    const QMap<QString, QString> esperado{
        {QStringLiteral("VALOR_CAMBIO"), QStringLiteral("5,1234")},
        {QStringLiteral("COTACAO_HOJE"), QStringLiteral("5,1234")},
        {QStringLiteral("COTACAO_DIA"), QStringLiteral("20/03/2026 - 5,123")},
        {QStringLiteral("VALOR_TITULO"), QStringLiteral("5.123,40")},
        {QStringLiteral("VALOR_LIQUIDO_DOLAR"), QStringLiteral("400,00")},
        {QStringLiteral("VALOR_ABERTO"), QStringLiteral("600")},
        {QStringLiteral("VALOR_ATUALIZADO"), QStringLiteral("3.074,04")},
        {QStringLiteral("VALOR_ATUALIZADO_DOLAR"), QStringLiteral("600,00")},
        {QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("600,00")},
        {QStringLiteral("VALOR_TOTAL"), QStringLiteral("1.000,00")},
        {QStringLiteral("CIFRA"), QStringLiteral("US$")},
        {QStringLiteral("SITUACAO"), QStringLiteral("Vistado")},
        {QStringLiteral("USUARIO_VISTO"), QStringLiteral("BETO")},
        {QStringLiteral("DATA_VISTO"), QStringLiteral("19/03/2026 09:30:00")},
        {QStringLiteral("EXISTE_VISTO"), QStringLiteral("2")},
        {QStringLiteral("EXISTE_APROVACAO"), QStringLiteral("0")},
        {QStringLiteral("RETORNO"), QStringLiteral("1")},
        {QStringLiteral("DESCRICAO_MODALIDADE_PAGAMENTO"), QStringLiteral("DIVERSAS")},
        {QStringLiteral("CODIGO_BANCO_PAGAMENTO"), QStringLiteral("1")},
        {QStringLiteral("CODIGO_AGENCIA_PAGAMENTO"), QStringLiteral("1234")},
        {QStringLiteral("NUMERO_CONTA_PAGAMENTO"), QStringLiteral("10500")},
        {QStringLiteral("DOCUMENTO_PAGAMENTO"), QStringLiteral("DIVERSOS")},
        {QStringLiteral("NUMERO_ORDEM_VENDA"), QStringLiteral("5, 6")},
        {QStringLiteral("NUMERO_REFERENCIA_FRIGORIFICO"), QStringLiteral("FRI-5, FRI-6")},
        {QStringLiteral("NUMERO_REFERENCIA_CLIENTE"), QStringLiteral("CLI-5, CLI-6")},
        {QStringLiteral("RAZAO_FAVORECIDO"), QStringLiteral("Ana Favorecida")},
        {QStringLiteral("CGC_FAVORECIDO"), QStringLiteral("123.456.789-09")},
        {QStringLiteral("BANCO_FAV"), QStringLiteral("237-Bradesco")},
        {QStringLiteral("CODIGO_AGENCIA_FAV"), QStringLiteral("3344-1")},
        {QStringLiteral("CONTA_CORRENTE_FAV"), QStringLiteral("99001-5")},
        {QStringLiteral("DESC_TIPO_DESCONTO"), QStringLiteral("%")},
    };
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        EXPECT_EQ(linha.value(it.key()), it.value()) << it.key().toStdString();
}

// Title 62 uses two rates: its value takes the mean of its contracts, (5 + 5.2) / 2 = 5.10, and
// its updated value the index of the day, 1000 x 5.1234 = 5.123,40. Title 61 counts at 1, so its
// updated value is the same in the reais and dollar columns.
TEST_F(TituloPagarValores, ListShowsLateNationalContractAndWrittenOffTitles)
{
    // The texts in each row of casos follow this order, so a column added or moved here must be
    // added or moved in all three rows.
    const QStringList colunas{QStringLiteral("VALOR_TITULO"), QStringLiteral("VALOR_ATUALIZADO"),
                              QStringLiteral("VALOR_ATUALIZADO_DOLAR"), QStringLiteral("VALOR_CAMBIO"),
                              QStringLiteral("CONTRATO_CAMBIO"), QStringLiteral("DESCRICAO_MODALIDADE_PAGAMENTO"),
                              QStringLiteral("RETORNO"), QStringLiteral("BANCO_FAV")};
    const struct
    {
        int chave;
        QStringList valores;
    } casos[] = {
        // Open 700 reais plus the fine and four days' interest; paid to a payee without an account row.
        {61, {"1.000,00", "722,00", "722,00", "1,0000", "0", "Pagamento de Títulos", "0", "237-Bradesco"}},
        // At the mean rate of its exchange contracts.
        {62, {"5.100,00", "5.123,40", "1.000,00", "5,1000", "2", "", "0", ""}},
        // Written off: nothing to update, no longer waiting for the bank.
        {63, {"500,00", "0,00", "0,00", "1,0000", "0", "", "0", ""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        const auto linha = Linha(c.chave, colunas);
        // Linha returns a map sorted by column name; the texts are put back in the order of
        // colunas before they are compared.
        QStringList valores;
        for (const QString& coluna : colunas)
            valores << linha.value(coluna);
        EXPECT_EQ(valores, c.valores);
    }
}
