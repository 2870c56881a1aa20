// Saving a settlement: its entry invoice as the settings make it, the payment lines with their
// titles and the cent left over, the ICMS of the producer's invoices, and everything rolled back
// together when one step fails.
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "settlement/LotesAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The settlement window on order 401, on its settlement 901 (no invoice yet) in edit.
class GravacaoAcerto : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        // Lot 401: 10 bulls at 300.00 per arroba over 3000 kg and 4 cows at 285.00 over 900 kg.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 401"));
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
        lista = std::make_unique<db::Query>();
        lista->SQL = QStringLiteral(R"(SELECT O.ID_ORDEM_COMPRA_GADO AS "Número Ordem Compra", O.CODIGO_EMPRESA AS "Empresa",
       O.DATA_ABATE AS "Data Abate", O.DATA_EMBARQUE AS "Data Embarque", O.ID_PROPRIEDADE_RURAL,
       O.ID_ENTIDADE_PROPRIETARIO, 'Contribuinte Individual' AS PREVIDENCIA, O.COMPRA_TRANSFERENCIA,
       O.PARTICIPA_PROGRAMA_BONUS, O.ID_LINHA_PRODUCAO
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = 401)");
        lista->Open();
        ui::CreateForm(F_FaturamentoDetalhe);
        F_FaturamentoDetalhe->OrdemAtual = lista.get();
        F_FaturamentoDetalhe->EmpresaSelecionada = 1;
        F_FaturamentoDetalhe->DevolucaoFinanceiraDefault = QStringLiteral("OC");
        F_FaturamentoDetalhe->Show();
        ASSERT_TRUE(F_FaturamentoDetalhe->Q_Acerto->Locate(QStringLiteral("ID_ACERTO"), 901));
        inclusao.lote = 401;
        inclusao.codigoEntidade = 1001;
        inclusao.ufPropriedade = QStringLiteral("MS");
        inclusao.categoriaEntrada = 1;
    }

    void TearDown() override
    {
        if (F_FaturamentoDetalhe)
            F_FaturamentoDetalhe->Free();
    }

    TF_FaturamentoDetalhe& Fat() { return *F_FaturamentoDetalhe; }

    // The row's values, then its post in that mode, as the item window leaves it.
    void Grava(const QString& modo, bool gerando, const QVariantMap& valores)
    {
        db::Query& q = *Fat().Q_Acerto;
        if (q.State() == db::DataSetState::Browse)
            q.Edit();
        for (auto it = valores.begin(); it != valores.end(); ++it)
            q.FieldByName(it.key())->Value = it.value();
        Fat().situacao_acerto = modo;
        Fat().gerando_acerto = gerando;
        q.Post();
        q.ApplyUpdates();
        q.CommitUpdates();
    }

    // A new settlement saved through its lot, as "Inclui Item na Oferta" does it.
    void IncluiLote()
    {
        Fat().Q_Acerto->Edit();
        Fat().situacao_acerto = QStringLiteral("N");
        Fat().gerando_acerto = true;
        IncluiLoteAcerto(Fat(), inclusao);
    }

    QVariant Nota(const char* coluna, double nota) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N")
                            .arg(QLatin1String(coluna)),
                        {{QStringLiteral("N"), nota}});
    }
    double NotaDoAcerto() const
    {
        return db.value(QStringLiteral("SELECT NVL(SEQUENCIAL_NOTA_ENTRADA, 0) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 901"))
            .toDouble();
    }
    int Conta(const QString& sql) const { return db.value(sql).toInt(); }
    QStringList Linhas() const
    {
        QStringList r;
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

    TestDb db;
    ScriptedDialogs dialogs;
    std::unique_ptr<db::Query> lista;
    InclusaoLote inclusao;
};

TEST_F(GravacaoAcerto, InvoiceColumnsFollowTheSettingsOnInsertAndUpdate)
{
    // Gross 1000, Funrural 15, net 900, ICMS of origin 70 + 5 of freight.
    struct Caso
    {
        const char* nome;
        int deduz;
        int modoFunrural;
        int rateia;       // 0: the ICMS goes to accessory expenses
        double fidelidade;
        double total, produtos, descontos, despesas, produtosAtualizados;
    };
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
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PECUARISTA SET DESTACA_FUNRURAL = 0 WHERE ID_ENTIDADE = 1001"));
        const QVariantMap valores{{QStringLiteral("VALOR_BRUTO"), 1000.0},
                                  {QStringLiteral("VALOR_FUNRURAL"), 15.0},
                                  {QStringLiteral("VALOR_LIQUIDO"), 900.0},
                                  {QStringLiteral("ICMS_ORIGEM"), 70.0},
                                  {QStringLiteral("ICMS_ORIGEM_FRETE"), 5.0},
                                  {QStringLiteral("VALOR_BONUS_FIDELIDADE"), c.fidelidade},
                                  {QStringLiteral("VALOR_BONUS_QUALIDADE"), 0.0}};
        Grava(QStringLiteral("N"), false, valores);
        const double nota = NotaDoAcerto();
        ASSERT_GT(nota, 0);
        EXPECT_EQ(Fat().nota_entrada, nota);
        EXPECT_EQ(Fat().situacao_acerto, QStringLiteral("A"));
        EXPECT_EQ(Nota("VALOR_TOTAL", nota).toDouble(), c.total);
        EXPECT_EQ(Nota("TOTAL_PRODUTOS", nota).toDouble(), c.produtos);
        EXPECT_EQ(Nota("DESCONTOS", nota).toDouble(), c.descontos);
        EXPECT_EQ(Nota("DESPESAS_ACESSORIAS", nota).toDouble(), c.despesas);
        EXPECT_EQ(Nota("VALOR_ICMS", nota).toDouble(), 70);
        EXPECT_EQ(Nota("ORIGEM", nota).toString(), QStringLiteral("F"));
        EXPECT_EQ(Nota("SITUACAO", nota).toString(), QStringLiteral("F"));
        EXPECT_EQ(Nota("CONFERIDA", nota).toString(), QStringLiteral("N"));
        EXPECT_EQ(Nota("ID_PROPRIEDADE_RURAL", nota).toInt(), 2001);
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
        Fat().nota_entrada = 0;
    }
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
}

TEST_F(GravacaoAcerto, ALotAddedToANewSettlementYieldsItsWholeInvoiceInOneUnitOfWork)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET FORMA_CALCULO_VENCIMENTO = 'A' WHERE CODIGO_EMPRESA = 1"));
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
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("37971.75 0 0 101 ") + abate + QStringLiteral(" 37971.75"),
                                     QStringLiteral("37971.75 0 0 102 ") + trinta + QStringLiteral(" 37971.75")}));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(nota)), 2);
    EXPECT_EQ(Fat().situacao_acerto, QStringLiteral("A"));
    EXPECT_EQ(Fat().NumeroLote, 0);
    EXPECT_FALSE(Fat().gerando_acerto);
}

TEST_F(GravacaoAcerto, TheCentLeftByTheSharesGoesToTheLowestTitle)
{
    Grava(QStringLiteral("N"), true,
          {{QStringLiteral("VALOR_BRUTO"), 100.01}, {QStringLiteral("VALOR_LIQUIDO"), 100.01},
           {QStringLiteral("VALOR_ADIANTAMENTO"), 0.0}});
    // Each half of 100.01 is stored as 50.01; the first title gives the cent back.
    const QStringList linhas = Linhas();
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("50 "))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral(" 50"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("50.01 "))) << linhas[1].toStdString();
    EXPECT_EQ(db.value(QStringLiteral("SELECT SUM(VALOR) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 901"))
                  .toDouble(),
              100.01);
}

TEST_F(GravacaoAcerto, WhatTheSaveLeavesOut)
{
    struct Caso
    {
        const char* nome;
        QString preparo;
        QString modo;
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
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.PARAMETROS_NATUREZA_OPERACAO"));
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 901"));
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE ID_ACERTO = 901"));
        if (!c.preparo.isEmpty())
            db.exec(c.preparo);
        Fat().CheckBox1->SetChecked(c.caixa);
        const int notas = Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA"));
        Grava(c.modo, true, {{QStringLiteral("VALOR_BRUTO"), 500.0}, {QStringLiteral("VALOR_LIQUIDO"), c.liquido}});
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA")), notas + (c.nota ? 1 : 0));
        EXPECT_EQ(NotaDoAcerto() > 0, c.nota);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 901")),
                  c.linhas);
        // The row itself is stored in every case.
        EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR_BRUTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 901")).toDouble(), 500);
        Fat().nota_entrada = 0;
    }
}

TEST_F(GravacaoAcerto, TheIcmsOfTheProducerInvoicesIsCreditedAsTheSettingSays)
{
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
        db.exec(QStringLiteral("UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET ID_ACERTO = :A WHERE ID_NOTA_FISCAL_PRODUTOR = 401"),
                {{QStringLiteral("A"), c.vinculada ? QVariant(901) : QVariant()}});
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET NOTA_FISCAL_PRODUTOR = :N WHERE ID_ACERTO = 901"),
                {{QStringLiteral("N"), c.nomeadas.isEmpty() ? QVariant() : QVariant(c.nomeadas)}});
        if (Fat().nota_entrada == 0)
            IncluiLote();
        else
            Grava(QStringLiteral("A"), true, {});
        EXPECT_EQ(Nota("ICMS_REC_ORIGEM", Fat().nota_entrada).toDouble(), c.esperado);
        EXPECT_EQ(db.session().engine()->packageVariable(QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE")).toInt(), 0);
    }
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR")), 5);
}

TEST_F(GravacaoAcerto, AFailingStepRollsTheWholeSaveBackAndKeepsTheRowInEdit)
{
    // The key the first payment line will take is already used.
    const int proxima =
        db.value(QStringLiteral("SELECT TARVO_PEC.SQ_ACERTO_FORMA_PAGAMENTO.NEXTVAL FROM DUAL")).toInt() + 1;
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO, "
                           "SITUACAO_PAGAMENTO) VALUES (:ID, 403, 'P')"),
            {{QStringLiteral("ID"), proxima}});
    const int notas = Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA"));
    const int itens = Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA"));
    try {
        IncluiLote();
        ADD_FAILURE() << "the save went through";
    } catch (const platform::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao Incluir A forma de pagamento do acerto: \r")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA")), notas);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ITEM_ESPECIE_NOTA")), itens);
    EXPECT_EQ(NotaDoAcerto(), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 901")), 0);
    EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR_BRUTO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 901")).toDouble(), 0);
    EXPECT_EQ(Fat().Q_Acerto->State(), db::DataSetState::Edit);
    EXPECT_EQ(Fat().situacao_acerto, QStringLiteral("N"));
    EXPECT_EQ(Fat().nota_entrada, 0);
    EXPECT_TRUE(Fat().gerando_acerto);
}

} // namespace
