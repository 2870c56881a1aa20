// The traceability data of a shipping list built from its boxes and their raw material.
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "freight/traceability/SafeTrace.h"
#include "platform/Errors.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

using namespace freight;

namespace {

// Runs a golden SQL script, a statement per ";" at a line's end.
void script(const TestDb& db, const char* name)
{
    // Gathers the lines of one statement until a line ends with ";", so a statement may take
    // several lines, and the last one of a script needs its ";" too in order to run.
    QString statement;
    for (const QString& line : GOLDEN(name).split(QLatin1Char('\n'))) {
        // Comment lines are dropped before the ";" test, so a comment that ends with a semicolon
        // does not cut a statement in two.
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        statement += line + QLatin1Char('\n');
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            // Takes off the line feed added above and the semicolon before it.
            statement.chop(2);
            try {
                db.exec(statement);
            } catch (const platform::Exception& e) {
                // ADD_FAILURE marks the test as failed but does not leave the function, so the
                // statements after a bad one still run and report their own errors.
                ADD_FAILURE() << statement.toStdString() << e.message().toStdString();
            }
            statement.clear();
        }
    }
}

// Joins the trimmed lines of a golden file, so its indentation and line breaks take no part in the
// comparison with the one-line text of TextoXMLSafeTrace.
QString goldenDocument(const char* name)
{
    QString text;
    for (const QString& line : GOLDEN(name).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        text += line.trimmed();
    return text;
}

// Returns the message of a failed build, or an empty string when nothing was thrown; the
// comparisons with kPrefixo then fail too, so a build that wrongly succeeds is noticed.
QString failure(double romaneio, double pedido = 0)
{
    try {
        MontarDadosSafeTrace(romaneio, pedido);
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QString();
}

const QString kPrefixo = QStringLiteral("Erro na geração dos dados de Integração Safe Trace: ");

class MontarDadosSafeTraceTest : public ::testing::Test
{
protected:
    // Google Test makes a new fixture object for each test, so each starts with its own db filled
    // from origem.sql, and its updates and deletes do not reach the next test.
    void SetUp() override { script(db, "origem.sql"); }
    TestDb db;
};

} // namespace

TEST_F(MontarDadosSafeTraceTest, BuildsEachOrderOfTheListFromItsOwnBoxesAndTheirEntries)
{
    const romaneio lista = MontarDadosSafeTrace(55);
    ASSERT_TRUE(lista.pedidos_Specified);
    // 700125's customer takes no part; 700123's does through its head office.
    ASSERT_EQ(lista.pedidos.size(), 3u);
    const pedido& primeiro = lista.pedidos[0];
    EXPECT_EQ(TextoXMLSafeTrace(primeiro).toStdString(), goldenDocument("pedido_montado.xml").toStdString());

    // A box whose table has no weighings: its box only, no entries and no protein.
    const pedido& semEntradas = lista.pedidos[1];
    EXPECT_EQ(semEntradas.numeroPedido, "700124");
    ASSERT_EQ(semEntradas.caixas.size(), 1u);
    EXPECT_EQ(semEntradas.caixas[0].idCaixa, "000125");
    EXPECT_EQ(semEntradas.caixas[0].cnpjDestino, Q_INT64_C(98765432000110));
    EXPECT_TRUE(semEntradas.entradas_Specified);
    EXPECT_TRUE(semEntradas.entradas.empty());
    EXPECT_EQ(semEntradas.tipoProteina, "");

    // A box of an intermediate batch: the animal through the intermediate production.
    const pedido& intermediario = lista.pedidos[2];
    ASSERT_EQ(intermediario.entradas.size(), 1u);
    const entrada& e = intermediario.entradas[0];
    EXPECT_EQ(QStringList({e.numeroPedido, e.dataDesossa, e.loteDesossa, e.idBanda, e.pesoCarcacaQuente, e.nomeQuarto,
                           e.sequencialAbateLote, e.razaoSocialPropriedade, e.municipioPropriedade, e.sifDesossa}),
              QStringList({"310", "2024-05-04 10:00:00 UTC", "5601", "2", "140.000", "DIANTEIRO", "3",
                           "Fazenda Boa Vista", "Cáceres", "1236"}));
    EXPECT_EQ(intermediario.tipoProteina, "BOVINO");

    // One order of the list when its number is given.
    const romaneio um = MontarDadosSafeTrace(55, 700124);
    ASSERT_EQ(um.pedidos.size(), 1u);
    EXPECT_EQ(TextoXMLSafeTrace(um.pedidos[0]), TextoXMLSafeTrace(semEntradas));
    // An order that takes no part gives an empty list when asked for by number, not an error.
    EXPECT_TRUE(MontarDadosSafeTrace(55, 700125).pedidos.empty());
    // Switches the integration off in the test's database, so it has to stay the last step here.
    db.exec("UPDATE TARVO_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 0");
    EXPECT_TRUE(MontarDadosSafeTrace(55).pedidos.empty());
}

TEST_F(MontarDadosSafeTraceTest, AProductCodeThatIsNoNumberFailsTheBuilding)
{
    // QVariant() binds NULL, which takes away the bar code; the second case has digits with one
    // letter at the end. Each round overwrites the same product row, so no reset is needed between
    // them.
    const struct
    {
        const char* caso;
        QVariant codigoBarra;
    } casos[] = {{"neither EAN-13 nor bar code", QVariant()}, {"a bar code with letters", "78912A"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec("UPDATE TARVO_VEN.PRODUTO SET CODIGO_BARRA = :C WHERE SEQUENCIAL_PRODUTO = 502",
                {{"C", c.codigoBarra}});
        const QString erro = failure(55);
        EXPECT_TRUE(erro.startsWith(kPrefixo)) << erro.toStdString();
        EXPECT_GT(erro.size(), kPrefixo.size());
    }
}

TEST_F(MontarDadosSafeTraceTest, APlantWithoutSlaughterRecordsTakesTheRawMaterialsDateAndSif)
{
    db.exec("DELETE FROM TARVO_PEC.REGISTRO_ABATE");
    db.exec("UPDATE TARVO_PCP.LOTE_ENTRADA SET DATA_ABATE = NULL WHERE ID_LOTE_ENTRADA = 9001");
    const pedido p = MontarDadosSafeTrace(55, 700123).pedidos.at(0);
    QStringList caixas;
    for (const caixa& c : p.caixas)
        caixas << c.idCaixa + " " + c.loteDesossa->inter + " " + c.sifFrigorifico;
    // 9001 from its production order, 9002 from the received product.
    EXPECT_EQ(caixas, QStringList({"000123 2024-04-30 UTC 1111", "000124 2024-04-28 UTC 4321",
                                   "000123 2024-04-30 UTC 1111", "000124 2024-04-28 UTC 4321"}));
    // The batch's own slaughter date comes first.
    db.exec("UPDATE TARVO_PCP.LOTE_ENTRADA SET DATA_ABATE = DATE '2024-04-27' WHERE ID_LOTE_ENTRADA = 9002");
    // Index 1 is box 000124, whose raw material is batch 9002: its date changes from 2024-04-28 to
    // 2024-04-27 once the batch has a date of its own.
    EXPECT_EQ(MontarDadosSafeTrace(55, 700123).pedidos.at(0).caixas.at(1).loteDesossa->inter, "2024-04-27 UTC");
    EXPECT_TRUE(p.entradas.empty());
}

TEST_F(MontarDadosSafeTraceTest, RawMaterialOfAnotherUnitIsReadThroughItsKnownLinkOnly)
{
    // FILIAL is the one link attached here, so the name MATRIZ used further down is well formed
    // but unknown.
    db.AttachLink("FILIAL");
    script(db, "origem_remota.sql");
    const pedido p = MontarDadosSafeTrace(55, 700123).pedidos.at(0);
    ASSERT_EQ(p.entradas.size(), 3u);
    const entrada& remota = p.entradas[2];
    EXPECT_EQ(QStringList({remota.loteDesossa, remota.razaosocialFrigorifico, remota.sifFrigorifico,
                           remota.pesoCarcacaQuente, remota.nomePropriedade, remota.GTA, remota.municipioPropriedade,
                           QString::number(remota.qtdeDentes), QString::number(remota.cnpjFrigorifico)}),
              QStringList({"5503", "Frigorífico Parceiro Ltda", "5555", "150.250", "Fazenda Remota", "123123", "", "6",
                           "33444555000166"}));
    EXPECT_EQ(p.tipoProteina, "BOVINO");
    // The local entries are unchanged by the remote part.
    const pedido semLink = [&] {
        // Clearing DBLINK must leave the two local entries, which shows that the third one above
        // came through the link.
        db.exec("UPDATE TARVO.UNIDADE SET DBLINK = NULL");
        return MontarDadosSafeTrace(55, 700123).pedidos.at(0);
    }();
    EXPECT_EQ(semLink.entradas.size(), 2u);

    // A link that is no identifier, or names no link of this database, is never put into the query.
    for (const QString& link : {QStringLiteral("FILIAL T WHERE 1=0 --"), QStringLiteral("MATRIZ")}) {
        SCOPED_TRACE(link.toStdString());
        db.exec("UPDATE TARVO.UNIDADE SET DBLINK = :L", {{"L", link}});
        const QString erro = failure(55);
        EXPECT_EQ(erro, kPrefixo + "o link de banco de dados \"" + link +
                            "\" da unidade 3 - Unidade Cáceres não é um link conhecido deste banco.");
    }
}

TEST(MontarDadosSafeTraceDemo, TheDemoListsDocumentsAreBuiltAndStored)
{
    // This test has no fixture: origem.sql is not loaded, and the data comes from the two demo
    // loaders.
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    const romaneio lista = MontarDadosSafeTrace(7301);
    // The butcher's shop of order 7202 takes no part.
    ASSERT_EQ(lista.pedidos.size(), 1u);
    const pedido& p = lista.pedidos[0];
    EXPECT_EQ(QStringList({p.numeroPedido, p.sifFrigorifico, p.emailRetorno, p.tipoProteina}),
              QStringList({"7201", "1940", "rastreabilidade@valeverde.example", "BOVINOS"}));
    // The demo's dates move with the day it is loaded, so the expected slaughter date is worked
    // out by the database as nine days before today.
    const QString abate = db.value("SELECT TO_CHAR(TRUNC(SYSDATE) - 9, 'YYYY-MM-DD') FROM DUAL").toString();
    ASSERT_EQ(p.caixas.size(), 6u);
    for (const caixa& c : p.caixas) {
        SCOPED_TRACE(c.idCaixa.toStdString());
        EXPECT_EQ(c.codigoProduto, Q_INT64_C(7891000100103));
        // The expected name stops inside a word after 25 characters, so a longer product name is
        // cut in the document.
        EXPECT_EQ(c.nomeProduto, "CONTRAFILÉ BOVINO RESFRIA");
        EXPECT_EQ(c.pesoLiquidoProduto, "25.000");
        EXPECT_EQ(c.loteDesossa->inter, abate + " UTC");
        EXPECT_EQ(c.numeroNota, "7");
        EXPECT_EQ(c.cnpjDestino, Q_INT64_C(21987654000120));
    }
    ASSERT_EQ(p.entradas.size(), 4u);
    QStringList bandas;
    for (const entrada& e : p.entradas)
        bandas << e.idBanda + " " + e.pesoCarcacaQuente + " " + e.nomePropriedade + " " + e.nfPropriedade + " " + e.GTA;
    // Reads the expected weights from the weighing rows: an odd record number takes PESO1, an even
    // one PESO2. The format gives a point and three decimals with a comma between thousands, so
    // 1234.5 becomes 1,234.500, and TRIM removes the leading blank that TO_CHAR keeps for the
    // sign.
    const db::Result pesos = db.exec(
        "SELECT TRIM(TO_CHAR(DECODE(MOD(R.ID_REGISTRO_ABATE, 2), 1, C.PESO1, C.PESO2), '9G990D000', "
        "'NLS_NUMERIC_CHARACTERS=''.,''')) FROM TARVO_PEC.REGISTRO_ABATE R JOIN TARVO_PEC.CARCACA_PESAGEM C "
        "ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM WHERE R.ID_REGISTRO_ABATE BETWEEN 404001 AND 404004 "
        "ORDER BY R.ID_REGISTRO_ABATE");
    ASSERT_EQ(pesos.rowCount(), 4);
    // Row 0 is record 404001, odd, so band 1; row 1 is 404002, so band 2. The comparison relies on
    // the entries coming in the order of the record numbers.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bandas[i], QStringLiteral("%1 %2 Fazenda Boa Esperança 7404 503921")
                                 .arg(i % 2 ? "2" : "1", pesos.at(i, 0).toString()));

    // The list number is passed beside the list and becomes the key of its row, while the order
    // row is found by the order's own number, 7201.
    GravarXMLSafeTrace(lista, 7301);
    EXPECT_EQ(db.value("SELECT XML_REMESSA FROM TARVO_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = 7301").toString(),
              TextoXMLSafeTrace(lista));
    EXPECT_EQ(db.value("SELECT XML_REMESSA FROM TARVO_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 7201").toString(),
              TextoXMLSafeTrace(p));
}
