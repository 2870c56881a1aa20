/*
 * Builds the search row that TF_PesquisaColuna adds under the toolbar of TF_PesquisaBase and wires
 * its events to three handlers that a descendant must supply. Typing calls Word_SearchChange, the
 * button calls B_LocalizaClick, and Enter in the text box calls Localizar1Click. The handlers are
 * pure virtual, so nothing in this constructor may fire them: the descendant's part of the object
 * does not exist yet.
 */
#include "framework/TF_PesquisaColuna.h"

#include "platform/ui/Menus.h"

TF_PesquisaColuna::TF_PesquisaColuna(QWidget* owner, const QString& name) : TF_PesquisaBase(owner, name)
{
    resize(840, 440);
    ToolButton1 = new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
    B_Localiza = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                     QStringLiteral("Localiza um registro"));
    // Starts disabled, so the first search cannot come from this button until other code enables
    // it.
    B_Localiza->SetEnabled(false);
    B_Localiza->OnClick = [this] { B_LocalizaClick(); };

    Panel1 = new ui::Panel(this, QStringLiteral("Panel1"));
    Panel1->resize(width(), 38);
    Panel1->SetAlign(ui::Align::alTop);
    Word_Search = new ui::Edit(Panel1, QStringLiteral("Word_Search"));
    Word_Search->SetBounds(8, 8, 240, 22);
    Word_Search->OnChange = [this] { Word_SearchChange(); };
    PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
    Localizar1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                                  QKeySequence(Qt::Key_Return));
    Localizar1->OnClick = [this] { Localizar1Click(); };
    Word_Search->SetPopupMenu(PopupMenu2);
    // OK1 of the base window also answers to Return; without this filter, Enter in the text box
    // would compete with it instead of starting the search.
    EnterNaArea(Word_Search, Localizar1);
    ComboBox1 = new ui::ComboBox(Panel1, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(ui::ComboStyle::csDropDownList);
    ComboBox1->SetBounds(256, 8, 170, 22);
    ComboBox2 = new ui::ComboBox(Panel1, QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(ui::ComboStyle::csDropDownList);
    // Code that reads the operator by index depends on this order: 0 is "Iniciado", 3 is "=", 8 is
    // "<>".
    ComboBox2->SetItems({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"});
    ComboBox2->SetItemIndex(0);
    ComboBox2->SetBounds(432, 8, 100, 22);
    RadioMaiuscula = new BotaoRadio(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->move(544, 10);
    RadioMaiuscula->SetChecked(true);
    RadioMinuscula = new BotaoRadio(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioMinuscula->move(636, 10);
    RadioIdentico = new BotaoRadio(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    RadioIdentico->move(728, 10);
}
