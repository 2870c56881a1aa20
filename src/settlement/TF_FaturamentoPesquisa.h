#pragma once
// "Pesquisa Ordens de Compra": the search panel of the main list. It holds every filter of the
// list and runs the search on the main window's list and totals; other windows re-read the
// list by clicking its search button.
#include "framework/TCF_OrdemCompraPesquisa.h"

#include <QPointer>

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class MenuItem;
class NumericEdit;
class Label;
} // namespace ui

class TF_FaturamentoPesquisa : public TCF_OrdemCompraPesquisa
{
    Q_OBJECT
public:
    explicit TF_FaturamentoPesquisa(QWidget* owner = nullptr);

    // Entity ids of the assessor and rancher codes last accepted.
    double assessor = 0;
    double proprietario = 0;

    db::Query* Q_EspecieGado;
    db::DataSource* DS_EspecieGado;
    ui::MenuItem* TrazerTudo1; // "Atalhos" (Ctrl+Shift+F1)

    void FormShow() override;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void NumEdit4Exit();
    void NumEdit5Exit();
    void NumEdit4KeyDown(int& key, Qt::KeyboardModifiers shift);
    void NumEdit5KeyDown(int& key, Qt::KeyboardModifiers shift);
    void CheckBox7Click();
    void TrazerTudo1Click();

    // Opens the entity types and the species list, and sets both dates to today (the main
    // window runs it as it shows, before the search can be reached, so creating the window
    // reads no date).
    void PreparaConsultas() override;

private:
    // The code edit's exit rule for one entity role; the id found goes to idEntidade.
    void SaiCodigo(ui::NumericEdit* codigo, ui::Label* nome, double& idEntidade, const QString& papel,
                   const QString& mensagem);
};

extern QPointer<TF_FaturamentoPesquisa> F_FaturamentoPesquisa;
