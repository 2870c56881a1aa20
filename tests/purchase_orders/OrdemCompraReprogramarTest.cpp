// Rescheduling an order (its checks, the due dates with and without the daily cash limit, a
// failure leaving nothing moved) and closing or reopening a day's slaughter-scale forecast.
#include "JanelaOrdemCompra.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "database/packages/Packages.h"
#include "platform/Errors.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/db/sqlite/Packages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Screenshot.h"
#include "purchase_orders/TF_OrdemCompra.h"
#include "purchase_orders/TF_OrdemCompraFecharPrevisaoEscala.h"
#include "purchase_orders/TF_OrdemCompraReprogramar.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Expected dates are built from this day while the rows are seeded from TRUNC(SYSDATE), so both
// must mean the same calendar day.
QDate Hoje()
{
    return QDate::currentDate();
}

// The first working day (Monday to Friday) from d on.
QDate DiaUtil(QDate d)
{
    // Qt numbers Saturday 6 and Sunday 7, so Saturday moves two days and Sunday one, both to
    // Monday. Other days come back unchanged, and holidays are not considered.
    while (d.dayOfWeek() > 5)
        d = d.addDays(1);
    return d;
}

// The fixture holds one closed order, 120, with two instalments, and drives the rescheduling
// dialog against it. Reprograma fills and clicks a fresh dialog; the readers DataAbate,
// Vencimentos, Comprado and ModoReplicacao then fetch the outcome from the database or its engine,
// never from the dialog. A test can therefore tell a refused move from one that was partly
// written.
class Reprogramacao : public testing::Test
{
protected:
    void SetUp() override
    {
        // The daily cash limit starts switched off (ATIVA_ALCADA_COMPRA is 0); tests that need it
        // turn it on themselves. Acceptance of future deals and forecast closing are on from the
        // start.
        const char* const linhas[] = {
            "BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;",
            "INSERT INTO TARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico Teste', "
            "'11111111000191')",
            "INSERT INTO TARVO_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
            "INSERT INTO TARVO_PEC.PARAMETROS (CODIGO_EMPRESA, DIAS_LIMITE_ABATE, ATIVA_ALCADA_COMPRA) VALUES (1, 30, 0)",
            "INSERT INTO TARVO_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, ACEITE_NEGOCIACAO_FUTURA, "
            "UTILIZA_FECHAMENTO_PREVISAO) VALUES (1, 1, 1)",
            "INSERT INTO TARVO_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 1, "
            "'Abate Bovinos')",
            "INSERT INTO TARVO_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (1, 'À vista', 0)",
            "INSERT INTO TARVO_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (2, '30 dias', 30)",
        };
        for (const char* sql : linhas)
            db.exec(QString::fromUtf8(sql));
        // The order is slaughtered in 2 days, and each instalment falls due on that date plus the
        // days of its payment form: 2 + 0 = 2 for the 6000 and 2 + 30 = 32 for the 4000.
        Ordem(120, "FE", 2);
        Parcela(1, 120, 1, 2, 6000);
        Parcela(2, 120, 2, 32, 4000);
    }

    void Ordem(int id, const char* situacao, int diasAbate)
    {
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, TIPO_REGISTRO, CODIGO_EMPRESA, "
                    "ID_LINHA_PRODUCAO, SITUACAO, DATA_COMPRA, DATA_EMBARQUE, DATA_ABATE, USUARIO, CODIGO_INDICE) "
                    "VALUES (:ID, 'C', 1, 1, :SIT, TRUNC(SYSDATE), TRUNC(SYSDATE) + :DIAS, TRUNC(SYSDATE) + :DIAS, "
                    "'TARVO_APP', 1)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("SIT"), QString::fromLatin1(situacao)},
                 {QStringLiteral("DIAS"), diasAbate}});
    }

    // Here dias counts from today, not from the slaughter date, so the caller must already have
    // added the payment form's days.
    void Parcela(int id, int ordem, int forma, int dias, double valor)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMEN_ORDEM_COMPRA, "
                               "ID_ORDEM_COMPRA_GADO, CODIGO_FORMA_PAGAMENTO, DATA, VALOR_PARCELA) "
                               "VALUES (:ID, :OC, :FORMA, TRUNC(SYSDATE) + :DIAS, :VALOR)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("OC"), ordem},
                 {QStringLiteral("FORMA"), forma},
                 {QStringLiteral("DIAS"), dias},
                 {QStringLiteral("VALOR"), valor}});
    }

    // Nothing is bought yet, so the available cash equals the forecast and one bound value fills
    // both columns. The date is stored at midnight, which is how Comprado looks it up.
    void Caixa(int id, const QDate& dia, double previsto)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_PEC.ALCADA_COMPRA_DIARIA (ID_ALCADA_COMPRA_DIARIA, CODIGO_EMPRESA, "
                               "DATA, CAIXA_PREVISTO, VALOR_COMPRADO, CAIXA_DISPONIVEL) VALUES (:ID, 1, :DIA, :P, 0, :P)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("DIA"), dia.startOfDay()}, {QStringLiteral("P"), previsto}});
    }

    QDate DataAbate(int ordem = 120) const
    {
        return db.value(QStringLiteral("SELECT DATA_ABATE FROM TARVO_PEC.ORDEM_COMPRA_GADO WHERE "
                                       "ID_ORDEM_COMPRA_GADO = :ID"),
                        {{QStringLiteral("ID"), ordem}})
            .toDateTime()
            .date();
    }

    // Reads order 120 only, sorted by instalment id, so the first date is the cash payment and the
    // second the 30-day one.
    QList<QDate> Vencimentos() const
    {
        QList<QDate> datas;
        const db::Result r = db.exec(QStringLiteral("SELECT DATA FROM TARVO_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA "
                                                    "WHERE ID_ORDEM_COMPRA_GADO = 120 ORDER BY ID_FORMA_PAGAMEN_ORDEM_COMPRA"));
        for (int i = 0; i < r.rowCount(); ++i)
            datas << r.at(i, 0).toDateTime().date();
        return datas;
    }

    double Comprado(const QDate& dia) const
    {
        return db.value(QStringLiteral("SELECT VALOR_COMPRADO FROM TARVO_PEC.ALCADA_COMPRA_DIARIA WHERE DATA = :D"),
                        {{QStringLiteral("D"), dia.startOfDay()}})
            .toDouble();
    }

    // Reads the package variable straight from the engine. It is session state, so a test can see
    // whether a move put it back to 0 after finishing or failing.
    int ModoReplicacao() const
    {
        return db.session().engine()->packageVariable(QStringLiteral("TARVO.PKG_RPL.G_REPLICATION_MODE")).toInt();
    }

    // Fills the dialog, confirms when asked and clicks "&Reprogramar"; the dialog's result.
    int Reprograma(const QDate& abate, const QDate& embarque, bool pergunta = true)
    {
        // The dialog is never shown; the button is clicked directly, and ModalResult stays 0
        // unless the handler sets it. Pass pergunta as false when a check should stop the move
        // before the question, or when the caller has already queued its own answer.
        TF_OrdemCompraReprogramar janela(nullptr, 120);
        janela.edtDataAbate->SetDate(abate);
        janela.edtDataEmbarque->SetDate(embarque);
        if (pergunta)
            dialogs.Answer(ui::mrYes, QStringLiteral("Deseja mover a ordem de compra para nova data informada?"));
        janela.btnReprogramar->Click();
        return janela.ModalResult();
    }

    TestDb db;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(Reprogramacao, ChecksRefuseWithTheirMessageAndMoveNothing)
{
    const QDate ontem = Hoje().addDays(-1);
    struct Caso
    {
        const char* nome;
        const char* sql;
        QDate abate;
        QDate embarque;
        const char* mensagem;
    } casos[] = {
        {"no slaughter date", nullptr, {}, Hoje(), "É obrigatório informar a Nova Data de Abate!"},
        {"slaughter yesterday", nullptr, ontem, Hoje(), "A Nova Data de Abate não pode ser menor que HOJE!"},
        {"no shipping date", nullptr, Hoje(), {}, "É obrigatório informar a Data Embarque!"},
        {"shipping yesterday", nullptr, Hoje(), ontem, "A Data Embarque não pode ser menor que HOJE!"},
        {"slaughter begun",
         "INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO) VALUES (7, 120);"
         "INSERT INTO TARVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE) VALUES (1, 7)",
         Hoje(), Hoje(), "Operação não permitida! O Abate da Ordem de Compra já foi iniciado!"},
        {"future deal accepted",
         "DELETE FROM TARVO_PEC.REGISTRO_ABATE;"
         "UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET NEGOCIACAO_MERCADO_FUTURO = 1, SITUACAO_NEGOCIACAO_M_FUTURO = 'A'",
         Hoje(), Hoje(), "Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.sql)
            for (const QString& sql : QString::fromUtf8(c.sql).split(u';'))
                db.exec(sql);
        EXPECT_EQ(Reprograma(c.abate, c.embarque, false), 0);
        // Comparing the whole list also proves that the confirmation question was not asked before
        // the refusal.
        EXPECT_EQ(dialogs.Texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(DataAbate(), Hoje().addDays(2));
        dialogs.Clear();
    }
    // The producer's refusal of the future deal does not hold the move back.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO_NEGOCIACAO_M_FUTURO = 'R'"));
    // Both dates are today, the earliest day the checks accept. The order is still marked as a
    // future deal; only its answer has changed from 'A' to 'R'.
    EXPECT_EQ(Reprograma(Hoje(), Hoje()), ui::mrOk);
    EXPECT_EQ(DataAbate(), Hoje());
}

TEST_F(Reprogramacao, WithoutTheCashLimitDueDatesFollowTheNewDateOnAnyWeekday)
{
    // A Saturday stays a Saturday.
    QDate sabado = Hoje().addDays(1);
    // The search starts tomorrow, so the Saturday found lies one to seven days ahead.
    while (sabado.dayOfWeek() != 6)
        sabado = sabado.addDays(1);
    // The No is queued here and Reprograma is told not to queue a Yes, so declining the question
    // must end with result 0 and the old date kept.
    dialogs.Answer(ui::mrNo, QStringLiteral("Deseja mover a ordem de compra para nova data informada?"));
    EXPECT_EQ(Reprograma(sabado, sabado, false), 0);
    EXPECT_EQ(DataAbate(), Hoje().addDays(2));

    EXPECT_EQ(Reprograma(sabado, Hoje()), ui::mrOk);
    EXPECT_EQ(DataAbate(), sabado);
    // The cash instalment falls due on the Saturday itself, so no shift to a working day takes
    // place while the limit is off.
    EXPECT_EQ(Vencimentos(), (QList<QDate>{sabado, sabado.addDays(30)}));
    EXPECT_EQ(ModoReplicacao(), 0);
}

TEST_F(Reprogramacao, WithTheCashLimitEveryNewDueDateNeedsCashAndBothDatesAreRebalanced)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1"));
    const QDate nova = Hoje().addDays(10);
    const QDate vista = DiaUtil(nova);
    // The working day is worked out from the unshifted date plus 30, not from vista. If nova is a
    // Saturday, vista is nova + 2, while nova + 30 is already a Monday and stays as it is.
    const QDate prazo = DiaUtil(nova.addDays(30));
    Caixa(1, Hoje().addDays(2), 50000);
    Caixa(2, vista, 50000);
    // The cash row was inserted with nothing bought; this call brings it into line with the
    // instalment due that day, giving 6000. Without it, the fall to 0 after the move would prove
    // nothing.
    db.exec(QStringLiteral("BEGIN TARVO_PEC.PKG_ALCADA_COMPRA_DIARIA.AJUSTA_SALDO_NA_DATA(1, TRUNC(SYSDATE) + 2); END;"));
    EXPECT_DOUBLE_EQ(Comprado(Hoje().addDays(2)), 6000);

    // The 30-day instalment's new date has no cash row: refused, naming that date.
    EXPECT_EQ(Reprograma(nova, nova), 0);
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Não foi possível realizar a repromagração porque não há \"Caixa Disponível\" em ") +
                  prazo.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("!"));
    EXPECT_EQ(DataAbate(), Hoje().addDays(2));

    // Cash below the instalment is no cash either.
    Caixa(3, prazo, 3999.99);
    EXPECT_EQ(Reprograma(nova, nova), 0);
    EXPECT_EQ(DataAbate(), Hoje().addDays(2));

    // Only the available amount is raised, to exactly the instalment, which shows that equal cash
    // is sufficient and that the check does not go by the forecast column.
    db.exec(QStringLiteral("UPDATE TARVO_PEC.ALCADA_COMPRA_DIARIA SET CAIXA_DISPONIVEL = 4000 WHERE ID_ALCADA_COMPRA_DIARIA = 3"));
    dialogs.Clear();
    EXPECT_EQ(Reprograma(nova, nova), ui::mrOk);
    EXPECT_EQ(Vencimentos(), (QList<QDate>{vista, prazo}));
    // The old date gives up its 6000, and each new date carries its own instalment.
    EXPECT_DOUBLE_EQ(Comprado(Hoje().addDays(2)), 0);
    EXPECT_DOUBLE_EQ(Comprado(vista), 6000);
    EXPECT_DOUBLE_EQ(Comprado(prazo), 4000);
    EXPECT_EQ(ModoReplicacao(), 0);
}

TEST_F(Reprogramacao, FailureAfterTheMoveLeavesNothingMovedAndReplicationOff)
{
    db.exec(QStringLiteral("UPDATE TARVO_PEC.PARAMETROS SET ATIVA_ALCADA_COMPRA = 1"));
    const QDate nova = Hoje().addDays(10);
    // Both new dates have ample cash, so the move passes the check and the failure comes from the
    // rebalancing that follows.
    Caixa(1, DiaUtil(nova), 50000);
    Caixa(2, DiaUtil(nova.addDays(30)), 50000);
    auto& registro = db::sqlite::PackageRegistry::global();
    // Registering under the same name puts a failing procedure in place of the real one. It raises
    // an error like the database's own, in the middle of the rescheduling.
    registro.addProcedure(QStringLiteral("TARVO_PEC.PKG_ALCADA_COMPRA_DIARIA.AJUSTA_SALDO_NA_DATA"),
                          {db::sqlite::ParamMode::In, db::sqlite::ParamMode::In},
                          [](db::sqlite::Engine&, QVector<QVariant>&) {
                              throw platform::DatabaseError(QStringLiteral("ORA-20001: saldo bloqueado"), 20001);
                          });
    const int resultado = Reprograma(nova, nova);
    // The registry is shared by the whole process, so the real procedure is put back before any
    // assertion. A failing ASSERT below leaves the test at once and would otherwise hand the
    // failing procedure to later tests.
    database::packages::RegisterAlcadaCompraDiaria(registro);

    EXPECT_EQ(resultado, 0);
    // The two dialogs are the confirmation and the failure message.
    ASSERT_EQ(dialogs.Count(), 2);
    EXPECT_TRUE(dialogs.LastText().startsWith(QStringLiteral("Falha ao Reprogramar a Ordem de Compra!\rErro: ")))
        << dialogs.LastText().toStdString();
    EXPECT_TRUE(dialogs.LastText().contains(QStringLiteral("saldo bloqueado")));
    EXPECT_EQ(DataAbate(), Hoje().addDays(2));
    EXPECT_EQ(Vencimentos(), (QList<QDate>{Hoje().addDays(2), Hoje().addDays(32)}));
    // A rollback restores rows but not a package variable, so the replication mode needs its own
    // check beside the dates.
    EXPECT_EQ(ModoReplicacao(), 0);
    EXPECT_FALSE(db.database().InTransaction());
}

namespace {

// Inherits the seeded order 120, which is closed and slaughtered in 2 days, the same date that
// Executa gives the dialog. Orders added by a test for that day therefore join it in one forecast.
class PrevisaoEscala : public Reprogramacao
{
protected:
    // Runs the dialog's button with the caption the list would give it; the forecast's state.
    QString Executa(const char* legenda, const char* pergunta)
    {
        TF_OrdemCompraFecharPrevisaoEscala janela;
        janela.vDataAbate = Hoje().addDays(2);
        janela.vIdLinhaProducao = 1;
        janela.btnFechar->SetCaption(QString::fromUtf8(legenda));
        // FormShow and the click handler are called by hand because the dialog is never displayed.
        // The date, line and caption are set first, as the list would have done, and the answer is
        // queued before the click that asks for it.
        janela.FormShow();
        dialogs.Answer(ui::mrYes, QString::fromUtf8(pergunta));
        janela.btnFecharClick();
        // The state is asked of the package for company 1 and the same day as vDataAbate, so it
        // reflects what was stored: 'F' once closed, 'P' while open.
        return db.value(QStringLiteral("SELECT TARVO_PEC.PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA(1, "
                                       "TRUNC(SYSDATE) + 2) FROM DUAL"))
            .toString();
    }
};

// One button serves both directions, so besides the expected question the caption is all that
// Executa varies between closing and reopening.
const char* const kFechar = "&Fechar Previsão Abate";
const char* const kReabrir = "&Reabrir Previsão Abate";
const char* const kPerguntaFechar = "Deseja Fechar a Previsão da Escala de Abate?";
const char* const kPerguntaReabrir = "Deseja Reabrir a Previsão da Escala de Abate?";

} // namespace

TEST_F(PrevisaoEscala, ClosingNeedsEveryOrderClosedAndReopeningNoClosedLot)
{
    // A single pending order on the day, beside the closed 120, is enough to keep the forecast
    // open.
    Ordem(121, "PE", 2);
    EXPECT_EQ(Executa(kFechar, kPerguntaFechar), QStringLiteral("P"));
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("É Necessário que todas as Ordens de Compra estejam fechadas, "
                                                 "aprovadas ou recebidas! "));

    db.exec(QStringLiteral("UPDATE TARVO_PEC.ORDEM_COMPRA_GADO SET SITUACAO = 'AP' WHERE ID_ORDEM_COMPRA_GADO = 121"));
    // A cancelled order on the same day does not stand in the way of closing.
    Ordem(122, "CA", 2);
    EXPECT_EQ(Executa(kFechar, kPerguntaFechar), QStringLiteral("F"));

    // A slaughter lot with a closing date blocks reopening, so the state stays 'F'. Clearing that
    // date further down, with the lot still there, lets the forecast reopen.
    db.exec(QStringLiteral("INSERT INTO TARVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, DATA_FECHAMENTO) "
                           "VALUES (7, 121, SYSDATE)"));
    EXPECT_EQ(Executa(kReabrir, kPerguntaReabrir), QStringLiteral("F"));
    EXPECT_EQ(dialogs.LastText(),
              QStringLiteral("Não é permitido reabrir a previsão de abate, pois a escala já está fechada! "));

    db.exec(QStringLiteral("UPDATE TARVO_PEC.LOTE_ABATE SET DATA_FECHAMENTO = NULL"));
    EXPECT_EQ(Executa(kReabrir, kPerguntaReabrir), QStringLiteral("P"));

    // With no order left on the date, closing is refused with a message of its own instead of
    // counting as every order being closed.
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.LOTE_ABATE"));
    db.exec(QStringLiteral("DELETE FROM TARVO_PEC.ORDEM_COMPRA_GADO"));
    EXPECT_EQ(Executa(kFechar, kPerguntaFechar), QStringLiteral("P"));
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Não possui ordem de compra para esta data informada!"));
}

// Both dialogs reached from the list's buttons on the demo database.
TEST_F(JanelaOrdemCompra, ReschedulingAndForecastDialogsFromTheList)
{
    TF_OrdemCompra& lista = Lista();
    lista.B_Localiza->Click();
    // Both dialogs take their data from the list's current row, so the list must not be empty.
    ASSERT_FALSE(lista.MainTable->IsEmpty());
    const QString pasta = QCoreApplication::applicationDirPath();
    // Each handler is set before the click that opens its dialog, because the click does not
    // return until the modal dialog closes. Leaving through B_Sair changes nothing, so the dates
    // typed here serve only the screenshot.
    modal.On<TF_OrdemCompraReprogramar>([&](TF_OrdemCompraReprogramar& d) {
        EXPECT_EQ(d.FIDOrdemCompraGado, lista.MainTable->FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->AsFloat());
        d.edtDataAbate->SetDate(QDate::currentDate().addDays(3));
        d.edtDataEmbarque->SetDate(QDate::currentDate().addDays(2));
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(QStringLiteral("OrdemCompraReprogramar.png"))));
        d.B_Sair->Click();
    });
    lista.btnReprogramar->Click();
    modal.On<TF_OrdemCompraFecharPrevisaoEscala>([&](TF_OrdemCompraFecharPrevisaoEscala& d) {
        // The list's own button caption must reach the dialog, since it says whether the forecast
        // is to be closed or reopened.
        EXPECT_EQ(d.btnFechar->Caption(), lista.btnFecharPrevisao->Caption());
        EXPECT_EQ(d.edtDataAbate->Date(), lista.MainTable->FieldByName(QStringLiteral("Data Abate"))->AsDateTime().date());
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(QStringLiteral("OrdemCompraFecharPrevisao.png"))));
        d.B_Sair->Click();
    });
    lista.btnFecharPrevisao->Click();
    // Leaving either dialog must raise neither a question nor a message.
    EXPECT_EQ(dialogs.Count(), 0);
}
