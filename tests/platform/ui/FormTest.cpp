// Windows driven headless: modal showing with results, the close protocol, the single
// instance slot, components by kind, key preview, Enter movement, short-cuts, screenshots.
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"

#include "platform/Errors.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Printers.h"

namespace {

using ui::Align;

// A small modal dialog whose handlers answer from public fields, so a test can decide how a close
// request ends and count what ran. B_OK carries mrOk in its ModalResult, which is how a click on
// it ends ShowModal with that value.
class TF_Dialogo : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Dialogo(QWidget* owner) : Form(owner)
    {
        setObjectName(QStringLiteral("F_Dialogo"));
        SetCaption(QStringLiteral("Diálogo"));
        resize(300, 120);
        Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
        Edit1->SetBounds(10, 10, 120, 21);
        B_OK = new ui::Button(this, QStringLiteral("B_OK"), QStringLiteral("&OK"));
        B_OK->SetBounds(10, 60, 75, 25);
        B_OK->ModalResult = ui::mrOk;
    }
    // Records whether the slot already held this window when FormCreate ran; the comparison is
    // false for a dialog that was not stored in the slot.
    void FormCreate() override { createdInSlot = (Slot() == this); }
    void FormCloseQuery(bool& canClose) override { canClose = allowClose; }
    void FormClose(ui::CloseAction& action) override
    {
        ++closes;
        action = closeAction;
    }
    // Counts through a pointer because the dialog may be gone when the test looks. A test that
    // checks destruction points it at a local of its own first.
    void FormDestroy() override { ++*destroyed; }

    // One slot shared by all tests of the process. QPointer becomes null when the window is
    // deleted, so isNull() tells a test that the window is gone, while a window that is merely
    // hidden still fills it.
    static QPointer<TF_Dialogo>& Slot()
    {
        static QPointer<TF_Dialogo> slot;
        return slot;
    }

    ui::Edit* Edit1;
    ui::Button* B_OK;
    bool createdInSlot = false;
    bool allowClose = true;
    ui::CloseAction closeAction = ui::CloseAction::caHide;
    int closes = 0;
    // Only the address is taken here, which is valid although m_destroyedCount is initialized
    // later. The default keeps the pointer usable in tests that never set it.
    int* destroyed = &m_destroyedCount;

private:
    int m_destroyedCount = 0;
};

// A full window with tool bar, popup menu, edits, memo and grid. The order of creation in the
// constructor matters: one test compares the component list with it, and another expects Enter to
// go from Edit1 to Edit2, Memo1 and Edit3.
class TF_Teste : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Teste(QWidget* owner = nullptr) : Form(owner)
    {
        setObjectName(QStringLiteral("F_Teste"));
        SetCaption(QStringLiteral("Teste de janela"));
        // Lets FormKeyPress see a key before the focused control does; the upper-casing and the
        // Enter movement both depend on it.
        KeyPreview = true;
        resize(480, 320);
        Panel_ToolBar = new ui::Panel(this, QStringLiteral("Panel_ToolBar"));
        Panel_ToolBar->SetAlign(Align::alTop);
        ToolBar1 = new ui::ToolBar(Panel_ToolBar, QStringLiteral("ToolBar1"));
        ToolBar1->SetAlign(Align::alClient);
        B_Novo = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                     QStringLiteral("Gravar e inserir um registro"));
        new ui::ToolSeparator(ToolBar1, QStringLiteral("ToolButton1"));
        B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                     QStringLiteral("Fechar a janela"));
        PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
        Novo1 =
            new ui::MenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), Qt::Key_Insert);
        Grava1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                                  QKeySequence(Qt::CTRL | Qt::Key_S));
        // The entry captioned "-" is an ordinary component too: the listing test expects N1 among
        // the TMenuItem entries.
        new ui::MenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
        Sair1 =
            new ui::MenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::Key_Escape);
        SetPopupMenu(PopupMenu1);
        Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
        Edit1->SetBounds(10, 60, 120, 21);
        Edit2 = new ui::Edit(this, QStringLiteral("Edit2"));
        Edit2->SetBounds(140, 60, 120, 21);
        Memo1 = new ui::Memo(this, QStringLiteral("Memo1"));
        Memo1->SetBounds(10, 90, 250, 60);
        Edit3 = new ui::Edit(this, QStringLiteral("Edit3"));
        Edit3->SetBounds(10, 160, 120, 21);
        Grid = new ui::DbGrid(this, QStringLiteral("DBGrid1"));
        Grid->SetBounds(10, 190, 400, 100);
    }

    // The key is passed by reference, so what is left in it is what the control receives: 'a'
    // arrives as 'A'. Return is not a letter and reaches MoveOnEnter unchanged.
    void FormKeyPress(QChar& key) override
    {
        if (key.isLetter())
            key = key.toUpper();
        ui::MoveOnEnter(*this, key, memoEnter);
    }

    ui::Panel* Panel_ToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Grava1;
    ui::MenuItem* Sair1;
    ui::Edit* Edit1;
    ui::Edit* Edit2;
    ui::Memo* Memo1;
    ui::Edit* Edit3;
    ui::DbGrid* Grid;
    // Read again on each key press, so a test can switch the memo's behaviour while the window is
    // showing.
    ui::EnterInMemo memoEnter = ui::EnterInMemo::LineBreak;
};

// Key tests need an active window, because focus and short-cuts depend on it. ASSERT_TRUE requires
// a function returning void and leaves only this helper, not the test that called it.
void ShowActive(ui::Form& form)
{
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

} // namespace

TEST(Form, ModalChildDrivenByTheTestReturnsItsButtonsResult)
{
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_Teste owner;
    // Registered before ShowModal, which does not return until the dialog has closed; whatever has
    // to happen while it is showing belongs in this handler.
    modal.On<TF_Dialogo>([](TF_Dialogo& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.IsModal());
        d.Edit1->SetText(QStringLiteral("42"));
        d.B_OK->click();
    });
    TF_Dialogo* dialog = ui::CreateForm(TF_Dialogo::Slot(), &owner);
    EXPECT_TRUE(dialog->createdInSlot);
    EXPECT_EQ(dialog->ShowModal(), ui::mrOk);
    // With caHide the dialog is hidden and not deleted, so its controls can still be read after
    // ShowModal.
    EXPECT_EQ(dialog->Edit1->Text(), QStringLiteral("42"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->closes, 1);
    EXPECT_EQ(modal.Shown(), QStringList{QStringLiteral("TF_Dialogo")});
    EXPECT_EQ(int(ui::mrYes), 6);
    EXPECT_EQ(int(ui::mrNo), 7);
}

TEST(Form, ModalShowingWithoutADriverRunsAnEventLoopUntilTheResultIsSet)
{
    // What the program does: events arrive while the window waits; closing it by the window
    // manager ends the showing with mrCancel, a refused close keeps it waiting.
    TF_Dialogo dialog(nullptr);
    // The close at 0 ms is refused, so the timer at 20 ms must still find the window visible
    // before it permits the second close. Both timers are started first because ShowModal blocks,
    // and the dialog is their context object, so they cannot fire after it is destroyed.
    dialog.allowClose = false;
    QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
    QTimer::singleShot(20, &dialog, [&] {
        EXPECT_TRUE(dialog.isVisible());
        dialog.allowClose = true;
        dialog.close();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(Form, CloseProtocolCanKeepTheModalWindowOpen)
{
    ScriptedDialogs dialogs;
    ModalDriver modal;
    TF_Dialogo dialog(nullptr);
    // Three closes with three outcomes: FormCloseQuery refuses the first, FormClose answers the
    // second with caNone, and the third hides the window. ModalLoopStep returning false means that
    // the showing goes on.
    modal.On<TF_Dialogo>([](TF_Dialogo& d) {
        d.allowClose = false;
        d.Close();
        EXPECT_FALSE(d.ModalLoopStep());
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        d.allowClose = true;
        d.closeAction = ui::CloseAction::caNone;
        d.Close();
        EXPECT_FALSE(d.ModalLoopStep());
        EXPECT_TRUE(d.isVisible());
        d.closeAction = ui::CloseAction::caHide;
        d.Close();
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    // The refused close never reached FormClose, so only the caNone and caHide attempts are
    // counted.
    EXPECT_EQ(dialog.closes, 2);
}

TEST(Form, ReleasedWindowLeavesItsSlotEmptyAfterFormDestroy)
{
    ScriptedDialogs dialogs;
    ModalDriver modal;
    int destroyed = 0;
    // Here the result is set directly instead of by a button; the showing still ends through
    // FormClose, which asks for caFree.
    modal.On<TF_Dialogo>([](TF_Dialogo& d) {
        d.closeAction = ui::CloseAction::caFree;
        d.SetModalResult(ui::mrOk);
    });
    TF_Dialogo* dialog = ui::CreateForm(TF_Dialogo::Slot());
    dialog->destroyed = &destroyed;
    EXPECT_EQ(dialog->ShowModal(), ui::mrOk);
    EXPECT_FALSE(TF_Dialogo::Slot().isNull()); // released after the handler returns
    // Deletion is deferred, so the slot stays filled until these events are delivered. After this
    // line the dialog pointer dangles, and only the slot and the test's own counter may be read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(TF_Dialogo::Slot().isNull());
    EXPECT_EQ(destroyed, 1);
}

TEST(Form, ShowHandlerCanBeTakenAwayAndRunAgain)
{
    // Edit1 is created by a default member initializer, which runs after the Form base is
    // constructed, so "this" can already serve as its parent.
    class TF_Contada : public ui::Form
    {
    public:
        TF_Contada() : Form(nullptr) {}
        void FormShow() override
        {
            ++shows;
            Edit1->SetFocus(); // the controls can take the focus while the window shows
        }
        ui::Edit* Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
        int shows = 0;
    } form;
    form.Show();
    EXPECT_EQ(form.shows, 1);
    EXPECT_EQ(form.ActiveControl(), form.Edit1);
    // Takes the handler out and leaves OnShow empty, so the next Show does not run FormShow and
    // the count stays at 1. Once it is put back, DoShow runs it directly on the window that is
    // already visible, giving 2.
    auto saved = std::exchange(form.OnShow, nullptr);
    form.Hide();
    form.Show();
    EXPECT_EQ(form.shows, 1);
    form.OnShow = saved;
    form.DoShow(); // a new record prepared as on first showing
    EXPECT_EQ(form.shows, 2);
}

TEST(Form, OwnedWindowsGoWithTheirOwner)
{
    int destroyed = 0;
    // On the heap because Free deletes it. The owned dialog goes in the same call, with no event
    // processing in between, so both pointers are invalid afterwards.
    auto* owner = new TF_Teste;
    TF_Dialogo* dialog = ui::CreateForm(TF_Dialogo::Slot(), owner);
    dialog->destroyed = &destroyed;
    owner->Free();
    EXPECT_TRUE(TF_Dialogo::Slot().isNull());
    EXPECT_EQ(destroyed, 1);
}

TEST(Form, ModalWindowNobodyExpectedFailsAndCloses)
{
    ScriptedDialogs dialogs;
    TF_Dialogo dialog(nullptr);
    int result = -1;
    // The macro passes only if the statement raises exactly one non-fatal failure containing this
    // text. ScriptedDialogs is active here without a ModalDriver; with neither of them, ShowModal
    // waits in its event loop instead. Starting result at -1 proves that the call returned a
    // value.
    EXPECT_NONFATAL_FAILURE(result = dialog.ShowModal(), "Unexpected modal window");
    EXPECT_EQ(result, ui::mrCancel);
}

TEST(Form, ComponentsAreListedInCreationOrderWithTheirKind)
{
    TF_Teste form;
    QStringList locked;
    // Only three kinds are picked out, but their relative order is kept, so the expected list
    // follows the constructor of TF_Teste.
    for (const ui::Component& c : form.Components()) {
        const QString kind = ui::KindClassName(c.kind);
        if (kind == QLatin1String("TSpeedButton") || kind == QLatin1String("TMenuItem") ||
            kind == QLatin1String("TDBGrid"))
            locked << c.object->objectName() + QLatin1Char(':') + kind;
    }
    EXPECT_EQ(locked,
              (QStringList{"B_Novo:TSpeedButton", "B_Sair:TSpeedButton", "Novo1:TMenuItem",
                           "Grava1:TMenuItem", "N1:TMenuItem", "Sair1:TMenuItem", "DBGrid1:TDBGrid"}));
    // The name is given in lower case on purpose: the lookup ignores case.
    EXPECT_EQ(form.Find<ui::SpeedButton>(QStringLiteral("b_sair")), form.B_Sair);
}

TEST(Form, KeyPreviewSeesKeysBeforeTheControl)
{
    TF_Teste form;
    ShowActive(form);
    form.Edit1->SetFocus();
    QTest::keyClicks(form.Edit1, QStringLiteral("abc"));
    EXPECT_EQ(form.Edit1->Text(), QStringLiteral("ABC"));
}

TEST(Form, EnterMovesToTheNextControlButBreaksLinesInAMemo)
{
    TF_Teste form;
    ShowActive(form);
    form.Edit1->SetFocus();
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    EXPECT_EQ(form.ActiveControl(), form.Edit2);
    QTest::keyClick(form.Edit2, Qt::Key_Return);
    EXPECT_EQ(form.ActiveControl(), form.Memo1);
    // The memo receives 'A' from the key preview and then a line break, so its text is "A\n" and
    // the focus stays. After the switch to NextControl the same key goes to Edit3.
    QTest::keyClicks(form.Memo1, QStringLiteral("a"));
    QTest::keyClick(form.Memo1, Qt::Key_Return);
    EXPECT_EQ(form.ActiveControl(), form.Memo1);
    EXPECT_EQ(form.Memo1->Text(), QStringLiteral("A\n"));

    form.memoEnter = ui::EnterInMemo::NextControl;
    QTest::keyClick(form.Memo1, Qt::Key_Return);
    EXPECT_EQ(form.ActiveControl(), form.Edit3);
}

TEST(Form, MenuShortCutsWorkWhileAControlHasTheFocus)
{
    TF_Teste form;
    int saved = 0, closed = 0;
    form.Grava1->OnClick = [&] { ++saved; };
    form.Sair1->OnClick = [&] { ++closed; };
    ShowActive(form);
    form.Edit1->SetFocus();
    QTest::keyClick(form.Edit1, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(form.Edit1, Qt::Key_Escape);
    // Ctrl+S is pressed twice, but the second press meets a disabled item, so saved stays at 1.
    form.Grava1->SetEnabled(false);
    QTest::keyClick(form.Edit1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(closed, 1);
}

TEST(Form, ErrorsOfAClickGoToTheErrorMessageAbortIsSilent)
{
    ScriptedDialogs dialogs;
    TF_Teste form;
    form.B_Novo->OnClick = [] { throw platform::Exception(QStringLiteral("Atenção! Falhou.")); };
    form.B_Sair->OnClick = [] { throw platform::Abort(); };
    // click() takes the route of a user's click, where the error ends in a message dialog. Abort
    // adds no dialog, so the count is 1 after two failing handlers.
    form.B_Novo->click();
    form.B_Sair->click();
    ASSERT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(dialogs.Records()[0].type, ui::mtError);
    EXPECT_EQ(dialogs.LastText(), QStringLiteral("Atenção! Falhou."));
    // Called from code, the handler's error reaches the caller.
    EXPECT_THROW(form.B_Novo->Click(), platform::Exception);
}

TEST(Form, PagesCanBeHiddenAndAChangeRefused)
{
    ui::Form form;
    auto* pages = new ui::PageControl(&form, QStringLiteral("PageControl2"));
    auto* geral = new ui::TabSheet(pages, QStringLiteral("TabGeral"), QStringLiteral("Geral"));
    auto* lotes = new ui::TabSheet(pages, QStringLiteral("TabLotes"), QStringLiteral("Lotes Abate"));
    auto* guia =
        new ui::TabSheet(pages, QStringLiteral("TbS_Guia"), QStringLiteral("Guia Recolhimento ICMS"));
    guia->SetTabVisible(false);
    EXPECT_FALSE(guia->TabVisible());
    EXPECT_EQ(pages->ActivePage(), geral);
    bool allow = false;
    int changes = 0;
    // Captures allow by reference, so the same handler refuses the first change and accepts the
    // second. A refused change leaves the old page active and does not fire OnChange, hence one
    // change in total.
    pages->OnChanging = [&](bool& allowChange) { allowChange = allow; };
    pages->OnChange = [&] { ++changes; };
    pages->setCurrentIndex(1); // as a click on the tab does
    EXPECT_EQ(pages->ActivePage(), geral);
    allow = true;
    pages->setCurrentIndex(1);
    EXPECT_EQ(pages->ActivePage(), lotes);
    EXPECT_EQ(changes, 1);
    pages->SetActivePage(geral); // from code: no events
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(lotes->PageIndex(), 1);
}

TEST(Form, MaskedEditsTakeThePlatformsMasks)
{
    struct Case
    {
        const char* mask;
        const char* typed;
        const char* shown;
        const char* text;
    };
    // The middle field of the mask decides what Text() returns: with 1 the separators stay, as in
    // "01/02/2024", and with 0 only the typed characters remain, as in "12345678901". Unfilled
    // places are shown as underscores but left out of Text(), and ">" turns "sp" into "SP".
    const Case cases[] = {
        {"!99/99/9999;1;_", "01022024", "01/02/2024", "01/02/2024"},
        {"999.999.999-99;0;_", "12345678901", "123.456.789-01", "12345678901"},
        {"99.999.999/9999-99;0;_", "123", "12.3__.___/____-__", "123"},
        {">LL;1;_", "sp", "SP", "SP"},
    };
    ui::Form form;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ui::MaskEdit edit(&form, QStringLiteral("MaskEdit1"), QString::fromUtf8(c.mask));
        // Typing must begin at the first place of the mask for the expected text to come out.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.displayText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(edit.Text(), QString::fromUtf8(c.text));
    }
}

TEST(Form, ScreenshotOfTheWindowIsSaved)
{
    TF_Teste form;
    form.Edit1->SetText(QStringLiteral("Boi gordo"));
    const QString path = QStringLiteral("ui-TF_Teste.png");
    // The form is never shown by the test, so the size and docking checked below must hold after
    // SaveScreenshot alone.
    ASSERT_TRUE(ui::SaveScreenshot(form, path));
    const QImage image(path);
    EXPECT_EQ(image.size(), form.size());
    // The tool bar docked at the top spans the window.
    EXPECT_EQ(form.Panel_ToolBar->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(form.Panel_ToolBar->width(), form.width());
}

#include "FormTest.moc"
