// The TX2 text of the fiscal documents: the row writer over real queries of the embedded
// database, the lot wrapping two checked notes, the stored copy, the technical-note dates and the
// technical-responsible hash.
#include "edoc/TextoTX2.h"
#include "ConfereNFeTX2.h"
#include "Golden.h"
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QUrlQuery>

namespace {

// Checks the TX2 text from single field lines up to a whole posted lot, along with the dates and
// the hash that decide some of its fields. Texts are built as lists of name=value lines and joined
// with CR LF. linhasDe runs one SELECT and returns what the row writer makes of it, for the
// writer's own cases and for the date gate written into a query. Tests that reach the database
// create a TestDb first, since the queries run on the connection it sets up. Ambiente supplies the
// responsible's code, which is read from an environment variable.
QStringList linhasDe(const QString& sql, const QVariant& valor = QVariant())
{
    db::Query consulta;
    consulta.SQL = sql;
    // The value is bound only if the statement has a :V, so statements without one can leave valor
    // at its default.
    if (db::Param* p = consulta.FindParam(QStringLiteral("V")))
        p->Value = valor;
    consulta.Open();
    QStringList texto;
    adicionarCamposTX2(texto, consulta);
    return texto;
}

// Keeps an environment variable for one test and gives back what it was.
class Ambiente
{
public:
    // m_tinha records whether the variable existed, because the saved text alone does not tell a
    // variable that was absent from one that was set but empty.
    Ambiente(const char* nome, const QByteArray& valor)
        : m_nome(nome), m_tinha(qEnvironmentVariableIsSet(nome))
    {
        m_antes = qgetenv(nome);
        // A null array removes the variable, while an empty but non-null one sets it to an empty
        // value.
        if (valor.isNull())
            qunsetenv(nome);
        else
            qputenv(nome, valor);
    }
    // Restoring in the destructor also covers a block left early by an exception or a fatal
    // assertion, so the next test finds the environment as it was.
    ~Ambiente()
    {
        if (m_tinha)
            qputenv(m_nome, m_antes);
        else
            qunsetenv(m_nome);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_nome;
    bool m_tinha;
    QByteArray m_antes;
};

// Has the 44 digits that hashCSRT demands; the refusal test shortens it or swaps its last digit to
// break that rule.
const QString kChave = QStringLiteral("50240312345678000195550010000001231000012341");

} // namespace

TEST(TextoTX2, RowWriterWritesEachFilledColumnButTheLast)
{
    TestDb db;
    // Holds a query, the value for its :V and the lines expected. A null column is left out, but
    // the number 0 counts as filled and is written. A single blank keeps its field with nothing
    // after the equals sign. Line breaks, tabs and repeated blanks shrink to one space and the
    // ends are trimmed, so the text of two lines becomes "primeira linha segunda". An equals sign
    // or ampersand inside a value passes unchanged.
    struct Caso
    {
        const char* sql;
        QVariant valor;
        QStringList linhas;
    } casos[] = {
        // The key column alone never becomes a field.
        {R"(SELECT NULL AS "cEAN_I03", NULL AS "xProd_I04", 77 AS CHAVE FROM DUAL)", {}, {}},
        {R"(SELECT '4.00' AS "versao_A02" FROM DUAL)", {}, {}},
        {R"(SELECT :V AS "infCpl_Z03", 1 AS CHAVE FROM DUAL)",
         QStringLiteral("  primeira linha \r\n\tsegunda  "),
         {QStringLiteral("infCpl_Z03=primeira linha segunda")}},
        {R"(SELECT 0 AS "vDesc_I17", 1 AS CHAVE FROM DUAL)", {}, {QStringLiteral("vDesc_I17=0")}},
        {R"(SELECT TO_NUMBER(NULL) AS "vFrete_I15", 1 AS CHAVE FROM DUAL)", {}, {}},
        {R"(SELECT ' ' AS "cEAN_I03", 1 AS CHAVE FROM DUAL)", {}, {QStringLiteral("cEAN_I03=")}},
        // Oracle reads the empty text as null: the field stays out.
        {R"(SELECT '' AS "cEAN_I03", 1 AS CHAVE FROM DUAL)", {}, {}},
        {R"(SELECT '4.00' AS "versao_A02", 'NFe' || '123' AS "ID_A03", 1 AS CHAVE FROM DUAL)",
         {},
         {QStringLiteral("versao_A02=4.00"), QStringLiteral("ID_A03=NFe123")}},
        // An alias without quotes is upper-cased, as Oracle reports it.
        {R"(SELECT 'Faturamento' AS impressora, 1 AS CHAVE FROM DUAL)",
         {},
         {QStringLiteral("IMPRESSORA=Faturamento")}},
        {R"(SELECT 'a=b&c' AS "xCampo_Z05", 1 AS CHAVE FROM DUAL)", {}, {QStringLiteral("xCampo_Z05=a=b&c")}},
        {R"(SELECT :V AS "xProd_I04", 1 AS CHAVE FROM DUAL)",
         QStringLiteral("Novilha precoce - até 24 meses"),
         {QStringLiteral("xProd_I04=Novilha precoce - até 24 meses")}},
        // Columns keep the query's order, whatever their names.
        {R"(SELECT 'z' AS "zz_Z01", NULL AS "mm_M01", 'a' AS "aa_A01", 'b' AS "Bb_B01", 9 AS CHAVE FROM DUAL)",
         {},
         {QStringLiteral("zz_Z01=z"), QStringLiteral("aa_A01=a"), QStringLiteral("Bb_B01=b")}},
        {R"(SELECT TO_CHAR(1234.5, 'FM999999999999990.00') AS "vProd_I11", 1 AS CHAVE FROM DUAL)",
         {},
         {QStringLiteral("vProd_I11=1234.50")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(linhasDe(QString::fromUtf8(c.sql), c.valor), c.linhas);
    }

    // The writer appends to the text it is given.
    QStringList texto{QStringLiteral("INCLUIR")};
    db::Query item;
    item.SQL = QStringLiteral(R"(SELECT 1 AS "nItem_H02", 1 AS CHAVE FROM DUAL)");
    item.Open();
    adicionarCamposTX2(texto, item);
    EXPECT_EQ(texto, (QStringList{QStringLiteral("INCLUIR"), QStringLiteral("nItem_H02=1")}));
}

TEST(TextoTX2, LotOfTwoDocumentsMatchesItsGoldenTextByteForByte)
{
    TestDb db;
    // Two whole notes whose own texts are checked golden files: the lot only wraps them.
    const auto nota = [](const QString& golden) {
        // A golden text ends in CR LF, so the split yields an empty last element. takeLast checks
        // that and removes it; left in place, it would put a blank line into the lot.
        QStringList linhas = golden.split(QStringLiteral("\r\n"));
        EXPECT_EQ(linhas.takeLast(), QString());
        tx2::ConfereNFe(linhas);
        return linhas;
    };
    const QString golden1 = GOLDEN("nfe_saida_faturada.tx2");
    const QString golden2 = GOLDEN("nfe_entrada_acerto.tx2");
    const QStringList nota1 = nota(golden1);
    const QStringList nota2 = nota(golden2);

    QStringList lote;
    // A fresh database hands out 1 first. The call returns the number and also writes its line
    // into the list.
    EXPECT_EQ(gerarLoteNFe(lote), 1);
    completarLoteTX2(lote, {nota1, nota2}, true);
    const QByteArray texto = textoTX2(lote).toUtf8();
    // Expected are two header lines, both notes unchanged and a last line with no line end, since
    // the lines are joined and not terminated.
    EXPECT_EQ(texto, (QStringLiteral("NumLote=1\r\nFormato=tx2\r\n") + golden1 + golden2 +
                      QStringLiteral("ignorarmodo=true"))
                         .toUtf8());

    // Posted as the one field `arquivo`, encoded once: decoding it once gives the text back.
    const QByteArray corpo = formularioLoteTX2(lote).Montado();
    // An ASSERT, because the checks below cut off eight characters, the length of "arquivo=".
    ASSERT_TRUE(corpo.startsWith("arquivo="));
    // Line ends and equals signs of the text have to be percent-encoded; the search for an equals
    // sign starts after the one that belongs to the field name.
    EXPECT_FALSE(corpo.contains('\r') || corpo.contains('\n') || corpo.mid(8).contains('='));
    QByteArray valor = corpo.mid(8);
    // Form encoding writes a space as a plus. This has to come before the percent decoding, which
    // can bring back real plus signs from %2B that must stay.
    valor.replace('+', ' ');
    EXPECT_EQ(QByteArray::fromPercentEncoding(valor), texto);

    // Without "ignorarmodo" the last document closes the lot; the next lot takes the next number.
    QStringList outro;
    EXPECT_EQ(gerarLoteNFe(outro), 2);
    completarLoteTX2(outro, {nota2}, false);
    EXPECT_EQ(outro.first(), QStringLiteral("NumLote=2"));
    // gerarLoteNFe writes the number line alone, so this line comes from completarLoteTX2.
    EXPECT_EQ(outro.at(1), QStringLiteral("Formato=tx2"));
    // SALVAR is the closing line of the note itself; with false nothing is added after it.
    EXPECT_EQ(outro.last(), QStringLiteral("SALVAR"));
}

TEST(TextoTX2, LotNumberIsWrittenAsPlainDigits)
{
    TestDb db;
    db.exec(QStringLiteral("DROP SEQUENCE TARVO_NFE.SQ_NUMERO_LOTE"));
    // Seven digits are enough to expose a number written as floating-point text: with six
    // significant digits 1234567 would read 1.23457e+06.
    db.exec(QStringLiteral("CREATE SEQUENCE TARVO_NFE.SQ_NUMERO_LOTE START WITH 1234567 INCREMENT BY 1"));
    QStringList lote{};
    EXPECT_EQ(gerarLoteNFe(lote), 1234567);
    EXPECT_EQ(lote, QStringList{QStringLiteral("NumLote=1234567")});
    // 12345678901 does not fit in 32 bits, so the line also shows that the number is carried in a
    // wider type.
    EXPECT_EQ(linhaNumeroLote(12345678901LL), QStringLiteral("NumLote=12345678901"));
}

TEST(TextoTX2, NoteTextIsStoredWholeAndAFailedStoreDoesNotRaise)
{
    TestDb db;
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO) VALUES (7, 'P')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO) VALUES (8, 'P')"));
    // A note of many items passes any short text column's size.
    QStringList texto{QStringLiteral("INCLUIR"), QStringLiteral("natOp_B04=Venda de produção")};
    // An item takes four lines, at least 79 characters with their line ends, so 300 items come to
    // more than 23,000.
    for (int i = 1; i <= 300; ++i)
        texto << QStringLiteral("INCLUIRITEM") << QStringLiteral("nItem_H02=%1").arg(i)
              << QStringLiteral("xProd_I04=Corte bovino embalado a vácuo") << QStringLiteral("SALVARITEM");
    texto << QStringLiteral("SALVAR");

    EXPECT_TRUE(gravarTX2NFe(7, texto));
    const QString guardado = db.value(QStringLiteral("SELECT ARQUIVO_TX2 FROM TARVO_NFE.NOTA_FISCAL "
                                                     "WHERE ID_NOTA_FISCAL = 7"))
                                 .toString();
    // 4000 is the usual limit of an Oracle VARCHAR2 column, so a longer text read back was not cut
    // to that size.
    EXPECT_GT(guardado.size(), 4000);
    EXPECT_EQ(guardado, texto.join(QStringLiteral("\r\n")));
    // Invoice 8 is there to show that the store touches the given id and no other row.
    EXPECT_TRUE(db.value(QStringLiteral("SELECT ARQUIVO_TX2 FROM TARVO_NFE.NOTA_FISCAL "
                                        "WHERE ID_NOTA_FISCAL = 8"))
                    .isNull());

    // With the table gone the store has to fail in the database, and the caller should learn of it
    // from the return value alone.
    db.exec(QStringLiteral("DROP TABLE TARVO_NFE.NOTA_FISCAL"));
    // Starts as true so that the false checked below must come from the call and not from the
    // initial value.
    bool gravou = true;
    EXPECT_NO_THROW(gravou = gravarTX2NFe(7, texto));
    EXPECT_FALSE(gravou);
}

TEST(TextoTX2, EnvironmentLetterComesFromTheLabel)
{
    // Blank labels fall back to P. Leading spaces and the case of the first letter make no
    // difference: "homologação" and "  Homologação" both give H.
    const struct
    {
        const char* rotulo;
        const char* letra;
    } casos[] = {{"", "P"}, {"Produção", "P"}, {"homologação", "H"}, {"  Homologação", "H"}, {"   ", "P"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rotulo);
        // The labels carry accents and are read as UTF-8; the letters are plain ASCII.
        EXPECT_EQ(letraAmbiente(QString::fromUtf8(c.rotulo)), QLatin1String(c.letra));
    }
}

TEST(TextoTX2, TechnicalNoteValidityGatesItsFields)
{
    TestDb db;
    // Taken from the database server, because the gate in the queries compares with SYSDATE there
    // and the local clock may already be on another day.
    const QDate hoje = RetornaDataHoraServidor().date();
    auto nota = [&](const char* codigo, const QVariant& empresa, const char* modelo, double versao,
                    const QVariant& ambiente, const QDate& data) {
        // A null company makes a general row that also answers for companies without one of their
        // own, and a null environment makes a row that is found when P is asked for.
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_PDV.VIGENCIA_NOTA_TECNICA (CODIGO_TECNICO, CODIGO_EMPRESA, "
                    "MODELO_DOCUMENTO, VERSAO, AMBIENTE, DATA_VIGENCIA) VALUES (:C, :E, :M, :V, :A, :D)"),
                {{QStringLiteral("C"), QString::fromLatin1(codigo)},
                 {QStringLiteral("E"), empresa},
                 {QStringLiteral("M"), QString::fromLatin1(modelo)},
                 {QStringLiteral("V"), versao},
                 {QStringLiteral("A"), ambiente},
                 {QStringLiteral("D"), data.startOfDay()}});
    };
    nota("2020.005", QVariant(), "55", 1.20, QVariant(), QDate(2021, 6, 1));
    nota("2020.005", 3, "55", 1.20, QVariant(), QDate(2023, 2, 1));
    // These two rows differ in environment and date alone, so the date returned tells which of
    // them was read.
    nota("2020.006", QVariant(), "55", 1.10, QStringLiteral("H"), QDate(2021, 3, 1));
    nota("2020.006", QVariant(), "55", 1.10, QStringLiteral("P"), QDate(2021, 5, 3));
    // Today and tomorrow mark the boundary: a note is in force on its own date and not the day
    // before.
    nota("2021.001", 1, "58", 1.01, QVariant(), hoje);
    nota("2021.001", 2, "58", 1.01, QVariant(), hoje.addDays(1));
    nota("2021.001", 4, "58", 1.01, QVariant(), QDate(2021, 1, 1));
    // Company 5 has a date for model 57 and none for 58, so a lookup that ignored the model would
    // wrongly find it.
    nota("2021.001", 5, "57", 1.01, QVariant(), QDate(2021, 6, 14));

    // An invalid QDate() means that no date is known. Code, model and version must all match:
    // version 1.00 finds nothing where 1.20 is stored.
    const struct
    {
        const char* codigo;
        const char* modelo;
        const char* ambiente;
        double versao;
        double empresa;
        QDate data;
    } datas[] = {
        {"2020.005", "55", "P", 1.20, 1, QDate(2021, 6, 1)},
        {"2020.005", "55", "P", 1.20, 3, QDate(2023, 2, 1)}, // the company's own date wins
        {"2020.005", "55", "P", 1.00, 1, QDate()},           // another version
        {"2020.005", "65", "P", 1.20, 1, QDate()},           // another model
        {"2020.006", "55", "H", 1.10, 1, QDate(2021, 3, 1)},
        {"2020.006", "55", "P", 1.10, 1, QDate(2021, 5, 3)},
        {"2099.001", "55", "P", 1.00, 1, QDate()},
    };
    for (const auto& c : datas) {
        SCOPED_TRACE(std::string(c.codigo) + " " + c.modelo + " " + c.ambiente);
        EXPECT_EQ(vigenciaNotaTecnica(QLatin1String(c.codigo), QLatin1String(c.modelo),
                                      QLatin1String(c.ambiente), c.versao, c.empresa),
                  c.data);
    }
    // The NFC-e lookup is given the connection name as well and must apply the same precedence:
    // company 3 gets its own 2023 date, not the general one of 2021.
    EXPECT_EQ(vigenciaNotaTecnicaNFCe(QStringLiteral("Data_Base"), QStringLiteral("2020.005"),
                                      QStringLiteral("55"), QStringLiteral("P"), 1.20, 3),
              QDate(2023, 2, 1));

    // The queries' gate: a note nobody knows keeps its field out.
    auto gate = [&](const char* codigo) {
        // The CASE has no ELSE, so a date that is unknown or still ahead gives null, and the row
        // writer leaves a null column out. Only the code varies here; company 1, model 55, version
        // 1.20 and environment P are fixed.
        return linhasDe(
            QStringLiteral(R"(SELECT CASE WHEN TRUNC(SYSDATE) >= TARVO_PDV.DataVigenciaNotaTecnica(:V, 1,
       '55', 1.20, 'P') THEN 'hash' END AS "hashCSRT_ZD09", 1 AS CHAVE FROM DUAL)"),
            QString::fromLatin1(codigo));
    };
    EXPECT_EQ(gate("2020.005"), QStringList{QStringLiteral("hashCSRT_ZD09=hash")});
    EXPECT_TRUE(gate("2099.001").isEmpty());

    // Manifests: a model of its own or "58", the company's date, the environment of the label.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, MODELO_CODIGO_DOCUMENTO) VALUES "
                       "(10, 1, NULL)"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, MODELO_CODIGO_DOCUMENTO) VALUES "
                       "(20, 2, '58')"));
    // Company 9 has no row for 2021.001, and there is no general row for this code to fall back
    // on.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, MODELO_CODIGO_DOCUMENTO) VALUES "
                       "(30, 9, '58')"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, MODELO_CODIGO_DOCUMENTO) VALUES "
                       "(40, 4, NULL)"));
    // Without a model of its own this manifest is looked up as 58, for which company 5 has no
    // date.
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, MODELO_CODIGO_DOCUMENTO) VALUES "
                       "(50, 5, NULL)"));
    // Date and gate are listed apart because a known past date does not suffice: manifest 40 has
    // 01/01/2021 and its gate is shut. An unknown manifest such as 99 is answered with that same
    // date, so its gate stays shut too.
    const struct
    {
        double id;
        QDate data;
        bool vigente;
    } manifestos[] = {
        {10, hoje, true},               // in force from today
        {20, hoje.addDays(1), false},   // only from tomorrow
        {30, QDate(), false},           // no date known for the company: gate shut
        {40, QDate(2021, 1, 1), false}, // not after 01/01/2021
        {50, QDate(), false},           // a date for model 57 only
        {99, QDate(2021, 1, 1), false}, // no such manifest
    };
    for (const auto& m : manifestos) {
        SCOPED_TRACE(m.id);
        EXPECT_EQ(vigenciaNotaTecnicaMDFe(QStringLiteral("2021.001"), 1.01, m.id, QString()), m.data);
        EXPECT_EQ(notaTecnicaVigente(QStringLiteral("2021.001"), 1.01, m.id, QStringLiteral("Produção")),
                  m.vigente);
        // The shorthand must agree with the general gate asked for 2021.001 on the line above, for
        // each manifest.
        EXPECT_EQ(notaTecnica2021Vigente(m.id, QString()), m.vigente);
    }

    // The label decides the environment the date is asked for.
    nota("2022.001", 1, "58", 1.00, QStringLiteral("H"), QDate(2022, 3, 1));
    // Manifest 10 belongs to company 1, whose row for 2022.001 is for H. The label Homologação
    // finds it, while the empty label below asks for another environment and gets no date.
    EXPECT_EQ(vigenciaNotaTecnicaMDFe(QStringLiteral("2022.001"), 1.00, 10, QStringLiteral("Homologação")),
              QDate(2022, 3, 1));
    EXPECT_EQ(vigenciaNotaTecnicaMDFe(QStringLiteral("2022.001"), 1.00, 10, QString()), QDate());
}

TEST(TextoTX2, DemoDatabaseKnowsTheNotesItsDocumentsConsult)
{
    TestDb db;
    database::LoadDemo(db.session());
    // The version is part of the lookup, so 2020.006 needs a date at 1.00, 1.10 and 1.20
    // separately.
    const struct
    {
        const char* codigo;
        const char* modelo;
        double versao;
    } notas[] = {{"2020.005", "55", 1.00}, {"2020.005", "55", 1.20}, {"2020.006", "55", 1.00},
                 {"2020.006", "55", 1.10}, {"2020.006", "55", 1.20}, {"2021.001", "58", 1.01},
                 {"2021.002", "55", 1.00}, {"2022.001", "55", 1.00}};
    for (const auto& n : notas) {
        SCOPED_TRACE(std::string(n.codigo) + " " + std::to_string(n.versao));
        for (const char* ambiente : {"P", "H"}) {
            const QDate data = vigenciaNotaTecnica(QLatin1String(n.codigo), QLatin1String(n.modelo),
                                                   QLatin1String(ambiente), n.versao, 2);
            // isValid() is needed beside the comparison: an invalid QDate sorts before valid ones,
            // so a missing row would pass the second test alone.
            EXPECT_TRUE(data.isValid() && data <= QDate::currentDate()) << data.toString().toStdString();
        }
    }
}

TEST(TextoTX2, TechnicalResponsibleHashIsBase64OfTheSha1OfCodeAndKey)
{
    // The fixed hash of the first case pins the formula itself, such as code before key and raw
    // digest bytes instead of hexadecimal text. The other two compare with the same formula worked
    // out here.
    const struct
    {
        const char* codigo;
        const char* chave;
        const char* hash; // null: computed here
    } casos[] = {
        // The example of the published layout.
        {"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "41180678393592000146558900000006041028190697",
         "aWv6LeEM4X6u4+qBI2OYZ8grigw="},
        {"CSRT-DO-FRIGORIFICO-01", "50240312345678000195550010000001231000012341", nullptr},
        {"X", "35240312345678000195570010000000451000000459", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const QString codigo = QLatin1String(c.codigo);
        const QString chave = QLatin1String(c.chave);
        const QString esperado =
            c.hash ? QLatin1String(c.hash)
                   : QString::fromLatin1(
                         QCryptographicHash::hash((codigo + chave).toLatin1(), QCryptographicHash::Sha1)
                             .toBase64());
        EXPECT_EQ(calculaHashCSRT(codigo, chave), esperado);
        // SHA-1 gives 20 bytes and Base64 turns each started group of three into four characters:
        // seven groups, 28 characters.
        EXPECT_EQ(esperado.size(), 28);

        // Set for this pass of the loop; codigoCSRT and hashCSRT take no code as argument and read
        // it from here.
        Ambiente csrt("TARVO_CSRT", codigo.toLatin1());
        EXPECT_EQ(codigoCSRT(), codigo);
        EXPECT_EQ(hashCSRT(true, chave).toString(), esperado);
        // False gives null even with a code and a valid key at hand.
        EXPECT_TRUE(hashCSRT(false, chave).isNull());
    }
}

TEST(TextoTX2, HashIsRefusedWithoutTheInstallationsCode)
{
    // Returns the text of the refusal, or a fixed text if nothing was raised, so a missing refusal
    // shows up as a failed contains check. An exception of another type passes through and fails
    // the test.
    auto mensagem = [](const QString& chave) {
        try {
            hashCSRT(true, chave);
        } catch (const platform::Exception& e) {
            return e.message();
        }
        return QStringLiteral("(nenhum erro)");
    };
    {
        // The null array unsets the variable, so a code configured on the machine running the test
        // does not get in.
        Ambiente semCodigo("TARVO_CSRT", QByteArray());
        EXPECT_TRUE(codigoCSRT().isEmpty());
        const QString erro = mensagem(kChave);
        EXPECT_TRUE(erro.contains(QLatin1String("TARVO_CSRT"))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("não foi gerado"))) << erro.toStdString();
        // A company that does not send the hash needs no code.
        EXPECT_TRUE(hashCSRT(false, kChave).isNull());
    }
    {
        // A code made of blanks counts as none and is refused with the same variable named.
        Ambiente branco("TARVO_CSRT", "   ");
        EXPECT_TRUE(mensagem(kChave).contains(QLatin1String("TARVO_CSRT")));
    }
    {
        // The code never shows in a message, and a hash over anything but the document's key is refused.
        Ambiente codigo("TARVO_CSRT", "SEGREDO-DO-RESPONSAVEL");
        // The keys are an empty one, one of 43 digits and one of 44 characters ending in a letter,
        // so the right length is not enough.
        for (const QString& chave : {QString(), kChave.left(43), kChave.left(43) + QLatin1Char('X')}) {
            const QString erro = mensagem(chave);
            EXPECT_TRUE(erro.contains(QStringLiteral("44 dígitos"))) << erro.toStdString();
            EXPECT_FALSE(erro.contains(QLatin1String("SEGREDO"))) << erro.toStdString();
        }
    }
}
