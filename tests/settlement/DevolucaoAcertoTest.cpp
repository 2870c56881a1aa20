// The return notes of a settlement: which notes a producer gets, what they carry, how they are
// numbered, regenerated and deleted, and a failure leaving nothing of its run behind.
#include "DespejoBanco.h"
#include "FaturamentoDetalheFixture.h"
#include "support/PacoteComFalha.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screenshot.h"
#include "settlement/DevolucaoAcerto.h"

#include <gtest/gtest.h>

namespace {

// Demo settlement 403: a natural person's, open, with its entry invoice 403 and two payment lines;
// the species belong to the group "BOVINOS".
class DevolucaoAcertoTest : public FaturamentoDetalheDemo
{
protected:
    // Runs before each test: it puts every species in group 1, then records which exit notes exist
    // before the test adds its own.
    void SetUp() override
    {
        FaturamentoDetalheDemo::SetUp();
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ESPECIE_GADO SET ID_GRUPO_ESPECIE = 1"));
        // Outgoing notes the demo already holds (a shipping list's) are not the settlement's.
        outras = QStringLiteral(" WHERE SEQUENCIAL_NOTA_SAIDA NOT IN (%1)")
                     .arg(db.value(QStringLiteral("SELECT NVL(LISTAGG(SEQUENCIAL_NOTA_SAIDA, ',') WITHIN GROUP "
                                                  "(ORDER BY SEQUENCIAL_NOTA_SAIDA), '0') FROM TARVO_MAT.NOTA_SAIDA"))
                              .toString());
    }

    // A ready WHERE clause to append to a query on a table that has SEQUENCIAL_NOTA_SAIDA. With
    // demo keys 5 and 7 it reads " WHERE SEQUENCIAL_NOTA_SAIDA NOT IN (5,7)"; with no demo notes
    // the NVL puts 0 in the list, so the SQL stays valid.
    QString outras;

    // The inputs of a generation as most tests want them: NF-e in use, but in environment 2, which
    // the numbering cases below treat as outside production. Tests change single fields of the
    // returned copy.
    static ContextoDevolucao Contexto(double acerto = 403)
    {
        ContextoDevolucao c;
        c.empresa = 1;
        c.acerto = acerto;
        c.utilizaNfe = 1;
        c.tipoAmbiente = 2;
        // The two dates differ by a day, so a note that swapped them would not match Datas.
        c.emissao = QDate(2024, 1, 10);
        c.entrada = QDate(2024, 1, 11);
        return c;
    }

    // Adds one return row to settlement 403. For tipo "C" the tests give heads and unit value and
    // leave the total at 0, the notes being expected to carry the product, as in 3 × 1,850.35 =
    // 5,551.05. For "V" they give only the total, with quantity and unit value 0.
    void Devolve(const QString& tipo, int especie, double quantidade, double unitario, double total = 0)
    {
        db.exec(
            QStringLiteral(
                R"(INSERT INTO TARVO_PEC.ACERTO_DEVOLUCAO (ID_ACERTO_DEVOLUCAO, ID_ACERTO, ID_ESPECIE_GADO,
  TIPO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) VALUES (TARVO_PEC.SQ_ACERTO_DEVOLUCAO.NEXTVAL, 403, :E, :T, :Q, :U, :V))"),
            {{QStringLiteral("E"), especie},
             {QStringLiteral("T"), tipo},
             {QStringLiteral("Q"), quantidade},
             {QStringLiteral("U"), unitario},
             {QStringLiteral("V"), total}});
    }

    // Each call builds a new DevolucaoAcerto, so a second generation can know of the first only
    // through what is stored in the database. That is what the regeneration tests rely on.
    void Gera(const ContextoDevolucao& c = Contexto()) { DevolucaoAcerto(c).GeraDevolucao(); }

    QVariant Valor(const QString& sql) const { return db.value(sql); }
    // Key of the exit note linked to settlement 403, null when none is linked. It reads the link
    // and not the note, so a note that was only unlinked gives null here while its row still
    // exists; the window test counts the rows separately.
    QVariant Saida() const
    {
        return Valor(
            QStringLiteral("SELECT SEQ_NOTA_SAIDA_DEVOLUCAO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403"));
    }
    // The same link for the entry note, which a legal entity's settlement leaves null.
    QVariant Entrada() const
    {
        return Valor(
            QStringLiteral("SELECT SEQ_NOTA_ENTRADA_DEVOLUCAO FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403"));
    }
    // A row of a note's table as "COLUMN=value" texts, in the order asked.
    QStringList Colunas(const QString& colunas, const QString& tabela, const QString& condicao) const
    {
        // The column list goes into the SELECT and is also split at its commas to label the
        // values, so an expression in it must hold no comma: a two-argument TO_CHAR would shift
        // every label after it. A NULL shows as "COLUMN=" with nothing after the sign, while a
        // condition that finds no row gives "<sem linha>" for each column.
        QStringList r;
        const db::Result res =
            db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(colunas, tabela, condicao));
        const QStringList nomes = colunas.split(QLatin1Char(','));
        for (int i = 0; i < nomes.size(); ++i)
            r << nomes.at(i).trimmed() + QLatin1Char('=') +
                     (res.rowCount() ? res.at(0, i).toString() : QStringLiteral("<sem linha>"));
        return r;
    }
    // "Data Emissão" and "Data Entrada" of the context as the engine stores them, side by side.
    QString Datas() const
    {
        // The expected text is computed by the engine itself, with the same joining of two dates
        // as the TO_CHAR(DATA_EMISSAO || DATA_SAIDA) it is compared with, so the test does not
        // depend on the engine's default date format.
        return db
            .value(QStringLiteral("SELECT TO_CHAR(TO_DATE('10/01/2024', 'DD/MM/YYYY') || "
                                  "TO_DATE('11/01/2024', 'DD/MM/YYYY')) FROM DUAL"))
            .toString();
    }
    // Reads the package variable straight from the engine. The tests expect it off after a
    // generation, whether that succeeded or failed.
    bool ModoReplicacao() const
    {
        return db.session()
                   .engine()
                   ->packageVariable(QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE"))
                   .toInt() == 1;
    }
};

// Runs one generation for each kind of producer over the same single return and checks which notes
// exist, what the exit note's header holds and whether the payment lines carry a deduction. An
// exit note is expected in all the cases; the entry note comes only for a natural person whose
// heads are not summed on the settlement's invoice.
TEST_F(DevolucaoAcertoTest, WhichNotesEachProducerGets)
{
    // The first group of fields is written to the settlement and its parameters, the last three
    // say what the generation must leave: an entry note, the rural property on the exit note, and
    // the deduction on the payment lines.
    struct Caso
    {
        const char* nome;
        int pessoaJuridica;
        int somaNaNotaEntrada;
        // Stored as DESTINATARIO_NF_DEVOLUCAO_PJ. In these cases "P" with a legal entity leaves
        // the exit note without its rural property, while "E" keeps it.
        const char* destinatario;
        bool notaEntrada;
        bool propriedadeNaSaida;
        bool abatimento;
    };
    const Caso casos[] = {
        {"natural person", 0, 0, "E", true, true, true},
        {"natural person whose heads go on the settlement's invoice", 0, 1, "E", false, true, true},
        {"legal entity", 1, 0, "E", false, true, false},
        {"legal entity, addressed to the entity", 1, 0, "P", false, false, false},
        {"legal entity with heads summed (only natural persons sum)", 1, 1, "E", false, true, false},
    };
    Devolve(QStringLiteral("C"), 1, 3, 1850.35);
    // Taken after the return row is inserted, so each case starts with that row and without the
    // notes of the case before. Without the restore, the second case would regenerate the first
    // one's notes and not create its own.
    const CopiaDoBanco inicio(db.session().engine()->handle());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        inicio.Restaura(db.session().engine()->handle());
        db.exec(
            QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = :P WHERE ID_ACERTO = 403"),
            {{QStringLiteral("P"), c.pessoaJuridica}});
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET SOMA_DEVOLUCAO_NOTA_ENTRADA = :S, "
                               "DESTINATARIO_NF_DEVOLUCAO_PJ = :D WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("S"), c.somaNaNotaEntrada},
                 {QStringLiteral("D"), QString::fromLatin1(c.destinatario)}});
        Gera();
        // No transaction was open before the call, so the generation has to close the one it works
        // in.
        EXPECT_FALSE(db.database().InTransaction());
        EXPECT_EQ(Entrada().isNull(), !c.notaEntrada);
        // The link and the table are checked apart: a note of type 'D' left unlinked would pass
        // the check on Entrada alone.
        EXPECT_EQ(
            Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE TIPO = 'D'")).toInt(),
            c.notaEntrada ? 1 : 0);
        // An ASSERT because the key goes into the text of the queries below, and a null one would
        // leave them with no value after the equals sign.
        ASSERT_FALSE(Saida().isNull());
        const QString s = QStringLiteral("SEQUENCIAL_NOTA_SAIDA = %1").arg(Saida().toString());
        // The client and the freight type are looked up through the settlement's property and
        // purchase order instead of being written out, so they follow the demo data. The amounts
        // are fixed by the return: 3 × 1,850.35 = 5,551.05.
        EXPECT_EQ(
            Colunas(QStringLiteral(
                        "ORIGEM, SITUACAO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
                        "TOTAL_PRODUTOS, VALOR_TOTAL, TIPO_FRETE, CODIGO_INDICE, NOTA_MANUAL, "
                        "TO_CHAR(DATA_EMISSAO || DATA_SAIDA)"),
                    QStringLiteral("TARVO_MAT.NOTA_SAIDA"), s),
            (QStringList{
                "ORIGEM=M", "SITUACAO=G", "CODIGO_EMPRESA=1",
                "CODIGO_CLIENTE=" +
                    Valor(QStringLiteral(
                              "SELECT E.CODIGO_ENTIDADE FROM TARVO_PEC.ACERTO A JOIN "
                              "TARVO_PEC.PROPRIEDADE_RURAL P "
                              "ON P.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL JOIN TARVO_VEN.ENTIDADE E "
                              "ON E.ID_ENTIDADE = P.ID_ENTIDADE WHERE A.ID_ACERTO = 403"))
                        .toString(),
                "SEQUENCIAL_CATEGORIA_PEDIDO=51", "TOTAL_PRODUTOS=5551.05", "VALOR_TOTAL=5551.05",
                "TIPO_FRETE=" + Valor(QStringLiteral("SELECT TIPO_FRETE FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                                     "WHERE ID_ORDEM_COMPRA_GADO = 403"))
                                    .toString(),
                "CODIGO_INDICE=1", "NOTA_MANUAL=0", "TO_CHAR(DATA_EMISSAO || DATA_SAIDA)=" + Datas()}));
        EXPECT_EQ(Valor("SELECT ID_PROPRIEDADE_RURAL FROM TARVO_MAT.NOTA_SAIDA WHERE " + s).isNull(),
                  !c.propriedadeNaSaida);
        EXPECT_GT(Valor("SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE " + s).toInt(), 0);
        // Settlement 403 has two payment lines, and each is expected to hold the whole 5,551.05,
        // not a share of it. Hence the count is 2 where there is a deduction and 0 where there is
        // none.
        EXPECT_EQ(Valor(QStringLiteral(
                            "SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403 "
                            "AND VALOR_ABATIMENTO_DEV = 5551.05"))
                      .toInt(),
                  c.abatimento ? 2 : 0);
        EXPECT_FALSE(ModoReplicacao());
    }
}

TEST_F(DevolucaoAcertoTest, TheEntryNoteCarriesItsCategoryAndTheReturnsTaxData)
{
    // Item 4031 is the lowest of invoice 403's species items: its tax data go on every return item.
    db.exec(QStringLiteral(
        R"(UPDATE TARVO_PEC.ITEM_ESPECIE_NOTA SET CODIGO_SITUACAO_TRIBUTARIA = '0', SITUACAO_TRIBUTARIA_ICMS = '51',
       SITUACAO_TRIBUTARIA_IPI = '02', SITUACAO_TRIBUTARIA_PIS = '73', SITUACAO_TRIBUTARIA_COFINS = '73',
       ALIQUOTA_ICMS = 12, REDUCAO_BASE_ICMS = NULL, ALIQUOTA_PERCENTUAL_PIS = 1.65, ALIQUOTA_PERCENTUAL_COFINS = 7.6,
       CODIGO_TIPO_CREDITO_PISCOFINS = '1', CODIGO_BASE_CREDITO_PISCOFINS = '2', CRED_PRESUMIDO_PISCOFINS = 1,
       ICMS_DIFERIDO = 100
 WHERE ID_ITEM_ESPECIE_NOTA = (SELECT MIN(ID_ITEM_ESPECIE_NOTA) FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 403))"));
    // A second item with a higher key and other tax data, situation 90 and rate 17. The notes must
    // still show 51 and 12, so taking the last item, or whichever comes first in the table, would
    // be noticed.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
        "ID_ESPECIE_GADO, SITUACAO_TRIBUTARIA_ICMS, ALIQUOTA_ICMS) VALUES (99999, 403, 2, '90', 17)"));
    // The IPI situation given back reversed.
    db.exec(QStringLiteral("UPDATE TARVO_FIS.SITUACAO_TRIBUTARIA_IPI SET CODIGO_SITUACAO_IPI_REVERSA = '52' "
                           "WHERE CODIGO_SITUACAO_IPI = '02'"));
    // Makes sure the update above had a row to change. Without it the expected "52" further down
    // would fail for lack of demo data and not because of the generation.
    ASSERT_EQ(
        Valor(QStringLiteral(
                  "SELECT COUNT(*) FROM TARVO_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = '02'"))
            .toInt(),
        1);
    // With unit CB the quantity on the item is the number of heads, 3; with KG the heads go to the
    // weight, as ItemsByWeightOrByHead shows.
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.PARAMETROS SET UNIDADE_MEDIDA_NOTA_ENTRADA = 'CB' WHERE CODIGO_EMPRESA = 1"));
    Devolve(QStringLiteral("C"), 1, 3, 1850.35);
    ContextoDevolucao c = Contexto();
    // With this method the PIS and COFINS columns are filled in. The next test leaves it out,
    // removes the species items as well, and finds them empty.
    c.metodoPisCofins = QStringLiteral("METODO_B");
    Gera(c);

    // The linked key picks out the return's own header, items and tax lines, since the demo also
    // holds the settlement's entry invoice 403.
    const QString n = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA = %1").arg(Entrada().toString());
    // Outside NF-e production, with numbering controlled: the raw-material series continues.
    EXPECT_EQ(
        Colunas(QStringLiteral(
                    "TIPO, ORIGEM, SITUACAO, CONFERIDA, NOTA_ENTRADA, SERIE, ESPECIE, VALOR_TOTAL, "
                    "TOTAL_PRODUTOS, SEQUENCIAL_CATEGORIA_ENTRADA, FORMA_PGTO_SEFAZ, "
                    "DESC_MEIO_PAGAMENTO_SEFAZ, OBSERVACOES_ADICIONAIS, ID_ORDEM_COMPRA_GADO, DESCONTOS"),
                QStringLiteral("TARVO_MAT.NOTA_ENTRADA"), n),
        (QStringList{"TIPO=D", "ORIGEM=F", "SITUACAO=F", "CONFERIDA=N", "NOTA_ENTRADA=6", "SERIE=1",
                     "ESPECIE=NFE", "VALOR_TOTAL=5551.05", "TOTAL_PRODUTOS=5551.05",
                     "SEQUENCIAL_CATEGORIA_ENTRADA=5", "FORMA_PGTO_SEFAZ=90",
                     "DESC_MEIO_PAGAMENTO_SEFAZ=Sem pagamento",
                     "OBSERVACOES_ADICIONAIS=Retorno de gado devolvido ao produtor.",
                     "ID_ORDEM_COMPRA_GADO=", "DESCONTOS=0"}));
    // PIS and COFINS of 5,551.05: 91.592325 and 421.8798 before the columns round them.
    EXPECT_EQ(
        Colunas(
            QStringLiteral(
                "QUANTIDADE, DESCRICAO, VALOR_TOTAL_ITEM, CODIGO_UNIDADE_MEDIDA, CODIGO_SITUACAO_TRIBUTARIA, "
                "SITUACAO_TRIBUTARIA_ICMS, SITUACAO_TRIBUTARIA_IPI, CODIGO_NATUREZA_OPERACAO, "
                "ALIQUOTA_ICMS, REDUCAO_ICMS, ICMS_DIFERIDO, ID_CLASSIFICACAO_FISCAL, "
                "SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, VALOR_PIS_NFE, VALOR_COFINS_NFE, "
                "CRED_PRESUMIDO_PISCOFINS, ALIQUOTA_IPI, ALIQUOTA_IPI_NFE"),
            QStringLiteral("TARVO_PEC.ITEM_DESCRICAO_NOTA"), n),
        (QStringList{"QUANTIDADE=3", "DESCRICAO=BOI", "VALOR_TOTAL_ITEM=5551.05", "CODIGO_UNIDADE_MEDIDA=CB",
                     "CODIGO_SITUACAO_TRIBUTARIA=0", "SITUACAO_TRIBUTARIA_ICMS=51",
                     "SITUACAO_TRIBUTARIA_IPI=52", "CODIGO_NATUREZA_OPERACAO=1101", "ALIQUOTA_ICMS=12",
                     "REDUCAO_ICMS=0", "ICMS_DIFERIDO=100", "ID_CLASSIFICACAO_FISCAL=9001",
                     "SITUACAO_TRIBUTARIA_PIS=73", "BASE_CALCULO_PIS=5551.05", "VALOR_PIS_NFE=91.59",
                     "VALOR_COFINS_NFE=421.88", "CRED_PRESUMIDO_PISCOFINS=1", "ALIQUOTA_IPI=0",
                     "ALIQUOTA_IPI_NFE=0"}));
    // Only the presence of tax lines is checked here, not what they contain.
    EXPECT_GT(Valor("SELECT COUNT(*) FROM TARVO_MAT.TRIBUTACAO_ENTRADA WHERE " + n).toInt(), 0);
    // The exit note: "49" for PIS and COFINS, the state's return nature, its ICMS from the same data.
    const QString s = QStringLiteral("SEQUENCIAL_NOTA_SAIDA = %1").arg(Saida().toString());
    // The exit note differs from the entry note over the same source item: PIS and COFINS
    // situation 49 in place of 73, and nature 5201 in place of 1101. The rates are carried over
    // unchanged, ICMS 12 and COFINS 7.6, and the NULL base reduction comes out as 0.
    EXPECT_EQ(
        Colunas(QStringLiteral(
                    "SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, ALIQUOTA_PERCENTUAL_COFINS, "
                    "CODIGO_NATUREZA_OPERACAO, ICMS, REDUCAO_BASE_ICMS, TIPO_DEVOLUCAO, CODIGO_NCM, TIPO"),
                QStringLiteral("TARVO_MAT.ITEM_NOTA_SERVICO"), s),
        (QStringList{"SITUACAO_TRIBUTARIA_PIS=49", "SITUACAO_TRIBUTARIA_COFINS=49",
                     "ALIQUOTA_PERCENTUAL_COFINS=7.6", "CODIGO_NATUREZA_OPERACAO=5201", "ICMS=12",
                     "REDUCAO_BASE_ICMS=0", "TIPO_DEVOLUCAO=C", "CODIGO_NCM=", "TIPO=P"}));
}

TEST_F(DevolucaoAcertoTest, NoSpeciesItemLeavesTheTaxDataEmptyAndPisCofinsOutsideTheirMethod)
{
    // Removes the source the return items take their tax data from. The generation must still go
    // through: the situations stay empty, while the ICMS rate and the operation nature become 0.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ITEM_ESPECIE_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 403"));
    Devolve(QStringLiteral("C"), 1, 2, 1000);
    Gera();
    EXPECT_EQ(
        Colunas(QStringLiteral(
                    "CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_ICMS, ALIQUOTA_ICMS, "
                    "CODIGO_NATUREZA_OPERACAO, SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, VALOR_PIS_NFE"),
                QStringLiteral("TARVO_PEC.ITEM_DESCRICAO_NOTA"),
                QStringLiteral("SEQUENCIAL_NOTA_ENTRADA = %1").arg(Entrada().toString())),
        (QStringList{"CODIGO_SITUACAO_TRIBUTARIA=", "SITUACAO_TRIBUTARIA_ICMS=", "ALIQUOTA_ICMS=0",
                     "CODIGO_NATUREZA_OPERACAO=0",
                     "SITUACAO_TRIBUTARIA_PIS=", "BASE_CALCULO_PIS=", "VALOR_PIS_NFE="}));
}

// Generates the same two returns under each unit of measure. The unit decides whether the heads
// are stored as weight or as quantity, and whether the note has volumes; the values in money must
// not change with it.
TEST_F(DevolucaoAcertoTest, ItemsByWeightOrByHead)
{
    struct Caso
    {
        const char* unidade;
        const char* item;    // QUANTIDADE, PESO, CODIGO_UNIDADE_MEDIDA
        const char* volumes; // QUANTIDADE_VOLUMES, ESPECIE_VOLUMES
    };
    // Returns of 3 and 2 heads give 5 in both cases. Under KG it stands in PESO, with QUANTIDADE 0
    // and both volume columns empty, so that only the separator is left; under CB it stands in
    // QUANTIDADE and is also the number of volumes.
    const Caso casos[] = {
        {"KG", "0|5|KG", "|"},
        {"CB", "5|0|CB", "5|BOVINOS"},
    };
    Devolve(QStringLiteral("C"), 1, 3, 1850.35);
    Devolve(QStringLiteral("C"), 2, 2, 1500);
    // Both returns are in the copy, so each case generates from two rows and no notes.
    const CopiaDoBanco inicio(db.session().engine()->handle());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.unidade);
        inicio.Restaura(db.session().engine()->handle());
        db.exec(
            QStringLiteral(
                "UPDATE TARVO_PEC.PARAMETROS SET UNIDADE_MEDIDA_NOTA_ENTRADA = :U WHERE CODIGO_EMPRESA = 1"),
            {{QStringLiteral("U"), QString::fromLatin1(c.unidade)}});
        Gera();
        const QString s = QStringLiteral("SEQUENCIAL_NOTA_SAIDA = %1").arg(Saida().toString());
        // Sums over the items give one text whatever the number of items. MAX of the unit shows a
        // single one, enough here because both items take it from the same parameter.
        EXPECT_EQ(Valor("SELECT SUM(QUANTIDADE) || '|' || SUM(PESO) || '|' || MAX(CODIGO_UNIDADE_MEDIDA) "
                        "FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE " +
                        s)
                      .toString(),
                  QString::fromLatin1(c.item));
        EXPECT_EQ(
            Valor("SELECT QUANTIDADE_VOLUMES || '|' || ESPECIE_VOLUMES FROM TARVO_MAT.NOTA_SAIDA WHERE " + s)
                .toString(),
            QString::fromLatin1(c.volumes));
        // 3 × 1,850.35 + 2 × 1,500.00 on the note, the items and the deduction.
        EXPECT_EQ(Valor("SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_SAIDA WHERE " + s).toDouble(), 8551.05);
        // The items have to add up to the header's total, so an item lost or written twice would
        // show even with the header right.
        EXPECT_EQ(Valor("SELECT SUM(VALOR_TOTAL) FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE " + s).toDouble(),
                  8551.05);
    }
}

// Returns a value and no heads, and looks for the producer's invoice by number and series. The
// body text names the invoice and its date only if both match; otherwise it stays empty and the
// note is generated all the same.
TEST_F(DevolucaoAcertoTest, AValueReturnNamesTheProducerInvoiceOnlyWhenFound)
{
    struct Caso
    {
        const char* nota;
        const char* serie;
        const char* corpo;
    };
    // The first pair is found. The second has the right number with another series, the third a
    // number that is not found, and the fourth gives no invoice at all.
    const Caso casos[] = {
        {"7403", "1", "DEVOLUCAO DE VALOR REF. NF. 7403 DO DIA "},
        {"7403", "2", ""},
        {"7999", "1", ""},
        {"", "", ""},
    };
    // As a legal entity the settlement gets no entry note, which leaves the exit note alone to
    // check.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = 1 WHERE ID_ACERTO = 403"));
    // Quantity and unit value are 0 and the total is given, so 1,234.56 on the note can only come
    // from VALOR_TOTAL; the product would be 0.
    Devolve(QStringLiteral("V"), 1, 0, 0, 1234.56);
    // Read from the stored invoice in the format the body text uses, so the expected text follows
    // the demo's date.
    const QString dia =
        Valor(QStringLiteral("SELECT TO_CHAR(DATA_EMISSAO, 'DD/MM/YY') FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR "
                             "WHERE ID_NOTA_FISCAL_PRODUTOR = 403"))
            .toString();
    const CopiaDoBanco inicio(db.session().engine()->handle());
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nota) + "/" + c.serie);
        inicio.Restaura(db.session().engine()->handle());
        ContextoDevolucao contexto = Contexto();
        contexto.notaProdutor = QString::fromLatin1(c.nota);
        contexto.serieProdutor = QString::fromLatin1(c.serie);
        Gera(contexto);
        EXPECT_TRUE(Entrada().isNull());
        const QString s = QStringLiteral("SEQUENCIAL_NOTA_SAIDA = %1").arg(Saida().toString());
        // The date is added only to a body that is expected to have text; the other cases want an
        // empty string and not a lone date.
        const QString corpo = *c.corpo ? QString::fromLatin1(c.corpo) + dia : QString();
        // With no heads returned there are no volumes, so QUANTIDADE_VOLUMES is 0, unlike the note
        // by heads in ItemsByWeightOrByHead.
        EXPECT_EQ(
            Colunas(QStringLiteral("OBSERVACOES_CORPO, QUANTIDADE_VOLUMES, FINALIDADE_EMISSAO, VALOR_TOTAL"),
                    QStringLiteral("TARVO_MAT.NOTA_SAIDA"), s),
            (QStringList{"OBSERVACOES_CORPO=" + corpo, "QUANTIDADE_VOLUMES=0", "FINALIDADE_EMISSAO=4",
                         "VALOR_TOTAL=1234.56"}));
        EXPECT_EQ(Colunas(QStringLiteral("CODIGO_UNIDADE_MEDIDA, CODIGO_NCM, VALOR_TOTAL, TIPO_DEVOLUCAO"),
                          QStringLiteral("TARVO_MAT.ITEM_NOTA_SERVICO"), s),
                  (QStringList{"CODIGO_UNIDADE_MEDIDA=UN", "CODIGO_NCM=", "VALOR_TOTAL=1234.56",
                               "TIPO_DEVOLUCAO=V"}));
    }
}

// Generates, changes the returns and generates again. The two notes must keep their keys and
// numbers and take the new totals, while their items are replaced by new rows.
TEST_F(DevolucaoAcertoTest, RegeneratingKeepsKeysAndNumbersAndRebuildsItems)
{
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.PARAMETROS SET UNIDADE_MEDIDA_NOTA_ENTRADA = 'CB' WHERE CODIGO_EMPRESA = 1"));
    Devolve(QStringLiteral("C"), 1, 3, 1850.35);
    Gera();
    const QVariant saida = Saida();
    const QVariant entrada = Entrada();
    // Gives both numbers in one text, exit note first and then entry note, following the
    // settlement's links.
    const QString numeros = QStringLiteral("SELECT (SELECT NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA WHERE "
                                           "SEQUENCIAL_NOTA_SAIDA = A.SEQ_NOTA_SAIDA_DEVOLUCAO) "
                                           "|| '/' || (SELECT NOTA_ENTRADA FROM TARVO_MAT.NOTA_ENTRADA WHERE "
                                           "SEQUENCIAL_NOTA_ENTRADA = A.SEQ_NOTA_ENTRADA_DEVOLUCAO) "
                                           "FROM TARVO_PEC.ACERTO A WHERE A.ID_ACERTO = 403");
    const QString antes = Valor(numeros).toString();
    // The highest item key after the first generation. The lowest one after the second must be
    // above it, which holds only if no old item row was kept and updated in place.
    const double ultimoItem =
        Valor(QStringLiteral("SELECT MAX(SEQUENCIAL_ITEM_NOTA_SERVICO) FROM TARVO_MAT.ITEM_NOTA_SERVICO"))
            .toDouble();

    // One row changes from 3 to 4 heads and another species is added, so the second run must both
    // recompute an item and gain one. The new total is 7,401.40 + 1,500.00 = 8,901.40, for 5
    // heads.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_DEVOLUCAO SET QUANTIDADE = 4 WHERE ID_ACERTO = 403"));
    Devolve(QStringLiteral("C"), 2, 1, 1500);
    Gera();
    EXPECT_EQ(Saida(), saida);
    EXPECT_EQ(Entrada(), entrada);
    EXPECT_EQ(Valor(numeros).toString(), antes);
    // The counts show that the second run reused the notes: a new pair would make them 2 even if
    // the links had moved to it.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA") + outras).toInt(), 1);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE TIPO = 'D'")).toInt(),
              1);
    // 4 × 1,850.35 + 1,500.00
    const QString s = QStringLiteral("SEQUENCIAL_NOTA_SAIDA = %1").arg(saida.toString());
    EXPECT_EQ(Colunas(QStringLiteral("VALOR_TOTAL, TOTAL_PRODUTOS, QUANTIDADE_VOLUMES"),
                      QStringLiteral("TARVO_MAT.NOTA_SAIDA"), s),
              (QStringList{"VALOR_TOTAL=8901.4", "TOTAL_PRODUTOS=8901.4", "QUANTIDADE_VOLUMES=5"}));
    EXPECT_EQ(Valor(QStringLiteral(
                        "SELECT VALOR_TOTAL FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = ") +
                    entrada.toString())
                  .toDouble(),
              8901.4);
    // No filter by note here, so the text "2/5", two items with 5 heads, also shows that the first
    // run's item is gone and that the table holds no others.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) || '/' || SUM(QUANTIDADE) FROM TARVO_MAT.ITEM_NOTA_SERVICO"))
            .toString(),
        QStringLiteral("2/5"));
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) || '/' || SUM(QUANTIDADE) FROM TARVO_PEC.ITEM_DESCRICAO_NOTA "
                             "WHERE SEQUENCIAL_NOTA_ENTRADA = ") +
              entrada.toString())
            .toString(),
        QStringLiteral("2/5"));
    EXPECT_GT(
        Valor(QStringLiteral("SELECT MIN(SEQUENCIAL_ITEM_NOTA_SERVICO) FROM TARVO_MAT.ITEM_NOTA_SERVICO"))
            .toDouble(),
        ultimoItem);
    // Both payment lines must hold the new amount in place of 5,551.05.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO WHERE ID_ACERTO = 403 "
                             "AND VALOR_ABATIMENTO_DEV = 8901.4"))
            .toInt(),
        2);
}

// Through the settlement window, as the returns page calls it: the document list shows both notes,
// and returns that are gone or worth nothing delete them again.
TEST_F(DevolucaoAcertoTest, TheSettlementWindowGeneratesListsAndDeletesTheNotes)
{
    // Opens the window on settlement 403. From here on the generation is called through it, so its
    // own document list and messages are tested too.
    TF_FaturamentoDetalhe& w = Janela(403);
    ASSERT_EQ(w.Q_Acerto->FieldByName(QStringLiteral("ID_ACERTO"))->AsInteger, 403);
    // Reads the window's document list from first row to last and keeps the return notes as
    // "direction/number/situation". Sorting makes the comparison independent of the list's order,
    // with "E" before "S".
    auto notasDevolucao = [&w] {
        QStringList r;
        for (w.Q_ExibeNF->First(); !w.Q_ExibeNF->Eof(); w.Q_ExibeNF->Next())
            if (w.Q_ExibeNF->FieldByName(QStringLiteral("TIPO_NOTA"))->AsString() == QLatin1String("D"))
                r << w.Q_ExibeNF->FieldByName(QStringLiteral("ENTRADASAIDA"))->AsString() + QLatin1Char('/') +
                         w.Q_ExibeNF->FieldByName(QStringLiteral("NOTA"))->AsString() + QLatin1Char('/') +
                         w.Q_ExibeNF->FieldByName(QStringLiteral("DESC_SITUCAO"))->AsString();
        r.sort();
        return r;
    };
    Devolve(QStringLiteral("C"), 1, 3, 1850.35);
    w.GeraDevolucao();
    ASSERT_FALSE(Saida().isNull());
    ASSERT_FALSE(Entrada().isNull());
    // Kept as text because the link is null once the note is deleted, and the key is still needed
    // to look for rows left behind.
    const QString entrada = Entrada().toString();
    // Both share the raw-material numbering: the entry note takes 6, the exit note 7.
    EXPECT_EQ(notasDevolucao(), (QStringList{"E/6/Gerada", "S/7/Gerada"}));
    EXPECT_TRUE(ui::SaveScreenshot(w, QStringLiteral("FaturamentoDetalheDevolucao.png")));

    // The entry note in typing on its NF-e record, as the emitter keeps it until it is sent.
    db.exec(QStringLiteral(
                "INSERT INTO TARVO_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, SEQUENCIAL_NOTA, TIPO_NOTA, "
                "EMITENTE) VALUES (9901, 'D', :N, 'NE', 0)"),
            {{QStringLiteral("N"), entrada}});
    // Completes the tie in both directions: the NF-e record names the note through
    // SEQUENCIAL_NOTA, and the note now names record 9901. The deletion below must work with that
    // tie in place.
    db.exec(QStringLiteral(
                "UPDATE TARVO_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 9901 WHERE SEQUENCIAL_NOTA_ENTRADA = ") +
            entrada);
    // Only a row of no known type: nothing to return, both notes go with their items and tax lines.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_DEVOLUCAO SET TIPO = 'X' WHERE ID_ACERTO = 403"));
    // The same call that generated the notes now deletes them, as no row of a known type is left
    // to return.
    w.GeraDevolucao();
    EXPECT_TRUE(Saida().isNull());
    EXPECT_TRUE(Entrada().isNull());
    EXPECT_EQ(notasDevolucao(), QStringList());
    // Exit tables are checked with the demo's notes left out, by the clause made in SetUp. It
    // works on the items and the tax lines because they hold the same key column.
    for (const char* tabela :
         {"TARVO_MAT.NOTA_SAIDA", "TARVO_MAT.ITEM_NOTA_SERVICO", "TARVO_FIS.TRIBUTACAO_SAIDA"})
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabela) + outras).toInt(), 0)
            << tabela;
    // The entry tables are filtered by the deleted note's key, as other entry notes must stay.
    for (const char* tabela :
         {"TARVO_MAT.NOTA_ENTRADA", "TARVO_PEC.ITEM_DESCRICAO_NOTA", "TARVO_MAT.TRIBUTACAO_ENTRADA"})
        EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SEQUENCIAL_NOTA_ENTRADA = %2")
                            .arg(QLatin1String(tabela), entrada))
                      .toInt(),
                  0)
            << tabela;

    // A legal entity's exit note printed, then every return deleted: the note is refused and stays;
    // cancelled, it is only unlinked.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET ACERTO_PESSOA_JURIDICA = 1 WHERE ID_ACERTO = 403"));
    // Makes the row a known type again, so the call below has something to return and creates a
    // new exit note for the refusal to act on.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO_DEVOLUCAO SET TIPO = 'C' WHERE ID_ACERTO = 403"));
    w.GeraDevolucao();
    EXPECT_TRUE(Entrada().isNull());
    // With no return left, the next call would delete the exit note, which the situation set below
    // does not allow.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_DEVOLUCAO"));
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'") + outras);
    // The refusal shows a message and then throws Abort, so both are checked, followed by the link
    // that must have survived.
    EXPECT_THROW(w.GeraDevolucao(), platform::Abort);
    EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("A NF de Devolução (")))
        << dialogs.LastText().toStdString();
    EXPECT_FALSE(Saida().isNull());
    db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SITUACAO = 'C'") + outras);
    w.GeraDevolucao();
    // For the cancelled note only the link is cleared. The count of 1 in the next check shows that
    // its row stays in the table.
    EXPECT_TRUE(Saida().isNull());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA") + outras).toInt(), 1);
}

// Asks only for the next exit number, without generating a note, under each mix of NF-e use,
// environment, method, numbering control and activity. The stored notes have a different highest
// number in each series, so the answer tells which of them were counted.
TEST_F(DevolucaoAcertoTest, ExitNoteNumbering)
{
    struct Caso
    {
        const char* nome;
        int utilizaNfe;
        int ambiente;
        const char* calculo;
        int controla;
        const char* ramo;
        double esperado; // 0: the note's own key
    };
    // Stored: exit notes NFE/1 41, NF/2 12, NF/9 30 and NFS/5 50; the entry invoices stay below 12.
    const Caso casos[] = {
        {"NF-e in production: the generator, whatever the method", 1, 1, "METODO_A", 1, "", 51},
        {"METODO_A outside production: the key", 1, 2, "METODO_A", 1, "", 0},
        {"METODO_I without NF-e: the key", 0, 0, "METODO_I", 0, "", 0},
        {"controlled: greatest of the series' exit and entry notes + 1", 1, 2, "METODO_C", 1, "", 42},
        {"not controlled, a plant: NF notes of the return series", 1, 2, "METODO_C", 0, "FRIG", 13},
        {"not controlled, other activity: every NF note", 1, 2, "METODO_C", 0, "COMERCIO", 31},
        {"not controlled, no method: by series", 1, 2, "", 0, "COMERCIO", 13},
    };
    const QString nota = QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, "
                                        "CODIGO_EMPRESA, ESPECIE, SERIE, NOTA_SAIDA) "
                                        "VALUES (:K, 1, :E, :S, :N)");
    // The species is in lower case on purpose: the controlled case expects 42, so this note has to
    // count as NFE whatever its case.
    db.exec(nota, {{"K", 900}, {"E", "nfe"}, {"S", "1"}, {"N", 41}});
    db.exec(nota, {{"K", 901}, {"E", "NF"}, {"S", "2"}, {"N", 12}});
    db.exec(nota, {{"K", 902}, {"E", "NF"}, {"S", "9"}, {"N", 30}});
    db.exec(nota, {{"K", 903}, {"E", "NFS"}, {"S", "5"}, {"N", 50}});
    // Makes series 2 the return series, so the cases counting by it find note 12 and not note 30
    // of series 9.
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.PARAMETROS SET SERIE_DEVOLUCAO_ENTRADA = '2' WHERE CODIGO_EMPRESA = 1"));
    // No restore between cases: each one sets the method, the control flag and the activity anew,
    // and no note is generated, so nothing carries over.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // An empty method is stored as NULL, which is how the "no method" case stands for a
        // configuration without one.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"),
                {{"C", *c.calculo ? QVariant(QString::fromLatin1(c.calculo)) : QVariant()}});
        db.exec(QStringLiteral(
                    "UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = :C WHERE CODIGO_EMPRESA = 1"),
                {{"C", c.controla}});
        db.exec(QStringLiteral("UPDATE TARVO_FIS.EMPRESA SET RAMO_ATIVIDADE = :R WHERE CODIGO_EMPRESA = 1"),
                {{"R", QString::fromLatin1(c.ramo)}});
        ContextoDevolucao contexto = Contexto();
        contexto.utilizaNfe = c.utilizaNfe;
        contexto.tipoAmbiente = c.ambiente;
        // 777 is the key offered for the new note. It comes back as the number where the numbering
        // falls to the key, and differs from all the other expected numbers.
        const NumeroNotaSaida n = DevolucaoAcerto(contexto).ProximoNumeroNFSaida(777);
        EXPECT_EQ(n.numero, c.esperado == 0 ? 777 : c.esperado);
        // Species and series stay NFE/1 in every case, also where the number was counted over NF
        // notes.
        EXPECT_EQ(n.especie.toString() + "/" + n.serie.toString(), QStringLiteral("NFE/1"));
    }
    // A number ending in six zeros is never issued.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = 'METODO_C'"));
    // Puts the counting back on the NFE/1 notes, so that changing note 900 moves the next number.
    db.exec(QStringLiteral(
        "UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 1 WHERE CODIGO_EMPRESA = 1"));
    // After 999999 comes 1000000, which is passed over for 1000001, and 1999999 goes to 2000001 in
    // the same way. If 1000000 is already stored, the next is plainly 1000001. 100000 ends in only
    // five zeros and is issued.
    for (auto [ultima, proxima] : {std::pair{999999, 1000001}, std::pair{1999999, 2000001},
                                   std::pair{1000000, 1000001}, std::pair{99999, 100000}}) {
        db.exec(QStringLiteral(
                    "UPDATE TARVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = :N WHERE SEQUENCIAL_NOTA_SAIDA = 900"),
                {{"N", ultima}});
        EXPECT_EQ(DevolucaoAcerto(Contexto()).ProximoNumeroNFSaida(777).numero, proxima) << ultima;
    }
}

// Generates a return under each configuration and reads the number, series and species stored on
// the entry note. The number either continues a series or is the note's own key, and the species
// tells the livestock series, NF, from the raw-material one, NFE.
TEST_F(DevolucaoAcertoTest, EntryNoteNumbering)
{
    struct Caso
    {
        const char* nome;
        int utilizaNfe;
        int ambiente;
        const char* calculo;
        const char* serie;
        int controla;
        const char* esperado; // number/series/species; "K" for the note's own key
    };
    // Method, series and control are all varied: METODO_C gives 6 in series 1 but the key in
    // series 3, even with control on. METODO_A uses the raw-material series when numbering is
    // controlled or NF-e is in production, and the key when neither holds.
    const Caso casos[] = {
        {"METODO_C without production: the livestock series continues", 1, 2, "METODO_C", "1", 1, "6/1/NF"},
        {"METODO_C, series 3: the key", 0, 0, "METODO_C", "3", 1, "K/3/NF"},
        {"controlled numbering: the raw-material series", 1, 2, "METODO_A", "1", 1, "6/1/NFE"},
        {"NF-e in production: the raw-material series", 1, 1, "METODO_A", "1", 0, "6/1/NFE"},
        {"neither: the key", 1, 2, "METODO_A", "1", 0, "K/1/NF"},
    };
    Devolve(QStringLiteral("C"), 1, 1, 100);
    // Each case stores notes, which would move the next number of the series, so all of them start
    // from this copy to be able to expect the same 6.
    const CopiaDoBanco inicio(db.session().engine()->handle());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        inicio.Restaura(db.session().engine()->handle());
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"),
                {{"C", QString::fromLatin1(c.calculo)}});
        db.exec(QStringLiteral(
                    "UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = :C WHERE CODIGO_EMPRESA = 1"),
                {{"C", c.controla}});
        db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET SERIE = :S WHERE CODIGO_EMPRESA = 1"),
                {{"S", QString::fromLatin1(c.serie)}});
        ContextoDevolucao contexto = Contexto();
        contexto.utilizaNfe = c.utilizaNfe;
        contexto.tipoAmbiente = c.ambiente;
        Gera(contexto);
        const QString chave = Entrada().toString();
        EXPECT_EQ(Valor("SELECT NOTA_ENTRADA || '/' || SERIE || '/' || ESPECIE FROM TARVO_MAT.NOTA_ENTRADA "
                        "WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                        chave)
                      .toString(),
                  QString::fromLatin1(c.esperado).replace(QStringLiteral("K"), chave));
    }
}

TEST_F(DevolucaoAcertoTest, AReturnNotesNumberHeldByANoteOfTheOtherTableGivesWay)
{
    // Counted over entry notes only (the livestock series) or the note's own key, the number may
    // already be a note's of the other table: the next free one of its species and series is stored.
    Devolve(QStringLiteral("C"), 1, 1, 100);
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET SERIE = '1' WHERE CODIGO_EMPRESA = 1"));
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = 'METODO_C'"));
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 0 WHERE CODIGO_EMPRESA = 1"));
    // The entry return would take 6 in NF/1 (see EntryNoteNumbering): a manual note holds it.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ESPECIE, "
                           "SERIE, NOTA_SAIDA, ORIGEM) VALUES (900, 1, 'nf', '1', 6, 'M')"));
    // The same context serves both generations of this test; only the stored configuration changes
    // between them.
    ContextoDevolucao contexto = Contexto();
    Gera(contexto);
    EXPECT_EQ(Valor("SELECT NOTA_ENTRADA || '/' || SERIE || '/' || ESPECIE FROM TARVO_MAT.NOTA_ENTRADA "
                    "WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                    Entrada().toString())
                  .toString(),
              QStringLiteral("7/1/NF"));

    // The exit return of METODO_A outside production takes its key: an entry note holds the next one.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = 'METODO_A'"));
    // Without its link the settlement has no exit note to regenerate, so the next run creates one
    // with a new key, which here is also the number it first tries.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET SEQ_NOTA_SAIDA_DEVOLUCAO = NULL WHERE ID_ACERTO = 403"));
    // NEXTVAL uses up a value, so the generation will get the one after it: if this reads 20, the
    // new note's key is 21. Nothing may draw from the sequence between this line and the second
    // Gera.
    const double chave =
        Valor(QStringLiteral("SELECT TARVO_MAT.SQ_NOTA_SAIDA.NEXTVAL FROM DUAL")).toDouble() + 1;
    const QVariant saida = Valor(QStringLiteral("SELECT ESPECIE_DEV_MATERIA_PRIMA || '|' || SERIE_DEV_MATERIA_PRIMA "
                                                "FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
    // The pair was read in one query as "species|series"; index 0 is the species and index 1 the
    // series.
    const QStringList especieSerie = saida.toString().split(QLatin1Char('|'));
    // Occupies the predicted number with an entry note, unless one of that species and series
    // already holds it. Either way the number is taken when the generation runs.
    db.exec(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, ESPECIE, "
                           "SERIE, NOTA_ENTRADA, ORIGEM) SELECT 901, 1, :E, :S, :N, 'F' FROM DUAL WHERE NOT EXISTS "
                           "(SELECT 1 FROM TARVO_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1 AND NOTA_ENTRADA = :N AND "
                           "UPPER(ESPECIE) = UPPER(:E) AND SERIE = :S AND ORIGEM IN ('F', 'D'))"),
            {{"E", especieSerie.value(0)}, {"S", especieSerie.value(1)}, {"N", chave}});
    Gera(contexto);
    // Confirms the predicted key. Had it been another, the number would not have clashed and the
    // checks below would prove nothing.
    ASSERT_EQ(Saida().toDouble(), chave);
    const double numero =
        Valor("SELECT NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + Saida().toString())
            .toDouble();
    EXPECT_NE(numero, chave);
    const QVariantMap binds{{"E", especieSerie.value(0)}, {"S", especieSerie.value(1)}, {"N", numero}};
    // Adds up the holders of the new number in both tables, for the same company, species and
    // series. The sum must be 1, the exit note itself; 2 would mean it still shares its number
    // with another note.
    EXPECT_EQ(db.value(QStringLiteral("SELECT (SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1 "
                                      "AND ORIGEM IN ('F', 'D') AND NOTA_ENTRADA = :N AND UPPER(ESPECIE) = UPPER(:E) "
                                      "AND SERIE = :S) + (SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE "
                                      "CODIGO_EMPRESA = 1 AND NOTA_SAIDA = :N AND UPPER(ESPECIE) = UPPER(:E) AND "
                                      "SERIE = :S) FROM DUAL"),
                       binds)
                  .toInt(),
              1);
}

// A failure inside the exit note leaves nothing of the run: no note, link, item, tax line or
// deduction, the earlier notes as they were, and the replication mode off.
TEST_F(DevolucaoAcertoTest, AFailedExitNoteLeavesNothingOfItsRun)
{
    // The dumps read through the raw handle, on the same connection as the session, so they would
    // also see changes not yet committed.
    sqlite3* banco = db.session().engine()->handle();
    Devolve(QStringLiteral("C"), 1, 3, 1850.35);
    {
        // The failure lasts as long as this object: it covers both runs of the block and is gone
        // when the block ends, which lets the generation after it succeed.
        PacoteComFalha falha(QStringLiteral("TARVO_FIS.PKG_TRIBUTACAO_SAIDA.GERA_TRIBUTACAO_DEVOLUCAO_GADO"));
        const QStringList antes = Despejo(banco);
        // Caught by hand and not with EXPECT_THROW, because the message is checked as well: the
        // step's own prefix, then the database error, joined by a carriage return.
        try {
            Gera();
            ADD_FAILURE() << "generated";
        } catch (const platform::DatabaseError& e) {
            EXPECT_EQ(e.message().toStdString(),
                      "Erro ao gerar a Nota de Saída: \rORA-20099: falha simulada");
        }
        EXPECT_FALSE(db.database().InTransaction());
        EXPECT_EQ(DiferencaDespejo(antes, Despejo(banco)), QString());

        // Inside a caller's unit of work: nothing committed, the caller rolls it all back.
        db.database().StartTransaction();
        // With the caller's transaction open, the failed run must neither commit nor roll back.
        // The transaction has to be still open afterwards, and it is the caller's Rollback that
        // brings the dump back to its first state.
        EXPECT_THROW(Gera(), platform::DatabaseError);
        EXPECT_TRUE(db.database().InTransaction());
        db.database().Rollback();
        EXPECT_EQ(DiferencaDespejo(antes, Despejo(banco)), QString());
    }
    // A regeneration that fails keeps the notes generated before.
    Gera();
    Devolve(QStringLiteral("C"), 2, 1, 1500);
    // Taken after the new return is added, so that row is in both dumps and a difference can come
    // only from the failed run.
    const QStringList gerado = Despejo(banco);
    // Fails the same step again, this time while updating existing notes; the items and totals of
    // the first generation must come back.
    PacoteComFalha falha(QStringLiteral("TARVO_FIS.PKG_TRIBUTACAO_SAIDA.GERA_TRIBUTACAO_DEVOLUCAO_GADO"));
    EXPECT_THROW(Gera(), platform::DatabaseError);
    EXPECT_EQ(DiferencaDespejo(gerado, Despejo(banco)), QString());
    EXPECT_FALSE(ModoReplicacao());
}

// Every statement of a first generation made to fail in turn: each run leaves every table as it
// was, no transaction open and the replication mode off.
TEST_F(DevolucaoAcertoTest, FailingAtEachStatementLeavesEverythingAsItWas)
{
    // Learns from one good run how many statements a generation takes, then repeats it that many
    // times, failing one statement further on each time. Statements added to the generation later
    // are covered without changing the test.
    sqlite3* banco = db.session().engine()->handle();
    db::sqlite::Engine& engine = *db.session().engine();
    Devolve(QStringLiteral("C"), 1, 3, 1850.35);
    const CopiaDoBanco inicio(banco);
    // Taken before the good run below, like the copy above, so both describe the state without
    // notes that each failed run has to return to.
    const QStringList antes = Despejo(banco);
    const qint64 primeiro = engine.statementsRun();
    Gera();
    // The difference between two readings of the engine's counter, so the statements run during
    // the set-up are not included.
    const qint64 comandos = engine.statementsRun() - primeiro;
    // Guards the loop: with few or no statements counted it would pass while testing next to
    // nothing.
    ASSERT_GT(comandos, 10);
    for (qint64 n = 1; n <= comandos; ++n) {
        SCOPED_TRACE(n);
        // Also needed for the first round, since the good run has left its notes behind. The copy
        // holds only the main database, so anything a run left in temporary tables would stay and
        // show in the comparison.
        inicio.Restaura(banco);
        engine.failStatement(n);
        QString mensagem;
        try {
            Gera();
        } catch (const platform::Exception& e) {
            mensagem = e.message();
        }
        // Disarmed before the checks, so that a failure that was never reached cannot hit a later
        // statement.
        engine.failStatement(0);
        // An empty message means that no exception came out: the failure was swallowed or never
        // happened, and the run ended as if all were well.
        EXPECT_FALSE(mensagem.isEmpty()) << "went through";
        EXPECT_FALSE(db.database().InTransaction());
        EXPECT_FALSE(ModoReplicacao());
        const QString diferenca = DiferencaDespejo(antes, Despejo(banco));
        // Stops at the first statement that leaves a trace and prints the error with the rows
        // added or gone, so the output is not filled with the same rows for each later statement.
        if (!diferenca.isEmpty()) {
            ADD_FAILURE() << mensagem.toStdString() << "\n" << diferenca.toStdString();
            return;
        }
    }
}

// Records the returns as an occurrence of the settlement and checks that there is one for all of
// them, that repeating the call does not add another, and that it goes away with the returns.
TEST_F(DevolucaoAcertoTest, TheReturnOccurrence)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET CODIGO_OCORRENCIA_DEV_PFISICA = 1, "
                           "OBS_OCORRENCIA_DEV_PFISICA = 'Devolução de gado' WHERE CODIGO_EMPRESA = 1"));
    Devolve(QStringLiteral("C"), 1, 3, 1850.35);
    Devolve(QStringLiteral("C"), 2, 1, 1500);
    DevolucaoAcerto(Contexto()).GeraOcorrenciaDevolucao();
    // The second call is deliberate: the COUNT(*)=1 below fails if it adds an occurrence beside
    // the first.
    DevolucaoAcerto(Contexto()).GeraOcorrenciaDevolucao();
    const QString invoice =
        Valor(QStringLiteral("SELECT ID_ACERTO_NOTA_FISCAL FROM TARVO_PEC.ACERTO_NOTA_FISCAL "
                             "WHERE ID_ACERTO = 403 AND TIPO_NOTA = 'F'"))
            .toString();
    // The value covers both returns, 5,551.05 + 1,500.00 = 7,051.05; the code and the text are
    // those set in the parameters above. With a single row, each MAX is just that row's value.
    EXPECT_EQ(
        Colunas(
            QStringLiteral(
                "COUNT(*), MAX(VALOR), MAX(CODIGO_OCORRENCIA), MAX(OBSERVACAO), MAX(ID_ACERTO_NOTA_FISCAL)"),
            QStringLiteral("TARVO_PEC.OCORRENCIA_ACERTO"),
            QStringLiteral("ID_ACERTO = 403 AND DEVOLUCAO = 1")),
        (QStringList{"COUNT(*)=1", "MAX(VALOR)=7051.05", "MAX(CODIGO_OCORRENCIA)=1",
                     "MAX(OBSERVACAO)=Devolução de gado", "MAX(ID_ACERTO_NOTA_FISCAL)=" + invoice}));
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_DEVOLUCAO"));
    // With no returns left, the same call has to remove the occurrence it made before.
    DevolucaoAcerto(Contexto()).GeraOcorrenciaDevolucao();
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.OCORRENCIA_ACERTO WHERE DEVOLUCAO = 1")).toInt(),
        0);
}

} // namespace
