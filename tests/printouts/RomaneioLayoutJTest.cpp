// Layouts J and I over a small lot (discounts of 0 and 2.5 %, a carcass without slaughter record,
// one class under two typifications and two discounts, a carcass without typification left out, a
// receipt whose producer is not the order's owner), written as text files and read back whole
// against hand-written pages; a lot long enough for a second page; an empty lot; a failure after
// the header; and the printed job against the file.
#include "support/Golden.h"
#include "support/TestDb.h"

#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "platform/print/PrintOutput.h"
#include "platform/print/TextPrinter.h"
#include "printouts/RomaneioLayoutJ.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Rotina = void (*)(print::TextPrinter&, bool, const QString&, double);

// Runs the two layouts against a seeded database and reads the result three ways: the text file,
// the pages the printer component keeps after a run, and the jobs caught by a recording output.
// SetUp fills the lots, a test calls a routine on the shared printer with a flag for file or
// print, then compares. Lot 70 is the small mixed one, 71 holds sixty carcasses and 72 none.
// Because the printer is shared within a test, settings and pages left by one run are there until
// the next one replaces them.
class RomaneioLayoutJ : public ::testing::Test
{
protected:
    // The clock is fixed before any SQL runs. It is set through a free function and not held by
    // the fixture, so TearDown has to undo it.
    void SetUp() override
    {
        db::sqlite::functions::setClockForTests([] { return QDateTime(QDate(2026, 3, 5), QTime(10, 30)); });
        // Several names are longer than their columns, so the expected pages also pin where text
        // is cut: "BOI CASTRADO" prints as "BOI CASTRA" and "PESADO ACIMA DE 18@" as "PESADO ACIMA
        // DE 1". Only lots 70 and 72 are tied to the receipt through a pen; lot 71 has no such
        // link.
        const char* linhas[] = {
            "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
            "VALUES (1, 'Frigorífico Tarvo Alimentos Sociedade Anônima')",
            "INSERT INTO TARVO_PEC.PARAMETROS (CODIGO_EMPRESA) VALUES (1)",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (10, 510, 'João "
            "Leitão')",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (11, 511, 'Maria "
            "Pecuarista')",
            "INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (12, 512, 'Carlos "
            "Comprador')",
            "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (5, 'Campo Grande', 'MS')",
            "INSERT INTO TARVO_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (6, 'Dourados', 'MS')",
            "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79000-000', 5)",
            "INSERT INTO TARVO_FIN.CEP (CEP, ID_CIDADE) VALUES ('79800-000', 6)",
            "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
            "VALUES (30, 10, 'Fazenda Santa Fé do Rio Verde e Anhumas', '79000-000')",
            "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
            "VALUES (31, 11, 'Sítio Boa Vista', '79800-000')",
            "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, DATA_ABATE, "
            "ID_ENTIDADE_PROPRIETARIO, ID_ENTIDADE_ACESSOR, ID_PROPRIEDADE_RURAL) "
            "VALUES (700, 1, TO_DATE('02/03/2026', 'DD/MM/YYYY'), 10, 12, 30)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (70, "
            "700, 15)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (71, "
            "700, 16)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (72, "
            "700, 17)",
            // The cattle of the lots came in under another producer and property than the order's.
            "INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
            "ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL) VALUES (90, 700, 11, 31)",
            "INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
            "ID_ESPECIE_GADO, QUANTIDADE) VALUES (91, 90, 1, 5)",
            "INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
            "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (1, 70, 91, 'C1', 5)",
            // Lot 72 is penned and not yet weighed.
            "INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
            "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (2, 72, 91, 'C2', 5)",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (1, 'BOI CASTRADO')",
            "INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (2, 'VACA')",
            "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
            "ID_ESPECIE_GADO, DESCRICAO) VALUES (1, 1, 1, 'PESADO ACIMA DE 18@')",
            "INSERT INTO TARVO_PEC.CLASSIFICACAO_PESAGEM (ID_CLASSIFICACAO_PESAGEM, CODIGO_EMPRESA, "
            "ID_ESPECIE_GADO, DESCRICAO) VALUES (2, 1, 2, 'LEVE')",
            "INSERT INTO TARVO_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO) VALUES (1, 'NORMAL')",
            "INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA) "
            "VALUES (1, 'CASTRADO', 'C')",
            "INSERT INTO TARVO_PEC.TIPIFICACAO_GADO (ID_TIPIFICACAO_GADO, DESCRICAO, SIGLA) "
            "VALUES (2, 'CONTUSAO GRAVE', 'CT')",
        };
        // The literals hold accented names, so they are decoded as UTF-8 before they reach the
        // database.
        for (const char* l : linhas)
            db.exec(QString::fromUtf8(l));
        // Lot 70: key, species, class, typification, weights, discount, slaughter sequence (0: none).
        struct Carcaca
        {
            int id, especie, classe;
            // A variant rather than an int, so that an empty value can stand for a carcass without
            // typification.
            QVariant tipificacao;
            // The discount is a percentage taken off both sides: 2.5 turns 150.25 into 146.49 and
            // 149.75 into 146.01.
            double peso1, peso2, desconto;
            int sequencia;
        };
        // Key order and slaughter order disagree: 702 has sequence 1 and is expected as row 001,
        // ahead of 701 with sequence 2. Adding or reordering carcasses here moves the line numbers
        // the tests below rely on.
        const Carcaca carcacas[] = {
            {701, 1, 1, 1, 140.50, 139.30, 0, 2},
            {702, 1, 1, 1, 150.25, 149.75, 2.5, 1},
            {703, 1, 1, 2, 120.00, 118.60, 0, 4},
            {704, 2, 2, 1, 105.40, 104.60, 0, 0},
            {705, 1, 1, 1, 130.00, 128.00, 2.5, 3},
            // Without typification: on no list.
            {706, 1, 1, {}, 99.00, 99.00, 0, 5},
        };
        for (const Carcaca& c : carcacas)
            carcaca(70, c.id, c.especie, c.classe, c.tipificacao, c.peso1, c.peso2, c.desconto, c.sequencia);
        // Lot 71: 60 oxen in slaughter order, side B 101 to 160 kg.
        for (int i = 1; i <= 60; ++i)
            carcaca(71, 800 + i, 1, 1, 1, 150, 100 + i, 0, i);
    }

    // Replaces the fixed time with an empty function; otherwise the clock from SetUp would still
    // be in place for the next test in the process.
    void TearDown() override { db::sqlite::functions::setClockForTests({}); }

    // Adds one weighed carcass and, for a positive sequence, its slaughter record. The id serves
    // as the key of both rows, so it must be unique across lots: lot 70 uses 701 to 706 and lot 71
    // uses 801 to 860.
    void carcaca(int lote, int id, int especie, int classe, const QVariant& tipificacao, double peso1,
                 double peso2, double desconto, int sequencia)
    {
        db.exec(
            QStringLiteral(
                R"(INSERT INTO TARVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO,
  ID_CLASSIFICACAO_PESAGEM, ID_TIPIFICACAO_GADO, ID_QUALIDADE_CARCACA, CARCACA1, CARCACA2, PESO1, PESO2,
  PERCENTUAL_DESCONTO_PESO) VALUES (:ID, :L, :E, :C, :T, 1, 1, 2, :P1, :P2, :D))"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("L"), lote},
             {QStringLiteral("E"), especie},
             {QStringLiteral("C"), classe},
             {QStringLiteral("T"), tipificacao},
             {QStringLiteral("P1"), peso1},
             {QStringLiteral("P2"), peso2},
             {QStringLiteral("D"), desconto}});
        // A sequence of 0 leaves the carcass with no slaughter record at all, not one numbered 0;
        // 704 is that case and must still be listed.
        if (sequencia > 0)
            db.exec(
                QStringLiteral("INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE, "
                               "ID_CARCACA_PESAGEM, SEQUENCIA_ABATE) VALUES (:ID, :L, :ID, :S)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("L"), lote}, {QStringLiteral("S"), sequencia}});
    }

    // The routine's text-file route: the file's bytes, empty when none was written.
    QByteArray Arquivo(Rotina rotina, int lote)
    {
        const QString nome = pasta.filePath(QStringLiteral("romaneio_%1.txt").arg(lote));
        // False picks the file route. Callers that ignore the returned bytes still use this call,
        // because it leaves the pages in the printer for Runs and Page.
        rotina(impressora, false, nome, lote);
        QFile arquivo(nome);
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }

    // Encoded as UTF-8 so that it can be compared with the raw bytes of the file, accents
    // included.
    static QByteArray Golden(const char* nome) { return GOLDEN(nome).toUtf8(); }

    TestDb db;
    QTemporaryDir pasta;
    print::TextPrinter impressora;
    print::RecordingPrintOutput saida;
    // Declared after the output it points to, so it is destroyed first and the installed output
    // never outlives its object.
    print::ScopedPrintOutput instalada{&saida};
};

TEST_F(RomaneioLayoutJ, EachLayoutWritesTheLotAsATextFile)
{
    struct Caso
    {
        Rotina rotina;
        int lote;
        const char* golden;
    };
    const Caso casos[] = {
        {ImprimeRomaneioLayoutJ, 70, "RomaneioJ.txt"},
        {ImprimeRomaneioLayoutI, 70, "RomaneioI.txt"},
        // No carcasses: the titles, the dashed lines and a total line of zeros.
        {ImprimeRomaneioLayoutJ, 72, "RomaneioJ_Vazio.txt"},
        {ImprimeRomaneioLayoutI, 72, "RomaneioI_Vazio.txt"},
    };
    bool setup = false;
    // Accepts the setup if asked, but records that it was asked: writing a file must not bring up
    // the printer setup.
    impressora.OnSetup = [&](print::TextPrinter&, print::PrintSetup&) { return setup = true; };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(Arquivo(c.rotina, c.lote).toStdString(), Golden(c.golden).toStdString());
        // Checked after each run, since the next routine reuses the same printer and must find it
        // closed.
        EXPECT_FALSE(impressora.Aberto());
    }
    EXPECT_FALSE(setup);
    EXPECT_TRUE(saida.Jobs.isEmpty());
    // The component keeps the document's settings.
    EXPECT_EQ(impressora.TamanhoQteLinhas, 66);
    // The same 90 columns give the length of the dashed lines that later tests expect.
    EXPECT_EQ(impressora.TamanhoQteColunas, 90);
    EXPECT_EQ(impressora.FonteTamanhoPadrao, print::Pitch::S12cpp);
    EXPECT_TRUE(impressora.UsaGerenciadorImpr);
}

TEST_F(RomaneioLayoutJ, TheCompanyAndTitleAreExpandedAndTheDiscountedWeightsBold)
{
    Arquivo(ImprimeRomaneioLayoutJ, 70);
    using print::TextStyle;
    const print::TextStyles normal;
    EXPECT_EQ(impressora.Runs(1, 1),
              (QVector<print::TextRun>{{2, QStringLiteral("Frigorífico Tarvo Alimentos Sociedade Anônima"),
                                        TextStyle::Expanded}}));
    EXPECT_EQ(impressora.Runs(1, 2),
              (QVector<print::TextRun>{{25, QStringLiteral("ROMANEIO DE ABATE"), TextStyle::Expanded}}));
    const print::TextStyles negrito = TextStyle::Bold;
    // The plain titles form one run with their blanks inside, while each bold title is a run of
    // its own at columns 36, 43 and 50.
    EXPECT_EQ(impressora.Runs(1, 8),
              (QVector<print::TextRun>{{1, QStringLiteral("SEQ DESCRICAO BANDA1 BANDA2 PESO"), normal},
                                       {36, QStringLiteral("BANDA1"), negrito},
                                       {43, QStringLiteral("BANDA2"), negrito},
                                       {50, QStringLiteral("PESO"), negrito},
                                       {57, QStringLiteral("@/CAB DESTINO   CLASSIFICACAO"), normal}}));
    // Carcass 702 at 2.5 %: 150.25 + 149.75 = 300.00, and 300.00 x 0.975 = 292.50. The total
    // agrees with the rounded sides, 146.49 + 146.01. The @/CAB figure follows from the discounted
    // weight: 292.50 / 15 = 19.50. The species, cut to ten characters, touches the weight at
    // column 15.
    EXPECT_EQ(impressora.Runs(1, 10),
              (QVector<print::TextRun>{{1, QStringLiteral("001 BOI CASTRA150,25 149,75 300,00"), normal},
                                       {36, QStringLiteral("146,49"), negrito},
                                       {43, QStringLiteral("146,01"), negrito},
                                       {50, QStringLiteral("292,50"), negrito},
                                       {57, QStringLiteral("19,50 CASTRADO  PESADO ACIMA DE 1"), normal}}));
    EXPECT_EQ(impressora.Runs(1, 17),
              (QVector<print::TextRun>{{36, QStringLiteral("RESUMO DO ROMANEIO"), TextStyle::Bold}}));
    EXPECT_EQ(impressora.Runs(1, 24).value(0),
              (print::TextRun{19, QStringLiteral("TOTAL:"), TextStyle::Bold}));
}

TEST_F(RomaneioLayoutJ, ALongLotGoesOnUnderTheRepeatedHeaderWithoutColumnTitles)
{
    struct Caso
    {
        Rotina rotina;
        const char* pagina2Linha8;
    };
    const Caso casos[] = {
        {ImprimeRomaneioLayoutJ,
         "055 BOI CASTRA150,00 155,00 305,00 150,00 155,00 305,00 20,33 CASTRADO PESADO ACIMA DE 1"},
        {ImprimeRomaneioLayoutI, "055 BOI CASTRA150,00 155,00 305,00 20,33 PESADO ACIMA DE 1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pagina2Linha8);
        Arquivo(c.rotina, 71);
        // Stops the case here if the count is wrong, because the lines below index into both
        // pages.
        ASSERT_EQ(impressora.PageCount(), 2);
        const QStringList p1 = impressora.Page(1);
        const QStringList p2 = impressora.Page(2);
        EXPECT_TRUE(p1[9].startsWith(QStringLiteral("001 ")));
        EXPECT_TRUE(p1[62].startsWith(QStringLiteral("054 ")));
        EXPECT_TRUE(p1[63].isEmpty());
        EXPECT_EQ(p2.mid(0, 7), p1.mid(0, 7));
        EXPECT_EQ(p2[7].simplified(), QString::fromUtf8(c.pagina2Linha8));
        EXPECT_TRUE(p2[12].startsWith(QStringLiteral("060 ")));
        EXPECT_EQ(p2[13], QString(90, QLatin1Char('-')));
        EXPECT_TRUE(p2.join(QLatin1Char('\n')).contains(QStringLiteral("RESUMO DO ROMANEIO")));
        EXPECT_FALSE(p2.join(QLatin1Char('\n')).contains(QStringLiteral("BANDA1")));
    }
}

TEST_F(RomaneioLayoutJ, AnOrderOfACompanyWithoutLivestockParametersListsNoCarcass)
{
    // The carcasses of lot 70 stay in the database; removing the company's parameters alone must
    // empty the listing without making the routine fail.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.PARAMETROS"));
    Arquivo(ImprimeRomaneioLayoutJ, 70);
    const QStringList linhas = impressora.Page(1);
    // The dashes above and below the list fall on adjacent lines, 9 and 10, with no row between
    // them.
    EXPECT_EQ(linhas.mid(8, 2), QStringList(2, QString(90, QLatin1Char('-'))));
    EXPECT_EQ(linhas[14].simplified(), QStringLiteral("TOTAL: 0000 0000,00 000,00 0000,00 000,00"));
}

TEST_F(RomaneioLayoutJ, AQueryFailingAfterTheHeaderLeavesNoFileAndNoJob)
{
    // The carcass lines read the slaughter records; the header does not.
    db.exec(QStringLiteral("DROP TABLE TARVO_PEC.REGISTRO_ABATE"));
    // Both routes must clean up alike: the exception reaches the caller, the printer ends closed
    // with its pages dropped, and neither a partial file nor a job remains.
    for (const bool imprime : {false, true}) {
        SCOPED_TRACE(imprime);
        const QString nome = pasta.filePath(QStringLiteral("falha.txt"));
        // Accepting the setup lets the print route go on to the failing query instead of ending as
        // a cancelled print.
        impressora.OnSetup = [](print::TextPrinter&, print::PrintSetup&) { return true; };
        EXPECT_THROW(ImprimeRomaneioLayoutJ(impressora, imprime, nome, 70), std::exception);
        EXPECT_FALSE(QFile::exists(nome));
        EXPECT_FALSE(impressora.Aberto());
        EXPECT_EQ(impressora.PageCount(), 0);
    }
    EXPECT_TRUE(saida.Jobs.isEmpty());
}

TEST_F(RomaneioLayoutJ, ThePrintedJobHoldsThePagesOfTheFile)
{
    impressora.OnSetup = [](print::TextPrinter&, print::PrintSetup&) { return true; };
    ImprimeRomaneioLayoutJ(impressora, true, QString(), 71);
    // Must hold before Jobs[0] is read below.
    ASSERT_EQ(saida.Jobs.size(), 1);
    const QString impresso = impressora.Text();

    // A second printer writes the file, so the comparison does not lean on pages or settings left
    // in the first one by the print run.
    print::TextPrinter outra;
    const QString nome = pasta.filePath(QStringLiteral("j.txt"));
    ImprimeRomaneioLayoutJ(outra, false, nome, 71);
    QFile arquivo(nome);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arquivo.readAll()), impresso);
    // The second printer has sent nothing to the output, yet its pages must encode to exactly the
    // bytes of the recorded job.
    EXPECT_EQ(saida.Jobs[0].data, outra.EscP());
    // Still one job: writing the file has added none.
    EXPECT_EQ(saida.Jobs.size(), 1);
}

} // namespace
