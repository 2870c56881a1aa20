#pragma once
// The borderless box of the invoiced notes' value check: two centred lines and either "&Sim" and
// "&Não" (go on or stop) or a lone "&Sair" when divergent values may not be printed.
#include "platform/ui/Form.h"

#include <QPointer>

namespace ui {
class Button;
class Label;
} // namespace ui

class TF_Faturamento_Mensagem : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_Faturamento_Mensagem(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::Label* Label2;
    ui::Button* BitBtn3; // "&Sim"
    ui::Button* BitBtn2; // "&Não" or "&Sair"
    // 1 when the user chose to go on.
    int confirma = 0;

    // "&Não" beside "&Sim" in red, or "&Sair" alone in black with "&Sim" hidden.
    void MostraEscolha(bool permiteContinuar);

    void BitBtn3Click();
    void BitBtn2Click();
    void FormKeyPress(QChar& key) override;

protected:
    // Without a border of its own the box draws its edge.
    void paintEvent(QPaintEvent* event) override;
};

extern QPointer<TF_Faturamento_Mensagem> F_Faturamento_Mensagem;
