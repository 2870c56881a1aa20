// The same road with the database failing in the middle of the settlement's save, and at each
// statement of the bank receipt's confirmation: everything as it was before, and the user told why.
#include "Road.h"
#include "settlement/DespejoBanco.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Recebimento_Titulo_Banco.h"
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
        ClicaNaOrdem();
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
                modal.On<TF_ItemFaturamentoDetalhe>([&](TF_ItemFaturamentoDetalhe& w) { Clica(*w.B_Sair); });
            // Clicked as the user clicks: an error ends in the error box.
            f.SpeedButton4->click();
            Clica(*f.B_Sair);
        });
        Clica(*F_FaturamentoEntrada->B_Altera);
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

TEST_F(RoadFalha, ADatabaseErrorAtAnyStatementOfTheBankReceiptWritesNothingAndSaysWhy)
{
    for (auto passo : {&Road::BuyerEntersClosesAndApprovesTheOrder, &Road::LotIsPutOnTheSlaughterScale,
                       &Road::CattleAreReceived, &Road::LotIsSlaughteredPricedAndReleased, &Road::OrderAppearsInTheDaysList,
                       &Road::SettlementTakesTheLotAndIsSaved, &Road::CustomerTitleIsTypedAndItsSlipGenerated,
                       &Road::TheSlipIsGeneratedAndMailed}) {
        (this->*passo)();
        if (HasFatalFailure())
            return;
    }
    sqlite3* banco = db.session().engine()->handle();
    auto* engine = db.session().engine();
    const CopiaDoBanco inicio(banco);
    // The title's write-off date, its receipts and what they credited.
    const QString recebido = QStringLiteral(
        "SELECT NVL(TO_CHAR(T.DATA_BAIXA, 'YYYY-MM-DD'), '-') || ' ' || (SELECT COUNT(*) || ' ' || SUM(R.VALOR_LIQUIDO) "
        "FROM TARVO_FIN.RECEBIMENTO_TITULO R WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER) "
        "FROM TARVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :T");
    const QVariantMap titulo{{QStringLiteral("T"), tituloReceber}};
    const QString recebidoUmaVez = hoje.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 1 1862,34");

    // The confirmation ("OK" of the bank dialog) with its falharEm-th statement failing; returns
    // the statements it ran. A failed receipt leaves the dialog open: the user then confirms again.
    QStringList antes;
    QStringList depois;
    bool fechou = false;
    const auto confirma = [&](qint64 falharEm) {
        qint64 comandos = 0;
        TituloNaBaixaPorBanco();
        modal.On<TF_Recebimento_Titulo_Banco>([&](TF_Recebimento_Titulo_Banco& d) {
            // The line's interest is saved on its own before the confirmation.
            JurosNaLinha(d);
            antes = Despejo(banco);
            const qint64 de = engine->statementsRun();
            engine->failStatement(falharEm);
            d.B_OK->click(); // as the user clicks: an error ends in the error box
            engine->failStatement(0);
            comandos = engine->statementsRun() - de;
            depois = Despejo(banco);
            fechou = d.ModalResult() == ui::mrOk;
            // The user tries again with what was typed: received once.
            if (!fechou)
                d.B_OK->click();
            EXPECT_EQ(d.ModalResult(), ui::mrOk);
        });
        Clica(*F_Recebimento_Titulo->b_baixar);
        EXPECT_EQ(modal.Pending(), 0);
        return comandos;
    };

    const qint64 comandos = confirma(0);
    ASSERT_EQ(dialogs.Texts().join(QStringLiteral(" / ")).toStdString(), "");
    ASSERT_TRUE(fechou);
    ASSERT_GT(comandos, 5);
    ASSERT_EQ(Valor(recebido, titulo).toString(), recebidoUmaVez);

    for (qint64 falha = 1; falha <= comandos; ++falha) {
        SCOPED_TRACE(falha);
        inicio.Restaura(banco);
        dialogs.Clear();
        confirma(falha);
        EXPECT_FALSE(db.database().InTransaction());
        ASSERT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QStringLiteral(" / ")).toStdString();
        const QString mensagem = dialogs.LastText();
        if (falha < comandos) {
            // Within the unit of work: nothing written, the dialog open for another try, the
            // database's reason in the box.
            EXPECT_EQ(dialogs.Records().first().type, ui::mtError);
            EXPECT_FALSE(fechou);
            EXPECT_EQ(DiferencaDespejo(antes, depois).toStdString(), "") << mensagem.toStdString();
            if (!mensagem.startsWith(QStringLiteral("Sequence "))) {
                EXPECT_TRUE(mensagem.endsWith(QStringLiteral("made to fail)"))) << mensagem.toStdString();
            }
        } else {
            // The last is the list's refresh, after the commit: the title received once, the dialog
            // closed so that it cannot be received again, and the user told it was.
            EXPECT_EQ(dialogs.Records().first().type, ui::mtWarning);
            EXPECT_TRUE(fechou);
            EXPECT_TRUE(mensagem.startsWith(QStringLiteral("O recebimento foi gravado")) &&
                        mensagem.endsWith(QStringLiteral("made to fail)")))
                << mensagem.toStdString();
        }
        EXPECT_EQ(Valor(recebido, titulo).toString(), recebidoUmaVez);
    }
}
