#pragma once
// "Pesquisa Ordem de Compra": the search panel of the purchase-order list. It writes the
// filters into the list's main and totals queries and re-reads both; it stays open on top of
// the list.
#include "framework/TCF_OrdemCompraPesquisa.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class Label;
class NumericEdit;
class SpeedButton;
} // namespace ui

class TF_OrdemCompraPesquisa : public TCF_OrdemCompraPesquisa
{
    Q_OBJECT
public:
    explicit TF_OrdemCompraPesquisa(QWidget* owner = nullptr);

    // "Pecuarista Nota": the producer of the order's invoices. Label10 shows its name (the
    // layout's Label8 is the caption of the initial date).
    ui::Label* Label5;
    ui::NumericEdit* NumEdit1;
    ui::SpeedButton* SpeedButton4;
    ui::Label* Label10;

    // Entity ids of the broker and of the producer last accepted.
    double assessor = 0;
    double proprietario = 0;

    db::Query* Q_EspecieGado;
    db::DataSource* DS_EspecieGado;
    db::Query* Q_Entidade;

    void FormShow() override;
    void CheckBox7Click();
    void NumEdit4Exit();
    void NumEdit5Exit();
    void NumEdit1Exit();
    void NumEdit4KeyDown(int& key, Qt::KeyboardModifiers shift);
    void NumEdit5KeyDown(int& key, Qt::KeyboardModifiers shift);
    void NumEdit1KeyDown(int& key, Qt::KeyboardModifiers shift);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();

private:
    void PreparaConsultas() override;
    // The exit rule of a code field for one role; false when the code was refused.
    bool SaiCodigo(ui::NumericEdit* codigo, ui::Label* nome, double& idEntidade, const QString& papel,
                   const QString& mensagem);
    // The producer fields exclude each other: a code in one greys the other.
    void AlternaPecuarista(ui::NumericEdit* outro, ui::SpeedButton* botaoOutro, bool habilita);
};

extern QPointer<TF_OrdemCompraPesquisa> F_OrdemCompraPesquisa;
