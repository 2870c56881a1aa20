// The next number of an entry invoice by the company's NF-e settings, its numbering control and the
// billing calculation, and the lock that serialises new NF-e invoices between sessions.
#include "NotaEntradaFixture.h"

#include "database/ReferenceDatabase.h"
#include "entry_invoices/NumeracaoNotaEntrada.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <functional>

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
    Nota(60, 300, "F", "NFS", "U", 9, "E");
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
        db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET CALCULO_FATURAMENTO = :C"),
                {{QStringLiteral("C"), QString::fromLatin1(c.calculo)}});
        db.exec(QStringLiteral("UPDATE TARVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = :C"),
                {{QStringLiteral("C"), c.controla}});
        if (c.prepara)
            c.prepara(db);
        const QVariant numero = ProximoNumeroNF(1, c.utilizaNfe, c.ambiente, QStringLiteral("NE"));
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
    EXPECT_EQ(ProximoNumeroNF(1, 0, 2, QStringLiteral("NE")).toDouble(), 103.0);
    Nota(71, 40, "F", "NFS", "U", 0, "E"); // a newer day, but its number of origin E is not continued
    EXPECT_TRUE(ProximoNumeroNF(1, 0, 2, QStringLiteral("NE")).isNull());
    Nota(72, 41, "F", "NFS", "U", 0, "D");
    EXPECT_EQ(ProximoNumeroNF(1, 0, 2, QStringLiteral("NE")).toDouble(), 42.0);
}

TEST_F(NotaEntradaFixture, NewInvoiceInProductionTakesTheNfeNumberAndLocksBothTables)
{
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

    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    banco.StartTransaction();
    t.Post();
    // Another session may not write either invoice table until this save ends.
    auto outra = database::OpenEmbedded(db.path(), false);
    EXPECT_THROW(outra->Execute(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SERIE = SERIE")),
                 platform::DatabaseError);
    t.ApplyUpdates();
    banco.Commit();
    t.CommitUpdates();
    EXPECT_NO_THROW(outra->Execute(QStringLiteral("UPDATE TARVO_MAT.NOTA_SAIDA SET SERIE = SERIE")));
}
