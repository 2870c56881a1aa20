/*
 * Edits one row of a caller's query in a modal window and writes it to the database. NovoRegistro,
 * AlteraRegistro and ConsultaRegistro set MainTable, prepare the window and show it. The buttons
 * and the close question save through ChamaGrava, and both saves and deletions end in
 * EscreveRegistro, which decides who owns the transaction. When the user may not update,
 * AlteraRegistro sets SaveObjectsNow, FormActivate then locks the controls through TravaObjetos,
 * and RestauraObjetos unlocks them before a new record. m_geracao selects the differing steps.
 */
#include "framework/TF_DetailGridBase.h"

#include "framework/MolduraJanela.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Translation.h"

namespace {

bool podeFocar(const QWidget* control, const QWidget* janela)
{
    // isVisibleTo tells whether the control would show once janela does, so the test also works
    // before the window is on screen. A null control gives false.
    return control && control->isEnabled() && control->isVisibleTo(janela) &&
           control->focusPolicy() != Qt::NoFocus;
}

bool editando(const db::Query* consulta)
{
    // A null query counts as not editing, so CancelaEdicaoAberta can run without a MainTable.
    return consulta &&
           (consulta->State() == db::DataSetState::Edit || consulta->State() == db::DataSetState::Insert);
}

} // namespace

TF_DetailGridBase::TF_DetailGridBase(QWidget* owner, Geracao geracao) : ui::Form(owner), m_geracao(geracao)
{
    const bool dg5 = geracao == Geracao::DetailGrid5;
    resize(640, 420);
    SetBorderStyle(dg5 ? ui::BorderStyle::bsSingle : ui::BorderStyle::bsSizeable);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    // The Enter handling needs the keys before the controls.
    KeyPreview = true;

    const MolduraJanela moldura = CriaMoldura(this);
    Panel_ToolBar = moldura.Panel_ToolBar;
    Bevel_Panel = moldura.Bevel_Panel;
    Panel_TopToolBar = moldura.Panel_TopToolBar;
    ToolBar1 = moldura.ToolBar1;
    B_Novo = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                 dg5 ? QStringLiteral("Gravar e inserir um registro")
                                     : QStringLiteral("Grava e insere um novo registro"));
    B_Novo->OnClick = [this] { B_NovoClick(); };
    B_Grava = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                                  dg5 ? QStringLiteral("Gravar e fechar a tela")
                                      : QStringLiteral("Grava e fecha a tela"));
    B_Grava->OnClick = [this] { B_GravaClick(); };
    B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                 dg5 ? QStringLiteral("Fechar a janela") : QStringLiteral("Fechar a tela"));
    B_Sair->OnClick = [this] { B_SairClick(); };

    PopupMenu1 = new ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Novo1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), Qt::Key_Insert);
    Novo1->OnClick = [this] { Novo1Click(); };
    Grava1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                              QKeySequence(Qt::CTRL | Qt::Key_S));
    Grava1->OnClick = [this] { Grava1Click(); };
    N1 = new ui::MenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    Sair1 = new ui::MenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::Key_Escape);
    Sair1->OnClick = [this] { Sair1Click(); };
    SetPopupMenu(PopupMenu1);

    // For the child grids of descendants, which give the items their actions.
    PopupMenu2 = new ui::PopupMenu(this, QStringLiteral("PopupMenu2"));
    Adiciona1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                                 Qt::Key_Insert);
    Modifica1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                                 dg5 ? QKeySequence(Qt::Key_Return) : QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = new ui::MenuItem(PopupMenu2, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));

    siLang1 = new ui::Translator(this);
    // Texts stand in the order Portuguese, Spanish, English. The first argument of AddCaption
    // repeats the name given to the button or menu item above, so a rename has to be made in both
    // places.
    const ui::Texts novo{QStringLiteral("&Novo"), QStringLiteral("&Nuevo"), QStringLiteral("&New")};
    const ui::Texts sair{QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")};
    siLang1->AddCaption(QStringLiteral("B_Novo"), novo);
    siLang1->AddCaption(QStringLiteral("Novo1"), novo);
    siLang1->AddCaption(QStringLiteral("B_Sair"), sair);
    siLang1->AddCaption(QStringLiteral("Sair1"), sair);
    siLang1->AddCaption(QStringLiteral("Adiciona1"),
                        {QStringLiteral("&Adiciona"), QStringLiteral("&Añade"), QStringLiteral("&Adds")});
    siLang1->AddCaption(QStringLiteral("Exclui1"),
                        {QStringLiteral("&Exclui"), QStringLiteral("&Borra"), QStringLiteral("&Delete")});
    // IDS_0 is the newer generation's deletion question and IDS_1 the one FormClose asks; both are
    // fetched by these ids through Pergunta.
    siLang1->AddString(QStringLiteral("IDS_0"), {QStringLiteral("Deseja excluir registro?"),
                                                 QStringLiteral("Desea borrar el registro?"),
                                                 QStringLiteral("Do you delete record?")});
    siLang1->AddString(QStringLiteral("IDS_1"),
                       {QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                        QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?")});
}

TF_DetailGridBase::~TF_DetailGridBase() = default;

QString TF_DetailGridBase::Pergunta(const char* id, const char* textoFixo) const
{
    // The older generation ignores id and the translator, so its questions stay in Portuguese
    // whatever the language.
    if (m_geracao == Geracao::DetailGrid2)
        return QString::fromUtf8(textoFixo);
    return siLang1->GetText(QString::fromLatin1(id));
}

db::Database& TF_DetailGridBase::Conexao() const
{
    // Saves and deletions must run on the connection of the caller's query, which may not be
    // "Data_Base"; that name serves only while no query is set.
    return db::Database::Get(MainTable ? MainTable->DatabaseName : QStringLiteral("Data_Base"));
}

void TF_DetailGridBase::LeDireitos()
{
    db::Query direitos;
    direitos.DatabaseName = QStringLiteral("Data_Base");
    // The flags are denials: 1 withholds the right. NVL turns a null into 0, so a user with no
    // value set is allowed.
    direitos.SQL = QStringLiteral("SELECT NVL(tarvo.pkg_tarvo.get_NO_INSERT,0) NO_INSERT, "
                                  "NVL(tarvo.pkg_tarvo.get_NO_UPDATE,0) NO_UPDATE, "
                                  "NVL(tarvo.pkg_tarvo.get_NO_DELETE,0) NO_DELETE from DUAL");
    direitos.Open();
    NO_Insert = direitos.FieldByName(QStringLiteral("NO_INSERT"))->AsFloat == 1.0;
    NO_Update = direitos.FieldByName(QStringLiteral("NO_UPDATE"))->AsFloat == 1.0;
    NO_Delete = direitos.FieldByName(QStringLiteral("NO_DELETE"))->AsFloat == 1.0;
}

void TF_DetailGridBase::VerificaDireitoExclusao()
{
    LeDireitos();
    if (NO_Delete) {
        ui::MessageDlg(QStringLiteral("Usuário sem permissão para excluir registros."), ui::mtWarning,
                       {ui::mbOK});
        // Leaves the caller's deletion path by exception, so neither the question nor the delete
        // that follows is reached.
        throw platform::Abort();
    }
}

// --- record operations ----------------------------------------------------------------------

void TF_DetailGridBase::CancelaEdicaoAberta()
{
    // Only the row left open; changes already in the cache stay for the caller.
    if (editando(MainTable))
        MainTable->Cancel();
}

void TF_DetailGridBase::MostraModal(const std::function<void()>& aoFim)
{
    try {
        ShowModal();
    } catch (...) {
        aoFim();
        throw;
    }
    // Stands outside the try, so an error raised by aoFim itself does not run it a second time.
    aoFim();
}

void TF_DetailGridBase::NovoRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    LeDireitos();
    // Undoes a lock left by an earlier read-only showing. Together with clearing SaveObjectsNow,
    // this keeps a new record from opening with its buttons disabled.
    RestauraObjetos();
    SaveObjectsNow = false;
    ChamaNovo();
    MostraModal([this] { CancelaEdicaoAberta(); });
}

void TF_DetailGridBase::AlteraRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    LeDireitos();
    if (!m_temShowHandler) {
        // An earlier TravaObjetos moved the show handler to entry 0 and emptied OnShow. Putting it
        // back lets this showing run it, and a new lock then saves the real handler instead of an
        // empty one.
        OnShow = SavedObjects[0].OnShow;
        m_temShowHandler = true;
    }
    // Only requests the lock; FormActivate carries it out once the window is active.
    SaveObjectsNow = NO_Update;
    Altera();
    MostraModal([this] { CancelaEdicaoAberta(); });
}

void TF_DetailGridBase::ConsultaRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    // The states are read before anything is disabled, because devolve needs them when the window
    // closes.
    const bool gravaBotao = B_Grava->Enabled();
    const bool novoBotao = B_Novo->Enabled();
    const bool gravaMenu = Grava1->Enabled();
    const bool novoMenu = Novo1->Enabled();
    B_Grava->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Grava1->SetEnabled(false);
    Novo1->SetEnabled(false);
    const bool dg5 = m_geracao == Geracao::DetailGrid5;
    auto devolve = [&] {
        // The newer generation gets back the earlier state, the older one always enables. With
        // gravaBotao false, the newer gives false and the older true.
        B_Grava->SetEnabled(!dg5 || gravaBotao);
        B_Novo->SetEnabled(!dg5 || novoBotao);
        Grava1->SetEnabled(!dg5 || gravaMenu);
        Novo1->SetEnabled(!dg5 || novoMenu);
    };
    MostraModal(devolve);
}

void TF_DetailGridBase::NovoPadrao()
{
    MainTable->Insert();
}

void TF_DetailGridBase::Altera()
{
    MainTable->Edit();
}

void TF_DetailGridBase::Cancela()
{
    MainTable->CancelUpdates();
}

void TF_DetailGridBase::GravaPadrao()
{
    // The older generation runs the exit check here, the newer one in its click handlers and
    // FormClose. A check that raises stops the save before a transaction is opened.
    if (m_geracao == Geracao::DetailGrid2)
        ExecutaOnExit();
    EscreveRegistro(
        QStringLiteral("GRAVA_REGISTRO"),
        [this] {
            // Post must come first so that ApplyUpdates includes the row. OnCommit then sees the
            // applied data, and an exception from it undoes the save.
            MainTable->Post();
            MainTable->ApplyUpdates();
            if (OnCommit)
                OnCommit(false);
        },
        [this] {
            // The user's values stay on screen, in edit, for another try.
            try {
                // A failure to reopen the row is swallowed so that the user sees the original save
                // error, which EscreveRegistro rethrows.
                Altera();
            } catch (...) {
            }
        });
}

void TF_DetailGridBase::ExcluiPadrao(db::Query& MTable)
{
    // Conexao and both lambdas read MainTable, so it is set first. It keeps pointing at the
    // caller's query afterwards, and the window does not own that query.
    MainTable = &MTable;
    EscreveRegistro(
        QStringLiteral("EXCLUI_REGISTRO"),
        [this] {
            MainTable->Delete();
            MainTable->ApplyUpdates();
            if (OnCommit)
                OnCommit(true);
        },
        [this] { MainTable->CancelUpdates(); });
}

void TF_DetailGridBase::EscreveRegistro(const QString& ponto, const std::function<void()>& escrita,
                                        const std::function<void()>& desfaz)
{
    db::Database& banco = Conexao();
    // Both conditions are needed: with the flag set but no transaction open, the write gets a
    // transaction of its own. The answer is fixed here because the steps below change the
    // transaction state.
    const bool doChamador = UnidadeDoChamador && banco.InTransaction();
    try {
        if (doChamador) {
            PassoDaUnidade(banco, ponto, escrita);
        } else {
            if (!banco.InTransaction())
                banco.StartTransaction();
            escrita();
            // Ends whatever is open on the shared connection, also a caller's own transaction.
            if (banco.InTransaction())
                banco.Commit();
        }
    } catch (...) {
        // In a caller's unit a full rollback would also discard the caller's earlier steps, so it
        // is skipped there. The database is taken back before desfaz touches the query.
        if (!doChamador && banco.InTransaction())
            banco.Rollback();
        desfaz();
        throw;
    }
    // Reached only after the write has succeeded; on failure the cached changes are left for
    // desfaz to deal with.
    MainTable->CommitUpdates();
}

void TF_DetailGridBase::ExecutaOnExit()
{
    QWidget* anterior = ActiveControl();
    auto* edicao = dynamic_cast<ui::DBEdit*>(anterior);
    // The older generation checks only database edits; the newer one goes on for other controls,
    // so that they too lose the focus and finish their input.
    if (!edicao && m_geracao == Geracao::DetailGrid2)
        return;
    // The exit check runs once, here, and not again as the focus leaves.
    std::function<void()> saida;
    if (edicao) {
        saida = std::move(edicao->OnExit);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly;
        // otherwise the check could run again when the focus leaves.
        edicao->OnExit = nullptr;
    }
    // The exit check may destroy the control. The raw pointer edicao is used afterwards only while
    // this guard is still set.
    QPointer<QWidget> guarda(anterior);
    auto devolve = [&] {
        if (edicao && guarda)
            edicao->OnExit = saida;
        if (guarda && guarda->isVisible() && podeFocar(guarda, this))
            SetActiveControl(guarda);
    };
    try {
        // Comes before the check so that saida sees the value already written to the field.
        SetActiveControl(nullptr);
        if (saida)
            saida();
    } catch (...) {
        // An error while restoring the handler or focus must not replace the one raised by the
        // exit check.
        try {
            devolve();
        } catch (...) {
        }
        throw;
    }
    devolve();
}

// --- read-only showing ------------------------------------------------------------------------

void TF_DetailGridBase::TravaObjetos()
{
    SavedObjects[0] = TSavedObject();
    SavedObjects[0].OnShow = OnShow;
    // With the handler put aside, the descendant's preparation does not run during the locked
    // showing; TemShowHandler reports this.
    OnShow = nullptr;
    m_temShowHandler = false;
    SavedObjectsCount = 1;
    // Entry 0 holds the show handler, so 512 of the 513 entries are left for controls, and the
    // loop stops when they are used up.
    const int capacidade = int(SavedObjects.size());
    for (const ui::Component& c : Components()) {
        if (SavedObjectsCount >= capacidade)
            break;
        const QString classe = ui::KindClassName(c.kind);
        TSavedObject& salvo = SavedObjects[SavedObjectsCount];
        // The exit button, and Sair1 below, stay enabled so that the user can still leave the
        // locked window.
        if (classe == QLatin1String("TSpeedButton") && c.object != B_Sair) {
            auto* botao = dynamic_cast<ui::SpeedButton*>(c.object.data());
            if (!botao)
                continue;
            // Clears what an earlier showing left in this entry.
            salvo = TSavedObject();
            salvo.Enabled = botao->Enabled();
            botao->SetEnabled(false);
        } else if (classe == QLatin1String("TMenuItem") && c.object != Sair1) {
            auto* item = dynamic_cast<ui::MenuItem*>(c.object.data());
            if (!item)
                continue;
            salvo = TSavedObject();
            salvo.Enabled = item->Enabled();
            item->SetEnabled(false);
        } else if (classe == QLatin1String("TDBGrid")) {
            auto* grade = dynamic_cast<ui::DbGrid*>(c.object.data());
            if (!grade)
                continue;
            salvo = TSavedObject();
            salvo.ReadOnly = grade->ReadOnly();
            grade->SetReadOnly(true);
        } else {
            continue;
        }
        // The count advances only for a control that was really locked, so the entry of a skipped
        // component is used by the next one.
        salvo.SavedObject = c.object;
        salvo.SavedClass = classe;
        ++SavedObjectsCount;
    }
    // The window can be activated again during the same showing. A second lock would record the
    // disabled states as the original ones.
    SaveObjectsNow = false;
}

void TF_DetailGridBase::RestauraObjetos()
{
    // Without a lock, entry 0 may hold an empty handler, and copying it would wipe OnShow.
    if (SavedObjectsCount <= 0)
        return;
    OnShow = SavedObjects[0].OnShow;
    m_temShowHandler = true;
    for (int i = 1; i < SavedObjectsCount; ++i) {
        const TSavedObject& salvo = SavedObjects[i];
        QObject* objeto = salvo.SavedObject.data();
        // The entry's QPointer is null when the control was destroyed since the lock.
        if (!objeto)
            continue;
        if (salvo.SavedClass == QLatin1String("TSpeedButton")) {
            if (auto* botao = dynamic_cast<ui::SpeedButton*>(objeto))
                botao->SetEnabled(salvo.Enabled);
        } else if (salvo.SavedClass == QLatin1String("TMenuItem")) {
            if (auto* item = dynamic_cast<ui::MenuItem*>(objeto))
                item->SetEnabled(salvo.Enabled);
        } else if (salvo.SavedClass == QLatin1String("TDBGrid")) {
            if (auto* grade = dynamic_cast<ui::DbGrid*>(objeto))
                grade->SetReadOnly(salvo.ReadOnly);
        }
    }
    // Makes a second call do nothing, so later changes to the controls are not overwritten with
    // old states.
    SavedObjectsCount = 0;
}

// --- handlers -----------------------------------------------------------------------------------

void TF_DetailGridBase::FormCreate()
{
    // The newer generation remembers the control that is active at creation as the first field;
    // the older one leaves FirstTabField as it is.
    if (m_geracao == Geracao::DetailGrid5)
        FirstTabField = ActiveControl();
    else
        SavedObjectsCount = 0;
}

void TF_DetailGridBase::FormShow()
{
    if (m_geracao == Geracao::DetailGrid5) {
        if (podeFocar(FirstTabField, this))
            SetActiveControl(FirstTabField);
        return;
    }
    try {
        if (podeFocar(FirstTabField, this))
            SetActiveControl(FirstTabField);
    } catch (...) {
        // The older generation shows the window even when its first field refuses the focus.
    }
}

void TF_DetailGridBase::FormActivate()
{
    if (SaveObjectsNow)
        TravaObjetos();
}

void TF_DetailGridBase::FormClose(ui::CloseAction& Action)
{
    // A user barred from updating is not asked to save; MostraModal's closing step still cancels a
    // row left in edit.
    if (!MainTable || NO_Update)
        return;
    try {
        // Finishes the value being typed first, so that it counts in the test for changes below.
        if (m_geracao == Geracao::DetailGrid5 && editando(MainTable))
            ExecutaOnExit();
        if (MainTable->CachedUpdates && (MainTable->UpdatesPending() || RegistroAlterado(MainTable))) {
            const int resposta =
                ui::MessageDlg(Pergunta("IDS_1", "Dados alterados. Deseja gravar o registro?"),
                               ui::mtConfirmation, ui::mbYesNoCancel);
            // Yes saves and lets the window close, No drops the pending changes, and any other
            // answer keeps the window open.
            if (resposta == ui::mrYes)
                ChamaGrava();
            else if (resposta == ui::mrNo)
                Cancela();
            else
                Action = ui::CloseAction::caNone;
        }
    } catch (...) {
        // A save that fails keeps the window open with the user's values; the error is shown.
        Action = ui::CloseAction::caNone;
        // Shown here rather than rethrown, so the caller of FormClose still receives caNone.
        ui::HandleException(std::current_exception());
    }
}

void TF_DetailGridBase::FormKeyPress(QChar& Key)
{
    ui::MoveOnEnter(*this, Key, ui::EnterInMemo::LineBreak);
}

void TF_DetailGridBase::B_NovoClick()
{
    // The older generation does this inside GravaPadrao; doing it here as well would run the exit
    // check twice.
    if (m_geracao == Geracao::DetailGrid5)
        ExecutaOnExit();
    // A failed save raises, so no new row is begun and the current one stays on screen.
    ChamaGrava();
    ChamaNovo();
    // The descendant prepares the new row as on first showing.
    if (m_temShowHandler)
        DoShow();
}

void TF_DetailGridBase::B_GravaClick()
{
    if (m_geracao == Geracao::DetailGrid5)
        ExecutaOnExit();
    // Close is reached only after a successful save; on an error the window stays open.
    ChamaGrava();
    Close();
}

void TF_DetailGridBase::B_SairClick()
{
    Close();
}

void TF_DetailGridBase::Novo1Click()
{
    // Going through the button runs B_NovoClick, so a descendant that overrides it covers the menu
    // item too. Grava1 and Sair1 work the same way.
    B_Novo->Click();
}

void TF_DetailGridBase::Grava1Click()
{
    B_Grava->Click();
}

void TF_DetailGridBase::Sair1Click()
{
    B_Sair->Click();
}
