// The state funds of a settlement through the item window: computed and undone by the package,
// shown on the settlement row, Fundesa only where the company and the settlement call for it, and
// a failing block raised after the screen was reloaded.
#include "FaturamentoDetalheFixture.h"

#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

#include <gtest/gtest.h>

namespace {

class FundosAcerto : public FaturamentoDetalheDemo
{
protected:
    double Armazenado(const char* coluna) const
    {
        return db.value(QStringLiteral("SELECT NVL(%1, 0) FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = 403")
                            .arg(QLatin1String(coluna)))
            .toDouble();
    }
    static double NaTela(TF_ItemFaturamentoDetalhe& w, const char* coluna)
    {
        return w.Acerto().FieldByName(QLatin1String(coluna))->AsFloat;
    }
};

TEST_F(FundosAcerto, FundsAreComputedAndUndoneByThePackageAndShownOnTheRow)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET DESCONTAR_FUNDEINFRA = 1, ALIQUOTA_FUNDEINFRA = 1.5, "
                           "FUNDESA_CALCULAR = 1, VALOR_FUNDESA_CABECA = 2 WHERE CODIGO_EMPRESA = 1"));
    const double bruto = Armazenado("VALOR_BRUTO");
    const double fundeinfra = std::round(bruto * 1.5) / 100;
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        w.CalculaFundos();
        EXPECT_DOUBLE_EQ(Armazenado("VALOR_FUNDEINFRA"), fundeinfra);
        EXPECT_DOUBLE_EQ(NaTela(w, "VALOR_FUNDEINFRA"), fundeinfra);
        const double fundesa = Armazenado("VALOR_FUNDESA");
        EXPECT_GT(fundesa, 0);
        EXPECT_DOUBLE_EQ(NaTela(w, "VALOR_FUNDESA"), fundesa);
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);

        w.DesfazFundos();
        EXPECT_EQ(Armazenado("VALOR_FUNDEINFRA"), 0);
        EXPECT_EQ(Armazenado("VALOR_FUNDESA"), 0);
        EXPECT_EQ(NaTela(w, "VALOR_FUNDESA"), 0);

        // Third-party invoices: Fundesa is left alone, its undo still runs.
        w.Faturamento().CheckBox1->SetChecked(true);
        w.CalculaFundesa();
        EXPECT_EQ(Armazenado("VALOR_FUNDESA"), 0);
        w.Faturamento().CheckBox1->SetChecked(false);
        // Without lots neither.
        db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ACERTO_LOTE WHERE ID_ACERTO = 403"));
        w.CalculaFundesa();
        EXPECT_EQ(Armazenado("VALOR_FUNDESA"), 0);
    });
}

TEST_F(FundosAcerto, AFailingBlockIsRaisedAfterTheScreenIsReloaded)
{
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        // A value stored behind the window's back shows once the screen is reloaded.
        db.exec(QStringLiteral("UPDATE TARVO_PEC.ACERTO SET VALOR_FUNDEINFRA = 12.34 WHERE ID_ACERTO = 403"));
        db.session().engine()->failStatement(1);
        EXPECT_THROW(w.DesfazFundesa(), platform::DatabaseError);
        EXPECT_DOUBLE_EQ(NaTela(w, "VALOR_FUNDEINFRA"), 12.34);
        EXPECT_EQ(w.Acerto().State(), db::DataSetState::Edit);
    });
}

TEST_F(FundosAcerto, ARowBeingTypedIsNotReloaded)
{
    Edita(403, false, [&](TF_ItemFaturamentoDetalhe& w) {
        w.Acerto().FieldByName(QStringLiteral("DOCUMENTO_ICMS"))->AsString = QStringLiteral("digitado");
        w.CalculaFundepec();
        EXPECT_EQ(w.Acerto().FieldByName(QStringLiteral("DOCUMENTO_ICMS"))->AsString(), QStringLiteral("digitado"));
        w.Acerto().Cancel();
    });
}

} // namespace
