// Package procedures and functions called with IN and OUT parameters.
#include "support/TestDb.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/StoredProc.h"
#include "platform/db/sqlite/Packages.h"

#include "Print.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Registers a small package written in C++ and calls it in two ways: through StoredProc, which
// builds the call text from its parameters, and through a Query holding the block itself. Both
// must bring OUT and IN OUT values back into the parameters. The registry is shared by the whole
// process, so a static flag keeps the registration to one run, and it must come before the first
// call.
void registerTestPackage()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& registry = sqlite::PackageRegistry::global();
    // SOMA(a IN, b IN, total OUT, texto IN OUT)
    registry.addProcedure(
        "TARVO.PKG_DS_TESTE.SOMA",
        {sqlite::ParamMode::In, sqlite::ParamMode::In, sqlite::ParamMode::Out, sqlite::ParamMode::InOut},
        [](sqlite::Engine&, QVector<QVariant>& args) {
            // Arguments come by position, in the order of the modes above, and results are written
            // into the same slots: 1.5 + 2 leaves 3.5 in slot 2.
            args[2] = args[0].toDouble() + args[1].toDouble();
            args[3] = args[3].toString() + QStringLiteral("!");
        });
    registry.addFunction(
        "TARVO.PKG_DS_TESTE.DOBRO", 1, 1,
        [](sqlite::Engine&, const QVector<QVariant>& args) { return QVariant(args[0].toDouble() * 2); });
}

} // namespace

TEST(StoredProc, CallsProceduresAndFunctionsWithOutParameters)
{
    registerTestPackage();
    TestDb db;

    StoredProc soma;
    soma.StoredProcName = "TARVO.PKG_DS_TESTE.SOMA";
    soma.AddParam("A")->AsFloat = 1.5;
    soma.AddParam("B")->AsFloat = 2;
    soma.AddParam("TOTAL", ParamType::Output, FieldType::Float);
    soma.AddParam("TEXTO", ParamType::InputOutput)->AsString = "oi";
    // Parameters appear in the call in the order they were added.
    EXPECT_EQ(soma.CallText(), "BEGIN TARVO.PKG_DS_TESTE.SOMA(:A, :B, :TOTAL, :TEXTO); END;");
    soma.ExecProc();
    EXPECT_DOUBLE_EQ(soma.ParamByName("TOTAL")->AsFloat(), 3.5);
    EXPECT_EQ(soma.ParamByName("TEXTO")->AsString(), "oi!");
    EXPECT_DOUBLE_EQ(soma.ParamByName("A")->AsFloat(), 1.5);

    StoredProc dobro;
    dobro.StoredProcName = "TARVO.PKG_DS_TESTE.DOBRO";
    // A result parameter goes in front of the call as the target of the assignment, not between
    // the parentheses.
    dobro.AddParam("RESULT", ParamType::Result, FieldType::Float);
    dobro.AddParam("X")->AsInteger = 21;
    EXPECT_EQ(dobro.CallText(), "BEGIN :RESULT := TARVO.PKG_DS_TESTE.DOBRO(:X); END;");
    dobro.ExecProc();
    EXPECT_DOUBLE_EQ(dobro.ParamByName("RESULT")->AsFloat(), 42);

    // The same call written as a block in a query's text.
    Query q;
    // The parameters come from the text here, without AddParam. :A stands twice but is set once,
    // so the sum is 4 + 4 = 8.
    q.SQL = "BEGIN TARVO.PKG_DS_TESTE.SOMA(:A, :A, :T, :S); END;";
    q.ParamByName("A")->AsFloat = 4;
    q.ParamByName("S")->AsString = "x";
    q.ExecSQL();
    EXPECT_DOUBLE_EQ(q.ParamByName("T")->AsFloat(), 8);
    EXPECT_EQ(q.ParamByName("S")->AsString(), "x!");

    StoredProc missing;
    missing.StoredProcName = "TARVO.PKG_DS_TESTE.NAO_EXISTE";
    // The unknown name is accepted when set; the error comes with the call.
    EXPECT_THROW(missing.ExecProc(), platform::DatabaseError);
}
