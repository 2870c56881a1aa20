#pragma once
// "Cancelamento de Nota Fiscal de Saída Avulsa": cancels a manual note with a typed reason and
// undoes what it did elsewhere (the destination's entry note checked, assets put back, titles
// with bank instructions cancelled), all in one unit of work.
#include "framework/TFilter.h"

#include <QPointer>
#include <QVariant>

namespace db {
class Query;
}
namespace ui {
class Edit;
class Label;
} // namespace ui

class TF_Nota_Avulsa_Cancela : public TFilter
{
    Q_OBJECT
public:
    explicit TF_Nota_Avulsa_Cancela(QWidget* owner = nullptr);

    // The note to cancel and the list's company, set by the caller before showing.
    QVariant sequencial_nota_saida;
    double empresa = 0;

    ui::Label* Label1;
    ui::Edit* edtMotivo; // "Motivo do Cancelamento", at most 40 characters
    // The design text of Q_Destino, its link placeholder still in it.
    QString sql_Destino;
    db::Query* Q_Transferencia;
    db::Query* Q_Destino;

    void FormShow() override;
    void B_OKClick() override;

    // The destination company's link as the query may name it; anything but an identifier
    // naming a link of this database refuses the cancellation.
    static QString LinkValido(const QString& dblink, const QString& empresa);

private:
    void Cancela();
    void VerificaNotaEntradaDestino();
    void DevolveBens();
    void CancelaTitulos();
};

extern QPointer<TF_Nota_Avulsa_Cancela> F_Nota_Avulsa_Cancela;

// The reason of a note's cancellation under the dialog's tool bar: "Motivo do Cancelamento", at
// most 40 characters (what the fiscal books keep).
ui::Edit* CriaMotivoCancelamento(QWidget* janela, ui::Label*& rotulo);
