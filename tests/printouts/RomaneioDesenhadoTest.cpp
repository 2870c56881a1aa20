// The designed weighing lists H and M of a three-carcass lot read back from their PDFs: side
// bands numbered by carcass, the establishment from the company's setting, the arroba figures
// against hand-worked ones, condemned totals as zero; and the summary by class that counts a
// reclassified side B as half a head under its own typification and quality.
#include "printouts/RomaneioLayoutH.h"
#include "printouts/RomaneioLayoutM.h"

#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "support/TestDb.h"
#include "support/TextoImpresso.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Each fragment is a regular expression searched for anywhere in the text, so the order of the
// fragments and how often one occurs are not checked. The expectations do not stop the test: one
// run reports every fragment that is absent, each with the whole printed text.
void Contem(const QString& texto, std::initializer_list<const char*> trechos)
{
    for (const char* t : trechos)
        EXPECT_TRUE(texto.contains(QRegularExpression(QString::fromUtf8(t)))) << t << "\n"
                                                                              << texto.toStdString();
}

// Each test gets a fresh database with the lot below and opens the report queries through
// Consulta, which keeps them alive for as long as the fixture lives.
class RomaneioDesenhado : public ::testing::Test
{
protected:
    // Lot 80 of order 800 (company 55): carcasses of 250 kg, 258,8 kg and 281 kg, the last with its
    // side B reclassified; a sanitary-slaughter animal of 200 kg; one price line of the three at 300.
    void SetUp() override
    {
        // The three weights add up to the price line's 789,8 kg (250 + 258,8 + 281), and all fall
        // in the one class that starts at 200 kg. A change to one weight must be carried to the
        // price line and to the expected figures of the tests.
        const QString linhas = QStringLiteral(R"(
INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (10, 123, 'Produtor Teste');
INSERT INTO TARVO_PEC.PARAMETROS (CODIGO_EMPRESA, UTILIZA_DESCLASSIFICACAO_BANDA) VALUES (55, 1);
INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_ENTIDADE_PROPRIETARIO, PESO_MORTO)
  VALUES (800, 55, 10, 1);
INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA)
  VALUES (80, 800, 8, TO_DATE('02/03/2026', 'DD/MM/YYYY'));
INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (1, 'BOI');
INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA) VALUES (1, 'Normal', 'N');
INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA) VALUES (2, 'Dianteiro', 'D');
INSERT INTO TARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (1, 'Boa');
INSERT INTO TARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (2, 'Regular');
INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, ID_ESPECIE_GADO, DESCRICAO,
  PESO_INICIAL, PESO_FINAL) VALUES (5, 55, 1, 'Pesado', 200, 999.99);
INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM,
  ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, PESO1, PESO2) VALUES (8001, 80, 1, 5, 1, 1, 125, 125);
INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM,
  ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, PESO1, PESO2) VALUES (8002, 80, 1, 5, 1, 1, 130.5, 128.3);
INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM,
  ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO_B, ID_QUALIDADE_CARCACA_B, PESO1, PESO2)
  VALUES (8003, 80, 1, 5, 1, 1, 2, 2, 140, 141);
INSERT INTO TARVO_PEC.ABATE_SANITARIO (ID_ABATE_SANITARIO, ID_LOTE_ABATE, ID_ESPECIE_GADO, ID_TIPIFICACAO_GADO,
  ID_QUALIDADE_CARCACA, PESO_MEDIO) VALUES (1, 80, 1, 1, 1, 200);
INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, TIPO_PESO, ID_ESPECIE_GADO,
  ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, QUANTIDADE, PESO, PESO_LIQUIDO, VALOR_UNITARIO)
  VALUES (1, 80, 'M', 1, 5, 1, 3, 789.8, 789.8, 300)
)");
        // Statements are cut at a semicolon followed by a line break, so that pair must not occur
        // inside a quoted value. The last statement has no semicolon, which would otherwise stay
        // in its text.
        for (const QString& linha : linhas.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
            db.exec(linha.trimmed());
    }

    // Opens a statement and returns it by reference, with lot 80 as the only parameter unless the
    // caller gives others. The fixture owns the query, so reports can hold its address until the
    // test ends.
    db::Query& Consulta(const QString& sql,
                        const QVariantMap& parametros = {{QStringLiteral("ID_LOTE_ABATE"), 80}})
    {
        // Held by pointer because the vector may move its elements as it grows; the query object
        // itself stays where it is, and references handed out earlier remain good.
        consultas.push_back(std::make_unique<db::Query>());
        db::Query& q = *consultas.back();
        q.SQL = sql;
        // The values go in between the SQL text and Open, since the statement runs with whatever
        // its parameters hold at that moment.
        for (auto p = parametros.begin(); p != parametros.end(); ++p)
            q.ParamByName(p.key())->Value = p.value();
        q.Open();
        return q;
    }

    TestDb db;
    // Declared after the database, so the queries are destroyed before it.
    std::vector<std::unique_ptr<db::Query>> consultas;
};

TEST_F(RomaneioDesenhado, LayoutHNumbersEachCarcassesSidesAndHeadsItWithTheCompanysEstablishment)
{
    // The report reads three open queries: the carcasses and two summaries, all on lot 80.
    TRomaneioLayoutH h(Consulta(SqlRomaneioAbate()), Consulta(SqlResumoRomaneioAbate()),
                       Consulta(SqlResumoRomaneioAbate2()));
    // The checks run on the text of the printed page; the \s+ in the patterns leaves the column
    // widths free.
    const QString texto = TextoImpresso(h.Report, QStringLiteral("RomaneioLayoutH.txt"));
    // Carcass n carries the side numbers 2n-1 and 2n, so the third has 0005 and 0006. In the
    // summary, N/Boa holds two whole carcasses and side A of the third: 250 + 258,8 + 140 = 648,8
    // kg over 2,5 heads, 259,52 each. Its side B stands alone: 141 kg over half a head gives
    // 282,00. The total is 789,8 / 3 = 263,27.
    Contem(texto, {"Romaneio de Abate", "Estabelecimento:\\s+PLANTA 5", "Pecuarista:\\s+Produtor Teste",
                   "Quantidade:\\s+3\\b", "Data de Abate:\\s+02/03/2026",
                   "BOI\\s+N\\s+0001\\s+125,00\\s+0002\\s+125,00\\s+250,00\\s+200,00\\s+0,00",
                   "0003\\s+130,50\\s+0004\\s+128,30\\s+258,80", "0005\\s+140,00\\s+0006\\s+141,00\\s+281,00",
                   "TOTAL\\s+395,50\\s+394,30\\s+789,80", "Usuário: ", "Emissão:", "Resumo por Classificação",
                   "Pesado\\s+N\\s+Boa\\s+2,5\\s+648,80\\s+259,52",
                   "Pesado\\s+D\\s+Regular\\s+0,5\\s+141,00\\s+282,00",
                   "Total da Espécie\\s+3,0\\s+789,80\\s+263,27", "Quantidade de Animais\\s+3,0",
                   "Total Kg\\s+789,80"});
    // Three carcasses make six sides; a seventh number would mean that the sanitary-slaughter
    // animal was numbered too.
    EXPECT_FALSE(texto.contains(QStringLiteral("0007")));
}

TEST_F(RomaneioDesenhado, TheSummaryByClassCountsSidesApartOnlyWhereTheCompanySeparatesThem)
{
    struct Caso
    {
        // Written to the company setting: 1 puts a reclassified side B on a row of its own, 0
        // leaves the whole carcass under the typification and quality of side A.
        int separa;
        QStringList linhas; // typification, quality, heads, weight
    };
    // The rows are compared in the order the query returns them, D before N. Without the
    // separation the 141 kg go back to N/Boa: 648,8 + 141 = 789,8 kg and 2,5 + 0,5 = 3 heads.
    const Caso casos[] = {
        {1, {QStringLiteral("D Regular 0.5 141"), QStringLiteral("N Boa 2.5 648.8")}},
        {0, {QStringLiteral("N Boa 3 789.8")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.separa);
        // The setting changes before the summary is opened again, so each round reads its own
        // value.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET UTILIZA_DESCLASSIFICACAO_BANDA = :S"),
                {{QStringLiteral("S"), c.separa}});
        db::Query& resumo = Consulta(SqlResumoRomaneioAbate());
        QStringList lidas;
        // QString::number writes at most six significant digits with a decimal point whatever the
        // locale, so the tiny remainders of summed fractions do not upset the comparison.
        for (resumo.First(); !resumo.Eof(); resumo.Next())
            lidas << QStringLiteral("%1 %2 %3 %4")
                         .arg(resumo.FieldByName(QStringLiteral("SIGLA"))->AsString(),
                              resumo.FieldByName(QStringLiteral("QUALIDADE"))->AsString(),
                              QString::number(resumo.FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat),
                              QString::number(resumo.FieldByName(QStringLiteral("PESO"))->AsFloat));
        EXPECT_EQ(lidas, c.linhas);
    }
}

// The report takes its figures from eight queries handed over in one structure. Their parameters
// differ: some take the lot alone, others also a species or a range of carcass keys.
TEST_F(RomaneioDesenhado, LayoutMGivesArrobasCutToFourDecimalsThenRoundedToThree)
{
    using namespace romaneio_layout_m;
    db::Query& carcacas = Consulta(SqlLayoutM());
    TConsultasLayoutM c;
    c.Q_LayoutM = &carcacas;
    // This statement calls its lot parameter LOTE_ABATE, unlike the others. The range 8001 to 8003
    // takes in all three carcasses of the lot.
    c.Q_TotalGeral = &Consulta(SqlTotalGeral(), {{QStringLiteral("LOTE_ABATE"), 80},
                                                 {QStringLiteral("PRIMEIRA_CABECA"), 8001},
                                                 {QStringLiteral("ULTIMA_CABECA"), 8003}});
    // Shared by the typification and quality statements, which take both the species and the
    // carcass range.
    const QVariantMap especie{{QStringLiteral("ID_LOTE_ABATE"), 80},
                              {QStringLiteral("ID_ESPECIE_GADO"), 1},
                              {QStringLiteral("PRIMEIRA_CABECA"), 8001},
                              {QStringLiteral("ULTIMA_CABECA"), 8003}};
    // The class statement is given only the lot and the species, so the shared map with its range
    // does not serve here.
    c.Q_Classificacao = &Consulta(
        SqlClassificacao(), {{QStringLiteral("ID_LOTE_ABATE"), 80}, {QStringLiteral("ID_ESPECIE_GADO"), 1}});
    c.Q_Tipificacao = &Consulta(SqlTipificacao(), especie);
    c.Q_Qualidade = &Consulta(SqlQualidade(), especie);
    c.Q_TotalGeral_Classi = &Consulta(SqlTotalGeralClassi());
    c.Q_Animais_Detalhe = &Consulta(SqlAnimaisDetalhe());
    // The fixture has no condemned animal, so this section must still print its total, as 0 heads
    // and 0,0.
    c.Q_Condenados = &Consulta(SqlCondenados());
    TRomaneioLayoutM m(c);
    // The amount agrees with the uncut arrobas: 789,8 / 15 x 300 = 15.796,000, where the printed
    // 52,653 x 300 would give 15.795,900. The typification totals include the sanitary animal:
    // Normal has 2,5 + 1 = 3,5 heads and 648,8 + 200 = 848,8 kg.
    const QString texto = TextoImpresso(m.Report, QStringLiteral("RomaneioLayoutM.txt"));
    // 250 / 15 = 16,66666 -> 16,6666 -> 16,667; 258,8 -> 17,2533 -> 17,253; 281 -> 18,7333 -> 18,733;
    // 789,8 -> 52,6533 -> 52,653, a head 52,653 / 3 = 17,551 @ and 263,2666 -> 263,267 kg.
    Contem(texto,
           {"Romaneio de Abate", "Pecuarista:\\s+Produtor Teste", "Quantidade:\\s+0003,0", "1\\s+-\\s+BOI",
            "1\\s+BOI\\s+125,00\\s+125,00\\s+250,00\\s+16,667",
            "2\\s+BOI\\s+130,50\\s+128,30\\s+258,80\\s+17,253",
            "3\\s+BOI\\s+140,00\\s+141,00\\s+281,00\\s+18,733", "Qtd. de Animais:\\s+0003,0",
            "Total @:\\s+52,653", "Média por cabeça @:\\s+17,551", "Média Kg:\\s+263,267",
            // With the sanitary animal: 4 heads, 989,8 kg, 65,9866 -> 65,987 @.
            "Qtd\\s+0004,0\\s+Kg\\s+989,80", "Total @\\s+65,987",
            "Pesado\\s+0003,0\\s+789,80\\s+263,27\\s+17,551\\s+300,00\\s+52,653", "Total Produto:\\s+0003,0",
            "Dianteiro\\s+0000,5\\s+141,00", "Normal\\s+0003,5\\s+848,80", "Regular\\s+0000,5\\s+141,00",
            "Total Geral:\\s+0003,0\\s+789,80\\s+Kg\\s+52,653", "BOI\\s+15.796,000",
            "Total Romaneio\\s+15.796,000", "Condenados", "Total Condenados:\\s+0\\s+0,0"});
}

} // namespace
