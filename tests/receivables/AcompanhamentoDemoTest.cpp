// The follow-up comments and the slip inconsistencies of the demo titles, as collection staff
// open them.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "receivables/AbaComentariosTitulo.h"
#include "receivables/AbaObservacoesTitulo.h"
#include "receivables/TF_Acompanhamento_Titulo_Receber.h"
#include "receivables/TF_Titulo_Receber_Inconsistencias.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Pictures are written beside the test executable, so their place doesn't depend on the directory
// the tests are started from.
QString Imagem(const char* nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(nome));
}

// Every test starts from the demo data with company 1 set and the list form shown, both of its
// check boxes ticked. The members outlive TearDown, so the form is freed while the database and
// the dialog scripts still exist.
class AcompanhamentoDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        ui::CreateForm(F_Titulo_Receber_Novo);
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        lista.CB_Liquidados->SetChecked(true);
        lista.CB_Vencidos->SetChecked(true);
        lista.Show();
    }
    void TearDown() override
    {
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }

    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
};

} // namespace

TEST_F(AcompanhamentoDemo, TheCommentTabListsTheOverdueTitlesFollowUpAndOpensAComment)
{
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    ASSERT_TRUE(lista.Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), 3003));
    // Handlers must be registered before the click that opens their window. This body runs inside
    // B_AlteraClick below, which returns once the window is closed, hence the B_Sair click at its
    // end.
    modal.On<TF_Titulo_Receber_Novo_Detalhe>([&](TF_Titulo_Receber_Novo_Detalhe& d) {
        d.resize(980, 660);
        EXPECT_EQ(d.Observacoes->Q_Observacao->RecordCount(), 1);
        d.PageControl1->SetActivePage(d.TabSheet6);
        AbaComentariosTitulo& aba = *d.Comentarios;
        db::Query& c = *aba.Q_Comentario;
        ASSERT_EQ(c.RecordCount(), 2);
        // The newest first; the colleague's longer note is cut in the grid only.
        EXPECT_EQ(c.FieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))->AsInteger(), 3001);
        // The last row is the older note. COMENTARIO stops at 200 characters while
        // COMENTARIO_COMPLETO goes beyond them, so the cut is in one field and the whole text
        // remains in the other.
        c.Last();
        EXPECT_EQ(c.FieldByName(QStringLiteral("COMENTARIO"))->AsString().size(), 200);
        EXPECT_GT(c.FieldByName(QStringLiteral("COMENTARIO_COMPLETO"))->AsString().size(), 200);
        // The double-click works on the current row, so the cursor must go back to comment 3001
        // before it.
        c.First();
        // Nested because the comment window opens on top of the detail window. Both are alive
        // here, which is why both screenshots are taken at this point.
        modal.On<TF_Acompanhamento_Titulo_Receber>([&](TF_Acompanhamento_Titulo_Receber& w) {
            EXPECT_EQ(w.DBRichEditComentario->Text(),
                      QStringLiteral("Cliente promete pagar na próxima semana."));
            EXPECT_TRUE(w.cbProxAcompanhamento->Checked());
            EXPECT_TRUE(ui::SaveScreenshot(d, Imagem("TituloReceberComentariosDemo.png")));
            EXPECT_TRUE(ui::SaveScreenshot(w, Imagem("AcompanhamentoTituloReceberDemo.png")));
            w.B_Sair->Click();
        });
        aba.DBGrid4DblClick();
        EXPECT_EQ(dialogs.Count(), 0) << dialogs.LastText().toStdString();
        d.B_Sair->Click();
    });
    lista.B_AlteraClick();
    // Expectations in a handler that never ran would pass unnoticed; zero pending handlers shows
    // that both windows opened.
    EXPECT_EQ(modal.Pending(), 0);
}

TEST_F(AcompanhamentoDemo, TheGeradoButtonOfATitleWithoutSlipShowsWhyTheBatchFailed)
{
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    ASSERT_TRUE(lista.Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), 3004));
    ui::Column& gerado = *lista.view_TituloReceber->ColumnByField(QStringLiteral("GERADO"));
    EXPECT_TRUE(gerado.Button);
    modal.On<TF_Titulo_Receber_Inconsistencias>([&](TF_Titulo_Receber_Inconsistencias& w) {
        ASSERT_EQ(w.Q_Inconsistencias->RecordCount(), 2);
        // The long message wraps onto a taller row.
        EXPECT_GT(w.DBGrid1->rowHeight(1), w.DBGrid1->rowHeight(0));
        EXPECT_TRUE(ui::SaveScreenshot(w, Imagem("TituloReceberInconsistenciasDemo.png")));
        w.B_Sair->Click();
    });
    lista.view_TituloReceber->ClickCellButton(gerado);
    EXPECT_EQ(modal.Pending(), 0);
    // The column is the same object as before. Only the current row changed, so this shows that
    // Button follows the row and is not fixed for the grid.
    ASSERT_TRUE(lista.Q_Titulo_Receber->Locate(QStringLiteral("CHAVE"), 3003));
    EXPECT_FALSE(gerado.Button);
}
