/*
 * Checks the database helpers by running them against a TestDb and comparing returned values,
 * error texts and the rows left behind. Most helpers take no connection, so a test that reaches
 * the database constructs its TestDb first, then inserts its rows and calls them. Refused names,
 * lock conflicts and interrupted reads are told apart by exception type, code or message. The
 * later tests open transactions and check what survives a rollback: the audit row does, a failed
 * step does not. The audit switch may already be on when a test starts, so one test asks before
 * relying on it being off.
 */
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <QElapsedTimer>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

namespace {
// Runs the action and returns the message of the platform exception it raises, or an empty string
// when it raises none. A comparison with an expected text therefore also fails if nothing was
// thrown; other exception types pass through to the test.
QString mensagemDe(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QString();
}

// Adds two companies that differ on purpose: company 1 has a city and company 2 has NULL there,
// which the extra conditions and the empty-text checks rely on.
void empresas(TestDb& db)
{
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) "
                           "VALUES (1, 'Frigorífico Vale Verde', 'Campo Grande')"));
    db.exec(QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Filial Norte')"));
}
} // namespace

TEST(RotinasBanco, BuscaCampoFindsTheFirstColumnOrNull)
{
    TestDb db;
    empresas(db);
    // Two columns are asked for, but the single-value lookup returns the first one.
    EXPECT_EQ(BuscaCampo("TARVO_FIS.EMPRESA", "RAZAO_SOCIAL, CIDADE", "CODIGO_EMPRESA", "", 1).toString(),
              QStringLiteral("Frigorífico Vale Verde"));
    // The key can be a text column too, and the extra condition is combined with it: the name
    // matches company 2 and its city is NULL.
    EXPECT_EQ(BuscaCampo("TARVO_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", "CIDADE IS NULL", "Filial Norte").toInt(),
              2);
    EXPECT_TRUE(BuscaCampo("TARVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 9).isNull());
    // Company 1 exists but has a city, so the extra condition removes it and the result is null,
    // just as for the unknown key 9.
    EXPECT_TRUE(BuscaCampo("TARVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "CIDADE IS NULL", 1).isNull());
    // Names are code; anything else is refused before it reaches the database.
    EXPECT_THROW(BuscaCampo("TARVO_FIS.EMPRESA; DROP TABLE X", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 1),
                 platform::Exception);
    EXPECT_THROW(BuscaCampo("TARVO_FIS.EMPRESA", "(SELECT USER FROM DUAL)", "CODIGO_EMPRESA", "", 1),
                 platform::Exception);
    // A well-formed name passes the name check, so here it is the database that refuses, with its
    // own exception type.
    EXPECT_THROW(BuscaCampo("TARVO_FIS.NAO_EXISTE", "X", "Y", "", 1), platform::DatabaseError);
}

TEST(RotinasBanco, BuscaCamposGivesEveryColumnAsText)
{
    TestDb db;
    empresas(db);
    auto lista = BuscaCampos("TARVO_FIS.EMPRESA", "RAZAO_SOCIAL, CIDADE", "CODIGO_EMPRESA", "", 2);
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->Count(), 2);
    EXPECT_EQ((*lista)[0]->Name(), QStringLiteral("RAZAO_SOCIAL"));
    EXPECT_EQ((*lista)[0]->AsString(), QStringLiteral("Filial Norte"));
    // The NULL city of company 2 reads as empty text.
    EXPECT_EQ((*lista)[1]->AsString(), QString());
    // No matching row gives an empty result that tests as false, so callers must check it before
    // reading fields.
    EXPECT_FALSE(BuscaCampos("TARVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 7));
}

TEST(RotinasBanco, LookupsReadSeveralTablesWithAliasesAndRefuseAnythingElse)
{
    TestDb db;
    // Supplier 500 (the title's) keeps an account at bank 237 in favour of supplier 700.
    const char* linhas[] = {
        "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'BRADESCO')",
        "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, TIPO_PESSOA) "
        "VALUES (500, 10, 'Pecuária Boa Vista', '11222333000181', 'J')",
        "INSERT INTO TARVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, CGC, TIPO_PESSOA) "
        "VALUES (700, 20, 'João da Silva', '12345678909', 'F')",
        "INSERT INTO TARVO_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, "
        "ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, CONTA, DIGITO_CONTA, "
        "TIPO_PESSOA_FAVORECIDO) VALUES (1, 10, 20, 237, '1234', '5', '98765', '0', 'F')",
    };
    for (const char* sql : linhas)
        db.exec(QString::fromUtf8(sql));

    // The payee check of the payables, as it is written there.
    const QString tabelas = QStringLiteral("TARVO_FIN.CONTA_CORRENTE_ENTIDADE CCE, TARVO_MAT.FORNECEDOR F, "
                                           "TARVO_MAT.FORNECEDOR F2, TARVO_FIN.BANCO B");
    // One column carries an alias of its own, B.NOME NOME_BANCO, so the name check has to accept a
    // second word after a column name.
    const QString campos = QStringLiteral(
        "F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, CCE.CODIGO_BANCO, CCE.AGENCIA, CCE.DIGITO_AGENCIA, "
        "CCE.CONTA, CCE.DIGITO_CONTA, B.NOME NOME_BANCO, CCE.TIPO_PESSOA_FAVORECIDO");
    // FORNECEDOR is joined twice: F is the payee, through ID_ENTIDADE_FAVORECIDO, and F2 the
    // account holder. The account row has entity 10 as holder and 20 as payee, so F2 is supplier
    // 500 and F is supplier 700.
    const QString condicao = QStringLiteral(
        "CCE.CODIGO_BANCO = B.CODIGO_BANCO AND CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE "
        "AND CCE.ID_ENTIDADE = F2.ID_ENTIDADE AND F2.CODIGO_FORNECEDOR = 500");
    auto lista = BuscaCampos(tabelas, campos, "F.CODIGO_FORNECEDOR", condicao, 700);
    ASSERT_TRUE(lista);
    QStringList lido;
    for (int i = 0; i < lista->Count(); ++i)
        lido << (*lista)[i]->Name() + QLatin1Char('=') + (*lista)[i]->AsString();
    // Fields keep the order of the column list. Their names come without the table alias, and
    // B.NOME appears under its column alias, NOME_BANCO.
    EXPECT_EQ(lido, (QStringList{"ID_ENTIDADE=20", "RAZAO_SOCIAL=João da Silva", "CGC=12345678909",
                                 "TIPO_PESSOA=F", "CODIGO_BANCO=237", "AGENCIA=1234", "DIGITO_AGENCIA=5",
                                 "CONTA=98765", "DIGITO_CONTA=0", "NOME_BANCO=BRADESCO",
                                 "TIPO_PESSOA_FAVORECIDO=F"}));
    // Supplier 500 holds the account but is not its payee, so the same joins with F fixed to 500
    // find no row.
    EXPECT_FALSE(BuscaCampos(tabelas, campos, "F.CODIGO_FORNECEDOR", condicao, 500));
    EXPECT_EQ(BuscaCampo(tabelas, "B.NOME", "F.CODIGO_FORNECEDOR", condicao, 700).toString(),
              QStringLiteral("BRADESCO"));

    // One pair of table list and column list. The flag aceita says whether the name check lets the
    // pair through, not whether the query then succeeds.
    struct Caso
    {
        const char* tabelas;
        const char* campos;
        bool aceita;
    } casos[] = {
        {"TARVO_FIN.BANCO", "NOME", true},
        {"TARVO_FIN.BANCO B", "B.NOME", true},
        {" TARVO_FIN.BANCO B ,TARVO_MAT.FORNECEDOR  F ", "B.NOME", true},
        {"BANCO", "NOME", true},
        {"TARVO_FIN.BANCO; DELETE FROM TARVO_FIN.BANCO", "NOME", false},
        {"TARVO_FIN.BANCO B -- x", "NOME", false},
        {"TARVO_FIN.BANCO /* x */ B", "NOME", false},
        {"(SELECT * FROM TARVO_FIN.BANCO) B", "NOME", false},
        {"TARVO_FIN.BANCO B, (SELECT NOME FROM TARVO_FIN.BANCO) X", "NOME", false},
        {"TARVO_FIN.BANCO UNION SELECT USER FROM DUAL", "NOME", false},
        {"TARVO_FIN.BANCO WHERE", "NOME", false},
        {"TARVO_FIN.BANCO B,", "NOME", false},
        {"TARVO_FIN.BANCO B C", "NOME", false},
        {"TARVO_FIN.BANCO", "NOME; DELETE FROM TARVO_FIN.BANCO", false},
        {"TARVO_FIN.BANCO", "NOME -- x", false},
        {"TARVO_FIN.BANCO", "(SELECT USER FROM DUAL) NOME", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabelas + std::string(" / ") + c.campos);
        // The key is always B.CODIGO_BANCO, so an accepted pair without an alias B can still fail
        // in the database. That failure does not count against it, since the check looks just for
        // the name error's opening words.
        const QString mensagem = mensagemDe([&] {
            BuscaCampos(QString::fromUtf8(c.tabelas), QString::fromUtf8(c.campos), "B.CODIGO_BANCO", "", 237);
        });
        EXPECT_EQ(mensagem.startsWith(QStringLiteral("Nome inválido na consulta")), !c.aceita) << mensagem.toStdString();
    }
    // The bank row inserted above is still there, so none of the DELETE texts in the table was
    // carried out.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.BANCO")).toInt(), 1);
}

TEST(RotinasBanco, ConfigurationAndSequences)
{
    TestDb db;
    EXPECT_TRUE(BuscaValorConfig("ativa_log_auditoria").isNull());  // no configuration row
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA, LAYOUT_PESAGEM_CARCACA) "
                           "VALUES (0, 'LAYOUT_B')"));
    // The column name may be given in lower case; a column that does not exist is a database
    // error, not a null.
    EXPECT_EQ(BuscaValorConfig("layout_pesagem_carcaca").toString(), QStringLiteral("LAYOUT_B"));
    EXPECT_THROW(BuscaValorConfig("nao_existe"), platform::DatabaseError);

    // Blanks around the sequence name are ignored: the padded and the plain call advance the same
    // sequence, so the second value is one higher. The error text below also shows the name
    // without blanks.
    const double primeiro = ProximoSequencial("  TARVO.SQ_NOTIFICACAO ");
    EXPECT_EQ(ProximoSequencial("TARVO.SQ_NOTIFICACAO"), primeiro + 1);
    EXPECT_EQ(mensagemDe([] { ProximoSequencial(" TARVO.SQ_NAO_EXISTE "); }),
              QStringLiteral("Sequence TARVO.SQ_NAO_EXISTE não existe!"));
}

TEST(RotinasBanco, ASequenceBehindAnotherSessionsWriteLockIsBusyNotMissing)
{
    TestDb db;
    // A second session on the same database file takes the lock. The locked table is not the
    // sequence itself, yet the sequence read is expected to be held up by it and to report a busy
    // database.
    auto outra = database::OpenEmbedded(db.path(), false);
    outra->Execute(QStringLiteral("LOCK TABLE TARVO.CONFIG_TARVO IN EXCLUSIVE MODE"));
    EXPECT_EQ(mensagemDe([] { ProximoSequencial("TARVO.SQ_NOTIFICACAO"); }),
              QStringLiteral("O banco de dados está ocupado por outra estação e a sequence TARVO.SQ_NOTIFICACAO não "
                             "pôde ser lida. Nada foi gravado: aguarde alguns instantes e tente novamente."));
    // Ending the other session's transaction releases the lock, and the same call succeeds again.
    outra->Rollback();
    EXPECT_GT(ProximoSequencial("TARVO.SQ_NOTIFICACAO"), 0);
}

// A statement stopped while it waits for the other session's lock is no missing sequence: the
// engine's own error reaches the caller.
TEST(RotinasBanco, AnInterruptedSequenceReadRaisesTheEnginesError)
{
    TestDb db;
    auto outra = database::OpenEmbedded(db.path(), false);
    outra->Execute(QStringLiteral("LOCK TABLE TARVO.CONFIG_TARVO IN EXCLUSIVE MODE"));
    // The pause of 300 ms gives the main thread time to reach its wait on the lock before the
    // interrupt is sent. The thread uses db by reference, so it has to be joined before db goes
    // out of scope.
    std::thread interrompe([&db] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        db.session().engine()->interrupt();
    });
    int codigo = 0;
    QString mensagem;
    // DatabaseError is caught first because it carries the code. If the other handler runs, or
    // nothing is thrown, codigo stays 0 and the comparison below fails with the message shown.
    try {
        ProximoSequencial("TARVO.SQ_NOTIFICACAO");
    } catch (const platform::DatabaseError& e) {
        codigo = e.code();
        mensagem = e.message();
    } catch (const platform::Exception& e) {
        mensagem = e.message();
    }
    // Joining comes before the checks, since destroying a thread that is still joinable ends the
    // whole program.
    interrompe.join();
    outra->Rollback();
    EXPECT_EQ(codigo, 1013) << mensagem.toStdString();
    EXPECT_FALSE(mensagem.contains(QStringLiteral("não existe"))) << mensagem.toStdString();
    EXPECT_GT(ProximoSequencial("TARVO.SQ_NOTIFICACAO"), 0);
}

TEST(RotinasBanco, SessionFacts)
{
    TestDb db;
    empresas(db);
    EXPECT_FALSE(RetornaUsuario().isEmpty());
    // A fresh session has no company, which reads as null until SET_EMPRESA is called.
    EXPECT_TRUE(RetornaEmpresa().isNull());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"));
    EXPECT_EQ(RetornaEmpresa().toInt(), 2);
    // The name comes back in upper case, accented letters included. Zero and negative codes stand
    // for all companies, while an unknown positive code such as 99 gives an empty string.
    EXPECT_EQ(RetornaNomeEmpresa(1), QStringLiteral("FRIGORÍFICO VALE VERDE"));
    EXPECT_EQ(RetornaNomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(RetornaNomeEmpresa(-3), QStringLiteral("<Todas>"));
    EXPECT_EQ(RetornaNomeEmpresa(99), QString());
    EXPECT_TRUE(RetornaLogotipoEmpresa().isNull());
    // The server clock is compared with a tolerance below 5 seconds, as the two readings are taken
    // at different moments.
    EXPECT_LT(qAbs(RetornaDataHoraServidor().secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(RetornaNomeInstalacao(), QString());
    // The error prefix up to the colon and the blank after it are cut off, leaving the text meant
    // for the user.
    EXPECT_EQ(RetornaMensagemErroPkg(QStringLiteral("ORA-20001: Lote fechado.")), QStringLiteral("Lote fechado."));
}

TEST(RotinasBanco, WorkstationName)
{
    // A client name and the station name expected from it, with maquina01 as the fallback. Empty,
    // Console, the two-letter ab, the name with blanks and the one with a question mark all fall
    // back; estacao07 is kept. Either way the result is in upper case.
    struct Case { const char* client; const char* expected; };
    const Case cases[] = {
        {"", "MAQUINA01"}, {"Console", "MAQUINA01"}, {"ab", "MAQUINA01"}, {"MS Sans Serif", "MAQUINA01"},
        {"est?01", "MAQUINA01"}, {"estacao07", "ESTACAO07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        EXPECT_EQ(NomeEstacao(QString::fromUtf8(c.client), QStringLiteral("maquina01")), QString::fromUtf8(c.expected));
    }
}

TEST(RotinasBanco, OptionalSectionsSwitchAndRestore)
{
    // A section that is off lies wholly inside one SQL comment, with its parameters written with
    // two colons. Switching it on closes the comment around each marker, (I) at the start and (F)
    // at the end, and turns ::VALOR into the bind name :VALOR. Both sections share one name, so
    // they switch together.
    const QString desligado = QStringLiteral("SELECT * FROM T WHERE 1 = 1\n"
                                             "/*CRITERIO-00(R) AND X = ::VALOR CRITERIO-00(R)*/\n"
                                             "/*CRITERIO-00(R) AND Y = ::OUTRO CRITERIO-00(R)*/");
    const QString ligado = AtivaSecaoTexto(desligado, {QStringLiteral("CRITERIO-00")}, true);
    EXPECT_EQ(ligado, QStringLiteral("SELECT * FROM T WHERE 1 = 1\n"
                                     "/*CRITERIO-00(I)*/ AND X = :VALOR /*CRITERIO-00(F)*/\n"
                                     "/*CRITERIO-00(I)*/ AND Y = :OUTRO /*CRITERIO-00(F)*/"));
    // Switching off must restore the text exactly, character for character. Switching on what is
    // already on changes nothing, and neither does a section name that does not occur.
    EXPECT_EQ(AtivaSecaoTexto(ligado, {QStringLiteral("CRITERIO-00")}, false), desligado);
    EXPECT_EQ(AtivaSecaoTexto(ligado, {QStringLiteral("CRITERIO-00")}, true), ligado);
    EXPECT_EQ(AtivaSecaoTexto(desligado, {QStringLiteral("OUTRA")}, true), desligado);
}

TEST(RotinasBanco, SqlTextEditsAndRecordChanges)
{
    TestDb db;
    empresas(db);
    std::unique_ptr<db::Query> consulta;
    AbreConsulta(consulta, QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE FROM TARVO_FIS.EMPRESA\n"
                                          "WHERE CODIGO_EMPRESA = 1 /*FILTRO*/"));
    ASSERT_TRUE(consulta->Active());
    EXPECT_FALSE(RegistroAlterado(consulta.get()));
    consulta->Edit();
    consulta->FieldByName(QStringLiteral("CIDADE"))->AsString = QStringLiteral("Campo Grande");
    // Assigning a field is not enough to count as a change: the new value is compared with the old
    // one.
    EXPECT_FALSE(RegistroAlterado(consulta.get()));  // same text
    consulta->FieldByName(QStringLiteral("CIDADE"))->AsString = QStringLiteral("Dourados");
    EXPECT_TRUE(RegistroAlterado(consulta.get()));
    consulta->Cancel();

    // The mark becomes the second half of the condition, so after reopening both companies match
    // and the count goes from 1 to 2.
    SubstituiNoSQL(*consulta, QStringLiteral("/*FILTRO*/"), QStringLiteral("OR CODIGO_EMPRESA = 2"));
    consulta->Open();
    EXPECT_EQ(consulta->RecordCount(), 2);
    EXPECT_FALSE(RegistroAlterado(nullptr));
}

TEST(RotinasBanco, AuditLogWritesOnlyWhenActiveAndKeepsTheCallersWork)
{
    TestDb db;
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    const QString contagem = QStringLiteral("SELECT COUNT(*) FROM TARVO.LOG_TARVO");
    // The switch may already be on from an earlier test in the same process, so the case with
    // auditing off is checked only when it really is off. MarcaLogAuditoria then turns it on for
    // the rest of the test.
    if (!LogAuditoriaAtivo()) {
        GravaLogAuditoria(QStringLiteral("antes"), QStringLiteral("insert"), QStringLiteral("F_Teste"));
        EXPECT_EQ(db.value(contagem).toInt(), 0);
        MarcaLogAuditoria();
    }
    GravaLogAuditoria(QStringLiteral("texto"), QStringLiteral("update"), QStringLiteral("F_OrdemCompraItens"));
    EXPECT_EQ(db.value(contagem).toInt(), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT FORM || '/' || ACTION || '/' || OBSERVACAO FROM TARVO.LOG_TARVO")).toString(),
              QStringLiteral("F_OrdemCompraItens/update/texto"));

    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET ATIVA_LOG_AUDITORIA = 1"));
    // With the switch still on, the column now holds 1 and no further row is written: the count
    // stays at 1. The row above was written while the column held 0.
    GravaLogAuditoria(QStringLiteral("x"), QStringLiteral("delete"), QStringLiteral("F_X"));
    EXPECT_EQ(db.value(contagem).toInt(), 1);
}

TEST(RotinasBanco, AuditRowInsideATransactionOutlivesItsRollBackWithoutWaiting)
{
    TestDb db;
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    MarcaLogAuditoria();
    db.database().StartTransaction();
    // An uncommitted change leaves the caller's transaction holding its write when the audit row
    // is written. An audit write that waited for that transaction would wait for its own caller,
    // which the limit of 2000 ms would reveal.
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET ATIVA_LOG_AUDITORIA = 0"));
    QElapsedTimer relogio;
    relogio.start();
    GravaLogAuditoria(QStringLiteral("alterado"), QStringLiteral("update"), QStringLiteral("F_Teste"));
    EXPECT_LT(relogio.elapsed(), 2000);
    EXPECT_TRUE(db.database().InTransaction()); // the caller's work stays open
    // The caller can still write after the audit call. Its second configuration row disappears
    // with the rollback, so the count returns to 1, while the audit row remains.
    db.exec(QStringLiteral("INSERT INTO TARVO.CONFIG_TARVO (ATIVA_LOG_AUDITORIA) VALUES (1)"));
    db.database().Rollback();
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CONFIG_TARVO")).toInt(), 1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT FORM || '/' || ACTION || '/' || OBSERVACAO FROM TARVO.LOG_TARVO")).toString(),
              QStringLiteral("F_Teste/update/alterado"));
}

TEST(ClausulaIn, ValuesGoToTheColumnOfTheirType)
{
    TestDb db;
    InsereClausulaIn(1, 10);
    InsereClausulaIn(1, 10.5);
    InsereClausulaIn(1, QVariant::fromValue<uchar>(3));
    InsereClausulaIn(1, QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    InsereClausulaIn(1, QStringLiteral("ABC"));
    InsereClausulaIn(25, 7);
    // The numbers under key 1 add up to 10 + 10.5 + 3 = 23.5, so the byte value was stored as a
    // number; the 7 belongs to key 25 and is left out.
    EXPECT_EQ(db.value(QStringLiteral("SELECT SUM(NUMERO) FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1")).toDouble(), 23.5);
    EXPECT_EQ(db.value(QStringLiteral("SELECT DATA FROM TARVO.CLAUSULA_IN WHERE CHAVE = 1 AND DATA IS NOT NULL"))
                  .toDateTime()
                  .date(),
              QDate(2024, 2, 29));
    EXPECT_EQ(db.value(QStringLiteral("SELECT CARACTER FROM TARVO.CLAUSULA_IN WHERE CARACTER IS NOT NULL")).toString(),
              QStringLiteral("ABC"));

    EXPECT_EQ(mensagemDe([] { InsereClausulaIn(1, QVariant()); }), QStringLiteral("Tipo de dado inválido!"));
    // A boolean is refused rather than stored as 0 or 1, with the same message as an empty
    // variant.
    EXPECT_EQ(mensagemDe([] { InsereClausulaIn(1, true); }), QStringLiteral("Tipo de dado inválido!"));

    LimpaClausulaIn(1);
    LimpaClausulaIn(26);  // no rows: nothing happens
    // Clearing key 1 removed its five rows whatever column they used; the one left is the row of
    // key 25.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN")).toInt(), 1);
}

TEST(RotinasBanco, AStepOfAUnitTakesBackOnlyItselfWhenItFails)
{
    TestDb db;
    db::Database& banco = db.database();
    const auto empresas = [&] {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIS.EMPRESA")).toInt();
    };
    const auto insere = [&](int codigo) {
        db.exec(
            QStringLiteral("INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:C, 'E')"),
            {{QStringLiteral("C"), codigo}});
    };
    banco.StartTransaction();
    insere(1);
    // Company 2 goes in, then the duplicate 1 fails. The step undoes company 2 but not company 1,
    // which was inserted before it, so the count is 1 and the outer transaction is still open.
    EXPECT_THROW(PassoDaUnidade(banco, QStringLiteral("PASSO"),
                                [&] {
                                    insere(2);
                                    insere(1); // a duplicate key
                                }),
                 platform::DatabaseError);
    EXPECT_TRUE(banco.InTransaction());
    EXPECT_EQ(empresas(), 1);
    // The same step name can be used again in this transaction after a failure.
    PassoDaUnidade(banco, QStringLiteral("PASSO"), [&] { insere(3); });
    EXPECT_TRUE(banco.InTransaction());
    // A step that succeeded inside a transaction is not committed by itself: rolling back removes
    // companies 1 and 3 together.
    banco.Rollback();
    EXPECT_EQ(empresas(), 0);
    // Without a unit the step is one of its own; a savepoint's name is an identifier, never more.
    EXPECT_THROW(PassoDaUnidade(banco, QStringLiteral("PASSO"),
                                [&] {
                                    // The first insert works and the second repeats its key. As no
                                    // transaction was open, the step's own one is rolled back,
                                    // leaving no rows and no open transaction.
                                    insere(4);
                                    insere(4);
                                }),
                 platform::DatabaseError);
    EXPECT_FALSE(banco.InTransaction());
    EXPECT_EQ(empresas(), 0);
    banco.StartTransaction();
    EXPECT_THROW(banco.Savepoint(QStringLiteral("P; DELETE FROM TARVO_FIS.EMPRESA")),
                 platform::DatabaseError);
    banco.Rollback();
}
