// "Compensação" of an advance title: what was reimbursed (only what the receivable received),
// compensated by one invoice (never more than the advance), by invoice due dates, by write-offs
// that used the advance, and what is left.
#include "TituloPagarFixture.h"

#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/db/Field.h"
#include "platform/ui/Controls.h"

namespace {

// Adiantamento writes the advance titles, each test adds the rows that use them up, and
// Compensacao opens the detail window and brings back the four totals. In every case here the
// balance is the advance less what was compensated and reimbursed.
class TituloPagarCompensacao : public TituloPagarFixture
{
protected:
    // An advance title of `valor` with a cost row on an existing head unless told otherwise.
    void Adiantamento(int chave, double valor, const QVariantMap& mais = {}, bool custo = true)
    {
        // A copy, because `mais` is const. VALOR is inserted last and replaces any value the
        // caller put there, so the title and its cost row carry the same amount.
        QVariantMap colunas = mais;
        colunas.insert(QStringLiteral("VALOR"), valor);
        Titulo(chave, QStringLiteral("A"), colunas);
        if (custo)
            db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
                                   "VALOR) VALUES (:T, 10, :V)"),
                    {{QStringLiteral("T"), chave}, {QStringLiteral("V"), valor}});
    }

    // Kept as text because the tests compare what the panel displays, separators included, such as
    // "1.000,00".
    struct Totais
    {
        QString valor, compensado, ressarcido, saldo;
    };

    // The totals panel of the title's "Compensação", as shown.
    Totais Compensacao(int chave)
    {
        Totais t;
        // The handler fills `t` while the window is open, since the query is read through the
        // form. If the window did not open, the four texts would stay empty and the callers'
        // comparisons would fail.
        Abre(chave, [&t](TF_Titulo_Pagar_Detalhe& d) {
            EXPECT_EQ(d.TabSheet6->Caption(), QStringLiteral("Compensação"));
            EXPECT_FALSE(d.pnlCompensacao->isHidden());
            EXPECT_FALSE(d.gbTipoBaixa->isHidden());
            db::Query& q = *d.Q_Total;
            // The totals are one summary row; several rows would mean that a join had multiplied
            // the amounts.
            EXPECT_EQ(q.RecordCount(), 1);
            auto texto = [&q](const char* campo) { return q.FieldByName(QLatin1String(campo))->DisplayText(); };
            t = {texto("VALOR_ADIANTAMENTO"), texto("T_COMPENSADO"), texto("T_RESARCIDO"), texto("SALDO")};
            d.B_Sair->Click();
        });
        return t;
    }

    void SetUp() override
    {
        // The base fixture goes first, as the insert below needs what it prepares.
        TituloPagarFixture::SetUp();
        // The cost rows written by Adiantamento name head 10.
        db.exec(QStringLiteral("INSERT INTO TARVO_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (10, 'Adiantamentos')"));
    }
};

// The receivable reaches the advance in two steps: ADIANTAMENTO_FORNECEDOR row 1 belongs to title
// 7060, and ADIANTAMENTO_RESARCIMENTO ties that row to receivable 880. Of its 400 only 200 was
// received, so the balance is 1000 - 200 = 800 and not 600.
TEST_F(TituloPagarCompensacao, HalfReceivedReimbursementCountsTheReceivedHalf)
{
    Adiantamento(7060, 1000);
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, "
                           "SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, VALOR, VALOR_ADIANTAMENTO) VALUES (1, 7060, 501, "
                           "1000, 1000)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                           "NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (880, 1, 'RS-880', TRUNC(SYSDATE) + 10, 400)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_FORNECEDOR, "
                           "SEQUENCIAL_TITULO_RECEBER) VALUES (1, 880)"));
    // This receipt is what makes the reimbursement count: its 200, not the receivable's 400, is
    // the expected amount.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, "
                           "SEQUENCIAL_TITULO_RECEBER, VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (77, 880, 200, 200, "
                           "TRUNC(SYSDATE) - 1)"));
    const Totais t = Compensacao(7060);
    EXPECT_EQ(t.valor, QStringLiteral("1.000,00"));
    EXPECT_EQ(t.compensado, QStringLiteral("0,00"));
    EXPECT_EQ(t.ressarcido, QStringLiteral("200,00"));
    EXPECT_EQ(t.saldo, QStringLiteral("800,00"));
}

// Covers four advances side by side, so rows belonging to one title would show up if they leaked
// into the totals of another.
TEST_F(TituloPagarCompensacao, InvoicesAndWriteOffsCompensateNoMoreThanTheAdvance)
{
    // The two invoices lie on either side of the 1000 advanced: 1500 must be cut down to 1000, and
    // 700 would fit whole.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_FORNECEDOR, "
                           "VALOR_TOTAL) VALUES (9001, 9001, 501, 1500)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_FORNECEDOR, "
                           "VALOR_TOTAL) VALUES (9002, 9002, 501, 700)"));
    // One invoice larger than the advance: only the advance is compensated.
    Adiantamento(7061, 1000, {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 9001}});
    // Paid through two invoice due dates.
    Adiantamento(7062, 1000, {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 9002}});
    // Title 7062 names invoice 9002 of 700, yet 350.50 is expected: its due-date rows, 250.50 +
    // 100, count instead of the invoice total. The second row belongs to another invoice, so the
    // rows are gathered by title.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
                           "VALOR_PAGO) VALUES (9002, 7062, 250.5)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
                           "VALOR_PAGO) VALUES (9001, 7062, 100)"));
    // Used by a write-off of another title: counted even without a cost row.
    Adiantamento(7063, 800, {}, false);
    Titulo(7064, QStringLiteral("D"), {{QStringLiteral("VALOR"), 300}, {QStringLiteral("NUMERO_TITULO"), QStringLiteral("FRT-64")}});
    // SEQUENCIAL_TITULO_PAGAR is the title that was paid and SEQUENCIAL_TITULO_ADIANTAMENTO the
    // advance that paid it. The 300 must therefore lower the balance of 7063, from 800 to 500, and
    // leave 7064 alone.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO_TIT_COM_ADIANT, "
                           "SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_TITULO_ADIANTAMENTO, CODIGO_FORNECEDOR, DATA_BAIXA, "
                           "VALOR_PAGO) VALUES (1, 7064, 7063, 504, TRUNC(SYSDATE) - 1, 300)"));
    // Open: nothing compensated yet.
    Adiantamento(7065, 600);

    // The reimbursed column is "0,00" throughout because none of these advances has a receivable
    // tied to it.
    const struct
    {
        int chave;
        Totais esperado;
    } casos[] = {{7061, {"1.000,00", "1.000,00", "0,00", "0,00"}},
                 {7062, {"1.000,00", "350,50", "0,00", "649,50"}},
                 {7063, {"800,00", "300,00", "0,00", "500,00"}},
                 {7065, {"600,00", "0,00", "0,00", "600,00"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        const Totais t = Compensacao(c.chave);
        EXPECT_EQ(t.valor, c.esperado.valor);
        EXPECT_EQ(t.compensado, c.esperado.compensado);
        EXPECT_EQ(t.ressarcido, c.esperado.ressarcido);
        EXPECT_EQ(t.saldo, c.esperado.saldo);
    }
    // Opened once more because Compensacao keeps only the totals, and the list of write-offs has
    // to be read while the window is open.
    Abre(7063, [](TF_Titulo_Pagar_Detalhe& d) {
        db::Query& b = *d.Q_TipoBaixa;
        ASSERT_EQ(b.RecordCount(), 1);
        // The list shows the number of the title that was paid, 7064, and not that of the advance.
        EXPECT_EQ(b.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), QStringLiteral("FRT-64"));
        EXPECT_EQ(b.FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString(), QStringLiteral("Ana Favorecida"));
        d.B_Sair->Click();
    });
    // Any other origin keeps "Nota Entrada" without the compensation.
    Abre(7064, [](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(d.TabSheet6->Caption(), QStringLiteral("Nota Entrada"));
        EXPECT_TRUE(d.pnlCompensacao->isHidden());
        EXPECT_TRUE(d.gbTipoBaixa->isHidden());
        // Hiding the panels is not enough: for this origin the totals query must not even have
        // been opened.
        EXPECT_FALSE(d.Q_Total->Active());
        d.B_Sair->Click();
    });
}

} // namespace
