/*
 * Builds a dialog on the shared frame from CriaMoldura, with two toolbar buttons that end it
 * through a modal result. Each handler first takes the focus off the current field, then sets its
 * result.
 */
#include "framework/TFilter5.h"

#include "framework/MolduraJanela.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

TFilter5::TFilter5(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("Filter5"));
    SetCaption(QStringLiteral("Filter5"));
    resize(400, 260);
    KeyPreview = true;
    const MolduraJanela moldura = CriaMoldura(this);
    Panel_ToolBar = moldura.Panel_ToolBar;
    Bevel_Panel = moldura.Bevel_Panel;
    Panel_TopToolBar = moldura.Panel_TopToolBar;
    ToolBar1 = moldura.ToolBar1;
    SpeedButton2 = new ui::SpeedButton(ToolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("&OK"));
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    SpeedButton1 = new ui::SpeedButton(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Cancela"));
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
}

void TFilter5::SpeedButton2Click()
{
    // Dropping the focus must come first: leaving the field is what commits its text, and the
    // result ends the dialog.
    SetActiveControl(nullptr);
    SetModalResult(ui::mrOk);
}

void TFilter5::SpeedButton1Click()
{
    SetActiveControl(nullptr);
    SetModalResult(ui::mrCancel);
}

void TFilter5::FormKeyPress(QChar& key)
{
    // Character 13 is Enter; other keys, or Enter with no field focused, pass through untouched.
    if (key != QChar(13) || !ActiveControl())
        return;
    try {
        ui::MoveOnEnter(*this, key, ui::EnterInMemo::NextControl);
    } catch (...) {
        // A field that refuses to be left keeps the focus; the key is still taken.
        key = QChar();
    }
}
