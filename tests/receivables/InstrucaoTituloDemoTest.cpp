// The instruction window and the title's instructions tab on the demo database.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"

#include "database/ReferenceDatabase.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Screenshot.h"
#include "receivables/TF_Instrucao_Titulo.h"
#include "receivables/TF_Instrucao_Titulo_Detalhe.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe_Instrucoes.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Resolves the name against the directory of the test executable, so the screenshots land there
// whatever the working directory of the run is.
QString arquivo(const char* nome)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(nome));
}

} // namespace

TEST(InstrucaoTituloDemo, ThreeTitlesGetTheSameInstruction)
{
    // Locals are destroyed in reverse order, so the database declared first outlives the scripted
    // dialogs and the modal driver.
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    database::LoadDemo(db.session());
    // The company is set in the session before the window is created, so whatever the window reads
    // from then on runs under company 1.
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Instrucao_Titulo);
    TF_Instrucao_Titulo& w = *F_Instrucao_Titulo;
    w.resize(1000, 700);
    w.Show();
    ASSERT_GE(w.Q_Titulo->RecordCount(), 3);
    w.Edit_Instrucao->SetText(QStringLiteral("1"));
    w.Edit_InstrucaoExit();
    EXPECT_EQ(w.Lb_Instrucao->Caption(), QStringLiteral("Protestar"));
    // The index is looked up by caption, which gives -1 for a caption that is not offered.
    w.ComboBox1->SetItemIndex(w.ComboBox1->Items().indexOf(QStringLiteral("Numero")));
    w.ComboBox2->SetItemIndex(1);
    w.Word_Search->SetText(QStringLiteral("NF1"));
    w.B_PesquisarClick();
    ASSERT_GE(w.Q_Titulo->RecordCount(), 3);
    // Select adds to the selection instead of replacing it, and Rows extends each cell to its row,
    // so three passes leave three rows selected.
    for (int linha = 0; linha < 3; ++linha)
        w.DBGrid1->selectionModel()->select(w.DBGrid1->model()->index(linha, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(w.TitulosSelecionados(), 3);
    // The handler is registered before the click because the dialog is modal: the click returns
    // only once the dialog has been answered.
    modal.On<TF_Instrucao_Titulo_Detalhe>([](TF_Instrucao_Titulo_Detalhe& d) {
        d.DBEditComplemento->SetText(QStringLiteral("5"));
        d.DBMemoObservacao->SetText(QStringLiteral("Protestar após cinco dias úteis do vencimento."));
        d.B_OKClick();
    });
    w.B_AdicionaClick();
    EXPECT_EQ(w.Q_Instrucao->RecordCount(), 3);
    EXPECT_TRUE(ui::SaveScreenshot(w, arquivo("InstrucaoTituloDemo.png")));
    w.B_ConfirmarClick();
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Operação confirmada !"));
    // The observation typed in the dialog picks out the new rows, so instructions already in the
    // demo data do not enter the count.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.INSTRUCAO_TITULO WHERE OBSERVACAO = "
                                      "'Protestar após cinco dias úteis do vencimento.'"))
                  .toInt(),
              3);
    w.Free();
}

TEST(InstrucaoTituloDemo, TheTitlesTabListsItsInstructions)
{
    TestDb db;
    ScriptedDialogs dialogs;
    database::LoadDemo(db.session());
    db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
    ui::CreateForm(F_Titulo_Receber_Novo);
    TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
    lista.Parametros(0, 3003, QStringLiteral("S"));
    // The detail works on the row held by the list's query, so the query is opened and put in edit
    // before the detail is shown.
    lista.Q_Titulo_Receber->Open();
    lista.Q_Titulo_Receber->Edit();
    TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
    d.resize(1100, 640);
    d.Show();
    d.PageControl1->SetActivePage(d.TabSheet5);
    PaginaInstrucoesTitulo& aba = *d.PaginaInstrucoes;
    EXPECT_EQ(aba.Q_Instrucao->RecordCount(), 2);
    // The protest went in a remittance: it stays.
    aba.Q_Instrucao->First();
    EXPECT_EQ(aba.Q_Instrucao->FieldByName(QStringLiteral("NUMERO_REMESSA"))->AsInteger(), 412);
    EXPECT_FALSE(aba.b_ExcluiInstrucao->Enabled());
    // The other end of the same list, where the delete button must be enabled again.
    aba.Q_Instrucao->Last();
    EXPECT_TRUE(aba.b_ExcluiInstrucao->Enabled());
    EXPECT_TRUE(ui::SaveScreenshot(d, arquivo("InstrucoesTituloDemo.png")));
    d.hide();
    // The pending edit is dropped before the window that owns the query is freed.
    lista.Q_Titulo_Receber->Cancel();
    lista.Free();
}
