// Saving a settlement: its entry invoice as the settings make it, the payment lines with their
// titles and the cent left over, the ICMS of the producer's invoices, and everything rolled back
// together when one step fails.
#include "DespejoBanco.h"
#include "FaturamentoDetalheFixture.h"
#include "support/PacoteComFalha.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "settlement/LotesAcerto.h"
#include "settlement/NumeracaoNotaAcerto.h"
#include "settlement/ProcedimentosImpressao.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <QSet>

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {

// The settlement window on order 401, on its settlement 901 (no invoice yet) in edit.
class GravacaoAcerto : public ::testing::Test
{
protected:
    // Everything the window reads has to be stored before it is opened. At 15 kg to the arroba the
    // lot is worth 200 x 300 + 60 x 285 = 77,100.00 gross, the amount behind the net value of
    // 75,943.50 expected further down.
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        // Lot 401: 10 bulls at 300.00 per arroba over 3000 kg and 4 cows at 285.00 over 900 kg.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 401"));
        // The placeholders are key, cattle species, quantity, weight and unit price. Species,
        // quantity and weight each fill two columns, so the invoice's figures equal the
        // settlement's.
        const char* preco = R"(INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO,
  ID_ESPECIE_GADO, ID_ESPECIE_GADO_NOTA, ID_TIPIFICACAO_GADO, QUANTIDADE, QUANTIDADE_ACERTO, PESO, PESO_LIQUIDO,
  VALOR_UNITARIO) VALUES (%1, 401, 'M', %2, %2, 1, %3, %3, %4, %4, %5))";
        db.exec(QString::fromUtf8(preco).arg(40101).arg(1).arg(10).arg(3000).arg(300));
        db.exec(QString::fromUtf8(preco).arg(40102).arg(2).arg(4).arg(900).arg(285));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET SITUACAO_LOTE = 'C' WHERE ID_LOTE_ABATE = 401"));
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA,
  USUARIO, ID_PROPRIEDADE_RURAL, SITUACAO_ACERTO, ENCERRADO, CANCELADO, ACERTO_PESSOA_JURIDICA,
  SEQUENCIAL_CATEGORIA_ENTRADA, DEVOLUCAO_FINANCEIRA)
VALUES (901, 401, 1, TRUNC(SYSDATE), 'TARVO_APP', 2001, 'C', 0, 0, 0, 1, 'OC'))"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET ID_ACERTO = 901 WHERE ID_NOTA_FISCAL_PRODUTOR = 401"));
        AbreFaturamentoDetalhe(lista, 401);
        ASSERT_TRUE(F_FaturamentoDetalhe->Q_Acerto->Locate(QStringLiteral("ID_ACERTO"), 901));
        // These are the arguments the lot-adding function takes; they name the same lot, producer
        // and category as the rows just inserted.
        inclusao.lote = 401;
        inclusao.codigoEntidade = 1001;
        inclusao.ufPropriedade = QStringLiteral("MS");
        inclusao.categoriaEntrada = 1;
    }

    // The window is a global that outlives the test body. It must be freed here, before the
    // members holding its list and the database are destroyed; the test for null covers a SetUp
    // that stopped before opening it.
    void TearDown() override
    {
        if (F_FaturamentoDetalhe)
            F_FaturamentoDetalhe->Free();
    }

    // Looks the global up on each call. A reference kept from an earlier call would dangle in the
    // tests that free the window and open it again.
    TF_FaturamentoDetalhe& Fat() { return *F_FaturamentoDetalhe; }

    // The row's values, then its post in that mode, as the item window leaves it.
    void Grava(const QString& modo, bool gerando, const QVariantMap& valores)
    {
        db::Query& q = *Fat().Q_Acerto;
        // After a refused or failed save the row is still in edit, so Edit is called only from
        // browse and a second save can follow directly.
        if (q.State() == db::DataSetState::Browse)
            q.Edit();
        for (auto it = valores.begin(); it != valores.end(); ++it)
            q.FieldByName(it.key())->Value = it.value();
        // Set again on every call because a successful save changes both: the mode goes from N to
        // A and the generating flag is cleared.
        Fat().situacao_acerto = modo;
        Fat().gerando_acerto = gerando;
        // The order matters: Post puts the row in the cache, ApplyUpdates sends it to the
        // database, and CommitUpdates empties the cache. If one of the first two throws, the
        // cached change is not marked as stored.
        q.Post();
        q.ApplyUpdates();
        q.CommitUpdates();
    }

    // A new settlement saved through its lot, as "Inclui Item na Oferta" does it.
    void IncluiLote()
    {
        // The row must be in edit and both flags set before the call, because adding the lot also
        // posts the settlement and generates its invoice.
        Fat().Q_Acerto->Edit();
        Fat().situacao_acerto = QStringLiteral("N");
        Fat().gerando_acerto = true;
        IncluiLoteAcerto(Fat(), inclusao);
    }

    QVariant Nota(const char* coluna, double nota) const
    {
        // A column name cannot be bound, so it is put into the text; the key goes in as a
        // parameter.
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N")
                            .arg(QLatin1String(coluna)),
                        {{QStringLiteral("N"), nota}});
    }
    // Reads the stored row and not the window's copy, with 0 standing for a settlement that has no
    // invoice.
    double NotaDoAcerto() const
    {
        return db.value(QStringLiteral("SELECT NVL(SEQUENCIAL_NOTA_ENTRADA, 0) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 901"))
            .toDouble();
    }
    int Conta(const QString& sql) const { return db.value(sql).toInt(); }
    QStringList Linhas() const
    {
        QStringList r;
        // Gives one string per line: value, occurrence share, advance share, cost head, date and
        // title value, separated by spaces. The outer join keeps a line that has no title, and
        // ordering by title key puts the lowest title first.
        auto q = db.session().Execute(QStringLiteral(
            "SELECT P.VALOR, P.VALOR_OCORRENCIA, P.VALOR_ADIANTAMENTO, P.CODIGO_EMPENHO, TO_CHAR(P.DATA, 'DD/MM/YYYY'), "
            "T.VALOR FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO P LEFT JOIN TARVO_FIN.TITULO_PAGAR T "
            "ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR WHERE P.ID_ACERTO = 901 "
            "ORDER BY P.SEQUENCIAL_TITULO_PAGAR"));
        for (int i = 0; i < q.rowCount(); ++i) {
            QStringList c;
            for (int j = 0; j < q.columnCount(); ++j)
                c << q.at(i, j).toString();
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }

    // Members are destroyed from the bottom up, so the list query is closed before the database
    // goes.
    TestDb db;
    ScriptedDialogs dialogs;
    std::unique_ptr<db::Query> lista;
    InclusaoLote inclusao;
};

// Each case saves twice, first inserting the invoice and then regenerating it with the same
// amounts. The second save must update the same invoice, not create another.
TEST_F(GravacaoAcerto, InvoiceColumnsFollowTheSettingsOnInsertAndUpdate)
{
    // Gross 1000, Funrural 15, net 900, ICMS of origin 70 + 5 of freight.
    struct Caso
    {
        const char* nome;
        int deduz;
        // With 0 the Funrural does not appear, with 1 it is shown as a discount, and with 2 it is
        // added to the total.
        int modoFunrural;
        int rateia;       // 0: the ICMS goes to accessory expenses
        double fidelidade;
        // produtosAtualizados is the product total after the second save. It differs from produtos
        // in one case, where advances are deducted and the ICMS goes to expenses.
        double total, produtos, descontos, despesas, produtosAtualizados;
    };
    // Third case: total 1000 + 15 + 10 = 1025, products 1000 + 15 - 75 = 940. Fourth: products are
    // again 940, and 940 + 75 - 15 gives back the total of 1000. With advances deducted the
    // products start from the net 900; the regeneration in the fifth case takes the ICMS off as
    // well, 900 - 75 = 825.
    const Caso casos[] = {
        {"nothing shown", 0, 0, 1, 0, 1000, 1000, 0, 0, 1000},
        {"Funrural as a discount, a bonus", 0, 1, 1, 10, 1010, 1015, 15, 0, 1015},
        {"Funrural added, ICMS as expenses, a bonus", 0, 2, 0, 10, 1025, 940, 0, 75, 940},
        {"Funrural as a discount, ICMS as expenses", 0, 1, 0, 0, 1000, 940, 15, 75, 940},
        {"advances deducted, ICMS as expenses", 1, 1, 0, 0, 1000, 900, 0, 75, 825},
        {"advances deducted, Funrural added, a bonus", 1, 2, 1, 10, 1025, 900, 0, 0, 900},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET DEDUZ_ADIANTAMENTO_NOTA_GADO = %1").arg(c.deduz));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET DESTACA_FUNRURAL_NOTA = %1, RATEAR_ICMS_ITENS = %2, "
                               "IMPRIME_DESPESAS_ACESSORIAS = 1 WHERE CODIGO_EMPRESA = 1")
                    .arg(c.modoFunrural)
                    .arg(c.rateia));
        // The producer's own flag is held at 0 so that the company's setting alone makes the cases
        // differ.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PECUARISTA SET DESTACA_FUNRURAL = 0 WHERE ID_ENTIDADE = 1001"));
        const QVariantMap valores{{QStringLiteral("VALOR_BRUTO"), 1000.0},
                                  {QStringLiteral("VALOR_FUNRURAL"), 15.0},
                                  {QStringLiteral("VALOR_LIQUIDO"), 900.0},
                                  {QStringLiteral("ICMS_ORIGEM"), 70.0},
                                  {QStringLiteral("ICMS_ORIGEM_FRETE"), 5.0},
                                  {QStringLiteral("VALOR_BONUS_FIDELIDADE"), c.fidelidade},
                                  {QStringLiteral("VALOR_BONUS_QUALIDADE"), 0.0}};
        // Saved without the generating flag, which is enough to create the invoice header these
        // columns belong to.
        Grava(QStringLiteral("N"), false, valores);
        const double nota = NotaDoAcerto();
        ASSERT_GT(nota, 0);
        // The new key has to reach three places: the stored settlement, the window's variable and,
        // checked below, the row on screen.
        EXPECT_EQ(Fat().nota_entrada, nota);
        EXPECT_EQ(Fat().situacao_acerto, QStringLiteral("A"));
        EXPECT_EQ(Nota("VALOR_TOTAL", nota).toDouble(), c.total);
        EXPECT_EQ(Nota("TOTAL_PRODUTOS", nota).toDouble(), c.produtos);
        EXPECT_EQ(Nota("DESCONTOS", nota).toDouble(), c.descontos);
        EXPECT_EQ(Nota("DESPESAS_ACESSORIAS", nota).toDouble(), c.despesas);
        // The origin ICMS alone; the 5 of freight counts in the expenses but not here.
        EXPECT_EQ(Nota("VALOR_ICMS", nota).toDouble(), 70);
        EXPECT_EQ(Nota("ORIGEM", nota).toString(), QStringLiteral("F"));
        EXPECT_EQ(Nota("SITUACAO", nota).toString(), QStringLiteral("F"));
        EXPECT_EQ(Nota("CONFERIDA", nota).toString(), QStringLiteral("N"));
        EXPECT_EQ(Nota("ID_PROPRIEDADE_RURAL", nota).toInt(), 2001);
        EXPECT_EQ(Nota("ID_ORDEM_COMPRA_GADO", nota).toInt(), 401);
        EXPECT_EQ(Nota("SEQUENCIAL_CATEGORIA_ENTRADA", nota).toInt(), 1);
        EXPECT_EQ(Fat().Q_Acerto->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat(), nota);

        // The regeneration also takes the ICMS off when the advances are deducted.
        Grava(QStringLiteral("A"), true, valores);
        EXPECT_EQ(NotaDoAcerto(), nota);
        EXPECT_EQ(Nota("VALOR_TOTAL", nota).toDouble(), c.total);
        EXPECT_EQ(Nota("TOTAL_PRODUTOS", nota).toDouble(), c.produtosAtualizados);
        EXPECT_EQ(Nota("DESCONTOS", nota).toDouble(), c.descontos);
        EXPECT_FALSE(Fat().gerando_acerto);
        // The next case starts from a settlement without invoice.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE ID_ACERTO = 901"));
        // The window keeps the key apart from the row, so clearing the column alone would leave it
        // pointing at the previous case's invoice.
        Fat().nota_entrada = 0;
    }
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

// One call must store the header, its items, its taxes, the payment lines and their titles, and
// then leave no transaction open and the window ready for a further save in mode A.
TEST_F(GravacaoAcerto, ALotAddedToANewSettlementYieldsItsWholeInvoiceInOneUnitOfWork)
{
    // A makes the due dates count from the slaughter day, which is why the expected dates are
    // taken from DATA_ABATE.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET FORMA_CALCULO_VENCIMENTO = 'A' WHERE CODIGO_EMPRESA = 1"));
    // Heads for the two kinds of line: the one due at once gets 101 and the 30-day one 102, as the
    // expected strings show.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET EMPENHO_A_VISTA = 101, EMPENHO_A_PRAZO = 102"));
    IncluiLote();
    const double nota = NotaDoAcerto();
    ASSERT_GT(nota, 0);
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota)), 0);
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota)), 0);
    // Half in cash on the slaughter day, half in 30 days, each with its title; the net value split
    // exactly (75943.50 in two).
    const QString abate = db.value(QStringLiteral("SELECT TO_CHAR(DATA_ABATE, 'DD/MM/YYYY') FROM "
                                                  "TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 401"))
                              .toString();
    const QString trinta = db.value(QStringLiteral("SELECT TO_CHAR(DATA_ABATE + 30, 'DD/MM/YYYY') FROM "
                                                   "TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 401"))
                               .toString();
    // 75,943.50 halves to 37,971.75 with no cent over, so neither line is adjusted here. The first
    // and last figures of each string are equal because a title carries its line's value.
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("37971.75 0 0 101 ") + abate + QStringLiteral(" 37971.75"),
                                     QStringLiteral("37971.75 0 0 102 ") + trinta + QStringLiteral(" 37971.75")}));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota)), 2);
    EXPECT_EQ(Fat().situacao_acerto, QStringLiteral("A"));
    EXPECT_EQ(Fat().NumeroLote, 0);
    EXPECT_FALSE(Fat().gerando_acerto);
}

// Half of 100.01 is 50.005, stored as 50.01; two of those make 100.02, one cent over the net
// value. The first line therefore drops to 50.00, and its title has to drop with it.
TEST_F(GravacaoAcerto, TheCentLeftByTheSharesGoesToTheLowestTitle)
{
    Grava(QStringLiteral("N"), true,
          {{QStringLiteral("VALOR_BRUTO"), 100.01}, {QStringLiteral("VALOR_LIQUIDO"), 100.01},
           {QStringLiteral("VALOR_ADIANTAMENTO"), 0.0}});
    // Each half of 100.01 is stored as 50.01; the first title gives the cent back.
    const QStringList linhas = Linhas();
    // Must stop the test when it fails, since both entries are indexed right after it.
    ASSERT_EQ(linhas.size(), 2);
    // The space belongs to the match: without it 50.01 would be rejected but 500 would pass. The
    // end of the string is the title's value, so both amounts are checked.
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("50 "))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral(" 50"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("50.01 "))) << linhas[1].toStdString();
    EXPECT_EQ(db.value(QStringLiteral("SELECT SUM(VALOR) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 901"))
                  .toDouble(),
              100.01);
}

// Two of the cases create no invoice at all; the other two create one but no payment lines. In
// every case the settlement's own values are still stored.
TEST_F(GravacaoAcerto, WhatTheSaveLeavesOut)
{
    struct Caso
    {
        const char* nome;
        // An optional statement run before the case, used by the last one to switch finance off
        // for the category.
        QString preparo;
        QString modo;
        // The state of the window's CheckBox1; ticked, it means the producer issues the invoice
        // and the save must not create one.
        bool caixa;
        double liquido;
        bool nota;
        int linhas;
    };
    const Caso casos[] = {
        {"the producer issues the invoice", QString(), QStringLiteral("N"), true, 500, false, 0},
        {"linked to producer invoices only", QString(), QStringLiteral("NFP"), false, 500, false, 0},
        {"net value 0", QString(), QStringLiteral("N"), false, 0, true, 0},
        {"no finance for the category",
         QStringLiteral("INSERT INTO TARVO_PEC.PARAMETROS_NATUREZA_OPERACAO (CODIGO_EMPRESA, "
                        "SEQUENCIAL_CATEGORIA_ENTRADA, GERA_FINANCEIRO) VALUES (1, 1, 0)"),
         QStringLiteral("N"), false, 500, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Undoes what an earlier case may have left: the category setting, payment lines and the
        // link to an invoice. Each case then starts from a settlement that has none of them.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.PARAMETROS_NATUREZA_OPERACAO"));
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 901"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE ID_ACERTO = 901"));
        if (!c.preparo.isEmpty())
            db.exec(c.preparo);
        Fat().CheckBox1->SetChecked(c.caixa);
        const int notas = Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA"));
        Grava(c.modo, true, {{QStringLiteral("VALOR_BRUTO"), 500.0}, {QStringLiteral("VALOR_LIQUIDO"), c.liquido}});
        // Counted against the number before the save, since the demo may hold invoices of its own.
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA")), notas + (c.nota ? 1 : 0));
        EXPECT_EQ(NotaDoAcerto() > 0, c.nota);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 901")),
                  c.linhas);
        // The row itself is stored in every case.
        EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR_BRUTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 901")).toDouble(), 500);
        Fat().nota_entrada = 0;
    }
}

// The credited ICMS is that of the order's producer invoices, narrowed to those linked to the
// settlement when the setting is 1, or to those listed by number on the settlement when it names
// some.
TEST_F(GravacaoAcerto, TheIcmsOfTheProducerInvoicesIsCreditedAsTheSettingSays)
{
    // The expected credit is read from the invoice's items, so the test does not depend on the
    // demo's figures; it must be above 0 for the cases expecting 0 to mean anything.
    const double icms =
        db.value(QStringLiteral("SELECT SUM(VALOR_ICMS) FROM TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR WHERE ID_NOTA_FISCAL_PRODUTOR = 401"))
            .toDouble();
    ASSERT_GT(icms, 0);
    struct Caso
    {
        const char* nome;
        int geraIcmsNfp;
        bool vinculada;
        QString nomeadas;
        double esperado;
    };
    // Number 7401 matches the order's invoice and 7402 does not. In the last case the second entry
    // contains a quote: the list is treated as plain numbers, so it adds nothing and 7401 still
    // counts once.
    const Caso casos[] = {
        {"every invoice of the order", 0, false, QString(), icms},
        {"only this settlement's, none linked", 1, false, QString(), 0},
        {"only this settlement's, linked", 1, true, QString(), icms},
        {"named", 0, false, QStringLiteral("7401"), icms},
        {"named otherwise", 0, false, QStringLiteral("7402"), 0},
        {"a quote in a number", 0, false, QStringLiteral("7401, 1') OR (1 = 1"), icms},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET GERA_ICMS_NFP = %1 WHERE CODIGO_EMPRESA = 1").arg(c.geraIcmsNfp));
        // Binding null removes the link that SetUp made, so that the same invoice can be tried
        // both linked and unlinked.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET ID_ACERTO = :A WHERE ID_NOTA_FISCAL_PRODUTOR = 401"),
                {{QStringLiteral("A"), c.vinculada ? QVariant(901) : QVariant()}});
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET NOTA_FISCAL_PRODUTOR = :N WHERE ID_ACERTO = 901"),
                {{QStringLiteral("N"), c.nomeadas.isEmpty() ? QVariant() : QVariant(c.nomeadas)}});
        // The first case creates the invoice through the lot; the later ones regenerate it, so the
        // credit must be replaced each time and not added to the last one.
        if (Fat().nota_entrada == 0)
            IncluiLote();
        else
            Grava(QStringLiteral("A"), true, {});
        EXPECT_EQ(Nota("ICMS_REC_ORIGEM", Fat().nota_entrada).toDouble(), c.esperado);
        // The save must leave this session-wide package variable at 0, or the statements that
        // follow would run in another mode.
        EXPECT_EQ(db.session().engine()->packageVariable(QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE")).toInt(), 0);
    }
    // The producer invoices are only read by the save: their number is the same after every case,
    // including the one with the quote.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR")), 5);
}

TEST_F(GravacaoAcerto, AFailingStepRollsTheWholeSaveBackAndKeepsTheRowInEdit)
{
    // The key the first payment line will take is already used.
    const int proxima =
        db.value(QStringLiteral("SELECT TARVO_PEC.SQ_ACERTO_FORMA_PAGAMENTO.NEXTVAL FROM DUAL")).toInt() + 1;
    // Reading NEXTVAL used up one number, so the save will draw the one after it. The row is
    // attached to settlement 403 to keep it out of the counts for 901.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                           "SITUACAO_PAGAMENTO) VALUES (:ID, 403, 'P')"),
            {{QStringLiteral("ID"), proxima}});
    // Taken before the save because the header and items are written before the payment lines, and
    // so must be undone when the lines fail.
    const int notas = Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA"));
    const int itens = Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA"));
    try {
        IncluiLote();
        ADD_FAILURE() << "the save went through";
    } catch (const platform::DatabaseError& e) {
        // The step puts its own text and a carriage return before the database's message; only
        // that beginning is fixed.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao Incluir A forma de pagamento do acerto: \r")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA")), notas);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA")), itens);
    EXPECT_EQ(NotaDoAcerto(), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 901")), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR_BRUTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 901")).toDouble(), 0);
    // The window has to match the database after the rollback: the row still in edit, mode N, no
    // invoice key and the generating flag still set, so the user can save again.
    EXPECT_EQ(Fat().Q_Acerto->State(), db::DataSetState::Edit);
    EXPECT_EQ(Fat().situacao_acerto, QStringLiteral("N"));
    EXPECT_EQ(Fat().nota_entrada, 0);
    EXPECT_TRUE(Fat().gerando_acerto);
}

// Here an invoice already exists, so a failed regeneration must bring back its earlier content and
// not merely remove new rows.
TEST_F(GravacaoAcerto, AFailingDatabaseProcedureLeavesTheEarlierInvoiceAsItWas)
{
    IncluiLote();
    const double nota = NotaDoAcerto();
    ASSERT_GT(nota, 0);
    // Five strings describe what is stored: header, items, taxes, payment lines and titles. Counts
    // are joined with sums so that a row replaced by one of another value shows up too.
    auto retrato = [&] {
        return QStringList{
            db.value(QStringLiteral("SELECT VALOR_TOTAL || '/' || TOTAL_PRODUTOS || '/' || ICMS_REC_ORIGEM FROM "
                                    "TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota)).toString(),
            db.value(QStringLiteral("SELECT COUNT(*) || '/' || SUM(VALOR_TOTAL) FROM TARVO_PEC.ITEM_ESPECIE_NOTA "
                                    "WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota)).toString(),
            db.value(QStringLiteral("SELECT COUNT(*) || '/' || SUM(BASE_CALCULO) || '/' || SUM(IMPOSTO_CREDITADO) FROM TARVO_MAT.TRIBUTACAO_ENTRADA "
                                    "WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota)).toString(),
            Linhas().join(QLatin1Char('|')),
            db.value(QStringLiteral("SELECT COUNT(*) || '/' || SUM(VALOR) FROM TARVO_FIN.TITULO_PAGAR "
                                    "WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota)).toString()};
    };
    const QStringList antes = retrato();
    struct Caso
    {
        const char* procedimento;
        QString prefixo;
    };
    // A case without a prefix asks only for a DatabaseError; the middle one must also carry its
    // step's text.
    const Caso casos[] = {
        {"TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.DESFAZ_CALCULO_IRRF_CSLL", QString()},
        {"TARVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_FATURAMENTO",
         QStringLiteral("Erro ao gerar a Tributação Faturamento da Nota Entrada: \r")},
        {"TARVO.PKG_RPL.DISABLE_REPLICATION_MODE", QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.procedimento);
        // Makes the named procedure fail until Restaura is called, which comes before the checks
        // so that they read the database with its normal package.
        PacoteComFalha pacote(QString::fromUtf8(c.procedimento));
        try {
            // A net value unlike the stored one, so that lines or titles left over from a partial
            // save would change the snapshot.
            Grava(QStringLiteral("A"), true, {{QStringLiteral("VALOR_LIQUIDO"), 1000.0}});
            ADD_FAILURE() << "the save went through";
        } catch (const platform::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith(c.prefixo)) << e.message().toStdString();
        }
        pacote.Restaura();
        EXPECT_FALSE(db.database().InTransaction());
        EXPECT_EQ(retrato(), antes);
        EXPECT_EQ(Fat().Q_Acerto->State(), db::DataSetState::Edit);
        EXPECT_EQ(Fat().situacao_acerto, QStringLiteral("A"));
        EXPECT_EQ(Fat().nota_entrada, nota);
        EXPECT_TRUE(Fat().gerando_acerto);
        // Drops the 1000 typed for this case; otherwise the row would go into the next one still
        // in edit.
        Fat().Q_Acerto->CancelUpdates();
    }
}

// These refusals come before anything is written: a message is shown, Abort is raised, and neither
// invoice, payment line nor net value reaches the database.
TEST_F(GravacaoAcerto, ARefusedCategoryOrTransferSettingRefusesThePostAndWritesNothing)
{
    struct Caso
    {
        const char* nome;
        QString preparo;
        QString mensagem;
    };
    // The cases build on each other. The second marks the order as a transfer and the third relies
    // on that mark, filling in the species so that the check for the cost head is reached; they
    // cannot be reordered.
    const Caso casos[] = {
        {"category that prints no note",
         QStringLiteral("UPDATE TARVO_MAT.CATEGORIA_NOTA_ENTRADA SET IMPRIME_NOTA_DEVOLUCAO = 0 "
                        "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"),
         QStringLiteral("Atenção!\rPor Favor Informe uma Categoria de Entrada Válida! A opção Imprime Nota deve estar "
                        "Marcada. ")},
        {"transfer without its title species",
         QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET COMPRA_TRANSFERENCIA = 1 WHERE ID_ORDEM_COMPRA_GADO = 401;"
                        "UPDATE TARVO_PEC.PARAMETROS SET ESPECIE_TRANSFERENCIA = NULL, EMPENHO_TRANSFERENCIA = 5 "
                        "WHERE CODIGO_EMPRESA = 1"),
         QStringLiteral("ATENÇÃO: Informar a Espécie Transferência no cadastro de Parâmetro Compra de Gado, na aba geral ")},
        {"transfer without its cost head",
         QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ESPECIE_TRANSFERENCIA = 1, EMPENHO_TRANSFERENCIA = 0 "
                        "WHERE CODIGO_EMPRESA = 1"),
         QStringLiteral("ATENÇÃO: Informar o Empenho Transferência no cadastro de Parâmetro Compra de Gado, na aba geral ")},
    };
    const int notas = Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A preparation may hold two statements separated by a semicolon, and they are run one at
        // a time.
        for (const QString& sql : c.preparo.split(QLatin1Char(';')))
            db.exec(sql);
        dialogs.Clear();
        EXPECT_THROW(Grava(QStringLiteral("N"), true, {{QStringLiteral("VALOR_LIQUIDO"), 500.0}}), platform::Abort);
        EXPECT_EQ(dialogs.Texts(), QStringList{c.mensagem});
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA")), notas);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 901")), 0);
        EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR_LIQUIDO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 901")).toDouble(), 0);
        EXPECT_EQ(Fat().Q_Acerto->State(), db::DataSetState::Edit);
        EXPECT_EQ(Fat().situacao_acerto, QStringLiteral("N"));
        EXPECT_EQ(Fat().nota_entrada, 0);
        // Puts the category right again, because its refusal would otherwise hide the transfer
        // messages of the next cases.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.CATEGORIA_NOTA_ENTRADA SET IMPRIME_NOTA_DEVOLUCAO = 1 "
                               "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
    }
}

// The save failing at each of its statements in turn, from the same start each time.
class FalhaEmCadaComando : public GravacaoAcerto
{
protected:
    // The raw SQLite handle, needed to copy, restore and dump the whole database beneath the
    // session that owns it.
    sqlite3* Banco() const { return db.session().engine()->handle(); }

    // Runs salva once per statement it ran cleanly, the n-th one failing, and checks nothing stayed
    // and that the failures of those steps came with their texts.
    // prepara stages what lives only in the session (its temporary tables), before each run.
    void FalhaCadaComando(const std::function<void()>& salva, const QStringList& passos,
                          const std::function<void()>& prepara = [] {})
    {
        // Run before the copy and the first dump, so that the staged rows are part of the starting
        // state the later dumps are compared with.
        prepara();
        const CopiaDoBanco inicio(Banco());
        const QStringList antes = Despejo(Banco());
        // The engine's counter is read before and after a clean run; the difference is how many
        // statements there are to fail, one per pass of the loop.
        const qint64 primeiro = db.session().engine()->statementsRun();
        salva();
        const qint64 comandos = db.session().engine()->statementsRun() - primeiro;
        // Guards the loop: a save that ran hardly any statement would make the test pass without
        // checking much.
        ASSERT_GT(comandos, 10);
        // The clean save must change the dump. If it did not, finding an unchanged dump after a
        // failure would prove nothing.
        ASSERT_NE(Despejo(Banco()), antes);
        QSet<QString> vistos;
        for (qint64 n = 1; n <= comandos; ++n) {
            SCOPED_TRACE(n);
            // The order is needed: the window goes first, then the list query it uses, and only
            // then is the database replaced beneath them. Staging and reopening follow on the
            // restored data.
            Fat().Free();
            lista.reset();
            inicio.Restaura(Banco());
            prepara();
            AbreFaturamentoDetalhe(lista, 401);
            ASSERT_TRUE(Fat().Q_Acerto->Locate(QStringLiteral("ID_ACERTO"), 901));
            // The engine names a failed statement by its running number. It is worked out after
            // the window has opened, because opening runs statements too: with 200 run so far and
            // n = 3, the text names statement 203.
            const QString falha = QStringLiteral("statement %1 made to fail")
                                      .arg(db.session().engine()->statementsRun() + n);
            db.session().engine()->failStatement(n);
            QString mensagem;
            try {
                salva();
            } catch (const platform::Abort&) {
                // An Abort comes after a dialog has told the user, so the text to check is the one
                // last shown.
                mensagem = dialogs.LastText();
            } catch (const platform::Exception& e) {
                mensagem = e.message();
            }
            // Disarms the engine before the checks, whose own statements must not be the ones to
            // fail.
            db.session().engine()->failStatement(0);
            // A sequence read says only which sequence failed.
            const bool sequencia = mensagem.startsWith(QStringLiteral("Sequence ")) &&
                                   mensagem.endsWith(QStringLiteral(" não existe!"));
            // Proves that the failure asked for is the one that came out. A pass in which the save
            // succeeded leaves the message empty and stops the test here.
            ASSERT_TRUE(mensagem.contains(falha) || sequencia) << "went through or another failure: " << mensagem.toStdString();
            // The step's own text and a line break, then the database's message.
            const QString prefixo = mensagem.left(mensagem.indexOf(QLatin1Char('\r')) + 1);
            // A step's text must stand before the database's message; an ORA- code in this part
            // would mean that two messages had been nested the wrong way round.
            EXPECT_FALSE(prefixo.contains(QStringLiteral("ORA-"))) << mensagem.toStdString();
            vistos.insert(prefixo);
            EXPECT_FALSE(db.database().InTransaction());
            // Checked after every failure, since a package variable is session state and is not
            // put back by rolling back a transaction.
            EXPECT_EQ(db.session().engine()->packageVariable(QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE")).toInt(), 0);
            const QStringList depois = Despejo(Banco());
            // Ends at the first difference and prints which rows differ, along with the message of
            // the statement that led to it.
            if (depois != antes) {
                ADD_FAILURE() << mensagem.toStdString() << "\n" << DiferencaDespejo(antes, depois).toStdString();
                return;
            }
        }
        // Each expected text must have turned up at least once over all passes, which shows that
        // the step ran and that its failure was given its own message.
        for (const QString& passo : passos)
            EXPECT_TRUE(vistos.contains(passo)) << passo.toStdString();
    }
};

TEST_F(FalhaEmCadaComando, ANewSettlementThroughALot)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET FORMA_CALCULO_VENCIMENTO = 'A' WHERE CODIGO_EMPRESA = 1"));
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET EMPENHO_A_VISTA = 101, EMPENHO_A_PRAZO = 102"));
    // Both kinds of staged advance: a purchase advance, and a title of the payables.
    const QString titulo = db.value(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM TARVO_FIN.TITULO_PAGAR")).toString();
    // The financial advance staged below needs an existing title to refer to.
    ASSERT_FALSE(titulo.isEmpty());
    // Deletes before inserting, so that staging again for each pass leaves exactly two rows. The
    // title key is captured by value, as the function is called long after this line.
    auto estagia = [this, titulo] {
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA (ID_ORDEM_COMPRA_GADO, CODIGO_EMPENHO, "
                               "VALOR, TIPO, ID_ADIANTAMENTO_COMPRA_GADO) VALUES (401, 101, 100, 'COMPRA', '1')"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.TEMP_ADIANTAMENTO_NOTA_ENTRADA (ID_ORDEM_COMPRA_GADO, CODIGO_EMPENHO, "
                               "VALOR, TIPO, ID_ADIANTAMENTO_COMPRA_GADO) VALUES (401, 102, 200, 'FINANCEIRO', :T)"),
                {{QStringLiteral("T"), titulo}});
    };
    FalhaCadaComando([this] { IncluiLote(); },
                     {QStringLiteral("Problemas ao Incluir a Nota de Entrada (Acerto): \r"),
                      QStringLiteral("Erro ao vincular a Nota com o Acerto: \r"),
                      QStringLiteral("Erro ao gerar a Tributação Nota de Entrada: \r"),
                      QStringLiteral("Erro ao gerar o Item da Nota de Entrada: \r"),
                      QStringLiteral("Erro ao incluir Adiantamento Nota Entrada: \r"),
                      QStringLiteral("Erro ao excluir ao Excluir o registro temporário Adiantamento Nota Entrada: \r"),
                      QStringLiteral("Erro ao Incluir A forma de pagamento do acerto: \r")},
                     estagia);
}

TEST_F(FalhaEmCadaComando, ARegenerationKeepsTheEarlierInvoice)
{
    // Saved before the loop takes its copy, so every pass starts from a settlement with a complete
    // invoice and must end with that same one.
    IncluiLote();
    ASSERT_GT(NotaDoAcerto(), 0);
    // Posted inside the poster's own transaction, which its apply of the row shares.
    FalhaCadaComando(
        [this] {
            // The transaction is opened by the caller here, so a failing save must undo its work
            // although it did not start the transaction itself.
            db.database().StartTransaction();
            try {
                Grava(QStringLiteral("A"), true, {{QStringLiteral("VALOR_LIQUIDO"), 1000.0}});
                db.database().Commit();
            } catch (...) {
                // The failing save may already have rolled back, so the transaction is ended only
                // if it is still open.
                if (db.database().InTransaction())
                    db.database().Rollback();
                // Passed on so that the loop can check its message; swallowing it would look like
                // a save that went through.
                throw;
            }
        },
        {QStringLiteral("Erro ao atualizar Nota Entrada: \r"),
         QStringLiteral("Erro ao gerar a Tributação Faturamento da Nota Entrada: \r"),
         QStringLiteral("Erro ao Incluir A forma de pagamento do acerto: \r")});
}

class NumeracaoNota : public ::testing::Test
{
protected:
    // The raw-material series and species differ from the livestock ones, so the result shows
    // which pair of settings was used.
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET SERIE_MATERIA_PRIMA = 'MP', ESPECIE_MATERIA_PRIMA = 'NFE' "
                               "WHERE CODIGO_EMPRESA = 1"));
    }

    // Stores an issued invoice, in the entry table for E and in the outgoing one for anything
    // else. Keys must be 90000 or above, because that is the range the test clears between cases.
    void Nota(int chave, const char* tabela, int numero, const char* serie, const char* especie)
    {
        // Wrapped because comparing two const char pointers directly would compare addresses and
        // not text.
        if (QLatin1String(tabela) == QLatin1String("E")) {
            db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, "
                                   "NOTA_ENTRADA, SERIE, ESPECIE, ORIGEM) VALUES (:K, 1, :N, :S, :E, 'F')"),
                    {{QStringLiteral("K"), chave}, {QStringLiteral("N"), numero},
                     {QStringLiteral("S"), QLatin1String(serie)}, {QStringLiteral("E"), QLatin1String(especie)}});
        } else {
            db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
                                   "NOTA_SAIDA, SERIE, ESPECIE) VALUES (:K, 1, :N, :S, :E)"),
                    {{QStringLiteral("K"), chave}, {QStringLiteral("N"), numero},
                     {QStringLiteral("S"), QLatin1String(serie)}, {QStringLiteral("E"), QLatin1String(especie)}});
        }
    }

    TestDb db;
};

// The number is the highest issued in the series plus one, the invoice's own key, or the NF-e
// generator's, and the choice also settles series and species.
TEST_F(NumeracaoNota, NumberSeriesAndSpeciesAsTheSettingsChoose)
{
    struct Caso
    {
        const char* nome;
        const char* metodo;
        int controla;
        int nfe;
        int ambiente;
        // The livestock series from the purchase parameters; the value 3 is the one that makes
        // METODO_C fall back to the key.
        const char* serieGado;
        int contabiliza;
        bool notas;       // 9 and 10 already issued in both series
        QString numero;   // "K": the key, "G": the NF-e generator's
        const char* serie;
        const char* especie;
    };
    // METODO_C numbers the livestock series, so 9 and 10 give 11. METODO_A with controlled
    // numbering uses MP. The generator comes in when both nfe and ambiente are 1, and it uses MP
    // under either method. A category not in the accounts keeps the livestock series and takes the
    // key, even with those two set.
    const Caso casos[] = {
        {"first of the livestock series", "METODO_C", 0, 0, 2, "7", 1, false, QStringLiteral("1"), "7", "NF"},
        {"livestock series, after 9 and 10", "METODO_C", 1, 1, 2, "7", 1, true, QStringLiteral("11"), "7", "NF"},
        {"series 3 under METODO_C", "METODO_C", 1, 0, 2, "3", 1, true, QStringLiteral("K"), "3", "NF"},
        {"first of the raw-material series", "METODO_A", 1, 0, 2, "7", 1, false, QStringLiteral("1"), "MP", "NFE"},
        {"raw-material series, after 9 and 10", "METODO_A", 1, 0, 2, "7", 1, true, QStringLiteral("11"), "MP", "NFE"},
        {"NF-e in production without controlled numbering", "METODO_A", 0, 1, 1, "7", 1, true, QStringLiteral("G"), "MP",
         "NFE"},
        {"NF-e in production under METODO_C", "METODO_C", 0, 1, 1, "7", 1, true, QStringLiteral("G"), "MP", "NFE"},
        {"a category that is no accounting one", "METODO_A", 1, 1, 1, "7", 0, true, QStringLiteral("K"), "7", "NF"},
        {"numbering not controlled", "METODO_A", 0, 0, 2, "7", 1, true, QStringLiteral("K"), "7", "NF"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the invoices of the previous case so that the cases expecting number 1 find both
        // series empty.
        db.exec(QStringLiteral("DELETE FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA >= 90000"));
        db.exec(QStringLiteral("DELETE FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA >= 90000"));
        if (c.notas) {
            Nota(90001, "E", 9, "7", "NF");
            Nota(90002, "E", 10, "7", "NF");
            // The raw-material series has its 9 among the entries and its 10 among the outgoing
            // invoices. Getting 11 therefore shows that both tables are searched; the entries
            // alone would give 10.
            Nota(90003, "E", 9, "MP", "nfe");
            Nota(90004, "S", 10, "MP", "NFE");
            // Other series do not count, but the NF-e generator sees them.
            Nota(90005, "S", 700, "ZZ", "NFE");
        }
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :M"),
                {{QStringLiteral("M"), QLatin1String(c.metodo)}});
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = :C WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("C"), c.controla}});
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET SERIE = :S WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("S"), QLatin1String(c.serieGado)}});
        db.exec(QStringLiteral("UPDATE TARVO_MAT.CATEGORIA_NOTA_ENTRADA SET CONTABILIZAR = :C "
                               "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"),
                {{QStringLiteral("C"), c.contabiliza}});
        // The generator is asked here first and again inside the call below. That works because no
        // invoice is stored between the two, so both get the same number.
        const QString esperado =
            c.numero == QLatin1String("K")   ? QStringLiteral("777")
            : c.numero == QLatin1String("G") ? db.value(QStringLiteral("SELECT TARVO_MAT.GERAR_NUMERO_NFE(1, 'NE') FROM DUAL")).toString()
                                             : c.numero;
        // 777 is the invoice's key, unlike any number issued above, so a result of 777 can come
        // from nowhere else.
        const NumeroNotaAcerto n = EscolheNumeroNotaAcerto(LeConfigNumeracaoNota(1, c.nfe, c.ambiente, 1), 777);
        EXPECT_EQ(n.numero.toString(), esperado);
        EXPECT_EQ(n.serie.toString(), QLatin1String(c.serie));
        EXPECT_EQ(n.especie.toString(), QLatin1String(c.especie));
    }
}

// The setting holds a procedure's name, looked up among the registered ones. A name that is found
// is called with the caller's arguments; anything else shows the caller's message and returns
// false.
TEST(ProcedimentosImpressao, AConfiguredNameCallsTheBuiltInProcedureOrShowsTheCallersMessage)
{
    TestDb db;
    database::LoadDemo(db.session());
    ScriptedDialogs dialogs;
    QVariantList recebidos;
    // The registry outlives this test and the lambda refers to a local variable, so the entry has
    // to be replaced or removed before the test ends, as is done at its close.
    RegistraProcedimentoImpressao(QStringLiteral("ImprimeNotaGado"), [&](const QVariantList& a) { recebidos = a; });
    struct Caso
    {
        const char* nome;
        QVariant configurado;
        bool imprime;
    };
    // Spaces around the name are trimmed, and a value of spaces alone counts as no name. A library
    // path is looked up like any other name and, not being registered, ends in the message.
    const Caso casos[] = {
        {"found, spaces trimmed", QStringLiteral("  ImprimeNotaGado "), true},
        {"empty", QVariant(), false},
        {"blank", QStringLiteral("   "), false},
        {"unknown", QStringLiteral("ImprimeNotaOutra"), false},
        {"a library path", QStringLiteral("/tmp/lib.so:ImprimeNotaGado"), false},
    };
    const QString mensagem = QString::fromUtf8(kMsgImpressaoNotas);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET IMPRIME_NOTA_ENTRADA_GADO = :N"),
                {{QStringLiteral("N"), c.configurado}});
        // Emptied so that arguments from an earlier case cannot pass for a call made in this one.
        recebidos.clear();
        dialogs.Clear();
        EXPECT_EQ(ImprimePorConfiguracao(QStringLiteral("IMPRIME_NOTA_ENTRADA_GADO"), {QStringLiteral("janela"), 55.0},
                                         mensagem),
                  c.imprime);
        if (c.imprime) {
            EXPECT_EQ(recebidos, (QVariantList{QStringLiteral("janela"), 55.0}));
            EXPECT_EQ(dialogs.Count(), 0);
        } else {
            EXPECT_TRUE(recebidos.isEmpty());
            EXPECT_EQ(dialogs.Texts(), QStringList{mensagem});
        }
    }
    // Unreachable is told apart from a failure of the procedure itself, which goes on to the caller.
    EXPECT_THROW(ChamaProcedimentoImpressao(QString(), {}), ErroCarregandoDll);
    // Registering a name again replaces its procedure, which also lets go of the one writing to
    // the local list.
    RegistraProcedimentoImpressao(QStringLiteral("ImprimeNotaGado"),
                                  [](const QVariantList&) { throw platform::Exception(QStringLiteral("sem impressora")); });
    EXPECT_THROW(ChamaProcedimentoImpressao(QStringLiteral("ImprimeNotaGado"), {}), platform::Exception);
    RemoveProcedimentoImpressao(QStringLiteral("ImprimeNotaGado"));
    // Once removed, the name is unknown again and gives the same error as one that was not
    // registered.
    EXPECT_THROW(ChamaProcedimentoImpressao(QStringLiteral("ImprimeNotaGado"), {}), ErroCarregandoDll);
}

} // namespace
