#pragma once
// The list of invoices for which no NF-e text was written, with a hint on the usual cause.
#include "platform/ui/Form.h"

#include <QString>
#include <QVector>
#include <array>

namespace ui {
class Button;
class GroupBox;
class Label;
class Memo;
class StringGrid;
} // namespace ui

class QLabel;

// One invoice of the list: key, number, series, recipient and, when known, why it got no text.
using TMnota = std::array<QString, 5>;

class TF_NFe_Msg : public ui::Form
{
    Q_OBJECT
public:
    explicit TF_NFe_Msg(QWidget* owner = nullptr);

    ui::Label* Label1;
    QLabel* Image1;
    ui::StringGrid* StringGrid1;
    ui::Button* B_Dica;
    ui::Button* B_OK;
    ui::GroupBox* Panel_Dica;
    ui::Memo* Memo1;

    // Fills the grid with the first `mtx_linha` invoices of `mtx_nota`; a fourth column gives
    // the reason of those that have one.
    void preencher_grid(const QVector<TMnota>& mtx_nota, int mtx_linha);

    void FormShow() override;
    void B_DicaClick();
    void B_OKClick();

    static constexpr int AlturaSemDica = 233;
    static constexpr int AlturaComDica = 370;

private:
    void DispoeLargura(int largura);
};
