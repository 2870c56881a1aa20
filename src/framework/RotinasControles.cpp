/*
 * Opens and closes the controls of a container for editing, and arranges tool bars. The walks use
 * controlesDe, which returns the nearest controls below a widget, and recurse for the deeper ones.
 * HabilitaControles is a plain on/off switch, while HabilitaEdicao takes a mode and hands edit
 * fields to AjustaControleEdicao, which sets read-only state, focus policy and colour together.
 * The other helpers are small single steps for focus, the search key and colours.
 */
#include "framework/RotinasControles.h"

#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Planner.h"

#include <QColor>

#include <QBoxLayout>

using ui::ComponentKind;

namespace {

// The controls directly inside a container, in its order; Qt's own inner widgets (a tab
// widget's page stack, a grid's viewport) are looked through.
void coletaControles(QWidget* widget, QList<ui::ControlBase*>& controles)
{
    for (QObject* filho : widget->children()) {
        auto* w = qobject_cast<QWidget*>(filho);
        if (!w || w->isWindow())
            continue;
        // The walk stops at a control: what lies inside it is left to the callers, which use
        // controlesDe on that control and recurse.
        if (auto* controle = ui::ControlBase::Of(w))
            controles << controle;
        else
            coletaControles(w, controles);
    }
}

QList<ui::ControlBase*> controlesDe(QWidget* container)
{
    QList<ui::ControlBase*> controles;
    if (container)
        coletaControles(container, controles);
    return controles;
}

void defineSomenteLeitura(ui::ControlBase* controle, bool somenteLeitura)
{
    QWidget* w = controle->Widget();
    // Each DB class is tested before its plain counterpart, which matters if the one derives from
    // the other. A class not listed is left as it is.
    if (auto* e = dynamic_cast<ui::DBEdit*>(w))
        e->SetReadOnly(somenteLeitura);
    else if (auto* e = dynamic_cast<ui::Edit*>(w))
        e->SetReadOnly(somenteLeitura);
    else if (auto* m = dynamic_cast<ui::DBMemo*>(w))
        m->SetReadOnly(somenteLeitura);
    else if (auto* m = dynamic_cast<ui::Memo*>(w))
        m->SetReadOnly(somenteLeitura);
    else if (auto* c = dynamic_cast<ui::DBLookupComboBox*>(w))
        c->SetReadOnly(somenteLeitura);
    else if (auto* c = dynamic_cast<ui::DBComboBox*>(w))
        c->SetReadOnly(somenteLeitura);
    else if (auto* r = dynamic_cast<ui::DBRadioGroup*>(w))
        r->SetReadOnly(somenteLeitura);
}

bool ehEdicao(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Edit:
    case ComponentKind::DBEdit:
    case ComponentKind::MaskEdit:
    case ComponentKind::NumericEdit:
    case ComponentKind::DateEdit:
    case ComponentKind::Memo:
    case ComponentKind::DBMemo:
    case ComponentKind::DBDateEdit:
    case ComponentKind::DBNumericEdit:
        return true;
    default:
        return false;
    }
}

} // namespace

void HabilitaControles(QWidget* container, bool habilita)
{
    for (ui::ControlBase* controle : controlesDe(container)) {
        if (!controlesDe(controle->Widget()).isEmpty())
            HabilitaControles(controle->Widget(), habilita);
        switch (controle->Kind()) {
        case ComponentKind::Edit:
        case ComponentKind::DBEdit:
            // Edits turn read-only and are not disabled, so their text can still be selected and
            // copied; the kinds below are disabled outright.
            defineSomenteLeitura(controle, !habilita);
            break;
        case ComponentKind::MaskEdit:
        case ComponentKind::NumericEdit:
        case ComponentKind::DateEdit:
        case ComponentKind::Memo:
        case ComponentKind::DBMemo:
        case ComponentKind::DBDateEdit:
        case ComponentKind::DBNumericEdit:
        case ComponentKind::Button:
        case ComponentKind::SpeedButton:
        case ComponentKind::RadioGroup:
        case ComponentKind::DBRadioGroup:
        case ComponentKind::CheckBox:
        case ComponentKind::DBCheckBox:
        case ComponentKind::DBLookupComboBox:
        case ComponentKind::DbGrid:
            controle->SetEnabled(habilita);
            break;
        // Other kinds keep their own state; what they contain was handled by the recursion above.
        default:
            break;
        }
    }
}

void HabilitaEdicao(QWidget* container, int modo)
{
    for (ui::ControlBase* controle : controlesDe(container)) {
        // Two or more inner controls make it a container, which is walked and not changed itself;
        // with fewer it is judged by its own kind.
        if (controlesDe(controle->Widget()).size() > 1) {
            HabilitaEdicao(controle->Widget(), modo);
            continue;
        }
        const ComponentKind kind = controle->Kind();
        if (ehEdicao(kind)) {
            AjustaControleEdicao(controle->Widget(), modo);
            continue;
        }
        switch (kind) {
        case ComponentKind::Button:
        case ComponentKind::SpeedButton:
        case ComponentKind::RadioGroup:
        case ComponentKind::CheckBox:
        case ComponentKind::DBCheckBox:
            // Only 1 enables these. With a modo of 2 the data-bound edits open, as they do for any
            // nonzero value, while buttons and check boxes are disabled.
            controle->SetEnabled(modo == 1);
            break;
        case ComponentKind::DBRadioGroup:
            defineSomenteLeitura(controle, modo == 0);
            break;
        case ComponentKind::DBLookupComboBox:
        case ComponentKind::DBComboBox:
            AjustaControleEdicao(controle->Widget(), modo);
            break;
        default:
            break;
        }
    }
}

void AjustaControleEdicao(QWidget* control, int editavel)
{
    ui::ControlBase* controle = ui::ControlBase::Of(control);
    if (!controle)
        return;
    const ComponentKind kind = controle->Kind();
    switch (kind) {
    case ComponentKind::Edit:
    case ComponentKind::DBEdit:
    case ComponentKind::Memo:
    case ComponentKind::DBMemo:
    case ComponentKind::DateEdit:
    case ComponentKind::DBDateEdit:
    case ComponentKind::DBLookupComboBox:
    case ComponentKind::DBNumericEdit:
    case ComponentKind::DBComboBox:
        break;
    default:
        return; // other classes keep their look
    }
    const bool ehMemo = kind == ComponentKind::Memo || kind == ComponentKind::DBMemo;
    if (editavel != 0) {
        // Opening also enables, which undoes an earlier HabilitaControles with false; closing does
        // not disable the control.
        controle->SetEnabled(true);
        defineSomenteLeitura(controle, false);
        control->setFocusPolicy(Qt::StrongFocus);
    } else {
        defineSomenteLeitura(controle, true);
        // A read-only memo stays in the tab order so that its text can be scrolled.
        control->setFocusPolicy(ehMemo ? Qt::StrongFocus : Qt::ClickFocus);
    }
    CorControleEdicao(control, editavel != 0);
}

void CorControleEdicao(QWidget* control, bool aberto)
{
    QPalette p = control->palette();
    p.setColor(QPalette::Base, aberto ? QColor(Qt::white) : QColor(240, 240, 240));
    control->setPalette(p);
}

// For a single Edit: enabled state and focus policy stay as they are, unlike in
// AjustaControleEdicao.
void EdicaoAberta(ui::Edit* edit, bool aberto)
{
    edit->SetReadOnly(!aberto);
    CorControleEdicao(edit, aberto);
}

void FocaSePuder(ui::ControlBase* controle)
{
    if (controle && controle->CanFocus())
        controle->SetFocus();
}

void AjustaControleEdicaoBool(QWidget* control, bool editavel)
{
    AjustaControleEdicao(control, editavel ? 1 : 0);
}

void OrganizaToolBar(ui::ToolBar* toolBar)
{
    auto* linha = toolBar ? qobject_cast<QBoxLayout*>(toolBar->layout()) : nullptr;
    if (!linha)
        return;
    QList<ui::ControlBase*> controles;
    for (int i = 0; i < linha->count(); ++i)
        if (QWidget* w = linha->itemAt(i)->widget())
            if (auto* controle = ui::ControlBase::Of(w))
                controles << controle;
    const int n = int(controles.size());
    QList<QWidget*> ordem;
    // Tags 0 to n-1 give the places; the first control with a tag wins, and missing tags or hidden
    // controls leave no gap. With tags 2, 0, 7, 1 on four visible controls the order becomes 0, 1,
    // 2, and 7 follows because it is never looked up.
    for (int tag = 0; tag < n; ++tag) {
        auto primeiro = std::find_if(controles.cbegin(), controles.cend(),
                                     [tag](const ui::ControlBase* c) { return c->Tag == tag; });
        if (primeiro != controles.cend() && (*primeiro)->Visible())
            ordem << (*primeiro)->Widget();
    }
    // The tool bar lays its controls out in order: the ordered ones first, from the left
    // edge without gaps; the others keep their order after them.
    for (QWidget* w : ordem)
        linha->removeWidget(w);
    // The ordered widgets were all taken out first, so position i counts only those already put
    // back.
    for (int i = 0; i < ordem.size(); ++i)
        linha->insertWidget(i, ordem[i]);
    linha->setSpacing(0);
    QMargins margens = linha->contentsMargins();
    margens.setLeft(0);
    linha->setContentsMargins(margens);
    linha->activate();
    // Places the widgets edge to edge at once: widths 24, 24 and 80 give x of 0, 24 and 48.
    int x = 0;
    for (QWidget* w : ordem) {
        w->move(x, w->y());
        x += w->width();
    }
}

void TeclaPesquisa(ui::ControlBase* campo, ui::SpeedButton* botao, bool soHabilitado)
{
    // Replaces a handler set before. The lambda keeps the raw botao pointer, so the button must
    // not be null and must live as long as the field can receive keys.
    campo->OnKeyDown = [botao, soHabilitado](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_F3 || (soHabilitado && !botao->Enabled()))
            return;
        key = 0;
        botao->Click();
    };
}

QColor CorDaTela(const QString& cor)
{
    bool numero = false;
    const int valor = cor.trimmed().toInt(&numero);
    // A decimal number holds red in the lowest byte, then green, then blue: 255 is red and
    // 16711680 is blue. Other text goes to PlannerColor unchanged.
    if (numero)
        return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF);
    return ui::PlannerColor(cor);
}
