// Translated windows follow the language dispatcher, also those created after a change.
#include "platform/ui/Translation.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"

#include <gtest/gtest.h>

#include "Printers.h"

namespace {

// Checks that a window's captions and message strings change with the language set on a
// dispatcher. The form is built with Portuguese texts and hands its translator a table of
// Portuguese, Spanish and English ones; Texts reads the results back as one list, so a whole
// window is compared at once. No test passes a dispatcher: a window built while one is alive
// follows it, and one built with none alive stays in Portuguese.
class TF_Traduzida : public ui::Form
{
public:
    explicit TF_Traduzida(ui::LangDispatcher* dispatcher = nullptr) : Form(nullptr)
    {
        SetCaption(QStringLiteral("Itens"));
        B_Novo = new ui::SpeedButton(this, QStringLiteral("B_Novo"), QStringLiteral("&Novo"));
        // Has no entry in the translator's table, so the tests expect "&Grava" in all three
        // languages.
        B_Grava = new ui::SpeedButton(this, QStringLiteral("B_Grava"), QStringLiteral("&Grava"));
        auto* menu = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
        Sair1 = new ui::MenuItem(menu, QStringLiteral("Sair1"), QStringLiteral("&Sair"));
        auto* pages = new ui::PageControl(this, QStringLiteral("PageControl1"));
        TabGeral = new ui::TabSheet(pages, QStringLiteral("TabGeral"), QStringLiteral("Geral"));
        Grid = new ui::DbGrid(this, QStringLiteral("DBGrid1"));
        Grid->AddColumn(QStringLiteral("NOME"), QStringLiteral("Nome"));
        siLang = new ui::Translator(this, QStringLiteral("siLang1"), dispatcher);
        // A grid column is addressed as grid name, dot, field name. The texts go in the order
        // Portuguese, Spanish, English.
        siLang->AddCaption(QStringLiteral("DBGrid1.NOME"),
                           {QStringLiteral("Nome"), QStringLiteral("Nombre"), QStringLiteral("Name")});
        // The empty name stands for the form itself, whose caption becomes "Artículos" in Spanish.
        siLang->AddCaption({},
                           {QStringLiteral("Itens"), QStringLiteral("Artículos"), QStringLiteral("Items")});
        siLang->AddCaption(QStringLiteral("B_Novo"),
                           {QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")});
        siLang->AddCaption(QStringLiteral("Sair1"),
                           {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
        siLang->AddCaption(QStringLiteral("TabGeral"),
                           {QStringLiteral("Geral"), QStringLiteral("General"), QStringLiteral("General")});
        siLang->AddString(QStringLiteral("IDS_0"), {QStringLiteral("Deseja excluir registro?"),
                                                    QStringLiteral("Desea borrar el registro?"),
                                                    QStringLiteral("Do you delete record?")});
    }
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Grava;
    ui::MenuItem* Sair1;
    ui::TabSheet* TabGeral;
    ui::DbGrid* Grid;
    ui::Translator* siLang;
};

// The order matters: the expected lists follow it, and the last check of the first test picks
// B_Novo by index 1.
QStringList Texts(const TF_Traduzida& f)
{
    return {f.Caption(),
            f.B_Novo->Caption(),
            f.B_Grava->Caption(),
            f.Sair1->Caption(),
            f.TabGeral->Caption(),
            f.Grid->Columns(0)->Title(),
            f.siLang->GetText(QStringLiteral("IDS_0"))};
}

} // namespace

TEST(Translation, WindowsSwitchTheirTextsWithTheLanguage)
{
    // Declared before the windows, so it is destroyed after them: locals go in reverse order.
    ui::LangDispatcher siLangDispatcher_Main;
    TF_Traduzida before;
    EXPECT_EQ(Texts(before), (QStringList{"Itens", "&Novo", "&Grava", "&Sair", "Geral", "Nome",
                                          "Deseja excluir registro?"}));

    siLangDispatcher_Main.SetActiveLanguage(ui::lnSpanish);
    EXPECT_EQ(Texts(before), (QStringList{"Artículos", "&Nuevo", "&Grava", "&Salir", "General", "Nombre",
                                          "Desea borrar el registro?"}));
    TF_Traduzida after; // created while Spanish is active
    EXPECT_EQ(Texts(after), Texts(before));

    siLangDispatcher_Main.SetActiveLanguage(4); // not a language: nothing changes
    EXPECT_EQ(siLangDispatcher_Main.ActiveLanguage(), ui::lnSpanish);
    siLangDispatcher_Main.SetActiveLanguage(ui::lnEnglish);
    // Read from the window built under Spanish, to show that a late window also follows later
    // changes.
    EXPECT_EQ(Texts(after),
              (QStringList{"Items", "&New", "&Grava", "E&xit", "General", "Name", "Do you delete record?"}));
    siLangDispatcher_Main.SetActiveLanguage(ui::lnPortuguese);
    // Going back brings the Portuguese text again, although Spanish and English have replaced it
    // meanwhile.
    EXPECT_EQ(Texts(after)[1], QStringLiteral("&Novo"));
}

TEST(Translation, WindowWithoutDispatcherStaysPortuguese)
{
    TF_Traduzida lone;
    EXPECT_EQ(lone.siLang->ActiveLanguage(), ui::lnPortuguese);
    EXPECT_EQ(lone.siLang->GetText(QStringLiteral("IDS_0")), QStringLiteral("Deseja excluir registro?"));
}
