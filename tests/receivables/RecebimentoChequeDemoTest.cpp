// On the demo database: the finance cashier writes off an overdue title with two post-dated
// cheques read by the serial CMC-7 reader (a pseudo-terminal here).
#include "JanelaAtiva.h"
#include "ModalDriver.h"
#include "PseudoTerminal.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Recebimento_Titulo_Cheque.h"
#include "receivables/TF_Recebimento_Titulo_Cheque_Detalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds the path beside the test executable, so the screenshots land in the same folder whatever
// the working directory is.
QString arquivo(const char* nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(nome));
}

} // namespace

// Runs the write-off from the main form down through two nested dialogs, each driven by a handler
// registered before the click that opens it, then checks the rows left in the database.
TEST(RecebimentoChequeDemo, AnOverdueTitlePaidByTwoChequesFromTheReader)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    PseudoTerminal leitor;
    // Stops before the workstation variable is set or the reader's port is stored when no
    // pseudo-terminal could be opened.
    ASSERT_FALSE(leitor.slave().isEmpty());
    // The cashier's workstation, its reader on the pseudo-terminal (which takes 8 data bits only).
    qputenv("ClientName", "CAIXA-FINANCEIRO");
    // ESTACAO matches the ClientName value set above. An UPDATE creates no row, so the demo data
    // must already hold this workstation.
    db.exec(
        QStringLiteral(
            "UPDATE TARVO_PCP.PARAMETRO_BALANCA SET PORTA_LEITOR = :P WHERE ESTACAO = 'CAIXA-FINANCEIRO'"),
        {{QStringLiteral("P"), leitor.slave()}});

    ui::CreateForm(F_Recebimento_Titulo);
    TF_Recebimento_Titulo& w = *F_Recebimento_Titulo;
    w.resize(1100, 640);
    w.Show();
    // The event handlers are called directly after the values they follow, in the order a cashier
    // would fill in the form.
    w.ComboBox1->SetItemIndex(0);
    w.ComboBox1Change();
    w.Edit1->SetValue(3003);
    w.InsereTitulo();
    w.Edit3->SetValue(32);
    w.Edit3Exit();
    // index(0, 0) names a single cell; the Rows flag widens the selection to the whole first row.
    w.DBGrid3->selectionModel()->select(w.DBGrid3->model()->index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);

    const QDate hoje = QDate::currentDate();
    // One cheque read, due in `dias`, of `valor` (none: the proposed one).
    const auto cheque = [&](TF_Recebimento_Titulo_Cheque_Detalhe& d, const QByteArray& linha, int dias,
                            const QVariant& valor, const char* foto) {
        db::Query& c = *d.MainTable;
        ASSERT_TRUE(AtivaJanela(d));
        // The frame is STX, "<", the line, ":" and ETX.
        leitor.send("\x02<" + linha + ":\x03");
        // qWaitFor keeps the event loop running for up to 3 seconds while the bytes arrive. The 30
        // characters match the line's digits without its inner "<" and ">": 8 + 10 + 12.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c.FieldByName(QStringLiteral("CODIGO_BARRA"))->AsString().size() == 30; }, 3000));
        const QVariant vencimento = QDateTime(hoje.addDays(dias), QTime(0, 0));
        c.FieldByName(QStringLiteral("VENCIMENTO_ORIGINAL"))->Value = vencimento;
        c.FieldByName(QStringLiteral("VENCIMENTO"))->Value = vencimento;
        c.FieldByName(QStringLiteral("PORTADOR"))->Value = QStringLiteral("Casa de Carnes Pantanal");
        if (valor.isValid())
            c.FieldByName(QStringLiteral("VALOR"))->Value = valor;
        if (foto) {
            EXPECT_TRUE(ui::SaveScreenshot(d, arquivo(foto)));
        }
        d.B_Grava->Click();
    };

    QString totalTitulo;
    // The totals are compared inside this handler because the dialog exists only while
    // b_baixarClick runs.
    modal.On<TF_Recebimento_Titulo_Cheque>([&](TF_Recebimento_Titulo_Cheque& j) {
        EXPECT_EQ(j.Edit3->Text(), QStringLiteral("22310"));
        EXPECT_EQ(j.Label12->Caption(), QStringLiteral("Itaú Movimento"));
        totalTitulo = j.lbTotalTitulos->Caption();
        const double total = w.Q_Recebimento_Titulo->FieldByName(QStringLiteral("VALOR_LIQUIDO"))->AsFloat();
        EXPECT_GT(total, 2350); // with the fine and interest of twelve days
        modal.On<TF_Recebimento_Titulo_Cheque_Detalhe>([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            EXPECT_EQ(d.ComLed1->Hint(), QStringLiteral("Leitor Ativado"));
            // The first cheque is proposed at the full amount due; the helper then lowers it to
            // 1000.
            EXPECT_DOUBLE_EQ(d.MainTable->FieldByName(QStringLiteral("VALOR"))->AsFloat(), total);
            cheque(d, "23704567<0180004525>800001234569", 30, 1000, "RecebimentoChequeDetalheDemo.png");
        });
        j.SpeedButton1->Click();
        // The second click needs its own handler, with a different line and due date. It takes the
        // remainder: a total of 2400 would leave 1400.
        modal.On<TF_Recebimento_Titulo_Cheque_Detalhe>([&](TF_Recebimento_Titulo_Cheque_Detalhe& d) {
            cheque(d, "23704567<0180004535>800001234569", 60, total - 1000, nullptr);
        });
        j.SpeedButton1->Click();
        // 1000 plus (total - 1000) gives the total again, so both captions must show the same
        // text.
        EXPECT_EQ(j.lbTotalCheque->Caption(), totalTitulo);
        j.DBGrid2->selectionModel()->clearSelection();
        EXPECT_TRUE(ui::SaveScreenshot(j, arquivo("RecebimentoChequeDemo.png")));
        j.B_OK->Click();
    });
    w.b_baixarClick();
    // Still empty if the cheque dialog's handler never ran, which would make the checks below
    // pointless.
    ASSERT_FALSE(totalTitulo.isEmpty());

    EXPECT_FALSE(db.value(QStringLiteral("SELECT DATA_BAIXA FROM TARVO_FIN.TITULO_RECEBER "
                                         "WHERE SEQUENCIAL_TITULO_RECEBER = 3003"))
                     .isNull());
    // TRUNC drops the time on both sides to pick today's cheques, and the ORDER BY fixes which row
    // is 0 and which is 1.
    const db::Result cheques = db.exec(QStringLiteral(
        "SELECT NUMERO_CHEQUE, CODIGO_BANCO, SEQUENCIAL_AGENCIA, CODIGO_CLIENTE FROM TARVO_FIN.CHEQUE_PRE "
        "WHERE TRUNC(DATA) = TRUNC(SYSDATE) ORDER BY NUMERO_CHEQUE"));
    ASSERT_EQ(cheques.rowCount(), 2);
    // The number is the fourth to ninth digits of the line's middle block: 0180004525 gives
    // 000452, and 0180004535 gives 000453.
    EXPECT_EQ(cheques.at(0, 0).toString(), QStringLiteral("000452"));
    EXPECT_EQ(cheques.at(1, 0).toString(), QStringLiteral("000453"));
    EXPECT_EQ(cheques.at(0, 2).toInt(), 3101);
    EXPECT_EQ(cheques.at(0, 3).toInt(), 3002);
    // Both cheques belong to one receipt of the title, so one row is expected here and two in the
    // link table below.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE "
                                      "WHERE SEQUENCIAL_TITULO_RECEBER = 3003"))
                  .toInt(),
              1);
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.LINK_RECEBIMENTO_CHEQUE L "
                                      "JOIN TARVO_FIN.RECEBIMENTO_TITULO_CHEQUE R "
                                      "ON R.ID_RECEBIMENTO_TITULO_CHEQUE = L.ID_RECEBIMENTO_TITULO_CHEQUE "
                                      "WHERE R.SEQUENCIAL_TITULO_RECEBER = 3003"))
                  .toInt(),
              2);
    // The form is freed while db, declared first and so destroyed last, is still alive.
    w.Free();
    qunsetenv("ClientName");
}
