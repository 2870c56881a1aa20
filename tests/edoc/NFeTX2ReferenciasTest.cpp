// The documents an NF-e's TX2 text refers to, one source at a time, on the demo database: what
// names the referenced document (its key, or its issuer and number), in the order of the sources.
#include "TestDb.h"
#include "database/ReferenceDatabase.h"
#include "edoc/NFeTX2.h"

#include <gtest/gtest.h>

namespace {

// Loads the demo rows, pins the dates and access keys that references are made from, and compares
// the text written for a note with an expected list of fields. The constructor leaves some notes
// with a key and others without one, and that decides which form of reference a case expects. The
// cases of the first test add their rows inside a transaction, take the generated text from
// referencias and the expected one from linhas, and roll back, so that the next case starts from
// the fixture's state again. The old field names and the producer without registration are checked
// apart.
class NFeTX2Referencias : public ::testing::Test
{
protected:
    NFeTX2Referencias()
    {
        database::LoadDemo(db.session());
        database::LoadOutgoingInvoiceDemo(db.session());
        // Fixed dates; the settlement notes 403 (in typing) and 404 (authorised, by key).
        db.exec(QStringLiteral(
            "UPDATE TARVO_NFE.NOTA_FISCAL SET DATA_EMISSAO = TO_DATE('10/01/2024', 'DD/MM/YYYY')"));
        // AND binds tighter than OR, so this clears the key of note 7022 and of entry note 403,
        // but not of another kind of note that has sequence 403. Without a key these two are
        // expected by issuer, month, model, series and number.
        db.exec(
            QStringLiteral("UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'D', CHAVE_ACESSO = NULL "
                           "WHERE ID_NOTA_FISCAL IN (7022) OR SEQUENCIAL_NOTA = 403 AND TIPO_NOTA = 'NE'"));
        // The key holds the same facts that the by-number fields spell out: 51 for the state, 2401
        // for January 2024, then the CNPJ, model 55, series 001 and number 000000007.
        db.exec(QStringLiteral(
            "UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '51240112345678000276550010000000071000070210' "
            "WHERE ID_NOTA_FISCAL = 7021"));
        db.exec(QStringLiteral(
            "UPDATE TARVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '50240112345678000195550010000000041000004045' "
            "WHERE SEQUENCIAL_NOTA = 404 AND TIPO_NOTA = 'NE'"));
        // The entry note has its own copy of the key. It must be the same text as in NOTA_FISCAL
        // above, so that chave404 is right whichever of the two tables a source reads.
        db.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = "
                               "'50240112345678000195550010000000041000004045' "
                               "WHERE SEQUENCIAL_NOTA_ENTRADA = 404"));
        // Only 403's settlement keeps its producer note.
        db.exec(QStringLiteral(
            "UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET DATA_EMISSAO = TO_DATE('08/01/2024', 'DD/MM/YYYY')"));
        // A producer note still linked to another settlement could add a part to the cases on that
        // settlement's entry note. The case on the producer's electronic note links number 404
        // again by itself.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET ID_ACERTO = NULL WHERE "
                               "ID_NOTA_FISCAL_PRODUTOR <> 403"));
    }

    // The tests know entry notes by their sequence, but the generator takes the NOTA_FISCAL id, so
    // it is looked up. The table of cases calls this while it is being built, before the
    // statements of a case run.
    QVariant entrada(int acerto) const
    {
        return db.value(
            QStringLiteral(
                "SELECT ID_NOTA_FISCAL FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :A"),
            {{QStringLiteral("A"), acerto}});
    }

    // The parts written, one line each, as text that shows in a failure.
    std::string referencias(const QVariant& nota, bool antigo = false)
    {
        QStringList texto;
        // The generator fills the list it is given, so a new list for each call keeps the calls
        // apart. The id goes as a double, and a QVariant without a value would become 0 here.
        edoc::gerarReferenciasTX2NFe(texto, nota.toDouble(), antigo);
        return texto.join(QLatin1Char('\n')).toStdString();
    }

    TestDb db;
};

// Taking the list by value means that a copy is bracketed: por403 stays bare and serves two cases.
// Two documents are two bracketed groups joined with +, not one group with both sets of fields.
QStringList parte(QStringList campos)
{
    campos.prepend(QStringLiteral("INCLUIRPARTE=Nref"));
    campos.append(QStringLiteral("SALVARPARTE=Nref"));
    return campos;
}

// Uses the same separator as referencias, with none after the last line, so both sides compare as
// plain strings and a wrong order of parts fails as surely as a wrong field.
std::string linhas(const QStringList& texto)
{
    return texto.join(QLatin1Char('\n')).toStdString();
}

// The form expected follows the key: 404 and 7021 have one and give a single refNFe_BA02 line,
// while 403 and 7022 have none and give six fields. A fiscal-printer coupon has its own fields,
// padded with zeros: register 7 becomes 007 and coupon 1234 becomes 001234.
TEST_F(NFeTX2Referencias, EachSourceNamesItsDocumentsByKeyOrByNumber)
{
    const QString chave404 = QStringLiteral("refNFe_BA02=50240112345678000195550010000000041000004045");
    const QStringList por403 = {QStringLiteral("cUF_BA04=50"),
                                QStringLiteral("AAMM_BA05=2401"),
                                QStringLiteral("CNPJ_BA06=12345678000195"),
                                QStringLiteral("mod_BA07=55"),
                                QStringLiteral("serie_BA08=1"),
                                QStringLiteral("nNF_BA09=3")};
    const QStringList por7022 = {QStringLiteral("cUF_BA04=51"),
                                 QStringLiteral("AAMM_BA05=2401"),
                                 QStringLiteral("CNPJ_BA06=12345678000276"),
                                 QStringLiteral("mod_BA07=55"),
                                 QStringLiteral("serie_BA08=1"),
                                 QStringLiteral("nNF_BA09=8")};
    // A producer note without a key goes by a separate set of fields, with the producer's CPF and
    // registration. Its month, 2401, comes from the 08/01/2024 set in the constructor.
    const QStringList produtor403 = {
        QStringLiteral("cUF_BA11=50"),          QStringLiteral("AAMM_BA12=2401"),
        QStringLiteral("CPF_BA14=98765432100"), QStringLiteral("IE_BA15=283234563"),
        QStringLiteral("mod_BA16=04"),          QStringLiteral("serie_BA17=1"),
        QStringLiteral("nNF_BA18=7403")};
    const QString terceiro = QStringLiteral("35240199888777000166550010000123451000123458");
    const struct
    {
        const char* caso;
        // Run in this order before the text is asked for. The order matters where a statement uses
        // a row of the one before, as the coupon case does with its PDV row.
        QStringList preparo;
        QVariant nota;
        QStringList esperado;
    } casos[] = {
        // A complement of an entry note comes before the settlement's producer note.
        {"complemento de nota de entrada",
         {QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL_CCE (ID_NOTA_FISCAL_CCE, ID_NOTA_FISCAL) "
                         "SELECT A.ID_NOTA_FISCAL, B.ID_NOTA_FISCAL FROM TARVO_MAT.NOTA_ENTRADA A, "
                         "TARVO_MAT.NOTA_ENTRADA B "
                         "WHERE A.SEQUENCIAL_NOTA_ENTRADA = 403 AND B.SEQUENCIAL_NOTA_ENTRADA = 404")},
         entrada(403),
         parte({chave404}) + parte(produtor403)},
        {"fatura complementar do acerto",
         {QStringLiteral(
             "UPDATE TARVO_PEC.ACERTO SET SEQUENCIAL_NOTA_COMPLEMENTO = 405 WHERE ID_ACERTO = 403")},
         entrada(405),
         parte(por403)},
        {"nota devolvida",
         {QStringLiteral("INSERT INTO TARVO_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, "
                         "ID_NOTA_FISCAL_REFERENCIADA) VALUES (7004, 7021)")},
         7004,
         parte({QStringLiteral("refNFe_BA02=51240112345678000276550010000000071000070210")})},
        {"devolução do acerto",
         {QStringLiteral(
             "UPDATE TARVO_PEC.ACERTO SET SEQ_NOTA_SAIDA_DEVOLUCAO = 7022 WHERE ID_ACERTO = 404")},
         7022,
         parte({chave404})},
        {"documento da nota de entrada",
         {QStringLiteral("INSERT INTO TARVO_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, "
                         "SEQUENCIAL_NOTA_ENTRADA, CHAVE_ACESSO) VALUES (1, 405, '%1')")
              .arg(terceiro),
          QStringLiteral(
              "INSERT INTO TARVO_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, "
              "SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_FISCAL_REFERENCIADA) SELECT 2, 405, ID_NOTA_FISCAL "
              "FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 403")},
         entrada(405),
         parte({QStringLiteral("refNFe_BA02=") + terceiro}) + parte(por403)},
        {"cupom de impressora fiscal",
         {QStringLiteral("INSERT INTO TARVO_FIN.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, CODIGO, NOME) VALUES "
                         "(1, 2, 7, 'Caixa 7')"),
          QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PDV = 1, NUMERO_CUPOM_FISCAL = 1234 "
                         "WHERE SEQUENCIAL_NOTA_SAIDA = 7004")},
         7004,
         parte({QStringLiteral("mod_BA21=2D"), QStringLiteral("nECF_BA22=007"),
                QStringLiteral("nCOO_BA23=001234")})},
        {"NFC-e substituída",
         {QStringLiteral("INSERT INTO TARVO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, CHAVE_ACESSO) "
                         "VALUES (20, 2, '51240112345678000276650010000012341000012349')"),
          QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET ID_CUPOM = 20 WHERE SEQUENCIAL_NOTA_SAIDA = 7022")},
         7022,
         parte({QStringLiteral("refNFe_BA02=51240112345678000276650010000012341000012349")})},
        {"nota do produtor eletrônica",
         {QStringLiteral("UPDATE TARVO_PEC.NOTA_FISCAL_PRODUTOR SET ID_ACERTO = 404, "
                         "CHAVE_ACESSO = '50240198765432100001550010000074041000074047' WHERE "
                         "ID_NOTA_FISCAL_PRODUTOR = 404")},
         entrada(404),
         parte({QStringLiteral("refNFe_BA02=50240198765432100001550010000074041000074047")})},
        // The goods exported came by another party's note, by its key, and by the company's own
        // remittance, by its number.
        {"exportação indireta e retorno",
         {QStringLiteral(
              "UPDATE TARVO_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = '%1' WHERE SEQUENCIAL_NOTA_ENTRADA = 403")
              .arg(terceiro),
          QStringLiteral("INSERT INTO TARVO_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, "
                         "SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 7005, 403)"),
          QStringLiteral("INSERT INTO TARVO_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, "
                         "SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA) VALUES (2, 7005, 7022)")},
         7004,
         parte({QStringLiteral("refNFe_BA02=") + terceiro}) + parte(por7022)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The cases share notes, such as 405 and 7022, so what one of them adds must be undone.
        // Rows left behind could show up as extra parts in a later case on the same note.
        db.session().StartTransaction();
        for (const QString& sql : c.preparo)
            db.exec(sql);
        // EXPECT and not ASSERT: a failed ASSERT would leave the function before the Rollback,
        // with the transaction still open.
        EXPECT_EQ(referencias(c.nota), linhas(c.esperado));
        db.session().Rollback();
    }
}

TEST_F(NFeTX2Referencias, OldLayoutNamesProducerNotesWithItsOwnFields)
{
    // No rows are added here: the producer note that the constructor left on settlement 403 is the
    // one reference. The values are those of produtor403 in the test above, and the flag changes
    // just the field names.
    EXPECT_EQ(referencias(entrada(403), true),
              linhas(parte({QStringLiteral("cUF_B20b=50"), QStringLiteral("AAMM_B20c=2401"),
                            QStringLiteral("CPF_B20e=98765432100"), QStringLiteral("IE_B20f=283234563"),
                            QStringLiteral("mod_B20f=04"), QStringLiteral("serie_B20g=1"),
                            QStringLiteral("nNF_B20ha=7403")})));
    // A producer without registration is named exempt.
    db.exec(
        QStringLiteral("UPDATE TARVO_PEC.PECUARISTA SET INSCRICAO_PRODUTOR = NULL WHERE ID_ENTIDADE = 1003"));
    EXPECT_NE(referencias(entrada(403)).find("IE_BA15=ISENTO"), std::string::npos);
}

} // namespace
