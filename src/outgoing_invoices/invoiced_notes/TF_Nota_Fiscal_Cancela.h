#pragma once
// "Cancelamento de Nota Fiscal de Saída": cancels the current invoiced note with a typed reason,
// optionally generating a new note for the reprint, and cancels its order when nothing of it is
// left; all in one unit of work.
#include "framework/TFilter.h"

#include <QPointer>
#include <QVariant>

namespace ui {
class CheckBox;
class Edit;
class Label;
} // namespace ui

class TF_Nota_Fiscal_Cancela : public TFilter
{
    Q_OBJECT
public:
    explicit TF_Nota_Fiscal_Cancela(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::Edit* edtMotivo;         // "Motivo do Cancelamento", at most 40 characters
    ui::CheckBox* cbReimprimir;  // "Gerar uma nova nota para re-impressão"

    void FormShow() override;
    void B_OKClick() override;
    void FormClose(ui::CloseAction& Action) override;

    // The reprint box is offered for a printed note, except under the billing methods B and H.
    static bool PermiteReimpressao(const QString& situacao, const QString& calculoFaturamento);

private:
    void Cancela();
};

// Frees the distributed boxes of a note's items for another note (no commit: the caller's unit).
void LiberaLotesDistribuidos(const QVariant& nota);

extern QPointer<TF_Nota_Fiscal_Cancela> F_Nota_Fiscal_Cancela;
