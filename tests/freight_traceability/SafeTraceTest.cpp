// The traceability documents of a shipping list and their storing.
#include "TestDb.h"

#include "freight/traceability/SafeTrace.h"
#include "platform/Errors.h"
#include "platform/db/sqlite/Engine.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

using namespace freight;

namespace {

// A golden document written one element per line, as the one line the writer gives.
QString goldenDocument(const char* name)
{
    QString text;
    for (const QString& line : GOLDEN(name).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        text += line.trimmed();
    return text;
}

// The parameters are the values in which the boxes of a test differ; an abate of nullopt leaves
// the box without loteDesossa.
caixa box(const char* numeroCaixa, const char* nota, const char* peso, std::optional<QString> abate)
{
    caixa c;
    c.numeroPedido = "700123";
    c.codigoProduto = Q_INT64_C(7891234567895);
    c.nomeProduto = "PICANHA BOVINA RESFRIADA";
    c.pesoLiquidoProduto = peso;
    c.idCaixa = numeroCaixa;
    c.dataDesossa = "2024-05-03 07:15:00 UTC";
    if (abate)
        c.loteDesossa = loteDesossa{*abate};
    c.sifFrigorifico = "1234";
    c.numeroNota = nota;
    c.palete = "";
    c.cnpjDestino = Q_INT64_C(98765432000110);
    return c;
}

// The property's tax number is held as a number, so an eleven-digit CPF and a fourteen-digit CNPJ
// go into the same field.
entrada entry(const char* banda, const char* peso, const char* razaoSocial, qint64 cnpj)
{
    entrada e;
    e.numeroPedido = "88";
    e.dataAbate = "2024-05-01 00:00:00 UTC";
    e.loteAbate = "12";
    e.sequencialAbateLote = "3";
    e.sexo = "M";
    e.idBanda = banda;
    e.qtdeDentes = 4;
    e.acabamento = "Mediana";
    e.pesoCarcacaQuente = peso;
    e.dataDesossa = "2024-05-03 06:00:00 UTC";
    e.loteDesossa = "5501";
    e.nomeQuarto = "TRASEIRO";
    e.sifFrigorifico = "1234";
    e.razaosocialFrigorifico = "Frigorífico Exemplo S/A";
    e.cnpjFrigorifico = Q_INT64_C(12345678000190);
    e.ufFrigorifico = "MT";
    e.municipioFrigorifico = "Cuiabá";
    e.nomePropriedade = "Fazenda Boa Vista";
    e.razaoSocialPropriedade = razaoSocial;
    e.cnpjPropriedade = cnpj;
    e.ufPropriedade = "MT";
    e.municipioPropriedade = "Cáceres";
    e.latitudePropriedade = "-16.07";
    e.longitudePropriedade = "-57.68";
    e.CAR = "MT-5102504-ABCD";
    e.codPropriedade = "31";
    e.nfPropriedade = "4410";
    e.GTA = "778899";
    e.sifDesossa = "1234";
    return e;
}

// An order with two boxes on one invoice and entries of both bands, one from a property without
// a tax number of its own (the owner's name and CPF).
pedido order()
{
    pedido p;
    p.tipoProteina = "BOVINO";
    p.numeroPedido = "700123";
    p.emailRetorno = "rastreio@cliente.example";
    p.sifFrigorifico = "1234";
    p.siglaWebService = "SAFETRACE";
    // The two weights cover a value below one thousand and one with the thousands comma, as texts
    // that are already formatted.
    p.Setentradas({entry("1", "142.500", "Fazenda Boa Vista", Q_INT64_C(11222333000181)),
                   entry("2", "1,234.500", "João Pecuarista", Q_INT64_C(12345678909))});
    // One box has a slaughter date and one has none, so that the document shows both forms of
    // loteDesossa.
    p.Setcaixas({box("000123", "501", "12.500", QStringLiteral("2024-05-01 UTC")),
                 box("000124", "501", "1,234.500", {})});
    return p;
}

// Gives the rows of both tables as texts, the list rows before the order rows, so that one
// comparison covers the stored state. In Oracle's || a NULL counts as empty text, so a column
// without a value leaves nothing between its bars. ORDER BY 1 sorts by the joined text, which puts
// 700123 before 700124.
QStringList rows(const TestDb& db)
{
    QStringList list;
    for (const char* sql :
         {"SELECT SEQUENCIAL_ROMANEIO || '|' || XML_REMESSA || '|' || SITUACAO || '|' || "
          "ENVIADO_MANUAL || '|' || USUARIO_GERACAO FROM TARVO_VEN.SAFETRACE ORDER BY 1",
          "SELECT SEQUENCIAL_PEDIDO || '|' || XML_REMESSA || '|' || SITUACAO || '|' || "
          "ENVIADO_MANUAL || '|' || USUARIO_GERACAO FROM TARVO_VEN.SAFETRACE_PEDIDO ORDER BY 1"}) {
        const db::Result result = db.exec(QString::fromLatin1(sql));
        for (int row = 0; row < result.rowCount(); ++row)
            list.append(result.at(row, 0).toString());
    }
    return list;
}

} // namespace

TEST(SafeTrace, WritesTheListAndTheOrderDocumentsAsTheServiceReadsThem)
{
    const pedido p = order();
    EXPECT_EQ(TextoXMLSafeTrace(p).toStdString(), goldenDocument("pedido.xml").toStdString());

    romaneio lista;
    lista.Setpedidos({p});
    EXPECT_TRUE(lista.pedidos_Specified);
    const QString listDocument = TextoXMLSafeTrace(lista);
    // Cuts off the XML declaration, which the list document has once at its start, and keeps the
    // order element as it must appear inside pedidos.
    const QString orderElement = TextoXMLSafeTrace(p).mid(TextoXMLSafeTrace(p).indexOf("<pedido>"));
    EXPECT_EQ(listDocument.toStdString(),
              (R"(<?xml version="1.0"?><pedidos>)" + orderElement + "</pedidos>").toStdString());

    // An order without boxes or entries: empty elements for its lists and texts.
    pedido empty;
    empty.numeroPedido = "700124";
    EXPECT_EQ(
        TextoXMLSafeTrace(empty).toStdString(),
        R"(<?xml version="1.0"?><pedido><tipoProteina></tipoProteina><numeroPedido>700124</numeroPedido>)"
        R"(<emailRetorno></emailRetorno><sifFrigorifico></sifFrigorifico><siglaWebService></siglaWebService>)"
        R"(<entradas/><caixas/></pedido>)");
    // The flag is still false here, so the empty caixas element above was written without a list
    // having been set.
    EXPECT_FALSE(empty.caixas_Specified);
}

TEST(SafeTrace, StoresTheDocumentsUpdatingTheRowsThatExist)
{
    TestDb db;
    // This row starts with X and 1, unlike the E and 0 that new rows get, so the check below can
    // tell a kept state from a rewritten one. It is inserted without a user or a generation date,
    // which the store must fill in.
    db.exec("INSERT INTO TARVO_VEN.SAFETRACE_PEDIDO (ID_SAFETRACE_PEDIDO, SEQUENCIAL_PEDIDO, XML_REMESSA, "
            "SITUACAO, "
            "ENVIADO_MANUAL) VALUES (900, 700123, 'antigo', 'X', 1)");
    romaneio lista;
    pedido second;
    second.numeroPedido = "700124";
    lista.Setpedidos({order(), second});
    const QString user = db.value("SELECT USER FROM DUAL").toString();

    GravarXMLSafeTrace(lista, 55);

    // The existing order row keeps its state and gets the new text; the others are new, waiting.
    EXPECT_EQ(rows(db), QStringList({"55|" + TextoXMLSafeTrace(lista) + "|E|0|" + user,
                                     "700123|" + TextoXMLSafeTrace(lista.pedidos[0]) + "|X|1|" + user,
                                     "700124|" + TextoXMLSafeTrace(second) + "|E|0|" + user}));
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM TARVO_VEN.SAFETRACE_PEDIDO WHERE DATA_GERACAO IS NULL").toInt(),
              0);

    // Stored again: updated, never doubled.
    lista.pedidos[1].tipoProteina = "SUINO";
    GravarXMLSafeTrace(lista, 55);
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM TARVO_VEN.SAFETRACE").toInt(), 1);
    EXPECT_EQ(db.value("SELECT XML_REMESSA FROM TARVO_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 700124")
                  .toString(),
              TextoXMLSafeTrace(lista.pedidos[1]));
}

TEST(SafeTrace, AFailingStatementLeavesNoneOfTheListsRowsChanged)
{
    TestDb db;
    // With a list row present and no order rows, the store has to update one row and insert two,
    // so the undoing of both kinds is tested.
    db.exec("INSERT INTO TARVO_VEN.SAFETRACE (ID_SAFETRACE, SEQUENCIAL_ROMANEIO, XML_REMESSA, SITUACAO) "
            "VALUES (1, 55, 'antigo', 'E')");
    romaneio lista;
    pedido second;
    second.numeroPedido = "700124";
    lista.Setpedidos({order(), second});
    const QStringList before = rows(db);

    db::sqlite::Engine& engine = *db.session().engine();
    // Each statement of the store fails in turn; the first failure stops it and takes back the rest.
    int failed = 0;
    // Round n makes the nth statement fail. The loop has no end condition of its own: once n is
    // greater than the number of statements, the store succeeds, error stays empty and the break
    // is reached.
    for (qint64 n = 1;; ++n) {
        SCOPED_TRACE(n);
        engine.failStatement(n);
        QString error;
        try {
            GravarXMLSafeTrace(lista, 55);
        } catch (const platform::Exception& e) {
            error = e.message();
        }
        // Taken back before rows() runs its own queries; in the last round the failure has not
        // struck yet and would hit one of them.
        engine.failStatement(0);
        if (error.isEmpty())
            break; // every statement has had its turn
        ++failed;
        EXPECT_TRUE(error.startsWith("Erro na gravação do XML de Integração Safe Trace "))
            << error.toStdString();
        EXPECT_EQ(rows(db), before);
        // Ends the test if the store goes on failing, since the loop would otherwise not stop.
        ASSERT_LT(n, 40);
    }
    // The list row and both order rows were each read and written.
    EXPECT_GE(failed, 6);
    // The last round went through, so the rows must now differ; the comparisons with before would
    // also hold for a store that writes nothing.
    EXPECT_NE(rows(db), before);
}
