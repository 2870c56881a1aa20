#pragma once
// "Limite da Faixa de Nosso Número atingido ...": tells the user that an account's our-number
// range is running out or has run out, and how to stop the warning.
#include "framework/TF_Single_Form5.h"

#include <QPointer>
#include <QVariant>

namespace ui {
class Label;
}

class TF_MensagemNossoNumero : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_MensagemNossoNumero(QWidget* owner = nullptr);

    ui::Label* lblMensagem;
    ui::Label* lblObservacao;

    // The account the message is about.
    QVariant SeqNumeroConta;
    // The message as the check wrote it, its lines ended by carriage returns.
    QString Mensagem;

    // Puts the message into lblMensagem, each carriage return a line break on screen.
    void MostraMensagem(const QString& texto);
};

extern QPointer<TF_MensagemNossoNumero> F_MensagemNossoNumero;
