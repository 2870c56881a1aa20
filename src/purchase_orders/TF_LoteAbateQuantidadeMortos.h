#pragma once
// "Quantidade Animais Mortos Lote": the animals of a lot dead in transit and in sequestration,
// asked when the lot's weighing is closed; saved only when they agree with the lot's carcass
// weighings, its pens and the company's settings.
#include "framework/TF_DetailGrid5.h"

#include <QPointer>

namespace db {
class DataSource;
class UpdateSql;
} // namespace db

namespace ui {
class DBEdit;
class DBText;
class Label;
} // namespace ui

class TF_LoteAbateQuantidadeMortos : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_LoteAbateQuantidadeMortos(QWidget* owner = nullptr);

    // True once a save has passed every check.
    bool vConfirmado = false;

    db::Query* Q_LoteAbate;
    db::UpdateSql* Upd_LoteAbate;
    db::DataSource* DS_LoteAbate;
    db::Query* Q_Verifica;
    ui::DBEdit* DBEdit1;
    ui::DBEdit* DBEdit9;
    ui::DBText* txtTotalMortos;
    ui::DBText* txtPesoMortosViagem;
    ui::DBText* txtPesoMortosSequestro;
    ui::DBText* txtPesoTotalMortos;

    // Opens the dialog's own lot row for a lot.
    void AbreLote(const QVariant& idLoteAbate);

    void FormShow() override;
    void B_GravaClick() override;
    void B_SairClick() override;

private:
    void SomaTotal();
    void Q_LoteAbateBeforePost();
    void Recusa(const QString& texto);
};

// The dialog's single instance while a lot is being closed.
extern QPointer<TF_LoteAbateQuantidadeMortos> F_LoteAbateQuantidadeMortos;
