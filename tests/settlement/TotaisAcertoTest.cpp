// A settlement's totals as its lots make them: the Funrural rate and its refusal, the totals of
// seeded lots in and out of the company's state, adding and removing a lot as one unit of work,
// and the species items of the entry invoice.
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "settlement/CalculoTotaisAcerto.h"
#include "settlement/ItensEspecieNota.h"
#include "settlement/LotesAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kFisica = QStringLiteral(
    "ATENÇÃO: Informar a Alíquota Funrural Pessoa Física no cadastro de Parâmetro Compra de Gado.");
const QString kJuridica = QStringLiteral(
    "ATENÇÃO: Informar a Alíquota Funrural Pessoa Jurídica no cadastro de Parâmetro Compra de Gado.");

TEST(AliquotaFunrural, DecidedFromTheSettingsAndNeverByChance)
{
    struct Caso
    {
        const char* nome;
        FonteAliquotaFunrural fonte;
        double aliquota;
        QString recusa;
    };
    FonteAliquotaFunrural base;
    base.tipoEntidade = QStringLiteral("F");
    base.pecuaristaEncontrado = true;
    base.funruralPessoaFisica = 1.5;
    base.funruralPessoaJuridica = 2.05;
    base.aliquotaAcerto = 1.2;
    auto com = [&base](auto muda) {
        FonteAliquotaFunrural f = base;
        muda(f);
        return f;
    };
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
        EXPECT_EQ(r.aliquota, c.aliquota);
        EXPECT_EQ(r.recusa, c.recusa);
    }
    // The same new settlement always gets the same rate.
    FonteAliquotaFunrural novo = base;
    novo.acertoNovo = true;
    EXPECT_EQ(DecideAliquotaFunrural(novo).aliquota, DecideAliquotaFunrural(novo).aliquota);
}

// Demo order 401 (company 1 in MS, buying per arroba, property 2001 in MS, natural person 1001)
// with its lot 401 priced on two lines: 10 oxen at 300.00 over 3,000 kg (60,000.00 per arroba)
// and 4 cows at 285.00 over 900 kg (17,100.00). Settlement 901 holds no lot yet.
class TotaisAcerto : public ::testing::Test
{
protected:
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

TEST_F(TotaisAcerto, SeededLotsGiveTheirTotalsToTheCent)
{
    struct Caso
    {
        const char* nome;
        const char* preparo; // statements separated by ';'
        EntradaTotaisAcerto entrada;
        double subtotal, desconto, icmsOrigem, totalLiquido;
    };
    auto com = [](auto muda) {
        EntradaTotaisAcerto e = Entrada();
        muda(e);
        return e;
    };
    const auto foraDoEstado = [](EntradaTotaisAcerto& e) { e.ufPropriedade = QStringLiteral("MT"); };
    const char* icms = "UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET VALOR_ICMS = 1200 WHERE ID_NOTA_FISCAL_PRODUTOR = 401";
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
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.database().StartTransaction();
        for (const QString& sql : QString::fromUtf8(c.preparo).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            db.exec(sql);
        const ::TotaisAcerto t = CalculaTotaisAcerto(c.entrada);
        EXPECT_TRUE(t.loteExiste);
        EXPECT_DOUBLE_EQ(t.subtotal, c.subtotal);
        EXPECT_DOUBLE_EQ(t.desconto, c.desconto);
        EXPECT_DOUBLE_EQ(t.despesas_acessorias, c.icmsOrigem);
        EXPECT_DOUBLE_EQ(t.total_liquido, c.totalLiquido);
        db.database().Rollback();
    }
}

} // namespace
