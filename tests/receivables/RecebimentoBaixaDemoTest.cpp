// On the demo database: two titles written off by bank and an overdue one in cash show in the
// liquidated receipts and go back to the open titles when their receipts are cancelled.
#include "Digita.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/Errors.h"
#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Recebimento_Titulo_Banco.h"
#include "receivables/TF_Recebimento_Titulo_Banco_Detalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The path is built from the folder of the test program and not from the working directory, so the
// pictures land in the same place wherever the test is started from.
QString arquivo(const char* nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(nome));
}

// The receipt window on the demo database, as the head office opens it.
TF_Recebimento_Titulo& AbreNoDemo(TestDb& db)
{
    // The demo data and the company are in place before the window is created, so that it opens on
    // them. The caller must free the window while its TestDb is still alive.
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Recebimento_Titulo);
    TF_Recebimento_Titulo& w = *F_Recebimento_Titulo;
    // A fixed size keeps the screenshots comparable from run to run.
    w.resize(1100, 640);
    w.Show();
    return w;
}

} // namespace

TEST(RecebimentoBaixaDemo, BankAndCashWriteOffsShowInTheLiquidatedTabAndCancelBack)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_Recebimento_Titulo& w = AbreNoDemo(db);
    const QDate hoje = RetornaDataHoraServidor().date();
    // Chooses the first entry of the combo box, then adds each title by its key. The handlers are
    // called directly, in the order in which a user's input would reach them.
    const auto lista = [&](std::initializer_list<int> chaves) {
        w.ComboBox1->SetItemIndex(0);
        w.ComboBox1Change();
        for (int chave : chaves) {
            w.Edit1->SetValue(chave);
            w.InsereTitulo();
        }
    };
    const auto tipo = [&](int codigo) {
        w.Edit3->SetValue(codigo);
        w.Edit3Exit();
    };
    // A title counts as written off as soon as it has a write-off date.
    const auto baixado = [&](int titulo) {
        return !db.value(QStringLiteral("SELECT DATA_BAIXA FROM TARVO_FIN.TITULO_RECEBER "
                                        "WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                         {{QStringLiteral("T"), titulo}})
                    .isNull();
    };

    // By bank: the two instalments of invoice 1201 into the collection account.
    lista({3001, 3002});
    // The type decides which window the write-off opens: 31 leads to the bank dialog, and 34
    // further down leads straight to the receipt line.
    tipo(31);
    // Select without Clear adds each row to the selection, so both instalments are still selected
    // when the write-off starts.
    for (int linha = 0; linha < 2; ++linha)
        w.DBGrid3->selectionModel()->select(w.DBGrid3->model()->index(linha, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The handler is registered before the click, because the dialog runs modally inside
    // b_baixarClick and the test regains control only once it has closed.
    modal.On<TF_Recebimento_Titulo_Banco>([&](TF_Recebimento_Titulo_Banco& d) {
        EXPECT_EQ(d.Label12->Caption(), QStringLiteral("BB Cobrança"));
        EXPECT_EQ(d.Label13->Caption(), QStringLiteral("Recebimento de Títulos"));
        EXPECT_EQ(d.Label9->Caption(), QStringLiteral("9.600,00"));
        EXPECT_TRUE(ui::SaveScreenshot(d, arquivo("RecebimentoBancoDemo.png")));
        d.B_OK->Click();
    });
    w.b_baixarClick();
    // The steps below look for these receipts, so the test stops here if one of the titles is
    // still open.
    ASSERT_TRUE(baixado(3001) && baixado(3002));

    // In cash: the overdue title of Casa de Carnes Pantanal with its fine and interest.
    lista({3003});
    tipo(34);
    modal.On<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& l) {
        // The title is overdue, so the first addition is already filled in when the window opens.
        // Only its being above zero is checked, not an exact amount.
        EXPECT_GT(l.DBEdit7->GetField()->AsFloat(), 0);
        EXPECT_EQ(l.Label22->Caption(), QStringLiteral("Juros e Multas Recebidos"));
        l.DBMemo1->setPlainText(QStringLiteral("Pago no balcão com multa e juros."));
        EXPECT_TRUE(ui::SaveScreenshot(l, arquivo("RecebimentoLinhaDemo.png")));
        l.B_Grava->Click();
    });
    w.b_baixarClick();
    ASSERT_TRUE(baixado(3003));

    // Both among the receipts of the last forty days, with the demo's own.
    w.PageControl1->SetActivePage(w.TabSheet2);
    w.PageControl1Change();
    w.DezoveDateTimeEdit1->SetDate(hoje.addDays(-40));
    w.DezoveDateTimeEdit2->SetDate(hoje);
    w.SpeedButton1Click();
    db::Query& entradas = *w.Q_Baixa;
    // A lower bound and not an exact count, because the demo's own receipts fall within the range
    // as well.
    ASSERT_GE(entradas.RecordCount(), 6);
    // Both instalments were received by one bank movement, so the movement found through title
    // 3001 also stands for 3002.
    const QVariant movimento =
        db.value(QStringLiteral("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO FROM TARVO_FIN.RECEBIMENTO_TITULO "
                                "WHERE SEQUENCIAL_TITULO_RECEBER = 3001"));
    ASSERT_TRUE(entradas.Locate(QStringLiteral("MOVIMENTO_BANCARIO"), movimento));
    EXPECT_DOUBLE_EQ(entradas.FieldByName(QStringLiteral("VALOR"))->AsFloat(), 9600);
    // The titles shown follow the current receipt, so this count holds only after the Locate
    // above. The movement is a single entry of 9,600.00 covering two titles.
    EXPECT_EQ(w.DS_Titulos->DataSet()->RecordCount(), 2);
    EXPECT_TRUE(w.SpeedButton2->Enabled());
    EXPECT_TRUE(ui::SaveScreenshot(w, arquivo("RecebimentoLiquidadosDemo.png")));

    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Realmente Cancelar a Baixa ?"));
    // The cancellation works on the current record, which is still the bank movement. The cash
    // receipt has to be located before the second one.
    w.b_cancelarClick();
    ASSERT_TRUE(entradas.Locate(QStringLiteral("TITULO"), 3003));
    EXPECT_EQ(entradas.FieldByName(QStringLiteral("ESPECIE"))->AsString(), QStringLiteral("T I T"));
    dialogs.Answer(ui::mrYes, QStringLiteral("Deseja Realmente Cancelar a Baixa ?"));
    w.b_cancelarClick();
    EXPECT_FALSE(entradas.Locate(QStringLiteral("TITULO"), 3003));
    EXPECT_FALSE(entradas.Locate(QStringLiteral("MOVIMENTO_BANCARIO"), movimento));

    // The three are open titles again.
    w.PageControl1->SetActivePage(w.TabSheet1);
    w.PageControl1Change();
    // Listing the titles once more shows that they can be received again: all three have to be
    // accepted.
    lista({3001, 3002, 3003});
    EXPECT_EQ(w.Q_Titulo_Aberto->RecordCount(), 3);
    for (int titulo : {3001, 3002, 3003})
        EXPECT_FALSE(baixado(titulo)) << titulo;
    // Frees the window while the database, declared before it, is still open.
    w.Free();
}

// On the demo's overdue title, in cash: a negative addition is refused as it is left, a receipt of
// nothing at the save, and leaving records nothing.
TEST(RecebimentoBaixaDemo, ANegativeAdditionAndAReceiptOfNothingAreRefused)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_Recebimento_Titulo& w = AbreNoDemo(db);
    w.ComboBox1->SetItemIndex(0);
    w.ComboBox1Change();
    w.Edit1->SetValue(3003);
    w.InsereTitulo();
    w.Edit3->SetValue(34);
    w.Edit3Exit();
    // The cash road writes to RECEBIMENTO_FATURA, whereas the bank road of the test above writes
    // to RECEBIMENTO_TITULO. Comparing with a count taken beforehand leaves room for receipts the
    // demo may already hold.
    const auto recebimentos = [&] {
        return db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.RECEBIMENTO_FATURA "
                                       "WHERE SEQUENCIAL_TITULO_RECEBER = 3003"))
            .toInt();
    };
    const int antes = recebimentos();
    modal.On<TF_Recebimento_Titulo_Banco_Detalhe>([&](TF_Recebimento_Titulo_Banco_Detalhe& l) {
        // Kept in order to show that a refused entry changes neither the addition nor the net
        // worked out from it.
        const double acrescimo = l.DBEdit7->GetField()->AsFloat();
        const double liquido = l.DBEdit6->GetField()->AsFloat();
        const QString recusa = RecusaDoDigitado(l.DBEdit7, QStringLiteral("-10,00"));
        EXPECT_EQ(recusa, QStringLiteral("O Acréscimo 1 não pode ser negativo!"));
        EXPECT_DOUBLE_EQ(l.DBEdit7->GetField()->AsFloat(), acrescimo);
        EXPECT_DOUBLE_EQ(l.DBEdit6->GetField()->AsFloat(), liquido);
        // The window as the user sees it, the refusal over it.
        QPixmap tela = l.grab();
        // The message box is only drawn into the picture and never executed, so it does not block
        // the test or need an answer.
        QMessageBox caixa(QMessageBox::Critical, QStringLiteral("Erro"), recusa, QMessageBox::Ok);
        caixa.adjustSize();
        const QPixmap mensagem = caixa.grab();
        QPainter p(&tela);
        p.drawPixmap((tela.width() - mensagem.width()) / 2, (tela.height() - mensagem.height()) / 2, mensagem);
        // The painter has to let go of the pixmap before it is saved.
        p.end();
        EXPECT_TRUE(tela.save(arquivo("RecebimentoLinhaRecusaDemo.png")));

        // An empty text means the entry was accepted. Zero passes when a field is left, for the
        // gross as well; only the save insists on an amount above zero.
        EXPECT_EQ(RecusaDoDigitado(l.DBEdit7, QStringLiteral("0,00")), QString());
        EXPECT_EQ(RecusaDoDigitado(l.DBEdit1, QStringLiteral("0,00")), QString());
        EXPECT_THROW(l.B_Grava->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("O Valor Bruto deve ser maior que zero!"));
        EXPECT_EQ(l.ModalResult(), ui::mrNone);
        // The fields have been changed, so leaving asks whether to save. The answer must be queued
        // before the click.
        dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        l.B_Sair->Click();
    });
    w.b_baixarClick();
    EXPECT_EQ(recebimentos(), antes);
    EXPECT_TRUE(db.value(QStringLiteral("SELECT DATA_BAIXA FROM TARVO_FIN.TITULO_RECEBER "
                                        "WHERE SEQUENCIAL_TITULO_RECEBER = 3003"))
                    .isNull());
    w.Free();
}
