#pragma once
// "Copiar Configuração do Boleto de um Banco para Outro": copies the bar-code and typed-line
// layout rows of one bank to another, replacing the destination's rows of the same kinds in one
// unit of work.
#include "bank_slips/TCF_BancoCopiaConfigBoleto.h"

#include <QPointer>
#include <QVariant>

class TF_BancoCopiaConfigBoleto : public TCF_BancoCopiaConfigBoleto
{
    Q_OBJECT
public:
    explicit TF_BancoCopiaConfigBoleto(QWidget* owner = nullptr);

    // The bank whose rows are copied, shown in the origin labels.
    void DefineOrigem(const QVariant& codigoBanco, const QString& nome);

    void FormShow() override;
    void B_OkClick();
    void b_bancoClick();
    void edtBancoDestinoExit();

private:
    QVariant m_origem;
};

extern QPointer<TF_BancoCopiaConfigBoleto> F_BancoCopiaConfigBoleto;
