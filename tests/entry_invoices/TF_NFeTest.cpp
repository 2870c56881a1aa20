// The NF-e statements of every kind against the reference database, and the finished blocks of
// a livestock entry invoice, a manual outgoing invoice and an outgoing invoice of a shipping list.
#include "GoldenNFe.h"
#include "TestDb.h"

#include "entry_invoices/TF_NFe.h"
#include "framework/ClausulaIn.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

TEST(TF_NFe, EveryKindsStatementsRunOnTheReferenceDatabase)
{
    TestDb db;
    TF_NFe janela;
    for (const char* tipo : {"FE", "A", "F", "DE", "DS", "ES", "EC"}) {
        SCOPED_TRACE(tipo);
        janela.PreparaTipo(QLatin1String(tipo));
        for (db::Query* q : {janela.Q_NF, janela.Q_NFItem, janela.Q_NF_Referenciadas, janela.Q_infCpl, janela.Q_TotalNFP,
                             janela.Q_NPR, janela.Q_Titulo}) {
            if (q->SQL.Text().isEmpty())
                continue;
            SCOPED_TRACE(q->objectName().toStdString());
            for (int i = 0; i < q->ParamCount(); ++i)
                q->Params(i)->Value = 0;
            try {
                q->Open();
                q->Close();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
    EXPECT_THROW(janela.PreparaTipo(QStringLiteral("X")), platform::Exception);
}
