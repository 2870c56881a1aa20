/*
 * Shows a small borderless question box and leaves the answer in confirma for the caller to read
 * after it closes. MostraEscolha picks between a yes/no pair and a single exit button; until it
 * runs, both buttons stand as the constructor placed them. The button handlers store 1 or 0 and
 * then close, and Enter takes the 0 path when BitBtn3 is hidden.
 */
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Mensagem.h"

#include "platform/ui/Controls.h"

#include <QPainter>

QPointer<TF_Faturamento_Mensagem> F_Faturamento_Mensagem;

namespace {

void PintaTexto(QWidget* w, const QColor& cor)
{
    // Buttons take their text colour from ButtonText and labels from WindowText, so setting both
    // roles lets one helper serve either kind.
    QPalette p = w->palette();
    p.setColor(QPalette::ButtonText, cor);
    p.setColor(QPalette::WindowText, cor);
    w->setPalette(p);
}

} // namespace

TF_Faturamento_Mensagem::TF_Faturamento_Mensagem(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_Faturamento_Mensagem"));
    SetBorderStyle(ui::BorderStyle::bsNone);
    FormPosition = ui::Position::poScreenCenter;
    KeyPreview = true;
    resize(560, 120);
    setAutoFillBackground(true);
    QFont negrito = font();
    negrito.setBold(true);
    const auto rotulo = [&](const char* nome, int topo) {
        auto* l = new ui::Label(this, QString::fromLatin1(nome));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(negrito);
        l->SetBounds(8, topo, width() - 16, 20);
        return l;
    };
    Label1 = rotulo("Label1", 18);
    Label2 = rotulo("Label2", 42);
    BitBtn3 = new ui::Button(this, QStringLiteral("BitBtn3"), QStringLiteral("&Sim"));
    BitBtn3->SetBounds(240, 80, 75, 25);
    BitBtn3->OnClick = [this] { BitBtn3Click(); };
    BitBtn2 = new ui::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("&Não"));
    BitBtn2->SetBounds(320, 80, 75, 25);
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
}

void TF_Faturamento_Mensagem::MostraEscolha(bool permiteContinuar)
{
    BitBtn3->SetVisible(permiteContinuar);
    BitBtn2->SetCaption(permiteContinuar ? QStringLiteral("&Não") : QStringLiteral("&Sair"));
    // Alone, the button takes x 240, the place BitBtn3 leaves free when hidden; beside it, it
    // returns to 320.
    BitBtn2->move(permiteContinuar ? 320 : 240, BitBtn2->y());
    PintaTexto(BitBtn2, permiteContinuar ? QColor(Qt::red) : QColor(Qt::black));
}

void TF_Faturamento_Mensagem::BitBtn3Click()
{
    confirma = 1;
    Close();
}

void TF_Faturamento_Mensagem::BitBtn2Click()
{
    confirma = 0;
    Close();
}

void TF_Faturamento_Mensagem::FormKeyPress(QChar& key)
{
    // With only "&Sair" on the box, Enter acknowledges it.
    if ((key == QChar(13) || key == QChar(10)) && !BitBtn3->Visible()) {
        // Clearing the key marks it as consumed before the box closes.
        key = QChar();
        confirma = 0;
        Close();
    }
}

void TF_Faturamento_Mensagem::paintEvent(QPaintEvent* event)
{
    ui::Form::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}
