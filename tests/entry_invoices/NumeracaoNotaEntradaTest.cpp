// The next number of an entry invoice by the company's NF-e settings, its numbering control and the
// billing calculation, and the lock that serialises new NF-e invoices between sessions.
#include "ModalDriver.h"
#include "NotaEntradaFixture.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/NumeracaoNotaEntrada.h"
#include "entry_invoices/TF_NotaEntradaDetalhe.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"

#include <QProcess>
#include <QThread>
#include <functional>
#include <memory>

TEST_F(NotaEntradaFixture, NextNumberByNfeSettingsNumberingControlAndCalculation)
{
    // The NF-e function counts every series (outgoing 500 of series X); the shared range only the
    // raw-material species and series, outgoing ones included (9 of "nfs" U), entry ones of origin F
    // and D (101 and 102; 300 is another party's).
    db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "ESPECIE, SERIE) VALUES (1, 1, 9, 'nfs', 'U')"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "ESPECIE, SERIE) VALUES (2, 1, 500, 'NFS', 'X')"));
    // Origin E and number 300, higher than 101 and 102. If it were counted, the cases below would
    // give 301 instead of 103.
    Nota(60, 300, "F", "NFS", "U", 9, "E");
    // A null prepara changes nothing, and a null numero means that no number may be proposed. The
    // cases share one database and prepara is never undone, so their order matters: the empty
    // range of series 3 is still looked up under species NFP, set by the case before it.
    const struct
    {
        const char* caso;
        int utilizaNfe, ambiente, controla;
        const char* calculo;
        std::function<void(TestDb&)> prepara;
        QVariant numero;
    } casos[] = {
        {"production asks the NF-e function", 1, 1, 1, "", nullptr, 501},
        {"homologation never asks it", 1, 2, 1, "", nullptr, 103},
        {"shared range without NF-e", 0, 2, 1, "", nullptr, 103},
        {"under METODO_C the last day of the livestock series", 0, 2, 1, "METODO_C", nullptr, 103},
        {"without numbering control the last day of the series", 0, 2, 0, "", nullptr, 103},
        {"the shared range compares numbers: 10 beats 9", 0, 2, 1, "",
         [this](TestDb& d) {
             // Moves the shared range to a species and series of its own, holding an outgoing 9
             // and an entry 10. Compared as numbers, 10 is the highest and 11 follows; compared as
             // text, "9" would win and 10 would be proposed again.
             d.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET ESPECIE_MATERIA_PRIMA = 'NFP', "
                                   "SERIE_MATERIA_PRIMA = '2'"));
             d.exec(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET ESPECIE = 'NFP', SERIE = '2' "
                                   "WHERE SEQUENCIAL_NOTA_SAIDA = 1"));
             Nota(61, 10, "F", "NFP", "2", 3);
         },
         11},
        {"an empty shared range starts at 1", 0, 2, 1, "",
         [](TestDb& d) {
             d.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET SERIE_MATERIA_PRIMA = '3'"));
         },
         1},
        {"no invoice of the livestock series: no number", 0, 2, 0, "",
         [](TestDb& d) { d.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET SERIE = 'Z'")); },
         QVariant()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The calculation and the numbering control are written again in each pass, so a case does
        // not inherit them from the previous one.
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"),
                {{QStringLiteral("C"), QString::fromLatin1(c.calculo)}});
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = :C"),
                {{QStringLiteral("C"), c.controla}});
        if (c.prepara)
            c.prepara(db);
        const QVariant numero = ProximoNumeroNF(1, c.utilizaNfe, c.ambiente, QStringLiteral("NE"));
        // Null is compared first, because a null value converts to 0 and would otherwise look like
        // a number. The others are compared as doubles, since the expected values are integers and
        // the function's type may differ.
        EXPECT_EQ(numero.isNull(), c.numero.isNull());
        if (!c.numero.isNull()) {
            EXPECT_EQ(numero.toDouble(), c.numero.toDouble());
        }
    }
}

TEST_F(NotaEntradaFixture, LastEmissionDayDecidesTheFallbackNumber)
{
    // 101 (yesterday) and 102 (yesterday, cancelled) of series U; an older 900 does not count.
    Nota(70, 900, "F", "NFS", "U", 30);
    // The latest day with invoices of the series is yesterday and its highest number is 102, so
    // 103 follows. Taking the highest number of all days would give 901.
    EXPECT_EQ(ProximoNumeroNF(1, 0, 2, QStringLiteral("NE")).toDouble(), 103.0);
    Nota(71, 40, "F", "NFS", "U", 0, "E"); // a newer day, but its number of origin E is not continued
    // The latest day is picked over all origins, but only numbers of origin F or D are continued.
    // Today has just the origin E invoice, so there is nothing to continue, and the function does
    // not fall back to yesterday.
    EXPECT_TRUE(ProximoNumeroNF(1, 0, 2, QStringLiteral("NE")).isNull());
    Nota(72, 41, "F", "NFS", "U", 0, "D");
    // Today now has 41 of origin D, so 42 follows, although yesterday's 102 is higher: the day
    // comes before the number.
    EXPECT_EQ(ProximoNumeroNF(1, 0, 2, QStringLiteral("NE")).toDouble(), 42.0);
}

TEST_F(NotaEntradaFixture, NewInvoiceInProductionTakesTheNfeNumberAndLocksBothTables)
{
    // Set before the list opens and the row is appended, since these settings decide which
    // numbering the new invoice uses.
    db.exec(
        QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 1, IDENTIFICACAO_AMBIENTE_NFE = 1"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "ESPECIE, SERIE) VALUES (1, 1, 700, 'NFE', '9')"));
    TF_NotaEntrada& w = Lista();
    db::Query& t = *w.MainTable;
    t.Append();
    EXPECT_EQ(t.FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsInteger(), 701)
        << "the NF-e function's number";
    t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsInteger = 1001;

    // The save is taken apart into its steps on the database the window uses, so that a second
    // session can try to write in the middle of it.
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    banco.StartTransaction();
    t.Post();
    // Another session may not write either invoice table until this save ends.
    auto outra = database::OpenEmbedded(db.path(), false);
    // Setting SERIE to itself changes no data but still needs write access to the table. It is
    // tried after Post and before ApplyUpdates, so the lock has to be held before the new row is
    // even sent.
    EXPECT_THROW(outra->Execute(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SERIE = SERIE")),
                 platform::DatabaseError);
    t.ApplyUpdates();
    // The commit ends the lock. The cached changes are dropped only after it, so a failed commit
    // would still have them to apply again.
    banco.Commit();
    t.CommitUpdates();
    // The same statement that was refused a moment ago must now pass, which shows that the lock
    // caused the refusal and that it was released.
    EXPECT_NO_THROW(outra->Execute(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SERIE = SERIE")));
}

namespace {

// Company 1 of the demo issuing NF-e in production, its entry-invoice list shown.
TF_NotaEntrada& ListaEmProducao(TestDb& db)
{
    // The demo data comes first, then the settings, then the session's company, and the window
    // last, so that it opens on all of them. The window is left in the global F_NotaEntrada, and
    // the caller has to free it.
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 1, IDENTIFICACAO_AMBIENTE_NFE = 1 "
                           "WHERE CODIGO_EMPRESA = 1"));
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_NotaEntrada);
    F_NotaEntrada->Show();
    return *F_NotaEntrada;
}

// Another workstation on the same database file: a program of its own that starts a new invoice
// at once and saves it when told.
class OutraEstacao
{
public:
    explicit OutraEstacao(const QString& banco)
    {
        // Starts without waiting for the program. The first call of Linha does the waiting, and an
        // executable that can't start shows up there as an empty line.
        m_processo.start(QStringLiteral(NOTA_CONCORRENTE), {banco});
    }
    ~OutraEstacao()
    {
        // End of input tells the program that no further command will come, so it can finish by
        // itself. It is killed only after 30 seconds, so it doesn't outlive the test with the
        // database file open.
        m_processo.closeWriteChannel();
        if (!m_processo.waitForFinished(30000))
            m_processo.kill();
    }
    // Its next line; empty when none comes within 30 s.
    QString Linha()
    {
        // Output may arrive in pieces, so the loop goes on until a whole line is there. The 30
        // seconds apply to each wait, not to the line as a whole.
        while (!m_processo.canReadLine())
            if (!m_processo.waitForReadyRead(30000))
                return {};
        return QString::fromUtf8(m_processo.readLine()).trimmed();
    }
    // The number it proposed for its new invoice; empty when it said anything else.
    QString Proposta()
    {
        const QString linha = Linha();
        // The prefix with its blank is nine characters long, so "PROPOSTA 350" gives "350".
        return linha.startsWith(QLatin1String("PROPOSTA ")) ? linha.mid(9) : QString();
    }
    // The write is only buffered; it goes out while the process is being waited on. A call of
    // Linha has to follow, as it does in the tests.
    void Grava() { m_processo.write("grava\n"); }

private:
    QProcess m_processo;
};

// Numbers the plant stored more than once for a company, species and series.
QVariant Repetidos(TestDb& db)
{
    // Counts the repeated numbers, not their rows: a number stored three times adds 1. Cancelled
    // invoices and those of origin E are left out, and a null SITUACAO is treated as F, so such a
    // row is not skipped.
    return db.value(
        QStringLiteral(R"(SELECT COUNT(*) FROM (SELECT CODIGO_EMPRESA, ESPECIE, SERIE, NOTA_ENTRADA
  FROM TARVO_MAT.NOTA_ENTRADA WHERE ORIGEM IN ('F', 'D') AND NVL(SITUACAO, 'F') <> 'C'
 GROUP BY CODIGO_EMPRESA, ESPECIE, SERIE, NOTA_ENTRADA HAVING COUNT(*) > 1))"));
}

// Company 1 in NF-e production with its list open here, and another workstation that has just
// started a new invoice on the same database file.
class DuasEstacoes : public testing::Test
{
protected:
    void SetUp() override
    {
        // The list must be ready before the other program starts, as the demo data and settings
        // have to be in the file when it opens it.
        lista = &ListaEmProducao(db);
        outra = std::make_unique<OutraEstacao>(db.path());
        // Waits until the other program has its number. From here on both stations work from the
        // same stored invoices, so a new invoice here gets the same proposal.
        proposta = outra->Proposta();
        // A failed ASSERT in SetUp keeps the test body from running; TearDown still runs and frees
        // the window.
        ASSERT_FALSE(proposta.isEmpty());
    }
    void TearDown() override
    {
        if (F_NotaEntrada)
            F_NotaEntrada->Free();
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // other program has ended before the database it uses goes away.
    TestDb db;
    ScriptedDialogs dialogs;
    TF_NotaEntrada* lista = nullptr;
    std::unique_ptr<OutraEstacao> outra;
    QString proposta; // the other workstation's number
};

} // namespace

TEST_F(DuasEstacoes, TwoNewInvoicesProposedTheSameNumberAreStoredUnderTwo)
{
    ModalDriver modal;
    const QString numero = proposta;

    // Kept for the check after the window has closed. The number may change during the save, so
    // the stored invoice is looked up by this key.
    double sequencial = 0;
    modal.On<TF_NotaEntradaDetalhe>([&](TF_NotaEntradaDetalhe& d) {
        db::Query& t = *d.MainTable;
        sequencial = t.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->AsFloat();
        EXPECT_EQ(t.FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString(), numero)
            << "both proposed the same";
        // The other workstation saves first.
        outra->Grava();
        EXPECT_EQ(outra->Linha(), QStringLiteral("GRAVANDO"));
        EXPECT_EQ(outra->Linha(), QStringLiteral("GRAVADA ") + numero);
        d.DBEditFornecedor->SetFocus();
        t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsInteger = 1002;
        d.B_Grava->Click();
    });
    lista->B_Novo->Click();
    EXPECT_EQ(modal.Pending(), 0);

    // Only one invoice was stored in between, so the next free number is exactly one higher: a
    // proposal of 350 taken by the other station is stored here as 351.
    const qint64 proximo = numero.toLongLong() + 1;
    EXPECT_EQ(
        db.value(QStringLiteral(
                     "SELECT NOTA_ENTRADA FROM TARVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                 {{QStringLiteral("S"), sequencial}})
            .toLongLong(),
        proximo);
    // The whole list is compared, so the notice must appear once and nothing else may be shown.
    EXPECT_EQ(
        dialogs.Texts(),
        QStringList{QStringLiteral("O número %1 proposto para a nota já foi usado por outra nota gravada "
                                   "nesse meio tempo.\rA nota foi gravada com o número %2.")
                        .arg(numero)
                        .arg(proximo)});
    EXPECT_EQ(Repetidos(db).toInt(), 0);
}

TEST_F(DuasEstacoes, ASaveWhileAnotherHoldsTheLockWaitsOrRefusesButNeverRepeatsTheNumber)
{
    // Works on the list's table instead of the detail window, since the save has to be held open
    // between ApplyUpdates and Commit.
    db::Query& t = *lista->MainTable;
    t.Append();
    t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsInteger = 1002;
    const QString numero = t.FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsString();
    // Nothing has been stored since the other station numbered its invoice, so both must have the
    // same proposal. Without that the test would prove nothing about a collision.
    EXPECT_EQ(proposta, numero) << "both proposed the same";
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    banco.StartTransaction();
    t.Post();
    t.ApplyUpdates();
    // This save holds both invoice tables while the other one starts its own.
    outra->Grava();
    EXPECT_EQ(outra->Linha(), QStringLiteral("GRAVANDO"));
    // Gives the other program time to run into the lock before it is released. How long it waits
    // for the lock is its own affair, so both outcomes are accepted below.
    QThread::msleep(500);
    banco.Commit();
    t.CommitUpdates();

    // A save that waited for the lock tells its user the number it got instead.
    QString aviso;
    QString resultado = outra->Linha();
    // The notice is optional and comes before the result, so a second line is read only when the
    // first one was a notice.
    if (resultado.startsWith(QLatin1String("AVISO "))) {
        aviso = resultado;
        resultado = outra->Linha();
    }
    SCOPED_TRACE(resultado.toStdString());
    // Saved after waiting: the number must differ from the one stored here and the notice must
    // name the old one. The prefix with its blank is eight characters, so mid(8) is the number.
    if (resultado.startsWith(QLatin1String("GRAVADA "))) {
        EXPECT_NE(resultado.mid(8), numero);
        EXPECT_TRUE(aviso.contains(QStringLiteral("O número %1 proposto").arg(numero))) << aviso.toStdString();
    } else {
        // Not saved: only this refusal is accepted, not some other error. An empty line from a
        // program that never answered fails here as well.
        EXPECT_EQ(resultado,
                  QStringLiteral("ERRO Outra estação está gravando uma nota fiscal neste momento. Nada foi "
                                 "gravado: aguarde alguns instantes e grave novamente."));
    }
    // Holds for both outcomes: this station's invoice keeps the number, and no second one has it.
    EXPECT_EQ(
        db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = :N AND "
                                "CODIGO_EMPRESA = 1"),
                 {{QStringLiteral("N"), numero}})
            .toInt(),
        1);
    EXPECT_EQ(Repetidos(db).toInt(), 0);
}

TEST(NumeroDaNotaEntrada, TheDatabaseRefusesThePlantsNumberTwiceWhoeverWritesIt)
{
    TestDb db;
    const QString insere = QStringLiteral(
        "INSERT INTO TARVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, ESPECIE, SERIE, "
        "NOTA_ENTRADA, "
        "ORIGEM, SITUACAO, ACERTO_PESSOA_JURIDICA) VALUES (:S, :E, :ESP, :SERIE, 500, :O, :SIT, :PJ)");
    // Writes the row with plain SQL, past the windows and their numbering, so a refusal can only
    // come from the database. The number is 500 in each row; the cases vary what surrounds it.
    const auto nota = [&](int s, int empresa, const char* especie, const char* serie, const char* origem,
                          const char* situacao, int pj) {
        db.exec(insere, {{QStringLiteral("S"), s},
                         {QStringLiteral("E"), empresa},
                         {QStringLiteral("ESP"), QString::fromLatin1(especie)},
                         {QStringLiteral("SERIE"), QString::fromLatin1(serie)},
                         {QStringLiteral("O"), QString::fromLatin1(origem)},
                         {QStringLiteral("SIT"), QString::fromLatin1(situacao)},
                         {QStringLiteral("PJ"), pj}});
    };
    nota(1, 1, "NFE", "1", "F", "F", 0);
    // Each case changes one thing against the note just stored. Accepted rows stay in the table,
    // so the later cases are also checked against them.
    const struct
    {
        const char* caso;
        int empresa;
        const char* especie;
        const char* serie;
        const char* origem;
        const char* situacao;
        int pj;
        bool recusada;
    } casos[] = {
        {"the same purchase note", 1, "NFE", "1", "F", "F", 0, true},
        {"the species in other letters", 1, "nfe", "1", "F", "F", 0, true},
        {"a return note under that number", 1, "NFE", "1", "D", "F", 0, true},
        {"another series", 1, "NFE", "2", "F", "F", 0, false},
        {"another company", 2, "NFE", "1", "F", "F", 0, false},
        {"another party's invoice", 1, "NFE", "1", "E", "F", 0, false},
        {"a producer's invoice typed in", 1, "NFE", "1", "F", "F", 1, false},
        {"the cancelled copy of a reissued note", 1, "NFE", "1", "F", "C", 0, false},
    };
    // Each attempt takes a fresh key, starting with 11, so a refusal can't be caused by a repeated
    // key.
    int chave = 10;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.recusada) {
            // A plain try block instead of EXPECT_THROW, because the error's code is checked as
            // well: 1 is Oracle's number for a violated unique constraint. Another database error
            // would fail the case.
            try {
                nota(++chave, c.empresa, c.especie, c.serie, c.origem, c.situacao, c.pj);
                ADD_FAILURE() << "stored";
            } catch (const platform::DatabaseError& e) {
                EXPECT_EQ(e.code(), 1);
            }
        } else {
            EXPECT_NO_THROW(nota(++chave, c.empresa, c.especie, c.serie, c.origem, c.situacao, c.pj));
        }
    }
}

TEST(NumeroDaNotaEntrada, ANumberAManualNoteTookMeanwhileMovesTheNewInvoiceOnInEveryNumberingMode)
{
    // Each row switches on a different way of finding the next number. The outcome must be the
    // same in all of them, so the checks below don't depend on the case.
    const struct
    {
        const char* caso;
        int utilizaNfe, ambiente, controla;
        const char* calculo;
    } casos[] = {
        {"NF-e in production", 1, 1, 1, ""},
        {"the range shared with the outgoing notes", 0, 2, 1, ""},
        {"the last day of the livestock series", 0, 2, 0, ""},
        {"METODO_C", 0, 2, 0, "METODO_C"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new database for each pass, so the manual note and the invoice stored by one case
        // can't shift the numbers of the next.
        TestDb db;
        ScriptedDialogs dialogs;
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = :N, IDENTIFICACAO_AMBIENTE_NFE = :A, "
                               "CONTROLA_NUMERACAO_NOTA = :C WHERE CODIGO_EMPRESA = 1"),
                {{QStringLiteral("N"), c.utilizaNfe}, {QStringLiteral("A"), c.ambiente}, {QStringLiteral("C"), c.controla}});
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"),
                {{QStringLiteral("C"), QString::fromLatin1(c.calculo)}});
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        ui::CreateForm(F_NotaEntrada);
        F_NotaEntrada->Show();
        db::Query& t = *F_NotaEntrada->MainTable;
        t.Append();
        t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->AsInteger = 1001;
        const double proposto = t.FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsFloat();
        // A missing proposal reads as 0. The rest would then compare meaningless numbers, so the
        // test stops here.
        ASSERT_GT(proposto, 0);

        // Another workstation stores a manual outgoing note of that species and series under it.
        auto outra = database::OpenEmbedded(db.path(), false);
        db::Binds binds;
        // Species and series are copied from the new invoice, because they depend on the numbering
        // in use. With others the manual note would not take the number.
        binds.set(QStringLiteral("N"), proposto);
        binds.set(QStringLiteral("E"), t.FieldByName(QStringLiteral("ESPECIE"))->Value());
        binds.set(QStringLiteral("S"), t.FieldByName(QStringLiteral("SERIE"))->Value());
        // Stored before the transaction below begins; once the save holds the invoice tables, this
        // session could no longer write.
        outra->Execute(QStringLiteral("INSERT INTO TARVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
                                      "NOTA_SAIDA, ESPECIE, SERIE, ORIGEM, DATA_EMISSAO) "
                                      "VALUES (99001, 1, :N, :E, :S, 'M', SYSDATE)"),
                       binds);

        db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
        banco.StartTransaction();
        t.Post();
        t.ApplyUpdates();
        banco.Commit();
        t.CommitUpdates();
        // The table was saved directly here, without the window's save button, so the notice has
        // to be requested. It comes after the commit, when the number it names is final.
        F_NotaEntrada->AvisaNumeroAlterado();
        const double gravado = t.FieldByName(QStringLiteral("NOTA_ENTRADA"))->AsFloat();
        EXPECT_EQ(gravado, proposto + 1);
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{QStringLiteral("O número %1 proposto para a nota já foi usado por outra nota gravada "
                                             "nesse meio tempo.\rA nota foi gravada com o número %2.")
                                  .arg(proposto)
                                  .arg(proposto + 1)});
        // Counts the numbers that occur more than once across outgoing notes and the plant's own
        // entry invoices together. UNION ALL is essential: a plain UNION would merge equal rows
        // and hide the very repetition looked for. The species is compared in capitals, so "nfe"
        // and "NFE" count as the same.
        EXPECT_EQ(db.value(QStringLiteral(R"(SELECT COUNT(*) FROM (SELECT E, P, S, N FROM (
  SELECT CODIGO_EMPRESA E, UPPER(ESPECIE) P, SERIE S, NOTA_SAIDA N FROM TARVO_MAT.NOTA_SAIDA WHERE NOTA_SAIDA IS NOT NULL
  UNION ALL SELECT CODIGO_EMPRESA, UPPER(ESPECIE), SERIE, NOTA_ENTRADA FROM TARVO_MAT.NOTA_ENTRADA
   WHERE ORIGEM IN ('F', 'D')) GROUP BY E, P, S, N HAVING COUNT(*) > 1))"))
                      .toInt(),
                  0);
        // Freed within the pass, before its database goes away and before the next pass creates
        // the window again.
        F_NotaEntrada->Free();
    }
}
