/*
 * Exercises the receivables rules that the database itself applies: rows go in and out by plain
 * SQL, and the checks read what became of titles, receipts, conversions, instructions and cheques.
 * A test first lays down titles and reference rows through the fixture's helpers, then performs an
 * operation, then usually undoes it and expects the earlier state back. Several columns or rows
 * are often folded into one string with '|' or LISTAGG, so that a single comparison covers them
 * all. The last two tests open a second session on the same database to check what is private to a
 * session and what is shared.
 */
#include "RecebiveisFixture.h"

#include "database/ReferenceDatabase.h"

namespace {

// A NULL column comes out as empty text, so expectations of "" or QString() stand for NULL.
QString texto(const QVariant& v)
{
    return v.toString();
}

} // namespace

// A title of 1000 gets 600 and then 400. Only the receipt that completes the value writes it off,
// and the write-off carries that receipt's date, type and user. Deleting it must clear them all
// again.
TEST_F(Recebiveis, ReceiptsOfEachRoadWriteTheTitleOffAndTakingOneBackReopensIt)
{
    TiposBaixa();
    // The expected user is read from the session, so the checks hold under whatever login the
    // tests run with.
    const QString usuario = db.session().engine()->user();
    struct Caso
    {
        const char* nome;
        // The mixed pair in the last case shows that the received total adds up over the roads:
        // 600 from the bank and 400 by cheque close the same title.
        Via primeiro, segundo;
    } casos[] = {
        {"bank", Via::Banco, Via::Banco},
        {"direct", Via::Fatura, Via::Fatura},
        {"cheque", Via::Cheque, Via::Cheque},
        {"bank, then cheque", Via::Banco, Via::Cheque},
    };
    // NULL concatenates as nothing, so "600|||" reads as 600 received with no write-off date, type
    // or user.
    const QString situacao = QStringLiteral(
        "SELECT VALOR_RECEBIDO || '|' || TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY') || '|' || CODIGO_TIPO_BAIXA || "
        "'|' || USUARIO_BAIXA FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T");
    const QString aberto = QStringLiteral(
        "SELECT COUNT(*) FROM TARVO_FIN.V_TITULO_RECEBER_ABERTO WHERE SEQUENCIAL_TITULO_RECEBER = :T");
    int chave = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case takes a new key, because its title is inserted before the transaction starts
        // and outlives the roll-back.
        const QVariantMap t{{QStringLiteral("T"), ++chave}};
        Titulo(chave, 1000, dia(2025, 3, 10));
        // Starting here leaves the title outside the transaction. The roll-back below therefore
        // removes receipts and write-off but still finds a row, which reads "0|||".
        db.session().StartTransaction();
        Recebe(c.primeiro, chave, 600, dia(2025, 3, 1), 1);
        EXPECT_EQ(texto(db.value(situacao, t)), QStringLiteral("600|||"));
        // 600 + 400 reaches 1000, so the title takes 12/03/2025 and type 4 from this receipt, not
        // 01/03/2025 and type 1 from the first.
        Recebe(c.segundo, chave, 400, dia(2025, 3, 12), 4);
        EXPECT_EQ(texto(db.value(situacao, t)), QStringLiteral("1000|12/03/2025|4|%1").arg(usuario));
        EXPECT_EQ(db.value(aberto, t).toInt(), 0);
        // Taking the second receipt back reopens the title and records the cancelled write-off.
        for (const char* tabela : {"TARVO_FIN.RECEBIMENTO_TITULO", "TARVO_FIN.RECEBIMENTO_FATURA",
                                   "TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"})
            db.exec(
                QStringLiteral("DELETE FROM %1 WHERE SEQUENCIAL_TITULO_RECEBER = :T AND VALOR_BRUTO = 400")
                    .arg(QLatin1String(tabela)),
                t);
        // The road of the second receipt decides which table holds it, so the delete ran on all
        // three and matched nothing in the others. The filter on 400 spares the first receipt even
        // when both share a table, which is why 600 remains.
        EXPECT_EQ(texto(db.value(situacao, t)), QStringLiteral("600|||"));
        EXPECT_EQ(db.value(aberto, t).toInt(), 1);
        // The cancellation keeps the date of the lost write-off, but its value is the 400 of the
        // receipt taken back, not the 1000 of the title.
        EXPECT_EQ(texto(db.value(
                      QStringLiteral("SELECT TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY') || '|' || VALOR || '|' || "
                                     "USUARIO FROM TARVO_FIN.V_CANCELAMENTO_TIT_RECEBER WHERE "
                                     "SEQUENCIAL_TITULO_RECEBER = :T"),
                      t)),
                  QStringLiteral("12/03/2025|400|%1").arg(usuario));
        // The whole write-off goes with a roll-back.
        db.session().Rollback();
        EXPECT_EQ(texto(db.value(situacao, t)), QStringLiteral("0|||"));
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.V_RECEBIMENTO_TITULO_RECEBER "
                                          "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                           t)
                      .toInt(),
                  0);
        // Counted without a title filter: each case rolls its own cancellation back, so none may
        // be left from earlier cases either.
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CANCELAMENTO_TIT_RECEBER")).toInt(),
                  0);
    }
}

TEST_F(Recebiveis, AWrittenOffTitleIsNeverDeleted)
{
    TiposBaixa();
    // The number differs from the key so that the message below proves it shows both: NF77-1 and
    // 7.
    Titulo(7, 250, dia(2025, 3, 10), {{QStringLiteral("NUMERO_TITULO"), QStringLiteral("NF77-1")}});
    Recebe(Via::Fatura, 7, 250, dia(2025, 3, 5), 4);
    const QString apaga =
        QStringLiteral("DELETE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 7");
    // Falha hands back the error text of a statement and an empty string when it succeeds, which
    // the second use of the same DELETE relies on.
    EXPECT_EQ(
        Falha(apaga),
        QStringLiteral(
            "ORA-20122: Título a receber NF77-1 (chave 7) baixado em 05/03/2025: não pode ser excluído."));
    // The refused delete must leave the row itself untouched, so its value can still be read.
    EXPECT_EQ(Coluna(7, "VALOR").toDouble(), 250);
    // Once its receipt is taken back the title may go.
    db.exec(QStringLiteral("DELETE FROM TARVO_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = 7"));
    EXPECT_EQ(Falha(apaga), QString());
}

// An approval status is filled in only when the insert gives none. Case 1 is stored as "P", while
// case 2 keeps the "N" it came with.
TEST_F(Recebiveis, ANewManualTitleOfACompanyThatApprovesIsStoredAsBeingEdited)
{
    // Only company 1 gets a parameter row. Company 2 has none at all, and case 4 expects its
    // manual title to stay without a status.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, OBRIG_APROV_RECEBER_MANUAIS) VALUES "
        "(1, 1, 1)"));
    struct Caso
    {
        int chave, empresa;
        const char* origem;
        int manual;
        // An empty QVariant is inserted as NULL, that is, no status given by the caller.
        QVariant situacao;
        const char* guardada;
    } casos[] = {
        {1, 1, "D", 1, {}, "P"},
        {2, 1, "D", 1, QStringLiteral("N"), "N"},
        {3, 1, "F", 0, {}, ""},
        {4, 2, "D", 1, {}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        Titulo(c.chave, 10, dia(2025, 3, 10),
               {{QStringLiteral("CODIGO_EMPRESA"), c.empresa},
                {QStringLiteral("ORIGEM"), QString::fromLatin1(c.origem)},
                {QStringLiteral("MANUAL"), c.manual},
                {QStringLiteral("SITUACAO_APROVACAO"), c.situacao}});
        EXPECT_EQ(texto(Coluna(c.chave, "SITUACAO_APROVACAO")), QString::fromLatin1(c.guardada));
    }
}

// Titles 1 and 2 are converted into titles 3 and 4. The test converts, cancels and converts again
// with the same keys, then blocks the second cancel with a receipt on a new title.
TEST_F(Recebiveis, AConversionWritesOffItsOriginsAndItsCancelUndoesIt)
{
    TiposBaixa();
    Insere(QStringLiteral("TARVO_FIN.TIPO_BAIXA"), {{QStringLiteral("CODIGO_TIPO_BAIXA"), 13},
                                                    {QStringLiteral("TIPO"), QStringLiteral("V")},
                                                    {QStringLiteral("RECEBER"), 1}});
    // The amounts balance: title 1 has 900 - 100 = 800 open and title 2 has 600, together the 1400
    // of the two new titles of 700.
    Titulo(1, 900, dia(2025, 3, 10));
    Titulo(2, 600, dia(2025, 3, 15));
    Recebe(Via::Fatura, 1, 100, dia(2025, 3, 1), 4);
    // The receipt window staged title 1 with the second conversion type; title 2 was not staged here.
    db.exec(
        QStringLiteral("INSERT INTO WORK_RECEBIMENTO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE, "
                       "SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA) "
                       "VALUES (1, 1, 1, 13, 800, 800, DATE '2025-03-20')"));
    // Runs twice with fixed keys 3, 4 and conversion 1, which works only because the cancel in
    // between removes those rows. The item keys come from a sequence and need no such care.
    const auto converte = [&] {
        Titulo(3, 700, dia(2025, 4, 20), {{QStringLiteral("ORIGEM"), QStringLiteral("D")}});
        Titulo(4, 700, dia(2025, 5, 20), {{QStringLiteral("ORIGEM"), QStringLiteral("D")}});
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, DATA, "
                               "CODIGO_CLIENTE) VALUES (1, DATE '2025-03-20', 5)"));
        // An item fills either the origin or the destination column, so the column name is pasted
        // into the statement while the title is bound.
        for (const auto& [coluna, titulo] : {std::pair{"SEQUENCIAL_TITULO_ORIGEM", 1},
                                             {"SEQUENCIAL_TITULO_ORIGEM", 2},
                                             {"SEQUENCIAL_TITULO_DESTINO", 3},
                                             {"SEQUENCIAL_TITULO_DESTINO", 4}})
            db.exec(
                QStringLiteral(
                    "INSERT INTO TARVO_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, "
                    "SEQUENCIAL_CONVERSAO, %1) VALUES (TARVO_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL, 1, :T)")
                    .arg(QLatin1String(coluna)),
                {{QStringLiteral("T"), titulo}});
    };
    const QString situacao = QStringLiteral(
        "SELECT VALOR_RECEBIDO || '|' || TO_CHAR(DATA_BAIXA, 'DD/MM/YYYY') || '|' || CODIGO_TIPO_BAIXA FROM "
        "TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T");
    const auto de = [&](int titulo) { return texto(db.value(situacao, {{QStringLiteral("T"), titulo}})); };
    // Both deletes sit in one block so that they succeed or fail as one statement. With two
    // separate statements, a refusal in the second would leave the items already gone.
    const QString cancela =
        QStringLiteral("BEGIN DELETE FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER WHERE "
                       "SEQUENCIAL_CONVERSAO = 1; DELETE FROM TARVO_FIN.CONVERSAO_TITULO_RECEBER WHERE "
                       "SEQUENCIAL_CONVERSAO = 1; END;");
    converte();
    // Each origin is settled for what it still had open, on the conversion's date, with a type "V".
    EXPECT_EQ(de(1), QStringLiteral("900|20/03/2025|13"));
    // Title 2 has no staged row to name its type, so it gets type 3 instead of 13.
    EXPECT_EQ(de(2), QStringLiteral("600|20/03/2025|3"));
    // Each entry is title:gross:net. Title 1 shows 800, not 900, because the earlier receipt of
    // 100 is not settled again.
    EXPECT_EQ(texto(db.value(
                  QStringLiteral("SELECT LISTAGG(SEQUENCIAL_TITULO_RECEBER || ':' || VALOR_BRUTO || ':' || "
                                 "VALOR_LIQUIDO, ',') WITHIN GROUP (ORDER BY SEQUENCIAL_TITULO_RECEBER) FROM "
                                 "TARVO_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_CONVERSAO = 1"))),
              QStringLiteral("1:800:800,2:600:600"));
    // The inserts above leave TIPO_BAIXA out, so these values were put on the origin items while
    // the conversion was recorded.
    EXPECT_EQ(texto(db.value(QStringLiteral("SELECT LISTAGG(TIPO_BAIXA, ',') WITHIN GROUP (ORDER BY "
                                            "SEQUENCIAL_TITULO_ORIGEM) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER "
                                            "WHERE SEQUENCIAL_TITULO_ORIGEM IS NOT NULL"))),
              QStringLiteral("13,3"));

    // Cancelling it reopens the origins and removes the new titles.
    db.exec(cancela);
    // Title 1 goes back to 100, not 0: the receipt made before the conversion is not part of it
    // and stays.
    EXPECT_EQ(de(1), QStringLiteral("100||"));
    EXPECT_EQ(de(2), QStringLiteral("0||"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE "
                                      "SEQUENCIAL_TITULO_RECEBER IN (3, 4)"))
                  .toInt(),
              0);
    // One cancellation for each of the two origins; the new titles, which were never written off,
    // add none.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.V_CANCELAMENTO_TIT_RECEBER")).toInt(),
              2);

    // A new title already received keeps the whole conversion in place.
    converte();
    // 700 settles title 3 in full, and a written-off title refuses deletion.
    Recebe(Via::Fatura, 3, 700, dia(2025, 4, 2), 4);
    EXPECT_EQ(Falha(cancela),
              QStringLiteral(
                  "ORA-20122: Título a receber T3 (chave 3) baixado em 02/04/2025: não pode ser excluído."));
    // The origins stay settled as after the first conversion, and title 1 again has type 13
    // although its row was staged only once.
    EXPECT_EQ(de(1), QStringLiteral("900|20/03/2025|13"));
    // The count covers the two origin and two destination items, so the item deletion at the start
    // of the block was undone along with the rest.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER")).toInt(), 4);
}

// Inserting an instruction changes one field of title 1, and deleting the instruction restores the
// value it replaced. As each case ends where it began, all of them can share the one title.
TEST_F(Recebiveis, AnInstructionThatUpdatesItsTitlePutsBackWhatItReplacedWhenDeleted)
{
    // These values, with the 1000 above them, are what the "antes" entries of the cases must
    // match.
    Titulo(1, 1000, dia(2025, 3, 10),
           {{QStringLiteral("DESCONTO"), 2},
            {QStringLiteral("ABATIMENTO"), 20},
            {QStringLiteral("ID_ESPECIE_COBRANCA"), 4}});
    struct Caso
    {
        const char* nome;
        const char* campo;
        // A null pointer is stored as NULL. For the rebate it decides the direction: without it 20
        // + 50 gives 70, with "S" 20 - 20 gives 0.
        const char* tipoModificacao;
        int atualiza;
        // Free text that is read according to the field. In "1.234,50" the comma marks the
        // decimals and the point groups thousands, giving 1234.5; in "1500.75", with no comma, the
        // point marks the decimals.
        const char* complemento;
        // Any SQL expression over the title will do, not just a column name; the due date uses
        // TO_CHAR so that it compares as text.
        const char* coluna;
        const char* antes;
        const char* depois;
    } casos[] = {
        {"value", "V", nullptr, 1, "1.234,50", "VALOR", "1000", "1234.5"},
        {"value with a point", "V", nullptr, 1, "1500.75", "VALOR", "1000", "1500.75"},
        {"discount", "T", nullptr, 1, "3", "DESCONTO", "2", "3"},
        {"local company", "L", nullptr, 1, "2", "CODIGO_EMPRESA_LOCAL", "1", "2"},
        {"collection species", "I", nullptr, 1, "5", "ID_ESPECIE_COBRANCA", "4", "5"},
        {"rebate added", "A", nullptr, 1, "50", "ABATIMENTO", "20", "70"},
        {"rebate taken off", "A", "S", 1, "20", "ABATIMENTO", "20", "0"},
        {"due date", "D", nullptr, 1, "20/04/2025", "TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY')", "10/03/2025",
         "20/04/2025"},
        {"a code that does not update", "V", nullptr, 0, "5", "VALOR", "1000", "1000"},
        {"a complement without value", "V", nullptr, 1, ".", "VALOR", "1000", "1000"},
    };
    // Codes follow the order of the cases, starting at 1, and later steps rely on it: code 1 must
    // change the value and code 8 the due date. A case inserted or moved among the first eight
    // shifts them.
    int codigo = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Insere(QStringLiteral("TARVO_FIN.INSTRUCAO_COBRANCA"),
               {{QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), ++codigo},
                {QStringLiteral("CAMPO_MODIFICACAO"), QString::fromLatin1(c.campo)},
                {QStringLiteral("TIPO_MODIFICACAO"),
                 c.tipoModificacao ? QVariant(QString::fromLatin1(c.tipoModificacao)) : QVariant()},
                {QStringLiteral("ATUALIZA_TITULO"), c.atualiza}});
        Insere(QStringLiteral("TARVO_FIN.INSTRUCAO_TITULO"),
               {{QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), codigo},
                {QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), codigo},
                {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 1},
                {QStringLiteral("COMPLEMENTO"), QString::fromLatin1(c.complemento)}});
        // The last two cases expect no change here: one code has ATUALIZA_TITULO at 0, the other
        // has a complement holding only ".".
        EXPECT_EQ(texto(Coluna(1, c.coluna)), QString::fromLatin1(c.depois));
        db.exec(
            QStringLiteral("DELETE FROM TARVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :I"),
            {{QStringLiteral("I"), codigo}});
        EXPECT_EQ(texto(Coluna(1, c.coluna)), QString::fromLatin1(c.antes));
    }

    // Two value changes undone from the latest.
    for (const auto& [chave, complemento] : {std::pair{101, "1100"}, std::pair{102, "1200"}})
        Insere(QStringLiteral("TARVO_FIN.INSTRUCAO_TITULO"),
               {{QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), chave},
                {QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), 1},
                {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), 1},
                {QStringLiteral("COMPLEMENTO"), QString::fromLatin1(complemento)}});
    // Instruction 101 replaced 1000 and 102 replaced 1100. Removing 102 therefore gives 1100, not
    // the original 1000, which comes back only with the removal of 101.
    EXPECT_EQ(Coluna(1, "VALOR").toDouble(), 1200);
    db.exec(
        QStringLiteral("DELETE FROM TARVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 102"));
    EXPECT_EQ(Coluna(1, "VALOR").toDouble(), 1100);
    db.exec(
        QStringLiteral("DELETE FROM TARVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 101"));
    EXPECT_EQ(Coluna(1, "VALOR").toDouble(), 1000);

    // A complement that is no value is refused with the instruction.
    const struct
    {
        // Refers to the codes created by the loop above: 1 expects a number, 8 a date.
        int codigo;
        const char* complemento;
        const char* mensagem;
    } recusas[] = {
        {1, "mil", "ORA-20133: O complemento \"mil\" da instrução não é um número."},
        {8, "31/02/2025",
         "ORA-20132: O complemento \"31/02/2025\" da instrução não é uma data (DD/MM/AAAA)."},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.complemento);
        // Both attempts use key 200, which is free again since a refused insert leaves no row. The
        // texts are decoded as UTF-8 because the messages hold accented letters.
        EXPECT_EQ(
            Falha(QStringLiteral("INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
                                 "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, COMPLEMENTO) VALUES "
                                 "(200, :C, 1, :X)"),
                  {{QStringLiteral("C"), r.codigo}, {QStringLiteral("X"), QString::fromUtf8(r.complemento)}}),
            QString::fromUtf8(r.mensagem));
    }
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.INSTRUCAO_TITULO")).toInt(), 0);
    // The refusals must not have touched the title either.
    EXPECT_EQ(Coluna(1, "VALOR").toDouble(), 1000);
}

// Deleting a cheque removes the whole of each receipt it helped to pay, along with the links, and
// the titles concerned are reopened.
TEST_F(Recebiveis, DeletingAChequeTakesBackTheReceiptsItPaid)
{
    TiposBaixa();
    for (int titulo : {1, 2, 3})
        Titulo(titulo, 100, dia(2025, 3, 10));
    // Cheque 1 is worth 200 and covers titles 1 and 2 at 100 each; cheques 2 and 3 are worth 50
    // each and cover title 3 together.
    for (int cheque : {1, 2, 3})
        Insere(QStringLiteral("TARVO_FIN.CHEQUE_PRE"), {{QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), cheque},
                                                        {QStringLiteral("VALOR"), cheque == 1 ? 200 : 50},
                                                        {QStringLiteral("VENCIMENTO"), dia(2025, 3, 20)}});
    // Titles 1 and 2 paid by cheque 1; title 3 by cheques 2 and 3.
    const struct
    {
        int recebimento, titulo;
        // One link row is written for each cheque listed, so a receipt may have several cheques
        // and a cheque several receipts.
        std::vector<int> cheques;
    } pagamentos[] = {{11, 1, {1}}, {12, 2, {1}}, {13, 3, {2, 3}}};
    int link = 0;
    for (const auto& p : pagamentos) {
        Insere(QStringLiteral("TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE"),
               {{QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"), p.recebimento},
                {QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), p.titulo},
                {QStringLiteral("VALOR_BRUTO"), 100},
                {QStringLiteral("DATA"), dia(2025, 3, 1)},
                {QStringLiteral("CODIGO_TIPO_BAIXA"), 2}});
        for (int cheque : p.cheques)
            Insere(QStringLiteral("TARVO_FIN.LINK_RECEBIMENTO_CHEQUE"),
                   {{QStringLiteral("ID_LINK_RECEBIMENTO_CHEQUE"), ++link},
                    {QStringLiteral("ID_RECEBIMENTO_TITULO_CHEQUE"), p.recebimento},
                    {QStringLiteral("SEQUENCIAL_CHEQUE_PRE"), cheque}});
    }
    // Lists the titles now written off. With none left LISTAGG gives NULL, which reads as an empty
    // string.
    const auto baixados = [&] {
        return texto(
            db.value(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_TITULO_RECEBER, ',') WITHIN GROUP (ORDER BY "
                                    "SEQUENCIAL_TITULO_RECEBER) FROM TARVO_FIN.TITULO_RECEBER WHERE "
                                    "DATA_BAIXA IS NOT NULL")));
    };
    // Table and column names cannot be bound, so they are pasted in. "%2" stands twice in the text
    // and both places are filled.
    const auto restantes = [&](const char* tabela, const char* coluna) {
        return texto(db.value(QStringLiteral("SELECT LISTAGG(%2, ',') WITHIN GROUP (ORDER BY %2) FROM %1")
                                  .arg(QLatin1String(tabela), QLatin1String(coluna))));
    };
    EXPECT_EQ(baixados(), QStringLiteral("1,2,3"));
    // The cheque is good from 20/03: open before, settled after, open again once returned unpaid.
    for (const auto& [data, aberto] :
         {std::pair{"DATE '2025-03-19'", 200}, std::pair{"DATE '2025-03-20'", 0}}) {
        SCOPED_TRACE(data);
        // The two dates test the boundary: all 200 is open on the 19th, and on the 20th itself the
        // cheque already counts as settled.
        EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO(1, %1) FROM DUAL")
                               .arg(QLatin1String(data)))
                      .toInt(),
                  aberto);
    }
    db.exec(QStringLiteral("BEGIN TARVO_FIN.PKG_CHEQUE_PRE.EXCLUIR(:C); END;"), {{QStringLiteral("C"), 1}});
    // Receipts 11 and 12 went with cheque 1, so only title 3, paid by the other cheques, is still
    // written off.
    EXPECT_EQ(baixados(), QStringLiteral("3"));
    EXPECT_EQ(restantes("TARVO_FIN.CHEQUE_PRE", "SEQUENCIAL_CHEQUE_PRE"), QStringLiteral("2,3"));
    db.exec(QStringLiteral("BEGIN TARVO_FIN.PKG_CHEQUE_PRE.EXCLUIR(:C); END;"), {{QStringLiteral("C"), 2}});
    // Receipt 13 goes entirely although cheque 3 paid half of it. Cheque 3 itself survives, but
    // without a link, as the checks below show.
    EXPECT_EQ(baixados(), QString());
    EXPECT_EQ(restantes("TARVO_FIN.CHEQUE_PRE", "SEQUENCIAL_CHEQUE_PRE"), QStringLiteral("3"));
    EXPECT_EQ(restantes("TARVO_FIN.LINK_RECEBIMENTO_CHEQUE", "ID_LINK_RECEBIMENTO_CHEQUE"), QString());
    EXPECT_EQ(restantes("TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE", "ID_RECEBIMENTO_TITULO_CHEQUE"), QString());
    // No condition is needed, since cheque 3 is the only one left. Its due date has passed, yet
    // once returned its full 50 must count as open.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.CHEQUE_PRE SET DATA_DEVOLUCAO = DATE '2025-03-22'"));
    EXPECT_EQ(db.value(QStringLiteral("SELECT VALOR - VALOR_BAIXADO FROM TARVO_FIN.V_CHEQUE_PRE")).toInt(),
              50);
}

// Both sessions use the same staging table by the same name, yet each one reads and empties only
// the rows it inserted itself.
TEST_F(Recebiveis, TwoSessionsStagingAWriteOffNeverSeeEachOthersRows)
{
    const QString insere = QStringLiteral(
        "INSERT INTO WORK_RECEBIMENTO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE, "
        "SEQUENCIAL_TITULO_RECEBER, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, DATA) VALUES (1, 1, :T, "
        "1, 10, 10, SYSDATE)");
    const QString titulos = QStringLiteral(
        "SELECT LISTAGG(SEQUENCIAL_TITULO_RECEBER, ',') WITHIN GROUP (ORDER BY SEQUENCIAL_TITULO_RECEBER) "
        "FROM WORK_RECEBIMENTO");
    // A second session on the same database file, as another open copy of the program would have.
    auto outra = database::OpenEmbedded(db.path(), false);
    db.exec(insere, {{QStringLiteral("T"), 1}});
    db.exec(insere, {{QStringLiteral("T"), 2}});
    db::Binds b;
    b.set(QStringLiteral("T"), 3);
    outra->Execute(insere, b);
    EXPECT_EQ(texto(db.value(titulos)), QStringLiteral("1,2"));
    EXPECT_EQ(outra->Execute(titulos).at(0, 0).toString(), QStringLiteral("3"));
    // Each write-off empties the table without a condition: only its own rows go, and they stay
    // over a commit.
    outra->Execute(QStringLiteral("DELETE FROM WORK_RECEBIMENTO"));
    db.session().StartTransaction();
    db.session().Commit();
    EXPECT_EQ(texto(db.value(titulos)), QStringLiteral("1,2"));
    // LISTAGG without GROUP BY gives one row even over an empty table, so the cell exists and is
    // NULL.
    EXPECT_TRUE(outra->Execute(titulos).at(0, 0).isNull());
}

TEST_F(Recebiveis, TheChequeSequenceIsAWatermarkOfTheChequesEnteredSince)
{
    // Reading the mark uses up a number that no cheque will get, so the later comparison can be a
    // strict "greater than".
    const int marca =
        db.value(QStringLiteral("SELECT TARVO_FIN.SQ_CHEQUE_PRE.NEXTVAL SEQUENCE FROM DUAL")).toInt();
    const QString insere =
        QStringLiteral("INSERT INTO TARVO_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, VALOR, DATA) "
                       "VALUES (TARVO_FIN.SQ_CHEQUE_PRE.NEXTVAL, 10, TRUNC(SYSDATE))");
    // Whatever a roll-back took back or another session took, the cheques entered since the mark
    // are above it, each with its own key.
    db.session().StartTransaction();
    // The roll-back removes this cheque but does not give its number back, so the next inserts
    // take higher ones.
    db.exec(insere);
    db.session().Rollback();
    auto outra = database::OpenEmbedded(db.path(), false);
    outra->Execute(insere);
    db.exec(insere);
    const QString depois = QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.V_CHEQUE_PRE WHERE TRUNC(DATA) = "
                                          "TRUNC(SYSDATE) AND SEQUENCIAL_CHEQUE_PRE > :M");
    // With a mark of 5 the inserts could take 6, 7 and 8; the 6 was rolled back, which leaves the
    // two cheques above the mark, one from each session.
    EXPECT_EQ(db.value(depois, {{QStringLiteral("M"), marca}}).toInt(), 2);
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(DISTINCT SEQUENCIAL_CHEQUE_PRE) FROM TARVO_FIN.CHEQUE_PRE"))
            .toInt(),
        2);
}
