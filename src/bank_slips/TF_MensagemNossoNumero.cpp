/*
 * Builds a warning window with a bold red message above a fixed note. The message stays empty
 * until MostraMensagem fills it.
 */
#include "bank_slips/TF_MensagemNossoNumero.h"

#include "platform/ui/Controls.h"

QPointer<TF_MensagemNossoNumero> F_MensagemNossoNumero;

TF_MensagemNossoNumero::TF_MensagemNossoNumero(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_MensagemNossoNumero"));
    SetCaption(QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
    resize(560, 330);
    B_Sair->SetCaption(QStringLiteral("&Ok"));

    lblObservacao = new ui::Label(
        this, QStringLiteral("lblObservacao"),
        QStringLiteral("Observação: Caso não deseje visualizar esta mensagem até que se atualize\n"
                       "a Faixa de números válidos, acesse o cadastro de Contas Correntes\n"
                       "e desmarque a opção de \"Exibir aviso de término da faixa\"."));
    lblObservacao->setAlignment(Qt::AlignCenter);
    lblObservacao->resize(width(), 64);
    // The note takes its strip at the bottom, and lblMensagem, aligned to the client area, gets
    // what is left.
    lblObservacao->SetAlign(ui::Align::alBottom);

    lblMensagem = new ui::Label(this, QStringLiteral("lblMensagem"));
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    QFont negrito = lblMensagem->font();
    negrito.setBold(true);
    // One point above the label's own size, so 9 becomes 10.
    negrito.setPointSize(negrito.pointSize() + 1);
    lblMensagem->setFont(negrito);
    QPalette vermelho = lblMensagem->palette();
    vermelho.setColor(QPalette::WindowText, Qt::red);
    lblMensagem->setPalette(vermelho);
    lblMensagem->SetAlign(ui::Align::alClient);
}

void TF_MensagemNossoNumero::MostraMensagem(const QString& texto)
{
    // The member keeps the carriage returns; only the copy made for the label is changed. A
    // carriage return followed by a line feed would show as two line breaks.
    Mensagem = texto;
    lblMensagem->SetCaption(QString(texto).replace(QChar(13), QChar(10)));
}
