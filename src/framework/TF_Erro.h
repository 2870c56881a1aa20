#pragma once
// The application-wide error dialog: shows the user text the database gives for a failure and
// keeps the technical text for copying; an online-accounting failure ("CTB_ONLINE") lists the
// accounting inconsistencies instead. One instance for the module's life.
#include "platform/ui/Form.h"

#include <QPointer>
#include <exception>

namespace ui {
class Label;
class Memo;
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace ui

class TF_Erro : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* owner = nullptr);

    ui::Label* Image1;
    ui::Label* Image2;
    ui::SpeedButton* SpeedButton1;
    ui::Memo* Memo1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Copiarinformaestcnicas1;
    ui::MenuItem* Fechar1;

    // The handler of every error the module's code does not catch.
    void Translate(std::exception_ptr error);

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();
    // What the copy puts on the clipboard: the message shown and the technical one.
    QString InformacoesTecnicas() const;

    QString sMensagemTecnica;

private:
    void MostraMensagem(const QString& tecnica);
    void ListaInconsistencias();
};

extern QPointer<TF_Erro> F_Erro;
