// Switching panels between editable and read-only, and the tool bar laid out by tags.
#include "framework/RotinasControles.h"
#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

namespace {

// The policy is masked, not compared, because Qt::StrongFocus and Qt::WheelFocus contain the
// TabFocus bit along with others.
bool naTabulacao(const QWidget* w)
{
    return w->focusPolicy() & Qt::TabFocus;
}

TEST(RotinasControles, HabilitaControlesMakesNestedEditsReadOnlyAndDisablesTheRest)
{
    ui::Form janela;
    auto* painel = new ui::Panel(&janela, QStringLiteral("Panel1"));
    auto* grupo = new ui::GroupBox(painel, QStringLiteral("GroupBox1"));
    auto* edit = new ui::Edit(grupo, QStringLiteral("Edit1"));
    auto* botao = new ui::Button(painel, QStringLiteral("Button1"));
    auto* memo = new ui::Memo(painel, QStringLiteral("Memo1"));
    auto* combo = new ui::ComboBox(painel, QStringLiteral("ComboBox1"));

    HabilitaControles(painel, false);
    // The edit sits two levels down, inside the group box, so the walk has to descend into nested
    // containers. It stays enabled and only refuses typing.
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_TRUE(edit->Enabled());
    EXPECT_FALSE(botao->Enabled());
    EXPECT_FALSE(memo->Enabled());
    EXPECT_TRUE(combo->Enabled());
    // The group box has to remain enabled: Qt disables the children of a disabled widget, so
    // switching it off would also disable the edit that should only be read-only.
    EXPECT_TRUE(grupo->isEnabled());

    HabilitaControles(painel, true);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(botao->Enabled());
    EXPECT_TRUE(memo->Enabled());
}

TEST(RotinasControles, HabilitaEdicaoEntersOnlyContainersOfSeveralControls)
{
    ui::Form janela;
    auto* sozinho = new ui::Panel(&janela, QStringLiteral("Panel1"));
    auto* editSozinho = new ui::Edit(sozinho, QStringLiteral("Edit1"));
    auto* dupla = new ui::Panel(&janela, QStringLiteral("Panel2"));
    auto* edit = new ui::Edit(dupla, QStringLiteral("Edit2"));
    auto* check = new ui::CheckBox(dupla, QStringLiteral("CheckBox1"));

    HabilitaEdicao(&janela, 0);
    // Its panel holds a single control, so the walk does not enter it and the edit stays writable.
    // Panel2 holds two and is entered.
    EXPECT_FALSE(editSozinho->ReadOnly());
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_FALSE(check->Enabled());

    HabilitaEdicao(&janela, 1);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(check->Enabled());
    EXPECT_TRUE(naTabulacao(edit));
}

TEST(RotinasControles, AjustaControleEdicaoKeepsAReadOnlyMemoInTheTabOrder)
{
    ui::Form janela;
    auto* edit = new ui::Edit(&janela, QStringLiteral("Edit1"));
    auto* memo = new ui::Memo(&janela, QStringLiteral("Memo1"));
    auto* numero = new ui::NumericEdit(&janela, QStringLiteral("Calc1"));

    for (QWidget* w :
         {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo), static_cast<QWidget*>(numero)})
        AjustaControleEdicaoBool(w, false);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_FALSE(naTabulacao(edit));
    EXPECT_TRUE(memo->ReadOnly());
    // Unlike the edit, the read-only memo keeps its tab stop.
    EXPECT_TRUE(naTabulacao(memo));
    EXPECT_NE(edit->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_FALSE(numero->ReadOnly()); // not one of the classes it adjusts

    // The integer form takes 1 for editable and undoes all three effects on the edit: read-only,
    // lost tab stop and changed background.
    AjustaControleEdicao(edit, 1);
    EXPECT_FALSE(edit->ReadOnly());
    EXPECT_TRUE(naTabulacao(edit));
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST(RotinasControles, OrganizaToolBarPlacesTheVisibleControlsByTag)
{
    ui::Form janela;
    janela.resize(600, 100);
    auto* barra = new ui::ToolBar(&janela, QStringLiteral("ToolBar1"));
    barra->SetBounds(0, 0, 600, 40);
    // Buttons are created out of tag order, and each gets a fixed width so that the expected
    // positions do not depend on font or caption.
    auto botao = [&](const char* nome, int tag, int largura) {
        auto* b = new ui::SpeedButton(barra, QString::fromLatin1(nome), QString::fromLatin1(nome));
        b->Tag = tag;
        b->setFixedWidth(largura);
        return b;
    };
    auto* dois = botao("B_Dois", 2, 70);
    auto* oculto = botao("B_Oculto", 3, 90);
    auto* zero = botao("B_Zero", 0, 50);
    auto* um = botao("B_Um", 1, 60);
    oculto->SetVisible(false);
    // Qt's isVisible() is false for the children of a window that is not shown yet, so the form is
    // shown before the layout runs.
    janela.show();

    OrganizaToolBar(barra);
    // Tags 0, 1 and 2 go left to right without gaps: 0, then 0 + 50 = 50, then 50 + 60 = 110.
    EXPECT_EQ(zero->x(), 0);
    EXPECT_EQ(um->x(), 50);
    EXPECT_EQ(dois->x(), 110);
    janela.hide();
}

} // namespace
