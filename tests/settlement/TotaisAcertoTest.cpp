// A settlement's totals as its lots make them: the Funrural rate and its refusal, the totals of
// seeded lots in and out of the company's state, adding and removing a lot as one unit of work,
// and the species items of the entry invoice.
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "settlement/CalculoTotaisAcerto.h"
#include "settlement/ItensEspecieNota.h"
#include "settlement/LotesAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The tests compare this text letter for letter, both as the refusal returned by
// DecideAliquotaFunrural and as the dialog the user sees when IncluiLoteAcerto turns a lot away.
// Changing the wording in the program means changing it here too.
const QString kFisica = QStringLiteral(
    "ATENÇÃO: Informar a Alíquota Funrural Pessoa Física no cadastro de Parâmetro Compra de Gado.");
const QString kJuridica = QStringLiteral(
    "ATENÇÃO: Informar a Alíquota Funrural Pessoa Jurídica no cadastro de Parâmetro Compra de Gado.");

// A table of rate sources and what is decided from each. A refusal comes back as text beside a
// rate of 0 and is not thrown, so the caller has to look at recusa before using aliquota: 0 with
// an empty text is a valid outcome, as for the Funrural-free order.
TEST(AliquotaFunrural, DecidedFromTheSettingsAndNeverByChance)
{
    struct Caso
    {
        const char* nome;
        FonteAliquotaFunrural fonte;
        double aliquota;
        // Empty when the rate may be used; otherwise the message expected together with a rate of
        // 0.
        QString recusa;
    };
    // The four rates in play (1.5, 2.05, 1.2 and the 0.2 of one case) all differ, so a result
    // tells which source it was taken from. Left unchanged, this base stands for a settlement that
    // already has its rate, 1.2.
    FonteAliquotaFunrural base;
    base.tipoEntidade = QStringLiteral("F");
    base.pecuaristaEncontrado = true;
    base.funruralPessoaFisica = 1.5;
    base.funruralPessoaJuridica = 2.05;
    base.aliquotaAcerto = 1.2;
    // Works on a copy of the base, so a change made for one case cannot reach the next. A case
    // lists only what sets it apart.
    auto com = [&base](auto muda) {
        FonteAliquotaFunrural f = base;
        muda(f);
        return f;
    };
    // A setting that is not filled in is a null QVariant, not 0, and only a rate that is really
    // needed is refused for it. The last case shows this: the company rate is asked for and
    // missing, yet the order is Funrural-free, so the answer is 0 with no message. A legal entity
    // without company rates also gets 0, not the settlement's 1.2.
    const Caso casos[] = {
        {"company rate, natural person", com([](auto& f) { f.utilizaAliquotaDesconto = true; }), 1.5, {}},
        {"company rate, legal entity",
         com([](auto& f) { f.utilizaAliquotaDesconto = true; f.tipoEntidade = QStringLiteral("J"); }), 2.05, {}},
        {"rancher's own rate",
         com([](auto& f) {
             f.utilizaAliquotaDesconto = true;
             f.incidencia = QStringLiteral("P");
             f.aliquotaPecuarista = 0.2;
         }),
         0.2, {}},
        {"company rate not set, natural person",
         com([](auto& f) { f.utilizaAliquotaDesconto = true; f.funruralPessoaFisica = QVariant(); }), 0, kFisica},
        {"company rate not set, legal entity",
         com([](auto& f) {
             f.utilizaAliquotaDesconto = true;
             f.tipoEntidade = QStringLiteral("J");
             f.funruralPessoaJuridica = QVariant();
         }),
         0, kJuridica},
        {"legal entity without company rates", com([](auto& f) { f.tipoEntidade = QStringLiteral("J"); }), 0, {}},
        {"settlement with an invoice keeps its rate", base, 1.2, {}},
        {"new settlement, shortcut 2.3", com([](auto& f) { f.acertoNovo = true; f.utilizar23 = true; }), 2.3, {}},
        {"new settlement, natural-person setting", com([](auto& f) { f.acertoNovo = true; }), 1.5, {}},
        {"new settlement, setting missing",
         com([](auto& f) { f.acertoNovo = true; f.funruralPessoaFisica = QVariant(); }), 0, kFisica},
        {"Funrural-free order",
         com([](auto& f) {
             f.utilizaAliquotaDesconto = true;
             f.funruralPessoaFisica = QVariant();
             f.funruralLivre = true;
         }),
         0, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const AliquotaFunruralDecidida r = DecideAliquotaFunrural(c.fonte);
        // Exact comparison is enough because the expected rates are the very values put into the
        // source, with no arithmetic between.
        EXPECT_EQ(r.aliquota, c.aliquota);
        EXPECT_EQ(r.recusa, c.recusa);
    }
    // The same new settlement always gets the same rate.
    FonteAliquotaFunrural novo = base;
    // The flag alone moves the base from the settlement's own 1.2 to the natural-person setting;
    // the two calls below must then agree with each other.
    novo.acertoNovo = true;
    EXPECT_EQ(DecideAliquotaFunrural(novo).aliquota, DecideAliquotaFunrural(novo).aliquota);
}

// Demo order 401 (company 1 in MS, buying per arroba, property 2001 in MS, natural person 1001)
// with its lot 401 priced on two lines: 10 oxen at 300.00 over 3,000 kg (60,000.00 per arroba)
// and 4 cows at 285.00 over 900 kg (17,100.00). Settlement 901 holds no lot yet.
class TotaisAcerto : public ::testing::Test
{
protected:
    // Brings the demo data to the state described above. The old price lines go before the new
    // ones are added, so the lot is worth exactly what the two Preco calls give it: 3,000 kg / 15
    // kg × 300.00 = 60,000.00 and 900 / 15 × 285.00 = 17,100.00, together 77,100.00.
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = 401"));
        Preco(1, 1, 10, 10, 3000, 300);
        Preco(2, 2, 4, 4, 900, 285);
        db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET SITUACAO_LOTE = 'C' WHERE ID_LOTE_ABATE = 401"));
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA,
  USUARIO, ID_PROPRIEDADE_RURAL, SITUACAO_ACERTO, ENCERRADO, CANCELADO, ACERTO_PESSOA_JURIDICA,
  SEQUENCIAL_CATEGORIA_ENTRADA, DEVOLUCAO_FINANCEIRA)
VALUES (901, 401, 1, TRUNC(SYSDATE), 'TARVO_APP', 2001, 'C', 0, 0, 0, 1, 'OC'))"));
        // Ties the producer invoice to the settlement. The ICMS cases below write their VALOR_ICMS
        // on this same row and expect it back in the totals.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET ID_ACERTO = 901 WHERE ID_NOTA_FISCAL_PRODUTOR = 401"));
    }

    void Preco(int id, int especie, int quantidade, int acerto, double peso, double unitario, int lote = 401)
    {
        db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO,
  ID_ESPECIE_GADO, ID_ESPECIE_GADO_NOTA, ID_TIPIFICACAO_GADO, QUANTIDADE, QUANTIDADE_ACERTO, PESO, PESO_LIQUIDO,
  VALOR_UNITARIO) VALUES (:ID, :L, 'M', :E, :E, 1, :Q, :QA, :P, :P, :U))"),
                {{QStringLiteral("ID"), lote * 100 + id},
                 {QStringLiteral("L"), lote},
                 {QStringLiteral("E"), especie},
                 {QStringLiteral("Q"), quantidade},
                 {QStringLiteral("QA"), acerto},
                 {QStringLiteral("P"), peso},
                 {QStringLiteral("U"), unitario}});
    }

    // The input matching the seeded rows: company and property both in MS, at 1.5 %. Cases change
    // a copy of it.
    static EntradaTotaisAcerto Entrada()
    {
        EntradaTotaisAcerto e;
        e.empresa = 1;
        e.ufEmpresa = QStringLiteral("MS");
        e.ordem = 401;
        e.acerto = 901;
        e.lote = 401;
        e.aliquota = 1.5;
        e.ufPropriedade = QStringLiteral("MS");
        return e;
    }

    TestDb db;
    ScriptedDialogs dialogs;
};

// Every case starts from the same seeded rows: its statements run in a transaction of their own,
// the totals are computed inside it, and the rollback takes the changes away before the next case.
TEST_F(TotaisAcerto, SeededLotsGiveTheirTotalsToTheCent)
{
    struct Caso
    {
        const char* nome;
        // The text is cut at each semicolon without regard to quotes, so no statement here may
        // hold one inside a literal. An empty text runs nothing.
        const char* preparo; // statements separated by ';'
        EntradaTotaisAcerto entrada;
        // The subtotal already has the discount taken off. The net total differs from it only in
        // the bonus cases, where each bonus is rounded by itself: 1 % of 75,943.50 is 759.44,
        // taken twice (loyalty and weight), and 0.5 % is 379.72, together 1,898.60, giving
        // 77,842.10. Rounding the 2.5 % once would give 1,898.59 and miss by a cent.
        double subtotal, desconto, icmsOrigem, totalLiquido;
    };
    auto com = [](auto muda) {
        EntradaTotaisAcerto e = Entrada();
        muda(e);
        return e;
    };
    // The company stays in MS, so a property in MT makes the purchase an interstate one.
    const auto foraDoEstado = [](EntradaTotaisAcerto& e) { e.ufPropriedade = QStringLiteral("MT"); };
    // The 1,200.00 is split evenly over the lot's two price lines, not by their value.
    const char* icms = "UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET VALOR_ICMS = 1200 WHERE ID_NOTA_FISCAL_PRODUTOR = 401";
    // Bought per kilogram, the price is not divided by 15: 900,000.00 + 256,500.00 = 1,156,500.00,
    // less 17,347.50. The grossed-up case in SP shows that items are rounded before they are
    // added: 60,913.71 + 17,360.41 = 78,274.12, while the unrounded sum would end in .11. With a
    // second lot settled, its 12,000.00 less 1.5 % adds 11,820.00 to the subtotal and 180.00 to
    // the discount.
    const Caso casos[] = {
        // 60,000.00 and 17,100.00 less 1.5 %: 59,100.00 + 16,843.50.
        {"per arroba, in the state", "", Entrada(), 75943.50, 1156.50, 0, 75943.50},
        {"per kilogram", "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UNIDADE_COMPRA = 'K' WHERE CODIGO_EMPRESA = 1",
         Entrada(), 1139152.50, 17347.50, 0, 1139152.50},
        // 600.00 of ICMS on each of the two items: 60,600 and 17,700 less 1.5 %.
        {"out of the state with producer-invoice ICMS", icms, com(foraDoEstado), 77125.50, 1174.50, 1200, 77125.50},
        {"out of the state, region without ICMS in the items",
         "UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET VALOR_ICMS = 1200 WHERE ID_NOTA_FISCAL_PRODUTOR = 401;"
         "UPDATE TARVO_MAT.ESTADO SET CODIGO_REGIAO_UF = 'DE' WHERE UF = 'MT'",
         com(foraDoEstado), 75943.50, 1156.50, 1200, 75943.50},
        // Grossed up by the rate and not discounted: 60,000 / 0.985 and 17,100 / 0.985.
        {"Funrural-free in SP",
         "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET FUNRURAL_LIVRE = 1 WHERE ID_ORDEM_COMPRA_GADO = 401;"
         "UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET VALOR_ICMS = 0 WHERE ID_NOTA_FISCAL_PRODUTOR = 401;"
         "INSERT INTO TARVO_MAT.ESTADO (UF, NOME) VALUES ('SP', 'São Paulo')",
         com([](auto& e) { e.ufPropriedade = QStringLiteral("SP"); }), 78274.12, 0, 0, 78274.12},
        // (60,000 + 1,200) / 0.985 - 1,200 + 600 and (17,100 + 1,200) / 0.985 - 1,200 + 600.
        {"Funrural-free elsewhere with ICMS",
         "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET FUNRURAL_LIVRE = 1 WHERE ID_ORDEM_COMPRA_GADO = 401;"
         "UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET VALOR_ICMS = 1200 WHERE ID_NOTA_FISCAL_PRODUTOR = 401",
         com(foraDoEstado), 79510.66, 0, 1200, 79510.66},
        // A partial lot invoices what is left: the 2 oxen not settled carry the oxen's value, the cows
        // with no head settled carry nothing.
        {"partial lot", "UPDATE TARVO_PEC.LOTE_ABATE SET INTEGRAL = 0 WHERE ID_LOTE_ABATE = 401;"
                        "UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE_ACERTO = 8 WHERE ID_LOTE_ABATE_PRECO = 40101;"
                        "UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE_ACERTO = 0 WHERE ID_LOTE_ABATE_PRECO = 40102",
         Entrada(), 59100.00, 900.00, 0, 59100.00},
        // A lot still marked partial whose heads are all settled leaves nothing to invoice: its
        // expenses are shared over nothing rather than divided by zero.
        {"partial lot with nothing left",
         "UPDATE TARVO_PEC.LOTE_ABATE SET INTEGRAL = 0 WHERE ID_LOTE_ABATE = 401",
         com([](auto& e) { e.despesa = 50; }), 0, 0, 0, 0},
        // Two cows returned at 1,500.00 add 3,000.00 to the invoice (outside the state it is its subtotal).
        {"returns added to the invoice",
         "UPDATE TARVO_PEC.PARAMETROS SET SOMA_DEVOLUCAO_NOTA_ENTRADA = 1 WHERE CODIGO_EMPRESA = 1;"
         "UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET VALOR_ICMS = 0 WHERE ID_NOTA_FISCAL_PRODUTOR = 401;"
         "INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO, TIPO, QUANTIDADE, "
         "VALOR_UNITARIO, VALOR_TOTAL) VALUES (1, 901, 2, 'C', 2, 1500, 3000)",
         com([](auto& e) { e.ufPropriedade = QStringLiteral("MT"); }), 78943.50, 1156.50, 0, 78943.50},
        // Each unit value's lines rounded (30,010.00, 30,099.96 and 17,100.00), the Funrural of each lot
        // and species (901.6494 and 256.50) rounded once.
        {"items by unit value",
         "UPDATE TARVO_PEC.PARAMETROS SET AGRUPAR_ITENS_VALOR_UNITARIO = 1 WHERE CODIGO_EMPRESA = 1;"
         "UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET PESO_LIQUIDO = 1500.5, QUANTIDADE = 5, QUANTIDADE_ACERTO = 5 "
         "WHERE ID_LOTE_ABATE_PRECO = 40101;"
         "INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, ID_ESPECIE_GADO, "
         "ID_ESPECIE_GADO_NOTA, QUANTIDADE, QUANTIDADE_ACERTO, PESO, PESO_LIQUIDO, VALOR_UNITARIO) "
         "VALUES (40103, 401, 'M', 1, 1, 5, 5, 1499.5, 1499.5, 301.1)",
         Entrada(), 76051.81, 1158.15, 0, 76051.81},
        // 1 % loyalty and 1 % weight + 0.5 % finish of 75,943.50; the EU bonus is off for the lot.
        {"bonuses",
         "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET PROGRAMA_BONUS = 1 WHERE CODIGO_EMPRESA = 1;"
         "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PARTICIPA_PROGRAMA_BONUS = 1 WHERE ID_ORDEM_COMPRA_GADO = 401;"
         "INSERT INTO TARVO_PEC.BONUS_PECUARISTA (ID_BONUS_PECUARISTA, ID_ORDEM_COMPRA_GADO, BONUS_FIDELIDADE) "
         "VALUES (1, 401, 1);"
         "INSERT INTO TARVO_PEC.BONUS_PECUARISTA_LOTE (ID_BONUS_PECUARISTA_LOTE, ID_BONUS_PECUARISTA, ID_LOTE_ABATE, "
         "BONUS_ACABAMENTO, BONUS_PESO, BONUS_IDADE, BONUS_UE) VALUES (1, 1, 401, 0.5, 1, 0, 0.5)",
         Entrada(), 75943.50, 1156.50, 0, 77842.10},
        // With lot 4012 (2 oxen, 12,000.00) already settled the bonuses are still those of lot 401,
        // plus the settlement's stored 100.00 and 200.00.
        {"bonuses of a lot added to a settlement with another",
         "UPDATE TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET PROGRAMA_BONUS = 1 WHERE CODIGO_EMPRESA = 1;"
         "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PARTICIPA_PROGRAMA_BONUS = 1 WHERE ID_ORDEM_COMPRA_GADO = 401;"
         "INSERT INTO TARVO_PEC.BONUS_PECUARISTA (ID_BONUS_PECUARISTA, ID_ORDEM_COMPRA_GADO, BONUS_FIDELIDADE) "
         "VALUES (1, 401, 1);"
         "INSERT INTO TARVO_PEC.BONUS_PECUARISTA_LOTE (ID_BONUS_PECUARISTA_LOTE, ID_BONUS_PECUARISTA, ID_LOTE_ABATE, "
         "BONUS_ACABAMENTO, BONUS_PESO, BONUS_IDADE, BONUS_UE) VALUES (1, 1, 401, 0.5, 1, 0, 0.5);"
         "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA_LIBERACAO_FAT) "
         "VALUES (4012, 401, 112, TRUNC(SYSDATE));"
         "INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, ID_ESPECIE_GADO, "
         "ID_ESPECIE_GADO_NOTA, QUANTIDADE, QUANTIDADE_ACERTO, PESO, PESO_LIQUIDO, VALOR_UNITARIO) "
         "VALUES (401201, 4012, 'M', 1, 1, 2, 2, 600, 600, 300);"
         "INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) VALUES (1, 901, 4012);"
         "UPDATE TARVO_PEC.ACERTO SET VALOR_BONUS_FIDELIDADE = 100, VALOR_BONUS_QUALIDADE = 200 WHERE ID_ACERTO = 901",
         Entrada(), 87763.50, 1336.50, 0, 89962.10},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The computation has to see the case's rows before they are committed, so it runs between
        // this call and the rollback.
        db.database().StartTransaction();
        // Read as UTF-8 because one of the statements carries an accented state name. Skipping
        // empty parts keeps the empty text, or a trailing semicolon, from being sent as a
        // statement.
        for (const QString& sql : QString::fromUtf8(c.preparo).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            db.exec(sql);
        // The leading :: is needed: inside this test the plain name means the fixture class, which
        // hides the program's result type of the same name.
        const ::TotaisAcerto t = CalculaTotaisAcerto(c.entrada);
        EXPECT_TRUE(t.loteExiste);
        // Allows only the last few bits of a double to differ, far less than a cent, so a wrong
        // rounding step still shows.
        EXPECT_DOUBLE_EQ(t.subtotal, c.subtotal);
        EXPECT_DOUBLE_EQ(t.desconto, c.desconto);
        // The ICMS of the producer invoice is reported here even when the region keeps it out of
        // the items: that case expects 1,200.00 with the same subtotal as the plain one.
        EXPECT_DOUBLE_EQ(t.despesas_acessorias, c.icmsOrigem);
        EXPECT_DOUBLE_EQ(t.total_liquido, c.totalLiquido);
        // The checks above do not stop the test when they fail, so the loop still gets here and
        // the next case starts from the seeded rows.
        db.database().Rollback();
    }
}

// The settlement window on order 401, on settlement 901 in edit, as the item window leaves it.
class LotesDoAcerto : public TotaisAcerto
{
protected:
    // The base class must seed first, since the window is then opened on its order and settlement.
    // The query stands in for the list of orders the window is normally opened from, so its column
    // aliases are part of what the window is given.
    void SetUp() override
    {
        TotaisAcerto::SetUp();
        lista = std::make_unique<db::Query>();
        lista->SQL = QStringLiteral(R"(SELECT O.ID_ORDEM_COMPRA_GADO AS "Número Ordem Compra", O.CODIGO_EMPRESA AS "Empresa",
       O.DATA_ABATE AS "Data Abate", O.DATA_EMBARQUE AS "Data Embarque", O.ID_PROPRIEDADE_RURAL,
       O.ID_ENTIDADE_PROPRIETARIO, 'Contribuinte Individual' AS PREVIDENCIA, O.COMPRA_TRANSFERENCIA,
       O.PARTICIPA_PROGRAMA_BONUS, O.ID_LINHA_PRODUCAO
  FROM TARVO_PEC.ORDEM_COMPRA_GADO O WHERE O.ID_ORDEM_COMPRA_GADO = 401)");
        lista->Open();
        ui::CreateForm(F_FaturamentoDetalhe);
        // The window gets a bare pointer while the fixture keeps ownership, so the query must
        // outlive the window. TearDown frees the window before the fixture's members are
        // destroyed.
        F_FaturamentoDetalhe->OrdemAtual = lista.get();
        F_FaturamentoDetalhe->EmpresaSelecionada = 1;
        F_FaturamentoDetalhe->DevolucaoFinanceiraDefault = QStringLiteral("OC");
        F_FaturamentoDetalhe->Show();
        // A fatal check, because Edit on any other row would let the tests change the wrong
        // settlement. When it fails the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(F_FaturamentoDetalhe->Q_Acerto->Locate(QStringLiteral("ID_ACERTO"), 901));
        F_FaturamentoDetalhe->Q_Acerto->Edit();
        // Starting value that the tests watch: it turns to A after a lot is added and stays N when
        // the addition fails.
        F_FaturamentoDetalhe->situacao_acerto = QStringLiteral("N");
        inclusao.lote = 401;
        inclusao.codigoEntidade = 1001;
        inclusao.ufPropriedade = QStringLiteral("MS");
        inclusao.categoriaEntrada = 1;
    }

    void TearDown() override
    {
        // The window may not exist if SetUp stopped early, so the pointer is tested first.
        if (F_FaturamentoDetalhe)
            F_FaturamentoDetalhe->Free();
    }

    QVariant Acerto(const char* coluna) const
    {
        return db.value(QStringLiteral("SELECT %1 FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 901").arg(QLatin1String(coluna)));
    }
    int Conta(const QString& sql) const { return db.value(sql).toInt(); }
    // 1 for a whole lot, 0 for one settled in part.
    int Integral() const
    {
        return db.value(QStringLiteral("SELECT INTEGRAL FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 401")).toInt();
    }
    int LotesDoAcerto901() const
    {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 901"));
    }

    std::unique_ptr<db::Query> lista;
    InclusaoLote inclusao;
};

// Follows one lot in and out of the settlement and checks the three places that must agree after
// each step: the stored rows, the window's own fields and the list of lots still on offer.
TEST_F(LotesDoAcerto, AddingThenRemovingTheLotSavesTotalsRowsAndFlags)
{
    TF_FaturamentoDetalhe& fat = *F_FaturamentoDetalhe;
    // The FUNDEPEC rate is the company's own, whatever Fundeinfra's.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET DESCONTAR_FUNDEPEC = 1, ALIQUOTA_FUNDEPEC = 0.2, "
                           "DESCONTAR_FUNDEINFRA = 1, ALIQUOTA_FUNDEINFRA = 1.65 WHERE CODIGO_EMPRESA = 1"));
    // The rate is decided inside this call and is not part of what the test passes; 1.5 comes back
    // both in the stored row and in the window's ValorCalculado.
    const ::TotaisAcerto t = IncluiLoteAcerto(fat, inclusao);
    EXPECT_DOUBLE_EQ(t.subtotal, 75943.50);
    EXPECT_EQ(Acerto("VALOR_BRUTO").toDouble(), 75943.50);
    EXPECT_EQ(Acerto("VALOR_FUNRURAL").toDouble(), 1156.50);
    EXPECT_EQ(Acerto("ALIQUOTA_FUNRURAL").toDouble(), 1.5);
    EXPECT_EQ(Acerto("VALOR_LIQUIDO").toDouble(), 75943.50);
    EXPECT_EQ(Acerto("SEQUENCIAL_CATEGORIA_ENTRADA").toInt(), 1);
    // With Fundeinfra set to 1.65 in the same row, a mix-up of the two rates would show here.
    EXPECT_EQ(Acerto("ALIQUOTA_FUNDEPEC").toDouble(), 0.2);
    EXPECT_EQ(LotesDoAcerto901(), 1);
    EXPECT_EQ(Integral(), 1);
    EXPECT_EQ(fat.situacao_acerto, QStringLiteral("A"));
    EXPECT_EQ(fat.conta_lotes, 1);
    EXPECT_EQ(fat.ValorCalculado, 1.5);
    // The call closes the transaction it works in and then leaves the window's row in edit again,
    // so the user can go on working on the settlement.
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(fat.Q_Acerto->State(), db::DataSetState::Edit);
    // A whole lot in a settlement is offered no more.
    EXPECT_EQ(ContaLotes(2001, 401).quantidade, 0);

    // An occurrence entered on the settlement, to see that removing its last lot takes it away as
    // well.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.OCORRENCIA_ACERTO (ID_OCORRENCIA_ACERTO, ID_ACERTO, DATA, "
                           "CODIGO_OCORRENCIA, VALOR) VALUES (1, 901, TRUNC(SYSDATE), 1, 50)"));
    // Once the lot is gone there is nothing to compute on, which the result tells through
    // loteExiste being false rather than through an error.
    const ::TotaisAcerto semLote = ExcluiLoteAcerto(fat, inclusao, false);
    EXPECT_FALSE(semLote.loteExiste);
    EXPECT_EQ(LotesDoAcerto901(), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE ID_ACERTO = 901")), 0);
    // Nothing left to recompute on: the row keeps its last totals.
    EXPECT_EQ(Acerto("VALOR_BRUTO").toDouble(), 75943.50);
    EXPECT_EQ(ContaLotes(2001, 401).quantidade, 1);
    EXPECT_FALSE(db.database().InTransaction());
}

TEST_F(LotesDoAcerto, APartialLotIsStoredSoAndOfferedAgainUntilRemoved)
{
    // 8 of the 10 oxen settled leaves 2 over, which is what makes the lot partial. The test does
    // not set INTEGRAL itself: adding the lot has to work it out from the quantities.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE_ACERTO = 8 WHERE ID_LOTE_ABATE_PRECO = 40101"));
    IncluiLoteAcerto(*F_FaturamentoDetalhe, inclusao);
    EXPECT_EQ(Integral(), 0);
    const LotesDisponiveis disponiveis = ContaLotes(2001, 401);
    // Unlike the whole lot of the test above, this one stays on offer while it is in the
    // settlement, because part of it can still be settled.
    EXPECT_EQ(disponiveis.quantidade, 1);
    EXPECT_EQ(disponiveis.lote, 401);
    ExcluiLoteAcerto(*F_FaturamentoDetalhe, inclusao, true);
    // Removal puts the flag back to whole although the price line still says 8 of 10.
    EXPECT_EQ(Integral(), 1);
}

// The addition must be all or nothing: a failure while the settlement's lot is being written has
// to undo the settlement's totals and the lot's flag along with it.
TEST_F(LotesDoAcerto, AFailureAtTheSettlementLotLeavesSettlementLotAndFlagAsTheyWere)
{
    // Makes the lot partial on purpose. A completed addition would store INTEGRAL as 0, so finding
    // 1 afterwards shows that the flag was not left changed.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE_ACERTO = 8 WHERE ID_LOTE_ABATE_PRECO = 40101"));
    // Without its sequence the new ACERTO_LOTE row cannot get a key, so the addition breaks at
    // that row.
    db.exec(QStringLiteral("DROP SEQUENCE TARVO_PEC.SQ_ACERTO_LOTE"));
    TF_FaturamentoDetalhe& fat = *F_FaturamentoDetalhe;
    EXPECT_THROW(IncluiLoteAcerto(fat, inclusao), platform::Exception);
    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(Acerto("VALOR_BRUTO").toDouble(), 0);
    EXPECT_EQ(Acerto("ALIQUOTA_FUNRURAL").toDouble(), 0);
    EXPECT_EQ(LotesDoAcerto901(), 0);
    EXPECT_EQ(Integral(), 1);
    // The window keeps the row as it was, in edit.
    EXPECT_EQ(fat.Q_Acerto->State(), db::DataSetState::Edit);
    // The dataset in the window must agree with the undone row; totals left in it would be saved
    // with the user's next post.
    EXPECT_EQ(fat.Q_Acerto->FieldByName(QStringLiteral("VALOR_BRUTO"))->AsFloat(), 0);
    // The window's counter and status change only with an addition that succeeds.
    EXPECT_EQ(fat.conta_lotes, 0);
    EXPECT_EQ(fat.situacao_acerto, QStringLiteral("N"));
}

// Order 401 buys from a natural person, so clearing that one setting is enough to have the lot
// refused.
TEST_F(LotesDoAcerto, AMissingCompanyRateRefusesTheLotAndChangesNothing)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET FUNRURAL_PESSOA_FISICA = NULL WHERE CODIGO_EMPRESA = 1"));
    // Abort ends the operation after the user has been told. The next check wants exactly one
    // dialog, with the refusal's own text, so no second error message may follow it.
    EXPECT_THROW(IncluiLoteAcerto(*F_FaturamentoDetalhe, inclusao), platform::Abort);
    EXPECT_EQ(dialogs.Texts(), QStringList{kFisica});
    EXPECT_EQ(LotesDoAcerto901(), 0);
    EXPECT_EQ(Acerto("VALOR_BRUTO").toDouble(), 0);
    EXPECT_FALSE(db.database().InTransaction());
}

// Settlement 901 holding lot 401; its items in species order as "species unit quantity unit-value total".
class ItensDaNota : public TotaisAcerto
{
protected:
    // Puts the lot into the settlement directly, without the window, so these tests depend only on
    // the item rules. Typification 9 is the one marked as rendering, used by the cases that set
    // animals or price lines apart.
    void SetUp() override
    {
        TotaisAcerto::SetUp();
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) VALUES (901, 901, 401)"));
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, GRAXARIA) "
                               "VALUES (9, 'Graxaria', 1)"));
    }

    // Hides the base class's function of the same name: in this fixture Entrada gives the input of
    // the item rules, not that of the totals.
    static EntradaItensNota Entrada()
    {
        EntradaItensNota e;
        e.acerto = 901;
        e.empresa = 1;
        e.uf = QStringLiteral("MS");
        e.modoFunrural = 1;
        e.aliquota = 1.5;
        return e;
    }

    // Turns items into short lines that can be compared whole and read when a test fails. Unit
    // values show six decimals and totals two, so rounding is checked as well.
    static QStringList Texto(const QList<ItemEspecie>& itens)
    {
        QStringList linhas;
        for (const ItemEspecie& i : itens) {
            QString linha = QStringLiteral("%1 %2 %3 %4 %5")
                                .arg(i.especie)
                                .arg(i.unidade)
                                .arg(i.quantidade)
                                .arg(QString::number(i.valorUnitario, 'f', 6), QString::number(i.valorTotal, 'f', 2));
            // The sixth word is left out for an item without heads, so the expected texts have
            // five or six words.
            if (i.cabecas != 0)
                linha += QStringLiteral(" %1").arg(i.cabecas);
            linhas << linha;
        }
        return linhas;
    }
};

// Runs like the totals test, one transaction per case, but compares the full list of items, so an
// extra, missing or misplaced item fails as surely as a wrong value.
TEST_F(ItensDaNota, OneItemPerSpeciesAsTheRulesRoundIt)
{
    struct Caso
    {
        const char* nome;
        const char* preparo;
        EntradaItensNota entrada;
        QStringList itens;
    };
    auto com = [](auto muda) {
        EntradaItensNota e = Entrada();
        muda(e);
        return e;
    };
    const char* cabecas = "UPDATE TARVO_PEC.PARAMETROS SET UNIDADE_MEDIDA_NOTA_ENTRADA = 'CB' WHERE CODIGO_EMPRESA = 1";
    // Sets 3 rendering oxen and 2 rendering cows on the lot and two slaughter records typified as
    // rendering. Both records count against both species at half a head: 3 - 1 = 2 and 2 - 1 = 1,
    // the heads expected below.
    const char* vivo = "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET PESO_MORTO = 0 WHERE ID_ORDEM_COMPRA_GADO = 401;"
                       "UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET TIPO_PESO = 'V' WHERE ID_LOTE_ABATE = 401;"
                       "UPDATE TARVO_PEC.LOTE_ABATE SET QTDE_GRAXA_BOI = 3, ID_ESPECIE_GRAXA_MACHO = 1, "
                       "QTDE_GRAXA_VACA = 2, ID_ESPECIE_GRAXA_FEMEA = 2 WHERE ID_LOTE_ABATE = 401;"
                       "INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, ID_CARCACA_PESAGEM, "
                       "ID_ESPECIE, ID_TIPIFICACAO) VALUES (1, 401, 401001, 1, 9);"
                       "INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, ID_CARCACA_PESAGEM, "
                       "ID_ESPECIE, ID_TIPIFICACAO, ID_TIPIFICACAO_B) VALUES (2, 401, 401002, 2, 1, 9)";
    // Kept in a named string because the table stores only its c_str pointer, which must stay
    // valid until the loop ends. The one record with a difference is an ox's, so the oxen become 3
    // - 0.5 = 2.5 while the cows still lose a whole head and stay at 1.
    const std::string diferenca = std::string(vivo) +
                                  ";INSERT INTO TARVO_PEC.REGISTRO_ABATE_DIF (ID_REGISTRO_ABATE_DIF, ID_REGISTRO_ABATE, "
                                  "ID_LOTE_ABATE, ID_ESPECIE) VALUES (1, 1, 401, 1);"
                                  "UPDATE TARVO_PEC.CARCACA_PESAGEM SET SEQUENCIAL_CONTA_CORRENTE1 = 7 "
                                  "WHERE ID_CARCACA_PESAGEM = 401001";
    // In mode 0 with expenses and ICMS the oxen go 60,000.00 - 600.00 = 59,400.00; Funrural is 1.5
    // % of 59,400.00 + 778.21, or 902.67, leaving 58,497.33. In the returns case the cows'
    // 17,100.00 loses 3,000.00 and gets it back as the returned item, which joins the same line:
    // 900 + 2 = 902 in quantity, 4 + 2 = 6 heads, and 17,100.00 / 902 = 18.957871.
    const Caso casos[] = {
        // Items in kilograms keep their heads apart (10 oxen, 4 cows).
        {"kilograms, Funrural kept apart (mode 1)", "", Entrada(),
         {"1 KG 3000 20.000000 60000.00 10", "2 KG 900 19.000000 17100.00 4"}},
        {"mode 2 as mode 1", "", com([](auto& e) { e.modoFunrural = 2; }),
         {"1 KG 3000 20.000000 60000.00 10", "2 KG 900 19.000000 17100.00 4"}},
        {"mode 0 takes the Funrural off", "", com([](auto& e) { e.modoFunrural = 0; }),
         {"1 KG 3000 19.700000 59100.00 10", "2 KG 900 18.715000 16843.50 4"}},
        {"heads", cabecas, Entrada(), {"1 CB 10 6000.000000 60000.00 10", "2 CB 4 4275.000000 17100.00 4"}},
        // Expenses of 771.00 shared 600.00 / 171.00; the ICMS share 778.21 / 221.79 enters the Funrural base only.
        {"expenses and ICMS of origin in mode 0", "", com([](auto& e) {
             e.modoFunrural = 0;
             e.despesas = 771;
             e.icmsOrigem = 1000;
         }),
         {"1 KG 3000 19.499110 58497.33 10", "2 KG 900 18.524156 16671.74 4"}},
        {"ICMS added to the items", "UPDATE TARVO_PEC.PARAMETROS SET RATEAR_ICMS_ITENS = 1 WHERE CODIGO_EMPRESA = 1",
         com([](auto& e) { e.icmsOrigem = 1000; }),
         {"1 KG 3000 20.259403 60778.21 10", "2 KG 900 19.246433 17321.79 4"}},
        {"dead and emergency animals of the pens",
         "UPDATE TARVO_PEC.LOTE_ABATE_CURRAL SET QUANTIDADE_MORTO = 1 WHERE ID_LOTE_ABATE_CURRAL = 44011;"
         "UPDATE TARVO_PEC.LOTE_ABATE_CURRAL SET QUANTIDADE_EMERGENCIA = 2 WHERE ID_LOTE_ABATE_CURRAL = 44012",
         Entrada(),
         {"1 CB 1 0.000000 0.00 1", "1 KG 3000 20.000000 60000.00 10", "2 CB 2 0.000000 0.00 2",
          "2 KG 900 19.000000 17100.00 4"}},
        {"rendering animals in dead weight",
         "UPDATE TARVO_PEC.LOTE_ABATE SET QTDE_GRAXA_BOI = 3, ID_ESPECIE_GRAXA_MACHO = 1 WHERE ID_LOTE_ABATE = 401",
         Entrada(), {"1 CB 3 0.000000 0.00 3", "1 KG 3000 20.000000 60000.00 10", "2 KG 900 19.000000 17100.00 4"}},
        // Live weight: half a head off per slaughter record typified as rendering (two, one by its side B).
        {"rendering animals in live weight", vivo, Entrada(),
         {"1 CB 2 0.000000 0.00 2", "1 KG 3000 20.000000 60000.00 10", "2 CB 1 0.000000 0.00 1",
          "2 KG 900 19.000000 17100.00 4"}},
        // A record with a difference and one current-account link takes the place of the typified ones.
        {"rendering animals with a weighing difference",
         diferenca.c_str(),
         Entrada(),
         {"1 CB 2.5 0.000000 0.00 2.5", "1 KG 3000 20.000000 60000.00 10", "2 CB 1 0.000000 0.00 1",
          "2 KG 900 19.000000 17100.00 4"}},
        // The return's 3,000.00 comes off each species' value and is an item of its own.
        {"returns", "UPDATE TARVO_PEC.PARAMETROS SET SOMA_DEVOLUCAO_NOTA_ENTRADA = 1 WHERE CODIGO_EMPRESA = 1;"
                    "INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO, TIPO, "
                    "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (1, 901, 2, 'C', 2, 1500, 3000)",
         Entrada(), {"1 KG 3000 19.000000 57000.00 10", "2 KG 902 18.957871 17100.00 6"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.database().StartTransaction();
        for (const QString& sql : QString::fromUtf8(c.preparo).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            db.exec(sql);
        // Joined into one standard string so that a failure prints both lists as readable text.
        EXPECT_EQ(Texto(CalculaItensNota(c.entrada)).join(QStringLiteral(" | ")).toStdString(),
                  c.itens.join(QStringLiteral(" | ")).toStdString());
        db.database().Rollback();
    }
}

TEST_F(ItensDaNota, TheComplementDebitIsSharedByQuantityWithTheRestOnTheFirstRow)
{
    // With heads as the invoice unit, the quantity the debit is shared by is simply the number of
    // heads set below.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET UNIDADE_MEDIDA_NOTA_ENTRADA = 'CB' WHERE CODIGO_EMPRESA = 1"));
    // Gives each item's part of the debit by computing the items without and with it and
    // subtracting. Rows are matched by position, which works because the debit changes values but
    // not the items or their order.
    auto partes = [](const EntradaItensNota& entrada) {
        EntradaItensNota sem = entrada;
        sem.ocorrencia = 0;
        const QList<ItemEspecie> antes = CalculaItensNota(sem);
        const QList<ItemEspecie> depois = CalculaItensNota(entrada);
        QStringList r;
        for (int i = 0; i < depois.size(); ++i)
            r << QString::number(antes[i].valorTotal - depois[i].valorTotal, 'f', 2);
        return r;
    };
    EntradaItensNota e = Entrada();
    e.ocorrencia = 100;
    // 30 and 70 heads make 100, so a debit of 100.00 falls as 30.00 and 70.00 with nothing left
    // over.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE = 30, QUANTIDADE_ACERTO = 30 WHERE ID_LOTE_ABATE_PRECO = 40101"));
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE = 70, QUANTIDADE_ACERTO = 70 WHERE ID_LOTE_ABATE_PRECO = 40102"));
    EXPECT_EQ(partes(e), (QStringList{"30.00", "70.00"}));
    // The unit value follows the debited total, to three places.
    EXPECT_EQ(Texto(CalculaItensNota(e)).first(), QStringLiteral("1 CB 30 1999.000000 59970.00 30"));

    // Three species with 10 heads each: a third of 100.00 is cut to a whole 33.00, and the
    // remaining 1.00 goes to the first row, making it 34.00. The parts must add up to the debit
    // again.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET QUANTIDADE = 10, QUANTIDADE_ACERTO = 10"));
    Preco(3, 3, 10, 10, 1000, 300);
    EXPECT_EQ(partes(e), (QStringList{"34.00", "33.00", "33.00"}));
}

TEST_F(ItensDaNota, GroupedItemsByUnitValueCarryTheirHeads)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET AGRUPAR_ITENS_VALOR_UNITARIO = 1 WHERE CODIGO_EMPRESA = 1"));
    // Two ox lines at the same 310.00 must become one item, 500.5 + 250.25 = 750.75 kg with 3
    // heads, worth 232,732.50, while the oxen at 300.00 remain an item of their own.
    Preco(3, 1, 2, 2, 500.5, 310);
    Preco(4, 1, 1, 1, 250.25, 310);
    Preco(5, 2, 1, 1, 200, 285, 401);
    // Marks the extra cow line as rendering. It has the same unit value as the other cows, yet the
    // result keeps 900 kg and 4 heads, so such a line is left out of the grouping.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE_PRECO SET ID_TIPIFICACAO_GADO = 9 WHERE ID_LOTE_ABATE_PRECO = 40105"));
    EXPECT_EQ(Texto(CalculaItensNotaValorUnitario(Entrada())),
              (QStringList{"1 KG 3000 300.000000 900000.00 10", "1 KG 750.75 310.000000 232732.50 3",
                           "2 KG 900 285.000000 256500.00 4"}));
    // Without kilograms as the invoice unit there is nothing to group.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET UNIDADE_MEDIDA_NOTA_ENTRADA = 'CB' WHERE CODIGO_EMPRESA = 1"));
    EXPECT_TRUE(CalculaItensNotaValorUnitario(Entrada()).isEmpty());
}

TEST_F(ItensDaNota, ARegeneratedInvoiceKeepsOldSpeciesAndTheIncentiveItem)
{
    // Invoice 403 of the demo, rewritten from settlement 901's lot: its ox item is updated, its cow
    // item was removed and comes back, an old bull item and the incentive item stay as they are.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 403 AND ID_ESPECIE_GADO = 2"));
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA,
  ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA, INCENTIVO_PRECOCE)
VALUES (9001, 403, 4, 1, 100, 100, 'CB', 0))"));
    db.exec(QStringLiteral(R"(INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA,
  ID_ESPECIE_GADO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA, INCENTIVO_PRECOCE)
VALUES (9002, 403, 1, 1, 250, 250, 'CB', 1))"));
    // The second argument is false here, for an invoice that already has items, and true in the
    // call on 404 below.
    GravaItensNota(403, false, Entrada());
    // Reads the items back from the table. Items with no head count end in a blank, which trimmed
    // removes, so they show four words and the others five.
    auto itens = [this] {
        QStringList r;
        db::Query q;
        q.SQL = QStringLiteral("SELECT ID_ESPECIE_GADO, QUANTIDADE, VALOR_TOTAL, INCENTIVO_PRECOCE, QUANTIDADE_CABECAS "
                               "FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 403 "
                               "ORDER BY ID_ESPECIE_GADO, INCENTIVO_PRECOCE");
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.Fields(0)->AsString(), q.Fields(1)->AsString(),
                          QString::number(q.Fields(2)->AsFloat(), 'f', 2), q.Fields(3)->AsString(), q.Fields(4)->AsString())
                     .trimmed();
        return r;
    };
    // The rewritten and the new item carry their heads; the items left alone keep what they had.
    EXPECT_EQ(itens(), (QStringList{"1 3000 60000.00 0 10", "1 1 250.00 1", "2 900 17100.00 0 4", "4 1 100.00 0"}));
    // The new item's taxes were generated with it.
    EXPECT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403")).toInt(), 0);

    // Only a new item needs a key from this sequence, so the next call fails while inserting one.
    db.exec(QStringLiteral("DROP SEQUENCE TARVO_PEC.SQ_ITEM_ESPECIE_NOTA"));
    // Caught by hand because the message matters too: its start is the program's own, and what
    // follows is the database's text, so only the start is compared. An error of another type is
    // not caught here and fails the test.
    try {
        EntradaItensNota nova = Entrada();
        nova.lote = 401;
        GravaItensNota(404, true, nova);
        ADD_FAILURE() << "no error";
    } catch (const platform::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro ao gerar o Item da Nota de Entrada: \r"))) << e.message().toStdString();
    }
}

} // namespace
