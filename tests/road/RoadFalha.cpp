// The same road with the database failing in the middle of the settlement's save: the order, its
// lot and everything else as they were before the settlement was started, and the user told why.
#include "Road.h"
#include "settlement/DespejoBanco.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_FaturamentoEntrada.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

namespace {

class RoadFalha : public Road
{
protected:
    // "&Detalhe" and "Novo Acerto" on the order; when falharEm > 0 the save that follows the lot's
    // post fails at that statement of its own. Returns the statements that save ran.
    qint64 NovoAcerto(qint64 falharEm)
    {
        auto* engine = db.session().engine();
        qint64 comandos = 0;
        EXPECT_TRUE(F_FaturamentoEntrada->MainTable->Locate(QStringLiteral("Número Ordem Compra"), ordem));
        F_FaturamentoEntrada->MainTableAfterScroll();
        modal.On<TF_FaturamentoDetalhe>([&](TF_FaturamentoDetalhe& f) {
            const auto gravacao = f.Q_Acerto->AfterPost;
            f.Q_Acerto->AfterPost = [&, gravacao](db::Query& q) {
                const bool lote = f.situacao_acerto == QLatin1String("N");
                const qint64 inicio = engine->statementsRun();
                if (lote)
                    inicioGravacao = inicio;
                if (lote && falharEm > 0)
                    engine->failStatement(falharEm);
                gravacao(q);
                if (lote)
                    comandos = engine->statementsRun() - inicio;
            };
            if (falharEm == 0)
                modal.On<TF_ItemFaturamentoDetalhe>([&](TF_ItemFaturamentoDetalhe& w) { w.B_Sair->Click(); });
            // Clicked as the user clicks: an error ends in the error box.
            f.SpeedButton4->click();
            f.B_Sair->Click();
        });
        F_FaturamentoEntrada->B_Altera->Click();
        engine->failStatement(0);
        EXPECT_EQ(modal.Pending(), 0);
        return comandos;
    }

    qint64 inicioGravacao = 0; // statements the session had run when the lot's save began
};

} // namespace

TEST_F(RoadFalha, ADatabaseErrorAtTheSettlementSaveLeavesTheOrderAsItWasAndSaysWhy)
{
    for (auto passo : {&Road::BuyerEntersClosesAndApprovesTheOrder, &Road::LotIsPutOnTheSlaughterScale,
                       &Road::CattleAreReceived, &Road::LotIsSlaughteredPricedAndReleased,
                       &Road::OrderAppearsInTheDaysList}) {
        (this->*passo)();
        if (HasFatalFailure())
            return;
    }
    sqlite3* banco = db.session().engine()->handle();
    const CopiaDoBanco inicio(banco);
    const QStringList antes = Despejo(banco);

    // Saved cleanly once to count its statements, then from the same start failing halfway.
    const qint64 comandos = NovoAcerto(0);
    ASSERT_GT(comandos, 10);
    ASSERT_GT(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = %1").arg(ordem))
                  .toInt(),
              0);
    inicio.Restaura(banco);
    dialogs.Clear();
    NovoAcerto(comandos / 2);

    EXPECT_FALSE(db.database().InTransaction());
    EXPECT_EQ(db.session().engine()->packageVariable(QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE")).toInt(), 0);
    // The error box: the step's own text, a line break, the database's message.
    ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(dialogs.Records().first().type, ui::mtError);
    const QString mensagem = dialogs.LastText();
    const QString passo = mensagem.left(mensagem.indexOf(QLatin1Char('\r')) + 1);
    EXPECT_TRUE(passo.endsWith(QStringLiteral(": \r")) && !passo.contains(QStringLiteral("ORA-"))) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.endsWith(QStringLiteral("(statement %1 made to fail)").arg(inicioGravacao + comandos / 2)))
        << mensagem.toStdString();

    // Nothing of the save stayed: neither the settlement the window stored to link the producer's
    // invoice nor that link.
    EXPECT_EQ(DiferencaDespejo(antes, Despejo(banco)).toStdString(), "");
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = %1").arg(ordem))
                  .toInt(),
              0);
    EXPECT_EQ(Linhas(QStringLiteral("SELECT O.SITUACAO, NVL(L.ID_ACERTO, 0), NVL(L.SITUACAO_LOTE, ' ') FROM "
                                    "TARVO_PEC.ORDEM_COMPRA_GADO O JOIN TARVO_PEC.LOTE_ABATE L "
                                    "ON L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO WHERE O.ID_ORDEM_COMPRA_GADO = %1")
                         .arg(ordem)),
              "RE 0 C");
}
