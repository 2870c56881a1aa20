// The page model's observations and page break; the default weighing list and layout K over a small lot (two
// species, one weighed once, a sanitary-slaughter animal, an odd count, a typification "N", a carcass without
// slaughter record, 76 characters of observations, a producer with accents, no start of slaughter), read back
// whole against hand-written pages; the summary data sets against hand figures; the lot header's producer
// by settlement; and layout L over the same lot with its price lines.
#include "support/Golden.h"
#include "support/TestDb.h"

#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/print/TextPrinter.h"
#include "printouts/RomaneioLayoutL.h"
#include "printouts/RomaneioPadrao.h"
#include "purchase_orders/TF_OrdemCompraDetalhe.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Seeds a database with one order and two lots, 70 with five mixed carcasses and 71 with 56 oxen,
// then sends printing routines to a text printer and turns query results into joined strings,
// comparing both with expected text. The window under test works on what the fixture lends it by
// pointer: queries, printer, and two doubles for the first and last carcass. A lot's data sets
// must be open before a routine runs, because the last carcass is taken from them, and
// configuration is set before that opening. Two closing tests drive the page model alone.
class RomaneioPadrao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both lots hang on order 700 and receipt 90. The pens give lot 70 three heads of item 91
        // and two of item 92, five in all, as many as the header test expects; lot 71 takes the 56
        // of item 93. Property 31 has no CEP, so a header naming it shows an empty city.
        const char* linhas[] = {
            "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
            "VALUES (1, 'Frigorífico Tarvo Alimentos Sociedade Anônima')",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (10, 510, 'João "
            "Leitão')",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (11, 511, 'Maria "
            "Fornecedora')",
            "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (5, 'Campo Grande', 'MS')",
            "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79000-000', 5)",
            "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
            "VALUES (30, 10, 'Fazenda Santa Fé', '79000-000')",
            "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO) "
            "VALUES (31, 11, 'Sítio do Acerto')",
            "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE, "
            "ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL) "
            "VALUES (700, 1, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 10, 30)",
            "INSERT INTO TARVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO) VALUES (1, 'FR', "
            "'FRIGORIFICO')",
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA, "
            "ID_DESTINO_ABATE, OBSERVACOES) VALUES (70, 700, 15, 3, 1, "
            "'Lote com duas especies, um abate sanitario e ovinos pesados uma unica vez no')",
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, SEQUENCIA, "
            "DATA_INICIO, OBSERVACOES) VALUES (71, 700, 16, 4, "
            "TO_DATE('02/03/2026 07:45', 'DD/MM/YYYY HH24:MI'), 'Lote longo')",
            "INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
            "ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL) VALUES (90, 700, 10, 30)",
            "INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
            "ID_ESPECIE_GADO, QUANTIDADE) VALUES (91, 90, 1, 3)",
            "INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
            "ID_ESPECIE_GADO, QUANTIDADE) VALUES (92, 90, 2, 2)",
            "INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
            "ID_ESPECIE_GADO, QUANTIDADE) VALUES (93, 90, 1, 56)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
            "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (1, 70, 91, 'C1', 3)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
            "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (2, 70, 92, 'C2', 2)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
            "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (3, 71, 93, 'C3', 56)",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (1, 'BOI')",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, PESAGEM) VALUES (2, 'OVINO', "
            "'U')",
            "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
            "ID_ESPECIE_GADO, DESCRICAO) VALUES (1, 1, 1, 'PESADO')",
            "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
            "ID_ESPECIE_GADO, DESCRICAO) VALUES (2, 1, 1, 'LEVE')",
            "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
            "ID_ESPECIE_GADO, DESCRICAO) VALUES (3, 1, 2, 'UNICA')",
            "INSERT INTO TARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (1, 'NORMAL')",
            "INSERT INTO TARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (2, 'REGULAR')",
            "INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA) VALUES (1, "
            "'CASTRADO', 'C')",
            "INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA) "
            "VALUES (2, 'NAO TIPIFICADO', 'N')",
            "INSERT INTO TARVO_PEC.ABATE_SANITARIO (ID_ABATE_SANITARIO, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
            "ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, PESO_MEDIO) VALUES (1, 70, 1, 1, 1, 250)",
            "INSERT INTO TARVO.CONFIG_TARVO (LAYOUT_PESAGEM_CARCACA) VALUES ('LAYOUT_A')",
        };
        // The literals hold accented names and are read as UTF-8; another decoding would change
        // the names that the stored pages and the header test expect.
        for (const char* l : linhas)
            db.exec(QString::fromUtf8(l));
        // Lot 70: key, species, class, typification, quality, side B typification and quality,
        // numbers, weights, slaughter sequence (0: no record).
        struct Carcaca
        {
            int id, especie, classe, tipificacao, qualidade;
            // Left null, side B has nothing of its own and the summaries count it with side A. Of
            // the seeded carcasses only 703 sets both: side A has typification 1 and quality 2,
            // side B typification 2 and quality 1.
            QVariant tipificacaoB, qualidadeB;
            // Number of side A; side B is stored as this plus one, so lot 70 runs 1/2, 3/4 and on
            // to 9/10.
            int carcaca1;
            double peso1, peso2;
            int sequencia;
        };
        // Over both sides 701, 703 and 705 weigh 279.8, 238.6 and 300 kg, together 818.4; 702 and
        // 704 keep a zero second weight and add 47.5. The summary figures and the stored pages
        // rest on these weights, so a change here means working those out again.
        const Carcaca carcacas[] = {
            {701, 1, 1, 1, 1, {}, {}, 1, 140.50, 139.30, 1}, {702, 2, 3, 2, 1, {}, {}, 3, 22.40, 0, 2},
            {703, 1, 2, 1, 2, 2, 1, 5, 120.00, 118.60, 3},   {704, 2, 3, 1, 1, {}, {}, 7, 25.10, 0, 0},
            {705, 1, 1, 1, 1, {}, {}, 9, 150.25, 149.75, 5},
        };
        for (const Carcaca& c : carcacas)
            carcaca(70, c.id, c.especie, c.classe, c.tipificacao, c.qualidade, c.tipificacaoB, c.qualidadeB,
                    c.carcaca1, c.peso1, c.peso2, c.sequencia);
        // Lot 71: 56 oxen, side B 101 to 156 kg.
        for (int i = 1; i <= 56; ++i)
            carcaca(71, 800 + i, 1, 1, 1, 1, {}, {}, 2 * i - 1, 150, 100 + i, i);

        // Each query sits in its own unique_ptr, so the raw pointer handed to the window stays
        // good while the vector grows. The callback only stores the SQL; opening is left to
        // AbreLote and Resumo.
        janela = CriaConsultasRomaneio([this](const char*, const QString& sql) {
            consultas.push_back(std::make_unique<db::Query>());
            consultas.back()->SQL = sql;
            return consultas.back().get();
        });
        // The window holds addresses of fixture members, so a test can read the printed text and
        // the first carcass here after a routine has run.
        janela.RDprint1 = &impressora;
        janela.primeira_cabeca = &primeira;
        janela.ultima_cabeca = &ultima;
        janela.codigoEmpresa = 1;
        // The stored pages assume 66 lines by 90 columns; another width would cut long texts
        // elsewhere.
        impressora.TamanhoQteLinhas = 66;
        impressora.TamanhoQteColunas = 90;
    }

    // Inserts one weighed carcass and, for a positive sequence, its slaughter record. A null
    // typification or quality for side B goes in as a null column.
    void carcaca(int lote, int id, int especie, int classe, int tipificacao, int qualidade,
                 const QVariant& tipificacaoB, const QVariant& qualidadeB, int carcaca1, double peso1,
                 double peso2, int sequencia)
    {
        // One :C1 value feeds both carcass columns, the second as :C1 + 1, so a call cannot give
        // the two sides unrelated numbers.
        db.exec(
            QStringLiteral(
                R"(INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO,
  ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO_B, ID_QUALIDADE_CARCACA_B,
  CARCACA1, CARCACA2, PESO1, PESO2) VALUES (:ID, :L, :E, :C, :T, :Q, :TB, :QB, :C1, :C1 + 1, :P1, :P2))"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("L"), lote},
             {QStringLiteral("E"), especie},
             {QStringLiteral("C"), classe},
             {QStringLiteral("T"), tipificacao},
             {QStringLiteral("Q"), qualidade},
             {QStringLiteral("TB"), tipificacaoB},
             {QStringLiteral("QB"), qualidadeB},
             {QStringLiteral("C1"), carcaca1},
             {QStringLiteral("P1"), peso1},
             {QStringLiteral("P2"), peso2}});
        // The carcass id also serves as the record's own id, so :ID is bound once and fills both
        // columns. With 0, as for 704, no row is written, and that is what drops the carcass from
        // the lines under layout I.
        if (sequencia > 0)
            db.exec(
                QStringLiteral("INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, "
                               "ID_CARCACA_PESAGEM, SEQUENCIA_ABATE) VALUES (:ID, :L, :ID, :S)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("L"), lote}, {QStringLiteral("S"), sequencia}});
    }

    void configura(const char* subLayout, const char* romaneio = "")
    {
        // There is no where clause because the set-up inserts a single configuration row. Both
        // columns are written on each call, so a layout set earlier does not stay when the second
        // argument is left out. Call this before opening a lot, since Q_Principal can return other
        // rows under another layout.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET LAYOUT_PESAGEM_CARCACA = :S, "
                               "LAYOUT_ROMANEIO_ORDEM_COMPRA = :R"),
                {{QStringLiteral("S"), QString::fromUtf8(subLayout)},
                 {QStringLiteral("R"), QString::fromUtf8(romaneio)}});
    }

    // The lot's data sets opened as the print button leaves them, then the routine's document.
    QString Imprime(int lote, void (*rotina)(TJanelaRomaneio&))
    {
        // Opening the lot also sets ultima, so it comes before the routine. The loop over
        // sub-layouts prints repeatedly on this one printer and compares the whole text, so Abrir
        // has to begin an empty document.
        AbreLote(lote);
        impressora.Abrir();
        rotina(janela);
        return impressora.Text();
    }

    // Runs the header and carcass queries for one lot. Tests call it again after changing rows or
    // configuration, because data sets already open still hold what they read before.
    void AbreLote(int lote)
    {
        for (db::Query* q : {janela.Q_PesagemCarcaca, janela.Q_Principal}) {
            q->Close();
            q->ParamByName(QStringLiteral("ID_LOTE_ABATE"))->Value = lote;
            q->Open();
        }
        // The last row in the query's own order gives ultima, 705 for lot 70 as seeded. The cursor
        // stays there, so a reader has to go back to the first row itself, as Linhas does.
        janela.Q_Principal->Last();
        ultima = janela.Q_Principal->FieldByName(QStringLiteral("ID_CARCACA_PESAGEM"))->AsFloat;
    }

    // A summary data set opened for the lot, a species and the carcass range.
    db::Query& Resumo(db::Query* q, const QVariant& especie, double de = 701, double ate = 705)
    {
        // The default range 701 to 705 takes in the five seeded carcasses of lot 70, the one lot
        // this helper asks for. A species of 0 stands for all of them: its totals are the sums of
        // those for 1 and 2, as in 4 + 2 = 6 heads.
        q->Close();
        // A summary query may name its lot parameter either way, so both names are tried and an
        // absent one is passed over.
        for (const char* p : {"ID_LOTE_ABATE", "LOTE_ABATE"})
            if (db::Param* param = q->FindParam(QString::fromUtf8(p)))
                param->Value = 70;
        // For a query without this parameter the species argument has no effect.
        if (db::Param* param = q->FindParam(QStringLiteral("ID_ESPECIE_GADO")))
            param->Value = especie;
        // Unlike the parameters above, the range is required of each summary query. A lower limit
        // above the upper one selects no carcasses, which the 706 case uses to leave the sanitary
        // animal alone.
        q->ParamByName(QStringLiteral("PRIMEIRA_CABECA"))->Value = de;
        q->ParamByName(QStringLiteral("ULTIMA_CABECA"))->Value = ate;
        q->Open();
        return *q;
    }

    // Turns a result into one string per row, with the fields joined by a bar, so a whole table
    // fits in one expectation. A null field leaves nothing between two bars, like the sanitary
    // animal's class in "BOI||CASTRADO", and a result without rows gives an empty list.
    static QStringList Linhas(db::Query& q, const QStringList& campos)
    {
        QStringList linhas;
        // Starts from the first row wherever the cursor was, and leaves it past the last one.
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList valores;
            for (const QString& c : campos)
                valores << q.FieldByName(c)->AsString;
            linhas << valores.join(QLatin1Char('|'));
        }
        return linhas;
    }

    // Members are destroyed from the last to the first, so the window goes before the queries it
    // points to, and the queries go before the database.
    TestDb db;
    std::vector<std::unique_ptr<db::Query>> consultas;
    TJanelaRomaneio janela;
    print::TextPrinter impressora;
    // The fixture gives this its 0 and nothing more; a printing routine writes it through the
    // window's pointer.
    double primeira = 0;
    double ultima = 0;
};

TEST_F(RomaneioPadrao, EachSubLayoutAndLayoutKPrintTheirPages)
{
    struct Caso
    {
        const char* subLayout;
        void (*rotina)(TJanelaRomaneio&);
        const char* golden;
    };
    // LAYOUT_B runs through both routines with a stored page for each: the sub-layout is a variant
    // within a routine and does not choose the routine.
    const Caso casos[] = {
        {"LAYOUT_A", ImprimeRomaneioPadrao, "RomaneioPadrao_A.txt"},
        {"LAYOUT_B", ImprimeRomaneioPadrao, "RomaneioPadrao_B.txt"},
        {"LAYOUT_D", ImprimeRomaneioPadrao, "RomaneioPadrao_D.txt"},
        // Only an exact name chooses a sub-layout.
        {"layout_a", ImprimeRomaneioPadrao, "RomaneioPadrao_Outro.txt"},
        {"LAYOUT_C", ImprimeRomaneioLayoutK, "RomaneioK_C.txt"},
        {"LAYOUT_B", ImprimeRomaneioLayoutK, "RomaneioK_B.txt"},
    };
    // The cases share one window and one printer, so each page also shows that nothing of the one
    // before is left over.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.golden);
        configura(c.subLayout);
        ultima = 0;
        EXPECT_EQ(Imprime(70, c.rotina).toStdString(), GOLDEN(c.golden).toStdString());
        // Nothing in the fixture assigns 701, so the value comes from the routine.
        EXPECT_EQ(primeira, 701);
    }
}

TEST_F(RomaneioPadrao, ALongLotGoesOnAtLineTwoOfTheNextPage)
{
    configura("LAYOUT_B");
    // The 56 carcasses with headings and totals do not fit on one page of 66 lines, which brings
    // the page check into play in a real list.
    EXPECT_EQ(Imprime(71, ImprimeRomaneioPadrao).toStdString(),
              GOLDEN("RomaneioPadrao_Longo.txt").toStdString());
    // The stored text already contains the break; the count states separately that there is
    // exactly one.
    EXPECT_EQ(impressora.PageCount(), 2);
}

TEST_F(RomaneioPadrao, SummariesCountSidesAsHalvesAndSanitaryAnimalsAsWholeHeads)
{
    // The first five columns take in the sanitary animal, the four after them leave it out. One
    // arroba is 15 kg.
    const QStringList totais{QStringLiteral("Qtde Cabeças"),
                             QStringLiteral("Total Final"),
                             QStringLiteral("Média"),
                             QStringLiteral("Média Arroba"),
                             QStringLiteral("TOTAL@"),
                             QStringLiteral("QTDE_CABECAS_ITENS"),
                             QStringLiteral("TOTAL_FINAL_ITENS"),
                             QStringLiteral("MEDIA_ITENS"),
                             QStringLiteral("MEDIA_ARROBA_ITEM")};
    struct Caso
    {
        int especie;
        // Lower limit only; the upper one stays at Resumo's 705.
        double de;
        QString esperado;
    };
    // In the first row 279.8 + 238.6 + 300 is 818.4 kg for 3 heads, and with the sanitary 250 it
    // is 1068.4 for 4, on average 267.1. From 703 on, 701 drops out and 788.6 / 3 gives 262.87.
    // With no carcass left, 250 / 15 shows as 16.67 where it is rounded and 16.66 where it is
    // truncated, and the averages over zero carcasses are 0, not a division error.
    const Caso casos[] = {
        // The sanitary ox is a fifth head of 250 kg; "TOTAL@" 71.2266 truncated, "Média Arroba"
        // 17.8066 rounded.
        {1, 701, QStringLiteral("4|1068.4|267.1|17.81|71.22|3|818.4|272.8|18.19")},
        {2, 701, QStringLiteral("2|47.5|23.75|1.58|3.16|2|47.5|23.75|1.58")},
        {0, 701, QStringLiteral("6|1115.9|185.98|12.4|74.39|5|865.9|173.18|11.55")},
        // Outside the carcass range only the sanitary animal stays.
        {1, 703, QStringLiteral("3|788.6|262.87|17.52|52.57|2|538.6|269.3|17.95")},
        {1, 706, QStringLiteral("1|250|250|16.67|16.66|0|0|0|0")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        // A single row is expected in each case, even when the range holds no carcass.
        EXPECT_EQ(Linhas(Resumo(janela.Q_Totalizacao, c.especie, c.de), totais), QStringList{c.esperado});
    }

    // The class table counts carcasses only.
    EXPECT_EQ(Linhas(Resumo(janela.Q_CalcTotalClassif, 1), {"DESCRICAO", "Quantidade", "Peso", "Média"}),
              (QStringList{"PESADO|2|579.8|289.9", "LEVE|1|238.6|238.6"}));
    // Side B of 703 under its own typification and quality; each side half a head.
    EXPECT_EQ(Linhas(Resumo(janela.Q_TotalTipificacao, 1), {"DESCRICAO", "Quantidade", "Peso"}),
              (QStringList{"CASTRADO|3.5|949.8", "NAO TIPIFICADO|.5|118.6"}));
    // This average is per whole head, so half a head doubles its weight: 120 / .5 is 240. NORMAL
    // takes 701, 705, side B of 703 and the sanitary animal, 279.8 + 300 + 118.6 + 250 = 948.4 kg,
    // and over 3.5 heads that is 270.97.
    EXPECT_EQ(Linhas(Resumo(janela.Q_TotalQualidade, 1), {"DESCRICAO", "Quantidade", "Peso", "Média"}),
              (QStringList{"NORMAL|3.5|948.4|270.97", "REGULAR|.5|120|240"}));
    // Each species appears once, however many carcasses it has in the lot.
    EXPECT_EQ(Linhas(Resumo(janela.Q_TotalEspecie, 0), {"ID_ESPECIE_GADO", "DESCRICAO"}),
              (QStringList{"1|BOI", "2|OVINO"}));
    // Side B keeps the carcass's quality here; a half head is its own average; the sanitary
    // animal has no class and comes after the classes.
    EXPECT_EQ(
        Linhas(Resumo(janela.Q_TotalLayout_D, 0),
               {"Espécie", "Classificação", "Tipificação", "Qualidade", "Quantidade", "Peso", "Média"}),
        (QStringList{"BOI|LEVE|CASTRADO|REGULAR|.5|120|120", "BOI|LEVE|NAO TIPIFICADO|REGULAR|.5|118.6|118.6",
                     "BOI|PESADO|CASTRADO|NORMAL|2|579.8|289.9", "BOI||CASTRADO|NORMAL|1|250|250",
                     "OVINO|UNICA|CASTRADO|NORMAL|1|25.1|25.1",
                     "OVINO|UNICA|NAO TIPIFICADO|NORMAL|1|22.4|22.4"}));
}

TEST_F(RomaneioPadrao, CarcassLinesUnderLayoutIHoldOnlyRecordedCarcassesWithTheirSequence)
{
    // "Peso@" is the carcass weight over 15, rounded to two decimals: 238.6 / 15 is 15.9066 and
    // shows as 15.91.
    const QStringList campos{QStringLiteral("Item"),
                             QStringLiteral("ID_CARCACA_PESAGEM"),
                             QStringLiteral("Sequência Abate"),
                             QStringLiteral("SEQUENCIA_ABATE_REGISTRO"),
                             QStringLiteral("PESAGEM_UNICA"),
                             QStringLiteral("Peso@")};
    AbreLote(70);
    // Without the layout 704 is listed too, with an empty record sequence, and "Sequência Abate"
    // is 0 even for carcasses that have a record.
    EXPECT_EQ(Linhas(*janela.Q_Principal, campos),
              (QStringList{"1|701|0|1||18.65", "2|702|0|2|U|1.49", "3|703|0|3||15.91", "4|704|0||U|1.67",
                           "5|705|0|5||20"}));
    // The lower-case name is enough to choose this layout, whereas a lower-case sub-layout name is
    // not recognised. Dropping 704 renumbers the items, so 705 becomes item 4 while keeping
    // sequence 5.
    configura("LAYOUT_A", "layout_i");
    AbreLote(70);
    EXPECT_EQ(Linhas(*janela.Q_Principal, campos),
              (QStringList{"1|701|1|1||18.65", "2|702|2|2|U|1.49", "3|703|3|3||15.91", "4|705|5|5||20"}));
}

TEST_F(RomaneioPadrao, TheHeaderNamesTheSettlementInvoicesSupplierUnlessCancelledOrAComplement)
{
    // Supplier 77 is entity 11, so an invoice from 77 leads to Maria, while the order and the
    // receipt name João. The name in the header therefore tells which path was taken.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (77, 11)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORNECEDOR, SITUACAO) "
        "VALUES (600, 77, 'F')"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, "
                       "CANCELADO) VALUES (50, 700, 31, 0)"));
    // This row ties the settlement to lot 70; the next insert ties the invoice to the settlement,
    // so the header can get from the lot to the supplier.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) "
                           "VALUES (50, 50, 70)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, TIPO_NOTA, "
        "SEQUENCIAL_NOTA_ENTRADA) VALUES (51, 50, 'P', 600)"));
    struct Caso
    {
        // Statement run before the case; the first case leaves the rows as inserted.
        const char* mudanca;
        const char* esperado;
    };
    // The cases build on one another, since a change stays in place for those after it. The third
    // restores type 'P', so the fourth turns on the cancelled invoice alone. Until the settlement
    // itself is cancelled, its property stays in the header even where the producer falls back to
    // João.
    const Caso casos[] = {
        {"", "Maria Fornecedora|Sítio do Acerto||5"},
        {"UPDATE TARVO_PEC.ACERTO_NOTA_FISCAL SET TIPO_NOTA = 'C'", "João Leitão|Sítio do Acerto||5"},
        {"UPDATE TARVO_PEC.ACERTO_NOTA_FISCAL SET TIPO_NOTA = 'P'", "Maria Fornecedora|Sítio do Acerto||5"},
        {"UPDATE TARVO_MAT.NOTA_ENTRADA SET SITUACAO = 'C'", "João Leitão|Sítio do Acerto||5"},
        // A cancelled settlement settles nothing: the receipt's producer and property.
        {"UPDATE TARVO_PEC.ACERTO SET CANCELADO = 1", "João Leitão|Fazenda Santa Fé|Campo Grande|5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        if (*c.mudanca)
            db.exec(QString::fromUtf8(c.mudanca));
        AbreLote(70);
        EXPECT_EQ(Linhas(*janela.Q_PesagemCarcaca, {"Pecuarista", "Propriedade Rural", "Cidade", "Cabeças"}),
                  QStringList{QString::fromUtf8(c.esperado)});
    }
    // A lot without pens of received cattle has no header row.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE_CURRAL WHERE ID_LOTE_ABATE = 70"));
    AbreLote(70);
    // The lot and its carcasses are still stored; only the link from the lot to the receipt is
    // gone.
    EXPECT_TRUE(janela.Q_PesagemCarcaca->IsEmpty());
}

TEST_F(RomaneioPadrao, LayoutLNumbersTheLinesInArrobasAndPricesEachClassAtTheLotsPrices)
{
    // A class of one 250 kg carcass, 16.666... arrobas.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
        "ID_ESPECIE_GADO, DESCRICAO) VALUES (4, 1, 1, 'MEDIO')"));
    // Carcass 706 lies past Resumo's default upper limit, so the price checks below pass 706
    // themselves. Its weight makes truncation visible: 250 / 15 gives 16.666 and not 16.667.
    carcaca(70, 706, 1, 4, 1, 1, {}, {}, 11, 125, 125, 6);
    // Class PESADO at two prices, one of them on two lines (two typifications); LEVE has none.
    struct Preco
    {
        int id, especie, classe, tipificacao;
        double valor;
    };
    // One row is expected per class and distinct price. The two 300 entries for PESADO merge,
    // while 310.5 gives a second row that repeats the full 579.8 kg, so adding up the weights of
    // the result would count that class twice. LEVE, without a price, gives no row.
    const Preco precos[] = {
        {1, 1, 1, 1, 300}, {2, 1, 1, 2, 300}, {3, 1, 1, 1, 310.5}, {4, 1, 4, 1, 305}, {5, 2, 3, 1, 95}};
    for (const Preco& p : precos)
        db.exec(
            QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE_PRECO (ID_LOTE_ABATE_PRECO, ID_LOTE_ABATE, "
                           "ID_ESPECIE_GADO, ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, VALOR_UNITARIO) "
                           "VALUES (:ID, 70, :E, :C, :T, :V)"),
            {{QStringLiteral("ID"), p.id},
             {QStringLiteral("E"), p.especie},
             {QStringLiteral("C"), p.classe},
             {QStringLiteral("T"), p.tipificacao},
             {QStringLiteral("V"), p.valor}});

    // The sub-layout is not read: the company line and one carcass per line under "LAYOUT_B" too.
    configura("LAYOUT_B", "LAYOUT_L");
    // The page shows 706 and the prices, so both must be in the tables before Imprime opens the
    // lot.
    EXPECT_EQ(Imprime(70, ImprimeRomaneioLayoutL).toStdString(), GOLDEN("RomaneioL.txt").toStdString());
    EXPECT_EQ(primeira, 701);

    // The arroba figures truncated to three decimals before printing.
    EXPECT_EQ(Linhas(Resumo(janela.Q_ClassificacaoPreco, 1, 701, 706),
                     {"DESCRICAO", "Quantidade", "Peso", "Total@", "Média", "Média@", "Valor@"}),
              (QStringList{"MEDIO|1|250|16.666|250|16.666|305", "PESADO|2|579.8|38.653|289.9|19.326|300",
                           "PESADO|2|579.8|38.653|289.9|19.326|310.5"}));
    // Outside the range a class has nothing to price.
    EXPECT_EQ(Linhas(Resumo(janela.Q_ClassificacaoPreco, 1, 706, 706), {"DESCRICAO", "Quantidade"}),
              QStringList{"MEDIO|1"});
}

TEST(PaginaRomaneio, ObservationsTakeASecondLineFromTheSeventySixthCharacter)
{
    struct Caso
    {
        int tamanho;
        QStringList linhas;
    };
    // The change of letter after 75 characters shows which part of the text went to which line.
    const QString texto = QString(75, QLatin1Char('a')) + QString(200, QLatin1Char('b'));
    // The label fills 13 columns, so a full first line ends at column 88 of 90. The second line is
    // indented by the same 13, which leaves room for 77 characters. With 76, as in lot 70, it
    // holds a single letter.
    const Caso casos[] = {
        {75, {QStringLiteral("OBS:         ") + QString(75, QLatin1Char('a'))}},
        {76,
         {QStringLiteral("OBS:         ") + QString(75, QLatin1Char('a')),
          QString(13, QLatin1Char(' ')) + "b"}},
        // At most 150 more characters, cut by the page.
        {275,
         {QStringLiteral("OBS:         ") + QString(75, QLatin1Char('a')),
          QString(13, QLatin1Char(' ')) + QString(77, QLatin1Char('b'))}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tamanho);
        // A new printer and page model for each case make the observations start at the top of
        // page one.
        print::TextPrinter impressora;
        impressora.TamanhoQteColunas = 90;
        impressora.Abrir();
        TPaginaRomaneio pagina(impressora);
        ImprimeObservacoes(pagina, texto.left(c.tamanho));
        // Only as many lines as expected are compared, so the line counter has to show whether one
        // more was used.
        EXPECT_EQ(impressora.Page(1).mid(0, c.linhas.size()), c.linhas);
        EXPECT_EQ(pagina.linha, c.linhas.size());
    }
}

TEST(PaginaRomaneio, FromLineSixtyFourTheCheckStartsAPageGoingOnAtLineTwo)
{
    print::TextPrinter impressora;
    impressora.Abrir();
    TPaginaRomaneio pagina(impressora);
    int cabecalhos = 0;
    // Counts the page headings. The callback leaves linha alone, so the 2 expected below is set by
    // Quebra itself.
    pagina.CabecalhoPagina = [&] { ++cabecalhos; };
    pagina.linha = 63;
    pagina.Quebra();
    EXPECT_EQ(impressora.PageCount(), 1);
    pagina.Proxima();
    pagina.Quebra();
    EXPECT_EQ(impressora.PageCount(), 2);
    EXPECT_EQ(pagina.linha, 2);
    EXPECT_EQ(cabecalhos, 1);
    // Nothing was written on page one, so the text begins with the form feed; line one of the new
    // page is empty and the word stands on line two.
    pagina.Escreve(1, QStringLiteral("segue"));
    EXPECT_EQ(impressora.Text(), QStringLiteral("\f\nsegue\n"));
}

} // namespace
