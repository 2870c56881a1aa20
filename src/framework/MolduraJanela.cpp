/*
 * Builds the white tool-bar frame of a window. CriaMoldura creates the main panel on the form and
 * puts the line, the optional strip and the tool bar inside it; CriaSeparador adds further strips
 * to that same panel later.
 */
#include "framework/MolduraJanela.h"

#include "platform/ui/Controls.h"

namespace {

ui::Panel* painelBranco(QWidget* parent, const QString& nome)
{
    auto* panel = new ui::Panel(parent, nome);
    panel->SetBevelOuter(ui::Panel::Bevel::bvNone);
    panel->SetColor(Qt::white);
    return panel;
}

} // namespace

MolduraJanela CriaMoldura(ui::Form* form, bool faixaTopo)
{
    MolduraJanela m;
    m.Panel_ToolBar = painelBranco(form, QStringLiteral("Panel_ToolBar"));
    m.Panel_ToolBar->resize(form->width(), 44);
    m.Panel_ToolBar->SetAlign(ui::Align::alTop);
    m.Bevel_Panel = new ui::BevelLine(m.Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    m.Bevel_Panel->SetAlign(ui::Align::alBottom);
    // Without the strip, Panel_TopToolBar stays null, so users of the returned struct must test
    // it.
    if (faixaTopo) {
        m.Panel_TopToolBar = painelBranco(m.Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
        m.Panel_TopToolBar->resize(form->width(), 2);
        m.Panel_TopToolBar->SetAlign(ui::Align::alTop);
    }
    m.ToolBar1 = new ui::ToolBar(m.Panel_ToolBar, QStringLiteral("ToolBar1"));
    // Aligned as client to fill what the docked line and strip leave.
    m.ToolBar1->SetAlign(ui::Align::alClient);
    return m;
}

ui::Panel* CriaSeparador(ui::Panel* panelToolBar, const char* nome)
{
    // The name is read as Latin-1, so plain ASCII names suit it.
    auto* separador = painelBranco(panelToolBar, QString::fromLatin1(nome));
    separador->resize(panelToolBar->width(), 2);
    separador->SetAlign(ui::Align::alBottom);
    return separador;
}
