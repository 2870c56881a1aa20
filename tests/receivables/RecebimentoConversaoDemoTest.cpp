// On the demo database: two portfolio titles of the supermarket converted into two promissory
// notes, recorded, with the conversion window, the note's detail and the note's preview looked at.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "framework/TF_Preview.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Recebimento_Titulo_Conversao.h"
#include "receivables/TF_Recebimento_Titulo_Conversao_Detalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <gtest/gtest.h>

namespace {

QString arquivo(const char* nome)
{
    // Images are written beside the test executable, so where they land does not depend on the
    // directory the test is started from.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(nome));
}

} // namespace

// Each handler is registered before the click that opens its window, because that click returns
// only once the handler has closed the window. The detail and preview handlers are therefore
// registered inside the conversion's handler, and the whole conversion runs within b_baixarClick.
TEST(RecebimentoConversaoDemo, TwoTitlesBecomeTwoPromissoryNotes)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));

    ui::CreateForm(F_Recebimento_Titulo);
    TF_Recebimento_Titulo& w = *F_Recebimento_Titulo;
    w.resize(1100, 640);
    w.Show();
    w.ComboBox1->SetItemIndex(0);
    w.ComboBox1Change();
    for (int chave : {3061, 3062}) {
        w.Edit1->SetValue(chave);
        w.InsereTitulo();
    }
    // The selection below takes rows 0 and 1 by position, so the test stops here unless both
    // titles are open.
    ASSERT_EQ(w.Q_Titulo_Aberto->RecordCount(), 2);
    w.Edit3->SetValue(33);
    w.Edit3Exit();
    // Select without a clearing flag adds the second row to the first; Rows widens each selection
    // to the full row.
    for (int linha : {0, 1})
        w.DBGrid3->selectionModel()->select(w.DBGrid3->model()->index(linha, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);

    const QDate hoje = QDate::currentDate();
    // -1 tells a preview that never opened from one that opened without pages.
    int paginas = -1;
    modal.On<TF_Recebimento_Titulo_Conversao>([&](TF_Recebimento_Titulo_Conversao& j) {
        // 1000 times 2.5 only while both titles are in the work query; with another count the
        // total is 0 and the second note's expected value becomes -1250, which fails.
        const double total = w.Q_Recebimento_Titulo->RecordCount() == 2 ? 2500 : 0;
        EXPECT_EQ(j.lbTotal->Caption(), QStringLiteral("2.500,00"));
        // Two notes: 1,250.00 in 30 days and what is left in 60.
        for (const auto& [dias, valor, foto] :
             {std::tuple{30, 1250.0, "RecebimentoConversaoDetalheDemo.png"}, std::tuple{60, 0.0, (const char*)nullptr}}) {
            // The loop's values are copied into the lambda by name. The handler is registered anew
            // on each turn, as each note opens its own detail window.
            modal.On<TF_Recebimento_Titulo_Conversao_Detalhe>([&, dias = dias, valor = valor,
                                                               foto = foto](TF_Recebimento_Titulo_Conversao_Detalhe& d) {
                db::Query& t = *d.MainTable;
                // A value of 0 means the proposed amount is kept and checked: 2500 less the first
                // note's 1250 leaves 1250.
                if (valor > 0)
                    t.FieldByName(QStringLiteral("VALOR"))->Value = valor;
                else
                    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("VALOR"))->AsFloat(), total - 1250);
                const QVariant vencimento = QDateTime(hoje.addDays(dias), QTime(0, 0));
                t.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))->Value = vencimento;
                t.FieldByName(QStringLiteral("DATA_VENCIMENTO"))->Value = vencimento;
                t.FieldByName(QStringLiteral("OBSERVACAO"))->Value =
                    QStringLiteral("Nota promissória assinada pelo gerente de compras.");
                // Only the first note carries an image name; the null one skips the picture.
                if (foto) {
                    EXPECT_TRUE(ui::SaveScreenshot(d, arquivo(foto)));
                }
                d.B_Grava->Click();
            });
            j.b_adiciona->Click();
        }
        EXPECT_EQ(j.lbTotalTitulo->Caption(), QStringLiteral("2.500,00"));
        EXPECT_TRUE(ui::SaveScreenshot(j, arquivo("RecebimentoConversaoDemo.png")));
        // The first note, before OK.
        j.DBGrid2->DataSet()->First();
        modal.On<TF_Preview>([&](TF_Preview& p) {
            // The pages are generated first, so that the count and the picture have something to
            // show.
            p.ppViewer1->Generate();
            paginas = p.ppViewer1->PageCount();
            EXPECT_TRUE(ui::SaveScreenshot(p, arquivo("NotaPromissoriaConversaoDemo.png")));
            p.B_Sair->Click();
        });
        j.B_Imprime->Click();
        j.B_OK->Click();
    });
    w.b_baixarClick();
    // This also proves that the preview opened, since the count would otherwise still be -1.
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(dialogs.Texts(), QStringList{});

    // Items come back in the order they were recorded: the two converted titles, then the two
    // notes. The LEFT JOIN keeps the converted titles' rows, which have no destination title to
    // join.
    const db::Result itens = db.exec(QStringLiteral(
        "SELECT I.SEQUENCIAL_TITULO_ORIGEM, T.VALOR FROM TARVO_FIN.ITEM_CONVERSAO_RECEBER I "
        "JOIN TARVO_FIN.CONVERSAO_TITULO_RECEBER C ON C.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO "
        "LEFT JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO "
        "WHERE C.CODIGO_CLIENTE = 3001 ORDER BY I.SEQUENCIAL_ITEM_CONVERSAO"));
    ASSERT_EQ(itens.rowCount(), 4);
    EXPECT_EQ(itens.at(0, 0).toInt(), 3061);
    EXPECT_EQ(itens.at(1, 0).toInt(), 3062);
    EXPECT_DOUBLE_EQ(itens.at(2, 1).toDouble(), 1250);
    EXPECT_DOUBLE_EQ(itens.at(3, 1).toDouble(), 1250);
    // A settlement date on the source title shows that the conversion wrote it off.
    EXPECT_FALSE(db.value(QStringLiteral("SELECT DATA_BAIXA FROM TARVO_FIN.TITULO_RECEBER "
                                         "WHERE SEQUENCIAL_TITULO_RECEBER = 3061"))
                     .isNull());
    w.Free();
}
