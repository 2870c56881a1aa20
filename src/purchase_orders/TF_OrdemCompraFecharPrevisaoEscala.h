#pragma once
// "Fechar Previsão de Abate": closes or reopens the slaughter-scale forecast of one production
// line and day; the caption the list gives the button says which.
#include "framework/TF_Single_Form5.h"

#include <QDate>

namespace ui {
class DateEdit;
class Label;
class SpeedButton;
} // namespace ui

class TF_OrdemCompraFecharPrevisaoEscala : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraFecharPrevisaoEscala(QWidget* owner = nullptr);

    ui::SpeedButton* btnFechar;
    ui::Label* Label1;
    ui::DateEdit* edtDataAbate;

    QDate vDataAbate;
    double vIdLinhaProducao = 0;

    void FormShow() override;
    void btnFecharClick();
    void B_SairClick() override;

private:
    void Fechar(const QDate& data);
    void Reabrir(const QDate& data);
    void ExecutaPacote(const QString& procedimento, const QDate& data);
};
