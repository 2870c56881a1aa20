// The plain, consult and dialog bases: Enter moves between fields as each generation does,
// the dialog commits a typed value before returning, exit buttons close.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "framework/TCF_DetailGrid7.h"
#include "framework/TF_Consult_Form5.h"
#include "framework/TF_DetailGrid5.h"
#include "framework/TF_Single_Form.h"
#include "framework/TFilter.h"
#include "framework/TFilter5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Menus.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Holds plain pointers to controls that poeCampos puts on a form. Nothing here deletes them, so
// use them only while that form is alive.
struct Campos
{
    ui::Edit* Edit1;
    ui::Memo* Memo1;
    ui::Edit* Edit2;
};

// Creates the controls in the order Enter is expected to visit them: Edit1, Memo1, Edit2. The
// bounds stack them without overlap: Edit1 ends at 81 and the memo starts at 90, the memo ends at
// 150 and Edit2 starts at 160.
Campos poeCampos(ui::Form& janela)
{
    Campos c;
    c.Edit1 = new ui::Edit(&janela, QStringLiteral("Edit1"));
    c.Edit1->SetBounds(10, 60, 100, 21);
    c.Memo1 = new ui::Memo(&janela, QStringLiteral("Memo1"));
    c.Memo1->SetBounds(10, 90, 200, 60);
    c.Edit2 = new ui::Edit(&janela, QStringLiteral("Edit2"));
    c.Edit2->SetBounds(10, 160, 100, 21);
    return c;
}

// Presses Enter twice on each form. The first press must go from Edit1 into the memo on all of
// them. The second depends on saiDoMemo: either the focus goes to Edit2 and the memo holds "a", or
// the focus stays and the memo holds "a" plus a line break.
TEST(BaseForms, EnterMovesOnAndOutOfAMemoOnlyWhereTheGenerationSaysSo)
{
    struct Case
    {
        const char* nome;
        std::function<ui::Form*()> cria;
        bool saiDoMemo;
    };
    const Case cases[] = {
        {"TF_Single_Form5", [] { return new TF_Single_Form5; }, false},
        {"TF_Consult_Form5", [] { return new TF_Consult_Form5; }, false},
        {"TFilter", [] { return new TFilter; }, false},
        {"TF_DetailGrid5", [] { return new TF_DetailGrid5; }, false},
        {"TF_Single_Form", [] { return new TF_Single_Form; }, true},
        {"TCF_Global_Form7", [] { return new TCF_Global_Form7; }, true},
        {"TFilter5", [] { return new TFilter5; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        // The unique_ptr destroys the form at the end of its round, so each case starts with a new
        // window and new fields.
        std::unique_ptr<ui::Form> janela(c.cria());
        const Campos campos = poeCampos(*janela);
        janela->Show();
        // Focus and key presses need an active window. The assertion ends the test here, because
        // the checks below would mean nothing without one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        campos.Edit1->SetFocus();
        QTest::keyClick(campos.Edit1, Qt::Key_Return);
        EXPECT_EQ(janela->ActiveControl(), campos.Memo1);
        QTest::keyClicks(campos.Memo1, QStringLiteral("a"));
        QTest::keyClick(campos.Memo1, Qt::Key_Return);
        // The cast gives both branches of the conditional one pointer type, since an Edit pointer
        // and a Memo pointer do not convert to each other.
        EXPECT_EQ(janela->ActiveControl(), c.saiDoMemo ? static_cast<QWidget*>(campos.Edit2) : campos.Memo1);
        EXPECT_EQ(campos.Memo1->Text(), c.saiDoMemo ? QStringLiteral("a") : QStringLiteral("a\n"));
        janela->Hide();
    }
}

// The edit still has the focus when SpeedButton2 is clicked, so the field holds "Boi" afterwards
// only if the window moves the typed text into the query before ShowModal returns.
TEST(BaseForms, Filter5OkCommitsTheTypedValueBeforeReturning)
{
    TestDb db;
    ScriptedDialogs dialogs;
    ModalDriver modal;
    db::Query parametros;
    // Selecting a typed NULL from DUAL gives one row with an empty text field to type into,
    // without a table.
    parametros.SQL = QStringLiteral("SELECT CAST(NULL AS VARCHAR2(30)) NOME FROM DUAL");
    parametros.Open();
    TFilter5 filtro;
    db::DataSource fonte;
    fonte.SetDataSet(&parametros);
    auto* nome = new ui::DBEdit(&filtro, QStringLiteral("DBEdit1"), &fonte, QStringLiteral("NOME"));
    nome->SetBounds(10, 60, 150, 21);
    // ShowModal does not return until the window closes, so the actions to run inside it are
    // registered first.
    modal.On<TFilter5>([&](TFilter5& w) {
        nome->SetFocus();
        QTest::keyClicks(nome, QStringLiteral("Boi"));
        w.SpeedButton2->Click();
    });
    EXPECT_EQ(filtro.ShowModal(), ui::mrOk);
    EXPECT_EQ(parametros.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Boi"));

    // Showing the same filter again checks that the mrOk of the first showing does not carry over
    // into a cancelled one.
    modal.On<TFilter5>([](TFilter5& w) { w.SpeedButton1->Click(); });
    EXPECT_EQ(filtro.ShowModal(), ui::mrCancel);
}

TEST(BaseForms, ExitMenusClickTheirButtonsAndTheSmallEditorPreparesANewRecordOnNew)
{
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_Consult_Form5 consulta;
    EXPECT_FALSE(consulta.b_grafico->Visible());
    EXPECT_EQ(consulta.Sair1->ShortCut(), QKeySequence(Qt::Key_Escape));
    modal.On<TF_Consult_Form5>([](TF_Consult_Form5& w) { w.Sair1->Click(); });
    EXPECT_EQ(consulta.ShowModal(), ui::mrCancel);

    TCF_DetailGrid7 editor;
    int mostras = 0;
    // Counts the runs of the show handler: one when the window opens, and a second when Novo1 is
    // clicked, although the window stays open.
    editor.OnShow = [&] { ++mostras; };
    modal.On<TCF_DetailGrid7>([&](TCF_DetailGrid7& w) {
        EXPECT_EQ(mostras, 1);
        w.Novo1->Click();
        EXPECT_EQ(mostras, 2);
        w.B_Sair->Click();
    });
    editor.ShowModal();
}

TEST(BaseForms, SetFlagKeyMakesTheKeyFieldsTheWhereClause)
{
    TestDb db;
    db::Query empresas;
    empresas.SQL = QStringLiteral("SELECT CODIGO_EMPRESA, CGC, RAZAO_SOCIAL, CIDADE FROM TARVO_FIS.EMPRESA");
    empresas.Open();
    TCF_Global_Form7 janela;
    const UpdateFlags chave =
        UpdateFlags(UpdateFlag::pfInUpdate) | UpdateFlag::pfInWhere | UpdateFlag::pfInKey;
    // Set to true first, so the check after SetFlagField proves that hiding the field also clears
    // Required.
    empresas.FieldByName(QStringLiteral("CIDADE"))->Required = true;
    janela.SetFlagField(empresas, {QStringLiteral("CIDADE")}, UpdateFlag::pfHidden);
    EXPECT_EQ(janela.FieldFlags(empresas, QStringLiteral("CIDADE")), UpdateFlags(UpdateFlag::pfHidden));
    EXPECT_FALSE(empresas.FieldByName(QStringLiteral("CIDADE"))->Required);

    // The first name is in lower case on purpose: the field CODIGO_EMPRESA must still be found.
    // RAZAO_SOCIAL, which is not listed, ends with pfInUpdate alone, and CIDADE keeps the pfHidden
    // it was given above.
    janela.SetFlagKey(empresas, {QStringLiteral("codigo_empresa"), QStringLiteral("CGC")});
    EXPECT_EQ(janela.FieldFlags(empresas, QStringLiteral("CODIGO_EMPRESA")), chave);
    EXPECT_EQ(janela.FieldFlags(empresas, QStringLiteral("CGC")), chave);
    EXPECT_EQ(janela.FieldFlags(empresas, QStringLiteral("RAZAO_SOCIAL")),
              UpdateFlags(UpdateFlag::pfInUpdate));
    EXPECT_EQ(janela.FieldFlags(empresas, QStringLiteral("CIDADE")), UpdateFlags(UpdateFlag::pfHidden));
}

} // namespace
