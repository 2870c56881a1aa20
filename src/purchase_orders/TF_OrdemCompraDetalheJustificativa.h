#pragma once
// "Justificativa": the reason for changing the unit value of a lot's price line, chosen from
// the reclassification reasons. The caller writes the reason with the price line, in its own
// unit of work, so a price line that fails to save leaves no reason behind.
#include "framework/TFilter5.h"

#include <QPointer>
#include <QVariant>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DBLookupComboBox;
class Label;
} // namespace ui

class TF_OrdemCompraDetalheJustificativa : public TFilter5
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalheJustificativa(QWidget* owner = nullptr);

    ui::Label* Label1;
    ui::DBLookupComboBox* DBLookupComboBox1;
    db::Query* Q_Motivo;
    db::DataSource* DS_Motivo;

    void FormShow() override;
    void SpeedButton2Click() override;

    // The chosen reason (null when none).
    QVariant MotivoEscolhido() const;
    // Writes the chosen reason on the price line, inside the caller's transaction.
    void GravaJustificativa(const QVariant& id_lote_abate_preco) const;
};

extern QPointer<TF_OrdemCompraDetalheJustificativa> F_OrdemCompraDetalheJustificativa;
