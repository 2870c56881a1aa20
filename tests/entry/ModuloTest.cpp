// The module's life cycle as the host drives it: load, DBSync, the main window, LibExit.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "entry/Modulo.h"
#include "framework/RotinasTexto.h"
#include "framework/TDataModule_Library.h"
#include "framework/TF_Erro.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TF_PesquisaGlobal5Report.h"
#include "platform/db/sqlite/functions/OracleFunctions.h"
#include "settlement/TF_FaturamentoEntrada.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Runs the module's entry points against a TestDb, starting the module before each test and
// stopping it afterwards. The sessao helper fills the session table that SincronizaBanco reads,
// after which the data module holds the database parameters and works through the connection it
// was given. ExecutaFaturamento then opens the billing window, either modal after a clock
// comparison or modeless without one, and relogioServidor sets the server side of that comparison.
// The data module, form pointers, default locale and clock override outlive a test object, so
// whatever a test changes there must be put back.
class Modulo : public ::testing::Test
{
protected:
    TestDb db;

    void SetUp() override { IniciaModulo(); }
    void TearDown() override
    {
        // An empty function removes the override, which would otherwise carry a shifted clock into
        // the next test.
        db::sqlite::functions::setClockForTests({});
        // A test may have called FinalizaModulo itself; the data module is then null and a second
        // call is skipped.
        if (DataModule_Library())
            FinalizaModulo();
        // Forms that FinalizaModulo leaves with the application object, such as
        // F_PesquisaGlobal5Report, go here.
        ui::FreeApplicationForms();
    }

    void sessao(const QString& nome, const QString& valor, int ordem)
    {
        // N_VALUE carries the row's position, so a test can insert rows in one order and expect
        // them read in another.
        db.exec(QStringLiteral("INSERT INTO TARVO.TARVO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :O)"),
                {{QStringLiteral("N"), nome}, {QStringLiteral("C"), valor}, {QStringLiteral("O"), ordem}});
    }

    // The server clock this far from the local one.
    static void relogioServidor(qint64 segundos)
    {
        // The offset is added at each reading, so the distance holds while the test runs; a
        // negative value puts the server behind.
        db::sqlite::functions::setClockForTests(
            [segundos] { return QDateTime::currentDateTime().addSecs(segundos); });
    }
};

} // namespace

// Run also with LC_ALL=C (tests/entry/CMakeLists.txt), the locale of a server or CI.
TEST_F(Modulo, NumbersReadTheBrazilianWayWhateverTheProcessLocale)
{
    const QLocale anterior;
    // A null array means the variable was not set, which the end of the test tells apart from set
    // but empty.
    const QByteArray ajusteAnterior = qgetenv("TARVO_LOCALE");
    struct Caso
    {
        const char* ajuste;
        // -1 is also the fallback handed to TextoParaValor, so here it means the text could not be
        // read.
        double esperado;
    } casos[] = {
        {"", 1234.56},
        {"pt_BR.UTF-8", 1234.56},
        {"zz_ZZ", 1234.56}, // unknown: the plant's own
        {"en_US", -1},      // an installation that chose another decimal separator
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        qputenv("TARVO_LOCALE", c.ajuste);
        // SetUp has already started the module, and the setting takes effect in IniciaModulo, so
        // each round stops and starts it again.
        FinalizaModulo();
        QLocale::setDefault(QLocale::c());
        // Proves the C locale rejects the text, so a good result below can only come from
        // IniciaModulo and not from the round before.
        EXPECT_EQ(TextoParaValor(QStringLiteral("1.234,56"), -1), -1);
        IniciaModulo();
        EXPECT_DOUBLE_EQ(TextoParaValor(QStringLiteral("1.234,56"), -1), c.esperado);
        EXPECT_DOUBLE_EQ(TextoParaValor(QStringLiteral("-0,5"), -1), c.esperado < 0 ? -1 : -0.5);
    }
    if (ajusteAnterior.isNull())
        qunsetenv("TARVO_LOCALE");
    else
        qputenv("TARVO_LOCALE", ajusteAnterior);
    QLocale::setDefault(anterior);
}

TEST_F(Modulo, DBSyncTakesTheHostSessionRowsInOrderAndDeletesThem)
{
    sessao(QStringLiteral("*BDE*USER NAME"), QStringLiteral("TARVO_APP"), 2);
    sessao(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 3);
    // The value holds an equals sign itself, so Param has to split the entry at the first one
    // only.
    sessao(QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("srv=prod"), 1);
    // A repeated name stays in Params as a second entry, while Param answers with the first,
    // TARVO_APP.
    sessao(QStringLiteral("*BDE*USER NAME"), QStringLiteral("OUTRO"), 4);
    // Without the *BDE* prefix the row becomes no parameter and is not deleted.
    sessao(QStringLiteral("HOST_ONLY"), QStringLiteral("x"), 5);

    SincronizaBanco(db.handle());

    db::Database& banco = *DataModule_Library()->Database1;
    EXPECT_EQ(banco.Params, (QStringList{QStringLiteral("SERVER NAME=srv=prod"), QStringLiteral("USER NAME=TARVO_APP"),
                                         QStringLiteral("LANGUAGE=3"), QStringLiteral("USER NAME=OUTRO")}));
    EXPECT_EQ(banco.Param(QStringLiteral("USER NAME")), QStringLiteral("TARVO_APP"));
    EXPECT_EQ(banco.Param(QStringLiteral("SERVER NAME")), QStringLiteral("srv=prod"));
    EXPECT_EQ(DataModule_Library()->Language(), 3);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.TARVO_SESSION")).toInt(), 1);  // the host's own row
    // The module now works inside the host's session.
    EXPECT_EQ(banco.Handle().get(), db.handle().get());
}

TEST_F(Modulo, WithoutSessionRowsTheParametersAreEmptyAndTheLanguageIsPortuguese)
{
    SincronizaBanco(db.handle());
    EXPECT_TRUE(DataModule_Library()->Database1->Params.isEmpty());
    EXPECT_EQ(DataModule_Library()->Language(), 1);
    EXPECT_TRUE(DataModule_Library()->Database1->Connected());
}

TEST_F(Modulo, LanguageParameter)
{
    struct Case { const char* valor; int idioma; };
    // Empty or non-numeric text falls back to 1, and blanks around the number are ignored.
    const Case cases[] = {{"2", 2}, {"", 1}, {"abc", 1}, {" 3 ", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(IdiomaDoParametro(QString::fromUtf8(c.valor)), c.idioma);
    }
}

TEST_F(Modulo, ClockWithinThreeHoursShowsTheMainWindow)
{
    SincronizaBanco(db.handle());
    // 10800 of 86400 seconds is 0.125, so the limit itself is still accepted.
    relogioServidor(3 * 3600);  // exactly 0.125 day ahead
    ModalDriver modal;
    ScriptedDialogs dialogs;
    // Must be arranged before the call below, which does not return until the modal window closes.
    modal.Close(QStringLiteral("TF_FaturamentoEntrada"), ui::mrOk);
    ExecutaFaturamento(true);
    EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("TF_FaturamentoEntrada")});
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_TRUE(F_FaturamentoEntrada.isNull());
}

TEST_F(Modulo, ClockFurtherApartRefusesTheWindow)
{
    SincronizaBanco(db.handle());
    // One minute past the limit in both directions, so the sign of the difference must not matter.
    for (qint64 segundos : {3 * 3600 + 60, -(3 * 3600 + 60)}) {
        SCOPED_TRACE(segundos);
        relogioServidor(segundos);
        ScriptedDialogs dialogs;
        ExecutaFaturamento(true);
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{QStringLiteral("Data/hora do servidor é muito diferente do computador local.")});
        EXPECT_EQ(dialogs.Records().value(0).type, ui::mtWarning);
        EXPECT_TRUE(F_FaturamentoEntrada.isNull());
    }
}

TEST_F(Modulo, ModelessSkipsTheClockCheck)
{
    SincronizaBanco(db.handle());
    // A whole day apart, far past the limit that stops the modal window.
    relogioServidor(86400);
    ScriptedDialogs dialogs;
    ExecutaFaturamento(false);
    ASSERT_FALSE(F_FaturamentoEntrada.isNull());
    EXPECT_TRUE(F_FaturamentoEntrada->isVisible());
    EXPECT_EQ(F_FaturamentoEntrada->Caption(), QStringLiteral("Faturamento de Entrada"));
    EXPECT_EQ(dialogs.Count(), 0);
    // The modeless call returns with the window still open, so the test frees it.
    F_FaturamentoEntrada->Free();
}

TEST_F(Modulo, LibExitFreesTheInstancesAndClearsTheirSlots)
{
    ASSERT_FALSE(F_PesquisaGlobal.isNull());
    ASSERT_TRUE(DataModule_Library());
    FinalizaModulo();  // without DBSync
    EXPECT_TRUE(F_PesquisaGlobal.isNull());
    EXPECT_TRUE(F_PesquisaGlobal2.isNull());
    EXPECT_TRUE(F_PesquisaGlobal5.isNull());
    EXPECT_TRUE(F_Erro.isNull());
    EXPECT_EQ(DataModule_Library(), nullptr);
    // The multi-select dialog stays with the application object.
    EXPECT_FALSE(F_PesquisaGlobal5Report.isNull());
}
