#pragma once
// What the two generations of record-editing windows share: the caller's query edited through
// cached updates and saved in one transaction, the user's rights, the read-only showing that
// locks the tool bar, menus and grids, the close question and the Enter key. TF_DetailGrid5
// and TF_DetailGrid2 fix each generation's own texts and order of steps.
#include "platform/ui/Form.h"

#include <QPointer>
#include <array>
#include <functional>

namespace db {
class Database;
class Query;
} // namespace db

namespace ui {
class BevelLine;
class MenuItem;
class Panel;
class PopupMenu;
class SpeedButton;
class ToolBar;
class Translator;
} // namespace ui

// One control state put aside by the read-only showing (entry 0 holds the show handler).
struct TSavedObject
{
    QPointer<QObject> SavedObject;
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    std::function<void()> OnShow;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
};

class TF_DetailGridBase : public ui::Form
{
    Q_OBJECT
public:
    ~TF_DetailGridBase() override;

    QString LogTarvo;
    std::array<TSavedObject, 513> SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    db::Query* MainTable = nullptr;
    int ButtonResult = 0;
    QPointer<QWidget> FirstTabField;
    // Runs inside the saving transaction, after the cached updates are applied and before the
    // commit: true for a deletion, false for a save.
    std::function<void(bool)> OnCommit = [](bool) {};
    std::function<void()> OnCancel = [] {};
    // Set by a caller that holds the unit of work on the connection: saves and deletes run
    // inside its transaction, behind a savepoint that a failure goes back to, and leave the
    // commit (or the roll-back) to the caller.
    bool UnidadeDoChamador = false;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    ui::Panel* Panel_ToolBar;
    ui::BevelLine* Bevel_Panel;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Grava;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Grava1;
    ui::MenuItem* N1;
    ui::MenuItem* Sair1;
    ui::PopupMenu* PopupMenu2;
    ui::MenuItem* Adiciona1;
    ui::MenuItem* Modifica1;
    ui::MenuItem* Exclui1;
    ui::Translator* siLang1;

    // The record operations a caller runs with a query of its own (modal showings).
    void NovoRegistro(db::Query& MTable);
    void AlteraRegistro(db::Query& MTable);
    void ConsultaRegistro(db::Query& MTable);

    void Altera();
    void Cancela();
    // Writes the value being typed to its field and runs the control's exit check once.
    void ExecutaOnExit();

    // Handlers; descendants override them and call the inherited ones.
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormClose(ui::CloseAction& Action) override;
    void FormKeyPress(QChar& Key) override;
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    virtual void Novo1Click();
    virtual void Grava1Click();
    virtual void Sair1Click();

    // False while a read-only showing has put the show handler aside.
    bool TemShowHandler() const { return m_temShowHandler; }

protected:
    enum class Geracao { DetailGrid5, DetailGrid2 };
    TF_DetailGridBase(QWidget* owner, Geracao geracao);

    // The generation's own Novo and Grava (virtual only in the older one).
    virtual void ChamaNovo() = 0;
    virtual void ChamaGrava() = 0;
    void NovoPadrao();
    void GravaPadrao();
    // Deletes MainTable's current row in one transaction (the answer already given).
    void ExcluiPadrao(db::Query& MTable);
    // Refuses a deletion to a user without the right; reads the rights first.
    void VerificaDireitoExclusao();
    void LeDireitos();
    QString Pergunta(const char* id, const char* textoFixo) const;

private:
    db::Database& Conexao() const;
    // Runs escrita (a save or a deletion) in its own transaction, committed, or behind the
    // savepoint ponto of the caller's unit; a failure takes it back and runs desfaz.
    void EscreveRegistro(const QString& ponto, const std::function<void()>& escrita,
                         const std::function<void()>& desfaz);
    void RestauraObjetos();
    void TravaObjetos();
    void CancelaEdicaoAberta();
    // Shows the window modally; aoFim runs however the showing ends.
    void MostraModal(const std::function<void()>& aoFim);

    Geracao m_geracao;
    bool m_temShowHandler = true;
};
