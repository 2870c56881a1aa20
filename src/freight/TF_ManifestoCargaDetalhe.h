#pragma once
// "Manifesto Carga Detalhe": the browse window's current manifest, its freight bill and the
// invoices it carries.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>
#include <QString>
#include <QVariant>

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
class DbGrid;
class Label;
class SpeedButton;
} // namespace ui

// The whole numbers of a freight bill's invoice list ("12, 15,20"); empty when any part is not one.
QList<qint64> NumerosDasNotas(const QString& notas);

class TF_ManifestoCargaDetalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_ManifestoCargaDetalhe(QWidget* owner = nullptr);

    // The invoice list of the last bill looked up.
    QString notas;

    db::DataSource* DS_Manifesto;
    ui::Label* Label1;
    ui::DBEdit* DBEdit1; // "Número Manifesto"
    ui::Label* Label2;
    ui::DBDateEdit* DBDateEdit1; // "Data Emissão"
    ui::Label* Label3;
    ui::DBMemo* DBMemo1; // "Observação"
    ui::Label* Label4;
    ui::DBEdit* DBNumEdit2; // "Frete CTRC"
    ui::SpeedButton* SpeedButton1; // the bill search
    ui::SpeedButton* SpeedButton2; // the bill's invoices added
    ui::DbGrid* DBGrid1;
    ui::SpeedButton* b_Exclui;
    db::Query* Q_ManifestoCargaItem;
    db::DataSource* DS_ManifestoCargaItem;

    void FormShow() override;
    void FormClose(ui::CloseAction& Action) override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void Grava() override;
    void DBNumEdit2Exit();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void b_ExcluiClick();

private:
    // The bill of the typed number among the companies the user may see, the manifest's first.
    void ProcuraFrete();
    void AbreItens();
};

extern QPointer<TF_ManifestoCargaDetalhe> F_ManifestoCargaDetalhe;
