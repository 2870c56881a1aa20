#pragma once
// The invoiced notes of a shipping list. The manual-invoice window keeps one hidden as a data
// holder; the receivable save rules read its current note. "&Boleto" prints the bank slips of
// the list's notes. It keeps the invoiced-note detail hidden for as long as it lives: the
// receivable save rules take that window's existence as leave to store titles of origin "F".
#include "framework/TF_EntryGrid2.h"

#include <QPointer>

class TF_Faturamento_Nota_Saida;

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class SpeedButton;
}

class TF_Nota_Faturada : public TF_EntryGrid2
{
    Q_OBJECT
public:
    explicit TF_Nota_Faturada(QWidget* owner = nullptr);

    db::Query* Q_Nota_Fiscal;
    db::DataSource* DS_Nota_Fiscal;
    ui::SpeedButton* b_imprime_boleto; // "&Boleto"
    // The notes a duplicate printing hands to its print procedure, the query text the procedure
    // reads its duplicates with, and its flag of special conditions (cleared before each printing).
    QString clausula_in;
    QString sql_impressao_duplicata;
    bool VerificouCondEspeciais = false;
    // The titles of the notes under IN-list key 0, of any collection species.
    db::Query* Q_Impressao_Duplicata_MetodoC;

    // The bank slips of the shipping list's notes ("Detalhe Nota Faturada").
    void b_imprime_boletoClick();

    void FormCreate() override;
    void FormDestroy() override;

private:
    // The detail this window made: the global may have been pointed elsewhere since.
    QPointer<TF_Faturamento_Nota_Saida> m_faturamento;
};

extern QPointer<TF_Nota_Faturada> F_Nota_Faturada;
