/*
 * Checks the Oracle-style schema and PL/SQL packages behind cattle purchase orders by running real
 * SQL and anonymous blocks against an embedded database. Tests other than the demo one build a
 * fresh TestDb, insert just the rows they need, call a package routine and then read columns back
 * to see what changed. The helpers in the unnamed namespace supply named binds, a minimal order
 * row, its state and the user text of a raised error. That text is how refusals are checked, with
 * an empty string standing for an accepted call. The steps inside one test share its database, so
 * their order matters: later calls depend on the state left by earlier ones. The last test opens a
 * database file filled with demo data instead.
 */
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Names are given without the leading colon, so {"ID", 7} fills :ID in the statement. The pair
// list lives only for the call, which is why its contents are copied into a map that is returned
// by value.
QVariantMap binds(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QVariantMap map;
    // A name listed twice would keep its last value, because QVariantMap::insert replaces an
    // existing key.
    for (const auto& [name, value] : values)
        map.insert(QString::fromLatin1(name), value);
    return map;
}

void novaOrdem(TestDb& db, int id, const char* situacao, int empresa = 1)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
                           "ID_LINHA_PRODUCAO, "
                           "SITUACAO, DATA_ABATE) VALUES (:ID, :E, 1, :S, TRUNC(SYSDATE))"),
            binds({{"ID", id}, {"E", empresa}, {"S", QString::fromLatin1(situacao)}}));
}

// Reads the two-letter state code straight from the table, so the check does not depend on the
// package routine that has just been exercised.
QString situacao(TestDb& db, int id)
{
    return db
        .value(QStringLiteral(
                   "SELECT SITUACAO FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID"),
               binds({{"ID", id}}))
        .toString();
}

// The user text of an error raised by a block, as the error dialog shows it.
QString erroDe(TestDb& db, const QString& block, const QVariantMap& values)
{
    // Only platform::DatabaseError is turned into text. Any other exception leaves the helper and
    // fails the test, so it cannot pass for a refusal.
    try {
        db.exec(block, values);
    } catch (const platform::DatabaseError& e) {
        // The raw message is passed through the database's own PKG_ERRO.MENSAGEM_ERRO, so
        // expectations can be written as the plain sentence, such as "Ordem de Compra 99 não
        // encontrada.", without the rest of the error text. This runs a second query on the same
        // database after the failed block.
        return db
            .value(QStringLiteral("SELECT TARVO.PKG_ERRO.MENSAGEM_ERRO(:M) FROM DUAL"),
                   binds({{"M", e.message()}}))
            .toString();
    }
    // Reached when the block raised nothing. A null QString compares equal to an empty one, so
    // callers may expect either QString() or an empty literal.
    return QString();
}

} // namespace

// Guards the names that other SQL refers to. A listed table or view has to be queryable and empty
// in a new TestDb, and the listed sequences must still be unused.
TEST(PurchaseOrderDatabase, SchemaHoldsThePurchaseOrderTablesAndSequences)
{
    TestDb db;
    for (const char* table : {"TARVO_PEC.ORDEM_COMPRA_GADO",
                              "TARVO_PEC.ITEM_ORDEM_COMPRA_GADO",
                              "TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA",
                              "TARVO_PEC.LOTE_ABATE",
                              "TARVO_PEC.LOTE_ABATE_PRECO",
                              "TARVO_PEC.CARCACA_PESAGEM",
                              "TARVO_PEC.PESAGEM_GADO",
                              "TARVO_PEC.ACERTO",
                              "TARVO_PEC.ACERTO_NOTA_FISCAL",
                              "TARVO_PEC.PARAMETROS",
                              "TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO",
                              "TARVO_PEC.PECUARISTA",
                              "TARVO_PEC.PROPRIEDADE_RURAL",
                              "TARVO_PEC.DESTINO_ABATE",
                              "TARVO_PEC.PERMISSAO_APROVACAO",
                              "TARVO_PEC.HISTORICO_BLOQUEIO_PROPRIEDADE",
                              "TARVO_PEC.PRECO_ORIGINACAO_ITEM",
                              "TARVO_PEC.ALCADA_COMPRA_DIARIA",
                              "TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO",
                              "TARVO_VEN.V_ENTIDADE",
                              "TARVO_VEN.TRANSPORTADORA",
                              "TARVO_FIN.CEP",
                              "TARVO_FIN.CIDADE",
                              "TARVO_FIN.INDICE",
                              "TARVO_FIN.TITULO_PAGAR",
                              "TARVO_PCP.LINHA_PRODUCAO",
                              "TARVO_MAT.NOTA_ENTRADA",
                              "TARVO_MAT.V_ALMOXARIFADO",
                              "TARVO_GER.WORKFLOW_ANEXO",
                              "INAC.HISTORICO_EXPORTACAO_ESCALA"}) {
        // Names the table in the failure output, since all iterations share the same assertion.
        SCOPED_TRACE(table);
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0);
    }
    // NEXTVAL consumes a number, so the result is 1 only if nothing drew from the sequence while
    // the schema was being set up. Seeding rows through one of these sequences would break this
    // check.
    for (const char* sequence : {"TARVO_PEC.SQ_ORDEM_COMPRA_GADO", "TARVO_PEC.SQ_ITEM_ORDEM_COMPRA_GADO",
                                 "TARVO_PEC.SQ_HISTORICO_APROVACAO_COMPRA", "TARVO_PEC.SQ_LOTE_ABATE",
                                 "TARVO_GER.SQ_WORKFLOW_ANEXO", "TARVO_FIN.SQ_CONTA_CORRENTE_ENTIDADE"}) {
        SCOPED_TRACE(sequence);
        EXPECT_EQ(
            db.value(QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(QLatin1String(sequence))).toInt(), 1);
    }
}

// Runs a table of transitions for the state operations of the order package. Most operations
// appear both from a state that allows them and from one that refuses them, and a refusal must
// give its exact message and leave the state as it was.
TEST(PurchaseOrderDatabase, StateOperationsMoveTheOrderOrRefuseWithTheirMessage)
{
    struct Case
    {
        // State the order is inserted with before the call.
        const char* de;
        // Procedure call with its arguments, pasted into the block as it stands. Its only bind is
        // :ID; other arguments, such as the 1 in CALCULAR(:ID, 1), are literals.
        const char* chamada;
        const char* para;   // state afterwards (unchanged when refused)
        const char* recusa; // user text of the refusal, empty when accepted
    };
    // The first two rows show the pattern: FECHAR takes order 7 from PE to FE with no message,
    // while the same call on an order already in FE gives the "já está Fechada" text and leaves
    // FE. Undoing a cancellation leads to PE, even though the cancelled order in the row before it
    // started from FE. The messages quote the id, so they depend on the 7 used in the loop.
    const Case cases[] = {
        {"PE", "FECHAR(:ID)", "FE", ""},
        {"FE", "FECHAR(:ID)", "FE", "A Ordem de Compra 7 já está Fechada."},
        {"FE", "DESFAZER_FECHAR(:ID)", "PE", ""},
        {"PE", "DESFAZER_FECHAR(:ID)", "PE", "A Ordem de Compra 7 não está Fechada (situação Pendente)."},
        {"FE", "CANCELAR(:ID)", "CA", ""},
        {"CA", "CANCELAR(:ID)", "CA", "A Ordem de Compra 7 já está Cancelada."},
        {"CA", "DESFAZER_CANCELAR(:ID)", "PE", ""},
        {"AP", "DESFAZER_CANCELAR(:ID)", "AP", "A Ordem de Compra 7 não está Cancelada (situação Aprovado)."},
        {"RE", "CALCULAR(:ID, 1)", "AC", ""},
        {"AC", "CALCULAR(:ID, 1)", "AC", "A Ordem de Compra 7 já está Calculada."},
        {"AC", "DESFAZER_CALCULAR(:ID)", "RE", ""},
        {"FE", "APROVAR(:ID)", "AP", ""},
        {"AP", "APROVAR(:ID)", "AP", "A Ordem de Compra 7 já está Aprovada."},
        {"AP", "DESFAZER_APROVAR(:ID)", "FE", ""},
        {"RE", "DESFAZER_APROVAR(:ID)", "RE", "A Ordem de Compra 7 não está Aprovada (situação Recebido)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.de) + " " + c.chamada);
        // A new database for each case lets every row reuse order 7 and keeps one transition from
        // affecting the next.
        TestDb db;
        novaOrdem(db, 7, c.de);
        const QString block =
            QStringLiteral("BEGIN\nTARVO_PEC.PKG_ORDEM_COMPRA_GADO.%1;\nEND;").arg(QLatin1String(c.chamada));
        // The message is decoded as UTF-8 because it holds accented letters; the calls and state
        // codes are plain ASCII, for which Latin-1 is enough.
        EXPECT_EQ(erroDe(db, block, binds({{"ID", 7}})), QString::fromUtf8(c.recusa));
        EXPECT_EQ(situacao(db, 7), QLatin1String(c.para));
    }

    TestDb db;
    // No order 99 was inserted, so the operation must report the missing order instead of quietly
    // updating zero rows.
    EXPECT_EQ(erroDe(db, QStringLiteral("BEGIN TARVO_PEC.PKG_ORDEM_COMPRA_GADO.FECHAR(:ID); END;"),
                     binds({{"ID", 99}})),
              QString::fromUtf8("Ordem de Compra 99 não encontrada."));
    // An order with a producer invoice is not cancelled.
    novaOrdem(db, 14, "FE");
    // The table above shows that an order in FE can normally be cancelled, so this invoice row is
    // the one thing that makes the next call fail.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO) "
        "VALUES (1, 14)"));
    // Only the start of the message is compared, so the wording after it may change without
    // breaking the test.
    EXPECT_TRUE(
        erroDe(db, QStringLiteral("BEGIN TARVO_PEC.PKG_ORDEM_COMPRA_GADO.CANCELAR(:ID); END;"),
               binds({{"ID", 14}}))
            .startsWith(QString::fromUtf8("Atenção! Existe Recebimento Gado e/ou Nota Fiscal do Produtor")));
    EXPECT_EQ(situacao(db, 14), QStringLiteral("FE"));
}

// Walks one order forward and back again: close, approve, undo approval, undo closing. Each step
// needs the state left by the one before, and the stamps are read after each step to see which
// ones were set or cleared.
TEST(PurchaseOrderDatabase, ClosingAndApprovalStampDatesAndUsers)
{
    TestDb db;
    novaOrdem(db, 8, "PE");
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ORDEM_COMPRA_GADO.FECHAR(:ID); END;"), binds({{"ID", 8}}));
    // Subtracting two dates gives days in Oracle SQL, so 0 stands for an order closed today. The
    // user must be the one the application reports for itself, not a name fixed in the test.
    db::Result r = db.exec(QStringLiteral("SELECT TRUNC(SYSDATE) - DATA_FECHAMENTO, USUARIO_FECHAMENTO "
                                          "FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 8"));
    EXPECT_EQ(r.at(0, 0).toInt(), 0);
    EXPECT_EQ(r.at(0, 1).toString(), database::ApplicationUser());

    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ORDEM_COMPRA_GADO.APROVAR(:ID); END;"), binds({{"ID", 8}}));
    EXPECT_EQ(db.value(QStringLiteral("SELECT USUARIO_APROVACAO FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                      "WHERE ID_ORDEM_COMPRA_GADO = 8"))
                  .toString(),
              database::ApplicationUser());
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_APROVAR(:ID); END;"),
            binds({{"ID", 8}}));
    // Undoing the approval takes the order back to FE. The approval date and user must therefore
    // be emptied while the closing date stays, because the order is still closed.
    r = db.exec(QStringLiteral("SELECT DATA_APROVACAO, USUARIO_APROVACAO, DATA_FECHAMENTO "
                               "FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 8"));
    EXPECT_TRUE(r.at(0, 0).isNull());
    EXPECT_TRUE(r.at(0, 1).isNull());
    EXPECT_FALSE(r.at(0, 2).isNull());

    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_FECHAR(:ID); END;"),
            binds({{"ID", 8}}));
    EXPECT_TRUE(db.value(QStringLiteral("SELECT DATA_FECHAMENTO FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                        "WHERE ID_ORDEM_COMPRA_GADO = 8"))
                    .isNull());
}

// The label function gets the code as an argument and needs no order row, so one database serves
// all the cases.
TEST(PurchaseOrderDatabase, StateLabels)
{
    TestDb db;
    struct Case
    {
        const char* codigo;
        const char* rotulo;
    };
    // The made-up code XX shows that an unknown state gives an empty label and not an error. The
    // longest labels have nine letters, so the SUBSTR to ten characters in the query cuts none of
    // them.
    const Case cases[] = {{"PE", "Pendente"},  {"FE", "Fechado"},   {"AP", "Aprovado"}, {"RE", "Recebido"},
                          {"AC", "Calculado"}, {"CA", "Cancelado"}, {"XX", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(db.value(QStringLiteral(
                               "SELECT SUBSTR(TARVO_PEC.PKG_ORDEM_COMPRA_GADO.DESCRICAO_SITUACAO(:S), 1, 10) "
                               "FROM DUAL"),
                           binds({{"S", QString::fromLatin1(c.codigo)}}))
                      .toString(),
                  QString::fromUtf8(c.rotulo));
    }
}

// Follows a change to an approved order through its whole cycle: the log opens a modification and
// copies the items, the modification is submitted while the order is reopened, and the next
// approval completes it and detaches it from the order.
TEST(PurchaseOrderDatabase, ModificationOfAnApprovedOrderIsKeptUntilApprovedAgain)
{
    TestDb db;
    novaOrdem(db, 9, "AP");
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA) VALUES (1, 9, 1, 30, 18, 300)"));
    const QString gera = QStringLiteral(
        "Begin\n   tarvo_pec.pkg_ordem_compra_gado.gera_log_modificao_oc(:id_ordem_compra_gado);\nEnd;");
    // Expected to create a MODIFICA_OC row, copy the order's items to MODIFICA_OC_ITEM and store
    // the new key in the order's ID_MODIFICA_OC.
    db.exec(gera, binds({{"id_ordem_compra_gado", 9}}));
    const QVariant modificacao = db.value(QStringLiteral(
        "SELECT ID_MODIFICA_OC FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 9"));
    // Stops the test here if no modification was linked, because the key is the bind value of the
    // next query.
    ASSERT_FALSE(modificacao.isNull());
    // The copy must carry the quantity of the item inserted above, which is 30.
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT QUANTIDADE FROM TARVO_PEC.MODIFICA_OC_ITEM WHERE ID_MODIFICA_OC = :M"),
                       binds({{"M", modificacao}}))
                  .toInt(),
              30);
    // A second call keeps the open modification.
    db.exec(gera, binds({{"id_ordem_compra_gado", 9}}));
    // The table is counted without a filter, so a second modification would show up whether or not
    // the order pointed to it.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.MODIFICA_OC")).toInt(), 1);

    // The order has to leave AP first, since APROVAR refuses an order that is already approved and
    // is needed again further down.
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ORDEM_COMPRA_GADO.DESFAZER_APROVAR(:ID); END;"),
            binds({{"ID", 9}}));
    db.exec(QStringLiteral(
                "Begin\n   tarvo_pec.pkg_ordem_compra_gado.gera_aprov_modificacao_oc(:id_ordem_compra_gado); "
                "commit;\nEnd;"),
            binds({{"id_ordem_compra_gado", 9}}));
    // The modification is now in S but still linked to the order. The approval that follows moves
    // it on to P.
    EXPECT_EQ(db.value(QStringLiteral("SELECT SITUACAO FROM TARVO_PEC.MODIFICA_OC")).toString(),
              QStringLiteral("S"));
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ORDEM_COMPRA_GADO.APROVAR(:ID); END;"), binds({{"ID", 9}}));
    // Approval clears the order's link, yet the modification row itself remains and can still be
    // read with its new state.
    EXPECT_TRUE(db.value(QStringLiteral("SELECT ID_MODIFICA_OC FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                        "WHERE ID_ORDEM_COMPRA_GADO = 9"))
                    .isNull());
    EXPECT_EQ(db.value(QStringLiteral("SELECT SITUACAO FROM TARVO_PEC.MODIFICA_OC")).toString(),
              QStringLiteral("P"));
}

// A receipt order is a row of the same table with TIPO_REGISTRO 'R'. Linking it to a purchase
// order moves its receipts to that purchase order, and unlinking sends them back.
TEST(PurchaseOrderDatabase, ReceiptOrderLinkMovesItsReceipts)
{
    TestDb db;
    novaOrdem(db, 10, "AP");
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, TIPO_REGISTRO, CODIGO_EMPRESA, "
        "SITUACAO) VALUES (50, 'R', 1, 'PE')"));
    novaOrdem(db, 11, "AP");
    // The receipt starts on receipt order 50. It is the only one in the table, so the query that
    // reads its owner needs no WHERE clause.
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO) VALUES (1, 50)"));
    const QString vincula = QStringLiteral(
        " begin \n  tarvo_pec.pkg_ordem_compra_gado.vincular_ordem_recebimento(:p_id_ordem_compra_gado, \n"
        "                                                             :p_id_ordem_recebimento ); \n end; ");
    const QString desvincula = QStringLiteral(
        " begin \n  "
        "tarvo_pec.pkg_ordem_compra_gado.desvincular_ordem_recebimento(:p_id_ordem_compra_gado);\n end; ");
    const QString recebimentoDe =
        QStringLiteral("SELECT ID_ORDEM_COMPRA_GADO FROM TARVO_PEC.RECEBIMENTO_GADO");

    // Order 11 exists, but it was inserted as an ordinary purchase order, so it must be reported
    // as a receipt order that was not found. Looking up the id alone would not be enough.
    EXPECT_EQ(erroDe(db, vincula, binds({{"p_id_ordem_compra_gado", 10}, {"p_id_ordem_recebimento", 11}})),
              QString::fromUtf8("Ordem de Recebimento 11 não encontrada."));
    EXPECT_EQ(erroDe(db, vincula, binds({{"p_id_ordem_compra_gado", 10}, {"p_id_ordem_recebimento", 50}})),
              QString());
    EXPECT_EQ(db.value(QStringLiteral("SELECT ID_ORDEM_RECEBIMENTO FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                      "WHERE ID_ORDEM_COMPRA_GADO = 10"))
                  .toInt(),
              50);
    // The receipt has moved from 50 to 10, in addition to the link being stored on order 10.
    EXPECT_EQ(db.value(recebimentoDe).toInt(), 10);
    // A receipt order can belong to one purchase order at a time. The refusal names order 10, the
    // one that already holds it.
    EXPECT_EQ(erroDe(db, vincula, binds({{"p_id_ordem_compra_gado", 11}, {"p_id_ordem_recebimento", 50}})),
              QString::fromUtf8("Ordem de Recebimento 50 já vinculada à Ordem de Compra 10."));

    // Unlinking gets only the purchase order. The routine has to find receipt order 50 through the
    // stored link to know where the receipt goes back to.
    db.exec(desvincula, binds({{"p_id_ordem_compra_gado", 10}}));
    EXPECT_TRUE(db.value(QStringLiteral("SELECT ID_ORDEM_RECEBIMENTO FROM TARVO_PEC.ORDEM_COMPRA_GADO "
                                        "WHERE ID_ORDEM_COMPRA_GADO = 10"))
                    .isNull());
    EXPECT_EQ(db.value(recebimentoDe).toInt(), 50);
}

// The forecast state belongs to a pair of production line and day. It reads P while open, F once
// closed, and P again after reopening.
TEST(PurchaseOrderDatabase, SlaughterForecastIsOpenUntilClosed)
{
    TestDb db;
    const QString situacaoPrevisao = QStringLiteral(
        "SELECT TARVO_PEC.PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA(C.ID_LINHA_PRODUCAO, "
        "C.DATA_ABATE) S "
        "  FROM TARVO_PEC.ORDEM_COMPRA_GADO C WHERE C.ID_ORDEM_COMPRA_GADO = 12");
    novaOrdem(db, 12, "FE");
    EXPECT_EQ(db.value(situacaoPrevisao).toString(), QStringLiteral("P"));
    // Midnight today, matching the TRUNC(SYSDATE) that the helper stores as slaughter date.
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    // One block text serves both calls: %1 becomes the procedure name, while line and day stay as
    // binds.
    const QString bloco = QStringLiteral(
        " BEGIN \n   tarvo_pec.pkg_escala_ordem_compra.%1( :id_linha_producao,:data_abate ) ; \n"
        "   COMMIT ; \n END ; ");
    db.exec(bloco.arg(QStringLiteral("fechar_previsao_escala")),
            binds({{"id_linha_producao", 1}, {"data_abate", hoje}}));
    EXPECT_EQ(db.value(situacaoPrevisao).toString(), QStringLiteral("F"));
    // Another line on the same day stays open.
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT TARVO_PEC.PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA(2, TRUNC(SYSDATE)) "
                     "FROM DUAL"))
            .toString(),
        QStringLiteral("P"));
    db.exec(bloco.arg(QStringLiteral("reabrir_previsao_escala")),
            binds({{"id_linha_producao", 1}, {"data_abate", hoje}}));
    EXPECT_EQ(db.value(situacaoPrevisao).toString(), QStringLiteral("P"));
}

// The status text comes from two codes of the newest monitoring request. Each case starts with an
// older request already present, so picking the wrong row shows up as a wrong text.
TEST(PurchaseOrderDatabase, MonitoringStatusFollowsTheNewestRequest)
{
    struct Case
    {
        int solicitacao;
        int monitoramento;
        const char* status;
    };
    // With request code 2 the second code decides: 1, 2 and 3 give Liberado, Alerta and Bloqueado.
    // With the other request codes the second code is 0 and the first one decides, so 0 and 1 both
    // give Em Análise and 3 gives Dados Insuficientes.
    const Case cases[] = {{2, 1, "Liberado"},   {2, 3, "Bloqueado"},  {2, 2, "Alerta"},
                          {1, 0, "Em Análise"}, {0, 0, "Em Análise"}, {3, 0, "Dados Insuficientes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        TestDb db;
        novaOrdem(db, 13, "PE");
        const QString status = QStringLiteral(
            "SELECT TARVO_PEC.PKG_ORDEM_COMPRA_MONITORAMENTO.STATUS_MONITORAMENTO(13) FROM DUAL");
        // An order with no monitoring request has a null status, which is different from being
        // under analysis.
        EXPECT_TRUE(db.value(status).isNull());
        // An older verdict is overruled by the newest request.
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, "
            "ID_ORDEM_COMPRA_GADO, SITUACAO_SOLICITACAO, SITUACAO_MONITORAMENTO) VALUES (1, 13, 2, 3)"));
        // This row has both the higher key and the later insertion. Its codes must win over the 2
        // and 3 of the first row, which alone would give Bloqueado.
        db.exec(
            QStringLiteral(
                "INSERT INTO TARVO_PEC.ORDEM_COMPRA_MONITORAMENTO (ID_ORDEM_COMPRA_MONITORAMENTO, "
                "ID_ORDEM_COMPRA_GADO, SITUACAO_SOLICITACAO, SITUACAO_MONITORAMENTO) VALUES (2, 13, :S, :M)"),
            binds({{"S", c.solicitacao}, {"M", c.monitoramento}}));
        EXPECT_EQ(db.value(status).toString(), QString::fromUtf8(c.status));
    }
}

// Distances are stored on the property and may be overridden for a company in
// PROPRIEDADE_RURAL_DISTANCIA. The function picks the company's own row if there is one and falls
// back to the property otherwise.
TEST(PurchaseOrderDatabase, PropertyDistancesPerCompany)
{
    TestDb db;
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, "
        "DISTANCIA_ASFALTO, DISTANCIA_TERRA) VALUES (1, 1, 'Fazenda', 100, 20)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL_DISTANCIA (ID_PROPRIEDADE_RURAL, CODIGO_EMPRESA, "
        "DISTANCIA_ASFALTO, DISTANCIA_TERRA) VALUES (1, 2, 35, 5)"));
    struct Case
    {
        int propriedade;
        int empresa;
        const char* tipo;
        double km;
    };
    // Company 1 has no row of its own and gets the property's 100 and 20, while company 2 gets its
    // own 35 and 5. A property that does not exist and a type other than A or T both give 0
    // instead of an error.
    const Case cases[] = {{1, 1, "A", 100}, {1, 1, "T", 20}, {1, 2, "A", 35},
                          {1, 2, "T", 5},   {2, 1, "A", 0},  {1, 1, "X", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3")
                         .arg(c.propriedade)
                         .arg(c.empresa)
                         .arg(QLatin1String(c.tipo))
                         .toStdString());
        EXPECT_DOUBLE_EQ(
            db.value(
                  QStringLiteral("select tarvo_pec.pkg_propriedade_rural_distanc.DISTANCIA_PROPRIEDADE_RURAL"
                                 "(:P, :E, :T) from dual"),
                  binds({{"P", c.propriedade}, {"E", c.empresa}, {"T", QString::fromLatin1(c.tipo)}}))
                .toDouble(),
            c.km);
    }
}

// Covers small functions that other SQL relies on: formatting of tax numbers, the default purchase
// unit, access to a company, and working days around a weekend and a holiday.
TEST(PurchaseOrderDatabase, TaxNumbersCompaniesAndWorkingDays)
{
    TestDb db;
    struct Texto
    {
        const char* sql;
        const char* esperado;
    };
    // The second CNPJ has 13 digits, as happens when a leading zero is lost in a number, and must
    // be padded to 14 before formatting. A CPF that already has its punctuation comes out
    // unchanged, and null gives an empty text. The unit KG is expected although no parameter row
    // has been inserted.
    const Texto textos[] = {
        {"SELECT TARVO.FORMATA_CNPJ('11222333000181') FROM DUAL", "11.222.333/0001-81"},
        {"SELECT TARVO.FORMATA_CNPJ('1222333000181') FROM DUAL", "01.222.333/0001-81"},
        {"SELECT TARVO.FORMATA_CPF('123.456.789-09') FROM DUAL", "123.456.789-09"},
        {"SELECT TARVO.FORMATA_CPF('12345678909') FROM DUAL", "123.456.789-09"},
        {"SELECT TARVO.FORMATA_CNPJ(NULL) FROM DUAL", ""},
        {"SELECT TARVO_PEC.PKG_PARAM_ORDEM_COMPRA_GADO.UNIDADE_COMPRA(1) FROM DUAL", "KG"},
    };
    for (const Texto& t : textos) {
        SCOPED_TRACE(t.sql);
        EXPECT_EQ(db.value(QString::fromLatin1(t.sql)).toString(), QString::fromLatin1(t.esperado));
    }

    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico')"));
    // Company 1 has just been inserted and company 2 has not, so the check gives 1 for the first
    // and 0 for the second.
    EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO.PERMISSAO_EMPRESA(1) FROM DUAL")).toInt(), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO.PERMISSAO_EMPRESA(2) FROM DUAL")).toInt(), 0);

    // 2026-12-18 is a Friday, the 25th a holiday of every company.
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.FERIADO (DATA, DESCRICAO) VALUES (TO_DATE('25/12/2026', "
                           "'DD/MM/YYYY'), 'Natal')"));
    struct Dia
    {
        const char* data;
        const char* util;
    };
    // A working day maps to itself and other days move forward. Saturday 19 and Sunday 20 both
    // give Monday 21. Friday 25 is the holiday and is followed by a weekend, so the search must go
    // on past the 26th and 27th to Monday 28.
    const Dia dias[] = {{"18/12/2026", "18/12/2026"},
                        {"19/12/2026", "21/12/2026"},
                        {"20/12/2026", "21/12/2026"},
                        {"25/12/2026", "28/12/2026"}};
    for (const Dia& d : dias) {
        SCOPED_TRACE(d.data);
        EXPECT_EQ(
            db.value(QStringLiteral(
                         "SELECT TO_CHAR(tarvo_fin.pkg_financeiro.dia_util(1, TO_DATE(:D, 'DD/MM/YYYY')), "
                         "'DD/MM/YYYY') FROM DUAL"),
                     binds({{"D", QString::fromLatin1(d.data)}}))
                .toString(),
            QString::fromLatin1(d.util));
    }
    // Both ends are counted: the 18th, the 21st to the 24th and the 28th make 6. The 25th drops
    // out as a holiday and the two weekends are skipped.
    EXPECT_EQ(db.value(QStringLiteral("SELECT TARVO.DIAS_UTEIS(1, TO_DATE('18/12/2026', 'DD/MM/YYYY'), "
                                      "TO_DATE('28/12/2026', 'DD/MM/YYYY')) FROM DUAL"))
                  .toInt(),
              6);
}

// Money available on a day is the planned cash less the invoiced value and less the instalments
// due that day. Instalments of pending or cancelled orders do not count as bought.
TEST(PurchaseOrderDatabase, DailyCashFollowsTheInstalmentsOfOrdersPastPending)
{
    TestDb db;
    novaOrdem(db, 20, "FE");
    novaOrdem(db, 21, "PE");
    novaOrdem(db, 22, "CA");
    // Three orders get an equal instalment of 1000 on the same day, so the bought total shows how
    // many of them were counted. The bind :O is used twice, as the instalment's key and as its
    // order.
    for (int ordem : {20, 21, 22})
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                    "ID_ORDEM_COMPRA_GADO, PORCENTAGEM, DATA, VALOR_PARCELA) "
                    "VALUES (:O, :O, 100, TRUNC(SYSDATE) + 2, 1000)"),
                binds({{"O", ordem}}));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ALCADA_COMPRA_DIARIA (ID_ALCADA_COMPRA_DIARIA, CODIGO_EMPRESA, DATA, "
        "CAIXA_PREVISTO, VALOR_FATURADO) VALUES (1, 1, TRUNC(SYSDATE) + 2, 5000, 500)"));
    db.exec(
        QStringLiteral("begin \n   TARVO_PEC.PKG_ALCADA_COMPRA_DIARIA.AJUSTA_SALDO_NA_DATA(:CODIGO_EMPRESA, "
                       ":DATA_BASE); \n"
                       "   COMMIT; \nend; "),
        binds(
            {{"CODIGO_EMPRESA", 1}, {"DATA_BASE", QDateTime(QDate::currentDate().addDays(2), QTime(0, 0))}}));
    const QString caixa =
        QStringLiteral("SELECT VALOR_COMPRADO, CAIXA_DISPONIVEL FROM TARVO_PEC.ALCADA_COMPRA_DIARIA");
    db::Result r = db.exec(caixa);
    // Only order 20, in FE, counts. That makes 1000 bought and 5000 - 500 - 1000 = 3500 available.
    EXPECT_DOUBLE_EQ(r.at(0, 0).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(r.at(0, 1).toDouble(), 3500);

    // The state is set by a plain UPDATE, without the package. The recalculation below gets only
    // company and order, so it has to work out the affected day from the order's instalments.
    db.exec(QStringLiteral(
        "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'AP' WHERE ID_ORDEM_COMPRA_GADO = 21"));
    db.exec(QStringLiteral(
                "begin \n   TARVO_PEC.PKG_ALCADA_COMPRA_DIARIA.REPROCESSA_SALDO_PELA_OC(:P_CODIGO_EMPRESA,"
                ":P_ID_ORDEM_COMPRA_GADO);\n   COMMIT; \nend; "),
            binds({{"P_CODIGO_EMPRESA", 1}, {"P_ID_ORDEM_COMPRA_GADO", 21}}));
    r = db.exec(caixa);
    // Order 21 now counts beside order 20, while the cancelled order 22 still does not: 2000
    // bought and 5000 - 500 - 2000 = 2500 available.
    EXPECT_DOUBLE_EQ(r.at(0, 0).toDouble(), 2000);
    EXPECT_DOUBLE_EQ(r.at(0, 1).toDouble(), 2500);
}

// Takes the lots of one order through their descriptive texts, the release for invoicing, the
// reordering within the day and the end of weighing. The release part ends with lot 1 released no
// longer, before the reordering starts.
TEST(PurchaseOrderDatabase, LotTextsReleaseAndSequence)
{
    TestDb db;
    novaOrdem(db, 30, "RE");
    db.exec(QStringLiteral("INSERT INTO TARVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (1, "
                           "1, 'José Pecuarista')"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO) "
        "VALUES (1, 1, 'Fazenda Alegre')"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (1, 'BOI')"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO) VALUES (2, 'VACA')"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
                       "ID_ENTIDADE_PROPRIETARIO, ID_PROPRIEDADE_RURAL) VALUES (1, 30, 1, 1)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE) VALUES (1, 1, 1, 20)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE) VALUES (2, 1, 2, 10)"));
    // Key, lot number and sequence all start equal, so the later order checks can be read directly
    // as lot ids. Only lot 1 gets pens below.
    for (int lote : {1, 2, 3})
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, "
                    "SEQUENCIA, DATA) VALUES (:L, 30, :L, :L, TRUNC(SYSDATE))"),
                binds({{"L", lote}}));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
                       "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (1, 1, 1, 'C07', 20)"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE, "
                       "ID_ITEM_RECEBIMENTO_GADO, NUMERO_CURRAL, QUANTIDADE) VALUES (2, 1, 2, 'C03', 10)"));

    const db::Result textos =
        db.exec(QStringLiteral("SELECT SUBSTR(TARVO_PEC.PKG_LOTE_ABATE.CURRAIS(1), 1, 40) CURRAL, "
                               "TARVO_PEC.PKG_LOTE_ABATE.CURRAIS(1, 1) C2, "
                               "       TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(1) P, "
                               "TARVO_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(1) R, "
                               "       TARVO_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(30, NULL, 1) E, "
                               "TARVO_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(2) P2, "
                               "       TARVO_PEC.PKG_LOTE_ABATE.QUANTIDADE_GRAXARIA(1) G FROM DUAL"));
    // Pens are listed by name, not in the order of insertion, as C07 was inserted before C03.
    // Passing 1 as second argument adds the head count of each pen in brackets.
    EXPECT_EQ(textos.at(0, 0).toString(), QStringLiteral("C03, C07"));
    EXPECT_EQ(textos.at(0, 1).toString(), QStringLiteral("C03 (10), C07 (20)"));
    EXPECT_EQ(textos.at(0, 2).toString(), QString::fromUtf8("José Pecuarista"));
    EXPECT_EQ(textos.at(0, 3).toString(), QStringLiteral("Fazenda Alegre"));
    EXPECT_EQ(textos.at(0, 4).toString(), QStringLiteral("BOI, VACA"));
    // Lot 2 belongs to the same order as lot 1 but has no pens, and its producer is null. The
    // order alone is therefore not enough to find the name.
    EXPECT_TRUE(textos.at(0, 5).isNull());
    EXPECT_EQ(textos.at(0, 6).toInt(), 0);

    const QString libera =
        QStringLiteral("BEGIN\n  tarvo_pec.pkg_lote_abate.liberar_faturamento(:id_lote_abate); \nEND;");
    const QString desfaz = QStringLiteral(
        "BEGIN\n  tarvo_pec.pkg_lote_abate.desfazer_liberacao_faturamento(:id_lote_abate); \nEND;");
    EXPECT_EQ(erroDe(db, libera, binds({{"id_lote_abate", 1}})), QString());
    EXPECT_FALSE(db.value(QStringLiteral(
                              "SELECT DATA_LIBERACAO_FAT FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 1"))
                     .isNull());
    // The first release stamped the date. Releasing again must be refused instead of moving that
    // date.
    EXPECT_EQ(erroDe(db, libera, binds({{"id_lote_abate", 1}})),
              QString::fromUtf8("Lote de Abate 1 já liberado para faturamento."));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, CANCELADO) VALUES (5, 30, 0)"));
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ACERTO_LOTE (ID_ACERTO_LOTE, ID_ACERTO, ID_LOTE_ABATE) VALUES (1, 5, 1)"));
    // Settlement 5 is active and contains lot 1, so the release cannot be undone. The message
    // gives the settlement's number so the user knows which one to undo first.
    EXPECT_EQ(erroDe(db, desfaz, binds({{"id_lote_abate", 1}})),
              QString::fromUtf8("Lote de Abate 1 possui o acerto 5; desfaça o acerto antes."));
    // A cancelled settlement no longer holds the lot. Its link row is still in ACERTO_LOTE, so the
    // refusal must depend on CANCELADO and not merely on the link.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET CANCELADO = 1"));
    EXPECT_EQ(erroDe(db, desfaz, binds({{"id_lote_abate", 1}})), QString());
    EXPECT_TRUE(db.value(QStringLiteral(
                             "SELECT DATA_LIBERACAO_FAT FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 1"))
                    .isNull());

    // Moving lot 3 earlier swaps it with lot 2; the first lot cannot move earlier.
    const QString move =
        QStringLiteral("BEGIN TARVO_PEC.PKG_LOTE_ABATE.%1(:ID_LOTE_ABATE, :DATA, :CODIGO_EMPRESA, "
                       ":ID_LINHA_PRODUCAO); COMMIT; END;");
    // Puts the lot ids into one text in order of their sequence, so a whole arrangement is
    // compared at once. The starting point is 1,2,3.
    const QString ordem = QStringLiteral(
        "SELECT LISTAGG(ID_LOTE_ABATE, ',') WITHIN GROUP (ORDER BY SEQUENCIA) FROM TARVO_PEC.LOTE_ABATE");
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    db.exec(move.arg(QStringLiteral("ADIANTA_ABATE")),
            binds({{"ID_LOTE_ABATE", 3}, {"DATA", hoje}, {"CODIGO_EMPRESA", 1}, {"ID_LINHA_PRODUCAO", 0}}));
    EXPECT_EQ(db.value(ordem).toString(), QStringLiteral("1,3,2"));
    db.exec(move.arg(QStringLiteral("ADIANTA_ABATE")),
            binds({{"ID_LOTE_ABATE", 1}, {"DATA", hoje}, {"CODIGO_EMPRESA", 1}, {"ID_LINHA_PRODUCAO", 1}}));
    EXPECT_EQ(db.value(ordem).toString(), QStringLiteral("1,3,2"));
    // Delaying the first lot swaps it with its next neighbour, lot 3, so 1,3,2 becomes 3,1,2.
    db.exec(move.arg(QStringLiteral("RETARDA_ABATE")),
            binds({{"ID_LOTE_ABATE", 1}, {"DATA", hoje}, {"CODIGO_EMPRESA", 1}, {"ID_LINHA_PRODUCAO", 1}}));
    EXPECT_EQ(db.value(ordem).toString(), QStringLiteral("3,1,2"));

    db.exec(QStringLiteral(
                "BEGIN TARVO_PEC.pkg_lote_abate.encerrar_pesagem(:p_id_lote_abate, :p_codigo_empresa); END;"),
            binds({{"p_id_lote_abate", 2}, {"p_codigo_empresa", 1}}));
    EXPECT_EQ(db.value(QStringLiteral(
                           "SELECT USUARIO_ENCERRAMENTO FROM TARVO_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 2"))
                  .toString(),
              database::ApplicationUser());
}

// Price lines of a lot are worked out from the order's items, one per species, with the farm
// weight shared by head count. They can be regenerated freely until the lot is released for
// invoicing.
TEST(PurchaseOrderDatabase, LivePriceLinesOfALotFollowItsNegotiation)
{
    TestDb db;
    novaOrdem(db, 40, "AP");
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE, VALOR_ARROBA) VALUES (1, 40, 1, 30, 310)"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
        "ID_ESPECIE_GADO, QUANTIDADE, VALOR_ARROBA) VALUES (2, 40, 2, 10, 290)"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, PESO_FAZENDA, "
                       "RENDIMENTO_NEGOCIADO) VALUES (1, 40, 20000, 52)"));
    const QString gera = QStringLiteral(
        " begin  \n tarvo_pec.pkg_ordem_compra_gado.gerar_lote_abate_preco_lote(:id_lote_abate); \n end; ");
    db.exec(gera, binds({{"id_lote_abate", 1}}));
    db.exec(gera, binds({{"id_lote_abate", 1}})); // regenerating replaces the lines
    const db::Result r = db.exec(QStringLiteral("SELECT ID_ESPECIE_GADO, QUANTIDADE, PESO, PESO_LIQUIDO, "
                                                "VALOR_UNITARIO FROM TARVO_PEC.LOTE_ABATE_PRECO "
                                                " ORDER BY ID_ESPECIE_GADO"));
    // Two lines after two runs show that the old ones were removed; appending would have left
    // four. The assertion stops the test because the checks below read both rows.
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.at(0, 1).toInt(), 30);
    // The farm weight of 20000 over 30 + 10 head is 500 each, so the 30 head of species 1 weigh
    // 15000. The negotiated yield of 52 percent turns that into a net weight of 7800.
    EXPECT_DOUBLE_EQ(r.at(0, 2).toDouble(), 15000);
    EXPECT_DOUBLE_EQ(r.at(0, 3).toDouble(), 7800);
    // Row 1 is species 2, and its unit price must be the 290 of its own item, not the 310 of the
    // other species.
    EXPECT_DOUBLE_EQ(r.at(1, 4).toDouble(), 290);

    // The release date is set directly here, since this test needs only its effect: a released lot
    // keeps its price lines and regenerating them is refused.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA_LIBERACAO_FAT = SYSDATE"));
    EXPECT_EQ(erroDe(db, gera, binds({{"id_lote_abate", 1}})),
              QString::fromUtf8("Lote de Abate 1 liberado para faturamento."));
}

// Package variables act as switches held by the session. They are read back from the engine behind
// the same session that ran the blocks, not from a table. The blocks mix upper and lower case
// while the lookup uses upper case, so the names must be matched without regard to case.
TEST(PurchaseOrderDatabase, SessionSwitchesOfTheOrderWindows)
{
    TestDb db;
    db.exec(QStringLiteral("Begin\nTARVO_PEC.PKG_LOTE_ABATE_PRECO.g_gerar_registros := 1;\nEnd;"));
    EXPECT_EQ(db.session()
                  .engine()
                  ->packageVariable(QStringLiteral("TARVO_PEC.PKG_LOTE_ABATE_PRECO.G_GERAR_REGISTROS"))
                  .toInt(),
              1);
    db.exec(QStringLiteral("BEGIN\nTARVO.PKG_RPL.enable_replication_mode ;\nEND ;"));
    EXPECT_EQ(
        db.session().engine()->packageVariable(QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE")).toInt(),
        1);
    db.exec(QStringLiteral("BEGIN\nTARVO.PKG_RPL.DISABLE_replication_mode ;\nEND ;"));
    EXPECT_EQ(
        db.session().engine()->packageVariable(QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE")).toInt(),
        0);
}

// Checks that the demo data supports the order list whatever day it is opened, with dates placed
// around the current day.
TEST(PurchaseOrderDatabase, DemoHoldsOrdersInEveryStateAroundToday)
{
    // Declared before the session so that it is destroyed after it. The database is then closed
    // before the directory holding its file is removed.
    QTemporaryDir dir;
    auto session = database::OpenEmbedded(dir.filePath(QStringLiteral("demo.db")), true);
    // The window covers 14 days on each side of today, so demo dates have to be relative to the
    // current day; fixed dates would drop out of it in time. Receipt orders are kept out by the
    // filter on type 'C'.
    const db::Result estados = session->Execute(
        QStringLiteral("SELECT SITUACAO, COUNT(*) FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE TIPO_REGISTRO = 'C' "
                       "   AND DATA_ABATE BETWEEN TRUNC(SYSDATE) - 14 AND TRUNC(SYSDATE) + 14 GROUP BY "
                       "SITUACAO ORDER BY SITUACAO"));
    QStringList encontrados;
    for (int i = 0; i < estados.rowCount(); ++i)
        encontrados << estados.at(i, 0).toString();
    // The query sorts by code, so the whole list can be compared. It fails for a missing state and
    // also for an unexpected extra one.
    EXPECT_EQ(encontrados, (QStringList{"AC", "AP", "CA", "FE", "PE", "RE"}));

    // Every order has items and a value; the list's companions answer for the demo rows.
    EXPECT_EQ(
        session
            ->Execute(QStringLiteral(
                "SELECT COUNT(*) FROM TARVO_PEC.ORDEM_COMPRA_GADO O WHERE O.TIPO_REGISTRO = 'C' "
                "   AND (NVL(O.VALOR_TOTAL, 0) <= 0 OR NOT EXISTS (SELECT 1 FROM "
                "TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I "
                "                                   WHERE I.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO))"))
            .at(0, 0)
            .toInt(),
        0);
    const db::Result linha = session->Execute(QStringLiteral(
        "SELECT TARVO_PEC.PKG_ORDEM_COMPRA_MONITORAMENTO.STATUS_MONITORAMENTO(107), "
        "       TARVO_PEC.PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA(1, TRUNC(SYSDATE) - 3), "
        "       TARVO_PEC.PKG_LOTE_ABATE.CURRAIS(111), TARVO.FORMATA_CNPJ('11222333000181'), "
        "       (SELECT COUNT(*) FROM TARVO_PCP.LINHA_PRODUCAO L WHERE "
        "TARVO.PERMISSAO_EMPRESA(L.CODIGO_EMPRESA) = 1) "
        "  FROM DUAL"));
    EXPECT_EQ(linha.at(0, 0).toString(), QStringLiteral("Liberado"));
    EXPECT_EQ(linha.at(0, 1).toString(), QStringLiteral("F"));
    EXPECT_FALSE(linha.at(0, 2).toString().isEmpty());
    // Counts the production lines whose company passes the permission check, so the demo must hold
    // both the lines and the companies they belong to.
    EXPECT_EQ(linha.at(0, 4).toInt(), 2);
    // New orders continue after the demo keys.
    EXPECT_GT(session->Execute(QStringLiteral("SELECT TARVO_PEC.SQ_ORDEM_COMPRA_GADO.NEXTVAL FROM DUAL"))
                  .at(0, 0)
                  .toInt(),
              202);
}
